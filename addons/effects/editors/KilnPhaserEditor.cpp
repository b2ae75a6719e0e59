/*
 * Builds the windows of two phasers, stereo and mono, from two sets of tables and one shared GUI
 * editor class. A stereo flag, fixed at construction, selects the number of STAGE and MODE
 * positions and whether SPREAD exists. COLOR works only in some combinations of STAGE and MODE, so
 * showValue re-evaluates the pair when either is shown and enables or greys out the COLOR knob,
 * text and cover together. Flag and tables have to be chosen as a pair, which the two outer
 * constructors do.
 */
#include "addons/effects/editors/KilnPhaserEditor.h"

#include "addons/effects/editors/EffectEditorTables.h"
#include "addons/effects/framework/JBitmap.h"
#include "addons/effects/framework/JControl.h"
#include "addons/effects/framework/JDial.h"
#include "addons/effects/framework/JSlider.h"
#include "addons/effects/framework/JTextEdit.h"

#include <iterator>

namespace {

int displaySpeed(float plain, char* text)
{
    return Kiln::displayRate(plain, text, kPhaserRateTexts, static_cast<std::int32_t>(std::size(kPhaserRateTexts)));
}

const JParameterConverters kSpeed = Kiln::valueConverters(displaySpeed);
const JParameterConverters kPlain = Kiln::valueConverters(Kiln::display3d);

// The position in a list is the plain value, so STAGE 3 means "10" in both versions. The lists
// agree on their first four entries; the mono one goes on with "12" and "16".
const char* const kStereoStages[] = {"4", "6", "8", "10", nullptr};
const char* const kMonoStages[] = {"4", "6", "8", "10", "12", "16", nullptr};
const char* const kStereoModes[] = {"1", "2", nullptr};
const char* const kMonoModes[] = {"1", "2", "3", nullptr};

// SPEED ends at 252, the last index of the 253 rate texts. SPREAD comes last, so that the seven
// parameters before it have the same indices as in the mono table.
constexpr Kiln::ParameterRecord kStereoParameters[] = {
    {0, 0.0f, 252.0f, 0.0f, "SPEED", "Hz", &kSpeed, nullptr, 0},
    {0, 0.0f, 127.0f, 0.0f, "MANUAL", "", &kPlain, nullptr, 0},
    {0, 0.0f, 127.0f, 0.0f, "DEPTH", "", &kPlain, nullptr, 0},
    {0, 0.0f, 127.0f, 0.0f, "FEEDBACK", "", &kPlain, nullptr, 0},
    {1, 0.0f, 0.0f, 0.0f, "STAGE", "", &Kiln::kListConverters, kStereoStages, 0},
    {1, 0.0f, 0.0f, 0.0f, "MODE", "", &Kiln::kListConverters, kStereoModes, 0},
    {0, 0.0f, 127.0f, 0.0f, "COLOR", "", &kPlain, nullptr, 0},
    {0, 0.0f, 127.0f, 0.0f, "SPREAD", "", &kPlain, nullptr, 0},
};
constexpr Kiln::ParameterRecord kMonoParameters[] = {
    {0, 0.0f, 252.0f, 0.0f, "SPEED", "Hz", &kSpeed, nullptr, 0},
    {0, 0.0f, 127.0f, 0.0f, "MANUAL", "", &kPlain, nullptr, 0},
    {0, 0.0f, 127.0f, 0.0f, "DEPTH", "", &kPlain, nullptr, 0},
    {0, 0.0f, 127.0f, 0.0f, "FEEDBACK", "", &kPlain, nullptr, 0},
    {1, 0.0f, 0.0f, 0.0f, "STAGE", "", &Kiln::kListConverters, kMonoStages, 0},
    {1, 0.0f, 0.0f, 0.0f, "MODE", "", &Kiln::kListConverters, kMonoModes, 0},
    {0, 0.0f, 127.0f, 0.0f, "COLOR", "", &kPlain, nullptr, 0},
};
constexpr float kStereoInitial[] = {126, 63, 63, 63, 0, 0, 63, 63};
constexpr float kMonoInitial[] = {126, 63, 63, 63, 0, 0, 63};
// Each version has its own initial values, and these checks stop the build if a parameter is added
// to a table without one.
static_assert(std::size(kStereoInitial) == std::size(kStereoParameters));
static_assert(std::size(kMonoInitial) == std::size(kMonoParameters));

constexpr JBindingPair kStereoBindings[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {-2, 0}};
constexpr JBindingPair kMonoBindings[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {-2, 0}};

// Both versions use the same bitmap numbers for different pictures, which lets the building code
// ask for 170, 180 or 500 without testing the flag.
constexpr JBitmapEntry kStereoBitmaps[] = {{150, ":/img/comn_knb_1.png"},
                                           {151, ":/img/comn_knb_dis.png"},
                                           {160, ":/img/comn_lsw_1.png"},
                                           {170, ":/img/phas_ssw_st.png"},
                                           {180, ":/img/phas_bak_col_st.png"},
                                           {500, ":/img/phas_bak_st.png"},
                                           {0, nullptr}};
constexpr JBitmapEntry kMonoBitmaps[] = {{150, ":/img/comn_knb_1.png"},
                                         {151, ":/img/comn_knb_dis.png"},
                                         {160, ":/img/comn_lsw_1.png"},
                                         {170, ":/img/phas_ssw_mo.png"},
                                         {180, ":/img/phas_bak_col_mo.png"},
                                         {500, ":/img/phas_bak_mo.png"},
                                         {0, nullptr}};

// COLOR availability by STAGE (rows) and MODE (columns).
constexpr bool kStereoColour[4][2] = {{false, false}, {false, true}, {false, true}, {true, false}};
// Rows follow kMonoStages and columns kMonoModes. Row 2 (stage "8") allows COLOR in modes "2" and
// "3", row 3 (stage "10") in modes "1" and "3", and row 0 (stage "4") in none.
constexpr bool kMonoColour[6][3] = {{false, false, false}, {false, true, false}, {false, true, true},
                                    {true, false, true},   {false, true, false}, {false, true, false}};

// One numbering serves both versions; kSpreadTag has no parameter in the mono table and may be
// used only when the stereo flag is set.
enum Tag : std::int32_t { kSpeedTag, kManualTag, kDepthTag, kFeedbackTag, kStageTag, kModeTag, kColourTag, kSpreadTag };

constexpr JRect kKnobMouse{-3, -2, 27, 27};

// Keeps table lookups in bounds: with a count of 6, -1 becomes 0 and 6 becomes 5. The count must
// be positive.
std::int32_t clampInto(std::int32_t value, std::int32_t count)
{
    return value < 0 ? 0 : (value >= count ? count - 1 : value);
}

} // namespace

