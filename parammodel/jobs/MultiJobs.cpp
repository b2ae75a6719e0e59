/*
 * Moves a whole multi (common and effect blocks, parts, audio inputs, arpeggio) between stored
 * contents and the live parameter models, and sets the same blocks to their defaults. The store
 * and the reflect share one record order, so serializeMultiData and deserializeMultiData have to
 * change together. A reflect runs in a fixed order: prepareReflect quiets the switches, the
 * content is read with the part voice updater held back, an unreadable content is replaced by an
 * initialised multi, and completeReflect hands the bank selections on. Part voices are loaded
 * afterwards, and not at all for a common-block reflect. Scoped guards hold the output group, the
 * execution status, the arpeggio flag and the opened content, so early returns give them back too.
 */
#include "parammodel/jobs/MultiJobs.h"

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "content/File.h"
#include "eventports/MemoryHolder.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/TemporaryCoreModel.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/messaging/tools/ActionStateManagementTool.h"
#include "parammodel/messaging/tools/GroupIdManagementTool.h"
#include "parammodel/messaging/updaters/ConvertUpdaters.h"

#include <algorithm>
#include <memory>

namespace CMA {

namespace {

constexpr std::uint32_t reflectMultiExecut = ActionStateManagementTool::ReflectMultiExecut;
constexpr std::uint16_t modeTransition = GroupIdManagementTool::GroupId_ModeTransition;
constexpr std::uint16_t maxParts = 16;
constexpr std::uint16_t partBlockMessage = 16; // the part "16" of a part reflect
constexpr std::uint32_t audioInputItems = 2;
// A performance uses the first four parts; the other kinds handled here are initialised with
// maxParts.
constexpr std::uint32_t performanceParts = 4;

// Editor state, common block.
constexpr std::uint16_t commonCurrentSelectPart = 0;
// The value 1 makes prepareReflect run a recall before new content is read.
constexpr std::uint16_t commonModeEditCompare = 2;
// Editor state, multi block.
constexpr std::uint16_t multiCurrentNumber = 1;

// Multi part: "Part Switch"; voice: MSB, LSB, program.
constexpr std::uint16_t partVoiceMsb = 0;
constexpr std::uint16_t partVoiceLsb = 1;
constexpr std::uint16_t partVoiceProgram = 2;
// Counted from 0, so this is the tenth part, the usual General MIDI drum channel. With a fixed
// bank it gets MSB 127 where the other parts get 0.
constexpr std::uint16_t generalMidiDrumPart = 9;
constexpr std::uint8_t generalMidiDrumMsb = 127;
// Effect blocks: "Type" among the 16-bit parameters; "Master Effect
// ON/OFF" among the master effect's 8-bit ones.
constexpr std::uint16_t effectType = 2;
constexpr std::uint16_t masterEffectSwitch = 0;
// Arpeggio common flags "Reflect" and "Counter"; arpeggio "Tempo".
constexpr std::uint16_t arpeggioReflect = ArpeggioParameterModel::CommonFlagNode::Flag_Reflect;
constexpr std::uint16_t arpeggioCounter = ArpeggioParameterModel::CommonFlagNode::Flag_Counter;
constexpr std::uint16_t arpeggioTempo = 0;
// A/D insertion blocks: the parameter that the first audio-input part's
// initialisation clears.
constexpr std::uint16_t adInsertionCleared = 2;

constexpr const char* generalMidiName = "GM";
constexpr const char* initializedMultiName = "Initialized Multi";

// The value starts at zero, so a read that delivers nothing gives 0 rather than an undefined
// value.
template <class T> T readValue(ModelParams<T>& block, std::uint16_t index)
{
    T value{};
    block.readValue(&value, index, false);
    return value;
}

// The default can only be asked for at the block's current index, so this moves that index and
// leaves it on the parameter just written. Code that relies on the current index has to set it
// again afterwards.
template <class T> void writeDefault(ModelParams<T>& block, std::uint16_t index, bool force)
{
    block.setCurrentIndex(index);
    const T value = block.getCurrentDefault();
    block.writeValue(&value, index, force);
}

template <class T> void writeValue(ModelParams<T>& block, std::uint16_t index, T value, bool force)
{
    block.writeValue(&value, index, force);
}

// "Reflect" of the arpeggio common flags at 1 for its lifetime: the
// arpeggio updaters hold back while a block is written.
class ArpeggioReflect {
public:
    // The flag is a plain 0 or 1, not a count, so two of these must not overlap on one model: the
    // end of the inner one would write 0 while the outer one still needs 1. That is why
    // initializeCommon and initializePart each hold their own for a short scope.
    explicit ArpeggioReflect(ArpeggioParameterModel& arpeggio)
        : arpeggio(arpeggio)
    {
        writeValue<std::uint8_t>(arpeggio.commonFlag.param8, arpeggioReflect, 1, true);
    }
    ~ArpeggioReflect() { writeValue<std::uint8_t>(arpeggio.commonFlag.param8, arpeggioReflect, 0, true); }
    ArpeggioReflect(const ArpeggioReflect&) = delete;
    ArpeggioReflect& operator=(const ArpeggioReflect&) = delete;

private:
    ArpeggioParameterModel& arpeggio;
};

// Closes what a content read or write opened, in every case.
class OpenContent {
public:
    // Either step can fail on its own, so users test the members: file is null when nothing was
    // opened, data is null when the content could not be caught. The object must stay alive as
    // long as data is used.
    OpenContent(JobTools& tools, std::uint32_t kind, std::uint32_t number, std::uint32_t mode)
        : tools(tools)
        , file(tools.openContentDataFile(kind, number, mode))
        , data(tools.catchContentData(file))
    {
    }
    ~OpenContent()
    {
        // Data belongs to the file it was caught from, so it is released before the file is
        // closed.
        if (data != nullptr)
            tools.releaseContentData(file, data);
        tools.closeContentDataFile(file);
    }
    OpenContent(const OpenContent&) = delete;
    OpenContent& operator=(const OpenContent&) = delete;

