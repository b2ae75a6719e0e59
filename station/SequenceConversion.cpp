/*
 * Translates older arpeggios, patterns and songs into sequence data. Each conversion first works
 * out sizes, names and positions, because the header needs the track count in advance, then writes
 * the header, the track chunks and last the arrangement blocks. The blocks refer to tracks by
 * name, so a generated name is kept and used both in the track's name event and in its phrase
 * block. Input positions are absolute and are sought before each stream. The first step that fails
 * ends the conversion with its code, leaving in the output what was written before.
 */
#include "station/ContentConverter.h"

#include "station/SequenceData.h"

#include <array>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

// Older user arpeggios, patterns and songs are note data: their event
// streams become this instrument's sequence data (header, tracks and the
// arrangement blocks that place them).

namespace ContSrv {

namespace {

using namespace Sequence;

// Leaves the calling function with the first code that is not success. The do-while makes it a
// single statement, so it can follow an if or for without braces.
#define SEQUENCE_TRY(expression)                                                                                       \
    do {                                                                                                               \
        if (const std::uint32_t tried = (expression); tried != ContRes_Success)                                        \
            return tried;                                                                                              \
    } while (false)

// The stream's seek takes a signed 32-bit position, so larger values are refused before the cast
// could change them.
std::uint32_t seekTo(Data& in, std::uint64_t position)
{
    if (position > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) ||
        in.seek(static_cast<std::int32_t>(position), 0) != 0)
        return ContRes_SeekError;
    return ContRes_Success;
}

std::uint32_t readBytes(Data& in, unsigned char* bytes, std::size_t count)
{
    return in.read(bytes, count) == count ? ContRes_Success : ContRes_ReadError;
}

// Counts 16-bit values, not bytes: a count of 256 moves the stream by 512 bytes.
std::uint32_t read16(Data& in, std::uint16_t* values, std::size_t count)
{
    return in.read(values, count) == count ? ContRes_Success : ContRes_ReadError;
}

// An older name field under a generated prefix.
std::string prefixed(const char* format, unsigned number, const std::string& name)
{
    // Room for the formats used here: "A%02u:" with 3 gives "A03:" and "%03u:" with 5 gives
    // "005:".
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, format, number);
    return prefix + name;
}

// One older stream as a track chunk: the chunk, the name event, the events
// up to limit.
std::uint32_t writeStreamTrack(Data& in, std::uint64_t limit, Data& out, const char* id, const std::string& name)
{
    // The stream must already stand at the first event; limit is an absolute position in the
    // input, not a length.
    Chunk chunk(out);
    SEQUENCE_TRY(chunk.begin(id));
    TrackWriter track(out);
    SEQUENCE_TRY(track.name(0, name));
    SEQUENCE_TRY(translateEvents(in, limit, track));
    return chunk.finish();
}

// ---- arpeggios

constexpr std::uint32_t arpeggioHeaderSize = 53;
constexpr std::size_t arpeggioTracks = 4;
// Offsets into the 53 bytes after the size word. The kinds take one byte per track, 13 to 16, and
// the pairs lie as two arrays of 16: first values in 19 to 34, second values in 35 to 50.
enum ArpeggioByte : std::size_t {
    Arp_Name = 3,
    Arp_Beat = 11,
    Arp_Measures = 12,
    Arp_Kinds = 13,
    Arp_Numbered = 17,
    Arp_Offset = 18,
    Arp_PairFirst = 19,
    Arp_PairSecond = 35,
    Arp_Copied = 51,
    Arp_OffsetAdd = 52,
};
constexpr std::size_t arpeggioNameWidth = 8;
constexpr std::size_t arpeggioPairSum = 16;

// New values of the older arpeggio kinds 0 to 26.
constexpr std::uint8_t arpeggioKindTable[] = {0,  1,  6,  7, 9, 10, 11, 13, 14, 15, 17, 18, 19, 21,
                                              22, 23, 25, 2, 3, 4,  5,  8,  12, 16, 20, 24, 26};
static_assert(std::size(arpeggioKindTable) == 27);

// Kind 3 becomes 7. A kind above 26 is treated as kind 0, so the table is not read past its end.
std::uint8_t arpeggioKind(std::uint8_t older)
{
    return arpeggioKindTable[older < std::size(arpeggioKindTable) ? older : 0];
}

