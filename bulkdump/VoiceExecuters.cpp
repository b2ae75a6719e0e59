/*
 * Exchanges voice blocks with the voice, multi and arpeggio models, and builds the messages of a
 * screen capture. Constexpr tables built with Layout say which 8-bit parameter sits at which byte,
 * covers proves them against the block length, and exchange walks them in either direction. Names,
 * 16-bit values, flags and parameters of other groups are handled beside the tables. An executer
 * fetches its models first, from the edit buffer or the temporary model, then checks length and
 * index, and only then moves data. The screen capture instead pulls an image from its source and
 * frames it in numbered chunks.
 */
#include "bulkdump/VoiceExecuters.h"

#include "bulkdump/BulkResults.h"
#include "bulkdump/DebugLog.h"
#include "bulkdump/SharedLayouts.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/JobTools.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <utility>

namespace BDA {

namespace {

using detail::FieldForm;
using detail::LayoutField;

// The voice layouts hold 8-bit parameters only: a Byte field is one data
// byte, a Pair field an 8-bit value with a range above 127 in two bytes
// (bit 7, then bits 0-6). 16-bit parameters, names and bit flags are
// exchanged beside the tables.
template <std::size_t N> struct Layout {
    // N must equal the number of fields added. An entry left over would be a zeroed one, that is a
    // Byte field exchanging parameter 0 at byte 0.
    std::array<LayoutField, N> fields{};
    // Number of fields added so far and index of the next; covers compares it with N to catch a
    // table that is not full.
    std::size_t filled = 0;

    // Returns the table itself so that calls chain. One field too many would index past the array,
    // which a constexpr table cannot do without failing to compile.
    constexpr Layout& byte(std::uint8_t position, std::uint16_t parameter)
    {
        fields[filled++] = {position, parameter, FieldForm::Byte};
        return *this;
    }
    constexpr Layout& pair(std::uint8_t position, std::uint16_t parameter)
    {
        fields[filled++] = {position, parameter, FieldForm::Pair};
        return *this;
    }
    // Parameters first..last in consecutive bytes from position.
    constexpr Layout& bytes(std::uint8_t position, std::uint16_t first, std::uint16_t last)
    {
        // bytes(32, 6, 12) puts parameters 6-12 at bytes 32-38; last is included.
        for (std::uint16_t p = first; p <= last; ++p)
            byte(position++, p);
        return *this;
    }
    // Parameters first..last as consecutive pairs from position.
    constexpr Layout& pairs(std::uint8_t position, std::uint16_t first, std::uint16_t last)
    {
        // The position moves by two for each parameter: pairs(48, 55, 58) fills bytes 48-55 with
        // four parameters.
        for (std::uint16_t p = first; p <= last; ++p, position += 2)
            pair(position, p);
        return *this;
    }
};

using ByteRange = std::pair<std::uint8_t, std::uint8_t>; // first, last

// True when the tables' fields and the other ranges (reserved bytes and
// those exchanged beside the tables) name every byte below length once.
template <std::size_t... N>
constexpr bool covers(std::size_t length, std::initializer_list<ByteRange> other, const Layout<N>&... tables)
{
    // Counts how often each byte is named. A block longer than 128 bytes fails the check from the
    // start.
    std::array<int, 128> seen{};
    bool inside = length <= seen.size();
    // A position beyond the block makes the check fail instead of being counted.
    const auto mark = [&](std::size_t at) {
        if (at < length)
            ++seen[at];
        else
            inside = false;
    };
    // A table that is not full is rejected even if its positions happen to fit.
    const auto markTable = [&](const auto& table) {
        inside = inside && table.filled == table.fields.size();
        for (const LayoutField& field : table.fields)
            for (std::size_t b = 0; b < detail::widthOf(field.form); ++b)
                mark(field.position + b);
    };
    (markTable(tables), ...);
    // Both ends belong to the range, so {26, 30} stands for five bytes.
    for (const ByteRange& range : other)
        for (std::size_t b = range.first; b <= range.second; ++b)
            mark(b);
    // A count of 0 is a forgotten byte, 2 or more an overlap. Testing inside first ends the loop
    // at the first bad byte.
    for (std::size_t b = 0; inside && b < length; ++b)
        inside = seen[b] == 1;
    return inside;
}

// Works on one 8-bit group, so a block that spans several groups calls it once for each table. A
// Pair here splits an 8-bit value: 200 travels as 1 and 72, since 1 * 128 + 72 = 200.
template <std::size_t N>
void exchange(const Layout<N>& layout, ModelSrv::ModelParameters<std::uint8_t>& group, unsigned char* data,
              BulkMode mode)
{
    for (const LayoutField& field : layout.fields) {
        if (field.form == FieldForm::Pair)
            readWriteParamAsBytePair(group, field.parameter, data + field.position, mode);
        else
            readWriteParamAsByte(group, field.parameter, data + field.position, mode);
    }
}

// Block ids that decide which tail or extra table a block gets; they are tested together with the
// length.
constexpr std::uint32_t kNormalCommonId = 61;
constexpr std::uint32_t kDrumCommonId = 72;
constexpr std::uint32_t kNormalCtrlId = 67;

// Voice common, bytes 0-63 (both voice types). Byte 30 carries the knob
// functions 4 (low nibble) and 3 (high nibble); bytes 44-55 the part EQ.
constexpr std::uint32_t kVoiceNameLength = 20;
constexpr std::uint8_t kKnobFunctions = 30;
constexpr auto kCommonHead =
    Layout<19>{}.byte(24, 0).byte(25, 1).byte(31, 5).bytes(32, 6, 12).bytes(40, 13, 16).bytes(56, 17, 20).byte(63, 23);
// Kept apart from kCommonHead because these fields belong to a part of the multi model, not to the
// voice. Its bytes fill the gap 44-55, except 47 and 55.
constexpr auto kCommonEq =
    Layout<7>{}.pair(44, 0).byte(46, 1).pair(48, 2).byte(50, 3).byte(51, 4).pair(52, 5).byte(54, 6);
constexpr std::initializer_list<ByteRange> kCommonHeadOther = {{0, 23},  {26, 30}, {39, 39},
                                                               {47, 47}, {55, 55}, {60, 62}};
// Normal voice tail: byte 77 is the insertion connect type.
constexpr auto kNormalTail = Layout<13>{}.bytes(64, 24, 36);
// Outside the table because the parameter lives in the insertion group. The tail ends at 76, just
// before it; 78-79 are not exchanged.
constexpr std::uint8_t kNormalConnect = 77;
// Drum voice tail: byte 69 is the insertion connect type.
constexpr auto kDrumTail = Layout<6>{}.byte(65, 28).byte(66, 29).byte(67, 35).byte(68, 36).byte(70, 37).byte(71, 38);
// Falls in the gap that kDrumTail leaves between bytes 68 and 70.
constexpr std::uint8_t kDrumConnect = 69;
// The ranges mix two kinds of byte: those exchanged by separate calls (the name in 0-19, the knob
// byte 30, the connect type 77) and those nobody touches, such as 39. The check cannot tell them
// apart, so a forgotten separate call would still compile.
static_assert(covers(80, {{0, 23}, {26, 30}, {39, 39}, {47, 47}, {55, 55}, {60, 62}, {77, 79}}, kCommonHead, kCommonEq,
                     kNormalTail));
// The same head and EQ with the shorter drum tail; here 69 is the connect type and 64 is not
// exchanged.
static_assert(covers(72, {{0, 23}, {26, 30}, {39, 39}, {47, 47}, {55, 55}, {60, 62}, {64, 64}, {69, 69}}, kCommonHead,
                     kCommonEq, kDrumTail));

// Insertion L: the effect block, then effect parameters 17-32 (group
// indexes 21-36) as 14-bit pairs.
constexpr std::uint8_t kInsLUpper = 36;
constexpr std::uint16_t kInsLFirstUpper = 21;
constexpr std::uint16_t kInsLLastUpper = 36;
// 36 bytes of effect block plus 16 pairs give the 68 bytes of the whole block.
static_assert(BulkExecuter::EffectBlockLength + 2 * (kInsLLastUpper - kInsLFirstUpper + 1) == 68);

// Controller sets 1-6 (depth, source, destination as a pair), then for the
// normal voice the LFO, depth before destination in bytes 35-40.
constexpr auto kControllerSets = [] {
    // Set k takes four bytes from 4 * k and three parameters from 39 + 3 * k. For k = 5 that is
    // depth 56 at byte 20, source 54 at 21 and destination 55 at 22-23.
    Layout<18> layout;
    for (std::uint8_t k = 0; k < 6; ++k)
        layout.byte(4 * k, 41 + 3 * k).byte(4 * k + 1, 39 + 3 * k).pair(4 * k + 2, 40 + 3 * k);
    return layout;
}();
// Parameters 57-92 with none left out. In bytes 35-40 each two neighbours are swapped, so these
// six cannot be folded into a bytes() run.
constexpr auto kLfo = Layout<36>{}
                          .bytes(24, 57, 67)
                          .byte(35, 69)
                          .byte(36, 68)
                          .byte(37, 71)
                          .byte(38, 70)
                          .byte(39, 73)
                          .byte(40, 72)
                          .bytes(41, 74, 91)
                          .byte(59, 92);
// The controller sets must fill a 24-byte block by themselves, and together with the LFO table a
// 60-byte one without a gap.
static_assert(covers(24, {}, kControllerSets));
static_assert(covers(60, {}, kControllerSets, kLfo));

// Voice arpeggio: byte 0 and the tempo (2-3) from the common block, the
// rest from the part's entry; the six assign types (74-85) are 14-bit
// pairs of the part's 16-bit group.
constexpr auto kArpCommon = Layout<1>{}.byte(0, 6);
// The tempo is parameter 0 of the arpeggio common 16-bit group, so it cannot be a field of these
// 8-bit tables.
constexpr std::uint8_t kArpTempo = 2;
constexpr std::uint8_t kArpAssignTypes = 74;
constexpr std::uint16_t kArpAssignTypeCount = 6;
// Holds the 8-bit parameters of the part's entry; it ends at byte 73, where the assign types
// begin.
constexpr auto kArpPart = [] {
    Layout<36> layout;
    layout.byte(14, 0).bytes(20, 3, 14).pair(32, 15).pair(34, 16).pair(40, 17);
    // Parameters 20 and 21 come before 18 and 19 in the data, so the order of these calls is not a
    // slip to be tidied.
    layout.byte(42, 20).byte(43, 21).byte(44, 18).byte(45, 19).bytes(46, 22, 25);
    // Two pairs, four bytes, for each k: k = 1 puts parameters 26 and 27 at bytes 50 and 52, k = 6
    // puts 36 and 37 at 70 and 72.
    for (std::uint8_t k = 1; k <= 6; ++k)
        layout.pair(46 + 4 * k, 24 + 2 * k).pair(48 + 4 * k, 25 + 2 * k);
    return layout;
}();
// The one byte that a drum voice's arpeggio block has beyond the normal one.
constexpr auto kArpDrum = Layout<1>{}.byte(18, 39);
// Byte 18 is listed as not exchanged here; the drum check below drops that range because kArpDrum
// claims the byte.
static_assert(covers(86, {{1, 1}, {2, 3}, {4, 13}, {15, 17}, {18, 18}, {19, 19}, {36, 39}, {74, 85}}, kArpCommon,
                     kArpPart));
static_assert(covers(86, {{1, 1}, {2, 3}, {4, 13}, {15, 17}, {19, 19}, {36, 39}, {74, 85}}, kArpCommon, kArpPart,
                     kArpDrum));

// Element oscillator: the wave number (2-3) is a 14-bit pair of the
// element's 16-bit group; bytes 19 and 21 hold the controller and LFO set
// switches as bit flags.
constexpr std::uint8_t kWaveNumber = 2;
// Parameter order and byte order part ways in places: 50 sits at byte 57, after 59 at 56, while
// 51-54 sit at 44-47. Parameters 22-30 are missing because they travel as bit flags.
constexpr auto kOscillator = Layout<69>{}
                                 .byte(0, 0)
                                 .byte(1, 1)
                                 .byte(4, 2)
                                 .bytes(5, 6, 17)
                                 .byte(17, 20)
                                 .byte(22, 31)
                                 .byte(23, 32)
                                 .bytes(26, 33, 45)
                                 .bytes(40, 46, 49)
                                 .bytes(44, 51, 54)
                                 .pairs(48, 55, 58)
                                 .byte(56, 59)
                                 .byte(57, 50)
                                 .bytes(58, 60, 71)
                                 .pairs(70, 72, 76)
                                 .bytes(80, 77, 83);
// One data byte that carries several on/off parameters, with consecutive indexes from bit 0
// upwards.
struct BitFlags {
    std::uint8_t position;
    std::uint16_t first; // parameter of bit 0
    std::uint8_t count;
};
// Byte 19 holds parameters 22-27 in bits 0-5, byte 21 parameters 28-30 in bits 0-2.
constexpr std::array<BitFlags, 2> kOscillatorFlags = {{{19, 22, 6}, {21, 28, 3}}};
// Of the listed bytes, 2-3 and the flag bytes 19 and 21 are exchanged by the executer itself; 18,
// 20, 24, 25, 39 and 87 are not exchanged.
static_assert(covers(88, {{2, 3}, {18, 21}, {24, 25}, {39, 39}, {87, 87}}, kOscillator));

// Takes parameters 84-136 without a gap, directly after the last one of the oscillator table, so
// the two blocks never write the same parameter.
constexpr auto kFilter = Layout<53>{}
                             .byte(0, 84)
                             .pair(2, 85)
                             .bytes(4, 86, 88)
                             .pairs(8, 89, 91)
                             .bytes(14, 92, 96)
                             .pairs(20, 97, 101)
                             .bytes(30, 102, 112)
                             .pairs(42, 113, 116)
                             .bytes(50, 117, 120)
                             .pair(54, 121)
                             .byte(56, 122)
                             .pair(58, 123)
                             .byte(60, 124)
                             .bytes(62, 125, 136);
// 38 single bytes and 15 pairs fill 68 bytes; the six listed here are skipped in both directions.
static_assert(covers(74, {{1, 1}, {7, 7}, {19, 19}, {41, 41}, {57, 57}, {61, 61}}, kFilter));

// Drum key: the wave number (2-3) as in the oscillator block.
constexpr auto kDrumKey = Layout<30>{}
                              .byte(0, 0)
                              .byte(1, 1)
                              .bytes(4, 3, 8)
                              .bytes(10, 18, 20)
                              .byte(14, 33)
                              .byte(15, 34)
                              .bytes(17, 37, 39)
                              .byte(23, 44)
                              .bytes(26, 60, 62)
                              .pair(30, 85)
                              .byte(32, 86)
                              .byte(33, 87)
                              .pair(34, 89)
                              .byte(36, 119)
                              .byte(37, 120)
                              .pair(38, 121)
                              .byte(40, 122)
                              .pair(42, 123)
                              .byte(44, 124);
// Only 2-3 of these ranges is exchanged, as the wave number; the other ten bytes stay untouched.
static_assert(covers(46, {{2, 3}, {13, 13}, {16, 16}, {20, 22}, {24, 25}, {29, 29}, {41, 41}, {45, 45}}, kDrumKey));

// Turns an element's value correction off for one exchange, so values that
// depend on each other are taken as they come; on again on every way out.
class CorrectionOff {
public:
    // Keeps a reference, so the element must outlive the guard.
    explicit CorrectionOff(CMA::VoiceParameterModel::ElementNode::ExceptionalParam8& group_)
        : group(group_)
    {
        group.changeCorrectType(false);
    }
    // Switches the correction on whatever it was before, so guards on the same group must not be
    // nested: the inner one would end the outer one's effect.
    ~CorrectionOff() { group.changeCorrectType(true); }
    // A copy would switch the correction on again when it dies, while the original still needs it
    // off.
    CorrectionOff(const CorrectionOff&) = delete;
    CorrectionOff& operator=(const CorrectionOff&) = delete;

private:
    CMA::VoiceParameterModel::ElementNode::ExceptionalParam8& group;
};

// Logs and hands back the failure code, so that callers can return it in one statement.
std::uint32_t modelMissing(const char* function)
{
    BDA_DUMP_ERROR(function, "Temporary Model is NULL !!!\n");
    return Result_Error;
}

} // namespace

// Picks the model once for both directions: the live voice of the part when the edit buffer is in
// use, else the voice inside the temporary model. Null means there is none, and callers must test
// for it.
CMA::VoiceParameterModel* BulkExecuterVoiceBase::voiceModel()
{
    if (isUseEditBuffer())
        return jobTools != nullptr ? jobTools->getVoiceModel(getPartNumber()) : nullptr;
    return CMA::JobTools::getTemporaryVoiceModel(temporaryModel, getPartNumber());
}

CMA::MultiParameterModel* BulkExecuterVoiceBase::multiModel()
{
    if (isUseEditBuffer())
        return jobTools != nullptr ? jobTools->getMultiModel() : nullptr;
    // Done on the temporary path only, since the mark describes the temporary model. It has to
    // happen before the caller writes through the returned pointer.
    keepPartVoiceOnly();
    return CMA::JobTools::getTemporaryMultiModel(temporaryModel);
}

CMA::ArpeggioParameterModel* BulkExecuterVoiceBase::arpeggioModel()
{
    if (isUseEditBuffer())
        return jobTools != nullptr ? jobTools->getArpeggioModel() : nullptr;
    // The arpeggio model also holds entries of other parts, so the mark is updated here as for the
    // multi model.
    keepPartVoiceOnly();
    return CMA::JobTools::getTemporaryArpeggioModel(temporaryModel);
}

// Withdraws the mark that only one part's voice was changed when this block belongs to a different
// part: with the mark at part 2, a block for part 3 sets it to kNoPart. A block for part 2 leaves
// it alone.
void BulkExecuterVoiceBase::keepPartVoiceOnly()
{
    // These blocks write only their own part's EQ and arpeggio entry (and
    // the arpeggio common block), which the next part-voice header puts
    // back; another part's would need the whole models again.
    if (state != nullptr && state->partVoiceOnly != getPartNumber())
        state->partVoiceOnly = ExecuterState::kNoPart;
}

// The caller chooses the failure code, because the arpeggio blocks answer Result_Error where the
// others answer Result_WrongLength.
std::uint32_t BulkExecuterVoiceBase::checkLength(std::uint32_t length, const char* function, const char* what,
                                                 std::uint32_t failure)
{
    if (length == getDataLength())
        return Result_Success;
    BDA_DUMP_ERROR(function, "Wrong data length. (%s): Correct = [%02x], Data = [%02x]\n", what, getDataLength(),
                   length);
    return failure;
}

// Shared start of the element and drum key blocks: model, then length, then index. element is set
// on success only, so callers must look at the result before they use it.
std::uint32_t BulkExecuterVoiceBase::takeElement(std::uint32_t length, const char* function, const char* what,
                                                 std::uint8_t index, CMA::VoiceParameterModel::ElementNode*& element)
{
    CMA::VoiceParameterModel* voice = voiceModel();
    if (voice == nullptr)
        return modelMissing(function);
    const std::uint32_t checked = checkLength(length, function, what, Result_WrongLength);
    if (checked != Result_Success)
        return checked;
    // The index comes from the block number, and one equal to the count is already out of range.
    if (index >= voice->elements.getElementCount()) {
        BDA_DUMP_ERROR(function, "error : no element %u !\n", index);
        return Result_Error;
    }
    element = &voice->elements[index];
    return Result_Success;
}

std::uint32_t BulkExecuterVoiceCommon::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    constexpr const char* function = "BDA::BulkExecuterVoiceCommon::execBulkBlock";
    CMA::VoiceParameterModel* voice = voiceModel();
    // The multi model is needed for the part EQ alone. Both models are fetched before the length
    // test, so a missing model is reported ahead of a wrong length.
    CMA::MultiParameterModel* multi = multiModel();
    if (voice == nullptr || multi == nullptr)
        return modelMissing(function);
    const std::uint32_t checked = checkLength(length, function, "Voice Common", Result_WrongLength);
    if (checked != Result_Success)
        return checked;
    // The part EQ is that of the voice's own part: for a part voice the
    // instrument sends and expects part pp's EQ, not part 1's.
    const std::uint8_t part = getPartNumber();
    const std::uint32_t id = getBlockId();
    // Id and length must agree, because they select the tail: the normal one reaches up to byte
    // 77, beyond the end of a 72-byte drum block.
    const bool normal = id == kNormalCommonId && length == 80;
    const bool drum = id == kDrumCommonId && length == 72;
    // Last refusal before the first exchange, so a refused block leaves the name, voice and EQ as
    // they were.
    if (part >= multi->parts.getElementCount() || (!normal && !drum)) {
        BDA_DUMP_ERROR(function, "error : no voice common block. [part = %u, id = %u]\n", part, id);
        return Result_Error;
    }
    auto& common = voice->common.param8;
    // The name takes bytes 0-19 and the tables start at 24, so the order of the exchanges below is
    // free.
    readWriteName(voice->common.name, voice, kVoiceNameLength, data, mode);
    exchange(kCommonHead, common, data, mode);
    // Two parameters share byte 30: parameter 4 at 2 and parameter 3 at 5 make 52 hex.
    readWriteParamsAsNibbles(common, 4, 3, data + kKnobFunctions, mode);
    // The one exchange here that goes to the multi model instead of the voice.
    exchange(kCommonEq, multi->parts[part].eq.param8, data, mode);
    if (normal) {
        exchange(kNormalTail, common, data, mode);
        // The connect type belongs to the insertion group, so the tail table on the common group
        // cannot carry it.
        readWriteParamAsByte(voice->insertion.param8, 0, data + kNormalConnect, mode);
    } else {
        exchange(kDrumTail, common, data, mode);
        readWriteParamAsByte(voice->insertion.param8, 0, data + kDrumConnect, mode);
    }
    return Result_Success;
}

