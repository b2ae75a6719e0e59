/*
 * Describes a five-band equaliser as constant tables and builds its window from them. The
 * parameter table fixes the numbering: initial values, bindings and the tags in the layout rows
 * all refer to a parameter by its position there. The outer editor's constructor hands the tables
 * to Kiln::construct, keeps the returned objects and takes over the returned size. Since the core
 * is a plain pass-through, the gains and frequencies set here don't alter the sound in this code.
 */
#include "addons/effects/editors/KilnEq738Editor.h"

#include "addons/effects/editors/EffectEditorTables.h"
#include "addons/effects/framework/JBitmap.h"
#include "addons/effects/framework/JDial.h"
#include "addons/effects/framework/JTextEdit.h"

#include <cstdio>
#include <iterator>

namespace KilnEq738 {

int displayFrequency(float plain, char* text)
{
    return Kiln::displayRate(plain, text, kEqFrequencyTexts, static_cast<std::int32_t>(std::size(kEqFrequencyTexts)));
}

int displayGain(float plain, char* text)
{
    // Plain values are tenths of a decibel with 180 as the zero point: 60 gives (60 - 180) / 10 =
    // -12.0 and 300 gives +12.0. The subtraction is done in int, so it can't overflow at the
    // 16-bit limits.
    const float gain = static_cast<float>(Kiln::toInt16(plain) - 180) / 10.0f;
    // Zero is split off because the signed format would print it as +0.0. The comparison is exact,
    // as only a plain value of 180 after truncation produces 0.
    if (gain != 0.0f) {
        return std::snprintf(text, 256, "%+5.1fdB", static_cast<double>(gain));
    }
    return std::snprintf(text, 256, "%6.1fdB", static_cast<double>(gain));
}

} // namespace KilnEq738

namespace {

const JParameterConverters kFrequency = Kiln::valueConverters(KilnEq738::displayFrequency);
const JParameterConverters kGain = Kiln::valueConverters(KilnEq738::displayGain);

// Frequency limits are indices into the 137 frequency texts, not hertz, so the highest limit, 124,
// stays inside the table. The Q records carry no range of their own, only a text list that ends in
// a null.
constexpr Kiln::ParameterRecord kParameters[] = {
    {0, 12.0f, 84.0f, 0.0f, "EQ1 F", "Hz", &kFrequency, nullptr, 0},
    {0, 60.0f, 300.0f, 0.0f, "EQ1 G", "dB", &kGain, nullptr, 0},
    {1, 0.0f, 0.0f, 0.0f, "EQ2 Q", "", &Kiln::kListConverters, kEqQTexts, 0},
    {0, 20.0f, 124.0f, 0.0f, "EQ2 F", "Hz", &kFrequency, nullptr, 0},
    {0, 0.0f, 360.0f, 0.0f, "EQ2 G", "dB", &kGain, nullptr, 0},
    {1, 0.0f, 0.0f, 0.0f, "EQ3 Q", "", &Kiln::kListConverters, kEqQTexts, 0},
    {0, 20.0f, 124.0f, 0.0f, "EQ3 F", "Hz", &kFrequency, nullptr, 0},
    {0, 0.0f, 360.0f, 0.0f, "EQ3 G", "dB", &kGain, nullptr, 0},
    {1, 0.0f, 0.0f, 0.0f, "EQ4 Q", "", &Kiln::kListConverters, kEqQTexts, 0},
    {0, 20.0f, 124.0f, 0.0f, "EQ4 F", "Hz", &kFrequency, nullptr, 0},
    {0, 0.0f, 360.0f, 0.0f, "EQ4 G", "dB", &kGain, nullptr, 0},
    {0, 60.0f, 124.0f, 0.0f, "EQ5 F", "Hz", &kFrequency, nullptr, 0},
    {0, 60.0f, 300.0f, 0.0f, "EQ5 G", "dB", &kGain, nullptr, 0},
    {0, 60.0f, 300.0f, 0.0f, "OUTPUT LEVEL", "dB", &kGain, nullptr, 0},
};
constexpr float kInitial[] = {48, 180, 30, 72, 180, 30, 72, 180, 30, 72, 180, 90, 180, 180};
// Catches a missing or surplus initial value, but not two values in the wrong order.
static_assert(std::size(kInitial) == std::size(kParameters));
constexpr JBindingPair kBindings[] = {{0, 0}, {1, 1}, {2, 2},   {3, 3},   {4, 4},   {5, 5},   {6, 6}, {7, 7},
                                      {8, 8}, {9, 9}, {10, 10}, {11, 11}, {12, 12}, {13, 13}, {-2, 0}};
constexpr JBitmapEntry kBitmaps[] = {{150, ":/img/dneq_knb_q.png"}, {160, ":/img/dneq_knb_f.png"},
                                     {170, ":/img/dneq_knb_g.png"}, {200, ":/img/dneq_knb_vol.png"},
                                     {500, ":/img/dneq_bak.png"},   {0, nullptr}};

// One line of knobs with the value texts under it. Only the first count tags are used; the zeros
// that fill up the Q row would otherwise address EQ1 F.
struct Row {
    std::int32_t strip;
    std::int32_t knobTop;
    std::int32_t textTop;
    std::int32_t firstKnobX;
    std::int32_t tags[5];
    std::int32_t count;
};
// Q, F and G rows; knobs 52 pixels apart, their texts 13 pixels to the left.
constexpr Row kRows[] = {{150, 30, 55, 94, {2, 5, 8, 0, 0}, 3},
                         {160, 74, 99, 42, {0, 3, 6, 9, 11}, 5},
                         {170, 118, 143, 42, {1, 4, 7, 10, 12}, 5}};

} // namespace

