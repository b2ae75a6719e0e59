// Feeds arbitrary bytes as the payload of a stream event to a MIDI stream
// port and to a plain one. Checked: no crash or sanitizer report, and every
// record a hook receives lies inside the event.

#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "modeltree/StreamPort.h"
#include "tests/support/FuzzRequire.h"
#include "tests/support/RecordingPort.h"

#include <cstdint>
#include <cstring>

using FuzzSupport::require;

namespace {

// The hooks' signatures have no room for the event's limits, so they are shared here. They must
// point at the current input's event before either port receives it.
const unsigned char* g_begin = nullptr;
const unsigned char* g_end = nullptr;

void inside(const std::uint8_t* bytes, std::uint32_t length)
{
    // A record may end exactly at g_end, and one of length 0 that starts there passes too.
    require(bytes >= g_begin && bytes + length <= g_end, "record inside the event");
}

class Sink : public StrmSrv::StreamPortMIDI {
public:
    using StreamPortMIDI::StreamPortMIDI;

protected:
    void receiveSystemExclusive(const std::uint8_t* b, std::uint32_t n, std::uint16_t) override { inside(b, n); }
    void receiveSystemCommon(const std::uint8_t* b, std::uint32_t n, std::uint16_t) override { inside(b, n); }
    void receiveMetaEvent(const std::uint8_t* b, std::uint32_t n, std::uint16_t) override { inside(b, n); }
};

class PlainSink : public StrmSrv::StreamPort {
public:
    using StreamPort::StreamPort;

protected:
    void receiveEvent(void* data, std::uint32_t length) override
    {
        inside(static_cast<const std::uint8_t*>(data), length);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    // Built by the first input and kept for all later ones, with env first so that the manager and
    // ports are made under its settings and destroyed before it.
    static PortTest::QuickSettings env;
    static EvtSrv::EventPortManager manager(EvtSrv::ConBehave_Default);
    static Sink sink(&manager);
    static PlainSink plain(&manager);
    if (size == 0)
        return 0;
    // The first byte picks the filter and the rest is payload; setting it each time replaces the
    // previous input's filter in the static port.
    sink.setReceiveMIDIFilter(bytes[0]);
    EvtSrv::MemoryHolder event(static_cast<std::uint32_t>(size));
    auto* payload = reinterpret_cast<std::uint8_t*>(event.getCurrentPointer(static_cast<std::uint32_t>(size - 1)));
    std::memcpy(payload, bytes + 1, size - 1);
    g_begin = event.getPointer();
    g_end = event.getEndPointer();
    event.rewind();
    sink.receiveMain("fuzz", 0, &event, nullptr);
    // The MIDI port may have moved the holder's position, so the plain port needs it back at the
    // start.
    event.rewind();
    plain.receiveMain("fuzz", 0, &event, nullptr);
    return 0;
}
