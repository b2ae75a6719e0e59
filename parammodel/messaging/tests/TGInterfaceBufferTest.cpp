/*
 * Checks TGInterfaceBuffer, which collects 8-byte records, four code bytes followed by four data
 * bytes, for a tone generator command. Adding a record appends it and makes it the last one;
 * setParamCode and setParamData rewrite one half of a record given by its pointer, while resetUsed
 * and setUsed move the used end. Record pointers lead straight into the buffer's block, so they
 * are good only while that block and its used length last. The closing tests copy a buffer and
 * keep writing, to show that the other holders' records and counts stay the same.
 */
#include "parammodel/messaging/messages/TGInterfaceBuffer.h"
#include "tests/support/CapturingSendBridge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

using CMA::TGInterfaceBuffer;
using CMA::Testing::CapturingSendBridge;

namespace {

using TestSupport::Bytes;

Bytes recordAt(const TGInterfaceBuffer& buffer, std::uint32_t index)
{
    // No range check is made here: the index must be below getBulkSize for the bytes to belong to
    // a record.
    const std::uint8_t* record = buffer.getRecords() + index * TGInterfaceBuffer::RecordSize;
    return {record, record + TGInterfaceBuffer::RecordSize};
}

Bytes lastRecordOf(const TGInterfaceBuffer& buffer)
{
    const std::uint8_t* record = buffer.getLastRecord();
    // An empty buffer has no last record. Returning no bytes turns that into a failed comparison
    // instead of a read through null.
    return record == nullptr ? Bytes{} : Bytes(record, record + TGInterfaceBuffer::RecordSize);
}

} // namespace

// Plain values are stored big-endian and right-aligned in the data half. Type2 splits at bit 7:
// 0x3FFF gives 0x7F, 0x7F, while 0xFFFF gives 0xFF, 0x7F because the upper byte is not cut to 7
// bits. Type3 spreads four nibbles over four bytes. The effect form splits like Type2 and sets
// 0x80 in the upper byte for a preset: 0x0123 gives 0x02, 0x23, or 0x82, 0x23.
TEST(TGInterfaceBuffer, EveryEncodingGivesItsRecord)
{
    const std::uint8_t code[4] = {0x01, 0x02, 0x03, 0x04};
    const std::uint8_t data[4] = {0xD0, 0xD1, 0xD2, 0xD3};
    const struct {
        const char* name;
        std::function<void(TGInterfaceBuffer&)> add;
        Bytes expected;
    } cases[] = {
        {"8-bit", [](auto& b) { b.addParameInterface(1, 2, 3, 4, std::uint8_t{0xAB}); }, {1, 2, 3, 4, 0, 0, 0, 0xAB}},
        {"16-bit",
         [](auto& b) { b.addParameInterface(1, 2, 3, 4, std::uint16_t{0xABCD}); },
         {1, 2, 3, 4, 0, 0, 0xAB, 0xCD}},
        {"32-bit",
         [](auto& b) { b.addParameInterface(1, 2, 3, 4, std::uint32_t{0x12345678}); },
         {1, 2, 3, 4, 0x12, 0x34, 0x56, 0x78}},
        {"given bytes", [&](auto& b) { b.addParameInterface(1, 2, 3, 4, data); }, {1, 2, 3, 4, 0xD0, 0xD1, 0xD2, 0xD3}},
        {"code bytes, given bytes",
         [&](auto& b) { b.addParameInterface(code, data); },
         {1, 2, 3, 4, 0xD0, 0xD1, 0xD2, 0xD3}},
        {"code bytes, 8-bit",
         [&](auto& b) { b.addParameInterface(code, std::uint8_t{0x7F}); },
         {1, 2, 3, 4, 0, 0, 0, 0x7F}},
        {"code bytes, 16-bit",
         [&](auto& b) { b.addParameInterface(code, std::uint16_t{0x0102}); },
         {1, 2, 3, 4, 0, 0, 0x01, 0x02}},
        {"code bytes, 32-bit",
         [&](auto& b) { b.addParameInterface(code, std::uint32_t{0xF4200001}); },
         {1, 2, 3, 4, 0xF4, 0x20, 0x00, 0x01}},
        {"Type2", [](auto& b) { b.addParameInterfaceType2(1, 2, 3, 4, 0x3FFF); }, {1, 2, 3, 4, 0, 0, 0x7F, 0x7F}},
        {"Type2 above 14 bits",
         [](auto& b) { b.addParameInterfaceType2(1, 2, 3, 4, 0xFFFF); },
         {1, 2, 3, 4, 0, 0, 0xFF, 0x7F}},
        {"Type3", [](auto& b) { b.addParameInterfaceType3(1, 2, 3, 4, 0xABCD); }, {1, 2, 3, 4, 0x0A, 0x0B, 0x0C, 0x0D}},
        {"effect, preset",
         [](auto& b) { b.addEffectParameInterface(1, 2, 3, 4, 0x0123, true); },
         {1, 2, 3, 4, 0x00, 0x00, 0x82, 0x23}},
        {"effect, no preset",
         [](auto& b) { b.addEffectParameInterface(1, 2, 3, 4, 0x0123, false); },
         {1, 2, 3, 4, 0x00, 0x00, 0x02, 0x23}},
    };
    for (const auto& c : cases) {
        // A fresh buffer per case, so the record at index 0 and the last record must be the same
        // one.
        TGInterfaceBuffer buffer;
        c.add(buffer);
        EXPECT_EQ(buffer.getBulkSize(), 1u) << c.name;
        EXPECT_EQ(recordAt(buffer, 0), c.expected) << c.name;
        EXPECT_EQ(lastRecordOf(buffer), c.expected) << c.name;
    }
}

