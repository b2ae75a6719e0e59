/*
 * Runs the transport against simulated devices: how a long message is cut into chunks, paced,
 * timed out or ended by a close, and how input reaches readers through the push thread. The
 * WinMIDI fixture puts one loopback instrument behind both ports, while WinMIDIOnSequencer uses a
 * fake sequencer whose ports can shift or vanish. In both, a port's name gives an identity, the
 * identity a device number, and that number is what gets opened. Sends and deliveries overlap with
 * the test thread, so results are awaited with a time limit before they are checked. The transport
 * is released before the accessor it was built on.
 */
#include "tests/support/SettingsSandbox.h"
#include "transport/TWinMIDI.h"

#include "platform/cvljstd/JDebug.h"
#include "platform/winmm/MidiLoopback.h"
#include "platform/winmm/tests/FakeSequencer.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using TestSupport::Bytes;
using Clock = std::chrono::steady_clock;

using WinMM::testing::FakeSequencer;

namespace {

// The unnamed namespace keeps this class apart from the one of the same name in
// PortAccessorTest.cpp; without it the two would clash when linked into one program.
class NoSequencer : public ::testing::Environment {
public:
    void SetUp() override { WinMM::testing::useNoSequencer(); }
};

const auto* const g_noSequencer = ::testing::AddGlobalTestEnvironment(new NoSequencer);

// Tries the predicate at least once and again after each pause, for about ten seconds. The
// predicate may therefore run many times, which matters where it has effects: one test below sends
// a message on every try.
template <typename Predicate> bool eventually(Predicate predicate)
{
    const auto end = Clock::now() + 10s;
    while (!predicate()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A system-exclusive message of that size, data bytes counting up.
Bytes sysexOf(std::size_t size)
{
    Bytes message(size);
    // The count wraps at 256 and the mask then keeps seven bits, so no data byte looks like a
    // status: position 200 holds 200 & 0x7F = 72, and position 4096 holds 0.
    std::iota(message.begin(), message.end(), 0);
    for (auto& byte : message)
        byte &= 0x7F;
    // Set after the masking, which would turn F0 into 70 and F7 into 77. The size must be at least
    // 2, or the two ends do not both fit.
    message.front() = 0xF0;
    message.back() = 0xF7;
    return message;
}

// Collects what the push thread delivers.
class Reader : public TMIDIReaderRefConInterface {
public:
    struct Message {
        Bytes bytes;
        bool isShortMessage;
        bool operator==(const Message&) const = default;
    };

    // Called on the push thread while the test thread waits, hence the lock. The bytes are copied,
    // so a stored message does not depend on the transport's buffer after the call.
    int read(int length, const void* data, bool, bool isShortMessage) override
    {
        const auto* p = static_cast<const std::uint8_t*>(data);
        std::lock_guard<std::mutex> guard(m_lock);
        m_messages.push_back(Message{Bytes(p, p + length), isShortMessage});
        m_changed.notify_all();
        return 0;
    }

    // The count is the total since the reader was made, not since the last call. When the time
    // runs out, the messages so far are returned, so a caller has to check the size before
    // indexing.
    std::vector<Message> waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait_for(guard, 5s, [&] { return m_messages.size() >= count; });
        return m_messages;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Message> m_messages;
};

// A transport with one loopback instrument behind both its ports.
class WinMIDI : public ::testing::Test {
protected:
    WinMIDI()
        : instrument("Corvel TIRN6/TIRN8", "Corvel TIRN6/TIRN8 Port1")
        , accessor(MIDIPortAccessor(SettingsSandbox::organization(), SettingsSandbox::application()))
        , transport(static_cast<TWinMIDI&>(MIDITransportInstance(accessor)))
    {
        // The device numbers come from the identities, not from constants. A port that was not
        // found would leave 0 here, which the opening calls do not take for a device.
        const QUuid in = accessor->portIdentity("Corvel TIRN6/TIRN8 Port1", false);
        const QUuid out = accessor->portIdentity("Corvel TIRN6/TIRN8 Port1", true);
        inPort = transport.getInpDescriptorPort(in);
        outPort = transport.getOutDescriptorPort(out);
    }
    ~WinMIDI() override
    {
        // Both are raw references that nobody else releases. The instrument is a member and is
        // destroyed after this body, so the device is still there while the transport shuts down.
        transport.Release();
        accessor->Release();
    }

    // Members are built in the order of declaration, and that order is needed: the sandbox before
    // settings are opened, the instrument before the accessor looks for devices, and the accessor
    // before the transport that takes it.
    SettingsSandbox sandbox;
    WinMM::LoopbackDevice instrument;
    IMIDIPortAccessor* accessor;
    TWinMIDI& transport;
    int inPort = 0;
    int outPort = 0;
};

} // namespace

TEST_F(WinMIDI, LongMessageLeavesInPacedChunksOnTheFirstFreeBuffer)
{
    ASSERT_EQ(outPort, 1);
    ASSERT_NE(transport.openOutput(outPort), nullptr);
    // A chunk counts as done only 30 ms after it was handed over. A transport that did not wait
    // would hand over the next chunk before that and fail the pause checks below.
    instrument.setCompletionDelay(30ms);
    const Bytes message = sysexOf(10000);
    ASSERT_TRUE(transport.outputData(static_cast<int>(message.size()), message.data()));
    const auto returned = Clock::now();

    ASSERT_TRUE(instrument.waitForCompleted(3, 5s));
    const auto chunks = instrument.received();
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].bytes.size(), 4096u);
    EXPECT_EQ(chunks[1].bytes.size(), 4096u);
    EXPECT_EQ(chunks[2].bytes.size(), 1808u);
    Bytes joined;
    for (const auto& chunk : chunks) {
        EXPECT_TRUE(chunk.longMessage);
        EXPECT_EQ(chunk.header, chunks[0].header); // the first buffer was free each time
        joined.insert(joined.end(), chunk.bytes.begin(), chunk.bytes.end());
    }
    EXPECT_EQ(joined, message);
    EXPECT_EQ(chunks[1].bytes.front(), message[4096]); // a fragment, not a new message
    // The pause runs from the completion of one chunk to the handover of the next, so the 30 ms of
    // playing time do not count towards it.
    EXPECT_GE(chunks[1].handedOver - chunks[0].completed, 100ms);
    EXPECT_GE(chunks[2].handedOver - chunks[1].completed, 100ms);
    EXPECT_LT(returned, chunks[2].completed); // the last chunk is not waited for
}

