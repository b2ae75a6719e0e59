/*
 * Emulates a MIDI instrument in memory so that an editor can talk to it over a normal and an
 * editor port. Incoming pieces are joined into whole messages, classified, journalled and applied
 * to registers, memory or an open dump, all under m_lock. Whatever has to go back is collected in
 * an Outbox, and emit queues it with a due time after m_lock is released. The thread that finds no
 * delivery running delivers what is due; the worker takes what falls due later, the heart beat and
 * a pending unplug. m_lock guards the instrument's state, m_queueLock the queue and its timing,
 * m_outLock the ports. Events started on the instrument's side use the same send, journal and
 * queue path as answers.
 */
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include "platform/winmm/MidiLoopback.h"
#include "platform/winmm/tests/FakeSequencer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace vi {

namespace {

// MIDI opens a system-exclusive message with F0 and closes it with F7. joinChunk cuts its input at
// these two bytes, and deliver chooses between a short and a long send by the first one.
constexpr std::uint8_t kStart = 0xF0;
constexpr std::uint8_t kEnd = 0xF7;
// The editor hands over system-exclusive input in pieces of at most this.
constexpr std::size_t kChunk = 4096;
// MIDI's wire: 31,250 baud, ten bits a byte.
constexpr double kWireBytesPerSecond = 3125.0;
// The sequencer ports of the normal and the editor port.
constexpr int kSequencerPort1 = 0;
constexpr int kSequencerPort4 = 3;
// An unfinished message longer than this is dropped.
constexpr std::size_t kPendingLimit = 1 << 16;

// Compare and the current part are always reported from these addresses, whatever address the
// request for them used.
constexpr Address kCompareAddress{0x0A, 0x00, 0x02};
constexpr Address kPartAddress{0x0D, 0x00, 0x00};

// Shared by parameter changes and bulk blocks, so that a wrong size reads the same in the journal
// for both.
std::string widthNote(std::size_t expected, std::size_t got)
{
    return "expected " + std::to_string(expected) + " data bytes, got " + std::to_string(got);
}

std::string modeNote(std::uint8_t mode)
{
    return "closed in mode " + std::to_string(mode);
}

} // namespace

// What resolve found at an address. On success exactly one of reg and block is set, and callers
// branch on reg. A failed result may also carry one of them, so failed() has to be tested first.
struct VirtualInstrument::Resolution {
    Outcome failure = Outcome::Applied; // Refused or Unknown when it failed
    std::string note;
    const RegisterSpec* reg = nullptr;
    const BlockSpec* block = nullptr;
    // Filled in for voice addresses alone, where it tells whose voice is meant; elsewhere it keeps
    // its default.
    Context context;
    // Data bytes expected at the address. A register with kAnyWidth takes whatever number comes.
    std::size_t width = 0;

    bool failed() const { return failure != Outcome::Applied; }
};

// m_mode is read from m_config, since the parameter has already been moved from. This needs
// m_config to be declared ahead of m_mode in the class.
VirtualInstrument::VirtualInstrument(Config config)
    : m_config(std::move(config))
    , m_memory(Memory::initial())
    , m_mode(static_cast<std::uint8_t>(m_config.mode))
{
    m_heartBeatInterval = m_config.heartBeatInterval;
    // The first beat comes one full interval after construction. An interval of zero switches
    // beats off, as work tests it.
    m_nextHeartBeat = Clock::now() + m_heartBeatInterval;
    // Started last: the new thread reads the interval and the next beat time at once, and both
    // were written without a lock.
    m_worker = std::thread([this] { work(); });
}

// Joins the worker before detaching, so that no second thread is still delivering or unplugging
// while the ports go. It must run on a thread other than the worker, since a thread cannot join
// itself.
VirtualInstrument::~VirtualInstrument()
{
    {
        // Set under the lock the worker waits with. Otherwise the worker could test m_stop, miss
        // the change and then sleep through the notification.
        std::lock_guard<std::mutex> guard(m_queueLock);
        m_stop = true;
    }
    m_queueChanged.notify_all();
    m_worker.join();
    detach();
}

// ---- wiring ----------------------------------------------------------------

void VirtualInstrument::connect(ToEditor toEditor)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // deliver falls back on this callback when neither a sequencer nor loopback ports are
        // attached.
        m_toEditor = std::move(toEditor);
    }
    std::lock_guard<std::mutex> guard(m_queueLock);
    // Undoes what a DetachAfter fault left behind; until then emit throws new messages away.
    m_unplugged = false;
}

// Takes one whole message; pieces belong to fromEditorChunk. Answers leave after m_lock is
// released, because emit locks it again for the latency and delivery locks it for the callback.
void VirtualInstrument::fromEditor(std::span<const std::uint8_t> bytes, int port)
{
    Outbox out;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        handle(bytes, port, out);
    }
    emit(out, true);
}

void VirtualInstrument::attach()
{
    attach(PortNames{});
}

// Replaces whatever was attached by two loopback devices. Both get their receivers before they are
// published to deliver.
void VirtualInstrument::attach(const PortNames& names)
{
    detach();
    auto port1 = std::make_unique<WinMM::LoopbackDevice>(names.client, names.port1, -1, 0);
    // Takes the client number of the first device, so port1 has to exist before port4 is made.
    auto port4 = std::make_unique<WinMM::LoopbackDevice>(names.client, names.port4, port1->clientNumber(), 3);
    // Long messages may arrive in pieces and go through the joiner; short ones are taken as
    // complete. The returned lambda holds this, so the devices must be gone before the instrument
    // is; the destructor's detach sees to that.
    const auto receiver = [this](int port) {
        return [this, port](const std::vector<std::uint8_t>& bytes, bool longMessage) {
            if (longMessage)
                fromEditorChunk(bytes, port);
            else
                fromEditor(bytes, port);
        };
    };
    port1->setReceiver(receiver(kNormalPort));
    port4->setReceiver(receiver(kEditorPort));
    {
        // Just the two pointers change hands under the lock. From here on deliver prefers the
        // ports to the callback.
        std::lock_guard<std::mutex> guard(m_outLock);
        m_port1 = std::move(port1);
        m_port4 = std::move(port4);
    }
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_unplugged = false;
}

// Same wiring over a fake sequencer owned by the caller, which has to outlive the attachment
// because unplug calls it. With hardware set, deliver also holds each message back for the time
// the wire needs.
void VirtualInstrument::attach(WinMM::testing::FakeSequencer& sequencer, int client, const PortNames& names,
                               bool hardware)
{
    detach();
    // Pairs of the port's number at the sequencer and the instrument's own port name for it.
    const std::pair<int, int> ports[] = {{kSequencerPort1, kNormalPort}, {kSequencerPort4, kEditorPort}};
    for (const auto& [number, port] : ports) {
        const std::string& name = port == kNormalPort ? names.port1 : names.port4;
        if (hardware)
            sequencer.addHardwarePort(client, names.client, name, number, kWireBytesPerSecond);
        else
            sequencer.addSoftwarePort(client, names.client, name, number);
    }
    {
        std::lock_guard<std::mutex> guard(m_outLock);
        // The empty last field leaves the wire free from the start, so the first message waits for
        // its own bytes alone.
        m_sequencer = SequencerLink{&sequencer, client, hardware, {}};
    }
    // A plain copy of the port: clang 14 cannot capture a structured binding.
    for (const auto& entry : ports) {
        const auto port = entry.second;
        // Sysex events may be pieces of a message and are joined. Other events count as whole
        // messages, and those without bytes are ignored.
        sequencer.setReceiver(client, entry.first, [this, port](const WinMM::testing::FakeSequencer::Received& event) {
            if (event.type == SND_SEQ_EVENT_SYSEX)
                fromEditorChunk(event.bytes, port);
            else if (!event.bytes.empty())
                fromEditor(event.bytes, port);
        });
    }
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_unplugged = false;
}

// The ports go first, so that input from them cannot refill the queue or the half-joined messages
// cleared next. The locks are taken one after another, not nested. A callback set by connect stays
// in place.
void VirtualInstrument::detach()
{
    unplug();
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        m_queue.clear();
    }
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& pending : m_pending)
        pending.clear();
}

bool VirtualInstrument::attached() const
{
    std::lock_guard<std::mutex> guard(m_outLock);
    // While unplug is at work the pointers are already moved out, and the counter alone shows that
    // the ports are not gone yet.
    return m_port4 != nullptr || m_sequencer.has_value() || m_unplugging > 0;
}

// Gives the messages of an outbox their due times and queues them. With answer set the reply
// latency is added once, ahead of the first message, and not between the messages.
void VirtualInstrument::emit(Outbox& out, bool answer)
{
    if (out.empty())
        return;
    Clock::duration latency{};
    if (answer) {
        // m_lock is released again before m_queueLock is taken, so the two are not held together
        // here.
        std::lock_guard<std::mutex> state(m_lock);
        latency = m_config.replyLatency;
    }
    std::unique_lock<std::mutex> guard(m_queueLock);
    if (m_unplugged)
        return;
    // Gaps add up along the outbox, while a delay shifts one message and holds back those behind
    // it. With 10 ms latency and gaps of 5 ms, three messages fall due at 10, 15 and 20 ms. A
    // delay of 100 ms on the second moves it to 115 ms, and the third then follows at 115 ms
    // instead of 20.
    Clock::time_point due = Clock::now() + latency;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i > 0)
            due += out[i].gap;
        // In order: never before the message queued ahead of it.
        const Clock::time_point at = std::max(due + out[i].delay, m_lastDue);
        m_queue.push_back({std::move(out[i]), at});
        m_lastDue = at;
    }
    // This thread delivers what is due unless another one is delivering;
    // the worker takes what is due later.
    const bool mine = !m_delivering;
    // Claimed while m_queueLock is still held, so two threads cannot deliver at once and messages
    // leave in queue order.
    m_delivering = true;
    // deliverFromQueue returns with the guard unlocked, which is why just the other branch unlocks
    // it.
    if (mine)
        deliverFromQueue(guard, false, SIZE_MAX);
    else
        guard.unlock();
    // Lets the worker work out its wake-up time anew, and wakes a forced drain that waits for the
    // delivery to end.
    m_queueChanged.notify_all();
}

// With force it waits for a running delivery and then ignores due times and step mode. Without
// force it returns 0 when another thread is delivering, as that thread takes what is due itself. A
// forced drain must not be called from inside a delivery, where it would wait for its own caller
// to finish.
std::size_t VirtualInstrument::drain(bool force, std::size_t limit)
{
    std::unique_lock<std::mutex> guard(m_queueLock);
    if (force)
        m_queueChanged.wait(guard, [this] { return !m_delivering; });
    else if (m_delivering)
        return 0;
    m_delivering = true;
    const std::size_t delivered = deliverFromQueue(guard, force, limit);
    m_queueChanged.notify_all();
    return delivered;
}

