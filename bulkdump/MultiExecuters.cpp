/*
 * Exchanges the multi, performance and arpeggio blocks with the parameter models through constexpr
 * tables that tie byte positions to parameters. An executer fetches its model and checks the
 * length, then runs its tables in the direction of the mode; blocks for one part or insertion also
 * test their index. ByteCount lets static_assert prove at build time that the tables of a layout
 * and its list of other bytes name each byte exactly once. The performance part and arpeggio
 * tables are computed from the multi ones, so a change to a multi table moves both.
 */
#include "bulkdump/MultiExecuters.h"

#include "bulkdump/BulkResults.h"
#include "bulkdump/DebugLog.h"
#include "bulkdump/SharedLayouts.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/TemporaryCoreModel.h"
#include "parammodel/jobs/JobTools.h"

#include <array>

namespace BDA {

namespace {

using detail::byteAt;
using detail::FieldForm;
using detail::LayoutField;

// A field of an 8-bit group: one byte, a pair of bytes for a value above
// 127, or a value split into its two nibbles.
enum class Form8 : std::uint8_t { Byte, BytePair, NibbleSplit };

// position is the first byte in the block and parameter the index in the 8-bit group. Form8::Byte
// takes one byte, the other two forms take two, and ByteCount relies on the same widths.
struct Field8 {
    std::uint8_t position;
    std::uint16_t parameter;
    Form8 form;
};

constexpr Field8 b8(std::uint8_t position, std::uint16_t parameter)
{
    return {position, parameter, Form8::Byte};
}
// Takes position and the byte after it: pair8(48, 0) occupies bytes 48 and 49.
constexpr Field8 pair8(std::uint8_t position, std::uint16_t parameter)
{
    return {position, parameter, Form8::BytePair};
}

// One 0/1 parameter as one bit of a byte.
struct BitField {
    std::uint8_t position;
    std::uint16_t parameter;
    unsigned char mask;
};

// Picks the helper by the field's form; the helper picks the direction by mode. Positions are not
// tested against a length here, so the caller must have checked the block before.
template <std::size_t N>
void exchange8(const std::array<Field8, N>& layout, ModelSrv::ModelParameters<std::uint8_t>& group, unsigned char* data,
               BulkMode mode)
{
    for (const Field8& field : layout) {
        unsigned char* at = data + field.position;
        if (field.form == Form8::BytePair)
            readWriteParamAsBytePair(group, field.parameter, at, mode);
        else if (field.form == Form8::NibbleSplit)
            readWriteParamAsNibbleSplit(group, field.parameter, at, mode);
        else
            readWriteParamAsByte(group, field.parameter, at, mode);
    }
}

// Several entries may name the same byte, each with its own mask, which is why the bit tables are
// not passed to ByteCount and their bytes are listed among the other bytes instead.
template <std::size_t N>
void exchangeBits(const std::array<BitField, N>& bits, ModelSrv::ModelParameters<std::uint8_t>& group,
                  unsigned char* data, BulkMode mode)
{
    for (const BitField& bit : bits)
        readWriteParamAsBit(group, bit.parameter, bit.mask, data + bit.position, mode);
}

// Counts how often each byte below 128 is named.
struct ByteCount {
    // Large enough for the longest layout here, 81 bytes. A layout of more than 128 bytes needs a
    // larger array.
    std::array<int, 128> seen{};
    bool outside = false;
    constexpr void add(std::size_t position, std::size_t width, std::size_t length)
    {
        // A byte past the end is remembered in outside rather than counted. pair8(12, 5) counts
        // bytes 12 and 13 in a 14-byte block, but would set outside in one of 13.
        for (std::size_t b = 0; b < width; ++b) {
            if (position + b >= length)
                outside = true;
            else
                ++seen[position + b];
        }
    }
    template <std::size_t N> constexpr void addFields(const std::array<Field8, N>& fields, std::size_t length)
    {
        for (const Field8& f : fields)
            add(f.position, f.form == Form8::Byte ? 1 : 2, length);
    }
    template <std::size_t N> constexpr void addBytes(const std::array<std::uint8_t, N>& bytes, std::size_t length)
    {
        for (std::uint8_t b : bytes)
            add(b, 1, length);
    }
    // True when there is neither a gap, which leaves a count of 0, nor an overlap, which makes it
    // 2 or more.
    constexpr bool exactly(std::size_t length) const
    {
        if (outside)
            return false;
        for (std::size_t b = 0; b < length; ++b)
            if (seen[b] != 1)
                return false;
        return true;
    }
};

// ---- reverb, chorus, master effect: effect layout, then return bytes
constexpr std::array<LayoutField, 2> kReverbTail = {{byteAt(36, 0), byteAt(37, 1)}};
constexpr std::array<LayoutField, 3> kChorusTail = {{byteAt(36, 0), byteAt(37, 1), byteAt(38, 2)}};
constexpr std::array<LayoutField, 1> kMasterEffectTail = {{byteAt(36, 0)}};
// The tail tables start at byte 36, directly behind the effect part. Another effect length would
// make both read the same bytes or leave a gap, so the build stops.
static_assert(BulkExecuter::EffectBlockLength == 36);

// Block ids that select an insertion block: 85 and 97 stand for block 0, 86 and 98 for block 1.
constexpr std::uint32_t kInsertionA[] = {85, 97};
constexpr std::uint32_t kInsertionB[] = {86, 98};

// ---- insertion switches
constexpr std::uint16_t kPartInsertionSwitch = 54;
// Both switches travel in the common blocks, not in the part blocks, so the part tables have no
// entry for parameter 54.
constexpr std::uint16_t kAdInsertionSwitch = 7;

// Ties one bit of a common block to the insertion switch of one part. The target is a part, not a
// parameter number, because each switch lives in a different model element.
struct SwitchBit {
    std::uint8_t position;
    unsigned char mask;
    std::int8_t part; // multi part element, or -1 for A/D part 0
};

// Seven parts go into a byte because a data byte of a dump may not exceed 7F. Parts 0-6 are in
// byte 79, parts 7-13 in byte 78, and parts 14 and 15 in bits 0 and 1 of byte 77, beside the A/D
// switch at 0x20. Part 9, for example, is byte 78 with mask 0x04.
constexpr std::array<SwitchBit, 17> kMultiSwitches = [] {
    std::array<SwitchBit, 17> bits{};
    for (int p = 0; p < 7; ++p) {
        bits[p] = {79, static_cast<unsigned char>(1u << p), static_cast<std::int8_t>(p)};
        bits[7 + p] = {78, static_cast<unsigned char>(1u << p), static_cast<std::int8_t>(7 + p)};
    }
    bits[14] = {77, 0x01, 14};
    bits[15] = {77, 0x02, 15};
    bits[16] = {77, 0x20, -1};
    return bits;
}();

constexpr std::array<SwitchBit, 5> kPerfSwitches = {{
    {80, 0x01, 0},
    {80, 0x02, 1},
    {80, 0x04, 2},
    {80, 0x08, 3},
    {78, 0x20, -1},
}};

// ---- multi common (80 bytes); name (0-19) not exchanged
constexpr std::array<Field8, 3> kMultiCommon = {{b8(63, 28), b8(64, 29), b8(75, 40)}};
// Byte 30 holds parameters 2 and 33 as a nibble pair, so it counts among the other bytes below.
constexpr std::uint8_t kMultiKnobs = 30;
// Every byte except the three in kMultiCommon, hence 80 - 3 = 77. This includes bytes that are
// exchanged by other calls: 30 for the knobs and 77-79 for the switches. A new field in
// kMultiCommon needs its position excluded here and the size reduced, otherwise its byte counts
// twice and the assertion below fails.
constexpr std::array<std::uint8_t, 77> kMultiCommonOther = [] {
    std::array<std::uint8_t, 77> bytes{};
    std::size_t n = 0;
    for (std::uint8_t b = 0; b < 80; ++b)
        if (b != 63 && b != 64 && b != 75)
            bytes[n++] = b;
    return bytes;
}();
constexpr bool multiCommonCovered()
{
    ByteCount count;
    count.addFields(kMultiCommon, 80);
    count.addBytes(kMultiCommonOther, 80);
    return count.exactly(80);
}
static_assert(multiCommonCovered());

// ---- performance common (81 bytes): name of 20, then bytes
constexpr std::uint32_t kPerfNameLength = 20;
constexpr std::uint8_t kPerfKnobs = 30;
// The entry for byte 30 must stay last: it is there for the byte count only, and kPerfCommonPlain
// cuts off exactly one entry from the end. The other 30 are exchanged as plain bytes without a
// look at their form, so a pair or nibble split cannot be added without changing that loop.
constexpr std::array<Field8, 31> kPerfCommon = {{
    b8(24, 0),  b8(25, 1),  b8(31, 3),  b8(33, 4),  b8(34, 5),  b8(35, 6),  b8(36, 7),  b8(37, 8),
    b8(38, 9),  b8(40, 10), b8(41, 11), b8(42, 12), b8(43, 13), b8(46, 14), b8(47, 15), b8(49, 16),
    b8(50, 17), b8(51, 18), b8(53, 19), b8(54, 20), b8(56, 21), b8(57, 22), b8(58, 23), b8(59, 24),
    b8(60, 25), b8(63, 28), b8(64, 29), b8(66, 31), b8(67, 32), b8(76, 40), b8(30, 2),
}};
// The name, the knob nibbles (30, counted above), reserved bytes and the
// switch bytes 77-80.
constexpr std::array<std::uint8_t, 50> kPerfCommonOther = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 26,
    27, 28, 29, 32, 39, 44, 45, 48, 52, 55, 61, 62, 65, 68, 69, 70, 71, 72, 73, 74, 75, 77, 78, 79, 80};
constexpr bool perfCommonCovered()
{
    // The 31 fields take one byte each and the list above has 50, which gives the 81 bytes of the
    // block.
    ByteCount count;
    count.addFields(kPerfCommon, 81);
    count.addBytes(kPerfCommonOther, 81);
    return count.exactly(81);
}
static_assert(perfCommonCovered());
// The knob pair is exchanged as nibbles, not as the byte of the table.
constexpr std::size_t kPerfCommonPlain = kPerfCommon.size() - 1;

// ---- multi and performance part; the multi layout, the performance one
// shifts every byte from 16 on by one
constexpr std::array<Field8, 37> kMultiPart = [] {
    // The table is filled in runs wherever byte and parameter numbers advance together. The 37
    // entries take 38 bytes, as parameter 13 needs two.
    std::array<Field8, 37> fields{};
    std::size_t n = 0;
    // Parameters 1-12 lie in bytes 4-15, directly behind the three voice bytes.
    for (std::uint16_t p = 1; p <= 12; ++p)
        fields[n++] = b8(static_cast<std::uint8_t>(3 + p), p);
    // Parameter 13 is split into nibbles over bytes 16 and 17, so the next field starts at 18.
    fields[n++] = {16, 13, Form8::NibbleSplit};
    fields[n++] = b8(18, 14);
    fields[n++] = b8(19, 15);
    fields[n++] = b8(21, 16);
    fields[n++] = b8(22, 17);
    // Parameters 18-22 lie in bytes 24-28.
    for (std::uint16_t p = 18; p <= 22; ++p)
        fields[n++] = b8(static_cast<std::uint8_t>(p + 6), p);
    fields[n++] = b8(30, 23);
    fields[n++] = b8(34, 42);
    // Parameters 43-51 lie in bytes 35-43. The numbers 24-41 skipped before 42 are the single-bit
    // switches of kMultiPartBits.
    for (std::uint16_t p = 43; p <= 51; ++p)
        fields[n++] = b8(static_cast<std::uint8_t>(p - 8), p);
    fields[n++] = b8(45, 52);
    fields[n++] = b8(46, 53);
    fields[n++] = b8(60, 56);
    fields[n++] = b8(61, 57);
    return fields;
}();
// These numbers index the part's separate EQ group, so 0-6 here do not clash with the same numbers
// in the part table.
constexpr std::array<Field8, 7> kMultiPartEq = {{
    pair8(48, 0),
    b8(50, 1),
    pair8(52, 2),
    b8(54, 3),
    b8(55, 4),
    pair8(56, 5),
    b8(58, 6),
}};
// Bytes 31-33 carry parameters 24-41, one bit each. Bits 0 and 1 of byte 31 and bit 4 of byte 32
// have no parameter, so the masks must not be derived by simple counting: parameter 32 is 0x08 in
// byte 32, but parameter 33 is 0x20.
constexpr std::array<BitField, 18> kMultiPartBits = {{
    {31, 24, 0x04},
    {31, 25, 0x08},
    {31, 26, 0x10},
    {31, 27, 0x20},
    {31, 28, 0x40},
    {32, 29, 0x01},
    {32, 30, 0x02},
    {32, 31, 0x04},
    {32, 32, 0x08},
    {32, 33, 0x20},
    {32, 34, 0x40},
    {33, 35, 0x01},
    {33, 36, 0x02},
    {33, 37, 0x04},
    {33, 38, 0x08},
    {33, 39, 0x10},
    {33, 40, 0x20},
    {33, 41, 0x40},
}};
constexpr std::uint8_t kVoiceBytes = 1; // bank MSB, LSB, program at 1-3
// Reserved bytes, the three voice bytes and the three bit bytes.
constexpr std::array<std::uint8_t, 13> kMultiPartOther = {0, 1, 2, 3, 20, 23, 29, 31, 32, 33, 44, 47, 51};
// Byte 59 has no field; it is listed only so that the count reaches all 62 bytes.
constexpr std::array<std::uint8_t, 1> kMultiPartEnd = {59};
constexpr bool multiPartCovered()
{
    ByteCount count;
    count.addFields(kMultiPart, 62);
    count.addFields(kMultiPartEq, 62);
    count.addBytes(kMultiPartOther, 62);
    count.addBytes(kMultiPartEnd, 62);
    return count.exactly(62);
}
static_assert(multiPartCovered());

// Turns a multi part position into the performance one, whose extra byte sits at 16. Byte 15 stays
// 15, while the nibble split at 16 and 17 moves to 17 and 18, and the block grows from 62 to 63
// bytes.
constexpr std::uint8_t shifted(std::uint8_t position)
{
    return position >= 16 ? static_cast<std::uint8_t>(position + 1) : position;
}
// Only the position moves; parameter and form are kept. Two-byte fields stay whole because none of
// them starts at byte 15, the last one before the shift.
template <std::size_t N> constexpr std::array<Field8, N> shiftedFields(const std::array<Field8, N>& fields)
{
    std::array<Field8, N> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = {shifted(fields[i].position), fields[i].parameter, fields[i].form};
    return out;
}
constexpr std::array<Field8, 37> kPerfPartShifted = shiftedFields(kMultiPart);
// Two bytes that the multi layout leaves unused carry parameters here: byte 0 holds parameter 0,
// and multi byte 29, shifted to 30, holds parameter 55.
constexpr std::array<Field8, 2> kPerfPartOwn = {{b8(0, 0), b8(30, 55)}};
constexpr std::array<Field8, 7> kPerfPartEq = shiftedFields(kMultiPartEq);
constexpr std::array<BitField, 18> kPerfPartBits = [] {
    std::array<BitField, 18> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = {shifted(kMultiPartBits[i].position), kMultiPartBits[i].parameter, kMultiPartBits[i].mask};
    return out;
}();
// The unused, voice and bit bytes of the multi part after the shift, without 0 and 30, which are
// fields here, and with the extra byte 16.
constexpr std::array<std::uint8_t, 13> kPerfPartOther = {1, 2, 3, 16, 21, 24, 32, 33, 34, 45, 48, 52, 60};
constexpr bool perfPartCovered()
{
    ByteCount count;
    count.addFields(kPerfPartShifted, 63);
    count.addFields(kPerfPartOwn, 63);
    count.addFields(kPerfPartEq, 63);
    count.addBytes(kPerfPartOther, 63);
    return count.exactly(63);
}
static_assert(perfPartCovered());

// ---- arpeggio common: the multi column (14 bytes); the performance one
// (13 bytes) lacks one reserved byte before "Switch"
constexpr std::array<Field8, 7> kMultiArpCommon = {{
    b8(0, 6),
    b8(4, 0),
    b8(5, 1),
    pair8(6, 2),
    pair8(8, 3),
    pair8(10, 4),
    pair8(12, 5),
}};
// Bytes 1-3 are not exchanged. The performance block has one byte fewer at this place, so its list
// ends at 2.
constexpr std::array<std::uint8_t, 3> kMultiArpCommonUnused = {1, 2, 3};
constexpr std::array<Field8, 7> kPerfArpCommon = [] {
    std::array<Field8, 7> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Fields from byte 4 on move down by one and byte 0 stays. The pair at 12 lands on 11 and
        // 12, the last bytes of the 13.
        const Field8& f = kMultiArpCommon[i];
        out[i] = {static_cast<std::uint8_t>(f.position >= 4 ? f.position - 1 : f.position), f.parameter, f.form};
    }
    return out;
}();
constexpr std::array<std::uint8_t, 2> kPerfArpCommonUnused = {1, 2};
constexpr std::uint32_t kPerfArpCommonLength = 13;
constexpr bool arpCommonCovered()
{
    ByteCount multi;
    multi.addFields(kMultiArpCommon, 14);
    multi.addBytes(kMultiArpCommonUnused, 14);
    ByteCount perf;
    perf.addFields(kPerfArpCommon, 13);
    perf.addBytes(kPerfArpCommonUnused, 13);
    return multi.exactly(14) && perf.exactly(13);
}
static_assert(arpCommonCovered());

