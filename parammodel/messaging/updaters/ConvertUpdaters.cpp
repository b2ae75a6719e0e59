/*
 * Supplies the code tables that turn a parameter index into a tone-generator command, and the
 * updaters whose output is more than the one changed value. The free helpers read other models or
 * the insertion unit tool through the assistant and fall back to 0, null or false when a link is
 * absent. The audio input updater claims or releases an insertion unit, then repeats the settings
 * that depend on it. The remote controller updater packs a text into one fixed-length message. The
 * explicit template instances sit between these parts.
 */
#include "parammodel/messaging/updaters/ConvertUpdaters.h"

#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/messaging/tools/GroupIdManagementTool.h"
#include "parammodel/messaging/tools/InsertionUnitManagementTool.h"

#include "modeltree/ModelPartCast.h"

#include <cstring>

namespace CMA {

namespace {

constexpr std::uint8_t seqSetupCode[4] = {0x01, 0x02, 0x03, 0x04};

// Starts with no codes at all and fills slot 1 alone, so the other six indexes have no command.
// The entry refers to the array above, whose static storage keeps it valid after the local table
// is returned.
constexpr TGInterfaceTable<7> seqSetupTable()
{
    TGInterfaceTable<7> table{0xF0000200, {}};
    table.codes[1] = seqSetupCode;
    return table;
}

} // namespace

// Each pair gives the first and last index of a run, both included: {4, 20} ends on the last slot
// of a 21-entry table. No bound may reach the table size, which in turn has to match the size
// given to the updater template that uses the table.
const TGInterfaceTable<55> tgiSystemParam8Table = tgInterfaceTable<55>(0xF0000100, {{0, 2}, {8, 9}, {37, 37}});
const TGInterfaceTable<1> tgiSystemParam16Table = tgInterfaceTable<1>(0xF0000100, {{0, 0}});
const TGInterfaceTable<41> tgiMultiCommonParam8Table = tgInterfaceTable<41>(0xF0000200, {});
const TGInterfaceTable<3> tgiMultiPartVoiceTable = tgInterfaceTable<3>(0xF0000200, {{0, 2}});
const TGInterfaceTable<58> tgiMultiPartParam8Table =
    tgInterfaceTable<58>(0xF0000200, {{0, 0}, {2, 17}, {20, 26}, {28, 31}, {42, 54}});
const TGInterfaceTable<7> tgiMultiPartEqParam8Table = tgInterfaceTable<7>(0xF0000200, {{0, 6}});
const TGInterfaceTable<7> tgiSystemSeqSetupParam8Table = seqSetupTable();
const TGInterfaceTable<7> tgiAdditionalVoiceParam8Table = tgInterfaceTable<7>(0xF0000200, {{0, 2}});
const TGInterfaceTable<8> tgiAudioInputPartParam8Table = tgInterfaceTable<8>(0xF0000300, {{0, 7}});
const TGInterfaceTable<2> tgiReverbParam8Table = tgInterfaceTable<2>(0xF0000500, {{0, 1}});
const TGInterfaceTable<3> tgiChorusParam8Table = tgInterfaceTable<3>(0xF0000500, {{0, 2}});
const TGInterfaceTable<21> tgiEffectParam16Table = tgInterfaceTable<21>(0xF0000500, {{4, 20}});
const TGInterfaceTable<18> tgiMasterEqParam8Table = tgInterfaceTable<18>(0xF0000500, {{0, 6}, {8, 17}});
const TGInterfaceTable<1> tgiMasterEffectParam8Table = tgInterfaceTable<1>(0xF0000500, {{0, 0}});
const TGInterfaceTable<1> tgiInsertionParam8Table = tgInterfaceTable<1>(0xF0000600, {{0, 0}});
const TGInterfaceTable<21> tgiInsertionParam16Table = tgInterfaceTable<21>(0xF0000600, {{4, 20}});
const TGInterfaceTable<37> tgiInsertionLParam16Table = tgInterfaceTable<37>(0xF0000600, {{4, 36}});
const TGInterfaceTable<93> tgiVoiceCommonParam8Table = tgInterfaceTable<93>(0xF0000700, {{5, 6}, {22, 92}});
const TGInterfaceTable<137> tgiVoiceElementParam8Table = tgInterfaceTable<137>(0xF0000700, {{0, 0}, {2, 136}});
const TGInterfaceTable<1> tgiVoiceElementParam16Table = tgInterfaceTable<1>(0xF0000700, {});
const TGInterfaceTable<2> tgiWaveCommonParam16Table = tgInterfaceTable<2>(0xF0000800, {{0, 1}});
const TGInterfaceTable<19> tgiWaveKeybankParam8Table = tgInterfaceTable<19>(0xF0000800, {{0, 18}});
const TGInterfaceTable<6> tgiWaveKeybankParam16Table = tgInterfaceTable<6>(0xF0000800, {{0, 5}});
const TGInterfaceTable<9> tgiWaveKeybankParam32Table = tgInterfaceTable<9>(0xF0000800, {{0, 6}});

// The part number comes from the root of the tree, so any block inside a voice will do. A result
// of 0 may also mean that the block belongs to no voice model.
std::uint16_t voicePartOf(ModelSrv::ModelPart* part)
{
    auto* voice = part != nullptr ? ModelSrv::partCast<VoiceParameterModel>(part->getRoot()) : nullptr;
    return voice != nullptr ? voice->getPartNumber() : 0;
}

std::uint8_t editorBypass(Assistant* assistant, std::uint16_t index)
{
    AdditionalParameterModel* editor = assistant != nullptr ? assistant->getAdditionalModel() : nullptr;
    // Preset to 0, so a missing assistant or editor model reads as "not bypassed".
    std::uint8_t value = 0;
    if (editor != nullptr)
        (void)editor->bypass.param8.readValue(&value, index, false);
    return value;
}

// On false, code is left untouched, so the caller has to test the result before using it.
bool insertionUnitCode(Assistant* assistant, std::uint16_t owner, std::uint8_t& code)
{
    InsertionUnitManagementTool* units = assistant != nullptr ? assistant->getInsertionUnitTool() : nullptr;
    std::uint16_t unit = 0;
    if (units == nullptr || !units->findUnitOf(owner, unit))
        return false;
    code = units->unitTableEntry1(unit);
    return true;
}

// Packs the whole switch set that index falls in, not just the changed switch, with the set's
// first switch in bit 0. If only the first and third switches of a set are nonzero, packed becomes
// 1 + 4 = 5. The values are read back from the element, so the new value must already be stored
// there. An index outside both sets returns false and leaves packed alone.
bool packedElementSwitches(ModelSrv::ModelPart* element, std::uint16_t index, std::uint8_t& packed)
{
    std::uint16_t first = ElementIndex_ControllerSetFirst;
    std::uint16_t last = ElementIndex_ControllerSetLast;
    if (index >= ElementIndex_LfoSetFirst && index <= ElementIndex_LfoSetLast) {
        first = ElementIndex_LfoSetFirst;
        last = ElementIndex_LfoSetLast;
    } else if (index < first || index > last) {
        return false;
    }
    std::uint8_t bits = 0;
    for (std::uint16_t i = first; i <= last; ++i)
        if (CollectInfoFromModelPart<std::uint8_t>::getValueFromIndx(element, i) != 0)
            bits = static_cast<std::uint8_t>(bits | (1u << (i - first)));
    packed = bits;
    return true;
}

namespace {

constexpr std::uint16_t Owner_ADInput = InsertionUnitManagementTool::Owner_ADPart;
// The same setting sits at a different index in the system block and in the multi common block;
// resendConnectType picks one by the current state.
constexpr std::uint16_t System_ADConnectType = 27;
constexpr std::uint16_t Multi_ADConnectType = 40;

} // namespace

MultiAudioInputPartParam8ConvertUpdater::MultiAudioInputPartParam8ConvertUpdater(
    MeassageSpecInterface<std::uint8_t>* spec, Assistant* assistant, TGInterfaceBuffer* tgBuffer,
    SysExMessageBuffer* sysExBuffer)
    : WithTable(spec, assistant, tgBuffer, sysExBuffer)
    , ownRecord(TGInterfaceBuffer::RecordSize)
{
}

// Treats only the insertion switch of the block with parent id 0 specially, and only when a unit
// tool exists; everything else takes the base class path. Here the tone-generator record goes out
// first, then the parameter change, then the edit mark. If no unit can be claimed, the record is
// skipped but the other two steps still run.
void MultiAudioInputPartParam8ConvertUpdater::execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value,
                                                         std::uint16_t index)
{
    InsertionUnitManagementTool* units = assistant->getInsertionUnitTool();
    if (index != Index_InsertionSwitch || getParentNodeId(part) != 0 || units == nullptr) {
        WithTable::execUpdate(part, value, index);
        return;
    }
    std::uint16_t unit = 0;
    if (value == 1) {
        // A unit already held is reused, so switching on twice does not claim a second one.
        // Ownership is set before anything is sent, so that a lookup by owner, as in
        // insertionUnitCode, finds the unit during the resend.
        const bool held = units->findUnitOf(Owner_ADInput, unit);
        if (held || (units->findFreeUnit(unit) && units->setOwnerOfUnit(unit, Owner_ADInput))) {
            sendInsertionUnitRecord(*this, ownRecord, index, Owner_ADInput, unit);
            resendConnectType();
        }
    } else if (units->findUnitOf(Owner_ADInput, unit)) {
        // Any value other than 1 releases. The unit number was found before the owner changes, so
        // the record can still name the unit, now with the free marker as its owner.
        units->setOwnerOfUnit(unit, units->freeMarker());
        sendInsertionUnitRecord(*this, ownRecord, index, units->freeMarker(), unit);
    }
    // In this state only the tone generator is to be updated, so neither a parameter change nor an
    // edit mark follows.
    if (assistant->getActionStateTool()->isStatus(ActionStateManagementTool::SendTgiType))
        return;
    if (isEnebleSendMidiMessage())
        sendMidiMessage(part, value, index);
    if (isEnebleExecEditFlag())
        execEditFlag(part, index);
}

