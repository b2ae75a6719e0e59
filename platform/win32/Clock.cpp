/*
 * Reads the monotonic clock in whole milliseconds and sleeps for a given time, resuming after
 * signals.
 */
#include "platform/win32/Clock.h"

#include <cerrno>
#include <ctime>
#include <sched.h>

namespace Win32 {

std::uint64_t getTickCount()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

void sleep(std::uint32_t milliseconds)
{
    if (milliseconds == 0) {
        ::sched_yield();
        return;
    }
    // 1500 ms becomes 1 s and 500000000 ns. An interrupted nanosleep stores the remainder in left,
    // so the loop does not start over.
    timespec left{static_cast<time_t>(milliseconds / 1000u), static_cast<long>(milliseconds % 1000u) * 1000000L};
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

} // namespace Win32
