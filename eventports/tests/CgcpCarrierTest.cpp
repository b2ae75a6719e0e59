/*
 * Checks the brokered transport first as bare messages, then as a carrier that ports really use.
 * The protocol tests put a broker and a station into one manager where direct carriers alone are
 * allowed, so each message is already recorded when the send returns, and they compare message
 * types and payload words. The carrier tests run a station in its own thread and give client and
 * server a manager each: the test thread pumps the client's manager, and a loop thread drives the
 * server's once it is started. From then on the server's state is touched under that manager's
 * lock. The last test moves the station into another process.
 */
#include "eventports/CgcpCarrier.h"
#include "eventports/CgcpBroker.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "eventports/tests/CarrierTesting.h"
#include "eventports/tests/PeerProcess.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/RecordingPort.h"
#include "tests/support/TestCgcpStation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace EvtSrv;
using namespace CarrierTest;
using PortTest::RecordingPort;

namespace {

// ---------------------------------------------------------------------------
// The protocol, between a broker and a station in one manager.

struct Message {
    std::uint32_t type;
    std::vector<std::uint32_t> words; // the payload as 32-bit values
};

// Rewinds first and reads until readULong fails, so the whole payload is listed wherever the
// position stood, and the holder is left read to its end. A null holder gives an empty list.
std::vector<std::uint32_t> wordsOf(MemoryHolder* holder)
{
    std::vector<std::uint32_t> words;
    if (holder == nullptr)
        return words;
    holder->rewind();
    std::uint32_t word = 0;
    while (readULong(*holder, word))
        words.push_back(word);
    return words;
}

// Notes each incoming message and then hands it to the real station code, so the same message is
// both checked word by word and answered. It goes public in its constructor, so a broker can
// connect as soon as the object exists.
class RecordingStation : public CgcpBrokerServer {
public:
    explicit RecordingStation(EventPortManager* manager)
        : CgcpBrokerServer(manager)
    {
        makePublic(CgcpStationName, nullptr);
    }
    std::uint32_t receiveMain(const char* sender, std::uint32_t type, MemoryHolder* request,
                              MemoryHolder* reply) override
    {
        // Listing the words moves the read position, so it is saved here and put back before the
        // base class decodes the request. Without that the base class would start at the end and
        // see a payload that is too short.
        const std::uint32_t position = request != nullptr ? request->getPosition() : 0;
        messages.push_back({type, wordsOf(request)});
        if (request != nullptr)
            request->seek(static_cast<std::int32_t>(position), 0);
        return CgcpBrokerServer::receiveMain(sender, type, request, reply);
    }
    std::uint32_t receiveCgcpMakePublic(const char*, const char*, MemoryHolder*, std::uint32_t,
                                        std::uint32_t& outId) override
    {
        // A fixed id shows that the out value really travels back to the broker: the test expects
        // 77 where it had put 9.
        outId = 77;
        return EvtRes_Success;
    }
    std::vector<Message> messages;
};

// Gives fixed answers, so the test can see at which place of the return message the result and the
// answer's words end up.
class RecordingBroker : public CgcpBroker {
public:
    using CgcpBroker::CgcpBroker;
    std::uint32_t receiveCgcpEventSync(std::uint32_t, std::uint32_t, std::uint32_t, MemoryHolder*, MemoryHolder* answer,
                                       std::uint32_t) override
    {
        writeULong(*answer, 0x11111111);
        writeULong(*answer, 0x22222222);
        return 0x1234;
    }
    std::uint32_t receiveCgcpRegisterCarrier(const char*, std::uint32_t, std::uint32_t, MemoryHolder*,
                                             MemoryHolder* answer) override
    {
        writeULong(*answer, 5);
        return EvtRes_Success;
    }
};

// Switches off every transport but the direct one. Sends then run inside the call, and the tests
// can look at the recorded messages without waiting or locking.
constexpr std::uint32_t DirectOnly =
    ConBehave_DisableOtherThread | ConBehave_DisableOtherProcess | ConBehave_DisableOverNetwork | ConBehave_DisableCgcp;

} // namespace

