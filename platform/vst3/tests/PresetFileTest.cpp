/*
 * Pins down the byte layout that buildPresetFile writes and the damage that readPresetFile must
 * refuse. A file is a 48-byte header, the chunk data back to back, and a list that gives each
 * chunk's id, offset and size. The builder is checked against computed offsets and against a
 * recorded file, then the reader is checked by round trip and with copies of a good file in which
 * one field is altered or the end is cut off.
 */
#include "platform/vst3/PresetFile.h"
#include "platform/byteorder/ByteOrder.h"

#include <gtest/gtest.h>

#include <string>

using namespace vst3;

namespace {

// Reads 8 little-endian bytes as a signed number. There is no bounds check, so the caller must
// know that at + 8 lies within the buffer.
std::int64_t le64(const std::vector<char>& b, std::size_t at)
{
    return static_cast<std::int64_t>(ByteOrder::loadLE(reinterpret_cast<const unsigned char*>(b.data()) + at, 8));
}

std::int32_t le32(const std::vector<char>& b, std::size_t at)
{
    return static_cast<std::int32_t>(ByteOrder::loadLE32(reinterpret_cast<const unsigned char*>(b.data()) + at));
}

TEST(PresetFile, HeaderChunksAndListAreWhereTheListSays)
{
    const Uid cid = makeUid(0xA1E43FCB, 0xF50A4906, 0xBCBDFED1, 0x2647F23B);
    // The empty first chunk is deliberate input: it adds no data but still takes a list entry, and
    // the next chunk then starts at the same offset.
    const std::vector<PresetChunk> chunks = {
        {kComponentStateChunk, {}},
        {kControllerStateChunk, {1, 0, 0, 0, 9, 0, 0, 0}},
        {kMetaInfoChunk, {'<', 'x', '/', '>'}},
    };
    const std::vector<char> file = buildPresetFile(cid, chunks);

    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "VST3");
    EXPECT_EQ(le32(file, 4), 1);
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 40), "A1E43FCBF50A4906BCBDFED12647F23B");
    // The header is 4 bytes of magic, 4 of version, 32 hex digits of class id and, from byte 40,
    // this 8-byte list offset, which makes 48.
    const std::int64_t list = le64(file, 40);
    EXPECT_EQ(list, 48 + 0 + 8 + 4);
    // The list starts at 60 with 4 bytes of tag and 4 of count, then has 20 bytes per entry: 60 +
    // 8 + 60 = 128.
    ASSERT_EQ(static_cast<std::int64_t>(file.size()), list + 8 + 3 * 20);
    EXPECT_EQ(std::string(file.begin() + list, file.begin() + list + 4), "List");
    EXPECT_EQ(le32(file, static_cast<std::size_t>(list + 4)), 3);

    const struct {
        const char* id;
        std::int64_t offset;
        std::int64_t size;
    } expected[] = {{"Comp", 48, 0}, {"Cont", 48, 8}, {"Info", 56, 4}};
    for (std::size_t i = 0; i < 3; ++i) {
        // An entry is a 4-byte id, an 8-byte offset and an 8-byte size, hence the + 4 and + 12
        // below. Entry 1 starts at 60 + 8 + 20 = 88.
        const auto entry = static_cast<std::size_t>(list + 8) + i * 20;
        EXPECT_EQ(std::string(file.begin() + static_cast<std::ptrdiff_t>(entry),
                              file.begin() + static_cast<std::ptrdiff_t>(entry) + 4),
                  expected[i].id);
        EXPECT_EQ(le64(file, entry + 4), expected[i].offset) << expected[i].id;
        EXPECT_EQ(le64(file, entry + 12), expected[i].size) << expected[i].id;
    }
    EXPECT_EQ(file[56], '<');
    // The controller chunk starts at 48 and its fifth byte is the 9, so it lands at 52.
    EXPECT_EQ(file[52], 9);
}

TEST(PresetFile, MatchesTheBytesArdourWritesForAPluginState)
{
    // Ardour 7 stores a plug-in's state in its sessions as a preset file: the
    // proof plug-in's 12-byte state ("TPS1", 0.25) and an empty controller
    // state came out as these 108 bytes.
    const unsigned char ardour[] = {
        'V', 'S', 'T', '3', 1,   0,   0,   0,   '6', 'B', '0', 'E', '3', 'D', '5',  '2',  '9', 'F', '1', 'A', '4', 'C',
        '7', 'E', '8', 'D', '2', '4', '5', '1', 'A', '7', 'C', '9', '3', 'E', '0',  'F',  '6', '1', 60,  0,   0,   0,
        0,   0,   0,   0,   'T', 'P', 'S', '1', 0,   0,   0,   0,   0,   0,   0xD0, 0x3F, 'L', 'i', 's', 't', 2,   0,
        0,   0,   'C', 'o', 'm', 'p', 48,  0,   0,   0,   0,   0,   0,   0,   12,   0,    0,   0,   0,   0,   0,   0,
        'C', 'o', 'n', 't', 60,  0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    0,    0,   0,   0,   0};
    static_assert(sizeof ardour == 108);
    // The state's last eight bytes are the double 0.25 in little-endian order, 3FD0000000000000
    // read backwards. The cast on D0 is needed because braces refuse a narrowing constant where
    // char is signed.
    const std::vector<PresetChunk> chunks = {
        {kComponentStateChunk, {'T', 'P', 'S', '1', 0, 0, 0, 0, 0, 0, static_cast<char>(0xD0), 0x3F}},
        {kControllerStateChunk, {}},
    };
    const std::vector<char> file = buildPresetFile(makeUid(0x6B0E3D52, 0x9F1A4C7E, 0x8D2451A7, 0xC93E0F61), chunks);
    EXPECT_EQ(file, std::vector<char>(ardour, ardour + sizeof ardour));
}

