/*
 * Drives the performance compare, try and copy jobs through the Assistant and judges them by the
 * serialized bytes of the live performance. The fixture enters the performance state; edit fills
 * the multi model from a seed, image takes its bytes and storeAt stores it, so stored and edited
 * performances can be told apart. Requests go through run: selector 3 begins a compare or try, 2
 * ends it and 1 carries the operation's items. The first test writes the editor state's mode
 * instead, which starts the same compare. The edit's image has to be taken before a compare
 * begins, because the end is checked against it.
 */
#include "parammodel/jobs/CompareJobs.h"
#include "content/Data.h"
#include "eventports/MemoryHolder.h"
#include "modeltree/StateTypes.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/CopyJobs.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/jobs/MultiJobs.h"
#include "parammodel/messaging/tools/ActionStateManagementTool.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace CMA;

namespace {

// Performances 0 to 511 fit.
const ContSrv::Interface::Capacities perfCapacities = {3, 2, 512, 4, 2, 4, 8, 5, 4, 3, 6, 2};

// Editor state: common "Mode Edit/Compare", "Compare State Flag";
// performance MSB, LSB, "Program Number", "Current Number".
constexpr std::uint16_t modeEditCompare = 2;
constexpr std::uint16_t compareStateFlag = 6;
constexpr std::uint16_t perfMsb = 0;
constexpr std::uint16_t perfLsb = 1;
constexpr std::uint16_t perfProgramNumber = 2;
constexpr std::uint16_t perfCurrentNumber = 3;
constexpr std::uint16_t partSwitch = 0;
constexpr std::uint16_t receiveChannel = MultiParameterModel::PartNode::Param_ReceiveChannel;
// An index into the multi common's 8-bit block, although its value travels with audio input 1 and
// not with a common copy; the audio input test relies on that.
constexpr std::uint16_t adConnectType = 40;

using Bytes = std::vector<std::uint8_t>;

template <class T> T read(ModelParams<T>& block, std::uint16_t index)
{
    T value{};
    block.readValue(&value, index, false);
    return value;
}

// T is deduced from both the block and the value, so the calls name it: a plain int literal would
// conflict with the block's std::uint8_t.
template <class T> void write(ModelParams<T>& block, std::uint16_t index, T value)
{
    block.writeValue(&value, index, true);
}

std::string nameOf(MultiParameterModel& multi)
{
    char text[22] = {};
    multi.common.name.getFromServer(text, ModelSrv::ModelPartIndex_All, multi.common.name.getRoot(), false);
    return text;
}

// Holds one engine per test with references into it. The members are initialised in declaration
// order and the constructor body runs last, so engine has to stay the first member.
class CompareJobsTest : public ::testing::Test {
protected:
    CompareJobsTest()
    {
        // The copy jobs answer Result_CurrentStateError in the multi state, so the performance
        // state is entered before any test body runs. The models are then initialised to give the
        // tests a known start.
        engine.enterState(StmcSrv::StateTyp_GeneralPerformance);
        engine.useDeviceZero();
        tools.getMultiModel()->initialize(true);
        tools.getArpeggioModel()->initialize(false, true, true);
        engine.clear();
    }

    // Sends one request and returns the 32-bit result at the start of the reply. The items are
    // written as single bytes behind the selector, and both memories are rewound before they are
    // read. The cell starts at 0, which is what comes back if the reply holds no result.
    std::uint32_t run(std::uint32_t eventType, std::vector<std::uint8_t> items, std::uint8_t selector = 1)
    {
        JOB::ArgumentMemory request(selector);
        for (std::uint8_t item : items)
            EvtSrv::writeByte(request, item);
        request.rewind();
        JOB::ArgumentMemory reply(0);
        assistant.receiveMain("", eventType, &request, &reply);
        reply.rewind();
        std::uint32_t cell = 0;
        EvtSrv::readULong(reply, cell);
        return cell;
    }

    // The live performance as multi data.
    Bytes image()
    {
        // The bytes are copied into the vector before the local Data goes out of scope. Two images
        // are equal only if everything serialized for the four parts is equal, which is how the
        // tests show that nothing else changed.
        MultiRecallBase writer(&tools, EvtTyp_ReflectOfPerf);
        ContSrv::Data data;
        writer.serializeMultiData(&data, 4);
        return {data.getData(), data.getData() + data.getSize()};
    }

