#pragma once

// CMA::JobReceiver: one job of the parameter engine, bound to one event
// code (CMA::EvtTyp_...) for its whole life. The engine offers every event
// to its receivers; the one whose code matches runs the job and answers a
// CMA::JOB::Result_... code.
//
// A receiver is also the ordered list of its sub-receivers: whoever builds
// the jobs appends them directly. The entries are borrowed (the engine's own
// lists own the jobs), so deleting a receiver never deletes its
// sub-receivers. No receiver may be linked below itself: the search has no
// guard against cycles.
//
// Receivers take no lock: the engine serialises the requests.

#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/cvlcma_export.h"
#include "parammodel/jobs/EventTypes.h"

#include <cstdint>
#include <vector>

namespace EvtSrv {
class MemoryHolder;
}

namespace CMA {

class ArpeggioParameterModel;
class JobTools;
class MasterParameterModel;
class MultiParameterModel;
class RemoteParameterModel;
class VoiceParameterModel;
class WaveParameterModel;

class CVLCMA_API JobReceiver : public std::vector<JobReceiver*> {
public:
    JobReceiver(JobTools* tools, std::uint32_t eventType);
    virtual ~JobReceiver();

    JobReceiver(const JobReceiver&) = delete;
    JobReceiver& operator=(const JobReceiver&) = delete;

    // The job's main operation; the base does nothing (Result_Void).
    virtual std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    // The job's other operations, chosen by the selector; the base does
    // nothing (Result_Void).
    virtual std::uint32_t execOther(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply, std::uint8_t selector);

    // Result_DoNothing for a foreign event code. Otherwise execEvent when
    // there is no request or its cell 0 is 0 or 1 (an empty request counts
    // as 0), else execOther with cell 0; the request is left behind cell 0.
    std::uint32_t receiveEvent(std::uint32_t eventType, EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);

    std::uint32_t eventType() const { return m_eventType; }
    JobTools* getTools() const { return m_tools; }

    // ---- the live models of the toolbox's core model set
    MultiParameterModel* getMltModel() const;
    // Part 0 to 15; null for any other part.
    VoiceParameterModel* getVceModel(std::uint16_t part) const;
    VoiceParameterModel* getMtrModel() const;
    WaveParameterModel* getWvfModel() const;
    ArpeggioParameterModel* getArpModel() const;
    SystemParameterModel* getSysModel() const;
    MasterParameterModel* getMstModel() const;
    RemoteParameterModel* getRmtModel() const;
    AdditionalParameterModel* getAddModel() const;

    // ---- the modes, as the toolbox reads them
    std::uint32_t currentState() const;
    bool isStateVoice() const;
    bool isStatePerformance() const;
    bool isStateMulti() const;
    bool isStateDemo() const;
    bool isStateMaster() const;
    bool isStateRemote() const;
    // The editor state's "Compare State Flag" is not 0.
    bool isStateCompare() const;

    // ---- the current voice of a part: the editor state's voice node in
    // Voice, the part's bank and program in Performance, Multi and Demo.

    // Result_ArgumentError when (msb, lsb) names no bank of the mode or the
    // program is beyond it. Unless keepProgramChange, the part's program
    // changes are off while the three values are written (forced).
    std::uint32_t setCurrentVoiceContentNumber(std::uint16_t part, std::uint8_t msb, std::uint8_t lsb,
                                               std::uint8_t program, bool keepProgramChange);
    // Result_CurrentStateError, and all three 0, in any other mode.
    std::uint32_t getCurrentVoiceContentNumber(std::uint16_t part, std::uint8_t& msb, std::uint8_t& lsb,
                                               std::uint8_t& program) const;
    // The voice content number of the part's current voice (that of 0/0/0
    // in any other mode).
    std::uint32_t getCurrentVoiceContentNumber(std::uint16_t part) const;

    // Switches the updates of the multi, arpeggio and sixteen voice models
    // and of the editor state's performance and multi nodes.
    void enableModelUpdates(bool on);

protected:
    // Depth first in list order: each entry's own code first, then its own
    // sub-receivers; the first match wins. This receiver is never compared
    // itself. Null when none below has the code.
    JobReceiver* getSubReceiver(std::uint32_t eventType) const;
    // Runs the sub-receiver bound to eventType with the request rewound to
    // cell 0. Result_Void, and the request untouched, when none has the code.
    std::uint32_t execSubEvent(std::uint32_t eventType, EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);

private:
    JobTools* m_tools;
    const std::uint32_t m_eventType;
};

// The model-information jobs: no request items; the reply gets the counts
// of one model, each an unsigned 16-bit item. Result_UnknownError without a
// reply.
#define CMA_DECLARE_INFO_JOB(Class)                                                                                    \
    class CVLCMA_API Class : public JobReceiver {                                                                      \
    public:                                                                                                            \
        Class(JobTools* tools, std::uint32_t eventType);                                                               \
        ~Class() override;                                                                                             \
        std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;                  \
    };

// multi: parts, audio-input parts, insertion effects.
CMA_DECLARE_INFO_JOB(GetMultiModelInfo)
// voice model map: parts, elements, insertion blocks.
CMA_DECLARE_INFO_JOB(GetVoiceModelInfo)
// waveform: parts, elements, key banks.
CMA_DECLARE_INFO_JOB(GetWaveModelInfo)
// system: audio-input parts, micro tunings, quick setups.
CMA_DECLARE_INFO_JOB(GetSystemModelInfo)
// master: zones.
CMA_DECLARE_INFO_JOB(GetMasterModelInfo)
// remote: controllers.
CMA_DECLARE_INFO_JOB(GetRemoteModelInfo)
// Every insertion switch of the multi off; the request is not read.
CMA_DECLARE_INFO_JOB(ExecInsEffAllOff)
// Every arpeggio part switch off; the request is not read.
CMA_DECLARE_INFO_JOB(ExecArpSwAllOff)

#undef CMA_DECLARE_INFO_JOB

// The bulk job bases: each binds its own event code; execEvent ignores both
// buffers and answers the class's request operation, which the bulk jobs
// override. The bases answer Result_Void. One declaration serves all eight;
// JobReceiver.cpp defines them, each with its code.
#define CMA_DECLARE_BULK_BASE(Class, requestOperation)                                                                 \
    class CVLCMA_API Class : public JobReceiver {                                                                      \
    public:                                                                                                            \
        explicit Class(JobTools* tools);                                                                               \
        ~Class() override;                                                                                             \
        std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;                  \
        virtual std::uint32_t requestOperation();                                                                      \
    };

CMA_DECLARE_BULK_BASE(JobSystemBulkBase, requestSystemBulk)
CMA_DECLARE_BULK_BASE(JobMixBulkBase, requestMixBulk)
CMA_DECLARE_BULK_BASE(JobNormalVoiceBulkBase, requestNormalVoiceBulk)
CMA_DECLARE_BULK_BASE(JobDrumVoiceBulkBase, requestDrumVoiceBulk)
CMA_DECLARE_BULK_BASE(JobPerformanceBulkBase, requestPerfBulk)
CMA_DECLARE_BULK_BASE(JobMasterBulkBase, requestMasterBulk)
CMA_DECLARE_BULK_BASE(JobRemoteBulkBase, requestRemoteBulk)
CMA_DECLARE_BULK_BASE(JobAllBulkBase, requestAllBulk)

#undef CMA_DECLARE_BULK_BASE

} // namespace CMA

// The voice, waveform and metronome reflect bases and jobs.
#include "parammodel/jobs/VoiceJobs.h"
