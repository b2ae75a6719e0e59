#include "widgets/eq/EqResponseEngine.h"
#include "widgets/eq/EqResponseTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int width = 571;
// Frequency unit 127 falls on sample 285 of a 571-sample axis.
constexpr std::uint16_t midFreq = 127;
constexpr int midSample = 285;

SEqBand band(std::uint8_t group, std::uint8_t type, std::int32_t gain, std::uint8_t qIndex = 0,
             std::uint16_t freq = midFreq, std::uint8_t variant = 1)
{
    SEqBand b;
    b.group = group;
    b.type = type;
    b.gain = gain;
    b.qIndex = qIndex;
    b.freq = freq;
    b.variant = variant;
    return b;
}

struct Engine {
    SEqData data;
    explicit Engine(int count = width, int bandCount = 0) { data.create(count, bandCount); }

    std::vector<std::int32_t> run(std::initializer_list<SEqBand> bands, bool expected = true)
    {
        SEqBands& set = *data.bands;
        set.bandCount = static_cast<std::uint8_t>(bands.size());
        std::copy(bands.begin(), bands.end(), set.bands);
        EXPECT_EQ(data.curve->calculate(set), expected);
        return data.curve->samples;
    }
};

std::vector<std::int32_t> flat(int count = width, std::int32_t level = 0)
{
    return std::vector<std::int32_t>(static_cast<std::size_t>(count), level);
}

} // namespace

TEST(EqResponseEngine, CreationGivesTheEditorsStartingState)
{
    SEqData data;
    data.create(width, 5);
    ASSERT_TRUE(data.curve && data.bands);
    EXPECT_EQ(data.curve->count, width);
    EXPECT_EQ(data.curve->samples, flat());
    EXPECT_EQ(data.curve->freqMin, 0);
    EXPECT_EQ(data.curve->freqMax, 254);
    EXPECT_EQ(data.bands->bandCount, 5);
    EXPECT_EQ(data.bands->absoluteSum, 0);
    for (int i = 0; i < eqMaxBands; ++i) {
        const SEqBand& b = data.bands->bands[i];
        EXPECT_EQ(b.group, i);
        EXPECT_EQ(std::vector<int>({b.type, b.gain, b.freq, b.qIndex, b.variant, b.fullAmplitude, b.enabled, b.bypass}),
                  std::vector<int>({1, 0, 0, 40, 1, 1, 1, 0}))
            << "band " << i;
    }
    // The record keeps its fields in the editors' order.
    const std::size_t offsets[] = {
        offsetof(SEqBand, group),         offsetof(SEqBand, type),    offsetof(SEqBand, gain),
        offsetof(SEqBand, freq),          offsetof(SEqBand, qIndex),  offsetof(SEqBand, variant),
        offsetof(SEqBand, fullAmplitude), offsetof(SEqBand, enabled), offsetof(SEqBand, bypass)};
    EXPECT_TRUE(std::is_sorted(std::begin(offsets), std::end(offsets)));

    data.create(-3, 40);
    EXPECT_TRUE(data.curve->samples.empty());
    EXPECT_EQ(data.bands->bandCount, eqMaxBands);
    data.destroy();
    EXPECT_FALSE(data.curve || data.bands);
}

TEST(EqResponseEngine, PeakCentreIsTheGainAndScalesWithinItsStep)
{
    Engine e;
    EXPECT_EQ(e.run({band(0, 1, 1200)})[midSample], 6144);
    EXPECT_EQ(e.run({band(0, 1, -1200)})[midSample], -6144);

    // 12.5 dB reads the 13 dB table scaled by 1250 / 1300.
    const std::vector<std::int32_t> peak = e.run({band(0, 1, 1250)});
    EXPECT_EQ(peak[midSample], 6400);
    const std::int16_t* table13 = EqResponse::peakSlots[12];
    for (int i : {1, 20, 100}) {
        const int position = static_cast<int>(240.0f - i * (254.0f / 570.0f));
        const int stored = table13[2 + position - table13[1]];
        const int expected = static_cast<int>(stored * (1250.0f / 1300.0f) + 0.5f);
        EXPECT_EQ(peak[midSample - i], expected) << i;
        EXPECT_EQ(peak[midSample + i], expected) << i;
    }
    // The wide 1 dB peak reaches 202 units out and no further.
    const std::vector<std::int32_t> wide = e.run({band(0, 1, 100)});
    EXPECT_GT(wide[0], 0);
    EXPECT_EQ(e.run({band(0, 1, 100, 61)})[midSample - 60], 0);
}

