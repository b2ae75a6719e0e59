#include "core/memory/N4VIMemAPI.h"
#include "core/memory/N4VQObject.h"
#include "tests/support/PumpUntil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A memory that keeps the operations the facade calls.
class FacadeMemory final : public N4VIMemAPI {
public:
    static FacadeMemory* make()
    {
        auto* memory = new FacadeMemory;
        finishConstruction(memory);
        ::addInsideValMap(memory, "kEditorState", "kOnline", 202, 3, 0, 0, 2, 0);
        return memory;
    }
    // A bare memory: the test builds what it needs around it.
    std::int32_t initialize() override { return ModelServiceIMemAPI::initialize(); }
    std::int32_t cancelBulk() override
    {
        ++cancels;
        return 0;
    }
    void endBulk() override { ++ends; }
    std::atomic<int> cancels{0};
    std::atomic<int> ends{0};
};

struct ReleaseFacadeMemory {
    void operator()(FacadeMemory* memory) const { memory->Release(); }
};

class Facade : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "core_memory_facade_tests";
            static char* argv[] = {name, nullptr};
            static QApplication app(argc, argv);
        }
    }
    Facade() { memory->setQObject(facade); }

    // Runs the GUI thread's events until done() or a generous limit.
    template <class Done> static bool pumpUntil(Done done, int limitMs = 10000)
    {
        return TirnTesting::pumpUntil(done, std::chrono::milliseconds(limitMs));
    }

    std::unique_ptr<FacadeMemory, ReleaseFacadeMemory> memory{FacadeMemory::make()};
    N4VQObject* facade = new N4VQObject(memory.get()); // the memory owns it
};

TEST_F(Facade, ProgressOf100EndsTheTransferOnce)
{
    QSignalSpy progress(facade, &N4VQObject::bulkProgress);
    QSignalSpy ends(facade, &N4VQObject::bulkEnd);
    facade->emitBulkProgress(50);
    facade->emitBulkProgress(100);
    facade->emitBulkProgress(100); // a repeat emits nothing
    ASSERT_EQ(progress.count(), 2);
    EXPECT_EQ(progress.at(1).at(0).toInt(), 100);
    ASSERT_EQ(ends.count(), 1);
    EXPECT_TRUE(ends.at(0).at(0).toBool());
}

TEST_F(Facade, AWorkersErrorReachesTheGuiThreadAsErrorThenFailedEnd)
{
    std::vector<std::string> order;
    QObject::connect(facade, &N4VQObject::bulkError,
                     [&](Bulk::Error e) { order.push_back("error " + std::to_string(int(e))); });
    QObject::connect(facade, &N4VQObject::bulkEnd,
                     [&](bool ok) { order.push_back(std::string("end ") + (ok ? "1" : "0")); });
    std::thread worker([&] { facade->emitBulkError(Bulk::TimeOut); });
    worker.join();
    EXPECT_TRUE(order.empty()); // nothing on the worker
    EXPECT_TRUE(facade->isBulkError());
    ASSERT_TRUE(pumpUntil([&] { return order.size() >= 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"error 1", "end 0"}));
    EXPECT_FALSE(facade->isBulkError());
    EXPECT_EQ(memory->cancels.load(), 1); // the transfer is stopped
}

