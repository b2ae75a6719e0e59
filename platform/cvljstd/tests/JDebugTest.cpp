/*
 * Checks the text that dumpError produces, first through a Capture in this process, then through
 * the real output. The real-output tests start the disabled test at the end in a child, where four
 * threads print 100 numbered lines each. The child itself checks nothing about its lines: the
 * parent takes the collected output or the file and counts the distinct unbroken lines, expecting
 * 400.
 */
#include "platform/cvljstd/JDebug.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using JSTD::JDebug;

TEST(JDebug, FormatsLikePrintf)
{
    JDebug::Capture capture;
    // The code has its top bit set, so as a 32-bit int it prints negative: 0x8010000A is
    // 2148532234, and less 4294967296 that is -2146435062.
    JDebug::dumpError("EventPort::connect:: can't connect to [%s] - %s(%d).\n", "Port_A", "CanNotConnect",
                      static_cast<int>(0x8010000A));
    EXPECT_EQ(capture.text(), "EventPort::connect:: can't connect to [Port_A] - CanNotConnect(-2146435062).\n");
}

TEST(JDebug, LongLinesAreKeptWhole)
{
    JDebug::Capture capture;
    // With brackets and newline the line is 5003 characters, so a formatting buffer of fixed size
    // below that would cut it.
    const std::string name(5000, 'x');
    JDebug::dumpError("[%s]\n", name.c_str());
    EXPECT_EQ(capture.text(), "[" + name + "]\n");
}

TEST(JDebug, LinesFromManyThreadsStayWholeInACapture)
{
    JDebug::Capture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i)
                JDebug::dumpError("thread %d line %d\n", t, i);
        });
    for (auto& thread : threads)
        thread.join();
    const std::string text = capture.take();
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    EXPECT_EQ(lines, 400u);
    EXPECT_TRUE(capture.text().empty());
}

namespace {

// The lines "thread T line I" of text, each checked to be whole; answers
// how many there were, or -1 when one was broken or came twice.
int countWholeLines(const std::string& text)
{
    std::set<std::string> seen;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Case matters: the child's test name holds "Threads" with a capital, so report lines
        // naming it are passed over.
        if (line.find("thread") == std::string::npos)
            continue; // the test program's own report
        int t = -1, i = -1;
        char rest = 0;
        if (std::sscanf(line.c_str(), "thread %d line %d%c", &t, &i, &rest) != 2 || !seen.insert(line).second)
            return -1;
    }
    return static_cast<int>(seen.size());
}

std::string fileText(const std::string& path)
{
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

// The real output, not the capture: standard error, or the file the
// environment names (created 0600 and appended to). Each runs in a fresh
// process, since the target is chosen once per process.
TEST(JDebug, LinesFromManyThreadsStayWholeOnStandardError)
{
    const TestSupport::ChildResult child =
        TestSupport::runTestInChild("JDebug.DISABLED_PrintFromManyThreads", {{"JSTD_DEBUG_FILE", nullptr}});
    ASSERT_EQ(child.status, 0) << child.output;
    EXPECT_EQ(countWholeLines(child.output), 400) << child.output;
}

TEST(JDebug, LinesFromManyThreadsStayWholeInTheFileTheEnvironmentNames)
{
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char folder[] = "/tmp/tirn-jdebug-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/debug.log";
    {
        // The inner scope closes the stream, so the line is in the file before the child starts.
        std::ofstream earlier(path);
        earlier << "earlier line\n";
    }
    ::chmod(path.c_str(), 0600);
    const TestSupport::ChildResult child =
        TestSupport::runTestInChild("JDebug.DISABLED_PrintFromManyThreads", {{"JSTD_DEBUG_FILE", path.c_str()}});
    ASSERT_EQ(child.status, 0) << child.output;
    EXPECT_EQ(countWholeLines(child.output), 0) << "nothing went to standard error";
    const std::string text = fileText(path);
    EXPECT_EQ(text.rfind("earlier line\n", 0), 0u) << "appended, not overwritten";
    // The earlier line lacks the word "thread", so it does not disturb the count.
    EXPECT_EQ(countWholeLines(text), 400);

    // A file that does not exist yet is created for this user alone.
    const std::string fresh = std::string(folder) + "/fresh.log";
    ASSERT_EQ(TestSupport::runTestInChild("JDebug.DISABLED_PrintFromManyThreads", {{"JSTD_DEBUG_FILE", fresh.c_str()}})
                  .status,
              0);
    struct stat status {};
    ASSERT_EQ(::stat(fresh.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(countWholeLines(fileText(fresh)), 400);
    // rmdir removes only an empty folder, so both files go first.
    std::remove(path.c_str());
    std::remove(fresh.c_str());
    ::rmdir(folder);
}

TEST(JDebug, DISABLED_PrintFromManyThreads)
{
    if (!TestSupport::isTestChild())
        GTEST_SKIP() << "runs in a child process of the LinesFromManyThreadsStayWhole tests";
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i)
                JDebug::dumpError("thread %d line %d\n", t, i);
        });
    for (auto& thread : threads)
        thread.join();
}
