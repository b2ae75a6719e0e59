// The Assistant's mode transitions: what leaving and entering Voice,
// Performance, Multi and Master do to the models, the tone generator and
// the output.

#include "eventports/MemoryHolder.h"
#include "eventports/ResultCodes.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/JobReceiver.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/jobs/MasterJobs.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "parammodel/messaging/assistant/ParamAccess.h"
#include "parammodel/messaging/assistant/SendMessageBridge.h"

#include <array>

namespace CMA {

namespace {

using ParamAccess::get;
using ParamAccess::set;

// Editor-state common and part parameters.
constexpr std::uint16_t Common_CurrentSelectPart = 0;
constexpr std::uint16_t Common_CurrentSelectAudioPart = 1;
// The same index is used in the common block and in the part blocks, so one constant serves a
// whole performance or multi as well as a single part.
constexpr std::uint16_t ModeEditCompare = EditCompareParam8::Param_ModeEditCompare;
constexpr std::uint16_t Part_AssignableSwitch1 = 5;
constexpr std::uint16_t Part_AssignableSwitch2 = 6;
// "Mode Edit/Compare" values.
constexpr std::uint8_t EditOff = 0;
constexpr std::uint8_t Edit = 1;
constexpr std::uint8_t Compare = 2;

// Editor-state bank and program bookkeeping.
constexpr std::uint16_t Bank_Msb = 0;
constexpr std::uint16_t Bank_Lsb = 1;
constexpr std::uint16_t Bank_ProgramNumber = 2;
constexpr std::uint16_t Bank_CurrentNumber = 3;
// A multi has no bank bytes, so its program and current numbers sit at 0 and 1, not at 2 and 3 as
// in the voice and performance blocks. The two sets of constants cannot be exchanged.
constexpr std::uint16_t Multi_ProgramNumber = 0;
constexpr std::uint16_t Multi_CurrentNumber = 1;
// The master node's backups of the three selections.
constexpr std::uint16_t Backup_VoiceMsb = 3;
constexpr std::uint16_t Backup_VoiceLsb = 4;
constexpr std::uint16_t Backup_VoiceProgram = 5;
constexpr std::uint16_t Backup_PerfMsb = 6;
constexpr std::uint16_t Backup_PerfLsb = 7;
constexpr std::uint16_t Backup_PerfProgram = 8;
constexpr std::uint16_t Backup_MultiProgram = 9;

// Multi part and audio-input part parameters.
constexpr std::uint16_t Part_PartSwitch = 0;
constexpr std::uint16_t Part_VoiceWithArp = 19;
constexpr std::uint16_t Part_FirstReceiveSwitch = 24;
// The last index is included: 24 to 41 are 18 switches.
constexpr std::uint16_t Part_LastReceiveSwitch = 41;

// System parameters re-sent on entering Voice.
constexpr std::uint16_t AudioInput_ResentSum = 7;
constexpr std::uint16_t System_AdConnectType = 27;
constexpr std::uint16_t MasterEq_ResentSum = 18;

// The sub-operation that recalls an edit and keeps it.
constexpr std::uint8_t RecallKeep = 3;

constexpr std::uint8_t VoiceModeTgParts = 16;
constexpr std::uint8_t PerformanceModeTgParts = 4;
constexpr std::uint8_t AllTgParts = 16;
constexpr std::uint8_t PerformanceChannels = 4;
constexpr std::uint8_t AllChannels = 16;
// One more than PerformanceChannels: entering Performance clears five part bank selects but resets
// the controllers of four channels.
constexpr std::uint8_t PerformanceBankParts = 5;

// Reset all controllers (controller 121) of a channel.
constexpr std::uint8_t ResetAllControllers = 0x79;

void resend(ModelParams<std::uint8_t>& block, std::uint16_t index)
{
    // notifyUpdaters takes no index, so the cursor has to be placed first. The value itself is not
    // written; the block's cursor stays on this index afterwards.
    block.setCurrentIndex(index);
    block.notifyUpdaters(true);
}

// Every parameter of an effect block that its type has.
void resendPresent(ModelParams<std::uint16_t>& block)
{
    // Without a spec nothing tells which parameters the current type has, so nothing is sent.
    auto* spec = block.getSpec();
    if (spec == nullptr)
        return;
    for (std::uint16_t index = 0; index < block.getElementSum(); ++index) {
        if (!spec->isPublished(index))
            continue;
        block.setCurrentIndex(index);
        block.notifyUpdaters(true);
    }
}

// "Mode Edit/Compare": a compare goes back to edit (with force, so that
// its updaters bring the edit back).
void compareToEdit(ModelParams<std::uint8_t>& block, bool force)
{
    // Off and Edit are left alone; only 2 becomes 1. Callers that test for Edit right afterwards
    // therefore treat a former compare and a plain edit alike.
    if (get(block, ModeEditCompare) == Compare)
        set(block, ModeEditCompare, Edit, force);
}

} // namespace

// ---- the operations

void Assistant::changeState(std::uint32_t state, std::uint32_t)
{
    const std::uint32_t previous = generalState.currentState();
    // Asking for the mode already in force does nothing, so a mode is never left and entered again
    // by a repeated request.
    if (state == previous)
        return;
    bool fromStart = false;
    // Output during the transition goes under the mode transition group. The resume below must be
    // reached on every path, since receiveMain's debug check compares the group and its stack
    // depth.
    groupIds.suspendGroupId(GroupIdManagementTool::GroupId_ModeTransition);
    // The leave step runs while generalState still names the old mode, and the enter step only
    // after setGeneralState. Moving that call would change what the mode queries answer in these
    // steps.
    switch (previous) {
    case StmcSrv::StateTyp_GeneralVoice:
        leaveVoice();
        break;
    case StmcSrv::StateTyp_GeneralPerformance:
        leavePerformance();
        break;
    case StmcSrv::StateTyp_GeneralMulti:
        leaveMulti();
        break;
    case StmcSrv::StateTyp_GeneralDemo:
        break;
    // Any state that is none of the four modes counts as the start, and there is nothing to leave.
    default: {
        // The first mode: part 1 and the first audio part are selected.
        ModelParams<std::uint8_t>& common = coreModel.getAdditionalModel()->common.param8;
        set<std::uint8_t>(common, Common_CurrentSelectPart, 0, false);
        set<std::uint8_t>(common, Common_CurrentSelectAudioPart, 1, false);
        fromStart = true;
        break;
    }
    }
    generalState.setGeneralState(state);
    switch (state) {
    case StmcSrv::StateTyp_GeneralVoice:
        enterVoice();
        break;
    case StmcSrv::StateTyp_GeneralPerformance:
        enterPerformance();
        break;
    case StmcSrv::StateTyp_GeneralMulti:
        enterMulti();
        break;
    default:
        break;
    }
    groupIds.resumeGroupId();
    // Sent after the group is resumed, so it is not part of the transition's output. It is left
    // out for the first mode and while no sequencer is connected.
    if (!fromStart && sequencerPort != nullptr)
        sendStopAll();
}

// There is no early return for an unchanged state: MasterOn runs enterMaster even if master was
// already on, and the backups are taken again.
void Assistant::changeStateMaster(std::uint32_t state, std::uint32_t)
{
    groupIds.suspendGroupId(GroupIdManagementTool::GroupId_ModeTransition);
    // Leaving needs a real change from on to off, and runs before the state changes. Entering runs
    // after it, so isStateMaster already reflects the new state there.
    if (generalState.masterState() == StmcSrv::StateTyp_MasterOn && state == StmcSrv::StateTyp_MasterOff)
        leaveMaster();
    generalState.setMasterState(state);
    if (state == StmcSrv::StateTyp_MasterOn)
        enterMaster();
    groupIds.resumeGroupId();
}

void Assistant::changeStateRemote(std::uint32_t state, std::uint32_t)
{
    generalState.setRemoteState(state);
}

void Assistant::changeStateAudio(std::uint32_t state, std::uint32_t)
{
    generalState.setAudioState(state);
}

void Assistant::changeStateRunning(std::uint32_t state, std::uint32_t)
{
    generalState.setRunningState(state);
}

std::uint32_t Assistant::changeCacheStateToManager(bool)
{
    return generalState.requestPendingGeneralState();
}

// ---- shared steps

void Assistant::sendStopAll()
{
    JOB::ArgumentMemory request(0);
    JOB::ArgumentMemory reply(0);
    // Callers must have checked sequencerPort, because the index is also 0 when no sequencer is
    // connected.
    sendClientPort(sequencerClientIndex, EvtTyp_StopAll, &request, &reply, EvtSrv::EvtBehave_Void);
}

// Builds the recall request in the order it is written: first the sub-operation, then the part
// number if withPart is set. Keeping the edit of part 5 gives 3 followed by 5; without a part the
// request holds only the 3.
void Assistant::recallKeepingEdit(std::uint32_t eventType, bool withPart, std::uint16_t part)
{
    JOB::ArgumentMemory request(RecallKeep);
    if (withPart)
        EvtSrv::writeUShort(request, part);
    postOwnEvent(eventType, request);
}

void Assistant::recallPartKeepingEdit(std::uint16_t part)
{
    // No job takes a part's recall unless one is registered for it; without
    // one the part only leaves its edit.
    if (findJob(EvtTyp_JobMixVoiceRecall) != nullptr)
        recallKeepingEdit(EvtTyp_JobMixVoiceRecall, true, part);
}

// Resets a channel on both sides: the tone generator gets the MIDI message and the RPN tuning
// reset, and the editor state's two assignable switches are cleared to match.
void Assistant::resetControllers(std::uint8_t channel)
{
    // The low four bits of the status byte carry the channel, so channel 3 gives B3 79 00. The
    // mask keeps a larger number from spilling into the message type.
    const std::array<std::uint8_t, TGInterfaceBuffer::RecordSize> message{
        static_cast<std::uint8_t>(0xB0 | (channel & 0x0F)), ResetAllControllers, 0x00};
    bridge->sendTgCommand(SendMessageTools::TgCmd_ControlChange, message.data());
    sendTools.sendRpnTuningReset(channel);
    AdditionalParameterModel* state = coreModel.getAdditionalModel();
    // Channels run up to 15 here, so the part count is checked first. A channel without a part
    // still gets its messages, but has no switches to clear.
    if (channel < state->parts.getElementCount()) {
        ModelParams<std::uint8_t>& part = state->parts[channel].param8;
        set<std::uint8_t>(part, Part_AssignableSwitch1, 0, false);
        set<std::uint8_t>(part, Part_AssignableSwitch2, 0, false);
    }
}

// ---- Voice

void Assistant::leaveVoice()
{
    jobTools->turnoffVoiceMuteSoloSwitch(0);
    ModelParams<std::uint8_t>& part = coreModel.getAdditionalModel()->parts[0].param8;
    // A compare has to end before the recall, so that the edit is what gets kept. From 2 the value
    // goes to 1, the recall is posted, and it ends at 0; from 0 nothing is posted or written.
    compareToEdit(part, true);
    if (get(part, ModeEditCompare) == Edit) {
        recallKeepingEdit(EvtTyp_JobVoiceRecall);
        set(part, ModeEditCompare, EditOff, true);
    }
    // A voice compare may have left part 1's models without updates.
    if (VoiceParameterModel* voice = coreModel.getVoiceModel(0))
        voice->enableUpdate(true);
    // Updates are enabled unconditionally, whether or not a compare had disabled them. Only the
    // voice model can be null and is tested for it.
    coreModel.getMultiModel()->enableUpdate(true);
    coreModel.getArpeggioModel()->enableUpdate(true);
    coreModel.getAdditionalModel()->voice.enableUpdate(true);
}

// The order of the steps matters: switch everything off first, then turn on what the single voice
// needs, send the system's own blocks, and reflect the current voice last.
void Assistant::enterVoice()
{
    // Starts at 1 because part 0 plays the voice and is set up separately below; parts 1 to 15 get
    // the command.
    for (std::uint8_t part = 1; part < VoiceModeTgParts; ++part)
        sendTools.sendTgCommandMultiPart(part);
    jobTools->turnoffAllInsertionSwitch();

    MultiParameterModel* multi = coreModel.getMultiModel();
    ModelParams<std::uint8_t>& part = multi->parts[0].param8;
    // Must follow turnoffAllInsertionSwitch, which would otherwise switch part 0 off again. The
    // write is forced, as are those of the part switch and the receive switches.
    set<std::uint8_t>(part, MultiParameterModel::PartNode::Param_InsertionSwitch, 1, true);
    if (multi->audioInputParts.getElementCount() > 0)
        set<std::uint8_t>(multi->audioInputParts[0].param8,
                          MultiParameterModel::AudioInputPartNode::Param_InsertionSwitch, 1, true);
    set<std::uint8_t>(part, Part_PartSwitch, 1, true);
    // A multi or performance may have left some receive switches off, so the whole range is set to
    // 1 for the voice's part.
    for (std::uint16_t index = Part_FirstReceiveSwitch; index <= Part_LastReceiveSwitch; ++index)
        set<std::uint8_t>(part, index, 1, true);

    // The system's A/D input and effects are Voice's own: send them again.
    SystemParameterModel* system = coreModel.getSystemModel();
    // The resends only notify updaters and leave the system's values unchanged. A model without an
    // audio input part skips this block but still sends the rest.
    if (system->audioInputParts.getElementCount() > 0)
        for (std::uint16_t index = 0; index < AudioInput_ResentSum; ++index)
            resend(system->audioInputParts[0].param8, index);
    resend(system->system.param8, System_AdConnectType);
    // Two limits apply: at most two blocks, and no more than the model has. With one block only
    // index 0 is sent.
    for (std::uint16_t block = 0; block < system->adInsertion.blocks.getElementCount() && block < 2; ++block)
        resendPresent(system->adInsertion.blocks[block].param16);
    for (std::uint16_t index = 0; index < MasterEq_ResentSum; ++index)
        resend(system->masterEq.param8, index);
    resendPresent(system->masterEffect.param16);

    set<std::uint8_t>(part, Part_VoiceWithArp, 0, false);
    jobTools->turnoffAllArpeggioSwitch();
    jobTools->turnoffMultiMuteSoloSwitch();
    // Both bank select collectors are emptied so that nothing gathered in the previous mode
    // carries over into Voice.
    voiceBankSelect.clear();
    sysExVoiceBankSelect.clear();

    // The controller reset is held off around the voice reflect and must be turned on again below,
    // also when no reflect is registered. Do not return early between the two calls.
    jobTools->changeoverControllerReset(false);
    if (findJob(EvtTyp_ReflectOfVoice) != nullptr) {
        ModelParams<std::uint8_t>& voice = coreModel.getAdditionalModel()->voice.param8;
        // Uses the current number and not the program number, together with the two bank bytes, so
        // the content is the voice last in force.
        const std::uint32_t content =
            JobTools::getVoiceContentNumber(get(voice, Bank_Msb), get(voice, Bank_Lsb), get(voice, Bank_CurrentNumber));
        // The voice reflect's arguments: content, part, program-change flag.
        JOB::ArgumentMemory request;
        EvtSrv::writeULong(request, content);
        EvtSrv::writeUShort(request, 0);
        EvtSrv::writeByte(request, 1);
        postOwnEvent(EvtTyp_ReflectOfVoice, request);
    }
    jobTools->changeoverControllerReset(true);
}

// ---- Performance

void Assistant::leavePerformance()
{
    jobTools->turnoffMultiMuteSoloSwitch();
    AdditionalParameterModel* state = coreModel.getAdditionalModel();
    ModelParams<std::uint8_t>& common = state->common.param8;
    // As in Voice, a compare is first turned back to edit with force, so the edit exists when the
    // recall is posted.
    compareToEdit(common, true);
    if (get(common, ModeEditCompare) != EditOff) {
        recallKeepingEdit(EvtTyp_JobPerfRecall);
        set(common, ModeEditCompare, EditOff, true);
    }
    for (std::uint16_t part = 0; part < PerformanceChannels; ++part) {
        VoiceParameterModel* voice = coreModel.getVoiceModel(part);
        // Updates are off while the part's edit state is cleared and come on again at the end of
        // the loop body. A part without a voice model still has its state cleared.
        if (voice != nullptr)
            voice->enableUpdate(false);
        ModelParams<std::uint8_t>& node = state->parts[part].param8;
        // Not forced, and no part recall follows: for the parts only the marker goes from 2 or 1
        // to 0, while the recall above covers the performance.
        compareToEdit(node, false);
        if (get(node, ModeEditCompare) == Edit)
            set(node, ModeEditCompare, EditOff, false);
        if (voice != nullptr)
            voice->enableUpdate(true);
    }
    // A temporary receiver, used only for its enableModelUpdates and gone at the end of the
    // statement. It never enters the dispatch lists, so it takes no events.
    JobReceiver(jobTools.get(), EvtTyp_TryComparisonOfPerf).enableModelUpdates(true);
    state->performance.tryComparison.writeValue(0, false);
    coreModel.getMultiModel()->common.name.setString("", false);
}

void Assistant::enterPerformance()
{
    // Parts 0 to 3 belong to the performance; the command goes to parts 4 to 15.
    for (std::uint8_t part = PerformanceModeTgParts; part < AllTgParts; ++part)
        sendTools.sendTgCommandMultiPart(part);
    perfBankSelect.clear();
    for (std::uint16_t part = 0; part < PerformanceBankParts; ++part) {
        partBankSelects[part].clear();
        sysExPartBankSelects[part].clear();
    }
    for (std::uint8_t channel = 0; channel < PerformanceChannels; ++channel)
        resetControllers(channel);
    // In master mode the current number is written to the program number with force, so the
    // updaters run even if the value is already the same. Outside master nothing is selected here.
    if (generalState.isStateMaster()) {
        ModelParams<std::uint8_t>& performance = coreModel.getAdditionalModel()->performance.param8;
        set(performance, Bank_ProgramNumber, get(performance, Bank_CurrentNumber), true);
    }
}

// ---- Multi

void Assistant::leaveMulti()
{
    jobTools->turnoffMultiMuteSoloSwitch();
    AdditionalParameterModel* state = coreModel.getAdditionalModel();
    ModelParams<std::uint8_t>& common = state->common.param8;
    // A compare (2) stays as it is.
    if (get(common, ModeEditCompare) == Edit) {
        // The recall is posted while the mode still reads Edit, and the marker is cleared
        // afterwards. The write is not forced, unlike the one in leavePerformance.
        recallKeepingEdit(EvtTyp_JobMixRecall);
        set(common, ModeEditCompare, EditOff, false);
    }
    for (std::uint16_t part = 0; part < state->parts.getElementCount(); ++part) {
        ModelParams<std::uint8_t>& node = state->parts[part].param8;
        // Parts in compare are skipped just like parts without an edit, so their value stays at 2.
        if (get(node, ModeEditCompare) != Edit)
            continue;
        recallPartKeepingEdit(part);
        set(node, ModeEditCompare, EditOff, false);
    }
    JobReceiver(jobTools.get(), EvtTyp_TryComparisonOfMulti).enableModelUpdates(true);
    state->multi.tryComparison.writeValue(0, false);
    coreModel.getMultiModel()->common.name.setString("", false);
}

void Assistant::enterMulti()
{
    for (auto& tool : partBankSelects)
        tool.clear();
    for (auto& tool : sysExPartBankSelects)
        tool.clear();
    for (std::uint8_t channel = 0; channel < AllChannels; ++channel)
        resetControllers(channel);
    if (generalState.isStateMaster()) {
        // The controllers of the 16 channels have just been reset, so the reset is held off while
        // the forced program number takes effect, and then allowed again.
        jobTools->changeoverControllerReset(false);
        ModelParams<std::uint8_t>& multi = coreModel.getAdditionalModel()->multi.param8;
        set(multi, Multi_ProgramNumber, get(multi, Multi_CurrentNumber), true);
        jobTools->changeoverControllerReset(true);
    }
}

// ---- Master

void Assistant::enterMaster()
{
    AdditionalParameterModel* state = coreModel.getAdditionalModel();
    // The mode below master is still in force here. In Voice only part 0 can hold an edit; the
    // other branch handles the common block and then the parts.
    if (generalState.isStateVoice()) {
        ModelParams<std::uint8_t>& part = state->parts[0].param8;
        compareToEdit(part, true);
        if (get(part, ModeEditCompare) == Edit) {
            recallKeepingEdit(EvtTyp_JobVoiceRecall);
            set(part, ModeEditCompare, EditOff, true);
        }
    } else {
        ModelParams<std::uint8_t>& common = state->common.param8;
        compareToEdit(common, true);
        if (get(common, ModeEditCompare) != EditOff) {
            // Neither recall applies in a mode other than Performance or Multi, but the marker is
            // still cleared.
            if (generalState.isStatePerformance())
                recallKeepingEdit(EvtTyp_JobPerfRecall);
            else if (generalState.isStateMulti())
                recallKeepingEdit(EvtTyp_JobMixRecall);
            set(common, ModeEditCompare, EditOff, true);
        }
        for (std::uint16_t part = 0; part < state->parts.getElementCount(); ++part) {
            VoiceParameterModel* voice = coreModel.getVoiceModel(part);
            if (voice != nullptr)
                voice->enableUpdate(false);
            ModelParams<std::uint8_t>& node = state->parts[part].param8;
            compareToEdit(node, false);
            if (get(node, ModeEditCompare) == Edit) {
                // Only a multi asks for part recalls. In the other modes of this branch an edited
                // part just loses its marker.
                if (generalState.isStateMulti())
                    recallPartKeepingEdit(part);
                set(node, ModeEditCompare, EditOff, false);
            }
            if (voice != nullptr)
                voice->enableUpdate(true);
        }
    }

    // The selections are saved once the edits are settled and before the master updaters are
    // enabled. The numbers come from the current fields, so a voice with current number 20 is
    // saved as 20 whatever its program number field holds.
    ModelParams<std::uint8_t>& master = state->master.param8;
    ModelParams<std::uint8_t>& voice = state->voice.param8;
    ModelParams<std::uint8_t>& performance = state->performance.param8;
    set(master, Backup_VoiceMsb, get(voice, Bank_Msb), false);
    set(master, Backup_VoiceLsb, get(voice, Bank_Lsb), false);
    set(master, Backup_VoiceProgram, get(voice, Bank_CurrentNumber), false);
    set(master, Backup_PerfMsb, get(performance, Bank_Msb), false);
    set(master, Backup_PerfLsb, get(performance, Bank_Lsb), false);
    set(master, Backup_PerfProgram, get(performance, Bank_CurrentNumber), false);
    set(master, Backup_MultiProgram, get(state->multi.param8, Multi_CurrentNumber), false);

    for (std::uint8_t channel = 0; channel < AllChannels; ++channel)
        resetControllers(channel);
    // The next master reflect takes its mode from the mode now in force.
    if (auto* master = dynamic_cast<MasterReflect*>(findJob(EvtTyp_ReflectOfMaster)))
        master->setFirstReflect(1);
    // Enabled last, after the backups are stored and the first reflect is marked. A master change
    // handled earlier could alter the selections before they were saved.
    coreModel.enableMasterChangeUpdater(true);
    coreModel.enableMasterProgramChangeUpdater(true);
}

void Assistant::leaveMaster()
{
    // The updaters are off while the backups are written back. Otherwise they could react to a
    // half-restored selection, such as the saved MSB with the LSB still from master mode.
    coreModel.enableMasterProgramChangeUpdater(false);
    coreModel.enableProgramChangeUpdater(false);
    coreModel.enablePerformanceChangeUpdater(false);
    coreModel.enableMultiChangeUpdater(false);

    AdditionalParameterModel* state = coreModel.getAdditionalModel();
    ModelParams<std::uint8_t>& master = state->master.param8;
    ModelParams<std::uint8_t>& voice = state->voice.param8;
    ModelParams<std::uint8_t>& performance = state->performance.param8;
    set(voice, Bank_Msb, get(master, Backup_VoiceMsb), false);
    set(voice, Bank_Lsb, get(master, Backup_VoiceLsb), false);
    set(voice, Bank_ProgramNumber, get(master, Backup_VoiceProgram), false);
    set(performance, Bank_Msb, get(master, Backup_PerfMsb), false);
    set(performance, Bank_Lsb, get(master, Backup_PerfLsb), false);
    set(performance, Bank_CurrentNumber, get(master, Backup_PerfProgram), false);
    set(state->multi.param8, Multi_CurrentNumber, get(master, Backup_MultiProgram), false);

    // On again only after the last restored value. The master program change updater stays off
    // until enterMaster enables it.
    coreModel.enableProgramChangeUpdater(true);
    coreModel.enablePerformanceChangeUpdater(true);
    coreModel.enableMultiChangeUpdater(true);
}

} // namespace CMA
