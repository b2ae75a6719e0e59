#include "station/tests/ConverterTestSupport.h"

#include "parammodel/MultiParameterModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace ContSrv;
using namespace StationTest;

namespace {

template <class Node> std::uint16_t value16(Node& node, std::uint16_t index)
{
    std::uint16_t value = 0;
    node.param16.readValue(&value, index, false);
    return value;
}

template <class Node> std::uint8_t value8(Node& node, std::uint16_t index)
{
    std::uint8_t value = 0;
    node.param8.readValue(&value, index, false);
    return value;
}

// An older block: type, 16 parameter pairs, then the extra bytes.
Bytes olderBlock(std::uint8_t msb, std::uint8_t lsb, std::size_t size, std::vector<unsigned char> extra = {})
{
    Bytes block(size, 0);
    block[0] = msb;
    block[1] = lsb;
    for (std::size_t k = 0; k < 16; ++k) {
        block[2 + 2 * k] = 0;
        block[3 + 2 * k] = static_cast<unsigned char>(k + 1);
    }
    for (std::size_t i = 0; i < extra.size(); ++i)
        block[34 + i] = extra[i];
    return block;
}

class Fills : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(multi.start(false), ModelSrv::ModelRes_Success);
        multi.initialize(true);
    }
    CMA::MultiParameterModel multi{nullptr, CMA::MultiModelSpec{1, 1, 2}};
};

} // namespace

TEST_F(Fills, OlderBlocksTakeSevenBitPairs)
{
    // Cross Delay (02 00) has a delay time from 1 to 16383 as parameter 1:
    // bytes 01 7F are 255; bit 7 of either byte is ignored.
    Bytes chorus = olderBlock(0x02, 0x00, ContentConverter::ChorusBlockSize, {90, 70, 40});
    chorus[2] = 0x01;
    chorus[3] = 0x7F;
    chorus[4] = 0x81;
    chorus[5] = 0xFF;
    ASSERT_EQ(ContentConverter::fillFromBlock(multi.chorus, chorus.data(), chorus.size()), ContRes_Success);
    EXPECT_EQ(value16(multi.chorus, 0), 0x02);
    EXPECT_EQ(value16(multi.chorus, 1), 0x00);
    EXPECT_EQ(value16(multi.chorus, 4), 0);
    EXPECT_EQ(value16(multi.chorus, 5), 255);
    EXPECT_EQ(value16(multi.chorus, 6), 255);
    EXPECT_EQ(value8(multi.chorus, 0), 90);
    EXPECT_EQ(value8(multi.chorus, 1), 70);
    EXPECT_EQ(value8(multi.chorus, 2), 40);

    // A reverb block is filled the same way (no conversion: the older type
    // stays); the model limits 255 to the row's range.
    Bytes reverb = olderBlock(0x01, 0x10, ContentConverter::ReverbBlockSize, {90, 70});
    reverb[2] = 0x01;
    reverb[3] = 0x7F;
    ASSERT_EQ(ContentConverter::fillFromBlock(multi.reverb, reverb.data(), reverb.size()), ContRes_Success);
    EXPECT_EQ(value16(multi.reverb, 1), 0x10);
    EXPECT_EQ(value16(multi.reverb, 5), std::min<std::uint16_t>(255, multi.reverb.spec.getMax(5)));
    EXPECT_EQ(value16(multi.reverb, 7), 3);
    EXPECT_EQ(value8(multi.reverb, 0), 90);
    EXPECT_EQ(value8(multi.reverb, 1), 70);

    Bytes master = olderBlock(0x00, 0x00, ContentConverter::MasterEffectBlockSize, {1});
    ASSERT_EQ(ContentConverter::fillFromBlock(multi.masterEffect, master.data(), master.size()), ContRes_Success);
    EXPECT_EQ(value8(multi.masterEffect, 0), 1);
}

TEST_F(Fills, ShortBlocksAndRecordsSetNothing)
{
    const Bytes before = imageOf(multi);
    const Bytes block(47, 1);
    EXPECT_EQ(ContentConverter::fillFromBlock(multi.reverb, block.data(), 35), ContRes_ReadError);
    EXPECT_EQ(ContentConverter::fillFromBlock(multi.chorus, block.data(), 36), ContRes_ReadError);
    EXPECT_EQ(ContentConverter::fillFromBlock(multi.adInsertion.blocks[0], block.data(), 33), ContRes_ReadError);
    EXPECT_EQ(ContentConverter::fillFromBlock(multi.masterEffect, block.data(), 34), ContRes_ReadError);
    EXPECT_EQ(ContentConverter::fillFromBlock(multi.masterEq, block.data(), 19), ContRes_ReadError);
    EXPECT_EQ(ContentConverter::fillFromRecord(multi.reverb, block.data(), 47), ContRes_ReadError);
    EXPECT_EQ(ContentConverter::fillFromRecord(multi.adInsertion.blocks[1], block.data(), 43), ContRes_ReadError);
    EXPECT_EQ(ContentConverter::convertAndFillFromBlock(multi.chorus, block.data(), 36), ContRes_ReadError);
    EXPECT_EQ(ContentConverter::fillFromBlock(multi.reverb, nullptr, 100), ContRes_ReadError);
    EXPECT_EQ(imageOf(multi), before);
}

