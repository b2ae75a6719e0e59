/*
 * Moves a part's voice between the live model, keyed byte buffers and stored contents, so that an
 * edit survives trying, comparing or storing voices. VoiceRecallCompare owns the buffers and sends
 * selectors 2 and 3 to the virtual restore and save, which the derived jobs replace. A restore
 * uses what an earlier save left and then releases the buffer, except in the edit recall, which
 * keeps its copy. The category search job also steers the recall job: it switches recall off
 * during the search and may hand over its own buffer. The store jobs share storeVoice and use no
 * buffer.
 */
#include "parammodel/jobs/VoiceCompareJobs.h"

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "eventports/MemoryHolder.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/MultiParameterTables.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"

#include <iterator>
#include <vector>

namespace CMA {

namespace {

// Valid part numbers are 0 to 15. The jobs that take a part from the request compare it with this
// before using it as an index or a buffer key.
constexpr std::uint16_t voiceParts = 16;
constexpr std::uint8_t selectorRestore = 2;
constexpr std::uint8_t selectorSave = 3;
constexpr std::uint8_t selectorMain = 1;

constexpr std::uint16_t groupMixVoiceStore = 42;
constexpr std::uint16_t groupVoiceSelection = 41;

// The editor state: a part's "Mode Edit/Compare" (0 none, 1 edited, 2
// compared); the voice node's bank, program and current number.
constexpr std::uint16_t partModeEditCompare = 2;
constexpr std::uint8_t modeNone = 0;
constexpr std::uint8_t modeEdited = 1;
constexpr std::uint16_t voiceBankMsb = 0;
constexpr std::uint16_t voiceBankLsb = 1;
constexpr std::uint16_t voiceProgram = 2;
constexpr std::uint16_t voiceCurrentNumber = 3;

// The voice: "Number of Element"; an element's waveform bank (1: user) and
// number.
constexpr std::uint16_t voiceElementCount = 22;
constexpr std::uint16_t elementWaveBank = 1;
constexpr std::uint8_t userWaveBank = 1;
constexpr std::uint16_t elementWaveNumber = 0;

// Rows of the voice bank table a mixing-voice store may use, with the
// voice type each needs: 3F 09 to 3F 0B normal, 3F 28 drum, 3F 3C (the
// mixing voices) normal.
struct StoreBank {
    std::uint16_t row;
    std::uint8_t voiceType;
};
// A row without an entry cannot be stored to. Row 12, for example, is refused for both voice
// types, and row 13 accepts only a voice of type 1.
constexpr StoreBank mixStoreBanks[] = {{9, 0}, {10, 0}, {11, 0}, {13, 1}, {16, 0}};
static_assert(std::size(mixStoreBanks) == 5);
constexpr std::uint16_t mixingVoiceRow = 16;

// A voice bank and program the table knows; the row of the bank.
bool checkVoiceNumber(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program, bool withMixing, std::uint16_t& row)
{
    std::uint16_t count = 0;
    // The bank lookup has to come first because it fills row, which the later tests use. The size
    // test then guards the table index. Programs count from zero, so a bank with 128 programs
    // accepts 0 to 127.
    return MultiParameterModel::getBankSelectIndx(msb, lsb, row, count, withMixing) &&
           row < std::size(voiceProgramNumberSum) && program < voiceProgramNumberSum[row];
}

// Replaces what buffer holds with the bytes of data.
void copyInto(ContSrv::Data& buffer, ContSrv::Data& data)
{
    // The two arguments must be different objects, because buffer is emptied before data is read.
    // The final rewind lets the next reader start at the first byte.
    buffer.clear();
    buffer.write(data.getData(), data.getSize());
    buffer.rewind();
}

} // namespace

// ==== VoiceRecallCompare

VoiceRecallCompare::VoiceRecallCompare(JobTools* tools, std::uint32_t eventType)
    : VoiceReflect(tools, eventType)
{
}

VoiceRecallCompare::~VoiceRecallCompare() = default;

std::uint32_t VoiceRecallCompare::execOther(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*, std::uint8_t selector)
{
    // Tested here once for both operations, so the save and restore overrides can dereference the
    // request without a test of their own.
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    if (selector == selectorRestore)
        return restoreCompareBuffer(request);
    if (selector == selectorSave)
        return saveCompareBuffer(request);
    return JOB::Result_ArgumentError;
}

// Takes the next 16-bit item, so it has to run before anything else reads from the request. The
// part argument is written even when the answer is false and must not be used then.
bool VoiceRecallCompare::readPart(EvtSrv::MemoryHolder& request, std::uint16_t& part)
{
    JOB::RequestItems items(request);
    part = items.u16();
    return items.good() && part < voiceParts;
}

// The key is the part number in the comparing jobs and the voice type in JobVoiceRecall. The map
// keeps ownership, so the returned pointer is good only until the key is released or the job is
// destroyed.
ContSrv::Data* VoiceRecallCompare::compareBuffer(std::uint16_t key, bool rewind)
{
    std::unique_ptr<ContSrv::Data>& buffer = buffers[key];
    if (!buffer)
        buffer = std::make_unique<ContSrv::Data>(ContSrv::OpenMode_Write, JobTools::CompareBufferCapacity);
    if (rewind)
        buffer->rewind();
    return buffer.get();
}

ContSrv::Data* VoiceRecallCompare::savedBuffer(std::uint16_t key)
{
    // A find instead of the index operator, so that asking for a missing key adds no empty entry.
    // A buffer that was created but never written has size 0 and counts as not saved.
    const auto found = buffers.find(key);
    if (found == buffers.end() || !found->second || found->second->getSize() == 0)
        return nullptr;
    found->second->rewind();
    return found->second.get();
}

// Destroys the buffer, so pointers obtained earlier for this key dangle afterwards; callers
// therefore do this after their last read. An unknown key is ignored.
void VoiceRecallCompare::releaseCompareBuffer(std::uint16_t key)
{
    buffers.erase(key);
}

std::uint32_t VoiceRecallCompare::saveCompareBuffer(EvtSrv::MemoryHolder* request)
{
    std::uint16_t part = 0;
    if (!readPart(*request, part))
        return JOB::Result_ArgumentError;
    // The live voice has to be copied out first, because the reflect below replaces it with the
    // stored one. If that reflect fails the buffer is still there, and a restore can bring the
    // edit back.
    escapeVoiceData(compareBuffer(part, true), part);
    // The stored voice is heard; the part stays in compare mode, so its
    // edit flag is left alone.
    const std::uint32_t result = reflectVoice(getCurrentVoiceContentNumber(part), part, true, false);
    enableModelUpdate(true, part);
    return result;
}

std::uint32_t VoiceRecallCompare::restoreCompareBuffer(EvtSrv::MemoryHolder* request)
{
    std::uint16_t part = 0;
    if (!readPart(*request, part))
        return JOB::Result_ArgumentError;
    // Updates go on before the recall, so the returning voice is written with them enabled. This
    // happens even when no buffer was saved.
    enableModelUpdate(true, part);
    if (ContSrv::Data* buffer = savedBuffer(part))
        recallVoiceDataWithWaveforms(buffer, part);
    releaseCompareBuffer(part);
    return JOB::Result_Success;
}

void VoiceRecallCompare::enableModelUpdate(bool enable, std::uint16_t part)
{
    VoiceParameterModel* voice = getVceModel(part);
    MultiParameterModel* multi = getMltModel();
    ArpeggioParameterModel* arpeggio = getArpModel();
    if (voice != nullptr)
        voice->enableUpdate(enable);
    // The two directions are not symmetric. Switching on takes this wide branch in every mode,
    // while switching off takes it only in Voice. In another mode, switching off for part 3
    // touches that part's voice model and the voice leaves of multi part 3, and leaves the rest of
    // the multi and the arpeggio updating for the other parts.
    if (enable || isStateVoice()) {
        voiceNode.enableUpdate(enable);
        if (multi != nullptr)
            multi->enableUpdate(enable);
        if (arpeggio != nullptr)
            arpeggio->enableUpdate(enable);
    } else if (multi != nullptr && part < multi->parts.getElementCount()) {
        multi->parts[part].voice.enableUpdate(false);
    }
}

// ==== VoiceTryComparison

VoiceTryComparison::VoiceTryComparison(JobTools* tools, std::uint32_t eventType)
    : VoiceRecallCompare(tools, eventType)
{
}

VoiceTryComparison::~VoiceTryComparison() = default;

std::uint32_t VoiceTryComparison::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    JOB::RequestItems items(*request);
    const std::uint8_t msb = items.u8();
    const std::uint8_t lsb = items.u8();
    const std::uint8_t program = items.u8();
    const std::uint16_t part = items.u16();
    if (!items.good() || part >= voiceParts)
        return JOB::Result_ArgumentError;
    // Save left the updates off, so they are opened just for this load and closed again whatever
    // its result. Several voices can thus be tried in a row, each call ending in the state in
    // which it began.
    enableModelUpdate(true, part);
    const std::uint32_t result = reflectVoiceContents(JobTools::getVoiceContentNumber(msb, lsb, program), part, true);
    enableModelUpdate(false, part);
    return result;
}

