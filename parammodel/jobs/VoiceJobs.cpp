/*
 * Loads, stores and initialises voices in the parameter models, for jobs whose execEvent unpacks
 * its arguments from a memory holder. Stored voice data is a fixed run of items: common,
 * insertion, reverb, chorus, element count, elements, part EQ, arpeggio common, arpeggio part and
 * audition; recallVoiceData and escapeVoiceData must agree on that order. Waveforms are reflected
 * after the elements are in the model, because their bank and number are read from there. The
 * current state and output group decide which effect, EQ and arpeggio items reach the models.
 * VoiceReflect replaces an unreadable voice with an initialised one, while the metronome path
 * returns the error.
 */
#include "parammodel/jobs/VoiceJobs.h"

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "content/File.h"
#include "eventports/MemoryHolder.h"
#include "modeltree/StateTypes.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/CoreModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/TemporaryCoreModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/WaveParameterModel.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/messaging/tools/ActionStateManagementTool.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

namespace CMA {

namespace {

using Status = ActionStateManagementTool;

// Valid parts are 0 to 15. The metronome is addressed by its own part number, which voiceOf
// accepts but the range checks against this constant turn away.
constexpr std::uint16_t voiceParts = 16;
constexpr std::uint16_t metronomePart = CoreModel::MetronomePart;

// Output groups.
constexpr std::uint16_t groupControllerReset = 40;
// While this output group is current, the arpeggio models are left alone: recall steps over both
// arpeggio items, storing writes placeholders for them, and initialising or resending omits them.
constexpr std::uint16_t groupVoiceWithArpeggio = 43;

// The editor state.
constexpr std::uint16_t commonCurrentSelectPart = 0;
constexpr std::uint16_t partModeEditCompare = 2;
// This parameter and the next carry no new value when used here; pulse rewrites what they hold so
// that their updaters run at the start and at the end of a voice change.
constexpr std::uint16_t partProgramChangeBegins = 7;
constexpr std::uint16_t partProgramChangeFinish = 8;
constexpr std::uint8_t modeEdited = 1;

// The system model: "Controller Reset".
constexpr std::uint16_t systemControllerReset = 2;
// The multi part: "Param. with Voice".
constexpr std::uint16_t partParamWithVoice = 18;
// The voice: "Number of Element"; the element's waveform bank.
constexpr std::uint16_t voiceElementCount = 22;
constexpr std::uint16_t elementWaveBank = 1;
constexpr std::uint16_t elementWaveNumber = 0;
// The number of element slots reflectAllWaveforms walks for a drum voice, one per key.
constexpr std::uint16_t drumKeys = 73;
// The arpeggio: the common "Switch", the rows of a part's defaults.
constexpr std::uint16_t arpeggioSwitch = 0;
// The row passed to a part's arpeggio initialisation; initializeVoiceExtraBlocks picks it by the
// type of the voice on that part.
constexpr std::uint8_t arpeggioNormalRow = 0;
constexpr std::uint8_t arpeggioDrumRow = 1;
constexpr std::uint16_t arpeggioTempo = 0;
// The waveform element's common: "KEYBANK TOTAL COUNT" and the next one.
constexpr std::uint16_t waveKeybankTotal = 0;
constexpr std::uint16_t waveKeybankNext = 1;

// The drum banks: 7F 00, 3F 20 and 3F 28.
constexpr std::uint16_t drumBanks[] = {0x7F00, 0x3F20, 0x3F28};
static_assert(std::size(drumBanks) == 3);

std::uint8_t read8(ModelParams<std::uint8_t>& block, std::uint16_t index)
{
    return VoiceRecallBase::readParam8(block, index);
}

void write8(ModelParams<std::uint8_t>& block, std::uint16_t index, std::uint8_t value, bool force)
{
    VoiceRecallBase::writeParam8(block, index, value, force);
}

// Sets a parameter to the value it has with a forced set, so that its
// updaters run again.
void pulse(ModelParams<std::uint8_t>& block, std::uint16_t index)
{
    // The value is read back first, so the forced write leaves the parameter as it was.
    write8(block, index, read8(block, index), true);
}

// Runs every updater of each parameter of the block below count with the
// stored value.
template <class T> void renotifyAll(ModelParams<T>& block, std::uint16_t count)
{
    // Both limits matter: a count of 7 on a block of 5 parameters visits indexes 0 to 4, and
    // parameters from count upwards are not notified.
    for (std::uint16_t i = 0; i < count && i < block.getElementSum(); ++i) {
        // notifyUpdaters takes no index and works on the block's current one, so the selection has
        // to move first. The earlier selection is not restored afterwards.
        block.setCurrentIndex(i);
        block.notifyUpdaters(true);
    }
}

// The number of elements of a voice (normal 8, drum one per key) that its
// "Number of Element" asks for, within the nodes it has.
std::uint16_t elementSum(VoiceParameterModel& voice)
{
    // The count is a parameter of the common block, so its value may exceed the nodes: a stored
    // 200 on a voice with 8 nodes gives 8. Call this after the common block has been loaded or
    // initialised, or it answers for the previous voice.
    return std::min<std::uint16_t>(read8(voice.common.param8, voiceElementCount), voice.elements.getElementCount());
}

// One voice item: its length (4 bytes, big-endian) and image.
bool readCount(ContSrv::Data* data, std::uint32_t& count)
{
    if (data->read(&count, 1) == 1)
        return true;
    // A short read is recorded on the data as well as returned, so later hasReadError checks see
    // it too.
    data->raiseReadError();
    return false;
}

// The record at the buffer's position, whole, when its length is expected.
std::optional<std::vector<unsigned char>> takeItem(ContSrv::Data& data, std::uint32_t expected)
{
    std::uint32_t length = 0;
    // A length other than the expected one means the item does not fit the node's image, so it is
    // not taken. Unlike readCount, this raises no error; the caller falls back to a fresh image.
    if (data.read(&length, 1) != 1 || length != expected)
        return std::nullopt;
    // The position is widened to 64 bits so that adding the length cannot wrap. With 100 bytes of
    // data, position 40 and length 64, the sum 104 exceeds the size and nothing is taken.
    const std::uint64_t start = static_cast<std::uint64_t>(data.tell());
    if (data.getSize() < start + length)
        return std::nullopt;
    std::vector<unsigned char> bytes(length);
    if (data.read(bytes.data(), length) != length)
        return std::nullopt;
    return bytes;
}

// Learns the size of a node's image by creating one for all model parts and destroying it at once;
// the size comes back through the reference argument.
std::uint32_t imageSize(ModelSrv::ModelNode& node)
{
    std::uint32_t size = 0;
    void* image = node.createMemoryImage(size, nullptr, ModelSrv::ModelPartIndex_All);
    ModelSrv::ModelPart::destroyMemoryImage(image);
    return size;
}

} // namespace

// ==== WaveformReflect

WaveformReflect::WaveformReflect(JobTools* tools, std::uint32_t eventType)
    : JobReceiver(tools, eventType)
{
}

WaveformReflect::~WaveformReflect() = default;

std::uint32_t WaveformReflect::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    JOB::RequestItems items(*request);
    const std::uint16_t part = items.u16();
    const std::uint16_t element = items.u16();
    const std::uint16_t number = items.u16();
    const std::uint8_t user = items.u8();
    // good() is asked once, after the last item, so a request that is too short is refused before
    // any of the values is used.
    if (!items.good())
        return JOB::Result_ArgumentError;
    reflectWaveform(number, user, part, element);
    return JOB::Result_Success;
}

