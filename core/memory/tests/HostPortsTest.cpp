/*
 * Tests how memories in one process name, choose, open and hand back MIDI ports, and how a stored
 * document brings them back. A shared table plays the machine's ports, and every memory reaches it
 * through two fake proxies and its own port-name manager. The memories meet in the process-wide
 * port bookkeeping, which is read here under its mutex: a port is promised when chosen, in use
 * once opened, and a document that was refused waits for it. A release lets the waiting document
 * scan again later from the event loop, so such tests must pump events. After every test the
 * bookkeeping has to be empty.
 */
#include "core/constants/ProcessObjects.h"
#include "core/memory/InstrumentPortName.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/N4VQObject.h"
#include "core/midi/MidiPortNameManager.h"
#include "core/midi/PortNameStrategy.h"
#include "platform/memapi/IPrefsQuery.h"
#include "tests/support/FakeHostConnection.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/SettingsSandbox.h"
#include "transport/MIDIPortAccessor.h"
#include "transport/MIDIReader.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

// What portName answers for an identity found in neither map.
const QString kUnknown = QStringLiteral("<unknown port name>");

// The ports of the machine, both directions, keyed "<n>;<name>" as the
// transport keys them; an identity per name and direction.
struct PortTable {
    // Index 0 holds the inputs and 1 the outputs; a direction given as a bool indexes it directly.
    TSystemMIDIMap maps[2];
    // A refused port is still listed and still exists; it fails only when a proxy tries to open
    // it.
    QSet<QUuid> refused; // ports that fail to open
    QMutex mutex;

    static QUuid idOf(const QString& name, bool output)
    {
        // A version 5 UUID depends only on its input, so a test can work out a port's identity
        // without asking the table. The added sign keeps the input and the output of one name
        // apart.
        return QUuid::createUuidV5(QUuid(), name + (output ? u'>' : u'<'));
    }
    // Replaces both lists whole, so a port left out of the new list is gone from the machine.
    void set(const QStringList& inputs, const QStringList& outputs)
    {
        QMutexLocker lock(&mutex);
        const QStringList lists[2] = {inputs, outputs};
        for (int d = 0; d < 2; ++d) {
            maps[d].clear();
            // Counting starts again for each direction: the first input and the first output both
            // get the prefix "1;".
            int n = 0;
            for (const QString& name : lists[d])
                maps[d].insert(idOf(name, d == 1), QString::number(++n) + u';' + name);
        }
    }
    bool exists(const QUuid& id)
    {
        QMutexLocker lock(&mutex);
        return maps[0].contains(id) || maps[1].contains(id);
    }
};

// A MIDI proxy over the table: it opens ports that exist and are not
// refused. The normal-port proxy is also the port accessor.
class FakeProxy final : public TMIDIProxyInOut, public IMIDIPortAccessor {
public:
    // The table is held by reference and shared by the proxies of all memories, so it has to
    // outlive them.
    explicit FakeProxy(PortTable& t)
        : table(t)
    {
    }
    int read(int, const void*, bool, bool) override { return 0; }
    bool write(int, const void*) override { return false; }
    QUuid portIdentity(int direction) override
    {
        QMutexLocker lock(&mutex);
        // A direction other than 0 or 1 gives the null identity instead of reading past the array.
        return direction == 0 || direction == 1 ? open[direction] : QUuid();
    }
    bool openPorts(const QUuid& input, const QUuid& output) override
    {
        // The proxy's mutex is taken first and the table's second, inside exists(). No method here
        // takes them the other way round, so two threads can't block each other.
        QMutexLocker lock(&mutex);
        bool all = true;
        const QUuid ids[2] = {input, output};
        for (int d = 0; d < 2; ++d) {
            // A null identity means "no port wanted" and counts as success. A port that can't be
            // opened leaves its direction closed but doesn't stop the other: with a good input and
            // a refused output the input opens, the output is null and the result is false.
            const bool ok = ids[d].isNull() || (table.exists(ids[d]) && !table.refused.contains(ids[d]));
            open[d] = ok ? ids[d] : QUuid();
            all &= ok;
        }
        return all;
    }
    void setNormalPort(bool) override {}
    // Two null identities close both directions, as openPorts treats them as nothing wanted.
    void closePorts() override { openPorts({}, {}); }

