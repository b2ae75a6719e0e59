/*
 * Reacts to changes of the editing state (selected part, solo, mute, compare, bypass, tempo,
 * favourites) with instrument messages and tone-generator commands. A changed value reaches the
 * updater registered at its block, which picks a handler by parameter index. Solo, mute and bypass
 * handlers first re-send the dependent parameters of the multi, voice or system model inside
 * output group 40, and those with a byte of their own send it after the group has ended. Compare
 * handlers post a recall job and switch the updates of the sounding models off or on. The set at
 * the end owns the updaters, and the model it registers them with must outlive it.
 */
#include "parammodel/messaging/updaters/AdditionalParameterUpdater.h"

#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/EventTypes.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/messaging/messages/SysExAddressTables.h"
#include "parammodel/messaging/tools/InsertionUnitManagementTool.h"
#include "parammodel/messaging/tools/SendMessageTools.h"

namespace CMA {

namespace {

constexpr std::uint16_t GroupId_ModeTransition = GroupIdManagementTool::GroupId_ModeTransition;
// Loops over voices and parts run to this fixed number, so each model fetched in them is checked
// for null first.
constexpr std::uint16_t VoiceSum = 16;
constexpr std::uint16_t ElementSum = 8;

// Output group 40 for the lifetime of the object: what the other models'
// updaters send meanwhile changes tone-generator values only.
class ModeTransitionGroup {
public:
    // Suspends on construction and resumes in the destructor, so an early return inside the scope
    // cannot leave the output suspended. The scope has to close before a handler sends its own
    // message.
    explicit ModeTransitionGroup(Assistant* assistant)
        : assistant(assistant)
    {
        assistant->suspendOutputMidi(GroupId_ModeTransition);
    }
    ~ModeTransitionGroup() { assistant->resumeOutputMidi(); }
    ModeTransitionGroup(const ModeTransitionGroup&) = delete;
    ModeTransitionGroup& operator=(const ModeTransitionGroup&) = delete;

private:
    // Borrowed; it must outlive the scope because the destructor calls it.
    Assistant* assistant;
};

// Reads a neighbouring parameter of the block being updated, so a handler can combine several
// switches although it is handed only one value.
std::uint8_t stored(ModelSrv::ModelPart* block, std::uint16_t index)
{
    return static_cast<std::uint8_t>(CollectInfoFromModelPart<std::uint8_t>::getValueFromIndx(block, index));
}

// Part numbers without a voice model are skipped, so the same call serves states that use fewer
// than 16 voices.
void setVoiceModelsEnabled(Assistant* assistant, bool on)
{
    for (std::uint16_t p = 0; p < VoiceSum; ++p)
        if (VoiceParameterModel* voice = assistant->getVoiceModel(p))
            voice->enableUpdate(on);
}

// The element switch ("Key Switch" of a drum voice shares its index).
void resendElementSwitch(Assistant* assistant, std::uint16_t p, std::uint16_t element)
{
    // Callers may pass any element up to 7: a missing voice or an element beyond the voice's own
    // count ends here without a send.
    VoiceParameterModel* voice = assistant->getVoiceModel(p);
    if (voice == nullptr || element >= voice->elements.getElementCount())
        return;
    resendParameter<std::uint8_t>(voice->elements[element].param8,
                                  VoiceParameterModel::ElementNode::Param_ElementSwitch);
}

// Every published index below count of an effect block, then the block's
// initialisation (a pending type change goes out).
void resendEffectBlock(ModelParams<std::uint16_t>& block, std::uint16_t count)
{
    // The loop stops at the smaller of count and the block's size, so a count larger than the
    // block is harmless. Without a spec no single parameter is re-sent, yet the initialisation
    // below still runs.
    for (std::uint16_t i = 0; i < count && i < block.getElementSum(); ++i)
        if (block.getSpec() != nullptr && block.getSpec()->isPublished(i))
            resendParameter(block, i);
    block.sendInitialize(block.getRoot());
}

// An insertion block re-sent without its type link, so the stored values
// go out as they are.
void resendInsertionBlock(ModelParams<std::uint16_t>& block)
{
    // The type is read first because a block of type 0 has nothing to re-send.
    constexpr std::uint16_t Index_Type = 2;
    // The link is a setting of the spec, not of this call, so it has to be switched on again on
    // every path, also when type 0 skips the sending. Otherwise later type changes would go out
    // without it.
    auto* spec = block.getSpec();
    if (spec != nullptr)
        spec->setTypeLink(false);
    // Starts at 0 so that a read which delivers nothing counts as type 0.
    std::uint16_t type = 0;
    block.readValue(&type, Index_Type, false);
    if (type != 0)
        resendEffectBlock(block, 21);
    if (spec != nullptr)
        spec->setTypeLink(true);
}

} // namespace

// ---- common

AdditionalCommonParam8Updater::AdditionalCommonParam8Updater(MeassageSpecInterface<std::uint8_t>* spec,
                                                             Assistant* assistant, SysExMessageBuffer* sysExBuffer,
                                                             SendMessageTools* tools)
    : UpdaterToSendMIDIMeassage<std::uint8_t>(spec, assistant, sysExBuffer, 0)
    , tools(tools)
{
}

// Only these four indexes have an effect; a change of any other common parameter is dropped here
// without a message.
void AdditionalCommonParam8Updater::execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value,
                                               std::uint16_t index)
{
    switch (index) {
    case Index_CurrentSelectPart:
        updateToCurrentSelectPart(part, value);
        break;
    case Index_ModeEditCompare:
        updateToModeEditCompare(value);
        break;
    case Index_PartSoloSwitch:
        updateToSoloSwitch(part, value);
        break;
    case Index_CompareStateFlag:
        updateToCompareStateFlag(value);
        break;
    default:
        break;
    }
}

