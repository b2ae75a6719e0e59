/*
 * These jobs reflect, store, initialise and recall the four-part performance held in the multi
 * model. A request passes the state and argument checks, its bank and program become a content
 * number, and the shared multi base classes move the data. The stored-performance reflects fall
 * back on a full initialise through their open-error hook. The compare classes serialise the edit
 * into a buffer of their own and later read it back through reflectFromData, which also reloads
 * the part voices. In the plain compare, the save leaves model updates off and the restore turns
 * them on again, so the two belong together.
 */
#include "parammodel/jobs/PerformanceJobs.h"

#include "content/ContentTypes.h"
#include "eventports/MemoryHolder.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MultiParameterTables.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/messaging/tools/ActionStateManagementTool.h"

#include <algorithm>
#include <initializer_list>

namespace CMA {

namespace {

// Both the number of parts written into a store or compare buffer and the part limit handed to the
// single-part reflect.
constexpr std::uint32_t performanceParts = 4;
constexpr std::uint32_t recallBufferCapacity = JobTools::CompareBufferCapacity;
constexpr const char* initializedPerformanceName = "InitializedPerform";

// Editor state, performance block.
constexpr std::uint16_t perfBankMsb = 0;
constexpr std::uint16_t perfBankLsb = 1;
constexpr std::uint16_t perfProgramNumber = 2;
// A store always writes this number but writes the program number only on request. The compare
// reads this one back, so it has to name the performance that is really loaded.
constexpr std::uint16_t perfCurrentNumber = 3;
// Multi part "Part Switch".
constexpr std::uint16_t partSwitch = 0;

// Reads one 8-bit item per target; false when the request ends first.
bool readItems(EvtSrv::MemoryHolder& request, std::initializer_list<std::uint8_t*> items)
{
    // Items are consumed in order and reading stops at the first one missing, so later targets
    // keep their initial values. A second call on the same request goes on where the first ended,
    // which the store job relies on.
    for (std::uint8_t* item : items)
        if (!EvtSrv::readByte(request, *item))
            return false;
    return true;
}

// The checks every performance job makes, in the order the job makes them.
std::uint32_t checkPerformance(const JobReceiver& job, const EvtSrv::MemoryHolder* request)
{
    // The state comes first: a null request outside Performance gives the state error, not the
    // missing-buffer one.
    if (!job.isStatePerformance())
        return JOB::Result_CurrentStateError;
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    return JOB::Result_Success;
}

// A short-lived init job does the work for the reflects' open-error hooks. It goes straight to
// initializeAll, so the request parsing, the stop of playback and the edit mark in the job's
// execEvent are bypassed.
std::uint32_t initializePerformance(JobTools* tools, std::uint32_t eventType)
{
    JobPerformanceInit init(tools, eventType);
    return init.initializeAll();
}

} // namespace

// ==== PerformanceReflect

PerformanceReflect::PerformanceReflect(JobTools* tools, std::uint32_t eventType)
    : MultiReflect(tools, eventType)
{
}

PerformanceReflect::~PerformanceReflect() = default;

std::uint32_t PerformanceReflect::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (const std::uint32_t checked = checkPerformance(*this, request); checked != JOB::Result_Success)
        return checked;
    std::uint8_t msb = 0;
    std::uint8_t lsb = 0;
    std::uint8_t program = 0;
    if (!readItems(*request, {&msb, &lsb, &program}))
        return JOB::Result_ArgumentError;
    // Playback stops only once all three items have been read, so a request that is too short does
    // not interrupt it.
    if (getTools()->isConnectMmsEventPort())
        getTools()->sendMmsEventPortStopAllPlay();
    // Not range-checked: a bank or program without a stored content leads
    // to the initialised performance.
    const std::uint32_t number = JobTools::getPerfContentNumber(msb, lsb, program);
    return reflectMultiContentWithVoices(ContSrv::ContType_Performance, number, true);
}

std::uint32_t PerformanceReflect::prepareReflect(bool)
{
    return JOB::Result_Success;
}

std::uint32_t PerformanceReflect::completeReflect(bool)
{
    return JOB::Result_Success;
}

// The hook for content that cannot be opened: the caller gets the result of the initialise in
// place of the open error.
std::uint32_t PerformanceReflect::initializeOnOpenError()
{
    return initializePerformance(getTools(), eventType());
}