TEST(EqResponseEngine, ShelvesAndCutsFaceTheirWay)
{
    // With the corner at one end of the axis the far end lies 254 units
    // away: deep on the plateau, and past the end of the flat side.
    // A +0.7 dB shelf reads the 1 dB table unscaled: its plateau is 512.
    const struct {
        std::uint8_t type, variant;
        int gain;
        std::int32_t plateau;
    } cases[] = {
        {5, 0, 70, 512},     {5, 1, 70, 512},   {4, 0, 70, 512},   {4, 1, 70, 512},   {5, 0, -1800, -9216},
        {4, 1, 3500, 17920}, {2, 0, 0, -30719}, {3, 0, 0, -30719}, {2, 1, 0, -32768}, {3, 1, 5000, -32768},
    };
    Engine e;
    for (const auto& c : cases) {
        const bool plateauBelow = c.type == 2 || c.type == 5;
        const std::vector<std::int32_t> plateau =
            e.run({band(0, c.type, c.gain, 0, plateauBelow ? 254 : 0, c.variant)});
        EXPECT_EQ(plateauBelow ? plateau.front() : plateau.back(), c.plateau) << int(c.type) << '/' << int(c.variant);
        const std::vector<std::int32_t> flatSide =
            e.run({band(0, c.type, c.gain, 0, plateauBelow ? 0 : 254, c.variant)});
        EXPECT_EQ(plateauBelow ? flatSide.back() : flatSide.front(), 0) << int(c.type) << '/' << int(c.variant);
    }
    // A first-order cut is 3 dB down at its corner.
    EXPECT_EQ(e.run({band(0, 2, 0, 0, midFreq, 0)})[midSample], -1541);
}

TEST(EqResponseEngine, GainZeroIsFlatOnlyForGainTypes)
{
    Engine e;
    for (std::uint8_t type : {1, 4, 5, 7})
        EXPECT_EQ(e.run({band(0, type, 0)}), flat()) << int(type);
    for (std::uint8_t type : {2, 3, 6})
        EXPECT_NE(e.run({band(0, type, 0)}), flat()) << int(type);
    EXPECT_EQ(e.run({band(0, 6, 0)})[midSample], -32768);
}

TEST(EqResponseEngine, SilentBandsContributeNothing)
{
    Engine e;
    SEqBand disabled = band(0, 1, 1200);
    disabled.enabled = 0;
    SEqBand bypassed = band(0, 6, 0);
    bypassed.bypass = 1;
    EXPECT_EQ(e.run({disabled}), flat());
    EXPECT_EQ(e.run({bypassed}), flat());
    EXPECT_EQ(e.run({band(0, 0, 1200)}), flat());
}

TEST(EqResponseEngine, SeriesBandsAddInDecibels)
{
    Engine e;
    const std::vector<std::int32_t> peak = e.run({band(0, 1, 600, 20)});
    const std::vector<std::int32_t> shelf = e.run({band(0, 5, -900, 0, 60, 0)});
    const std::vector<std::int32_t> both = e.run({band(0, 1, 600, 20), band(1, 5, -900, 0, 60, 0)});
    for (int i = 0; i < width; ++i)
        ASSERT_EQ(both[i], peak[i] + shelf[i]) << i;
}

TEST(EqResponseEngine, GroupsStopAtTheFirstEmptyOne)
{
    Engine e;
    const std::vector<std::int32_t> first = e.run({band(0, 1, 1200)});
    EXPECT_EQ(e.run({band(0, 1, 1200), band(2, 1, -600, 10, 40)}), first);
    // A later run of a group number replaces the earlier one; numbers of 16
    // and above belong to no group.
    EXPECT_EQ(e.run({band(0, 1, -600, 10, 40), band(1, 1, 300), band(0, 1, 1200), band(16, 6, 0)}),
              e.run({band(0, 1, 1200), band(1, 1, 300)}));
}