    // The same for a single node, so that a node of the system model can be compared with its
    // counterpart in the multi model.
    Bytes nodeImage(ModelSrv::ModelNode& node)
    {
        ContSrv::Data data;
        tools.serializeDataFromOptionalNode(&data, node);
        return {data.getData(), data.getData() + data.getSize()};
    }

    // Gives the performance values of its own, different per seed.
    void edit(std::uint8_t seed)
    {
        // Seed 15 gives name "Perf 15", common value 15, connect type 15 % 2 + 1 = 2, receive
        // channels 15 to 18, part EQ values 15 to 18, audio inputs 15 and 16 and reverb 15. Seed 6
        // gives connect type 1, so a test that watches the connect type needs two seeds of
        // different parity.
        MultiParameterModel& multi = *tools.getMultiModel();
        multi.common.name.setString(("Perf " + std::to_string(seed)).c_str(), true);
        write<std::uint8_t>(multi.common.param8, 0, static_cast<std::uint8_t>(seed % 100));
        write<std::uint8_t>(multi.common.param8, adConnectType, static_cast<std::uint8_t>(seed % 2 + 1));
        for (std::uint16_t part = 0; part < 4; ++part) {
            write<std::uint8_t>(multi.parts[part].param8, partSwitch, 1);
            write<std::uint8_t>(multi.parts[part].param8, receiveChannel, static_cast<std::uint8_t>(seed + part));
            write<std::uint8_t>(multi.parts[part].eq.param8, 0, static_cast<std::uint8_t>(seed % 20 + part));
        }
        write<std::uint8_t>(multi.audioInputParts[0].param8, 1, static_cast<std::uint8_t>(seed));
        write<std::uint8_t>(multi.audioInputParts[1].param8, 1, static_cast<std::uint8_t>(seed + 1));
        write<std::uint8_t>(multi.reverb.param8, 0, static_cast<std::uint8_t>(seed));
    }

    // Stores an edit of seed at 3F 40 program; the editor state then names
    // it.
    Bytes storeAt(std::uint8_t program, std::uint8_t seed)
    {
        // The image is taken before the store, so the returned bytes are those of the live
        // performance that went into the content. The live performance still holds the seed's
        // values afterwards; a test that needs an unsaved edit calls edit again.
        edit(seed);
        const Bytes stored = image();
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(run(EvtTyp_JobPerformanceStore, {0x3F, 0x40, program, 0}), JOB::Result_Success);
        return stored;
    }

    // Checks that a finished job left no trace: both reflect status bits are off and the output
    // group is the one noted when the fixture was built.
    void expectQuiet()
    {
        EXPECT_FALSE(tools.isStatusReflectMultiExecut());
        EXPECT_FALSE(tools.isStatusReflectVoiceExecut());
        EXPECT_EQ(tools.currentGroupId(), group);
    }

    // Finds the receiver registered for the event type, to look at state that no reply carries.
    // Job has to be the class of the first receiver found or one of its bases, as the cast result
    // is dereferenced directly; at throws if none is registered.
    template <class Job> Job& job(std::uint32_t eventType)
    {
        std::vector<JobReceiver*> found;
        assistant.getJobReceiver(eventType, found);
        return *dynamic_cast<Job*>(found.at(0));
    }

    ModelParams<std::uint8_t>& common() { return assistant.getAdditionalModel()->common.param8; }
    ModelParams<std::uint8_t>& perfState() { return assistant.getAdditionalModel()->performance.param8; }