    // Does nothing because the proxies are plain members of PortMemory and end with it.
    void Release() override {}
    QUuid portIdentity(const QString&, bool) const override { return {}; }
    QString portName(const QUuid& identity) const override
    {
        // Locks just the table: the search covers the ports of the machine, not those this proxy
        // has open.
        QMutexLocker lock(&table.mutex);
        for (const TSystemMIDIMap& map : table.maps)
            if (map.contains(identity))
                return map.value(identity);
        return kUnknown;
    }
    int numberOfPlugs(bool direction) const override
    {
        QMutexLocker lock(&table.mutex);
        return static_cast<int>(table.maps[direction].size());
    }
    const TSystemMIDIMap& plugs(bool direction) const override { return table.maps[direction]; }

private:
    PortTable& table;
    mutable QMutex mutex;
    QUuid open[2];
};

// A memory with its two MIDI proxies attached and its port-name manager
// over the port table.
class PortMemory final : public N4VIMemAPI {
public:
    // The test installs its own bridge: only the model service's initialisation.
    std::int32_t initialize() override { return ModelServiceIMemAPI::initialize(); }
    static PortMemory* make(PortTable& table)
    {
        auto* memory = new PortMemory(table);
        // Comes before the proxies are attached, on an object whose constructor has already ended.
        finishConstruction(memory);
        // Slot 0 is the normal pair and slot 1 the editor pair. The addresses stay valid because
        // both proxies are members of the memory.
        memory->MAPI_setMIDIProxy(&memory->normal, nullptr, 0, nullptr);
        memory->MAPI_setMIDIProxy(&memory->editor, nullptr, 1, nullptr);
        return memory;
    }
    // Gives the memory a manager of its own, which reads the fake table instead of the real ports.
    CMidiPortNameManager* portNameManager() override { return &manager; }
    void attach(VstIVstConnect* connection) { setHostConnection(connection); }

    FakeProxy normal;
    FakeProxy editor;
    // Declared after the proxies, so it is built after them and destroyed before them.
    CMidiPortNameManager manager{this};

private:
    // Private, so a PortMemory can only come from make(), with its proxies attached.
    explicit PortMemory(PortTable& table)
        : normal(table)
        , editor(table)
    {
    }
};

struct ReleaseMemory {
    // The memory is given up through Release, not through a plain delete.
    void operator()(PortMemory* memory) const { memory->Release(); }
};
using MemoryPointer = std::unique_ptr<PortMemory, ReleaseMemory>;

// The facade whose document is one text in the stream.
class DocumentFacade final : public N4VQObject {
public:
    using N4VQObject::N4VQObject;
    // A trial read: it tells whether the text can be read and keeps nothing.
    std::int32_t DSL_checkLoad(QIODevice& file, int) override
    {
        QDataStream in(&file);
        // The same stream version as the writers in the tests below, since the layout of the data
        // depends on it.
        in.setVersion(QDataStream::Qt_6_4);
        QString text;
        in >> text;
        // Back to the start, so that the real load can read the same bytes again. The result comes
        // from the stream's status, which the seek doesn't alter.
        file.seek(0);
        return in.status() == QDataStream::Ok ? 0 : E_FAIL;
    }
    std::int32_t DSL_loadViaStream(QDataStream& in, int) override
    {
        QString text;
        in >> text;
        // Checked before the member is set, so a failed read leaves the old document in place.
        if (in.status() != QDataStream::Ok)
            return E_FAIL;
        document = text;
        return 0;
    }
    QString document;
};

// With one argument the name also serves as the identifier, which is enough where a test looks at
// names alone.
HostPortEntry entry(const char* name, const char* id = nullptr)
{
    return {QByteArray(name), QByteArray(id != nullptr ? id : name)};
}

const char* const kPort1 = "Corvel TIRN6/TIRN8 Port1";
const char* const kPort2 = "Corvel TIRN6/TIRN8 Port2";
const char* const kPort3 = "Corvel TIRN6/TIRN8 Port3";
const char* const kPort4 = "Corvel TIRN6/TIRN8 Port4";

