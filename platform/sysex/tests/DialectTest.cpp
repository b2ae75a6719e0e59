/*
 * Pins the bytes of the dialect helpers and the order of addresses against values written out by
 * hand. Expected results stand as literals where the wire format matters, so a changed mask, shift
 * or position in Dialect.h fails here instead of being mirrored. The tests share no state and can
 * run in any order.
 */
#include "platform/sysex/Dialect.h"
#include "platform/sysex/Address.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using namespace N4VEditorMidi;

TEST(Dialect, DeviceByteCarriesKindAndDeviceNumber)
{
    EXPECT_EQ(Dialect::deviceByte(Dialect::kKindParameterChange, 3), 0x13);
    // 1F is masked to 0F before it joins kind 30, so an oversized device number cannot spill into
    // the kind nibble.
    EXPECT_EQ(Dialect::deviceByte(Dialect::kKindParameterRequest, 0x1F), 0x3F) << "only the low four bits count";
    EXPECT_EQ(Dialect::kindOf(0x6A), Dialect::kKindAcknowledge);
}

TEST(Dialect, StartsWithKindReadsOnlyWhatIsThere)
{
    const unsigned char change[] = {0xF0, 0x43, 0x13, 0x7F, 0x1C, 0x00, 0x0A, 0x00, 0x01, 0x05, 0xF7};
    // Byte 2 is 00, which equals the bulk dump kind, so only the maker id check at byte 1 can turn
    // this message down.
    const unsigned char universal[] = {0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7};
    const struct {
        const char* what;
        int length;
        const unsigned char* bytes;
        unsigned char kind;
        bool expected;
    } cases[] = {
        {"parameter change", sizeof change, change, Dialect::kKindParameterChange, true},
        {"other kind", sizeof change, change, Dialect::kKindBulkDump, false},
        {"universal message", sizeof universal, universal, Dialect::kKindBulkDump, false},
        {"too short for the device byte", 2, change, Dialect::kKindParameterChange, false},
        {"negative length", -1, change, Dialect::kKindParameterChange, false},
        {"null", 11, nullptr, Dialect::kKindParameterChange, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dialect::startsWithKind(c.length, c.bytes, c.kind), c.expected) << c.what;
}

TEST(Address, OrdersHighByteFirst)
{
    // The defaulted comparison goes by member declaration order, so 0A 00 01 sorts before 0A 01
    // 00: mid outranks lo.
    std::vector<Address> addresses = {{0x70, 0x00, 0x0B}, {0x0A, 0x00, 0x01}, {0x0A, 0x01, 0x00}, {0x0A, 0x00, 0x00}};
    std::sort(addresses.begin(), addresses.end());
    EXPECT_EQ(addresses,
              (std::vector<Address>{{0x0A, 0x00, 0x00}, {0x0A, 0x00, 0x01}, {0x0A, 0x01, 0x00}, {0x70, 0x00, 0x0B}}));
    EXPECT_NE(Address(1, 2, 3), Address(1, 2, 4));
}

TEST(Dialect, BulkCountSplitsFourteenBitsAndChecksumCoversIdAddressAndData)
{
    // 452 is 3 * 128 + 68, hence 03 44. 127 and 128 sit on either side of the carry into the high
    // byte, and 4 is the count of a block without data.
    const struct {
        std::uint32_t count;
        unsigned char high, low;
    } counts[] = {{4, 0x00, 0x04}, {127, 0x00, 0x7F}, {128, 0x01, 0x00}, {452, 0x03, 0x44}, {0x3FFF, 0x7F, 0x7F}};
    for (const auto& c : counts) {
        EXPECT_EQ(Dialect::bulkCountHigh(c.count), c.high) << c.count;
        EXPECT_EQ(Dialect::bulkCountLow(c.count), c.low) << c.count;
        const unsigned char head[] = {0xF0, 0x43, 0x00, 0x7F, 0x1C, c.high, c.low};
        EXPECT_EQ(Dialect::bulkByteCount(head), c.count);
    }
    // 00 + 00 20 00 + 01 02 = 23, so the checksum is 5D.
    const unsigned char block[] = {0xF0, 0x43, 0x00, 0x7F, 0x1C, 0x00, 0x06, 0x00,
                                   0x00, 0x20, 0x00, 0x01, 0x02, 0x00, 0xF7};
    // The sum runs over bytes 7 to 12 and leaves out the 00 at byte 13, where the checksum
    // belongs. 23 + 5D is 80, whose low seven bits are 0.
    EXPECT_EQ(Dialect::bulkCheckSum(sizeof block, block), 0x5D);
    static_assert(Dialect::kBulkMaxDataLength == 16379);
}

} // namespace
