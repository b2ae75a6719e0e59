/*
 * Checks the defaults of a SystemParameterModel, how its blocks treat values outside their lists
 * and ranges, and the transfer of its contents to a second model. The fixture starts and
 * initialises a model for each test, and at() and put() read and write single cells of the system
 * block by index. A write can end in three ways here: stored as given, clamped to a bound, or
 * refused with the old value kept. Some ranges depend on another cell, so the order of writes
 * matters.
 */
#include "parammodel/SystemParameterModel.h"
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

using ParamTest::values;

// Yields the 2 audio input parts, 0 micro tunings and 6 quick setups counted below. Having no
// micro tunings, it cannot serve the micro tuning test, which builds its own model.
constexpr SystemModelSpec servedSpec{0, 2, 2, 0, 6};

class System : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(model.start(true), ModelRes_Success);
        model.initialize(false);
    }
    std::uint8_t at(std::uint16_t index)
    {
        // Stays 0 if the read stores nothing.
        std::uint8_t value = 0;
        model.system.param8.readValue(&value, index, false);
        return value;
    }
    // Returns the write's result code; the list test ignores it and judges by the value stored.
    std::uint32_t put(std::uint16_t index, std::uint8_t value)
    {
        return model.system.param8.writeValue(&value, index, false);
    }

    SystemParameterModel model{nullptr, servedSpec};
};

} // namespace

TEST_F(System, InitialiseWritesEveryDefault)
{
    // The vector compare covers the length as well: 55 cells, with index 51 holding 16.
    EXPECT_EQ(values(model.system.param8),
              (std::vector<std::uint8_t>{127, 64, 1, 64, 64, 1, 0, 0,  1, 1, 1,  1,  0,  64, 1,  1, 1,  0, 1,
                                         0,   0,  1, 2,  0,  4, 0, 0,  1, 0, 0,  22, 96, 16, 17, 2, 11, 4, 86,
                                         87,  0,  0, 3,  44, 0, 2, 57, 1, 0, 12, 0,  1,  16, 0,  0, 2}));
    EXPECT_EQ(values(model.system.param16), (std::vector<std::uint16_t>{1024}));
    for (std::uint16_t i = 0; i < 2; ++i)
        EXPECT_EQ(values(model.audioInputParts[i].param8), (std::vector<std::uint8_t>{3, 100, 64, 12, 0, 127, 0}));
    EXPECT_EQ(values(model.sequencer.param8), (std::vector<std::uint8_t>{0, 1, 100, 0, 2, 1, 3}));
    const std::vector<std::vector<std::uint8_t>> quick{{0, 2}, {1, 2}, {1, 0}, {0, 0}, {0, 0}, {0, 0}};
    for (std::uint16_t i = 0; i < 6; ++i) {
        EXPECT_EQ(values(model.quickSetups[i].param8), quick[i]) << i;
        // Eight characters and the terminator; the default name is eight blanks, not an empty
        // string.
        char name[9] = {};
        model.quickSetups[i].name.getFromServer(name, ModelPartIndex_All, &model, false);
        EXPECT_STREQ(name, "        ");
    }
    EXPECT_EQ(values(model.remote.param8), (std::vector<std::uint8_t>{0, 0, 2, 0, 1}));
    EXPECT_EQ(values(model.masterEq.param8)[1], 12);
    std::uint16_t type = 0;
    model.masterEffect.param16.readValue(&type, 2, false);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(model.getAudioInputPartSum(), 2);
    EXPECT_EQ(model.getMicroTuningSum(), 0);
    EXPECT_EQ(model.getQuickSetupSum(), 6);
    EXPECT_EQ(model.microTunings.getElementCount(), 0);
    EXPECT_EQ(at(SystemParameterModel::Param_DeviceNumber), DeviceNumber_All);
    EXPECT_FALSE(model.isReadOnly());
}