    // The declaration order matters: members are initialised in this order, and data is caught
    // from file.
    JobTools& tools;
    ContSrv::DataFile* file;
    ContSrv::Data* data;
};

} // namespace

// ==== MultiRecallBase

MultiRecallBase::MultiRecallBase(JobTools* tools, std::uint32_t eventType)
    : VoiceReflect(tools, eventType)
{
}

MultiRecallBase::~MultiRecallBase() = default;

std::uint32_t MultiRecallBase::execEvent(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    return JOB::Result_Void;
}

// Gives 0 without a multi model, so loops bounded by it do not run then. A model with more than 16
// parts still counts as 16.
std::uint16_t MultiRecallBase::livePartSum() const
{
    MultiParameterModel* multi = getMltModel();
    return multi != nullptr ? std::min<std::uint16_t>(multi->parts.getElementCount(), maxParts) : 0;
}

// Writes the records in the order deserializeMultiData reads them. One count serves both the part
// and the arpeggio part records, so it is the smallest of the request, the live parts and the
// arpeggio parts: 16 requested, 16 live and 4 arpeggio parts give 4 of each.
void MultiRecallBase::serializeMultiData(ContSrv::Data* data, std::uint32_t partCount)
{
    if (data == nullptr)
        return;
    JobTools& tools = *getTools();
    const std::uint32_t parts = std::min<std::uint32_t>(
        {partCount, livePartSum(), static_cast<std::uint32_t>(getArpModel()->parts.getElementCount())});
    tools.serializeDataFromMultiCommonNode(data);
    tools.serializeDataFromMultiReverbNode(data);
    tools.serializeDataFromMultiChorusNode(data);
    tools.serializeDataFormMultiInsertionNode(data);
    tools.serializeDataFromMultiMasterEqNode(data);
    tools.serializeDataFromMultiMasterEffectNode(data);
    // The count is written as 64 bits, the width the reader takes back, and has to stand directly
    // before the part records.
    data->write(std::uint64_t{parts});
    for (std::uint16_t part = 0; part < parts; ++part)
        tools.serializeDataFromMultiPartNode(data, part);
    MultiParameterModel* multi = getMltModel();
    // Two audio-input places are always accounted for, whatever the model has, because the reader
    // steps through two before it reaches the arpeggio records. For a missing part, element 0
    // serves as the pattern.
    for (std::uint16_t index = 0; index < audioInputItems; ++index) {
        if (index < multi->audioInputParts.getElementCount())
            tools.serializeDataFromMultiAudioInputPartNode(data, index);
        else
            tools.skipData(data, multi->audioInputParts[0]);
    }
    tools.serializeDataFromArpeggioCommonNode(data);
    for (std::uint16_t part = 0; part < parts; ++part)
        tools.serializeDataFromArpeggioPartNode(data, part);
}

// Reads into the live models directly, so an error part way through leaves the blocks read so far
// already changed; reflectMultiContent answers that by initialising the multi. partCount stays 0
// unless the data was read to the end.
std::uint32_t MultiRecallBase::deserializeMultiData(ContSrv::Data* data, std::uint32_t& partCount)
{
    partCount = 0;
    if (data == nullptr)
        return JOB::Result_OpenContentsError;
    data->seek(data->tell(), 0); // a fresh start: no earlier read error
    JobTools& tools = *getTools();
    tools.deserializeDataToMultiCommonNode(data);
    tools.deserializeDataToMultiReverbNode(data, 0);
    tools.deserializeDataToMultiChorusNode(data, 0);
    tools.deserializeDataToMultiInsertionNode(data);
    tools.deserializeDataToMultiMasterEqNode(data);
    tools.deserializeDataToMultiMasterEffectNode(data);
    std::uint64_t count = 0;
    if (data->hasReadError() || data->read(&count) != 1)
        return JOB::Result_OpenContentsError;
    // The count comes from the data: parts the model has no node for are
    // stepped over, and a count larger than the data ends at its end.
    const std::uint32_t parts = static_cast<std::uint32_t>(count);
    const std::uint16_t fit = livePartSum();
    // With a count of 20 and 16 live parts, records 0 to 15 go to nodes and 16 to 19 are skipped.
    // The skipping keeps the read position right for the audio-input and arpeggio records behind
    // them.
    for (std::uint32_t part = 0; part < parts && !data->hasReadError(); ++part) {
        if (part < fit) {
            const auto index = static_cast<std::uint16_t>(part);
            // Reading the part writes its bank and program, which would otherwise set off a
            // program change in the middle of the read. The switch is turned back on per part,
            // straight after its record.
            tools.enableProgramChangeFromParamUpdate(index, false);
            tools.deserializeDataToMultiPartNode(data, index);
            tools.enableProgramChangeFromParamUpdate(index, true);
        } else {
            tools.skipData(data);
        }
    }
    MultiParameterModel* multi = getMltModel();
    for (std::uint16_t index = 0; index < audioInputItems && !data->hasReadError(); ++index) {
        if (index < multi->audioInputParts.getElementCount())
            tools.deserializeDataToMultiAudioInputPartNode(data, index);
        else
            tools.skipData(data);
    }
    if (data->hasReadError())
        return JOB::Result_OpenContentsError;
    {
        ArpeggioReflect reflect(*getArpModel());
        tools.deserializeDataToArpeggioCommonNode(data);
        const std::uint16_t arpeggioFit = getArpModel()->parts.getElementCount();
        // The arpeggio model has its own part count, so its limit is tested separately from the
        // one for the multi parts, while the number of records is the same count from the data.
        for (std::uint32_t part = 0; part < parts && !data->hasReadError(); ++part) {
            if (part < arpeggioFit)
                tools.deserializeDataToArpeggioPartNode(data, static_cast<std::uint16_t>(part));
            else
                tools.skipData(data);
        }
    }
    if (data->hasReadError())
        return JOB::Result_OpenContentsError;
    // This is the count found in the data, not the number of parts applied: 20 records on a model
    // with 16 parts report 20.
    partCount = parts;
    return JOB::Result_Success;
}

// Fills the caller's data with a copy of the stored content and leaves the live models alone. A
// wrong kind is refused before data is touched; after that data is cleared, so a content that
// cannot be opened leaves it empty. Defaults are built only when there is no file: a file that
// opens but yields no data is an error even with initializeWhenMissing.
std::uint32_t MultiRecallBase::loadMultiContentData(std::uint32_t kind, std::uint32_t number, ContSrv::Data* data,
                                                    bool initializeWhenMissing)
{
    if (kind != ContSrv::ContType_Template && kind != ContSrv::ContType_Performance &&
        kind != ContSrv::ContType_PresetTemplate)
        return JOB::Result_ArgumentError;
    if (data == nullptr)
        return JOB::Result_UnknownError;
    data->clear();
    JobTools& tools = *getTools();
    {
        OpenContent content(tools, kind, number, ContSrv::OpenMode_Read);
        if (content.file != nullptr) {
            if (content.data == nullptr)
                return JOB::Result_OpenContentsError;
            // The bytes are copied because the source is released when this scope ends. The rewind
            // lets the caller read from the start instead of from the end of what was just
            // written.
            data->write(content.data->getData(), content.data->getSize());
            data->rewind();
            return JOB::Result_Success;
        }
    }
    if (!initializeWhenMissing)
        return JOB::Result_OpenContentsError;
    TemporaryCoreModel* model = tools.createTemporaryModel();
    if (model == nullptr)
        return JOB::Result_UnknownError;
    JobTools::initTemporaryMultiModel(model, currentState());
    JobTools::initTemporaryArpeggioModel(model);
    // 4 parts for a performance, 16 for a template or preset template.
    const std::uint32_t parts = kind == ContSrv::ContType_Performance ? performanceParts : maxParts;
    // The result is kept in a variable so that the temporary model is destroyed after a failure as
    // well.
    const std::uint32_t result = tools.serializeMultiDataFromTemporaryModel(model, data, parts);
    JobTools::destroyTemporaryModel(model);
    return result;
}

std::uint32_t MultiRecallBase::loadVoiceContents(std::uint32_t number, std::uint16_t part, bool flag)
{
    return reflectVoiceContents(number, part, flag);
}

// The narrowing to 8 bits loses nothing for part indexes below 16, which is what livePartSum
// bounds the loops to.
std::uint32_t MultiRecallBase::loadPartVoice(std::uint16_t part)
{
    return reflectPartVoice(static_cast<std::uint8_t>(part));
}

// ==== MultiReflect

MultiReflect::MultiReflect(JobTools* tools, std::uint32_t eventType)
    : MultiRecallBase(tools, eventType)
{
}

MultiReflect::~MultiReflect() = default;

// Takes the items in the order kind, number, flag. Play is stopped only after the whole request
// has been read, so a request that is too short changes nothing.
std::uint32_t MultiReflect::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    std::uint32_t kind = 0;
    std::uint32_t number = 0;
    std::uint8_t flag = 0;
    if (!EvtSrv::readULong(*request, kind) || !EvtSrv::readULong(*request, number) || !EvtSrv::readByte(*request, flag))
        return JOB::Result_ArgumentError;
    if (getTools()->isConnectMmsEventPort())
        getTools()->sendMmsEventPortStopAllPlay();
    return reflectMultiContentWithVoices(kind, number, flag != 0);
}

