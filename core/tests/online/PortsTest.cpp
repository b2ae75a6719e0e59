// Before any Qt header: the instrument has an operation named emit.
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include "tests/support/online/OnlineRig.h"

#include "core/memory/N4VIMemAPI.h"
#include "core/memory/VstIVstConnect.h"
#include "core/midi/MidiPortNameManager.h"
#include "genericeditor/CN4VMidiProxy.h"
#include "genericeditor/CompIMPInitialise.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/winmm/MidiApi.h"
#include "platform/winmm/SequencerDriver.h"
#include "platform/winmm/tests/FakeSequencer.h"
#include "tests/support/SettingsSandbox.h"
#include "transport/MIDIPortAccessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Port discovery, the automatic choice of the instrument's ports and what
// a rescan does once an instrument is unplugged: documents made by the
// generic editor component in the stand-alone host, against two virtual
// instruments of one name on the loopback devices or plugged into the
// stand-in for the kernel's sequencer as USB devices (hardware ports).
// And the online rig's automatic sync over another program's ports of the
// sequencer.

namespace {

using vi::VirtualInstrument;
using WinMM::testing::FakeSequencer;

// The system's master volume on the wire: each document writes its own
// value there, so each instrument's memory shows which document reached it.
constexpr vi::Address kVolumeAddress{0x00, 0x00, 0x00};

// The stand-alone host: the editor opens the normal port itself.
class StandAloneHost final : public VstIVstConnect {
public:
    void sendMidiToHost(const std::uint8_t*, std::int32_t) override {}
    HostPortList* getAudioInputPorts() override { return nullptr; }
    void setAudioInputPorts(const char* const[4]) override {}
    HostPortList* getMidiOutputPorts() override { return nullptr; }
    void setMidiOutputPort(const char*) override {}
    void selectHostChannel(std::int32_t) override {}
    void saveVoicePreset(std::int32_t, std::int32_t) override {}
    void editGesture(std::int32_t, std::uint32_t) override {}
    void parameterChanged(std::uint32_t) override {}
    void restartLatency() override {}
    bool isLegacyHost() override { return true; }
    std::int32_t getHostMode() override { return 1; }
};

// One document of the stand-alone host: the generic editor component with
// its memory, its preferences naming no port.
class Document {
public:
    Document()
    {
        if (m_component->createMemAPI() != 0)
            return;
        memory = dynamic_cast<N4VIMemAPI*>(m_component->memAPI());
        if (memory != nullptr)
            memory->setHostConnection(&m_host);
    }
    ~Document()
    {
        // The component closes the ports and releases the memory, which
        // gives its ports back.
        if (memory != nullptr)
            memory->setHostConnection(nullptr);
    }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The device name of one of the memory's ports (0, 1 the normal input
    // and output; 2, 3 the editor input and output); empty when none.
    std::string portName(int which) const
    {
        const QUuid id = memory->portIdentity(which);
        if (id.isNull())
            return {};
        return UniIMIDIPortAccessor::deviceNameOfKey(m_component->midiProxy(which / 2)->portName(id)).toStdString();
    }
    std::vector<std::string> portNames() const { return {portName(0), portName(1), portName(2), portName(3)}; }
    std::string chosenInstrument() const { return memory->MAPI_prefs()->value(578).toString().toStdString(); }
    std::vector<std::string> instruments() const
    {
        std::vector<std::string> names;
        for (const QString& name : memory->portNameManager()->instrumentNames())
            names.push_back(name.toStdString());
        return names;
    }
    // The master volume, as a parameter change to the editor port.
    bool sendVolume(std::uint8_t value) const
    {
        const std::uint8_t change[] = {0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x00, 0x00, 0x00, value, 0xF7};
        return memory->MAPI_sendMIDI(change, sizeof change) == 0;
    }

