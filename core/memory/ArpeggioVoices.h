#pragma once

// The voice each preset arpeggio type plays with, by type number - 1: bank
// select MSB, LSB and the program counted from 1. A field of 255 means the
// type has no voice. Generated at build time (core_memory_arpeggio_voices_gen).

#include "core/console_export.h"

#include <cstdint>

namespace N4VMemory {

struct ArpeggioVoice {
    std::int32_t msb;
    std::int32_t lsb;
    std::int32_t program;
};

inline constexpr int kArpeggioTypes = 7981;
inline constexpr std::int32_t kArpeggioNoVoice = 255;

CONSOLE_API extern const ArpeggioVoice kArpeggioTypeVoices[kArpeggioTypes];

// The voice of arpeggio type 1 to kArpeggioTypes; null for any other type
// and for a type without a voice.
inline const ArpeggioVoice* arpeggioVoiceOf(int type)
{
    if (type < 1 || type > kArpeggioTypes)
        return nullptr;
    const ArpeggioVoice& v = kArpeggioTypeVoices[type - 1];
    if (v.msb == kArpeggioNoVoice || v.lsb == kArpeggioNoVoice || v.program == kArpeggioNoVoice)
        return nullptr;
    return &v;
}

} // namespace N4VMemory
