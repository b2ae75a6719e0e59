/*
 * Tests the behaviour of ports over the direct carrier, where client, server and manager share one
 * thread and a send runs the receiver's handler before it returns. That makes the results, the
 * lists kept by the recording ports and the captured log text checkable right after each call. The
 * tests go from connecting and sending through holding, queueing and replaying events to the ways
 * in which ports, carriers and the manager can go away. Most use one fixture with a manager, a
 * server and a client; the retry and manager lifetime tests build their own. The last one adds a
 * transport that listens in as a debug port.
 */
#include "eventports/EventPort.h"
#include "eventports/Carrier.h"
#include "eventports/CarrierManager.h"
#include "eventports/EventPortManager.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/RecordingPort.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace EvtSrv;
using PortTest::holderWith;
using PortTest::Received;
using PortTest::RecordingPort;

namespace {

// Counts how often part occurs, moving on by one character after each hit, so overlapping hits
// count too: "aa" occurs twice in "aaa".
int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The members are built in this order and destroyed in reverse: settings before the manager that
// reads them, and the manager before the ports that register with it.
class DirectPorts : public ::testing::Test {
protected:
    void connectClient()
    {
        // The server has to be public before the client connects, or the connect would go through
        // all its attempts and fail. A failed ASSERT leaves just this helper, not the test that
        // called it.
        ASSERT_EQ(server.makePublic("S", nullptr), EvtRes_Success);
        ASSERT_EQ(client.connect("S", "C", nullptr, nullptr, ConBehave_Void), EvtRes_Success);
    }

    PortTest::QuickSettings env;
    EventPortManager manager{ConBehave_Default | ConBehave_DisableOtherThread}; // direct only
    RecordingPort server{&manager};
    RecordingPort client{&manager};
};

} // namespace

TEST_F(DirectPorts, ClientConnectsByNameAndBothEndsSeeEachOther)
{
    connectClient();
    EXPECT_EQ(server.connections, std::vector<std::string>{"C"});
    ASSERT_EQ(client.connectKinds.size(), 1u);
    EXPECT_EQ(client.connectKinds[0], CarrierKind_Direct);

    EXPECT_STREQ(client.getServerPortName(0), "S");
    EXPECT_EQ(client.getServerPortsSum(), 1u);
    EXPECT_EQ(client.getServerPortIndex("S"), 0u);
    EXPECT_STREQ(server.getClientPortName(0), "C");
    EXPECT_EQ(server.getClientPortsSum(), 1u);
    EXPECT_EQ(server.getClientPortIndex("C"), 0u);
    EXPECT_STREQ(server.getPortName(), "S");
    EXPECT_EQ(manager.getServerOrClientPort("S"), &server);

    // A lookup that misses has a fixed answer for each kind: the largest index for an unknown
    // name, an empty string for an index out of range, and null for a carrier.
    EXPECT_EQ(server.getClientPortIndex("nobody"), EvtPortIndex_Max);
    EXPECT_EQ(client.getServerPortIndex("nobody"), EvtPortIndex_Max);
    EXPECT_STREQ(server.getClientPortName(5), "");
    EXPECT_STREQ(client.getServerPortName(3), "");
    EXPECT_EQ(server.getCarrier(7), nullptr);
}

TEST_F(DirectPorts, SynchronousSendReturnsTheReplyInsideTheCall)
{
    connectClient();
    bool inside = false;
    // The flag is set by the handler and checked after the send, which proves that the handler ran
    // within the call.
    server.onReceive = [&](std::uint32_t, std::uint32_t value, MemoryHolder* reply) {
        inside = true;
        reply->clear();
        writeULong(*reply, value * 2);
        return 0x00100001u;
    };
    MemoryHolder request = holderWith(21);
    MemoryHolder reply;
    // A non-null reply is what makes a send synchronous; the same call with a null reply is an
    // asynchronous event.
    EXPECT_EQ(client.sendServerPort(0, 77, &request, &reply, EvtBehave_Void), EvtRes_Success);
    EXPECT_TRUE(inside);
    // The reply comes back rewound to just behind its header, so the caller can read it at once.
    // The value is the handler's, 21 times 2.
    EXPECT_EQ(reply.getPosition(), MemoryHolder::HeaderSize);
    std::uint32_t answer = 0;
    ASSERT_TRUE(readULong(reply, answer));
    EXPECT_EQ(answer, 42u);
    ASSERT_EQ(server.received.size(), 1u);
    EXPECT_EQ(server.received[0].sender, "C");
    EXPECT_EQ(server.received[0].type, 77u);
    EXPECT_TRUE(server.received[0].synchronous);

    // The other way: the server sends to its client, which answers too.
    MemoryHolder back = holderWith(5);
    // The answer set on the receiving port comes back as the result of the send, so a value other
    // than success shows that it is passed on.
    client.answer = EvtRes_DoNothing;
    EXPECT_EQ(server.sendClientPort(0, 9, &back, &reply, EvtBehave_Void), EvtRes_DoNothing);
    ASSERT_EQ(client.received.size(), 1u);
    EXPECT_EQ(client.received[0].sender, "S");
    EXPECT_EQ(client.received[0].value, 5u);
}

