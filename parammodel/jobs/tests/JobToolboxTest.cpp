/*
 * Checks the services that jobs share, at two levels. Tests on a full engine dispatch events
 * through its port or call an opened-up job directly, and then read the parameter models. Tests on
 * a tool bench drive the tools alone and compare the recorded switch calls, including their order.
 * Together they cover the information and switch-off jobs, the state queries, the current voice
 * for each mode, the status bits with their scopes, and temporary model sets.
 */
#include "eventports/MemoryHolder.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/EventTypes.h"
#include "parammodel/jobs/JobReceiver.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/jobs/tests/ToolBench.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace CMA;
using JobTest::read8;
using JobTest::SwitchCall;
using JobTest::write8;
using StmcSrv::StateTyp_GeneralDemo;
using StmcSrv::StateTyp_GeneralMain;
using StmcSrv::StateTyp_GeneralMulti;
using StmcSrv::StateTyp_GeneralPerformance;
using StmcSrv::StateTyp_GeneralVoice;

namespace {

// The receiver services are protected members of every job: this one
// opens them up.
class OpenJob : public JobReceiver {
public:
    // 0x7F is not one of the event codes. The tests call this job's services directly and do not
    // dispatch it.
    explicit OpenJob(JobTools* tools)
        : JobReceiver(tools, 0x7F)
    {
    }
};

// A job that leaves a status bit set behind.
class LeakyJob : public JobReceiver {
public:
    // 0x7E is free among the event codes as well, so no regular job answers in its place.
    explicit LeakyJob(JobTools* tools)
        : JobReceiver(tools, 0x7E)
    {
    }
    std::uint32_t execEvent(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*) override
    {
        // Sets the bit without a matching clear and still reports success, so the leftover bit is
        // the only thing wrong.
        getTools()->changeStatusReflectVoiceExecut(true);
        return JOB::Result_Success;
    }
};

class JobToolboxTest : public ::testing::Test {
protected:
    // Runs eventType through the engine's port with a reply; the reply's
    // 4-byte cells come back.
    std::vector<std::uint32_t> dispatch(std::uint32_t eventType)
    {
        // A fresh request stands behind its selector cell, so it has to be rewound before the
        // receiver can read the selector.
        JOB::ArgumentMemory request;
        request.rewind();
        // Created without a selector cell; otherwise a 1 would stand in front of the job's result.
        JOB::ArgumentMemory reply(0);
        // This result only says that the port delivered the event. The job's own result is the
        // first cell of the reply.
        EXPECT_EQ(a.receiveMain("", eventType, &request, &reply), EvtSrv::EvtRes_Success);
        // Writing the reply left its position at the end, so reading starts with a rewind.
        reply.rewind();
        std::vector<std::uint32_t> cells;
        std::uint32_t cell = 0;
        while (EvtSrv::readULong(reply, cell))
            cells.push_back(cell);
        return cells;
    }

