/*
 * Runs the socket calls against real loopback sockets, one thread playing both ends. The
 * parameterized cases run once for IPv4 and once for IPv6, and SetUp skips a family whose loopback
 * address cannot be bound. Each binds to port 0, asks localPort which port the kernel chose, and
 * uses waitFor before checking what has arrived. The order of steps matters, since later
 * expectations count on what earlier calls left queued.
 */
#include "platform/winsock/WinSock.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <string>

using namespace WinSock;

namespace {

// The loopback address of family can be bound here (::1 may be missing).
bool canBind(Family family)
{
    // A datagram socket is enough for the probe, as it needs neither listening nor a peer. Port 0
    // lets the kernel pick a free port, so a busy port cannot make the family look missing.
    const int socket = createSocket(family, Type_Datagram);
    const bool ok = socket != InvalidSocket && bindLocal(socket, family, 0, false) == 0;
    closeSocket(socket);
    return ok;
}

const char* loopback(Family family)
{
    return family == Family_IPv6 ? "::1" : "127.0.0.1";
}

bool waitFor(int socket, Win32::Waitable::Direction direction = Win32::Waitable::Direction::Readable)
{
    // The wait ends after 10,000 ms, so an event that never comes fails the test instead of
    // hanging it.
    NetworkEvent event(socket, direction);
    Win32::Waitable* waitable = &event;
    return Win32::waitForMultipleObjects(1, &waitable, 10000) == Win32::WaitObject0;
}

} // namespace

TEST(WinSock, AddressTexts)
{
    std::string text = "fe80::1%3";
    std::uint32_t scope = 0;
    EXPECT_TRUE(splitScope(text, scope));
    EXPECT_EQ(text, "fe80::1");
    EXPECT_EQ(scope, 3u);
    text = "10.0.0.1";
    EXPECT_FALSE(splitScope(text, scope));
    EXPECT_EQ(text, "10.0.0.1");
    EXPECT_TRUE(isAddressOf("10.0.0.1", Family_IPv4));
    EXPECT_FALSE(isAddressOf("10.0.0.1", Family_IPv6));
    EXPECT_TRUE(isAddressOf("::1", Family_IPv6));
    EXPECT_FALSE(isAddressOf("host.example", Family_IPv4));
    // AF_UNIX stands for a family that is neither IPv4 nor IPv6: the port answer is then 0xffff
    // and the text is empty.
    sockaddr other{};
    other.sa_family = AF_UNIX;
    EXPECT_EQ(addressPort(&other), 0xffff);
    EXPECT_EQ(addressText(&other), "");
}

class WinSockFamilies : public ::testing::TestWithParam<Family> {
protected:
    void SetUp() override
    {
        if (!canBind(GetParam()))
            GTEST_SKIP() << "the loopback address " << loopback(GetParam()) << " cannot be bound here";
    }
};

