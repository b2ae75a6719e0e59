#include "eventports/SocketCarrier.h"
#include "eventports/EventHeader.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "eventports/PortFinder.h"
#include "eventports/SocketAdapter.h"
#include "eventports/tests/CarrierTesting.h"
#include "eventports/tests/PeerExchange.h"
#include "eventports/tests/PeerProcess.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/win32/Process.h"
#include "platform/win32/Waitable.h"
#include "platform/winsock/WinSock.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RecordingPort.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace EvtSrv;
using namespace CarrierTest;
using M = SocketCarrierManager;
using PortTest::RecordingPort;

namespace {

struct Transport {
    const char* name;
    bool tcp;
    WinSock::Family family;
};

// Only the socket carrier, on one transport and family.
class SocketSettings : public PortTest::QuickSettings {
public:
    explicit SocketSettings(const Transport& transport)
    {
        set("EVTSRV_STOP_SOCKET", nullptr);
        set("EVTSRV_STOP_FIFO", "1");
        set("EVTSRV_STOP_THREAD", "1");
        set("EVTSRV_SYNC_TIME_OUT_TIME", "20000");
        set("EVTSRV_CONNECT_RETRY_TIMES", "3");
        set("EVTSRV_SOCKET_PORT", nullptr);
        set("EVTSRV_SOCKET_BIND_ANY", nullptr);
        set(transport.tcp ? "EVTSRV_STOP_SOCKET_UDP" : "EVTSRV_STOP_SOCKET_TCP", "1");
        set(transport.tcp ? "EVTSRV_STOP_SOCKET_TCP" : "EVTSRV_STOP_SOCKET_UDP", nullptr);
        set(transport.family == WinSock::Family_IPv4 ? "EVTSRV_STOP_SOCKET_V6" : "EVTSRV_STOP_SOCKET_V4", "1");
        set(transport.family == WinSock::Family_IPv4 ? "EVTSRV_STOP_SOCKET_V4" : "EVTSRV_STOP_SOCKET_V6", nullptr);
    }
};

const char* loopback(WinSock::Family family)
{
    return family == WinSock::Family_IPv6 ? "::1" : "127.0.0.1";
}

bool canBind(WinSock::Family family)
{
    const int socket = WinSock::createSocket(family, WinSock::Type_Datagram);
    const bool ok = socket != WinSock::InvalidSocket && WinSock::bindLocal(socket, family, 0, false) == 0;
    WinSock::closeSocket(socket);
    return ok;
}

std::uint16_t portOf(M& manager, std::uint32_t kind)
{
    for (SocketAdapter* adapter : manager.getAdapters())
        if (adapter->getProtocolKind() == kind)
            return adapter->getPortNumber();
    return 0;
}

std::uint32_t kindOf(const Transport& t)
{
    return (t.tcp ? M::ProtocolKind_Tcp : M::ProtocolKind_Udp) |
           (t.family == WinSock::Family_IPv6 ? M::ProtocolKind_IPv6 : M::ProtocolKind_IPv4);
}

// Reads the peer's "ports" line and points the name S at the port of t.
bool addressPeer(PeerTest::PeerProcess& peer, const Transport& t, TestSupport::ScopedEnvironment& env)
{
    std::istringstream line(peer.readLine());
    std::string word;
    unsigned ports[4] = {};
    line >> word >> ports[0] >> ports[1] >> ports[2] >> ports[3];
    if (word != "ports" || peer.readLine() != "ready")
        return false;
    const unsigned port = ports[(t.tcp ? 0 : 2) + (t.family == WinSock::Family_IPv4 ? 1 : 0)];
    env.set("EVTSRV_SOCKET_ADDRESS_S", loopback(t.family));
    env.set("EVTSRV_SOCKET_PORT_S", std::to_string(port).c_str());
    return port != 0;
}

// Points the name S at the loopback port of t on which server, public in
// this process, listens; that port.
std::uint16_t aimAt(EventPort& server, const Transport& t, TestSupport::ScopedEnvironment& env)
{
    const std::uint16_t port = portOf(*carrierOf<SocketCarrier>(server)->getSocketCarrierManager(), kindOf(t));
    env.set("EVTSRV_SOCKET_ADDRESS_S", loopback(t.family));
    env.set("EVTSRV_SOCKET_PORT_S", std::to_string(port).c_str());
    return port;
}

class SocketTransports : public ::testing::TestWithParam<Transport> {
protected:
    void SetUp() override
    {
        if (!canBind(GetParam().family))
            GTEST_SKIP() << loopback(GetParam().family) << " cannot be bound here";
    }
};

} // namespace

