// A peer process for the tests of the carriers between processes.
//
//   eventports_carrier_peer serve <name> <report fd>
//   eventports_carrier_peer connect <server name> <client name> <report fd>
//   eventports_carrier_peer station <report fd>
//
// It runs one port manager with the carriers that its environment enables
// and one port that either is public under <name> or connects to <server
// name>. It reports what happens, one line each, on <report fd>:
//   ports <tcp6> <tcp4> <udp6> <udp4>  (before ready, when the socket
//                                      carrier runs; 0 for a missing one)
//   ready | connected <result> | connect <client> | disconnect <client> |
//   sync <value> | async <value> | local | left <server>
// Synchronous events are answered with value + 1. Asynchronous events are
// echoed to their sender with the same type and value, except:
//   type 96  go local (makeLocal), reported as "local";
//   type 97  connect a second port to the name in the payload as "peer-2"
//            and answer the result (sent as a synchronous event);
//   type 99  end.
// In station mode it runs the test station of the brokered carrier instead.
// The peer ends by itself after 60 seconds.

#include "eventports/EventPort.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "eventports/ResultCodes.h"
#include "eventports/SocketAdapter.h"
#include "eventports/SocketCarrier.h"
#include "platform/win32/Clock.h"
#include "tests/support/TestCgcpStation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace EvtSrv;

namespace {

int reportFd = -1;
bool quit = false;

void report(const std::string& line)
{
    const std::string text = line + "\n";
    if (::write(reportFd, text.data(), text.size()) < 0)
        quit = true;
}

class PeerPort : public EventPort {
public:
    using EventPort::EventPort;

    std::uint32_t receiveConnection(const char* client, MemoryHolder*, MemoryHolder*) override
    {
        report(std::string("connect ") + client);
        return EvtRes_Success;
    }
    void receiveDisconnection(const char* client, MemoryHolder*) override
    {
        report(std::string("disconnect ") + client);
    }
    void notifyDisconnectionFromServer(const char* server, MemoryHolder*) override
    {
        report(std::string("left ") + server);
    }
    std::uint32_t receiveMain(const char* sender, std::uint32_t type, MemoryHolder* request,
                              MemoryHolder* reply) override
    {
        std::uint32_t value = 0;
        std::string text;
        if (type == 97)
            readString(*request, text);
        else
            readULong(*request, value);
        if (reply != nullptr) {
            std::uint32_t answer = value + 1;
            if (type == 97) {
                answer = second.connect(text.c_str(), "peer-2", nullptr, nullptr, ConBehave_Void);
                second.disconnect(nullptr, nullptr);
            }
            report("sync " + std::to_string(value));
            reply->clear();
            writeULong(*reply, answer);
            return EvtRes_Success;
        }
        if (type == 99) {
            quit = true;
            return EvtRes_Success;
        }
        if (type == 96) {
            makeLocal(nullptr);
            report("local");
            return EvtRes_Success;
        }
        report("async " + std::to_string(value));
        MemoryHolder echo;
        writeULong(echo, value);
        const std::uint32_t index = getClientPortIndex(sender);
        if (index != EvtPortIndex_Max)
            sendClientPort(index, type, &echo, nullptr, EvtBehave_Void);
        else
            sendServerPort(type, &echo, nullptr, EvtBehave_Void);
        return EvtRes_Success;
    }

    EventPort second{getEventPortManager()};
};

void reportPorts(EventPort& port)
{
    using M = SocketCarrierManager;
    for (std::uint32_t i = 0; i < port.getCarriersSum(); ++i) {
        auto* carrier = dynamic_cast<SocketCarrier*>(port.getCarrier(i));
        if (carrier == nullptr || carrier->getSocketCarrierManager() == nullptr)
            continue;
        const std::uint32_t kinds[] = {
            M::ProtocolKind_Tcp | M::ProtocolKind_IPv6, M::ProtocolKind_Tcp | M::ProtocolKind_IPv4,
            M::ProtocolKind_Udp | M::ProtocolKind_IPv6, M::ProtocolKind_Udp | M::ProtocolKind_IPv4};
        std::string line = "ports";
        for (std::uint32_t kind : kinds) {
            std::uint16_t found = 0;
            for (SocketAdapter* adapter : carrier->getSocketCarrierManager()->getAdapters())
                if (adapter->getProtocolKind() == kind)
                    found = adapter->getPortNumber();
            line += " " + std::to_string(found);
        }
        report(line);
        return;
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool serve = argc == 4 && std::strcmp(argv[1], "serve") == 0;
    const bool connect = argc == 5 && std::strcmp(argv[1], "connect") == 0;
    const bool station = argc == 3 && std::strcmp(argv[1], "station") == 0;
    if (!serve && !connect && !station) {
        std::fprintf(stderr, "usage: %s serve <name> <fd> | connect <server> <client> <fd> | station <fd>\n", argv[0]);
        return 2;
    }
    reportFd = std::atoi(argv[argc - 1]);
    EventPortManager manager(ConBehave_DisableCgcp); // the environment stops the others
    manager.lock();
    if (station) {
        TestSupport::TestCgcpStation cgcpStation(&manager);
        report("ready");
        const std::uint64_t end = Win32::getTickCount() + 60000;
        while (Win32::getTickCount() < end)
            manager.receiveEvent(20);
    } else {
        PeerPort port(&manager);
        if (serve) {
            port.makePublic(argv[2], nullptr);
            reportPorts(port);
            report("ready");
        } else {
            const std::uint32_t result = port.connect(argv[2], argv[3], nullptr, nullptr, ConBehave_Void);
            report("connected " + std::to_string(result));
        }
        const std::uint64_t end = Win32::getTickCount() + 60000;
        while (!quit && Win32::getTickCount() < end)
            manager.receiveEvent(20);
    }
    manager.unlock();
    return 0;
}
