/*
 * Defines the parameter rows of a waveform and builds the tree that holds its values, which runs
 * from the model through parts and elements to keybanks. Parts and elements size their child
 * arrays by walking up the parents to the model's spec, so the counts are fixed as each node is
 * built. Switches for update and reflect travel the other way, from the model through each element
 * down to the parameter blocks. The current part, element and keybank are kept in separate leaves,
 * which these switches do not touch.
 */
#include "parammodel/WaveParameterModel.h"

#include <iterator>

namespace CMA {

namespace {

using Row8 = ParamSpec<std::uint8_t>;
using Row16 = ParamSpec<std::uint16_t>;
using Row32 = ParamSpec<std::uint32_t>;

// A full 32-bit range holds 4294967296 values, one more than 32 bits can count, so the value count
// stops at 4294967295, the same number as the maximum.
constexpr Row32 address(const char* name)
{
    return {name, 4294967295u, 4294967295u, 0, 0, 0, nullptr};
}
// The count is one above the maximum because 0 is a value too: 0 to 65535 makes 65536, which
// itself no longer fits in 16 bits.
constexpr Row16 word(const char* name)
{
    return {name, 65536, 65535, 0, 0, 0, nullptr};
}

// The counts of the model an element or part is built in (its nodes are
// built by node arrays, which pass only parent and name).
const WaveformModelSpec& specOf(ModelSrv::ModelPart* part)
{
    // Static because the function returns a reference, which must outlive the call.
    static constexpr WaveformModelSpec single{1, 1, 1};
    // The search starts at the part passed in, so the model itself may be given, and a null part
    // goes straight to the fallback. If nodes are built while the model's members are still being
    // initialised, modelSpec must already hold its value by then.
    for (; part != nullptr; part = part->getParentNode())
        if (auto* model = dynamic_cast<WaveParameterModel*>(part))
            return model->getSpec();
    // Reached when no ancestor is a WaveParameterModel: a node built outside a model gets one
    // child per array.
    return single;
}

} // namespace

const ParamSpec<std::uint16_t> waveCommonParam16Spec[] = {
    word("KEYBANK TOTAL COUNT"),
    {"NOTE -> PITCH OFFSET TABLE NUMBER", 16384, 16383, 0, 0, 0, nullptr},
};
// Adding or dropping a row stops the build until the number here is changed as well.
static_assert(std::size(waveCommonParam16Spec) == 2);

// In each row the count equals maximum - minimum + 1. Rows that start at 1 therefore count one
// less than their maximum would suggest: velocity 1 to 127 gives 127 values, while a note from 0
// to 127 gives 128.
const ParamSpec<std::uint8_t> waveKeybankParam8Spec[] = {
    {"NOTE LIMIT LOW", 128, 127, 0, 0, 0, nullptr},
    {"NOTE LIMIT HIGH", 128, 127, 0, 0, 0, nullptr},
    {"VELOCITY LIMIT LOW", 127, 127, 1, 1, 1, nullptr},
    {"VELOCITY LIMIT HIGH", 127, 127, 1, 1, 1, nullptr},
    {"VOLUME", 256, 255, 0, 0, 0, nullptr},
    {"PAN", 127, 127, 1, 1, 1, nullptr},
    {"PROTECT", 128, 127, 0, 0, 0, nullptr},
    {"PITCH FIXED", 2, 1, 0, 0, 0, nullptr},
    {"CENTER NOTE", 128, 127, 0, 0, 0, nullptr},
    {"TUNE COARSE ", 128, 127, 0, 0, 0, nullptr},
    {"TUNE FINE", 128, 127, 0, 0, 0, nullptr},
    {"SAMPLE BLOCK COUNT", 2, 2, 1, 1, 1, nullptr},
    {"LOOP TUNE", 128, 127, 0, 0, 0, nullptr},
    {"FORMAT", 11, 10, 0, 0, 0, nullptr},
    {"PLAY MODE", 4, 3, 0, 0, 0, nullptr},
    {"LOOP FRACTION", 64, 63, 0, 0, 0, nullptr},
    {"LPC COEF", 32, 31, 0, 0, 0, nullptr},
    {"PITCH UP LIMIT", 2, 1, 0, 0, 0, nullptr},
    {"WXC WAVE LOOP", 128, 127, 0, 0, 0, nullptr},
};
static_assert(std::size(waveKeybankParam8Spec) == 19);

const ParamSpec<std::uint16_t> waveKeybankParam16Spec[] = {
    word("WXC Z-1"), word("WXC Z-2"), word("WXC Z-3"), word("WXC COEF1"), word("WXC COEF2"), word("WXC COEF3"),
};
static_assert(std::size(waveKeybankParam16Spec) == 6);

const ParamSpec<std::uint32_t> waveKeybankParam32Spec[] = {
    address("SAMPLE RATE"),
    address("START SAMPLE POINT"),
    address("LOOP START SAMPLE POINT"),
    address("LOOP END SAMPLE POINT"),
    address("SAMPLE LENGTH"),
    address("WAVE START ADDRESS MONO/STEREO L"),
    address("WAVE START ADDRESS STEREO R"),
    address("WMD ID START ADDRESS MONO/STEREO L"),
    address("WMD ID START ADDRESS STEREO R"),
};
static_assert(std::size(waveKeybankParam32Spec) == 9);
// The 32-bit values are 32 bits on every platform: a keybank's block is 36
// bytes wherever it is stored or sent.
static_assert(sizeof(std::uint32_t) * std::size(waveKeybankParam32Spec) == 36);

WaveParameterModel::KeybankNode::KeybankNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

// A keybank's values are split over three blocks by width, and all three must be switched together
// or part of the keybank would behave differently from the rest.
void WaveParameterModel::KeybankNode::enableUpdate(bool on)
{
    param8.enableUpdate(on);
    param16.enableUpdate(on);
    param32.enableUpdate(on);
}

// Reflect maps directly to the blocks' forward-only setting, without inversion: on sets it, off
// clears it.
void WaveParameterModel::KeybankNode::enableReflect(bool on)
{
    param8.setForwardOnly(on);
    param16.setForwardOnly(on);
    param32.setForwardOnly(on);
}

WaveParameterModel::CommonNode::CommonNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

// The count comes from the parent chain because the node array that creates an element hands over
// only a parent and a name.
WaveParameterModel::ElementNode::ElementNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
    , keybanks(this, "keybanks", specOf(parent).keybankSum)
{
}

// Covers the element's own common block as well as its keybanks. With 4 keybanks that is 1 + 4 * 3
// = 13 blocks.
void WaveParameterModel::ElementNode::enableUpdate(bool on)
{
    common.param16.enableUpdate(on);
    for (std::uint16_t i = 0; i < keybanks.getElementCount(); ++i)
        keybanks[i].enableUpdate(on);
}

void WaveParameterModel::ElementNode::enableReflect(bool on)
{
    common.param16.setForwardOnly(on);
    for (std::uint16_t i = 0; i < keybanks.getElementCount(); ++i)
        keybanks[i].enableReflect(on);
}

WaveParameterModel::PartNode::PartNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
    , elements(this, "elements", specOf(parent).elementSum)
{
}

WaveParameterModel::WaveParameterModel(EvtSrv::EventPortManager* manager, const WaveformModelSpec& spec)
    : CustomModelRoot(manager)
    , modelSpec(spec)
{
    // Runs in the constructor body, when the base and all members already exist.
    cancelReadOnly();
}

WaveParameterModel::~WaveParameterModel() = default;

// The leaf is read into an 8-bit value and widened on return, so the result lies between 0 and
// 255. Starting from 0 keeps the result defined should the read leave the value untouched.
std::uint16_t WaveParameterModel::getCurrentPart()
{
    std::uint8_t value = 0;
    currentPart.readValue(value, false);
    return value;
}

std::uint16_t WaveParameterModel::getCurrentElement()
{
    std::uint8_t value = 0;
    currentElement.readValue(value, false);
    return value;
}

std::uint16_t WaveParameterModel::getCurrentKeybank()
{
    std::uint16_t value = 0;
    currentKeybank.readValue(value, false);
    return value;
}

// Only the low 8 bits are passed on, so 300 arrives at the leaf as 44. The part is not compared
// with the model's part count here.
void WaveParameterModel::setCurrentPart(std::uint16_t part)
{
    currentPart.writeValue(static_cast<std::uint8_t>(part & 0xFF), false);
}

void WaveParameterModel::setCurrentElement(std::uint16_t element)
{
    currentElement.writeValue(static_cast<std::uint8_t>(element & 0xFF), false);
}

// Unlike part and element, the keybank number is passed on with its full 16 bits.
void WaveParameterModel::setCurrentKeybank(std::uint16_t keybank)
{
    currentKeybank.writeValue(keybank, false);
}

// Goes straight to the elements, as a part has no switch of its own; each element passes the
// setting on to its common block and keybanks.
void WaveParameterModel::enableReflect(bool on)
{
    for (std::uint16_t p = 0; p < parts.getElementCount(); ++p)
        for (std::uint16_t e = 0; e < parts[p].elements.getElementCount(); ++e)
            parts[p].elements[e].enableReflect(on);
}

void WaveParameterModel::enableUpdate(bool on)
{
    for (std::uint16_t p = 0; p < parts.getElementCount(); ++p)
        for (std::uint16_t e = 0; e < parts[p].elements.getElementCount(); ++e)
            parts[p].elements[e].enableUpdate(on);
}

} // namespace CMA
