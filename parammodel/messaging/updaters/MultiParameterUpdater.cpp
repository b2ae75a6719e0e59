/*
 * Turns changes of the multi model into tone generator records, MIDI messages and edit marks. The
 * constructor fills Parts with spec tables and updaters and attaches each updater to its blocks;
 * one object serves the same block of every part and finds the part from the block it is called
 * with. A change of a common offset makes the parts send again, and the part updater then mixes
 * the offset into what the tone generator gets. Insertion switches go through a table of units
 * kept by the assistant, where part 0 has first claim on unit 0. Suspend and resume calls bracket
 * the resends.
 */
#include "parammodel/messaging/updaters/MultiParameterUpdater.h"

#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/messaging/messages/SysExAddressTables.h"
#include "parammodel/messaging/tools/GroupIdManagementTool.h"
#include "parammodel/messaging/tools/InsertionUnitManagementTool.h"
#include "parammodel/messaging/tools/SendMessageTools.h"
#include "parammodel/messaging/updaters/ConvertUpdaters.h"

#include <algorithm>
#include <functional>

namespace CMA {

namespace {

constexpr std::uint16_t Owner_AudioInput = InsertionUnitManagementTool::Owner_ADPart;
// Stands in the owner field of a unit that nobody holds, so it can't be used as the number of a
// real owner.
constexpr std::uint16_t Owner_Free = 127;
constexpr std::uint16_t Part_Switch = 0;
constexpr std::uint16_t Part_InsertionSwitch = 54;
constexpr std::uint16_t Part_ReceiveVolumeExpression = 29;
constexpr std::uint16_t Audio_InsertionSwitch = 7;
constexpr std::uint16_t Common_ADConnectType = 40;
constexpr std::uint16_t Editor_PartSolo = 3; // common "Part Solo Switch"
constexpr std::uint16_t Editor_CurrentPart = 0;
constexpr std::uint16_t Editor_PartMute = 3;
constexpr std::uint16_t Bypass_Reverb = 0, Bypass_Chorus = 1, Bypass_Insertion = 2, Bypass_MasterEq = 3;
// While this action runs, switching a part's insertion on records the unit but doesn't resend the
// voice's effect.
constexpr std::uint32_t Action_ReflectMulti = 16;

// Takes an int so that a sum below 0 or above 127 arrives intact and is limited instead of
// wrapping.
std::uint8_t clamp127(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 127));
}

// Read in both directions, by commonOfPart and by partIndexOfCommon, so each common index and each
// part index may occur only once. Commons 14 to 20 are left out on purpose: they offset the part
// EQ, which is another block.
struct CommonPair {
    std::uint16_t common;
    std::uint16_t part;
};
// Common offset -> the part parameter it offsets.
constexpr CommonPair commonToPart[] = {
    {3, 12},  {4, 43},  {5, 44},  {6, 45},  {7, 46},  {8, 47},  {9, 48},  {10, 50},
    {11, 51}, {12, 52}, {13, 53}, {21, 11}, {22, 21}, {23, 20}, {24, 14}, {25, 15},
};
static_assert(std::size(commonToPart) == 16);

// Receive switches of the controllers the tone generator knows by a code:
// a change also tells it that controller's receive switch.
struct ReceiveSwitchCode {
    std::uint16_t part;
    std::uint8_t code[4];
};
constexpr ReceiveSwitchCode receiveSwitchCodes[] = {
    {33, {0x00, 0x00, 0x00, 4}},  // "Receive Foot Controller 1"
    {34, {0x00, 0x00, 0x00, 12}}, // "Receive Foot Controller 2"
    {35, {0x00, 0x00, 0x00, 5}},  // "Receive Foot Switch"
    {36, {0x00, 0x00, 0x00, 7}},  // "Receive Breath Controller"
    {37, {0x00, 0x00, 0x00, 6}},  // "Receive Ribbon Controller"
    {38, {0x00, 0x00, 0x00, 8}},  // "Receive Assign 1"
    {39, {0x00, 0x00, 0x00, 9}},  // "Receive Assign 2"
    {40, {0x00, 0x00, 0x00, 13}}, // "Receive A.Function 1"
    {41, {0x00, 0x00, 0x00, 14}}, // "Receive A.Function 2"
};
static_assert(std::size(receiveSwitchCodes) == 9);

// The pointer leads into the static table and stays valid. Null means the index has no controller
// code, and the caller then sends no second record.
const std::uint8_t* receiveSwitchCode(std::uint16_t partIndex)
{
    for (const ReceiveSwitchCode& entry : receiveSwitchCodes)
        if (entry.part == partIndex)
            return entry.code;
    return nullptr;
}

// tgValue uses the result as an index without testing for -1, so each part index it passes here
// must have a row in commonToPart.
int commonOfPart(std::uint16_t partIndex)
{
    for (const CommonPair& pair : commonToPart)
        if (pair.part == partIndex)
            return pair.common;
    return -1;
}

