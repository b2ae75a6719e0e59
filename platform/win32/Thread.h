#pragma once

// Win32::ThreadHandle: one platform thread as the services see it.
//
// A thread has a 32-bit identifier that is unique in the process for the
// life of the process (never reused), a priority level on the five-step
// scale below, and an exit code (the low 32 bits of what its start routine
// returned, or the code given to exitCurrent).
//
// Priorities are the thread's nice value: five nice steps per level around
// the process's nice value at start-up (Normal). Every change can be undone:
// a raise is made only when the kernel allows it (the nice capability, or
// room in RLIMIT_NICE), and a lowering only when the thread could come back
// afterwards, which an ordinary user without RLIMIT_NICE room cannot; a
// change that is not made answers false and changes nothing. getPriority
// reads the level in effect from the kernel.
//
// There is no way to stop a thread from outside. Owners ask their thread to
// stop through their own state and then join it.

#include "platform/win32/win32_export.h"

#include <cstdint>
#include <memory>
#include <pthread.h>

namespace Win32 {

inline constexpr int ThreadPriority_Lowest = -2;
inline constexpr int ThreadPriority_BelowNormal = -1;
inline constexpr int ThreadPriority_Normal = 0;
inline constexpr int ThreadPriority_AboveNormal = 1;
inline constexpr int ThreadPriority_Highest = 2;

using ThreadStartRoutine = void* (*)(void*);

struct ThreadState;

class TIRN_WIN32_API ThreadHandle {
public:
    // A new identifier, never handed out before in this process.
    static std::uint32_t allocateThreadId();

    // Identifier of the calling thread. A thread not started by create gets
    // one at its first call.
    static std::uint32_t currentThreadId();

    // Starts start(argument) on a new thread with the default stack size.
    // threadId is the identifier the thread will carry (from
    // allocateThreadId; 0 allocates one). Returns null when the platform
    // refuses to create a thread; nothing has started then.
    static std::unique_ptr<ThreadHandle> create(ThreadStartRoutine start, void* argument, std::uint32_t threadId = 0);

    // A handle for the calling thread. It cannot be joined.
    static std::unique_ptr<ThreadHandle> current();

    // Ends the calling thread with exitCode. Local objects of the thread's
    // stack are unwound. Does not return.
    [[noreturn]] static void exitCurrent(std::uint32_t exitCode);

    // A joinable handle that was never joined lets the thread run on
    // detached: waiting here could hang the owner. Owners join first.
    ~ThreadHandle();
    ThreadHandle(const ThreadHandle&) = delete;
    ThreadHandle& operator=(const ThreadHandle&) = delete;

    std::uint32_t getId() const;
    // True for a thread made by create that has not been joined yet.
    bool isJoinable() const { return m_joinable; }
    // True when this handle stands for the calling thread.
    bool isCurrentThread() const;

    // Waits without limit for the thread's end and stores its exit code
    // when exitCode is not null. False when the handle cannot be joined
    // (not made by create, already joined, or the calling thread itself).
    bool join(std::uint32_t* exitCode);

    // level in [ThreadPriority_Lowest, ThreadPriority_Highest]; other values
    // are clamped. False, with nothing changed, when the system refuses the
    // change or it could not be undone (see the header comment).
    bool setPriority(int level);
    // The level in effect: the kernel's, nearest level, for a running
    // thread; the level to be applied for one that has not started yet.
    int getPriority() const;

private:
    ThreadHandle() = default;

    std::shared_ptr<ThreadState> m_state;
    pthread_t m_thread{};
    bool m_joinable = false;
};

} // namespace Win32
