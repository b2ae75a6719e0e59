#pragma once

// The exchange that every carrier to another process must carry, against
// the peer program's server ("serve S", see CarrierPeer.cpp).

#include "eventports/EventPortManager.h"
#include "eventports/EventTypes.h"
#include "eventports/MemoryHolder.h"
#include "eventports/tests/CarrierTesting.h"
#include "eventports/tests/PeerProcess.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/RecordingPort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace CarrierTest {

// Client C of manager (whose lock the caller holds) connects to the peer's
// S over the carrier kind; a synchronous event is answered with its value
// plus one; three asynchronous ones come back in order; C disconnects,
// which the peer hears; C connects again and S goes local, which C hears of
// and which takes its carrier.
inline void exchangeWithPeerServer(EvtSrv::EventPortManager& manager, PortTest::RecordingPort& client,
                                   PeerTest::PeerProcess& peer, EvtSrv::_CarrierKind kind)
{
    using namespace EvtSrv;
    ASSERT_EQ(client.connect("S", "C", nullptr, nullptr, ConBehave_Void), EvtRes_Success);
    EXPECT_EQ(client.connectKinds, std::vector<_CarrierKind>{kind});
    EXPECT_EQ(peer.readLine(), "connect C");

    MemoryHolder request = PortTest::holderWith(41), reply;
    EXPECT_EQ(client.sendServerPort(0, 1, &request, &reply, EvtBehave_Void), EvtRes_Success);
    EXPECT_EQ(valueOf(reply), 42u);
    EXPECT_EQ(peer.readLine(), "sync 41");

    for (std::uint32_t value = 1; value <= 3; ++value) {
        MemoryHolder event = PortTest::holderWith(value);
        ASSERT_EQ(client.sendServerPort(0, 2, &event, nullptr, EvtBehave_Void), EvtRes_Success);
    }
    ASSERT_TRUE(pumpUntil(manager, [&] { return client.received.size() == 3; }));
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(client.received[i].value, i + 1) << "echoed in order";
        EXPECT_EQ(client.received[i].sender, "S");
        EXPECT_EQ(peer.readLine(), "async " + std::to_string(i + 1));
    }

    EXPECT_EQ(client.disconnect("S", nullptr), EvtRes_Success);
    EXPECT_EQ(peer.readLine(), "disconnect C");
    EXPECT_EQ(client.getCarriersSum(), 0u);

    ASSERT_EQ(client.connect("S", "C", nullptr, nullptr, ConBehave_Void), EvtRes_Success);
    EXPECT_EQ(peer.readLine(), "connect C");
    MemoryHolder goLocal = PortTest::holderWith(0);
    ASSERT_EQ(client.sendServerPort(0, 96, &goLocal, nullptr, EvtBehave_Void), EvtRes_Success);
    EXPECT_EQ(peer.readLine(), "local");
    ASSERT_TRUE(pumpUntil(manager, [&] { return !client.serverLeft.empty(); }));
    EXPECT_EQ(client.serverLeft, std::vector<std::string>{"S"});
    EXPECT_EQ(client.getCarriersSum(), 0u);
}

// Client C, connected to the peer's S, asks S to connect to target T (of
// C's manager, public) and waits for S's reply meanwhile: T's manager
// cannot take a connection while it waits, so it answers Retry, which S
// passes on, and T has no client.
inline void expectConnectDuringReplyWaitAnsweredRetry(PortTest::RecordingPort& client, PortTest::RecordingPort& target)
{
    using namespace EvtSrv;
    MemoryHolder request, reply;
    writeString(request, "T");
    JSTD::JDebug::Capture quiet;
    ASSERT_EQ(client.sendServerPort(0, 97, &request, &reply, EvtBehave_Void), EvtRes_Success);
    EXPECT_EQ(valueOf(reply), EvtRes_Retry);
    EXPECT_TRUE(target.connections.empty());
}

} // namespace CarrierTest
