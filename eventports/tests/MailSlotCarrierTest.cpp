/*
 * Drives the mailslot carrier through whole port managers: ports publish, connect, send and
 * disconnect, either against a separate peer process or between managers in this one. Each test
 * first declares a MailSlotSettings, so the environment is set before a manager exists and the
 * private directory is removed only after the managers, declared later, are gone. Some tests go
 * below the ports to the carrier manager, putting raw messages in its inbox or hand-made link
 * files in its folder, and check what it takes in. Checks named expect... or exchange... come from
 * the shared test headers.
 */
#include "eventports/MailSlotCarrier.h"
#include "eventports/EventHeader.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "eventports/tests/CarrierTesting.h"
#include "eventports/tests/PeerExchange.h"
#include "eventports/tests/PeerProcess.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/win32/Clock.h"
#include "platform/win32/MailSlot.h"
#include "tests/support/RecordingPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace EvtSrv;
using namespace CarrierTest;
using PortTest::RecordingPort;

namespace {

// A private TMPDIR (so suites running side by side never meet), the
// mailslot carrier on, the thread carrier off.
class MailSlotSettings : public PortTest::QuickSettings {
public:
    MailSlotSettings()
    {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/tirn-mailslot-carrier-XXXXXX";
        m_root = ::mkdtemp(pattern);
        set("TMPDIR", m_root.c_str());
        set("EVTSRV_STOP_FIFO", nullptr);
        set("EVTSRV_STOP_THREAD", "1");
        set("EVTSRV_SYNC_TIME_OUT_TIME", "20000");
        set("EVTSRV_CONNECT_RETRY_TIMES", "3");
    }
    ~MailSlotSettings() { std::system(("rm -rf '" + m_root + "'").c_str()); }

private:
    // Kept from the constructor so that the destructor deletes exactly the directory made there,
    // whatever TMPDIR holds by then.
    std::string m_root;
};

} // namespace

TEST(MailSlotCarrier, ConnectEventsGoingLocalAndDisconnectWithAnotherProcess)
{
    MailSlotSettings env;
    PeerTest::PeerProcess peer({"serve", "S"});
    ASSERT_TRUE(peer.isRunning());
    // Blocks until the peer reports itself ready; connecting earlier would race with its start-up.
    ASSERT_EQ(peer.readLine(), "ready");

    EventPortManager manager(ConBehave_Default);
    // Declared between the manager and the port, so the port is destroyed while the lock is still
    // held, and the lock is released before the manager goes.
    std::lock_guard<EventPortManager> guard(manager);
    RecordingPort client(&manager);
    exchangeWithPeerServer(manager, client, peer, CarrierKind_Mailslot);
}

TEST(MailSlotCarrier, ConnectDuringTheServersReplyWaitIsAnsweredRetry)
{
    MailSlotSettings env;
    PeerTest::PeerProcess peer({"serve", "S"});
    ASSERT_EQ(peer.readLine(), "ready");
    EventPortManager manager(ConBehave_Default);
    std::lock_guard<EventPortManager> guard(manager);
    RecordingPort target(&manager), client(&manager);
    // This process plays both parts: target is a server here, while client is connected to the
    // peer's port.
    ASSERT_EQ(target.makePublic("T", nullptr), EvtRes_Success);
    ASSERT_EQ(client.connect("S", "C", nullptr, nullptr, ConBehave_Void), EvtRes_Success);
    expectConnectDuringReplyWaitAnsweredRetry(client, target);
    // A connect answered with retry must leave no client registered at the target.
    EXPECT_EQ(target.getClientPortsSum(), 0u);
}

