#include "modeltree/ThreadManager.h"

#include <algorithm>

namespace UtilSrv {

// Never destroyed: Thread objects of other libraries may leave it during
// the process's own shutdown.
ThreadManager& theThreadManager = *new ThreadManager;

void ThreadManager::registerThread(Thread* thread)
{
    std::lock_guard guard(m_lock);
    m_threads.push_back(thread);
}

void ThreadManager::deregisterThread(Thread* thread)
{
    std::lock_guard guard(m_lock);
    m_threads.erase(std::remove(m_threads.begin(), m_threads.end(), thread), m_threads.end());
}

Thread* ThreadManager::getThread(std::uint32_t threadId)
{
    std::lock_guard guard(m_lock);
    for (Thread* thread : m_threads)
        if (thread->getThreadId() == threadId)
            return thread;
    return nullptr;
}

} // namespace UtilSrv