// Preset waveforms are handed over by number alone. A user waveform needs its file, and when that
// gives no data the element's keybank count is set to 0.
void WaveformReflect::reflectWaveform(std::uint16_t number, std::uint8_t user, std::uint16_t part,
                                      std::uint16_t element)
{
    if (user == 0) {
        getTools()->storeTgPresetWaveform(static_cast<std::uint8_t>(part), static_cast<std::uint8_t>(element),
                                          static_cast<std::uint8_t>(number));
        return;
    }
    if (reflectUserWaveformFile(part, element, number) == JOB::Result_OpenContentsError)
        setKeybankTotalCount(part, element, 0);
}

// Succeeds when the waveform's data can be caught from its file. The data is released before the
// file is closed, and the close happens on both outcomes.
std::uint32_t WaveformReflect::reflectUserWaveformFile(std::uint16_t, std::uint16_t, std::uint16_t number)
{
    JobTools* tools = getTools();
    ContSrv::WaveformFile* file = tools->openWaveformDataFile(number, ContSrv::OpenMode_Read);
    ContSrv::WaveformData* data = tools->catchWaveformData(file);
    const bool taken = data != nullptr;
    if (taken)
        tools->releaseWaveformData(file, data);
    tools->closeWaveformDataFile(file);
    return taken ? JOB::Result_Success : JOB::Result_OpenContentsError;
}

// Writes the keybank total of one element and zeroes the parameter after it. A missing waveform
// model, or one without a part or element node, makes this a no-op.
void WaveformReflect::setKeybankTotalCount(std::uint16_t part, std::uint16_t element, std::uint16_t count)
{
    WaveParameterModel* waveform = getWvfModel();
    if (waveform == nullptr || waveform->parts.getElementCount() == 0 ||
        waveform->parts[0].elements.getElementCount() == 0)
        return;
    // The model is a window onto one element: its selectors say which.
    waveform->setCurrentPart(part);
    // All three selectors must be set before the writes below. The node is always
    // parts[0].elements[0], so without them the count would land on whichever element was selected
    // last.
    waveform->setCurrentElement(element);
    waveform->setCurrentKeybank(0);
    ModelParams<std::uint16_t>& common = waveform->parts[0].elements[0].common.param16;
    const std::uint16_t zero = 0;
    // Both writes are forced, so they go through even when the stored value is already the same.
    common.writeValue(&count, waveKeybankTotal, true);
    common.writeValue(&zero, waveKeybankNext, true);
}

// Reflects the waveform of one element if it comes from a user bank. Element numbers beyond the
// voice's nodes are ignored, which lets reflectAllWaveforms walk a fixed number of slots.
void WaveformReflect::reflectElementWaveform(std::uint16_t part, std::uint16_t element)
{
    VoiceParameterModel* voice = getTools()->getVoiceModel(part);
    if (voice == nullptr || element >= voice->elements.getElementCount())
        return;
    VoiceParameterModel::ElementNode& node = voice->elements[element];
    // Bank 0 holds presets. They are not handled here; reflectWaveformFiles sends them itself and
    // calls this method for the other banks.
    if (read8(node.param8, elementWaveBank) == 0)
        return;
    std::uint16_t number = 0;
    node.param16.readValue(&number, elementWaveNumber, false);
    // The element's number is not used as the file number directly; it goes through the correction
    // first.
    number = static_cast<std::uint16_t>(JobTools::correctUserWaveformContentNumber(number, true));
    if (reflectUserWaveformFile(part, element, number) == JOB::Result_OpenContentsError)
        setKeybankTotalCount(part, element, 0);
}

// Goes over the parts the current state uses (1, 4 or 16) and reflects their user waveforms. In a
// state that matches none of the tests the part count stays 0 and nothing happens.
void WaveformReflect::reflectAllWaveforms()
{
    std::uint16_t parts = 0;
    if (isStateVoice())
        parts = 1;
    else if (isStatePerformance())
        parts = 4;
    else if (isStateMulti() || isStateDemo())
        parts = 16;
    for (std::uint16_t part = 0; part < parts; ++part) {
        VoiceParameterModel* voice = getTools()->getVoiceModel(part);
        if (voice == nullptr)
            continue;
        const std::uint8_t type = voice->getVoiceType();
        // A type that is neither normal nor drum gives 0 elements, so such a voice is passed over.
        const std::uint16_t elements = type == VoiceRecallBase::VoiceType_Normal ? VoiceParameterModel::NormalElementSum
                                       : type == VoiceRecallBase::VoiceType_Drum ? drumKeys
                                                                                 : 0;
        for (std::uint16_t element = 0; element < elements; ++element)
            reflectElementWaveform(part, element);
    }
}

// ==== VoiceRecallBase

VoiceRecallBase::VoiceRecallBase(JobTools* tools, std::uint32_t eventType)
    : WaveformReflect(tools, eventType)
{
}

VoiceRecallBase::~VoiceRecallBase() = default;

