#include "modeltree/ThreadSynchronization.h"

#include <chrono>

namespace UtilSrv {

void ThreadSynchronization::wait()
{
    std::unique_lock event(m_eventLock);
    m_mutex.unlock();
    m_eventChanged.wait(event, [this] { return m_signalled; });
    m_signalled = false;
    event.unlock();
    m_mutex.lock();
}

Thread::_ThreadResult ThreadSynchronization::timedWait(int milliseconds)
{
    if (milliseconds < 0) {
        wait();
        return Thread::ThreadResult_Success;
    }
    std::unique_lock event(m_eventLock);
    // A signal left over from before the caller took the lock is stale: the
    // caller has just looked at the state it guards.
    m_signalled = false;
    m_mutex.unlock();
    const bool signalled =
        m_eventChanged.wait_for(event, std::chrono::milliseconds(milliseconds), [this] { return m_signalled; });
    m_signalled = false;
    event.unlock();
    m_mutex.lock();
    return signalled ? Thread::ThreadResult_Success : Thread::ThreadResult_TimeOut;
}

void ThreadSynchronization::sendSignal()
{
    {
        std::lock_guard event(m_eventLock);
        m_signalled = true;
    }
    m_eventChanged.notify_one();
}

} // namespace UtilSrv