// Notifies the updaters of stored values without changing them. The suspend at the top must be
// paired with the resume at the end, so an early return added between them would leave the output
// group pushed.
void MultiAudioInputPartParam8ConvertUpdater::resendConnectType()
{
    assistant->suspendOutputMidi(GroupIdManagementTool::GroupId_ModeTransition);
    if (isStateVoice()) {
        if (SystemParameterModel* system = getSysModel()) {
            // The index has to be selected first, because notifyUpdaters takes no index and works
            // on the current one.
            system->system.param8.setCurrentIndex(System_ADConnectType);
            system->system.param8.notifyUpdaters(true);
        }
    } else if (MultiParameterModel* multi = getMltModel()) {
        multi->common.param8.setCurrentIndex(Multi_ADConnectType);
        multi->common.param8.notifyUpdaters(true);
        auto& blocks = multi->adInsertion.blocks;
        // Stops at two blocks, or earlier if the model has fewer.
        for (std::uint16_t b = 0; b < blocks.getElementCount() && b < 2; ++b) {
            auto& block = blocks[b].param16;
            for (std::uint16_t w = 0; w < block.getElementSum(); ++w) {
                // Words the spec does not publish are skipped; a block without a spec has all its
                // words sent.
                if (block.getSpec() != nullptr && !block.getSpec()->isPublished(w))
                    continue;
                block.setCurrentIndex(w);
                block.notifyUpdaters(true);
            }
        }
    }
    assistant->resumeOutputMidi();
}

