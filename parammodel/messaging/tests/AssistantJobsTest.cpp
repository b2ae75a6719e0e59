/*
 * Runs jobs through the Assistant's port handler, a client interface and the job toolbox, and
 * compares what each path answers with the state of one served engine. A dispatch is judged by its
 * port result, its four-byte reply cell, the values written to the dialog result's Execute and the
 * debug text. The client and toolbox tests compare pointers, so a second copy of a model would
 * fail them. The record tests write nodes into one data stream and read them back in the order of
 * writing, because the stream has a single read position. The fixture builds a new engine for each
 * test, so jobs added in one test do not reach the next.
 */
#include "content/Data.h"
#include "eventports/MemoryHolder.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/JobReceiver.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "parammodel/messaging/assistant/ClientInterface.h"
#include "parammodel/messaging/tools/InsertionUnitManagementTool.h"
#include "parammodel/tests/ParamTestTree.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace CMA;

namespace {

// Answers a fixed result for its code and counts its calls.
class FixedJob : public JobReceiver {
public:
    FixedJob(JobTools* tools, std::uint32_t code, std::uint32_t answer)
        : JobReceiver(tools, code)
        , answer(answer)
    {
    }
    // Neither holder is touched, so whatever dispatch() finds in the reply was put there from the
    // returned value by the dispatching side.
    std::uint32_t execEvent(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*) override
    {
        ++calls;
        return answer;
    }
    std::uint32_t answer;
    int calls = 0;
};

class AssistantJobsTest : public ::testing::Test {
protected:
    // Attached before the test body runs, so the recorder hears every write to the dialog result
    // that a dispatch makes, including values that are overwritten at once. Reading the parameter
    // afterwards would show only the last one.
    void SetUp() override
    {
        executeLog = new ParamTest::Recorder<std::uint8_t>();
        a.getAdditionalModel()->dialogResult.param8.addUpdater(executeLog, false, ModelSrv::ModelPartIndex_All);
    }

    // Runs eventType through the port handler; answers (port result, reply
    // cell).
    std::pair<std::uint32_t, std::uint32_t> dispatch(std::uint32_t eventType)
    {
        JOB::ArgumentMemory request;
        request.rewind();
        // The reply starts without content. Writing moves its position, so it is rewound before
        // the cell is read back.
        JOB::ArgumentMemory reply(0);
        const std::uint32_t result = a.receiveMain("", eventType, &request, &reply);
        reply.rewind();
        std::uint32_t cell = 0;
        // The checks are EXPECT and not ASSERT because gtest's fatal assertions need a function
        // returning void. If the read fails, the cell stays 0 and the test goes on.
        EXPECT_TRUE(EvtSrv::readULong(reply, cell));
        EXPECT_EQ(reply.getSize(), 4u);
        return {result, cell};
    }

