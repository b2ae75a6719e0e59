#include "tests/support/SettingsSandbox.h"
#include "transport/MIDIPortAccessor.h"
#include "transport/TWinMIDI.h"

#include "platform/utilities/JGuid.h"
#include "platform/winmm/MidiLoopback.h"
#include "platform/winmm/tests/FakeSequencer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

using WinMM::testing::FakeSequencer;

namespace {

// GoogleTest calls SetUp() before the first test, so a test that installs no driver of its own
// does not depend on the MIDI ports of the machine it runs on.
class NoSequencer : public ::testing::Environment {
public:
    void SetUp() override { WinMM::testing::useNoSequencer(); }
};

// The variable exists only so that the registration happens during static initialization, before
// the tests are run. GoogleTest owns the environment from then on, so it must not be deleted here.
const auto* const g_noSequencer = ::testing::AddGlobalTestEnvironment(new NoSequencer);

// Names and ids are parallel lists: entry i of portIds belongs to entry i of portNames. A name
// entry is the whole key with its device number, such as "1;Keys".
const QString kInputNames = QStringLiteral("/preferences/SystemPorts/Input/portNames");
const QString kInputIds = QStringLiteral("/preferences/SystemPorts/Input/portIds");
const QString kOutputNames = QStringLiteral("/preferences/SystemPorts/Output/portNames");
const QString kOutputIds = QStringLiteral("/preferences/SystemPorts/Output/portIds");

// An accessor over given device names.
class ListedAccessor : public UniIMIDIPortAccessor {
public:
    ListedAccessor(QStringList inputs, QStringList outputs)
        : UniIMIDIPortAccessor(SettingsSandbox::organization(), SettingsSandbox::application())
        , m_in(std::move(inputs))
        , m_out(std::move(outputs))
    {
        // A virtual call made during the base class's construction would not reach the overrides
        // below, and the lists would not exist yet. So init() is called here, once both are in
        // place.
        init();
    }
    // The index counts from zero, while the number in a port's key counts from one. value() gives
    // a null string for an index outside the list instead of asserting.
    QString devicePortName(int index, bool direction) const override { return (direction ? m_out : m_in).value(index); }
    int numberOfDevicePorts(bool direction) const override
    {
        return static_cast<int>((direction ? m_out : m_in).size());
    }

private:
    QStringList m_in;
    QStringList m_out;
};

// Ends an accessor with Release(), as its owner does.
struct Releaser {
    void operator()(IMIDIPortAccessor* accessor) const { accessor->Release(); }
};
using AccessorPtr = std::unique_ptr<IMIDIPortAccessor, Releaser>;

AccessorPtr listed(const QStringList& inputs, const QStringList& outputs = {})
{
    return AccessorPtr(new ListedAccessor(inputs, outputs));
}

// A transport to reach the identity lookups; its device half is unused.
class LookupTransport : public TWinMIDI {
public:
    using TWinMIDI::TWinMIDI;
};

// Owns what MIDIPorts() allocates: one block for the array and one for each name, so the names
// have to be freed before the array that points to them. It starts with null entries because a
// list that already has entries is not filled again.
struct PortList {
    TMIDIPortList list{0, nullptr};
    ~PortList()
    {
        // The check for null entries matters: one test sets count to 7 without any entries, and
        // the loop would otherwise read through a null pointer.
        for (int i = 0; list.entries != nullptr && i < list.count; ++i)
            CoTaskMemFree(list.entries[i].name);
        CoTaskMemFree(list.entries);
    }
    QString name(int i) const { return QString::fromUtf16(list.entries[i].name); }
};

class PortAccessor : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for every test, so no stored identity carries over from
    // another test. The accessors are locals of the test bodies and are released before the
    // sandbox goes.
    SettingsSandbox sandbox;
};

} // namespace