std::uint8_t readAt(ModelParams<std::uint8_t>& block, std::uint16_t index)
{
    return static_cast<std::uint8_t>(CollectInfoFromModelPart<std::uint8_t>::getValueFromIndx(&block, index));
}

// The editor's common "Mode Edit/Compare" outside voice mode.
template <class Base> class CommonEdit : public Base {
public:
    using Base::Base;
    void execEditFlag(ModelSrv::ModelPart*, std::uint16_t) override
    {
        AdditionalParameterModel* editor = this->getAddModel();
        // In voice mode nothing is marked, because a change of these blocks is then not an edit of
        // the multi.
        if (editor != nullptr && !this->isStateVoice())
            storeWithoutNotice(&editor->common.param8, EditorIndex_ModeEditCompare, ModeEdit_Edited);
    }
};

// Part 0's flag in voice mode, the common one otherwise.
template <class Base> class VoiceOrCommonEdit : public Base {
public:
    using Base::Base;
    void execEditFlag(ModelSrv::ModelPart*, std::uint16_t) override
    {
        AdditionalParameterModel* editor = this->getAddModel();
        if (editor == nullptr)
            return;
        // The cast gives both arms of the conditional the common type ModelPart*, so one call can
        // store into either block.
        storeWithoutNotice(this->isStateVoice() ? static_cast<ModelSrv::ModelPart*>(&editor->parts[0].param8)
                                                : &editor->common.param8,
                           EditorIndex_ModeEditCompare, ModeEdit_Edited);
    }
};

// Takes or frees an insertion unit for owner; the TG record tells the tone
// generator. Answers the unit owner now holds, or -1.
class InsertionUnits {
public:
    // An owner that already has a unit keeps it, so a repeated call moves nothing. Owner 0 gets
    // unit 0 even if another holds it; every other owner depends on a free unit. writeSwitch is
    // called only for a holder that must leave unit 0, first with 0 and then with 1.
    static int take(Assistant* assistant, std::uint16_t owner,
                    const std::function<void(std::uint16_t owner, std::uint8_t value)>& writeSwitch)
    {
        InsertionUnitManagementTool* units = assistant->getInsertionUnitTool();
        if (units == nullptr)
            return -1;
        std::uint16_t unit = 0;
        if (units->findUnitOf(owner, unit))
            return unit;
        if (owner == 0) {
            const std::uint16_t holder = units->ownerOfUnit(0);
            if (holder != Owner_Free && holder != owner) {
                // Unit 0 is part 1's: its holder moves to another unit.
                assistant->suspendOutputMidi(GroupIdManagementTool::GroupId_ModeTransition);
                // The order matters: the holder is switched off first, then unit 0 is given to
                // owner 0, and only then is the holder switched on again. If it came back on
                // before unit 0 had its new owner, it could find that unit free and take it again.
                writeSwitch(holder, 0);
                units->setOwnerOfUnit(0, owner);
                writeSwitch(holder, 1);
                assistant->resumeOutputMidi();
                return 0;
            }
            units->setOwnerOfUnit(0, owner);
            return 0;
        }
        // The unit is entered in the table before it is returned, so the next search no longer
        // sees it as free. With no free unit the table stays as it was.
        if (!units->findFreeUnit(unit))
            return -1;
        units->setOwnerOfUnit(unit, owner);
        return unit;
    }
    // Sets unit only when it returns true. False means there is no tool or the owner held nothing,
    // and then there is no change to report.
    static bool release(Assistant* assistant, std::uint16_t owner, std::uint16_t& unit)
    {
        InsertionUnitManagementTool* units = assistant->getInsertionUnitTool();
        if (units == nullptr || !units->findUnitOf(owner, unit))
            return false;
        units->setOwnerOfUnit(unit, Owner_Free);
        return true;
    }
};

// Handles the parameters of all parts with one object, so it must keep no state that belongs to a
// single part; the part number is taken from the block on every call. ownRecord is scratch space
// for one extra record and is separate from the tgBuffer handed to the base.
class MultiPartUpdater : public CommonEdit<MultiPartParam8ConvertUpdater> {
public:
    MultiPartUpdater(MeassageSpecInterface<std::uint8_t>* spec, Assistant* assistant, TGInterfaceBuffer* tgBuffer,
                     SysExMessageBuffer* sysExBuffer)
        : CommonEdit<MultiPartParam8ConvertUpdater>(spec, assistant, tgBuffer, sysExBuffer)
        , ownRecord(TGInterfaceBuffer::RecordSize)
    {
    }

