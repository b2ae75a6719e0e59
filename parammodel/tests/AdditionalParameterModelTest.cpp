/*
 * Exercises the additional parameter model without an assistant: what initialising writes and in
 * which order, which writes are refused or clamped, how bank and program stepping moves through
 * the bank tables, and how values are named. The fixture starts a fresh model for each test, and
 * the tests then initialise it themselves before they look at values. Reads and writes go through
 * the block helpers, which use checked writes, so the limits of the model apply to the test's own
 * writes too.
 */
#include "parammodel/AdditionalParameterModel.h"
#include "modeltree/ModelUpdater.h"
#include "parammodel/tests/BlockValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CMA;
using ModelSrv::ModelPartIndex_All;
using ModelSrv::ModelRes_Success;

namespace {

using ParamTest::at;
using ParamTest::put;
using ParamTest::values;

// Writes "tag:value@index;" to a shared log.
template <class T> class Recorder : public ModelSrv::ModelUpdater<T> {
public:
    // Only the pointer to the log is kept, so several recorders can append to one string and the
    // order between blocks becomes visible.
    Recorder(std::string* log, std::string tag)
        : log(log)
        , tag(std::move(tag))
    {
    }
    void update(ModelSrv::ModelPart*, const T& value, std::uint16_t index) override
    {
        *log += tag + ":" + std::to_string(value) + "@" + std::to_string(index) + ";";
    }
    std::string* log;
    std::string tag;
};

// A fatal failure in SetUp keeps the test body from running, so the tests can rely on a started
// model.
class Additional : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(model.start(true), ModelRes_Success); }

    // Sets bank and current program but leaves byte 2 alone. That byte receives the new program
    // number of a successful step, so the tests can read the outcome there.
    void voiceAt(std::uint8_t msb, std::uint8_t lsb, std::uint8_t current)
    {
        put(model.voice.param8, 0, msb);
        put(model.voice.param8, 1, lsb);
        put(model.voice.param8, 3, current);
    }

    AdditionalParameterModel model{nullptr};
};

} // namespace

TEST_F(Additional, InitialiseWritesEveryDefaultInOrder)
{
    // The recorders are attached before initialising, because the writes made during it are what
    // the test observes.
    std::string log;
    model.common.param8.addUpdater(new Recorder<std::uint8_t>(&log, "common"), false, ModelPartIndex_All);
    model.parts[15].param8.addUpdater(new Recorder<std::uint8_t>(&log, "part"), false, ModelPartIndex_All);
    model.voice.param8.addUpdater(new Recorder<std::uint8_t>(&log, "voice"), false, ModelPartIndex_All);
    model.multi.param8.addUpdater(new Recorder<std::uint8_t>(&log, "multi"), false, ModelPartIndex_All);
    model.kiln.monitor[1].param8.addUpdater(new Recorder<std::uint8_t>(&log, "monitor"), false, ModelPartIndex_All);
    model.tempo.param16.addUpdater(new Recorder<std::uint16_t>(&log, "tempo"), false, ModelPartIndex_All);
    model.favorite.param8.addUpdater(new Recorder<std::uint8_t>(&log, "favorite"), false, ModelPartIndex_All);

    model.initialize(true);
    // Holds the expected first entry of each recorded block, in the order the blocks are to be
    // initialised. Voice starts with 63 and tempo with 50, their defaults at index 0.
    const std::vector<std::string> order{"common:0@0;",  "part:0@0;",   "voice:63@0;",  "multi:0@0;",
                                         "monitor:0@0;", "tempo:50@0;", "favorite:0@0;"};
    std::size_t last = 0;
    for (const std::string& first : order) {
        const std::size_t at = log.find(first);
        ASSERT_NE(at, std::string::npos) << first;
        // The position may not fall behind the previous block's first entry. If tempo were written
        // before monitor, its position would be the smaller one and the check would fail.
        EXPECT_GE(at, last) << first;
        last = at;
    }
    // Entries beyond index 0 show that the writing goes on through the block: index 6 is the last
    // of the seven common bytes and index 8 the last of the nine part bytes.
    EXPECT_NE(log.find("common:0@6;"), std::string::npos);
    EXPECT_NE(log.find("part:0@8;"), std::string::npos);
    EXPECT_NE(log.find("multi:252@4;"), std::string::npos);
    EXPECT_NE(log.find("monitor:10@7;"), std::string::npos);

    // The stored values are compared as well, which also covers blocks that carry no recorder,
    // such as performance, master and system.
    EXPECT_EQ(values(model.common.param8), std::vector<std::uint8_t>(7, 0));
    EXPECT_EQ(values(model.parts[3].param8), std::vector<std::uint8_t>(9, 0));
    EXPECT_EQ(values(model.parts[3].elements[7].param8), std::vector<std::uint8_t>(1, 0));
    EXPECT_EQ(values(model.voice.param8), (std::vector<std::uint8_t>{0x3F, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(values(model.performance.param8), (std::vector<std::uint8_t>{0x3F, 0x40, 0, 0, 0}));
    EXPECT_EQ(values(model.multi.param8), (std::vector<std::uint8_t>{0, 0, 0, 0, 252, 0}));
    EXPECT_EQ(values(model.demo.param8), std::vector<std::uint8_t>(1, 0));
    EXPECT_EQ(values(model.master.param8), (std::vector<std::uint8_t>{0, 0, 0, 0x3F, 0, 0, 0x3F, 0x40, 0, 0}));
    EXPECT_EQ(values(model.remote.param8), std::vector<std::uint8_t>(4, 0));
    EXPECT_EQ(values(model.utility.param8), std::vector<std::uint8_t>(6, 0));
    EXPECT_EQ(values(model.system.param8), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 255, 1}));
    EXPECT_EQ(values(model.kiln.param8), std::vector<std::uint8_t>(3, 0));
    for (std::uint16_t m = 0; m < 2; ++m)
        EXPECT_EQ(values(model.kiln.monitor[m].param8), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 10, 1, 6, 0}));
    EXPECT_EQ(values(model.bypass.param8), std::vector<std::uint8_t>(4, 0));
    EXPECT_EQ(values(model.dialogResult.param8), std::vector<std::uint8_t>(1, 0));
    EXPECT_EQ(values(model.tempo.param8), std::vector<std::uint8_t>(1, 0));
    EXPECT_EQ(values(model.tempo.param16), std::vector<std::uint16_t>(1, 50));
    EXPECT_EQ(values(model.favorite.param8), std::vector<std::uint8_t>(4, 0));
}