TEST_F(PortAccessor, KeysNumberDevicesFromOne)
{
    auto accessor = listed({"Corvel TIRN6/TIRN8 Port1", "Keys"}, {"Corvel TIRN6/TIRN8 Port1"});
    ASSERT_EQ(accessor->numberOfPlugs(false), 2);
    ASSERT_EQ(accessor->numberOfPlugs(true), 1);
    // The map is ordered by identity, not by device number, so the order of its values says
    // nothing about the ports. Sorting the texts makes them comparable.
    QStringList keys = accessor->plugs(false).values();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"1;Corvel TIRN6/TIRN8 Port1", "2;Keys"}));
    EXPECT_EQ(accessor->plugs(true).first(), "1;Corvel TIRN6/TIRN8 Port1");
    // An identity that belongs to no port gives this fixed text, not an empty string.
    EXPECT_EQ(accessor->portName(QUuid::createUuid()), "<unknown port name>");
}

TEST_F(PortAccessor, PortIdentityLooksUpTheAskedDirection)
{
    // The same name stands on both sides on purpose: a lookup that ignored the direction would
    // return one identity for both calls.
    auto accessor = listed({"Corvel TIRN6/TIRN8 Port1"}, {"Corvel TIRN6/TIRN8 Port1"});
    const QUuid input = accessor->plugs(false).firstKey();
    const QUuid output = accessor->plugs(true).firstKey();
    ASSERT_NE(input, output);
    EXPECT_EQ(accessor->portIdentity("Corvel TIRN6/TIRN8 Port1", false), input);
    EXPECT_EQ(accessor->portIdentity("Corvel TIRN6/TIRN8 Port1", true), output);
    // Names are compared with case, and a miss gives the null identity instead of a new one.
    EXPECT_TRUE(accessor->portIdentity("corvel tirn6/tirn8 port1", true).isNull());
    EXPECT_EQ(accessor->portName(output), "1;Corvel TIRN6/TIRN8 Port1");
}

// Each block releases its accessor before the next one is built, so an identity found again must
// have outlived the accessor that made it.
TEST_F(PortAccessor, IdentitiesPersistInUserSettingsAndOnlyGrow)
{
    QUuid first;
    {
        auto accessor = listed({"A", "B"}, {"A"});
        first = accessor->portIdentity("A", false);
    }
    // A first run stores every port in identity order.
    const QStringList names = SettingsSandbox::userList(kInputNames);
    const QStringList ids = SettingsSandbox::userList(kInputIds);
    ASSERT_EQ(names.size(), 2);
    ASSERT_EQ(ids.size(), 2);
    EXPECT_LT(QUuid::fromString(ids[0]), QUuid::fromString(ids[1]));
    EXPECT_EQ(SettingsSandbox::userList(kOutputNames), QStringList{"1;A"});

    {
        auto again = listed({"A", "B"}, {"A"});
        EXPECT_EQ(again->portIdentity("A", false), first);
    }
    EXPECT_EQ(SettingsSandbox::userList(kInputNames), names); // unchanged

    {
        // B moved to the first position: its key is new, so is its identity.
        auto moved = listed({"B", "A"});
        EXPECT_NE(moved->portIdentity("A", false), first);
    }
    const QStringList grown = SettingsSandbox::userList(kInputNames);
    // The key includes the position. The stored "1;A" and "2;B" do not match the new "1;B" and
    // "2;A", so two entries are added to the two old ones. The old entries stay in front and in
    // order, which lets A get its first identity back if it returns to position 1.
    ASSERT_EQ(grown.size(), 4);
    EXPECT_EQ(grown.mid(0, 2), names);
}

TEST_F(PortAccessor, SystemSettingsAreReadAsFallback)
{
    const QUuid stored = QUuid::createUuid();
    SettingsSandbox::setSystemList(kInputNames, {"1;Keys"});
    // There is one id more than there are names; the first still pairs with "1;Keys".
    SettingsSandbox::setSystemList(kInputIds, {stored.toString(), "not an id"});
    // Two names face a single id: "1;Keys" pairs with the text that does not parse, and "2;Synth"
    // has no id at all. The two cases end differently below.
    SettingsSandbox::setSystemList(kOutputNames, {"1;Keys", "2;Synth"});
    SettingsSandbox::setSystemList(kOutputIds, {"{garbage}"});
    {
        auto accessor = listed({"Keys"}, {"Keys", "Synth"});
        EXPECT_EQ(accessor->portIdentity("Keys", false), stored);
        // An id text that does not parse gives the null identity; a name
        // without an id gets a new one.
        EXPECT_TRUE(accessor->portIdentity("Keys", true).isNull());
        EXPECT_FALSE(accessor->portIdentity("Synth", true).isNull());
    }
    // An identity taken over from the system settings is also written to the user's own list.
    EXPECT_EQ(SettingsSandbox::userList(kInputIds).first(), stored.toString());
}

