/*
 * Reacts to writes of single parameters: the constructors attach an updater to the blocks it
 * watches, and trigger filters by index before acting. One group packs the new value into a
 * request and runs a job with it at once, loading a voice, a waveform or the metronome's click.
 * The other group corrects dependent parameters by writing them back, and such nested writes can
 * set off further updaters. So a program number in the master block is copied to the editor's
 * voice block, where it starts a voice load. Voice loads read the bank bytes from the block, so a
 * bank has to be written before its program.
 */
#include "parammodel/messaging/updaters/ProgramChangeUpdaters.h"

#include "eventports/EventPort.h"
#include "eventports/EventTypes.h"
#include "eventports/MemoryHolder.h"
#include "modeltree/StateTypes.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/EventTypes.h"
#include "parammodel/jobs/JobReceiver.h"
#include "parammodel/messaging/tools/GeneralStateManagementTool.h"
#include "parammodel/messaging/tools/GroupIdManagementTool.h"

namespace CMA {

namespace {

using Param16Block = ModelParams<std::uint16_t>;

std::uint8_t read8(Param8Block& block, std::uint16_t index)
{
    // Stays 0 when the read stores nothing, since the result of readValue is dropped; callers
    // can't tell that from a stored 0.
    std::uint8_t value = 0;
    (void)block.readValue(&value, index, false);
    return value;
}

void write8(Param8Block& block, std::uint16_t index, std::uint8_t value, bool force)
{
    (void)block.writeValue(&value, index, force);
}

// Packs bank and program into one number, one byte each with the MSB on top: 63, 2, 5 gives (63 *
// 256 + 2) * 256 + 5 = 4129285, or 0x3F0205.
std::uint32_t voiceContent(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program)
{
    return (static_cast<std::uint32_t>(msb) * 256u + lsb) * 256u + program;
}

// Runs the job's main operation with the request rewound to its first item.
void runJob(JobReceiver* job, EvtSrv::MemoryHolder& request)
{
    // A missing job drops the request silently, so updaters may be built without one.
    if (job == nullptr)
        return;
    // Writing the items leaves the position behind the last one; without the rewind the job would
    // start reading there.
    request.rewind();
    // The reply exists only because execEvent takes one; neither it nor the result is looked at.
    JOB::ArgumentMemory reply(0);
    (void)job->execEvent(&request, &reply);
}

// The items of a voice load: content, part and the load flag.
void writeVoiceLoad(EvtSrv::MemoryHolder& request, std::uint32_t content, std::uint16_t part)
{
    // Order and widths are the contract with the reader of the request: 32, 16, then 8 bits. The
    // same three items also follow the event type in the client message of ProgramChangeUpdater,
    // so a change here alters both.
    EvtSrv::writeULong(request, content);
    EvtSrv::writeUShort(request, part);
    EvtSrv::writeByte(request, 1);
}

void reflectVoice(JobReceiver* job, std::uint32_t content, std::uint16_t part)
{
    JOB::ArgumentMemory request(0);
    writeVoiceLoad(request, content, part);
    runJob(job, request);
}

// The items are written in the order the waveform job reads them, three 16-bit numbers and then
// the 8-bit user flag; swapping two would still compile but load something else.
void reflectWaveform(JobReceiver* job, std::uint16_t part, std::uint16_t element, std::uint16_t number,
                     std::uint8_t user)
{
    JOB::ArgumentMemory request(0);
    EvtSrv::writeUShort(request, part);
    EvtSrv::writeUShort(request, element);
    EvtSrv::writeUShort(request, number);
    EvtSrv::writeByte(request, user);
    runJob(job, request);
}

// Climbs to the root of the tree the part hangs in; null when there is no part or the root is not
// a voice model.
VoiceParameterModel* voiceOf(ModelSrv::ModelPart* part)
{
    return part != nullptr ? dynamic_cast<VoiceParameterModel*>(part->getRoot()) : nullptr;
}

// The element node of a changed element block, with its voice.
struct ElementOf {
    VoiceParameterModel* voice = nullptr;
    VoiceParameterModel::ElementNode* element = nullptr;
};

// Gives both pointers or neither, so callers need to test only element before using voice. The
// element is the direct parent of the changed block, which holds for an element's param8 and
// param16.
ElementOf elementOf(ModelSrv::ModelPart* part)
{
    ElementOf found;
    found.voice = voiceOf(part);
    if (found.voice != nullptr && part->getParentNode() != nullptr)
        found.element = dynamic_cast<VoiceParameterModel::ElementNode*>(part->getParentNode());
    if (found.element == nullptr)
        found.voice = nullptr;
    return found;
}

// Every voice model the map holds for its parts, in part order; none is
// created (a map of a temporary set attaches its models as they come).
template <class F> void forEachVoice(VoiceParameterModelMap* voices, F&& f)
{
    if (voices == nullptr)
        return;
    // Asks holdsPart before parts, because parts could create the model of an empty slot.
    for (std::uint16_t part = 0; part < voices->getPartSum(); ++part)
        if (voices->holdsPart(part))
            f(*voices->parts(part));
}

template <class F> void forEachElement(VoiceParameterModelMap* voices, F&& f)
{
    forEachVoice(voices, [&](VoiceParameterModel& voice) {
        for (std::uint16_t e = 0; e < voice.elements.getElementCount(); ++e)
            f(voice.elements[e]);
    });
}

} // namespace

// ---- remote and master reflects

RemoteChangeUpdater::RemoteChangeUpdater(Param8Block& block, JobReceiver* job, GeneralStateManagementTool* general)
    : block(&block)
    , job(job)
    , general(general)
{
    attachTo(block);
}

void RemoteChangeUpdater::trigger(ModelSrv::ModelPart*, const std::uint8_t* value, std::uint16_t index)
{
    if (index != 0)
        return;
    JOB::ArgumentMemory request(0);
    EvtSrv::writeByte(request, *value);
    runJob(job, request);
}

MasterProgramChangeUpdater::MasterProgramChangeUpdater(MasterParameterModel* master,
                                                       AdditionalParameterModel* additional,
                                                       GeneralStateManagementTool* general)
    : block(&master->common.param8)
    , additional(additional)
    , general(general)
{
    attachTo(*block);
}

void MasterProgramChangeUpdater::trigger(ModelSrv::ModelPart*, const std::uint8_t* value, std::uint16_t index)
{
    if (general == nullptr)
        return;
    // Mode values 0, 1 and 3 select voice, performance and multi; any other value, 2 included,
    // leaves the state as it is. The return keeps a mode change from touching a program.
    if (index == 0) {
        switch (*value) {
        case 0:
            general->setGeneralState(StmcSrv::StateTyp_GeneralVoice);
            break;
        case 1:
            general->setGeneralState(StmcSrv::StateTyp_GeneralPerformance);
            break;
        case 3:
            general->setGeneralState(StmcSrv::StateTyp_GeneralMulti);
            break;
        default:
            break;
        }
        return;
    }
    if (index != 3 || additional == nullptr)
        return;
    // Bank bytes come from the master block as it stands now, so they must be in place before the
    // program number at index 3 is written.
    const std::uint8_t msb = read8(*block, 1);
    const std::uint8_t lsb = read8(*block, 2);
    Param8Block* target = nullptr;
    // The target follows the general state at this moment, not the mode stored in the master
    // block. A new mode therefore has to be written before the program that belongs to it.
    if (general->isStateVoice())
        target = &additional->voice.param8;
    else if (general->isStatePerformance())
        target = &additional->performance.param8;
    if (target != nullptr) {
        // The program goes last: index 2 of the voice block is what sets off ProgramChangeUpdater,
        // which reads bytes 0 and 1 back. With another order it would combine the new program with
        // the old bank.
        write8(*target, 0, msb, true);
        write8(*target, 1, lsb, true);
        write8(*target, 2, *value, true);
    } else if (general->isStateMulti()) {
        // The multi block has no bank in front, so its program number sits at index 0 and the
        // master's bank bytes are not passed on.
        write8(additional->multi.param8, 0, *value, true);
    }
}

// ---- voice program changes

VoiceProgramChangeBase::VoiceProgramChangeBase(JobReceiver* voiceReflect, GeneralStateManagementTool* general)
    : voiceReflect(voiceReflect)
    , general(general)
{
}

// The port is borrowed, not owned, and must outlive its use here. Passing null makes
// ProgramChangeUpdater run the reflect job directly again.
void VoiceProgramChangeBase::setClientPort(EvtSrv::EventPort* port, std::uint32_t index)
{
    clientPort = port;
    clientIndex = index;
}

ProgramChangeUpdater::ProgramChangeUpdater(AdditionalParameterModel* additional, JobReceiver* voiceReflect,
                                           GeneralStateManagementTool* general)
    : VoiceProgramChangeBase(voiceReflect, general)
    , block(&additional->voice.param8)
{
    attachTo(*block);
}

// Only the program number starts a load; changing a bank byte alone does nothing until a program
// follows. The program is taken from value and the bank from the block.
void ProgramChangeUpdater::trigger(ModelSrv::ModelPart*, const std::uint8_t* value, std::uint16_t index)
{
    if (index != 2 || general == nullptr || !general->isStateVoice())
        return;
    const std::uint32_t content = voiceContent(read8(*block, 0), read8(*block, 1), *value);
    if (clientPort != nullptr) {
        // The client stops what it plays and asks for the reflect itself.
        JOB::ArgumentMemory request(0);
        // The event to run comes first, followed by the items for it, so the receiver of the stop
        // message can issue the reflect with the rest of the memory.
        EvtSrv::writeULong(request, EvtTyp_ReflectOfVoice);
        writeVoiceLoad(request, content, 0);
        // This path does not pass through runJob, so it has to rewind the request itself.
        request.rewind();
        (void)clientPort->sendClientPort(clientIndex, EvtTyp_StopAll, &request, nullptr, EvtSrv::EvtBehave_Void);
        // Leaves the load to the client; falling through would load the voice a second time.
        return;
    }
    reflectVoice(voiceReflect, content, 0);
}

PartProgramChangeUpdater::PartProgramChangeUpdater(MultiParameterModel* multi, JobReceiver* voiceReflect,
                                                   GeneralStateManagementTool* general)
    : VoiceProgramChangeBase(voiceReflect, general)
    , multi(multi)
{
    for (std::uint16_t part = 0; part < multi->parts.getElementCount(); ++part)
        attachTo(multi->parts[part].voice);
}

void PartProgramChangeUpdater::trigger(ModelSrv::ModelPart* part, const std::uint8_t* value, std::uint16_t index)
{
    // In voice state part programs load nothing, since part 0 then belongs to
    // ProgramChangeUpdater.
    if (index != 2 || general == nullptr || !(general->isStatePerformance() || general->isStateMulti()))
        return;
    auto* block = dynamic_cast<Param8Block*>(part);
    if (block == nullptr || block->getParentNode() == nullptr)
        return;
    // One updater serves all parts, so the part number comes from the node above the changed voice
    // block; its id must match the part numbering the voice job uses.
    const std::uint16_t partNumber = block->getParentNode()->getId();
    reflectVoice(voiceReflect, voiceContent(read8(*block, 0), read8(*block, 1), *value), partNumber);
}

// ---- waveforms

WaveSelectChangeUpdater::WaveSelectChangeUpdater(VoiceParameterModelMap* voices, JobReceiver* waveformReflect)
    : voices(voices)
    , waveformReflect(waveformReflect)
{
    // Attaches to the elements of the voices the map holds now. The block carries many other
    // parameters, hence the index test at the top of trigger.
    forEachElement(voices, [this](VoiceParameterModel::ElementNode& element) { attachTo(element.param8); });
}

void WaveSelectChangeUpdater::trigger(ModelSrv::ModelPart* part, const std::uint8_t* value, std::uint16_t index)
{
    if (index != 1)
        return;
    const ElementOf at = elementOf(part);
    if (at.element == nullptr)
        return;
    std::uint16_t number = 0;
    (void)at.element->param16.readValue(&number, 0, false);
    // Switching to user with number 3000 stored writes 2048 instead, and the nested write reaches
    // WaveNumberChangeUpdater, which loads it. Number 2048 itself is still in range and goes
    // straight to the reflect below.
    if (*value == 1 && number > UserWaveMax) {
        // The wave number's own updater loads the limited waveform.
        const std::uint16_t limited = UserWaveMax;
        (void)at.element->param16.writeValue(&limited, 0, true);
        // Returning here keeps the waveform from being loaded twice, once by the nested write and
        // once below.
        return;
    }
    reflectWaveform(waveformReflect, at.voice->getPartNumber(), at.element->getId(), number, *value);
}

WaveNumberChangeUpdater::WaveNumberChangeUpdater(VoiceParameterModelMap* voices, JobReceiver* waveformReflect)
    : voices(voices)
    , waveformReflect(waveformReflect)
{
    forEachElement(voices, [this](VoiceParameterModel::ElementNode& element) { attachTo(element.param16); });
}

void WaveNumberChangeUpdater::trigger(ModelSrv::ModelPart* part, const std::uint16_t* value, std::uint16_t index)
{
    if (index != 0)
        return;
    const ElementOf at = elementOf(part);
    if (at.element == nullptr)
        return;
    // Mirror of WaveSelectChangeUpdater: here the number is the new value and the select is read
    // from the element's other block.
    const std::uint8_t select = read8(at.element->param8, 1);
    reflectWaveform(waveformReflect, at.voice->getPartNumber(), at.element->getId(), *value, select);
}

// ---- voice type and metronome

VoiceTypeChangeUpdater::VoiceTypeChangeUpdater(VoiceParameterModelMap* voices)
    : voices(voices)
{
    forEachVoice(voices, [this](VoiceParameterModel& voice) { attachTo(voice.common.type); });
}

void VoiceTypeChangeUpdater::trigger(ModelSrv::ModelPart* part, const std::uint8_t*, std::uint16_t)
{
    VoiceParameterModel* voice = voiceOf(part);
    if (voice == nullptr)
        return;
    constexpr std::uint16_t NumberOfElement = 22;
    Param8Block& common = voice->common.param8;
    // getCurrentDefault takes no index and answers for the current one, so the index has to be set
    // first. This moves the block's current index as a side effect.
    common.setCurrentIndex(NumberOfElement);
    write8(common, NumberOfElement, common.getCurrentDefault(), false);
}

MetronomeChangeUpdater::MetronomeChangeUpdater(SystemParameterModel* system, JobReceiver* metronomeReflect)
    : system(system)
    , metronomeReflect(metronomeReflect)
{
    attachTo(system->sequencer.param8);
}

void MetronomeChangeUpdater::trigger(ModelSrv::ModelPart*, const std::uint8_t* value, std::uint16_t index)
{
    constexpr std::uint16_t ClickType = 3;
    constexpr std::uint16_t MetronomePart = 16;
    if (index != ClickType)
        return;
    // The click type becomes the program of a fixed bank, MSB 255 and LSB 0. Bank and program go
    // as three single bytes here, not packed into one content number as in a voice load.
    JOB::ArgumentMemory request(0);
    EvtSrv::writeUShort(request, MetronomePart);
    EvtSrv::writeByte(request, 0xFF);
    EvtSrv::writeByte(request, 0);
    EvtSrv::writeByte(request, *value);
    runJob(metronomeReflect, request);
}

// ---- corrections

void CategoryCorrectUpdater::trigger(ModelSrv::ModelPart* part, const std::uint8_t*, std::uint16_t index)
{
    // Works on the block that changed rather than on a stored one, so the same rule serves the
    // common block of every attached voice as well as the multi common block.
    auto* block = dynamic_cast<Param8Block*>(part);
    if (index != 0 || block == nullptr)
        return;
    // Writes the value just read, for the sake of the check made while writing. The nested write
    // has index 1, which fails the test above, so it does not recurse.
    write8(*block, 1, read8(*block, 1), false);
}

VoiceCommonCorrectUpdater::VoiceCommonCorrectUpdater(VoiceParameterModelMap* voices)
    : voices(voices)
{
    forEachVoice(voices, [this](VoiceParameterModel& voice) { attachTo(voice.common.param8); });
}

MultiCommonCorrectUpdater::MultiCommonCorrectUpdater(Param8Block& block)
    : block(&block)
{
    attachTo(block);
}

VoiceElementCorrectUpdater::VoiceElementCorrectUpdater(VoiceParameterModelMap* voices)
    : voices(voices)
{
    forEachElement(voices, [this](VoiceParameterModel::ElementNode& element) { attachTo(element.param8); });
}

void VoiceElementCorrectUpdater::trigger(ModelSrv::ModelPart* part, const std::uint8_t* value, std::uint16_t index)
{
    constexpr std::uint16_t EqType = 119;
    constexpr std::uint16_t EqQ = 120;
    // "EQ Low Frequency", "EQ Low Gain", "EQ High Frequency", "EQ High Gain"
    // (121-124) for "2 Band", "P.EQ" and any other type.
    constexpr std::uint8_t bands[3][4] = {{54, 64, 231, 64}, {157, 64, 0, 0}, {0, 0, 0, 0}};
    auto* block = dynamic_cast<Param8Block*>(part);
    if (index != EqType || block == nullptr)
        return;
    // Q and the bands are written with indexes 120 to 124, none of which is EqType, so these
    // nested writes end at the test above.
    write8(*block, EqQ, 0, true);
    // Types 0 and 1 have their own row, and anything higher shares the row of zeros. Type 1 thus
    // writes 157, 64, 0, 0 to indexes 121 to 124, while type 5 writes four zeros.
    const auto& row = bands[*value < 2 ? *value : 2];
    for (std::uint16_t i = 0; i < 4; ++i)
        write8(*block, static_cast<std::uint16_t>(EqQ + 1 + i), row[i], true);
}

MultiPartCorrectUpdater::MultiPartCorrectUpdater(MultiParameterModel* multi, VoiceParameterModelMap* voices,
                                                 GeneralStateManagementTool* general, GroupIdManagementTool* groupIds)
    : multi(multi)
    , voices(voices)
    , general(general)
    , groupIds(groupIds)
{
    for (std::uint16_t part = 0; part < multi->parts.getElementCount(); ++part)
        attachTo(multi->parts[part].param8);
}

void MultiPartCorrectUpdater::trigger(ModelSrv::ModelPart* part, const std::uint8_t* value, std::uint16_t index)
{
    constexpr std::uint16_t PartMode = 2, ReverbSend = 14, ChorusSend = 15;
    constexpr std::uint16_t VoiceMonoPoly = 25, VoiceReverbSend = 35, VoiceChorusSend = 36;
    constexpr std::uint16_t CommonReverbSend = 24, CommonChorusSend = 25;
    if (index != PartMode && index != ReverbSend && index != ChorusSend)
        return;
    if (part == nullptr || part->getParentNode() == nullptr || voices == nullptr)
        return;
    const std::uint16_t partNumber = part->getParentNode()->getId();
    // The voice map can be shorter than the multi's part list or have empty slots. Such parts are
    // skipped, since there is no voice block whose updater could take the value.
    if (partNumber >= voices->getPartSum() || !voices->holdsPart(partNumber))
        return;
    Param8Block& voiceCommon = voices->parts(partNumber)->common.param8;

    // Suspend and resume form a pair around everything handed on below. Do not add a return
    // between them, or the group would stay suspended.
    if (groupIds != nullptr)
        groupIds->suspendGroupId(GroupIdManagementTool::GroupId_ModeTransition);
    if (index == PartMode) {
        // The part mode goes out as the voice's mono/poly parameter; the voice model itself keeps
        // its stored value.
        voiceCommon.handToFirstUpdater(*value, VoiceMonoPoly);
    } else {
        const bool reverb = index == ReverbSend;
        const std::uint16_t voiceIndex = reverb ? VoiceReverbSend : VoiceChorusSend;
        // A send is handed on twice, first as set and then after scaling, so the scaled value is
        // the last one to arrive. Outside performance state both are equal.
        voiceCommon.handToFirstUpdater(*value, voiceIndex);
        std::uint8_t scaled = *value;
        if (general != nullptr && general->isStatePerformance()) {
            const std::uint8_t common = read8(multi->common.param8, reverb ? CommonReverbSend : CommonChorusSend);
            // In performance state the common send acts as a factor of common / 127: a part send
            // of 100 with common 64 gives 6400 / 127 = 50, rounded down. Multiplying before
            // dividing matters, as 64 / 127 alone would be 0 in integers. A common send of 127
            // leaves the part's value unchanged.
            scaled = static_cast<std::uint8_t>(static_cast<unsigned>(*value) * common / 127u);
        }
        voiceCommon.handToFirstUpdater(scaled, voiceIndex);
    }
    if (groupIds != nullptr)
        groupIds->resumeGroupId();
}

MasterEqCorrectUpdater::MasterEqCorrectUpdater(Param8Block& multiMasterEq, Param8Block& systemMasterEq)
    : multiMasterEq(&multiMasterEq)
    , systemMasterEq(&systemMasterEq)
{
    attachTo(multiMasterEq);
    attachTo(systemMasterEq);
}

void MasterEqCorrectUpdater::trigger(ModelSrv::ModelPart* part, const std::uint8_t* value, std::uint16_t index)
{
    constexpr std::uint16_t LowFrequency = 1, LowShape = 3;
    constexpr std::uint8_t Peak = 1, LowestPeakFrequency = 10;
    // Both master EQ blocks are watched, so the block is taken from the part that changed and the
    // other one stays untouched.
    auto* block = dynamic_cast<Param8Block*>(part);
    if (index != LowShape || *value != Peak || block == nullptr)
        return;
    // Only raises: a frequency of 4 becomes 10, while 10 or more is kept. The write has index 1,
    // so it does not pass the shape test again.
    if (read8(*block, LowFrequency) < LowestPeakFrequency)
        write8(*block, LowFrequency, LowestPeakFrequency, false);
}

SysSystemCorrectUpdater::SysSystemCorrectUpdater(Param8Block& block)
    : block(&block)
{
    attachTo(block);
}

// The table is indexed by bank value: banks 0 to 11 hold 128 programs, 12 holds 72, 13 holds 32,
// 14 holds 128 and 15 just one.
std::uint16_t SysSystemCorrectUpdater::programCount(std::uint8_t bank)
{
    // PRE1-PRE9 and USR1-USR3, PDR, UDR, GM, GMDR.
    constexpr std::uint16_t counts[] = {128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 72, 32, 128, 1};
    // Ties the table to 16 banks, so dropping or adding an entry fails to compile instead of
    // shifting the banks after it unnoticed.
    static_assert(std::size(counts) == 16);
    return bank < std::size(counts) ? counts[bank] : 0;
}

void SysSystemCorrectUpdater::trigger(ModelSrv::ModelPart*, const std::uint8_t* value, std::uint16_t index)
{
    if (index != 41 && index != 44 && index != 48)
        return;
    const std::uint16_t count = programCount(*value);
    // Each bank is directly followed by its program, so the pairs are 41/42, 44/45 and 48/49.
    const auto programIndex = static_cast<std::uint16_t>(index + 1);
    // Bank 12 with program 100 stored gives 71, the last of 72; program 71 or lower is kept. A
    // count of 0 means an unknown bank and must be ruled out first, because every program would
    // pass the comparison and count - 1 would end up as 255.
    if (count != 0 && read8(*block, programIndex) >= count)
        write8(*block, programIndex, static_cast<std::uint8_t>(count - 1), false);
}

CurrentNumberCorrectUpdater::CurrentNumberCorrectUpdater(Param8Block& block, std::uint16_t programIndex)
    : block(&block)
    , programIndex(programIndex)
{
    attachTo(block);
}

void CurrentNumberCorrectUpdater::trigger(ModelSrv::ModelPart*, const std::uint8_t* value, std::uint16_t index)
{
    // The copy lands one index higher and so does not trigger itself again. With programIndex 2 it
    // is written to 3, with 0 to 1.
    if (index == programIndex)
        write8(*block, static_cast<std::uint16_t>(programIndex + 1), *value, true);
}

// The voice and performance blocks start with two bank bytes, which puts the program at 2 and its
// copy at 3. The voice block is also watched by ProgramChangeUpdater, so one program write there
// sets off both.
AddVoiceCorrectUpdater::AddVoiceCorrectUpdater(AdditionalParameterModel* additional)
    : CurrentNumberCorrectUpdater(additional->voice.param8, 2)
{
}
AddPerfCorrectUpdater::AddPerfCorrectUpdater(AdditionalParameterModel* additional)
    : CurrentNumberCorrectUpdater(additional->performance.param8, 2)
{
}
// No bank bytes come first in the multi and master blocks, so the program is at 0 and its copy at
// 1.
AddMultiCorrectUpdater::AddMultiCorrectUpdater(AdditionalParameterModel* additional)
    : CurrentNumberCorrectUpdater(additional->multi.param8, 0)
{
}
AddMasterCorrectUpdater::AddMasterCorrectUpdater(AdditionalParameterModel* additional)
    : CurrentNumberCorrectUpdater(additional->master.param8, 0)
{
}

} // namespace CMA