// The "ATrk" parameter block of track t.
std::vector<unsigned char> arpeggioParameters(const unsigned char* header, std::size_t t, std::uint8_t a,
                                              std::uint8_t b)
{
    // An offset of 0 stays 0 and the addition is left out; 60 with an addition of 2 becomes 62.
    // The sum is kept to 8 bits.
    const auto offset =
        static_cast<unsigned char>(header[Arp_Offset] != 0 ? header[Arp_Offset] + header[Arp_OffsetAdd] : 0);
    std::vector<unsigned char> block = {0,   offset, a,   b,   arpeggioKind(header[Arp_Kinds + t]),
                                        255, 0,      255, 15,  255,
                                        7,   255,    255, 255, 255,
                                        0,   0,      3,   0,   0,
                                        6,   0,      127, 0};
    block.push_back(header[Arp_Copied]);
    // Counts the pairs up to the first 255 in the first values, 16 at most. First values of 36,
    // 38, 255 give 2, followed by two interleaved pairs, so a reader of the block needs this count
    // to find its end.
    std::size_t n = 0;
    while (n < arpeggioPairSum && header[Arp_PairFirst + n] < 255)
        ++n;
    block.push_back(static_cast<unsigned char>(n));
    for (std::size_t k = 0; k < n; ++k) {
        block.push_back(header[Arp_PairFirst + k]);
        block.push_back(header[Arp_PairSecond + k]);
    }
    block.push_back(0);
    return block;
}

// ---- patterns and songs

constexpr std::size_t nameAt = 32;
constexpr std::size_t olderNameWidth = 10;
// Phrase and track sizes are given in blocks of this many bytes.
constexpr std::uint64_t blockSize = 128;

// The 256 sizes of two bytes each fill bytes 128 to 639, which puts the first phrase at 640.
constexpr std::size_t phraseSizesAt = 128;
constexpr std::size_t phraseSum = 256;
constexpr std::uint64_t firstPhraseAt = 640;
constexpr std::uint64_t phraseEventsAt = 26;
constexpr std::size_t phraseNameWidth = 8;
// This and the next offset count from the end of the last phrase, so they can be used only once
// all the phrase sizes are summed.
constexpr std::uint64_t patternTempoAfter = 48;
constexpr std::uint64_t sectionsAfter = 600;
constexpr std::size_t sectionSum = 16;
// Byte 0 is the beat, byte 1 the number of measures less one, then 16 kinds from byte 2 and 16
// phrase numbers from byte 18. The other bytes are not used.
constexpr std::size_t sectionSize = 66;
constexpr std::size_t sectionKinds = 2;
constexpr std::size_t sectionPhrases = 18;
constexpr unsigned char playsPhrase = 0xF8;
constexpr std::size_t trackSum = 16;

constexpr std::size_t songSizesAt = 86;
constexpr std::size_t songTrackSizesAt = 92;
constexpr std::uint64_t songTracksAt = 128;
constexpr std::uint64_t songTempoAfter = 48;
constexpr std::uint8_t fourFour = 0x1C;

} // namespace

