#pragma once

// UtilSrv::ThreadSynchronization: a lock with one auto-reset wake-up event,
// used as a condition.
//
// A consumer locks, tests its own shared state, calls wait or timedWait
// while there is nothing to do, and unlocks after its work; a producer
// locks, changes the state, calls sendSignal and unlocks. One signal wakes
// at most one waiter. A signal sent while nobody waits stays pending for
// the next wait (which returns at once); timedWait drops such an old signal
// first, but never one sent after it released the lock. Not copyable.

#include "eventports/cvlsyssrv_export.h"
#include "modeltree/Thread.h"
#include "modeltree/ThreadMutex.h"

#include <condition_variable>
#include <mutex>

namespace UtilSrv {

class CVLSYSSRV_API ThreadSynchronization {
public:
    ThreadSynchronization() = default;
    ~ThreadSynchronization() = default;
    ThreadSynchronization(const ThreadSynchronization&) = delete;
    ThreadSynchronization& operator=(const ThreadSynchronization&) = delete;

    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    bool tryLock() { return m_mutex.tryLock(); }

    // The caller holds the lock (once). Releases it, waits without limit for
    // the event and locks again.
    void wait();

    // As wait, for at most milliseconds (a negative value waits without
    // limit). ThreadResult_Success when signalled, ThreadResult_TimeOut
    // when the time ran out; the lock is held again in both cases.
    Thread::_ThreadResult timedWait(int milliseconds);

    // Sets the event: wakes one waiter, or stays pending.
    void sendSignal();

private:
    ThreadMutex m_mutex;
    // The event: a flag under its own small lock. A waiter holds that lock
    // from before it releases m_mutex until the wait has begun, so a
    // producer's signal cannot fall between the two.
    std::mutex m_eventLock;
    std::condition_variable m_eventChanged;
    bool m_signalled = false;
};

} // namespace UtilSrv
