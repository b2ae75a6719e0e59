/*
 * Exercises the arpeggio model alone: defaults and value names, the limit of four playing parts,
 * ranges, the update lock, and the binary and text images. The fixture starts and initialises the
 * model, flags included, so each test begins from known defaults. The part switches and the
 * counter in the common flag block depend on each other, and the tests compare the two after
 * writes that change either.
 */
#include "parammodel/ArpeggioParameterModel.h"
#include "eventports/MemoryHolder.h"
#include "parammodel/tests/BlockValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using namespace CMA;
using ModelSrv::ModelPartIndex_All;
using ModelSrv::ModelRes_Success;

namespace {

using ParamTest::at;
using ParamTest::put;
using ParamTest::values;

class Arpeggio : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(model.start(true), ModelRes_Success);
        model.initialize(false, false, true);
    }
    std::uint8_t counter() { return at(model.commonFlag.param8, 1); }
    // Counts the switches from the part blocks themselves, so the model's own counter can be
    // checked against an independent sum.
    std::uint8_t switchesOn()
    {
        std::uint8_t on = 0;
        for (std::uint16_t i = 0; i < 16; ++i)
            on += at(model.parts[i].param8, 0);
        return on;
    }

    ArpeggioParameterModel model{nullptr};
};

} // namespace

TEST_F(Arpeggio, InitialiseWritesEveryDefault)
{
    EXPECT_EQ(values(model.common.param8), (std::vector<std::uint8_t>{0, 0, 128, 128, 128, 128, 0}));
    EXPECT_EQ(values(model.common.param16), (std::vector<std::uint16_t>{90}));
    EXPECT_EQ(values(model.commonFlag.param8), (std::vector<std::uint8_t>{0, 0}));
    // The expected block is rebuilt for each part because its byte 2 defaults to the part's own
    // number: 0 for part 0, 15 for part 15.
    for (std::uint16_t n = 0; n < 16; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(values(model.parts[n].param16), (std::vector<std::uint16_t>{714, 0, 0, 0, 0, 0}));
        std::vector<std::uint8_t> expected{0,   0,   static_cast<std::uint8_t>(n),
                                           1,   1,   3,
                                           0,   127, 1,
                                           127, 0,   0,
                                           1,   3,   0,
                                           100, 100, 128,
                                           64,  64,  64,
                                           1,   0,   1,
                                           1,   64};
        // The literal list fills indexes 0 to 25, so these twelve values are 26 to 37 and the two
        // zeros 38 and 39. 128 is the middle of an offset: at index 26 the value 28 is named
        // "-100%", which is 28 - 128.
        expected.insert(expected.end(), 12, 128);
        expected.insert(expected.end(), {0, 0});
        EXPECT_EQ(values(model.parts[n].param8), expected);
        EXPECT_EQ(values(model.partsFlag[n].param8), (std::vector<std::uint8_t>{0, 1}));
    }
    // The stored 4 is shown as "5", counted from one. Values 0 to 15 are used by the part
    // defaults, and 16 is the extra choice "kbd-ch".
    EXPECT_EQ(model.parts[4].spec8.getValueNameOf(2, 255, 0, at(model.parts[4].param8, 2)), "5");
    EXPECT_EQ(model.parts[4].spec8.getValueNameOf(2, 255, 0, 16), "kbd-ch");
    EXPECT_EQ(model.common.spec8.getValueNameOf(1, 255, 0, 0), "  off");
    EXPECT_EQ(model.parts[0].spec8.getValueNameOf(13, 255, 0, 7), "# 480");
    EXPECT_EQ(model.parts[0].spec8.getValueNameOf(26, 255, 0, 28), "-100%");
    EXPECT_EQ(model.parts[0].spec8.getValueNameOf(20, 255, 0, 0), "off");
    // The same middle of 128 applies here: 248 - 128 gives "+120".
    EXPECT_EQ(model.common.spec8.getValueNameOf(5, 255, 0, 248), "+120");
    EXPECT_EQ(ArpeggioParameterModel::getPartSum(), 16);
}