std::uint32_t BulkExecuterVoiceCommonInsAB::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    constexpr const char* function = "BDA::BulkExecuterVoiceCommonInsAB::execBulkBlock";
    CMA::VoiceParameterModel* voice = voiceModel();
    if (voice == nullptr)
        return modelMissing(function);
    std::uint16_t block = 0;
    // Two ids lead to each insertion block. Any other id is refused here, before the length is
    // looked at.
    switch (getBlockId()) {
    case 64:
    case 75:
        block = 0;
        break;
    case 65:
    case 76:
        block = 1;
        break;
    default:
        BDA_DUMP_ERROR(function, "Ins Block Error !\n");
        return Result_Error;
    }
    const std::uint32_t checked = checkLength(length, function, "normal Voice Ins AB", Result_WrongLength);
    if (checked != Result_Success)
        return checked;
    // The model, not the id, says how many insertion blocks there are.
    if (block >= voice->insertion.blocks.getElementCount()) {
        BDA_DUMP_ERROR(function, "Ins Block Error !\n");
        return Result_Error;
    }
    execEffectBlock(voice->insertion.blocks[block].param16, data, mode);
    return Result_Success;
}

std::uint32_t BulkExecuterVoiceCommonInsL::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    constexpr const char* function = "BDA::BulkExecuterVoiceCommonInsL::execBulkBlock";
    CMA::VoiceParameterModel* voice = voiceModel();
    if (voice == nullptr)
        return modelMissing(function);
    const std::uint32_t checked = checkLength(length, function, "normal Voice Ins L", Result_WrongLength);
    if (checked != Result_Success)
        return checked;
    // This block uses the insertion node's own 16-bit group, not one of the entries in
    // insertion.blocks.
    auto& effect = voice->insertion.param16;
    execEffectBlock(effect, data, mode);
    // Continues where the effect block ends: parameter 21 goes to bytes 36-37 and parameter 36 to
    // 66-67, the last two.
    for (std::uint16_t p = kInsLFirstUpper; p <= kInsLLastUpper; ++p)
        readWriteParamAsPair(effect, p, data + kInsLUpper + 2 * (p - kInsLFirstUpper), mode);
    return Result_Success;
}

