#include "core/names/ModelNodes.h"

#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/messaging/assistant/Assistant.h"

#include <iterator>

namespace N4VNames {

namespace {

using ModelSrv::ModelPart;

// Member i of a node array, null past its end.
template <class Array> auto* member(Array& array, int i)
{
    return i >= 0 && i < array.getElementCount() ? &array[static_cast<std::uint16_t>(i)] : nullptr;
}

ModelPart* systemNode(CMA::SystemParameterModel& m, std::string_view key, int instance)
{
    if (key == "param8")
        return &m.system.param8;
    if (key == "param16")
        return &m.system.param16;
    if (key == "seq8")
        return &m.sequencer.param8;
    if (key == "quickSetupName")
        if (auto* setup = member(m.quickSetups, instance))
            return &setup->name;
    if (key == "quickSetup8")
        if (auto* setup = member(m.quickSetups, instance))
            return &setup->param8;
    if (key == "adInsertion16")
        if (auto* block = member(m.adInsertion.blocks, instance))
            return &block->param16;
    if (key == "masterEq8")
        return &m.masterEq.param8;
    if (key == "masterEffect8")
        return &m.masterEffect.param8;
    if (key == "masterEffect16")
        return &m.masterEffect.param16;
    if (key == "audioInputPart8")
        if (auto* part = member(m.audioInputParts, instance))
            return &part->param8;
    return nullptr;
}

ModelPart* additionalNode(CMA::AdditionalParameterModel& m, std::string_view key, int channel)
{
    if (key == "part")
        if (auto* part = member(m.parts, channel))
            return &part->param8;
    if (key == "common")
        return &m.common.param8;
    if (key == "voice")
        return &m.voice.param8;
    return nullptr;
}

ModelPart* multiNode(CMA::MultiParameterModel& m, std::string_view key, int channel, int instance)
{
    if (key == "common8")
        return &m.common.param8;
    if (key == "reverb8")
        return &m.reverb.param8;
    if (key == "reverb16")
        return &m.reverb.param16;
    if (key == "chorus8")
        return &m.chorus.param8;
    if (key == "chorus16")
        return &m.chorus.param16;
    if (key == "insertionBlock16")
        if (auto* block = member(m.adInsertion.blocks, instance))
            return &block->param16;
    if (key == "masterEq8")
        return &m.masterEq.param8;
    if (key == "masterEffect8")
        return &m.masterEffect.param8;
    if (key == "masterEffect16")
        return &m.masterEffect.param16;
    if (key == "audioInputPart8")
        if (auto* part = member(m.audioInputParts, channel))
            return &part->param8;
    auto* part = member(m.parts, channel);
    if (part == nullptr)
        return nullptr;
    if (key == "partVoice")
        return &part->voice;
    if (key == "partEq8")
        return &part->eq.param8;
    if (key == "part8")
        return &part->param8;
    return nullptr;
}

ModelPart* arpeggioNode(CMA::ArpeggioParameterModel& m, std::string_view key, int channel)
{
    if (key == "common8")
        return &m.common.param8;
    if (key == "common16")
        return &m.common.param16;
    if (key == "commonFlag8")
        return &m.commonFlag.param8;
    if (key == "partFlag8")
        if (auto* part = member(m.partsFlag, channel))
            return &part->param8;
    if (key == "part8")
        if (auto* part = member(m.parts, channel))
            return &part->param8;
    if (key == "part16")
        if (auto* part = member(m.parts, channel))
            return &part->param16;
    return nullptr;
}

ModelPart* voiceNode(CMA::VoiceParameterModel& m, std::string_view key, int instance, int param)
{
    if (key == "common")
        return param == 1 ? static_cast<ModelPart*>(&m.common.name) : &m.common.type;
    if (key == "common8")
        return &m.common.param8;
    if (key == "insertion8")
        return &m.insertion.param8;
    if (key == "insertion16")
        return &m.insertion.param16;
    if (key == "insertionBlock16")
        if (auto* block = member(m.insertion.blocks, instance))
            return &block->param16;
    if (key == "element8")
        if (auto* element = member(m.elements, instance))
            return &element->param8;
    if (key == "element16")
        if (auto* element = member(m.elements, instance))
            return &element->param16;
    return nullptr;
}

// Names "Part1" ... "Part16", "Element1" ... "Element8": static texts,
// since a node keeps the pointer it is given.
constexpr const char* partNames[] = {"Part1", "Part2",  "Part3",  "Part4",  "Part5",  "Part6",  "Part7",  "Part8",
                                     "Part9", "Part10", "Part11", "Part12", "Part13", "Part14", "Part15", "Part16"};
static_assert(std::size(partNames) == 16);
constexpr const char* elementNames[] = {"Element1", "Element2", "Element3", "Element4",
                                        "Element5", "Element6", "Element7", "Element8"};
static_assert(std::size(elementNames) == 8);
constexpr const char* effectNames[] = {"Effect A", "Effect B"};
constexpr const char* inputNames[] = {"AD", ""};

// Clears the array node's own name and names its first members.
template <class Array, std::size_t N> void nameMembers(Array& array, const char* const (&names)[N])
{
    array.setName(nullptr);
    for (std::size_t i = 0; i < N && i < array.getElementCount(); ++i)
        array[static_cast<std::uint16_t>(i)].setName(names[i]);
}

} // namespace

ModelSrv::ModelPart* nodeOf(CMA::Assistant& engine, std::string_view key, int channel, int instance, int param)
{
    const auto dot = key.find('.');
    if (dot == std::string_view::npos)
        return nullptr;
    const std::string_view model = key.substr(0, dot);
    const std::string_view node = key.substr(dot + 1);
    if (model == "system") {
        auto* m = engine.getSystemModel();
        return m != nullptr ? systemNode(*m, node, instance) : nullptr;
    }
    if (model == "additional") {
        auto* m = engine.getAdditionalModel();
        return m != nullptr ? additionalNode(*m, node, channel) : nullptr;
    }
    if (model == "multi") {
        auto* m = engine.getMultiModel();
        return m != nullptr ? multiNode(*m, node, channel, instance) : nullptr;
    }
    if (model == "arpeggio") {
        auto* m = engine.getArpeggioModel();
        return m != nullptr ? arpeggioNode(*m, node, channel) : nullptr;
    }
    if (model == "voice") {
        if (channel < 0 || channel > 15)
            return nullptr;
        auto* m = engine.getVoiceModel(static_cast<std::uint16_t>(channel));
        return m != nullptr ? voiceNode(*m, node, instance, param) : nullptr;
    }
    return nullptr;
}

void nameNodes(CMA::Assistant& engine)
{
    if (auto* system = engine.getSystemModel()) {
        system->setName("Global");
        system->masterEq.setName("MasterEq");
        system->masterEffect.setName("MasterEffect");
        nameMembers(system->audioInputParts, inputNames);
        nameMembers(system->adInsertion.blocks, effectNames);
    }
    if (auto* additional = engine.getAdditionalModel())
        nameMembers(additional->parts, partNames);
    if (auto* multi = engine.getMultiModel()) {
        multi->setName("Multi");
        nameMembers(multi->parts, partNames);
        for (std::uint16_t p = 0; p < multi->parts.getElementCount(); ++p)
            multi->parts[p].eq.setName("EQ");
        nameMembers(multi->audioInputParts, inputNames);
        nameMembers(multi->adInsertion.blocks, effectNames);
    }
    if (auto* arpeggio = engine.getArpeggioModel()) {
        arpeggio->setName("Arpeggio");
        nameMembers(arpeggio->parts, partNames);
        nameMembers(arpeggio->partsFlag, partNames);
    }
    for (std::uint16_t p = 0; p < 16; ++p) {
        auto* voice = engine.getVoiceModel(p);
        if (voice == nullptr)
            continue;
        voice->setName(partNames[p]);
        voice->common.name.setName("Voice Name");
        nameMembers(voice->insertion.blocks, effectNames);
        voice->elements.setName(nullptr);
        for (std::uint16_t e = 0; e < voice->elements.getElementCount(); ++e)
            voice->elements[e].setName(e < std::size(elementNames) ? elementNames[e] : nullptr);
    }
}

} // namespace N4VNames
