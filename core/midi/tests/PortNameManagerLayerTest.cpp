// Before any Qt header: the instrument has a member named emit.
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include "core/midi/MidiPortNameManager.h"

#include "core/midi/tests/StubMidiProxy.h"

#include "platform/winmm/tests/FakeSequencer.h"
#include "tests/support/Bytes.h"
#include "tests/support/SettingsSandbox.h"
#include "transport/MIDIPortAccessor.h"
#include "transport/TWinMIDI.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

using WinMM::testing::FakeSequencer;

namespace {

// The normal-port proxy as the generic editor makes it: its accessor is the
// transport's own over the system's devices.
class SystemProxy : public StubMidiProxy, public IMIDIPortAccessor {
public:
    // The downcast is unchecked, so it relies on MIDIPortAccessor returning a
    // WinIMIDIPortAccessor; devicesChanged and rescan are called through that type. Both tests
    // have a SettingsSandbox in place before they make a proxy.
    SystemProxy()
        : system(static_cast<WinIMIDIPortAccessor*>(
              MIDIPortAccessor(SettingsSandbox::organization(), SettingsSandbox::application())))
    {
    }
    // Gives back the accessor taken in the constructor. The manager that uses the proxy must be
    // gone by then, so the tests declare the proxy first and the manager after it.
    ~SystemProxy() override { system->Release(); }

    // The system accessor itself rather than this proxy: the loopback test hands it to the
    // transport, so names and opened devices come from the same accessor.
    IMIDIPortAccessor* accessor() { return system; }

    // Waits (up to 10 s) until the layer has seen the devices change, then
    // rescans.
    bool rescanAfterChange()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!system->devicesChanged()) {
            // The deadline is looked at after a poll that saw no change, so a change that is
            // already there is found even on the first pass.
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Brings the accessor's lists up to date, but not the manager's: a test must call refresh
        // afterwards to see the new instruments.
        system->rescan();
        return true;
    }

    using StubMidiProxy::portIdentity;
    // Does nothing, since the proxy is a local object of the test; the system accessor's own
    // Release is called in the destructor.
    void Release() override {}
    QUuid portIdentity(const QString& name, bool direction) const override
    {
        return system->portIdentity(name, direction);
    }
    QString portName(const QUuid& identity) const override { return system->portName(identity); }
    int numberOfPlugs(bool direction) const override { return system->numberOfPlugs(direction); }
    const TSystemMIDIMap& plugs(bool direction) const override { return system->plugs(direction); }

private:
    WinIMIDIPortAccessor* system;
};

// A manager outside a DAW host: host mode 1 and no host ports, so the instruments it finds come
// from the proxy's plugs alone.
class StandAloneManager : public CMidiPortNameManager {
public:
    explicit StandAloneManager(TMIDIProxyInOut* p)
        : CMidiPortNameManager(nullptr)
        , proxy(p)
    {
    }

protected:
    TMIDIProxyInOut* midiProxy() override { return proxy; }
    int hostMode() override { return 1; }
    bool hostMidiPorts(QList<HostPort>&) override { return false; }

private:
    // Not owned; it must outlive the manager.
    TMIDIProxyInOut* proxy;
};

class PortNameManagerOnTheSequencer : public ::testing::Test {
protected:
    // The member fake is initialised before this body runs, so the sequencer is in place before a
    // test makes its SystemProxy.
    PortNameManagerOnTheSequencer() { WinMM::setSequencerDriver(fake); }
    ~PortNameManagerOnTheSequencer() override { WinMM::testing::useNoSequencer(); }

    // One instrument: a kernel client with the instrument's ports 1 to 4.
    void plugInstrument(int client)
    {
        // The kernel port counts from 0 and the name from 1: port 3 is called "... Port4".
        for (int port = 0; port < 4; ++port)
            fake->addHardwarePort(client, "Corvel TIRN6/TIRN8", "Corvel TIRN6/TIRN8 Port" + std::to_string(port + 1),
                                  port);
    }

    SettingsSandbox sandbox;
    std::shared_ptr<FakeSequencer> fake = std::make_shared<FakeSequencer>();
};

QStringList list(std::initializer_list<const char*> names)
{
    // "Not Assigned" takes index 0, so instrument i is at index i, the number the instrumentPort
    // calls take.
    QStringList out{QStringLiteral("Not Assigned")};
    for (const char* name : names)
        out.append(QString::fromUtf8(name));
    return out;
}

} // namespace