void AdditionalCommonParam8Updater::updateToCurrentSelectPart(ModelSrv::ModelPart* part, std::uint8_t value)
{
    // The qualified call runs the base class's plain send. An unqualified one would dispatch back
    // to the override above and recurse without end.
    UpdaterToSendMIDIMeassage<std::uint8_t>::execUpdate(part, value, Index_CurrentSelectPart);
    // Solo follows the selection.
    if (stored(part, Index_PartSoloSwitch) != 0)
        updateToSoloSwitch(part, 1);
}

// Posts the recall job for the whole performance or multi. The callers pass 3 on entering the
// compare and 2 on leaving it. Any state other than performance is posted as multi, which covers
// the demo, so callers check the state before calling.
void AdditionalCommonParam8Updater::postCompare(std::uint8_t selector)
{
    JOB::ArgumentMemory argument(selector);
    argument.rewind(); // the job reads from the selector on
    const std::uint32_t event = isStatePerformance() ? EvtTyp_RecallCompareOfPerf : EvtTyp_RecallCompareOfMulti;
    assistant->receiveMain("", event, &argument, nullptr);
}

// Acts on the step between two values, not on the value itself: 1 to 2 enters the compare and 2 to
// 1 leaves it. Any other step, such as 0 to 2 or 2 to 0, only records the new mode. The recall is
// posted while updates are still on when entering, and after they are on again when leaving; keep
// both orders.
void AdditionalCommonParam8Updater::updateToModeEditCompare(std::uint8_t value)
{
    // Taken before the field is overwritten, as both branches need the old mode.
    const std::uint8_t previous = mode;
    mode = value;
    AdditionalParameterModel* editor = getAddModel();
    MultiParameterModel* multiModel = getMltModel();
    ArpeggioParameterModel* arpeggio = getArpModel();
    JobTools* jobs = assistant->getJobTools();
    if (previous == 1 && value == 2) {
        if (isStatePerformance()) {
            postCompare(3);
            editor->performance.param8.enableUpdate(false);
        } else if (isStateMulti() || isStateDemo()) {
            postCompare(3);
            // Multi and demo are switched off as a pair, whichever of the two states is active.
            editor->multi.param8.enableUpdate(false);
            editor->demo.param8.enableUpdate(false);
        }
        if (multiModel != nullptr)
            multiModel->enableUpdate(false);
        setVoiceModelsEnabled(assistant, false);
        if (arpeggio != nullptr)
            arpeggio->enableUpdate(false);
        if (jobs != nullptr)
            jobs->setCompareStateFlag(true);
    } else if (previous == 2 && value == 1) {
        if (arpeggio != nullptr)
            arpeggio->enableUpdate(true);
        setVoiceModelsEnabled(assistant, true);
        if (multiModel != nullptr)
            multiModel->enableUpdate(true);
        // Switched on without asking for the state, unlike on entry, so none of the three blocks
        // stays off if the state has changed during the compare.
        editor->performance.param8.enableUpdate(true);
        editor->multi.param8.enableUpdate(true);
        editor->demo.param8.enableUpdate(true);
        if (isStatePerformance() || isStateMulti() || isStateDemo())
            postCompare(2);
        if (jobs != nullptr)
            jobs->setCompareStateFlag(false);
    }
}