// Expects the guard locked and m_delivering already claimed by the caller. It returns with the
// claim given up and the guard unlocked; the caller then notifies those who wait.
std::size_t VirtualInstrument::deliverFromQueue(std::unique_lock<std::mutex>& guard, bool force, std::size_t limit)
{
    std::size_t delivered = 0;
    // Tested again under the lock after each message, since the queue, step mode and the unplugged
    // state may have changed while it was being delivered.
    while (delivered < limit && !m_queue.empty() && !m_unplugged &&
           (force || (!m_stepMode && readyAt(m_queue.front()) <= Clock::now()))) {
        // Taken out of the queue before unlocking, because other threads may append to the queue
        // or clear it during the delivery.
        const Outgoing message = std::move(m_queue.front().message);
        m_queue.pop_front();
        guard.unlock();
        deliver(message);
        ++delivered;
        guard.lock();
        // Measured after the send has finished, so readyAt counts a block's gap from the end of
        // the block before it.
        m_lastDelivered = Clock::now();
        if (message.detachAfter) {
            // Unplugged in the middle of the message: nothing more leaves,
            // and the worker takes the ports away.
            m_queue.clear();
            m_unplugged = true;
            // This thread may itself be inside a port's receiver, which unplugging would wait for,
            // so the work is left to the worker.
            m_unplugDue = true;
        }
    }
    m_delivering = false;
    guard.unlock();
    return delivered;
}

// Must be called with m_queueLock held. A block due at 20 ms with a gap of 5 ms, whose predecessor
// left at 30 ms, is ready at 35 ms. A message without a gap is ready at its due time.
VirtualInstrument::Clock::time_point VirtualInstrument::readyAt(const Scheduled& scheduled) const
{
    // A block of a dump keeps its gap to the one before, however late that
    // one left.
    if (scheduled.message.gap > Clock::duration::zero())
        return std::max(scheduled.due, m_lastDelivered + scheduled.message.gap);
    return scheduled.due;
}

// Sends one message by the first route it finds: sequencer, loopback ports, then callback. No
// queue lock is held here, so input that arrives in reaction can queue its answers.
void VirtualInstrument::deliver(const Outgoing& outgoing)
{
    std::vector<std::uint8_t> bytes = outgoing.bytes;
    // A cut at 10 bytes shortens a message of 30 to 10 but leaves one of 4 as it is.
    if (outgoing.detachAfter)
        bytes.resize(std::min(bytes.size(), *outgoing.detachAfter));
    // A cut at 0 bytes sends nothing at all; deliverFromQueue still unplugs afterwards.
    if (bytes.empty())
        return;
    {
        std::unique_lock<std::mutex> guard(m_outLock);
        if (m_sequencer) {
            if (m_sequencer->hardware) {
                // The bytes reach the program once the wire has carried them.
                const auto start = std::max(Clock::now(), m_sequencer->wireFree);
                // At 3,125 bytes a second a dump block of 625 bytes occupies the wire for 0.2 s.
                // It starts now or when the wire becomes free, whichever is later.
                const auto done = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                              static_cast<double>(bytes.size()) / kWireBytesPerSecond));
                m_sequencer->wireFree = done;
                // Sleeping with m_outLock held would block attached and unplug for as long as the
                // message is on the wire.
                guard.unlock();
                std::this_thread::sleep_until(done);
                guard.lock();
                // The sequencer may have been unplugged during the sleep; the message is then
                // lost, as on a pulled cable.
                if (!m_sequencer)
                    return;
            }
            m_sequencer->sequencer->sendFromDevice(
                m_sequencer->client, outgoing.port == kNormalPort ? kSequencerPort1 : kSequencerPort4, bytes);
            return;
        }
        // Testing one pointer is enough, because both ports are set and taken away together under
        // m_outLock.
        if (m_port4) {
            WinMM::LoopbackDevice& device = outgoing.port == kNormalPort ? *m_port1 : *m_port4;
            // Anything that does not open with F0 goes out as one short message.
            if (bytes.front() != kStart) {
                device.sendShort(bytes);
                return;
            }
            // A dump of 10,000 bytes leaves in pieces of 4,096, 4,096 and 1,808.
            for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
                const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(at);
                const auto last = bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + kChunk));
                device.sendSysex({first, last});
            }
            return;
        }
    }
    // The callback is copied under m_lock but called without it, so it may call straight back into
    // the instrument. It gets the whole message in one piece, however long.
    ToEditor toEditor;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        toEditor = m_toEditor;
    }
    if (toEditor)
        toEditor(bytes, outgoing.port);
}

// Takes the ports away in three steps: move them out under the lock, destroy them without it, then
// count the removal as done. It may run on the worker and in detach at the same time; the second
// one finds nothing left to destroy.
void VirtualInstrument::unplug()
{
    std::unique_ptr<WinMM::LoopbackDevice> port1, port4;
    std::optional<SequencerLink> link;
    {
        std::lock_guard<std::mutex> guard(m_outLock);
        port1 = std::move(m_port1);
        port4 = std::move(m_port4);
        // Moving from an optional leaves it engaged with a moved-from value. The exchange makes it
        // empty, which is what deliver and attached test.
        link = std::exchange(m_sequencer, std::nullopt);
        ++m_unplugging;
    }
    // Unplugging waits for deliveries in progress; they may need m_outLock
    // or m_lock, so neither is held here.
    port1.reset();
    port4.reset();
    if (link)
        link->sequencer->removeClient(link->client);
    // Counted down after the ports are really gone, so attached does not turn false too early.
    std::lock_guard<std::mutex> guard(m_outLock);
    --m_unplugging;
}

// Holds m_queueLock except while it calls out. It looks for a pending unplug first, then a due
// heart beat, then a due message. After any of these it starts over, because the state may have
// changed while the lock was released.
void VirtualInstrument::work()
{
    std::unique_lock<std::mutex> guard(m_queueLock);
    while (!m_stop) {
        if (m_unplugDue) {
            m_unplugDue = false;
            guard.unlock();
            unplug();
            guard.lock();
            continue;
        }
        const Clock::time_point now = Clock::now();
        const bool beats = m_heartBeatInterval > Clock::duration::zero();
        if (beats && m_nextHeartBeat <= now) {
            // Shows configure that a beat is on its way, as m_queueLock is free while the beat is
            // sent.
            m_beating = true;
            guard.unlock();
            sendHeartBeat(true);
            guard.lock();
            m_beating = false;
            m_queueChanged.notify_all();
            // The interval runs from when the beat went out.
            m_nextHeartBeat = Clock::now() + m_heartBeatInterval;
            continue;
        }
        // The front message is left alone in step mode, after an unplug, and while another thread
        // is delivering. That thread notifies when it is done, and the loop then looks again.
        const bool waiting = !m_queue.empty() && !m_stepMode && !m_delivering && !m_unplugged;
        if (waiting && readyAt(m_queue.front()) <= now) {
            guard.unlock();
            // May find that another thread has claimed the delivery since the unlock. It then
            // returns 0 and the loop simply decides anew.
            drain(false, SIZE_MAX);
            guard.lock();
            continue;
        }
        // Stands for no deadline. With nothing queued for this thread and no beats, it sleeps
        // until a notification.
        Clock::time_point wake = Clock::time_point::max();
        if (waiting)
            wake = readyAt(m_queue.front());
        if (beats)
            wake = std::min(wake, m_nextHeartBeat);
        if (wake == Clock::time_point::max())
            m_queueChanged.wait(guard);
        else
            m_queueChanged.wait_until(guard, wake);
    }
}

// While on, messages pile up in the queue and leave through flush or releaseNext alone. Heart
// beats are queued like the rest.
void VirtualInstrument::setStepMode(bool on)
{
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        m_stepMode = on;
    }
    m_queueChanged.notify_all();
    // Delivers on the calling thread what fell due meanwhile, without waiting for the worker.
    if (!on)
        drain(false, SIZE_MAX);
}

// Sends until the queue is empty, due or not, including what is queued while it sends.
void VirtualInstrument::flush()
{
    drain(true, SIZE_MAX);
}

// Returns how many messages left, which is fewer than count when the queue runs dry or a fault
// unplugs the instrument.
std::size_t VirtualInstrument::releaseNext(std::size_t count)
{
    return drain(true, count);
}

std::size_t VirtualInstrument::queued() const
{
    std::lock_guard<std::mutex> guard(m_queueLock);
    // A message being delivered has already left the queue and is not counted; idle takes it into
    // account.
    return m_queue.size();
}

// True when nothing is queued and no thread is delivering, so the last message has fully gone out.
bool VirtualInstrument::idle() const
{
    std::lock_guard<std::mutex> guard(m_queueLock);
    return m_queue.empty() && !m_delivering;
}

// One chunk can complete several messages. Their answers share one outbox, so the reply latency
// applies once to the lot.
void VirtualInstrument::fromEditorChunk(std::span<const std::uint8_t> chunk, int port)
{
    Outbox out;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        joinChunk(chunk, port, out);
    }
    emit(out, true);
}

// Called with m_lock held. The chunks "F0 01 02" and "03 F7 F0 04" give the message F0 01 02 03 F7
// to handle and leave F0 04 pending for the next chunk.
void VirtualInstrument::joinChunk(std::span<const std::uint8_t> bytes, int port, Outbox& out)
{
    // Each port has its own buffer, so messages may arrive on both in alternating pieces without
    // mixing.
    auto& pending = m_pending[port == kNormalPort ? 0 : 1];
    // Journals the unfinished bytes as malformed before it clears them, so nothing that came in
    // vanishes from the record.
    auto dropPending = [&](const char* why) {
        Entry entry{std::chrono::steady_clock::now(),
                    port,
                    Direction::In,
                    pending,
                    Codec::classify(pending),
                    Outcome::Malformed,
                    why};
        m_journal.add(std::move(entry));
        pending.clear();
    };
    std::size_t at = 0;
    while (at < bytes.size()) {
        const bool opens = bytes[at] == kStart;
        if (opens && !pending.empty())
            dropPending("cut off by the next message");
        // Up to the next F0 or F7.
        std::size_t end = at + (opens ? 1 : 0);
        while (end < bytes.size() && bytes[end] != kStart && bytes[end] != kEnd)
            ++end;
        const bool closes = end < bytes.size() && bytes[end] == kEnd;
        // Each pass takes at least one byte: an opening F0 is stepped over, a lone F7 is included
        // here, and other bytes are skipped by the loop above. The outer loop therefore ends.
        const std::size_t stop = closes ? end + 1 : end;
        // Bytes that neither open a message nor continue one are journalled up to and including
        // the next F7, or up to the next F0.
        if (!opens && pending.empty()) {
            std::vector<std::uint8_t> stray(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                            bytes.begin() + static_cast<std::ptrdiff_t>(stop));
            Entry entry{std::chrono::steady_clock::now(),
                        port,
                        Direction::In,
                        stray,
                        Codec::classify(stray),
                        Outcome::Malformed,
                        "a continuation with no message begun"};
            m_journal.add(std::move(entry));
        } else {
            pending.insert(pending.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                           bytes.begin() + static_cast<std::ptrdiff_t>(stop));
            if (closes) {
                std::vector<std::uint8_t> message;
                // Empties the buffer before the message is handled, so the next F0 does not count
                // as cutting off an unfinished message.
                message.swap(pending);
                handle(message, port, out);
            } else if (pending.size() > kPendingLimit) {
                // The rest of the oversized message then finds nothing pending and is journalled
                // as a continuation with no message begun.
                dropPending("too long without an end");
            }
        }
        at = stop;
    }
    // handle notifies for whole messages; this one covers strays and dropped pieces, which do not
    // pass through it.
    m_changed.notify_all();
}

