/*
 * Connects the parameters of each voice model to updaters that pass a change on as tone generator
 * records, MIDI SysEx messages and an edited mark. The constructor builds one set of updaters and
 * attaches it to all voices found, so an updater works out its part, and for elements its element,
 * from the model part given with each call. The updaters also share the two message buffers.
 * Several of them behave differently while a bulk is being collected: they then add records
 * instead of sending single messages. Some changes reach further than their own parameter, into
 * the multi part, the insertion blocks or a whole-voice bulk.
 */
#include "parammodel/messaging/updaters/VoiceParameterUpdater.h"

#include "parammodel/MultiParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/messaging/messages/SysExAddressTables.h"
#include "parammodel/messaging/tools/GroupIdManagementTool.h"
#include "parammodel/messaging/tools/SendMessageTools.h"
#include "parammodel/messaging/updaters/ConvertUpdaters.h"

namespace CMA {

namespace {

constexpr std::uint16_t Common_NoteShift = 6;
constexpr std::uint16_t Common_MonoPoly = 25;
constexpr std::uint16_t Element_Switch = 0;
constexpr std::uint16_t NormalVoiceElements = 8;
constexpr std::uint16_t Editor_CurrentSelectElement = 0;
constexpr std::uint16_t Editor_ElementSolo = 4;
constexpr std::uint16_t Bypass_Insertion = 2;
constexpr std::uint8_t Introduction_High = 0x0D;
constexpr std::uint16_t Insertion_ConnectType = 0;
constexpr std::uint8_t Connect_Vocoder = 3;

// Voice common index -> multi part index.
struct ForwardPair {
    std::uint16_t common;
    std::uint16_t part;
};
// The part indexes do not follow the common indexes by a fixed offset (5 gives 12, 6 gives 17, 12
// gives 48, 13 gives 50), so they have to be looked up.
constexpr ForwardPair forwards[] = {
    {5, 12}, {6, 17}, {7, 43}, {8, 44}, {9, 45}, {10, 46}, {11, 47}, {12, 48}, {13, 50}, {14, 51}, {15, 52}, {16, 53},
};
static_assert(std::size(forwards) == 12);

// The editor state of the voice's part is marked edited.
template <class Base> class PartEdit : public Base {
public:
    using Base::Base;
    // The parameter index is ignored: whichever parameter changes, the same mark is set for the
    // whole part. Without an editor model, or for a part it does not hold, nothing is marked.
    void execEditFlag(ModelSrv::ModelPart* part, std::uint16_t) override
    {
        AdditionalParameterModel* editor = this->getAddModel();
        const std::uint16_t p = voicePartOf(part);
        if (editor != nullptr && p < editor->parts.getElementCount())
            storeWithoutNotice(&editor->parts[p].param8, EditorIndex_ModeEditCompare, ModeEdit_Edited);
    }
};

// In multi mode a voice parameter change is preceded by the part it is for
// (address 0D 00 00, one data byte).
template <class Base, class V> class Introduced : public PartEdit<Base> {
public:
    using PartEdit<Base>::PartEdit;
    void sendMidiMessageIntroduction(ModelSrv::ModelPart* part, V, std::uint16_t, std::uint8_t deviceByte) override
    {
        SysExMessageBuffer* buffer = this->sysExBuffer;
        if (!this->isStateMulti() || buffer == nullptr)
            return;
        // The header, the part byte and the closing F7, which ends a SysEx message, go in before
        // the length is set, because the length is worked out from the data already in the buffer.
        // This buffer is shared with other updaters, so the introduction has to be sent before
        // anything else is written to it.
        buffer->setHeader(deviceByte, Introduction_High, 0x00, 0x00);
        buffer->setData(static_cast<std::uint8_t>(voicePartOf(part)));
        buffer->setData(std::uint8_t{0xF7});
        buffer->setCommandLength(buffer->getDataLength() + SysExMessageBuffer::ParameterHeaderLength);
        this->sendMIDICommonMessage(*buffer);
    }
};

// Insertion blocks: the type word is 0 while the editor's insertion bypass
// is "off". A block reaches the tone generator only through the part's
// insertion unit; the insertion-L block (vocoder) only through unit code 0.
template <class Base, bool UnitZeroOnly>
class InsertionType : public Introduced<EffectTypeWord<Base, Bypass_Insertion>, std::uint16_t> {
    using Sender = Introduced<EffectTypeWord<Base, Bypass_Insertion>, std::uint16_t>;

public:
    using Sender::Sender;
    bool drawUpTgIParameterCode(ModelSrv::ModelPart* part, std::uint16_t value, std::uint16_t index) override
    {
        std::uint8_t unit = 0;
        // The unit is looked at only when the lookup succeeds, so its starting 0 is not mistaken
        // for a real unit code 0. With unit 2, for example, the insertion-L block adds no record
        // and returns false, while blocks A and B go on to the normal record.
        if (!insertionUnitCode(this->getAssistant(), voicePartOf(part), unit) || (UnitZeroOnly && unit != 0))
            return false;
        return Sender::drawUpTgIParameterCode(part, value, index);
    }
};

// A change of voice type is not sent as a single parameter: it triggers a bulk of the whole voice,
// in drum form for any value but 0 and in normal form for 0.
class VoiceCommonTypeConvertUpdater : public ModelUpdaterCma<std::uint8_t> {
public:
    explicit VoiceCommonTypeConvertUpdater(Assistant* assistant)
        : ModelUpdaterCma<std::uint8_t>(assistant, UpdaterBlockMask, UpdaterMessageBulkMask, 0)
    {
    }
    void execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t) override
    {
        SendMessageTools* tools = this->getAssistant()->getSendMessageTools();
        const auto p = static_cast<std::uint8_t>(voicePartOf(part));
        if (value != 0)
            tools->sendBulkTriggerToDrumVoice(p);
        else
            tools->sendBulkTriggerToNormalVoice(p);
    }
};

class VoiceCommonUpdater : public Introduced<VoiceCommonParam8ConvertUpdater, std::uint8_t> {
public:
    using Introduced::Introduced;