// Soloing one part changes what the others contribute, so parameter 0 of each part in use is
// re-sent: 4 parts in a performance, 16 in a multi or demo, 1 in voice state. In any other state
// the count stays 0 and only the message below remains.
void AdditionalCommonParam8Updater::updateToSoloSwitch(ModelSrv::ModelPart* part, std::uint8_t solo)
{
    {
        ModeTransitionGroup group(assistant);
        std::uint16_t parts = 0;
        if (isStatePerformance())
            parts = 4;
        else if (isStateMulti() || isStateDemo())
            parts = 16;
        else if (isStateVoice())
            parts = 1;
        if (MultiParameterModel* multiModel = getMltModel())
            for (std::uint16_t p = 0; p < parts && p < multiModel->parts.getElementCount(); ++p)
                resendParameter<std::uint8_t>(multiModel->parts[p].param8, 0);
    }
    if (maySend()) {
        // One byte carries both facts: the selected part in the low bits and 128 for solo on. With
        // part 5 selected, solo on gives 133 and solo off gives 5.
        const auto value = static_cast<std::uint8_t>(stored(part, Index_CurrentSelectPart) + (solo != 0 ? 128 : 0));
        sendMidiMessage(part, value, Index_PartSoloSwitch);
    }
}

// Repeats of the remembered value end at once, so the instrument is told about a change only. In
// performance state the value is recorded but not sent.
void AdditionalCommonParam8Updater::updateToCompareStateFlag(std::uint8_t value)
{
    if (value == compareFlag)
        return;
    compareFlag = value;
    if ((isStateVoice() || isStateMulti() || isStateDemo()) && tools != nullptr)
        tools->sendSysExCompareState(value);
}

// ---- parts

AdditionalPartParam8Updater::AdditionalPartParam8Updater(MeassageSpecInterface<std::uint8_t>* spec,
                                                         Assistant* assistant, SysExMessageBuffer* sysExBuffer)
    : UpdaterToSendMIDIMeassage<std::uint8_t>(spec, assistant, sysExBuffer, 0)
{
}

// One updater object serves the blocks of all parts, so the part number is taken from the block's
// place in the model tree. State kept per part must be indexed with it.
void AdditionalPartParam8Updater::execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index)
{
    const std::uint16_t p = getParentNodeId(part);
    switch (index) {
    case Index_CurrentSelectElement:
        updateToCurrentSelectElement(part, p);
        break;
    case Index_ModeEditCompare:
        updateToModeEditCompare(p, value);
        break;
    case Index_PartMuteSwitch:
        updateToMuteSwitch(part, p, value);
        break;
    case Index_ElementSoloSwitch:
        updateToSoloSwitch(p);
        // The new value is not passed on: the elements are re-sent alike for solo on and off.
        break;
    case Index_AssignableSwitch1:
    case Index_AssignableSwitch2:
        updateToAssignableSwitch(part, p, index);
        break;
    default:
        break;
    }
}

// While an element solo is on, moving the selection changes which element is heard, so the
// switches are sent again. With solo off a new selection sends nothing.
void AdditionalPartParam8Updater::updateToCurrentSelectElement(ModelSrv::ModelPart* part, std::uint16_t p)
{
    if (stored(part, Index_ElementSoloSwitch) != 0)
        updateToSoloSwitch(p);
}

