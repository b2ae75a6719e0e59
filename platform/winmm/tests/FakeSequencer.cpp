/*
 * Keeps an in-memory sequencer: a map of device ports, two sets of subscriptions and one queue of
 * pending input, shared between threads under m_lock. Bytes sent from a device become events, are
 * queued once for each subscribed port of the program, wake the poll through an eventfd and leave
 * through input(). In the other direction output() finds the destination, turns the event into
 * bytes, records them and lets reach() run the port's receiver with the lock released. The private
 * helpers expect m_lock to be held, and the mutex is not recursive, so a method that holds it must
 * not call a public one that locks.
 */
#include "platform/winmm/tests/FakeSequencer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

namespace WinMM::testing {

namespace {

// The kernel hands a variable-length event to the MIDI bridge in pieces of this size.
constexpr std::size_t kKernelPiece = 32;
constexpr unsigned kBothWays = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ | SND_SEQ_PORT_CAP_WRITE |
                               SND_SEQ_PORT_CAP_SUBS_WRITE | SND_SEQ_PORT_CAP_DUPLEX;

} // namespace

// The announce port goes into m_ports like a device, because connectFrom() accepts only addresses
// found there; without it the program could not subscribe to announcements.
FakeSequencer::FakeSequencer(bool present)
    : m_present(present)
{
    // Non-blocking, because input() reads this descriptor with m_lock held: a read of a zero
    // counter has to return at once instead of stalling every other caller.
    m_eventFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    snd_midi_event_new(4096, &m_coder);
    // Turns running status off in the decoder, so that each decoded message carries its status
    // byte: two notes on one channel come out as 90 3C 40 and 90 3E 40, not with the second 90
    // left out.
    snd_midi_event_no_status(m_coder, 1);
    SequencerPort announce;
    announce.client = SND_SEQ_CLIENT_SYSTEM;
    announce.port = SND_SEQ_PORT_SYSTEM_ANNOUNCE;
    announce.clientName = "System";
    announce.portName = "Announce";
    announce.capability = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ | SND_SEQ_PORT_CAP_NO_EXPORT;
    announce.kernelClient = true;
    m_ports[{announce.client, announce.port}].info = announce;
}

FakeSequencer::~FakeSequencer()
{
    ::close(m_eventFd);
    snd_midi_event_free(m_coder);
}

void FakeSequencer::addPort(SequencerPort info, double bytesPerSecond)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Has to be worked out before m_ports[address] below inserts the entry, or the client would
    // always seem to be there already.
    const bool newClient = std::none_of(m_ports.begin(), m_ports.end(),
                                        [&](const auto& entry) { return entry.first.first == info.client; });
    // Copied out first, since info is moved from before the announcements need the numbers.
    const Address address{info.client, info.port};
    Port& port = m_ports[address];
    // Adding an address that is already listed starts it afresh, with an empty buffer, no records
    // and no receiver.
    port = Port{};
    port.info = std::move(info);
    port.bytesPerSecond = bytesPerSecond;
    if (newClient)
        announce(SND_SEQ_EVENT_CLIENT_START, address.first, 0);
    announce(SND_SEQ_EVENT_PORT_START, address.first, address.second);
}

void FakeSequencer::addHardwarePort(int client, const std::string& clientName, const std::string& portName, int port,
                                    double bytesPerSecond)
{
    // The fields follow the order of SequencerPort's members. The last one, kernelClient, is what
    // sends output() down the raw MIDI path; the type bits play no part in that choice.
    SequencerPort info{client,     port,
                       clientName, portName,
                       kBothWays,  SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE | SND_SEQ_PORT_TYPE_PORT,
                       true};
    addPort(std::move(info), bytesPerSecond);
}

void FakeSequencer::addSoftwarePort(int client, const std::string& clientName, const std::string& portName, int port)
{
    SequencerPort info{client,   port,      clientName,
                       portName, kBothWays, SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION,
                       false};
    // The rate of 0 is never used: output() returns for a software port before it reaches the
    // drain calculation.
    addPort(std::move(info), 0.0);
}

