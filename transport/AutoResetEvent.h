#pragma once

// Inside the transport: an auto-reset event. set() lets one wait() through
// (signals that arrive before it collapse into one); waitFor gives up after
// a time and answers false.

#include <chrono>
#include <condition_variable>
#include <mutex>

class AutoResetEvent {
public:
    explicit AutoResetEvent(bool signalled = false)
        : m_signalled(signalled)
    {
    }

    // Notifies after unlocking, so the woken waiter does not block on the lock.
    void set()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_signalled)
                return; // already set: the waiter has yet to come
            m_signalled = true;
        }
        m_changed.notify_one();
    }

    void reset()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_signalled = false;
    }

    void wait()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [this] { return m_signalled; });
        m_signalled = false;
    }

    bool waitFor(std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        if (!m_changed.wait_for(guard, timeout, [this] { return m_signalled; }))
            return false;
        m_signalled = false;
        return true;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_signalled;
};
