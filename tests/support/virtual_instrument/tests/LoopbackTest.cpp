/*
 * Runs the virtual instrument behind the multimedia-MIDI layer and talks to it as an editor would,
 * through named ports. Attaching makes the ports appear in the device lists, and detaching, by
 * call or by an injected fault, takes them away. Two sources are checked against each other: the
 * bytes that come back through the port, and the instrument's journal, which also shows pieces
 * that were dropped without an answer.
 */
#include "tests/support/virtual_instrument/VirtualInstrument.h"
#include "tests/support/virtual_instrument/tests/EditorPort.h"

#include "platform/winmm/MidiApi.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using TestSupport::Bytes;
using TestSupport::fromHex;
using namespace vi;
using ViTest::EditorPort;
using ViTest::inputNamed;
using ViTest::outputNamed;
using namespace std::chrono_literals;

namespace {

// Request and answer differ in the third byte, 30 against 10, and the answer carries one data byte
// before F7. That makes 10 bytes out and 11 back.
const Bytes kHeartBeatRequest = fromHex("F0 43 30 7F 1C 00 70 00 06 F7");
const Bytes kHeartBeat = fromHex("F0 43 10 7F 1C 00 70 00 06 00 F7");

} // namespace

TEST(ViLoopback, AttachedItIsListedAndAnswersOnTheEditorPort)
{
    VirtualInstrument instrument;
    EXPECT_EQ(outputNamed(u"Corvel TIRN6/TIRN8 Port4"), ~0u);
    instrument.attach();
    EXPECT_NE(outputNamed(u"Corvel TIRN6/TIRN8 Port1"), ~0u);
    EXPECT_NE(inputNamed(u"Corvel TIRN6/TIRN8 Port1"), ~0u);
    {
        // The inner scope closes the editor's port before the instrument is detached below.
        EditorPort editor;
        ASSERT_EQ(editor.send(kHeartBeatRequest), MMSYSERR_NOERROR);
        ASSERT_TRUE(editor.waitForBytes(kHeartBeat.size()));
        EXPECT_EQ(editor.received(), kHeartBeat);

        // A request in two chunks is joined; a stray continuation is dropped.
        ASSERT_EQ(editor.send(fromHex("F0 43 30 7F 1C")), MMSYSERR_NOERROR);
        // This piece has no F0 of its own; it completes the five bytes sent just before, and the
        // two make up the heart-beat request. Sent once more on the next line, it has nothing to
        // complete.
        ASSERT_EQ(editor.send(fromHex("00 70 00 06 F7")), MMSYSERR_NOERROR);
        ASSERT_EQ(editor.send(fromHex("00 70 00 06 F7")), MMSYSERR_NOERROR);
        ASSERT_TRUE(editor.waitForBytes(2 * kHeartBeat.size()));
        // The stray piece brings no bytes to wait for, so its fate is read from the journal.
        EXPECT_TRUE(instrument.waitFor(
            [](const Entry& entry) {
                return entry.outcome == Outcome::Malformed && entry.note == "a continuation with no message begun";
            },
            5s));
        EXPECT_EQ(editor.received(), TestSupport::concat({kHeartBeat, kHeartBeat}));
        // The whole request and the joined one count; the stray piece does not.
        EXPECT_EQ(instrument.count(Kind::ParameterRequest), 2u);

        // A message begun anew drops the unfinished one before it.
        ASSERT_EQ(editor.send(fromHex("F0 43 30 7F")), MMSYSERR_NOERROR);
        // The F0 at the front ends the wait for the four bytes sent before, so the total grows by
        // one answer, from 22 to 33 bytes.
        ASSERT_EQ(editor.send(kHeartBeatRequest), MMSYSERR_NOERROR);
        ASSERT_TRUE(editor.waitForBytes(3 * kHeartBeat.size()));
        EXPECT_TRUE(instrument.waitFor(
            [](const Entry& entry) {
                return entry.note == "cut off by the next message" && Bytes(entry.bytes) == fromHex("F0 43 30 7F");
            },
            5s));
    }
    instrument.detach();
    EXPECT_EQ(outputNamed(u"Corvel TIRN6/TIRN8 Port4"), ~0u);
}

