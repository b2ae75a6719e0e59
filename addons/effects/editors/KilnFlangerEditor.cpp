/*
 * Describes the flanger's seven parameters as constant tables and builds its window, in which the
 * MIX controls can be hidden. Kiln::construct makes the objects and opens the GUI editor, which
 * creates the controls in buildGui. Only then can the outer constructor choose whether MIX shows,
 * because setMixVisible works on three control pointers that buildGui stores and onClose clears.
 */
#include "addons/effects/editors/KilnFlangerEditor.h"

#include "addons/effects/editors/EffectEditorTables.h"
#include "addons/effects/framework/JBitmap.h"
#include "addons/effects/framework/JControl.h"
#include "addons/effects/framework/JDial.h"
#include "addons/effects/framework/JTextEdit.h"

#include <iterator>

namespace {

int displaySpeed(float plain, char* text)
{
    return Kiln::displayRate(plain, text, kFlangerRateTexts, static_cast<std::int32_t>(std::size(kFlangerRateTexts)));
}

// The parameter table stores just the addresses of these two objects, so it can be constexpr
// although they are filled by a function call.
const JParameterConverters kSpeed = Kiln::valueConverters(displaySpeed);
const JParameterConverters kPlain = Kiln::valueConverters(Kiln::display3d);
const char* const kTypes[] = {"1", "2", "3", nullptr};

// The SPEED maximum of 235 is the last index of the 236 rate texts; a change to that table's size
// has to be followed here.
constexpr Kiln::ParameterRecord kParameters[] = {
    {0, 0.0f, 235.0f, 0.0f, "SPEED", "Hz", &kSpeed, nullptr, 0},
    {0, 0.0f, 127.0f, 0.0f, "MANUAL", "", &kPlain, nullptr, 0},
    {0, 0.0f, 127.0f, 0.0f, "DEPTH", "", &kPlain, nullptr, 0},
    {0, 0.0f, 127.0f, 0.0f, "FEEDBACK", "", &kPlain, nullptr, 0},
    {1, 0.0f, 0.0f, 0.0f, "TYPE", "", &Kiln::kListConverters, kTypes, 0},
    {0, 0.0f, 127.0f, 0.0f, "SPREAD", "", &kPlain, nullptr, 0},
    {0, 0.0f, 127.0f, 0.0f, "MIX", "", &kPlain, nullptr, 0},
};
// Values in table order. SPEED and the 0 to 127 knobs start near mid-range, while TYPE 0 selects
// the first text, "1".
constexpr float kInitial[] = {117, 63, 63, 63, 0, 63, 63};
static_assert(std::size(kInitial) == std::size(kParameters));
constexpr JBindingPair kBindings[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {-2, 0}};
constexpr JBitmapEntry kBitmaps[] = {{150, ":/img/comn_knb_1.png"},
                                     {160, ":/img/comn_lsw_2.png"},
                                     {170, ":/img/flng_bak_mix.png"},
                                     {500, ":/img/flng_bak.png"},
                                     {0, nullptr}};

// The order must match kParameters, because the bindings pair each number with itself and a tag
// therefore doubles as a parameter index.
enum Tag : std::int32_t { kSpeedTag, kManualTag, kDepthTag, kFeedbackTag, kTypeTag, kSpreadTag, kMixTag };

} // namespace

namespace KilnFlanger {
const Kiln::Tables kTables{kParameters, static_cast<std::int32_t>(std::size(kParameters)), kInitial, kBindings,
                           kBitmaps};
} // namespace KilnFlanger

JKILN_FlangerEditor::JKILN_FlangerEditor(JEditorWrapper* wrapper)
    : JOldGuiEditor(wrapper)
{
    setSize(312, 166);
}

JKILN_FlangerEditor::~JKILN_FlangerEditor() = default;

