/*
 * Checks the jobs that store, load, keep, recall and initialise performances, and the
 * initialisation of a mixing. Requests are packed into argument memory and sent through the
 * assistant, which returns a result cell; some tests call a job object directly to reach its
 * buffer or a single step. What counts afterwards is the live model, often as a serialized image,
 * the editor state with its edit marks and numbers, and the messages captured since the last
 * clear(). Two fixtures put their engine into the performance or the multi state first, because
 * the jobs refuse to work in the wrong one. The tests at the end use engines of their own for
 * failing stores and for the lifetime of the job classes.
 */
#include "parammodel/jobs/PerformanceJobs.h"
#include "content/Data.h"
#include "eventports/MemoryHolder.h"
#include "modeltree/StateTypes.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/jobs/MixingJobs.h"
#include "parammodel/jobs/MultiJobs.h"
#include "parammodel/jobs/tests/MultiJobsTestSupport.h"
#include "parammodel/messaging/assistant/ClientInterface.h"
#include "parammodel/messaging/tools/ActionStateManagementTool.h"
#include "parammodel/messaging/tools/SendMessageTools.h"
#include "parammodel/tests/ParamTestTree.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace CMA;

namespace {

// Performances 0 to 511 fit.
const ContSrv::Interface::Capacities perfCapacities = {3, 2, 512, 4, 2, 4, 8, 5, 4, 3, 6, 2};
// 16 mixing voices.
const ContSrv::Interface::Capacities mixCapacities = {3, 2, 4, 4, 2, 16, 8, 5, 4, 3, 6, 2};

constexpr std::uint32_t reflectMultiExecut = ActionStateManagementTool::ReflectMultiExecut;
// Editor state: common "Current Select Part", "Mode Edit/Compare",
// "Compare State Flag"; performance MSB, LSB, "Program Number", "Current
// Number".
constexpr std::uint16_t currentSelectPart = 0;
// Used for the common block of the editor state and for each part's block alike. 1 marks an edit,
// and a store or a reflect brings it back to 0.
constexpr std::uint16_t modeEditCompare = 2;
constexpr std::uint16_t compareStateFlag = 6;
constexpr std::uint16_t perfProgramNumber = 2;
// A successful store sets this number in any case, while the program number one cell before it
// follows only when the request asks for the selection.
constexpr std::uint16_t perfCurrentNumber = 3;
constexpr std::uint16_t partSwitch = 0;
// Index 1 means the receive channel in a part and the volume in an audio-input part. The two names
// keep the blocks apart.
constexpr std::uint16_t receiveChannel = 1;
constexpr std::uint16_t audioVolume = 1;
constexpr std::uint16_t insertionSwitch = MultiParameterModel::PartNode::Param_InsertionSwitch;

using MultiJobTest::nameOf;
using MultiJobTest::read;
using MultiJobTest::write;

// Whether a captured system-exclusive message is a parameter change of a
// multi, performance or voice block (addresses 0x30 and up; the
// general-operate messages are 0x70).
bool isBlockChange(const TestSupport::Bytes& bytes)
{
    // The size test comes first, so a short message is never indexed. An address byte of 0x3F
    // counts as a block change and 0x70 no longer does.
    return bytes.size() > 7 && bytes[6] >= 0x30 && bytes[6] < 0x70;
}

// Each test gets an engine with room for 512 performances and content storage under a root of its
// own.
class PerformanceJobsTest : public ::testing::Test {
protected:
    PerformanceJobsTest()
    {
        engine.enterState(StmcSrv::StateTyp_GeneralPerformance);
        engine.useDeviceZero();
        // A performance as the instrument starts with, not zero bytes.
        tools.getMultiModel()->initialize(true);
        tools.getArpeggioModel()->initialize(false, true, true);
        // Drops the messages of the setup, as several tests judge a job by what was sent during
        // its run.
        engine.clear();
    }

    // Runs a request through the engine's port handler; answers the job's
    // result cell.
    std::uint32_t run(std::uint32_t eventType, std::vector<std::uint8_t> items, std::uint8_t selector = 1)
    {
        // The selector leads the request and the items follow as bytes. The selector defaults to
        // 1, so a test names it only when the job tells several operations apart.
        JOB::ArgumentMemory request(selector);
        for (std::uint8_t item : items)
            EvtSrv::writeByte(request, item);
        request.rewind();
        JOB::ArgumentMemory reply(0);
        assistant.receiveMain("", eventType, &request, &reply);
        // The reply is rewound because the job has written its result cell into it and left the
        // position behind that cell.
        reply.rewind();
        std::uint32_t cell = 0;
        EvtSrv::readULong(reply, cell);
        return cell;
    }

    // The live performance as multi data.
    std::vector<std::uint8_t> image()
    {
        // Serializes the live performance with 4 parts through a local writer, so the registered
        // recall job and its buffer are not involved.
        MultiRecallBase writer(&tools, EvtTyp_ReflectOfPerf);
        ContSrv::Data data;
        writer.serializeMultiData(&data, 4);
        return {data.getData(), data.getData() + data.getSize()};
    }

