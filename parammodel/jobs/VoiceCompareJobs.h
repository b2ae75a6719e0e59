#pragma once

// The jobs that keep an edited voice safe while the user does something
// else with it: store it as a voice content (a user voice, or a mixing
// voice of the current multi), compare it with its stored version, try
// other voices (also during a category search) and come back, and keep an
// edit-recall copy of the edited voice of Voice.
//
// Selector 2 restores a compare buffer, 3 saves one; any other selector
// but 0 and 1 gives Result_ArgumentError. Requests carry the part as a
// 16-bit item. Restoring without a saved buffer restores nothing and
// succeeds.

#include "parammodel/cvlcma_export.h"
#include "parammodel/jobs/VoiceJobs.h"

#include <cstdint>
#include <map>
#include <memory>

namespace ContSrv {
class Data;
}

namespace CMA {

// 37 hex. Selectors 0 and 1 as VoiceReflect. Save (part): the part's voice
// into its buffer, then the stored voice is heard; restore (part): the
// saved voice back.
class CVLCMA_API VoiceRecallCompare : public VoiceReflect {
public:
    VoiceRecallCompare(JobTools* tools, std::uint32_t eventType);
    ~VoiceRecallCompare() override;

    std::uint32_t execOther(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply, std::uint8_t selector) override;
    virtual std::uint32_t restoreCompareBuffer(EvtSrv::MemoryHolder* request);
    virtual std::uint32_t saveCompareBuffer(EvtSrv::MemoryHolder* request);
    // On: updates of the part's voice model, the multi, the arpeggio and the
    // editor state's voice node. Off: the part's voice model, and in Voice
    // also the voice node, the multi and the arpeggio; in the other modes
    // the multi part's voice leaves only.
    virtual void enableModelUpdate(bool enable, std::uint16_t part);

    // The key's buffer, created empty when there is none; with rewind its
    // position goes back to the start.
    ContSrv::Data* compareBuffer(std::uint16_t key, bool rewind);
    // The key's buffer when it exists and holds data, rewound; else null.
    ContSrv::Data* savedBuffer(std::uint16_t key);
    void releaseCompareBuffer(std::uint16_t key);

protected:
    // The part item of a restore or save; false when it is missing or names
    // no part.
    static bool readPart(EvtSrv::MemoryHolder& request, std::uint16_t& part);

private:
    std::map<std::uint16_t, std::unique_ptr<ContSrv::Data>> buffers;
};

// 3A hex: MSB, LSB, program (8 bits each), part (16 bits): the voice tried
// in the part with its updates on; the part's edit flag stays. Save keeps
// the voice and its "Mode Edit/Compare" and sets the compare state; restore
// brings both back.
class CVLCMA_API VoiceTryComparison : public VoiceRecallCompare {
public:
    VoiceTryComparison(JobTools* tools, std::uint32_t eventType);
    ~VoiceTryComparison() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    std::uint32_t restoreCompareBuffer(EvtSrv::MemoryHolder* request) override;
    std::uint32_t saveCompareBuffer(EvtSrv::MemoryHolder* request) override;
};

// 3C hex. Selectors 0 and 1 as VoiceReflect. Save (part, save flag): the
// edited voice kept, the voice selection remembered, edit recall off.
// Restore (part, restore flag, keep-edit flag): back to the remembered
// selection with the kept edit or the stored voice, or (restore flag
// clear) the kept edit handed to the edit recall; edit recall on again.
class CVLCMA_API VoiceTryComparisonOfCtgrySrch : public VoiceRecallCompare {
public:
    VoiceTryComparisonOfCtgrySrch(JobTools* tools, std::uint32_t eventType);
    ~VoiceTryComparisonOfCtgrySrch() override;

    std::uint32_t restoreCompareBuffer(EvtSrv::MemoryHolder* request) override;
    std::uint32_t saveCompareBuffer(EvtSrv::MemoryHolder* request) override;
    // Bank and program of the editor state's voice node, from the
    // remembered selection, under group 41 with forced sets; with keep the
    // program changes stay on (the selection loads the stored voice),
    // without they are off meanwhile and the voice change is announced.
    virtual void restoreVoiceSelection(std::uint16_t part, bool keep);
    virtual void rememberVoiceSelection(std::uint16_t part);
    // The JobVoiceRecall sub-receiver's recall-enabled flag.
    virtual void setRecallEnabled(bool flag);
    // The data's voice into the JobVoiceRecall sub-receiver's copy of the
    // remembered voice type.
    virtual void storeRecallBuffer(ContSrv::Data* data);

private:
    std::uint8_t selection[3] = {63, 0, 0};
    std::uint8_t voiceType = VoiceType_Normal;
};

// 82 hex, the edit recall of Voice: one copy per voice type (normal,
// drum), kept for the job's life. Selector 0 or 1: the recall-enabled flag
// (8 bits), in Voice only. Save keeps part 0's edit, restore brings it back
// as an edit and announces the voice change; with recall disabled both
// give Result_CurrentStateError.
class CVLCMA_API JobVoiceRecall : public VoiceRecallCompare {
public:
    JobVoiceRecall(JobTools* tools, std::uint32_t eventType);
    ~JobVoiceRecall() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    std::uint32_t restoreCompareBuffer(EvtSrv::MemoryHolder* request) override;
    std::uint32_t saveCompareBuffer(EvtSrv::MemoryHolder* request) override;

    bool isRecallEnabled() const { return recallEnabled; }

private:
    bool recallEnabled = true;
};

// 16 hex: MSB, LSB, program, keep-program-change flag (8 bits each): part
// 0's voice stored there with its name, categories and user waveforms. On
// success the edit flag is cleared, the instrument told and the editor
// state's voice numbers set; a failed store changes none of them.
class CVLCMA_API JobVoiceStore : public VoiceRecallBase {
public:
    JobVoiceStore(JobTools* tools, std::uint32_t eventType);
    ~JobVoiceStore() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    // The content, then (on success) its name and related waveforms.
    std::uint32_t storeVoice(std::uint32_t number, std::uint16_t part);
    // The user waveforms of the part's elements below "Number of Element".
    std::uint32_t setRelatedWaveforms(std::uint32_t number, std::uint16_t part);
};

// 15 hex: part (16 bits), MSB, LSB, program (8 bits each): the part's voice
// into a user bank of its type or as a mixing voice (3F 3C, normal voices,
// with room for a new one). On success the other parts holding the same
// voice become edited and one store message goes out, for this part.
class CVLCMA_API JobMixVoiceStore : public JobVoiceStore {
public:
    JobMixVoiceStore(JobTools* tools, std::uint32_t eventType);
    ~JobMixVoiceStore() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
};

} // namespace CMA
