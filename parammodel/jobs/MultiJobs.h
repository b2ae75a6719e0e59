#pragma once

// The machinery that the performance, mixing, compare and creator jobs
// share:
//
//   MultiRecallBase  writes and reads a whole multi (a mixing with 16
//                    parts, a performance with 4) as content data, and
//                    loads a stored one into a buffer.
//   MultiReflect     the reflect sequence with its three hooks (prepare,
//                    complete, initialise when the content cannot be
//                    opened), with or without the part voices.
//   MultiStoreBase   stores the live models as a content.
//   MultiInitBase    the initialisation routines of the common block, the
//                    parts and the audio-input parts.
//   JobMixInit       the mixing initialisation job.
//
// Serialised multi data, node records one after another (JobTools.h): multi
// common, reverb, chorus, insertion, master EQ, master effect, the part
// count N (32 bits, big-endian), N parts, the two audio-input parts, the
// arpeggio common block and N arpeggio parts.
//
// The jobs take no lock: the engine runs one at a time. Every status bit and
// output group a job sets is put back before it returns, also when jobs
// nest (an initialisation inside a reflect).

#include "parammodel/MultiParameterModel.h"
#include "parammodel/cvlcma_export.h"
#include "parammodel/jobs/JobReceiver.h"
#include "parammodel/jobs/VoiceJobs.h"

#include <cstdint>

namespace ContSrv {
class Data;
}

namespace CMA {

class MultiPartVoiceConvertUpdater;

class CVLCMA_API MultiRecallBase : public VoiceReflect {
public:
    MultiRecallBase(JobTools* tools, std::uint32_t eventType);
    ~MultiRecallBase() override;

    // A multi job is not a voice reflect: the base does nothing
    // (Result_Void).
    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;

    // Writes the live multi and arpeggio models with partCount parts (at
    // most the models' own) at the buffer's position.
    virtual void serializeMultiData(ContSrv::Data* data, std::uint32_t partCount);
    // Reads multi data from the buffer's position into the live models,
    // forced, each part with its program changes off; partCount receives
    // the count the data names. Counts beyond the models' read what fits
    // and step over the rest. Result_OpenContentsError for data that ends
    // early or holds a record that does not fit (what was read before
    // stays).
    std::uint32_t deserializeMultiData(ContSrv::Data* data, std::uint32_t& partCount);
    // Copies the stored multi kind/number (1 mixing, 3 performance, 23
    // preset template) into data, which is emptied first. A content that
    // cannot be opened gives, with initializeWhenMissing, a fresh multi of
    // the current mode with a fresh arpeggio (4 parts in Performance, 16
    // otherwise), else Result_OpenContentsError; so does a file without
    // data. Any other kind: Result_ArgumentError. The buffer is rewound.
    std::uint32_t loadMultiContentData(std::uint32_t kind, std::uint32_t number, ContSrv::Data* data,
                                       bool initializeWhenMissing);

protected:
    // The voice loads of the part voices.
    std::uint32_t loadVoiceContents(std::uint32_t number, std::uint16_t part, bool flag);
    std::uint32_t loadPartVoice(std::uint16_t part);
    // The number of parts the live multi has, at most 16.
    std::uint16_t livePartSum() const;
};

// The mixing reflect (event 0x25): request content kind and number (32 bits
// each) and a flag (8 bits); no mode is required. The stored multi with its
// part voices, or an initialised mixing when it cannot be opened.
class CVLCMA_API MultiReflect : public MultiRecallBase {
public:
    MultiReflect(JobTools* tools, std::uint32_t eventType);
    ~MultiReflect() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;

    // Before a reflect: under group 40, with flag outside a comparison, the
    // recall job of the mode keeps the edit while "Mode Edit/Compare" is 1;
    // every insertion and arpeggio switch off; with flag also mute and solo
    // off and, in Multi outside a comparison, part 1 selected.
    virtual std::uint32_t prepareReflect(bool flag);
    // After a reflect: the part-voice updaters send the 16 part voices
    // again, under group 40.
    virtual std::uint32_t completeReflect(bool flag);
    // The content could not be opened: the whole mixing is initialised.
    virtual std::uint32_t initializeOnOpenError();

    // The updater that sends the parts' voice selections; it is held off
    // while a content is read. Borrowed; null forgets it.
    void setPartVoiceUpdater(MultiPartVoiceConvertUpdater* updater) { partVoiceUpdater = updater; }
    MultiPartVoiceConvertUpdater* getPartVoiceUpdater() const { return partVoiceUpdater; }

