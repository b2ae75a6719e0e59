/*
 * Handles received operation messages: it switches mode, part, solo and mute, selects voices,
 * starts store jobs and sets favourite flags. addOperationHandlers at the end builds a tree keyed
 * by address bytes (area, middle, low), and a message ends in the receivedParameterChange or
 * receivedRequest of the handler it reaches. A change writes the editor model or posts a job
 * through the assistant, while a request mostly resends the current parameter through its
 * updaters. The handlers share the assistant's models and tools, and bank bytes that arrive in
 * separate messages wait in its bank select tools until the program number comes.
 */
#include "parammodel/messaging/received/ReceivedOperations.h"

#include "content/Work.h"
#include "eventports/MemoryHolder.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/EventTypes.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "parammodel/messaging/assistant/SendMessageBridge.h"
#include "parammodel/messaging/received/RecevedParameterHandlers.h"
#include "parammodel/messaging/tools/GeneralStateManagementTool.h"
#include "parammodel/messaging/tools/GroupIdManagementTool.h"
#include "parammodel/messaging/tools/SendMessageTools.h"

#include <initializer_list>
#include <utility>

namespace CMA {

// The order of the rows matters, because the favourite handlers pick a row by position with their
// bank member. The third field is an exclusive limit for the program number: the row 3F 28 with 32
// accepts numbers 0 to 31. Inserting or moving a row redirects favourite flags to another bank.
const VoiceBankRow voiceBankTable[VoiceBankSum] = {
    {0x3F, 0x00, 128}, {0x3F, 0x01, 128}, {0x3F, 0x02, 128}, {0x3F, 0x03, 128}, {0x3F, 0x04, 128}, {0x3F, 0x05, 128},
    {0x3F, 0x06, 128}, {0x3F, 0x07, 128}, {0x3F, 0x08, 128}, {0x3F, 0x09, 128}, {0x3F, 0x0A, 128}, {0x3F, 0x0B, 128},
    {0x3F, 0x20, 72},  {0x3F, 0x28, 32},  {0x00, 0x00, 128}, {0x7F, 0x00, 1},
};

namespace {

// The editor-state parameters the operations work on.
constexpr std::uint16_t CommonCurrentSelectPart = 0;
// These indices count within one parameter block, so equal numbers do not clash: index 3 is the
// solo switch in the common block and the mute switch in a part's block. Using one with the wrong
// block still compiles, as they are plain 16-bit numbers.
constexpr std::uint16_t CommonPartSoloSwitch = 3;
constexpr std::uint16_t CommonCompareStateFlag = 6;
constexpr std::uint16_t PartMuteSwitch = 3;
constexpr std::uint16_t PartAssignableSwitch1 = 5;
constexpr std::uint16_t PartAssignableSwitch2 = 6;
// Used with both the master block and the multi block, which share this layout for the indices 0
// and 1.
constexpr std::uint16_t ProgramNumber = 0;
constexpr std::uint16_t CurrentNumber = 1;
constexpr std::uint16_t VoiceBankMsb = 0;
constexpr std::uint16_t VoiceBankLsb = 1;
constexpr std::uint16_t VoiceProgramNumber = 2;
constexpr std::uint16_t UtilityQuickSetupNumber = 1;
constexpr std::uint16_t RemoteTemplateNumber = 0;
constexpr std::uint16_t TempoExternalFlag = 0;
// Upper limit for a part index into the editor's parts. A received part byte must be compared with
// it before it is used as an index.
constexpr std::uint16_t PartSum = 16;
constexpr std::uint16_t PerformancePartSum = 4;
// 63 is 3F, the first byte of the bank pair in most rows of voiceBankTable. The message carries
// only the second bank byte, so the store jobs get this one as a constant.
constexpr std::uint8_t StoreBankMsb = 63;
constexpr std::uint32_t ContentTypeVoice = 4;

// Returns a reference to the assistant's own model, so writes through it change the shared editor
// state. The pointer is dereferenced without a test: the additional model must exist before a
// message is handled.
AdditionalParameterModel& editor(Assistant* assistant)
{
    return *assistant->getAdditionalModel();
}

std::uint8_t read8(ModelParams<std::uint8_t>& block, std::uint16_t index)
{
    // Starts at 0 so that the result is defined even if the read stores nothing.
    std::uint8_t value = 0;
    block.readValue(&value, index, false);
    return value;
}

void write8(ModelParams<std::uint8_t>& block, std::uint16_t index, std::uint8_t value, bool force)
{
    block.writeValue(&value, index, force);
}

// The answer of a request: the parameter as if the user had just set it.
template <class T> void resend(ModelParams<T>& block, std::uint16_t index)
{
    // notifyUpdaters takes no index, so the index has to be selected first; in the other order the
    // updaters would run for whatever parameter was current before. The block keeps the new
    // current index afterwards.
    block.setCurrentIndex(index);
    block.notifyUpdaters(false);
}

// One data byte and the end of the message, checked by handlers that stand
// above the low-byte node.
bool oneDataByte(const std::uint8_t* data, std::size_t dataLength)
{
    // The length test comes first because data[1] may be read only when two bytes are there. Bytes
    // behind the end byte are not looked at.
    return dataLength >= 2 && data[1] == SysExEnd;
}
bool requestEnds(const std::uint8_t* address, std::size_t addressLength)
{
    // A request carries no data, so the end byte follows the three address bytes directly and sits
    // at index 3.
    return addressLength >= 4 && address[3] == SysExEnd;
}

// For operations whose answer depends only on the state the editor is in.
std::uint32_t stateResult(bool open)
{
    return open ? JOB::Result_Success : JOB::Result_CurrentStateError;
}

// Runs the job of `event` through the engine's own event entry: selector 1,
// then the arguments, one cell each; a 16-bit argument is marked by `wide`.
struct Argument {
    // Held in 32 bits for both sizes and cut to the cell size when written. A one-byte cell keeps
    // the low 8 bits only, so a 16-bit value needs the wide mark.
    std::uint32_t value;
    bool wide = false;
};
// The argument order, count and widths must match what the job of the event reads, as nothing here
// checks them. The job's outcome is not returned, so a handler that posts a job reports success
// once the request has been handed over.
void post(Assistant* assistant, std::uint32_t event, std::initializer_list<Argument> arguments)
{
    JOB::ArgumentMemory request;
    for (const Argument& argument : arguments) {
        if (argument.wide)
            EvtSrv::writeUShort(request, static_cast<std::uint16_t>(argument.value));
        else
            EvtSrv::writeByte(request, static_cast<unsigned char>(argument.value));
    }
    // Writing leaves the position behind the last argument; the receiver has to start reading at
    // the beginning.
    request.rewind();
    assistant->receiveMain("", event, &request, nullptr);
}

// The general state of a received mode value; Void for master (4) and
// values without a mode.
std::uint32_t generalStateOfMode(std::uint8_t mode)
{
    // Void doubles as the mark for "no state to change to". Callers test for it, or pass it to
    // requestGeneralState, which ignores it.
    switch (mode) {
    case 0:
        return StmcSrv::StateTyp_GeneralVoice;
    case 1:
        return StmcSrv::StateTyp_GeneralPerformance;
    case 5:
        return StmcSrv::StateTyp_GeneralMulti;
    case 6:
        return StmcSrv::StateTyp_GeneralDemo;
    default:
        return StmcSrv::StateTyp_Void;
    }
}

void requestGeneralState(GeneralStateManagementTool& general, std::uint32_t state)
{
    // Void falls to the default branch and changes nothing, so the caller need not filter unknown
    // modes first.
    switch (state) {
    case StmcSrv::StateTyp_GeneralVoice:
        general.changeStateVoice(false);
        break;
    case StmcSrv::StateTyp_GeneralPerformance:
        general.changeStatePerformance(false);
        break;
    case StmcSrv::StateTyp_GeneralMulti:
        general.changeStateMulti(false);
        break;
    case StmcSrv::StateTyp_GeneralDemo:
        general.changeStateDemo(false);
        break;
    default:
        break;
    }
}

std::uint16_t pairValue(const std::uint8_t* data)
{
    // Joins two 7-bit data bytes, high part first: 09 30 gives 9 * 128 + 48 = 1200. The largest
    // pair, 7F 7F, gives 16383, so the cast loses nothing for valid data bytes.
    return static_cast<std::uint16_t>((data[0] << 7) | data[1]);
}

} // namespace

// ---- 0A

std::uint32_t ReceiveModeChange::receivedParameterChange(Assistant* assistant, const std::uint8_t* address,
                                                         const std::uint8_t* data, std::size_t dataLength)
{
    // This handler is registered for a whole area, so it checks length and end byte itself and
    // also decodes address[1] and address[2]. A malformed message gives DoNothing, while a
    // well-formed one with an address it does not use is accepted without effect.
    if (!oneDataByte(data, dataLength))
        return JOB::Result_DoNothing;
    if (address[1] != 0x00)
        return JOB::Result_Success;
    const std::uint8_t value = data[0];
    if (address[2] == 0x00) {
        // A program number counts only in the master state; elsewhere it is dropped and still
        // reported as success. The same value goes to both the current number and the program
        // number, and each index is made current before its write. The block is left with
        // ProgramNumber selected.
        if (assistant->isStateMaster()) {
            ModelParams<std::uint8_t>& master = editor(assistant).master.param8;
            master.setCurrentIndex(CurrentNumber);
            write8(master, CurrentNumber, value, true);
            master.setCurrentIndex(ProgramNumber);
            write8(master, ProgramNumber, value, true);
        }
        return JOB::Result_Success;
    }
    // Only the mode branch needs the general state tool. The program branch above works through
    // the assistant and still runs when no tool was given.
    if (address[2] != 0x01 || general == nullptr)
        return JOB::Result_Success;
    const std::uint32_t state = generalStateOfMode(value);
    // In the master state a mode with a general state of its own leaves master for that state:
    // value 5 calls changeStateMasterOff with the multi state. Value 4 maps to Void and is
    // ignored, since master is already on.
    if (general->isStateMaster()) {
        if (state != StmcSrv::StateTyp_Void)
            general->changeStateMasterOff(state, false);
        return JOB::Result_Success;
    }
    // Outside master, 4 switches it on. A mode that is already current changes nothing and is only
    // confirmed: 0 in the voice state sends mode 0 back. Another known mode is requested, so 5 in
    // the voice state asks for multi. The Void test keeps a value without a mode, such as 3, from
    // being confirmed as if it were the current state.
    if (value == 4)
        general->changeStateMasterOn(false);
    else if (state != StmcSrv::StateTyp_Void && state == general->currentState())
        assistant->getSendMessageTools()->sendSysExGeneralOperateModeChange(value);
    else
        requestGeneralState(*general, state);
    return JOB::Result_Success;
}

std::uint32_t ReceiveModeChange::receivedRequest(Assistant* assistant, const std::uint8_t* address,
                                                 std::size_t addressLength)
{
    if (!requestEnds(address, addressLength))
        return JOB::Result_DoNothing;
    // Only the address 00 02 is answered, and only in the voice and multi states. Other requests
    // are accepted in silence.
    if (address[1] == 0x00 && address[2] == 0x02 && (assistant->isStateVoice() || assistant->isStateMulti()))
        assistant->getSendMessageTools()->sendSysExCompareState(
            read8(editor(assistant).common.param8, CommonCompareStateFlag));
    return JOB::Result_Success;
}

// ---- 0D

std::uint32_t ReceivePartSetControl::receivedParameterChange(Assistant* assistant, const std::uint8_t* address,
                                                             const std::uint8_t* data, std::size_t dataLength)
{
    if (!oneDataByte(data, dataLength))
        return JOB::Result_DoNothing;
    if (address[1] != 0x00 || address[2] != 0x00)
        return JOB::Result_Success;
    // The tool keeps its limit: a part it has not got stores nothing.
    assistant->getReceivedControlTool()->setReceivedCurrentPart(data[0]);
    // The instrument tells its part before every voice edit of its panel:
    // echoing it would answer each edit. Only a part the editor does not
    // then hold (voice state, a part beyond the limit) is answered, with
    // the editor's own.
    const std::uint16_t held = assistant->isStateVoice() ? 0 : assistant->receivedCurrentPart();
    // The held part is read after the tool has processed the new one, so it shows whether the part
    // was taken. In the voice state it counts as 0: receiving 2 there sends 0 back, while
    // receiving 0 sends nothing.
    if (held != data[0])
        assistant->getSendMessageTools()->sendSysExPartSetControl(static_cast<std::uint8_t>(held));
    return JOB::Result_Success;
}

std::uint32_t ReceivePartSetControl::receivedRequest(Assistant* assistant, const std::uint8_t* address,
                                                     std::size_t addressLength)
{
    if (addressLength < 4)
        return JOB::Result_DoNothing;
    if (address[1] != 0x00 || address[2] != 0x00)
        return JOB::Result_Success;
    // The voice state has a single part, so the answer is 0 there whatever part the tool still
    // holds from another state.
    const std::uint16_t part = assistant->isStateVoice() ? 0 : assistant->receivedCurrentPart();
    assistant->getSendMessageTools()->sendSysExPartSetControl(static_cast<std::uint8_t>(part));
    return JOB::Result_Success;
}

// ---- 64: multi operations

std::uint32_t ReceiveMultiOperateMute::receivedParameterChange(Assistant* assistant, const std::uint8_t*,
                                                               const std::uint8_t* data, std::size_t)
{
    // The first data byte is the switch and the second the part. The part indexes the editor's
    // parts, so it is limited before any write, and a part of 16 or more leaves solo untouched as
    // well.
    const std::uint8_t part = data[1];
    if (part >= PartSum)
        return JOB::Result_ArgumentError;
    AdditionalParameterModel& model = editor(assistant);
    // A received mute ends solo first, so that the mute switch is not set while a solo is still
    // on.
    write8(model.common.param8, CommonPartSoloSwitch, 0, false);
    write8(model.parts[part].param8, PartMuteSwitch, data[0], true);
    return JOB::Result_Success;
}

std::uint32_t ReceiveMultiOperateMute::receivedRequest(Assistant* assistant, const std::uint8_t*, std::size_t)
{
    AdditionalParameterModel& model = editor(assistant);
    // The request names no part, so the mute switches of all 16 parts are sent one after the
    // other.
    for (std::uint16_t part = 0; part < PartSum; ++part)
        resend(model.parts[part].param8, PartMuteSwitch);
    return JOB::Result_Success;
}

std::uint32_t ReceiveMultiOperateSolo::receivedParameterChange(Assistant* assistant, const std::uint8_t*,
                                                               const std::uint8_t* data, std::size_t)
{
    ModelParams<std::uint8_t>& common = editor(assistant).common.param8;
    // Both old values must be read before the writes below: once the selected part is overwritten,
    // a moved solo could no longer be told from a repeated one. With solo on at part 2, data 01 05
    // selects part 5 and leaves the switch alone. Data 01 02 writes the switch again, and 00 05
    // selects part 5 and turns solo off.
    const std::uint8_t selected = read8(common, CommonCurrentSelectPart);
    const std::uint8_t solo = read8(common, CommonPartSoloSwitch);
    write8(common, CommonCurrentSelectPart, data[1], false);
    // Solo that stays on only moves to the new part.
    if (!(solo == 1 && data[0] == 1 && data[1] != selected))
        write8(common, CommonPartSoloSwitch, data[0], true);
    return JOB::Result_Success;
}

std::uint32_t ReceiveMultiOperateSolo::receivedRequest(Assistant* assistant, const std::uint8_t*, std::size_t)
{
    resend(editor(assistant).common.param8, CommonPartSoloSwitch);
    return JOB::Result_Success;
}

std::uint32_t ReceiveMultiOperateSetup::receivedParameterChange(Assistant*, const std::uint8_t*, const std::uint8_t*,
                                                                std::size_t)
{
    return JOB::Result_Success;
}

std::uint32_t ReceiveMultiOperateSetup::receivedRequest(Assistant*, const std::uint8_t*, std::size_t)
{
    return JOB::Result_Success;
}

std::uint32_t ReceiveMultiOperateSelectedPart::receivedParameterChange(Assistant* assistant, const std::uint8_t*,
                                                                       const std::uint8_t* data, std::size_t)
{
    write8(editor(assistant).common.param8, CommonCurrentSelectPart, data[0], false);
    return JOB::Result_Success;
}

std::uint32_t ReceiveMultiOperateSelectedPart::receivedRequest(Assistant* assistant, const std::uint8_t*, std::size_t)
{
    resend(editor(assistant).common.param8, CommonCurrentSelectPart);
    return JOB::Result_Success;
}

std::uint32_t ReceiveMultiOperateMultiChange::receivedParameterChange(Assistant* assistant, const std::uint8_t*,
                                                                      const std::uint8_t* data, std::size_t)
{
    write8(editor(assistant).multi.param8, ProgramNumber, data[0], false);
    return JOB::Result_Success;
}

std::uint32_t ReceiveMultiOperateMultiChange::receivedRequest(Assistant* assistant, const std::uint8_t*, std::size_t)
{
    resend(editor(assistant).multi.param8, CurrentNumber);
    return JOB::Result_Success;
}

// ---- 65: the voice's bank and program

std::uint32_t ReceiveVoiceOperateVoiceChange::receivedParameterChange(Assistant* assistant, const std::uint8_t*,
                                                                      const std::uint8_t* data, std::size_t)
{
    // Bank and program arrive as separate messages, told apart by index. The first two only park
    // their byte in the tool and the program number completes the change. Outside the voice state
    // the tool of part 0 is used, so bytes parked in the voice state are not seen after a switch
    // to another state.
    BankSelectManagementTool& tool = assistant->isStateVoice() ? *assistant->getSysExVoiceBankSelectTool()
                                                               : *assistant->getSysExPartBankSelectTool(0);
    if (index == VoiceBankMsb) {
        tool.setMsb(data[0]);
        return JOB::Result_Success;
    }
    if (index == VoiceBankLsb) {
        tool.setLsb(data[0]);
        return JOB::Result_Success;
    }
    AdditionalParameterModel::VoiceNode& voice = editor(assistant).voice;
    // A half that was not received is taken from the voice's present bank. After only 28 has
    // arrived for the second byte, with the voice at 3F 00, the pair tested is 3F 28.
    std::uint8_t msb = tool.hasMsb() ? tool.getMsb() : read8(voice.param8, VoiceBankMsb);
    std::uint8_t lsb = tool.hasLsb() ? tool.getLsb() : read8(voice.param8, VoiceBankLsb);
    // The pair is tested as a whole and written as a whole, so a refused pair leaves the old bank
    // in place instead of half of a new one.
    if (MultiParameterModel::checkBankSelect(msb, lsb, false)) {
        write8(voice.param8, VoiceBankMsb, msb, true);
        write8(voice.param8, VoiceBankLsb, lsb, true);
    }
    // Cleared after a refused pair too; otherwise its bytes would be combined with the next
    // program number.
    tool.clear();
    // Read back because the pair may have been refused: the program has to suit the bank the voice
    // really holds now, and it is written only when the model accepts the combination.
    msb = read8(voice.param8, VoiceBankMsb);
    lsb = read8(voice.param8, VoiceBankLsb);
    std::uint8_t program = data[0];
    if (voice.correctBankSelAndProgramNum(msb, lsb, program))
        write8(voice.param8, VoiceProgramNumber, program, true);
    return JOB::Result_Success;
}

std::uint32_t ReceiveVoiceOperateVoiceChange::receivedRequest(Assistant* assistant, const std::uint8_t*, std::size_t)
{
    resend(editor(assistant).voice.param8, index);
    return JOB::Result_Success;
}

// ---- 70: general operations

std::uint32_t ReceiveGeneralOperateStoreInformationMessage::receivedParameterChange(Assistant* assistant,
                                                                                    const std::uint8_t*,
                                                                                    const std::uint8_t* data,
                                                                                    std::size_t)
{
    // The tests run from state to part to voice to bank, and nothing is posted until they have all
    // passed. The voice state has only part 0, so another part is an argument error there.
    const bool voiceState = assistant->isStateVoice();
    if (!voiceState && !assistant->isStateMulti())
        return JOB::Result_CurrentStateError;
    if (voiceState && data[0] != 0)
        return JOB::Result_ArgumentError;
    // The data bytes are part, second bank byte and program number. The part is widened because
    // the mix voice store takes it as a 16-bit cell.
    const std::uint16_t part = data[0];
    // The range test stands before the lookup, and a part out of range then shares the answer of a
    // part without a voice model.
    VoiceParameterModel* voice = part < PartSum ? assistant->getVoiceModel(part) : nullptr;
    if (voice == nullptr)
        return JOB::Result_ArgumentError;
    const std::uint8_t bank = data[1];
    const std::uint8_t type = voice->getVoiceType();
    // The voice's type decides which banks may receive it. Type 1 goes only to 28; type 0 goes to
    // 09, 0A or 0B, and in the multi state also to 3C; other types cannot be stored. So a type 0
    // voice with bank 3C is refused in the voice state and accepted in multi.
    const bool fits = type == 1   ? bank == 0x28
                      : type == 0 ? (bank >= 0x09 && bank <= 0x0B) || (!voiceState && bank == 0x3C)
                                  : false;
    if (!fits)
        return JOB::Result_ArgumentError;
    // The voice store also takes the keep-program-change flag: without it
    // the request is short and nothing is stored. Off: the panel's voice is
    // the editor's copy already, so the new numbers reload and send nothing.
    if (voiceState)
        post(assistant, EvtTyp_StoreOfVoice, {{StoreBankMsb}, {bank}, {data[2]}, {0}});
    else
        post(assistant, EvtTyp_StoreOfMixVoice, {{part, true}, {StoreBankMsb}, {bank}, {data[2]}});
    return JOB::Result_Success;
}

std::uint32_t ReceiveGeneralOperateStoreInformationMessage::receivedRequest(Assistant* assistant, const std::uint8_t*,
                                                                            std::size_t)
{
    return stateResult(assistant->isStateVoice() || assistant->isStateMulti());
}

std::uint32_t ReceiveGeneralOperateCopyMixVoice::receivedParameterChange(Assistant* assistant, const std::uint8_t*,
                                                                         const std::uint8_t*, std::size_t)
{
    return stateResult(assistant->isStateMulti());
}

std::uint32_t ReceiveGeneralOperateCopyMixVoice::receivedRequest(Assistant* assistant, const std::uint8_t*, std::size_t)
{
    return stateResult(assistant->isStateMulti());
}

std::uint32_t ReceiveGeneralOperateChangeMix::receivedParameterChange(Assistant* assistant, const std::uint8_t*,
                                                                      const std::uint8_t*, std::size_t)
{
    return stateResult(assistant->isStateMulti());
}

std::uint32_t ReceiveGeneralOperateChangeMix::receivedRequest(Assistant* assistant, const std::uint8_t*, std::size_t)
{
    return stateResult(assistant->isStateMulti());
}

std::uint32_t ReceiveGeneralOperateStoreSystem::receivedParameterChange(Assistant* assistant, const std::uint8_t*,
                                                                        const std::uint8_t*, std::size_t)
{
    // This job takes no arguments beyond the selector, hence the empty list.
    post(assistant, EvtTyp_StoreOfSystem, {});
    return JOB::Result_Success;
}

std::uint32_t ReceiveGeneralOperateStoreSystem::receivedRequest(Assistant*, const std::uint8_t*, std::size_t)
{
    return JOB::Result_Success;
}

std::uint32_t ReceiveGeneralOperateStoreMultiNumber::receivedParameterChange(Assistant* assistant, const std::uint8_t*,
                                                                             const std::uint8_t* data, std::size_t)
{
    if (!assistant->isStateMulti())
        return JOB::Result_CurrentStateError;
    // The group is read before anything is sent, so the flag describes the group the message
    // arrived in. It is 2 for the edit and parameter request groups and 0 for others.
    const std::uint16_t group = assistant->currentGroupId();
    const std::uint8_t flag =
        group == GroupIdManagementTool::GroupId_Edit || group == GroupIdManagementTool::GroupId_ParameterRequest ? 2
                                                                                                                 : 0;
    // The messages 1 and 2 bracket the store, so whatever the job sends lies between them. Keep
    // the order and the pairing; the second is sent whatever the job's outcome, as post returns
    // none.
    assistant->getSendMessageUnit()->sendBdaMessage(1);
    post(assistant, EvtTyp_StoreOfMix, {{data[0]}, {1}, {0}, {flag}});
    assistant->getSendMessageUnit()->sendBdaMessage(2);
    return JOB::Result_Success;
}

std::uint32_t ReceiveGeneralOperateStoreMultiNumber::receivedRequest(Assistant*, const std::uint8_t*, std::size_t)
{
    return JOB::Result_Success;
}

std::uint32_t ReceiveGeneralOperateSequencerTempo::receivedParameterChange(Assistant* assistant, const std::uint8_t*,
                                                                           const std::uint8_t* data, std::size_t)
{
    // Outside multi the tempo is dropped but still reported as success. The request below has no
    // such test and resends the value in any state.
    if (!assistant->isStateMulti())
        return JOB::Result_Success;
    const std::uint16_t value = pairValue(data);
    assistant->getArpeggioModel()->common.param16.writeValue(&value, 0, true);
    return JOB::Result_Success;
}

std::uint32_t ReceiveGeneralOperateSequencerTempo::receivedRequest(Assistant* assistant, const std::uint8_t*,
                                                                   std::size_t)
{
    resend(assistant->getArpeggioModel()->common.param16, 0);
    return JOB::Result_Success;
}

std::uint32_t ReceiveGeneralOperateQuickSetupNumber::receivedParameterChange(Assistant* assistant, const std::uint8_t*,
                                                                             const std::uint8_t* data, std::size_t)
{
    write8(editor(assistant).utility.param8, UtilityQuickSetupNumber, data[0], true);
    return JOB::Result_Success;
}

std::uint32_t ReceiveGeneralOperateQuickSetupNumber::receivedRequest(Assistant* assistant, const std::uint8_t*,
                                                                     std::size_t)
{
    resend(editor(assistant).utility.param8, UtilityQuickSetupNumber);
    return JOB::Result_Success;
}

std::uint32_t ReceiveGeneralOperateFxBypassSw::receivedParameterChange(Assistant* assistant, const std::uint8_t*,
                                                                       const std::uint8_t* data, std::size_t)
{
    const auto bit = [byte = data[0]](unsigned position) { return static_cast<std::uint8_t>((byte >> position) & 1); };
    // The bits of the data byte are not in parameter order: bits 2, 3, 0 and 4 go to the
    // parameters 0, 1, 2 and 3. Data 05 has bits 0 and 2 set and so writes 1, 0, 1, 0. The
    // remaining bits are ignored.
    const std::pair<std::uint16_t, std::uint8_t> writes[] = {{0, bit(2)}, {1, bit(3)}, {2, bit(0)}, {3, bit(4)}};
    writeSeries(assistant, editor(assistant).bypass.param8, writes);
    return JOB::Result_Success;
}

std::uint32_t ReceiveGeneralOperateFxBypassSw::receivedRequest(Assistant* assistant, const std::uint8_t*, std::size_t)
{
    resend(editor(assistant).bypass.param8, 0);
    return JOB::Result_Success;
}

std::uint32_t ReceiveGeneralOperateAsgnFuncSw::receivedParameterChange(Assistant* assistant, const std::uint8_t*,
                                                                       const std::uint8_t* data, std::size_t)
{
    // A part the mode does not have is ignored with success, not refused. Voice allows part 0 and
    // performance 0 to 3; the last test limits multi and also protects the index into the editor's
    // parts.
    const std::uint8_t part = data[1];
    // Only parts the current mode has; the editor state holds 16.
    if ((assistant->isStateVoice() && part != 0) || (assistant->isStatePerformance() && part >= PerformancePartSum) ||
        part >= PartSum)
        return JOB::Result_Success;
    ModelParams<std::uint8_t>& block = editor(assistant).parts[part].param8;
    SendMessageTools& tools = *assistant->getSendMessageTools();
    // A MIDI control change status byte with the part as channel: part 3 gives B3.
    const auto status = static_cast<std::uint8_t>(0xB0 | (part & 0x0F));
    const std::uint8_t first = data[0] & 1;
    const std::uint8_t second = (data[0] >> 1) & 1;
    // The first switch and its controller message are handled while output is suspended, the
    // second pair after it resumes. By then the first switch is stored, so the second write
    // happens with both new values in place. With data 02 03, controller 13 gets 0 and controller
    // 14 gets 127, both with status B3.
    assistant->suspendOutputMidi(GroupId_Suspended);
    write8(block, PartAssignableSwitch1, first, true);
    tools.sendTgMidiMessage(Assistant::tgiMidiCommandOfPhyController(), status, 13, first ? 127 : 0, false);
    assistant->resumeOutputMidi();
    write8(block, PartAssignableSwitch2, second, true);
    tools.sendTgMidiMessage(Assistant::tgiMidiCommandOfPhyController(), status, 14, second ? 127 : 0, false);
    return JOB::Result_Success;
}

std::uint32_t ReceiveGeneralOperateAsgnFuncSw::receivedRequest(Assistant* assistant, const std::uint8_t*, std::size_t)
{
    // The number of parts follows the same limits per state as the change above. A state without
    // assignable parts, such as master, gets a state error.
    std::uint16_t parts = 0;
    if (assistant->isStateVoice())
        parts = 1;
    else if (assistant->isStatePerformance())
        parts = PerformancePartSum;
    else if (assistant->isStateMulti())
        parts = PartSum;
    else
        return JOB::Result_CurrentStateError;
    AdditionalParameterModel& model = editor(assistant);
    // Only the first of the two switches is resent for each part.
    for (std::uint16_t part = 0; part < parts; ++part)
        resend(model.parts[part].param8, PartAssignableSwitch1);
    return JOB::Result_Success;
}

std::uint32_t ReceiveFavoriteOperateTempoIntExt::receivedParameterChange(Assistant*, const std::uint8_t*,
                                                                         const std::uint8_t*, std::size_t)
{
    return JOB::Result_Success;
}

std::uint32_t ReceiveFavoriteOperateTempoIntExt::receivedRequest(Assistant* assistant, const std::uint8_t*, std::size_t)
{
    resend(editor(assistant).tempo.param8, TempoExternalFlag);
    return JOB::Result_Success;
}

// ---- 01 20, 01 21: the remote template

std::uint32_t ReceiveRemoteTemplateNumber::receivedParameterChange(Assistant* assistant, const std::uint8_t*,
                                                                   const std::uint8_t* data, std::size_t)
{
    // One class serves two addresses: index 0 selects the template number in the editor, while
    // index 1 starts the job that stores to that number. Only index 0 has a value to answer a
    // request with.
    if (index == 0)
        write8(editor(assistant).remote.param8, RemoteTemplateNumber, data[0], true);
    else
        post(assistant, EvtTyp_StoreOfRemote, {{data[0]}, {0}});
    return JOB::Result_Success;
}

std::uint32_t ReceiveRemoteTemplateNumber::receivedRequest(Assistant* assistant, const std::uint8_t*, std::size_t)
{
    if (index == 0)
        resend(editor(assistant).remote.param8, RemoteTemplateNumber);
    return JOB::Result_Success;
}

// ---- 71: favourite flags

std::uint32_t ReceiveFvrtOperateBase::receivedParameterChange(Assistant* assistant, const std::uint8_t* address,
                                                              const std::uint8_t* data, std::size_t dataLength)
{
    if (!oneDataByte(data, dataLength))
        return JOB::Result_DoNothing;
    // The row comes from the handler's bank and the number from the low address byte, which has no
    // node of its own in this area. With the row 3F 20, which has 72 programs, number 71 is taken
    // and 72 is dropped with success.
    const VoiceBankRow& row = voiceBankTable[bank];
    const std::uint8_t number = address[2];
    const std::uint8_t flag = data[0];
    // Both tests precede the cast below: only 0 to 3 may become a favourite flag, and the number
    // must lie in its bank before a content number is formed.
    if (number < row.programs && flag <= 3) {
        const std::uint32_t content = JobTools::getVoiceContentNumber(row.msb, row.lsb, number);
        assistant->getWork()->setContentFavoriteFlag(ContentTypeVoice, content,
                                                     static_cast<ContSrv::_ContFavoriteFlag>(flag), true);
    }
    return JOB::Result_Success;
}

std::uint32_t ReceiveFvrtOperateBase::receivedRequest(Assistant*, const std::uint8_t* address,
                                                      std::size_t addressLength)
{
    // Favourite flags are not sent back; a request is only checked for its form.
    return requestEnds(address, addressLength) ? JOB::Result_Success : JOB::Result_DoNothing;
}

// ---- building

namespace {

// Builds a middle node with one low-byte child and hands the raw pointer to the caller, who must
// put it into the tree.
template <class Handler> MIDIBase* single(std::uint8_t low, std::uint16_t index, std::uint8_t byteCount)
{
    auto* node = new SysExMidBase;
    node->addChild(low, new Handler(index, byteCount));
    return node;
}

template <class Handler> void addMid(SysExHighBase& area, std::uint8_t mid, std::uint8_t byteCount)
{
    // The operation then has the address area, mid, 00, and its handler gets index 0.
    area.addChild(mid, single<Handler>(0x00, 0, byteCount));
}

// A key taken already keeps its child: the new one is not needed.
void addArea(std::map<std::uint8_t, MIDIBase*>& areas, std::uint8_t high, MIDIBase* area)
{
    // emplace does not replace, so an area placed in the map before keeps its handlers and the new
    // one is deleted. The caller must not touch its pointer after this call.
    if (!areas.emplace(high, area).second)
        delete area;
}

} // namespace

// Call it after the other areas are in the map: the remote template hangs below area 01, and an
// area already present takes precedence over the one built here. general may be null, in which
// case received mode changes have no effect.
void addOperationHandlers(std::map<std::uint8_t, MIDIBase*>& areas, GeneralStateManagementTool* general)
{
    addArea(areas, 0x0A, new ReceiveModeChange(general));
    addArea(areas, 0x0D, new ReceivePartSetControl);

    // The remote template joins an existing area instead of making one; without area 01 it is not
    // registered at all. The hasChild tests keep children that are already there.
    if (const auto remote = areas.find(0x01); remote != areas.end()) {
        if (!remote->second->hasChild(0x20))
            remote->second->addChild(0x20, single<ReceiveRemoteTemplateNumber>(0x00, 0, 1));
        if (!remote->second->hasChild(0x21))
            remote->second->addChild(0x21, single<ReceiveRemoteTemplateNumber>(0x00, 1, 1));
    }

    // The area is filled completely before addArea, which may delete it. The last argument of
    // addMid is the number of data bytes: mute and solo read data[1] as well, so they need 2.
    auto* multi = new SysExHighMulti;
    addMid<ReceiveMultiOperateMute>(*multi, 0x00, 2);
    addMid<ReceiveMultiOperateSolo>(*multi, 0x01, 2);
    addMid<ReceiveMultiOperateSetup>(*multi, 0x02, 1);
    addMid<ReceiveMultiOperateSelectedPart>(*multi, 0x03, 1);
    addMid<ReceiveMultiOperateMultiChange>(*multi, 0x04, 1);
    addArea(areas, 0x64, multi);

    auto* voice = new SysExHighVoice;
    auto* voiceNode = new SysExMidBase;
    // low is both the address byte and the handler's index, so 0, 1 and 2 become first bank byte,
    // second bank byte and program number.
    for (std::uint8_t low = 0; low <= 2; ++low)
        voiceNode->addChild(low, new ReceiveVoiceOperateVoiceChange(low, 1));
    voice->addChild(0x00, voiceNode);
    addArea(areas, 0x65, voice);

    auto* operate = new SysExHigh;
    auto* storeNode = new SysExMidBase;
    // The byte count has to cover the highest data index the handler reads: this one uses data[0]
    // to data[2], hence 3.
    storeNode->addChild(0x00, new ReceiveGeneralOperateStoreInformationMessage(0, 3));
    storeNode->addChild(0x07, new ReceiveGeneralOperateStoreSystem(0, 1));
    storeNode->addChild(0x09, new ReceiveGeneralOperateStoreMultiNumber(0, 1));
    storeNode->addChild(0x03, new ReceiveGeneralOperateCopyMixVoice(0, 1));
    storeNode->addChild(0x04, new ReceiveGeneralOperateChangeMix(0, 1));
    // The multi arpeggio's tempo: two data bytes, as the engine sends it.
    storeNode->addChild(0x0B, new ReceiveGeneralOperateSequencerTempo(0, 2));
    operate->addChild(0x00, storeNode);
    addMid<ReceiveGeneralOperateQuickSetupNumber>(*operate, 0x02, 1);
    addMid<ReceiveGeneralOperateFxBypassSw>(*operate, 0x03, 1);
    addMid<ReceiveGeneralOperateAsgnFuncSw>(*operate, 0x05, 2);
    addMid<ReceiveFavoriteOperateTempoIntExt>(*operate, 0x07, 1);
    addArea(areas, 0x70, operate);

    auto* favourites = new SysExHigh;
    // The middle byte is an address and not a row of voiceBankTable: these keys jump from 0C to 20
    // and from 21 to 28, while the rows are consecutive. The handlers get no argument here, so the
    // bank belongs to the class.
    favourites->addChild(0x00, new ReceiveFvrtOperateNormalVoicePre1);
    favourites->addChild(0x01, new ReceiveFvrtOperateNormalVoicePre2);
    favourites->addChild(0x02, new ReceiveFvrtOperateNormalVoicePre3);
    favourites->addChild(0x03, new ReceiveFvrtOperateNormalVoicePre4);
    favourites->addChild(0x04, new ReceiveFvrtOperateNormalVoicePre5);
    favourites->addChild(0x05, new ReceiveFvrtOperateNormalVoicePre6);
    favourites->addChild(0x06, new ReceiveFvrtOperateNormalVoicePre7);
    favourites->addChild(0x07, new ReceiveFvrtOperateNormalVoicePre8);
    favourites->addChild(0x08, new ReceiveFvrtOperateNormalVoicePre9);
    favourites->addChild(0x09, new ReceiveFvrtOperateNormalVoiceGm);
    favourites->addChild(0x0A, new ReceiveFvrtOperateNormalVoiceUser1);
    favourites->addChild(0x0B, new ReceiveFvrtOperateNormalVoiceUser2);
    favourites->addChild(0x0C, new ReceiveFvrtOperateNormalVoiceUser3);
    favourites->addChild(0x20, new ReceiveFvrtOperateDrumVoicePre);
    favourites->addChild(0x21, new ReceiveFvrtOperateDrumVoiceGm);
    favourites->addChild(0x28, new ReceiveFvrtOperateDrumVoiceUser);
    addArea(areas, 0x71, favourites);
}

} // namespace CMA
