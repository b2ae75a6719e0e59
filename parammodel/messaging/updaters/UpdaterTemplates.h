#pragma once

// The updater templates: what turns a change of a model block into the
// instrument's system-exclusive parameter change, a tone-generator record,
// or both, and marks the edit state.
//
//   ModelUpdaterCma<T>                    the engine's state, switches and queries
//   UpdaterToSendMIDIMeassage<T>          system-exclusive only
//   StringUpdaterToSendMIDIMeassage<u8>   a name, one message per character
//   UpdaterToSendMeassage<T, N>           system-exclusive and TG record
//   UpdaterToSendBulkMeassage<T, N>       the same; collects TG records while bulk bits are set
//   EffectUpdaterToSendMeassage<u16, N>   effect blocks (type record, preset marks)
//   EffectUpdaterToSendBulkMeassage<u16, N>
//   UpdaterToSendTGInterface<T, N, table> TG records only
//
// A change is sent as system-exclusive only while the device number is not
// "off", no reflect bit (blockMask) is set and the output group id is 37, 38
// or 41 and above: a change that came from the instrument (below 37), a
// follow-up write (39) or a mode transition (40) is not sent back. The edit
// mark follows only the reflect bits and group ids 40 and 41.
//
// Updaters run on the thread that writes the model and use the engine's
// shared buffers without a lock of their own (the caller serialises).

#include "modeltree/ModelUpdater.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "parammodel/messaging/assistant/SendMessageBridge.h"
#include "parammodel/messaging/messages/MeassageSpecInterface.h"
#include "parammodel/messaging/messages/SysExMessageBuffer.h"
#include "parammodel/messaging/messages/TGInterfaceBuffer.h"
#include "parammodel/messaging/messages/TGInterfaceTable.h"
#include "parammodel/messaging/tools/ActionStateManagementTool.h"
#include "parammodel/messaging/updaters/CollectInfoFromModelPart.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace CMA {

inline constexpr std::uint32_t UpdaterBlockMask = 124; // the five reflect bits
inline constexpr std::uint32_t UpdaterMessageBulkMask = 3;
inline constexpr std::uint16_t GroupId_FirstOwn = 37;
inline constexpr std::uint16_t GroupId_FollowUp = 39;

// Appends the record of code with value to buffer; false where either is
// missing.
template <class T> bool addTgRecord(TGInterfaceBuffer* buffer, const std::uint8_t* code, T value)
{
    if (code == nullptr || buffer == nullptr)
        return false;
    buffer->addParameInterface(code, value);
    return true;
}