// Goes over the tracks twice: first to collect sizes and count the used ones, then to translate
// them.
std::uint32_t ContentConverter::convertArpeggio(Data& in, Data& out)
{
    const auto guard = hold();
    in.rewind();
    std::uint32_t size = 0;
    if (in.read(&size, 1) != 1)
        return ContRes_ReadError;
    if (size != arpeggioHeaderSize)
        return ContRes_BadFileFormat;
    std::array<unsigned char, arpeggioHeaderSize> header{};
    SEQUENCE_TRY(readBytes(in, header.data(), header.size()));
    // Remembered so that the second pass can start again at the first track's size word.
    const std::int32_t tracksAt = in.tell();

    std::array<std::uint32_t, arpeggioTracks> sizes{};
    std::uint16_t count = 0;
    for (std::uint32_t& trackSize : sizes) {
        if (in.read(&trackSize, 1) != 1)
            return ContRes_ReadError;
        // An empty track consists of its size word alone, so there is nothing to skip.
        if (trackSize == 0)
            continue;
        ++count;
        SEQUENCE_TRY(seekTo(in, static_cast<std::uint64_t>(in.tell()) + trackSize));
    }
    // At least one track is needed; this also keeps the count - 1 index below in range.
    if (count == 0)
        return ContRes_BadFileFormat;
    SEQUENCE_TRY(seekTo(in, static_cast<std::uint64_t>(tracksAt)));

    const std::string name = olderName(header.data() + Arp_Name, arpeggioNameWidth);
    const Beat beat = beatOf(header[Arp_Beat]);
    // Numerator 3, exponent 2 and a measures byte of 1 give 3 * 480 * 2 = 2880 ticks. The byte
    // holds the number of measures less one.
    const std::uint32_t length = beat.numerator * (1920u >> beat.exponent) * (header[Arp_Measures] + 1u);

    std::array<std::pair<std::uint8_t, std::uint8_t>, arpeggioTracks> pairs{};
    // Numbered arpeggios get (1, 1), (2, 2) and so on, the others (1, 128) for each track.
    for (std::size_t t = 0; t < arpeggioTracks; ++t) {
        const bool numbered = header[Arp_Numbered] == 1;
        pairs[t] = {static_cast<std::uint8_t>(numbered ? t + 1 : 1), static_cast<std::uint8_t>(numbered ? t + 1 : 128)};
    }
    // Opens the upper end of the pair at the count: with three tracks used from the first on, the
    // pairs are (1, 1), (2, 2), (3, 128).
    pairs[count - 1u].second = 128;

    SEQUENCE_TRY(writeHeader(out, name, count));
    std::array<std::string, arpeggioTracks> trackNames;
    for (std::size_t t = 0; t < arpeggioTracks; ++t) {
        // Steps over the size word, which the first pass has already read.
        SEQUENCE_TRY(seekTo(in, static_cast<std::uint64_t>(in.tell()) + 4));
        if (sizes[t] == 0)
            continue;
        const auto start = static_cast<std::uint64_t>(in.tell());
        trackNames[t] = prefixed("A%02u:", static_cast<unsigned>(t), name);
        Chunk chunk(out);
        SEQUENCE_TRY(chunk.begin("ATrk"));
        // The parameter block has a length of its own inside the chunk, so it must be closed
        // before the first event is written.
        SEQUENCE_TRY(chunk.beginLength());
        const std::vector<unsigned char> parameters =
            arpeggioParameters(header.data(), t, pairs[t].first, pairs[t].second);
        if (out.write(parameters.data(), parameters.size()) != parameters.size())
            return ContRes_WriteError;
        SEQUENCE_TRY(chunk.finishLength());
        TrackWriter track(out);
        SEQUENCE_TRY(track.name(0, trackNames[t]));
        SEQUENCE_TRY(translateEvents(in, start + sizes[t], track));
        SEQUENCE_TRY(chunk.finish());
        // The translation may stop before the end of the track, so the next size word is sought by
        // position.
        SEQUENCE_TRY(seekTo(in, start + sizes[t]));
    }
    SEQUENCE_TRY(writeArpeggioBlock(out, name, length, header[Arp_Beat]));
    SEQUENCE_TRY(writeTrackBlock(out, 3, 0));
    for (std::size_t t = 0; t < arpeggioTracks; ++t)
        if (sizes[t] != 0)
            SEQUENCE_TRY(writePhraseBlock(out, trackNames[t], 0));
    return ContRes_Success;
}

