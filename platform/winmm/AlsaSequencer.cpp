// The sequencer side of the layer: one client for the program, one port of
// it per open input or output, connected to the device's port, and one more
// port that hears the sequencer's announcements of ports that come and go.
//
// Output is addressed to the device's port itself (the connection only keeps
// a hardware port's MIDI buffer open), so that a port that has gone answers
// with an error instead of swallowing the event. A hardware port's kernel
// bridge writes every event into a 4 KiB raw MIDI buffer and silently drops
// what does not fit; the layer therefore writes hardware ports in pieces no
// faster than the port's pace (MIDI's wire speed, 3,125 bytes a second,
// unless set otherwise) and never fills more than three quarters of that
// buffer by its own reckoning, and a long message counts as sent once its
// last byte has left by the same reckoning. The reckoning is all the layer
// has: the kernel tells nobody how full the buffer is, so a device slower
// than the pace, or another writer to the same port, loses bytes unseen.
//
// A variable-length event must fit the event pool of every client it passes
// (about 5.5 KB with the kernel's defaults), so software ports get long
// system-exclusive runs in pieces of at most kSoftwarePiece bytes.
//
// Input is checked before it is used: system-exclusive data is taken only
// from events whose data came with them (variable length); an event that
// names data elsewhere (a pointer of another process) is dropped.

#include "platform/winmm/MidiBackend.h"
#include "platform/winmm/MidiLoopback.h"
#include "platform/winmm/SequencerDriver.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace WinMM::detail {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kWireBytesPerSecond = 3125.0; // MIDI's DIN speed, the default pace
constexpr double kHardwareBudget = 3072.0;     // of the kernel's 4,096-byte buffer
constexpr std::size_t kHardwarePiece = 256;
// 147 of the kernel's 28-byte cells: below the 200 of a client's default pool.
constexpr std::size_t kSoftwarePiece = 4096;
constexpr unsigned kDeviceSends = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
constexpr unsigned kDeviceReceives = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;

// One open link: our port and the device's. The sequencer marks it dead when
// the device's port or client goes away; a sender waiting on it wakes.
struct LinkState {
    int ourPort = -1;
    int client = 0;
    int port = 0;
    bool input = false;        // subscribed from the device to our port
    InputSink* sink = nullptr; // inputs only; read and cleared under the delivery lock
    std::atomic<bool> alive{true};
    std::mutex lock;
    std::condition_variable changed;
    std::uint64_t cancelledUpTo = 0; // under lock

    void markDead()
    {
        std::lock_guard<std::mutex> guard(lock);
        alive = false;
        changed.notify_all();
    }
};

// How full the kernel buffer of a hardware port is, reckoned from what was
// written and the port's pace. Shared by every link to that port.
class Pacer {
public:
    void setBytesPerSecond(double rate)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto now = Clock::now();
        m_fill = drained(now);
        m_at = now;
        m_rate = rate;
    }

    // How long until n more bytes fit (zero: now).
    Clock::duration waitFor(std::size_t n)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const double fill = drained(Clock::now()) + static_cast<double>(n);
        if (fill <= kHardwareBudget)
            return Clock::duration::zero();
        return std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>((fill - kHardwareBudget) / m_rate));
    }

    // n bytes were written just now; counted after the write returned, so the
    // reckoning never runs behind the buffer.
    void add(std::size_t n)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto now = Clock::now();
        m_fill = drained(now) + static_cast<double>(n);
        m_at = now;
    }

    // When what was written so far has left.
    Clock::time_point emptyAt()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto now = Clock::now();
        return now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(drained(now) / m_rate));
    }

private:
    double drained(Clock::time_point now) const
    {
        const double gone = std::chrono::duration<double>(now - m_at).count() * m_rate;
        return m_fill > gone ? m_fill - gone : 0.0;
    }

    std::mutex m_lock;
    double m_rate = kWireBytesPerSecond;
    double m_fill = 0.0;
    Clock::time_point m_at = Clock::now();
};

class Sequencer {
public:
    static Sequencer& instance()
    {
        static Sequencer sequencer;
        return sequencer;
    }