template <class T> class ModelUpdaterCma : public ModelSrv::ModelUpdater<T>, public CollectInfoFromModelPart<T> {
public:
    ModelUpdaterCma(Assistant* assistant, std::uint32_t blockMask, std::uint32_t tgBulkMask, std::uint8_t port)
        : assistant(assistant)
        , blockMask(blockMask)
        , tgBulkMask(tgBulkMask)
        , bridge(assistant != nullptr ? assistant->getSendMessageUnit() : nullptr)
        , tgCarried(bridge == nullptr || bridge->carriesTgCommands() ? 1 : 0)
        , port(port)
    {
    }

    void update(ModelSrv::ModelPart* part, const char* text, std::uint16_t index) override
    {
        if (execEnabled == 1)
            execCharUpdate(part, text, index);
    }
    void update(ModelSrv::ModelPart* part, const T& value, std::uint16_t index) override
    {
        if (execEnabled == 1)
            execUpdate(part, value, index);
    }
    virtual void execUpdate(ModelSrv::ModelPart* part, const T& value, std::uint16_t index)
    {
        (void)part;
        (void)value;
        (void)index;
    }
    virtual void execCharUpdate(ModelSrv::ModelPart* part, const char* text, std::uint16_t index)
    {
        (void)part;
        (void)text;
        (void)index;
    }
    // Marks the edit state after a change of the user's; the base marks
    // nothing.
    virtual void execEditFlag(ModelSrv::ModelPart* part, std::uint16_t index)
    {
        (void)part;
        (void)index;
    }

    // ---- switches
    void enableExec(bool on) { execEnabled = on ? 1 : 0; }
    void enableSendTgi(bool on) { tgEnabled = on ? 1 : 0; }
    void enableSendMidi(bool on) { midiEnabled = on ? 1 : 0; }
    void enableSendMeassage(bool on)
    {
        enableSendTgi(on);
        enableSendMidi(on);
    }

    // ---- queries of the output state
    bool checkDeviceId() const { return assistant->isDeviceIdOn(); }
    std::uint8_t getDeviceId() const { return assistant->sysExDeviceNumber(); }
    bool isReflectExecut() const { return (assistant->getActionStateTool()->status() & blockMask) != 0; }
    bool isTgiBulkExecut() const { return (assistant->getActionStateTool()->status() & tgBulkMask) != 0; }
    // Records are built only for a bridge that carries them (or for the
    // buffers alone, without a bridge).
    bool isEnebleSendTgiBulkMessage() const { return tgEnabled == 1 && tgCarried == 1; }
    bool isEnebleSendTgiMessage() const
    {
        return tgEnabled == 1 && tgCarried == 1 &&
               assistant->currentGroupId() != GroupIdManagementTool::GroupId_ParameterRequest;
    }
    bool isEnebleSendMidiMessage() const
    {
        const std::uint16_t id = assistant->currentGroupId();
        return midiEnabled == 1 && !isReflectExecut() && id >= GroupId_FirstOwn && id != GroupId_FollowUp &&
               id != GroupIdManagementTool::GroupId_ModeTransition;
    }
    bool isEnebleExecEditFlag() const
    {
        const std::uint16_t id = assistant->currentGroupId();
        return !isReflectExecut() && id != GroupIdManagementTool::GroupId_ModeTransition &&
               id != GroupIdManagementTool::GroupId_ParameterRequest;
    }
    bool isReceivedIdFromOutside() const { return assistant->currentGroupId() < GroupId_FirstOwn; }
    bool compareReceivedId(std::uint16_t id) const { return assistant->currentGroupId() == id; }

    // ---- sending
    void sendMIDICommonMessage(SysExMessageBuffer& buffer)
    {
        buffer.addMIDIData(SysExMessageBuffer::Kind_Common);
        if (bridge != nullptr)
            bridge->sendMIDICommonMessage(buffer, port);
    }
    void sendMIDIChannelMessage(SysExMessageBuffer& buffer, std::uint16_t part)
    {
        buffer.addMIDIData(SysExMessageBuffer::Kind_Channel);
        if (bridge != nullptr)
            bridge->sendMIDIChannelMessage(buffer, part);
    }
    void sendTgCommand(std::uint32_t command, TGInterfaceBuffer& buffer)
    {
        if (bridge != nullptr)
            bridge->sendTgCommand(command, buffer.getRecords());
        buffer.resetUsed();
    }

    // ---- accessors
    Assistant* getAssistant() const { return assistant; }
    SendMessageBridge* getSendMsgBridge() const { return bridge; }
    bool isStateVoice() const { return assistant->isStateVoice(); }
    bool isStatePerformance() const { return assistant->isStatePerformance(); }
    bool isStateMulti() const { return assistant->isStateMulti(); }
    bool isStateDemo() const { return assistant->isStateDemo(); }
    bool isStateMaster() const { return assistant->isStateMaster(); }
    MultiParameterModel* getMltModel() const { return assistant->getMultiModel(); }
    VoiceParameterModel* getVceModel(std::uint16_t part) const { return assistant->getVoiceModel(part); }
    VoiceParameterModel* getMtrModel() const { return assistant->getMetronomeModel(0); }
    WaveParameterModel* getWvfModel() const { return assistant->getWaveformModel(); }
    ArpeggioParameterModel* getArpModel() const { return assistant->getArpeggioModel(); }
    SystemParameterModel* getSysModel() const { return assistant->getSystemModel(); }
    MasterParameterModel* getMstModel() const { return assistant->getMasterModel(); }
    RemoteParameterModel* getRmtModel() const { return assistant->getRemoteModel(); }
    AdditionalParameterModel* getAddModel() const { return assistant->getAdditionalModel(); }

    bool isExecEnabled() const { return execEnabled == 1; }
    bool isTgEnabled() const { return tgEnabled == 1; }
    bool isMidiEnabled() const { return midiEnabled == 1; }
    std::uint32_t getBlockMask() const { return blockMask; }
    std::uint32_t getTgBulkMask() const { return tgBulkMask; }

protected:
    // Builds and sends one parameter change of description's index through buffer:
    // header, the converted value in the index's width, F7. Nothing where
    // the device number is off or the index has no address in the mode.
    template <class V, class Introduce>
    void sendParameterChange(MeassageSpecInterface<V>& spec, SysExMessageBuffer& buffer, ModelSrv::ModelPart* part,
                             V value, std::uint16_t index, Introduce introduce)
    {
        const std::uint32_t state = assistant->currentGeneralState();
        if (!checkDeviceId())
            return;
        spec.init(part, state);
        if (!spec.isCommandToParameterExists(state, index))
            return;
        const auto deviceByte = static_cast<std::uint8_t>(0x10 + getDeviceId());
        introduce(deviceByte);
        buffer.setHeader(deviceByte, spec.addressHigh(state, index), spec.addressMid(state, index),
                         spec.addressLow(state, index));
        finishParameterChange(spec, buffer, part, state, index, value);
    }
    template <class V>
    void finishParameterChange(MeassageSpecInterface<V>& spec, SysExMessageBuffer& buffer, ModelSrv::ModelPart* part,
                               std::uint32_t state, std::uint16_t index, V value)
    {
        spec.setValue(state, index, buffer, spec.convertValue(part, state, index, value));
        buffer.setData(std::uint8_t{0xF7});
        buffer.setCommandLength(buffer.getDataLength() + SysExMessageBuffer::ParameterHeaderLength);
        sendMIDICommonMessage(buffer);
    }

    Assistant* assistant;
    std::uint8_t execEnabled = 1;
    std::uint8_t tgEnabled = 1;
    std::uint8_t midiEnabled = 1;
    std::uint32_t blockMask;
    std::uint32_t tgBulkMask;
    SendMessageBridge* bridge;
    std::uint8_t tgCarried;
    std::uint8_t port;
};

