/*
 * Passes notes and parameter values from posting threads to a worker, which calls the sinks. A
 * post claims a ring cell or finds its parameter's slot, takes a number from m_arrivals, stores
 * its data and then counts itself in m_complete. The worker's drain reads m_complete as its limit,
 * collects the waiting values, sorts them and merges them with the notes by number. It then
 * publishes the limit in m_handedOn, which flush waits for, while quiesce watches m_inSink. An id
 * must be reserved before its values are accepted.
 */
#include "bridge/HostInbox.h"

#include <algorithm>
#include <limits>

namespace {

constexpr ParamID kNoId = 0xFFFFFFFFu;
constexpr std::uint64_t kWriting = std::numeric_limits<std::uint64_t>::max();
constexpr std::size_t kNoteMask = HostInbox::kNoteCapacity - 1;
constexpr std::size_t kSlotMask = HostInbox::kValueSlots - 1;

static_assert((HostInbox::kNoteCapacity & kNoteMask) == 0, "a power of two");
static_assert((HostInbox::kValueSlots & kSlotMask) == 0, "a power of two");
static_assert(std::atomic<double>::is_always_lock_free && std::atomic<std::uint64_t>::is_always_lock_free &&
                  std::atomic<std::size_t>::is_always_lock_free,
              "the audio thread takes no lock");

// The result comes from bits 7 to 16 of the product, so neighbouring ids land far apart: id 1
// starts at slot 755, id 2 at slot 486.
std::size_t firstSlot(ParamID id)
{
    // Host ids are decimal packings; a multiplicative hash spreads them.
    return static_cast<std::size_t>((id * 2654435761u) >> 7) & kSlotMask;
}

} // namespace

HostInbox::HostInbox(NoteSink notes, ValueSink values)
    : m_notes(std::move(notes))
    , m_values(std::move(values))
{
    // A sequence equal to the position means the cell is free for the post that claims that
    // position.
    for (std::size_t i = 0; i < kNoteCapacity; ++i)
        m_ring[i].sequence.store(i, std::memory_order_relaxed);
    for (ValueSlot& slot : m_slots)
        slot.id.store(kNoId, std::memory_order_relaxed);
    // Started last, since the worker reads the ring and the slots at once.
    m_worker = std::thread([this] { run(); });
}

HostInbox::~HostInbox()
{
    stop();
}

void HostInbox::stop()
{
    if (m_stopping.exchange(true))
        return;
    {
        std::lock_guard lock(m_sleepLock);
        // Set under the lock so that the worker cannot miss it between testing m_kick and falling
        // asleep.
        m_kick = true;
    }
    m_sleep.notify_one();
    if (m_worker.joinable())
        m_worker.join();
}

bool HostInbox::reserve(ParamID id)
{
    if (id == kNoId)
        return false;
    std::size_t at = firstSlot(id);
    for (std::size_t probe = 0; probe < kValueSlots; ++probe, at = (at + 1) & kSlotMask) {
        ParamID held = m_slots[at].id.load(std::memory_order_acquire);
        if (held == id)
            return true;
        // A failed exchange loads the winner's id into held. If another thread has just reserved
        // the same id, that counts as success; otherwise the search moves on.
        if (held == kNoId &&
            (m_slots[at].id.compare_exchange_strong(held, id, std::memory_order_acq_rel) || held == id))
            return true;
    }
    return false;
}

HostInbox::ValueSlot* HostInbox::slotOf(ParamID id)
{
    std::size_t at = firstSlot(id);
    for (std::size_t probe = 0; probe < kValueSlots; ++probe, at = (at + 1) & kSlotMask) {
        const ParamID held = m_slots[at].id.load(std::memory_order_acquire);
        if (held == id)
            return &m_slots[at];
        // Slots are never given back, so an empty one proves that the id was not reserved further
        // along.
        if (held == kNoId)
            return nullptr;
    }
    return nullptr;
}

bool HostInbox::postNote(const std::uint8_t bytes[3])
{
    if (m_stopping.load(std::memory_order_relaxed))
        return false;
    // A bounded ring for many producers and one consumer: each cell's
    // sequence says whose turn it is.
    std::size_t at = m_enqueue.load(std::memory_order_relaxed);
    NoteCell* cell = nullptr;
    for (;;) {
        cell = &m_ring[at & kNoteMask];
        const std::size_t sequence = cell->sequence.load(std::memory_order_acquire);
        // Zero: the cell is free. Negative: it still holds the note from one lap earlier, so the
        // ring is full; with 1024 notes waiting, position 1024 finds sequence 1 in cell 0, a lead
        // of -1023. Positive: another post took this position, so the counter is read again.
        const auto lead = static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(at);
        if (lead == 0) {
            if (m_enqueue.compare_exchange_weak(at, at + 1, std::memory_order_relaxed))
                break;
        } else if (lead < 0) {
            m_droppedNotes.fetch_add(1, std::memory_order_relaxed);
            return false;
        } else {
            at = m_enqueue.load(std::memory_order_relaxed);
        }
    }
    // Numbered only once the cell is claimed. A dropped note with a number would never be counted
    // in m_complete, and flush would wait for it until its deadline.
    cell->arrival = m_arrivals.fetch_add(1, std::memory_order_relaxed) + 1;
    cell->bytes[0] = bytes[0];
    cell->bytes[1] = bytes[1];
    cell->bytes[2] = bytes[2];
    // Publishes the bytes and the arrival number: the worker reads them only after seeing this
    // sequence.
    cell->sequence.store(at + 1, std::memory_order_release);
    m_complete.fetch_add(1, std::memory_order_release);
    return true;
}

