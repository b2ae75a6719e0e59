// Every test program starts with the same environment however it is run
// (through ctest, scripts/test or by hand): no suite sees the machine's own
// MIDI ports, and Qt suites get the offscreen platform at a fixed DPI. A
// variable the caller set already is kept. This runs before any static
// initialiser of the program that could read the environment.

#include <cstdlib>

namespace {

[[gnu::constructor(101)]] void setTestEnvironment()
{
    ::setenv("TIRN_WINMM_HIDE_SEQUENCER", "1", 0);
#ifdef TIRN_TEST_QT
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QT_FONT_DPI", "96", 0);
#endif
}

} // namespace