// The compare of a single voice, with the mode remembered for each part. It follows the same two
// steps as the common compare, 1 to 2 and 2 to 1, but limits what it switches off to what the part
// uses.
void AdditionalPartParam8Updater::updateToModeEditCompare(std::uint16_t p, std::uint8_t value)
{
    // Guards the array of remembered modes against a part number outside it.
    if (p >= PartSum)
        return;
    // An edit marks its part (1) silently, so a remembered 0 may be out of
    // date; a compare (2) is only ever entered from an edited voice.
    const std::uint8_t previous = modes[p] == 0 && value == 2 ? 1 : modes[p];
    modes[p] = value;
    AdditionalParameterModel* editor = getAddModel();
    MultiParameterModel* multiModel = getMltModel();
    ArpeggioParameterModel* arpeggio = getArpModel();
    VoiceParameterModel* voiceModel = getVceModel(p);
    JobTools* jobs = assistant->getJobTools();
    // The job reads a selector byte and then the part number, so the two must be written in this
    // order. The common compare posts the selector alone.
    auto post = [&](std::uint8_t selector) {
        JOB::ArgumentMemory argument(selector);
        EvtSrv::writeUShort(argument, p);
        argument.rewind(); // the job reads from the selector on
        assistant->receiveMain("", EvtTyp_RecallCompareOfVoice, &argument, nullptr);
    };
    if (previous == 1 && value == 2) {
        post(3);
        // In voice state the single voice owns the whole sound, so the multi and arpeggio models
        // are switched off entirely. In other states only this part's block is, and the remaining
        // parts keep updating.
        if (isStateVoice()) {
            editor->voice.enableUpdate(false);
            if (multiModel != nullptr)
                multiModel->enableUpdate(false);
            if (arpeggio != nullptr)
                arpeggio->enableUpdate(false);
        } else if (multiModel != nullptr && p < multiModel->parts.getElementCount()) {
            multiModel->parts[p].param8.enableUpdate(false);
        }
        if (voiceModel != nullptr)
            voiceModel->enableUpdate(false);
        if (jobs != nullptr)
            jobs->setCompareStateFlag(true);
    } else if (previous == 2 && value == 1) {
        // Leaving switches on everything either form of the entry may have switched off, without
        // asking for the state. The recall is posted only after that.
        if (voiceModel != nullptr)
            voiceModel->enableUpdate(true);
        if (arpeggio != nullptr)
            arpeggio->enableUpdate(true);
        if (multiModel != nullptr) {
            multiModel->enableUpdate(true);
            // The part form switched off only this part's block.
            if (p < multiModel->parts.getElementCount())
                multiModel->parts[p].param8.enableUpdate(true);
        }
        editor->voice.enableUpdate(true);
        post(2);
        if (jobs != nullptr)
            jobs->setCompareStateFlag(false);
    }
}

// Re-sends parameter 0 of the muted part alone, as a mute does not touch the other parts. A
// missing multi model or a part beyond its count skips that step, but the message can still go
// out.
void AdditionalPartParam8Updater::updateToMuteSwitch(ModelSrv::ModelPart* part, std::uint16_t p, std::uint8_t mute)
{
    {
        ModeTransitionGroup group(assistant);
        MultiParameterModel* multiModel = getMltModel();
        if (multiModel != nullptr && p < multiModel->parts.getElementCount())
            resendParameter<std::uint8_t>(multiModel->parts[p].param8, 0);
    }
    // The part number with 128 added for mute on: muting part 3 sends 131, unmuting it sends 3.
    if (maySend())
        sendMidiMessage(part, static_cast<std::uint8_t>(p + (mute != 0 ? 128 : 0)), Index_PartMuteSwitch);
}

// A solo affects the other elements as well, so all 8 switches go out again, in one group. Voices
// with fewer elements are handled by the check in resendElementSwitch. No message of its own
// follows.
void AdditionalPartParam8Updater::updateToSoloSwitch(std::uint16_t p)
{
    ModeTransitionGroup group(assistant);
    for (std::uint16_t e = 0; e < ElementSum; ++e)
        resendElementSwitch(assistant, p, e);
}

void AdditionalPartParam8Updater::updateToAssignableSwitch(ModelSrv::ModelPart* part, std::uint16_t p,
                                                           std::uint16_t index)
{
    // Both switches share one byte, so a change of either also carries the stored state of the
    // other. The remainder keeps the part within the low four bits, clear of 16 and 32: part 2
    // gives 18 with only switch 1 on and 50 with both on.
    const auto value = static_cast<std::uint8_t>((p % 16) + (stored(part, Index_AssignableSwitch1) != 0 ? 16 : 0) +
                                                 (stored(part, Index_AssignableSwitch2) != 0 ? 32 : 0));
    if (maySend())
        sendMidiMessage(part, value, index);
}

// ---- elements

void AdditionalElementParam8Updater::execUpdate(ModelSrv::ModelPart* part, const std::uint8_t&, std::uint16_t index)
{
    // The block's parent is the element, whose parent is the part's element
    // array, whose parent is the part.
    if (index == 0)
        updateToMuteSwitch(getTripleparentNodeId(part), getParentNodeId(part));
}

