// The Assistant's mode transitions and the general-state tool's requests.

#include "modeltree/StateMachine.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/jobs/EventTypes.h"
#include "parammodel/jobs/MasterJobs.h"
#include "parammodel/messaging/tests/AssistantTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace CMA;
using namespace CMA::Testing;

namespace {

// The same index is used in the common block and in the block of each part.
constexpr std::uint16_t ModeEditCompare = 2;
constexpr std::uint16_t Execute = 0;

class AssistantModes : public ::testing::Test {
protected:
    Assistant& assistant() { return engine.assistant; }
    AdditionalParameterModel& state() { return *assistant().getAdditionalModel(); }
    Param8& common() { return state().common.param8; }
    Param8& part(std::uint16_t index) { return state().parts[index].param8; }
    // "Mode Edit/Compare" goes to compare through edit.
    static void setEditCompare(Param8& block, std::uint8_t value)
    {
        writeParam8(block, ModeEditCompare, 0);
        // A value of 2 is written as 0, 1, 2, a value of 1 as 0, 1, and for 0 the loop does not
        // run.
        for (std::uint8_t step = 1; step <= value; ++step)
            writeParam8(block, ModeEditCompare, step);
    }
    std::uint8_t execute() { return readParam8(state().dialogResult.param8, Execute); }
    // Tone-generator commands with this command word.
    std::size_t tgCount(std::uint32_t command) const
    {
        std::size_t count = 0;
        // The whole command word has to match; each hit adds the comparison's true as 1.
        for (const auto& sent : engine.bridge.tgCommands)
            count += sent.command == command;
        return count;
    }
    // Controller resets (Bc 79 00) sent, by channel.
    std::vector<int> resetChannels() const
    {
        std::vector<int> channels;
        // Only the first record of a command is examined. The low four bits of its status byte are
        // the channel, so B4 79 00 yields 4. The channels are kept in the order of sending, which
        // lets a test check the order as well as the number.
        for (const auto& sent : engine.bridge.tgCommands)
            if (sent.command == SendMessageTools::TgCmd_ControlChange && !sent.records.empty() &&
                sent.records[0][1] == 0x79)
                channels.push_back(sent.records[0][0] & 0x0F);
        return channels;
    }
    std::size_t stopEvents(const ConnectedClient& client) const
    {
        std::size_t count = 0;
        for (const auto& received : client.received)
            count += received.type == EvtTyp_StopAll;
        return count;
    }

    Engine engine;
};

} // namespace

TEST_F(AssistantModes, TheCurrentModeAgainChangesNothing)
{
    // Drops what building the engine has sent, so the empty lists below speak only for the call
    // under test.
    engine.clear();
    // A transition that opened a group id and returned early without closing it would send nothing
    // and still be caught by this depth.
    const std::size_t depth = assistant().getGroupIdTool()->stackDepth();
    assistant().changeState(StmcSrv::StateTyp_GeneralMain, StmcSrv::StateTyp_GeneralMain);
    EXPECT_TRUE(engine.bridge.tgCommands.empty());
    EXPECT_TRUE(engine.bridge.commonMessages.empty());
    EXPECT_EQ(assistant().getGroupIdTool()->stackDepth(), depth);
    EXPECT_EQ(assistant().currentState(), StmcSrv::StateTyp_GeneralMain);
}

// From the start state: part 1 and the first audio part are selected, Voice
// is entered, and the sequencer hears no stop.
TEST_F(AssistantModes, FirstModeSelectsThePartsAndSendsNoStop)
{
    // Connected although no stop is expected: without a listener the count of 0 would prove
    // nothing.
    ConnectedClient sequencer(engine.manager, CmaToMmsEventPortName);
    ASSERT_EQ(assistant().getSequencerPort(), &assistant());
    // Both values differ from the ones expected after the change, so 0 and 1 can only come from
    // the transition. The two selections count differently: 0 is part 1, while 1 is the first
    // audio part.
    writeParam8(common(), 0, 5);
    writeParam8(common(), 1, 0);
    engine.clear();

    assistant().changeState(StmcSrv::StateTyp_GeneralVoice, StmcSrv::StateTyp_GeneralMain);

    EXPECT_TRUE(assistant().isStateVoice());
    EXPECT_EQ(readParam8(common(), 0), 0);
    EXPECT_EQ(readParam8(common(), 1), 1);
    EXPECT_EQ(stopEvents(sequencer), 0u);
    // Tone-generator parts 2 to 16 are reset; part 1 plays, with every
    // receive switch and its insertion on.
    EXPECT_EQ(tgCount(SendMessageTools::TgCmd_MultiPart), 15u);
    Param8& part1 = assistant().getMultiModel()->parts[0].param8;
    EXPECT_EQ(readParam8(part1, 0), 1);
    EXPECT_EQ(readParam8(part1, MultiParameterModel::PartNode::Param_InsertionSwitch), 1);
    // Both ends are included, which makes 18 switches.
    for (std::uint16_t index = 24; index <= 41; ++index)
        EXPECT_EQ(readParam8(part1, index), 1) << index;
    EXPECT_EQ(readParam8(part1, 19), 0);
    EXPECT_EQ(assistant().currentGroupId(), GroupIdManagementTool::GroupId_Edit);
}

