/*
 * Runs a trial of voices on a performance. Entering remembers the present state and can build a
 * new performance or add a part, each try puts one voice on the target part, and leaving keeps the
 * outcome or goes back. The kind, type, source and target taken at entry steer the later calls, so
 * a try or a leave relies on an entry before it. The way back uses the recall buffer for the
 * performance edit, a voice buffer per part and the remembered bank and program values.
 */
#include "parammodel/jobs/PerformanceCreatorJobs.h"

#include "content/Data.h"
#include "eventports/MemoryHolder.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/jobs/SplitHiLoUpdater.h"
#include "parammodel/messaging/tools/ActionStateManagementTool.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace CMA {

namespace {

// Bounds the part numbers a request may name, which count from 0, and sizes the search orders in
// addPartInOrder.
constexpr std::uint16_t performanceParts = 4;
constexpr std::uint16_t groupCreator = 39;
constexpr std::uint16_t groupInitialize = 40;
constexpr std::uint16_t groupVoiceSelection = 41;

// Editor state: common, part and the bank/program blocks.
constexpr std::uint16_t commonCurrentSelectPart = 0;
constexpr std::uint16_t modeEditCompare = EditCompareParam8::Param_ModeEditCompare;
constexpr std::uint8_t modeEdited = 1;
// The performance and the voice block of the editor state are both read with these three indexes.
constexpr std::uint16_t stateBankMsb = 0;
constexpr std::uint16_t stateBankLsb = 1;
constexpr std::uint16_t stateCurrentNumber = 3;

// Multi common and part parameters.
constexpr std::uint16_t commonPortamentoSwitch = 23;
constexpr std::uint16_t commonSplitPoint = 31;
constexpr std::uint16_t commonSplitSwitch = 32;
constexpr std::uint16_t partSwitch = 0;
constexpr std::uint16_t partVolume = 11;
constexpr std::uint16_t partPan = 12;
constexpr std::uint16_t partReverbSend = 14;
constexpr std::uint16_t partChorusSend = 15;
constexpr std::uint16_t partParamWithVoice = 18;
// Taken from the updater's own constant, so that the parameter written here and the one it is
// attached to cannot drift apart.
constexpr std::uint16_t partSplitHiLo = SplitHiLoUpdater::Param_SplitHiLo;
// The part voice's "Bank Select Msb", "Bank Select Lsb", "Program Number".
constexpr std::uint16_t partVoiceItems = 3;

// Part 0 of a new performance: these parameters start from their defaults.
constexpr std::uint16_t newPartDefaults[] = {1,  3,  4,  5,  6,  9,  10, 13, 16, 19, 23, 24, 25, 26, 27, 28,
                                             29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 54, 55};
// Left out of the list are 0, 11, 12, 14, 15 and 18: buildNewPerformance gives the switch, volume,
// pan, sends and parameter 18 their own values after the defaults.
static_assert(std::size(newPartDefaults) == 32);

// Voice common parameters that part 0 of a new performance takes over.
constexpr std::uint16_t voicePan = 5;
constexpr std::uint16_t voiceReverbSend = 35;
constexpr std::uint16_t voiceChorusSend = 36;

// Arpeggio: common "Switch" and 16-bit "Tempo"; part "Switch", "Hold",
// "ARP Note Mute".
constexpr std::uint16_t arpCommonSwitch = 0;
// Both arpeggio indexes are 0 without a clash, because the switch lies in the 8-bit block and the
// tempo in the 16-bit block.
constexpr std::uint16_t arpCommonTempo = 0;
constexpr std::uint16_t arpPartSwitch = ArpeggioParameterModel::PartNode::Param_Switch;
constexpr std::uint16_t arpPartHold = 4;
constexpr std::uint8_t arpHoldOn = 2;
constexpr std::uint16_t arpPartNoteMute = 38;

// The audio-input part parameters the system and the multi share.
constexpr std::uint16_t sharedAudioInputParams = 7;

constexpr char newPerformanceName[] = "New Performance";

// Reads one parameter by value; the result starts as zero, so it is defined even if readValue
// leaves it alone.
template <class T> T read(ModelParams<T>& block, std::uint16_t index)
{
    T value{};
    block.readValue(&value, index, false);
    return value;
}

template <class T> void write(ModelParams<T>& block, std::uint16_t index, T value, bool force = false)
{
    block.writeValue(&value, index, force);
}

// The default is fetched for the block's current index, so the index has to be set first; the
// block is left standing on it.
void writeDefault(ModelParams<std::uint8_t>& block, std::uint16_t index)
{
    block.setCurrentIndex(index);
    write(block, index, block.getCurrentDefault(), true);
}

// Takes one byte per item in list order and stops at the first that cannot be read. Items after it
// keep their initial values, so a caller must not use them when this returns false.
bool readItems(EvtSrv::MemoryHolder& request, std::initializer_list<std::uint8_t*> items)
{
    for (std::uint8_t* item : items)
        if (!EvtSrv::readByte(request, *item))
            return false;
    return true;
}

// Copies one block as a record through scratch data: written from the
// source by write, read into the live multi by read.
template <class Write, class Read> void copyThroughScratch(Write write, Read read)
{
    // A new buffer for each copy keeps one record from running into another. Writing leaves the
    // position behind the record, hence the rewind before the read.
    ContSrv::Data scratch(ContSrv::OpenMode_Write, JobTools::CompareBufferCapacity);
    write(&scratch);
    scratch.rewind();
    read(&scratch);
}

} // namespace