    ~Sequencer() { shutDown(); }

    void setDriver(std::shared_ptr<SequencerDriver> driver)
    {
        shutDown();
        std::lock_guard<std::mutex> guard(m_lock);
        m_driver = std::move(driver);
        m_driverChosen = true;
    }

    std::vector<SequencerPort> ports()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!openLocked())
            return {};
        return m_driver->ports();
    }

    // Our port, connected from (input) or to (output) the device; null on failure.
    std::shared_ptr<LinkState> connect(const PortInfo& device, bool input, InputSink* sink)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!openLocked())
            return nullptr;
        const unsigned caps = input ? kDeviceReceives : kDeviceSends;
        const int port = m_driver->createPort(input ? "Editor In" : "Editor Out", caps,
                                              SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        if (port < 0)
            return nullptr;
        const int result = input ? m_driver->connectFrom(port, device.client, device.port)
                                 : m_driver->connectTo(port, device.client, device.port);
        if (result < 0) {
            m_driver->deletePort(port);
            return nullptr;
        }
        auto link = std::make_shared<LinkState>();
        link->ourPort = port;
        link->client = device.client;
        link->port = device.port;
        link->input = input;
        link->sink = sink;
        m_links[port] = link;
        return link;
    }

    // Deletes our port (and with it its connection); no sink call follows.
    // A link of a driver that has been replaced meanwhile has nothing left.
    void disconnect(const std::shared_ptr<LinkState>& link)
    {
        {
            std::lock_guard<std::mutex> delivery(m_deliveryLock);
            link->sink = nullptr;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        const auto found = m_links.find(link->ourPort);
        if (found == m_links.end() || found->second != link)
            return;
        m_links.erase(found);
        m_driver->deletePort(link->ourPort);
    }

    // Sends the event from the link's port to the device's port at once.
    int send(snd_seq_event_t& event, LinkState& link)
    {
        snd_seq_ev_set_source(&event, link.ourPort);
        snd_seq_ev_set_dest(&event, link.client, link.port);
        snd_seq_ev_set_direct(&event);
        // A full output pool is waited out, for a bounded time.
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        for (;;) {
            if (!link.alive)
                return -ENOENT;
            int result = 0;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                result = m_driver && m_client >= 0 ? m_driver->output(event) : -ENODEV;
            }
            if (result >= 0)
                return 0;
            if (result == -EAGAIN && Clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            if (result == -ENOENT || result == -ENXIO || result == -ENODEV)
                link.markDead();
            return result;
        }
    }

    std::shared_ptr<Pacer> pacerFor(int client, int port)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto& pacer = m_pacers[{client, port}];
        if (!pacer)
            pacer = std::make_shared<Pacer>();
        return pacer;
    }

