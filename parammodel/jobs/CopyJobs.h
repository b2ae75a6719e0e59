#pragma once

// The copy jobs: a part block (A2 hex) or the effects of a voice (A3 hex)
// copied into the current performance; a part block (93 hex), the effects
// of a voice (94 hex) or a whole performance (95 hex) copied into the
// mixing. Selector 3 keeps the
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
//   JobMixCopyPart           from-stored flag, mixing number, source block,
//                            destination block (0 common, 1-16 parts,
//                            17-18 audio-input parts)
//   JobMixCopyVoice          voice bank index (0-15), voice number, chorus,
//                            reverb, master effect, master EQ flags
//   JobMixCopyPerf           performance bank index (0-3), number, chorus,
//                            reverb, master effect, master EQ, insertion,
//                            insertion-switch flags, first destination part
//                            (16 bits, 0-15)
// The performance jobs need Performance, the mixing jobs Multi
// (Result_CurrentStateError), all a request
// (Result_NoneArgumentBufferError); a short request, a bank or program out
// of range, a pair that cannot be copied or a section missing from the
// source gives Result_ArgumentError.

#include "parammodel/cvlcma_export.h"
#include "parammodel/jobs/MixCompareJobs.h"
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

// The compare pair that the three mixing copy jobs share.
class CVLCMA_API MixCopyCompare : public MixRecallCompare {
public:
    MixCopyCompare(JobTools* tools, std::uint32_t eventType);
    ~MixCopyCompare() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    std::uint32_t restoreCompareBuffer(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    std::uint32_t saveCompareBuffer(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;

    bool isInCompare() const { return inCompare; }

protected:
    virtual std::uint32_t copy(EvtSrv::MemoryHolder& request) = 0;

private:
    bool inCompare = false;
};

// The instrument is told of the changed mixing after every copy request,
// whatever its result.
class CVLCMA_API JobMixCopyPart : public MixCopyCompare {
public:
    JobMixCopyPart(JobTools* tools, std::uint32_t eventType);
    ~JobMixCopyPart() override;

    std::uint32_t copyPart(bool fromStored, std::uint8_t number, std::uint8_t source, std::uint8_t destination);

protected:
    std::uint32_t copy(EvtSrv::MemoryHolder& request) override;
};

// As the performance form; success when no flag is set.
class CVLCMA_API JobMixCopyVoice : public MixCopyCompare {
public:
    JobMixCopyVoice(JobTools* tools, std::uint32_t eventType);
    ~JobMixCopyVoice() override;

protected:
    std::uint32_t copy(EvtSrv::MemoryHolder& request) override;
};

// The performance's common parameters (the A/D connect type only with the
// insertion flag; not its name), the flagged effect blocks, and each part
// whose "Part Switch" is on into part first + its index, all receiving on
// the first part's channel; the audio-input parts' parameters (insertion
// flag) and insertion switches (insertion-switch flag), and the arpeggio.
// Parts that would land beyond part 16 are left out.
class CVLCMA_API JobMixCopyPerf : public MixCopyCompare {
public:
    struct Flags {
        bool chorus = false;
        bool reverb = false;
        bool masterEffect = false;
        bool masterEq = false;
        bool insertion = false;
        bool insertionSwitch = false;
    };

    JobMixCopyPerf(JobTools* tools, std::uint32_t eventType);
    ~JobMixCopyPerf() override;

    std::uint32_t copyPerformance(std::uint8_t bank, std::uint8_t number, const Flags& flags, std::uint16_t first);

protected:
    std::uint32_t copy(EvtSrv::MemoryHolder& request) override;
};

} // namespace CMA
