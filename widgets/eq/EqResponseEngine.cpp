#include "widgets/eq/EqResponseEngine.h"

#include "widgets/eq/EqResponseTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

using namespace EqResponse;

constexpr int peakQCount = peakSlotCount / 32;
constexpr int peakGainSteps = 32;
constexpr int cutQCount = cutSlotCount / 2;
constexpr int shelfSteps = cascadedShelfSlotBase;
constexpr int cascadedShelfSteps = shelfSlotCount - cascadedShelfSlotBase;

// A scaled peak multiplies its table by gain / 100 without bound; its level
// is held within +-2048 dB so that sums of 16 bands and their linear
// factors stay finite.
constexpr float scaledLevelLimit = 1 << 20;
// Bound of a parallel group's level, far beyond anything drawn.
constexpr double groupLevelLimit = 1 << 24;

// Where a band sits on the sample axis.
struct Axis {
    int writable = 0;        // samples that may be written
    std::int64_t centre = 0; // sample of the band's frequency (may lie outside)
    float step = 0;          // frequency units per sample
};

bool makeAxis(const SEqCurve& curve, int writable, std::uint16_t freq, Axis& axis)
{
    if (writable <= 0 || curve.count < 2 || curve.freqMax <= curve.freqMin)
        return false;
    const int range = curve.freqMax - curve.freqMin;
    const std::int64_t product = (std::int64_t(freq) - curve.freqMin) * (std::int64_t(curve.count) - 1);
    axis.writable = writable;
    axis.centre = static_cast<std::int64_t>(static_cast<float>(product) / static_cast<float>(range));
    axis.step = static_cast<float>(range) / static_cast<float>(curve.count - 1);
    return true;
}

// Table position i samples away from the centre on a symmetric or plateau
// walk, and j samples away on a flat-side walk.
inline int inwardPosition(std::int64_t i, float step)
{
    return static_cast<int>(std::trunc(240.0f - static_cast<float>(i) * step));
}

inline int outwardPosition(std::int64_t j, float step)
{
    return 480 + static_cast<int>(std::trunc(static_cast<float>(j) * step - 240.0f));
}

// Symmetric tables: positions first ... 240; the level is 0 further out.
// The position falls as the distance grows, so each side stops at the
// first position below the table's first.
template <typename Value> void addSymmetric(std::int32_t* out, const Axis& axis, const std::int16_t* table, Value value)
{
    const int first = table[1];
    const std::int16_t* values = table + 2 - first;
    const std::int64_t c = axis.centre;
    const std::int64_t last = axis.writable - 1;
    if (c >= 0) {
        for (std::int64_t i = std::max<std::int64_t>(0, c - last); i <= c; ++i) {
            const int p = inwardPosition(i, axis.step);
            if (p < first)
                break;
            out[c - i] += value(values[p]);
        }
    }
    for (std::int64_t i = std::max<std::int64_t>(1, -c); i <= last - c; ++i) {
        const int p = inwardPosition(i, axis.step);
        if (p < first)
            break;
        out[c + i] += value(values[p]);
    }
}

// One-sided tables: positions 0 ... count - 1, plateau below 240 (held at
// position 0's level further in), flat side above (0 beyond the table).
// `plateauBelow` puts the plateau on the lower samples.
template <typename Value>
void addOneSided(std::int32_t* out, const Axis& axis, const std::int16_t* table, bool plateauBelow, Value value)
{
    const int length = table[1];
    if (length <= 0)
        return;
    const std::int16_t* values = table + 2;
    const std::int64_t c = axis.centre;
    const std::int64_t last = axis.writable - 1;
    const std::int64_t toward = plateauBelow ? -1 : 1;
    // Plateau side: i = 0 (the centre) outwards to the buffer's end.
    const std::int64_t plateauFirst =
        plateauBelow ? std::max<std::int64_t>(0, c - last) : std::max<std::int64_t>(0, -c);
    const std::int64_t plateauLast = plateauBelow ? c : last - c;
    for (std::int64_t i = plateauFirst; i <= plateauLast; ++i) {
        const int p = inwardPosition(i, axis.step);
        const int level = p < 0 ? values[0] : (p < length ? values[p] : 0);
        out[c + toward * i] += value(level);
    }
    // Flat side: j = 1 outwards until the table ends.
    const std::int64_t flatFirst = plateauBelow ? std::max<std::int64_t>(1, -c) : std::max<std::int64_t>(1, c - last);
    const std::int64_t flatLast = plateauBelow ? last - c : c;
    for (std::int64_t j = flatFirst; j <= flatLast; ++j) {
        const int p = outwardPosition(j, axis.step);
        if (p >= length)
            break;
        out[c - toward * j] += value(values[p]);
    }
}