PerfTryComparisonOfVoiceCtgrySrch::PerfTryComparisonOfVoiceCtgrySrch(JobTools* tools, std::uint32_t eventType)
    : PerformanceRecallCompare(tools, eventType)
{
}

PerfTryComparisonOfVoiceCtgrySrch::~PerfTryComparisonOfVoiceCtgrySrch()
{
    // The updater sits on a part of the live model, which does not end with this job, so it has to
    // come off here.
    detachSplitUpdater();
}

// ---- part voice buffers

ContSrv::Data* PerfTryComparisonOfVoiceCtgrySrch::partVoiceBuffer(std::uint16_t part, bool rewind)
{
    // Indexing creates an empty slot for a part seen for the first time, and the buffer is made on
    // first use. Rewinding does not empty it; a caller that wants it empty clears it.
    std::unique_ptr<ContSrv::Data>& buffer = partVoiceBuffers[part];
    if (!buffer)
        buffer = std::make_unique<ContSrv::Data>(ContSrv::OpenMode_Write, JobTools::CompareBufferCapacity);
    if (rewind)
        buffer->rewind();
    return buffer.get();
}

void PerfTryComparisonOfVoiceCtgrySrch::releasePartVoiceBuffer(std::uint16_t part)
{
    // The key stays in the map with a null pointer, which is why holdsPartVoiceBuffer tests the
    // pointer as well as the entry.
    if (auto found = partVoiceBuffers.find(part); found != partVoiceBuffers.end())
        found->second.reset();
}

bool PerfTryComparisonOfVoiceCtgrySrch::holdsPartVoiceBuffer(std::uint16_t part) const
{
    const auto found = partVoiceBuffers.find(part);
    return found != partVoiceBuffers.end() && found->second != nullptr;
}

// ---- the split updater

void PerfTryComparisonOfVoiceCtgrySrch::attachSplitUpdater()
{
    MultiParameterModel& multi = *getMltModel();
    // The block the updater is attached to is kept, so that detaching finds it without relying on
    // targetPart, which the next entry changes.
    splitLeaves = &multi.parts[targetPart].param8;
    splitUpdater = new SplitHiLoUpdater(&multi.parts[sourcePart].param8, getTools());
    // The source part takes the opposite half of the target's at once.
    splitLeaves->addUpdater(splitUpdater, true, partSplitHiLo);
}