// With the flag set and outside a comparison, an edit-compare value of 1 first runs the recall job
// that fits the state: the mixing one in multi, the performance one in performance, neither in
// master. This has to come before the new content overwrites the models. The answer is
// Result_Success in every case, and reflectMultiContent does not look at it.
std::uint32_t MultiReflect::prepareReflect(bool flag)
{
    JobTools& tools = *getTools();
    AdditionalParameterModel* state = getAddModel();
    {
        JobTools::ScopedOutputGroup group(tools, modeTransition);
        if (flag && !isStateCompare()) {
            std::uint32_t recall = 0;
            if (isStateMulti() && !isStateMaster())
                recall = EvtTyp_JobMixRecall;
            else if (isStatePerformance() && !isStateMaster())
                recall = EvtTyp_JobPerfRecall;
            if (recall != 0 && readValue(state->common.param8, commonModeEditCompare) == 1) {
                JOB::ArgumentMemory keep(3);
                execSubEvent(recall, &keep, nullptr);
            }
        }
        // Done with or without the flag: insertions and arpeggios are off before their settings
        // are replaced underneath them.
        tools.turnoffAllInsertionSwitch();
        tools.turnoffAllArpeggioSwitch();
    }
    if (flag) {
        tools.turnoffMultiMuteSoloSwitch();
        // Part 0 becomes the selected part only in multi and outside a comparison, so comparing
        // does not move the user's selection.
        if (isStateMulti() && !isStateCompare())
            writeValue<std::uint8_t>(state->common.param8, commonCurrentSelectPart, 0, false);
    }
    return JOB::Result_Success;
}

