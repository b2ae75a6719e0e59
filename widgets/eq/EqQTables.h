#pragma once

// The Q index of the response engine for a Q parameter value: the master
// EQ's values 1 ... 120 and the part and element EQs' values 0 ... 31.

#include <algorithm>
#include <array>
#include <cstdint>

namespace NS_EqCurves {

// Entry value - 1 for master values 1 ... 120.
inline constexpr std::array<std::uint8_t, 120> kMasterQIndex = {
    0,  6,  10, 12, 14, 16, 17, 18, 19, 20, 21, 22, 23, 23, 24, 24, 25, 25, 26, 26, 27, 27, 27, 28,
    28, 28, 29, 29, 29, 30, 30, 30, 30, 31, 31, 31, 31, 32, 32, 32, 32, 32, 33, 33, 33, 33, 33, 34,
    34, 34, 34, 34, 35, 35, 35, 35, 35, 35, 35, 36, 36, 36, 36, 36, 36, 36, 37, 37, 37, 37, 37, 37,
    37, 37, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 39, 39, 39, 39, 39, 39, 39, 39, 39, 39, 40, 40,
    40, 40, 40, 40, 40, 40, 40, 40, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 42, 42, 42, 42, 42, 42};

// Entry value for values 0 ... 31.
inline constexpr std::array<std::uint8_t, 32> kBandQIndex = {17, 18, 18, 19, 20, 21, 22, 23, 23, 24, 24,
                                                             25, 26, 27, 28, 28, 29, 30, 31, 31, 32, 33,
                                                             33, 34, 35, 36, 37, 37, 38, 39, 39, 40};

static_assert(kMasterQIndex[0] == 0 && kMasterQIndex[2] == 10 && kMasterQIndex[119] == 42);
static_assert(kBandQIndex[0] == 17 && kBandQIndex[31] == 40);

// A value outside its table is taken to the nearest end.
constexpr std::uint8_t masterQIndex(int value)
{
    return kMasterQIndex[static_cast<std::size_t>(std::clamp(value, 1, 120) - 1)];
}
constexpr std::uint8_t bandQIndex(int value)
{
    return kBandQIndex[static_cast<std::size_t>(std::clamp(value, 0, 31))];
}

} // namespace NS_EqCurves
