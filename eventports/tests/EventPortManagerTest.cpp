#include "eventports/EventPortManager.h"
#include "eventports/CarrierManager.h"
#include "eventports/PortFinder.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/win32/Process.h"
#include "tests/support/RecordingPort.h"

#include <gtest/gtest.h>

#include <string>

using namespace EvtSrv;
using PortTest::QuickSettings;
using PortTest::RecordingPort;

namespace {

// A transport that exists only to be counted.
class CountedCarrierManager : public CarrierManager {
public:
    explicit CountedCarrierManager(_CarrierKind kind)
        : m_kind(kind)
    {
    }
    _CarrierKind getCarrierKind() override { return m_kind; }
    // With no carrier to hand out and every connect declined, ports in the same manager behave as
    // if this transport were not there; only the count changes.
    Carrier* createCarrier(EventPort*, const char*) override { return nullptr; }
    bool canConnectCarrier(const char*, std::uint32_t) override { return false; }

private:
    _CarrierKind m_kind;
};

// Installs a stand-in factory for a transport that is not built here, and
// takes it out again.
class StandInFactory {
public:
    explicit StandInFactory(_CarrierKind kind)
        : m_kind(kind)
        , m_previous(setCarrierManagerFactory(kind, &StandInFactory::create))
    {
        lastKind() = kind;
    }
    ~StandInFactory() { setCarrierManagerFactory(m_kind, m_previous); }

private:
    static _CarrierKind& lastKind()
    {
        static _CarrierKind kind = CarrierKind_None;
        return kind;
    }
    static CarrierManager* create(EventPortManager*, std::uint32_t) { return new CountedCarrierManager(lastKind()); }

    _CarrierKind m_kind;
    CarrierManagerFactory m_previous;
};

// Answers nothing but its kind, which is what the manager compares when it is asked for a finder.
class Finder : public PortFinder {
public:
    _CarrierKind getCarrierKind() override { return CarrierKind_Socket; }
    bool isExisting(const char*) override { return false; }
    bool getAddress(const char*, char*, std::uint16_t&) override { return false; }
    void makeLink(const char*, std::uint16_t) override {}
    void destroyLink(const char*, std::uint16_t) override {}
};

} // namespace

TEST(EventPortManagerSettings, DefaultsAndEnvironment)
{
    {
        QuickSettings env;
        // Removed so that the built-in default of 100 shows.
        env.set("EVTSRV_CONNECT_RETRY_SLEEP_TIME", nullptr);
        EventPortManager manager(ConBehave_Default);
        EXPECT_EQ(manager.getConnectRetryTimes(), 10);
        EXPECT_EQ(manager.getConnectRetrySleepTime(), 100);
        EXPECT_EQ(manager.getSendSyncRetryTimes(), 10);
        EXPECT_EQ(manager.getSyncTimeOutTime(), 1000);
        EXPECT_EQ(manager.getDispatchEventCount(), 5000);
        EXPECT_FALSE(manager.isReceiveIntermittent());
        EXPECT_FALSE(manager.isHold());
    }
    {
        // Bad values are treated setting by setting. A sleep time of -5 becomes 0, a retry count
        // of "x" reads as 0 and is raised to 1, a time-out of -1 is kept as it is, and "12abc"
        // gives the leading 12.
        QuickSettings env;
        env.set("EVTSRV_CONNECT_RETRY_TIMES", "3");
        env.set("EVTSRV_CONNECT_RETRY_SLEEP_TIME", "-5");
        env.set("EVTSRV_SEND_SYNC_RETRY_TIMES", "x");
        env.set("EVTSRV_SYNC_TIME_OUT_TIME", "-1");
        env.set("EVTSRV_DISPATCH_EVENT_COUNT", "12abc");
        EventPortManager manager(ConBehave_Default);
        EXPECT_EQ(manager.getConnectRetryTimes(), 3);
        EXPECT_EQ(manager.getConnectRetrySleepTime(), 0);
        EXPECT_EQ(manager.getSendSyncRetryTimes(), 1) << "a non-number reads 0, which acts as 1";
        EXPECT_EQ(manager.getSyncTimeOutTime(), -1);
        EXPECT_EQ(manager.getDispatchEventCount(), 12);
    }
}

TEST(EventPortManagerSettings, ConnectRetryCountBelowOneMakesOneAttempt)
{
    for (const char* setting : {"0", "-2", "none"}) {
        QuickSettings env;
        env.set("EVTSRV_CONNECT_RETRY_TIMES", setting);
        EventPortManager manager(ConBehave_Default);
        // A known prefix makes the generated names predictable: the first is N-0, the next N-1.
        manager.setUniqueName("N-");
        RecordingPort server(&manager), client(&manager);
        JSTD::JDebug::Capture quiet;
        EXPECT_EQ(client.connect("S", nullptr, nullptr, nullptr, ConBehave_Void), EvtRes_CanNotConnect);
        server.makePublic("S", nullptr);
        ASSERT_EQ(client.connect("S", nullptr, nullptr, nullptr, ConBehave_Void), EvtRes_Success);
        // The number tells how many attempts were made. The failed connect used up N-0 and the
        // successful one got N-1; had the first call tried twice, the name would be N-2.
        EXPECT_EQ(server.connections, std::vector<std::string>{"N-1"}) << setting << ": one failed attempt";
    }
}