// ---- part arpeggio (72 bytes)
constexpr std::array<Field8, 40> kPartArp = [] {
    // Covers the 8-bit parameters in bytes 0-59; the values from byte 60 on belong to the 16-bit
    // group and have their own table. Parameters 38 and 39 sit near the start, so the numbers do
    // not follow the byte order.
    std::array<Field8, 40> fields{};
    std::size_t n = 0;
    fields[n++] = b8(0, 0);
    fields[n++] = b8(1, 1);
    fields[n++] = b8(2, 2);
    fields[n++] = b8(3, 38);
    fields[n++] = b8(4, 39);
    // Parameters 3-14 lie in bytes 6-17. Byte 5 is skipped and stands in kPartArpOther.
    for (std::uint16_t p = 3; p <= 14; ++p)
        fields[n++] = b8(static_cast<std::uint8_t>(p + 3), p);
    fields[n++] = pair8(18, 15);
    fields[n++] = pair8(20, 16);
    fields[n++] = pair8(26, 17);
    // Parameters 20 and 21 come before 18 and 19 in the block, so this stretch cannot be folded
    // into a loop over rising numbers.
    fields[n++] = b8(28, 20);
    fields[n++] = b8(29, 21);
    fields[n++] = b8(30, 18);
    fields[n++] = b8(31, 19);
    // Parameters 22-25 lie in bytes 32-35.
    for (std::uint16_t p = 22; p <= 25; ++p)
        fields[n++] = b8(static_cast<std::uint8_t>(p + 10), p);
    // Each round adds two pairs, four bytes in all. For k = 1 these are parameters 26 and 27 at
    // bytes 36 and 38; for k = 6 they are 36 and 37 at 56 and 58, which ends at byte 59.
    for (std::uint16_t k = 1; k <= 6; ++k) {
        fields[n++] = pair8(static_cast<std::uint8_t>(32 + 4 * k), static_cast<std::uint16_t>(24 + 2 * k));
        fields[n++] = pair8(static_cast<std::uint8_t>(34 + 4 * k), static_cast<std::uint16_t>(25 + 2 * k));
    }
    return fields;
}();
// The numbers index the 16-bit group of the part. ByteCount takes only Field8 tables, so bytes
// 60-71 are named again in kPartArpOther.
constexpr std::array<LayoutField, 6> kPartArpTypes = {{
    {60, 0, FieldForm::Pair},
    {62, 1, FieldForm::Pair},
    {64, 2, FieldForm::Pair},
    {66, 3, FieldForm::Pair},
    {68, 4, FieldForm::Pair},
    {70, 5, FieldForm::Pair},
}};
constexpr std::array<std::uint8_t, 17> kPartArpOther = {5,  22, 23, 24, 25, 60, 61, 62, 63,
                                                        64, 65, 66, 67, 68, 69, 70, 71};
