/*
 * Checks the life of a Thread from start to join, cancel, attach or destruction, together with its
 * cleanup handlers, its priorities, the registry of threads and the recursive mutex. Stopping is
 * cooperative: the bodies poll Thread::stopRequested() or end themselves with Thread::exit, and
 * atomics show how far they got. Priority changes are compared with the nice value the kernel
 * reports, and their result depends on the rights of the process. One such test therefore runs in
 * a child process that gives its rights up.
 */
#include "modeltree/Thread.h"
#include "modeltree/ThreadManager.h"
#include "modeltree/ThreadMutex.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/win32/Thread.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <type_traits>
#include <unistd.h>

using UtilSrv::theThreadManager;
using UtilSrv::Thread;

static_assert(!std::is_copy_constructible_v<Thread> && !std::is_copy_assignable_v<Thread>,
              "a Thread stands for one running thread: a copy would be a second owner");
static_assert(!std::is_copy_constructible_v<UtilSrv::ThreadMutex>);

namespace {

// Exposes the protected mapping operations.
class MappingThread : public Thread {
public:
    using Thread::getPriority;
    using Thread::getThreadPriority;
};

// Argument for record(): each handler adds its own letter, so the string shows which handlers ran
// and in what order.
struct Tag {
    std::string* out;
    char tag;
};

void record(void* argument)
{
    auto* tag = static_cast<Tag*>(argument);
    tag->out->push_back(tag->tag);
}

// Without this gate the thread could end before the test has pushed its handlers. The release
// store pairs with the acquire load in the thread body.
std::atomic<bool> exitGate{false};

// Waits until its owner has pushed the handlers, then ends with exit(5).
void* exitWithFive(void*)
{
    while (!exitGate.load(std::memory_order_acquire))
        std::this_thread::yield();
    // Does not return, which is why the function needs no return statement.
    Thread::exit(5);
}

// Runs until asked to stop.
void* runUntilStopped(void* finished)
{
    while (!Thread::stopRequested())
        std::this_thread::yield();
    // Set after the loop, as the last act of the body, so a true value proves that the thread was
    // not ended halfway.
    static_cast<std::atomic<bool>*>(finished)->store(true);
    return reinterpret_cast<void*>(std::uintptr_t{9});
}

void* returnNothing(void*)
{
    return nullptr;
}

} // namespace

TEST(Thread, ExitDeliversItsCodeThroughJoinAfterRunningHandlersNewestFirst)
{
    // The gate is global, so a repeated run in the same process would find it open.
    exitGate = false;
    std::string order;
    Tag a{&order, 'a'}, b{&order, 'b'}, c{&order, 'c'};
    Thread thread(exitWithFive, nullptr, Thread::Policy_Default, Thread::Priority_Normal, 0);
    ASSERT_TRUE(thread.isAlive());
    // Pushed by the owner while the thread spins at the gate; they run when that thread exits.
    thread.pushCleanupHandler(record, &a);
    thread.pushCleanupHandler(record, &b);
    thread.pushCleanupHandler(record, &c);
    exitGate.store(true, std::memory_order_release);

    std::uint32_t code = 0;
    EXPECT_EQ(thread.join(&code), Thread::ThreadResult_Success);
    EXPECT_EQ(code, 5u);
    EXPECT_EQ(order, "cba");
    EXPECT_FALSE(thread.isAlive());
    // The first join ended the life of the thread, so joining or cancelling again finds nothing to
    // act on.
    EXPECT_EQ(thread.join(&code), Thread::ThreadResult_NotAlive);
    EXPECT_EQ(thread.cancel(), Thread::ThreadResult_NotAlive);
}

