#pragma once

// Facts of the process the services read: environment settings, the
// process id, the computer name and the last error of a layer call.
//
// The environment is read with getenv; it is not safe against a thread that
// changes the environment at the same time (a property of the C library).

#include "platform/win32/win32_export.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Win32 {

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
