#pragma once

// The bytes of a VST 3 preset file (".vstpreset"): a 48-byte header ("VST3",
// format version 1, the class id as 32 hex digits, the offset of the chunk
// list), the chunks one after another, and the chunk list ("List", the entry
// count, then per chunk its id, offset and size). Every integer is
// little-endian; offsets and sizes are bytes from the start of the file.

#include "platform/vst3/Vst3Base.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vst3 {

using ChunkId = std::array<char, 4>;

inline constexpr ChunkId kComponentStateChunk{'C', 'o', 'm', 'p'};
inline constexpr ChunkId kControllerStateChunk{'C', 'o', 'n', 't'};
inline constexpr ChunkId kProgramDataChunk{'P', 'r', 'o', 'g'};
inline constexpr ChunkId kMetaInfoChunk{'I', 'n', 'f', 'o'};
inline constexpr ChunkId kChunkListId{'L', 'i', 's', 't'};

inline constexpr int32 kPresetFormatVersion = 1;
inline constexpr int64 kPresetHeaderBytes = 48;
inline constexpr int64 kPresetListEntryBytes = 20;

struct PresetChunk {
    ChunkId id{};
    std::vector<char> data;
};

// The whole file, chunks in the given order.
std::vector<char> buildPresetFile(const Uid& classId, const std::vector<PresetChunk>& chunks);

struct PresetFileContents {
    Uid classId{};
    std::vector<PresetChunk> chunks; // in the list's order
    const PresetChunk* find(const ChunkId& id) const;
};

// Reads a whole preset file. Every offset and size is checked against the
// file: a chunk must lie between the header and the chunk list, the list
// must hold its entries; nothing for any other file, with the reason in
// *error when error is not null.
std::optional<PresetFileContents> readPresetFile(const char* bytes, std::size_t size, std::string* error = nullptr);

} // namespace vst3
