/*
 * Formats the caller's text into a stack buffer, cutting it at 511 characters, before it goes out
 * with its location.
 */
#include "bulkdump/DebugLog.h"

#include "platform/cvljstd/JDebug.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace BDA::detail {

void dumpErrorAt(const char* file, int line, const char* function, const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (written < 0)
        text[0] = '\0';
    const std::size_t length = std::strlen(text);
    // Checked after the cut, so a shortened text that lost its line feed gets one again.
    const bool endsLine = length > 0 && text[length - 1] == '\n';
    JSTD::JDebug::dumpError("%s:%d [%s] %s%s", file, line, function, text, endsLine ? "" : "\n");
}

} // namespace BDA::detail