// Works in two stages: the parts and common blocks are read first, then each part's voice is
// looked up from the values just read. The voice loop therefore has to follow the deserialise, and
// it is skipped when that fails.
std::uint32_t PerformanceReflect::reflectFromData(ContSrv::Data* data, std::uint32_t& partCount)
{
    partCount = 0;
    std::uint32_t result = JOB::Result_Success;
    {
        // The status covers the voice loads as well as the deserialise and ends with this block,
        // before the result is returned.
        JobTools::ScopedStatus status(*getTools(), ActionStateManagementTool::ReflectMultiExecut);
        result = deserializeMultiData(data, partCount);
        if (result == JOB::Result_Success) {
            // The count comes from the data, so it is capped at the parts the model has live: a
            // count of 6 with 4 live parts loads voices 0 to 3. The caller still receives the
            // uncapped count.
            const std::uint16_t parts = std::min<std::uint32_t>(partCount, livePartSum());
            for (std::uint16_t part = 0; part < parts; ++part)
                loadVoiceContents(getCurrentVoiceContentNumber(part), part, false);
        }
    }
    return result;
}

// ==== PerformanceCommonReflect

PerformanceCommonReflect::PerformanceCommonReflect(JobTools* tools, std::uint32_t eventType)
    : MultiReflect(tools, eventType)
{
}

PerformanceCommonReflect::~PerformanceCommonReflect() = default;

std::uint32_t PerformanceCommonReflect::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (const std::uint32_t checked = checkPerformance(*this, request); checked != JOB::Result_Success)
        return checked;
    std::uint8_t msb = 0;
    std::uint8_t lsb = 0;
    std::uint8_t program = 0;
    // The value is unused but the cell is required: a request of only three items is refused.
    std::uint8_t ignored = 0;
    if (!readItems(*request, {&msb, &lsb, &program, &ignored}))
        return JOB::Result_ArgumentError;
    const std::uint32_t number = JobTools::getPerfContentNumber(msb, lsb, program);
    return reflectMultiCommonContent(ContSrv::ContType_Performance, number, true);
}

std::uint32_t PerformanceCommonReflect::initializeOnOpenError()
{
    return initializePerformance(getTools(), eventType());
}

// ==== PerformancePartReflect

PerformancePartReflect::PerformancePartReflect(JobTools* tools, std::uint32_t eventType)
    : MultiReflect(tools, eventType)
{
}

PerformancePartReflect::~PerformancePartReflect() = default;

std::uint32_t PerformancePartReflect::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (const std::uint32_t checked = checkPerformance(*this, request); checked != JOB::Result_Success)
        return checked;
    std::uint8_t part = 0;
    // Read only to insist on the second cell; a request holding just the part number is an
    // argument error.
    std::uint8_t ignored = 0;
    if (!readItems(*request, {&part, &ignored}))
        return JOB::Result_ArgumentError;
    return execPartReflect(part);
}

std::uint32_t PerformancePartReflect::execPartReflect(std::uint8_t part)
{
    return reflectPartBlock(part, performanceParts, true);
}

// ==== JobPerformanceStore

JobPerformanceStore::JobPerformanceStore(JobTools* tools, std::uint32_t eventType)
    : MultiStoreBase(tools, eventType)
{
}

JobPerformanceStore::~JobPerformanceStore() = default;

std::uint32_t JobPerformanceStore::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (const std::uint32_t checked = checkPerformance(*this, request); checked != JOB::Result_Success)
        return checked;
    std::uint8_t msb = 0;
    std::uint8_t lsb = 0;
    std::uint8_t program = 0;
    std::uint8_t selectAsProgram = 0;
    if (!readItems(*request, {&msb, &lsb, &program}))
        return JOB::Result_ArgumentError;
    std::uint16_t bank = 0;
    std::uint16_t count = 0;
    // The order matters: the lookup fills bank and the || stops on failure, so the table is
    // indexed only with a bank that was found. The program must be below the sum: with a sum of
    // 128, 127 passes and 128 is refused.
    if (!MultiParameterModel::getPerfBankSelectIndx(msb, lsb, bank, count) || program >= multiProgramNumberSum[bank])
        return JOB::Result_ArgumentError;
    // Read last, so a bad bank or program is reported before a missing fourth item is noticed.
    // Both give the same result, and nothing has been stored yet.
    if (!readItems(*request, {&selectAsProgram}))
        return JOB::Result_ArgumentError;

    const std::uint32_t number = JobTools::getPerfContentNumber(msb, lsb, program);
    const std::uint32_t result = storeMultiContentWithName(ContSrv::ContType_Performance, number, performanceParts);
    // A store that failed keeps the unsaved mark and the numbers of the
    // performance that is still being edited.
    if (result != JOB::Result_Success)
        return result;
    // From here the models and the stored content agree, so the edit mark goes and the editor
    // state is pointed at the new location. A later compare then loads what was just stored.
    getTools()->clearEditFlagToMulti();
    ModelParams<std::uint8_t>& state = getAddModel()->performance.param8;
    state.writeValue(&msb, perfBankMsb, true);
    state.writeValue(&lsb, perfBankLsb, true);
    state.writeValue(&program, perfCurrentNumber, true);
    if (selectAsProgram != 0)
        state.writeValue(&program, perfProgramNumber, true);
    return result;
}

