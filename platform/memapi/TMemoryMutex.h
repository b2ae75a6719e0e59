#pragma once

// The memory's recursive mutex. It knows which thread holds it and how
// often, so that:
//  - work that must not run under it (writing bytes to the instrument,
//    which may block on a port) can be asked for while it is held and runs
//    once, on the holding thread, right after its outermost unlock (the
//    after-last-unlock hook);
//  - a thread that must wait for another thread needing the mutex (a
//    receive thread delivering the reply it waits for) can give up every
//    level it holds for a scope and take the same depth back after
//    (TMemoryMutex::FullRelease).
//
// Locking it through this type (QMutexLocker deduces it) also tells a thread
// checker about it as a mutex of its own (created, locked, unlocked,
// destroyed), which Qt's futex-based mutex hides because Qt is not built
// with the checker: the checker then sees the hand-over between threads and
// the order in which this mutex and others are taken, so a lock-order
// inversion against it is reported. The checker sees only the outermost
// hold of a thread; the nested levels are this type's own bookkeeping.

#include <QMutex>
#include <QThread>

#include <atomic>
#include <functional>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define TIRN_MEMORY_MUTEX_ANNOTATE 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TIRN_MEMORY_MUTEX_ANNOTATE 1
#endif
#endif

#if defined(TIRN_MEMORY_MUTEX_ANNOTATE)
#include <sanitizer/tsan_interface.h>
#define TIRN_MEMORY_MUTEX_TELL(call) call
#else
#define TIRN_MEMORY_MUTEX_TELL(call) static_cast<void>(0)
#endif

class TMemoryMutex {
public:
    TMemoryMutex() { TIRN_MEMORY_MUTEX_TELL(__tsan_mutex_create(this, 0)); }
    ~TMemoryMutex() { TIRN_MEMORY_MUTEX_TELL(__tsan_mutex_destroy(this, 0)); }
    TMemoryMutex(const TMemoryMutex&) = delete;
    TMemoryMutex& operator=(const TMemoryMutex&) = delete;

    void lock()
    {
        if (ownedHere()) {
            ++m_depth;
            return;
        }
        TIRN_MEMORY_MUTEX_TELL(__tsan_mutex_pre_lock(this, 0));
        m_mutex.lock();
        TIRN_MEMORY_MUTEX_TELL(__tsan_mutex_post_lock(this, 0, 0));
        TIRN_MEMORY_MUTEX_TELL(__tsan_acquire(this));
        acquired();
    }
    // timeoutMs < 0 waits for ever; 0 does not wait.
    bool tryLock(int timeoutMs = 0)
    {
        if (ownedHere()) {
            ++m_depth;
            return true;
        }
        TIRN_MEMORY_MUTEX_TELL(__tsan_mutex_pre_lock(this, __tsan_mutex_try_lock));
        if (!m_mutex.tryLock(timeoutMs)) {
            TIRN_MEMORY_MUTEX_TELL(
                __tsan_mutex_post_lock(this, __tsan_mutex_try_lock | __tsan_mutex_try_lock_failed, 0));
            return false;
        }
        TIRN_MEMORY_MUTEX_TELL(__tsan_mutex_post_lock(this, __tsan_mutex_try_lock, 0));
        TIRN_MEMORY_MUTEX_TELL(__tsan_acquire(this));
        acquired();
        return true;
    }
    bool try_lock() { return tryLock(0); }
    // Unlocking a mutex the calling thread does not hold is a caller fault;
    // it is ignored rather than releasing another thread's hold.
    void unlock()
    {
        if (!ownedHere())
            return;
        if (--m_depth > 0)
            return;
        releaseAll();
    }

    bool isHeldByCurrentThread() const { return ownedHere(); }
    // How often the calling thread holds the mutex; 0 when it does not.
    int depth() const { return ownedHere() ? m_depth : 0; }

    // The work that runs after a requested outermost unlock (see
    // requestAfterLastUnlock). Set it before other threads use the mutex,
    // or while holding it.
    void setAfterLastUnlock(std::function<void()> hook)
    {
        lock();
        m_hook = std::move(hook);
        unlock();
    }
    // Asks for the hook once, on the calling thread, right after its
    // outermost hold ends (any number of requests during one hold run it
    // once). A thread that does not hold the mutex runs it at once.
    void requestAfterLastUnlock()
    {
        if (ownedHere()) {
            m_hookRequested = true;
            return;
        }
        lock();
        std::function<void()> hook = m_hook;
        unlock();
        if (hook)
            hook();
    }

    // Gives up every level the calling thread holds for its lifetime (running
    // a requested hook as an outermost unlock does) and takes the same depth
    // back when it ends. Does nothing for a thread that does not hold the
    // mutex. Other threads may take and change what the mutex guards
    // meanwhile.
    class FullRelease {
    public:
        explicit FullRelease(TMemoryMutex& mutex)
            : m_mutex(mutex)
            , m_depth(mutex.depth())
        {
            if (m_depth > 0)
                m_mutex.releaseAll();
        }
        ~FullRelease()
        {
            if (m_depth == 0)
                return;
            m_mutex.lock();
            m_mutex.m_depth = m_depth;
        }
        FullRelease(const FullRelease&) = delete;
        FullRelease& operator=(const FullRelease&) = delete;

        // The depth given up (and taken back at the end).
        int releasedDepth() const { return m_depth; }

    private:
        TMemoryMutex& m_mutex;
        const int m_depth;
    };

private:
    // The same in every library of the process (a function-local
    // thread_local would not be: hidden visibility gives each its own).
    static void* threadTag() { return QThread::currentThreadId(); }
    bool ownedHere() const { return m_owner.load(std::memory_order_relaxed) == threadTag(); }

    void acquired()
    {
        m_owner.store(threadTag(), std::memory_order_relaxed);
        m_depth = 1;
    }
    // Ends the calling thread's hold, whatever its depth, then runs a
    // requested hook.
    void releaseAll()
    {
        // Nearly every hold ends without a request: no copy of the hook then.
        if (!m_hookRequested) {
            unlockOutermost();
            return;
        }
        m_hookRequested = false;
        const std::function<void()> hook = m_hook;
        unlockOutermost();
        if (hook)
            hook();
    }
    void unlockOutermost()
    {
        m_depth = 0;
        m_owner.store(nullptr, std::memory_order_relaxed);
        TIRN_MEMORY_MUTEX_TELL(__tsan_release(this));
        TIRN_MEMORY_MUTEX_TELL(__tsan_mutex_pre_unlock(this, 0));
        m_mutex.unlock();
        TIRN_MEMORY_MUTEX_TELL(__tsan_mutex_post_unlock(this, 0));
    }

    QMutex m_mutex;
    // The holding thread's tag; only that thread stores its own tag, so a
    // thread comparing against its own tag needs no ordering.
    std::atomic<void*> m_owner{nullptr};
    // Touched only by the holding thread: m_depth, m_hookRequested; m_hook
    // is guarded by the mutex.
    int m_depth = 0;
    bool m_hookRequested = false;
    std::function<void()> m_hook;
};
