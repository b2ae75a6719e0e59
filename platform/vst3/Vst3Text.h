#pragma once

// Texts at the VST 3 seam: ids as hex text, and the fixed-size char and
// char16 fields of the host structs. Every copy is bounded by the field and
// always terminated.

#include "platform/vst3/Vst3Base.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vst3 {

// 32 upper-case hex digits, the bytes in order ("A1E43FCBF50A4906...").
std::string uidToString(const Uid& uid);

// Reads 32 hex digits, either plain or in the braced, dashed form
// "{A1E43FCB-F50A-4906-BCBD-FED12647F23B}"; nothing for any other text.
std::optional<Uid> uidFromString(std::string_view text);

// Copies at most capacity - 1 bytes of text into dst and terminates it.
void copyAscii(char* dst, std::size_t capacity, std::string_view text);

// UTF-8 to UTF-16 into a field of capacity code units, terminated. A
// surrogate pair that does not fit is left out whole; invalid UTF-8 bytes
// become U+FFFD.
void copyUtf8ToUtf16(char16* dst, std::size_t capacity, std::string_view utf8);

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

// Length of a terminated UTF-16 text, reading at most capacity units.
std::size_t utf16Length(const char16* text, std::size_t capacity);

} // namespace vst3