TEST_P(WinSockFamilies, StreamConnectionCarriesBytesAndShowsTheClose)
{
    const Family family = GetParam();
    const int listener = createSocket(family, Type_Stream);
    ASSERT_NE(listener, InvalidSocket);
    ASSERT_EQ(bindLocal(listener, family, 0, false), 0);
    ASSERT_TRUE(listenOn(listener));
    const std::uint16_t port = localPort(listener);
    // Asked before the client exists, so the accept event seen later must come from its
    // connection.
    EXPECT_EQ(enumerateNetworkEvents(listener, true) & NetworkEvent_Accept, 0u);

    const int client = createSocket(family, Type_Stream);
    // The kernel completes the connection into the listener's queue, so this succeeds before
    // acceptFrom runs and needs no second thread.
    ASSERT_TRUE(connectTo(client, family, Address{loopback(family), port, 0}, 5000));
    ASSERT_TRUE(waitFor(listener));
    EXPECT_NE(enumerateNetworkEvents(listener, true) & NetworkEvent_Accept, 0u);
    Address peer;
    const int server = acceptFrom(listener, peer);
    ASSERT_NE(server, InvalidSocket);
    EXPECT_EQ(peer.text, loopback(family));
    EXPECT_EQ(peer.port, localPort(client));
    ASSERT_TRUE(setNoDelay(server) && setLingerOff(server) && setReceiveTimeout(server, 1));

    char buffer[8] = {};
    // The client has sent nothing, so the non-blocking read answers -1; 0 would mean that the peer
    // had closed.
    EXPECT_EQ(receiveBytes(server, buffer, sizeof buffer), -1) << "nothing yet";
    ASSERT_EQ(sendBytes(client, "abc", 3), 3);
    // Closing before the server reads leaves three bytes and the end of the stream queued
    // together. Linger was turned off on the server alone, so this close does not discard "abc".
    closeSocket(client);
    ASSERT_TRUE(waitFor(server));
    EXPECT_EQ(enumerateNetworkEvents(server, false) & (NetworkEvent_Read | NetworkEvent_Close), NetworkEvent_Read)
        << "bytes sent before the close come first";
    EXPECT_EQ(availableBytes(server), 3);
    EXPECT_EQ(receiveBytes(server, buffer, sizeof buffer), 3);
    // With the three bytes taken, nothing is left to read, so the close now shows and the next
    // read answers 0.
    EXPECT_NE(enumerateNetworkEvents(server, false) & NetworkEvent_Close, 0u);
    EXPECT_EQ(receiveBytes(server, buffer, sizeof buffer), 0);
    closeSocket(server);
    closeSocket(listener);
}

TEST_P(WinSockFamilies, DatagramsKeepTheirBoundsAndTheirSource)
{
    const Family family = GetParam();
    const int a = createSocket(family, Type_Datagram), b = createSocket(family, Type_Datagram);
    if (family == Family_IPv6) {
        EXPECT_TRUE(setV6Only(a, true)) << "before binding";
    }
    ASSERT_EQ(bindLocal(a, family, 0, false), 0);
    ASSERT_EQ(bindLocal(b, family, 0, false), 0);
    const Address toB{loopback(family), localPort(b), 0};
    ASSERT_EQ(sendDatagram(a, family, "12345", 5, toB), 5);
    // An empty datagram is still a message: it queues behind "12345" and later reads as 0 bytes.
    ASSERT_EQ(sendDatagram(a, family, "", 0, toB), 0);
    ASSERT_TRUE(waitFor(b));
    EXPECT_EQ(enumerateNetworkEvents(b, false) & NetworkEvent_Read, NetworkEvent_Read);
    EXPECT_EQ(availableBytes(b), 5);
    char buffer[2];
    Address from;
    // Two bytes fit the buffer and the answer is still 5. The other three are dropped with the
    // datagram, so the next read starts at the empty one.
    EXPECT_EQ(receiveDatagram(b, buffer, sizeof buffer, from), 5) << "the whole size of a cut datagram";
    EXPECT_EQ(from.port, localPort(a));
    EXPECT_EQ(from.text, loopback(family));
    EXPECT_EQ(availableBytes(b), 0) << "the empty datagram";
    EXPECT_EQ(receiveDatagram(b, buffer, sizeof buffer, from), 0);
    // The queue is empty now, which gives -1, unlike the 0 of the empty datagram just before.
    EXPECT_EQ(receiveDatagram(b, buffer, sizeof buffer, from), -1);
    EXPECT_EQ(sendDatagram(a, family, "x", 1, Address{"not an address", 1, 0}), -1);

    const int taken = createSocket(family, Type_Datagram);
    // b must still be open here, because it is what holds the port.
    EXPECT_EQ(bindLocal(taken, family, localPort(b), false), EADDRINUSE);
    closeSocket(taken);
    closeSocket(a);
    closeSocket(b);
}

INSTANTIATE_TEST_SUITE_P(Loopback, WinSockFamilies, ::testing::Values(Family_IPv4, Family_IPv6),
                         [](const auto& param) { return param.param == Family_IPv4 ? "IPv4" : "IPv6"; });
