#pragma once

// UtilSrv::Thread: a thread with a priority on a 1-to-99 scale, a stack of
// clean-up handlers, and join with the thread's exit code.
//
// The object is owned by the thread that created it (or, after attach, by
// the thread it stands for); only the owner changes its fields. The
// clean-up stack is used by the thread itself and, once it has ended, by
// the owner.
//
// Nothing stops a thread from outside. cancel (and the destructor of a
// live object) asks the thread to stop, joins it and then runs the
// clean-up handlers that are left; a thread body that runs for long polls
// Thread::stopRequested() and returns when it is true. An owner whose
// thread sleeps in a ThreadSynchronization calls requestStop, signals the
// thread awake, and then cancels or joins.
//
// A Thread stands for one running thread and is therefore not copyable.

#include "eventports/cvlsyssrv_export.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Win32 {
class ThreadHandle;
}

namespace UtilSrv {

class CVLSYSSRV_API Thread {
public:
    enum _ThreadResult : std::int32_t {
        ThreadResult_Success = 1,
        ThreadResult_Error = 2,
        ThreadResult_NotAlive = 6,
        ThreadResult_TimeOut = 7,
    };

    // Bases on the 1-to-99 scale: 1, 25, 50, 75, 99. Other values count as
    // Priority_Normal.
    enum _PriorityType : std::int32_t {
        Priority_Lowest = 1,
        Priority_Low = 2,
        Priority_Normal = 3,
        Priority_High = 4,
        Priority_Highest = 5,
    };

    // Kept and reported; every policy schedules the same way here.
    enum _PolicyType : std::int32_t {
        Policy_Default = 2,
    };

    using StartRoutine = void* (*)(void*);
    using CleanupHandler = void (*)(void*);

    // Starts start(argument) and sets its priority from priority and offset.
    // When the thread cannot be created the failure is printed and the
    // object stays not alive.
    Thread(StartRoutine start, void* argument, _PolicyType policy, _PriorityType priority, std::int32_t priorityOffset);
    // Starts start(argument) at the priority it inherits, and reads that
    // priority back.
    Thread(StartRoutine start, void* argument);
    // No thread; see attach.
    Thread();

    // Stops and joins a live thread (see cancel), then leaves the registry.
    // An attached object is detached by its thread before it is destroyed.
    ~Thread();

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Binds the object to the calling thread, registers it, and reads the
    // thread's priority back. The policy stays as it was.
    void attach();
    // Leaves the registry and forgets the thread, which runs on untouched.
    void detach();

    // Stores the three values and applies the priority. ThreadResult_NotAlive
    // when not alive.
    _ThreadResult change(_PolicyType policy, _PriorityType priority, std::int32_t priorityOffset);

    // Waits without limit for the thread to end; exitCode (may be null)
    // receives the low 32 bits of what start returned, or the code given
    // to exit. ThreadResult_NotAlive when not alive (also after a join).
    // A thread that cannot be joined (an attached one, or the caller itself)
    // gives ThreadResult_Error and stays alive.
    _ThreadResult join(std::uint32_t* exitCode);

    // Asks the thread to stop and waits for it, then runs the clean-up
    // handlers left on the stack, newest first, in the calling thread.
    // Nothing is ever suspended or terminated. ThreadResult_NotAlive when
    // not alive.
    _ThreadResult cancel();

    // Asks the thread to stop; it decides when (see stopRequested).
    void requestStop() { m_stopRequested.store(true, std::memory_order_release); }
    bool isStopRequested() const { return m_stopRequested.load(std::memory_order_acquire); }
    // True when the Thread object of the calling thread was asked to stop;
    // false on a thread that no Thread object stands for.
    static bool stopRequested();

    // Called on a thread that a Thread object created or attached: runs that
    // object's clean-up handlers, newest first, and ends the thread with
    // exitCode, which a join then delivers. Does not return.
    [[noreturn]] static void exit(std::uint32_t exitCode);

    void pushCleanupHandler(CleanupHandler handler, void* argument);
    // Removes the newest handler, calling it first when execute is not 0.
    // Nothing happens on an empty stack.
    void popCleanupHandler(std::int32_t execute);
    // Calls every handler, newest first, and empties the stack.
    void popAllCleanupHandler();

    _PolicyType getPolicy() const { return m_policy; }
    _PriorityType getPriority() const { return m_priority; }
    std::int32_t getPriorityOffset() const { return m_priorityOffset; }
    bool isAlive() const { return m_alive.load(std::memory_order_acquire); }
    void setAlive(bool alive) { m_alive.store(alive, std::memory_order_release); }
    std::uint32_t getThreadId() const { return m_threadId; }

protected:
    // The platform's policy number for policy: always 0.
    int getThreadPolicy(_PolicyType policy) const;
    // Policy_Default for every platform policy.
    _PolicyType getPolicy(int platformPolicy) const;
    // The platform level (-2 lowest .. 2 highest) for priority plus offset
    // on the 1-to-99 scale; the policy is ignored.
    int getThreadPriority(int platformPolicy, _PriorityType priority, int priorityOffset) const;
    // The priority for a platform level; priorityOffset becomes 0.
    _PriorityType getPriority(int platformPolicy, int platformPriority, int& priorityOffset) const;

private:
    struct CleanupEntry {
        CleanupHandler handler;
        void* argument;
    };

    void start(StartRoutine start, void* argument);
    void readPriorityBack();

    _PolicyType m_policy = Policy_Default;
    _PriorityType m_priority = Priority_Normal;
    std::int32_t m_priorityOffset = 0;
    std::atomic<bool> m_alive{false};
    std::unique_ptr<Win32::ThreadHandle> m_handle;
    std::uint32_t m_threadId = 0;
    std::vector<CleanupEntry> m_cleanup;
    std::atomic<bool> m_stopRequested{false};
};

} // namespace UtilSrv
