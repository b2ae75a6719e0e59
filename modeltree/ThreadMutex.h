#pragma once

// UtilSrv::ThreadMutex: the process-local lock of the services.
//
// Recursive: the owning thread may lock again and must unlock as often.
// lock and unlock are inline so users enter the lock directly. Not copyable.

#include "eventports/cvlsyssrv_export.h"

#include <mutex>

namespace UtilSrv {

class CVLSYSSRV_API ThreadMutex {
public:
    ThreadMutex() = default;
    ~ThreadMutex() = default;
    ThreadMutex(const ThreadMutex&) = delete;
    ThreadMutex& operator=(const ThreadMutex&) = delete;

    // Blocks until the calling thread owns the lock.
    void lock() { m_criticalSection.lock(); }
    void unlock() { m_criticalSection.unlock(); }
    // True when the lock was taken without waiting.
    bool tryLock() { return m_criticalSection.try_lock(); }

private:
    std::recursive_mutex m_criticalSection;
};

} // namespace UtilSrv