namespace KilnPhaser {
const Kiln::Tables kStereoTables{kStereoParameters, static_cast<std::int32_t>(std::size(kStereoParameters)),
                                 kStereoInitial, kStereoBindings, kStereoBitmaps};
const Kiln::Tables kMonoTables{kMonoParameters, static_cast<std::int32_t>(std::size(kMonoParameters)), kMonoInitial,
                               kMonoBindings, kMonoBitmaps};
} // namespace KilnPhaser

JKILN_PhaserEditor::JKILN_PhaserEditor(JEditorWrapper* wrapper, bool stereo)
    : JOldGuiEditor(wrapper)
    , m_stereo(stereo)
{
    setSize(312, 166);
}

JKILN_PhaserEditor::~JKILN_PhaserEditor() = default;

// Takes the version as an argument because the tables differ in size and content: STAGE 3 with
// MODE 2 is available in mono, while in stereo the mode is clamped to 1 and the answer is false.
bool JKILN_PhaserEditor::colourAvailable(bool stereo, std::int32_t stage, std::int32_t mode)
{
    if (stereo) {
        return kStereoColour[clampInto(stage, 4)][clampInto(mode, 2)];
    }
    return kMonoColour[clampInto(stage, 6)][clampInto(mode, 3)];
}

void JKILN_PhaserEditor::buildGui()
{
    // Layer 1 has to exist before the four steps below, as each of them adds controls to it.
    createLayer1(500);
    buildCover();
    buildKnobs();
    buildModeSwitch();
    buildTexts();
}

void JKILN_PhaserEditor::buildCover()
{
    // Encloses the COLOR knob and its text. Their disabled bitmaps are cut from the same picture,
    // so moving this rectangle means changing the offsets in buildKnobs and buildTexts too.
    const JRect rect{214, 80, 248, 127};
    m_colourCover = newBitmapPicture(this, rect, -2, getBitmap(500), {rect.left, rect.top});
    m_colourCover->setDisabledBitmap(getBitmap(180), {0, 0});
    addControlToLayer1(m_colourCover);
}

