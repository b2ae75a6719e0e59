/*
 * Builds the hall and room reverb windows from tables that differ in the time converter, the start
 * values and one bitmap. Each window's constructor sends its tables through buildReverb and keeps
 * the effect, storage and editor it gets back. buildGui lays out sliders, graph and a stack of
 * hidden label and value pairs sharing one spot. The parameter index ties these together, as
 * slider tag and as position in both collections. valueChanged only records a touch; onIdle later
 * swaps the visible pair and restores the idle label when the time runs out.
 */
#include "addons/effects/editors/KilnReverbEditor.h"

#include "addons/effects/editors/EffectEditorTables.h"
#include "addons/effects/editors/KilnReverbGraph.h"
#include "addons/effects/framework/JBitmap.h"
#include "addons/effects/framework/JControl.h"
#include "addons/effects/framework/JSlider.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// The table has 70 entries, one for each step of the Reverb Time range 0 to 69. Cutting the unit
// relies on displayRate having written at least two characters.
int displayHallTime(float plain, char* text)
{
    char time[16] = {};
    Kiln::displayRate(plain, time, kHallReverbTimeTexts, 70);
    // displayRate appends "Hz"; the reverb time is in seconds.
    time[std::strlen(time) - 2] = '\0';
    return std::snprintf(text, 256, "%ss", time);
}

int displayRoomTime(float plain, char* text)
{
    char time[16] = {};
    Kiln::displayRate(plain, time, kRoomReverbTimeTexts, 70);
    time[std::strlen(time) - 2] = '\0';
    return std::snprintf(text, 256, "%ss", time);
}

// Swaps the two-letter unit for "ms". The 128 entries match the Initial Delay range 0 to 127.
int displayDelay(float plain, char* text)
{
    char delay[16] = {};
    Kiln::displayRate(plain, delay, kReverbDelayTexts, 128);
    delay[std::strlen(delay) - 2] = '\0';
    return std::snprintf(text, 256, "%sms", delay);
}

// HPF (0 to 52) and LPF (34 to 60) index the same 61-entry table, so an equal index means an equal
// frequency in both.
int displayCutoff(float plain, char* text)
{
    return Kiln::displayRate(plain, text, kReverbCutoffTexts, 61);
}

int display2d(float plain, char* text)
{
    return std::snprintf(text, 256, "%2d", static_cast<int>(Kiln::toInt16(plain)));
}

// The parameter counts tenths: 8 is shown as "0.8" and 12 as "1.2".
int displayRatio(float plain, char* text)
{
    return std::snprintf(text, 256, "%2.1f", static_cast<double>(Kiln::toInt16(plain)) / 10.0);
}

// The parameter tables below store the addresses of these objects, which is why they live at
// namespace scope and not inside a function.
const JParameterConverters kHallTime = Kiln::valueConverters(displayHallTime);
const JParameterConverters kRoomTime = Kiln::valueConverters(displayRoomTime);
const JParameterConverters kDelay = Kiln::valueConverters(displayDelay);
const JParameterConverters kCutoff = Kiln::valueConverters(displayCutoff);
const JParameterConverters kPlain2d = Kiln::valueConverters(display2d);
const JParameterConverters kRatio = Kiln::valueConverters(displayRatio);
const char* const kGraphSelect[] = {"REV ENV", "REV TIME", "REV FREQ", nullptr};

// The order of the rows defines the parameter index used by the initial values, bindings, slider
// tags, label rows and the graph's setValueByTag. Moving a row means changing all of them.
#define KILN_REVERB_PARAMETERS(time)                                                                                   \
    {                                                                                                                  \
        {0, 0.0f, 69.0f, 0.0f, "Reverb Time", "s", time, nullptr, 0},                                                  \
            {0, 0.0f, 10.0f, 0.0f, "Diffusion", "", &kPlain2d, nullptr, 0},                                            \
            {0, 0.0f, 127.0f, 0.0f, "Initial Delay", "ms", &kDelay, nullptr, 0},                                       \
            {0, 0.0f, 52.0f, 0.0f, "HPF", "Hz", &kCutoff, nullptr, 0},                                                 \
            {0, 34.0f, 60.0f, 0.0f, "LPF", "Hz", &kCutoff, nullptr, 0},                                                \
            {0, 0.0f, 31.0f, 0.0f, "Room Size", "", &kPlain2d, nullptr, 0},                                            \
            {0, 1.0f, 10.0f, 0.0f, "High Ratio", "", &kRatio, nullptr, 0},                                             \
            {0, 1.0f, 14.0f, 0.0f, "Low Ratio", "", &kRatio, nullptr, 0},                                              \
            {0, 0.0f, 63.0f, 0.0f, "Decay", "", &kPlain2d, nullptr, 0},                                                \
        {                                                                                                              \
            1, 0.0f, 0.0f, 0.0f, "Graph Select", "", &Kiln::kListConverters, kGraphSelect, 0                           \
        }                                                                                                              \
    }

