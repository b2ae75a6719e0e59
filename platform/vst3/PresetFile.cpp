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
    out.insert(out.end(), classText.begin(), classText.end());
    putLittleEndian<int64>(out, 0); // list offset, patched below

    std::vector<int64> offsets;
    for (const PresetChunk& chunk : chunks) {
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
    std::copy(offsetBytes.begin(), offsetBytes.end(), out.begin() + 40);
    return out;
}

} // namespace vst3
