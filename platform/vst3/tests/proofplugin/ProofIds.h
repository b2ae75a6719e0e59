#pragma once

// Names and ids of the proof plug-in: a tiny instrument that exists to show
// that our VST 3 layer works inside real hosts. It is nobody's product.

#include "platform/vst3/Vst3Controller.h"

namespace proof {

inline constexpr vst3::Uid kProcessorUid = vst3::makeUid(0x6B0E3D52, 0x9F1A4C7E, 0x8D2451A7, 0xC93E0F61);
inline constexpr vst3::Uid kControllerUid = vst3::makeUid(0x2C95A7E4, 0x0B3D4F18, 0xA6E27D4B, 0x19C05E83);

inline constexpr char kVendor[] = "Tirn Proof";
inline constexpr char kProcessorName[] = "Tirn Proof Synth";
inline constexpr char kControllerName[] = "Tirn Proof Synth Controller";
inline constexpr char kSubCategories[] = "Instrument|Synth";
inline constexpr char kVersion[] = "1.0.0";
inline constexpr char kSdkVersion[] = "VST 3.7.0";

// The one parameter, normalised 0..1.
inline constexpr vst3::ParamID kLevelId = 0;
inline constexpr double kLevelDefault = 0.5;

} // namespace proof
