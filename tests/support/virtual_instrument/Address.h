#pragma once

// The instrument's three-byte parameter address and its modes.

#include <compare>
#include <cstdint>
#include <string>

namespace vi {

struct Address {
    std::uint8_t hi = 0;
    std::uint8_t mid = 0;
    std::uint8_t lo = 0;
    auto operator<=>(const Address&) const = default;
};

// "ah am al" in hexadecimal, for journal notes and test messages.
std::string toString(Address address);

// Modes as the instrument reports them at 0A 00 01. Pattern and Song are
// both multi modes; other values (1, 4) are modes that cannot be edited and
// are kept as raw numbers.
enum class Mode : std::uint8_t { Voice = 0, Pattern = 2, Song = 3 };

// The raw modes that stand for the performance and the master edit
// buffers, whichever numbering the mode reports use.
inline constexpr std::uint8_t kPerformanceMode = 1;
inline constexpr std::uint8_t kMasterMode = 4;

inline bool isMultiMode(std::uint8_t mode)
{
    return mode == 2 || mode == 3;
}

} // namespace vi
