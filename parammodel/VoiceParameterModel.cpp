/*
 * Builds one voice as a tree of parameter blocks, resets it to the defaults of a voice type, and
 * keeps a reference-counted map of such voices by part number. The type leaf in the common node
 * decides which table the common, insertion and element descriptions answer from, so a reset
 * writes the type before the blocks. Element resets share default images held by their array:
 * where a block qualifies, the first reset of a kind goes parameter by parameter and records the
 * outcome, and later ones copy it. Map entries are created on request or entered from outside.
 */
#include "parammodel/VoiceParameterModel.h"

#include <algorithm>

namespace CMA {

// ---- common description

CommonParam8SpecInterface::CommonParam8SpecInterface(VoiceTypeLeaf* typeLeaf)
    : VoiceTypeSpec<std::uint8_t>(voiceCommonParam8SpecTable, typeLeaf)
{
    narrowsMax = true;
}

// The sub category starts at 0, so its value count is its maximum plus one: main category 3 has a
// maximum of 5 and therefore six values.
std::uint32_t CommonParam8SpecInterface::getValueSum(std::uint16_t index)
{
    if (index != 1)
        return VoiceTypeSpec::getValueSum(index);
    return static_cast<std::uint32_t>(getMax(index)) + 1;
}

std::uint8_t CommonParam8SpecInterface::getMax(std::uint16_t index)
{
    // With array null no stored category is consulted and the row's fixed maximum of 5 answers.
    // Otherwise a stored main category above 17 is read as 17, which keeps the index inside the 18
    // entries of the table.
    if (index != 1 || array == nullptr)
        return VoiceTypeSpec::getMax(index);
    const std::uint8_t main = stored(0);
    return voiceSubCategoryMax[main < 18 ? main : 17];
}

namespace {

template <class T> void initializePublished(ModelParams<T>& block, bool force)
{
    block.writeDefaults(force, true);
}

} // namespace

// ---- nodes

VoiceParameterModel::CommonNode::CommonNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

// The type goes in before param8 because the defaults come from the table the type selects: the
// main category becomes 17 for a normal voice and 12 for a drum. Any type other than 0 gets the
// drum name.
void VoiceParameterModel::CommonNode::initialize(std::uint8_t voiceType, bool force)
{
    name.setString(voiceType != VoiceType_Normal ? "Initialized Drum" : "Initialized Voice", force);
    type.writeValue(voiceType, force);
    initializePublished(param8, force);
}

VoiceParameterModel::InsertionNode::InsertionNode(ModelSrv::ModelPart* parent, const char* name, std::uint16_t blockSum,
                                                  VoiceTypeLeaf* typeLeaf)
    : ModelSrv::ModelNode(parent, name)
    , spec8(effectInsertionParam8ParameterSpec, typeLeaf)
    , blocks(this, "blocks", blockSum)
{
}

void VoiceParameterModel::InsertionNode::initialize(bool force)
{
    initializePublished(param8, force);
    for (std::uint16_t i = 0; i < 2; ++i) {
        param16.setCurrentIndex(i);
        const std::uint16_t value = param16.getCurrentDefault();
        param16.writeValue(&value, i, true);
    }
    for (std::uint16_t i = 0; i < blocks.getElementCount(); ++i)
        blocks[i].initialize(force);
}

void VoiceParameterModel::InsertionNode::enableUpdate(bool on)
{
    param8.enableUpdate(on);
    param16.enableUpdate(on);
    for (std::uint16_t i = 0; i < blocks.getElementCount(); ++i)
        blocks[i].enableUpdate(on);
}

VoiceParameterModel::ElementNode::ExceptionalParam8::ExceptionalParam8(ElementNode* owner, const char* name, Spec* spec)
    : ModelParams<std::uint8_t>(owner, name, spec)
    , owner(owner)
{
}

// The table row leaves the switch off for normal elements; this override turns it on for element
// 0, so a fresh normal voice has one element on. Drum rows already default to 1.
std::uint8_t VoiceParameterModel::ElementNode::ExceptionalParam8::getCurrentDefault()
{
    if (currentIndex == Param_ElementSwitch && owner->getId() == 0)
        return 1;
    return ModelParams<std::uint8_t>::getCurrentDefault();
}

std::uint8_t VoiceParameterModel::ElementNode::ExceptionalParam8::stored(std::uint16_t index)
{
    const auto* memory = static_cast<const std::uint8_t*>(getMemory(index));
    return memory != nullptr ? *memory : 0;
}

// Break points first … first + 3 stay strictly ascending against their
// current neighbours.
void VoiceParameterModel::ElementNode::ExceptionalParam8::keepAscending(std::uint8_t& value, std::uint16_t index,
                                                                        std::uint16_t first)
{
    // With points 36, 48, 60, 72 stored, writing 50 to the first gives 47, writing 70 to the
    // second gives 59 and writing 30 to the third gives 49. The tests against 0 and 255 keep the
    // byte from wrapping.
    const std::uint16_t k = static_cast<std::uint16_t>(index - first);
    if (k == 0) {
        const std::uint8_t next = stored(static_cast<std::uint16_t>(index + 1));
        if (value >= next)
            value = static_cast<std::uint8_t>(next > 0 ? next - 1 : 0);
        return;
    }
    const std::uint8_t previous = stored(static_cast<std::uint16_t>(index - 1));
    if (k == 3) {
        if (previous >= value)
            value = static_cast<std::uint8_t>(previous < 255 ? previous + 1 : 255);
        return;
    }
    // Raising to previous + 1 needs no second check against next: while the stored points ascend,
    // this point lies between the two, so next is at least previous + 2.
    const std::uint8_t next = stored(static_cast<std::uint16_t>(index + 1));
    if (previous >= value)
        value = static_cast<std::uint8_t>(previous < 255 ? previous + 1 : 255);
    else if (value >= next)
        value = static_cast<std::uint8_t>(next > 0 ? next - 1 : 0);
}

bool VoiceParameterModel::ElementNode::ExceptionalParam8::correctElement(std::uint8_t* value, std::uint16_t index)
{
    if (correctOn && index >= 51 && index <= 54)
        keepAscending(*value, index, 51);
    else if (correctOn && index >= 109 && index <= 112)
        keepAscending(*value, index, 109);
    // This limit holds even while the break point correction is off. EQ type 0 caps the frequency
    // at 182 and type 1 lifts it to at least 83, so the default 54 would become 83 under type 1.
    // The type is read from the block, so it has to be stored first.
    if (index == Param_EqLowFrequency) {
        const std::uint8_t eqType = stored(Param_EqType);
        if (eqType == 0 && *value > 182)
            *value = 182;
        else if (eqType == 1 && *value < 83)
            *value = 83;
    }
    return ModelParams<std::uint8_t>::correctElement(value, index);
}

VoiceParameterModel::ElementNode::ElementNode(ModelSrv::ModelPart* parent, const char* name,
                                              VoiceTypeSpec<std::uint8_t>& spec8, VoiceTypeSpec<std::uint16_t>& spec16,
                                              DefaultImages* defaults)
    : ModelSrv::ModelNode(parent, name)
    , param8(this, "param8", &spec8)
    , param16(this, "param16", &spec16)
    , spec8(spec8)
    , defaults(defaults)
{
}

void VoiceParameterModel::ElementNode::initialize(bool force)
{
    // Defaults go in one after another, so the correction would measure a new point against old
    // neighbours: with 1, 2, 3, 4 stored, the first default 36 would be cut to 1. defaultImage
    // also answers null while the correction is on.
    param8.changeCorrectType(false);
    if (!restoreDefaults8()) {
        initializePublished(param8, force);
        learnDefaults8();
    }
    param8.changeCorrectType(true);
    initializePublished(param16, force);
}

// Only a block that nobody hears and that stores straight away takes an
// image: nothing is told of its changes. Its description is the element
// table itself (no type parameters, no narrowed maximum), so each default
// and its check depend on the voice type, the element's place and, for the
// EQ low frequency, the EQ type written just before it.
VoiceParameterModel::ElementNode::DefaultImage* VoiceParameterModel::ElementNode::defaultImage()
{
    if (defaults == nullptr || param8.isCorrectType() || param8.isHeard() || !param8.storesDirectly(param8.getRoot()) ||
        param8.getSpec() != &spec8 || param8.getMemory(ModelSrv::ModelPartIndex_All) == nullptr)
        return nullptr;
    // Element 0 has its own image because its switch default differs. The voice type is used as an
    // index as it stands, so it must be 0 or 1.
    return &(*defaults)[spec8.getVoiceType()][getId() == 0 ? 1 : 0];
}

bool VoiceParameterModel::ElementNode::restoreDefaults8()
{
    const DefaultImage* image = defaultImage();
    if (image == nullptr || !image->ready)
        return false;
    auto* memory = static_cast<std::uint8_t*>(param8.getMemory(ModelSrv::ModelPartIndex_All));
    // Leave entries are skipped, so parameters outside the published set keep what they held. A
    // refused default is not stored either, but still goes to noteRejectedValue.
    for (std::size_t i = 0; i < image->actions.size(); ++i) {
        if (image->actions[i] == DefaultImage::Store)
            memory[i] = image->values[i];
        else if (image->actions[i] == DefaultImage::Refuse)
            noteRejectedValue();
    }
    param8.setCurrentIndex(image->lastIndex);
    return true;
}

// Called right after the block was initialised parameter by parameter: each
// published parameter's default is checked again against what the block
// holds now, as it was then (the EQ type came before the EQ low frequency).
void VoiceParameterModel::ElementNode::learnDefaults8()
{
    DefaultImage* image = defaultImage();
    if (image == nullptr || image->ready)
        return;
    const std::uint16_t sum = param8.getElementSum();
    const std::uint16_t current = param8.getCurrentIndex();
    image->values.assign(sum, 0);
    image->actions.assign(sum, DefaultImage::Leave);
    for (std::uint16_t i = 0; i < sum; ++i) {
        if (spec8.isTypeParameter(i))
            return;
        if (!spec8.isPublished(i))
            continue;
        param8.setCurrentIndex(i);
        std::uint8_t value = param8.getCurrentDefault();
        const bool taken = param8.correctElement(&value, i);
        image->actions[i] = taken ? DefaultImage::Store : DefaultImage::Refuse;
        image->values[i] = value;
    }
    param8.setCurrentIndex(current);
    // The EQ low frequency's check reads the EQ type: the image must set it
    // first.
    if (Param_EqLowFrequency < sum && image->actions[Param_EqLowFrequency] != DefaultImage::Leave &&
        (Param_EqType >= Param_EqLowFrequency || image->actions[Param_EqType] != DefaultImage::Store))
        return;
    image->lastIndex = current;
    image->ready = true;
}

void VoiceParameterModel::ElementNode::enableUpdate(bool on)
{
    param8.enableUpdate(on);
    param16.enableUpdate(on);
}

VoiceParameterModel::ElementNodeArray::ElementNodeArray(ModelSrv::ModelPart* parent, const char* name,
                                                        std::uint16_t count, VoiceTypeLeaf* typeLeaf)
    : ModelSrv::ModelNode(parent, name)
    , spec8(voiceElementParam8SpecTable, typeLeaf)
    , spec16(voiceElementParam16SpecTable, typeLeaf)
{
    elements.reserve(count);
    // All nodes get the address of the same image set. Where images apply, elements 0 and 1 of a
    // normal voice each record one and elements 2 to 7 copy the second; in a drum of 73, 71 keys
    // copy.
    for (std::uint16_t i = 0; i < count; ++i)
        elements.push_back(std::make_unique<ElementNode>(this, nullptr, spec8, spec16, &defaults));
}

VoiceParameterModel::ElementNodeArray::~ElementNodeArray()
{
    // Takes the nodes down last to first, while the shared descriptions and images they point to
    // still exist.
    while (!elements.empty())
        elements.pop_back();
}

VoiceParameterModel::AuditionNode::AuditionNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

void VoiceParameterModel::AuditionNode::initialize(std::uint8_t, bool force)
{
    initializePublished(param8, force);
    initializePublished(param16, force);
}

// ---- the model

VoiceParameterModel::VoiceParameterModel(EvtSrv::EventPortManager* manager, std::uint16_t partNumber,
                                         const VoiceModelSpec& spec)
    : CustomModelRoot(manager)
    , partNumber(partNumber)
    , modelSpec(spec)
{
    cancelReadOnly();
}

// Members go in reverse order of declaration, so the common node, whose type leaf the insertion
// and element descriptions point to, is destroyed after both.
VoiceParameterModel::~VoiceParameterModel() = default;

void VoiceParameterModel::initialize(std::uint8_t voiceType, bool force)
{
    common.initialize(voiceType, force);
    insertion.initialize(force);
    // A model built with 73 elements resets only the first 8 for a normal voice; the others keep
    // their content.
    const std::uint16_t count = voiceType == VoiceType_Normal
                                    ? std::min<std::uint16_t>(elements.getElementCount(), NormalElementSum)
                                    : elements.getElementCount();
    for (std::uint16_t i = 0; i < count; ++i)
        elements[i].initialize(force);
    audition.initialize(voiceType, force);
}

std::uint8_t VoiceParameterModel::getVoiceType()
{
    std::uint8_t type = 0;
    common.type.readValue(type, false);
    return type;
}

void VoiceParameterModel::enableUpdate(bool on)
{
    common.name.enableUpdate(on);
    common.param8.enableUpdate(on);
    insertion.enableUpdate(on);
    for (std::uint16_t i = 0; i < elements.getElementCount(); ++i)
        elements[i].enableUpdate(on);
    audition.param8.enableUpdate(on);
    audition.param16.enableUpdate(on);
}

// ---- the map

VoiceParameterModelMap::VoiceParameterModelMap(EvtSrv::EventPortManager* manager, const VoiceModelSpec& spec,
                                               bool createAll)
    : manager(manager)
    , modelSpec(spec)
{
    if (!createAll)
        return;
    // These models are built but not started; the start methods below do that. Models made by
    // parts() are started at once.
    for (std::uint16_t n = 0; n < modelSpec.partSum; ++n)
        models[n] = new VoiceParameterModel(manager, n, modelSpec);
}

VoiceParameterModelMap::~VoiceParameterModelMap()
{
    // Entries from insertPart are stopped here too, so a model that must go on running has to be
    // taken out with removePart first, which releases without stopping.
    for (auto& [part, model] : models) {
        model->stop(true);
        ModelSrv::ModelRoot::releaseModel(model);
    }
    models.clear();
}

// n is not compared with partSum: any number not yet held gets a new model, so the caller keeps
// the range.
VoiceParameterModel* VoiceParameterModelMap::parts(std::uint16_t n)
{
    auto it = models.find(n);
    if (it != models.end())
        return it->second;
    auto* model = new VoiceParameterModel(manager, n, modelSpec);
    models[n] = model;
    // Like every model of a temporary set: started without a served name.
    model->start(false);
    return model;
}

bool VoiceParameterModelMap::insertPart(std::uint16_t n, VoiceParameterModel* model)
{
    if (model == nullptr || models.count(n) != 0)
        return false;
    model->increaseReferenceCount();
    models[n] = model;
    return true;
}

void VoiceParameterModelMap::removePart(std::uint16_t n)
{
    auto it = models.find(n);
    if (it == models.end())
        return;
    VoiceParameterModel* model = it->second;
    // The entry goes before the reference, so the map never holds a pointer to a model that the
    // release may destroy.
    models.erase(it);
    ModelSrv::ModelRoot::releaseModel(model);
}

void VoiceParameterModelMap::start(bool dynamic)
{
    if (!serving)
        return;
    // Walks the part numbers, not the map, so an entry at or above partSum, such as the metronome
    // under 16 with 16 parts, is not started here. initialize() below does reach such entries.
    for (std::uint16_t n = 0; n < modelSpec.partSum; ++n)
        if (auto it = models.find(n); it != models.end())
            it->second->start(dynamic);
}

void VoiceParameterModelMap::startAsServer(const char* const* names, bool dynamic)
{
    if (!serving || names == nullptr)
        return;
    for (std::uint16_t n = 0; n < modelSpec.partSum; ++n)
        if (auto it = models.find(n); it != models.end())
            it->second->startAsServer(names[n], dynamic, nullptr);
}

void VoiceParameterModelMap::startAsLocalServer(const char* const* names, bool dynamic)
{
    if (!serving || names == nullptr)
        return;
    for (std::uint16_t n = 0; n < modelSpec.partSum; ++n)
        if (auto it = models.find(n); it != models.end())
            it->second->startAsLocalServer(names[n], dynamic);
}

void VoiceParameterModelMap::initialize()
{
    for (auto& [part, model] : models)
        model->initialize(VoiceParameterModel::VoiceType_Normal, false);
}

} // namespace CMA