    // An index with a multi part counterpart gets no tone generator record of its own here. In
    // voice state, index 7 is handed to part index 43, also while collecting; in other states that
    // step does nothing. An index without a counterpart adds a record while collecting, if it has
    // a code, and is otherwise sent at once.
    void execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override
    {
        const bool collecting = this->isTgiBulkExecut();
        const int partIndex = VoiceParameterUpdater::multiPartIndexOf(index);
        if (partIndex >= 0) {
            if (this->isStateVoice())
                forwardToMultiPart(part, value, index, static_cast<std::uint16_t>(partIndex));
        } else if (collecting) {
            if (this->isEnebleSendTgiBulkMessage() && this->tgiParamCode(index) != nullptr)
                this->drawUpTgIParameterCode(part, value, index);
        } else if (this->isEnebleSendTgiMessage()) {
            this->sendTgInterface(part, value, index);
        }
        // Collecting ends here, so a bulk neither repeats the values as MIDI messages nor marks
        // the part as edited.
        if (collecting)
            return;
        // This also runs for forwarded indexes: the voice's own MIDI message goes out here, since
        // MIDI output is suspended during the forwarding.
        if (this->isEnebleSendMidiMessage())
            this->sendMidiMessage(part, value, index);
        if (this->isEnebleExecEditFlag())
            this->execEditFlag(part, index);
    }
    bool drawUpTgIParameterCode(ModelSrv::ModelPart* part, std::uint8_t value, std::uint16_t index) override
    {
        // The tone generator record carries this switch reversed: 0 becomes 1, and any other value
        // becomes 0. The change is made on a local copy, so execUpdate still hands the unreversed
        // value to sendMidiMessage.
        if (index == Common_MonoPoly)
            value = value == 0 ? 1 : 0;
        return Introduced::drawUpTgIParameterCode(part, value, index);
    }

private:
    // The multi part keeps its own value: only its TG value follows.
    void forwardToMultiPart(ModelSrv::ModelPart* part, std::uint8_t value, std::uint16_t index, std::uint16_t target)
    {
        MultiParameterModel* multi = this->getMltModel();
        const std::uint16_t p = voicePartOf(part);
        if (multi == nullptr || p >= multi->parts.getElementCount())
            return;
        // A voice whose type is not 0 gets the fixed value 64, whatever is stored: a stored 70
        // still arrives at part index 17 as 64.
        if (index == Common_NoteShift && voiceTypeOfRoot(part) != 0)
            value = 64;
        Assistant* assistant = this->getAssistant();
        // Suspend and resume must stay paired around the hand-over, so a return added between them
        // would have to resume first.
        assistant->suspendOutputMidi(GroupIdManagementTool::GroupId_ModeTransition);
        multi->parts[p].param8.handToFirstUpdater(value, target);
        assistant->resumeOutputMidi();
    }
};

template <class Base, class T> using ElementRecord = Introduced<ElementRecordStep<Base, T>, T>;

class VoiceElement8Updater : public ElementRecord<VoiceElementParam8ConvertUpdater, std::uint8_t> {
public:
    using Introduced::Introduced;

