/*
 * Maps records of older instruments onto the parameters of the multi, arpeggio and voice models
 * and writes those nodes to the output one after another. Constant tables say where a parameter's
 * value comes from, sourced() works out one table cell, the fill methods store the values in a
 * node, and the conversions write the node right after filling it. The three older fixed forms
 * share writeTemplateContent, while the SarvoWUQ form is read record by record. The models are
 * shared by the conversions, so these run under hold() and initialize what they use. The order of
 * the writes is the output layout, and a failure part way leaves the earlier nodes in the output.
 */
#include "station/ContentConverter.h"

#include "station/ConversionValues.h"
#include "station/OlderValueTables.h"

#include <array>
#include <cstring>
#include <vector>

// Performances and templates of the older instruments become multi contents:
// common, reverb, chorus, A/D insertion, master EQ, master effect, the part
// count and the parts, the two audio-input parts, the arpeggio common and
// one arpeggio part per part. Sample voices of older patterns and songs
// become voices playing one user waveform.

namespace ContSrv {

namespace {

using Multi = CMA::MultiParameterModel;
using Arpeggio = CMA::ArpeggioParameterModel;

using Conversion::littleEndian16;
using Conversion::put;
using Conversion::value14;

// Where a value comes from: a byte of the record, a constant, or a rule.
enum class From : std::uint8_t {
    Byte,
    Constant,
    CategoryMain, // performance category of byte 12
    CategorySub,
    Bit,             // bit `bit` of the byte
    PartSwitch,      // the caller's part switch
    InsertionSwitch, // the caller's insertion switch, 1 or 0
    ReceiveChannel,  // the byte, or 127 from 16 up
    Detune,          // (byte AND 15) * 16 + (next byte AND 15)
};

// One table cell. The meaning of value depends on from: a constant for K, an offset for B, Bit and
// the rules that read the record, and unused by the category and switch rules.
struct Source {
    From from = From::Constant;
    std::uint8_t value = 0; // the byte offset or the constant
    std::uint8_t bit = 0;
};

constexpr Source B(std::uint8_t offset)
{
    return {From::Byte, offset, 0};
}
constexpr Source K(std::uint8_t value)
{
    return {From::Constant, value, 0};
}
// Bit(31, 2) on a byte of 0x14 shifts it down to 5 and yields 1, while Bit(31, 3) on the same byte
// yields 0.
constexpr Source Bit(std::uint8_t offset, std::uint8_t bit)
{
    return {From::Bit, offset, bit};
}
// The offset may be left out for rules that take no byte of their own, such as the switches and
// the categories.
constexpr Source Rule(From from, std::uint8_t offset = 0)
{
    return {from, offset, 0};
}

// Resolves one cell against a record. The two switches come from the caller because they do not
// depend on the table; tables that hold no switch rule can be resolved without passing them.
std::uint8_t sourced(const Source& source, const unsigned char* record, bool insertionSwitch = false,
                     std::uint8_t partSwitch = 0)
{
    switch (source.from) {
    case From::Byte:
        return record[source.value];
    case From::Constant:
        return source.value;
    // Both category rules read byte 12 whatever the cell's offset is, so they fit only a record
    // that has its category there. The converted category is a pair, and the two rules take one
    // half each.
    case From::CategoryMain:
        return ContentConverter::convertPerformanceCategory(record[12]).first;
    case From::CategorySub:
        return ContentConverter::convertPerformanceCategory(record[12]).second;
    case From::Bit:
        return static_cast<std::uint8_t>((record[source.value] >> source.bit) & 1);
    case From::PartSwitch:
        return partSwitch;
    case From::InsertionSwitch:
        return insertionSwitch ? 1 : 0;
    // Channels 0 to 15 pass unchanged, so 15 stays 15 and 16 becomes 127.
    case From::ReceiveChannel:
        return record[source.value] >= 16 ? 127 : record[source.value];
    // Joins the low halves of two neighbouring bytes: 8 and 3 give 8 * 16 + 3 = 131. The byte
    // after the offset is read too, so it must lie inside the record.
    case From::Detune:
        return static_cast<std::uint8_t>((record[source.value] & 15) * 16 + (record[source.value + 1] & 15));
    }
    // The switch handles each enumerator, so this line only serves a value outside the
    // enumeration.
    return 0;
}

// ---- multi common: one column per form (SarvoYOZ template, LudoYOZ
// template, performance, SarvoWUQ record), one row per parameter index.

constexpr std::size_t multiFormSum = 4;
using MultiRow = std::array<Source, multiFormSum>;

// For parameters whose source does not depend on the form.
constexpr MultiRow sameIn(Source source)
{
    return {source, source, source, source};
}

// The row number is the parameter index, so a row cannot be moved or inserted without shifting the
// parameters after it. In the SarvoWUQ column the byte is 24 plus the row number wherever a byte
// is used: row 3 reads byte 27 and row 40 reads byte 64.
constexpr MultiRow multiCommonTable[] = {
    {K(7), K(7), Rule(From::CategoryMain), B(24)},
    {K(0), K(0), Rule(From::CategorySub), B(25)},
    sameIn(K(0)),
    {K(64), K(64), B(53), B(27)},
    {K(64), K(64), B(73), B(28)},
    {K(64), K(64), B(55), B(29)},
    {K(64), K(64), B(56), B(30)},
    {K(64), K(64), B(74), B(31)},
    {K(64), K(64), B(57), B(32)},
    {K(64), K(64), B(58), B(33)},
    {K(64), K(64), B(59), B(34)},
    {K(64), K(64), B(61), B(35)},
    {K(64), K(64), B(71), B(36)},
    {K(64), K(64), B(72), B(37)},
    {K(64), K(64), K(64), B(38)},
    {K(64), K(64), K(64), B(39)},
    {K(64), K(64), K(64), B(40)},
    {K(64), K(64), K(64), B(41)},
    {K(64), K(64), K(64), B(42)},
    {K(64), K(64), K(64), B(43)},
    {K(64), K(64), K(64), B(44)},
    {K(127), K(127), B(82), B(45)},
    {K(64), K(64), B(83), B(46)},
    {K(0), K(0), B(84), B(47)},
    {K(40), K(40), B(85), B(48)},
    {K(0), K(0), B(86), B(49)},
    {K(64), K(64), B(69), B(50)},
    {K(64), K(64), B(70), B(51)},
    {K(1), K(1), K(1), B(52)},
    {K(1), K(1), K(1), B(53)},
    {B(93), K(1), B(93), B(54)},
    sameIn(K(60)),
    sameIn(K(0)),
    sameIn(K(0)),
    sameIn(K(0)),
    sameIn(K(0)),
    sameIn(K(0)),
    sameIn(K(0)),
    sameIn(K(0)),
    sameIn(K(0)),
    {B(95), B(95), B(95), B(64)},
};
// Catches a lost or extra row, but not two rows that have changed places.
static_assert(std::size(multiCommonTable) == 41);

// The name field of the older records and of the SarvoWUQ common.
constexpr std::size_t olderNameWidth = 10;
constexpr std::size_t wuqNameWidth = 20;

// ---- parts

// Part voice: bank MSB, LSB and program from bytes 0 to 2 in both forms.
constexpr std::size_t partVoiceSum = 3;

// Part EQ: gains and Q first, the frequencies after them. Older frequencies
// are 14-bit values kept to their low 8 bits.
struct EqRow {
    // The index in the EQ node's param8. It is stored in the row, unlike in the other tables, so
    // these rows may stand in any order.
    std::uint16_t index;
    std::uint8_t olderByte;
    // True where the older record holds a 14-bit value at olderByte, which then covers two bytes.
    bool olderWide;
    std::uint8_t wuqByte;
};
// The SarvoWUQ byte is 4 plus the index in each row, for example index 6 at byte 10. The older
// bytes follow no such rule because the wide values take two bytes.
constexpr EqRow partEqTable[] = {
    {1, 48, false, 5}, {3, 52, false, 7}, {4, 53, false, 8}, {6, 56, false, 10},
    {0, 46, true, 4},  {2, 50, true, 6},  {5, 54, true, 9},
};
static_assert(std::size(partEqTable) == 7);

// The 58 one-byte parameters of an older part record.
constexpr Source olderPartTable[] = {
    Rule(From::PartSwitch),
    Rule(From::ReceiveChannel, 3),
    B(4),
    B(5),
    B(6),
    B(7),
    B(8),
    B(9),
    B(10),
    B(11),
    B(12),
    B(13),
    B(14),
    Rule(From::Detune, 16),
    B(18),
    B(19),
    B(21),
    B(22),
    K(0),
    K(0),
    B(26),
    B(27),
    B(28),
    K(1),
    Bit(31, 2),
    Bit(31, 3),
    Bit(31, 4),
    Bit(31, 5),
    Bit(31, 6),
    Bit(32, 0),
    Bit(32, 1),
    Bit(32, 3),
    Bit(32, 5),
    Bit(33, 2),
    Bit(33, 0),
    Bit(33, 1),
    Bit(33, 3),
    Bit(33, 6),
    Bit(33, 4),
    Bit(33, 5),
    K(1),
    K(1),
    B(36),
    B(35),
    B(37),
    B(34),
    B(38),
    B(40),
    B(42),
    B(39),
    B(43),
    B(44),
    B(23),
    B(24),
    Rule(From::InsertionSwitch),
    K(0),
    K(64),
    K(64),
};
// The position in the table is the parameter index here as well, so the constants among the rows
// must stay even though they read nothing.
static_assert(std::size(olderPartTable) == 58);

// The SarvoWUQ part record: parameters 0 to 22 from bytes 12 to 34, 24 to
// 54 from bytes 36 to 66; the others are constants.
constexpr Source wuqPartTable[] = {
    B(12), B(13), B(14), B(15), B(16), B(17), B(18), B(19), B(20), B(21), B(22), B(23), B(24), B(25), B(26),
    B(27), B(28), B(29), B(30), B(31), B(32), B(33), B(34), K(1),  B(36), B(37), B(38), B(39), B(40), B(41),
    B(42), B(43), B(44), B(45), B(46), B(47), B(48), B(49), B(50), B(51), B(52), B(53), B(54), B(55), B(56),
    B(57), B(58), B(59), B(60), B(61), B(62), B(63), B(64), B(65), B(66), K(0),  K(64), K(64),
};
static_assert(std::size(wuqPartTable) == 58);

// Audio-input parts: older, then SarvoWUQ.
constexpr Source olderAudioInputTable[] = {
    K(2), B(1), B(2), B(3), B(4), B(6), K(0), Rule(From::InsertionSwitch),
};
static_assert(std::size(olderAudioInputTable) == 8);
// Parameter 6 is 0 in both forms, so byte 6 of the SarvoWUQ record is not carried over.
constexpr Source wuqAudioInputTable[] = {
    B(0), B(1), B(2), B(3), B(4), B(5), K(0), B(7),
};
static_assert(std::size(wuqAudioInputTable) == 8);

// ---- arpeggio

constexpr std::uint16_t ArpCommon_Switch = 0;
constexpr std::uint16_t ArpCommon_SynchroQuantize = 1;
constexpr std::uint16_t ArpCommon_Select = 6;
// An index into param16, while the three above index param8; that is why 0 can stand for both the
// switch and the tempo.
constexpr std::uint16_t ArpCommon_Tempo = 0;
constexpr std::uint16_t offsetNeutral = 128;
// Used in place of the record's tempo for the SarvoYOZ template form only.
constexpr std::uint16_t sarvoYOZTemplateTempo = 90;

// Offsets into the older record, counted from its start. The current type, the tempo and the slots
// are 14-bit values of two bytes, so the five slots fill bytes 42 to 51.
constexpr std::size_t Arp_CurrentType = 20;
constexpr std::size_t Arp_Switch = 22;
constexpr std::size_t Arp_Tempo = 40;
constexpr std::size_t Arp_FirstSlot = 42;
constexpr std::size_t arpSlotSum = 5;

// The part's one-byte parameters from the older arpeggio settings; "wide"
// rows take the low 8 bits of the 14-bit value at the byte, "plus one" the
// byte + 1.
struct ArpRow {
    // How value is read: as the constant itself for Constant, and as an offset into the older
    // record for the other three.
    enum Kind : std::uint8_t { Byte, Constant, Wide, PlusOne } kind;
    std::uint8_t value;
};
// Indexed by parameter number. The first three rows keep that numbering intact;
// fillArpeggioPartFrom puts the caller's head values in their place.
constexpr ArpRow arpPartFromCommonTable[] = {
    {ArpRow::Constant, 1},   {ArpRow::Byte, 18},      {ArpRow::Byte, 17},      {ArpRow::Constant, 1},
    {ArpRow::Byte, 23},      {ArpRow::Byte, 24},      {ArpRow::Byte, 25},      {ArpRow::Byte, 26},
    {ArpRow::Byte, 27},      {ArpRow::Byte, 28},      {ArpRow::Byte, 29},      {ArpRow::Byte, 30},
    {ArpRow::Byte, 31},      {ArpRow::PlusOne, 32},   {ArpRow::Byte, 33},      {ArpRow::Wide, 34},
    {ArpRow::Wide, 36},      {ArpRow::Wide, 38},      {ArpRow::Constant, 64},  {ArpRow::Constant, 64},
    {ArpRow::Constant, 64},  {ArpRow::Constant, 1},   {ArpRow::Constant, 0},   {ArpRow::Constant, 1},
    {ArpRow::Constant, 1},   {ArpRow::Constant, 64},  {ArpRow::Constant, 128}, {ArpRow::Constant, 128},
    {ArpRow::Constant, 128}, {ArpRow::Constant, 128}, {ArpRow::Constant, 128}, {ArpRow::Constant, 128},
    {ArpRow::Constant, 128}, {ArpRow::Constant, 128}, {ArpRow::Constant, 128}, {ArpRow::Constant, 128},
    {ArpRow::Constant, 128}, {ArpRow::Constant, 128}, {ArpRow::Constant, 0},   {ArpRow::Constant, 0},
};
static_assert(std::size(arpPartFromCommonTable) == 40);

// The SarvoWUQ arpeggio part: one-byte parameters 0 to 35 from bytes 12 to
// 47, then these four.
constexpr std::size_t wuqArpPartBytes = 36;
// These are stored as parameters 36 to 39, directly after the ones copied from the record.
constexpr std::uint8_t wuqArpPartRest[] = {128, 128, 0, 0};
static_assert(wuqArpPartBytes + std::size(wuqArpPartRest) == 40);
// One more than the slots: the parts carry five slot types and a sixth entry, which the fills set
// to 0.
constexpr std::size_t arpTypeSum = 6;

// ---- the older fixed records

constexpr std::size_t Perf_PartFlags = 96;
// The offsets from here to the first part are the same for performances and templates. Only the
// number of parts and the start of the audio inputs differ between them.
constexpr std::size_t Perf_Reverb = 101;
constexpr std::size_t Perf_Chorus = 137;
constexpr std::size_t Perf_InsertionA = 174;
constexpr std::size_t Perf_InsertionB = 208;
constexpr std::size_t Perf_MasterEq = 242;
constexpr std::size_t Perf_MasterEffect = 262;
constexpr std::size_t Perf_FirstPart = 365;
// Offsets inside one part record, not inside the whole record.
constexpr std::size_t PartByte_Position = 3;
constexpr std::size_t PartByte_Flags = 31;
constexpr std::size_t performanceAudioInputs = 771;
constexpr std::size_t templateAudioInputs = 1467;
constexpr std::size_t audioInputRecordSize = 8;
constexpr std::size_t audioInputSum = 2;
constexpr std::uint32_t performancePartSum = 4;
constexpr std::uint32_t templatePartSum = 16;
// Counted in the value made by flags28. Bit 21 is 3 * 7, the lowest bit of the first of the four
// bytes; the parts use bits 0 to 15.
constexpr unsigned audioInputFlagBit = 21;

// The audio-input records end both forms: 771 + 2 * 8 = 787 bytes and 1467 + 2 * 8 = 1483.
// writeTemplateContent compares the input with these sizes once and reads at fixed offsets
// afterwards, so an offset that moves has to move the size too.
static_assert(ContentConverter::PerformanceRecordSize == performanceAudioInputs + audioInputSum * audioInputRecordSize);
static_assert(ContentConverter::TemplateRecordSize == templateAudioInputs + audioInputSum * audioInputRecordSize);

// The 28-bit value of four 7-bit bytes, most significant first.
std::uint32_t flags28(const unsigned char* bytes)
{
    // Bytes 1, 0, 0, 3 give 2097152 + 3, which has bits 0, 1 and 21 set. The mask drops the top
    // bit of a byte, which would otherwise add to the lowest bit of the byte before it.
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value * 128 + (bytes[i] & 0x7F);
    return value;
}

// ---- the SarvoWUQ record sequence

constexpr std::uint32_t WuqCommonSize = 68;
// Reverb, chorus and master effect records all have this size.
constexpr std::uint32_t WuqEffectSize = 48;
constexpr std::uint32_t WuqADInsertionSize = 88;
constexpr std::uint32_t WuqMasterEqSize = 20;
// The fill takes bytes 0 to 2 for the voice, 4 to 10 for the EQ and 12 to 66 for the other
// parameters; bytes 3, 11, 35 and 67 are not used.
constexpr std::uint32_t WuqPartSize = 68;
constexpr std::uint32_t WuqAudioInputSize = 8;
constexpr std::uint32_t WuqArpCommonSize = 12;
// Bytes 0 to 9 hold the five slot types and bytes 12 to 47 the one-byte parameters. The last four
// bytes are not read, as their parameters come from wuqArpPartRest.
constexpr std::uint32_t WuqArpPartSize = 52;

// ---- sample voices

constexpr std::uint16_t VoiceCommon_ElementSum = 22;
constexpr std::uint16_t VoiceCommon_ReverbSend = 35;
constexpr std::uint16_t VoiceCommon_ChorusSend = 36;
constexpr std::uint16_t Element_Switch = 0;
constexpr std::uint16_t Element_WaveSelect = 1;
constexpr std::uint16_t Element_InsertionSwitch = 20;
// A param16 index, as is the effect type below; the switches, sends and selections above index
// param8.
constexpr std::uint16_t Element_WaveNumber = 0;
constexpr std::uint16_t Effect_TypeIndex = 2;
constexpr std::uint32_t sampleVoiceElementSum = 8;

} // namespace

// ---- fills

void ContentConverter::fillMultiCommon(Multi::CommonNode& node, const unsigned char* record, MultiForm form)
{
    // The form's numeric value picks the column, so the order of the MultiForm values must match
    // the columns of multiCommonTable.
    const auto column = static_cast<std::size_t>(form);
    // The name stands at the very start of the record in all four forms, and only its width
    // differs.
    setConverterNameLeaf(node.name,
                         olderName(record, form == MultiForm::SarvoWUQ ? wuqNameWidth : olderNameWidth).c_str());
    for (std::uint16_t i = 0; i < std::size(multiCommonTable); ++i)
        put<std::uint8_t>(node.param8, i, sourced(multiCommonTable[i][column], record));
}

// Stores a whole older part in the node. The caller reuses one node for all parts, so the same
// parameters must be written on each call; a parameter skipped for one part would keep the value
// of the part before it.
void ContentConverter::fillPart(Multi::PartNode& node, const unsigned char* part, bool insertionSwitch,
                                std::uint8_t partSwitch)
{
    for (std::uint16_t i = 0; i < partVoiceSum; ++i)
        put<std::uint8_t>(node.voice, i, part[i]);
    // A wide value above 255 loses its upper bits: 300 is stored as 44.
    for (const EqRow& row : partEqTable)
        put<std::uint8_t>(node.eq.param8, row.index,
                          row.olderWide ? static_cast<std::uint8_t>(value14(part, row.olderByte))
                                        : part[row.olderByte]);
    // The receive channel is taken from byte 3 here, so a caller that wants another channel has to
    // change that byte before the call.
    for (std::uint16_t i = 0; i < std::size(olderPartTable); ++i)
        put<std::uint8_t>(node.param8, i, sourced(olderPartTable[i], part, insertionSwitch, partSwitch));
}

// The SarvoWUQ counterpart of fillPart. The record already holds one byte per value, so it needs
// neither the 14-bit step nor the caller's switches.
void ContentConverter::fillPartFromRecord(Multi::PartNode& node, const unsigned char* record)
{
    for (std::uint16_t i = 0; i < partVoiceSum; ++i)
        put<std::uint8_t>(node.voice, i, record[i]);
    for (const EqRow& row : partEqTable)
        put<std::uint8_t>(node.eq.param8, row.index, record[row.wuqByte]);
    // The switches can be left at their defaults because this table holds only bytes and
    // constants.
    for (std::uint16_t i = 0; i < std::size(wuqPartTable); ++i)
        put<std::uint8_t>(node.param8, i, sourced(wuqPartTable[i], record));
}

// Only the last parameter depends on the insertion switch; the first is a constant, so byte 0 of
// the older part has no effect.
void ContentConverter::fillAudioInputPart(Multi::AudioInputPartNode& node, const unsigned char* part,
                                          bool insertionSwitch)
{
    for (std::uint16_t i = 0; i < std::size(olderAudioInputTable); ++i)
        put<std::uint8_t>(node.param8, i, sourced(olderAudioInputTable[i], part, insertionSwitch));
}

void ContentConverter::fillAudioInputPartFromRecord(Multi::AudioInputPartNode& node, const unsigned char* record)
{
    for (std::uint16_t i = 0; i < std::size(wuqAudioInputTable); ++i)
        put<std::uint8_t>(node.param8, i, sourced(wuqAudioInputTable[i], record));
}

namespace {

// The slot rule: the selection of the current type, which the first slot
// takes where no slot holds it.
std::uint8_t selectCurrentSlot(unsigned char* record)
{
    // With current type 7 and slots 3, 9, 7, 7, 1 the result is 2: the first match wins, and the
    // record stays as it is.
    const std::uint16_t current = value14(record, Arp_CurrentType);
    for (std::uint8_t k = 0; k < arpSlotSum; ++k)
        if (value14(record, Arp_FirstSlot + 2 * k) == current)
            return k;
    // No slot matched. Both bytes are copied raw, so slot 0 now reads as the current type and its
    // earlier type is lost. The parts take their slots from this same record and must therefore be
    // filled after the common, or the selection would point at the wrong type.
    record[Arp_FirstSlot] = record[Arp_CurrentType];
    record[Arp_FirstSlot + 1] = record[Arp_CurrentType + 1];
    return 0;
}

// The record is not const because choosing the slot may rewrite its first slot. Switch and tempo
// are passed in since voices and multis take them from different places.
void fillArpeggioCommonFrom(Arpeggio::CommonNode& node, unsigned char* record, std::uint8_t arpSwitch,
                            std::uint16_t tempo)
{
    put<std::uint8_t>(node.param8, ArpCommon_Select, selectCurrentSlot(record));
    put<std::uint8_t>(node.param8, ArpCommon_Switch, arpSwitch);
    put<std::uint8_t>(node.param8, ArpCommon_SynchroQuantize, 0);
    // Parameters 2 to 5, between the quantize value and the selection, have no source in the older
    // record and get the neutral offset.
    for (std::uint16_t i = ArpCommon_SynchroQuantize + 1; i < ArpCommon_Select; ++i)
        put<std::uint8_t>(node.param8, i, static_cast<std::uint8_t>(offsetNeutral));
    put<std::uint16_t>(node.param16, ArpCommon_Tempo, tempo);
}

// An arpeggio part from the older settings; the first three parameters
// (switch, MIDI out switch and channel) are the caller's.
void fillArpeggioPartFrom(Arpeggio::PartNode& node, const unsigned char* record, const std::uint8_t (&head)[3])
{
    for (std::uint16_t i = 0; i < std::size(arpPartFromCommonTable); ++i) {
        const ArpRow& row = arpPartFromCommonTable[i];
        // This start value already is the result for a Constant row, which is why the branches
        // below do not name that kind.
        std::uint8_t value = row.value;
        // The head is tested before the row's kind, so it wins for parameters 0 to 2 whatever the
        // table says there.
        if (i < std::size(head))
            value = head[i];
        else if (row.kind == ArpRow::Byte)
            value = record[row.value];
        else if (row.kind == ArpRow::PlusOne)
            value = static_cast<std::uint8_t>(record[row.value] + 1);
        else if (row.kind == ArpRow::Wide)
            value = static_cast<std::uint8_t>(value14(record, row.value));
        put<std::uint8_t>(node.param8, i, value);
    }
    // Slot types are numbers of the older instrument and have to be mapped to this one's, unlike
    // the one-byte parameters.
    for (std::uint16_t k = 0; k < arpSlotSum; ++k)
        put<std::uint16_t>(node.param16, k,
                           ContentConverter::convertArpeggioNumber(value14(record, Arp_FirstSlot + 2 * k)));
    put<std::uint16_t>(node.param16, static_cast<std::uint16_t>(arpTypeSum - 1), 0);
}

} // namespace

// For a voice the common switch is fixed at 1 and the record's own switch goes to the part. Multis
// do the reverse: the common takes the record's switch and the part gets 1.
void ContentConverter::fillVoiceArpeggioCommon(Arpeggio::CommonNode& node, unsigned char* record)
{
    fillArpeggioCommonFrom(node, record, 1, value14(record, Arp_Tempo));
}

// Call it after fillVoiceArpeggioCommon on the same record, which may change the first slot. MIDI
// out switch and channel are both 0.
void ContentConverter::fillVoiceArpeggioPart(Arpeggio::PartNode& node, const unsigned char* record)
{
    fillArpeggioPartFrom(node, record, {record[Arp_Switch], 0, 0});
}

// Performances and LudoYOZ templates keep the tempo of the record; a SarvoYOZ template gets 90.
void ContentConverter::fillArpeggioCommon(Arpeggio::CommonNode& node, unsigned char* record, MultiForm form)
{
    fillArpeggioCommonFrom(node, record, record[Arp_Switch],
                           form == MultiForm::SarvoYOZTemplate ? sarvoYOZTemplateTempo : value14(record, Arp_Tempo));
}

// The bytes already stand in parameter order, with the selection at byte 6. The tempo is at bytes
// 8 and 9, low byte first: 0x78, 0x00 reads as 120.
void ContentConverter::fillArpeggioCommonFromRecord(Arpeggio::CommonNode& node, const unsigned char* record)
{
    put<std::uint8_t>(node.param8, ArpCommon_Select, record[ArpCommon_Select]);
    for (std::uint16_t i = 0; i < ArpCommon_Select; ++i)
        put<std::uint8_t>(node.param8, i, record[i]);
    put<std::uint16_t>(node.param16, ArpCommon_Tempo, littleEndian16(record, 8));
}

// The slot types here are copied without convertArpeggioNumber, unlike those of the older records.
void ContentConverter::fillArpeggioPartFromRecord(Arpeggio::PartNode& node, const unsigned char* record)
{
    for (std::uint16_t i = 0; i < wuqArpPartBytes; ++i)
        put<std::uint8_t>(node.param8, i, record[12 + i]);
    for (std::uint16_t i = 0; i < std::size(wuqArpPartRest); ++i)
        put<std::uint8_t>(node.param8, static_cast<std::uint16_t>(wuqArpPartBytes + i), wuqArpPartRest[i]);
    for (std::uint16_t k = 0; k < arpSlotSum; ++k)
        put<std::uint16_t>(node.param16, k, littleEndian16(record, 2 * k));
    put<std::uint16_t>(node.param16, arpSlotSum, 0);
}

// The MIDI out switch is byte 18 and the channel byte 17, so the two bytes change places on their
// way into the head.
void ContentConverter::fillArpeggioPartFromCommon(Arpeggio::PartNode& node, const unsigned char* record)
{
    fillArpeggioPartFrom(node, record, {1, record[18], record[17]});
}

// The two blocks have separate offsets in the older record. The loop also stops at the node's own
// block count, so a node with fewer blocks is not overrun.
void ContentConverter::fillADInsertionBlocks(CMA::ADInsertionNode& node, const unsigned char* record)
{
    const std::size_t offsets[] = {Perf_InsertionA, Perf_InsertionB};
    for (std::uint16_t b = 0; b < 2 && b < node.blocks.getElementCount(); ++b)
        convertAndFillFromBlock(node.blocks[b], record + offsets[b], InsertionBlockSize);
}

// The two records lie back to back from offset, the second one InsertionRecordSize further on, and
// are filled without conversion.
void ContentConverter::fillADInsertionBlocksFromRecord(CMA::ADInsertionNode& node, const unsigned char* record,
                                                       std::size_t offset)
{
    for (std::uint16_t b = 0; b < 2 && b < node.blocks.getElementCount(); ++b)
        fillFromRecord(node.blocks[b], record + offset + b * InsertionRecordSize, InsertionRecordSize);
}

// ---- the older fixed records

std::uint32_t ContentConverter::writeTemplateContent(const unsigned char* bytes, std::size_t size, Data& out,
                                                     MultiForm form)
{
    const bool performance = form == MultiForm::Performance;
    const std::size_t needed = performance ? PerformanceRecordSize : TemplateRecordSize;
    // Refused before anything is written. A longer input is accepted and the bytes after the
    // needed size are ignored.
    if (bytes == nullptr || size < needed)
        return ContRes_BadFileFormat;
    // The fills rewrite a few bytes (part positions, the first arpeggio
    // slot): they work on a copy.
    std::vector<unsigned char> copy(bytes, bytes + needed);
    unsigned char* record = copy.data();

    // Clears out what an earlier conversion left. Parameters that no fill below sets are written
    // with the values given here.
    multi->initialize(true);
    arpeggio->initialize(false, true, false);

    std::uint32_t result = ContRes_Success;
    // Keeps the first error: once a write has failed, later calls write nothing and return false.
    // The effect nodes can thus be written in a row with a single test after the last of them.
    auto write = [&](ModelSrv::ModelPart& node) {
        if (result == ContRes_Success)
            result = writeNodeImage(node, out);
        return result == ContRes_Success;
    };

    fillMultiCommon(multi->common, record, form);
    write(multi->common);
    convertAndFillFromBlock(multi->reverb, record + Perf_Reverb, ReverbBlockSize);
    write(multi->reverb);
    convertAndFillFromBlock(multi->chorus, record + Perf_Chorus, ChorusBlockSize);
    write(multi->chorus);
    fillADInsertionBlocks(multi->adInsertion, record);
    write(multi->adInsertion);
    // The master EQ is the one block here that is taken over without conversion.
    fillFromBlock(multi->masterEq, record + Perf_MasterEq, MasterEqSize);
    write(multi->masterEq);
    convertAndFillFromBlock(multi->masterEffect, record + Perf_MasterEffect, MasterEffectBlockSize);
    if (!write(multi->masterEffect))
        return result;

    const std::uint32_t flags = flags28(record + Perf_PartFlags);
    const std::uint32_t partSum = performance ? performancePartSum : templatePartSum;
    if ((result = writeCount(partSum, out)) != ContRes_Success)
        return result;
    // One node serves all parts in turn; it is filled and written before the next part is read.
    Multi::PartNode& part = multi->parts[0];
    for (std::uint32_t i = 0; i < partSum; ++i) {
        unsigned char* older = record + Perf_FirstPart + OlderPartSize * i;
        // Bit i belongs to part i, so flags of 5 switch the insertion on for parts 0 and 2.
        const bool insertion = ((flags >> i) & 1) != 0;
        if (performance) {
            // Byte 3 is what fillPart reads as the receive channel. Performance parts thus receive
            // on 0 to 3 by position, whatever was stored; template parts keep their stored
            // channel.
            older[PartByte_Position] = static_cast<unsigned char>(i);
            // Bit 0 of the flags byte switches a performance part on. Template parts are always
            // on.
            fillPart(part, older, insertion, static_cast<std::uint8_t>(older[PartByte_Flags] & 1));
        } else {
            fillPart(part, older, insertion, 1);
        }
        if (!write(part))
            return result;
    }
    const std::size_t audioInputs = performance ? performanceAudioInputs : templateAudioInputs;
    Multi::AudioInputPartNode& audioInput = multi->audioInputParts[0];
    for (std::size_t j = 0; j < audioInputSum; ++j) {
        // Only the first audio input has a flag; the second gets 0.
        const bool insertion = j == 0 && ((flags >> audioInputFlagBit) & 1) != 0;
        fillAudioInputPart(audioInput, record + audioInputs + audioInputRecordSize * j, insertion);
        if (!write(audioInput))
            return result;
    }
    // Has to come before the arpeggio parts below, which read the slots this call may rewrite.
    fillArpeggioCommon(arpeggio->common, record, form);
    if (!write(arpeggio->common))
        return result;
    for (std::uint32_t i = 0; i < partSum; ++i) {
        Arpeggio::PartNode& arpPart = arpeggio->parts[static_cast<std::uint16_t>(i)];
        // Bit 1 of the part's flags byte. A part without it is written as initialized, which works
        // because each part has its own arpeggio node here; a shared node would still hold the
        // settings of an earlier part. Parts with the bit all get the same settings.
        if ((record[Perf_FirstPart + OlderPartSize * i + PartByte_Flags] & 2) != 0)
            fillArpeggioPartFromCommon(arpPart, record);
        if (!write(arpPart))
            return result;
    }
    return result;
}

// Reads from the start of the data whatever the stream position is. The guard lives until the
// return, so it covers the filling and the writing of the shared models.
std::uint32_t ContentConverter::convertPerformanceFromSarvoYOZ(Data& in, Data& out)
{
    const auto guard = hold();
    return writeTemplateContent(in.getData(), static_cast<std::size_t>(in.getSize()), out, MultiForm::Performance);
}

std::uint32_t ContentConverter::convertTemplateFromSarvoYOZ(Data& in, Data& out)
{
    const auto guard = hold();
    return writeTemplateContent(in.getData(), static_cast<std::size_t>(in.getSize()), out, MultiForm::SarvoYOZTemplate);
}

std::uint32_t ContentConverter::convertTemplateFromLudoYOZ(Data& in, Data& out)
{
    const auto guard = hold();
    return writeTemplateContent(in.getData(), static_cast<std::size_t>(in.getSize()), out, MultiForm::LudoYOZTemplate);
}

// ---- the SarvoWUQ record sequence

std::uint32_t ContentConverter::convertPerformanceFromSarvoWUQ(Data& in, Data& out)
{
    // Both kinds have the same record sequence. The called method takes the hold, so none is taken
    // here.
    return convertTemplateFromSarvoWUQ(in, out);
}

// Reads one record, fills its node and writes it before the next read, so input and output advance
// in the same order. The values already suit this instrument's parameters and are moved without
// the older conversions.
std::uint32_t ContentConverter::convertTemplateFromSarvoWUQ(Data& in, Data& out)
{
    const auto guard = hold();
    in.rewind();
    multi->initialize(true);
    arpeggio->initialize(false, true, false);

    std::uint32_t result = ContRes_Success;
    const unsigned char* record = nullptr;
    // A null record means the read failed, and result then holds the code to return. The same
    // pattern repeats for each record below.
    if ((record = readRecord<WuqCommonSize>(&in, &result)) == nullptr)
        return result;
    fillMultiCommon(multi->common, record, MultiForm::SarvoWUQ);
    if ((result = writeNodeImage(multi->common, out)) != ContRes_Success)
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
    if ((record = readRecord<WuqADInsertionSize>(&in, &result)) == nullptr)
        return result;
    // The offset is 0 because this record holds nothing but the two insertion blocks.
    fillADInsertionBlocksFromRecord(multi->adInsertion, record, 0);
    if ((result = writeNodeImage(multi->adInsertion, out)) != ContRes_Success)
        return result;
    if ((record = readRecord<WuqMasterEqSize>(&in, &result)) == nullptr)
        return result;
    fillFromRecord(multi->masterEq, record, WuqMasterEqSize);
    if ((result = writeNodeImage(multi->masterEq, out)) != ContRes_Success)
        return result;
    if ((record = readRecord<WuqEffectSize>(&in, &result)) == nullptr)
        return result;
    fillFromRecord(multi->masterEffect, record, WuqEffectSize);
    if ((result = writeNodeImage(multi->masterEffect, out)) != ContRes_Success)
        return result;

    std::uint32_t partSum = 0;
    if ((result = readCount(in, partSum)) != ContRes_Success)
        return result;
    // Every part has an arpeggio part, and the arpeggio model has sixteen.
    if (partSum > Arpeggio::PartSum)
        return ContRes_BadFileFormat;
    // Written only after the limit check. A count of 0 passes: both part loops are skipped and the
    // audio inputs and the arpeggio common still follow.
    if ((result = writeCount(partSum, out)) != ContRes_Success)
        return result;
    for (std::uint32_t i = 0; i < partSum; ++i) {
        if ((record = readRecord<WuqPartSize>(&in, &result)) == nullptr)
            return result;
        // The first part node is refilled for each part, so the number of parts is not tied to the
        // nodes of the multi model.
        fillPartFromRecord(multi->parts[0], record);
        if ((result = writeNodeImage(multi->parts[0], out)) != ContRes_Success)
            return result;
    }
    for (std::size_t j = 0; j < audioInputSum; ++j) {
        if ((record = readRecord<WuqAudioInputSize>(&in, &result)) == nullptr)
            return result;
        fillAudioInputPartFromRecord(multi->audioInputParts[0], record);
        if ((result = writeNodeImage(multi->audioInputParts[0], out)) != ContRes_Success)
            return result;
    }
    if ((record = readRecord<WuqArpCommonSize>(&in, &result)) == nullptr)
        return result;
    fillArpeggioCommonFromRecord(arpeggio->common, record);
    if ((result = writeNodeImage(arpeggio->common, out)) != ContRes_Success)
        return result;
    for (std::uint32_t i = 0; i < partSum; ++i) {
        if ((record = readRecord<WuqArpPartSize>(&in, &result)) == nullptr)
            return result;
        // The check on partSum above keeps this index inside the sixteen arpeggio parts.
        Arpeggio::PartNode& arpPart = arpeggio->parts[static_cast<std::uint16_t>(i)];
        fillArpeggioPartFromRecord(arpPart, record);
        if ((result = writeNodeImage(arpPart, out)) != ContRes_Success)
            return result;
    }
    return ContRes_Success;
}

// ---- sample voices

std::uint32_t ContentConverter::convertSampleVoice(Data& in, Data& out)
{
    // The input is a waveform number, a length and a text ending in a null byte, read from the
    // current position without a rewind.
    const auto guard = hold();
    std::uint16_t waveform = 0;
    std::uint32_t length = 0;
    if (in.read(&waveform, 1) != 1 || in.read(&length, 1) != 1)
        return ContRes_ReadError;
    // The bytes after the two numbers. The length just read is not used for this; the null byte
    // decides where the text ends.
    const auto left = static_cast<std::size_t>(in.getSize() - static_cast<std::uint64_t>(in.tell()));
    const auto* text = reinterpret_cast<const char*>(in.getData() + in.tell());
    // Proves that a null byte lies inside the data before strrchr and the name code run, since
    // they would otherwise read past the buffer.
    const void* end = left == 0 ? nullptr : std::memchr(text, '\0', left);
    if (end == nullptr)
        return ContRes_ReadError;
    // The name is what follows the last colon: "A:B:Kick" gives "Kick". Without a colon the whole
    // text is used, and a colon at the end gives an empty name.
    const char* name = std::strrchr(text, ':');
    name = name == nullptr ? text : name + 1;

    voice->initialize(CMA::VoiceParameterModel::VoiceType_Normal, true);
    multi->initialize(true);
    arpeggio->initialize(false, true, false);

    CMA::VoiceParameterModel::CommonNode& common = voice->common;
    setConverterNameLeaf(common.name, name);
    // The voice uses one element, although eight are written below.
    put<std::uint8_t>(common.param8, VoiceCommon_ElementSum, 1);
    put<std::uint8_t>(common.param8, VoiceCommon_ReverbSend, 0);
    put<std::uint8_t>(common.param8, VoiceCommon_ChorusSend, 0);
    // Effect type 0 goes with the zero sends above. Reverb and chorus come from the multi model
    // but are written as part of the voice.
    put<std::uint16_t>(multi->reverb.param16, Effect_TypeIndex, 0, true);
    put<std::uint16_t>(multi->chorus.param16, Effect_TypeIndex, 0, true);
    CMA::VoiceParameterModel::ElementNode& element = voice->elements[0];
    put<std::uint16_t>(element.param16, Element_WaveNumber, waveform);
    put<std::uint8_t>(element.param8, Element_WaveSelect, 1);
    put<std::uint8_t>(element.param8, Element_InsertionSwitch, 0);

    std::uint32_t result = ContRes_Success;
    // The list type is spelled out because the pointers have different node types; a plain braced
    // list would give the loop no common type to deduce.
    for (ModelSrv::ModelPart* node :
         std::initializer_list<ModelSrv::ModelPart*>{&voice->common, &voice->insertion, &multi->reverb, &multi->chorus})
        if ((result = writeNodeImage(*node, out)) != ContRes_Success)
            return result;
    if ((result = writeCount(sampleVoiceElementSum, out)) != ContRes_Success)
        return result;
    if ((result = writeNodeImage(element, out)) != ContRes_Success)
        return result;
    // The first element is already written, so the same node is reset and switched off, then
    // written seven times for elements 1 to 7. Without the reset they would repeat the waveform.
    element.initialize(true);
    put<std::uint8_t>(element.param8, Element_Switch, 0);
    for (std::uint32_t i = 1; i < sampleVoiceElementSum; ++i)
        if ((result = writeNodeImage(element, out)) != ContRes_Success)
            return result;
    // Nothing has been filled into these three, so they go out as initialized.
    for (ModelSrv::ModelPart* node :
         std::initializer_list<ModelSrv::ModelPart*>{&multi->parts[0].eq, &arpeggio->common, &arpeggio->parts[0]})
        if ((result = writeNodeImage(*node, out)) != ContRes_Success)
            return result;
    return ContRes_Success;
}

} // namespace ContSrv
