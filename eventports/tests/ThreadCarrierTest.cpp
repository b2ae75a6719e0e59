/*
 * Checks how ports of two managers on different threads of one process talk to each other:
 * connecting, synchronous, delayed and asynchronous events, disconnecting, and what happens when
 * the receiver is stopped, full or gone. Most tests build a TwoThreads, where the test's thread
 * acts for manager A and loopB serves manager B. State that B's thread writes is read through
 * underB or waitUntilB, or after the loop has stopped. Events for A wait until the test pumps it,
 * sends synchronously from it or calls executeWaitReturnEvent, which lets a test look at the state
 * before and after delivery.
 */
#include "eventports/ThreadCarrier.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "eventports/tests/CarrierTesting.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/win32/Clock.h"
#include "tests/support/RecordingPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace EvtSrv;
using namespace CarrierTest;

namespace {

// Records the thread that runs each handler and lets a test choose the
// in-sync limits.
class ThreadPort : public PortTest::RecordingPort {
public:
    using PortTest::RecordingPort::RecordingPort;

    // The id is stored before the base handler runs, so the list follows the order in which
    // handlers were entered, even if onReceive sends or connects again.
    std::uint32_t receiveMain(const char* sender, std::uint32_t type, MemoryHolder* request,
                              MemoryHolder* reply) override
    {
        threads.push_back(std::this_thread::get_id());
        return RecordingPort::receiveMain(sender, type, request, reply);
    }
    std::uint32_t receiveConnection(const char* client, MemoryHolder* request, MemoryHolder* reply) override
    {
        threads.push_back(std::this_thread::get_id());
        return RecordingPort::receiveConnection(client, request, reply);
    }
    void notifyDisconnectionFromServer(const char* server, MemoryHolder* holder) override
    {
        threads.push_back(std::this_thread::get_id());
        RecordingPort::notifyDisconnectionFromServer(server, holder);
    }
    // Answers what becomes of a connection that reaches this port while its manager waits for a
    // reply; the disconnection limit below does the same for a disconnect.
    _ExecuteLimit getConnectionLimitInSync() override { return connectionLimit; }
    _ExecuteLimit getDisconnectionLimitInSync() override { return disconnectionLimit; }

    // Has no lock of its own: the thread serving the port's manager appends here, so another
    // thread reads it under that manager's lock.
    std::vector<std::thread::id> threads;
    // A test that wants a connection accepted during a wait has to change this first, because the
    // default refuses it.
    _ExecuteLimit connectionLimit = ExecuteLimit_Refuse;
    _ExecuteLimit disconnectionLimit = ExecuteLimit_Delay;
};

// Gives null for a port without a thread carrier, for example before it has connected, so callers
// assert the result before using it.
ThreadCarrierManager* threadManagerOf(EventPort& port)
{
    ThreadCarrier* carrier = carrierOf<ThreadCarrier>(port);
    return carrier != nullptr ? carrier->getThreadCarrierManager() : nullptr;
}

// Port manager A belongs to the test's thread ("thread 1"); port manager B
// is served by a receive loop on a thread of its own ("thread 2"). B's port
// "S" is public; A's port connects to it as "C".
struct TwoThreads {
    // The timeout is in milliseconds and travels through the environment, so it has to be chosen
    // before the managers are built.
    explicit TwoThreads(const char* syncTimeOut = "30000")
        : env{{"EVTSRV_SYNC_TIME_OUT_TIME", syncTimeOut}}
    {
    }
    // Runs before the members are destroyed, so thread 2 has stopped serving B when server and
    // managerB go. Ports a test declares after its TwoThreads are destroyed even earlier, and such
    // tests stop the loop themselves.
    ~TwoThreads() { loopB.stop(); }

