// The sequencer half of the layer against a stand-in that behaves like the
// kernel. Every test of this program runs without the machine's sequencer:
// the environment below puts an absent one behind the layer.

#include "platform/winmm/MidiApi.h"
#include "platform/winmm/MidiLoopback.h"
#include "platform/winmm/SequencerDriver.h"
#include "platform/winmm/tests/FakeSequencer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using WinMM::testing::FakeSequencer;
using Bytes = std::vector<std::uint8_t>;

namespace {

class NoSequencer : public ::testing::Environment {
public:
    void SetUp() override { WinMM::testing::useNoSequencer(); }
};

// The initialiser registers the environment before the tests are run. GoogleTest takes ownership
// of the object, so nothing here deletes it.
const auto* const g_noSequencer = ::testing::AddGlobalTestEnvironment(new NoSequencer);

// Polls every millisecond for effects that come about on another thread. The predicate is tried at
// least once, and again after the last sleep before the time is checked, so a change in the final
// moment still counts.
template <typename Predicate> bool eventually(Predicate predicate, std::chrono::milliseconds timeout = 10s)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

std::u16string outputName(std::uint32_t id)
{
    MIDIOUTCAPSW caps{};
    EXPECT_EQ(midiOutGetDevCapsW(id, &caps, sizeof caps), MMSYSERR_NOERROR);
    return caps.szPname;
}

// Completions of an output, in order.
struct Completions {
    // Guards done, which callbacks fill from the layer's thread while the test waits.
    std::mutex lock;
    std::condition_variable changed;
    // Addresses of the callers' headers, not owned; they stay valid only as long as the messages
    // themselves.
    std::vector<MIDIHDR*> done;

    static void callback(HMIDIOUT, std::uint32_t message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
    {
        // Open and close notices come through the same callback and must not be counted as
        // completions.
        if (message != MOM_DONE)
            return;
        auto* self = reinterpret_cast<Completions*>(instance);
        std::lock_guard<std::mutex> guard(self->lock);
        self->done.push_back(reinterpret_cast<MIDIHDR*>(param1));
        self->changed.notify_all();
    }

    // Counts all completions since the object was made or the list was cleared, over all outputs
    // that share it. A second message in the same test is therefore awaited with 2.
    bool waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, 10s, [&] { return done.size() >= count; });
    }
};

// One long message in a prepared header.
struct LongMessage {
    // Takes its own copy of the data, and the header points into that copy, so the object has to
    // stay alive until the header has come back. Preparing the header is left to Sequencer::send
    // and InputNotices::open.
    explicit LongMessage(Bytes data)
        : bytes(std::move(data))
    {
        header.lpData = reinterpret_cast<char*>(bytes.data());
        header.dwBufferLength = static_cast<std::uint32_t>(bytes.size());
    }
    Bytes bytes;
    MIDIHDR header{};
};

// An open and started input with one 64-byte buffer that records its
// notices: short messages as their three bytes, fragments as their bytes.
struct InputNotices {
    // Reset has to come first: it returns a buffer that is still queued, and unpreparing or
    // closing is refused while one is. The reset may call back into this object, which works
    // because the members are destroyed only after this body.
    ~InputNotices()
    {
        if (in == nullptr)
            return;
        midiInReset(in);
        midiInUnprepareHeader(in, &buffer.header, sizeof(MIDIHDR));
        EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
    }
    ::testing::AssertionResult open(std::uint32_t id)
    {
        // The chain stops at the first call that fails, and the destructor then cleans up whatever
        // had been opened. The buffer is queued only here, so one object takes in a single
        // fragment.
        if (midiInOpen(&in, id, &callback, reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION) != MMSYSERR_NOERROR ||
            midiInPrepareHeader(in, &buffer.header, sizeof(MIDIHDR)) != MMSYSERR_NOERROR ||
            midiInAddBuffer(in, &buffer.header, sizeof(MIDIHDR)) != MMSYSERR_NOERROR ||
            midiInStart(in) != MMSYSERR_NOERROR)
            return ::testing::AssertionFailure() << "input " << id << " does not open and start";
        return ::testing::AssertionSuccess();
    }
    // Called on a thread of the layer; the bytes are copied out before the lock is taken.
    static void callback(HMIDIIN, std::uint32_t message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
    {
        auto* self = reinterpret_cast<InputNotices*>(instance);
        Bytes bytes;
        // Unpacks from the lowest byte up: 0x643C90 becomes 90 3C 64. Three bytes are stored even
        // for a message that has only two.
        if (message == MIM_DATA)
            bytes = {static_cast<std::uint8_t>(param1), static_cast<std::uint8_t>(param1 >> 8),
                     static_cast<std::uint8_t>(param1 >> 16)};
        else if (message == MIM_LONGDATA) {
            const auto* header = reinterpret_cast<MIDIHDR*>(param1);
            bytes.assign(header->lpData, header->lpData + header->dwBytesRecorded);
        } else {
            return;
        }
        std::lock_guard<std::mutex> guard(self->lock);
        self->notices.emplace_back(message, bytes);
    }
    // Lets eventually() poll under the lock. Once the expected count is reached, the tests read
    // the entries directly.
    std::size_t size()
    {
        std::lock_guard<std::mutex> guard(lock);
        return notices.size();
    }

    HMIDIIN in = nullptr;
    // Here the message serves as an empty 64-byte space for incoming data.
    LongMessage buffer{Bytes(64)};
    std::mutex lock;
    std::vector<std::pair<std::uint32_t, Bytes>> notices;
};

class Sequencer : public ::testing::Test {
protected:
    Sequencer() { WinMM::setSequencerDriver(fake); }
    ~Sequencer() override { WinMM::testing::useNoSequencer(); }

