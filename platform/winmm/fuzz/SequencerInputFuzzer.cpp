// Feeds the layer's input thread sequencer events as another client may
// craft them, through a driver that hands them over as the kernel would,
// into one open and started input.
//
// Input: records of [type, flags, dest, length, bytes...]: the event type,
// its flags (the length type among them), the port it is addressed to (our
// notice port, our input port or another), and bytes that become the
// event's fixed data or, for a variable-length event, its data. An event of
// another length type carries a data pointer that is not ours: following it
// faults. Checked: a fragment handed to the input lies within its buffer,
// and no more system-exclusive bytes come out than variable-length
// system-exclusive events brought in.

#include "platform/winmm/MidiApi.h"
#include "platform/winmm/SequencerDriver.h"
#include "tests/support/FuzzRequire.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include <sys/eventfd.h>
#include <unistd.h>

using FuzzSupport::require;

namespace {

constexpr int DeviceClient = 20;

// The kernel's side: one hardware device, the crafted events as input.
class CraftedInput : public WinMM::SequencerDriver {
public:
    CraftedInput() { m_eventFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }
    ~CraftedInput() override { ::close(m_eventFd); }

    int open(const std::string&) override { return 128; }
    void close() override {}
    std::vector<WinMM::SequencerPort> ports() override
    {
        WinMM::SequencerPort port;
        port.client = DeviceClient;
        port.clientName = "Keys";
        port.portName = "Keys MIDI 1";
        port.capability = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
        port.type = SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE;
        port.kernelClient = true;
        return {port};
    }
    int createPort(const std::string&, unsigned, unsigned) override { return m_nextPort++; }
    int deletePort(int) override { return 0; }
    int connectFrom(int, int, int) override { return 0; }
    int connectTo(int, int, int) override { return 0; }
    bool connected(int, int, int, bool) override { return false; }
    int output(snd_seq_event_t&) override { return 0; }
    std::vector<pollfd> pollDescriptors() override { return {pollfd{m_eventFd, POLLIN, 0}}; }
    unsigned short pollEvents(std::vector<pollfd>& fds) override { return fds.empty() ? 0 : fds[0].revents; }

    int input(snd_seq_event_t** event) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_queue.empty()) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t read = ::read(m_eventFd, &count, sizeof count);
            m_drained = true;
            m_changed.notify_all();
            return -EAGAIN;
        }
        m_current = std::move(m_queue.front());
        m_queue.pop_front();
        if (m_current.variable)
            m_current.event.data.ext.ptr = m_current.data.data();
        *event = &m_current.event;
        return static_cast<int>(m_queue.size());
    }

    struct Crafted {
        snd_seq_event_t event;
        std::vector<std::uint8_t> data;
        bool variable = false;
    };

    // Hands the events to the input thread and waits until it has read them all.
    void deliver(std::deque<Crafted> events)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_queue = std::move(events);
        m_drained = false;
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_eventFd, &one, sizeof one);
        m_changed.wait(guard, [this] { return m_drained; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Crafted> m_queue;
    Crafted m_current;
    bool m_drained = true;
    int m_eventFd = -1;
    int m_nextPort = 0; // 0: the notice port, 1: the input's port
};

// System-exclusive bytes brought in and handed out, since the start.
std::atomic<std::uint64_t> g_in{0};
std::atomic<std::uint64_t> g_out{0};

void onInput(HMIDIIN, std::uint32_t message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR)
{
    if (message != MIM_LONGDATA)
        return;
    const auto* header = reinterpret_cast<const MIDIHDR*>(param1);
    require(header->dwBytesRecorded <= header->dwBufferLength, "a fragment past its buffer");
    g_out += header->dwBytesRecorded;
    require(g_out <= g_in, "more bytes out than came in");
}

struct Layer {
    Layer()
    {
        ::setenv("TIRN_WINMM_HIDE_SEQUENCER", "1", 1);
        WinMM::setSequencerDriver(driver);
        require(midiInOpen(&in, 0, &onInput, 0, CALLBACK_FUNCTION) == MMSYSERR_NOERROR, "the input opens");
        for (Buffer& buffer : buffers) {
            buffer.header.lpData = reinterpret_cast<char*>(buffer.bytes);
            buffer.header.dwBufferLength = sizeof buffer.bytes;
            midiInPrepareHeader(in, &buffer.header, sizeof(MIDIHDR));
        }
        midiInStart(in);
    }
    void refill()
    {
        for (Buffer& buffer : buffers)
            if (!(midiHeaderFlags(buffer.header) & MHDR_INQUEUE))
                midiInAddBuffer(in, &buffer.header, sizeof(MIDIHDR));
    }
    struct Buffer {
        std::uint8_t bytes[256];
        MIDIHDR header{};
    };
    std::shared_ptr<CraftedInput> driver = std::make_shared<CraftedInput>();
    HMIDIIN in = nullptr;
    Buffer buffers[4];
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Layer layer;
    if (size > 4096)
        return 0;
    std::deque<CraftedInput::Crafted> events;
    std::size_t at = 0;
    while (at + 4 <= size) {
        CraftedInput::Crafted crafted;
        snd_seq_ev_clear(&crafted.event);
        crafted.event.type = data[at];
        crafted.event.flags = data[at + 1];
        crafted.event.source = {DeviceClient, 0};
        crafted.event.dest = {128, static_cast<unsigned char>(data[at + 2] % 3)};
        const std::size_t length = std::min<std::size_t>(data[at + 3], size - at - 4);
        const std::uint8_t* bytes = data + at + 4;
        at += 4 + length;
        crafted.variable = (crafted.event.flags & SND_SEQ_EVENT_LENGTH_MASK) == SND_SEQ_EVENT_LENGTH_VARIABLE;
        std::memcpy(&crafted.event.data, bytes, std::min(length, sizeof crafted.event.data));
        if (crafted.variable) {
            crafted.data.assign(bytes, bytes + length);
            crafted.event.data.ext.len = static_cast<unsigned>(length);
            if (crafted.event.type == SND_SEQ_EVENT_SYSEX)
                g_in += length;
        } else if (crafted.event.type == SND_SEQ_EVENT_SYSEX) {
            // Memory of the sender's, not ours.
            crafted.event.data.ext.ptr = reinterpret_cast<void*>(std::uintptr_t{0x10});
        }
        events.push_back(std::move(crafted));
    }
    layer.refill();
    layer.driver->deliver(std::move(events));
    return 0;
}