std::uint32_t MultiReflect::completeReflect(bool)
{
    JobTools::ScopedOutputGroup group(*getTools(), modeTransition);
    MultiParameterModel* multi = getMltModel();
    // The part's own selection, not a made-up one: the first updater sends
    // what it is handed to the instrument.
    for (std::uint16_t part = 0; part < livePartSum(); ++part) {
        ModelParams<std::uint8_t>& voice = multi->parts[part].voice;
        voice.handToFirstUpdater(readValue(voice, partVoiceMsb), partVoiceMsb);
    }
    return JOB::Result_Success;
}

// Passes on the event type of this reflect, not that of an initialisation. initializePart tests
// it: for a common-block reflect it must not load voices, while for other events it loads each
// part's voice.
std::uint32_t MultiReflect::initializeOnOpenError()
{
    JobMixInit init(getTools(), eventType());
    MultiInitBase::MixingBlocks blocks;
    blocks.all = true;
    return init.initializeMixingBlocks(blocks);
}

// Reads a content into the models without the separate voice loading. The updater is null-checked
// because it may not be set; it is off during the read and the fallback, and on again before
// completeReflect hands out the banks.
std::uint32_t MultiReflect::reflectMultiContent(std::uint32_t kind, std::uint32_t number, bool flag)
{
    prepareReflect(flag);
    std::uint32_t result = JOB::Result_OpenContentsError;
    {
        JobTools::ScopedStatus status(*getTools(), reflectMultiExecut);
        if (partVoiceUpdater != nullptr)
            partVoiceUpdater->enableExec(false);
        {
            // The content is closed at the end of this scope, before any initialisation starts.
            OpenContent content(*getTools(), kind, number, ContSrv::OpenMode_Read);
            if (content.data != nullptr) {
                std::uint32_t parts = 0;
                result = deserializeMultiData(content.data, parts);
            }
        }
        // A content that is missing, or that cannot be read whole, leaves
        // an initialised multi rather than half of one.
        if (result == JOB::Result_OpenContentsError)
            result = initializeOnOpenError();
        if (partVoiceUpdater != nullptr)
            partVoiceUpdater->enableExec(true);
    }
    completeReflect(flag);
    return result;
}

