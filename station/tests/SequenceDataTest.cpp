#include "station/tests/SequenceTestSupport.h"

#include "station/SequenceData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace ContSrv;
using namespace ContSrv::Sequence;
using namespace StationTest;

namespace {

TEST(SequenceValues, BeatCodesAndTempos)
{
    struct Case {
        std::uint8_t code;
        Beat beat;
    };
    const Case cases[] = {
        {0x1C, {4, 2, 24, 1920}},                            // 4/4
        {0x22, {5, 3, 12, 1200}},                            // 5/8
        {0x09, {2, 4, 6, 240}},                              // 2/16
        {0x1B, {4, 2, 24, 0}},                               // low bits 3: a quarter, no measure
        {0x18, {4, 2, 24, 0}},    {0xFC, {32, 2, 24, 7680}}, // the measure counts bits 3 to 6 only
    };
    for (const Case& c : cases) {
        const Beat beat = beatOf(c.code);
        EXPECT_EQ(beat.numerator, c.beat.numerator) << int(c.code);
        EXPECT_EQ(beat.exponent, c.beat.exponent) << int(c.code);
        EXPECT_EQ(beat.clocks, c.beat.clocks) << int(c.code);
        EXPECT_EQ(beat.measure, c.beat.measure) << int(c.code);
    }
    EXPECT_EQ(tempoValue(1200), 500000u);
    EXPECT_EQ(tempoValue(0), 5000000u);
    EXPECT_EQ(tempoValue(35), 0xFFFFFFu);
    EXPECT_EQ(tempoValue(65535), 9155u);
}

// Translates stream (up to limit, or its end) into a fresh track.
std::pair<std::uint32_t, Bytes> translate(const Bytes& stream, std::uint64_t limit = ~std::uint64_t{0},
                                          std::uint32_t* end = nullptr)
{
    Data in = dataOf(stream, OpenMode_Read);
    Data out(OpenMode_ReadWrite, 0);
    TrackWriter track(out);
    const std::uint32_t result = translateEvents(in, limit == ~std::uint64_t{0} ? stream.size() : limit, track, end);
    return {result, bytesOf(out)};
}

TEST(SequenceEvents, OlderStreamTranslation)
{
    const Bytes endAt0 = {0x00, 0xFF, 0x2F, 0x00};
    struct Case {
        const char* what;
        Bytes stream;
        Bytes events;
    };
    const Case cases[] = {
        {"deltas 85, then A1 02 (130), a 4-bit gate",
         {0x85, 0xA1, 0x02, 0xC3, 0x3C, 0x64, 0xF2},
         {0x81, 0x07, 0x91, 0x3C, 0x64, 0x00, 0x03, 0x00, 0xFF, 0x2F, 0x00}},
        {"note at 0", {0xC3, 0x3C, 0x64, 0xF2}, {0x00, 0x91, 0x3C, 0x64, 0x00, 0x03, 0x00, 0xFF, 0x2F, 0x00}},
        {"11-bit gate",
         {0xD1, 0x85, 0x3C, 0x64, 0xF1},
         {0x00, 0x91, 0x3C, 0x64, 0x00, 0x81, 0x05, 0x00, 0xFF, 0x2F, 0x00}},
        {"25-bit gate",
         {0xE1, 0x00, 0x80, 0x01, 0x3C, 0x64, 0xF2},
         {0x00, 0x91, 0x3C, 0x64, 0x00, 0x81, 0x80, 0x80, 0x01, 0x00, 0xFF, 0x2F, 0x00}},
        {"program change with bank",
         {0xFC, 0x01, 0x00, 0x05, 0x0A, 0xF2},
         {0x00, 0xC1, 0x0A, 0x00, 0x05, 0x00, 0xFF, 0x2F, 0x00}},
        {"program change", {0xFC, 0x00, 0x00, 0x05, 0x0A, 0xF2}, {0x00, 0xC0, 0x0A, 0x00, 0xFF, 0x2F, 0x00}},
        {"tempo 1200", {0xF5, 0x30, 0x09, 0xF2}, {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00}},
        {"extended controller, bit 6",
         {0xF3, 0x41, 1, 2, 3, 4, 0xF2},
         {0x00, 0xB1, 1, 2, 3, 0xFF, 0x00, 0xFF, 0x2F, 0x00}},
        {"extended controller, bit 5",
         {0xF3, 0x20, 1, 2, 3, 4, 0xF2},
         {0x00, 0xB2, 1, 2, 0xFF, 4, 0x00, 0xFF, 0x2F, 0x00}},
        {"system exclusive",
         {0xF6, 0x43, 0x10, 0xF7, 0xF2},
         {0x00, 0xF0, 0x03, 0x43, 0x10, 0xF7, 0x00, 0xFF, 0x2F, 0x00}},
        {"channel messages",
         {0xFA, 1, 2, 0xFB, 3, 4, 0xFD, 5, 0xFE, 6, 7, 0xF2},
         {0x00, 0xA0, 1, 2, 0x00, 0xB0, 3, 4, 0x00, 0xD0, 5, 0x00, 0xE0, 6, 7, 0x00, 0xFF, 0x2F, 0x00}},
        {"ignored and skipped bytes",
         {0x10, 0xF0, 0x99, 0xF4, 0x99, 0xF7, 0xF8, 0xF9, 1, 2, 0xFF, 0xFF, 0x12, 0x34, 0xFF, 0x85, 0xF2},
         {0x05, 0xFF, 0x2F, 0x00}},
        {"end at once", {0xF2}, endAt0},
    };
    for (const Case& c : cases) {
        const auto [result, events] = translate(c.stream);
        EXPECT_EQ(result, ContRes_Success) << c.what;
        EXPECT_EQ(events, c.events) << c.what;
    }
    std::uint32_t end = 0;
    translate({0xBF, 0x7F, 0x83, 0xF2}, ~std::uint64_t{0}, &end);
    EXPECT_EQ(end, 31u * 128 + 127 + 3);
}

TEST(SequenceEvents, StreamFailures)
{
    struct Case {
        const char* what;
        Bytes stream;
        std::uint64_t limit;
        std::uint32_t result;
    };
    const Case cases[] = {
        {"FF and a byte below FF", {0xC3, 0x3C, 0x64, 0xFF, 0x10, 0xF2}, 6, ContRes_DoNothing},
        {"its own bytes end without the end mark", {0xC3, 0x3C, 0x64, 0x85, 0xF2}, 4, ContRes_BadFileFormat},
        {"a note cut at its end", {0xC3, 0x3C, 0x64}, 2, ContRes_BadFileFormat},
        {"system exclusive without F7", {0xF6, 0x43, 0x10}, 3, ContRes_BadFileFormat},
        {"skip to FF without FF", {0xFF, 0xFF, 0x10}, 3, ContRes_BadFileFormat},
        {"the data ends before its size", {0xC3, 0x3C}, 10, ContRes_ReadError},
    };
    for (const Case& c : cases)
        EXPECT_EQ(translate(c.stream, c.limit).first, c.result) << c.what;

    // A time that would pass 32 bits: 4095 ticks per BF 7F.
    Bytes far;
    for (std::uint64_t t = 0; t <= 0xFFFFFFFFull / 4095; ++t)
        far.insert(far.end(), {0xBF, 0x7F});
    far.push_back(0xF2);
    EXPECT_EQ(translate(far).first, ContRes_BadFileFormat);

    // A refused write.
    Data in = dataOf({0xC3, 0x3C, 0x64, 0xF2}, OpenMode_Read);
    Data out = dataOf({}, OpenMode_Read);
    TrackWriter track(out);
    EXPECT_EQ(translateEvents(in, 4, track), ContRes_WriteError);
}

TEST(SequenceEvents, NamesAreCutAtTheirLengthByte)
{
    Data out(OpenMode_ReadWrite, 0);
    TrackWriter track(out);
    const std::string name(300, 'n');
    ASSERT_EQ(track.name(0, name), ContRes_Success);
    EXPECT_EQ(bytesOf(out), Hand().b({0x00, 0xFF, 0x03, 44}).text(std::string(44, 'n')).bytes);
}

TEST(SequenceTempo, TempoAndBeatTracksMergeInTimeOrder)
{
    TempoList list{{0, 1200, 0x1C}};
    // Tempo 600 at 0 (replacing), 900 at 5 + 130.
    Data tempo = dataOf({0xF5, 0x58, 0x04, 0x85, 0xA1, 0x02, 0xF5, 0x04, 0x07, 0xF0, 0x55, 0xF2}, OpenMode_Read);
    ASSERT_EQ(readTempoTrack(tempo, tempo.getSize(), list), ContRes_Success);
    // Two 4/4 measures, 5/8 at 3840; one 5/8 measure, 2/16 at 5040.
    Data beat = dataOf({0xC0, 0x02, 0xF7, 0x22, 0xC0, 0x01, 0xF7, 0x09, 0xF2}, OpenMode_Read);
    ASSERT_EQ(readBeatTrack(beat, beat.getSize(), list), ContRes_Success);
    mergeEntry(list, 100, 1000, -1);
    const TempoList expected = {{0, 600, 0x1C}, {100, 1000, -1}, {135, 900, -1}, {3840, -1, 0x22}, {5040, -1, 0x09}};
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].time, expected[i].time) << i;
        EXPECT_EQ(list[i].tempo, expected[i].tempo) << i;
        EXPECT_EQ(list[i].beat, expected[i].beat) << i;
    }

    struct Case {
        const char* what;
        bool beatTrack;
        Bytes stream;
        std::uint32_t result;
    };
    Bytes pastTheTime(2400, 0xCF); // 1999 measures of 4/4 per pair
    pastTheTime.push_back(0xF2);
    const Case failures[] = {
        {"a note in a tempo track", false, {0xC3, 0x3C, 0x64, 0xF2}, ContRes_BadFileFormat},
        {"an end mark of a note stream", false, {0xF1}, ContRes_BadFileFormat},
        {"a delta in a beat track", true, {0x85, 0xF2}, ContRes_BadFileFormat},
        {"a beat code without a measure", true, {0xF7, 0x1B, 0xF2}, ContRes_BadFileFormat},
        {"no end mark", true, {0xC0, 0x01}, ContRes_BadFileFormat},
        {"measures past 32 bits", true, pastTheTime, ContRes_BadFileFormat},
        {"a tempo cut short", false, {0xF5, 0x30}, ContRes_BadFileFormat},
    };
    for (const Case& c : failures) {
        TempoList scratch;
        Data in = dataOf(c.stream, OpenMode_Read);
        const std::uint32_t result =
            c.beatTrack ? readBeatTrack(in, in.getSize(), scratch) : readTempoTrack(in, in.getSize(), scratch);
        EXPECT_EQ(result, c.result) << c.what;
    }
}

