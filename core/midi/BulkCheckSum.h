#pragma once

// The checksum of a bulk dump, shared by the builder and the receive check.
// Internal to the library.

#include <cstdint>

namespace N4VEditorMidi::detail {

// The checksum that belongs at byte length - 2 of the length bytes: the
// bytes from 7 (the last model ID byte) up to the one before the checksum
// are summed with 8-bit wrap-around, and the checksum is (-sum) & 7F. The
// byte count at 5-6 is not covered. With nothing to sum it is 00. The
// caller guarantees that bytes holds length bytes.
inline std::uint8_t bulkCheckSum(int length, const unsigned char* bytes)
{
    const int checkSumPos = length - 2;
    std::uint8_t sum = 0;
    for (int i = 7; i < checkSumPos; ++i)
        sum = static_cast<std::uint8_t>(sum + bytes[i]);
    return static_cast<std::uint8_t>(-sum & 0x7F);
}

} // namespace N4VEditorMidi::detail
