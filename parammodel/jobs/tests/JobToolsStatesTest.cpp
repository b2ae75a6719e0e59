/*
 * Checks how JobTools moves edit flags, switches, send levels, part parameters and controller
 * resets between the parameter models, and what goes out to the tone generator and the instrument.
 * Most tests use a tool bench: they write starting values into parameter blocks, attach a log to a
 * block's updates, call one tool, then compare both the log and the stored values, because a value
 * can be sent without being stored. Results depend on the general state (voice, performance or
 * multi) and on status bits, which are set before the call. The last test replays a full engine's
 * output into a virtual instrument.
 */
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/jobs/tests/ToolBench.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace CMA;
using JobTest::read8;
using JobTest::ValueLog;
using JobTest::write8;
using StmcSrv::StateTyp_GeneralMulti;
using StmcSrv::StateTyp_GeneralPerformance;
using StmcSrv::StateTyp_GeneralVoice;

namespace {

// The accessors name the blocks by part number. Parameters are addressed by bare index throughout,
// so the same index means different things in state(), multi() and voice blocks.
class JobToolsStatesTest : public ::testing::Test {
protected:
    AdditionalParameterModel& state() { return *bench.set.getAdditionalModel(); }
    MultiParameterModel& multi() { return *bench.set.getMultiModel(); }
    ModelParams<std::uint8_t>& part(std::uint16_t n) { return multi().parts[n].param8; }
    ModelParams<std::uint8_t>& voice(std::uint16_t n) { return bench.set.getVoiceModel(n)->common.param8; }