std::uint32_t VoiceTryComparison::saveCompareBuffer(EvtSrv::MemoryHolder* request)
{
    std::uint16_t part = 0;
    if (!readPart(*request, part))
        return JOB::Result_ArgumentError;
    ContSrv::Data* buffer = compareBuffer(part, true);
    escapeVoiceData(buffer, part);
    // The mode goes into the buffer behind the voice data. Restore reads in the same order, voice
    // first and then one mode item, so the two methods have to change together.
    const std::uint32_t mode = readParam8(getAddModel()->parts[part].param8, partModeEditCompare);
    buffer->write(&mode, 1);
    enableModelUpdate(false, part);
    getTools()->setCompareStateFlag(true);
    return JOB::Result_Success;
}

std::uint32_t VoiceTryComparison::restoreCompareBuffer(EvtSrv::MemoryHolder* request)
{
    std::uint16_t part = 0;
    if (!readPart(*request, part))
        return JOB::Result_ArgumentError;
    enableModelUpdate(true, part);
    if (ContSrv::Data* buffer = savedBuffer(part)) {
        recallVoiceDataWithWaveforms(buffer, part);
        // The saved "Mode Edit/Compare" follows the voice.
        std::uint32_t mode = 0;
        // The mode is written after the voice recall, so the part ends with the saved value. When
        // the item cannot be read or exceeds 255, the parameter is left as the recall made it.
        if (buffer->read(&mode, 1) == 1 && mode <= 0xFF)
            writeParam8(getAddModel()->parts[part].param8, partModeEditCompare, static_cast<std::uint8_t>(mode), false);
    }
    // Comes after the mode has been read, since the buffer is destroyed here. The compare state is
    // cleared even when nothing had been saved, so a restore always ends the comparison.
    releaseCompareBuffer(part);
    getTools()->setCompareStateFlag(false);
    return JOB::Result_Success;
}

