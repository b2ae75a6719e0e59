/*
 * Pins down the block behind MemoryHolder: a 32-byte header, then a payload written and read at
 * one moving position in slots of four bytes. Writing leaves the position at the end, so a test
 * rewinds before reading back from the same holder, while a copy already starts at the payload.
 * Copies share one counted block until one of them writes or is cleared. A failed read moves
 * nothing and sets an error that rewind clears. The last test lays an event header over the first
 * 32 bytes.
 */
#include "eventports/MemoryHolder.h"
#include "eventports/EventHeader.h"

#include <gtest/gtest.h>

#include <new>

#include <memory>
#include <string>
#include <vector>

using namespace EvtSrv;

namespace {

// Copies the payload without the header and without moving the position, so whole contents can be
// compared.
std::vector<unsigned char> payload(const MemoryHolder& holder)
{
    return {holder.getPointer(), holder.getPointer() + holder.getSize()};
}

} // namespace

TEST(MemoryHolder, DefaultHolderIsEmpty)
{
    MemoryHolder holder;
    EXPECT_EQ(holder.getCapacity(), 1024u);
    // The header counts here but not in getSize, so an empty holder reports 32 and 0.
    EXPECT_EQ(holder.getSizeIncludeHeader(), 32u);
    EXPECT_EQ(holder.getSize(), 0u);
    EXPECT_TRUE(holder.isEnd());
    EXPECT_EQ(holder.getEndian(), 2);
    EXPECT_EQ(holder.getShareCount(), 1u);
}

TEST(MemoryHolder, ValuesTakeSlotsOfFourBytes)
{
    MemoryHolder holder;
    writeUShort(holder, 0x1234);
    EXPECT_EQ(holder.getSize(), 4u);
    // getCurrentOffset reserves the bytes and returns where they start, counted from the block's
    // beginning. The two-byte value took a whole slot, so this is 36 - 32 = 4.
    EXPECT_EQ(holder.getCurrentOffset(4) - MemoryHolder::HeaderSize, 4u);

    MemoryHolder text;
    writeString(text, "abc");
    const std::vector<unsigned char> bytes = payload(text);
    ASSERT_EQ(bytes.size(), 8u);
    // The length 3 and three characters make 7 bytes, padded to 8. The padding byte is left out
    // because its value is not promised.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 7),
              (std::vector<unsigned char>{0x03, 0x00, 0x00, 0x00, 'a', 'b', 'c'}));
}

TEST(MemoryHolder, StreamValuesReadBackInTheirSlots)
{
    MemoryHolder holder;
    writeByte(holder, 0xAB);
    writeUShort(holder, 0xBEEF);
    writeULong(holder, 0xDEADBEEF);
    writeULongLong(holder, 0x0102030405060708ull);
    // The two widening writers differ in the upper half: -2 is sign-extended to 0xFFFFFFFE, while
    // 0xFFFE is zero-extended to 0x0000FFFE.
    writeShortAsLong(holder, -2);
    writeUShortAsULong(holder, 0xFFFE);
    writeString(holder, "hello");
    writeBlock(holder, "", 0);
    // The string takes 12 bytes: 4 for the length and 5 characters rounded up to 8. The empty
    // block is its length word alone.
    EXPECT_EQ(holder.getSize(), 4u + 4 + 4 + 8 + 4 + 4 + 12 + 4);

    holder.rewind();
    unsigned char b = 0;
    std::uint16_t s = 0;
    std::uint32_t l = 0, neg = 0, zext = 0;
    std::uint64_t ll = 0;
    // Starts non-empty, so the test shows that reading an empty string clears the target.
    std::string text, empty = "x";
    ASSERT_TRUE(MemoryHolder::readByte(holder, b));
    ASSERT_TRUE(readUShort(holder, s));
    ASSERT_TRUE(readULong(holder, l));
    ASSERT_TRUE(readULongLong(holder, ll));
    ASSERT_TRUE(readULong(holder, neg));
    ASSERT_TRUE(readULong(holder, zext));
    ASSERT_TRUE(readString(holder, text));
    ASSERT_TRUE(readString(holder, empty));
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(s, 0xBEEF);
    EXPECT_EQ(l, 0xDEADBEEFu);
    EXPECT_EQ(ll, 0x0102030405060708ull);
    EXPECT_EQ(neg, 0xFFFFFFFEu);
    EXPECT_EQ(zext, 0x0000FFFEu);
    EXPECT_EQ(text, "hello");
    EXPECT_EQ(empty, "");
    EXPECT_TRUE(holder.isEnd());
    EXPECT_FALSE(holder.hasReadError());
}