    void execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override
    {
        const std::uint16_t p = this->getParentNodeId(part);
        // The insertion switch is handled even when tone generator messages are disabled, since
        // the unit table has to follow the switch in any case.
        if (index == Part_InsertionSwitch) {
            insertionSwitch(p, value, index);
        } else if (this->isEnebleSendTgiMessage()) {
            sendTgRecord(part, tgValue(part, p, value, index), index, p);
            // These two indices go out twice: once as the normal record and once under a command
            // that carries the part number in its low bits, such as 0xF0000203 for part 3. Calling
            // tgValue a second time is harmless here, because only Part_Switch has a side effect
            // in it.
            if (index == 44 || index == 48)
                sendRecord(0, 0, 0, 0, tgValue(part, p, value, index), 0xF0000200u | p);
            // The second record carries the plain switch value, with the controller's four code
            // bytes in front of it.
            if (const std::uint8_t* code = secondReceiveSwitchCode(index))
                sendRecord(code[0], code[1], code[2], code[3], value, 0xF0000200u | p);
        }
        // During a SendTgiType action the unit has been handled above, and the switch then
        // produces neither a MIDI message nor an edit mark.
        if (index == Part_InsertionSwitch &&
            this->getAssistant()->getActionStateTool()->isStatus(ActionStateManagementTool::SendTgiType))
            return;
        // The two receivers get different forms: the tone generator was given the single switch
        // above, while the MIDI message for indices 24 to 41 carries the mask of the whole group.
        std::uint8_t sent = value;
        if (index >= 24 && index <= 41)
            sent = receiveMask(part, index);
        if (this->isEnebleSendMidiMessage())
            this->sendMidiMessage(part, sent, index);
        if (this->isEnebleExecEditFlag())
            this->execEditFlag(part, index);
    }

    std::uint16_t getCurrentPartIndx() { return readAt(this->getAddModel()->common.param8, Editor_CurrentPart); }
    std::uint8_t getPartReceiveChannel(std::uint16_t part)
    {
        return readAt(this->getMltModel()->parts[part].param8, MultiParameterModel::PartNode::Param_ReceiveChannel);
    }
    // Turns a value centred on 64 into a signed distance: 0 becomes -64, 64 becomes 0 and 127
    // becomes 63.
    static int complementData(int value) { return value - 64; }

private:
    // "Receive Volume/Expression" has its second record in multi and demo
    // mode only.
    const std::uint8_t* secondReceiveSwitchCode(std::uint16_t index)
    {
        if (index == Part_ReceiveVolumeExpression && !this->isStateMulti() && !this->isStateDemo())
            return nullptr;
        return receiveSwitchCode(index);
    }

    // The receive switches of a group as the mask the instrument keeps.
    static std::uint8_t receiveMask(ModelSrv::ModelPart* part, std::uint16_t index)
    {
        struct Group {
            std::uint16_t first, last;
            std::uint8_t bits[7];
        };
        // Bits are listed in index order from first. The middle group skips bit 4, so index 33,
        // its fifth entry, sets bit 5; with 29 also on the mask is 32 + 1 = 33. The groups
        // together cover exactly the 24 to 41 that execUpdate passes.
        static constexpr Group groups[] = {
            {24, 28, {2, 3, 4, 5, 6}},
            {29, 34, {0, 1, 2, 3, 5, 6}},
            {35, 41, {0, 1, 2, 3, 4, 5, 6}},
        };
        for (const Group& g : groups) {
            if (index < g.first || index > g.last)
                continue;
            std::uint8_t mask = 0;
            for (std::uint16_t i = g.first; i <= g.last; ++i)
                if (getValueFromIndx(part, i) == 1)
                    mask = static_cast<std::uint8_t>(mask | (1u << g.bits[i - g.first]));
            return mask;
        }
        return 0;
    }

    std::uint8_t commonValue(std::uint16_t index) { return readAt(this->getMltModel()->common.param8, index); }
    // Only performance mode applies common offsets. In the other modes the neutral 64 is returned,
    // so the formulas in tgValue need no mode test of their own.
    std::uint8_t offset(std::uint16_t commonIndex)
    {
        return this->isStatePerformance() ? commonValue(commonIndex) : std::uint8_t{64};
    }