    // Gives the performance a few values of its own.
    void edit(std::uint8_t seed)
    {
        // Seed 9 gives the name "Perf 9", the channels 9 to 12, the first EQ values 9 to 12 and 9
        // in the reverb. Different seeds therefore give different images.
        MultiParameterModel& multi = *tools.getMultiModel();
        multi.common.name.setString(("Perf " + std::to_string(seed)).c_str(), true);
        for (std::uint16_t part = 0; part < 4; ++part) {
            write<std::uint8_t>(multi.parts[part].param8, partSwitch, 1);
            write<std::uint8_t>(multi.parts[part].param8, receiveChannel, static_cast<std::uint8_t>(seed + part));
            write<std::uint8_t>(multi.parts[part].eq.param8, 0, static_cast<std::uint8_t>(seed % 20 + part));
        }
        write<std::uint8_t>(multi.reverb.param8, 0, static_cast<std::uint8_t>(seed));
    }

    std::vector<std::uint32_t> voiceLoads() const { return MultiJobTest::voiceLoads(engine); }

    ModelParams<std::uint8_t>& common() { return assistant.getAdditionalModel()->common.param8; }
    ModelParams<std::uint8_t>& perfState() { return assistant.getAdditionalModel()->performance.param8; }

    JobReceiver* job(std::uint32_t eventType)
    {
        // Answers the first receiver registered for the event, or null when there is none.
        std::vector<JobReceiver*> found;
        assistant.getJobReceiver(eventType, found);
        return found.empty() ? nullptr : found.front();
    }
    // The registered recall job, which is the same object that the reflect jobs leave a kept edit
    // in.
    JobPerformanceRecall& recall() { return *dynamic_cast<JobPerformanceRecall*>(job(EvtTyp_JobPerfRecall)); }

    Testing::Engine engine{perfCapacities, ContentTest::uniqueRoot("perfjobs")};
    Assistant& assistant = engine.assistant;
    JobTools& tools = *assistant.getJobTools();
};

TEST_F(PerformanceJobsTest, StoredPerformanceReflectsBackSilently)
{
    edit(3);
    // Marks the performance as edited, so that the 0 after the store shows the job clearing the
    // mark.
    write<std::uint8_t>(common(), modeEditCompare, 1);
    const std::vector<std::uint8_t> stored = image();
    ASSERT_EQ(run(EvtTyp_JobPerformanceStore, {0x3F, 0x40, 2, 1}), JOB::Result_Success);
    EXPECT_EQ(read(common(), modeEditCompare), 0);

    edit(9);
    write<std::uint8_t>(common(), modeEditCompare, 1);
    // Marks the part voices as edited too. The reflect has to clear these four marks along with
    // the common one.
    for (std::uint16_t part = 0; part < 4; ++part)
        tools.setEditFlagToVoice(part);
    // The second edit must really differ from the stored performance, or the equality after the
    // reflect would be empty.
    ASSERT_NE(image(), stored);
    // From here the capture holds only what the reflect sends.
    engine.clear();
    ASSERT_EQ(run(EvtTyp_ReflectOfPerf, {0x3F, 0x40, 2}), JOB::Result_Success);

    // The part voices were loaded last, one after another.
    const std::vector<std::uint32_t> loads = voiceLoads();
    // A reflect loads voices for all 16 parts, although the stored performance holds only 4.
    ASSERT_GE(loads.size(), 16u);
    // Compares the tail of the list: with 20 loads, the entries 4 to 19 must read 0 to 15. Earlier
    // loads are allowed, but none may follow or interrupt this run.
    for (std::uint32_t part = 0; part < 16; ++part)
        EXPECT_EQ(loads[loads.size() - 16 + part], part);
    EXPECT_EQ(image(), stored);
    EXPECT_EQ(nameOf(*tools.getMultiModel()), "Perf 3");
    EXPECT_EQ(read(common(), modeEditCompare), 0);
    for (std::uint16_t part = 0; part < 4; ++part)
        EXPECT_EQ(read(assistant.getAdditionalModel()->parts[part].param8, modeEditCompare), 0) << part;
    // The reflect replaces the whole performance, yet no parameter change of a block may go out
    // for it.
    for (const TestSupport::Bytes& message : engine.sent())
        EXPECT_FALSE(isBlockChange(message)) << TestSupport::hex(message);
    EXPECT_FALSE(tools.isStatusReflectMultiExecut());
}

TEST_F(PerformanceJobsTest, ReflectOfAnEmptySlotInitialisesThePerformance)
{
    struct Case {
        std::uint8_t msb, lsb, program;
    };
    // Four banks of 128 programs make up the 512 places: 0x43/127 is (0x43 - 0x40) * 128 + 127 =
    // 511, the last one, and 0x44/0 lies just behind it. The addresses outside the banks also end
    // in an initialised performance and a success.
    const Case cases[] = {{0x3F, 0x41, 7}, {0x3F, 0x43, 127}, {0x3F, 0x44, 0}, {0x00, 0x00, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.lsb));
        // Undoes the result of the round before, so that each address has to bring about the
        // initialisation itself.
        edit(5);
        ASSERT_EQ(run(EvtTyp_ReflectOfPerf, {c.msb, c.lsb, c.program}), JOB::Result_Success);
        MultiParameterModel& multi = *tools.getMultiModel();
        EXPECT_EQ(nameOf(multi), "InitializedPerform");
        EXPECT_EQ(read(multi.parts[0].param8, partSwitch), 1);
        for (std::uint16_t part = 1; part < 4; ++part)
            EXPECT_EQ(read(multi.parts[part].param8, partSwitch), 0) << part;
        EXPECT_FALSE(tools.isStatusReflectMultiExecut());
    }
}