    // Tests set answers and handlers on the server before calling this, while no second thread is
    // running that could read them.
    void connect()
    {
        // Done before the loop starts, so it needs no lock on B, and the name exists by the time
        // the client asks for it.
        ASSERT_EQ(server.makePublic("S", nullptr), EvtRes_Success);
        loopB.start();
        ASSERT_EQ(client.connect("S", "C", nullptr, nullptr, ConBehave_Void), EvtRes_Success);
    }
    // Reads what thread 2 changes under B's lock.
    template <class F> auto underB(F f)
    {
        // The result is returned by value, so it is copied while the lock is still held.
        std::lock_guard<EventPortManager> guard(managerB);
        return f();
    }
    // Polls up to 30000 times with a sleep of 1 ms between, so a condition that never holds fails
    // the test after about half a minute instead of hanging it.
    bool waitUntilB(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 30000; ++i) {
            if (underB(condition))
                return true;
            // Sleeps with the lock released, which gives thread 2 the chance to take it and make
            // progress.
            Win32::sleep(1);
        }
        return false;
    }
    // Runs A's receive loop in this thread until condition holds.
    bool pumpAUntil(const std::function<bool()>& condition)
    {
        // The condition is tested before the first receive, so one that already holds takes
        // nothing from the queue. Otherwise at most 6000 receives are made.
        std::lock_guard<EventPortManager> guard(managerA);
        for (int i = 0; i < 6000 && !condition(); ++i)
            managerA.receiveEvent(5);
        return condition();
    }
    // Passing a reply holder is what makes the send synchronous. Index 0 is the connection to "S",
    // the first one the client makes.
    std::uint32_t sendSync(std::uint32_t value, MemoryHolder& reply, std::uint32_t behave = EvtBehave_Void)
    {
        MemoryHolder request = PortTest::holderWith(value);
        return client.sendServerPort(0, 1, &request, &reply, behave);
    }

    // Order matters: the environment is set before the managers are constructed, the ports come
    // after the managers they point to, and the loop comes last. Destruction runs the other way
    // round.
    PortTest::QuickSettings quick;
    TestSupport::ScopedEnvironment env;
    EventPortManager managerA{ConBehave_Default};
    EventPortManager managerB{ConBehave_Default};
    ThreadPort client{&managerA};
    ThreadPort server{&managerB};
    LoopThread loopB{managerB};
};

} // namespace

TEST(ThreadCarrier, ConnectionIsDecidedInTheServersThread)
{
    for (const std::uint32_t answer : {EvtRes_Success, EvtRes_DenyConnect}) {
        // A new pair for each answer, so that a connection left by the accepted case can't hide a
        // failure in the refused one.
        TwoThreads t;
        t.server.connectionAnswer = answer;
        // Does the steps of connect() by hand, because that helper asserts success and one of the
        // answers here is a refusal.
        ASSERT_EQ(t.server.makePublic("S", nullptr), EvtRes_Success);
        t.loopB.start();
        JSTD::JDebug::Capture quiet;
        EXPECT_EQ(t.client.connect("S", "C", nullptr, nullptr, ConBehave_Void), answer);
        ASSERT_EQ(t.client.connectKinds, std::vector<_CarrierKind>{CarrierKind_Thread});
        t.underB([&] {
            // An ASSERT inside a lambda leaves just the lambda, but that is enough to keep the
            // index below from reading an empty list.
            ASSERT_FALSE(t.server.connections.empty());
            EXPECT_EQ(t.server.connections[0], "C");
            for (std::thread::id id : t.server.threads)
                EXPECT_EQ(id, t.loopB.id());
            // After a refusal neither end may list the other, so both sums are 0.
            EXPECT_EQ(t.server.getClientPortsSum(), answer == EvtRes_Success ? 1u : 0u);
        });
        EXPECT_EQ(t.client.getServerPortsSum(), answer == EvtRes_Success ? 1u : 0u);
        if (answer == EvtRes_Success) {
            EXPECT_STREQ(t.client.getServerPortName(0), "S");
            t.underB([&] { EXPECT_STREQ(t.server.getClientPortName(0), "C"); });
        }
    }
}