TEST_F(Facade, AGuiEndWhileAnErrorIsParkedBecomesThePair)
{
    std::vector<std::string> order;
    QObject::connect(facade, &N4VQObject::bulkError,
                     [&](Bulk::Error e) { order.push_back("error " + std::to_string(int(e))); });
    QObject::connect(facade, &N4VQObject::bulkEnd,
                     [&](bool ok) { order.push_back(std::string("end ") + (ok ? "1" : "0")); });
    std::thread worker([&] { facade->emitBulkError(Bulk::BrokenOff); });
    worker.join();
    facade->emitBulkEnd(true);
    EXPECT_EQ(order, (std::vector<std::string>{"error 3", "end 0"}));
    // The parked error's own event finds nothing pending any more.
    pumpUntil([] { return false; }, 200);
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(Facade, ClosingDownSilencesEveryBulkEmitter)
{
    QSignalSpy progress(facade, &N4VQObject::bulkProgress);
    QSignalSpy ends(facade, &N4VQObject::bulkEnd);
    QSignalSpy errors(facade, &N4VQObject::bulkError);
    QSignalSpy types(facade, &N4VQObject::bulkTypeChange);
    memory->MAPI_closingDown(true);
    facade->emitBulkProgress(100);
    facade->emitBulkError(Bulk::TimeOut);
    facade->emitBulkEnd(true);
    facade->emitBulkTypeChange(Bulk::VoiceData);
    EXPECT_EQ(progress.count() + ends.count() + errors.count() + types.count(), 0);
    EXPECT_FALSE(facade->isBulkError());
}

TEST_F(Facade, EmittersOnThreeThreadsAtOnce)
{
    std::mutex lock;
    int heard = 0;
    auto count = [&] {
        std::lock_guard<std::mutex> hold(lock);
        ++heard;
    };
    QObject::connect(facade, &N4VQObject::bulkProgress, facade, count, Qt::DirectConnection);
    QObject::connect(facade, &N4VQObject::bulkTypeChange, facade, count, Qt::DirectConnection);
    QObject::connect(facade, &N4VQObject::bulkEnd, facade, count, Qt::DirectConnection);
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int p = 1; p <= 100; ++p)
            facade->emitBulkProgress(p);
    });
    threads.emplace_back([&] {
        for (int i = 0; i < 50; ++i)
            facade->emitBulkTypeChange(static_cast<Bulk::BulkType>(i % 13));
    });
    threads.emplace_back([&] {
        for (int i = 0; i < 20; ++i)
            facade->emitBulkError(Bulk::TimeOut);
    });
    for (std::thread& t : threads)
        t.join();
    pumpUntil([&] { return !facade->isBulkError(); });
    EXPECT_FALSE(facade->isBulkError());
    std::lock_guard<std::mutex> hold(lock);
    EXPECT_GT(heard, 0);
}

TEST_F(Facade, ASilentInstrumentIsLostAfterTheSecondTimeOut)
{
    QSignalSpy jobs(facade, &N4VQObject::selfJob);
    memory->MAPI_setIndParam(202, 3, 0, 2, 0, IMemAPI::ePostNotify);
    facade->heartBeatTimeOut(); // the first: armed
    EXPECT_EQ(memory->MAPI_getIndParam(202, 3, 0), 2);
    facade->startHeartBeatTimer(); // a reply in between re-arms it
    facade->heartBeatTimeOut();
    EXPECT_EQ(memory->MAPI_getIndParam(202, 3, 0), 2);
    EXPECT_EQ(jobs.count(), 0);
    facade->heartBeatTimeOut(); // a second one without a reply
    EXPECT_EQ(memory->MAPI_getIndParam(202, 3, 0), 0);
    ASSERT_EQ(jobs.count(), 1);
    EXPECT_FALSE(jobs.at(0).at(0).toBool());
    facade->heartBeatTimeOut(); // already offline: nothing more
    EXPECT_EQ(jobs.count(), 1);
}

// The watchdog's time-out travels from its thread to the GUI thread; a
// reply that arrives meanwhile makes it stale. Taken anyway, it would arm
// the watchdog just after the reply disarmed it, and the next quiet period
// would count as the second.
TEST_F(Facade, ATimeOutOvertakenByAReplyCountsForNothing)
{
    QSignalSpy jobs(facade, &N4VQObject::selfJob);
    memory->MAPI_setIndParam(202, 3, 0, 2, 0, IMemAPI::ePostNotify);
    const auto periodEnds = [&] {
        facade->stopHeartBeatTimer(); // the watchdog disarms itself as it fires
        std::thread([&] { facade->heartBeatFired(); }).join();
    };
    periodEnds();
    facade->startHeartBeatTimer(); // the reply, before the time-out reached the GUI thread
    QCoreApplication::processEvents();
    periodEnds(); // one quiet period after the reply: armed only
    QCoreApplication::processEvents();
    EXPECT_EQ(memory->MAPI_getIndParam(202, 3, 0), 2);
    EXPECT_EQ(jobs.count(), 0);
    periodEnds(); // the second: gone
    QCoreApplication::processEvents();
    EXPECT_EQ(memory->MAPI_getIndParam(202, 3, 0), 0);
    EXPECT_EQ(jobs.count(), 1);
}

TEST_F(Facade, TheEditFlagDrivesTheDirtyFlagAndUndoWaitsForInitialize)
{
    facade->editFlagChanged(3);
    EXPECT_TRUE(facade->isDocumentDirty());
    facade->editFlagChanged(0);
    EXPECT_FALSE(facade->isDocumentDirty());
    facade->newUndoAction(); // before initialize: nothing
    facade->startUndoTimer();
    EXPECT_TRUE(facade->isNewDocument());
}

} // namespace