TEST_F(PerformanceJobsTest, StoreChecksItsBankAndFollowsTheStoredProgram)
{
    struct Case {
        std::uint8_t msb, lsb, program, select;
        std::uint32_t result;
    };
    // Accepted are MSB 0x3F, LSB 0x40 to 0x43 and programs up to 127. The first row is the upper
    // limit, the next three each break one of these conditions, and the last stores without
    // selecting.
    const Case cases[] = {
        {0x3F, 0x43, 127, 1, JOB::Result_Success},       {0x3F, 0x3F, 0, 1, JOB::Result_ArgumentError},
        {0x3F, 0x40, 128, 1, JOB::Result_ArgumentError}, {0x3E, 0x40, 0, 1, JOB::Result_ArgumentError},
        {0x3F, 0x41, 9, 0, JOB::Result_Success},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.program));
        // 44 occurs as a program in no row, so a number that still reads 44 was not touched by the
        // store.
        write<std::uint8_t>(perfState(), perfProgramNumber, 44);
        write<std::uint8_t>(perfState(), perfCurrentNumber, 44);
        EXPECT_EQ(run(EvtTyp_JobPerformanceStore, {c.msb, c.lsb, c.program, c.select}), c.result);
        const bool stored = c.result == JOB::Result_Success;
        EXPECT_EQ(read(perfState(), perfCurrentNumber), stored ? c.program : 44);
        // The row with select 0 stores program 9: the current number becomes 9 while the program
        // number stays 44.
        EXPECT_EQ(read(perfState(), perfProgramNumber), stored && c.select != 0 ? c.program : 44);
    }
    // Wrong mode, no request, a request that ends early.
    EXPECT_EQ(run(EvtTyp_JobPerformanceStore, {0x3F, 0x40}), JOB::Result_ArgumentError);
    // The select item is missing here. A store needs all four bytes and does not assume a value
    // for the last.
    EXPECT_EQ(run(EvtTyp_JobPerformanceStore, {0x3F, 0x40, 1}), JOB::Result_ArgumentError);
    JobReceiver& store = *job(EvtTyp_JobPerformanceStore);
    EXPECT_EQ(store.receiveEvent(EvtTyp_JobPerformanceStore, nullptr, nullptr), JOB::Result_NoneArgumentBufferError);
    engine.enterState(StmcSrv::StateTyp_GeneralMulti);
    EXPECT_EQ(run(EvtTyp_JobPerformanceStore, {0x3F, 0x40, 1, 1}), JOB::Result_CurrentStateError);
}