inline auto signedBy(std::int32_t gain)
{
    return [negative = gain < 0](int level) { return negative ? -level : level; };
}

// 2^(level / 3072): the power-of-two table where it reaches, exact beyond.
inline double linearFactor(std::int32_t level)
{
    const std::int64_t x = std::int64_t(level) * 25 / 128;
    if (x >= 0 && x < powerOfTwoCount)
        return powerOfTwo[x];
    if (x < 0 && -x < powerOfTwoCount)
        return 1.0f / powerOfTwo[-x];
    return std::exp2(level / 3072.0);
}

} // namespace

bool SEqCurve::addBandTo(std::int32_t* out, const SEqBand& band) const
{
    if (band.bypass == 1 || band.enabled == 0 || band.type == 0)
        return true;
    if (band.type >= 8)
        return false;
    const bool gainless = band.type == 2 || band.type == 3 || band.type == 6;
    if (!gainless && band.gain == 0)
        return true;
    const int writable = static_cast<int>(std::min<std::int64_t>(count, static_cast<std::int64_t>(samples.size())));
    Axis axis;
    if (!makeAxis(*this, writable, band.freq, axis))
        return true;
    const std::int64_t magnitude = std::abs(std::int64_t(band.gain));

    switch (band.type) {
    case 1: {
        const std::int64_t c = (magnitude - 1) / 100;
        if (band.qIndex >= peakQCount || c >= peakGainSteps)
            return true;
        const std::int16_t* table = peakSlots[band.qIndex * peakGainSteps + c];
        if (!table)
            return false;
        const float scale = static_cast<float>(magnitude) / static_cast<float>((c + 1) * 100);
        const auto sign = signedBy(band.gain);
        addSymmetric(out, axis, table,
                     [&](int level) { return sign(static_cast<int>(static_cast<float>(level) * scale + 0.5f)); });
        return true;
    }
    case 2:
    case 3: {
        if (band.variant > 1 || band.qIndex >= cutQCount)
            return true;
        const std::int16_t* table = cutSlots[band.variant * cutQCount + band.qIndex];
        if (!table)
            return false;
        addOneSided(out, axis, table, band.type == 2, [](int level) { return level; });
        return true;
    }
    case 4:
    case 5: {
        const std::int64_t c = (magnitude - 1) / 50;
        const bool cascaded = band.variant == 1;
        if (c >= (cascaded ? cascadedShelfSteps : shelfSteps))
            return true;
        const std::int16_t* table = shelfSlots[(cascaded ? cascadedShelfSlotBase : 0) + c];
        if (!table)
            return false;
        addOneSided(out, axis, table, band.type == 5, signedBy(band.gain));
        return true;
    }
    case 6: {
        if (band.qIndex >= notchSlotCount)
            return true;
        const std::int16_t* table = notchSlots[band.qIndex];
        if (!table)
            return false;
        addSymmetric(out, axis, table, [](int level) { return level; });
        return true;
    }
    default: { // 7
        if (band.qIndex >= scaledPeakSlotCount)
            return true;
        const std::int16_t* table = scaledPeakSlots[band.qIndex];
        if (!table)
            return false;
        const float scale = static_cast<float>(magnitude) / 100.0f;
        const auto sign = signedBy(band.gain);
        addSymmetric(out, axis, table, [&](int level) {
            const float scaled = std::min(static_cast<float>(level) * scale + 0.5f, scaledLevelLimit);
            return sign(static_cast<int>(scaled));
        });
        return true;
    }
    }
}

