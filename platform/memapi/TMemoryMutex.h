#pragma once

#include <QRecursiveMutex>

// The memory's recursive mutex. It is a QRecursiveMutex; locking it through
// this type (QMutexLocker deduces it) also tells a thread checker about the
// hand-over, which Qt's own futex-based mutex hides from it because Qt is
// not built with the checker.
#if defined(__SANITIZE_THREAD__)
#define TIRN_MEMORY_MUTEX_ANNOTATE 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TIRN_MEMORY_MUTEX_ANNOTATE 1
#endif
#endif

#if defined(TIRN_MEMORY_MUTEX_ANNOTATE)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

class TMemoryMutex : public QRecursiveMutex {
public:
    void lock()
    {
        QRecursiveMutex::lock();
        acquired();
    }
    bool tryLock(int timeoutMs = 0)
    {
        const bool locked = QRecursiveMutex::tryLock(timeoutMs);
        if (locked)
            acquired();
        return locked;
    }
    bool try_lock() { return tryLock(0); }
    void unlock()
    {
        released();
        QRecursiveMutex::unlock();
    }

private:
    void acquired()
    {
#if defined(TIRN_MEMORY_MUTEX_ANNOTATE)
        __tsan_acquire(this);
#endif
    }
    void released()
    {
#if defined(TIRN_MEMORY_MUTEX_ANNOTATE)
        __tsan_release(this);
#endif
    }
};