void JKILN_FlangerEditor::buildGui()
{
    createLayer1(500);
    JBitmap* background = getBitmap(500);

    // Large enough to enclose the MIX knob at {219, 89, 243, 113} and its text at {216, 117, 246,
    // 127}, so one picture can stand in for both.
    const JRect coverRect{216, 80, 248, 127};
    m_mixCover = newBitmapPicture(this, coverRect, -2, background, {coverRect.left, coverRect.top});
    // Enabled, the cover shows the matching cut of the background; disabled, it shows bitmap 170
    // instead.
    m_mixCover->setDisabledBitmap(getBitmap(170), {0, 0});
    addControlToLayer1(m_mixCover);

    JBitmap* strip = getBitmap(150);
    strip->setTransparentColour(Kiln::kKeyColour);
    // Returns the dial so that the caller can keep it, which only MIX needs.
    const auto knob = [&](std::int32_t tag, const JRect& rect) {
        JAnimDial* dial = newAnimDial(this, rect, tag, strip, 31, 24, {0, 0}, 4, 30, 330, 12, 12);
        dial->setMouseRect({-3, -2, 27, 27});
        dial->setBitmap(background, {rect.left, rect.top});
        addControlToLayer1(dial);
        return dial;
    };
    knob(kSpeedTag, {69, 33, 93, 57});
    knob(kManualTag, {119, 33, 143, 57});
    knob(kDepthTag, {169, 33, 193, 57});
    knob(kFeedbackTag, {219, 33, 243, 57});
    knob(kSpreadTag, {169, 89, 193, 113});
    m_mixKnob = knob(kMixTag, {219, 89, 243, 113});

    const JRect lever{62, 99, 105, 139};
    const JRect positions[] = {{-2, 0, 6, 7}, {15, -9, 23, -2}, {32, 0, 40, 7}};
    JAnimRotarySwitch* type =
        newAnimRotarySwitch(this, lever, kTypeTag, getBitmap(160), 3, 40, {0, 0}, 4, 120, 240, 18, 20, positions, 3);
    type->setGrabHandle(true);
    // Reaches beyond the lever's own 43 by 40 area, up to -9, to take in all three position
    // rectangles; the middle one starts at -9.
    type->setMouseRect({-4, -9, 43, 40});
    type->setBitmap(background, {lever.left, lever.top});
    addControlToLayer1(type);

    addControlToLayer1(Kiln::valueText(this, {57, 61, 106, 71}, kSpeedTag));
    addControlToLayer1(Kiln::valueText(this, {116, 61, 146, 71}, kManualTag));
    addControlToLayer1(Kiln::valueText(this, {166, 61, 196, 71}, kDepthTag));
    addControlToLayer1(Kiln::valueText(this, {216, 61, 246, 71}, kFeedbackTag));
    addControlToLayer1(Kiln::valueText(this, {166, 117, 196, 127}, kSpreadTag));
    m_mixText = Kiln::valueText(this, {216, 117, 246, 127}, kMixTag);
    addControlToLayer1(m_mixText);
}

void JKILN_FlangerEditor::onClose()
{
    // Cleared before the base class closes, so that a later setMixVisible returns at its null test
    // and doesn't touch a control of a closed window.
    m_mixKnob = nullptr;
    m_mixText = nullptr;
    m_mixCover = nullptr;
    JOldGuiEditor::onClose();
}

// Changes the controls only; the MIX parameter keeps its place in the table and its value. Before
// buildGui has run the call has no effect and isn't remembered.
void JKILN_FlangerEditor::setMixVisible(bool visible)
{
    if (m_mixKnob == nullptr || m_mixText == nullptr || m_mixCover == nullptr) {
        return;
    }
    if (visible) {
        m_mixKnob->show();
        m_mixText->show();
    } else {
        m_mixKnob->hide();
        m_mixText->hide();
    }
    // The cover's state goes with the knob and text: left enabled while they are hidden, it would
    // show the plain background cut in place of bitmap 170.
    m_mixCover->setEnabled(visible);
    invalidate(true);
}

KilnFlangerEditor::KilnFlangerEditor(QWidget* parent, const char* name, Qt::WindowFlags flags, int blockKind)
    : KilnEditor(parent, name, flags)
{
    const Kiln::Built built =
        Kiln::construct<JKILN_FlangerEffect, JKILN_FlangerStorage, KILN_Flanger, JKILN_FlangerEditor>(
            wrapper(), KilnFlanger::kTables);
    m_effect = built.effect;
    m_storage = built.storage;
    m_guiEditor = built.editor;
    // The cast is valid because construct was given JKILN_FlangerEditor as its editor type. Block
    // kind 1 passes false; other kinds leave MIX visible.
    static_cast<JKILN_FlangerEditor*>(built.editor)->setMixVisible(blockKind != 1);
    setEditorSize(built.width, built.height);
}

KilnFlangerEditor::~KilnFlangerEditor()
{
    releaseCanvas();
}