TEST(ThreadCarrier, SynchronousEventReturnsTheServersResultAndReply)
{
    TwoThreads t;
    // An answer other than success shows that the handler's own result comes back, and that the
    // reply is delivered along with it: 41 goes out, 42 returns.
    t.server.answer = EvtRes_DoNothing;
    t.connect();
    MemoryHolder reply;
    EXPECT_EQ(t.sendSync(41, reply), EvtRes_DoNothing);
    EXPECT_EQ(valueOf(reply), 42u);
    t.underB([&] {
        ASSERT_EQ(t.server.received.size(), 1u);
        EXPECT_EQ(t.server.received[0].sender, "C");
        EXPECT_TRUE(t.server.received[0].synchronous);
        EXPECT_EQ(t.server.threads.back(), t.loopB.id());
    });

    // The server calls its client the same way.
    std::atomic<std::uint32_t> toClient{0};
    // The call blocks until A has answered, and A is served by the test's thread, so the call
    // needs a thread of its own while the test pumps.
    std::thread serverSide([&] {
        MemoryHolder request = PortTest::holderWith(7), answer;
        std::lock_guard<EventPortManager> guard(t.managerB);
        toClient = t.server.sendClientPort(0, 2, &request, &answer, EvtBehave_Void);
    });
    EXPECT_TRUE(t.pumpAUntil([&] { return !t.client.received.empty(); }));
    // Joined before toClient is checked, since the send may still be returning when the pump sees
    // the event recorded.
    serverSide.join();
    EXPECT_EQ(toClient.load(), EvtRes_Success);
    ASSERT_EQ(t.client.received.size(), 1u);
    EXPECT_EQ(t.client.received[0].sender, "S");
    EXPECT_EQ(t.client.threads.back(), std::this_thread::get_id());
}

TEST(ThreadCarrier, StoppedReceiverTimesOutAndItsLateReplyAnswersNothing)
{
    // A short timeout, because this test has to sit through it once.
    TwoThreads t("100");
    t.connect();
    // With nobody serving B the event stays in its queue, so the send can end only by timing out.
    t.loopB.stop();
    MemoryHolder reply;
    const std::uint64_t start = Win32::getTickCount();
    EXPECT_EQ(t.sendSync(1, reply), EvtRes_TimeOut);
    EXPECT_GE(Win32::getTickCount() - start, 100u);

    // The first event is handled now; its reply must not be taken for the
    // reply of the next one.
    t.loopB.start();
    // The restarted loop meets the old event first and answers it with 2. If that late reply were
    // matched to this send, the value would be 2 instead of 11.
    EXPECT_EQ(t.sendSync(10, reply), EvtRes_Success);
    EXPECT_EQ(valueOf(reply), 11u);
    // Two events received proves that the timed-out one was still handled and not withdrawn.
    t.underB([&] { EXPECT_EQ(t.server.received.size(), 2u); });
}

