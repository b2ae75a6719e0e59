#pragma once

// The bulk dump library's failure lines: the location "file:line [function] "
// and the text go out in one JSTD::JDebug::dumpError call, so two threads
// never split a line; a text without a line feed gets one. Internal to the
// library.

namespace BDA::detail {

void dumpErrorAt(const char* file, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

} // namespace BDA::detail

#define BDA_DUMP_ERROR(function, ...) ::BDA::detail::dumpErrorAt(__FILE__, __LINE__, function, __VA_ARGS__)