TEST(Thread, PriorityMappingTable)
{
    struct Case {
        Thread::_PriorityType priority;
        int offset;
        int level;
    };
    // The rows sit on both sides of the steps: from Normal, 16 still gives level 0 and 17 gives 1,
    // 48 still gives 1 and 49 gives 2. From Lowest a single step of offset already reaches the
    // next level. Priorities outside the five names, here 0 and 9, count as Normal. The largest
    // and smallest int must end at 2 and -2, without the sum wrapping round.
    const Case cases[] = {
        {Thread::Priority_Normal, 49, 2},
        {Thread::Priority_Normal, 48, 1},
        {Thread::Priority_Normal, 17, 1},
        {Thread::Priority_Normal, 16, 0},
        {Thread::Priority_Normal, -16, 0},
        {Thread::Priority_Normal, -17, -1},
        {Thread::Priority_Lowest, 0, -2},
        {Thread::Priority_Lowest, 1, -1},
        {Thread::Priority_Low, 0, -1},
        {Thread::Priority_Low, -24, -2},
        {Thread::Priority_High, 0, 1},
        {Thread::Priority_Highest, 0, 2},
        {static_cast<Thread::_PriorityType>(0), 0, 0},
        {static_cast<Thread::_PriorityType>(9), 49, 2},
        {Thread::Priority_Highest, 0x7fffffff, 2},
        {Thread::Priority_Lowest, -0x7fffffff - 1, -2},
    };
    MappingThread mapping;
    for (const Case& c : cases)
        EXPECT_EQ(mapping.getThreadPriority(0, c.priority, c.offset), c.level)
            << "priority " << c.priority << " offset " << c.offset;

    // The levels -15 and 15 have no priority of their own and read back as Normal.
    const struct {
        int level;
        Thread::_PriorityType priority;
    } back[] = {{-2, Thread::Priority_Lowest}, {-1, Thread::Priority_Low},    {0, Thread::Priority_Normal},
                {1, Thread::Priority_High},    {2, Thread::Priority_Highest}, {-15, Thread::Priority_Normal},
                {15, Thread::Priority_Normal}};
    for (const auto& b : back) {
        // A value the mapping would not produce, so the 0 below proves that it was written.
        int offset = 77;
        EXPECT_EQ(mapping.getPriority(0, b.level, offset), b.priority) << b.level;
        EXPECT_EQ(offset, 0);
        // The two mappings invert each other for the five priorities.
        if (b.level >= -2 && b.level <= 2) {
            EXPECT_EQ(mapping.getThreadPriority(0, b.priority, 0), b.level);
        }
    }
}

TEST(Thread, CancelAsksTheThreadToStopJoinsItAndRunsTheRemainingHandlers)
{
    std::atomic<bool> finished{false};
    std::string order;
    Tag a{&order, 'a'}, b{&order, 'b'};
    Thread thread(runUntilStopped, &finished, Thread::Policy_Default, Thread::Priority_Normal, 0);
    ASSERT_TRUE(thread.isAlive());
    thread.pushCleanupHandler(record, &a);
    thread.pushCleanupHandler(record, &b);

    // Needs the body to poll stopRequested(), because cancel waits for it to finish.
    EXPECT_EQ(thread.cancel(), Thread::ThreadResult_Success);
    EXPECT_TRUE(finished) << "the body ran to its end: it was joined, not killed";
    EXPECT_EQ(order, "ba");
    EXPECT_FALSE(thread.isAlive());
}

TEST(Thread, DestroyingALiveThreadStopsAndJoinsIt)
{
    std::atomic<bool> finished{false};
    std::uint32_t id = 0;
    {
        Thread thread(runUntilStopped, &finished);
        ASSERT_TRUE(thread.isAlive());
        // Kept as a number, since the object is gone when the registry is asked again.
        id = thread.getThreadId();
        EXPECT_EQ(theThreadManager.getThread(id), &thread);
    }
    EXPECT_TRUE(finished);
    EXPECT_EQ(theThreadManager.getThread(id), nullptr);
}

TEST(Thread, JoinWithoutCodeAndOnObjectsWithoutAThread)
{
    // An object without a thread refuses join and change with NotAlive, but its priority can still
    // be read.
    Thread idle;
    EXPECT_FALSE(idle.isAlive());
    EXPECT_EQ(idle.join(nullptr), Thread::ThreadResult_NotAlive);
    EXPECT_EQ(idle.change(Thread::Policy_Default, Thread::Priority_High, 0), Thread::ThreadResult_NotAlive);
    EXPECT_EQ(idle.getPriority(), Thread::Priority_Normal);

    Thread thread(returnNothing, nullptr);
    EXPECT_EQ(thread.getPriority(), Thread::Priority_Normal) << "read back from the platform";
    EXPECT_EQ(thread.getPriorityOffset(), 0);
    EXPECT_EQ(thread.join(nullptr), Thread::ThreadResult_Success);
}

namespace {

// The nice value the kernel has for a thread, sampled by the thread itself
// until it is asked to stop.
struct SampledNice {
    std::atomic<int> nice{0};
    // Tells a measured nice value of 0 from the initial 0. It is stored after nice, so once it is
    // true the other field holds a real sample.
    std::atomic<bool> sampled{false};

    // Waits (generously) until the sample is value.
    bool becomes(int value) const
    {
        // The time limit turns a value that never comes into a failed expectation instead of an
        // endless loop.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!sampled || nice != value) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::yield();
        }
        return true;
    }
};

