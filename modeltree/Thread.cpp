/*
 * Runs a start routine on a platform thread, or binds an object to a thread that already runs, and
 * tracks its priority, stop request and clean-up handlers. Objects are entered in
 * theThreadManager, where the static stopRequested and exit find the caller's object by its thread
 * id. Stopping is cooperative: cancel sets a flag, joins where it can and then runs the handlers
 * still stacked. The alive flag gates change, join and cancel, while the handle outlives a join so
 * that the destructor still deregisters the object.
 */
#include "modeltree/Thread.h"

#include "modeltree/ThreadManager.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/win32/Thread.h"

#include <algorithm>

namespace UtilSrv {
namespace {

// Where the failure lines say they come from.
constexpr const char* sourceName = "..\\..\\syssrv\\utilsrv\\Thread";

// One whole line per failure: the location and the message in one write,
// so lines of two threads never mix.
void printFailure(int line, const char* operation, const char* message)
{
    JSTD::JDebug::dumpError("%s:%d [%s] %s\n", sourceName, line, operation, message);
}

} // namespace

Thread::Thread(StartRoutine startRoutine, void* argument, _PolicyType policy, _PriorityType priority,
               std::int32_t priorityOffset)
    : m_policy(policy)
    , m_priority(priority)
    , m_priorityOffset(priorityOffset)
{
    start(startRoutine, argument);
    // A null handle means start has already undone the registration. The object stays not alive,
    // so cancel returns at once and the destructor does not deregister a second time.
    if (!m_handle) {
        printFailure(213, "UtilSrv::Thread::Thread", "CreateThread failed.");
        return;
    }
    const int level = getThreadPriority(getThreadPolicy(m_policy), m_priority, m_priorityOffset);
    // A refused priority is not fatal: the thread keeps running, and the fields take the level
    // really in effect.
    if (!m_handle->setPriority(level)) {
        printFailure(226, "UtilSrv::Thread::Thread", "SetThreadPriority failed.");
        readPriorityBack();
    }
    setAlive(true);
}

Thread::Thread(StartRoutine startRoutine, void* argument)
{
    start(startRoutine, argument);
    if (!m_handle) {
        printFailure(263, "UtilSrv::Thread::Thread", "CreateThread failed.");
        return;
    }
    readPriorityBack();
    setAlive(true);
}

Thread::Thread() = default;

Thread::~Thread()
{
    cancel();
    if (m_handle) {
        theThreadManager.deregisterThread(this);
        m_handle.reset();
    }
}

void Thread::start(StartRoutine startRoutine, void* argument)
{
    // The object is in the registry before the thread runs, so that the
    // thread finds it at once (exit, stopRequested).
    m_threadId = Win32::ThreadHandle::allocateThreadId();
    theThreadManager.registerThread(this);
    m_handle = Win32::ThreadHandle::create(startRoutine, argument, m_threadId);
    if (!m_handle) {
        theThreadManager.deregisterThread(this);
        m_threadId = 0;
    }
}

void Thread::readPriorityBack()
{
    // The platform has only five levels, so this loses detail. Priority_High with offset -10 gives
    // 65, which is level 0, and reads back as Priority_Normal with offset 0.
    int offset = 0;
    m_priority = getPriority(getThreadPolicy(m_policy), m_handle->getPriority(), offset);
    m_priorityOffset = offset;
}

void Thread::attach()
{
    // An object that already stands for a thread leaves the registry before its id is replaced. A
    // stop request meant for the former thread is cleared below, so the new one does not inherit
    // it.
    if (m_handle)
        theThreadManager.deregisterThread(this);
    m_handle = Win32::ThreadHandle::current();
    m_threadId = m_handle->getId();
    m_stopRequested.store(false, std::memory_order_release);
    theThreadManager.registerThread(this);
    readPriorityBack();
    setAlive(true);
}

void Thread::detach()
{
    theThreadManager.deregisterThread(this);
    m_handle.reset();
    setAlive(false);
}

Thread::_ThreadResult Thread::change(_PolicyType policy, _PriorityType priority, std::int32_t priorityOffset)
{
    if (!isAlive() || !m_handle)
        return ThreadResult_NotAlive;
    if (!m_handle->setPriority(getThreadPriority(getThreadPolicy(policy), priority, priorityOffset))) {
        printFailure(379, "UtilSrv::Thread::change", "SetThreadPriority failed.");
        // The fields tell what is in effect, not what was asked for.
        readPriorityBack();
        return ThreadResult_Error;
    }
    m_policy = policy;
    m_priority = priority;
    m_priorityOffset = priorityOffset;
    return ThreadResult_Success;
}

Thread::_ThreadResult Thread::join(std::uint32_t* exitCode)
{
    if (!isAlive() || !m_handle)
        return ThreadResult_NotAlive;
    if (!m_handle->join(exitCode)) {
        JSTD::JDebug::dumpError("Unknown Error\n");
        return ThreadResult_Error;
    }
    // The handlers are not run here, and with the flag cleared a later cancel returns before
    // reaching them.
    setAlive(false);
    return ThreadResult_Success;
}

Thread::_ThreadResult Thread::cancel()
{
    if (!isAlive())
        return ThreadResult_NotAlive;
    // The request must precede the join, because a thread that polls stopRequested would otherwise
    // never learn that it should return.
    requestStop();
    // An attached thread, or the caller itself, is not ours to wait for: it
    // only gets the request.
    if (m_handle && m_handle->isJoinable() && !m_handle->isCurrentThread())
        m_handle->join(nullptr);
    // Running the handlers after the join keeps a created thread from using the stack at the same
    // time.
    popAllCleanupHandler();
    setAlive(false);
    return ThreadResult_Success;
}

bool Thread::stopRequested()
{
    const Thread* self = theThreadManager.getThread(Win32::ThreadHandle::currentThreadId());
    return self != nullptr && self->isStopRequested();
}

void Thread::exit(std::uint32_t exitCode)
{
    Thread* self = theThreadManager.getThread(Win32::ThreadHandle::currentThreadId());
    if (self != nullptr) {
        self->popAllCleanupHandler();
        // A created thread stays alive until its owner joins it and collects
        // the code; an attached one has no such owner.
        if (!self->m_handle || !self->m_handle->isJoinable())
            self->setAlive(false);
    }
    Win32::ThreadHandle::exitCurrent(exitCode);
}

void Thread::pushCleanupHandler(CleanupHandler handler, void* argument)
{
    m_cleanup.push_back({handler, argument});
}

void Thread::popCleanupHandler(std::int32_t execute)
{
    if (m_cleanup.empty())
        return;
    // The entry is copied and removed before the call, so the handler may itself push or pop.
    const CleanupEntry top = m_cleanup.back();
    m_cleanup.pop_back();
    if (execute != 0 && top.handler != nullptr)
        top.handler(top.argument);
}

void Thread::popAllCleanupHandler()
{
    // Taken off the object first: a handler may push or pop again.
    std::vector<CleanupEntry> entries;
    entries.swap(m_cleanup);
    // Handlers pushed during this loop land in the emptied m_cleanup and wait for a later pop.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->handler != nullptr)
            it->handler(it->argument);
}

int Thread::getThreadPolicy(_PolicyType) const
{
    return 0;
}

Thread::_PolicyType Thread::getPolicy(int) const
{
    return Policy_Default;
}

int Thread::getThreadPriority(int, _PriorityType priority, int priorityOffset) const
{
    // 64 bits keep a base plus an extreme 32-bit offset from overflowing.
    std::int64_t sum;
    switch (priority) {
    case Priority_Lowest:
        sum = 1;
        break;
    case Priority_Low:
        sum = 25;
        break;
    case Priority_High:
        sum = 75;
        break;
    case Priority_Highest:
        sum = 99;
        break;
    default:
        sum = 50;
        break;
    }
    // With offset 0 the bases 1, 25, 50, 75 and 99 give -2, -1, 0, 1 and 2. Priority_Normal with
    // offset 17 reaches 67 and so level 1; with 16 it stays at 0.
    sum += priorityOffset;
    if (sum >= 99)
        return 2;
    if (sum >= 67)
        return 1;
    if (sum >= 34)
        return 0;
    if (sum >= 2)
        return -1;
    return -2;
}

Thread::_PriorityType Thread::getPriority(int, int platformPriority, int& priorityOffset) const
{
    priorityOffset = 0;
    switch (platformPriority) {
    case -2:
        return Priority_Lowest;
    case -1:
        return Priority_Low;
    case 1:
        return Priority_High;
    case 2:
        return Priority_Highest;
    default:
        return Priority_Normal;
    }
}

} // namespace UtilSrv
