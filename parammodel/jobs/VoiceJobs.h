#pragma once

// The jobs that act on one voice: the voice of a part (0 to 15; in Voice the
// edited voice is part 0) or the metronome voice (part 16). They reflect a
// stored voice content into the part's voice model (and so, through the
// models' updaters, to the instrument), write a part's voice into a
// content, initialise a voice and make the element waveforms known to the
// instrument. Every multi and performance job derives from VoiceReflect.
//
// Request items follow the selector (JobReceiver): each in a 4-byte slot,
// 16- and 32-bit items in the order the request's byte-order mark gives. A
// job that reads items answers Result_NoneArgumentBufferError without a
// request and Result_ArgumentError when the request ends before its items.
//
// Every job that sets a status bit or pushes an output group puts it back
// before it returns.

#include "eventports/MemoryHolder.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/cvlcma_export.h"
#include "parammodel/jobs/JobReceiver.h"

#include <cstdint>
#include <vector>

namespace ContSrv {
class Data;
}

namespace CMA {

namespace JOB {

// Reads a request's items in order; good() stays false once one was
// missing.
class RequestItems {
public:
    explicit RequestItems(EvtSrv::MemoryHolder& request)
        : request(request)
    {
    }
    std::uint8_t u8()
    {
        unsigned char value = 0;
        ok = EvtSrv::readByte(request, value) && ok;
        return value;
    }
    std::uint16_t u16()
    {
        std::uint16_t value = 0;
        ok = EvtSrv::readUShort(request, value) && ok;
        return value;
    }
    std::uint32_t u32()
    {
        std::uint32_t value = 0;
        ok = EvtSrv::readULong(request, value) && ok;
        return value;
    }
    bool good() const { return ok; }

private:
    EvtSrv::MemoryHolder& request;
    bool ok = true;
};

} // namespace JOB

// 27 hex: part, element, waveform number (16 bits each), user flag (8 bits):
// reflectWaveform; Result_Success.
class CVLCMA_API WaveformReflect : public JobReceiver {
public:
    WaveformReflect(JobTools* tools, std::uint32_t eventType);
    ~WaveformReflect() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;

    // User 0: the preset waveform into the element's slot. Otherwise the
    // user waveform's file; a missing one sets the element's key-bank count
    // to 0.
    void reflectWaveform(std::uint16_t number, std::uint8_t user, std::uint16_t part, std::uint16_t element);
    // Result_Success when the waveform file of that number holds a waveform,
    // else Result_OpenContentsError.
    std::uint32_t reflectUserWaveformFile(std::uint16_t part, std::uint16_t element, std::uint16_t number);
    // Points the waveform model at the part, element and key bank 0, then
    // sets "KEYBANK TOTAL COUNT" to count and the next parameter to 0
    // (forced).
    void setKeybankTotalCount(std::uint16_t part, std::uint16_t element, std::uint16_t count);
    void deleteWaveform(std::uint16_t part, std::uint16_t element) { setKeybankTotalCount(part, element, 0); }
    // A user waveform of the element: its file, or the count 0 when missing.
    void reflectElementWaveform(std::uint16_t part, std::uint16_t element);
    // The elements of every part the mode plays: 1 part in Voice, 4 in
    // Performance, 16 in Multi and Demo, none otherwise; 8 elements for a
    // normal voice, 73 for a drum voice, none for any other type.
    void reflectAllWaveforms();
};

class CVLCMA_API VoiceRecallBase : public WaveformReflect {
public:
    static constexpr std::uint8_t VoiceType_Normal = 0;
    static constexpr std::uint8_t VoiceType_Drum = 1;

    VoiceRecallBase(JobTools* tools, std::uint32_t eventType);
    ~VoiceRecallBase() override;

    // 1 (drum) for the banks 7F 00, 3F 20 and 3F 28, else 0.
    static std::uint8_t traceVoiceType(std::uint32_t number);

    // One 8-bit parameter, read as stored, resp. written (forced or plain).
    static std::uint8_t readParam8(ModelParams<std::uint8_t>& block, std::uint16_t index);
    static void writeParam8(ModelParams<std::uint8_t>& block, std::uint16_t index, std::uint8_t value, bool force);

