#pragma once

#include "platform/memapi/memapi_export.h"

#include <cstdint>

// The host's view of a total recall (MAPI_startTotalRecall): progress and
// the end. Called on the thread that runs the recall.
class MEMAPI_API ITotalRecallCallback {
public:
    virtual ~ITotalRecallCallback();
    // done out of total, with a text to show (UTF-16, NUL-terminated).
    virtual void report(int reserved, int done, int total, const char16_t* text) = 0;
    virtual void done(int reserved, std::int32_t result) = 0;
};
