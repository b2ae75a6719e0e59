// The instrument plugged into the fake ALSA sequencer, and the fake's
// receivers it relies on. The layer sees only the fake here, so the result
// is the same with or without a sequencer on the machine.

#include "tests/support/virtual_instrument/Codec.h"
#include "tests/support/virtual_instrument/VirtualInstrument.h"
#include "tests/support/virtual_instrument/tests/EditorPort.h"

#include "platform/winmm/MidiApi.h"
#include "platform/winmm/SequencerDriver.h"
#include "platform/winmm/tests/FakeSequencer.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using TestSupport::Bytes;
using TestSupport::fromHex;
using ViTest::EditorPort;
using ViTest::inputNamed;
using ViTest::outputNamed;
using WinMM::testing::FakeSequencer;
using namespace vi;
using namespace std::chrono_literals;

namespace {

const Bytes kHeartBeatRequest = fromHex("F0 43 30 7F 1C 00 70 00 06 F7");
const Bytes kHeartBeat = fromHex("F0 43 10 7F 1C 00 70 00 06 00 F7");
const Bytes kIdentityRequest = fromHex("F0 7E 00 06 01 F7");

// What reached a port, from whichever thread output it.
struct Reached {
    std::mutex lock;
    std::vector<FakeSequencer::Received> events;

    FakeSequencer::Receiver receiver()
    {
        return [this](const FakeSequencer::Received& event) {
            std::lock_guard<std::mutex> guard(lock);
            events.push_back(event);
        };
    }
    std::vector<FakeSequencer::Received> all()
    {
        std::lock_guard<std::mutex> guard(lock);
        return events;
    }
};

// The layer works on the fake while a test runs.
class ViSequencer : public ::testing::Test {
protected:
    ViSequencer() { WinMM::setSequencerDriver(fake); }
    ~ViSequencer() override { WinMM::testing::useNoSequencer(); }

    std::shared_ptr<FakeSequencer> fake = std::make_shared<FakeSequencer>();
};

snd_seq_event_t sysexEvent(Bytes& bytes, int client, int port)
{
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    snd_seq_ev_set_sysex(&event, static_cast<unsigned>(bytes.size()), bytes.data());
    snd_seq_ev_set_dest(&event, client, port);
    return event;
}

} // namespace

TEST_F(ViSequencer, TheFakesReceiverSeesWhatReachedThePort)
{
    // The program's side, through the driver interface itself.
    ASSERT_EQ(fake->open("editor"), FakeSequencer::OwnClient);
    const int ours = fake->createPort("out", 0, 0);
    fake->addHardwarePort(20, "Keys", "Keys MIDI 1");
    fake->addHardwarePort(22, "Bulk", "Bulk MIDI 1"); // empty: what overruns it depends on nothing else
    fake->addHardwarePort(21, "Idle", "Idle MIDI 1"); // nobody subscribed: nothing reaches its wire
    fake->addSoftwarePort(130, "Synth", "Synth In");
    ASSERT_EQ(fake->connectTo(ours, 20, 0), 0);
    ASSERT_EQ(fake->connectTo(ours, 22, 0), 0);
    ASSERT_EQ(fake->connectFrom(ours, 20, 0), 0);
    Reached keys, bulk, idle, synth;
    fake->setReceiver(20, 0, keys.receiver());
    fake->setReceiver(22, 0, bulk.receiver());
    fake->setReceiver(21, 0, idle.receiver());
    fake->setReceiver(130, 0, synth.receiver());

    snd_seq_event_t note;
    snd_seq_ev_clear(&note);
    snd_seq_ev_set_noteon(&note, 0, 60, 100);
    snd_seq_ev_set_dest(&note, 20, 0);
    ASSERT_EQ(fake->output(note), 0);
    // A whole 5,000-byte event at once: the part beyond the raw buffer is dropped.
    Bytes big(5000, 0x11);
    big.front() = 0xF0;
    big.back() = 0xF7;
    for (int client : {22, 21, 130}) {
        snd_seq_event_t event = sysexEvent(big, client, 0);
        ASSERT_EQ(fake->output(event), 0);
    }

    const auto notes = keys.all();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].type, SND_SEQ_EVENT_NOTEON);
    EXPECT_EQ(notes[0].bytes, fromHex("90 3C 64"));
    EXPECT_EQ(notes[0].bytes, fake->wire(20));
    const auto dumps = bulk.all();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].type, SND_SEQ_EVENT_SYSEX);
    EXPECT_EQ(dumps[0].bytes, Bytes(big.begin(), big.begin() + FakeSequencer::RawBufferSize));
    EXPECT_EQ(dumps[0].bytes, fake->wire(22));
    EXPECT_TRUE(idle.all().empty());
    ASSERT_EQ(synth.all().size(), 1u);
    EXPECT_EQ(synth.all()[0].bytes, big);

    // The receiver runs outside the fake's lock: it may answer at once, as a
    // device does, and the answer reaches the program.
    fake->setReceiver(20, 0,
                      [this](const FakeSequencer::Received& event) { fake->sendFromDevice(20, 0, event.bytes); });
    ASSERT_EQ(fake->output(note), 0);
    snd_seq_event_t* echoed = nullptr;
    ASSERT_GE(fake->input(&echoed), 0);
    EXPECT_EQ(echoed->type, SND_SEQ_EVENT_NOTEON);
    EXPECT_EQ(echoed->data.note.note, 60);

    // Without a receiver, or once the port is gone, nothing is called.
    fake->setReceiver(130, 0, nullptr);
    snd_seq_event_t again = sysexEvent(big, 130, 0);
    ASSERT_EQ(fake->output(again), 0);
    EXPECT_EQ(synth.all().size(), 1u);
    fake->removePort(21, 0);
    fake->setReceiver(21, 0, idle.receiver()); // a port that is not there takes none
    fake->close();
}

