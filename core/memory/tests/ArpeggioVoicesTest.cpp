/*
 * Checks the table that gives an arpeggio type its voice, and the lookup over it. Types 1 to 31
 * and 7974 to 7981 are compared with fixed rows, and those between are held to the allowed banks
 * and program ranges. The lookup must answer null for a number outside the table and for a row of
 * 255.
 */
#include "core/memory/ArpeggioVoices.h"

#include <gtest/gtest.h>

using N4VMemory::ArpeggioVoice;
using N4VMemory::kArpeggioTypes;
using N4VMemory::kArpeggioTypeVoices;

namespace {

bool same(const ArpeggioVoice& a, const ArpeggioVoice& b)
{
    return a.msb == b.msb && a.lsb == b.lsb && a.program == b.program;
}

} // namespace

TEST(ArpeggioVoices, TheInstrumentsOwnRowsStandAsGiven)
{
    struct Rows {
        int first, last;
        ArpeggioVoice voice;
    };
    const Rows given[] = {
        {1, 8, {63, 0, 2}},
        {9, 17, {63, 0, 1}},
        {18, 31, {63, 0, 65}},
        {7974, 7981, {255, 255, 255}},
    };
    // Types count from 1 and rows from 0, so type 9 is read from row 8.
    for (const Rows& rows : given)
        for (int type = rows.first; type <= rows.last; ++type)
            EXPECT_TRUE(same(kArpeggioTypeVoices[type - 1], rows.voice)) << "type " << type;
}

TEST(ArpeggioVoices, EveryOtherTypePlaysAPresetOrGmVoice)
{
    for (int type = 32; type <= 7973; ++type) {
        const ArpeggioVoice& v = kArpeggioTypeVoices[type - 1];
        SCOPED_TRACE(type);
        const bool gm = v.msb == 0 && v.lsb == 0;
        const bool presetNormal = v.msb == 63 && v.lsb >= 0 && v.lsb <= 8;
        const bool presetDrum = v.msb == 63 && v.lsb == 32;
        ASSERT_TRUE(gm || presetNormal || presetDrum) << v.msb << "/" << v.lsb;
        ASSERT_GE(v.program, 1);
        ASSERT_LE(v.program, presetDrum ? 72 : 128);
        ASSERT_NE(N4VMemory::arpeggioVoiceOf(type), nullptr);
    }
}

TEST(ArpeggioVoices, TypesWithoutAVoice)
{
    for (int type : {0, -1, 7974, 7981, 7982, 16383})
        EXPECT_EQ(N4VMemory::arpeggioVoiceOf(type), nullptr) << type;
    EXPECT_EQ(N4VMemory::arpeggioVoiceOf(1), &kArpeggioTypeVoices[0]);
    // The last type before the eight rows of 255; its row is one lower, hence the 9.
    EXPECT_EQ(N4VMemory::arpeggioVoiceOf(kArpeggioTypes - 8), &kArpeggioTypeVoices[kArpeggioTypes - 9]);
}