    // Must stay above the reference below: members are initialised in the order of declaration,
    // and the reference binds to the Assistant inside this engine.
    Testing::Engine engine;
    Assistant& a = engine.assistant;
    ParamTest::Recorder<std::uint8_t>* executeLog = nullptr;
};

TEST_F(AssistantJobsTest, DispatchFramesHolderJobsWithTheDialogResult)
{
    // Owned by the Assistant from here on (holder) or by this test (bulk).
    // Codes no job of the engine has.
    auto* success = new FixedJob(a.getJobTools(), 0x17, JOB::Result_Success);
    auto* failing = new FixedJob(a.getJobTools(), 0x18, JOB::Result_ArgumentError);
    auto* quiet = new FixedJob(a.getJobTools(), 0x19, JOB::Result_Void);
    a.getJobReceiveHolder()->insert(a.getJobReceiveHolder()->end(), {success, failing, quiet});
    FixedJob bulk(a.getJobTools(), EvtTyp_JobMixBulk, JOB::Result_UnknownError);
    a.getBulkReceiver()->push_back(&bulk);

    // The port result only tells whether a receiver took the event; the job's own answer is in the
    // cell. Code 0x18 shows the difference: the port says success while the cell holds the
    // argument error. In the Execute strings the first number of an entry is the value: 0 at the
    // start, then 1 for success or 2 for an error. A void answer leaves it at 0, and a code
    // without a receiver ends like a failed job.
    struct Case {
        std::uint32_t event;
        std::uint32_t portResult, cell;
        const char* execute; // what the dialog result's Execute heard
        bool debugLine;
    };
    const Case cases[] = {
        {0x17, EvtSrv::EvtRes_Success, JOB::Result_Success, "0@0;1@0;", false},
        {0x18, EvtSrv::EvtRes_Success, JOB::Result_ArgumentError, "0@0;2@0;", true},
        {0x19, EvtSrv::EvtRes_Success, JOB::Result_Void, "0@0;", false},
        {0x70, EvtSrv::EvtRes_DoNothing, JOB::Result_DoNothing, "0@0;2@0;", true},
        // A bulk job never touches the dialog result, whatever it answers.
        {EvtTyp_JobMixBulk, EvtSrv::EvtRes_Success, JOB::Result_UnknownError, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Log and capture start afresh for each case, so that a line or value left by an earlier
        // dispatch cannot satisfy a later one.
        executeLog->log.clear();
        JSTD::JDebug::Capture capture;
        const auto [result, cell] = dispatch(c.event);
        EXPECT_EQ(result, c.portResult);
        EXPECT_EQ(cell, c.cell);
        EXPECT_EQ(executeLog->log, c.execute);
        EXPECT_EQ(capture.text().find("The event(job) Unknown error. \n") != std::string::npos, c.debugLine);
    }
    EXPECT_EQ(success->calls, 1);
    EXPECT_EQ(bulk.calls, 1);

    // One vector serves all three lookups. A hit appends to it and a miss leaves it alone, so it
    // ends with the holder job and then the bulk job.
    std::vector<JobReceiver*> found;
    EXPECT_TRUE(a.getJobReceiver(0x18, found));
    EXPECT_TRUE(a.getJobReceiver(EvtTyp_JobMixBulk, found));
    EXPECT_FALSE(a.getJobReceiver(0x70, found));
    EXPECT_EQ(found, (std::vector<JobReceiver*>{failing, &bulk}));
}

TEST_F(AssistantJobsTest, ClientsReachTheJobsAndShareTheServedModels)
{
    // The client gets the port manager and not the Assistant, so the jobs and models below are
    // found through the manager.
    ModelInterface client(&engine.manager, nullptr);
    // The voice init job refuses outside Voice; the engine starts in Main.
    EXPECT_EQ(client.jobVoiceInitNormal(), JOB::Result_CurrentStateError);
    EXPECT_EQ(client.jobMixInit(), EvtSrv::EvtRes_Success); // delivered, not waited for

    MultiParameterModel* multi = nullptr;
    EXPECT_EQ(client.createClientMultiParameterModel(multi), CreateResult_Existing);
    EXPECT_EQ(multi, a.getMultiModel());
    SystemParameterModel* system = nullptr;
    EXPECT_EQ(client.createClientSystemParameterModel(system), CreateResult_Existing);
    EXPECT_EQ(system, a.getSystemModel());
    AdditionalParameterModel* additional = nullptr;
    EXPECT_EQ(client.createClientAdditionalParameterModel(additional), CreateResult_Existing);
    EXPECT_EQ(additional, a.getAdditionalModel());
    VoiceParameterModel* voice = nullptr;
    // Index 15 is the last of the sixteen parts; index 16 of the voice models is the metronome,
    // which has its own call below.
    EXPECT_EQ(client.createClientVoiceParameterModel(voice, 15), CreateResult_Existing);
    EXPECT_EQ(voice, a.getVoiceModel(15));
    EXPECT_EQ(client.createClientMetronomeParameterModel(), a.getMetronomeModel(0));
    // Each of these gives back one create call above. Without the balance the count checked below
    // would be higher than 1.
    client.destroyClientMultiParameterModel(multi);
    client.destroyClientSystemParameterModel(system);
    client.destroyClientAdditionalParameterModel(additional);
    client.destroyClientVoiceParameterModel(voice, 15);
    client.destroyClientMetronomeParameterModel(a.getMetronomeModel(0));
    // Still served: the set holds its own reference.
    EXPECT_EQ(a.getMultiModel()->getReferenceCount(), 1);
    EXPECT_EQ(client.getMltModel(), a.getMultiModel());
}

TEST_F(AssistantJobsTest, ToolboxReachesTheServedSet)
{
    JobTools* tools = a.getJobTools();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->getWork(), a.getWork());
    EXPECT_EQ(tools->getEventPortManager(), &engine.manager);
    EXPECT_EQ(tools->getSendMessageTools(), a.getSendMessageTools());
    EXPECT_EQ(tools->getMultiModel(), a.getMultiModel());
    EXPECT_EQ(tools->getMetronomeModel(), tools->getVoiceModel(16));
    EXPECT_EQ(tools->getVoiceModels(), a.getVoiceModels());
    EXPECT_EQ(tools->getWaveformModel(), a.getWaveformModel());
    EXPECT_EQ(tools->getArpeggioModel(), a.getArpeggioModel());
    EXPECT_EQ(tools->getSystemModel(), a.getSystemModel());
    EXPECT_EQ(tools->getMasterModel(), a.getMasterModel());
    EXPECT_EQ(tools->getRemoteModel(), a.getRemoteModel());
    EXPECT_EQ(tools->getAdditionalModel(), a.getAdditionalModel());

    InsertionUnitManagementTool* units = a.getInsertionUnitTool();
    EXPECT_EQ(tools->getNumberOfUsingInsUnit(), static_cast<std::uint8_t>(units->entryCount()));
    EXPECT_EQ(tools->checkNumberOfUsingInsUnit(), units->entryCount() == units->unitCount());

    // Both values are written, so a flag that is already set or clear cannot pass by chance. The 9
    // is neither answer and shows up if the read leaves the variable alone.
    for (const bool flag : {true, false}) {
        EXPECT_TRUE(tools->setCompareStateFlag(flag));
        std::uint8_t value = 9;
        a.getAdditionalModel()->common.param8.readValue(&value, 6, false);
        EXPECT_EQ(value, flag ? 1 : 0);
    }

    VoiceReflect reflect(tools, EvtTyp_ReflectOfVoice);
    EXPECT_EQ(reflect.eventType(), EvtTyp_ReflectOfVoice);
}

TEST_F(AssistantJobsTest, VoiceRecordsLandInTheSetsVoicesAndRestoreTheCorrection)
{
    JobTools* tools = a.getJobTools();
    VoiceParameterModel* voice = a.getVoiceModel(2);
    ContSrv::Data data;
    // This order is the order of the readers below. The records come from part 2, and element 1 is
    // later read into element 0, so a record is not bound to the part or element it was taken
    // from.
    tools->serializeDataFromOptionalNode(&data, voice->common);
    tools->serializeDataFromOptionalNode(&data, voice->elements[1]);
    tools->serializeDataFromOptionalNode(&data, voice->audition);
    tools->serializeDataFromOptionalNode(&data, a.getArpeggioModel()->common);

    // Into part 5 and the metronome (16).
    for (const std::uint16_t part : {5, 16}) {
        SCOPED_TRACE(part);
        data.rewind();
        tools->deserializeDataToVoiceCommonNode(&data, part);
        tools->deserializeDataToVoiceElementNode(&data, part, 0);
        tools->deserializeDataToVoiceAuditionNode(&data, part);
        tools->deserializeDataToArpeggioCommonNode(&data);
        // No read error and the position at the end together show that the four readers took
        // exactly what the four writers put in, neither less nor more.
        EXPECT_FALSE(data.hasReadError());
        EXPECT_TRUE(data.isEnd());
        // Checked after the read, so a reader that switches this off while it applies a record has
        // to switch it on again.
        EXPECT_TRUE(tools->getVoiceModel(part)->elements[0].param8.isCorrectType());
    }

    // A part or element the set has no node for reads nothing.
    for (const auto& [part, element] : {std::pair<std::uint16_t, std::uint16_t>{17, 0}, {0, 73}, {16, 1}}) {
        SCOPED_TRACE(part * 100 + element);
        data.rewind();
        tools->deserializeDataToVoiceElementNode(&data, part, element);
        EXPECT_TRUE(data.hasReadError());
        EXPECT_EQ(data.tell(), 0);
    }
}

} // namespace