    Testing::Engine engine{perfCapacities, ContentTest::uniqueRoot("comparejobs")};
    Assistant& assistant = engine.assistant;
    JobTools& tools = *assistant.getJobTools();
    // Noted before the constructor body and any job run, so it is the reference for a job that
    // pushes a group and has to put it back.
    std::uint16_t group = tools.currentGroupId();
};

// "Mode Edit/Compare" 1 -> 2 puts the edit aside and plays the stored
// performance; 2 -> 1 brings the edit back.
TEST_F(CompareJobsTest, CompareThroughTheEditorState)
{
    const Bytes stored = storeAt(2, 3);
    edit(9);
    // Mode 1 marks the performance as edited; the compare below is triggered by the step from 1 to
    // 2.
    write<std::uint8_t>(common(), modeEditCompare, 1);
    const Bytes edited = image();
    ASSERT_NE(edited, stored);

    // No request is sent here: the write alone has to start the compare, through the editor
    // state's model.
    write<std::uint8_t>(common(), modeEditCompare, 2);
    EXPECT_EQ(image(), stored);
    EXPECT_EQ(read(common(), modeEditCompare), 2);
    EXPECT_EQ(read(common(), compareStateFlag), 1);
    // The edit lives in the recall buffer while the stored performance plays. The way back empties
    // it, which the second half checks.
    EXPECT_FALSE(job<PerformanceRecallCompare>(EvtTyp_RecallCompareOfPerf).isRecallBufferEmpty());
    expectQuiet();

    write<std::uint8_t>(common(), modeEditCompare, 1);
    EXPECT_EQ(image(), edited);
    EXPECT_EQ(read(common(), modeEditCompare), 1);
    EXPECT_EQ(read(common(), compareStateFlag), 0);
    EXPECT_TRUE(job<PerformanceRecallCompare>(EvtTyp_RecallCompareOfPerf).isRecallBufferEmpty());
    expectQuiet();
}

TEST_F(CompareJobsTest, RecallCompareDispatch)
{
    edit(4);
    const Bytes edited = image();
    // Nothing put aside: the restore does nothing and the reply says so.
    EXPECT_EQ(run(EvtTyp_RecallCompareOfPerf, {}, 2), JOB::Result_DoNothing);
    EXPECT_EQ(run(EvtTyp_RecallCompareOfPerf, {}, 4), JOB::Result_ArgumentError);
    // The editor state names no stored performance: the edit stays in play.
    write<std::uint8_t>(perfState(), perfMsb, 0);
    EXPECT_EQ(run(EvtTyp_RecallCompareOfPerf, {}, 3), JOB::Result_Success);
    EXPECT_EQ(image(), edited);
    // Overwrites the live performance, so that the match below can come only from the edit put
    // aside and not from a performance that was never touched.
    edit(5);
    EXPECT_EQ(run(EvtTyp_RecallCompareOfPerf, {}, 2), JOB::Result_Success);
    EXPECT_EQ(image(), edited);
    // The restore consumed the buffer, so a second one finds nothing.
    EXPECT_EQ(run(EvtTyp_RecallCompareOfPerf, {}, 2), JOB::Result_DoNothing);
    expectQuiet();
}

TEST_F(CompareJobsTest, TryComparisonEntersOnceAndLeavesOnce)
{
    // Leaves the editor state at 3F 40 with current number 2, the place the leave has to return
    // to.
    storeAt(2, 3);
    edit(9);
    const Bytes edited = image();
    auto& tryJob = job<PerfTryComparison>(EvtTyp_TryComparisonOfPerf);

    ASSERT_EQ(run(EvtTyp_TryComparisonOfPerf, {}, 3), JOB::Result_Success);
    EXPECT_TRUE(tryJob.isInTry());
    EXPECT_EQ(read(common(), compareStateFlag), 1);
    // A second enter keeps the first edit.
    tryJob.enableModelUpdates(true);
    // Model updates are switched on only around this edit, because the models keep their values
    // during a try. If the second enter took a new copy, the leave would bring back seed 11
    // instead of seed 9.
    edit(11);
    tryJob.enableModelUpdates(false);
    ASSERT_EQ(run(EvtTyp_TryComparisonOfPerf, {}, 3), JOB::Result_Success);

    // The try names the performance in the editor state; the models keep
    // what they hold while the try lasts.
    ASSERT_EQ(run(EvtTyp_TryComparisonOfPerf, {0x3F, 0x41, 5}), JOB::Result_Success);
    EXPECT_EQ(read(perfState(), perfLsb), 0x41);
    EXPECT_EQ(read(perfState(), perfProgramNumber), 5);
    // What is tried is played with the updates on.
    tryJob.enableModelUpdates(true);
    edit(12);
    tryJob.enableModelUpdates(false);
    // The tried values must differ from the edit, otherwise the comparison after the leave would
    // prove nothing.
    EXPECT_NE(image(), edited);

    ASSERT_EQ(run(EvtTyp_TryComparisonOfPerf, {}, 2), JOB::Result_Success);
    EXPECT_FALSE(tryJob.isInTry());
    EXPECT_EQ(image(), edited);
    EXPECT_EQ(read(perfState(), perfMsb), 0x3F);
    EXPECT_EQ(read(perfState(), perfLsb), 0x40);
    EXPECT_EQ(read(perfState(), perfCurrentNumber), 2);
    EXPECT_EQ(read(common(), compareStateFlag), 0);
    EXPECT_TRUE(tryJob.isRecallBufferEmpty());

    // A second leave restores nothing.
    edit(13);
    // Seed 13 differs from the edit that was restored, so a leave that restored it a second time
    // would show here.
    const Bytes later = image();
    ASSERT_EQ(run(EvtTyp_TryComparisonOfPerf, {}, 2), JOB::Result_Success);
    EXPECT_EQ(image(), later);
    expectQuiet();
}

TEST_F(CompareJobsTest, TryRequestEntersOnlyWhileTheEditorAsks)
{
    auto& tryJob = job<PerfTryComparison>(EvtTyp_TryComparisonOfPerf);
    struct Case {
        std::uint8_t leaf;
        bool entered;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(int(c.leaf));
        // The leaf decides whether a request with items also enters the try: with 0 it only moves
        // the editor state to 3F 41 program 7, with 1 it enters as well. The leave succeeds in
        // both cases.
        assistant.getAdditionalModel()->performance.tryComparison.set(c.leaf, false);
        ASSERT_EQ(run(EvtTyp_TryComparisonOfPerf, {0x3F, 0x41, 7}), JOB::Result_Success);
        EXPECT_EQ(read(perfState(), perfLsb), 0x41);
        EXPECT_EQ(read(perfState(), perfProgramNumber), 7);
        EXPECT_EQ(tryJob.isInTry(), c.entered);
        EXPECT_EQ(read(common(), compareStateFlag), c.entered ? 1 : 0);
        ASSERT_EQ(run(EvtTyp_TryComparisonOfPerf, {}, 2), JOB::Result_Success);
        EXPECT_EQ(read(common(), compareStateFlag), 0);
    }
    // Two of the three items, so the request ends before the program number.
    EXPECT_EQ(run(EvtTyp_TryComparisonOfPerf, {0x3F, 0x41}), JOB::Result_ArgumentError);
}

TEST_F(CompareJobsTest, CategorySearchLeaves)
{
    // The first leave, without an enter, goes back to the defaults.
    write<std::uint8_t>(perfState(), perfProgramNumber, 9);
    // The items are the return flag and the restore flag. The program goes from 9 back to 0 in
    // bank 3F 40; this has to run before any enter of the search has noted a place to return to.
    ASSERT_EQ(run(EvtTyp_TryComparisonOfPerfCtgrySrch, {1, 0}, 2), JOB::Result_Success);
    EXPECT_EQ(read(perfState(), perfMsb), 63);
    EXPECT_EQ(read(perfState(), perfLsb), 64);
    EXPECT_EQ(read(perfState(), perfProgramNumber), 0);

    // Program 5 is stored first and program 2 last, so the editor state names program 2 when the
    // search is entered.
    storeAt(5, 21);
    storeAt(2, 3);
    edit(9);
    write<std::uint8_t>(common(), modeEditCompare, 1);
    const Bytes edited = image();
    auto& recall = job<JobPerformanceRecall>(EvtTyp_JobPerfRecall);

    struct Case {
        const char* what;
        std::uint8_t returnFlag, restoreFlag;
        bool editBack;
    };
    const Case cases[] = {
        {"return with the edit", 1, 1, true},
        {"return to the stored one", 1, 0, false},
        {"stay; the edit goes to the recall", 0, 0, false},
    };
    // The rounds share one engine, so each has to end with the edit of seed 9 live again; the
    // first assertion of the next round checks that.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(image(), edited);
        ASSERT_EQ(run(EvtTyp_TryComparisonOfPerfCtgrySrch, {1}, 3), JOB::Result_Success);
        // The edit recall is disabled while the search lasts and enabled again by the leave.
        EXPECT_FALSE(recall.isEnabled());
        ASSERT_EQ(run(EvtTyp_TryComparisonOfPerfCtgrySrch, {0x3F, 0x40, 5}), JOB::Result_Success);
        // Unlike the plain try, the search loads the named performance into the models at once.
        ASSERT_NE(image(), edited);
        ASSERT_EQ(run(EvtTyp_TryComparisonOfPerfCtgrySrch, {c.returnFlag, c.restoreFlag}, 2), JOB::Result_Success);
        EXPECT_TRUE(recall.isEnabled());
        EXPECT_EQ(image() == edited, c.editBack);
        if (c.returnFlag != 0)
            EXPECT_EQ(read(perfState(), c.editBack ? perfCurrentNumber : perfProgramNumber), 2);
        if (!c.editBack) {
            // The edit recall brings the edit back.
            if (c.returnFlag == 0) {
                // After staying, the searched performance is live and the edit can be reached only
                // through the recall job, which proves that the leave handed it over.
                ASSERT_EQ(run(EvtTyp_JobPerfRecall, {}, 2), JOB::Result_Success);
                EXPECT_EQ(image(), edited);
            } else {
                // The stored performance of seed 3 is live here; seed 9 on top of it gives the
                // same bytes as the original edit.
                edit(9);
            }
        }
        EXPECT_EQ(read(common(), modeEditCompare), 1);
        write<std::uint8_t>(common(), modeEditCompare, 1);
        expectQuiet();
    }
}