void FakeSequencer::removePort(int client, int port, bool announceIt)
{
    std::unique_lock<std::mutex> guard(m_lock);
    const Address address{client, port};
    const auto found = m_ports.find(address);
    if (found == m_ports.end())
        return;
    // Taken out before the entry is erased, so that the receiver stays alive, and its address
    // stays unique, while waitForCalls() compares pointers.
    const std::shared_ptr<const Receiver> receiver = std::move(found->second.receiver);
    m_ports.erase(found);
    // Both directions are dropped before the announcement, as when a real port exits. Events
    // already in m_input stay there, so the program may still read input from a port that is gone.
    for (auto it = m_from.begin(); it != m_from.end();)
        it = it->first == address ? m_from.erase(it) : std::next(it);
    for (auto it = m_to.begin(); it != m_to.end();)
        it = it->second == address ? m_to.erase(it) : std::next(it);
    if (announceIt)
        announce(SND_SEQ_EVENT_PORT_EXIT, client, port);
    if (receiver)
        waitForCalls(guard, receiver.get());
}

void FakeSequencer::setReceiver(int client, int port, Receiver receiver)
{
    std::shared_ptr<const Receiver> next;
    // An empty function leaves next null, which means no receiver; reach() tests only the pointer.
    if (receiver)
        next = std::make_shared<const Receiver>(std::move(receiver));
    std::unique_lock<std::mutex> guard(m_lock);
    const auto found = m_ports.find({client, port});
    if (found == m_ports.end())
        return;
    const std::shared_ptr<const Receiver> previous = std::exchange(found->second.receiver, std::move(next));
    if (previous)
        waitForCalls(guard, previous.get());
    // previous is declared after guard and would be destroyed before it, so without this unlock
    // whatever the receiver captured could be destroyed with m_lock held.
    guard.unlock();
    // previous dies here, after its last call on another thread returned.
}

void FakeSequencer::waitForCalls(std::unique_lock<std::mutex>& guard, const Receiver* receiver)
{
    // Calls on the calling thread are left out, because a receiver may replace itself or remove
    // its own port, and would otherwise wait for its own return. The wait releases m_lock, which
    // EndCall in reach() needs to take a finished call off the list.
    const auto self = std::this_thread::get_id();
    m_callsChanged.wait(guard, [&] {
        return std::none_of(m_calls.begin(), m_calls.end(),
                            [&](const Call& call) { return call.thread != self && call.receiver == receiver; });
    });
}

void FakeSequencer::removeClient(int client, bool announceIt)
{
    // The port numbers are collected first, because removePort() takes m_lock itself and erases
    // from the map being walked. For a client 20 with ports 0 and 1 the announcements are port
    // exit 20:0, port exit 20:1, then client exit.
    std::vector<int> ports;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const auto& [address, port] : m_ports)
            if (address.first == client)
                ports.push_back(address.second);
    }
    for (int port : ports)
        removePort(client, port, announceIt);
    std::lock_guard<std::mutex> guard(m_lock);
    if (announceIt)
        announce(SND_SEQ_EVENT_CLIENT_EXIT, client, 0);
}

void FakeSequencer::announceExit(int client, int port)
{
    std::lock_guard<std::mutex> guard(m_lock);
    announce(SND_SEQ_EVENT_PORT_EXIT, client, port);
}

void FakeSequencer::breakDown()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_broken = true;
    // Wakes a poll that is already waiting, so that the input thread gets to pollEvents() and sees
    // the error. Nothing resets m_broken, not even close().
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_eventFd, &one, sizeof one);
}

void FakeSequencer::announce(int type, int client, int port)
{
    for (const auto& [from, ourPort] : m_from) {
        if (from != Address{SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE})
            continue;
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        event.type = static_cast<snd_seq_event_type_t>(type);
        event.source = {SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE};
        event.data.addr.client = static_cast<unsigned char>(client);
        event.data.addr.port = static_cast<unsigned char>(port);
        queueInput(ourPort, event, {});
    }
}

