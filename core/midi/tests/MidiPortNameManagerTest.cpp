/*
 * Tests how the port-name manager turns the transport's and the host's ports into raw lists,
 * sorted lists and a list of instruments. A test fills a fake proxy and the host answers, calls
 * refresh, then queries; the queries answer from what the last refresh recorded, so a changed port
 * shows up only after another refresh. Index 0 of a refreshed list is "Not Assigned", so ports and
 * instruments count from 1. Most tests replace the manager's three questions to the editor core by
 * overrides, and the last one lets it put them to a memory object.
 */
#include "core/midi/MidiPortNameManager.h"

#include "core/memory/N4VIMemAPI.h"
#include "core/midi/tests/StubMidiProxy.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

const QString kNotAssigned = QStringLiteral("Not Assigned");

// The id depends on name and direction alone, so a test can work out the expected id again without
// storing it. The prefix keeps an input and an output of the same name apart.
QUuid idOf(const QString& name, bool output)
{
    return QUuid::createUuidV5(QUuid(), (output ? QStringLiteral("out:") : QStringLiteral("in:")) + name);
}

// The transport's ports of both directions, keyed "<n>;<name>" as the
// transport keys them.
class FakePortProxy : public StubPortProxy {
public:
    // Replaces the ports of both directions, numbering each direction from 1. The number in the
    // key records a port's place in its list, which a map keyed by id does not keep.
    void setPorts(std::initializer_list<const char*> inputs, std::initializer_list<const char*> outputs)
    {
        maps[0].clear();
        maps[1].clear();
        int n = 0;
        for (const char* name : inputs)
            add(false, QString::number(++n) + u';' + QString::fromUtf8(name), idOf(QString::fromUtf8(name), false));
        n = 0;
        for (const char* name : outputs)
            add(true, QString::number(++n) + u';' + QString::fromUtf8(name), idOf(QString::fromUtf8(name), true));
    }
    void add(bool output, const QString& key, const QUuid& id) { maps[output].insert(id, key); }
};

// The manager with the editor core's answers set by the test.
class TestManager : public CMidiPortNameManager {
public:
    TestManager()
        : CMidiPortNameManager(nullptr)
    {
    }
    TMIDIProxyInOut* proxy = nullptr;
    int mode = 1;
    bool connected = false;
    // Stays filled when connected is false, so a test can tell whether the manager heeds the
    // answer or just takes the ports.
    QList<HostPort> host;

protected:
    TMIDIProxyInOut* midiProxy() override { return proxy; }
    int hostMode() override { return mode; }
    bool hostMidiPorts(QList<HostPort>& ports) override
    {
        ports = host;
        return connected;
    }
};

class PortNameManager : public ::testing::Test {
protected:
    // Puts the fake proxy in place but does not refresh, so each test starts with a manager that
    // has read nothing.
    void SetUp() override { manager.proxy = &ports; }
    FakePortProxy ports;
    TestManager manager;
};

// Puts "Not Assigned" in front, so the first name given stands at index 1, as in the manager's
// lists.
QStringList list(std::initializer_list<const char*> names)
{
    QStringList out{kNotAssigned};
    for (const char* name : names)
        out.append(QString::fromUtf8(name));
    return out;
}

} // namespace

TEST_F(PortNameManager, EmptyBeforeTheFirstRefreshThenNotAssignedAlone)
{
    EXPECT_TRUE(manager.instrumentNames().isEmpty());
    EXPECT_TRUE(manager.portNames(false).isEmpty());
    EXPECT_TRUE(manager.primaryHostPortNames().isEmpty());

    manager.refresh();
    for (const QStringList& names :
         {manager.instrumentNames(), manager.portNames(false), manager.portNames(true), manager.primaryPortNames(false),
          manager.primaryPortNames(true), manager.secondaryPortNames(false), manager.secondaryPortNames(true),
          manager.hostPortNames(), manager.primaryHostPortNames(), manager.secondaryHostPortNames()})
        EXPECT_EQ(names, QStringList{kNotAssigned});
    // "Not Assigned" as an instrument leads to "Not Assigned" as a port, which is index 0; -1 is
    // kept for an index or a port that does not exist.
    EXPECT_EQ(manager.instrumentPort4In(0), 0);
}

