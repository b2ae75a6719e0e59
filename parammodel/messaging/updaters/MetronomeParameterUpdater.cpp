/*
 * Adds the metronome voice's values to the tone generator records while a bulk is being collected.
 * One updater handles the common block, and two are shared by all elements, one for 8-bit and one
 * for 16-bit values. Element values that have a common offset are combined with it before they are
 * recorded, so the common block is read while an element is processed. Everything is built and
 * attached in the constructor and detached in the destructor.
 */
#include "parammodel/messaging/updaters/MetronomeParameterUpdater.h"

#include "parammodel/VoiceParameterModel.h"
#include "parammodel/messaging/updaters/ConvertUpdaters.h"

#include <algorithm>

namespace CMA {

namespace {

constexpr std::uint16_t Common_MonoPoly = 25;
constexpr std::uint16_t Element_CutoffFrequency = 85;

// Element index -> metronome common index of its offset.
struct OffsetPair {
    std::uint16_t element;
    std::uint16_t common;
};
// The element index is unique here but the common index is not: elements 38 and 39 both take
// common 8, and 94 and 95 both take common 12.
constexpr OffsetPair elementOffsets[] = {
    {37, 7}, {38, 8}, {39, 8}, {41, 10}, {45, 9}, {85, 15}, {87, 16}, {93, 11}, {94, 12}, {95, 12}, {96, 13}, {102, 14},
};
static_assert(std::size(elementOffsets) == 12);

class MetronomeCommonUpdater : public MetronomeCommonParam8ConvertUpdater {
public:
    using MetronomeCommonParam8ConvertUpdater::MetronomeCommonParam8ConvertUpdater;

    void execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override
    {
        // Pan and note shift belong to the part, not to the click voice.
        if (!this->isTgiBulkExecut() || !this->isEnebleSendTgiBulkMessage() || index == 5 || index == 6)
            return;
        if (this->tgiParamCode(index) != nullptr)
            this->drawUpTgIParameterCode(part, value, index);
    }
    bool drawUpTgIParameterCode(ModelSrv::ModelPart* part, std::uint8_t value, std::uint16_t index) override
    {
        // The recorded switch is the reverse of the model's: 0 is recorded as 1 and any other
        // value as 0.
        if (index == Common_MonoPoly)
            value = value == 0 ? 1 : 0;
        return MetronomeCommonParam8ConvertUpdater::drawUpTgIParameterCode(part, value, index);
    }
};

class MetronomeElement8Updater : public ElementRecordStep<MetronomeElementParam8ConvertUpdater, std::uint8_t> {
public:
    using ElementRecordStep::ElementRecordStep;

    void execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override
    {
        if (!this->isTgiBulkExecut() || !this->isEnebleSendTgiBulkMessage() || this->tgiParamCode(index) == nullptr)
            return;
        // Work on a copy, so the packed byte or the shifted value goes into the record while the
        // model keeps its own value.
        std::uint8_t recorded = value;
        // Switches that share a byte are recorded once, at the index recordsPackedElementByte
        // accepts; the other indices of that byte add nothing. Packed bytes never get a common
        // offset.
        if (packedElementSwitches(part, index, recorded)) {
            if (!recordsPackedElementByte(index))
                return;
        } else if (const int common = MetronomeParameterUpdater::commonOffsetIndex(index); common >= 0) {
            recorded = MetronomeParameterUpdater::offsetElementValue(index, value, commonValue(part, common));
        }
        this->drawUpTgIParameterCode(part, recorded, index);
    }

private:
    static std::uint8_t commonValue(ModelSrv::ModelPart* part, int index)
    {
        auto* voice = part != nullptr ? dynamic_cast<VoiceParameterModel*>(part->getRoot()) : nullptr;
        // 64 is the neutral offset: 64 + value - 64 gives the value back, so a block outside a
        // voice model is recorded unshifted.
        if (voice == nullptr)
            return 64;
        return static_cast<std::uint8_t>(getValueFromIndx(&voice->common.param8, static_cast<std::uint16_t>(index)));
    }
};

class MetronomeElement16Updater : public ElementRecordStep<MetronomeElementParam16ConvertUpdater, std::uint16_t> {
public:
    using ElementRecordStep::ElementRecordStep;

    void execUpdate(ModelSrv::ModelPart* part, const std::uint16_t& value, std::uint16_t index) override
    {
        if (this->isTgiBulkExecut() && this->isEnebleSendTgiBulkMessage() && this->tgiParamCode(index) != nullptr)
            this->drawUpTgIParameterCode(part, value, index);
    }
};

} // namespace

int MetronomeParameterUpdater::commonOffsetIndex(std::uint16_t index)
{
    for (const OffsetPair& pair : elementOffsets)
        if (pair.element == index)
            return pair.common;
    return -1;
}

std::uint8_t MetronomeParameterUpdater::offsetElementValue(std::uint16_t index, std::uint8_t value, std::uint8_t common)
{
    if (commonOffsetIndex(index) < 0)
        return value;
    // The sum is formed as int so it can't wrap before the clamp. Index 37 with value 120 and
    // common 100 gives 156 and is cut to 127; index 85 with value 200 and common 100 gives 236,
    // which fits its wider range.
    const int top = index == Element_CutoffFrequency ? 255 : 127;
    return static_cast<std::uint8_t>(std::clamp(int{common} + int{value} - 64, 0, top));
}

// The updaters are declared after the spec tables they point to, so they are destroyed first.
struct MetronomeParameterUpdater::Parts {
    MetronomeSpecinterfaceTable<std::uint8_t> spec8;
    MetronomeSpecinterfaceTable<std::uint16_t> spec16;
    UpdaterAttachments updaters;
};

MetronomeParameterUpdater::MetronomeParameterUpdater(Assistant* assistant, TGInterfaceBuffer* tgBuffer,
                                                     SysExMessageBuffer* sysExBuffer)
    : parts(std::make_unique<Parts>())
{
    Parts& p = *parts;
    UpdaterAttachments& u = p.updaters;
    auto* common = u.own(std::make_unique<MetronomeCommonUpdater>(&p.spec8, assistant, tgBuffer, sysExBuffer));
    auto* element8 = u.own(std::make_unique<MetronomeElement8Updater>(&p.spec8, assistant, tgBuffer, sysExBuffer));
    auto* element16 = u.own(std::make_unique<MetronomeElement16Updater>(&p.spec16, assistant, tgBuffer, sysExBuffer));
    VoiceParameterModel* metronome = assistant->getMetronomeModel(0);
    // Without a metronome model nothing is attached; the updaters stay idle until Parts deletes
    // them.
    if (metronome == nullptr)
        return;
    u.attach(common, metronome->common.param8);
    for (std::uint16_t e = 0; e < metronome->elements.getElementCount(); ++e) {
        u.attach(element8, metronome->elements[e].param8);
        u.attach(element16, metronome->elements[e].param16);
    }
}

MetronomeParameterUpdater::~MetronomeParameterUpdater()
{
    // Detaching clears the list, so the second detachAll in the UpdaterAttachments destructor
    // finds nothing to do.
    parts->updaters.detachAll();
}

} // namespace CMA