void PerfTryComparisonOfVoiceCtgrySrch::detachSplitUpdater()
{
    // Both pointers are nulled afterwards, which makes a second call do nothing; entry, leave and
    // the destructor can each call it freely.
    if (splitUpdater != nullptr && splitLeaves != nullptr)
        splitLeaves->removeUpdater(splitUpdater, true);
    splitUpdater = nullptr;
    splitLeaves = nullptr;
}

// ---- enter

std::uint32_t PerfTryComparisonOfVoiceCtgrySrch::saveCompareBuffer(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    // Entry reads five bytes in this order: save edit, source part, kind, type, target part. Up to
    // the end of the argument check nothing has changed, so a refused request leaves an earlier
    // trial as it was.
    if (!isStatePerformance())
        return JOB::Result_CurrentStateError;
    std::uint8_t saveEdit = 0;
    std::uint8_t source = 0;
    std::uint8_t kind = 0;
    std::uint8_t type = 0;
    std::uint8_t target = 0;
    // The parts index the live models: one beyond the performance's is
    // refused before anything changes (the part voice search tries its
    // voices on the source part and never looks at the target item).
    if (!readItems(*request, {&saveEdit, &source, &kind, &type, &target}) || source >= performanceParts ||
        (kind != Kind_PartVoiceSearch && target >= performanceParts))
        return JOB::Result_ArgumentError;
    // A new search starts without the updater of an earlier one.
    detachSplitUpdater();
    recallBuffer.rewind();
    sourcePart = source;
    targetPart = target;
    creatorKind = kind;
    creatorType = type;
    JobTools& tools = *getTools();

    if (creatorKind == Kind_PartVoiceSearch) {
        // The search tries its voices on the source part itself. Each try writes to targetPart, so
        // the two are made equal here whatever the request named.
        targetPart = sourcePart;
        // Emptied: the buffer holds this search's edit or nothing.
        ContSrv::Data* buffer = partVoiceBuffer(sourcePart, true);
        buffer->clear();
        // An unedited voice is not saved. The buffer then has size 0, which tells the leave to
        // select the stored voice again instead of recalling an edit.
        if (saveEdit != 0 && read(getAddModel()->parts[sourcePart].param8, modeEditCompare) == modeEdited)
            escapeVoiceData(buffer, sourcePart);
        rememberVoiceSelection(sourcePart);
        return JOB::Result_Success;
    }

    JobTools::ScopedOutputGroup group(tools, groupCreator);
    // An empty buffer is the sign on leaving that no edit was saved, so the data of an earlier
    // trial must go even when nothing is written now.
    recallBuffer.clear();
    if (saveEdit != 0 && creatorType != Type_NewPerformance) {
        // The qualified name is needed because the local byte saveEdit hides the inherited method.
        PerformanceRecallCompare::saveEdit();
        // The edit state follows the performance data as one 64-bit value. restoreCompareBuffer
        // reads the two in the same order.
        recallBuffer.write(std::uint64_t{read(getAddModel()->common.param8, modeEditCompare)});
    }
    // For a new performance or an added part, the creator chooses the target part itself and
    // replaces the one from the request.
    if (creatorType == Type_NewPerformance) {
        if (creatorKind == Kind_Layer)
            createNewPerformance();
        else if (creatorKind == Kind_Split)
            createNewSplitPerformance();
        else if (creatorKind == Kind_Drum)
            createNewDrumPerformance();
    } else if (creatorType == Type_AddPart) {
        if (creatorKind == Kind_Layer || creatorKind == Kind_Split)
            addPart();
        else if (creatorKind == Kind_Drum)
            addDrumPart();
    }
    // This comes after the creators because they may move targetPart; attached earlier, the
    // updater would watch the wrong part. It is used just for a source part with a normal voice.
    if (creatorKind == Kind_Split) {
        VoiceParameterModel* voice = getVceModel(sourcePart);
        if (voice != nullptr && voice->getVoiceType() == VoiceType_Normal)
            attachSplitUpdater();
    }
    return JOB::Result_Success;
}

