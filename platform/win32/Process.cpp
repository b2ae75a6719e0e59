#include "platform/win32/Process.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace Win32 {
namespace {

thread_local int lastError = 0;

} // namespace

bool hasEnvironmentVariable(const char* name)
{
    return name != nullptr && std::getenv(name) != nullptr;
}

bool getEnvironmentVariable(const char* name, std::string& value)
{
    const char* text = name != nullptr ? std::getenv(name) : nullptr;
    if (text == nullptr) {
        value.clear();
        return false;
    }
    value = text;
    return true;
}

int getEnvironmentInt(const char* name, int fallback)
{
    const char* text = name != nullptr ? std::getenv(name) : nullptr;
    if (text == nullptr)
        return fallback;
    // strtol rather than atoi: same reading, but defined for huge values.
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::uint32_t getCurrentProcessId()
{
    return static_cast<std::uint32_t>(::getpid());
}

bool getComputerName(std::string& name)
{
    char buffer[256] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0 || buffer[0] == '\0') {
        setLastError(errno);
        name.clear();
        return false;
    }
    name = buffer;
    if (name.size() > ComputerNameLength)
        name.resize(ComputerNameLength);
    return true;
}

int getLastError()
{
    return lastError;
}

void setLastError(int error)
{
    lastError = error;
}

} // namespace Win32