// ==== VoiceTryComparisonOfCtgrySrch

VoiceTryComparisonOfCtgrySrch::VoiceTryComparisonOfCtgrySrch(JobTools* tools, std::uint32_t eventType)
    : VoiceRecallCompare(tools, eventType)
{
}

VoiceTryComparisonOfCtgrySrch::~VoiceTryComparisonOfCtgrySrch() = default;

std::uint32_t VoiceTryComparisonOfCtgrySrch::saveCompareBuffer(EvtSrv::MemoryHolder* request)
{
    JOB::RequestItems items(*request);
    const std::uint16_t part = items.u16();
    const std::uint8_t save = items.u8();
    if (!items.good() || part >= voiceParts)
        return JOB::Result_ArgumentError;
    if (save != 0) {
        // Only a part in mode 1 (edited) is copied. In mode 0 or 2 no buffer is made here, and
        // unless an older one exists the later restore falls back to the stored voice.
        if (readParam8(getAddModel()->parts[part].param8, partModeEditCompare) == modeEdited)
            escapeVoiceData(compareBuffer(part, true), part);
        // Noted now because the search may load a voice of the other type. storeRecallBuffer later
        // uses it as the key, so a drum edit lands in the drum copy even if a normal voice is then
        // in the part.
        voiceType = voiceTypeOf(part);
    }
    // Both steps run whatever the save flag says, because restore needs the selection and switches
    // recall on again in either case.
    rememberVoiceSelection(part);
    setRecallEnabled(false);
    return JOB::Result_Success;
}