TEST_F(PortAccessor, PortListIsSortedAsTextAndOwnedByTheCaller)
{
    QStringList devices;
    for (int i = 1; i <= 10; ++i)
        devices << QStringLiteral("Port %1").arg(i);
    // Index 1 is device number 2, so the key becomes "2;Two;with;semicolons". The list entry shows
    // only the part between the first two separators, "Two".
    devices[1] = "Two;with;semicolons";
    devices[2] = "Three<;>holds the list's separator";
    auto accessor = listed(devices);

    PortList ports;
    TMIDITransport::MIDIPorts(accessor.get(), false, &ports.list);
    ASSERT_EQ(ports.list.count, 10);
    // Text order: "10;..." before "1;..." (since '0' < ';') before "2;...".
    EXPECT_EQ(ports.list.entries[0].deviceNumber, 10);
    EXPECT_EQ(ports.name(0), "Port 10");
    EXPECT_EQ(ports.list.entries[1].deviceNumber, 1);
    EXPECT_EQ(ports.list.entries[2].deviceNumber, 2);
    EXPECT_EQ(ports.name(2), "Two");
    EXPECT_EQ(fromGUID(ports.list.entries[2].identity), accessor->portIdentity("Two", false));
    EXPECT_EQ(ports.list.entries[3].deviceNumber, 3);
    // The expected identity comes straight from the map by its full key, so this check does not
    // rely on the splitting of names that it is meant to test.
    EXPECT_EQ(fromGUID(ports.list.entries[3].identity), accessor->plugs(false).key("3;" + devices[2]))
        << "a device name holding the separator keeps its identity";

    // A list that already has entries is left as it is. Filling it again would replace the only
    // pointer to the first array and leak it.
    TMIDIPortListEntry* before = ports.list.entries;
    TMIDITransport::MIDIPorts(accessor.get(), false, &ports.list); // already filled
    EXPECT_EQ(ports.list.entries, before);
    PortList untouched;
    // The 7 is a marker: it would change if the call without an accessor wrote to the list at all.
    untouched.list.count = 7;
    TMIDITransport::MIDIPorts(nullptr, false, &untouched.list);
    EXPECT_EQ(untouched.list.count, 7);
    PortList none;
    // This accessor has no outputs. An empty result allocates no array, so a caller has to expect
    // null entries along with a count of 0.
    TMIDITransport::MIDIPorts(accessor.get(), true, &none.list);
    EXPECT_EQ(none.list.count, 0);
    EXPECT_EQ(none.list.entries, nullptr);
}

