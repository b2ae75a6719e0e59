#pragma once

// The instrument's parameter memory is addressed by three bytes, high, mid
// and low. Every parameter block has, for each mode in which the instrument
// holds it, a constant address table with one entry per parameter index of
// the model node, and beside it a width table with the number of data bytes
// of each parameter (1, 2 or 4; 0 where there is no address). A null entry,
// or an index at or beyond the table's size, means the parameter has no
// address: nothing is sent for it and no received message reaches it.
//
// Tables whose name ends in NameAddrTable have no width table: every
// character is one data byte.
//
// In per-instance blocks (parts, elements, drum keys, zones, controllers,
// quick setups, audio-input parts) the records hold the block's own mid byte
// (mostly 00); whoever sends puts the instance number in its place, except
// for entries that carry a mid or high byte of their own.
//
// The tables are generated at build time from SysExAddressMap.txt into
// parammodel/messaging/messages/SysExAddressTables.h (declarations of every
// sysEx...AddrTable and sysEx...SpecTable) and its source file. All of it is
// constant data, safe to read from any thread.

#include "parammodel/cvlcma_export.h"

#include "platform/sysex/Address.h"

#include <cstdint>
#include <span>

namespace CMA {

// One address record: the dialect's three-byte address in a 4-byte slot
// whose fourth byte belongs to no record.
struct alignas(4) SysExAddress : N4VEditorMidi::Address {
    using N4VEditorMidi::Address::Address;
};
static_assert(sizeof(SysExAddress) == 4);

// Number of data bytes of one parameter.
using SysExSpec = std::uint8_t;

// One address table as the map source describes it, for code that walks the
// whole map (the receive side's lookups, checks).
struct SysExAddressTableInfo {
    const char* name;
    const SysExAddress* const* addresses; // count entries, null where there is no address
    const SysExSpec* widths;              // count entries; null for name tables (one byte each)
    std::uint32_t count;
    bool hasBlockAddress; // false for tables without any address
    std::uint8_t high;    // the block's own high and mid bytes
    std::uint8_t mid;
    std::uint16_t layout; // tables with the same layout number share their entries
};

// Every table of the map, in the order of the map source.
CVLCMA_API std::span<const SysExAddressTableInfo> sysExAddressTables();

// The data-byte count of entry index of a table: its width, 1 for an
// addressed entry of a name table, 0 where there is no address.
CVLCMA_API SysExSpec sysExDataBytes(const SysExAddressTableInfo& table, std::uint32_t index);

} // namespace CMA