constexpr bool partArpCovered()
{
    ByteCount count;
    count.addFields(kPartArp, 72);
    count.addBytes(kPartArpOther, 72);
    return count.exactly(72);
}
static_assert(partArpCovered());

constexpr const char* kNoModel = "Temporary Model is NULL !!!\n";

} // namespace

// More than a getter: on the temporary path it calls forgetPartVoiceOnly unless the block writes
// only reverb or chorus. That happens before the model is known to exist and before the length is
// checked, so a block that fails later has already made the call. The edit buffer path returns
// earlier and leaves that state alone.
CMA::MultiParameterModel* BulkExecuterMultiBase::multiModel()
{
    if (isUseEditBuffer())
        return jobTools != nullptr ? jobTools->getMultiModel() : nullptr;
    if (!writesOnlyReverbOrChorus())
        forgetPartVoiceOnly();
    return temporaryModel != nullptr ? temporaryModel->getMultiModel() : nullptr;
}

CMA::ArpeggioParameterModel* BulkExecuterMultiBase::arpeggioModel()
{
    if (isUseEditBuffer())
        return jobTools != nullptr ? jobTools->getArpeggioModel() : nullptr;
    // Unlike multiModel there is no exception here: an arpeggio block for the temporary model
    // makes this call whatever it contains.
    forgetPartVoiceOnly();
    return temporaryModel != nullptr ? temporaryModel->getArpeggioModel() : nullptr;
}