std::uint32_t VoiceTryComparisonOfCtgrySrch::restoreCompareBuffer(EvtSrv::MemoryHolder* request)
{
    JOB::RequestItems items(*request);
    const std::uint16_t part = items.u16();
    const std::uint8_t restore = items.u8();
    const std::uint8_t keepEdit = items.u8();
    if (!items.good() || part >= voiceParts)
        return JOB::Result_ArgumentError;
    ContSrv::Data* buffer = savedBuffer(part);
    // With restore 1, keep-edit 1 and a buffer, the edit comes back. With restore 1 and either of
    // those absent, the selection alone is restored and loads the stored voice. With restore 0,
    // the newly found voice stays and a kept edit, if there is one, goes to the recall job.
    if (restore != 0) {
        if (keepEdit != 0 && buffer != nullptr) {
            // The selection goes back first with program changes off, so that it loads no stored
            // voice over the edit. The data follows, and the part is then marked as edited again.
            restoreVoiceSelection(part, false);
            recallVoiceDataWithWaveforms(buffer, part);
            getTools()->setEditFlagToVoice(part);
        } else {
            restoreVoiceSelection(part, true);
        }
    } else if (buffer != nullptr) {
        storeRecallBuffer(buffer);
    }
    setRecallEnabled(true);
    releaseCompareBuffer(part);
    return JOB::Result_Success;
}

void VoiceTryComparisonOfCtgrySrch::rememberVoiceSelection(std::uint16_t)
{
    // The part is not used, as the voice node is shared. The third slot takes the current number,
    // which restoreVoiceSelection writes back as the program.
    selection[0] = readParam8(voiceNode.param8, voiceBankMsb);
    selection[1] = readParam8(voiceNode.param8, voiceBankLsb);
    selection[2] = readParam8(voiceNode.param8, voiceCurrentNumber);
}

void VoiceTryComparisonOfCtgrySrch::restoreVoiceSelection(std::uint16_t part, bool keep)
{
    JobTools& tools = *getTools();
    // Decides whether the writes below load a voice. It has to be set before them, and the last
    // line of the function switches program changes on again in both cases.
    tools.enableProgramChangeFromParamUpdate(part, keep);
    {
        JobTools::ScopedOutputGroup group(tools, groupVoiceSelection);
        writeParam8(voiceNode.param8, voiceBankMsb, selection[0], true);
        writeParam8(voiceNode.param8, voiceBankLsb, selection[1], true);
        writeParam8(voiceNode.param8, voiceProgram, selection[2], true);
        if (!keep)
            tools.sendSysExGeneralOperateChangeVoice();
    }
    tools.enableProgramChangeFromParamUpdate(part, true);
}

// The flag travels as an ordinary request to the recall job. That job refuses it outside Voice,
// and since the result is dropped here, its flag then simply stays as it was.
void VoiceTryComparisonOfCtgrySrch::setRecallEnabled(bool flag)
{
    JOB::ArgumentMemory request(selectorMain);
    EvtSrv::writeByte(request, flag ? 1 : 0);
    execSubEvent(EvtTyp_JobVoiceRecall, &request, nullptr);
}