// Frame for what the instrument does of its own accord. The change runs under m_lock and fills the
// outbox, which is sent after the lock is released and without the reply latency. The change must
// not call a method that locks m_lock itself.
template <typename Change> void VirtualInstrument::event(Change change)
{
    Outbox out;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        change(out);
    }
    emit(out);
}

// ---- state -----------------------------------------------------------------

Config VirtualInstrument::config() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_config;
}

// The change runs under m_lock and must not call back into the instrument. The heart beat interval
// is copied over to m_queueLock's side, because the worker reads it under that lock.
void VirtualInstrument::configure(const std::function<void(Config&)>& change)
{
    Clock::duration interval;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        change(m_config);
        interval = m_config.heartBeatInterval;
    }
    {
        std::unique_lock<std::mutex> guard(m_queueLock);
        // A new interval counts from now, while an unchanged one leaves the beat already scheduled
        // where it was.
        if (interval != m_heartBeatInterval)
            m_nextHeartBeat = Clock::now() + interval;
        m_heartBeatInterval = interval;
        // A beat already on its way leaves before this returns (unless the
        // change comes from inside that very beat's delivery).
        if (std::this_thread::get_id() != m_worker.get_id())
            m_queueChanged.wait(guard, [this] { return !m_beating; });
    }
    // The worker may be asleep until a beat time that no longer holds.
    m_queueChanged.notify_all();
}

// The function runs under m_lock, so it must not call the instrument and should not keep the
// reference. What it writes is not reported to the editor.
void VirtualInstrument::withMemory(const std::function<void(Memory&)>& use)
{
    std::lock_guard<std::mutex> guard(m_lock);
    use(m_memory);
}

std::uint8_t VirtualInstrument::mode() const
{
    return locked(m_mode);
}

std::uint8_t VirtualInstrument::currentPart() const
{
    return locked(m_currentPart);
}

bool VirtualInstrument::compare() const
{
    return locked(m_compare);
}

std::uint8_t VirtualInstrument::quickSetup() const
{
    return locked(m_quickSetup);
}

std::uint8_t VirtualInstrument::tempoSource() const
{
    return locked(m_tempoSource);
}

std::uint16_t VirtualInstrument::tempo() const
{
    return locked(m_tempo);
}

std::uint8_t VirtualInstrument::solo() const
{
    return locked(m_solo);
}

std::uint8_t VirtualInstrument::selectedPart() const
{
    return locked(m_selectedPart);
}

std::uint8_t VirtualInstrument::multiNumber() const
{
    return locked(m_multiNumber);
}

std::uint8_t VirtualInstrument::bypass() const
{
    return locked(m_bypass);
}

std::uint8_t VirtualInstrument::remoteTemplate() const
{
    return locked(m_remoteTemplate);
}

// Bank MSB, bank LSB and program, in the order applyRegister and selectVoiceModeVoice store them.
std::array<std::uint8_t, 3> VirtualInstrument::voiceSelection() const
{
    return locked(m_voiceSelection);
}

std::uint8_t VirtualInstrument::mute(std::size_t part) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // at() throws std::out_of_range for a part that does not exist.
    return m_mute.at(part);
}

std::uint8_t VirtualInstrument::assignableSwitches(std::size_t part) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_assignable.at(part);
}

// Changes the mode without a message to the editor, where reportMode would send one. The value is
// stored as given.
void VirtualInstrument::setModeSilently(std::uint8_t mode)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_mode = mode;
}

void VirtualInstrument::setCurrentPartSilently(std::uint8_t part)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Keeps the number within 0 to 15: 17 becomes part 1.
    m_currentPart = static_cast<std::uint8_t>(part & 0x0F);
}

void VirtualInstrument::setCompareSilently(bool on)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_compare = on;
}

// ---- faults ----------------------------------------------------------------

void VirtualInstrument::inject(FaultRule rule)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // m_faultHits runs parallel to m_faults by index, so both grow and are cleared together.
    // Matches of a new rule are counted from zero.
    m_faults.push_back(std::move(rule));
    m_faultHits.push_back(0);
}

void VirtualInstrument::clearFaults()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_faults.clear();
    m_faultHits.clear();
}

// ---- the journal -----------------------------------------------------------

std::vector<Entry> VirtualInstrument::journal() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_journal.entries();
}

void VirtualInstrument::clearJournal()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_journal.clear();
}

// Entries already in the journal count too, so a message that came before the call is still found.
// handle keeps m_lock from adding an entry to settling it, so match sees received messages with
// their final outcome. match runs under m_lock and must not call the instrument.
bool VirtualInstrument::waitFor(const std::function<bool(const Entry&)>& match, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> guard(m_lock);
    // Remembers how far the journal has been searched, so each wake-up looks at new entries alone.
    std::size_t checked = 0;
    return m_changed.wait_for(guard, timeout, [&] {
        const auto& entries = m_journal.entries();
        if (checked > entries.size())
            checked = 0; // cleared meanwhile
        for (; checked < entries.size(); ++checked)
            if (match(entries[checked]))
                return true;
        return false;
    });
}

std::size_t VirtualInstrument::count(Kind kind, Direction dir) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_journal.count(kind, dir);
}

std::size_t VirtualInstrument::count(Outcome outcome) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_journal.count(outcome);
}

// ---- device number ---------------------------------------------------------

bool VirtualInstrument::deviceAccepts(std::uint8_t nibble) const
{
    // A setting of 16 accepts every device number, a higher one accepts none, and 0 to 15 accept
    // just their own number.
    if (m_config.deviceSetting == 16)
        return true;
    if (m_config.deviceSetting > 16)
        return false;
    return nibble == m_config.deviceSetting;
}

bool VirtualInstrument::sendsNothing() const
{
    return m_config.deviceSetting > 16;
}

std::uint8_t VirtualInstrument::sendNibble() const
{
    // A setting of 5 sends as 5. A setting of 16 listens to all numbers and names none, so it
    // sends as 0.
    return m_config.deviceSetting < 16 ? m_config.deviceSetting : 0;
}

// A voice address carries no part number. In a multi mode it means the voice of the current part,
// otherwise the voice of voice mode.
Context VirtualInstrument::voiceContext() const
{
    return isMultiMode(m_mode) ? Context::ofPart(m_currentPart) : Context::voiceMode();
}

// ---- sending ---------------------------------------------------------------

bool VirtualInstrument::fires(std::size_t rule, const Parsed& parsed, Direction dir)
{
    // Tells whether a rule acts on this message, and counts the match as it does so. Callers
    // therefore test the kind of action first, or a rule would use up hits at a place where it
    // cannot act. The address range includes both ends.
    const FaultMatch& match = m_faults[rule].match;
    if (match.dir != dir || (match.kind && *match.kind != parsed.kind) || parsed.address < match.first ||
        match.last < parsed.address)
        return false;
    // Counted for every match, even one that does not act. With nth 3 the rule acts on the third
    // match alone; with nth 0 it acts on each.
    const unsigned hit = ++m_faultHits[rule];
    return match.nth == 0 || hit == match.nth;
}

// Passes one outgoing message through the fault rules in the order they were injected, then
// journals the result and puts it into the outbox. Needs m_lock held. Nothing is delivered here;
// that is left to emit.
void VirtualInstrument::send(std::vector<std::uint8_t> bytes, int port, Outbox& out, Clock::duration gap)
{
    // Rules are matched against the message as the instrument meant it, not against what an
    // earlier rule made of it.
    const Parsed original = Codec::classify(bytes);
    // Echoes and mode reports of a change are what a change sends back.
    if (m_silenceEcho && original.kind == Kind::ParameterChange)
        return;
    std::vector<std::vector<std::uint8_t>> messages{std::move(bytes)};
    std::string note;
    Clock::duration delay{};
    std::optional<std::size_t> detachAfter;
    for (std::size_t rule = 0; rule < m_faults.size(); ++rule) {
        // Reorder is carried out in answerBulk, RefuseMode and SilenceEcho while a message is
        // received. They are passed over before fires, so that no hit is counted for them here.
        const FaultAction& action = m_faults[rule].action;
        if (std::holds_alternative<fault::Reorder>(action) || std::holds_alternative<fault::RefuseMode>(action) ||
            std::holds_alternative<fault::SilenceEcho>(action) || !fires(rule, original, Direction::Out))
            continue;
        // The message leaves no trace in the journal, and rules further down do not count it.
        if (std::holds_alternative<fault::Silence>(action))
            return;
        // Several rules on one message are listed together, parted by semicolons.
        note += (note.empty() ? "" : "; ") + describe(action);
        // Delays add up: two rules of 50 ms hold the message back by 100 ms.
        if (const auto* late = std::get_if<fault::Delay>(&action)) {
            delay += late->by;
            continue;
        }
        // When several rules cut the message, the last one's byte count holds.
        if (const auto* cut = std::get_if<fault::DetachAfter>(&action)) {
            detachAfter = cut->bytes;
            continue;
        }
        // Later rules act on the message itself, not on what was added.
        auto changed = applyFault(action, std::move(messages.front()));
        // The moved-from message makes way for what applyFault returned, which goes ahead of
        // anything earlier rules added.
        messages.erase(messages.begin());
        messages.insert(messages.begin(), changed.begin(), changed.end());
    }
    for (std::size_t i = 0; i < messages.size(); ++i) {
        auto& message = messages[i];
        // Classified again, so the journal shows the message as it goes out, faults included. The
        // time is that of queuing, before latency, gap and delay.
        Entry entry{Clock::now(), port, Direction::Out, message, Codec::classify(message), Outcome::Sent, note};
        m_journal.add(std::move(entry));
        // What a fault added follows its message at once.
        const bool first = i == 0;
        out.push_back({std::move(message), port, first ? gap : Clock::duration{}, first ? delay : Clock::duration{},
                       first ? detachAfter : std::nullopt});
    }
    m_changed.notify_all();
}