TEST_F(ViSequencer, AnAttachedInstrumentAnswersWhatReachesItsPorts)
{
    for (const bool hardware : {true, false}) {
        SCOPED_TRACE(hardware ? "hardware ports" : "software ports");
        VirtualInstrument instrument;
        instrument.attach(*fake, 24, VirtualInstrument::PortNames::mac(), hardware);
        EXPECT_TRUE(instrument.attached());
        EXPECT_NE(outputNamed(u"Corvel TIRN6/TIRN8 Port1"), ~0u);
        {
            EditorPort editor;
            ASSERT_EQ(editor.send(kIdentityRequest), MMSYSERR_NOERROR);
            const Bytes identity = Codec::identityReply(instrument.config());
            ASSERT_TRUE(editor.waitForBytes(identity.size()));
            ASSERT_EQ(editor.send(kHeartBeatRequest), MMSYSERR_NOERROR);
            ASSERT_TRUE(editor.waitForBytes(identity.size() + kHeartBeat.size()));
            EXPECT_EQ(editor.received(), TestSupport::concat({identity, kHeartBeat}));
            EXPECT_EQ(instrument.count(Kind::IdentityRequest), 1u);
            EXPECT_EQ(instrument.count(Kind::ParameterRequest), 1u);
        }
        instrument.detach();
        EXPECT_FALSE(instrument.attached());
        EXPECT_EQ(outputNamed(u"Corvel TIRN6/TIRN8 Port4"), ~0u);
        EXPECT_TRUE(fake->ports().size() == 1u); // the announce port alone
    }
}

TEST_F(ViSequencer, TwoInstrumentsOfOneClientNameAreNumberedByTheLayer)
{
    VirtualInstrument first;
    VirtualInstrument second;
    first.attach(*fake, 24, VirtualInstrument::PortNames::mac(), false);
    second.attach(*fake, 28, VirtualInstrument::PortNames::mac(), false);
    EXPECT_NE(inputNamed(u"Corvel TIRN6/TIRN8 Port4"), ~0u);
    EXPECT_NE(outputNamed(u"Corvel TIRN6/TIRN8 Port1"), ~0u);
    EXPECT_NE(inputNamed(u"Corvel TIRN6/TIRN8 2 Port4"), ~0u);
    EXPECT_NE(outputNamed(u"Corvel TIRN6/TIRN8 2 Port1"), ~0u);

    // The second answers on its own port, and is unplugged in the middle of
    // its answer: its ports vanish, the first's stay.
    second.inject({FaultMatch{Direction::Out, Kind::ParameterChange}, fault::DetachAfter{6}});
    {
        EditorPort editor(u"Corvel TIRN6/TIRN8 2 Port4");
        ASSERT_EQ(editor.send(kHeartBeatRequest), MMSYSERR_NOERROR);
        EXPECT_EQ(second.count(Kind::ParameterRequest), 1u);
        const auto until = std::chrono::steady_clock::now() + 5s;
        while (second.attached() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
        EXPECT_NE(editor.received(), kHeartBeat); // never the whole answer
    }
    EXPECT_FALSE(second.attached());
    EXPECT_EQ(inputNamed(u"Corvel TIRN6/TIRN8 2 Port4"), ~0u);
    EXPECT_EQ(first.count(Kind::ParameterRequest), 0u);
    EXPECT_NE(inputNamed(u"Corvel TIRN6/TIRN8 Port4"), ~0u);
}
