/*
 * Pins the exact bytes that Codec writes and the way it reads them back. Builder output is
 * compared with hex written out by hand, and classify gets literal hex rather than builder output,
 * so an error made alike in both directions still shows. The value and checksum helpers are tested
 * alone first, and the last test then joins the two sides by classifying blocks that bulkDump has
 * built. The tests share no fixture or state, so they can run in any order.
 */
#include "tests/support/virtual_instrument/Codec.h"

#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <memory>

using TestSupport::Bytes;
using TestSupport::fromHex;
using namespace vi;

// In the F0 43 messages the third byte holds two things: the high nibble selects the message kind
// and the low nibble is the device. Device 3 in a parameter change gives 13, and device 0 in a
// parameter request gives 30.
TEST(ViCodec, BuildsTheGoldenMessages)
{
    const std::uint8_t five[] = {0x05};
    EXPECT_EQ(Bytes(Codec::parameterChange(3, {0x0A, 0x00, 0x01}, five)), fromHex("F0 43 13 7F 1C 00 0A 00 01 05 F7"));
    EXPECT_EQ(Bytes(Codec::parameterRequest(0, {0x70, 0x00, 0x06})), fromHex("F0 43 30 7F 1C 00 70 00 06 F7"));
    // Device 0x1F is out of range on purpose. Only its low four bits may reach the message, giving
    // 4F; if bit 4 got through, the byte would become 5F and the kind nibble would no longer say
    // change request.
    EXPECT_EQ(Bytes(Codec::changeRequest(0x1F, {0x37, 0x02, 0x03}, five)), fromHex("F0 43 4F 7F 1C 00 37 02 03 05 F7"));
    EXPECT_EQ(Bytes(Codec::bulkRequest(0, {0x0E, 0x5F, 0x00})), fromHex("F0 43 20 7F 1C 00 0E 5F 00 F7"));
    // The device sits only in the low nibble of 62. The 02 after it is a fixed byte that happens
    // to match here; the acknowledge for device 0 in the classification table is 60 02.
    EXPECT_EQ(Bytes(Codec::acknowledge(2)), fromHex("F0 43 62 02 F7"));
    EXPECT_EQ(Bytes(Codec::identityRequest()), fromHex("F0 7E 00 06 01 F7"));
    EXPECT_EQ(Bytes(Codec::identityReply(Config{})), fromHex("F0 7E 7F 06 02 43 00 41 4D 06 02 00 00 7F F7"));
    EXPECT_EQ(Bytes(Codec::gmOn()), fromHex("F0 7E 7F 09 01 F7"));
    EXPECT_EQ(Bytes(Codec::masterVolume(0x00, 0x64)), fromHex("F0 7F 7F 04 01 00 64 F7"));

    // Changing two fields and leaving the rest at their defaults shows which reply bytes follow
    // the Config: 4D 06 becomes 4C 06 and the later 02 becomes 05, while all other bytes stay as
    // in the default reply.
    Config other;
    other.memberCode = {0x4C, 0x06};
    other.firmwareVersion = 5;
    EXPECT_EQ(Bytes(Codec::identityReply(other)), fromHex("F0 7E 7F 06 02 43 00 41 4C 06 05 00 00 7F F7"));
}

TEST(ViCodec, ValuesTravelInSevenBitGroupsMostSignificantFirst)
{
    struct Case {
        std::uint32_t value;
        std::size_t width;
        const char* groups;
    };
    // Each group is seven bits, so 0x12345 splits into 4 * 16384 + 0x46 * 128 + 0x45, or 04 46 45.
    // The width is fixed by the caller: short values are padded with leading zero groups and bits
    // that do not fit are dropped from the top.
    const Case cases[] = {
        {0x05, 1, "05"},    {0x3FFF, 2, "7F 7F"},           {0x12345, 3, "04 46 45"},
        {0x80, 2, "01 00"}, {0x0FFFFFFF, 4, "7F 7F 7F 7F"}, {0x2A, 4, "00 00 00 2A"},
        {0x1FF, 1, "7F"}, // only the low group fits
    };
    for (const Case& c : cases) {
        const auto groups = Codec::valueBytes(c.value, c.width);
        EXPECT_EQ(Bytes(groups), fromHex(c.groups)) << std::hex << c.value;
        // The round trip can only return the bits that fitted, so 0x1FF at width 1 has to come
        // back as 0x7F. Widths of four and more use a constant because a shift by 7 * width would
        // exceed 32 bits from width 5 on.
        const std::uint32_t mask = c.width >= 4 ? 0x0FFFFFFFu : (1u << (7 * c.width)) - 1;
        EXPECT_EQ(Codec::valueOf(groups), c.value & mask);
    }
}

