#pragma once

// The message descriptions of the engine's parameter blocks: each binds one block
// of the address map with its mode rule, its instance number (the mid byte
// of per-instance blocks) and the conversions of values that share one
// address with other parameters. See MeassageSpecInterface.h for the
// families.

#include "parammodel/cvlcma_export.h"
#include "parammodel/messaging/messages/MeassageSpecInterface.h"

#include <cstdint>

namespace CMA {

// Effect blocks: the type is indices 0 (upper 7 bits) and 1 (lower 7 bits),
// sent together at index 1's address; other indices go unchanged.
CVLCMA_API std::uint32_t effectTypeValue(ModelSrv::ModelPart* part, std::uint16_t index, std::uint32_t value);
// Two 4-bit values in one byte: high nibble from high, low nibble from low.
CVLCMA_API std::uint32_t packNibbles(std::uint32_t high, std::uint32_t low);
// A byte as two data bytes, upper and lower four bits.
CVLCMA_API std::uint32_t splitNibbles(std::uint32_t value);

// Blocks whose indices 0 and 1 carry the effect type (see effectTypeValue).
template <class Base, class T = std::uint16_t> class EffectTypeConversion : public Base {
public:
    using Base::Base;
    std::uint32_t convertValue(ModelSrv::ModelPart* part, std::uint32_t, std::uint16_t index, T value) override
    {
        return effectTypeValue(part, index, value);
    }
};

// Per-instance blocks of one table: mid = base + the id of the changed
// block's parent.
template <class Base> class InstanceMid : public Base {
public:
    InstanceMid(std::uint16_t count, SysExTable table, std::uint8_t midBase)
        : Base(count, table)
        , midBase(midBase)
    {
    }
    void init(ModelSrv::ModelPart* part, std::uint32_t) override { instance = this->getParentNodeId(part); }
    std::uint8_t addressMid(std::uint32_t, std::uint16_t) override
    {
        return static_cast<std::uint8_t>(midBase + instance);
    }
    std::uint16_t getInstance() const { return instance; }

protected:
    std::uint8_t midBase;
    std::uint16_t instance = 0;
};

// ---- names (one character per message, every mode)

// One table; a name is sent only in the modes its block exists in.
class CVLCMA_API NameSpecInterface : public MIDIMeassageSpecInterface<std::uint8_t> {
public:
    using MIDIMeassageSpecInterface<std::uint8_t>::MIDIMeassageSpecInterface;
    bool isCommandToParameterExists(std::uint32_t mode, std::uint16_t index) override
    {
        return isCommandToModeExists(mode) &&
               MIDIMeassageSpecInterface<std::uint8_t>::isCommandToParameterExists(mode, index);
    }
};

// The multi's name: sent in multi mode only.
class CVLCMA_API CommonNameSysExSpecIFaceTableForPerfMode : public NameSpecInterface {
public:
    CommonNameSysExSpecIFaceTableForPerfMode();
    bool isCommandToModeExists(std::uint32_t mode) override { return mode == StmcSrv::StateTyp_GeneralMulti; }
};

class CVLCMA_API MasterCommonNameSysExSpecInterfaceTable : public NameSpecInterface {
public:
    MasterCommonNameSysExSpecInterfaceTable();
};

class CVLCMA_API RemoteTemplateNameSysExSpecIfTable : public NameSpecInterface {
public:
    RemoteTemplateNameSysExSpecIfTable();
};

class CVLCMA_API RemoteVSTiNameSysExSpecIfTable : public NameSpecInterface {
public:
    RemoteVSTiNameSysExSpecIfTable();
};

class CVLCMA_API InstanceNameSpecInterface : public InstanceMid<NameSpecInterface> {
public:
    using InstanceMid<NameSpecInterface>::InstanceMid;
};

class CVLCMA_API QuickSetupNameSysExSpecIFaceTable : public InstanceNameSpecInterface {
public:
    QuickSetupNameSysExSpecIFaceTable();
};

class CVLCMA_API RemoteControllerNameSysExSpecIfTable : public InstanceNameSpecInterface {
public:
    RemoteControllerNameSysExSpecIfTable();

protected:
    RemoteControllerNameSysExSpecIfTable(std::uint16_t count, SysExTable table);
};

// The controller identifier: nine characters, all at index 0's address.
class CVLCMA_API RemoteControllerIdSysExSpecIfTable : public RemoteControllerNameSysExSpecIfTable {
public:
    RemoteControllerIdSysExSpecIfTable();
    bool isCommandToParameterExists(std::uint32_t mode, std::uint16_t index) override
    {
        return index == 0 && RemoteControllerNameSysExSpecIfTable::isCommandToParameterExists(mode, index);
    }
};

// ---- single table

// Single table whose parameter test looks at the table alone.
template <class T> class SystemMasterSyeExSpecinterfaceTable : public MIDIMeassageSpecInterface<T> {
public:
    using MIDIMeassageSpecInterface<T>::MIDIMeassageSpecInterface;
    bool isCommandToParameterExists(std::uint32_t mode, std::uint16_t index) override
    {
        return this->recordOf(mode, index) != nullptr;
    }
};

class CVLCMA_API SystemEffectSyeExSpecinterfaceTable
    : public EffectTypeConversion<SystemMasterSyeExSpecinterfaceTable<std::uint16_t>> {
public:
    using EffectTypeConversion<SystemMasterSyeExSpecinterfaceTable<std::uint16_t>>::EffectTypeConversion;
};

class CVLCMA_API SystemParam16SysExSpecInterfaceTable : public MIDIMeassageSpecInterface<std::uint16_t> {
public:
    SystemParam16SysExSpecInterfaceTable();
    std::uint32_t convertValue(ModelSrv::ModelPart* part, std::uint32_t mode, std::uint16_t index,
                               std::uint16_t value) override;
};

class CVLCMA_API InstanceParam8SpecInterface : public InstanceMid<MIDIMeassageSpecInterface<std::uint8_t>> {
public:
    using InstanceMid<MIDIMeassageSpecInterface<std::uint8_t>>::InstanceMid;
};

class CVLCMA_API SystemAudioInputPartSyeExSpecinterfaceTable : public InstanceParam8SpecInterface {
public:
    SystemAudioInputPartSyeExSpecinterfaceTable();
};

class CVLCMA_API SystemQuickSetupSyeExSpecinterfaceTable : public InstanceParam8SpecInterface {
public:
    SystemQuickSetupSyeExSpecinterfaceTable();
};

class CVLCMA_API RemoteControllerParamSysExSpecIfTable : public InstanceParam8SpecInterface {
public:
    RemoteControllerParamSysExSpecIfTable();
};

class CVLCMA_API MasterCommonParam8SysExSpecInterfaceTable : public MIDIMeassageSpecInterface<std::uint8_t> {
public:
    MasterCommonParam8SysExSpecInterfaceTable();
    std::uint32_t convertValue(ModelSrv::ModelPart* part, std::uint32_t mode, std::uint16_t index,
                               std::uint8_t value) override;
};

// Zones: mid = zone; four groups of switches share one byte each.
class CVLCMA_API MasterZoneParam8SysExSpecInterfaceTable : public InstanceParam8SpecInterface {
public:
    MasterZoneParam8SysExSpecInterfaceTable();
    std::uint32_t convertValue(ModelSrv::ModelPart* part, std::uint32_t mode, std::uint16_t index,
                               std::uint8_t value) override;
};

class CVLCMA_API AdditionalPartParam8MIDIMeassageSpecInterface : public MIDIMeassageSpecInterface<std::uint8_t> {
public:
    AdditionalPartParam8MIDIMeassageSpecInterface();
    std::uint32_t convertValue(ModelSrv::ModelPart* part, std::uint32_t mode, std::uint16_t index,
                               std::uint8_t value) override;
};

// ---- voice family

class CVLCMA_API VoiceCommonParam8SysExSpecInterfaceTable
    : public CommonParamsSysExSpecIFaceTableForVoiceMode<std::uint8_t> {
public:
    VoiceCommonParam8SysExSpecInterfaceTable();
    std::uint32_t convertValue(ModelSrv::ModelPart* part, std::uint32_t mode, std::uint16_t index,
                               std::uint8_t value) override;
};

// Elements (drum keys in a drum voice): mid = the element's id.
template <class T>
class ElementParamsSysExSpecIFaceTableForVoiceMode : public CommonParamsSysExSpecIFaceTableForVoiceMode<T> {
public:
    using CommonParamsSysExSpecIFaceTableForVoiceMode<T>::CommonParamsSysExSpecIFaceTableForVoiceMode;
    void init(ModelSrv::ModelPart* part, std::uint32_t mode) override
    {
        CommonParamsSysExSpecIFaceTableForVoiceMode<T>::init(part, mode);
        element = this->getParentNodeId(part);
    }
    std::uint8_t addressMid(std::uint32_t, std::uint16_t) override { return static_cast<std::uint8_t>(element); }
    std::uint16_t getElement() const { return element; }

private:
    std::uint16_t element = 0;
};

class CVLCMA_API VoiceElementParam8SpecInterface : public ElementParamsSysExSpecIFaceTableForVoiceMode<std::uint8_t> {
public:
    VoiceElementParam8SpecInterface();
};

class CVLCMA_API VoiceElementParam16SpecInterface : public ElementParamsSysExSpecIFaceTableForVoiceMode<std::uint16_t> {
public:
    VoiceElementParam16SpecInterface();
};

// Voice insertion A/B: the voice type of the served voice model of the
// changed voice's part.
class CVLCMA_API InsParamsSysExSpecIFaceTableForVoiceMode
    : public EffectTypeConversion<CommonParamsSysExSpecIFaceTableForVoiceMode<std::uint16_t>> {
public:
    InsParamsSysExSpecIFaceTableForVoiceMode(SysExTable normal, SysExTable drum);
    void initAssistant(Assistant* a) override { assistant = a; }
    void init(ModelSrv::ModelPart* part, std::uint32_t mode) override;

private:
    Assistant* assistant = nullptr;
};

class CVLCMA_API InsLParamsSysExSpecIFaceTableForVoiceMode
    : public EffectTypeConversion<CommonParamsSysExSpecIFaceTableForVoiceMode<std::uint16_t>> {
public:
    InsLParamsSysExSpecIFaceTableForVoiceMode();
};

// The editor's voice settings: one table for both voice types, the type of
// the voice being edited (part 0's).
class CVLCMA_API AdditionalVoiceParam8MIDIMeassageSpecInterface
    : public CommonParamsSysExSpecIFaceTableForVoiceMode<std::uint8_t> {
public:
    AdditionalVoiceParam8MIDIMeassageSpecInterface();
    void initAssistant(Assistant* a) override { assistant = a; }
    void init(ModelSrv::ModelPart* part, std::uint32_t mode) override;

private:
    Assistant* assistant = nullptr;
};

// ---- performance and multi family

class CVLCMA_API MultiCommonParam8SysExSpecInterfaceTable
    : public CommonParamsSysExSpecIFaceTableForMultiMode<std::uint8_t> {
public:
    MultiCommonParam8SysExSpecInterfaceTable();
    std::uint32_t convertValue(ModelSrv::ModelPart* part, std::uint32_t mode, std::uint16_t index,
                               std::uint8_t value) override;
};

class CVLCMA_API MasterEffectParamsSysExSpecIFaceTableForMultiMode
    : public EffectTypeConversion<CommonParamsSysExSpecIFaceTableForMultiMode<std::uint16_t>> {
public:
    MasterEffectParamsSysExSpecIFaceTableForMultiMode();
};

// Parts: mid = the part (the changed block's parent).
class CVLCMA_API PartParamsSysExSpecIFaceTableForMultiMode
    : public CommonParamsSysExSpecIFaceTableForMultiMode<std::uint8_t> {
public:
    // The part voice block (bank and program).
    PartParamsSysExSpecIFaceTableForMultiMode();
    PartParamsSysExSpecIFaceTableForMultiMode(std::uint16_t count, SysExTable performance, SysExTable multi);
    void init(ModelSrv::ModelPart* part, std::uint32_t mode) override;
    std::uint8_t addressMid(std::uint32_t mode, std::uint16_t index) override;
    std::uint16_t getInstance() const { return instance; }

protected:
    std::uint16_t instance = 0;
};

class CVLCMA_API PartParam8SysExSpecIFaceTableForMultiMode : public PartParamsSysExSpecIFaceTableForMultiMode {
public:
    static constexpr std::uint16_t Index_InsertionSwitch = 54;