TEST(ThreadCarrier, DelayedEventsWaitForTheSendersFlush)
{
    TwoThreads t;
    t.connect();
    // Stopped so that the queue length and the wake signal change only through what the test does.
    t.loopB.stop();
    ThreadCarrierManager* a = threadManagerOf(t.client);
    ThreadCarrierManager* b = threadManagerOf(t.server);
    ASSERT_TRUE(a && b);
    // Connecting also passes events, so the signal has to be clear at the start for the checks
    // below to mean anything.
    ASSERT_FALSE(b->isWakeSignalled());

    for (std::uint32_t i = 0; i < 10; ++i) {
        MemoryHolder request = PortTest::holderWith(i);
        ASSERT_EQ(t.client.sendServerPort(0, 3, &request, nullptr, EvtBehave_CanDelay), EvtRes_Success);
    }
    // The events are already in B's queue; just the wake-up is held back, and A keeps count of
    // what it owes B.
    EXPECT_EQ(b->getQueuedEventSum(), 10u);
    EXPECT_FALSE(b->isWakeSignalled());
    EXPECT_EQ(a->getPendingWakeCount(b), 10u);

    // Ending the term pays the owed wake-ups: the count for B falls from 10 to 0 and its signal is
    // set.
    t.managerA.finishActiveTerm(0);
    EXPECT_TRUE(b->isWakeSignalled());
    EXPECT_EQ(a->getPendingWakeCount(b), 0u);
    t.loopB.start();
    ASSERT_TRUE(t.waitUntilB([&] { return t.server.received.size() == 10; }));
    // Stopped again for the second round, which also relies on the loop having used up the wake
    // signal.
    t.loopB.stop();

    // An event that may not wait wakes the receiver for the delayed ones too.
    for (std::uint32_t i = 10; i < 13; ++i) {
        MemoryHolder request = PortTest::holderWith(i);
        ASSERT_EQ(t.client.sendServerPort(0, 3, &request, nullptr, EvtBehave_CanDelay), EvtRes_Success);
    }
    EXPECT_FALSE(b->isWakeSignalled());
    EXPECT_EQ(a->getPendingWakeCount(b), 3u);
    MemoryHolder last = PortTest::holderWith(13);
    // One event without CanDelay settles the three owed wake-ups along with its own.
    ASSERT_EQ(t.client.sendServerPort(0, 3, &last, nullptr, EvtBehave_Void), EvtRes_Success);
    EXPECT_TRUE(b->isWakeSignalled());
    EXPECT_EQ(a->getPendingWakeCount(b), 0u);
    t.loopB.start();
    ASSERT_TRUE(t.waitUntilB([&] { return t.server.received.size() == 14; }));
    t.underB([&] {
        // Values 0 to 13 in sequence show that neither delaying nor the urgent event changes the
        // order of sending.
        for (std::uint32_t i = 0; i < 14; ++i)
            EXPECT_EQ(t.server.received[i].value, i);
    });
}

TEST(ThreadCarrier, EventsThatMeetAThreadWaitingForAReply)
{
    // In each case A is blocked in sendSync while B's handler sends back to A. A plain synchronous
    // send gets Retry, since keeping it for later would leave both threads waiting for each other.
    // An asynchronous one can be kept, so its sender sees success, and with DiscardSync it sees
    // success although the event is dropped.
    const struct {
        const char* what;
        bool synchronous;
        std::uint32_t behave;
        std::uint32_t result;   // of B's send to A
        std::size_t duringWait; // events A handled before its own send returned
    } cases[] = {
        {"synchronous", true, EvtBehave_Void, EvtRes_Retry, 0},
        {"synchronous, BypassSync", true, EvtBehave_BypassSync, EvtRes_Success, 1},
        {"synchronous, DiscardSync", true, EvtBehave_DiscardSync, EvtRes_Discard, 0},
        {"asynchronous", false, EvtBehave_Void, EvtRes_Success, 0},
        {"asynchronous, BypassSync", false, EvtBehave_BypassSync, EvtRes_Success, 1},
        {"asynchronous, DiscardSync", false, EvtBehave_DiscardSync, EvtRes_Success, 0},
    };
    for (const auto& c : cases) {
        TwoThreads t;
        std::uint32_t nested = 0;
        std::uint32_t nestedReply = 0;
        // Runs on B's thread inside the handling of A's event, which guarantees that A is still
        // waiting when the nested send is made.
        t.server.onReceive = [&](std::uint32_t, std::uint32_t value, MemoryHolder* reply) {
            MemoryHolder request = PortTest::holderWith(100), answer;
            nested = t.server.sendClientPort(0, 9, &request, c.synchronous ? &answer : nullptr, c.behave);
            // The answer is read only after a successful synchronous send; in other cases there is
            // no value in it to read.
            nestedReply = c.synchronous && nested == EvtRes_Success ? valueOf(answer) : 0;
            // Writes the reply itself, so that A's outer send still gets 5 + 1 = 6 whatever became
            // of the nested one.
            reply->clear();
            writeULong(*reply, value + 1);
            return EvtRes_Success;
        };
        t.connect();
        JSTD::JDebug::Capture quiet;
        MemoryHolder reply;
        ASSERT_EQ(t.sendSync(5, reply), EvtRes_Success) << c.what;
        EXPECT_EQ(valueOf(reply), 6u) << c.what;
        EXPECT_EQ(t.client.received.size(), c.duringWait) << c.what;
        t.underB([&] {
            EXPECT_EQ(nested, c.result) << c.what;
            if (c.synchronous && c.result == EvtRes_Success) {
                EXPECT_EQ(nestedReply, 101u) << c.what;
            }
        });
        for (std::thread::id id : t.client.threads)
            EXPECT_EQ(id, std::this_thread::get_id()) << c.what;
        // A synchronous event that was turned away must not have reached the port's handler at
        // all, so the calls match the events handled.
        if (c.synchronous) {
            EXPECT_EQ(t.client.receiveCalls, static_cast<int>(c.duringWait)) << c.what;
        } else if (!(c.behave & (EvtBehave_BypassSync | EvtBehave_DiscardSync))) {
            EXPECT_EQ(t.managerA.getWaitReturnEventSum(), 1u) << c.what << ": kept for after the wait";
        }
        t.managerA.executeWaitReturnEvent();
        // The plain asynchronous event goes from 0 during the wait to 1 here, and the bypassing
        // one stays at 1. Synchronous events were settled during the wait, and discarded ones
        // never turn up.
        const std::size_t after = c.behave & EvtBehave_DiscardSync ? 0u : (c.synchronous ? c.duringWait : 1u);
        EXPECT_EQ(t.client.received.size(), after) << c.what;
    }
}

