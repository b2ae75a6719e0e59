/*
 * Models a reverb's level over time and draws it as columns of LED cells. The model samples a
 * fixed envelope into one dB value per millisecond, then stretches it with two straight time maps
 * that meet at a knee, so a parameter change recomputes the maps and not the envelope. The graph's
 * setValueByTag turns incoming values into plain steps, hands them to the model and marks itself
 * dirty. drawNormal then asks the model for its columns and rounds each to a row.
 */
#include "addons/effects/editors/KilnReverbGraph.h"

#include "addons/effects/editors/EffectEditorTables.h"
#include "addons/effects/framework/JCanvas.h"
#include "addons/effects/framework/JGuiEditor.h"
#include "addons/effects/framework/JParameterStorage.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Envelope segments, 4000 samples each: amplitude, slope per sample.
constexpr double kHallSegments[][2] = {
    {21268, -8.58591084e-05}, {15086, -5.56160885e-05}, {12077, -3.67500288e-05}, {10426, -2.85989499e-05},
    {9299, -9.6546908e-05},   {6320, -0.000102337297},  {4197, -7.41342519e-05},  {3120, -0.000141996003},
    {1768, -0.000144470294},  {992, -3.19468891e-05},   {873, -8.71721495e-05},   {616, -3.38471e-05},
    {538, -6.97613432e-05},   {407, -6.09055205e-05},   {319, -2.29669604e-05},   {291, -5.45005387e-05},
    {234, -1.77065103e-05},   {218, -8.15923158e-06},   {211, -2.62085196e-05}};
// Each segment decays to about where the next begins: 24015 * exp(-0.000244 * 4000) is roughly
// 9050, next to the 9051 that follows. Changing one entry without its neighbour puts a step in the
// curve.
constexpr double kRoomSegments[][2] = {
    {24015, -0.000244}, {9051, -0.000323}, {2489, -0.00032}, {691, -0.000324}, {189, -0.000318}};

int clampTo(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}

} // namespace

// The order matters: the segments feed the levels, and the onset time, model reverb time and onset
// ratio must exist before remap() uses them.
JKILN_ReverbModel::JKILN_ReverbModel(const Record& initial)
    : m_record(initial)
{
    if (m_record.type == 1) {
        m_referenceRoomSize = 19;
        m_referenceReverbTime = 2;
        m_referenceDecay = 26;
        m_onsetStart = 2808;
        m_onsetSlope = 8.55235;
        m_segments = kRoomSegments;
        m_segmentCount = static_cast<int>(std::size(kRoomSegments));
    } else {
        m_referenceRoomSize = 30;
        m_referenceReverbTime = 26;
        m_referenceDecay = 51;
        m_onsetStart = 8199;
        m_onsetSlope = 2.593975;
        m_segments = kHallSegments;
        m_segmentCount = static_cast<int>(std::size(kHallSegments));
    }
    // Length in whole milliseconds, at 0.022675 ms per sample and 90.7 ms per 4000-sample segment.
    // The room gives 63.67 + 5 * 90.7, so 517 entries.
    const int n = static_cast<int>(m_onsetStart * 0.022675 + m_segmentCount * 90.7);
    m_levels.assign(static_cast<std::size_t>(n), 0.0);
    for (int i = 1; i < n; ++i) {
        m_levels[static_cast<std::size_t>(i)] = level(i);
    }
    // Sample 0 has amplitude 0 and would be -100 dB, so entry 0 is extended in a straight line
    // from entries 1 and 2.
    m_levels[0] = m_levels[1] - (m_levels[2] - m_levels[1]);
    m_onsetTime = m_onsetStart * 0.022675;
    // Slope of the last segment per millisecond, still in natural log units; levelAt() converts it
    // to dB.
    m_tailSlope = m_segments[m_segmentCount - 1][1] * 0.001 * kSampleRate;
    // Fixed here from the initial record. Later reverb times are measured against it in remap().
    m_modelReverbTime = reverbTime() * 1000.0;
    m_onsetRatio = m_onsetTime / m_modelReverbTime;
    // Must be in range before it indexes the delay table on the next line.
    m_record.initialDelay = static_cast<std::int16_t>(clampTo(m_record.initialDelay, 0, 127));
    m_initialDelayMs = kModelDelayMilliseconds[m_record.initialDelay];
    remap();
}

