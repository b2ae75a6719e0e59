/*
 * Checks the byte-order helpers against tables of hand-written byte patterns, at compile time for
 * two fixed widths and at run time for the rest. The tables drive stores and loads in both byte
 * orders and the 7-bit groups, while separate cases cover truncation and neighbouring bytes.
 */
#include "platform/byteorder/ByteOrder.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using TestSupport::Bytes;

// Usable where the tables of the libraries are built.
static_assert(ByteOrder::loadBE32(std::array<unsigned char, 4>{0x12, 0x34, 0x56, 0x78}.data()) == 0x12345678u);
static_assert(ByteOrder::loadLE16(std::array<unsigned char, 2>{0x34, 0x12}.data()) == 0x1234u);

TEST(ByteOrder, StoresAndLoadsEachWidthInBothOrders)
{
    const struct {
        unsigned width;
        std::uint64_t value;
        Bytes big;
        Bytes little;
    } cases[] = {
        {1, 0xAB, {0xAB}, {0xAB}},
        {2, 0x1234, {0x12, 0x34}, {0x34, 0x12}},
        {3, 0x123456, {0x12, 0x34, 0x56}, {0x56, 0x34, 0x12}},
        {4, 0xFEDCBA98, {0xFE, 0xDC, 0xBA, 0x98}, {0x98, 0xBA, 0xDC, 0xFE}},
        {8,
         0x0102030405060708,
         {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
         {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Bytes big(c.width), little(c.width);
        ByteOrder::storeBE(big.data(), c.value, c.width);
        ByteOrder::storeLE(little.data(), c.value, c.width);
        EXPECT_EQ(big, c.big);
        EXPECT_EQ(little, c.little);
        // The loads read the table's bytes, not the ones just stored, so matching mistakes in a
        // store and its load cannot cancel out.
        EXPECT_EQ(ByteOrder::loadBE(c.big.data(), c.width), c.value);
        EXPECT_EQ(ByteOrder::loadLE(c.little.data(), c.width), c.value);
        EXPECT_EQ(ByteOrder::load(c.big.data(), c.width, true), c.value);
        EXPECT_EQ(ByteOrder::load(c.little.data(), c.width, false), c.value);
    }
}

TEST(ByteOrder, StoresOnlyTheLowBytesOfAWiderValue)
{
    // The 0xEE filler exposes writes outside the two requested bytes. Storing 0xAABBCCDD at offset
    // 1 keeps CC DD; the little-endian store at offset 0 then replaces EE CC with 22 11 and leaves
    // DD alone.
    Bytes bytes(4, 0xEE);
    ByteOrder::storeBE(bytes.data() + 1, 0xAABBCCDD, 2);
    EXPECT_EQ(bytes, (Bytes{0xEE, 0xCC, 0xDD, 0xEE}));
    ByteOrder::store(bytes.data(), 0x1122, 2, false);
    EXPECT_EQ(bytes, (Bytes{0x22, 0x11, 0xDD, 0xEE}));
    ByteOrder::storeLE64(Bytes(8).data(), 0); // the full width compiles and writes in bounds
}

TEST(ByteOrder, SevenBitGroupsMostSignificantFirst)
{
    // 0x12345 splits into 0x12345 >> 14 = 04, then 46 and 45 from the next two groups. In the last
    // row bit 28 lies above the 28 bits that four groups hold, so 0x10000080 reads back as 0x80.
    const struct {
        std::uint32_t value;
        unsigned groups;
        Bytes bytes;
        std::uint32_t readBack; // the bits that fit
    } cases[] = {
        {0x05, 1, {0x05}, 0x05},
        {0xFF, 1, {0x7F}, 0x7F},
        {0x3FFF, 2, {0x7F, 0x7F}, 0x3FFF},
        {0x12345, 3, {0x04, 0x46, 0x45}, 0x12345},
        {0x0FFFFFFF, 4, {0x7F, 0x7F, 0x7F, 0x7F}, 0x0FFFFFFF},
        {0x10000080, 4, {0x00, 0x00, 0x01, 0x00}, 0x80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // No stored group can exceed 7F, so a byte left at FF was never written.
        Bytes bytes(c.groups, 0xFF);
        ByteOrder::store7BitGroups(bytes.data(), c.value, c.groups);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(ByteOrder::load7BitGroups(bytes.data(), c.groups), c.readBack);
    }
    // 0x81 counts as 1 and 0xFF as 7F, giving 1 << 7 | 7F = FF.
    const Bytes high = {0x81, 0xFF};
    EXPECT_EQ(ByteOrder::load7BitGroups(high.data(), 2), 0x00FFu) << "bit 7 of each byte is not data";
}

} // namespace