// Returns the model only when the length is right as well; otherwise it returns null and leaves
// the reason in result, which the caller passes on unchanged. A missing model is found first, so
// it gives Result_Error even when the length is wrong too.
CMA::MultiParameterModel* BulkExecuterMultiBase::checkedMulti(std::uint32_t length, const char* what,
                                                              const char* function, std::uint32_t& result)
{
    CMA::MultiParameterModel* multi = multiModel();
    if (multi == nullptr) {
        BDA_DUMP_ERROR(function, kNoModel);
        result = Result_Error;
        return nullptr;
    }
    result = checkLength(length, what, function);
    return result == Result_Success ? multi : nullptr;
}

CMA::ArpeggioParameterModel* BulkExecuterMultiBase::checkedArpeggio(std::uint32_t length, const char* what,
                                                                    const char* function, std::uint32_t& result)
{
    CMA::ArpeggioParameterModel* arpeggio = arpeggioModel();
    if (arpeggio == nullptr) {
        BDA_DUMP_ERROR(function, kNoModel);
        result = Result_Error;
        return nullptr;
    }
    result = checkLength(length, what, function);
    return result == Result_Success ? arpeggio : nullptr;
}

std::uint32_t BulkExecuterMultiBase::checkLength(std::uint32_t length, const char* what, const char* function)
{
    // Only the exact length passes. The tables use fixed positions up to the end of the block, so
    // a shorter one would be read or written past its end.
    if (length == getDataLength())
        return Result_Success;
    BDA_DUMP_ERROR(function, "Wrong data length. (%s): Correct = [%02x], Data = [%02x]\n", what, getDataLength(),
                   length);
    return Result_WrongLength;
}

