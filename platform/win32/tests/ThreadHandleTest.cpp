/*
 * Runs real threads through ThreadHandle and compares what the handle reports with what the
 * thread, or the kernel, says. The small entry functions return, exit or report an id, and join
 * brings the result back. The priority tests need a thread that stays alive while its nice value
 * is read, so ParkedThread holds one between its constructor and destructor. One of them runs in a
 * child process, because becoming an ordinary user changes the process as a whole.
 */
#include "platform/win32/Thread.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using Win32::ThreadHandle;

namespace {

void* returnArgument(void* argument)
{
    return argument;
}

void* exitWithSeven(void*)
{
    ThreadHandle::exitCurrent(7);
}

void* reportId(void* out)
{
    *static_cast<std::uint32_t*>(out) = ThreadHandle::currentThreadId();
    return nullptr;
}

} // namespace

TEST(ThreadHandle, JoinDeliversLow32BitsOfTheReturnValue)
{
    // The value is wider than 32 bits on purpose: join drops the leading 0x12 and delivers
    // 0x34567890.
    auto handle = ThreadHandle::create(returnArgument, reinterpret_cast<void*>(std::uintptr_t{0x1234567890ull}));
    ASSERT_NE(handle, nullptr);
    std::uint32_t code = 0;
    ASSERT_TRUE(handle->join(&code));
    EXPECT_EQ(code, 0x34567890u);
    EXPECT_FALSE(handle->isJoinable());
    EXPECT_FALSE(handle->join(&code)) << "a second join must be refused";
}

TEST(ThreadHandle, ExitCurrentEndsTheThreadWithItsCode)
{
    auto handle = ThreadHandle::create(exitWithSeven, nullptr);
    ASSERT_NE(handle, nullptr);
    std::uint32_t code = 0;
    ASSERT_TRUE(handle->join(&code));
    EXPECT_EQ(code, 7u);
}

TEST(ThreadHandle, ThreadCarriesTheIdItWasGiven)
{
    const std::uint32_t id = ThreadHandle::allocateThreadId();
    std::uint32_t seen = 0;
    auto handle = ThreadHandle::create(reportId, &seen, id);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->getId(), id);
    // seen lives on this stack and is written by the thread, so it may be read only after the
    // join. The exit code is not wanted here, hence the null.
    ASSERT_TRUE(handle->join(nullptr));
    EXPECT_EQ(seen, id);
    EXPECT_NE(ThreadHandle::currentThreadId(), id);
    EXPECT_EQ(ThreadHandle::currentThreadId(), ThreadHandle::currentThreadId());
}

TEST(ThreadHandle, HandleOfTheCallingThreadCannotJoin)
{
    auto self = ThreadHandle::current();
    EXPECT_TRUE(self->isCurrentThread());
    EXPECT_EQ(self->getId(), ThreadHandle::currentThreadId());
    EXPECT_FALSE(self->join(nullptr));
}

namespace {

// A thread that reports its kernel task id and waits until released.
class ParkedThread {
public:
    ParkedThread()
    {
        // Started here, once every member it touches exists.
        handle = ThreadHandle::create(park, this);
        // Without a thread nobody would ever set tid, and the wait below would not end. Users of
        // the class check handle before going on.
        if (!handle)
            return;
        std::unique_lock lock(mutex);
        // tid doubles as the flag: kernel thread ids are never 0. Testing it under the mutex
        // covers a thread that reported before this wait began, as well as spurious wakeups.
        started.wait(lock, [this] { return tid != 0; });
    }
    // Joins before the members go, since park still uses the mutex and condition variables until
    // it returns. Setting released under the mutex keeps the wakeup from falling between park's
    // test of the flag and its sleep.
    ~ParkedThread()
    {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        release.notify_all();
        if (handle)
            handle->join(nullptr);
    }
    // The nice value the kernel has for the thread.
    int kernelNice() const
    {
        // getpriority may return -1 as a genuine nice value, so only errno, cleared beforehand,
        // tells an error from a result.
        errno = 0;
        const int n = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
        EXPECT_EQ(errno, 0);
        return n;
    }
    std::unique_ptr<ThreadHandle> handle;

private:
    static void* park(void* raw)
    {
        auto* self = static_cast<ParkedThread*>(raw);
        std::unique_lock lock(self->mutex);
        self->tid = static_cast<pid_t>(::syscall(SYS_gettid));
        self->started.notify_all();
        // Waiting gives up the mutex, which is what lets the constructor see tid and go on.
        self->release.wait(lock, [self] { return self->released; });
        return nullptr;
    }
    std::mutex mutex;
    std::condition_variable started, release;
    pid_t tid = 0;
    bool released = false;
};

// Each level is worth five nice steps, and a higher level means a lower nice value. From base 0,
// level -2 gives 10 and level 2 gives -10; from base 15, level -1 would give 20 and is held at 19.
constexpr int niceOf(int base, int level)
{
    return std::clamp(base - 5 * level, -20, 19);
}

} // namespace

