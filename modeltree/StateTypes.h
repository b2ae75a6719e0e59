#pragma once

// StmcSrv::StateTyp_...: the numbers of the states that state machines move
// between, grouped by domain (general mode, master, remote, audio and
// running state). The parameter engine asks for changes among them; a
// component's own states start at StateTyp_LocalMin.

#include <cstdint>

namespace StmcSrv {

inline constexpr std::uint32_t StateTyp_Void = 0;
inline constexpr std::uint32_t StateTyp_Empty = 1;
inline constexpr std::uint32_t StateTyp_Return = 2;

inline constexpr std::uint32_t StateTyp_GeneralInit = 10;
inline constexpr std::uint32_t StateTyp_GeneralMain = 11;
inline constexpr std::uint32_t StateTyp_GeneralVoice = 13;
inline constexpr std::uint32_t StateTyp_GeneralPerformance = 14;
inline constexpr std::uint32_t StateTyp_GeneralSong = 15;
inline constexpr std::uint32_t StateTyp_GeneralPattern = 16;
inline constexpr std::uint32_t StateTyp_GeneralMulti = 17;
inline constexpr std::uint32_t StateTyp_GeneralDemo = 18;
inline constexpr std::uint32_t StateTyp_GeneralMax = 100;

inline constexpr std::uint32_t StateTyp_MasterOff = 110;
inline constexpr std::uint32_t StateTyp_MasterOn = 111;
inline constexpr std::uint32_t StateTyp_MasterMax = 120;

inline constexpr std::uint32_t StateTyp_RemoteOff = 210;
inline constexpr std::uint32_t StateTyp_RemoteOn = 211;
inline constexpr std::uint32_t StateTyp_RemoteMax = 220;

inline constexpr std::uint32_t StateTyp_AudioStop = 310;
inline constexpr std::uint32_t StateTyp_AudioPlay = 311;
inline constexpr std::uint32_t StateTyp_AudioRecord = 312;
inline constexpr std::uint32_t StateTyp_AudioMax = 320;

inline constexpr std::uint32_t StateTyp_RunningStop = 410;
inline constexpr std::uint32_t StateTyp_RunningPlay = 411;
inline constexpr std::uint32_t StateTyp_RunningRecord = 412;
inline constexpr std::uint32_t StateTyp_RunningMax = 420;

inline constexpr std::uint32_t StateTyp_LocalMin = 1000;

} // namespace StmcSrv
