#pragma once

// Small helpers the converter's fills share (internal to the library): a
// parameter write, and the two ways older records store a 16-bit value.

#include "station/OlderValueTables.h"

#include <cstddef>
#include <cstdint>

namespace ContSrv::Conversion {

// Writes value at index of a parameter block; force sets with the update
// flag on.
template <class T, class Params> void put(Params& params, std::uint16_t index, T value, bool force = false)
{
    params.writeValue(&value, index, force);
}

// The 14-bit value of the two 7-bit bytes at offset, most significant first.
inline std::uint16_t value14(const unsigned char* record, std::size_t offset)
{
    return olderValue14(record[offset], record[offset + 1]);
}

// The 16-bit value at offset, low byte first.
inline std::uint16_t littleEndian16(const unsigned char* record, std::size_t offset)
{
    return static_cast<std::uint16_t>(record[offset] | (record[offset + 1] << 8));
}

} // namespace ContSrv::Conversion
