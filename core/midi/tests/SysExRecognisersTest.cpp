/*
 * Tables of SysEx messages, paired with the answers they should get, check how the recognisers
 * sort a message by its opening bytes, its address and its length. Whole bulk blocks are put to
 * five recognisers at once, because one message may satisfy several of them. Where length matters,
 * the message goes through onCopy, so that the stated length is also the end of a heap allocation.
 * The last test cuts well-formed blocks short at each possible length.
 */
#include "core/midi/SysExRecognisers.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using TestSupport::Bytes;

// Runs check on a heap copy of exactly the first length bytes, so that
// AddressSanitizer sees any read past the end.
template <class Check> bool onCopy(const Bytes& bytes, std::size_t length, Check check)
{
    // A length of 0 still gives a non-null pointer, so an empty message tests the length check and
    // not the null check. The length must not exceed bytes.size(), since the copy reads that many
    // bytes.
    std::unique_ptr<unsigned char[]> copy(new unsigned char[length]);
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length), copy.get());
    return check(static_cast<int>(length), copy.get());
}

using Recogniser = bool (*)(int, const unsigned char*);

// opensAsThisModelsBulkDump stays out of this list: it accepts a message that was cut off, which
// the truncation loop expects these five to refuse.
const Recogniser kBulkRecognisers[] = {isBulkDumpMessage, isBulkHeaderFooter, isFavoritesFlagBulkDump,
                                       isBlock0CBulkDump, isListedBulkBlock};

// Builds a 13-byte block without data: the address sits at indexes 8 to 10 and F7 at index 12.
// Index 11 is 0 for every address and is not computed from it.
Bytes block(unsigned char hi, unsigned char mid, unsigned char lo)
{
    return {0xF0, 0x43, 0x00, 0x7F, 0x1C, 0x00, 0x04, 0x00, hi, mid, lo, 0x00, 0xF7};
}

} // namespace

