/*
 * Records the metronome voice's common and element parameters into the tone generator buffer while
 * a bulk is being collected; outside a bulk its updaters do nothing. The constructor attaches one
 * shared updater per block kind to the metronome model, and the destructor detaches them. When a
 * block reports a value, execUpdate filters it, adapts it (inverted, packed or offset) and passes
 * it to drawUpTgIParameterCode. Element records are told apart by the node id of the reporting
 * part, since the elements share the same updater objects.
 */
#include "parammodel/messaging/MetronomeParameterUpdater.h"

#include "parammodel/VoiceParameterModel.h"
#include "parammodel/messaging/ConvertUpdaters.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace CMA {

namespace {

constexpr std::uint16_t Common_MonoPoly = 25;
constexpr std::uint16_t Element_ControllerSetFirst = 22;
constexpr std::uint16_t Element_ControllerSetLast = 27;
constexpr std::uint16_t Element_LfoSetFirst = 28;
constexpr std::uint16_t Element_LfoSetLast = 30;
constexpr std::uint16_t Element_CutoffFrequency = 85;

// Element index -> metronome common index of its offset.
struct OffsetPair {
    std::uint16_t element;
    std::uint16_t common;
};
// Two element indices may share one common offset: 38 and 39 both use 8, 94 and 95 both use 12.
constexpr OffsetPair elementOffsets[] = {
    {37, 7}, {38, 8}, {39, 8}, {41, 10}, {45, 9}, {85, 15}, {87, 16}, {93, 11}, {94, 12}, {95, 12}, {96, 13}, {102, 14},
};
static_assert(std::size(elementOffsets) == 12);

// The switches first..last of an element block as one byte, bit 0 = first.
std::uint8_t packSwitches(ModelSrv::ModelPart* part, std::uint16_t first, std::uint16_t last)
{
    // Example: for 22..27 with switches 22 and 24 on, bits 0 and 2 are set and the result is 5.
    // The range may span at most eight switches, or the cast drops the upper ones.
    std::uint8_t packed = 0;
    for (std::uint16_t i = first; i <= last; ++i)
        if (CollectInfoFromModelPart<std::uint8_t>::getValueFromIndx(part, i) != 0)
            packed = static_cast<std::uint8_t>(packed | (1u << (i - first)));
    return packed;
}

class MetronomeCommonUpdater : public MetronomeCommonParam8ConvertUpdater {
public:
    using MetronomeCommonParam8ConvertUpdater::MetronomeCommonParam8ConvertUpdater;

