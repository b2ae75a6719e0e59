/*
 * Fills the arpeggio value tables and implements the nodes that use them, including the rule that
 * at most four part switches are on. A part checks a switch change in correctElement and counts it
 * in Counter, one value in the common flag block that the model's constructor hands to all sixteen
 * parts. The model's initialize resets that count before it writes the parts, because their
 * switches go through the same check. The tables and the index constants of the nodes belong
 * together: a row's position is its index.
 */
#include "parammodel/ArpeggioParameterModel.h"

#include "parammodel/EffectNodes.h"
#include "parammodel/ModelValueNames.h"

#include <iterator>

namespace CMA {

namespace {

constexpr const char* quantizeNames[] = {"  off", "&  60", "%' 80", "% 120", "$'160", "$ 240", "#'320", "# 480"};
constexpr const char* selectNames[] = {"ARP1", "ARP2", "ARP3", "ARP4", "ARP5", "ARP6"};
// The stored number is one less than the channel shown: 0 reads "1" and 15 reads "16". The extra
// value 16 selects the last entry.
constexpr const char* channelNames[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",     "9",
                                        "10", "11", "12", "13", "14", "15", "16", "kbd-ch"};
// Off is 1 here, not 0, which is why the rows that use this list have 1 as their default.
constexpr const char* holdNames[] = {"sync-off", "off", "on"};
constexpr const char* unitNames[] = {"50%", "66%", "75%", "100%", "133%", "150%", "200%"};
constexpr const char* keyModeNames[] = {"sort", "thru", "direct", "sort+direct", "thru+direct"};
constexpr const char* velocityModeNames[] = {"original", "thru"};
constexpr const char* timingNames[] = {"realtime", "measure"};
constexpr const char* triggerNames[] = {"gate", "toggle"};

using Row8 = ParamSpec<std::uint8_t>;

// In each row of these tables the first number is the count of values, the second the highest and
// the third the lowest, so the first equals second - third + 1. The sixth is the default. A switch
// has the two values 0 and 1.
constexpr Row8 onOff(const char* name, std::uint8_t defaultValue)
{
    return {name, 2, 1, 0, 0, defaultValue, offOnNames};
}
// 28 to 228 gives 228 - 28 + 1 = 201 values, with the default 128 in the middle and 100 steps on
// either side of it.
constexpr Row8 rateOffset(const char* name)
{
    return {name, 201, 228, 28, 128, 128, signed128PercentNames};
}

} // namespace

const ParamSpec<std::uint8_t> arpeggioCommonParam8Spec[] = {
    onOff("Switch", 0),
    {"Synchro Quantize Value", 8, 7, 0, 0, 0, quantizeNames},
    {"Quantize Strength Offset", 201, 228, 28, 128, 128, signed128Names},
    {"Gate Time Rate Offset", 201, 228, 28, 128, 128, signed128Names},
    {"Velocity Rate Offset", 201, 228, 28, 128, 128, signed128Names},
    {"Swing Offset", 241, 248, 8, 128, 128, signed128Names},
    {"Select", 6, 5, 0, 0, 0, selectNames},
};
static_assert(std::size(arpeggioCommonParam8Spec) == 7);

// The range reaches 300, more than an 8-bit value can hold, so the tempo has a 16-bit block to
// itself.
const ParamSpec<std::uint16_t> arpeggioCommonParam16Spec[] = {
    {"Tempo", 296, 300, 5, 5, 90, nullptr},
};
static_assert(std::size(arpeggioCommonParam16Spec) == 1);

// Types run from 0 to 8447, hence the 16-bit block. Only the first of the six slots starts with a
// type other than 0.
const ParamSpec<std::uint16_t> normalArpeggioPartParam16Spec[] = {
    {"Assign Type SF1", 8448, 8447, 0, 0, 714, nullptr}, {"Assign Type SF2", 8448, 8447, 0, 0, 0, nullptr},
    {"Assign Type SF3", 8448, 8447, 0, 0, 0, nullptr},   {"Assign Type SF4", 8448, 8447, 0, 0, 0, nullptr},
    {"Assign Type SF5", 8448, 8447, 0, 0, 0, nullptr},   {"Assign Type SF6", 8448, 8447, 0, 0, 0, nullptr},
};
static_assert(std::size(normalArpeggioPartParam16Spec) == 6);
// Holds defaults alone: names and limits still come from the table above, whichever row of
// defaults is chosen.
const std::uint16_t alternativeArpeggioPartParam16Default[] = {714, 0, 0, 0, 0, 0};
static_assert(std::size(alternativeArpeggioPartParam16Default) == 6);

// Param_Switch and Param_MidiOutChannel in the header are positions 0 and 2 of this table, so a
// row put in before them would move the counting and the channel default to the wrong parameters.
// The channel default of 0 given here is replaced for each part in getCurrentDefault.
const ParamSpec<std::uint8_t> arpeggioPartParam8Spec[] = {
    onOff("Switch", 0),
    onOff("MIDI Out Switch", 0),
    {"MIDI Out Channel", 17, 16, 0, 0, 0, channelNames},
    onOff("Loop", 1),
    {"Hold", 3, 2, 0, 0, 1, holdNames},
    {"Unit Multiply", 7, 6, 0, 0, 3, unitNames},
    {"Note Limit Low", 128, 127, 0, 0, 0, noteNames},
    {"Note Limit High", 128, 127, 0, 0, 127, noteNames},
    {"Velocity Limit Low", 127, 127, 1, 1, 1, nullptr},
    {"Velocity Limit High", 127, 127, 1, 1, 127, nullptr},
    {"Key Mode", 5, 4, 0, 0, 0, keyModeNames},
    {"Velocity Mode", 2, 1, 0, 0, 0, velocityModeNames},
    {"Change Timing", 2, 1, 0, 0, 1, timingNames},
    {"Quantize Value", 7, 7, 1, 1, 3, quantizeNames},
    {"Quantize Strength", 101, 100, 0, 0, 0, percentNames},
    {"Velocity Rate", 201, 200, 0, 0, 100, percentNames},
    {"GateTime Rate", 201, 200, 0, 0, 100, percentNames},
    {"Swing", 241, 248, 8, 128, 128, signed128Names},
    {"Octave Range", 7, 67, 61, 64, 64, signed64Names},
    {"Output Octave Shift", 21, 74, 54, 64, 64, signed64Names},
    {"Accent Velocity Threshold", 128, 127, 0, 0, 64, offNumberNames},
    onOff("Accent Start Quantize", 1),
    {"Trigger Mode", 2, 1, 0, 0, 0, triggerNames},
    onOff("Random SFX", 1),
    onOff("Random SFX Key On Control", 1),
    {"Random SFX Velocity Offset", 128, 127, 0, 64, 64, signed64Names},
    rateOffset("Velocity Rate Offset ARP1"),
    rateOffset("Gate Time Rate Offset ARP1"),
    rateOffset("Velocity Rate Offset ARP2"),
    rateOffset("Gate Time Rate Offset ARP2"),
    rateOffset("Velocity Rate Offset ARP3"),
    rateOffset("Gate Time Rate Offset ARP3"),
    rateOffset("Velocity Rate Offset ARP4"),
    rateOffset("Gate Time Rate Offset ARP4"),
    rateOffset("Velocity Rate Offset ARP5"),
    rateOffset("Gate Time Rate Offset ARP5"),
    rateOffset("Velocity Rate Offset ARP6"),
    rateOffset("Gate Time Rate Offset ARP6"),
    onOff("ARP Note Mute", 0),
    onOff("ARP Fixed SD/BD", 0),
};
static_assert(std::size(arpeggioPartParam8Spec) == 40);

// The Counter row allows 0 to 4, and its highest value has to agree with MaxSwitches: with a
// larger limit in the code alone, the count would leave this range.
const ParamSpec<std::uint8_t> arpeggioCommonFlagParam8Spec[] = {
    onOff("Reflect", 0),
    {"Counter", 5, 4, 0, 0, 0, nullptr},
};
static_assert(std::size(arpeggioCommonFlagParam8Spec) == 2);

const ParamSpec<std::uint8_t> arpeggioPartFlagParam8Spec[] = {
    onOff("Next", 0),
    {"Hold Off Mode", 3, 2, 0, 0, 1, holdNames},
};
static_assert(std::size(arpeggioPartFlagParam8Spec) == 2);

// ---- nodes

ArpeggioParameterModel::CommonNode::CommonNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

void ArpeggioParameterModel::CommonNode::initialize(bool force)
{
    initializeBlock(param8, force);
    // Index 0 is the only row of the 16-bit block, so its default, 90, is written directly.
    const std::uint16_t tempo = spec16.getDefault(0);
    param16.writeValue(&tempo, 0, force);
}

ArpeggioParameterModel::CommonFlagNode::CommonFlagNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

void ArpeggioParameterModel::CommonFlagNode::initialize(bool force)
{
    initializeBlock(param8, force);
}

ArpeggioParameterModel::PartNode::ExceptionalParam8::ExceptionalParam8(PartNode* owner, const char* name, Spec* spec)
    : ModelParams<std::uint8_t>(owner, name, spec)
    , owner(owner)
{
}

// Gives a default that no shared table can hold, because it differs from part to part. It depends
// on the current index, which has to be set before the call.
std::uint8_t ArpeggioParameterModel::PartNode::ExceptionalParam8::getCurrentDefault()
{
    // The part with id 9 gets 9, which is shown as channel "10". An id of 16 or more gets 16, the
    // highest value the row allows.
    if (currentIndex == Param_MidiOutChannel)
        return static_cast<std::uint8_t>(owner->getId() < 16 ? owner->getId() : 16);
    return ModelParams<std::uint8_t>::getCurrentDefault();
}

// Keeps the shared count in step with the switches. It compares the new value with the one still
// in memory, so it has to run before the value is stored.
bool ArpeggioParameterModel::PartNode::ExceptionalParam8::correctElement(std::uint8_t* value, std::uint16_t index)
{
    // The base check goes first, so a refused value never reaches the count.
    if (!ModelParams<std::uint8_t>::correctElement(value, index))
        return false;
    ModelParams<std::uint8_t>* flags = owner->counterBlock;
    if (index != Param_Switch || flags == nullptr)
        return true;
    // Without a change there is nothing to count: switching on a part that is already on must not
    // use up a second place.
    const auto* stored = static_cast<const std::uint8_t*>(getMemory(index));
    if (stored == nullptr || *value == *stored)
        return true;
    std::uint8_t counter = 0;
    flags->readValue(&counter, CommonFlagNode::Flag_Counter, false);
    if (*value == 0) {
        // The count may have been reset while this part was still on. The test keeps the 8-bit
        // value from wrapping from 0 to 255.
        if (counter > 0) {
            --counter;
            flags->writeValue(&counter, CommonFlagNode::Flag_Counter, false);
        }
        return true;
    }
    // A count above the limit cannot be right, so counting starts again from zero.
    if (counter > MaxSwitches)
        counter = 0;
    // With four parts on, a fifth request is turned into 0 and still reported as accepted. The
    // caller sees the refusal only by reading the switch back.
    if (counter == MaxSwitches) {
        *value = 0;
        return true;
    }
    // The fourth part to switch on finds 3 here and leaves 4.
    ++counter;
    flags->writeValue(&counter, CommonFlagNode::Flag_Counter, false);
    return true;
}

ArpeggioParameterModel::PartNode::PartNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

void ArpeggioParameterModel::PartNode::initialize(std::uint8_t defaultRow, bool force)
{
    initializeBlock(param8, force);
    for (std::uint16_t i = 0; i < 6; ++i) {
        // getCurrentDefault answers for the current index, so the index is set before the value is
        // chosen.
        param16.setCurrentIndex(i);
        const std::uint16_t value = defaultRow == 0   ? normalArpeggioPartParam16Spec[i].defaultValue
                                    : defaultRow == 1 ? alternativeArpeggioPartParam16Default[i]
                                                      : param16.getCurrentDefault();
        param16.writeValue(&value, i, force);
    }
}

ArpeggioParameterModel::PartFlagNode::PartFlagNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

void ArpeggioParameterModel::PartFlagNode::initialize(bool force)
{
    initializeBlock(param8, force);
}

// ---- the model

ArpeggioParameterModel::ArpeggioParameterModel(EvtSrv::EventPortManager* manager)
    : CustomModelRoot(manager)
{
    // commonFlag is declared after parts and does not exist while they are built, so the link is
    // made here. Until then counterBlock is null and switch changes go uncounted.
    for (std::uint16_t i = 0; i < PartSum; ++i)
        parts[i].setCounter(&commonFlag.param8);
}

ArpeggioParameterModel::~ArpeggioParameterModel() = default;

void ArpeggioParameterModel::initialize(bool part10Alternative, bool force, bool withFlags)
{
    if (withFlags) {
        commonFlag.initialize(force);
        for (std::uint16_t i = 0; i < PartSum; ++i)
            partsFlag[i].initialize(force);
    } else {
        // The count goes to zero even when the flags are kept, and before the parts are written: a
        // reset afterwards would wipe out whatever their writes had counted.
        const std::uint8_t zero = 0;
        commonFlag.param8.writeValue(&zero, CommonFlagNode::Flag_Counter, force);
    }
    common.initialize(force);
    // Index 9 is the tenth part, the only one that can take the alternative row.
    for (std::uint16_t i = 0; i < PartSum; ++i)
        parts[i].initialize(part10Alternative && i == 9 ? 1 : 0, force);
}

// Covers both blocks of the common node and of each part, as well as the flag blocks, so that
// parameters and flags are switched together.
void ArpeggioParameterModel::enableUpdate(bool on)
{
    common.param8.enableUpdate(on);
    common.param16.enableUpdate(on);
    for (std::uint16_t i = 0; i < PartSum; ++i) {
        parts[i].param16.enableUpdate(on);
        parts[i].param8.enableUpdate(on);
        partsFlag[i].param8.enableUpdate(on);
    }
    commonFlag.param8.enableUpdate(on);
}

} // namespace CMA
