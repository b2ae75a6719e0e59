#pragma once

// Facts of the process the services read: environment settings, the
// process id, the computer name and the last error of a layer call.
//
// Settings are read from the program's own settings first (putSetting),
// then from the environment with getenv. The program never changes the C
// library's environment while it runs: getenv is not safe against a thread
// that changes it at the same time, and any library of the process may read
// it on any thread.

#include "platform/win32/win32_export.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Win32 {

// The program's own settings (the launcher's ini section, addresses the
// socket carrier is told), kept in a process-wide map under a lock: they
// stand before the environment variables of the same name for the readers
// below. putSetting takes "name=value" (replacing a value); false for a
// text without '=' or with an empty name.
TIRN_WIN32_API bool putSetting(std::string_view entry);
TIRN_WIN32_API void setSetting(const std::string& name, const std::string& value);
TIRN_WIN32_API void removeSetting(const std::string& name);

// True when the variable exists, whatever its value (also when empty).
TIRN_WIN32_API bool hasEnvironmentVariable(const char* name);
// The value, or false (value emptied) when the variable does not exist.
TIRN_WIN32_API bool getEnvironmentVariable(const char* name, std::string& value);
// fallback when the variable does not exist; otherwise the C library's
// integer reading: leading blanks and a sign are taken, reading stops at the
// first non-digit, and a value without digits reads 0. Values beyond the int
// range are clamped to it.
TIRN_WIN32_API int getEnvironmentInt(const char* name, int fallback);

TIRN_WIN32_API std::uint32_t getCurrentProcessId();

// The host name cut to its first 15 characters (what the services' name
// buffer holds); false (name emptied) when the system gives none.
inline constexpr std::size_t ComputerNameLength = 15;
TIRN_WIN32_API bool getComputerName(std::string& name);

// The error number of the last layer call that failed in this thread.
TIRN_WIN32_API int getLastError();
TIRN_WIN32_API void setLastError(int error);

} // namespace Win32