TEST(EventPortManagerTransports, StopSwitchesCountByExistence)
{
    // Stays installed for the whole test, so every manager below counts a thread transport unless
    // it is switched off.
    StandInFactory thread(CarrierKind_Thread);
    {
        QuickSettings env;
        EventPortManager manager(ConBehave_Default);
        EXPECT_EQ(manager.getCarrierManagerSum(), 2u) << "direct and thread";
    }
    // Neither "0" nor an empty value means off: a stop variable that exists at all stops its
    // transport, and the direct one is left.
    for (const char* value : {"1", "0", ""}) {
        QuickSettings env;
        env.set("EVTSRV_STOP_FIFO", value);
        env.set("EVTSRV_STOP_SOCKET", value);
        env.set("EVTSRV_STOP_THREAD", value);
        EventPortManager manager(ConBehave_Default);
        EXPECT_EQ(manager.getCarrierManagerSum(), 1u) << '"' << value << '"';
    }
    {
        QuickSettings env;
        // The behaviour bit has the same effect as the environment switch, for this one manager.
        EventPortManager manager(ConBehave_Default | ConBehave_DisableOtherThread);
        EXPECT_EQ(manager.getCarrierManagerSum(), 1u);
    }
    {
        QuickSettings env;
        env.set("EVTSRV_STOP_DIRECT", "0");
        // The switch holds for the direct transport as well, again with the value "0".
        EventPortManager manager(ConBehave_Void);
        EXPECT_EQ(manager.getCarrierManagerSum(), 1u) << "only the thread stand-in";
    }
}

TEST(EventPortManagerTransports, UseNothingConnectsNothing)
{
    QuickSettings env;
    env.set("EVTSRV_CONNECT_RETRY_TIMES", "4");
    EventPortManager manager(ConBehave_UseNothing);
    EXPECT_EQ(manager.getCarrierManagerSum(), 0u);
    RecordingPort server(&manager), client(&manager);
    // Going public succeeds although no transport can offer the port to anyone; it just ends up
    // with no carrier.
    EXPECT_EQ(server.makePublic("S", nullptr), EvtRes_Success);
    EXPECT_EQ(server.getCarriersSum(), 0u);
    manager.setUniqueName("U-");
    JSTD::JDebug::Capture capture;
    EXPECT_EQ(client.connect("S", nullptr, nullptr, nullptr, ConBehave_Void), EvtRes_CanNotConnect);
    // The text is compared as a whole, so it may appear only once for the four attempts. The first
    // brackets are empty because the client gave no name.
    EXPECT_EQ(capture.text(), "EventPort::connect:: can't get a server from [] to [S].\n");
    EXPECT_EQ(client.getCarriersSum(), 0u);
    EXPECT_EQ(manager.getGeneratedNamesSum(), 0u) << "names of attempts without a carrier are freed";
}

TEST(EventPortManagerNames, UniqueNameIsHostAndProcess)
{
    QuickSettings env;
    EventPortManager manager(ConBehave_Default);
    std::string host;
    const std::string pid = std::to_string(Win32::getCurrentProcessId());
    // Without a computer name the prefix is the process id alone. It ends in a dash either way,
    // since a running number is put directly behind it.
    const std::string expected = Win32::getComputerName(host) ? host + "-" + pid + "-" : pid + "-";
    EXPECT_EQ(std::string(manager.getUniqueName()), expected);
    manager.setUniqueName("PC");
    // Adds to the end of the name, where setUniqueName() replaces it.
    manager.addUniqueName("-42-");
    EXPECT_STREQ(manager.getUniqueName(), "PC-42-");
}

TEST(EventPortManagerNames, NamelessClientsGetNumberedNamesOnePerAttempt)
{
    QuickSettings env;
    env.set("EVTSRV_CONNECT_RETRY_TIMES", "3");
    EventPortManager manager(ConBehave_Default);
    manager.setUniqueName("PC-42-");
    RecordingPort server(&manager), a(&manager), b(&manager), c(&manager);
    server.makePublic("S", nullptr);
    for (RecordingPort* port : {&a, &b, &c})
        ASSERT_EQ(port->connect("S", nullptr, nullptr, nullptr, ConBehave_Void), EvtRes_Success);
    // One counter serves the whole manager, so the three ports get consecutive numbers in the
    // order in which they connected.
    EXPECT_EQ(server.connections, (std::vector<std::string>{"PC-42-0", "PC-42-1", "PC-42-2"}));
    EXPECT_STREQ(server.getClientPortName(1), "PC-42-1");
    // Each live connection holds one generated name.
    EXPECT_EQ(manager.getGeneratedNamesSum(), 3u);

    // A connect that finds no server uses a number per attempt.
    RecordingPort lost(&manager);
    JSTD::JDebug::Capture quiet;
    // The names 0 to 2 are in use. The three attempts here take 3, 4 and 5, so the next connect
    // gets PC-42-6. Numbers are not given out again, even when their names have been freed.
    EXPECT_EQ(lost.connect("nowhere", nullptr, nullptr, nullptr, ConBehave_Void), EvtRes_CanNotConnect);
    EXPECT_EQ(lost.connect("S", nullptr, nullptr, nullptr, ConBehave_Void), EvtRes_Success);
    EXPECT_EQ(server.connections.back(), "PC-42-6");
}