TEST(SequenceChunks, BodiesAsAssembledByHand)
{
    Data out(OpenMode_ReadWrite, 0);
    ASSERT_EQ(writeHeader(out, "Song", 3), ContRes_Success);
    ASSERT_EQ(writeArpeggioBlock(out, "Ab", 3840, 0x22), ContRes_Success);
    ASSERT_EQ(writePatternBlock(out, "Pt", {{0, 3840}, {5760, 9600}}), ContRes_Success);
    ASSERT_EQ(writeSongBlock(out, "Sg"), ContRes_Success);
    ASSERT_EQ(writeTrackBlock(out, 1, 5), ContRes_Success);
    ASSERT_EQ(writePhraseBlock(out, "001:Ph", 5760), ContRes_Success);
    ASSERT_EQ(writeControlTrack(out, "C00:Sg", {{0, 1200, 0x1C}, {1920, -1, 0x09}, {3840, 600, -1}}), ContRes_Success);

    Hand expected;
    expected.text("PHhd").u32(10).u16(1).u16(3).u16(480).text("Song");
    expected.chunk("ARPa", arpeggioBlock("Ab", 3840, {5, 3, 12}));
    expected.chunk("PTNa", Hand()
                               .u32(2)
                               .text("Pt")
                               .b({0, 0, 0, 2, 1})
                               .u32(0)
                               .u16(480)
                               .b({1})
                               .u32(3840)
                               .u16(480)
                               .b({1})
                               .u32(5760)
                               .u16(480)
                               .b({1})
                               .u32(9600)
                               .u16(480));
    expected.chunk("SNGa", Hand().u32(2).text("Sg").b({0, 0, 0}));
    expected.chunk("TRKa", Hand().b({1, 1, 1, 5, 0, 0, 100, 0, 100, 0, 0, 100, 0, 100, 100, 0}));
    expected.chunk("PHRa", Hand().u32(0).u32(6).text("001:Ph").b({1}).u32(5760).u16(480));
    expected.chunk("CTrk", Hand()
                               .nameEvent("C00:Sg")
                               .b({0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8})
                               .b({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20})
                               .b({0x8F, 0x00, 0xFF, 0x58, 0x04, 2, 4, 6, 8})
                               .b({0x8F, 0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40})
                               .b({0x00, 0xFF, 0x2F, 0x00}));
    EXPECT_EQ(bytesOf(out), expected.bytes);
    // Every length reaches exactly to the next chunk.
    EXPECT_EQ(idsOf(chunksOf(bytesOf(out))), "PHhd ARPa PTNa SNGa TRKa PHRa CTrk");

    Data refused = dataOf({}, OpenMode_Read);
    EXPECT_EQ(writeHeader(refused, "S", 1), ContRes_WriteError);
    EXPECT_EQ(writeTrackBlock(refused, 0, 0), ContRes_WriteError);
    EXPECT_EQ(writeControlTrack(refused, "C", {{0, 1, 0x1C}}), ContRes_WriteError);
}