void* sampleNice(void* raw)
{
    auto* sample = static_cast<SampledNice*>(raw);
    while (!Thread::stopRequested()) {
        // On Linux the nice value belongs to the single thread, and 0 names the calling one. So
        // the thread has to measure itself.
        sample->nice = getpriority(PRIO_PROCESS, 0); // this thread's
        sample->sampled = true;
        std::this_thread::yield();
    }
    return reinterpret_cast<void*>(std::uintptr_t{9});
}

int processNice()
{
    // On Linux the process id names the main thread, so this is the value a newly started thread
    // is compared with.
    return getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
}

} // namespace

// Whatever this process may do: a change that is made is the kernel's and
// can be undone; a refused one is an error and the fields keep telling the
// priority in effect.
TEST(Thread, ChangeOfALiveThreadIsTheKernelsOrAnError)
{
    SampledNice sample;
    Thread thread(sampleNice, &sample);
    const int base = processNice();
    // Waits for a first sample, so that the change below meets a thread known to run at the base
    // value.
    ASSERT_TRUE(sample.becomes(base));
    const auto policy = static_cast<Thread::_PolicyType>(7);
    const Thread::_ThreadResult result = thread.change(policy, Thread::Priority_Low, 3);
    // Which branch runs depends on the rights of the process. Both end with the thread at Normal
    // and at its base value, which the checks after them rely on.
    if (result == Thread::ThreadResult_Success) {
        EXPECT_EQ(thread.getPolicy(), policy) << "other policy numbers are kept unchanged";
        EXPECT_EQ(thread.getPriority(), Thread::Priority_Low);
        EXPECT_EQ(thread.getPriorityOffset(), 3);
        // Low means a nice value five higher, for example 5 from a base of 0. The offset 3 is kept
        // in the object but does not show here.
        EXPECT_TRUE(sample.becomes(base + 5));
        // Going back lowers the nice value again, which the kernel may deny to an ordinary user. A
        // change reported as made must be one that can be undone.
        EXPECT_EQ(thread.change(Thread::Policy_Default, Thread::Priority_Normal, 0), Thread::ThreadResult_Success);
    } else {
        EXPECT_EQ(result, Thread::ThreadResult_Error);
    }
    EXPECT_EQ(thread.getPriority(), Thread::Priority_Normal);
    EXPECT_TRUE(sample.becomes(base));
    // sampleNice loops until it is asked to stop, so a join without this request would never
    // return.
    thread.requestStop();
    std::uint32_t code = 0;
    EXPECT_EQ(thread.join(&code), Thread::ThreadResult_Success);
    EXPECT_EQ(code, 9u);
}

TEST(Thread, OrdinaryUserGetsAnErrorForAChangeItCouldNotUndo)
{
    // Giving up rights affects the whole process, so it happens in a child and leaves the other
    // tests as they were. The DISABLED_ prefix keeps the inner test out of ordinary runs.
    const TestSupport::ChildResult child =
        TestSupport::runTestInChild("Thread.DISABLED_AsOrdinaryUserRefusedChangesAreErrorsOfOneLine");
    EXPECT_EQ(child.status, 0) << child.output;
}

TEST(Thread, DISABLED_AsOrdinaryUserRefusedChangesAreErrorsOfOneLine)
{
    if (!TestSupport::isTestChild())
        GTEST_SKIP() << "runs in a child process of OrdinaryUserGetsAnErrorForAChangeItCouldNotUndo";
    if (!TestSupport::becomeOrdinaryUser())
        GTEST_SKIP() << "this process cannot become an ordinary user";
    // Taken after the change of user, so the comparison is with the process as it now is.
    const int base = processNice();
    JSTD::JDebug::Capture capture;
    {
        // Started below normal: refused, and the object says Normal.
        SampledNice sample;
        // The thread starts and runs although its priority was refused; only the priority falls
        // back.
        Thread low(sampleNice, &sample, Thread::Policy_Default, Thread::Priority_Lowest, 0);
        EXPECT_EQ(low.getPriority(), Thread::Priority_Normal);
        EXPECT_TRUE(sample.becomes(base));
    }
    EXPECT_EQ(capture.writes(), 1u) << "one whole line per failure";
    EXPECT_EQ(capture.take(),
              "..\\..\\syssrv\\utilsrv\\Thread:226 [UtilSrv::Thread::Thread] SetThreadPriority failed.\n");

    SampledNice sample;
    Thread thread(sampleNice, &sample);
    // Highest is refused by the kernel itself. Low could be set but not taken back, so it is
    // refused as well, and the thread must still be at its base value.
    for (Thread::_PriorityType priority : {Thread::Priority_Low, Thread::Priority_Highest}) {
        const std::size_t before = capture.writes();
        EXPECT_EQ(thread.change(Thread::Policy_Default, priority, 0), Thread::ThreadResult_Error) << priority;
        EXPECT_EQ(thread.getPriority(), Thread::Priority_Normal);
        EXPECT_TRUE(sample.becomes(base));
        EXPECT_EQ(capture.writes(), before + 1);
    }
    const std::string changeLine =
        "..\\..\\syssrv\\utilsrv\\Thread:379 [UtilSrv::Thread::change] SetThreadPriority failed.\n";
    // The line of the constructor was removed by the first take(), so only the two refused changes
    // are left.
    EXPECT_EQ(capture.take(), changeLine + changeLine);
}