TEST_F(Arpeggio, AtMostFourPartsPlay)
{
    // Parts 0 to 3 take the four places, so the write to part 4 leaves its switch at 0 and the
    // counter at 4.
    for (std::uint16_t n = 0; n < 5; ++n)
        put<std::uint8_t>(model.parts[n].param8, 0, 1);
    EXPECT_EQ(at(model.parts[4].param8, 0), 0);
    EXPECT_EQ(counter(), 4);
    // Switching part 1 off frees a place. The counter goes to 3, and then back to 4 when part 4
    // comes on.
    put<std::uint8_t>(model.parts[1].param8, 0, 0);
    put<std::uint8_t>(model.parts[4].param8, 0, 1);
    EXPECT_EQ(at(model.parts[4].param8, 0), 1);
    EXPECT_EQ(counter(), 4);
    EXPECT_EQ(switchesOn(), 4);

    // Without flags only the counter is reset; the parts then go off.
    model.initialize(false, true, false);
    // The counter must stay at 0 while the four switches go off. Counting those down from 0 in a
    // byte would wrap to 252.
    EXPECT_EQ(counter(), 0);
    EXPECT_EQ(switchesOn(), 0);
}

TEST_F(Arpeggio, RangesAndDisabledUpdates)
{
    // Values outside the range are moved to the nearest limit and not refused: 301 becomes 300, 4
    // becomes 5 and 9000 becomes 8447.
    put<std::uint16_t>(model.common.param16, 0, 301);
    EXPECT_EQ(at(model.common.param16, 0), 300);
    put<std::uint16_t>(model.common.param16, 0, 4);
    EXPECT_EQ(at(model.common.param16, 0), 5);
    put<std::uint16_t>(model.parts[0].param16, 0, 9000);
    EXPECT_EQ(at(model.parts[0].param16, 0), 8447);

    // Each value written while updates are off differs from the stored one, so a write that got
    // through would show. The tempo-like value, for example, must keep the 5 from the step above
    // and not become 120.
    model.enableUpdate(false);
    put<std::uint8_t>(model.common.param8, 6, 3);
    put<std::uint16_t>(model.common.param16, 0, 120);
    put<std::uint8_t>(model.parts[15].param8, 5, 1);
    put<std::uint16_t>(model.parts[15].param16, 1, 10);
    put<std::uint8_t>(model.commonFlag.param8, 0, 1);
    put<std::uint8_t>(model.partsFlag[15].param8, 0, 1);
    EXPECT_EQ(at(model.common.param8, 6), 0);
    EXPECT_EQ(at(model.common.param16, 0), 5);
    EXPECT_EQ(at(model.parts[15].param8, 5), 3);
    EXPECT_EQ(at(model.parts[15].param16, 1), 0);
    EXPECT_EQ(at(model.commonFlag.param8, 0), 0);
    EXPECT_EQ(at(model.partsFlag[15].param8, 0), 0);
    // After updates are back on, the same write to part 15's flag takes effect, so the lock does
    // not outlast the switch.
    model.enableUpdate(true);
    put<std::uint8_t>(model.partsFlag[15].param8, 0, 1);
    EXPECT_EQ(at(model.partsFlag[15].param8, 0), 1);
}

TEST_F(Arpeggio, NodeImageReadsBackTheSame)
{
    // Two values are moved off their defaults first, so an image that merely restored defaults
    // would not compare equal.
    put<std::uint8_t>(model.parts[3].param8, 0, 1);
    put<std::uint16_t>(model.parts[3].param16, 2, 100);
    ArpeggioParameterModel other(nullptr);
    EXPECT_TRUE(ParamTest::imageReadsBack(model, other));
}

TEST_F(Arpeggio, TextImageReadsBackTheSame)
{
    // Value names with leading blanks ("  off") survive the text form.
    std::ostringstream text;
    ASSERT_EQ(model.serialize(text, ModelPartIndex_All), ModelRes_Success);
    EXPECT_NE(text.str().find("  off\n"), std::string::npos);
    ArpeggioParameterModel other(nullptr);
    // The second model is started before it reads the text, in the same way as the fixture's model
    // was before it was written.
    ASSERT_EQ(other.start(true), ModelRes_Success);
    std::istringstream in(text.str());
    ASSERT_EQ(other.deserialize(in, ModelPartIndex_All, &other, false), ModelRes_Success);
    std::ostringstream again;
    other.serialize(again, ModelPartIndex_All);
    // Writing the second model out again and comparing whole texts covers the values without
    // naming any of them.
    EXPECT_EQ(again.str(), text.str());
}