void VirtualInstrument::acknowledge(Outbox& out)
{
    if (!sendsNothing())
        send(Codec::acknowledge(sendNibble()), kEditorPort, out);
}

// One gate for outgoing changes: with the device number off, nothing is sent and nothing is
// journalled. Changes go to the editor port.
void VirtualInstrument::sendChange(Address address, std::span<const std::uint8_t> data, Outbox& out)
{
    if (sendsNothing())
        return;
    send(Codec::parameterChange(sendNibble(), address, data), kEditorPort, out);
}

void VirtualInstrument::sendModeReport(Outbox& out)
{
    // With engine numbering any multi mode is reported as 5, and applyRegister turns a received 5
    // into mode 3. Other modes go out under their own number.
    std::uint8_t value = m_mode;
    if (m_config.modeNumbering == Config::ModeNumbering::Engine && isMultiMode(m_mode))
        value = 5;
    const std::uint8_t data[] = {value};
    sendChange(m_config.modeReportAddress, data, out);
}

// Sends three changes of one byte each at consecutive addresses: starting from 37 04 01 they go to
// 37 04 01, 37 04 02 and 37 04 03.
void VirtualInstrument::sendVoiceSelection(Address first, std::span<const std::uint8_t, 3> values, Outbox& out)
{
    for (std::uint8_t i = 0; i < 3; ++i) {
        const std::uint8_t data[] = {values[i]};
        sendChange({first.hi, first.mid, static_cast<std::uint8_t>(first.lo + i)}, data, out);
    }
}

// ---- receiving -------------------------------------------------------------

void VirtualInstrument::handle(std::span<const std::uint8_t> bytes, int port, Outbox& out)
{
    // Handles one whole message with m_lock held and leaves the answers in out. NotHandled is the
    // outcome of whatever no branch below takes up.
    Entry entry{std::chrono::steady_clock::now(),
                port,
                Direction::In,
                {bytes.begin(), bytes.end()},
                Codec::classify(bytes),
                Outcome::NotHandled,
                {}};
    // Refers into entry, so entry is passed to the journal without a move and stays intact until
    // the outcome is settled.
    const Parsed& parsed = entry.parsed;
    // The message goes into the journal before what it causes; its outcome
    // follows once known.
    const std::size_t index = m_journal.add(entry);

    bool ignored = false;
    m_refuseMode = false;
    m_silenceEcho = false;
    // Stops at the first rule that silences the message, so rules behind it do not count this one.
    for (std::size_t rule = 0; rule < m_faults.size() && !ignored; ++rule) {
        const FaultAction& action = m_faults[rule].action;
        const bool silence = std::holds_alternative<fault::Silence>(action);
        const bool refuse = std::holds_alternative<fault::RefuseMode>(action);
        // An echo can follow only these two kinds, so other messages do not use up the rule's
        // hits.
        const bool noEcho = std::holds_alternative<fault::SilenceEcho>(action) &&
                            (parsed.kind == Kind::ParameterChange || parsed.kind == Kind::ChangeRequest);
        if ((silence || refuse || noEcho) && fires(rule, parsed, Direction::In)) {
            ignored = silence;
            m_refuseMode = m_refuseMode || refuse;
            m_silenceEcho = m_silenceEcho || noEcho;
        }
    }

    // The message has no effect and gets no answer, but it stays in the journal as refused.
    if (ignored) {
        entry.outcome = Outcome::Refused;
        entry.note = describe(fault::Silence{});
    } else if (parsed.malformed()) {
        // A malformed message reaches neither memory nor registers.
        entry.outcome = Outcome::Malformed;
        entry.note = describeProblems(parsed.problems);
        // A broken block breaks the dump it belongs to.
        if (parsed.kind == Kind::BulkDump && m_staging)
            abortStaging(entry, entry.note);
    } else {
        switch (parsed.kind) {
        case Kind::ParameterChange:
        case Kind::ParameterRequest:
        case Kind::ChangeRequest:
            if (!deviceAccepts(parsed.device)) {
                entry.outcome = Outcome::Refused;
                entry.note = "device number";
                break;
            }
            handleParameter(parsed, entry, out);
            break;
        case Kind::IdentityRequest:
            // An identity request is not compared with the device setting: a setting that sends
            // nothing refuses it, and otherwise device IDs from 0 to 0F are answered.
            if (sendsNothing()) {
                entry.outcome = Outcome::Refused;
                entry.note = "device number off";
            } else if (parsed.device > 0x0F) {
                entry.outcome = Outcome::Refused;
                entry.note = "device ID";
            } else {
                entry.outcome = Outcome::Answered;
                send(Codec::identityReply(m_config), kEditorPort, out);
            }
            break;
        // This and the master volume are taken whatever the device setting is, which is why the
        // check sits in the single cases and not ahead of the switch.
        case Kind::GmOn:
            entry.outcome = Outcome::Applied;
            break;
        case Kind::MasterVolume:
            entry.outcome = Outcome::Applied;
            if (m_config.masterVolumeWrites) {
                // MIDI sends the master volume as two seven-bit bytes, the low one first. The high
                // one, data[1], is what is kept.
                const std::uint8_t volume[] = {parsed.data[1]};
                m_memory.write({0x00, 0x00, 0x00}, volume);
            }
            break;
        case Kind::BulkDump:
        case Kind::BulkRequest:
            // The device number is checked before the receive protect, so a message for another
            // device is refused for that reason first.
            if (!deviceAccepts(parsed.device)) {
                entry.outcome = Outcome::Refused;
                entry.note = "device number";
            } else if (!m_config.bulkReceive) {
                entry.outcome = Outcome::Refused;
                entry.note = "bulk receive protect";
            } else if (parsed.kind == Kind::BulkRequest) {
                handleBulkRequest(parsed, entry, out);
            } else {
                handleBulkDump(parsed, entry, out);
            }
            break;
        case Kind::Acknowledge:
            entry.note = "the instrument waits for no acknowledge";
            break;
        case Kind::Channel:
            entry.note = "channel message";
            break;
        default:
            break;
        }
    }
    m_journal.settle(index, entry.outcome, std::move(entry.note));
    // Cleared once the message is done, so that the instrument's own events, which pass through
    // the same send and applyRegister, are not affected.
    m_refuseMode = false;
    m_silenceEcho = false;
    m_changed.notify_all();
}

// Finds what lies at an address and whether the present mode lets it be reached, without changing
// anything. Registers are looked up first and so win over a block at the same address.
VirtualInstrument::Resolution VirtualInstrument::resolve(Address address) const
{
    Resolution where;
    const bool strict = m_config.strictAreas;
    if (const RegisterSpec* reg = MemoryMap::registerAt(address)) {
        where.reg = reg;
        where.width = reg->width;
        // The middle byte names the bank and the low byte the slot. A size of zero means there is
        // no such bank, and slots run from 0 to the size less one.
        if (reg->id == Register::Favourite &&
            (Memory::favouriteBankSize(address.mid) == 0 || address.lo >= Memory::favouriteBankSize(address.mid))) {
            where.failure = Outcome::Unknown;
            where.note = "no such favourite";
            return where;
        }
        bool open = true;
        switch (reg->open) {
        case RegisterOpen::Always:
            break;
        case RegisterOpen::Voice:
            open = m_mode == 0;
            break;
        case RegisterOpen::Multi:
            open = isMultiMode(m_mode);
            break;
        case RegisterOpen::VoiceOrMulti:
            open = m_mode == 0 || isMultiMode(m_mode);
            break;
        }
        // Without strictAreas a register closed in this mode can still be read and written.
        if (!open && strict) {
            where.failure = Outcome::Refused;
            where.note = modeNote(m_mode);
        }
        return where;
    }
    const BlockSpec* block = MemoryMap::blockAt(address);
    if (block == nullptr) {
        where.failure = Outcome::Unknown;
        where.note = "no such address";
        return where;
    }
    where.block = block;
    where.width = MemoryMap::widthAt(address);
    // A width of zero marks an address in the middle of a parameter of several bytes, which cannot
    // be reached on its own.
    if (where.width == 0) {
        where.failure = Outcome::Unknown;
        where.note = "inside a wider parameter";
        return where;
    }
    const bool multi = isMultiMode(m_mode);
    switch (block->area) {
    case Area::System:
    case Area::Remote:
    case Area::Master:
        return where;
    case Area::Multi:
    case Area::Performance:
        // Under strictAreas the multi area needs a multi mode, and the performance area needs
        // performance mode.
        if (strict && (block->area == Area::Multi ? !multi : m_mode != kPerformanceMode)) {
            where.failure = Outcome::Refused;
            where.note = modeNote(m_mode);
        }
        return where;
    case Area::NormalVoice:
    case Area::DrumVoice:
        break;
    }
    // Voice addresses are open in voice mode and in multi modes. In a multi mode the blocks that
    // belong to voice mode alone and the voice's part EQ stay closed.
    if (strict && ((m_mode != 0 && !multi) || (multi && (block->voiceModeOnly || MemoryMap::isVoicePartEq(address))))) {
        where.failure = Outcome::Refused;
        where.note = modeNote(m_mode);
        return where;
    }
    where.context = voiceContext();
    const VoiceImage& image = multi ? m_memory.partVoice(m_currentPart) : m_memory.voiceModeVoice();
    const VoiceType wanted = block->area == Area::DrumVoice ? VoiceType::Drum : VoiceType::Normal;
    // Holds without strictAreas too: an address of a drum voice needs a drum voice in place. A
    // part whose voice is of type None fits neither area.
    if (image.type != wanted) {
        where.failure = Outcome::Refused;
        where.note = multi ? "part " + std::to_string(m_currentPart) + " holds another voice type"
                           : "the voice is of another type";
    }
    return where;
}

