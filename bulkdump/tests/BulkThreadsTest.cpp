// Dumps from the instrument and bulk jobs on two threads, each call under
// the editor core's lock (the stand-in's), as the port manager serialises
// them in the editor.

#include "bulkdump/BulkDumpAssistant.h"
#include "bulkdump/Utility.h"
#include "bulkdump/tests/BulkFrames.h"
#include "parammodel/jobs/EventTypes.h"
#include "parammodel/jobs/JobReceiver.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/BulkDumpStandIn.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace BDA;

// Builds one dump message whose data bytes are all 01. A length of 0 gives a message with no data.
std::vector<unsigned char> block(const TestSupport::Bytes& address, std::size_t dataLength)
{
    return BulkTest::dump(0, address, TestSupport::Bytes(dataLength, 0x01));
}

TEST(BulkThreads, DumpsAndBulkJobsUnderTheEditorLock)
{
    CMA::Testing::Engine engine{ContentTest::SmallCapacities};
    engine.enterState(StmcSrv::StateTyp_GeneralMulti);
    const std::uint8_t device = 0;
    engine.assistant.getSystemModel()->system.param8.writeValue(&device, Utility::Param_DeviceNumber, false);
    Testing::EditorCoreStandIn core(&engine.manager, engine.assistant);
    JSTD::JDebug::Capture quiet;

    CMA::JobReceiver* mixJob = nullptr;
    // The pointer stays null if no receiver reports this event type, and the assertion below then
    // ends the test before a thread could dereference it.
    for (CMA::JobReceiver* job : *engine.assistant.getBulkReceiver())
        if (job->eventType() == CMA::EvtTyp_JobMixBulk)
            mixJob = job;
    ASSERT_NE(mixJob, nullptr);

    // The two blocks that carry data, 80 and 22 bytes, sit between two empty ones, and each round
    // sends the four in this order.
    const std::vector<std::vector<unsigned char>> transfer = {
        block({0x0E, 0x5F, 0x00}, 0), block({0x36, 0x00, 0x00}, 80), block({0x00, 0x05, 0x00}, 22),
        block({0x0F, 0x5F, 0x00}, 0)};
    std::thread instrument([&] {
        for (int round = 0; round < 20; ++round)
            for (const auto& m : transfer)
                core.receive(m);
    });
    std::thread jobs([&] {
        for (int round = 0; round < 20; ++round) {
            std::lock_guard<std::recursive_mutex> hold(core.lock);
            mixJob->execEvent(nullptr, nullptr);
        }
    });
    // Both threads capture locals by reference, and the switch is read below without the lock, so
    // both must have ended first.
    instrument.join();
    jobs.join();
    // Starts at 0, so a read that left it alone could not pass for a switch that is on.
    std::uint8_t receive = 0;
    engine.assistant.getSystemModel()->system.param8.readValue(&receive, Utility::Param_BulkReceiveSwitch, false);
    EXPECT_EQ(receive, 1) << "every job put the switch back";
}

} // namespace