// What the system-exclusive senders share: the block's message description,
// the engine's shared message buffer, and sending one parameter change.
template <class T> class ParameterChangeSender : public ModelUpdaterCma<T> {
public:
    ParameterChangeSender(MeassageSpecInterface<T>* spec, SysExMessageBuffer* sysExBuffer, Assistant* assistant,
                          std::uint32_t tgBulkMask, std::uint8_t port)
        : ModelUpdaterCma<T>(assistant, UpdaterBlockMask, tgBulkMask, port)
        , spec(spec)
        , sysExBuffer(sysExBuffer)
    {
    }

    virtual void sendMessageToBulk(ModelSrv::ModelPart* part, const T& value, std::uint16_t index)
    {
        (void)part;
        (void)value;
        (void)index;
    }
    // Runs before the message's header is written, with its device byte.
    virtual void sendMidiMessageIntroduction(ModelSrv::ModelPart* part, T value, std::uint16_t index,
                                             std::uint8_t deviceByte)
    {
        (void)part;
        (void)value;
        (void)index;
        (void)deviceByte;
    }
    virtual void sendMidiMessage(ModelSrv::ModelPart* part, T value, std::uint16_t index)
    {
        if (spec == nullptr || sysExBuffer == nullptr)
            return;
        this->sendParameterChange(*spec, *sysExBuffer, part, value, index, [&](std::uint8_t deviceByte) {
            sendMidiMessageIntroduction(part, value, index, deviceByte);
        });
    }

protected:
    MeassageSpecInterface<T>* spec;
    SysExMessageBuffer* sysExBuffer;
};

// ---- system-exclusive only

template <class T> class UpdaterToSendMIDIMeassage : public ParameterChangeSender<T> {
public:
    UpdaterToSendMIDIMeassage(MeassageSpecInterface<T>* spec, Assistant* assistant, SysExMessageBuffer* sysExBuffer,
                              std::uint8_t port)
        : ParameterChangeSender<T>(spec, sysExBuffer, assistant, UpdaterMessageBulkMask, port)
    {
    }

    void execUpdate(ModelSrv::ModelPart* part, const T& value, std::uint16_t index) override
    {
        if (this->isTgiBulkExecut()) {
            this->sendMessageToBulk(part, value, index);
            return;
        }
        if (this->isEnebleSendMidiMessage())
            this->sendMidiMessage(part, value, index);
        if (this->isEnebleExecEditFlag())
            this->execEditFlag(part, index);
    }
};

// Stores value at index of an 8-bit block without telling its updaters or
// clients (edit marks are bookkeeping, not edits).
inline void storeWithoutNotice(ModelSrv::ModelPart* block, std::uint16_t index, std::uint8_t value)
{
    if (block == nullptr || index >= block->getElementSum())
        return;
    if (void* memory = block->getMemory(index))
        *static_cast<std::uint8_t*>(memory) = value;
}

