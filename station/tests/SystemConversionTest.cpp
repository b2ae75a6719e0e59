/*
 * Builds system settings in four source layouts, runs the converter on them and checks the images
 * it writes. One table of parameters drives both sides: the builders put each row's value at its
 * offset, and expectSystemRows() looks for the same values after the conversion. The output is
 * read node by node into readBack, while reference holds initial values or is filled from the
 * input by the converter's own static functions. The failure tests use attempt() instead, which
 * answers the result and the number of images already written.
 */
#include "station/tests/ConverterTestSupport.h"

#include "parammodel/SystemParameterModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace ContSrv;
using namespace StationTest;

namespace {

using System = CMA::SystemParameterModel;
using Routine = std::uint32_t (ContentConverter::*)(Data&, Data&);

// Where an older system block keeps its sub-blocks, by series.
struct Series {
    const char* name;
    Routine routine;
    std::size_t common, masterEq, masterEffect, bulk, sequencer, remote;
};
// In all three series the sequencer starts 19 bytes after the bulk sub-block, as in 243 and 262.
// The remote byte is the last one needed, so the shortest block accepted is remote + 1 bytes long,
// 545 for SarvoGYX.
const Series olderSeries[] = {
    {"SarvoYOZ", &ContentConverter::convertSystemFromSarvoYOZ, 96, 204, 224, 1222, 1241, 1555},
    {"SarvoGYX", &ContentConverter::convertSystemFromSarvoGYX, 96, 156, 176, 243, 262, 544},
    {"LudoYOZ", &ContentConverter::convertSystemFromLudoYOZ, 96, 204, 224, 291, 310, 592},
};

// One system parameter: where the older common (or bulk) sub-block and the
// SarvoWUQ system record keep it, and the value the test stores there.
// Offsets of -1 mean a constant (expected holds it).
struct Row {
    std::uint16_t index;
    int older; // system common offset; 1000 + n: bulk sub-block byte n
    int wuq;   // system record offset; 2000: A/D record byte 0
    std::uint8_t expected;
};
// Parameters 9, 10 and 11 have no row: they keep their initial values, and expectSystemRows()
// compares them with reference. Row 27 has no older offset, so its 1 is a constant for the older
// series but comes from the A/D record for SarvoWUQ.
const Row systemRows[] = {
    {0, 0, 292, 100},   {1, 1, 293, 50},   {2, 6, 294, 0},    {3, 7, 295, 60},   {4, 8, 296, 63},    {5, 9, 297, 0},
    {6, 10, 298, 5},    {7, 11, 299, 6},   {8, 14, 300, 0},   {12, 18, 309, 3},  {13, 19, 310, 100}, {14, 21, 311, 0},
    {15, 22, 312, 0},   {16, 25, 314, 0},  {17, -1, -1, 0},   {18, -1, -1, 1},   {19, -1, -1, 0},    {20, -1, -1, 0},
    {21, -1, -1, 1},    {22, -1, -1, 2},   {23, -1, 318, 0},  {24, 31, 319, 2},  {25, -1, 320, 0},   {26, -1, -1, 0},
    {27, -1, 2000, 1},  {28, 52, 325, 1},  {29, 53, 326, 9},  {30, 48, 327, 30}, {31, 49, 328, 70},  {32, 54, 329, 40},
    {33, 55, 330, 41},  {34, 56, 331, 42}, {35, 58, 332, 43}, {36, 57, 333, 44}, {37, 86, 334, 45},  {38, 87, 335, 46},
    {39, 59, 336, 2},   {40, -1, -1, 0},   {41, -1, -1, 3},   {42, -1, -1, 44},  {43, -1, -1, 0},    {44, -1, -1, 2},
    {45, -1, -1, 57},   {46, -1, -1, 1},   {47, -1, -1, 0},   {48, -1, -1, 12},  {49, -1, -1, 0},    {50, 1000, 337, 0},
    {51, 1001, 338, 7}, {52, -1, 340, 0},  {53, -1, -1, 0},   {54, -1, -1, 2},
};

// Every byte different from its neighbours, so a wrong offset shows.
Bytes patterned(std::size_t size)
{
    Bytes bytes(size, 0);
    // Byte 0 is 3, byte 1 is 10 and byte 18 is 129 masked to 1. The mask keeps the values below
    // 128, and the sequence repeats every 128 bytes, so two places that far apart hold the same
    // value.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>((i * 7 + 3) & 0x7F);
    return bytes;
}

Bytes olderSystem(const Series& series)
{
    Bytes block = patterned(series.remote + 1);
    unsigned char* common = block.data() + series.common;
    for (const Row& row : systemRows) {
        // Row 51 with 1001 lands in byte 1 of the bulk sub-block, row 28 with 52 in byte 52 of
        // common. Rows at -1 store nothing, so the converter has to supply their expected values
        // itself.
        if (row.older >= 1000)
            block[series.bulk + static_cast<std::size_t>(row.older - 1000)] = row.expected;
        else if (row.older >= 0)
            common[row.older] = row.expected;
    }
    // Master tune nibbles (high bits ignored): 0x3FF.
    common[2] = 0xF0;
    common[3] = 0xA3;
    common[4] = 0x5F;
    common[5] = 0x0F;
    // These five values read back as sequencer parameters 2 to 6.
    const unsigned char sequencer[] = {3, 4, 12, 13, 14};
    const unsigned char values[] = {90, 5, 1, 0, 2};
    for (std::size_t k = 0; k < 5; ++k)
        block[series.sequencer + sequencer[k]] = values[k];
    block[series.remote] = 2;
    return block;
}

// A SarvoWUQ system file as records: each a 32-bit size and its bytes.
struct Record {
    // Kept apart from the body's length, so that a test can announce one size and supply another.
    std::uint32_t announced;
    Bytes body;
};

Record record(std::size_t size)
{
    Bytes body = patterned(size);
    return {static_cast<std::uint32_t>(size), body};
}

std::vector<Record> wuqSystem()
{
    // The order is fixed: 0 system, 1 A/D, 2 and 3 audio parts, 4 a skipped record, 5 master EQ
    // and effect, 6 to 13 micro tunings, 14 sequencer. The tests address records by these
    // positions, so a record inserted here shifts the cases of the failure table.
    std::vector<Record> records;
    Record settings = record(348);
    // The upper bound keeps out row 27, whose 2000 stands for the A/D record and lies far beyond
    // the 348 bytes.
    for (const Row& row : systemRows)
        if (row.wuq >= 0 && row.wuq < 2000)
            settings.body[static_cast<std::size_t>(row.wuq)] = row.expected;
    std::memcpy(settings.body.data() + 32, "/usb/autoload", 14);
    settings.body[339] = 2;    // host program kind: DAW Select 3
    settings.body[344] = 0x34; // master tune 0x0234
    settings.body[345] = 0x02;
    records.push_back(settings);
    Record ad = record(92);
    ad.body[0] = 1;
    records.push_back(ad);
    for (unsigned char p = 0; p < 2; ++p) {
        Record part = record(8);
        const unsigned char values[] = {9, 80, 10, 20, 30, 100};
        // The 9 in byte 0 reads back as 2, and parameter 6 reads back as 0 although the pattern
        // leaves 45 in byte 6.
        std::memcpy(part.body.data(), values, sizeof values);
        part.body[1] = static_cast<unsigned char>(80 + p);
        records.push_back(part);
    }
    // The converter steps over this record without writing an image; it takes a size of 144 or 168
    // here.
    records.push_back(record(144));
    records.push_back(record(68));
    for (int t = 0; t < 8; ++t)
        records.push_back(record(36));
    Record sequencer = record(36);
    // Each byte sits one lower than in the older blocks: 2 instead of 3, 11 instead of 12.
    const unsigned char offsets[] = {2, 3, 11, 12, 13};
    const unsigned char values[] = {90, 5, 1, 0, 2};
    for (std::size_t k = 0; k < 5; ++k)
        sequencer.body[offsets[k]] = values[k];
    records.push_back(sequencer);
    return records;
}

Bytes serialized(const std::vector<Record>& records)
{
    ContentBytes bytes;
    for (const Record& r : records)
        bytes.u32(r.announced).raw(r.body);
    return bytes.bytes;
}

// The number of images in a converter's output.
std::size_t imageCount(const Bytes& out)
{
    // An image is a 32-bit size, high byte first, and then that many bytes, so a size of 5 moves
    // the position on by 9. A rest of fewer than 4 bytes is not counted.
    std::size_t count = 0;
    for (std::size_t at = 0; at + 4 <= out.size(); ++count)
        at += 4 + ((std::size_t{out[at]} << 24) | (std::size_t{out[at + 1]} << 16) | (std::size_t{out[at + 2]} << 8) |
                   out[at + 3]);
    return count;
}

// Both models use the same served specification, so their nodes can be compared one to one. Each
// conversion overwrites readBack; reference must be back at its initial values before
// expectSystemRows() uses it.
class Systems : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(readBack.start(false), ModelSrv::ModelRes_Success);
        ASSERT_EQ(reference.start(false), ModelSrv::ModelRes_Success);
        reference.initialize(true);
    }

    // The nodes of a system content in their order, as many of each
    // repeated node as a model with the served counts has.
    static std::vector<ModelSrv::ModelPart*> order(System& model)
    {
        // With the served counts this gives 14 nodes: the system, 2 audio parts, the insertion
        // with master EQ and effect, no micro tuning, the sequencer, 6 quick setups and the
        // remote.
        std::vector<ModelSrv::ModelPart*> nodes{&model.system};
        for (std::uint16_t j = 0; j < model.getAudioInputPartSum(); ++j)
            nodes.push_back(&model.audioInputParts[j]);
        nodes.insert(nodes.end(), {&model.adInsertion, &model.masterEq, &model.masterEffect});
        for (std::uint16_t t = 0; t < model.getMicroTuningSum(); ++t)
            nodes.push_back(&model.microTunings[t]);
        nodes.push_back(&model.sequencer);
        for (std::uint16_t q = 0; q < model.getQuickSetupSum(); ++q)
            nodes.push_back(&model.quickSetups[q]);
        nodes.push_back(&model.remote);
        return nodes;
    }

    // Converts, then reads the content back node after node into readBack;
    // answers the images read, in order.
    std::vector<Bytes> convert(Routine routine, const Bytes& in)
    {
        Data data = dataOf(in, OpenMode_Read);
        Data out(OpenMode_ReadWrite, 0);
        EXPECT_EQ((converter.*routine)(data, out), ContRes_Success);
        out.rewind();
        std::vector<Bytes> images;
        for (ModelSrv::ModelPart* node : order(readBack)) {
            EXPECT_EQ(ContentConverter::readNodeImage(out, *node), ContRes_Success);
            images.push_back(imageOf(*node));
        }
        // Reading one image per node must use up the output exactly, so a surplus image fails
        // here.
        EXPECT_EQ(static_cast<std::uint64_t>(out.tell()), out.getSize()) << "bytes left over";
        return images;
    }

    // The result and the number of images written.
    std::pair<std::uint32_t, std::size_t> attempt(Routine routine, const Bytes& in)
    {
        Data data = dataOf(in, OpenMode_Read);
        Data out(OpenMode_ReadWrite, 0);
        const std::uint32_t result = (converter.*routine)(data, out);
        return {result, imageCount(bytesOf(out))};
    }

    void expectSystemRows(bool wuq, const char* what)
    {
        for (const Row& row : systemRows)
            EXPECT_EQ(value(readBack.system.param8, row.index), row.expected) << what << " parameter " << row.index;
        for (std::uint16_t kept : {9, 10, 11})
            EXPECT_EQ(value(readBack.system.param8, kept), value(reference.system.param8, kept)) << what;
        EXPECT_EQ(value(readBack.system.param16, 0), wuq ? 0x234u : 0x3FFu) << what;
        const std::uint32_t sequencer[] = {0, 1, 90, 5, 1, 0, 2};
        for (std::uint16_t k = 0; k < 7; ++k)
            EXPECT_EQ(value(readBack.sequencer.param8, k), sequencer[k]) << what << " sequencer " << k;
        // The stored kind is 2 in both inputs but maps differently: to 3 for SarvoWUQ, to 1 for
        // the older series.
        const std::uint32_t remote[] = {wuq ? 3u : 1u, 0, 2, 0, 1};
        for (std::uint16_t k = 0; k < 5; ++k)
            EXPECT_EQ(value(readBack.remote.param8, k), remote[k]) << what << " remote " << k;
        for (std::uint16_t q = 0; q < readBack.getQuickSetupSum(); ++q)
            EXPECT_EQ(imageOf(readBack.quickSetups[q]), imageOf(reference.quickSetups[q])) << what << " " << q;
    }

    TestConverter converter;
    System readBack{nullptr, servedSystemSpec};
    System reference{nullptr, servedSystemSpec};
};

