#pragma once

// ContSrv::ContentConverter: turns the contents of older instruments'
// project files into this instrument's content data, and offers the
// station server five services on contents already in this instrument's
// format (two renames, waveform renumbering, the user-voice test of a
// performance, the key banks of an older waveform).
//
// How a conversion works. The converter owns one scratch model of each
// kind (multi, voice, arpeggio, master, system), unnamed local servers that
// no client can find. A routine initialises the models it uses, fills a
// node from the older bytes parameter by parameter and appends the node's
// image to `out`, node after node, in the content's fixed order:
//
//   image  = 32-bit size (big-endian, Data::write) + the node's memory image
//            over ModelPartIndex_All (raw, host order)
//   count  = one 32-bit value announcing how many images of a repeated node
//            follow
//
// Conventions every routine keeps (and later routines must keep):
// - Results are ContRes codes. ContRes_ReadError: `in` ended before a field
//   that must be read; ContRes_SeekError: skipping an image failed;
//   ContRes_BadFileFormat: a record or image has the wrong size (readRecord,
//   readNodeImage) or an older record is shorter than its layout;
//   ContRes_WriteError: `out` refused a count, a size or an image bytes;
//   ContRes_DoNothing: nothing to convert. A routine stops at the first
//   failure and answers it; what it wrote before stays in `out`.
// - `in` is never written: a routine that rewrites older bytes (effect
//   blocks) copies them first. The services below rewrite their one data
//   in place, as their purpose is.
// - A parameter write that the model clamps or refuses does not stop a
//   conversion: the model's rule decides the stored value.
// - Every length, count and offset read from `in` is checked before use.
// - Every public routine and service takes the converter lock first
//   (hold()); helpers that only touch the nodes they are given take none.
//   The lock is recursive, so a routine may call another.

#include "content/Data.h"
#include "modeltree/ModelLeafString.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/CoreModelServer.h"
#include "parammodel/EffectNodes.h"
#include "parammodel/MasterParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "station/EffectConversion.h"
#include "station/cvlappcs_export.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace EvtSrv {
class EventPortManager;
} // namespace EvtSrv

namespace ContSrv {

class Server;

class CVLAPPCS_API ContentConverter {
public:
    // A conversion routine: reads the older content from `in`, appends the
    // converted content to `out`, answers a ContRes code.
    using Routine = std::uint32_t (ContentConverter::*)(Data& in, Data& out);

    // The scratch models are built on manager in the order multi, voice,
    // arpeggio, master, system; the system model is sized by systemSpec
    // (the served set's counts, so that a converted system reads back into
    // the live model). server answers whether user waveforms can be used; it
    // may be null (then they cannot).
    ContentConverter(EvtSrv::EventPortManager* manager, Server* server, const CMA::SystemModelSpec& systemSpec);
    virtual ~ContentConverter();
    ContentConverter(const ContentConverter&) = delete;
    ContentConverter& operator=(const ContentConverter&) = delete;

    // ---- the conversion routines, one per older series and content kind

    std::uint32_t convertVoiceFromSarvoYOZ(Data& in, Data& out);
    std::uint32_t convertVoiceFromLudoYOZ(Data& in, Data& out);
    std::uint32_t convertVoiceFromSarvoWUQ(Data& in, Data& out);
    std::uint32_t convertDrumVoiceFromSarvoYOZ(Data& in, Data& out);
    std::uint32_t convertSampleVoice(Data& in, Data& out);
    std::uint32_t convertPerformanceFromSarvoYOZ(Data& in, Data& out);
    std::uint32_t convertPerformanceFromSarvoWUQ(Data& in, Data& out);
    std::uint32_t convertTemplateFromSarvoYOZ(Data& in, Data& out);
    std::uint32_t convertTemplateFromLudoYOZ(Data& in, Data& out);
    std::uint32_t convertTemplateFromSarvoWUQ(Data& in, Data& out);
    std::uint32_t convertMasterFromSarvoYOZ(Data& in, Data& out);
    std::uint32_t convertMasterFromLudoYOZ(Data& in, Data& out);
    std::uint32_t convertMasterFromSarvoWUQ(Data& in, Data& out);
    std::uint32_t convertSystemFromSarvoYOZ(Data& in, Data& out);
    std::uint32_t convertSystemFromSarvoGYX(Data& in, Data& out);
    std::uint32_t convertSystemFromLudoYOZ(Data& in, Data& out);
    std::uint32_t convertSystemFromSarvoWUQ(Data& in, Data& out);
    // Older arpeggios, patterns and songs become sequence data
    // (station/SequenceData.h).
    std::uint32_t convertArpeggio(Data& in, Data& out);
    std::uint32_t convertPattern(Data& in, Data& out);
    std::uint32_t convertSong(Data& in, Data& out);

