#pragma once

// Invariant check for fuzz targets: a broken invariant aborts, so libFuzzer
// keeps the input that broke it as a crash artifact.

#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {

inline void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace FuzzSupport