    // Computes what the tone generator gets; the model and the MIDI message keep the unmixed
    // value. Besides returning a value, the Part_Switch case may send a command through silenced,
    // so call this once per change for that index.
    std::uint8_t tgValue(ModelSrv::ModelPart* part, std::uint16_t p, std::uint8_t value, std::uint16_t index)
    {
        switch (index) {
        case Part_Switch:
            return silenced(p, value) ? 0 : value;
        case 11:
        case 14:
        case 15: {
            // The common value scales the part value, with 127 as full size: part 100 and common
            // 64 give 6400 / 127 = 50. Outside performance mode the factor is 127, which returns
            // the value unchanged.
            const std::uint16_t common = index == 11 ? 21 : (index == 14 ? 24 : 25);
            const unsigned r = this->isStatePerformance() ? commonValue(common) : 127u;
            return static_cast<std::uint8_t>(value * r / 127u);
        }
        case 12:
        case 21:
        case 52:
        case 53:
            // An offset around 64 shifts the value: 100 with common 100 gives 136 and is limited
            // to 127, while 30 with common 20 gives -14 and becomes 0.
            return clamp127(value + offset(static_cast<std::uint16_t>(commonOfPart(index))) - 64);
        case 20:
            // In performance mode the common switch masks the part's switch, so a bit is on only
            // if both have it on.
            return this->isStatePerformance() ? static_cast<std::uint8_t>(value & commonValue(23)) : value;
        case 43:
        case 44:
        case 45:
        case 46:
        case 47:
        case 48:
        case 50:
        case 51: {
            // Both values are centred on 64, so 128 is taken off to get a signed result. Part 74
            // and common 60 give 6; part 50 with the neutral 64 gives -14, which is stored in the
            // byte as 242.
            const int c = offset(static_cast<std::uint16_t>(commonOfPart(index)));
            return static_cast<std::uint8_t>(static_cast<std::int8_t>(std::clamp(value + c - 128, -64, 63)));
        }
        case 49:
            // Signed like the group above but with no common offset, as index 49 has no row in
            // commonToPart: 60 gives -4, stored as 252.
            return static_cast<std::uint8_t>(value - 64);
        case 13:
            return static_cast<std::uint8_t>(((value >> 4) & 0x0F) * 256 + (value & 0x0F));
        default:
            (void)part;
            return value;
        }
    }

    // Outside voice mode solo and mute silence a part.
    bool silenced(std::uint16_t p, std::uint8_t on)
    {
        if (this->isStateVoice())
            return false;
        AdditionalParameterModel* editor = this->getAddModel();
        if (editor == nullptr)
            return false;
        const bool solo = readAt(editor->common.param8, Editor_PartSolo) == 1;
        bool silent;
        // Solo overrules mute: only the current part can sound, and a mute set on it is ignored.
        // Its own switch still counts, so a soloed part that is off stays silent.
        if (solo)
            silent = readAt(editor->common.param8, Editor_CurrentPart) != p || on == 0;
        else
            silent = (p < editor->parts.getElementCount() && readAt(editor->parts[p].param8, Editor_PartMute) == 1) ||
                     on == 0;
        if (silent)
            this->getAssistant()->getSendMessageTools()->sendTgCommandMultiPart(static_cast<std::uint8_t>(p));
        return silent;
    }

    void sendTgRecord(ModelSrv::ModelPart* part, std::uint8_t value, std::uint16_t index, std::uint16_t)
    {
        this->sendTgInterface(part, value, index);
    }
    void sendRecord(std::uint8_t c0, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3, std::uint8_t value,
                    std::uint32_t command)
    {
        sendOwnRecord(*this, ownRecord, command, c0, c1, c2, c3, value);
    }

    // Only the value 1 takes a unit; any other value gives it back. The tone generator record is
    // sent after the table has changed, and not at all if there was no unit to take or to release.
    void insertionSwitch(std::uint16_t p, std::uint8_t value, std::uint16_t index)
    {
        Assistant* assistant = this->getAssistant();
        MultiParameterModel* multi = this->getMltModel();
        if (value == 1) {
            // Used when part 0 pushes another holder off unit 0. The holder may be the audio input
            // or a part, and each keeps its insertion switch in a different block at a different
            // index. An owner outside the parts range is ignored.
            const int unit = InsertionUnits::take(assistant, p, [multi](std::uint16_t owner, std::uint8_t on) {
                if (owner == Owner_AudioInput)
                    (void)multi->audioInputParts[0].param8.writeValue(&on, Audio_InsertionSwitch, true);
                else if (owner < multi->parts.getElementCount())
                    (void)multi->parts[owner].param8.writeValue(&on, Part_InsertionSwitch, true);
            });
            if (unit < 0)
                return;
            sendInsertionUnitRecord(*this, ownRecord, index, p, static_cast<std::uint16_t>(unit));
            // The unit is known to the tone generator by now, so the effect that follows has a
            // place to go.
            if (!assistant->getActionStateTool()->isStatus(Action_ReflectMulti))
                resendVoiceInsertion(p);
            return;
        }
        std::uint16_t unit = 0;
        // The record names Owner_Free in place of the part, which tells the tone generator that
        // the unit is empty.
        if (InsertionUnits::release(assistant, p, unit))
            sendInsertionUnitRecord(*this, ownRecord, index, Owner_Free, unit);
    }

    // The unit takes the part voice's insertion effect.
    void resendVoiceInsertion(std::uint16_t p)
    {
        VoiceParameterModel* voice = this->getVceModel(p);
        if (voice == nullptr)
            return;
        Assistant* assistant = this->getAssistant();
        assistant->suspendOutputMidi(GroupIdManagementTool::GroupId_ModeTransition);
        // Nothing is written to the voice: its updaters are run on the values it already holds,
        // with MIDI output suspended so the resend isn't heard of outside.
        voice->insertion.param8.setCurrentIndex(0);
        voice->insertion.param8.notifyUpdaters(false);
        assistant->resumeOutputMidi();
    }