    JobTest::ToolBench bench;
    // Refers into bench, so it has to be declared after it.
    JobTools& tools = bench.tools;
};

TEST_F(JobToolsStatesTest, EditFlagsFromZeroOneAndTwo)
{
    struct Target {
        const char* name;
        ModelParams<std::uint8_t>* block;
        std::function<void()> set, clear;
        // False for master and remote, whose flag is tested from 0 and 1 only; the cases starting
        // at 2 are skipped for them.
        bool hasCompare;
    };
    const Target targets[] = {
        {"multi", &state().common.param8, [&] { tools.setEditFlagToMulti(); }, [&] { tools.clearEditFlagToMulti(); },
         true},
        {"voice 3", &state().parts[3].param8, [&] { tools.setEditFlagToVoice(3); },
         [&] { tools.clearEditFlagToVoice(3); }, true},
        {"master", &state().master.param8, [&] { tools.setEditFlagToMaster(); }, [&] { tools.clearEditFlagToMaster(); },
         false},
        {"remote", &state().remote.param8, [&] { tools.setEditFlagToRemote(); }, [&] { tools.clearEditFlagToRemote(); },
         false},
    };
    struct Case {
        std::uint8_t start;
        bool set;
        // The values the tool writes to index 2, in order. An empty list means that the flag
        // already had the wanted value and no update may go out.
        std::vector<int> written;
        std::uint8_t end;
    };
    const Case cases[] = {
        {0, true, {1}, 1}, {1, true, {}, 1},   {2, true, {1}, 1},
        {0, false, {}, 0}, {1, false, {0}, 0}, {2, false, {1, 0}, 0}, // compare steps through edit
    };
    for (const Target& target : targets) {
        ValueLog log;
        JobTest::logUpdates(*target.block, log);
        for (const Case& c : cases) {
            if (c.start == 2 && !target.hasCompare)
                continue;
            SCOPED_TRACE(testing::Message() << target.name << " from " << int(c.start) << (c.set ? " set" : " clear"));
            // Climbs to the start value one step at a time, so a start of 2 is reached by writing
            // 0, 1, 2.
            for (std::uint8_t step = 0; step <= c.start; ++step)
                write8(*target.block, 2, step);
            // Forgets the climb; what is logged from here on comes from the tool alone.
            log.clear();
            (c.set ? target.set : target.clear)();
            std::vector<int> written;
            for (const auto& [index, value] : log)
                if (index == 2)
                    written.push_back(value);
            EXPECT_EQ(written, c.written);
            EXPECT_EQ(read8(*target.block, 2), c.end);
        }
    }
}

TEST_F(JobToolsStatesTest, SwitchOffsReachTheirPartsOnly)
{
    // Everything is switched on first, so that each call shows both what it clears and what it
    // leaves alone.
    for (std::uint16_t n = 0; n < 16; ++n) {
        write8(state().parts[n].param8, 3, 1); // mute
        write8(state().parts[n].param8, 5, 1); // assignable 1
        write8(state().parts[n].param8, 6, 1); // assignable 2
    }
    write8(state().common.param8, 3, 1); // solo
    write8(state().parts[7].param8, 4, 1);
    for (std::uint16_t e = 0; e < 8; ++e)
        write8(state().parts[7].elements[e].param8, 0, 1);

    tools.turnoffAssignableFuncSwitch();
    for (std::uint16_t n = 0; n < 16; ++n) {
        // Without an argument the call clears parts 0 to 4 and leaves 5 to 15 switched on.
        const int expected = n < 5 ? 0 : 1;
        EXPECT_EQ(read8(state().parts[n].param8, 5), expected) << n;
        EXPECT_EQ(read8(state().parts[n].param8, 6), expected) << n;
    }
    // Part 12 lies outside the range of the call above, so its zeros can only come from this one.
    // Part 13 shows that the neighbour is untouched.
    tools.turnoffAssignableFuncSwitch(12);
    EXPECT_EQ(read8(state().parts[12].param8, 5) + read8(state().parts[12].param8, 6), 0);
    EXPECT_EQ(read8(state().parts[13].param8, 5), 1);

    // Clears index 3 in all sixteen parts and the solo in the common block. Index 4 and the
    // element switches of part 7 are left for the voice call below.
    tools.turnoffMultiMuteSoloSwitch();
    for (std::uint16_t n = 0; n < 16; ++n)
        EXPECT_EQ(read8(state().parts[n].param8, 3), 0) << n;
    EXPECT_EQ(read8(state().common.param8, 3), 0);

    tools.turnoffVoiceMuteSoloSwitch(7);
    EXPECT_EQ(read8(state().parts[7].param8, 4), 0);
    for (std::uint16_t e = 0; e < 8; ++e)
        EXPECT_EQ(read8(state().parts[7].elements[e].param8, 0), 0) << e;
}

TEST_F(JobToolsStatesTest, SendLevelsScaleByTheCommonInPerformanceOnly)
{
    struct Case {
        std::uint32_t state;
        std::uint8_t common, part, expected;
    };
    // In performance the level is common * part / 127, rounded down: 64 * 127 / 127 = 64, and 100
    // * 100 / 127 = 78.7 gives 78. In multi the common value is ignored and the part's 100 comes
    // back as it is.
    const Case cases[] = {
        {StateTyp_GeneralPerformance, 64, 127, 64},
        {StateTyp_GeneralPerformance, 100, 100, 78},
        {StateTyp_GeneralPerformance, 0, 127, 0},
        {StateTyp_GeneralMulti, 64, 100, 100},
    };
    for (const Case& c : cases) {
        bench.general.setGeneralState(c.state);
        // Reverb and chorus get the same pair of values, so one expected number serves both calls.
        write8(multi().common.param8, 24, c.common);
        write8(multi().common.param8, 25, c.common);
        write8(part(2), 14, c.part);
        write8(part(2), 15, c.part);
        EXPECT_EQ(tools.getPartReverbSendLevel(2), c.expected);
        EXPECT_EQ(tools.getPartChorusSendLevel(2), c.expected);
    }
}

// The voice common values the part parameters follow.
void giveVoiceValues(ModelParams<std::uint8_t>& voice)
{
    // Mostly distinct values, so that a number in a part's log or store can be traced to its
    // source. For example, 66 at voice index 28 turns up at part index 7, 33 at 32 turns up at
    // part index 21, and 70 at 6 turns up at part index 17.
    const std::pair<std::uint16_t, std::uint8_t> values[] = {
        {25, 0},  {28, 66}, {29, 60}, {30, 1}, {31, 1}, {32, 33}, {35, 44}, {36, 55},
        {17, 20}, {18, 21}, {6, 70},  {7, 71}, {8, 72}, {9, 73},  {15, 75}, {16, 76},
    };
    for (const auto& [index, value] : values)
        write8(voice, index, value);
}

TEST_F(JobToolsStatesTest, VoiceModeSendsThePartParametersOfANewVoice)
{
    bench.general.setGeneralState(StateTyp_GeneralVoice);
    // Written before the logs are attached, so these writes do not show up in voiceLog.
    giveVoiceValues(voice(3));
    ValueLog partLog;
    ValueLog voiceLog;
    JobTest::logUpdates(part(3), partLog);
    JobTest::logUpdates(voice(3), voiceLog);
    // Three samples of the part before the call, compared again afterwards to show that the block
    // has not taken the values it sent.
    const std::vector<std::uint8_t> stored = {read8(part(3), 2), read8(part(3), 11), read8(part(3), 20)};

    // Sending to the tone generator has to be switched on before the store, or the logs would have
    // nothing to show.
    bench.tools.changeStatusSendTgiType(true);
    tools.storeTgBulkVoice(3, 0, false);
    // The log is compared whole, with its order. 66, 60, 44, 55 and 33 come from the voice, while
    // entries such as 127 at index 4 and 64 at index 9 have no counterpart in the voice values and
    // are the same for both voice types.
    const ValueLog normal = {{1, 3},    {2, 0},  {3, 1},   {4, 127},  {5, 0},    {6, 127}, {7, 66},
                             {8, 60},   {9, 64}, {10, 64}, {11, 127}, {13, 128}, {14, 44}, {15, 55},
                             {16, 127}, {20, 1}, {21, 33}, {22, 1},   {23, 0},   {42, 1},  {49, 64}};
    EXPECT_EQ(partLog, normal);
    // The physical controllers follow with the voice's knobs.
    EXPECT_EQ(voiceLog, (ValueLog{{17, 20}, {18, 21}}));
    // Sent, not stored.
    EXPECT_EQ((std::vector<std::uint8_t>{read8(part(3), 2), read8(part(3), 11), read8(part(3), 20)}), stored);

    partLog.clear();
    voiceLog.clear();
    tools.storeTgBulkVoice(3, 1, false);
    // A drum voice does not pass on the voice's values at 20 to 22: fixed 0, 64, 0 go out instead
    // of 1, 33, 1, and index 23 gets 127 instead of 0. Index 17 is sent as well, with 64.
    const ValueLog drum = {{1, 3},  {2, 1},   {3, 1},    {4, 127},  {5, 0},   {6, 127}, {7, 66},   {8, 60},
                           {9, 64}, {10, 64}, {11, 127}, {13, 128}, {14, 44}, {15, 55}, {16, 127}, {17, 64},
                           {20, 0}, {21, 64}, {22, 0},   {23, 127}, {42, 1},  {49, 64}};
    EXPECT_EQ(partLog, drum);
    // The whole status is compared, so the store may neither drop the sending bit nor leave
    // another one set.
    EXPECT_EQ(bench.action.status(), ActionStateManagementTool::SendTgiType);
}

TEST_F(JobToolsStatesTest, MultiModeCopiesOrRewritesThePartParameters)
{
    struct Case {
        const char* name;
        std::uint8_t voiceType;
        // When false, the part takes over the voice's values. When true, the part keeps its own
        // values and sends them out again.
        bool reflecting;
        // Goes into part index 18. When it is 0, the part still takes the voice's values at 2, 20,
        // 21 and 22 but keeps its own at 7 and 43: 20 and 64 instead of 66 and 71.
        bool paramWithVoice;
        // Compared in the reflecting cases only, so the empty lists of the copied cases claim
        // nothing.
        ValueLog partSends; // values handed to the part's first updater that are not stores
        // The two send levels go out through the voice block, 36 before 35. A reflected normal
        // voice gets index 25 ahead of them, set to the part's 1 from index 2; a reflected drum
        // voice does not.
        ValueLog voiceSends;
        std::vector<std::pair<std::uint16_t, std::uint8_t>> stored; // in the part afterwards
    };
    const Case cases[] = {
        {"normal, copied",
         0,
         false,
         true,
         {},
         {{36, 55}, {35, 44}},
         {{2, 0},
          {20, 1},
          {21, 33},
          {22, 1},
          {7, 66},
          {8, 60},
          {43, 71},
          {44, 72},
          {45, 73},
          {49, 64},
          {17, 70},
          {52, 75},
          {53, 76},
          {56, 20},
          {57, 21}}},
        {"normal, copied without the voice's parameters",
         0,
         false,
         false,
         {},
         {{36, 55}, {35, 44}},
         {{2, 0}, {20, 1}, {21, 33}, {22, 1}, {7, 20}, {43, 64}}},
        {"drum, copied",
         1,
         false,
         true,
         {},
         {{36, 55}, {35, 44}},
         {{2, 0}, {20, 1}, {7, 66}, {8, 60}, {45, 73}, {52, 75}, {56, 20}, {17, 64}}},
        {"normal, reflecting",
         0,
         true,
         true,
         {{2, 1}, {20, 0}, {21, 9}, {22, 0}, {7, 20}, {8, 20}},
         {{25, 1}, {36, 55}, {35, 44}},
         {{2, 1}, {20, 0}, {7, 20}}},
        {"drum, reflecting", 1, true, true, {{7, 20}, {8, 20}}, {{36, 55}, {35, 44}}, {{2, 1}, {7, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bench for each case, since the stored part values and the status bits would
        // otherwise carry over to the next one.
        JobTest::ToolBench local;
        local.general.setGeneralState(StateTyp_GeneralMulti);
        MultiParameterModel& m = *local.set.getMultiModel();
        ModelParams<std::uint8_t>& p = m.parts[3].param8;
        ModelParams<std::uint8_t>& v = local.set.getVoiceModel(3)->common.param8;
        giveVoiceValues(v);
        // The part starts with values unlike the voice's, such as 9 against 33 at index 21, so
        // copying and keeping can be told apart. Indices 14 and 15 are the exception: they match
        // the voice's 44 and 55.
        write8(p, 2, 1);
        write8(p, 20, 0);
        write8(p, 21, 9);
        write8(p, 22, 0);
        write8(p, 7, 20);
        write8(p, 8, 20);
        write8(p, 43, 64);
        write8(p, 14, 44);
        write8(p, 15, 55);
        write8(p, 18, c.paramWithVoice ? 1 : 0);
        ValueLog partLog;
        ValueLog voiceLog;
        JobTest::logUpdates(p, partLog);
        JobTest::logUpdates(v, voiceLog);

        local.tools.changeStatusSendTgiType(true);
        if (c.reflecting)
            local.tools.changeStatusReflectMultiExecut(true);
        // Drops whatever the status changes may have logged, so that partLog starts with the
        // store.
        partLog.clear();
        local.tools.storeTgBulkVoice(3, c.voiceType, false);

        // The part's sends come first; then the knobs of every part.
        ValueLog sends;
        // Indices 56 and 57 are the knobs; they are left out here and checked by position below.
        for (const auto& entry : partLog)
            if (entry.first != 56 && entry.first != 57)
                sends.push_back(entry);
        if (c.reflecting) {
            EXPECT_EQ(sends, c.partSends);
        }
        EXPECT_EQ(voiceLog, c.voiceSends);
        for (const auto& [index, value] : c.stored)
            EXPECT_EQ(read8(p, index), value) << index;
        // Guards the size() - 2 below, which would wrap around on a shorter log.
        ASSERT_GE(partLog.size(), 2u);
        EXPECT_EQ(partLog[partLog.size() - 2].first, 56);
        EXPECT_EQ(partLog.back().first, 57);
        // The collection bit stays as it was (the send levels went out one
        // by one).
        EXPECT_TRUE(local.tools.isStatusSendTgiType());
    }
}

TEST_F(JobToolsStatesTest, TheMetronomeGetsTheBulkCommandAlone)
{
    ValueLog partLog;
    JobTest::logUpdates(part(0), partLog);
    bench.general.setGeneralState(StateTyp_GeneralVoice);
    // Number 16 is one past the last part, 15. It has no part block to fill, so the store comes
    // down to a single StoreVoice command.
    tools.storeTgBulkVoice(16, 0, false); // tone-generator sending off: nothing
    EXPECT_TRUE(bench.bridge.tgCommands.empty());
    tools.changeStatusSendTgiType(true);
    tools.storeTgBulkVoice(16, 0, false);
    ASSERT_EQ(bench.bridge.tgCommands.size(), 1u);
    EXPECT_EQ(bench.bridge.tgCommands[0].command, SendMessageTools::TgCmd_StoreVoice);
    // Nothing may spill over into part 0.
    EXPECT_TRUE(partLog.empty());
}

TEST_F(JobToolsStatesTest, StoringAPartsVoiceTakesThePartsValues)
{
    giveVoiceValues(voice(4));
    // The part's values differ from the voice's 73 and 70, so a copied parameter is easy to tell
    // from a kept one.
    write8(part(4), 2, 1);
    write8(part(4), 45, 99);
    write8(part(4), 46, 98);
    write8(part(4), 17, 50);
    // The drum store goes first because it copies less: voice index 25 takes the part's 1 from
    // index 2, while 9 and 6 keep 73 and 70. After the normal store those two would already be
    // overwritten.
    tools.copyPartParamWithDrumVoiceStore(4);
    EXPECT_EQ(read8(voice(4), 25), 1);
    EXPECT_EQ(read8(voice(4), 9), 73); // not taken by a drum voice
    EXPECT_EQ(read8(voice(4), 6), 70);
    tools.copyPartParamWithNormalVoiceStore(4);
    // The normal store runs the multi-mode mapping backwards: part 45 goes to voice 9 and part 17
    // to voice 6. Part 46 goes to voice 10.
    EXPECT_EQ(read8(voice(4), 9), 99);
    EXPECT_EQ(read8(voice(4), 10), 98);
    EXPECT_EQ(read8(voice(4), 6), 50);
}

TEST_F(JobToolsStatesTest, ControllerResetsOnOneAndOnAllChannels)
{
    ValueLog systemLog;
    JobTest::logUpdates(bench.set.getSystemModel()->system.param8, systemLog);
    const auto setAssignables = [&] {
        for (std::uint16_t n = 0; n < 16; ++n)
            write8(state().parts[n].param8, 5, 1);
    };
    struct Case {
        // Empty selects the overload for all channels, shown as -1 in the trace.
        std::optional<std::uint16_t> part;
        bool keep;
        std::size_t tgCommands;
        std::vector<std::uint16_t> resetParts;
    };
    // One channel takes 8 commands, so all sixteen take 8 * 16 = 128. The assignable switches do
    // not follow that count: the call for all channels clears them in parts 0 to 4 only. With keep
    // set, no command goes out and no switch is cleared.
    const Case cases[] = {
        {5, false, 8, {5}},
        {5, true, 0, {}},
        {std::nullopt, false, 128, {0, 1, 2, 3, 4}},
        {std::nullopt, true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.part ? int(*c.part) : -1) << (c.keep ? " keep" : ""));
        // Switches all sixteen parts on again, as the case before may have cleared some.
        setAssignables();
        systemLog.clear();
        bench.bridge.tgCommands.clear();
        if (c.part)
            tools.changeoverControllerReset(*c.part, c.keep);
        else
            tools.changeoverControllerReset(c.keep);
        const std::uint8_t stored = read8(bench.set.getSystemModel()->system.param8, 2);
        // Exactly one update of system index 2 goes out either way: the value 1 for a reset, or
        // the stored value when it is kept.
        EXPECT_EQ(systemLog, (ValueLog{{2, c.keep ? stored : 1}}));
        EXPECT_EQ(bench.bridge.tgCommands.size(), c.tgCommands);
        for (std::uint16_t n = 0; n < 16; ++n) {
            const bool reset = std::find(c.resetParts.begin(), c.resetParts.end(), n) != c.resetParts.end();
            EXPECT_EQ(read8(state().parts[n].param8, 5), reset ? 0 : 1) << n;
        }
        // The group must be the editor's 38 again once the call is over.
        EXPECT_EQ(tools.currentGroupId(), 38);
    }
}

// General-operate messages as the instrument receives them.
TEST(JobToolsGeneralOperate, EachArrivesOnceUnderItsGroupOrMode)
{
    struct Case {
        const char* name;
        std::function<void(JobTools&)> send;
        // The general state the engine starts in. The change messages depend on it: changing the
        // voice gets through in voice mode but not in multi, and changing the multi the other way
        // round.
        std::uint32_t state;
        bool suspended; // group 39 instead of the editor's 38
        // Last byte of the expected address 0x70, 0x00, al. Empty means that no message may arrive
        // at all, which differs from an empty data list: store system arrives with no data bytes.
        std::optional<std::uint8_t> al;
        std::vector<std::uint8_t> data;
    };
    const Case cases[] = {
        {"store information",
         [](JobTools& t) { t.sendSysExGeneralOperateStoreInformationMessage(1, 2, 3); },
         StateTyp_GeneralVoice,
         false,
         0x00,
         {1, 2, 3}},
        {"store information suspended",
         [](JobTools& t) { t.sendSysExGeneralOperateStoreInformationMessage(1, 2, 3); },
         StateTyp_GeneralVoice,
         true,
         std::nullopt,
         {}},
        {"store system",
         [](JobTools& t) { t.sendSysExGeneralOperateStoreSystem(); },
         StateTyp_GeneralMulti,
         false,
         0x07,
         {}},
        {"store system suspended",
         [](JobTools& t) { t.sendSysExGeneralOperateStoreSystem(); },
         StateTyp_GeneralMulti,
         true,
         std::nullopt,
         {}},
        {"store multi current",
         [](JobTools& t) { t.sendSysExGeneralOperateStoreMultiCurrent(); },
         StateTyp_GeneralMulti,
         false,
         0x08,
         {}},
        {"store multi number",
         [](JobTools& t) { t.sendSysExGeneralOperateStoreMultiNumber(5); },
         StateTyp_GeneralMulti,
         false,
         0x09,
         {5}},
        {"store multi number suspended",
         [](JobTools& t) { t.sendSysExGeneralOperateStoreMultiNumber(5); },
         StateTyp_GeneralMulti,
         true,
         std::nullopt,
         {}},
        {"copy mix voice, any group",
         [](JobTools& t) { t.sendSysExGeneralOperateCopyMixVoice(3); },
         StateTyp_GeneralMulti,
         true,
         0x03,
         {3}},
        {"change voice",
         [](JobTools& t) { t.sendSysExGeneralOperateChangeVoice(); },
         StateTyp_GeneralVoice,
         false,
         0x05,
         {}},
        {"change voice in multi",
         [](JobTools& t) { t.sendSysExGeneralOperateChangeVoice(); },
         StateTyp_GeneralMulti,
         false,
         std::nullopt,
         {}},
        {"change multi",
         [](JobTools& t) { t.sendSysExGeneralOperateChangeMulti(); },
         StateTyp_GeneralMulti,
         false,
         0x04,
         {}},
        {"change multi in voice",
         [](JobTools& t) { t.sendSysExGeneralOperateChangeMulti(); },
         StateTyp_GeneralVoice,
         false,
         std::nullopt,
         {}},
        {"change performance",
         [](JobTools& t) { t.sendSysExGeneralOperateChangePerf(); },
         StateTyp_GeneralPerformance,
         false,
         std::nullopt,
         {}},
        {"change master",
         [](JobTools& t) { t.sendSysExGeneralOperateChangeMaster(); },
         StateTyp_GeneralMulti,
         false,
         std::nullopt,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine in the state of the case, so that sent() holds no messages of earlier
        // cases.
        Testing::EngineIn engine(c.state);
        JobTools& tools = *engine.assistant.getJobTools();
        // Suspending switches to group 39 around the one call. The store messages are then held
        // back, while the mix voice copy still goes out.
        if (c.suspended)
            tools.suspendOutputMidi();
        c.send(tools);
        if (c.suspended)
            tools.resumeOutputMidi();

        vi::VirtualInstrument instrument;
        std::size_t answers = 0;
        // Connected before the replay, so that a reply to any of the messages would be counted.
        instrument.connect([&](std::span<const std::uint8_t>, int) { ++answers; });
        for (const TestSupport::Bytes& message : engine.sent())
            instrument.fromEditor(message);
        std::vector<vi::Entry> received;
        // The journal records both directions; only what came in from the editor counts as
        // received.
        for (const vi::Entry& entry : instrument.journal())
            if (entry.dir == vi::Direction::In)
                received.push_back(entry);
        // Has to leave the case here, because the address check below reads the value of al.
        if (!c.al) {
            EXPECT_TRUE(received.empty());
            continue;
        }
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].parsed.address, (vi::Address{0x70, 0x00, *c.al}));
        EXPECT_EQ(received[0].parsed.data, c.data);
        // The instrument takes these messages without replying.
        EXPECT_EQ(answers, 0u);
    }
}

} // namespace
