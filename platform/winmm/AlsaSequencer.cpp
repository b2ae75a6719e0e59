// The sequencer side of the layer: one client for the program, one port of
// it per open input or output, connected to the device's port.

#include "platform/winmm/MidiBackend.h"
#include "platform/winmm/MidiLoopback.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace WinMM::detail {

namespace {

void quietAlsaErrors(const char*, int, const char*, int, const char*, ...)
{
}

// The program's sequencer client. Every call into the sequencer handle is
// made under lock; the input thread waits for events without it.
class Sequencer {
public:
    static Sequencer& instance()
    {
        static Sequencer sequencer;
        return sequencer;
    }

    ~Sequencer()
    {
        if (m_seq == nullptr)
            return;
        if (m_inputThread.joinable()) {
            m_stop = true;
            const char byte = 1;
            [[maybe_unused]] ssize_t written = ::write(m_wake[1], &byte, 1);
            m_inputThread.join();
        }
        ::close(m_wake[0]);
        ::close(m_wake[1]);
        snd_midi_event_free(m_decoder);
        snd_seq_close(m_seq);
    }

    // Opens the sequencer on first use; a machine without one is no error,
    // and is asked again next time (the sequencer module may be loaded later).
    bool open()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_seq != nullptr)
            return true;
        snd_lib_error_set_handler(quietAlsaErrors);
        snd_seq_t* seq = nullptr;
        const int result = snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
        snd_lib_error_set_handler(nullptr);
        if (result < 0 || seq == nullptr)
            return false;
        if (snd_midi_event_new(4096, &m_decoder) < 0 || ::pipe(m_wake) != 0) {
            if (m_decoder != nullptr)
                snd_midi_event_free(m_decoder);
            m_decoder = nullptr;
            snd_seq_close(seq);
            return false;
        }
        snd_midi_event_no_status(m_decoder, 1);
        snd_seq_set_client_name(seq, "TIRN6/TIRN8 Editor");
        m_seq = seq;
        m_client = snd_seq_client_id(seq);
        return true;
    }

    void list(std::vector<PortInfo>& ports)
    {
        if (!open())
            return;
        std::lock_guard<std::mutex> guard(m_lock);
        snd_seq_client_info_t* client = nullptr;
        snd_seq_port_info_t* port = nullptr;
        snd_seq_client_info_alloca(&client);
        snd_seq_port_info_alloca(&port);
        snd_seq_client_info_set_client(client, -1);
        while (snd_seq_query_next_client(m_seq, client) >= 0) {
            const int id = snd_seq_client_info_get_client(client);
            if (id == SND_SEQ_CLIENT_SYSTEM || id == m_client)
                continue;
            snd_seq_port_info_set_client(port, id);
            snd_seq_port_info_set_port(port, -1);
            while (snd_seq_query_next_port(m_seq, port) >= 0) {
                const unsigned caps = snd_seq_port_info_get_capability(port);
                if (caps & SND_SEQ_PORT_CAP_NO_EXPORT)
                    continue;
                PortInfo info;
                info.source = PortInfo::Source::Sequencer;
                info.client = id;
                info.port = snd_seq_port_info_get_port(port);
                info.name = midiDeviceName(snd_seq_client_info_get_name(client), snd_seq_port_info_get_name(port));
                const unsigned in = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
                const unsigned out = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
                info.readable = (caps & in) == in;
                info.writable = (caps & out) == out;
                if (info.readable || info.writable)
                    ports.push_back(std::move(info));
            }
        }
    }

    // A port of ours connected from (input) or to (output) the device; -1
    // on failure.
    int connect(const PortInfo& device, bool input)
    {
        if (!open())
            return -1;
        std::lock_guard<std::mutex> guard(m_lock);
        const unsigned caps = input ? SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE
                                    : SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
        const int port = snd_seq_create_simple_port(m_seq, input ? "Editor In" : "Editor Out", caps,
                                                    SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        if (port < 0)
            return -1;
        const int result = input ? snd_seq_connect_from(m_seq, port, device.client, device.port)
                                 : snd_seq_connect_to(m_seq, port, device.client, device.port);
        if (result < 0) {
            snd_seq_delete_simple_port(m_seq, port);
            return -1;
        }
        return port;
    }

    void attach(int port, InputSink* sink)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_sinks[port] = sink;
        if (!m_inputThread.joinable())
            m_inputThread = std::thread([this] { readInput(); });
    }

    // Deletes our port (and with it its connection); no sink call follows.
    void disconnect(int port)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_sinks.erase(port);
        snd_seq_delete_simple_port(m_seq, port);
    }

    bool sendEvent(snd_seq_event_t& event, int fromPort)
    {
        snd_seq_ev_set_source(&event, fromPort);
        snd_seq_ev_set_subs(&event);
        snd_seq_ev_set_direct(&event);
        // A full output pool is waited out, for a bounded time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        for (;;) {
            int result = 0;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                result = snd_seq_event_output_direct(m_seq, &event);
            }
            if (result >= 0)
                return true;
            if (result != -EAGAIN || std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    snd_seq_t* handle() { return m_seq; }
    std::mutex& lock() { return m_lock; }

private:
    void readInput()
    {
        std::vector<pollfd> fds;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            const int count = snd_seq_poll_descriptors_count(m_seq, POLLIN);
            fds.resize(static_cast<std::size_t>(count) + 1);
            snd_seq_poll_descriptors(m_seq, fds.data() + 1, static_cast<unsigned>(count), POLLIN);
        }
        fds[0] = pollfd{m_wake[0], POLLIN, 0};
        while (!m_stop) {
            if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
                return;
            if (m_stop)
                return;
            std::lock_guard<std::mutex> guard(m_lock);
            snd_seq_event_t* event = nullptr;
            int result = 0;
            while ((result = snd_seq_event_input(m_seq, &event)) >= 0 || result == -ENOSPC) {
                if (event != nullptr && result >= 0)
                    dispatch(*event);
                event = nullptr;
            }
        }
    }

    void dispatch(const snd_seq_event_t& event)
    {
        const auto sink = m_sinks.find(event.dest.port);
        if (sink == m_sinks.end())
            return;
        if (event.type == SND_SEQ_EVENT_SYSEX) {
            if (event.data.ext.len > 0 && event.data.ext.ptr != nullptr)
                sink->second->sysexData(static_cast<const std::uint8_t*>(event.data.ext.ptr), event.data.ext.len);
            return;
        }
        unsigned char bytes[16];
        const long n = snd_midi_event_decode(m_decoder, bytes, sizeof bytes, &event);
        if (n < 1 || n > 3 || bytes[0] < 0x80)
            return;
        std::uint32_t packed = 0;
        for (long i = 0; i < n; ++i)
            packed |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
        sink->second->shortMessage(packed);
    }

    std::mutex m_lock;
    snd_seq_t* m_seq = nullptr;
    int m_client = -1;
    snd_midi_event_t* m_decoder = nullptr;
    std::map<int, InputSink*> m_sinks;
    int m_wake[2] = {-1, -1};
    std::thread m_inputThread;
    std::atomic<bool> m_stop{false};
};

