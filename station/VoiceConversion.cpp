/*
 * Rewrites a voice saved by an older instrument as the run of node images that make up a voice
 * content here. Three of the four convert methods hand a raw byte block to writeVoiceContent,
 * which reads it at fixed offsets through row tables built at compile time; the SarvoWUQ one reads
 * a sequence of sized records instead. Both paths fill the converter's own voice, multi and
 * arpeggio nodes, write each image before going on, and stop at the first error. Conversions share
 * those nodes, so each takes the guard from hold() and initializes them before filling. The order
 * of the writes is the content's layout.
 */
#include "station/ContentConverter.h"

#include "station/ConversionValues.h"
#include "station/OlderValueTables.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

// Older voices become this instrument's normal and drum voice contents:
// common, insertion, reverb, chorus, the element (or drum key) count and
// images, part EQ, arpeggio common and arpeggio part 0.

namespace ContSrv {

namespace {

using Voice = CMA::VoiceParameterModel;

using Conversion::littleEndian16;
using Conversion::put;
using Conversion::value14;

// Where a one-byte value comes from.
enum class From : std::uint8_t {
    Byte,
    Constant,
    Wide,        // the low 8 bits of the 14-bit value at the byte
    Bit,         // bit `bit` of the byte
    MinusFive,   // the byte - 5, as an 8-bit value
    GainOr64,    // the byte, 64 where it is 0
    Position,    // the element's position
    Destination, // the destination table on the byte
    Plus64,      // the byte + 64
    // Both category kinds use record bytes 12 and 13, whatever offset the source carries.
    CategoryMain,
    CategorySub,
};

// Tells how to get one parameter byte. For Constant, value is the number itself; for the kinds
// that read a byte or a 14-bit value, it is the offset to read at. A default Source is the
// constant 0.
struct Source {
    From from = From::Constant;
    std::uint16_t value = 0;
    std::uint8_t bit = 0;
};

struct Row {
    std::uint8_t index;
    Source source;
};

// Offsets count from record, which is the start of the whole voice for common rows but the start
// of a single element or drum key for the others. Only Position rows use position, so the other
// callers leave it at 0.
std::uint8_t sourced(const Source& source, const unsigned char* record, std::uint8_t position = 0)
{
    // Constant and Position must not read here, because their value is no offset: K(127) would
    // read byte 127.
    const std::uint8_t byte = source.from == From::Constant || source.from == From::Position ? 0 : record[source.value];
    switch (source.from) {
    case From::Byte:
        return byte;
    case From::Constant:
        return source.value;
    case From::Wide:
        return static_cast<std::uint8_t>(value14(record, source.value));
    case From::Bit:
        return static_cast<std::uint8_t>((byte >> source.bit) & 1);
    case From::MinusFive:
        return static_cast<std::uint8_t>(byte - 5);
    case From::GainOr64:
        return byte == 0 ? 64 : byte;
    case From::Position:
        return position;
    case From::Destination:
        return ContentConverter::convertDestination(byte);
    case From::Plus64:
        return static_cast<std::uint8_t>(byte + 64);
    case From::CategoryMain:
        return ContentConverter::convertVoiceCategory(record[12], record[13]).first;
    case From::CategorySub:
        return ContentConverter::convertVoiceCategory(record[12], record[13]).second;
    }
    return 0;
}

// Runs of consecutive parameters whose sources advance by one byte (two for
// 14-bit values, one bit for bit fields), expanded into one row each.
struct Run {
    std::uint8_t first;
    std::uint8_t count;
    Source source;
};

// Short spellings for the tables: B is a plain byte, K a constant, W a 14-bit value and S any
// other kind. K takes only eight bits, so sourced loses nothing when it returns a constant as a
// byte.
constexpr Source B(std::uint16_t offset)
{
    return {From::Byte, offset, 0};
}
constexpr Source K(std::uint8_t value)
{
    return {From::Constant, value, 0};
}
constexpr Source W(std::uint16_t offset)
{
    return {From::Wide, offset, 0};
}
constexpr Source S(From from, std::uint16_t offset = 0, std::uint8_t bit = 0)
{
    return {from, offset, bit};
}

// N has to equal rowSum(runs). A smaller N would write past the array, which does not compile in a
// constant expression; a larger one leaves default rows at the end, each of which would put 0 into
// parameter 0.
template <std::size_t N, std::size_t R> constexpr std::array<Row, N> expand(const Run (&runs)[R])
{
    std::array<Row, N> rows{};
    std::size_t n = 0;
    for (const Run& run : runs)
        for (std::uint8_t k = 0; k < run.count; ++k) {
            Source source = run.source;
            // The step depends on the kind. {22, 6, S(From::Bit, 25, 0)} gives parameters 22 to 27
            // the bits 0 to 5 of byte 25, and {55, 4, W(49)} reads at 49, 51, 53 and 55. Constants
            // and the position repeat unchanged.
            if (source.from == From::Bit)
                source.bit = static_cast<std::uint8_t>(source.bit + k);
            else if (source.from == From::Wide)
                source.value = static_cast<std::uint16_t>(source.value + 2 * k);
            else if (source.from != From::Constant && source.from != From::Position)
                source.value = static_cast<std::uint16_t>(source.value + k);
            rows[n++] = Row{static_cast<std::uint8_t>(run.first + k), source};
        }
    return rows;
}

template <std::size_t R> constexpr std::size_t rowSum(const Run (&runs)[R])
{
    std::size_t n = 0;
    for (const Run& run : runs)
        n += run.count;
    return n;
}

// ---- commons

// The controller sets: source, destination (through the table, from the
// second destination byte), depth, five bytes per set.
constexpr Run controllerSets(std::uint8_t k, std::uint16_t base, int field)
{
    // With base 244, set 1 starts at byte 249: parameter 42 takes byte 249, 43 the converted
    // destination from byte 251 and 44 byte 252. Bytes b + 1 and b + 4 are not read. Sets 0 to 5
    // together cover parameters 39 to 56.
    const auto b = static_cast<std::uint16_t>(base + 5 * k);
    const auto index = static_cast<std::uint8_t>(39 + 3 * k + field);
    if (field == 0)
        return {index, 1, B(b)};
    if (field == 1)
        return {index, 1, S(From::Destination, static_cast<std::uint16_t>(b + 2))};
    return {index, 1, B(static_cast<std::uint16_t>(b + 3))};
}

#define CONTROLLER_SETS(base)                                                                                          \
    controllerSets(0, base, 0), controllerSets(0, base, 1), controllerSets(0, base, 2), controllerSets(1, base, 0),    \
        controllerSets(1, base, 1), controllerSets(1, base, 2), controllerSets(2, base, 0),                            \
        controllerSets(2, base, 1), controllerSets(2, base, 2), controllerSets(3, base, 0),                            \
        controllerSets(3, base, 1), controllerSets(3, base, 2), controllerSets(4, base, 0),                            \
        controllerSets(4, base, 1), controllerSets(4, base, 2), controllerSets(5, base, 0),                            \
        controllerSets(5, base, 1), controllerSets(5, base, 2)

constexpr Run normalCommonRuns[] = {
    {0, 1, S(From::CategoryMain)},
    {1, 1, S(From::CategorySub)},
    {3, 2, K(0)},
    {5, 1, B(53)},
    {6, 1, K(64)},
    {7, 1, B(73)},
    {8, 2, B(55)},
    {10, 1, B(74)},
    {11, 3, B(57)},
    {14, 1, B(61)},
    {15, 2, B(71)},
    {17, 2, B(62)},
    {19, 3, K(1)},
    {22, 1, K(8)},
    {23, 4, B(83)},
    {27, 1, B(97)},
    {28, 6, B(87)},
    {34, 1, B(98)},
    {35, 2, B(93)},
    CONTROLLER_SETS(244),

    {57, 10, B(274)},
    {67, 1, K(0)},
    {68, 1, S(From::Plus64, 284)},
    {69, 1, B(285)},
    {70, 1, S(From::Plus64, 287)},
    {71, 1, B(288)},
    {72, 1, S(From::Plus64, 290)},
    {73, 1, B(291)},
    {74, 19, B(293)},
};
// Every common parameter but 2, 37 and 38.
static_assert(rowSum(normalCommonRuns) == 90);
constexpr auto normalCommonRows = expand<rowSum(normalCommonRuns)>(normalCommonRuns);

// Parameters without a row keep what initializeVoice gave them. The SarvoWUQ path writes the same
// set for a drum voice, with wuqDrumSkipsCommon naming the ones left out, so change the two
// together.
constexpr Run drumCommonRuns[] = {
    {0, 1, S(From::CategoryMain)},
    {1, 1, S(From::CategorySub)},
    {3, 2, K(0)},
    {5, 1, B(53)},
    {7, 1, B(73)},
    {8, 1, B(55)},
    {15, 2, B(71)},
    {17, 2, B(69)},
    {19, 3, K(1)},
    {22, 1, K(73)},
    {23, 1, B(82)},
    {28, 2, B(84)},
    {35, 2, B(86)},
    {37, 2, B(91)},
    CONTROLLER_SETS(235),
};
static_assert(rowSum(drumCommonRuns) == 22 + 18);
constexpr auto drumCommonRows = expand<rowSum(drumCommonRuns)>(drumCommonRuns);

#undef CONTROLLER_SETS

// ---- elements: a column per series (SarvoYOZ, LudoYOZ)

constexpr Run sarvoElementRuns[] = {
    {2, 1, S(From::Position)},
    {3, 7, B(5)},
    {10, 1, K(0)},
    {11, 9, B(12)},
    {20, 1, B(22)},
    {21, 1, K(0)},
    {22, 6, S(From::Bit, 25, 0)},
    {28, 3, S(From::Bit, 27, 0)},
    {31, 1, S(From::MinusFive, 28)},
    {32, 1, K(0)},
    {33, 2, B(29)},
    {35, 1, K(0)},
    {36, 1, B(31)},
    {37, 3, B(33)},
    {40, 1, K(127)},
    {41, 5, B(36)},
    {46, 2, B(42)},
    {48, 2, B(57)},
    {50, 1, K(64)},
    {51, 4, B(45)},
    {55, 4, W(49)},
    {59, 1, B(44)},
    {60, 3, B(59)},
    {63, 1, B(63)},
    {64, 2, B(84)},
    {66, 1, B(88)},
    {67, 5, B(64)},
    {72, 5, W(69)},
    {77, 5, B(79)},
    {82, 2, B(86)},
    {84, 1, B(89)},
    {85, 1, W(90)},
    {86, 1, B(92)},
    {87, 2, B(94)},
    {89, 1, W(96)},
    {90, 1, W(99)},
    {91, 1, W(101)},
    {92, 5, B(103)},
    {97, 5, W(108)},
    {102, 5, B(118)},
    {107, 2, B(137)},
    {109, 4, B(124)},
    {113, 4, W(128)},
    {117, 1, B(123)},
    {118, 1, B(136)},
    {119, 2, B(139)},
    {121, 1, W(141)},
    {122, 1, S(From::GainOr64, 143)},
    {123, 1, W(144)},
    {124, 1, S(From::GainOr64, 146)},
    {125, 12, B(147)},
};
// This element has two bytes more than the SarvoYOZ one: 29 for parameter 32 and 60 for parameter
// 40, where the other table has the constants 0 and 127. Offsets therefore agree up to 28, are one
// higher from 30 to 59 and two higher from 61 on.
constexpr Run ludoElementRuns[] = {
    {2, 1, S(From::Position)},
    {3, 7, B(5)},
    {10, 1, K(0)},
    {11, 9, B(12)},
    {20, 1, B(22)},
    {21, 1, K(0)},
    {22, 6, S(From::Bit, 25, 0)},
    {28, 3, S(From::Bit, 27, 0)},
    {31, 1, S(From::MinusFive, 28)},
    {32, 1, B(29)},
    {33, 2, B(30)},
    {35, 1, K(0)},
    {36, 1, B(32)},
    {37, 3, B(34)},
    {40, 1, B(60)},
    {41, 5, B(37)},
    {46, 2, B(43)},
    {48, 2, B(58)},
    {50, 1, K(64)},
    {51, 4, B(46)},
    {55, 4, W(50)},
    {59, 1, B(45)},
    {60, 3, B(61)},
    {63, 1, B(65)},
    {64, 2, B(86)},
    {66, 1, B(90)},
    {67, 5, B(66)},
    {72, 5, W(71)},
    {77, 5, B(81)},
    {82, 2, B(88)},
    {84, 1, B(91)},
    {85, 1, W(92)},
    {86, 1, B(94)},
    {87, 2, B(96)},
    {89, 1, W(98)},
    {90, 1, W(101)},
    {91, 1, W(103)},
    {92, 5, B(105)},
    {97, 5, W(110)},
    {102, 5, B(120)},
    {107, 2, B(139)},
    {109, 4, B(126)},
    {113, 4, W(130)},
    {117, 1, B(125)},
    {118, 1, B(138)},
    {119, 2, B(141)},
    {121, 1, W(143)},
    {122, 1, S(From::GainOr64, 145)},
    {123, 1, W(146)},
    {124, 1, S(From::GainOr64, 148)},
    {125, 12, B(149)},
};
// Every one-byte element parameter from 2 to 136, in both series.
static_assert(rowSum(sarvoElementRuns) == 135);
static_assert(rowSum(ludoElementRuns) == 135);
constexpr auto sarvoElementRows = expand<135>(sarvoElementRuns);
constexpr auto ludoElementRows = expand<135>(ludoElementRuns);

constexpr std::uint16_t Element_Switch = 0;
constexpr std::uint16_t Element_WaveSelect = 1;
constexpr std::uint16_t Element_OutputSelect = 21;
constexpr std::uint16_t Element_WaveNumber = 0;
constexpr std::uint16_t Element_FegAttackTime = 93;
constexpr std::uint16_t Element_FegDecay1Time = 94;
constexpr std::uint16_t Element_FegDecay2Time = 95;
constexpr std::uint8_t Element_TimeKeyFollowAdjustment = 50;

// The break points, set with the element's correction off.
constexpr bool isBreakPoint(std::uint16_t index)
{
    // No drum key row falls into these two ranges, which is why fillDrumKey can write its rows in
    // a single pass.
    return (index >= 51 && index <= 54) || (index >= 109 && index <= 112);
}

// ---- drum keys

constexpr Run drumKeyRuns[] = {
    {3, 3, B(3)},
    {6, 3, B(11)},
    {18, 2, B(14)},
    {20, 1, B(17)},
    {21, 1, K(0)},
    {33, 2, B(19)},
    {37, 3, B(22)},
    {44, 1, B(28)},
    {60, 3, B(31)},
    {85, 1, W(35)},
    {86, 2, B(37)},
    {89, 1, W(40)},
    {119, 2, B(42)},
    {121, 1, W(44)},
    {122, 1, S(From::GainOr64, 46)},
    {123, 1, W(47)},
    {124, 1, S(From::GainOr64, 49)},
};
// These are the same 29 parameters that wuqDrumWritesElement lets through, so keep both in step.
// The switch, the wave select and the wave number are set apart from the table.
static_assert(rowSum(drumKeyRuns) == 29);
constexpr auto drumKeyRows = expand<rowSum(drumKeyRuns)>(drumKeyRuns);

// ---- the fixed records

struct VoiceLayout {
    std::size_t insertionConnect;
    std::size_t reverb;
    std::size_t chorus;
    std::size_t insertionA;
    std::size_t insertionB;
    std::size_t firstElement;
    std::size_t elementSize;
    std::uint32_t sourceElements;
    std::uint32_t elements;
};
// The last run of each element table ends exactly at the element size: 147 + 12 = 159 here, 149 +
// 12 = 161 for LudoYOZ. Four elements are stored, but eight are written.
constexpr VoiceLayout sarvoLayout{99, 103, 139, 176, 210, 312, 159, 4, 8};
constexpr VoiceLayout ludoLayout{99, 103, 139, 176, 210, 312, 161, 4, 8};
constexpr VoiceLayout drumLayout{90, 94, 130, 167, 201, 265, 50, 73, 73};

constexpr std::uint16_t Insertion_ConnectType = 0;
constexpr std::uint16_t Effect_TypeIndex = 2;
constexpr std::uint16_t Effect_CategoryIndex = 3;

// ---- the SarvoWUQ record sequence

constexpr std::uint32_t WuqCommonSize = 124;
constexpr std::uint32_t WuqInsertionSize = 168;
constexpr std::uint32_t WuqEffectSize = 48;
constexpr std::uint32_t WuqElementSize = 140;
constexpr std::uint32_t WuqPartEqSize = 8;
constexpr std::uint32_t WuqArpCommonSize = 12;
constexpr std::uint32_t WuqArpPartSize = 52;

// Common parameter i is stored at byte 28 + i, so the count at byte 50 is also parameter 22, which
// the older tables set to the constant 8 or 73.
constexpr std::size_t WuqCommon_Parameters = 28;
constexpr std::size_t WuqCommon_ElementSum = 50;
constexpr std::uint16_t commonParamSum = 93;
constexpr std::uint16_t elementParamSum = 137;
constexpr std::uint8_t drumElementSumAbove = 8;

constexpr bool wuqDrumSkipsCommon(std::uint16_t i)
{
    return i == 6 || (i >= 9 && i <= 14) || (i >= 24 && i <= 27) || (i >= 30 && i <= 34) || i >= 57;
}

constexpr bool wuqDrumWritesElement(std::uint16_t i)
{
    return (i >= 3 && i <= 8) || (i >= 18 && i <= 21) || i == 33 || i == 34 || (i >= 37 && i <= 39) || i == 44 ||
           (i >= 60 && i <= 62) || (i >= 85 && i <= 87) || i == 89 || (i >= 119 && i <= 124);
}

// Goes over the same rows twice, leaving the break points for the second pass. The correction has
// to be on again at the end, because flattenFilterSegments still writes to this node and the next
// element uses it too.
template <std::size_t N>
void fillRows(Voice::ElementNode& element, const std::array<Row, N>& rows, const unsigned char* record,
              std::uint8_t position)
{
    for (const Row& row : rows)
        if (!isBreakPoint(row.index))
            put<std::uint8_t>(element.param8, row.index, sourced(row.source, record, position));
    element.param8.changeCorrectType(false);
    for (const Row& row : rows)
        if (isBreakPoint(row.index))
            put<std::uint8_t>(element.param8, row.index, sourced(row.source, record, position));
    element.param8.changeCorrectType(true);
}

// Filter envelope segments between equal levels take no time: zero the
// times the older instrument skipped.
void flattenFilterSegments(Voice::ElementNode& element, const unsigned char* record, std::size_t holdTimeByte,
                           std::size_t firstLevel)
{
    std::uint8_t l[5];
    for (int k = 0; k < 5; ++k)
        l[k] = static_cast<std::uint8_t>(value14(record, firstLevel + 2 * static_cast<std::size_t>(k)));
    const bool allEqual = l[0] == l[1] && l[1] == l[2] && l[2] == l[3] && l[3] == l[4];
    if (allEqual || record[holdTimeByte] != 0)
        return;
    // With a hold time of 0, the levels 10, 10, 10, 10, 0 clear all three times. The levels 64, 0,
    // 0, 64, 0 clear only the first decay, as l[1] is 0; 64, 32, 32, 0, 0 clear none, since the
    // equal pair is neither 0 nor preceded by an equal level.
    if (l[0] == l[1])
        put<std::uint8_t>(element.param8, Element_FegAttackTime, 0);
    if (l[1] == l[2] && (l[0] == l[1] || l[1] == 0))
        put<std::uint8_t>(element.param8, Element_FegDecay1Time, 0);
    if (l[2] == l[3]) {
        // When the first two levels differ, the second decay is cleared only if it rests at 0
        // after a level other than 0, as in 64, 32, 0, 0, 0.
        const bool zero = l[0] == l[1] ? l[1] == l[2] : (l[2] == 0 && l[1] != 0);
        if (zero)
            put<std::uint8_t>(element.param8, Element_FegDecay2Time, 0);
    }
}

} // namespace

// ---- older voice fills

void ContentConverter::initializeVoice(bool drum)
{
    // Always the normal values first: the rows a drum voice does not have
    // then hold the same values whatever was converted before.
    voice->initialize(Voice::VoiceType_Normal, true);
    if (drum)
        voice->initialize(Voice::VoiceType_Drum, true);
}

void ContentConverter::fillVoiceCommon(Voice::CommonNode& common, const unsigned char* record, bool drum)
{
    setVoiceNameFromRecord(common, record);
    if (drum) {
        for (const Row& row : drumCommonRows)
            put<std::uint8_t>(common.param8, row.index, sourced(row.source, record));
        return;
    }
    for (const Row& row : normalCommonRows)
        put<std::uint8_t>(common.param8, row.index, sourced(row.source, record));
}

// Fills one element from its own bytes; position ends up in parameter 2. The switch, the wave
// select and the wave number are handled around convertWaveformNumber, so the tables start at
// parameter 2.
void ContentConverter::fillElement(Voice::ElementNode& element, const unsigned char* older, std::uint8_t position,
                                   bool ludo) const
{
    std::uint8_t waveSelect = older[1];
    std::uint8_t elementSwitch = older[0];
    const std::uint16_t wave = convertWaveformNumber(waveSelect, elementSwitch, value14(older, 3));
    put<std::uint8_t>(element.param8, Element_Switch, elementSwitch);
    put<std::uint8_t>(element.param8, Element_WaveSelect, waveSelect);
    put<std::uint16_t>(element.param16, Element_WaveNumber, wave);
    if (ludo)
        fillRows(element, ludoElementRows, older, position);
    else
        fillRows(element, sarvoElementRows, older, position);
    // The hold time and the five levels of the filter envelope.
    const std::size_t shift = ludo ? 2 : 0;
    // Has to follow fillRows, which writes parameters 93 to 95 from the record and would undo the
    // zeros. Bytes 103 and 108 are also the sources of parameters 92 and 97; LudoYOZ has both two
    // bytes later.
    flattenFilterSegments(element, older, 103 + shift, 108 + shift);
}

void ContentConverter::fillDrumKey(Voice::ElementNode& key, const unsigned char* older) const
{
    std::uint8_t waveSelect = older[1];
    std::uint8_t elementSwitch = older[0];
    std::uint16_t wave = 1;
    // A key with wave select 1 is not looked up: it goes out with wave 1, select 0 and the switch
    // at 0. Other keys have their 14-bit wave number at byte 6, where an element has it at byte 3.
    if (waveSelect == 1) {
        waveSelect = 0;
        elementSwitch = 0;
    } else {
        wave = convertWaveformNumber(waveSelect, elementSwitch, value14(older, 6));
    }
    put<std::uint16_t>(key.param16, Element_WaveNumber, wave);
    put<std::uint8_t>(key.param8, Element_Switch, elementSwitch);
    put<std::uint8_t>(key.param8, Element_WaveSelect, waveSelect);
    for (const Row& row : drumKeyRows)
        put<std::uint8_t>(key.param8, row.index, sourced(row.source, older));
}

void ContentConverter::fillVoiceInsertion(Voice::InsertionNode& node, const unsigned char* record,
                                          std::size_t connectByte, std::size_t blockA, std::size_t blockB)
{
    put<std::uint8_t>(node.param8, Insertion_ConnectType, record[connectByte]);
    put<std::uint16_t>(node.param16, Effect_TypeIndex, 0, true);
    put<std::uint16_t>(node.param16, Effect_CategoryIndex, 0, true);
    const std::size_t blocks[] = {blockA, blockB};
    for (std::uint16_t b = 0; b < 2 && b < node.blocks.getElementCount(); ++b)
        convertAndFillFromBlock(node.blocks[b], record + blocks[b], InsertionBlockSize);
}

// The caller must hold the guard. The size is checked once against everything the layout spans,
// 312 + 4 * 159 = 948 bytes for SarvoYOZ and 265 + 73 * 50 = 3915 for a drum voice, and the fill
// methods then use their offsets without further checks. Bytes past that length are ignored.
std::uint32_t ContentConverter::writeVoiceContent(const unsigned char* bytes, std::size_t size, Data& out,
                                                  VoiceForm form)
{
    const VoiceLayout& layout = form == VoiceForm::Drum      ? drumLayout
                                : form == VoiceForm::LudoYOZ ? ludoLayout
                                                             : sarvoLayout;
    const std::size_t needed = layout.firstElement + layout.sourceElements * layout.elementSize;
    if (bytes == nullptr || size < needed)
        return ContRes_BadFileFormat;
    // The arpeggio common rewrites the first slot: work on a copy.
    std::vector<unsigned char> copy(bytes, bytes + needed);
    unsigned char* record = copy.data();
    const bool drum = form == VoiceForm::Drum;

    // All three models are reset first, because the fills set only some of the parameters and an
    // earlier conversion may have left values in the same nodes.
    initializeVoice(drum);
    multi->initialize(true);
    arpeggio->initialize(false, true, false);

    std::uint32_t result = ContRes_Success;
    fillVoiceCommon(voice->common, record, drum);
    if ((result = writeNodeImage(voice->common, out)) != ContRes_Success)
        return result;
    fillVoiceInsertion(voice->insertion, record, layout.insertionConnect, layout.insertionA, layout.insertionB);
    if ((result = writeNodeImage(voice->insertion, out)) != ContRes_Success)
        return result;
    convertAndFillFromBlock(multi->reverb, record + layout.reverb, ReverbBlockSize);
    if ((result = writeNodeImage(multi->reverb, out)) != ContRes_Success)
        return result;
    convertAndFillFromBlock(multi->chorus, record + layout.chorus, ChorusBlockSize);
    if ((result = writeNodeImage(multi->chorus, out)) != ContRes_Success)
        return result;
    if ((result = writeCount(layout.elements, out)) != ContRes_Success)
        return result;
    // One node serves for all elements or keys in turn, and only its image goes out. Without the
    // reset in each round, a parameter that has no row would carry over from the element before.
    Voice::ElementNode& element = voice->elements[0];
    for (std::uint32_t i = 0; i < layout.elements; ++i) {
        element.initialize(true);
        const unsigned char* older = record + layout.firstElement + layout.elementSize * i;
        // Elements 4 to 7 of a normal voice have no stored data, so they go out with initialized
        // values and the switch at 0. A drum voice stores all 73 keys and never takes this branch.
        if (i >= layout.sourceElements)
            put<std::uint8_t>(element.param8, Element_Switch, 0);
        else if (drum)
            fillDrumKey(element, older);
        else
            fillElement(element, older, static_cast<std::uint8_t>(i), form == VoiceForm::LudoYOZ);
        if ((result = writeNodeImage(element, out)) != ContRes_Success)
            return result;
    }
    multi->parts[0].eq.initialize(true);
    if ((result = writeNodeImage(multi->parts[0].eq, out)) != ContRes_Success)
        return result;
    fillVoiceArpeggioCommon(arpeggio->common, record);
    if ((result = writeNodeImage(arpeggio->common, out)) != ContRes_Success)
        return result;
    fillVoiceArpeggioPart(arpeggio->parts[0], record);
    return writeNodeImage(arpeggio->parts[0], out);
}

std::uint32_t ContentConverter::convertVoiceFromSarvoYOZ(Data& in, Data& out)
{
    // The guard lives until writeVoiceContent has returned, so it covers the shared nodes for the
    // whole conversion.
    const auto guard = hold();
    return writeVoiceContent(in.getData(), static_cast<std::size_t>(in.getSize()), out, VoiceForm::SarvoYOZ);
}

std::uint32_t ContentConverter::convertVoiceFromLudoYOZ(Data& in, Data& out)
{
    const auto guard = hold();
    return writeVoiceContent(in.getData(), static_cast<std::size_t>(in.getSize()), out, VoiceForm::LudoYOZ);
}

std::uint32_t ContentConverter::convertDrumVoiceFromSarvoYOZ(Data& in, Data& out)
{
    const auto guard = hold();
    return writeVoiceContent(in.getData(), static_cast<std::size_t>(in.getSize()), out, VoiceForm::Drum);
}

// ---- the SarvoWUQ record sequence

bool ContentConverter::fillVoiceCommonFromRecord(Voice::CommonNode& common, const unsigned char* record)
{
    // A count of 8 is still a normal voice and 9 is a drum voice. convertVoiceFromSarvoWUQ makes
    // the same test beforehand, since initializeVoice has to reset the node for the right kind
    // before it is filled here.
    const bool drum = record[WuqCommon_ElementSum] > drumElementSumAbove;
    // The name: a terminated text, at most 20 characters kept.
    std::string name(reinterpret_cast<const char*>(record), ::strnlen(reinterpret_cast<const char*>(record), 20));
    setConverterNameLeaf(common.name, name.c_str());
    std::uint8_t main = record[WuqCommon_Parameters];
    std::uint8_t sub = record[WuqCommon_Parameters + 1];
    // The pair at bytes 28 and 29 counts if its main value is at most 15; otherwise the pair at 30
    // and 31 takes over. If that is above 15 as well, its main value goes up by one and the sub
    // value becomes 0: 16 in both places gives 17 and 0.
    if (main > 15) {
        main = record[WuqCommon_Parameters + 2];
        sub = record[WuqCommon_Parameters + 3];
        if (main > 15) {
            main = static_cast<std::uint8_t>(main + 1);
            sub = 0;
        }
    }
    put<std::uint8_t>(common.param8, 0, main);
    put<std::uint8_t>(common.param8, 1, sub);
    put<std::uint8_t>(common.param8, 3, 0);
    put<std::uint8_t>(common.param8, 4, 0);
    // Parameter 2 is left at its initialized value: byte 30, where it would be, serves only as the
    // second choice of category above.
    for (std::uint16_t i = 5; i < commonParamSum; ++i)
        if (!drum || !wuqDrumSkipsCommon(i))
            put<std::uint8_t>(common.param8, i, record[WuqCommon_Parameters + i]);
    return drum;
}

void ContentConverter::fillVoiceInsertionFromRecord(Voice::InsertionNode& node, const unsigned char* record)
{
    put<std::uint8_t>(node.param8, Insertion_ConnectType, record[0]);
    put<std::uint16_t>(node.param16, 0, littleEndian16(record, 4));
    put<std::uint16_t>(node.param16, 1, littleEndian16(record, 6), true);
    // Value i is at byte 4 + 2 * i, so 4 to 36 come from bytes 12 to 77, ahead of the first block
    // at 80. Values 2 and 3 are passed over and stay as initialized.
    for (std::uint16_t i = 4; i <= 36; ++i)
        put<std::uint16_t>(node.param16, i, littleEndian16(record, 4 + 2 * static_cast<std::size_t>(i)));
    const std::size_t blocks[] = {80, 124};
    for (std::uint16_t b = 0; b < 2 && b < node.blocks.getElementCount(); ++b)
        fillFromRecord(node.blocks[b], record + blocks[b], InsertionRecordSize);
}

void ContentConverter::fillElementFromRecord(Voice::ElementNode& element, const unsigned char* record, bool drum) const
{
    const std::uint8_t waveSelect = record[1];
    // A wave select other than 0 is kept only if canUseUserWaveform allows it, and is then stored
    // as 1 whatever its value. If not, the element goes out with wave 1, select 0 and the switch
    // at 0.
    if (waveSelect == 0 || canUseUserWaveform()) {
        put<std::uint16_t>(element.param16, Element_WaveNumber, littleEndian16(record, 136));
        put<std::uint8_t>(element.param8, Element_Switch, record[0]);
        put<std::uint8_t>(element.param8, Element_WaveSelect, static_cast<std::uint8_t>(waveSelect == 0 ? 0 : 1));
    } else {
        put<std::uint16_t>(element.param16, Element_WaveNumber, 1);
        put<std::uint8_t>(element.param8, Element_Switch, 0);
        put<std::uint8_t>(element.param8, Element_WaveSelect, 0);
    }
    auto source = [record](std::uint16_t i) -> std::uint8_t {
        if (i == Element_OutputSelect)
            return 0;
        if (i == Element_TimeKeyFollowAdjustment)
            return 64;
        // The record has no byte for parameter 50, so the later ones sit one byte lower: 49 comes
        // from byte 49, 51 from byte 50 and 136 from byte 135. The wave number follows at 136.
        return i < Element_TimeKeyFollowAdjustment ? record[i] : record[i - 1];
    };
    for (int pass = 0; pass < 2; ++pass) {
        // The break points go second, with the correction off.
        element.param8.changeCorrectType(pass == 0);
        // Each parameter matches exactly one pass, so none is written twice. A drum key is limited
        // further to its own 29 parameters.
        for (std::uint16_t i = 2; i < elementParamSum; ++i)
            if (isBreakPoint(i) == (pass == 1) && (!drum || wuqDrumWritesElement(i)))
                put<std::uint8_t>(element.param8, i, source(i));
    }
    element.param8.changeCorrectType(true);
}

// Takes the records in the order they lie in the input and writes the matching image after each,
// so the reads and writes must stay paired. When readRecord gives null, result already holds the
// error to return.
std::uint32_t ContentConverter::convertVoiceFromSarvoWUQ(Data& in, Data& out)
{
    const auto guard = hold();
    in.rewind();
    voice->initialize(Voice::VoiceType_Normal, true);
    multi->initialize(true);
    arpeggio->initialize(false, true, false);

    std::uint32_t result = ContRes_Success;
    const unsigned char* record = nullptr;
    if ((record = readRecord<WuqCommonSize>(&in, &result)) == nullptr)
        return result;
    const bool drum = record[WuqCommon_ElementSum] > drumElementSumAbove;
    initializeVoice(drum);
    fillVoiceCommonFromRecord(voice->common, record);
    if ((result = writeNodeImage(voice->common, out)) != ContRes_Success)
        return result;
    if ((record = readRecord<WuqInsertionSize>(&in, &result)) == nullptr)
        return result;
    fillVoiceInsertionFromRecord(voice->insertion, record);
    if ((result = writeNodeImage(voice->insertion, out)) != ContRes_Success)
        return result;
    if ((record = readRecord<WuqEffectSize>(&in, &result)) == nullptr)
        return result;
    fillFromRecord(multi->reverb, record, WuqEffectSize);
    if ((result = writeNodeImage(multi->reverb, out)) != ContRes_Success)
        return result;
    if ((record = readRecord<WuqEffectSize>(&in, &result)) == nullptr)
        return result;
    fillFromRecord(multi->chorus, record, WuqEffectSize);
    if ((result = writeNodeImage(multi->chorus, out)) != ContRes_Success)
        return result;

    std::uint32_t count = 0;
    if ((result = readCount(in, count)) != ContRes_Success)
        return result;
    // No more elements (keys) than the voice has.
    if (count > (drum ? drumLayout.elements : sarvoLayout.elements))
        return ContRes_BadFileFormat;
    // The stored count is passed on unchanged: a voice with 4 elements goes out with 4, where
    // writeVoiceContent fills up to 8.
    if ((result = writeCount(count, out)) != ContRes_Success)
        return result;
    Voice::ElementNode& element = voice->elements[0];
    for (std::uint32_t i = 0; i < count; ++i) {
        if ((record = readRecord<WuqElementSize>(&in, &result)) == nullptr)
            return result;
        element.initialize(true);
        fillElementFromRecord(element, record, drum);
        if ((result = writeNodeImage(element, out)) != ContRes_Success)
            return result;
    }
    if ((record = readRecord<WuqPartEqSize>(&in, &result)) == nullptr)
        return result;
    for (std::uint16_t i = 0; i < 7; ++i)
        put<std::uint8_t>(multi->parts[0].eq.param8, i, record[i]);
    if ((result = writeNodeImage(multi->parts[0].eq, out)) != ContRes_Success)
        return result;
    if ((record = readRecord<WuqArpCommonSize>(&in, &result)) == nullptr)
        return result;
    fillArpeggioCommonFromRecord(arpeggio->common, record);
    if ((result = writeNodeImage(arpeggio->common, out)) != ContRes_Success)
        return result;
    if ((record = readRecord<WuqArpPartSize>(&in, &result)) == nullptr)
        return result;
    fillArpeggioPartFromRecord(arpeggio->parts[0], record);
    return writeNodeImage(arpeggio->parts[0], out);
}

} // namespace ContSrv
