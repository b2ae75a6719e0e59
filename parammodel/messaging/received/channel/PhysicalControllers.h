#pragma once

// The instrument's physical controllers (ribbon, foot switch, assign knobs,
// assignable switches, breath and foot controllers) as received control
// changes see them, and the registered-parameter state of each channel.
//
// A controller follows its control number (a system parameter) and the
// receive switches of the sixteen multi parts through two updaters it
// attaches on construction and detaches on destruction; a received control
// change with its number goes to the tone generator as that controller.
//
// Runs on the thread that writes the models and calls the Assistant (the
// caller serialises).

#include "modeltree/ModelUpdater.h"
#include "parammodel/cvlcma_export.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>

namespace CMA {

class ActionStateManagementTool;
class AdditionalParameterModel;
class Assistant;
class MultiParameterModel;
class SendMessageBridge;
class SystemParameterModel;
class VoiceParameterModel;

class CVLCMA_API PhysycalControllerBase {
public:
    PhysycalControllerBase() = default;
    PhysycalControllerBase(const PhysycalControllerBase&) = delete;
    PhysycalControllerBase& operator=(const PhysycalControllerBase&) = delete;
    virtual ~PhysycalControllerBase();

    // ModelRes_Success when the control change was taken as this
    // controller, ModelRes_DoNothing otherwise.
    virtual std::uint32_t receive(std::uint8_t value, std::uint16_t sourceType, std::uint8_t channel,
                                  std::uint32_t generalState);
    virtual std::uint32_t receiveSecond(std::uint8_t value, std::uint16_t sourceType, std::uint8_t channel,
                                        std::uint32_t generalState);
    virtual std::uint8_t controlNumber(std::uint32_t generalState);
};

// The control number: system parameter sys.
template <class T, std::uint16_t sys> class PhysycalControlNumberUpdater : public ModelSrv::ModelUpdater<T> {
public:
    void update(ModelSrv::ModelPart*, const T& value, std::uint16_t index) override
    {
        if (index == sys)
            number = value;
    }
    using ModelSrv::ModelUpdater<T>::update;
    T number = 0;
};

// Per multi part: "Receive Control Change" and the controller's own switch
// (part parameter rcv).
template <class T, std::uint16_t rcv, std::uint16_t parts>
class PhysycalControlReceiveSwitchUpdater : public ModelSrv::ModelUpdater<T> {
public:
    static constexpr std::uint16_t ReceiveControlChange = 24;

    explicit PhysycalControlReceiveSwitchUpdater(MultiParameterModel* multi)
        : multi(multi)
    {
    }
    void update(ModelSrv::ModelPart* part, const T& value, std::uint16_t index) override;
    using ModelSrv::ModelUpdater<T>::update;

