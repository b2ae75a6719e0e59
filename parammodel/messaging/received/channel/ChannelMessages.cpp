// Received channel messages: program changes with their bank selects,
// notes, pitch bend, channel after touch and real-time messages, filtered by
// mode and by the receive switches of the part a channel plays.

#include "modeltree/StateTypes.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/MultiParameterTables.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "parammodel/messaging/assistant/SendMessageBridge.h"
#include "parammodel/messaging/received/channel/ChannelCommon.h"

#include <iterator>

namespace CMA {

namespace {

using namespace Channel;

// The voice leaf of a multi part and the editor state's voice and
// performance nodes: bank MSB, bank LSB, program.
constexpr std::uint16_t bankMsb = 0;
constexpr std::uint16_t bankLsb = 1;
constexpr std::uint16_t programNumber = 2;
// The source type of the sequencer's real-time messages.
constexpr std::uint16_t sourceSequencer = 3;
// Passed to suspendOutputMidi() in place of GroupEdit when the editor core itself changes a part's
// program.
constexpr std::uint16_t groupEditorPart = 43;
// The second port is selected and deselected around its notes.
constexpr std::uint8_t portSelect = 0xF5;
constexpr std::uint8_t realTimeContinue = 0xFB;

void force8(ModelParams<std::uint8_t>& block, std::uint16_t index, std::uint8_t value)
{
    write8(block, index, value, true);
}

// A bank select's pending byte, or the block's own when none is pending.
std::uint8_t pendingOr(bool pending, std::uint8_t value, ModelParams<std::uint8_t>& block, std::uint16_t index)
{
    // A bank MSB received alone is thus combined with the LSB the block already holds, and a
    // program change without a bank select keeps the current bank.
    return pending ? value : read8(block, index);
}

// The last program of the bank's row when the program lies beyond it.
std::uint8_t limitProgram(std::uint8_t program, std::uint16_t row)
{
    // A row outside the table counts as a bank with one program, so the result is 0. With 25
    // programs in the row, 30 becomes 24 and 24 stays. Table entries must be at least 1, because
    // count - 1 would wrap to 255 for 0.
    const std::uint8_t count = row < std::size(voiceProgramNumberSum) ? voiceProgramNumberSum[row] : 1;
    return program < count ? program : static_cast<std::uint8_t>(count - 1);
}

bool isPerformanceBank(std::uint8_t msb, std::uint8_t lsb)
{
    for (const BankSelect& bank : multiBankSelTable)
        if (bank.msb == msb && bank.lsb == lsb)
            return true;
    return false;
}

// The multi part a channel plays, null for a channel without one.
MultiParameterModel::PartNode* partOfChannel(MultiParameterModel& multi, std::uint8_t channel)
{
    // Both limits are tested before the index is used. Channels 16 and up yield null even if the
    // model had more parts, so callers must test the result.
    return channel < PortChannels && channel < multi.parts.getElementCount() ? &multi.parts[channel] : nullptr;
}

} // namespace

// ---- the bank-select tools' blocks

void Assistant::attachBankSelectTools()
{
    // Both models must exist by now, since the pointers are dereferenced untested.
    AdditionalParameterModel& state = *getAdditionalModel();
    MultiParameterModel& multi = *getMultiModel();
    state.voice.param8.addUpdater(&voiceBankSelect, false, ModelSrv::ModelPartIndex_All);
    // The loop stops at the smaller of the two counts, which keeps both the tool index and the
    // part index in range.
    for (std::uint16_t part = 0; part < BankSelectPartSum && part < multi.parts.getElementCount(); ++part)
        multi.parts[part].voice.addUpdater(&partBankSelects[part], false, ModelSrv::ModelPartIndex_All);
    state.performance.param8.addUpdater(&perfBankSelect, false, ModelSrv::ModelPartIndex_All);
}

void Assistant::detachBankSelectTools()
{
    // Mirrors attachBankSelectTools(): the same tools, blocks and part limit, so a change to one
    // must be made in the other. The models must still exist.
    AdditionalParameterModel& state = *getAdditionalModel();
    MultiParameterModel& multi = *getMultiModel();
    state.voice.param8.removeUpdater(&voiceBankSelect, false);
    for (std::uint16_t part = 0; part < BankSelectPartSum && part < multi.parts.getElementCount(); ++part)
        multi.parts[part].voice.removeUpdater(&partBankSelects[part], false);
    state.performance.param8.removeUpdater(&perfBankSelect, false);
}

// ---- received messages

std::uint32_t Assistant::receiveBankSelect(bool lsb, std::uint8_t value, std::uint16_t sourceType, std::uint8_t channel)
{
    // The byte is only stored in a tool here; receiveProgramChange() later checks the bank and
    // writes it. Nothing is passed on to the caller.
    MultiParameterModel& multi = *getMultiModel();
    MultiParameterModel::PartNode* part = partOfChannel(multi, channel);
    if (part == nullptr)
        return Consumed;
    const bool multiModes = isStatePerformance() || isStateMulti() || isStateDemo();
    // Both receive switches must be on. Voice state does not look at them.
    if (multiModes && (read8(part->param8, SwitchControlChange) != 1 || read8(part->param8, SwitchBankSelect) != 1))
        return Consumed;
    BankSelectManagementTool* tool = nullptr;
    // In Performance the instrument's own bank selects address the whole performance, whatever the
    // channel. The editor's part changes fail this test and reach the part's tool through the last
    // branch. In Voice a bank select on a channel other than 0 is dropped.
    if (isStatePerformance() && sourceType != SourceEditorPart)
        tool = &perfBankSelect;
    else if (isStateVoice())
        tool = channel == 0 ? &voiceBankSelect : nullptr;
    else if (multiModes)
        tool = &partBankSelects[channel];
    if (tool != nullptr)
        lsb ? tool->setLsb(value) : tool->setMsb(value);
    return Consumed;
}

std::uint32_t Assistant::receiveProgramChange(std::uint8_t channel, std::uint8_t program, std::uint16_t sourceType)
{
    MultiParameterModel& multi = *getMultiModel();
    MultiParameterModel::PartNode* part = partOfChannel(multi, channel);
    if (part == nullptr)
        return Consumed;
    const bool multiModes = isStatePerformance() || isStateMulti() || isStateDemo();
    // Only the program change switch counts here; the control change and bank select switches were
    // already applied when the bank bytes came in.
    if (multiModes && read8(part->param8, SwitchProgramChange) != 1)
        return Consumed;
    const std::uint16_t group = sourceType == SourceEditorPart ? groupEditorPart : GroupEdit;
    AdditionalParameterModel& state = *getAdditionalModel();
    bool pushed = false;
    // Records that output was suspended, so that the end resumes it only if a branch did so. In a
    // state that no branch covers, there is nothing to resume.
    auto push = [&](std::uint16_t id) {
        suspendOutputMidi(id);
        pushed = true;
    };

    if (isStateVoice()) {
        ModelParams<std::uint8_t>& voice = state.voice.param8;
        if (channel == 0) {
            const std::uint8_t msb = pendingOr(voiceBankSelect.hasMsb(), voiceBankSelect.getMsb(), voice, bankMsb);
            const std::uint8_t lsb = pendingOr(voiceBankSelect.hasLsb(), voiceBankSelect.getLsb(), voice, bankLsb);
            // A bank that fails the check leaves the current one in place, and the program is then
            // chosen within that bank.
            if (MultiParameterModel::checkBankSelect(msb, lsb, false)) {
                force8(voice, bankMsb, msb);
                force8(voice, bankLsb, lsb);
            }
        }
        // The pending bytes are dropped whether or not the bank was accepted, so they cannot
        // affect a later program change.
        voiceBankSelect.clear();
        push(group);
        std::uint16_t count = 0;
        // The row must be looked up after the bank bytes are written, so that the program is
        // limited by the new bank's size and not the old one's. count is only an output of the
        // call and is not used.
        const std::uint16_t row = state.voice.currentBankSelectIndx(count);
        force8(voice, programNumber, limitProgram(program, row));
    } else if (isStateMulti() || isStateDemo() || (isStatePerformance() && sourceType == SourceEditorPart)) {
        PartBankSelectManagementTool& tool = partBankSelects[channel];
        const std::uint8_t msb = pendingOr(tool.hasMsb(), tool.getMsb(), part->voice, bankMsb);
        const std::uint8_t lsb = pendingOr(tool.hasLsb(), tool.getLsb(), part->voice, bankLsb);
        // Only in Multi is the last argument true; Demo and Performance are checked as Voice is.
        if (MultiParameterModel::checkBankSelect(msb, lsb, isStateMulti())) {
            force8(part->voice, bankMsb, msb);
            force8(part->voice, bankLsb, lsb);
        }
        tool.clear();
        push(group);
        std::uint16_t count = 0;
        // As in Voice, the row is read after the new bank is in the part's voice block.
        const std::uint16_t row = part->currentBankSelectIndx(count, true);
        force8(part->voice, programNumber, limitProgram(program, row));
    } else if (isStatePerformance()) {
        ModelParams<std::uint8_t>& performance = state.performance.param8;
        const std::uint8_t msb = pendingOr(perfBankSelect.hasMsb(), perfBankSelect.getMsb(), performance, bankMsb);
        const std::uint8_t lsb = pendingOr(perfBankSelect.hasLsb(), perfBankSelect.getLsb(), performance, bankLsb);
        // Only banks listed in multiBankSelTable are accepted; otherwise the performance keeps its
        // bank.
        if (isPerformanceBank(msb, lsb)) {
            force8(performance, bankMsb, msb);
            force8(performance, bankLsb, lsb);
        }
        perfBankSelect.clear();
        // GroupEdit is fixed here because the editor's part changes took the branch above.
        push(GroupEdit);
        // The program is written as received, without the limit that voices get.
        force8(performance, programNumber, program);
    }
    if (pushed)
        resumeOutputMidi();
    return Consumed;
}

namespace {

std::uint32_t receiveNote(Assistant& assistant, std::uint8_t status, std::uint8_t channel, std::uint8_t note,
                          std::uint8_t velocity, std::uint16_t sourceType)
{
    // Notes of the first port are left to the caller; only channels 16 to 31 are sent from here.
    if (channel < PortChannels)
        return PassedOn;
    if (channel >= 2 * PortChannels)
        return PassedOn; // no port behind it: the caller decides
    SendMessageTools& tools = *assistant.getSendMessageTools();
    const std::uint32_t command = Assistant::tgiMidiCommand(sourceType);
    // The three messages must stay in this order and together: without the closing select, later
    // messages for the first port would reach the second.
    tools.sendTgMidiMessage(command, portSelect, 0x02, 0x00, false);
    // The port is already chosen, so only the low four bits of the channel go into the status,
    // whose own low bits must be 0. Channel 18 with a note on gives 0x90 | 2 = 0x92.
    tools.sendTgMidiMessage(command, static_cast<std::uint8_t>(status | (channel & 0x0F)), note, velocity, true);
    tools.sendTgMidiMessage(command, portSelect, 0x01, 0x00, false);
    return Consumed;
}

} // namespace

std::uint32_t Assistant::receiveNoteOn(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity,
                                       std::uint16_t sourceType)
{
    return receiveNote(*this, 0x90, channel, note, velocity, sourceType);
}

std::uint32_t Assistant::receiveNoteOff(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity,
                                        std::uint16_t sourceType)
{
    return receiveNote(*this, 0x80, channel, note, velocity, sourceType);
}

std::uint32_t Assistant::receivePitchBend(std::uint8_t channel, std::uint8_t, std::uint8_t msb, std::uint16_t)
{
    MultiParameterModel::PartNode* part = partOfChannel(*getMultiModel(), channel);
    // Unlike bank selects and program changes, a bend on a channel without a part goes back to the
    // caller.
    if (part == nullptr)
        return PassedOn;
    // With the switch off the bend is swallowed, and the physical controllers do not get it
    // either. Voice state skips the switch.
    if ((isStatePerformance() || isStateMulti() || isStateDemo()) && read8(part->param8, SwitchPitchBend) != 1)
        return Consumed;
    // Controller number 0 of the physical controllers carries the bend's MSB.
    sendTools.sendTgMidiMessage(tgiMidiCommandOfPhyController(), static_cast<std::uint8_t>(0xB0 | channel), 0x00, msb,
                                false);
    // The controller copy does not replace the bend: the caller still has to pass on the original
    // with its full resolution.
    return PassedOn;
}

std::uint32_t Assistant::receiveAfterTouch(std::uint8_t channel, std::uint8_t)
{
    MultiParameterModel::PartNode* part = partOfChannel(*getMultiModel(), channel);
    if (part == nullptr)
        return PassedOn;
    // This method only filters: it stores and sends nothing and ignores the pressure value.
    if ((isStatePerformance() || isStateMulti() || isStateDemo()) && read8(part->param8, SwitchAfterTouch) != 1)
        return Consumed;
    return PassedOn;
}

std::uint32_t Assistant::receiveRealTimeMessage(std::uint8_t status, std::uint16_t sourceType)
{
    // Only Continue from the sequencer is turned into a command. The same byte from another
    // source, and other real-time bytes, are left to the caller.
    if (sourceType == sourceSequencer && status == realTimeContinue) {
        sendTools.sendTgCommandContinue();
        return Consumed;
    }
    return PassedOn;
}

} // namespace CMA
