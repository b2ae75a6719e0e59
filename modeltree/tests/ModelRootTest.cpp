/*
 * Runs server and client roots in one process and checks which events pass between them and what
 * these leave in the value memory. The fixture starts one server; tests connect further trees,
 * which log every event before the base class handles it, or bare ports that send hand-made
 * payloads. Events arrive before the sending call returns, so tests clear the logs, make one call
 * and compare types, payloads, updater logs and values at once. Time passes only through the
 * argument of finishActiveTerm. Reference counts, holding, changes during a send and a server
 * without shared memory are covered as well.
 */
#include "modeltree/ModelRoot.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "eventports/MemoryPool.h"
#include "modeltree/ModelLeaf.h"
#include "modeltree/ModelLeafString.h"
#include "modeltree/ModelLeaves.h"
#include "modeltree/tests/ModelTestTree.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RecordingPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>

using namespace ModelSrv;
using EvtSrv::MemoryHolder;
using ModelTest::RecordingUpdater;

namespace {

constexpr const char* ServerName = "Model_Test";

// Splits a payload into words of four bytes. It goes through the pointer and leaves the holder's
// read position alone, so the base class can still parse the request afterwards. Bytes beyond the
// last full word are dropped: 10 bytes give two words.
std::vector<std::uint32_t> words(const MemoryHolder& holder)
{
    std::vector<std::uint32_t> out(holder.getSize() / 4);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::uint32_t>(ByteOrder::load(holder.getPointer() + 4 * i, 4, false));
    return out;
}

// The payload is a copy, so it can be examined after the request holder is gone.
struct Event {
    std::uint32_t type;
    std::vector<std::uint32_t> payload;
};

// The same tree on every side: child 0 "block" holds three leaves (ids 0,
// 1, 2), then a string (id 1) and a two-element array (id 2).
class Tree : public ModelRoot {
public:
    explicit Tree(EvtSrv::EventPortManager* manager)
        : ModelRoot(manager)
    {
    }

    std::uint32_t receiveMain(const char* sender, std::uint32_t type, MemoryHolder* request,
                              MemoryHolder* reply) override
    {
        // Noted before the base class runs, so a refused event is listed too, and an event that
        // sets off others stands before them.
        received.push_back({type, words(*request)});
        return ModelRoot::receiveMain(sender, type, request, reply);
    }
    std::vector<std::uint32_t> typesReceived() const
    {
        std::vector<std::uint32_t> types;
        for (const Event& e : received)
            types.push_back(e.type);
        return types;
    }
    std::size_t countOf(std::uint32_t type) const
    {
        std::size_t n = 0;
        for (const Event& e : received)
            n += e.type == type ? 1 : 0;
        return n;
    }

    // The declaration order gives the child ids, and addresses in events are paths of such ids. A
    // member added or moved here changes the payloads written out in the tests below.
    ModelNode block{this, "block"};
    ModelLeaf<unsigned char> a{&block, "a"};
    ModelLeaf<unsigned short> b{&block, "b"};
    ModelLeaf<unsigned char> c{&block, "c"};
    ModelLeafString<16> text{this, "text"};
    ModelLeaves<unsigned char, 2> pair{this, "pair", nullptr, 2};
    std::vector<Event> received;
};

class ModelRoots : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(server.startAsServer(ServerName, true, nullptr), ModelRes_Success); }

    // CachePeriod_Stop asks for no periodic copies, so the events a client logs come from the
    // calls a test makes.
    void connect(Tree& client)
    {
        ASSERT_EQ(client.startAsClient(ServerName, ModelRoot::CachePeriod_Stop, EvtSrv::ConBehave_Void),
                  ModelRes_Success);
    }

    // A bare port that speaks to the server as a client with a hand-made
    // connection request: the subscriber id it asks for and the period.
    struct RawClient {
        RawClient(EvtSrv::EventPortManager* manager, const char* name)
            : port(manager)
            , name(name)
        {
        }
        std::uint32_t connect(std::uint16_t requestedId)
        {
            // The order of the two fields is the layout the server reads: the wanted id, then the
            // period. The reply is emptied first because a client may connect more than once, and
            // givenId reads from the start.
            MemoryHolder request;
            EvtSrv::writeUShort(request, requestedId);
            EvtSrv::writeULong(request, ModelRoot::CachePeriod_Stop);
            reply.clear();
            return port.connect(ServerName, name, &request, &reply, EvtSrv::ConBehave_Void);
        }
        // The subscriber id the server gave in its connection reply.
        std::uint16_t givenId()
        {
            // Rewinding makes this repeatable. The id is the second field, so the leading one has
            // to be read past.
            reply.rewind();
            std::uint32_t kind = 0;
            std::uint16_t id = 0;
            EvtSrv::readULong(reply, kind);
            EvtSrv::readUShort(reply, id);
            return id;
        }
        std::uint32_t send(std::uint32_t type, std::initializer_list<std::uint32_t> payload, MemoryHolder* answer)
        {
            MemoryHolder request;
            // Each value takes one word, the form in which the expected payloads are written as
            // well. The caller passes null as answer when the reply does not matter.
            for (std::uint32_t w : payload)
                EvtSrv::writeULong(request, w);
            return port.sendServerPort(type, &request, answer, 0);
        }
        EvtSrv::EventPort port;
        const char* name;
        MemoryHolder reply;
    };

    // The ports and the server are given the manager's address, so it has to be built before the
    // server and destroyed after it.
    PortTest::QuickSettings env;
    EvtSrv::EventPortManager manager{EvtSrv::ConBehave_Default};
    Tree server{&manager};
};

} // namespace