constexpr Kiln::ParameterRecord kHallParameters[] = KILN_REVERB_PARAMETERS(&kHallTime);
constexpr Kiln::ParameterRecord kRoomParameters[] = KILN_REVERB_PARAMETERS(&kRoomTime);
#undef KILN_REVERB_PARAMETERS

// Values in parameter order, in the units of the ranges above. Entries 0, 5 and 8 (26, 30, 51 for
// the hall and 2, 19, 26 for the room) equal the reference reverb time, room size and decay in
// JKILN_ReverbModel.
constexpr float kHallInitial[] = {26, 10, 0, 0, 43, 30, 8, 12, 51, 0};
constexpr float kRoomInitial[] = {2, 9, 0, 8, 50, 19, 7, 10, 26, 0};
static_assert(std::size(kHallInitial) == std::size(kHallParameters));
static_assert(std::size(kRoomInitial) == std::size(kRoomParameters));

// Graph Select is bound to no slot: it never reaches the instrument.
constexpr JBindingPair kBindings[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3},  {4, 4}, {5, 5},
                                      {6, 6}, {7, 7}, {8, 8}, {9, -1}, {-2, 0}};
// buildGui fetches pictures by these ids. Hall and room use the same ids and differ only in the
// file behind 150, so one layout serves both.
constexpr JBitmapEntry kHallBitmaps[] = {{130, ":/img/vrev_fon.png"},
                                         {150, ":/img/vrev_bak_hal.png"},
                                         {160, ":/img/vrev_led.png"},
                                         {170, ":/img/vrev_sld.png"},
                                         {180, ":/img/vrev_txt.png"},
                                         {500, ":/img/vrev_bak.png"},
                                         {0, nullptr}};
constexpr JBitmapEntry kRoomBitmaps[] = {{130, ":/img/vrev_fon.png"},
                                         {150, ":/img/vrev_bak_rom.png"},
                                         {160, ":/img/vrev_led.png"},
                                         {170, ":/img/vrev_sld.png"},
                                         {180, ":/img/vrev_txt.png"},
                                         {500, ":/img/vrev_bak.png"},
                                         {0, nullptr}};

// The tag is a parameter index; x and y are the slider's top left corner in the editor.
struct SliderPlace {
    std::int32_t tag;
    std::int32_t x;
    std::int32_t y;
};
// The left column runs in the label picture's order, so Diffusion (1) comes last there, after LPF
// (4).
constexpr SliderPlace kSliders[] = {{0, 95, 83},  {2, 95, 97},   {3, 95, 111},  {4, 95, 125}, {1, 95, 139},
                                    {5, 227, 97}, {6, 227, 111}, {7, 227, 125}, {8, 227, 139}};
// (label row, parameter): the label picture's rows are ordered Reverb Time,
// Initial Delay, HPF, LPF, Diffusion, Room Size, High Ratio, Low Ratio, Decay.
constexpr std::int32_t kLabelRows[][2] = {{0, 0}, {4, 1}, {1, 2}, {2, 3}, {3, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}};
// Graph Select has neither slider nor label, so onIdle must leave it out when it swaps the
// display.
constexpr std::int32_t kGraphSelectIndex = 9;

// Works in place. The cast to unsigned char is needed because std::toupper is undefined for
// negative values other than EOF.
void toUpper(char* text)
{
    for (; *text != '\0'; ++text) {
        *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
    }
}

} // namespace

namespace KilnReverb {
const Kiln::Tables kHallTables{kHallParameters, static_cast<std::int32_t>(std::size(kHallParameters)), kHallInitial,
                               kBindings, kHallBitmaps};
const Kiln::Tables kRoomTables{kRoomParameters, static_cast<std::int32_t>(std::size(kRoomParameters)), kRoomInitial,
                               kBindings, kRoomBitmaps};
} // namespace KilnReverb

// Upper-cases a copy, so "1.5s" becomes "1.5S". Null gives an empty text, and longer input is cut
// at 255 characters, which leaves the zeroed last byte as terminator.
void JKILN_ReverbTextEdit::setText(const char* text)
{
    char upper[256] = {};
    if (text != nullptr) {
        std::strncpy(upper, text, 255);
    }
    toUpper(upper);
    JFontTextEdit::setText(upper);
}