TEST_F(DirectPorts, AsynchronousEventsArriveWithoutReply)
{
    connectClient();
    MemoryHolder request = holderWith(3);
    EXPECT_EQ(client.sendServerPort(0, 1, &request, nullptr, EvtBehave_Void), EvtRes_Success);
    // Without an index the event goes to every server this port is connected to, which is one
    // here.
    EXPECT_EQ(client.sendServerPort(2, &request, nullptr, EvtBehave_Void), EvtRes_Success) << "broadcast";
    // A null request is allowed: the client still gets an event, with the right type.
    EXPECT_EQ(server.sendClientPort(4, nullptr, nullptr, EvtBehave_Void), EvtRes_Success) << "scratch request";
    ASSERT_EQ(server.received.size(), 2u);
    EXPECT_FALSE(server.received[0].synchronous);
    EXPECT_EQ(server.received[1].type, 2u);
    ASSERT_EQ(client.received.size(), 1u);
    EXPECT_EQ(client.received[0].type, 4u);
}

TEST_F(DirectPorts, HandlerCanCallBackIntoTheSender)
{
    connectClient();
    // Calls the client while the client's own send is still waiting for this handler. The values
    // show the path: the request 1 goes back as 101, the client answers with one more, 102, and
    // the handler passes that on as its own reply.
    server.onReceive = [&](std::uint32_t, std::uint32_t value, MemoryHolder* reply) {
        MemoryHolder nested = holderWith(value + 100);
        MemoryHolder nestedReply;
        // The nested holders are separate from the outer request and reply, which are both still
        // in use at this point.
        const std::uint32_t r = server.sendClientPort(0, 2, &nested, &nestedReply, EvtBehave_Void);
        reply->clear();
        std::uint32_t fromClient = 0;
        readULong(nestedReply, fromClient);
        writeULong(*reply, fromClient);
        return r;
    };
    MemoryHolder request = holderWith(1), reply;
    EXPECT_EQ(client.sendServerPort(0, 1, &request, &reply, EvtBehave_Void), EvtRes_Success);
    std::uint32_t answer = 0;
    readULong(reply, answer);
    EXPECT_EQ(answer, 102u) << "the client answered 101 + 1 inside the server's handler";
}

