// Random messages into a live memory's MIDI feed: the first byte picks the
// port and the two flags, the rest is the message. The feed answers 0 or
// E_FAIL, takes from the host only three-byte note messages on the normal
// port, and the queues' workers hand what was taken to the receive
// handlers without crashing.

#include "core/memory/N4VIMemAPI.h"
#include "tests/support/FuzzRequire.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static N4VIMemAPI* memory = [] {
        N4VIMemAPI* m = N4VIMemAPI::create();
        m->timing().quietWindowMs = 0;
        m->timing().receiveIdleLimitMs = 2000;
        return m;
    }();
    if (size < 1)
        return 0;
    const std::uint8_t flags = data[0];
    const int port = flags & 0x01;
    const bool prependF0 = (flags & 0x02) != 0;
    const bool fromHost = (flags & 0x04) != 0;
    const std::uint8_t* bytes = size > 1 ? data + 1 : nullptr;
    const int length = static_cast<int>(size - 1);

    const std::int32_t result = memory->MAPI_receiveMIDI(port, bytes, length, prependF0, fromHost);
    FuzzSupport::require(result == 0 || result == static_cast<std::int32_t>(E_FAIL), "the feed answers 0 or E_FAIL");
    if (fromHost && result == 0)
        FuzzSupport::require(port == 0 && length >= 3 && ((bytes[0] & 0xF0) == 0x80 || (bytes[0] & 0xF0) == 0x90),
                             "the host's input is a note on the normal port");
    if (!fromHost && result == 0)
        FuzzSupport::require(port == 1, "the instrument's input comes on the editor port");
    memory->waitReceiveIdle();
    return 0;
}
