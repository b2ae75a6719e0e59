#pragma once

// CMA::TGInterfaceTable<N>: the tone-generator command word of a parameter
// block and, per parameter index, the 4-byte parameter code of its record
// (null where the index produces no record). Constant data.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace CMA {

template <std::size_t N> struct TGInterfaceTable {
    std::uint32_t command = 0;
    std::array<const std::uint8_t*, N> codes{};

    // The code of index; null where it has none.
    const std::uint8_t* code(std::uint16_t index) const { return index < N ? codes[index] : nullptr; }
};

inline constexpr std::uint8_t tgiEmptyCode[4] = {0x00, 0x00, 0x00, 0x00};

// A table whose indices in the inclusive ranges carry the empty code.
template <std::size_t N>
constexpr TGInterfaceTable<N> tgInterfaceTable(std::uint32_t command,
                                               std::initializer_list<std::pair<std::uint16_t, std::uint16_t>> ranges)
{
    TGInterfaceTable<N> table{command, {}};
    for (const auto& [first, last] : ranges)
        for (std::uint32_t i = first; i <= last && i < N; ++i)
            table.codes[i] = tgiEmptyCode;
    return table;
}

} // namespace CMA