    N4VIMemAPI* memory = nullptr;

private:
    StandAloneHost m_host;
    std::unique_ptr<CompIMPInitialise> m_component = std::make_unique<CompIMPInitialise>(nullptr);
};

enum class Carrier { Loopback, Sequencer };

std::string carrierName(const ::testing::TestParamInfo<Carrier>& info)
{
    return info.param == Carrier::Loopback ? "Loopback" : "Sequencer";
}

const std::vector<std::string> kBothInstruments{"Not Assigned", "TIRN6/TIRN8", "TIRN6/TIRN8 2"};
const std::vector<std::string> kSecondInstrument{"Not Assigned", "TIRN6/TIRN8 2"};
const std::vector<std::string> kFirstPorts{"Corvel TIRN6/TIRN8 Port1", "Corvel TIRN6/TIRN8 Port1",
                                           "Corvel TIRN6/TIRN8 Port4", "Corvel TIRN6/TIRN8 Port4"};
const std::vector<std::string> kSecondPorts{"Corvel TIRN6/TIRN8 2 Port1", "Corvel TIRN6/TIRN8 2 Port1",
                                            "Corvel TIRN6/TIRN8 2 Port4", "Corvel TIRN6/TIRN8 2 Port4"};
const std::vector<std::string> kNoPorts(4);

class Ports : public ::testing::TestWithParam<Carrier> {
protected:
    // One application for the whole program, the rig's.
    static void SetUpTestSuite() { OnlineTesting::OnlineRig::SetUpTestSuite(); }

    Ports()
    {
        if (GetParam() == Carrier::Sequencer)
            WinMM::setSequencerDriver(m_sequencer);
    }
    ~Ports() override { WinMM::testing::useNoSequencer(); }

    template <class Done> static bool pumpUntil(Done done) { return OnlineTesting::OnlineRig::pumpUntil(done); }

    // Plugs an instrument in as the carrier's devices: two loopback
    // devices, or the USB device of a kernel client.
    void plug(VirtualInstrument& instrument, int client)
    {
        if (GetParam() == Carrier::Loopback)
            instrument.attach();
        else
            instrument.attach(*m_sequencer, client, VirtualInstrument::PortNames::mac(), true);
    }

    // Until the layer lists `outputs` output devices and has announced a
    // change since `changes`.
    static bool layerSettles(std::uint32_t changes, std::uint32_t outputs)
    {
        return pumpUntil([&] { return ::midiDeviceChangeCount() != changes && ::midiOutGetNumDevs() == outputs; });
    }

    static std::uint8_t volumeOf(VirtualInstrument& instrument)
    {
        std::uint8_t value = 0xFF;
        instrument.withMemory([&](vi::Memory& memory) {
            const std::vector<std::uint8_t> bytes = memory.read(kVolumeAddress, 1);
            if (bytes.size() == 1)
                value = bytes[0];
        });
        return value;
    }