TEST_F(PortAccessor, FriendlyNamesAndDeviceNumbers)
{
    // The bracketed direction mark is cut out wherever it stands and the rest is joined:
    // "In<[Inp]>" becomes "In", and "Out<[Out]> B" becomes "Out B".
    auto accessor = listed({"In<[Inp]>", "Two;parts", "Only"}, {"<[Out]>", "Out<[Out]> B"});
    LookupTransport transport(accessor.get());
    const QUuid input = accessor->portIdentity("In<[Inp]>", false);
    EXPECT_EQ(transport.friendlyName(input), "In");
    EXPECT_EQ(transport.friendlyName(accessor->portIdentity("Two", false)), "Two");
    // portName() returns the whole key, while friendlyName() above stops at the second separator
    // and gives only "Two".
    EXPECT_EQ(accessor->portName(accessor->portIdentity("Two", false)), "2;Two;parts");
    const QUuid bare = accessor->portIdentity("<[Out]>", true);
    // Without its mark this name is empty, so the text of the identity stands in for it, as it
    // does for an identity nobody knows.
    EXPECT_EQ(transport.friendlyName(bare), bare.toString());
    const QUuid unknown = QUuid::createUuid();
    EXPECT_EQ(transport.friendlyName(unknown), unknown.toString());
    EXPECT_EQ(transport.friendlyName(accessor->portIdentity("Out<[Out]> B", true)), "Out B");

    EXPECT_EQ(transport.getInpDescriptorPort(accessor->portIdentity("Only", false)), 3);
    EXPECT_EQ(transport.getOutDescriptorPort(accessor->portIdentity("Out<[Out]> B", true)), 2);
    // An input's identity is not found among the outputs. Device numbers start at one, so 0 can
    // mean that there is no such device.
    EXPECT_EQ(transport.getOutDescriptorPort(input), 0);
    EXPECT_EQ(transport.getInpPortDescriptor(3), accessor->portIdentity("Only", false));
    EXPECT_TRUE(transport.getInpPortDescriptor(4).isNull());
    EXPECT_EQ(transport.numberOfInputs(), 3);
    EXPECT_EQ(transport.numberOfOutputs(), 2);

    // Without an accessor the transport answers as if there were no ports: counts are 0 and
    // identities null.
    LookupTransport orphan(nullptr);
    EXPECT_EQ(orphan.numberOfInputs(), 0);
    EXPECT_TRUE(orphan.getOutPortDescriptor(1).isNull());
}

TEST_F(PortAccessor, SystemDevicesKeepTheirIdentityWhenPluggedInAgain)
{
    {
        // No sequencer here and no loopback device: no ports, no failure.
        AccessorPtr empty(MIDIPortAccessor(SettingsSandbox::organization(), SettingsSandbox::application()));
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->numberOfPlugs(false), 0);
        EXPECT_EQ(empty->numberOfPlugs(true), 0);
    }
    auto instrument = std::make_unique<WinMM::LoopbackDevice>("Corvel TIRN6/TIRN8", "Corvel TIRN6/TIRN8 Port1", 20);
    WinMM::LoopbackDevice other("Keys", "Keys Port1", 24);
    QUuid input;
    QUuid output;
    {
        AccessorPtr accessor(MIDIPortAccessor(SettingsSandbox::organization(), SettingsSandbox::application()));
        input = accessor->portIdentity("Corvel TIRN6/TIRN8 Port1", false);
        output = accessor->portIdentity("Corvel TIRN6/TIRN8 Port1", true);
        EXPECT_EQ(accessor->portName(input), "1;Corvel TIRN6/TIRN8 Port1");
    }
    // Unplugged and plugged in again: the sequencer gives it a higher client
    // number than the other device's.
    instrument = std::make_unique<WinMM::LoopbackDevice>("Corvel TIRN6/TIRN8", "Corvel TIRN6/TIRN8 Port1", 28);
    // The instrument now has client number 28, behind the other device's 24, where it was 20 and
    // in front before. The same identities must still be found, so they cannot hang on the client
    // number or on the order it gives.
    AccessorPtr accessor(MIDIPortAccessor(SettingsSandbox::organization(), SettingsSandbox::application()));
    EXPECT_EQ(accessor->portIdentity("Corvel TIRN6/TIRN8 Port1", false), input);
    EXPECT_EQ(accessor->portIdentity("Corvel TIRN6/TIRN8 Port1", true), output);
}

namespace {

// The system's accessor over ports of a stand-in sequencer.
class SequencerPorts : public PortAccessor {
protected:
    // The initializer of fake has already run when this body starts, although the member is
    // declared further down, so the driver set here is not null.
    SequencerPorts() { WinMM::setSequencerDriver(fake); }
    // Runs before the fixture gives up its reference to the fake, so the tests that follow do not
    // see this test's ports.
    ~SequencerPorts() override { WinMM::testing::useNoSequencer(); }

    static AccessorPtr systemAccessor()
    {
        return AccessorPtr(MIDIPortAccessor(SettingsSandbox::organization(), SettingsSandbox::application()));
    }

