#pragma once

// N4VEditorMidi::Address: the three-byte address of a parameter or bulk
// block in the instrument's system-exclusive dialect, high byte first
// (70 01 00 is hi 70, mid 01, lo 00). A plain value, free to copy between
// threads.
//
// It travels as a signal argument between the receive path and the editor
// bridge, including over queued connections made by signature string, so it
// is registered with Qt's type system under the name
// "N4VEditorMidi::Address". The library registers it when it is loaded;
// registerAddressMetaType() may be called again at no cost.

#include "core/console_export.h"

#include <QMetaType>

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
};

// Registers Address under "N4VEditorMidi::Address"; answers its type id.
// Thread-safe and idempotent.
CONSOLE_API int registerAddressMetaType();

} // namespace N4VEditorMidi

Q_DECLARE_METATYPE(N4VEditorMidi::Address)
