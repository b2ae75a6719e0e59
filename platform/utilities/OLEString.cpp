/*
 * Copies by length, not up to a NUL, so embedded NULs survive; empty text still gives a lone
 * terminator, not null.
 */
#include "platform/utilities/OLEString.h"

#include "platform/com/Com.h"

#include <cstring>

char16_t* CreateOLEString(const QString& text)
{
    const auto n = static_cast<std::size_t>(text.size());
    auto* copy = static_cast<char16_t*>(CoTaskMemAlloc((n + 1) * sizeof(char16_t)));
    if (copy == nullptr)
        return nullptr;
    if (n > 0)
        std::memcpy(copy, text.utf16(), n * sizeof(char16_t));
    copy[n] = 0;
    return copy;
}