    // Must stay the first member: members are initialised in order of declaration, and both the
    // reference and the job below are taken from the engine.
    Testing::Engine engine;
    Assistant& a = engine.assistant;
    OpenJob job{a.getJobTools()};
};

TEST_F(JobToolboxTest, InformationJobsReplyTheServedCounts)
{
    struct Case {
        std::uint32_t event;
        std::vector<std::uint32_t> counts;
    };
    const Case cases[] = {
        {EvtTyp_GetInfoFromMultiModel, {16, 2, 2}}, {EvtTyp_GetInfoFromVoiceModel, {16, 73, 2}},
        {EvtTyp_GetInfoFromWaveModel, {1, 1, 1}},   {EvtTyp_GetInfoFromSystemModel, {2, 0, 6}},
        {EvtTyp_GetInfoFromMasterModel, {4}},       {EvtTyp_GetInfoFromRemoteModel, {12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // The reply starts with the job's result and the counts follow. The voice model, for
        // example, gives Success, 16, 73, 2.
        std::vector<std::uint32_t> expected = {JOB::Result_Success};
        expected.insert(expected.end(), c.counts.begin(), c.counts.end());
        EXPECT_EQ(dispatch(c.event), expected);

        // Without a reply there is nowhere to put them.
        std::vector<JobReceiver*> found;
        // Fatal, since found[0] is used next. The lookup gives the receiver itself, because
        // dispatch() cannot leave the reply out.
        ASSERT_TRUE(a.getJobReceiver(c.event, found));
        EXPECT_EQ(found[0]->receiveEvent(c.event, nullptr, nullptr), JOB::Result_UnknownError);
    }
}

TEST_F(JobToolboxTest, SwitchOffJobsTurnEverySwitchOff)
{
    MultiParameterModel* multi = a.getMultiModel();
    ArpeggioParameterModel* arpeggio = a.getArpeggioModel();
    // Two scattered parts are enough, as the loop below reads all sixteen and would notice a job
    // that handles only the first.
    for (std::uint16_t part : {2, 9})
        write8(arpeggio->parts[part].param8, ArpeggioParameterModel::PartNode::Param_Switch, 1);
    write8(multi->parts[5].param8, MultiParameterModel::PartNode::Param_InsertionSwitch, 1);
    write8(multi->audioInputParts[1].param8, MultiParameterModel::AudioInputPartNode::Param_InsertionSwitch, 1);

    // A one-element vector also says that the job replies with its result and no further cells.
    EXPECT_EQ(dispatch(EvtTyp_ExecInsEffAllOff), std::vector<std::uint32_t>{JOB::Result_Success});
    EXPECT_EQ(dispatch(EvtTyp_ExecArpSwAllOff), std::vector<std::uint32_t>{JOB::Result_Success});
    // Checked after both jobs have run, so the second must not bring back what the first turned
    // off.
    for (std::uint16_t part = 0; part < 16; ++part) {
        EXPECT_EQ(read8(arpeggio->parts[part].param8, 0), 0) << part;
        EXPECT_EQ(read8(multi->parts[part].param8, MultiParameterModel::PartNode::Param_InsertionSwitch), 0) << part;
    }
    for (std::uint16_t part = 0; part < 2; ++part)
        EXPECT_EQ(read8(multi->audioInputParts[part].param8, 7), 0) << part;
}

TEST_F(JobToolboxTest, StateQueriesFollowTheTools)
{
    struct Case {
        std::uint32_t state;
        bool voice, performance, multi, demo;
    };
    // Each state answers yes to one query at most, and the main state to none of the four.
    const Case cases[] = {
        {StateTyp_GeneralMain, false, false, false, false},       {StateTyp_GeneralVoice, true, false, false, false},
        {StateTyp_GeneralPerformance, false, true, false, false}, {StateTyp_GeneralMulti, false, false, true, false},
        {StateTyp_GeneralDemo, false, false, false, true},
    };
    for (const Case& c : cases) {
        engine.enterState(c.state);
        EXPECT_EQ(job.currentState(), c.state);
        EXPECT_EQ(job.isStateVoice(), c.voice);
        EXPECT_EQ(job.isStatePerformance(), c.performance);
        EXPECT_EQ(job.isStateMulti(), c.multi);
        EXPECT_EQ(job.isStateDemo(), c.demo);
    }
    // Master and remote states are set separately from the general state, which is still Demo from
    // the last row.
    a.getGeneralStateTool()->setMasterState(StmcSrv::StateTyp_MasterOn);
    a.getGeneralStateTool()->setRemoteState(StmcSrv::StateTyp_RemoteOn);
    EXPECT_TRUE(job.isStateMaster());
    EXPECT_TRUE(job.isStateRemote());

    // The compare state is a flag and not a general state, so it can be switched without entering
    // another mode.
    EXPECT_FALSE(job.isStateCompare());
    a.getJobTools()->setCompareStateFlag(true);
    EXPECT_TRUE(job.isStateCompare());
    a.getJobTools()->setCompareStateFlag(false);
    EXPECT_FALSE(job.isStateCompare());

    EXPECT_EQ(job.getVceModel(15), a.getVoiceModel(15));
    // Voice models are served for parts 0 to 15 here. The metronome, number 16, is reached through
    // getMtrModel() instead.
    EXPECT_EQ(job.getVceModel(16), nullptr);
    EXPECT_EQ(job.getMtrModel(), a.getMetronomeModel(16));
}

TEST_F(JobToolboxTest, CurrentVoiceOfAPartByMode)
{
    struct Case {
        std::uint32_t state;
        std::uint8_t msb, lsb, program;
        std::uint32_t result;
    };
    // The rows run in order on one engine, so a refused row is checked against what the rows
    // before it stored. The first bank holds 72 programs, 0 to 71, which is why 71 passes and 72
    // fails.
    const Case cases[] = {
        {StateTyp_GeneralVoice, 0x3F, 0x20, 71, JOB::Result_Success},
        {StateTyp_GeneralVoice, 0x3F, 0x20, 72, JOB::Result_ArgumentError}, // the bank holds 72
        {StateTyp_GeneralVoice, 0x3F, 0x3C, 0, JOB::Result_ArgumentError},  // mixing voices: Multi only
        {StateTyp_GeneralMulti, 0x3F, 0x3C, 15, JOB::Result_Success},
        {StateTyp_GeneralPerformance, 0x00, 0x00, 127, JOB::Result_Success},
        {StateTyp_GeneralDemo, 0x7F, 0x00, 1, JOB::Result_ArgumentError},
        {StateTyp_GeneralMulti, 0x40, 0x11, 0, JOB::Result_ArgumentError}, // 40 11 is no bank
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.state << " " << int(c.msb) << " " << int(c.lsb) << " "
                                        << std::dec << int(c.program));
        engine.enterState(c.state);
        std::uint8_t msb = 0;
        std::uint8_t lsb = 0;
        std::uint8_t program = 0;
        // Read after entering the state, because which voice is current depends on the mode.
        const std::uint32_t before = job.getCurrentVoiceContentNumber(3);
        ASSERT_EQ(job.setCurrentVoiceContentNumber(3, c.msb, c.lsb, c.program, false), c.result);
        ASSERT_EQ(job.getCurrentVoiceContentNumber(3, msb, lsb, program), JOB::Result_Success);
        // A refused call must change nothing. In the second row, program 72 is refused and the
        // number must still be the one for 3F 20 71.
        const std::uint32_t expected =
            c.result == JOB::Result_Success ? JobTools::getVoiceContentNumber(c.msb, c.lsb, c.program) : before;
        EXPECT_EQ(JobTools::getVoiceContentNumber(msb, lsb, program), expected);
        // The overload that returns a combined number must agree with the one that fills three
        // bytes.
        EXPECT_EQ(job.getCurrentVoiceContentNumber(3), expected);
    }
    // Voice mode keeps it in the editor state's voice node; the parts keep
    // their own.
    ModelParams<std::uint8_t>& voice = a.getAdditionalModel()->voice.param8;
    // The later Multi and Performance rows stored other voices for the same part, yet these values
    // from the first row must still be there. Index 3 is the current number.
    EXPECT_EQ(read8(voice, 0), 0x3F);
    EXPECT_EQ(read8(voice, 1), 0x20);
    EXPECT_EQ(read8(voice, 3), 71);

    engine.enterState(StateTyp_GeneralMain);
    // Started at 1 so that the zeros expected below prove the call clears its outputs even when it
    // fails.
    std::uint8_t msb = 1;
    std::uint8_t lsb = 1;
    std::uint8_t program = 1;
    EXPECT_EQ(job.getCurrentVoiceContentNumber(3, msb, lsb, program), JOB::Result_CurrentStateError);
    // The bytes are added as int, so the sum cannot wrap and is 0 only if all three are 0.
    EXPECT_EQ(msb + lsb + program, 0);
    EXPECT_EQ(job.getCurrentVoiceContentNumber(3), 0u);
    // Setting differs from reading here: outside the voice modes the getter reports an error,
    // while the setter reports success.
    EXPECT_EQ(job.setCurrentVoiceContentNumber(3, 0x3F, 0x01, 5, false), JOB::Result_Success); // sets nothing
}

TEST_F(JobToolboxTest, ModelUpdatesSwitchTheJobsModelsOnly)
{
    // Affects the multi, arpeggio and voice models and two nodes of the editor state. The three
    // EXPECT_TRUE lines below name what has to stay enabled.
    job.enableModelUpdates(false);
    AdditionalParameterModel* state = a.getAdditionalModel();
    EXPECT_FALSE(a.getMultiModel()->common.param8.isUpdateEnabled());
    EXPECT_FALSE(a.getArpeggioModel()->common.param8.isUpdateEnabled());
    for (std::uint16_t part = 0; part < 16; ++part)
        EXPECT_FALSE(a.getVoiceModel(part)->common.param8.isUpdateEnabled()) << part;
    EXPECT_FALSE(state->performance.param8.isUpdateEnabled());
    EXPECT_FALSE(state->multi.param8.isUpdateEnabled());
    EXPECT_TRUE(state->common.param8.isUpdateEnabled());
    EXPECT_TRUE(state->voice.param8.isUpdateEnabled());
    EXPECT_TRUE(a.getMetronomeModel(16)->common.param8.isUpdateEnabled());

    // Must undo the call above, or later edits would no longer cause updates.
    job.enableModelUpdates(true);
    EXPECT_TRUE(a.getMultiModel()->common.param8.isUpdateEnabled());
    EXPECT_TRUE(a.getVoiceModel(15)->common.param8.isUpdateEnabled());
    EXPECT_TRUE(state->multi.param8.isUpdateEnabled());
}

TEST(JobToolboxSwitches, EachSwitchReachesItsCoreModelSwitch)
{
    JobTest::ToolBench bench;
    JobTools& t = bench.tools;
    struct Case {
        const char* name;
        std::function<void()> run;
        // The expected calls in order, as pairs of switch number and value. An empty list demands
        // that no core switch is called.
        std::vector<SwitchCall> calls;
    };
    // The program and waveform rows expect two switches each, in the given order. The master
    // reflect rows are inverted: starting the reflect turns switch 26 off, and ending it turns the
    // switch on again.
    const Case cases[] = {
        {"remote change", [&] { t.enableRemoteChangeFromParamUpdate(false); }, {{12, false}}},
        {"master program change", [&] { t.enableMasterProgramChangeFromParamUpdate(true); }, {{14, true}}},
        {"performance change", [&] { t.enablePerfChangeFromParamUpdate(false); }, {{15, false}}},
        {"program change", [&] { t.enableProgramChangeFromParamUpdate(3, false); }, {{18, false}, {24, false}}},
        {"waveform change", [&] { t.enableWaveformChangeFromParamUpdate(3, 1, true); }, {{19, true}, {25, true}}},
        {"metronome change", [&] { t.enableMetronomeChangeFromParamUpdate(false); }, {{21, false}}},
        {"current number correction", [&] { t.enableCurrentNumberParamCorrect(false); }, {{27, false}}},
        {"master change", [&] { t.enableMasterChangeFromParamUpdate(false); }, {}},
        {"multi change", [&] { t.enableMultiChangeFromParamUpdate(false); }, {}},
        {"multi part voice convert", [&] { t.enableExecMultiPartVoiceConvertUpdater(false); }, {}},
        {"master reflect on", [&] { t.changeStatusReflectMasterExecut(true); }, {{26, false}}},
        {"master reflect off", [&] { t.changeStatusReflectMasterExecut(false); }, {{26, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves only the calls of this case in the recording; without it the lists would pile up
        // from row to row.
        bench.set.calls.clear();
        c.run();
        EXPECT_EQ(bench.set.calls, c.calls);
    }
}

TEST(JobToolboxSwitches, SettingTheCurrentVoiceHoldsProgramChangesBackUnlessAsked)
{
    JobTest::ToolBench bench;
    // Needs a mode with part voices. In the main state the setter would succeed without doing
    // anything.
    bench.general.setGeneralState(StateTyp_GeneralMulti);
    OpenJob job(&bench.tools);
    ASSERT_EQ(job.setCurrentVoiceContentNumber(2, 0x3F, 0x01, 4, false), JOB::Result_Success);
    // Both switches go off before the voice is written and come back on afterwards, so the write
    // itself causes no program change.
    EXPECT_EQ(bench.set.calls, (std::vector<SwitchCall>{{18, false}, {24, false}, {18, true}, {24, true}}));
    bench.set.calls.clear();
    // With true as the last argument the switches are left alone, and the write may send its
    // program change.
    ASSERT_EQ(job.setCurrentVoiceContentNumber(2, 0x3F, 0x01, 5, true), JOB::Result_Success);
    EXPECT_TRUE(bench.set.calls.empty());
    ASSERT_EQ(job.setCurrentVoiceContentNumber(2, 0x3F, 0x01, 200, false), JOB::Result_ArgumentError);
    EXPECT_TRUE(bench.set.calls.empty()); // refused before anything is switched
}

TEST(JobToolboxStatus, ClearingClearsAndScopesPutBackWhatTheyFound)
{
    JobTest::ToolBench bench;
    JobTools& t = bench.tools;
    // A clear of a clear bit leaves it clear (a toggle would set it).
    t.changeStatusReflectMultiExecut(false);
    // The bit was clear before the call, so this fails if clearing were done by toggling.
    EXPECT_FALSE(t.isStatusReflectMultiExecut());

    // A temporary job inside a reflect: the inner scope must not end the
    // outer one's bit, and the outer one ends it.
    {
        // The scope finds the bit clear and sets it, so its end must clear it again.
        JobTools::ScopedStatus reflect(t, ActionStateManagementTool::ReflectMultiExecut);
        {
            // This scope finds the bit already set, and must therefore leave it set when it ends.
            JobTools::ScopedStatus inner(t, ActionStateManagementTool::ReflectMultiExecut);
            EXPECT_TRUE(t.isStatusReflectMultiExecut());
        }
        EXPECT_TRUE(t.isStatusReflectMultiExecut());
        // The plain operations nested the same way.
        t.changeStatusReflectMultiExecut(true);
        // The plain operations keep no count: a single false clears the bit, even inside an active
        // scope. This is why nested work needs the scopes.
        t.changeStatusReflectMultiExecut(false);
        EXPECT_FALSE(t.isStatusReflectMultiExecut());
        // Set again so that the end of the outer scope has a bit to clear; otherwise the check
        // after it would prove nothing.
        t.changeStatusReflectMultiExecut(true);
    }
    EXPECT_FALSE(t.isStatusReflectMultiExecut());
    // The whole status word is compared, so a stray bit of any other kind fails too.
    EXPECT_EQ(bench.action.status(), 0u);

    // The remote reflect writes the editor state's flag, forced.
    t.changeStatusReflectRemoteExecut(true);
    // Index 3 of the remote node is its Reflect Flag, which the remote reflect uses in addition to
    // the status.
    EXPECT_EQ(read8(bench.set.getAdditionalModel()->remote.param8, 3), 1);
    t.changeStatusReflectRemoteExecut(false);
    EXPECT_EQ(read8(bench.set.getAdditionalModel()->remote.param8, 3), 0);

    {
        // Suspending output inside this group puts group 39 on top, and resuming must uncover 40
        // again.
        JobTools::ScopedOutputGroup group(t, 40);
        t.suspendOutputMidi();
        EXPECT_EQ(t.currentGroupId(), 39);
        t.resumeOutputMidi();
        EXPECT_EQ(t.currentGroupId(), 40);
    }
    // With the scope gone the stack is empty, and 38 is what an empty stack reports.
    EXPECT_EQ(t.currentGroupId(), 38);
    EXPECT_EQ(bench.groups.stackDepth(), 0u);
}

TEST_F(JobToolboxTest, AJobThatLeavesAStatusBitIsCaughtInDebugBuilds)
{
    // Registered with the engine so that dispatch() can reach it by its code.
    a.getJobReceiveHolder()->push_back(new LeakyJob(a.getJobTools()));
    // In debug builds the statement runs in a child process that must die with a message
    // containing "status bit". With NDEBUG defined it simply runs in place, so the dispatch also
    // has to succeed normally.
    EXPECT_DEBUG_DEATH(dispatch(0x7E), "status bit");
}

TEST(JobToolboxTemporary, TemporarySetsTakeTheServedCounts)
{
    Testing::Engine engine;
    JobTools& t = *engine.assistant.getJobTools();
    // A set is given back through destroyTemporaryModel(), so the pointer carries that function as
    // its deleter and releases the set even if a fatal check ends the test early.
    std::unique_ptr<TemporaryCoreModel, void (*)(TemporaryCoreModel*)> set(t.createTemporaryModel(),
                                                                           &JobTools::destroyTemporaryModel);
    ASSERT_NE(set, nullptr);
    const CoreModelSpec& spec = set->getSpec();
    // Compared field by field against the engine's own spec, since data is to be moved between
    // temporary and served models whose counts have to agree.
    const CoreModelSpec& served = Testing::EditorCoreModelSpec;
    EXPECT_EQ(spec.multi.partSum, served.multi.partSum);
    EXPECT_EQ(spec.multi.audioInputPartSum, served.multi.audioInputPartSum);
    EXPECT_EQ(spec.multi.insertionEffectSum, served.multi.insertionEffectSum);
    EXPECT_EQ(spec.voice.partSum, served.voice.partSum);
    EXPECT_EQ(spec.voice.insertionBlockSum, served.voice.insertionBlockSum);
    EXPECT_EQ(spec.voice.elementSum, served.voice.elementSum);
    EXPECT_EQ(spec.metronome.insertionBlockSum, served.metronome.insertionBlockSum);
    EXPECT_EQ(spec.metronome.elementSum, served.metronome.elementSum);
    EXPECT_EQ(spec.waveform.keybankSum, served.waveform.keybankSum);
    EXPECT_EQ(spec.system.audioInputPartSum, served.system.audioInputPartSum);
    EXPECT_EQ(spec.system.insertionBlockSum, served.system.insertionBlockSum);
    EXPECT_EQ(spec.system.microTuningSum, served.system.microTuningSum);
    EXPECT_EQ(spec.system.quickSetupSum, served.system.quickSetupSum);
    EXPECT_EQ(spec.master.zoneSum, served.master.zoneSum);
    EXPECT_EQ(spec.remote.controllerSum, served.remote.controllerSum);

    // Null-safe getters; part 16 is the metronome, 17 nothing.
    EXPECT_EQ(JobTools::getTemporaryMultiModel(nullptr), nullptr);
    EXPECT_EQ(JobTools::initTemporaryMasterModel(nullptr), nullptr);
    // Unlike the job's own voice getter, which returns null for 16, this one hands out the
    // metronome.
    EXPECT_EQ(JobTools::getTemporaryVoiceModel(set.get(), 16), JobTools::getTemporaryMetronomeModel(set.get()));
    EXPECT_EQ(JobTools::getTemporaryVoiceModel(set.get(), 17), nullptr);
    // The temporary voice has to be a different object from the served one, or edits to it would
    // reach the live model.
    EXPECT_NE(JobTools::getTemporaryVoiceModel(set.get(), 15), engine.assistant.getVoiceModel(15));
    // Destroying null is allowed and does nothing.
    JobTools::destroyTemporaryModel(nullptr);
}

TEST(JobToolboxTemporary, InitialisersByStateAndVoiceType)
{
    JobTest::ToolBench bench;
    // A plain pointer here; the last line of the test gives the set back.
    auto* set = bench.tools.createTemporaryModel();
    ASSERT_NE(set, nullptr);
    // Turns the insertion switches into one text: a digit for each of the sixteen parts, a slash,
    // and the digit of the first audio input part. A mismatch then shows at a glance which part
    // differs.
    const auto insertionSwitches = [&](MultiParameterModel* multi) {
        std::string on;
        for (std::uint16_t part = 0; part < 16; ++part)
            on += char('0' + read8(multi->parts[part].param8, 54));
        return on + "/" + char('0' + read8(multi->audioInputParts[0].param8, 7));
    };
    MultiParameterModel* multi = JobTools::initTemporaryMultiModel(set, StateTyp_GeneralMulti);
    ASSERT_NE(multi, nullptr);
    // The Multi state serves as the baseline, because the other two states are expected to differ
    // from it only by switched-off parts.
    const std::string initial = insertionSwitches(multi);
    struct Case {
        std::uint32_t state;
        std::size_t firstOff;
    };
    // firstOff is the first part whose switch must be off: Voice keeps part 0 alone, Performance
    // keeps parts 0 to 3.
    for (const Case& c : {Case{StateTyp_GeneralVoice, 1}, Case{StateTyp_GeneralPerformance, 4}}) {
        JobTools::initTemporaryMultiModel(set, c.state);
        // For Performance this is the first 4 baseline digits, then 12 zeros, then "/1" for the
        // audio input part.
        std::string expected = initial.substr(0, c.firstOff) + std::string(16 - c.firstOff, '0') + "/1";
        EXPECT_EQ(insertionSwitches(multi), expected) << c.state;
    }
    JobTools::initTemporaryMultiModel(set, StateTyp_GeneralMulti);
    // Returning to Multi restores the full baseline, so each call initialises afresh and does not
    // just clear more switches.
    EXPECT_EQ(insertionSwitches(multi), initial);

    // Stricter than the getter, which accepts 16 for the metronome: only parts 0 to 15 can be
    // initialised as voices.
    EXPECT_EQ(JobTools::initTemporaryVoiceModel(set, 16, true), nullptr);
    VoiceParameterModel* drum = JobTools::initTemporaryVoiceModel(set, 3, false);
    ASSERT_NE(drum, nullptr);
    // False as the last argument asks for a drum voice, whose type is not 0. The next line turns
    // the same part back into type 0.
    EXPECT_NE(drum->getVoiceType(), 0);
    EXPECT_EQ(JobTools::initTemporaryVoiceModel(set, 3, true)->getVoiceType(), 0);

    ArpeggioParameterModel* arpeggio = JobTools::getTemporaryArpeggioModel(set);
    // Switches parts 0 to 3 on first, so the zeros expected below show that the initialiser
    // cleared them.
    for (std::uint16_t part = 0; part < 16; ++part)
        write8(arpeggio->parts[part].param8, 0, part < 4 ? 1 : 0);
    // The initialiser works in place and returns the set's own arpeggio model, so the pointer
    // taken earlier stays valid.
    ASSERT_EQ(JobTools::initTemporaryArpeggioModel(set, true, 2, true), arpeggio);
    for (std::uint16_t part = 0; part < 16; ++part)
        EXPECT_EQ(read8(arpeggio->parts[part].param8, 0), 0) << part;
    // The common switch ends up on although every part switch is off, so the two levels are set
    // independently.
    EXPECT_EQ(read8(arpeggio->common.param8, 0), 1);
    JobTools::destroyTemporaryModel(set);
}

} // namespace