inline constexpr std::uint16_t EditorIndex_ModeEditCompare = 2;
inline constexpr std::uint8_t ModeEdit_Edited = 1;

// Arpeggio blocks: the edit mark goes to the editor state's part 0 in voice
// mode, to its common node otherwise.
template <class T> class ArpeggioUpdaterToSendMIDIMeassage : public UpdaterToSendMIDIMeassage<T> {
public:
    ArpeggioUpdaterToSendMIDIMeassage(MeassageSpecInterface<T>* spec, Assistant* assistant,
                                      SysExMessageBuffer* sysExBuffer)
        : UpdaterToSendMIDIMeassage<T>(spec, assistant, sysExBuffer, 0)
    {
        if (AdditionalParameterModel* editor = assistant != nullptr ? assistant->getAdditionalModel() : nullptr) {
            commonBlock = &editor->common.param8;
            partBlock = &editor->parts[0].param8;
        }
    }
    void execEditFlag(ModelSrv::ModelPart*, std::uint16_t) override
    {
        storeWithoutNotice(this->isStateVoice() ? partBlock : commonBlock, EditorIndex_ModeEditCompare,
                           ModeEdit_Edited);
    }

protected:
    ModelParams<std::uint8_t>* commonBlock = nullptr;
    ModelParams<std::uint8_t>* partBlock = nullptr;
};

// A name: one parameter change per character position, parameterSum of
// them, positions past the text's end carrying 0.
template <class T> class StringUpdaterToSendMIDIMeassage;

template <> class StringUpdaterToSendMIDIMeassage<unsigned char> : public ModelUpdaterCma<char*> {
public:
    StringUpdaterToSendMIDIMeassage(MeassageSpecInterface<unsigned char>* spec, Assistant* assistant,
                                    SysExMessageBuffer* sysExBuffer, std::uint8_t port)
        : ModelUpdaterCma<char*>(assistant, UpdaterBlockMask, UpdaterMessageBulkMask, port)
        , spec(spec)
        , sysExBuffer(sysExBuffer)
    {
    }

    void execCharUpdate(ModelSrv::ModelPart* part, const char* text, std::uint16_t index) override
    {
        if (isTgiBulkExecut()) {
            sendMessageToBulk(part, text, index);
            return;
        }
        if (isEnebleSendMidiMessage())
            sendMidiMessage(part, text, index);
        if (isEnebleExecEditFlag())
            execEditFlag(part, index);
    }
    virtual void sendMessageToBulk(ModelSrv::ModelPart* part, const char* text, std::uint16_t index)
    {
        (void)part;
        (void)text;
        (void)index;
    }
    virtual void sendMidiMessageIntroduction(ModelSrv::ModelPart* part, unsigned char value, std::uint16_t index,
                                             std::uint8_t deviceByte)
    {
        (void)part;
        (void)value;
        (void)index;
        (void)deviceByte;
    }
    virtual void sendMidiMessage(ModelSrv::ModelPart* part, const char* text, std::uint16_t index)
    {
        (void)index;
        if (spec == nullptr || sysExBuffer == nullptr || !checkDeviceId())
            return;
        const std::uint32_t state = assistant->currentGeneralState();
        spec->init(part, state);
        if (!spec->isCommandToModeExists(state))
            return;
        const auto deviceByte = static_cast<std::uint8_t>(0x10 + getDeviceId());
        const std::size_t length = text != nullptr ? std::strlen(text) : 0;
        // The count is read again every round.
        for (std::uint16_t i = 0; i < spec->parameterSum(); ++i) {
            const auto c = static_cast<unsigned char>(i < length ? text[i] : 0);
            // A position without an address is never sent to 00 00 00.
            if (spec->address(state, i) == nullptr)
                continue;
            sendMidiMessageIntroduction(part, c, i, deviceByte);
            sysExBuffer->setHeader(deviceByte, spec->addressHigh(state, i), spec->addressMid(state, i),
                                   spec->addressLow(state, i));
            finishParameterChange<unsigned char>(*spec, *sysExBuffer, part, state, i, c);
        }
    }

protected:
    MeassageSpecInterface<unsigned char>* spec;
    SysExMessageBuffer* sysExBuffer;
};

// ---- system-exclusive and tone-generator records