TEST_F(PerformanceJobsTest, KeepChangeRecallBringsTheKeptPerformanceBack)
{
    edit(4);
    const std::vector<std::uint8_t> kept = image();
    // Selector 3 keeps the live performance and 2 recalls it. Both work on the buffer of the
    // registered job, so the order of the calls matters.
    EXPECT_EQ(run(EvtTyp_JobPerfRecall, {}, 3), JOB::Result_Success);
    edit(8);
    // The second keep replaces the first, so the recall has to bring back seed 8 and not seed 4.
    EXPECT_EQ(run(EvtTyp_JobPerfRecall, {}, 3), JOB::Result_Success);
    const std::vector<std::uint8_t> second = image();
    edit(12);
    // The recalled performance counts as edited. The mark is cleared first so that the 1 found
    // afterwards comes from the recall.
    write<std::uint8_t>(common(), modeEditCompare, 0);
    engine.clear();
    EXPECT_EQ(run(EvtTyp_JobPerfRecall, {}, 2), JOB::Result_Success);
    const std::vector<std::uint32_t> loads = voiceLoads();
    ASSERT_GE(loads.size(), 4u);
    // The recall ends by loading the voices of the four performance parts in order, whereas the
    // reflect of a stored performance ends with 16 loads.
    EXPECT_EQ(std::vector<std::uint32_t>(loads.end() - 4, loads.end()), (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(image(), second);
    EXPECT_NE(image(), kept);
    EXPECT_EQ(read(common(), modeEditCompare), 1);
    for (const TestSupport::Bytes& message : engine.sent())
        EXPECT_FALSE(isBlockChange(message)) << TestSupport::hex(message);
    EXPECT_FALSE(tools.isStatusReflectMultiExecut());
}

TEST_F(PerformanceJobsTest, RecallJobStatesAndDispatch)
{
    // A new job: a recall succeeds and changes nothing.
    JobPerformanceRecall fresh(&tools, EvtTyp_JobPerfRecall);
    edit(2);
    write<std::uint8_t>(common(), modeEditCompare, 0);
    const std::vector<std::uint8_t> before = image();
    // A local job with an empty buffer is used, so nothing kept by the registered one can
    // influence the result.
    JOB::ArgumentMemory recallRequest(2);
    recallRequest.rewind();
    EXPECT_EQ(fresh.receiveEvent(EvtTyp_JobPerfRecall, &recallRequest, nullptr), JOB::Result_Success);
    EXPECT_EQ(image(), before);
    EXPECT_EQ(read(common(), modeEditCompare), 0);

    struct Case {
        const char* what;
        std::uint8_t selector;
        std::vector<std::uint8_t> items;
        std::uint32_t result;
    };
    // The rows depend on their order: the first disables the job, which makes keep and recall
    // refuse, and only after the enable row does a keep succeed and fill the buffer.
    const Case cases[] = {
        {"disable", 1, {0}, JOB::Result_Success},
        {"keep while disabled", 3, {}, JOB::Result_CurrentStateError},
        {"recall while disabled", 2, {}, JOB::Result_CurrentStateError},
        {"enable", 0, {1}, JOB::Result_Success},
        {"keep", 3, {}, JOB::Result_Success},
        {"unknown selector", 5, {}, JOB::Result_ArgumentError},
        {"enable without its item", 1, {}, JOB::Result_ArgumentError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.selector == 0) {
            // Selector 0 writes no cell: the item stands in the selector's
            // place, as a client that starts with an argument sends it.
            JOB::ArgumentMemory request(0);
            EvtSrv::writeULong(request, 0);
            EvtSrv::writeByte(request, c.items[0]);
            request.rewind();
            EXPECT_EQ(fresh.receiveEvent(EvtTyp_JobPerfRecall, &request, nullptr), c.result);
            continue;
        }
        JOB::ArgumentMemory request(c.selector);
        for (std::uint8_t item : c.items)
            EvtSrv::writeByte(request, item);
        request.rewind();
        EXPECT_EQ(fresh.receiveEvent(EvtTyp_JobPerfRecall, &request, nullptr), c.result);
    }
    // The buffer has the size of an image, so the keep stored the complete performance and the two
    // bad requests after it did not empty the buffer.
    EXPECT_EQ(fresh.getRecallBuffer().getSize(), before.size());
    EXPECT_EQ(fresh.execOther(nullptr, nullptr, 2), JOB::Result_NoneArgumentBufferError);
    // Even the enable request depends on the engine state and is refused in the voice state.
    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    JOB::ArgumentMemory enable;
    EvtSrv::writeByte(enable, 1);
    enable.rewind();
    EXPECT_EQ(fresh.receiveEvent(EvtTyp_JobPerfRecall, &enable, nullptr), JOB::Result_CurrentStateError);
}

TEST_F(PerformanceJobsTest, PrepareKeepsTheEditOnlyWhileEditingAndSwitchesOff)
{
    MultiParameterModel& multi = *tools.getMultiModel();
    ArpeggioParameterModel& arpeggio = *tools.getArpeggioModel();
    // Runs one prepare step with the given edit mark and returns how much the recall job then
    // holds.
    auto prepareWith = [&](std::uint8_t mode) {
        JobPerformanceRecall& kept = recall();
        // The buffer is emptied first, so the size returned belongs to this call and not to the
        // one before.
        kept.getRecallBuffer().clear();
        // Both switches are set to 1 beforehand, so that the zeros after the prepare step show it
        // turning them off.
        write<std::uint8_t>(multi.parts[1].param8, insertionSwitch, 1);
        write<std::uint8_t>(arpeggio.parts[1].param8, ArpeggioParameterModel::PartNode::Param_Switch, 1);
        write<std::uint8_t>(common(), modeEditCompare, mode);
        PerformanceCommonReflect& reflect =
            *dynamic_cast<PerformanceCommonReflect*>(job(EvtTyp_ReflectOfPerfCommonBlock));
        EXPECT_EQ(reflect.prepareReflect(true), JOB::Result_Success);
        EXPECT_EQ(read(multi.parts[1].param8, insertionSwitch), 0);
        EXPECT_EQ(read(arpeggio.parts[1].param8, ArpeggioParameterModel::PartNode::Param_Switch), 0);
        return kept.getRecallBuffer().getSize();
    };
    // With the mark at 1 the edit is worth keeping and the buffer fills. With 0 it stays empty,
    // while the switches go off in both cases.
    EXPECT_NE(prepareWith(1), 0u);
    EXPECT_EQ(prepareWith(0), 0u);

    // completeReflect hands every part's voice selection to the first
    // updater of its voice leaves again (here a recorder in front of the
    // engine's own, which stay attached to the model's parts).
    std::string log;
    for (std::uint16_t part = 0; part < 16; ++part) {
        ModelParams<std::uint8_t>& voice = multi.parts[part].voice;
        voice.removeUpdater(nullptr, false);
        voice.addUpdater(new ParamTest::Recorder<std::uint8_t>(&log), false, ModelSrv::ModelPartIndex_All);
    }
    // Gives one part a value of its own, because a log of equal entries could not show which part
    // each of them came from.
    write<std::uint8_t>(multi.parts[5].voice, 0, 63);
    // The write above reaches the recorder as well. Its entry has to go before the step under test
    // runs.
    log.clear();
    auto& reflect = *dynamic_cast<MultiReflect*>(job(EvtTyp_ReflectOfPerfCommonBlock));
    EXPECT_EQ(reflect.completeReflect(true), JOB::Result_Success);
    // Builds the log in part order, one entry of value and cell index per part. Part 5 contributes
    // "63@0;".
    std::string expected;
    for (std::uint16_t part = 0; part < 16; ++part)
        expected += std::to_string(read(multi.parts[part].voice, 0)) + "@0;";
    EXPECT_EQ(log, expected);
    EXPECT_NE(expected.find("63@0"), std::string::npos);
}

TEST_F(PerformanceJobsTest, PartReflectCases)
{
    // Taken from the registered receivers and called directly, so that a part number can be passed
    // without a request around it.
    auto& parts = *dynamic_cast<PerformancePartReflect*>(job(EvtTyp_ReflectOfPerfPartBlock));
    struct Case {
        std::uint8_t part;
        bool comparing;
        std::uint32_t result;
        std::uint8_t editAfter; // the editor state's part 2 "Mode Edit/Compare"
    };
    // The voice load clears the part's edit flag itself, also while
    // comparing; the part job adds no clear of its own then.
    const Case cases[] = {
        {0, false, JOB::Result_Success, 1},       {2, false, JOB::Result_Success, 0},
        {2, true, JOB::Result_Success, 0},        {3, true, JOB::Result_Success, 1},
        {16, true, JOB::Result_Success, 1},       {16, false, JOB::Result_Success, 1},
        {4, false, JOB::Result_ArgumentError, 1},
    };
    ModelParams<std::uint8_t>& part2 = assistant.getAdditionalModel()->parts[2].param8;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.part));
        // Set again in each round, since the rows for part 2 clear it.
        tools.setEditFlagToVoice(2);
        write<std::uint8_t>(common(), compareStateFlag, c.comparing ? 1 : 0);
        engine.clear();
        EXPECT_EQ(parts.execPartReflect(c.part), c.result);
        EXPECT_EQ(read(part2, modeEditCompare), c.editAfter);
        // While comparing, a reflect of parts 0 to 3 leaves the model updates disabled. They are
        // switched on again here so that the next row does not inherit that state.
        if (c.comparing && c.part < 4) {
            EXPECT_FALSE(tools.getMultiModel()->common.param8.isUpdateEnabled());
            parts.enableModelUpdates(true);
        }
    }
    write<std::uint8_t>(common(), compareStateFlag, 0);
    // The same limit holds when the part number arrives in a request.
    EXPECT_EQ(run(EvtTyp_ReflectOfPerfPartBlock, {4, 0}), JOB::Result_ArgumentError);
    EXPECT_EQ(run(EvtTyp_ReflectOfPerfPartBlock, {1, 0}), JOB::Result_Success);
}

