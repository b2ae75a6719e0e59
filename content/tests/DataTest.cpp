/*
 * Checks the growing byte buffer Data, the WaveformData built on it, the content type tables and
 * the byte reversal in Endian. Data keeps one position for reading and writing, so tests write,
 * rewind and read back, or look at the raw bytes through bytesOf. Byte order differs by layer:
 * typed values in Data are big-endian, while the waveform's common record and key bank fields are
 * little-endian. Calls that cannot be served return a count of 0, -1, null or a result code and
 * leave the buffer as it was.
 */
#include "content/Data.h"
#include "content/ContentTypes.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <cstring>

#include <cstdint>
#include <vector>

using namespace ContSrv;

namespace {

using TestSupport::Bytes;

// Takes the used bytes from the start, whatever the current position is, and does not move it.
Bytes bytesOf(const Data& data)
{
    return {data.getData(), data.getData() + data.getSize()};
}

// Every byte of the record carries the tag, so a key bank that was shifted or partly copied no
// longer equals any keybank(tag).
WaveformData::Keybank keybank(unsigned char tag)
{
    WaveformData::Keybank k;
    k.bytes.fill(tag);
    return k;
}

} // namespace

TEST(ContentTypes, ResultCodesAndNumbersKeepTheirValues)
{
    EXPECT_EQ(ContSrv_ErrCategory, 21u);
    // The category 21 is 0x15 and sits in bits 16 to 23; the low bits number the code.
    // EmptyContent has number 0 and is still different from success.
    EXPECT_EQ(ContRes_EmptyContent, 0x80150000u);
    EXPECT_NE(ContRes_EmptyContent, ContRes_Success);
    EXPECT_EQ(ContRes_ModelError, 0x8015000Cu);
    EXPECT_EQ(ContRes_InvalidParameter, 0x80150022u);
    EXPECT_EQ(ContRes_FileAlreadyExist, 0x80150029u);
    EXPECT_EQ(ContRes_DoNothing, EvtSrv::EvtRes_DoNothing);
    EXPECT_EQ(ContRes_Success, 0x00100001u);
    EXPECT_EQ(ContentNumber_Temporary, 0xFFFFFFu);
    EXPECT_EQ(ContentNumber_BankDrum, 0xFFFFFFF8u);
    EXPECT_EQ(WaveformData::MaxOfKeybankSum, 256);
}

TEST(ContentTypes, NamesPerKind)
{
    // Takes the number and the extension: 0x3F0900 with ".vce" gives "3F0900-Voice.vce".
    EXPECT_STREQ(getContentTypeNames(ContType_Voice).fileNameFormat, "%06X-Voice%s");
    EXPECT_STREQ(getContentTypeNames(ContType_Voice).catalogue, "voice.cfg");
    EXPECT_STREQ(getContentTypeNames(ContType_InitialTemplate).subdirectory, "inittemplate/");
    EXPECT_STREQ(getContentTypeNames(ContType_WaveImage).extension, ".wim");
    EXPECT_STREQ(getContentTypeNames(ContType_SeqChain).fixedFileName, "seqchain.sqc");
    // Numbers without names, however large, give empty texts and not null, so callers can join
    // them without a check.
    for (std::uint32_t extra : {25u, 33u, 42u, 1000u}) {
        const ContentTypeNames& names = getContentTypeNames(extra);
        EXPECT_STREQ(names.extension, "") << extra;
        EXPECT_STREQ(names.subdirectory, "") << extra;
        EXPECT_STREQ(names.catalogue, "") << extra;
    }
}

TEST(Data, TypedValuesAreBigEndian)
{
    Data data;
    const std::uint16_t shortValue = 0x1234;
    const std::uint32_t longValue = 0x01020304;
    EXPECT_EQ(data.write(&shortValue, 1), 1u);
    EXPECT_EQ(data.write(&longValue, 1), 1u);
    // A 64-bit value is stored in 4 bytes: the upper half 0xAABBCCDD is dropped. The three writes
    // therefore make 2 + 4 + 4 = 10 bytes.
    EXPECT_EQ(data.write(std::uint64_t{0xAABBCCDD11223344}), 1u);
    EXPECT_EQ(bytesOf(data), (Bytes{0x12, 0x34, 1, 2, 3, 4, 0x11, 0x22, 0x33, 0x44}));

    data.rewind();
    std::uint16_t s = 0;
    std::uint32_t l = 0;
    // Starts with all bits set to show that reading the 4 bytes also clears the upper half.
    std::uint64_t q = 0xFFFFFFFFFFFFFFFF;
    EXPECT_EQ(data.read(&s, 1), 1u);
    EXPECT_EQ(data.read(&l, 1), 1u);
    EXPECT_EQ(data.read(&q), 1u);
    EXPECT_EQ(s, 0x1234);
    EXPECT_EQ(l, 0x01020304u);
    EXPECT_EQ(q, 0x11223344u);
    EXPECT_TRUE(data.isEnd());
}

