/*
 * Turns changes in the voice models into tone generator messages, MIDI messages and edit marks.
 * The constructor builds one updater per block kind and attaches it to that block in each part's
 * voice; the destructor detaches them all. An updater therefore serves many parts and finds the
 * one concerned from the reporting model part. The common and 8-bit element updaters choose
 * between recording into a running bulk and sending at once, and adapt some values on the way.
 * Twelve common parameters take another route, through the updater of the matching multi part, and
 * just while the state is voice.
 */
#include "parammodel/messaging/VoiceParameterUpdater.h"

#include "parammodel/MultiParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/messaging/ConvertUpdaters.h"
#include "parammodel/messaging/GroupIdManagementTool.h"
#include "parammodel/messaging/SendMessageTools.h"
#include "parammodel/messaging/SysExAddressTables.h"

#include <functional>
#include <vector>

namespace CMA {

namespace {

constexpr std::uint16_t Common_NoteShift = 6;
constexpr std::uint16_t Common_MonoPoly = 25;
constexpr std::uint16_t Element_Switch = 0;
constexpr std::uint16_t Element_ControllerSetFirst = 22;
constexpr std::uint16_t Element_ControllerSetLast = 27;
constexpr std::uint16_t Element_LfoSetFirst = 28;
constexpr std::uint16_t Element_LfoSetLast = 30;
constexpr std::uint16_t NormalVoiceElements = 8;
constexpr std::uint16_t Editor_CurrentSelectElement = 0;
constexpr std::uint16_t Editor_ElementSolo = 4;
constexpr std::uint16_t Bypass_Insertion = 2;
constexpr std::uint8_t Introduction_High = 0x0D;

// Voice common index -> multi part index.
struct ForwardPair {
    std::uint16_t common;
    std::uint16_t part;
};
// The left index is the one VoiceCommonUpdater receives, the right one is handed to the multi
// part's block: common 5 goes out as part index 12, common 16 as 53.
constexpr ForwardPair forwards[] = {
    {5, 12}, {6, 17}, {7, 43}, {8, 44}, {9, 45}, {10, 46}, {11, 47}, {12, 48}, {13, 50}, {14, 51}, {15, 52}, {16, 53},
};
static_assert(std::size(forwards) == 12);

// Packs up to eight consecutive switches, read from the model rather than from the value being
// reported. For 28..30 with 28 and 30 on, bits 0 and 2 are set and the result is 5.
std::uint8_t packSwitches(ModelSrv::ModelPart* part, std::uint16_t first, std::uint16_t last)
{
    std::uint8_t packed = 0;
    for (std::uint16_t i = first; i <= last; ++i)
        if (CollectInfoFromModelPart<std::uint8_t>::getValueFromIndx(part, i) != 0)
            packed = static_cast<std::uint8_t>(packed | (1u << (i - first)));
    return packed;
}

// The editor state of the voice's part is marked edited.
template <class Base> class PartEdit : public Base {
public:
    using Base::Base;
    // The index is ignored, as any edited parameter marks the whole part. Without an editor model,
    // or with a part number beyond its parts, nothing is marked.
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
        // Outside multi mode no part message goes out ahead of the change.
        if (!this->isStateMulti() || buffer == nullptr)
            return;
        buffer->setHeader(deviceByte, Introduction_High, 0x00, 0x00);
        buffer->setData(static_cast<std::uint8_t>(voicePartOf(part)));
        // F7 is the MIDI end-of-exclusive byte and has to follow the part number as the last byte.
        buffer->setData(std::uint8_t{0xF7});
        // The length is taken after both data bytes are in the buffer, so that it covers them as
        // well as the header.
        buffer->setCommandLength(buffer->getDataLength() + SysExMessageBuffer::ParameterHeaderLength);
        this->sendMIDICommonMessage(*buffer);
    }
};

// Insertion blocks: the type word is 0 while the editor's insertion bypass
// is "off".
template <class Base> class InsertionType : public Introduced<Base, std::uint16_t> {
public:
    using Introduced<Base, std::uint16_t>::Introduced;
    // Builds the 16-bit type word from the block's first two bytes, high byte first: bytes 1 and 2
    // give 1 * 256 + 2 = 258. A bypass value of 1 replaces the word by 0 and leaves the stored
    // type alone, so the type comes back once the bypass is lifted.
    std::uint16_t tgiFxTypeData(ModelSrv::ModelPart* part) override
    {
        AdditionalParameterModel* editor = this->getAddModel();
        // Starting from 0 makes a missing editor model count as not bypassed.
        std::uint8_t bypass = 0;
        if (editor != nullptr)
            (void)editor->bypass.param8.readValue(&bypass, Bypass_Insertion, false);
        if (bypass == 1)
            return 0;
        return static_cast<std::uint16_t>(this->getValueFromIndx(part, 0) * 256u + this->getValueFromIndx(part, 1));
    }
};

// A change of voice type affects the voice as a whole, so it triggers a bulk for the part instead
// of a single parameter message.
class VoiceTypeUpdater : public ModelUpdaterCma<std::uint8_t> {
public:
    explicit VoiceTypeUpdater(Assistant* assistant)
        : ModelUpdaterCma<std::uint8_t>(assistant, UpdaterBlockMask, UpdaterMessageBulkMask, 0)
    {
    }
    void execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t) override
    {
        SendMessageTools* tools = this->getAssistant()->getSendMessageTools();
        const auto p = static_cast<std::uint8_t>(voicePartOf(part));
        // Type 0 is a normal voice; any other value is treated as a drum voice.
        if (value != 0)
            tools->sendBulkTriggerToDrumVoice(p);
        else
            tools->sendBulkTriggerToNormalVoice(p);
    }
};

