#pragma once

// Byte strings for tests: a vector of bytes that prints in hex when an
// assertion fails ("F0 43 10 7F 1C 00 0A 00 01 05 F7"), and the helpers to
// write golden bytes the same way.

#include <cstddef>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace TestSupport {

class Bytes : public std::vector<unsigned char> {
public:
    using std::vector<unsigned char>::vector;
    Bytes() = default;
    Bytes(const std::vector<unsigned char>& bytes)
        : std::vector<unsigned char>(bytes)
    {
    }
    Bytes(std::vector<unsigned char>&& bytes)
        : std::vector<unsigned char>(std::move(bytes))
    {
    }
    // The count bytes at data (none when data is null).
    Bytes(const unsigned char* data, std::size_t count)
        : std::vector<unsigned char>(data, data == nullptr ? data : data + count)
    {
    }
};

// "F0 43 10": two upper-case digits per byte, one space between; "(empty)"
// for no bytes.
std::string hex(const unsigned char* bytes, std::size_t count);
std::string hex(const std::vector<unsigned char>& bytes);

// The bytes of hex digit pairs, spaces ignored: fromHex("F0 43 10").
// Anything else in the text is a fault of the test: it throws
// std::invalid_argument.
Bytes fromHex(std::string_view text);

// Joins byte strings, for golden data built from parts.
Bytes concat(std::initializer_list<std::vector<unsigned char>> parts);

// GoogleTest prints Bytes with this: the size and the first 96 bytes.
void PrintTo(const Bytes& bytes, std::ostream* out);

} // namespace TestSupport