TEST_F(PerformanceJobsTest, ReflectFromDataHoldsBackItsMessages)
{
    edit(6);
    ContSrv::Data data;
    // The writer is a temporary that ends with this statement. The serialized bytes live on in the
    // data object.
    MultiRecallBase(&tools, EvtTyp_ReflectOfPerf).serializeMultiData(&data, 4);
    const std::vector<std::uint8_t> saved = image();
    edit(1);
    engine.clear();
    // Serializing has left the position at the end, and the job reads from the current one.
    data.rewind();
    std::uint32_t parts = 0;
    EXPECT_EQ(recall().reflectFromData(&data, parts), JOB::Result_Success);
    // The number of parts comes back as an out parameter and matches the 4 that were written.
    EXPECT_EQ(parts, 4u);
    EXPECT_EQ(image(), saved);
    for (const TestSupport::Bytes& message : engine.sent())
        EXPECT_FALSE(isBlockChange(message)) << TestSupport::hex(message);
    EXPECT_FALSE(tools.isStatusReflectMultiExecut());
}

TEST_F(PerformanceJobsTest, InitialisesTheSelectedBlocks)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> flags; // all, common, parts 1-4, audio input
        bool name, part2, audio0, audio1;
    };
    // The flags stand for all, common, parts 1 to 4 and audio input, so the 1 at index 3 is part
    // 2. The audio-input flag reaches only the first audio part, while "all" resets both.
    const Case cases[] = {
        {"all", {1, 0, 0, 0, 0, 0, 0}, true, true, true, true},
        {"audio input alone", {0, 0, 0, 0, 0, 0, 1}, false, false, true, false},
        {"common and part 2", {0, 1, 0, 1, 0, 0, 0}, true, true, false, false},
    };
    MultiParameterModel& multi = *tools.getMultiModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        edit(7);
        // 7 serves as a mark in the volumes: an audio part that no longer reads 7 has been
        // initialised.
        for (std::uint16_t i = 0; i < 2; ++i)
            write<std::uint8_t>(multi.audioInputParts[i].param8, audioVolume, 7);
        write<std::uint8_t>(common(), modeEditCompare, 0);
        EXPECT_EQ(run(EvtTyp_JobPerfInit, c.flags), JOB::Result_Success);
        // Compares two booleans, so a row also fails when a block changes that its flags did not
        // name.
        EXPECT_EQ(nameOf(multi) == "InitializedPerform", c.name);
        EXPECT_EQ(read(multi.parts[1].param8, partSwitch) == 0, c.part2);
        EXPECT_EQ(read(multi.audioInputParts[0].param8, audioVolume) != 7, c.audio0);
        EXPECT_EQ(read(multi.audioInputParts[1].param8, audioVolume) != 7, c.audio1);
        // An initialised performance is unsaved and counts as edited, whichever blocks were
        // chosen.
        EXPECT_EQ(read(common(), modeEditCompare), 1);
        EXPECT_FALSE(tools.isStatusReflectMultiExecut());
    }
    engine.enterState(StmcSrv::StateTyp_GeneralMulti);
    EXPECT_EQ(run(EvtTyp_JobPerfInit, {1, 0, 0, 0, 0, 0, 0}), JOB::Result_CurrentStateError);
}