void VoiceTryComparisonOfCtgrySrch::storeRecallBuffer(ContSrv::Data* data)
{
    // The cast gives null when there is no such receiver, and nothing is handed over. Writing
    // straight into the receiver's buffer avoids its saveCompareBuffer, which would refuse while
    // recall is off. The bytes are copied because the caller releases its own buffer afterwards.
    auto* recall = dynamic_cast<JobVoiceRecall*>(getSubReceiver(EvtTyp_JobVoiceRecall));
    if (recall != nullptr && data != nullptr)
        copyInto(*recall->compareBuffer(voiceType, true), *data);
}

// ==== JobVoiceRecall

JobVoiceRecall::JobVoiceRecall(JobTools* tools, std::uint32_t eventType)
    : VoiceRecallCompare(tools, eventType)
{
}

JobVoiceRecall::~JobVoiceRecall() = default;

std::uint32_t JobVoiceRecall::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    if (!isStateVoice())
        return JOB::Result_CurrentStateError;
    JOB::RequestItems items(*request);
    const std::uint8_t flag = items.u8();
    if (!items.good())
        return JOB::Result_ArgumentError;
    recallEnabled = flag != 0;
    return JOB::Result_Success;
}

std::uint32_t JobVoiceRecall::saveCompareBuffer(EvtSrv::MemoryHolder*)
{
    if (!recallEnabled)
        return JOB::Result_CurrentStateError;
    // The voice type is the key, so a normal and a drum edit are kept side by side, and a new save
    // replaces only the copy of its own type.
    escapeVoiceData(compareBuffer(voiceTypeOf(0), true), 0);
    return JOB::Result_Success;
}

std::uint32_t JobVoiceRecall::restoreCompareBuffer(EvtSrv::MemoryHolder*)
{
    if (!recallEnabled)
        return JOB::Result_CurrentStateError;
    // The copy stays: the edit can be recalled again.
    if (ContSrv::Data* buffer = savedBuffer(voiceTypeOf(0))) {
        recallVoiceDataWithWaveforms(buffer, 0);
        getTools()->setEditFlagToVoice(0);
        getTools()->sendSysExGeneralOperateChangeVoice();
    }
    return JOB::Result_Success;
}

// ==== JobVoiceStore

JobVoiceStore::JobVoiceStore(JobTools* tools, std::uint32_t eventType)
    : VoiceRecallBase(tools, eventType)
{
}

JobVoiceStore::~JobVoiceStore() = default;

std::uint32_t JobVoiceStore::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    JOB::RequestItems items(*request);
    const std::uint8_t msb = items.u8();
    const std::uint8_t lsb = items.u8();
    const std::uint8_t program = items.u8();
    const std::uint8_t keep = items.u8();
    std::uint16_t row = 0;
    if (!items.good() || !checkVoiceNumber(msb, lsb, program, false, row))
        return JOB::Result_ArgumentError;
    const std::uint32_t result = storeVoice(JobTools::getVoiceContentNumber(msb, lsb, program), 0);
    // A failed store keeps the unsaved mark and the current numbers: the
    // edit is still the only copy.
    if (result != JOB::Result_Success)
        return result;
    JobTools& tools = *getTools();
    tools.clearEditFlagToVoice(0);
    tools.sendSysExGeneralOperateStoreInformationMessage(0, lsb, program);
    setCurrentVoiceContentNumber(0, msb, lsb, program, keep != 0);
    return result;
}

std::uint32_t JobVoiceStore::storeVoice(std::uint32_t number, std::uint16_t part)
{
    // The content has to be stored before a name and waveforms are attached to its number. The
    // returned result is that of the content.
    const std::uint32_t result = storeVoiceContent(number, part);
    if (result != JOB::Result_Success)
        return result;
    getTools()->setVoiceContentName(number, part, nullptr, 0, 0, 0, 0);
    setRelatedWaveforms(number, part);
    return result;
}