// Whatever this process may do: a change that is made is what the kernel
// has, it can be undone, and a change that is refused leaves the thread as
// it was.
TEST(ThreadHandle, PriorityChangesAreWhatTheKernelHasAndCanBeUndone)
{
    ParkedThread thread;
    ASSERT_NE(thread.handle, nullptr);
    const int base = thread.kernelNice();
    ASSERT_EQ(thread.handle->getPriority(), Win32::ThreadPriority_Normal);
    for (int asked : {Win32::ThreadPriority_BelowNormal, Win32::ThreadPriority_Lowest - 3,
                      Win32::ThreadPriority_AboveNormal, Win32::ThreadPriority_Highest + 3}) {
        SCOPED_TRACE(asked);
        // Two of the requests lie three beyond the ends of the range; setPriority is expected to
        // take them as the nearest end.
        const int level = std::clamp(asked, Win32::ThreadPriority_Lowest, Win32::ThreadPriority_Highest);
        if (thread.handle->setPriority(asked)) {
            EXPECT_EQ(thread.kernelNice(), niceOf(base, level));
            EXPECT_EQ(thread.handle->getPriority(), level);
            EXPECT_TRUE(thread.handle->setPriority(Win32::ThreadPriority_Normal)) << "a change can be undone";
        }
        // Reached after an undone change and after a refused one alike, so each round starts from
        // the base value again.
        EXPECT_EQ(thread.kernelNice(), base);
        EXPECT_EQ(thread.handle->getPriority(), Win32::ThreadPriority_Normal);
    }
}

TEST(ThreadHandle, OrdinaryUserGetsNoChangeItCouldNotUndo)
{
    // The filter string must name the test below exactly, with its DISABLED_ prefix, which keeps
    // that test out of ordinary runs.
    const TestSupport::ChildResult child =
        TestSupport::runTestInChild("ThreadHandle.DISABLED_AsOrdinaryUserRefusesWhatItCouldNotUndo");
    EXPECT_EQ(child.status, 0) << child.output;
}

TEST(ThreadHandle, DISABLED_AsOrdinaryUserRefusesWhatItCouldNotUndo)
{
    if (!TestSupport::isTestChild())
        GTEST_SKIP() << "runs in a child process of OrdinaryUserGetsNoChangeItCouldNotUndo";
    if (!TestSupport::becomeOrdinaryUser())
        GTEST_SKIP() << "this process cannot become an ordinary user";
    // Made only after the change of user, so the thread and the calls on it have an ordinary
    // user's rights.
    ParkedThread thread;
    ASSERT_NE(thread.handle, nullptr);
    const int base = thread.kernelNice();
    // Lowering would be final: nice values cannot come back down without
    // RLIMIT_NICE room. Raising is refused by the kernel.
    for (int level : {Win32::ThreadPriority_BelowNormal, Win32::ThreadPriority_Lowest,
                      Win32::ThreadPriority_AboveNormal, Win32::ThreadPriority_Highest}) {
        SCOPED_TRACE(level);
        EXPECT_FALSE(thread.handle->setPriority(level));
        EXPECT_EQ(thread.kernelNice(), base);
        EXPECT_EQ(thread.handle->getPriority(), Win32::ThreadPriority_Normal);
    }
    // The thread is still at normal priority, so this asks for no change and has to succeed even
    // without privileges.
    EXPECT_TRUE(thread.handle->setPriority(Win32::ThreadPriority_Normal));
}