TEST_F(PortNameManager, ARefreshWithoutAPortAccessorChangesNothing)
{
    ports.setPorts({"Corvel TIRN6/TIRN8 Port1"}, {});
    manager.refresh();
    const QStringList before = manager.portNames(false);
    ASSERT_EQ(before, list({"Corvel TIRN6/TIRN8 Port1"}));

    // The ports are emptied first, so a refresh that did read them would show up as a changed
    // list.
    ports.setPorts({}, {});
    // This proxy offers no access to ports, unlike the fake one. The manager then keeps its old
    // lists, just as it does below without a proxy.
    StubMidiProxy plain;
    manager.proxy = &plain;
    manager.refresh();
    EXPECT_EQ(manager.portNames(false), before);
    manager.proxy = nullptr;
    manager.refresh();
    EXPECT_EQ(manager.portNames(false), before);
}

TEST_F(PortNameManager, TwoInstrumentsInTheStandAloneHost)
{
    // The second instrument is listed before the first, so that read order and sorted order
    // differ.
    ports.setPorts({"Synth: In", "Corvel TIRN6/TIRN8 2 Port1", "Corvel TIRN6/TIRN8 2 Port4", "Corvel TIRN6/TIRN8 Port1",
                    "Corvel TIRN6/TIRN8 Port4"},
                   {"Corvel TIRN6/TIRN8 2 Port1", "Corvel TIRN6/TIRN8 2 Port4", "Corvel TIRN6/TIRN8 Port1",
                    "Corvel TIRN6/TIRN8 Port4"});
    manager.refresh();
    EXPECT_EQ(manager.instrumentNames(), list({"TIRN6/TIRN8", "TIRN6/TIRN8 2"}));
    // Raw lists keep the read order; the sorted ones put the instrument first.
    EXPECT_EQ(manager.portNames(false).at(1), QStringLiteral("Synth: In"));
    EXPECT_EQ(manager.primaryPortNames(false),
              list({"Corvel TIRN6/TIRN8 Port1", "Corvel TIRN6/TIRN8 Port4", "Corvel TIRN6/TIRN8 2 Port1",
                    "Corvel TIRN6/TIRN8 2 Port4", "Synth: In"}));
    EXPECT_EQ(manager.primaryPortDisplayNames(true).at(1), QStringLiteral("TIRN6/TIRN8 Port1"));

    // The first instrument's ports, through the raw lists.
    EXPECT_EQ(manager.portId(manager.instrumentPort1In(1), false), idOf("Corvel TIRN6/TIRN8 Port1", false));
    // Instrument indices follow the sorted instrument names, but the port index they give belongs
    // to the raw list. Here instrument 1 has its port 4 in at raw index 5, behind "Synth: In",
    // both ports of the second instrument and its own port 1.
    EXPECT_EQ(manager.portId(manager.instrumentPort4In(1), false), idOf("Corvel TIRN6/TIRN8 Port4", false));
    EXPECT_EQ(manager.portId(manager.instrumentPort1Out(1), true), idOf("Corvel TIRN6/TIRN8 Port1", true));
    EXPECT_EQ(manager.portId(manager.instrumentPort4Out(1), true), idOf("Corvel TIRN6/TIRN8 Port4", true));
    const QUuid second = idOf("Corvel TIRN6/TIRN8 2 Port4", true);
    // An index into a sorted list is good only for that list's own id query. The same port is at 2
    // in the raw outputs, as the next check shows.
    EXPECT_EQ(manager.primaryPortId(manager.indexOfPrimaryPort(second, true), true), second);
    EXPECT_EQ(manager.indexOfPort(second, true), 2);
}

TEST_F(PortNameManager, InsideADawHostPortOneOutIsAHostPort)
{
    ports.setPorts({"Corvel TIRN6/TIRN8 Port1", "Corvel TIRN6/TIRN8 Port4"}, {"Corvel TIRN6/TIRN8 Port4"});
    manager.mode = 0;
    manager.connected = true;
    // Each host port is a name and an identifier, both as bytes. The instrument's port comes
    // second, so its raw index 2 differs from its place in the sorted list.
    manager.host = {{"Bus 1", "bus|1"}, {"Corvel TIRN6/TIRN8 Port1", "plug|\xe9"}};
    manager.refresh();
    EXPECT_EQ(manager.instrumentNames(), list({"TIRN6/TIRN8"}));
    EXPECT_EQ(manager.instrumentPort1In(1), -1);
    // In host mode 0 this index points into the host list, not into the transport's outputs, so it
    // has to be looked up with hostPortId.
    EXPECT_EQ(manager.instrumentPort1Out(1), 2);
    // Identifiers are Latin-1.
    EXPECT_EQ(manager.hostPortId(2), QStringLiteral("plug|\u00e9"));
    EXPECT_EQ(manager.primaryHostPortNames(), list({"Corvel TIRN6/TIRN8 Port1", "Bus 1"}));
    // Sorting moves "Bus 1" from raw index 1 to 2, behind the instrument's port.
    EXPECT_EQ(manager.indexOfPrimaryHostPort(QStringLiteral("bus|1")), 2);

    // Without a host connection the instrument lacks its port 1 out.
    manager.mode = 2;
    manager.connected = false;
    manager.refresh();
    // An instrument that lacks a port it needs is still listed, marked with "! ". The transport's
    // outputs hold just its port 4.
    EXPECT_EQ(manager.instrumentNames(), list({"! TIRN6/TIRN8"}));
    EXPECT_EQ(manager.hostPortNames(), QStringList{kNotAssigned});
}

