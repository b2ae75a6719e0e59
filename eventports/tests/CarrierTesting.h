#pragma once

// What the carrier suites share: a port manager's receive loop on a thread
// of its own, pumping a loop in the test's thread until a condition holds,
// finding a port's carrier of one transport, reading back the value of a
// PortTest::holderWith holder, and a server and its client in two managers
// of this process.

#include "eventports/EventPort.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/RecordingPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace CarrierTest {

// Runs the manager's receive loop, with the manager's lock held, until
// stop() or destruction.
class LoopThread {
public:
    explicit LoopThread(EvtSrv::EventPortManager& manager)
        : m_manager(manager)
    {
    }
    ~LoopThread() { stop(); }
    LoopThread(const LoopThread&) = delete;
    LoopThread& operator=(const LoopThread&) = delete;

    void start()
    {
        m_stop = false;
        m_thread = std::thread([this] {
            m_manager.lock();
            while (!m_stop)
                m_manager.receiveEvent(5);
            m_manager.unlock();
        });
    }
    void stop()
    {
        if (!m_thread.joinable())
            return;
        m_stop = true;
        m_thread.join();
    }
    std::thread::id id() const { return m_thread.get_id(); }

private:
    EvtSrv::EventPortManager& m_manager;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Runs manager's receive loop in short terms until condition holds or about
// 20 seconds have passed; whether it holds.
inline bool pumpUntil(EvtSrv::EventPortManager& manager, const std::function<bool()>& condition)
{
    for (int i = 0; i < 4000 && !condition(); ++i)
        manager.receiveEvent(5);
    return condition();
}

// The port's first carrier of type C, or null.
template <class C> C* carrierOf(EvtSrv::EventPort& port)
{
    for (std::uint32_t i = 0; i < port.getCarriersSum(); ++i)
        if (auto* carrier = dynamic_cast<C*>(port.getCarrier(i)))
            return carrier;
    return nullptr;
}

// The first 32-bit value of holder, read from its start (0 when it is
// shorter).
inline std::uint32_t valueOf(EvtSrv::MemoryHolder& holder)
{
    holder.rewind();
    std::uint32_t value = 0;
    EvtSrv::readULong(holder, value);
    return value;
}

// A public server S (a ServerPort) in manager B and a client C in manager
// A, both with the given mask, over whichever carrier the settings leave
// on. B's loop runs on a thread of its own only while C connects, unless a
// test starts it again.
template <class ServerPort> struct BasicServerAndClient {
    explicit BasicServerAndClient(std::uint32_t conBehave)
        : managerA(conBehave)
        , managerB(conBehave)
        , client(&managerA)
        , server(&managerB)
    {
    }

    // Makes S public, runs aim() (a carrier that must be told where S is
    // learns it there) and connects C.
    template <class Aim>::testing::AssertionResult connect(Aim aim)
    {
        if (const std::uint32_t result = server.makePublic("S", nullptr); result != EvtSrv::EvtRes_Success)
            return ::testing::AssertionFailure() << "makePublic: " << EvtSrv::cvn_get_result_message(result);
        aim();
        loop.start();
        const std::uint32_t result = client.connect("S", "C", nullptr, nullptr, EvtSrv::ConBehave_Void);
        loop.stop();
        if (result != EvtSrv::EvtRes_Success)
            return ::testing::AssertionFailure() << "connect: " << EvtSrv::cvn_get_result_message(result);
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult connect()
    {
        return connect([] {});
    }

    EvtSrv::EventPortManager managerA;
    EvtSrv::EventPortManager managerB;
    PortTest::RecordingPort client;
    ServerPort server;
    LoopThread loop{managerB};
};
using ServerAndClient = BasicServerAndClient<PortTest::RecordingPort>;

// With a sync time-out of one second: a synchronous event that S gets only
// after C gave up on it is answered late, and that answer must not stand
// for the next call's.
inline void expectLateReplyAnswersNoLaterCall(ServerAndClient& pair)
{
    EvtSrv::MemoryHolder first = PortTest::holderWith(1), second = PortTest::holderWith(10), reply;
    EXPECT_EQ(pair.client.sendServerPort(0, 1, &first, &reply, EvtSrv::EvtBehave_Void), EvtSrv::EvtRes_TimeOut);
    pair.loop.start(); // the first event is handled now and answered late
    EXPECT_EQ(pair.client.sendServerPort(0, 1, &second, &reply, EvtSrv::EvtBehave_Void), EvtSrv::EvtRes_Success);
    EXPECT_EQ(valueOf(reply), 11u);
    EXPECT_EQ(pair.client.disconnect(nullptr, nullptr), EvtSrv::EvtRes_Success) << "while the server still answers";
    pair.loop.stop();
    EXPECT_EQ(pair.server.received.size(), 2u);
}

// S's and C's carriers of type C (of pair, connected) lose their carrier
// managers, which their port managers give up and delete. Each operation
// that needs its manager answers error, the transport's own; one on a
// client that is not there answers OutOfIndex; ending a registration still
// drops it.
template <class C, class Manager>
void expectCarriersWithoutTheirManagers(ServerAndClient& pair, Manager* (C::*managerOf)() const, std::uint32_t error)
{
    using namespace EvtSrv;
    C* server = carrierOf<C>(pair.server);
    C* client = carrierOf<C>(pair.client);
    ASSERT_NE(server, nullptr);
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(server->getRegisteredCarriersSum(), 1u);
    for (auto [ports, carrier] : {std::pair{&pair.managerB, server}, std::pair{&pair.managerA, client}}) {
        Manager* gone = (carrier->*managerOf)();
        ports->removeCarrierManager(gone);
        delete gone;
    }
    MemoryHolder holder = PortTest::holderWith(1), reply;
    struct Case {
        const char* operation;
        std::function<std::uint32_t()> call;
        std::uint32_t result;
    };
    const Case cases[] = {
        {"send to a client", [&] { return server->sendRegisteredCarrier(0, 1, &holder, &reply, 0); }, error},
        {"return to a client", [&] { return server->sendRegisteredCarrierReturn(0, 0, &holder); }, error},
        {"send to no client", [&] { return server->sendRegisteredCarrier(1, 1, &holder, nullptr, 0); },
         EvtRes_OutOfIndex},
        {"send to debug clients", [&] { return server->sendDebugCarrier(1, &holder); }, error},
        {"end a registration", [&] { return server->disconnectRegisteredCarrier(0, &holder); }, error},
        {"end it again", [&] { return server->disconnectRegisteredCarrier(0, &holder); }, EvtRes_OutOfIndex},
        {"go local", [&] { return server->makeLocal(&holder); }, error},
        {"send to the server", [&] { return client->sendConnectedCarrier(1, &holder, &reply, 0); }, error},
        {"disconnect", [&] { return client->disconnect(&holder); }, EvtRes_DoNothing},
        {"connect", [&] { return client->connect("S", &holder, &reply, ConBehave_Void); }, error},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), c.result) << c.operation;
    EXPECT_EQ(server->getRegisteredCarriersSum(), 0u);
    client->flush(0);
}

// A server port that, inside the handler that takes a client in, goes
// local (which destroys the carrier that runs the handler) or else drops
// that client again.
class EndingOnConnectPort : public PortTest::RecordingPort {
public:
    using RecordingPort::RecordingPort;
    std::uint32_t receiveConnection(const char* client, EvtSrv::MemoryHolder* request,
                                    EvtSrv::MemoryHolder* reply) override
    {
        const std::uint32_t answer = RecordingPort::receiveConnection(client, request, reply);
        if (endsFor != nullptr && std::string(client) != endsFor)
            return EvtSrv::EvtRes_Success;
        if (goesLocal)
            makeLocal(nullptr);
        else
            disconnectClient(client, nullptr);
        return answer;
    }
    EvtSrv::_ExecuteLimit getConnectionLimitInSync() override { return connectionLimit; }

