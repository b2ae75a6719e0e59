#include "bulkdump/BulkDumpAssistant.h"
#include "bulkdump/BulkReceivers.h"
#include "bulkdump/BulkResults.h"
#include "bulkdump/BulkTable.h"
#include "bulkdump/Utility.h"
#include "bulkdump/tests/BulkFrames.h"
#include "parammodel/jobs/EventTypes.h"
#include "parammodel/jobs/JobReceiver.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/BulkDumpStandIn.h"
#include "tests/support/Bytes.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

using namespace BDA;
using TestSupport::Bytes;
using TestSupport::hex;

// Device nibble 0 matches the device number written in SetUp. Without data the frame is 13 bytes
// long and its count is 4, the form of a header or footer.
Bytes block(const Bytes& address, const Bytes& data = {})
{
    return BulkTest::dump(0, address, data);
}

// Multi state, device 0 and the receive switch on are the starting point. GoogleTest builds a new
// fixture for each test, so a setting changed in one does not reach the next.
struct Assistant : ::testing::Test {
    void SetUp() override
    {
        engine.enterState(StmcSrv::StateTyp_GeneralMulti);
        setSystem(Utility::Param_DeviceNumber, 0);
        setSystem(Utility::Param_BulkReceiveSwitch, 1);
    }

    void setSystem(std::uint16_t index, std::uint8_t value)
    {
        engine.assistant.getSystemModel()->system.param8.writeValue(&value, index, false);
    }
    std::uint8_t system(std::uint16_t index)
    {
        std::uint8_t value = 0;
        engine.assistant.getSystemModel()->system.param8.readValue(&value, index, false);
        return value;
    }
    BulkMsgType receive(const Bytes& message, DevicePortNum port = DevicePort_Editor)
    {
        return core.assistant.receiveBulkDump(message.data(), static_cast<std::uint32_t>(message.size()), port);
    }
    // Runs the first listed job of this type directly, with null arguments, and gives 0 when the
    // list has none.
    std::uint32_t runJob(std::uint32_t eventType)
    {
        for (CMA::JobReceiver* job : *engine.assistant.getBulkReceiver())
            if (job->eventType() == eventType)
                return job->execEvent(nullptr, nullptr);
        return 0;
    }

    // core is built from engine, so engine must be declared first: members are built in this order
    // and destroyed in reverse.
    CMA::Testing::Engine engine{ContentTest::SmallCapacities};
    Testing::EditorCoreStandIn core{&engine.manager, engine.assistant};
};

TEST_F(Assistant, ListsItsFiveJobsWhileItLives)
{
    std::vector<CMA::JobReceiver*>& list = *engine.assistant.getBulkReceiver();
    // The list is not empty at this point, as the last check of the test shows, so sizes are
    // compared with this one and not with zero.
    const std::size_t before = list.size();
    {
        // Declared before the assistant that is given its address, so that it is destroyed after
        // it.
        std::vector<CMA::JobReceiver*> holder;
        BulkDumpAssistant second(&engine.manager, &holder, &list, engine.assistant.getJobTools(),
                                 engine.assistant.getJobTools()->getWork(), true);
        EXPECT_EQ(list.size(), before + 5);
    }
    EXPECT_EQ(list.size(), before) << "the jobs leave the list before they are deleted";
    // The size alone could hide a type that is missing while another is listed twice, so each type
    // is counted.
    for (std::uint32_t code : {CMA::EvtTyp_JobNormalVoiceBulk, CMA::EvtTyp_JobDrumVoiceBulk, CMA::EvtTyp_JobPerfBulk,
                               CMA::EvtTyp_JobMixBulk, CMA::EvtTyp_JobMasterBulk})
        EXPECT_EQ(std::count_if(list.begin(), list.end(), [code](auto* job) { return job->eventType() == code; }), 1)
            << std::hex << code;
}

TEST_F(Assistant, ABulkJobWithTheDeviceOffSendsNothing)
{
    setSystem(Utility::Param_DeviceNumber, CMA::DeviceNumber_Off);
    EXPECT_EQ(runJob(CMA::EvtTyp_JobMixBulk), CMA::JOB::Result_UnknownError);
    EXPECT_TRUE(core.bridge->sent.empty());
}

