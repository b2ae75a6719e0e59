#include "core/midi/MidiPortNameManager.h"

#include "platform/winmm/tests/FakeSequencer.h"
#include "tests/support/SettingsSandbox.h"
#include "transport/MIDIPortAccessor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

using WinMM::testing::FakeSequencer;

namespace {

// The normal-port proxy as the generic editor makes it: its accessor is the
// transport's own over the system's devices.
class SystemProxy : public TMIDIProxyInOut, public IMIDIPortAccessor {
public:
    SystemProxy()
        : system(static_cast<WinIMIDIPortAccessor*>(
              MIDIPortAccessor(SettingsSandbox::organization(), SettingsSandbox::application())))
    {
    }
    ~SystemProxy() override { system->Release(); }

    // Waits (up to 10 s) until the layer has seen the devices change, then
    // rescans.
    bool rescanAfterChange()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!system->devicesChanged()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        system->rescan();
        return true;
    }

    int read(int, const void*, bool, bool) override { return 0; }
    bool write(int, const void*) override { return false; }
    QUuid portIdentity(int) override { return {}; }
    bool openPorts(const QUuid&, const QUuid&) override { return false; }
    void setNormalPort(bool) override {}
    void closePorts() override {}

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
    TMIDIProxyInOut* proxy;
};

class PortNameManagerOnTheSequencer : public ::testing::Test {
protected:
    PortNameManagerOnTheSequencer() { WinMM::setSequencerDriver(fake); }
    ~PortNameManagerOnTheSequencer() override { WinMM::testing::useNoSequencer(); }

    // One instrument: a kernel client with the instrument's ports 1 to 4.
    void plugInstrument(int client)
    {
        for (int port = 0; port < 4; ++port)
            fake->addHardwarePort(client, "Corvel TIRN6/TIRN8", "Corvel TIRN6/TIRN8 Port" + std::to_string(port + 1),
                                  port);
    }

    SettingsSandbox sandbox;
    std::shared_ptr<FakeSequencer> fake = std::make_shared<FakeSequencer>();
};

QStringList list(std::initializer_list<const char*> names)
{
    QStringList out{QStringLiteral("Not Assigned")};
    for (const char* name : names)
        out.append(QString::fromUtf8(name));
    return out;
}

} // namespace

TEST_F(PortNameManagerOnTheSequencer, DetectsInstrumentsAndFollowsUnplugAndReplug)
{
    fake->addHardwarePort(16, "Keys", "Keys MIDI 1");
    plugInstrument(20);
    plugInstrument(24);
    SystemProxy proxy;
    StandAloneManager manager(&proxy);
    manager.refresh();
    // The second client of the name is numbered, as the Mac driver numbers a
    // second instrument.
    ASSERT_EQ(manager.instrumentNames(), list({"TIRN6/TIRN8", "TIRN6/TIRN8 2"}));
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
    ASSERT_TRUE(proxy.rescanAfterChange());
    manager.refresh();
    EXPECT_EQ(manager.instrumentNames(), list({"TIRN6/TIRN8", "TIRN6/TIRN8 2"}));
    EXPECT_EQ(manager.resolvePortId(secondOut, QStringLiteral("Corvel TIRN6/TIRN8 2 Port4"), true), secondOut);
    EXPECT_EQ(manager.portId(manager.instrumentPort4Out(2), true), secondOut);
}
