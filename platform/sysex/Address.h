#pragma once

// N4VEditorMidi::Address: the three-byte address of a parameter or bulk
// block in the instrument's system-exclusive dialect, high byte first
// (70 01 00 is hi 70, mid 01, lo 00). A plain value, free to copy between
// threads, ordered high byte first so tables can be sorted and searched.
//
// Header-only, so the parameter engine and the editor core share one type;
// the editor core adds its registration with Qt's type system
// (core/midi/Address.h).

#include <compare>
#include <cstdint>

namespace N4VEditorMidi {

struct Address {
    std::uint8_t hi = 0;
    std::uint8_t mid = 0;
    std::uint8_t lo = 0;

    constexpr Address() = default;
    constexpr Address(std::uint8_t high, std::uint8_t middle, std::uint8_t low)
        : hi(high)
        , mid(middle)
        , lo(low)
    {
    }

    friend constexpr bool operator==(const Address&, const Address&) = default;
    friend constexpr auto operator<=>(const Address&, const Address&) = default;
};

} // namespace N4VEditorMidi
