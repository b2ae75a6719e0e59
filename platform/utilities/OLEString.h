#pragma once

#include "platform/utilities/utilities_export.h"

#include <QString>

// A NUL-terminated UTF-16 copy of text in task memory (CoTaskMemAlloc);
// the caller owns it and frees it with CoTaskMemFree. Null when the memory
// is not available.
UTILITIES_API char16_t* CreateOLEString(const QString& text);