TEST_F(Fills, ConvertAndFillLeavesTheCallersBlockAlone)
{
    // 01 30 becomes 01 20 with the new type's defaults.
    const Bytes known = olderBlock(0x01, 0x30, ContentConverter::ReverbBlockSize, {10, 20});
    ASSERT_EQ(ContentConverter::convertAndFillFromBlock(multi.reverb, known.data(), known.size()), ContRes_Success);
    EXPECT_EQ(known[1], 0x30);
    EXPECT_EQ(value16(multi.reverb, 0), 0x01);
    EXPECT_EQ(value16(multi.reverb, 1), 0x20);
    for (std::uint16_t i = 5; i < 21; ++i)
        EXPECT_EQ(value16(multi.reverb, i), multi.reverb.spec.getPresetValue(i, 0x01, 0x20, 0)) << i;
    EXPECT_EQ(value8(multi.reverb, 0), 10);

    // A type the conversion does not know keeps its own type and values
    // (Symphonic, 03 30, exists here as it did there).
    const Bytes unknown = olderBlock(0x03, 0x30, ContentConverter::InsertionBlockSize);
    CMA::BlockNode& insertion = multi.adInsertion.blocks[0];
    ASSERT_EQ(ContentConverter::convertAndFillFromBlock(insertion, unknown.data(), unknown.size()), ContRes_Success);
    EXPECT_EQ(value16(insertion, 0), 0x03);
    EXPECT_EQ(value16(insertion, 1), 0x30);

    // A pair this instrument has no type for: the node's own rule turns it
    // into its first type, and the conversion goes on.
    const Bytes foreign = olderBlock(0x10, 0x00, ContentConverter::InsertionBlockSize);
    EXPECT_EQ(ContentConverter::convertAndFillFromBlock(insertion, foreign.data(), foreign.size()), ContRes_Success);
    EXPECT_EQ(value16(insertion, 2), 0);
}

TEST_F(Fills, RecordFormTakesLittleEndianValues)
{
    Bytes record(ContentConverter::EffectRecordSize, 0);
    // Cross Delay (02 00), whose first parameter runs to 16383.
    const std::uint16_t values[21] = {0x02, 0x00, 7, 9, 0, 300, 2, 3};
    for (std::size_t v = 0; v < 21; ++v) {
        record[2 * v] = static_cast<unsigned char>(values[v] & 0xFF);
        record[2 * v + 1] = static_cast<unsigned char>(values[v] >> 8);
    }
    record[44] = 100;
    record[45] = 30;
    record[46] = 50;
    ASSERT_EQ(ContentConverter::fillFromRecord(multi.chorus, record.data(), record.size()), ContRes_Success);
    EXPECT_EQ(value16(multi.chorus, 0), 0x02);
    EXPECT_EQ(value16(multi.chorus, 1), 0x00);
    // Values 2 and 3 are not used: type and category follow the type set.
    const std::uint16_t type = multi.chorus.spec.getTypeOfBankSelect(0x02, 0x00);
    EXPECT_EQ(value16(multi.chorus, 2), type);
    EXPECT_EQ(value16(multi.chorus, 3), multi.chorus.spec.getCategoryOfType(type));
    EXPECT_EQ(value16(multi.chorus, 5), 300);
    EXPECT_EQ(value8(multi.chorus, 0), 100);
    EXPECT_EQ(value8(multi.chorus, 1), 30);
    EXPECT_EQ(value8(multi.chorus, 2), 50);

    ASSERT_EQ(ContentConverter::fillFromRecord(multi.reverb, record.data(), record.size()), ContRes_Success);
    EXPECT_EQ(value8(multi.reverb, 0), 100);
    ASSERT_EQ(ContentConverter::fillFromRecord(multi.masterEffect, record.data(), record.size()), ContRes_Success);
    EXPECT_EQ(value8(multi.masterEffect, 0), 1); // on/off from byte 44, limited to the switch's range
}

TEST_F(Fills, MasterEqIgnoresTheUnusedOlderBytes)
{
    Bytes block = {64, 20, 7, 1, 66, 30, 8, 1, 62, 40, 9, 0, 60, 50, 10, 0, 68, 45, 11, 1};
    ASSERT_EQ(ContentConverter::fillFromBlock(multi.masterEq, block.data(), block.size()), ContRes_Success);
    const Bytes filled = imageOf(multi.masterEq);
    block[11] = 0x55;
    block[15] = 0x7F;
    multi.masterEq.initialize(true);
    ASSERT_EQ(ContentConverter::fillFromBlock(multi.masterEq, block.data(), block.size()), ContRes_Success);
    EXPECT_EQ(imageOf(multi.masterEq), filled);
    const std::uint8_t expected[18] = {64, 20, 7, 1, 66, 30, 8, 1, 62, 40, 9, 60, 50, 10, 68, 45, 11, 1};
    for (std::uint16_t i = 0; i < 18; ++i)
        EXPECT_EQ(value8(multi.masterEq, i), expected[i]) << i;

    // Record form: byte k is parameter k; a low frequency below 63 Hz
    // stays while the shape is peak, as the correction is off for it.
    Bytes record = {64, 5, 7, 1, 64, 30, 8, 1, 64, 40, 9, 64, 50, 10, 64, 45, 11, 0, 0, 0};
    ASSERT_EQ(ContentConverter::fillFromRecord(multi.masterEq, record.data(), record.size()), ContRes_Success);
    EXPECT_EQ(value8(multi.masterEq, 1), 5);
    EXPECT_EQ(value8(multi.masterEq, 17), 0);
}
