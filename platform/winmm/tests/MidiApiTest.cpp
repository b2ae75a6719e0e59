/*
 * Exercises the MIDI input and output calls against in-memory loopback devices and pins their
 * result codes, header flags, device names and callback threads. A test creates a LoopbackDevice,
 * opens a handle on it by id and passes a Notices object as the callback instance, so that
 * inCallback and outCallback record what arrives. Notices come both on the test's own thread and
 * on another one, so the list is locked and tests wait on it before reading. Headers go through a
 * fixed order: prepare, queue, come back by completion or reset, unprepare, then close the handle.
 * Several tests step out of that order on purpose to see it refused.
 */
#include "platform/winmm/MidiApi.h"
#include "platform/winmm/MidiLoopback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using WinMM::LoopbackDevice;

namespace {

// Copies up to the terminating zero, so that a comparison sees the name and not the whole caps
// array.
std::u16string nameOf(const char16_t* text)
{
    return std::u16string(text);
}

// A failed lookup is recorded with EXPECT, because ASSERT cannot be used in a function that
// returns a value. Zeroing caps first keeps szPname a terminated string even if the call writes
// nothing.
std::u16string inputName(std::uint32_t id)
{
    MIDIINCAPSW caps{};
    EXPECT_EQ(midiInGetDevCapsW(id, &caps, sizeof caps), MMSYSERR_NOERROR);
    return nameOf(caps.szPname);
}

// Notices as a callback received them, with the thread they came on.
struct Notices {
    struct Notice {
        std::uint32_t message;
        DWORD_PTR param1;
        std::thread::id thread;
        // Stays 0 unless the notice is MIM_LONGDATA.
        std::uint32_t bytesRecorded;
        std::vector<std::uint8_t> data;
        // The header's flags while the callback was running; they may change later, so they cannot
        // be read from the header afterwards. Stays 0 for notices without a header.
        std::uint32_t flagsAtCall;
    };
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Notice> list;

    // Runs on whichever thread delivers the notice. param1 is a header address for MIM_LONGDATA
    // and MOM_DONE only; for MIM_DATA it is the packed message itself, and following it as a
    // pointer would read a wild address.
    void add(std::uint32_t message, DWORD_PTR param1)
    {
        Notice notice{message, param1, std::this_thread::get_id(), 0, {}, 0};
        if (message == MIM_LONGDATA || message == MOM_DONE) {
            auto* header = reinterpret_cast<MIDIHDR*>(param1);
            notice.flagsAtCall = midiHeaderFlags(*header);
            if (message == MIM_LONGDATA) {
                notice.bytesRecorded = header->dwBytesRecorded;
                // Copies the recorded length and not the buffer length: a 4-byte buffer that took
                // only the last byte of a message gives {F7}.
                notice.data.assign(header->lpData, header->lpData + header->dwBytesRecorded);
            }
        }
        std::lock_guard<std::mutex> guard(lock);
        list.push_back(std::move(notice));
        changed.notify_all();
    }

    // Returns copies in order of arrival, so a test can look at them without the lock while
    // another thread goes on adding.
    std::vector<Notice> of(std::uint32_t message)
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<Notice> found;
        for (const auto& notice : list)
            if (notice.message == message)
                found.push_back(notice);
        return found;
    }

    // The count is the total since the object was made, not since this call: waiting for 2 returns
    // at once if two are already listed. Gives false after 5 seconds.
    bool waitFor(std::uint32_t message, std::size_t count)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, 5s, [&] {
            std::size_t n = 0;
            // The comparison adds 1 for a match and 0 otherwise.
            for (const auto& notice : list)
                n += notice.message == message;
            return n >= count;
        });
    }
};