TEST_F(Systems, OlderBlocksOfEverySeriesReadBackNodeByNode)
{
    for (const Series& series : olderSeries) {
        SCOPED_TRACE(series.name);
        const Bytes block = olderSystem(series);
        const std::vector<Bytes> images = convert(series.routine, block);
        ASSERT_EQ(images.size(), 1u + 2 + 3 + 1 + 6 + 1);
        expectSystemRows(false, series.name);
        // Audio-input parts and the A/D insertion as initialised; master EQ
        // and effect from their own sub-blocks.
        for (std::uint16_t j = 0; j < 2; ++j)
            EXPECT_EQ(imageOf(readBack.audioInputParts[j]), imageOf(reference.audioInputParts[j]));
        EXPECT_EQ(imageOf(readBack.adInsertion), imageOf(reference.adInsertion));
        reference.initialize(true);
        // The expected nodes are filled by the converter's own functions, so these checks prove
        // that it reads the right place in the block, not how the functions map a value. The EQ
        // starts 20 bytes before the effect, and the pattern differs between the two places.
        ContentConverter::fillFromBlock(reference.masterEq, block.data() + series.masterEq, 20);
        EXPECT_EQ(imageOf(readBack.masterEq), imageOf(reference.masterEq));
        ContentConverter::convertAndFillFromBlock(reference.masterEffect, block.data() + series.masterEffect, 35);
        EXPECT_EQ(imageOf(readBack.masterEffect), imageOf(reference.masterEffect));
        reference.initialize(true);
    }
}