// ==== JobPerformanceInit

JobPerformanceInit::JobPerformanceInit(JobTools* tools, std::uint32_t eventType)
    : MultiInitBase(tools, eventType)
{
}

JobPerformanceInit::~JobPerformanceInit() = default;

// Walks the part's whole 8-bit block by index. Only the part switch departs from its table
// default, which leaves a fresh performance sounding on its first part alone.
void JobPerformanceInit::initializePartParameters(std::uint16_t part, MultiParameterModel::PartNode& node, bool force)
{
    ModelParams<std::uint8_t>& block = node.param8;
    for (std::uint16_t i = 0; i < block.getElementSum(); ++i) {
        std::uint8_t value = 0;
        if (i == partSwitch) {
            // Part 0 gets 1, parts 1 to 3 get 0.
            value = part == 0 ? 1 : 0;
        } else {
            // getCurrentDefault answers for the block's current index, so the index has to be
            // moved before each call.
            block.setCurrentIndex(i);
            value = block.getCurrentDefault();
        }
        block.writeValue(&value, i, force);
    }
}

const char* JobPerformanceInit::initialName() const
{
    return initializedPerformanceName;
}

std::uint32_t JobPerformanceInit::initializeAll()
{
    // Setting all is enough; the individual block flags stay at their defaults.
    PerformanceBlocks blocks;
    blocks.all = true;
    return initializeSelected(blocks);
}

std::uint32_t JobPerformanceInit::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    // Here the request is checked before the state, the reverse of checkPerformance, so a null
    // request outside Performance gives the missing-buffer error.
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    if (!isStatePerformance())
        return JOB::Result_CurrentStateError;
    JobTools& tools = *getTools();
    if (tools.isConnectMmsEventPort())
        tools.sendMmsEventPortStopAllPlay();
    std::uint8_t flags[7] = {};
    if (!readItems(*request, {&flags[0], &flags[1], &flags[2], &flags[3], &flags[4], &flags[5], &flags[6]}))
        return JOB::Result_ArgumentError;
    PerformanceBlocks blocks;
    blocks.all = flags[0] != 0;
    blocks.common = flags[1] != 0;
    // The part flags start at index 2, behind all and common. A request of 0, 0, 0, 1, 0, 0, 1
    // selects the second part and the audio input and nothing else.
    for (std::size_t part = 0; part < 4; ++part)
        blocks.parts[part] = flags[2 + part] != 0;
    blocks.audioInput = flags[6] != 0;
    {
        JobTools::ScopedStatus status(tools, ActionStateManagementTool::ReflectMultiExecut);
        initializeSelected(blocks);
        // An initialise asked for by request counts as an edit, since the model no longer matches
        // its stored performance. The mark is set while the reflect status still holds.
        tools.setEditFlagToMulti();
    }
    return JOB::Result_Success;
}

// ==== PerformanceRecallCompare

PerformanceRecallCompare::PerformanceRecallCompare(JobTools* tools, std::uint32_t eventType)
    : PerformanceReflect(tools, eventType)
    , recallBuffer(ContSrv::OpenMode_Write, recallBufferCapacity)
{
}

PerformanceRecallCompare::~PerformanceRecallCompare()
{
    recallBuffer.clear();
}

std::uint32_t PerformanceRecallCompare::execOther(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply,
                                                  std::uint8_t selector)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    // Both handlers are virtual, so derived jobs change what save and restore do while keeping
    // these selectors. The request is passed on unread for handlers that take items from it.
    switch (selector) {
    case 2:
        return restoreCompareBuffer(request, reply);
    case 3:
        return saveCompareBuffer(request, reply);
    default:
        return JOB::Result_ArgumentError;
    }
}

std::uint32_t PerformanceRecallCompare::restoreCompareBuffer(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    // No mode is looked for because saveCompareBuffer puts none behind the parts; the mode
    // arguments of the two calls have to agree.
    return restoreEdit(false, true);
}

std::uint32_t PerformanceRecallCompare::saveCompareBuffer(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    return compareWithStored(false, true);
}

void PerformanceRecallCompare::saveEdit()
{
    // Emptied rather than rewound: an older, longer save leaves no tail.
    recallBuffer.clear();
    serializeMultiData(&recallBuffer, performanceParts);
}

