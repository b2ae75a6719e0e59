/*
 * Saves the 16-part mixing edit into a memory buffer, lets another mixing or voice play, and reads
 * the edit back later. saveToCompareBuffer writes the buffer and reflectCompareBuffer reads it in
 * the same layout, so the two must change together. Selectors 3 and 2 reach the save and the
 * restore through virtual calls, which lets each job set its own rules around the shared pair. The
 * compare and the try leave model updates off after saving, so their restore must switch them on
 * before it reflects. The voice search at the end keeps a part's voice selection instead of a
 * mixing.
 */
#include "parammodel/jobs/MixCompareJobs.h"

#include "content/ContentTypes.h"
#include "eventports/MemoryHolder.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/messaging/tools/ActionStateManagementTool.h"

#include <algorithm>

namespace CMA {

namespace {

// Saves cover this many parts however many are live; the live count only limits what is loaded
// back.
constexpr std::uint32_t mixingParts = 16;
constexpr std::uint16_t groupReflect = 40;
constexpr std::uint16_t groupVoiceSelection = 41;
// Takes the place of group 41 when a voice selection is restored outside the mixing state.
constexpr std::uint16_t groupOtherVoiceSelection = 42;
// Editor state, multi block.
constexpr std::uint16_t multiProgramNumber = 0;
constexpr std::uint16_t multiCurrentNumber = 1;
constexpr std::uint16_t modeEditCompare = EditCompareParam8::Param_ModeEditCompare;
constexpr std::uint8_t modeEdited = 1;

// Gives 0 when the read leaves the value untouched, because it is set beforehand.
std::uint8_t readState(ModelParams<std::uint8_t>& block, std::uint16_t index)
{
    std::uint8_t value = 0;
    block.readValue(&value, index, false);
    return value;
}

void writeState(ModelParams<std::uint8_t>& block, std::uint16_t index, std::uint8_t value, bool force)
{
    block.writeValue(&value, index, force);
}

} // namespace

// ==== MixRecallCompare

MixRecallCompare::MixRecallCompare(JobTools* tools, std::uint32_t eventType)
    : MultiReflect(tools, eventType)
    , recallBuffer(ContSrv::OpenMode_Write, JobTools::CompareBufferCapacity)
{
}

MixRecallCompare::~MixRecallCompare() = default;

// The null check here covers selectors 2 and 3 for the derived jobs too: they override the two
// virtual methods, not this switch.
std::uint32_t MixRecallCompare::execOther(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply,
                                          std::uint8_t selector)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    switch (selector) {
    case 2:
        return restoreCompareBuffer(request, reply);
    case 3:
        return saveCompareBuffer(request, reply);
    default:
        return JOB::Result_ArgumentError;
    }
}

// The map owns the buffer, so the pointer stays good until the job is destroyed. Without rewind
// the position is left where the last user stopped.
ContSrv::Data* MixRecallCompare::partVoiceBuffer(std::uint16_t part, bool rewind)
{
    std::unique_ptr<ContSrv::Data>& buffer = voiceBuffers[part];
    if (!buffer)
        buffer = std::make_unique<ContSrv::Data>(ContSrv::OpenMode_Write, JobTools::CompareBufferCapacity);
    if (rewind)
        buffer->rewind();
    return buffer.get();
}

std::uint32_t MixRecallCompare::reflectCompareBuffer(ContSrv::Data* data)
{
    JobTools& tools = *getTools();
    // Status and output group are scoped objects, so the early return on a failed read ends them
    // as well.
    JobTools::ScopedStatus status(tools, ActionStateManagementTool::ReflectMultiExecut);
    JobTools::ScopedOutputGroup group(tools, groupReflect);
    tools.turnoffAllInsertionSwitch();
    tools.turnoffAllArpeggioSwitch();
    std::uint32_t partCount = 0;
    const std::uint32_t result = deserializeMultiData(data, partCount);
    if (result != JOB::Result_Success)
        return result;
    // Must be the same test as in saveToCompareBuffer, since only that event type fills the voice
    // buffers.
    const bool withVoiceEdits = eventType() == EvtTyp_RecallCompareOfMulti;
    // A save holds 16 parts, but with 8 live parts only parts 0 to 7 get a voice.
    const std::uint16_t parts = std::min<std::uint32_t>(partCount, livePartSum());
    for (std::uint16_t part = 0; part < parts; ++part) {
        ContSrv::Data* voice = withVoiceEdits ? partVoiceBuffer(part, true) : nullptr;
        // An empty buffer means the part had no voice edit when the mixing was saved, so its
        // stored voice is loaded. The number comes from the mixing just read, which is why the
        // mixing has to be read first.
        if (voice == nullptr || voice->getSize() == 0) {
            loadVoiceContents(getCurrentVoiceContentNumber(part), part, false);
        } else {
            recallVoiceData(voice, part);
            reflectWaveformFiles(part);
            // The buffer held an edit, so the part has to count as edited again.
            tools.setEditFlagToVoice(part);
        }
    }
    return JOB::Result_Success;
}