    // ---- the services

    // A normal voice of this instrument, rewritten in place: every element
    // with a user waveform whose number the map holds gets the mapped
    // number (low 16 bits); nothing else changes. Success, ReadError,
    // SeekError, BadFileFormat (an image of the wrong size), WriteError (a
    // read-only data that would need a change).
    std::uint32_t exchangeWaveformNumber(Data& voice, const std::map<std::uint32_t, std::uint32_t>& numbers);
    // The name of the voice (performance) in data, rewritten in place; at
    // most 20 characters are kept. ReadError or BadFileFormat, data
    // unchanged, when the first image cannot be read.
    std::uint32_t exchangeVoiceName(Data& voice, const char* name);
    std::uint32_t exchangeMultiName(Data& performance, const char* name);
    // Whether a part of the performance in data selects a user voice bank
    // (user normal banks 9 to 11, the user drum bank); false on any failed
    // read.
    bool isUserVoiceInPerformance(Data& performance);
    // An older waveform's key-bank list (16-bit count, 64-byte records; a
    // stereo pair is two records and makes one key bank) appended to out.
    // ReadError when a record is cut short; KeybankFull when the waveform
    // takes no more key banks (what came before stays).
    std::uint32_t convertWaveformFromSarvoYOZ(Data& in, WaveformData& out);

    // ---- the value tables

    // An older voice category (main 1 to 16, sub 0 to 3) as (main, sub);
    // (17, 0) for a pair the table does not hold.
    static std::pair<std::uint8_t, std::uint8_t> convertVoiceCategory(std::uint8_t main, std::uint8_t sub);
    // An older performance category byte (0 to 16; larger as 0) as (main, sub).
    static std::pair<std::uint8_t, std::uint8_t> convertPerformanceCategory(std::uint8_t older);
    // An older arpeggio type (a 14-bit value): a preset type below 1787
    // through the table, a user type 8192 to 8447 unchanged, any other 0.
    static std::uint16_t convertArpeggioNumber(std::uint16_t older);
    // An older controller destination byte (bit 7 ignored).
    static std::uint8_t convertDestination(std::uint8_t older);
    // An older element's waveform (waveSelect 0: preset) as this
    // instrument's kWaveNumber; may switch the element off (elementSwitch
    // 0) and rewrite waveSelect.
    std::uint16_t convertWaveformNumber(std::uint8_t& waveSelect, std::uint8_t& elementSwitch,
                                        std::uint16_t older) const;

    // The sample rate an older key bank names by its bytes 38 and 39, with
    // the semitone and fine offsets from the nearest known rate (both 0 on
    // an exact match). Byte 38 counts with its low 7 bits.
    struct SampleRate {
        std::uint32_t rate;
        std::int8_t semitones;
        std::int8_t fine;
    };
    static SampleRate findSampleRate(std::uint8_t byte38, std::uint8_t byte39);
    static constexpr std::size_t OlderKeybankSize = 64;
    // One key bank from an older 64-byte record; right is the right half of
    // a stereo pair, or null.
    static WaveformData::Keybank convertKeybank(const unsigned char* left, const unsigned char* right);

    // ---- helpers every conversion shares