std::uint32_t BulkExecuterVoiceCommonCtrl::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    constexpr const char* function = "BDA::BulkExecuterVoiceCommonCtrl::execBulkBlock";
    CMA::VoiceParameterModel* voice = voiceModel();
    if (voice == nullptr)
        return modelMissing(function);
    const std::uint32_t checked = checkLength(length, function, "Voice Common Ctrl", Result_WrongLength);
    if (checked != Result_Success)
        return checked;
    auto& common = voice->common.param8;
    // These 24 bytes are common to both voice types, so they are exchanged before the block id is
    // asked for.
    exchange(kControllerSets, common, data, mode);
    // Only the normal voice's block is long enough for the LFO.
    if (getBlockId() == kNormalCtrlId && length == 60)
        exchange(kLfo, common, data, mode);
    return Result_Success;
}

// Serves both arpeggio executers; drum adds byte 18, and function only names the caller in the
// log.
std::uint32_t BulkExecuterVoiceCommonArp::exchange(unsigned char* data, std::uint32_t length, BulkMode mode, bool drum,
                                                   const char* function)
{
    CMA::ArpeggioParameterModel* arpeggio = arpeggioModel();
    if (arpeggio == nullptr)
        return modelMissing(function);
    const std::uint32_t checked = checkLength(length, function, "normal Voice Arp", Result_Error);
    if (checked != Result_Success)
        return checked;
    const std::uint8_t part = getPartNumber();
    // Checked before the common block is exchanged, so a bad part number does not leave the shared
    // tempo changed.
    if (part >= arpeggio->parts.getElementCount()) {
        BDA_DUMP_ERROR(function, "error : no arpeggio part %u !\n", part);
        return Result_Error;
    }
    auto& entry = arpeggio->parts[part];
    // Qualified because the member function of the same name hides the table function inside this
    // class.
    BDA::exchange(kArpCommon, arpeggio->common.param8, data, mode);
    // The tempo and byte 0 belong to the arpeggio common block, which is not kept per part:
    // receiving this block for one part changes them for the whole arpeggio model.
    readWriteParamAsPair(arpeggio->common.param16, 0, data + kArpTempo, mode);
    BDA::exchange(kArpPart, entry.param8, data, mode);
    if (drum)
        BDA::exchange(kArpDrum, entry.param8, data, mode);
    // Six pairs from byte 74; the last, p = 5, ends at byte 85 and so closes the 86-byte block.
    for (std::uint16_t p = 0; p < kArpAssignTypeCount; ++p)
        readWriteParamAsPair(entry.param16, p, data + kArpAssignTypes + 2 * p, mode);
    return Result_Success;
}