TEST_F(ModelRoots, AddressesNameThePathFromTheRoot)
{
    // Makes setChildPart callable from the test. It needs neither a manager nor a started root,
    // since an address depends on the shape of the tree alone.
    struct Probe : Tree {
        using ModelRoot::setChildPart;
        using Tree::Tree;
    } probe(nullptr);
    MemoryHolder holder;
    probe.setChildPart(&probe.c, holder);
    // Leaf c is child 2 of block, and block is child 0 of the root; 0xFFFF ends the path. The root
    // itself has an empty path, so its address is the end mark alone.
    EXPECT_EQ(words(holder), (std::vector<std::uint32_t>{0, 2, 0xFFFF}));
    MemoryHolder rootOnly;
    probe.setChildPart(&probe, rootOnly);
    EXPECT_EQ(words(rootOnly), (std::vector<std::uint32_t>{0xFFFF}));
}

TEST_F(ModelRoots, ClientSetReachesTheServerWithinTheCallAndComesBackAsUpdate)
{
    Tree client(&manager);
    connect(client);
    auto* serverUpdater = new RecordingUpdater<unsigned char>;
    server.c.addUpdater(serverUpdater, false, ModelPartIndex_All);
    auto* clientUpdater = new RecordingUpdater<unsigned char>;
    ASSERT_EQ(client.c.addUpdater(clientUpdater, false, ModelPartIndex_All), ModelRes_Success);
    // The updaters above caused subscription events. They are dropped here so that the set is the
    // only entry.
    server.received.clear();

    EXPECT_EQ(client.c.set(5, false), ModelRes_Success);

    ASSERT_EQ(server.received.size(), 1u);
    EXPECT_EQ(server.received[0].type, ModelRoot::EvtTyp_Model_Set);
    // The path 0, 2 and its end mark come first, then 0xFFFE for the whole part, a 0, and the
    // value 5 widened to a word.
    EXPECT_EQ(server.received[0].payload, (std::vector<std::uint32_t>{0, 2, 0xFFFF, 0xFFFE, 0, 5}));
    EXPECT_EQ(serverUpdater->log, "5@fffe;");
    // The client hears of its own change through the server's update and not directly from set:
    // one entry, matched by the single Update event in its log.
    EXPECT_EQ(clientUpdater->log, "5@fffe;");
    EXPECT_EQ(client.typesReceived(), (std::vector<std::uint32_t>{ModelRoot::EvtTyp_Model_Update}));
    // The client shares the server's value memory.
    EXPECT_EQ(static_cast<unsigned char>(client.c), 5);
    // On a client this is the id the server gave it, 1 for the first one. A later test uses it to
    // address an update to that client.
    EXPECT_EQ(client.getSubscriberIdCounter(), 1);
}

TEST_F(ModelRoots, EventsThatNameNoPartOrNoTypeAreRefused)
{
    RawClient raw(&manager, "raw");
    ASSERT_EQ(raw.connect(0), EvtSrv::EvtRes_Success);
    // Created after the connection, so the text searched below holds just what the refused event
    // wrote.
    JSTD::JDebug::Capture capture;
    // Block has the children 0 to 2, so the path 0, 9 leads nowhere.
    EXPECT_EQ(raw.send(ModelRoot::EvtTyp_Model_Get, {0, 9, 0xFFFF, 0xFFFE}, nullptr), ModelRes_StructureFailed);
    EXPECT_NE(capture.text().find("ModelRoot::receiveMain:: can't get child part! / event[11]:[raw]->["),
              std::string::npos);
    // An empty payload has no path to follow, which counts as the same error.
    EXPECT_EQ(raw.send(ModelRoot::EvtTyp_Model_Get, {}, nullptr), ModelRes_StructureFailed);
    // The address is valid here, the root itself, but no event has the number 18. The result
    // differs from that of a wrong path.
    EXPECT_EQ(raw.send(18, {0xFFFF}, nullptr), EvtSrv::EvtRes_UnknownError);
}