    // Appends node's image: Success, or WriteError when out refuses the size
    // or the bytes.
    static std::uint32_t writeNodeImage(ModelSrv::ModelPart& node, Data& out);
    // Appends a count record: Success or WriteError.
    static std::uint32_t writeCount(std::uint32_t count, Data& out);
    // Where an image was read from, for writing it back in place.
    struct ImageSpot {
        unsigned char* bytes = nullptr;
        std::uint32_t size = 0;
    };
    // Reads the image at the position into node (setMemoryImage over
    // ModelPartIndex_All). ReadError when the size or the bytes it announces
    // are not there, BadFileFormat when the size is not node's image size;
    // on failure the position is unmoved and node unchanged. spot (when
    // given) receives where the image lies.
    static std::uint32_t readNodeImage(Data& in, ModelSrv::ModelPart& node, ImageSpot* spot = nullptr);
    // Copies a fresh image of node over the bytes of spot: Success;
    // BadFileFormat when the sizes differ; WriteError for read-only data.
    static std::uint32_t writeNodeImageBack(ModelSrv::ModelPart& node, const Data& data, const ImageSpot& spot);
    // Reads an image's size and moves past it: ReadError, SeekError.
    static std::uint32_t skipImage(Data& in);
    // Reads a 32-bit count: ReadError.
    static std::uint32_t readCount(Data& in, std::uint32_t& count);

    // The record sizes of the newer older series, each read with its own
    // readRecord<Size>.
    static constexpr std::uint32_t recordSizes[14] = {8, 12, 20, 32, 36, 48, 52, 68, 88, 92, 124, 140, 168, 348};
    static constexpr bool isRecordSize(std::uint32_t size)
    {
        for (std::uint32_t known : recordSizes)
            if (known == size)
                return true;
        return false;
    }
    // A size-checked record: reads a 32-bit size and answers a pointer to
    // the Size bytes after it, moving past them. A short input stores
    // ReadError in *result, a size other than Size BadFileFormat; both
    // answer null with the position unmoved. *result is left alone on
    // success.
    template <std::uint32_t Size> static const unsigned char* readRecord(Data* in, std::uint32_t* result)
    {
        static_assert(isRecordSize(Size), "one of the record sizes");
        return readSizedRecord(in, Size, result);
    }

    // Stores text into a name or path leaf: at most N - 1 characters,
    // zero-filled, set without forcing the update.
    template <std::uint32_t N> static void setConverterNameLeaf(ModelSrv::ModelLeafString<N>& leaf, const char* text)
    {
        leaf.setString(text, false);
    }
    // An older fixed-width name: the field up to its width (or its first
    // NUL), trailing blanks and NULs removed, '/' and ':' replaced by '_'.
    static std::string olderName(const unsigned char* field, std::size_t width);
    // The voice name from an older record's first 10 bytes (the caller
    // has checked that the record holds them).
    static void setVoiceNameFromRecord(CMA::VoiceParameterModel::CommonNode& node, const unsigned char* record);

    // ---- effects

    // Converts an older effect block in place (type bytes and the 34-byte
    // block's parameter area) into this instrument's type, taking the new
    // type's defaults from node's effect description. Success, or DoNothing
    // for a null pointer or a type the table does not hold (nothing
    // changes).
    template <class Spec>
    static std::uint32_t convertEffectBlock(unsigned char* typeMsb, unsigned char* typeLsb, unsigned char* parameters,
                                            CMA::EffectNodeBase<Spec>& node)
    {
        const bool converted =
            EffectConversion::convert(typeMsb, typeLsb, parameters, [&node](std::uint8_t msb, std::uint8_t lsb) {
                EffectConversion::Defaults defaults{};
                for (std::uint16_t i = 0; i < defaults.size(); ++i)
                    defaults[i] = node.spec.getPresetValue(static_cast<std::uint16_t>(i + 5), msb, lsb, 0);
                return defaults;
            });
        return converted ? ContRes_Success : ContRes_DoNothing;
    }
    // The same on a block whose first byte is at block (a private copy: the
    // caller's bytes change); the result is not needed by any caller.
    template <class Spec> static void convertEffectBlockAt(unsigned char* block, CMA::EffectNodeBase<Spec>& node)
    {
        if (block != nullptr)
            convertEffectBlock(block, block + 1, block + 2, node);
    }