    TGInterfaceBuffer ownRecord;
};

using MultiAudioInputUpdater = CommonEdit<MultiAudioInputPartParam8ConvertUpdater>;

// Common offsets are not sent to the tone generator as records of their own. The parts send their
// values again instead, and their updaters read the new offset from the model. Only the AD
// connection type has a direct record.
class MultiCommonUpdater : public CommonEdit<MultiCommonParam8ConvertUpdater> {
public:
    MultiCommonUpdater(MeassageSpecInterface<std::uint8_t>* spec, Assistant* assistant, TGInterfaceBuffer* tgBuffer,
                       SysExMessageBuffer* sysExBuffer)
        : CommonEdit<MultiCommonParam8ConvertUpdater>(spec, assistant, tgBuffer, sysExBuffer)
        , ownRecord(TGInterfaceBuffer::RecordSize)
    {
    }

    void execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override
    {
        Assistant* assistant = this->getAssistant();
        const int partIndex = MultiParameterUpdater::partIndexOfCommon(index);
        const bool eq = index >= 14 && index <= 20;
        // A common index leads to a part parameter, to a part EQ parameter or to neither: 3
        // resends part index 12, 16 resends EQ index 2, and 0 resends nothing.
        if (partIndex >= 0 || eq)
            resendParts(partIndex, index);
        if (index == Common_ADConnectType && this->isEnebleSendTgiMessage())
            sendADInsertionConnectType(*this, ownRecord, value);
        // Placed after the resends, so during a SendTgiType action the tone generator is still
        // brought up to date while the MIDI message and the edit mark are left out.
        if (assistant->getActionStateTool()->isStatus(ActionStateManagementTool::SendTgiType))
            return;
        if (this->isEnebleSendMidiMessage())
            this->sendMidiMessage(part, value, index);
        if (this->isEnebleExecEditFlag())
            this->execEditFlag(part, index);
    }

private:
    // Each part sends its matching value again (TG only, under group 40).
    void resendParts(int partIndex, std::uint16_t index)
    {
        MultiParameterModel* multi = this->getMltModel();
        const bool performance = this->isStatePerformance();
        // Performance mode uses at most the first four parts, and fewer if the model has fewer.
        const std::uint16_t count =
            performance ? std::min<std::uint16_t>(4, multi->parts.getElementCount()) : multi->parts.getElementCount();
        Assistant* assistant = this->getAssistant();
        assistant->suspendOutputMidi(GroupIdManagementTool::GroupId_ModeTransition);
        for (std::uint16_t p = 0; p < count; ++p) {
            if (partIndex >= 0) {
                auto& block = multi->parts[p].param8;
                // The current index tells the block which value to announce, so it must be set
                // before notifyUpdaters.
                block.setCurrentIndex(static_cast<std::uint16_t>(partIndex));
                block.notifyUpdaters(performance && (index == 24 || index == 25));
            } else {
                auto& block = multi->parts[p].eq.param8;
                block.setCurrentIndex(static_cast<std::uint16_t>(index - 14));
                block.notifyUpdaters(false);
            }
        }
        assistant->resumeOutputMidi();
    }

    TGInterfaceBuffer ownRecord;
};

class MultiPartEqUpdater : public VoiceOrCommonEdit<MultiPartEqParam8ConvertUpdater> {
public:
    using VoiceOrCommonEdit<MultiPartEqParam8ConvertUpdater>::VoiceOrCommonEdit;

    void execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override
    {
        // The shifted value is passed on in place of the stored one, and the model keeps the
        // part's own setting.
        this->sendMessageToNormal(part, withOffset(value, index), index);
    }

private:
    std::uint8_t withOffset(std::uint8_t value, std::uint16_t index)
    {
        const int common = MultiParameterUpdater::commonIndexOfPartEq(index);
        // The test for a negative common also protects the table below: commonIndexOfPartEq
        // accepts only 0 to 6, which are the valid positions in maxima.
        if (this->isStateVoice() || common < 0)
            return value;
        static constexpr int maxima[7] = {182, 127, 241, 127, 127, 255, 127};
        const int c = readAt(this->getMltModel()->common.param8, static_cast<std::uint16_t>(common));
        // Each EQ parameter has its own upper limit. Index 0 with value 150 and common 100 gives
        // 186 and is cut to 182; index 5 with 200 and common 80 gives 216, below its 255.
        return static_cast<std::uint8_t>(std::clamp(value + c - 64, 0, maxima[index]));
    }
};