TEST_F(CompareJobsTest, PartCopyErrorsChangeNothing)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> items;
    };
    // The items are the edit flag, MSB, LSB, program, source block and target block. With the flag
    // 1 the source is the live edit, with 0 the stored performance named by the next three. Block
    // 0 is the common, 1 to 4 are the parts and 5 and 6 the audio inputs.
    const Case cases[] = {
        {"same block from the edit", {1, 0, 0, 0, 2, 2}},
        {"common onto a part", {1, 0, 0, 0, 0, 1}},
        {"part onto common", {0, 0x3F, 0x40, 0, 1, 0}},
        {"part onto audio input", {1, 0, 0, 0, 1, 5}},
        {"block 7", {1, 0, 0, 0, 7, 1}},
        {"no performance bank", {0, 0x3F, 0x3F, 0, 1, 2}},
        {"program beyond the bank", {0, 0x3F, 0x40, 128, 1, 2}},
        {"short request", {1, 0, 0, 0, 1}},
    };
    edit(6);
    const Bytes edited = image();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(EvtTyp_JobPerfCopy_Part, c.items), JOB::Result_ArgumentError);
        EXPECT_EQ(image(), edited);
    }
    engine.enterState(StmcSrv::StateTyp_GeneralMulti);
    // The items are valid in the performance state, so the answer can come only from the state.
    EXPECT_EQ(run(EvtTyp_JobPerfCopy_Part, {1, 0, 0, 0, 1, 2}), JOB::Result_CurrentStateError);
    EXPECT_EQ(run(EvtTyp_JobPerfCopy_Voice, {0, 0, 0, 0, 0, 1, 1}), JOB::Result_CurrentStateError);
}