template <class T, std::size_t N> class UpdaterToSendMeassage : public ParameterChangeSender<T> {
public:
    UpdaterToSendMeassage(MeassageSpecInterface<T>* spec, const TGInterfaceTable<N>* tgTable, Assistant* assistant,
                          TGInterfaceBuffer* tgBuffer, SysExMessageBuffer* sysExBuffer, std::uint32_t tgBulkMask)
        : ParameterChangeSender<T>(spec, sysExBuffer, assistant, tgBulkMask, 0)
        , tgTable(tgTable)
        , tgBuffer(tgBuffer)
    {
    }

    void execUpdate(ModelSrv::ModelPart* part, const T& value, std::uint16_t index) override
    {
        sendMessageToNormal(part, value, index);
    }
    // Appends the index's record to the TG buffer.
    virtual bool drawUpTgIParameterCode(ModelSrv::ModelPart* part, T value, std::uint16_t index)
    {
        (void)part;
        return addTgRecord(tgBuffer, tgiParamCode(index), value);
    }
    virtual void sendTgInterface(ModelSrv::ModelPart* part, T value, std::uint16_t index)
    {
        if (tgiParamCode(index) == nullptr || tgBuffer == nullptr || !drawUpTgIParameterCode(part, value, index))
            return;
        // Records collected earlier go out with this one.
        this->sendTgCommand(tgiParamCode() | tgCommandOption(part), *tgBuffer);
    }
    virtual std::uint16_t tgCommandOption(ModelSrv::ModelPart* part)
    {
        (void)part;
        return 0;
    }

    std::uint32_t tgiParamCode() const { return tgTable != nullptr ? tgTable->command : 0; }
    const std::uint8_t* tgiParamCode(std::uint16_t index) const
    {
        return tgTable != nullptr ? tgTable->code(index) : nullptr;
    }

protected:
    void sendMessageToNormal(ModelSrv::ModelPart* part, const T& value, std::uint16_t index)
    {
        if (this->isEnebleSendTgiMessage())
            sendTgInterface(part, value, index);
        if (this->isEnebleSendMidiMessage())
            this->sendMidiMessage(part, value, index);
        if (this->isEnebleExecEditFlag())
            this->execEditFlag(part, index);
    }

    const TGInterfaceTable<N>* tgTable;
    TGInterfaceBuffer* tgBuffer;
};

// While a bit of tgBulkMask is set the change only adds its record to the
// shared TG buffer; the next normal send from that buffer carries it.
template <class T, std::size_t N> class UpdaterToSendBulkMeassage : public UpdaterToSendMeassage<T, N> {
public:
    using UpdaterToSendMeassage<T, N>::UpdaterToSendMeassage;

    void execUpdate(ModelSrv::ModelPart* part, const T& value, std::uint16_t index) override
    {
        if (this->isTgiBulkExecut()) {
            if (this->isEnebleSendTgiBulkMessage() && this->tgiParamCode(index) != nullptr)
                this->drawUpTgIParameterCode(part, value, index);
            return;
        }
        this->sendMessageToNormal(part, value, index);
    }
};

// ---- effect blocks

inline constexpr std::uint16_t EffectIndex_Type = 4;
inline constexpr std::uint16_t EffectTypeRecordFlag = 0x8000;