// ---- creators

std::uint32_t PerfTryComparisonOfVoiceCtgrySrch::createNewPerformance()
{
    return buildNewPerformance(false);
}

std::uint32_t PerfTryComparisonOfVoiceCtgrySrch::createNewSplitPerformance()
{
    const std::uint32_t result = buildNewPerformance(false);
    // Set after the build, whose initialisation of the common block would otherwise reset it.
    write<std::uint8_t>(getMltModel()->common.param8, commonSplitSwitch, 1);
    return result;
}

std::uint32_t PerfTryComparisonOfVoiceCtgrySrch::createNewDrumPerformance()
{
    return buildNewPerformance(true);
}

void PerfTryComparisonOfVoiceCtgrySrch::selectPart(std::uint8_t part)
{
    // The member and the editor's selected part change together, so later tries go to the part the
    // editor shows.
    targetPart = part;
    write(getAddModel()->common.param8, commonCurrentSelectPart, part);
}

std::uint32_t PerfTryComparisonOfVoiceCtgrySrch::buildNewPerformance(bool drum)
{
    JobTools& tools = *getTools();
    MultiParameterModel& multi = *getMltModel();
    ArpeggioParameterModel& arpeggio = *getArpModel();
    AdditionalParameterModel& state = *getAddModel();

    // The editor state names the new, unstored performance.
    tools.enablePerfChangeFromParamUpdate(false);
    ModelParams<std::uint8_t>& performance = state.performance.param8;
    rememberedPerformance[0] = read(performance, stateBankMsb);
    rememberedPerformance[1] = read(performance, stateBankLsb);
    rememberedPerformance[2] = read(performance, stateCurrentNumber);
    write<std::uint8_t>(performance, stateBankMsb, 63);
    write<std::uint8_t>(performance, stateBankLsb, 64);
    write<std::uint8_t>(performance, stateCurrentNumber, 0, true);
    tools.enablePerfChangeFromParamUpdate(true);

    // Counted from 0: a drum performance tries its voices on part 3, the others on part 1.
    selectPart(drum ? 3 : 1);

    {
        JobPerformanceInit init(&tools, eventType());
        MultiInitBase::PerformanceBlocks blocks;
        // Part 0 is not named because it is built from the current voice below. As "all" stays
        // false, the arpeggio tempo is not reset either.
        blocks.common = true;
        blocks.parts[1] = blocks.parts[2] = blocks.parts[3] = true;
        blocks.audioInput = true;
        init.initializeSelected(blocks);
    }

    ModelParams<std::uint8_t>& voiceState = state.voice.param8;
    // The voice for part 0 comes from the editor's voice state. The three values give the content
    // number and are later written as the part's own selection.
    rememberedVoice[0] = read(voiceState, stateBankMsb);
    rememberedVoice[1] = read(voiceState, stateBankLsb);
    rememberedVoice[2] = read(voiceState, stateCurrentNumber);
    const std::uint32_t number =
        JobTools::getVoiceContentNumber(rememberedVoice[0], rememberedVoice[1], rememberedVoice[2]);

    // The name and the two switches follow the initialisation, which sets the same common blocks.
    multi.common.name.setString(newPerformanceName, false);
    write<std::uint8_t>(multi.common.param8, commonPortamentoSwitch, 1);
    write<std::uint8_t>(arpeggio.common.param8, arpCommonSwitch, 1);

    // The voice is loaded aside from the live models, to take its tempo, reverb and chorus from
    // it. What the model hands out is used before destroyTemporaryModel, so the block copy has to
    // stay ahead of that call.
    TemporaryCoreModel* model = tools.createTemporaryModel();
    tools.loadVoiceFromTemporaryModel(model, number, 0);
    // A drum performance skips this: its tempo comes from each drum voice as it is tried, in
    // execEvent.
    if (!drum)
        if (ArpeggioParameterModel* source = JobTools::getTemporaryArpeggioModel(model))
            write(arpeggio.common.param16, arpCommonTempo, read(source->common.param16, arpCommonTempo));
    copyNewPerformanceBlocks(model);
    JobTools::destroyTemporaryModel(model);

    ModelParams<std::uint8_t>& part0 = multi.parts[0].param8;
    for (std::uint16_t index : newPartDefaults)
        writeDefault(part0, index);
    write<std::uint8_t>(part0, partSwitch, 1, true);
    write<std::uint8_t>(part0, partParamWithVoice, 1, true);
    write<std::uint8_t>(part0, partVolume, 127, true);
    // Pan and sends are read from the live voice model of part 0, not from the temporary one.
    // Without such a model the three part values stay as they are.
    if (VoiceParameterModel* voice = getVceModel(0)) {
        write(part0, partPan, read(voice->common.param8, voicePan), true);
        write(part0, partReverbSend, read(voice->common.param8, voiceReverbSend), true);
        write(part0, partChorusSend, read(voice->common.param8, voiceChorusSend), true);
    }

    // With program changes off, the bank and program can be written one after another without a
    // load for each; the voice is then loaded once by its number.
    tools.enableProgramChangeFromParamUpdate(0, false);
    for (std::uint16_t i = 0; i < partVoiceItems; ++i)
        write(multi.parts[0].voice, i, rememberedVoice[i]);
    reflectVoiceContents(number, 0, true);
    tools.enableProgramChangeFromParamUpdate(0, true);

    // Two parts sound in the new performance: part 0 with part 3 for drums, part 0 with part 1
    // otherwise. The drum part's arpeggio is switched on as well.
    if (drum) {
        write<std::uint8_t>(multi.parts[1].param8, partSwitch, 0);
        write<std::uint8_t>(multi.parts[2].param8, partSwitch, 0);
        write<std::uint8_t>(multi.parts[3].param8, partSwitch, 1);
        write<std::uint8_t>(multi.parts[3].param8, partParamWithVoice, 1);
        ModelParams<std::uint8_t>& arpPart = arpeggio.parts[3].param8;
        write<std::uint8_t>(arpPart, arpPartSwitch, 1);
        write(arpPart, arpPartHold, arpHoldOn);
        write<std::uint8_t>(arpPart, arpPartNoteMute, 1);
    } else {
        write<std::uint8_t>(multi.parts[1].param8, partSwitch, 1);
        write<std::uint8_t>(multi.parts[1].param8, partParamWithVoice, 1);
        write<std::uint8_t>(multi.parts[2].param8, partSwitch, 0);
        write<std::uint8_t>(multi.parts[3].param8, partSwitch, 0);
    }
    return JOB::Result_Success;
}