TEST(TGInterfaceBuffer, BulkSizeUsedAndReset)
{
    TGInterfaceBuffer buffer;
    EXPECT_EQ(buffer.getBulkSize(), 0u);
    EXPECT_EQ(buffer.getLastRecord(), nullptr);
    for (std::uint8_t i = 0; i < 5; ++i)
        buffer.addParameInterface(i, 0, 0, 0, std::uint8_t{i});
    EXPECT_EQ(buffer.getBulkSize(), 5u);

    buffer.resetUsed();
    EXPECT_EQ(buffer.getBulkSize(), 0u);
    // Just the holder's header is left, so the used payload is empty.
    EXPECT_EQ(buffer.getSizeIncludeHeader(), EvtSrv::MemoryHolder::HeaderSize);
    EXPECT_EQ(buffer.getLastRecord(), nullptr);
    // The first record after a reset goes to index 0 again, over the old one.
    buffer.addParameInterface(9, 9, 9, 9, std::uint8_t{9});
    EXPECT_EQ(buffer.getBulkSize(), 1u);
    EXPECT_EQ(recordAt(buffer, 0), (Bytes{9, 9, 9, 9, 0, 0, 0, 9}));

    // setUsed counts payload bytes; bytes that become used read as zero.
    buffer.setUsed(24);
    // 24 payload bytes are three records of 8.
    EXPECT_EQ(buffer.getBulkSize(), 3u);
    // This place held the record {2, 0, 0, 0, 0, 0, 0, 2} before the reset, so the zeros show that
    // old contents do not come back.
    EXPECT_EQ(recordAt(buffer, 2), Bytes(8, 0));
    EXPECT_EQ(buffer.getLastRecord(), buffer.getRecords()); // still the record appended last
    // With no bytes used, the last record has to be forgotten too, or its pointer would lie beyond
    // the used end.
    buffer.setUsed(0);
    EXPECT_EQ(buffer.getBulkSize(), 0u);
    EXPECT_EQ(buffer.getLastRecord(), nullptr);
}

// A buffer that starts with room for one record grows as records arrive;
// the last record stays the one appended last and can still be rewritten.
TEST(TGInterfaceBuffer, GrowthKeepsEveryRecordAndTheLastOne)
{
    TGInterfaceBuffer buffer(12);
    for (std::uint8_t i = 1; i <= 20; ++i)
        buffer.addParameInterface(i, i, i, i, std::uint8_t{i});
    EXPECT_EQ(buffer.getBulkSize(), 20u);
    EXPECT_EQ(recordAt(buffer, 0), (Bytes{1, 1, 1, 1, 0, 0, 0, 1}));
    EXPECT_EQ(lastRecordOf(buffer), (Bytes{20, 20, 20, 20, 0, 0, 0, 20}));

    // Both pointers are fetched after the growth, since one taken earlier could lead into a block
    // the buffer has left.
    EXPECT_TRUE(buffer.setParamData(buffer.getLastRecord(), 0x0A, 0x0B, 0x0C, 0x0D));
    EXPECT_TRUE(buffer.setParamCode(buffer.getRecords(), 0x70, 0x71, 0x72, 0x73));
    // Each call changes its own half: the code bytes stay 20 here, and the data bytes of record 0
    // below stay 0, 0, 0, 1.
    EXPECT_EQ(recordAt(buffer, 19), (Bytes{20, 20, 20, 20, 0x0A, 0x0B, 0x0C, 0x0D}));
    EXPECT_EQ(recordAt(buffer, 0), (Bytes{0x70, 0x71, 0x72, 0x73, 0, 0, 0, 1}));
}