template <class Base> class EffectUpdaterBase : public Base {
public:
    using Base::Base;

    // Parameters 0 to 3 have no record; the type (4) a type record that
    // marks the block's following records as preset values.
    bool drawUpTgIParameterCode(ModelSrv::ModelPart* part, std::uint16_t value, std::uint16_t index) override
    {
        const std::uint8_t* code = this->tgiParamCode(index);
        if (index < EffectIndex_Type || code == nullptr || this->tgBuffer == nullptr)
            return false;
        if (index == EffectIndex_Type) {
            if (collecting()) {
                this->tgBuffer->addParameInterface(code, tgiFxTypeData(part));
            } else {
                this->tgBuffer->addParameInterface(
                    code, static_cast<std::uint16_t>(tgiFxTypeData(part) | EffectTypeRecordFlag));
                presetChange = 1;
            }
            return true;
        }
        this->tgBuffer->addEffectParameInterface(code[0], code[1], code[2], code[3], value, isPresetChange());
        return true;
    }
    // The server asked to initialise: a pending type change goes out with
    // the stored type.
    void initialize(ModelSrv::ModelPart* part) override
    {
        if (presetChange == 1) {
            const auto type = static_cast<std::uint16_t>(this->getValueFromIndx(part, EffectIndex_Type));
            this->sendTgInterface(part, type, EffectIndex_Type);
        }
        presetChange = 0;
    }
    virtual std::uint16_t tgiFxTypeData(ModelSrv::ModelPart* part)
    {
        (void)part;
        return 0;
    }
    virtual std::uint8_t tgiParamCode1(std::uint16_t index) { return codeByte(index, 0); }
    virtual std::uint8_t tgiParamCode2(std::uint16_t index) { return codeByte(index, 1); }
    virtual std::uint8_t tgiParamCode3(std::uint16_t index) { return codeByte(index, 2); }
    virtual std::uint8_t tgiParamCode4(std::uint16_t index) { return codeByte(index, 3); }
    virtual bool isPresetChange() { return presetChange == 1; }

protected:
    virtual bool collecting() const { return false; }
    std::uint8_t codeByte(std::uint16_t index, int byte) const
    {
        const std::uint8_t* code = this->tgiParamCode(index);
        return code != nullptr ? code[byte] : 0;
    }

    std::uint8_t presetChange = 0;
};

template <class T, std::size_t N>
class EffectUpdaterToSendMeassage : public EffectUpdaterBase<UpdaterToSendMeassage<T, N>> {
    static_assert(std::is_same_v<T, std::uint16_t>);

public:
    using EffectUpdaterBase<UpdaterToSendMeassage<T, N>>::EffectUpdaterBase;
};

template <class T, std::size_t N>
class EffectUpdaterToSendBulkMeassage : public EffectUpdaterBase<UpdaterToSendBulkMeassage<T, N>> {
    static_assert(std::is_same_v<T, std::uint16_t>);

public:
    using EffectUpdaterBase<UpdaterToSendBulkMeassage<T, N>>::EffectUpdaterBase;

protected:
    // While collecting, the type record carries the plain type data.
    bool collecting() const override { return this->isTgiBulkExecut(); }
};

// ---- tone-generator records only

template <class T, std::size_t N, const TGInterfaceTable<N>& Table>
class UpdaterToSendTGInterface : public ModelUpdaterCma<T> {
public:
    UpdaterToSendTGInterface(Assistant* assistant, TGInterfaceBuffer* tgBuffer, std::uint32_t tgBulkMask)
        : ModelUpdaterCma<T>(assistant, UpdaterBlockMask, tgBulkMask, 0)
        , tgBuffer(tgBuffer)
    {
    }

    void execUpdate(ModelSrv::ModelPart* part, const T& value, std::uint16_t index) override
    {
        if (this->isTgiBulkExecut()) {
            if (this->isEnebleSendTgiBulkMessage() && tgiParamCode(index) != nullptr)
                drawUpTgIParameterCode(part, value, index);
            return;
        }
        if (this->isEnebleSendTgiMessage() && tgiParamCode(index) != nullptr && tgBuffer != nullptr &&
            drawUpTgIParameterCode(part, value, index))
            this->sendTgCommand(tgiParamCode() | tgCommandOption(part), *tgBuffer);
        if (this->isEnebleExecEditFlag())
            this->execEditFlag(part, index);
    }
    virtual bool drawUpTgIParameterCode(ModelSrv::ModelPart* part, T value, std::uint16_t index)
    {
        (void)part;
        return addTgRecord(tgBuffer, tgiParamCode(index), value);
    }
    virtual std::uint16_t tgCommandOption(ModelSrv::ModelPart* part)
    {
        (void)part;
        return 0;
    }

    static std::uint32_t tgiParamCode() { return Table.command; }
    static const std::uint8_t* tgiParamCode(std::uint16_t index) { return Table.code(index); }
    // s = offset + value: min below base, max when s - base exceeds max,
    // else s - base.
    static std::int32_t offsetData(std::int32_t offset, std::int32_t value, std::int32_t max, std::int32_t min,
                                   std::int32_t base)
    {
        const std::int32_t s = offset + value;
        if (s < base)
            return min;
        if (s - base > max)
            return max;
        return s - base;
    }
    static std::int32_t relativeData(std::int32_t a, std::int32_t b, std::int32_t c) { return c != 0 ? a * b / c : 0; }

protected:
    TGInterfaceBuffer* tgBuffer;
};

} // namespace CMA