void PerfTryComparisonOfVoiceCtgrySrch::copyNewPerformanceBlocks(TemporaryCoreModel* model)
{
    JobTools& tools = *getTools();
    SystemParameterModel& system = *tools.getSystemModel();
    MultiParameterModel& multi = *getMltModel();

    // The new performance takes master EQ, master effect and the audio-input settings from the
    // system, but reverb and chorus from the voice.
    copyThroughScratch([&](ContSrv::Data* data) { tools.serializeDataFromSystemMasterEqNode(data); },
                       [&](ContSrv::Data* data) { tools.deserializeDataToMultiMasterEqNode(data); });
    copyThroughScratch([&](ContSrv::Data* data) { tools.serializeDataFromSystemMasterEffectNode(data); },
                       [&](ContSrv::Data* data) { tools.deserializeDataToMultiMasterEffectNode(data); });
    // If the temporary model has no multi, reverb and chorus keep what the initialisation gave
    // them.
    if (MultiParameterModel* voiceMulti = JobTools::getTemporaryMultiModel(model)) {
        copyThroughScratch([&](ContSrv::Data* data) { tools.serializeDataFromOptionalNode(data, voiceMulti->reverb); },
                           [&](ContSrv::Data* data) { tools.deserializeDataToMultiReverbNode(data, 0); });
        copyThroughScratch([&](ContSrv::Data* data) { tools.serializeDataFromOptionalNode(data, voiceMulti->chorus); },
                           [&](ContSrv::Data* data) { tools.deserializeDataToMultiChorusNode(data, 0); });
    }
    // The system's audio-input parts have one parameter fewer than the
    // multi's: the shared ones are set one by one, the multi's "Insertion
    // Switch" keeps its value.
    const std::uint16_t audioParts =
        std::min(system.audioInputParts.getElementCount(), multi.audioInputParts.getElementCount());
    // The smaller of the two part counts is the limit, so neither model is indexed beyond its end.
    for (std::uint16_t part = 0; part < audioParts; ++part)
        for (std::uint16_t index = 0; index < sharedAudioInputParams; ++index)
            write(multi.audioInputParts[part].param8, index, read(system.audioInputParts[part].param8, index), true);
    copyThroughScratch([&](ContSrv::Data* data) { tools.serializeDataFromOptionalNode(data, system.adInsertion); },
                       [&](ContSrv::Data* data) { tools.deserializeDataToMultiInsertionNode(data); });
}