TEST(SysExRecognisers, SortBulkBlocks)
{
    Bytes withData = block(0x00, 0x20, 0x00);
    // end() - 2 lies just before the last two bytes, so the data lands between the address and the
    // closing 00 F7. Byte 6 then goes from 4 to 6 to count the two added bytes.
    withData.insert(withData.end() - 2, {0x01, 0x02});
    withData[6] = 0x06;
    Bytes footerWithData = block(0x0F, 0x00, 0x00);
    footerWithData.insert(footerWithData.end() - 2, 0x01);
    Bytes deviceFive = block(0x0F, 0x5F, 0x00);
    deviceFive[2] = 0x05;
    // The footer address is kept and only byte 2 changes, so a refusal can come from nothing but
    // the 1 in its high digit.
    Bytes change = block(0x0F, 0x00, 0x00);
    change[2] = 0x10;

    // The flags are not exclusive: a footer is a bulk dump and a header/footer at once. The row 0E
    // 0F 00 shows that a block can be a bulk dump and belong to none of the narrower kinds.
    const struct {
        const char* what;
        Bytes bytes;
        bool bulk, headerFooter, favourites, block0C, listed;
    } cases[] = {
        {"footer 0F 00 00", block(0x0F, 0x00, 0x00), true, true, false, false, false},
        {"footer on device 5", deviceFive, true, true, false, false, false},
        {"header 0E 0F 00", block(0x0E, 0x0F, 0x00), true, false, false, false, false},
        {"footer with a data byte", footerWithData, true, false, false, false, false},
        {"favourites 71 0A 00", block(0x71, 0x0A, 0x00), true, false, true, false, false},
        {"file dump 0C 00 05", block(0x0C, 0x00, 0x05), true, false, false, true, false},
        {"system 00 20 00 with data", withData, true, false, false, false, true},
        {"system 00 55 00", block(0x00, 0x55, 0x00), true, false, false, false, true},
        {"system 00 03 00", block(0x00, 0x03, 0x00), true, false, false, false, true},
        {"unlisted 00 56 00", block(0x00, 0x56, 0x00), true, false, false, false, false},
        {"unlisted 00 20 01", block(0x00, 0x20, 0x01), true, false, false, false, false},
        {"not a bulk dump (1n)", change, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        const int n = static_cast<int>(c.bytes.size());
        EXPECT_EQ(isBulkDumpMessage(n, c.bytes.data()), c.bulk) << c.what;
        EXPECT_EQ(isBulkHeaderFooter(n, c.bytes.data()), c.headerFooter) << c.what;
        EXPECT_EQ(isFavoritesFlagBulkDump(n, c.bytes.data()), c.favourites) << c.what;
        EXPECT_EQ(isBlock0CBulkDump(n, c.bytes.data()), c.block0C) << c.what;
        EXPECT_EQ(isListedBulkBlock(n, c.bytes.data()), c.listed) << c.what;
    }
}

// However short or damaged, a message that opens as this model's bulk dump
// is recognised as one: the bulk check must see it to spoil its transfer.
TEST(SysExRecognisers, AMessageOpensAsThisModelsBulkDumpFromItsFirstFiveBytes)
{
    // The rows of five and four bytes fix the shortest accepted length. Each later row spoils one
    // of bytes 1 to 4, so ignoring any of them would fail a row.
    const struct {
        const char* hex;
        bool opens;
    } cases[] = {
        {"F0 43 00 7F 1C F7", true},
        {"F0 43 05 7F 1C 00 04 00 0E 0A F7", true},
        {"F0 43 00 7F 1C 00 04 00 0F 0A 02 7F F7", true},
        {"F0 43 00 7F 1C", true},
        {"F0 43 00 7F", false},
        {"F0 43 10 7F 1C 40 00 00 F7", false},
        {"F0 43 00 7F 1D 00 04 00 0F 0A 02 00 F7", false},
        {"F0 41 00 7F 1C 00 04 00 0F 0A 02 00 F7", false},
        {"F0 43 00 01 1C F7", false},
    };
    for (const auto& c : cases) {
        const Bytes bytes = TestSupport::fromHex(c.hex);
        EXPECT_EQ(onCopy(bytes, bytes.size(), opensAsThisModelsBulkDump), c.opens) << c.hex;
    }
    // Each call breaks one precondition only: a sufficient length without bytes, then good bytes
    // with a negative length.
    EXPECT_FALSE(opensAsThisModelsBulkDump(5, nullptr));
    EXPECT_FALSE(opensAsThisModelsBulkDump(-1, TestSupport::fromHex("F0 43 00 7F 1C").data()));
}

TEST(SysExRecognisers, AcknowledgeIsExactlyFiveBytes)
{
    // 60, 65 and 6F all pass while 50 fails: the low digit of byte 2 is free, the high digit must
    // be 6. The six-byte rows begin with a complete acknowledge, so a check for a minimum length
    // would not be enough.
    const struct {
        Bytes bytes;
        bool acknowledge;
    } cases[] = {
        // clang-format off
        {{0xF0, 0x43, 0x65, 0x02, 0xF7}, true},
        {{0xF0, 0x43, 0x60, 0x02, 0xF7}, true},
        {{0xF0, 0x43, 0x6F, 0x02, 0xF7}, true},
        {{0xF0, 0x43, 0x60, 0x02, 0xF7, 0x00}, false},
        {{0xF0, 0x43, 0x60, 0x02, 0xF7, 0xF7}, false},
        {{0xF0, 0x43, 0x60, 0x02}, false},
        {{0xF0, 0x43, 0x50, 0x02, 0xF7}, false},
        {{0xF0, 0x43, 0x60, 0x03, 0xF7}, false},
        {{0xF0, 0x42, 0x60, 0x02, 0xF7}, false},
        {{0xF0, 0x43, 0x60, 0x02, 0x00}, false},
        // clang-format on
    };
    for (const auto& c : cases)
        EXPECT_EQ(onCopy(c.bytes, c.bytes.size(), isAcknowledgeMessage), c.acknowledge) << c.bytes.size();
    EXPECT_FALSE(isAcknowledgeMessage(5, nullptr));
}

// Regression: the recognisers used to read fixed byte positions whatever the
// length of the received message.
TEST(SysExRecognisers, TruncatedOrMissingMessagesAreNothing)
{
    const Bytes messages[] = {block(0x0F, 0x00, 0x00), block(0x71, 0x00, 0x00), block(0x0C, 0x00, 0x00),
                              block(0x00, 0x40, 0x00)};
    for (const Bytes& full : messages) {
        // Starts at 0 and stops one short of the whole block, so every copy lacks at least its F7.
        for (std::size_t length = 0; length < full.size(); ++length) {
            for (Recogniser recognise : kBulkRecognisers)
                EXPECT_FALSE(onCopy(full, length, recognise)) << length;
            onCopy(full, length, isBulkCheckSumValid); // must not read outside
            EXPECT_FALSE(onCopy(full, length, isAcknowledgeMessage)) << length;
        }
    }
    // 13 is the true size of a block, which leaves the null pointer, and then the minus sign, as
    // the only ground for refusal.
    for (Recogniser recognise : kBulkRecognisers) {
        EXPECT_FALSE(recognise(13, nullptr));
        EXPECT_FALSE(recognise(-13, block(0x0F, 0x00, 0x00).data()));
    }
}