// Seven bits go into each byte, highest group first, and the top bit marks that another byte
// follows. 0x80 is 1 * 128 + 0, hence 0x81 0x00. 32 bits need five bytes, the first with just the
// top 4 bits: 0x80 | 0x0F = 0x8F.
TEST(Data, VariableLengthQuantities)
{
    const struct {
        std::uint32_t value;
        Bytes bytes;
    } cases[] = {
        {0, {0x00}},
        {0x7F, {0x7F}},
        {0x80, {0x81, 0x00}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0xFFFFFFFF, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& c : cases) {
        Data data;
        EXPECT_EQ(data.writeVarData(c.value), c.bytes.size()) << c.value;
        EXPECT_EQ(bytesOf(data), c.bytes) << c.value;
    }
}

TEST(Data, ReadsStopAtTheUsedEnd)
{
    Data data;
    const unsigned char bytes[3] = {0xA1, 0xA2, 0xA3};
    data.write(bytes, 3);
    data.rewind();
    std::uint16_t values[5] = {};
    // Three bytes hold one complete 16-bit value; the odd byte stays unread and is still available
    // to a byte-wise read.
    EXPECT_EQ(data.read(values, 5), 1u);
    EXPECT_EQ(values[0], 0xA1A2);
    std::uint64_t one = 7;
    // The value needs 4 bytes and one is left, so nothing is read and the target keeps its 7.
    EXPECT_EQ(data.read(&one), 0u);
    EXPECT_EQ(one, 7u);
    unsigned char rest[8] = {};
    EXPECT_EQ(data.read(rest, 8), 1u);
    EXPECT_EQ(rest[0], 0xA3);
    EXPECT_EQ(data.read(rest, 8), 0u);
}

// The second argument is the origin as for fseek: 0 start, 1 current position, 2 end. The end
// itself is a valid position; one past it, a negative one or an unknown origin is refused without
// moving.
TEST(Data, SeekStaysInsideThePayload)
{
    Data data;
    data.write("abcdef", 6);
    EXPECT_EQ(data.seek(0, 2), 0);
    EXPECT_EQ(data.tell(), 6);
    EXPECT_TRUE(data.isEnd());
    EXPECT_EQ(data.seek(1, 2), -1);
    EXPECT_EQ(data.seek(-1, 0), -1);
    EXPECT_EQ(data.seek(0, 3), -1);
    EXPECT_EQ(data.tell(), 6);
    EXPECT_EQ(data.seek(-2, 1), 0);
    EXPECT_EQ(data.tell(), 4);
    // From position 4 the sum no longer fits a signed 32-bit number, so it must not wrap to a
    // negative position.
    EXPECT_EQ(data.seek(0x7FFFFFFF, 1), -1);
}

TEST(Data, ReadOnlyBufferRefusesWrites)
{
    // In read mode the size is the content: 10 zero bytes are there from the start, with the
    // position at 0.
    Data data(OpenMode_Read, 10);
    EXPECT_EQ(data.getSize(), 10u);
    EXPECT_EQ(data.tell(), 0);
    const unsigned char byte = 1;
    const std::uint32_t value = 1;
    EXPECT_EQ(data.write(&byte, 1), 0u);
    EXPECT_EQ(data.write(&value, 1), 0u);
    EXPECT_EQ(data.write(std::uint64_t{1}), 0u);
    EXPECT_EQ(data.write("abc", Data::WholeString), 0u);
    EXPECT_EQ(data.writeVarData(5), 0u);
    EXPECT_FALSE(data.clear());
    EXPECT_EQ(data.getSize(), 10u);
    // Reading hands out only what is there, and never grows the buffer.
    EXPECT_EQ(bytesOf(data), Bytes(10, 0));
    // The call hands out the bytes and moves past them, so this one uses up all 10 and the next
    // request for a single byte gets null.
    EXPECT_NE(data.getCurrentPointer(10), nullptr);
    EXPECT_EQ(data.getCurrentPointer(1), nullptr);
    EXPECT_EQ(data.getSize(), 10u);
}

TEST(Data, ModesThatFillTheirSizeAndModesThatStartEmpty)
{
    EXPECT_EQ(Data(OpenMode_ReadWrite, 6).getSize(), 6u);
    // In write mode the size given does not count as content.
    EXPECT_EQ(Data(OpenMode_Write, 6).getSize(), 0u);
    Data data;
    EXPECT_EQ(data.getMode(), OpenMode_Write);
    data.write("xy", 2);
    EXPECT_TRUE(data.clear());
    EXPECT_EQ(data.getSize(), 0u);
}

TEST(Data, TextsAndStringPointers)
{
    Data data;
    // WholeString takes in the terminator, hence 4 bytes for "abc". A length of 0 really means
    // nothing, and a plain length such as 2 adds no terminator.
    EXPECT_EQ(data.write("abc", Data::WholeString), 4u);
    EXPECT_EQ(data.write("de", 0), 0u);
    EXPECT_EQ(data.write("xyz", 2), 2u);
    EXPECT_EQ(bytesOf(data), (Bytes{'a', 'b', 'c', 0, 'x', 'y'}));
    data.rewind();
    EXPECT_STREQ(data.getStringPointer(), "abc");
    // The position moves past the terminator to the next text.
    EXPECT_EQ(data.tell(), 4);
    // No terminator before the end: nothing is handed out or moved.
    EXPECT_EQ(data.getStringPointer(), nullptr);
    EXPECT_EQ(data.tell(), 4);
}

TEST(Data, GetCurrentPointerGrowsAWritableBuffer)
{
    Data data(OpenMode_Write, 4);
    unsigned char* p = data.getCurrentPointer(0);
    EXPECT_EQ(data.tell(), 0);
    // The pointer must be fetched again after growth, because the block may have moved. The
    // position ends up behind the 100 bytes.
    p = data.getCurrentPointer(100);
    ASSERT_NE(p, nullptr);
    p[99] = 0x5A;
    EXPECT_EQ(data.getSize(), 100u);
    EXPECT_EQ(data.tell(), 100);
    EXPECT_EQ(data.getData()[99], 0x5A);
}

// A copy shares the bytes but has a position of its own, starting at 0. The first write gives the
// writer its own block, so the other object does not see the change.
TEST(Data, CopiesShareUntilOneWrites)
{
    Data original;
    original.write("abcd", 4);
    Data copy(original);
    EXPECT_EQ(copy.tell(), 0);
    EXPECT_EQ(copy.getData(), original.getData());
    // Moved to the end so that the write appends to the shared bytes.
    copy.seek(0, 2);
    copy.write("e", 1);
    EXPECT_EQ(bytesOf(copy), (Bytes{'a', 'b', 'c', 'd', 'e'}));
    EXPECT_EQ(bytesOf(original), (Bytes{'a', 'b', 'c', 'd'}));

    Data assigned(OpenMode_Read, 0);
    assigned = original;
    // Assignment takes over the mode too, so an object created read-only can be cleared
    // afterwards.
    EXPECT_EQ(assigned.getMode(), OpenMode_Write);
    EXPECT_TRUE(assigned.clear());
    EXPECT_EQ(original.getSize(), 4u);
}

TEST(Data, WritingFromItsOwnBytes)
{
    Data data(OpenMode_Write, 4);
    data.write("abcd", 4);
    // The source lies in the block that the write has to grow.
    EXPECT_EQ(data.write(data.getData(), 4), 4u);
    EXPECT_EQ(bytesOf(data), (Bytes{'a', 'b', 'c', 'd', 'a', 'b', 'c', 'd'}));
}

TEST(WaveformData, NewWaveformHoldsTheZeroCommonRecord)
{
    WaveformData waveform;
    EXPECT_EQ(waveform.getSize(), 4u);
    EXPECT_EQ(waveform.getKeybankSum(), 0);
    EXPECT_EQ(waveform.getPitchOffsetTableNumber(), 0);
    EXPECT_EQ(waveform.getFreeKeybankSum(), 256);
    EXPECT_EQ(bytesOf(waveform), (Bytes{0, 0, 0, 0}));

    // A writable waveform gets its 4-byte record even when size 0 is asked for; a read-only one
    // stays empty and reports 0 key banks.
    EXPECT_EQ(WaveformData(OpenMode_ReadWrite, 0).getSize(), 4u);
    EXPECT_EQ(WaveformData(OpenMode_Read, 0).getSize(), 0u);
    EXPECT_EQ(WaveformData(OpenMode_Read, 0).getKeybankSum(), 0);
}

TEST(WaveformData, CommonRecordIsHostOrder)
{
    WaveformData waveform;
    EXPECT_EQ(waveform.setPitchOffsetTableNumber(0x0102), ContRes_Success);
    EXPECT_EQ(waveform.addKeybank(keybank(9)), ContRes_Success);
    EXPECT_EQ(waveform.getSize(), 4u + 68);
    // The key bank count takes the first two bytes, the table number the next two, each low byte
    // first on a little-endian host: 1 gives 1, 0 and 0x0102 gives 2, 1.
    EXPECT_EQ(Bytes(waveform.getData(), waveform.getData() + 4), (Bytes{1, 0, 0x02, 0x01}));
    EXPECT_EQ(waveform.getPitchOffsetTableNumber(), 0x0102);
    // With 2 bytes the table number's place is missing. That is reported ahead of the read-only
    // mode, which gives ContRes_WriteError when the record is complete.
    EXPECT_EQ(WaveformData(OpenMode_Read, 2).setPitchOffsetTableNumber(1), ContRes_SeekError);
}

TEST(WaveformData, InsertAndRemoveKeepTheOrder)
{
    WaveformData waveform;
    for (unsigned char tag : {1, 2, 3})
        ASSERT_EQ(waveform.addKeybank(keybank(tag)), ContRes_Success);
    // The tags 1, 2, 3 move up by one, so afterwards each tag equals its index.
    EXPECT_EQ(waveform.insertKeybank(keybank(0), 0), ContRes_Success);
    ASSERT_EQ(waveform.getKeybankSum(), 4);
    for (unsigned char i = 0; i < 4; ++i) {
        WaveformData::Keybank k;
        ASSERT_EQ(waveform.getKeybank(k, i), ContRes_Success);
        EXPECT_EQ(k, keybank(i)) << int(i);
    }

    EXPECT_EQ(waveform.removeKeybank(1), ContRes_Success);
    EXPECT_EQ(waveform.getKeybankSum(), 3);
    // 4 + 3 * 68 bytes: the later key banks moved down and the freed record at the end is gone.
    EXPECT_EQ(waveform.getSize(), 208u);
    const unsigned char expected[] = {0, 2, 3};
    for (unsigned char i = 0; i < 3; ++i) {
        WaveformData::Keybank k;
        ASSERT_EQ(waveform.getKeybank(k, i), ContRes_Success);
        EXPECT_EQ(k, keybank(expected[i]));
    }

    // Insertion at the end appends.
    EXPECT_EQ(waveform.insertKeybank(keybank(7), 3), ContRes_Success);
    WaveformData::Keybank last;
    EXPECT_EQ(waveform.getKeybank(last, 3), ContRes_Success);
    EXPECT_EQ(last, keybank(7));
    // The index may be at most the current count, 4 here; a gap is not filled up.
    EXPECT_EQ(waveform.insertKeybank(keybank(8), 9), ContRes_DoNothing);
}

TEST(WaveformData, IndexesOutOfRangeDoNothing)
{
    WaveformData waveform;
    waveform.addKeybank(keybank(1));
    WaveformData::Keybank k;
    EXPECT_EQ(waveform.getKeybank(k, 1), ContRes_DoNothing);
    // setKeybank replaces existing records and does not append, even at the index right after the
    // last.
    EXPECT_EQ(waveform.setKeybank(k, 1), ContRes_DoNothing);
    EXPECT_EQ(waveform.removeKeybank(1), ContRes_DoNothing);
    EXPECT_EQ(waveform.setKeybank(keybank(5), 0), ContRes_Success);
    EXPECT_EQ(waveform.getKeybank(k, 0), ContRes_Success);
    EXPECT_EQ(k, keybank(5));
}

TEST(WaveformData, TheTwoHundredFiftySeventhKeybankIsRefused)
{
    WaveformData waveform;
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(waveform.addKeybank(keybank(static_cast<unsigned char>(i))), ContRes_Success);
    EXPECT_EQ(waveform.getFreeKeybankSum(), 0);
    // 4 + 256 * 68 = 17412 bytes; a refused key bank must change neither this nor the count.
    const std::uint64_t size = waveform.getSize();
    EXPECT_EQ(waveform.addKeybank(keybank(1)), ContRes_DoNothing);
    EXPECT_EQ(waveform.insertKeybank(keybank(1), 0), ContRes_DoNothing);
    EXPECT_EQ(waveform.getSize(), size);
    EXPECT_EQ(waveform.getKeybankSum(), 256);
}

TEST(WaveformData, CountThatPromisesMissingBytesIsRefused)
{
    // A waveform read from a file whose count claims 3 key banks but holds
    // one: the missing ones are never read or written.
    WaveformData waveform(OpenMode_ReadWrite, 4 + 68);
    // The low byte of the count. The buffer has 72 bytes, while key bank 2 would lie at 4 + 2 * 68
    // = 140.
    waveform.getData()[0] = 3;
    WaveformData::Keybank k;
    EXPECT_EQ(waveform.getKeybank(k, 0), ContRes_Success);
    // Index 2 is below the count, so it passes the range check and fails on the missing bytes;
    // that is why the code is ContRes_SeekError and not ContRes_DoNothing.
    EXPECT_EQ(waveform.getKeybank(k, 2), ContRes_SeekError);
    EXPECT_EQ(waveform.setKeybank(k, 2), ContRes_SeekError);
    EXPECT_EQ(waveform.addKeybank(k), ContRes_SeekError);
    EXPECT_EQ(waveform.getSize(), 4u + 68);
}

TEST(WaveformData, BufferShorterThanTheCommonRecordHoldsNoKeybank)
{
    for (std::uint64_t size : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(size);
        WaveformData waveform(OpenMode_Read, size);
        if (size > 0)
            std::memset(waveform.getData(), 0x05, size);
        // The bytes hold 5, so a count read from an incomplete record would not be 0.
        EXPECT_EQ(waveform.getKeybankSum(), 0u);
        EXPECT_EQ(waveform.getFreeKeybankSum(), 256u);
    }
}

TEST(WaveformData, ReadOnlyWaveformRefusesChanges)
{
    WaveformData waveform(OpenMode_Read, 4);
    // The record is complete and there is room for more key banks, so the mode alone causes the
    // refusal.
    EXPECT_EQ(waveform.addKeybank(keybank(1)), ContRes_WriteError);
    EXPECT_EQ(waveform.setPitchOffsetTableNumber(3), ContRes_WriteError);
    EXPECT_EQ(waveform.getKeybankSum(), 0);
}

TEST(WaveformData, KeybankFieldsAreLittleEndian)
{
    WaveformData::Keybank k;
    k.setU32(WaveformData::Keybank::Offset_WaveIdLeft, 0x11223344);
    k.setU16(20, 0xABCD);
    k.setU8(WaveformData::Keybank::Offset_Channels, 2);
    // The lowest byte 0x44 comes first, at the field's offset 60, and the highest at 63, the
    // reverse of what Data does with typed values.
    EXPECT_EQ(k.bytes[60], 0x44);
    EXPECT_EQ(k.bytes[63], 0x11);
    EXPECT_EQ(k.bytes[20], 0xCD);
    EXPECT_EQ(k.getU32(WaveformData::Keybank::Offset_WaveIdLeft), 0x11223344u);
    EXPECT_EQ(k.getU16(20), 0xABCD);
    EXPECT_EQ(k.getU8(11), 2);
}

TEST(Endian, ReverseInPlace)
{
    unsigned char bytes[] = {1, 2, 3, 4};
    // The arguments after the pointer are element size and count: (4, 1) turns around all four
    // bytes, (2, 2) swaps within each pair, so 4 3 2 1 becomes 3 4 1 2.
    EXPECT_EQ(Endian::reverse(bytes, 4, 1), ContRes_Success);
    EXPECT_EQ(Bytes(bytes, bytes + 4), (Bytes{4, 3, 2, 1}));
    EXPECT_EQ(Endian::reverse(bytes, 2, 2), ContRes_Success);
    EXPECT_EQ(Bytes(bytes, bytes + 4), (Bytes{3, 4, 1, 2}));
    // Single bytes have nothing to reverse, which counts as success; an element size of 3 is not
    // supported. Neither call changes the bytes.
    EXPECT_EQ(Endian::reverse(bytes, 1, 4), ContRes_Success);
    EXPECT_EQ(Endian::reverse(bytes, 3, 1), ContRes_DoNothing);
    EXPECT_EQ(Bytes(bytes, bytes + 4), (Bytes{3, 4, 1, 2}));
    EXPECT_EQ(Endian::Big, 0u);
    EXPECT_EQ(Endian::Little, 1u);
}