// Voice to Multi with the sequencer connected: the Voice exit recalls the
// edited voice keeping the edit, the Multi entry resets all 16 channels,
// then the sequencer hears one stop.
TEST_F(AssistantModes, VoiceToMultiLeavesEntersThenStopsTheSequencer)
{
    ConnectedClient sequencer(engine.manager, CmaToMmsEventPortName);
    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    // Registered after Voice has been entered, so a recall made while the test is being set up
    // cannot be counted.
    RecordingJob* voiceRecall = recordHolderJob(assistant(), EvtTyp_JobVoiceRecall);
    setEditCompare(part(0), 1);
    // Set to 1 so that the 0 found after the change is visibly the work of the channel reset.
    writeParam8(part(3), 5, 1);
    engine.clear();

    // The second argument names Main although the engine is in Voice, and the exit is still that
    // of Voice. The mode being left is therefore taken from the Assistant's own state and not from
    // this argument.
    assistant().changeState(StmcSrv::StateTyp_GeneralMulti, StmcSrv::StateTyp_GeneralMain);

    ASSERT_EQ(voiceRecall->runs.size(), 1u);
    EXPECT_EQ(voiceRecall->runs[0].selector, 3);
    // The edit flag is cleared by the exit itself, since the job registered here only records its
    // run.
    EXPECT_EQ(readParam8(part(0), ModeEditCompare), 0);
    std::vector<int> all(16);
    for (int c = 0; c < 16; ++c)
        all[c] = c;
    // Compares the order too: channels 0 to 15, one reset each.
    EXPECT_EQ(resetChannels(), all);
    EXPECT_EQ(readParam8(part(3), 5), 0) << "assignable switch 1 of the reset channel";
    EXPECT_EQ(stopEvents(sequencer), 1u);
    EXPECT_TRUE(assistant().isStateMulti());
    EXPECT_EQ(assistant().currentGroupId(), GroupIdManagementTool::GroupId_Edit);
}

// Leaving a mode with the common "Mode Edit/Compare": a compare in
// Performance goes back to edit, is recalled keeping the edit and ends
// off; in Multi only an edit is recalled, a compare stays.
TEST_F(AssistantModes, LeavingRecallsTheCommonEditByMode)
{
    // The two mode columns are read at different moments: modeAtRecall while the recall job runs,
    // after once the change is over. For Performance in compare the value goes from 2 to 1, the
    // recall sees 1, and the exit then leaves 0. Rows without a recall carry a 0 in modeAtRecall
    // that is not compared.
    struct Case {
        std::uint32_t from;
        std::uint8_t mode;
        std::uint32_t recall;
        std::size_t recalls;
        std::uint8_t modeAtRecall;
        std::uint8_t after;
    };
    const Case cases[] = {
        {StmcSrv::StateTyp_GeneralPerformance, 2, EvtTyp_JobPerfRecall, 1, 1, 0},
        {StmcSrv::StateTyp_GeneralPerformance, 1, EvtTyp_JobPerfRecall, 1, 1, 0},
        {StmcSrv::StateTyp_GeneralPerformance, 0, EvtTyp_JobPerfRecall, 0, 0, 0},
        {StmcSrv::StateTyp_GeneralMulti, 1, EvtTyp_JobMixRecall, 1, 1, 0},
        {StmcSrv::StateTyp_GeneralMulti, 2, EvtTyp_JobMixRecall, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " mode " << int(c.mode));
        // A new engine for each case, because the change leaves the old one in Voice and with a
        // recorder registered.
        Engine fresh;
        Assistant& a = fresh.assistant;
        fresh.enterState(c.from);
        RecordingJob* recall = recordHolderJob(a, c.recall);
        Param8& block = a.getAdditionalModel()->common.param8;
        // FF is none of the modes, so a job that never ran cannot look like one that saw a valid
        // mode.
        std::uint8_t modeAtRecall = 0xFF;
        // The value has to be taken inside the job. By the time changeState returns, the exit has
        // already written the final one.
        recall->onRun = [&](EvtSrv::MemoryHolder*) { modeAtRecall = readParam8(block, ModeEditCompare); };
        setEditCompare(block, c.mode);

        a.changeState(StmcSrv::StateTyp_GeneralVoice, 0);

        // Fatal, because the first run is accessed below.
        ASSERT_EQ(recall->runs.size(), c.recalls);
        if (c.recalls != 0) {
            EXPECT_EQ(recall->runs[0].selector, 3);
            EXPECT_EQ(modeAtRecall, c.modeAtRecall);
        }
        EXPECT_EQ(readParam8(block, ModeEditCompare), c.after);
    }
}