// Only the element whose mute changed is re-sent, and no message of its own follows.
void AdditionalElementParam8Updater::updateToMuteSwitch(std::uint16_t p, std::uint16_t element)
{
    ModeTransitionGroup group(assistant);
    resendElementSwitch(assistant, p, element);
}

// ---- voice

AdditionaVoiceParam8Updater::AdditionaVoiceParam8Updater(MeassageSpecInterface<std::uint8_t>* spec,
                                                         Assistant* assistant, TGInterfaceBuffer* tgBuffer,
                                                         SysExMessageBuffer* sysExBuffer)
    : UpdaterToSendMeassage<std::uint8_t, 7>(spec, &tgiAdditionalVoiceParam8Table, assistant, tgBuffer, sysExBuffer,
                                             ActionStateManagementTool::SendTgiType)
{
}

// Nothing is sent while a bulk collection runs. Otherwise the change goes out as an instrument
// message only; this override adds no tone-generator record.
void AdditionaVoiceParam8Updater::execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index)
{
    if (isTgiBulkExecut())
        return;
    if (isEnebleSendMidiMessage())
        sendMidiMessage(part, value, index);
}

// ---- bypass

AdditionalBypassParam8Updater::AdditionalBypassParam8Updater(MeassageSpecInterface<std::uint8_t>* spec,
                                                             Assistant* assistant, SysExMessageBuffer* sysExBuffer,
                                                             InsertionUnitManagementTool* units,
                                                             SendMessageTools* tools)
    : UpdaterToSendMIDIMeassage<std::uint8_t>(spec, assistant, sysExBuffer, 0)
    , units(units)
    , tools(tools)
{
}

// The new value is ignored, because the byte sent is rebuilt from the stored state of all four
// switches.
void AdditionalBypassParam8Updater::execUpdate(ModelSrv::ModelPart* part, const std::uint8_t&, std::uint16_t index)
{
    switch (index) {
    case Index_Reverb:
        updateToReverbBypassSwitch(part, index);
        break;
    case Index_Chorus:
        updateToChorusBypassSwitch(part, index);
        break;
    case Index_Insertion:
        updateToInsertionBypassSwitch(part, index);
        break;
    case Index_MasterEq:
        updateToMasterEqBypassSwitch(part, index);
        break;
    default:
        break;
    }
}

// Packs the four switches into one byte: insertion is bit 0, reverb bit 2, chorus bit 3 and master
// EQ bit 4, while bit 1 stays clear. Insertion and chorus on give 1 + 8 = 9; all four on give 29.
std::uint8_t AdditionalBypassParam8Updater::getBypassSwData(ModelSrv::ModelPart* part)
{
    // Only a stored 1 counts as on; any other value leaves the bit clear.
    auto on = [part](std::uint16_t i) { return stored(part, i) == 1 ? 1u : 0u; };
    return static_cast<std::uint8_t>(on(Index_Insertion) | on(Index_Reverb) << 2 | on(Index_Chorus) << 3 |
                                     on(Index_MasterEq) << 4);
}

// Whichever switch has changed, the same combined byte goes out, under the index of that switch.
void AdditionalBypassParam8Updater::sendBypassByte(ModelSrv::ModelPart* part, std::uint16_t index)
{
    if (!isTgiBulkExecut() && isEnebleSendMidiMessage())
        sendMidiMessage(part, getBypassSwData(part), index);
}

void AdditionalBypassParam8Updater::updateToReverbBypassSwitch(ModelSrv::ModelPart* part, std::uint16_t index)
{
    // The group lives only inside this block, so the bypass byte below is sent after the normal
    // output has been resumed. Without a multi model the byte can still go out.
    if (MultiParameterModel* multiModel = getMltModel()) {
        ModeTransitionGroup group(assistant);
        resendEffectBlock(multiModel->reverb.param16, 21);
    }
    sendBypassByte(part, index);
}

void AdditionalBypassParam8Updater::updateToChorusBypassSwitch(ModelSrv::ModelPart* part, std::uint16_t index)
{
    // As for the reverb, the chorus block is re-sent first and the group closes before the byte.
    if (MultiParameterModel* multiModel = getMltModel()) {
        ModeTransitionGroup group(assistant);
        resendEffectBlock(multiModel->chorus.param16, 21);
    }
    sendBypassByte(part, index);
}