std::uint32_t BulkExecuterVoiceCommonArp::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    return exchange(data, length, mode, false, "BDA::BulkExecuterVoiceCommonArp::execBulkBlock");
}

std::uint32_t BulkExecuterDrumVoiceCommonArp::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    return exchange(data, length, mode, true, "BDA::BulkExecuterDrumVoiceCommonArp::execBulkBlock");
}

std::uint8_t BulkExecuterNormalVoiceElmOsc::getSubNumber()
{
    // The block number is the index into the voice's elements; takeElement tests its range.
    return getBlockNumber();
}

std::uint32_t BulkExecuterNormalVoiceElmOsc::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    CMA::VoiceParameterModel::ElementNode* taken = nullptr;
    const std::uint32_t checked = takeElement(length, "BDA::BulkExecuterNormalVoiceElmOsc::execBulkBlock",
                                              "normal Voice Elm Osc", getSubNumber(), taken);
    if (checked != Result_Success)
        return checked;
    auto& element = *taken;
    // Lives until the function returns, so it covers the table, the wave number and the flags.
    // Ending it earlier would let the correction work on a half-exchanged element.
    const CorrectionOff off(element.param8);
    BDA::exchange(kOscillator, element.param8, data, mode);
    // Bytes 2-3 belong to the 16-bit group, which the table exchange cannot reach.
    readWriteParamAsPair(element.param16, 0, data + kWaveNumber, mode);
    // The mask picks one bit for each parameter: in byte 19, bit 2 (mask 04) is parameter 24, so a
    // value of 05 stands for parameters 22 and 24 on.
    for (const BitFlags& flags : kOscillatorFlags)
        for (std::uint8_t bit = 0; bit < flags.count; ++bit)
            readWriteParamAsBit(element.param8, static_cast<std::uint16_t>(flags.first + bit),
                                static_cast<unsigned char>(1U << bit), data + flags.position, mode);
    return Result_Success;
}