std::uint32_t PerformanceRecallCompare::restoreEdit(bool restoreMode, bool clear)
{
    // Undoes the switch-off at the end of compareWithStored. It comes before the empty check, so
    // updates return even when there is no edit to bring back.
    enableModelUpdates(true);
    recallBuffer.rewind();
    std::uint32_t result = JOB::Result_DoNothing;
    if (!isRecallBufferEmpty()) {
        std::uint32_t parts = 0;
        result = reflectFromData(&recallBuffer, parts);
        std::uint64_t mode = 0;
        // The mode lies directly behind the performance data, so this read depends on the
        // deserialise having stopped there. Without a value to read, the editor state keeps its
        // present mode.
        if (result == JOB::Result_Success && restoreMode && recallBuffer.read(&mode) == 1) {
            const auto value = static_cast<std::uint8_t>(mode);
            getAddModel()->common.param8.writeValue(&value, EditCompareParam8::Param_ModeEditCompare, true);
        }
    }
    // Clearing does not depend on the result: an edit that failed to come back is dropped too.
    if (clear)
        recallBuffer.clear();
    return result;
}

std::uint32_t PerformanceRecallCompare::compareWithStored(bool saveMode, bool loadStored)
{
    // The edit has to be in the buffer before the stored performance is loaded, because that load
    // overwrites the same models.
    saveEdit();
    if (saveMode) {
        std::uint8_t mode = 0;
        getAddModel()->common.param8.readValue(&mode, EditCompareParam8::Param_ModeEditCompare, false);
        // Widened to 64 bits to match the width restoreEdit reads.
        recallBuffer.write(std::uint64_t{mode});
    }
    std::uint32_t result = JOB::Result_Success;
    if (loadStored) {
        ModelParams<std::uint8_t>& state = getAddModel()->performance.param8;
        std::uint8_t msb = 0;
        std::uint8_t lsb = 0;
        std::uint8_t number = 0;
        state.readValue(&msb, perfBankMsb, false);
        state.readValue(&lsb, perfBankLsb, false);
        state.readValue(&number, perfCurrentNumber, false);
        std::uint16_t bank = 0;
        std::uint16_t count = 0;
        if (MultiParameterModel::getPerfBankSelectIndx(msb, lsb, bank, count) && number < multiProgramNumberSum[bank]) {
            // The edit marks belong to the edit put aside: clearing them here
            // would step "Mode Edit/Compare" out of compare while the compare
            // is being entered.
            result = reflectMultiContent(ContSrv::ContType_Performance,
                                         JobTools::getPerfContentNumber(msb, lsb, number), false);
            // A failing voice does not stop the others, and the last failure is the one returned:
            // if parts 1 and 3 both fail, part 3's result wins.
            if (result == JOB::Result_Success)
                for (std::uint16_t part = 0; part < livePartSum(); ++part)
                    if (const std::uint32_t voice = loadPartVoice(part); voice != JOB::Result_Success)
                        result = voice;
        }
    }
    // Reached on each path, including an invalid bank or a failed load, so restoreEdit must follow
    // to turn updates on again.
    enableModelUpdates(false);
    return result;
}

// ==== JobPerformanceRecall

JobPerformanceRecall::JobPerformanceRecall(JobTools* tools, std::uint32_t eventType)
    : PerformanceRecallCompare(tools, eventType)
{
}

JobPerformanceRecall::~JobPerformanceRecall() = default;

std::uint32_t JobPerformanceRecall::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    if (!isStatePerformance())
        return JOB::Result_CurrentStateError;
    std::uint8_t flag = 0;
    if (!readItems(*request, {&flag}))
        return JOB::Result_ArgumentError;
    // Switching recall off leaves the buffer alone, so a kept edit can be recalled once it is
    // switched on again.
    enabled = flag != 0;
    return JOB::Result_Success;
}

// Unlike the base version, this keeps the edit without loading the stored performance and without
// turning model updates off.
std::uint32_t JobPerformanceRecall::saveCompareBuffer(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    if (!enabled)
        return JOB::Result_CurrentStateError;
    recallBuffer.rewind();
    serializeMultiData(&recallBuffer, performanceParts);
    return JOB::Result_Success;
}

std::uint32_t JobPerformanceRecall::restoreCompareBuffer(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    if (!enabled)
        return JOB::Result_CurrentStateError;
    recallBuffer.rewind();
    // Nothing kept is a plain success here, where the base's restoreEdit would give
    // Result_DoNothing.
    if (recallBuffer.getSize() == 0)
        return JOB::Result_Success;
    std::uint32_t parts = 0;
    const std::uint32_t result = reflectFromData(&recallBuffer, parts);
    if (result != JOB::Result_Success)
        return result;
    // The recalled performance is unsaved work, so it is marked edited again; a failed read
    // returns earlier and leaves the mark as it was. The buffer is not emptied, so the same edit
    // can be recalled again.
    getTools()->setEditFlagToMulti();
    return JOB::Result_Success;
}

} // namespace CMA
