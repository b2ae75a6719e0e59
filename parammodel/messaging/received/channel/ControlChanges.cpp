// Received control changes: the physical controllers first, then the
// handler of the control number; what neither takes goes to the tone
// generator.

#include "modeltree/StateTypes.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "parammodel/messaging/received/channel/ChannelCommon.h"
#include "parammodel/messaging/received/channel/PhysicalControllers.h"

#include <algorithm>
#include <array>

namespace CMA {

namespace {

using namespace Channel;

// A handler that returns this makes receiveControlChange() send the message unchanged to the tone
// generator; Consumed stops it there.
constexpr std::uint32_t forward = PassedOn;
constexpr std::uint8_t firstControlNumber = 1;
constexpr std::uint8_t lastControlNumber = 95;
// Messages with this source type do not reach receiveSecond() of the controllers in the third map.
constexpr std::uint16_t sourceSecondSkip = 10;
// Multi part parameters.
constexpr std::uint16_t partMode = 2;
constexpr std::uint16_t pitchBendUpper = 7;
constexpr std::uint16_t pitchBendLower = 8;
// Stands for "no further switch needed": partSwitch() reports it as on.
constexpr std::uint16_t noSwitch = 0xFFFF;
// Voice common parameters.
constexpr std::uint16_t voicePitchBendUpper = 28;
constexpr std::uint16_t voicePitchBendLower = 29;
constexpr std::uint16_t voiceMonoPoly = 25;
// System "Basic Receive Channel" and its omni value.
constexpr std::uint16_t basicReceiveChannel = 6;
constexpr std::uint8_t omniChannel = 16;
// Editor-state part switches reset with the controllers.
constexpr std::uint16_t stateAssignableSwitch1 = 5;
constexpr std::uint16_t stateAssignableSwitch2 = 6;
// Pitch bend sensitivity limits around the centre 64.
constexpr std::uint8_t bendCentre = 64;
constexpr std::uint8_t bendHighest = 88;
constexpr std::uint8_t bendLowest = 40;
// Number of accepted data entry values, 0 to 24. It must match the limits above: 64 + 24 = 88 and
// 64 - 24 = 40.
constexpr std::uint8_t bendSteps = 25;

using Handler = std::uint32_t (*)(std::uint8_t value, std::uint16_t sourceType, std::uint8_t channel,
                                  Assistant& assistant);

// Indexes without a check; receiveControlChange() has already refused channels of 16 and up.
ModelParams<std::uint8_t>& partBlock(Assistant& a, std::uint8_t channel)
{
    return a.getMultiModel()->parts[channel].param8;
}

bool partSwitch(Assistant& a, std::uint8_t channel, std::uint16_t index)
{
    return index == noSwitch || read8(partBlock(a, channel), index) == 1;
}

// Not in Voice, the part must take control changes.
bool takesControlChanges(Assistant& a, std::uint8_t channel)
{
    return a.isStateVoice() || partSwitch(a, channel, SwitchControlChange);
}

// The voice common block of the channel's part, or the part's own block.
ModelParams<std::uint8_t>& voiceBlock(Assistant& a, std::uint8_t channel)
{
    // Called by the handlers in Voice state only; a voice model must exist for the channel.
    return a.getVoiceModel(channel)->common.param8;
}

// A fixed parameter of the voice (Voice), the multi common (Performance from
// the instrument, channel 0 only) or the multi part (the part's switches
// allowing it).
template <std::uint16_t voiceIndex, std::uint16_t commonIndex, std::uint16_t partIndex, std::uint16_t extra = noSwitch,
          bool asSwitch = false>
std::uint32_t modelWrite(std::uint8_t value, std::uint16_t sourceType, std::uint8_t channel, Assistant& a)
{
    // As a switch, 0 to 63 become 0 and 64 to 127 become 1.
    const std::uint8_t v = asSwitch ? (value > 63 ? 1 : 0) : value;
    if (a.isStateVoice()) {
        write8(voiceBlock(a, channel), voiceIndex, v, true);
    } else if (a.isStatePerformance() && sourceType != SourceEditorPart) {
        if (channel == 0)
            write8(a.getMultiModel()->common.param8, commonIndex, v, true);
    } else if (partSwitch(a, channel, SwitchControlChange) && partSwitch(a, channel, extra)) {
        write8(partBlock(a, channel), partIndex, v, true);
    }
    // Reported as consumed even when nothing was written, so a message blocked by a switch is not
    // sent to the tone generator instead.
    return Consumed;
}

// Only decides between forwarded and Consumed.
template <std::uint16_t extra> std::uint32_t filter(std::uint8_t, std::uint16_t, std::uint8_t channel, Assistant& a)
{
    if (a.isStateVoice())
        return forward;
    return partSwitch(a, channel, SwitchControlChange) && partSwitch(a, channel, extra) ? forward : Consumed;
}

// The default for control numbers without an entry in the table: they end here and are not sent.
std::uint32_t ignore(std::uint8_t, std::uint16_t, std::uint8_t, Assistant&)
{
    return Consumed;
}

std::uint32_t forwarded(std::uint8_t, std::uint16_t, std::uint8_t, Assistant&)
{
    return forward;
}

std::uint32_t bankMsb(std::uint8_t value, std::uint16_t sourceType, std::uint8_t channel, Assistant& a)
{
    return a.receiveBankSelect(false, value, sourceType, channel);
}

std::uint32_t bankLsb(std::uint8_t value, std::uint16_t sourceType, std::uint8_t channel, Assistant& a)
{
    return a.receiveBankSelect(true, value, sourceType, channel);
}

std::uint32_t modulation(std::uint8_t value, std::uint16_t, std::uint8_t channel, Assistant& a)
{
    const bool multiModes = a.isStatePerformance() || a.isStateMulti() || a.isStateDemo();
    if (multiModes && !(partSwitch(a, channel, SwitchControlChange) && partSwitch(a, channel, SwitchModulation)))
        return Consumed;
    // The handler sends the message itself under the physical controller command, so it must not
    // also ask for forwarding.
    a.getSendMessageTools()->sendTgMidiMessage(Assistant::tgiMidiCommandOfPhyController(),
                                               static_cast<std::uint8_t>(0xB0 | channel), 0x01, value, false);
    return Consumed;
}

// The selected parameter number is kept per channel and outlives the message, since data entry
// arrives in a later one.
RegisterdParameterManagementTool& rpnOf(Assistant& a, std::uint8_t channel)
{
    return a.getPhysicalControllers()->registeredParameters[channel];
}

enum class DataStep { Entry, Increment, Decrement };

// Pitch bend sensitivity (RPN 0) of the voice (Voice) or the part.
template <DataStep step> std::uint32_t dataEntry(std::uint8_t value, std::uint16_t, std::uint8_t channel, Assistant& a)
{
    if (!takesControlChanges(a, channel))
        return Consumed;
    RegisterdParameterManagementTool& rpn = rpnOf(a, channel);
    if (!rpn.isRpnActive())
        return Consumed;
    const std::uint16_t selected = rpn.selectedRpn();
    // The model has no part in these two, so their data goes to the tone generator.
    if (selected == 1 || selected == 2)
        return forward; // fine and coarse tuning
    if (selected != 0)
        return Consumed;
    const bool voice = a.isStateVoice();
    ModelParams<std::uint8_t>& block = voice ? voiceBlock(a, channel) : partBlock(a, channel);
    const std::uint16_t upper = voice ? voicePitchBendUpper : pitchBendUpper;
    const std::uint16_t lower = voice ? voicePitchBendLower : pitchBendLower;
    std::uint8_t up = read8(block, upper);
    std::uint8_t down = read8(block, lower);
    bool force = false;
    if constexpr (step == DataStep::Entry) {
        // Entry sets both sides alike: 12 gives 76 and 52. From 25 on, the range stops at 88 and
        // 40 and the write is not forced.
        force = value < bendSteps;
        up = force ? static_cast<std::uint8_t>(bendCentre + value) : bendHighest;
        down = force ? static_cast<std::uint8_t>(bendCentre - value) : bendLowest;
    } else if constexpr (step == DataStep::Increment) {
        // Each side is first pulled to its own side of the centre and then moved one step outward:
        // 70 and 58 become 71 and 57, while an upper value of 60 becomes 65. At 88 and 40 they
        // stay.
        up = static_cast<std::uint8_t>(std::min<int>(std::max<int>(up, bendCentre) + 1, bendHighest));
        down = static_cast<std::uint8_t>(std::max<int>(std::min<int>(down, bendCentre) - 1, bendLowest));
    } else {
        // The sides move inward separately and stop at the centre, so an uneven 76 and 62 becomes
        // 75 and 63, and after one more step 74 and 64.
        up = static_cast<std::uint8_t>(std::max<int>(std::min<int>(up, bendHighest) - 1, bendCentre));
        down = static_cast<std::uint8_t>(std::min<int>(std::max<int>(down, bendLowest) + 1, bendCentre));
    }
    write8(block, upper, up, force);
    write8(block, lower, down, force);
    return Consumed;
}

std::uint32_t dataEntryLsb(std::uint8_t, std::uint16_t, std::uint8_t channel, Assistant& a)
{
    if (!takesControlChanges(a, channel))
        return Consumed;
    const RegisterdParameterManagementTool& rpn = rpnOf(a, channel);
    // Forwards the LSB for the same two numbers whose MSB dataEntry() forwards, so tuning data
    // arrives complete. Bend sensitivity uses whole steps from the MSB alone, and its LSB is
    // swallowed.
    return rpn.isRpnActive() && (rpn.selectedRpn() == 1 || rpn.selectedRpn() == 2) ? forward : Consumed;
}

template <void (RegisterdParameterManagementTool::*set)(std::uint8_t)>
std::uint32_t parameterNumber(std::uint8_t value, std::uint16_t, std::uint8_t channel, Assistant& a)
{
    if (!takesControlChanges(a, channel))
        return Consumed;
    (rpnOf(a, channel).*set)(value);
    // The number is both stored and forwarded, because the tone generator needs it to interpret
    // tuning data that dataEntry() forwards later.
    return forward;
}

constexpr Handler nrpnLsb = &parameterNumber<&RegisterdParameterManagementTool::setNrpnLsb>;
constexpr Handler nrpnMsb = &parameterNumber<&RegisterdParameterManagementTool::setNrpnMsb>;
constexpr Handler rpnLsb = &parameterNumber<&RegisterdParameterManagementTool::setRpnLsb>;
constexpr Handler rpnMsb = &parameterNumber<&RegisterdParameterManagementTool::setRpnMsb>;
// Shared by control 65 and resetAllControllers().
constexpr Handler portamentoSwitch = &modelWrite<31, 23, 20, noSwitch, true>;

std::uint32_t allSoundOff(std::uint8_t, std::uint16_t, std::uint8_t channel, Assistant& a)
{
    return takesControlChanges(a, channel) ? forward : Consumed;
}

std::uint32_t resetAllControllers(std::uint8_t, std::uint16_t sourceType, std::uint8_t channel, Assistant& a)
{
    if (!takesControlChanges(a, channel))
        return Consumed;
    // Goes through modelWrite(), so the reset reaches the voice, the multi common or the part by
    // the same rules as a received control 65.
    portamentoSwitch(0, sourceType, channel, a);
    // 127 in MSB and LSB is MIDI's null parameter number, so later data entry does not change the
    // bend range until a new number is selected. The results are ignored, so these four are not
    // sent out.
    for (Handler handler : {rpnMsb, rpnLsb, nrpnLsb, nrpnMsb})
        handler(127, sourceType, channel, a);
    ModelParams<std::uint8_t>& state = a.getAdditionalModel()->parts[channel].param8;
    write8(state, stateAssignableSwitch1, 0, false);
    write8(state, stateAssignableSwitch2, 0, false);
    // The reset message itself still goes on, so the tone generator can reset its own controllers.
    return forward;
}

std::uint32_t allNotesOff(std::uint8_t, std::uint16_t sourceType, std::uint8_t channel, Assistant& a)
{
    if (!takesControlChanges(a, channel))
        return Consumed;
    // Sends control 123 with value 0 itself, whatever was received. omni() relies on this: its own
    // number 124 or 125 is not sent, only this message.
    a.getSendMessageTools()->sendTgMidiMessage(Assistant::tgiMidiCommand(sourceType),
                                               static_cast<std::uint8_t>(0xB0 | channel), 0x7B, 0x00, false);
    return Consumed;
}

// Omni off (to the channel's default) and on (16).
template <bool on> std::uint32_t omni(std::uint8_t value, std::uint16_t sourceType, std::uint8_t channel, Assistant& a)
{
    allNotesOff(value, sourceType, channel, a);
    const bool performanceMain = a.isStatePerformance() && sourceType != SourceEditorPart && channel == 0;
    // The notes are off by now in any case where the part takes control changes; the receive
    // channel is a system setting, so only Voice or the performance's main channel may change it.
    if (!a.isStateVoice() && !performanceMain)
        return Consumed;
    ModelParams<std::uint8_t>& system = a.getSystemModel()->system.param8;
    std::uint8_t channelValue = omniChannel;
    if (!on && system.getSpec() != nullptr)
        channelValue = system.getSpec()->getDefault(basicReceiveChannel);
    write8(system, basicReceiveChannel, channelValue, true);
    return Consumed;
}

// Mono (0) and poly (1).
template <std::uint8_t mode>
std::uint32_t monoPoly(std::uint8_t value, std::uint16_t, std::uint8_t channel, Assistant& a)
{
    // The value of mono is a channel count, so more than 16 is refused. Poly ignores its value.
    if (mode == 0 && value > 16)
        return Consumed;
    if (a.isStateVoice())
        write8(voiceBlock(a, channel), voiceMonoPoly, mode, true);
    else if (partSwitch(a, channel, SwitchControlChange))
        write8(partBlock(a, channel), partMode, mode, true);
    return Consumed;
}

constexpr std::array<Handler, 128> makeHandlers()
{
    std::array<Handler, 128> table{};
    // Filling first leaves no null entry, so the dispatcher can call a handler without testing the
    // pointer.
    table.fill(&ignore);
    table[0] = &bankMsb;
    table[1] = &modulation;
    table[5] = &modelWrite<32, 22, 21>;
    table[6] = &dataEntry<DataStep::Entry>;
    // The arguments are the voice, multi common and part parameter, then an extra switch. Control
    // 7 writes voice 23, common 21 or part 11, the last only with the part's control change and
    // volume switches on.
    table[7] = &modelWrite<23, 21, 11, SwitchVolume>;
    table[10] = &modelWrite<5, 3, 12, SwitchPan>;
    // Expression is not stored in a model; it is only held back when the part does not receive
    // volume.
    table[11] = &filter<SwitchVolume>;
    table[32] = &bankLsb;
    table[38] = &dataEntryLsb;
    table[64] = &forwarded;
    table[65] = portamentoSwitch;
    table[66] = &filter<SwitchSustain>;
    table[71] = &modelWrite<16, 13, 53>;
    table[72] = &modelWrite<10, 7, 46>;
    table[73] = &modelWrite<7, 4, 43>;
    table[74] = &modelWrite<15, 12, 52>;
    table[75] = &modelWrite<8, 5, 44>;
    table[84] = &forwarded;
    table[91] = &modelWrite<35, 24, 14>;
    table[93] = &modelWrite<36, 25, 15>;
    table[96] = &dataEntry<DataStep::Increment>;
    table[97] = &dataEntry<DataStep::Decrement>;
    table[98] = nrpnLsb;
    table[99] = nrpnMsb;
    table[100] = rpnLsb;
    table[101] = rpnMsb;
    table[120] = &allSoundOff;
    table[121] = &resetAllControllers;
    table[123] = &allNotesOff;
    table[124] = &omni<false>;
    table[125] = &omni<true>;
    table[126] = &monoPoly<0>;
    table[127] = &monoPoly<1>;
    return table;
}

} // namespace

// One handler per control number.
constexpr std::array<Handler, 128> controlChangeHandlers = makeHandlers();
static_assert(controlChangeHandlers.size() == 128);

std::uint32_t Assistant::receiveControlChange(std::uint8_t controller, std::uint8_t value, std::uint16_t sourceType,
                                              std::uint8_t channel)
{
    // A channel without a part, or a byte that is no control number, is
    // not a control change of this engine.
    if (channel >= PortChannels || controller >= controlChangeHandlers.size() || !controllerMaps)
        return ModelSrv::ModelRes_Success;
    // Must be paired with the resume at the end, so no early return may be added between the two.
    suspendOutputMidi(GroupEdit);
    // Read once, so that the whole message is judged by one state.
    const std::uint32_t state = currentGeneralState();
    auto send = [&] {
        sendTools.sendTgMidiMessage(tgiMidiCommand(sourceType), static_cast<std::uint8_t>(0xB0 | channel), controller,
                                    value, true);
    };
    // Only the numbers 1 to 95 are control numbers: 0 is "off" (it must
    // not take bank select MSB) and the foot switch's values from 96 name
    // functions, not control changes 96 and up.
    auto assigned = [&](PhysycalControllerBase* physical) {
        // The number a controller answers to depends on the state, so the same message may match
        // in one mode and not in another.
        const std::uint8_t number = physical->controlNumber(state);
        return number >= firstControlNumber && number <= lastControlNumber && number == controller;
    };
    auto handle = [&] {
        // Only a handler that declines leads to a send; the others have already written or sent
        // what was needed.
        if (controlChangeHandlers[controller](value, sourceType, channel, *this) == ModelSrv::ModelRes_DoNothing)
            send();
    };
    // The fixed meaning of a number a foot controller or the foot switch
    // also has goes first, once.
    auto fixedFirst = [&](const PhysicalControllerMaps::Map& map) {
        for (const auto& [id, physical] : map) {
            // Returning at the first match keeps the handler from running twice when two
            // controllers share the number.
            if (assigned(physical)) {
                handle();
                return;
            }
        }
    };
    // If a foot controller is set to 7, the volume handler runs here, then the controller itself
    // in the loop below, which sets handled and so skips the handler at the end. If none is,
    // nothing happens here and the handler runs at the end.
    if (controller == 7 || controller == 11)
        fixedFirst(controllerMaps->footControllers);
    if (controller == 64 || controller == 65 || controller == 66)
        fixedFirst(controllerMaps->footSwitches);
    bool handled = false;
    if (controller == 1) {
        (void)controlChangeHandlers[1](value, sourceType, channel, *this);
        // Modulation has run, so the handler at the end must not run it again. Controllers set to
        // number 1 still get the value below.
        handled = true;
    }
    for (const PhysicalControllerMaps::Map* map :
         {&controllerMaps->footControllers, &controllerMaps->footSwitches, &controllerMaps->assignableControllers}) {
        // The loop does not stop at a match: controllers sharing a number each receive the value.
        // If only an assignable controller has 7, the volume handler does not run.
        for (const auto& [id, physical] : *map) {
            if (!assigned(physical))
                continue;
            (void)physical->receive(value, sourceType, channel, state);
            handled = true;
        }
    }
    // These controllers are served in addition to those above. For the two excluded sources a
    // match here does not count, so the message can still reach its fixed handler.
    if (sourceType != sourceSecondSkip && sourceType != SourceEditorPart)
        for (const auto& [id, physical] : controllerMaps->third)
            if (assigned(physical)) {
                (void)physical->receiveSecond(value, sourceType, channel, state);
                handled = true;
            }
    // No controller claimed the number, so its fixed meaning applies: an unassigned 74 in Voice
    // writes voice parameter 15.
    if (!handled)
        handle();
    resumeOutputMidi();
    // Success is returned even for forwarded messages, because send() has already delivered them
    // and the caller must not pass them on again.
    return ModelSrv::ModelRes_Success;
}

} // namespace CMA
