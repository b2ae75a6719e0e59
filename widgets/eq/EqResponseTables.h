#pragma once

// The constant response tables of the EQ engine (written into the build
// tree by widgets/generator/EqResponseTablesGen.cpp).
//
// One table is int16 throughout: a kind word (kindSymmetric or
// kindOneSided), a count word, then levels in 1/512 dB. Position 240 is the
// band's own frequency; one position is one frequency unit.
// - Symmetric: the count word is the first position stored; the values are
//   positions first ... 240, position p being the level 240 - p units either
//   side of the centre. Further out the level is 0.
// - One-sided: the count word is the number of values, positions 0 ...
//   count - 1. Below 240 lies the plateau side (distance 240 - p), above it
//   the flat side (distance p - 240); the plateau continues with position
//   0's value, the flat side is 0 beyond the last position.
//
// A slot array maps a band's index to its table; a slot may be null.

#include "widgets/widgets_export.h"

#include <cstdint>

namespace EqResponse {

constexpr std::int16_t kindSymmetric = 0;
constexpr std::int16_t kindOneSided = 2;
constexpr int centrePosition = 240;

// Type 1, peak: slot qIndex * 32 + (abs(gain) - 1) / 100.
constexpr int peakSlotCount = 1984;
// Types 2 and 3, high-pass and low-pass: slot variant * 89 + qIndex.
constexpr int cutSlotCount = 178;
// Types 4 and 5, shelves: slot c, or 36 + c for variant 1, with
// c = (abs(gain) - 1) / 50.
constexpr int shelfSlotCount = 106;
constexpr int cascadedShelfSlotBase = 36;
// Type 6, notch: slot qIndex; the last slot is null.
constexpr int notchSlotCount = 114;
// Type 7, scaled peak: slot qIndex; the last slot is null.
constexpr int scaledPeakSlotCount = 90;

// The power-of-two table: entry x = 2^(x / 600), x = 0 ... 1800.
constexpr int powerOfTwoCount = 1801;

extern WIDGETS_API const std::int16_t* const peakSlots[peakSlotCount];
extern WIDGETS_API const std::int16_t* const cutSlots[cutSlotCount];
extern WIDGETS_API const std::int16_t* const shelfSlots[shelfSlotCount];
extern WIDGETS_API const std::int16_t* const notchSlots[notchSlotCount];
extern WIDGETS_API const std::int16_t* const scaledPeakSlots[scaledPeakSlotCount];
extern WIDGETS_API const float powerOfTwo[powerOfTwoCount];

} // namespace EqResponse
