#pragma once

#include "platform/cvljstd/cvljstd_export.h"

#include <cstddef>
#include <string>

namespace JSTD {

// The services' one log: a printf-style line per failure.
//
// Callable from any thread, also while the caller holds its own locks: a
// line is formatted on the caller's stack and handed to the kernel with a
// single write, so the call never waits for another thread and never calls
// back into any service. Output goes to standard error, or to the file that
// the environment variable JSTD_DEBUG_FILE names (appended, created 0600),
// read at the first call. A failure to write is swallowed: callers never
// depend on where, or whether, the text went.
class CVLJSTD_API JDebug {
public:
    static void dumpError(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // Test support: while a Capture is alive, lines of this process are
    // collected in it instead of being written out. Captures do not nest.
    class CVLJSTD_API Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        // Everything printed since the capture began (or since take()).
        std::string text() const;
        std::string take();
        // The number of dumpError calls captured so far: each is one write
        // of the real output, so a line printed by two calls can mix with
        // another thread's.
        std::size_t writes() const;
    };
};

} // namespace JSTD