TEST(ThreadCarrier, ConnectionsDuringAWaitFollowTheLimits)
{
    // With Delay the connecting side is told success before the target has seen the request, hence
    // 0 connections during the wait and 1 after it.
    const struct {
        _ExecuteLimit limit;
        std::uint32_t connectResult;
        std::size_t duringWait;
        std::size_t afterWait;
    } connects[] = {
        {ExecuteLimit_Now, EvtRes_Success, 1, 1},
        {ExecuteLimit_Refuse, EvtRes_Retry, 0, 0},
        {ExecuteLimit_Delay, EvtRes_Success, 0, 1},
    };
    for (const auto& c : connects) {
        TwoThreads t;
        // Belongs to A, so the request from B arrives while A's thread is waiting for its own
        // reply.
        ThreadPort target(&t.managerA);
        target.connectionLimit = c.limit;
        ASSERT_EQ(target.makePublic("T", nullptr), EvtRes_Success);
        ThreadPort other(&t.managerB);
        std::uint32_t connected = 0;
        // Connecting from inside the handler places the request within A's wait.
        t.server.onReceive = [&](std::uint32_t, std::uint32_t, MemoryHolder*) {
            connected = other.connect("T", "O", nullptr, nullptr, ConBehave_Void);
            return EvtRes_Success;
        };
        t.connect();
        JSTD::JDebug::Capture capture;
        MemoryHolder reply;
        ASSERT_EQ(t.sendSync(1, reply), EvtRes_Success) << c.limit;
        t.underB([&] {
            EXPECT_EQ(connected, c.connectResult) << c.limit;
            EXPECT_EQ(other.getServerPortsSum(), c.connectResult == EvtRes_Success ? 1u : 0u) << c.limit;
        });
        EXPECT_EQ(target.connections.size(), c.duringWait) << c.limit;
        t.managerA.executeWaitReturnEvent();
        EXPECT_EQ(target.connections.size(), c.afterWait) << c.limit;
        // The target accepts what reaches it, so its client list grows exactly when its handler
        // was called.
        EXPECT_EQ(target.getClientPortsSum(), c.afterWait) << c.limit;
        if (c.limit == ExecuteLimit_Refuse) {
            EXPECT_NE(capture.text().find("ThreadCarrierManager::execEventInSync:: can't connect [ O -> T ].\n"),
                      std::string::npos);
        }
        t.loopB.stop(); // before the ports of B go
    }
}