TEST(MemoryHolder, GrowsByWholeStepsKeepingTheContents)
{
    MemoryHolder holder(8);
    // The requested 8 bytes plus the header give 40, which is also the growth step.
    EXPECT_EQ(holder.getCapacity(), 40u);
    writeULong(holder, 0x11111111);
    writeULong(holder, 0x22222222);
    writeULong(holder, 0x33333333);
    // Two values fill the 40 bytes exactly; the third needs 44 and brings the second step.
    EXPECT_EQ(holder.getCapacity(), 80u);
    EXPECT_EQ(holder.getGrowthStep(), 40u);

    // A large reservation grows by as many steps as it needs, at once.
    holder.getCurrentOffset(200);
    // The reservation needs 32 + 12 + 200 = 244 bytes. Doubling 80 gives only 160 and six steps
    // only 240, so it takes seven: 280.
    EXPECT_EQ(holder.getCapacity(), 280u);

    holder.rewind();
    std::uint32_t a = 0, b = 0, c = 0;
    readULong(holder, a);
    readULong(holder, b);
    readULong(holder, c);
    EXPECT_EQ(a, 0x11111111u);
    EXPECT_EQ(b, 0x22222222u);
    EXPECT_EQ(c, 0x33333333u);
}

// A block written a little at a time (a saved document, a long dump) is
// moved only a logarithmic number of times: each growth at least doubles it,
// in whole steps, and it never holds more than twice what it needs.
TEST(MemoryHolder, GrowsGeometricallyWhenWrittenALittleAtATime)
{
    MemoryHolder holder(8);
    std::vector<std::uint32_t> capacities{holder.getCapacity()};
    for (std::uint32_t i = 0; i < (1u << 18); ++i) {
        writeULong(holder, i);
        if (holder.getCapacity() != capacities.back())
            capacities.push_back(holder.getCapacity());
    }
    // The values need 1048608 bytes with the header. Doubling from 40 gets there in 15 growths,
    // ending at 1310720, so 16 capacities are seen and 20 leaves some room.
    EXPECT_LE(capacities.size(), 20u);
    for (std::size_t i = 1; i < capacities.size(); ++i) {
        EXPECT_EQ(capacities[i] % holder.getGrowthStep(), 0u);
        EXPECT_GE(capacities[i], 2 * capacities[i - 1]);
    }
    EXPECT_LE(holder.getCapacity(), 2 * holder.getSizeIncludeHeader());

    holder.rewind();
    std::uint32_t value = 0;
    bool intact = true;
    // Stops at the first wrong value, so a broken block gives one failure and not thousands.
    for (std::uint32_t i = 0; i < (1u << 18) && intact; ++i)
        intact = readULong(holder, value) && value == i;
    EXPECT_TRUE(intact);
}

TEST(MemoryHolder, ReservationsThatCannotExistAreRefusedWithNothingChanged)
{
    MemoryHolder holder(8);
    writeULong(holder, 0x11111111);
    // Sizes that wrap in 32 bits. The first two become 0 when rounded up to a slot; 0xFFFFFFF0 is
    // already a multiple of four, but added to position 36 it gives 20, which would seem to fit
    // into the 40 bytes.
    for (std::uint32_t n : {0xFFFFFFFDu, 0xFFFFFFFFu, 0xFFFFFFF0u}) {
        SCOPED_TRACE(n);
        EXPECT_THROW(holder.getCurrentOffset(n), std::bad_alloc);
        EXPECT_THROW(holder.getCurrentPointer(n), std::bad_alloc);
        EXPECT_EQ(holder.getPosition(), MemoryHolder::HeaderSize + 4);
        EXPECT_EQ(holder.getSize(), 4u);
        EXPECT_EQ(holder.getCapacity(), 40u);
    }
}