// The mixing initialisation in Multi, with 16 mixing voices and the
// instrument behind the capturing bridge.
class MixInitTest : public ::testing::Test {
protected:
    static constexpr std::uint8_t currentMixing = 1;
    // With mixing 1 this is 0x3F8080 + 0x100 = 0x3F8180. Each mixing takes a range of 0x100
    // content numbers.
    static constexpr std::uint32_t firstVoiceOfCurrent = 0x3F8080 + currentMixing * 0x100;

    MixInitTest()
    {
        engine.enterState(StmcSrv::StateTyp_GeneralMulti);
        engine.useDeviceZero();
        tools.getMultiModel()->initialize(true);
        tools.getArpeggioModel()->initialize(false, true, true);
        // The current number must be set before a request runs, because the initialisation removes
        // the mixing voices of the current mixing.
        write<std::uint8_t>(assistant.getAdditionalModel()->multi.param8, multiCurrentNumber, currentMixing);
        addMixingVoices();
        engine.clear();
    }

    // Two mixing voices of the current mixing.
    void addMixingVoices()
    {
        ContSrv::ContentsServiceModel& model = *engine.contentServer->getModelRoot();
        const std::uint16_t first = engine.contentServer->getMixingVoiceIdMin();
        // Enters the content numbers 0x3F8180 and 0x3F8181 straight into the content model,
        // without storing voices. Calling it again is harmless, as it rewrites the same two
        // entries.
        for (std::uint16_t i = 0; i < 2; ++i)
            model.userVoices[first + i].contentNumber = firstVoiceOfCurrent + i;
    }

    // Gives the mixing values an initialisation changes.
    void edit()
    {
        MultiParameterModel& multi = *tools.getMultiModel();
        multi.common.name.setString("Edited", true);
        write<std::uint8_t>(multi.common.param8, commonPan, 10);
        write<std::uint16_t>(tools.getArpeggioModel()->common.param16, 0, 77);
        // Reverses the channels, so part 0 gets 15 and part 15 gets 0. No part ends up on the
        // channel of its own number, since 15 - n = n has no whole solution, and a reset is
        // visible everywhere.
        for (std::uint16_t part = 0; part < 16; ++part)
            write<std::uint8_t>(multi.parts[part].param8, receiveChannel, 15 - part % 16);
        for (std::uint16_t index = 0; index < 2; ++index)
            write<std::uint8_t>(multi.audioInputParts[index].param8, audioVolume, 7);
    }

    // Asks for the first of the two voices only, which stands for both.
    bool mixingVoicesKept() { return tools.checkPresenceOfMixVoiceContent(firstVoiceOfCurrent) == JOB::Result_Success; }

    // The addresses the instrument received, in order.
    std::vector<vi::Address> received() const
    {
        // Keeps the addresses in the order of arrival, because the tests look at which message
        // came last.
        std::vector<vi::Address> addresses;
        for (const auto& [address, data] : MultiJobTest::received(engine))
            addresses.push_back(address);
        return addresses;
    }

    static constexpr std::uint16_t multiCurrentNumber = 1;
    static constexpr std::uint16_t commonPan = 3;
    Testing::Engine engine{mixCapacities, ContentTest::uniqueRoot("mixinit")};
    Assistant& assistant = engine.assistant;
    JobTools& tools = *assistant.getJobTools();
};