class MultiMasterEqUpdater : public CommonEdit<MasterEqParam8ConvertUpdater> {
public:
    using CommonEdit<MasterEqParam8ConvertUpdater>::CommonEdit;
    // Overrides only the tone generator step. In voice mode the multi's master EQ must not reach
    // the tone generator, so nothing is sent.
    void sendTgInterface(ModelSrv::ModelPart* part, std::uint8_t value, std::uint16_t index) override
    {
        if (this->isStateVoice())
            return;
        auto* block = dynamic_cast<ModelParams<std::uint8_t>*>(part);
        // While the bypass is on, the parameter's default goes out in place of its value, and the
        // model isn't changed. The index has to be set first, because getCurrentDefault answers
        // for the current one.
        if (block != nullptr && editorBypass(this->getAssistant(), Bypass_MasterEq) == 1) {
            block->setCurrentIndex(index);
            value = block->getCurrentDefault();
        }
        MasterEqParam8ConvertUpdater::sendTgInterface(part, value, index);
    }
};

// Both AD insertion blocks name the same bypass constant. With CommonEdit on the outside they
// leave no edit mark in voice mode, unlike the reverb and chorus updaters below, which mark voice
// part 0 there.
template <class Base> using ADInsertion = CommonEdit<EffectTypeWord<Base, Bypass_Insertion>>;

using MultiNameUpdater = CommonEdit<MultiCommonNameConvertUpdater>;
using ReverbUpdater = VoiceOrCommonEdit<EffectTypeWord<EffectReverbParam16ConvertUpdater, Bypass_Reverb>>;
using ChorusUpdater = VoiceOrCommonEdit<EffectTypeWord<EffectChorusParam16ConvertUpdater, Bypass_Chorus>>;
using Reverb8Updater = VoiceOrCommonEdit<EffectReverbParam8ConvertUpdater>;
using Chorus8Updater = VoiceOrCommonEdit<EffectChorusParam8ConvertUpdater>;
using InsAUpdater = ADInsertion<MultiAdInsAParam16ConvertUpdater>;
using InsBUpdater = ADInsertion<MultiAdInsBParam16ConvertUpdater>;
using MasterEffect8Updater = CommonEdit<MasterEffectParam8ConvertUpdater>;
using MasterEffect16Updater = CommonEdit<EffectTypeWord<MultiMasterEffectParam16ConvertUpdater, EffectBypass_None>>;
using PartVoiceUpdater = CommonEdit<MultiPartVoiceConvertUpdater>;

// The voice of a part sends its message and edit mark only.
class PartVoiceOnly : public PartVoiceUpdater {
public:
    using PartVoiceUpdater::PartVoiceUpdater;
    // Replaces the inherited step completely, so a voice selection adds no tone generator record
    // from here.
    void execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override
    {
        if (this->isEnebleSendMidiMessage())
            this->sendMidiMessage(part, value, index);
        if (this->isEnebleExecEditFlag())
            this->execEditFlag(part, index);
    }
};

} // namespace

// The reverse of the index - 14 used when the parts resend: EQ 0 to 6 map to commons 14 to 20, and
// 7 or more gives -1.
int MultiParameterUpdater::commonIndexOfPartEq(std::uint16_t eqIndex)
{
    constexpr std::uint16_t FirstEqCommon = 14;
    constexpr std::uint16_t PartEqCount = 7;
    return eqIndex < PartEqCount ? FirstEqCommon + eqIndex : -1;
}

// Common 4 gives part index 43. The EQ commons 14 to 20 give -1 here, so the caller has to test
// for them separately.
int MultiParameterUpdater::partIndexOfCommon(std::uint16_t commonIndex)
{
    for (const CommonPair& pair : commonToPart)
        if (pair.common == commonIndex)
            return pair.part;
    return -1;
}