namespace {

// What the applied parameters put into the tone generator's buffers leaves
// as one bulk command with the part as sub-code.
TEST_F(AssistantJobsTest, RecordReadersFlushTheToneGeneratorBuffers)
{
    JobTools* tools = a.getJobTools();
    // As the voice and waveform jobs do: the waveform updaters collect under
    // their own bit only.
    a.getActionStateTool()->setStatus(ActionStateManagementTool::SendTgiType |
                                      ActionStateManagementTool::SendTgiTypeToWaveform);
    WaveParameterModel::ElementNode& element = a.getWaveformModel()->parts[0].elements[0];
    ContSrv::Data data;
    tools->serializeDataFromOptionalNode(&data, a.getVoiceModel(5)->common);
    tools->serializeDataFromOptionalNode(&data, element.keybanks[0]);
    tools->serializeDataFromOptionalNode(&data, element.common);
    data.rewind();

    struct Step {
        std::function<void()> read;
        TGInterfaceBuffer& buffer;
        std::uint32_t command;
    };
    // The steps are not independent: each continues in the stream where the one before stopped, so
    // their order must match the three writes above. The lowest byte of the command is the part
    // passed to the reader: 5 gives 0705, 3 gives 0803 and 1 gives 0801.
    const Step steps[] = {
        {[&] { tools->deserializeDataToVoiceCommonNode(&data, 5); }, a.getVoiceTgiBuffer(), 0xF0000705},
        {[&] { tools->deserializeDataToWaveformKeybankNode(&data, 3, element.keybanks[0]); }, a.getWaveformTgiBuffer(),
         0xF0000803},
        {[&] { tools->deserializeDataToWaveformCommonNode(&data, 1, element.common); }, a.getWaveformTgiBuffer(),
         0xF0000801},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        // Puts an entry into the buffer beforehand, so there is something to flush even if
        // applying the record adds nothing.
        step.buffer.addParameInterface(1, 2, 3, 4, std::uint8_t{5});
        const std::size_t before = engine.bridge.tgCommands.size();
        step.read();
        // Fatal, because the next line takes the last command. It also makes sure that this
        // command came from the current step and not from an earlier one.
        ASSERT_GT(engine.bridge.tgCommands.size(), before);
        // The mask drops bits 16 to 23, which are not compared.
        EXPECT_EQ(engine.bridge.tgCommands.back().command & 0xFF00FFFF, step.command);
        EXPECT_EQ(step.buffer.getBulkSize(), 0u);
    }
    EXPECT_FALSE(data.hasReadError());
    EXPECT_TRUE(data.isEnd());
}

} // namespace