class VoiceCommonUpdater : public Introduced<VoiceCommonParam8ConvertUpdater, std::uint8_t> {
public:
    using Introduced::Introduced;

    // A value takes one of three tone generator routes: forwarded to the multi part, recorded into
    // the running bulk, or sent at once. MIDI output and the edit mark follow, and just for
    // changes made outside a bulk.
    void execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override
    {
        const bool collecting = this->isTgiBulkExecut();
        const int partIndex = VoiceParameterUpdater::multiPartIndexOf(index);
        // Forwarded indices never fall through to the other two routes. When the state is not
        // voice they cause no tone generator output here, but outside a bulk the MIDI message and
        // edit mark still follow.
        if (partIndex >= 0) {
            if (this->isStateVoice())
                forwardToMultiPart(part, value, index, static_cast<std::uint16_t>(partIndex));
        } else if (collecting) {
            if (this->isEnebleSendTgiBulkMessage() && this->tgiParamCode(index) != nullptr)
                this->drawUpTgIParameterCode(part, value, index);
        } else if (this->isEnebleSendTgiMessage()) {
            this->sendTgInterface(part, value, index);
        }
        // A bulk reports values that are already stored, so it must not raise MIDI messages or
        // mark the part as edited.
        if (collecting)
            return;
        // MIDI receives the value as stored; the mono/poly inversion belongs to
        // drawUpTgIParameterCode.
        if (this->isEnebleSendMidiMessage())
            this->sendMidiMessage(part, value, index);
        if (this->isEnebleExecEditFlag())
            this->execEditFlag(part, index);
    }
    bool drawUpTgIParameterCode(ModelSrv::ModelPart* part, std::uint8_t value, std::uint16_t index) override
    {
        // The tone generator gets the opposite sense of the stored switch: 0 becomes 1 and any
        // other value becomes 0.
        if (index == Common_MonoPoly)
            value = value == 0 ? 1 : 0;
        return Introduced::drawUpTgIParameterCode(part, value, index);
    }

private:
    // The multi part keeps its own value: only its TG value follows.
    void forwardToMultiPart(ModelSrv::ModelPart* part, std::uint8_t value, std::uint16_t index, std::uint16_t target)
    {
        MultiParameterModel* multi = this->getMltModel();
        // The voice's part number also selects the multi part, so it is checked against the number
        // of multi parts before use.
        const std::uint16_t p = voicePartOf(part);
        if (multi == nullptr || p >= multi->parts.getElementCount())
            return;
        // Note shift does not apply to a drum voice: whatever is stored, the value handed on is
        // 64.
        if (index == Common_NoteShift && voiceTypeOfRoot(part) != 0)
            value = 64;
        Assistant* assistant = this->getAssistant();
        // MIDI output is suspended around the hand-over, because the multi part's updater would
        // otherwise be free to send its own message for a change made to the voice. The resume
        // must follow on the same path, or output would stay suspended.
        assistant->suspendOutputMidi(GroupIdManagementTool::GroupId_ModeTransition);
        // Hands the value straight to the updater, using the index translated by the forwards
        // table.
        multi->parts[p].param8.handToFirstUpdater(value, target);
        assistant->resumeOutputMidi();
    }
};

