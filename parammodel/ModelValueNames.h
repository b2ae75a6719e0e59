#pragma once

// The value-name series that the parameter tables of several models share,
// each written once: indexed by the value itself (an entry below a series'
// first value is empty and never shown). Generated at build time by
// generator/ModelValueNamesGen.cpp; the lengths below are checked against
// the generated definitions.

#include "parammodel/cvlcma_export.h"

namespace CMA {

// "off", "on".
extern CVLCMA_API const char* const offOnNames[2];
// value - 64, signed: "-64" … "+0" (64) … "+63".
extern CVLCMA_API const char* const signed64Names[128];
// value - 128, signed: "-128" … "+0" (128) … "+127"; and the same with "%".
extern CVLCMA_API const char* const signed128Names[256];
extern CVLCMA_API const char* const signed128PercentNames[256];
// "0%" … "255%".
extern CVLCMA_API const char* const percentNames[256];
// value - 64 semitones: "-64semi" … "+0semi" (64) … "+63semi".
extern CVLCMA_API const char* const semitoneNames[128];
// "off", "1" … "95", "arp sw", "play/stop", "pc inc", "pc dec", "octave reset".
extern CVLCMA_API const char* const footSwitchAssignNames[101];
// Voice model series: "-200%" … "+100%" (96) … "+200%"; "-64cent" …
// "+63cent"; "0" … "126", "hold"; "001" … "285" (entry 0 empty); the
// controller destinations by value (0–101) and, for drum voices, by
// position (36); the LFO destinations (0–69); the tempo lengths 5–24
// (entries 0–4 "--").
extern CVLCMA_API const char* const keyFollowNames[128];
extern CVLCMA_API const char* const centNames[128];
extern CVLCMA_API const char* const holdTimeNames[128];
extern CVLCMA_API const char* const phraseNumberNames[286];
extern CVLCMA_API const char* const controllerDestinationNames[102];
extern CVLCMA_API const char* const drumControllerDestinationNames[36];
extern CVLCMA_API const char* const lfoDestinationNames[70];
extern CVLCMA_API const char* const tempoLengthNames[25];
// Editor-state series: "01" … "128"; the click beats "1/4" … "16/16";
// the effect-monitor parts "part1" … "part16", "---", "A/D part" (64);
// the transmit channels "1" … "16", "off", "VST", then "---".
extern CVLCMA_API const char* const twoDigitNames[128];
extern CVLCMA_API const char* const clickBeatNames[48];
extern CVLCMA_API const char* const monitorPartNames[65];
extern CVLCMA_API const char* const transmitChannelNames[128];
// "000" … "127".
extern CVLCMA_API const char* const number3Names[128];
// "off", "01" … "127".
extern CVLCMA_API const char* const offNumber2Names[128];
// "off", "1" … "127".
extern CVLCMA_API const char* const offNumberNames[128];
// "001" … "128".
extern CVLCMA_API const char* const programNumberNames[128];
// "001(A01)" … "016(A16)", "017(B01)" … "128(H16)": with the unit format.
extern CVLCMA_API const char* const programNumberUnitNames[128];
// "L64" (0), "L63" … 64 "C" … 127 "R63".
extern CVLCMA_API const char* const panNames[128];
// "C -2", "C#-2" … "C  3" (60) … "G  8".
extern CVLCMA_API const char* const noteNames[128];
// Part and element EQ: frequency "14.1Hz" (0) … "14.0kHz" (255), gain
// "-24.00dB" (0) rising by 0.375 dB, Q "0.7", "1.0" … "10.3".
extern CVLCMA_API const char* const eqFrequencyNames[256];
extern CVLCMA_API const char* const eqGainNames[128];
extern CVLCMA_API const char* const eqQNames[32];
// Part detune: "-12.8Hz" … "+0.0Hz" (128) … "+12.7Hz".
extern CVLCMA_API const char* const detuneNames[256];
// Master EQ: gain "-12dB" … "+0dB" (64) … "+12dB" (52–76), Q "0.1" …
// "12.0" (1–120), frequency "32Hz" (4) … "16kHz" (58).
extern CVLCMA_API const char* const masterEqGainNames[77];
extern CVLCMA_API const char* const masterEqQNames[121];
extern CVLCMA_API const char* const masterEqFrequencyNames[59];

} // namespace CMA