std::uint32_t PerfTryComparisonOfVoiceCtgrySrch::addPart()
{
    return addPartInOrder(false);
}

std::uint32_t PerfTryComparisonOfVoiceCtgrySrch::addDrumPart()
{
    return addPartInOrder(true);
}

std::uint32_t PerfTryComparisonOfVoiceCtgrySrch::addPartInOrder(bool drum)
{
    JobTools& tools = *getTools();
    MultiParameterModel& multi = *getMltModel();
    const std::uint8_t current = read(getAddModel()->common.param8, commonCurrentSelectPart);
    // The fallback when no other part is off: part 3, or part 2 if part 3 is the selected one.
    // That part is then overwritten.
    std::uint8_t target = current == 3 ? 2 : 3;
    constexpr std::uint8_t upward[performanceParts] = {0, 1, 2, 3};
    constexpr std::uint8_t downward[performanceParts] = {3, 2, 1, 0};
    // Picks the first switched-off part other than the selected one. With part 0 selected and
    // parts 2 and 3 off, a layer or split takes 2 and a drum takes 3.
    for (std::uint8_t part : drum ? downward : upward) {
        if (part != current && read(multi.parts[part].param8, partSwitch) == 0) {
            target = part;
            break;
        }
    }
    // Must precede the initialisation, which works on targetPart.
    selectPart(target);
    {
        JobPerformanceInit init(&tools, eventType());
        // initializePart is called directly here, so the group that initializeSelected would
        // provide is opened by hand. The scope ends before the switches are written.
        JobTools::ScopedOutputGroup group(tools, groupInitialize);
        init.initializePart(targetPart, false, true);
    }
    if (drum)
        write<std::uint8_t>(getArpModel()->common.param8, arpCommonSwitch, 1);
    // The selected part comes from the editor state and not from the checked request, so it is
    // tested before it is used as an index.
    if (current < performanceParts)
        write<std::uint8_t>(multi.parts[current].param8, partSwitch, 1);
    // Written after initializePart, which resets the part's parameters and would undo both values.
    write<std::uint8_t>(multi.parts[targetPart].param8, partSwitch, 1);
    write<std::uint8_t>(multi.parts[targetPart].param8, partParamWithVoice, 1);
    return JOB::Result_Success;
}

// ---- try

