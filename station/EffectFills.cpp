/*
 * Fills the station's effect nodes from the bytes of two older layouts: blocks of single bytes and
 * 7-bit pairs, and records of 16-bit values, low byte first. The overloads choose the required
 * length and the places of the one-byte values for their node type, and fillEffect or fillMasterEq
 * does the shared work. convertAndFillFromBlock converts a private copy of a block first and then
 * takes the fillFromBlock path. Null and length are checked before the first write, so a
 * ContRes_ReadError from that check leaves the node as it was.
 */
#include "station/ContentConverter.h"

#include "station/ConversionValues.h"
#include "station/OlderValueTables.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace ContSrv {

namespace {

// The effect block's header values and the first effect parameter.
constexpr std::uint16_t Effect_TypeMsb = 0;
constexpr std::uint16_t Effect_TypeLsb = 1;
constexpr std::uint16_t Effect_Preset = 4;
constexpr std::uint16_t Effect_Parameter1 = 5;

// The one-byte values after the block: returns and pans, the chorus send,
// the master effect switch.
constexpr std::uint16_t Extra_Return = 0;
constexpr std::uint16_t Extra_Pan = 1;
constexpr std::uint16_t Extra_SendToReverb = 2;
// Shares index 0 with Extra_Return: in a MasterEffectNode this param8 slot is the switch, filled
// from the byte where reverb and chorus keep their return.
constexpr std::uint16_t Extra_OnOff = 0;

// Byte offsets in a block: two type bytes and 16 pairs take bytes 0 to 33, so the one-byte values
// start at 2 + 2 * 16 = 34.
constexpr std::size_t Block_Return = 34;
constexpr std::size_t Block_Pan = 35;
constexpr std::size_t Block_SendToReverb = 36;
// Byte offsets, not value numbers as recordValue takes them. The last parameter is value 20 in
// bytes 40 and 41; bytes 42 and 43 are not read.
constexpr std::size_t Record_Return = 44;
constexpr std::size_t Record_Pan = 45;
constexpr std::size_t Record_SendToReverb = 46;

using Conversion::put;

// The header and parameters of an effect node from an older block: type,
// preset 0, the 16 seven-bit pairs.
template <class Node> void fillEffectFromBlock(Node& node, const unsigned char* block)
{
    put<std::uint16_t>(node.param16, Effect_TypeMsb, block[0]);
    put<std::uint16_t>(node.param16, Effect_TypeLsb, block[1], true);
    put<std::uint16_t>(node.param16, Effect_Preset, 0);
    // Pair k lies at bytes 2 + 2k and 3 + 2k, high part first, and goes to index 5 + k. For k = 1,
    // bytes 4 and 5 holding 0x01 and 0x10 give 1 * 128 + 16 = 144 at index 6.
    for (std::uint16_t k = 0; k < EffectConversion::ParameterSum; ++k)
        put<std::uint16_t>(node.param16, static_cast<std::uint16_t>(Effect_Parameter1 + k),
                           olderValue14(block[2 + 2 * k], block[3 + 2 * k]));
}

// Reads one 16-bit value by its number, low byte first: value 5 comes from bytes 10 and 11, and
// 0x34 0x12 there gives 0x1234. All 16 bits count, unlike the block's 7-bit pairs. There is no
// bounds check, so the caller must have checked the record's length.
std::uint16_t recordValue(const unsigned char* record, std::size_t value)
{
    return static_cast<std::uint16_t>(record[2 * value] | (record[2 * value + 1] << 8));
}

// The same from a record: values 0 and 1 the type, 4 the preset, 5 to 20
// the parameters (values 2 and 3 are not used).
template <class Node> void fillEffectFromRecord(Node& node, const unsigned char* record)
{
    put<std::uint16_t>(node.param16, Effect_TypeMsb, recordValue(record, 0));
    put<std::uint16_t>(node.param16, Effect_TypeLsb, recordValue(record, 1), true);
    put<std::uint16_t>(node.param16, Effect_Preset, recordValue(record, 4));
    for (std::uint16_t k = 0; k < EffectConversion::ParameterSum; ++k)
        put<std::uint16_t>(node.param16, static_cast<std::uint16_t>(Effect_Parameter1 + k), recordValue(record, 5 + k));
}

// Node parameter i of the master EQ takes older block byte masterEqBlockBytes[i]
// (bytes 11 and 15 are not used).
constexpr std::array<std::size_t, 18> masterEqBlockBytes = {0, 1,  2,  3,  4,  5,  6,  7,  8,
                                                            9, 10, 12, 13, 14, 16, 17, 18, 19};
// A record stores the 18 values without gaps: node parameter 14 comes from record byte 14, but
// from block byte 16.
constexpr std::array<std::size_t, 18> masterEqRecordBytes = {0, 1,  2,  3,  4,  5,  6,  7,  8,
                                                             9, 10, 11, 12, 13, 14, 15, 16, 17};
// The frequencies are set last, with the node's correction off.
constexpr std::array<std::uint16_t, 5> masterEqFrequencies = {1, 5, 9, 12, 15};

// Both forms share this filler; source alone says which byte feeds parameter i. The length checked
// by the caller must cover the highest offset in source, 19 for a block and 17 for a record.
void fillMasterEq(CMA::MasterEqNode& node, const unsigned char* bytes, const std::array<std::size_t, 18>& source)
{
    auto isFrequency = [](std::uint16_t i) {
        for (std::uint16_t f : masterEqFrequencies)
            if (f == i)
                return true;
        return false;
    };
    for (std::uint16_t i = 0; i < source.size(); ++i)
        if (!isFrequency(i))
            put<std::uint8_t>(node.param8, i, bytes[source[i]]);
    // Correction is off only while the five frequencies go in. It has to be turned on again before
    // returning, or later writes to this node would go uncorrected.
    node.param8.changeCorrectType(false);
    for (std::uint16_t i : masterEqFrequencies)
        put<std::uint8_t>(node.param8, i, bytes[source[i]]);
    node.param8.changeCorrectType(true);
}

// One effect node from length bytes in either form, then its one-byte
// values: extras pairs a param8 index with the byte that fills it.
template <class Node>
std::uint32_t fillEffect(Node& node, const unsigned char* bytes, std::size_t available, std::size_t length,
                         bool recordForm, std::initializer_list<std::pair<std::uint16_t, std::size_t>> extras)
{
    // length has to cover every offset in extras as well as the parameters, since nothing else
    // bounds the reads below.
    if (bytes == nullptr || available < length)
        return ContRes_ReadError;
    if (recordForm)
        fillEffectFromRecord(node, bytes);
    else
        fillEffectFromBlock(node, bytes);
    // A node type without param8 compiles without this loop, and pairs passed for it would be
    // dropped silently. The insertion overloads pass an empty list.
    if constexpr (requires { node.param8; })
        for (const auto& [index, offset] : extras)
            put<std::uint8_t>(node.param8, index, bytes[offset]);
    return ContRes_Success;
}

// Converts, then fills. The conversion gets a writable pointer while the caller's block is const,
// so it works on a local copy. The node type then picks the fillFromBlock overload that reads the
// converted bytes.
template <class Node>
std::uint32_t convertAndFill(Node& node, const unsigned char* block, std::size_t available, std::size_t length)
{
    if (block == nullptr || available < length)
        return ContRes_ReadError;
    // ChorusBlockSize must be no smaller than any length passed in, or the copy would run over the
    // array. After a shorter block the rest stays zero.
    std::array<unsigned char, ContentConverter::ChorusBlockSize> copy{};
    std::copy(block, block + length, copy.begin());
    ContentConverter::convertEffectBlockAt(copy.data(), node);
    return ContentConverter::fillFromBlock(node, copy.data(), length);
}

} // namespace