TEST_P(SocketTransports, ConnectEventsGoingLocalAndDisconnectWithAnotherProcess)
{
    const Transport t = GetParam();
    SocketSettings env(t);
    PeerTest::PeerProcess peer({"serve", "S"});
    ASSERT_TRUE(peer.isRunning());
    ASSERT_TRUE(addressPeer(peer, t, env));

    EventPortManager manager(ConBehave_DisableCgcp);
    std::lock_guard<EventPortManager> guard(manager);
    RecordingPort client(&manager);
    // The disconnection waits for the server's answer, so the peer has
    // reported it by the time it returns.
    exchangeWithPeerServer(manager, client, peer, CarrierKind_Socket);
}

TEST_P(SocketTransports, ConnectDuringTheServersReplyWaitIsAnsweredRetry)
{
    const Transport t = GetParam();
    SocketSettings env(t);
    EventPortManager manager(ConBehave_DisableCgcp);
    std::lock_guard<EventPortManager> guard(manager);
    RecordingPort target(&manager), client(&manager);
    ASSERT_EQ(target.makePublic("T", nullptr), EvtRes_Success);
    M* sockets = carrierOf<SocketCarrier>(target)->getSocketCarrierManager();
    env.set("EVTSRV_SOCKET_ADDRESS_T", loopback(t.family));
    env.set("EVTSRV_SOCKET_PORT_T", std::to_string(portOf(*sockets, kindOf(t))).c_str());
    PeerTest::PeerProcess peer({"serve", "S"});
    ASSERT_TRUE(addressPeer(peer, t, env));
    ASSERT_EQ(client.connect("S", "C", nullptr, nullptr, ConBehave_Void), EvtRes_Success);
    expectConnectDuringReplyWaitAnsweredRetry(client, target);
    EXPECT_EQ(client.disconnect(nullptr, nullptr), EvtRes_Success) << "while the peer still answers";
}