void JKILN_PhaserEditor::buildKnobs()
{
    JBitmap* background = getBitmap(500);
    JBitmap* strip = getBitmap(150);
    // Set once on the strip, before the first dial is made, since all the dials here share this
    // bitmap.
    strip->setTransparentColour(Kiln::kKeyColour);
    const auto knob = [&](std::int32_t tag, const JRect& rect) {
        JAnimDial* dial = newAnimDial(this, rect, tag, strip, 31, 24, {0, 0}, 4, 30, 330, 12, 12);
        dial->setMouseRect(kKnobMouse);
        dial->setBitmap(background, {rect.left, rect.top});
        addControlToLayer1(dial);
        return dial;
    };
    knob(kSpeedTag, {69, 33, 93, 57});
    knob(kManualTag, {119, 33, 143, 57});
    knob(kDepthTag, {169, 33, 193, 57});
    knob(kFeedbackTag, {219, 33, 243, 57});
    if (m_stereo) {
        knob(kSpreadTag, {169, 89, 193, 113});
    }
    m_colourKnob = knob(kColourTag, {219, 89, 243, 113});
    JBitmap* disabled = getBitmap(151);
    disabled->setTransparentColour(Kiln::kKeyColour);
    // While disabled, the knob is drawn from a strip of its own with the same frame arguments as
    // the normal one, so it keeps its pointer position.
    m_colourKnob->setDisabledStrip(disabled, 31, 24, {0, 0});
    // The offset is the knob's place inside the cover: 219 - 214 = 5 and 89 - 80 = 9. With other
    // numbers the knob's background would no longer line up with the cover around it.
    m_colourKnob->setDisabledBitmap(getBitmap(180), {5, 9});

    // Listed in the order of the stage texts. Stereo passes only the first four, which are
    // therefore shared by both versions.
    const JRect positions[] = {{2, 36, 11, 43}, {-6, 28, 2, 35}, {-8, 15, 0, 22},
                               {-8, 3, 1, 10},  {2, -6, 11, 1},  {14, -8, 23, -1}};
    const std::int32_t stages = m_stereo ? 4 : 6;
    const JRect lever{62, 99, 105, 139};
    // The end value follows the count: (120 - 30) / 3 and (180 - 30) / 5 both give 30 per step, so
    // a stage found in both versions has the same lever position.
    JAnimRotarySwitch* stage = newAnimRotarySwitch(this, lever, kStageTag, getBitmap(160), stages, 40, {0, 0}, 4, 30,
                                                   m_stereo ? 120 : 180, 18, 20, positions, stages);
    stage->setGrabHandle(true);
    // The union of the lever's area and the six position rectangles, whose outermost edges are -8
    // at the left and top and 43 at the bottom.
    stage->setMouseRect({-8, -8, 43, 43});
    stage->setBitmap(background, {lever.left, lever.top});
    addControlToLayer1(stage);
}

void JKILN_PhaserEditor::buildModeSwitch()
{
    JAnimSlideSwitch* mode = nullptr;
    // The two versions differ in more than the number of positions: the handle is 12 wide in
    // stereo and 10 in mono, and the rectangles for mouse, drawing and positions change with it.
    // The counts 2 and 3 must agree with kStereoModes and kMonoModes.
    if (m_stereo) {
        mode =
            newAnimSlideSwitch(this, {119, 99, 143, 109}, {0, 0, 12, 10}, kModeTag, getBitmap(170), 2, 13, {0, 0}, 5);
        mode->setMouseRect({-3, -8, 27, 13});
        mode->setDrawRect({0, 0, 27, 13});
        const JRect positions[] = {{-1, -8, 4, -1}, {18, -8, 25, -1}};
        mode->addPositions(positions, 2);
    } else {
        mode =
            newAnimSlideSwitch(this, {115, 99, 147, 109}, {0, 0, 10, 10}, kModeTag, getBitmap(170), 3, 13, {0, 0}, 5);
        mode->setMouseRect({-3, -8, 35, 13});
        mode->setDrawRect({0, 0, 35, 13});
        const JRect positions[] = {{-1, -8, 4, -1}, {12, -8, 19, -1}, {25, -8, 34, -1}};
        mode->addPositions(positions, 3);
    }
    addControlToLayer1(mode);
}

