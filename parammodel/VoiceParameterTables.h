#pragma once

// The voice model's table pairs: entry 0 for normal voices, entry 1 for
// drum voices (a row with no values is a parameter that type lacks).

#include "parammodel/VoiceTypeSpec.h"
#include "parammodel/cvlcma_export.h"

#include <cstdint>

namespace CMA {

extern CVLCMA_API const ParamSpecTable<std::uint8_t> voiceCommonParam8SpecTable[2];
extern CVLCMA_API const ParamSpecTable<std::uint8_t> voiceElementParam8SpecTable[2];
extern CVLCMA_API const ParamSpecTable<std::uint16_t> voiceElementParam16SpecTable[2];
extern CVLCMA_API const ParamSpecTable<std::uint8_t> voiceAuditionParam8SpecTable[2];
extern CVLCMA_API const ParamSpecTable<std::uint16_t> voiceAuditionParam16SpecTable[2];
extern CVLCMA_API const ParamSpecTable<std::uint8_t> effectInsertionParam8ParameterSpec[2];

// "Voice Category (Sub)" allows 0 to this maximum for each main category.
extern CVLCMA_API const std::uint8_t voiceSubCategoryMax[18];

} // namespace CMA