// An edited multi part leaves its edit; it is recalled only when a job is
// registered for the part recall, so a plain mode change leaves "Execute"
// alone.
TEST_F(AssistantModes, LeavingMultiWithAnEditedPart)
{
    // The pass without a job shows that the edit ends even when there is nothing to recall it; the
    // pass with one shows what the job is given.
    for (bool withJob : {false, true}) {
        SCOPED_TRACE(withJob);
        Engine fresh;
        Assistant& a = fresh.assistant;
        fresh.enterState(StmcSrv::StateTyp_GeneralMulti);
        RecordingJob* partRecall = withJob ? recordHolderJob(a, EvtTyp_JobMixVoiceRecall) : nullptr;
        Param8& part5 = a.getAdditionalModel()->parts[4].param8;
        setEditCompare(part5, 1);
        // Only the part is edited.
        writeParam8(a.getAdditionalModel()->common.param8, ModeEditCompare, 0);
        // Makes sure that clearing the common flag has not cleared the part's flag too; otherwise
        // the 0 expected after the change would mean nothing.
        ASSERT_EQ(readParam8(part5, ModeEditCompare), 1);
        // A dispatch writes only 0, 1 or 2 here, as AssistantJobsTest shows, so a 5 that survives
        // proves that none took place. Dispatching the recall without a receiver would have left a
        // 2.
        writeParam8(a.getAdditionalModel()->dialogResult.param8, Execute, 5);

        a.changeState(StmcSrv::StateTyp_GeneralVoice, 0);

        EXPECT_EQ(readParam8(part5, ModeEditCompare), 0);
        if (partRecall != nullptr) {
            ASSERT_EQ(partRecall->runs.size(), 1u);
            EXPECT_EQ(partRecall->runs[0].selector, 3);
            // Parts are counted from 0 in the request, so the fifth part arrives as 4.
            EXPECT_EQ(partRecall->runs[0].part, 4);
        } else {
            EXPECT_EQ(readParam8(a.getAdditionalModel()->dialogResult.param8, Execute), 5);
        }
    }
}