std::uint32_t BulkExecuterVoiceCommonRev::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    constexpr const char* function = "BDA::BulkExecuterVoiceCommonRev::execBulkBlock";
    std::uint32_t result = Result_Success;
    CMA::MultiParameterModel* multi = checkedMulti(length, "normal Voice Common Rev", function, result);
    if (multi == nullptr)
        return result;
    // The first 36 bytes are the effect's 16-bit parameters, and the tail behind them goes to the
    // 8-bit group of the same effect.
    execEffectBlock(multi->reverb.param16, data, mode);
    detail::exchangeFields(kReverbTail, &multi->reverb.param8, nullptr, data, mode);
    return Result_Success;
}

std::uint32_t BulkExecuterVoiceCommonCho::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    constexpr const char* function = "BDA::BulkExecuterVoiceCommonCho::execBulkBlock";
    std::uint32_t result = Result_Success;
    CMA::MultiParameterModel* multi = checkedMulti(length, "normal Voice Common", function, result);
    if (multi == nullptr)
        return result;
    execEffectBlock(multi->chorus.param16, data, mode);
    detail::exchangeFields(kChorusTail, &multi->chorus.param8, nullptr, data, mode);
    return Result_Success;
}

std::uint32_t BulkExecuterMultiCommonInsAB::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    constexpr const char* function = "BDA::BulkExecuterMultiCommonInsAB::execBulkBlock";
    // Does not use checkedMulti because the block id is tested between model and length. An
    // unknown id is therefore Result_Error whatever the length is.
    CMA::MultiParameterModel* multi = multiModel();
    if (multi == nullptr) {
        BDA_DUMP_ERROR(function, kNoModel);
        return Result_Error;
    }
    const std::uint32_t id = getBlockId();
    std::uint16_t block = 0;
    // Either id of a pair leads to the same block, so 97 gives block 0 and 98 gives block 1.
    if (id == kInsertionA[0] || id == kInsertionA[1]) {
        block = 0;
    } else if (id == kInsertionB[0] || id == kInsertionB[1]) {
        block = 1;
    } else {
        BDA_DUMP_ERROR(function, "Multi AD Part Ins Block Error !\n");
        return Result_Error;
    }
    if (const std::uint32_t checked = checkLength(length, "normal Voice Ins AB", function); checked != Result_Success)
        return checked;
    // The id alone does not prove that the model has this block, so the element count is tested
    // before the access.
    if (block >= multi->adInsertion.blocks.getElementCount())
        return Result_Error;
    execEffectBlock(multi->adInsertion.blocks[block].param16, data, mode);
    return Result_Success;
}