TEST_F(ModelRoots, IndexesAndLengthsFromOutsideAreCheckedBeforeAnythingIsWritten)
{
    RawClient raw(&manager, "raw");
    ASSERT_EQ(raw.connect(0), EvtSrv::EvtRes_Success);
    // Values the checks can recognise: pair becomes 0, 4 and the text "keep", so a stray write to
    // either shows.
    server.pair[1] = 4;
    server.text = "keep";
    // Reads from the server root itself, not through an event, so the checks do not depend on the
    // path under test.
    const auto pairValue = [this](std::uint16_t i) {
        unsigned char v[2] = {};
        server.pair.get(v, ModelPartIndex_All, false);
        return v[i];
    };
    const auto textValue = [this] {
        char v[16] = {};
        server.text.getFromServer(v, ModelPartIndex_All, &server, false);
        return std::string(v);
    };
    struct Case {
        const char* what;
        std::uint32_t type;
        std::vector<std::uint32_t> payload;
    };
    // Each payload starts with a path: 2 for pair, 1 for text. The pair has elements 0 and 1, so
    // index 2 is the first one outside, and 0xFFFD lies just below the mark for the whole part.
    // The text leaf holds 16 bytes: a string of 20 is too long and an image of 4 too short. The
    // announced 12 and 64 bytes are more than the single word that follows them.
    const std::vector<Case> cases = {
        {"set element 2 of 2", ModelRoot::EvtTyp_Model_Set, {2, 0xFFFF, 2, 0, 9}},
        {"set element 0xFFFD", ModelRoot::EvtTyp_Model_Set, {2, 0xFFFF, 0xFFFD, 1, 9}},
        {"set without value", ModelRoot::EvtTyp_Model_Set, {2, 0xFFFF, 1, 0}},
        {"holder image of element 7", ModelRoot::EvtTyp_Model_DeserializeFromHolder, {2, 0xFFFF, 7, 1, 9}},
        {"string longer than the leaf",
         ModelRoot::EvtTyp_Model_Set,
         {1, 0xFFFF, 0xFFFE, 0, 20, 0x41414141, 0x41414141, 0x41414141, 0x41414141, 0x41414141}},
        {"string length past the payload", ModelRoot::EvtTyp_Model_Set, {1, 0xFFFF, 0xFFFE, 0, 12, 0x41414141}},
        {"flat image shorter than the leaf",
         ModelRoot::EvtTyp_Model_DeserializeFromMemory,
         {1, 0xFFFF, 4, 0xFFFE, 1, 0x41414141}},
        {"flat image size past the payload",
         ModelRoot::EvtTyp_Model_DeserializeFromMemory,
         {1, 0xFFFF, 64, 0xFFFE, 1, 0x41414141}},
        {"get element 2 of 2", ModelRoot::EvtTyp_Model_Get, {2, 0xFFFF, 2}},
    };
    for (const Case& c : cases) {
        MemoryHolder request;
        for (std::uint32_t w : c.payload)
            EvtSrv::writeULong(request, w);
        MemoryHolder reply;
        EXPECT_EQ(raw.port.sendServerPort(c.type, &request, &reply, 0), ModelRes_OutOfRange) << c.what;
        // Both parts are compared after every case, so a stray write is reported with the name of
        // the case that made it.
        EXPECT_EQ(pairValue(0), 0) << c.what;
        EXPECT_EQ(pairValue(1), 4) << c.what;
        EXPECT_EQ(textValue(), "keep") << c.what;
    }
    // Within bounds the same events work.
    EXPECT_EQ(raw.send(ModelRoot::EvtTyp_Model_Set, {2, 0xFFFF, 0, 0, 9}, nullptr), ModelRes_Success);
    EXPECT_EQ(pairValue(0), 9);
}

TEST_F(ModelRoots, CheckedSubscriptionCorrectsOnlyAStaleClient)
{
    Tree first(&manager);
    Tree second(&manager);
    connect(first);
    connect(second);
    server.a = 3;
    // The second client is a subscriber, so a correction sent to everyone instead of to the asking
    // client would turn up in its log.
    ASSERT_EQ(second.a.addUpdater(new RecordingUpdater<unsigned char>, false, ModelPartIndex_All), ModelRes_Success);
    first.received.clear();
    second.received.clear();

    const unsigned char same = 3;
    // The server compares the value sent along with its own. Both are 3, so the subscription
    // succeeds and no update follows.
    EXPECT_EQ(first.a.subscribeToServer(&first, SubscribeBehave_CheckUpdate, &same, ModelPartIndex_All),
              ModelRes_Success);
    EXPECT_TRUE(first.received.empty());
    const unsigned char stale = 1;
    EXPECT_EQ(first.a.subscribeToServer(&first, SubscribeBehave_CheckUpdate, &stale, ModelPartIndex_All),
              ModelRes_Success);
    ASSERT_EQ(first.received.size(), 1u);
    EXPECT_EQ(first.received[0].type, ModelRoot::EvtTyp_Model_Update);
    // The correction carries the server's value, 3, for the whole of leaf a, at path 0, 0.
    EXPECT_EQ(first.received[0].payload, (std::vector<std::uint32_t>{0, 0, 0xFFFF, 0xFFFE, 3}));
    EXPECT_TRUE(second.received.empty());
}