    void execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override
    {
        // While collecting, a change only adds its record: nothing to work
        // out where none is built.
        const bool collecting = this->isTgiBulkExecut();
        if (collecting && (!this->isEnebleSendTgiBulkMessage() || this->tgiParamCode(index) == nullptr))
            return;
        // Works on a copy, so the packing and the solo and mute rules change what is sent and not
        // the value passed in.
        std::uint8_t sent = value;
        const bool packed = packedElementSwitches(part, index, sent);
        // Comes after the packing step and starts again from the original value, so for the
        // element switch this result is the one that counts.
        if (index == Element_Switch)
            sent = elementSwitchValue(part, value);

        if (!collecting) {
            this->sendMessageToNormal(part, sent, index);
            return;
        }
        // While collecting, a packed index adds a record only if recordsPackedElementByte accepts
        // it. A single change has already left through the branch above and does not face this
        // test.
        if (packed && !recordsPackedElementByte(index))
            return;
        this->drawUpTgIParameterCode(part, sent, index);
    }

private:
    // A normal voice's element sounds only as solo and mute allow.
    std::uint8_t elementSwitchValue(ModelSrv::ModelPart* part, std::uint8_t value)
    {
        const std::uint16_t element = this->getParentNodeId(part);
        AdditionalParameterModel* editor = this->getAddModel();
        const std::uint16_t p = voicePartOf(part);
        // The value passes unchanged for a voice type other than 0, for elements from 8 up, and
        // where no editor state exists for the part.
        if (voiceTypeOfRoot(part) != 0 || element >= NormalVoiceElements || editor == nullptr ||
            p >= editor->parts.getElementCount())
            return value;
        auto& partState = editor->parts[p];
        const auto solo = this->getValueFromIndx(&partState.param8, Editor_ElementSolo);
        // Solo is tested before mute and returns in both cases, so mute has no effect while solo
        // is on. With element 2 selected, element 2 keeps its own switch value, even if that is 0
        // or it is muted, and element 3 gets 0.
        if (solo == 1)
            return this->getValueFromIndx(&partState.param8, Editor_CurrentSelectElement) != element ? 0 : value;
        // Without solo, an element whose editor value at index 0 is 1 is sent as 0; elements
        // beyond the editor's count keep their value.
        if (element < partState.elements.getElementCount() &&
            this->getValueFromIndx(&partState.elements[element].param8, 0) == 1)
            return 0;
        return value;
    }
};

using VoiceElement16Updater = ElementRecord<VoiceElementParam16ConvertUpdater, std::uint16_t>;
using VoiceNameUpdater = Introduced<VoiceCommonNameConvertUpdater, unsigned char>;
using VoiceInsertionLUpdater = InsertionType<EffectInsertionLParam16ConvertUpdater, true>;
using VoiceInsertionAUpdater = InsertionType<EffectInsertionAParam16ConvertUpdater, false>;
using VoiceInsertionBUpdater = InsertionType<EffectInsertionBParam16ConvertUpdater, false>;

// "Insertion Connect Type": the record names the part's insertion unit; a
// change sends the effect again that the new connection uses, so the unit
// runs it: both insertion blocks for parallel and the two serial orders,
// the insertion-L block for the vocoder.
class VoiceInsertion8Updater : public Introduced<EffectInsertionParam8ConvertUpdater, std::uint8_t> {
public:
    using Introduced::Introduced;

    void execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override
    {
        // The connection itself is handled first, and the effect words follow it. While
        // collecting, no words are sent again from here.
        Introduced::execUpdate(part, value, index);
        if (index == Insertion_ConnectType && !this->isTgiBulkExecut())
            resendEffect(part, value);
    }
    bool drawUpTgIParameterCode(ModelSrv::ModelPart* part, std::uint8_t value, std::uint16_t index) override
    {
        const std::uint8_t* code = this->tgiParamCode(index);
        std::uint8_t unit = 0;
        if (code == nullptr || this->tgBuffer == nullptr ||
            !insertionUnitCode(this->getAssistant(), voicePartOf(part), unit))
            return false;
        // The second byte of the parameter's code is replaced by the unit found for the part; the
        // other three are used as they stand. With no code, no buffer or no unit, nothing is added
        // and the result is false.
        this->tgBuffer->addParameInterface(code[0], unit, code[2], code[3], value);
        return true;
    }

private:
    void resendEffect(ModelSrv::ModelPart* part, std::uint8_t connectType)
    {
        auto* voice = part != nullptr ? dynamic_cast<VoiceParameterModel*>(part->getRoot()) : nullptr;
        // A part whose root is not a voice model, or a connection value above 3, leads to no
        // resend.
        if (voice == nullptr || connectType > Connect_Vocoder)
            return;
        Assistant* assistant = this->getAssistant();
        // The effect words themselves have not changed, so MIDI output is held back while they are
        // handed to the updaters again.
        assistant->suspendOutputMidi(GroupIdManagementTool::GroupId_ModeTransition);
        if (connectType == Connect_Vocoder) {
            resendBlock(voice->insertion.param16);
        } else {
            auto& blocks = voice->insertion.blocks;
            // Values 0 to 2 resend the first two blocks, or fewer if the voice has fewer.
            for (std::uint16_t b = 0; b < blocks.getElementCount() && b < 2; ++b)
                resendBlock(blocks[b].param16);
        }
        assistant->resumeOutputMidi();
    }

