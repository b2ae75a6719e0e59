/*
 * Checks the lock and signal of ThreadSynchronization: waiting gives the lock up and returns with
 * it held again, and signals wake the waiter. The two waits treat an earlier signal differently,
 * so the tests cover a signal sent before the wait as well as one sent during it.
 */
#include "modeltree/ThreadSynchronization.h"

#include <gtest/gtest.h>

#include <thread>

using UtilSrv::Thread;
using UtilSrv::ThreadSynchronization;

namespace {

// Tries from a thread of its own, since a try by the owner would not show that others are shut
// out. The join makes the result readable.
bool heldByOtherThread(ThreadSynchronization& sync)
{
    bool got = false;
    std::thread probe([&] {
        got = sync.tryLock();
        if (got)
            sync.unlock();
    });
    probe.join();
    return !got;
}

} // namespace

TEST(ThreadSynchronization, TimedWaitWithoutSignalTimesOutHoldingTheLock)
{
    ThreadSynchronization sync;
    sync.lock();
    EXPECT_EQ(sync.timedWait(0), Thread::ThreadResult_TimeOut);
    EXPECT_TRUE(heldByOtherThread(sync));
    sync.unlock();
}

TEST(ThreadSynchronization, PendingSignalReleasesWaitButNotTimedWait)
{
    ThreadSynchronization sync;
    sync.sendSignal();
    sync.lock();
    // Uses up the pending signal, so a new one has to be sent for the timed wait.
    sync.wait(); // returns at once
    EXPECT_TRUE(heldByOtherThread(sync));
    sync.sendSignal();
    EXPECT_EQ(sync.timedWait(5), Thread::ThreadResult_TimeOut) << "timedWait drops an old signal";
    sync.unlock();
}

// A producer that signals as soon as it can take the lock always lands after
// the waiter released it; its signal must wake the waiter, never be dropped.
TEST(ThreadSynchronization, TimedWaitLosesNoSignalSentAfterItReleasedTheLock)
{
    ThreadSynchronization sync;
    for (int round = 0; round < 200; ++round) {
        bool ready = false;
        sync.lock();
        // Started while the lock is held, so it gets in only once timedWait has released it.
        std::thread producer([&] {
            sync.lock();
            ready = true;
            sync.sendSignal();
            sync.unlock();
        });
        Thread::_ThreadResult result = Thread::ThreadResult_Success;
        // The flag decides, not the wake-up alone; a time-out ends the loop, so a lost signal
        // fails the test.
        while (!ready && result == Thread::ThreadResult_Success)
            result = sync.timedWait(10000);
        sync.unlock();
        producer.join();
        ASSERT_EQ(result, Thread::ThreadResult_Success) << "round " << round;
    }
}

TEST(ThreadSynchronization, ConsumerSeesEveryProducedItem)
{
    ThreadSynchronization sync;
    int produced = 0;
    int consumed = 0;
    bool done = false;
    std::thread consumer([&] {
        sync.lock();
        while (true) {
            // Several signals may merge into one wake-up, so everything produced so far is taken
            // before done is looked at.
            while (consumed < produced)
                ++consumed;
            if (done)
                break;
            sync.wait();
        }
        sync.unlock();
    });
    for (int i = 0; i < 1000; ++i) {
        sync.lock();
        ++produced;
        sync.sendSignal();
        sync.unlock();
    }
    sync.lock();
    done = true;
    sync.sendSignal();
    sync.unlock();
    consumer.join();
    EXPECT_EQ(consumed, 1000);
}