    SettingsSandbox m_sandbox;
    std::shared_ptr<FakeSequencer> m_sequencer = std::make_shared<FakeSequencer>();
};

// Instruments switched on after the editor: a rescan finds both, the
// automatic choice gives the first document the first free instrument and
// a second document the other, and a third finds none free.
TEST_P(Ports, EachDocumentChoosesTheFirstFreeInstrument)
{
    VirtualInstrument first;
    VirtualInstrument second;
    Document a;
    ASSERT_NE(a.memory, nullptr);
    a.memory->rescanMidiPorts(true);
    EXPECT_EQ(a.instruments(), std::vector<std::string>{"Not Assigned"});
    EXPECT_EQ(a.portNames(), kNoPorts);
    EXPECT_FALSE(a.memory->portsAssigned());

    const std::uint32_t changes = ::midiDeviceChangeCount();
    plug(first, 20);
    plug(second, 24);
    ASSERT_TRUE(layerSettles(changes, 4));
    a.memory->rescanMidiPorts(true);
    EXPECT_EQ(a.instruments(), kBothInstruments);
    CMidiPortNameManager* manager = a.memory->portNameManager();
    for (int i = 1; i <= 2; ++i) {
        EXPECT_GT(manager->instrumentPort1In(i), 0) << i;
        EXPECT_GT(manager->instrumentPort4In(i), 0) << i;
        EXPECT_GT(manager->instrumentPort1Out(i), 0) << i;
        EXPECT_GT(manager->instrumentPort4Out(i), 0) << i;
    }
    EXPECT_EQ(a.portNames(), kFirstPorts);
    EXPECT_EQ(a.chosenInstrument(), "TIRN6/TIRN8");
    EXPECT_TRUE(a.memory->portsAssigned());

    Document b;
    ASSERT_NE(b.memory, nullptr);
    b.memory->rescanMidiPorts(true);
    EXPECT_EQ(b.instruments(), kBothInstruments);
    EXPECT_EQ(b.portNames(), kSecondPorts);
    EXPECT_EQ(b.chosenInstrument(), "TIRN6/TIRN8 2");

    // Each document reaches its own instrument only.
    ASSERT_TRUE(a.sendVolume(0x11));
    ASSERT_TRUE(b.sendVolume(0x22));
    EXPECT_TRUE(pumpUntil([&] { return volumeOf(first) == 0x11 && volumeOf(second) == 0x22; }))
        << int(volumeOf(first)) << " " << int(volumeOf(second));

    Document c;
    ASSERT_NE(c.memory, nullptr);
    c.memory->rescanMidiPorts(true);
    EXPECT_EQ(c.portNames(), kNoPorts);
    EXPECT_EQ(c.chosenInstrument(), "");
    EXPECT_FALSE(c.memory->portsAssigned());
}

// The first document's instrument goes, pulled out or unplugged in the
// middle of a message: the second instrument keeps its name, so a rescan
// lists it alone, the first document holds no port and takes none of the
// second document's, and the second document keeps its instrument through
// its own rescan.
TEST_P(Ports, AnUnpluggedInstrumentLeavesItsDocumentWithoutPorts)
{
    for (const bool midMessage : {false, true}) {
        SCOPED_TRACE(midMessage ? "unplugged in the middle of a message" : "pulled out");
        VirtualInstrument first;
        VirtualInstrument second;
        plug(first, 20);
        plug(second, 24);
        Document a;
        Document b;
        ASSERT_NE(a.memory, nullptr);
        ASSERT_NE(b.memory, nullptr);
        a.memory->rescanMidiPorts(true);
        b.memory->rescanMidiPorts(true);
        ASSERT_EQ(a.portNames(), kFirstPorts);
        ASSERT_EQ(b.portNames(), kSecondPorts);

        const std::uint32_t changes = ::midiDeviceChangeCount();
        if (midMessage) {
            first.inject({vi::FaultMatch{vi::Direction::Out, vi::Kind::ParameterChange}, vi::fault::DetachAfter{6}});
            const std::uint8_t volume[] = {0x33};
            ASSERT_TRUE(first.panelEdit(kVolumeAddress, volume));
            ASSERT_TRUE(pumpUntil([&] { return !first.attached(); }));
        } else {
            first.detach();
        }
        ASSERT_TRUE(layerSettles(changes, 2));

        a.memory->rescanMidiPorts(true);
        EXPECT_EQ(a.instruments(), kSecondInstrument);
        EXPECT_EQ(a.portNames(), kNoPorts);
        EXPECT_EQ(a.chosenInstrument(), "TIRN6/TIRN8") << "the stored choice stays";
        EXPECT_FALSE(a.memory->portsAssigned());

        b.memory->rescanMidiPorts(true);
        EXPECT_EQ(b.instruments(), kSecondInstrument);
        EXPECT_EQ(b.portNames(), kSecondPorts);
        EXPECT_EQ(b.chosenInstrument(), "TIRN6/TIRN8 2");
        ASSERT_TRUE(b.sendVolume(0x44));
        EXPECT_TRUE(pumpUntil([&] { return volumeOf(second) == 0x44; })) << int(volumeOf(second));
    }
}

INSTANTIATE_TEST_SUITE_P(Carriers, Ports, ::testing::Values(Carrier::Loopback, Carrier::Sequencer), carrierName);

// The rig with the instrument as another program's software ports of the
// sequencer instead of loopback devices.
class OnlineOnTheSequencer : public OnlineTesting::OnlineRig {
protected:
    OnlineOnTheSequencer()
    {
        WinMM::setSequencerDriver(m_fake);
        sequencer = m_fake.get();
    }
    ~OnlineOnTheSequencer() override { WinMM::testing::useNoSequencer(); }

    std::shared_ptr<FakeSequencer> m_fake = std::make_shared<FakeSequencer>();
};

TEST_F(OnlineOnTheSequencer, TheAutomaticSyncReachesSynchronisedOverSoftwarePorts)
{
    ASSERT_TRUE(bringUp());
    ASSERT_TRUE(pumpUntil([&] { return online() == 1; })) << describe();
    ASSERT_EQ(memory->offerSync(true, true, true), 0);
    ASSERT_TRUE(pumpUntil([&] { return !recorder.syncEnds().empty() || !recorder.syncErrors().empty(); }))
        << describe();
    EXPECT_TRUE(recorder.syncErrors().empty()) << describe();
    EXPECT_EQ(recorder.syncEnds(), std::vector<int>{100});
    EXPECT_TRUE(pumpUntil([&] { return online() == 2; })) << describe();
    // The identity check and both bulks went through the sequencer.
    EXPECT_GE(received(vi::Kind::IdentityRequest), 1u) << describe();
    EXPECT_GE(received(vi::Kind::BulkRequest), 2u);
    EXPECT_FALSE(m_fake->received(sequencerClient, 3).empty()) << "the editor port is the sequencer's";
}

} // namespace
