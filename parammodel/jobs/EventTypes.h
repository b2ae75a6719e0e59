#pragma once

// CMA::EvtTyp_...: the event codes that name the jobs. A client sends one
// with a request buffer to the parameter engine's assistant; the receiver
// bound to the code runs the job. StopAll, StopArpeggio and
// JobMixVoiceRecall have no receiver (the first two go to the sequencer
// client, the last is only a sub-operation code).
//
// Compile-time constants, so every library sees the same values whatever
// order they are loaded in.

#include <cstdint>

namespace CMA {

// Model dimensions.
inline constexpr std::uint32_t EvtTyp_GetInfoFromSystemModel = 0x01;
inline constexpr std::uint32_t EvtTyp_GetInfoFromMasterModel = 0x02;
inline constexpr std::uint32_t EvtTyp_GetInfoFromRemoteModel = 0x03;
inline constexpr std::uint32_t EvtTyp_GetInfoFromMultiModel = 0x04;
inline constexpr std::uint32_t EvtTyp_GetInfoFromVoiceModel = 0x05;
inline constexpr std::uint32_t EvtTyp_GetInfoFromWaveModel = 0x06;

// Stores.
inline constexpr std::uint32_t EvtTyp_StoreOfSystem = 0x10;
inline constexpr std::uint32_t EvtTyp_StoreOfMaster = 0x11;
inline constexpr std::uint32_t EvtTyp_StoreOfRemote = 0x12;
inline constexpr std::uint32_t EvtTyp_JobPerformanceStore = 0x13;
inline constexpr std::uint32_t EvtTyp_StoreOfMix = 0x14;
inline constexpr std::uint32_t EvtTyp_StoreOfMixVoice = 0x15;
inline constexpr std::uint32_t EvtTyp_StoreOfVoice = 0x16;

// Reflects of whole contents.
inline constexpr std::uint32_t EvtTyp_ReflectOfSystem = 0x20;
inline constexpr std::uint32_t EvtTyp_ReflectOfMaster = 0x21;
inline constexpr std::uint32_t EvtTyp_ReflectOfRemote = 0x22;
inline constexpr std::uint32_t EvtTyp_ReflectOfVoice = 0x23;
inline constexpr std::uint32_t EvtTyp_ReflectOfPerf = 0x24;
inline constexpr std::uint32_t EvtTyp_ReflectOfMulti = 0x25;
inline constexpr std::uint32_t EvtTyp_ReflectOfMetronome = 0x26;
inline constexpr std::uint32_t EvtTyp_ReflectOfWaveform = 0x27;
inline constexpr std::uint32_t EvtTyp_ReflectOfMultiAtPreStore = 0x28;

// Reflects of blocks, compares, tries and look-ups.
inline constexpr std::uint32_t EvtTyp_ReflectOfPerfCommonBlock = 0x30;
inline constexpr std::uint32_t EvtTyp_ReflectOfPerfPartBlock = 0x31;
inline constexpr std::uint32_t EvtTyp_ReflectOfMultiCommonBlock = 0x32;
inline constexpr std::uint32_t EvtTyp_ReflectOfMultiPartBlock = 0x33;
inline constexpr std::uint32_t EvtTyp_ReflectOfDemoCommonBlock = 0x34;
inline constexpr std::uint32_t EvtTyp_ReflectOfDemoPartBlock = 0x35;
inline constexpr std::uint32_t EvtTyp_RecallCompareOfMulti = 0x36;
inline constexpr std::uint32_t EvtTyp_RecallCompareOfVoice = 0x37;
inline constexpr std::uint32_t EvtTyp_RecallCompareOfPerf = 0x38;
inline constexpr std::uint32_t EvtTyp_TryComparisonOfMulti = 0x39;
inline constexpr std::uint32_t EvtTyp_TryComparisonOfVoice = 0x3A;
inline constexpr std::uint32_t EvtTyp_TryComparisonOfPerf = 0x3B;
inline constexpr std::uint32_t EvtTyp_TryComparisonOfVoiceCtgrySrch = 0x3C;
inline constexpr std::uint32_t EvtTyp_TryComparisonOfPerfCtgrySrch = 0x3D;
inline constexpr std::uint32_t EvtTyp_TryComparisonOfPerfVceCtgrySrch = 0x3E;
inline constexpr std::uint32_t EvtTyp_TryComparisonOfMultiVceCtgrySrch = 0x3F;
inline constexpr std::uint32_t EvtTyp_GetProgramNumberForAppointPart = 0x40;
inline constexpr std::uint32_t EvtTyp_ChangeLockStateOfMasterModel = 0x41;

inline constexpr std::uint32_t EvtTyp_UserWaveformReload = 0x50;
inline constexpr std::uint32_t EvtTyp_ExecInsEffAllOff = 0x60;
inline constexpr std::uint32_t EvtTyp_ExecArpSwAllOff = 0x61;

// To the sequencer client; no job receiver.
inline constexpr std::uint32_t EvtTyp_StopAll = 0x70;
inline constexpr std::uint32_t EvtTyp_StopArpeggio = 0x71;

// Voice, mixing, performance and master jobs.
inline constexpr std::uint32_t EvtTyp_JobVoiceInit_Normal = 0x80;
inline constexpr std::uint32_t EvtTyp_JobVoiceInit_Drum = 0x81;
inline constexpr std::uint32_t EvtTyp_JobVoiceRecall = 0x82;
inline constexpr std::uint32_t EvtTyp_JobMixInit = 0x90;
inline constexpr std::uint32_t EvtTyp_JobMixRecall = 0x91;
inline constexpr std::uint32_t EvtTyp_JobMixVoiceRecall = 0x92; // no receiver
inline constexpr std::uint32_t EvtTyp_JobMixCopy_Part = 0x93;
inline constexpr std::uint32_t EvtTyp_JobMixCopy_Voice = 0x94;
inline constexpr std::uint32_t EvtTyp_JobMixCopy_Perf = 0x95;
inline constexpr std::uint32_t EvtTyp_JobPerfInit = 0xA0;
inline constexpr std::uint32_t EvtTyp_JobPerfRecall = 0xA1;
inline constexpr std::uint32_t EvtTyp_JobPerfCopy_Part = 0xA2;
inline constexpr std::uint32_t EvtTyp_JobPerfCopy_Voice = 0xA3;
inline constexpr std::uint32_t EvtTyp_JobMasterInit = 0xB0;

// Received bulk dumps.
inline constexpr std::uint32_t EvtTyp_JobSystemBulk = 0xD0;
inline constexpr std::uint32_t EvtTyp_JobMixBulk = 0xD1;
inline constexpr std::uint32_t EvtTyp_JobNormalVoiceBulk = 0xD2;
inline constexpr std::uint32_t EvtTyp_JobDrumVoiceBulk = 0xD3;
inline constexpr std::uint32_t EvtTyp_JobPerfBulk = 0xD4;
inline constexpr std::uint32_t EvtTyp_JobMasterBulk = 0xD5;
inline constexpr std::uint32_t EvtTyp_JobRemoteBulk = 0xD6;
inline constexpr std::uint32_t EvtTyp_JobAllBulk = 0xD7;

} // namespace CMA
