/*
 * Checks the master model's defaults, its mode list, its write switches and its node image. The
 * fixture starts the model and then initialises it, so each test begins with the default values in
 * place. Blocks are mostly compared whole as byte lists, in which the position is the parameter
 * index.
 */
#include "parammodel/MasterParameterModel.h"
#include "eventports/MemoryHolder.h"
#include "parammodel/tests/BlockValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace CMA;
using ModelSrv::ModelPartIndex_All;
using ModelSrv::ModelRes_Success;

namespace {

using ParamTest::at;
using ParamTest::values;

class Master : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(model.start(true), ModelRes_Success);
        model.initialize(false);
    }
    std::string name()
    {
        // Zero-filled, with room for 20 characters and the terminator, so a shorter name is
        // terminated as well.
        char text[21] = {};
        model.common.name.getFromServer(text, ModelPartIndex_All, &model, false);
        return text;
    }

    MasterParameterModel model{nullptr, MasterModelSpec{4}};
};

} // namespace

TEST_F(Master, InitialiseWritesEveryDefault)
{
    EXPECT_EQ(model.getZoneSum(), 4);
    EXPECT_EQ(name(), "Initialized Master");
    EXPECT_EQ(values(model.common.param8), (std::vector<std::uint8_t>{0, 0x3F, 0, 0, 0, 0, 0, 1}));
    for (std::uint16_t z = 0; z < 4; ++z) {
        SCOPED_TRACE(z);
        // Zone 0 alone starts with 1 at indexes 1 and 2; the zones are otherwise alike.
        const std::uint8_t on = z == 0 ? 1 : 0;
        std::vector<std::uint8_t> expected{0, on, on, 64, 64, 0, 127, 100, 64, 0, 0, 0, 0, 0, 0, 0, 0,
                                           1, 1,  1,  0,  0,  1, 1,   1,   1,  1, 1, 1, 1, 1, 7, 10};
        EXPECT_EQ(values(model.zone[z].param8), expected);
    }
    // Names are worked out from the value, not equal to it. With 64 as the centre, 67 reads "+3"
    // and 53 reads "-11".
    auto& zone = model.zone[0].spec8;
    EXPECT_EQ(zone.getValueNameOf(8, 255, 0, 0), "L64");
    EXPECT_EQ(zone.getValueNameOf(8, 255, 0, 65), "R1");
    EXPECT_EQ(zone.getValueNameOf(9, 255, 0, 5), "005");
    EXPECT_EQ(zone.getValueNameOf(31, 255, 0, 0), "off");
    EXPECT_EQ(zone.getValueNameOf(31, 255, 0, 7), "07");
    EXPECT_EQ(zone.getValueNameOf(3, 255, 0, 67), "+3");
    EXPECT_EQ(zone.getValueNameOf(4, 255, 0, 53), "-11");
}

TEST_F(Master, ModeChangeTakesOnlyItsThreeValues)
{
    // The list holds 0, 1 and 3, so value and position part ways at the end: position 2 is value
    // 3. A write of 2 is refused and not moved to a neighbour.
    auto& common = model.common.param8;
    auto& spec = model.common.spec8;
    EXPECT_EQ(spec.getValueSum(0), 3u);
    const std::uint8_t two = 2;
    EXPECT_EQ(common.writeValue(&two, 0, false), ModelSrv::ModelRes_OutOfRange);
    EXPECT_EQ(at(common, 0), 0);
    const std::uint8_t one = 1;
    common.writeValue(&one, 0, false);
    // Steps follow the list, so 1 goes straight to 3. A further step up stays there, and a step
    // down returns to 1.
    common.incrementValue(0, false);
    EXPECT_EQ(at(common, 0), 3);
    common.incrementValue(0, false);
    EXPECT_EQ(at(common, 0), 3);
    common.decrementValue(0, false);
    EXPECT_EQ(at(common, 0), 1);
    // getValueName takes a position and getValueNameOf a value, so 2 and 3 lead to the same name
    // here.
    EXPECT_EQ(spec.getValueName(0, 255, 0, 2), "multi");
    EXPECT_EQ(spec.getValueNameOf(0, 255, 0, 3), "multi");
    // Value 2 has no position: no name, nothing read past the names.
    EXPECT_EQ(spec.indexOfValue(0, 2), 3u);
    EXPECT_EQ(spec.getValueNameOf(0, 255, 0, 2), "");
    EXPECT_EQ(spec.getValueName(0, 255, 0, 3), "");
    EXPECT_EQ(spec.valueOfIndex(0, 2), 3);
}

TEST_F(Master, UpdateAndReflectSwitches)
{
    // Differs from the common defaults at each of the eight indexes, so one element slipping
    // through would show.
    const std::uint8_t image[8] = {1, 5, 5, 5, 1, 1, 1, 0};
    model.enableUpdate(false);
    model.common.param8.writeValue(image, ModelPartIndex_All, false);
    model.zone[2].param8.writeValue(image, 0, false);
    model.common.name.setString("Ignored", false);
    EXPECT_EQ(values(model.common.param8), (std::vector<std::uint8_t>{0, 0x3F, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(at(model.zone[2].param8, 0), 0);
    EXPECT_EQ(name(), "Initialized Master");

    model.enableUpdate(true);
    // With reflect on, the name is still stored while the parameter block keeps its old bytes. The
    // same image goes in once reflect is off.
    model.enableReflect(true);
    model.common.name.setString("Stored", false);
    model.common.param8.writeValue(image, ModelPartIndex_All, false);
    EXPECT_EQ(name(), "Stored");
    EXPECT_EQ(values(model.common.param8), (std::vector<std::uint8_t>{0, 0x3F, 0, 0, 0, 0, 0, 1}));
    model.enableReflect(false);
    model.common.param8.writeValue(image, ModelPartIndex_All, false);
    EXPECT_EQ(values(model.common.param8), (std::vector<std::uint8_t>{1, 5, 5, 5, 1, 1, 1, 0}));
}

TEST_F(Master, NodeImageReadsBackTheSame)
{
    // Replaces the default 0, so the image carries something that a freshly initialised model
    // would not have.
    const std::uint8_t value = 9;
    model.zone[3].param8.writeValue(&value, 0, false);
    MasterParameterModel other(nullptr, MasterModelSpec{4});
    EXPECT_TRUE(ParamTest::imageReadsBack(model, other));
}
