#pragma once

// CMA::JOB::Result_...: what a job answers, written into item 0 of its reply.
//
// The first four are the model service's codes of the same names; the
// others are errors of the jobs' own category (the model service's error
// category, 17). Every value at or above Result_UnknownError (unsigned) is an
// error, Result_DoNothing among them: compare with Result_DoNothing for
// equality before treating a result as an error.
//
// Compile-time constants, so every library sees the same values whatever
// order they are loaded in.

#include "eventports/ResultCodes.h"

#include <cstdint>

namespace CMA::JOB {

inline constexpr std::uint32_t Result_Void = ModelSrv::ModelRes_Void;
inline constexpr std::uint32_t Result_Success = ModelSrv::ModelRes_Success;
inline constexpr std::uint32_t Result_UnknownError = ModelSrv::ModelRes_UnknownError;
inline constexpr std::uint32_t Result_DoNothing = ModelSrv::ModelRes_DoNothing;

constexpr std::uint32_t makeJobError(std::uint32_t index)
{
    return EvtSrv::makeErrorCode(ModelSrv::ModelRes_ErrCategory, index);
}

// A content data file could not be opened or read.
inline constexpr std::uint32_t Result_OpenContentsError = makeJobError(0);
// The request buffer is missing.
inline constexpr std::uint32_t Result_NoneArgumentBufferError = makeJobError(1);
// A request item is out of range, or a bulk footer does not match its header.
inline constexpr std::uint32_t Result_ArgumentError = makeJobError(2);
// The instrument is in the wrong mode for the job.
inline constexpr std::uint32_t Result_CurrentStateError = makeJobError(3);
// The voice is of the wrong type (normal or drum).
inline constexpr std::uint32_t Result_VoiceTypeError = makeJobError(4);
// The editor is comparing.
inline constexpr std::uint32_t Result_EditCompareModeError = makeJobError(5);
// The content number is outside the target's range.
inline constexpr std::uint32_t Result_IllegalContentsNumberError = makeJobError(6);
// A mixing-voice operation of the content service failed.
inline constexpr std::uint32_t Result_MixingVoiceContentsError = makeJobError(7);
// Defined for the content service's callers; no job answers it.
inline constexpr std::uint32_t Result_SampleVoiceContentsError = makeJobError(8);
// Defined for the bulk dump side; no job answers it.
inline constexpr std::uint32_t Result_SampleAuditionError = makeJobError(9);
// The mixing-voice memory is full.
inline constexpr std::uint32_t Result_MixingVoiceFullError = makeJobError(10);

// True for every error code, Result_DoNothing included.
constexpr bool isError(std::uint32_t result)
{
    return result >= Result_UnknownError;
}

} // namespace CMA::JOB