std::uint32_t JobVoiceStore::setRelatedWaveforms(std::uint32_t number, std::uint16_t part)
{
    VoiceParameterModel* voice = voiceOf(part);
    if (voice == nullptr)
        return JOB::Result_ArgumentError;
    std::vector<std::uint32_t> waveforms;
    const std::uint16_t count = readParam8(voice->common.param8, voiceElementCount);
    // Bounded by both the stored element count and the real number of nodes. With a count of 3,
    // where elements 0 and 2 use user waveforms 12 and 40, the list becomes 12, 40; a fourth
    // element is not looked at. A waveform used twice is listed twice, and an empty list is passed
    // on too.
    for (std::uint16_t e = 0; e < count && e < voice->elements.getElementCount(); ++e) {
        VoiceParameterModel::ElementNode& element = voice->elements[e];
        if (readParam8(element.param8, elementWaveBank) != userWaveBank)
            continue;
        std::uint16_t wave = 0;
        element.param16.readValue(&wave, elementWaveNumber, false);
        waveforms.push_back(wave);
    }
    return getTools()->setRelatedWaveformFile(number, waveforms);
}

// ==== JobMixVoiceStore

JobMixVoiceStore::JobMixVoiceStore(JobTools* tools, std::uint32_t eventType)
    : JobVoiceStore(tools, eventType)
{
}

JobMixVoiceStore::~JobMixVoiceStore() = default;

std::uint32_t JobMixVoiceStore::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    JOB::RequestItems items(*request);
    const std::uint16_t part = items.u16();
    const std::uint8_t msb = items.u8();
    const std::uint8_t lsb = items.u8();
    const std::uint8_t program = items.u8();
    std::uint16_t row = 0;
    if (!items.good() || part >= voiceParts || !checkVoiceNumber(msb, lsb, program, true, row))
        return JOB::Result_ArgumentError;
    const std::uint8_t type = voiceTypeOf(part);
    const StoreBank* bank = nullptr;
    for (const StoreBank& candidate : mixStoreBanks)
        if (candidate.row == row)
            bank = &candidate;
    if (bank == nullptr || bank->voiceType != type)
        return JOB::Result_ArgumentError;
    JobTools& tools = *getTools();
    const std::uint32_t number = JobTools::getVoiceContentNumber(msb, lsb, program);
    // Room is needed only for a mixing voice that does not exist yet; overwriting one skips the
    // test. It runs before the part parameters are copied, so a refusal changes nothing.
    if (row == mixingVoiceRow && tools.checkPresenceOfMixVoiceContent(number) != JOB::Result_Success) {
        const std::uint32_t space = tools.checkMixingVoiceStoreSpace(true);
        if (space != JOB::Result_Success)
            return space;
    }
    {
        // The scope ends before storeVoice, so only the parameter copy runs under this group.
        JobTools::ScopedOutputGroup group(tools, groupMixVoiceStore);
        if (type == VoiceType_Normal)
            tools.copyPartParamWithNormalVoiceStore(part);
        else
            tools.copyPartParamWithDrumVoiceStore(part);
    }
    const std::uint32_t result = storeVoice(number, part);
    if (result != JOB::Result_Success)
        return result;
    tools.clearEditFlagToVoice(part);
    // Every other part that plays the stored voice now differs from it.
    AdditionalParameterModel& editor = *getAddModel();
    for (std::uint16_t other = 0; other < voiceParts; ++other) {
        if (other == part || getCurrentVoiceContentNumber(other) != number)
            continue;
        ModelParams<std::uint8_t>& flags = editor.parts[other].param8;
        // Parts already edited or in compare mode keep their value. If parts 2 and 5 play the
        // number stored from part 0, with modes 0 and 2, only part 2 changes, to 1.
        if (readParam8(flags, partModeEditCompare) == modeNone)
            writeParam8(flags, partModeEditCompare, modeEdited, false);
    }
    tools.sendSysExGeneralOperateStoreInformationMessage(static_cast<std::uint8_t>(part), lsb, program);
    return JOB::Result_Success;
}

} // namespace CMA