void PerfTryComparisonOfVoiceCtgrySrch::setTargetVoice(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program)
{
    JobTools& tools = *getTools();
    // The same order as for part 0 of a new performance: program changes off, the three values,
    // one load by number, program changes on.
    tools.enableProgramChangeFromParamUpdate(targetPart, false);
    const std::uint8_t values[partVoiceItems] = {msb, lsb, program};
    for (std::uint16_t i = 0; i < partVoiceItems; ++i)
        write(getMltModel()->parts[targetPart].voice, i, values[i]);
    reflectVoiceContents(JobTools::getVoiceContentNumber(msb, lsb, program), targetPart, true);
    tools.enableProgramChangeFromParamUpdate(targetPart, true);
}

std::uint32_t PerfTryComparisonOfVoiceCtgrySrch::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (!isStatePerformance())
        return JOB::Result_CurrentStateError;
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    std::uint8_t msb = 0;
    std::uint8_t lsb = 0;
    std::uint8_t program = 0;
    std::uint8_t splitPoint = 0;
    std::uint8_t splitHiLo = 0;
    // All five bytes must be present for every kind, although the last two matter for a split
    // alone.
    if (!readItems(*request, {&msb, &lsb, &program, &splitPoint, &splitHiLo}))
        return JOB::Result_ArgumentError;

    JobTools& tools = *getTools();
    MultiParameterModel& multi = *getMltModel();
    JobTools::ScopedOutputGroup group(tools, groupCreator);
    setTargetVoice(msb, lsb, program);
    if (creatorKind == Kind_Split) {
        // Repeated on each try, because adding a part for a split does not set the switch.
        write<std::uint8_t>(multi.common.param8, commonSplitSwitch, 1);
        write(multi.common.param8, commonSplitPoint, splitPoint);
        // Writing the target's half is also what makes an attached updater give the source part
        // the opposite one.
        write(multi.parts[targetPart].param8, partSplitHiLo, splitHiLo);
    } else if (creatorKind == Kind_Drum) {
        // The tried voice is loaded a second time, aside, because its stored tempo is wanted for
        // the common block. Without an arpeggio model the tempo stays unchanged.
        TemporaryCoreModel* model = tools.createTemporaryModel();
        tools.loadVoiceFromTemporaryModel(model, JobTools::getVoiceContentNumber(msb, lsb, program), 0);
        ArpeggioParameterModel& arpeggio = *getArpModel();
        if (ArpeggioParameterModel* source = JobTools::getTemporaryArpeggioModel(model))
            write(arpeggio.common.param16, arpCommonTempo, read(source->common.param16, arpCommonTempo));
        ModelParams<std::uint8_t>& arpPart = arpeggio.parts[targetPart].param8;
        write<std::uint8_t>(arpPart, arpPartSwitch, 1);
        write(arpPart, arpPartHold, arpHoldOn);
        write<std::uint8_t>(arpPart, arpPartNoteMute, 1);
        JobTools::destroyTemporaryModel(model);
    }
    return JOB::Result_Success;
}

// ---- leave