    // The smaller of the voice's element nodes and its "Number of Element":
    // the preset waveform of each element, or its user waveform file.
    void reflectWaveformFiles(std::uint16_t part);

    // Reads a voice (the voice layout, from the buffer's start) into the
    // live voice of part 0 to 15, taking the reverb, chorus, part EQ and
    // arpeggio items as the mode says. Result_OpenContentsError when the
    // data is malformed (what was read before stays).
    std::uint32_t recallVoiceData(ContSrv::Data* data, std::uint16_t part);
    // Writes the part's voice as the whole content of data, the reverb,
    // chorus, part EQ and arpeggio items as placeholders where the mode
    // says. A placeholder keeps the item that data held at that place of
    // its own voice layout (found by item, not by byte position), else it
    // takes the node's current image. The data ends behind the voice, the
    // position there. False for a buffer open for reading.
    bool escapeVoiceData(ContSrv::Data* data, std::uint16_t part);
    // With ReflectVoiceExecut set and under group 40: recallVoiceData, then
    // the waveform files.
    std::uint32_t recallVoiceDataWithWaveforms(ContSrv::Data* data, std::uint16_t part);
    // The stored voice of that content number into data (replacing what it
    // held, position at 0). A missing content, with build, is an
    // initialised voice of the bank's type; without, Result_OpenContentsError.
    std::uint32_t getVoiceData(std::uint32_t number, ContSrv::Data* data, bool build);

    // The metronome voice: common and elements (no more than the metronome
    // model has); Result_OpenContentsError for malformed data.
    std::uint32_t recallMetronomeData(ContSrv::Data* data, std::uint16_t part);
    // Result_OpenContentsError when the content cannot be opened.
    std::uint32_t reflectMetronomeFile(std::uint32_t number, std::uint16_t part);
    // With ReflectVoiceExecut set: reflectMetronomeFile and, on success, the
    // waveform files.
    std::uint32_t reflectVoiceWithWaveforms(std::uint32_t number, std::uint16_t part);

    // The stored voice of the editor state's selected part at the buffer's
    // position; the buffer is rewound afterwards.
    void appendCurrentVoiceData(ContSrv::Data* buffer);
    // Stores the part's voice as that voice content; in Multi its
    // placeholders keep the items of the selected part's stored voice.
    // Result_OpenContentsError when the content cannot be opened or
    // written.
    std::uint32_t storeVoiceContent(std::uint32_t number, std::uint16_t part);

    // Reverb, chorus and part EQ (Voice), the arpeggio as the mode says and
    // the audition, initialised.
    void initializeVoiceExtraBlocks(std::uint16_t part);
    // The present part EQ and arpeggio values sent again.
    void resendVoiceExtraBlocks(std::uint16_t part);

protected:
    // The voice model of part 0 to 15, 16 the metronome; null beyond.
    VoiceParameterModel* voiceOf(std::uint16_t part) const;
    std::uint8_t voiceTypeOf(std::uint16_t part) const;
};

// 23 hex: voice content number (32 bits), part (16 bits), flag (8 bits):
// reflectVoiceContents; its result. Keeps the system model's "system" node
// and the editor state's "voice" node. Runs its JobVoiceRecall sub-receiver
// (selector 3) to keep an edited voice before a reflect replaces it.
class CVLCMA_API VoiceReflect : public VoiceRecallBase {
public:
    VoiceReflect(JobTools* tools, std::uint32_t eventType);
    ~VoiceReflect() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;

    // Result_OpenContentsError when the content cannot be opened.
    std::uint32_t reflectVoiceFile(std::uint32_t number, std::uint16_t part);
    // Under group 40: "Program Change Begins" of the part pulsed; with flag,
    // the edit kept for recall (Voice, edited), the assignable switches off
    // when the system resets controllers, the mute and solo switches off.
    void preReflect(std::uint16_t part, bool flag);
    // "Program Change Finish" of the part pulsed.
    void postReflect(std::uint16_t part);
    // Loads the voice into the part; a missing content initialises the voice
    // for its bank's type and succeeds. Unless this is the try comparison
    // (3A hex), the part's edit flag is cleared.
    std::uint32_t reflectVoiceContents(std::uint32_t number, std::uint16_t part, bool flag);
    // With ReflectMultiExecut set: the voice multi part `part` names into
    // that part, then the part's voice parameter 0 handed to its first
    // updater again. The load's result; Result_ArgumentError beyond the
    // multi's parts.
    std::uint32_t reflectPartVoice(std::uint8_t part);

protected:
    // reflectVoiceContents, with the edit flag cleared only when asked.
    std::uint32_t reflectVoice(std::uint32_t number, std::uint16_t part, bool flag, bool clearEditFlag);