std::uint32_t BulkExecuterMultiCommonMeq::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    constexpr const char* function = "BDA::BulkExecuterMultiCommonMeq::execBulkBlock";
    std::uint32_t result = Result_Success;
    CMA::MultiParameterModel* multi = checkedMulti(length, "Multi Common MEQ", function, result);
    if (multi == nullptr)
        return result;
    execEqBlock(multi->masterEq.param8, data, mode);
    return Result_Success;
}

std::uint32_t BulkExecuterMultiCommonMef::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    constexpr const char* function = "BDA::BulkExecuterMultiCommonMef::execBulkBlock";
    std::uint32_t result = Result_Success;
    CMA::MultiParameterModel* multi = checkedMulti(length, "Multi Common MEF", function, result);
    if (multi == nullptr)
        return result;
    execEffectBlock(multi->masterEffect.param16, data, mode);
    detail::exchangeFields(kMasterEffectTail, &multi->masterEffect.param8, nullptr, data, mode);
    return Result_Success;
}

// The A/D part index is the block's number. It is virtual, so a derived executer can supply
// another index.
std::uint8_t BulkExecuterMultiPartAd::getSubNumber()
{
    return getBlockNumber();
}

std::uint32_t BulkExecuterMultiPartAd::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    constexpr const char* function = "BDA::BulkExecuterMultiPartAd::execBulkBlock";
    std::uint32_t result = Result_Success;
    CMA::MultiParameterModel* multi = checkedMulti(length, "Multi Part AD", function, result);
    if (multi == nullptr)
        return result;
    const std::uint8_t part = getSubNumber();
    // An index outside the model ends the block here without a log line and without a change.
    if (part >= multi->audioInputParts.getElementCount())
        return Result_Error;
    execAdBlock(multi->audioInputParts[part].param8, data, mode);
    return Result_Success;
}

