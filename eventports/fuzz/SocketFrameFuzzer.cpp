// Feeds an arbitrary TCP byte stream to a socket carrier manager that has
// one public port, as its receive loop would: the frame reader first, then
// execEvent for every frame it accepts.
//
// Input: the bytes a peer sends on one connection. Checked: no crash or
// sanitizer report, and nothing reaches the port from a sender it never
// registered.

#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "eventports/SocketAdapter.h"
#include "eventports/SocketCarrier.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/FuzzRequire.h"
#include "tests/support/RecordingPort.h"

#include <cstdint>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct Setup {
    Setup()
    {
        env.set("EVTSRV_STOP_SOCKET", nullptr);
        env.set("EVTSRV_STOP_SOCKET_UDP", "1");
        env.set("EVTSRV_STOP_SOCKET_V6", "1");
        manager = new EvtSrv::EventPortManager(EvtSrv::ConBehave_UseNothing);
        sockets = new EvtSrv::SocketCarrierManager(manager, EvtSrv::ConBehave_DisableCgcp);
        manager->addCarrierManager(sockets);
        server = new PortTest::RecordingPort(manager);
        server->makePublic("S", nullptr);
    }
    PortTest::QuickSettings env;
    EvtSrv::EventPortManager* manager;
    EvtSrv::SocketCarrierManager* sockets;
    PortTest::RecordingPort* server;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static Setup setup;
    if (setup.sockets->getAdapters().empty())
        return 0;
    JSTD::JDebug::Capture quiet;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends) != 0)
        return 0;
    const int buffer = 1 << 20;
    ::setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    if (::write(ends[1], bytes, size) != static_cast<ssize_t>(size)) {
        ::close(ends[0]);
        ::close(ends[1]);
        return 0;
    }
    ::close(ends[1]);
    setup.manager->lock();
    auto* record = setup.sockets->addSockAddrInfo();
    record->adapter = setup.sockets->getAdapters().front();
    record->socket = static_cast<std::uint64_t>(ends[0]) + 1;
    record->event.setSocket(ends[0]);
    record->address = "127.0.0.1";
    record->references = 1;
    const std::uint64_t socket = record->socket;
    EvtSrv::MemoryHolder holder;
    for (int i = 0; i < 10000 && setup.sockets->findRecord(socket) != nullptr; ++i) {
        if (setup.sockets->readEvent(socket, holder) != EvtSrv::EvtRes_Success)
            break;
        setup.sockets->execEvent(holder);
    }
    setup.sockets->releaseSocket(record); // also when the reader closed it: listed until released
    for (const PortTest::Received& received : setup.server->received) {
        bool registered = false;
        for (const std::string& client : setup.server->connections)
            registered = registered || client == received.sender;
        FuzzSupport::require(registered, "an event from a sender that was never registered");
    }
    setup.manager->unlock();
    return 0;
}