template <class Base, class T> class ElementRecord : public Introduced<Base, T> {
public:
    using Introduced<Base, T>::Introduced;
    // Returns false, with nothing recorded, when the index has no code or there is no buffer. The
    // element id replaces byte 1 of the code, which lets one table serve all elements.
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

class VoiceElement8Updater : public ElementRecord<VoiceElementParam8ConvertUpdater, std::uint8_t> {
public:
    using ElementRecord::ElementRecord;

    // First works out the value to send, then either sends it at once or records it into the
    // running bulk. Outside a bulk, a change to one switch sends the packed byte of its whole set:
    // a change at 24 sends the state of 22 to 27.
    void execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override
    {
        const bool packedController = index >= Element_ControllerSetFirst && index <= Element_ControllerSetLast;
        const bool packedLfo = index >= Element_LfoSetFirst && index <= Element_LfoSetLast;
        std::uint8_t sent = value;
        // The element switch is combined with the editor's solo and mute state, so the value sent
        // can be 0 while the model still holds the switch as on.
        if (index == Element_Switch)
            sent = elementSwitchValue(part, value);
        else if (packedController)
            sent = packSwitches(part, Element_ControllerSetFirst, Element_ControllerSetLast);
        else if (packedLfo)
            sent = packSwitches(part, Element_LfoSetFirst, Element_LfoSetLast);

        // The once-per-set rule below applies to bulks alone. A live change has to go out
        // whichever switch of the set it touches.
        if (!this->isTgiBulkExecut()) {
            this->sendMessageToNormal(part, sent, index);
            return;
        }
        // Each packed byte is recorded once, with its last switch.
        if ((packedController && index != Element_ControllerSetLast) || (packedLfo && index != Element_LfoSetLast))
            return;
        // Indices without a code in the table are left out of the bulk.
        if (this->isEnebleSendTgiBulkMessage() && this->tgiParamCode(index) != nullptr)
            this->drawUpTgIParameterCode(part, sent, index);
    }

private:
    // A normal voice's element sounds only as solo and mute allow.
    std::uint8_t elementSwitchValue(ModelSrv::ModelPart* part, std::uint8_t value)
    {
        // The shared updater learns which element is meant from the parent node id of the
        // reporting part.
        const std::uint16_t element = this->getParentNodeId(part);
        AdditionalParameterModel* editor = this->getAddModel();
        const std::uint16_t p = voicePartOf(part);
        // Drum voices, element numbers from 8 up and parts without editor state have no solo or
        // mute here, so their switch passes unchanged.
        if (voiceTypeOfRoot(part) != 0 || element >= NormalVoiceElements || editor == nullptr ||
            p >= editor->parts.getElementCount())
            return value;
        auto& partState = editor->parts[p];
        const auto solo = this->getValueFromIndx(&partState.param8, Editor_ElementSolo);
        // Solo is tested before mute and overrides it. With element 2 selected, element 0 is sent
        // as 0, while element 2 keeps its own switch value even if it is muted; solo does not turn
        // on an element that is switched off.
        if (solo == 1)
            return this->getValueFromIndx(&partState.param8, Editor_CurrentSelectElement) != element ? 0 : value;
        // Without solo, a mute flag of 1 forces the switch to 0. The count check keeps an element
        // that has no editor state from being looked up.
        if (element < partState.elements.getElementCount() &&
            this->getValueFromIndx(&partState.elements[element].param8, 0) == 1)
            return 0;
        return value;
    }
};

using VoiceElement16Updater = ElementRecord<VoiceElementParam16ConvertUpdater, std::uint16_t>;
using VoiceNameUpdater = Introduced<VoiceCommonNameConvertUpdater, unsigned char>;
using VoiceInsertion8Updater = Introduced<EffectInsertionParam8ConvertUpdater, std::uint8_t>;
using VoiceInsertionLUpdater = InsertionType<EffectInsertionLParam16ConvertUpdater>;
using VoiceInsertionAUpdater = InsertionType<EffectInsertionAParam16ConvertUpdater>;
using VoiceInsertionBUpdater = InsertionType<EffectInsertionBParam16ConvertUpdater>;
using VoiceAudition8Updater = Introduced<VoiceAuditionParam8ConvertUpdater, std::uint8_t>;
using VoiceAudition16Updater = Introduced<VoiceAuditionParam16ConvertUpdater, std::uint16_t>;

} // namespace

// Returns -1 for a common index that stays with the voice, and callers test the sign before using
// the result as an index.
int VoiceParameterUpdater::multiPartIndexOf(std::uint16_t commonIndex)
{
    for (const ForwardPair& pair : forwards)
        if (pair.common == commonIndex)
            return pair.part;
    return -1;
}

// Owns the tables, the updaters and the list of removals. The tables come first because the
// updaters keep their addresses: members are destroyed in reverse order, so the updaters go before
// the tables.
struct VoiceParameterUpdater::Parts {
    CommonNameSysExSpecIFaceTableForVoiceMode nameSpec;
    VoiceCommonParam8SysExSpecInterfaceTable commonSpec;
    // Tables of this kind take a pair of address and spec tables, first for normal voices and then
    // for drum voices.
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

    // Holds updaters of unrelated types in one list. Each shared_ptr<void> is made from a typed
    // shared_ptr and keeps its deleter, so the right destructor still runs.
    std::vector<std::shared_ptr<void>> updaters;
    std::vector<std::function<void()>> detachers;

