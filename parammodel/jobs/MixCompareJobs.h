#pragma once

// The compare, try comparison and edit recall of the mixing: each job puts
// the 16-part mixing edit aside in a buffer of its own and brings it back.
//
// Requests (after the selector cell, one cell per item; 8 bits unless said):
//   MixRecallCompare, JobMixRecall  0/1: content kind, content number (32
//                                   bits each), flag (the mixing reflect)
//   MultiTryComparison              0/1: program number; 3 enter; 2 leave
//   MultiTryComparisonOfVoiceCtgrySrch
//                                   0/1: voice MSB, LSB, program, part (16
//                                   bits); 3: part (16 bits), save-edit
//                                   flag; 2: part (16 bits), return flag,
//                                   restore-edit flag
// Selectors 2 and 3 restore and save; any other but 0 and 1 gives
// Result_ArgumentError, a missing request Result_NoneArgumentBufferError,
// a short one Result_ArgumentError.

#include "content/Data.h"
#include "parammodel/cvlcma_export.h"
#include "parammodel/jobs/MultiJobs.h"
#include "parammodel/jobs/VoiceCompareJobs.h"

#include <cstdint>
#include <map>
#include <memory>

namespace CMA {

// The compare of the mixing (36 hex). Selector 3 puts the mixing edit
// aside, with the voice edit of each part that the editor state marks
// edited, and plays the stored mixing of the editor state's "Current
// Number"; selector 2 brings everything back (parts without a voice edit
// get their stored voice) and empties the buffer; Result_DoNothing when
// nothing was put aside.
class CVLCMA_API MixRecallCompare : public MultiReflect {
public:
    MixRecallCompare(JobTools* tools, std::uint32_t eventType);
    ~MixRecallCompare() override;

    std::uint32_t execOther(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply, std::uint8_t selector) override;
    virtual std::uint32_t restoreCompareBuffer(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    virtual std::uint32_t saveCompareBuffer(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);

    // Reads a saved mixing back under group 40 with every insertion and
    // arpeggio switch off, then the voices of its parts: in the compare job
    // itself the part's saved voice edit (marked edited) or else its
    // stored voice, in the others the stored voice.
    std::uint32_t reflectCompareBuffer(ContSrv::Data* data);
    // The mixing, 16 parts; the compare job itself also keeps the voice
    // edit of every part marked edited and empties the others' buffers.
    std::uint32_t saveToCompareBuffer(ContSrv::Data* data);
    // Updates on; the buffer reflected when it holds an edit (with
    // restoreMode the editor state's "Mode Edit/Compare" saved behind it),
    // else Result_DoNothing; with clear the buffer is emptied.
    std::uint32_t restoreEdit(bool restoreMode, bool clear);

    // The part's voice buffer, made on first use; rewound when asked.
    ContSrv::Data* partVoiceBuffer(std::uint16_t part, bool rewind);

    ContSrv::Data& getRecallBuffer() { return recallBuffer; }
    bool isRecallBufferEmpty() const { return recallBuffer.getSize() == 0; }

protected:
    ContSrv::Data recallBuffer;

private:
    std::map<std::uint16_t, std::unique_ptr<ContSrv::Data>> voiceBuffers;
};

// Trying other mixings by number while the edit waits (39 hex). Entering or
// leaving twice does nothing more; a try while the editor's "Try
// Comparison" is 1 enters first.
class CVLCMA_API MultiTryComparison : public MixRecallCompare {
public:
    MultiTryComparison(JobTools* tools, std::uint32_t eventType);
    ~MultiTryComparison() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    std::uint32_t restoreCompareBuffer(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    std::uint32_t saveCompareBuffer(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;

    bool isInTry() const { return inTry; }

private:
    bool inTry = false;
};

// The edit recall of the mixing (91 hex): selector 3 keeps the mixing (a
// reflect runs it before it replaces an edited mixing), selector 2 brings
// it back, marks it edited and tells the instrument; both succeed also
// when nothing was kept.
class CVLCMA_API JobMixRecall : public MixRecallCompare {
public:
    JobMixRecall(JobTools* tools, std::uint32_t eventType);
    ~JobMixRecall() override;

    std::uint32_t restoreCompareBuffer(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    std::uint32_t saveCompareBuffer(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
};

// Trying voices on one part of the mixing during a category search (3F
// hex). The try loads the voice into the part and marks the mixing edited;
// enter and leave are the voice category search's on the part, with the
// part's voice selection and the editor's "Mode Edit/Compare" remembered
// and put back. The voice edit recall is not involved.
class CVLCMA_API MultiTryComparisonOfVoiceCtgrySrch : public VoiceTryComparisonOfCtgrySrch {
public:
    MultiTryComparisonOfVoiceCtgrySrch(JobTools* tools, std::uint32_t eventType);
    ~MultiTryComparisonOfVoiceCtgrySrch() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    void restoreVoiceSelection(std::uint16_t part, bool keep) override;
    void rememberVoiceSelection(std::uint16_t part) override;
    void setRecallEnabled(bool flag) override;
    void storeRecallBuffer(ContSrv::Data* data) override;

private:
    std::uint8_t selection[3] = {63, 0, 0};
    std::uint8_t mode = 0;
};

} // namespace CMA