TEST_F(WinMIDI, SingleChunkIsNotWaitedForAndTheNextTakesAnotherBuffer)
{
    ASSERT_NE(transport.openOutput(outPort), nullptr);
    // Short, so that a transport that did wait here would fail quickly instead of holding up the
    // run.
    transport.setCompletionTimeout(300ms);
    instrument.setHoldCompletions(true);
    const Bytes message = sysexOf(4096);
    // A wait would run into the timeout and fail.
    ASSERT_TRUE(transport.outputData(4096, message.data()));
    ASSERT_TRUE(transport.outputData(4096, message.data()));
    // The first still plays, so the second went onto the next buffer.
    instrument.setHoldCompletions(false);
    ASSERT_TRUE(instrument.waitForCompleted(2, 5s));
    const auto chunks = instrument.received();
    EXPECT_EQ(chunks[0].bytes, message);
    // With the first buffer still held, the second send has to pass over it and take a later one,
    // whose header compares greater.
    EXPECT_LT(chunks[0].header, chunks[1].header);
}

TEST_F(WinMIDI, NothingToSendOrNowhereToSendIsRefused)
{
    const Bytes note = {0xF0, 0x01, 0xF7};
    EXPECT_FALSE(transport.outputData(3, note.data())); // no output open
    // Closing with nothing open gives -1, while closing an open output gives 0.
    EXPECT_EQ(transport.closeOutput(), -1);
    ASSERT_NE(transport.openOutput(outPort), nullptr);
    EXPECT_FALSE(transport.outputData(0, note.data()));
    EXPECT_FALSE(transport.outputData(-5, note.data()));
    EXPECT_TRUE(instrument.received().empty());
    // Neither 0 nor a negative number names a device. Both calls give the same answer and leave
    // the output open, since the close that follows still returns 0.
    EXPECT_EQ(transport.openOutput(0), transport.openOutput(-1));
    EXPECT_EQ(transport.closeOutput(), 0);
    // There is one device, so the number after it, 2, is past the end of the list.
    EXPECT_EQ(transport.openOutput(outPort + 1), nullptr); // no such device
}

