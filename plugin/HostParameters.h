#pragma once

// The editor parameters the plug-in publishes to its host: fourteen for each
// of the 16 parts, then the document-modified flag; and the units the parts
// are shown in.

#include "plugin/EditorParameter.h"

#include <array>
#include <cstdint>

namespace tirnplugin {

struct PartParameterRow {
    const char* title; // %d: the part number, where there is one
    std::int32_t block;
    std::int32_t param;
    TextParser parser;
    std::int32_t textOffset;
    bool stepsFromRange;
};

inline constexpr std::array<PartParameterRow, 14> kPartParameters{{
    {"Volume %d", 37, 12, parseIntegerText, 0, false},
    {"Pan %d", 37, 13, parsePanText, 64, false},
    {"Cutoff %d", 37, 53, parseIntegerText, 64, false},
    {"Resonance %d", 37, 54, parseIntegerText, 64, false},
    {"AEG Attack Time %d", 37, 44, parseIntegerText, 64, false},
    {"AEG Decay Time %d", 37, 45, parseIntegerText, 64, false},
    {"AEG Sustain Level %d", 37, 46, parseIntegerText, 64, false},
    {"AEG Release Time %d", 37, 47, parseIntegerText, 64, false},
    {"Chorus Send %d", 37, 16, parseIntegerText, 0, false},
    {"Reverb Send %d", 37, 15, parseIntegerText, 0, false},
    {"Assignable Function %d-1", 19, 1, nullptr, 0, true},
    {"Assignable Function %d-2", 19, 2, nullptr, 0, true},
    {"Assignable Knob 1", 37, 56, parseIntegerText, 64, false},
    {"Assignable Knob 2", 37, 57, parseIntegerText, 64, false},
}};

inline constexpr int kHostParts = 16;
inline constexpr int kHostParameterCount = kHostParts * static_cast<int>(kPartParameters.size()) + 1;
static_assert(kHostParameterCount == 225);

// The document-modified flag: not automatable, in no unit.
inline constexpr std::int32_t kModifiedBlock = 201;
inline constexpr std::int32_t kModifiedParam = 5;
inline constexpr vst3::UnitID kModifiedUnit = -1;

// Observer kinds the bridge is told: part 1's parameters and the flag are
// kind 2, the other parts' kind 0.
inline constexpr std::int32_t kObserverKindFirst = 2;
inline constexpr std::int32_t kObserverKindOther = 0;

// Units: "Common", "Part1 / Voice", "Part2" .. "Part16"; ids 1..17 under
// the root.
inline constexpr vst3::int32 kUnitCount = 17;

} // namespace tirnplugin