void FakeSequencer::queueInput(int ourPort, snd_seq_event_t event, std::vector<std::uint8_t> data, bool asItStands)
{
    if (!m_open)
        return;
    // The event came by value, so each subscriber's copy gets its own destination.
    event.dest = {static_cast<unsigned char>(OwnClient), static_cast<unsigned char>(ourPort)};
    m_input.push_back(Pending{event, std::move(data), asItStands});
    // Adds to the eventfd's counter, which stays above zero, and the descriptor readable, until
    // input() finds the queue empty.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_eventFd, &one, sizeof one);
}

void FakeSequencer::sendFromDevice(int client, int port, const std::vector<std::uint8_t>& bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const Address address{client, port};
    // The kernel's own coder turns the device's bytes into events.
    std::vector<std::pair<snd_seq_event_t, std::vector<std::uint8_t>>> events;
    // Forgets a message left unfinished by an earlier call, so each call has to bring whole
    // messages, status byte included.
    snd_midi_event_reset_encode(m_coder);
    for (std::uint8_t byte : bytes) {
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        // The coder answers 1 only when a byte completes an event: for 90 3C 40 the first two
        // bytes are passed over here and the third yields one note event.
        if (snd_midi_event_encode_byte(m_coder, byte, &event) != 1 || event.type == SND_SEQ_EVENT_NONE)
            continue;
        // The event's pointer leads into the coder's own buffer, which later bytes overwrite, so
        // the data is copied now; input() points the event at the copy.
        std::vector<std::uint8_t> data;
        if (event.type == SND_SEQ_EVENT_SYSEX) {
            const auto* p = static_cast<const std::uint8_t*>(event.data.ext.ptr);
            data.assign(p, p + event.data.ext.len);
        }
        events.emplace_back(event, std::move(data));
    }
    for (const auto& [from, ourPort] : m_from)
        if (from == address)
            for (const auto& [event, data] : events)
                queueInput(ourPort, event, data);
}

void FakeSequencer::sendEventFromDevice(int client, int port, const snd_seq_event_t& event)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Only the source, and in queueInput() the destination, are filled in. The last argument keeps
    // input() from replacing the data pointer of a system-exclusive event with that of the empty
    // vector.
    snd_seq_event_t crafted = event;
    crafted.source = {static_cast<unsigned char>(client), static_cast<unsigned char>(port)};
    for (const auto& [from, ourPort] : m_from)
        if (from == Address{client, port})
            queueInput(ourPort, crafted, {}, true);
}

void FakeSequencer::setOutputFull(bool full)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_full = full;
}

// Returns a copy, since output() may append on another thread once the lock is gone. The record
// goes with the port: after removePort() the answer is empty, as for a port that got nothing.
std::vector<std::uint8_t> FakeSequencer::wire(int client, int port) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_ports.find({client, port});
    return found == m_ports.end() ? std::vector<std::uint8_t>{} : found->second.wire;
}

std::size_t FakeSequencer::lost(int client, int port) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_ports.find({client, port});
    return found == m_ports.end() ? 0 : found->second.lost;
}

std::vector<FakeSequencer::Received> FakeSequencer::received(int client, int port) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_ports.find({client, port});
    return found == m_ports.end() ? std::vector<Received>{} : found->second.received;
}

bool FakeSequencer::subscribed(int client, int port) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const Address address{client, port};
    return std::any_of(m_to.begin(), m_to.end(), [&](const auto& s) { return s.second == address; }) ||
           std::any_of(m_from.begin(), m_from.end(), [&](const auto& s) { return s.first == address; });
}

int FakeSequencer::open(const std::string&)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_present)
        return -ENOENT;
    m_open = true;
    return OwnClient;
}

void FakeSequencer::close()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The devices in m_ports stay for the next open(), and m_nextOwnPort keeps counting, so a
    // reopened client does not see its old port numbers again.
    m_open = false;
    m_ownPorts.clear();
    m_from.clear();
    m_to.clear();
    m_input.clear();
}