TEST(ViCodec, ChecksumCoversTheIdByteAddressAndData)
{
    struct Case {
        const char* block;
        std::uint8_t sum;
    };
    const Case cases[] = {
        {"0E 00 00", 0x72}, {"0F 00 00", 0x71}, {"0E 0F 00", 0x63}, {"0F 2F 00", 0x42},
        {"0E 5F 00", 0x13}, {"0E 30 03", 0x3F}, {"0E 31 45", 0x7C}, {"11 00 00", 0x6F},
    };
    for (const Case& c : cases) {
        // The ID byte 00 adds nothing to the sum, but it is put in front so that the input has the
        // same layout as the summed part of a real block.
        const Bytes summed = TestSupport::concat({fromHex("00"), fromHex(c.block)});
        // The checksum brings the low seven bits of the sum up to 0x80. For 0E 31 45 the sum is
        // 0x84, which leaves 4 and gives 7C; for 0E 00 00 it is 0x80 - 0x0E = 72.
        EXPECT_EQ(Codec::checksum(summed), c.sum) << c.block;
    }
}

TEST(ViCodec, ClassifiesEachKindAndItsProblems)
{
    struct Case {
        const char* bytes;
        Kind kind;
        std::uint8_t device;
        Address address;
        const char* data;
        std::uint32_t problems;
    };
    // A problem does not stop the decoding: the rows with a wrong model or a data byte of 85 still
    // expect their address and data. A request with a surplus byte reports WrongLength and leaves
    // data empty. Kinds that carry no address expect a default one, and an F0 message whose second
    // byte is not 43, 7E or 7F is Other without being a problem.
    const Case cases[] = {
        {"F0 43 13 7F 1C 00 0A 00 01 05 F7", Kind::ParameterChange, 3, {0x0A, 0x00, 0x01}, "05", 0},
        {"F0 43 10 7F 1C 00 70 00 08 F7", Kind::ParameterChange, 0, {0x70, 0x00, 0x08}, "", 0},
        {"F0 43 30 7F 1C 00 70 00 06 F7", Kind::ParameterRequest, 0, {0x70, 0x00, 0x06}, "", 0},
        {"F0 43 30 7F 1C 00 70 00 06 00 F7", Kind::ParameterRequest, 0, {0x70, 0x00, 0x06}, "", WrongLength},
        {"F0 43 45 7F 1C 00 37 05 03 10 F7", Kind::ChangeRequest, 5, {0x37, 0x05, 0x03}, "10", 0},
        {"F0 43 20 7F 1C 00 0E 5F 00 F7", Kind::BulkRequest, 0, {0x0E, 0x5F, 0x00}, "", 0},
        {"F0 43 00 7F 1C 00 04 00 0E 00 00 72 F7", Kind::BulkDump, 0, {0x0E, 0x00, 0x00}, "", 0},
        {"F0 43 00 7F 1C 00 05 00 00 05 00 41 3A F7", Kind::BulkDump, 0, {0x00, 0x05, 0x00}, "41", 0},
        {"F0 43 00 7F 1C 00 04 00 0E 00 00 71 F7", Kind::BulkDump, 0, {0x0E, 0x00, 0x00}, "", BadChecksum},
        {"F0 43 00 7F 1C 00 05 00 0E 00 00 72 F7", Kind::BulkDump, 0, {0x0E, 0x00, 0x00}, "", BadCount},
        // Too short to hold an address and a checksum, whatever its count says.
        {"F0 43 00 7F 1C 00 03 00 0E 00 72 F7", Kind::BulkDump, 0, {0x0E, 0x00, 0x72}, "", WrongLength},
        {"F0 43 60 02 F7", Kind::Acknowledge, 0, {}, "", 0},
        {"F0 7E 00 06 01 F7", Kind::IdentityRequest, 0, {}, "", 0},
        {"F0 7E 7F 06 02 43 00 41 4D 06 02 00 00 7F F7",
         Kind::IdentityReply,
         0x7F,
         {},
         "43 00 41 4D 06 02 00 00 7F",
         0},
        {"F0 7E 7F 09 01 F7", Kind::GmOn, 0x7F, {}, "", 0},
        {"F0 7F 7F 04 01 00 64 F7", Kind::MasterVolume, 0x7F, {}, "00 64", 0},
        {"F0 7E 7F 09 02 F7", Kind::Universal, 0x7F, {}, "", 0},
        {"93 3C 64", Kind::Channel, 3, {}, "3C 64", 0},
        {"C1", Kind::Channel, 1, {}, "", ChannelShort},
        {"F0 43 10 7F 1D 00 0A 00 01 05 F7", Kind::ParameterChange, 0, {0x0A, 0x00, 0x01}, "05", WrongModel},
        {"F0 43 10 7F 1C 01 0A 00 01 05 F7", Kind::ParameterChange, 0, {0x0A, 0x00, 0x01}, "05", WrongModel},
        {"F0 43 10 7F 1C 00 0A 00 01 85 F7", Kind::ParameterChange, 0, {0x0A, 0x00, 0x01}, "85", DataAbove7F},
        {"F0 43 50 7F 1C 00 0A 00 01 F7", Kind::Other, 0, {}, "", UnknownKind},
        {"F0 41 10 42 12 F7", Kind::Other, 0, {}, "", 0},
    };
    for (const Case& c : cases) {
        const Parsed parsed = Codec::classify(fromHex(c.bytes));
        EXPECT_EQ(parsed.kind, c.kind) << c.bytes;
        EXPECT_EQ(parsed.device, c.device) << c.bytes;
        EXPECT_EQ(parsed.address, c.address) << c.bytes;
        EXPECT_EQ(Bytes(parsed.data), fromHex(c.data)) << c.bytes;
        // The flags are compared as a whole, so an extra flag fails a row just as a missing one
        // does. The dump with count 05 instead of 04 must give BadCount alone, because the count
        // is not part of the checksum.
        EXPECT_EQ(parsed.problems, c.problems) << c.bytes << ": " << describeProblems(parsed.problems);
    }
}