class HostPorts : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QApplication::instance() == nullptr) {
            // QApplication keeps references to argc and argv, so these are static like the
            // application itself. It is made once and then stays for later tests.
            static int argc = 1;
            static char name[] = "core_memory_host_ports_tests";
            static char* argv[] = {name, nullptr};
            static QApplication app(argc, argv);
        }
    }
    void TearDown() override
    {
        // Released here and not by the fixture's destructor, so that the checks below see what the
        // memories left behind.
        first.reset();
        second.reset();
        // Every document gave back what it took.
        QMutexLocker lock(&N4VCore::portBookkeepingMutex());
        // A leftover entry would also disturb the next test, as the bookkeeping belongs to the
        // process and not to the fixture.
        const N4VCore::PortBookkeeping& book = N4VCore::portBookkeeping();
        EXPECT_TRUE(book.portsInUse.isEmpty());
        EXPECT_TRUE(book.portsPromised.isEmpty());
        EXPECT_TRUE(book.hostNamesInUse.isEmpty());
        EXPECT_TRUE(book.hostNamesPromised.isEmpty());
        EXPECT_TRUE(book.waitingDocuments.isEmpty());
    }

    // One instrument's four ports both ways, as the stand-alone host needs.
    void oneInstrument()
    {
        // The same names go in both directions; idOf still gives eight different identities.
        const QStringList names{kPort1, kPort2, kPort3, kPort4};
        table.set(names, names);
    }
    static QUuid id(const char* name, bool output) { return PortTable::idOf(QString::fromUtf8(name), output); }
    static void configureEditorPorts(PortMemory& memory)
    {
        IPrefsQuery* prefs = memory.MAPI_prefs();
        // The editor pair is stored twice: 522 and 523 hold the identities of input and output,
        // 524 and 525 their names.
        prefs->setValue(522, id(kPort4, false).toString());
        prefs->setValue(523, id(kPort4, true).toString());
        prefs->setValue(524, QString::fromUtf8(kPort4));
        prefs->setValue(525, QString::fromUtf8(kPort4));
        // A rescan reads the stored preferences again.
        QSettings settings(QStringLiteral("CORVEL"), QStringLiteral("Tirn6Tirn8Editor"));
        // ASSERT leaves just this helper, not the calling test, and it needs a function that
        // returns void.
        ASSERT_EQ(prefs->save(settings), 0);
    }
    template <class Done> static bool pumpUntil(Done done, int limitMs = 10000)
    {
        return TirnTesting::pumpUntil(done, std::chrono::milliseconds(limitMs));
    }

    // The table comes before the memories because their proxies refer to it, and members are
    // destroyed from the last to the first.
    SettingsSandbox sandbox;
    PortTable table;
    MemoryPointer first{PortMemory::make(table)};
    MemoryPointer second{PortMemory::make(table)};
};

// ---- names -----------------------------------------------------------------------------

TEST_F(HostPorts, InstrumentPortNamesTheirDeviceAndPort)
{
    // Without a device number the device is 1. The number may stand in front ("2- "), in brackets,
    // or between the name and the port; a lone number at the end is the port, so "Corvel
    // TIRN6/TIRN8 2" is port 2 of device 1. A huge device number is held at 1,000,000. The whole
    // name has to fit: a line break at the end or a hyphen without spaces spoils it.
    const struct {
        const char* name;
        bool matches;
        int device;
        const char* port;
    } cases[] = {
        {"Corvel TIRN6/TIRN8 Port3", true, 1, "3"},
        {"Corvel TIRN6/TIRN8 Port", false, 0, ""},
        {"2- Corvel TIRN6/TIRN8 Port1", true, 2, "1"},
        {"Corvel TIRN6/TIRN8 (3) Port1", true, 3, "1"},
        {"Corvel TIRN6/TIRN8 - 4", true, 1, "4"},
        {"Corvel TIRN6/TIRN8 2", true, 1, "2"},
        {"99999999999- Corvel TIRN6/TIRN8 Port1", true, 1000000, "1"},
        // The Linux forms: a client part in front, and the layer's name for
        // a second instrument of one client name.
        {"Corvel TIRN6/TIRN8: Corvel TIRN6/TIRN8 Port4", true, 1, "4"},
        {"Corvel TIRN6/TIRN8 2 Port1", true, 2, "1"},
        {"Corvel TIRN6/TIRN8 2: Corvel TIRN6/TIRN8 2 Port4", true, 2, "4"},
        {"Corvel TIRN6/TIRN8 Port3\n", false, 0, ""},
        {"Corvel TIRN6/TIRN8-1", false, 0, ""},
        {"Synth: In", false, 0, ""},
        {"", false, 0, ""},
    };
    for (const auto& c : cases) {
        const N4VMemory::InstrumentPortName read = N4VMemory::readInstrumentPortName(QString::fromUtf8(c.name));
        EXPECT_EQ(read.matches, c.matches) << c.name;
        // Both readers of a name must agree, so the memory's own test is checked against the same
        // table.
        EXPECT_EQ(first->isInstrumentPortName(c.name), c.matches) << c.name;
        // For a name that doesn't match, only the refusal is checked, not the device or the port.
        if (c.matches) {
            EXPECT_EQ(read.device, c.device) << c.name;
            EXPECT_EQ(read.port, QLatin1String(c.port)) << c.name;
        }
    }
    EXPECT_FALSE(first->isInstrumentPortName(nullptr));
}