std::uint32_t ContentConverter::fillFromBlock(CMA::ReverbNode& node, const unsigned char* block, std::size_t available)
{
    return fillEffect(node, block, available, ReverbBlockSize, false,
                      {{Extra_Return, Block_Return}, {Extra_Pan, Block_Pan}});
}

std::uint32_t ContentConverter::fillFromBlock(CMA::ChorusNode& node, const unsigned char* block, std::size_t available)
{
    return fillEffect(node, block, available, ChorusBlockSize, false,
                      {{Extra_Return, Block_Return}, {Extra_Pan, Block_Pan}, {Extra_SendToReverb, Block_SendToReverb}});
}

std::uint32_t ContentConverter::fillFromBlock(CMA::BlockNode& node, const unsigned char* block, std::size_t available)
{
    return fillEffect(node, block, available, InsertionBlockSize, false, {});
}

std::uint32_t ContentConverter::fillFromBlock(CMA::MasterEffectNode& node, const unsigned char* block,
                                              std::size_t available)
{
    return fillEffect(node, block, available, MasterEffectBlockSize, false, {{Extra_OnOff, Block_Return}});
}

// The master EQ is filled from single bytes only, with no type, preset or pairs, so it bypasses
// fillEffect and makes the null and length check itself.
std::uint32_t ContentConverter::fillFromBlock(CMA::MasterEqNode& node, const unsigned char* block,
                                              std::size_t available)
{
    if (block == nullptr || available < MasterEqSize)
        return ContRes_ReadError;
    fillMasterEq(node, block, masterEqBlockBytes);
    return ContRes_Success;
}