namespace {

// Request: the switches as bits. Receive: every switch off, then on for
// each set bit, through the model's own limit.
template <std::size_t N>
void exchangeSwitches(const std::array<SwitchBit, N>& bits, CMA::MultiParameterModel& multi, unsigned char* data,
                      BulkMode mode)
{
    // Switches left on earlier cannot mix with the received ones. It also settles parts that the
    // table does not name: the performance table stops at part 3, so the parts above it stay off
    // after a receive.
    if (mode == BulkMode_Receive)
        multi.insertionSwitchAllOff();
    for (const SwitchBit& bit : bits) {
        // The negative part number has to be caught before the cast below, which would turn -1
        // into a huge index.
        if (bit.part < 0) {
            if (multi.audioInputParts.getElementCount() > 0)
                readWriteParamAsBit(multi.audioInputParts[0].param8, kAdInsertionSwitch, bit.mask, data + bit.position,
                                    mode);
        } else if (static_cast<std::uint32_t>(bit.part) < multi.parts.getElementCount()) {
            // A part the model does not have is skipped rather than failing the block, so the
            // remaining switches are still exchanged.
            readWriteParamAsBit(multi.parts[static_cast<std::uint16_t>(bit.part)].param8, kPartInsertionSwitch,
                                bit.mask, data + bit.position, mode);
        }
    }
}

} // namespace

std::uint32_t BulkExecuterMultiCommon::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    constexpr const char* function = "BDA::BulkExecuterMultiCommon::execBulkBlock";
    std::uint32_t result = Result_Success;
    CMA::MultiParameterModel* multi = checkedMulti(length, "Multi Common", function, result);
    if (multi == nullptr)
        return result;
    // Three calls share the block without overlapping: byte 30 here, bytes 63, 64 and 75 by the
    // table, bytes 77-79 by the switches.
    readWriteParamsAsNibbles(multi->common.param8, 2, 33, data + kMultiKnobs, mode);
    exchange8(kMultiCommon, multi->common.param8, data, mode);
    exchangeSwitches(kMultiSwitches, *multi, data, mode);
    return Result_Success;
}

std::uint32_t BulkExecuterPerfCommon::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    constexpr const char* function = "BDA::BulkExecuterPerfCommon::execBulkBlock";
    std::uint32_t result = Result_Success;
    CMA::MultiParameterModel* multi = checkedMulti(length, "Multi Common", function, result);
    if (multi == nullptr)
        return result;
    readWriteName(multi->common.name, multi, kPerfNameLength, data, mode);
    // Stops before the last entry, because byte 30 holds two values and a plain byte exchange
    // would put both into parameter 2. The nibble call below handles it.
    for (std::size_t i = 0; i < kPerfCommonPlain; ++i)
        readWriteParamAsByte(multi->common.param8, kPerfCommon[i].parameter, data + kPerfCommon[i].position, mode);
    readWriteParamsAsNibbles(multi->common.param8, 2, 33, data + kPerfKnobs, mode);
    exchangeSwitches(kPerfSwitches, *multi, data, mode);
    return Result_Success;
}