TEST_F(HostPorts, NamesBothReadGiveThePortNameManagersDevice)
{
    const char* const names[] = {
        "Corvel TIRN6/TIRN8 Port1",
        "Corvel TIRN6/TIRN8 Port4",
        "Corvel TIRN6/TIRN8 2 Port1",
        "Corvel TIRN6/TIRN8 3 Port4",
        "Corvel TIRN6/TIRN8 2: Corvel TIRN6/TIRN8 2 Port4",
    };
    // The first of the primary strategies is the one the manager's device numbers are compared
    // through.
    const CPortNameStrategy* mac = CPortNameStrategy::primaryStrategies()[0];
    for (const char* name : names) {
        // A single input and no output: an incomplete instrument, whose entry the manager marks
        // with "! ".
        table.set({QString::fromUtf8(name)}, {});
        first->manager.refresh();
        const QStringList instruments = first->manager.instrumentNames();
        // The instrument found is the second entry, at index 1.
        ASSERT_EQ(instruments.size(), 2) << name;
        QString base = instruments[1];
        // The mark is not part of the name and would upset the comparison below.
        base.remove(QRegularExpression(QStringLiteral("^! ")));
        // The comparison with the bare name gives the distance from the first device, so 1 is
        // added: a device 2 name is expected to compare as 1, and 1 + 1 = 2.
        const int managerDevice = 1 + mac->compareInstruments(base, QStringLiteral("TIRN6/TIRN8"));
        EXPECT_EQ(N4VMemory::readInstrumentPortName(QString::fromUtf8(name)).device, managerDevice) << name;
    }
}

TEST_F(HostPorts, OrderOfPortNames)
{
    // Within one device the ports run 3, 4, 1, 2, and other port numbers rank equal. The device
    // counts before the port: port 3 of device 2 comes after port 2 of device 1, although 3 goes
    // before 2. Foreign names come last and are equal among themselves.
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {kPort3, kPort4, -1},
        {kPort4, kPort1, -1},
        {kPort1, kPort2, -1},
        {kPort2, kPort3, 1},
        {"Corvel TIRN6/TIRN8 Port5", "Corvel TIRN6/TIRN8 - 7", 0}, // other ports are equal
        {"2- Corvel TIRN6/TIRN8 Port3", kPort2, 1},                // by device first
        {"Corvel TIRN6/TIRN8 2 Port3", "Corvel TIRN6/TIRN8 (3) Port2", -1},
        {"Synth: In", kPort2, 1}, // foreign names after the instrument's
        {kPort2, "Synth: In", -1},
        {"Synth: In", "Other", 0},
        {"99999999999- Corvel TIRN6/TIRN8 Port1", kPort1, 999999},
    };
    for (const auto& c : cases) {
        const int order = N4VIMemAPI::compareInstrumentPortNames(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        // Both sides are cut down to -1, 0 or 1, so a 999999 in the table asks for no more than a
        // positive result.
        EXPECT_EQ((order > 0) - (order < 0), (c.sign > 0) - (c.sign < 0)) << c.a << " / " << c.b;
    }
}

TEST_F(HostPorts, ProposalTakesTheFirstFreeMatchPerPairAndStopsAtAForeignName)
{
    // The first entry of a list means "no port" and fills the pairs that find no match.
    const HostPortEntry none = entry("none");
    const struct {
        HostPortList list;
        std::int32_t result;
        const char* pair0;
        const char* pair1;
    } cases[] = {
        {{none, entry(kPort1), entry(kPort3)}, 0, kPort1, "none"},
        {{none, entry(kPort1), entry(kPort3), entry(kPort2)}, 0, kPort1, kPort2},
        {{none, entry(kPort3), entry(kPort4), entry(kPort1), entry(kPort2)}, 0, kPort3, kPort4},
        {{none, entry(kPort1), entry("Synth"), entry(kPort2)}, 0, kPort1, "none"},
        {{none, entry("2- Corvel TIRN6/TIRN8 Port3"), entry(kPort4), entry("2- Corvel TIRN6/TIRN8 Port4")},
         0,
         "2- Corvel TIRN6/TIRN8 Port3",
         "2- Corvel TIRN6/TIRN8 Port4"},
        {{none, entry("Corvel TIRN6/TIRN8 2 Port3"), entry("Corvel TIRN6/TIRN8 2 Port4")},
         0,
         "Corvel TIRN6/TIRN8 2 Port3",
         "Corvel TIRN6/TIRN8 2 Port4"},
        {{none, entry("Synth"), entry(kPort3)}, 1, "none", "none"},
    };
    // Pair 0 takes the first port 1 or 3, and pair 1 a matching 2 or 4 of the same device. With
    // port 1 and port 3 alone, pair 1 stays empty. With "2- ... Port3" the plain Port4 is passed
    // over, as it belongs to device 1. A foreign name ends the search, so a port 2 behind "Synth"
    // isn't found, and with "Synth" in front nothing is found and the result is 1.
    for (const auto& c : cases) {
        HostPortEntry pairs[4];
        EXPECT_EQ(first->proposePortPairs(c.list, pairs), c.result) << c.pair0;
        EXPECT_EQ(pairs[0].name, QByteArray(c.pair0));
        EXPECT_EQ(pairs[1].name, QByteArray(c.pair1));
        EXPECT_EQ(pairs[2].name, QByteArray("none"));
        EXPECT_EQ(pairs[3].name, QByteArray("none"));
    }
    HostPortEntry pairs[4];
    // A list needs the "no port" entry and at least one more; a shorter one fails, and so does a
    // null target.
    EXPECT_EQ(first->proposePortPairs({entry(kPort3)}, pairs), E_FAIL);
    EXPECT_EQ(first->proposePortPairs({}, pairs), E_FAIL);
    EXPECT_EQ(first->proposePortPairs({none, entry(kPort3)}, nullptr), E_FAIL);
}