INSTANTIATE_TEST_SUITE_P(Loopback, SocketTransports,
                         ::testing::Values(Transport{"TcpIPv4", true, WinSock::Family_IPv4},
                                           Transport{"TcpIPv6", true, WinSock::Family_IPv6},
                                           Transport{"UdpIPv4", false, WinSock::Family_IPv4},
                                           Transport{"UdpIPv6", false, WinSock::Family_IPv6}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(SocketCarrier, DelayedEventsGoAtTheNextSendOrFlushInOrder)
{
    for (const bool tcp : {true, false}) {
        const Transport t{"", tcp, WinSock::Family_IPv4};
        SocketSettings env(t);
        ServerAndClient pair(ConBehave_DisableCgcp);
        ASSERT_TRUE(pair.connect([&] { aimAt(pair.server, t, env); }));
        EventPortManager& managerA = pair.managerA;
        EventPortManager& managerB = pair.managerB;
        RecordingPort& client = pair.client;
        RecordingPort& server = pair.server;
        LoopThread& loop = pair.loop;
        loop.start();
        const M::_sockaddr_info_t* path = carrierOf<SocketCarrier>(client)->getConnection().record;
        ASSERT_NE(path, nullptr);

        auto send = [&](std::uint32_t value, std::uint32_t behave) {
            MemoryHolder event = PortTest::holderWith(value);
            return client.sendServerPort(0, 3, &event, nullptr, behave);
        };
        for (std::uint32_t value = 0; value < 3; ++value)
            ASSERT_EQ(send(value, EvtBehave_CanDelay), EvtRes_Success);
        EXPECT_EQ(path->eventBuffer.getSize(), 3u * 36u) << "held back in the path";
        ASSERT_EQ(send(3, EvtBehave_Void), EvtRes_Success);
        EXPECT_EQ(path->eventBuffer.getSize(), 0u);
        for (std::uint32_t value = 4; value < 7; ++value)
            ASSERT_EQ(send(value, EvtBehave_CanDelay), EvtRes_Success);
        managerA.finishActiveTerm(0);
        EXPECT_EQ(path->eventBuffer.getSize(), 0u);

        auto received = [&] {
            std::lock_guard<EventPortManager> guard(managerB);
            return server.received.size();
        };
        for (int i = 0; i < 20000 && received() < 7; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(client.disconnect(nullptr, nullptr), EvtRes_Success) << "while the server still answers";
        loop.stop();
        ASSERT_EQ(server.received.size(), 7u) << t.tcp;
        for (std::uint32_t i = 0; i < 7; ++i)
            EXPECT_EQ(server.received[i].value, i) << t.tcp;
    }
}

TEST(SocketCarrier, AddressesComeFromTheEnvironment)
{
    char text[] = "fe80::1%3";
    const char* index = SocketAdapter::removeIfIndex(text);
    ASSERT_NE(index, nullptr);
    EXPECT_STREQ(text, "fe80::1");
    EXPECT_STREQ(index, "3");
    char plain[] = "10.0.0.1";
    EXPECT_EQ(SocketAdapter::removeIfIndex(plain), nullptr);
    EXPECT_STREQ(plain, "10.0.0.1");
    EXPECT_EQ(SocketAdapter::removeIfIndex(nullptr), nullptr);

    SocketSettings env(Transport{"", true, WinSock::Family_IPv4});
    env.set("EVTSRV_SOCKET_ADDRESS_Foo", "fe80::1%4");
    env.set("EVTSRV_SOCKET_PORT_Foo", nullptr);
    env.set("EVTSRV_SOCKET_ADDRESS_Bar", "10.1.2.3");
    env.set("EVTSRV_SOCKET_PORT_Bar", "12345");
    EventPortManager manager(ConBehave_UseNothing);
    M sockets(&manager, ConBehave_DisableUdp | ConBehave_DisableIPv6 | ConBehave_DisableIPv4);
    const struct {
        const char* name;
        bool found;
        const char* address;
        std::uint16_t port;
        std::uint32_t scope;
    } cases[] = {
        {"Foo", true, "fe80::1", 10000, 4},
        {"Bar", true, "10.1.2.3", 12345, 0},
        {"Nobody", false, "", 10000, 0},
    };
    for (const auto& c : cases) {
        std::string address;
        std::uint16_t port = 0;
        std::uint32_t scope = 99;
        EXPECT_EQ(sockets.getAddress(c.name, address, port, scope), c.found) << c.name;
        EXPECT_EQ(address, c.address) << c.name;
        EXPECT_EQ(port, c.port) << c.name;
        EXPECT_EQ(scope, c.scope) << c.name;
    }
    char where[] = "10.9.9.9";
    EXPECT_TRUE(sockets.addAddress("Baz", where, 4321));
    std::string address;
    std::uint16_t port = 0;
    std::uint32_t scope = 0;
    EXPECT_TRUE(sockets.getAddress("Baz", address, port, scope));
    EXPECT_EQ(port, 4321);
    EXPECT_EQ(std::getenv("EVTSRV_SOCKET_ADDRESS_Baz"), nullptr); // the process environment stays as it was
    Win32::removeSetting("EVTSRV_SOCKET_ADDRESS_Baz");
    Win32::removeSetting("EVTSRV_SOCKET_PORT_Baz");
}

TEST(SocketCarrier, SwitchesPortsAndListeningAddresses)
{
    SocketSettings env(Transport{"", true, WinSock::Family_IPv4});
    env.set("EVTSRV_SOCKET_ADDRESS_S", "127.0.0.1");
    env.set("EVTSRV_STOP_SOCKET_UDP", nullptr);
    {
        EventPortManager manager(ConBehave_UseNothing);
        env.set("EVTSRV_STOP_SOCKET_TCP", "1");
        env.set("EVTSRV_STOP_SOCKET_UDP", "1");
        M stopped(&manager, ConBehave_DisableCgcp);
        EXPECT_FALSE(stopped.canConnectCarrier("S", ConBehave_Void)) << "TCP and UDP both stopped";
        EXPECT_TRUE(stopped.getAdapters().empty());
        env.set("EVTSRV_STOP_SOCKET_TCP", nullptr);
        env.set("EVTSRV_STOP_SOCKET_UDP", nullptr);
    }
    EventPortManager manager(ConBehave_UseNothing);
    M first(&manager, ConBehave_DisableCgcp), second(&manager, ConBehave_DisableCgcp);
    EXPECT_TRUE(first.canConnectCarrier("S", ConBehave_Void));
    EXPECT_FALSE(first.canConnectCarrier("S", ConBehave_DisableOverNetwork));
    EXPECT_FALSE(first.canConnectCarrier("S", ConBehave_DisableTcp | ConBehave_DisableUdp));
    std::uint16_t highest = 0;
    for (SocketAdapter* adapter : first.getAdapters())
        highest = std::max(highest, adapter->getPortNumber());
    ASSERT_NE(highest, 0);
    for (SocketAdapter* adapter : second.getAdapters())
        EXPECT_GT(adapter->getPortNumber(), highest) << "a second manager binds higher ports";

    // Listeners take the loopback address only: the same port on another
    // loopback address is free.
    const std::uint16_t tcp4 = portOf(first, M::ProtocolKind_Tcp | M::ProtocolKind_IPv4);
    ASSERT_NE(tcp4, 0);
    const int probe = WinSock::createSocket(WinSock::Family_IPv4, WinSock::Type_Stream);
    sockaddr_in other{};
    other.sin_family = AF_INET;
    other.sin_port = htons(tcp4);
    other.sin_addr.s_addr = htonl(0x7f000002); // 127.0.0.2
    EXPECT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&other), sizeof other), 0) << "nothing listens beyond loopback";
    WinSock::closeSocket(probe);
}