TEST_F(CompareJobsTest, PartCopyFromTheEdit)
{
    edit(6);
    MultiParameterModel& multi = *tools.getMultiModel();
    ArpeggioParameterModel& arpeggio = *tools.getArpeggioModel();
    // Source and target get different arpeggio values, so that the 1 found in the target
    // afterwards must have been copied.
    write<std::uint8_t>(arpeggio.parts[0].param8, 1, 1);
    write<std::uint8_t>(arpeggio.parts[2].param8, 1, 0);
    write<std::uint8_t>(multi.parts[0].param8, 5, 33);
    // Source block 1 is parts[0] and target block 3 is parts[2].
    ASSERT_EQ(run(EvtTyp_JobPerfCopy_Part, {1, 0, 0, 0, 1, 3}), JOB::Result_Success);
    EXPECT_EQ(read(multi.parts[2].param8, 5), 33);
    // The receive channel is not copied. The edit gave the target 6 + 2 = 8 and the source 6;
    // after the copy the target holds its own part index, 2.
    EXPECT_EQ(read(multi.parts[2].param8, receiveChannel), 2);
    EXPECT_EQ(read(multi.parts[2].eq.param8, 0), read(multi.parts[0].eq.param8, 0));
    EXPECT_EQ(read(arpeggio.parts[2].param8, 1), 1);
    EXPECT_EQ(read(multi.parts[0].param8, receiveChannel), 6) << "the source stays";
    expectQuiet();
}