bool HostInbox::postValue(ParamID id, double normalized)
{
    if (m_stopping.load(std::memory_order_relaxed))
        return false;
    ValueSlot* slot = slotOf(id);
    if (slot == nullptr)
        return false;
    const std::uint64_t arrival = m_arrivals.fetch_add(1, std::memory_order_relaxed) + 1;
    // Marked first: a worker that sees the new value also sees the mark,
    // and leaves the slot to a later round instead of handing the new value
    // on in the place of the old.
    slot->arrival.store(kWriting, std::memory_order_relaxed);
    slot->value.store(normalized, std::memory_order_release);
    slot->arrival.store(arrival, std::memory_order_release);
    m_complete.fetch_add(1, std::memory_order_release);
    return true;
}

bool HostInbox::drain()
{
    // With one audio thread, the posts complete in the order of their
    // numbers: every number up to cut is in the ring or the slots. With
    // several, a post still under way waits for a later round.
    const std::uint64_t cut = m_complete.load(std::memory_order_acquire);
    if (cut == m_handedOn.load(std::memory_order_relaxed))
        return false;
    m_inSink.fetch_add(1, std::memory_order_seq_cst);
    std::size_t waiting = 0;
    for (ValueSlot& slot : m_slots) {
        std::uint64_t arrival = slot.arrival.load(std::memory_order_acquire);
        if (arrival == 0 || arrival > cut) // kWriting is above every cut
            continue;
        const double value = slot.value.load(std::memory_order_acquire);
        // Taken only when no post came in between.
        if (slot.arrival.compare_exchange_strong(arrival, 0, std::memory_order_acq_rel))
            m_pending[waiting++] = {arrival, slot.id.load(std::memory_order_relaxed), value};
    }
    std::sort(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(waiting),
              [](const Pending& a, const Pending& b) { return a.arrival < b.arrival; });
    std::size_t next = 0;
    // Hands on the values older than the given number and remembers where it stopped. Values 3 and
    // 7 with a note 5 leave as value 3, note 5, value 7.
    const auto valuesBefore = [&](std::uint64_t arrival) {
        for (; next < waiting && m_pending[next].arrival < arrival; ++next)
            if (m_values)
                m_values(m_pending[next].id, m_pending[next].value);
    };
    for (;;) {
        NoteCell& cell = m_ring[m_dequeue & kNoteMask];
        // The sequence is tested first, because arrival may be read only once the cell is filled.
        // A note above the limit stays in the ring for a later round.
        if (cell.sequence.load(std::memory_order_acquire) != m_dequeue + 1 || cell.arrival > cut)
            break;
        const std::uint64_t arrival = cell.arrival;
        const std::uint8_t bytes[3] = {cell.bytes[0], cell.bytes[1], cell.bytes[2]};
        // Frees the cell for the next lap, position 5 becoming 1029. The bytes are copied out
        // before, as a post may overwrite them at once, and the sink runs after, so a slow sink
        // does not hold the cell.
        cell.sequence.store(m_dequeue + kNoteCapacity, std::memory_order_release);
        ++m_dequeue;
        valuesBefore(arrival);
        if (m_notes)
            m_notes(bytes);
    }
    valuesBefore(kWriting);
    m_inSink.fetch_sub(1, std::memory_order_seq_cst);
    // Stored after the last sink has returned, so a successful flush means the sinks are done, not
    // just started.
    m_handedOn.store(cut, std::memory_order_release);
    return true;
}

void HostInbox::run()
{
    auto lastWork = std::chrono::steady_clock::now();
    for (;;) {
        if (m_stopping.load(std::memory_order_acquire))
            return;
        const auto now = std::chrono::steady_clock::now();
        if (drain())
            lastWork = now;
        const auto poll = now - lastWork < kQuietAfter ? kBusyPoll : kQuietPoll;
        std::unique_lock lock(m_sleepLock);
        m_sleep.wait_for(lock, poll, [this] { return m_kick; });
        m_kick = false;
    }
}

bool HostInbox::flush()
{
    // Fixed at the start, so posts that arrive during the wait do not prolong it.
    const std::uint64_t target = m_arrivals.load(std::memory_order_acquire);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    {
        std::lock_guard lock(m_sleepLock);
        m_kick = true;
    }
    m_sleep.notify_one();
    while (m_handedOn.load(std::memory_order_acquire) < target) {
        if (m_stopping.load(std::memory_order_acquire) || std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void HostInbox::quiesce()
{
    // A sink that calls this on the worker would otherwise wait for its own end.
    if (std::this_thread::get_id() == m_worker.get_id())
        return;
    while (m_inSink.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
}
