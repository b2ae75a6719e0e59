#include "parammodel/messaging/received/channel/PhysicalControllers.h"

#include "modeltree/StateTypes.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "parammodel/messaging/assistant/SendMessageBridge.h"
#include "parammodel/messaging/messages/TGInterfaceBuffer.h"
#include "parammodel/messaging/received/channel/ChannelCommon.h"
#include "parammodel/messaging/tools/ActionStateManagementTool.h"

namespace CMA {

namespace {

constexpr std::uint16_t parts = 16;

using Channel::read8;

} // namespace

// ---- base

PhysycalControllerBase::~PhysycalControllerBase() = default;

std::uint32_t PhysycalControllerBase::receive(std::uint8_t, std::uint16_t, std::uint8_t, std::uint32_t)
{
    return ModelSrv::ModelRes_DoNothing;
}

std::uint32_t PhysycalControllerBase::receiveSecond(std::uint8_t, std::uint16_t, std::uint8_t, std::uint32_t)
{
    return ModelSrv::ModelRes_DoNothing;
}

std::uint8_t PhysycalControllerBase::controlNumber(std::uint32_t)
{
    return 0;
}

// ---- updaters

template <class T, std::uint16_t rcv, std::uint16_t partSum>
void PhysycalControlReceiveSwitchUpdater<T, rcv, partSum>::update(ModelSrv::ModelPart* block, const T& value,
                                                                  std::uint16_t index)
{
    // Every part parameter comes by; only the two switches matter here.
    if (index != ReceiveControlChange && index != rcv && index != ModelSrv::ModelPartIndex_All)
        return;
    for (std::uint16_t p = 0; p < partSum && p < multi->parts.getElementCount(); ++p) {
        ModelParams<std::uint8_t>& param8 = multi->parts[p].param8;
        if (block != &param8)
            continue;
        if (index == ReceiveControlChange)
            controlChange[p] = value;
        else if (index == rcv)
            receive[p] = value;
        else if (index == ModelSrv::ModelPartIndex_All) {
            controlChange[p] = read8(param8, ReceiveControlChange);
            receive[p] = read8(param8, rcv);
        }
        return;
    }
}

// ---- common receive

PhysycalControllerCommon::PhysycalControllerCommon(SystemParameterModel* system, MultiParameterModel* multi,
                                                   SendMessageBridge* bridge, std::uint8_t code)
    : system(system)
    , multi(multi)
    , bridge(bridge)
    , code(code)
{
}

std::uint32_t PhysycalControllerCommon::receive(std::uint8_t value, std::uint16_t sourceType, std::uint8_t channel,
                                                std::uint32_t generalState)
{
    if (channel >= parts)
        return ModelSrv::ModelRes_DoNothing;
    beforeReceive(value, channel);
    if (generalState != StmcSrv::StateTyp_GeneralVoice && !receives(channel))
        return ModelSrv::ModelRes_DoNothing;
    const bool marking = marksReceivedKnob() && actionState != nullptr;
    const bool wasMarked = marking && actionState->isStatus(ActionStateManagementTool::ReceivedAssignKnob);
    if (marking)
        actionState->setStatus(ActionStateManagementTool::ReceivedAssignKnob);
    message = {static_cast<std::uint8_t>(0xB0 | channel), code, value};
    std::array<std::uint8_t, TGInterfaceBuffer::RecordSize> record{message.status, message.code, message.value};
    if (bridge != nullptr)
        bridge->sendTgCommand(Assistant::tgiMidiCommandOfPhyController(), record.data());
    afterSend(value, sourceType, channel, generalState);
    if (marking && !wasMarked)
        actionState->toggleStatus(ActionStateManagementTool::ReceivedAssignKnob);
    return ModelSrv::ModelRes_Success;
}

// ---- the controller template

template <class T, std::uint16_t sys, std::uint16_t rcv>
PhysycalController<T, sys, rcv>::PhysycalController(SystemParameterModel* system, MultiParameterModel* multi,
                                                    SendMessageBridge* bridge, std::uint8_t code)
    : PhysycalControllerCommon(system, multi, bridge, code)
    , numberUpdater(std::make_unique<PhysycalControlNumberUpdater<T, sys>>())
    , switchUpdater(std::make_unique<PhysycalControlReceiveSwitchUpdater<T, rcv, 16>>(multi))
{
    system->system.param8.addUpdater(numberUpdater.get(), false, ModelSrv::ModelPartIndex_All);
    numberUpdater->number = read8(system->system.param8, sys);
    for (std::uint16_t p = 0; p < parts && p < multi->parts.getElementCount(); ++p) {
        ModelParams<std::uint8_t>& param8 = multi->parts[p].param8;
        param8.addUpdater(switchUpdater.get(), false, ModelSrv::ModelPartIndex_All);
        switchUpdater->controlChange[p] = read8(param8, switchUpdater->ReceiveControlChange);
        switchUpdater->receive[p] = read8(param8, rcv);
    }
}

template <class T, std::uint16_t sys, std::uint16_t rcv> PhysycalController<T, sys, rcv>::~PhysycalController()
{
    system->system.param8.removeUpdater(numberUpdater.get(), false);
    for (std::uint16_t p = 0; p < parts && p < multi->parts.getElementCount(); ++p)
        multi->parts[p].param8.removeUpdater(switchUpdater.get(), false);
}

template <class T, std::uint16_t sys, std::uint16_t rcv>
bool PhysycalController<T, sys, rcv>::receives(std::uint8_t channel) const
{
    return channel < parts && switchUpdater->controlChange[channel] == 1 && switchUpdater->receive[channel] == 1;
}

// ---- the nine

Ribbon::Ribbon(SystemParameterModel* system, MultiParameterModel* multi, SendMessageBridge* bridge)
    : PhysycalController(system, multi, bridge, 6)
{
}
FootSwitchAssignable::FootSwitchAssignable(SystemParameterModel* system, MultiParameterModel* multi,
                                           SendMessageBridge* bridge)
    : PhysycalController(system, multi, bridge, 5)
{
}
BreathControl::BreathControl(SystemParameterModel* system, MultiParameterModel* multi, SendMessageBridge* bridge)
    : PhysycalController(system, multi, bridge, 7)
{
}
FootControl1::FootControl1(SystemParameterModel* system, MultiParameterModel* multi, SendMessageBridge* bridge)
    : PhysycalController(system, multi, bridge, 4)
{
}
FootControl2::FootControl2(SystemParameterModel* system, MultiParameterModel* multi, SendMessageBridge* bridge)
    : PhysycalController(system, multi, bridge, 12)
{
}

template <std::uint16_t sys, std::uint16_t rcv, std::uint16_t voiceKnob, std::uint16_t partKnob>
AssignKnob<sys, rcv, voiceKnob, partKnob>::AssignKnob(SystemParameterModel* system, MultiParameterModel* multi,
                                                      SendMessageBridge* bridge, std::uint8_t code,
                                                      VoiceParameterModel* voice, ActionStateManagementTool* state)
    : PhysycalController<unsigned char, sys, rcv>(system, multi, bridge, code)
    , voice(voice)
{
    this->setActionState(state);
}

template <std::uint16_t sys, std::uint16_t rcv, std::uint16_t voiceKnob, std::uint16_t partKnob>
void AssignKnob<sys, rcv, voiceKnob, partKnob>::afterSend(std::uint8_t value, std::uint16_t sourceType,
                                                          std::uint8_t channel, std::uint32_t generalState)
{
    // A value that came from the knob parameter itself is not written back.
    constexpr std::uint16_t fromKnob = 38;
    if (sourceType == fromKnob)
        return;
    if (generalState == StmcSrv::StateTyp_GeneralVoice && channel == 0) {
        if (voice != nullptr)
            voice->common.param8.writeValue(&value, voiceKnob, true);
    } else if (channel < this->multi->parts.getElementCount()) {
        this->multi->parts[channel].param8.writeValue(&value, partKnob, true);
    }
}

Assign1Control::Assign1Control(SystemParameterModel* system, MultiParameterModel* multi, SendMessageBridge* bridge,
                               VoiceParameterModel* voice, ActionStateManagementTool* state)
    : AssignKnob(system, multi, bridge, 8, voice, state)
{
}
Assign2Control::Assign2Control(SystemParameterModel* system, MultiParameterModel* multi, SendMessageBridge* bridge,
                               VoiceParameterModel* voice, ActionStateManagementTool* state)
    : AssignKnob(system, multi, bridge, 9, voice, state)
{
}

template <std::uint16_t sys, std::uint16_t rcv, std::uint16_t stateSwitch>
AssignableSwitch<sys, rcv, stateSwitch>::AssignableSwitch(SystemParameterModel* system, MultiParameterModel* multi,
                                                          SendMessageBridge* bridge, std::uint8_t code,
                                                          AdditionalParameterModel* state)
    : PhysycalController<unsigned char, sys, rcv>(system, multi, bridge, code)
    , state(state)
{
}

template <std::uint16_t sys, std::uint16_t rcv, std::uint16_t stateSwitch>
void AssignableSwitch<sys, rcv, stateSwitch>::beforeReceive(std::uint8_t value, std::uint8_t channel)
{
    if (state == nullptr || channel >= state->parts.getElementCount())
        return;
    const std::uint8_t on = value >= 64 ? 1 : 0;
    state->parts[channel].param8.writeValue(&on, stateSwitch, true);
}

AssignableSwitch1::AssignableSwitch1(SystemParameterModel* system, MultiParameterModel* multi,
                                     SendMessageBridge* bridge, AdditionalParameterModel* state)
    : AssignableSwitch(system, multi, bridge, 13, state)
{
}
AssignableSwitch2::AssignableSwitch2(SystemParameterModel* system, MultiParameterModel* multi,
                                     SendMessageBridge* bridge, AdditionalParameterModel* state)
    : AssignableSwitch(system, multi, bridge, 14, state)
{
}

// ---- registered parameters

RegisterdParameterManagementTool::~RegisterdParameterManagementTool() = default;

void RegisterdParameterManagementTool::store(bool registered, std::uint8_t& byte, std::uint8_t value)
{
    byte = value;
    rpnActive = registered && rpnMsb != marker && rpnLsb != marker;
    nrpnActive = !registered && nrpnMsb != marker && nrpnLsb != marker;
}

// ---- the knob forwarder

namespace {

constexpr std::uint16_t multiKnob1 = 56;
constexpr std::uint16_t multiKnob2 = 57;
constexpr std::uint16_t voiceKnob1 = 17;
constexpr std::uint16_t voiceKnob2 = 18;
constexpr std::uint16_t assign1ControlNumber = 32;
constexpr std::uint16_t assign2ControlNumber = 33;
constexpr std::uint16_t sourceKnob = 38;

} // namespace

AssignKnobForwarder::AssignKnobForwarder(Assistant* assistant)
    : assistant(assistant)
{
    MultiParameterModel& multi = *assistant->getMultiModel();
    for (std::uint16_t p = 0; p < parts; ++p) {
        if (p < multi.parts.getElementCount())
            multi.parts[p].param8.addUpdater(this, false, ModelSrv::ModelPartIndex_All);
        if (VoiceParameterModel* voice = assistant->getVoiceModel(p))
            voice->common.param8.addUpdater(this, false, ModelSrv::ModelPartIndex_All);
    }
}

AssignKnobForwarder::~AssignKnobForwarder()
{
    MultiParameterModel& multi = *assistant->getMultiModel();
    for (std::uint16_t p = 0; p < parts; ++p) {
        if (p < multi.parts.getElementCount())
            multi.parts[p].param8.removeUpdater(this, false);
        if (VoiceParameterModel* voice = assistant->getVoiceModel(p))
            voice->common.param8.removeUpdater(this, false);
    }
}

void AssignKnobForwarder::update(ModelSrv::ModelPart* block, const std::uint8_t& value, std::uint16_t index)
{
    const bool multiKnob = index == multiKnob1 || index == multiKnob2;
    const bool voiceKnob = index == voiceKnob1 || index == voiceKnob2;
    if (!multiKnob && !voiceKnob)
        return;
    if (assistant->getActionStateTool()->isStatus(ActionStateManagementTool::ReceivedAssignKnob))
        return;
    MultiParameterModel& multi = *assistant->getMultiModel();
    for (std::uint16_t p = 0; p < parts; ++p) {
        if (multiKnob && p < multi.parts.getElementCount() && block == &multi.parts[p].param8) {
            if (assistant->isStatePerformance() || assistant->isStateMulti() || assistant->isStateDemo())
                forward(index == multiKnob1 ? assign1ControlNumber : assign2ControlNumber, value, p);
            return;
        }
        VoiceParameterModel* voice = assistant->getVoiceModel(p);
        if (voiceKnob && voice != nullptr && block == &voice->common.param8) {
            if (assistant->isStateVoice())
                forward(index == voiceKnob1 ? assign1ControlNumber : assign2ControlNumber, value, p);
            return;
        }
    }
}

void AssignKnobForwarder::forward(std::uint16_t knob, std::uint8_t value, std::uint16_t part)
{
    const std::uint8_t number = read8(assistant->getSystemModel()->system.param8, knob);
    if (number != 0)
        assistant->receiveControlChange(number, value, sourceKnob, static_cast<std::uint8_t>(part));
}

// ---- the maps

PhysicalControllerMaps::PhysicalControllerMaps(Assistant* assistant)
    : knobForwarder(assistant)
{
    SystemParameterModel* system = assistant->getSystemModel();
    MultiParameterModel* multi = assistant->getMultiModel();
    SendMessageBridge* bridge = assistant->getSendMessageUnit();
    VoiceParameterModel* voice1 = assistant->getVoiceModel(0);
    ActionStateManagementTool* actionState = assistant->getActionStateTool();
    AdditionalParameterModel* state = assistant->getAdditionalModel();
    footControllers[Id_FootControl1] = new FootControl1(system, multi, bridge);
    footControllers[Id_FootControl2] = new FootControl2(system, multi, bridge);
    footSwitches[Id_FootSwitchAssignable] = new FootSwitchAssignable(system, multi, bridge);
    assignableControllers[Id_Ribbon] = new Ribbon(system, multi, bridge);
    assignableControllers[Id_Assign1Control] = new Assign1Control(system, multi, bridge, voice1, actionState);
    assignableControllers[Id_Assign2Control] = new Assign2Control(system, multi, bridge, voice1, actionState);
    assignableControllers[Id_BreathControl] = new BreathControl(system, multi, bridge);
    assignableControllers[Id_AssignableSwitch1] = new AssignableSwitch1(system, multi, bridge, state);
    assignableControllers[Id_AssignableSwitch2] = new AssignableSwitch2(system, multi, bridge, state);
}

PhysicalControllerMaps::~PhysicalControllerMaps()
{
    for (Map* map : {&third, &assignableControllers, &footSwitches, &footControllers}) {
        for (auto& [id, controller] : *map)
            delete controller;
        map->clear();
    }
}

} // namespace CMA