TEST_F(WinMIDI, AStuckDeviceFailsTheSendInBoundedTimeAndIsReset)
{
    JSTD::JDebug::Capture capture;
    ASSERT_NE(transport.openOutput(outPort), nullptr);
    transport.setCompletionTimeout(200ms);
    instrument.setHoldCompletions(true);
    // Two chunks, 4,096 and 904 bytes, so the first has to be waited for. A message of one chunk
    // would return true even with a stuck device.
    const Bytes message = sysexOf(5000);
    const auto start = Clock::now();
    EXPECT_FALSE(transport.outputData(5000, message.data()));
    EXPECT_GE(Clock::now() - start, 200ms);
    EXPECT_EQ(instrument.received().size(), 1u); // stopped at the stuck chunk
    EXPECT_NE(capture.text().find("reset"), std::string::npos);

    // The reset gave every buffer back: the device works again.
    instrument.setHoldCompletions(false);
    // Forgets the chunk of the failed send, so that the wait for two below counts only the chunks
    // of the new one.
    instrument.clearReceived();
    EXPECT_TRUE(transport.outputData(5000, message.data()));
    EXPECT_TRUE(instrument.waitForReceived(2, 5s));
}

TEST_F(WinMIDI, ACompletionLeftOverFromAResetDoesNotEndTheNextWait)
{
    JSTD::JDebug::Capture capture;
    ASSERT_NE(transport.openOutput(outPort), nullptr);
    transport.setCompletionTimeout(200ms);
    instrument.setHoldCompletions(true);
    const Bytes message = sysexOf(5000); // two chunks: the first is waited for
    EXPECT_FALSE(transport.outputData(5000, message.data()));
    // The reset handed the held chunk back as done: that completion is stale.
    instrument.setHoldCompletions(false);
    constexpr auto delay = 300ms;
    instrument.setCompletionDelay(delay);
    // Has to be longer than the 300 ms delay; with the old 200 ms the send would time out before
    // the device is done.
    transport.setCompletionTimeout(5s);
    const auto start = Clock::now();
    EXPECT_TRUE(transport.outputData(5000, message.data()));
    // The full time is the delay plus the pause before the second chunk. Had the stale completion
    // ended the wait, the send would return after little more than the pause.
    EXPECT_GE(Clock::now() - start, delay + std::chrono::milliseconds(TWinMIDI::ChunkPauseMs))
        << "the first chunk was waited for, not taken as done by the old completion";
}