TEST(ViLoopback, DetachWhileMessagesFlowIsSafe)
{
    VirtualInstrument instrument;
    instrument.attach();
    // Held by pointer so that the port can be closed in mid-test, before the instrument is
    // attached again and a second port is opened under the same name.
    auto editor = std::make_unique<EditorPort>();
    std::atomic<bool> stop{false};
    std::atomic<int> accepted{0};
    std::thread sender([&] {
        while (!stop) {
            // Once the ports are gone a send can be refused; the thread then yields and tries
            // again until it is told to stop.
            if (editor->send(kHeartBeatRequest) == MMSYSERR_NOERROR)
                ++accepted;
            else
                std::this_thread::yield();
        }
    });
    // Let a few requests through, then unplug in the middle of the flow.
    EXPECT_TRUE(instrument.waitFor([](const Entry& entry) { return entry.outcome == Outcome::Answered; }, 5s));
    instrument.detach();
    EXPECT_FALSE(instrument.attached());
    // Counted after detach has returned but while the sender is still running, so that sends made
    // after the unplugging are covered by the comparison below.
    const std::size_t answered = instrument.count(Outcome::Answered);
    stop = true;
    // The thread uses the port, so it must have ended before the port is destroyed.
    sender.join();
    EXPECT_GT(accepted.load(), 0);
    EXPECT_EQ(instrument.count(Outcome::Answered), answered); // nothing arrives once unplugged
    editor.reset();

    // Plugged in again it answers as before.
    instrument.attach();
    EditorPort again;
    ASSERT_EQ(again.send(kHeartBeatRequest), MMSYSERR_NOERROR);
    EXPECT_TRUE(again.waitForBytes(kHeartBeat.size()));
}

TEST(ViLoopback, PortNamesAreListedInTheFormsOfTheLayer)
{
    VirtualInstrument first;
    VirtualInstrument second;
    // Both instruments ask for the same names. The first keeps the plain form, and the second is
    // told apart by a 2 after the model name.
    first.attach(VirtualInstrument::PortNames::mac());
    second.attach(VirtualInstrument::PortNames::mac());
    EXPECT_NE(inputNamed(u"Corvel TIRN6/TIRN8 Port4"), ~0u);
    EXPECT_NE(outputNamed(u"Corvel TIRN6/TIRN8 Port1"), ~0u);
    EXPECT_NE(inputNamed(u"Corvel TIRN6/TIRN8 2 Port4"), ~0u);
    EXPECT_NE(outputNamed(u"Corvel TIRN6/TIRN8 2 Port1"), ~0u);
    second.detach();
    EXPECT_EQ(outputNamed(u"Corvel TIRN6/TIRN8 2 Port4"), ~0u);

    // The number 2 is free again after the detach above, so this instrument takes it, here with a
    // colon before the port name.
    VirtualInstrument clientAndPort;
    clientAndPort.attach(VirtualInstrument::PortNames::clientAndPort());
    EXPECT_NE(inputNamed(u"Corvel TIRN6/TIRN8 2: Port4"), ~0u);
    VirtualInstrument windows;
    windows.attach(VirtualInstrument::PortNames::wdm());
    EXPECT_NE(outputNamed(u"Corvel TIRN6/TIRN8 3-4"), ~0u);
}

TEST(ViLoopback, UnpluggedInTheMiddleOfAMessageItsPortsVanish)
{
    VirtualInstrument instrument;
    instrument.attach();
    // The answer to a heart-beat request is an outgoing parameter change of 11 bytes. Six of them
    // leave, F0 43 10 7F 1C 00, and then the instrument unplugs itself.
    instrument.inject({FaultMatch{Direction::Out, Kind::ParameterChange}, fault::DetachAfter{6}});
    {
        EditorPort editor;
        ASSERT_EQ(editor.send(kHeartBeatRequest), MMSYSERR_NOERROR);
        ASSERT_TRUE(editor.waitForBytes(6));
        EXPECT_EQ(editor.received(), fromHex("F0 43 10 7F 1C 00"));
        // The six bytes may reach the editor before the detach is complete, so its end is polled
        // for. The port is then closed after its device has gone.
        const auto until = std::chrono::steady_clock::now() + 5s;
        while (instrument.attached() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(instrument.attached());
    EXPECT_EQ(inputNamed(u"Corvel TIRN6/TIRN8 Port4"), ~0u);
}