// Each call sends its own bypass byte, so the combined byte can go out twice, both times under the
// index passed in.
void AdditionalBypassParam8Updater::updateToSystemBypassSwitch(ModelSrv::ModelPart* part, std::uint16_t index)
{
    updateToReverbBypassSwitch(part, index);
    updateToChorusBypassSwitch(part, index);
}

// Only owners that currently hold an insertion unit are re-sent; parts without one are passed
// over. The unit number itself is not used, just the answer whether one was found.
void AdditionalBypassParam8Updater::updateToInsertionBypassSwitch(ModelSrv::ModelPart* part, std::uint16_t index)
{
    if (units != nullptr) {
        ModeTransitionGroup group(assistant);
        std::uint16_t unit = 0;
        for (std::uint16_t p = 0; p < VoiceSum; ++p)
            if (units->findUnitOf(p, unit))
                partInsertionBypassSwitch(p);
        if (units->findUnitOf(Owner_ADInput, unit))
            adInsertionBypassSwitch();
    }
    sendBypassByte(part, index);
}

// A part's insertion is stored in one of two layouts, chosen by the connection parameter: with
// connection 3 it is one long block of 37 indexes, otherwise two blocks of 21 each.
void AdditionalBypassParam8Updater::partInsertionBypassSwitch(std::uint16_t p)
{
    constexpr std::uint8_t Connection_InsertionL = 3;
    VoiceParameterModel* voiceModel = getVceModel(p);
    if (voiceModel == nullptr)
        return;
    // Stays 0 if the read delivers nothing, which selects the form with two blocks.
    std::uint8_t connection = 0;
    voiceModel->insertion.param8.readValue(&connection, 0, false);
    if (connection == Connection_InsertionL) {
        auto& block = voiceModel->insertion.param16;
        // The long block needs the same bracket as resendInsertionBlock: link off, stored values
        // out, link on again. Unlike there, the type is not checked first.
        if (block.getSpec() != nullptr)
            block.getSpec()->setTypeLink(false);
        resendEffectBlock(block, 37);
        if (block.getSpec() != nullptr)
            block.getSpec()->setTypeLink(true);
    } else {
        for (std::uint16_t b = 0; b < 2 && b < voiceModel->insertion.blocks.getElementCount(); ++b)
            resendInsertionBlock(voiceModel->insertion.blocks[b].param16);
    }
    // Follows the blocks in both layouts, so the tone generator has the re-sent values before the
    // part's bypass command arrives.
    if (tools != nullptr)
        tools->sendTgCommandMultiPartBypass(static_cast<std::uint8_t>(p));
}

void AdditionalBypassParam8Updater::adInsertionBypassSwitch()
{
    // Generic, so that one body serves the system model's input insertion as well as the multi
    // model's.
    auto resendBlocks = [](auto& adInsertion) {
        for (std::uint16_t b = 0; b < 2 && b < adInsertion.blocks.getElementCount(); ++b)
            resendInsertionBlock(adInsertion.blocks[b].param16);
    };
    // The input's insertion belongs to the system model in voice state and to the multi model in
    // every other state. The braces matter: without them the else would bind to the inner null
    // check.
    if (isStateVoice()) {
        if (SystemParameterModel* systemModel = getSysModel())
            resendBlocks(systemModel->adInsertion);
    } else if (MultiParameterModel* multiModel = getMltModel()) {
        resendBlocks(multiModel->adInsertion);
    }
    // Goes out even if no block was re-sent, with the owner number of the input in place of a
    // part.
    if (tools != nullptr)
        tools->sendTgCommandMultiPartBypass(static_cast<std::uint8_t>(Owner_ADInput));
}

// Re-sends only parameter 0 of the master effect, from the system model in voice state and from
// the multi model in multi or performance state. Other states, the demo among them, send nothing,
// and no bypass byte follows.
void AdditionalBypassParam8Updater::updateToMasterFxBypassSwitch()
{
    ModeTransitionGroup group(assistant);
    if (isStateVoice()) {
        if (SystemParameterModel* systemModel = getSysModel())
            resendParameter<std::uint8_t>(systemModel->masterEffect.param8, 0);
    } else if (isStateMulti() || isStatePerformance()) {
        if (MultiParameterModel* multiModel = getMltModel())
            resendParameter<std::uint8_t>(multiModel->masterEffect.param8, 0);
    }
}