TEST(SocketCarrier, CraftedFramesAndDatagrams)
{
    SocketSettings env(Transport{"", true, WinSock::Family_IPv4});
    env.set("EVTSRV_STOP_SOCKET_UDP", nullptr);
    EventPortManager manager(ConBehave_DisableCgcp);
    RecordingPort server(&manager);
    ASSERT_EQ(server.makePublic("S", nullptr), EvtRes_Success);
    M* sockets = carrierOf<SocketCarrier>(server)->getSocketCarrierManager();
    const std::uint64_t serverId = carrierOf<SocketCarrier>(server)->getCarrierId();

    auto frame = [&](std::uint16_t kind, std::uint32_t claimed, std::size_t payload) {
        std::vector<unsigned char> bytes(32 + payload, 0);
        event_header_t header;
        header.kind = kind;
        header.receiver = serverId;
        header.sender = 12345; // never registered
        header.size = claimed;
        header.write(bytes.data());
        return bytes;
    };
    // Waits for a record event, then reads what it has.
    // (without the lock while waiting, so that the accept thread can add
    // its connection).
    auto readOnce = [&](MemoryHolder& holder) {
        Win32::Waitable* handles[64];
        manager.lock();
        const int count = sockets->preSelect(handles, 64);
        manager.unlock();
        const std::uint32_t waited = Win32::waitForMultipleObjects(static_cast<std::uint32_t>(count), handles, 10000);
        std::lock_guard<EventPortManager> guard(manager);
        if (waited >= static_cast<std::uint32_t>(count))
            return EvtRes_TimeOut;
        for (int i = 0; i < count; ++i) {
            const std::uint64_t fd = sockets->postSelect(handles[i]);
            if (fd != M::Fd_Void)
                return sockets->readEvent(fd, holder);
        }
        return EvtRes_DoNothing;
    };

    // TCP: a half frame waits for its rest; a frame over the limit closes.
    const int raw = WinSock::createSocket(WinSock::Family_IPv4, WinSock::Type_Stream);
    ASSERT_TRUE(WinSock::connectTo(
        raw, WinSock::Family_IPv4,
        WinSock::Address{"127.0.0.1", portOf(*sockets, M::ProtocolKind_Tcp | M::ProtocolKind_IPv4), 0}, 5000));
    auto records = [&] {
        std::lock_guard<EventPortManager> guard(manager);
        return sockets->getRecordsSum();
    };
    const std::size_t before = records();
    for (int i = 0; i < 10000 && records() == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // the accept thread adds the connection
    std::vector<unsigned char> event = frame(EventKind_Async, 8, 8);
    ASSERT_EQ(WinSock::sendBytes(raw, event.data(), 10), 10);
    MemoryHolder holder;
    EXPECT_EQ(readOnce(holder), EvtRes_DoNothing) << "half a frame";
    ASSERT_EQ(WinSock::sendBytes(raw, event.data() + 10, event.size() - 10), static_cast<long>(event.size() - 10));
    ASSERT_EQ(readOnce(holder), EvtRes_Success);
    EXPECT_EQ(event_header_t::read(holder).size, 8u);
    {
        std::lock_guard<EventPortManager> guard(manager);
        EXPECT_EQ(sockets->execEvent(holder), EvtRes_DoNothing) << "a sender the server never registered";
    }
    EXPECT_TRUE(server.received.empty());
    std::vector<unsigned char> huge = frame(EventKind_Async, M::TcpFrame_Max, 0);
    ASSERT_EQ(WinSock::sendBytes(raw, huge.data(), huge.size()), 32);
    EXPECT_EQ(readOnce(holder), EvtRes_NetworkPortError);
    char byte;
    for (int i = 0; i < 1000 && WinSock::receiveBytes(raw, &byte, 1) < 0 && WinSock::getLastError() == EAGAIN; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_LE(WinSock::receiveBytes(raw, &byte, 1), 0) << "the connection is closed";
    WinSock::closeSocket(raw);

    // UDP: a block must lie within its datagram.
    const int udp = WinSock::createSocket(WinSock::Family_IPv4, WinSock::Type_Datagram);
    const WinSock::Address to{"127.0.0.1", portOf(*sockets, M::ProtocolKind_Udp | M::ProtocolKind_IPv4), 0};
    const std::vector<unsigned char> shortDatagram(20, 0), overlong = frame(EventKind_Async, 100, 8);
    for (const auto* datagram : {&shortDatagram, &overlong}) {
        ASSERT_EQ(WinSock::sendDatagram(udp, WinSock::Family_IPv4, datagram->data(), datagram->size(), to),
                  static_cast<long>(datagram->size()));
        EXPECT_EQ(readOnce(holder), EvtRes_ContinuousReceive) << datagram->size();
    }
    WinSock::closeSocket(udp);
}

TEST(SocketCarrier, ManyConnectionsOpenedAndClosedLeaveTheLoopServing)
{
    // More connections than one kernel wait takes, a third of them closing
    // in the middle of a large frame: the loop waits on all of them, serves
    // its real client meanwhile, and forgets each closed one with its
    // buffers.
    const Transport t{"", true, WinSock::Family_IPv4};
    SocketSettings env(t);
    ServerAndClient pair(ConBehave_DisableCgcp);
    std::uint16_t port = 0;
    ASSERT_TRUE(pair.connect([&] { port = aimAt(pair.server, t, env); }));
    SocketCarrier* serverCarrier = carrierOf<SocketCarrier>(pair.server);
    M* b = serverCarrier->getSocketCarrierManager();
    // Waits (up to 20 s) until condition holds under B's lock, which its
    // loop gives up only while it waits.
    const auto underB = [&](const std::function<bool()>& condition) {
        for (int i = 0; i < 20000; ++i) {
            if (pair.managerB.tryLock()) {
                const bool holds = condition();
                pair.managerB.unlock();
                if (holds)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    const std::size_t before = b->getRecordsSum();
    JSTD::JDebug::Capture quiet;
    pair.loop.start();
    for (std::uint32_t round = 1; round <= 2; ++round) {
        std::vector<int> raws;
        for (int i = 0; i < 100; ++i) {
            const int raw = WinSock::createSocket(WinSock::Family_IPv4, WinSock::Type_Stream);
            ASSERT_TRUE(WinSock::connectTo(raw, WinSock::Family_IPv4, WinSock::Address{"127.0.0.1", port, 0}, 5000));
            if (i % 3 == 0) {
                // The start of a frame that claims a mebibyte.
                std::vector<unsigned char> start(32 + 4096, 0x11);
                event_header_t header;
                header.kind = EventKind_Async;
                header.receiver = serverCarrier->getCarrierId();
                header.size = 1u << 20;
                header.write(start.data());
                ASSERT_EQ(WinSock::sendBytes(raw, start.data(), start.size()), static_cast<long>(start.size()));
            }
            raws.push_back(raw);
        }
        ASSERT_TRUE(underB([&] { return b->getRecordsSum() == before + 100; })) << round;
        MemoryHolder event = PortTest::holderWith(round);
        ASSERT_EQ(pair.client.sendServerPort(0, 3, &event, nullptr, EvtBehave_Void), EvtRes_Success);
        EXPECT_TRUE(underB([&] { return pair.server.received.size() == round; })) << "served among them";
        for (const int raw : raws)
            WinSock::closeSocket(raw);
        EXPECT_TRUE(underB([&] { return b->getRecordsSum() == before; })) << "every closed one forgotten";
    }
    EXPECT_EQ(pair.client.disconnect(nullptr, nullptr), EvtRes_Success);
    pair.loop.stop();
}

// As user nobody: connects to S over TCP, then over UDP (the port in
// TIRN_TEST_TCP_PORT, TIRN_TEST_UDP_PORT) and expects to be taken in when
// TIRN_TEST_EXPECT_CONNECT is 1, else refused. Like an intruder, it takes
// any peer itself.
TEST(SocketCarrier, DISABLED_ConnectsAsAnotherUser)
{
    if (!TestSupport::isTestChild())
        return;
    ASSERT_TRUE(TestSupport::becomeOrdinaryUser());
    const bool expected = std::string(std::getenv("TIRN_TEST_EXPECT_CONNECT")) == "1";
    for (const bool tcp : {true, false}) {
        SocketSettings env(Transport{"", tcp, WinSock::Family_IPv4});
        env.set("EVTSRV_SYNC_TIME_OUT_TIME", "1500");
        env.set("EVTSRV_CONNECT_RETRY_TIMES", "1");
        env.set("EVTSRV_SOCKET_ALLOW_OTHER_USERS", "1");
        env.set("EVTSRV_SOCKET_ADDRESS_S", "127.0.0.1");
        env.set("EVTSRV_SOCKET_PORT_S", std::getenv(tcp ? "TIRN_TEST_TCP_PORT" : "TIRN_TEST_UDP_PORT"));
        EventPortManager manager(ConBehave_DisableCgcp);
        RecordingPort client(&manager);
        JSTD::JDebug::Capture quiet;
        EXPECT_EQ(client.connect("S", "C", nullptr, nullptr, ConBehave_Void) == EvtRes_Success, expected) << tcp;
    }
}

TEST(SocketCarrier, PeersOfAnotherUserAreRefusedUnlessAllowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a process of another user needs root here to become user nobody";
    for (const bool allowed : {false, true}) {
        SocketSettings env(Transport{"", true, WinSock::Family_IPv4});
        env.set("EVTSRV_STOP_SOCKET_UDP", nullptr);
        env.set("EVTSRV_SOCKET_ALLOW_OTHER_USERS", allowed ? "1" : nullptr);
        EventPortManager manager(ConBehave_DisableCgcp);
        RecordingPort server(&manager);
        ASSERT_EQ(server.makePublic("S", nullptr), EvtRes_Success);
        M* sockets = carrierOf<SocketCarrier>(server)->getSocketCarrierManager();
        const std::string tcpPort = std::to_string(portOf(*sockets, M::ProtocolKind_Tcp | M::ProtocolKind_IPv4));
        const std::string udpPort = std::to_string(portOf(*sockets, M::ProtocolKind_Udp | M::ProtocolKind_IPv4));
        JSTD::JDebug::Capture capture;
        LoopThread loop(manager);
        loop.start();
        const TestSupport::ChildResult child = TestSupport::runTestInChild(
            "SocketCarrier.DISABLED_ConnectsAsAnotherUser", {{"TIRN_TEST_TCP_PORT", tcpPort.c_str()},
                                                             {"TIRN_TEST_UDP_PORT", udpPort.c_str()},
                                                             {"TIRN_TEST_EXPECT_CONNECT", allowed ? "1" : "0"}});
        loop.stop();
        EXPECT_EQ(child.status, 0) << child.output;
        EXPECT_EQ(server.connections.size(), allowed ? 2u : 0u);
        const std::string text = capture.text();
        for (const char* line : {"refused a connection of another user", "refused a datagram of another user"})
            EXPECT_EQ(text.find(line) != std::string::npos, !allowed) << line << "\n" << text;
    }
}

TEST(SocketCarrier, RegistrationsHoldOnlyOnTheirOwnPath)
{
    const Transport t{"", true, WinSock::Family_IPv4};
    SocketSettings env(t);
    ServerAndClient pair(ConBehave_DisableCgcp);
    std::uint16_t port = 0;
    ASSERT_TRUE(pair.connect([&] { port = aimAt(pair.server, t, env); }));
    EventPortManager& managerB = pair.managerB;
    RecordingPort& client = pair.client;
    RecordingPort& server = pair.server;
    SocketCarrier* serverCarrier = carrierOf<SocketCarrier>(server);
    M* b = serverCarrier->getSocketCarrierManager();
    ASSERT_EQ(serverCarrier->getRegisteredClients().size(), 1u);
    const std::uint64_t registration = serverCarrier->getRegisteredClients()[0].registrationId;

    // Another connection that names the client's registration is not the
    // client.
    auto records = [&] {
        std::lock_guard<EventPortManager> guard(managerB);
        return b->getRecordsSum();
    };
    const std::size_t before = records();
    const int raw = WinSock::createSocket(WinSock::Family_IPv4, WinSock::Type_Stream);
    ASSERT_TRUE(WinSock::connectTo(raw, WinSock::Family_IPv4, WinSock::Address{"127.0.0.1", port, 0}, 5000));
    for (int i = 0; i < 10000 && records() == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::vector<unsigned char> forged(36, 0);
    event_header_t header;
    header.kind = EventKind_Async;
    header.receiver = serverCarrier->getCarrierId();
    header.sender = registration;
    header.size = 4;
    header.type = 3;
    header.write(forged.data());
    forged[32] = 66;
    ASSERT_EQ(WinSock::sendBytes(raw, forged.data(), forged.size()), 36);
    MemoryHolder genuine = PortTest::holderWith(9);
    ASSERT_EQ(client.sendServerPort(0, 3, &genuine, nullptr, EvtBehave_Void), EvtRes_Success);
    managerB.lock();
    ASSERT_TRUE(pumpUntil(managerB, [&] { return !server.received.empty(); }));
    managerB.receiveEvent(50);
    managerB.unlock();
    ASSERT_EQ(server.received.size(), 1u);
    EXPECT_EQ(server.received[0].value, 9u);
    WinSock::closeSocket(raw);

    // A flush that fails keeps its events and fails the send that needed it.
    SocketCarrier* clientCarrier = carrierOf<SocketCarrier>(client);
    M* a = clientCarrier->getSocketCarrierManager();
    M::_sockaddr_info_t* path = const_cast<M::_sockaddr_info_t*>(clientCarrier->getConnection().record);
    for (std::uint32_t value = 0; value < 3; ++value) {
        MemoryHolder event = PortTest::holderWith(value);
        ASSERT_EQ(client.sendServerPort(0, 3, &event, nullptr, EvtBehave_CanDelay), EvtRes_Success);
    }
    a->closeSocket(path);
    JSTD::JDebug::Capture quiet;
    MemoryHolder after = PortTest::holderWith(4);
    EXPECT_EQ(client.sendServerPort(0, 3, &after, nullptr, EvtBehave_Void), EvtRes_NetworkPortError);
    EXPECT_EQ(path->eventBuffer.getSize(), 3u * 36u);

    // A carrier that goes leaves its manager's id table.
    Carrier* lone = b->createCarrier(&server, "Lone");
    lone->makePublic(nullptr);
    EXPECT_TRUE(b->isExisting("Lone"));
    delete lone;
    EXPECT_FALSE(b->isExisting("Lone"));
}

namespace {

class FakeFinder : public PortFinder {
public:
    _CarrierKind getCarrierKind() override { return CarrierKind_Socket; }
    bool isExisting(const char* name) override { return std::string(name) == "Known"; }
    bool getAddress(const char* name, char* address, std::uint16_t& port) override
    {
        if (std::string(name) != "Found")
            return false;
        std::strcpy(address, "127.0.0.1%2");
        port = 12345;
        return true;
    }
    void makeLink(const char* name, std::uint16_t port) override
    {
        links.push_back(std::string(name) + ":" + std::to_string(port));
    }
    void destroyLink(const char* name, std::uint16_t port) override
    {
        unlinks.push_back(std::string(name) + ":" + std::to_string(port));
    }
    std::vector<std::string> links, unlinks;
};

} // namespace

TEST(SocketCarrier, PortFinderAnnouncesAndFindsPorts)
{
    SocketSettings env(Transport{"", true, WinSock::Family_IPv4});
    EventPortManager manager(ConBehave_UseNothing);
    FakeFinder finder;
    manager.setPortFinder(&finder);
    auto* sockets = new M(&manager, ConBehave_DisableCgcp);
    manager.addCarrierManager(sockets);
    const std::string port = std::to_string(portOf(*sockets, M::ProtocolKind_Tcp | M::ProtocolKind_IPv4));
    {
        RecordingPort server(&manager);
        ASSERT_EQ(server.makePublic("P", nullptr), EvtRes_Success);
        EXPECT_EQ(finder.links, std::vector<std::string>{"P:" + port});
        server.makeLocal(nullptr);
        EXPECT_EQ(finder.unlinks, std::vector<std::string>{"P:" + port});
    }
    std::string address;
    std::uint16_t found = 0;
    std::uint32_t scope = 0;
    EXPECT_TRUE(sockets->getAddress("Found", address, found, scope));
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_EQ(found, 12345);
    EXPECT_EQ(scope, 2u);
    EXPECT_TRUE(sockets->canConnectCarrier("Known", ConBehave_Void));
    EXPECT_FALSE(sockets->canConnectCarrier("Unknown", ConBehave_Void));
    manager.clearPortFinder(&finder);
    EXPECT_FALSE(sockets->canConnectCarrier("Known", ConBehave_Void));
}

TEST(SocketCarrier, ReplyAfterTheTimeOutAnswersNoLaterCall)
{
    const Transport t{"", true, WinSock::Family_IPv4};
    SocketSettings env(t);
    env.set("EVTSRV_SYNC_TIME_OUT_TIME", "1000");
    ServerAndClient pair(ConBehave_DisableCgcp);
    ASSERT_TRUE(pair.connect([&] { aimAt(pair.server, t, env); }));
    expectLateReplyAnswersNoLaterCall(pair);
}

TEST(SocketCarrier, PortHandlersThatEndTheirOwnCarrier)
{
    const Transport t{"", true, WinSock::Family_IPv4};
    SocketSettings env(t);
    // Every wait here is answered.
    expectDeferredClientRefusedByAServerGoingLocal(ConBehave_DisableCgcp,
                                                   [&](EventPort& server) { aimAt(server, t, env); });
    // Waits that go unanswered last one second.
    env.set("EVTSRV_SYNC_TIME_OUT_TIME", "1000");
    env.set("EVTSRV_CONNECT_RETRY_TIMES", "1");
    expectServerEndingWhatItTakesIn(ConBehave_DisableCgcp, [&](EventPort& server) { aimAt(server, t, env); });
    ServerAndClient pair(ConBehave_DisableCgcp);
    ASSERT_TRUE(pair.connect([&] { aimAt(pair.server, t, env); }));
    expectClientDisconnectingInsideItsHandler(pair);
}

TEST(SocketCarrier, WithoutItsManagerACarrierAnswersNetworkPortError)
{
    const Transport t{"", true, WinSock::Family_IPv4};
    SocketSettings env(t);
    ServerAndClient pair(ConBehave_DisableCgcp);
    ASSERT_TRUE(pair.connect([&] { aimAt(pair.server, t, env); }));
    expectCarriersWithoutTheirManagers(pair, &SocketCarrier::getSocketCarrierManager, EvtRes_NetworkPortError);
}