private:
    Sequencer() = default;

    // Opens the driver on first use (m_lock held); a machine without a
    // sequencer is no error, and is asked again next time.
    bool openLocked()
    {
        if (m_client >= 0)
            return true;
        if (!m_driverChosen) {
            m_driverChosen = true;
            if (std::getenv("TIRN_WINMM_HIDE_SEQUENCER") == nullptr)
                m_driver = alsaSequencerDriver();
        }
        if (!m_driver)
            return false;
        const int client = m_driver->open("TIRN6/TIRN8 Editor");
        if (client < 0)
            return false;
        // Our ear for the announcements of ports and clients that come and go.
        const int notices = m_driver->createPort("Editor Notices", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                                 SND_SEQ_PORT_TYPE_APPLICATION);
        if (notices >= 0)
            m_driver->connectFrom(notices, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
        if (snd_midi_event_new(16, &m_decoder) < 0 || ::pipe(m_wake) != 0) {
            if (m_decoder != nullptr)
                snd_midi_event_free(m_decoder);
            m_decoder = nullptr;
            m_driver->close();
            return false;
        }
        snd_midi_event_no_status(m_decoder, 1);
        m_client = client;
        m_noticePort = notices;
        m_stop = false;
        m_inputThread = std::thread([this] { readInput(); });
        return true;
    }

    void shutDown()
    {
        std::thread thread;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_client < 0)
                return;
            m_stop = true;
            const char byte = 1;
            [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &byte, 1);
            thread = std::move(m_inputThread);
        }
        if (thread.joinable())
            thread.join();
        std::lock_guard<std::mutex> guard(m_lock);
        for (auto& [port, link] : m_links)
            link->markDead();
        m_links.clear();
        m_pacers.clear();
        ::close(m_wake[0]);
        ::close(m_wake[1]);
        m_wake[0] = m_wake[1] = -1;
        snd_midi_event_free(m_decoder);
        m_decoder = nullptr;
        m_driver->close();
        m_client = -1;
        m_noticePort = -1;
    }

    // The input thread: waits for input without the lock, reads it under it.
    void readInput()
    {
        std::vector<pollfd> fds;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            fds = m_driver->pollDescriptors();
        }
        const std::size_t own = fds.size();
        fds.push_back(pollfd{m_wake[0], POLLIN, 0});
        for (;;) {
            for (auto& fd : fds)
                fd.revents = 0;
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (m_stop || fds[own].revents != 0)
                return;
            bool changed = false;
            m_batch.clear();
            {
                std::lock_guard<std::mutex> guard(m_lock);
                std::vector<pollfd> driverFds(fds.begin(), fds.begin() + static_cast<std::ptrdiff_t>(own));
                const unsigned short revents = m_driver->pollEvents(driverFds);
                if (revents & (POLLERR | POLLHUP | POLLNVAL)) {
                    // The sequencer itself has gone: so have all its devices.
                    std::fprintf(stderr, "MIDI: the ALSA sequencer stopped answering\n");
                    for (auto& [port, link] : m_links)
                        link->markDead();
                    changed = true;
                    m_stop = true;
                } else if (revents & POLLIN) {
                    snd_seq_event_t* event = nullptr;
                    int result = 0;
                    while ((result = m_driver->input(&event)) >= 0 || result == -ENOSPC) {
                        if (result >= 0 && event != nullptr)
                            changed |= dispatch(*event);
                        event = nullptr;
                    }
                }
            }
            deliver();
            if (changed)
                raiseDeviceChange();
            if (m_stop)
                return;
        }
    }

    // One event (m_lock held); true when devices came or went.
    bool dispatch(const snd_seq_event_t& event)
    {
        switch (event.type) {
        case SND_SEQ_EVENT_CLIENT_START:
        case SND_SEQ_EVENT_PORT_START:
        case SND_SEQ_EVENT_CLIENT_CHANGE:
        case SND_SEQ_EVENT_PORT_CHANGE:
            // Our own ports, made for every open device, are no device change.
            return event.data.addr.client != m_client;
        case SND_SEQ_EVENT_CLIENT_EXIT:
        case SND_SEQ_EVENT_PORT_EXIT: {
            const bool wholeClient = event.type == SND_SEQ_EVENT_CLIENT_EXIT;
            // An exit is read some time after it happened: a device unplugged
            // and plugged in again at the same address may have a new link by
            // now, whose subscription the old port's exit did not take.
            for (auto& [port, link] : m_links)
                if (link->client == event.data.addr.client && (wholeClient || link->port == event.data.addr.port) &&
                    !m_driver->connected(link->ourPort, link->client, link->port, link->input))
                    link->markDead();
            return event.data.addr.client != m_client;
        }
        default:
            break;
        }
        if (event.dest.port == m_noticePort)
            return false;
        const auto found = m_links.find(event.dest.port);
        if (found == m_links.end() || !found->second->alive)
            return false;
        Delivery delivery{found->second, true, 0, {}};
        if (event.type == SND_SEQ_EVENT_SYSEX) {
            // Only a variable-length event brings its data along; any other
            // length type names memory that is not ours to read.
            if ((event.flags & SND_SEQ_EVENT_LENGTH_MASK) != SND_SEQ_EVENT_LENGTH_VARIABLE) {
                std::fprintf(stderr, "MIDI: dropped a system-exclusive event from %d:%d without data of its own\n",
                             event.source.client, event.source.port);
                return false;
            }
            if (event.data.ext.len == 0 || event.data.ext.ptr == nullptr)
                return false;
            const auto* bytes = static_cast<const std::uint8_t*>(event.data.ext.ptr);
            delivery.isShort = false;
            delivery.bytes.assign(bytes, bytes + event.data.ext.len);
        } else {
            unsigned char bytes[16];
            snd_midi_event_reset_decode(m_decoder);
            const long n = snd_midi_event_decode(m_decoder, bytes, sizeof bytes, &event);
            if (n < 1 || n > 3 || bytes[0] < 0x80)
                return false;
            for (long i = 0; i < n; ++i)
                delivery.packed |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
        }
        m_batch.push_back(std::move(delivery));
        return false;
    }

    // Hands what was read to the inputs, without the sequencer's lock: a
    // callback may send MIDI (a thru connection), which takes that lock.
    void deliver()
    {
        std::lock_guard<std::mutex> guard(m_deliveryLock);
        for (const Delivery& delivery : m_batch) {
            InputSink* sink = delivery.link->sink;
            if (sink == nullptr || !delivery.link->alive)
                continue;
            if (delivery.isShort)
                sink->shortMessage(delivery.packed);
            else
                sink->sysexData(delivery.bytes.data(), delivery.bytes.size());
        }
        m_batch.clear();
    }

    // Input read under the lock, waiting to be handed on.
    struct Delivery {
        std::shared_ptr<LinkState> link;
        bool isShort;
        std::uint32_t packed;
        std::vector<std::uint8_t> bytes;
    };

    std::mutex m_lock;
    std::mutex m_deliveryLock;     // held while inputs are called; taken before m_lock, never after
    std::vector<Delivery> m_batch; // the input thread's
    std::shared_ptr<SequencerDriver> m_driver;
    bool m_driverChosen = false;
    int m_client = -1;
    int m_noticePort = -1;
    snd_midi_event_t* m_decoder = nullptr; // input thread
    std::map<int, std::shared_ptr<LinkState>> m_links;
    std::map<std::pair<int, int>, std::shared_ptr<Pacer>> m_pacers;
    int m_wake[2] = {-1, -1};
    std::thread m_inputThread;
    std::atomic<bool> m_stop{false};
};