TEST(TGInterfaceBuffer, RecordRewritesOutsideTheBufferAreRefused)
{
    TGInterfaceBuffer buffer;
    buffer.addParameInterface(1, 1, 1, 1, std::uint8_t{1});
    buffer.addParameInterface(2, 2, 2, 2, std::uint8_t{2});
    TGInterfaceBuffer other;
    other.addParameInterface(3, 3, 3, 3, std::uint8_t{3});
    const Bytes before(buffer.getHeaderPointer(), buffer.getEndPointer());

    // A pointer is accepted when it is the start of a used record. With two records that means
    // offsets 0 and 8 from getRecords: offsets 1 and 12 fall inside a record, and 16 is a multiple
    // of 8 but already the used end.
    const struct {
        const char* name;
        const std::uint8_t* record;
    } refused[] = {
        {"null", nullptr},
        {"the header", buffer.getHeaderPointer()},
        {"inside a record", buffer.getRecords() + 1},
        {"half a record before the end", buffer.getEndPointer() - 4},
        {"the used end", buffer.getEndPointer()},
        {"another buffer", other.getRecords()},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(buffer.setParamCode(r.record, 9, 9, 9, 9)) << r.name;
        EXPECT_FALSE(buffer.setParamData(r.record, 9, 9, 9, 9)) << r.name;
    }
    // Compared from the header on, so a refused call that still wrote something there would show
    // as well.
    EXPECT_EQ(Bytes(buffer.getHeaderPointer(), buffer.getEndPointer()), before);
    EXPECT_EQ(recordAt(other, 0), (Bytes{3, 3, 3, 3, 0, 0, 0, 3}));

    // A record that was cut off by resetUsed is no longer inside the buffer.
    const std::uint8_t* second = buffer.getRecords() + TGInterfaceBuffer::RecordSize;
    buffer.resetUsed();
    EXPECT_FALSE(buffer.setParamData(second, 9, 9, 9, 9));
}

// A command sent from the buffer, held by a queued event, keeps its records
// while the buffer is emptied and fills with a longer command.
TEST(TGInterfaceBuffer, QueuedCopyKeepsItsRecords)
{
    TGInterfaceBuffer buffer(12);
    CapturingSendBridge bridge;
    bridge.watchTgBuffer(buffer);

    buffer.addParameInterface(0, 0, 0, 0, std::uint8_t{127});
    bridge.sendTgCommand(0xF0000301, buffer.getRecords());
    // Both kinds of copy are made before resetUsed: a plain holder, as an event would keep, and a
    // full TGInterfaceBuffer, which must also keep its own count of 1.
    const EvtSrv::MemoryHolder queued(buffer);
    const TGInterfaceBuffer queuedBuffer(buffer);
    buffer.resetUsed();

    for (std::uint8_t i = 0; i < 3; ++i)
        buffer.addParameInterfaceType2(0x10, 0, i, 0, 0x1000);
    // Rewrites the data half of the first new record, so its 0x20, 0x00 from 0x1000 gives way to
    // 1, 2, 3, 4 before the send. The third record keeps the Type2 bytes.
    EXPECT_TRUE(buffer.setParamData(buffer.getRecords(), 1, 2, 3, 4));
    bridge.sendTgCommand(0xF4000001, buffer.getRecords());

    const Bytes first = {0, 0, 0, 0, 0, 0, 0, 127};
    EXPECT_EQ(Bytes(queued.getPointer(), queued.getEndPointer()), first);
    EXPECT_EQ(recordAt(queuedBuffer, 0), first);
    EXPECT_EQ(queuedBuffer.getBulkSize(), 1u);

    ASSERT_EQ(bridge.tgCommands.size(), 2u);
    EXPECT_EQ(bridge.tgCommands[0].command, 0xF0000301u);
    ASSERT_EQ(bridge.tgCommands[0].records.size(), 1u);
    EXPECT_EQ(Bytes(bridge.tgCommands[0].records[0].begin(), bridge.tgCommands[0].records[0].end()), first);
    ASSERT_EQ(bridge.tgCommands[1].records.size(), 3u);
    EXPECT_EQ(Bytes(bridge.tgCommands[1].records[0].begin(), bridge.tgCommands[1].records[0].end()),
              (Bytes{0x10, 0, 0, 0, 1, 2, 3, 4}));
    EXPECT_EQ(Bytes(bridge.tgCommands[1].records[2].begin(), bridge.tgCommands[1].records[2].end()),
              (Bytes{0x10, 0, 2, 0, 0, 0, 0x20, 0x00}));
}

TEST(TGInterfaceBuffer, CopiesShareRecordsAndAppendBehindThem)
{
    TGInterfaceBuffer buffer;
    buffer.addParameInterface(1, 0, 0, 0, std::uint8_t{1});
    buffer.addParameInterface(2, 0, 0, 0, std::uint8_t{2});

    // The cast selects construction from a plain holder instead of the copy constructor. The count
    // and the last record must then come out right from the holder's contents.
    TGInterfaceBuffer fromHolder(static_cast<const EvtSrv::MemoryHolder&>(buffer));
    EXPECT_EQ(fromHolder.getBulkSize(), 2u);
    EXPECT_EQ(lastRecordOf(fromHolder), (Bytes{2, 0, 0, 0, 0, 0, 0, 2}));

    TGInterfaceBuffer assigned(12);
    // The assigned buffer takes over the two records in place of its own empty block.
    assigned = buffer;
    assigned.rewind(); // a reader's position does not move where records go
    assigned.addParameInterface(3, 0, 0, 0, std::uint8_t{3});
    EXPECT_EQ(assigned.getBulkSize(), 3u);
    EXPECT_EQ(recordAt(assigned, 0), (Bytes{1, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(lastRecordOf(assigned), (Bytes{3, 0, 0, 0, 0, 0, 0, 3}));
    // The append went to a private block, so the two other holders still count 2.
    EXPECT_EQ(buffer.getBulkSize(), 2u);
    EXPECT_EQ(fromHolder.getBulkSize(), 2u);
}