TEST_F(MixInitTest, InitialisesWhatTheRequestNames)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> items; // all, GM, common, mask low, mask high, audio mask
        const char* name;
        bool tempoReset, voicesKept;
        std::uint16_t partsInitialised; // bit n: part n
        std::uint8_t audioInitialised;
    };
    // The two mask bytes form one 16-bit value: 0x01 | 0x80 << 8 is 0x8001, which names parts 1
    // and 16. The General MIDI row resets everything as the next row does, but it alone keeps the
    // mixing voices.
    const Case cases[] = {
        {"all, General MIDI", {1, 1, 0, 0, 0, 0}, "GM", true, true, 0xFFFF, 3},
        {"all", {1, 0, 0, 0, 0, 0}, "Initialized Multi", true, false, 0xFFFF, 3},
        {"common alone", {0, 0, 1, 0, 0, 0}, "Initialized Multi", false, true, 0, 0},
        {"parts 1 and 16", {0, 0, 0, 0x01, 0x80, 0}, "Edited", false, true, 0x8001, 0},
        {"audio-input part 2", {0, 0, 0, 0, 0, 2}, "Edited", false, true, 0, 2},
    };
    MultiParameterModel& multi = *tools.getMultiModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        edit();
        // Entered again in every round, because the row "all" removes them.
        addMixingVoices();
        ASSERT_TRUE(mixingVoicesKept());
        JOB::ArgumentMemory request;
        for (std::uint8_t item : {c.items[0], c.items[1], c.items[2]})
            EvtSrv::writeByte(request, item);
        // The part mask travels as one 16-bit item between single bytes, which is why this request
        // is not built with a plain loop.
        EvtSrv::writeUShort(request, static_cast<std::uint16_t>(c.items[3] | c.items[4] << 8));
        EvtSrv::writeByte(request, c.items[5]);
        request.rewind();
        JOB::ArgumentMemory reply(0);
        // Cleared right before the request, so the addresses checked below come from the
        // initialisation alone.
        engine.clear();
        assistant.receiveMain("", EvtTyp_JobMixInit, &request, &reply);
        reply.rewind();
        std::uint32_t result = 0;
        EvtSrv::readULong(reply, result);
        EXPECT_EQ(result, JOB::Result_Success);

        EXPECT_EQ(nameOf(multi), c.name);
        EXPECT_EQ(read(tools.getArpeggioModel()->common.param16, 0) != 77, c.tempoReset);
        for (std::uint16_t part = 0; part < 16; ++part)
            EXPECT_EQ(read(multi.parts[part].param8, receiveChannel) != 15 - part,
                      (c.partsInitialised >> part & 1) != 0)
                << part;
        for (std::uint16_t index = 0; index < 2; ++index)
            EXPECT_EQ(read(multi.audioInputParts[index].param8, audioVolume) != 7,
                      (c.audioInitialised >> index & 1) != 0)
                << index;
        if (c.items[1] == 1) {
            // In the General MIDI setup the tenth part, index 9, gets MSB 127 and the other parts
            // get 0.
            for (std::uint16_t part = 0; part < 16; ++part)
                EXPECT_EQ(read(multi.parts[part].voice, 0), part == 9 ? 127 : 0) << part;
        }
        EXPECT_EQ(mixingVoicesKept(), c.voicesKept);
        EXPECT_EQ(read(assistant.getAdditionalModel()->common.param8, modeEditCompare), 1);
        EXPECT_FALSE(tools.isStatusReflectMultiExecut());
        const std::vector<vi::Address> addresses = received();
        ASSERT_FALSE(addresses.empty());
        // Only the last address is fixed. Whatever blocks were sent, this message has to close the
        // sequence.
        EXPECT_EQ(addresses.back(), (vi::Address{0x70, 0x00, 0x04}));
    }
}

TEST_F(MixInitTest, BothClientFormsReachTheJob)
{
    ClientInterface client(&engine.manager, nullptr);
    MultiParameterModel& multi = *tools.getMultiModel();

    edit();
    engine.clear();
    // The 18 flags are the common block, parts 1 to 16 and the audio input. The third one is thus
    // part 2 and the last the audio input, which resets only the first audio part.
    client.jobMixInit(false, false, true, false, false, false, false, false, false, false, false, false, false, false,
                      false, false, false, true);
    EXPECT_EQ(nameOf(multi), "Edited");
    EXPECT_EQ(read(multi.parts[1].param8, receiveChannel), 1); // part 2: its default channel
    EXPECT_EQ(read(multi.parts[0].param8, receiveChannel), 15);
    EXPECT_NE(read(multi.audioInputParts[0].param8, audioVolume), 7);
    EXPECT_EQ(read(multi.audioInputParts[1].param8, audioVolume), 7);
    EXPECT_TRUE(mixingVoicesKept());
    ASSERT_FALSE(received().empty());
    EXPECT_EQ(received().back(), (vi::Address{0x70, 0x00, 0x04}));

    edit();
    // The form without arguments initialises everything without General MIDI, as the row "all"
    // does, so the mixing voices go too.
    client.jobMixInit();
    EXPECT_EQ(nameOf(multi), "Initialized Multi");
    EXPECT_NE(read(multi.parts[0].param8, receiveChannel), 15);
    EXPECT_NE(read(multi.audioInputParts[1].param8, audioVolume), 7);
    EXPECT_FALSE(mixingVoicesKept());
}

