#pragma once

// The three numbering schemes that changed between the older instruments
// and this one: controller destinations, preset arpeggio types and preset
// waveforms. The two long tables are written at build time from the known
// pairs (older number kept where no pair is known for an arpeggio type,
// waveform numbers interpolated between the known pairs).

#include "station/cvlappcs_export.h"

#include <array>
#include <cstdint>

namespace ContSrv {

inline constexpr std::uint16_t olderArpeggioTypeSum = 1787;
inline constexpr std::uint16_t olderWaveformSum = 1936;

// Indexed by the older preset arpeggio type (0 to 1786).
extern CVLAPPCS_API const std::uint16_t olderArpeggioTypeTable[olderArpeggioTypeSum];
// Indexed by the older preset waveform number (0 to 1935).
extern CVLAPPCS_API const std::uint16_t olderWaveformTable[olderWaveformSum];

// Indexed by the older destination AND 0x7F: 0 stays 0; 1 to 3 become 65
// to 67; 4 to 35 become 1 to 32; 36 to 68 become 68 to 100; the rest stay.
inline constexpr std::array<std::uint8_t, 128> olderDestinationTable = [] {
    std::array<std::uint8_t, 128> table{};
    for (unsigned v = 0; v < 128; ++v) {
        if (v >= 1 && v <= 3)
            table[v] = static_cast<std::uint8_t>(64 + v);
        else if (v >= 4 && v <= 35)
            table[v] = static_cast<std::uint8_t>(v - 3);
        else if (v >= 36 && v <= 68)
            table[v] = static_cast<std::uint8_t>(v + 32);
        else
            table[v] = static_cast<std::uint8_t>(v);
    }
    return table;
}();
static_assert(olderDestinationTable.size() == 128);

// The value of two 7-bit bytes, most significant first.
constexpr std::uint16_t olderValue14(std::uint8_t high, std::uint8_t low)
{
    return static_cast<std::uint16_t>((high & 0x7F) * 128 + (low & 0x7F));
}

} // namespace ContSrv