// The base refresh runs first and its result is then upper-cased, since the converters write units
// such as "Hz" and "ms" in mixed case.
void JKILN_ReverbTextEdit::updateText()
{
    JFontTextEdit::updateText();
    char upper[256] = {};
    std::strncpy(upper, text(), 255);
    toUpper(upper);
    JFontTextEdit::setText(upper);
}

JKILN_ReverbEditor::JKILN_ReverbEditor(JEditorWrapper* wrapper, int type)
    : JOldGuiEditor(wrapper)
    , m_type(type)
{
    setSize(312, 166);
}

JKILN_ReverbEditor::~JKILN_ReverbEditor() = default;

// The layer is created before any control is added to it. Labels and values are created hidden,
// and only the idle label is visible at the end.
void JKILN_ReverbEditor::buildGui()
{
    createLayer1(500);
    JBitmap* background = getBitmap(500);

    addControlToLayer1(newBitmapPicture(this, {48, 68, 148, 80}, -2, getBitmap(150), {0, 0}));
    // Shows the background's own pixels at their own position. onIdle marks it dirty to wipe the
    // label and value area before another text appears there.
    m_patch = newBitmapPicture(this, {193, 71, 286, 90}, -2, background, {193, 71});
    addControlToLayer1(m_patch);

    m_graph = new JKILN_ReverbGraph(this, {24, 10, 296, 57}, 30003, m_type, getBitmap(160), background);
    addControlToLayer1(m_graph);

    JBitmap* knob = getBitmap(170);
    knob->setTransparentColour(Kiln::kKeyColour);
    // The tag passed here comes back in valueChanged as the touched parameter.
    for (const SliderPlace& s : kSliders) {
        JKnobSlider* slider = newKnobSlider(this, {s.x, s.y, s.x + 64, s.y + 14}, {0, 0, 9, 14}, s.tag, background,
                                            {s.x, s.y}, knob, {0, 0}, 5);
        slider->setMouseRect({-1, -1, 64, 13});
        addControlToLayer1(slider);
    }

    JBitmap* labels = getBitmap(180);
    JBitmap* font = getBitmap(130);
    // The pairs must stay sorted by parameter, because onIdle uses the position in m_labels and
    // m_displays as the parameter index. Pair {4, 1} is added second, so Diffusion sits at
    // position 1 while its picture is cut from row 4, at y = 36.
    for (const auto& pair : kLabelRows) {
        const std::int32_t row = pair[0];
        const std::int32_t parameter = pair[1];
        JBitmapPicture* label = newBitmapPicture(this, {193, 71, 286, 80}, 1000 + row, labels, {0, 9 * row});
        addControlToLayer1(label);
        label->hide();
        m_labels.add(label);
        auto* value = new JKILN_ReverbTextEdit(this, {194, 83, 285, 90}, parameter);
        value->setEditFlags(0);
        value->setGlyphFont(font, "0123456789 .HKMSZ", 7, 7, 20, {0, 0});
        value->setBitmap(background, {194, 83});
        addControlToLayer1(value);
        value->hide();
        m_displays.add(value);
    }
    // Tenth row of the label picture, at y = 81. It goes in after the nine parameter labels, at
    // position 9, and has no counterpart in m_displays.
    m_idleLabel = newBitmapPicture(this, {193, 71, 286, 80}, 1009, labels, {0, 9 * 9});
    addControlToLayer1(m_idleLabel);
    m_labels.add(m_idleLabel);
    m_idleLabel->show();
}

// Forgets the controls before the base class closes; the null tests in valueChanged and onIdle
// then skip the display work.
void JKILN_ReverbEditor::onClose()
{
    m_labels.removeAll(false);
    m_displays.removeAll(false);
    m_patch = nullptr;
    m_idleLabel = nullptr;
    m_graph = nullptr;
    JOldGuiEditor::onClose();
}

// Records the touch and leaves the controls alone. Negative tags, such as the -2 of the plain
// pictures, are ignored, and of several changes between two idle calls the last one wins.
void JKILN_ReverbEditor::valueChanged(std::int32_t tag, float value)
{
    JOldGuiEditor::valueChanged(tag, value);
    JParameterStorageBase* storage = parameterSource();
    if (tag >= 0 && storage != nullptr && tag <= storage->getParameterCount() && m_graph != nullptr) {
        m_touched = true;
        m_touchedIndex = tag;
    }
}

void JKILN_ReverbEditor::idle(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                              std::uint32_t time)
{
    // Stored before the base call, so an onIdle run from within it reads the current time.
    m_idleTime = time;
    JOldGuiEditor::idle(event, point, buttons, modifiers, time);
}