TEST(CgcpProtocol, BrokerAndStationLayTheirMessagesOut)
{
    // The settings come before the manager, because the manager reads the environment while it is
    // built.
    PortTest::QuickSettings env;
    EventPortManager manager(DirectOnly);
    RecordingBroker broker(&manager);
    std::uint32_t id = 9;
    EXPECT_NE(broker.sendCgcpMakePublic("P", nullptr, 0, id), EvtRes_Success) << "no station yet";
    EXPECT_EQ(id, 9u) << "a failed send keeps the out id";

    RecordingStation station(&manager);
    ASSERT_EQ(broker.connect(nullptr, "broker", nullptr, nullptr, ConBehave_Void), EvtRes_Success);
    EXPECT_EQ(broker.sendCgcpMakePublic("P", nullptr, 3, id), EvtRes_Success);
    EXPECT_EQ(id, 77u);
    // From here each send adds one message of its own kind: make local is type 1, the two
    // disconnects are 2 and 11, the event is 30. The first successful make public was type 0.
    broker.sendCgcpMakeLocal(77);
    MemoryHolder rest = PortTest::holderWith(0xAB);
    broker.sendCgcpDisconnectRegisteredCarrier(1, 2, &rest);
    broker.sendCgcpDisconnect(3, 4, &rest);
    rest.rewind();
    broker.sendCgcpEvent(5, 6, 40, &rest, nullptr, EvtBehave_CanDelay);
    // Five, not six: the first make public ran before a station existed and was recorded nowhere.
    ASSERT_EQ(station.messages.size(), 5u);
    const std::vector<std::uint32_t> types = {station.messages[0].type, station.messages[1].type,
                                              station.messages[2].type, station.messages[3].type,
                                              station.messages[4].type};
    EXPECT_EQ(types, (std::vector<std::uint32_t>{0, 1, 2, 11, 30}));
    EXPECT_EQ(station.messages[1].words, std::vector<std::uint32_t>{77});
    EXPECT_EQ(station.messages[2].words, (std::vector<std::uint32_t>{1, 2, 0xAB}));
    EXPECT_EQ(station.messages[3].words, (std::vector<std::uint32_t>{3, 4, 0xAB}));
    // The behaviour bits are the last argument of the send but stand fourth in the message, ahead
    // of the event's own payload. The null reply adds no word.
    EXPECT_EQ(station.messages[4].words, (std::vector<std::uint32_t>{5, 6, 40, EvtBehave_CanDelay, 0xAB}));

    station.messages.clear();
    MemoryHolder empty;
    // The ids go out as 5 and 7 and come back as 7 and 5, since the answer travels the other way.
    // The registration below does the same with 8 and 9. Both answers are recorded before the
    // calls return, as the carrier is direct.
    station.sendCgcpEvent(0, 5, 7, 40, &empty, 0, true);
    station.sendCgcpRegisterCarrier(0, "C", &empty, 8, 9);

    // The two answers a broker sends back: 33 carries the target id, the
    // source id, the result and the 8 bytes the handler wrote (20 bytes);
    // 21 the server id, the client id, the result and the answer.
    ASSERT_EQ(station.messages.size(), 2u);
    EXPECT_EQ(station.messages[0].type, CgcpBroker::EvtTyp_ToStation_EventSyncReturn);
    EXPECT_EQ(station.messages[0].words, (std::vector<std::uint32_t>{7, 5, 0x1234, 0x11111111, 0x22222222}));
    EXPECT_EQ(station.messages[1].type, CgcpBroker::EvtTyp_ToStation_RegisterCarrierReturn);
    EXPECT_EQ(station.messages[1].words, (std::vector<std::uint32_t>{9, 8, EvtRes_Success, 5}));
}

TEST(CgcpProtocol, UnknownTypesAndShortPayloadsChangeNothing)
{
    PortTest::QuickSettings env;
    EventPortManager manager(DirectOnly);
    RecordingBroker broker(&manager);
    TestSupport::TestCgcpStation station(&manager);
    MemoryHolder reply;
    // 4, 12 and 34 each follow directly on a group of known types in the list below, and 99 lies
    // far beyond them, so a range check that is one too wide would show.
    for (std::uint32_t type : {4u, 12u, 34u, 99u}) {
        MemoryHolder request = PortTest::holderWith(1);
        EXPECT_EQ(broker.receiveMain("x", type, &request, &reply), EvtRes_DoNothing) << type;
        // Both sides get the same holder. It is rewound so that the station sees the full payload
        // too and not what the broker left of it.
        request.rewind();
        EXPECT_EQ(station.receiveMain("x", type, &request, &reply), EvtRes_DoNothing) << type;
    }
    // Every message type of either side, cut after one value.
    for (std::uint32_t type : {0u, 1u, 2u, 3u, 10u, 11u, 20u, 21u, 22u, 30u, 31u, 32u, 33u}) {
        MemoryHolder cut;
        // Type 1 carries a single id, so one value would already be a complete message. It is
        // tested with an empty payload instead.
        if (type != 1)
            writeULong(cut, 1);
        // A message that is cut short must be turned down before it has any effect, so the station
        // may neither gain nor lose a carrier through it.
        const std::uint32_t before = static_cast<std::uint32_t>(station.getCarriersSum());
        EXPECT_EQ(broker.receiveMain("x", type, &cut, &reply), EvtRes_DoNothing) << type;
        cut.rewind();
        EXPECT_EQ(station.receiveMain("x", type, &cut, &reply), EvtRes_DoNothing) << type;
        EXPECT_EQ(station.getCarriersSum(), before) << type;
    }
}