TEST_F(PortNameManagerOnTheSequencer, DetectsInstrumentsAndFollowsUnplugAndReplug)
{
    // A port that belongs to no instrument. It must not appear among the instrument names, and it
    // sorts behind the instruments' ports in the primary list.
    fake->addHardwarePort(16, "Keys", "Keys MIDI 1");
    plugInstrument(20);
    plugInstrument(24);
    SystemProxy proxy;
    StandAloneManager manager(&proxy);
    manager.refresh();
    // The second client of the name is numbered, as the Mac driver numbers a
    // second instrument.
    ASSERT_EQ(manager.instrumentNames(), list({"TIRN6/TIRN8", "TIRN6/TIRN8 2"}));
    // instrumentPort4Out gives an index into the port list and portId turns it into an identity.
    // The identity is kept because the index may change with a refresh.
    const QUuid firstOut = manager.portId(manager.instrumentPort4Out(1), true);
    const QUuid secondOut = manager.portId(manager.instrumentPort4Out(2), true);
    EXPECT_EQ(UniIMIDIPortAccessor::deviceNameOfKey(proxy.portName(firstOut)),
              QStringLiteral("Corvel TIRN6/TIRN8 Port4"));
    EXPECT_EQ(UniIMIDIPortAccessor::deviceNameOfKey(proxy.portName(secondOut)),
              QStringLiteral("Corvel TIRN6/TIRN8 2 Port4"));
    EXPECT_EQ(manager.primaryPortNames(true).last(), QStringLiteral("Keys MIDI 1"));

    // The second instrument goes: after the accessor's rescan and a refresh
    // it is no longer listed.
    fake->removeClient(24);
    ASSERT_TRUE(proxy.rescanAfterChange());
    manager.refresh();
    EXPECT_EQ(manager.instrumentNames(), list({"TIRN6/TIRN8"}));
    EXPECT_EQ(manager.indexOfPort(secondOut, true), -1);

    // Plugged in again under a new client number: the stored identity is
    // found again.
    plugInstrument(28);
    // The rescan must come before the refresh, as with the unplugging; here client 28 takes the
    // place of 24, and the name's number 2 is given again.
    ASSERT_TRUE(proxy.rescanAfterChange());
    manager.refresh();
    EXPECT_EQ(manager.instrumentNames(), list({"TIRN6/TIRN8", "TIRN6/TIRN8 2"}));
    EXPECT_EQ(manager.resolvePortId(secondOut, QStringLiteral("Corvel TIRN6/TIRN8 2 Port4"), true), secondOut);
    EXPECT_EQ(manager.portId(manager.instrumentPort4Out(2), true), secondOut);
}

// Two virtual instruments behind loopback devices: the identities the
// manager gives for the second one open the second one's devices.
TEST(PortNameManagerOnLoopbacks, TheChosenInstrumentsIdentitiesOpenItsDevices)
{
    using namespace std::chrono_literals;
    SettingsSandbox sandbox;
    vi::VirtualInstrument first;
    vi::VirtualInstrument second;
    // Both instruments are attached before the proxy is made, so the first refresh finds them
    // without a rescan. The inner block ends the manager and proxy before the devices are
    // detached.
    first.attach();
    second.attach();
    {
        SystemProxy proxy;
        StandAloneManager manager(&proxy);
        manager.refresh();
        ASSERT_EQ(manager.instrumentNames(), list({"TIRN6/TIRN8", "TIRN6/TIRN8 2"}));
        for (int i = 1; i <= 2; ++i) {
            // Greater than 0 rules out both "Not Assigned" at index 0 and the -1 of a missing
            // port.
            EXPECT_GT(manager.instrumentPort1In(i), 0);
            EXPECT_GT(manager.instrumentPort4In(i), 0);
            EXPECT_GT(manager.instrumentPort1Out(i), 0);
            EXPECT_GT(manager.instrumentPort4Out(i), 0);
        }
        const QUuid editorOut = manager.portId(manager.instrumentPort4Out(2), true);
        ASSERT_FALSE(editorOut.isNull());

        TMIDITransport& transport = MIDITransportInstance(proxy.accessor());
        const int device = transport.getOutDescriptorPort(editorOut);
        ASSERT_NE(transport.openOutput(device), nullptr);
        // A parameter request for address 70 00 06. The first instrument's request count must stay
        // 0, which shows that the identity did not open the other, equally named device.
        const TestSupport::Bytes request = TestSupport::fromHex("F0 43 30 7F 1C 00 70 00 06 F7");
        ASSERT_TRUE(transport.outputData(static_cast<int>(request.size()), request.data()));
        EXPECT_TRUE(second.waitFor(
            [&](const vi::Entry& entry) {
                return entry.dir == vi::Direction::In && TestSupport::Bytes(entry.bytes) == request;
            },
            5s));
        EXPECT_EQ(first.count(vi::Kind::ParameterRequest), 0u);
        transport.closeOutput();
        transport.Release();
    }
    second.detach();
    first.detach();
}
