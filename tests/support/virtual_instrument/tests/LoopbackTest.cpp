#include "tests/support/virtual_instrument/VirtualInstrument.h"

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
using namespace std::chrono_literals;

namespace {

template <typename Caps> std::u16string nameOf(const Caps& caps)
{
    return std::u16string(caps.szPname);
}

std::uint32_t outputNamed(const std::u16string& name)
{
    for (std::uint32_t id = 0; id < midiOutGetNumDevs(); ++id) {
        MIDIOUTCAPSW caps{};
        if (midiOutGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR && nameOf(caps) == name)
            return id;
    }
    return ~0u;
}

std::uint32_t inputNamed(const std::u16string& name)
{
    for (std::uint32_t id = 0; id < midiInGetNumDevs(); ++id) {
        MIDIINCAPSW caps{};
        if (midiInGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR && nameOf(caps) == name)
            return id;
    }
    return ~0u;
}

// The editor's side of the editor port: an open input with queued buffers
// that collects what arrives, and an open output.
class EditorPort {
public:
    EditorPort()
    {
        const std::uint32_t in = inputNamed(u"Corvel TIRN6/TIRN8 Port4");
        const std::uint32_t out = outputNamed(u"Corvel TIRN6/TIRN8 Port4");
        EXPECT_NE(in, ~0u);
        EXPECT_NE(out, ~0u);
        EXPECT_EQ(midiInOpen(&m_in, in, &EditorPort::onInput, reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
        for (auto& buffer : m_buffers) {
            buffer.bytes.resize(256);
            buffer.header.lpData = buffer.bytes.data();
            buffer.header.dwBufferLength = static_cast<std::uint32_t>(buffer.bytes.size());
            midiInPrepareHeader(m_in, &buffer.header, sizeof(MIDIHDR));
            midiInAddBuffer(m_in, &buffer.header, sizeof(MIDIHDR));
        }
        midiInStart(m_in);
        EXPECT_EQ(midiOutOpen(&m_out, out, nullptr, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    }

    ~EditorPort()
    {
        midiInReset(m_in);
        for (auto& buffer : m_buffers)
            midiInUnprepareHeader(m_in, &buffer.header, sizeof(MIDIHDR));
        midiInClose(m_in);
        midiOutReset(m_out);
        midiOutClose(m_out);
    }

    // Sends bytes as one long message and waits until the layer is done.
    MMRESULT send(const Bytes& bytes)
    {
        std::vector<char> data(bytes.begin(), bytes.end());
        MIDIHDR header{};
        header.lpData = data.data();
        header.dwBufferLength = static_cast<std::uint32_t>(data.size());
        midiOutPrepareHeader(m_out, &header, sizeof header);
        const MMRESULT result = midiOutLongMsg(m_out, &header, sizeof header);
        if (result == MMSYSERR_NOERROR) {
            const auto until = std::chrono::steady_clock::now() + 5s;
            while (!(midiHeaderFlags(header) & MHDR_DONE) && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
        }
        midiOutUnprepareHeader(m_out, &header, sizeof header);
        return result;
    }

    bool waitForBytes(std::size_t count)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, 5s, [&] { return m_received.size() >= count; });
    }

    Bytes received()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_received;
    }

private:
    struct Buffer {
        std::vector<char> bytes;
        MIDIHDR header{};
    };

    static void onInput(HMIDIIN handle, std::uint32_t message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
    {
        if (message != MIM_LONGDATA)
            return;
        auto* self = reinterpret_cast<EditorPort*>(instance);
        auto* header = reinterpret_cast<MIDIHDR*>(param1);
        {
            std::lock_guard<std::mutex> guard(self->m_lock);
            self->m_received.insert(self->m_received.end(), header->lpData, header->lpData + header->dwBytesRecorded);
            self->m_changed.notify_all();
        }
        if (header->dwBytesRecorded > 0)
            midiInAddBuffer(handle, header, sizeof(MIDIHDR));
    }

    HMIDIIN m_in = nullptr;
    HMIDIOUT m_out = nullptr;
    std::array<Buffer, 4> m_buffers;
    std::mutex m_lock;
    std::condition_variable m_changed;
    Bytes m_received;
};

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
        EditorPort editor;
        ASSERT_EQ(editor.send(kHeartBeatRequest), MMSYSERR_NOERROR);
        ASSERT_TRUE(editor.waitForBytes(kHeartBeat.size()));
        EXPECT_EQ(editor.received(), kHeartBeat);

        // A request in two chunks is joined; a stray continuation is dropped.
        ASSERT_EQ(editor.send(fromHex("F0 43 30 7F 1C")), MMSYSERR_NOERROR);
        ASSERT_EQ(editor.send(fromHex("00 70 00 06 F7")), MMSYSERR_NOERROR);
        ASSERT_EQ(editor.send(fromHex("00 70 00 06 F7")), MMSYSERR_NOERROR);
        ASSERT_TRUE(editor.waitForBytes(2 * kHeartBeat.size()));
        EXPECT_TRUE(instrument.waitFor(
            [](const Entry& entry) {
                return entry.outcome == Outcome::Malformed && entry.note == "a continuation with no message begun";
            },
            5s));
        EXPECT_EQ(editor.received(), TestSupport::concat({kHeartBeat, kHeartBeat}));
        EXPECT_EQ(instrument.count(Kind::ParameterRequest), 2u);

        // A message begun anew drops the unfinished one before it.
        ASSERT_EQ(editor.send(fromHex("F0 43 30 7F")), MMSYSERR_NOERROR);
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
    auto editor = std::make_unique<EditorPort>();
    std::atomic<bool> stop{false};
    std::atomic<int> accepted{0};
    std::thread sender([&] {
        while (!stop) {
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
    const std::size_t answered = instrument.count(Outcome::Answered);
    stop = true;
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
    first.attach(VirtualInstrument::PortNames::mac());
    second.attach(VirtualInstrument::PortNames::mac());
    EXPECT_NE(inputNamed(u"Corvel TIRN6/TIRN8 Port4"), ~0u);
    EXPECT_NE(outputNamed(u"Corvel TIRN6/TIRN8 Port1"), ~0u);
    EXPECT_NE(inputNamed(u"Corvel TIRN6/TIRN8 2 Port4"), ~0u);
    EXPECT_NE(outputNamed(u"Corvel TIRN6/TIRN8 2 Port1"), ~0u);
    second.detach();
    EXPECT_EQ(outputNamed(u"Corvel TIRN6/TIRN8 2 Port4"), ~0u);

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
    instrument.inject({FaultMatch{Direction::Out, Kind::ParameterChange}, fault::DetachAfter{6}});
    {
        EditorPort editor;
        ASSERT_EQ(editor.send(kHeartBeatRequest), MMSYSERR_NOERROR);
        ASSERT_TRUE(editor.waitForBytes(6));
        EXPECT_EQ(editor.received(), fromHex("F0 43 10 7F 1C 00"));
        const auto until = std::chrono::steady_clock::now() + 5s;
        while (instrument.attached() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(instrument.attached());
    EXPECT_EQ(inputNamed(u"Corvel TIRN6/TIRN8 Port4"), ~0u);
}