TEST(Thread, CleanupStackPopsWithAndWithoutRunning)
{
    std::string order;
    Tag a{&order, 'a'}, b{&order, 'b'}, c{&order, 'c'};
    // The handler stack belongs to the object and works without a running thread.
    Thread holder;
    holder.popCleanupHandler(1); // empty: nothing happens
    holder.pushCleanupHandler(record, &a);
    holder.pushCleanupHandler(record, &b);
    holder.pushCleanupHandler(record, &c);
    // Removes c without calling it. The 1 further down removes b and does call it.
    holder.popCleanupHandler(0);
    EXPECT_EQ(order, "");
    holder.popCleanupHandler(1);
    EXPECT_EQ(order, "b");
    holder.popAllCleanupHandler();
    EXPECT_EQ(order, "ba");
    // The handlers were removed as they ran, so a second call adds nothing.
    holder.popAllCleanupHandler();
    EXPECT_EQ(order, "ba");
}

TEST(Thread, AttachRegistersTheCallingThreadUntilDetach)
{
    Thread self;
    // Binds the object to the thread that is already running the test, instead of starting one.
    self.attach();
    EXPECT_TRUE(self.isAlive());
    EXPECT_EQ(self.getThreadId(), Win32::ThreadHandle::currentThreadId());
    EXPECT_EQ(theThreadManager.getThread(self.getThreadId()), &self);
    EXPECT_EQ(self.getPriority(), Thread::Priority_Normal);
    EXPECT_FALSE(Thread::stopRequested());
    JSTD::JDebug::Capture capture;
    EXPECT_EQ(self.join(nullptr), Thread::ThreadResult_Error) << "a thread cannot wait for itself";
    EXPECT_EQ(capture.text(), "Unknown Error\n");
    // The failed join leaves the object attached; only detach ends that.
    EXPECT_TRUE(self.isAlive());
    self.detach();
    EXPECT_FALSE(self.isAlive());
    EXPECT_EQ(theThreadManager.getThread(self.getThreadId()), nullptr);
}

TEST(ThreadManager, RegistryKeepsDuplicatesAndRemovesEveryOccurrence)
{
    // A registry of its own, so the global theThreadManager is not touched.
    UtilSrv::ThreadManager manager;
    // Neither object has a thread, so both carry the id 0 and compete for the same lookup.
    Thread a, b;
    EXPECT_EQ(manager.getThread(12345), nullptr);
    manager.registerThread(&a);
    manager.registerThread(&b);
    manager.registerThread(&a);
    EXPECT_EQ(manager.getThread(0), &a) << "the first registered object with the id";
    manager.deregisterThread(&a);
    EXPECT_EQ(manager.getThread(0), &b);
    manager.deregisterThread(&a);
    manager.deregisterThread(&b);
    EXPECT_EQ(manager.getThread(0), nullptr);
}

TEST(ThreadMutex, IsRecursiveAndTryLockDoesNotWait)
{
    UtilSrv::ThreadMutex mutex;
    mutex.lock();
    // The owner gets in a second time, so the mutex is now held twice and needs both unlocks below
    // before another thread can have it.
    EXPECT_TRUE(mutex.tryLock());
    // Starts as true, so the false expected below can only come from the other thread's attempt.
    bool otherGot = true;
    std::thread other([&] { otherGot = mutex.tryLock(); });
    other.join();
    EXPECT_FALSE(otherGot);
    mutex.unlock();
    mutex.unlock();
    std::thread again([&] {
        // The same attempt succeeds once both levels are released, and the thread must unlock
        // before it ends.
        otherGot = mutex.tryLock();
        if (otherGot)
            mutex.unlock();
    });
    again.join();
    EXPECT_TRUE(otherGot);
}