    // prepare, read the content under ReflectMultiExecut (the open-error
    // hook when it cannot be opened or read), complete.
    std::uint32_t reflectMultiContent(std::uint32_t kind, std::uint32_t number, bool flag);
    // The reflect, then every part's voice; the edit flags are cleared
    // (except for the reflect before a mixing store). The result of the
    // last part voice that failed, if any.
    std::uint32_t reflectMultiContentWithVoices(std::uint32_t kind, std::uint32_t number, bool flag);
    // The reflect with the model updates on while comparing; outside a
    // comparison the multi edit flag is cleared.
    std::uint32_t reflectMultiCommonContent(std::uint32_t kind, std::uint32_t number, bool flag);

protected:
    // One part block: parts below partSum reload their voice (updates on
    // around it while comparing, the voice edit flag cleared otherwise);
    // part 16 sends the mode's change message outside a comparison;
    // anything else Result_ArgumentError.
    std::uint32_t reflectPartBlock(std::uint16_t part, std::uint16_t partSum, bool performance);

private:
    MultiPartVoiceConvertUpdater* partVoiceUpdater = nullptr;
};

class CVLCMA_API MultiStoreBase : public MultiRecallBase {
public:
    MultiStoreBase(JobTools* tools, std::uint32_t eventType);
    ~MultiStoreBase() override;

    // Writes the live models with partCount parts into content kind/number.
    std::uint32_t storeMultiContent(std::uint32_t kind, std::uint32_t number, std::uint32_t partCount);
    // The store, then on success the content's name from the models (a
    // performance name for kind 3, a template name otherwise).
    std::uint32_t storeMultiContentWithName(std::uint32_t kind, std::uint32_t number, std::uint32_t partCount);
};

class CVLCMA_API MultiInitBase : public JobReceiver {
public:
    MultiInitBase(JobTools* tools, std::uint32_t eventType);
    ~MultiInitBase() override;

    // The part's 58 parameters; the base sets their defaults.
    virtual void initializePartParameters(std::uint16_t part, MultiParameterModel::PartNode& node, bool force);
    // The name of an initialised multi.
    virtual const char* initialName() const;

    // The common block: name, common parameters, the effect types and
    // levels, master EQ and effect, and the arpeggio common block (its
    // tempo only withTempo).
    void initializeCommon(bool withTempo, bool force);
    // One part: its bank (fixedBank: the General MIDI banks, part 10 the
    // drums) and program, EQ, parameters and arpeggio part; then, except
    // for the common-block reflects, the voice that the bank and program
    // name.
    void initializePart(std::uint16_t part, bool fixedBank, bool force);
    // One audio-input part; its insertion switch on outside Multi. Part 0
    // also resets the A/D insertion types.
    void initializeAudioInputPart(std::uint16_t index, bool force);

    // The blocks a performance initialisation names, under group 40: all
    // (common with tempo, parts 0 to 3, both audio-input parts), or the
    // common block, the flagged parts 0 to 3 and audio-input part 0.
    struct PerformanceBlocks {
        bool all = false;
        bool common = false;
        bool parts[4] = {false, false, false, false};
        bool audioInput = false;
    };
    std::uint32_t initializeSelected(const PerformanceBlocks& blocks);

    // The blocks a mixing initialisation names, under group 40: all
    // (common with tempo, every part and audio-input part, every insertion
    // and arpeggio switch off) or the common block and the masked parts
    // (bit n: part n + 1) and audio-input parts; General MIDI names the
    // mixing "GM" and takes the General MIDI banks. With removeVoices the
    // current mixing's mixing voices are removed.
    struct MixingBlocks {
        bool all = false;
        bool generalMidi = false;
        bool common = false;
        std::uint16_t partMask = 0;
        std::uint8_t audioInputMask = 0;
        bool removeVoices = false;
    };
    std::uint32_t initializeMixingBlocks(const MixingBlocks& blocks);
};

// Initialises the mixing (event 0x90): request all, General MIDI and common
// flags (8 bits each), the part mask (16 bits) and the audio-input mask (8
// bits). No mode is required. The mixing voices go when all is 1 and
// General MIDI is not.
class CVLCMA_API JobMixInit : public MultiInitBase {
public:
    JobMixInit(JobTools* tools, std::uint32_t eventType);
    ~JobMixInit() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    const char* initialName() const override;
};

} // namespace CMA