    // Older effect blocks: 0 type MSB, 1 type LSB, 2 to 33 parameters 1 to
    // 16 (7-bit pairs), 34 return (reverb, chorus) or on/off (master
    // effect), 35 pan, 36 chorus send to reverb.
    static constexpr std::size_t ReverbBlockSize = 36;
    static constexpr std::size_t ChorusBlockSize = 37;
    static constexpr std::size_t InsertionBlockSize = 34;
    static constexpr std::size_t MasterEffectBlockSize = 35;
    // Effect records of the newer older series: 16-bit values low byte
    // first (0 type MSB, 1 type LSB, 4 preset, 5 to 20 parameters), byte 44
    // return or on/off, 45 pan, 46 send to reverb.
    static constexpr std::size_t EffectRecordSize = 48;
    static constexpr std::size_t InsertionRecordSize = 44;
    // A master EQ in either form.
    static constexpr std::size_t MasterEqSize = 20;

    // Fill node from an older block of `available` bytes (older block form)
    // or from a record (record form): Success, or ReadError (nothing set)
    // when fewer bytes than the form's length are available. The type LSB
    // is set with the update forced, so the node follows the new type;
    // every other value is a plain set, after it.
    static std::uint32_t fillFromBlock(CMA::ReverbNode& node, const unsigned char* block, std::size_t available);
    static std::uint32_t fillFromBlock(CMA::ChorusNode& node, const unsigned char* block, std::size_t available);
    static std::uint32_t fillFromBlock(CMA::BlockNode& node, const unsigned char* block, std::size_t available);
    static std::uint32_t fillFromBlock(CMA::MasterEffectNode& node, const unsigned char* block, std::size_t available);
    static std::uint32_t fillFromBlock(CMA::MasterEqNode& node, const unsigned char* block, std::size_t available);
    static std::uint32_t fillFromRecord(CMA::ReverbNode& node, const unsigned char* record, std::size_t available);
    static std::uint32_t fillFromRecord(CMA::ChorusNode& node, const unsigned char* record, std::size_t available);
    static std::uint32_t fillFromRecord(CMA::BlockNode& node, const unsigned char* record, std::size_t available);
    static std::uint32_t fillFromRecord(CMA::MasterEffectNode& node, const unsigned char* record,
                                        std::size_t available);
    static std::uint32_t fillFromRecord(CMA::MasterEqNode& node, const unsigned char* record, std::size_t available);
    // The older block path whole: a private copy of the block is converted
    // to the new type, then node is filled from the copy; block is not
    // changed. Results as fillFromBlock.
    static std::uint32_t convertAndFillFromBlock(CMA::ReverbNode& node, const unsigned char* block,
                                                 std::size_t available);
    static std::uint32_t convertAndFillFromBlock(CMA::ChorusNode& node, const unsigned char* block,
                                                 std::size_t available);
    static std::uint32_t convertAndFillFromBlock(CMA::BlockNode& node, const unsigned char* block,
                                                 std::size_t available);
    static std::uint32_t convertAndFillFromBlock(CMA::MasterEffectNode& node, const unsigned char* block,
                                                 std::size_t available);

    // ---- multi and arpeggio fills
    //
    // Each fill sets a node from an older record whose length the caller has
    // checked; the model's rules decide the stored values.

    // Where a multi common or an older arpeggio common comes from.
    enum class MultiForm : std::uint8_t { SarvoYOZTemplate, LudoYOZTemplate, Performance, SarvoWUQ };
    // Record sizes of the fixed forms (older performance, older template) and
    // the offsets their routines read.
    static constexpr std::size_t PerformanceRecordSize = 787;
    static constexpr std::size_t TemplateRecordSize = 1483;
    static constexpr std::size_t OlderPartSize = 58;