std::uint8_t BulkExecuterNormalVoiceElmFilter::getSubNumber()
{
    return getBlockNumber();
}

std::uint32_t BulkExecuterNormalVoiceElmFilter::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    CMA::VoiceParameterModel::ElementNode* taken = nullptr;
    const std::uint32_t checked = takeElement(length, "BDA::BulkExecuterNormalVoiceElmFilter::execBulkBlock",
                                              "normal Voice Elm Filter", getSubNumber(), taken);
    if (checked != Result_Success)
        return checked;
    auto& element = *taken;
    // Filter and oscillator blocks share the element's 8-bit group, so the same guard is needed
    // here.
    const CorrectionOff off(element.param8);
    BDA::exchange(kFilter, element.param8, data, mode);
    return Result_Success;
}

std::uint8_t BulkExecuterDrumVoiceKey::getSubNumber()
{
    // Drum keys are stored in the same elements array as normal elements, so the block number is
    // the key's index there.
    return getBlockNumber();
}

std::uint32_t BulkExecuterDrumVoiceKey::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    CMA::VoiceParameterModel::ElementNode* taken = nullptr;
    const std::uint32_t checked =
        takeElement(length, "BDA::BulkExecuterDrumVoiceKey::execBulkBlock", "Drum Voice Key", getSubNumber(), taken);
    if (checked != Result_Success)
        return checked;
    auto& element = *taken;
    // Runs without the CorrectionOff guard of the normal element blocks, so the group's correction
    // setting is not changed here.
    BDA::exchange(kDrumKey, element.param8, data, mode);
    readWriteParamAsPair(element.param16, 0, data + kWaveNumber, mode);
    return Result_Success;
}