// False means nothing was queued, because the index has no code or there is no buffer. Otherwise
// the four code bytes and the full 16 bit value go in as one record.
bool SystemParam16ConvertUpdater::drawUpTgIParameterCode(ModelSrv::ModelPart*, std::uint16_t value, std::uint16_t index)
{
    const std::uint8_t* code = tgiParamCode(index);
    if (code == nullptr || tgBuffer == nullptr)
        return false;
    tgBuffer->addParameInterfaceType3(code[0], code[1], code[2], code[3], value);
    return true;
}

} // namespace CMA

// The template instances the engine's blocks use, built once here.
namespace CMA {

template class ModelUpdaterCma<std::uint8_t>;
template class ModelUpdaterCma<std::uint16_t>;
template class ModelUpdaterCma<std::uint32_t>;
template class ModelUpdaterCma<char*>;
template class UpdaterToSendMIDIMeassage<std::uint8_t>;
template class UpdaterToSendMIDIMeassage<std::uint16_t>;
template class ArpeggioUpdaterToSendMIDIMeassage<std::uint8_t>;
template class ArpeggioUpdaterToSendMIDIMeassage<std::uint16_t>;
template class UpdaterToSendMeassage<std::uint8_t, 1>;
template class UpdaterToSendMeassage<std::uint8_t, 2>;
template class UpdaterToSendMeassage<std::uint8_t, 3>;
template class UpdaterToSendMeassage<std::uint8_t, 7>;
template class UpdaterToSendMeassage<std::uint8_t, 8>;
template class UpdaterToSendMeassage<std::uint8_t, 18>;
template class UpdaterToSendMeassage<std::uint8_t, 41>;
template class UpdaterToSendMeassage<std::uint8_t, 55>;
template class UpdaterToSendMeassage<std::uint8_t, 58>;
template class UpdaterToSendMeassage<std::uint16_t, 1>;
template class UpdaterToSendMeassage<std::uint16_t, 21>;
template class UpdaterToSendBulkMeassage<std::uint8_t, 1>;
template class UpdaterToSendBulkMeassage<std::uint8_t, 93>;
template class UpdaterToSendBulkMeassage<std::uint8_t, 137>;
template class UpdaterToSendBulkMeassage<std::uint16_t, 1>;
template class UpdaterToSendBulkMeassage<std::uint16_t, 21>;
template class UpdaterToSendBulkMeassage<std::uint16_t, 37>;
template class EffectUpdaterToSendMeassage<std::uint16_t, 21>;
template class EffectUpdaterToSendBulkMeassage<std::uint16_t, 21>;
template class EffectUpdaterToSendBulkMeassage<std::uint16_t, 37>;
// The table itself is a template argument here, so value type, entry count and table have to be
// changed together.
template class UpdaterToSendTGInterface<std::uint16_t, 2, tgiWaveCommonParam16Table>;
template class UpdaterToSendTGInterface<std::uint8_t, 19, tgiWaveKeybankParam8Table>;
template class UpdaterToSendTGInterface<std::uint16_t, 6, tgiWaveKeybankParam16Table>;
template class UpdaterToSendTGInterface<std::uint32_t, 9, tgiWaveKeybankParam32Table>;
template class MeassageSpecInterface<std::uint8_t>;
template class MeassageSpecInterface<std::uint16_t>;
template class MIDIMeassageSpecInterface<std::uint8_t>;
template class MIDIMeassageSpecInterface<std::uint16_t>;
template class CommonParamsSysExSpecIFaceTableForVoiceMode<std::uint8_t>;
template class CommonParamsSysExSpecIFaceTableForVoiceMode<std::uint16_t>;
template class CommonParamsSysExSpecIFaceTableForMultiMode<std::uint8_t>;
template class CommonParamsSysExSpecIFaceTableForMultiMode<std::uint16_t>;
template class CommonParamsSysExSpecIFaceTableForAllMode<std::uint8_t>;
template class CommonParamsSysExSpecIFaceTableForAllMode<std::uint16_t>;
template class EffectParamsSysExSpecIFaceTableForAllMode<std::uint16_t>;
template class PartParamsSysExSpecIFaceTableForAllMode<std::uint8_t>;
template class PartParamsSysExSpecIFaceTableForAllMode<std::uint16_t>;
template class ElementParamsSysExSpecIFaceTableForVoiceMode<std::uint8_t>;
template class ElementParamsSysExSpecIFaceTableForVoiceMode<std::uint16_t>;
template class MetronomeSpecinterfaceTable<std::uint8_t>;
template class MetronomeSpecinterfaceTable<std::uint16_t>;

// ---- master and remote

void EditorBlockMark::mark() const
{
    // A null block is accepted and ignored, so an updater without an editor block needs no test of
    // its own.
    if (block == nullptr)
        return;
    const std::uint8_t edited = 1;
    block->writeValue(&edited, Index_ModeEdit, false);
}

// Returns a pointer into the editor model, which keeps ownership; null when there is no assistant
// or editor model.
ModelParams<std::uint8_t>* editorMasterBlock(Assistant* assistant)
{
    AdditionalParameterModel* editor = assistant != nullptr ? assistant->getAdditionalModel() : nullptr;
    return editor != nullptr ? &editor->master.param8 : nullptr;
}

ModelParams<std::uint8_t>* editorRemoteBlock(Assistant* assistant)
{
    AdditionalParameterModel* editor = assistant != nullptr ? assistant->getAdditionalModel() : nullptr;
    return editor != nullptr ? &editor->remote.param8 : nullptr;
}

// Sends the whole text as one message addressed by parameter 0, so the index argument is ignored.
// The description must be initialised with the part and state before it is asked for an address.
// Nothing is sent if the device check fails or the state has no such parameter.
void RemoteControllerIdConvertUpdater::sendMidiMessage(ModelSrv::ModelPart* part, const char* text, std::uint16_t)
{
    if (spec == nullptr || sysExBuffer == nullptr || !checkDeviceId())
        return;
    const std::uint32_t state = assistant->currentGeneralState();
    spec->init(part, state);
    if (!spec->isCommandToParameterExists(state, 0))
        return;
    const auto deviceByte = static_cast<std::uint8_t>(0x10 + getDeviceId());
    sysExBuffer->setHeader(deviceByte, spec->addressHigh(state, 0), spec->addressMid(state, 0),
                           spec->addressLow(state, 0));
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    // The field has a fixed length: longer text is cut, shorter or null text is filled with zeros.
    // With four parameters, "AB" gives 0x41, 0x42, 0, 0. The mask clears the top bit, which MIDI
    // reserves for status bytes.
    for (std::uint16_t i = 0; i < spec->parameterSum(); ++i)
        sysExBuffer->setData(static_cast<std::uint8_t>(i < length ? text[i] & 0x7F : 0));
    sysExBuffer->setData(std::uint8_t{0xF7});
    // Set after the closing 0xF7 has been added, so that the end byte is counted in the command
    // length.
    sysExBuffer->setCommandLength(sysExBuffer->getDataLength() + SysExMessageBuffer::ParameterHeaderLength);
    sendMIDICommonMessage(*sysExBuffer);
}

} // namespace CMA
