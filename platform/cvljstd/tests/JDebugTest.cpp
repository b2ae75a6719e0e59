#include "platform/cvljstd/JDebug.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using JSTD::JDebug;

TEST(JDebug, FormatsLikePrintf)
{
    JDebug::Capture capture;
    JDebug::dumpError("EventPort::connect:: can't connect to [%s] - %s(%d).\n", "Port_A", "CanNotConnect",
                      static_cast<int>(0x8010000A));
    EXPECT_EQ(capture.text(), "EventPort::connect:: can't connect to [Port_A] - CanNotConnect(-2146435062).\n");
}

TEST(JDebug, LongLinesAreKeptWhole)
{
    JDebug::Capture capture;
    const std::string name(5000, 'x');
    JDebug::dumpError("[%s]\n", name.c_str());
    EXPECT_EQ(capture.text(), "[" + name + "]\n");
}

TEST(JDebug, LinesFromManyThreadsStayWhole)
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
