/*
 * Checks that a priority scope lowers the thread only while it lives and that a refusal does no
 * harm. Nice values are compared before, inside and after a scope. The refused case is a disabled
 * test that another test starts in a child process, because it changes the user the process runs
 * as.
 */
#include "bulkdump/MessageDisplay.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/resource.h>

namespace {

using BDA::PrioritySwitch;

// The calling thread's nice value.
int threadNice()
{
    // A second argument of 0 means the caller itself; on Linux the nice value belongs to the
    // thread, so this reads only the calling one.
    return getpriority(PRIO_PROCESS, 0);
}

std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Whatever this process may do, the thread is back where it was after every
// scope.
TEST(PrioritySwitch, TheThreadIsWhereItWasAfterTheScope)
{
    PrioritySwitch priority;
    const int before = threadNice();
    for (int round = 0; round < 2; ++round) {
        {
            PrioritySwitch::Scope lowered(priority, true);
            // Lowering may be refused, depending on the process's rights, so the inner check
            // applies only when it took effect.
            if (priority.isLowered()) {
                EXPECT_NE(threadNice(), before) << "lowered while the block is unpacked";
            }
        }
        EXPECT_EQ(threadNice(), before);
        EXPECT_FALSE(priority.isLowered());
    }
    {
        PrioritySwitch::Scope untouched(priority, false);
        EXPECT_EQ(threadNice(), before);
    }
}

TEST(PrioritySwitch, OrdinaryUserGivesUpLoweringAfterOneRefusal)
{
    const TestSupport::ChildResult child =
        TestSupport::runTestInChild("PrioritySwitch.DISABLED_AsOrdinaryUserARefusedLoweringIsNoFailureAndSaidOnce");
    EXPECT_EQ(child.status, 0) << child.output;
}

TEST(PrioritySwitch, DISABLED_AsOrdinaryUserARefusedLoweringIsNoFailureAndSaidOnce)
{
    if (!TestSupport::isTestChild())
        GTEST_SKIP() << "runs in a child process";
    if (!TestSupport::becomeOrdinaryUser())
        GTEST_SKIP() << "this process cannot become an ordinary user";
    // The capture starts before the first attempt, so it sees the first refusal; three refused
    // rounds must still yield exactly one message.
    JSTD::JDebug::Capture capture;
    PrioritySwitch priority;
    const int before = threadNice();
    for (int round = 0; round < 3; ++round) {
        PrioritySwitch::Scope lowered(priority, true);
        EXPECT_FALSE(priority.isLowered());
    }
    EXPECT_TRUE(priority.hasGivenUp());
    EXPECT_EQ(threadNice(), before);
    EXPECT_EQ(count(capture.text(), "SetThreadPriority failed."), 1u) << capture.text();
}

} // namespace