TEST_F(Assistant, ABulkJobPutsTheReceiveSwitchBackAndCountsOnlyAnAnswer)
{
    setSystem(Utility::Param_BulkReceiveSwitch, 0);
    // Cleared before the job runs, so that anything found in engine.sent() afterwards comes from
    // the job.
    engine.clear();
    // In multi state the whole multi edit buffer goes out, header first and
    // footer last.
    EXPECT_EQ(runJob(CMA::EvtTyp_JobMixBulk), CMA::JOB::Result_Success);
    EXPECT_EQ(system(Utility::Param_BulkReceiveSwitch), 0);
    const std::vector<Bytes> answer = core.bridge->messages();
    // Stops the test on a short answer, because front() and back() below are undefined on an empty
    // vector.
    ASSERT_GT(answer.size(), 2u);
    EXPECT_EQ(answer.front(), block({0x0E, 0x5F, 0x00}));
    EXPECT_EQ(answer.back(), block({0x0F, 0x5F, 0x00}));
    EXPECT_TRUE(engine.sent().empty()) << "the switch is not sent to the instrument";

    // Refused before its answer (the multi edit buffer outside multi
    // state): not counted as sent, nothing goes out.
    JSTD::JDebug::Capture capture;
    // The first answer has to go, or the check for an empty bridge below would find it.
    core.bridge->sent.clear();
    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    EXPECT_EQ(runJob(CMA::EvtTyp_JobMixBulk), CMA::JOB::Result_UnknownError);
    // The switch must come back to 0 after a failed job as well as after a successful one.
    EXPECT_EQ(system(Utility::Param_BulkReceiveSwitch), 0);
    EXPECT_NE(capture.text().find("Job Bulk Error !!!"), std::string::npos);
    EXPECT_TRUE(core.bridge->sent.empty());
    EXPECT_TRUE(engine.sent().empty());
}

TEST_F(Assistant, AnEmptyMixingVoiceIsAnsweredWithAnEmptyPair)
{
    // A request has neither count nor checksum; its address 0E 31 05 stands in bytes 6 to 8. The
    // answer is a header and a footer with no data block between them, and their low byte 45 is
    // the requested 05 plus 40.
    const Bytes request = {0xF0, 0x43, 0x20, 0x7F, 0x1C, 0x00, 0x0E, 0x31, 0x05, 0xF7};
    EXPECT_EQ(receive(request), BulkMsg_Request);
    EXPECT_EQ(core.bridge->messages(), (std::vector<Bytes>{block({0x0E, 0x31, 0x45}), block({0x0F, 0x31, 0x45})}));
    EXPECT_EQ(core.assistant.getCurrentMessageId(), 0) << "no message 13";

    // The pair, received back, is taken silently in every state.
    JSTD::JDebug::Capture capture;
    for (std::uint32_t state : {StmcSrv::StateTyp_GeneralVoice, StmcSrv::StateTyp_GeneralMulti}) {
        engine.enterState(state);
        for (const Bytes& m : {block({0x0E, 0x31, 0x45}), block({0x0F, 0x31, 0x45})}) {
            EXPECT_EQ(core.receive(m), BulkMsg_Dump);
            EXPECT_EQ(core.assistant.getCurrentMessageId(), 0) << hex(m);
        }
    }
    EXPECT_TRUE(capture.text().empty()) << capture.text();
}

TEST_F(Assistant, AMixingVoiceNumberOf10OrMoreGetsNoEmptyPair)
{
    // Voice 5 is empty, but 15 names no mixing voice: answering 0E/0F 31 45
    // would tell the receiver to delete voice 5.
    const Bytes request = {0xF0, 0x43, 0x20, 0x7F, 0x1C, 0x00, 0x0E, 0x31, 0x15, 0xF7};
    EXPECT_EQ(receive(request), BulkMsg_FormatError);
    EXPECT_TRUE(core.bridge->messages().empty());
}

