/*
 * Dispatches an event to the job bound to its code and gives jobs their common access to models,
 * modes and the current voice of a part. A request enters through receiveEvent, which compares the
 * code, reads the selector from cell 0 and passes on to execEvent or execOther; a job can hand the
 * same request down its tree of sub-receivers with execSubEvent, which rewinds it first. The
 * receivers share the toolbox pointer and reach models and modes through it. The information jobs
 * write model counts to the reply, the two switch-off jobs call one toolbox operation each, and
 * the bulk bases route execEvent to a virtual request method. The read position of the request is
 * shared state, so the order of reads and rewinds matters.
 */
#include "parammodel/jobs/JobReceiver.h"

#include "eventports/MemoryHolder.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MasterParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/MultiParameterTables.h"
#include "parammodel/RemoteParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/WaveParameterModel.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"

namespace CMA {

namespace {

// Bounds the part check in getVceModel and the loop in enableModelUpdates, so both cover parts 0
// to 15.
constexpr std::uint16_t voiceParts = 16;
constexpr std::uint16_t commonCompareStateFlag = 6;
// "Bank Select MSB", "Bank Select LSB" and "Current Number" of the editor
// state's voice node.
constexpr std::uint16_t voiceNodeIndexes[3] = {0, 1, 3};

} // namespace

namespace JOB {

// Starts with selector 1, which receiveEvent routes to execEvent.
ArgumentMemory::ArgumentMemory()
    : ArgumentMemory(1)
{
}

ArgumentMemory::ArgumentMemory(std::uint8_t selector)
    : EvtSrv::MemoryHolder(Capacity)
{
    // Selector 0 writes nothing, so the memory starts empty and the first item the caller writes
    // becomes cell 0. The receiver will read that item as the selector, so the caller has to put
    // one there before its arguments.
    if (selector != 0)
        EvtSrv::writeByte(*this, selector);
}

ArgumentMemory::~ArgumentMemory() = default;

} // namespace JOB

// The toolbox is borrowed: it is stored and never deleted here, so it has to outlive the receiver.
JobReceiver::JobReceiver(JobTools* tools, std::uint32_t eventType)
    : m_tools(tools)
    , m_eventType(eventType)
{
}

JobReceiver::~JobReceiver() = default;

std::uint32_t JobReceiver::execEvent(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    return JOB::Result_Void;
}

std::uint32_t JobReceiver::execOther(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*, std::uint8_t)
{
    return JOB::Result_Void;
}

std::uint32_t JobReceiver::receiveEvent(std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                                        EvtSrv::MemoryHolder* reply)
{
    // The code is compared before the request is touched, so a receiver that declines leaves the
    // read position as it was for the next one offered the same event.
    if (eventType != m_eventType)
        return JOB::Result_DoNothing;
    if (request == nullptr)
        return execEvent(nullptr, reply);
    // Preset to 0 so that an empty request, which yields no byte, ends in execEvent.
    unsigned char selector = 0;
    EvtSrv::readByte(*request, selector);
    // For example, cell 0 = 1 runs execEvent and cell 0 = 2 runs execOther with selector 2. In
    // both cases the job's own arguments start at cell 1, where the read position now stands.
    if (selector <= 1)
        return execEvent(request, reply);
    return execOther(request, reply, selector);
}

JobReceiver* JobReceiver::getSubReceiver(std::uint32_t eventType) const
{
    // With the list A (0x10), C (0x20) and a sub-receiver B (0x20) below A, a search for 0x20
    // returns B: the whole branch of A is searched before C is looked at. Reordering the list can
    // therefore change which job runs when a code occurs twice.
    for (JobReceiver* sub : *this) {
        // Null entries are allowed in the list and skipped.
        if (sub == nullptr)
            continue;
        if (sub->m_eventType == eventType)
            return sub;
        if (JobReceiver* found = sub->getSubReceiver(eventType))
            return found;
    }
    return nullptr;
}

std::uint32_t JobReceiver::execSubEvent(std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                                        EvtSrv::MemoryHolder* reply)
{
    JobReceiver* sub = getSubReceiver(eventType);
    if (sub == nullptr)
        return JOB::Result_Void;
    // The calling job was entered with cell 0 already consumed and may have read further. Without
    // the rewind the sub-receiver would take one of the arguments for its selector. Afterwards the
    // position is wherever the sub-receiver left it, so the caller must not count on its earlier
    // place.
    if (request != nullptr)
        request->rewind();
    return sub->receiveEvent(eventType, request, reply);
}

// ---- models

MultiParameterModel* JobReceiver::getMltModel() const
{
    // Asked of the toolbox on each call and not cached here, as with the other model getters, so a
    // job sees the model the toolbox holds at that moment.
    return m_tools->getMultiModel();
}

VoiceParameterModel* JobReceiver::getVceModel(std::uint16_t part) const
{
    // Part 15 is the last one passed on; part 16 gives null without asking the toolbox, so callers
    // have to test the result.
    return part < voiceParts ? m_tools->getVoiceModel(part) : nullptr;
}

VoiceParameterModel* JobReceiver::getMtrModel() const
{
    return m_tools->getMetronomeModel();
}

WaveParameterModel* JobReceiver::getWvfModel() const
{
    return m_tools->getWaveformModel();
}

ArpeggioParameterModel* JobReceiver::getArpModel() const
{
    return m_tools->getArpeggioModel();
}

SystemParameterModel* JobReceiver::getSysModel() const
{
    return m_tools->getSystemModel();
}

MasterParameterModel* JobReceiver::getMstModel() const
{
    return m_tools->getMasterModel();
}

RemoteParameterModel* JobReceiver::getRmtModel() const
{
    return m_tools->getRemoteModel();
}

AdditionalParameterModel* JobReceiver::getAddModel() const
{
    return m_tools->getAdditionalModel();
}

// ---- modes

std::uint32_t JobReceiver::currentState() const
{
    return m_tools->currentState();
}
bool JobReceiver::isStateVoice() const
{
    return m_tools->isStateVoice();
}
bool JobReceiver::isStatePerformance() const
{
    return m_tools->isStatePerformance();
}
bool JobReceiver::isStateMulti() const
{
    return m_tools->isStateMulti();
}
bool JobReceiver::isStateDemo() const
{
    return m_tools->isStateDemo();
}
bool JobReceiver::isStateMaster() const
{
    return m_tools->isStateMaster();
}
bool JobReceiver::isStateRemote() const
{
    return m_tools->isStateRemote();
}

bool JobReceiver::isStateCompare() const
{
    // Preset to 0, so a read that stores nothing counts as not comparing.
    std::uint8_t flag = 0;
    getAddModel()->common.param8.readValue(&flag, commonCompareStateFlag, false);
    return flag != 0;
}

// ---- the current voice of a part

std::uint32_t JobReceiver::setCurrentVoiceContentNumber(std::uint16_t part, std::uint8_t msb, std::uint8_t lsb,
                                                        std::uint8_t program, bool keepProgramChange)
{
    std::uint16_t bank = 0;
    std::uint16_t count = 0;
    // The bank look-up has to come first: bank is a usable index into the program table only once
    // the look-up has succeeded, and the short circuit keeps the table from being read otherwise.
    // The program is zero-based, so a bank of 128 programs accepts 0 to 127. Nothing has been
    // switched or written yet when this returns.
    if (!MultiParameterModel::getBankSelectIndx(msb, lsb, bank, count, isStateMulti()) ||
        program >= voiceProgramNumberSum[bank])
        return JOB::Result_ArgumentError;
    // From here to the matching call at the end there must be no early return, or the part's
    // program changes would stay off. The closing call switches them on outright and does not
    // restore an earlier setting.
    if (!keepProgramChange)
        m_tools->enableProgramChangeFromParamUpdate(part, false);
    // The order bank MSB, bank LSB, program has to match voiceNodeIndexes and the first three
    // indexes of a part's voice node. For 63/0/5 the program 5 goes to index 3 of the editor
    // state's voice node, but to index 2 of a part's.
    const std::uint8_t values[3] = {msb, lsb, program};
    if (isStateVoice()) {
        ModelParams<std::uint8_t>& voice = getAddModel()->voice.param8;
        for (std::uint16_t i = 0; i < 3; ++i)
            voice.writeValue(&values[i], voiceNodeIndexes[i], true);
    } else if (isStatePerformance() || isStateMulti() || isStateDemo()) {
        MultiParameterModel* multi = getMltModel();
        // A missing multi model or a part beyond its count skips the writes, and the result is
        // still Result_Success.
        if (multi != nullptr && part < multi->parts.getElementCount())
            for (std::uint16_t i = 0; i < 3; ++i)
                multi->parts[part].voice.writeValue(&values[i], i, true);
    }
    if (!keepProgramChange)
        m_tools->enableProgramChangeFromParamUpdate(part, true);
    return JOB::Result_Success;
}

std::uint32_t JobReceiver::getCurrentVoiceContentNumber(std::uint16_t part, std::uint8_t& msb, std::uint8_t& lsb,
                                                        std::uint8_t& program) const
{
    std::uint8_t* values[3] = {&msb, &lsb, &program};
    // Cleared before any check, so the caller gets 0/0/0 on each error return, not stale values.
    msb = lsb = program = 0;
    if (isStateVoice()) {
        ModelParams<std::uint8_t>& voice = getAddModel()->voice.param8;
        for (std::uint16_t i = 0; i < 3; ++i)
            voice.readValue(values[i], voiceNodeIndexes[i], false);
        return JOB::Result_Success;
    }
    if (isStatePerformance() || isStateMulti() || isStateDemo()) {
        MultiParameterModel* multi = getMltModel();
        if (multi == nullptr || part >= multi->parts.getElementCount())
            return JOB::Result_ArgumentError;
        for (std::uint16_t i = 0; i < 3; ++i)
            multi->parts[part].voice.readValue(values[i], i, false);
        return JOB::Result_Success;
    }
    return JOB::Result_CurrentStateError;
}

std::uint32_t JobReceiver::getCurrentVoiceContentNumber(std::uint16_t part) const
{
    std::uint8_t msb = 0;
    std::uint8_t lsb = 0;
    std::uint8_t program = 0;
    // The result code is dropped on purpose of the 0/0/0 fallback: a part out of range, like a
    // mode without a current voice, yields the content number of 0/0/0 and cannot be told apart
    // from a real one here.
    getCurrentVoiceContentNumber(part, msb, lsb, program);
    return JobTools::getVoiceContentNumber(msb, lsb, program);
}

void JobReceiver::enableModelUpdates(bool on)
{
    // The multi, arpeggio and voice models may be absent and are skipped; the editor state is used
    // without a test and has to exist. This passes on a plain on or off and keeps no count, so a
    // nested off/on pair would switch updates on again for the outer one.
    if (MultiParameterModel* multi = getMltModel())
        multi->enableUpdate(on);
    if (ArpeggioParameterModel* arpeggio = getArpModel())
        arpeggio->enableUpdate(on);
    for (std::uint16_t part = 0; part < voiceParts; ++part)
        if (VoiceParameterModel* voice = getVceModel(part))
            voice->enableUpdate(on);
    AdditionalParameterModel* state = getAddModel();
    state->performance.param8.enableUpdate(on);
    state->multi.param8.enableUpdate(on);
}

// ---- the information and switch-off jobs

namespace {

// Appends the counts in list order with no labels or length, so the order in each job below is
// what the client relies on to tell them apart. A missing reply is reported before anything is
// written.
std::uint32_t replyCounts(EvtSrv::MemoryHolder* reply, std::initializer_list<std::uint16_t> counts)
{
    if (reply == nullptr)
        return JOB::Result_UnknownError;
    for (std::uint16_t count : counts)
        EvtSrv::writeUShort(*reply, count);
    return JOB::Result_Success;
}

} // namespace

// The event code is a constructor argument here, so whoever creates the job chooses the code it
// answers to; the bulk bases further down fix theirs.
#define CMA_INFO_JOB(Class)                                                                                            \
    Class::Class(JobTools* tools, std::uint32_t eventType)                                                             \
        : JobReceiver(tools, eventType)                                                                                \
    {                                                                                                                  \
    }                                                                                                                  \
    Class::~Class() = default;

CMA_INFO_JOB(GetMultiModelInfo)
CMA_INFO_JOB(GetVoiceModelInfo)
CMA_INFO_JOB(GetWaveModelInfo)
CMA_INFO_JOB(GetSystemModelInfo)
CMA_INFO_JOB(GetMasterModelInfo)
CMA_INFO_JOB(GetRemoteModelInfo)
CMA_INFO_JOB(ExecInsEffAllOff)
CMA_INFO_JOB(ExecArpSwAllOff)

#undef CMA_INFO_JOB

std::uint32_t GetMultiModelInfo::execEvent(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder* reply)
{
    // The model is read while the argument list is built, before replyCounts tests the reply, so
    // it has to exist even when there is no reply. The same holds for the other information jobs.
    MultiParameterModel* multi = getMltModel();
    return replyCounts(reply, {multi->getPartSum(), multi->getAudioInputPartSum(), multi->getInsertionEffectSum()});
}

std::uint32_t GetVoiceModelInfo::execEvent(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder* reply)
{
    // Takes the map of voice models and not one part's model, so the job needs no part number.
    VoiceParameterModelMap* voices = getTools()->getVoiceModels();
    return replyCounts(reply, {voices->getPartSum(), voices->getElementSum(), voices->getInsBlockSum()});
}

std::uint32_t GetWaveModelInfo::execEvent(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder* reply)
{
    WaveParameterModel* waveform = getWvfModel();
    return replyCounts(reply, {waveform->getPartSum(), waveform->getElementSum(), waveform->getKeybankSum()});
}

std::uint32_t GetSystemModelInfo::execEvent(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder* reply)
{
    SystemParameterModel* system = getSysModel();
    return replyCounts(reply,
                       {system->getAudioInputPartSum(), system->getMicroTuningSum(), system->getQuickSetupSum()});
}

std::uint32_t GetMasterModelInfo::execEvent(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder* reply)
{
    return replyCounts(reply, {getMstModel()->getZoneSum()});
}

std::uint32_t GetRemoteModelInfo::execEvent(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder* reply)
{
    return replyCounts(reply, {getRmtModel()->getControllerSum()});
}

std::uint32_t ExecInsEffAllOff::execEvent(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    getTools()->turnoffAllInsertionSwitch();
    return JOB::Result_Success;
}

std::uint32_t ExecArpSwAllOff::execEvent(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    getTools()->turnoffAllArpeggioSwitch();
    return JOB::Result_Success;
}

// The third argument names the virtual method that execEvent calls, so a derived bulk job
// overrides only that method and keeps the dispatch. The buffers stay unnamed because a parameter
// called request would be replaced by the macro argument.
#define CMA_BULK_BASE(Class, code, request)                                                                            \
    Class::Class(JobTools* tools)                                                                                      \
        : JobReceiver(tools, code)                                                                                     \
    {                                                                                                                  \
    }                                                                                                                  \
    Class::~Class() = default;                                                                                         \
    std::uint32_t Class::execEvent(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)                                       \
    {                                                                                                                  \
        return request();                                                                                              \
    }                                                                                                                  \
    std::uint32_t Class::request()                                                                                     \
    {                                                                                                                  \
        return JOB::Result_Void;                                                                                       \
    }

// Each pairing of class, code and method name has to agree with the declaration in the header,
// which repeats the method name but not the code.
CMA_BULK_BASE(JobSystemBulkBase, EvtTyp_JobSystemBulk, requestSystemBulk)
CMA_BULK_BASE(JobMixBulkBase, EvtTyp_JobMixBulk, requestMixBulk)
CMA_BULK_BASE(JobNormalVoiceBulkBase, EvtTyp_JobNormalVoiceBulk, requestNormalVoiceBulk)
CMA_BULK_BASE(JobDrumVoiceBulkBase, EvtTyp_JobDrumVoiceBulk, requestDrumVoiceBulk)
CMA_BULK_BASE(JobPerformanceBulkBase, EvtTyp_JobPerfBulk, requestPerfBulk)
CMA_BULK_BASE(JobMasterBulkBase, EvtTyp_JobMasterBulk, requestMasterBulk)
CMA_BULK_BASE(JobRemoteBulkBase, EvtTyp_JobRemoteBulk, requestRemoteBulk)
CMA_BULK_BASE(JobAllBulkBase, EvtTyp_JobAllBulk, requestAllBulk)

#undef CMA_BULK_BASE

} // namespace CMA
