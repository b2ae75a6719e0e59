/*
 * Converts older performances, templates and sample voices that are built here byte by byte, then
 * reads the result back into parameter models and compares single values. The fixture's convert()
 * runs a routine from a read-only input into an empty output, and Reader then takes the images one
 * after another. The images are read by position, so readMulti() has to follow the very order in
 * which the converter writes them. The PartFills tests leave the stream out and call the fill
 * functions directly on a model node.
 */
#include "station/tests/ConverterTestSupport.h"

#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/VoiceParameterModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace ContSrv;
using namespace StationTest;

namespace {

using Multi = CMA::MultiParameterModel;
using Arpeggio = CMA::ArpeggioParameterModel;

// The buffer starts zeroed and strnlen stops at N, so a name that fills all N characters without a
// terminator is still read correctly.
template <std::uint32_t N> std::string textOf(ModelSrv::ModelLeafString<N>& leaf)
{
    char text[N] = {};
    leaf.getFromServer(text, ModelSrv::ModelPartIndex_All, leaf.getRoot(), false);
    return std::string(text, ::strnlen(text, N));
}

// Older record layouts, written by hand from the older instruments' byte
// positions.
constexpr std::size_t performanceSize = 787;
constexpr std::size_t templateSize = 1483;
// Parts lie back to back from here: four end at 365 + 4 * 58 = 597 and sixteen at 365 + 16 * 58 =
// 1293, which leaves 190 bytes after the parts in both forms.
constexpr std::size_t firstPart = 365;
constexpr std::size_t partSize = 58;

// An older record of size bytes: a name, a part mask, effect types the
// conversion table does not hold (so the blocks are filled as they are),
// every part on channel 0 with neutral bytes, arpeggio settings.
Bytes olderRecord(std::size_t size, std::uint32_t mask = 0)
{
    // The size picks the form, so templateSize - 1 still gives a template and 0 a performance. The
    // record is built at its full length and cut only at the end, which keeps the writes below in
    // bounds for short sizes.
    const bool performance = size <= performanceSize;
    Bytes record(performance ? performanceSize : templateSize, 0);
    const std::string name = "Old Perf";
    std::copy(name.begin(), name.end(), record.begin());
    // The mask is spread over four bytes of seven bits, highest first. Bit 15 lands in byte 97 as
    // 2, since the shift there is 14. Bits 28 and up have no place and are dropped.
    for (int i = 0; i < 4; ++i)
        record[96 + i] = static_cast<unsigned char>((mask >> (7 * (3 - i))) & 0x7F);
    const std::size_t parts = performance ? 4 : 16;
    for (std::size_t i = 0; i < parts; ++i) {
        unsigned char* part = record.data() + firstPart + partSize * i;
        part[2] = static_cast<unsigned char>(i); // program
        part[4] = 1;                             // part mode
        part[6] = 127;                           // velocity high
        part[8] = 127;                           // note high
        part[14] = 64;                           // pan
        part[18] = 40;                           // reverb send
    }
    record[20] = 0x00; // current arpeggio type 5
    record[21] = 0x05;
    record[22] = 1;    // arpeggio switch
    // Seven bits to a byte, high byte first: 1 * 128 + 2 = 130. The arpeggio type above is split
    // the same way.
    record[40] = 0x01; // tempo 130
    record[41] = 0x02;
    record.resize(size);
    return record;
}

// Reads a converted content image after image into fresh models.
class Reader {
public:
    // Takes a const result but keeps a Data of its own that is not const, because the read calls
    // need a Data& whose position they can move. The conversion wrote through its output, so
    // reading has to start with a rewind.
    explicit Reader(const Data& content)
        : data(content)
    {
        data.rewind();
    }
    ::testing::AssertionResult image(ModelSrv::ModelPart& node)
    {
        // The failure text carries the result code and the position, so an ASSERT_TRUE around this
        // call shows where in the stream the order or size went wrong.
        const std::uint32_t result = ContentConverter::readNodeImage(data, node);
        if (result != ContRes_Success)
            return ::testing::AssertionFailure() << "image read answered " << result << " at " << data.tell();
        return ::testing::AssertionSuccess();
    }
    // The value starts at 0xFFFFFFFF, a count that no test expects, so a read that leaves it
    // untouched fails the caller's comparison.
    std::uint32_t count()
    {
        std::uint32_t value = 0xFFFFFFFF;
        ContentConverter::readCount(data, value);
        return value;
    }
    // Lets a test show that the content holds nothing beyond the images it has read.
    bool atEnd() const { return static_cast<std::uint64_t>(data.tell()) == data.getSize(); }

private:
    Data data;
};

class Performances : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can count on started and
    // initialised models.
    void SetUp() override
    {
        ASSERT_EQ(multi.start(false), ModelSrv::ModelRes_Success);
        ASSERT_EQ(arpeggio.start(false), ModelSrv::ModelRes_Success);
        multi.initialize(true);
        arpeggio.initialize(false, true, false);
    }