// Carries out a parameter request, change or change request whose device number has been accepted.
// A request reads and answers; the other two write first and then decide whether anything is sent
// back.
void VirtualInstrument::handleParameter(const Parsed& parsed, Entry& entry, Outbox& out)
{
    const Address address = parsed.address;
    const Resolution where = resolve(address);
    const bool isMode =
        where.reg != nullptr && (where.reg->id == Register::Mode || where.reg->id == Register::ModeOperate);
    if (where.failed()) {
        entry.outcome = where.failure;
        entry.note = where.note;
        return;
    }

    if (parsed.kind == Kind::ParameterRequest) {
        // Register values live in members and not in m_memory, so they have an answer path of
        // their own. The -1 asks for all parts.
        if (where.reg != nullptr) {
            if (!answerRegister(where, address, -1, out)) {
                entry.outcome = Outcome::Refused;
                entry.note = "nothing to answer";
                return;
            }
        } else {
            const auto value = m_memory.read(address, where.width, where.context);
            // A request is answered by a parameter change at the same address.
            sendChange(address, value, out);
        }
        entry.outcome = Outcome::Answered;
        return;
    }

    // A change, or a change request: write what came, even at a wrong width.
    const std::span<const std::uint8_t> data = parsed.data;
    const bool widthOk = where.width == kAnyWidth || data.size() == where.width;
    if (where.reg != nullptr) {
        std::string note;
        // The note can be filled on success as well, for instance when a rule kept the mode
        // unchanged.
        if (!applyRegister(where, address, data, note)) {
            entry.outcome = Outcome::Refused;
            entry.note = note;
            return;
        }
        entry.note = note;
    } else {
        applyBlock(where, address, data);
    }
    // What came has been written, but nothing is sent back. One byte for a parameter two bytes
    // wide is stored, noted as a width mismatch and not echoed.
    if (!widthOk) {
        entry.outcome = Outcome::WidthMismatch;
        entry.note = widthNote(where.width, data.size());
        return;
    }
    entry.outcome = Outcome::Applied;
    const bool request = parsed.kind == Kind::ChangeRequest;

    // Every message to the mode gets one report of the mode now in force.
    if (isMode) {
        sendModeReport(out);
        // A plain change keeps the outcome Applied although the report goes out; Echoed marks a
        // change request.
        if (request)
            entry.outcome = Outcome::Echoed;
        return;
    }
    // A voice selection is reported back once its program arrived.
    const bool partSelection = where.block != nullptr && address.hi == 0x37 && address.lo >= 1 && address.lo <= 3;
    const bool modeSelection =
        where.reg != nullptr && (where.reg->id == Register::VoiceMsb || where.reg->id == Register::VoiceLsb ||
                                 where.reg->id == Register::VoiceProgram);
    // A part's selection is reported back for change requests alone, the selection of voice mode
    // after plain changes too.
    if ((partSelection && request) || modeSelection) {
        // Without the option each byte is echoed as it comes. With it, bank MSB and LSB pass in
        // silence, and the program brings all three values back at once.
        if (!m_config.echoSelectionAfterProgram) {
            if (partSelection) {
                const auto value = m_memory.read(address, 1, where.context);
                sendChange(address, value, out);
            } else {
                // The low address byte, 0 to 2, is also the index into the selection.
                const std::uint8_t value[] = {m_voiceSelection[address.lo]};
                sendChange(address, value, out);
            }
            entry.outcome = Outcome::Echoed;
        } else if (address.lo == (partSelection ? 3 : 2)) {
            if (partSelection) {
                const auto values = m_memory.read({0x37, address.mid, 1}, 3);
                sendVoiceSelection({0x37, address.mid, 1}, std::span<const std::uint8_t, 3>(values.data(), 3), out);
            } else {
                sendVoiceSelection({0x65, 0x00, 0x00}, m_voiceSelection, out);
            }
            entry.outcome = Outcome::Echoed;
        }
        return;
    }
    if (!request || !m_config.echoChangeRequests)
        return;
    if (where.reg != nullptr) {
        // An action has no value that could be read back.
        if (where.reg->isAction)
            return;
        // A second data byte names the part for the registers kept per part. A mute change with
        // the bytes 1 and 5 is echoed for part 5 alone, not for all parts.
        const int part = data.size() >= 2 ? data[1] : -1;
        if (answerRegister(where, address, part, out))
            entry.outcome = Outcome::Echoed;
        return;
    }
    // Read back and not copied from the message, so the echo shows what memory now holds.
    const auto value = m_memory.read(address, where.width, where.context);
    sendChange(address, value, out);
    entry.outcome = Outcome::Echoed;
}

void VirtualInstrument::applyBlock(const Resolution& where, Address address, std::span<const std::uint8_t> data)
{
    // What does not fit into the block is dropped.
    const std::size_t room = where.block->length - address.lo;
    // With a block 32 bytes long, four bytes sent to offset 30 store two.
    m_memory.write(address, data.first(std::min(room, data.size())), where.context);
    // Loads the part's voice once the write reaches the program at offset 3. Three bytes from
    // offset 1 do so; two bytes from offset 1 change the bank alone and load nothing.
    if (address.hi == 0x37 && address.lo <= 3 && address.lo + data.size() > 3)
        loadPartVoice(address.mid);
}

// Copies the selected voice into the part, so later edits do not touch the stored one. A selection
// without a voice leaves a blank of type None, and resolve then refuses the part's voice
// addresses.
void VirtualInstrument::loadPartVoice(std::uint8_t part)
{
    const auto selection = m_memory.read({0x37, part, 1}, 3);
    const auto voice = m_memory.voice(selection[0], selection[1], selection[2]);
    m_memory.partVoice(part) = voice ? *voice : VoiceImage::blank(VoiceType::None);
}

// Unlike loadPartVoice, a selection without a voice leaves the present one in place.
void VirtualInstrument::loadVoiceModeVoice()
{
    if (const auto voice = m_memory.voice(m_voiceSelection[0], m_voiceSelection[1], m_voiceSelection[2]))
        m_memory.voiceModeVoice() = *voice;
}

// Copies the voice being edited into a bank under MSB 3F. It works in voice mode and in multi
// modes; on failure it changes nothing and says why in note.
bool VirtualInstrument::storeVoice(std::uint8_t part, std::uint8_t bankLsb, std::uint8_t program, std::string& note)
{
    const bool multi = isMultiMode(m_mode);
    if (m_mode != 0 && !multi) {
        note = modeNote(m_mode);
        return false;
    }
    // Voice mode has a single voice, so part 0 is the only one it accepts.
    if ((!multi && part != 0) || part >= Memory::kParts) {
        note = "no such part";
        return false;
    }
    const VoiceImage& image = multi ? m_memory.partVoice(part) : m_memory.voiceModeVoice();
    // A drum voice goes to LSB 28 only. A normal voice goes to 09, 0A or 0B, and in a multi mode
    // also to 3C. A blank of type None fits nowhere.
    const bool fits =
        image.type == VoiceType::Drum
            ? bankLsb == 0x28
            : image.type == VoiceType::Normal && ((bankLsb >= 0x09 && bankLsb <= 0x0B) || (multi && bankLsb == 0x3C));
    // Memory may still turn the place down, for which the same note is used.
    if (!fits || !m_memory.setVoice(0x3F, bankLsb, program, image)) {
        note = "cannot store there";
        return false;
    }
    return true;
}

// Writes one register from a message or a panel edit. False means that nothing was changed and
// note says why. The caller has resolved the address, so where.reg is set.
bool VirtualInstrument::applyRegister(const Resolution& where, Address address, std::span<const std::uint8_t> data,
                                      std::string& note)
{
    // Gives -1 for a missing byte, so that it cannot be taken for a 0 that was sent.
    const auto byte = [&](std::size_t i) -> int { return i < data.size() ? data[i] : -1; };
    const int d0 = byte(0);
    const int d1 = byte(1);
    // Registers of any width or of width zero pass without data; those that need some check for it
    // themselves.
    const bool needsData = where.reg->width != kAnyWidth && where.reg->width > 0;
    if (needsData && d0 < 0) {
        note = "no data";
        return false;
    }
    const auto partOk = [&](int part) {
        if (part >= 0 && part < static_cast<int>(Memory::kParts))
            return true;
        note = "no such part";
        return false;
    };
    switch (where.reg->id) {
    case Register::Mode:
    case Register::ModeOperate:
        // Still returns true, so the sender gets a mode report, which then shows the old mode.
        if (m_refuseMode) {
            note = describe(fault::RefuseMode{});
        } else if (m_config.modeNumbering == Config::ModeNumbering::Engine) {
            if (d0 == 0 || d0 == 5)
                m_mode = d0 == 0 ? 0 : 3;
        } else if (d0 == 0 || d0 == 2 || d0 == 3) {
            // Other numbers leave the mode as it is but count as applied, so a 1 is answered with
            // a report of the old mode.
            m_mode = static_cast<std::uint8_t>(d0);
        }
        return true;
    case Register::Compare:
        m_compare = d0 != 0;
        return true;
    case Register::CurrentPart:
        if (!partOk(d0))
            return false;
        m_currentPart = static_cast<std::uint8_t>(d0);
        return true;
    case Register::VoiceMsb:
    case Register::VoiceLsb:
        // The two bank bytes are just kept. The voice is loaded with the program, so a
        // half-changed selection does not load anything.
        m_voiceSelection[address.lo] = static_cast<std::uint8_t>(d0);
        return true;
    case Register::VoiceProgram:
        m_voiceSelection[2] = static_cast<std::uint8_t>(d0);
        loadVoiceModeVoice();
        return true;
    case Register::Mute:
        // The value comes first and the part second. With one byte d1 is -1, and partOk refuses
        // it.
        if (!partOk(d1))
            return false;
        m_mute[d1] = static_cast<std::uint8_t>(d0);
        return true;
    case Register::Solo:
        if (!partOk(d1))
            return false;
        // A solo message also moves the selected part, and answerRegister sends the two back
        // together.
        m_solo = static_cast<std::uint8_t>(d0);
        m_selectedPart = static_cast<std::uint8_t>(d1);
        return true;
    case Register::SelectedPart:
        if (!partOk(d0))
            return false;
        m_selectedPart = static_cast<std::uint8_t>(d0);
        return true;
    case Register::MultiNumber:
        m_multiNumber = static_cast<std::uint8_t>(d0);
        return true;
    case Register::StoreVoice:
        if (data.size() < 3) {
            note = "no store target";
            return false;
        }
        return storeVoice(data[0], data[1], data[2], note);
    case Register::Tempo:
        // Takes at most two bytes and copes with one; answers go out as two.
        m_tempo = static_cast<std::uint16_t>(Codec::valueOf(data.first(std::min<std::size_t>(2, data.size()))));
        return true;
    case Register::QuickSetup:
        m_quickSetup = static_cast<std::uint8_t>(d0);
        return true;
    case Register::Bypass:
        m_bypass = static_cast<std::uint8_t>(d0);
        return true;
    case Register::AssignableSwitches:
        // In voice mode just part 0 has these switches.
        if (!partOk(d1) || (m_mode == 0 && d1 != 0)) {
            note = "no such part";
            return false;
        }
        // Keeps the two lowest bits: a 7 is stored as 3.
        m_assignable[d1] = static_cast<std::uint8_t>(d0 & 0x03);
        return true;
    case Register::TempoSource:
        m_tempoSource = static_cast<std::uint8_t>(d0);
        return true;
    case Register::RemoteTemplate:
        m_remoteTemplate = static_cast<std::uint8_t>(d0);
        return true;
    case Register::Favourite:
        if (!m_memory.setFavourite(address.mid, address.lo, static_cast<std::uint8_t>(d0))) {
            note = "favourite flag out of range";
            return false;
        }
        return true;
    case Register::Setup:
    case Register::MixVoiceChanged:
    case Register::MixChanged:
    case Register::VoiceChanged:
    case Register::HeartBeat:
    case Register::StoreSystem:
    case Register::MultiStored:
    case Register::StoreMulti:
    case Register::Offline:
    case Register::HeartBeatAlternate:
    case Register::StoreRemote:
        // These change no state of the instrument; the journal entry is their whole effect.
        note = "recorded";
        return true;
    }
    return false;
}

