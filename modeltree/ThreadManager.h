#pragma once

// UtilSrv::ThreadManager: the process-wide registry that maps thread
// identifiers to Thread objects. Every operation is safe from any thread.
// The one instance, theThreadManager, lives until the process ends, so
// Thread objects destroyed late in shutdown can still leave it.

#include "eventports/cvlsyssrv_export.h"
#include "modeltree/Thread.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace UtilSrv {

class CVLSYSSRV_API ThreadManager {
public:
    ThreadManager() = default;
    ~ThreadManager() = default;
    ThreadManager(const ThreadManager&) = delete;
    ThreadManager& operator=(const ThreadManager&) = delete;

    // Appends thread (duplicates allowed).
    void registerThread(Thread* thread);
    // Removes every occurrence of thread; an absent one is ignored.
    void deregisterThread(Thread* thread);
    // The first registered object with that identifier, or null.
    Thread* getThread(std::uint32_t threadId);

private:
    std::mutex m_lock;
    std::vector<Thread*> m_threads;
};

CVLSYSSRV_API extern ThreadManager& theThreadManager;

} // namespace UtilSrv
