/*
 * Holds the constant tables that describe the multi model's parameters, and the tables of valid
 * bank and program numbers. A description object such as ParamSpecInterface takes a table as a
 * template argument and finds a parameter by its row number, so the row order is the parameter
 * numbering and must not change. Value names are looked up by the stored value, not by its
 * distance from the minimum. The header must stay included: its extern declarations give these
 * const tables external linkage, which namespace-scope constants otherwise lack.
 */
#include "parammodel/MultiParameterTables.h"

#include "parammodel/ModelValueNames.h"

#include <iterator>

namespace CMA {

namespace {

// Name lists are read at entry min + position, so each needs an entry up to the row's max, even
// where the lowest values are not allowed.
constexpr const char* knobFunction1Names[] = {"Tone 1", "Tone 2", "Tone 3", "Volume/Pan"};
constexpr const char* knobFunction2Names[] = {"EQ", "Effect", "Arp", "Volume/Pan"};
constexpr const char* switchModeNames[] = {"momentary", "latch"};
constexpr const char* rbModeNames[] = {"hold", "reset"};
constexpr const char* connectTypeNames[] = {"parallel", "ins A \\ B", "ins B \\ A"};
constexpr const char* partModeNames[] = {"mono", "poly"};
constexpr const char* portamentoModeNames[] = {"fingered", "fulltime"};
constexpr const char* usbOutputNames[] = {"USB 1&2", "USB 3&4"};
constexpr const char* splitNames[] = {"both", "lower", "upper"};
constexpr const char* inputModeNames[] = {"L mono", "R mono", "L+R mono", "stereo"};
constexpr const char* autoNames[] = {"Auto"};
// Also read by a row whose minimum and maximum are both 1; that row can show just "peak".
constexpr const char* shapeNames[] = {"shelv", "peak"};
// Has 17 entries while the stored values go up to 127, so it pairs with receiveChannels by
// position and cannot be indexed by value.
constexpr const char* channelNames[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",
                                        "10", "11", "12", "13", "14", "15", "16", "off"};

// Stored channels count from 0 and the names from 1: value 0 is "1", 15 is "16", and 127 is "off".
// The gap between 15 and 127 is why this parameter needs a value list.
constexpr std::uint8_t receiveChannels[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 127};
constexpr std::uint8_t usbOutputs[] = {0, 1};
constexpr std::uint8_t autoOutput[] = {0};

using Row = ParamSpec<std::uint8_t>;

// Row fields run name, valueSum, max, min, center, default, so max comes before min. Here 64 is
// both the displayed zero and the default.
constexpr Row signedRow(const char* name)
{
    return {name, 128, 127, 0, 64, 64, signed64Names};
}
constexpr Row onOffRow(const char* name, std::uint8_t defaultValue)
{
    return {name, 2, 1, 0, 0, defaultValue, offOnNames};
}
// With no name list, hasValueNames answers false and getValueName gives an empty string, so a
// caller has to show the number itself.
constexpr Row levelRow(const char* name, std::uint8_t defaultValue)
{
    return {name, 128, 127, 0, 0, defaultValue, nullptr};
}
// Starts at 1, so there are 127 values rather than 128 and position 0 reads panNames[1]; entry 0
// is skipped.
constexpr Row panRow(const char* name)
{
    return {name, 127, 127, 1, 64, 64, panNames};
}

} // namespace

// The first two rows depend on each other. The sub category's 0 to 11 is the widest range; the
// real limit follows the main category in row 0. The defaults agree: main category 7 allows sub
// category 0 alone.
const ParamSpec<std::uint8_t> multiCommonParam8Spec[] = {
    {"Performance Category 1(Main)", 8, 7, 0, 0, 7, nullptr},
    {"Performance Category 1(Sub)", 12, 11, 0, 0, 0, nullptr},
    {"Knob Function Select 1", 4, 3, 0, 0, 0, knobFunction1Names},
    panRow("Pan"),
    signedRow("AEG Attack Time"),
    signedRow("AEG Decay Time"),
    signedRow("AEG Sustain Level"),
    signedRow("AEG Release Time"),
    signedRow("FEG Attack Time"),
    signedRow("FEG Decay Time"),
    signedRow("FEG Release Time"),
    signedRow("FEG Depth"),
    signedRow("Cutoff Frequency"),
    signedRow("Resonance"),
    signedRow("EQ Low Frequency"),
    signedRow("EQ Low Gain"),
    signedRow("EQ Mid Frequency"),
    signedRow("EQ Mid Gain"),
    signedRow("EQ Mid Resonance"),
    signedRow("EQ High Frequency"),
    signedRow("EQ High Gain"),
    levelRow("Volume", 127),
    signedRow("Portamento Time"),
    onOffRow("Portamento Switch", 1),
    levelRow("Reverb Send", 127),
    levelRow("Chorus Send", 127),
    signedRow("reserved : Assignable Knob 1 Value"),
    signedRow("reserved : Assignable Knob 2 Value"),
    {"Assignable Switch 1 Mode", 2, 1, 0, 0, 1, switchModeNames},
    {"Assignable Switch 2 Mode", 2, 1, 0, 0, 1, switchModeNames},
    {"reserved : RB Mode", 2, 1, 0, 0, 1, rbModeNames},
    {"Split Point", 127, 127, 1, 1, 60, noteNames},
    onOffRow("Split Switch", 0),
    {"Knob Function Select 2", 4, 3, 0, 0, 0, knobFunction2Names},
    {"reserved : Assign2 Control Number", 96, 95, 0, 0, 17, nullptr},
    {"reserved : BC Control Number", 96, 95, 0, 0, 2, nullptr},
    {"reserved : FC1 Control Number", 96, 95, 0, 0, 11, nullptr},
    {"reserved : FC2 Control Number", 96, 95, 0, 0, 4, nullptr},
    {"reserved : A.Func1 Control Number", 96, 95, 0, 0, 86, nullptr},
    {"reserved : A.Func2 Control Number", 96, 95, 0, 0, 87, nullptr},
    {"A/D Input Insertion Connect Type", 2, 2, 1, 1, 1, connectTypeNames},
};
// Catches an added or dropped row, but not two swapped ones, which would silently renumber
// parameters.
static_assert(std::size(multiCommonParam8Spec) == 41);

// The defaults form a valid voice together: bank 63, 0 is the first row of voiceBankSelTable, and
// program 0 exists there.
const ParamSpec<std::uint8_t> multiPartVoiceSpec[] = {
    {"Bank Select Msb ", 128, 127, 0, 0, 63, nullptr},
    {"Bank Select Lsb ", 128, 127, 0, 0, 0, nullptr},
    {"Program Number", 128, 127, 0, 0, 0, programNumberNames},
};
static_assert(std::size(multiPartVoiceSpec) == 3);

// The three frequency rows share one name list and cover different stretches of it. High Frequency
// position 0 is value 131 and reads entry 131; its maximum of 255 gives 255 - 131 + 1 = 125
// values.
const ParamSpec<std::uint8_t> multiPartEqParam8Spec[] = {
    {"EQ Low Frequency", 137, 182, 46, 46, 56, eqFrequencyNames},
    {"EQ Low Gain", 65, 96, 32, 64, 64, eqGainNames},
    {"EQ Mid Frequency", 159, 241, 83, 83, 141, eqFrequencyNames},
    {"EQ Mid Gain", 65, 96, 32, 64, 64, eqGainNames},
    {"EQ Mid Q", 32, 31, 0, 0, 0, eqQNames},
    {"EQ High Frequency", 125, 255, 131, 131, 231, eqFrequencyNames},
    {"EQ High Gain", 65, 96, 32, 64, 64, eqGainNames},
};
static_assert(std::size(multiPartEqParam8Spec) == 7);

// Rows 1, 23 and 54 are addressed by number elsewhere, as Receive Channel, USB output and
// Insertion Switch. Receive Channel has 17 values but a maximum of 127, so min + position does not
// work for it. Signed rows count from 64: pitch bend defaults of 66 and 62 mean +2 and -2, and
// Note Shift's 40 to 88 means -24 to +24. Detune's 256 values fit because valueSum is wider than
// the value type.
const ParamSpec<std::uint8_t> multiPartParam8Spec[] = {
    onOffRow("Part Switch", 1),
    {"Receive Channel", 17, 127, 0, 0, 0, nullptr},
    {"Part Mode", 2, 1, 0, 0, 1, partModeNames},
    {"Velocity Limit Low", 127, 127, 1, 1, 1, nullptr},
    {"Velocity Limit High", 127, 127, 1, 1, 127, nullptr},
    {"Note Limit Low", 128, 127, 0, 0, 0, noteNames},
    {"Note Limit High", 128, 127, 0, 0, 127, noteNames},
    {"Pitch Bend Range Upper", 73, 88, 16, 64, 66, signed64Names},
    {"Pitch Bend Range Lower", 73, 88, 16, 64, 62, signed64Names},
    levelRow("Velocity Sense Depth", 64),
    levelRow("Velocity Sense Offset", 64),
    levelRow("Volume", 100),
    panRow("Pan"),
    {"Detune", 256, 255, 0, 128, 128, detuneNames},
    levelRow("Reverb Send", 12),
    levelRow("Chorus Send", 0),
    levelRow("Dry Level", 127),
    {"Note Shift", 49, 88, 40, 64, 64, signed64Names},
    onOffRow("Param. with Voice", 0),
    onOffRow("Voice with ARP", 0),
    onOffRow("Portamento Switch", 0),
    levelRow("Portamento Time", 64),
    {"Portamento Mode", 2, 1, 0, 0, 1, portamentoModeNames},
    {"USB Audio Output Select", 2, 1, 0, 0, 1, usbOutputNames},
    onOffRow("Receive Control Change", 1),
    onOffRow("Receive Bank Select", 1),
    onOffRow("Receive Program Change", 1),
    onOffRow("Receive Ch After Touch", 1),
    onOffRow("Receive Pitch Bend", 1),
    onOffRow("Receive Volume/Expression", 1),
    onOffRow("Receive Pan", 1),
    onOffRow("Receive Sustain", 1),
    onOffRow("Receive Modulation Wheel", 1),
    onOffRow("Receive Foot Controller 1", 1),
    onOffRow("Receive Foot Controller 2", 1),
    onOffRow("Receive Foot Switch", 1),
    onOffRow("Receive Breath Controller", 1),
    onOffRow("Receive Ribbon Controller", 1),
    onOffRow("Receive Assign 1", 1),
    onOffRow("Receive Assign 2", 1),
    onOffRow("Receive A.Function 1", 1),
    onOffRow("Receive A.Function 2", 1),
    onOffRow("Voice Element Pan", 1),
    signedRow("AEG Attack Time"),
    signedRow("AEG Decay Time"),
    signedRow("AEG Sustain Level"),
    signedRow("AEG Release Time"),
    signedRow("FEG Attack Time"),
    signedRow("FEG Decay Time"),
    signedRow("FEG Sustain Level"),
    signedRow("FEG Release Time"),
    signedRow("FEG Depth"),
    signedRow("Filter Cutoff Frequency"),
    signedRow("Filter Resonance/Width"),
    onOffRow("Insertion Switch", 1),
    {"Split Hi/Lo", 3, 2, 0, 0, 0, splitNames},
    signedRow("Assignable Knob 1 Value"),
    signedRow("Assignable Knob 2 Value"),
};
static_assert(std::size(multiPartParam8Spec) == 58);

// The insertion switch must stay at row 7, the number AudioInputPartNode uses for it. It defaults
// to off, unlike a part's, so an input takes none of the eight shared switches by default.
const ParamSpec<std::uint8_t> audioInputPartParam8Spec[] = {
    {"Mode", 4, 3, 0, 0, 3, inputModeNames},
    levelRow("Volume", 100),
    panRow("Pan"),
    levelRow("Reverb Send", 12),
    levelRow("Chorus Send", 0),
    levelRow("Dry Level", 127),
    {"USB Audio Output Select", 1, 0, 0, 0, 0, autoNames},
    onOffRow("Insertion Switch", 0),
};
static_assert(std::size(audioInputPartParam8Spec) == 8);

// The bands are not evenly spaced: the two lowest have four rows, Mid and High-Mid have no shape
// row, and High has four again. Gains therefore sit at rows 0, 4, 8, 11 and 14, and no fixed
// stride finds a band. Gain runs 52 to 76 around 64, twelve steps each way.
const ParamSpec<std::uint8_t> masterEqParam8Spec[] = {
    {"EQ Low Gain", 25, 76, 52, 64, 64, masterEqGainNames},
    {"EQ Low Frequency", 37, 40, 4, 4, 12, masterEqFrequencyNames},
    {"EQ Low Q", 120, 120, 1, 1, 7, masterEqQNames},
    {"EQ Low Shape", 2, 1, 0, 0, 0, shapeNames},
    {"EQ Low-Mid Gain", 25, 76, 52, 64, 64, masterEqGainNames},
    {"EQ Low-Mid Frequency", 41, 54, 14, 14, 20, masterEqFrequencyNames},
    {"EQ Low-Mid Q", 120, 120, 1, 1, 7, masterEqQNames},
    {"EQ Low-Mid Shape", 1, 1, 1, 1, 1, shapeNames},
    {"EQ Mid Gain", 25, 76, 52, 64, 64, masterEqGainNames},
    {"EQ Mid Frequency", 41, 54, 14, 14, 28, masterEqFrequencyNames},
    {"EQ Mid Q", 120, 120, 1, 1, 7, masterEqQNames},
    {"EQ High-Mid Gain", 25, 76, 52, 64, 64, masterEqGainNames},
    {"EQ High-Mid Frequency", 41, 54, 14, 14, 44, masterEqFrequencyNames},
    {"EQ High-Mid Q", 120, 120, 1, 1, 7, masterEqQNames},
    {"EQ High Gain", 25, 76, 52, 64, 64, masterEqGainNames},
    {"EQ High Frequency", 31, 58, 28, 28, 52, masterEqFrequencyNames},
    {"EQ High Q", 120, 120, 1, 1, 7, masterEqQNames},
    {"EQ High Shape", 2, 1, 0, 0, 0, shapeNames},
};
static_assert(std::size(masterEqParam8Spec) == 18);

const ParamSpec<std::uint8_t> effectReverbParam8Spec[] = {
    levelRow("Reverb Return", 64),
    panRow("Reverb Pan"),
};
static_assert(std::size(effectReverbParam8Spec) == 2);

const ParamSpec<std::uint8_t> effectChorusParam8Spec[] = {
    levelRow("Chorus Return", 96),
    panRow("Chorus Pan"),
    levelRow("Chorus To Reverb", 0),
};
static_assert(std::size(effectChorusParam8Spec) == 3);

const ParamSpec<std::uint8_t> effectMasterParam8Spec[] = {
    onOffRow("Master Effect ON/OFF", 0),
};
static_assert(std::size(effectMasterParam8Spec) == 1);

// The first number in each entry is a row of multiPartParam8Spec. Inserting a row before 1 or 23
// there means changing it here too, or the list would attach to another parameter.
const ValueList multiPartLists[] = {
    {1, receiveChannels, static_cast<std::uint8_t>(std::size(receiveChannels)), channelNames},
    {23, usbOutputs, static_cast<std::uint8_t>(std::size(usbOutputs)), usbOutputNames},
};
static_assert(std::size(multiPartLists) == 2);
const ValueList audioInputPartLists[] = {
    {6, autoOutput, 1, autoNames},
};
static_assert(std::size(audioInputPartLists) == 1);

// {63, 60} must stay last, because the 16-bank view is simply the first 16 rows. Row 0 also stands
// in for a bank that is not found.
const BankSelect voiceBankSelTable[] = {
    {63, 0}, {63, 1},  {63, 2},  {63, 3},  {63, 4},  {63, 5}, {63, 6},  {63, 7},  {63, 8},
    {63, 9}, {63, 10}, {63, 11}, {63, 32}, {63, 40}, {0, 0},  {127, 0}, {63, 60},
};
static_assert(std::size(voiceBankSelTable) == 17);
// Runs parallel to voiceBankSelTable, so both must be edited together. Row 12, bank 63, 32, has 72
// programs, numbered 0 to 71; row 15, bank 127, 0, has just program 0.
const std::uint8_t voiceProgramNumberSum[] = {128, 128, 128, 128, 128, 128, 128, 128, 128,
                                              128, 128, 128, 72,  32,  128, 1,   16};
static_assert(std::size(voiceProgramNumberSum) == 17);
const BankSelect multiBankSelTable[] = {{63, 64}, {63, 65}, {63, 66}, {63, 67}};
static_assert(std::size(multiBankSelTable) == 4);
// One count for each row of multiBankSelTable: four banks of 128 make 512 programs.
const std::uint8_t multiProgramNumberSum[] = {128, 128, 128, 128};
static_assert(std::size(multiProgramNumberSum) == 4);
const std::uint8_t sequencerProgramNumberSum = 64;

// These are highest values, not counts: main category 5 allows 0 to 11, twelve sub categories. A
// maximum above 11 would also need a wider sub category row in multiCommonParam8Spec.
const std::uint8_t performanceSubCategoryMax[] = {8, 4, 5, 5, 3, 11, 4, 0};
static_assert(std::size(performanceSubCategoryMax) == 8);

} // namespace CMA