// The ports change (a musician picks another, or the instrument comes back)
// while a message goes out on another thread: the close neither waits out
// the device nor pulls buffers from under the send.
TEST_F(WinMIDI, ACloseEndsAMessageWaitingForTheDeviceAndTheOutputOpensAgainWhole)
{
    JSTD::JDebug::Capture capture;
    ASSERT_NE(transport.openOutput(outPort), nullptr);
    instrument.setHoldCompletions(true); // the first chunk is never reported done
    const Bytes message = sysexOf(5000);
    // Three states: -1 while the send has not returned, 0 for a failed send and 1 for a successful
    // one.
    std::atomic<int> sent{-1};
    std::thread sender([&] { sent = transport.outputData(5000, message.data()) ? 1 : 0; });
    // Without this wait the close could come before the send, which would then be refused for want
    // of an open output instead of being cut off in the middle.
    ASSERT_TRUE(instrument.waitForReceived(1, 5s)); // the send now waits for that chunk
    EXPECT_EQ(transport.closeOutput(), 0);
    sender.join();
    EXPECT_EQ(sent.load(), 0) << "a cut message is a failed send";
    EXPECT_EQ(capture.text().find("did not take"), std::string::npos) << "the close ended the wait, not the timeout";
    EXPECT_EQ(instrument.received().size(), 1u) << "nothing of the message after the close";

    // The close took every buffer back.
    instrument.setHoldCompletions(false);
    instrument.clearReceived();
    // The first send had filled a buffer that was never reported done. If the close had left it in
    // use, the new send could not start afresh with all buffers.
    ASSERT_NE(transport.openOutput(outPort), nullptr);
    EXPECT_TRUE(transport.outputData(5000, message.data()));
    ASSERT_TRUE(instrument.waitForReceived(2, 5s));
    EXPECT_EQ(instrument.received()[0].bytes.size(), 4096u);
}

TEST_F(WinMIDI, MessagesSentWhileTheOutputClosesAndOpensAgainLeaveWholeOrNotAtAll)
{
    ASSERT_NE(transport.openOutput(outPort), nullptr);
    const Bytes message = sysexOf(4096); // one chunk each, not waited for
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        while (!stop) {
            // The result is ignored because a send that meets the closed output rightly fails.
            // What counts is the content of those that reach the device.
            transport.outputData(4096, message.data());
            std::this_thread::yield();
        }
    });
    // Repeated so that the close meets the sender at different points: before it takes a buffer,
    // while it fills one and after the handover.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(transport.closeOutput(), 0);
        ASSERT_NE(transport.openOutput(outPort), nullptr);
    }
    stop = true;
    sender.join();
    // The last round left the output open and the sender has ended, so this send must succeed. It
    // also makes sure that there is at least one message to check.
    EXPECT_TRUE(transport.outputData(4096, message.data()));
    ASSERT_TRUE(instrument.waitForReceived(1, 5s));
    for (const auto& chunk : instrument.received())
        ASSERT_EQ(chunk.bytes, message) << "a buffer was reused under a send";
}

// A long-data notice that names no input buffer of this transport (a stale
// or foreign address) is dropped by the drain, never read or handed back.
TEST_F(WinMIDI, DrainIgnoresNoticesOfBuffersThatAreNotItsOwn)
{
    Reader reader;
    transport.registerMIDIobserver(&reader);
    ASSERT_NE(transport.openInput(inPort), nullptr);
    // A complete message, F0 01 F7, with its length set to 3 below. If the drain read this buffer,
    // a reader would get it ahead of the note.
    char stray[4] = {static_cast<char>(0xF0), 0x01, static_cast<char>(0xF7), 0};
    MIDIHDR foreign{};
    foreign.lpData = stray;
    foreign.dwBufferLength = sizeof stray;
    foreign.dwBytesRecorded = 3;
    const auto self = reinterpret_cast<DWORD_PTR>(&transport);
    // Stands in for the driver's callback, which finds the transport through the instance
    // argument.
    TWinMIDI::MidiInProc(nullptr, MIM_LONGDATA, self, reinterpret_cast<DWORD_PTR>(&foreign), 0);
    // An address one byte into the header, and 8 on the next line, are no headers at all. They may
    // only be compared with the transport's own buffers; reading through them would be undefined.
    TWinMIDI::MidiInProc(nullptr, MIM_LONGDATA, self, reinterpret_cast<DWORD_PTR>(&foreign) + 1, 0);
    TWinMIDI::MidiInProc(nullptr, MIM_LONGERROR, self, 8, 0);
    instrument.sendShort({0x90, 0x3C, 0x64}); // behind the notices
    const auto messages = reader.waitFor(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], (Reader::Message{{0x90, 0x3C, 0x64}, true}));
    EXPECT_EQ(foreign.dwBytesRecorded, 3u) << "the foreign buffer was not handed back";
}