TEST_F(ModelRoots, RequestedUpdateGoesToTheRequesterOrToEveryone)
{
    Tree first(&manager);
    Tree second(&manager);
    connect(first);
    connect(second);
    auto* serverUpdater = new RecordingUpdater<unsigned short>;
    // All three roots listen to b, so each could receive the update and the counts below tell who
    // did.
    server.b.addUpdater(serverUpdater, false, ModelPartIndex_All);
    first.b.addUpdater(new RecordingUpdater<unsigned short>, false, ModelPartIndex_All);
    second.b.addUpdater(new RecordingUpdater<unsigned short>, false, ModelPartIndex_All);
    first.received.clear();
    second.received.clear();

    // Without the flag for everyone only the asking client is answered; even the server's own
    // updater stays silent.
    EXPECT_EQ(first.b.requestUpdateToServer(&first, ModelPartIndex_All, false, nullptr), ModelRes_Success);
    EXPECT_EQ(first.countOf(ModelRoot::EvtTyp_Model_Update), 1u);
    EXPECT_EQ(second.countOf(ModelRoot::EvtTyp_Model_Update), 0u);
    EXPECT_EQ(serverUpdater->log, "");

    EXPECT_EQ(first.b.requestUpdateToServer(&first, ModelPartIndex_All, true, nullptr), ModelRes_Success);
    EXPECT_EQ(first.countOf(ModelRoot::EvtTyp_Model_Update), 2u);
    EXPECT_EQ(second.countOf(ModelRoot::EvtTyp_Model_Update), 1u);
    // The server's updater is served with the clients this time. The value is 0 because b was
    // never set.
    EXPECT_EQ(serverUpdater->log, "0@fffe;");

    // With the client's value equal to the server's nothing is sent.
    const unsigned short same = 0;
    first.b.requestUpdateToServer(&first, ModelPartIndex_All, false, &same);
    // The count stays at 2, the two updates from before.
    EXPECT_EQ(first.countOf(ModelRoot::EvtTyp_Model_Update), 2u);
}

TEST_F(ModelRoots, SubscriberIdsAreUniqueAndNeverReserved)
{
    RawClient one(&manager, "one");
    RawClient two(&manager, "two");
    ASSERT_EQ(one.connect(0), EvtSrv::EvtRes_Success);
    ASSERT_EQ(two.connect(0), EvtSrv::EvtRes_Success);
    // An asked id of 0 leaves the choice to the server, which numbers its clients from 1.
    EXPECT_EQ(one.givenId(), 1);
    EXPECT_EQ(two.givenId(), 2);

    // A client that reconnects with its id keeps it.
    ASSERT_EQ(two.port.disconnect(nullptr, nullptr), EvtSrv::EvtRes_Success);
    // Id 2 is free again after the disconnect, so the wish is granted.
    ASSERT_EQ(two.connect(2), EvtSrv::EvtRes_Success);
    EXPECT_EQ(two.givenId(), 2);

    // An id that another client holds, or a reserved one, is not given.
    RawClient copycat(&manager, "copycat");
    RawClient server_(&manager, "pretends-server");
    RawClient all(&manager, "pretends-all");
    // Asking for an id that cannot be given is no failure: the connection succeeds, and the reply
    // names another id. A client has to use the id from the reply.
    ASSERT_EQ(copycat.connect(1), EvtSrv::EvtRes_Success);
    ASSERT_EQ(server_.connect(SubscriberId_Server), EvtSrv::EvtRes_Success);
    ASSERT_EQ(all.connect(SubscriberId_Void), EvtSrv::EvtRes_Success);
    std::vector<std::uint16_t> given = {one.givenId(), two.givenId(), copycat.givenId(), server_.givenId(),
                                        all.givenId()};
    // Checks every pair once, and each id against the reserved ones and 0.
    for (std::size_t i = 0; i < given.size(); ++i) {
        EXPECT_NE(given[i], SubscriberId_Server);
        EXPECT_NE(given[i], SubscriberId_Void);
        EXPECT_NE(given[i], 0);
        for (std::size_t j = i + 1; j < given.size(); ++j)
            EXPECT_NE(given[i], given[j]);
    }
    // Five ports are connected. The reconnected one counts once, so its first connection left no
    // entry behind.
    EXPECT_EQ(server.getPortInfos().size(), 5u);

    // Updates follow the ids: the copycat's subscription reaches the copycat.
    MemoryHolder subscribe;
    // The path 0, 0 with its end mark names leaf a; the last word is the subscription's behaviour,
    // with no option set.
    for (std::uint32_t w : {0u, 0u, 0xFFFFu, 0u})
        EvtSrv::writeULong(subscribe, w);
    ASSERT_EQ(copycat.port.sendServerPort(ModelRoot::EvtTyp_Model_Subscribe, &subscribe, nullptr, 0), ModelRes_Success);
    ASSERT_NE(server.a.getSubscriberIds(), nullptr);
    // The entry is the id the server gave, not the 1 that was asked for, so updates for this port
    // do not go to the client that holds 1.
    EXPECT_EQ(*server.a.getSubscriberIds(), std::vector<std::uint16_t>{copycat.givenId()});
}