std::uint8_t VoiceRecallBase::readParam8(ModelParams<std::uint8_t>& block, std::uint16_t index)
{
    // The value starts at 0, so the result is defined even if the read leaves it untouched.
    std::uint8_t value = 0;
    block.readValue(&value, index, false);
    return value;
}

void VoiceRecallBase::writeParam8(ModelParams<std::uint8_t>& block, std::uint16_t index, std::uint8_t value, bool force)
{
    block.writeValue(&value, index, force);
}

// Derives the type from the bank part of a content number, without opening the voice. The low byte
// is dropped: 0x7F0005 gives bank 0x7F00, which is listed, so it is a drum voice; 0x3F0005 gives
// 0x3F00, which is not, so it is normal.
std::uint8_t VoiceRecallBase::traceVoiceType(std::uint32_t number)
{
    const auto bank = static_cast<std::uint16_t>((number >> 8) & 0xFFFF);
    return std::find(std::begin(drumBanks), std::end(drumBanks), bank) != std::end(drumBanks) ? VoiceType_Drum
                                                                                              : VoiceType_Normal;
}

// Accepts the metronome part as well as the ordinary ones and returns null for anything above it.
// Callers that may not touch the metronome have to check against voiceParts themselves.
VoiceParameterModel* VoiceRecallBase::voiceOf(std::uint16_t part) const
{
    return part <= metronomePart ? getTools()->getVoiceModel(part) : nullptr;
}

// A part without a voice model counts as normal, so callers need no null check.
std::uint8_t VoiceRecallBase::voiceTypeOf(std::uint16_t part) const
{
    VoiceParameterModel* voice = voiceOf(part);
    return voice != nullptr ? voice->getVoiceType() : VoiceType_Normal;
}

// Reflects the waveforms of the elements in use on one part, presets and user ones alike. It reads
// bank and number from the model, so the elements must be in place before it is called.
void VoiceRecallBase::reflectWaveformFiles(std::uint16_t part)
{
    VoiceParameterModel* voice = voiceOf(part);
    if (voice == nullptr)
        return;
    const std::uint16_t count = elementSum(*voice);
    for (std::uint16_t element = 0; element < count; ++element) {
        VoiceParameterModel::ElementNode& node = voice->elements[element];
        if (read8(node.param8, elementWaveBank) == 0) {
            std::uint16_t number = 0;
            node.param16.readValue(&number, elementWaveNumber, false);
            getTools()->storeTgPresetWaveform(static_cast<std::uint8_t>(part), static_cast<std::uint8_t>(element),
                                              static_cast<std::uint8_t>(number));
        } else {
            reflectElementWaveform(part, element);
        }
    }
}

// Loads a whole voice into the models, reading each item in storage order. Items that the state
// does not want must still be stepped over, or all later items would be read from the wrong
// position. The metronome part is refused here; recallMetronomeData serves it.
std::uint32_t VoiceRecallBase::recallVoiceData(ContSrv::Data* data, std::uint16_t part)
{
    VoiceParameterModel* voice = part < voiceParts ? voiceOf(part) : nullptr;
    if (data == nullptr || voice == nullptr)
        return JOB::Result_OpenContentsError;
    JobTools& tools = *getTools();
    JobTools::ScopedStatus sending(tools, Status::SendTgiType);
    bool failed = false;

    tools.deserializeDataToVoiceCommonNode(data, part);
    tools.deserializeDataToVoiceInsertionNode(data, part);
    tools.skipData(data); // reverb
    tools.skipData(data); // chorus
    std::uint32_t count = 0;
    // The count is worth reading only if the four items before it were read cleanly; otherwise the
    // position is unknown and the number would be meaningless.
    if (data->hasReadError() || !readCount(data, count))
        return JOB::Result_OpenContentsError;
    // Elements beyond the voice's nodes are stepped over; each step needs a
    // whole item, so a huge count ends at the end of the data.
    const std::uint16_t nodes = voice->getVoiceType() == VoiceType_Normal
                                    ? std::min(VoiceParameterModel::NormalElementSum, voice->elements.getElementCount())
                                    : voice->elements.getElementCount();
    for (std::uint32_t e = 0; e < count && !data->hasReadError(); ++e) {
        if (e < nodes)
            tools.deserializeDataToVoiceElementNode(data, part, static_cast<std::uint16_t>(e));
        else
            tools.skipData(data);
    }
    if (data->hasReadError())
        return JOB::Result_OpenContentsError;
    // Reached only when the common, insertion and element items were read without error. Errors in
    // later items no longer stop this call; they are gathered in failed and show in the result.
    tools.storeTgBulkVoice(part, false);

    if (isStateVoice()) {
        // Reverb and chorus lie before the elements and were skipped above. The search goes back
        // for them now, so the position of the part EQ item is saved and restored around it.
        const std::int32_t position = data->tell();
        if (tools.voiceSearchHead(data, JobTools::Reverb, 0)) {
            tools.deserializeDataToMultiReverbNode(data, part);
            tools.deserializeDataToMultiChorusNode(data, part);
        }
        // The error state is noted before the seek, so a failure in reverb or chorus is remembered
        // whatever the later calls do to the data.
        failed = failed || data->hasReadError();
        data->seek(position, 0);
        tools.deserializeDataToMultiPartEqNode(data, part);
    } else {
        tools.skipData(data);
    }
    failed = failed || data->hasReadError();

    // The arpeggio items.
    if (tools.currentGroupId() == groupVoiceWithArpeggio) {
        // Two skips, one for the common and one for the part item, so that the audition item is
        // next.
        tools.skipData(data);
        tools.skipData(data);
    } else {
        tools.startDeserializeDataToArpeggio();
        if (isStateVoice()) {
            tools.deserializeDataToArpeggioCommonNode(data);
            tools.deserializeDataToArpeggioPartNode(data, part);
        } else if (isStatePerformance() || isStateMulti() || isStateDemo()) {
            // Outside the voice state the arpeggio common item of a single voice is never loaded;
            // just the part item may be.
            tools.skipData(data);
            MultiParameterModel* multi = getMltModel();
            // The part takes its arpeggio from the voice only if its "Param. with Voice" is 1. A
            // missing model or a part beyond its nodes counts as no.
            const bool withVoice = multi != nullptr && part < multi->parts.getElementCount() &&
                                   read8(multi->parts[part].param8, partParamWithVoice) == 1;
            // While a multi is being reflected, as in reflectPartVoice, the part's arpeggio
            // settings are kept and the voice's are skipped.
            if (!tools.isStatusReflectMultiExecut() && withVoice)
                tools.deserializeDataToArpeggioPartNode(data, part);
            else
                tools.skipData(data);
        } else {
            tools.skipData(data);
            tools.skipData(data);
        }
        tools.finishDeserializeDataToArpeggio();
    }
    failed = failed || data->hasReadError();

    // Data may end before the audition item; the audition then gets the defaults for the voice's
    // type and this is no error.
    if (data->isEnd())
        voice->audition.initialize(voice->getVoiceType(), false);
    else
        tools.deserializeDataToVoiceAuditionNode(data, part);
    failed = failed || data->hasReadError();
    return failed ? JOB::Result_OpenContentsError : JOB::Result_Success;
}