    std::array<T, parts> controlChange{};
    std::array<T, parts> receive{};

private:
    MultiParameterModel* multi;
};

class CVLCMA_API PhysycalControllerCommon : public PhysycalControllerBase {
public:
    // The last message this controller sent: status, controller code, value.
    struct Message {
        std::uint8_t status = 0, code = 0, value = 0;
    };
    const Message& lastMessage() const { return message; }

protected:
    PhysycalControllerCommon(SystemParameterModel* system, MultiParameterModel* multi, SendMessageBridge* bridge,
                             std::uint8_t code);
    // Part channel's switches allow the controller.
    virtual bool receives(std::uint8_t channel) const = 0;
    // What a controller does beside sending: before the switch test, around
    // the send and after it.
    virtual void beforeReceive(std::uint8_t, std::uint8_t) {}
    virtual void afterSend(std::uint8_t, std::uint16_t, std::uint8_t, std::uint32_t) {}
    virtual bool marksReceivedKnob() const { return false; }

public:
    std::uint32_t receive(std::uint8_t value, std::uint16_t sourceType, std::uint8_t channel,
                          std::uint32_t generalState) override;
    void setActionState(ActionStateManagementTool* state) { actionState = state; }

protected:
    SystemParameterModel* system;
    MultiParameterModel* multi;
    SendMessageBridge* bridge;
    ActionStateManagementTool* actionState = nullptr;
    std::uint8_t code;
    Message message;
};

template <class T, std::uint16_t sys, std::uint16_t rcv> class PhysycalController : public PhysycalControllerCommon {
public:
    PhysycalController(SystemParameterModel* system, MultiParameterModel* multi, SendMessageBridge* bridge,
                       std::uint8_t code);
    ~PhysycalController() override;

    std::uint8_t controlNumber(std::uint32_t) override { return numberUpdater->number; }

protected:
    bool receives(std::uint8_t channel) const override;

private:
    // Owned here; the blocks only borrow them.
    std::unique_ptr<PhysycalControlNumberUpdater<T, sys>> numberUpdater;
    std::unique_ptr<PhysycalControlReceiveSwitchUpdater<T, rcv, 16>> switchUpdater;
};

// The nine controllers: control number (system parameter), receive switch
// (part parameter), tone-generator controller code.
class CVLCMA_API Ribbon : public PhysycalController<unsigned char, 30, 37> {
public:
    Ribbon(SystemParameterModel* system, MultiParameterModel* multi, SendMessageBridge* bridge);
};
class CVLCMA_API FootSwitchAssignable : public PhysycalController<unsigned char, 31, 35> {
public:
    FootSwitchAssignable(SystemParameterModel* system, MultiParameterModel* multi, SendMessageBridge* bridge);
};
class CVLCMA_API BreathControl : public PhysycalController<unsigned char, 34, 36> {
public:
    BreathControl(SystemParameterModel* system, MultiParameterModel* multi, SendMessageBridge* bridge);
};
class CVLCMA_API FootControl1 : public PhysycalController<unsigned char, 35, 33> {
public:
    FootControl1(SystemParameterModel* system, MultiParameterModel* multi, SendMessageBridge* bridge);
};
class CVLCMA_API FootControl2 : public PhysycalController<unsigned char, 36, 34> {
public:
    FootControl2(SystemParameterModel* system, MultiParameterModel* multi, SendMessageBridge* bridge);
};

// The assign knobs also write the received value into the knob parameter
// (voice common in Voice on channel 0, else the multi part), unless it came
// from that parameter.
template <std::uint16_t sys, std::uint16_t rcv, std::uint16_t voiceKnob, std::uint16_t partKnob>
class AssignKnob : public PhysycalController<unsigned char, sys, rcv> {
public:
    AssignKnob(SystemParameterModel* system, MultiParameterModel* multi, SendMessageBridge* bridge, std::uint8_t code,
               VoiceParameterModel* voice, ActionStateManagementTool* state);

protected:
    bool marksReceivedKnob() const override { return true; }
    void afterSend(std::uint8_t value, std::uint16_t sourceType, std::uint8_t channel,
                   std::uint32_t generalState) override;

private:
    VoiceParameterModel* voice;
};
class CVLCMA_API Assign1Control : public AssignKnob<32, 38, 17, 56> {
public:
    Assign1Control(SystemParameterModel* system, MultiParameterModel* multi, SendMessageBridge* bridge,
                   VoiceParameterModel* voice, ActionStateManagementTool* state);
};
class CVLCMA_API Assign2Control : public AssignKnob<33, 39, 18, 57> {
public:
    Assign2Control(SystemParameterModel* system, MultiParameterModel* multi, SendMessageBridge* bridge,
                   VoiceParameterModel* voice, ActionStateManagementTool* state);
};

// The assignable switches also set the editor state's switch of the part
// (on from 64) before anything else.
template <std::uint16_t sys, std::uint16_t rcv, std::uint16_t stateSwitch>
class AssignableSwitch : public PhysycalController<unsigned char, sys, rcv> {
public:
    AssignableSwitch(SystemParameterModel* system, MultiParameterModel* multi, SendMessageBridge* bridge,
                     std::uint8_t code, AdditionalParameterModel* state);

protected:
    void beforeReceive(std::uint8_t value, std::uint8_t channel) override;

private:
    AdditionalParameterModel* state;
};
class CVLCMA_API AssignableSwitch1 : public AssignableSwitch<37, 40, 5> {
public:
    AssignableSwitch1(SystemParameterModel* system, MultiParameterModel* multi, SendMessageBridge* bridge,
                      AdditionalParameterModel* state);
};
class CVLCMA_API AssignableSwitch2 : public AssignableSwitch<38, 41, 6> {
public:
    AssignableSwitch2(SystemParameterModel* system, MultiParameterModel* multi, SendMessageBridge* bridge,
                      AdditionalParameterModel* state);
};

// The registered and non-registered parameter selected on one channel.
class CVLCMA_API RegisterdParameterManagementTool {
public:
    static constexpr std::uint8_t Marker = 0xFF;