std::uint32_t ContentConverter::fillFromRecord(CMA::ReverbNode& node, const unsigned char* record,
                                               std::size_t available)
{
    return fillEffect(node, record, available, EffectRecordSize, true,
                      {{Extra_Return, Record_Return}, {Extra_Pan, Record_Pan}});
}

std::uint32_t ContentConverter::fillFromRecord(CMA::ChorusNode& node, const unsigned char* record,
                                               std::size_t available)
{
    return fillEffect(
        node, record, available, EffectRecordSize, true,
        {{Extra_Return, Record_Return}, {Extra_Pan, Record_Pan}, {Extra_SendToReverb, Record_SendToReverb}});
}

std::uint32_t ContentConverter::fillFromRecord(CMA::BlockNode& node, const unsigned char* record, std::size_t available)
{
    return fillEffect(node, record, available, InsertionRecordSize, true, {});
}

std::uint32_t ContentConverter::fillFromRecord(CMA::MasterEffectNode& node, const unsigned char* record,
                                               std::size_t available)
{
    return fillEffect(node, record, available, EffectRecordSize, true, {{Extra_OnOff, Record_Return}});
}

std::uint32_t ContentConverter::fillFromRecord(CMA::MasterEqNode& node, const unsigned char* record,
                                               std::size_t available)
{
    if (record == nullptr || available < MasterEqSize)
        return ContRes_ReadError;
    fillMasterEq(node, record, masterEqRecordBytes);
    return ContRes_Success;
}

// The size named here must be the one fillFromBlock checks for the same node, because
// convertAndFill passes it on as the available length. A smaller one would end in
// ContRes_ReadError after the conversion.
std::uint32_t ContentConverter::convertAndFillFromBlock(CMA::ReverbNode& node, const unsigned char* block,
                                                        std::size_t available)
{
    return convertAndFill(node, block, available, ReverbBlockSize);
}

std::uint32_t ContentConverter::convertAndFillFromBlock(CMA::ChorusNode& node, const unsigned char* block,
                                                        std::size_t available)
{
    return convertAndFill(node, block, available, ChorusBlockSize);
}

std::uint32_t ContentConverter::convertAndFillFromBlock(CMA::BlockNode& node, const unsigned char* block,
                                                        std::size_t available)
{
    return convertAndFill(node, block, available, InsertionBlockSize);
}

std::uint32_t ContentConverter::convertAndFillFromBlock(CMA::MasterEffectNode& node, const unsigned char* block,
                                                        std::size_t available)
{
    return convertAndFill(node, block, available, MasterEffectBlockSize);
}

} // namespace ContSrv