TEST(ThreadCarrier, DeferredConnectionRefusedLaterDropsTheClient)
{
    TwoThreads t;
    ThreadPort target(&t.managerA);
    target.connectionLimit = ExecuteLimit_Delay;
    // The refusal comes from the port's own answer, once it is finally asked, and not from the
    // limit.
    target.connectionAnswer = EvtRes_DenyConnect;
    ASSERT_EQ(target.makePublic("T", nullptr), EvtRes_Success);
    ThreadPort other(&t.managerB);
    std::uint32_t connected = 0;
    t.server.onReceive = [&](std::uint32_t, std::uint32_t, MemoryHolder*) {
        connected = other.connect("T", "O", nullptr, nullptr, ConBehave_Void);
        return EvtRes_Success;
    };
    t.connect();
    MemoryHolder reply;
    ASSERT_EQ(t.sendSync(1, reply), EvtRes_Success);
    t.underB([&] { EXPECT_EQ(connected, EvtRes_Success) << "told at once, while A waited"; });
    t.managerA.executeWaitReturnEvent(); // T refuses it now
    EXPECT_EQ(target.getClientPortsSum(), 0u);
    // The notice is handled on thread 2, so this has to be waited for and can't be checked
    // straight away.
    EXPECT_TRUE(t.waitUntilB([&] { return other.getServerPortsSum() == 0; }))
        << "the client does not stay connected to a server that does not list it";
    // To the client the late refusal looks like the server leaving, not like a failed connect.
    t.underB([&] { EXPECT_EQ(other.serverLeft, std::vector<std::string>{"T"}); });
    t.loopB.stop(); // before the ports of B go
}

TEST(ThreadCarrier, DisconnectionsDuringAWaitFollowTheLimits)
{
    const struct {
        _ExecuteLimit limit;
        std::size_t duringWait;
        std::size_t afterWait;
    } disconnects[] = {
        {ExecuteLimit_Now, 1, 1},
        {ExecuteLimit_Refuse, 0, 0},
        {ExecuteLimit_Delay, 0, 1},
    };
    for (const auto& c : disconnects) {
        TwoThreads t;
        ThreadPort target(&t.managerA);
        // Lets the connection through during the first send, so that there is one to end in the
        // second.
        target.connectionLimit = ExecuteLimit_Now;
        target.disconnectionLimit = c.limit;
        ASSERT_EQ(target.makePublic("T", nullptr), EvtRes_Success);
        ThreadPort other(&t.managerB);
        // The event type picks the step: 1 connects and 2 disconnects, both while A waits for the
        // reply.
        t.server.onReceive = [&](std::uint32_t type, std::uint32_t, MemoryHolder*) {
            if (type == 1)
                other.connect("T", "O", nullptr, nullptr, ConBehave_Void);
            else
                other.disconnect("T", nullptr);
            return EvtRes_Success;
        };
        t.connect();
        MemoryHolder reply;
        MemoryHolder request;
        ASSERT_EQ(t.client.sendServerPort(0, 1, &request, &reply, EvtBehave_Void), EvtRes_Success);
        ASSERT_EQ(target.getClientPortsSum(), 1u);
        ASSERT_EQ(t.client.sendServerPort(0, 2, &request, &reply, EvtBehave_Void), EvtRes_Success);
        EXPECT_EQ(target.disconnections.size(), c.duringWait) << c.limit;
        t.managerA.executeWaitReturnEvent();
        EXPECT_EQ(target.disconnections.size(), c.afterWait) << c.limit;
        // For Refuse this is 1 - 0 = 1, for the other two limits 1 - 1 = 0.
        EXPECT_EQ(target.getClientPortsSum(), 1u - c.afterWait) << c.limit << ": a refused one stays listed";
        // The disconnecting end forgets its server in all three cases, whatever the target's limit
        // says.
        t.underB([&] { EXPECT_EQ(other.getServerPortsSum(), 0u) << c.limit; });
        t.loopB.stop(); // before the ports of B go
    }
}

