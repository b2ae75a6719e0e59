#include "modeltree/Timer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using UtilSrv::Timer;
using UtilSrv::TimerManager;

namespace {

class RecordingTimer : public Timer {
public:
    RecordingTimer(TimerManager* manager, std::int32_t period, std::vector<std::string>* log = nullptr,
                   std::string name = "")
        : Timer(manager, period)
        , m_log(log)
        , m_name(std::move(name))
    {
    }
    ~RecordingTimer() override
    {
        if (m_log)
            m_log->push_back("~" + m_name);
    }
    void expire(std::int32_t elapsed) override
    {
        expiries.push_back(elapsed);
        if (m_log)
            m_log->push_back(m_name);
        if (onExpire)
            onExpire();
    }

    std::vector<std::int32_t> expiries;
    std::function<void()> onExpire;

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

} // namespace

TEST(Timer, ExpiresWhenThePeriodIsReachedAndCountsOnFromZero)
{
    TimerManager manager;
    RecordingTimer timer(&manager, 10);
    EXPECT_EQ(timer.getElapsed(), Timer::Time_Stop);
    timer.start();
    const std::int32_t elapsedAfter[] = {3, 6, 9, 0};
    for (std::int32_t expected : elapsedAfter) {
        manager.tick(3);
        EXPECT_EQ(timer.getElapsed(), expected);
    }
    EXPECT_EQ(timer.expiries, std::vector<std::int32_t>{12}) << "time beyond the period is not carried over";
    manager.tick(3);
    EXPECT_EQ(timer.getElapsed(), 3);

    timer.stop();
    EXPECT_EQ(timer.getElapsed(), Timer::Time_Stop);
    EXPECT_EQ(manager.getTimersSum(), 0u);
    timer.stop(); // not in the list: nothing else changes
    EXPECT_EQ(timer.getElapsed(), Timer::Time_Stop);
    manager.tick(100);
    EXPECT_EQ(timer.expiries.size(), 1u);

    timer.start();
    timer.start(); // a running timer restarts, it is not listed twice
    EXPECT_EQ(manager.getTimersSum(), 1u);
}

TEST(Timer, TimerThatStopsItselfLeavesWhileTheOthersAreStillTicked)
{
    std::vector<std::string> log;
    TimerManager manager;
    RecordingTimer a(&manager, 1, &log, "a"), b(&manager, 1, &log, "b"), c(&manager, 1, &log, "c");
    a.start();
    b.start();
    c.start();
    b.onExpire = [&] { b.stop(); };
    manager.tick(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(manager.getTimersSum(), 2u);
    EXPECT_FALSE(b.isRunning());

    // Stopping another timer, or starting one, during a pass.
    log.clear();
    a.onExpire = [&] { c.stop(); };
    c.onExpire = nullptr;
    b.onExpire = nullptr;
    b.start();
    manager.tick(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    log.clear();
    a.onExpire = [&] { c.start(); };
    manager.tick(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"})) << "a timer started in a pass waits for the next";
    log.clear();
    a.onExpire = nullptr;
    manager.tick(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(Timer, ManagerDeletesItsRunningTimersOnce)
{
    std::vector<std::string> log;
    {
        TimerManager manager;
        auto* first = new RecordingTimer(&manager, 5, &log, "first");
        auto* second = new RecordingTimer(&manager, 5, &log, "second");
        first->start();
        second->start();
        auto* stopped = new RecordingTimer(&manager, 5, &log, "stopped");
        stopped->start();
        stopped->stop();
        delete stopped;
    }
    EXPECT_EQ(log, (std::vector<std::string>{"~stopped", "~first", "~second"}));
}