    virtual ~RegisterdParameterManagementTool();

    // Each stores its byte; an RPN byte ends the NRPN and the other way
    // round; a kind is active once both its bytes are set.
    void setRpnMsb(std::uint8_t value) { store(true, rpnMsb, value); }
    void setRpnLsb(std::uint8_t value) { store(true, rpnLsb, value); }
    void setNrpnMsb(std::uint8_t value) { store(false, nrpnMsb, value); }
    void setNrpnLsb(std::uint8_t value) { store(false, nrpnLsb, value); }
    bool isRpnActive() const { return rpnActive; }
    bool isNrpnActive() const { return nrpnActive; }
    // (MSB << 8 | LSB) & 0x7FFF with the LSB's 7 bits; valid while active.
    std::uint16_t selectedRpn() const { return static_cast<std::uint16_t>(((rpnMsb << 8) | (rpnLsb & 0x7F)) & 0x7FFF); }

private:
    void store(bool registered, std::uint8_t& byte, std::uint8_t value);

    std::uint8_t marker = Marker;
    bool rpnActive = false;
    std::uint8_t rpnMsb = Marker;
    std::uint8_t rpnLsb = Marker;
    bool nrpnActive = false;
    std::uint8_t nrpnMsb = Marker;
    std::uint8_t nrpnLsb = Marker;
};

// Hands a changed assignable-knob value (multi part 56/57 outside Voice,
// voice common 17/18 in Voice) to the Assistant as control change "Assign1"
// or "Assign2 Control Number" of the part, as if from the knob's own source
// (38), unless a received knob value is being written or the number is off.
// Attached after the updater sets, so it runs after their sends.
class CVLCMA_API AssignKnobForwarder : public ModelSrv::ModelUpdater<std::uint8_t> {
public:
    explicit AssignKnobForwarder(Assistant* assistant);
    ~AssignKnobForwarder() override;
    AssignKnobForwarder(const AssignKnobForwarder&) = delete;
    AssignKnobForwarder& operator=(const AssignKnobForwarder&) = delete;

    void update(ModelSrv::ModelPart* block, const std::uint8_t& value, std::uint16_t index) override;
    using ModelSrv::ModelUpdater<std::uint8_t>::update;

private:
    void forward(std::uint16_t knob, std::uint8_t value, std::uint16_t part);
    Assistant* assistant;
};

// The Assistant's controllers by id in their four maps, and the sixteen
// registered-parameter tools. Deleting it deletes the controllers (the
// third map, then the assignable controllers, the foot switch and the foot
// controllers).
struct CVLCMA_API PhysicalControllerMaps {
    using Map = std::map<std::uint8_t, PhysycalControllerBase*>;
    enum Id : std::uint8_t {
        Id_Ribbon = 0,
        Id_FootSwitchAssignable = 1,
        Id_Assign1Control = 2,
        Id_Assign2Control = 3,
        Id_AssignableSwitch1 = 4,
        Id_AssignableSwitch2 = 5,
        Id_BreathControl = 6,
        Id_FootControl1 = 7,
        Id_FootControl2 = 8,
    };

    explicit PhysicalControllerMaps(Assistant* assistant);
    ~PhysicalControllerMaps();
    PhysicalControllerMaps(const PhysicalControllerMaps&) = delete;
    PhysicalControllerMaps& operator=(const PhysicalControllerMaps&) = delete;

    Map footControllers;
    Map footSwitches;
    Map assignableControllers;
    Map third;
    std::array<RegisterdParameterManagementTool, 16> registeredParameters;
    AssignKnobForwarder knobForwarder;
};

} // namespace CMA
