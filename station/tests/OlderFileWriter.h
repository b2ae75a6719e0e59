#pragma once

// Writes the older instruments' files for the reader tests, from their byte
// layouts: bundles (512-byte header, chunk directory, entry and data
// chunks), companion waveform files, and the arpeggio table. Integers are
// big-endian. Every field can be bent afterwards through the byte vector.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace OlderFiles {

using Bytes = std::vector<unsigned char>;

inline void put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    if (b.size() < at + 4)
        b.resize(at + 4);
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
inline void append32(Bytes& b, std::uint32_t v)
{
    put32(b, b.size(), v);
}
inline void append16(Bytes& b, std::uint16_t v)
{
    b.push_back(static_cast<unsigned char>(v >> 8));
    b.push_back(static_cast<unsigned char>(v));
}
inline void append64(Bytes& b, std::uint64_t v)
{
    append32(b, static_cast<std::uint32_t>(v >> 32));
    append32(b, static_cast<std::uint32_t>(v));
}
inline void appendText(Bytes& b, const std::string& text, std::size_t width, char pad = ' ')
{
    for (std::size_t i = 0; i < width; ++i)
        b.push_back(static_cast<unsigned char>(i < text.size() ? text[i] : pad));
}
inline void appendZeros(Bytes& b, std::size_t n)
{
    b.insert(b.end(), n, 0);
}
inline std::uint32_t get32(const Bytes& b, std::size_t at)
{
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

// One content of a kind: its entry record and its data record.
struct Item {
    std::string name;   // written into the 16-byte field, blank-padded
    std::uint32_t raw;  // the number as the instrument wrote it
    std::uint32_t link; // link word of both records
    Bytes content;      // empty: data size 0
    Bytes subRecords;   // 32 bytes each, after the record header
};

// A sub-record of a voice naming an entry of another kind.
inline Bytes reference(const char id[4], std::uint32_t link, std::uint32_t index)
{
    Bytes b(id, id + 4);
    append32(b, link);
    append32(b, index);
    appendZeros(b, 20);
    return b;
}

struct Chunk {
    std::string id;
    Bytes bytes; // the whole chunk, its id first
};

// Entry and data chunk of a kind with the usual record layout (code: the
// three letters). The contents follow the record headers.
inline void addKind(std::vector<Chunk>& chunks, const std::string& code, const std::vector<Item>& items)
{
    Bytes entry;
    appendText(entry, "E" + code, 4);
    append32(entry, static_cast<std::uint32_t>(32 + 32 * items.size()));
    appendZeros(entry, 24);
    Bytes data;
    appendText(data, "D" + code, 4);
    appendZeros(data, 28);
    std::size_t headers = 32;
    for (const Item& item : items)
        headers += 32 + (item.content.empty() ? 0 : item.subRecords.size());
    std::size_t contentAt = headers;
    Bytes contents;
    for (const Item& item : items) {
        appendText(entry, item.name, 16);
        append32(entry, item.raw);
        append32(entry, static_cast<std::uint32_t>(item.content.size()));
        append32(entry, static_cast<std::uint32_t>(contentAt));
        append32(entry, item.link);
        if (item.content.empty()) {
            appendZeros(data, 32);
            continue;
        }
        append32(data, item.link);
        append32(data, static_cast<std::uint32_t>(item.subRecords.size() / 32));
        append32(data, static_cast<std::uint32_t>(contentAt));
        appendZeros(data, 20);
        data.insert(data.end(), item.subRecords.begin(), item.subRecords.end());
        contents.insert(contents.end(), item.content.begin(), item.content.end());
        contentAt += item.content.size();
    }
    data.insert(data.end(), contents.begin(), contents.end());
    chunks.push_back({"E" + code, entry});
    chunks.push_back({"D" + code, data});
}

// A bundle: header with model code and "JSFC", the directory (one slot
// per chunk, in order, then a 0 slot), the chunks after the header.
inline Bytes bundle(const std::string& model, const std::vector<Chunk>& chunks)
{
    Bytes b;
    appendText(b, model, 5);
    appendZeros(b, 43);
    appendText(b, "JSFC", 4);
    appendZeros(b, 512 - b.size());
    std::size_t offset = 512;
    for (std::size_t i = 0; i < chunks.size() && i < 48; ++i) {
        std::memcpy(&b[128 + 8 * i], chunks[i].id.data(), 4);
        put32(b, 128 + 8 * i + 4, static_cast<std::uint32_t>(offset));
        offset += chunks[i].bytes.size();
    }
    for (const Chunk& chunk : chunks)
        b.insert(b.end(), chunk.bytes.begin(), chunk.bytes.end());
    return b;
}

// The offset of a chunk in a bundle built from chunks.
inline std::size_t chunkOffset(const std::vector<Chunk>& chunks, const std::string& id)
{
    std::size_t offset = 512;
    for (const Chunk& chunk : chunks) {
        if (chunk.id == id)
            return offset;
        offset += chunk.bytes.size();
    }
    return 0;
}

// The system kind: one entry, its data of systemSize bytes, then (unless
// templates is 0) templates of 1507 bytes each beginning with their name.
inline void addSystem(std::vector<Chunk>& chunks, std::uint32_t systemSize, const std::vector<std::string>& templates)
{
    Bytes content(systemSize, 0x11);
    for (const std::string& name : templates) {
        Bytes one;
        appendText(one, name, 10);
        one.resize(1507, 0x22);
        content.insert(content.end(), one.begin(), one.end());
    }
    addKind(chunks, "SYS", {{"System", 0, 0x5000, content, {}}});
}

// The arpeggio table: 256 records of five addresses (p0 to p3 tracks, p4
// header) in the writing instrument's memory, then the blocks they point
// at. Each arpeggio gives its header (53 bytes) and its four tracks (an
// empty track has address 0).
struct Arpeggio {
    std::uint32_t number;
    Bytes header;
    Bytes tracks[4];
};
inline void addArpeggios(std::vector<Chunk>& chunks, const std::vector<Arpeggio>& arpeggios,
                         std::uint32_t base = 0x8C6E1A48)
{
    Bytes entry;
    appendText(entry, "EARP", 4);
    append32(entry, 32);
    appendZeros(entry, 24);
    Bytes data;
    appendText(data, "DARP", 4);
    appendZeros(data, 60);
    const std::size_t table = data.size();
    appendZeros(data, 256 * 20);
    for (const Arpeggio& a : arpeggios) {
        std::uint32_t p[5] = {};
        for (int i = 0; i < 4; ++i) {
            if (a.tracks[i].empty())
                continue;
            p[i] = base + static_cast<std::uint32_t>(data.size() - table);
            data.insert(data.end(), a.tracks[i].begin(), a.tracks[i].end());
        }
        p[4] = base + static_cast<std::uint32_t>(data.size() - table);
        data.insert(data.end(), a.header.begin(), a.header.end());
        for (int i = 0; i < 5; ++i)
            put32(data, table + 20 * a.number + 4 * i, p[i]);
    }
    chunks.push_back({"EARP", entry});
    chunks.push_back({"DARP", data});
}

// The waveform kind: one data record per waveform with its index in the
// companion file in the sub-record.
struct Waveform {
    std::string name; // with its 4-character category head, e.g. "012 Piano"
    std::uint32_t raw;
    std::uint32_t link;
    std::uint32_t companionIndex;
};
inline void addWaveforms(std::vector<Chunk>& chunks, const std::vector<Waveform>& waveforms)
{
    std::vector<Item> items;
    for (const Waveform& w : waveforms) {
        Item item{w.name, w.raw, w.link, Bytes(4, 0), {}};
        Bytes sub;
        append32(sub, w.companionIndex);
        appendZeros(sub, 28);
        item.subRecords = sub;
        items.push_back(item);
    }
    addKind(chunks, "WFM", items);
}

// A companion key bank: its sample bytes (as stored, high byte first) and
// its 64-byte header.
struct Keybank {
    Bytes samples;
    Bytes header = Bytes(64, 0);
};
inline void setFormat(Keybank& k, unsigned format)
{
    k.header[31] = static_cast<unsigned char>((k.header[31] & ~0x40) | ((format & 1) << 6));
    k.header[30] = static_cast<unsigned char>((k.header[30] & ~1) | ((format >> 1) & 1));
}
inline void setDigits(Keybank& k, std::size_t at, std::uint32_t value)
{
    for (int i = 7; i >= 0; --i, value >>= 4)
        k.header[at + i] = static_cast<unsigned char>(value & 0xF);
}

// A companion file: "JSFC" at 48, the index at 512 (ended by 0xFFFFFFFF),
// then each waveform's key banks.
inline Bytes companion(const std::vector<std::vector<Keybank>>& waveforms)
{
    Bytes b(512, 0);
    std::memcpy(&b[48], "JSFC", 4);
    const std::size_t indexSize = 16 * (waveforms.size() + 1);
    std::size_t offset = 512 + indexSize;
    Bytes blocks;
    for (const auto& banks : waveforms) {
        append32(b, static_cast<std::uint32_t>(offset + blocks.size()));
        append32(b, static_cast<std::uint32_t>(banks.size()));
        appendZeros(b, 8);
        for (const Keybank& k : banks) {
            append64(blocks, k.samples.size());
            appendZeros(blocks, 12);
            blocks.insert(blocks.end(), k.header.begin(), k.header.end());
            blocks.insert(blocks.end(), k.samples.begin(), k.samples.end());
            appendZeros(blocks, (16 - k.samples.size() % 16) % 16);
        }
    }
    append32(b, 0xFFFFFFFF);
    appendZeros(b, 12);
    b.insert(b.end(), blocks.begin(), blocks.end());
    return b;
}

// A SarvoWUQ file: the content service's container ("CORVEL-JSFC",
// version text, directory of entry then data chunks, "Entr" and "Data"
// records). ids: the kind's four-letter entry id; the data id differs in its
// first letter.
struct WuqEntry {
    std::string name;
    std::uint32_t number;
    Bytes content; // empty: data size 0
};
struct WuqKind {
    std::string entryId;
    std::vector<WuqEntry> entries;
};
inline Bytes wuqFile(const std::string& version, const std::vector<WuqKind>& kinds)
{
    std::vector<Bytes> entryChunks;
    std::vector<Bytes> dataChunks;
    for (const WuqKind& kind : kinds) {
        Bytes records;
        Bytes data;
        for (const WuqEntry& e : kind.entries) {
            const std::uint32_t relative = static_cast<std::uint32_t>(12 + data.size());
            appendText(data, "Data", 4);
            append32(data, static_cast<std::uint32_t>(e.content.size()));
            data.insert(data.end(), e.content.begin(), e.content.end());
            const std::string fileName = "file" + std::to_string(e.number);
            Bytes fields;
            append16(fields, 1000);
            append16(fields, 1000);
            append32(fields, static_cast<std::uint32_t>(e.content.size()));
            append32(fields, 0);
            append32(fields, relative);
            append32(fields, e.number);
            fields.push_back(0);
            fields.insert(fields.end(), e.name.begin(), e.name.end());
            fields.push_back(0);
            fields.insert(fields.end(), fileName.begin(), fileName.end());
            fields.push_back(0);
            appendText(records, "Entr", 4);
            append32(records, static_cast<std::uint32_t>(fields.size()));
            records.insert(records.end(), fields.begin(), fields.end());
        }
        Bytes entry;
        appendText(entry, kind.entryId, 4);
        append32(entry, static_cast<std::uint32_t>(4 + records.size()));
        append32(entry, static_cast<std::uint32_t>(kind.entries.size()));
        entry.insert(entry.end(), records.begin(), records.end());
        Bytes chunk;
        appendText(chunk, "D" + kind.entryId.substr(1), 4);
        append32(chunk, static_cast<std::uint32_t>(4 + data.size()));
        append32(chunk, static_cast<std::uint32_t>(kind.entries.size()));
        chunk.insert(chunk.end(), data.begin(), data.end());
        entryChunks.push_back(entry);
        dataChunks.push_back(chunk);
    }
    Bytes b;
    appendText(b, "CORVEL-JSFC", 16, '\0');
    appendText(b, version, 16, '\0');
    const std::uint32_t directorySize = static_cast<std::uint32_t>(16 * kinds.size());
    append32(b, directorySize);
    b.insert(b.end(), 28, 0xFF);
    std::size_t offset = 64 + directorySize;
    for (const Bytes& c : entryChunks) {
        b.insert(b.end(), c.begin(), c.begin() + 4);
        append32(b, static_cast<std::uint32_t>(offset));
        offset += c.size();
    }
    for (const Bytes& c : dataChunks) {
        b.insert(b.end(), c.begin(), c.begin() + 4);
        append32(b, static_cast<std::uint32_t>(offset));
        offset += c.size();
    }
    for (const Bytes& c : entryChunks)
        b.insert(b.end(), c.begin(), c.end());
    for (const Bytes& c : dataChunks)
        b.insert(b.end(), c.begin(), c.end());
    return b;
}

} // namespace OlderFiles