// Reports a register as one or more parameter changes. onlyPart narrows mute and the assignable
// switches to one part; -1 or a number out of range means all parts. False means that the register
// has no value to report.
bool VirtualInstrument::answerRegister(const Resolution& where, Address address, int onlyPart, Outbox& out)
{
    const auto one = [&](Address at, std::uint8_t value) {
        const std::uint8_t data[] = {value};
        sendChange(at, data, out);
    };
    const auto pair = [&](Address at, std::uint8_t first, std::uint8_t second) {
        const std::uint8_t data[] = {first, second};
        sendChange(at, data, out);
    };
    const bool ranged = onlyPart >= 0 && onlyPart < static_cast<int>(Memory::kParts);
    switch (where.reg->id) {
    case Register::Mode:
    case Register::ModeOperate:
        sendModeReport(out);
        return true;
    case Register::Compare:
        one(kCompareAddress, m_compare ? 1 : 0);
        return true;
    case Register::CurrentPart:
        one(kPartAddress, m_currentPart);
        return true;
    case Register::VoiceMsb:
    case Register::VoiceLsb:
    case Register::VoiceProgram:
        one(address, m_voiceSelection[address.lo]);
        return true;
    case Register::Mute:
        // One message per part, value first and part second, the same order applyRegister reads.
        for (std::uint8_t part = 0; part < Memory::kParts; ++part)
            if (!ranged || part == onlyPart)
                pair(address, m_mute[part], part);
        return true;
    case Register::Solo:
        pair(address, m_solo, m_selectedPart);
        return true;
    case Register::SelectedPart:
        one(address, m_selectedPart);
        return true;
    case Register::MultiNumber:
        one(address, m_multiNumber);
        return true;
    case Register::Tempo: {
        const auto groups = Codec::valueBytes(m_tempo, 2);
        sendChange(address, groups, out);
        return true;
    }
    case Register::HeartBeat:
    case Register::HeartBeatAlternate:
        one(address, m_config.heartBeatValue);
        return true;
    case Register::QuickSetup:
        one(address, m_quickSetup);
        return true;
    case Register::Bypass:
        one(address, m_bypass);
        return true;
    case Register::AssignableSwitches: {
        // Matches applyRegister, which accepts part 0 alone in voice mode.
        const std::uint8_t parts = m_mode == 0 ? 1 : Memory::kParts;
        for (std::uint8_t part = 0; part < parts; ++part)
            if (!ranged || part == onlyPart)
                pair(address, m_assignable[part], part);
        return true;
    }
    case Register::TempoSource:
        one(address, m_tempoSource);
        return true;
    case Register::RemoteTemplate:
        one(address, m_remoteTemplate);
        return true;
    case Register::Favourite:
        one(address, m_memory.favourite(address.mid, address.lo).value_or(0));
        return true;
    default:
        return false;
    }
}

// ---- events ----------------------------------------------------------------

bool VirtualInstrument::panelEdit(Address address, std::span<const std::uint8_t> data)
{
    // MIDI data bytes have seven bits. A larger one is refused before anything is changed or sent.
    if (std::any_of(data.begin(), data.end(), [](std::uint8_t byte) { return byte > 0x7F; }))
        return false;
    bool done = false;
    event([&](Outbox& out) {
        // A panel edit goes through the same address and mode checks as a change from the editor,
        // and sends nothing when they fail.
        const Resolution where = resolve(address);
        if (where.failed())
            return;
        if (where.reg != nullptr) {
            std::string note;
            if (!applyRegister(where, address, data, note))
                return;
        } else {
            applyBlock(where, address, data);
            const bool voiceArea = where.block->area == Area::NormalVoice || where.block->area == Area::DrumVoice;
            // The voice address does not say whose voice it is, so the current part is sent ahead
            // of the edit.
            if (voiceArea && isMultiMode(m_mode)) {
                const std::uint8_t part[] = {m_currentPart};
                sendChange(kPartAddress, part, out);
            }
        }
        sendChange(address, data, out);
        done = true;
    });
    return done;
}

void VirtualInstrument::reportMode(std::uint8_t mode)
{
    event([&](Outbox& out) {
        // Set and reported under one lock, so no message from the editor can change the mode in
        // between. The number is not checked.
        m_mode = mode;
        sendModeReport(out);
    });
}

void VirtualInstrument::setCompare(bool on)
{
    event([&](Outbox& out) {
        m_compare = on;
        const std::uint8_t data[] = {static_cast<std::uint8_t>(on ? 1 : 0)};
        sendChange(kCompareAddress, data, out);
    });
}

void VirtualInstrument::selectPartVoice(std::uint8_t part, std::uint8_t msb, std::uint8_t lsb, std::uint8_t program,
                                        bool notice)
{
    event([&](Outbox& out) {
        const std::uint8_t values[] = {msb, lsb, program};
        // The selection is written first, as loadPartVoice reads it back from memory. The three
        // changes then go out ahead of the notice, which names the part.
        m_memory.write({0x37, static_cast<std::uint8_t>(part & 0x0F), 1}, values);
        loadPartVoice(part & 0x0F);
        sendVoiceSelection({0x37, static_cast<std::uint8_t>(part & 0x0F), 1}, values, out);
        if (notice) {
            const std::uint8_t data[] = {static_cast<std::uint8_t>(part & 0x0F)};
            sendChange({0x70, 0x00, 0x03}, data, out);
        }
    });
}

void VirtualInstrument::selectVoiceModeVoice(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program, bool notice)
{
    event([&](Outbox& out) {
        m_voiceSelection = {msb, lsb, program};
        // A selection without a voice keeps the old voice, but the new numbers are still sent.
        loadVoiceModeVoice();
        sendVoiceSelection({0x65, 0x00, 0x00}, m_voiceSelection, out);
        if (notice) {
            const std::uint8_t data[] = {0};
            sendChange({0x70, 0x00, 0x05}, data, out);
        }
    });
}

bool VirtualInstrument::reportVoiceStored(std::uint8_t part, std::uint8_t bankLsb, std::uint8_t program)
{
    bool stored = false;
    event([&](Outbox& out) {
        std::string note;
        // The report goes out only after the voice was really stored; a refusal sends nothing and
        // returns false.
        stored = storeVoice(part, bankLsb, program, note);
        if (!stored)
            return;
        const std::uint8_t data[] = {part, bankLsb, program};
        sendChange({0x70, 0x00, 0x00}, data, out);
    });
    return stored;
}

// Sends one byte, cut to seven bits, and changes nothing in the instrument. The reports and store
// commands built on it therefore leave memory as it is.
void VirtualInstrument::sendCommand(Address address, std::uint8_t value)
{
    event([&](Outbox& out) {
        const std::uint8_t data[] = {static_cast<std::uint8_t>(value & 0x7F)};
        sendChange(address, data, out);
    });
}

void VirtualInstrument::reportMultiStored()
{
    sendCommand({0x70, 0x00, 0x08}, 0);
}

void VirtualInstrument::reportMixChanged()
{
    sendCommand({0x70, 0x00, 0x04}, 0);
}

void VirtualInstrument::reportVoiceChanged()
{
    sendCommand({0x70, 0x00, 0x05}, 0);
}

void VirtualInstrument::storeSystem()
{
    sendCommand({0x70, 0x00, 0x07}, 0);
}

void VirtualInstrument::requestOffline()
{
    sendCommand({0x70, 0x00, 0x0A}, 0);
}

void VirtualInstrument::reportMixVoiceChanged(std::uint8_t slot)
{
    sendCommand({0x70, 0x00, 0x03}, slot);
}

void VirtualInstrument::storeMultiNumber(std::uint8_t number)
{
    sendCommand({0x70, 0x00, 0x09}, number);
}

void VirtualInstrument::storeRemote(std::uint8_t number)
{
    sendCommand({0x01, 0x21, 0x00}, number);
}

void VirtualInstrument::selectQuickSetup(std::uint8_t setup)
{
    event([&](Outbox& out) {
        // The stored and the sent value are the same seven bits: 200 becomes 72 in both.
        m_quickSetup = static_cast<std::uint8_t>(setup & 0x7F);
        const std::uint8_t data[] = {m_quickSetup};
        sendChange({0x70, 0x02, 0x00}, data, out);
    });
}

void VirtualInstrument::setTempoSource(std::uint8_t source)
{
    event([&](Outbox& out) {
        m_tempoSource = static_cast<std::uint8_t>(source & 0x7F);
        const std::uint8_t data[] = {m_tempoSource};
        sendChange({0x70, 0x07, 0x00}, data, out);
    });
}

void VirtualInstrument::sendHeartBeat(bool alternateAddress)
{
    event([&](Outbox& out) {
        const std::uint8_t data[] = {m_config.heartBeatValue};
        sendChange(alternateAddress ? Address{0x70, 0x01, 0x00} : Address{0x70, 0x00, 0x06}, data, out);
    });
}

bool VirtualInstrument::sendFavouriteFlag(std::uint8_t bankCode, std::uint8_t slot, std::uint8_t flag)
{
    bool done = false;
    event([&](Outbox& out) {
        // A flag, slot or bank that memory turns down is not reported, and the caller gets false.
        if (!m_memory.setFavourite(bankCode, slot, flag))
            return;
        const std::uint8_t data[] = {flag};
        sendChange({0x71, bankCode, slot}, data, out);
        done = true;
    });
    return done;
}

void VirtualInstrument::sendBurst(std::uint8_t part, std::span<const std::uint8_t> values)
{
    event([&](Outbox& out) {
        // The values are written and sent one by one in a single outbox, so they leave back to
        // back and memory ends up with the last.
        const Address volume{0x37, static_cast<std::uint8_t>(part & 0x0F), 0x0E};
        for (std::uint8_t value : values) {
            const std::uint8_t data[] = {static_cast<std::uint8_t>(value & 0x7F)};
            m_memory.write(volume, data);
            sendChange(volume, data, out);
        }
    });
}