void AdditionalBypassParam8Updater::updateToMasterEqBypassSwitch(ModelSrv::ModelPart* part, std::uint16_t index)
{
    {
        ModeTransitionGroup group(assistant);
        // Stays null when the state has no master EQ block here or its model is missing; the
        // re-send is then skipped and only the bypass byte is left.
        ModelParams<std::uint8_t>* block = nullptr;
        if (isStateVoice() && getSysModel() != nullptr)
            block = &getSysModel()->masterEq.param8;
        else if ((isStateMulti() || isStatePerformance()) && getMltModel() != nullptr)
            block = &getMltModel()->masterEq.param8;
        // The first 18 parameters are sent one by one, or fewer if the block is shorter, without
        // the closing initialisation that resendEffectBlock adds.
        if (block != nullptr)
            for (std::uint16_t i = 0; i < 18 && i < block->getElementSum(); ++i)
                resendParameter(*block, i);
    }
    sendBypassByte(part, index);
}

// ---- tone-generator commands and general operations

void AdditionalSystemParam8Updater::update(ModelSrv::ModelPart*, const std::uint8_t& value, std::uint16_t index)
{
    constexpr std::uint16_t Index_ADInputSwitch = 8;
    constexpr std::uint16_t Index_AudioVolume = 12;
    constexpr std::uint16_t Index_AudioPlaySwitch = 13;
    if (tools == nullptr)
        return;
    switch (index) {
    case Index_ADInputSwitch:
        tools->sendTgCommandSystemParam(0, value);
        break;
    case Index_AudioVolume:
        // The volume passes through audioVolumeCurve before it is sent, whereas the two switches
        // go out as they are. Volume 1 becomes 6, 127 becomes 207 and 255 becomes 239.
        tools->sendTgCommandSystemParamFromTable(1, value);
        break;
    case Index_AudioPlaySwitch:
        tools->sendTgCommandSystemParam(1, value);
        break;
    default:
        break;
    }
}

void AdditionalUtilityParam8Updater::update(ModelSrv::ModelPart*, const std::uint8_t& value, std::uint16_t index)
{
    constexpr std::uint16_t Index_QuickSetupNumber = 1;
    // The answer is dropped: with the device number set to off nothing goes out, and the change is
    // not repeated later.
    if (tools != nullptr && index == Index_QuickSetupNumber)
        tools->sendSysExGeneralOperateQuickSetup(value);
}

void AdditionalTempoParam16Updater::update(ModelSrv::ModelPart*, const std::uint16_t& value, std::uint16_t index)
{
    if (tools != nullptr && index == 0)
        tools->sendTgCommandTempo(value);
}

void AdditionalFavoriteParam8Updater::update(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index)
{
    // Indexes 0 to 2 hold the bank msb, bank lsb and voice number that the flag refers to.
    // Changing them sends nothing, so they must be stored before the flag is written, or the
    // message names the previous voice.
    constexpr std::uint16_t Index_FavoriteFlag = 3;
    if (tools != nullptr && index == Index_FavoriteFlag)
        tools->sendSysExFavoriteFlag(stored(part, 0), stored(part, 1), stored(part, 2), value);
}

// ---- the set