TEST_F(Additional, EditCompareModePassesThroughEdit)
{
    model.initialize(false);
    auto& common = model.common.param8;
    // Byte 2 has to pass through 1 in both directions: 0 to 2 is refused here and 2 to 0 further
    // down. A refused write leaves the old value in place.
    EXPECT_EQ(put(common, 2, 2), ModelSrv::ModelRes_OutOfRange);
    EXPECT_EQ(at(common, 2), 0);
    put(common, 2, 1);
    put(common, 2, 2);
    EXPECT_EQ(at(common, 2), 2);
    EXPECT_EQ(put(common, 2, 0), ModelSrv::ModelRes_OutOfRange);
    EXPECT_EQ(at(common, 2), 2);
    put(model.parts[5].param8, 2, 1);
    put(model.parts[5].param8, 2, 9); // clamped to 2
    EXPECT_EQ(at(model.parts[5].param8, 2), 2);

    // Initialising takes the byte from 2 straight back to 0, a step that a checked write is not
    // allowed to make.
    model.initialize(false);
    EXPECT_EQ(at(common, 2), 0);
    EXPECT_EQ(at(model.parts[5].param8, 2), 0);
}

TEST_F(Additional, VoiceAndPerformanceBanks)
{
    model.initialize(false);
    struct Case {
        const char* what;
        std::uint8_t msb, lsb, current;
        bool up;
        bool across;
        bool result;
        std::uint8_t endMsb, endLsb, endProgram;
    };
    // A step moves by one program. From bank 63/11, program 127, going up with crossing allowed
    // gives 63/32, program 0; without crossing the call returns false and hands back the starting
    // position. An unknown bank such as 5/5 also returns false, but hands back 63/0, program 0.
    const Case cases[] = {
        {"up across banks", 63, 11, 127, true, true, true, 63, 32, 0},
        {"up without crossing", 63, 11, 127, true, false, false, 63, 11, 127},
        {"the last bank's one program", 127, 0, 0, true, true, false, 127, 0, 0},
        {"down across banks", 63, 32, 0, false, true, true, 63, 11, 127},
        {"down from a bank not in the table", 5, 5, 0, false, true, false, 63, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        voiceAt(c.msb, c.lsb, c.current);
        // The outputs start at zero, so the non-zero bank numbers expected below must come from
        // the call itself, even when it returns false.
        std::uint8_t msb = 0, lsb = 0, program = 0;
        const bool result = c.up ? model.voice.incrementProgramNumber(msb, lsb, program, 1, c.across)
                                 : model.voice.decrementProgramNumber(msb, lsb, program, 1, c.across);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(msb, c.endMsb);
        EXPECT_EQ(lsb, c.endLsb);
        EXPECT_EQ(program, c.endProgram);
        // The stored bank and program are compared just for successful steps, where they have to
        // match the values handed back.
        if (c.result) {
            EXPECT_EQ(at(model.voice.param8, 0), c.endMsb);
            EXPECT_EQ(at(model.voice.param8, 1), c.endLsb);
            EXPECT_EQ(at(model.voice.param8, 2), c.endProgram);
        }
    }

    // A bank step can change the program as well: from 63/11 with program 100 current, the model
    // ends at 63/32 with program 71.
    voiceAt(63, 11, 100);
    EXPECT_TRUE(model.voice.incrementBankSelect(true));
    EXPECT_EQ(at(model.voice.param8, 1), 32);
    EXPECT_EQ(at(model.voice.param8, 2), 71);
    voiceAt(127, 0, 0);
    EXPECT_FALSE(model.voice.incrementBankSelect(false));
    // Bank 9/9 stays stored for the index query below, which answers index 0 and still sets the
    // count to 16.
    voiceAt(9, 9, 0);
    EXPECT_FALSE(model.voice.decrementBankSelect(false));
    std::uint16_t count = 0;
    EXPECT_EQ(model.voice.currentBankSelectIndx(count), 0);
    EXPECT_EQ(count, 16);

    // A known bank is kept and just the program is limited: 200 becomes 127, the highest number in
    // a bank of 128.
    std::uint8_t msb = 63, lsb = 66, program = 200;
    EXPECT_TRUE(model.performance.correctBankSelAndProgramNum(msb, lsb, program));
    EXPECT_EQ(lsb, 66);
    EXPECT_EQ(program, 127);
    msb = 1;
    lsb = 1;
    program = 5;
    model.performance.correctBankSelAndProgramNum(msb, lsb, program);
    EXPECT_EQ(program, 5); // the stored bank 3F 40 stands in and holds 128
    model.performance.currentBankSelectIndx(count);
    EXPECT_EQ(count, 4);
}

TEST_F(Additional, TempoRangeAndNames)
{
    model.initialize(false);
    auto& tempo = model.tempo.param16;
    std::uint16_t value = 300;
    tempo.writeValue(&value, 0, false);
    tempo.readValue(&value, 0, false);
    EXPECT_EQ(value, 300);
    // 20 lies under the lower limit and is stored as 50, which is also the default.
    value = 20;
    tempo.writeValue(&value, 0, false);
    tempo.readValue(&value, 0, false);
    EXPECT_EQ(value, 50);
    // One increment from 2999 lands on 3000, so the step size is 1.
    value = 2999;
    tempo.writeValue(&value, 0, false);
    tempo.incrementValue(0, false);
    tempo.readValue(&value, 0, false);
    EXPECT_EQ(value, 3000);
    EXPECT_EQ(model.tempo.spec16.getValueSum(0), 2949u);

    // The first argument is the parameter index and the last the value. Names count from one, so
    // 15 reads "16"; 16 and 17 are special choices after the sixteen numbers, and 90 falls outside
    // the list and reads "---".
    EXPECT_EQ(model.multi.spec8.getValueNameOf(5, 255, 0, 15), "16");
    EXPECT_EQ(model.multi.spec8.getValueNameOf(5, 255, 0, 16), "off");
    EXPECT_EQ(model.multi.spec8.getValueNameOf(5, 255, 0, 17), "VST");
    EXPECT_EQ(model.multi.spec8.getValueNameOf(5, 255, 0, 90), "---");
    EXPECT_EQ(model.kiln.monitor[0].spec8.getValueNameOf(3, 255, 0, 3), "");
    EXPECT_EQ(model.kiln.monitor[0].spec8.getValueNameOf(1, 255, 0, 64), "A/D part");
    EXPECT_EQ(model.system.spec8.getValueNameOf(11, 255, 0, 47), "16/16");
    EXPECT_EQ(model.remote.spec8.getValueNameOf(1, 255, 0, 50), "51");
    // Numbers here are shown from one and padded to three digits: 16 becomes "017".
    EXPECT_EQ(model.demo.spec8.getValueNameOf(0, 255, 0, 16), "017");
    // For this parameter the value 1 is the one named "off", so the stored number must not be read
    // as a plain on flag.
    EXPECT_EQ(model.bypass.spec8.getValueNameOf(0, 255, 0, 1), "off");
}