// The voices come after the blocks, because loadPartVoice is given only the part index and so
// depends on what the reflect has just put in place. One failing voice does not stop the others,
// and the last failure is returned: if parts 3 and 7 fail, the caller gets the result of part 7.
std::uint32_t MultiReflect::reflectMultiContentWithVoices(std::uint32_t kind, std::uint32_t number, bool flag)
{
    const bool atPreStore = eventType() == EvtTyp_ReflectOfMultiAtPreStore;
    std::uint32_t result = reflectMultiContent(kind, number, flag);
    // Cleared whether or not the reflect succeeded. Before a store the edits are still unsaved, so
    // there the multi and voice flags both stay.
    if (!atPreStore)
        getTools()->clearEditFlagToMulti();
    if (result != JOB::Result_Success)
        return result;
    for (std::uint16_t part = 0; part < livePartSum(); ++part) {
        const std::uint32_t voice = loadPartVoice(part);
        if (voice != JOB::Result_Success)
            result = voice;
        if (!atPreStore)
            getTools()->clearEditFlagToVoice(part);
    }
    return result;
}

// In a comparison the model updates are switched on just for this reflect and off again after it,
// and the edit flag is kept, since compared data is not the user's edit. Outside one the updates
// are left alone and the flag is cleared.
std::uint32_t MultiReflect::reflectMultiCommonContent(std::uint32_t kind, std::uint32_t number, bool flag)
{
    if (isStateCompare())
        enableModelUpdates(true);
    const std::uint32_t result = reflectMultiContent(kind, number, flag);
    if (isStateCompare())
        enableModelUpdates(false);
    else
        getTools()->clearEditFlagToMulti();
    return result;
}

// The order of the tests matters, as partSum must not exceed 16 if the message part is to be
// reached. With a partSum of 4, parts 0 to 3 load a voice, 16 sends the message, and 4 to 15 or 17
// are argument errors. In a comparison part 16 sends nothing but still succeeds.
std::uint32_t MultiReflect::reflectPartBlock(std::uint16_t part, std::uint16_t partSum, bool performance)
{
    if (part < partSum) {
        if (isStateCompare())
            enableModelUpdates(true);
        const std::uint32_t result = loadPartVoice(part);
        if (isStateCompare())
            enableModelUpdates(false);
        else
            getTools()->clearEditFlagToVoice(part);
        return result;
    }
    if (part == partBlockMessage) {
        if (!isStateCompare()) {
            if (performance)
                getTools()->sendSysExGeneralOperateChangePerf();
            else
                getTools()->sendSysExGeneralOperateChangeMulti();
        }
        return JOB::Result_Success;
    }
    return JOB::Result_ArgumentError;
}