TEST_F(PortNameManager, APortWithoutANameIsSkippedAndTheRestRead)
{
    // The direction mark is removed at either end of a name. What is empty after that is skipped
    // and takes no index, so "Other" is at 2 although its key number is 4.
    ports.setPorts({"<[Inp]>", "Corvel TIRN6/TIRN8 Port1<[Inp]>", "", "Other"}, {"<[Out]>Thru"});
    manager.refresh();
    EXPECT_EQ(manager.portNames(false), list({"Corvel TIRN6/TIRN8 Port1", "Other"}));
    EXPECT_EQ(manager.portNames(true), list({"Thru"}));
}

TEST_F(PortNameManager, StoredPortsAreFoundAgain)
{
    // The id is made from the old name while the port now carries a new one, which is what a
    // renamed port looks like.
    const QUuid kept = idOf("Old name", false);
    ports.add(false, QStringLiteral("1;New name"), kept);
    ports.add(false, QStringLiteral("2;Corvel TIRN6/TIRN8 Port4"), idOf("now", false));
    manager.mode = 0;
    manager.connected = true;
    manager.host = {{"Corvel TIRN6/TIRN8 Port1", "new|id"}};
    manager.refresh();

    // A stored identity that still exists comes back though renamed.
    EXPECT_EQ(manager.resolvePortId(kept, QStringLiteral("Old name"), false), kept);
    // A vanished one gives the same-named port's identity.
    EXPECT_EQ(manager.resolvePortId(idOf("gone", false), QStringLiteral("Corvel TIRN6/TIRN8 Port4"), false),
              idOf("now", false));
    // With neither the identity nor the name known, the result is a null id and not some other
    // port.
    EXPECT_TRUE(manager.resolvePortId(idOf("gone", false), QStringLiteral("nowhere"), false).isNull());
    // The name is searched in the asked direction alone: this port exists as an input, and there
    // are no outputs.
    EXPECT_TRUE(manager.resolvePortId(idOf("gone", false), QStringLiteral("Corvel TIRN6/TIRN8 Port4"), true).isNull());

    // A known identifier decides even when the stored name does not match; the name is used only
    // when the identifier is gone.
    EXPECT_EQ(manager.resolveHostPortId(QStringLiteral("new|id"), QStringLiteral("x")), QStringLiteral("new|id"));
    EXPECT_EQ(manager.resolveHostPortId(QStringLiteral("old|id"), QStringLiteral("Corvel TIRN6/TIRN8 Port1")),
              QStringLiteral("new|id"));
    EXPECT_TRUE(manager.resolveHostPortId(QStringLiteral("old|id"), QStringLiteral("x")).isEmpty());
}

TEST_F(PortNameManager, IndicesOutsideTheirListAnswerNothing)
{
    ports.setPorts({"Corvel TIRN6/TIRN8 Port1"}, {"Corvel TIRN6/TIRN8 Port1"});
    manager.refresh();
    // The port lists hold two entries, 0 and 1, so 2 is the first index past their end.
    for (int index : {-1, 2, 1000}) {
        EXPECT_EQ(manager.instrumentPort1In(index), -1) << index;
        EXPECT_EQ(manager.instrumentPort4In(index), -1) << index;
        EXPECT_EQ(manager.instrumentPort1Out(index), -1) << index;
        EXPECT_EQ(manager.instrumentPort4Out(index), -1) << index;
        EXPECT_TRUE(manager.portId(index, false).isNull()) << index;
        EXPECT_TRUE(manager.primaryPortId(index, true).isNull()) << index;
        EXPECT_TRUE(manager.secondaryPortId(index, true).isNull()) << index;
        EXPECT_TRUE(manager.hostPortId(index).isEmpty()) << index;
        EXPECT_TRUE(manager.primaryHostPortId(index).isEmpty()) << index;
        EXPECT_TRUE(manager.secondaryHostPortId(index).isEmpty()) << index;
    }
    EXPECT_EQ(manager.indexOfPort(idOf("absent", false), false), -1);
    EXPECT_EQ(manager.indexOfHostPort(QStringLiteral("absent")), -1);
}