bool SEqCurve::addBand(const SEqBand& band)
{
    return addBandTo(samples.data(), band);
}

bool SEqCurve::addGroup(const SEqBands& bands, const std::uint8_t* members, int memberCount)
{
    const std::size_t writable = std::min<std::size_t>(std::max(count, 0), samples.size());
    if (scratch_.size() < writable)
        scratch_.resize(writable);
    if (accumulator_.size() < writable)
        accumulator_.resize(writable);
    std::fill_n(accumulator_.begin(), writable, 0.0);
    for (int m = 0; m < memberCount; ++m) {
        const SEqBand& band = bands.bands[members[m]];
        std::fill_n(scratch_.begin(), writable, 0);
        addBandTo(scratch_.data(), band);
        const double offset = band.fullAmplitude == 0 ? 1.0 : 0.0;
        for (std::size_t k = 0; k < writable; ++k)
            accumulator_[k] += linearFactor(scratch_[k]) - offset;
    }
    for (std::size_t k = 0; k < writable; ++k) {
        double sum = accumulator_[k];
        if (bands.absoluteSum == 1 && sum <= 0)
            sum = -sum;
        if (sum > 0) {
            const double level = std::clamp(3072.0 * std::log2(sum), -groupLevelLimit, groupLevelLimit);
            samples[k] += static_cast<std::int32_t>(std::lround(level));
        } else {
            samples[k] = eqSilentSample;
        }
    }
    return true;
}

bool SEqCurve::calculate(const SEqBands& bands)
{
    const std::size_t writable = std::min<std::size_t>(std::max(count, 0), samples.size());
    std::fill_n(samples.begin(), writable, 0);

    // Groups from runs of equal group numbers; a later run of a number
    // replaces the earlier one.
    std::array<std::array<std::uint8_t, eqMaxBands>, eqMaxGroups> members{};
    std::array<int, eqMaxGroups> memberCounts{};
    const int bandCount = std::min<int>(bands.bandCount, eqMaxBands);
    for (int i = 0; i < bandCount;) {
        const std::uint8_t group = bands.bands[i].group;
        int end = i;
        while (end < bandCount && bands.bands[end].group == group)
            ++end;
        if (group < eqMaxGroups) {
            memberCounts[group] = end - i;
            for (int k = i; k < end; ++k)
                members[group][k - i] = static_cast<std::uint8_t>(k);
        }
        i = end;
    }

    // Without an axis (fewer than two samples, or no frequency range) there
    // is nothing to draw, not even a parallel group's sum of unit branches;
    // the band types are still checked.
    const bool drawable = writable > 0 && count >= 2 && freqMax > freqMin;
    for (int group = 0; group < eqMaxGroups && memberCounts[group] > 0; ++group) {
        const int memberCount = memberCounts[group];
        for (int m = 0; m < memberCount; ++m) {
            if (bands.bands[members[group][m]].type >= 8)
                return false;
        }
        if (!drawable)
            continue;
        if (memberCount == 1)
            addBandTo(samples.data(), bands.bands[members[group][0]]);
        else
            addGroup(bands, members[group].data(), memberCount);
    }
    return true;
}

void SEqData::create(std::int32_t count, int bandCount)
{
    curve = std::make_unique<SEqCurve>();
    curve->samples.assign(static_cast<std::size_t>(std::max(count, 0)), 0);
    curve->count = count;
    curve->freqMin = 0;
    curve->freqMax = 254;
    bands = std::make_unique<SEqBands>();
    bands->bandCount = static_cast<std::uint8_t>(std::clamp(bandCount, 0, eqMaxBands));
    for (int i = 0; i < eqMaxBands; ++i)
        bands->bands[i].group = static_cast<std::uint8_t>(i);
}

void SEqData::destroy()
{
    curve.reset();
    bands.reset();
}
