#pragma once

// Dynamic libraries, loaded by full path only.
//
// A library is opened only from an absolute path whose file and every
// folder up to the root belong to the calling user or to root and cannot be
// written by group or others (a folder above the library's own may instead
// be sticky, as /tmp is, where nobody can rename what others put in it);
// there is no search path, so a library planted in the working directory or
// on a library path is never picked up.

#include "platform/win32/win32_export.h"

#include <string>

namespace Win32 {

// The handle of the library at path, or null; error receives an error
// number (EINVAL for a path that is not absolute, EACCES for a file or
// folder that fails the ownership checks, ENOENT when missing, ELIBBAD when
// the loader refuses it) and message a text for diagnostics.
TIRN_WIN32_API void* openLibrary(const std::string& path, int& error, std::string* message = nullptr);
TIRN_WIN32_API void closeLibrary(void* handle);
// The address of symbol, or null (error: ENOENT).
TIRN_WIN32_API void* findLibrarySymbol(void* handle, const char* symbol, int& error);
// The folder (without a trailing '/') of the loaded file that holds
// address; "" when none does.
TIRN_WIN32_API std::string getModuleFolder(const void* address);

} // namespace Win32
