#include "bridge/HostInbox.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr ParamID kNoId = 0xFFFFFFFFu;
constexpr std::size_t kNoteMask = HostInbox::kNoteCapacity - 1;
constexpr std::size_t kSlotMask = HostInbox::kValueSlots - 1;

static_assert((HostInbox::kNoteCapacity & kNoteMask) == 0, "a power of two");
static_assert((HostInbox::kValueSlots & kSlotMask) == 0, "a power of two");
static_assert(std::atomic<double>::is_always_lock_free && std::atomic<std::uint64_t>::is_always_lock_free &&
                  std::atomic<std::size_t>::is_always_lock_free,
              "the audio thread takes no lock");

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
    for (std::size_t i = 0; i < kNoteCapacity; ++i)
        m_ring[i].sequence.store(i, std::memory_order_relaxed);
    for (ValueSlot& slot : m_slots)
        slot.id.store(kNoId, std::memory_order_relaxed);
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
    m_wake.store(1, std::memory_order_release);
    m_wake.notify_one();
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
        if (held == kNoId)
            return nullptr;
    }
    return nullptr;
}

void HostInbox::wake()
{
    m_posted.fetch_add(1, std::memory_order_release);
    // Only a sleeping worker costs a system call.
    if (m_wake.exchange(1, std::memory_order_acq_rel) == 0)
        m_wake.notify_one();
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
    cell->bytes[0] = bytes[0];
    cell->bytes[1] = bytes[1];
    cell->bytes[2] = bytes[2];
    cell->sequence.store(at + 1, std::memory_order_release);
    wake();
    return true;
}

bool HostInbox::postValue(ParamID id, double normalized)
{
    if (m_stopping.load(std::memory_order_relaxed))
        return false;
    ValueSlot* slot = slotOf(id);
    if (slot == nullptr)
        return false;
    slot->value.store(normalized, std::memory_order_relaxed);
    slot->arrival.store(m_arrivals.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_release);
    wake();
    return true;
}

void HostInbox::drain()
{
    // Everything counted before this point is in the ring or the slots.
    const std::uint64_t posted = m_posted.load(std::memory_order_acquire);
    m_inSink.fetch_add(1, std::memory_order_seq_cst);
    for (;;) {
        NoteCell& cell = m_ring[m_dequeue & kNoteMask];
        if (cell.sequence.load(std::memory_order_acquire) != m_dequeue + 1)
            break;
        const std::uint8_t bytes[3] = {cell.bytes[0], cell.bytes[1], cell.bytes[2]};
        cell.sequence.store(m_dequeue + kNoteCapacity, std::memory_order_release);
        ++m_dequeue;
        if (m_notes)
            m_notes(bytes);
    }
    std::size_t waiting = 0;
    for (ValueSlot& slot : m_slots) {
        const std::uint64_t arrival = slot.arrival.exchange(0, std::memory_order_acq_rel);
        if (arrival != 0)
            m_pending[waiting++] = {arrival, slot.id.load(std::memory_order_relaxed),
                                    slot.value.load(std::memory_order_relaxed)};
    }
    std::sort(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(waiting),
              [](const Pending& a, const Pending& b) { return a.arrival < b.arrival; });
    for (std::size_t k = 0; k < waiting; ++k)
        if (m_values)
            m_values(m_pending[k].id, m_pending[k].value);
    m_inSink.fetch_sub(1, std::memory_order_seq_cst);
    m_handedOn.store(posted, std::memory_order_release);
}

void HostInbox::run()
{
    for (;;) {
        m_wake.wait(0, std::memory_order_acquire);
        m_wake.store(0, std::memory_order_release);
        if (m_stopping.load(std::memory_order_acquire))
            return;
        drain();
    }
}

bool HostInbox::flush()
{
    const std::uint64_t target = m_posted.load(std::memory_order_acquire);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (m_handedOn.load(std::memory_order_acquire) < target) {
        if (m_stopping.load(std::memory_order_acquire) || std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void HostInbox::quiesce()
{
    if (std::this_thread::get_id() == m_worker.get_id())
        return;
    while (m_inSink.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
}
