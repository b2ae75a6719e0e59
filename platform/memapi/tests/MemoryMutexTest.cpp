#include "platform/memapi/TMemoryMutex.h"

#include <gtest/gtest.h>

#include <QMutexLocker>

#include <atomic>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/wait.h>

namespace {

// Whether another thread can take the mutex right now (it gives it back).
bool freeForOthers(TMemoryMutex& mutex)
{
    return std::async(std::launch::async,
                      [&mutex] {
                          if (!mutex.tryLock())
                              return false;
                          mutex.unlock();
                          return true;
                      })
        .get();
}

TEST(MemoryMutexTest, DepthCountsTheHoldingThreadsLevelsOnly)
{
    TMemoryMutex mutex;
    EXPECT_EQ(mutex.depth(), 0);
    EXPECT_FALSE(mutex.isHeldByCurrentThread());
    mutex.lock();
    {
        QMutexLocker inner(&mutex);
        EXPECT_TRUE(mutex.tryLock());
        EXPECT_EQ(mutex.depth(), 3);
        EXPECT_EQ(std::async(std::launch::async, [&mutex] { return mutex.depth(); }).get(), 0);
        EXPECT_FALSE(freeForOthers(mutex));
        mutex.unlock();
    }
    EXPECT_EQ(mutex.depth(), 1);
    EXPECT_FALSE(freeForOthers(mutex));
    // Another thread's stray unlock does not end this thread's hold.
    std::async(std::launch::async, [&mutex] { mutex.unlock(); }).get();
    EXPECT_TRUE(mutex.isHeldByCurrentThread());
    mutex.unlock();
    EXPECT_EQ(mutex.depth(), 0);
    EXPECT_TRUE(freeForOthers(mutex));
}

TEST(MemoryMutexTest, RequestedHookRunsOnceAfterTheOutermostUnlockWithTheMutexFree)
{
    TMemoryMutex mutex;
    std::vector<bool> runsFree; // one entry per run: could another thread lock then
    mutex.setAfterLastUnlock([&] { runsFree.push_back(mutex.depth() == 0 && freeForOthers(mutex)); });

    mutex.lock();
    mutex.lock();
    mutex.requestAfterLastUnlock();
    mutex.requestAfterLastUnlock();
    mutex.unlock();
    EXPECT_TRUE(runsFree.empty()) << "an inner unlock does not run it";
    mutex.unlock();
    EXPECT_EQ(runsFree, std::vector<bool>{true});

    // Not requested during the next hold: nothing runs.
    mutex.lock();
    mutex.unlock();
    EXPECT_EQ(runsFree.size(), 1u);

    // Requested without a hold: runs at once.
    mutex.requestAfterLastUnlock();
    EXPECT_EQ(runsFree, (std::vector<bool>{true, true}));
}

TEST(MemoryMutexTest, HookRequestBelongsToTheThreadThatHoldsIt)
{
    TMemoryMutex mutex;
    std::atomic<int> runs{0};
    std::atomic<bool> ranOnOtherThread{false};
    const std::thread::id main = std::this_thread::get_id();
    mutex.setAfterLastUnlock([&] {
        ++runs;
        if (std::this_thread::get_id() != main)
            ranOnOtherThread = true;
    });

    mutex.lock();
    mutex.requestAfterLastUnlock();
    // A thread waiting for the mutex takes it after the hold ends; its own
    // hold requested nothing, so the hook runs once, on this thread.
    std::promise<void> started;
    std::thread other([&] {
        started.set_value();
        mutex.lock();
        mutex.unlock();
    });
    started.get_future().wait();
    mutex.unlock();
    other.join();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_FALSE(ranOnOtherThread.load());
}

TEST(MemoryMutexTest, FullReleaseLetsAnotherThreadInAndTakesTheSameDepthBack)
{
    TMemoryMutex mutex;
    int guarded = 0; // guarded by mutex
    int hookRuns = 0;
    mutex.setAfterLastUnlock([&] { ++hookRuns; });

    mutex.lock();
    mutex.lock();
    mutex.lock();
    mutex.requestAfterLastUnlock();
    std::promise<void> started;
    std::thread receiver([&] {
        started.set_value();
        QMutexLocker lock(&mutex);
        guarded = 42;
    });
    started.get_future().wait();
    {
        TMemoryMutex::FullRelease release(mutex);
        EXPECT_EQ(release.releasedDepth(), 3);
        EXPECT_EQ(mutex.depth(), 0);
        EXPECT_EQ(hookRuns, 1) << "the release ends the hold as an outermost unlock does";
        receiver.join(); // would never end if the release kept a level
    }
    EXPECT_EQ(mutex.depth(), 3);
    EXPECT_EQ(guarded, 42);
    EXPECT_FALSE(freeForOthers(mutex));
    mutex.unlock();
    mutex.unlock();
    mutex.unlock();
    EXPECT_EQ(hookRuns, 1);
    EXPECT_TRUE(freeForOthers(mutex));

    // Without a hold the release does nothing.
    {
        TMemoryMutex::FullRelease release(mutex);
        EXPECT_EQ(release.releasedDepth(), 0);
    }
    EXPECT_EQ(mutex.depth(), 0);
    EXPECT_TRUE(freeForOthers(mutex));
}

} // namespace

// Two threads taking the memory mutex and another mutex in opposite orders
// (one after the other, so nothing hangs) can deadlock once they meet: a
// thread checker must see the memory mutex to report it. Only a build with
// the checker can show this; it runs in a child process, which the report
// ends with a failing status.
TEST(MemoryMutexDeathTest, AThreadCheckerSeesTheOrderInWhichTheMutexIsTaken)
{
#if !defined(TIRN_MEMORY_MUTEX_ANNOTATE)
    GTEST_SKIP() << "needs the thread checker";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto invert = [] {
        TMemoryMutex memory;
        std::mutex other;
        std::thread([&] {
            QMutexLocker first(&memory);
            const std::lock_guard second(other);
        }).join();
        std::thread([&] {
            const std::lock_guard first(other);
            QMutexLocker second(&memory);
        }).join();
        std::exit(0);
    };
    EXPECT_EXIT(
        invert(), [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }, "lock-order-inversion");
#endif
}