// Writes the voice on a part into an open buffer in the order recallVoiceData reads. Items that
// the current state or group does not own are copied from the voice already in the buffer, so
// storing does not overwrite them with unrelated model values. Returns false for a buffer opened
// for reading.
bool VoiceRecallBase::escapeVoiceData(ContSrv::Data* data, std::uint16_t part)
{
    VoiceParameterModel* voice = voiceOf(part);
    if (data == nullptr || voice == nullptr || data->getMode() == ContSrv::OpenMode_Read)
        return false;
    JobTools& tools = *getTools();
    MultiParameterModel& multi = *getMltModel();
    ArpeggioParameterModel& arpeggio = *getArpModel();
    const std::uint16_t at = part < voiceParts ? part : 0; // the metronome goes with part 0

    // Which items stand as placeholders.
    const bool voiceState = isStateVoice();
    const bool partState = isStatePerformance() || isStateMulti() || isStateDemo();
    // Matches the group test in recallVoiceData: arpeggio items that were not loaded from the
    // voice are not written back from the model either.
    const bool arpeggioLeft = tools.currentGroupId() == groupVoiceWithArpeggio;
    struct Extra {
        JobTools::SearchPos position;
        ModelSrv::ModelNode* node;
        bool placeholder;
        std::optional<std::vector<unsigned char>> kept;
    };
    // The entries follow storage order, and the put calls below pick them by index. In the
    // performance state, outside the voice-with-arpeggio group, the first four are placeholders
    // and the arpeggio part comes from the model; in the voice state all five come from their
    // models.
    std::array<Extra, 5> extras{{
        {JobTools::Reverb, &multi.reverb, !voiceState, {}},
        {JobTools::Chorus, &multi.chorus, !voiceState, {}},
        {JobTools::PartEq, &multi.parts[at].eq, !voiceState, {}},
        {JobTools::ArpeggioCommon, &arpeggio.common, !voiceState || arpeggioLeft, {}},
        {JobTools::ArpeggioPart, &arpeggio.parts[at], !(voiceState || partState) || arpeggioLeft, {}},
    }};
    // A placeholder keeps the item the buffer's own voice has there; the
    // search finds it whatever the element count before it.
    for (Extra& extra : extras)
        if (extra.placeholder && tools.voiceSearchHead(data, extra.position, 0))
            extra.kept = takeItem(*data, imageSize(*extra.node));

    // The new voice is built apart from the buffer, so the buffer keeps its old content until
    // every item has been produced.
    ContSrv::Data scratch;
    auto put = [&](Extra& extra) {
        if (!extra.placeholder) {
            tools.serializeDataFromOptionalNode(&scratch, *extra.node);
        } else if (extra.kept) {
            // Restores the form takeItem read: a 32-bit length, then the bytes. The length is
            // written again because takeItem returns the image without it.
            const auto length = static_cast<std::uint32_t>(extra.kept->size());
            scratch.write(&length, 1);
            scratch.write(extra.kept->data(), extra.kept->size());
        } else {
            tools.skipData(&scratch, *extra.node); // a new buffer: the node's image
        }
    };
    tools.serializeDataFromOptionalNode(&scratch, voice->common);
    tools.serializeDataFromOptionalNode(&scratch, voice->insertion);
    put(extras[0]);
    put(extras[1]);
    const std::uint16_t elements = elementSum(*voice);
    // Widened to 32 bits because readCount reads a 32-bit value.
    const std::uint32_t count = elements;
    scratch.write(&count, 1);
    for (std::uint16_t e = 0; e < elements; ++e)
        tools.serializeDataFromOptionalNode(&scratch, voice->elements[e]);
    put(extras[2]);
    put(extras[3]);
    put(extras[4]);
    tools.serializeDataFromOptionalNode(&scratch, voice->audition);

    // The written voice is the whole buffer: nothing of a longer earlier
    // voice stays behind it.
    if (!data->clear())
        return false;
    return data->write(scratch.getData(), scratch.getSize()) == scratch.getSize();
}

// Recalls a voice and then its waveforms under the voice reflection status and the controller
// reset group. The waveforms are reflected even when the recall reports an error, and the recall's
// result is what is returned.
std::uint32_t VoiceRecallBase::recallVoiceDataWithWaveforms(ContSrv::Data* data, std::uint16_t part)
{
    JobTools& tools = *getTools();
    JobTools::ScopedStatus reflecting(tools, Status::ReflectVoiceExecut);
    JobTools::ScopedOutputGroup group(tools, groupControllerReset);
    const std::uint32_t result = recallVoiceData(data, part);
    reflectWaveformFiles(part);
    return result;
}