// Rises linearly to the onset, then follows the exponential segments. The two parts meet: for the
// room 2808 * 8.55235 is 24015, the first segment's amplitude.
double JKILN_ReverbModel::level(int millisecond) const
{
    const int c = static_cast<int>(millisecond * 0.001 * kSampleRate);
    double d = 0.0;
    if (c <= m_onsetStart) {
        d = c * m_onsetSlope;
    } else {
        // 0.00025 is 1/4000. A room sample 9000 past the onset falls in segment 2, 1000 samples
        // in. The minimum lets the last segment run on beyond its end.
        const int e = std::min(static_cast<int>((c - m_onsetStart) * 0.00025), m_segmentCount - 1);
        d = m_segments[e][0] * std::exp((c - m_onsetStart - 4000.0 * e) * m_segments[e][1]);
    }
    return d > 0.0 ? 20.0 * std::log10(d) : -100.0;
}

// Each room size step below the reference shortens the time by 3.5 % and each step above lengthens
// it by 3.5 %, compounded: two steps down give 0.965 * 0.965 = 0.931. The result is in seconds,
// rounded to a millisecond.
double JKILN_ReverbModel::reverbTime() const
{
    const auto k = static_cast<std::int16_t>(m_referenceRoomSize - m_record.roomSize);
    const double factor = k > 0 ? std::pow(0.965, k) : std::pow(1.035, -k);
    const double seconds = kModelReverbSeconds[clampTo(m_record.reverbTime, 0, 69)] * factor;
    return static_cast<double>(static_cast<long long>(seconds * 1000.0 + 0.5)) / 1000.0;
}

// Maps displayed time to envelope time so that the knee lands on the onset and the current reverb
// time on the model's. Must run after a change of reverb time, room size or decay. With all of
// them at their initial values and the decay at its reference, both scales are 1, unless the cap
// applies.
void JKILN_ReverbModel::remap()
{
    const double rt = reverbTime() * 1000.0;
    // Ten decay steps above the reference multiply the knee's share by exp(0.44), about 1.55. The
    // cap of 0.4 also keeps 1 - k, a divisor below, well above zero.
    const double k = std::min(std::exp((m_record.decay - m_referenceDecay) * 0.044) * m_onsetRatio, 0.4);
    m_knee = k * rt;
    m_lateScale = (m_modelReverbTime / rt) * (1.0 - m_onsetRatio) / (1.0 - k);
    m_earlyScale = m_onsetTime / m_knee;
    m_lateOffset = m_onsetTime - m_lateScale * m_knee;
}

// Returns a height for displayed time t, which must not be negative because it becomes an index.
double JKILN_ReverbModel::levelAt(double t) const
{
    const int n = envelopeLength();
    const bool early = t <= m_knee;
    const double x = early ? t * m_earlyScale : t * m_lateScale + m_lateOffset;
    const int j = static_cast<int>(x);
    double l = 0.0;
    // Interpolation needs entry j + 1, so the last entry already belongs to the tail, which falls
    // in a straight line in dB. 8.685889638 is 20 / ln 10.
    if (j < n - 1) {
        l = m_levels[static_cast<std::size_t>(j)] +
            (x - j) * (m_levels[static_cast<std::size_t>(j) + 1] - m_levels[static_cast<std::size_t>(j)]);
    } else {
        l = m_levels[static_cast<std::size_t>(n) - 1] + (x - n) * m_tailSlope * 8.685889638;
    }
    if (early) {
        // A silent onset (-100 dB) has no amplitude to compare with: the
        // early part then shows nothing rather than dividing by zero.
        const double onset = m_levels[static_cast<std::size_t>(std::clamp(static_cast<int>(m_onsetTime), 0, n - 1))];
        const double reference = onset == -100.0 ? 0.0 : std::pow(10.0, onset / 20.0);
        const double amplitude = l == -100.0 ? 0.0 : std::pow(10.0, l / 20.0);
        return reference > 0.0 ? amplitude / reference : 0.0;
    }
    // Late levels are shown in dB, with 30 to 90 dB spread over 0 to 1, so 60 dB gives 0.5. The
    // early part above is a linear amplitude ratio instead.
    return std::clamp((l - 30.0) / 60.0, 0.0, 1.0);
}