class SequencerInputLink : public InputLink {
public:
    explicit SequencerInputLink(std::shared_ptr<LinkState> state)
        : m_state(std::move(state))
    {
    }
    ~SequencerInputLink() override { Sequencer::instance().disconnect(m_state); }
    bool alive() const override { return m_state->alive; }

private:
    std::shared_ptr<LinkState> m_state;
};

class SequencerOutputLink : public OutputLink {
public:
    SequencerOutputLink(std::shared_ptr<LinkState> state, std::shared_ptr<Pacer> pacer)
        : m_state(std::move(state))
        , m_pacer(std::move(pacer))
    {
        snd_midi_event_new(16, &m_shortEncoder);
        snd_midi_event_new(16, &m_longEncoder);
    }
    ~SequencerOutputLink() override
    {
        Sequencer::instance().disconnect(m_state);
        if (m_shortEncoder != nullptr)
            snd_midi_event_free(m_shortEncoder);
        if (m_longEncoder != nullptr)
            snd_midi_event_free(m_longEncoder);
    }

    bool alive() const override { return m_state->alive; }

    bool sendShort(const std::uint8_t* data, std::size_t length) override
    {
        if (m_shortEncoder == nullptr || !m_state->alive)
            return false;
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        {
            std::lock_guard<std::mutex> guard(m_shortLock);
            snd_midi_event_reset_encode(m_shortEncoder);
            if (snd_midi_event_encode(m_shortEncoder, data, static_cast<long>(length), &event) < 1 ||
                event.type == SND_SEQ_EVENT_NONE)
                return false;
        }
        // Short messages wait for room but are not cut short by a reset.
        if (m_pacer && !waitForRoom(length, std::numeric_limits<std::uint64_t>::max()))
            return false;
        return write(event, length);
    }