    // Uses EXPECT because the ASSERT macros need a function that returns void. The same converter
    // serves all calls within a test, so anything it kept from one conversion could show up in the
    // next.
    Data convert(std::uint32_t (ContentConverter::*routine)(Data&, Data&), const Bytes& record,
                 std::uint32_t expected = ContRes_Success)
    {
        Data in = dataOf(record, OpenMode_Read);
        Data out(OpenMode_ReadWrite, 0);
        EXPECT_EQ((converter.*routine)(in, out), expected);
        EXPECT_EQ(bytesOf(in), record) << "the older record is never written";
        return out;
    }

    // Reads a multi content of partSum parts, keeping every part's
    // insertion switch and each arpeggio part in the arpeggio model.
    void readMulti(const Data& out, std::uint32_t partSum)
    {
        // This order is the layout of a multi content: six single images, the part count, the
        // parts, two audio-input parts, the arpeggio common and one arpeggio part for each part. A
        // failed ASSERT only leaves this helper; the calling test goes on.
        Reader reader(out);
        ASSERT_TRUE(reader.image(multi.common));
        ASSERT_TRUE(reader.image(multi.reverb));
        ASSERT_TRUE(reader.image(multi.chorus));
        ASSERT_TRUE(reader.image(multi.adInsertion));
        ASSERT_TRUE(reader.image(multi.masterEq));
        ASSERT_TRUE(reader.image(multi.masterEffect));
        ASSERT_EQ(reader.count(), partSum);
        // Some tests call this more than once, so what an earlier content left must go first.
        insertions.clear();
        programs.clear();
        // All parts are read into the same node, where each image replaces the one before, so the
        // values have to be taken inside the loop. The arpeggio parts further down each get a node
        // of their own and can be looked at afterwards.
        for (std::uint32_t i = 0; i < partSum; ++i) {
            ASSERT_TRUE(reader.image(multi.parts[0]));
            insertions.push_back(value(multi.parts[0].param8, Multi::PartNode::Param_InsertionSwitch));
            programs.push_back(value(multi.parts[0].voice, 2));
        }
        for (int j = 0; j < 2; ++j) {
            ASSERT_TRUE(reader.image(multi.audioInputParts[0]));
            audioInsertions[j] =
                value(multi.audioInputParts[0].param8, Multi::AudioInputPartNode::Param_InsertionSwitch);
        }
        ASSERT_TRUE(reader.image(arpeggio.common));
        for (std::uint32_t i = 0; i < partSum; ++i)
            ASSERT_TRUE(reader.image(arpeggio.parts[static_cast<std::uint16_t>(i)]));
        EXPECT_TRUE(reader.atEnd());
    }