namespace {

// ---------------------------------------------------------------------------
// The carrier: a station in its own thread, two brokers in two more.

// Thread carrier, direct carrier and (for the brokers) the brokered one.
class BrokerSettings : public PortTest::QuickSettings {
public:
    // A null value removes a variable. The stop switches work by mere existence, so the brokered
    // transport is available only once its switch is gone. The time-out is far above the default
    // of 1000 because a synchronous answer has to pass through other threads here, and three
    // connect attempts keep the refusal tests short.
    BrokerSettings()
    {
        set("EVTSRV_STOP_CGCP", nullptr);
        set("EVTSRV_SYNC_TIME_OUT_TIME", "20000");
        set("EVTSRV_CONNECT_RETRY_TIMES", "3");
    }
};

// The station's manager keeps the thread carrier, by which the brokers reach it, but does not use
// the brokered transport itself.
constexpr std::uint32_t StationMask =
    ConBehave_DisableOtherProcess | ConBehave_DisableOverNetwork | ConBehave_DisableCgcp;
constexpr std::uint32_t BrokerMask = ConBehave_DisableOtherProcess | ConBehave_DisableOverNetwork;

// The station, a client under managerA and a server under managerB, all in one process. managerA
// has no thread of its own: what is sent to the client is handled while the test thread is inside
// a call on that manager or in pumpAUntil().
struct Brokered {
    Brokered()
    {
        // The station must already be answering when the two broker managers come up, so its
        // thread starts first.
        stationLoop.start();
        managerA = std::make_unique<EventPortManager>(BrokerMask);
        managerB = std::make_unique<EventPortManager>(BrokerMask);
        client = std::make_unique<RecordingPort>(managerA.get());
        server = std::make_unique<RecordingPort>(managerB.get());
        // Created but not started. Until a test calls start(), the test thread may use managerB
        // and the server without the lock.
        loopB = std::make_unique<LoopThread>(*managerB);
    }
    ~Brokered()
    {
        // The order matters: first the thread that could still dispatch into the server, then the
        // ports, then their managers, and last the station, so that whatever the leaving managers
        // send still finds it running.
        loopB->stop();
        client.reset();
        server.reset();
        managerA.reset();
        managerB.reset();
        stationLoop.stop();
    }
    // Runs f while holding managerB's lock, which keeps the loop thread out. Anything that reads
    // or changes the server after loopB has started goes through here.
    template <class F> auto underB(F f)
    {
        std::lock_guard<EventPortManager> guard(*managerB);
        return f();
    }
    // Dispatches events for the client until the condition holds and gives up after 4000 rounds,
    // so a lost message fails the test instead of hanging it. The condition is tested before each
    // round, under managerA's lock, and once more for the result.
    bool pumpAUntil(const std::function<bool()>& condition)
    {
        std::lock_guard<EventPortManager> guard(*managerA);
        for (int i = 0; i < 4000 && !condition(); ++i)
            managerA->receiveEvent(5);
        return condition();
    }

    // Members are built from top to bottom and destroyed in reverse, so the settings are in place
    // before stationManager is built and outlast everything that uses them.
    BrokerSettings env;
    EventPortManager stationManager{StationMask};
    TestSupport::TestCgcpStation station{&stationManager};
    LoopThread stationLoop{stationManager};
    std::unique_ptr<EventPortManager> managerA, managerB;
    std::unique_ptr<RecordingPort> client, server;
    std::unique_ptr<LoopThread> loopB;
};

} // namespace