    // The bytes become events: system-exclusive data as raw sysex events (so
    // a chunk of a longer message need not begin with F0), channel and system
    // messages as the sequencer's own events, so software destinations get
    // notes, not data. The state carries over from one long message to the
    // next: a message may continue a system-exclusive message or end one.
    bool sendLong(const std::uint8_t* data, std::size_t length, const void*, std::uint64_t number) override
    {
        if (m_longEncoder == nullptr || !m_state->alive)
            return false;
        if (sendEvents(data, length, number))
            return true;
        // Cut short inside a system-exclusive message: end it on the wire, so
        // the device does not take what comes next as part of it.
        if (m_sysexOpen && m_state->alive) {
            std::uint8_t end = 0xF7;
            snd_seq_event_t event;
            snd_seq_ev_clear(&event);
            snd_seq_ev_set_sysex(&event, 1, &end);
            sendPaced(event, 1, std::numeric_limits<std::uint64_t>::max());
        }
        m_sysexOpen = false;
        m_inSysex = false;
        m_runningStatus = false;
        snd_midi_event_reset_encode(m_longEncoder);
        return false;
    }

    bool setBytesPerSecond(std::uint32_t rate) override
    {
        if (!m_pacer)
            return false;
        m_pacer->setBytesPerSecond(static_cast<double>(rate));
        return true;
    }

    void cancel(std::uint64_t number) override
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        m_state->cancelledUpTo = std::max(m_state->cancelledUpTo, number);
        m_state->changed.notify_all();
    }

private:
    bool sendEvents(const std::uint8_t* data, std::size_t length, std::uint64_t number)
    {
        const std::size_t piece = m_pacer ? kHardwarePiece : kSoftwarePiece;
        std::size_t i = 0;
        while (i < length) {
            const std::uint8_t b = data[i];
            const bool sysexData = b < 0x80 && (m_inSysex || !m_runningStatus);
            if (b == 0xF0 || b == 0xF7 || sysexData) {
                // A run of system-exclusive bytes up to and with its end mark.
                std::size_t end = i + 1;
                if (b != 0xF7)
                    while (end < length && data[end] < 0x80)
                        ++end;
                const bool closed = end < length && data[end] == 0xF7 && b != 0xF7;
                if (closed)
                    ++end;
                m_inSysex = !(b == 0xF7 || closed) && end == length;
                m_runningStatus = false;
                snd_midi_event_reset_encode(m_longEncoder);
                for (std::size_t at = i; at < end; at += piece) {
                    const std::size_t n = std::min(piece, end - at);
                    snd_seq_event_t event;
                    snd_seq_ev_clear(&event);
                    snd_seq_ev_set_sysex(&event, static_cast<unsigned>(n), const_cast<std::uint8_t*>(data + at));
                    if (!sendPaced(event, n, number))
                        return false;
                    m_sysexOpen = data[at + n - 1] != 0xF7;
                }
                i = end;
                continue;
            }
            // A channel or system message, or more data under running status.
            if (b >= 0x80 && b < 0xF0)
                m_runningStatus = true;
            else if (b >= 0xF1 && b < 0xF8)
                m_runningStatus = false;
            if (b >= 0x80 && b < 0xF8)
                m_inSysex = false;
            snd_seq_event_t event;
            snd_seq_ev_clear(&event);
            if (snd_midi_event_encode_byte(m_longEncoder, b, &event) == 1 && event.type != SND_SEQ_EVENT_NONE) {
                if (!sendPaced(event, wireBytes(event), number))
                    return false;
                if (b < 0xF8)
                    m_sysexOpen = false;
            }
            ++i;
        }
        // Done once the last byte has left the computer.
        if (m_pacer)
            return sleepUntil(m_pacer->emptyAt(), number);
        return true;
    }

    // Bytes an encoded event takes on the wire (for the reckoning only).
    static std::size_t wireBytes(const snd_seq_event_t& event)
    {
        switch (event.type) {
        case SND_SEQ_EVENT_PGMCHANGE:
        case SND_SEQ_EVENT_CHANPRESS:
        case SND_SEQ_EVENT_QFRAME:
        case SND_SEQ_EVENT_SONGSEL:
            return 2;
        case SND_SEQ_EVENT_NOTEON:
        case SND_SEQ_EVENT_NOTEOFF:
        case SND_SEQ_EVENT_KEYPRESS:
        case SND_SEQ_EVENT_CONTROLLER:
        case SND_SEQ_EVENT_PITCHBEND:
        case SND_SEQ_EVENT_SONGPOS:
            return 3;
        default:
            return 1;
        }
    }

    // Waits until the time; false when the send (its number) was cancelled
    // or the device went away.
    bool sleepUntil(Clock::time_point when, std::uint64_t number)
    {
        std::unique_lock<std::mutex> guard(m_state->lock);
        const auto stop = [&] { return !m_state->alive || m_state->cancelledUpTo >= number; };
        m_state->changed.wait_until(guard, when, stop);
        return !stop();
    }

    bool waitForRoom(std::size_t n, std::uint64_t number)
    {
        for (;;) {
            const auto wait = m_pacer->waitFor(n);
            if (wait == Clock::duration::zero())
                return true;
            if (!sleepUntil(Clock::now() + wait, number))
                return false;
        }
    }

    bool sendPaced(snd_seq_event_t& event, std::size_t n, std::uint64_t number)
    {
        if (m_pacer && !waitForRoom(n, number))
            return false;
        return write(event, n);
    }

    bool write(snd_seq_event_t& event, std::size_t n)
    {
        if (Sequencer::instance().send(event, *m_state) < 0)
            return false;
        if (m_pacer)
            m_pacer->add(n);
        return true;
    }

    std::shared_ptr<LinkState> m_state;
    std::shared_ptr<Pacer> m_pacer; // hardware ports only
    std::mutex m_shortLock;
    snd_midi_event_t* m_shortEncoder = nullptr;
    snd_midi_event_t* m_longEncoder = nullptr; // the sending thread's
    bool m_inSysex = false;
    bool m_runningStatus = false;
    bool m_sysexOpen = false; // the last byte written lies inside a system-exclusive message
};

} // namespace

