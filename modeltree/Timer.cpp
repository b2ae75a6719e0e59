#include "modeltree/Timer.h"

#include <algorithm>

namespace UtilSrv {

Timer::Timer(TimerManager* manager, std::int32_t period)
    : m_manager(manager)
    , m_period(period)
{
}

Timer::~Timer()
{
    if (isRunning())
        stop();
}

void Timer::start()
{
    if (isRunning())
        stop();
    m_elapsed = 0;
    if (m_manager != nullptr)
        m_manager->add(this);
}

void Timer::stop()
{
    if (m_manager != nullptr)
        m_manager->remove(this);
    m_elapsed = Time_Stop;
}

void Timer::tick(std::int32_t units)
{
    // Summed wide: a large tick must not wrap around.
    const std::int64_t sum = static_cast<std::int64_t>(m_elapsed) + units;
    if (sum >= m_period) {
        m_elapsed = 0;
        expire(static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX)));
    } else {
        m_elapsed = static_cast<std::int32_t>(std::max<std::int64_t>(sum, INT32_MIN));
    }
}

void Timer::expire(std::int32_t)
{
}

TimerManager::~TimerManager()
{
    while (!m_timers.empty()) {
        Timer* timer = m_timers.front();
        m_timers.erase(m_timers.begin());
        delete timer;
    }
}

void TimerManager::add(Timer* timer)
{
    m_timers.push_back(timer);
}

void TimerManager::remove(Timer* timer)
{
    if (timer == m_current) {
        m_current = nullptr;
        return;
    }
    auto it = std::find(m_timers.begin(), m_timers.end(), timer);
    if (it == m_timers.end())
        return;
    const auto index = static_cast<std::size_t>(it - m_timers.begin());
    m_timers.erase(it);
    // Keep the running pass on the timers it has not reached yet.
    if (index < m_end)
        --m_end;
    if (index < m_index)
        --m_index;
}

void TimerManager::tick(std::int32_t units)
{
    // A timer started during the pass waits for the next one.
    m_end = m_timers.size();
    for (m_index = 0; m_index < m_end; ++m_index) {
        Timer* timer = m_timers[m_index];
        m_current = timer;
        timer->tick(units);
        if (m_current == nullptr) {
            // It stopped itself (and may be gone): it leaves by position.
            m_timers.erase(m_timers.begin() + static_cast<std::ptrdiff_t>(m_index));
            --m_end;
            --m_index;
        }
    }
    m_current = nullptr;
    m_index = 0;
    m_end = 0;
}

} // namespace UtilSrv