TEST_F(CompareJobsTest, CommonAndAudioInputCopiesFromAStoredPerformance)
{
    storeAt(4, 15);
    MultiParameterModel& multi = *tools.getMultiModel();
    const std::uint8_t common0 = read(multi.common.param8, 0);
    const std::uint8_t reverb0 = read(multi.reverb.param8, 0);
    edit(6);
    ASSERT_NE(read(multi.common.param8, 0), common0);
    ASSERT_NE(read(multi.reverb.param8, 0), reverb0);
    ASSERT_EQ(run(EvtTyp_JobPerfCopy_Part, {0, 0x3F, 0x40, 4, 0, 0}), JOB::Result_Success);
    EXPECT_EQ(nameOf(multi), "Perf 15");
    EXPECT_EQ(read(multi.common.param8, 0), common0);
    EXPECT_EQ(read(multi.reverb.param8, 0), reverb0);
    // The stored performance holds connect type 2 and the edit 1, so a common copy that took it
    // along would fail here.
    EXPECT_EQ(read(multi.common.param8, adConnectType), 1) << "the audio input's own";

    ASSERT_EQ(run(EvtTyp_JobPerfCopy_Part, {0, 0x3F, 0x40, 4, 6, 5}), JOB::Result_Success);
    // Seed 15 stored 15 in the first audio input and 16 in the second. Block 6 onto block 5
    // therefore brings 16, and the next copy, from block 5, brings 15 together with connect type
    // 2.
    EXPECT_EQ(read(multi.audioInputParts[0].param8, 1), 16);
    EXPECT_EQ(read(multi.common.param8, adConnectType), 1) << "only from audio input 1";
    ASSERT_EQ(run(EvtTyp_JobPerfCopy_Part, {0, 0x3F, 0x40, 4, 5, 5}), JOB::Result_Success);
    EXPECT_EQ(read(multi.audioInputParts[0].param8, 1), 15);
    EXPECT_EQ(read(multi.common.param8, adConnectType), 2);
    ASSERT_EQ(run(EvtTyp_JobPerfCopy_Part, {0, 0x3F, 0x40, 4, 5, 6}), JOB::Result_Success);
    EXPECT_EQ(read(multi.audioInputParts[1].param8, 1), 15);
    // A performance never stored is copied from an initialised one.
    ASSERT_EQ(run(EvtTyp_JobPerfCopy_Part, {0, 0x3F, 0x43, 100, 0, 0}), JOB::Result_Success);
    EXPECT_EQ(nameOf(multi), "Initialized Multi");
    expectQuiet();
}

// Every pair that can be copied, looked at between the compare's begin and
// end: the end brings the edit back as it was.
TEST_F(CompareJobsTest, EveryPartCopyPairComparedAndRestored)
{
    storeAt(4, 15);
    edit(6);
    write<std::uint8_t>(common(), modeEditCompare, 1);
    const Bytes edited = image();
    // The common and the four audio input pairs are listed and the loops add the 16 part pairs, 21
    // in all.
    std::vector<std::pair<std::uint8_t, std::uint8_t>> pairs = {{0, 0}, {5, 5}, {5, 6}, {6, 5}, {6, 6}};
    for (std::uint8_t from = 1; from <= 4; ++from)
        for (std::uint8_t to = 1; to <= 4; ++to)
            pairs.emplace_back(from, to);
    auto& copyJob = job<JobPerformanceCopyPart>(EvtTyp_JobPerfCopy_Part);
    for (const auto& [from, to] : pairs) {
        SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
        ASSERT_EQ(run(EvtTyp_JobPerfCopy_Part, {}, 3), JOB::Result_Success);
        EXPECT_TRUE(copyJob.isInCompare());
        EXPECT_EQ(read(common(), compareStateFlag), 1);
        // Two copies in a row: each starts from the edit.
        ASSERT_EQ(run(EvtTyp_JobPerfCopy_Part, {0, 0x3F, 0x40, 4, from, to}), JOB::Result_Success);
        const Bytes copied = image();
        ASSERT_EQ(run(EvtTyp_JobPerfCopy_Part, {0, 0x3F, 0x40, 4, from, to}), JOB::Result_Success);
        EXPECT_EQ(image(), copied);
        // Holds for every pair because the seeds do not overlap: the stored part EQ values are 15
        // to 18 and the edit's 6 to 9, the audio inputs 15 and 16 against 6 and 7.
        EXPECT_NE(copied, edited);
        ASSERT_EQ(run(EvtTyp_JobPerfCopy_Part, {}, 2), JOB::Result_Success);
        EXPECT_FALSE(copyJob.isInCompare());
        EXPECT_EQ(image(), edited);
        EXPECT_EQ(read(common(), modeEditCompare), 1);
        EXPECT_EQ(read(common(), compareStateFlag), 0);
        expectQuiet();
    }
    // The last round closed its compare, so there is nothing left to end.
    EXPECT_EQ(run(EvtTyp_JobPerfCopy_Part, {}, 2), JOB::Result_DoNothing);
}