TEST_F(WinMIDI, InputReachesReadersAsMessages)
{
    Reader reader;
    transport.registerMIDIobserver(&reader);
    ASSERT_EQ(inPort, 1);
    void* handle = transport.openInput(inPort);
    ASSERT_NE(handle, nullptr);
    // With an input open, 0 opens nothing and gives back the current handle; after the close it
    // gives null, as checked further down.
    EXPECT_EQ(transport.openInput(0), handle);

    instrument.sendShort({0x90, 0x3C, 0x64});
    instrument.sendShort({0xC5, 0x07});
    // The three fragments hold 3, 2 and 3 bytes and come out as one message of 8 bytes, so six
    // device calls lead to four messages.
    instrument.sendSysex({0xF0, 0x43, 0x10});
    instrument.sendSysex({0x4C, 0x00});
    instrument.sendSysex({0x00, 0x7E, 0xF7});
    const Bytes dump = sysexOf(6000); // larger than one input buffer
    instrument.sendSysex(dump);
    const auto messages = reader.waitFor(4);
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], (Reader::Message{{0x90, 0x3C, 0x64}, true}));
    EXPECT_EQ(messages[1], (Reader::Message{{0xC5, 0x07}, true}));
    EXPECT_EQ(messages[2], (Reader::Message{{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0xF7}, false}));
    EXPECT_EQ(messages[3], (Reader::Message{dump, false}));

    EXPECT_EQ(transport.closeInput(), 0);
    EXPECT_EQ(transport.closeInput(), -1);
    EXPECT_EQ(transport.openInput(0), nullptr);

    // Opened again, the buffers are all back at the new device.
    ASSERT_NE(transport.openInput(inPort), nullptr);
    instrument.sendSysex(dump);
    // Four messages from before the close plus this one. The dump needs more than one buffer, so
    // it would not arrive whole if the close had kept some.
    EXPECT_EQ(reader.waitFor(5).size(), 5u);
}

TEST(WinMIDIWithoutDevices, OpensNothingAndFailsNothing)
{
    SettingsSandbox sandbox;
    IMIDIPortAccessor* accessor = MIDIPortAccessor(SettingsSandbox::organization(), SettingsSandbox::application());
    TMIDITransport& first = MIDITransportInstance(accessor);
    TMIDITransport& second = MIDITransportInstance(accessor);
    // Each call makes a new transport holding one reference, which is why both Release() calls
    // below return 0.
    EXPECT_NE(&first, &second);
    EXPECT_EQ(first.numberOfInputs(), 0);
    EXPECT_EQ(first.numberOfOutputs(), 0);
    EXPECT_EQ(first.openInput(1), nullptr);
    EXPECT_EQ(first.openOutput(1), nullptr);
    EXPECT_EQ(first.closeInput(), -1);
    EXPECT_EQ(first.Release(), 0u);
    EXPECT_EQ(second.Release(), 0u);
    accessor->Release();
}

namespace {

// A transport over the ports of a stand-in sequencer.
class WinMIDIOnSequencer : public ::testing::Test {
protected:
    // Only the driver is set here; accessor and transport wait for start(), so that a test can add
    // its ports before they are listed.
    WinMIDIOnSequencer() { WinMM::setSequencerDriver(fake); }
    ~WinMIDIOnSequencer() override
    {
        // Null as long as start() has not run.
        if (transport != nullptr)
            transport->Release();
        if (accessor != nullptr)
            accessor->Release();
        // Comes last, so that transport and accessor shut down against the driver they were opened
        // on.
        WinMM::testing::useNoSequencer();
    }

    void start()
    {
        accessor = MIDIPortAccessor(SettingsSandbox::organization(), SettingsSandbox::application());
        transport = static_cast<TWinMIDI*>(&MIDITransportInstance(accessor));
    }

    // Gives 0 for a name that has no output port, since the null identity matches none. The number
    // is the position at the accessor's last scan, which the sequencer may have changed since.
    int outputPort(const QString& name) { return transport->getOutDescriptorPort(accessor->portIdentity(name, true)); }