// ==== MultiStoreBase

MultiStoreBase::MultiStoreBase(JobTools* tools, std::uint32_t eventType)
    : MultiRecallBase(tools, eventType)
{
}

MultiStoreBase::~MultiStoreBase() = default;

std::uint32_t MultiStoreBase::storeMultiContent(std::uint32_t kind, std::uint32_t number, std::uint32_t partCount)
{
    std::uint32_t result = JOB::Result_OpenContentsError;
    {
        OpenContent content(*getTools(), kind, number, ContSrv::OpenMode_ReadWrite);
        if (content.data != nullptr) {
            // The content is rewritten whole: nothing of an earlier, longer
            // one may stay behind the new records.
            content.data->clear();
            serializeMultiData(content.data, partCount);
            result = JOB::Result_Success;
        }
    }
    return result;
}

// The name is set only after the data was stored and its file closed by storeMultiContent, so a
// failed store leaves the old name. Null is passed because the caller has no name of its own to
// give; a kind other than performance is named as a template.
std::uint32_t MultiStoreBase::storeMultiContentWithName(std::uint32_t kind, std::uint32_t number,
                                                        std::uint32_t partCount)
{
    const std::uint32_t result = storeMultiContent(kind, number, partCount);
    if (result != JOB::Result_Success)
        return result;
    if (kind == ContSrv::ContType_Performance)
        getTools()->setPerformanceContentName(number, nullptr, 0, 0);
    else
        getTools()->setTemplateName(number, nullptr);
    return result;
}

// ==== MultiInitBase

MultiInitBase::MultiInitBase(JobTools* tools, std::uint32_t eventType)
    : JobReceiver(tools, eventType)
{
}

MultiInitBase::~MultiInitBase() = default;

// The step of initializePart that a derived job can replace. The part index is unused here because
// this version treats the parts alike.
void MultiInitBase::initializePartParameters(std::uint16_t, MultiParameterModel::PartNode& node, bool force)
{
    initializeBlock(node.param8, force);
}

const char* MultiInitBase::initialName() const
{
    return initializedMultiName;
}

// Of the 16-bit effect parameters only the types are written here, and of the master effect only
// its switch and type. The tempo is optional so that initialising just the common block of a
// mixing keeps the current one.
void MultiInitBase::initializeCommon(bool withTempo, bool force)
{
    MultiParameterModel& multi = *getMltModel();
    multi.common.name.setString(initialName(), force);
    initializeBlock(multi.common.param8, force);
    writeDefault(multi.reverb.param16, effectType, force);
    initializeBlock(multi.reverb.param8, force);
    writeDefault(multi.chorus.param16, effectType, force);
    initializeBlock(multi.chorus.param8, force);
    initializeBlock(multi.masterEq.param8, force);
    writeDefault(multi.masterEffect.param8, masterEffectSwitch, force);
    writeDefault(multi.masterEffect.param16, effectType, force);

    ArpeggioParameterModel& arpeggio = *getArpModel();
    ArpeggioReflect reflect(arpeggio);
    // "Reflect" itself is held at 1 here and goes back to its rest value
    // when the guard ends.
    writeDefault(arpeggio.commonFlag.param8, arpeggioCounter, force);
    initializeBlock(arpeggio.common.param8, force);
    if (withTempo)
        writeDefault(arpeggio.common.param16, arpeggioTempo, force);
}