TEST_F(CompareJobsTest, VoiceEffectCopies)
{
    edit(6);
    MultiParameterModel& multi = *tools.getMultiModel();
    SystemParameterModel& system = *tools.getSystemModel();
    const Bytes edited = image();
    // Nothing asked; chorus from a bank that is no voice bank.
    EXPECT_EQ(run(EvtTyp_JobPerfCopy_Voice, {0x3F, 0, 0, 0, 0, 0, 0}), JOB::Result_DoNothing);
    EXPECT_EQ(run(EvtTyp_JobPerfCopy_Voice, {0x3F, 0x3F, 0, 1, 0, 0, 0}), JOB::Result_ArgumentError);
    EXPECT_EQ(run(EvtTyp_JobPerfCopy_Voice, {0x3F, 0x0C, 72, 0, 1, 0, 0}), JOB::Result_ArgumentError);
    EXPECT_EQ(image(), edited);

    // Master EQ and effect come from the system, whatever the bank says.
    write<std::uint8_t>(system.masterEq.param8, 0, 5);
    ASSERT_NE(nodeImage(multi.masterEq), nodeImage(system.masterEq));
    // Bank 3F 3F was refused above when chorus was asked; with only the master flags set the bank
    // is not looked at.
    ASSERT_EQ(run(EvtTyp_JobPerfCopy_Voice, {0x3F, 0x3F, 0, 0, 0, 1, 1}), JOB::Result_Success);
    EXPECT_EQ(nodeImage(multi.masterEq), nodeImage(system.masterEq));
    EXPECT_EQ(nodeImage(multi.masterEffect), nodeImage(system.masterEffect));

    // Reverb and chorus from a voice; its data is that of an initialised
    // voice when it was never stored.
    const Bytes chorusBefore = nodeImage(multi.chorus);
    ASSERT_EQ(run(EvtTyp_JobPerfCopy_Voice, {0x3F, 0, 3, 0, 1, 0, 0}), JOB::Result_Success);
    // The edit set this reverb value to 6, so another value shows that the voice's reverb arrived.
    EXPECT_NE(read(multi.reverb.param8, 0), 6);
    EXPECT_EQ(nodeImage(multi.chorus), chorusBefore) << "chorus not asked";
    expectQuiet();
}

TEST_F(CompareJobsTest, VoiceCopyComparedAndRestored)
{
    edit(6);
    write<std::uint8_t>(common(), modeEditCompare, 1);
    // Gives the system a master EQ value of its own, so that the copy has something to change and
    // the end of the compare something to undo.
    write<std::uint8_t>(tools.getSystemModel()->masterEq.param8, 0, 5);
    const Bytes edited = image();
    ASSERT_EQ(run(EvtTyp_JobPerfCopy_Voice, {}, 3), JOB::Result_Success);
    ASSERT_EQ(run(EvtTyp_JobPerfCopy_Voice, {0x3F, 0, 3, 1, 1, 1, 1}), JOB::Result_Success);
    EXPECT_NE(image(), edited);
    ASSERT_EQ(run(EvtTyp_JobPerfCopy_Voice, {}, 2), JOB::Result_Success);
    EXPECT_EQ(image(), edited);
    EXPECT_EQ(read(common(), compareStateFlag), 0);
    expectQuiet();
}

} // namespace