// The offset shifts the sampling so that one column falls exactly on the knee and the peak is not
// missed. If the pitch were 10 and the start 47, the offset would be 7 and column 4 would sit at
// 47. Columns before the initial delay stay 0.
std::array<double, JKILN_ReverbModel::kColumns> JKILN_ReverbModel::columns() const
{
    std::array<double, kColumns> out{};
    const double start = m_knee + m_initialDelayMs;
    const double offset = start - std::trunc(start / kColumnPitch) * kColumnPitch;
    for (int i = 0; i < kColumns; ++i) {
        const double c = i * kColumnPitch - m_initialDelayMs + offset;
        out[static_cast<std::size_t>(i)] = c < 0.0 ? 0.0 : levelAt(c);
    }
    return out;
}

void JKILN_ReverbModel::overrideLevel(int millisecond, double dB)
{
    if (millisecond >= 0 && millisecond < envelopeLength()) {
        m_levels[static_cast<std::size_t>(millisecond)] = dB;
    }
}

void JKILN_ReverbModel::setReverbTime(int index)
{
    m_record.reverbTime = static_cast<std::int16_t>(clampTo(index, 0, 69));
    remap();
}

// No remap() here: the delay only shifts the columns and leaves the time maps alone.
void JKILN_ReverbModel::setInitialDelay(int index)
{
    m_record.initialDelay = static_cast<std::int16_t>(clampTo(index, 0, 127));
    m_initialDelayMs = kModelDelayMilliseconds[m_record.initialDelay];
}

void JKILN_ReverbModel::setHpf(int index)
{
    m_record.hpf = static_cast<std::int16_t>(clampTo(index, 0, 52));
}

void JKILN_ReverbModel::setLpf(int index)
{
    m_record.lpf = static_cast<std::int16_t>(clampTo(index, 34, 60));
}

void JKILN_ReverbModel::setRoomSize(int value)
{
    m_record.roomSize = static_cast<std::int16_t>(clampTo(value, 0, 31));
    remap();
}

void JKILN_ReverbModel::setHighRatio(int value)
{
    m_record.highRatio = static_cast<std::int16_t>(clampTo(value, 1, 10));
}

void JKILN_ReverbModel::setLowRatio(int value)
{
    m_record.lowRatio = static_cast<std::int16_t>(clampTo(value, 1, 14));
}

void JKILN_ReverbModel::setDecay(int value)
{
    m_record.decay = static_cast<std::int16_t>(clampTo(value, 0, 63));
    remap();
}

JKILN_ReverbGraph::JKILN_ReverbGraph(JGuiEditor* editor, const JRect& bounds, std::int32_t tag, int type, JBitmap* leds,
                                     JBitmap* background)
    : JBitmapPicture(editor, bounds, tag)
    , m_leds(leds)
    , m_backgrounds{background, background, background}
    , m_model(type == 1 ? JKILN_ReverbModel::kRoomInitial : JKILN_ReverbModel::kHallInitial)
    , m_initial(type == 1 ? JKILN_ReverbModel::kRoomInitial : JKILN_ReverbModel::kHallInitial)
{
    setBitmap(background, {bounds.left, bounds.top});
    m_diffusion = m_initial.diffusion;
    m_initialDelay = m_initial.initialDelay;
}