    // Every word the current type uses goes to the block's first updater
    // (nothing is stored); the completion then sends a pending type record.
    static void resendBlock(ModelParams<std::uint16_t>& block)
    {
        ModelSrv::ParameterSpecInterface<std::uint16_t>* spec = block.getSpec();
        if (spec == nullptr)
            return;
        // The type link stays off for the whole loop and the completion call, and is set back at
        // the end. An early return added below this line would leave it off.
        spec->setTypeLink(false);
        for (std::uint16_t w = 0; w < block.getElementSum(); ++w) {
            std::uint16_t value = 0;
            // A word that is not published, or that cannot be read, is skipped and the loop goes
            // on with the next one.
            if (!spec->isPublished(w) || block.readValue(&value, w, false) != ModelSrv::ModelRes_Success)
                continue;
            block.handToFirstUpdater(value, w);
        }
        block.sendInitialize(block.getRoot());
        spec->setTypeLink(true);
    }
};
using VoiceAudition8Updater = Introduced<VoiceAuditionParam8ConvertUpdater, std::uint8_t>;
using VoiceAudition16Updater = Introduced<VoiceAuditionParam16ConvertUpdater, std::uint16_t>;

} // namespace

// Gives -1 for an index that stays with the voice: 6 gives 17, while 25 gives -1. The result is a
// signed int so that callers can test for 0 or above.
int VoiceParameterUpdater::multiPartIndexOf(std::uint16_t commonIndex)
{
    for (const ForwardPair& pair : forwards)
        if (pair.common == commonIndex)
            return pair.part;
    return -1;
}

// Holds the spec tables together with the updaters that point to them. Members are destroyed in
// reverse order, so the updaters, declared last, go before the tables they use; keep them last.
struct VoiceParameterUpdater::Parts {
    CommonNameSysExSpecIFaceTableForVoiceMode nameSpec;
    VoiceCommonParam8SysExSpecInterfaceTable commonSpec;
    // The table pairs are given with the normal voice first and the drum voice second, here and in
    // the specs below; the order has to be kept.
    CommonParamsSysExSpecIFaceTableForVoiceMode<std::uint8_t> insertion8Spec{
        1, SysExTable(sysExNormalVoiceInsParam8AddrTable, sysExNormalVoiceInsParam8SpecTable),
        SysExTable(sysExDrumVoiceInsParam8AddrTable, sysExDrumVoiceInsParam8SpecTable)};
    InsLParamsSysExSpecIFaceTableForVoiceMode insertionLSpec;
    InsParamsSysExSpecIFaceTableForVoiceMode insertionASpec{
        SysExTable(sysExNormalVoiceInsAParam16AddrTable, sysExNormalVoiceInsAParam16SpecTable),
        SysExTable(sysExDrumVoiceInsAParam16AddrTable, sysExDrumVoiceInsAParam16SpecTable)};
    InsParamsSysExSpecIFaceTableForVoiceMode insertionBSpec{
        SysExTable(sysExNormalVoiceInsBParam16AddrTable, sysExNormalVoiceInsBParam16SpecTable),
        SysExTable(sysExDrumVoiceInsBParam16AddrTable, sysExDrumVoiceInsBParam16SpecTable)};
    CommonParamsSysExSpecIFaceTableForVoiceMode<std::uint8_t> audition8Spec{
        2, SysExTable(sysExNormalVoiceAuditionParam8AddrTable, sysExNormalVoiceAuditionParam8SpecTable),
        SysExTable(sysExDrumVoiceAuditionParam8AddrTable, sysExDrumVoiceAuditionParam8SpecTable)};
    CommonParamsSysExSpecIFaceTableForVoiceMode<std::uint16_t> audition16Spec{
        1, SysExTable(sysExNormalVoiceAuditionParam16AddrTable, sysExNormalVoiceAuditionParam16SpecTable),
        SysExTable(sysExDrumVoiceAuditionParam16AddrTable, sysExDrumVoiceAuditionParam16SpecTable)};
    VoiceElementParam8SpecInterface element8Spec;
    VoiceElementParam16SpecInterface element16Spec;