TEST_F(DirectPorts, HeldReceiverQueuesAsynchronousEventsAndReplaysThemInOrder)
{
    connectClient();
    // Holds every other port of the manager but not the caller. The manager counts as held as soon
    // as one of its ports is.
    client.suspendOther();
    EXPECT_TRUE(server.isHold());
    EXPECT_FALSE(client.isHold());
    EXPECT_TRUE(manager.isHold());

    // One holder rewritten between sends: each queued event keeps its bytes.
    MemoryHolder request;
    // The type is a tenth of the value, so the events are (1, 10), (2, 20) and (3, 30), and both
    // fields can be checked after the replay.
    for (std::uint32_t value : {10u, 20u, 30u}) {
        request.clear();
        writeULong(request, value);
        // Queueing is a success for the sender, although the handler has not run yet.
        EXPECT_EQ(client.sendServerPort(0, value / 10, &request, nullptr, EvtBehave_Void), EvtRes_Success);
    }
    EXPECT_TRUE(server.received.empty());
    EXPECT_EQ(manager.getSuspendEventSum(), 3u);

    // Lifts the hold and replays the queue before it returns, so the queue is empty and the server
    // has all three events in the order sent.
    client.resume();
    EXPECT_FALSE(server.isHold());
    EXPECT_EQ(manager.getSuspendEventSum(), 0u);
    ASSERT_EQ(server.received.size(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(server.received[i].sender, "C");
        EXPECT_EQ(server.received[i].type, i + 1);
        EXPECT_EQ(server.received[i].value, (i + 1) * 10);
        EXPECT_FALSE(server.received[i].synchronous);
    }
}

TEST_F(DirectPorts, OneHolderQueuedForTwoHeldReceiversReachesEachOnce)
{
    // A second server under another name, so that one broadcast by the client has two receivers.
    RecordingPort second(&manager);
    ASSERT_EQ(second.makePublic("T", nullptr), EvtRes_Success);
    connectClient();
    ASSERT_EQ(client.connect("T", "C", nullptr, nullptr, ConBehave_Void), EvtRes_Success);

    client.suspendOther();
    MemoryHolder request = holderWith(7);
    // Sent with one holder but queued once for each receiver, hence two entries. Each has to go to
    // its own receiver on replay; a mix-up would show as two events at one port and none at the
    // other.
    EXPECT_EQ(client.sendServerPort(3, &request, nullptr, EvtBehave_Void), EvtRes_Success);
    EXPECT_EQ(manager.getSuspendEventSum(), 2u);
    client.resume();
    EXPECT_EQ(server.received.size(), 1u);
    EXPECT_EQ(second.received.size(), 1u);
}

TEST_F(DirectPorts, HeldReceiverAnswersSynchronousEventsWithRetry)
{
    connectClient();
    server.holdReceive();
    MemoryHolder request = holderWith(1), reply;
    JSTD::JDebug::Capture capture;
    // A synchronous event cannot be queued, because the sender is waiting for the answer. The held
    // port answers with retry each time until the attempts are used up, and the caller gets that
    // result.
    EXPECT_EQ(client.sendServerPort(0, 1, &request, &reply, EvtBehave_Void), EvtRes_Retry);
    EXPECT_EQ(server.receiveCalls, 10) << "the default send-sync retry count";
    EXPECT_TRUE(server.received.empty());
    EXPECT_EQ(manager.getSuspendEventSum(), 0u);
    // Ten attempts were made, but the message is logged once, after the last of them.
    EXPECT_EQ(occurrences(capture.text(), "EventPort::sendServerPort:: can't send a synchronous event to [S].\n"), 1);

    server.receiveCalls = 0;
    EXPECT_EQ(server.sendClientPort(0, 1, &request, &reply, EvtBehave_Void), EvtRes_Success)
        << "the client is not held";
    client.holdReceive();
    // The same rule holds in the other direction, with a message text of its own.
    EXPECT_EQ(server.sendClientPort(0, 1, &request, &reply, EvtBehave_Void), EvtRes_Retry);
    EXPECT_EQ(occurrences(capture.text(), "EventPort::sendClientPort:: can't send a synchronous event to [C].\n"), 1);
}

TEST(EventPortRetry, SendSyncRetryCountComesFromTheEnvironmentAndIsAtLeastOne)
{
    const struct {
        const char* setting;
        int attempts;
    } cases[] = {{"3", 3}, {"1", 1}, {"0", 1}, {"-4", 1}, {"many", 1}};
    for (const auto& c : cases) {
        PortTest::QuickSettings env;
        env.set("EVTSRV_SEND_SYNC_RETRY_TIMES", c.setting);
        EventPortManager manager(ConBehave_Default);
        EXPECT_EQ(manager.getSendSyncRetryTimes(), c.attempts) << c.setting;
        RecordingPort server(&manager), client(&manager);
        server.makePublic("S", nullptr);
        ASSERT_EQ(client.connect("S", "C", nullptr, nullptr, ConBehave_Void), EvtRes_Success);
        server.holdReceive();
        MemoryHolder reply;
        JSTD::JDebug::Capture quiet;
        // The reply is passed to make the send synchronous. The held server turns every attempt
        // down, so its call counter equals the number of attempts.
        EXPECT_EQ(client.sendServerPort(0, 1, nullptr, &reply, EvtBehave_Void), EvtRes_Retry) << c.setting;
        EXPECT_EQ(server.receiveCalls, c.attempts) << c.setting;
    }
}

TEST_F(DirectPorts, SuspendBehaviourBitsBypassOrDiscard)
{
    connectClient();
    server.holdReceive();
    MemoryHolder request = holderWith(1), reply;
    // With the bypass bit a held port handles the event at once, both without and with a reply.
    EXPECT_EQ(client.sendServerPort(0, 1, &request, nullptr, EvtBehave_BypassSuspend), EvtRes_Success);
    EXPECT_EQ(client.sendServerPort(0, 2, &request, &reply, EvtBehave_BypassSuspend), EvtRes_Success);
    ASSERT_EQ(server.received.size(), 2u);

    // With the discard bit the event is neither queued nor retried, and the sender is told so by a
    // result of its own.
    EXPECT_EQ(client.sendServerPort(0, 3, &request, nullptr, EvtBehave_DiscardSuspend), EvtRes_Discard);
    EXPECT_EQ(client.sendServerPort(0, 4, &request, &reply, EvtBehave_DiscardSuspend), EvtRes_Discard);
    // Two calls from the bypassed sends and one for each discarded send. A retry of the
    // synchronous one would have added nine more.
    EXPECT_EQ(server.receiveCalls, 4) << "a discarded event is not retried";
    EXPECT_EQ(server.received.size(), 2u);
    EXPECT_EQ(manager.getSuspendEventSum(), 0u);

    server.releaseReceive();
    // The bit matters only while the receiver is held; now the event is delivered as usual.
    EXPECT_EQ(client.sendServerPort(0, 5, &request, nullptr, EvtBehave_DiscardSuspend), EvtRes_Success);
    EXPECT_EQ(server.received.size(), 3u);
}

TEST_F(DirectPorts, QueuedEventsKeepTheirBehaviourBits)
{
    connectClient();
    client.suspendOther();
    // These bits do not prevent queueing, and they have to be stored with the event so that the
    // handler gets the same bits on replay.
    client.sendServerPort(0, 1, nullptr, nullptr, EvtBehave_CanDelay | EvtBehave_DiscardSync);
    client.sendServerPort(0, 2, nullptr, nullptr, EvtBehave_DiscardSuspend);
    EXPECT_EQ(manager.getSuspendEventSum(), 1u) << "the discardable one never queued";
    client.resume();
    ASSERT_EQ(server.received.size(), 1u);
    EXPECT_EQ(server.behaves.back(), EvtBehave_CanDelay | EvtBehave_DiscardSync);
}

TEST_F(DirectPorts, ReplayIntoAPortStillHeldDropsTheEvent)
{
    connectClient();
    client.suspendOther();
    client.sendServerPort(0, 1, nullptr, nullptr, EvtBehave_Void);
    JSTD::JDebug::Capture capture;
    // Replays by hand while the server is still held. The event is taken from the queue, logged
    // and lost, and the call still reports success, so a replay belongs after the holds are
    // lifted. resume() follows that order.
    EXPECT_EQ(manager.executeSuspendEvent(), EvtRes_Success);
    EXPECT_NE(capture.text().find("!!! EventPortManager:executeSuspendEvent) pid = "), std::string::npos);
    EXPECT_NE(capture.text().find(" can't execute while suspend.\n"), std::string::npos);
    EXPECT_EQ(manager.getSuspendEventSum(), 0u);
    // Nothing is left to replay, so the server never sees the event.
    client.resume();
    EXPECT_TRUE(server.received.empty());
}

TEST_F(DirectPorts, ResumeReleasesOnlyThePortsItsSuspendHeld)
{
    connectClient();
    RecordingPort bystander(&manager);
    server.holdReceive(); // held on purpose
    client.suspendOther();
    EXPECT_TRUE(bystander.isHold());
    client.sendServerPort(0, 1, nullptr, nullptr, EvtBehave_Void);

    // Takes back what the suspend did and nothing more. The server was held before the suspend and
    // stays held, so the queue is not replayed yet either: one held port is enough to keep it.
    client.resume();
    EXPECT_FALSE(bystander.isHold());
    EXPECT_TRUE(server.isHold()) << "the purposeful hold stays";
    EXPECT_TRUE(server.received.empty());
    EXPECT_EQ(manager.getSuspendEventSum(), 1u);

    // Without a suspend, resume releases nothing but replays once no port
    // is held any more.
    client.resume();
    EXPECT_TRUE(server.isHold());
    server.releaseReceive();
    // One release more than there were holds. If the count went below zero, the next hold would
    // have no effect.
    server.releaseReceive();
    EXPECT_FALSE(server.isHold()) << "releasing below zero stays at zero";
    client.resume();
    EXPECT_EQ(server.received.size(), 1u);
}

TEST_F(DirectPorts, NestedSuspendsAndPortsWithoutSuspend)
{
    RecordingPort immune(&manager);
    // The port is left out by suspendOther() from now on and goes on receiving.
    immune.disableSuspend();
    EXPECT_FALSE(immune.isEnableSuspend());
    client.suspendOther();
    // Suspends are counted, so it takes as many resumes to free the ports. After the first one the
    // server and the manager are still held.
    client.suspendOther();
    EXPECT_FALSE(immune.isHold());
    client.resume();
    EXPECT_TRUE(server.isHold());
    EXPECT_TRUE(manager.isHold());
    client.resume();
    EXPECT_FALSE(server.isHold());
    EXPECT_FALSE(manager.isHold());
}

TEST_F(DirectPorts, PortsThatLeaveWhileSuspendedOrQueuedAreSafe)
{
    connectClient();
    auto late = std::make_unique<RecordingPort>(&manager);
    client.suspendOther();
    // The suspend has noted this port as held. The resume below must pass over it and not reach
    // for a destroyed object.
    late.reset(); // a held port goes away before the resume
    MemoryHolder request = holderWith(4);
    client.sendServerPort(0, 1, &request, nullptr, EvtBehave_Void);
    // The sender's carrier is gone before the replay: the event is dropped.
    EXPECT_EQ(client.disconnect("S", nullptr), EvtRes_Success);
    client.resume();
    EXPECT_TRUE(server.received.empty());
    EXPECT_EQ(manager.getSuspendEventSum(), 0u);
}

TEST_F(DirectPorts, ServerGoingLocalDropsItsClients)
{
    connectClient();
    // Ends the connections from the server's side. The client is told the server's name and loses
    // its carrier in the same call, without a disconnect of its own.
    EXPECT_EQ(server.makeLocal(nullptr), EvtRes_Success);
    EXPECT_EQ(client.serverLeft, std::vector<std::string>{"S"});
    EXPECT_EQ(client.getServerPortsSum(), 0u);
    EXPECT_EQ(client.getCarriersSum(), 0u);
    EXPECT_EQ(server.getCarriersSum(), 0u);
    JSTD::JDebug::Capture quiet;
    // The name went with the server's carrier, so the port can no longer be found under it.
    EXPECT_EQ(client.connect("S", "C", nullptr, nullptr, ConBehave_Void), EvtRes_CanNotConnect);
}

TEST_F(DirectPorts, ClientThatDisconnectsWhileToldOfLocalIsNotDestroyedTwice)
{
    connectClient();
    // Disconnects from within the notice that the server is leaving. The carrier is then being
    // ended from two sides at once, and it has to be destroyed exactly once. The base class is
    // called first so that the notice is still recorded.
    struct Eager : RecordingPort {
        using RecordingPort::RecordingPort;
        void notifyDisconnectionFromServer(const char* name, MemoryHolder* holder) override
        {
            RecordingPort::notifyDisconnectionFromServer(name, holder);
            disconnect(nullptr, nullptr);
        }
    } eager(&manager);
    ASSERT_EQ(eager.connect("S", "E", nullptr, nullptr, ConBehave_Void), EvtRes_Success);
    EXPECT_EQ(server.makeLocal(nullptr), EvtRes_Success);
    EXPECT_EQ(eager.getCarriersSum(), 0u);
    EXPECT_EQ(client.getCarriersSum(), 0u);
}

TEST_F(DirectPorts, RefusedConnectionIsRetriedThenGivesDenyConnect)
{
    ASSERT_EQ(server.makePublic("S", nullptr), EvtRes_Success);
    server.connectionAnswer = EvtRes_DenyConnect;
    JSTD::JDebug::Capture capture;
    EXPECT_EQ(client.connect("S", "C", nullptr, nullptr, ConBehave_Void), EvtRes_DenyConnect);
    // Every attempt reaches the server and is refused there; ten is the default number of
    // attempts.
    EXPECT_EQ(server.connections.size(), 10u);
    // A refused attempt must be undone on both sides, or half a connection would be left behind
    // each time.
    EXPECT_EQ(client.getCarriersSum(), 0u);
    EXPECT_EQ(server.getClientPortsSum(), 0u);
    EXPECT_NE(capture.text().find("EventPort::connect:: can't connect to [S] - DenyConnect(-2146435061).\n"),
              std::string::npos);

    // An answer a server should not give leaves no client behind either.
    server.connectionAnswer = EvtRes_UnknownError;
    EXPECT_EQ(client.connect("S", "C", nullptr, nullptr, ConBehave_Void), EvtRes_UnknownError);
    EXPECT_EQ(server.getClientPortsSum(), 0u);
    // A broadcast goes to every client the server still has. With none left it succeeds and
    // reaches nobody.
    EXPECT_EQ(server.sendClientPort(1, nullptr, nullptr, EvtBehave_Void), EvtRes_Success);
}

TEST_F(DirectPorts, ConnectRefusalsByNameAndBehaviour)
{
    ASSERT_EQ(server.makePublic("S", nullptr), EvtRes_Success);
    JSTD::JDebug::Capture capture;
    // The direct carrier works within one address space, which this bit rules out. No other
    // transport is installed, so no server can be found although S is public.
    EXPECT_EQ(client.connect("S", "C", nullptr, nullptr, ConBehave_DisableSameAddressArea), EvtRes_CanNotConnect);
    // take() also empties the capture, so the exact comparison further down sees only what was
    // logged since. It shows too that the two calls with an invalid name log nothing.
    EXPECT_NE(capture.take().find("EventPort::connect:: can't get a server from [C] to [S].\n"), std::string::npos);
    EXPECT_EQ(client.connect("", "C", nullptr, nullptr, ConBehave_Void), EvtRes_InvalidName);
    EXPECT_EQ(client.connect(nullptr, "C", nullptr, nullptr, ConBehave_Void), EvtRes_InvalidName);

    ASSERT_EQ(client.connect("S", "C", nullptr, nullptr, ConBehave_Void), EvtRes_Success);
    // The check goes by the server's name. A different client name does not allow a second
    // connection from the same port.
    EXPECT_EQ(client.connect("S", "C2", nullptr, nullptr, ConBehave_Void), EvtRes_AlreadyConnected);
    EXPECT_EQ(capture.text(), "EventPort::connect:: already connected to [S].\n");
    EXPECT_EQ(server.getClientPortsSum(), 1u);
}

TEST_F(DirectPorts, PublishingNeedsAName)
{
    EXPECT_EQ(server.makePublic(nullptr, nullptr), EvtRes_InvalidName);
    EXPECT_EQ(server.makePublic("", nullptr), EvtRes_InvalidName);
    EXPECT_EQ(server.getCarriersSum(), 0u);

    // A port with a default name uses it when it is given null.
    server.defaultName = "Port_Default";
    EXPECT_EQ(server.makePublic(nullptr, nullptr), EvtRes_Success);
    EXPECT_EQ(client.connect("Port_Default", "C", nullptr, nullptr, ConBehave_Void), EvtRes_Success);
    client.defaultName = "Port_Default";
    // Needed before the next connect, which names the same server and would otherwise be refused
    // as already connected.
    EXPECT_EQ(client.disconnect(nullptr, nullptr), EvtRes_Success);
    EXPECT_EQ(client.connect(nullptr, "C", nullptr, nullptr, ConBehave_Void), EvtRes_Success)
        << "a null server name is the port's default";
}

TEST_F(DirectPorts, FirstPortPublicUnderANameGetsTheConnections)
{
    RecordingPort twin(&manager);
    ASSERT_EQ(server.makePublic("S", nullptr), EvtRes_Success);
    // Going public under a name that is already taken succeeds. The later port just gets no
    // connections while the first one is there.
    ASSERT_EQ(twin.makePublic("S", nullptr), EvtRes_Success);
    ASSERT_EQ(client.connect("S", "C", nullptr, nullptr, ConBehave_Void), EvtRes_Success);
    EXPECT_EQ(server.connections.size(), 1u);
    EXPECT_TRUE(twin.connections.empty());
}

TEST_F(DirectPorts, DisconnectEndsClientRolesAndKeepsTheServerRole)
{
    RecordingPort other(&manager), third(&manager);
    ASSERT_EQ(server.makePublic("S", nullptr), EvtRes_Success);
    ASSERT_EQ(other.makePublic("U", nullptr), EvtRes_Success);
    // Makes this port a server, as T, besides being a client of S and U, so that the two roles can
    // be told apart below.
    ASSERT_EQ(client.makePublic("T", nullptr), EvtRes_Success);
    ASSERT_EQ(client.connect("S", "C", nullptr, nullptr, ConBehave_Void), EvtRes_Success);
    ASSERT_EQ(client.connect("U", "C", nullptr, nullptr, ConBehave_Void), EvtRes_Success);
    EXPECT_EQ(client.getServerPortIndex("U"), 1u);

    // An unknown name is no error; both connections stay as they are.
    EXPECT_EQ(client.disconnect("nothing", nullptr), EvtRes_Success);
    EXPECT_EQ(client.getServerPortsSum(), 2u);
    // Null stands for every server this port is connected to. Its own server carrier is no such
    // connection and stays, so others can still connect to T.
    EXPECT_EQ(client.disconnect(nullptr, nullptr), EvtRes_Success);
    EXPECT_EQ(server.disconnections, std::vector<std::string>{"C"});
    EXPECT_EQ(other.disconnections, std::vector<std::string>{"C"});
    EXPECT_EQ(client.getServerPortsSum(), 0u);
    EXPECT_EQ(client.getCarriersSum(), 1u) << "the server carrier of T stays";
    EXPECT_EQ(third.connect("T", "X", nullptr, nullptr, ConBehave_Void), EvtRes_Success);
}

TEST_F(DirectPorts, DisconnectClientByNameOrAll)
{
    RecordingPort second(&manager), third(&manager);
    connectClient();
    ASSERT_EQ(second.connect("S", "D", nullptr, nullptr, ConBehave_Void), EvtRes_Success);
    ASSERT_EQ(third.connect("S", "E", nullptr, nullptr, ConBehave_Void), EvtRes_Success);
    EXPECT_EQ(server.getClientPortIndex("E"), 2u);

    // The server drops one client by name. The clients behind it move up, so E goes from index 2
    // to 1, and an index kept from before would now point elsewhere.
    EXPECT_EQ(server.disconnectClient("D", nullptr), EvtRes_Success);
    EXPECT_EQ(second.serverLeft, std::vector<std::string>{"S"});
    EXPECT_EQ(second.getCarriersSum(), 0u);
    EXPECT_STREQ(server.getClientPortName(1), "E");

    // Null stands for all the clients that are left, and each is told once.
    EXPECT_EQ(server.disconnectClient(nullptr, nullptr), EvtRes_Success);
    EXPECT_EQ(server.getClientPortsSum(), 0u);
    EXPECT_EQ(client.serverLeft.size(), 1u);
    EXPECT_EQ(third.serverLeft.size(), 1u);
}

TEST_F(DirectPorts, BadIndicesAndEmptyBroadcasts)
{
    MemoryHolder reply;
    EXPECT_EQ(client.sendServerPort(0, 1, nullptr, &reply, EvtBehave_Void), EvtRes_OutOfIndex);
    // With nobody to send to, the synchronous broadcast of a client reports that nothing was done,
    // while the plain broadcast of a server below counts as a success.
    EXPECT_EQ(client.sendServerPort(1, nullptr, &reply, EvtBehave_Void), EvtRes_DoNothing);
    EXPECT_EQ(server.sendClientPort(0, 1, nullptr, nullptr, EvtBehave_Void), EvtRes_OutOfIndex);
    EXPECT_EQ(server.sendClientPort(1, nullptr, nullptr, EvtBehave_Void), EvtRes_Success);
    connectClient();
    EXPECT_EQ(server.sendClientPortReturn(0, EvtRes_Success, nullptr), EvtRes_DoNothing)
        << "the direct carrier never queues a synchronous event";
    // The index is checked as well: one client is connected, so 1 is the first bad index. The
    // client's own sends follow the same rule.
    EXPECT_EQ(server.sendClientPortReturn(1, EvtRes_Success, nullptr), EvtRes_OutOfIndex);
    EXPECT_EQ(client.sendServerPort(1, 1, nullptr, nullptr, EvtBehave_Void), EvtRes_OutOfIndex);
}

TEST_F(DirectPorts, FinishEndsEverythingOnce)
{
    connectClient();
    RecordingPort later(&manager);
    ASSERT_EQ(later.connect("S", "L", nullptr, nullptr, ConBehave_Void), EvtRes_Success);
    // Cuts the port off from its manager and ends its connections, so both clients lose their
    // carriers.
    server.finish();
    EXPECT_EQ(server.getEventPortManager(), nullptr);
    EXPECT_EQ(client.getCarriersSum(), 0u);
    EXPECT_EQ(later.serverLeft.size(), 1u);
    // A second call must find nothing left to do. With no manager the port stays usable as an
    // object, but going public does nothing.
    server.finish();
    EXPECT_EQ(server.makePublic("S", nullptr), EvtRes_DoNothing);
}

TEST(EventPortLife, ManagerThatDiesFirstFinishesItsPorts)
{
    PortTest::QuickSettings env;
    // Held by pointer so that it can be destroyed before the ports, the reverse of the usual
    // order.
    auto manager = std::make_unique<EventPortManager>(ConBehave_Default);
    RecordingPort server(manager.get()), client(manager.get());
    server.makePublic("S", nullptr);
    ASSERT_EQ(client.connect("S", "C", nullptr, nullptr, ConBehave_Void), EvtRes_Success);
    client.suspendOther();
    // Leaves one event in the queue, which the manager has to drop and report when it is
    // destroyed.
    client.sendServerPort(0, 1, nullptr, nullptr, EvtBehave_Void);
    JSTD::JDebug::Capture capture;
    // The dying manager has to detach its ports. Their destructors run later, at the end of the
    // test, and must not find a pointer to it.
    manager.reset();
    EXPECT_NE(capture.text().find("left a suspend stack event.\n"), std::string::npos);
    EXPECT_EQ(server.getEventPortManager(), nullptr);
    EXPECT_EQ(client.getCarriersSum(), 0u);
    EXPECT_EQ(server.getCarriersSum(), 0u);
}

namespace {

// A transport whose server carriers have a debug port attached: it records
// every debug event as (type, text, first value).
struct DebugRecord {
    std::uint32_t type;
    std::string text;
    std::uint32_t value;
};

// Can be made public but not connected, so it takes part as one of a server's carriers and nothing
// else. By reporting one debug carrier it makes the port send its debug events here.
class DebugCarrier : public Carrier {
public:
    DebugCarrier(EventPort* port, const char* name, std::vector<DebugRecord>& log)
        : Carrier(port, name)
        , m_log(log)
    {
    }
    std::uint32_t connect(const char*, MemoryHolder*, MemoryHolder*, std::uint32_t) override
    {
        return EvtRes_LpcPortError;
    }
    std::uint32_t disconnect(MemoryHolder*) override { return EvtRes_LpcPortError; }
    std::uint32_t makePublic(MemoryHolder*) override { return EvtRes_Success; }
    std::uint32_t getDebugCarriersSum() override { return 1; }
    std::uint32_t sendDebugCarrier(std::uint32_t type, MemoryHolder* holder) override
    {
        // Reads from a copy, so the sender's holder keeps its position for whoever reads it next.
        MemoryHolder copy(*holder);
        std::string text;
        std::uint32_t value = 0;
        // The payload is read as a name followed by a number, except for these two types, which
        // are logged with empty text and zero. The number is read only if the name could be read.
        if (type != EvtTyp_Debug_Receive && type != EvtTyp_Debug_PortReturn && readString(copy, text))
            readULong(copy, value);
        m_log.push_back({type, text, value});
        return EvtRes_Success;
    }

private:
    std::vector<DebugRecord>& m_log;
};

class DebugCarrierManager : public CarrierManager {
public:
    explicit DebugCarrierManager(std::vector<DebugRecord>& log)
        : m_log(log)
    {
    }
    Carrier* createCarrier(EventPort* port, const char* name) override { return new DebugCarrier(port, name, m_log); }
    // Declines every connect, so the client goes through the direct carrier and this transport
    // only listens on the server's side.
    bool canConnectCarrier(const char*, std::uint32_t) override { return false; }

private:
    std::vector<DebugRecord>& m_log;
};

} // namespace

TEST_F(DirectPorts, DebugPortSeesThePictureAndTheTraffic)
{
    std::vector<DebugRecord> log;
    // Has to be added before the server goes public, as that is when a port gets its server
    // carriers from the transports.
    manager.addCarrierManager(new DebugCarrierManager(log));
    connectClient();
    EXPECT_TRUE(log.empty()) << "nothing is sent before a debug port arrives";

    // A debug port that arrives late is first given the present state: one record for each
    // connected client, with the kind of its carrier, then whether the port is active or held.
    server.receiveDebugConnection();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].type, EvtTyp_Debug_RegisteredPort);
    // The length of 2 takes in the zero at the end of the literal. In this record the name is sent
    // with it, while the traffic records below carry a plain "C".
    EXPECT_EQ(log[0].text, std::string("C", 2)) << "the name with its terminating zero";
    EXPECT_EQ(log[0].value, static_cast<std::uint32_t>(CarrierKind_Direct));
    EXPECT_EQ(log[1].type, EvtTyp_Debug_Activate);

    log.clear();
    MemoryHolder request = holderWith(1), reply;
    client.sendServerPort(0, 12, &request, &reply, EvtBehave_Void);
    // One synchronous event gives three records in a fixed order: its arrival, its result with the
    // sender and the type 12, and the return to the sender.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].type, EvtTyp_Debug_Receive);
    EXPECT_EQ(log[1].type, EvtTyp_Debug_ReceiveResult);
    EXPECT_EQ(log[1].text, "C");
    EXPECT_EQ(log[1].value, 12u);
    EXPECT_EQ(log[2].type, EvtTyp_Debug_PortReturn);

    log.clear();
    server.sendClientPort(0, 13, &request, nullptr, EvtBehave_Void);
    // Just the first and the last record are fixed for a send; others may come in between.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front().type, EvtTyp_Debug_SendRegisteredPort);
    EXPECT_EQ(log.back().type, EvtTyp_Debug_SendRegisteredPortResult);
    EXPECT_EQ(log.back().text, "C");
    EXPECT_EQ(log.back().value, 13u);

    log.clear();
    server.holdReceive();
    server.releaseReceive();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].type, EvtTyp_Debug_Hold);
    EXPECT_EQ(log[1].type, EvtTyp_Debug_Activate);

    server.receiveDebugDisconnection();
    // Cleared after the disconnection, so that a record of the leaving itself would not count
    // against the check below.
    log.clear();
    server.holdReceive();
    EXPECT_TRUE(log.empty()) << "the debug port left";
}
