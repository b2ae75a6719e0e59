/*
 * Builds the chunked sequence data and feeds it from older, compact event streams. The reading
 * side pulls bytes through Stream, keeps a running tick time, and passes each decoded event to a
 * TrackWriter or merges it into a TempoList that writeControlTrack later turns into a track. The
 * writing side either assembles a fixed body in memory and wraps it in a Chunk, or opens a Chunk,
 * streams events into it and patches its length at the end. Chunk and TrackWriter share one Data
 * and depend on its current position, so begin must come before the body and finish after it. The
 * first result other than ContRes_Success ends the work, and whatever was written or merged by
 * then stays.
 */
#include "station/SequenceData.h"

#include <algorithm>
#include <limits>

namespace ContSrv::Sequence {

namespace {

// A chunk body assembled before it is written; numbers big-endian.
class Body {
public:
    // Keeps only the low eight bits, which lets u16 and the tempo and length fields pass wider
    // values without masking. Returns the body so that calls chain in file order.
    Body& u8(unsigned value)
    {
        bytes.push_back(static_cast<unsigned char>(value));
        return *this;
    }
    Body& u16(unsigned value) { return u8(value >> 8).u8(value); }
    Body& u32(std::uint32_t value) { return u16(value >> 16).u16(value & 0xFFFF); }
    Body& text(std::string_view name)
    {
        bytes.insert(bytes.end(), name.begin(), name.end());
        return *this;
    }
    // A 32-bit length and the name's bytes.
    Body& name(std::string_view name) { return u32(static_cast<std::uint32_t>(name.size())).text(name); }

    std::vector<unsigned char> bytes;
};

// Succeeds only when every byte was taken; a partial write counts as a write error. An empty run
// returns early, so the possibly null data() of an empty vector never reaches write.
std::uint32_t put(Data& out, const unsigned char* bytes, std::size_t count)
{
    if (count == 0)
        return ContRes_Success;
    return out.write(bytes, count) == count ? ContRes_Success : ContRes_WriteError;
}

std::uint32_t put(Data& out, const Body& body)
{
    return put(out, body.bytes.data(), body.bytes.size());
}

// A chunk whose body is written whole.
std::uint32_t writeChunk(Data& out, const char* id, const Body& body)
{
    Chunk chunk(out);
    std::uint32_t result = chunk.begin(id);
    if (result == ContRes_Success)
        result = put(out, body);
    if (result == ContRes_Success)
        result = chunk.finish();
    return result;
}

// The bytes of one older stream: a read at or past limit is the stream
// running out of its own bytes; a read past the data is a short file.
class Stream {
public:
    Stream(Data& in, std::uint64_t limit)
        : in(in)
        , limit(limit)
    {
    }

    std::uint32_t byte(unsigned char& value)
    {
        // The limit counts only when it lies inside the data. With limit 100 in 200 bytes, a read
        // at 100 is a bad format; with limit 300 in the same data, the read at 200 fails by itself
        // and is reported as a read error.
        const std::int32_t at = in.tell();
        if (at >= 0 && static_cast<std::uint64_t>(at) >= limit && limit <= in.getSize())
            return ContRes_BadFileFormat;
        return in.read(&value, 1) == 1 ? ContRes_Success : ContRes_ReadError;
    }

