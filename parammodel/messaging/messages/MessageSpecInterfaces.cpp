/*
 * Supplies, for each group of parameters, the SysEx tables and the value conversions used to send
 * a parameter change. The constructors hand an entry count and one table per supported mode or
 * voice type to their base classes. The init overrides store the voice type or the instance
 * number, which later calls rely on, so init has to run for the part concerned before its address
 * is asked for. The convertValue overrides reshape values where several parameters share one byte
 * or one value is spread over several 7-bit data bytes. Many of them read sibling parameters from
 * the model, so their result depends on what the model holds at that moment.
 */
#include "parammodel/messaging/messages/MessageSpecInterfaces.h"

#include "parammodel/MultiParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "parammodel/messaging/messages/SysExAddressTables.h"

namespace CMA {

namespace {

template <class T> std::uint32_t valueAt(ModelSrv::ModelPart* part, std::uint16_t index)
{
    return CollectInfoFromModelPart<T>::getValueFromIndx(part, index);
}

// Two 4-bit parameters that share one byte: a change of either sends the
// byte built from both, high and low nibble.
template <class T>
std::uint32_t sharedNibbles(ModelSrv::ModelPart* part, std::uint16_t index, T value, std::uint16_t high,
                            std::uint16_t low)
{
    // The changed half comes from the argument and only the other half is read from the model.
    // With high index 6 and low index 5, a change of 6 to 3 while 5 holds 2 gives 3 * 16 + 2 = 50;
    // a change of 5 to 2 while 6 holds 3 gives the same byte.
    if (index == high)
        return packNibbles(value, valueAt<T>(part, low));
    if (index == low)
        return packNibbles(valueAt<T>(part, high), value);
    // Indexes outside the pair have a byte of their own and pass unchanged.
    return value;
}

} // namespace

std::uint8_t voiceTypeOfRoot(ModelSrv::ModelPart* part)
{
    // Takes the type from the tree the part itself belongs to. A null part, or a root that is no
    // voice model, counts as a normal voice.
    auto* voice = part != nullptr ? dynamic_cast<VoiceParameterModel*>(part->getRoot()) : nullptr;
    return voice != nullptr ? voice->getVoiceType() : SpecVoiceType_Normal;
}

// Unlike voiceTypeOfRoot, this asks the assistant for the voice model of a part number, so no
// model part is needed. Without an assistant or a voice model the type falls back to normal.
std::uint8_t voiceTypeOfPart(Assistant* assistant, std::uint16_t part)
{
    VoiceParameterModel* voice = assistant != nullptr ? assistant->getVoiceModel(part) : nullptr;
    return voice != nullptr ? voice->getVoiceType() : SpecVoiceType_Normal;
}

std::uint32_t effectTypeValue(ModelSrv::ModelPart* part, std::uint16_t index, std::uint32_t value)
{
    // Entries 0 and 1 are the upper and lower 7-bit halves of one effect type, so a change of
    // either sends the whole number. With 2 in entry 0 and 5 in entry 1 the result is 2 * 128 + 5
    // = 261, whichever of them changed.
    if (index == 0)
        return value * 128 + valueAt<std::uint16_t>(part, 1);
    if (index == 1)
        return valueAt<std::uint16_t>(part, 0) * 128 + value;
    return value;
}

std::uint32_t packNibbles(std::uint32_t high, std::uint32_t low)
{
    // Both remainders keep stray upper bits out of the byte: high 0x12 and low 3 give 18 * 16 + 3
    // = 291, and 291 % 256 = 35, which is 0x23.
    return (high * 16 + low % 16) % 256;
}

std::uint32_t splitNibbles(std::uint32_t value)
{
    // Puts the upper nibble into the next 7-bit group, so that an 8-bit value fits data bytes that
    // carry seven bits each. For 0x5A this is 5 * 128 + 10 = 650, which splits into the data bytes
    // 5 and 10.
    return (value / 16) * 128 + value % 16;
}

// Collects the insertion switches of the whole multi into one word: bits 0 to 15 for the parts,
// bit 19 for the first audio input part. Parts 0 and 2 plus the audio input give 1 + 4 + 524288 =
// 524293. The states are read from the model, so a switch that has just changed counts only once
// the model holds its new value. A root that is no multi model gives 0.
std::uint32_t insertionSwitchMask(ModelSrv::ModelPart* part)
{
    auto* multi = part != nullptr ? dynamic_cast<MultiParameterModel*>(part->getRoot()) : nullptr;
    if (multi == nullptr)
        return 0;
    std::uint32_t mask = 0;
    const std::uint16_t parts = multi->parts.getElementCount();
    // The limit of 16 keeps part bits out of the upper half of the mask, where the audio input bit
    // lies.
    for (std::uint16_t n = 0; n < parts && n < 16; ++n) {
        // Starts at 0 for each part, so a read that delivers nothing counts as off and no state
        // carries over from the previous part.
        std::uint8_t on = 0;
        multi->parts[n].param8.readValue(&on, MultiParameterModel::PartNode::Param_InsertionSwitch, false);
        if (on & 1)
            mask |= 1u << n;
    }
    if (multi->audioInputParts.getElementCount() > 0) {
        std::uint8_t on = 0;
        multi->audioInputParts[0].param8.readValue(&on, MultiParameterModel::AudioInputPartNode::Param_InsertionSwitch,
                                                   false);
        if (on & 1)
            mask |= 1u << 19;
    }
    return mask;
}

// ---- names

CommonNameSysExSpecIFaceTableForVoiceMode::CommonNameSysExSpecIFaceTableForVoiceMode()
    : CommonParamsSysExSpecIFaceTableForVoiceMode<std::uint8_t>(20, SysExTable(sysExNormalVoiceNameAddrTable),
                                                                SysExTable(sysExDrumVoiceNameAddrTable))
{
}

CommonNameSysExSpecIFaceTableForPerfMode::CommonNameSysExSpecIFaceTableForPerfMode()
    : NameSpecInterface(20, SysExTable(sysExMultiNameAddrTable))
{
}

MasterCommonNameSysExSpecInterfaceTable::MasterCommonNameSysExSpecInterfaceTable()
    : NameSpecInterface(20, SysExTable(sysExMasterCommonNameAddrTable))
{
}

RemoteTemplateNameSysExSpecIfTable::RemoteTemplateNameSysExSpecIfTable()
    : NameSpecInterface(13, SysExTable(sysExRemoteTemplateNameAddrTable))
{
}

RemoteVSTiNameSysExSpecIfTable::RemoteVSTiNameSysExSpecIfTable()
    : NameSpecInterface(12, SysExTable(sysExRemoteVSTiNameAddrTable))
{
}

QuickSetupNameSysExSpecIFaceTable::QuickSetupNameSysExSpecIFaceTable()
    : InstanceNameSpecInterface(8, SysExTable(sysExQuickSetupNameAddrTable), 0x50)
{
}

RemoteControllerNameSysExSpecIfTable::RemoteControllerNameSysExSpecIfTable()
    : RemoteControllerNameSysExSpecIfTable(15, SysExTable(sysExRemoteControllerNameAddrTable))
{
}

// Lets the identifier table reuse this class with its own count and tables, while 0x10 stays the
// same for both.
RemoteControllerNameSysExSpecIfTable::RemoteControllerNameSysExSpecIfTable(std::uint16_t count, SysExTable table)
    : InstanceNameSpecInterface(count, table, 0x10)
{
}

RemoteControllerIdSysExSpecIfTable::RemoteControllerIdSysExSpecIfTable()
    : RemoteControllerNameSysExSpecIfTable(
          9, SysExTable(sysExRemoteControllerIdAddrTable, sysExRemoteControllerIdSpecTable))
{
}

// ---- single table

SystemParam16SysExSpecInterfaceTable::SystemParam16SysExSpecInterfaceTable()
    : MIDIMeassageSpecInterface<std::uint16_t>(1, SysExTable(sysExSystemParam16AddrTable, sysExSystemParam16SpecTable))
{
}

// Four bits in each of four data bytes.
std::uint32_t SystemParam16SysExSpecInterfaceTable::convertValue(ModelSrv::ModelPart*, std::uint32_t,
                                                                 std::uint16_t index, std::uint16_t value)
{
    // The table has a single entry, so index 0 is the one that gets spread.
    if (index != 0)
        return value;
    // Each nibble lands at the bottom of its own 7-bit group: 0x1234 becomes 1 << 21 | 2 << 14 | 3
    // << 7 | 4 = 2130308, which splits into the data bytes 1, 2, 3 and 4.
    return ((value >> 12) & 0x0F) << 21 | ((value >> 8) & 0x0F) << 14 | ((value >> 4) & 0x0F) << 7 | (value & 0x0F);
}

// Uses the same address and spec tables as the voice mode of
// AudioPartParam8SysExSpecIFaceTableForMultiMode, so an edit of those tables affects both classes.
SystemAudioInputPartSyeExSpecinterfaceTable::SystemAudioInputPartSyeExSpecinterfaceTable()
    : InstanceParam8SpecInterface(8, SysExTable(sysExVoiceAudioPartParam8AddrTable, sysExVoiceAudioPartParam8SpecTable),
                                  0x40)
{
}

SystemQuickSetupSyeExSpecinterfaceTable::SystemQuickSetupSyeExSpecinterfaceTable()
    : InstanceParam8SpecInterface(
          2, SysExTable(sysExSystemQuickSetupParam8AddrTable, sysExSystemQuickSetupParam8SpecTable), 0x50)
{
}

RemoteControllerParamSysExSpecIfTable::RemoteControllerParamSysExSpecIfTable()
    : InstanceParam8SpecInterface(
          2, SysExTable(sysExRemoteControllerParam8AddrTable, sysExRemoteControllerParam8SpecTable), 0x10)
{
}

MasterCommonParam8SysExSpecInterfaceTable::MasterCommonParam8SysExSpecInterfaceTable()
    : MIDIMeassageSpecInterface<std::uint8_t>(
          8, SysExTable(sysExMasterCommonParam8AddrTable, sysExMasterCommonParam8SpecTable))
{
}

std::uint32_t MasterCommonParam8SysExSpecInterfaceTable::convertValue(ModelSrv::ModelPart* part, std::uint32_t,
                                                                      std::uint16_t index, std::uint8_t value)
{
    // The high nibble's index is passed first: entry 6 fills the upper half and entry 5 the lower.
    return sharedNibbles(part, index, value, 6, 5);
}

MasterZoneParam8SysExSpecInterfaceTable::MasterZoneParam8SysExSpecInterfaceTable()
    : InstanceParam8SpecInterface(33, SysExTable(sysExMasterZoneParam8AddrTable, sysExMasterZoneParam8SpecTable), 0)
{
}

// The switch groups are built from the stored values of the whole group.
std::uint32_t MasterZoneParam8SysExSpecInterfaceTable::convertValue(ModelSrv::ModelPart* part, std::uint32_t,
                                                                    std::uint16_t index, std::uint8_t value)
{
    // Masking with 1 lets a stored value set no bit but its own. The groups below ignore the value
    // argument, so the model must already hold the new value when this runs.
    auto bit = [part](std::uint16_t i) { return valueAt<std::uint8_t>(part, i) & 1u; };
    // Entry 0 fills the low nibble, entry 1 bit 4 and entry 2 bit 5. Stored values 3, 1 and 1 give
    // 3 + 16 + 32 = 51.
    if (index <= 2)
        return (valueAt<std::uint8_t>(part, 0) & 0x0F) | bit(1) << 4 | bit(2) << 5;
    // The bit order differs from the index order: entry 16 sits at bit 2, ahead of 14 and 15 at
    // bits 3 and 4. With only 16 on the byte is 4, with only 14 on it is 8.
    if (index >= 12 && index <= 16)
        return bit(12) | bit(13) << 1 | bit(16) << 2 | bit(14) << 3 | bit(15) << 4;
    // Seven switches fill exactly the seven bits of a data byte, with entry 17 at bit 0. Entry 19
    // alone gives 4.
    if (index >= 17 && index <= 23) {
        std::uint32_t byte = 0;
        for (std::uint16_t n = 0; n < 7; ++n)
            byte |= bit(static_cast<std::uint16_t>(17 + n)) << n;
        return byte;
    }
    // Second group of seven, built the same way from entry 24 upwards; entry 30 alone gives 64.
    if (index >= 24 && index <= 30) {
        std::uint32_t byte = 0;
        for (std::uint16_t n = 0; n < 7; ++n)
            byte |= bit(static_cast<std::uint16_t>(24 + n)) << n;
        return byte;
    }
    // Reached by entries 3 to 11 and from 31 on, which share their byte with no other.
    return value;
}

AdditionalPartParam8MIDIMeassageSpecInterface::AdditionalPartParam8MIDIMeassageSpecInterface()
    : MIDIMeassageSpecInterface<std::uint8_t>(9, SysExTable(sysExAddPartParam8AddrTable, sysExAddPartParam8SpecTable))
{
}

std::uint32_t AdditionalPartParam8MIDIMeassageSpecInterface::convertValue(ModelSrv::ModelPart*, std::uint32_t,
                                                                          std::uint16_t index, std::uint8_t value)
{
    // Entries 5 and 6 go out as two nibbles in two data bytes: 127 becomes 7 * 128 + 15 = 911.
    return index == 5 || index == 6 ? splitNibbles(value) : value;
}

// ---- voice family

VoiceCommonParam8SysExSpecInterfaceTable::VoiceCommonParam8SysExSpecInterfaceTable()
    : CommonParamsSysExSpecIFaceTableForVoiceMode<std::uint8_t>(
          93, SysExTable(sysExNormalVoiceCommonParam8AddrTable, sysExNormalVoiceCommonParam8SpecTable),
          SysExTable(sysExDrumVoiceCommonParam8AddrTable, sysExDrumVoiceCommonParam8SpecTable))
{
}

std::uint32_t VoiceCommonParam8SysExSpecInterfaceTable::convertValue(ModelSrv::ModelPart* part, std::uint32_t,
                                                                     std::uint16_t index, std::uint8_t value)
{
    // Here the lower index is the high nibble: entry 3 fills the upper half and entry 4 the lower.
    return sharedNibbles(part, index, value, 3, 4);
}

VoiceElementParam8SpecInterface::VoiceElementParam8SpecInterface()
    : ElementParamsSysExSpecIFaceTableForVoiceMode<std::uint8_t>(
          137, SysExTable(sysExNormalVoiceElementParam8AddrTable, sysExNormalVoiceElementParam8SpecTable),
          SysExTable(sysExDrumVoiceElementParam8AddrTable, sysExDrumVoiceElementParam8SpecTable))
{
}

VoiceElementParam16SpecInterface::VoiceElementParam16SpecInterface()
    : ElementParamsSysExSpecIFaceTableForVoiceMode<std::uint16_t>(
          1, SysExTable(sysExNormalVoiceElementParam16AddrTable, sysExNormalVoiceElementParam16SpecTable),
          SysExTable(sysExDrumVoiceElementParam16AddrTable, sysExDrumVoiceElementParam16SpecTable))
{
}

InsParamsSysExSpecIFaceTableForVoiceMode::InsParamsSysExSpecIFaceTableForVoiceMode(SysExTable normal, SysExTable drum)
    : EffectTypeConversion(21, normal, drum)
{
}

// Chooses between the normal and the drum table. When the part belongs to a voice model and an
// assistant is set, the type is that of the voice model the assistant holds for this part number;
// otherwise the general voice-mode init decides.
void InsParamsSysExSpecIFaceTableForVoiceMode::init(ModelSrv::ModelPart* part, std::uint32_t mode)
{
    auto* voice = part != nullptr ? dynamic_cast<VoiceParameterModel*>(part->getRoot()) : nullptr;
    if (voice == nullptr || assistant == nullptr) {
        CommonParamsSysExSpecIFaceTableForVoiceMode<std::uint16_t>::init(part, mode);
        return;
    }
    voiceType = voiceTypeOfPart(assistant, voice->getPartNumber());
}

InsLParamsSysExSpecIFaceTableForVoiceMode::InsLParamsSysExSpecIFaceTableForVoiceMode()
    : EffectTypeConversion(21, SysExTable(sysExNormalVoiceInsLParam16AddrTable, sysExNormalVoiceInsLParam16SpecTable),
                           SysExTable(sysExDrumVoiceInsLParam16AddrTable, sysExDrumVoiceInsLParam16SpecTable))
{
}

// The same tables are given for normal and drum voices, so the voice type makes no difference to
// the address found.
AdditionalVoiceParam8MIDIMeassageSpecInterface::AdditionalVoiceParam8MIDIMeassageSpecInterface()
    : CommonParamsSysExSpecIFaceTableForVoiceMode<std::uint8_t>(
          7, SysExTable(sysExAddVoiceParam8AddrTable, sysExAddVoiceParam8SpecTable),
          SysExTable(sysExAddVoiceParam8AddrTable, sysExAddVoiceParam8SpecTable))
{
}

void AdditionalVoiceParam8MIDIMeassageSpecInterface::init(ModelSrv::ModelPart*, std::uint32_t)
{
    // Both arguments are ignored: the type is that of the assistant's voice for part 0, or normal
    // if there is none.
    voiceType = voiceTypeOfPart(assistant, 0);
}

// ---- performance and multi family

MultiCommonParam8SysExSpecInterfaceTable::MultiCommonParam8SysExSpecInterfaceTable()
    : CommonParamsSysExSpecIFaceTableForMultiMode<std::uint8_t>(
          41, SysExTable(sysExPerfCommonParam8AddrTable, sysExPerfCommonParam8SpecTable),
          SysExTable(sysExMultiCommonParam8AddrTable, sysExMultiCommonParam8SpecTable))
{
}

std::uint32_t MultiCommonParam8SysExSpecInterfaceTable::convertValue(ModelSrv::ModelPart* part, std::uint32_t,
                                                                     std::uint16_t index, std::uint8_t value)
{
    // Entry 33 fills the upper nibble and entry 2 the lower, although they lie far apart in the
    // group.
    return sharedNibbles(part, index, value, 33, 2);
}

MasterEffectParamsSysExSpecIFaceTableForMultiMode::MasterEffectParamsSysExSpecIFaceTableForMultiMode()
    : EffectTypeConversion(21, SysExTable(sysExPerfMasterEffectParam16AddrTable, sysExPerfMasterEffectParam16SpecTable),
                           SysExTable(sysExMultiMasterEffectParam16AddrTable, sysExMultiMasterEffectParam16SpecTable))
{
}

PartParamsSysExSpecIFaceTableForMultiMode::PartParamsSysExSpecIFaceTableForMultiMode()
    : PartParamsSysExSpecIFaceTableForMultiMode(3, SysExTable(sysExPerfPartVoiceAddrTable, sysExPerfPartVoiceSpecTable),
                                                SysExTable(sysExMultiPartVoiceAddrTable, sysExMultiPartVoiceSpecTable))
{
}

// Shared by the derived part tables, which bring their own counts and tables but keep the instance
// handling of init.
PartParamsSysExSpecIFaceTableForMultiMode::PartParamsSysExSpecIFaceTableForMultiMode(std::uint16_t count,
                                                                                     SysExTable performance,
                                                                                     SysExTable multi)
    : CommonParamsSysExSpecIFaceTableForMultiMode<std::uint8_t>(count, performance, multi)
{
}

void PartParamsSysExSpecIFaceTableForMultiMode::init(ModelSrv::ModelPart* part, std::uint32_t)
{
    // The number of the parent node tells which part the parameter belongs to. It stays stored
    // until the next init, so addresses asked for later refer to the part seen here.
    instance = getParentNodeId(part);
}

std::uint8_t PartParamsSysExSpecIFaceTableForMultiMode::addressMid(std::uint32_t, std::uint16_t)
{
    return static_cast<std::uint8_t>(instance);
}

PartParam8SysExSpecIFaceTableForMultiMode::PartParam8SysExSpecIFaceTableForMultiMode()
    : PartParamsSysExSpecIFaceTableForMultiMode(
          58, SysExTable(sysExPerfPartParam8AddrTable, sysExPerfPartParam8SpecTable),
          SysExTable(sysExMultiPartParam8AddrTable, sysExMultiPartParam8SpecTable))
{
}

// The insertion switches of all parts share one address of their own.
std::uint8_t PartParam8SysExSpecIFaceTableForMultiMode::addressMid(std::uint32_t mode, std::uint16_t index)
{
    // Names the general implementation explicitly, because the direct base would return the
    // instance and so give each part a separate address for the common mask.
    if (index == Index_InsertionSwitch)
        return MeassageSpecInterface<std::uint8_t>::addressMid(mode, index);
    return static_cast<std::uint8_t>(instance);
}

std::uint32_t PartParam8SysExSpecIFaceTableForMultiMode::convertValue(ModelSrv::ModelPart* part, std::uint32_t,
                                                                      std::uint16_t index, std::uint8_t value)
{
    // Entry 13 needs more than one 7-bit data byte and is sent as two nibbles.
    if (index == 13)
        return splitNibbles(value);
    // The single value of this part is not enough, since the message replaces the switches of all
    // parts at once. If part 3 is switched on while part 0 is already on, the result is 8 + 1 = 9.
    if (index == Index_InsertionSwitch)
        return insertionSwitchMask(part);
    return value;
}

AudioPartParam8SysExSpecIFaceTableForMultiMode::AudioPartParam8SysExSpecIFaceTableForMultiMode()
    : PartParamsSysExSpecIFaceTableForMultiMode(
          8, SysExTable(sysExPerfAudioPartParam8AddrTable, sysExPerfAudioPartParam8SpecTable),
          SysExTable(sysExMultiAudioPartParam8AddrTable, sysExMultiAudioPartParam8SpecTable))
    , voice(sysExVoiceAudioPartParam8AddrTable, sysExVoiceAudioPartParam8SpecTable)
{
}

// Adds the voice mode to the modes the base class accepts. It has to agree with tableFor, which
// supplies the table for that extra mode.
bool AudioPartParam8SysExSpecIFaceTableForMultiMode::isCommandToModeExists(std::uint32_t mode)
{
    return mode == StmcSrv::StateTyp_GeneralVoice ||
           CommonParamsSysExSpecIFaceTableForMultiMode<std::uint8_t>::isCommandToModeExists(mode);
}

bool AudioPartParam8SysExSpecIFaceTableForMultiMode::isCommandToParameterExists(std::uint32_t mode, std::uint16_t index)
{
    // The mask has a bit for the first audio input part only, so the switch of any other instance
    // has no message.
    if (index == Index_InsertionSwitch && instance != 0)
        return false;
    return isCommandToModeExists(mode) && recordOf(mode, index) != nullptr;
}

std::uint8_t AudioPartParam8SysExSpecIFaceTableForMultiMode::addressMid(std::uint32_t mode, std::uint16_t index)
{
    if (index == Index_InsertionSwitch)
        return MeassageSpecInterface<std::uint8_t>::addressMid(mode, index);
    // The offset keeps audio parts apart from the ordinary parts, which use their bare instance
    // number: instance 1 is addressed as 0x41 here and as 0x01 there.
    return static_cast<std::uint8_t>(0x40 + instance);
}

std::uint32_t AudioPartParam8SysExSpecIFaceTableForMultiMode::convertValue(ModelSrv::ModelPart* part, std::uint32_t,
                                                                           std::uint16_t index, std::uint8_t value)
{
    // Sends the same combined mask as the ordinary parts do, so a change on either side carries
    // the state of both.
    return index == Index_InsertionSwitch ? insertionSwitchMask(part) : value;
}

const SysExTable* AudioPartParam8SysExSpecIFaceTableForMultiMode::tableFor(std::uint32_t mode)
{
    // Must be caught before the base class is asked, as the base was constructed with the
    // performance and multi tables only.
    if (mode == StmcSrv::StateTyp_GeneralVoice)
        return &voice;
    return CommonParamsSysExSpecIFaceTableForMultiMode<std::uint8_t>::tableFor(mode);
}

// ---- all-mode family

PartEqParamsSysExSpecIFaceTableForAllMode::PartEqParamsSysExSpecIFaceTableForAllMode()
    : PartParamsSysExSpecIFaceTableForAllMode<std::uint8_t>(
          7, SysExTable(sysExPerfPartEqParam8AddrTable, sysExPerfPartEqParam8SpecTable),
          SysExTable(sysExMultiPartEqParam8AddrTable, sysExMultiPartEqParam8SpecTable),
          SysExTable(sysExNormalVoicePartEqParam8AddrTable, sysExNormalVoicePartEqParam8SpecTable),
          SysExTable(sysExDrumVoicePartEqParam8AddrTable, sysExDrumVoicePartEqParam8SpecTable))
{
}

} // namespace CMA