TEST(EventPortManagerNames, FailedConnectFreesTheNamesItGenerated)
{
    QuickSettings env;
    env.set("EVTSRV_CONNECT_RETRY_TIMES", "5");
    EventPortManager manager(ConBehave_Default);
    RecordingPort server(&manager), client(&manager);
    JSTD::JDebug::Capture quiet;
    // No server is public yet, so the five attempts end without a carrier and must leave no name
    // behind.
    EXPECT_EQ(client.connect("S", nullptr, nullptr, nullptr, ConBehave_Void), EvtRes_CanNotConnect);
    EXPECT_EQ(manager.getGeneratedNamesSum(), 0u);

    server.makePublic("S", nullptr);
    server.connectionAnswer = EvtRes_DenyConnect;
    EXPECT_EQ(client.connect("S", nullptr, nullptr, nullptr, ConBehave_Void), EvtRes_DenyConnect);
    EXPECT_EQ(manager.getGeneratedNamesSum(), 0u);
    // All five come from the denied connect. The one before it found no server and so reached
    // nobody.
    EXPECT_EQ(server.connections.size(), 5u);

    server.connectionAnswer = EvtRes_Success;
    EXPECT_EQ(client.connect("S", nullptr, nullptr, nullptr, ConBehave_Void), EvtRes_Success);
    EXPECT_EQ(manager.getGeneratedNamesSum(), 1u) << "the live connection keeps its name";
    // The server's list of clients and the last connection it was told of must show the same
    // generated name.
    EXPECT_STREQ(server.getClientPortName(0), server.connections.back().c_str());

    // A name goes with the carrier that used it: reconnecting does not pile
    // names up.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(client.disconnect(nullptr, nullptr), EvtRes_Success);
        EXPECT_EQ(manager.getGeneratedNamesSum(), 0u) << "round " << round;
        EXPECT_EQ(client.connect("S", nullptr, nullptr, nullptr, ConBehave_Void), EvtRes_Success);
        EXPECT_EQ(manager.getGeneratedNamesSum(), 1u) << "round " << round;
    }
}

TEST(EventPortManagerPorts, RegistryFindsPortsByTheirLastName)
{
    QuickSettings env;
    EventPortManager manager(ConBehave_Default);
    RecordingPort server(&manager), client(&manager);
    EXPECT_EQ(manager.getPortsSum(), 2u);
    // A port is registered as soon as it exists, but it cannot be found by name until it goes
    // public or connects.
    EXPECT_EQ(manager.getServerOrClientPort("S"), nullptr);
    server.makePublic("S", nullptr);
    EXPECT_EQ(manager.getServerOrClientPort("S"), &server);
    // Connecting files the client under the name of the server it asked for, S, and not under its
    // own name C. That is why S still finds a port once the server is removed.
    client.connect("S", "C", nullptr, nullptr, ConBehave_Void);
    EXPECT_EQ(manager.getServerOrClientPort("S"), &server) << "the first port under that name";
    manager.removePort(&server);
    EXPECT_EQ(manager.getServerOrClientPort("S"), &client);
    // Registers the server again before the ports go out of scope.
    manager.addPort(&server, "S");
}

TEST(EventPortManagerPorts, FinishActiveTermReachesEveryPort)
{
    QuickSettings env;
    EventPortManager manager(ConBehave_Default);
    RecordingPort a(&manager), b(&manager);
    manager.finishActiveTerm(3);
    EXPECT_EQ(a.terms, std::vector<int>{3});
    EXPECT_EQ(b.terms, std::vector<int>{3});
}

TEST(EventPortManagerPorts, PortFinderIsHandedOutForItsKindOnly)
{
    QuickSettings env;
    EventPortManager manager(ConBehave_Default);
    Finder finder, other;
    EXPECT_EQ(manager.getPortFinder(CarrierKind_Socket), nullptr);
    manager.setPortFinder(&finder);
    EXPECT_EQ(manager.getPortFinder(CarrierKind_Socket), &finder);
    EXPECT_EQ(manager.getPortFinder(CarrierKind_Thread), nullptr);
    // Clearing takes effect only for the finder that is set, so one that leaves late cannot remove
    // the one that has replaced it.
    manager.clearPortFinder(&other);
    EXPECT_EQ(manager.getPortFinder(CarrierKind_Socket), &finder);
    // The finder is declared after the manager and so destroyed before it. It is taken out here,
    // which leaves no pointer to it behind.
    manager.clearPortFinder(&finder);
    EXPECT_EQ(manager.getPortFinder(CarrierKind_Socket), nullptr);
    char address[66] = "::1";
    EXPECT_FALSE(manager.addServerAddress("S", address, 10000)) << "no transport takes addresses";
}