TEST_F(ModelRoots, PeriodicCopiesGoToClientsWhosePeriodHasCome)
{
    Tree fast(&manager);
    Tree slow(&manager);
    for (auto [client, period] : {std::pair{&fast, 100u}, std::pair{&slow, 250u}}) {
        // Starting locally first gives the client memory of its own, hence Role_OwnCopy. Without
        // this step it would share the server's memory and see the 42 at once, with no copy to
        // wait for.
        ASSERT_EQ(client->startAsLocalClient(true), ModelRes_Success);
        ASSERT_EQ(client->startAsClient(ServerName, period, EvtSrv::ConBehave_Void), ModelRes_Success);
        EXPECT_EQ(client->getRoleFlags(), ModelRoot::Role_Client | ModelRoot::Role_OwnCopy);
    }
    server.a = 42;
    fast.received.clear();
    slow.received.clear();

    // After 100 the fast client's period is reached, while the slow one still lacks 150.
    server.finishActiveTerm(100);
    ASSERT_EQ(fast.received.size(), 1u);
    EXPECT_EQ(fast.received[0].type, ModelRoot::EvtTyp_Model_DeserializeFromHolder);
    const std::vector<std::uint32_t> start(fast.received[0].payload.begin(), fast.received[0].payload.begin() + 3);
    // A copy covers the whole tree: an empty path with its end mark, then 0xFFFE for all of the
    // part, and a 0.
    EXPECT_EQ(start, (std::vector<std::uint32_t>{0xFFFF, 0xFFFE, 0}));
    EXPECT_TRUE(slow.received.empty());
    // The copy landed in the client's own memory.
    EXPECT_EQ(static_cast<unsigned char>(fast.a), 42);
    EXPECT_EQ(static_cast<unsigned char>(slow.a), 0);

    // The slow client's time adds up over the calls: 100 and 150 make its 250.
    server.finishActiveTerm(150);
    EXPECT_EQ(slow.received.size(), 1u);
    EXPECT_EQ(static_cast<unsigned char>(slow.a), 42);
}

TEST_F(ModelRoots, UnsubscriptionCountsAsCompleteAfterTheCarriersDelay)
{
    Tree client(&manager);
    connect(client);
    client.a.unsubscribeToServer(&client);
    // The limit itself is not enough: at 1000 the wait is still on, and one more completes it.
    client.finishActiveTerm(1000);
    EXPECT_FALSE(client.isCompletedUnsubscribe());
    client.finishActiveTerm(1);
    EXPECT_TRUE(client.isCompletedUnsubscribe());

    // A socket carrier has the longer delay, 3000 instead of 1000. The new unsubscription below
    // starts the wait again, after the first one had already counted as complete.
    client.notifyConnectCarrierKind(EvtSrv::CarrierKind_Socket);
    client.a.unsubscribeToServer(&client);
    client.finishActiveTerm(3000);
    EXPECT_FALSE(client.isCompletedUnsubscribe());
    client.finishActiveTerm(1);
    EXPECT_TRUE(client.isCompletedUnsubscribe());
}