TEST_F(Systems, OlderPowerOnModeFsAssignAndRemote)
{
    struct Case {
        std::size_t byte;
        unsigned char set;
        std::uint16_t index;
        std::uint32_t expected;
    };
    // Byte 31 feeds parameter 24, where 3 is kept but 4 and 200 become 0. Byte 49 feeds parameter
    // 31, where 95 is kept but 96 and 127 become 88.
    const Case cases[] = {
        {31, 3, 24, 3}, {31, 4, 24, 0}, {31, 200, 24, 0}, {49, 95, 31, 95}, {49, 96, 31, 88}, {49, 127, 31, 88},
    };
    const Series& series = olderSeries[1];
    for (const Case& c : cases) {
        Bytes block = olderSystem(series);
        block[series.common + c.byte] = c.set;
        convert(series.routine, block);
        EXPECT_EQ(value(readBack.system.param8, c.index), c.expected) << "byte " << c.byte << " = " << int(c.set);
    }
    for (unsigned char kind : {0, 1, 3, 4}) {
        Bytes block = olderSystem(series);
        block[series.remote] = kind;
        convert(series.routine, block);
        EXPECT_EQ(value(readBack.remote.param8, 0), 0u) << int(kind);
    }
}

TEST_F(Systems, OlderBlockShorterThanItsRemoteIsRefusedWithNothingWritten)
{
    for (const Series& series : olderSeries) {
        Bytes block = olderSystem(series);
        // Just the remote byte is gone and the other sub-blocks are whole, so an image count of 0
        // shows that the length is checked before anything is written.
        block.pop_back();
        EXPECT_EQ(attempt(series.routine, block), std::make_pair(std::uint32_t{ContRes_BadFileFormat}, std::size_t{0}))
            << series.name;
    }
    EXPECT_EQ(attempt(&ContentConverter::convertSystemFromSarvoYOZ, {}).first, ContRes_BadFileFormat);
}