// Fills data with the stored voice of that number. If there is none and build is set, an
// initialised voice is serialised from a temporary model instead, leaving the live models
// untouched. The buffer is cleared first, so its earlier content is lost on failure too.
std::uint32_t VoiceRecallBase::getVoiceData(std::uint32_t number, ContSrv::Data* data, bool build)
{
    if (data == nullptr || !data->clear())
        return JOB::Result_UnknownError;
    JobTools& tools = *getTools();
    ContSrv::DataFile* file = tools.openContentDataFile(ContSrv::ContType_Voice, number, ContSrv::OpenMode_Read);
    ContSrv::Data* stored = tools.catchContentData(file);
    bool found = false;
    if (stored != nullptr) {
        // An entry with no bytes counts as missing, which leads to the build path or to the error.
        found = stored->getSize() > 0;
        if (found)
            data->write(stored->getData(), stored->getSize());
        tools.releaseContentData(file, stored);
    }
    tools.closeContentDataFile(file);
    if (found) {
        // Writing moved the position to the end; callers expect to read from the start.
        data->rewind();
        return JOB::Result_Success;
    }
    if (!build)
        return JOB::Result_OpenContentsError;
    TemporaryCoreModel* model = tools.createTemporaryModel();
    if (model == nullptr)
        return JOB::Result_UnknownError;
    // With no stored voice to ask, the number alone tells whether a normal or a drum voice is
    // built.
    const bool normal = traceVoiceType(number) == VoiceType_Normal;
    JobTools::initTemporaryVoiceModel(model, 0, normal);
    JobTools::initTemporaryMultiModel(model, StmcSrv::StateTyp_GeneralVoice);
    JobTools::initTemporaryArpeggioModel(model, true, 0, true);
    // The result is held so that the temporary model can be destroyed on success and failure
    // alike. Part 0 here is the part initialised above.
    const std::uint32_t result = tools.serializeVoiceDataFromTemporaryModel(model, data, 0);
    JobTools::destroyTemporaryModel(model);
    return result;
}

// A shorter form of recallVoiceData that loads the common item and the elements. Insertion, reverb
// and chorus are skipped, and nothing after the elements is read.
std::uint32_t VoiceRecallBase::recallMetronomeData(ContSrv::Data* data, std::uint16_t part)
{
    VoiceParameterModel* voice = voiceOf(part);
    if (data == nullptr || voice == nullptr)
        return JOB::Result_OpenContentsError;
    JobTools& tools = *getTools();
    JobTools::ScopedStatus sending(tools, Status::SendTgiType);
    tools.deserializeDataToVoiceCommonNode(data, part);
    tools.skipData(data); // insertion
    tools.skipData(data); // reverb
    tools.skipData(data); // chorus
    std::uint32_t count = 0;
    if (data->hasReadError() || !readCount(data, count))
        return JOB::Result_OpenContentsError;
    VoiceParameterModel* metronome = getMtrModel();
    const std::uint32_t nodes = metronome != nullptr ? metronome->elements.getElementCount() : 0;
    // Clamping is enough here, without skipping the surplus, because no item behind the elements
    // is needed. Without a metronome model the limit is 0 and no element is loaded.
    count = std::min(count, nodes);
    for (std::uint32_t e = 0; e < count && !data->hasReadError(); ++e)
        tools.deserializeDataToVoiceElementNode(data, part, static_cast<std::uint16_t>(e));
    if (data->hasReadError())
        return JOB::Result_OpenContentsError;
    tools.storeTgBulkVoice(part, false);
    return JOB::Result_Success;
}

// Opens the stored voice and recalls it. No data and empty data both give the open error, and no
// initialised voice takes their place.
std::uint32_t VoiceRecallBase::reflectMetronomeFile(std::uint32_t number, std::uint16_t part)
{
    JobTools& tools = *getTools();
    ContSrv::DataFile* file = tools.openContentDataFile(ContSrv::ContType_Voice, number, ContSrv::OpenMode_Read);
    ContSrv::Data* data = tools.catchContentData(file);
    std::uint32_t result = JOB::Result_OpenContentsError;
    if (data != nullptr) {
        if (data->getSize() > 0)
            result = recallMetronomeData(data, part);
        tools.releaseContentData(file, data);
    }
    tools.closeContentDataFile(file);
    return result;
}

// Waveforms are reflected only after a successful recall; otherwise the elements on the part may
// be the old ones or partly loaded.
std::uint32_t VoiceRecallBase::reflectVoiceWithWaveforms(std::uint32_t number, std::uint16_t part)
{
    JobTools::ScopedStatus reflecting(*getTools(), Status::ReflectVoiceExecut);
    const std::uint32_t result = reflectMetronomeFile(number, part);
    if (result == JOB::Result_Success)
        reflectWaveformFiles(part);
    return result;
}

// Writes the voice of the currently selected part into the buffer, building an initialised one if
// none is stored, and rewinds the buffer even if nothing was written.
void VoiceRecallBase::appendCurrentVoiceData(ContSrv::Data* buffer)
{
    if (buffer == nullptr)
        return;
    const std::uint8_t selected = read8(getAddModel()->common.param8, commonCurrentSelectPart);
    ContSrv::Data voice;
    if (getVoiceData(getCurrentVoiceContentNumber(selected), &voice, true) == JOB::Result_Success)
        buffer->write(voice.getData(), voice.getSize());
    buffer->rewind();
}

// Stores the voice on a part under a content number. Success needs the write, the release and the
// close to succeed.
std::uint32_t VoiceRecallBase::storeVoiceContent(std::uint32_t number, std::uint16_t part)
{
    JobTools& tools = *getTools();
    ContSrv::DataFile* file = tools.openContentDataFile(ContSrv::ContType_Voice, number, ContSrv::OpenMode_ReadWrite);
    ContSrv::Data* data = tools.catchContentData(file);
    if (data == nullptr) {
        tools.closeContentDataFile(file);
        return JOB::Result_OpenContentsError;
    }
    // In the multi state several items are placeholders, so the buffer is given a complete voice
    // before escapeVoiceData searches it for the items to keep.
    if (isStateMulti())
        appendCurrentVoiceData(data);
    const bool written = escapeVoiceData(data, part);
    // Release and close have their own variables so that both run even when the voice was not
    // written; inside the condition below, a failed write would skip them.
    const std::uint32_t released = tools.releaseContentData(file, data);
    const std::uint32_t closed = tools.closeContentDataFile(file);
    return written && released == JOB::Result_Success && closed == JOB::Result_Success ? JOB::Result_Success
                                                                                       : JOB::Result_OpenContentsError;
}

// ==== VoiceReflect

VoiceReflect::VoiceReflect(JobTools* tools, std::uint32_t eventType)
    : VoiceRecallBase(tools, eventType)
    , systemNode(tools->getSystemModel()->system)
    , voiceNode(tools->getAdditionalModel()->voice)
{
}

