#pragma once

#include "platform/memapi/IMemAPI.h"

#include <cstdint>

namespace N4VMemory {

// The number by which the plug-in side knows a parameter:
// (block * 1000 + parameter mod 1000) * 1000 + channel mod 1000, with
// parameter and channel taken as unsigned 32-bit values first (so -1
// counts as 4,294,967,295 and gives 295).
constexpr std::uint32_t hostParameterNumberOf(std::int16_t block, std::int16_t param, std::int16_t channel)
{
    const auto wide = [](std::int16_t n) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(n)); };
    return (wide(block) * 1000u + wide(param) % 1000u) * 1000u + wide(channel) % 1000u;
}

// The address a number stands for (block = n / 1,000,000, parameter =
// n / 1000 mod 1000, channel = n mod 1000).
constexpr IMemAPI::TSingleBaseAddress addressOfHostParameterNumber(std::uint32_t number)
{
    return {static_cast<std::int16_t>(number / 1000000u), static_cast<std::int16_t>(number % 1000u),
            static_cast<std::int16_t>(number / 1000u % 1000u)};
}

static_assert(hostParameterNumberOf(201, 5, 0) == 201005000u);
static_assert(hostParameterNumberOf(37, 12, 15) == 37012015u);
static_assert(hostParameterNumberOf(1, 2, -1) == 1002295u);

} // namespace N4VMemory