TEST_F(Systems, SarvoWUQRecordsReadBackNodeByNode)
{
    const std::vector<Record> records = wuqSystem();
    const std::vector<Bytes> images = convert(&ContentConverter::convertSystemFromSarvoWUQ, serialized(records));
    ASSERT_EQ(images.size(), 14u);
    expectSystemRows(true, "SarvoWUQ");
    const Bytes path = imageOf(readBack.system.autoloadPath);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(path.data())), "/usb/autoload");
    for (std::uint16_t j = 0; j < 2; ++j) {
        const std::uint32_t part[] = {2, 80u + j, 10, 20, 30, 100, 0};
        for (std::uint16_t k = 0; k < 7; ++k)
            EXPECT_EQ(value(readBack.audioInputParts[j].param8, k), part[k]) << "part " << j << " parameter " << k;
    }
    // Record 1 serves twice: byte 0 gives system parameter 27, and the insertion is filled from
    // the same bytes.
    ContentConverter::fillADInsertionBlocksFromRecord(reference.adInsertion, records[1].body.data(), 4);
    EXPECT_EQ(imageOf(readBack.adInsertion), imageOf(reference.adInsertion));
    ContentConverter::fillFromRecord(reference.masterEq, records[5].body.data(), 20);
    EXPECT_EQ(imageOf(readBack.masterEq), imageOf(reference.masterEq));
    ContentConverter::fillFromRecord(reference.masterEffect, records[5].body.data() + 20, 48);
    EXPECT_EQ(imageOf(readBack.masterEffect), imageOf(reference.masterEffect));
}