// fixedBank selects the General MIDI banks: part 9 gets MSB 127 and LSB 0, the other parts 0 and
// 0. Otherwise the bank comes from the model's defaults; the program is the default either way. A
// part the model does not have is ignored, so callers may loop over a fixed number.
void MultiInitBase::initializePart(std::uint16_t part, bool fixedBank, bool force)
{
    MultiParameterModel& multi = *getMltModel();
    if (part >= multi.parts.getElementCount())
        return;
    JobTools& tools = *getTools();
    MultiParameterModel::PartNode& node = multi.parts[part];
    // The bank and program are written with the part's program changes
    // off: the voice is loaded once, below, and not at all for the
    // common-block reflects.
    tools.enableProgramChangeFromParamUpdate(part, false);
    if (fixedBank) {
        const std::uint8_t msb = part == generalMidiDrumPart ? generalMidiDrumMsb : 0;
        writeValue(node.voice, partVoiceMsb, msb, force);
        writeValue<std::uint8_t>(node.voice, partVoiceLsb, 0, force);
    } else {
        writeDefault(node.voice, partVoiceMsb, force);
        writeDefault(node.voice, partVoiceLsb, force);
    }
    writeDefault(node.voice, partVoiceProgram, force);
    tools.enableProgramChangeFromParamUpdate(part, true);
    initializeBlock(node.eq.param8, force);
    initializePartParameters(part, node, force);

    ArpeggioParameterModel& arpeggio = *getArpModel();
    // The arpeggio model may have fewer parts than the multi, so a part can be initialised without
    // arpeggio settings.
    if (part < arpeggio.parts.getElementCount()) {
        ArpeggioReflect reflect(arpeggio);
        initializeBlock<std::uint8_t>(arpeggio.parts[part].param8, force);
        initializeBlock(arpeggio.parts[part].param16, force);
        initializeBlock(arpeggio.partsFlag[part].param8, force);
    }

    if (eventType() == EvtTyp_ReflectOfMultiCommonBlock || eventType() == EvtTyp_ReflectOfDemoCommonBlock)
        return;
    VoiceReflect voice(getTools(), EvtTyp_ReflectOfVoice);
    // The content number is derived from the part's current bank and program, so this must follow
    // the writes above. The local VoiceReflect carries the voice event type, not that of the
    // surrounding job.
    voice.reflectVoiceContents(getCurrentVoiceContentNumber(part), part, false);
}

void MultiInitBase::initializeAudioInputPart(std::uint16_t index, bool force)
{
    MultiParameterModel& multi = *getMltModel();
    if (index >= multi.audioInputParts.getElementCount())
        return;
    ModelParams<std::uint8_t>& block = multi.audioInputParts[index].param8;
    // The insertion switch is the one exception to the defaults: outside multi it is set to 1.
    for (std::uint16_t i = 0; i < block.getElementSum(); ++i) {
        if (i == MultiParameterModel::AudioInputPartNode::Param_InsertionSwitch && !isStateMulti())
            writeValue<std::uint8_t>(block, i, 1, force);
        else
            writeDefault(block, i, force);
    }
    // The A/D insertion blocks are handled along with part 0 only, so initialising part 1 alone
    // leaves them as they are.
    if (index != 0)
        return;
    for (std::uint16_t b = 0; b < multi.adInsertion.blocks.getElementCount() && b < 2; ++b)
        writeValue<std::uint16_t>(multi.adInsertion.blocks[b].param16, adInsertionCleared, 0, force);
}

// The audioInput choice covers input part 0 alone; part 1 is initialised only with all. Parts use
// their default banks, never the General MIDI ones.
std::uint32_t MultiInitBase::initializeSelected(const PerformanceBlocks& blocks)
{
    JobTools::ScopedOutputGroup group(*getTools(), modeTransition);
    const bool force = true;
    if (blocks.all || blocks.common)
        initializeCommon(true, force);
    for (std::uint16_t part = 0; part < performanceParts; ++part)
        if (blocks.all || blocks.parts[part])
            initializePart(part, false, force);
    if (blocks.all || blocks.audioInput)
        initializeAudioInputPart(0, force);
    if (blocks.all)
        initializeAudioInputPart(1, force);
    return JOB::Result_Success;
}