    // Waits up to ten seconds, since the news of a change may arrive after the call that caused
    // it. The cast holds only for accessors from systemAccessor(); a ListedAccessor is not a
    // WinIMIDIPortAccessor.
    static bool changeNoticed(const IMIDIPortAccessor& accessor)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!static_cast<const WinIMIDIPortAccessor&>(accessor).devicesChanged()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::shared_ptr<FakeSequencer> fake = std::make_shared<FakeSequencer>();
};

} // namespace

TEST_F(SequencerPorts, AccessorsOfOneProcessAgreeAndRescansKeepTheirMaps)
{
    // Two identical instruments and nothing stored yet: a first run.
    fake->addHardwarePort(24, "Corvel TIRN6/TIRN8", "Corvel TIRN6/TIRN8 Port1");
    fake->addHardwarePort(20, "Corvel TIRN6/TIRN8", "Corvel TIRN6/TIRN8 Port1");
    auto first = systemAccessor();
    auto second = systemAccessor();
    ASSERT_EQ(first->numberOfPlugs(true), 2);
    // Neither accessor finds a stored identity. If each made up its own, the maps would differ and
    // a port chosen through one would be unknown to the other.
    EXPECT_EQ(first->plugs(false), second->plugs(false));
    EXPECT_EQ(first->plugs(true), second->plugs(true));
    const QUuid older = first->portIdentity("Corvel TIRN6/TIRN8 Port1", true);
    // The second of two equal ports is told apart by a 2 after the device name: "Corvel
    // TIRN6/TIRN8 Port1" becomes "Corvel TIRN6/TIRN8 2 Port1".
    const QUuid newer = first->portIdentity("Corvel TIRN6/TIRN8 2 Port1", true);
    EXPECT_FALSE(older.isNull());
    EXPECT_FALSE(newer.isNull());
    EXPECT_NE(older, newer);

    auto& accessor = static_cast<WinIMIDIPortAccessor&>(*first);
    const TSystemMIDIMap before = accessor.plugs(true);
    // The copy above is for comparing the contents, this pointer for the address: callers may hold
    // the reference from plugs() across a rescan, so the map has to stay the same object.
    const TSystemMIDIMap* where = &accessor.plugs(true);
    accessor.rescan();
    accessor.rescan();
    accessor.init();
    EXPECT_EQ(accessor.plugs(true), before);
    EXPECT_EQ(&accessor.plugs(true), where);
    EXPECT_EQ(accessor.numberOfPlugs(false), 2);
}

TEST_F(SequencerPorts, UnplugAndReplugAreNoticedAndTheIdentitySurvives)
{
    fake->addHardwarePort(20, "Keys", "Keys MIDI 1");
    fake->addHardwarePort(28, "Corvel TIRN6/TIRN8", "Corvel TIRN6/TIRN8 Port1");
    auto accessor = systemAccessor();
    auto& system = static_cast<WinIMIDIPortAccessor&>(*accessor);
    const QUuid identity = accessor->portIdentity("Corvel TIRN6/TIRN8 Port1", true);
    ASSERT_FALSE(identity.isNull());
    // The starting point: nothing is pending on a new accessor, so a change seen below comes from
    // the removal.
    EXPECT_FALSE(system.devicesChanged());

    fake->removeClient(28);
    ASSERT_TRUE(changeNoticed(*accessor));
    system.rescan();
    // The rescan has to clear the notice. Otherwise the wait after plugging in again would succeed
    // on the old one and rescan too early.
    EXPECT_FALSE(system.devicesChanged());
    // The map holds only ports that are present. The identity itself is not lost, as the last
    // check shows, but it cannot be looked up while the device is away.
    EXPECT_TRUE(accessor->portIdentity("Corvel TIRN6/TIRN8 Port1", true).isNull());

    fake->addHardwarePort(32, "Corvel TIRN6/TIRN8", "Corvel TIRN6/TIRN8 Port1"); // a new client number
    ASSERT_TRUE(changeNoticed(*accessor));
    system.rescan();
    EXPECT_EQ(accessor->portIdentity("Corvel TIRN6/TIRN8 Port1", true), identity);
}