std::uint8_t BulkExecuterMultiPart::getSubNumber()
{
    return getBlockNumber();
}

// Shared by the multi and the performance part, which differ in the tables and in the name logged
// for a wrong length. The voice bytes sit at 1-3 in both layouts, ahead of the shift at byte 16,
// so their code is common.
std::uint32_t BulkExecuterMultiPart::exchangePart(unsigned char* data, std::uint32_t length, BulkMode mode,
                                                  bool performance)
{
    constexpr const char* function = "BDA::BulkExecuterMultiPart::execBulkBlock";
    std::uint32_t result = Result_Success;
    CMA::MultiParameterModel* multi =
        checkedMulti(length, performance ? "Multi Common" : "Multi Part", function, result);
    if (multi == nullptr)
        return result;
    const std::uint8_t index = getSubNumber();
    if (index >= multi->parts.getElementCount())
        return Result_Error;
    auto& part = multi->parts[index];
    unsigned char* voice = data + kVoiceBytes;
    // Bank and program are valid only as a combination, so all three bytes are read and passed to
    // the correction together before the first one is written. Storing them one by one straight
    // from data would skip that step. A request needs no correction and copies the stored values
    // out.
    if (mode == BulkMode_Receive) {
        std::uint8_t msb = voice[0];
        std::uint8_t lsb = voice[1];
        std::uint8_t program = voice[2];
        part.correctBankSelAndProgramNum(msb, lsb, program, true);
        writeParam<std::uint8_t>(part.voice, 0, msb);
        writeParam<std::uint8_t>(part.voice, 1, lsb);
        writeParam<std::uint8_t>(part.voice, 2, program);
    } else {
        for (std::uint16_t i = 0; i < 3; ++i)
            readWriteParamAsByte(part.voice, i, voice + i, mode);
    }
    if (performance) {
        // The performance layout needs this extra table for parameters 0 and 55, which the multi
        // layout does not carry.
        exchange8(kPerfPartOwn, part.param8, data, mode);
        exchange8(kPerfPartShifted, part.param8, data, mode);
        exchangeBits(kPerfPartBits, part.param8, data, mode);
        exchange8(kPerfPartEq, part.eq.param8, data, mode);
    } else {
        exchange8(kMultiPart, part.param8, data, mode);
        exchangeBits(kMultiPartBits, part.param8, data, mode);
        exchange8(kMultiPartEq, part.eq.param8, data, mode);
    }
    return Result_Success;
}

std::uint32_t BulkExecuterMultiPart::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    return exchangePart(data, length, mode, false);
}

std::uint32_t BulkExecuterPerfPart::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    return exchangePart(data, length, mode, true);
}

std::uint32_t BulkExecuterMultiCommonArp::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    constexpr const char* function = "BDA::BulkExecuterMultiCommonArp::execBulkBlock";
    std::uint32_t result = Result_Success;
    CMA::ArpeggioParameterModel* arpeggio = checkedArpeggio(length, "Multi Common Arp", function, result);
    if (arpeggio == nullptr)
        return result;
    // One executer serves both layouts and tells them apart by the block's own length: 13 bytes is
    // the performance column, otherwise the multi one with 14 is used. The length check has passed
    // by now, so data fits the table chosen.
    exchange8(getDataLength() == kPerfArpCommonLength ? kPerfArpCommon : kMultiArpCommon, arpeggio->common.param8, data,
              mode);
    return Result_Success;
}

std::uint8_t BulkExecuterMultiPartArp::getSubNumber()
{
    return getBlockNumber();
}

std::uint32_t BulkExecuterMultiPartArp::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    constexpr const char* function = "BDA::BulkExecuterMultiPartArp::execBulkBlock";
    std::uint32_t result = Result_Success;
    CMA::ArpeggioParameterModel* arpeggio = checkedArpeggio(length, "Multi Part Arp", function, result);
    if (arpeggio == nullptr)
        return result;
    const std::uint8_t index = getSubNumber();
    // Tested before either group is touched, so a wrong part number cannot leave a part half
    // written.
    if (index >= arpeggio->parts.getElementCount())
        return Result_Error;
    auto& part = arpeggio->parts[index];
    exchange8(kPartArp, part.param8, data, mode);
    // The 16-bit values need the other group pointer, so the 8-bit one is null here, the reverse
    // of the effect tails.
    detail::exchangeFields(kPartArpTypes, nullptr, &part.param16, data, mode);
    return Result_Success;
}

} // namespace BDA