    // The multi common from an older performance or template record (name
    // from bytes 0 to 9), or from a SarvoWUQ common record (68 bytes).
    static void fillMultiCommon(CMA::MultiParameterModel::CommonNode& node, const unsigned char* record,
                                MultiForm form);
    // A part from one older 58-byte part record, with the insertion switch
    // and the part switch the caller chooses.
    static void fillPart(CMA::MultiParameterModel::PartNode& node, const unsigned char* part, bool insertionSwitch,
                         std::uint8_t partSwitch);
    // A part from a SarvoWUQ 68-byte part record.
    static void fillPartFromRecord(CMA::MultiParameterModel::PartNode& node, const unsigned char* record);
    // An audio-input part from an older 8-byte record, or from a SarvoWUQ
    // 8-byte record.
    static void fillAudioInputPart(CMA::MultiParameterModel::AudioInputPartNode& node, const unsigned char* part,
                                   bool insertionSwitch);
    static void fillAudioInputPartFromRecord(CMA::MultiParameterModel::AudioInputPartNode& node,
                                             const unsigned char* record);
    // The arpeggio common from an older performance or template record. The
    // current type (14-bit value at 20) selects the first of the five slots
    // at 42 to 50 that holds it; where none does, the selection is 0 and the
    // type is copied into the first slot (bytes 42 and 43) of record, which
    // must therefore be the caller's private copy.
    static void fillArpeggioCommon(CMA::ArpeggioParameterModel::CommonNode& node, unsigned char* record,
                                   MultiForm form);
    // The arpeggio common from a SarvoWUQ 12-byte record, and an arpeggio
    // part from a SarvoWUQ 52-byte record.
    static void fillArpeggioCommonFromRecord(CMA::ArpeggioParameterModel::CommonNode& node,
                                             const unsigned char* record);
    static void fillArpeggioPartFromRecord(CMA::ArpeggioParameterModel::PartNode& node, const unsigned char* record);
    // An arpeggio part from the arpeggio settings at the start of an older
    // performance or template record (switched on, the five slot types
    // through convertArpeggioNumber).
    static void fillArpeggioPartFromCommon(CMA::ArpeggioParameterModel::PartNode& node, const unsigned char* record);
    // The A/D insertion's two blocks from an older record's blocks at 174
    // and 208, each converted to the new type in a private copy.
    static void fillADInsertionBlocks(CMA::ADInsertionNode& node, const unsigned char* record);
    // The two blocks from the 44-byte record forms at offset and offset + 44
    // (the multi's 88-byte record: offset 0; the system's 92-byte record:
    // offset 4).
    static void fillADInsertionBlocksFromRecord(CMA::ADInsertionNode& node, const unsigned char* record,
                                                std::size_t offset);

    // ---- voice fills

    // The voice arpeggio common and part 0 from an older voice record's
    // arpeggio settings: the common switched on with the record's tempo,
    // the part switched by byte 22; the slot rule of fillArpeggioCommon
    // (record is the caller's private copy).
    static void fillVoiceArpeggioCommon(CMA::ArpeggioParameterModel::CommonNode& node, unsigned char* record);
    static void fillVoiceArpeggioPart(CMA::ArpeggioParameterModel::PartNode& node, const unsigned char* record);
    // The voice common from an older normal or drum voice record (name,
    // category, settings, controller sets, the normal voice's LFO).
    static void fillVoiceCommon(CMA::VoiceParameterModel::CommonNode& common, const unsigned char* record, bool drum);
    // One older element (SarvoYOZ 159 bytes, LudoYOZ 161) at its position,
    // and one older drum key (50 bytes), into a freshly initialised node.
    void fillElement(CMA::VoiceParameterModel::ElementNode& element, const unsigned char* older, std::uint8_t position,
                     bool ludo) const;
    void fillDrumKey(CMA::VoiceParameterModel::ElementNode& key, const unsigned char* older) const;
    // The voice insertion: the connect type byte, type and category index 0
    // (forced), the two blocks converted from private copies.
    static void fillVoiceInsertion(CMA::VoiceParameterModel::InsertionNode& node, const unsigned char* record,
                                   std::size_t connectByte, std::size_t blockA, std::size_t blockB);
    // The SarvoWUQ records: the common (answers whether the voice is a drum
    // voice: byte 50 above 8), the insertion, one element.
    static bool fillVoiceCommonFromRecord(CMA::VoiceParameterModel::CommonNode& common, const unsigned char* record);
    static void fillVoiceInsertionFromRecord(CMA::VoiceParameterModel::InsertionNode& node,
                                             const unsigned char* record);
    void fillElementFromRecord(CMA::VoiceParameterModel::ElementNode& element, const unsigned char* record,
                               bool drum) const;