TEST(EqResponseEngine, ParallelGroupsCombineLinearly)
{
    const struct {
        std::uint8_t fullA, fullB;
        std::int32_t level;
    } cases[] = {{1, 1, 3072}, {1, 0, 0}, {0, 1, 0}, {0, 0, eqSilentSample}};
    Engine e;
    for (const auto& c : cases) {
        SEqBand a = band(0, 1, 0);
        SEqBand b = band(0, 1, 0);
        a.fullAmplitude = c.fullA;
        b.fullAmplitude = c.fullB;
        EXPECT_EQ(e.run({a, b}), flat(width, c.level)) << int(c.fullA) << int(c.fullB);
    }

    // Two notches, each adding only its departure from 1: the sum is
    // negative around the centre. Without the absolute sum those samples are
    // silent; with it they show the reversed sum.
    SEqBand notch = band(0, 6, 0, 20);
    notch.fullAmplitude = 0;
    const std::vector<std::int32_t> silent = e.run({notch, notch});
    EXPECT_EQ(silent[midSample], eqSilentSample);
    e.data.bands->absoluteSum = 1;
    e.data.curve->calculate(*e.data.bands);
    const std::vector<std::int32_t>& reversed = e.data.curve->samples;
    // Both branches are nearly -1 at the centre: the reversed sum is just
    // under 2, almost +6 dB.
    EXPECT_EQ(reversed[midSample], 3069);
    for (int i = 0; i < width; ++i) {
        if (silent[i] != eqSilentSample) {
            EXPECT_EQ(reversed[i], silent[i]) << i;
        }
    }
}

TEST(EqResponseEngine, InvalidTypeEndsTheCalculationKeepingEarlierGroups)
{
    Engine e;
    const std::vector<std::int32_t> two = e.run({band(0, 1, 1200), band(1, 5, 600, 0, 50)});
    EXPECT_EQ(e.run({band(0, 1, 1200), band(1, 5, 600, 0, 50), band(2, 9, 600), band(3, 1, 900, 5, 200)}, false), two);
    // Inside a parallel group the whole group is left out.
    EXPECT_EQ(e.run({band(0, 1, 1200), band(1, 5, 600, 0, 50), band(2, 1, 600), band(2, 8, 0)}, false), two);
    SEqBand single = band(0, 200, 600);
    EXPECT_FALSE(e.data.curve->addBand(single));
}

TEST(EqResponseEngine, IndexesOutsideAFamilyContributeNothing)
{
    const struct {
        std::uint8_t type, qIndex, variant;
        std::int32_t gain;
        bool nullSlot;
    } cases[] = {
        {1, 62, 1, 600, false}, {1, 255, 1, 600, false}, {1, 0, 1, 3201, false},  {1, 0, 1, -3201, false},
        {2, 89, 0, 0, false},   {3, 89, 1, 0, false},    {2, 0, 2, 0, false},     {4, 0, 0, 1801, false},
        {5, 0, 2, 1801, false}, {4, 0, 1, 3501, false},  {5, 0, 1, -3501, false}, {6, 113, 1, 0, true},
        {6, 114, 1, 0, false},  {7, 89, 1, 100, true},   {7, 90, 1, 100, false},
    };
    Engine e;
    for (const auto& c : cases) {
        const SEqBand b = band(0, c.type, c.gain, c.qIndex, midFreq, c.variant);
        EXPECT_EQ(e.run({b}), flat()) << int(c.type) << '/' << int(c.qIndex) << '/' << c.gain;
        EXPECT_EQ(e.data.curve->addBand(b), !c.nullSlot);
    }
    // The last indexes inside each family still draw.
    for (const SEqBand& b : {band(0, 1, 3200, 61), band(0, 2, 0, 88), band(0, 4, 1800, 0, midFreq, 0),
                             band(0, 4, 3500, 0), band(0, 6, 0, 112), band(0, 7, 100, 88)})
        EXPECT_NE(e.run({b}), flat()) << int(b.type);
}

TEST(EqResponseEngine, ScaledPeakFollowsItsGain)
{
    Engine e;
    EXPECT_EQ(e.run({band(0, 7, 100, 40)})[midSample], 512);
    EXPECT_EQ(e.run({band(0, 7, -250, 40)})[midSample], -1280);
    // An absurd gain stays finite and keeps its sign.
    const std::vector<std::int32_t> huge = e.run({band(0, 7, INT32_MIN, 40)});
    EXPECT_LT(huge[midSample], 0);
}