std::uint32_t MixRecallCompare::saveToCompareBuffer(ContSrv::Data* data)
{
    serializeMultiData(data, mixingParts);
    if (eventType() == EvtTyp_RecallCompareOfMulti) {
        AdditionalParameterModel& state = *getAddModel();
        for (std::uint16_t part = 0; part < mixingParts; ++part) {
            ContSrv::Data* voice = partVoiceBuffer(part, true);
            // Clearing the others matters: reflectCompareBuffer goes by the size alone and would
            // take an edit left from an earlier save for a current one.
            if (readState(state.parts[part].param8, modeEditCompare) == modeEdited)
                escapeVoiceData(voice, part);
            else
                voice->clear();
        }
    }
    return JOB::Result_Success;
}

// Gives Result_DoNothing for an empty buffer, but updates are switched on even then.
std::uint32_t MixRecallCompare::restoreEdit(bool restoreMode, bool clear)
{
    enableModelUpdates(true);
    recallBuffer.rewind();
    std::uint32_t result = JOB::Result_DoNothing;
    if (!isRecallBufferEmpty()) {
        result = reflectCompareBuffer(&recallBuffer);
        std::uint64_t mode = 0;
        // The mode is read from where the reflect stopped, directly behind the mixing, so nothing
        // may move the position in between. A buffer that ends there leaves the mode as it is.
        if (result == JOB::Result_Success && restoreMode && recallBuffer.read(&mode) == 1)
            writeState(getAddModel()->common.param8, modeEditCompare, static_cast<std::uint8_t>(mode), true);
    }
    // Also done after a failed reflect, so a second restore finds nothing and gives
    // Result_DoNothing.
    if (clear)
        recallBuffer.clear();
    return result;
}

std::uint32_t MixRecallCompare::saveCompareBuffer(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    // Emptied rather than rewound: an older, longer save leaves no tail.
    recallBuffer.clear();
    std::uint32_t result = saveToCompareBuffer(&recallBuffer);
    if (result == JOB::Result_Success) {
        const std::uint8_t number = readState(getAddModel()->multi.param8, multiCurrentNumber);
        // The edit marks belong to the edit put aside: clearing them here
        // would step "Mode Edit/Compare" out of compare while the compare
        // is being entered.
        result = reflectMultiContent(ContSrv::ContType_Template, number, false);
        // A part that fails does not stop the loop. If parts 2 and 5 fail, parts 6 and up are
        // still loaded and the result is that of part 5.
        if (result == JOB::Result_Success)
            for (std::uint16_t part = 0; part < livePartSum(); ++part)
                if (const std::uint32_t voice = loadPartVoice(part); voice != JOB::Result_Success)
                    result = voice;
    }
    // Comes after the loading, so the stored mixing is loaded before updates go off; it is reached
    // after a failure too.
    enableModelUpdates(false);
    return result;
}

std::uint32_t MixRecallCompare::restoreCompareBuffer(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    return restoreEdit(false, true);
}

// ==== MultiTryComparison

MultiTryComparison::MultiTryComparison(JobTools* tools, std::uint32_t eventType)
    : MixRecallCompare(tools, eventType)
{
}

MultiTryComparison::~MultiTryComparison() = default;

// The request is read completely before anything changes, so a short one leaves the try state and
// the models alone.
std::uint32_t MultiTryComparison::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    JOB::RequestItems items(*request);
    const std::uint8_t program = items.u8();
    if (!items.good())
        return JOB::Result_ArgumentError;
    std::uint8_t tryLeaf = 0;
    getAddModel()->multi.tryComparison.readValue(tryLeaf, false);
    // Sets inTry, which the two tests below then see, so the first try already runs with updates
    // opened around its write.
    if (tryLeaf == 1 && !inTry)
        saveCompareBuffer(request, reply);
    JobTools& tools = *getTools();
    tools.enableCurrentNumberParamCorrect(false);
    if (inTry)
        enableModelUpdates(true);
    // Forced, so trying the same program again is still sent. During a try, updates are on for
    // this one write only.
    writeState(getAddModel()->multi.param8, multiProgramNumber, program, true);
    if (inTry)
        enableModelUpdates(false);
    tools.enableCurrentNumberParamCorrect(true);
    return JOB::Result_Success;
}

std::uint32_t MultiTryComparison::saveCompareBuffer(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    recallBuffer.rewind();
    // A second enter must not save again: by then the model may hold a tried mixing, which would
    // replace the edit.
    if (inTry)
        return JOB::Result_Success;
    inTry = true;
    std::uint32_t result = JOB::Result_Success;
    // Outside the mixing state nothing is saved, yet the try still counts as entered and has to be
    // left.
    if (isStateMulti() && isRecallBufferEmpty())
        result = saveToCompareBuffer(&recallBuffer);
    enableModelUpdates(false);
    getTools()->setCompareStateFlag(true);
    return result;
}

