// Dumps from the instrument and bulk jobs on two threads, each call under
// the editor core's lock (the stand-in's), as the port manager serialises
// them in the editor.

#include "bulkdump/BulkDumpAssistant.h"
#include "bulkdump/Utility.h"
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

std::vector<unsigned char> block(std::vector<unsigned char> address, std::size_t dataLength)
{
    const std::size_t count = dataLength + 4;
    std::vector<unsigned char> m = {
        0xF0, 0x43, 0x00, 0x7F, 0x1C, static_cast<unsigned char>(count >> 7), static_cast<unsigned char>(count & 0x7F),
        0x00};
    m.insert(m.end(), address.begin(), address.end());
    m.insert(m.end(), dataLength, 0x01);
    unsigned sum = 0;
    for (std::size_t i = 7; i < m.size(); ++i)
        sum += m[i];
    m.push_back(static_cast<unsigned char>((128 - sum % 128) % 128));
    m.push_back(0xF7);
    return m;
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
    for (CMA::JobReceiver* job : *engine.assistant.getBulkReceiver())
        if (job->eventType() == CMA::EvtTyp_JobMixBulk)
            mixJob = job;
    ASSERT_NE(mixJob, nullptr);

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
    instrument.join();
    jobs.join();
    std::uint8_t receive = 0;
    engine.assistant.getSystemModel()->system.param8.readValue(&receive, Utility::Param_BulkReceiveSwitch, false);
    EXPECT_EQ(receive, 1) << "every job put the switch back";
}

} // namespace