// Phrases become note tracks and the sixteen sections become control tracks laid out one after
// another in time. The track blocks at the end place the phrases at the starts of the sections
// that play them.
std::uint32_t ContentConverter::convertPattern(Data& in, Data& out)
{
    const auto guard = hold();
    unsigned char field[olderNameWidth] = {};
    SEQUENCE_TRY(seekTo(in, nameAt));
    SEQUENCE_TRY(readBytes(in, field, sizeof field));
    const std::string name = olderName(field, olderNameWidth);
    std::array<std::uint16_t, phraseSum> sizes{};
    SEQUENCE_TRY(seekTo(in, phraseSizesAt));
    SEQUENCE_TRY(read16(in, sizes.data(), sizes.size()));

    // The phrases' names, and where each lies.
    std::array<std::string, phraseSum> phraseNames;
    std::array<std::uint64_t, phraseSum> phraseAt{};
    std::uint16_t phrases = 0;
    std::uint64_t position = firstPhraseAt;
    for (std::size_t p = 0; p < phraseSum; ++p) {
        if (sizes[p] == 0)
            continue;
        ++phrases;
        unsigned char phraseName[phraseNameWidth] = {};
        SEQUENCE_TRY(seekTo(in, position));
        SEQUENCE_TRY(readBytes(in, phraseName, sizeof phraseName));
        phraseNames[p] = prefixed("%03u:", static_cast<unsigned>(p), olderName(phraseName, phraseNameWidth));
        phraseAt[p] = position;
        // Phrases lie back to back, and those of size 0 take no room. If the first one has 3
        // blocks, the next starts at 640 + 384 = 1024.
        position += sizes[p] * blockSize;
    }

    std::uint16_t tempo = 0;
    SEQUENCE_TRY(seekTo(in, position + patternTempoAfter));
    SEQUENCE_TRY(read16(in, &tempo, 1));
    std::array<std::array<unsigned char, sectionSize>, sectionSum> records{};
    SEQUENCE_TRY(seekTo(in, position + sectionsAfter));
    for (auto& record : records)
        SEQUENCE_TRY(readBytes(in, record.data(), record.size()));

    std::vector<Section> sections;
    std::array<std::string, sectionSum> sectionNames;
    std::uint64_t t = 0;
    for (std::size_t s = 0; s < sectionSum; ++s) {
        const std::uint32_t measure = beatOf(records[s][0]).measure;
        // A section without length could not be placed, so such a beat ends the conversion.
        if (measure == 0)
            return ContRes_BadFileFormat;
        const std::uint64_t start = t;
        // A measure of 1920 ticks and a byte of 3 give a section of 7680 ticks. The sum is made in
        // 64 bits so that the check below sees an overflow before the values are cut to 32.
        const std::uint64_t end = start + std::uint64_t{measure} * (records[s][1] + 1u);
        if (end > std::numeric_limits<std::uint32_t>::max())
            return ContRes_BadFileFormat;
        sections.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end)});
        sectionNames[s] = prefixed("C%02u:", static_cast<unsigned>(s), name);
        // Leaves one empty measure between sections: after an end at 7680 the next starts at 9600.
        t = end + measure;
    }

    // Must equal the number of track chunks written below, sixteen for the sections and one per
    // phrase in use.
    SEQUENCE_TRY(writeHeader(out, name, static_cast<std::uint16_t>(phrases + sectionSum)));
    for (std::size_t s = 0; s < sectionSum; ++s) {
        Chunk chunk(out);
        SEQUENCE_TRY(chunk.begin("CTrk"));
        TrackWriter track(out);
        SEQUENCE_TRY(track.name(0, sectionNames[s]));
        SEQUENCE_TRY(track.timeSignature(0, records[s][0]));
        // The pattern has one tempo, so only the first control track carries it.
        if (s == 0)
            SEQUENCE_TRY(track.tempo(0, tempo));
        SEQUENCE_TRY(track.endOfTrack(0));
        SEQUENCE_TRY(chunk.finish());
    }
    for (std::size_t p = 0; p < phraseSum; ++p) {
        if (sizes[p] == 0)
            continue;
        SEQUENCE_TRY(seekTo(in, phraseAt[p] + phraseEventsAt));
        SEQUENCE_TRY(writeStreamTrack(in, phraseAt[p] + sizes[p] * blockSize, out, "NTrk", phraseNames[p]));
    }
    SEQUENCE_TRY(writePatternBlock(out, name, sections));
    SEQUENCE_TRY(writeTrackBlock(out, 0, 0));
    // The order of these blocks follows the sections, with each control track placed at its
    // section's start time.
    for (std::size_t s = 0; s < sectionSum; ++s)
        SEQUENCE_TRY(writePhraseBlock(out, sectionNames[s], sections[s].start));
    for (std::size_t track = 0; track < trackSum; ++track) {
        // Written for all sixteen tracks, even those that play nothing.
        SEQUENCE_TRY(writeTrackBlock(out, 1, static_cast<std::uint8_t>(track)));
        for (std::size_t s = 0; s < sectionSum; ++s) {
            const std::uint8_t phrase = records[s][sectionPhrases + track];
            // Both tests are needed: the kind says that a phrase is played, and a phrase of size 0
            // has no chunk and no name to refer to. The phrase number is one byte, so it stays
            // within the 256 entries.
            if (records[s][sectionKinds + track] == playsPhrase && sizes[phrase] != 0)
                SEQUENCE_TRY(writePhraseBlock(out, phraseNames[phrase], sections[s].start));
        }
    }
    return ContRes_Success;
}