TEST(MailSlotCarrier, DelayedEventsWakeThePeerAtTheNextSendOrFlush)
{
    MailSlotSettings env;
    ServerAndClient pair(ConBehave_Default);
    ASSERT_TRUE(pair.connect());
    EventPortManager& managerA = pair.managerA;
    EventPortManager& managerB = pair.managerB;
    RecordingPort& client = pair.client;
    RecordingPort& server = pair.server;
    MailSlotCarrier* serverCarrier = carrierOf<MailSlotCarrier>(server);
    ASSERT_NE(serverCarrier, nullptr);
    MailSlotCarrierManager* b = serverCarrier->getMailSlotCarrierManager();
    // The inbox has to be quiet after connecting, or the checks below could not tell a delayed
    // send from one that wakes the peer.
    ASSERT_FALSE(b->isInboxSignalled());

    auto send = [&](std::uint32_t value, std::uint32_t behave) {
        MemoryHolder event = PortTest::holderWith(value);
        return client.sendServerPort(0, 3, &event, nullptr, behave);
    };
    // Values 0 to 2 are accepted but raise no signal; the peer learns of them when managerA
    // finishes its active term.
    for (std::uint32_t value = 0; value < 3; ++value)
        ASSERT_EQ(send(value, EvtBehave_CanDelay), EvtRes_Success);
    EXPECT_FALSE(b->isInboxSignalled());
    managerA.finishActiveTerm(0);
    EXPECT_TRUE(b->isInboxSignalled());
    // The second batch gets no flush. Values 3 to 5 are delayed again and 6 is not, so the last
    // send has to cover the three before it. This batch is judged by what arrives, not by the
    // signal.
    for (std::uint32_t value = 3; value < 6; ++value)
        ASSERT_EQ(send(value, EvtBehave_CanDelay), EvtRes_Success);
    ASSERT_EQ(send(6, EvtBehave_Void), EvtRes_Success);

    managerB.lock();
    ASSERT_TRUE(pumpUntil(managerB, [&] { return server.received.size() == 7; }));
    managerB.unlock();
    // Delayed and undelayed events must keep one common order, that of sending.
    for (std::uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(server.received[i].value, i);
    EXPECT_EQ(server.received[0].sender, "C");
}

TEST(MailSlotCarrier, CraftedMessagesAreDropped)
{
    MailSlotSettings env;
    ServerAndClient pair(ConBehave_Default);
    ASSERT_TRUE(pair.connect());
    EventPortManager& managerB = pair.managerB;
    RecordingPort& server = pair.server;
    MailSlotCarrier* carrier = carrierOf<MailSlotCarrier>(server);
    ASSERT_NE(carrier, nullptr);
    MailSlotCarrierManager* b = carrier->getMailSlotCarrierManager();
    // The handle under which the server registered its client. A message has to carry it as sender
    // to reach the port.
    const std::uint64_t clientId = carrier->getRegisteredCarrierHandle(0);
    ASSERT_NE(clientId, MailSlotCarrierManager::Handle_Void);

    // Builds a raw message: a 32-byte header, then the payload. The claimed size is separate from
    // the real one so the two can disagree: a claim of 8 with a payload of 4 gives a 36-byte
    // message whose header promises 40. The first payload byte is 7 and the rest zero, which the
    // port reads as the value 7.
    auto message = [&](std::uint16_t kind, std::uint64_t sender, std::uint32_t claimedSize, std::size_t payload) {
        std::vector<unsigned char> bytes(32 + payload, 0);
        event_header_t header;
        header.kind = kind;
        header.receiver = carrier->getLinkId();
        header.sender = sender;
        header.size = claimedSize;
        header.type = 5;
        header.write(bytes.data());
        if (payload >= 4)
            bytes[32] = 7;
        return bytes;
    };
    // Two stages are told apart. readEvent turns away messages of the wrong form, while an
    // unregistered sender passes it and is dropped only in execEvent.
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
        bool read;      // readEvent takes it
        bool delivered; // the port sees it
    } cases[] = {
        {"shorter than a header", std::vector<unsigned char>(20, 0), false, false},
        {"payload size not the message's", message(EventKind_Async, clientId, 8, 4), false, false},
        {"kind made only inside a manager", message(EventKind_DeferredConnect, clientId, 4, 4), false, false},
        {"unknown kind", message(9, clientId, 4, 4), false, false},
        {"sender the server never registered", message(EventKind_Async, clientId + 1000, 4, 4), true, false},
        {"the registered client", message(EventKind_Async, clientId, 4, 4), true, true},
    };
    // Writing straight to the inbox path bypasses the client port, so the bytes arrive exactly as
    // composed.
    Win32::MailSlotWriter writer;
    ASSERT_TRUE(writer.open(b->getInboxPath()));
    managerB.lock();
    for (const auto& c : cases) {
        // Emptied in each round, so the count below covers this case alone.
        server.received.clear();
        ASSERT_EQ(writer.write(c.bytes.data(), c.bytes.size()), Win32::MailSlotWriter::Write::Done) << c.what;
        MemoryHolder holder;
        const std::uint32_t read = b->readEvent(0, holder);
        EXPECT_EQ(read == EvtRes_Success, c.read) << c.what;
        if (read == EvtRes_Success)
            b->execEvent(holder);
        EXPECT_EQ(server.received.size(), c.delivered ? 1u : 0u) << c.what;
        if (c.delivered) {
            EXPECT_EQ(server.received[0].value, 7u);
        }
        // A refused message must be consumed too; left in the inbox, it would be read in place of
        // the next case.
        EXPECT_EQ(b->readEvent(0, holder), EvtRes_DoNothing) << c.what << ": taken off the inbox";
    }
    managerB.unlock();

    unsigned char header[32] = {};
    event_header_t valid;
    valid.kind = EventKind_Async;
    valid.write(header);
    // The same 32-byte header, with no payload, is tried with three uids, so the uid alone
    // decides: the process's own is accepted, another one and -1 are not.
    EXPECT_TRUE(MailSlotCarrierManager::isAcceptable(32, static_cast<long>(::getuid()), header));
    EXPECT_FALSE(MailSlotCarrierManager::isAcceptable(32, static_cast<long>(::getuid()) + 1, header)) << "other uid";
    EXPECT_FALSE(MailSlotCarrierManager::isAcceptable(32, -1, header)) << "unknown sender";
}