// Works on bit masks in which bit n stands for part n: a partMask of 0x0201 initialises parts 0
// and 9. With all set, the masks passed in are replaced by full ones.
std::uint32_t MultiInitBase::initializeMixingBlocks(const MixingBlocks& blocks)
{
    JobTools& tools = *getTools();
    MultiParameterModel& multi = *getMltModel();
    ArpeggioParameterModel& arpeggio = *getArpModel();
    JobTools::ScopedOutputGroup group(tools, modeTransition);
    const bool force = true;
    if (blocks.all || blocks.common) {
        initializeCommon(blocks.all, force);
        // Has to follow initializeCommon, which has just written the job's usual initial name.
        if (blocks.generalMidi)
            multi.common.name.setString(generalMidiName, true);
    }

    const std::uint16_t parts = std::min<std::uint16_t>(multi.parts.getElementCount(), maxParts);
    const std::uint16_t audioParts = multi.audioInputParts.getElementCount();
    std::uint16_t partMask = blocks.partMask;
    std::uint8_t audioMask = blocks.audioInputMask;
    if (blocks.all) {
        partMask = 0xFFFF;
        audioMask = 0x03;
        tools.turnoffAllInsertionSwitch();
        tools.turnoffAllArpeggioSwitch();
    } else {
        // A separate pass, so that insertion and arpeggio are off on every selected part before
        // the first one is rewritten. Parts outside the mask keep their switches.
        for (std::uint16_t part = 0; part < parts; ++part) {
            if ((partMask & (1u << part)) == 0)
                continue;
            writeValue<std::uint8_t>(multi.parts[part].param8, MultiParameterModel::PartNode::Param_InsertionSwitch, 0,
                                     force);
            if (part < arpeggio.parts.getElementCount())
                writeValue<std::uint8_t>(arpeggio.parts[part].param8, ArpeggioParameterModel::PartNode::Param_Switch, 0,
                                         force);
        }
        for (std::uint16_t index = 0; index < audioParts && index < 2; ++index)
            if ((audioMask & (1u << index)) != 0)
                writeValue<std::uint8_t>(multi.audioInputParts[index].param8,
                                         MultiParameterModel::AudioInputPartNode::Param_InsertionSwitch, 0, force);
    }
    for (std::uint16_t part = 0; part < parts; ++part)
        if ((partMask & (1u << part)) != 0)
            initializePart(part, blocks.generalMidi, force);
    for (std::uint16_t index = 0; index < audioParts && index < 2; ++index)
        if ((audioMask & (1u << index)) != 0)
            initializeAudioInputPart(index, force);

    if (blocks.removeVoices) {
        // The voices removed are those of the mixing the editor state names as current, so that
        // number must still be the one being initialised.
        const std::uint8_t current = readValue(getAddModel()->multi.param8, multiCurrentNumber);
        tools.removeMixingVoice(ContSrv::ContType_Template, current, ContSrv::ContentNumber_All);
    }
    return JOB::Result_Success;
}

// ==== JobMixInit

JobMixInit::JobMixInit(JobTools* tools, std::uint32_t eventType)
    : MultiInitBase(tools, eventType)
{
}

JobMixInit::~JobMixInit() = default;

const char* JobMixInit::initialName() const
{
    return initializedMultiName;
}

// Play is stopped before the items are read, so a request that is too short still stops it, unlike
// in MultiReflect::execEvent. The items come as all, generalMidi, common, the 16-bit part mask and
// the audio mask.
std::uint32_t JobMixInit::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    JobTools& tools = *getTools();
    if (tools.isConnectMmsEventPort())
        tools.sendMmsEventPortStopAllPlay();
    std::uint8_t all = 0;
    std::uint8_t generalMidi = 0;
    std::uint8_t common = 0;
    std::uint16_t partMask = 0;
    std::uint8_t audioMask = 0;
    if (!EvtSrv::readByte(*request, all) || !EvtSrv::readByte(*request, generalMidi) ||
        !EvtSrv::readByte(*request, common) || !EvtSrv::readUShort(*request, partMask) ||
        !EvtSrv::readByte(*request, audioMask))
        return JOB::Result_ArgumentError;

    std::uint32_t result = JOB::Result_Success;
    {
        JobTools::ScopedStatus status(tools, reflectMultiExecut);
        MixingBlocks blocks;
        // Only the value 1 counts as set; a 2, for example, acts like 0.
        blocks.all = all == 1;
        blocks.generalMidi = generalMidi == 1;
        blocks.common = common == 1;
        blocks.partMask = partMask;
        blocks.audioInputMask = audioMask;
        // The mixing's own voices go only with a full initialisation that is not the General MIDI
        // one.
        blocks.removeVoices = all == 1 && generalMidi != 1;
        result = initializeMixingBlocks(blocks);
        // The initialised multi now differs from the stored one, so it is marked as edited.
        tools.setEditFlagToMulti();
    }
    // Sent after the status scope has ended, when the new settings are complete.
    tools.sendSysExGeneralOperateChangeMulti();
    return result;
}

} // namespace CMA