// The control track read by a standard MIDI file reader: the test puts the
// file header around the track.
TEST(SequenceChunks, ControlTrackReadsAsStandardMidi)
{
    if (std::system("command -v midicsv >/dev/null 2>&1") != 0)
        FAIL() << "midicsv is not installed (Debian package midicsv)";
    Data out(OpenMode_ReadWrite, 0);
    ASSERT_EQ(writeControlTrack(out, "C00:Song", {{0, 1200, 0x1C}, {1920, 600, -1}, {3840, -1, 0x22}}),
              ContRes_Success);
    Bytes track = bytesOf(out);
    ASSERT_EQ(std::string(track.begin(), track.begin() + 4), "CTrk");
    std::copy_n("MTrk", 4, track.begin());
    const Bytes file = Hand().text("MThd").u32(6).u16(0).u16(1).u16(480).raw(track).bytes;

    char folder[] = "/tmp/station-midicsv-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/control.mid";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    std::string csv;
    if (FILE* pipe = ::popen(("midicsv " + path).c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            csv += buffer;
        ::pclose(pipe);
    }
    std::remove(path.c_str());
    ::rmdir(folder);
    for (const char* line : {"1, 0, Title_t, \"C00:Song\"", "1, 0, Time_signature, 4, 2, 24, 8", "1, 0, Tempo, 500000",
                             "1, 1920, Tempo, 1000000", "1, 3840, Time_signature, 5, 3, 12, 8", "1, 3840, End_track"})
        EXPECT_NE(csv.find(line), std::string::npos) << line << " in\n" << csv;
}

} // namespace