VoiceReflect::~VoiceReflect() = default;

// The request holds a 32-bit content number, a 16-bit part and an 8-bit flag, in that order. The
// metronome part is refused.
std::uint32_t VoiceReflect::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    JOB::RequestItems items(*request);
    const std::uint32_t number = items.u32();
    const std::uint16_t part = items.u16();
    const std::uint8_t flag = items.u8();
    if (!items.good() || part >= voiceParts)
        return JOB::Result_ArgumentError;
    return reflectVoiceContents(number, part, flag != 0);
}

// Returns the open error for a missing, empty or unreadable voice alike, which is the value
// reflectVoice answers with an initialised voice.
std::uint32_t VoiceReflect::reflectVoiceFile(std::uint32_t number, std::uint16_t part)
{
    JobTools& tools = *getTools();
    ContSrv::DataFile* file = tools.openContentDataFile(ContSrv::ContType_Voice, number, ContSrv::OpenMode_Read);
    ContSrv::Data* data = tools.catchContentData(file);
    std::uint32_t result = JOB::Result_OpenContentsError;
    if (data != nullptr) {
        if (data->getSize() > 0)
            result = recallVoiceData(data, part);
        tools.releaseContentData(file, data);
    }
    tools.closeContentDataFile(file);
    return result;
}

// Prepares a part for a new voice and must run before the voice is loaded. The begin signal is
// sent in any case; saving the edit and turning switches off depend on flag.
void VoiceReflect::preReflect(std::uint16_t part, bool flag)
{
    if (part >= voiceParts)
        return;
    JobTools& tools = *getTools();
    AdditionalParameterModel& editor = *getAddModel();
    JobTools::ScopedOutputGroup group(tools, groupControllerReset);
    pulse(editor.parts[part].param8, partProgramChangeBegins);
    if (!flag)
        return;
    // The edit has to be saved now, while the model still holds the edited voice; the load that
    // follows replaces it.
    if (!isStateMaster() && isStateVoice() && read8(editor.parts[part].param8, partModeEditCompare) == modeEdited) {
        // The edit is kept for a later recall.
        JOB::ArgumentMemory request(3);
        EvtSrv::writeUShort(request, part);
        execSubEvent(EvtTyp_JobVoiceRecall, &request, nullptr);
    }
    // Assignable function switches are turned off just when the system asks for a controller
    // reset, while mute and solo below are turned off regardless of that setting.
    if (read8(systemNode.param8, systemControllerReset) == 1)
        tools.turnoffAssignableFuncSwitch(part);
    tools.turnoffVoiceMuteSoloSwitch(part);
}

void VoiceReflect::postReflect(std::uint16_t part)
{
    if (part < voiceParts)
        pulse(getAddModel()->parts[part].param8, partProgramChangeFinish);
}

// A comparison leaves the edit flag as it is, since the edited voice is to come back; any other
// event clears it.
std::uint32_t VoiceReflect::reflectVoiceContents(std::uint32_t number, std::uint16_t part, bool flag)
{
    return reflectVoice(number, part, flag, eventType() != EvtTyp_TryComparisonOfVoice);
}

// Runs a complete voice change: begin signal, loading or initialising, waveforms, edit flag,
// finish signal. A voice that cannot be read does not count as a failure, so the part ends up with
// a usable voice.
std::uint32_t VoiceReflect::reflectVoice(std::uint32_t number, std::uint16_t part, bool flag, bool clearEditFlag)
{
    if (part >= voiceParts)
        return JOB::Result_ArgumentError;
    JobTools& tools = *getTools();
    preReflect(part, flag);
    std::uint32_t result = JOB::Result_Success;
    {
        JobTools::ScopedStatus reflecting(tools, Status::ReflectVoiceExecut);
        result = reflectVoiceFile(number, part);
        if (result == JOB::Result_OpenContentsError) {
            // No stored voice (or one that cannot be read): an initialised
            // voice of the bank's type.
            const std::uint8_t type = traceVoiceType(number);
            JobTools::ScopedStatus sending(tools, Status::SendTgiType);
            // Common comes first because elementSum below reads the element count from it. Loading
            // may have failed halfway, so every block is initialised, not just the missing ones.
            tools.initializeDataToVoiceCommonNode(part, type);
            tools.initializeDataToVoiceInsertionNode(part);
            if (VoiceParameterModel* voice = voiceOf(part)) {
                const std::uint16_t elements = elementSum(*voice);
                for (std::uint16_t e = 0; e < elements; ++e)
                    tools.initializeDataToVoiceElementNode(part, e, true);
            }
            tools.storeTgBulkVoice(part, false);
            initializeVoiceExtraBlocks(part);
            // The open error has been dealt with and must not reach the caller.
            result = JOB::Result_Success;
        }
        reflectWaveformFiles(part);
        if (clearEditFlag)
            tools.clearEditFlagToVoice(part);
    }
    // Sent after the block above has ended, so the reflection status object no longer exists when
    // the finish updaters run.
    postReflect(part);
    return result;
}

// Loads the voice a multi part currently selects. The multi status spans the whole call, which
// keeps recallVoiceData and initializeVoiceExtraBlocks from changing the part's arpeggio.
std::uint32_t VoiceReflect::reflectPartVoice(std::uint8_t part)
{
    MultiParameterModel* multi = getMltModel();
    if (multi == nullptr || part >= multi->parts.getElementCount() || part >= voiceParts)
        return JOB::Result_ArgumentError;
    JobTools::ScopedStatus reflecting(*getTools(), Status::ReflectMultiExecut);
    const std::uint32_t result = reflectVoiceContents(getCurrentVoiceContentNumber(part), part, true);
    ModelParams<std::uint8_t>& leaves = multi->parts[part].voice;
    // Notifies the updaters of the part's first voice parameter, unforced, once the new voice is
    // in place.
    leaves.setCurrentIndex(0);
    leaves.notifyUpdaters(false);
    return result;
}

