#include "platform/win32/Process.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unistd.h>

namespace Win32 {
namespace {

thread_local int lastError = 0;

struct Settings {
    std::shared_mutex lock;
    std::map<std::string, std::string, std::less<>> values;
};

Settings& settings()
{
    static Settings* const instance = new Settings; // never destroyed: read until the process ends
    return *instance;
}

// The program's own setting, else the environment's value.
std::optional<std::string> lookUp(const char* name)
{
    if (name == nullptr)
        return std::nullopt;
    {
        Settings& own = settings();
        std::shared_lock<std::shared_mutex> guard(own.lock);
        const auto found = own.values.find(std::string_view(name));
        if (found != own.values.end())
            return found->second;
    }
    const char* text = std::getenv(name);
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

} // namespace

bool putSetting(std::string_view entry)
{
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos || equals == 0)
        return false;
    setSetting(std::string(entry.substr(0, equals)), std::string(entry.substr(equals + 1)));
    return true;
}

void setSetting(const std::string& name, const std::string& value)
{
    Settings& own = settings();
    std::unique_lock<std::shared_mutex> guard(own.lock);
    own.values[name] = value;
}

void removeSetting(const std::string& name)
{
    Settings& own = settings();
    std::unique_lock<std::shared_mutex> guard(own.lock);
    own.values.erase(name);
}

bool hasEnvironmentVariable(const char* name)
{
    return lookUp(name).has_value();
}

bool getEnvironmentVariable(const char* name, std::string& value)
{
    std::optional<std::string> text = lookUp(name);
    if (!text) {
        value.clear();
        return false;
    }
    value = std::move(*text);
    return true;
}

int getEnvironmentInt(const char* name, int fallback)
{
    const std::optional<std::string> found = lookUp(name);
    const char* text = found ? found->c_str() : nullptr;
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