// Handles either a new touch or the expiry of an old one in a single call, never both, as the
// touch branch returns.
void JKILN_ReverbEditor::onIdle()
{
    JOldGuiEditor::onIdle();
    JParameterStorageBase* storage = parameterSource();
    const std::uint32_t now = m_idleTime;
    if (m_touched) {
        const std::int32_t count = storage != nullptr ? storage->getParameterCount() : 0;
        // Touching the parameter already shown skips the swap and merely restarts the time below,
        // so a long drag does not redraw the labels on every tick. Without a storage the count is
        // 0 and no swap happens either.
        if (m_touchedIndex < count && m_touchedIndex != kGraphSelectIndex && m_touchedIndex != m_shownIndex &&
            m_patch != nullptr && m_idleLabel != nullptr) {
            m_patch->setDirty(true);
            m_idleLabel->hide();
            for (std::int32_t p = 0; p < m_labels.count(); ++p) {
                if (JControl* label = m_labels.atOrNull(p); label != nullptr && label != m_idleLabel) {
                    if (p == m_touchedIndex) {
                        label->show();
                        label->setDirty(true);
                    } else {
                        label->hide();
                    }
                }
            }
            for (std::int32_t p = 0; p < m_displays.count(); ++p) {
                if (JControl* display = m_displays.atOrNull(p)) {
                    if (p == m_touchedIndex) {
                        display->show();
                        display->setDirty(true);
                    } else {
                        display->hide();
                    }
                }
            }
        }
        m_touched = false;
        // 0 means "no touch": a touch at clock 0 counts from 1 ms.
        m_touchTime = now != 0 ? now : 1;
        m_shownIndex = m_touchedIndex;
        return;
    }
    // The signed difference survives a wrap of the 32-bit clock: a touch at 0xFFFFFF00 checked at
    // 0x00000500 gives 1536, which is past 1500.
    if (m_touchTime != 0 && static_cast<std::int32_t>(now - m_touchTime) > static_cast<std::int32_t>(kTouchShown)) {
        if (m_patch != nullptr) {
            m_patch->setDirty(true);
        }
        // This loop also hides the idle label, which is part of m_labels, so the show() further
        // down has to come after it.
        for (std::int32_t p = 0; p < m_labels.count(); ++p) {
            if (JControl* label = m_labels.atOrNull(p)) {
                label->hide();
            }
        }
        for (std::int32_t p = 0; p < m_displays.count(); ++p) {
            if (JControl* display = m_displays.atOrNull(p)) {
                display->hide();
            }
        }
        if (m_idleLabel != nullptr) {
            m_idleLabel->show();
        }
        m_touched = false;
        // -2 matches no parameter, so touching the same slider again counts as a change and brings
        // its label back.
        m_shownIndex = -2;
        m_touchedIndex = -2;
        m_touchTime = 0;
    }
}

namespace {
// Hall and room share effect, storage and editor classes; just the core class, the tables and the
// graph type vary.
template <class Core> Kiln::Built buildReverb(JN4VWrapper& wrapper, const Kiln::Tables& tables, int type)
{
    return Kiln::construct<JKILN_ReverbEffect, JKILN_ReverbStorage, Core, JKILN_ReverbEditor>(wrapper, tables, type);
}
} // namespace

// Type 0 selects the hall model in the graph. The block kind is not used.
KilnReverbHallEditor::KilnReverbHallEditor(QWidget* parent, const char* name, Qt::WindowFlags flags, int)
    : KilnEditor(parent, name, flags)
{
    const Kiln::Built built = buildReverb<KILN_RevHall>(wrapper(), KilnReverb::kHallTables, 0);
    m_effect = built.effect;
    m_storage = built.storage;
    m_guiEditor = built.editor;
    setEditorSize(built.width, built.height);
}

// Releases the canvas here, while the KilnEditor base is still intact.
KilnReverbHallEditor::~KilnReverbHallEditor()
{
    releaseCanvas();
}

// Same steps as the hall window, with the room's core and tables and type 1 for the graph.
KilnReverbRoomEditor::KilnReverbRoomEditor(QWidget* parent, const char* name, Qt::WindowFlags flags, int)
    : KilnEditor(parent, name, flags)
{
    const Kiln::Built built = buildReverb<KILN_RevRoom>(wrapper(), KilnReverb::kRoomTables, 1);
    m_effect = built.effect;
    m_storage = built.storage;
    m_guiEditor = built.editor;
    setEditorSize(built.width, built.height);
}

KilnReverbRoomEditor::~KilnReverbRoomEditor()
{
    releaseCanvas();
}