// Gives the blocks that travel with a voice but live in other models their defaults. It follows
// the rules of recallVoiceData: effects and EQ just in the voice state, arpeggio by group, state
// and "Param. with Voice".
void VoiceRecallBase::initializeVoiceExtraBlocks(std::uint16_t part)
{
    if (part >= voiceParts)
        return;
    JobTools& tools = *getTools();
    MultiParameterModel& multi = *getMltModel();
    ArpeggioParameterModel& arpeggio = *getArpModel();
    const bool voiceState = isStateVoice();
    if (voiceState) {
        tools.initializeDataToMultiReverbNode(part);
        tools.initializeDataToMultiChorusNode(part);
        multi.parts[part].eq.initialize(false);
    }
    if (tools.currentGroupId() != groupVoiceWithArpeggio) {
        // The type is read from the voice model, so the common block must already have been
        // initialised with the wanted type.
        const std::uint8_t row = voiceTypeOf(part) == VoiceType_Normal ? arpeggioNormalRow : arpeggioDrumRow;
        tools.startDeserializeDataToArpeggio();
        if (voiceState) {
            arpeggio.common.initialize(false);
            arpeggio.parts[part].initialize(row, false);
            // Must follow the initialisation of the common node, which covers the same block and
            // would overwrite the switch.
            write8(arpeggio.common.param8, arpeggioSwitch, 1, true);
        } else if (!tools.isStatusReflectMultiExecut() && read8(multi.parts[part].param8, partParamWithVoice) == 1) {
            arpeggio.parts[part].initialize(row, false);
        }
        tools.finishDeserializeDataToArpeggio();
    }
    if (VoiceParameterModel* voice = voiceOf(part))
        voice->audition.initialize(VoiceType_Normal, false);
}

// Counterpart of initializeVoiceExtraBlocks for a partial initialisation: the values stay and
// their updaters run again. The part EQ is resent in every state, the arpeggio by group and state.
void VoiceRecallBase::resendVoiceExtraBlocks(std::uint16_t part)
{
    if (part >= voiceParts)
        return;
    JobTools& tools = *getTools();
    ArpeggioParameterModel& arpeggio = *getArpModel();
    renotifyAll(getMltModel()->parts[part].eq.param8, 7);
    if (tools.currentGroupId() == groupVoiceWithArpeggio)
        return;
    ArpeggioParameterModel::PartNode& arpeggioPart = arpeggio.parts[part];
    tools.startDeserializeDataToArpeggio();
    if (isStateVoice()) {
        renotifyAll(arpeggio.common.param8, 7);
        // Of the 16-bit common parameters, the tempo alone is resent.
        arpeggio.common.param16.setCurrentIndex(arpeggioTempo);
        arpeggio.common.param16.notifyUpdaters(true);
        renotifyAll(arpeggioPart.param8, arpeggioPart.param8.getElementSum());
        renotifyAll(arpeggioPart.param16, arpeggioPart.param16.getElementSum());
    } else if (!tools.isStatusReflectMultiExecut()) {
        renotifyAll(arpeggioPart.param8, arpeggioPart.param8.getElementSum());
        renotifyAll(arpeggioPart.param16, arpeggioPart.param16.getElementSum());
    }
    // Closes the section opened before the branches, so it has to run even when neither branch
    // resent anything.
    tools.finishDeserializeDataToArpeggio();
}

// ==== UserWaveformReload

UserWaveformReload::UserWaveformReload(JobTools* tools, std::uint32_t eventType)
    : WaveformReflect(tools, eventType)
{
}

UserWaveformReload::~UserWaveformReload() = default;

// Takes no arguments, so a null request is fine here, unlike in the other jobs.
std::uint32_t UserWaveformReload::execEvent(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    reflectAllWaveforms();
    return JOB::Result_Success;
}

// ==== MetronomeReflect

MetronomeReflect::MetronomeReflect(JobTools* tools, std::uint32_t eventType)
    : VoiceRecallBase(tools, eventType)
{
}

MetronomeReflect::~MetronomeReflect() = default;

// The request holds the part, then bank MSB, bank LSB and program, which together give the content
// number. The part is not checked here; voiceOf yields null above the metronome part and the
// recall then returns the open error.
std::uint32_t MetronomeReflect::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    JOB::RequestItems items(*request);
    const std::uint16_t part = items.u16();
    const std::uint8_t msb = items.u8();
    const std::uint8_t lsb = items.u8();
    const std::uint8_t program = items.u8();
    if (!items.good())
        return JOB::Result_ArgumentError;
    return reflectVoiceWithWaveforms(JobTools::getVoiceContentNumber(msb, lsb, program), part);
}

// ==== voice initialisation

JobVoiceInitBase::JobVoiceInitBase(JobTools* tools, std::uint32_t eventType)
    : VoiceRecallBase(tools, eventType)
{
}

JobVoiceInitBase::~JobVoiceInitBase() = default;

// Passes null as the data because nothing is being read: the blocks keep their contents, as
// opposed to being initialised.
void JobVoiceInitBase::resendCommonBlocks(std::uint16_t part)
{
    JobTools& tools = *getTools();
    tools.skipDataToVoiceCommonNode(nullptr, part);
    tools.skipDataToVoiceInsertionNode(nullptr, part);
    tools.skipDataToMultiReverbNode(nullptr, part);
    tools.skipDataToMultiChorusNode(nullptr, part);
}

// The first step of an initialisation, before the elements, since the element count is taken from
// the common block. Without initialise, the type is not used.
void JobVoiceInitBase::initializeCommonBlocks(std::uint16_t part, bool initialise, std::uint8_t voiceType)
{
    JobTools& tools = *getTools();
    if (initialise) {
        tools.initializeDataToVoiceCommonNode(part, voiceType);
        tools.initializeDataToVoiceInsertionNode(part);
    } else {
        resendCommonBlocks(part);
    }
}

// The last step of an initialisation. The bulk store follows the elements so that it covers them,
// and the flag must be the one given to initializeCommonBlocks, so that common and extra blocks
// are treated alike.
void JobVoiceInitBase::finishInitialize(std::uint16_t part, bool initialise)
{
    JobTools& tools = *getTools();
    tools.storeTgBulkVoice(part, false);
    if (initialise)
        initializeVoiceExtraBlocks(part);
    else
        resendVoiceExtraBlocks(part);
}