TEST(MemoryHolder, SeekStaysInsideThePayload)
{
    MemoryHolder empty;
    // Origins are 0 for the block's start, 1 for the position and 2 for the end. Offsets from the
    // start count the header, so 31 is refused and 32 is the first valid one.
    const struct {
        std::int32_t offset;
        int origin;
        int result;
    } cases[] = {{31, 0, -1}, {32, 0, 0}, {0, 2, 0}, {1, 2, -1}, {0, 3, -1}, {-1, 1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(empty.seek(c.offset, c.origin), c.result) << c.offset << "," << c.origin;

    MemoryHolder holder;
    writeULong(holder, 1);
    writeULong(holder, 2);
    EXPECT_EQ(holder.seek(-4, 2), 0);
    EXPECT_EQ(holder.getPosition(), 36u);
    EXPECT_EQ(holder.seek(-4, 1), 0);
    EXPECT_EQ(holder.getPosition(), 32u);
    // The payload ends at 40, so 41 is refused and the position stays where it was.
    EXPECT_EQ(holder.seek(41, 0), -1);
    EXPECT_EQ(holder.getPosition(), 32u);

    MemoryHolder other;
    other.seekSync(holder);
    EXPECT_EQ(other.getPosition(), 32u);

    // Unlike seek, this moves the end as well: cutting at 36 leaves one value of 4 bytes. It never
    // extends, so 100 changes nothing.
    EXPECT_EQ(holder.setCurrentOffset(36), 36u);
    EXPECT_EQ(holder.getSize(), 4u);
    EXPECT_EQ(holder.setCurrentOffset(100), 36u);
    EXPECT_EQ(holder.getSize(), 4u);
}

TEST(MemoryHolder, EndianFlagDecidesHowReadsSwap)
{
    MemoryHolder holder;
    // The bytes are set through the raw pointer, so no writer's byte order is involved and only
    // the flag decides how they read.
    auto* slot = reinterpret_cast<unsigned char*>(holder.getCurrentPointer(4));
    slot[0] = 0x01;
    slot[1] = 0x02;
    slot[2] = 0x03;
    slot[3] = 0x04;

    // Flag 1 takes the first byte as the highest; 2 and 0 take it as the lowest.
    const struct {
        unsigned char flag;
        std::uint32_t value;
    } cases[] = {{1, 0x01020304}, {2, 0x04030201}, {0, 0x04030201}};
    for (const auto& c : cases) {
        holder.setEndian(c.flag);
        holder.rewind();
        std::uint32_t value = 0;
        ASSERT_TRUE(readULong(holder, value));
        EXPECT_EQ(value, c.value) << int(c.flag);
    }

    holder.setEndian(1);
    holder.rewind();
    std::uint16_t shortValue = 0;
    readUShort(holder, shortValue);
    // A short is read from the first two bytes of its slot, under flag 1 as well, so the result is
    // 0x0102 and not 0x0304.
    EXPECT_EQ(shortValue, 0x0102);
}

TEST(MemoryHolder, CopiesShareTheBlockUntilOneWrites)
{
    MemoryHolder a;
    writeULong(a, 7);
    MemoryHolder b(a);
    EXPECT_EQ(a.getShareCount(), 2u);
    EXPECT_EQ(b.getPointer(), a.getPointer());
    // The copy starts at the payload although its source stood at 36, so it can be read without a
    // rewind.
    EXPECT_EQ(b.getPosition(), 32u);

    // A queued copy must not change when its sender writes again.
    writeULong(a, 8);
    // The writer is the one that moves to a new block; the copy keeps the old one, now alone.
    EXPECT_NE(b.getPointer(), a.getPointer());
    EXPECT_EQ(b.getShareCount(), 1u);
    EXPECT_EQ(b.getSize(), 4u);
    std::uint32_t value = 0;
    readULong(b, value);
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(a.getSize(), 8u);

    // Growth of a shared block detaches as well.
    MemoryHolder small(4);
    writeULong(small, 1);
    MemoryHolder queued(small);
    // The block has 36 bytes and this write needs 44, so growing and detaching happen in one call.
    writeULongLong(small, 2);
    EXPECT_EQ(queued.getSize(), 4u);
    EXPECT_EQ(small.getSize(), 12u);
}

TEST(MemoryHolder, ClearOnASharedBlockLeavesTheOthersIntact)
{
    MemoryHolder a;
    writeString(a, "queued");
    a.setEndian(1);
    MemoryHolder b;
    b = a;
    // Clearing gives this holder a block of its own but keeps its byte order flag and capacity.
    a.clear();
    EXPECT_NE(a.getPointer(), b.getPointer());
    EXPECT_EQ(a.getSize(), 0u);
    EXPECT_EQ(a.getEndian(), 1);
    EXPECT_EQ(a.getCapacity(), 1024u);
    // The string was written under flag 2, but the shared block carries the 1 set later. Read that
    // way, the length 6 would become 0x06000000.
    b.setEndian(2);
    std::string text;
    ASSERT_TRUE(readString(b, text));
    EXPECT_EQ(text, "queued");
}

TEST(MemoryHolder, SelfAssignmentKeepsTheHolder)
{
    MemoryHolder a;
    writeString(a, "keep");
    MemoryHolder& alias = a;
    a = alias;
    // Letting go of the old block before taking the new one would free it here, as this holder is
    // its only user.
    EXPECT_EQ(a.getShareCount(), 1u);
    std::string text;
    // Succeeds without a rewind, so assigning a holder to itself still puts the position at the
    // payload start.
    ASSERT_TRUE(readString(a, text));
    EXPECT_EQ(text, "keep");

    MemoryHolder b(a);
    b = a; // already sharing the block
    EXPECT_EQ(a.getShareCount(), 2u);
}

TEST(MemoryHolder, DuplicateIsAPrivateCopyAtThePayloadStart)
{
    MemoryHolder a;
    writeULong(a, 1);
    writeULong(a, 2);
    // Moves the source off the start, so the copy's position of 32 cannot have been carried over.
    a.seek(36, 0);
    a.setEndian(1);
    std::unique_ptr<MemoryHolder> copy(a.duplicate());
    EXPECT_EQ(copy->getPosition(), 32u);
    EXPECT_EQ(copy->getSize(), 8u);
    EXPECT_EQ(copy->getEndian(), 1);
    EXPECT_EQ(copy->getShareCount(), 1u);
    EXPECT_EQ(payload(*copy), payload(a));
    EXPECT_NE(copy->getPointer(), a.getPointer());
}

TEST(MemoryHolder, ReadPastTheEndIsRefused)
{
    MemoryHolder holder;
    // Fills a whole slot, which is why the four-byte read below succeeds once.
    writeUShort(holder, 5);
    holder.rewind();
    std::uint32_t first = 0;
    ASSERT_TRUE(readULong(holder, first));

    std::uint32_t value = 99;
    EXPECT_FALSE(readULong(holder, value));
    // A refused read sets the target to 0, so the earlier 99 must not survive.
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(holder.hasReadError());
    EXPECT_EQ(holder.getSize(), 4u);
    EXPECT_EQ(holder.getPosition(), 36u);

    std::uint64_t wide = 0;
    holder.rewind();
    EXPECT_FALSE(holder.hasReadError());
    // Eight bytes are wanted and four are there; none of them is consumed.
    EXPECT_FALSE(readULongLong(holder, wide));
    EXPECT_EQ(holder.getPosition(), 32u);
}

TEST(MemoryHolder, HostileStringLengthIsRefusedWhole)
{
    // A length of 5 is just beyond the four bytes that follow it, while 0xFFFFFFFF would wrap to 0
    // if it were rounded up to a slot first.
    for (std::uint32_t length : {5u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        MemoryHolder holder;
        writeULong(holder, length);
        writeByte(holder, 'x');
        holder.rewind();
        std::string text = "old";
        EXPECT_FALSE(readString(holder, text)) << length;
        EXPECT_TRUE(text.empty());
        EXPECT_TRUE(holder.hasReadError());
        // The length word is given back too: the position returns to where the string began.
        EXPECT_EQ(holder.getPosition(), 32u);
        EXPECT_EQ(holder.getSize(), 8u);
    }
}

TEST(MemoryHolder, ConcatenateAppendsInOneSlot)
{
    MemoryHolder a, b;
    writeULong(a, 1);
    writeByte(b, 2);
    writeByte(b, 3);
    b.rewind();
    unsigned char skip = 0;
    readByte(b, skip);
    // Appends all 8 bytes of b although its position is already past the first value.
    a += b;
    EXPECT_EQ(a.getSize(), 12u);
    // Appends only what lies after b's position, the second value's 4 bytes.
    a.concatenateRest(b);
    EXPECT_EQ(a.getSize(), 16u);
    // Source and target are the same holder, so the size to copy must be fixed before the end
    // moves: 16 becomes 32, and the copy starts at offset 16.
    a.concatenate(a);
    EXPECT_EQ(a.getSize(), 32u);
    EXPECT_EQ(payload(a)[16], 1);
}

TEST(EventHeader, FieldsRoundTripAndHonourTheFlag)
{
    MemoryHolder holder;
    event_header_t header;
    header.kind = EventKind_Return;
    // Eight different bytes, so a wrong order or a lost half would show.
    header.receiver = 0x1122334455667788ull;
    header.sender = 3;
    header.size = holder.getSize();
    header.type = 0x80100037;
    header.write(holder.getHeaderPointer());

    const event_header_t back = event_header_t::read(holder);
    EXPECT_EQ(back.kind, EventKind_Return);
    EXPECT_EQ(back.receiver, header.receiver);
    EXPECT_EQ(back.sender, 3u);
    EXPECT_EQ(back.type, 0x80100037u);
    EXPECT_EQ(holder.getEndian(), 2);

    holder.setEndian(1);
    // Only the flag changed, not the stored bytes: the 3 in the lowest byte is now taken as the
    // highest. Passing false ignores the flag.
    EXPECT_EQ(event_header_t::read(holder).sender, 0x0300000000000000ull);
    EXPECT_EQ(event_header_t::read(holder, false).sender, 3u);
}
