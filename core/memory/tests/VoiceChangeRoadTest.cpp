// The virtual instrument declares a member named like a Qt keyword: it comes
// before any Qt header.
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include "core/assistants/N4VAssistant.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/tests/LeafHookObjects.h"
#include "core/memory/tests/support/InstrumentProxy.h"
#include "core/midi/MidiReceive.h"
#include "core/midi/ReceiveThreads.h"
#include "platform/memapi/IPrefsQuery.h"
#include "tests/support/ContentServerFixture.h"
#include "tests/support/RealModels.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <span>
#include <string>

// A voice selection on the memory's own roads: the sending operation writes
// to the editor proxy, the instrument's answers come back through the
// receive queues and their worker thread, and the model's confirmation ends
// the wait.

namespace {

using CoreMemoryTesting::InstrumentProxy;

// A memory with the receive path the initialisation makes.
class RoadMemory final : public N4VIMemAPI {
public:
    static RoadMemory* make()
    {
        auto* memory = new RoadMemory;
        finishConstruction(memory);
        auto* receive = new CMidiReceive(memory, nullptr);
        memory->m_owned.midiReceive = receive;
        memory->m_owned.receiveThread = new CMidiReceiveThread(receive);
        memory->m_owned.preReceiveThread = new CPreMidiReceiveThread(receive);
        return memory;
    }
    // A bare memory: the test builds what it needs around it.
    std::int32_t initialize() override { return ModelServiceIMemAPI::initialize(); }
    int hostKind() override { return 1; }
};

struct ReleaseMemory {
    void operator()(RoadMemory* memory) const { memory->Release(); }
};

} // namespace

TEST(VoiceChangeRoad, TheInstrumentsEchoOnTheReceiveThreadConfirmsASelection)
{
    ContentTest::PortSettings ports;
    vi::Config config;
    config.replyLatency = std::chrono::milliseconds(20);
    vi::VirtualInstrument instrument(config);
    InstrumentProxy proxy(instrument);
    std::unique_ptr<RoadMemory, ReleaseMemory> memory{RoadMemory::make()};
    TirnTesting::installRealModels(memory.get(), "voice-road");
    auto* facade = new LeafHookTesting::FacadeStandIn;
    memory->setQObject(facade); // the memory owns it
    memory->MAPI_prefs()->setValue(0, 0);
    memory->timing().voiceChangeWaitMs = 20000;
    ASSERT_EQ(memory->MAPI_setMIDIProxy(&proxy, nullptr, 1, nullptr), 0);
    instrument.connect([&memory](std::span<const std::uint8_t> bytes, int) {
        memory->MAPI_receiveMIDI(1, bytes.data(), static_cast<int>(bytes.size()), false, false);
    });
    QSignalSpy changed(facade, &LeafHookTesting::FacadeStandIn::voiceChanged);
    memory->MAPI_setIndParam(202, 3, 0, 2, 0, IMemAPI::ePostNotify);
    memory->MAPI_setIndParam(201, 4, 3, 1, 0, IMemAPI::ePostNotify);

    EXPECT_EQ(memory->selectPartVoice(3, 63, 0, 5, true, false), 0);
    EXPECT_TRUE(memory->lastVoiceWaitConfirmed(3));
    EXPECT_EQ(memory->MAPI_getIndParam(35, 3, 3), 5);
    EXPECT_EQ(memory->MAPI_getIndParam(201, 4, 3), 0);
    EXPECT_EQ(memory->MAPI_getIndParam(202, 16, 3), 0);
    EXPECT_EQ(changed.count(), 1);

    // Offline the same selection only writes the model.
    memory->MAPI_setIndParam(202, 3, 0, 0, 0, IMemAPI::ePostNotify);
    const std::size_t journal = instrument.journal().size();
    EXPECT_EQ(memory->selectPartVoice(3, 63, 1, 7, true, false), 0);
    EXPECT_EQ(memory->MAPI_getIndParam(35, 2, 3), 1);
    EXPECT_EQ(instrument.journal().size(), journal) << "nothing reached the instrument";

    instrument.connect({});
    memory->MAPI_setMIDIProxy(nullptr, nullptr, 1, nullptr);
}
