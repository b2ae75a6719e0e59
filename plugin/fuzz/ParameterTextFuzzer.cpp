// Feeds arbitrary text to the two parsers of typed host values. Checked: no
// crash or sanitizer report, nothing read past the text, and a text taken
// has the shape the parser promises (an integer's digits, a pan side).

#include "plugin/EditorParameter.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace tirnplugin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    // Exactly the bytes given, ended where a host's text ends.
    const std::string bytesGiven(reinterpret_cast<const char*>(bytes), size);
    // What a parser sees: the text up to its first NUL.
    const std::string text(bytesGiven.c_str());
    std::int32_t value = 0;
    if (parseIntegerText(text.c_str(), &value) == 0) {
        if (text.find_first_not_of("+-0123456789") != std::string::npos)
            std::abort();
        if (std::to_string(static_cast<long long>(value)).size() > text.size() + 1)
            std::abort();
    }
    if (parsePanText(text.c_str(), &value) == 0) {
        const char side = text.empty() ? 0 : text[0];
        const bool centre = (side == 'C' || side == 'c') && value == 0;
        const bool left = (side == 'L' || side == 'l') && value < 0;
        const bool right = (side == 'R' || side == 'r') && value > 0;
        if (!centre && !left && !right)
            std::abort();
    }
    return 0;
}