TEST_F(ModelRoots, FirstUpdaterSubscribesOnceWithTheValueRead)
{
    Tree client(&manager);
    connect(client);
    server.a = 7;
    server.received.clear();
    auto* first = new RecordingUpdater<unsigned char>;
    EXPECT_EQ(client.a.addUpdater(first, true, ModelPartIndex_All), ModelRes_Success);
    // One entry, not two: the value was read and handed over once, and the subscription brought no
    // second update because the server found the same 7.
    EXPECT_EQ(first->log, "7@fffe;");
    ASSERT_EQ(server.typesReceived(), std::vector<std::uint32_t>{ModelRoot::EvtTyp_Model_Subscribe});
    // Path 0, 0 and its end mark, the request to compare, 0xFFFE for the whole part, and the 7 the
    // client has read.
    EXPECT_EQ(server.received[0].payload,
              (std::vector<std::uint32_t>{0, 0, 0xFFFF, SubscribeBehave_CheckUpdate, 0xFFFE, 7}));

    auto* second = new RecordingUpdater<unsigned char>;
    EXPECT_EQ(client.a.addUpdater(second, true, ModelPartIndex_All), ModelRes_Success);
    EXPECT_EQ(second->log, "7@fffe;");
    // The part is subscribed already, so the second updater gets its first value without another
    // event to the server.
    EXPECT_EQ(server.received.size(), 1u);

    // Null stands for all updaters. With the last one gone, the client unsubscribes.
    client.a.removeUpdater(nullptr, true);
    EXPECT_EQ(server.typesReceived().back(), ModelRoot::EvtTyp_Model_Unsubscribe);
    EXPECT_TRUE(client.a.isInProcessUnsubscribe());

    // A subscription that never went out is not taken back.
    client.c.addUpdater(new RecordingUpdater<unsigned char>, false, ModelPartIndex_All);
    // Sets the mark of a subscription still to be sent, so that the removal below has to treat it
    // as one the server has not heard of.
    client.c.setInProcessSubscribe();
    const std::size_t before = server.received.size();
    EXPECT_EQ(client.c.removeUpdater(nullptr, true), ModelRes_Success);
    // No Unsubscribe event left the client; clearing the mark was enough.
    EXPECT_EQ(server.received.size(), before);
    EXPECT_FALSE(client.c.isInProcessSubscribe());
}

TEST_F(ModelRoots, UnsubscribingPartHearsNothingUntilTheServerConfirmsItsReturn)
{
    Tree client(&manager);
    connect(client);
    auto* updater = new RecordingUpdater<unsigned char>;
    client.a.addUpdater(updater, false, ModelPartIndex_All);
    // Ends the subscription but keeps the updater attached, which is why it can hear values again
    // after connect.
    client.a.disconnect(&client);
    ASSERT_TRUE(client.a.isInProcessUnsubscribe());

    const unsigned char value = 9;
    // Addressed to the client by its id, since the list no longer leads there. This stands for an
    // update that was under way when the client unsubscribed.
    server.a.sendUpdate(&value, ModelPartIndex_All, &server, client.getSubscriberIdCounter());
    // The event does reach the client's root, but the part, still waiting for its unsubscription,
    // does not pass it to the updater.
    EXPECT_EQ(client.countOf(ModelRoot::EvtTyp_Model_Update), 1u);
    EXPECT_EQ(updater->log, "");

    // Subscribing again before the unsubscription surely arrived asks the
    // server to confirm; the confirmation ends the wait.
    server.received.clear();
    client.a.connect(&client);
    ASSERT_EQ(server.received.size(), 1u);
    // The request asks for a confirmation and carries no value to compare.
    EXPECT_EQ(server.received[0].payload, (std::vector<std::uint32_t>{0, 0, 0xFFFF, SubscribeBehave_NotifyComplete}));
    EXPECT_EQ(client.countOf(ModelRoot::EvtTyp_Model_CompleteSubscribe), 1u);
    EXPECT_FALSE(client.a.isInProcessUnsubscribe());
    // The updater was attached all along and hears this value, but not the earlier 9.
    server.a = 4;
    EXPECT_EQ(updater->log, "4@fffe;");
}