    // Takes ownership and returns a plain pointer for attaching. The pointer stays valid when the
    // vector grows, because growth moves the shared_ptr and not the updater it points to.
    template <class U> U* own(std::unique_ptr<U> updater)
    {
        // The address must be read before the move, which leaves the unique_ptr empty.
        U* raw = updater.get();
        updaters.push_back(std::shared_ptr<U>(std::move(updater)));
        return raw;
    }
    // Registers the updater for all indices of the block and stores the matching removal. The
    // block is captured by reference, so the voice models must still exist when the detachers run.
    template <class U, class Block> void attach(U* updater, Block& block)
    {
        block.addUpdater(updater, false, ModelSrv::ModelPartIndex_All);
        detachers.emplace_back([&block, updater] { block.removeUpdater(updater, false); });
    }
};

VoiceParameterUpdater::VoiceParameterUpdater(Assistant* assistant, TGInterfaceBuffer* tgBuffer,
                                             SysExMessageBuffer* sysExBuffer)
    : parts(std::make_unique<Parts>())
{
    // Parts lives on the heap, so the table addresses given to the updaters below stay fixed for
    // the lifetime of this object.
    Parts& p = *parts;
    // The insertion A and B tables need the assistant as well; they get it before any updater that
    // uses them is built or attached.
    p.insertionASpec.initAssistant(assistant);
    p.insertionBSpec.initAssistant(assistant);
    auto* name = p.own(std::make_unique<VoiceNameUpdater>(&p.nameSpec, assistant, sysExBuffer));
    auto* type = p.own(std::make_unique<VoiceTypeUpdater>(assistant));
    auto* common = p.own(std::make_unique<VoiceCommonUpdater>(&p.commonSpec, assistant, tgBuffer, sysExBuffer));
    auto* ins8 = p.own(std::make_unique<VoiceInsertion8Updater>(&p.insertion8Spec, assistant, tgBuffer, sysExBuffer));
    auto* insL = p.own(std::make_unique<VoiceInsertionLUpdater>(&p.insertionLSpec, assistant, tgBuffer, sysExBuffer));
    auto* insA = p.own(std::make_unique<VoiceInsertionAUpdater>(&p.insertionASpec, assistant, tgBuffer, sysExBuffer));
    auto* insB = p.own(std::make_unique<VoiceInsertionBUpdater>(&p.insertionBSpec, assistant, tgBuffer, sysExBuffer));
    auto* aud8 = p.own(std::make_unique<VoiceAudition8Updater>(&p.audition8Spec, assistant, sysExBuffer));
    auto* aud16 = p.own(std::make_unique<VoiceAudition16Updater>(&p.audition16Spec, assistant, sysExBuffer));
    auto* el8 = p.own(std::make_unique<VoiceElement8Updater>(&p.element8Spec, assistant, tgBuffer, sysExBuffer));
    auto* el16 = p.own(std::make_unique<VoiceElement16Updater>(&p.element16Spec, assistant, tgBuffer, sysExBuffer));

    VoiceParameterModelMap* voices = assistant->getVoiceModels();
    // The null test sits in the loop condition, so without a voice map the loop body never runs
    // and nothing is attached.
    for (std::uint16_t part = 0; voices != nullptr && part < voices->getPartSum(); ++part) {
        VoiceParameterModel* voice = voices->parts(part);
        // A part without a voice model is skipped, and the remaining parts are still attached.
        if (voice == nullptr)
            continue;
        p.attach(name, voice->common.name);
        p.attach(type, voice->common.type);
        p.attach(common, voice->common.param8);
        p.attach(ins8, voice->insertion.param8);
        p.attach(insL, voice->insertion.param16);
        // Blocks 0 and 1 are attached as a pair, so with fewer than two blocks neither of them
        // gets an updater.
        if (voice->insertion.blocks.getElementCount() > 1) {
            p.attach(insA, voice->insertion.blocks[0].param16);
            p.attach(insB, voice->insertion.blocks[1].param16);
        }
        p.attach(aud8, voice->audition.param8);
        p.attach(aud16, voice->audition.param16);
        // The same two updaters serve the elements of all parts; the element and part numbers are
        // worked out again at each update.
        for (std::uint16_t e = 0; e < voice->elements.getElementCount(); ++e) {
            p.attach(el8, voice->elements[e].param8);
            p.attach(el16, voice->elements[e].param16);
        }
    }
}

VoiceParameterUpdater::~VoiceParameterUpdater()
{
    // Detaching happens in the destructor body, before parts and the updaters in it are destroyed,
    // so no block is left pointing at a dead updater.
    for (auto& detach : parts->detachers)
        detach();
}

} // namespace CMA