std::uint32_t MultiTryComparison::restoreCompareBuffer(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    recallBuffer.rewind();
    if (!inTry)
        return JOB::Result_Success;
    inTry = false;
    enableModelUpdates(true);
    std::uint32_t result = JOB::Result_Success;
    if (isStateMulti()) {
        // The tried programs are dropped here: the number goes back to the editor state's "Current
        // Number" before the edit is reflected.
        getTools()->setCurrentMultiNumber(readState(getAddModel()->multi.param8, multiCurrentNumber));
        if (!isRecallBufferEmpty())
            result = reflectCompareBuffer(&recallBuffer);
    }
    // An empty buffer is what lets the next enter save a new edit. It is emptied even if the state
    // is no longer the mixing and nothing was reflected.
    recallBuffer.clear();
    getTools()->setCompareStateFlag(false);
    return result;
}

// ==== JobMixRecall

JobMixRecall::JobMixRecall(JobTools* tools, std::uint32_t eventType)
    : MixRecallCompare(tools, eventType)
{
}

JobMixRecall::~JobMixRecall() = default;

// Unlike the compare, this neither loads another mixing nor switches updates off; it only replaces
// the edit kept before.
std::uint32_t JobMixRecall::saveCompareBuffer(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    recallBuffer.clear();
    saveToCompareBuffer(&recallBuffer);
    return JOB::Result_Success;
}

// The buffer is not emptied, so asking twice brings the same edit back twice.
std::uint32_t JobMixRecall::restoreCompareBuffer(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    recallBuffer.rewind();
    // The edit mark and the message to the instrument follow only a successful reflect.
    if (!isRecallBufferEmpty() && reflectCompareBuffer(&recallBuffer) == JOB::Result_Success) {
        getTools()->setEditFlagToMulti();
        getTools()->sendSysExGeneralOperateChangeMulti();
    }
    return JOB::Result_Success;
}

// ==== MultiTryComparisonOfVoiceCtgrySrch

MultiTryComparisonOfVoiceCtgrySrch::MultiTryComparisonOfVoiceCtgrySrch(JobTools* tools, std::uint32_t eventType)
    : VoiceTryComparisonOfCtgrySrch(tools, eventType)
{
}

MultiTryComparisonOfVoiceCtgrySrch::~MultiTryComparisonOfVoiceCtgrySrch() = default;

std::uint32_t MultiTryComparisonOfVoiceCtgrySrch::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    JOB::RequestItems items(*request);
    const std::uint8_t msb = items.u8();
    const std::uint8_t lsb = items.u8();
    const std::uint8_t program = items.u8();
    const std::uint16_t part = items.u16();
    MultiParameterModel* multi = getMltModel();
    // Part 16 and above is refused even when the model has more parts.
    if (!items.good() || multi == nullptr ||
        part >= std::min<std::uint16_t>(mixingParts, multi->parts.getElementCount()))
        return JOB::Result_ArgumentError;
    JobTools& tools = *getTools();
    // The selection is written in three steps, so in between it mixes new and old bytes. Program
    // changes for the part are held back until all three are in, and the voice is then loaded
    // once.
    tools.enableProgramChangeFromParamUpdate(part, false);
    {
        JobTools::ScopedOutputGroup group(tools, groupVoiceSelection);
        const std::uint8_t values[3] = {msb, lsb, program};
        for (std::uint16_t i = 0; i < 3; ++i)
            multi->parts[part].voice.writeValue(&values[i], i, true);
        tools.setEditFlagToMulti();
    }
    tools.enableProgramChangeFromParamUpdate(part, true);
    return reflectVoiceContents(getCurrentVoiceContentNumber(part), part, true);
}

// There is one set of fields, not one per part: remembering another part overwrites it.
void MultiTryComparisonOfVoiceCtgrySrch::rememberVoiceSelection(std::uint16_t part)
{
    getCurrentVoiceContentNumber(part, selection[0], selection[1], selection[2]);
    mode = readState(getAddModel()->common.param8, modeEditCompare);
}

void MultiTryComparisonOfVoiceCtgrySrch::restoreVoiceSelection(std::uint16_t part, bool keep)
{
    JobTools& tools = *getTools();
    MultiParameterModel* multi = getMltModel();
    // With keep the writes below may cause program changes; without it they are held back and the
    // copy message is sent instead. Both ways end with them enabled.
    tools.enableProgramChangeFromParamUpdate(part, keep);
    {
        JobTools::ScopedOutputGroup group(tools, isStateMulti() ? groupVoiceSelection : groupOtherVoiceSelection);
        // A part outside the model skips only these writes; the mode is still put back.
        if (multi != nullptr && part < multi->parts.getElementCount())
            for (std::uint16_t i = 0; i < 3; ++i)
                multi->parts[part].voice.writeValue(&selection[i], i, true);
        if (!keep)
            tools.sendSysExGeneralOperateCopyMixVoice(static_cast<std::uint8_t>(part));
    }
    tools.enableProgramChangeFromParamUpdate(part, true);
    writeState(getAddModel()->common.param8, modeEditCompare, mode, true);
}

// Does nothing, so the voice edit recall keeps its setting whatever flag is passed.
void MultiTryComparisonOfVoiceCtgrySrch::setRecallEnabled(bool)
{
}

// Ignores the data, so no voice edit is kept for recall.
void MultiTryComparisonOfVoiceCtgrySrch::storeRecallBuffer(ContSrv::Data*)
{
}

} // namespace CMA
