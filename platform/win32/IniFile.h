#pragma once

// Ini sections: what the services read of a private settings file.
//
// A section starts with a line "[name]" (case-insensitive, blanks around the
// name ignored) and runs to the next section line. Its entries are the
// non-empty lines in file order, trimmed of blanks and of a trailing CR;
// comment lines (starting with ';' or '#') are skipped. Like the kernel call
// it stands for, reading stops at a limit of characters in all (each entry
// counts with its terminating zero); an entry that would pass it is dropped
// with everything after it.
//
// Files are read only when they are safe to trust: a regular file (not a
// link) owned by the calling user and not writable by group or others.

#include "platform/win32/win32_export.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Win32 {

inline constexpr std::size_t IniSectionLimit = 4096; // characters

// The entries of section in text (appended to entries); false when the
// section does not exist.
TIRN_WIN32_API bool parseIniSection(std::string_view text, std::string_view section, std::vector<std::string>& entries,
                                    std::size_t limit = IniSectionLimit);

// True when path names a regular file of the calling user that group and
// others cannot write (links are not followed).
TIRN_WIN32_API bool isPrivateFile(const std::string& path);

// The entries of section in the file at path; false when the file is
// missing, not private (isPrivateFile), unreadable or has no such section.
TIRN_WIN32_API bool readIniSection(const std::string& path, std::string_view section, std::vector<std::string>& entries,
                                   std::size_t limit = IniSectionLimit);

} // namespace Win32