TEST(EqResponseEngine, WritesOnlyInsideTheBufferOnAnyAxis)
{
    // A centre beyond the last sample: only the falling side is drawn.
    Engine e;
    // Frequency unit 255 lies on sample 572: the last sample is two samples
    // (less than a unit) below it.
    const std::vector<std::int32_t> beyond = e.run({band(0, 1, 1200, 61, 255)});
    const std::int16_t* narrow = EqResponse::peakSlots[61 * 32 + 11];
    EXPECT_EQ(beyond.back(), narrow[2 + 239 - narrow[1]]);
    EXPECT_LT(beyond.back(), 6144);
    // The low-pass corner lies two samples out: the last sample is one unit
    // inside the pass band.
    EXPECT_EQ(e.run({band(0, 3, 0, 0, 255, 0)}).back(), EqResponse::cutSlots[0][2 + 241]);
    EXPECT_NE(e.run({band(0, 4, 900, 0, 255)}), flat());

    // Degenerate axes draw nothing and divide by nothing.
    for (int count : {0, 1}) {
        Engine small(count);
        EXPECT_EQ(small.run({band(0, 1, 1200), band(1, 2, 0), band(1, 6, 0)}), flat(count));
    }
    Engine reversed;
    reversed.data.curve->freqMax = 0;
    EXPECT_EQ(reversed.run({band(0, 1, 1200)}), flat());
    reversed.data.curve->freqMin = 254;
    reversed.data.curve->freqMax = 254;
    EXPECT_EQ(reversed.run({band(0, 5, 1200)}), flat());

    // Wider than the editors draw, and a count the buffer does not hold.
    Engine wide(1200);
    const std::vector<std::int32_t> w = wide.run({band(0, 1, 1200), band(1, 1, 600, 10, 30), band(1, 4, 600, 3)});
    EXPECT_EQ(w.size(), std::size_t(1200));
    EXPECT_GT(w[599], 6144);
    Engine lying;
    lying.data.curve->count = 5000;
    EXPECT_EQ(lying.run({band(0, 1, 1200, 0, 3), band(1, 1, 600), band(1, 5, 600)}).size(), std::size_t(width));
}

TEST(EqResponseEngine, RandomBandSetsStayInsideTheBuffer)
{
    // Sanitizers watch every read and write of the walk; the calculation
    // itself must be a pure function of the band set.
    std::mt19937 random(20261217);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const int counts[] = {0, 1, 2, 3, 100, 570, 571, 572, 900};
    for (int round = 0; round < 3000; ++round) {
        Engine e(counts[round % std::size(counts)]);
        SEqCurve& curve = *e.data.curve;
        if (round % 7 == 0) {
            curve.freqMin = static_cast<std::uint16_t>(pick(0, 300));
            curve.freqMax = static_cast<std::uint16_t>(pick(0, 300));
        }
        SEqBands& set = *e.data.bands;
        set.bandCount = static_cast<std::uint8_t>(pick(0, 20));
        set.absoluteSum = static_cast<std::uint8_t>(pick(0, 2));
        for (SEqBand& b : set.bands) {
            b.group = static_cast<std::uint8_t>(pick(0, 3) == 0 ? pick(0, 255) : pick(0, 4));
            b.type = static_cast<std::uint8_t>(pick(0, 20) == 0 ? pick(8, 255) : pick(0, 7));
            b.gain = pick(0, 10) == 0 ? pick(INT32_MIN, INT32_MAX) : pick(-4000, 4000);
            b.freq = static_cast<std::uint16_t>(pick(0, 10) == 0 ? pick(0, 65535) : pick(0, 255));
            b.qIndex = static_cast<std::uint8_t>(pick(0, 255));
            b.variant = static_cast<std::uint8_t>(pick(0, 3));
            b.fullAmplitude = static_cast<std::uint8_t>(pick(0, 2));
            b.enabled = static_cast<std::uint8_t>(pick(0, 5) != 0);
            b.bypass = static_cast<std::uint8_t>(pick(0, 5) == 0);
        }
        const bool result = curve.calculate(set);
        const std::vector<std::int32_t> first = curve.samples;
        ASSERT_EQ(curve.calculate(set), result) << round;
        ASSERT_EQ(curve.samples, first) << round;
    }
}