TEST(PresetFile, NoChunksGivesAnEmptyList)
{
    const std::vector<char> file = buildPresetFile(makeUid(1, 2, 3, 4), {});
    // Header plus an 8-byte list head. The list follows the header directly, so its offset is 48
    // and its count sits at 52.
    ASSERT_EQ(file.size(), 48u + 8u);
    EXPECT_EQ(le64(file, 40), 48);
    EXPECT_EQ(le32(file, 52), 0);
}

TEST(PresetFile, ReaderGivesBackWhatTheBuilderWrote)
{
    const Uid cid = makeUid(0xA1E43FCB, 0xF50A4906, 0xBCBDFED1, 0x2647F23B);
    const std::vector<PresetChunk> chunks = {
        {kComponentStateChunk, {}},
        {kControllerStateChunk, {2, 0, 0, 0, 9, 0, 0, 0}},
        {kMetaInfoChunk, {'<', 'x', '/', '>'}},
    };
    const std::vector<char> file = buildPresetFile(cid, chunks);
    std::string error;
    const auto read = readPresetFile(file.data(), file.size(), &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->classId, cid);
    // The empty chunk has to survive the trip as well, so three come back and not two.
    ASSERT_EQ(read->chunks.size(), 3u);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        EXPECT_EQ(read->chunks[i].id, chunks[i].id);
        EXPECT_EQ(read->chunks[i].data, chunks[i].data);
    }
    // A chunk id that the file lacks gives null, not an empty chunk, which keeps absent and empty
    // apart.
    ASSERT_NE(read->find(kControllerStateChunk), nullptr);
    EXPECT_EQ(read->find(kProgramDataChunk), nullptr);
}

TEST(PresetFile, ReaderRefusesEveryOffsetOrSizeTheFileCannotBack)
{
    const Uid cid = makeUid(1, 2, 3, 4);
    // Chunks of 0 and 2 bytes put the list at 50, and two entries end the file at 50 + 8 + 40 =
    // 98.
    const std::vector<char> good = buildPresetFile(cid, {{kComponentStateChunk, {}}, {kControllerStateChunk, {7, 7}}});
    const std::size_t list = static_cast<std::size_t>(le64(good, 40));
    // Returns a copy of the good file with one little-endian field of 4 or 8 bytes overwritten, so
    // each case differs from a readable file in one place. A negative value goes through unsigned
    // as two's complement: -1 in 4 bytes becomes four FF bytes.
    auto with = [&](std::size_t at, std::int64_t value, unsigned bytes) {
        std::vector<char> b = good;
        unsigned char raw[8];
        ByteOrder::storeLE(raw, static_cast<std::uint64_t>(value), bytes);
        std::copy(raw, raw + bytes, b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    const std::size_t second = list + 8 + 20; // the second entry
    const struct {
        const char* what;
        std::vector<char> file;
    } cases[] = {
        {"empty", {}},
        {"header cut", std::vector<char>(good.begin(), good.begin() + 47)},
        {"list cut", std::vector<char>(good.begin(), good.end() - 1)},
        {"wrong magic", with(0, 0x58585858, 4)},
        {"version 2", with(4, 2, 4)},
        {"class id not hex", with(8, 0x5A5A5A5A, 4)},
        {"list offset in the header", with(40, 12, 8)},
        {"list offset beyond the file", with(40, 1 << 20, 8)},
        {"negative list offset", with(40, -8, 8)},
        {"negative count", with(list + 4, -1, 4)},
        {"count beyond the list", with(list + 4, 3, 4)},
        {"chunk offset in the header", with(second + 4, 10, 8)},
        {"chunk past the list", with(second + 12, 64, 8)},
        {"negative chunk size", with(second + 12, -2, 8)},
        {"huge chunk size", with(second + 12, INT64_MAX, 8)},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(readPresetFile(c.file.data(), c.file.size(), &error)) << c.what;
        // A refusal must also say why.
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // The unaltered file still reads, so the refusals above come from the alterations. The error
    // argument may be left out.
    EXPECT_TRUE(readPresetFile(good.data(), good.size()));
}

} // namespace
