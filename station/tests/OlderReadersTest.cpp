/*
 * Checks what the reader of older bundles lists and what it refuses. Bundles are put together in
 * memory from chunks, then either written to the station's storage directory and opened through
 * the server, or handed to a YozProjectFile directly in a Data block. The outcome is read from the
 * result code and the entry lists; a bundle refused through the server also gives a null file.
 * Several tests damage a good bundle by overwriting single fields at offsets worked out from the
 * same chunk list, so those lists must match the bytes they were built into.
 */
#include "station/WuqProjectFile.h"
#include "station/YozProjectFile.h"
#include "station/YozWaveformFile.h"
#include "station/tests/OlderReaderSupport.h"

#include "content/File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ContSrv;
using namespace OlderFiles;
using namespace StationTest;

namespace {

// ---------------------------------------------------------------------------
// Bundles: framing and directory

TEST_F(OlderReaders, StationServerCreatesEachReaderForItsExtensions)
{
    // A bundle without chunks is enough here, because the names differ only in their extension.
    // Upper and lower case both occur. A refused file fails the test too, as a dynamic_cast of
    // null gives null.
    const Bytes yoz = bundle("A0745", {});
    for (const char* name : {"a.H1A", "b.h1v", "c.V1A", "d.D1C", "e.d1e"}) {
        SCOPED_TRACE(name);
        auto file = open(name, yoz);
        EXPECT_NE(dynamic_cast<YozProjectFile*>(file.get()), nullptr);
    }
    // Not for writing: the content server's own bundles only.
    std::uint32_t result = ContRes_Void;
    EXPECT_EQ(station().createProjectFile(write("w.H1A", yoz), OpenMode_Write, 1, result), nullptr);
    // A missing file and a file that is not a bundle are refused.
    EXPECT_EQ(open(station().getStorageDirectoryPath() + "missing.H1A", result), nullptr);
    EXPECT_NE(result, ContRes_Success);
    EXPECT_EQ(open(write("junk.H1A", Bytes(100, 1)), result), nullptr);
    EXPECT_NE(result, ContRes_Success);
}

TEST_F(OlderReaders, DirectoryEndingAtItsFirstSlotGivesOnlyTheWaveformKinds)
{
    auto file = open("empty.H1A", bundle("A0745", {}));
    ASSERT_TRUE(file);
    // A kind the bundle does not hold is no error: getEntryList answers success and leaves the
    // list empty, so a caller must look at the list and not at the result.
    for (std::uint32_t type : {1u, 2u, 3u, 4u, 5u, 6u, 14u, 21u, 25u}) {
        std::vector<ProjectFile::EntryElement> entries;
        EXPECT_EQ(file->getEntryList(entries, type, ContentNumber_All), ContRes_Success);
        EXPECT_TRUE(entries.empty());
    }
}

TEST_F(OlderReaders, ModelCodes)
{
    // The code is compared with its blank in place: " 8E24" is model 3, while "8E24 " with the
    // blank at the end is refused. The model column of the refused rows is a filler and is not
    // checked.
    const struct {
        const char* code;
        std::uint32_t result;
        std::uint32_t model;
    } cases[] = {
        {"A0636", ContRes_Success, 0}, {"A0745", ContRes_Success, 1},       {" 8E57", ContRes_Success, 2},
        {" 8E24", ContRes_Success, 3}, {"8E24 ", ContRes_BadFileFormat, 0}, {"A0746", ContRes_BadFileFormat, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Bytes b = bundle(c.code, {});
        // The reader works on this local block, so the block is declared first and is destroyed
        // after the reader.
        Data data(OpenMode_Read, b.size());
        std::memcpy(data.getData(), b.data(), b.size());
        std::uint32_t result = ContRes_Void;
        YozProjectFile file(&data, OpenMode_Read, &station(), 1, result);
        EXPECT_EQ(result, c.result);
        if (result == ContRes_Success)
            EXPECT_EQ(file.getModelType(), c.model);
    }
}

TEST_F(OlderReaders, EntryRecordsNamesAndNumbers)
{
    std::vector<Chunk> chunks;
    addKind(chunks, "PTN", {{"Lead/Pad:1", 3, 1, content({1}, 8), {}}, {"", 4, 2, content({2}, 8), {}}});
    addKind(chunks, "NVC", {{"Bass", 0x080005, 7, voiceContent(), {}}, {"Pad", 0x090005, 8, voiceContent(), {}}});
    addKind(chunks, "PFM", {{"Perf", 0x410003, 9, content({}, 16), {}}, {"Low", 0x400003, 10, content({}, 16), {}}});
    auto file = open("names.H1A", bundle("A0745", chunks));
    ASSERT_TRUE(file);
    const auto patterns = list(*file, ContType_Pattern);
    ASSERT_EQ(patterns.size(), 2u);
    // The slash and the colon of "Lead/Pad:1" both come back as underscores.
    EXPECT_EQ(patterns[0].name, "Lead_Pad_1");
    EXPECT_EQ(patterns[1].name, ""); // sixteen blanks
    EXPECT_EQ(patterns[0].linkWord, 1u);
    EXPECT_EQ(patterns[0].dataSize, 8u);
    EXPECT_FALSE(patterns[0].fileName.empty());

    const auto voices = list(*file, ContType_Voice);
    ASSERT_EQ(voices.size(), 2u);
    // The stored number 0x080005 is listed as 0x3F0905: the top byte 08 goes up by one into the
    // middle byte, the low byte 05 stays, and 3F becomes the top byte. In the same way 0x090005
    // gives 0x3F0A05.
    EXPECT_EQ(voices[0].number, 0x3F0905u);
    EXPECT_EQ(voices[1].number, 0x3F0A05u);
    EXPECT_NE(voices[0].name.find(":Bass"), std::string::npos); // category prefix first
    // ":Bass" is five characters long, so the first colon of the name stands right before the
    // voice's own name and the prefix holds no other colon.
    EXPECT_EQ(voices[0].name.find(':'), voices[0].name.size() - 5);

    const auto performances = list(*file, ContType_Performance);
    ASSERT_EQ(performances.size(), 2u);
    // A top byte of 0x41 adds 0x80 to the low byte and 0x40 adds nothing, so 0x410003 becomes 0x83
    // and 0x400003 becomes 0x03.
    EXPECT_EQ(performances[0].number, 0x83u);
    EXPECT_EQ(performances[1].number, 0x03u);
}

TEST_F(OlderReaders, EntryChunkSizes)
{
    // The smallest valid size is the bare 32-byte header, which gives an empty kind. A size below
    // it, or one reaching past the file, refuses the whole bundle.
    const struct {
        std::uint32_t size;
        std::size_t entries;
        std::uint32_t result;
    } cases[] = {
        {32, 0, ContRes_Success},       {32 + 40, 1, ContRes_Success}, // the remainder is ignored
        {31, 0, ContRes_BadFileFormat}, {0, 0, ContRes_BadFileFormat}, {0xFFFFFFF0, 0, ContRes_BadFileFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<Chunk> chunks;
        addKind(chunks, "SNG", {{"Song", 1, 1, content({}, 8), {}}, {"Two", 2, 2, content({}, 8), {}}});
        chunks[0].bytes.resize(32 + 64 + 8, 0); // room for the remainder
        // The size field at byte 4 counts the header as well. With 72, 40 bytes remain after the
        // header: one 32-byte record and 8 bytes over, so only "Song" is listed although "Two" is
        // still in the chunk.
        put32(chunks[0].bytes, 4, c.size);
        const Bytes b = bundle("A0745", chunks);
        Data whole(OpenMode_ReadWrite, b.size());
        std::memcpy(whole.getData(), b.data(), b.size());
        std::uint32_t result = ContRes_Void;
        YozProjectFile file(&whole, OpenMode_Read, &station(), 1, result);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(list(file, ContType_Song).size(), c.entries);
    }
}

TEST_F(OlderReaders, KindWithOneOfItsChunksIsDropped)
{
    std::vector<Chunk> chunks;
    addKind(chunks, "SNG", {{"Song", 1, 1, content({}, 8), {}}});
    addKind(chunks, "PTN", {{"Pattern", 1, 1, content({}, 8), {}}});
    chunks.erase(chunks.begin() + 1); // the song's data chunk
    // The list was entry and data chunk of the song, then entry and data chunk of the pattern.
    // After the first erase the pattern's entry chunk has moved to index 1, so the same index
    // removes it. A song without data and a pattern without entries remain, and the bundle must
    // still open.
    chunks.erase(chunks.begin() + 1); // the pattern's entry chunk
    auto file = open("half.H1A", bundle("A0745", chunks));
    ASSERT_TRUE(file);
    EXPECT_TRUE(list(*file, ContType_Song).empty());
    EXPECT_TRUE(list(*file, ContType_Pattern).empty());
}

TEST_F(OlderReaders, SystemAndTemplatesByModel)
{
    // The size of the system data depends on the model, and one of the four models has no
    // templates at all.
    const struct {
        const char* code;
        std::uint32_t systemSize;
        bool templates;
    } cases[] = {{"A0745", 3095, true}, {" 8E57", 2084, true}, {" 8E24", 2132, false}, {"A0636", 2132, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        std::vector<Chunk> chunks;
        std::vector<std::string> names;
        for (int k = 0; k < 32; ++k)
            names.push_back(c.templates ? "Tmpl " + std::to_string(k) : "");
        addSystem(chunks, c.systemSize, c.templates ? names : std::vector<std::string>{});
        auto file = open("system.H1A", bundle(c.code, chunks));
        ASSERT_TRUE(file);
        const auto system = list(*file, ContType_System);
        ASSERT_EQ(system.size(), 1u);
        // The listed size covers the system data alone, although the templates lie behind it in
        // the same data chunk.
        EXPECT_EQ(system[0].dataSize, c.systemSize);
        const auto templates = list(*file, ContType_Template);
        ASSERT_EQ(templates.size(), c.templates ? 32u : 0u);
        if (c.templates) {
            EXPECT_EQ(templates[0].name, "Tmpl 0");
            EXPECT_EQ(templates[31].name, "Tmpl 31");
            EXPECT_EQ(templates[31].number, 31u);
            EXPECT_EQ(templates[31].dataSize, 1507u);
            // Templates follow the system data without gaps, 1507 bytes each. Template 0 starts at
            // the system's offset plus the system size, and template 1 another 1507 bytes on.
            EXPECT_EQ(templates[1].dataOffset, system[0].dataOffset + c.systemSize + 1507);
        }
    }
}

TEST_F(OlderReaders, ASystemKindHoldsOneSystem)
{
    // Only the first record names the system data; more records would be
    // listed and could never load.
    for (std::size_t records : {1u, 2u, 3u}) {
        SCOPED_TRACE(records);
        // The first record is complete: 3095 bytes of system data and 32 templates of 1507 bytes,
        // 51319 bytes in all. Only the extra records can then be the reason for a refusal.
        std::vector<Item> items{{"System", 0, 0x5000, Bytes(3095 + 32 * 1507, 0x11), {}}};
        for (std::size_t i = 1; i < records; ++i)
            items.push_back(
                {"Junk", static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(0x5000 + i), Bytes(8, 0), {}});
        std::vector<Chunk> chunks;
        addKind(chunks, "SYS", items);
        std::uint32_t result = ContRes_Void;
        auto file = open(write("systems.H1A", bundle("A0745", chunks)), result);
        // A second record is not skipped; it refuses the whole bundle.
        EXPECT_EQ(result, records == 1 ? ContRes_Success : ContRes_BadFileFormat);
        if (file)
            EXPECT_EQ(list(*file, ContType_System).size(), 1u);
    }
}

TEST_F(OlderReaders, SampleVoiceTables)
{
    std::vector<Chunk> chunks;
    // A key table is 128 values of two bytes, 256 bytes in all. A value counts waveforms from 0
    // while link words count from 1, and 0xFFFF marks a key without a voice.
    Bytes keys;
    append16(keys, 0);      // key 0: waveform 1
    append16(keys, 0xFFFF); // key 1: empty
    append16(keys, 11);     // key 2: waveform 12
    while (keys.size() < 256)
        append16(keys, 0xFFFF);
    addKind(chunks, "PPT", {{"Table", 1, 0x77, keys, {}}});
    auto file = open("table.D1A", bundle("A0745", chunks));
    ASSERT_TRUE(file);
    std::vector<ProjectFile::EntryElement> voices;
    file->getEntryList(voices, ContType_Voice, ContentNumber_All);
    ASSERT_EQ(voices.size(), 3u); // the table's own entry and two voices
    // Key 0 gives 0x3FC100 and key 2 gives 0x3FC102. The empty key 1 makes no voice, yet the keys
    // after it keep their own place in the numbering.
    EXPECT_EQ(voices[1].number, 0x3FC000u + 0 + 256);
    EXPECT_EQ(voices[1].linkWord, 1u);
    EXPECT_EQ(voices[1].name, "272:Waveform 0001");
    // The marker takes the place of a data offset, so code that reads dataOffset must test for it
    // before using the value as a position.
    EXPECT_EQ(voices[1].dataOffset, YozProjectFile::SampleVoiceMarker);
    EXPECT_EQ(voices[2].number, 0x3FC000u + 2 + 256);
    EXPECT_EQ(voices[2].linkWord, 12u);
}

// Key values of one table: key k plays waveform first + k, for n keys.
Bytes keyTable(std::uint16_t first, std::uint16_t n)
{
    // keyTable(10, 3) gives the values 10, 11 and 12 followed by 125 empty keys, which makes three
    // voices.
    Bytes keys;
    for (std::uint16_t k = 0; k < 128; ++k)
        append16(keys, k < n ? static_cast<std::uint16_t>(first + k) : 0xFFFF);
    return keys;
}

// The key-table offset of table record i of a sample-voice data chunk.
std::size_t keyOffsetField(const std::vector<Chunk>& chunks, std::size_t i)
{
    // Past the 32-byte chunk header each table record takes 32 bytes, with the offset of its keys
    // at byte 8. Record 1 thus has its field 72 bytes into the chunk. The result counts from the
    // start of the bundle, so it indexes the finished bytes and not the chunk.
    return chunkOffset(chunks, "DPPT") + 32 + 32 * i + 8;
}

TEST_F(OlderReaders, EachSampleVoiceTableHasItsOwnNumberAndKeys)
{
    // Each refused row breaks one rule only. The row with shared keys uses the numbers 0 and 1,
    // which are fine by themselves, and the row with the repeated number leaves each table its own
    // keys.
    const struct {
        const char* what;
        std::uint32_t second; // the second table's number
        bool sharedKeys;
        std::uint32_t result;
    } cases[] = {
        {"numbers 0 and 63", 63, false, ContRes_Success},
        {"a number outside the kind's range", 64, false, ContRes_BadFileFormat},
        {"one number twice", 0, false, ContRes_BadFileFormat},
        {"one key table for two", 1, true, ContRes_BadFileFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Chunk> chunks;
        addKind(chunks, "PPT", {{"A", 0, 0x70, keyTable(0, 2), {}}, {"B", c.second, 0x71, keyTable(10, 3), {}}});
        Bytes b = bundle("A0745", chunks);
        // The second table's offset field is pointed at the first table's keys, while its own keys
        // stay in the chunk unused.
        if (c.sharedKeys)
            put32(b, keyOffsetField(chunks, 1), get32(b, keyOffsetField(chunks, 0)));
        std::uint32_t result = ContRes_Void;
        auto file = open(write("tables.D1A", b), result);
        EXPECT_EQ(result, c.result);
        // Seven voices are expected: an entry for each of the two tables, two voices from the
        // first table and three from the second.
        if (file)
            EXPECT_EQ(list(*file, ContType_Voice).size(), 2u + 2u + 3u);
    }
}

TEST_F(OlderReaders, EachWaveformMeasuresItsOwnCompanionIndex)
{
    Keybank bank;
    bank.samples = Bytes(16, 1);
    // The companion has to be in the storage directory before the bundle is opened, since the
    // reader takes the waveforms' key banks from it. Its index 0 holds two key banks and index 1
    // holds one.
    write("shared.H2W", companion({{bank, bank}, {bank}}));
    // With index 1 each waveform has a companion entry to itself. With index 0 both name the same
    // one, and the bundle is refused.
    for (std::uint32_t secondIndex : {1u, 0u}) {
        SCOPED_TRACE(secondIndex);
        std::vector<Chunk> chunks;
        addWaveforms(chunks, {{"000 One", 0, 0x61, 0}, {"000 Two", 1, 0x62, secondIndex}});
        std::uint32_t result = ContRes_Void;
        auto file = open(write("shared.H1W", bundle("A0745", chunks)), result);
        EXPECT_EQ(result, secondIndex == 1 ? ContRes_Success : ContRes_BadFileFormat);
        if (file)
            EXPECT_EQ(list(*file, ContType_WaveImage).size(), 2u);
    }
    // A waveform of more key banks than one holds.
    write("many.H2W", companion({std::vector<Keybank>(WaveformData::MaxOfKeybankSum + 1)}));
    // One key bank above the limit is enough for a refusal, even with a single waveform in the
    // bundle.
    std::vector<Chunk> chunks;
    addWaveforms(chunks, {{"000 Many", 0, 0x61, 0}});
    std::uint32_t result = ContRes_Void;
    EXPECT_EQ(open(write("many.H1W", bundle("A0745", chunks)), result), nullptr);
    EXPECT_EQ(result, ContRes_BadFileFormat);
}

// Hostile bundles of 1 MB: unbounded, the first lists 2 million sample
// voices (GB of memory), the second some 100,000 records from chunks that
// overlap. Both are refused once the bounds are reached, so what a listing
// holds stays below EntryLimit records.
TEST_F(OlderReaders, AHostileMegabyteBundleIsRefusedWithinTheBounds)
{
    constexpr std::size_t megabyte = 1 << 20;
    std::vector<Bytes> hostile;
    {
        // Every table record of a chunk that fills the file names one key
        // table of 128 voices.
        std::vector<Item> tables(megabyte / 64, Item{"T", 0, 0x70, {}, {}});
        // The numbers wrap at the limit, so no table is refused for a number outside the range.
        // The 16384 tables of 128 keys would come to 2097152 voices.
        for (std::size_t i = 0; i < tables.size(); ++i)
            tables[i].raw = static_cast<std::uint32_t>(i % YozProjectFile::SampleVoiceTableLimit);
        tables[0].content = keyTable(0, 128);
        std::vector<Chunk> chunks;
        addKind(chunks, "PPT", tables);
        Bytes b = bundle("A0745", chunks);
        const std::uint32_t keys = get32(b, keyOffsetField(chunks, 0));
        // Only table 0 was given keys. Every record's offset field is now pointed at them, so the
        // file stays small while each table claims all 128 voices.
        for (std::size_t i = 0; i < tables.size(); ++i) {
            put32(b, keyOffsetField(chunks, i), keys);
            put32(b, keyOffsetField(chunks, i) - 8, 0x70); // the link word every record checks
        }
        hostile.push_back(b);
    }
    {
        // Entry chunks of six kinds, each claiming every byte to the end of
        // the file.
        std::vector<Chunk> chunks;
        for (const char* code : {"MST", "PFM", "NVC", "MLT", "DVC", "MXV"})
            addKind(chunks, code, std::vector<Item>(megabyte / 6 / 64, Item{"E", 0, 0x1, {}, {}}));
        Bytes b = bundle("A0745", chunks);
        // Each entry chunk is made to run to the end of the file, over the chunks behind it. The
        // first claims about 32000 records of 32 bytes and each later one about a sixth of the
        // file less, which adds up to some 114000.
        for (const Chunk& chunk : chunks) {
            const std::size_t at = chunkOffset(chunks, chunk.id);
            if (chunk.id[0] == 'E')
                put32(b, at + 4, static_cast<std::uint32_t>(b.size() - at));
        }
        hostile.push_back(b);
    }
    for (const Bytes& b : hostile) {
        // Makes sure the bundles are really large; a small one could be refused for another reason
        // and the test would show nothing about the bounds.
        ASSERT_GE(b.size(), megabyte / 2);
        std::uint32_t result = ContRes_Void;
        EXPECT_EQ(open(write("hostile.D1A", b), result), nullptr);
        EXPECT_EQ(result, ContRes_BadFileFormat);
    }
}

TEST_F(OlderReaders, CompanionNames)
{
    // Only the digit in the last extension changes, and the letters keep their case. The directory
    // "x.H1" is left alone, and a name without a dot or with another extension has no companion,
    // shown by an empty string.
    const struct {
        const char* bundle;
        const char* companion;
    } cases[] = {
        {"/s/a.H1A", "/s/a.H2A"}, {"/s/a.h1a", "/s/a.h2a"}, {"/s/x.H1/a.H1W", "/s/x.H1/a.H2W"},
        {"/s/x.H1/a.V1A", ""},    {"/s/a.D1A", ""},         {"H1A", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(YozProjectFile::companionName(c.bundle), c.companion) << c.bundle;
}

TEST_F(OlderReaders, VoiceKinds)
{
    // Rows of size 1 are decided by the number alone. 0x3F281F is the last number of kind 25 and
    // 0x3F2820 is already kind 4. For the number 0xFFFFFF the size decides: 5065 bytes give kind
    // 25, one byte less gives kind 4.
    const struct {
        std::uint32_t number;
        std::uint32_t size;
        std::uint32_t kind;
    } cases[] = {
        {0x3F8080, 1, 26}, {0x3F8000, 1, 28}, {0x3FC080, 1, 26},    {0x3FC000, 1, 27},   {0x3F2800, 1, 25},
        {0x3F281F, 1, 25}, {0x3F2820, 1, 4},  {0xFFFFFF, 5065, 25}, {0xFFFFFF, 5064, 4}, {0x3F0905, 1, 4},
    };
    for (const auto& c : cases) {
        ProjectFile::EntryElement entry;
        entry.number = c.number;
        entry.dataSize = c.size;
        EXPECT_EQ(YozProjectFile::getVoiceType(entry), c.kind) << std::hex << c.number;
    }
}

} // namespace

namespace {

// A bundle of every record layout the reader walks.
std::vector<Chunk> everyLayout()
{
    std::vector<Chunk> chunks;
    addKind(chunks, "MST", {{"Master", 0, 0x10, content({1}, 24), {}}});
    // The voice's sub-record names the master above by link word 0x10 at position 0, so the good
    // bundle has one related file to find.
    addKind(chunks, "NVC", {{"Voice", 1, 0x20, voiceContent(), reference("EMST", 0x10, 0)}});
    addKind(chunks, "PFM", {{"Perf", 2, 0x30, content({}, 16), {}}});
    addSystem(chunks, 3095, std::vector<std::string>(32, "T"));
    Bytes keys;
    append16(keys, 0);
    while (keys.size() < 256)
        append16(keys, 0xFFFF);
    addKind(chunks, "PPT", {{"Table", 0, 0x40, keys, {}}});
    // Two tracks are needed, because some of the bent bundles set one track's start against the
    // next one's.
    Arpeggio a;
    a.number = 1;
    a.header = Bytes(53, 0);
    a.tracks[0] = Bytes(8, 1);
    a.tracks[1] = Bytes(8, 2);
    addArpeggios(chunks, {a});
    return chunks;
}

// Entries without data are dropped from their kind's list, the others keep
// their order; a voice's sub-record finds the entry of the kind it names by
// position when the link word there matches, else by its link word.
TEST_F(OlderReaders, EmptyEntriesAreDroppedAndReferencesFoundByLinkWord)
{
    std::vector<Chunk> chunks;
    addKind(chunks, "MST",
            {{"Empty1", 0, 0x11, {}, {}},
             {"First", 1, 0x10, content({1}, 24), {}},
             {"Empty2", 2, 0x12, {}, {}},
             {"Second", 3, 0x13, content({2}, 24), {}}});
    // Positions count the empty entries too. Link 0x13 at position 3 matches there and gives
    // "Second". Link 0x10 at position 0 meets "Empty1" with 0x11, so the search by link word finds
    // "First". Link 0x99 is nowhere and adds nothing. Link 0x13 at position 1 meets "First" and is
    // found again as "Second". Four references leave three files, in their order and with the
    // repeat kept.
    Bytes references = reference("EMST", 0x13, 3);
    for (const Bytes& more : {reference("EMST", 0x10, 0), reference("EMST", 0x99, 1), reference("EMST", 0x13, 1)})
        references.insert(references.end(), more.begin(), more.end());
    addKind(chunks, "NVC", {{"Voice", 1, 0x20, voiceContent(), references}});
    auto file = open("empties.H1A", bundle("A0745", chunks));
    ASSERT_TRUE(file);
    const auto masters = list(*file, ContType_Master);
    ASSERT_EQ(masters.size(), 2u);
    EXPECT_EQ(masters[0].name, "First");
    EXPECT_EQ(masters[1].name, "Second");
    EXPECT_EQ(masters[0].linkWord, 0x10u);
    const auto voices = list(*file, ContType_Voice);
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].relatedFiles,
              (std::vector<std::string>{masters[1].fileName, masters[0].fileName, masters[1].fileName}));
}

TEST_F(OlderReaders, TruncatedAndBentBundlesListNothing)
{
    const std::vector<Chunk> chunks = everyLayout();
    const Bytes good = bundle("A0745", chunks);
    // Offsets are taken from the unbent chunk list, so each case must start from a fresh copy of
    // the good bundle.
    const auto at = [&](const char* id) { return chunkOffset(chunks, id); };
    const std::size_t arpTable = at("DARP") + 64 + 20; // record 1
    const struct {
        const char* what;
        std::function<void(Bytes&)> bend;
    } cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"cut in the header", [](Bytes& b) { b.resize(100); }},
        {"cut before the first chunk", [](Bytes& b) { b.resize(511); }},
        {"cut in an entry chunk", [&](Bytes& b) { b.resize(at("EMST") + 40); }},
        {"last byte cut", [](Bytes& b) { b.pop_back(); }},
        {"model code", [](Bytes& b) { b[0] = 'B'; }},
        {"magic", [](Bytes& b) { b[51] = 'D'; }},
        {"entry chunk id", [&](Bytes& b) { b[at("EMST") + 3] = 'X'; }},
        {"data chunk id", [&](Bytes& b) { b[at("DMST") + 3] = 'X'; }},
        {"chunk offset outside", [](Bytes& b) { put32(b, 128 + 4, 0x7FFFFFF0); }},
        {"entry chunk size below its header", [&](Bytes& b) { put32(b, at("EMST") + 4, 16); }},
        {"entry chunk size beyond the file", [&](Bytes& b) { put32(b, at("EMST") + 4, 0xFFFFFFE0); }},
        {"data size beyond the file", [&](Bytes& b) { put32(b, at("EMST") + 52, 0x7FFFFFFF); }},
        {"record offset outside", [&](Bytes& b) { put32(b, at("DMST") + 40, 0xFFFFFF00); }},
        {"link word", [&](Bytes& b) { put32(b, at("DMST") + 32, 0x11); }},
        {"sub-record count", [&](Bytes& b) { put32(b, at("DNVC") + 36, 0x10000000); }},
        {"performance sub-record count", [&](Bytes& b) { put32(b, at("DPFM") + 36, 0xFFFFFFFF); }},
        {"system offset outside", [&](Bytes& b) { put32(b, at("DSYS") + 40, 0x7FFFFF00); }},
        {"system link word", [&](Bytes& b) { put32(b, at("DSYS") + 32, 1); }},
        {"templates cut",
         [&](Bytes& b) { put32(b, at("DSYS") + 40, static_cast<std::uint32_t>(b.size() - at("DSYS") - 3095)); }},
        {"sample-voice keys outside", [&](Bytes& b) { put32(b, at("DPPT") + 40, 0xFFFFFFF0); }},
        {"sample-voice keys running past the end",
         [&](Bytes& b) { put32(b, at("DPPT") + 40, static_cast<std::uint32_t>(b.size() - at("DPPT") - 200)); }},
        {"arpeggio track after the next",
         [&](Bytes& b) {
             // The starts of the first two tracks change places, so the first track begins behind
             // the one that should follow it.
             const std::uint32_t p0 = get32(b, arpTable);
             put32(b, arpTable, get32(b, arpTable + 4));
             put32(b, arpTable + 4, p0);
         }},
        {"arpeggio track ending where it starts", [&](Bytes& b) { put32(b, arpTable + 4, get32(b, arpTable)); }},
        {"arpeggio header outside", [&](Bytes& b) { put32(b, arpTable + 16, 0x1000); }},
        {"arpeggio track outside", [&](Bytes& b) { put32(b, arpTable, 0x10); }},
    };
    {
        // The unbent bundle must open first; otherwise the refusals below could come from the
        // bundle itself and not from the bend.
        auto file = open("good.H1A", good);
        ASSERT_TRUE(file);
        EXPECT_EQ(list(*file, ContType_Voice).size(), 3u); // with the table and its voice
        EXPECT_EQ(list(*file, ContType_Voice)[0].relatedFiles.size(), 1u);
        EXPECT_EQ(list(*file, ContType_Arpeggio).size(), 1u);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bent = good;
        c.bend(bent);
        // Starts as success, so the opening has to set a failure itself and cannot pass on a value
        // left from before.
        std::uint32_t result = ContRes_Success;
        EXPECT_EQ(open(write("bent.H1A", bent), result), nullptr);
        EXPECT_NE(result, ContRes_Success);
        Data data(OpenMode_ReadWrite, bent.size());
        // An empty vector may give a null pointer, which memcpy does not allow even for zero
        // bytes.
        if (!bent.empty())
            std::memcpy(data.getData(), bent.data(), bent.size());
        // A refused opening through the server leaves no object to ask. Built directly, the reader
        // exists even after a failure, and its list must then be empty and not half filled.
        YozProjectFile fromData(&data, OpenMode_Read, &station(), 1, result);
        EXPECT_NE(result, ContRes_Success);
        EXPECT_TRUE(list(fromData, ContType_Master).empty());
    }
    // Opening and listing alone must leave no file in the work directory, whether the bundle was
    // accepted or refused.
    EXPECT_TRUE(workFiles().empty());
}

} // namespace