TEST_F(Systems, SarvoWUQHostKindsMasterTuneAndLongPath)
{
    // Kinds 2 and 3 change places, and the kinds above 3 become 0.
    const std::pair<unsigned char, std::uint32_t> kinds[] = {{0, 0}, {1, 1}, {2, 3}, {3, 2}, {4, 0}, {255, 0}};
    for (const auto& [kind, daw] : kinds) {
        std::vector<Record> records = wuqSystem();
        records[0].body[339] = kind;
        convert(&ContentConverter::convertSystemFromSarvoWUQ, serialized(records));
        EXPECT_EQ(value(readBack.remote.param8, 0), daw) << int(kind);
    }
    // A skipped record of the other known size.
    std::vector<Record> longer = wuqSystem();
    longer[4] = record(168);
    EXPECT_EQ(convert(&ContentConverter::convertSystemFromSarvoWUQ, serialized(longer)).size(), 14u);
    // A path without its terminator keeps 256 characters; the tune is low
    // byte first.
    std::vector<Record> records = wuqSystem();
    // The 260 bytes fill 32 to 291 and stop just before byte 292, where parameter 0 sits.
    std::memset(records[0].body.data() + 32, 'p', 260);
    records[0].body[344] = 0xFF;
    records[0].body[345] = 0x07;
    convert(&ContentConverter::convertSystemFromSarvoWUQ, serialized(records));
    const Bytes path = imageOf(readBack.system.autoloadPath);
    EXPECT_EQ(::strnlen(reinterpret_cast<const char*>(path.data()), path.size()), 256u);
    EXPECT_EQ(value(readBack.system.param16, 0), 0x7FFu);
}