TEST(MailSlotCarrier, LinkFilesThatLeadNowhereAreNotFollowed)
{
    MailSlotSettings env;
    EventPortManager manager(ConBehave_Default);
    std::string folder;
    ASSERT_TRUE(Win32::getUserFolder(folder));
    auto* mail = new MailSlotCarrierManager(&manager); // a second inbox
    // Declared after manager, so the carrier manager is deleted before the manager it was given.
    std::unique_ptr<MailSlotCarrierManager> owned(mail);
    const std::string inbox = mail->getInboxPath();
    // ASSERT_* returns only from this lambda, which must therefore return void; after a failure
    // here the test itself goes on.
    auto writeLink = [&](const char* name, const std::string& text) {
        const std::string path = mail->getLinkPath(name);
        ::unlink(path.c_str());
        // O_EXCL with the unlink before it ensures a newly created file, never one reached through
        // a leftover name.
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(file, 0);
        ASSERT_EQ(::write(file, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(file);
    };
    const std::string event = folder + "/wib-event-none";
    // A link file holds two strings, the inbox path and the event path, each ended by a zero byte.
    // The zero is appended as a char, because appending the literal "\0" would add nothing.
    writeLink("good", inbox + '\0' + event + '\0');
    writeLink("stale", folder + "/slot-999999-0" + '\0' + event + '\0');
    // The left side is a plain literal here, so the zero byte must come as a std::string; adding a
    // char would only move the pointer.
    writeLink("outside", "/tmp/elsewhere" + std::string(1, '\0') + event + '\0');
    // Starts with the right folder but climbs out of it, so comparing the prefix alone would let
    // it through.
    writeLink("upward", folder + "/../x" + '\0' + event + '\0');
    writeLink("long", inbox + '\0' + std::string(600, 'x') + '\0');
    // Differs from the good link only in the missing last zero byte.
    writeLink("unended", inbox + '\0' + event);
    const std::string good = mail->getLinkPath("good"), linked = mail->getLinkPath("linked");
    // The symlink leads to the good file, so its refusal comes from being a symlink, not from the
    // contents.
    ASSERT_EQ(::symlink(good.c_str(), linked.c_str()), 0);

    JSTD::JDebug::Capture quiet;
    const struct {
        const char* name;
        bool reachable;
    } cases[] = {
        {"good", true},  {"stale", false},   {"outside", false}, {"upward", false},
        {"long", false}, {"unended", false}, {"linked", false},  {"missing", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mail->canConnectCarrier(c.name, ConBehave_Void), c.reachable) << c.name;
    // The link was reachable just above; here the flag alone rules it out.
    EXPECT_FALSE(mail->canConnectCarrier("good", ConBehave_DisableOtherProcess));
}

TEST(MailSlotCarrier, PublishingAndLocalEdges)
{
    MailSlotSettings env;
    EventPortManager manager(ConBehave_Default);
    RecordingPort first(&manager), second(&manager), lonely(&manager);
    ASSERT_EQ(first.makePublic("S", nullptr), EvtRes_Success);
    MailSlotCarrier* one = carrierOf<MailSlotCarrier>(first);
    ASSERT_NE(one, nullptr);
    const std::string link = one->getMailSlotCarrierManager()->getLinkPath("S");
    struct stat before, after;
    ASSERT_EQ(::stat(link.c_str(), &before), 0);
    ASSERT_EQ(second.makePublic("S", nullptr), EvtRes_Success);
    ASSERT_EQ(::stat(link.c_str(), &after), 0);
    // Both ports share one link file under the name. A replaced file would normally show another
    // inode number.
    EXPECT_EQ(before.st_ino, after.st_ino) << "the link file is not written again";
    MailSlotCarrier* two = carrierOf<MailSlotCarrier>(second);
    // A shared name does not mean a shared identity: each carrier has its own link id.
    EXPECT_NE(one->getLinkId(), two->getLinkId());

    // No client is registered, so even index 0 is out of range.
    EXPECT_EQ(one->sendRegisteredCarrier(0, 1, nullptr, nullptr, 0), EvtRes_OutOfIndex);
    EXPECT_EQ(one->disconnect(nullptr), EvtRes_DoNothing) << "never connected";
    first.makeLocal(nullptr);
    EXPECT_EQ(::stat(link.c_str(), &after), 0) << "still used by the second port";
    second.makeLocal(nullptr);
    EXPECT_NE(::stat(link.c_str(), &after), 0) << "removed with its last user";
}

TEST(MailSlotCarrier, ReplyAfterTheTimeOutAnswersNoLaterCall)
{
    MailSlotSettings env;
    // Set before the pair is created, replacing the 20000 of MailSlotSettings, so the deliberate
    // time-out comes after one second.
    env.set("EVTSRV_SYNC_TIME_OUT_TIME", "1000");
    ServerAndClient pair(ConBehave_Default);
    ASSERT_TRUE(pair.connect());
    expectLateReplyAnswersNoLaterCall(pair);
}

TEST(MailSlotCarrier, PortHandlersThatEndTheirOwnCarrier)
{
    MailSlotSettings env;
    // Every wait here is answered.
    expectDeferredClientRefusedByAServerGoingLocal(ConBehave_Default, [](EventPort&) {});
    // Waits that go unanswered last one second.
    env.set("EVTSRV_SYNC_TIME_OUT_TIME", "1000");
    // One try in place of three, which keeps the unanswered connects short as well.
    env.set("EVTSRV_CONNECT_RETRY_TIMES", "1");
    expectServerEndingWhatItTakesIn(ConBehave_Default, [](EventPort&) {});
    ServerAndClient pair(ConBehave_Default);
    ASSERT_TRUE(pair.connect());
    expectClientDisconnectingInsideItsHandler(pair);
}

TEST(MailSlotCarrier, WithoutItsManagerACarrierAnswersIpcPortError)
{
    MailSlotSettings env;
    ServerAndClient pair(ConBehave_Default);
    ASSERT_TRUE(pair.connect());
    // The getter is passed as a member pointer so that the shared check can reach this carrier's
    // own manager type; the last argument is the answer expected of this kind of carrier.
    expectCarriersWithoutTheirManagers(pair, &MailSlotCarrier::getMailSlotCarrierManager, EvtRes_IpcPortError);
}