// The instance is the Notices address given when the handle was opened. That object has to outlive
// the handle, since closing delivers a last notice as well.
void inCallback(HMIDIIN, std::uint32_t message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
{
    reinterpret_cast<Notices*>(instance)->add(message, param1);
}

void outCallback(HMIDIOUT, std::uint32_t message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
{
    reinterpret_cast<Notices*>(instance)->add(message, param1);
}

// Ties a header to storage of its own. A copy's header would still point to the bytes of the
// object it was copied from, so buffers are passed by address.
struct Buffer {
    explicit Buffer(std::size_t size)
        : bytes(size)
    {
        // The member initialisers have already run here, so the zeroed header does not wipe out
        // these two values.
        header.lpData = bytes.data();
        header.dwBufferLength = static_cast<std::uint32_t>(size);
    }
    std::vector<char> bytes;
    MIDIHDR header{};
};

} // namespace

TEST(MidiDeviceName, DropsNumbersAndRepeatedClientNamesAndCountsEqualClients)
{
    struct Case {
        const char* client;
        const char* port;
        // Which client of the same name this is; 1 adds nothing to the name, higher values appear
        // in it.
        int ordinal;
        const char* expected;
    };
    // For "USB Keys (24:0)" with "  Keys In [24:1] ", the bracketed addresses and outer spaces go,
    // leaving "USB Keys" and "Keys In". The port does not begin with the client name, so the two
    // are joined with a colon. "Midi Through Port-0" does begin with it and stands alone.
    const Case cases[] = {
        {"Corvel TIRN6/TIRN8", "Corvel TIRN6/TIRN8 Port1", 1, "Corvel TIRN6/TIRN8 Port1"},
        {"Corvel TIRN6/TIRN8", "MIDI 1", 1, "Corvel TIRN6/TIRN8: MIDI 1"},
        {"Midi Through", "Midi Through Port-0", 1, "Midi Through Port-0"},
        {"USB Keys (24:0)", "  Keys In [24:1] ", 1, "USB Keys: Keys In"},
        {"", "Lonely", 1, "Lonely"},
        {"Client", "", 1, "Client"},
        {"", "", 1, "MIDI port"},
        // The second client of a name: the number follows the client name.
        {"Corvel TIRN6/TIRN8", "Corvel TIRN6/TIRN8 Port1", 2, "Corvel TIRN6/TIRN8 2 Port1"},
        {"Synth (130:0)", "In", 3, "Synth 3: In"},
        {"", "", 2, "MIDI port 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WinMM::midiDeviceName(c.client, c.port, c.ordinal), c.expected) << c.client << " | " << c.port;
}

TEST(MidiDevices, WithoutSequencerOnlyLoopbackDevicesAreListed)
{
    // No /dev/snd here: the sequencer gives nothing and nothing fails.
    EXPECT_EQ(midiInGetNumDevs(), 0u);
    EXPECT_EQ(midiOutGetNumDevs(), 0u);
    MIDIINCAPSW caps{};
    // Ids run from 0 to one less than the count, so with no devices even 0 is out of range.
    EXPECT_EQ(midiInGetDevCapsW(0, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
    HMIDIIN in = nullptr;
    // The callback would follow the instance as a pointer, so 0 is acceptable only because this
    // open is refused.
    EXPECT_EQ(midiInOpen(&in, 0, inCallback, 0, CALLBACK_FUNCTION), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(in, nullptr);
    HMIDIOUT out = nullptr;
    EXPECT_EQ(midiOutOpen(&out, 0, outCallback, 0, CALLBACK_FUNCTION), MMSYSERR_BADDEVICEID);

    // One loopback device is an input and an output at once, so both counts rise by one.
    LoopbackDevice device("Corvel TIRN6/TIRN8", "Corvel TIRN6/TIRN8 Port1");
    EXPECT_EQ(midiInGetNumDevs(), 1u);
    EXPECT_EQ(midiOutGetNumDevs(), 1u);
    // The id is valid now, which leaves the size, one byte short, as the only reason to refuse.
    EXPECT_EQ(midiInGetDevCapsW(0, &caps, sizeof caps - 1), MMSYSERR_INVALPARAM);
    EXPECT_EQ(inputName(0), u"Corvel TIRN6/TIRN8 Port1");
}

TEST(MidiDevices, OrderFollowsNamesSoRenumberingKeepsPositions)
{
    // By client number the order would be 14, 20, 22, with Midi Through first. The expected order
    // is alphabetical, with Keys first.
    auto keys = std::make_unique<LoopbackDevice>("Keys", "Keys Port1", 20);
    LoopbackDevice through("Midi Through", "Midi Through Port-0", 14);
    LoopbackDevice synth("Synth", "Synth Port1", 22);
    ASSERT_EQ(midiInGetNumDevs(), 3u);
    EXPECT_EQ(inputName(0), u"Keys Port1");
    EXPECT_EQ(inputName(1), u"Midi Through Port-0");
    EXPECT_EQ(inputName(2), u"Synth Port1");

    // The new device is built before the assignment destroys the old one, so two of the same name
    // exist for a moment. No listing is asked for in between, and the name read next carries no
    // number.
    keys = std::make_unique<LoopbackDevice>("Keys", "Keys Port1", 28); // plugged in again
    EXPECT_EQ(inputName(0), u"Keys Port1");
    MIDIOUTCAPSW caps{};
    // Keys now has number 28, above Synth's 22, yet Synth is still the last of the three.
    ASSERT_EQ(midiOutGetDevCapsW(2, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_EQ(nameOf(caps.szPname), u"Synth Port1");
}

TEST(MidiInput, DeliversShortMessagesAndFragmentsAsTheyCome)
{
    LoopbackDevice device("Corvel TIRN6/TIRN8", "Corvel TIRN6/TIRN8 Port1");
    Notices notices;
    HMIDIIN in = nullptr;
    ASSERT_EQ(midiInOpen(&in, 0, inCallback, reinterpret_cast<DWORD_PTR>(&notices), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    // The open notice is already there when midiInOpen returns, so no wait is needed.
    EXPECT_EQ(notices.of(MIM_OPEN).size(), 1u);

    Buffer first(4), second(4), third(4);
    EXPECT_EQ(midiInAddBuffer(in, &first.header, sizeof(MIDIHDR)), MIDIERR_UNPREPARED);
    // Buffers are filled in the order they are added, which the header addresses checked further
    // down rely on.
    for (Buffer* buffer : {&first, &second, &third}) {
        ASSERT_EQ(midiInPrepareHeader(in, &buffer->header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(midiInAddBuffer(in, &buffer->header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    }
    device.sendShort({0x90, 0x40, 0x7F}); // before start: lost
    ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);
    device.sendShort({0x90, 0x3C, 0x64});
    // Five bytes into 4-byte buffers: the first takes F0 43 10 7F, the second only F7, and the
    // third stays queued.
    device.sendSysex({0xF0, 0x43, 0x10, 0x7F, 0xF7}); // larger than one buffer
    ASSERT_TRUE(notices.waitFor(MIM_LONGDATA, 2));

    const auto shorts = notices.of(MIM_DATA);
    // One and not two: the note sent before midiInStart was not kept for later.
    ASSERT_EQ(shorts.size(), 1u);
    // The status is in the lowest byte and the data bytes follow upwards: 0x90 + (0x3C << 8) +
    // (0x64 << 16) = 0x643C90.
    EXPECT_EQ(shorts[0].param1, 0x643C90u);
    // Straight from the device's thread (here the test's own), no hand-over.
    EXPECT_EQ(shorts[0].thread, std::this_thread::get_id());
    // Long data is handed over to another thread, which is why the test had to wait for it but not
    // for the short message.
    EXPECT_NE(notices.of(MIM_LONGDATA)[0].thread, std::this_thread::get_id());
    const auto fragments = notices.of(MIM_LONGDATA);
    EXPECT_EQ(fragments[0].data, (std::vector<std::uint8_t>{0xF0, 0x43, 0x10, 0x7F}));
    EXPECT_EQ(fragments[1].data, (std::vector<std::uint8_t>{0xF7}));
    EXPECT_EQ(fragments[0].param1, reinterpret_cast<DWORD_PTR>(&first.header));
    // By the time the callback runs the header has left the queue: of the two flags only MHDR_DONE
    // is set.
    EXPECT_EQ(fragments[0].flagsAtCall & (MHDR_DONE | MHDR_INQUEUE), MHDR_DONE);

    EXPECT_EQ(midiInClose(in), MIDIERR_STILLPLAYING); // the third buffer is queued
    EXPECT_EQ(midiInUnprepareHeader(in, &third.header, sizeof(MIDIHDR)), MIDIERR_STILLPLAYING);
    // Reset returns what is still queued before it comes back, on the caller's thread, so the
    // third notice can be read without waiting.
    ASSERT_EQ(midiInReset(in), MMSYSERR_NOERROR);
    const auto returned = notices.of(MIM_LONGDATA);
    ASSERT_EQ(returned.size(), 3u);
    EXPECT_EQ(returned[2].param1, reinterpret_cast<DWORD_PTR>(&third.header));
    EXPECT_EQ(returned[2].thread, std::this_thread::get_id());
    // Zero recorded bytes tell a buffer returned by a reset from one that holds data.
    EXPECT_EQ(returned[2].bytesRecorded, 0u);
    // Headers are unprepared only now that all three have come back; the third was refused while
    // it was queued.
    for (Buffer* buffer : {&first, &second, &third})
        EXPECT_EQ(midiInUnprepareHeader(in, &buffer->header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
    EXPECT_EQ(notices.of(MIM_CLOSE).size(), 1u);
    // A closed handle is answered with an error code.
    EXPECT_EQ(midiInStart(in), MMSYSERR_INVALHANDLE);
}

TEST(MidiInput, ACallbackMaySendToTheSameDevice)
{
    LoopbackDevice device("Echo", "Echo Port1");
    // The callback is a plain function pointer, so the output handle reaches it through the
    // instance value.
    struct Echo {
        HMIDIOUT out = nullptr;
        static void callback(HMIDIIN, std::uint32_t message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
        {
            if (message == MIM_DATA)
                midiOutShortMsg(reinterpret_cast<Echo*>(instance)->out, static_cast<std::uint32_t>(param1));
        }
    } echo;
    // The output is opened before the input, so that echo.out is set before a callback can run.
    ASSERT_EQ(midiOutOpen(&echo.out, 0, nullptr, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    HMIDIIN in = nullptr;
    ASSERT_EQ(midiInOpen(&in, 0, &Echo::callback, reinterpret_cast<DWORD_PTR>(&echo), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);
    // Short messages are delivered on the sending thread, so the callback sends to the device from
    // inside this call. A lock held across the callback would stop here for good.
    device.sendShort({0x90, 0x3C, 0x64});
    ASSERT_TRUE(device.waitForReceived(1, 5s));
    // The device lists what outputs sent to it; the note it sent itself is not in that list, so
    // entry 0 is the echo.
    EXPECT_EQ(device.received()[0].bytes, (std::vector<std::uint8_t>{0x90, 0x3C, 0x64}));
    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutClose(echo.out), MMSYSERR_NOERROR);
}

TEST(MidiOutput, LongMessagesGoOutRawAndCompleteOnTheLayersThread)
{
    LoopbackDevice device("Corvel TIRN6/TIRN8", "Corvel TIRN6/TIRN8 Port1");
    Notices notices;
    HMIDIOUT out = nullptr;
    ASSERT_EQ(midiOutOpen(&out, 0, outCallback, reinterpret_cast<DWORD_PTR>(&notices), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    Buffer chunk(3);
    chunk.bytes = {0x01, 0x02, static_cast<char>(0xF7)}; // a continuation: no F0
    // Assigning new contents to a vector may move its storage, so the pointer is set again.
    chunk.header.lpData = chunk.bytes.data();
    EXPECT_EQ(midiOutLongMsg(out, &chunk.header, sizeof(MIDIHDR)), MIDIERR_UNPREPARED);
    ASSERT_EQ(midiOutPrepareHeader(out, &chunk.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutLongMsg(out, &chunk.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    ASSERT_TRUE(notices.waitFor(MOM_DONE, 1));
    const auto done = notices.of(MOM_DONE);
    EXPECT_NE(done[0].thread, std::this_thread::get_id());
    EXPECT_EQ(done[0].param1, reinterpret_cast<DWORD_PTR>(&chunk.header));
    const auto start = std::chrono::steady_clock::now();
    // The flags are polled for up to 5 seconds instead of read once, as the notice comes from
    // another thread that may still be at work on the header.
    while (!(midiHeaderFlags(chunk.header) & MHDR_DONE) && std::chrono::steady_clock::now() - start < 5s)
        std::this_thread::yield();
    // MHDR_INQUEUE is gone, while MHDR_PREPARED stays until the header is unprepared.
    EXPECT_EQ(midiHeaderFlags(chunk.header), MHDR_DONE | MHDR_PREPARED);

    ASSERT_EQ(midiOutShortMsg(out, 0x7F4091), MMSYSERR_NOERROR);
    // C3 takes a single data byte, so the device gets the two bytes C3 05 and no padding zero.
    ASSERT_EQ(midiOutShortMsg(out, 0x05C3), MMSYSERR_NOERROR);
    // 0x40 has its top bit clear and is no status byte. It is refused before it reaches the
    // device, so the count below is three.
    EXPECT_EQ(midiOutShortMsg(out, 0x40), MMSYSERR_INVALPARAM);
    const auto received = device.received();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_TRUE(received[0].longMessage);
    EXPECT_EQ(received[0].bytes, (std::vector<std::uint8_t>{0x01, 0x02, 0xF7}));
    EXPECT_EQ(received[0].header, &chunk.header);
    EXPECT_EQ(received[1].bytes, (std::vector<std::uint8_t>{0x91, 0x40, 0x7F}));
    EXPECT_EQ(received[2].bytes, (std::vector<std::uint8_t>{0xC3, 0x05}));

    EXPECT_EQ(midiOutUnprepareHeader(out, &chunk.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
    EXPECT_EQ(notices.of(MOM_CLOSE).size(), 1u);
}

TEST(MidiOutput, ResetReturnsWhatAStuckDeviceHolds)
{
    auto device = std::make_unique<LoopbackDevice>("Stuck", "Stuck Port1");
    // The device takes messages but does not report them done, so the first one stays in play.
    device->setHoldCompletions(true);
    Notices notices;
    HMIDIOUT out = nullptr;
    ASSERT_EQ(midiOutOpen(&out, 0, outCallback, reinterpret_cast<DWORD_PTR>(&notices), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    Buffer a(8), b(8);
    for (Buffer* buffer : {&a, &b}) {
        ASSERT_EQ(midiOutPrepareHeader(out, &buffer->header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(midiOutLongMsg(out, &buffer->header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    }
    // A header already in the queue cannot be queued a second time.
    EXPECT_EQ(midiOutLongMsg(out, &a.header, sizeof(MIDIHDR)), MIDIERR_STILLPLAYING);
    // Makes sure the first message is in play and the second still queued. Without this wait the
    // reset could find both queued, and the threads expected below would differ.
    ASSERT_TRUE(device->waitForReceived(1, 5s));
    EXPECT_EQ(midiOutClose(out), MIDIERR_STILLPLAYING);
    EXPECT_TRUE(notices.of(MOM_DONE).empty());

    ASSERT_EQ(midiOutReset(out), MMSYSERR_NOERROR);
    const auto done = notices.of(MOM_DONE);
    ASSERT_EQ(done.size(), 2u);
    // The message being played is cut short by the layer's thread, the queued one
    // returned on the caller's; both before the reset returns, both marked failed.
    EXPECT_NE(done[0].thread, std::this_thread::get_id());
    EXPECT_EQ(done[1].thread, std::this_thread::get_id());
    EXPECT_EQ(midiHeaderFlags(a.header) & MHDR_FAILED, MHDR_FAILED);
    EXPECT_EQ(midiHeaderFlags(a.header) & (MHDR_DONE | MHDR_INQUEUE), MHDR_DONE);
    EXPECT_EQ(midiHeaderFlags(b.header) & (MHDR_DONE | MHDR_INQUEUE), MHDR_DONE);

    device.reset(); // unplugged
    // Preparing needs no device, so it still works on a handle whose device has gone; only the
    // sends fail.
    ASSERT_EQ(midiOutPrepareHeader(out, &a.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutLongMsg(out, &a.header, sizeof(MIDIHDR)), MMSYSERR_NODRIVER);
    EXPECT_EQ(midiOutShortMsg(out, 0x7F4090), MMSYSERR_NODRIVER);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
}

namespace {

// The output and input ids of a device, found by name, so that other
// devices on the machine do not matter.
std::uint32_t outputNamed(const std::u16string& name)
{
    // The count is asked for again in each round and a failed lookup is skipped, so a device that
    // leaves during the search does no harm.
    for (std::uint32_t id = 0; id < midiOutGetNumDevs(); ++id) {
        MIDIOUTCAPSW caps{};
        if (midiOutGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR && nameOf(caps.szPname) == name)
            return id;
    }
    // Stands for not found; the loop cannot return it, since an id there is below the count.
    return ~0u;
}

std::uint32_t inputNamed(const std::u16string& name)
{
    for (std::uint32_t id = 0; id < midiInGetNumDevs(); ++id) {
        MIDIINCAPSW caps{};
        if (midiInGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR && nameOf(caps.szPname) == name)
            return id;
    }
    return ~0u;
}

} // namespace

TEST(LoopbackReceiver, SeesEachMessageOnTheSendingThreadAndMayAnswer)
{
    LoopbackDevice device("Corvel TIRN6/TIRN8", "Corvel TIRN6/TIRN8 Port4");
    Notices inNotices, outNotices;
    HMIDIIN in = nullptr;
    ASSERT_EQ(midiInOpen(&in, inputNamed(u"Corvel TIRN6/TIRN8 Port4"), inCallback,
                         reinterpret_cast<DWORD_PTR>(&inNotices), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    // Sixteen bytes hold the 3-byte answer whole, so it arrives as one fragment.
    Buffer answer(16);
    ASSERT_EQ(midiInPrepareHeader(in, &answer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(midiInAddBuffer(in, &answer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);

    struct Seen {
        std::vector<std::uint8_t> bytes;
        bool longMessage;
        std::thread::id thread;
    };
    std::mutex lock;
    std::vector<Seen> seen;
    device.setReceiver([&](const std::vector<std::uint8_t>& bytes, bool longMessage) {
        {
            // The lock covers only the list and is released before the answer is sent, so it is
            // not held while other code runs.
            std::lock_guard<std::mutex> guard(lock);
            seen.push_back({bytes, longMessage, std::this_thread::get_id()});
        }
        // Only the long message is answered, which makes a single input notice the full result.
        if (longMessage)
            device.sendSysex({0xF0, 0x01, 0xF7}); // answering from inside the call
    });

    HMIDIOUT out = nullptr;
    ASSERT_EQ(midiOutOpen(&out, outputNamed(u"Corvel TIRN6/TIRN8 Port4"), outCallback,
                          reinterpret_cast<DWORD_PTR>(&outNotices), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutShortMsg(out, 0x7F4090), MMSYSERR_NOERROR);
    Buffer chunk(3);
    chunk.bytes = {static_cast<char>(0xF0), 0x43, 0x30};
    chunk.header.lpData = chunk.bytes.data();
    ASSERT_EQ(midiOutPrepareHeader(out, &chunk.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutLongMsg(out, &chunk.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    ASSERT_TRUE(inNotices.waitFor(MIM_LONGDATA, 1));
    EXPECT_EQ(inNotices.of(MIM_LONGDATA)[0].data, (std::vector<std::uint8_t>{0xF0, 0x01, 0xF7}));
    ASSERT_TRUE(outNotices.waitFor(MOM_DONE, 1));

    {
        // The second entry was written on the layer's thread, so the list is read under the same
        // lock.
        std::lock_guard<std::mutex> guard(lock);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].bytes, (std::vector<std::uint8_t>{0x90, 0x40, 0x7F}));
        EXPECT_FALSE(seen[0].longMessage);
        // A short message reaches the receiver on the thread that calls midiOutShortMsg; the long
        // one, below, on another thread.
        EXPECT_EQ(seen[0].thread, std::this_thread::get_id());
        EXPECT_EQ(seen[1].bytes, (std::vector<std::uint8_t>{0xF0, 0x43, 0x30}));
        EXPECT_TRUE(seen[1].longMessage);
        EXPECT_NE(seen[1].thread, std::this_thread::get_id());
    }
    // The receiver refers to locals declared after the device, which are destroyed before it, so
    // it is taken off before the test ends.
    device.setReceiver(nullptr);
    ASSERT_EQ(midiOutShortMsg(out, 0x7F4080), MMSYSERR_NOERROR);
    // The device records messages with or without a receiver: two from before and this one make
    // three, while the receiver's own list stays at two.
    EXPECT_EQ(device.received().size(), 3u);
    {
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_EQ(seen.size(), 2u);
    }
    EXPECT_EQ(midiOutUnprepareHeader(out, &chunk.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
    ASSERT_EQ(midiInReset(in), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInUnprepareHeader(in, &answer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
}

// Clearing the receiver and unplugging the device both wait for a call that
// runs on another thread; a receiver may clear itself without waiting.
TEST(LoopbackReceiver, ClearingOrDestroyingWaitsForACallInProgress)
{
    // The same course is run twice, first clearing the receiver and then destroying the device.
    for (const bool destroy : {false, true}) {
        auto device = std::make_unique<LoopbackDevice>("Slow", "Slow Port1");
        std::mutex lock;
        std::condition_variable changed;
        bool entered = false, release = false;
        std::atomic<bool> finished{false}, endedBeforeReturn{false};
        // Holds the call open until the test releases it, then notes whether the other thread had
        // got past its clear or reset in the meantime.
        device->setReceiver([&](const std::vector<std::uint8_t>&, bool) {
            std::unique_lock<std::mutex> guard(lock);
            entered = true;
            changed.notify_all();
            changed.wait(guard, [&] { return release; });
            endedBeforeReturn = finished.load();
        });
        HMIDIOUT out = nullptr;
        ASSERT_EQ(midiOutOpen(&out, outputNamed(u"Slow Port1"), nullptr, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
        // The receiver runs inside midiOutShortMsg and blocks there, so the send needs a thread of
        // its own.
        std::thread sender([&] { midiOutShortMsg(out, 0x7F4090); });
        {
            std::unique_lock<std::mutex> guard(lock);
            // The clearing must not start before the receiver is inside its call, or there would
            // be nothing to wait for.
            ASSERT_TRUE(changed.wait_for(guard, 5s, [&] { return entered; }));
        }
        std::thread ender([&] {
            if (destroy)
                device.reset();
            else
                device->setReceiver(nullptr);
            // Reached only once the clear or the destruction has returned, so the flag tells
            // whether it waited.
            finished = true;
        });
        std::this_thread::sleep_for(50ms); // a broken wait would end meanwhile
        EXPECT_FALSE(finished.load()) << "destroy " << destroy;
        {
            std::lock_guard<std::mutex> guard(lock);
            release = true;
            changed.notify_all();
        }
        sender.join();
        ender.join();
        EXPECT_TRUE(finished.load());
        EXPECT_FALSE(endedBeforeReturn.load()) << "destroy " << destroy;
        midiOutClose(out);
    }

    LoopbackDevice device("Once", "Once Port1");
    // A plain int is enough: short messages call the receiver on the sending thread, which is the
    // test's own.
    int calls = 0;
    device.setReceiver([&](const std::vector<std::uint8_t>&, bool) {
        ++calls;
        // Waiting for the running call here would mean waiting for itself.
        device.setReceiver(nullptr);
    });
    HMIDIOUT out = nullptr;
    ASSERT_EQ(midiOutOpen(&out, outputNamed(u"Once Port1"), nullptr, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutShortMsg(out, 0x7F4090), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutShortMsg(out, 0x7F4080), MMSYSERR_NOERROR);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
}

namespace {

// Opening a device and queueing a header on it answer the same codes for
// inputs and outputs: open(handle, id, flags), queue(handle, header, size);
// find(name) and count() give the devices' ids.
template <class Handle, class Find, class Count, class Open, class Prepare, class Queue, class Unprepare, class Close>
void expectOpenAndQueueChecks(Find find, Count count, Open open, Prepare prepare, Queue queue, Unprepare unprepare,
                              Close close)
{
    auto device = std::make_unique<LoopbackDevice>("Keys", "Keys Port1");
    const std::uint32_t id = find(u"Keys Port1");
    EXPECT_EQ(open(nullptr, id, CALLBACK_NULL), MMSYSERR_INVALPARAM);
    int elsewhere = 0;
    // Not null, yet no handle the layer gave out. It serves as a foreign handle, and as a starting
    // value that shows whether a failed open writes null.
    const Handle stranger = reinterpret_cast<Handle>(&elsewhere);
    struct OpenCase {
        std::uint32_t id;
        std::uint32_t flags;
        MMRESULT result;
    };
    // count() is one past the last id, so it is the lowest id out of range.
    for (const OpenCase& c :
         {OpenCase{id, 0x00050000, MMSYSERR_INVALFLAG}, OpenCase{count(), CALLBACK_NULL, MMSYSERR_BADDEVICEID}}) {
        Handle handle = stranger;
        EXPECT_EQ(open(&handle, c.id, c.flags), c.result);
        EXPECT_EQ(handle, nullptr) << "cleared on failure";
    }

    Handle handle = nullptr;
    ASSERT_EQ(open(&handle, id, CALLBACK_NULL), MMSYSERR_NOERROR);
    Buffer buffer(4);
    EXPECT_EQ(queue(handle, &buffer.header, sizeof(MIDIHDR)), MIDIERR_UNPREPARED);
    ASSERT_EQ(prepare(handle, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    // From here on each call has one thing wrong: a foreign handle, no header, a size one byte
    // short, and then a missing device.
    EXPECT_EQ(queue(stranger, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(queue(handle, nullptr, sizeof(MIDIHDR)), MMSYSERR_INVALPARAM);
    EXPECT_EQ(queue(handle, &buffer.header, sizeof(MIDIHDR) - 1), MMSYSERR_INVALPARAM);
    device.reset(); // unplugged
    EXPECT_EQ(queue(handle, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NODRIVER);
    EXPECT_EQ(midiHeaderFlags(buffer.header) & MHDR_INQUEUE, 0u) << "a refused header stays the caller's";
    // Cleaning up still works after the device has gone, for the header as well as the handle.
    EXPECT_EQ(unprepare(handle, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(close(handle), MMSYSERR_NOERROR);
}

} // namespace

TEST(MidiApi, OpeningAndQueueingCheckInputsAndOutputsAlike)
{
    {
        SCOPED_TRACE("input");
        // The handle type appears only in the function's body and cannot be deduced, so it is
        // named here. The lambda fills in the callback and instance that these checks do not use.
        expectOpenAndQueueChecks<HMIDIIN>(
            inputNamed, midiInGetNumDevs,
            [](HMIDIIN* h, std::uint32_t id, std::uint32_t flags) { return midiInOpen(h, id, nullptr, 0, flags); },
            midiInPrepareHeader, midiInAddBuffer, midiInUnprepareHeader, midiInClose);
    }
    {
        SCOPED_TRACE("output");
        expectOpenAndQueueChecks<HMIDIOUT>(
            outputNamed, midiOutGetNumDevs,
            [](HMIDIOUT* h, std::uint32_t id, std::uint32_t flags) { return midiOutOpen(h, id, nullptr, 0, flags); },
            midiOutPrepareHeader, midiOutLongMsg, midiOutUnprepareHeader, midiOutClose);
    }
}