TEST_F(Systems, SarvoWUQRecordFailuresKeepTheImagesBeforeThem)
{
    enum Change { Drop, Resize, Cut };
    struct Case {
        const char* what;
        std::size_t record;
        Change change;
        std::uint32_t size; // Resize: the announced size
        std::uint32_t result;
        std::size_t images;
    };
    // The image counts follow the order of writing: system, two parts, insertion, then EQ and
    // effect, which makes 6. The system image waits for the A/D record because parameter 27 comes
    // from there, so a bad A/D record leaves 0 images. Micro tunings are read and checked but add
    // no image, so the count is still 6 at the sequencer. A cut in the skipped record is a seek
    // error, since its body is passed over and not read.
    const Case cases[] = {
        {"system missing", 0, Drop, 0, ContRes_BadFileFormat, 0},
        {"system of 347", 0, Resize, 347, ContRes_BadFileFormat, 0},
        {"A/D of 88", 1, Resize, 88, ContRes_BadFileFormat, 0},
        {"audio part 1 of 12", 2, Resize, 12, ContRes_BadFileFormat, 1},
        {"skipped of 150", 4, Resize, 150, ContRes_BadFileFormat, 4},
        {"effect of 48", 5, Resize, 48, ContRes_BadFileFormat, 4},
        {"micro tuning 5 of 32", 10, Resize, 32, ContRes_BadFileFormat, 6},
        {"sequencer of 32", 14, Resize, 32, ContRes_BadFileFormat, 6},
        {"system cut", 0, Cut, 0, ContRes_ReadError, 0},
        {"A/D cut", 1, Cut, 0, ContRes_ReadError, 0},
        {"audio part 2 cut", 3, Cut, 0, ContRes_ReadError, 2},
        {"skipped cut", 4, Cut, 0, ContRes_SeekError, 4},
        {"effect cut", 5, Cut, 0, ContRes_ReadError, 4},
        {"micro tuning 8 cut", 13, Cut, 0, ContRes_ReadError, 6},
        {"sequencer cut", 14, Cut, 0, ContRes_ReadError, 6},
    };
    for (const Case& c : cases) {
        std::vector<Record> records = wuqSystem();
        Bytes in;
        if (c.change == Cut) {
            // Everything up to the record, its size and half its bytes.
            records.resize(c.record + 1);
            // The size in front still announces the whole body, so the input ends inside this
            // record.
            records.back().body.resize(records.back().body.size() / 2);
            in = serialized(records);
        } else {
            // Dropping record 0 puts the A/D record's 92 where 348 is expected. A resize changes
            // the announced size alone and leaves the body as it was.
            if (c.change == Drop)
                records.erase(records.begin() + static_cast<std::ptrdiff_t>(c.record));
            else
                records[c.record].announced = c.size;
            in = serialized(records);
        }
        EXPECT_EQ(attempt(&ContentConverter::convertSystemFromSarvoWUQ, in), std::make_pair(c.result, c.images))
            << c.what;
    }
    // Nothing at all, and a file that ends where the skipped record's size
    // should be.
    EXPECT_EQ(attempt(&ContentConverter::convertSystemFromSarvoWUQ, {}),
              std::make_pair(std::uint32_t{ContRes_ReadError}, std::size_t{0}));
    std::vector<Record> records = wuqSystem();
    records.resize(4);
    EXPECT_EQ(attempt(&ContentConverter::convertSystemFromSarvoWUQ, serialized(records)),
              std::make_pair(std::uint32_t{ContRes_ReadError}, std::size_t{4}));
}

} // namespace