namespace KilnEq738 {
const Kiln::Tables kTables{kParameters, static_cast<std::int32_t>(std::size(kParameters)), kInitial, kBindings,
                           kBitmaps};
} // namespace KilnEq738

JKILN_EQ738Editor::JKILN_EQ738Editor(JEditorWrapper* wrapper)
    : JOldGuiEditor(wrapper)
{
    setSize(312, 166);
}

JKILN_EQ738Editor::~JKILN_EQ738Editor() = default;

void JKILN_EQ738Editor::buildGui()
{
    createLayer1(500);
    JBitmap* background = getBitmap(500);
    for (const Row& row : kRows) {
        JBitmap* strip = getBitmap(row.strip);
        strip->setTransparentColour(Kiln::kKeyColour);
        for (std::int32_t k = 0; k < row.count; ++k) {
            // The Q row starts at 94, which is 42 + 52, so its three knobs stand above bands 2 to
            // 4 of the rows below.
            const std::int32_t x = row.firstKnobX + 52 * k;
            const JRect rect{x, row.knobTop, x + 26, row.knobTop + 24};
            JAnimDial* dial = newAnimDial(this, rect, row.tags[k], strip, 31, 24, {0, 0}, 4, 30, 330, 11, 11);
            dial->setMouseRect({-3, -3, 27, 24});
            dial->setBitmap(background, {rect.left, rect.top});
            addControlToLayer1(dial);
        }
    }
    // Bitmap 200 gets no key colour here and this dial no background, unlike the dials in the
    // rows.
    JAnimDial* output = newAnimDial(this, {254, 25, 278, 49}, 13, getBitmap(200), 31, 24, {0, 0}, 4, 30, 330, 12, 12);
    output->setMouseRect({-3, -3, 27, 24});
    addControlToLayer1(output);

    for (const Row& row : kRows) {
        for (std::int32_t k = 0; k < row.count; ++k) {
            const std::int32_t x = row.firstKnobX - 13 + 52 * k;
            // A text has the same tag as its knob, which ties both to one parameter. In the
            // frequency row k = 2 gives x = 42 - 13 + 104 = 133 and tag 6, EQ3 F.
            addControlToLayer1(Kiln::valueText(this, {x, row.textTop, x + 49, row.textTop + 10}, row.tags[k]));
        }
    }
    addControlToLayer1(Kiln::valueText(this, {242, 50, 291, 60}, 13));
}

KilnEq738Editor::KilnEq738Editor(QWidget* parent, const char* name, Qt::WindowFlags flags, int)
    : KilnEditor(parent, name, flags)
{
    const Kiln::Built built = Kiln::construct<JKILN_EQ738Effect, JKILN_EQ738Storage, KILN_EQ738, JKILN_EQ738Editor>(
        wrapper(), KilnEq738::kTables);
    m_effect = built.effect;
    m_storage = built.storage;
    m_guiEditor = built.editor;
    setEditorSize(built.width, built.height);
}

KilnEq738Editor::~KilnEq738Editor()
{
    releaseCanvas();
}
