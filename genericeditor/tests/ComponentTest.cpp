// Before any Qt header: the instrument has an operation named emit.
#include "tests/support/PumpUntil.h"
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include "core/memory/N4VIMemAPI.h"
#include "core/midi/Address.h"
#include "core/midi/MidiReceive.h"
#include "genericeditor/CN4VMidiProxy.h"
#include "genericeditor/CompIMPInitialise.h"
#include "platform/memapi/IMemAPI.h"
#include "tests/support/SettingsSandbox.h"

#include <QApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

// The component brought up against the virtual instrument on loopback
// ports: what the memory sends reaches the instrument, what the instrument
// sends reaches the memory's receive path, and the component goes while
// the instrument still sends.

namespace {

using VirtualInstrument = vi::VirtualInstrument;

// The system's master volume on the wire.
constexpr vi::Address kVolumeAddress{0x00, 0x00, 0x00};

class Component : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "genericeditor_tests";
            static char* argv[] = {name, nullptr};
            static QApplication app(argc, argv);
        }
    }

    template <class Done> static bool pumpUntil(Done done)
    {
        return TirnTesting::pumpUntil(done, std::chrono::milliseconds(20000));
    }

    // Opens a proxy's pair on the instrument's port of that name.
    static bool openOn(CN4VMidiProxy* proxy, const std::string& port)
    {
        const QString name = QString::fromStdString(port);
        const QUuid in = proxy->portIdentity(name, false);
        const QUuid out = proxy->portIdentity(name, true);
        return !in.isNull() && !out.isNull() && proxy->openPorts(in, out) && proxy->portIdentity(0) == in &&
               proxy->portIdentity(1) == out;
    }

    std::uint8_t instrumentVolume()
    {
        std::uint8_t value = 0xFF;
        instrument.withMemory([&](vi::Memory& memory) {
            const std::vector<std::uint8_t> bytes = memory.read(kVolumeAddress, 1);
            if (bytes.size() == 1)
                value = bytes[0];
        });
        return value;
    }

    SettingsSandbox sandbox;
    VirtualInstrument instrument;
};

TEST_F(Component, MessagesTravelBothWaysOverTheProxies)
{
    instrument.attach();
    auto* component = new CompIMPInitialise(nullptr);
    ASSERT_EQ(component->createMemAPI(), 0);
    EXPECT_EQ(component->createMemAPI(), 0) << "a second call changes nothing";
    EXPECT_EQ(CompIMPInitialise::getInstanceCount(), 1);
    IMemAPI* memory = component->memAPI();
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->MAPI_getMIDIProxy(0), component->midiProxy(0));
    EXPECT_EQ(memory->MAPI_getMIDIProxy(1), component->midiProxy(1));
    EXPECT_EQ(memory->MAPI_cs(), component->clientServices());
    EXPECT_TRUE(component->midiProxy(0)->isNormalPort());
    EXPECT_FALSE(component->midiProxy(1)->isNormalPort());

    const VirtualInstrument::PortNames names;
    ASSERT_TRUE(openOn(component->midiProxy(1), names.port4));
    ASSERT_TRUE(openOn(component->midiProxy(0), names.port1));

    // A parameter change the editor sends on the GUI thread.
    const std::uint8_t change[] = {0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x00, 0x00, 0x00, 0x55, 0xF7};
    ASSERT_EQ(memory->MAPI_sendMIDI(change, sizeof change), 0);
    EXPECT_TRUE(pumpUntil([&] { return instrumentVolume() == 0x55; })) << int(instrumentVolume());
    // The facade's heart-beat requests are answered.
    EXPECT_TRUE(pumpUntil([&] {
        for (const vi::Entry& entry : instrument.journal())
            if (entry.dir == vi::Direction::In && entry.outcome == vi::Outcome::Answered)
                return true;
        return false;
    }));

    // A change on the instrument's panel reaches the receive path.
    auto* core = dynamic_cast<N4VIMemAPI*>(memory);
    ASSERT_NE(core, nullptr);
    ASSERT_NE(core->midiReceive(), nullptr);
    // Heard on the receive path's worker, which emits it.
    std::mutex heardLock;
    std::vector<std::pair<N4VEditorMidi::Address, int>> received;
    QObject::connect(
        core->midiReceive(), &CMidiReceive::parameterChangeReceive, core->midiReceive(),
        [&](N4VEditorMidi::Address address, int value) {
            std::lock_guard<std::mutex> lock(heardLock);
            received.emplace_back(address, value);
        },
        Qt::DirectConnection);
    const std::uint8_t panel[] = {0x22};
    ASSERT_TRUE(instrument.panelEdit(kVolumeAddress, panel));
    const std::pair<N4VEditorMidi::Address, int> expected{N4VEditorMidi::Address{0x00, 0x00, 0x00}, 0x22};
    EXPECT_TRUE(pumpUntil([&] {
        std::lock_guard<std::mutex> lock(heardLock);
        return std::find(received.begin(), received.end(), expected) != received.end();
    }));

    // Gone while the instrument keeps sending.
    instrument.configure([](vi::Config& config) { config.heartBeatInterval = std::chrono::milliseconds(1); });
    const std::uint8_t burst[] = {1, 2, 3, 4, 5, 6, 7, 8};
    instrument.sendBurst(0, burst);
    delete component;
    EXPECT_EQ(CompIMPInitialise::getInstanceCount(), 0);
    instrument.detach();
}

TEST_F(Component, WithoutTheCoreThereIsNoMemory)
{
    CompIMPInitialise::setCoreLibraryPath(QStringLiteral("/nonexistent/libvst_tirn6_tirn8_console.so"));
    CompIMPInitialise component;
    EXPECT_EQ(component.createMemAPI(), E_FAIL);
    EXPECT_EQ(component.memAPI(), nullptr);
    EXPECT_EQ(component.midiProxy(0), nullptr);
    EXPECT_EQ(component.Release(), 0u) << "Release lowers the count and deletes nothing";
    CompIMPInitialise::setCoreLibraryPath(QString());
}

} // namespace
