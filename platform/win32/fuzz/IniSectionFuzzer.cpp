// Feeds arbitrary text to the ini-section reader. Checked: no crash or
// sanitizer report, and what it returns keeps within the character limit.

#include "platform/win32/IniFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    for (std::string_view section : {"SYSTEM SERVICE", "", "a"}) {
        std::vector<std::string> entries;
        Win32::parseIniSection(text, section, entries, 64);
        std::size_t used = 0;
        for (const std::string& entry : entries)
            used += entry.size() + 1;
        if (used > 64)
            std::abort();
    }
    return 0;
}
