#pragma once

// The built-in factory content: the preset catalogues and voices and the
// user voices a new edit starts with, built into the editor core as
// constant files. A parameter memory registers them in the content
// service's in-memory file table below its own content root, where the
// content service and the station server find them like files on a disk.
//
// The bytes are generated at build time (they are not the instrument's
// own): two tables of records, the presets' and then the user templates',
// stored one directly after the other over one embedded block of bytes.
// No two records share or overlap bytes.

#include "core/console_export.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace N4VCore {

struct FactoryFileRecord {
    // Relative to the content root: "/" separators, no leading "/".
    const char* path;
    const unsigned char* data;
    std::uint64_t size; // bytes
};

inline constexpr std::size_t kPresetFileCount = 1356;
inline constexpr std::size_t kUserTemplateFileCount = 417;

// The presets' records ("Preset/contents/..."), then the user templates'
// ("UserTemplate/contents/current/...").
CONSOLE_API extern const FactoryFileRecord kFactoryFiles[kPresetFileCount + kUserTemplateFileCount];

inline std::span<const FactoryFileRecord> presetFiles()
{
    return {kFactoryFiles, kPresetFileCount};
}
inline std::span<const FactoryFileRecord> userTemplateFiles()
{
    return {kFactoryFiles + kPresetFileCount, kUserTemplateFileCount};
}

// SHA-256 (hex) of all records' bytes in table order, as generated.
CONSOLE_API const char* factoryContentDigest();

// Registers every preset record as a read-only file (no copy) and then
// every user-template record as a writable file (copied by the table), each
// at root + "/" + its path. A registration that fails leaves that one file
// missing; a file already registered at a path is left as it is.
CONSOLE_API void registerBuiltInContent(std::string_view root);

// Writes the user-template records again as writable files at the same
// paths, replacing what the user made of them.
CONSOLE_API void rewriteUserTemplates(std::string_view root);

} // namespace N4VCore
