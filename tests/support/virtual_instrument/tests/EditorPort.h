/*
 * Gives the tests a client of the multimedia-MIDI layer: lookups turn a port name into a device
 * id, and a port object opens the input and the output of that name together. Outgoing bytes leave
 * as one long message per call, and the call polls until the layer is done with the header.
 * Incoming bytes reach a callback, which appends them to one growing byte string under a mutex and
 * wakes whoever waits for a count. Message boundaries are not kept, so a test waits for a total
 * and compares the whole string.
 */
#pragma once

// The editor's side of the instrument's ports, through the multimedia-MIDI
// layer: devices found by name, and an editor port that sends long messages
// and collects what arrives.

#include "platform/winmm/MidiApi.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ViTest {

using TestSupport::Bytes;
using namespace std::chrono_literals;

template <typename Caps> inline std::u16string nameOf(const Caps& caps)
{
    // The constructor stops at the first zero character, so the unused rest of the fixed-size name
    // field takes no part in comparisons.
    return std::u16string(caps.szPname);
}

inline std::uint32_t outputNamed(const std::u16string& name)
{
    // Ids run from 0 to the current device count, which is asked afresh on every pass because
    // instruments come and go during a test. A device whose capabilities cannot be read is passed
    // over.
    for (std::uint32_t id = 0; id < midiOutGetNumDevs(); ++id) {
        MIDIOUTCAPSW caps{};
        if (midiOutGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR && nameOf(caps) == name)
            return id;
    }
    // Stands for "no such port"; the tests compare against it to see ports appear and vanish.
    return ~0u;
}

inline std::uint32_t inputNamed(const std::u16string& name)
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
    explicit EditorPort(const std::u16string& name = u"Corvel TIRN6/TIRN8 Port4")
    {
        const std::uint32_t in = inputNamed(name);
        const std::uint32_t out = outputNamed(name);
        EXPECT_NE(in, ~0u);
        EXPECT_NE(out, ~0u);
        EXPECT_EQ(midiInOpen(&m_in, in, &EditorPort::onInput, reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
        // The buffers are queued before midiInStart, since long data can only be delivered into a
        // buffer that is already waiting.
        for (auto& buffer : m_buffers) {
            buffer.bytes.resize(256);
            // The header points into the vector's storage, so the vector must not be resized while
            // the header is in use.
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
        // Reset hands the queued buffers back first. They can then be unprepared, and the input
        // can be closed, neither of which works while the layer still holds them.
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
            // The layer may still be reading after midiOutLongMsg returns, and both the header and
            // the data are locals of this call, hence the poll for MHDR_DONE.
            const auto until = std::chrono::steady_clock::now() + 5s;
            while (!(midiHeaderFlags(header) & MHDR_DONE) && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
        }
        midiOutUnprepareHeader(m_out, &header, sizeof header);
        return result;
    }

    // The count covers everything since the port was opened, not since the last call: a second
    // 11-byte answer is awaited with 22. Gives false after five seconds.
    bool waitForBytes(std::size_t count)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, 5s, [&] { return m_received.size() >= count; });
    }

    // Returns a copy made under the lock, because the callback may append at any moment.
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

    // A static function, as the layer takes a plain function pointer; the object comes back
    // through the instance value given to midiInOpen.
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
        // A buffer handed back by midiInReset has recorded nothing. Queuing it again would leave
        // the layer holding a buffer that the destructor is about to unprepare.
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

} // namespace ViTest