TEST_F(PortNameManager, RepeatedRefreshesRebuildFromScratch)
{
    for (int round = 0; round < 20; ++round) {
        if (round % 2 == 0)
            ports.setPorts({"Corvel TIRN6/TIRN8 Port1", "Corvel TIRN6/TIRN8 Port4"},
                           {"Corvel TIRN6/TIRN8 Port1", "Corvel TIRN6/TIRN8 Port4"});
        else
            ports.setPorts({}, {});
        manager.refresh();
        // Two entries are "Not Assigned" and the instrument, one is "Not Assigned" alone. Entries
        // left over from an earlier round would make the size grow.
        EXPECT_EQ(manager.instrumentNames().size(), round % 2 == 0 ? 2 : 1) << round;
    }
    // Only the part up to the first ": " is cut off; later ones belong to the name.
    EXPECT_EQ(CMidiPortNameManager::portText(QStringLiteral("a: b: c")), QStringLiteral("b: c"));
}

namespace {

// A memory that answers the manager's three questions as the test sets them.
class RecordingMemory final : public N4VIMemAPI {
public:
    // The object lives on the heap and is given back with Release, not delete. finishConstruction
    // has to run before it is used.
    static RecordingMemory* make()
    {
        auto* memory = new RecordingMemory;
        finishConstruction(memory);
        return memory;
    }
    // A bare memory: the test builds what it needs around it.
    std::int32_t initialize() override { return ModelServiceIMemAPI::initialize(); }
    TMIDIProxyInOut* MAPI_getMIDIProxy(int which) override
    {
        proxyAsked.append(which);
        // Only proxy 0 exists, so a manager asking for another number would find no ports at all.
        return which == 0 ? proxy : nullptr;
    }
    int hostKind() override { return kind; }
    // A null list means that there is no host connection, whatever hostPorts holds.
    HostPortList* hostMidiPortList() override { return connected ? &hostPorts : nullptr; }

    TMIDIProxyInOut* proxy = nullptr;
    int kind = 2;
    bool connected = false;
    HostPortList hostPorts;
    QList<int> proxyAsked;
};

} // namespace

TEST(PortNameManagerOfAMemory, AsksTheMemoryForProxyHostModeAndHostPorts)
{
    RecordingMemory* memory = RecordingMemory::make();
    FakePortProxy ports;
    ports.setPorts({"Corvel TIRN6/TIRN8 Port1", "Corvel TIRN6/TIRN8 Port4"}, {"Corvel TIRN6/TIRN8 Port4"});
    memory->proxy = &ports;
    memory->kind = 0;
    memory->connected = true;
    memory->hostPorts = {{"Corvel TIRN6/TIRN8 Port1", "host|1"}};
    {
        // The manager uses the memory, so the block ends its life before the Release below.
        CMidiPortNameManager manager(memory);
        manager.refresh();
        // One refresh asks for the proxy once, and for number 0.
        EXPECT_EQ(memory->proxyAsked, QList<int>{0});
        EXPECT_EQ(manager.instrumentNames(), list({"TIRN6/TIRN8"}));
        EXPECT_EQ(manager.hostPortId(manager.instrumentPort1Out(1)), QStringLiteral("host|1"));
        EXPECT_EQ(manager.instrumentPort1In(1), -1);

        // The host mode is read at each call.
        memory->kind = 1;
        EXPECT_EQ(manager.instrumentPort1In(1), -1); // recorded without port 1 in
        memory->connected = false;
        manager.refresh();
        EXPECT_EQ(manager.instrumentNames(), list({"! TIRN6/TIRN8"}));
        // After the refresh in host mode 1 the transport's input counts as port 1 in, at raw index
        // 1. The instrument is marked incomplete because the outputs hold no port 1.
        EXPECT_EQ(manager.instrumentPort1In(1), 1);
        EXPECT_EQ(manager.hostPortNames(), QStringList{kNotAssigned});
    }
    memory->Release();
}