    template <std::size_t N> std::uint32_t bytes(unsigned char (&values)[N])
    {
        for (unsigned char& value : values)
            if (const std::uint32_t result = byte(value); result != ContRes_Success)
                return result;
        return ContRes_Success;
    }

private:
    Data& in;
    std::uint64_t limit;
};

// Moves t on by step; a time past 32 bits is refused.
std::uint32_t advance(std::uint32_t& t, std::uint64_t step)
{
    // Comparing with the room left avoids wrapping in the test itself: at t = 0xFFFFFFF0 a step of
    // 15 is accepted and 16 is refused, with t left unchanged.
    if (step > std::numeric_limits<std::uint32_t>::max() - t)
        return ContRes_BadFileFormat;
    t += static_cast<std::uint32_t>(step);
    return ContRes_Success;
}

// The delta forms of 80 to BF: the low five bits, or those times 128 plus
// the next byte's low seven.
std::uint32_t advanceBy(Stream& stream, unsigned char b, std::uint32_t& t)
{
    if (b < 0xA0)
        return advance(t, b & 0x1Fu);
    unsigned char c = 0;
    if (const std::uint32_t result = stream.byte(c); result != ContRes_Success)
        return result;
    return advance(t, (b & 0x1Fu) * 128u + (c & 0x7Fu));
}

// Returns the failed result from the enclosing function and evaluates its expression once. The
// do/while wrapper makes it a single statement, which the unbraced if/else and do bodies below
// rely on.
#define SEQUENCE_TRY(expression)                                                                                       \
    do {                                                                                                               \
        if (const std::uint32_t tried = (expression); tried != ContRes_Success)                                        \
            return tried;                                                                                              \
    } while (false)

} // namespace

Beat beatOf(std::uint8_t code)
{
    Beat beat{};
    // The numerator uses all five upper bits and can reach 32, while bars uses four and stops at
    // 16. Code 1C gives 4 over exponent 2 and a measure of 4 * 480 = 1920 ticks.
    beat.numerator = static_cast<std::uint8_t>((code >> 3) + 1);
    const std::uint32_t bars = ((code >> 3) & 0x0Fu) + 1;
    switch (code & 7) {
    case 1:
        beat.exponent = 4;
        beat.measure = bars * 120;
        break;
    case 2:
        beat.exponent = 3;
        beat.measure = bars * 240;
        break;
    case 4:
        beat.exponent = 2;
        beat.measure = bars * 480;
        break;
    default:
        beat.exponent = 2;
        beat.measure = 0;
        break;
    }
    // A quarter gives 96 >> 2 = 24 clocks, an eighth 12 and a sixteenth 6.
    beat.clocks = static_cast<std::uint8_t>(96 >> beat.exponent);
    return beat;
}

std::uint32_t tempoValue(std::uint16_t tenths)
{
    // 1200 tenths, or 120 beats per minute, gives 500000. Tempos of 35 tenths and below would
    // exceed 24 bits and are capped, because the tempo event has only three bytes for the value.
    const std::uint32_t value = 600000000u / (tenths == 0 ? 120u : tenths);
    return std::min<std::uint32_t>(value, 0xFFFFFF);
}

// ---- chunks

std::uint32_t Chunk::begin(const char* id)
{
    if (put(out, reinterpret_cast<const unsigned char*>(id), 4) != ContRes_Success)
        return ContRes_WriteError;
    at = out.tell();
    const std::uint32_t zero = 0;
    return out.write(&zero, 1) == 1 ? ContRes_Success : ContRes_WriteError;
}

std::uint32_t Chunk::beginLength()
{
    // Marks a second length field inside the body. Both lengths are measured to the position at
    // which they are patched, so finishLength and finish can run one after the other at the
    // chunk's end.
    second = out.tell();
    const std::uint32_t zero = 0;
    return out.write(&zero, 1) == 1 ? ContRes_Success : ContRes_WriteError;
}

std::uint32_t Chunk::patch(std::int32_t lengthAt)
{
    const std::int32_t end = out.tell();
    // lengthAt is still -1 when the matching begin call never got as far as its length field, and
    // the end must lie at or past the four length bytes.
    if (lengthAt < 0 || end < lengthAt + 4 || out.seek(lengthAt, 0) != 0)
        return ContRes_SeekError;
    // The length field does not count itself: a field at 4 with the end at 20 stores 12.
    const auto length = static_cast<std::uint32_t>(end - lengthAt - 4);
    if (out.write(&length, 1) != 1)
        return ContRes_WriteError;
    // Going back to the end matters because the next chunk or event is written at the current
    // position; staying behind the length field would overwrite the body.
    return out.seek(end, 0) == 0 ? ContRes_Success : ContRes_SeekError;
}

// ---- track events

std::uint32_t TrackWriter::delta(std::uint32_t time)
{
    // A time before the last one is written as delta 0, and last does not move back, so later
    // events keep their place. Times 100, 50, 120 give deltas 100, 0, 20.
    const std::uint32_t step = time >= last ? time - last : 0;
    if (out.writeVarData(step) == 0)
        return ContRes_WriteError;
    last = std::max(last, time);
    return ContRes_Success;
}

std::uint32_t TrackWriter::event(std::uint32_t time, const unsigned char* bytes, std::size_t count)
{
    SEQUENCE_TRY(delta(time));
    return put(out, bytes, count);
}

std::uint32_t TrackWriter::name(std::uint32_t time, std::string_view text)
{
    // The length has to fit one byte, and the text is cut to the same number so that both agree: a
    // 300-byte text is written as its first 44 bytes.
    const std::size_t length = text.size() % 256;
    Body body;
    body.u8(0xFF).u8(0x03).u8(static_cast<unsigned>(length)).text(text.substr(0, length));
    return event(time, body.bytes.data(), body.bytes.size());
}

std::uint32_t TrackWriter::timeSignature(std::uint32_t time, std::uint8_t beatCode)
{
    const Beat beat = beatOf(beatCode);
    // For code 1C this is FF 58 04 04 02 18 08.
    const unsigned char bytes[] = {0xFF, 0x58, 0x04, beat.numerator, beat.exponent, beat.clocks, 0x08};
    return event(time, bytes, sizeof bytes);
}

std::uint32_t TrackWriter::tempo(std::uint32_t time, std::uint16_t tenths)
{
    const std::uint32_t value = tempoValue(tenths);
    // The 24-bit value goes out high byte first: 1200 tenths gives 500000, stored as 07 A1 20.
    const unsigned char bytes[] = {0xFF,
                                   0x51,
                                   0x03,
                                   static_cast<unsigned char>(value >> 16),
                                   static_cast<unsigned char>(value >> 8),
                                   static_cast<unsigned char>(value)};
    return event(time, bytes, sizeof bytes);
}

std::uint32_t TrackWriter::endOfTrack(std::uint32_t time)
{
    const unsigned char bytes[] = {0xFF, 0x2F, 0x00};
    return event(time, bytes, sizeof bytes);
}

std::uint32_t TrackWriter::note(std::uint32_t time, std::uint8_t key, std::uint8_t velocity, std::uint32_t gate)
{
    const unsigned char bytes[] = {0x91, key, velocity, 0x00};
    // The gate follows the event bytes and does not touch last, so the next delta counts from the
    // note's start, not from its end.
    SEQUENCE_TRY(event(time, bytes, sizeof bytes));
    return out.writeVarData(gate) != 0 ? ContRes_Success : ContRes_WriteError;
}

std::uint32_t TrackWriter::sysex(std::uint32_t time, const std::vector<unsigned char>& bytes)
{
    const unsigned char start = 0xF0;
    // The delta belongs to the F0 byte. The count covers only the bytes after F0, including the
    // closing F7 when the caller has put it in the vector, as translateEvents does.
    SEQUENCE_TRY(event(time, &start, 1));
    if (out.writeVarData(static_cast<std::uint32_t>(bytes.size())) == 0)
        return ContRes_WriteError;
    return put(out, bytes.data(), bytes.size());
}

// ---- the older event stream

std::uint32_t translateEvents(Data& in, std::uint64_t limit, TrackWriter& track, std::uint32_t* endTime)
{
    Stream stream(in, limit);
    std::uint32_t t = 0;
    for (;;) {
        unsigned char b = 0;
        SEQUENCE_TRY(stream.byte(b));
        // Bytes below 80 in status position are passed over without effect.
        if (b < 0x80)
            continue;
        if (b < 0xC0) {
            SEQUENCE_TRY(advanceBy(stream, b, t));
            continue;
        }
        if (b < 0xF0) {
            // A note; its gate in 4, 11 or 25 bits.
            std::uint32_t gate = b & 0x0Fu;
            // The low four bits of the status start the gate, and each further byte adds seven: C5
            // is 5, D1 05 is 1 * 128 + 5 = 133, and E0 to EF take three more bytes.
            const int more = b < 0xD0 ? 0 : (b < 0xE0 ? 1 : 3);
            for (int k = 0; k < more; ++k) {
                unsigned char c = 0;
                SEQUENCE_TRY(stream.byte(c));
                gate = gate * 128 + (c & 0x7Fu);
            }
            unsigned char keyVelocity[2] = {};
            SEQUENCE_TRY(stream.bytes(keyVelocity));
            SEQUENCE_TRY(track.note(t, keyVelocity[0], keyVelocity[1], gate));
            continue;
        }
        switch (b) {
        case 0xF0:
        // One data byte belongs to these and must be consumed, or it would be read as the next
        // status.
        case 0xF4: {
            unsigned char skipped[1] = {};
            SEQUENCE_TRY(stream.bytes(skipped));
            break;
        }
        case 0xF1:
        case 0xF2:
            // The end event is written here, so the caller only has to finish the chunk. endTime
            // is set on this path alone and keeps its old value on any failure.
            SEQUENCE_TRY(track.endOfTrack(t));
            if (endTime != nullptr)
                *endTime = t;
            return ContRes_Success;
        case 0xF3: {
            unsigned char v[5] = {};
            // All five bytes are present whatever the flags say. Bits 0 to 4 of the first choose
            // B1 or B2, and bits 6 and 5 tell whether the fourth and fifth bytes count; an unused
            // one becomes FF. A first byte of 41 gives B1, v[1], v[2], v[3], FF.
            SEQUENCE_TRY(stream.bytes(v));
            const unsigned char bytes[] = {static_cast<unsigned char>((v[0] & 0x1F) != 0 ? 0xB1 : 0xB2), v[1], v[2],
                                           static_cast<unsigned char>((v[0] & 0x40) != 0 ? v[3] : 0xFF),
                                           static_cast<unsigned char>((v[0] & 0x20) != 0 ? v[4] : 0xFF)};
            SEQUENCE_TRY(track.event(t, bytes, sizeof bytes));
            break;
        }
        case 0xF5: {
            unsigned char v[2] = {};
            SEQUENCE_TRY(stream.bytes(v));
            // The lower part comes first: 30 09 is 9 * 128 + 48 = 1200 tenths.
            SEQUENCE_TRY(track.tempo(t, static_cast<std::uint16_t>(v[1] * 128 + v[0])));
            break;
        }
        case 0xF6: {
            std::vector<unsigned char> bytes;
            unsigned char c = 0;
            // The F7 that ends the loop is stored too, so it is part of the count and bytes that
            // sysex writes.
            do {
                SEQUENCE_TRY(stream.byte(c));
                bytes.push_back(c);
            } while (c != 0xF7);
            SEQUENCE_TRY(track.sysex(t, bytes));
            break;
        }
        case 0xF7:
        // These have no data bytes, so nothing more is consumed.
        case 0xF8:
            break;
        case 0xF9: {
            unsigned char v[2] = {};
            SEQUENCE_TRY(stream.bytes(v));
            break;
        }
        case 0xFA:
        case 0xFB:
        case 0xFE: {
            unsigned char v[2] = {};
            SEQUENCE_TRY(stream.bytes(v));
            const unsigned char status = b == 0xFA ? 0xA0 : (b == 0xFB ? 0xB0 : 0xE0);
            const unsigned char bytes[] = {status, v[0], v[1]};
            SEQUENCE_TRY(track.event(t, bytes, sizeof bytes));
            break;
        }
        case 0xFC: {
            unsigned char v[4] = {};
            SEQUENCE_TRY(stream.bytes(v));
            // The program byte is the last of the four in the stream but comes first in the event.
            // The two bytes before it are written only when the first is nonzero; otherwise the
            // shorter C0 form is used.
            const unsigned char withBank[] = {0xC1, v[3], v[1], v[2]};
            const unsigned char plain[] = {0xC0, v[3]};
            if (v[0] != 0)
                SEQUENCE_TRY(track.event(t, withBank, sizeof withBank));
            else
                SEQUENCE_TRY(track.event(t, plain, sizeof plain));
            break;
        }
        case 0xFD: {
            unsigned char v[1] = {};
            SEQUENCE_TRY(stream.bytes(v));
            const unsigned char bytes[] = {0xD0, v[0]};
            SEQUENCE_TRY(track.event(t, bytes, sizeof bytes));
            break;
        }
        default: { // 0xFF
            unsigned char c = 0;
            SEQUENCE_TRY(stream.byte(c));
            // FF FF opens a run that is skipped up to and including the next FF. FF with another
            // byte stops the translation without an end event, although the events before it are
            // already in the track.
            if (c != 0xFF)
                return ContRes_DoNothing;
            do
                SEQUENCE_TRY(stream.byte(c));
            while (c != 0xFF);
            break;
        }
        }
    }
}

// ---- tempo and beat tracks

void mergeEntry(TempoList& list, std::uint32_t time, std::int32_t tempo, std::int32_t beat)
{
    auto at = std::find_if(list.begin(), list.end(), [time](const TempoEntry& e) { return e.time >= time; });
    if (at == list.end() || at->time != time)
        at = list.insert(at, TempoEntry{time, -1, -1});
    if (tempo >= 0)
        at->tempo = tempo;
    if (beat >= 0)
        at->beat = beat;
}

// Stricter than translateEvents: bytes below 80 and unlisted status bytes are refused. Entries
// merged before a failure remain in list.
std::uint32_t readTempoTrack(Data& in, std::uint64_t limit, TempoList& list)
{
    Stream stream(in, limit);
    std::uint32_t t = 0;
    for (;;) {
        unsigned char b = 0;
        SEQUENCE_TRY(stream.byte(b));
        if (b >= 0x80 && b < 0xC0) {
            SEQUENCE_TRY(advanceBy(stream, b, t));
        } else if (b == 0xF0) {
            // Reads the data byte over b, which drops it.
            SEQUENCE_TRY(stream.byte(b));
        } else if (b == 0xF2) {
            return ContRes_Success;
        } else if (b == 0xF5) {
            unsigned char v[2] = {};
            SEQUENCE_TRY(stream.bytes(v));
            // The beat is passed as -1, so one already merged at this time survives.
            mergeEntry(list, t, (v[0] & 0x7F) + (v[1] & 0x7F) * 128, -1);
        } else {
            return ContRes_BadFileFormat;
        }
    }
}

std::uint32_t readBeatTrack(Data& in, std::uint64_t limit, TempoList& list)
{
    Stream stream(in, limit);
    std::uint32_t t = 0;
    // Until the first beat change a measure is four quarters, 4 * 480 ticks.
    std::uint32_t unit = 1920;
    for (;;) {
        unsigned char b = 0;
        SEQUENCE_TRY(stream.byte(b));
        if (b >= 0xC0 && b < 0xD0) {
            unsigned char c = 0;
            SEQUENCE_TRY(stream.byte(c));
            // Time is counted in whole measures here, 11 bits at most: C0 04 in a 1920-tick
            // measure moves t by 7680.
            SEQUENCE_TRY(advance(t, ((b & 0x0Fu) * 128u + (c & 0x7Fu)) * std::uint64_t{unit}));
        } else if (b == 0xF0) {
            SEQUENCE_TRY(stream.byte(b));
        } else if (b == 0xF2) {
            return ContRes_Success;
        } else if (b == 0xF7) {
            unsigned char code = 0;
            SEQUENCE_TRY(stream.byte(code));
            const std::uint32_t measure = beatOf(code).measure;
            // A code without a measure length is refused, since later measure counts could not
            // advance the time.
            if (measure == 0)
                return ContRes_BadFileFormat;
            mergeEntry(list, t, -1, code);
            // The new length applies from t onwards; measures already counted keep their old
            // length.
            unit = measure;
        } else {
            return ContRes_BadFileFormat;
        }
    }
}

// list must be in time order, as mergeEntry leaves it, because TrackWriter flattens backward steps
// to 0. An empty list still gives a valid track with the name and the end, both at time 0.
std::uint32_t writeControlTrack(Data& out, std::string_view name, const TempoList& list)
{
    Chunk chunk(out);
    SEQUENCE_TRY(chunk.begin("CTrk"));
    TrackWriter track(out);
    SEQUENCE_TRY(track.name(0, name));
    std::uint32_t end = 0;
    for (const TempoEntry& entry : list) {
        if (entry.beat >= 0)
            SEQUENCE_TRY(track.timeSignature(entry.time, static_cast<std::uint8_t>(entry.beat)));
        if (entry.tempo >= 0)
            SEQUENCE_TRY(track.tempo(entry.time, static_cast<std::uint16_t>(entry.tempo)));
        // An entry with neither field writes no event and does not move the end of the track.
        if (entry.beat >= 0 || entry.tempo >= 0)
            end = entry.time;
    }
    SEQUENCE_TRY(track.endOfTrack(end));
    return chunk.finish();
}

// ---- the blocks

std::uint32_t writeHeader(Data& out, std::string_view name, std::uint16_t trackCount)
{
    Body body;
    // The length is known in advance, so nothing is patched: 6 bytes for the three 16-bit numbers
    // plus the name, 10 for a four-letter name.
    body.text("PHhd").u32(static_cast<std::uint32_t>(6 + name.size()));
    body.u16(1).u16(trackCount).u16(TicksPerQuarter).text(name);
    return put(out, body);
}

std::uint32_t writeArpeggioBlock(Data& out, std::string_view name, std::uint32_t length, std::uint8_t beatCode)
{
    const Beat beat = beatOf(beatCode);
    Body body;
    body.name(name).u8(0).u8(0).u8(0).u8(1);
    // The start at tick 0 and, on the next line, the end at length have the same seven-byte form
    // as a pattern section's bounds: a 1, the tick, the ticks per quarter.
    body.u8(1).u32(0).u16(TicksPerQuarter);
    body.u8(1).u32(length).u16(TicksPerQuarter);
    // The same four values that timeSignature puts after its length byte.
    body.u8(beat.numerator).u8(beat.exponent).u8(beat.clocks).u8(8);
    body.u8(0xFF).u8(0xFF).u8(0xFF).u8(0x03).u8(0);
    return writeChunk(out, "ARPa", body);
}

std::uint32_t writePatternBlock(Data& out, std::string_view name, const std::vector<Section>& sections)
{
    Body body;
    // The section count takes one byte, so callers must pass no more than 255 sections. Each
    // section then adds 14 bytes, seven for its start and seven for its end.
    body.name(name).u8(0).u8(0).u8(0).u8(static_cast<unsigned>(sections.size()));
    for (const Section& s : sections)
        body.u8(1).u32(s.start).u16(TicksPerQuarter).u8(1).u32(s.end).u16(TicksPerQuarter);
    return writeChunk(out, "PTNa", body);
}

std::uint32_t writeSongBlock(Data& out, std::string_view name)
{
    Body body;
    // Only the name and three zero bytes; unlike the pattern block, no section count follows.
    body.name(name).u8(0).u8(0).u8(0);
    return writeChunk(out, "SNGa", body);
}

std::uint32_t writeTrackBlock(Data& out, std::uint8_t kind, std::uint8_t index)
{
    Body body;
    // The body is 16 bytes long, and only the first and fourth depend on the arguments. The braces
    // around kind and index turn them into unsigned so that the list has a single element type.
    for (unsigned value :
         {unsigned{kind}, 1u, 1u, unsigned{index}, 0u, 0u, 100u, 0u, 100u, 0u, 0u, 100u, 0u, 100u, 100u, 0u})
        body.u8(value);
    return writeChunk(out, "TRKa", body);
}

std::uint32_t writePhraseBlock(Data& out, std::string_view name, std::uint32_t start)
{
    Body body;
    // A 32-bit zero stands before the name here, and the start uses the seven-byte position form
    // of the other blocks.
    body.u32(0).name(name).u8(1).u32(start).u16(TicksPerQuarter);
    return writeChunk(out, "PHRa", body);
}

#undef SEQUENCE_TRY

} // namespace ContSrv::Sequence