    // All outputs report to the one completions object, so a test with two of them counts their
    // messages together.
    HMIDIOUT openOutput(std::uint32_t id)
    {
        HMIDIOUT out = nullptr;
        EXPECT_EQ(
            midiOutOpen(&out, id, &Completions::callback, reinterpret_cast<DWORD_PTR>(&completions), CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
        return out;
    }

    // The result of preparing is not looked at: a header left unprepared is refused by
    // midiOutLongMsg, and that result is returned.
    MMRESULT send(HMIDIOUT out, LongMessage& message)
    {
        midiOutPrepareHeader(out, &message.header, sizeof(MIDIHDR));
        return midiOutLongMsg(out, &message.header, sizeof(MIDIHDR));
    }

    std::shared_ptr<FakeSequencer> fake = std::make_shared<FakeSequencer>();
    Completions completions;
};

} // namespace

TEST_F(Sequencer, DeviceNamesCarryNoNumbersAndKeepEqualInstrumentsApart)
{
    // Client 24 is added before client 20 on purpose, to show that the number in the name follows
    // the client numbers and not the order of arrival.
    fake->addHardwarePort(24, "Corvel TIRN6/TIRN8", "Corvel TIRN6/TIRN8 Port1");
    fake->addHardwarePort(20, "Corvel TIRN6/TIRN8", "Corvel TIRN6/TIRN8 Port1");
    fake->addHardwarePort(20, "Corvel TIRN6/TIRN8", "MIDI 4", 3);
    // The address is dropped from the client name, and an empty port name leaves the client name
    // alone, without a colon.
    fake->addSoftwarePort(130, "Synth (130:0)", "");
    ASSERT_EQ(midiOutGetNumDevs(), 4u);
    // The client of the lower number comes first; the other is numbered.
    EXPECT_EQ(outputName(0), u"Corvel TIRN6/TIRN8 2 Port1");
    EXPECT_EQ(outputName(1), u"Corvel TIRN6/TIRN8 Port1");
    EXPECT_EQ(outputName(2), u"Corvel TIRN6/TIRN8: MIDI 4");
    EXPECT_EQ(outputName(3), u"Synth");

    // Output 0 is the numbered name, which must lead to client 24. The checks on both wires show
    // that the name and the connection belong together.
    HMIDIOUT out = openOutput(0);
    LongMessage message({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7});
    ASSERT_EQ(send(out, message), MMSYSERR_NOERROR);
    ASSERT_TRUE(completions.waitFor(1));
    EXPECT_EQ(fake->wire(24), message.bytes);
    EXPECT_TRUE(fake->wire(20).empty());
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
    EXPECT_FALSE(fake->subscribed(24)); // closing disconnects
}

TEST_F(Sequencer, AnEqualInstrumentKeepsItsNumberWhileItStaysPluggedIn)
{
    // Lists the names again on each call, so every use below sees the devices as they are at that
    // moment.
    const auto outputNames = [] {
        std::vector<std::u16string> names;
        for (std::uint32_t id = 0; id < midiOutGetNumDevs(); ++id)
            names.push_back(outputName(id));
        return names;
    };
    const std::string client = "Corvel TIRN6/TIRN8";
    const std::string port = "Corvel TIRN6/TIRN8 Port4";
    fake->addHardwarePort(24, client, port);
    fake->addHardwarePort(20, client, port);
    // Client 20 is the lower and goes without a number; client 24 gets the 2.
    EXPECT_EQ(outputNames(), (std::vector<std::u16string>{u"Corvel TIRN6/TIRN8 2 Port4", u"Corvel TIRN6/TIRN8 Port4"}));

    // The first is unplugged: the second keeps its name.
    fake->removeClient(20);
    EXPECT_EQ(outputNames(), (std::vector<std::u16string>{u"Corvel TIRN6/TIRN8 2 Port4"}));

    // A third takes the lowest free number; the second still keeps its own.
    fake->addHardwarePort(28, client, port);
    EXPECT_EQ(outputNames(), (std::vector<std::u16string>{u"Corvel TIRN6/TIRN8 2 Port4", u"Corvel TIRN6/TIRN8 Port4"}));
    // The names alone would look the same if clients 24 and 28 had changed places. Only sending
    // through output 0 shows that client 24 is still behind the 2.
    HMIDIOUT out = openOutput(0);
    LongMessage message({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7});
    ASSERT_EQ(send(out, message), MMSYSERR_NOERROR);
    ASSERT_TRUE(completions.waitFor(1));
    EXPECT_EQ(fake->wire(24), message.bytes);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);