TEST_F(HostPorts, AudioInputListsSortAndFindByTheLastPart)
{
    HostPortList sorted;
    // Null inputs are an empty list: "Not Assigned" is still added, and the target itself is
    // returned.
    EXPECT_EQ(first->sortedHostAudioInputs(&sorted, nullptr), &sorted);
    ASSERT_EQ(sorted.size(), 1);
    EXPECT_EQ(sorted[0].name, "Not Assigned");
    EXPECT_EQ(sorted[0].identifier, "Not Assigned");

    const HostPortList inputs{entry("Synth"), entry(kPort2), entry(kPort1), entry(kPort4), entry(kPort3)};
    // The list from the call above is used again. Its old entry must go, or "Not Assigned" would
    // appear twice.
    first->sortedHostAudioInputs(&sorted, &inputs);
    QList<QByteArray> names;
    for (const HostPortEntry& e : sorted)
        names.append(e.name);
    // The instrument's ports come in the order 3, 4, 1, 2, then foreign names, and "Not Assigned"
    // stays at the end.
    EXPECT_EQ(names, (QList<QByteArray>{kPort3, kPort4, kPort1, kPort2, "Synth", "Not Assigned"}));
    EXPECT_EQ(first->sortedHostAudioInputs(nullptr, &inputs), nullptr);

    // A whole identifier wins over a last part: "in2" finds c although b, which ends in "|in2",
    // stands earlier. "other|in2" has no whole match, so the first entry with the same last part
    // is taken, which is b. An empty last part, as in "nothing|", finds nothing.
    const HostPortList list{entry("a", "dev|a|in1"), entry("b", "x|in2"), entry("c", "in2")};
    const struct {
        const char* text;
        const char* found;
    } cases[] = {
        {"dev|a|in1", "a"}, {"in2", "c"}, {"other|in2", "b"}, {"nothing|", nullptr}, {"zz|in9", nullptr}, {"", nullptr},
    };
    for (const auto& c : cases) {
        const HostPortEntry* found = N4VIMemAPI::findHostAudioInput(list, QString::fromUtf8(c.text));
        if (c.found == nullptr)
            EXPECT_EQ(found, nullptr) << c.text;
        else
            EXPECT_TRUE(found != nullptr && found->name == c.found) << c.text;
    }
}

// ---- assignment ------------------------------------------------------------------------

