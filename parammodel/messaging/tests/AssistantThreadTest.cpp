// The engine used from two threads as its callers must: every entry under
// the port manager's lock. The content notices run on a worker (as the
// content server sends them) while the test thread posts jobs, applies
// received messages and changes modes.

#include "eventports/MemoryHolder.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/EventTypes.h"
#include "parammodel/messaging/assistant/ContentsWork.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <thread>

using namespace CMA;

namespace {

constexpr int rounds = 20;

class ManagerLock {
public:
    explicit ManagerLock(EvtSrv::EventPortManager& manager)
        : manager(manager)
    {
        manager.lock();
    }
    ~ManagerLock() { manager.unlock(); }
    ManagerLock(const ManagerLock&) = delete;
    ManagerLock& operator=(const ManagerLock&) = delete;

private:
    EvtSrv::EventPortManager& manager;
};

} // namespace

TEST(AssistantThreads, ContentNoticesOnAWorkerAgainstPostedJobs)
{
    Testing::Engine engine(ContentTest::SmallCapacities);
    Assistant& a = engine.assistant;
    auto& work = *static_cast<ContentsWork*>(a.getWork());
    int notices = 0;
    std::thread worker([&] {
        for (int i = 0; i < rounds; ++i) {
            ManagerLock lock(engine.manager);
            work.postLoadArpeggio();
            work.postLoadWaveform();
            work.postLoadSystem("system.sys", 0);
            work.postCopyVoiceInMultiStore();
            ++notices;
        }
    });
    const std::uint8_t change[] = {0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x00, 0x00, 0x00, 0x21, 0xF7};
    int posted = 0;
    for (int i = 0; i < rounds; ++i) {
        ManagerLock lock(engine.manager);
        a.changeState(i % 2 == 0 ? StmcSrv::StateTyp_GeneralMulti : StmcSrv::StateTyp_GeneralVoice, 0);
        JOB::ArgumentMemory request;
        JOB::ArgumentMemory reply(0);
        request.rewind();
        posted += a.receiveMain("test", EvtTyp_GetInfoFromMultiModel, &request, &reply) == EvtSrv::EvtRes_Success;
        a.receiveSystemExclusive(sizeof change, change, 7, 255);
        engine.clear();
    }
    worker.join();
    EXPECT_EQ(notices, rounds);
    EXPECT_EQ(posted, rounds);
    EXPECT_EQ(a.currentGroupId(), GroupIdManagementTool::GroupId_Edit);
}
