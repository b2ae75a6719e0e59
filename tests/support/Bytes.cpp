/*
 * Converts bytes to hex text and back, and joins byte strings. The vector overload and PrintTo
 * both go through the pointer form of hex, so they share one notation. fromHex reads that notation
 * back, except "(empty)", which makes it throw.
 */
#include "tests/support/Bytes.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

namespace TestSupport {

std::string hex(const unsigned char* bytes, std::size_t count)
{
    if (bytes == nullptr || count == 0)
        return "(empty)";
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    // Two digits and a space per byte; the first byte has no space, so this is one character more
    // than needed.
    text.reserve(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0)
            text += ' ';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

std::string hex(const std::vector<unsigned char>& bytes)
{
    return hex(bytes.data(), bytes.size());
}

Bytes fromHex(std::string_view text)
{
    const auto digit = [text](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        throw std::invalid_argument("not a hex byte string: " + std::string(text));
    };
    Bytes bytes;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        if (i + 1 >= text.size())
            throw std::invalid_argument("odd number of hex digits: " + std::string(text));
        // A pair must be unbroken: "43" gives 4 << 4 | 3 = 0x43, while "4 3" throws because digit
        // rejects the space.
        bytes.push_back(static_cast<unsigned char>(digit(text[i]) << 4 | digit(text[i + 1])));
        i += 2;
    }
    return bytes;
}

Bytes concat(std::initializer_list<std::vector<unsigned char>> parts)
{
    Bytes bytes;
    for (const auto& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

void PrintTo(const Bytes& bytes, std::ostream* out)
{
    // Long strings show their head; a failure message stays readable.
    constexpr std::size_t shown = 96;
    *out << bytes.size() << " bytes: " << hex(bytes.data(), std::min(bytes.size(), shown));
    // Exactly 96 bytes print whole; 97 print 96 pairs and the mark.
    if (bytes.size() > shown)
        *out << " ...";
}

} // namespace TestSupport
