#pragma once

// The result word of the bulk executers and the block table: bit 31 marks a
// failure (the word is negative as a signed 32-bit number), the low bits
// carry completion flags. Callers combine results with OR.

#include <cstdint>

namespace BDA {

inline constexpr std::uint32_t Result_Success = 0x00000000;
inline constexpr std::uint32_t Result_Error = 0x80000000;
// The data length differs from the block's data length.
inline constexpr std::uint32_t Result_WrongLength = 0x88000000;
// No block for a received or requested address.
inline constexpr std::uint32_t Result_NotFound = 0x84000000;
// A file dump would exceed the number of mixing voices.
inline constexpr std::uint32_t Result_TooManyMixingVoices = 0x81000000;
// A file dump buffer could not be allocated.
inline constexpr std::uint32_t Result_MemoryOverflow = 0x82000000;
// The footer was handled: the transfer is complete.
inline constexpr std::uint32_t Result_FooterDone = 0x00004000;
// A file dump data block was handled or built.
inline constexpr std::uint32_t Result_FileDumpPart = 0x00001000;
// The file dump end block was handled: the transfer is complete.
inline constexpr std::uint32_t Result_FileDumpDone = 0x00000800;
// An editor name or favourite block (a transfer of its own) was handled.
inline constexpr std::uint32_t Result_EditorDone = 0x00000400;
// A system block (a transfer of its own) was handled.
inline constexpr std::uint32_t Result_SystemDone = 0x00000004;
// The block is ignored without a message.
inline constexpr std::uint32_t Result_Skip = 0x00000008;

inline constexpr std::uint32_t Result_FailureBit = 0x80000000;

constexpr bool isFailure(std::uint32_t result)
{
    return (result & Result_FailureBit) != 0;
}

} // namespace BDA