TEST_F(ModelRoots, ClientReadsShapeAndImagesFromTheServer)
{
    Tree client(&manager);
    connect(client);
    // 513 is 2 * 256 + 1, so its two bytes differ and their order can be seen in the image below.
    server.b = 513;
    server.text = "name";

    std::vector<std::uint16_t> ids;
    EXPECT_EQ(client.getChildIdsFromServer(&client.block, ids), ModelRes_Success);
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{0, 1, 2}));
    std::vector<std::string> names;
    EXPECT_EQ(client.getChildNamesFromServer(&client, names), ModelRes_Success);
    EXPECT_EQ(names, (std::vector<std::string>{"block", "text", "pair"}));
    // Each of the three leaves takes four bytes, whatever the size of its type.
    EXPECT_EQ(client.getMemorySizeFromServer(&client.block, ModelPartIndex_All), 12u);
    EXPECT_EQ(client.getElementSumFromServer(&client.pair), 2);

    unsigned short b = 0;
    EXPECT_EQ(client.b.get(b, true), ModelRes_Success);
    EXPECT_EQ(b, 513);
    std::ostringstream text;
    EXPECT_EQ(client.text.save(text, ModelPartIndex_All), ModelRes_Success);
    // The text form puts the string's length on a line of its own before the characters; loading
    // below expects the same.
    EXPECT_EQ(text.str(), "4\nname\n");
    std::uint32_t size = 0;
    void* image = client.block.createMemoryImage(size, nullptr, ModelPartIndex_All);
    ASSERT_EQ(size, 12u);
    // Leaf b is second in the block and begins at byte 4. The values live in shared memory with
    // the low byte first: 1, then 2.
    EXPECT_EQ(static_cast<unsigned char*>(image)[4], 1);
    EXPECT_EQ(static_cast<unsigned char*>(image)[5], 2);

    // And writes them back.
    static_cast<unsigned char*>(image)[0] = 77;
    EXPECT_EQ(client.block.setMemoryImage(image, size, false, ModelPartIndex_All), ModelRes_Success);
    // Byte 0 of the image is leaf a, so the changed byte arrives there on the server.
    EXPECT_EQ(static_cast<unsigned char>(server.a), 77);
    ModelPart::destroyMemoryImage(image);
    std::istringstream newText("3\nabc\n");
    EXPECT_EQ(client.text.load(newText, false, ModelPartIndex_All), ModelRes_Success);
    char buffer[16] = {};
    server.text.getFromServer(buffer, ModelPartIndex_All, &server, false);
    EXPECT_STREQ(buffer, "abc");

    // With sending switched off nothing leaves the client.
    client.enableSendEventToServer(false);
    // The refusal is DoNothing and no error; the server's 77 shows that nothing arrived.
    EXPECT_EQ(client.a.set(1, false), ModelRes_DoNothing);
    EXPECT_EQ(static_cast<unsigned char>(server.a), 77);
}

TEST_F(ModelRoots, RootReRegisteredWhileSuspendedIsReleasedByResume)
{
    Tree local(&manager);
    ASSERT_EQ(local.startAsLocalServer("Model_Local", true), ModelRes_Success);
    manager.suspend(nullptr);
    ASSERT_TRUE(local.isHold());
    // Starting again under another name, stopping and starting once more all happen during the
    // suspension, so the root that resume meets was registered after suspend ran.
    ASSERT_EQ(local.startAsLocalServer("Model_Local_Again", true), ModelRes_Success);
    ASSERT_EQ(local.stop(true), ModelRes_Success);
    ASSERT_EQ(local.startAsLocalServer("Model_Local", true), ModelRes_Success);
    EXPECT_TRUE(local.isHold()) << "still held while the manager is suspended";
    manager.resume();
    // Resume has to release the root as it is registered now, not as it was when the manager was
    // suspended; otherwise it would stay held for good.
    EXPECT_FALSE(local.isHold());
    EXPECT_FALSE(server.isHold());
}

TEST_F(ModelRoots, ProxyHoldsTheServingRootUntilTheLastRelease)
{
    // Made with new and not deleted in this test: its lifetime is governed by the reference count
    // and ends with releaseModel.
    auto* root = new Tree(&manager);
    ASSERT_EQ(root->startAsServer("Model_Proxy", false, EvtSrv::MemoryPool::HeapMemory()), ModelRes_Success);
    ModelRoot* proxy = ModelRoot::getModelClientProxy(&manager, "Model_Proxy");
    // The server lives in the same process, so the proxy is the serving root itself and no client
    // is made. It adds one reference to the first one.
    ASSERT_EQ(proxy, root);
    EXPECT_EQ(root->getReferenceCount(), 2);
    ModelRoot::releaseModel(proxy);
    EXPECT_EQ(root->getReferenceCount(), 1);
    // An unknown name gives null, so a caller must check before using or releasing the proxy.
    EXPECT_EQ(ModelRoot::getModelClientProxy(&manager, "Nobody"), nullptr);
    ModelRoot::releaseModel(root);
    // The last release also takes the name away: asking for it again finds no server.
    EXPECT_EQ(ModelRoot::getModelClientProxy(&manager, "Model_Proxy"), nullptr);
}

namespace {

// A leaf that counts the server's events reaching it and runs a one-shot
// hook on the next one.
class HookLeaf : public ModelLeaf<unsigned char> {
public:
    using ModelLeaf<unsigned char>::ModelLeaf;
    std::uint32_t handleEvent(std::uint32_t eventType) override
    {
        ++events;
        // The hook is emptied before it is called. An event that comes back to this leaf while the
        // hook runs therefore does not start it again.
        if (auto once = std::exchange(hook, nullptr))
            once();
        return ModelLeaf<unsigned char>::handleEvent(eventType);
    }
    std::function<void()> hook;
    int events = 0;
};

class HookTree : public ModelRoot {
public:
    explicit HookTree(EvtSrv::EventPortManager* manager)
        : ModelRoot(manager)
    {
    }
    HookLeaf leaf{this, "leaf"};
};

} // namespace

