#pragma once

// The editor's inside values that the memory, its facade and the bridges
// read and write by address (block, parameter; channel 0 unless said).

#include <cstdint>

namespace N4VMemory::Inside {

// kEditFlag: kAll, kGlobal, kMulti, kVoice (channel = part), kVST.
inline constexpr std::int16_t kEditFlagBlock = 201;
inline constexpr std::int16_t kEditFlagAll = 1;
inline constexpr std::int16_t kEditFlagGlobal = 2;
inline constexpr std::int16_t kEditFlagMulti = 3;
inline constexpr std::int16_t kEditFlagVoice = 4;
inline constexpr std::int16_t kEditFlagVst = 5;

// kEditorState: kOnline and the colour hue with its handle.
inline constexpr std::int16_t kEditorStateBlock = 202;
inline constexpr std::int16_t kOnlineParam = 3;
inline constexpr std::int16_t kColorHueParam = 14;
inline constexpr std::int16_t kColorHueHandleParam = 15;

// kOnline's values: offline; connected, a new synchronisation needed;
// online and synchronised.
inline constexpr int kOffline = 0;
inline constexpr int kOnlineResync = 1;
inline constexpr int kOnlineSynchronised = 2;

} // namespace N4VMemory::Inside
