#pragma once

// ContSrv::Sequence: the chunked sequence data this instrument keeps its
// arpeggios, patterns and songs in, and the translation of the older
// instruments' compact event stream into its track events.
//
// Sequence data is a chain of chunks: four ASCII characters, a 32-bit
// big-endian length of the bytes after it, the body. Tracks ("CTrk",
// "NTrk", "ATrk") hold timed events, each a variable-length delta time (the
// event's time minus the previous event's of the same track) and the event
// bytes; "PHhd" heads the chain, and the arrangement blocks ("ARPa",
// "PTNa", "SNGa", "TRKa", "PHRa") place the tracks. Times are ticks, 480 to
// a quarter note. Every number is written big-endian through Data.
//
// Results are ContRes codes: ContRes_WriteError when out refuses a write,
// ContRes_SeekError when a length cannot be patched, ContRes_ReadError when
// the older data ends before a byte that must be read, and
// ContRes_BadFileFormat for a stream that reaches the end of its own bytes
// without its end mark, a time that would pass 32 bits, or a byte a tempo
// or beat track does not know.

#include "content/Data.h"
#include "station/cvlappcs_export.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ContSrv::Sequence {

inline constexpr std::uint16_t TicksPerQuarter = 480;

// An older beat code b: numerator (b >> 3) + 1; the low three bits 1, 2 and
// 4 name a sixteenth, an eighth and a quarter (exponent 4, 3, 2; any other
// value is taken as a quarter). measure is the length of one measure in
// ticks, counted with bits 3 to 6 only, and 0 for any other low bits.
struct Beat {
    std::uint8_t numerator;
    std::uint8_t exponent;
    std::uint8_t clocks;
    std::uint32_t measure;
};
CVLAPPCS_API Beat beatOf(std::uint8_t code);

// An older tempo (tenths of a beat per minute) as microseconds per quarter
// note: 600000000 / tempo (0 taken as 120), at most 0xFFFFFF.
CVLAPPCS_API std::uint32_t tempoValue(std::uint16_t tenths);

// Writes a chunk's identifier and a zero length; finish() writes the
// length of everything written after the length field and returns to the
// end. An "ATrk" chunk has a second length, which beginLength() and
// finishLength() patch the same way.
class CVLAPPCS_API Chunk {
public:
    explicit Chunk(Data& out)
        : out(out)
    {
    }
    std::uint32_t begin(const char* id);
    std::uint32_t finish() { return patch(at); }
    std::uint32_t beginLength();
    std::uint32_t finishLength() { return patch(second); }

private:
    std::uint32_t patch(std::int32_t lengthAt);

    Data& out;
    std::int32_t at = -1;
    std::int32_t second = -1;
};

// The events of one track, each written with its delta from the previous
// one. Times passed must not go backwards.
class CVLAPPCS_API TrackWriter {
public:
    explicit TrackWriter(Data& out)
        : out(out)
    {
    }
    // The name event (FF 03, the length modulo 256, that many bytes).
    std::uint32_t name(std::uint32_t time, std::string_view text);
    std::uint32_t timeSignature(std::uint32_t time, std::uint8_t beatCode);
    std::uint32_t tempo(std::uint32_t time, std::uint16_t tenths);
    std::uint32_t endOfTrack(std::uint32_t time);
    // 91, note, velocity, 00, the gate as a variable-length number.
    std::uint32_t note(std::uint32_t time, std::uint8_t key, std::uint8_t velocity, std::uint32_t gate);
    // F0, the byte count as a variable-length number, the bytes.
    std::uint32_t sysex(std::uint32_t time, const std::vector<unsigned char>& bytes);
    // Any other event: its bytes after the delta.
    std::uint32_t event(std::uint32_t time, const unsigned char* bytes, std::size_t count);

private:
    std::uint32_t delta(std::uint32_t time);

    Data& out;
    std::uint32_t last = 0;
};

// Translates an older event stream from in's position into track events.
// The stream's bytes end at limit (a position in in): a stream that reaches
// it without its end mark is ContRes_BadFileFormat. FF followed by a byte
// below FF ends it with ContRes_DoNothing. On success the end-of-track event
// is written and *endTime (when given) receives the stream's last time.
CVLAPPCS_API std::uint32_t translateEvents(Data& in, std::uint64_t limit, TrackWriter& track,
                                           std::uint32_t* endTime = nullptr);

// A song's tempo and beat changes, in time order; a negative field is
// absent.
struct TempoEntry {
    std::uint32_t time;
    std::int32_t tempo;
    std::int32_t beat;
};
using TempoList = std::vector<TempoEntry>;
// Sets the tempo or the beat (or both) of the entry at time, inserting one
// in time order where there is none.
CVLAPPCS_API void mergeEntry(TempoList& list, std::uint32_t time, std::int32_t tempo, std::int32_t beat);
// An older song's tempo track and beat track (stream bytes up to limit)
// merged into list.
CVLAPPCS_API std::uint32_t readTempoTrack(Data& in, std::uint64_t limit, TempoList& list);
CVLAPPCS_API std::uint32_t readBeatTrack(Data& in, std::uint64_t limit, TempoList& list);
// A control track from list: the name, then per entry a time signature
// and a tempo where it has them, the end at the last entry's time.
CVLAPPCS_API std::uint32_t writeControlTrack(Data& out, std::string_view name, const TempoList& list);

// The chunks whose bodies are fixed. header: "PHhd" with its length written
// at once.
CVLAPPCS_API std::uint32_t writeHeader(Data& out, std::string_view name, std::uint16_t trackCount);
CVLAPPCS_API std::uint32_t writeArpeggioBlock(Data& out, std::string_view name, std::uint32_t length,
                                              std::uint8_t beatCode);
struct Section {
    std::uint32_t start;
    std::uint32_t end;
};
CVLAPPCS_API std::uint32_t writePatternBlock(Data& out, std::string_view name, const std::vector<Section>& sections);
CVLAPPCS_API std::uint32_t writeSongBlock(Data& out, std::string_view name);
// "TRKa": kind 0 control, 1 note (index the track), 3 arpeggio.
CVLAPPCS_API std::uint32_t writeTrackBlock(Data& out, std::uint8_t kind, std::uint8_t index);
CVLAPPCS_API std::uint32_t writePhraseBlock(Data& out, std::string_view name, std::uint32_t start);

} // namespace ContSrv::Sequence
