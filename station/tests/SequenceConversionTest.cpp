/*
 * Builds older arpeggios, patterns and songs as raw bytes, converts them and compares the chunks
 * that come out with bytes put together by hand. The output starts with a "PHhd" header, followed
 * by the track chunks and then the chunks that describe the arrangement. convert() is for input
 * that must succeed, while attempt() returns the result code together with the chunks that a
 * failure left behind. The builders at the top hold the offsets of the older layouts, so the
 * failure cases can damage one field of a good file at a known place.
 */
#include "station/tests/SequenceTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace ContSrv;
using namespace StationTest;

namespace {

using Routine = std::uint32_t (ContentConverter::*)(Data&, Data&);

// What the older bytes C3 3C 64 must become at tick 0: key 3C and velocity 64 are kept. An 85 in
// front of them in a test moves the note to tick 5.
const Bytes noteAt0 = {0x00, 0x91, 0x3C, 0x64, 0x00, 0x03};
// The end-of-track event of a standard MIDI file with a delta of 0.
const Bytes endAt0 = {0x00, 0xFF, 0x2F, 0x00};

// A control track at tick 0: its name, 4/4 and (where asked) tempo 1200.
Bytes fourFourControl(const char* name, bool tempo)
{
    // The time signature stores its denominator as a power of two, so 4, 2 means 4/4. The tempo 07
    // A1 20 is 500000 microseconds per quarter note, or 120 beats per minute; the older value 1200
    // counts tenths.
    Hand track;
    track.nameEvent(name).b({0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8});
    if (tempo)
        track.b({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    return track.raw(endAt0).bytes;
}

Bytes padded(Bytes bytes, std::size_t size)
{
    // resize would also cut, so size must be at least the length of the stream.
    bytes.resize(size, 0);
    return bytes;
}

void putText(Bytes& bytes, std::size_t at, const char* text)
{
    // Copies the characters without a terminator, so the block must already have room for them at
    // that position.
    std::memcpy(bytes.data() + at, text, std::strlen(text));
}

// ---- older arpeggios: a 53-byte header and four sized tracks

Bytes arpeggioHeader(std::uint8_t numbered)
{
    Bytes header(53, 0);
    putText(header, 3, "Arp One ");
    // The measure count is stored less one, which is why the next byte is 1 for two measures. The
    // four kinds after it belong to the four tracks in order.
    header[11] = 0x1C; // 4/4
    header[12] = 1;    // two measures
    const unsigned char kinds[] = {0, 2, 26, 40};
    std::memcpy(header.data() + 13, kinds, 4);
    header[17] = numbered;
    header[18] = 10;
    header[52] = 250; // 10 + 250 wraps to 4
    // Two lists of 16 entries lie at 19 and 35, with 255 marking an unused entry in the first.
    // Three are used here, and arpeggioParameters() expects them as a count of 3 and the
    // interleaved pairs 1/11, 2/12 and 3/13.
    std::memset(header.data() + 19, 255, 16);
    const unsigned char firsts[] = {1, 2, 3};
    const unsigned char seconds[] = {11, 12, 13};
    std::memcpy(header.data() + 19, firsts, 3);
    std::memcpy(header.data() + 35, seconds, 3);
    header[51] = 0x77;
    return header;
}

Bytes olderArpeggio(const std::array<Bytes, 4>& tracks, std::uint8_t numbered = 0)
{
    // The header and each track are preceded by their size. An empty track is written as size 0
    // and stands for a track that is not there.
    Hand file;
    file.u32(53).raw(arpeggioHeader(numbered));
    for (const Bytes& track : tracks)
        file.u32(static_cast<std::uint32_t>(track.size())).raw(track);
    return file.bytes;
}

// The parameter block of an "ATrk" with its second length.
Hand arpeggioParameters(unsigned a, unsigned b, unsigned kind)
{
    // The length 33 covers the 24 bytes on this line and the 9 on the next, so it must change
    // together with them. a, b and kind are the values that differ between tracks.
    Hand block;
    block.u32(33).b({0, 4, a, b, kind, 255, 0, 255, 15, 255, 7, 255, 255, 255, 255, 0, 0, 3, 0, 0, 6, 0, 127, 0});
    block.b({0x77, 3, 1, 11, 2, 12, 3, 13, 0});
    return block;
}

// ---- older patterns: name, phrase sizes, phrases, tempo, 16 sections

struct Phrase {
    // Sizes are counted in blocks of 128 bytes. The name takes the first 26 bytes of a phrase, so
    // a single block leaves 102 for the stream.
    std::uint16_t blocks;
    const char* name;
    Bytes stream;
};

// A kind of 0xF8 makes the track play the phrase in that section; with 0x00 the phrase number has
// no effect.
struct SectionPlay {
    std::size_t section, track;
    unsigned char kind, phrase;
};

Bytes olderPattern(const std::map<int, Phrase>& phrases, const std::vector<SectionPlay>& plays,
                   unsigned char beat = 0x1C)
{
    // The size table starts at 128 and has two bytes for each of 256 phrases, which gives 128 +
    // 512 = 640 bytes before the first phrase.
    Bytes file(640, 0);
    putText(file, 32, "Pattern 1 ");
    for (const auto& [number, phrase] : phrases) {
        file[128 + 2 * number] = static_cast<unsigned char>(phrase.blocks >> 8);
        file[129 + 2 * number] = static_cast<unsigned char>(phrase.blocks);
    }
    // Phrases are stored in ascending number without gaps for empty ones, and the map's ordering
    // provides that. A wrong size would therefore shift everything that comes after it.
    for (const auto& [number, phrase] : phrases) {
        Bytes bytes(phrase.blocks * 128u, 0);
        putText(bytes, 0, phrase.name);
        std::copy(phrase.stream.begin(), phrase.stream.end(), bytes.begin() + 26);
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    // After the phrases come 600 bytes with the tempo at 48, high byte first, and then 16 sections
    // of 66 bytes. A section holds its beat, its measures less one, 16 kinds from byte 2 and 16
    // phrase numbers from byte 18.
    const std::size_t p = file.size();
    file.resize(p + 600 + 16 * 66, 0);
    file[p + 48] = 1200 >> 8;
    file[p + 49] = 1200 & 0xFF;
    for (std::size_t s = 0; s < 16; ++s) {
        file[p + 600 + 66 * s] = beat;
        file[p + 600 + 66 * s + 1] = 1; // two measures
    }
    for (const SectionPlay& play : plays) {
        file[p + 600 + 66 * play.section + 2 + play.track] = play.kind;
        file[p + 600 + 66 * play.section + 18 + play.track] = play.phrase;
    }
    return file;
}

// ---- older songs: name, sizes, tracks, tempo and beat tracks, tempo

Bytes olderSong(const std::map<int, Bytes>& tracks, const Bytes& tempoTrack, const Bytes& beatTrack)
{
    Bytes file(128, 0);
    putText(file, 32, "Song One");
    // Rounds up to whole blocks: 4 bytes take (4 + 127) / 128 = 1 block, and an empty stream takes
    // 0, which marks the track as missing.
    auto blocks = [](const Bytes& stream) { return static_cast<unsigned char>((stream.size() + 127) / 128); };
    file[87] = blocks(tempoTrack);
    file[89] = blocks(beatTrack);
    for (const auto& [t, stream] : tracks) {
        file[93 + 2 * t] = blocks(stream);
        const Bytes bytes = padded(stream, blocks(stream) * 128u);
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    // The sizes of the tempo and beat tracks come first in the header, but their data follows the
    // note tracks.
    for (const Bytes* control : {&tempoTrack, &beatTrack}) {
        const Bytes bytes = padded(*control, blocks(*control) * 128u);
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    // The four bytes at the end are needed as a whole: the failure table cuts only the last two
    // and expects ReadError.
    file.resize(file.size() + 48, 0);
    file.insert(file.end(), {1200 >> 8, 1200 & 0xFF, 0x12, 0x34});
    return file;
}

// The identifiers of the chunks at the start of data, up to the first one
// that is not whole (a track left unpatched by a failure shows its empty
// length).
std::string leadingIds(const Bytes& data)
{
    static const std::set<std::string> known = {"PHhd", "CTrk", "NTrk", "ATrk", "ARPa", "PTNa", "SNGa", "TRKa", "PHRa"};
    std::string ids;
    // at only moves past a chunk that was found to fit, so data.size() - at cannot wrap below
    // zero.
    for (std::size_t at = 0; data.size() - at >= 8;) {
        const std::string id(reinterpret_cast<const char*>(data.data() + at), 4);
        const std::size_t length = (std::size_t{data[at + 4]} << 24) | (std::size_t{data[at + 5]} << 16) |
                                   (std::size_t{data[at + 6]} << 8) | data[at + 7];
        if (known.count(id) == 0 || length > data.size() - at - 8)
            break;
        ids += (ids.empty() ? "" : " ") + id;
        at += 8 + length;
    }
    return ids;
}

class Sequences : public ::testing::Test {
protected:
    Bytes convert(Routine routine, const Bytes& in)
    {
        Data data = dataOf(in, OpenMode_Read);
        Data out(OpenMode_ReadWrite, 0);
        EXPECT_EQ((converter.*routine)(data, out), ContRes_Success);
        return bytesOf(out);
    }

    // Returns both answers as one pair, so that the failure table can compare them in a single
    // check.
    std::pair<std::uint32_t, std::string> attempt(Routine routine, const Bytes& in)
    {
        Data data = dataOf(in, OpenMode_Read);
        Data out(OpenMode_ReadWrite, 0);
        const std::uint32_t result = (converter.*routine)(data, out);
        return {result, leadingIds(bytesOf(out))};
    }

    TestConverter converter;
};

TEST_F(Sequences, ArpeggioWithTwoOfFourTracks)
{
    // F2 ends this stream and F1 the next one; the zeros after the mark must not turn into events.
    const Bytes track1 = padded({0xC3, 0x3C, 0x64, 0xF2}, 20);
    const Bytes track3 = padded({0x85, 0xC3, 0x3C, 0x64, 0xF1}, 30);
    const Bytes out = convert(&ContentConverter::convertArpeggio, olderArpeggio({Bytes{}, track1, Bytes{}, track3}));

    Hand expected;
    // The header length is three two-byte fields and the seven characters of the name. The older
    // name ends in a space that must be gone.
    expected.text("PHhd").u32(6 + 7).u16(1).u16(2).u16(480).text("Arp One");
    expected.chunk("ATrk",
                   Hand().raw(arpeggioParameters(1, 128, 6).bytes).nameEvent("A01:Arp One").raw(noteAt0).raw(endAt0));
    expected.chunk("ATrk", Hand()
                               .raw(arpeggioParameters(1, 128, 0).bytes) // kind 40: as kind 0
                               .nameEvent("A03:Arp One")
                               .b({0x05, 0x91, 0x3C, 0x64, 0x00, 0x03})
                               .raw(endAt0));
    // Two measures of 4/4 at 480 ticks per quarter are 2 * 4 * 480 = 3840 ticks.
    expected.chunk("ARPa", arpeggioBlock("Arp One", 3840, {4, 2, 24}));
    expected.chunk("TRKa", Hand().b({3, 1, 1, 0, 0, 0, 100, 0, 100, 0, 0, 100, 0, 100, 100, 0}));
    // The numbers in the names are the positions in the older file, 01 and 03, and not a count of
    // the tracks written.
    for (const char* name : {"A01:Arp One", "A03:Arp One"})
        expected.chunk("PHRa", Hand().u32(0).u32(11).text(name).b({1}).u32(0).u16(480));
    EXPECT_EQ(out, expected.bytes);
    EXPECT_EQ(idsOf(chunksOf(out)), "PHhd ATrk ATrk ARPa TRKa PHRa PHRa");
}

TEST_F(Sequences, ArpeggioNumberingFlagNumbersThePairs)
{
    const Bytes track = {0xF2};
    struct Case {
        std::array<Bytes, 4> tracks;
        std::vector<std::pair<unsigned, unsigned>> pairs;
    };
    // With the flag set, track t gets the pair t + 1, t + 1, except for one that gets 128 as its
    // second number. That one is the track whose index is the number of tracks present less one:
    // index 3 with four tracks, index 1 with two.
    const Case cases[] = {
        {{track, track, track, track}, {{1, 1}, {2, 2}, {3, 3}, {4, 128}}},
        {{Bytes{}, track, Bytes{}, track}, {{2, 128}, {4, 4}}}, // the last-entry rule counts tracks
    };
    for (const Case& c : cases) {
        const std::vector<ChunkBytes> chunks =
            chunksOf(convert(&ContentConverter::convertArpeggio, olderArpeggio(c.tracks, 1)));
        std::vector<std::pair<unsigned, unsigned>> pairs;
        // The first 4 bytes of the body are the block's own length, so the pair sits at 2 and 3
        // after them.
        for (const ChunkBytes& chunk : chunks)
            if (chunk.id == "ATrk")
                pairs.emplace_back(chunk.body[4 + 2], chunk.body[4 + 3]);
        EXPECT_EQ(pairs, c.pairs);
    }
}

TEST_F(Sequences, PatternSectionsPhrasesAndPlacements)
{
    const std::map<int, Phrase> phrases = {
        {0, {1, "Intro A ", {0xC3, 0x3C, 0x64, 0xF2}}},
        {5, {2, "Fill", {0x85, 0xF2}}},
    };
    const std::vector<SectionPlay> plays = {
        {0, 0, 0xF8, 0}, // placed
        {1, 1, 0xF8, 5}, // placed
        {2, 3, 0xF8, 7}, // phrase 7 is empty: nothing
        {3, 4, 0x00, 0}, // the track does not play a phrase
    };
    const std::vector<ChunkBytes> chunks =
        chunksOf(convert(&ContentConverter::convertPattern, olderPattern(phrases, plays)));
    // The sum follows the output order: the header, 16 control tracks, two phrases, the section
    // chunk, the control arrangement track with its 16 placements, and 16 note arrangement tracks
    // with two placements.
    ASSERT_EQ(chunks.size(), 1u + 16 + 2 + 1 + 1 + 16 + 16 + 2);

    EXPECT_EQ(chunks[0].body, Hand().u16(1).u16(18).u16(480).text("Pattern 1").bytes);
    // Only the first control track carries the tempo; the other fifteen have just the name and the
    // beat.
    EXPECT_EQ(chunks[1].body, fourFourControl("C00:Pattern 1", true));
    EXPECT_EQ(chunks[16].body, fourFourControl("C15:Pattern 1", false));
    EXPECT_EQ(chunks[17].id, "NTrk");
    EXPECT_EQ(chunks[17].body, Hand().nameEvent("000:Intro A").raw(noteAt0).raw(endAt0).bytes);
    EXPECT_EQ(chunks[18].body, Hand().nameEvent("005:Fill").b({0x05, 0xFF, 0x2F, 0x00}).bytes);

    // A section lasts 3840 ticks and the next one starts at 5760, so one empty measure of 1920
    // ticks lies between them.
    Hand sections;
    sections.u32(9).text("Pattern 1").b({0, 0, 0, 16});
    for (std::uint32_t s = 0; s < 16; ++s)
        sections.b({1}).u32(5760 * s).u16(480).b({1}).u32(5760 * s + 3840).u16(480);
    EXPECT_EQ(chunks[19].id, "PTNa");
    EXPECT_EQ(chunks[19].body, sections.bytes);
    EXPECT_EQ(chunks[20].body[0], 0); // the control arrangement track
    EXPECT_EQ(chunks[36].body, Hand().u32(0).u32(13).text("C15:Pattern 1").b({1}).u32(5760 * 15).u16(480).bytes);

    // After the note arrangement track of each track, its placements.
    std::map<int, std::vector<Bytes>> placed;
    // A placement has no track number of its own here and belongs to the last "TRKa" before it, so
    // the loop has to remember that number.
    int track = -1;
    for (std::size_t i = 37; i < chunks.size(); ++i) {
        if (chunks[i].id == "TRKa") {
            EXPECT_EQ(chunks[i].body[0], 1);
            track = chunks[i].body[3];
        } else {
            placed[track].push_back(chunks[i].body);
        }
    }
    EXPECT_EQ(track, 15);
    // Only tracks 0 and 1 have placements, so the empty phrase 7 and the track of kind 0x00 left
    // nothing behind.
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0], std::vector<Bytes>{Hand().u32(0).u32(11).text("000:Intro A").b({1}).u32(0).u16(480).bytes});
    EXPECT_EQ(placed[1], std::vector<Bytes>{Hand().u32(0).u32(8).text("005:Fill").b({1}).u32(5760).u16(480).bytes});
}

TEST_F(Sequences, SongWithoutAndWithTempoAndBeatTracks)
{
    const std::map<int, Bytes> tracks = {{2, {0xC3, 0x3C, 0x64, 0xF2}}, {9, {0xF2}}};
    std::vector<ChunkBytes> chunks = chunksOf(convert(&ContentConverter::convertSong, olderSong(tracks, {}, {})));
    // A song has a single control track and its placement where a pattern has 16 of each. The
    // header's 3 counts that track and the two note tracks.
    ASSERT_EQ(chunks.size(), 1u + 1 + 2 + 1 + 1 + 1 + 16 + 2);
    EXPECT_EQ(chunks[0].body, Hand().u16(1).u16(3).u16(480).text("Song One").bytes);
    // Without tempo and beat tracks the song gets 4/4 and the tempo stored at its end.
    EXPECT_EQ(chunks[1].body, fourFourControl("C00:Song One", true));
    EXPECT_EQ(chunks[2].body, Hand().nameEvent("002:").raw(noteAt0).raw(endAt0).bytes);
    EXPECT_EQ(chunks[3].body, Hand().nameEvent("009:").raw(endAt0).bytes);
    EXPECT_EQ(chunks[4].body, Hand().u32(8).text("Song One").b({0, 0, 0}).bytes);
    EXPECT_EQ(chunks[6].body, Hand().u32(0).u32(12).text("C00:Song One").b({1}).u32(0).u16(480).bytes);
    std::string arrangement;
    // All 16 note tracks appear, even the empty ones, and a placement comes directly after its own
    // track.
    for (std::size_t i = 7; i < chunks.size(); ++i)
        arrangement += chunks[i].id == "TRKa" ? std::to_string(chunks[i].body[3]) + " " : "placed ";
    EXPECT_EQ(arrangement, "0 1 2 placed 3 4 5 6 7 8 9 placed 10 11 12 13 14 15 ");

    // Tempo 600 at 0 and 900 at 15; 5/8 after one measure of 4/4.
    const Bytes tempo = {0xF5, 0x58, 0x04, 0x8F, 0xF5, 0x04, 0x07, 0xF2};
    const Bytes beat = {0xC0, 0x01, 0xF7, 0x22, 0xF2};
    // The tempo bytes hold the low seven bits first: 0x58 + 4 * 128 = 600 and 0x04 + 7 * 128 =
    // 900.
    chunks = chunksOf(convert(&ContentConverter::convertSong, olderSong(tracks, tempo, beat)));
    ASSERT_GE(chunks.size(), 2u);
    // Both streams are merged by time into one track. The beat change is at tick 1920 and the
    // event before it at 15, so its delta is 1905, written as 8E 71. At tick 0 the beat comes
    // before the tempo.
    EXPECT_EQ(chunks[1].body, Hand()
                                  .nameEvent("C00:Song One")
                                  .b({0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8})
                                  .b({0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40})
                                  .b({0x0F, 0xFF, 0x51, 0x03, 0x0A, 0x2C, 0x2A})
                                  .b({0x8E, 0x71, 0xFF, 0x58, 0x04, 5, 3, 12, 8})
                                  .raw(endAt0)
                                  .bytes);
}

TEST_F(Sequences, Failures)
{
    const Bytes track = {0xC3, 0x3C, 0x64, 0xF2};
    const Bytes arpeggio = olderArpeggio({track, Bytes{}, Bytes{}, Bytes{}});
    Bytes wrongHeader = arpeggio;
    // Byte 3 is the low byte of the header size, so 53 becomes 52 while the rest of the file stays
    // good.
    wrongHeader[3] = 52;
    Bytes tooLong = olderArpeggio({track, Bytes{}, Bytes{}, Bytes{}});
    tooLong[4 + 53 + 1] = 0x10; // the first track announces 0x100004 bytes

    const std::map<int, Phrase> phrases = {{0, {1, "A", track}}, {1, {1, "B", track}}};
    const Bytes pattern = olderPattern(phrases, {});
    Bytes phraseBeyond = pattern;
    phraseBeyond[128 + 2 * 7] = 0x7F; // phrase 7 starts past the end
    // One hundred bytes of 85 and two zeros fill the 102 stream bytes of the block, so the phrase
    // ends without a mark although a good phrase follows it.
    const Bytes noEndMark = olderPattern({{0, {1, "A", Bytes(100, 0x85)}}, {1, {1, "B", track}}}, {});

    const std::map<int, Bytes> songTracks = {{0, track}};
    const Bytes song = olderSong(songTracks, {}, {});

    // written names the chunks that are left after the failure. The last of them can be the track
    // that failed, still with its empty length.
    struct Case {
        const char* what;
        Routine routine;
        Bytes in;
        std::uint32_t result;
        const char* written;
    };
    const Routine arp = &ContentConverter::convertArpeggio;
    const Routine ptn = &ContentConverter::convertPattern;
    const Routine sng = &ContentConverter::convertSong;
    // Bad sizes, and in a pattern a bad beat, are found before anything is written, so nothing is
    // left. Errors inside a note stream show up only while its track is being written. A song's
    // tempo and beat are read after the header but before the control track, which leaves "PHhd"
    // alone.
    const Case cases[] = {
        {"arpeggio: nothing", arp, {}, ContRes_ReadError, ""},
        {"arpeggio: header size 52", arp, wrongHeader, ContRes_BadFileFormat, ""},
        {"arpeggio: header cut", arp, Bytes(arpeggio.begin(), arpeggio.begin() + 30), ContRes_ReadError, ""},
        {"arpeggio: no track", arp, olderArpeggio({}), ContRes_BadFileFormat, ""},
        {"arpeggio: a track size missing", arp, Bytes(arpeggio.begin(), arpeggio.begin() + 57 + 8), ContRes_ReadError,
         ""},
        {"arpeggio: a track past the end", arp, tooLong, ContRes_SeekError, ""},
        {"arpeggio: FF then a byte below FF", arp, olderArpeggio({Bytes{0xC3, 0x3C, 0x64, 0xFF, 0x00}, {}, {}, {}}),
         ContRes_DoNothing, "PHhd ATrk"},
        {"arpeggio: a track without its end mark", arp, olderArpeggio({Bytes{0xC3, 0x3C, 0x64}, Bytes{0xF2}, {}, {}}),
         ContRes_BadFileFormat, "PHhd ATrk"},
        {"pattern: too short for its name", ptn, Bytes(20, 0), ContRes_SeekError, ""},
        {"pattern: phrase sizes cut", ptn, Bytes(pattern.begin(), pattern.begin() + 300), ContRes_ReadError, ""},
        {"pattern: a phrase past the end", ptn, phraseBeyond, ContRes_SeekError, ""},
        {"pattern: sections cut", ptn, Bytes(pattern.begin(), pattern.end() - 10), ContRes_ReadError, ""},
        {"pattern: a beat without a measure", ptn, olderPattern(phrases, {}, 0x1B), ContRes_BadFileFormat, ""},
        {"pattern: a phrase without its end mark", ptn, noEndMark, ContRes_BadFileFormat,
         "PHhd CTrk CTrk CTrk CTrk CTrk CTrk CTrk CTrk CTrk CTrk CTrk CTrk CTrk CTrk CTrk CTrk NTrk"},
        {"song: the tempo after the tracks missing", sng, Bytes(song.begin(), song.end() - 2), ContRes_ReadError, ""},
        {"song: a note in the tempo track", sng, olderSong(songTracks, {0xC3, 0x3C, 0x64, 0xF2}, {}),
         ContRes_BadFileFormat, "PHhd"},
        {"song: a beat without a measure", sng, olderSong(songTracks, {}, {0xF7, 0x1B, 0xF2}), ContRes_BadFileFormat,
         "PHhd"},
        {"song: FF then a byte below FF", sng, olderSong({{0, {0xFF, 0x01}}}, {}, {}), ContRes_DoNothing,
         "PHhd CTrk NTrk"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(attempt(c.routine, c.in), std::make_pair(c.result, std::string(c.written))) << c.what;

    // out refuses every write.
    for (const auto& [routine, in] :
         {std::make_pair(arp, arpeggio), std::make_pair(ptn, pattern), std::make_pair(sng, song)}) {
        // The input is good here and only the output is opened for reading, so the result must be
        // the write error itself, and the output must stay empty.
        Data data = dataOf(in, OpenMode_Read);
        Data out = dataOf({}, OpenMode_Read);
        EXPECT_EQ((converter.*routine)(data, out), ContRes_WriteError);
        EXPECT_EQ(out.getSize(), 0u);
    }
}

} // namespace