ScreenImageSource::~ScreenImageSource() = default;

// The default source succeeds with an empty image, from which getBulkDumpMessage makes a head with
// a chunk count of 0 and no chunks.
std::uint32_t ScreenImageSource::getScreenImage(std::vector<unsigned char>& image)
{
    image.clear();
    return Result_Success;
}

// Null goes back to the default source, so this never stores a null pointer. Only the pointer is
// kept: a given source must stay alive until it is replaced.
void BulkExecuterScreenCap::setScreenImageSource(ScreenImageSource* given)
{
    source = given != nullptr ? given : &defaultSource;
}

// Produces one head message followed by one message for each chunk. The list ends up complete or,
// on failure, empty.
std::uint32_t BulkExecuterScreenCap::getBulkDumpMessage(BulkMessageList& messages)
{
    constexpr const char* function = "BDA::BulkExecuterScreenCap::getBulkDumpMessage";
    // Cleared before the first return, so that no messages of an earlier call survive a failure.
    messages.clear();
    std::vector<unsigned char> image;
    const std::uint32_t taken = source->getScreenImage(image);
    if (isFailure(taken))
        return taken;
    // SysEx data bytes have 7 bits; a byte above 7F would be taken for a status byte and break the
    // message. The image is refused as a whole, not masked.
    if (image.size() > getDataLength() ||
        std::any_of(image.begin(), image.end(), [](unsigned char b) { return b > 0x7F; })) {
        BDA_DUMP_ERROR(function, "error : screen image not sendable ! [size = %zu]\n", image.size());
        return Result_Error;
    }
    // Rounds up: one byte more than a full chunk gives 2 chunks, an empty image gives 0.
    const auto chunks = static_cast<std::uint32_t>((image.size() + ChunkLength - 1) / ChunkLength);
    // Chunk count, width 160 and height 64, each as a 14-bit pair, then 00.
    const unsigned char start[7] = {static_cast<unsigned char>((chunks >> 7) & 0x7F),
                                    static_cast<unsigned char>(chunks & 0x7F),
                                    0x01,
                                    0x20,
                                    0x00,
                                    0x40,
                                    0x00};
    // Collects the result bits of the frames by OR, so a failure in one of them is still seen at
    // the end.
    std::uint32_t result = Result_Success;
    messages.emplace_back();
    // The head goes out under the block's own address, so it has to be framed before the address
    // is changed below.
    result |= frameBlock(messages.back(), start, sizeof start, function);
    // A copy, needed to put the address back after the chunks.
    const Address block = getAddress();
    // The chunks share one address, the head's with its low byte one higher; they are told apart
    // by the number in their first two bytes.
    address.setAddress(block.getHi(), block.getMid(), static_cast<unsigned char>(block.getLo() + 1));
    std::vector<unsigned char> chunk;
    // Two bytes more than the chunk for its number, so the buffer need not grow in the loop.
    chunk.reserve(ChunkLength + 2);
    for (std::uint32_t i = 0; i < chunks && !isFailure(result); ++i) {
        const std::size_t first = std::size_t{i} * ChunkLength;
        // The last chunk carries just the bytes that are left and is not padded.
        const std::size_t size = std::min<std::size_t>(ChunkLength, image.size() - first);
        // The chunk number counts from 0 as a 14-bit pair: chunk 200 starts with 01 48. assign
        // also drops the previous chunk's bytes.
        chunk.assign({static_cast<unsigned char>((i >> 7) & 0x7F), static_cast<unsigned char>(i & 0x7F)});
        chunk.insert(chunk.end(), image.begin() + static_cast<std::ptrdiff_t>(first),
                     image.begin() + static_cast<std::ptrdiff_t>(first + size));
        messages.emplace_back();
        result |= frameBlock(messages.back(), chunk.data(), static_cast<std::uint32_t>(chunk.size()), function);
    }
    // The loop ends through its condition and not by a return, so a failed frame reaches this line
    // too and the next dump starts from the right address.
    address.assign(block);
    // A failed head (device number off) sends nothing at all.
    if (isFailure(result))
        messages.clear();
    return result;
}

} // namespace BDA