void VirtualInstrument::requestParameter(Address address)
{
    event([&](Outbox& out) {
        // Checked here because this message does not pass through sendChange, which has the check
        // built in.
        if (!sendsNothing())
            send(Codec::parameterRequest(sendNibble(), address), kEditorPort, out);
    });
}

// Sends a dump as if started at the instrument. The mode check of handleBulkRequest is not applied
// here. True can also mean that the part's bank had no voice blocks to send.
bool VirtualInstrument::sendDump(Address request)
{
    bool sent = false;
    event([&](Outbox& out) {
        std::string note;
        sent = answerBulk(request, note, out);
    });
    return sent;
}

bool VirtualInstrument::sendPartVoiceDump(std::uint8_t part)
{
    return sendDump({0x0E, 0x30, static_cast<std::uint8_t>(part & 0x0F)});
}

void VirtualInstrument::requestBulk(Address address)
{
    event([&](Outbox& out) {
        if (!sendsNothing())
            send(Codec::bulkRequest(sendNibble(), address), kEditorPort, out);
    });
}

void VirtualInstrument::playNote(std::uint8_t channel, std::uint8_t key, std::uint8_t velocity)
{
    event([&](Outbox& out) {
        // 90 is MIDI's note-on status with the channel in its low four bits, so channel 3 sends
        // 93. Notes use the normal port.
        send({static_cast<std::uint8_t>(0x90 | (channel & 0x0F)), static_cast<std::uint8_t>(key & 0x7F),
              static_cast<std::uint8_t>(velocity & 0x7F)},
             kNormalPort, out);
    });
}

void VirtualInstrument::sendUniversal(std::span<const std::uint8_t> bytes)
{
    sendRaw(bytes, kEditorPort);
}

void VirtualInstrument::sendRaw(std::span<const std::uint8_t> bytes, int port)
{
    // The bytes need not form a valid message, but fault rules and the journal still apply to
    // them.
    event([&](Outbox& out) { send({bytes.begin(), bytes.end()}, port, out); });
}

// ---- bulk --------------------------------------------------------------------

std::optional<DumpKind> VirtualInstrument::dumpKindOf(const Target& target) const
{
    // What a part holds decides whether its dump is that of a normal or a drum voice, and it may
    // have none. For other targets the table fixes the kind.
    if (target.kind == Target::Kind::PartVoice)
        return BlockTable::partKind(m_memory, static_cast<std::uint8_t>(target.slot));
    return target.dump;
}

std::string VirtualInstrument::modeProblem(const Target& target, DumpKind kind) const
{
    // An empty text means that the mode is no obstacle. With the check switched off this holds for
    // every target.
    if (!m_config.checkEditBufferMode)
        return {};
    const bool multi = isMultiMode(m_mode);
    switch (target.kind) {
    case Target::Kind::VoiceEdit: {
        if (m_mode != 0)
            return modeNote(m_mode);
        const VoiceType wanted = kind == DumpKind::DrumVoice ? VoiceType::Drum : VoiceType::Normal;
        return m_memory.voiceModeVoice().type == wanted ? std::string{} : "the voice is of another type";
    }
    case Target::Kind::PartVoice:
    case Target::Kind::EmptyMixingVoice:
    case Target::Kind::MultiEdit:
        return multi ? std::string{} : modeNote(m_mode);
    case Target::Kind::StoredVoice:
        // Stored voices can be reached in any mode, except mixing voices, which need a multi mode.
        return !target.isMixingVoice() || multi ? std::string{} : modeNote(m_mode);
    case Target::Kind::PerformanceEdit:
        return m_mode == kPerformanceMode ? std::string{} : modeNote(m_mode);
    case Target::Kind::MasterEdit:
        return m_mode == kMasterMode ? std::string{} : modeNote(m_mode);
    default:
        return {};
    }
}

// Gives the full set of blocks for a dump as they stand now. It serves both for sending and as the
// starting point of a dump being received.
Blocks VirtualInstrument::imageOf(const Target& target, DumpKind kind) const
{
    const bool voice = kind == DumpKind::NormalVoice || kind == DumpKind::DrumVoice;
    const VoiceType type = kind == DumpKind::DrumVoice ? VoiceType::Drum : VoiceType::Normal;
    std::optional<VoiceImage> image;
    Blocks blocks;
    switch (target.kind) {
    case Target::Kind::VoiceEdit:
        image = m_memory.voiceModeVoice();
        break;
    case Target::Kind::PartVoice:
        image = m_memory.partVoice(target.slot);
        break;
    case Target::Kind::StoredVoice:
        image = m_memory.voice(target.msb, target.lsb, static_cast<std::uint8_t>(target.slot));
        break;
    case Target::Kind::EmptyMixingVoice:
        // An empty mixing voice consists of header and footer alone.
        return {};
    case Target::Kind::MultiEdit:
    case Target::Kind::PerformanceEdit:
    case Target::Kind::MasterEdit:
    case Target::Kind::RemoteEdit:
        blocks = m_memory.editBuffer(BlockTable::areaOf(kind));
        break;
    case Target::Kind::StoredPerformance:
    case Target::Kind::StoredMaster:
    case Target::Kind::StoredRemote:
        // A slot that has nothing stored is sent as blank blocks.
        blocks = m_memory.stored(BlockTable::areaOf(kind), target.slot).value_or(Blocks{});
        break;
    }
    // A missing voice or one of the other type gives way to a blank of the wanted type, so blocks
    // and kind always agree.
    if (voice)
        blocks = image && image->type == type ? image->blocks : VoiceImage::blank(type).blocks;
    // Every block the dump carries is there, blank where the image had none.
    for (Address block : BlockTable::order(kind, Config::MultiBlockOrder::Table)) {
        // The index operator creates a missing block, and resize brings it to the table's length:
        // 28 bytes in a block of 32 gain four zeros. dumpMessages looks blocks up with at() and
        // relies on them being there.
        auto& bytes = blocks[blockKey(block.hi, block.mid)];
        bytes.resize(BlockTable::lengthOf(block).value_or(0), 0);
    }
    return blocks;
}

// Data of a block that travels alone, without header and footer: favourites, a list of names or a
// system block.
std::vector<std::uint8_t> VirtualInstrument::standaloneData(Address block) const
{
    if (BlockTable::isFavouriteBlock(block))
        return m_memory.favourites(block.mid);
    if (!BlockTable::isNameBlock(block)) {
        const auto bytes = m_memory.block(block);
        return {bytes.begin(), bytes.end()};
    }
    using List = Memory::NameList;
    // The middle byte picks the list; receiveStandalone uses the same rule in the other direction.
    const List list = block.mid == 0x20 ? List::Waveform : block.mid == 0x10 ? List::Arpeggio : List::Multi;
    const std::size_t count = list == List::Multi ? Memory::nameCount(list) : 16;
    // Waveform and arpeggio names come in blocks of 16, so low byte 2 starts 32 names after the
    // first. The multi names fit into one block.
    const std::size_t first = Memory::firstName(list) + (list == List::Multi ? 0 : 16u * block.lo);
    const std::size_t field = Memory::nameLength(list);
    // Filled with zeros, so a name shorter than its field is padded and its end can be found
    // again.
    std::vector<std::uint8_t> data(count * field, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string text = m_memory.name(list, first + i);
        std::copy(text.begin(), text.end(), data.begin() + static_cast<std::ptrdiff_t>(i * field));
    }
    return data;
}

// Builds a dump without sending it. No value means refused, with the reason in note; an empty list
// means that the request was fine but there is nothing to send.
std::optional<std::vector<std::vector<std::uint8_t>>> VirtualInstrument::dumpMessages(Address request,
                                                                                      std::string& note) const
{
    std::vector<std::vector<std::uint8_t>> messages;
    const BlockTable::Answer answer = BlockTable::answer(request, m_memory, m_config);
    if (!answer.refused.empty()) {
        note = answer.refused;
        return std::nullopt;
    }
    if (answer.blocks.empty()) {
        note = "the part's bank has no voice blocks";
        return messages;
    }
    const std::uint8_t n = sendNibble();
    if (request.hi == 0x0E) {
        const Target target = *BlockTable::target(request.mid, request.lo);
        const auto kind = dumpKindOf(target).value_or(target.dump);
        const Blocks image = imageOf(target, kind);
        for (Address block : answer.blocks) {
            // Header and footer carry no data. They mark where the dump begins and ends and name
            // its target.
            if (block.hi == 0x0E || block.hi == 0x0F)
                messages.push_back(Codec::bulkDump(n, block, {}));
            else
                messages.push_back(Codec::bulkDump(n, block, image.at(blockKey(block.hi, block.mid))));
        }
    } else {
        messages.push_back(Codec::bulkDump(n, request, standaloneData(request)));
    }
    return messages;
}

// Shows what a dump would contain, without journal, faults or device check. A refused request and
// an empty dump both give an empty list.
std::vector<std::vector<std::uint8_t>> VirtualInstrument::dumpOf(Address request) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::string note;
    return dumpMessages(request, note).value_or(std::vector<std::vector<std::uint8_t>>{});
}

bool VirtualInstrument::answerBulk(Address request, std::string& note, Outbox& out)
{
    std::optional<std::vector<std::vector<std::uint8_t>>> dump = dumpMessages(request, note);
    if (!dump)
        return false;
    std::vector<std::vector<std::uint8_t>>& messages = *dump;
    // Nothing to send still counts as answered, and the note from dumpMessages tells why.
    if (messages.empty())
        return true;
    if (sendsNothing()) {
        note = "device number off";
        return false;
    }
    if (request.hi == 0x0E) {
        // A dump sent with its data blocks the other way round.
        const Parsed header = Codec::classify(messages.front());
        // Needs at least two data blocks between header and footer, and shorter dumps use up no
        // hit. Header, A, B, C, footer becomes header, C, B, A, footer.
        for (std::size_t rule = 0; rule < m_faults.size(); ++rule)
            if (std::holds_alternative<fault::Reorder>(m_faults[rule].action) && messages.size() > 3 &&
                fires(rule, header, Direction::Out))
                std::reverse(messages.begin() + 1, messages.end() - 1);
    }
    // The instrument leaves its Bulk Interval between the blocks of a dump.
    const Clock::duration interval = m_config.bulkInterval;
    // The first message has no gap, so the dump starts as soon as it is due.
    for (std::size_t i = 0; i < messages.size(); ++i)
        send(std::move(messages[i]), kEditorPort, out, i == 0 ? Clock::duration{} : interval);
    return true;
}