TEST_F(HostPorts, TwoDocumentsShareNoPortAndTheSecondGetsThemWhenTheFirstLetsGo)
{
    oneInstrument();
    configureEditorPorts(*first);
    configureEditorPorts(*second);
    auto* facade = new N4VQObject(second.get()); // the memory owns it
    second->setQObject(facade);
    // Shortens the wait before a re-scan so that the test doesn't have to sit through the usual
    // one.
    second->timing().portRescanMs = 1;

    EXPECT_EQ(first->applyMidiPorts(true), 0);
    EXPECT_TRUE(first->portsAssigned());
    // Asked of the memory, 2 is the editor pair's input and 3 its output; the proxy itself counts
    // them 0 and 1.
    EXPECT_EQ(first->portIdentity(2), id(kPort4, false));

    EXPECT_EQ(second->applyMidiPorts(true), E_FAIL) << "its configured pair did not open";
    EXPECT_FALSE(second->portsAssigned());
    EXPECT_TRUE(second->portIdentity(2).isNull());
    EXPECT_EQ(second->MAPI_prefs()->value(522).toString(), id(kPort4, false).toString())
        << "a port withheld from it stays its stored choice";
    {
        // The refused document has put itself on the waiting list, which is how the release below
        // finds it.
        QMutexLocker lock(&N4VCore::portBookkeepingMutex());
        EXPECT_EQ(N4VCore::portBookkeeping().waitingDocuments, QList<N4VIMemAPI*>{second.get()});
    }

    first->releaseMidiPorts();
    EXPECT_FALSE(second->portsAssigned()) << "the re-scan runs later, on the GUI thread";
    // Events have to run here, since the re-scan is carried out by the event loop and not inside
    // the release.
    EXPECT_TRUE(pumpUntil([&] { return second->portsAssigned(); }));
    EXPECT_EQ(second->portIdentity(3), id(kPort4, true));
}

TEST_F(HostPorts, ARescanForAClosedDocumentCallsNobody)
{
    oneInstrument();
    configureEditorPorts(*first);
    configureEditorPorts(*second);
    second->setQObject(new N4VQObject(second.get()));
    second->timing().portRescanMs = 1;
    ASSERT_EQ(first->applyMidiPorts(true), 0);
    // The refusal is needed: it makes the second document wait, so that the release has a re-scan
    // to ask for.
    ASSERT_NE(second->applyMidiPorts(true), 0);
    first->releaseMidiPorts();
    // The document goes while its re-scan is still to come, so the event that arrives later must
    // find nobody to call.
    second.reset();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // There is no value to compare: the test passes when the events above ran without touching the
    // released memory.
    SUCCEED();
}

TEST_F(HostPorts, AutomaticChoiceWritesTheEntryAndPromisesItsPortsTillTheyOpen)
{
    // Two kinds of host, as each stores the choice elsewhere: the stand-alone host uses 578 and
    // 574, the other 526 and 522.
    FakeHostConnection standAlone;
    standAlone.hostMode = 1;
    FakeHostConnection daw;
    daw.hostMode = 0;
    // In this host port 1 is reached through the host's own list, where its name has a client part
    // in front and an identifier of its own.
    daw.midiPorts = {entry("DAW: Corvel TIRN6/TIRN8 Port1", "host-port-1")};
    const struct {
        FakeHostConnection* connection;
        int entryPref;
        int editorInPref;
    } cases[] = {{&standAlone, 578, 574}, {&daw, 526, 522}};
    for (const auto& c : cases) {
        // Made anew in each round and released at its end, so the next kind of host finds the
        // ports free again.
        MemoryPointer memory{PortMemory::make(table)};
        memory->attach(c.connection);
        oneInstrument();
        const int kind = memory->hostKind();
        ASSERT_TRUE(memory->chooseInstrumentPorts()) << kind;
        IPrefsQuery* prefs = memory->MAPI_prefs();
        EXPECT_EQ(prefs->value(c.entryPref).toString(), "TIRN6/TIRN8") << kind;
        EXPECT_EQ(prefs->value(c.editorInPref).toString(), id(kPort4, false).toString()) << kind;
        {
            // The block ends the lock before the next document makes its choice, so the mutex
            // isn't held over those calls.
            QMutexLocker lock(&N4VCore::portBookkeepingMutex());
            EXPECT_TRUE(N4VCore::portBookkeeping().portsPromised.contains(id(kPort4, false))) << kind;
            EXPECT_TRUE(N4VCore::portBookkeeping().portsPromised.contains(id(kPort4, true))) << kind;
        }
        // A second document finds the ports promised and chooses nothing.
        MemoryPointer other{PortMemory::make(table)};
        other->attach(c.connection);
        EXPECT_FALSE(other->chooseInstrumentPorts()) << kind;

        // Opening the ports turns the promise into use, so both identities must have left the
        // promised set afterwards.
        EXPECT_EQ(memory->applyMidiPorts(true), 0) << kind;
        EXPECT_TRUE(memory->portsAssigned()) << kind;
        // Declared last, so it is destroyed first: the mutex is free again when the two memories
        // of this round are released.
        QMutexLocker lock(&N4VCore::portBookkeepingMutex());
        EXPECT_FALSE(N4VCore::portBookkeeping().portsPromised.contains(id(kPort4, false))) << kind;
        EXPECT_FALSE(N4VCore::portBookkeeping().portsPromised.contains(id(kPort4, true))) << kind;
    }
}