    void execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override
    {
        // Pan and note shift belong to the part, not to the click voice.
        if (!this->isTgiBulkExecut() || !this->isEnebleSendTgiBulkMessage() || index == 5 || index == 6)
            return;
        // An index without a code in the table has no tone generator counterpart and is skipped.
        if (this->tgiParamCode(index) != nullptr)
            this->drawUpTgIParameterCode(part, value, index);
    }
    bool drawUpTgIParameterCode(ModelSrv::ModelPart* part, std::uint8_t value, std::uint16_t index) override
    {
        // The tone generator gets the opposite sense of the stored switch: 0 is sent as 1, any
        // other value as 0.
        if (index == Common_MonoPoly)
            value = value == 0 ? 1 : 0;
        return MetronomeCommonParam8ConvertUpdater::drawUpTgIParameterCode(part, value, index);
    }
};

// Element records carry the element id in place of the table's second byte.
template <class Base, class T> class ElementRecord : public Base {
public:
    using Base::Base;
    // Returns false, with nothing recorded, when the index has no code or there is no buffer.
    // Otherwise bytes 0, 2 and 3 of the code are kept and byte 1 gives way to the element id.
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

class MetronomeElement8Updater : public ElementRecord<MetronomeElementParam8ConvertUpdater, std::uint8_t> {
public:
    using ElementRecord::ElementRecord;

    void execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override
    {
        if (!this->isTgiBulkExecut() || !this->isEnebleSendTgiBulkMessage() || this->tgiParamCode(index) == nullptr)
            return;
        std::uint8_t recorded = value;
        // The two switch sets are adjacent (22..27 and 28..30), so one range test covers both. The
        // incoming value is not used here, because the packed byte is read back from the model.
        if (index >= Element_ControllerSetFirst && index <= Element_LfoSetLast) {
            // Each packed byte is recorded once, with its last switch.
            if (index == Element_ControllerSetLast)
                recorded = packSwitches(part, Element_ControllerSetFirst, Element_ControllerSetLast);
            else if (index == Element_LfoSetLast)
                recorded = packSwitches(part, Element_LfoSetFirst, Element_LfoSetLast);
            else
                return;
        } else if (const int common = MetronomeParameterUpdater::commonOffsetIndex(index); common >= 0) {
            // The recorded value is the element's own value shifted by the voice-wide one; the
            // model itself is left unchanged.
            recorded = MetronomeParameterUpdater::offsetElementValue(index, value, commonValue(part, common));
        }
        this->drawUpTgIParameterCode(part, recorded, index);
    }

private:
    static std::uint8_t commonValue(ModelSrv::ModelPart* part, int index)
    {
        // The common block is reached through the root of the element's part, so the part has to
        // hang below a VoiceParameterModel for an offset to apply.
        auto* voice = part != nullptr ? dynamic_cast<VoiceParameterModel*>(part->getRoot()) : nullptr;
        // 64 is the neutral offset: offsetElementValue subtracts it again, so the element value
        // passes through as it is.
        if (voice == nullptr)
            return 64;
        return static_cast<std::uint8_t>(getValueFromIndx(&voice->common.param8, static_cast<std::uint16_t>(index)));
    }
};

class MetronomeElement16Updater : public ElementRecord<MetronomeElementParam16ConvertUpdater, std::uint16_t> {
public:
    using ElementRecord::ElementRecord;

    // 16-bit element values need no packing or offset and are recorded unchanged.
    void execUpdate(ModelSrv::ModelPart* part, const std::uint16_t& value, std::uint16_t index) override
    {
        if (this->isTgiBulkExecut() && this->isEnebleSendTgiBulkMessage() && this->tgiParamCode(index) != nullptr)
            this->drawUpTgIParameterCode(part, value, index);
    }
};

} // namespace

// Returns -1 for an element index without an offset; callers test the sign before using the result
// as an index.
int MetronomeParameterUpdater::commonOffsetIndex(std::uint16_t index)
{
    for (const OffsetPair& pair : elementOffsets)
        if (pair.element == index)
            return pair.common;
    return -1;
}

// Adds the common value as an offset centred on 64. For index 37, value 100 with common 100 gives
// 136 and is held at 127, while value 20 with common 10 gives -34 and is held at 0. For index 85
// the top is 255, so value 200 with common 74 gives 210.
std::uint8_t MetronomeParameterUpdater::offsetElementValue(std::uint16_t index, std::uint8_t value, std::uint8_t common)
{
    if (commonOffsetIndex(index) < 0)
        return value;
    const int top = index == Element_CutoffFrequency ? 255 : 127;
    // The sum is formed in int, so it can go below 0 or above 255 before the clamp brings it back
    // into byte range.
    return static_cast<std::uint8_t>(std::clamp(int{common} + int{value} - 64, 0, top));
}

// The tables are declared before the updaters that hold their addresses, so they are destroyed
// after them.
struct MetronomeParameterUpdater::Parts {
    MetronomeSpecinterfaceTable<std::uint8_t> spec8;
    MetronomeSpecinterfaceTable<std::uint16_t> spec16;
    std::unique_ptr<MetronomeCommonUpdater> common;
    std::unique_ptr<MetronomeElement8Updater> element8;
    std::unique_ptr<MetronomeElement16Updater> element16;
    std::vector<std::function<void()>> detachers;

    // Registers the updater and stores the matching removal. The closure keeps a reference to the
    // block and a raw pointer to the updater, so both must still exist when the detachers run.
    template <class U, class Block> void attach(U* updater, Block& block)
    {
        block.addUpdater(updater, false, ModelSrv::ModelPartIndex_All);
        detachers.emplace_back([&block, updater] { block.removeUpdater(updater, false); });
    }
};

MetronomeParameterUpdater::MetronomeParameterUpdater(Assistant* assistant, TGInterfaceBuffer* tgBuffer,
                                                     SysExMessageBuffer* sysExBuffer)
    : parts(std::make_unique<Parts>())
{
    Parts& p = *parts;
    p.common = std::make_unique<MetronomeCommonUpdater>(&p.spec8, assistant, tgBuffer, sysExBuffer);
    p.element8 = std::make_unique<MetronomeElement8Updater>(&p.spec8, assistant, tgBuffer, sysExBuffer);
    p.element16 = std::make_unique<MetronomeElement16Updater>(&p.spec16, assistant, tgBuffer, sysExBuffer);
    // Without a metronome model the updaters exist but stay unattached, and the destructor has
    // nothing to undo.
    VoiceParameterModel* metronome = assistant->getMetronomeModel(0);
    if (metronome == nullptr)
        return;
    p.attach(p.common.get(), metronome->common.param8);
    for (std::uint16_t e = 0; e < metronome->elements.getElementCount(); ++e) {
        p.attach(p.element8.get(), metronome->elements[e].param8);
        p.attach(p.element16.get(), metronome->elements[e].param16);
    }
}

MetronomeParameterUpdater::~MetronomeParameterUpdater()
{
    // This runs before the parts member is destroyed, so the blocks let go of the updaters while
    // these are still alive.
    for (auto& detach : parts->detachers)
        detach();
}

} // namespace CMA