// The tempo and beat tracks are merged into one control track, and each used track becomes a note
// track starting at 0.
std::uint32_t ContentConverter::convertSong(Data& in, Data& out)
{
    const auto guard = hold();
    unsigned char field[olderNameWidth] = {};
    SEQUENCE_TRY(seekTo(in, nameAt));
    SEQUENCE_TRY(readBytes(in, field, sizeof field));
    const std::string name = olderName(field, olderNameWidth);
    std::uint16_t controlSizes[2] = {}; // tempo track, beat track
    SEQUENCE_TRY(seekTo(in, songSizesAt));
    SEQUENCE_TRY(read16(in, controlSizes, 2));
    std::array<std::uint16_t, trackSum> sizes{};
    SEQUENCE_TRY(seekTo(in, songTrackSizesAt));
    SEQUENCE_TRY(read16(in, sizes.data(), sizes.size()));

    std::uint64_t trackBlocks = 0;
    std::uint16_t tracks = 0;
    for (std::uint16_t size : sizes) {
        trackBlocks += size;
        tracks = static_cast<std::uint16_t>(tracks + (size != 0 ? 1 : 0));
    }
    // Tracks, tempo track, beat track and tail follow each other. With 10 track blocks and one
    // block for each control track, they start at 128, 1408, 1536 and 1712.
    const std::uint64_t tempoAt = songTracksAt + blockSize * trackBlocks;
    const std::uint64_t beatAt = tempoAt + blockSize * controlSizes[0];
    const std::uint64_t tailAt = beatAt + blockSize * controlSizes[1] + songTempoAfter;
    // The first test keeps the unsigned subtraction in the second from wrapping; the tail needs
    // four bytes.
    if (tailAt > in.getSize() || in.getSize() - tailAt < 4)
        return ContRes_ReadError;
    std::uint16_t tail[2] = {}; // the song tempo, a value not used
    SEQUENCE_TRY(seekTo(in, tailAt));
    SEQUENCE_TRY(read16(in, tail, 2));

    SEQUENCE_TRY(writeHeader(out, name, static_cast<std::uint16_t>(1 + tracks)));
    // Opens with the song tempo and a 4/4 beat at time 0, so the control track has both even when
    // the song has neither a tempo nor a beat track.
    TempoList list{{0, tail[0], fourFour}};
    if (controlSizes[0] != 0) {
        SEQUENCE_TRY(seekTo(in, tempoAt));
        SEQUENCE_TRY(readTempoTrack(in, beatAt, list));
    }
    if (controlSizes[1] != 0) {
        SEQUENCE_TRY(seekTo(in, beatAt));
        SEQUENCE_TRY(readBeatTrack(in, beatAt + blockSize * controlSizes[1], list));
    }
    const std::string controlName = prefixed("C%02u:", 0, name);
    SEQUENCE_TRY(writeControlTrack(out, controlName, list));

    std::array<std::string, trackSum> trackNames;
    std::uint64_t position = songTracksAt;
    for (std::size_t t = 0; t < trackSum; ++t) {
        if (sizes[t] == 0)
            continue;
        // These older tracks bring no name, so the number prefix is the whole name, such as
        // "004:".
        trackNames[t] = prefixed("%03u:", static_cast<unsigned>(t), {});
        SEQUENCE_TRY(seekTo(in, position));
        // Moved on before the call, so the same value is this track's limit and the next track's
        // start.
        position += sizes[t] * blockSize;
        SEQUENCE_TRY(writeStreamTrack(in, position, out, "NTrk", trackNames[t]));
    }
    SEQUENCE_TRY(writeSongBlock(out, name));
    SEQUENCE_TRY(writeTrackBlock(out, 0, 0));
    SEQUENCE_TRY(writePhraseBlock(out, controlName, 0));
    for (std::size_t t = 0; t < trackSum; ++t) {
        // An unused track keeps its block but gets no phrase in it, so the track numbers stay the
        // same.
        SEQUENCE_TRY(writeTrackBlock(out, 1, static_cast<std::uint8_t>(t)));
        if (sizes[t] != 0)
            SEQUENCE_TRY(writePhraseBlock(out, trackNames[t], 0));
    }
    return ContRes_Success;
}

#undef SEQUENCE_TRY

} // namespace ContSrv
