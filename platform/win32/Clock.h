#pragma once

// Millisecond time of the services: a monotonic tick count for time-outs and
// a sleep.

#include "platform/win32/win32_export.h"

#include <cstdint>

namespace Win32 {

// Milliseconds of a monotonic clock; unaffected by changes of the wall time.
TIRN_WIN32_API std::uint64_t getTickCount();
// Sleeps the calling thread for at least milliseconds; 0 only yields.
TIRN_WIN32_API void sleep(std::uint32_t milliseconds);

} // namespace Win32