    SettingsSandbox sandbox;
    std::shared_ptr<FakeSequencer> fake = std::make_shared<FakeSequencer>();
    IMIDIPortAccessor* accessor = nullptr;
    TWinMIDI* transport = nullptr;
};

} // namespace

TEST_F(WinMIDIOnSequencer, ADumpToADinPortLosesNothing)
{
    fake->addHardwarePort(20, "Corvel TIRN6/TIRN8", "Corvel TIRN6/TIRN8 Port1");
    start();
    ASSERT_NE(transport->openOutput(outputPort("Corvel TIRN6/TIRN8 Port1")), nullptr);
    const Bytes message = sysexOf(10000); // 4,096 + 4,096 + 1,808 bytes
    ASSERT_TRUE(transport->outputData(static_cast<int>(message.size()), message.data()));
    // The send returns without waiting for its last chunk, so the final 1,808 bytes may still be
    // on their way.
    ASSERT_TRUE(eventually([&] { return fake->wire(20).size() >= message.size(); }));
    EXPECT_EQ(fake->lost(20), 0u);
    EXPECT_EQ(fake->wire(20), message);
}

TEST_F(WinMIDIOnSequencer, AShiftedDeviceListNeverOpensAnotherInstrument)
{
    fake->addSoftwarePort(20, "Keys", "Keys In");
    fake->addSoftwarePort(24, "Synth", "Synth In");
    start();
    const int synth = outputPort("Synth In");
    ASSERT_EQ(synth, 2);
    // A device whose name sorts first arrives: the synthesizer is third now.
    fake->addSoftwarePort(30, "Alpha", "Alpha In");
    // The number was read from the older list, where 2 meant the synthesizer. By the current order
    // 2 would be the keyboard, so the open has to go by the port remembered under that number.
    ASSERT_NE(transport->openOutput(synth), nullptr);
    const Bytes note = {0xF0, 0x01, 0xF7};
    ASSERT_TRUE(transport->outputData(3, note.data()));
    ASSERT_TRUE(eventually([&] { return fake->received(24).size() == 1; }));
    EXPECT_TRUE(fake->received(20).empty());
    EXPECT_EQ(transport->closeOutput(), 0);

    // Gone: position 2 holds the keyboard now, and it is not opened instead.
    fake->removeClient(24);
    EXPECT_EQ(transport->openOutput(synth), nullptr);
    EXPECT_TRUE(fake->received(20).empty());
}

TEST_F(WinMIDIOnSequencer, SendsToAVanishedPortFail)
{
    fake->addSoftwarePort(20, "Keys", "Keys In");
    fake->addSoftwarePort(24, "Synth", "Synth In");
    start();
    const Bytes dump = sysexOf(5000);
    // Not announced yet: a short message is only handed over, so its failure
    // is told later; a dump fails with its first chunk, which is waited for.
    JSTD::JDebug::Capture capture;
    ASSERT_NE(transport->openOutput(outputPort("Keys In")), nullptr);
    fake->removeClient(20, false);
    // The first three bytes of the dump, F0 01 02, go out as a single chunk.
    EXPECT_TRUE(transport->outputData(3, dump.data()));
    EXPECT_TRUE(eventually([&] {
        // Sends again on each try, because the failure of an earlier send shows up only in the log
        // and at a later time.
        transport->outputData(3, dump.data());
        return capture.text().find("did not leave whole") != std::string::npos;
    }));
    EXPECT_FALSE(transport->outputData(static_cast<int>(dump.size()), dump.data()));
    // Announced: every send fails at once.
    ASSERT_NE(transport->openOutput(outputPort("Synth In")), nullptr);
    fake->removeClient(24);
    // The removal is announced, but the news may take a moment to reach the transport, so the
    // first tries may still succeed.
    EXPECT_TRUE(eventually([&] { return !transport->outputData(3, dump.data()); }));
    // The output still counts as open after its port has gone, so closing it returns 0 and not -1.
    EXPECT_EQ(transport->closeOutput(), 0);
}