    // ---- master fills

    // The master common from an older block (name bytes 0 to 9, settings at
    // 13 to 18) or a SarvoWUQ 32-byte record (name from byte 0, settings at
    // 24 to 29); older modes 2 and 3 become mode 3 on bank 63/68.
    static void fillMasterCommon(CMA::MasterParameterModel::CommonNode& common, const unsigned char* block,
                                 bool record);
    // One older 16-byte zone (SarvoYOZ, or LudoYOZ with "Transmit RB" off and
    // knob control number 10).
    static void fillZone(CMA::MasterParameterModel::ZoneNode& zone, const unsigned char* older, bool ludo);

    // ---- the scratch models (use them under hold())

    CMA::MultiParameterModel& multiModel() { return *multi; }
    CMA::VoiceParameterModel& voiceModel() { return *voice; }
    CMA::ArpeggioParameterModel& arpeggioModel() { return *arpeggio; }
    CMA::MasterParameterModel& masterModel() { return *master; }
    CMA::SystemParameterModel& systemModel() { return *system; }

    // The converter lock; every routine and service holds it while it runs.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> hold() const
    {
        return std::unique_lock<std::recursive_mutex>(lock);
    }

protected:
    // Whether the owning server can use user waveforms (false without one).
    virtual bool canUseUserWaveform() const;

private:
    // An older master block whole.
    std::uint32_t writeMasterContent(const unsigned char* block, std::size_t size, Data& out, bool ludo);
    // An older system block whole; the series differ only in the offsets of
    // their sub-blocks.
    enum class SystemForm : std::uint8_t { SarvoYOZ, SarvoGYX, LudoYOZ };
    std::uint32_t writeSystemContent(const unsigned char* block, std::size_t size, Data& out, SystemForm form);
    enum class VoiceForm : std::uint8_t { SarvoYOZ, LudoYOZ, Drum };
    void initializeVoice(bool drum);
    // An older voice record whole.
    std::uint32_t writeVoiceContent(const unsigned char* record, std::size_t size, Data& out, VoiceForm form);
    // An older performance or SarvoYOZ/LudoYOZ template record whole.
    std::uint32_t writeTemplateContent(const unsigned char* record, std::size_t size, Data& out, MultiForm form);
    // Reads the first image of data into common, sets its name and writes
    // the image back in place.
    template <class CommonNode> std::uint32_t renameFirstImage(Data& data, CommonNode& common, const char* name);
    static const unsigned char* readSizedRecord(Data* in, std::uint32_t size, std::uint32_t* result);

    Server* server;
    mutable std::recursive_mutex lock;
    // Built in this order, destroyed in reverse.
    CMA::ServedModelPtr<CMA::MultiParameterModel> multi;
    CMA::ServedModelPtr<CMA::VoiceParameterModel> voice;
    CMA::ServedModelPtr<CMA::ArpeggioParameterModel> arpeggio;
    CMA::ServedModelPtr<CMA::MasterParameterModel> master;
    CMA::ServedModelPtr<CMA::SystemParameterModel> system;
};

} // namespace ContSrv
