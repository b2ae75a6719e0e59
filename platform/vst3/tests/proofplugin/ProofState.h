#pragma once

// The proof plug-in's state blob, written by the processor's getState and
// read by its setState and by the controller's setComponentState: the four
// bytes "TPS1", then the level as an IEEE double, little-endian (12 bytes).

#include "platform/vst3/Vst3Base.h"

#include <optional>

namespace proof {

inline constexpr vst3::int32 kStateBytes = 12;

// kResultOk when all 12 bytes were written.
vst3::tresult writeState(vst3::IBStream* stream, double level);

// The level, or nothing for a short stream, another tag or a value outside
// 0..1 (NaN included).
std::optional<double> readState(vst3::IBStream* stream);

} // namespace proof