TEST_F(Assistant, RefusalsShowTheirMessages)
{
    JSTD::JDebug::Capture capture;
    Bytes wrong = block({0x40, 0x00, 0x00}, {1, 2, 3});
    // With three data bytes the checksum is byte 14: 8 bytes up to the id, 3 of address, 3 of
    // data. The sum 40+1+2+3 is 46 hex, so the checksum 3A becomes 3B while the length still fits
    // the count.
    wrong[14] ^= 0x01;
    EXPECT_EQ(receive(wrong), BulkMsg_CheckSumError);
    EXPECT_EQ(core.assistant.getCurrentMessageId(), 40);

    setSystem(Utility::Param_BulkReceiveSwitch, 0);
    EXPECT_EQ(receive(block({0x0E, 0x0F, 0x00})), BulkMsg_ReceiveOff);
    EXPECT_EQ(core.assistant.getCurrentMessageId(), 41);

    // The receive switch is still off here, so this also shows that a device that is off is
    // reported ahead of it.
    setSystem(Utility::Param_DeviceNumber, CMA::DeviceNumber_Off);
    EXPECT_EQ(receive(block({0x0E, 0x0F, 0x00})), BulkMsg_DeviceOff);
    EXPECT_EQ(core.assistant.getCurrentMessageId(), 42);

    // The instrument's own request for 70 00 06 is ignored silently.
    setSystem(Utility::Param_DeviceNumber, 0);
    // The device is on again but the receive switch is still 0, so this dump is refused with
    // another message. That moves the current message away from 42; without it the last check
    // could not tell silence from a leftover 42.
    receive(block({0x0E, 0x0F, 0x00}), DevicePort_Editor);
    setSystem(Utility::Param_DeviceNumber, CMA::DeviceNumber_Off);
    EXPECT_EQ(receive({0xF0, 0x43, 0x30, 0x7F, 0x1C, 0x00, 0x70, 0x00, 0x06, 0xF7}), BulkMsg_DeviceOff);
    EXPECT_NE(core.assistant.getCurrentMessageId(), 42);
}

TEST_F(Assistant, TheDumpReceiverRefusesShortMessagesAndWorksOnlyWithABridge)
{
    JSTD::JDebug::Capture capture;
    BulkTable& table = *core.assistant.getBulkTable();
    BulkDumpReceiver receiver(&table, engine.assistant.getJobTools(), nullptr, nullptr);
    const Bytes header = block({0x0E, 0x0F, 0x00});
    // One byte less than the shortest dump. The length is refused even though there is no bridge
    // yet, so it is tested before the bridge; the full 13 bytes then get as far as the missing
    // bridge.
    EXPECT_EQ(receiver.receiveBulkDump(header.data(), 12, DevicePort_Editor), Result_WrongLength);
    EXPECT_NE(capture.take().find("error : invalid length ! [ length = 12 ]\n"), std::string::npos);
    EXPECT_EQ(receiver.receiveBulkDump(header.data(), 13, DevicePort_Editor), Result_Error);
    EXPECT_NE(capture.take().find("error : bda bridge is NULL !\n"), std::string::npos);

    receiver.setBridge(core.bridge.get());
    // The frame itself is correct, but the table has no block at 00 07 00. The request below asks
    // for the same address, so both receivers fail in the lookup.
    const Bytes unknown = block({0x00, 0x07, 0x00});
    EXPECT_EQ(receiver.receiveBulkDump(unknown.data(), 13, DevicePort_Editor), Result_NotFound);
    EXPECT_NE(capture.take().find("error : not found block [ 00, 07, 00 ]\n"), std::string::npos);

    BulkRequestReceiver requests(&table, engine.assistant.getJobTools(), core.bridge.get(), nullptr);
    const Bytes request = {0xF0, 0x43, 0x20, 0x7F, 0x1C, 0x00, 0x00, 0x07, 0x00, 0xF7};
    // Leaves out the closing F7; a whole request is 10 bytes.
    EXPECT_EQ(requests.receiveBulkRequest(request.data(), 9, DevicePort_Editor), Result_WrongLength);
    EXPECT_EQ(requests.receiveBulkRequest(request.data(), 10, DevicePort_Editor), Result_NotFound);
    EXPECT_TRUE(core.bridge->sent.empty());
}

} // namespace
