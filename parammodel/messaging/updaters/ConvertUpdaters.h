#pragma once

// The convert updaters: one per parameter block, attached by the block's
// model updater set; each turns a change of its block into the parameter
// change its description gives for the current mode, voice type and instance, and
// into the block's tone-generator record. What the templates leave open
// (edit marks, extra records) is added by the sets that own them.
//
// The TG tables: the command word of a block and the indices that produce
// a record.

#include "parammodel/cvlcma_export.h"
#include "parammodel/messaging/messages/MessageSpecInterfaces.h"
#include "parammodel/messaging/messages/TGInterfaceTable.h"
#include "parammodel/messaging/tools/InsertionUnitManagementTool.h"
#include "parammodel/messaging/updaters/UpdaterTemplates.h"

#include <cstdint>

namespace CMA {

// ---- tone-generator tables

extern CVLCMA_API const TGInterfaceTable<55> tgiSystemParam8Table;
extern CVLCMA_API const TGInterfaceTable<1> tgiSystemParam16Table;
extern CVLCMA_API const TGInterfaceTable<41> tgiMultiCommonParam8Table;
extern CVLCMA_API const TGInterfaceTable<3> tgiMultiPartVoiceTable;
extern CVLCMA_API const TGInterfaceTable<58> tgiMultiPartParam8Table;
extern CVLCMA_API const TGInterfaceTable<7> tgiMultiPartEqParam8Table;
extern CVLCMA_API const TGInterfaceTable<7> tgiSystemSeqSetupParam8Table;
extern CVLCMA_API const TGInterfaceTable<7> tgiAdditionalVoiceParam8Table;
extern CVLCMA_API const TGInterfaceTable<8> tgiAudioInputPartParam8Table;
extern CVLCMA_API const TGInterfaceTable<2> tgiReverbParam8Table;
extern CVLCMA_API const TGInterfaceTable<3> tgiChorusParam8Table;
extern CVLCMA_API const TGInterfaceTable<21> tgiEffectParam16Table;
extern CVLCMA_API const TGInterfaceTable<18> tgiMasterEqParam8Table;
extern CVLCMA_API const TGInterfaceTable<1> tgiMasterEffectParam8Table;
extern CVLCMA_API const TGInterfaceTable<1> tgiInsertionParam8Table;
extern CVLCMA_API const TGInterfaceTable<21> tgiInsertionParam16Table;
extern CVLCMA_API const TGInterfaceTable<37> tgiInsertionLParam16Table;
extern CVLCMA_API const TGInterfaceTable<93> tgiVoiceCommonParam8Table;
extern CVLCMA_API const TGInterfaceTable<137> tgiVoiceElementParam8Table;
extern CVLCMA_API const TGInterfaceTable<1> tgiVoiceElementParam16Table;
extern CVLCMA_API const TGInterfaceTable<2> tgiWaveCommonParam16Table;
extern CVLCMA_API const TGInterfaceTable<19> tgiWaveKeybankParam8Table;
extern CVLCMA_API const TGInterfaceTable<6> tgiWaveKeybankParam16Table;
extern CVLCMA_API const TGInterfaceTable<9> tgiWaveKeybankParam32Table;

inline constexpr std::uint32_t TgBulk_Message = ActionStateManagementTool::SendTgiType;
inline constexpr std::uint32_t TgBulk_Waveform = ActionStateManagementTool::SendTgiTypeToWaveform;
inline constexpr std::uint16_t TgOption_ADInsertion = 64;
inline constexpr std::uint16_t TgOption_SeqSetup = 16;

// The part number of the voice model part belongs to (0 when none).
CVLCMA_API std::uint16_t voicePartOf(ModelSrv::ModelPart* part);

// The editor state's bypass switch index ("Reverb Effect ON/OFF" 0, "Chorus
// Effect ON/OFF" 1, "Insertion Effect ON/OFF" 2, "Master EQ ON/OFF" 3); 1 is
// "off". 0 where there is no editor state.
CVLCMA_API std::uint8_t editorBypass(Assistant* assistant, std::uint16_t index);

// The code of the insertion unit owner (a part, or 64 for the A/D input)
// holds; false when it holds none.
CVLCMA_API bool insertionUnitCode(Assistant* assistant, std::uint16_t owner, std::uint8_t& code);

// ---- shapes shared by many classes

// A block with description and TG table.
template <class T, std::size_t N> class TableConvertUpdater : public UpdaterToSendMeassage<T, N> {
public:
    TableConvertUpdater(MeassageSpecInterface<T>* spec, const TGInterfaceTable<N>& table, Assistant* assistant,
                        TGInterfaceBuffer* tgBuffer, SysExMessageBuffer* sysExBuffer)
        : UpdaterToSendMeassage<T, N>(spec, &table, assistant, tgBuffer, sysExBuffer, TgBulk_Message)
    {
    }
};

template <class T, std::size_t N> class BulkConvertUpdater : public UpdaterToSendBulkMeassage<T, N> {
public:
    BulkConvertUpdater(MeassageSpecInterface<T>* spec, const TGInterfaceTable<N>& table, Assistant* assistant,
                       TGInterfaceBuffer* tgBuffer, SysExMessageBuffer* sysExBuffer)
        : UpdaterToSendBulkMeassage<T, N>(spec, &table, assistant, tgBuffer, sysExBuffer, TgBulk_Message)
    {
    }
};

template <std::size_t N> class EffectConvertUpdater : public EffectUpdaterToSendMeassage<std::uint16_t, N> {
public:
    EffectConvertUpdater(MeassageSpecInterface<std::uint16_t>* spec, const TGInterfaceTable<N>& table,
                         Assistant* assistant, TGInterfaceBuffer* tgBuffer, SysExMessageBuffer* sysExBuffer)
        : EffectUpdaterToSendMeassage<std::uint16_t, N>(spec, &table, assistant, tgBuffer, sysExBuffer, TgBulk_Message)
    {
    }
};

template <std::size_t N> class EffectBulkConvertUpdater : public EffectUpdaterToSendBulkMeassage<std::uint16_t, N> {
public:
    EffectBulkConvertUpdater(MeassageSpecInterface<std::uint16_t>* spec, const TGInterfaceTable<N>& table,
                             Assistant* assistant, TGInterfaceBuffer* tgBuffer, SysExMessageBuffer* sysExBuffer)
        : EffectUpdaterToSendBulkMeassage<std::uint16_t, N>(spec, &table, assistant, tgBuffer, sysExBuffer,
                                                            TgBulk_Message)
    {
    }
};

// The TG command option of the part (the changed block's parent).
template <class Base> class PartOption : public Base {
public:
    using Base::Base;
    std::uint16_t tgCommandOption(ModelSrv::ModelPart* part) override { return this->getParentNodeId(part); }
};

// The TG command option of the voice's part number.
template <class Base> class VoicePartOption : public Base {
public:
    using Base::Base;
    std::uint16_t tgCommandOption(ModelSrv::ModelPart* part) override { return voicePartOf(part); }
};

template <class Base, std::uint16_t Option> class FixedOption : public Base {
public:
    using Base::Base;
    std::uint16_t tgCommandOption(ModelSrv::ModelPart*) override { return Option; }
};

// ---- multi model

class CVLCMA_API MultiCommonNameConvertUpdater : public StringUpdaterToSendMIDIMeassage<unsigned char> {
public:
    MultiCommonNameConvertUpdater(MeassageSpecInterface<unsigned char>* spec, Assistant* assistant,
                                  SysExMessageBuffer* sysExBuffer)
        : StringUpdaterToSendMIDIMeassage<unsigned char>(spec, assistant, sysExBuffer, 0)
    {
    }
};

template <class T, std::size_t N> struct TableBase : TableConvertUpdater<T, N> {
    using ValueType = T;
    using TableConvertUpdater<T, N>::TableConvertUpdater;
};
template <class T, std::size_t N> struct BulkBase : BulkConvertUpdater<T, N> {
    using ValueType = T;
    using BulkConvertUpdater<T, N>::BulkConvertUpdater;
};
template <std::size_t N> struct EffectBase : EffectConvertUpdater<N> {
    using ValueType = std::uint16_t;
    using EffectConvertUpdater<N>::EffectConvertUpdater;
};
template <std::size_t N> struct EffectBulkBase : EffectBulkConvertUpdater<N> {
    using ValueType = std::uint16_t;
    using EffectBulkConvertUpdater<N>::EffectBulkConvertUpdater;
};

// A convert updater on Base with its TG table bound.
template <class Base, const auto& Table> class WithTable : public Base {
public:
    WithTable(MeassageSpecInterface<typename Base::ValueType>* spec, Assistant* assistant, TGInterfaceBuffer* tgBuffer,
              SysExMessageBuffer* sysExBuffer)
        : Base(spec, Table, assistant, tgBuffer, sysExBuffer)
    {
    }
};

class CVLCMA_API MultiCommonParam8ConvertUpdater
    : public WithTable<TableBase<std::uint8_t, 41>, tgiMultiCommonParam8Table> {
public:
    using WithTable::WithTable;
};
class CVLCMA_API EffectReverbParam8ConvertUpdater : public WithTable<TableBase<std::uint8_t, 2>, tgiReverbParam8Table> {
public:
    using WithTable::WithTable;
};
class CVLCMA_API EffectChorusParam8ConvertUpdater : public WithTable<TableBase<std::uint8_t, 3>, tgiChorusParam8Table> {
public:
    using WithTable::WithTable;
};
class CVLCMA_API EffectReverbParam16ConvertUpdater : public WithTable<EffectBase<21>, tgiEffectParam16Table> {
public:
    using WithTable::WithTable;
};
class CVLCMA_API EffectChorusParam16ConvertUpdater : public WithTable<EffectBase<21>, tgiEffectParam16Table> {
public:
    using WithTable::WithTable;
};
class CVLCMA_API MasterEqParam8ConvertUpdater : public WithTable<TableBase<std::uint8_t, 18>, tgiMasterEqParam8Table> {
public:
    using WithTable::WithTable;
};
class CVLCMA_API MasterEffectParam8ConvertUpdater
    : public WithTable<TableBase<std::uint8_t, 1>, tgiMasterEffectParam8Table> {
public:
    using WithTable::WithTable;
};
class CVLCMA_API MultiMasterEffectParam16ConvertUpdater : public WithTable<EffectBase<21>, tgiEffectParam16Table> {
public:
    using WithTable::WithTable;
};
// The effect-type word of an effect block's type record: word 0 × 256 +
// word 1, or 0 while the effect's editor bypass switch is "off" (Bypass < 0:
// the effect has none).
inline constexpr int EffectBypass_None = -1;
template <class Base, int Bypass> class EffectTypeWord : public Base {
public:
    using Base::Base;
    std::uint16_t tgiFxTypeData(ModelSrv::ModelPart* part) override
    {
        if (Bypass >= 0 && editorBypass(this->getAssistant(), static_cast<std::uint16_t>(Bypass)) == 1)
            return 0;
        return static_cast<std::uint16_t>(this->getValueFromIndx(part, 0) * 256u + this->getValueFromIndx(part, 1));
    }
};

// The A/D insertion blocks reach the tone generator only through the audio
// input's insertion unit: no record while it owns none, and each record
// names the unit by its code in the second code byte.
template <class Base> class AudioInputUnitRecord : public Base {
public:
    using Base::Base;
    bool drawUpTgIParameterCode(ModelSrv::ModelPart* part, std::uint16_t value, std::uint16_t index) override
    {
        std::uint8_t unit = 0;
        if (!insertionUnitCode(this->getAssistant(), TgOption_ADInsertion, unit) ||
            !Base::drawUpTgIParameterCode(part, value, index))
            return false;
        const std::uint8_t* record = this->tgBuffer->getLastRecord();
        this->tgBuffer->setParamCode(record, record[0], unit, record[2], record[3]);
        return true;
    }
};

class CVLCMA_API MultiAdInsAParam16ConvertUpdater
    : public AudioInputUnitRecord<
          WithTable<FixedOption<EffectBase<21>, TgOption_ADInsertion>, tgiInsertionParam16Table>> {
public:
    using AudioInputUnitRecord::AudioInputUnitRecord;
};
class CVLCMA_API MultiAdInsBParam16ConvertUpdater
    : public AudioInputUnitRecord<
          WithTable<FixedOption<EffectBase<21>, TgOption_ADInsertion>, tgiInsertionParam16Table>> {
public:
    using AudioInputUnitRecord::AudioInputUnitRecord;
};
class CVLCMA_API MultiPartVoiceConvertUpdater
    : public WithTable<PartOption<TableBase<std::uint8_t, 3>>, tgiMultiPartVoiceTable> {
public:
    using WithTable::WithTable;
};
class CVLCMA_API MultiPartParam8ConvertUpdater
    : public WithTable<PartOption<TableBase<std::uint8_t, 58>>, tgiMultiPartParam8Table> {
public:
    using WithTable::WithTable;
};
// Sends one record as command through the updater's own one-record buffer
// (not the shared buffer, whose collected records stay where they are).
template <class Updater>
void sendOwnRecord(Updater& updater, TGInterfaceBuffer& record, std::uint32_t command, std::uint8_t c0, std::uint8_t c1,
                   std::uint8_t c2, std::uint8_t c3, std::uint8_t value)
{
    record.resetUsed();
    record.addParameInterface(c0, c1, c2, c3, value);
    updater.sendTgCommand(command, record);
}

// Tells the tone generator which owner (a part, 64 for the A/D input, the
// free marker) a unit now serves, by the insertion switch's code, through
// the updater's own one-record buffer.
inline constexpr std::uint32_t TgCmd_InsertionUnit = 0xF0000100;
template <class Updater>
void sendInsertionUnitRecord(Updater& updater, TGInterfaceBuffer& record, std::uint16_t index, std::uint16_t owner,
                             std::uint16_t unit)
{
    const std::uint8_t* code = updater.tgiParamCode(index);
    Assistant* assistant = updater.getAssistant();
    InsertionUnitManagementTool* units = assistant != nullptr ? assistant->getInsertionUnitTool() : nullptr;
    if (code == nullptr || units == nullptr || !updater.isEnebleSendTgiMessage())
        return;
    sendOwnRecord(updater, record, TgCmd_InsertionUnit, code[0], code[1], code[2], static_cast<std::uint8_t>(owner),
                  units->unitTableEntry1(unit));
}

// The A/D input's insertion unit takes connect type value; nothing while
// the input holds no unit.
inline constexpr std::uint32_t TgCmd_ADInsertionConnect = 0xF0000640;
template <class Updater>
void sendADInsertionConnectType(Updater& updater, TGInterfaceBuffer& record, std::uint8_t value)
{
    Assistant* assistant = updater.getAssistant();
    InsertionUnitManagementTool* units = assistant != nullptr ? assistant->getInsertionUnitTool() : nullptr;
    std::uint16_t unit = 0;
    if (units == nullptr || !units->findUnitOf(InsertionUnitManagementTool::Owner_ADPart, unit))
        return;
    sendOwnRecord(updater, record, TgCmd_ADInsertionConnect, 0, units->unitTableEntry1(unit), 0, 0, value);
}

// The first audio input part's "Insertion Switch" takes or frees the A/D
// input's insertion unit and tells the tone generator; a unit taken gets
// the A/D insertion connect type (the system's in voice mode, the multi's
// with both A/D insertion blocks otherwise) under the mode-transition
// group. Its other parameters, and every parameter of other parts, are
// sent as usual.
class CVLCMA_API MultiAudioInputPartParam8ConvertUpdater
    : public WithTable<PartOption<TableBase<std::uint8_t, 8>>, tgiAudioInputPartParam8Table> {
public:
    static constexpr std::uint16_t Index_InsertionSwitch = 7;

    MultiAudioInputPartParam8ConvertUpdater(MeassageSpecInterface<std::uint8_t>* spec, Assistant* assistant,
                                            TGInterfaceBuffer* tgBuffer, SysExMessageBuffer* sysExBuffer);
    void execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override;

private:
    void resendConnectType();

    TGInterfaceBuffer ownRecord;
};

// The part EQ's option is the part that owns the EQ node.
class CVLCMA_API MultiPartEqParam8ConvertUpdater : public TableBase<std::uint8_t, 7> {
public:
    MultiPartEqParam8ConvertUpdater(MeassageSpecInterface<std::uint8_t>* spec, Assistant* assistant,
                                    TGInterfaceBuffer* tgBuffer, SysExMessageBuffer* sysExBuffer)
        : TableBase<std::uint8_t, 7>(spec, tgiMultiPartEqParam8Table, assistant, tgBuffer, sysExBuffer)
    {
    }
    std::uint16_t tgCommandOption(ModelSrv::ModelPart* part) override { return getGrandparentNodeId(part); }
};

// ---- system model

class CVLCMA_API SystemParam8ConvertUpdater : public WithTable<TableBase<std::uint8_t, 55>, tgiSystemParam8Table> {
public:
    using WithTable::WithTable;
};
class CVLCMA_API SystemMasterEqParam8ConvertUpdater
    : public WithTable<TableBase<std::uint8_t, 18>, tgiMasterEqParam8Table> {
public:
    using WithTable::WithTable;
};
class CVLCMA_API SystemMasterEffectParam8ConvertUpdater
    : public WithTable<TableBase<std::uint8_t, 1>, tgiMasterEffectParam8Table> {
public:
    using WithTable::WithTable;
};
class CVLCMA_API SystemMasterEffectParam16ConvertUpdater : public WithTable<EffectBase<21>, tgiEffectParam16Table> {
public:
    using WithTable::WithTable;
};
class CVLCMA_API SystemSeqSetupParam8ConvertUpdater
    : public WithTable<FixedOption<TableBase<std::uint8_t, 7>, TgOption_SeqSetup>, tgiSystemSeqSetupParam8Table> {
public:
    using WithTable::WithTable;
};

// The 16-bit system value's record carries it in four nibbles.
class CVLCMA_API SystemParam16ConvertUpdater : public TableBase<std::uint16_t, 1> {
public:
    SystemParam16ConvertUpdater(MeassageSpecInterface<std::uint16_t>* spec, Assistant* assistant,
                                TGInterfaceBuffer* tgBuffer, SysExMessageBuffer* sysExBuffer)
        : TableBase<std::uint16_t, 1>(spec, tgiSystemParam16Table, assistant, tgBuffer, sysExBuffer)
    {
    }
    bool drawUpTgIParameterCode(ModelSrv::ModelPart* part, std::uint16_t value, std::uint16_t index) override;
};

class CVLCMA_API SystemAdInsAParam16ConvertUpdater : public MultiAdInsAParam16ConvertUpdater {
public:
    using MultiAdInsAParam16ConvertUpdater::MultiAdInsAParam16ConvertUpdater;
};
class CVLCMA_API SystemAdInsBParam16ConvertUpdater : public MultiAdInsBParam16ConvertUpdater {
public:
    using MultiAdInsBParam16ConvertUpdater::MultiAdInsBParam16ConvertUpdater;
};
class CVLCMA_API SystemAudioInputPartParam8ConvertUpdater : public MultiAudioInputPartParam8ConvertUpdater {
public:
    using MultiAudioInputPartParam8ConvertUpdater::MultiAudioInputPartParam8ConvertUpdater;
};

// Message-only blocks.
template <class T> class MessageConvertUpdater : public UpdaterToSendMIDIMeassage<T> {
public:
    MessageConvertUpdater(MeassageSpecInterface<T>* spec, Assistant* assistant, SysExMessageBuffer* sysExBuffer)
        : UpdaterToSendMIDIMeassage<T>(spec, assistant, sysExBuffer, 0)
    {
    }
};

class CVLCMA_API SystemQuickSetupParam8ConvertUpdater : public MessageConvertUpdater<std::uint8_t> {
public:
    using MessageConvertUpdater<std::uint8_t>::MessageConvertUpdater;
};
class CVLCMA_API SystemRemoteParam8ConvertUpdater : public MessageConvertUpdater<std::uint8_t> {
public:
    using MessageConvertUpdater<std::uint8_t>::MessageConvertUpdater;
};

// Names.
class CVLCMA_API NameConvertUpdater : public StringUpdaterToSendMIDIMeassage<unsigned char> {
public:
    NameConvertUpdater(MeassageSpecInterface<unsigned char>* spec, Assistant* assistant,
                       SysExMessageBuffer* sysExBuffer)
        : StringUpdaterToSendMIDIMeassage<unsigned char>(spec, assistant, sysExBuffer, 0)
    {
    }
};

class CVLCMA_API QuickSetupNameConvertUpdater : public NameConvertUpdater {
public:
    using NameConvertUpdater::NameConvertUpdater;
};
class CVLCMA_API MicroTuningNameConvertUpdater : public NameConvertUpdater {
public:
    using NameConvertUpdater::NameConvertUpdater;
};

// ---- voice and metronome

class CVLCMA_API VoiceCommonNameConvertUpdater : public NameConvertUpdater {
public:
    using NameConvertUpdater::NameConvertUpdater;
};

class CVLCMA_API VoiceCommonParam8ConvertUpdater
    : public WithTable<VoicePartOption<BulkBase<std::uint8_t, 93>>, tgiVoiceCommonParam8Table> {
public:
    using WithTable::WithTable;
};
class CVLCMA_API VoiceElementParam8ConvertUpdater
    : public WithTable<VoicePartOption<BulkBase<std::uint8_t, 137>>, tgiVoiceElementParam8Table> {
public:
    using WithTable::WithTable;
};
class CVLCMA_API VoiceElementParam16ConvertUpdater
    : public WithTable<VoicePartOption<BulkBase<std::uint16_t, 1>>, tgiVoiceElementParam16Table> {
public:
    using WithTable::WithTable;
};
class CVLCMA_API EffectInsertionParam8ConvertUpdater
    : public WithTable<VoicePartOption<BulkBase<std::uint8_t, 1>>, tgiInsertionParam8Table> {
public:
    using WithTable::WithTable;
};
class CVLCMA_API EffectInsertionAParam16ConvertUpdater
    : public WithTable<VoicePartOption<EffectBulkBase<21>>, tgiInsertionParam16Table> {
public:
    using WithTable::WithTable;
};
class CVLCMA_API EffectInsertionBParam16ConvertUpdater
    : public WithTable<VoicePartOption<EffectBulkBase<21>>, tgiInsertionParam16Table> {
public:
    using WithTable::WithTable;
};
class CVLCMA_API EffectInsertionLParam16ConvertUpdater
    : public WithTable<VoicePartOption<EffectBulkBase<37>>, tgiInsertionLParam16Table> {
public:
    using WithTable::WithTable;
};
// The metronome's blocks use the voice tables and never send a parameter
// change (their description has no address).
class CVLCMA_API MetronomeCommonParam8ConvertUpdater
    : public WithTable<VoicePartOption<BulkBase<std::uint8_t, 93>>, tgiVoiceCommonParam8Table> {
public:
    using WithTable::WithTable;
};
class CVLCMA_API MetronomeElementParam8ConvertUpdater
    : public WithTable<VoicePartOption<BulkBase<std::uint8_t, 137>>, tgiVoiceElementParam8Table> {
public:
    using WithTable::WithTable;
};
class CVLCMA_API MetronomeElementParam16ConvertUpdater
    : public WithTable<VoicePartOption<BulkBase<std::uint16_t, 1>>, tgiVoiceElementParam16Table> {
public:
    using WithTable::WithTable;
};

// ---- voice and metronome elements

inline constexpr std::uint16_t ElementIndex_ControllerSetFirst = 22;
inline constexpr std::uint16_t ElementIndex_ControllerSetLast = 27;
inline constexpr std::uint16_t ElementIndex_LfoSetFirst = 28;
inline constexpr std::uint16_t ElementIndex_LfoSetLast = 30;

// The controller-set switches (22-27) and the LFO-set switches (28-30) of
// an element reach the instrument as one byte per group, bit n for the
// group's switch n (set when the switch is not 0). False, packed
// untouched, for an index in neither group.
CVLCMA_API bool packedElementSwitches(ModelSrv::ModelPart* element, std::uint16_t index, std::uint8_t& packed);
// While records are collected each packed byte is recorded once, with its
// group's last switch.
constexpr bool recordsPackedElementByte(std::uint16_t index)
{
    return index == ElementIndex_ControllerSetLast || index == ElementIndex_LfoSetLast;
}

// Element records carry the element id in place of the table's second code
// byte.
template <class Base, class T> class ElementRecordStep : public Base {
public:
    using Base::Base;
    bool drawUpTgIParameterCode(ModelSrv::ModelPart* part, T value, std::uint16_t index) override
    {
        const std::uint8_t* code = this->tgiParamCode(index);
        if (code == nullptr || this->tgBuffer == nullptr)
            return false;
        const auto element = static_cast<std::uint8_t>(this->getParentNodeId(part));
        this->tgBuffer->addParameInterface(code[0], element, code[2], code[3], value);
        return true;
    }
};

class CVLCMA_API VoiceAuditionParam8ConvertUpdater : public MessageConvertUpdater<std::uint8_t> {
public:
    using MessageConvertUpdater<std::uint8_t>::MessageConvertUpdater;
};
class CVLCMA_API VoiceAuditionParam16ConvertUpdater : public MessageConvertUpdater<std::uint16_t> {
public:
    using MessageConvertUpdater<std::uint16_t>::MessageConvertUpdater;
};

// ---- waveform (TG records only; the code carries the current element and
// keybank, the option the current part)

template <class T, std::size_t N, const TGInterfaceTable<N>& Table, bool Keybank>
class WaveConvertUpdater : public UpdaterToSendTGInterface<T, N, Table> {
public:
    WaveConvertUpdater(Assistant* assistant, TGInterfaceBuffer* tgBuffer)
        : UpdaterToSendTGInterface<T, N, Table>(assistant, tgBuffer, TgBulk_Waveform)
    {
    }
    bool drawUpTgIParameterCode(ModelSrv::ModelPart*, T value, std::uint16_t index) override
    {
        const std::uint8_t* code = this->tgiParamCode(index);
        WaveParameterModel* wave = this->getWvfModel();
        if (code == nullptr || this->tgBuffer == nullptr || wave == nullptr)
            return false;
        const auto element = static_cast<std::uint8_t>(wave->getCurrentElement());
        if constexpr (Keybank) {
            const std::uint16_t keybank = wave->getCurrentKeybank();
            this->tgBuffer->addParameInterface(element, static_cast<std::uint8_t>(keybank >> 8),
                                               static_cast<std::uint8_t>(keybank & 0xFF), code[3], value);
        } else {
            this->tgBuffer->addParameInterface(element, code[1], code[2], code[3], value);
        }
        return true;
    }
    std::uint16_t tgCommandOption(ModelSrv::ModelPart*) override
    {
        WaveParameterModel* wave = this->getWvfModel();
        return wave != nullptr ? wave->getCurrentPart() : 0;
    }
};

class CVLCMA_API WaveCommonParam16ConvertUpdater
    : public WaveConvertUpdater<std::uint16_t, 2, tgiWaveCommonParam16Table, false> {
public:
    using WaveConvertUpdater::WaveConvertUpdater;
};
class CVLCMA_API WaveKeybankParam8ConvertUpdater
    : public WaveConvertUpdater<std::uint8_t, 19, tgiWaveKeybankParam8Table, true> {
public:
    using WaveConvertUpdater::WaveConvertUpdater;
};
class CVLCMA_API WaveKeybankParam16ConvertUpdater
    : public WaveConvertUpdater<std::uint16_t, 6, tgiWaveKeybankParam16Table, true> {
public:
    using WaveConvertUpdater::WaveConvertUpdater;
};
class CVLCMA_API WaveKeybankParam32ConvertUpdater
    : public WaveConvertUpdater<std::uint32_t, 9, tgiWaveKeybankParam32Table, true> {
public:
    using WaveConvertUpdater::WaveConvertUpdater;
};

// ---- master and remote (system-exclusive only)

// Marks "Mode Edit" (index 2) of one editor-state block as edited. The write
// is an ordinary one without force, so clients see the mark appear and a
// block already marked is left alone.
class CVLCMA_API EditorBlockMark {
public:
    static constexpr std::uint16_t Index_ModeEdit = 2;
    explicit EditorBlockMark(ModelParams<std::uint8_t>* block)
        : block(block)
    {
    }
    void mark() const;

private:
    ModelParams<std::uint8_t>* block;
};

// The editor-state block of the master (the remote) updaters.
CVLCMA_API ModelParams<std::uint8_t>* editorMasterBlock(Assistant* assistant);
CVLCMA_API ModelParams<std::uint8_t>* editorRemoteBlock(Assistant* assistant);

class CVLCMA_API MasterCommonNameConvertUpdater : public NameConvertUpdater {
public:
    MasterCommonNameConvertUpdater(MeassageSpecInterface<unsigned char>* spec, Assistant* assistant,
                                   SysExMessageBuffer* sysExBuffer)
        : NameConvertUpdater(spec, assistant, sysExBuffer)
        , editMark(editorMasterBlock(assistant))
    {
    }
    void execEditFlag(ModelSrv::ModelPart*, std::uint16_t) override { editMark.mark(); }

private:
    EditorBlockMark editMark;
};
class CVLCMA_API MasterCommonParam8ConvertUpdater : public MessageConvertUpdater<std::uint8_t> {
public:
    MasterCommonParam8ConvertUpdater(MeassageSpecInterface<std::uint8_t>* spec, Assistant* assistant,
                                     SysExMessageBuffer* sysExBuffer)
        : MessageConvertUpdater<std::uint8_t>(spec, assistant, sysExBuffer)
        , editMark(editorMasterBlock(assistant))
    {
    }
    void execEditFlag(ModelSrv::ModelPart*, std::uint16_t) override { editMark.mark(); }

private:
    EditorBlockMark editMark;
};
class CVLCMA_API MasterZoneParam8ConvertUpdater : public MasterCommonParam8ConvertUpdater {
public:
    using MasterCommonParam8ConvertUpdater::MasterCommonParam8ConvertUpdater;
};

// The remote template goes to the instrument's second port (1).
inline constexpr std::uint8_t RemotePort = 1;

class CVLCMA_API RemoteNameConvertUpdater : public NameConvertUpdater {
public:
    RemoteNameConvertUpdater(MeassageSpecInterface<unsigned char>* spec, Assistant* assistant,
                             SysExMessageBuffer* sysExBuffer)
        : NameConvertUpdater(spec, assistant, sysExBuffer)
        , editMark(editorRemoteBlock(assistant))
    {
        port = RemotePort;
    }
    void execEditFlag(ModelSrv::ModelPart*, std::uint16_t) override { editMark.mark(); }

private:
    EditorBlockMark editMark;
};
class CVLCMA_API RemoteTemplateNameConvertUpdater : public RemoteNameConvertUpdater {
public:
    using RemoteNameConvertUpdater::RemoteNameConvertUpdater;
};
class CVLCMA_API RemoteVSTiNameConvertUpdater : public RemoteNameConvertUpdater {
public:
    using RemoteNameConvertUpdater::RemoteNameConvertUpdater;
};
class CVLCMA_API RemoteControllerNameConvertUpdater : public RemoteNameConvertUpdater {
public:
    using RemoteNameConvertUpdater::RemoteNameConvertUpdater;
};
// A controller's identifier travels as one parameter change at its first
// position carrying every character position (0 past the text's end).
class CVLCMA_API RemoteControllerIdConvertUpdater : public RemoteNameConvertUpdater {
public:
    using RemoteNameConvertUpdater::RemoteNameConvertUpdater;
    void sendMidiMessage(ModelSrv::ModelPart* part, const char* text, std::uint16_t index) override;
};
class CVLCMA_API RemoteCommonParam8ConvertUpdater : public MessageConvertUpdater<std::uint8_t> {
public:
    RemoteCommonParam8ConvertUpdater(MeassageSpecInterface<std::uint8_t>* spec, Assistant* assistant,
                                     SysExMessageBuffer* sysExBuffer)
        : MessageConvertUpdater<std::uint8_t>(spec, assistant, sysExBuffer)
        , editMark(editorRemoteBlock(assistant))
    {
        port = RemotePort;
    }
    void execEditFlag(ModelSrv::ModelPart*, std::uint16_t) override { editMark.mark(); }

private:
    EditorBlockMark editMark;
};
class CVLCMA_API RemoteControllerParam8ConvertUpdater : public RemoteCommonParam8ConvertUpdater {
public:
    using RemoteCommonParam8ConvertUpdater::RemoteCommonParam8ConvertUpdater;
};

} // namespace CMA