    PartParam8SysExSpecIFaceTableForMultiMode();
    std::uint8_t addressMid(std::uint32_t mode, std::uint16_t index) override;
    std::uint32_t convertValue(ModelSrv::ModelPart* part, std::uint32_t mode, std::uint16_t index,
                               std::uint8_t value) override;
};

class CVLCMA_API AudioPartParam8SysExSpecIFaceTableForMultiMode : public PartParamsSysExSpecIFaceTableForMultiMode {
public:
    static constexpr std::uint16_t Index_InsertionSwitch = 7;

    AudioPartParam8SysExSpecIFaceTableForMultiMode();
    bool isCommandToModeExists(std::uint32_t mode) override;
    bool isCommandToParameterExists(std::uint32_t mode, std::uint16_t index) override;
    std::uint8_t addressMid(std::uint32_t mode, std::uint16_t index) override;
    std::uint32_t convertValue(ModelSrv::ModelPart* part, std::uint32_t mode, std::uint16_t index,
                               std::uint8_t value) override;

protected:
    const SysExTable* tableFor(std::uint32_t mode) override;

private:
    SysExTable voice;
};

// The insertion switches of the whole multi as one mask: bit n = part n's
// switch (n = 0-15), bit 19 = the first audio-input part's. part is any
// block of the multi model.
CVLCMA_API std::uint32_t insertionSwitchMask(ModelSrv::ModelPart* part);

// ---- all-mode family

template <class T>
class EffectParamsSysExSpecIFaceTableForAllMode
    : public EffectTypeConversion<CommonParamsSysExSpecIFaceTableForAllMode<T>, T> {
public:
    using EffectTypeConversion<CommonParamsSysExSpecIFaceTableForAllMode<T>, T>::EffectTypeConversion;
};

// Arpeggio parts: mid = the part, but the voice record's own in voice mode.
template <class T> class PartParamsSysExSpecIFaceTableForAllMode : public CommonParamsSysExSpecIFaceTableForAllMode<T> {
public:
    using CommonParamsSysExSpecIFaceTableForAllMode<T>::CommonParamsSysExSpecIFaceTableForAllMode;
    void init(ModelSrv::ModelPart* part, std::uint32_t mode) override
    {
        CommonParamsSysExSpecIFaceTableForAllMode<T>::init(part, mode);
        instance = capture(part);
    }
    std::uint8_t addressMid(std::uint32_t mode, std::uint16_t index) override
    {
        if (mode == StmcSrv::StateTyp_GeneralVoice)
            return CommonParamsSysExSpecIFaceTableForAllMode<T>::addressMid(mode, index);
        return static_cast<std::uint8_t>(instance);
    }
    std::uint16_t getInstance() const { return instance; }

protected:
    virtual std::uint16_t capture(ModelSrv::ModelPart* part) { return this->getParentNodeId(part); }

    std::uint16_t instance = 0;
};

// A part's EQ: the part is the EQ node's parent.
class CVLCMA_API PartEqParamsSysExSpecIFaceTableForAllMode
    : public PartParamsSysExSpecIFaceTableForAllMode<std::uint8_t> {
public:
    PartEqParamsSysExSpecIFaceTableForAllMode();

protected:
    std::uint16_t capture(ModelSrv::ModelPart* part) override { return getGrandparentNodeId(part); }
};

} // namespace CMA