// Each cut is copied into a buffer of exactly its size, so that reading past
// its end shows up under the address sanitizer.
TEST(ViCodec, EveryTruncationIsMalformedAndReadsNothingPastItsEnd)
{
    const char* const messages[] = {
        "F0 43 13 7F 1C 00 0A 00 01 05 F7",
        "F0 43 30 7F 1C 00 70 00 06 F7",
        "F0 43 40 7F 1C 00 37 00 10 01 02 F7",
        "F0 43 00 7F 1C 00 05 00 00 05 00 41 3A F7",
        "F0 43 60 02 F7",
        "F0 7E 7F 06 02 43 00 41 4D 06 02 00 00 7F F7",
        "F0 7E 00 06 01 F7",
        "F0 7F 7F 04 01 00 64 F7",
    };
    for (const char* text : messages) {
        const Bytes whole = fromHex(text);
        // The whole message has to pass first; otherwise the cuts below could be malformed for a
        // reason that has nothing to do with their length.
        ASSERT_FALSE(Codec::classify(whole).malformed()) << text;
        // Starts at the empty input and stops one byte short of the whole, so even the longest cut
        // lacks its F7.
        for (std::size_t length = 0; length < whole.size(); ++length) {
            auto cut = std::make_unique<std::uint8_t[]>(length == 0 ? 1 : length);
            std::copy(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length), cut.get());
            const Parsed parsed = Codec::classify({cut.get(), length});
            EXPECT_TRUE(parsed.malformed()) << text << " cut to " << length;
        }
    }
}