AdditionalParameterUpdater::AdditionalParameterUpdater(Assistant* assistant, TGInterfaceBuffer* tgBuffer,
                                                       SysExMessageBuffer* sysExBuffer, SendMessageTools* tools)
    : commonSpec(7, SysExTable(sysExAddCommonParam8AddrTable, sysExAddCommonParam8SpecTable))
    , elementSpec(1, SysExTable(sysExAddElementParam8AddrTable, sysExAddElementParam8SpecTable))
    , multiSpec(6, SysExTable(sysExAddPrfrmParam8AddrTable, sysExAddPrfrmParam8SpecTable),
                SysExTable(sysExAddMultiParam8AddrTable, sysExAddMultiParam8SpecTable))
    , bypassSpec(4, SysExTable(sysExAddBypassParam8AddrTable, sysExAddBypassParam8SpecTable))
    , tempoSpec(1, SysExTable(sysExAddTempoParam8AddrTable, sysExAddTempoParam8SpecTable))
    , remoteSpec(4, SysExTable(sysExAddRemoteParam8AddrTable, sysExAddRemoteParam8SpecTable))
    , model(assistant->getAdditionalModel())
{
    // The voice spec is given the assistant before the updater that uses the spec is created.
    voiceSpec.initAssistant(assistant);
    // The updaters receive the addresses of spec members of this object, so they must not be used
    // after it is gone. The destructor deletes them in its body, before the members are destroyed.
    common = new AdditionalCommonParam8Updater(&commonSpec, assistant, sysExBuffer, tools);
    part = new AdditionalPartParam8Updater(&partSpec, assistant, sysExBuffer);
    element = new AdditionalElementParam8Updater(&elementSpec, assistant, sysExBuffer, 0);
    voice = new AdditionaVoiceParam8Updater(&voiceSpec, assistant, tgBuffer, sysExBuffer);
    multi = new AdditionaMultiParam8Updater(&multiSpec, assistant, sysExBuffer, 0);
    bypass = new AdditionalBypassParam8Updater(&bypassSpec, assistant, sysExBuffer, assistant->getInsertionUnitTool(),
                                               tools);
    tempo8 = new AdditionalTempoParam8Updater(&tempoSpec, assistant, sysExBuffer, 0);
    remote = new AdditionalRemoteParam8Updater(&remoteSpec, assistant, sysExBuffer);
    // This updater and the next three get only the send tools; they need no spec, as they send
    // ready-made commands instead of table-driven messages.
    system = new AdditionalSystemParam8Updater(tools);
    utility = new AdditionalUtilityParam8Updater(tools);
    tempo16 = new AdditionalTempoParam16Updater(tools);
    favorite = new AdditionalFavoriteParam8Updater(tools);

    constexpr std::uint16_t all = ModelSrv::ModelPartIndex_All;
    model->common.param8.addUpdater(common, false, all);
    // The same part and element updaters are registered at every part and element. They tell their
    // callers apart by the node numbers in the tree, so new per-part state belongs in an array, as
    // the compare modes do.
    for (std::uint16_t p = 0; p < model->parts.getElementCount(); ++p) {
        model->parts[p].param8.addUpdater(part, false, all);
        for (std::uint16_t e = 0; e < model->parts[p].elements.getElementCount(); ++e)
            model->parts[p].elements[e].param8.addUpdater(element, false, all);
    }
    model->voice.param8.addUpdater(voice, false, all);
    model->multi.param8.addUpdater(multi, false, all);
    model->bypass.param8.addUpdater(bypass, false, all);
    model->tempo.param8.addUpdater(tempo8, false, all);
    model->system.param8.addUpdater(system, false, all);
    model->utility.param8.addUpdater(utility, false, all);
    model->tempo.param16.addUpdater(tempo16, false, all);
    model->favorite.param8.addUpdater(favorite, false, all);
    model->remote.param8.addUpdater(remote, false, all);
}

// Each updater is taken out of the model before any is deleted, so the model never holds a pointer
// to a deleted one. An updater added in the constructor needs its removal and its delete here.
AdditionalParameterUpdater::~AdditionalParameterUpdater()
{
    model->common.param8.removeUpdater(common, false);
    // Walks the same tree as the constructor, so the shared updaters are removed from each block
    // they were added to. This relies on the element counts not having changed in between.
    for (std::uint16_t p = 0; p < model->parts.getElementCount(); ++p) {
        model->parts[p].param8.removeUpdater(part, false);
        for (std::uint16_t e = 0; e < model->parts[p].elements.getElementCount(); ++e)
            model->parts[p].elements[e].param8.removeUpdater(element, false);
    }
    model->voice.param8.removeUpdater(voice, false);
    model->multi.param8.removeUpdater(multi, false);
    model->bypass.param8.removeUpdater(bypass, false);
    model->tempo.param8.removeUpdater(tempo8, false);
    model->system.param8.removeUpdater(system, false);
    model->utility.param8.removeUpdater(utility, false);
    model->tempo.param16.removeUpdater(tempo16, false);
    model->favorite.param8.removeUpdater(favorite, false);
    model->remote.param8.removeUpdater(remote, false);
    delete common;
    delete part;
    delete element;
    delete voice;
    delete multi;
    delete bypass;
    delete tempo8;
    delete remote;
    delete system;
    delete utility;
    delete tempo16;
    delete favorite;
}

} // namespace CMA