std::vector<SequencerPort> FakeSequencer::ports()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<SequencerPort> list;
    for (const auto& [address, port] : m_ports)
        list.push_back(port.info);
    return list;
}

int FakeSequencer::createPort(const std::string&, unsigned, unsigned)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const int port = m_nextOwnPort++;
    m_ownPorts.insert(port);
    announce(SND_SEQ_EVENT_PORT_START, OwnClient, port); // the kernel announces every port
    return port;
}

int FakeSequencer::deletePort(int port)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_ownPorts.erase(port) == 0)
        return -ENOENT;
    // Done before the announcement, so that a deleted port that was subscribed to announcements
    // does not get its own exit.
    for (auto it = m_from.begin(); it != m_from.end();)
        it = it->second == port ? m_from.erase(it) : std::next(it);
    for (auto it = m_to.begin(); it != m_to.end();)
        it = it->first == port ? m_to.erase(it) : std::next(it);
    announce(SND_SEQ_EVENT_PORT_EXIT, OwnClient, port);
    return 0;
}

int FakeSequencer::connectFrom(int ourPort, int client, int port)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_ownPorts.count(ourPort) || !m_ports.count({client, port}))
        return -ENOENT;
    // The set keeps one entry for a repeated subscription, which also answers 0, so an event is
    // not queued twice for the same port.
    m_from.insert({{client, port}, ourPort});
    return 0;
}

int FakeSequencer::connectTo(int ourPort, int client, int port)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_ownPorts.count(ourPort) || !m_ports.count({client, port}))
        return -ENOENT;
    m_to.insert({ourPort, {client, port}});
    return 0;
}

bool FakeSequencer::connected(int ourPort, int client, int port, bool fromOther)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const Address other{client, port};
    if (fromOther)
        return std::any_of(m_from.begin(), m_from.end(),
                           [&](const auto& s) { return s.first == other && s.second == ourPort; });
    return std::any_of(m_to.begin(), m_to.end(),
                       [&](const auto& s) { return s.first == ourPort && s.second == other; });
}

std::vector<std::uint8_t> FakeSequencer::bytesOf(const snd_seq_event_t& event)
{
    // System-exclusive data is taken whole, since it may be far longer than the 16 bytes the
    // decoder gets below. An event the decoder has no MIDI bytes for gives an empty list.
    if (event.type == SND_SEQ_EVENT_SYSEX) {
        const auto* p = static_cast<const std::uint8_t*>(event.data.ext.ptr);
        return std::vector<std::uint8_t>(p, p + event.data.ext.len);
    }
    unsigned char bytes[16];
    snd_midi_event_reset_decode(m_coder);
    const long n = snd_midi_event_decode(m_coder, bytes, sizeof bytes, &event);
    return n > 0 ? std::vector<std::uint8_t>(bytes, bytes + n) : std::vector<std::uint8_t>{};
}