// The spec tables come before the updaters because the updaters are given pointers to them;
// members are destroyed in reverse order, so the updaters go first.
struct MultiParameterUpdater::Parts {
    CommonNameSysExSpecIFaceTableForPerfMode nameSpec;
    MultiCommonParam8SysExSpecInterfaceTable commonSpec;
    EffectParamsSysExSpecIFaceTableForAllMode<std::uint16_t> reverb16Spec{
        21, SysExTable(sysExPerfReverbParam16AddrTable, sysExPerfReverbParam16SpecTable),
        SysExTable(sysExMultiReverbParam16AddrTable, sysExMultiReverbParam16SpecTable),
        SysExTable(sysExNormalVoiceReverbParam16AddrTable, sysExNormalVoiceReverbParam16SpecTable),
        SysExTable(sysExDrumVoiceReverbParam16AddrTable, sysExDrumVoiceReverbParam16SpecTable)};
    CommonParamsSysExSpecIFaceTableForAllMode<std::uint8_t> reverb8Spec{
        2, SysExTable(sysExPerfReverbParam8AddrTable, sysExPerfReverbParam8SpecTable),
        SysExTable(sysExMultiReverbParam8AddrTable, sysExMultiReverbParam8SpecTable),
        SysExTable(sysExNormalVoiceReverbParam8AddrTable, sysExNormalVoiceReverbParam8SpecTable),
        SysExTable(sysExDrumVoiceReverbParam8AddrTable, sysExDrumVoiceReverbParam8SpecTable)};
    EffectParamsSysExSpecIFaceTableForAllMode<std::uint16_t> chorus16Spec{
        21, SysExTable(sysExPerfChorusParam16AddrTable, sysExPerfChorusParam16SpecTable),
        SysExTable(sysExMultiChorusParam16AddrTable, sysExMultiChorusParam16SpecTable),
        SysExTable(sysExNormalVoiceChorusParam16AddrTable, sysExNormalVoiceChorusParam16SpecTable),
        SysExTable(sysExDrumVoiceChorusParam16AddrTable, sysExDrumVoiceChorusParam16SpecTable)};
    CommonParamsSysExSpecIFaceTableForAllMode<std::uint8_t> chorus8Spec{
        3, SysExTable(sysExPerfChorusParam8AddrTable, sysExPerfChorusParam8SpecTable),
        SysExTable(sysExMultiChorusParam8AddrTable, sysExMultiChorusParam8SpecTable),
        SysExTable(sysExNormalVoiceChorusParam8AddrTable, sysExNormalVoiceChorusParam8SpecTable),
        SysExTable(sysExDrumVoiceChorusParam8AddrTable, sysExDrumVoiceChorusParam8SpecTable)};
    // The last two positions hold the normal and drum voice tables in the reverb and chorus specs.
    // An AD insertion has the same tables in both, as it does not differ between the voice kinds.
    EffectParamsSysExSpecIFaceTableForAllMode<std::uint16_t> insASpec{
        21, SysExTable(sysExPerfInsAParam16AddrTable, sysExPerfInsAParam16SpecTable),
        SysExTable(sysExMultiInsAParam16AddrTable, sysExMultiInsAParam16SpecTable),
        SysExTable(sysExADInsAParam16AddrTable, sysExADInsAParam16SpecTable),
        SysExTable(sysExADInsAParam16AddrTable, sysExADInsAParam16SpecTable)};
    EffectParamsSysExSpecIFaceTableForAllMode<std::uint16_t> insBSpec{
        21, SysExTable(sysExPerfInsBParam16AddrTable, sysExPerfInsBParam16SpecTable),
        SysExTable(sysExMultiInsBParam16AddrTable, sysExMultiInsBParam16SpecTable),
        SysExTable(sysExADInsBParam16AddrTable, sysExADInsBParam16SpecTable),
        SysExTable(sysExADInsBParam16AddrTable, sysExADInsBParam16SpecTable)};
    CommonParamsSysExSpecIFaceTableForMultiMode<std::uint8_t> masterEqSpec{
        18, SysExTable(sysExPerfMasterEqParam8AddrTable, sysExPerfMasterEqParam8SpecTable),
        SysExTable(sysExMultiMasterEqParam8AddrTable, sysExMultiMasterEqParam8SpecTable)};
    CommonParamsSysExSpecIFaceTableForMultiMode<std::uint8_t> masterEffect8Spec{
        1, SysExTable(sysExPerfMasterEffectParam8AddrTable, sysExPerfMasterEffectParam8SpecTable),
        SysExTable(sysExMultiMasterEffectParam8AddrTable, sysExMultiMasterEffectParam8SpecTable)};
    MasterEffectParamsSysExSpecIFaceTableForMultiMode masterEffect16Spec;
    PartParamsSysExSpecIFaceTableForMultiMode partVoiceSpec;
    PartEqParamsSysExSpecIFaceTableForAllMode partEqSpec;
    PartParam8SysExSpecIFaceTableForMultiMode partSpec;
    AudioPartParam8SysExSpecIFaceTableForMultiMode audioSpec;

    UpdaterAttachments updaters;
    // A borrowed pointer for getPartVoiceUpdater; the object belongs to updaters.
    MultiPartVoiceConvertUpdater* partVoice = nullptr;
};