std::uint32_t PerfTryComparisonOfVoiceCtgrySrch::restoreCompareBuffer(EvtSrv::MemoryHolder* request,
                                                                      EvtSrv::MemoryHolder*)
{
    // Done before any check, so the updater is gone even when the leave is refused.
    detachSplitUpdater();
    if (!isStatePerformance())
        return JOB::Result_CurrentStateError;
    // With the first byte 0 the tried result stays and just the saved data is dropped. The second
    // byte chooses between the saved edit and the plain way back.
    std::uint8_t returnFlag = 0;
    std::uint8_t restoreEdit = 0;
    if (!readItems(*request, {&returnFlag, &restoreEdit}))
        return JOB::Result_ArgumentError;

    JobTools& tools = *getTools();
    AdditionalParameterModel& state = *getAddModel();
    std::uint32_t result = JOB::Result_Success;
    if (creatorKind != Kind_PartVoiceSearch) {
        if (returnFlag != 0) {
            // Saving left the position at the end of the data.
            recallBuffer.rewind();
            // Entry stores no edit for a new performance, so the recall buffer is empty here and
            // the edit branch below is skipped.
            if (creatorType == Type_NewPerformance) {
                tools.enablePerfChangeFromParamUpdate(false);
                write(state.performance.param8, stateBankMsb, rememberedPerformance[0]);
                write(state.performance.param8, stateBankLsb, rememberedPerformance[1]);
                write(state.performance.param8, stateCurrentNumber, rememberedPerformance[2]);
                tools.enablePerfChangeFromParamUpdate(true);
            }
            if (restoreEdit != 0 && !isRecallBufferEmpty()) {
                std::uint32_t parts = 0;
                result = reflectFromData(&recallBuffer, parts);
                std::uint64_t mode = 0;
                // reflectFromData has to run first, since the 64-bit edit state lies directly
                // behind the performance data. It is written back even when the reflect reports an
                // error, and that error is still returned.
                if (recallBuffer.read(&mode) == 1)
                    write(state.common.param8, modeEditCompare, static_cast<std::uint8_t>(mode), true);
            }
            // The creators may have selected another part, so the selection goes back to the
            // source part.
            write(state.common.param8, commonCurrentSelectPart, sourcePart);
        }
        recallBuffer.clear();
    } else {
        if (returnFlag != 0) {
            // Rewound but not cleared, as the saved voice is still needed. A buffer created only
            // now has size 0 and leads to the second branch.
            ContSrv::Data* buffer = partVoiceBuffer(sourcePart, true);
            if (buffer == nullptr)
                return JOB::Result_ArgumentError;
            if (restoreEdit != 0 && buffer->getSize() != 0) {
                // Program changes stay off, so that writing the old bank and program does not load
                // the stored voice over the edit recalled next. The edit flag is set last, to mark
                // the recalled voice as edited.
                restoreVoiceSelection(sourcePart, false);
                recallVoiceDataWithWaveforms(buffer, sourcePart);
                tools.setEditFlagToVoice(sourcePart);
            } else {
                // There is no edit to recall, so program changes stay on and the written selection
                // brings back the stored voice.
                restoreVoiceSelection(sourcePart, true);
            }
        }
        releasePartVoiceBuffer(sourcePart);
    }
    // Both ways of leaving forget the kind and type, so a later try no longer takes the split or
    // drum steps of this trial.
    creatorKind = 0;
    creatorType = 0;
    return result;
}

// ---- voice selections

std::uint32_t PerfTryComparisonOfVoiceCtgrySrch::rememberVoiceSelection(std::uint16_t part)
{
    MultiParameterModel& multi = *getMltModel();
    // Checked against the live multi's own part count; on an error the values remembered before
    // stay.
    if (part >= multi.parts.getElementCount())
        return JOB::Result_ArgumentError;
    for (std::uint16_t i = 0; i < partVoiceItems; ++i)
        rememberedVoice[i] = read(multi.parts[part].voice, i);
    return JOB::Result_Success;
}

std::uint32_t PerfTryComparisonOfVoiceCtgrySrch::restoreVoiceSelection(std::uint16_t part, bool flag)
{
    MultiParameterModel& multi = *getMltModel();
    if (part >= multi.parts.getElementCount())
        return JOB::Result_ArgumentError;
    JobTools& tools = *getTools();
    // The flag decides whether the writes below may cause a program change. It holds for these
    // writes alone: program changes are on again at the end, whatever was passed.
    tools.enableProgramChangeFromParamUpdate(part, flag);
    {
        JobTools::ScopedOutputGroup group(tools, groupVoiceSelection);
        for (std::uint16_t i = 0; i < partVoiceItems; ++i)
            write(multi.parts[part].voice, i, rememberedVoice[i], true);
    }
    tools.enableProgramChangeFromParamUpdate(part, true);
    return JOB::Result_Success;
}

} // namespace CMA