void VirtualInstrument::handleBulkRequest(const Parsed& parsed, Entry& entry, Outbox& out)
{
    const Address address = parsed.address;
    // The mode is checked for whole dumps with a known target. Anything else goes on to
    // answerBulk, which gives the reason if it refuses.
    if (address.hi == 0x0E) {
        const auto target = BlockTable::target(address.mid, address.lo);
        const auto kind = target ? dumpKindOf(*target) : std::nullopt;
        if (kind) {
            const std::string problem = modeProblem(*target, *kind);
            if (!problem.empty()) {
                entry.outcome = Outcome::Refused;
                entry.note = problem;
                return;
            }
        }
    }
    std::string note;
    entry.outcome = answerBulk(address, note, out) ? Outcome::Answered : Outcome::Refused;
    entry.note = note;
}

// Gives up the open dump; memory is untouched, as nothing had been written yet. Callers make sure
// that a dump is open. The note is built before the reset, since it names the header.
void VirtualInstrument::abortStaging(Entry& entry, const std::string& why)
{
    entry.note = why + "; the dump opened by " + toString(m_staging->header) + " is dropped";
    m_staging.reset();
}

void VirtualInstrument::handleBulkDump(const Parsed& parsed, Entry& entry, Outbox& out)
{
    const Address address = parsed.address;
    // 0E opens a dump and 0F closes it, and five more areas arrive as blocks of their own. The
    // rest are data blocks that need an open dump.
    switch (address.hi) {
    case 0x0E:
        receiveHeader(parsed, entry);
        return;
    case 0x0F:
        receiveFooter(parsed, entry, out);
        return;
    case 0x00:
    case 0x0C:
    case 0x11:
    case 0x70:
    case 0x71:
        receiveStandalone(parsed, entry, out);
        return;
    default:
        break;
    }
    const auto kind = BlockTable::kindOf(address);
    if (!kind) {
        entry.outcome = Outcome::Unknown;
        entry.note = "no such block";
        return;
    }
    if (!m_staging) {
        entry.outcome = Outcome::Refused;
        entry.note = "no dump open";
        return;
    }
    // Preset for the two ways out below. Either one drops the whole dump, so the blocks that
    // follow are refused with no dump open.
    entry.outcome = Outcome::Refused;
    if (*kind != m_staging->kind) {
        abortStaging(entry, std::string("a ") + toString(*kind) + " block in a " + toString(m_staging->kind) + " dump");
        return;
    }
    const std::size_t length = BlockTable::lengthOf(address).value_or(0);
    if (parsed.data.size() != length) {
        abortStaging(entry, widthNote(length, parsed.data.size()));
        return;
    }
    // Kept aside until the footer arrives, so a broken dump leaves memory as it was. The order of
    // blocks is not checked, and a block sent twice counts with its last content.
    m_staging->image[blockKey(address.hi, address.mid)] = parsed.data;
    entry.outcome = Outcome::Applied;
}

void VirtualInstrument::receiveHeader(const Parsed& parsed, Entry& entry)
{
    const Address address = parsed.address;
    // Any header ends a dump left unfinished.
    const std::string replaced =
        m_staging ? "; drops the unfinished dump opened by " + toString(m_staging->header) : std::string{};
    // Done before the new header is checked, so a refused header also ends the old dump.
    m_staging.reset();
    entry.outcome = Outcome::Refused;
    const auto target = BlockTable::target(address.mid, address.lo);
    if (!target) {
        entry.note = "no such dump" + replaced;
        return;
    }
    const auto kind = dumpKindOf(*target);
    if (!kind) {
        entry.note = "part " + std::to_string(target->slot) + " has no voice blocks" + replaced;
        return;
    }
    const std::string problem = modeProblem(*target, *kind);
    if (!problem.empty()) {
        entry.note = problem + replaced;
        return;
    }
    // Starts from the target's present content, so blocks that do not arrive keep their values
    // when the dump is committed.
    m_staging = Staging{address, *target, *kind, imageOf(*target, *kind)};
    entry.outcome = Outcome::Applied;
    entry.note =
        (target->kind == Target::Kind::EmptyMixingVoice ? std::string("opens an empty mixing voice")
                                                        : std::string("opens a ") + toString(*kind) + " dump") +
        replaced;
}

// Ends the dump: the footer has to name the same target as the header, and only then is the staged
// image written and acknowledged.
void VirtualInstrument::receiveFooter(const Parsed& parsed, Entry& entry, Outbox& out)
{
    const Address address = parsed.address;
    entry.outcome = Outcome::Refused;
    if (!m_staging) {
        entry.note = "no dump open";
        return;
    }
    if (address.mid != m_staging->header.mid || address.lo != m_staging->header.lo) {
        abortStaging(entry, "the footer does not match its header");
        return;
    }
    // Taken out before the commit, so no dump is open any more, whatever commit does.
    const Staging staging = std::move(*m_staging);
    m_staging.reset();
    commit(staging, entry.note);
    // An erased mixing voice is acknowledged only if the configuration asks for it.
    if (staging.target.kind == Target::Kind::EmptyMixingVoice && !m_config.ackEmptyMixingVoice) {
        entry.outcome = Outcome::Applied;
        return;
    }
    acknowledge(out);
    entry.outcome = Outcome::Acked;
}

// Called after a multi has replaced the edit buffer, with the blocks as they were before. Parts
// whose selection stayed the same keep their voice, including edits made to it.
void VirtualInstrument::reloadChangedParts(const Blocks& before)
{
    for (std::uint8_t part = 0; part < Memory::kParts; ++part) {
        const auto now = m_memory.read({0x37, part, 0x01}, 3);
        const auto& old = before.at(blockKey(0x37, part));
        const VoiceType type = Memory::bankType(now[0], now[1]);
        // The selection sits at offsets 1 to 3 of the part's block, hence the + 1. A part is also
        // reloaded when its voice is not of the type its bank calls for.
        if (!std::equal(now.begin(), now.end(), old.begin() + 1) || m_memory.partVoice(part).type != type)
            loadPartVoice(part);
    }
}

// Writes a completed dump to its target and describes in note what was done. It reports no
// failure, so receiveFooter acknowledges whatever the note says.
void VirtualInstrument::commit(const Staging& staging, std::string& note)
{
    const Target& target = staging.target;
    const VoiceImage voice{staging.kind == DumpKind::DrumVoice ? VoiceType::Drum : VoiceType::Normal, staging.image};
    const Area area = BlockTable::areaOf(staging.kind);
    switch (target.kind) {
    case Target::Kind::VoiceEdit:
        m_memory.voiceModeVoice() = voice;
        note = "the voice of voice mode";
        return;
    case Target::Kind::PartVoice:
        m_memory.partVoice(target.slot) = voice;
        note = "the voice of part " + std::to_string(target.slot);
        return;
    case Target::Kind::StoredVoice:
        // The dump is still acknowledged; just the write is left out.
        if (!Memory::isUserBank(target.msb, target.lsb)) {
            note = "a preset voice is not written";
            return;
        }
        m_memory.setVoice(target.msb, target.lsb, static_cast<std::uint8_t>(target.slot), voice);
        note = "stored into " + toString({target.msb, target.lsb, static_cast<std::uint8_t>(target.slot)});
        return;
    case Target::Kind::EmptyMixingVoice:
        m_memory.eraseMixingVoice(static_cast<std::uint8_t>(target.slot));
        note = "mixing voice " + std::to_string(target.slot) + " erased";
        return;
    case Target::Kind::MultiEdit: {
        // Copied before the buffer is overwritten, as reloadChangedParts compares the old
        // selections with the new ones.
        const Blocks before = m_memory.editBuffer(area);
        m_memory.setEditBuffer(area, staging.image);
        reloadChangedParts(before);
        note = "the multi";
        return;
    }
    case Target::Kind::PerformanceEdit:
    case Target::Kind::MasterEdit:
    case Target::Kind::RemoteEdit:
        m_memory.setEditBuffer(area, staging.image);
        note = std::string("the ") + toString(staging.kind) + " edit buffer";
        return;
    case Target::Kind::StoredPerformance:
    case Target::Kind::StoredMaster:
    case Target::Kind::StoredRemote:
        m_memory.setStored(area, target.slot, staging.image);
        note = std::string("stored ") + toString(staging.kind) + " " + std::to_string(target.slot);
        return;
    }
}

// Takes a block that needs no header or footer. Unlike the blocks of a dump it is written at once,
// and each early return leaves memory unchanged and sends no acknowledge.
void VirtualInstrument::receiveStandalone(const Parsed& parsed, Entry& entry, Outbox& out)
{
    const Address address = parsed.address;
    entry.outcome = Outcome::Refused;
    if (address.hi == 0x11) {
        // An end block has no data, a low byte of 0 and a middle byte of 0 or 1; with 1 it also
        // erases the mixing voices.
        if (address.lo != 0 || address.mid > 1 || !parsed.data.empty()) {
            entry.outcome = Outcome::Unknown;
            entry.note = "no such end block";
            return;
        }
        if (address.mid == 1)
            m_memory.eraseAllMixingVoices();
        entry.note = address.mid == 1 ? "end; mixing voices erased" : "end";
    } else if (address.hi == 0x0C) {
        entry.note = "a file dump is taken but not kept";
    } else {
        const auto length = BlockTable::lengthOf(address);
        if (!length || !(BlockTable::isSystemBlock(address) || BlockTable::isNameBlock(address) ||
                         BlockTable::isFavouriteBlock(address))) {
            entry.outcome = Outcome::Unknown;
            entry.note = "no such block";
            return;
        }
        // The exact length is required, which the split into name fields below relies on.
        if (parsed.data.size() != *length) {
            entry.note = widthNote(*length, parsed.data.size());
            return;
        }
        if (BlockTable::isFavouriteBlock(address)) {
            if (!m_memory.setFavourites(address.mid, parsed.data)) {
                entry.note = "a favourite flag above 3";
                return;
            }
        } else if (BlockTable::isNameBlock(address)) {
            using List = Memory::NameList;
            const List list = address.mid == 0x20 ? List::Waveform : address.mid == 0x10 ? List::Arpeggio : List::Multi;
            const std::size_t field = Memory::nameLength(list);
            const std::size_t first = Memory::firstName(list) + (list == List::Multi ? 0 : 16u * address.lo);
            // Walks the block field by field and mirrors standaloneData: low byte 1 fills the
            // names from the 17th on.
            for (std::size_t i = 0; i * field < parsed.data.size(); ++i) {
                const auto begin = parsed.data.begin() + static_cast<std::ptrdiff_t>(i * field);
                // A name ends at its first zero, or at the end of the field when it fills it
                // completely.
                const auto end = std::find(begin, begin + static_cast<std::ptrdiff_t>(field), 0);
                m_memory.setName(list, first + i, std::string(begin, end));
            }
        } else {
            m_memory.setBlock(address, parsed.data);
        }
    }
    // Reached just by blocks that were accepted, including the file dump that is not kept.
    acknowledge(out);
    entry.outcome = Outcome::Acked;
}

} // namespace vi