    // A loopback client of the sequencer client's number is another client.
    {
        // Numbers 1 and 2 are taken by clients 28 and 24, so the loopback client becomes the
        // third, although its own number is also 24.
        WinMM::LoopbackDevice loopback(client, port, 24);
        EXPECT_EQ(outputNames(),
                  (std::vector<std::u16string>{u"Corvel TIRN6/TIRN8 2 Port4", u"Corvel TIRN6/TIRN8 3 Port4",
                                               u"Corvel TIRN6/TIRN8 Port4"}));
    }
    // Both unplugged: nothing is remembered, and newcomers are numbered in
    // the order of their client numbers again.
    fake->removeClient(24);
    fake->removeClient(28);
    EXPECT_TRUE(outputNames().empty());
    fake->addHardwarePort(40, client, port);
    fake->addHardwarePort(30, client, port);
    EXPECT_EQ(outputNames(), (std::vector<std::u16string>{u"Corvel TIRN6/TIRN8 2 Port4", u"Corvel TIRN6/TIRN8 Port4"}));
    // Of the two newcomers client 30 is the lower and has the plain name, which sorts second;
    // hence output 1.
    out = openOutput(1);
    LongMessage again({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7});
    ASSERT_EQ(send(out, again), MMSYSERR_NOERROR);
    // Two, because the message sent earlier in this test is still in the list.
    ASSERT_TRUE(completions.waitFor(2));
    EXPECT_EQ(fake->wire(30), again.bytes);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(Sequencer, TheStandInDropsWhatOverrunsAHardwareBuffer)
{
    // What the layer guards against: a whole 5,000-byte event at once.
    fake->addHardwarePort(20, "Keys", "Keys MIDI 1");
    ASSERT_EQ(fake->open("Editor"), FakeSequencer::OwnClient);
    const int port = fake->createPort("x", 0, 0);
    ASSERT_EQ(fake->connectTo(port, 20, 0), 0);
    // The event holds only a pointer to these bytes, so they have to exist until output() returns.
    Bytes dump(5000, 0x11);
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    snd_seq_ev_set_sysex(&event, static_cast<unsigned>(dump.size()), dump.data());
    snd_seq_ev_set_dest(&event, 20, 0);
    EXPECT_EQ(fake->output(event), 0); // the sender hears of nothing
    // What fits into the buffer is kept and the rest is counted as lost: a buffer of N bytes loses
    // 5,000 - N.
    EXPECT_EQ(fake->lost(20), 5000u - FakeSequencer::RawBufferSize);
}

TEST_F(Sequencer, AHardwarePortIsWrittenAtWireSpeedAndDoneWhenItsLastByteHasLeft)
{
    fake->addHardwarePort(20, "Keys", "Keys MIDI 1");
    HMIDIOUT out = openOutput(0);
    // A MIDI wire carries 31,250 bits a second and 10 bits for each byte, so 3,125 bytes a second;
    // 4,096 bytes need 4,096 / 3,125 = 1.31 s.
    Bytes bytes(4096, 0x22);
    bytes.front() = 0xF0;
    LongMessage first(bytes);
    // Changes the shared contents after the first message has taken its copy. The second one
    // begins with a plain data byte and ends the system-exclusive message with F7.
    bytes.front() = 0x23;
    bytes.back() = 0xF7;
    LongMessage second(bytes); // the rest of the same message, handed over at once
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(send(out, first), MMSYSERR_NOERROR);
    ASSERT_EQ(send(out, second), MMSYSERR_NOERROR);
    ASSERT_TRUE(completions.waitFor(1));
    // 4,096 bytes take 1.31 s on the wire: done no earlier.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1250ms);
    ASSERT_TRUE(completions.waitFor(2));
    EXPECT_EQ(fake->lost(20), 0u);
    // Both halves of 4,096 bytes have arrived in full.
    EXPECT_EQ(fake->wire(20).size(), 8192u);
    EXPECT_EQ(midiHeaderFlags(second.header) & MHDR_FAILED, 0u);
    midiOutUnprepareHeader(out, &first.header, sizeof(MIDIHDR));
    midiOutUnprepareHeader(out, &second.header, sizeof(MIDIHDR));
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(Sequencer, AResetCutsAPacedMessageShort)
{
    fake->addHardwarePort(20, "Keys", "Keys MIDI 1");
    HMIDIOUT out = openOutput(0);
    Bytes bytes(16384, 0x22); // 5 s on the wire
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    LongMessage dump(bytes);
    ASSERT_EQ(send(out, dump), MMSYSERR_NOERROR);
    // The reset has to fall into the middle of the message, so some of it must be on the wire
    // first.
    ASSERT_TRUE(eventually([&] { return !fake->wire(20).empty(); }));
    ASSERT_EQ(midiOutReset(out), MMSYSERR_NOERROR);
    // Returned failed, no more of it is written, and what went out is ended
    // with F7 so that the device does not take the next message as part of it.
    EXPECT_EQ(midiHeaderFlags(dump.header) & (MHDR_DONE | MHDR_FAILED), MHDR_DONE | MHDR_FAILED);
    // A copy taken right after the reset; later checks compare against this state.
    const Bytes wire = fake->wire(20);
    const std::size_t written = wire.size();
    EXPECT_LT(written, bytes.size());
    EXPECT_EQ(wire.back(), 0xF7);
    EXPECT_EQ(fake->lost(20), 0u);
    // The port goes on working.
    ASSERT_EQ(midiOutShortMsg(out, 0x7F4090), MMSYSERR_NOERROR);
    // Exactly three more bytes: the note alone. A leftover piece of the dump written after the
    // reset would make the count larger.
    EXPECT_EQ(fake->wire(20).size(), written + 3);
    midiOutUnprepareHeader(out, &dump.header, sizeof(MIDIHDR));
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(Sequencer, APortPacedAtItsDevicesSpeedLosesNothing)
{
    // A device that takes 2,000 bytes a second behind a port paced the same.
    fake->addHardwarePort(20, "Slow", "Slow MIDI 1", 0, 2000.0);
    fake->addSoftwarePort(130, "Synth", "Synth In");
    HMIDIOUT out = openOutput(0);
    // "Slow" sorts before "Synth", so output 0 is the hardware port and output 1 the software
    // port.
    HMIDIOUT software = openOutput(1);
    // Zero is refused as a value on a port that can be paced, while the software port below
    // refuses a value that is fine elsewhere.
    EXPECT_EQ(midiOutSetBytesPerSecond(out, 0), MMSYSERR_INVALPARAM);
    EXPECT_EQ(midiOutSetBytesPerSecond(software, 2000), MMSYSERR_NOTSUPPORTED);
    // The speed is set before the message is sent, so the whole dump goes out at it: 6,500 / 2,000
    // = 3.25 s, well within the 10 seconds that waitFor allows.
    ASSERT_EQ(midiOutSetBytesPerSecond(out, 2000), MMSYSERR_NOERROR);
    Bytes bytes(6500, 0x22); // at DIN speed, 768 of these would be lost
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    LongMessage dump(bytes);
    ASSERT_EQ(send(out, dump), MMSYSERR_NOERROR);
    ASSERT_TRUE(completions.waitFor(1));
    EXPECT_EQ(midiHeaderFlags(dump.header) & MHDR_FAILED, 0u);
    EXPECT_EQ(fake->lost(20), 0u);
    // Comparing the contents shows the order to be right as well as the number of bytes.
    EXPECT_EQ(fake->wire(20), bytes);
    midiOutUnprepareHeader(out, &dump.header, sizeof(MIDIHDR));
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutClose(software), MMSYSERR_NOERROR);
}

TEST_F(Sequencer, LongMessagesReachSoftwarePortsInPiecesThatFitTheirPool)
{
    fake->addSoftwarePort(130, "Synth", "Synth In");
    HMIDIOUT out = openOutput(0);
    Bytes bytes(64 * 1024);
    // Counting up to 0x7F and starting over keeps each value a data byte, as status bytes begin at
    // 0x80. The changing values also show up pieces that are missing or swapped.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i % 0x80);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    LongMessage dump(bytes);
    ASSERT_EQ(send(out, dump), MMSYSERR_NOERROR);
    ASSERT_TRUE(completions.waitFor(1));
    EXPECT_EQ(midiHeaderFlags(dump.header) & MHDR_FAILED, 0u);
    Bytes arrived;
    for (const FakeSequencer::Received& event : fake->received(130)) {
        EXPECT_EQ(event.type, SND_SEQ_EVENT_SYSEX);
        // An event as large as the receiver's whole pool could not be delivered, so each piece has
        // to be smaller than that.
        EXPECT_LT(event.bytes.size(), FakeSequencer::PoolCells * FakeSequencer::CellSize);
        arrived.insert(arrived.end(), event.bytes.begin(), event.bytes.end());
    }
    // Joined in order of arrival, the pieces give the message back byte for byte.
    EXPECT_EQ(arrived, bytes);
    midiOutUnprepareHeader(out, &dump.header, sizeof(MIDIHDR));
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(Sequencer, AFullOutputIsBusyNotGone)
{
    fake->addSoftwarePort(130, "Synth", "Synth In");
    HMIDIOUT out = openOutput(0);
    fake->setOutputFull(true);
    // The code says try again later and leaves the handle usable; a port that is gone gives
    // MMSYSERR_NODRIVER. The same send succeeds once there is room.
    EXPECT_EQ(midiOutShortMsg(out, 0x7F4090), MIDIERR_NOTREADY);
    fake->setOutputFull(false);
    EXPECT_EQ(midiOutShortMsg(out, 0x7F4090), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(Sequencer, OnePortOfADeviceLeavingLeavesItsOtherPortsOpen)
{
    fake->addHardwarePort(20, "Multi", "Multi Port1", 0);
    fake->addHardwarePort(20, "Multi", "Multi Port2", 1);
    HMIDIOUT first = openOutput(0);
    HMIDIOUT second = openOutput(1);
    // Read before the port is removed; read afterwards, it might already include the change and
    // the wait would run out.
    const std::uint32_t changes = midiDeviceChangeCount();
    fake->removePort(20, 1);
    // The removal is noticed on another thread, so the handle cannot be expected to fail straight
    // away.
    ASSERT_TRUE(eventually([&] { return midiDeviceChangeCount() > changes; }));
    EXPECT_EQ(midiOutShortMsg(second, 0x7F4090), MMSYSERR_NODRIVER);
    EXPECT_EQ(midiOutShortMsg(first, 0x7F4090), MMSYSERR_NOERROR);
    // Only the note sent through the first port is on the wire; the refused one left nothing.
    EXPECT_EQ(fake->wire(20), (Bytes{0x90, 0x40, 0x7F}));
    EXPECT_EQ(midiOutClose(first), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutClose(second), MMSYSERR_NOERROR);
}

TEST_F(Sequencer, LongMessagesCarryChannelMessagesAsEvents)
{
    fake->addSoftwarePort(130, "Synth", "Synth In");
    HMIDIOUT out = openOutput(0);
    // A note, a whole sysex, a note-off and one more under running status;
    // then a sysex message in two long messages (the second has no F0).
    LongMessage mixed({0x90, 0x3C, 0x64, 0xF0, 0x43, 0x10, 0xF7, 0x80, 0x3C, 0x00, 0x3D, 0x00});
    LongMessage opening({0xF0, 0x43, 0x10});
    // These begin with data bytes. They are taken as system-exclusive data only because the
    // message before left one open, so that state has to last from one long message to the next.
    LongMessage closing({0x4C, 0x00, 0xF7});
    for (LongMessage* message : {&mixed, &opening, &closing})
        ASSERT_EQ(send(out, *message), MMSYSERR_NOERROR);
    ASSERT_TRUE(completions.waitFor(3));
    const auto events = fake->received(130);
    // Four events from the mixed message and one from each of the other two. The two halves are
    // not joined: each arrives as its own event.
    const std::vector<std::pair<int, Bytes>> expected = {
        {SND_SEQ_EVENT_NOTEON, {0x90, 0x3C, 0x64}},  {SND_SEQ_EVENT_SYSEX, {0xF0, 0x43, 0x10, 0xF7}},
        {SND_SEQ_EVENT_NOTEOFF, {0x80, 0x3C, 0x00}}, {SND_SEQ_EVENT_NOTEOFF, {0x80, 0x3D, 0x00}},
        {SND_SEQ_EVENT_SYSEX, {0xF0, 0x43, 0x10}},   {SND_SEQ_EVENT_SYSEX, {0x4C, 0x00, 0xF7}},
    };
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events[i].type, expected[i].first) << i;
        EXPECT_EQ(events[i].bytes, expected[i].second) << i;
    }
    // A short message turns into a typed event too: status C3 is a program change.
    ASSERT_EQ(midiOutShortMsg(out, 0x05C3), MMSYSERR_NOERROR);
    EXPECT_EQ(fake->received(130).back().type, SND_SEQ_EVENT_PGMCHANGE);
    for (LongMessage* message : {&mixed, &opening, &closing})
        midiOutUnprepareHeader(out, &message->header, sizeof(MIDIHDR));
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(Sequencer, SendsToAVanishedPortFail)
{
    struct Case {
        const char* what;
        bool announced;
    };
    // Each round adds client 130 afresh and opens a new handle, since the previous one is dead for
    // good.
    for (const Case& c : {Case{"unannounced", false}, Case{"announced", true}}) {
        SCOPED_TRACE(c.what);
        fake->addSoftwarePort(130, "Synth", "Synth In");
        HMIDIOUT out = openOutput(0);
        const std::uint32_t changes = midiDeviceChangeCount();
        fake->removeClient(130, c.announced);
        LongMessage message({0xF0, 0x01, 0xF7}); // lives until the output is closed
        if (c.announced) {
            // Waits until the layer has read the announcement; only then is the short message
            // certain to be refused.
            ASSERT_TRUE(eventually([&] { return midiDeviceChangeCount() > changes; }));
            EXPECT_EQ(midiOutShortMsg(out, 0x7F4090), MMSYSERR_NODRIVER);
        } else {
            // Nothing told the layer: the send itself fails and is reported.
            ASSERT_EQ(send(out, message), MMSYSERR_NOERROR);
            ASSERT_TRUE(completions.waitFor(1));
            EXPECT_EQ(midiHeaderFlags(message.header) & MHDR_FAILED, MHDR_FAILED);
            midiOutUnprepareHeader(out, &message.header, sizeof(MIDIHDR));
        }
        // From now on the handle reports itself dead.
        LongMessage later({0xF0, 0x02, 0xF7});
        // The send is refused at once this time, so no completion follows and the header can be
        // unprepared without waiting.
        EXPECT_EQ(send(out, later), MMSYSERR_NODRIVER);
        EXPECT_EQ(midiOutShortMsg(out, 0x7F4090), MMSYSERR_NODRIVER);
        midiOutUnprepareHeader(out, &later.header, sizeof(MIDIHDR));
        EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
        // Without this, waitFor(1) in a later round would be satisfied by a completion from an
        // earlier one.
        completions.done.clear();
    }
}

TEST_F(Sequencer, PlugAndUnplugRaiseNoticesAndGoneInputsFail)
{
    struct Counter {
        // Atomic because the notice is raised on another thread while the test reads the count.
        std::atomic<int> calls{0};
        static void callback(DWORD_PTR instance) { ++reinterpret_cast<Counter*>(instance)->calls; }
    } counter;
    EXPECT_EQ(midiInGetNumDevs(), 0u); // opens the sequencer: announcements are heard from here on
    midiAddDeviceChangeCallback(&Counter::callback, reinterpret_cast<DWORD_PTR>(&counter));
    fake->addHardwarePort(20, "Keys", "Keys MIDI 1");
    ASSERT_TRUE(eventually([&] { return counter.calls >= 1; }));
    ASSERT_EQ(midiInGetNumDevs(), 1u);

    HMIDIIN in = nullptr;
    const std::uint32_t beforeOpen = midiDeviceChangeCount();
    ASSERT_EQ(midiInOpen(&in, 0, nullptr, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    // The port the layer made for the input is announced too, but is no
    // device: once the announcement is read, no notice has been raised.
    fake->addSoftwarePort(140, "Marker", "Marker");
    ASSERT_TRUE(eventually([&] { return midiDeviceChangeCount() > beforeOpen; }));
    // The marker accounts for the one change. Counting the layer's own port as well would give
    // two.
    EXPECT_EQ(midiDeviceChangeCount(), beforeOpen + 1);
    const int before = counter.calls;
    fake->removeClient(20);
    ASSERT_TRUE(eventually([&] { return counter.calls > before; }));
    // The handle outlives its device: starting it fails, but closing it still works.
    EXPECT_EQ(midiInStart(in), MMSYSERR_NODRIVER);
    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInGetNumDevs(), 1u); // the marker

    // Function and instance are given as they were when added. The counter is a local, so it has
    // to be taken off before the test ends.
    midiRemoveDeviceChangeCallback(&Counter::callback, reinterpret_cast<DWORD_PTR>(&counter));
    const int after = counter.calls;
    fake->addHardwarePort(24, "Keys", "Keys MIDI 1");
    // Two inputs, the marker and the new Keys, show that the new device is known. Only then does
    // an unchanged call count mean anything.
    ASSERT_TRUE(eventually([&] { return midiInGetNumDevs() == 2u; }));
    EXPECT_EQ(counter.calls, after);
}

TEST_F(Sequencer, AnExitReadAfterTheDeviceCameBackEndsOnlyTheLinksOfTheOldPort)
{
    // Unplugged and plugged in again at the same address before the layer
    // read the exit: the links opened since are to the new port and stay;
    // a link to the old port lost its subscription with it and ends.
    fake->addHardwarePort(20, "Keys", "Keys MIDI 1");
    HMIDIOUT old = openOutput(0);
    // The last argument keeps the exit unannounced, so the layer does not yet know that the port
    // has gone.
    fake->removePort(20, 0, false);
    fake->addHardwarePort(20, "Keys", "Keys MIDI 1");
    HMIDIOUT fresh = openOutput(0);
    InputNotices input;
    ASSERT_TRUE(input.open(0));
    const std::uint32_t changes = midiDeviceChangeCount();
    // The late announcement names the same address as the port that is there now, so the address
    // alone cannot tell which links to end.
    fake->announceExit(20, 0);
    ASSERT_TRUE(eventually([&] { return midiDeviceChangeCount() > changes; }));

    EXPECT_EQ(midiOutShortMsg(old, 0x7F4090), MMSYSERR_NODRIVER);
    EXPECT_EQ(midiOutShortMsg(fresh, 0x7F4090), MMSYSERR_NOERROR);
    // One note only: the send through the old handle was refused and did not reach the new port.
    EXPECT_EQ(fake->wire(20), (Bytes{0x90, 0x40, 0x7F}));
    // Input is checked as well, because its link also has to survive the late exit.
    fake->sendFromDevice(20, 0, {0x90, 0x3C, 0x64});
    ASSERT_TRUE(eventually([&] { return input.size() >= 1; }));
    EXPECT_EQ(input.notices[0], (std::pair<std::uint32_t, Bytes>{MIM_DATA, {0x90, 0x3C, 0x64}}));
    EXPECT_EQ(midiOutClose(old), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutClose(fresh), MMSYSERR_NOERROR);
}

TEST_F(Sequencer, InputFromTheDeviceArrivesAsShortMessagesAndFragments)
{
    fake->addHardwarePort(20, "Keys", "Keys MIDI 1");
    InputNotices input;
    ASSERT_TRUE(input.open(0));
    // Eight bytes in one go: the first three form a note-on, and the other five a system-exclusive
    // message that fits the 64-byte buffer and so gives one fragment.
    fake->sendFromDevice(20, 0, {0x90, 0x3C, 0x64, 0xF0, 0x43, 0x10, 0x7E, 0xF7});
    ASSERT_TRUE(eventually([&] { return input.size() >= 2; }));
    EXPECT_EQ(input.notices[0], (std::pair<std::uint32_t, Bytes>{MIM_DATA, {0x90, 0x3C, 0x64}}));
    EXPECT_EQ(input.notices[1], (std::pair<std::uint32_t, Bytes>{MIM_LONGDATA, {0xF0, 0x43, 0x10, 0x7E, 0xF7}}));
}

TEST_F(Sequencer, ASystemExclusiveEventThatPointsElsewhereIsDropped)
{
    // Another client may send a system-exclusive event whose data pointer is
    // its own (not variable length): reading it would fault.
    fake->addHardwarePort(20, "Keys", "Keys MIDI 1");
    InputNotices input;
    ASSERT_TRUE(input.open(0));
    // Both length types are tried, as each leaves a pointer or raw data in the event where the
    // variable-length kind has its data following.
    for (const unsigned lengthType : {SND_SEQ_EVENT_LENGTH_VARUSR, SND_SEQ_EVENT_LENGTH_FIXED}) {
        snd_seq_event_t crafted;
        snd_seq_ev_clear(&crafted);
        crafted.type = SND_SEQ_EVENT_SYSEX;
        crafted.flags = static_cast<unsigned char>(lengthType);
        crafted.data.ext.len = 16;
        crafted.data.ext.ptr = reinterpret_cast<void*>(std::uintptr_t{0x10}); // not ours
        fake->sendEventFromDevice(20, 0, crafted);
    }
    // An ordinary note sent last serves as a marker: once it has arrived, the two events sent
    // before it have been dealt with.
    fake->sendFromDevice(20, 0, {0x90, 0x3C, 0x64});
    ASSERT_TRUE(eventually([&] { return input.size() >= 1; }));
    // Compares the whole list, so a notice left by either of the crafted events would fail the
    // test.
    EXPECT_EQ(input.notices, (std::vector<std::pair<std::uint32_t, Bytes>>{{MIM_DATA, {0x90, 0x3C, 0x64}}}));
}

TEST_F(Sequencer, AnInputCallbackMaySendMidi)
{
    // A thru connection: what the keyboard plays goes on to the synthesizer.
    fake->addHardwarePort(20, "Keys", "Keys MIDI 1");
    fake->addSoftwarePort(130, "Synth", "Synth In");
    struct Thru {
        HMIDIOUT out = nullptr;
        static void callback(HMIDIIN, std::uint32_t message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
        {
            if (message == MIM_DATA)
                midiOutShortMsg(reinterpret_cast<Thru*>(instance)->out, static_cast<std::uint32_t>(param1));
        }
    } thru;
    // Synth sorts after Keys, so it is output 1. The handle is set before the input is opened, as
    // the callback uses it without a check.
    thru.out = openOutput(1);
    HMIDIIN in = nullptr;
    ASSERT_EQ(midiInOpen(&in, 0, &Thru::callback, reinterpret_cast<DWORD_PTR>(&thru), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);
    fake->sendFromDevice(20, 0, {0x90, 0x3C, 0x64});
    // The callback runs on a thread of the layer, so the forwarded note is waited for.
    ASSERT_TRUE(eventually([&] { return fake->received(130).size() == 1; }));
    EXPECT_EQ(fake->received(130)[0].bytes, (Bytes{0x90, 0x3C, 0x64}));
    // The input is closed first, so that no callback can use the output handle after it has been
    // closed.
    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutClose(thru.out), MMSYSERR_NOERROR);
}

TEST_F(Sequencer, ASequencerThatStopsAnsweringTakesItsDevicesAlong)
{
    fake->addSoftwarePort(130, "Synth", "Synth In");
    HMIDIOUT out = openOutput(0);
    // Shows that the port worked before the breakdown, so the failure that follows comes from it.
    ASSERT_EQ(midiOutShortMsg(out, 0x7F4090), MMSYSERR_NOERROR);
    fake->breakDown();
    // The layer may need a moment to notice, and sends made until then can give other results;
    // only reaching MMSYSERR_NODRIVER counts.
    EXPECT_TRUE(eventually([&] { return midiOutShortMsg(out, 0x7F4090) == MMSYSERR_NODRIVER; }));
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
}

TEST(AlsaDriver, KeepsTheProcesssErrorHandler)
{
    struct Handler {
        // Does nothing; what matters is its address, which no other handler shares.
        static void quiet(const char*, int, const char*, int, const char*, ...) {}
    };
    snd_lib_error_set_handler(&Handler::quiet);
    auto driver = WinMM::alsaSequencerDriver();
    // The result is ignored, because the handler has to be kept whether opening succeeds or fails.
    driver->open("TIRN6/TIRN8 Editor test"); // with or without a sequencer on this machine
    driver->close();
    // snd_lib_error is ALSA's global pointer to the current handler, so the comparison shows
    // directly whether the driver left it in place.
    EXPECT_EQ(snd_lib_error, &Handler::quiet);
    // A null handler brings back ALSA's default, so the quiet one does not stay on for tests that
    // follow.
    snd_lib_error_set_handler(nullptr);
}
