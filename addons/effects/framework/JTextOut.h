#pragma once

#include <cstddef>
#include <cstdint>

namespace JText {

// The framework's text-out rule: copy at most length characters of source
// (stopping at its terminator), then write a zero at position length, so
// the destination must hold length + 1 characters. Nothing happens for a
// null destination or a length below 1; a null source copies nothing.
inline void copyOut(const char* source, char* destination, std::int32_t length)
{
    if (destination == nullptr || length <= 0) {
        return;
    }
    std::int32_t i = 0;
    if (source != nullptr) {
        for (; i < length && source[i] != '\0'; ++i) {
            destination[i] = source[i];
        }
    }
    destination[i] = '\0';
    destination[length] = '\0';
}

// The length of a zero-terminated text, looking at no more than limit
// characters.
inline std::size_t boundedLength(const char* text, std::size_t limit)
{
    if (text == nullptr) {
        return 0;
    }
    std::size_t n = 0;
    while (n < limit && text[n] != '\0') {
        ++n;
    }
    return n;
}

} // namespace JText
