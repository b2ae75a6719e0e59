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

constexpr int NiceStep = 5;

// The process's nice value when it first asked: the level Normal.
int baseNice()
{
    static const int base = [] {
        errno = 0;
        const int n = getpriority(PRIO_PROCESS, 0);
        return errno == 0 ? n : 0;
    }();
    return base;
}

// Nice steps per level, relative to the process's nice value at start-up.
int niceFor(int level)
{
    return std::clamp(baseNice() - NiceStep * level, -20, 19);
}

// The level whose nice value is nearest to nice.
int levelFor(int nice)
{
    const int steps = baseNice() - nice;
    const int level = steps >= 0 ? (steps + NiceStep / 2) / NiceStep : -((-steps + NiceStep / 2) / NiceStep);
    return std::clamp(level, ThreadPriority_Lowest, ThreadPriority_Highest);
}

// The kernel's nice value of task tid, or fallback when it cannot be read.
int kernelNice(pid_t tid, int fallback)
{
    errno = 0;
    const int n = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    return errno == 0 ? n : fallback;
}

bool hasSysNiceCapability()
{
    struct {
        std::uint32_t version;
        int pid;
    } header{0x20080522 /* capability version 3 */, 0};
    struct {
        std::uint32_t effective, permitted, inheritable;
    } data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    constexpr int SysNice = 23;
    return (data[0].effective & (1u << SysNice)) != 0;
}

// Whether the kernel lets this process move a thread's nice value down to
// nice (a higher priority): with the nice capability, or within
// RLIMIT_NICE (which allows nice values down to 20 - limit).
bool mayLowerNiceTo(int nice)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) == 0 &&
        (limit.rlim_cur == RLIM_INFINITY || static_cast<rlim_t>(20 - nice) <= limit.rlim_cur))
        return true;
    return hasSysNiceCapability();
}

// Moves task tid from nice value current to the nice value of level. A
// raise the kernel would refuse is not tried; a lowering is only made when
// the thread can come back to current afterwards (an ordinary user cannot
// undo a lowering without RLIMIT_NICE room). False when the change was not
// made.
bool applyLevel(pid_t tid, int current, int level)
{
    const int target = niceFor(level);
    if (target == current)
        return true;
    if (!mayLowerNiceTo(std::min(target, current)))
        return false;
    if (tid == 0)
        return true; // applied when the thread starts
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), target) == 0;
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
        // The level was checked by setPriority; the kernel has the last word.
        if (state->level != ThreadPriority_Normal && !applyLevel(state->tid, kernelNice(0, baseNice()), state->level))
            state->level = levelFor(kernelNice(0, baseNice()));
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
    const int current = m_state->tid != 0 ? kernelNice(m_state->tid, niceFor(m_state->level)) : niceFor(m_state->level);
    if (!applyLevel(m_state->tid, current, level))
        return false;
    m_state->level = level;
    return true;
}

int ThreadHandle::getPriority() const
{
    std::lock_guard guard(m_state->lock);
    if (m_state->tid == 0)
        return m_state->level;
    return levelFor(kernelNice(m_state->tid, niceFor(m_state->level)));
}

} // namespace Win32
