#pragma once

// What the sequence data suites share: byte strings assembled by hand, and
// a reader that splits written sequence data into its chunks.

#include "station/tests/ConverterTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace StationTest {

// A byte string built piece by piece, numbers big-endian.
class Hand {
public:
    Hand& b(std::initializer_list<unsigned> values)
    {
        for (unsigned value : values)
            bytes.push_back(static_cast<unsigned char>(value));
        return *this;
    }
    Hand& u16(unsigned value) { return b({value >> 8 & 0xFF, value & 0xFF}); }
    Hand& u32(std::uint32_t value) { return u16(value >> 16).u16(value & 0xFFFF); }
    Hand& text(std::string_view text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    Hand& raw(const Bytes& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    // A chunk: the identifier, the body's length, the body.
    Hand& chunk(std::string_view id, const Hand& body)
    {
        return text(id).u32(static_cast<std::uint32_t>(body.bytes.size())).raw(body.bytes);
    }
    // The name event at time 0.
    Hand& nameEvent(std::string_view name)
    {
        return b({0x00, 0xFF, 0x03, static_cast<unsigned>(name.size())}).text(name);
    }

    Bytes bytes;
};

// An "ARPa" body: the name, the start and the length, the time signature
// (numerator, exponent, clocks; then 8) and the fixed tail.
inline Hand arpeggioBlock(std::string_view name, std::uint32_t length, std::initializer_list<unsigned> signature)
{
    Hand body;
    body.u32(static_cast<std::uint32_t>(name.size())).text(name).b({0, 0, 0, 1, 1}).u32(0).u16(480);
    body.b({1}).u32(length).u16(480).b(signature).b({8, 0xFF, 0xFF, 0xFF, 0x03, 0});
    return body;
}

struct ChunkBytes {
    std::string id;
    Bytes body;
};

// The chunks of sequence data; every length must reach exactly to the next
// chunk (the last to the end).
inline std::vector<ChunkBytes> chunksOf(const Bytes& data)
{
    std::vector<ChunkBytes> chunks;
    std::size_t at = 0;
    while (at < data.size()) {
        if (data.size() - at < 8) {
            ADD_FAILURE() << "a chunk head cut short at " << at;
            break;
        }
        ChunkBytes chunk;
        chunk.id.assign(reinterpret_cast<const char*>(data.data() + at), 4);
        const std::size_t length = (std::size_t{data[at + 4]} << 24) | (std::size_t{data[at + 5]} << 16) |
                                   (std::size_t{data[at + 6]} << 8) | data[at + 7];
        if (length > data.size() - at - 8) {
            ADD_FAILURE() << chunk.id << " announces " << length << " bytes, fewer are there";
            break;
        }
        chunk.body.assign(data.begin() + static_cast<std::ptrdiff_t>(at + 8),
                          data.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        chunks.push_back(chunk);
        at += 8 + length;
    }
    return chunks;
}

inline std::string idsOf(const std::vector<ChunkBytes>& chunks)
{
    std::string ids;
    for (const ChunkBytes& chunk : chunks)
        ids += (ids.empty() ? "" : " ") + chunk.id;
    return ids;
}

} // namespace StationTest