    UpdaterAttachments updaters;
};

// The assistant must not be null, since it is used directly. The updaters work with the assistant
// and buffers passed in and do not own them, so these have to stay valid as long as the updaters
// are attached.
VoiceParameterUpdater::VoiceParameterUpdater(Assistant* assistant, TGInterfaceBuffer* tgBuffer,
                                             SysExMessageBuffer* sysExBuffer)
    : parts(std::make_unique<Parts>())
{
    Parts& p = *parts;
    UpdaterAttachments& u = p.updaters;
    // The specs of blocks A and B are given the assistant before the updaters that use them are
    // built.
    p.insertionASpec.initAssistant(assistant);
    p.insertionBSpec.initAssistant(assistant);
    auto* name = u.own(std::make_unique<VoiceNameUpdater>(&p.nameSpec, assistant, sysExBuffer));
    auto* type = u.own(std::make_unique<VoiceCommonTypeConvertUpdater>(assistant));
    auto* common = u.own(std::make_unique<VoiceCommonUpdater>(&p.commonSpec, assistant, tgBuffer, sysExBuffer));
    auto* ins8 = u.own(std::make_unique<VoiceInsertion8Updater>(&p.insertion8Spec, assistant, tgBuffer, sysExBuffer));
    auto* insL = u.own(std::make_unique<VoiceInsertionLUpdater>(&p.insertionLSpec, assistant, tgBuffer, sysExBuffer));
    auto* insA = u.own(std::make_unique<VoiceInsertionAUpdater>(&p.insertionASpec, assistant, tgBuffer, sysExBuffer));
    auto* insB = u.own(std::make_unique<VoiceInsertionBUpdater>(&p.insertionBSpec, assistant, tgBuffer, sysExBuffer));
    // Like the name updater, the two audition updaters are given only the SysEx buffer and no tone
    // generator buffer.
    auto* aud8 = u.own(std::make_unique<VoiceAudition8Updater>(&p.audition8Spec, assistant, sysExBuffer));
    auto* aud16 = u.own(std::make_unique<VoiceAudition16Updater>(&p.audition16Spec, assistant, sysExBuffer));
    auto* el8 = u.own(std::make_unique<VoiceElement8Updater>(&p.element8Spec, assistant, tgBuffer, sysExBuffer));
    auto* el16 = u.own(std::make_unique<VoiceElement16Updater>(&p.element16Spec, assistant, tgBuffer, sysExBuffer));

    VoiceParameterModelMap* voices = assistant->getVoiceModels();
    // If there is no voice map, the updaters exist but are attached to nothing; parts without a
    // voice are passed over.
    for (std::uint16_t part = 0; voices != nullptr && part < voices->getPartSum(); ++part) {
        VoiceParameterModel* voice = voices->parts(part);
        if (voice == nullptr)
            continue;
        u.attach(name, voice->common.name);
        u.attach(type, voice->common.type);
        u.attach(common, voice->common.param8);
        u.attach(ins8, voice->insertion.param8);
        u.attach(insL, voice->insertion.param16);
        // Blocks A and B are attached together or not at all: a voice with a single block gets
        // neither updater.
        if (voice->insertion.blocks.getElementCount() > 1) {
            u.attach(insA, voice->insertion.blocks[0].param16);
            u.attach(insB, voice->insertion.blocks[1].param16);
        }
        u.attach(aud8, voice->audition.param8);
        u.attach(aud16, voice->audition.param16);
        // The same two updaters serve all elements of all voices; elementSwitchValue, for
        // instance, finds its element through the parent node id of the part it is given.
        for (std::uint16_t e = 0; e < voice->elements.getElementCount(); ++e) {
            u.attach(el8, voice->elements[e].param8);
            u.attach(el16, voice->elements[e].param16);
        }
    }
}

VoiceParameterUpdater::~VoiceParameterUpdater()
{
    // The voice models belong to the assistant's map and can outlive this object, so the updaters
    // are taken off them before the parts are destroyed. Otherwise a later parameter change could
    // reach a deleted updater.
    parts->updaters.detachAll();
}

} // namespace CMA