TEST(CgcpCarrier, PortsTalkThroughTheStation)
{
    Brokered t;
    ASSERT_EQ(t.server->makePublic("S", nullptr), EvtRes_Success);
    CgcpCarrier* serverCarrier = carrierOf<CgcpCarrier>(*t.server);
    ASSERT_NE(serverCarrier, nullptr);
    // The id comes from the station, so makePublic() has completed a full exchange with it by the
    // time it returns.
    const std::uint32_t id = serverCarrier->getCarrierId();
    EXPECT_NE(id, CgcpBroker::CarrierId_Void);
    EXPECT_EQ(serverCarrier->makePublic(nullptr), EvtRes_Success);
    EXPECT_EQ(serverCarrier->getCarrierId(), id) << "the same id again changes nothing";
    t.loopB->start();

    // The thread carrier would be allowed between these two managers as well. The flag asks for
    // the brokered way, and the recorded kind proves that it was taken.
    ASSERT_EQ(t.client->connect("S", "C", nullptr, nullptr, ConBehave_UseCgcp), EvtRes_Success);
    EXPECT_EQ(t.client->connectKinds.back(), CarrierKind_Cgcp);
    t.underB([&] { EXPECT_EQ(t.server->connections, std::vector<std::string>{"C"}); });
    EXPECT_STREQ(t.client->getServerPortName(0), "S");

    MemoryHolder request = PortTest::holderWith(41), reply;
    // A result other than success, so that a default value on the way back could not pass for the
    // server's answer. The reply is the request plus one, 41 giving 42.
    t.underB([&] { t.server->answer = EvtRes_DoNothing; });
    EXPECT_EQ(t.client->sendServerPort(0, 1, &request, &reply, EvtBehave_Void), EvtRes_DoNothing)
        << "the server's result, late";
    EXPECT_EQ(valueOf(reply), 42u);
    for (std::uint32_t value = 1; value <= 3; ++value) {
        MemoryHolder event = PortTest::holderWith(value);
        ASSERT_EQ(t.client->sendServerPort(0, 2, &event, nullptr, EvtBehave_Void), EvtRes_Success);
    }
    // Asynchronous sends return before the server has handled them. The lock is taken for each
    // look only, so the loop thread can work in between. Four events are due: the synchronous
    // request and the three sent after it.
    for (int i = 0; i < 20000 && t.underB([&] { return t.server->received.size(); }) < 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    t.underB([&] {
        ASSERT_EQ(t.server->received.size(), 4u);
        // Entry 0 is the synchronous request of 41, so the events with the values 1 to 3 stand at
        // the index equal to their value.
        for (std::uint32_t i = 1; i < 4; ++i) {
            EXPECT_EQ(t.server->received[i].value, i);
            EXPECT_EQ(t.server->received[i].sender, "C");
        }
        // One client is registered, at index 0, so index 1 lies just past the end. Sending there
        // does nothing, while disconnecting reports the bad index.
        EXPECT_EQ(serverCarrier->sendRegisteredCarrier(1, 1, nullptr, nullptr, 0), EvtRes_DoNothing);
        EXPECT_EQ(serverCarrier->disconnectRegisteredCarrier(1, nullptr), EvtRes_OutOfIndex);
        EXPECT_EQ(t.server->disconnectClient("C", nullptr), EvtRes_Success);
    });
    // The server's side is done already, but the client learns of it only when managerA dispatches
    // the message.
    ASSERT_TRUE(t.pumpAUntil([&] { return t.client->serverLeft.size() == 1; }));
    EXPECT_EQ(t.client->getServerPortsSum(), 0u);

    ASSERT_EQ(t.client->connect("S", "C", nullptr, nullptr, ConBehave_UseCgcp), EvtRes_Success);
    t.underB([&] { EXPECT_EQ(t.server->makeLocal(nullptr), EvtRes_Success); });
    // The list still holds the departure from the first connection, so the second one brings it to
    // two.
    ASSERT_TRUE(t.pumpAUntil([&] { return t.client->serverLeft.size() == 2; }));
    EXPECT_EQ(t.client->serverLeft[1], "S");
    EXPECT_EQ(t.client->getCarriersSum(), 0u);
}

TEST(CgcpCarrier, RefusalsAndTheStationsOwnName)
{
    Brokered t;
    // Set before the loop starts, so no lock is needed.
    t.server->connectionAnswer = EvtRes_DenyConnect;
    ASSERT_EQ(t.server->makePublic("S", nullptr), EvtRes_Success);
    t.loopB->start();
    JSTD::JDebug::Capture quiet;
    EXPECT_EQ(t.client->connect("S", "C", nullptr, nullptr, ConBehave_UseCgcp), EvtRes_DenyConnect);
    EXPECT_EQ(t.client->getCarriersSum(), 0u);
    EXPECT_EQ(t.client->connect("Nobody", "C", nullptr, nullptr, ConBehave_UseCgcp), EvtRes_CanNotConnect);

    CgcpCarrierManager manager(t.managerA.get());
    // The station is reached through the other transports, so the brokered one declines its name.
    // The behaviour bit makes it decline an ordinary name as well.
    EXPECT_FALSE(manager.canConnectCarrier(CgcpBroker::CgcpStationName, 0));
    EXPECT_TRUE(manager.canConnectCarrier("S", 0));
    EXPECT_FALSE(manager.canConnectCarrier("S", ConBehave_DisableCgcp));
}

TEST(CgcpCarrier, DestroyedCarrierLeavesTheIdTable)
{
    Brokered t;
    ASSERT_EQ(t.server->makePublic("S", nullptr), EvtRes_Success);
    CgcpCarrier* carrier = carrierOf<CgcpCarrier>(*t.server);
    ASSERT_NE(carrier, nullptr);
    // The manager and the id are fetched now, because the carrier pointer is dangling after
    // makeLocal(). Loop B never starts in this test, so everything runs in the test thread.
    CgcpCarrierManager* broker = carrier->getCgcpCarrierManager();
    const std::uint32_t id = carrier->getCarrierId();
    ASSERT_EQ(broker->findCarrier(id), carrier);
    t.server->makeLocal(nullptr); // the port destroys its server carriers
    EXPECT_EQ(broker->findCarrier(id), nullptr);
    // A late station message for that id reaches nothing.
    MemoryHolder late;
    for (std::uint32_t word : {1u, id, 5u, 0u})
        writeULong(late, word);
    // Without the rewind the decoder would start behind the four words and turn the message down
    // as too short, instead of looking up the dead id.
    late.rewind();
    EXPECT_EQ(broker->receiveMain(CgcpBroker::CgcpStationName, CgcpBroker::EvtTyp_ToManager_EventAsync, &late, nullptr),
              EvtRes_Success);
    EXPECT_TRUE(t.server->received.empty());
}

TEST(CgcpCarrier, WorksAcrossTwoProcesses)
{
    BrokerSettings env;
    // The station lives in another process here, so the FIFO transport must be allowed too.
    env.set("EVTSRV_STOP_FIFO", nullptr);
    // mkdtemp() writes the final name over the X characters, so this has to be a writable array. A
    // fresh TMPDIR keeps the files of this run apart from those of others.
    char pattern[] = "/tmp/tirn-cgcp-XXXXXX";
    const std::string root = ::mkdtemp(pattern);
    env.set("TMPDIR", root.c_str());
    {
        PeerTest::PeerProcess peer({"station"});
        // Waits until the peer reports that its station is up. Connecting earlier would depend on
        // which process was faster.
        ASSERT_EQ(peer.readLine(), "ready");
        constexpr std::uint32_t mask = ConBehave_DisableOverNetwork;
        EventPortManager managerA(mask), managerB(mask);
        RecordingPort client(&managerA), server(&managerB);
        ASSERT_EQ(server.makePublic("S", nullptr), EvtRes_Success);
        ASSERT_NE(carrierOf<CgcpCarrier>(server), nullptr);
        EXPECT_NE(carrierOf<CgcpCarrier>(server)->getCarrierId(), CgcpBroker::CarrierId_Void);
        LoopThread loop(managerB);
        loop.start();
        ASSERT_EQ(client.connect("S", "C", nullptr, nullptr, ConBehave_UseCgcp), EvtRes_Success);
        MemoryHolder request = PortTest::holderWith(7), reply;
        EXPECT_EQ(client.sendServerPort(0, 1, &request, &reply, EvtBehave_Void), EvtRes_Success);
        EXPECT_EQ(valueOf(reply), 8u);
        MemoryHolder event = PortTest::holderWith(9);
        EXPECT_EQ(client.sendServerPort(0, 2, &event, nullptr, EvtBehave_Void), EvtRes_Success);
        for (int i = 0; i < 20000; ++i) {
            {
                // The lock lives in an inner block so that it is released before the sleep;
                // otherwise the loop thread would hardly get to deliver the event.
                std::lock_guard<EventPortManager> guard(managerB);
                if (server.received.size() == 2)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(client.disconnect(nullptr, nullptr), EvtRes_Success);
        // With the loop stopped, the server can be read below without the lock.
        loop.stop();
        ASSERT_EQ(server.received.size(), 2u);
        EXPECT_EQ(server.received[1].value, 9u);
    }
    // Runs after the block above has destroyed the peer, the ports and the managers, so nothing is
    // using the directory any more.
    std::system(("rm -rf '" + root + "'").c_str());
}