void listSequencerPorts(std::vector<PortInfo>& ports)
{
    for (const SequencerPort& port : Sequencer::instance().ports()) {
        if (port.client == SND_SEQ_CLIENT_SYSTEM || (port.capability & SND_SEQ_PORT_CAP_NO_EXPORT))
            continue;
        PortInfo info;
        info.source = PortInfo::Source::Sequencer;
        info.client = port.client;
        info.port = port.port;
        info.clientName = port.clientName;
        info.portName = port.portName;
        info.readable = (port.capability & kDeviceSends) == kDeviceSends;
        info.writable = (port.capability & kDeviceReceives) == kDeviceReceives;
        info.hardware = port.kernelClient && (port.type & SND_SEQ_PORT_TYPE_HARDWARE);
        if (info.readable || info.writable)
            ports.push_back(std::move(info));
    }
}

std::unique_ptr<InputLink> connectSequencerInput(const PortInfo& port, InputSink* sink)
{
    auto state = Sequencer::instance().connect(port, true, sink);
    if (!state)
        return nullptr;
    return std::make_unique<SequencerInputLink>(std::move(state));
}

std::unique_ptr<OutputLink> connectSequencerOutput(const PortInfo& port)
{
    auto state = Sequencer::instance().connect(port, false, nullptr);
    if (!state)
        return nullptr;
    std::shared_ptr<Pacer> pacer;
    if (port.hardware)
        pacer = Sequencer::instance().pacerFor(port.client, port.port);
    return std::make_unique<SequencerOutputLink>(std::move(state), std::move(pacer));
}

} // namespace WinMM::detail

namespace WinMM {

void setSequencerDriver(std::shared_ptr<SequencerDriver> driver)
{
    detail::Sequencer::instance().setDriver(driver ? std::move(driver) : alsaSequencerDriver());
}

} // namespace WinMM
