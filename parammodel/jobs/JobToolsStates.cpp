// The toolbox's states, status bits, updater switches, editor-state flags,
// switch-offs and instrument commands, and the part parameters that follow
// a part's voice.

#include "parammodel/jobs/JobTools.h"

#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/CoreModel.h"
#include "parammodel/messaging/tools/ActionStateManagementTool.h"
#include "parammodel/messaging/tools/GeneralStateManagementTool.h"
#include "parammodel/messaging/tools/GroupIdManagementTool.h"
#include "parammodel/messaging/tools/SendMessageTools.h"

#include <array>
#include <cstddef>

namespace CMA {

namespace {

using Status = ActionStateManagementTool;

// The default suspension and the groups the jobs test.
constexpr std::uint16_t groupEdit = 38;
// The group suspendOutputMidi() uses when its caller names none.
constexpr std::uint16_t groupSuspended = 39;
// Held by the per-part changeoverControllerReset() for its whole run, through a ScopedOutputGroup.
constexpr std::uint16_t groupControllerReset = 40;
// "Voice with ARP" counts in copyPartParamWithVoiceChange() only while this is the current group.
constexpr std::uint16_t groupVoiceWithArpeggio = 43;

// Editor-state parameters.
constexpr std::uint16_t modeEditCompare = 2; // common and part nodes: 0 none, 1 edit, 2 compare
constexpr std::uint16_t modeEdit = 2;        // master and remote nodes
// Indexes count within one node's block, so 3 here, 3 in the common node and 3 in a part node are
// three different parameters.
constexpr std::uint16_t remoteReflectFlag = 3;
constexpr std::uint16_t commonPartSolo = 3;
constexpr std::uint16_t partMute = 3;
constexpr std::uint16_t partElementSolo = 4;
constexpr std::uint16_t partAssignableSwitch1 = 5;
constexpr std::uint16_t partAssignableSwitch2 = 6;
constexpr std::uint16_t elementMute = 0;
// Upper bound for a part index into the editor state; the methods that take a part number check it
// before they index.
constexpr std::uint16_t editorStateParts = 16;
constexpr std::uint16_t editorStateElements = 8;
// turnoffAssignableFuncSwitch() resets this many parts.
constexpr std::uint16_t assignableResetParts = 5;

// Multi parameters.
constexpr std::uint16_t commonReverbSend = 24;
// In the performance state this scales the part's own send level; see partSendLevel().
constexpr std::uint16_t commonChorusSend = 25;
constexpr std::uint16_t partPartMode = 2;
constexpr std::uint16_t partPitchBendUpper = 7;
constexpr std::uint16_t partPitchBendLower = 8;
constexpr std::uint16_t partReverbSend = 14;
constexpr std::uint16_t partChorusSend = 15;
// The value 1 makes a voice change copy the longer ParamWithVoice list as well as
// voiceChangeCopies.
constexpr std::uint16_t partParamWithVoice = 18;
constexpr std::uint16_t partVoiceWithArp = 19;
constexpr std::uint16_t partPortamentoSwitch = 20;
constexpr std::uint16_t partPortamentoTime = 21;
constexpr std::uint16_t partPortamentoMode = 22;
constexpr std::uint16_t partKnob1 = 56;
constexpr std::uint16_t partKnob2 = 57;
constexpr std::uint16_t multiParts = 16;

// Voice common parameters.
constexpr std::uint16_t voiceKnob1 = 17;
// The two knob parameters match the rows {56, 17} and {57, 18} of the copy tables, so part knobs
// and voice knobs stay paired.
constexpr std::uint16_t voiceKnob2 = 18;
constexpr std::uint16_t voiceMonoPoly = 25;
constexpr std::uint16_t voiceReverbSend = 35;
constexpr std::uint16_t voiceChorusSend = 36;

// System "Controller Reset".
constexpr std::uint16_t systemControllerReset = 2;
constexpr std::uint8_t controllerResetOn = 1;
// Wraps a part number to a channel: part 3 stays 3, part 17 becomes 1.
constexpr std::uint16_t midiChannels = 16;

// Arpeggio "Switch" of the common and the parts.
constexpr std::uint16_t arpeggioSwitch = 0;

// A multi part parameter sent when the part's voice changes: the part
// number, a constant, or a voice common parameter.
struct PartSend {
    // Tells sendPartValues() how to read the value field: ignore it, send it as it is, or use it
    // as an index into the voice common block.
    enum Source : std::uint8_t { PartNumber, Constant, Voice };
    std::uint16_t partParam;
    Source source;
    // Eight bits are enough for both uses: the constants go up to 128 and the voice parameters in
    // the tables up to 36.
    std::uint8_t value; // the constant, or the voice parameter
};
// The 0 is a filler; sendPartValues() puts the part number in its place.
constexpr PartSend partNumber(std::uint16_t param)
{
    return {param, PartSend::PartNumber, 0};
}
constexpr PartSend constant(std::uint16_t param, std::uint8_t value)
{
    return {param, PartSend::Constant, value};
}
constexpr PartSend fromVoice(std::uint16_t param, std::uint8_t voiceParam)
{
    return {param, PartSend::Voice, voiceParam};
}

// Rows are handed over from first to last, so their order is the send order. For example,
// fromVoice(7, 28) reads voice common parameter 28 and sends it as part parameter 7. The send
// levels 14 and 15 come straight from the voice here, without the scaling of partSendLevel().
constexpr PartSend normalVoiceChangeSends[] = {
    partNumber(1),     fromVoice(2, 25),  constant(3, 1),    constant(4, 127),  constant(5, 0),    constant(6, 127),
    fromVoice(7, 28),  fromVoice(8, 29),  constant(9, 64),   constant(10, 64),  constant(11, 127), constant(13, 128),
    fromVoice(14, 35), fromVoice(15, 36), constant(16, 127), fromVoice(20, 31), fromVoice(21, 32), fromVoice(22, 30),
    constant(23, 0),   constant(42, 1),   constant(49, 64),
};
// Pins the row count, so a row added or dropped by accident stops the build.
static_assert(std::size(normalVoiceChangeSends) == 21);

// Differs from the normal table where a drum voice gets fixed values: part mode is the constant 1
// instead of voice parameter 25, the portamento rows 20 to 22 are constants, 23 is 127 instead of
// 0, and 17 is sent in addition.
constexpr PartSend drumVoiceChangeSends[] = {
    partNumber(1),     constant(2, 1),    constant(3, 1),    constant(4, 127), constant(5, 0),    constant(6, 127),
    fromVoice(7, 28),  fromVoice(8, 29),  constant(9, 64),   constant(10, 64), constant(11, 127), constant(13, 128),
    fromVoice(14, 35), fromVoice(15, 36), constant(16, 127), constant(17, 64), constant(20, 0),   constant(21, 64),
    constant(22, 0),   constant(23, 127), constant(42, 1),   constant(49, 64),
};
static_assert(std::size(drumVoiceChangeSends) == 22);

// A part parameter and the voice common parameter it pairs with, for the
// copies between a part and its voice.
struct ParamPair {
    std::uint16_t partParam;
    std::uint16_t voiceParam;
};

// Set in the part whenever its voice changes (normal and drum).
constexpr ParamPair voiceChangeCopies[] = {{2, 25}, {20, 31}, {21, 32}, {22, 30}};
static_assert(std::size(voiceChangeCopies) == 4);
// Also set while "Param. with Voice" counts as on (49 is set to 64 between
// 48 and 50 for a normal voice).
constexpr ParamPair normalParamWithVoiceCopies[] = {
    {7, 28},  {8, 29},  {43, 7},  {44, 8},  {45, 9}, {46, 10}, {47, 11}, {48, 12},
    {50, 13}, {51, 14}, {52, 15}, {53, 16}, {17, 6}, {56, 17}, {57, 18},
};
static_assert(std::size(normalParamWithVoiceCopies) == 15);
// Rows 0 to 7 end with {48, 12} and row 8 is {50, 13}, so parameter 49 falls between them. Adding
// or removing a row among the first eight means changing this number too.
constexpr std::size_t normalFegSustainAfter = 8; // rows before "FEG Sustain Level"
constexpr std::uint16_t partFegSustain = 49;
constexpr std::uint8_t fegSustainCentre = 64;
// The normal list without parameters 46, 47, 48, 50, 51 and 17, and with no separate write of 49.
constexpr ParamPair drumParamWithVoiceCopies[] = {
    {7, 28}, {8, 29}, {43, 7}, {44, 8}, {45, 9}, {52, 15}, {53, 16}, {56, 17}, {57, 18},
};
static_assert(std::size(drumParamWithVoiceCopies) == 9);

// Written into the voice before a part's voice is stored.
constexpr ParamPair normalVoiceStoreCopies[] = {
    {2, 25},  {20, 31}, {21, 32}, {22, 30}, {7, 28},  {8, 29},  {43, 7}, {44, 8},  {45, 9},  {46, 10},
    {47, 11}, {48, 12}, {50, 13}, {51, 14}, {52, 15}, {53, 16}, {17, 6}, {56, 17}, {57, 18},
};
// These 19 rows are the 4 of voiceChangeCopies and the 15 of normalParamWithVoiceCopies. Parameter
// 49 has no row because the part gets a constant for it, not a voice value.
static_assert(std::size(normalVoiceStoreCopies) == 19);
// The 4 common rows and the drum change rows except {45, 9}, so a drum store leaves voice
// parameter 9 as it is.
constexpr ParamPair drumVoiceStoreCopies[] = {
    {2, 25}, {20, 31}, {21, 32}, {22, 30}, {7, 28}, {8, 29}, {43, 7}, {44, 8}, {52, 15}, {53, 16}, {56, 17}, {57, 18},
};
static_assert(std::size(drumVoiceStoreCopies) == 12);

// The result starts at 0, so a read that leaves it untouched gives 0.
std::uint8_t readParam(ModelParams<std::uint8_t>& block, std::uint16_t index)
{
    std::uint8_t value = 0;
    block.readValue(&value, index, false);
    return value;
}

// The force argument goes straight to writeValue(); changeStatus() sets it for the remote reflect
// flag, the other callers keep the default.
void writeParam(ModelParams<std::uint8_t>& block, std::uint16_t index, std::uint8_t value, bool force = false)
{
    block.writeValue(&value, index, force);
}

// Lets the voice's send levels go out one by one: clears SendTgiType for
// its lifetime when it is set. The collected records stay.
class PauseTgiCollecting {
public:
    // Works on the status tool directly and not through JobTools::changeStatus(), so the message
    // tools are not told of the change and their changeStatusSendTgiType() does not run.
    explicit PauseTgiCollecting(ActionStateManagementTool& state)
        : state(state)
        , collecting(state.isStatus(Status::SendTgiType))
    {
        // A toggle clears the bit only if it is set, which is why the state is read first;
        // toggling a clear bit would switch collecting on.
        if (collecting)
            state.toggleStatus(Status::SendTgiType);
    }
    ~PauseTgiCollecting()
    {
        // Puts the bit back only if this object cleared it, so a pause inside a pause, or one made
        // while collecting is off, leaves the bit clear.
        if (collecting)
            state.setStatus(Status::SendTgiType);
    }
    // A copy would run the destructor a second time and could switch collecting on again before
    // the pause is over.
    PauseTgiCollecting(const PauseTgiCollecting&) = delete;
    PauseTgiCollecting& operator=(const PauseTgiCollecting&) = delete;

private:
    ActionStateManagementTool& state;
    bool collecting;
};

// The edit/compare flags: a set writes 1 unless it is 1; a clear writes 0
// unless it is 0, stepping through 1 from compare (2), which the editor
// state's own rule refuses to leave for 0 directly.
void setFlag(ModelParams<std::uint8_t>& block, std::uint16_t index)
{
    // A flag at 2 is also written to 1, so setting the edit flag during compare goes back to edit.
    if (readParam(block, index) != 1)
        writeParam(block, index, 1);
}

void clearFlag(ModelParams<std::uint8_t>& block, std::uint16_t index)
{
    const std::uint8_t value = readParam(block, index);
    if (value == 0)
        return;
    // From 2 the writes are 1 and then 0; from 1 there is just the single write of 0.
    if (value == 2)
        writeParam(block, index, 1);
    writeParam(block, index, 0);
}

} // namespace

// ---- modes and groups

std::uint32_t JobTools::currentState() const
{
    return generalStateTool->currentState();
}
bool JobTools::isStateVoice() const
{
    return generalStateTool->isStateVoice();
}
bool JobTools::isStatePerformance() const
{
    return generalStateTool->isStatePerformance();
}
bool JobTools::isStateMulti() const
{
    return generalStateTool->isStateMulti();
}
bool JobTools::isStateDemo() const
{
    return generalStateTool->isStateDemo();
}
bool JobTools::isStateMaster() const
{
    return generalStateTool->isStateMaster();
}
bool JobTools::isStateRemote() const
{
    return generalStateTool->isStateRemote();
}

std::uint16_t JobTools::currentGroupId() const
{
    return groupIdTool->currentGroupId();
}

void JobTools::suspendOutputMidi(std::uint16_t groupId)
{
    groupIdTool->suspendGroupId(groupId);
}

void JobTools::suspendOutputMidi()
{
    // Must be matched by a resumeOutputMidi(), which takes no group number.
    suspendOutputMidi(groupSuspended);
}

void JobTools::resumeOutputMidi()
{
    groupIdTool->resumeGroupId();
}

JobTools::ScopedOutputGroup::ScopedOutputGroup(JobTools& tools, std::uint16_t groupId)
    : tools(tools)
{
    // Pairs the suspend with the resume in the destructor, so an early return, as in
    // changeoverControllerReset() with keep, still resumes the group.
    tools.suspendOutputMidi(groupId);
}

JobTools::ScopedOutputGroup::~ScopedOutputGroup()
{
    tools.resumeOutputMidi();
}

// ---- status bits

void JobTools::changeStatus(std::uint32_t bit, bool on)
{
    // Both branches leave the bit equal to "on". The test before the toggle matters because
    // toggling a clear bit would set it.
    if (on)
        actionStateTool->setStatus(bit);
    else if (actionStateTool->isStatus(bit))
        actionStateTool->toggleStatus(bit); // a clear only ever clears
    // The follow-up runs on every call, even when the bit already had the wanted value. The bit is
    // changed first because the two message-tool calls carry no on/off value of their own.
    switch (bit) {
    case Status::SendTgiType:
        messageTools->changeStatusSendTgiType();
        break;
    case Status::SendTgiTypeToWaveform:
        messageTools->changeStatusSendTgiTypeToWaveform();
        break;
    case Status::ReflectMasterExecut:
        // Inverted on purpose of the switch: the master correct updater is off while the master
        // reflect status is on, and on again once it is cleared.
        coreModel->enableMasterCorrectUpdater(!on);
        break;
    case Status::ReflectRemoteExecut:
        // Mirrors the bit into the remote node of the editor state as 1 or 0, with a forced write.
        writeParam(getAdditionalModel()->remote.param8, remoteReflectFlag, on ? 1 : 0, true);
        break;
    default:
        break;
    }
}

void JobTools::changeStatusSendTgiType(bool on)
{
    changeStatus(Status::SendTgiType, on);
}
void JobTools::changeStatusSendTgiTypeToWaveform(bool on)
{
    changeStatus(Status::SendTgiTypeToWaveform, on);
}
void JobTools::changeStatusReflectMasterExecut(bool on)
{
    changeStatus(Status::ReflectMasterExecut, on);
}
void JobTools::changeStatusReflectRemoteExecut(bool on)
{
    changeStatus(Status::ReflectRemoteExecut, on);
}
void JobTools::changeStatusReflectMultiExecut(bool on)
{
    changeStatus(Status::ReflectMultiExecut, on);
}
void JobTools::changeStatusReflectVoiceExecut(bool on)
{
    changeStatus(Status::ReflectVoiceExecut, on);
}
void JobTools::changeStatusReflectWaveformExecut(bool on)
{
    changeStatus(Status::ReflectWaveformExecut, on);
}
bool JobTools::isStatusSendTgiType() const
{
    return actionStateTool->isStatus(Status::SendTgiType);
}
bool JobTools::isStatusSendTgiTypeToWaveform() const
{
    return actionStateTool->isStatus(Status::SendTgiTypeToWaveform);
}
bool JobTools::isStatusReflectMultiExecut() const
{
    return actionStateTool->isStatus(Status::ReflectMultiExecut);
}
bool JobTools::isStatusReflectVoiceExecut() const
{
    return actionStateTool->isStatus(Status::ReflectVoiceExecut);
}
bool JobTools::isStatusReflectWaveformExecut() const
{
    return actionStateTool->isStatus(Status::ReflectWaveformExecut);
}
bool JobTools::isStatusReflectMasterExecut() const
{
    return actionStateTool->isStatus(Status::ReflectMasterExecut);
}

JobTools::ScopedStatus::ScopedStatus(JobTools& tools, std::uint32_t bit)
    : tools(tools)
    , bit(bit)
    , wasSet(tools.actionStateTool->isStatus(bit))
{
    // The earlier value was taken in the initialiser list, before this call sets the bit.
    tools.changeStatus(bit, true);
}

JobTools::ScopedStatus::~ScopedStatus()
{
    // Restores the earlier value instead of clearing: with two nested scopes on one bit, the inner
    // one finds it set and leaves it set for the outer one. It goes through changeStatus(), so the
    // follow-up of that bit runs again on exit.
    tools.changeStatus(bit, wasSet);
}

// ---- updater switches

void JobTools::enableRemoteChangeFromParamUpdate(bool on)
{
    coreModel->enableRemoteChangeUpdater(on);
}

void JobTools::enableMasterProgramChangeFromParamUpdate(bool on)
{
    coreModel->enableMasterProgramChangeUpdater(on);
}

void JobTools::enablePerfChangeFromParamUpdate(bool on)
{
    coreModel->enablePerformanceChangeUpdater(on);
}

void JobTools::enableProgramChangeFromParamUpdate(std::uint16_t, bool on)
{
    // The part number is ignored, so this switches the updater for the whole model. The voice
    // common correct updater goes on and off with it.
    coreModel->enableProgramChangeUpdater(on);
    coreModel->enableVoiceCommonCorrectUpdater(on);
}

void JobTools::enableWaveformChangeFromParamUpdate(std::uint16_t, std::uint16_t, bool on)
{
    // Part and element are both ignored here; the change updater and the voice element correct
    // updater switch together for the whole model.
    coreModel->enableWaveformChangeUpdater(on);
    coreModel->enableVoiceElementCorrectUpdater(on);
}

void JobTools::enableMetronomeChangeFromParamUpdate(bool on)
{
    coreModel->enableMetronomeChangeUpdater(on);
}

void JobTools::enableCurrentNumberParamCorrect(bool on)
{
    coreModel->enableCurrentNumberCorrectUpdater(on);
}

// ---- editor-state flags

void JobTools::setEditFlagToMulti()
{
    setFlag(getAdditionalModel()->common.param8, modeEditCompare);
}

void JobTools::setEditFlagToVoice(std::uint16_t part)
{
    // A part number of 16 or more is dropped without a write, since it has no node in the editor
    // state.
    if (part < editorStateParts)
        setFlag(getAdditionalModel()->parts[part].param8, modeEditCompare);
}

void JobTools::setEditFlagToMaster()
{
    setFlag(getAdditionalModel()->master.param8, modeEdit);
}

void JobTools::setEditFlagToRemote()
{
    setFlag(getAdditionalModel()->remote.param8, modeEdit);
}

void JobTools::clearEditFlagToMulti()
{
    // If the multi is in compare, this makes two writes, by way of edit.
    clearFlag(getAdditionalModel()->common.param8, modeEditCompare);
}

void JobTools::clearEditFlagToVoice(std::uint16_t part)
{
    if (part < editorStateParts)
        clearFlag(getAdditionalModel()->parts[part].param8, modeEditCompare);
}

void JobTools::clearEditFlagToMaster()
{
    clearFlag(getAdditionalModel()->master.param8, modeEdit);
}

void JobTools::clearEditFlagToRemote()
{
    clearFlag(getAdditionalModel()->remote.param8, modeEdit);
}

// ---- switch-offs

void JobTools::turnoffAllInsertionSwitch()
{
    getMultiModel()->insertionSwitchAllOff();
}

void JobTools::turnoffAllArpeggioSwitch()
{
    ArpeggioParameterModel* arpeggio = getArpeggioModel();
    // The loop stops at the smaller of the multi's part sum and the arpeggio model's part count,
    // so neither model is indexed past its end.
    const std::uint16_t parts = getMultiModel()->getPartSum();
    for (std::uint16_t part = 0; part < parts && part < arpeggio->parts.getElementCount(); ++part)
        writeParam(arpeggio->parts[part].param8, arpeggioSwitch, 0);
}

void JobTools::turnoffMultiMuteSoloSwitch()
{
    AdditionalParameterModel* state = getAdditionalModel();
    // Mutes belong to the parts, but the solo is one parameter in the common node, so it is reset
    // once after the loop.
    for (std::uint16_t part = 0; part < editorStateParts; ++part)
        writeParam(state->parts[part].param8, partMute, 0);
    writeParam(state->common.param8, commonPartSolo, 0);
}

void JobTools::turnoffVoiceMuteSoloSwitch(std::uint16_t part)
{
    if (part >= editorStateParts)
        return;
    AdditionalParameterModel::PartNode& node = getAdditionalModel()->parts[part];
    // The element solo is one parameter of the part node, while each of the eight elements has its
    // own mute.
    writeParam(node.param8, partElementSolo, 0);
    for (std::uint16_t element = 0; element < editorStateElements; ++element)
        writeParam(node.elements[element].param8, elementMute, 0);
}

void JobTools::turnoffAssignableFuncSwitch(std::uint16_t part)
{
    // changeoverControllerReset() passes its part on unchecked, so this test is what keeps a large
    // part number from indexing the editor state.
    if (part >= editorStateParts)
        return;
    ModelParams<std::uint8_t>& block = getAdditionalModel()->parts[part].param8;
    writeParam(block, partAssignableSwitch1, 0);
    writeParam(block, partAssignableSwitch2, 0);
}

void JobTools::turnoffAssignableFuncSwitch()
{
    // Covers parts 0 to 4; the switches of the remaining parts keep their values.
    for (std::uint16_t part = 0; part < assignableResetParts; ++part)
        turnoffAssignableFuncSwitch(part);
}

// ---- general-operate messages

void JobTools::sendSysExGeneralOperateStoreInformationMessage(std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    // The store messages go out only while the edit group is current; under another group the call
    // does nothing and reports nothing. The three store methods below follow the same rule.
    if (groupIdTool->isCurrentGroupId(groupEdit))
        messageTools->sendSysExGeneralOperateStoreInformation(a, b, c);
}

void JobTools::sendSysExGeneralOperateStoreSystem()
{
    if (groupIdTool->isCurrentGroupId(groupEdit))
        messageTools->sendSysExGeneralOperateStoreSystem();
}

void JobTools::sendSysExGeneralOperateStoreMultiCurrent()
{
    if (groupIdTool->isCurrentGroupId(groupEdit))
        messageTools->sendSysExGeneralOperateStoreMultiCurrent();
}

void JobTools::sendSysExGeneralOperateStoreMultiNumber(std::uint8_t number)
{
    if (groupIdTool->isCurrentGroupId(groupEdit))
        messageTools->sendSysExGeneralOperateStoreMultiNumber(number);
}

void JobTools::sendSysExGeneralOperateCopyMixVoice(std::uint8_t number)
{
    // Unlike the store messages, this one is sent whatever group is current.
    messageTools->sendSysExGeneralOperateCopyMixVoice(number);
}

void JobTools::sendSysExGeneralOperateChangeVoice()
{
    // Dropped without notice outside the voice state; the multi counterpart tests the multi state
    // in the same way.
    if (isStateVoice())
        messageTools->sendSysExGeneralOperateChangeVoice();
}

void JobTools::sendSysExGeneralOperateChangeMulti()
{
    if (isStateMulti())
        messageTools->sendSysExGeneralOperateChangeMulti();
}

// ---- tone-generator commands

void JobTools::storeTgBulkWaveform(std::uint8_t a, std::uint8_t b)
{
    messageTools->storeTgBulkWaveform(a, b);
}

void JobTools::storeTgPresetWaveform(std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    messageTools->storeTgPresetWaveform(a, b, c);
}

void JobTools::storeTgUserWaveform(std::uint8_t a, std::uint8_t b, std::uint8_t)
{
    // The third argument of the method is not passed on.
    messageTools->storeTgUserWaveform(a, b);
}

void JobTools::sendTgBulkWaveform(std::uint16_t part)
{
    messageTools->sendTgiBulkWaveform(static_cast<std::uint8_t>(part));
}

void JobTools::sendTgBulkUserWaveform(std::uint8_t keybank, std::uint8_t number, const std::uint8_t* bytes)
{
    messageTools->sendTgBulkUserWaveform(keybank, number, bytes);
}

void JobTools::sendBulkTriggerToNormalVoice(std::uint8_t part)
{
    messageTools->sendBulkTriggerToNormalVoice(part);
}

void JobTools::sendBulkTriggerToDrumVoice(std::uint8_t part)
{
    messageTools->sendBulkTriggerToDrumVoice(part);
}

// Stores the voice in the tone generator, then brings the part parameters into line with it. The
// voice state sends the part a fresh set of values. In other states either the part keeps its own
// values and sends them again, or it takes values from the voice. The knobs go out last in each
// case. The bool is unused.
void JobTools::storeTgBulkVoice(std::uint16_t part, std::uint8_t voiceType, bool)
{
    // The store stands first in the condition, so it is carried out for the metronome part too;
    // that part just gets no follow-up. A store that returns false also ends here.
    if (!messageTools->storeTgBulkVoice(static_cast<std::uint8_t>(part), voiceType) || part == CoreModel::MetronomePart)
        return;
    // Type 0 is a normal voice; any other value is handled as drum.
    const bool normal = voiceType == 0;
    if (isStateVoice()) {
        if (normal)
            initPartParameterWithNormalVoiceChange(part);
        else
            initPartParameterWithDrumVoiceChange(part);
        // One part is enough in the voice state, whereas the path below sends the knobs of the
        // multi's parts.
        initPhysicalControllerForVoiceMode(part);
        return;
    }
    // While a multi is being reflected its part values take priority, so they are sent again and
    // not overwritten by the voice's. Without that status the voice's values are copied into the
    // part.
    if (isStatusReflectMultiExecut()) {
        if (normal)
            rewritePartParamWithNormalVoiceChange(part);
        else
            rewritePartParamWithDrumVoiceChange(part);
    } else if (normal) {
        copyPartParamWithNormalVoiceChange(part);
    } else {
        copyPartParamWithDrumVoiceChange(part);
    }
    initPhysicalControllerForMultiMode();
}

void JobTools::storeTgBulkVoice(std::uint16_t part, bool unused)
{
    VoiceParameterModel* voice = getVoiceModel(part);
    if (voice == nullptr)
        return;
    // Reduces the voice type to 0 or 1 before handing over to the method above; a part without a
    // voice model sends nothing.
    storeTgBulkVoice(part, voice->getVoiceType() == 0 ? 0 : 1, unused);
}

// ---- part parameters that follow a voice

namespace {

// The multi part and voice common blocks of one part, or none.
struct PartBlocks {
    // The pointers are borrowed from the two models and set together or not at all, so a true
    // result means both can be used.
    ModelParams<std::uint8_t>* part = nullptr;
    ModelParams<std::uint8_t>* voice = nullptr;
    explicit operator bool() const { return part != nullptr && voice != nullptr; }
};

// Hands the table's values to the part block's first updater instead of writing them with
// writeParam(). For part 3, the row partNumber(1) sends 3 as parameter 1, and fromVoice(8, 29)
// sends whatever the voice holds at 29 as parameter 8.
template <std::size_t N> void sendPartValues(const PartSend (&rows)[N], const PartBlocks& blocks, std::uint16_t part)
{
    for (const PartSend& row : rows) {
        std::uint8_t value = row.value;
        if (row.source == PartSend::PartNumber)
            value = static_cast<std::uint8_t>(part);
        else if (row.source == PartSend::Voice)
            value = readParam(*blocks.voice, row.value);
        blocks.part->handToFirstUpdater(value, row.partParam);
    }
}

template <std::size_t N>
void copyToPart(const ParamPair (&rows)[N], const PartBlocks& blocks, std::size_t first = 0, std::size_t last = N)
{
    // The range is half open: first 0 and last 8 copy rows 0 to 7. With the defaults the whole
    // table is copied.
    for (std::size_t i = first; i < last; ++i)
        writeParam(*blocks.part, rows[i].partParam, readParam(*blocks.voice, rows[i].voiceParam));
}

// The reverse of copyToPart(): the same kind of pair, read from the part and written to the voice.
template <std::size_t N> void copyToVoice(const ParamPair (&rows)[N], const PartBlocks& blocks)
{
    for (const ParamPair& row : rows)
        writeParam(*blocks.voice, row.voiceParam, readParam(*blocks.part, row.partParam));
}

} // namespace

// Declared here rather than in the header: the blocks of a part live in two
// models and only these operations pair them.
static PartBlocks partBlocks(JobTools& tools, std::uint16_t part)
{
    PartBlocks blocks;
    MultiParameterModel* multi = tools.getMultiModel();
    VoiceParameterModel* voice = tools.getVoiceModel(part);
    // The part number is checked against the multi before it is used as an index; on any failure
    // the empty pair goes back and the callers skip their work.
    if (multi == nullptr || voice == nullptr || part >= multi->parts.getElementCount())
        return blocks;
    blocks.part = &multi->parts[part].param8;
    blocks.voice = &voice->common.param8;
    return blocks;
}

void JobTools::initPartParameterWithNormalVoiceChange(std::uint16_t part)
{
    // The declaration in the condition uses the bool conversion of PartBlocks, so nothing is sent
    // if either block is missing.
    if (PartBlocks blocks = partBlocks(*this, part))
        sendPartValues(normalVoiceChangeSends, blocks, part);
}

void JobTools::initPartParameterWithDrumVoiceChange(std::uint16_t part)
{
    if (PartBlocks blocks = partBlocks(*this, part))
        sendPartValues(drumVoiceChangeSends, blocks, part);
}

// The part takes the new voice's values (with "Param. with Voice", or with
// "Voice with ARP" under group 43, also the voice's own list), then the
// voice's send levels go out as the part scales them.
template <std::size_t N>
static void copyPartParamWithVoiceChange(JobTools& tools, ActionStateManagementTool& state, std::uint16_t part,
                                         const ParamPair (&withVoiceRows)[N], bool fegSustain)
{
    PartBlocks blocks = partBlocks(tools, part);
    if (!blocks)
        return;
    // Read before any copying, so the decision rests on the part's settings as they were when the
    // voice changed.
    bool withVoice = readParam(*blocks.part, partParamWithVoice) == 1;
    if (readParam(*blocks.part, partVoiceWithArp) == 1 && tools.currentGroupId() == groupVoiceWithArpeggio)
        withVoice = true;
    // These four rows are copied whatever the two switches say.
    copyToPart(voiceChangeCopies, blocks);
    // Only the normal list is split: rows 0 to 7, then parameter 49 set to 64, then rows 8 to 14.
    // This keeps the writes in rising order from 43 to 53.
    if (withVoice && fegSustain) {
        copyToPart(withVoiceRows, blocks, 0, normalFegSustainAfter);
        writeParam(*blocks.part, partFegSustain, fegSustainCentre);
        copyToPart(withVoiceRows, blocks, normalFegSustainAfter);
    } else if (withVoice) {
        copyToPart(withVoiceRows, blocks);
    }
    // Placed after the copies, so those still run with collecting as the caller left it; the pause
    // covers just the two send levels and ends with the function.
    const PauseTgiCollecting pause(state);
    // The copy tables do not touch part parameters 14 and 15, so these levels come from the part's
    // own sends, not from the new voice.
    blocks.voice->handToFirstUpdater(tools.getPartChorusSendLevel(part), voiceChorusSend);
    blocks.voice->handToFirstUpdater(tools.getPartReverbSendLevel(part), voiceReverbSend);
}

void JobTools::copyPartParamWithNormalVoiceChange(std::uint16_t part)
{
    copyPartParamWithVoiceChange(*this, *actionStateTool, part, normalParamWithVoiceCopies, true);
}

void JobTools::copyPartParamWithDrumVoiceChange(std::uint16_t part)
{
    // Passing false keeps the drum list in one piece; the split point of 8 belongs to the normal
    // list.
    copyPartParamWithVoiceChange(*this, *actionStateTool, part, drumParamWithVoiceCopies, false);
}

void JobTools::rewritePartParamWithNormalVoiceChange(std::uint16_t part)
{
    PartBlocks blocks = partBlocks(*this, part);
    if (!blocks)
        return;
    // Each value is read from the part and handed back to the same parameter, so it is sent again
    // without taking anything from the voice.
    for (std::uint16_t param : {partPartMode, partPortamentoSwitch, partPortamentoTime, partPortamentoMode,
                                partPitchBendUpper, partPitchBendLower})
        blocks.part->handToFirstUpdater(readParam(*blocks.part, param), param);
    const PauseTgiCollecting pause(*actionStateTool);
    // The part's mode also goes out as the voice's mono/poly setting, the same pairing as the row
    // {2, 25}, so the voice follows the part here.
    blocks.voice->handToFirstUpdater(readParam(*blocks.part, partPartMode), voiceMonoPoly);
    blocks.voice->handToFirstUpdater(getPartChorusSendLevel(part), voiceChorusSend);
    blocks.voice->handToFirstUpdater(getPartReverbSendLevel(part), voiceReverbSend);
}

void JobTools::rewritePartParamWithDrumVoiceChange(std::uint16_t part)
{
    PartBlocks blocks = partBlocks(*this, part);
    if (!blocks)
        return;
    // Just the pitch bend range is sent again for a drum voice; part mode and portamento are left
    // out, and so is the voice's mono/poly setting.
    for (std::uint16_t param : {partPitchBendUpper, partPitchBendLower})
        blocks.part->handToFirstUpdater(readParam(*blocks.part, param), param);
    const PauseTgiCollecting pause(*actionStateTool);
    blocks.voice->handToFirstUpdater(getPartChorusSendLevel(part), voiceChorusSend);
    blocks.voice->handToFirstUpdater(getPartReverbSendLevel(part), voiceReverbSend);
}

void JobTools::copyPartParamWithNormalVoiceStore(std::uint16_t part)
{
    // To be called before the voice is stored, so that the edits made in the part are in the
    // voice's own parameters by then.
    if (PartBlocks blocks = partBlocks(*this, part))
        copyToVoice(normalVoiceStoreCopies, blocks);
}

void JobTools::copyPartParamWithDrumVoiceStore(std::uint16_t part)
{
    if (PartBlocks blocks = partBlocks(*this, part))
        copyToVoice(drumVoiceStoreCopies, blocks);
}

static std::uint8_t partSendLevel(JobTools& tools, std::uint16_t part, std::uint16_t commonParam,
                                  std::uint16_t partParam)
{
    MultiParameterModel* multi = tools.getMultiModel();
    // A missing multi or a part outside it gives level 0.
    if (multi == nullptr || part >= multi->parts.getElementCount())
        return 0;
    const std::uint8_t level = readParam(multi->parts[part].param8, partParam);
    // Outside the performance state the common level plays no part.
    if (!tools.isStatePerformance())
        return level;
    // The product is worked out as int, so it does not overflow eight bits, and the division drops
    // the remainder. A common level of 100 and a part level of 64 give 6400 / 127 = 50; a common
    // level of 127 leaves the part level unchanged.
    return static_cast<std::uint8_t>(readParam(multi->common.param8, commonParam) * level / 127);
}

std::uint8_t JobTools::getPartReverbSendLevel(std::uint16_t part)
{
    return partSendLevel(*this, part, commonReverbSend, partReverbSend);
}

std::uint8_t JobTools::getPartChorusSendLevel(std::uint16_t part)
{
    return partSendLevel(*this, part, commonChorusSend, partChorusSend);
}

void JobTools::initPhysicalControllerForVoiceMode(std::uint16_t part)
{
    VoiceParameterModel* voice = getVoiceModel(part);
    if (voice == nullptr)
        return;
    // The status bit is set while the knob values are handed over and put back on return. It has
    // no case in changeStatus(), so nothing but the bit changes.
    ScopedStatus controllers(*this, Status::InitPhysicalControllerExecut);
    for (std::uint16_t param : {voiceKnob1, voiceKnob2})
        voice->common.param8.handToFirstUpdater(readParam(voice->common.param8, param), param);
}

void JobTools::initPhysicalControllerForMultiMode()
{
    MultiParameterModel* multi = getMultiModel();
    ScopedStatus controllers(*this, Status::InitPhysicalControllerExecut);
    // Sends both knobs of up to 16 parts, fewer if the multi has fewer, each with the value it
    // already holds.
    for (std::uint16_t part = 0; part < multiParts && part < multi->parts.getElementCount(); ++part)
        for (std::uint16_t param : {partKnob1, partKnob2})
            multi->parts[part].param8.handToFirstUpdater(readParam(multi->parts[part].param8, param), param);
}

// ---- controller resets

void JobTools::changeoverControllerReset(std::uint16_t part, bool keep)
{
    // Stays in force until the method returns, so the system parameter, the reset message and the
    // switch writes all happen under this group.
    ScopedOutputGroup group(*this, groupControllerReset);
    ModelParams<std::uint8_t>& system = getSystemModel()->system.param8;
    if (keep) {
        // With keep, the stored setting is sent again as it is, and neither the reset message nor
        // the switch-off follows.
        system.handToFirstUpdater(readParam(system, systemControllerReset), systemControllerReset);
        return;
    }
    // Hands over the value 1 whatever the system block holds, ahead of the reset message.
    system.handToFirstUpdater(controllerResetOn, systemControllerReset);
    // The channel wraps but the switch-off below takes the unwrapped part: part 17 resets channel
    // 1 and changes no assignable switch.
    messageTools->changeoverControllerReset(static_cast<std::uint8_t>(part % midiChannels));
    turnoffAssignableFuncSwitch(part);
}

// The same sequence for all channels at once. It opens no output group of its own, so it runs
// under whichever group the caller has in force.
void JobTools::changeoverControllerReset(bool keep)
{
    ModelParams<std::uint8_t>& system = getSystemModel()->system.param8;
    if (keep) {
        system.handToFirstUpdater(readParam(system, systemControllerReset), systemControllerReset);
        return;
    }
    system.handToFirstUpdater(controllerResetOn, systemControllerReset);
    messageTools->changeoverControllerResetAll();
    // This overload resets the assignable switches of parts 0 to 4, while the message before it is
    // not tied to a part.
    turnoffAssignableFuncSwitch();
}

} // namespace CMA