TEST(ThreadCarrier, FirstCreatedManagerServesAShardName)
{
    PortTest::QuickSettings env;
    EventPortManager first(ConBehave_Default), second(ConBehave_Default), clients(ConBehave_Default);
    ThreadPort one(&first), two(&second), client(&clients);
    JSTD::JDebug::Capture quiet;
    // The second manager's port takes the name first, so the test tells the order of creating
    // managers apart from the order of publishing.
    EXPECT_EQ(two.makePublic("S", nullptr), EvtRes_Success);
    EXPECT_EQ(one.makePublic("S", nullptr), EvtRes_Success);
    LoopThread loop1(first), loop2(second);
    loop1.start();
    loop2.start();
    ASSERT_EQ(client.connect("S", "C", nullptr, nullptr, ConBehave_Void), EvtRes_Success);
    // Both loops are stopped before the lists are read, which is why no lock is taken below.
    loop1.stop();
    loop2.stop();
    EXPECT_EQ(one.connections, std::vector<std::string>{"C"});
    EXPECT_TRUE(two.connections.empty());
}

TEST(ThreadCarrier, ServerGoingLocalDropsTheClientInItsOwnThread)
{
    TwoThreads t;
    t.connect();
    // The loop is running, so the port may be changed only under B's lock.
    t.underB([&] { EXPECT_EQ(t.server.makeLocal(nullptr), EvtRes_Success); });
    // The client learns of it when A's queue is read, so nothing changes on its side until the
    // test pumps.
    ASSERT_TRUE(t.pumpAUntil([&] { return !t.client.serverLeft.empty(); }));
    EXPECT_EQ(t.client.serverLeft, std::vector<std::string>{"S"});
    EXPECT_EQ(t.client.threads.back(), std::this_thread::get_id());
    EXPECT_EQ(t.client.getCarriersSum(), 0u);
    EXPECT_EQ(t.client.getServerPortsSum(), 0u);
    JSTD::JDebug::Capture quiet;
    // The name no longer has a server behind it, so a new attempt fails at once.
    EXPECT_EQ(t.client.connect("S", "C", nullptr, nullptr, ConBehave_Void), EvtRes_CanNotConnect);
}

TEST(ThreadCarrier, EventsFromSendersTheServerDoesNotKnowAreDropped)
{
    // The server drops client C; C has not heard of it yet (its manager has
    // not read the notice) and sends on. A registered client D sends after
    // it, so once D's event is in, C's has been handled.
    TwoThreads t;
    t.connect();
    // Uses the same manager as C, so its event follows C's into B's queue.
    ThreadPort other{&t.managerA};
    ASSERT_EQ(other.connect("S", "D", nullptr, nullptr, ConBehave_Void), EvtRes_Success);
    t.underB([&] { EXPECT_EQ(t.server.disconnectClient("C", nullptr), EvtRes_Success); });
    // Confirms the premise: the client's end still lists the server, because A hasn't been pumped
    // since the drop.
    ASSERT_EQ(t.client.getServerPortsSum(), 1u);
    MemoryHolder fromC = PortTest::holderWith(7);
    MemoryHolder fromD = PortTest::holderWith(8);
    // Success here means that the event was queued; the sender isn't told that the server later
    // drops it.
    EXPECT_EQ(t.client.sendServerPort(0, 3, &fromC, nullptr, EvtBehave_Void), EvtRes_Success);
    EXPECT_EQ(other.sendServerPort(0, 3, &fromD, nullptr, EvtBehave_Void), EvtRes_Success);
    ASSERT_TRUE(t.waitUntilB([&] { return !t.server.received.empty(); }));
    t.underB([&] {
        ASSERT_EQ(t.server.received.size(), 1u);
        EXPECT_EQ(t.server.received[0].sender, "D");
        EXPECT_EQ(t.server.received[0].value, 8u);
    });
}

