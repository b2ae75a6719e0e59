/*
 * Holds the parameter tables of the master's common block and its zones, and resets or gates the
 * blocks built on them. Nodes read the tables through their description objects, so a row's
 * position is the parameter's index. A reset runs from the root into the common node and then each
 * zone, where the blocks write their defaults one index at a time. The two gates take the same
 * path.
 */
#include "parammodel/MasterParameterModel.h"

#include "parammodel/EffectNodes.h"
#include "parammodel/ModelValueNames.h"

#include <iterator>

namespace CMA {

namespace {

// Kept by list position, not by value: the third name, "multi", belongs to value 3, so the lookup
// has to go through masterCommonLists.
constexpr const char* modeNames[] = {"voice", "performance", "multi"};
constexpr std::uint8_t modeValues[] = {0, 1, 3};
constexpr const char* knobFunction1Names[] = {"Tone 1", "Tone 2", "Tone 3", "Volume/Pan"};
constexpr const char* knobFunction2Names[] = {"EQ", "Effect", "Arp", "Volume/Pan"};
constexpr const char* channelNames[] = {"1", "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                        "9", "10", "11", "12", "13", "14", "15", "16"};

using Row = ParamSpec<std::uint8_t>;
constexpr Row onOff(const char* name, std::uint8_t defaultValue)
{
    return {name, 2, 1, 0, 0, defaultValue, offOnNames};
}

} // namespace

const ParamSpec<std::uint8_t> masterCommonParam8Spec[] = {
    {"Mode Change", 4, 3, 0, 0, 0, modeNames},
    // The first voice bank, 3F 00.
    {"Bank MSB for Voice/Perf Mode", 128, 127, 0, 0, 0x3F, nullptr},
    {"Bank LSB for Voice/Perf Mode", 128, 127, 0, 0, 0x00, nullptr},
    {"Program Number", 128, 127, 0, 0, 0, programNumberNames},
    onOff("Zone on/off", 0),
    {"Knob Function Select 1", 4, 3, 0, 0, 0, knobFunction1Names},
    {"Knob Function Select 2", 4, 3, 0, 0, 0, knobFunction2Names},
    onOff("Knob/Slider Zone on/off", 1),
};
static_assert(std::size(masterCommonParam8Spec) == 8);

// Value 2 lies inside the row's range of 0 to 3 but not in the list: indexOfValue gives 3, the
// list's length, and correctValue refuses it.
const ValueList masterCommonLists[] = {
    {0, modeValues, static_cast<std::uint8_t>(std::size(modeValues)), modeNames},
};
static_assert(std::size(masterCommonLists) == 1);

// Rows 1 and 2 are picked out by number in getCurrentDefault, so a row put in before them would
// move zone 0's exception. The value count is maximum minus minimum plus one: 61 to 67 makes seven
// octave steps, named -3 to +3.
const ParamSpec<std::uint8_t> masterZoneParam8Spec[] = {
    {"Transmit Channel", 16, 15, 0, 0, 0, channelNames},
    onOff("MIDI Switch", 0),
    onOff("TG Switch", 0),
    {"Transpose (Octave)", 7, 67, 61, 64, 64, signed64Names},
    {"Transpose (Semitone)", 23, 75, 53, 64, 64, signed64Names},
    {"Note Limit Low", 128, 127, 0, 0, 0, noteNames},
    {"Note Limit High", 128, 127, 0, 0, 127, noteNames},
    {"MIDI Volume", 128, 127, 0, 0, 100, nullptr},
    {"MIDI Pan", 128, 127, 0, 64, 64, panNames},
    {"MIDI Bank MSB", 128, 127, 0, 0, 0, number3Names},
    {"MIDI Bank LSB", 128, 127, 0, 0, 0, number3Names},
    {"MIDI Program Number", 128, 127, 0, 0, 0, programNumberNames},
    onOff("Transmit Bank Select for TG", 0),
    onOff("Transmit Program Change for TG", 0),
    onOff("Transmit Bank Select for MIDI", 0),
    onOff("Transmit Program Change for MIDI", 0),
    onOff("Transmit RB", 0),
    onOff("Transmit Volume/Expression", 1),
    onOff("Transmit Pan", 1),
    onOff("Transmit Sustain", 1),
    onOff("Transmit Assignable Switch 1", 0),
    onOff("Transmit Assignable Switch 2", 0),
    onOff("Transmit AT", 1),
    onOff("Transmit PB", 1),
    onOff("Transmit FC2", 1),
    onOff("Transmit FS", 1),
    onOff("Transmit FC1", 1),
    onOff("Transmit BC", 1),
    onOff("Transmit MW", 1),
    onOff("Transmit Assignable Slider", 1),
    onOff("Transmit Assignable Knob", 1),
    {"Control Slider Control Number", 96, 95, 0, 0, 7, offNumber2Names},
    {"Control knob Control Number", 96, 95, 0, 0, 10, offNumber2Names},
};
static_assert(std::size(masterZoneParam8Spec) == 33);

MasterParameterModel::CommonNode::CommonNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

void MasterParameterModel::CommonNode::initialize(bool notify)
{
    name.setString("Initialized Master", notify);
    initializeBlock(param8, notify);
}

MasterParameterModel::ZoneNode::ExceptionalParam8::ExceptionalParam8(ZoneNode* owner, const char* name, Spec* spec)
    : ModelParams<std::uint8_t>(owner, name, spec)
    , owner(owner)
{
}

// writeDefaults sets currentIndex before it asks, so the answer is for one parameter. Index 1
// gives 1 in zone 0, but the table's 0 in zone 3.
std::uint8_t MasterParameterModel::ZoneNode::ExceptionalParam8::getCurrentDefault()
{
    if ((currentIndex == 1 || currentIndex == 2) && owner->getId() == 0)
        return 1;
    return ModelParams<std::uint8_t>::getCurrentDefault();
}

MasterParameterModel::ZoneNode::ZoneNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

void MasterParameterModel::ZoneNode::initialize(bool notify)
{
    initializeBlock(param8, notify);
}

// modelSpec has to be filled before the zone array is built, since the array takes its length from
// modelSpec.zoneSum; the declaration order in the class ensures this.
MasterParameterModel::MasterParameterModel(EvtSrv::EventPortManager* manager, const MasterModelSpec& spec)
    : CustomModelRoot(manager)
    , modelSpec(spec)
{
}

MasterParameterModel::~MasterParameterModel() = default;

void MasterParameterModel::initialize(bool notify)
{
    common.initialize(notify);
    for (std::uint16_t i = 0; i < zone.getElementCount(); ++i)
        zone[i].initialize(notify);
}

// The parameter blocks test updateEnabled before forwardOnly, so with updates off nothing is
// forwarded either.
void MasterParameterModel::enableReflect(bool on)
{
    common.param8.setForwardOnly(on);
    for (std::uint16_t i = 0; i < zone.getElementCount(); ++i)
        zone[i].param8.setForwardOnly(on);
}

// The two gates are independent flags: switching updates back on leaves forwardOnly as it was.
void MasterParameterModel::enableUpdate(bool on)
{
    common.name.enableUpdate(on);
    common.param8.enableUpdate(on);
    for (std::uint16_t i = 0; i < zone.getElementCount(); ++i)
        zone[i].param8.enableUpdate(on);
}

} // namespace CMA