// Frame shared by the initialising jobs, which work on part 0. The callable runs at once, so
// capturing the caller's locals by reference is fine.
template <class Initialise> std::uint32_t JobVoiceInitBase::runOnVoice(Initialise initialise)
{
    JobTools& tools = *getTools();
    {
        JobTools::ScopedStatus reflecting(tools, Status::ReflectVoiceExecut);
        initialise();
        // The initialisation may have changed the elements' banks and numbers, so the waveforms
        // are looked up after it. The voice then counts as edited, because it differs from the
        // stored one.
        reflectWaveformFiles(0);
        tools.setEditFlagToVoice(0);
    }
    // Sent after the inner block, when the reflection status object has already been destroyed.
    tools.sendSysExGeneralOperateChangeVoice();
    return JOB::Result_Success;
}

JobVoiceInitNormal::JobVoiceInitNormal(JobTools* tools, std::uint32_t eventType)
    : JobVoiceInitBase(tools, eventType)
{
}

JobVoiceInitNormal::~JobVoiceInitNormal() = default;

std::uint32_t JobVoiceInitNormal::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (!isStateVoice())
        return JOB::Result_CurrentStateError;
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    JOB::RequestItems items(*request);
    const std::uint8_t all = items.u8();
    const std::uint8_t waveform = items.u8();
    const std::uint8_t common = items.u8();
    const std::uint8_t mask = items.u8();
    if (!items.good())
        return JOB::Result_ArgumentError;
    return runOnVoice([&] { initialize(0, all, waveform, common, mask); });
}

// Initialises the chosen parts of a normal voice and passes the rest on unchanged. Asking for all
// or for common covers the common, insertion and extra blocks; the mask picks single elements.
std::uint32_t JobVoiceInitNormal::initialize(std::uint16_t part, std::uint8_t all, std::uint8_t waveform,
                                             std::uint8_t common, std::uint8_t elementMask)
{
    VoiceParameterModel* voice = voiceOf(part);
    if (voice == nullptr || part >= voiceParts)
        return JOB::Result_ArgumentError;
    JobTools& tools = *getTools();
    JobTools::ScopedStatus sending(tools, Status::SendTgiType);
    const bool whole = all != 0 || common != 0;
    initializeCommonBlocks(part, whole, VoiceType_Normal);
    const std::uint16_t elements = elementSum(*voice);
    for (std::uint16_t e = 0; e < elements; ++e) {
        // One bit per element, lowest first: a mask of 0x05 selects elements 0 and 2. The mask has
        // 8 bits, so elements from 8 upwards can be reached through all alone.
        const bool masked = e < 8 && ((elementMask >> e) & 1) != 0;
        if (all != 0 || masked)
            tools.initializeDataToVoiceElementNode(part, e, waveform != 0);
        else
            tools.skipDataToVoiceElementNode(nullptr, part, e);
    }
    finishInitialize(part, whole);
    return JOB::Result_Success;
}

JobVoiceInitDrum::JobVoiceInitDrum(JobTools* tools, std::uint32_t eventType)
    : JobVoiceInitBase(tools, eventType)
{
}

JobVoiceInitDrum::~JobVoiceInitDrum() = default;

// Valid in the voice state only. The key flag and key number select a single key in addition to
// the whole-voice flags.
std::uint32_t JobVoiceInitDrum::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    if (!isStateVoice())
        return JOB::Result_CurrentStateError;
    JOB::RequestItems items(*request);
    const std::uint8_t all = items.u8();
    const std::uint8_t waveform = items.u8();
    const std::uint8_t common = items.u8();
    const std::uint8_t keyFlag = items.u8();
    const std::uint8_t keyNumber = items.u8();
    if (!items.good())
        return JOB::Result_ArgumentError;
    return runOnVoice([&] { initialize(0, all, waveform, common, keyFlag, keyNumber); });
}

// Drum form of the initialisation for one key. For example, with all 0, keyFlag 1 and keyNumber
// 12, key 12 is initialised and the others are skipped; with keyFlag 0 no key is touched.
std::uint32_t JobVoiceInitDrum::initialize(std::uint16_t part, std::uint8_t all, std::uint8_t waveform,
                                           std::uint8_t common, std::uint8_t keyFlag, std::uint8_t keyNumber)
{
    VoiceParameterModel* voice = voiceOf(part);
    if (voice == nullptr || part >= voiceParts)
        return JOB::Result_ArgumentError;
    JobTools& tools = *getTools();
    JobTools::ScopedStatus sending(tools, Status::SendTgiType);
    const bool whole = all != 0 || common != 0;
    initializeCommonBlocks(part, whole, VoiceType_Drum);
    // Read after the common blocks were handled, so it reflects the count the voice has now.
    const std::uint16_t keys = elementSum(*voice);
    for (std::uint16_t key = 0; key < keys; ++key) {
        if (all != 0 || (keyFlag == 1 && key == keyNumber))
            tools.initializeDataToVoiceElementNode(part, key, waveform != 0);
        else
            tools.skipDataToVoiceElementNode(nullptr, part, key);
    }
    finishInitialize(part, whole);
    return JOB::Result_Success;
}

std::uint32_t JobVoiceInitDrum::initialize(std::uint16_t part, std::uint8_t all, std::uint8_t waveform,
                                           std::uint8_t common, std::uint16_t keyCount,
                                           const std::vector<std::uint8_t>& keyFlags)
{
    VoiceParameterModel* voice = voiceOf(part);
    if (voice == nullptr || part >= voiceParts)
        return JOB::Result_ArgumentError;
    JobTools& tools = *getTools();
    JobTools::ScopedStatus sending(tools, Status::SendTgiType);
    const bool whole = all != 0 || common != 0;
    initializeCommonBlocks(part, whole, VoiceType_Drum);
    const std::uint16_t keys = elementSum(*voice);
    for (std::uint16_t key = 0; key < keys; ++key) {
        if (all != 0)
            tools.initializeDataToVoiceElementNode(part, key, true);
        // Both the stated count and the vector's real size limit the lookup: with keyCount 73 and
        // a vector of 10 flags, keys from 10 upwards count as not flagged.
        const bool flagged = key < keyCount && key < keyFlags.size() && keyFlags[key] != 0;
        if (flagged)
            tools.initializeDataToVoiceElementNode(part, key, waveform != 0);
        else
            tools.skipDataToVoiceElementNode(nullptr, part, key);
    }
    finishInitialize(part, whole);
    return JOB::Result_Success;
}

} // namespace CMA