TEST_F(ModelRoots, ClientsThatSubscribeOrUnsubscribeDuringASendChangeNothingUnderIt)
{
    HookTree hosting(&manager);
    ASSERT_EQ(hosting.startAsServer("Model_Hooks", true, nullptr), ModelRes_Success);
    // All three connect at once, but only the first two subscribe before the first send. Being
    // connected does not make a client hear the leaf's events.
    HookTree one(&manager), two(&manager), three(&manager);
    for (HookTree* client : {&one, &two, &three})
        ASSERT_EQ(client->startAsClient("Model_Hooks", ModelRoot::CachePeriod_Stop, EvtSrv::ConBehave_Void),
                  ModelRes_Success);
    const auto subscribe = [](HookTree& client) {
        return client.leaf.addUpdater(new RecordingUpdater<unsigned char>, true, ModelPartIndex_All);
    };
    ASSERT_EQ(subscribe(one), ModelRes_Success);
    ASSERT_EQ(subscribe(two), ModelRes_Success);

    // The first client's handler makes the third subscribe: the server's
    // list grows (and moves) while the server walks it.
    one.leaf.hook = [&] { subscribe(three); };
    EXPECT_EQ(hosting.leaf.sendEvent(&hosting, ModelRoot::EvtTyp_Model_Initialize), ModelRes_Success);
    EXPECT_EQ(one.leaf.events, 1);
    // The second client is still reached although the list was changed during the first client's
    // turn.
    EXPECT_EQ(two.leaf.events, 1);
    EXPECT_EQ(three.leaf.events, 0) << "a subscriber joins from the next send";

    // Now the first client's handler makes the second unsubscribe: every
    // client subscribed when the send began hears it once.
    one.leaf.hook = [&] { two.leaf.removeUpdater(nullptr, true); };
    EXPECT_EQ(hosting.leaf.sendEvent(&hosting, ModelRoot::EvtTyp_Model_Initialize), ModelRes_Success);
    // The list now holds all three clients. The first reaches its second event and takes the
    // second client off the list, yet the third still gets exactly one and is neither skipped nor
    // served twice.
    EXPECT_EQ(one.leaf.events, 2);
    EXPECT_EQ(three.leaf.events, 1);
}

// Shared memory that cannot be created (here: a file-size limit that the
// region's size exceeds) leaves the server its values in process memory,
// said in one line; its clients in this process read them from the server.
TEST(ModelRootsWithoutSharedMemory, ServerKeepsItsValuesInProcessMemory)
{
    // The file-size limit and the ignored signal hold for a whole process, so they are set in a
    // child and leave the other tests alone.
    const TestSupport::ChildResult child =
        TestSupport::runTestInChild("ModelRootsWithoutSharedMemory.DISABLED_ServeWithoutSharedMemory");
    EXPECT_EQ(child.status, 0) << child.output;
}

// The prefix keeps this test out of normal runs; the test above starts it by its full name. If
// disabled tests are run as well, the check for the child skips it before the limit is set.
TEST(ModelRootsWithoutSharedMemory, DISABLED_ServeWithoutSharedMemory)
{
    if (!TestSupport::isTestChild())
        GTEST_SKIP() << "runs in a child process of ServerKeepsItsValuesInProcessMemory";
    // Exceeding the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the failing call returns an error, and the server can fall back to process memory.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{1024, 1024};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    PortTest::QuickSettings env;
    EvtSrv::EventPortManager manager{EvtSrv::ConBehave_Default};
    Tree server{&manager};
    {
        JSTD::JDebug::Capture capture;
        ASSERT_EQ(server.startAsServer("Model_Unshared", true, nullptr), ModelRes_Success);
        // The layers below report their own failure; the root says once
        // what it did about it.
        const std::string text = capture.text();
        // As many line ends as writes: each report comes out as one complete line in one write.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(capture.writes())) << text;
        EXPECT_NE(text.find("ModelRoot::startAsServer:: no shared memory for [Model_Unshared]; its values stay in "
                            "this process.\n"),
                  std::string::npos)
            << text;
    }
    EXPECT_EQ(server.b.set(700, false), ModelRes_Success);
    EXPECT_EQ(static_cast<unsigned short>(server.b), 700);

    Tree client{&manager};
    ASSERT_EQ(client.startAsClient("Model_Unshared", ModelRoot::CachePeriod_Stop, EvtSrv::ConBehave_Void),
              ModelRes_Success);
    // Without a shared region this client has no view of the server's memory, so the conversion
    // has to fetch the 700 from the server.
    EXPECT_EQ(static_cast<unsigned short>(client.b), 700);
    EXPECT_EQ(client.c.set(5, false), ModelRes_Success);
    EXPECT_EQ(static_cast<unsigned char>(server.c), 5);
    EXPECT_EQ(static_cast<unsigned char>(client.c), 5);
}
