/*
 * Checks how single values of the older numbering become new ones: voice and performance
 * categories, destinations, arpeggio numbers and waveform numbers. The first four go through
 * static functions of ContentConverter with the value alone, while the waveform test builds a
 * converter for each case, because that answer also depends on whether user waveforms are present.
 * The last test pins the sizes, some samples and the value ranges of the generated tables.
 */
#include "station/OlderValueTables.h"
#include "station/tests/ConverterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>

using namespace ContSrv;
using namespace StationTest;

TEST(OlderValues, VoiceCategories)
{
    // The pair decides, not the main category alone: 16/2 becomes 14/4, while 16/0 becomes 17/0,
    // which is also the answer for pairs such as 1/4 and 9/3.
    const struct {
        std::uint8_t main, sub, newMain, newSub;
    } cases[] = {
        {1, 0, 0, 5},   {1, 1, 0, 0},   {4, 3, 15, 1},  {5, 0, 4, 4},  {9, 2, 8, 0},  {10, 1, 9, 2},  {13, 0, 12, 4},
        {15, 2, 14, 3}, {16, 0, 17, 0}, {16, 2, 14, 4}, {9, 3, 17, 0}, {0, 0, 17, 0}, {17, 0, 17, 0}, {1, 4, 17, 0},
    };
    // The casts to int keep the failure text readable, since a uint8_t would print as a character.
    for (const auto& c : cases)
        EXPECT_EQ(ContentConverter::convertVoiceCategory(c.main, c.sub), std::make_pair(c.newMain, c.newSub))
            << int(c.main) << '/' << int(c.sub);
}

TEST(OlderValues, PerformanceCategories)
{
    const struct {
        std::uint8_t older, main, sub;
    } cases[] = {{0, 7, 0}, {1, 5, 0}, {2, 5, 11}, {11, 5, 2}, {14, 5, 3}, {16, 7, 0}, {17, 7, 0}, {255, 7, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ContentConverter::convertPerformanceCategory(c.older), std::make_pair(c.main, c.sub)) << int(c.older);
}

TEST(OlderValues, Destinations)
{
    // Bit 7 plays no part in the answer: 0x81 gives 65 just as 1 does, and 0xFF gives the same 127
    // as 127.
    const struct {
        std::uint8_t older, newer;
    } cases[] = {{0, 0},    {1, 65},  {3, 67},    {4, 1},     {35, 32},  {36, 68},
                 {68, 100}, {69, 69}, {127, 127}, {0x81, 65}, {0x80, 0}, {0xFF, 127}};
    for (const auto& c : cases)
        EXPECT_EQ(ContentConverter::convertDestination(c.older), c.newer) << int(c.older);
}

TEST(OlderValues, ArpeggioNumbers)
{
    // 1786 is the last index of the table, so 1787 already gives 0. From 8192 to 8447 the number
    // passes through unchanged, with 0 expected right before and after.
    const struct {
        std::uint16_t older, newer;
    } cases[] = {{0, 6126}, {1, 6127}, {2, 6129}, {3, 6130},    {21, 6149},   {25, 5949},   {500, 1141}, {1786, 6463},
                 {1787, 0}, {2000, 0}, {8191, 0}, {8192, 8192}, {8200, 8200}, {8447, 8447}, {8448, 0},   {16383, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ContentConverter::convertArpeggioNumber(c.older), c.newer) << c.older;
}

TEST(OlderValues, WaveformNumbers)
{
    const struct {
        bool userWaveforms;
        std::uint8_t waveSelect;
        std::uint16_t older;
        std::uint16_t number;
        std::uint8_t newSelect, newSwitch;
    } cases[] = {
        {false, 0, 0, 0, 0, 1},       {false, 0, 1, 24, 0, 1},   {true, 0, 6, 25, 0, 1}, {false, 0, 100, 132, 0, 1},
        {false, 0, 1935, 2763, 0, 1}, {false, 0, 1936, 1, 0, 0}, // beyond the table: element off
        {true, 1, 5, 6, 1, 1},        {true, 7, 5, 6, 1, 1},     // any user select becomes 1
        {false, 1, 5, 1, 0, 0},                                  // no user waveforms here
    };
    for (const auto& c : cases) {
        TestConverter converter(c.userWaveforms);
        // Both are in-out arguments, so each case needs fresh copies. The switch starts at 1 so
        // that a 0 shows the conversion turned the element off.
        std::uint8_t select = c.waveSelect;
        std::uint8_t elementSwitch = 1;
        EXPECT_EQ(converter.convertWaveformNumber(select, elementSwitch, c.older), c.number) << c.older;
        EXPECT_EQ(select, c.newSelect) << c.older;
        EXPECT_EQ(elementSwitch, c.newSwitch) << c.older;
    }
}

TEST(OlderValues, GeneratedTablesKeepTheirSamplesAndRanges)
{
    static_assert(std::size(olderArpeggioTypeTable) == 1787);
    static_assert(std::size(olderWaveformTable) == 1936);
    EXPECT_EQ(olderWaveformTable[0], 0);
    const std::pair<int, int> waveSamples[] = {{1, 24}, {2, 24}, {3, 26},    {4, 32},
                                               {5, 38}, {6, 25}, {100, 132}, {1935, 2763}};
    for (const auto& [older, newer] : waveSamples)
        EXPECT_EQ(olderWaveformTable[older], newer) << older;
    // Entry 0 is 0 and so stays out of the range check. The order check below starts at entry 6
    // because the value drops from 38 at entry 5 to 25 there.
    EXPECT_TRUE(std::all_of(olderWaveformTable + 1, olderWaveformTable + olderWaveformSum,
                            [](std::uint16_t v) { return v >= 24 && v <= 2763; }));
    // Between two samples the numbers run monotonically.
    EXPECT_TRUE(std::is_sorted(olderWaveformTable + 6, olderWaveformTable + olderWaveformSum));
    EXPECT_TRUE(std::all_of(olderArpeggioTypeTable, olderArpeggioTypeTable + olderArpeggioTypeSum,
                            [](std::uint16_t v) { return v >= 1 && v <= 6576; }));
    EXPECT_EQ(olderArpeggioTypeTable[1000], 1000);
}