TEST_F(HostPorts, IncompleteInstrumentsAreNeverChosen)
{
    // Port 1 is missing both ways: the manager names the entry "! ...".
    table.set({kPort4}, {kPort4});
    // The manager doesn't follow the table by itself in these tests; it is told to read it again.
    first->manager.refresh();
    EXPECT_TRUE(first->manager.instrumentNames().last().startsWith(QStringLiteral("! ")));
    FakeHostConnection standAlone;
    standAlone.hostMode = 1;
    first->attach(&standAlone);
    EXPECT_FALSE(first->chooseInstrumentPorts());
    // A refusal must leave the stored entry empty too, not just answer false.
    EXPECT_TRUE(first->MAPI_prefs()->value(578).toString().isEmpty());
}

TEST_F(HostPorts, StoredChoiceStandsWhileNothingIsTaken)
{
    oneInstrument();
    configureEditorPorts(*first);
    EXPECT_TRUE(first->portSettingsPresent());
    EXPECT_TRUE(first->configuredPortsAvailable());
    EXPECT_FALSE(first->chooseInstrumentPorts()) << "no facade: not a fresh document";
    // Answering false isn't enough: the automatic choice must not have written its entry either.
    EXPECT_TRUE(first->MAPI_prefs()->value(526).toString().isEmpty());

    // The stored identities gone and no port of the stored names either.
    first->MAPI_prefs()->setValue(524, QStringLiteral("Gone"));
    // Port 4 disappears from the table as well, so the stored identities and the name still held
    // in 525 have nothing to match.
    table.set({kPort1}, {kPort1});
    first->manager.refresh();
    EXPECT_FALSE(first->configuredPortsAvailable());
}

TEST_F(HostPorts, PortSettingsPresence)
{
    // 521 decides which other preferences count as a port setting: with 2, a value in 527 is
    // enough; with 0, that value no longer counts and 558 is asked for instead.
    IPrefsQuery* prefs = first->MAPI_prefs();
    EXPECT_FALSE(first->portSettingsPresent());
    prefs->setValue(521, 2);
    EXPECT_FALSE(first->portSettingsPresent()) << "kind 2 without 559 and 527";
    prefs->setValue(527, 5);
    EXPECT_TRUE(first->portSettingsPresent());
    prefs->setValue(521, 0);
    EXPECT_FALSE(first->portSettingsPresent());
    prefs->setValue(558, QStringLiteral("host port"));
    EXPECT_TRUE(first->portSettingsPresent());
}

TEST_F(HostPorts, AConfiguredPortThatDoesNotOpenIsReportedWhileTheRestOpens)
{
    oneInstrument();
    configureEditorPorts(*first);
    // The port stays in the table, so it is available and fails only on opening.
    table.refused.insert(id(kPort4, true));
    EXPECT_EQ(first->applyMidiPorts(false), E_FAIL);
    // The input is open although the call failed. One half of a pair isn't enough for
    // portsAssigned, which stays false.
    EXPECT_EQ(first->editor.portIdentity(0), id(kPort4, false));
    EXPECT_FALSE(first->portsAssigned());

    // Nothing configured: nothing fails.
    EXPECT_EQ(second->applyMidiPorts(false), 0);
}

TEST_F(HostPorts, HostAudioInputsConfiguredAndProposedOnARescan)
{
    FakeHostConnection host;
    // A foreign input stands first on purpose: a proposal made in this order would stop at once.
    host.audioInputs = {entry("Synth", "host|synth"), entry(kPort1, "usb|in1"), entry(kPort3, "usb|in3"),
                        entry(kPort4, "usb|in4")};
    first->attach(&host);
    EXPECT_FALSE(first->hostAudioInputsConfigured()) << "nothing configured";
    first->MAPI_prefs()->setValue(550, QStringLiteral("usb|in4"));
    // The stored identifier is in the host's list, so the inputs count as configured.
    EXPECT_TRUE(first->hostAudioInputsConfigured());
    host.legacyHost = false;
    first->MAPI_prefs()->setValue(550, QString());
    EXPECT_TRUE(first->hostAudioInputsConfigured()) << "the controller's port check answered false";
    host.legacyHost = true;

    first->rescanMidiPorts(false);
    // The expected result is the proposal from the sorted list: ports 3, 4, 1 and then "Synth"
    // give port 3 to pair 0 and port 4 to pair 1. A pair without a port is passed on as an empty
    // identifier.
    EXPECT_EQ(host.audioInputsSet[0], "usb|in3");
    EXPECT_EQ(host.audioInputsSet[1], "usb|in4");
    EXPECT_EQ(host.audioInputsSet[2], "");
    // The proposal is also stored, so a later scan starts from it.
    EXPECT_EQ(first->MAPI_prefs()->value(542).toString(), "usb|in3");

    // A configured identifier found by its last part is kept.
    first->MAPI_prefs()->setValue(542, QStringLiteral("old|in1"));
    first->rescanMidiPorts(false);
    // "old|in1" is in no entry as a whole, but its last part fits "usb|in1". That input is kept
    // instead of the proposal, which would have been port 3 again.
    EXPECT_EQ(host.audioInputsSet[0], "usb|in1");
}