// Master on stores the selections as backups and resets every channel; on
// again runs the entry again; off restores the selections; off to off
// only stores.
TEST_F(AssistantModes, MasterModeBacksUpAndRestoresTheSelections)
{
    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    Param8& voice = state().voice.param8;
    Param8& master = state().master.param8;
    // Four different values, so that a mix-up between the backup places would show. Voice
    // parameters 0, 1 and 3 are expected in master parameters 3, 4 and 5, and multi parameter 1 in
    // master parameter 9.
    writeParam8(voice, 0, 63);
    writeParam8(voice, 1, 9);
    writeParam8(voice, 3, 17);
    writeParam8(state().multi.param8, 1, 42);
    std::vector<JobReceiver*> found;
    ASSERT_TRUE(assistant().getJobReceiver(EvtTyp_ReflectOfMaster, found));
    auto* masterReflect = dynamic_cast<MasterReflect*>(found.front());
    ASSERT_NE(masterReflect, nullptr);
    // Cleared by hand so that the 1 found after Master on must have been set by the entry. Off to
    // off has to leave it at 0.
    masterReflect->setFirstReflect(0);
    engine.clear();

    assistant().changeStateMaster(StmcSrv::StateTyp_MasterOff, 0);
    EXPECT_TRUE(engine.bridge.tgCommands.empty());
    EXPECT_EQ(masterReflect->getFirstReflect(), 0);
    EXPECT_FALSE(assistant().isStateMaster());

    assistant().changeStateMaster(StmcSrv::StateTyp_MasterOn, 0);
    EXPECT_TRUE(assistant().isStateMaster());
    EXPECT_EQ(readParam8(master, 3), 63);
    EXPECT_EQ(readParam8(master, 4), 9);
    EXPECT_EQ(readParam8(master, 5), 17);
    EXPECT_EQ(readParam8(master, 9), 42);
    EXPECT_EQ(resetChannels().size(), 16u);
    EXPECT_EQ(masterReflect->getFirstReflect(), 1) << "the next master reflect is the first";

    // Without this the resets of the first entry would be counted again and give 32.
    engine.clear();
    // Unlike a general mode, which ignores a change to itself, Master on is not skipped when it is
    // already on.
    assistant().changeStateMaster(StmcSrv::StateTyp_MasterOn, 0);
    EXPECT_EQ(resetChannels().size(), 16u) << "the entry runs again";

    // Overwrites the selection after the last entry, so the backups still hold 63, 9 and 17 and
    // every value read below must come from them.
    writeParam8(voice, 0, 0);
    writeParam8(voice, 1, 0);
    writeParam8(voice, 2, 3);
    assistant().changeStateMaster(StmcSrv::StateTyp_MasterOff, 0);
    EXPECT_EQ(readParam8(voice, 0), 63);
    EXPECT_EQ(readParam8(voice, 1), 9);
    // The program is backed up from parameter 3 but restored into parameter 2: the 17 replaces the
    // 3 written just before.
    EXPECT_EQ(readParam8(voice, 2), 17);
    EXPECT_EQ(assistant().currentGroupId(), GroupIdManagementTool::GroupId_Edit);
}

// The audio and running states are kept as the plain numbers passed in, here 7 and 9, and none of
// the three calls may send a command to the tone generator.
TEST_F(AssistantModes, OtherStatesAreStoredOnly)
{
    engine.clear();
    assistant().changeStateRemote(StmcSrv::StateTyp_RemoteOn, 0);
    assistant().changeStateAudio(7, 0);
    assistant().changeStateRunning(9, 0);
    EXPECT_TRUE(assistant().getGeneralStateTool()->isStateRemote());
    EXPECT_EQ(assistant().getGeneralStateTool()->audioState(), 7u);
    EXPECT_EQ(assistant().getGeneralStateTool()->runningState(), 9u);
    EXPECT_TRUE(engine.bridge.tgCommands.empty());
}

// The tool asks the machines it was given, and answers UnknownError for a
// machine it does not have.
TEST(GeneralStateRequests, AskTheirMachines)
{
    PortTest::QuickSettings settings;
    EvtSrv::EventPortManager manager{DirectCarrierOnly};
    // Each manager carries the name of the machine it serves and has to exist before it, because
    // the machines' connection results are checked right after they are built.
    RecordingStateManager generalManager(manager, "Test_General");
    RecordingStateManager masterManager(manager, "Test_Master");
    TestStateMachine general(manager, "Test_General");
    TestStateMachine master(manager, "Test_Master");
    ASSERT_EQ(general.connected, EvtSrv::EvtRes_Success);
    ASSERT_EQ(master.connected, EvtSrv::EvtRes_Success);

    // The third machine is missing on purpose; the remote request below has to fail because of it.
    GeneralStateManagementTool tool(&general, &master, nullptr);
    EXPECT_EQ(tool.changeStateVoice(false), EvtSrv::EvtRes_Success);
    EXPECT_EQ(tool.changeStateMulti(true), EvtSrv::EvtRes_Success);
    EXPECT_EQ(tool.changeStatePerformance(false), EvtSrv::EvtRes_Success);
    EXPECT_EQ(tool.changeStateDemo(false), EvtSrv::EvtRes_Success);
    // Only the master machine is asked at this point. Multi is merely remembered as the general
    // mode to request once Master is off, so the general manager hears nothing from this call.
    EXPECT_EQ(tool.changeStateMasterOff(StmcSrv::StateTyp_GeneralMulti, false), EvtSrv::EvtRes_Success);
    EXPECT_EQ(tool.pendingGeneralState(), StmcSrv::StateTyp_GeneralMulti);
    EXPECT_EQ(tool.changeStateRemoteOff(false), StmcSrv::StateRes_UnknownError);

    // Sends the remembered mode and clears it. The second call finds nothing pending and answers
    // DoNothing without a request, which is why the list below has five entries and not six.
    EXPECT_EQ(tool.requestPendingGeneralState(), EvtSrv::EvtRes_Success);
    EXPECT_EQ(tool.pendingGeneralState(), StmcSrv::StateTyp_Void);
    EXPECT_EQ(tool.requestPendingGeneralState(), StmcSrv::StateRes_DoNothing);

    using R = RecordingStateManager::Request;
    // Four direct requests in the order of the calls, each with the force flag it was given, then
    // the pending Multi. That one is forced, although the call that stored it passed false.
    const std::vector<std::pair<std::uint32_t, bool>> expected = {{StmcSrv::StateTyp_GeneralVoice, false},
                                                                  {StmcSrv::StateTyp_GeneralMulti, true},
                                                                  {StmcSrv::StateTyp_GeneralPerformance, false},
                                                                  {StmcSrv::StateTyp_GeneralDemo, false},
                                                                  {StmcSrv::StateTyp_GeneralMulti, true}};
    // Fatal, because the loop indexes the requests by the length of the expected list.
    ASSERT_EQ(generalManager.requests.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const R& r = generalManager.requests[i];
        EXPECT_EQ(r.action, StmcSrv::StateAct_ChangeStateReserved);
        EXPECT_EQ(r.state, expected[i].first) << i;
        EXPECT_EQ(r.force, expected[i].second) << i;
    }
    ASSERT_EQ(masterManager.requests.size(), 1u);
    EXPECT_EQ(masterManager.requests[0].state, StmcSrv::StateTyp_MasterOff);
}

