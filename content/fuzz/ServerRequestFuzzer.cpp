// Drives the content server's request dispatch with arbitrary event types
// and payloads, with and without a reply holder.
//
// Checked: every type of the request table is answered EvtRes_Success and
// every other one EvtRes_DoNothing; nothing crashes or reads past a
// payload; the server stays usable (a cancel of an unknown project keeps
// answering ContRes_DoNothing).

#include "content/ContentRequest.h"
#include "content/Interface.h"
#include "content/Server.h"
#include "eventports/EventPortManager.h"
#include "platform/cvljstd/JDebug.h"

#include "tests/support/FuzzRequire.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace ContSrv;
using FuzzSupport::require;

namespace {

constexpr std::uint32_t RequestTypes[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                          17, 20, 21, 22, 23, 24, 25, 26, 27, 30, 31, 32, 40, 41, 42, 43, 44,
                                          45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 62, 100};

bool isRequestType(std::uint32_t type)
{
    for (std::uint32_t known : RequestTypes)
        if (known == type)
            return true;
    return false;
}

struct World {
    World()
    {
        ::setenv("EVTSRV_STOP_THREAD", "1", 1);
        ::setenv("EVTSRV_STOP_FIFO", "1", 1);
        ::setenv("EVTSRV_STOP_SOCKET", "1", 1);
        ::setenv("EVTSRV_STOP_CGCP", "1", 1);
        manager = std::make_unique<EvtSrv::EventPortManager>(EvtSrv::ConBehave_Default);
        const Interface::Capacities capacities = {3, 2, 4, 4, 2, 4, 8, 5, 4, 3, 6, 2};
        server = std::make_unique<Server>(manager.get(), capacities, "/fuzz-server/preset", "/fuzz-server/user", true);
        client = std::make_unique<EvtSrv::EventPort>(manager.get());
        EvtSrv::MemoryHolder holder;
        client->connect(PortName, "Port_Fuzz", &holder, &holder, EvtSrv::ConBehave_Void);
    }
    std::unique_ptr<EvtSrv::EventPortManager> manager;
    std::unique_ptr<Server> server;
    std::unique_ptr<EvtSrv::EventPort> client;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static JSTD::JDebug::Capture quiet;
    static World world;
    if (size < 5 || size > 4096)
        return 0;
    // Byte 0 picks the type (mostly one of the table), byte 1 the form.
    const std::uint32_t type = bytes[0] < 200 ? RequestTypes[bytes[0] % std::size(RequestTypes)] : bytes[0];
    const bool synchronous = (bytes[1] & 1) != 0;
    EvtSrv::MemoryHolder request;
    const auto payload = static_cast<std::uint32_t>(size - 2);
    std::memcpy(request.getCurrentPointer(payload), bytes + 2, payload);
    EvtSrv::MemoryHolder reply;
    const std::uint32_t answer =
        world.client->sendServerPort(type, &request, synchronous ? &reply : nullptr, EvtSrv::EvtBehave_Void);
    require(answer == (isRequestType(type) ? EvtSrv::EvtRes_Success : EvtSrv::EvtRes_DoNothing),
            "the table's types are handled, others not");

    EvtSrv::MemoryHolder cancel;
    EvtSrv::writeULong(cancel, 0xFFFFFFF0u);
    EvtSrv::MemoryHolder cancelReply;
    world.client->sendServerPort(EvtTyp_CancelLoad, &cancel, &cancelReply, EvtSrv::EvtBehave_Void);
    cancelReply.rewind();
    std::uint32_t result = 0;
    require(EvtSrv::readULong(cancelReply, result) && result == ContRes_DoNothing, "the server stays usable");
    return 0;
}