JKILN_ReverbGraph::~JKILN_ReverbGraph() = default;

// Tags 0 to 8 are parameter indices and other tags go to the base class. Without a storage the
// value is taken as plain already.
void JKILN_ReverbGraph::setValueByTag(std::int32_t tag, float value)
{
    if (tag < 0 || tag > 8) {
        JBitmapPicture::setValueByTag(tag, value);
        return;
    }
    JGuiEditor* editor = getEditor();
    JParameterStorageBase* storage = editor != nullptr ? editor->parameterSource() : nullptr;
    const float plainValue = storage != nullptr ? storage->toPlain(tag, value) : value;
    // NaN becomes 0 and the range is limited before the cast, since converting an out-of-range
    // float to int is undefined.
    const int plain = std::isnan(plainValue) ? 0 : static_cast<int>(std::clamp(plainValue, -32768.0f, 32767.0f));
    switch (tag) {
    case 0:
        m_model.setReverbTime(plain);
        break;
    case 1:
        m_diffusion = static_cast<std::int16_t>(plain);
        m_model.setDiffusion(plain);
        break;
    case 2:
        m_model.setInitialDelay(plain);
        m_initialDelay = static_cast<std::int16_t>(plain);
        break;
    case 3:
        m_model.setHpf(plain);
        break;
    case 4:
        m_model.setLpf(plain);
        break;
    case 5:
        m_model.setRoomSize(plain);
        break;
    case 6:
        m_model.setHighRatio(plain);
        break;
    case 7:
        m_model.setLowRatio(plain);
        break;
    default:
        m_model.setDecay(plain);
        break;
    }
    setDirty(true);
}

// Composes background and LEDs offscreen and copies the result once, so no half-drawn state is
// seen.
void JKILN_ReverbGraph::drawNormal(JCanvas* canvas, std::uint32_t flags)
{
    const JRect rect = getRect();
    JOffscreenCanvas offscreen(canvas, rect);
    drawBack(&offscreen, flags, getDrawRect());
    // One pixel more than the cell's width. It is the step for rows as well as columns, and rows
    // count upwards from the bottom.
    const std::int32_t pitch = kCell.right - kCell.left + 1;
    const JPoint source{0, (kCell.bottom - kCell.top) * (kColourRow - 1)};
    const auto led = [&](std::int32_t column, std::int32_t row) {
        if (m_leds == nullptr) {
            return;
        }
        const JRect cell{kCell.left + column * pitch, kCell.top - row * pitch, kCell.right + column * pitch,
                         kCell.bottom - row * pitch};
        offscreen.copyBitmap(m_leds, cell, source);
    };
    const auto values = m_model.columns();
    std::int32_t previous = 0;
    for (std::int32_t j = 0; j < JKILN_ReverbModel::kColumns; ++j) {
        const double v = values[static_cast<std::size_t>(j)];
        // Rounds to rows 0 to 8, so 0.5 lights row 4. A silent column still lights row 0, which
        // keeps the base line visible.
        const auto f = static_cast<std::int32_t>(std::clamp(std::floor(v * 8.0 + 0.5), 0.0, 8.0));
        if (j == 0) {
            previous = f;
        }
        // Joins steep jumps: going from row 2 to row 6 also lights rows 3, 4 and 5 in the previous
        // column. Column 0 never gets here, as it is compared with itself.
        if (std::abs(previous - f) > 1) {
            for (std::int32_t r = std::min(previous, f) + 1; r < std::max(previous, f); ++r) {
                led(j - 1, r);
            }
        }
        led(j, f);
        m_rows[static_cast<std::size_t>(j)] = f;
        previous = f;
    }
    canvas->drawCanvas(&offscreen, rect, rect.topLeft());
}