TEST(PerformanceJobsWithoutServer, AFailedStoreKeepsTheEditMarkAndTheNumbers)
{
    // This engine has no content storage to open, so the store fails after its arguments have been
    // accepted.
    Testing::EngineIn engine(StmcSrv::StateTyp_GeneralPerformance);
    AdditionalParameterModel& state = *engine.assistant.getAdditionalModel();
    write<std::uint8_t>(state.common.param8, modeEditCompare, 1);
    write<std::uint8_t>(state.performance.param8, perfCurrentNumber, 12);
    JOB::ArgumentMemory request;
    for (std::uint8_t item : {0x3F, 0x40, 3, 1})
        EvtSrv::writeByte(request, item);
    request.rewind();
    JobPerformanceStore store(engine.assistant.getJobTools(), EvtTyp_JobPerformanceStore);
    EXPECT_EQ(store.receiveEvent(EvtTyp_JobPerformanceStore, &request, nullptr), JOB::Result_OpenContentsError);
    // The mark and the number may change only once the store has succeeded. Otherwise an edit that
    // was not stored would count as stored.
    EXPECT_EQ(read(state.common.param8, modeEditCompare), 1);
    EXPECT_EQ(read(state.performance.param8, perfCurrentNumber), 12);
}

TEST(PerformanceJobsWithoutServer, StatusIsClearAfterAnOpenErrorInitialisationInsideAReflect)
{
    for (std::uint32_t state : {StmcSrv::StateTyp_GeneralPerformance, StmcSrv::StateTyp_GeneralMulti}) {
        Testing::EngineIn engine(state);
        JobTools& tools = *engine.assistant.getJobTools();
        MultiReflect mixing(&tools, EvtTyp_ReflectOfMulti);
        PerformanceReflect performance(&tools, EvtTyp_ReflectOfPerf);
        // With no contents to open, the reflect falls back to an initialisation and still reports
        // success. That initialisation runs inside the reflect, and the status must be clear when
        // the outer call returns.
        EXPECT_EQ(mixing.reflectMultiContentWithVoices(ContSrv::ContType_Template, 0, true), JOB::Result_Success);
        EXPECT_FALSE(tools.isStatusReflectMultiExecut());
        EXPECT_EQ(performance.reflectMultiContentWithVoices(ContSrv::ContType_Performance, 0, true),
                  JOB::Result_Success);
        EXPECT_FALSE(tools.isStatusReflectMultiExecut());
    }
}

TEST(MultiJobsLifetime, EveryClassConstructsAndDestroys)
{
    Testing::Engine engine;
    JobTools* tools = engine.assistant.getJobTools();
    for (int round = 0; round < 3; ++round) {
        // Declared inside the round, so all jobs are destroyed before the next round creates them
        // again and before the engine with its tools goes.
        std::vector<std::unique_ptr<JobReceiver>> jobs;
        jobs.push_back(std::make_unique<MultiRecallBase>(tools, EvtTyp_ReflectOfMulti));
        jobs.push_back(std::make_unique<MultiReflect>(tools, EvtTyp_ReflectOfMulti));
        jobs.push_back(std::make_unique<MultiStoreBase>(tools, EvtTyp_StoreOfMix));
        jobs.push_back(std::make_unique<MultiInitBase>(tools, EvtTyp_JobMixInit));
        jobs.push_back(std::make_unique<JobMixInit>(tools, EvtTyp_JobMixInit));
        jobs.push_back(std::make_unique<PerformanceReflect>(tools, EvtTyp_ReflectOfPerf));
        jobs.push_back(std::make_unique<PerformanceCommonReflect>(tools, EvtTyp_ReflectOfPerfCommonBlock));
        jobs.push_back(std::make_unique<PerformancePartReflect>(tools, EvtTyp_ReflectOfPerfPartBlock));
        jobs.push_back(std::make_unique<JobPerformanceStore>(tools, EvtTyp_JobPerformanceStore));
        jobs.push_back(std::make_unique<JobPerformanceInit>(tools, EvtTyp_JobPerfInit));
        jobs.push_back(std::make_unique<PerformanceRecallCompare>(tools, EvtTyp_RecallCompareOfPerf));
        jobs.push_back(std::make_unique<JobPerformanceRecall>(tools, EvtTyp_JobPerfRecall));
        jobs.push_back(std::make_unique<MultiReflectAtPreStore>(tools, EvtTyp_ReflectOfMultiAtPreStore));
        jobs.push_back(std::make_unique<MultiCommonReflect>(tools, EvtTyp_ReflectOfMultiCommonBlock));
        jobs.push_back(std::make_unique<DemoCommonReflect>(tools, EvtTyp_ReflectOfDemoCommonBlock));
        jobs.push_back(std::make_unique<MultiPartReflect>(tools, EvtTyp_ReflectOfMultiPartBlock));
        jobs.push_back(std::make_unique<DemoPartReflect>(tools, EvtTyp_ReflectOfDemoPartBlock));
        jobs.push_back(std::make_unique<JobMixStore>(tools, EvtTyp_StoreOfMix));
        jobs.push_back(std::make_unique<GetVceContNumberFromMltCont>(tools, EvtTyp_GetProgramNumberForAppointPart));
        for (auto& job : jobs)
            EXPECT_EQ(job->receiveEvent(job->eventType() + 0x1000, nullptr, nullptr), JOB::Result_DoNothing);
    }
}

} // namespace