TEST_F(HostPorts, StreamRestoresPreferencesPortsAndDocumentWithoutAConnection)
{
    oneInstrument();
    configureEditorPorts(*first);
    // A plain marker value, which shows below whether the preferences came across.
    first->MAPI_prefs()->setValue(568, 120);
    QByteArray bytes;
    {
        // The stream holds the preferences first and the document's text behind them; the loader
        // depends on this order.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        ASSERT_EQ(first->MAPI_prefs()->save(out), 0);
        out << QStringLiteral("the document");
    }
    auto* facade = new DocumentFacade(second.get());
    second->setQObject(facade);

    // A damaged stream fails and changes nothing.
    QDataStream damaged(bytes.left(bytes.size() / 2));
    damaged.setVersion(QDataStream::Qt_6_4);
    EXPECT_NE(second->MAPI_loadDataStream(&damaged), 0);
    EXPECT_TRUE(second->MAPI_prefs()->value(522).toString().isEmpty());
    EXPECT_TRUE(facade->document.isEmpty());

    // Whole, without a host connection (so without an audio-input list).
    first.reset();
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    EXPECT_EQ(second->MAPI_loadDataStream(&in), 0);
    EXPECT_EQ(second->MAPI_prefs()->value(568).toInt(), 120);
    EXPECT_EQ(facade->document, "the document");
    // The load doesn't stop at the stored values: the editor ports named in them are opened too.
    EXPECT_TRUE(second->portsAssigned());
    EXPECT_EQ(second->MAPI_loadDataStream(nullptr), E_FAIL);
}

TEST_F(HostPorts, ADamagedDocumentPartLeavesThePreferencesAsTheyWere)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        first->MAPI_prefs()->setValue(568, 77);
        ASSERT_EQ(first->MAPI_prefs()->save(out), 0);
        // Read back as a length of 4,294,967,280 bytes with nothing behind it, so the trial read
        // fails. 0xFFFFFFFF wouldn't do, as it stands for a null text and reads without an error.
        out << quint32(0xFFFFFFF0); // a text longer than the stream
    }
    auto* facade = new DocumentFacade(second.get());
    second->setQObject(facade);
    // Differs from the 77 in the stream, so the last check can tell which of the two values
    // stands.
    second->MAPI_prefs()->setValue(568, 5);
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    // The preferences in front are whole and would load. The damage behind them must be noticed
    // before they are taken over.
    EXPECT_NE(second->MAPI_loadDataStream(&in), 0);
    EXPECT_EQ(second->MAPI_prefs()->value(568).toInt(), 5);
}

TEST_F(HostPorts, DocumentsOnTwoThreadsNeverShareAPort)
{
    oneInstrument();
    configureEditorPorts(*first);
    configureEditorPorts(*second);
    // Repeated because the order in which the two threads reach the ports changes from round to
    // round.
    for (int round = 0; round < 50; ++round) {
        std::thread a([&] { static_cast<void>(first->applyMidiPorts(true)); });
        std::thread b([&] { static_cast<void>(second->applyMidiPorts(true)); });
        a.join();
        b.join();
        // Exactly one may win: two winners would share a port, and no winner would mean that each
        // had blocked the other.
        EXPECT_NE(first->portsAssigned(), second->portsAssigned()) << "round " << round;
        // The releases overlap as well: the winner gives its ports back while the loser takes
        // itself off the waiting list, and either can be first.
        std::thread c([&] { first->releaseMidiPorts(); });
        second->releaseMidiPorts();
        c.join();
        // Taken after the join, so both releases are complete, and dropped at the end of the
        // round, before new threads need the bookkeeping.
        QMutexLocker lock(&N4VCore::portBookkeepingMutex());
        EXPECT_TRUE(N4VCore::portBookkeeping().portsInUse.isEmpty());
        EXPECT_TRUE(N4VCore::portBookkeeping().waitingDocuments.isEmpty());
    }
}

} // namespace