TEST(ViCodec, BuildsBulkBlocksWithTheirCountAndChecksum)
{
    // Data-less blocks: the checksum over the ID byte and the address alone.
    struct Case {
        Address address;
        const char* bytes;
    };
    // The count covers the ID byte, the three address bytes and the data, but not the checksum,
    // which is why it is 00 04 in each of these blocks.
    const Case cases[] = {
        {{0x0E, 0x00, 0x00}, "F0 43 00 7F 1C 00 04 00 0E 00 00 72 F7"},
        {{0x0F, 0x0F, 0x00}, "F0 43 00 7F 1C 00 04 00 0F 0F 00 62 F7"},
        {{0x0E, 0x2F, 0x00}, "F0 43 00 7F 1C 00 04 00 0E 2F 00 43 F7"},
        {{0x0F, 0x5F, 0x00}, "F0 43 00 7F 1C 00 04 00 0F 5F 00 12 F7"},
        {{0x0E, 0x30, 0x03}, "F0 43 00 7F 1C 00 04 00 0E 30 03 3F F7"},
        {{0x0F, 0x31, 0x45}, "F0 43 00 7F 1C 00 04 00 0F 31 45 7B F7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(Codec::bulkDump(0, c.address, {})), fromHex(c.bytes)) << toString(c.address);
    EXPECT_EQ(Bytes(Codec::endBlock(0)), fromHex("F0 43 00 7F 1C 00 04 00 11 00 00 6F F7"));
    EXPECT_EQ(Bytes(Codec::endBlock(5, true)), fromHex("F0 43 05 7F 1C 00 04 00 11 01 00 6E F7"));
    // The two blocks differ only in the first address byte, 0E and then 0F, so the second checksum
    // is one lower: 7C, then 7B. Their order in the result matters, since they are checked by
    // index.
    const auto pair = Codec::emptyPair(0, 0x05);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(Bytes(pair[0]), fromHex("F0 43 00 7F 1C 00 04 00 0E 31 45 7C F7"));
    EXPECT_EQ(Bytes(pair[1]), fromHex("F0 43 00 7F 1C 00 04 00 0F 31 45 7B F7"));

    // 448 data bytes: count 452 = 03 44, 461 bytes in all.
    const std::vector<std::uint8_t> names(448, 0x41);
    const auto block = Codec::bulkDump(2, {0x70, 0x20, 0x00}, names);
    // A block is its data plus 13 bytes: five up to the 1C, two of count, the ID byte, three of
    // address, the checksum and the F7. Hence 448 + 13 = 461.
    ASSERT_EQ(block.size(), 461u);
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 11), fromHex("F0 43 02 7F 1C 03 44 00 70 20 00"));
    const Parsed parsed = Codec::classify(block);
    EXPECT_EQ(parsed.problems, 0u) << describeProblems(parsed.problems);
    EXPECT_EQ(parsed.data.size(), 448u);

    // The largest block still has a count of 14 bits; a larger one is not built.
    EXPECT_EQ(Codec::bulkDump(0, {0x70, 0x30, 0x00}, std::vector<std::uint8_t>(Codec::kMaxBulkData, 1)).size(),
              Codec::kMaxBulkData + 13);
    // One byte too many gives an empty result rather than a shortened block or a count that has
    // wrapped round, so a caller can detect the refusal by testing for empty.
    EXPECT_TRUE(Codec::bulkDump(0, {0x70, 0x30, 0x00}, std::vector<std::uint8_t>(Codec::kMaxBulkData + 1, 1)).empty());

    // Every cut of a block is flagged; a whole block with one byte changed
    // fails its checksum.
    const Bytes whole(Codec::bulkDump(0, {0x00, 0x06, 0x00}, fromHex("01 02 03 04 05")));
    for (std::size_t length = 1; length < whole.size(); ++length) {
        const Parsed cut = Codec::classify({whole.data(), length});
        // Any one of the three flags is enough, since which of them applies depends on where the
        // cut falls.
        EXPECT_NE(cut.problems & (NoEnd | BadCount | WrongLength), 0u) << length;
    }
    Bytes changed = whole;
    // Index 12 is the second data byte, as the data starts at index 11 after the three address
    // bytes. Going from 02 to 06 keeps the length, the count and the seven-bit range intact, so
    // BadChecksum must be the only flag: the sum now asks for 67 while the block still carries 6B.
    changed[12] = 0x06;
    EXPECT_EQ(Codec::classify(changed).problems, std::uint32_t{BadChecksum});
}