    SystemParameterModel::SystemNode& systemNode;
    AdditionalParameterModel::VoiceNode& voiceNode;
};

// 50 hex, no items: reflectAllWaveforms; Result_Success.
class CVLCMA_API UserWaveformReload : public WaveformReflect {
public:
    UserWaveformReload(JobTools* tools, std::uint32_t eventType);
    ~UserWaveformReload() override;
    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
};

// 26 hex: part (16 bits), MSB, LSB, program (8 bits each):
// reflectVoiceWithWaveforms; its result.
class CVLCMA_API MetronomeReflect : public VoiceRecallBase {
public:
    MetronomeReflect(JobTools* tools, std::uint32_t eventType);
    ~MetronomeReflect() override;
    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
};

// The voice initialisations of Voice (part 0).
class CVLCMA_API JobVoiceInitBase : public VoiceRecallBase {
public:
    JobVoiceInitBase(JobTools* tools, std::uint32_t eventType);
    ~JobVoiceInitBase() override;

    // Voice common, insertion, reverb and chorus sent again as they are.
    void resendCommonBlocks(std::uint16_t part);

protected:
    // Steps 1 and 2 of an initialisation: SendTgiType is set by the caller;
    // voice common and insertion initialised as voiceType, or sent again.
    void initializeCommonBlocks(std::uint16_t part, bool initialise, std::uint8_t voiceType);
    // The closing steps: the tone-generator store of the voice, then the
    // extra blocks initialised or sent again.
    void finishInitialize(std::uint16_t part, bool initialise);
    // Around an initialisation of part 0 of Voice: ReflectVoiceExecut, the
    // waveform files, the edit flag and the voice-change message.
    template <class Initialise> std::uint32_t runOnVoice(Initialise initialise);
};

// 80 hex: all, waveform, common, element mask (bit i: element i), 8 bits
// each. Outside Voice Result_CurrentStateError, before the request is read.
class CVLCMA_API JobVoiceInitNormal : public JobVoiceInitBase {
public:
    JobVoiceInitNormal(JobTools* tools, std::uint32_t eventType);
    ~JobVoiceInitNormal() override;
    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;

    // The part as a normal voice: common and insertion initialised (all or
    // common) or sent again, each element initialised (all or its mask bit)
    // or sent again, then the extra blocks. Result_Success.
    std::uint32_t initialize(std::uint16_t part, std::uint8_t all, std::uint8_t waveform, std::uint8_t common,
                             std::uint8_t elementMask);
};

// 81 hex: all, waveform, common, key flag, key number, 8 bits each. Without
// a request Result_NoneArgumentBufferError (first), then the state check.
class CVLCMA_API JobVoiceInitDrum : public JobVoiceInitBase {
public:
    JobVoiceInitDrum(JobTools* tools, std::uint32_t eventType);
    ~JobVoiceInitDrum() override;
    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;

    // As the normal form for a drum voice: each key initialised when all,
    // or when the key flag is set and it is the key number.
    std::uint32_t initialize(std::uint16_t part, std::uint8_t all, std::uint8_t waveform, std::uint8_t common,
                             std::uint8_t keyFlag, std::uint8_t keyNumber);
    // Each key: with all initialised with its waveform; then, below
    // keyCount with its flag set, initialised with the waveform flag given,
    // otherwise sent again.
    std::uint32_t initialize(std::uint16_t part, std::uint8_t all, std::uint8_t waveform, std::uint8_t common,
                             std::uint16_t keyCount, const std::vector<std::uint8_t>& keyFlags);
};

} // namespace CMA