TEST(ThreadCarrier, FullQueueRefusesFurtherEvents)
{
    TwoThreads t;
    t.connect();
    // Nothing drains the queue now, so it fills to exactly the limit.
    t.loopB.stop();
    MemoryHolder request = PortTest::holderWith(1);
    for (std::size_t i = 0; i < ThreadCarrierManager::QueueLimit; ++i)
        ASSERT_EQ(t.client.sendServerPort(0, 3, &request, nullptr, EvtBehave_Void), EvtRes_Success) << i;
    JSTD::JDebug::Capture capture;
    // The send beyond the limit fails at once and doesn't block until there is room.
    EXPECT_EQ(t.client.sendServerPort(0, 3, &request, nullptr, EvtBehave_Void), EvtRes_ThreadPortError);
    EXPECT_EQ(capture.text(), "ThreadCarrierManager::sendEvent:: write buffer full / count = 10001 [ C -> S ].\n");
    t.loopB.start();
    // Reaching the full limit shows that no accepted event was lost, and the send after it shows
    // that the queue takes events again.
    ASSERT_TRUE(t.waitUntilB([&] { return t.server.received.size() == ThreadCarrierManager::QueueLimit; }));
    EXPECT_EQ(t.client.sendServerPort(0, 3, &request, nullptr, EvtBehave_Void), EvtRes_Success);
}

TEST(ThreadCarrier, SendsToAManagerThatIsBeingDestroyedAreSafe)
{
    PortTest::QuickSettings env;
    EventPortManager managerA(ConBehave_Default);
    ThreadPort client(&managerA);
    // Shared by both threads without a lock, hence atomic: they mark that S can be found, that an
    // event got through, and that B's manager is destroyed.
    std::atomic<bool> published{false}, received{false}, gone{false};
    std::thread owner([&] {
        auto managerB = std::make_unique<EventPortManager>(ConBehave_Default);
        auto server = std::make_unique<ThreadPort>(managerB.get());
        // The first event to arrive ends the pump below, so the teardown starts while the test's
        // thread is still sending.
        server->onReceive = [&](std::uint32_t, std::uint32_t, MemoryHolder*) {
            received = true;
            return EvtRes_Success;
        };
        managerB->lock();
        server->makePublic("S", nullptr);
        published = true;
        while (!received)
            managerB->receiveEvent(5);
        managerB->unlock();
        // The port goes before the manager it points to, and the lock has been released before
        // either is destroyed.
        server.reset();
        managerB.reset();
        gone = true;
    });
    while (!published)
        Win32::sleep(1);
    ASSERT_EQ(client.connect("S", "C", nullptr, nullptr, ConBehave_Void), EvtRes_Success);
    MemoryHolder request = PortTest::holderWith(1);
    // Sends race with the teardown, so both results are right here: success while B can still
    // queue the event, ThreadPortError once it can't.
    while (!gone) {
        const std::uint32_t result = client.sendServerPort(0, 3, &request, nullptr, EvtBehave_Void);
        if (result != EvtRes_Success && result != EvtRes_ThreadPortError) {
            // Records the failure without leaving the test, because the owner thread has to be
            // joined before its std::thread object is destroyed.
            ADD_FAILURE() << std::hex << result;
            break;
        }
    }
    owner.join();
    // With the manager surely gone, success is no longer acceptable. The client still lists S, as
    // it hasn't yet read the notice.
    EXPECT_EQ(client.sendServerPort(0, 3, &request, nullptr, EvtBehave_Void), EvtRes_ThreadPortError);
    managerA.lock();
    // A single receive is enough to deliver the notice, since it was queued before the owner
    // thread ended.
    managerA.receiveEvent(0);
    managerA.unlock();
    EXPECT_EQ(client.serverLeft, std::vector<std::string>{"S"});
}