class SequencerInputLink : public InputLink {
public:
    explicit SequencerInputLink(int port)
        : m_port(port)
    {
    }
    ~SequencerInputLink() override { Sequencer::instance().disconnect(m_port); }

private:
    int m_port;
};

class SequencerOutputLink : public OutputLink {
public:
    explicit SequencerOutputLink(int port)
        : m_port(port)
    {
        snd_midi_event_new(16, &m_encoder);
    }
    ~SequencerOutputLink() override
    {
        Sequencer::instance().disconnect(m_port);
        if (m_encoder != nullptr)
            snd_midi_event_free(m_encoder);
    }

    bool alive() const override { return true; }

    bool sendShort(const std::uint8_t* data, std::size_t length) override
    {
        if (m_encoder == nullptr)
            return false;
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        {
            std::lock_guard<std::mutex> guard(m_encoderLock);
            snd_midi_event_reset_encode(m_encoder);
            if (snd_midi_event_encode(m_encoder, data, static_cast<long>(length), &event) < 1 ||
                event.type == SND_SEQ_EVENT_NONE)
                return false;
        }
        return Sequencer::instance().sendEvent(event, m_port);
    }

    bool sendLong(const std::uint8_t* data, std::size_t length, const void*, std::uint64_t& ticket) override
    {
        ticket = 0;
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        // Raw bytes: a fragment of a longer message goes out as it is.
        snd_seq_ev_set_sysex(&event, static_cast<unsigned>(length), const_cast<std::uint8_t*>(data));
        return Sequencer::instance().sendEvent(event, m_port);
    }

    bool longFinished(std::uint64_t) override { return true; }

private:
    int m_port;
    std::mutex m_encoderLock;
    snd_midi_event_t* m_encoder = nullptr;
};

} // namespace

void listSequencerPorts(std::vector<PortInfo>& ports)
{
    Sequencer::instance().list(ports);
}

std::unique_ptr<InputLink> connectSequencerInput(const PortInfo& port, InputSink* sink)
{
    const int ours = Sequencer::instance().connect(port, true);
    if (ours < 0)
        return nullptr;
    Sequencer::instance().attach(ours, sink);
    return std::make_unique<SequencerInputLink>(ours);
}

std::unique_ptr<OutputLink> connectSequencerOutput(const PortInfo& port)
{
    const int ours = Sequencer::instance().connect(port, false);
    if (ours < 0)
        return nullptr;
    return std::make_unique<SequencerOutputLink>(ours);
}

} // namespace WinMM::detail