    TestConverter converter;
    Multi multi{nullptr, CMA::MultiModelSpec{1, 1, 2}};
    Arpeggio arpeggio{nullptr};
    std::vector<std::uint32_t> insertions;
    std::vector<std::uint32_t> programs;
    std::uint32_t audioInsertions[2] = {};
};

TEST_F(Performances, WriteTheMultiContentInOrder)
{
    // A mask of 0 still writes four parts, two audio-input parts and four
    // arpeggio parts.
    Bytes record = olderRecord(performanceSize, 0);
    record[12] = 3;                    // category 5/1
    record[53] = 20;                   // pan
    record[82] = 99;                   // volume
    // 396 is 365 + 31, so this sets bit 1 in byte 31 of part 1.
    record[396 + partSize * 1] = 0x02; // part 1 has the arpeggio flag
    const Data out = convert(&ContentConverter::convertPerformanceFromSarvoYOZ, record);
    readMulti(out, 4);

    EXPECT_EQ(textOf(multi.common.name), "Old Perf");
    EXPECT_EQ(value(multi.common.param8, 0), 5u);
    EXPECT_EQ(value(multi.common.param8, 1), 1u);
    EXPECT_EQ(value(multi.common.param8, 3), 20u);
    EXPECT_EQ(value(multi.common.param8, 21), 99u);
    // olderRecord() stores each part's index as its program, which shows that the parts kept their
    // order. The insertions are all 0 because the mask is 0.
    EXPECT_EQ(programs, (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(insertions, (std::vector<std::uint32_t>{0, 0, 0, 0}));
    EXPECT_EQ(value(arpeggio.common.param16, 0), 130u);

    // Part 1 converted from the settings, part 2 as initialised.
    EXPECT_EQ(value(arpeggio.parts[1].param8, Arpeggio::PartNode::Param_Switch), 1u);
    // Part 2 has no arpeggio flag. readMulti() has overwritten that node with what the converter
    // wrote, so equal images mean that the converter wrote the initial state and not the record's
    // settings.
    Arpeggio fresh{nullptr};
    ASSERT_EQ(fresh.start(false), ModelSrv::ModelRes_Success);
    fresh.initialize(false, true, false);
    EXPECT_EQ(imageOf(arpeggio.parts[2]), imageOf(fresh.parts[2]));
}

TEST_F(Performances, PartPositionsBecomeReceiveChannels)
{
    // olderRecord() leaves the channel byte, byte 3, at 0 in every part, so the channels 0, 1, 2
    // and 3 can only come from the part's position. The six skipped images are the ones in front
    // of the part count.
    Data out = convert(&ContentConverter::convertPerformanceFromSarvoYOZ, olderRecord(performanceSize));
    out.rewind();
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(ContentConverter::skipImage(out), ContRes_Success);
    std::uint32_t count = 0;
    ASSERT_EQ(ContentConverter::readCount(out, count), ContRes_Success);
    for (std::uint32_t i = 0; i < count; ++i) {
        ASSERT_EQ(ContentConverter::readNodeImage(out, multi.parts[0]), ContRes_Success);
        EXPECT_EQ(value(multi.parts[0].param8, Multi::PartNode::Param_ReceiveChannel), i);
    }
}

TEST_F(Performances, TwoInARowEqualEachAlone)
{
    // The first record is rich, with all 28 mask bits, arpeggio bits in part 0 and type 7 in the
    // first slot, while the second is nearly plain. The second is converted once before the
    // converter has seen the first and once after it, so settings left over from the first would
    // change its bytes.
    Bytes first = olderRecord(performanceSize, 0x0FFFFFFF);
    first[396] = 0x03;
    first[42] = 0x00;
    first[43] = 0x07;
    Bytes second = olderRecord(performanceSize, 0);
    second[53] = 90;

    const Bytes secondAlone = bytesOf(convert(&ContentConverter::convertPerformanceFromSarvoYOZ, second));
    const Bytes firstAlone = bytesOf(convert(&ContentConverter::convertPerformanceFromSarvoYOZ, first));
    EXPECT_EQ(bytesOf(convert(&ContentConverter::convertPerformanceFromSarvoYOZ, second)), secondAlone);
    EXPECT_EQ(bytesOf(convert(&ContentConverter::convertPerformanceFromSarvoYOZ, first)), firstAlone);
}

TEST_F(Performances, ShortRecordsWriteNothing)
{
    struct Case {
        std::uint32_t (ContentConverter::*routine)(Data&, Data&);
        std::size_t size;
    };
    // One byte too few is enough for a refusal, and the output must stay empty. The size therefore
    // has to be checked before the first image is written.
    const Case cases[] = {
        {&ContentConverter::convertPerformanceFromSarvoYOZ, performanceSize - 1},
        {&ContentConverter::convertTemplateFromSarvoYOZ, templateSize - 1},
        {&ContentConverter::convertTemplateFromLudoYOZ, templateSize - 1},
        {&ContentConverter::convertTemplateFromLudoYOZ, 0},
    };
    for (const Case& c : cases) {
        const Data out = convert(c.routine, olderRecord(c.size), ContRes_BadFileFormat);
        EXPECT_EQ(out.getSize(), 0u) << c.size;
    }
}

TEST_F(Performances, TemplatesTakeTheMaskAndTheirTempo)
{
    // Bits 0, 3 and 15 switch parts' insertions on, bit 21 the first
    // audio-input part's only.
    const std::uint32_t mask = (1u << 0) | (1u << 3) | (1u << 15) | (1u << 21);
    struct Case {
        std::uint32_t (ContentConverter::*routine)(Data&, Data&);
        std::uint32_t tempo;
        std::uint32_t rbMode;
    };
    // Bytes 40 and 41 say 130 in both records. Only the LudoYOZ form takes that tempo, while the
    // SarvoYOZ form answers 90. Byte 93 works the other way round: LudoYOZ gives RB mode 1
    // although the byte is 0.
    const Case cases[] = {
        {&ContentConverter::convertTemplateFromSarvoYOZ, 90, 0},
        {&ContentConverter::convertTemplateFromLudoYOZ, 130, 1},
    };
    for (const Case& c : cases) {
        // This mask becomes the bytes 1, 2, 0 and 9 at 96 to 99.
        Bytes record = olderRecord(templateSize, mask);
        record[93] = 0; // RB mode, taken by the SarvoYOZ form only
        const Data out = convert(c.routine, record);
        readMulti(out, 16);
        std::vector<std::uint32_t> expected(16, 0);
        expected[0] = expected[3] = expected[15] = 1;
        EXPECT_EQ(insertions, expected);
        EXPECT_EQ(audioInsertions[0], 1u);
        EXPECT_EQ(audioInsertions[1], 0u);
        EXPECT_EQ(value(arpeggio.common.param16, 0), c.tempo);
        EXPECT_EQ(value(multi.common.param8, 30), c.rbMode);
        EXPECT_EQ(value(multi.common.param8, 0), 7u);
    }
}

// ---- fills

class PartFills : public Performances {};

TEST_F(PartFills, OlderPartBytes)
{
    // Each case sets one byte in a zeroed part, so the expected value can only come from there.
    // The node is shared by all cases, so a fill must also write the zeros and not only the bits
    // that are set.
    struct Case {
        const char* what;
        std::size_t byte;
        unsigned char set;
        std::uint16_t index; // 0xFF: the next byte too
        std::uint32_t expected;
    };
    // Channels up to 15 are kept, and 16 and above become 127. The envelope bytes are not in the
    // order of the new parameters: sustain at byte 34 comes before attack at 35, but goes to index
    // 45 while attack goes to 43.
    const Case cases[] = {
        {"channel 15", 3, 15, 1, 15},
        {"channel 16 is off", 3, 16, 1, 127},
        {"channel above 16", 3, 40, 1, 127},
        {"receive control change, bit 2", 31, 0x04, 24, 1},
        {"receive PB, bit 6", 31, 0x40, 28, 1},
        {"bit 0 of 31 is not a receive bit", 31, 0x01, 24, 0},
        {"receive pan, bit 1 of 32", 32, 0x02, 30, 1},
        {"receive MW, bit 5 of 32", 32, 0x20, 32, 1},
        {"receive FC1, bit 2 of 33", 33, 0x04, 33, 1},
        {"receive FC2, bit 0 of 33", 33, 0x01, 34, 1},
        {"receive RB, bit 6 of 33", 33, 0x40, 37, 1},
        {"AEG attack from 35", 35, 70, 43, 70},
        {"AEG sustain from 34", 34, 71, 45, 71},
        {"cutoff from 23", 23, 72, 52, 72},
    };
    for (const Case& c : cases) {
        Bytes part(partSize, 0);
        part[c.byte] = c.set;
        ContentConverter::fillPart(multi.parts[0], part.data(), false, 1);
        EXPECT_EQ(value(multi.parts[0].param8, c.index), c.expected) << c.what;
    }
}

TEST_F(PartFills, DetuneSwitchesAndEq)
{
    Bytes part(partSize, 0);
    // Detune joins two nibbles, 8 * 16 + 0 = 128, unlike the frequencies below, which join two
    // groups of seven bits: 1 * 128 + 0x20 = 160 and 1 * 128 + 0x7F = 255.
    part[16] = 0x08;
    part[17] = 0x00;
    part[48] = 70;   // low gain
    part[46] = 0x01; // low frequency 14-bit 0x01 0x20 = 160
    part[47] = 0x20;
    part[54] = 0x01; // high frequency 14-bit 0x01 0x7F = 255
    part[55] = 0x7F;
    ContentConverter::fillPart(multi.parts[0], part.data(), true, 0);
    EXPECT_EQ(value(multi.parts[0].param8, 13), 128u);
    EXPECT_EQ(value(multi.parts[0].param8, 0), 0u);
    EXPECT_EQ(value(multi.parts[0].param8, Multi::PartNode::Param_InsertionSwitch), 1u);
    EXPECT_EQ(value(multi.parts[0].eq.param8, 1), 70u);
    EXPECT_EQ(value(multi.parts[0].eq.param8, 0), 160u);
    EXPECT_EQ(value(multi.parts[0].eq.param8, 5), 255u);
}

TEST_F(PartFills, ArpeggioCommonSelectsTheCurrentSlot)
{
    struct Case {
        const char* what;
        std::size_t slotWithType; // 0: none
        std::uint32_t select;
    };
    const Case cases[] = {{"third slot", 46, 2}, {"first slot", 42, 0}, {"no slot", 0, 0}};
    for (const Case& c : cases) {
        Bytes record = olderRecord(performanceSize);
        // The five slots get types 170, 172, 174, 176 and 178, for example 1 * 128 + 42 = 170, and
        // none of them equals the current type 5. A match can then only come from the slot set
        // below; byte 46 is slot (46 - 42) / 2 = 2.
        for (std::size_t slot = 42; slot <= 50; slot += 2) {
            record[slot] = 0x01;
            record[slot + 1] = static_cast<unsigned char>(slot);
        }
        if (c.slotWithType != 0) {
            record[c.slotWithType] = record[20];
            record[c.slotWithType + 1] = record[21];
        }
        const Bytes before = record;
        ContentConverter::fillArpeggioCommon(arpeggio.common, record.data(), ContentConverter::MultiForm::Performance);
        EXPECT_EQ(value(arpeggio.common.param8, 6), c.select) << c.what;
        Bytes expected = before;
        // With no matching slot the fill puts the current type into the first slot of the bytes it
        // was handed and selects slot 0. It changes its argument, so a caller that must keep the
        // record has to pass a copy.
        if (c.slotWithType == 0) {
            expected[42] = before[20];
            expected[43] = before[21];
        }
        EXPECT_EQ(record, expected) << c.what;
    }
}

// ---- SarvoWUQ

// A SarvoWUQ record sequence: sizes and bytes as the records' table has them.
class WuqSequence {
public:
    // Each record is its size followed by that many bytes. The method returns the sequence so that
    // calls can be chained in file order.
    WuqSequence& record(std::uint32_t size, unsigned char fill = 0)
    {
        bytes.u32(size).raw(Bytes(size, fill));
        return *this;
    }
    WuqSequence& count(std::uint32_t n)
    {
        bytes.u32(n);
        return *this;
    }
    // Everything up to the part count.
    WuqSequence& head() { return record(68).record(48).record(48).record(88).record(20).record(48); }
    ContentBytes bytes;
};

TEST_F(Performances, WuqTemplateWholeAndItsFailures)
{
    // The records follow the order that readMulti() reads: six head records, the count, one record
    // of 68 for each part, then 8, 8 and 12, and last one record of 52 for each part.
    WuqSequence whole;
    whole.head().count(3);
    for (int i = 0; i < 3; ++i)
        whole.record(68);
    whole.record(8).record(8).record(12);
    for (int i = 0; i < 3; ++i)
        whole.record(52);
    const Data out = convert(&ContentConverter::convertTemplateFromSarvoWUQ, whole.bytes.bytes);
    readMulti(out, 3);

    // The performance routine forwards to the same conversion.
    EXPECT_EQ(bytesOf(convert(&ContentConverter::convertPerformanceFromSarvoWUQ, whole.bytes.bytes)), bytesOf(out));

    // This conversion writes as it reads, so a failure leaves the images that were finished before
    // it. images and countBytes say exactly how much that is.
    struct Case {
        const char* what;
        Bytes in;
        std::uint32_t result;
        std::int32_t images;
        std::uint64_t countBytes; // the part count, once written
    };
    WuqSequence thirdWrong;
    thirdWrong.record(68).record(48).record(40);
    WuqSequence tooManyParts;
    tooManyParts.head().count(17);
    WuqSequence noCount;
    noCount.head();
    WuqSequence shortPart;
    shortPart.head().count(1).bytes.u32(68).raw(Bytes(10, 0));
    // Seventeen parts are refused before the count is written, so 0 bytes follow the six images. A
    // part with 10 of its 68 bytes fails after the count, which leaves 4 bytes and no part image.
    const Case cases[] = {
        {"third record of size 40", thirdWrong.bytes.bytes, ContRes_BadFileFormat, 2, 0},
        {"seventeen parts", tooManyParts.bytes.bytes, ContRes_BadFileFormat, 6, 0},
        {"no part count", noCount.bytes.bytes, ContRes_ReadError, 6, 0},
        {"a part cut short", shortPart.bytes.bytes, ContRes_ReadError, 6, 4},
        {"nothing", Bytes{}, ContRes_ReadError, 0, 0},
    };
    for (const Case& c : cases) {
        Data failed = convert(&ContentConverter::convertTemplateFromSarvoWUQ, c.in, c.result);
        // Those images and nothing after them but the count once written.
        failed.rewind();
        for (std::int32_t i = 0; i < c.images; ++i)
            ASSERT_EQ(ContentConverter::skipImage(failed), ContRes_Success) << c.what;
        EXPECT_EQ(failed.getSize() - static_cast<std::uint64_t>(failed.tell()), c.countBytes) << c.what;
    }
}

// ---- sample voices

Bytes sampleVoiceEntry(std::uint16_t waveform, const std::string& name, bool terminated = true)
{
    // An entry is a two-byte waveform number, four more bytes and a name that ends with a zero.
    // Leaving the zero out gives an entry that stops inside its name.
    ContentBytes entry;
    entry.u16(waveform).u32(1234);
    entry.bytes.insert(entry.bytes.end(), name.begin(), name.end());
    if (terminated)
        entry.bytes.push_back(0);
    return entry.bytes;
}

TEST(SampleVoices, OneUserWaveformAndSevenElementsOff)
{
    TestConverter converter;
    CMA::VoiceParameterModel voice{nullptr, 0, CMA::VoiceModelSpec{1, 2, 1}};
    Multi multi{nullptr, CMA::MultiModelSpec{1, 1, 2}};
    Arpeggio arpeggio{nullptr};
    ASSERT_EQ(voice.start(false), ModelSrv::ModelRes_Success);
    ASSERT_EQ(multi.start(false), ModelSrv::ModelRes_Success);
    ASSERT_EQ(arpeggio.start(false), ModelSrv::ModelRes_Success);
    voice.initialize(CMA::VoiceParameterModel::VoiceType_Normal, true);

    struct Case {
        std::string text;
        std::string name;
    };
    // The name is what follows the last colon, so two colons still give "Bass Hit", a text without
    // one is kept whole, and a colon at the end gives an empty name.
    const Case cases[] = {{"Song 1:Track:Bass Hit", "Bass Hit"}, {"Plain", "Plain"}, {"Ends:", ""}};
    for (const Case& c : cases) {
        Data in = dataOf(sampleVoiceEntry(300, c.text));
        Data out(OpenMode_ReadWrite, 0);
        ASSERT_EQ(converter.convertSampleVoice(in, out), ContRes_Success) << c.text;
        // A sample voice has its own order of images: common, insertion, reverb, chorus, the count
        // 8, eight elements, one part's EQ, the arpeggio common and one arpeggio part. The multi
        // and arpeggio models only lend their nodes for the reading.
        Reader reader(out);
        ASSERT_TRUE(reader.image(voice.common));
        EXPECT_EQ(textOf(voice.common.name), c.name);
        EXPECT_EQ(value(voice.common.param8, 22), 1u);
        ASSERT_TRUE(reader.image(voice.insertion));
        ASSERT_TRUE(reader.image(multi.reverb));
        ASSERT_TRUE(reader.image(multi.chorus));
        ASSERT_EQ(reader.count(), 8u);
        ASSERT_TRUE(reader.image(voice.elements[0]));
        EXPECT_EQ(value(voice.elements[0].param16, 0), 300u);
        EXPECT_EQ(value(voice.elements[0].param8, 1), 1u);
        EXPECT_EQ(value(voice.elements[0].param8, 20), 0u);
        // Every element is read into the same node, so the first one had to be checked before this
        // loop replaced it.
        for (int i = 1; i < 8; ++i) {
            ASSERT_TRUE(reader.image(voice.elements[0]));
            EXPECT_EQ(value(voice.elements[0].param8, 0), 0u);
        }
        ASSERT_TRUE(reader.image(multi.parts[0].eq));
        ASSERT_TRUE(reader.image(arpeggio.common));
        ASSERT_TRUE(reader.image(arpeggio.parts[0]));
        EXPECT_TRUE(reader.atEnd());
    }
}

TEST(SampleVoices, CutEntriesAreReadErrors)
{
    TestConverter converter;
    // The entries end inside the name, two bytes into the four-byte field, and before the first
    // byte. The output stays empty each time, so an entry must be read completely before anything
    // is written.
    const Bytes entries[] = {
        sampleVoiceEntry(1, "No end", false),
        Bytes{0x00, 0x01, 0x00, 0x00},
        Bytes{},
    };
    for (const Bytes& entry : entries) {
        Data in = dataOf(entry);
        Data out(OpenMode_ReadWrite, 0);
        EXPECT_EQ(converter.convertSampleVoice(in, out), ContRes_ReadError);
        EXPECT_EQ(out.getSize(), 0u);
    }
}

} // namespace
