// Feeds arbitrary bytes to the patcher protocol: as a server's connection
// reply (the group declarations) and as events 0 to 3 to a server patcher.
// Checked: no crash or sanitizer report, and declarations that are taken fit
// the payload they came in.

#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "modeltree/Patcher.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/FuzzRequire.h"
#include "tests/support/RecordingPort.h"

#include <cstdint>
#include <cstring>
#include <vector>

using FuzzSupport::require;
using StrmSrv::Patcher;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static PortTest::QuickSettings env;
    static JSTD::JDebug::Capture quiet;
    static EvtSrv::EventPortManager manager(EvtSrv::ConBehave_Default);
    static std::vector<Patcher::_PortInfo> sources{{8, 4}};
    static std::vector<Patcher::_PortInfo> sinks{{6, 4}};
    static Patcher server(&manager, 0, sources, sinks);
    if (size == 0)
        return 0;

    EvtSrv::MemoryHolder payload(static_cast<std::uint32_t>(size));
    std::memcpy(payload.getCurrentPointer(static_cast<std::uint32_t>(size - 1)), bytes + 1, size - 1);
    payload.rewind();
    std::vector<Patcher::_PortInfo> readSources;
    std::vector<Patcher::_PortInfo> readSinks;
    if (Patcher::readDeclarations(payload, readSources, readSinks))
        require((readSources.size() + readSinks.size()) * 8 + 8 <= size - 1 + 3, "declarations fit the payload");

    payload.rewind();
    server.receiveMain("fuzz", bytes[0] & 3u, &payload, nullptr);
    return 0;
}
