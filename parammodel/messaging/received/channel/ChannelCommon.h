#pragma once

// What the received channel messages and control changes share: their two
// results, the channels that have a part, the multi part's receive switches
// and the plain 8-bit reads and writes.

#include "modeltree/ModelPart.h"
#include "parammodel/ModelParams.h"

#include <cstdint>

namespace CMA::Channel {

// Consumed, or left to the caller (who passes the message on).
inline constexpr std::uint32_t Consumed = ModelSrv::ModelRes_Success;
inline constexpr std::uint32_t PassedOn = ModelSrv::ModelRes_DoNothing;

// Channels of the first port; a channel plays the multi part of its number.
inline constexpr std::uint8_t PortChannels = 16;
// The source type of the editor core's own part program changes.
inline constexpr std::uint16_t SourceEditorPart = 4;
inline constexpr std::uint16_t GroupEdit = 38;

// Multi part receive switches.
inline constexpr std::uint16_t SwitchControlChange = 24;
inline constexpr std::uint16_t SwitchBankSelect = 25;
inline constexpr std::uint16_t SwitchProgramChange = 26;
inline constexpr std::uint16_t SwitchAfterTouch = 27;
inline constexpr std::uint16_t SwitchPitchBend = 28;
inline constexpr std::uint16_t SwitchVolume = 29;
inline constexpr std::uint16_t SwitchPan = 30;
inline constexpr std::uint16_t SwitchSustain = 31;
inline constexpr std::uint16_t SwitchModulation = 32;

inline std::uint8_t read8(ModelParams<std::uint8_t>& block, std::uint16_t index)
{
    std::uint8_t value = 0;
    block.readValue(&value, index, false);
    return value;
}

inline void write8(ModelParams<std::uint8_t>& block, std::uint16_t index, std::uint8_t value, bool force)
{
    block.writeValue(&value, index, force);
}

} // namespace CMA::Channel
