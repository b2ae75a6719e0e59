#pragma once

// The parameter tables of the multi model (and of the blocks the system and
// voice models share with it), and the bank-select tables: the one source of
// valid bank and program pairs.

#include "parammodel/ListParamSpec.h"
#include "parammodel/ParamSpec.h"
#include "parammodel/cvlcma_export.h"
#include "parammodel/messaging/messages/EffectCatalogue.h"

#include <cstdint>

namespace CMA {

extern CVLCMA_API const ParamSpec<std::uint8_t> multiCommonParam8Spec[41];
extern CVLCMA_API const ParamSpec<std::uint8_t> multiPartVoiceSpec[3];
extern CVLCMA_API const ParamSpec<std::uint8_t> multiPartEqParam8Spec[7];
extern CVLCMA_API const ParamSpec<std::uint8_t> multiPartParam8Spec[58];
extern CVLCMA_API const ParamSpec<std::uint8_t> audioInputPartParam8Spec[8];
extern CVLCMA_API const ParamSpec<std::uint8_t> masterEqParam8Spec[18];
extern CVLCMA_API const ParamSpec<std::uint8_t> effectReverbParam8Spec[2];
extern CVLCMA_API const ParamSpec<std::uint8_t> effectChorusParam8Spec[3];
extern CVLCMA_API const ParamSpec<std::uint8_t> effectMasterParam8Spec[1];

// The list parameters: "Receive Channel" (1) and "USB Audio Output Select"
// (23) of a part, "USB Audio Output Select" (6) of an audio input part.
extern CVLCMA_API const ValueList multiPartLists[2];
extern CVLCMA_API const ValueList audioInputPartLists[1];

// The voice banks: 16 rows, or 17 with the 17th bank ({63,60}).
extern CVLCMA_API const BankSelect voiceBankSelTable[17];
extern CVLCMA_API const std::uint8_t voiceProgramNumberSum[17];
extern CVLCMA_API const BankSelect multiBankSelTable[4];
extern CVLCMA_API const std::uint8_t multiProgramNumberSum[4];
extern CVLCMA_API const std::uint8_t sequencerProgramNumberSum;

// "Performance Category 1(Sub)" allows 0 to this maximum for each main
// category 0 to 7.
extern CVLCMA_API const std::uint8_t performanceSubCategoryMax[8];

} // namespace CMA