// Without machines (as the editor core builds the engine) requests change
// nothing; the pending mode stays as it was.
TEST(GeneralStateRequests, WithoutMachinesNothingMoves)
{
    Engine engine;
    GeneralStateManagementTool& tool = *engine.assistant.getGeneralStateTool();
    // Differs from the Multi passed on the next line, so an overwritten value would be noticed.
    tool.setPendingGeneralState(StmcSrv::StateTyp_GeneralPerformance);
    // With no master machine the request fails, and the new mode may only be remembered once the
    // request has succeeded. Otherwise a later call would ask for Multi although Master was never
    // left.
    EXPECT_EQ(tool.changeStateMasterOff(StmcSrv::StateTyp_GeneralMulti, false), StmcSrv::StateRes_UnknownError);
    EXPECT_EQ(tool.pendingGeneralState(), StmcSrv::StateTyp_GeneralPerformance);
    EXPECT_EQ(tool.changeStateVoice(false), StmcSrv::StateRes_UnknownError);
    EXPECT_EQ(tool.changeStateMasterOn(false), StmcSrv::StateRes_UnknownError);
    // Takes the pending mode even though the request fails: it is Void afterwards, so the same
    // call does not try Performance again.
    EXPECT_EQ(engine.assistant.changeCacheStateToManager(false), StmcSrv::StateRes_UnknownError);
    EXPECT_EQ(tool.pendingGeneralState(), StmcSrv::StateTyp_Void);
    EXPECT_EQ(engine.assistant.currentState(), StmcSrv::StateTyp_GeneralMain);
}

// The constructor hands its machines to the tool.
TEST(GeneralStateRequests, TheAssistantHandsItsMachinesOn)
{
    PortTest::QuickSettings settings;
    EvtSrv::EventPortManager manager{DirectCarrierOnly};
    RecordingStateManager generalManager(manager, "Test_General");
    TestStateMachine general(manager, "Test_General");
    CapturingSendBridge bridge;
    // Only the first of the three machines is given, so the two checks below tell a machine that
    // was handed on from one that is absent.
    Assistant a(&manager, EditorCoreModelSpec, &bridge, &general, nullptr, nullptr, false);
    EXPECT_TRUE(a.getGeneralStateTool()->hasGeneralMachine());
    EXPECT_FALSE(a.getGeneralStateTool()->hasMasterMachine());
    a.getGeneralStateTool()->setPendingGeneralState(StmcSrv::StateTyp_GeneralMulti);
    // The request arrives forced although false is passed here, just like a pending mode requested
    // through the tool directly.
    EXPECT_EQ(a.changeCacheStateToManager(false), EvtSrv::EvtRes_Success);
    ASSERT_EQ(generalManager.requests.size(), 1u);
    EXPECT_EQ(generalManager.requests[0].state, StmcSrv::StateTyp_GeneralMulti);
    EXPECT_TRUE(generalManager.requests[0].force);
}
