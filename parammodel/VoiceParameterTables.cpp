/*
 * Holds the value ranges, defaults and display names of voice parameters as compile-time rows,
 * from which the descriptions in the voice model answer. A row's position is its parameter index,
 * so rows, value lists and the numbers used in the voice model have to agree. The normal common
 * and element rows are written out in full; their drum counterparts start as a copy, and a
 * function then replaces or empties the rows that differ. The tables at the end pair the two,
 * normal at entry 0 and drum at entry 1, matching the voice type values.
 */
#include "parammodel/VoiceParameterTables.h"

#include "parammodel/ModelValueNames.h"

#include <array>
#include <iterator>

namespace CMA {

namespace {

using Row = ParamSpec<std::uint8_t>;

// Row fields run: name, number of values, maximum, minimum, centre, default, names. The
// subtraction is done in int, so 0 to 255 counts 256 and does not wrap in a byte; 1 to 127 counts
// 127. The centre equals the minimum here.
constexpr Row plain(const char* name, std::uint8_t max, std::uint8_t defaultValue, std::uint8_t min = 0)
{
    return {name, static_cast<std::uint32_t>(max - min + 1), max, min, min, defaultValue, nullptr};
}
// The count comes from the range, not from the length of names, so the two have to be changed
// together: the scales have maximum 12 and 13 names.
constexpr Row named(const char* name, std::uint8_t max, std::uint8_t defaultValue, const char* const* names,
                    std::uint8_t min = 0)
{
    return {name, static_cast<std::uint32_t>(max - min + 1), max, min, min, defaultValue, names};
}
// A signed display: centre 64 where the display shows zero there.
constexpr Row centred(const char* name, std::uint8_t defaultValue = 64)
{
    return {name, 128, 127, 0, 64, defaultValue, signed64Names};
}
constexpr Row onOff(const char* name, std::uint8_t defaultValue)
{
    return named(name, 1, defaultValue, offOnNames);
}
// A parameter the voice type does not have.
constexpr Row absent(const char* name)
{
    // A count of 0 marks the row as empty, while the name and the position stay, so the parameters
    // after it keep their indexes.
    return {name, 0, 0, 0, 0, 0, nullptr};
}
// A single allowed value.
constexpr Row single(const char* name, std::uint8_t value, const char* const* names)
{
    // Minimum, maximum and default coincide, so no other value is in range. Some normal rows use
    // this where drums have a real choice, as with the alternate group.
    return {name, 1, value, value, value, value, names};
}

constexpr const char* knob2Names[] = {"EQ", "Effect", "Arp", "Volume/Pan"};
constexpr const char* knob1Names[] = {"Tone 1", "Tone 2", "Tone 3", "Volume/Pan"};
constexpr const char* switchModeNames[] = {"momentary", "latch"};
constexpr const char* rbModeNames[] = {"hold", "reset"};
constexpr const char* keyAssignNames[] = {"single", "multi"};
constexpr const char* monoPolyNames[] = {"mono", "poly"};
constexpr const char* scaleNames[] = {"Equal",      "PureMajor", "PureMinor", "Werckmeist", "Kirnberger",
                                      "Vallot&Yng", "1/4 Shift", "1/4 tone",  "1/8 tone",   "Indian",
                                      "Arabic 1",   "Arabic 2",  "Arabic 3"};
constexpr const char* keyNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr const char* portamentoModeNames[] = {"fingered", "fulltime"};
constexpr const char* portamentoTimeModeNames[] = {"rate1", "time1", "rate2", "time2"};
constexpr const char* sourceNames[] = {"PitchBend", "ModWheel", "AfterTch", "FootCtrl 1", "FootSw",   "Ribbon",
                                       "Breath",    "Assign 1", "Assign 2", "FootCtrl 2", "A.Func 1", "A.Func 2"};
// Raw values with gaps at 2, 10 and 11; a name belongs to the value at the same position, so raw
// value 12 is entry 9, FootCtrl 2.
constexpr std::uint8_t sourceValues[] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14};
// 0 to 32 without a gap, then 65 to 67: 33 + 3 = 36 values, the count repeated in the drum rows
// and lists.
constexpr std::uint8_t drumDestinationValues[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                  12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                                                  24, 25, 26, 27, 28, 29, 30, 31, 32, 65, 66, 67};
constexpr const char* phaseNames[] = {"0~", "90~", "120~", "180~", "240~", "270~"};
constexpr const char* lfoWaveNames[] = {"triangle", "triangle+", "saw up",    "saw down", "squ1/4", "squ1/3", "square",
                                        "squ2/3",   "squ3/4",    "trapezoid", "S/H1",     "S/H2",   "user"};
constexpr const char* keyOnResetNames[] = {"off", "each-on", "1st-on"};
constexpr const char* playModeNames[] = {"loop", "one shot"};
constexpr const char* cycleNames[] = {"2 steps", "3 steps", "4 steps", "6 steps", "8 steps", "12 steps", "16 steps"};
constexpr const char* slopeNames[] = {"off", "up", "down", "up & down"};

// The source of controller set k (1–6) and its default.
constexpr Row source(const char* name, std::uint8_t defaultValue)
{
    // Count 12 with maximum 14 is no mismatch: the allowed values are those in sourceValues, and
    // the default must be one of them. Each source row therefore has an entry in the value lists.
    return {name, 12, 14, 0, 0, defaultValue, sourceNames};
}

// The voice model relies on index 0 for the main category and 1 for the sub category, and
// makeCommonDrum and the lists address rows by number, so a row inserted in the middle shifts them
// all. The sub category's 5 is only the widest case: the default main category 17 narrows it to 0.
constexpr Row commonNormal[] = {
    plain("Voice Category (Main)", 17, 17),
    plain("Voice Category (Sub)", 5, 0),
    plain("reserved : Voice Category 2(Main)", 17, 17),
    named("Knob Function Select 2", 3, 0, knob2Names),
    named("Knob Function Select 1", 3, 0, knob1Names),
    {"Pan", 127, 127, 1, 64, 64, panNames},
    {"Note Shift", 49, 88, 40, 64, 64, signed64Names},
    centred("AEG Attack Time"),
    centred("AEG Decay Time"),
    centred("AEG Sustain Level"),
    centred("AEG Release Time"),
    centred("FEG Attack Time"),
    centred("FEG Decay Time"),
    centred("FEG Release Time"),
    centred("FEG Depth"),
    centred("Cutoff Frequency"),
    centred("Resonance"),
    centred("Assignable Knob 1 Value"),
    centred("Assignable Knob 2 Value"),
    named("Assignable Switch 1 Mode", 1, 1, switchModeNames),
    named("Assignable Switch 2 Mode", 1, 1, switchModeNames),
    named("reserved : RB Mode", 1, 1, rbModeNames),
    plain("Number of Element", 8, 8),
    plain("Volume", 127, 127),
    named("Same Note Number Key On Assign", 1, 1, keyAssignNames),
    named("Mono/Poly Mode", 1, 1, monoPolyNames),
    named("Micro Tuning Scale", 12, 0, scaleNames),
    named("Micro Tuning Root", 11, 0, keyNames),
    {"Pitch Bend Range Upper", 73, 88, 16, 64, 66, semitoneNames},
    {"Pitch Bend Range Lower", 73, 88, 16, 64, 62, semitoneNames},
    named("Portamento Mode", 1, 1, portamentoModeNames),
    onOff("Portamento Switch", 0),
    plain("Portamento Time", 127, 64),
    named("Portamento Time Mode", 3, 0, portamentoTimeModeNames),
    plain("Legato Slope", 7, 0),
    plain("Reverb Send", 127, 12),
    plain("Chorus Send", 127, 0),
    absent("Ins-EF Reverb Send Level"),
    absent("Ins-EF Chorus Send Level"),
    source("Controller Set1 Source", 1),
    named("Controller Set1 Destination", 101, 0, controllerDestinationNames),
    centred("Controller Set1 Depth"),
    source("Controller Set2 Source", 1),
    named("Controller Set2 Destination", 101, 0, controllerDestinationNames),
    centred("Controller Set2 Depth"),
    source("Controller Set3 Source", 1),
    named("Controller Set3 Destination", 101, 0, controllerDestinationNames),
    centred("Controller Set3 Depth"),
    source("Controller Set4 Source", 8),
    named("Controller Set4 Destination", 101, 0, controllerDestinationNames),
    centred("Controller Set4 Depth"),
    source("Controller Set5 Source", 9),
    named("Controller Set5 Destination", 101, 0, controllerDestinationNames),
    centred("Controller Set5 Depth"),
    source("Controller Set6 Source", 3),
    named("Controller Set6 Destination", 101, 0, controllerDestinationNames),
    centred("Controller Set6 Depth"),
    named("LFO Phase", 5, 0, phaseNames),
    named("LFO Wave", 12, 0, lfoWaveNames),
    plain("LFO Speed", 63, 32),
    named("LFO TEMPO SPEED", 24, 11, tempoLengthNames, 5),
    onOff("LFO TEMPO SYNC", 0),
    plain("LFO Delay Time", 127, 0),
    plain("LFO Fade In Time", 127, 0),
    named("LFO Hold Time", 127, 127, holdTimeNames),
    plain("LFO Fade Out Time", 127, 64),
    named("LFO Key On Reset", 2, 2, keyOnResetNames),
    named("LFO Play Mode", 1, 0, playModeNames),
    named("LFO Set1 Destination", 69, 2, lfoDestinationNames),
    plain("LFO Set1 Depth", 127, 0),
    named("LFO Set2 Destination", 69, 4, lfoDestinationNames),
    plain("LFO Set2 Depth", 127, 0),
    named("LFO Set3 Destination", 69, 4, lfoDestinationNames),
    plain("LFO Set3 Depth", 127, 0),
    named("User LFO Cycle", 6, 6, cycleNames),
    named("User LFO Slope", 3, 0, slopeNames),
    named("User LFO Step Value1", 127, 64, signed64Names),
    named("User LFO Step Value2", 127, 64, signed64Names),
    named("User LFO Step Value3", 127, 64, signed64Names),
    named("User LFO Step Value4", 127, 64, signed64Names),
    named("User LFO Step Value5", 127, 64, signed64Names),
    named("User LFO Step Value6", 127, 64, signed64Names),
    named("User LFO Step Value7", 127, 64, signed64Names),
    named("User LFO Step Value8", 127, 64, signed64Names),
    named("User LFO Step Value9", 127, 64, signed64Names),
    named("User LFO Step Value10", 127, 64, signed64Names),
    named("User LFO Step Value11", 127, 64, signed64Names),
    named("User LFO Step Value12", 127, 64, signed64Names),
    named("User LFO Step Value13", 127, 64, signed64Names),
    named("User LFO Step Value14", 127, 64, signed64Names),
    named("User LFO Step Value15", 127, 64, signed64Names),
    named("User LFO Step Value16", 127, 64, signed64Names),
    plain("LFO Random Speed Depth", 127, 0),
};
// 93 is written out again in the drum array and the tables. An extra row here would otherwise be
// left out of both.
static_assert(std::size(commonNormal) == 93);

// The drum rows: the normal ones with the drum differences.
constexpr auto makeCommonDrum()
{
    std::array<Row, 93> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = commonNormal[i];
    // Main category 12 has a sub category maximum of 4, so a fresh drum offers five sub
    // categories, where a normal voice on 17 offers one.
    rows[0].defaultValue = 12;
    rows[2].defaultValue = 12;
    // Drops note shift (6), AEG sustain and release (9, 10), the FEG (11 to 14), key assign,
    // mono/poly and tuning (24 to 27), portamento and legato (30 to 34). The pitch bend range at
    // 28 and 29 stays.
    for (std::size_t i : {6, 9, 10, 11, 12, 13, 14, 24, 25, 26, 27, 30, 31, 32, 33, 34})
        rows[i] = absent(commonNormal[i].name);
    rows[22] = plain("Number of Element", 73, 73);
    rows[37] = plain("Ins-EF Reverb Send Level", 127, 0);
    rows[38] = plain("Ins-EF Chorus Send Level", 127, 0);
    // Source, destination and depth repeat in threes from 39, so the destinations are 37 + 3k: 40
    // for set 1, 55 for set 6. Only 36 of the values up to 67 exist, the ones in
    // drumDestinationValues.
    for (std::size_t k = 1; k <= 6; ++k)
        rows[37 + 3 * k] = {commonNormal[37 + 3 * k].name, 36, 67, 0, 0, 0, drumControllerDestinationNames};
    for (std::size_t i = 57; i < 93; ++i)
        rows[i] = absent(commonNormal[i].name);
    return rows;
}
constexpr auto commonDrum = makeCommonDrum();

// Fields: parameter index, raw values, their number, names. 39 to 54 in steps of 3 are the source
// rows. The destinations need no list here, as they run from 0 to 101 without a gap.
constexpr ValueList commonNormalLists[] = {
    {39, sourceValues, 12, sourceNames}, {42, sourceValues, 12, sourceNames}, {45, sourceValues, 12, sourceNames},
    {48, sourceValues, 12, sourceNames}, {51, sourceValues, 12, sourceNames}, {54, sourceValues, 12, sourceNames},
};
// Here the destinations are listed as well, since the maximum of 67 alone would also admit 33 to
// 64.
constexpr ValueList commonDrumLists[] = {
    {39, sourceValues, 12, sourceNames}, {40, drumDestinationValues, 36, drumControllerDestinationNames},
    {42, sourceValues, 12, sourceNames}, {43, drumDestinationValues, 36, drumControllerDestinationNames},
    {45, sourceValues, 12, sourceNames}, {46, drumDestinationValues, 36, drumControllerDestinationNames},
    {48, sourceValues, 12, sourceNames}, {49, drumDestinationValues, 36, drumControllerDestinationNames},
    {51, sourceValues, 12, sourceNames}, {52, drumDestinationValues, 36, drumControllerDestinationNames},
    {54, sourceValues, 12, sourceNames}, {55, drumDestinationValues, 36, drumControllerDestinationNames},
};

// ---- elements

constexpr const char* waveSelectNames[] = {"PRE", "USR"};
constexpr const char* groupNames[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
constexpr const char* zyvNames[] = {"normal",      "legato",     "key off sound", "wave cycle",
                                    "wave random", "all AF off", "AF 1 on",       "AF 2 on"};
constexpr const char* zyvShortNames[] = {"normal", "legato",   "key off", "w.cycl",
                                         "w.rndm", "allAFoff", "AF 1 on", "AF 2 on"};
constexpr std::uint8_t zyvValues[] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr const char* insertionSwitchNames[] = {"thru", "ins A", "ins B"};
constexpr const char* usbNames[] = {"USB 1&2"};
constexpr std::uint8_t usbValues[] = {0};
constexpr const char* segmentNames[] = {"attack", "atk+dcy", "decay", "atk+rls", "all"};
// 9, 18 and 20 are not used, so position and value part after 8: value 10 is BPFw, value 21 is
// thru. Both name arrays below have 19 entries in this order.
constexpr std::uint8_t filterValues[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 19, 21};
constexpr const char* filterNames[] = {
    "LPF24D", "LPF24A", "LPF18", "LPF18s",  "LPF12+HPF12", "LPF6+HPF12", "HPF24D",  "HPF12",      "BPF12D", "BPFw",
    "BPF6",   "BEF12",  "BEF6",  "DualLPF", "DualHPF",     "DualBPF",    "DualBEF", "LPF12+BPF6", "thru"};
constexpr const char* filterShortNames[] = {"LPF24D", "LPF24A", "LPF18", "LPF18s", "LPF12", "LPF6", "HPF24D",
                                            "HPF12",  "BPF12D", "BPFw",  "BPF6",   "BEF12", "BEF6", "D LPF",
                                            "D HPF",  "D BPF",  "D BEF", "LPF12B", "thru"};
// The order fixes the numbers that the EQ low frequency check compares: 0 is 2 Band, 1 is P.EQ.
constexpr const char* eqTypeNames[] = {"2 Band", "P.EQ", "Boost6", "Boost12", "Boost18", "thru"};
constexpr const char* elementLfoWaveNames[] = {"saw", "triangle", "square"};

// The lower bound staggers the break points: 0 to 124, 1 to 125, 2 to 126 and 3 to 127. Four
// strictly ascending points therefore fit, and a point moved next to an in-range neighbour stays
// in its own range.
constexpr Row note(const char* name, std::uint8_t max, std::uint8_t defaultValue, std::uint8_t min = 0)
{
    return named(name, max, defaultValue, noteNames, min);
}
constexpr Row level128(const char* name, std::uint8_t defaultValue)
{
    // The centre field is 0 here, because named passes the minimum. 128 is the usual default, but
    // the FEG attack and decay levels start at 255.
    return named(name, 255, defaultValue, signed128Names);
}

// The element node addresses this table by fixed numbers: 0 for the switch, 51 to 54 and 109 to
// 112 for the two sets of break points, 119 for the EQ type and 121 for the EQ low frequency. The
// EQ type must stay ahead of the low frequency, because the stored type limits it. The default
// pair, type 0 and frequency 54, lies within that type's cap of 182.
constexpr Row elementNormal[] = {
    onOff("Element Switch", 0),
    named("Wave Select", 1, 0, waveSelectNames),
    named("Element Group Number", 7, 0, groupNames),
    single("Rcv Note Off", 1, offOnNames),
    single("Key Assign", 1, keyAssignNames),
    single("Alternate Group", 0, offNumberNames),
    {"Pan", 127, 127, 1, 64, 64, panNames},
    plain("Random Pan Depth", 127, 0),
    {"Alternate Pan Depth", 128, 127, 0, 64, 64, panNames},
    centred("Scaling Pan Depth"),
    named("ZYV Control", 7, 0, zyvNames),
    note("Note Limit Low", 127, 0),
    note("Note Limit High", 127, 127),
    plain("Velocity Limit Low", 127, 1, 1),
    plain("Velocity Limit High", 127, 127, 1),
    plain("Velocity Cross Fade", 127, 0),
    plain("Key On Delay", 127, 0),
    onOff("Tempo Sync", 0),
    single("Element Reverb Send Level", 127, nullptr),
    single("Element Chorus Send Level", 127, nullptr),
    named("Insertion Effect Switch", 2, 1, insertionSwitchNames),
    single("USB Audio Output Select", 0, usbNames),
    onOff("Controller Set1 Element Sw", 1),
    onOff("Controller Set2 Element Sw", 1),
    onOff("Controller Set3 Element Sw", 1),
    onOff("Controller Set4 Element Sw", 1),
    onOff("Controller Set5 Element Sw", 1),
    onOff("Controller Set6 Element Sw", 1),
    onOff("LFO Set1 Element Sw", 1),
    onOff("LFO Set2 Element Sw", 1),
    onOff("LFO Set3 Element Sw", 1),
    named("Key On Delay Tempo", 21, 11, tempoLengthNames, 5),
    onOff("Half Damper Switch", 0),
    plain("Element Level", 127, 127),
    centred("Level Velocity Sensitivity"),
    plain("Level Velocity Offset", 127, 0),
    plain("Level Sens Key Curve", 4, 3),
    plain("AEG Attack Time", 127, 0),
    plain("AEG Decay1 Time", 127, 64),
    plain("AEG Decay2 Time", 127, 64),
    plain("AEG Sustain Time", 127, 127),
    plain("AEG Release Time", 127, 50),
    plain("AEG Init Level", 127, 0),
    plain("AEG Attack Level", 127, 127),
    plain("AEG Decay1 Level", 127, 127),
    plain("AEG Decay2 Level", 127, 127),
    named("AEG Time Velocity Segment", 4, 4, segmentNames),
    centred("AEG Time Velocity Sensitivity"),
    centred("AEG Time Key Follow Sensitivity"),
    note("AEG Time Key Follow Center Node", 127, 24),
    named("AEG Time Key Follow Adjustment", 127, 64, signed64Names),
    note("Level Scaling Break Point 1", 124, 36),
    note("Level Scaling Break Point 2", 125, 48, 1),
    note("Level Scaling Break Point 3", 126, 60, 2),
    note("Level Scaling Break Point 4", 127, 72, 3),
    level128("Level Scaling Offset 1", 128),
    level128("Level Scaling Offset 2", 128),
    level128("Level Scaling Offset 3", 128),
    level128("Level Scaling Offset 4", 128),
    named("Level Key Follow Sensitivity", 127, 64, keyFollowNames),
    named("Coarse Tune", 112, 64, semitoneNames, 16),
    named("Fine Tune", 127, 64, centNames),
    named("Pitch Velocity Sensitivity", 127, 64, signed64Names),
    plain("Random Pitch Depth", 127, 0),
    named("Pitch Key Follow Sensitivity", 127, 96, keyFollowNames),
    note("Pitch Key Follow Center Key", 127, 60),
    named("Pitch Fine Scaling Sensitivity", 127, 64, signed64Names),
    plain("PEG Hold Time", 127, 0),
    plain("PEG Attack Time", 127, 40),
    plain("PEG Decay1 Time", 127, 64),
    plain("PEG Decay2 Time", 127, 64),
    plain("PEG Release Time", 127, 64),
    level128("PEG Hold Level", 128),
    level128("PEG Attack Level", 128),
    level128("PEG Decay1 Level", 128),
    level128("PEG Decay2 Level", 128),
    level128("PEG Release Level", 128),
    named("PEG Depth", 127, 84, signed64Names),
    named("PEG Time Velocity Segment", 4, 4, segmentNames),
    plain("PEG Time Velocity Sensitivity", 127, 64),
    plain("PEG Level Velocity Sensitivity", 127, 64),
    plain("PEG Level Sens Velocity Curve", 4, 2),
    plain("PEG Time Key Follow Sensitivity", 127, 64),
    note("PEG Time Key Follow Center Key", 127, 60),
    {"Filter Type", 19, 21, 0, 0, 4, filterNames},
    plain("Filter Cutoff Frequency", 255, 160),
    plain("Filter Cutoff Velocity Sensitivity", 127, 64),
    plain("Filter Resonance/Width/Band", 127, 0),
    plain("Filter Resonance Velocity Sensitivity", 127, 64),
    plain("HPF Cutoff Frequency", 255, 0),
    level128("Distance", 128),
    plain("Filter Gain", 255, 230),
    plain("FEG Hold Time", 127, 0),
    plain("FEG Attack Time", 127, 0),
    plain("FEG Decay1 Time", 127, 64),
    plain("FEG Decay2 Time", 127, 64),
    plain("FEG Release Time", 127, 80),
    level128("FEG Hold Level", 128),
    level128("FEG Attack Level", 255),
    level128("FEG Decay1 Level", 255),
    level128("FEG Decay2 Level", 255),
    level128("FEG Release Level", 128),
    named("FEG Depth", 127, 104, signed64Names),
    named("FEG Time Velocity Segment", 4, 4, segmentNames),
    plain("FEG Time Velocity Sensitivity", 127, 64),
    plain("FEG Level Velocity Sensitivity", 127, 64),
    plain("FEG Level Velocity Curve", 4, 2),
    plain("FEG Time Key Follow Sensitivity", 127, 64),
    note("FEG Time Key Follow Center Key", 127, 24),
    note("Filter Cutoff Scaling Break Point 1", 124, 36),
    note("Filter Cutoff Scaling Break Point 2", 125, 48, 1),
    note("Filter Cutoff Scaling Break Point 3", 126, 60, 2),
    note("Filter Cutoff Scaling Break Point 4", 127, 72, 3),
    level128("Filter Cutoff Scaling Offset 1", 128),
    level128("Filter Cutoff Scaling Offset 2", 128),
    level128("Filter Cutoff Scaling Offset 3", 128),
    level128("Filter Cutoff Scaling Offset 4", 128),
    named("Filter Cutoff Key Follow Sensitivity", 127, 74, keyFollowNames),
    plain("HPF Cutoff Key Follow Sensitivity", 127, 64),
    named("EQ Type", 5, 0, eqTypeNames),
    named("EQ Q", 31, 0, eqQNames),
    {"EQ Low Frequency", 206, 251, 46, 0, 54, eqFrequencyNames},
    named("EQ Low Gain", 96, 64, eqGainNames, 32),
    {"EQ High Frequency", 111, 241, 131, 0, 231, eqFrequencyNames},
    named("EQ High Gain", 96, 64, eqGainNames, 32),
    named("LFO Wave", 2, 1, elementLfoWaveNames),
    onOff("LFO Key On Sync", 1),
    plain("LFO Key On Delay Time", 127, 0),
    plain("LFO Speed", 63, 38),
    plain("LFO AMod Depth", 127, 0),
    plain("LFO PMod Depth", 127, 0),
    plain("LFO FMod Depth", 127, 0),
    plain("LFO Fade In Time", 127, 0),
    named("LFO Phase Offset", 5, 0, phaseNames),
    plain("LFO Set1 Depth Offset", 127, 127),
    plain("LFO Set2 Depth Offset", 127, 127),
    plain("LFO Set3 Depth Offset", 127, 127),
};
// Guards the same number in makeElementDrum and in the element table; it does not notice two rows
// that have changed places.
static_assert(std::size(elementNormal) == 137);

constexpr auto makeElementDrum()
{
    std::array<Row, 137> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = elementNormal[i];
    // On by default, so all 73 keys start switched on, unlike the elements of a normal voice.
    rows[0] = {"Key Switch", 2, 1, 0, 1, 1, offOnNames};
    rows[1] = named("Wave Type", 1, 0, waveSelectNames);
    // Rows 3 to 5 hold one fixed value for a normal voice; a drum key gets a real choice, such as
    // 0 to 127 for the alternate group.
    rows[3] = onOff("Receive Note Off", 1);
    rows[4] = named("Assign Mode", 1, 1, keyAssignNames);
    rows[5] = named("Alternate Group", 127, 0, offNumberNames);
    // The two sends are fixed at 127 for normal elements and become adjustable here, with 127 as
    // the start.
    rows[18] = plain("Key Reverb Send Level", 127, 127);
    rows[19] = plain("Key Chorus Send Level", 127, 127);
    rows[33] = plain("Key Level", 127, 127);
    rows[39] = named("AEG Decay2 Time", 127, 64, holdTimeNames);
    // With the filter type (84) gone, rows 85 to 87 describe a low pass whose cutoff starts at the
    // top value 255, where normal elements start at 160.
    rows[85] = plain("LPF Cutoff Frequency", 255, 255);
    rows[86] = plain("LPF Cutoff Velocity Sensitivity", 127, 64);
    rows[87] = plain("LPF Resonance", 127, 0);
    // Row 89, the HPF cutoff, is not in this list and stays, as do 34, 37, 38 and 44 with their
    // normal ranges.
    for (std::size_t i : {2,  9,  10, 11, 12, 13, 14, 15, 16, 17, 22, 23, 24, 25, 26, 27,
                          28, 29, 30, 31, 32, 35, 36, 40, 41, 42, 43, 45, 88, 90, 91})
        rows[i] = absent(elementNormal[i].name);
    // Of 46 to 84 only coarse tune, fine tune and pitch velocity sensitivity (60 to 62) survive;
    // level scaling, the PEG and the filter type go.
    for (std::size_t i = 46; i <= 84; ++i)
        if (i != 60 && i != 61 && i != 62)
            rows[i] = absent(elementNormal[i].name);
    // Takes out the FEG and the cutoff scaling, and stops before 119: the EQ rows 119 to 124 stay,
    // so the EQ low frequency check applies to drum keys as well.
    for (std::size_t i = 92; i <= 118; ++i)
        rows[i] = absent(elementNormal[i].name);
    for (std::size_t i = 125; i <= 136; ++i)
        rows[i] = absent(elementNormal[i].name);
    return rows;
}
constexpr auto elementDrum = makeElementDrum();

// The fifth field holds the short names; the USB entry leaves it out. Each count has to match the
// row's own number of values: 8, 1 and 19.
constexpr ValueList elementNormalLists[] = {
    {10, zyvValues, 8, zyvNames, zyvShortNames},
    {21, usbValues, 1, usbNames},
    {84, filterValues, 19, filterNames, filterShortNames},
};
// ZYV control (10) and filter type (84) are empty for drums, so no list is kept for them.
constexpr ValueList elementDrumLists[] = {
    {21, usbValues, 1, usbNames},
};

// Numbers from 1 to 16383 do not fit a byte, so the wave number sits in a 16-bit table of its own,
// where it is parameter 0. A normal element starts from wave 1, a drum key from 2030.
constexpr ParamSpec<std::uint16_t> waveNormal[] = {{"Wave Number", 16383, 16383, 1, 0, 1, nullptr}};
constexpr ParamSpec<std::uint16_t> waveDrum[] = {{"Wave Number", 16383, 16383, 1, 0, 2030, nullptr}};

constexpr Row audition[] = {
    {"Note Shift", 49, 88, 40, 64, 64, signed64Names},
    {"Velocity Shift", 128, 127, 0, 64, 64, signed64Names},
};
constexpr ParamSpec<std::uint16_t> auditionPhrase[] = {
    {"Audition Phrase Number", 285, 285, 1, 0, 1, phraseNumberNames}};

constexpr const char* connectNames[] = {"parallel", "ins A \\ B", "ins B \\ A", "vocoder"};
// The default is the only difference between the two rows: a normal voice starts at entry 1 of
// connectNames, a drum at entry 0, parallel.
constexpr Row insertionNormal[] = {named("Insertion Connect Type", 3, 1, connectNames)};
constexpr Row insertionDrum[] = {named("Insertion Connect Type", 3, 0, connectNames)};

} // namespace

// The order must follow VoiceType_Normal 0 and VoiceType_Drum 1. The list counts are computed and
// follow their arrays; the row counts are literals tied down by the assertions above.
const ParamSpecTable<std::uint8_t> voiceCommonParam8SpecTable[] = {
    {commonNormal, 93, commonNormalLists, static_cast<std::uint16_t>(std::size(commonNormalLists))},
    {commonDrum.data(), 93, commonDrumLists, static_cast<std::uint16_t>(std::size(commonDrumLists))},
};
const ParamSpecTable<std::uint8_t> voiceElementParam8SpecTable[] = {
    {elementNormal, 137, elementNormalLists, static_cast<std::uint16_t>(std::size(elementNormalLists))},
    {elementDrum.data(), 137, elementDrumLists, static_cast<std::uint16_t>(std::size(elementDrumLists))},
};
const ParamSpecTable<std::uint16_t> voiceElementParam16SpecTable[] = {
    {waveNormal, 1, nullptr, 0},
    {waveDrum, 1, nullptr, 0},
};
// Both entries are the same rows, so the audition ranges and defaults do not depend on the voice
// type.
const ParamSpecTable<std::uint8_t> voiceAuditionParam8SpecTable[] = {
    {audition, 2, nullptr, 0},
    {audition, 2, nullptr, 0},
};
const ParamSpecTable<std::uint16_t> voiceAuditionParam16SpecTable[] = {
    {auditionPhrase, 1, nullptr, 0},
    {auditionPhrase, 1, nullptr, 0},
};
const ParamSpecTable<std::uint8_t> effectInsertionParam8ParameterSpec[] = {
    {insertionNormal, 1, nullptr, 0},
    {insertionDrum, 1, nullptr, 0},
};

// Highest sub category for each main category 0 to 17: main 4 has sub categories 0 to 4, while 16
// and 17 have just 0. These are maxima, not counts.
const std::uint8_t voiceSubCategoryMax[] = {5, 5, 5, 5, 4, 5, 5, 5, 5, 5, 5, 5, 4, 5, 5, 5, 0, 0};
static_assert(std::size(voiceSubCategoryMax) == 18);

} // namespace CMA
