/*
 * Converts between a class id with its chunks and the bytes of a preset file. Writing appends
 * everything to one growing buffer, so the position of the chunk list is known only at the end and
 * is patched into the header then. Reading goes the other way, from header to list to chunk data,
 * and checks each position before using it. The first failed check ends the read with a reason and
 * no partial result.
 */
#include "platform/vst3/PresetFile.h"

#include "platform/byteorder/ByteOrder.h"
#include "platform/vst3/Vst3Text.h"

#include <type_traits>

namespace vst3 {

namespace {

void putId(std::vector<char>& out, const ChunkId& id)
{
    out.insert(out.end(), id.begin(), id.end());
}

template <class T> void putLittleEndian(std::vector<char>& out, T value)
{
    unsigned char bytes[sizeof(T)];
    ByteOrder::storeLE(bytes, static_cast<std::make_unsigned_t<T>>(value), sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

} // namespace

std::vector<char> buildPresetFile(const Uid& classId, const std::vector<PresetChunk>& chunks)
{
    std::vector<char> out;
    putId(out, ChunkId{'V', 'S', 'T', '3'});
    putLittleEndian<int32>(out, kPresetFormatVersion);
    const std::string classText = uidToString(classId);
    // The patch at byte 40 relies on this text being 32 characters: 4 for the id, 4 for the
    // version, then 32.
    out.insert(out.end(), classText.begin(), classText.end());
    putLittleEndian<int64>(out, 0); // list offset, patched below

    std::vector<int64> offsets;
    for (const PresetChunk& chunk : chunks) {
        // Chunks of 10 and 5 bytes start at 48 and 58, which puts the list at 63.
        offsets.push_back(static_cast<int64>(out.size()));
        out.insert(out.end(), chunk.data.begin(), chunk.data.end());
    }

    const auto listOffset = static_cast<int64>(out.size());
    putId(out, kChunkListId);
    putLittleEndian<int32>(out, static_cast<int32>(chunks.size()));
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        putId(out, chunks[i].id);
        putLittleEndian<int64>(out, offsets[i]);
        putLittleEndian<int64>(out, static_cast<int64>(chunks[i].data.size()));
    }

    std::vector<char> offsetBytes;
    putLittleEndian<int64>(offsetBytes, listOffset);
    // Overwrites the placeholder in place; inserting here would shift every offset already
    // recorded.
    std::copy(offsetBytes.begin(), offsetBytes.end(), out.begin() + 40);
    return out;
}

// With duplicate ids the first in list order wins. The pointer refers into chunks, so changing
// that vector can invalidate it.
const PresetChunk* PresetFileContents::find(const ChunkId& id) const
{
    for (const PresetChunk& chunk : chunks)
        if (chunk.id == id)
            return &chunk;
    return nullptr;
}

namespace {

std::optional<PresetFileContents> refuse(std::string* error, const char* why)
{
    if (error != nullptr)
        *error = why;
    return std::nullopt;
}

template <class T> T getLittleEndian(const char* at)
{
    return static_cast<T>(
        ByteOrder::loadLE(reinterpret_cast<const unsigned char*>(at), static_cast<unsigned>(sizeof(T))));
}

ChunkId idAt(const char* at)
{
    return ChunkId{at[0], at[1], at[2], at[3]};
}

} // namespace

std::optional<PresetFileContents> readPresetFile(const char* bytes, std::size_t size, std::string* error)
{
    if (bytes == nullptr || size < static_cast<std::size_t>(kPresetHeaderBytes))
        return refuse(error, "shorter than the header");
    if (idAt(bytes) != ChunkId{'V', 'S', 'T', '3'})
        return refuse(error, "no VST3 header");
    if (getLittleEndian<int32>(bytes + 4) != kPresetFormatVersion)
        return refuse(error, "unknown format version");
    const std::optional<Uid> classId = uidFromString(std::string_view(bytes + 8, 32));
    if (!classId)
        return refuse(error, "class id is not 32 hex digits");
    const int64 listOffset = getLittleEndian<int64>(bytes + 40);
    const auto fileSize = static_cast<int64>(size);
    // The 8 bytes kept free are the list id and the entry count, both read below.
    if (listOffset < kPresetHeaderBytes || listOffset > fileSize - 8)
        return refuse(error, "chunk list offset outside the file");
    if (idAt(bytes + listOffset) != kChunkListId)
        return refuse(error, "no chunk list at its offset");
    const int32 count = getLittleEndian<int32>(bytes + listOffset + 4);
    // Dividing the remaining space avoids multiplying an unchecked count. With 100 bytes and the
    // list at 60, (100 - 60 - 8) / 20 allows one entry.
    if (count < 0 || count > (fileSize - listOffset - 8) / kPresetListEntryBytes)
        return refuse(error, "chunk list longer than the file");
    PresetFileContents contents;
    contents.classId = *classId;
    for (int32 i = 0; i < count; ++i) {
        const char* entry = bytes + listOffset + 8 + static_cast<int64>(i) * kPresetListEntryBytes;
        const int64 offset = getLittleEndian<int64>(entry + 4);
        const int64 length = getLittleEndian<int64>(entry + 12);
        // Testing offset against listOffset first keeps the subtraction from going negative, and
        // offset + length is never formed from unchecked values. An empty chunk may start exactly
        // at the list, as the writer produces for an empty last chunk.
        if (offset < kPresetHeaderBytes || length < 0 || offset > listOffset || length > listOffset - offset)
            return refuse(error, "chunk outside the file's data");
        PresetChunk chunk;
        chunk.id = idAt(entry);
        chunk.data.assign(bytes + offset, bytes + offset + length);
        contents.chunks.push_back(std::move(chunk));
    }
    return contents;
}

} // namespace vst3
