#pragma once

// UtilSrv::Timer and UtilSrv::TimerManager: periodic counters driven by
// explicit ticks, not by the clock.
//
// Whoever runs a loop tells the manager how much time passed (tick); every
// running timer adds it up and calls expire when its period is reached. Time
// beyond the period is not carried over. A manager and its timers belong to
// the thread of that loop; nothing is locked.
//
// A manager owns the timers that are still running when it is destroyed and
// deletes each of them once.

#include "eventports/cvlsyssrv_export.h"

#include <cstdint>
#include <vector>

namespace UtilSrv {

class TimerManager;

class CVLSYSSRV_API Timer {
public:
    // The elapsed value of a stopped timer.
    static constexpr std::int32_t Time_Stop = -1;

    // period: time units per expiry (the unit is whatever the ticks count).
    // The timer starts stopped.
    Timer(TimerManager* manager, std::int32_t period);
    // Stops the timer when it is running.
    virtual ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Counts from 0 and joins the manager's list; a running timer is stopped
    // first.
    void start();
    // Leaves the manager's list; elapsed becomes Time_Stop.
    void stop();
    // Adds units; when the period is reached, elapsed restarts at 0 and
    // expire gets the value before the restart.
    void tick(std::int32_t units);
    // The work of a derived timer. Base: nothing.
    virtual void expire(std::int32_t elapsed);

    bool isRunning() const { return m_elapsed != Time_Stop; }
    std::int32_t getPeriod() const { return m_period; }
    std::int32_t getElapsed() const { return m_elapsed; }

private:
    TimerManager* m_manager;
    std::int32_t m_period;
    std::int32_t m_elapsed = Time_Stop;
};

class CVLSYSSRV_API TimerManager {
public:
    TimerManager() = default;
    // Deletes every timer still running, in start order; each leaves the
    // list before its destructor runs.
    ~TimerManager();
    TimerManager(const TimerManager&) = delete;
    TimerManager& operator=(const TimerManager&) = delete;

    void add(Timer* timer);
    // The timer being ticked is only unmarked (the running tick takes it
    // out); any other leaves the list at once.
    void remove(Timer* timer);
    // Ticks every timer that runs when the pass begins, in start order. A
    // timer that stops itself (typically in expire) leaves the list; the
    // others are still ticked.
    void tick(std::int32_t units);

    std::size_t getTimersSum() const { return m_timers.size(); }

private:
    std::vector<Timer*> m_timers; // start order
    Timer* m_current = nullptr;   // the timer being ticked
    std::size_t m_index = 0;      // its position during a pass
    std::size_t m_end = 0;        // end of the timers of the current pass
};

} // namespace UtilSrv