    bool goesLocal = true;
    const char* endsFor = nullptr; // only for this client; null: for any
    EvtSrv::_ExecuteLimit connectionLimit = EvtSrv::ExecuteLimit_Refuse;
};

// With a sync time-out of one second: S goes local, or drops C, while it
// takes C in, whether it admits or refuses C. Nothing uses the carrier or
// the client record that went (the sanitizers watch), C stays unconnected
// and only a server that stayed public keeps its carriers. aim(server) tells
// the transport where S is.
template <class Aim> void expectServerEndingWhatItTakesIn(std::uint32_t conBehave, Aim aim)
{
    using namespace EvtSrv;
    for (const bool goesLocal : {true, false}) {
        for (const std::uint32_t answer : {EvtRes_Success, EvtRes_DenyConnect}) {
            SCOPED_TRACE(std::string(goesLocal ? "goes local, " : "drops the client, ") +
                         cvn_get_result_message(answer));
            JSTD::JDebug::Capture quiet;
            BasicServerAndClient<EndingOnConnectPort> pair(conBehave);
            pair.server.goesLocal = goesLocal;
            pair.server.connectionAnswer = answer;
            std::uint32_t carriers = 0; // once public
            EXPECT_FALSE(pair.connect([&] {
                carriers = pair.server.getCarriersSum();
                aim(pair.server);
            }));
            ASSERT_FALSE(pair.server.connections.empty());
            EXPECT_EQ(pair.server.connections[0], "C");
            EXPECT_EQ(pair.server.getCarriersSum(), goesLocal ? 0u : carriers);
            EXPECT_EQ(pair.server.getClientPortsSum(), 0u);
            EXPECT_EQ(pair.client.getCarriersSum(), 0u);
        }
    }
}

// L connects to S (which defers connections while it waits for a reply)
// inside C's handler of a synchronous event from S, and is told Success at
// once. Once S's wait is over, S takes L in for real, and goes local in the
// handler, refusing L: nothing uses the carrier that went (the sanitizers
// watch), and L and C hear that S went local.
template <class Aim> void expectDeferredClientRefusedByAServerGoingLocal(std::uint32_t conBehave, Aim aim)
{
    using namespace EvtSrv;
    BasicServerAndClient<EndingOnConnectPort> pair(conBehave);
    pair.server.endsFor = "L";
    pair.server.connectionAnswer = EvtRes_DenyConnect;
    pair.server.connectionLimit = ExecuteLimit_Delay;
    ASSERT_TRUE(pair.connect([&] { aim(pair.server); }));
    PortTest::RecordingPort late(&pair.managerA);
    std::uint32_t lateConnect = EvtRes_DoNothing;
    pair.client.onReceive = [&](std::uint32_t, std::uint32_t value, MemoryHolder* reply) {
        lateConnect = late.connect("S", "L", nullptr, nullptr, ConBehave_Void);
        reply->clear();
        writeULong(*reply, value + 1);
        return EvtRes_Success;
    };
    LoopThread clientLoop(pair.managerA);
    clientLoop.start();
    {
        std::lock_guard<EventPortManager> guard(pair.managerB);
        MemoryHolder request = PortTest::holderWith(5), reply;
        EXPECT_EQ(pair.server.sendClientPort(0, 1, &request, &reply, EvtBehave_Void), EvtRes_Success);
        EXPECT_TRUE(pumpUntil(pair.managerB, [&] { return pair.server.connections.size() == 2; }));
    }
    clientLoop.stop();
    EXPECT_EQ(lateConnect, EvtRes_Success);
    EXPECT_EQ(pair.server.getCarriersSum(), 0u);
    std::lock_guard<EventPortManager> guard(pair.managerA);
    EXPECT_TRUE(pumpUntil(pair.managerA, [&] { return !late.serverLeft.empty() && !pair.client.serverLeft.empty(); }));
    EXPECT_EQ(late.getCarriersSum(), 0u);
    EXPECT_EQ(pair.client.getCarriersSum(), 0u);
}

// With a sync time-out of one second: C disconnects from S inside its
// handler of a synchronous event from S, which destroys C's carrier and
// lets go of its path to S. Nothing uses either afterwards (the sanitizers
// watch), and S hears of the disconnection, in its wait or after it.
inline void expectClientDisconnectingInsideItsHandler(ServerAndClient& pair)
{
    using namespace EvtSrv;
    std::atomic<bool> handled{false};
    pair.client.onReceive = [&](std::uint32_t, std::uint32_t value, MemoryHolder* reply) {
        EXPECT_EQ(pair.client.disconnect("S", nullptr), EvtRes_Success);
        reply->clear();
        writeULong(*reply, value + 1);
        handled = true;
        return EvtRes_Success;
    };
    LoopThread clientLoop(pair.managerA);
    clientLoop.start();
    {
        std::lock_guard<EventPortManager> guard(pair.managerB);
        JSTD::JDebug::Capture quiet;
        MemoryHolder request = PortTest::holderWith(5), reply;
        pair.server.sendClientPort(0, 1, &request, &reply, EvtBehave_Void);
        // C's handler may come after S gave up waiting: S's loop runs until
        // both are done.
        EXPECT_TRUE(pumpUntil(pair.managerB, [&] { return handled && !pair.server.disconnections.empty(); }));
    }
    clientLoop.stop();
    EXPECT_EQ(pair.server.disconnections, std::vector<std::string>{"C"});
    EXPECT_EQ(pair.server.getClientPortsSum(), 0u);
    EXPECT_EQ(pair.client.getCarriersSum(), 0u);
}

} // namespace CarrierTest