MultiParameterUpdater::MultiParameterUpdater(Assistant* assistant, TGInterfaceBuffer* tgBuffer, TGInterfaceBuffer*,
                                             SysExMessageBuffer* sysExBuffer)
    : parts(std::make_unique<Parts>())
{
    Parts& p = *parts;
    // These specs choose among tables by mode and get the assistant before any updater is built on
    // them.
    for (auto* spec : {static_cast<MeassageSpecInterface<std::uint16_t>*>(&p.reverb16Spec),
                       static_cast<MeassageSpecInterface<std::uint16_t>*>(&p.chorus16Spec),
                       static_cast<MeassageSpecInterface<std::uint16_t>*>(&p.insASpec),
                       static_cast<MeassageSpecInterface<std::uint16_t>*>(&p.insBSpec)})
        spec->initAssistant(assistant);
    // The part EQ spec is of another class than the two beside it, so the casts give the braced
    // list a single element type.
    for (auto* spec : {static_cast<MeassageSpecInterface<std::uint8_t>*>(&p.reverb8Spec),
                       static_cast<MeassageSpecInterface<std::uint8_t>*>(&p.chorus8Spec),
                       static_cast<MeassageSpecInterface<std::uint8_t>*>(&p.partEqSpec)})
        spec->initAssistant(assistant);

    MultiParameterModel* multi = assistant->getMultiModel();
    UpdaterAttachments& u = p.updaters;
    auto* name = u.own(std::make_unique<MultiNameUpdater>(&p.nameSpec, assistant, sysExBuffer));
    auto* common = u.own(std::make_unique<MultiCommonUpdater>(&p.commonSpec, assistant, tgBuffer, sysExBuffer));
    auto* reverb16 = u.own(std::make_unique<ReverbUpdater>(&p.reverb16Spec, assistant, tgBuffer, sysExBuffer));
    auto* reverb8 = u.own(std::make_unique<Reverb8Updater>(&p.reverb8Spec, assistant, tgBuffer, sysExBuffer));
    auto* chorus16 = u.own(std::make_unique<ChorusUpdater>(&p.chorus16Spec, assistant, tgBuffer, sysExBuffer));
    auto* chorus8 = u.own(std::make_unique<Chorus8Updater>(&p.chorus8Spec, assistant, tgBuffer, sysExBuffer));
    auto* insA = u.own(std::make_unique<InsAUpdater>(&p.insASpec, assistant, tgBuffer, sysExBuffer));
    auto* insB = u.own(std::make_unique<InsBUpdater>(&p.insBSpec, assistant, tgBuffer, sysExBuffer));
    auto* masterEq = u.own(std::make_unique<MultiMasterEqUpdater>(&p.masterEqSpec, assistant, tgBuffer, sysExBuffer));
    auto* masterEffect8 =
        u.own(std::make_unique<MasterEffect8Updater>(&p.masterEffect8Spec, assistant, tgBuffer, sysExBuffer));
    auto* masterEffect16 =
        u.own(std::make_unique<MasterEffect16Updater>(&p.masterEffect16Spec, assistant, tgBuffer, sysExBuffer));
    auto* partVoice = u.own(std::make_unique<PartVoiceOnly>(&p.partVoiceSpec, assistant, tgBuffer, sysExBuffer));
    auto* partEq = u.own(std::make_unique<MultiPartEqUpdater>(&p.partEqSpec, assistant, tgBuffer, sysExBuffer));
    auto* part = u.own(std::make_unique<MultiPartUpdater>(&p.partSpec, assistant, tgBuffer, sysExBuffer));
    auto* audio = u.own(std::make_unique<MultiAudioInputUpdater>(&p.audioSpec, assistant, tgBuffer, sysExBuffer));
    p.partVoice = partVoice;

    u.attach(name, multi->common.name);
    u.attach(common, multi->common.param8);
    u.attach(reverb16, multi->reverb.param16);
    u.attach(reverb8, multi->reverb.param8);
    u.attach(chorus16, multi->chorus.param16);
    u.attach(chorus8, multi->chorus.param8);
    // The two insertions are attached as a pair: with fewer than two blocks neither gets an
    // updater.
    if (multi->adInsertion.blocks.getElementCount() > 1) {
        u.attach(insA, multi->adInsertion.blocks[0].param16);
        u.attach(insB, multi->adInsertion.blocks[1].param16);
    }
    u.attach(masterEq, multi->masterEq.param8);
    u.attach(masterEffect8, multi->masterEffect.param8);
    u.attach(masterEffect16, multi->masterEffect.param16);
    // The same three objects are attached to every part, and the block passed to execUpdate is
    // what tells the parts apart.
    for (std::uint16_t n = 0; n < multi->parts.getElementCount(); ++n)
        u.attach(partVoice, multi->parts[n].voice);
    for (std::uint16_t n = 0; n < multi->parts.getElementCount(); ++n)
        u.attach(partEq, multi->parts[n].eq.param8);
    for (std::uint16_t n = 0; n < multi->parts.getElementCount(); ++n)
        u.attach(part, multi->parts[n].param8);
    // The audio input is optional in the model, so its first entry is used only after the count is
    // checked.
    if (multi->audioInputParts.getElementCount() > 0)
        u.attach(audio, multi->audioInputParts[0].param8);
}

MultiParameterUpdater::~MultiParameterUpdater()
{
    // Runs while the multi model is still needed: each detach step refers to a block inside it, so
    // the model must be destroyed after this object.
    parts->updaters.detachAll();
}

// The set keeps ownership, so the pointer is good only as long as this object lives.
MultiPartVoiceConvertUpdater* MultiParameterUpdater::getPartVoiceUpdater()
{
    return parts->partVoice;
}

} // namespace CMA
