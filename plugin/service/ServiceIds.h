#pragma once

// The service module's class ids and names.

#include "platform/vst3/Vst3Base.h"

namespace tirnplugin {

inline constexpr vst3::Uid kServiceUid = vst3::makeUid(0xADB07196, 0xF0D64DAA, 0xA11DE277, 0x1F15FC74);
inline constexpr char kServiceCategory[] = "Service";
inline constexpr char kServiceName[] = "Corvel TIRN6/TIRN8 Fennick Assistant";
inline constexpr char kServiceGetterCategory[] = "--------";
inline constexpr char kServiceGetterName[] = "Corvel Linkroom";

} // namespace tirnplugin
