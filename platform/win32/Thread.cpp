#include "platform/win32/Thread.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <new>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Win32 {

// What a handle and the thread itself share. The lock orders the thread's
// own first application of its level against a concurrent setPriority.
struct ThreadState {
    std::uint32_t id = 0;
    std::mutex lock;
    pid_t tid = 0; // kernel task id, 0 until the thread has started
    int level = ThreadPriority_Normal;
    ThreadStartRoutine start = nullptr;
    void* argument = nullptr;
};

namespace {

std::atomic<std::uint32_t> nextThreadId{1};

// The calling thread's state. When the thread ends its kernel id is
// cleared, so that a late setPriority cannot reach a task that reuses it.
struct CurrentState {
    std::shared_ptr<ThreadState> state;
    ~CurrentState()
    {
        if (state) {
            std::lock_guard guard(state->lock);
            state->tid = 0;
        }
    }
};
thread_local CurrentState thisThread;

// Nice steps per level, relative to the process's nice value at start-up.
int niceFor(int level)
{
    static const int base = [] {
        errno = 0;
        const int n = getpriority(PRIO_PROCESS, 0);
        return errno == 0 ? n : 0;
    }();
    return std::clamp(base - 5 * level, -20, 19);
}

void applyLevel(pid_t tid, int level)
{
    // Best effort: without privileges a raise is refused, and that is fine.
    if (tid != 0)
        (void)setpriority(PRIO_PROCESS, static_cast<id_t>(tid), niceFor(level));
}

pid_t kernelTid()
{
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

const std::shared_ptr<ThreadState>& stateOfCurrent()
{
    if (!thisThread.state) {
        auto state = std::make_shared<ThreadState>();
        state->id = ThreadHandle::allocateThreadId();
        state->tid = kernelTid();
        thisThread.state = std::move(state);
    }
    return thisThread.state;
}

void* trampoline(void* raw)
{
    // The creator's reference travels in raw; it becomes this thread's own.
    std::shared_ptr<ThreadState> state(std::move(*static_cast<std::shared_ptr<ThreadState>*>(raw)));
    delete static_cast<std::shared_ptr<ThreadState>*>(raw);
    {
        std::lock_guard guard(state->lock);
        state->tid = kernelTid();
        if (state->level != ThreadPriority_Normal)
            applyLevel(state->tid, state->level);
    }
    thisThread.state = state;
    return state->start(state->argument);
}

} // namespace

std::uint32_t ThreadHandle::allocateThreadId()
{
    std::uint32_t id = nextThreadId.fetch_add(1, std::memory_order_relaxed);
    if (id == 0) // after wrapping; 0 means "allocate one"
        id = nextThreadId.fetch_add(1, std::memory_order_relaxed);
    return id;
}

std::uint32_t ThreadHandle::currentThreadId()
{
    return stateOfCurrent()->id;
}

std::unique_ptr<ThreadHandle> ThreadHandle::create(ThreadStartRoutine start, void* argument, std::uint32_t threadId)
{
    if (start == nullptr)
        return nullptr;
    auto state = std::make_shared<ThreadState>();
    state->id = threadId != 0 ? threadId : allocateThreadId();
    state->start = start;
    state->argument = argument;

    std::unique_ptr<ThreadHandle> handle(new ThreadHandle);
    handle->m_state = state;

    auto* carried = new (std::nothrow) std::shared_ptr<ThreadState>(state);
    if (carried == nullptr)
        return nullptr;
    if (pthread_create(&handle->m_thread, nullptr, trampoline, carried) != 0) {
        delete carried;
        return nullptr;
    }
    handle->m_joinable = true;
    return handle;
}

std::unique_ptr<ThreadHandle> ThreadHandle::current()
{
    std::unique_ptr<ThreadHandle> handle(new ThreadHandle);
    handle->m_state = stateOfCurrent();
    handle->m_thread = pthread_self();
    return handle;
}

void ThreadHandle::exitCurrent(std::uint32_t exitCode)
{
    pthread_exit(reinterpret_cast<void*>(static_cast<std::uintptr_t>(exitCode)));
}

ThreadHandle::~ThreadHandle()
{
    if (m_joinable)
        pthread_detach(m_thread);
}

std::uint32_t ThreadHandle::getId() const
{
    return m_state->id;
}

bool ThreadHandle::isCurrentThread() const
{
    return thisThread.state == m_state;
}

bool ThreadHandle::join(std::uint32_t* exitCode)
{
    if (!m_joinable || isCurrentThread())
        return false;
    void* result = nullptr;
    if (pthread_join(m_thread, &result) != 0)
        return false;
    m_joinable = false;
    if (exitCode != nullptr)
        *exitCode = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(result));
    return true;
}

bool ThreadHandle::setPriority(int level)
{
    level = std::clamp(level, ThreadPriority_Lowest, ThreadPriority_Highest);
    std::lock_guard guard(m_state->lock);
    m_state->level = level;
    applyLevel(m_state->tid, level);
    return true;
}

int ThreadHandle::getPriority() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->level;
}

} // namespace Win32