void JKILN_PhaserEditor::buildTexts()
{
    addControlToLayer1(Kiln::valueText(this, {57, 61, 106, 71}, kSpeedTag));
    addControlToLayer1(Kiln::valueText(this, {116, 61, 146, 71}, kManualTag));
    addControlToLayer1(Kiln::valueText(this, {166, 61, 196, 71}, kDepthTag));
    addControlToLayer1(Kiln::valueText(this, {216, 61, 246, 71}, kFeedbackTag));
    // Same condition as for the SPREAD knob, so the two appear or stay away together.
    if (m_stereo) {
        addControlToLayer1(Kiln::valueText(this, {166, 117, 196, 127}, kSpreadTag));
    }
    m_colourText = Kiln::valueText(this, {216, 117, 246, 127}, kColourTag);
    m_colourText->setDisabledTextStyle(JColour{159, 96, 119}, Kiln::kTextAlignment, 4, 0);
    // Again the place inside the cover: 216 - 214 = 2 and 117 - 80 = 37.
    m_colourText->setDisabledBitmap(getBitmap(180), {2, 37});
    addControlToLayer1(m_colourText);
}

void JKILN_PhaserEditor::onClose()
{
    // With the pointers cleared before the base class closes, a showValue that arrives during or
    // after closing stops at its null tests.
    m_colourKnob = nullptr;
    m_colourText = nullptr;
    m_colourCover = nullptr;
    JOldGuiEditor::onClose();
}

// Updates the control through the base class, then decides whether COLOR is available. No
// parameter is written: a disabled COLOR keeps its value.
void JKILN_PhaserEditor::showValue(std::int32_t index, float value)
{
    JOldGuiEditor::showValue(index, value);
    // Other parameters can't change the availability. The null tests cover calls that come before
    // buildGui has stored the controls.
    if ((index != kStageTag && index != kModeTag) || m_colourKnob == nullptr || m_colourText == nullptr ||
        m_colourCover == nullptr) {
        return;
    }
    JParameterStorageBase* storage = nullptr;
    if (!effectQueryInterface(JEffectQuery::Storage, &storage) || storage == nullptr) {
        return;
    }
    // Both values are read back because the call reports just one of them. The value argument
    // plays no part here, so the result depends on what the storage holds at this moment.
    const auto stage = static_cast<std::int32_t>(storage->toPlain(kStageTag, storage->getValue(kStageTag)));
    const auto mode = static_cast<std::int32_t>(storage->toPlain(kModeTag, storage->getValue(kModeTag)));
    // In stereo, STAGE 3 ("10") with MODE 0 ("1") enables COLOR, and switching to MODE 1 ("2")
    // disables it.
    const bool enabled = colourAvailable(m_stereo, stage, mode);
    m_colourKnob->setEnabled(enabled);
    m_colourText->setEnabled(enabled);
    m_colourCover->setEnabled(enabled);
}

namespace {
// The core type is the only class that differs between the versions. The flag travels through
// construct to the GUI editor's constructor; passing true with the mono tables would create SPREAD
// controls for a parameter that isn't there.
template <class Core> Kiln::Built buildPhaser(JN4VWrapper& wrapper, const Kiln::Tables& tables, bool stereo)
{
    return Kiln::construct<JKILN_PhaserEffect, JKILN_PhaserStorage, Core, JKILN_PhaserEditor>(wrapper, tables, stereo);
}
} // namespace

KilnPhaserStereoEditor::KilnPhaserStereoEditor(QWidget* parent, const char* name, Qt::WindowFlags flags, int)
    : KilnEditor(parent, name, flags)
{
    // The unnamed block kind is ignored, as this editor looks the same in every block.
    const Kiln::Built built = buildPhaser<KILN_PhaserS>(wrapper(), KilnPhaser::kStereoTables, true);
    m_effect = built.effect;
    m_storage = built.storage;
    m_guiEditor = built.editor;
    setEditorSize(built.width, built.height);
}

KilnPhaserStereoEditor::~KilnPhaserStereoEditor()
{
    // Called in the destructor body, so it runs before the KilnEditor part is destroyed.
    releaseCanvas();
}

KilnPhaserMonoEditor::KilnPhaserMonoEditor(QWidget* parent, const char* name, Qt::WindowFlags flags, int)
    : KilnEditor(parent, name, flags)
{
    const Kiln::Built built = buildPhaser<KILN_PhaserM>(wrapper(), KilnPhaser::kMonoTables, false);
    m_effect = built.effect;
    m_storage = built.storage;
    m_guiEditor = built.editor;
    setEditorSize(built.width, built.height);
}

KilnPhaserMonoEditor::~KilnPhaserMonoEditor()
{
    releaseCanvas();
}