TEST_F(System, ListsClampsAndProgramLimits)
{
    // Each case first stores before, then tries written. A refused value leaves before in place
    // (17 leaves 5), while a clamped one ends at the nearest bound (70 ends at 67).
    struct Case {
        const char* what;
        std::uint16_t index;
        std::uint8_t before;
        std::uint8_t written;
        std::uint8_t stored;
    };
    const Case cases[] = {
        {"a receive channel not in the list is refused", 6, 5, 17, 5},
        {"off is a receive channel", 6, 5, 127, 127},
        {"omni is a receive channel", 6, 5, 16, 16},
        {"16 is no transmit channel", 7, 3, 16, 3},
        {"octave shift clamps", 4, 64, 70, 67},
        {"connect type clamps to its minimum", 27, 2, 0, 1},
        {"the device number clamps", 51, 16, 40, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(c.index, c.before);
        put(c.index, c.written);
        EXPECT_EQ(at(c.index), c.stored);
    }
    auto& block = model.system.param8;
    // Stepping follows the list and not the number: the entry after 16 is 127. At either end of
    // the list a further step changes nothing.
    put(6, 16);
    block.incrementValue(6, false);
    EXPECT_EQ(at(6), 127);
    block.incrementValue(6, false);
    EXPECT_EQ(at(6), 127);
    put(6, 0);
    block.decrementValue(6, false);
    EXPECT_EQ(at(6), 0);
    EXPECT_EQ(model.system.spec8.getValueNameOf(6, 255, 0, 16), "omni");
    EXPECT_EQ(model.system.spec8.getValueNameOf(51, 255, 0, 17), "off");
    // The name counts from the centre 64: 40 - 64 = -24.
    EXPECT_EQ(model.system.spec8.getValueNameOf(1, 255, 0, 40), "-24semi");
    EXPECT_EQ(model.system.spec8.getValueNameOf(31, 255, 0, 100), "octave reset");
    EXPECT_EQ(model.system.spec8.getValueNameOf(25, 255, 0, 11), "200ms");

    // The performance creator's programs follow their banks.
    put(48, 15);
    // The bank in 48 has to be written before the program in 49, because it sets the program's
    // upper limit: bank 15 leaves 0, bank 13 allows up to 31. Cells 41 and 42 form a second such
    // pair, where bank 12 allows up to 71.
    put(49, 9);
    EXPECT_EQ(at(49), 0);
    put(48, 13);
    put(49, 40);
    EXPECT_EQ(at(49), 31);
    put(41, 12);
    put(42, 100);
    EXPECT_EQ(at(42), 71);

    // Borrows the 17 of the first case, since writeValue needs an address. The list check here is
    // seen through the result code.
    EXPECT_EQ(model.audioInputParts[0].param8.writeValue(&cases[0].written, 6, false), ModelSrv::ModelRes_OutOfRange);
    const std::uint8_t zero = 0;
    EXPECT_EQ(model.sequencer.param8.writeValue(&zero, 1, false), ModelSrv::ModelRes_OutOfRange);
    std::uint16_t tune = 3000;
    model.system.param16.writeValue(&tune, 0, false);
    // Reads back into the same variable, so it would still hold 3000 if the read stored nothing.
    model.system.param16.readValue(&tune, 0, false);
    EXPECT_EQ(tune, 2047);
    EXPECT_EQ(model.system.spec16.getCenter(0), 1024);
    EXPECT_EQ(model.audioInputParts[0].spec8.getCenter(2), 64);
}

TEST(SystemModel, MicroTuningsInitialiseByTheirIds)
{
    SystemParameterModel model(nullptr, SystemModelSpec{1, 2, 2, 3, 1});
    ASSERT_EQ(model.start(true), ModelRes_Success);
    model.initialize(false);
    char name[21] = {};
    // The default name counts from one, so index 2 gives 3.
    model.microTunings[2].name.getFromServer(name, ModelPartIndex_All, &model, false);
    EXPECT_STREQ(name, "Init Tuning 3");
    // Needs room for all 12 values, because the read of the whole block writes straight into
    // data().
    std::vector<std::uint8_t> tuning(12);
    model.microTunings[2].param8.readValue(tuning.data(), ModelPartIndex_All, false);
    EXPECT_EQ(tuning, std::vector<std::uint8_t>(12, 128));
    // The centre is the default 128, so 227 reads as 227 - 128 = +99.
    EXPECT_EQ(model.microTunings[0].spec8.getValueNameOf(0, 255, 0, 227), "+99");
}

TEST_F(System, NodeImageReadsBackTheSame)
{
    // Moves a cell away from its default 0, so the transferred contents are not just those of a
    // freshly initialised model.
    put(6, 127);
    model.system.autoloadPath.setString("/home/user/autoload", false);
    SystemParameterModel other(nullptr, servedSpec);
    EXPECT_TRUE(ParamTest::imageReadsBack(model, other));
}
