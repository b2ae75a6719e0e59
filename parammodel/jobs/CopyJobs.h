#pragma once

// The performance copy jobs: a part block (A2 hex) or the effects of a
// voice (A3 hex) copied into the current performance. Selector 3 keeps the
// edit (with its "Mode Edit/Compare") and sets the compare state; a copy
// made meanwhile starts again from the kept edit, so the user can look at
// one copy after another; selector 2 puts the kept edit back and leaves
// the compare state (Result_DoNothing when nothing was kept).
//
// Requests after the selector cell, one cell per 8-bit item:
//   JobPerformanceCopyPart   from-current-edit flag, MSB, LSB, program,
//                            source block, destination block (0 common,
//                            1-4 parts, 5-6 audio-input parts)
//   JobPerformanceCopyVoice  voice MSB, LSB, program, chorus, reverb,
//                            master effect, master EQ flags
// Both need Performance (Result_CurrentStateError) and a request
// (Result_NoneArgumentBufferError); a short request, a bank or program out
// of range, a pair that cannot be copied or a section missing from the
// source gives Result_ArgumentError.

#include "parammodel/cvlcma_export.h"
#include "parammodel/jobs/PerformanceJobs.h"

#include <cstdint>

namespace CMA {

// The compare pair that both copy jobs share.
class CVLCMA_API PerformanceCopyCompare : public PerformanceRecallCompare {
public:
    PerformanceCopyCompare(JobTools* tools, std::uint32_t eventType);
    ~PerformanceCopyCompare() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    std::uint32_t restoreCompareBuffer(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    std::uint32_t saveCompareBuffer(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;

    bool isInCompare() const { return inCompare; }

protected:
    // Reads the job's items and copies.
    virtual std::uint32_t copy(EvtSrv::MemoryHolder& request) = 0;

private:
    bool inCompare = false;
};

class CVLCMA_API JobPerformanceCopyPart : public PerformanceCopyCompare {
public:
    JobPerformanceCopyPart(JobTools* tools, std::uint32_t eventType);
    ~JobPerformanceCopyPart() override;

    std::uint32_t copyPart(bool fromCurrent, std::uint8_t msb, std::uint8_t lsb, std::uint8_t program,
                           std::uint8_t source, std::uint8_t destination);

protected:
    std::uint32_t copy(EvtSrv::MemoryHolder& request) override;
};

// Reverb and chorus from the voice's own blocks; master EQ and master
// effect from the system's. Result_DoNothing when no flag is set.
class CVLCMA_API JobPerformanceCopyVoice : public PerformanceCopyCompare {
public:
    JobPerformanceCopyVoice(JobTools* tools, std::uint32_t eventType);
    ~JobPerformanceCopyVoice() override;

    std::uint32_t copyVoiceEffects(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program, bool chorus, bool reverb,
                                   bool masterEffect, bool masterEq);

protected:
    std::uint32_t copy(EvtSrv::MemoryHolder& request) override;
};

} // namespace CMA