int FakeSequencer::output(snd_seq_event_t& event)
{
    std::unique_lock<std::mutex> guard(m_lock);
    if (!m_open)
        return -ENODEV;
    const Address address{event.dest.client, event.dest.port};
    const auto found = m_ports.find(address);
    if (found == m_ports.end())
        return -ENOENT;
    // Tested after the lookup, so a missing destination answers -ENOENT even while the output is
    // full.
    if (m_full)
        return -EAGAIN;
    Port& port = found->second;
    const std::vector<std::uint8_t> bytes = bytesOf(event);
    if (!port.info.kernelClient) {
        // A client's events wait in its pool, cell by cell.
        if (snd_seq_ev_is_variable(&event) && (bytes.size() + CellSize - 1) / CellSize >= PoolCells)
            return -ENOMEM;
        port.received.push_back(Received{event.type, bytes});
        return reach(guard, port, port.received.back());
    }
    // The kernel's MIDI bridge: it writes only while it is subscribed (it
    // opened the raw MIDI device then), and drops what does not fit.
    const bool open = std::any_of(m_to.begin(), m_to.end(), [&](const auto& s) { return s.second == address; });
    const auto now = Clock::now();
    // Takes off what the wire carried since the last event, down to zero at most: at 3,125 bytes
    // per second, half a second drains 1,562.5 bytes.
    port.fill = std::max(0.0, port.fill - std::chrono::duration<double>(now - port.at).count() * port.bytesPerSecond);
    port.at = now;
    Received reached{event.type, {}};
    for (std::size_t at = 0; at < bytes.size(); at += kKernelPiece) {
        const std::size_t n = std::min(kKernelPiece, bytes.size() - at);
        // With 4,040 bytes waiting, a 100-byte event gets its first 32 in (4,072), but the next
        // piece would make 4,104, so the remaining 68 count as lost. Without a subscription the
        // whole event is lost. The answer is 0 either way.
        if (!open || port.fill + static_cast<double>(n) > static_cast<double>(RawBufferSize)) {
            port.lost += bytes.size() - at;
            break;
        }
        port.fill += static_cast<double>(n);
        reached.bytes.insert(reached.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                             bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    port.wire.insert(port.wire.end(), reached.bytes.begin(), reached.bytes.end());
    if (reached.bytes.empty())
        return 0;
    return reach(guard, port, reached);
}

int FakeSequencer::reach(std::unique_lock<std::mutex>& guard, const Port& port, Received event)
{
    // Holds its own reference and takes the event by value, because once the lock is released
    // another thread may swap the receiver, add records or erase the port; port must not be used
    // after that.
    const std::shared_ptr<const Receiver> receiver = port.receiver;
    if (!receiver)
        return 0;
    const auto self = std::this_thread::get_id();
    // Entered before the lock is released, so that no other thread can swap the receiver without
    // seeing this call.
    m_calls.push_back({self, receiver.get()});
    guard.unlock();
    // The call ends even when the receiver throws.
    struct EndCall {
        FakeSequencer& sequencer;
        const Receiver* receiver;
        ~EndCall()
        {
            std::lock_guard<std::mutex> guard(sequencer.m_lock);
            const auto self = std::this_thread::get_id();
            // A receiver that outputs again can be entered twice for one thread; the entries are
            // equal, so erasing the first match is enough.
            const auto found = std::find_if(sequencer.m_calls.begin(), sequencer.m_calls.end(), [&](const Call& call) {
                return call.thread == self && call.receiver == receiver;
            });
            if (found != sequencer.m_calls.end())
                sequencer.m_calls.erase(found);
            sequencer.m_callsChanged.notify_all();
        }
    } end{*this, receiver.get()};
    (*receiver)(event);
    return 0;
}

std::vector<pollfd> FakeSequencer::pollDescriptors()
{
    // Needs no lock, since m_eventFd does not change after construction.
    return {pollfd{m_eventFd, POLLIN, 0}};
}

unsigned short FakeSequencer::pollEvents(std::vector<pollfd>& fds)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_broken)
        return POLLERR;
    return fds.empty() ? 0 : fds[0].revents;
}

int FakeSequencer::input(snd_seq_event_t** event)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_input.empty()) {
        // Resets the counter only once the queue is empty. queueInput() writes under the same
        // lock, so an event cannot slip in between the test and the read and lose its wake-up.
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t read = ::read(m_eventFd, &count, sizeof count);
        return -EAGAIN;
    }
    // Kept in a member, so that the event and the data it points to last until the next call.
    m_current = std::move(m_input.front());
    m_input.pop_front();
    if (m_current.event.type == SND_SEQ_EVENT_SYSEX && !m_current.asItStands) {
        m_current.event.data.ext.ptr = m_current.data.data();
        m_current.event.data.ext.len = static_cast<unsigned>(m_current.data.size());
    }
    *event = &m_current.event;
    return static_cast<int>(m_input.size());
}

} // namespace WinMM::testing
