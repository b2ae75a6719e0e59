/*
 * Takes received MIDI messages from the calling thread and works them off on a worker thread.
 * addMessage filters a message through accept, copies it into the queue and starts the worker if
 * it is not running. The subclass's run takes messages out in order and hands them to the
 * CMidiReceive without holding m_lock. That mutex guards the queue, its byte count and the stop,
 * busy and idle-wait flags, and the two enqueue hooks run under it. Stopping is final: once the
 * flag is set, addMessage refuses everything.
 */
#include "core/midi/ReceiveThreads.h"

#include "core/memory/N4VIMemAPI.h"
#include "core/midi/MidiReceive.h"
#include "core/midi/ParameterChange.h"
#include "core/midi/ReceiveMessages.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/sysex/Dialect.h"

#include <array>
#include <cstring>

namespace {

namespace Dialect = N4VEditorMidi::Dialect;
using N4VEditorMidi::Address;
using N4VEditorMidi::CParameterChange;
using ReceiveMessages::changeAddress;

// The sixteen part addresses whose bursts are merged, built when the library
// loads: parameter change templates in part order.
const std::array<CParameterChange, 16> mergeableTemplates = [] {
    std::array<CParameterChange, 16> templates;
    for (std::size_t part = 0; part < templates.size(); ++part)
        templates[part].setAddress(Address(0x37, static_cast<std::uint8_t>(part), 0x0E));
    return templates;
}();

bool isInstrumentSysEx(const unsigned char* bytes, int length)
{
    return length >= 4 && bytes[0] == Dialect::kStart && bytes[1] == Dialect::kMakerId &&
           bytes[length - 1] == Dialect::kEnd;
}

} // namespace

// Byte 7 is the part and picks the template, so its range check must come before the array access.
// For example, 05 there is compared against the address 37 05 0E.
bool isMergeableMessage(int length, const unsigned char* bytes)
{
    if (bytes == nullptr || length < 10 || bytes[6] != 0x37 || bytes[7] > 0x0F)
        return false;
    return mergeableTemplates[bytes[7]].compareAddress(length, bytes);
}

// --- CMidiReceiveData ------------------------------------------------------

CMidiReceiveData::CMidiReceiveData(const unsigned char* source, int count)
    : bytes(new unsigned char[count > 0 ? count : 1])
    , length(count)
    , mergeable(isMergeableMessage(count, source))
{
    // A count of zero or less copies nothing, yet the buffer still has one byte, so bytes points
    // to an allocation in every case.
    if (count > 0)
        std::memcpy(bytes, source, static_cast<std::size_t>(count));
}

CMidiReceiveData::~CMidiReceiveData()
{
    delete[] bytes;
}

// --- CMidiReceiveThreadSuper -----------------------------------------------

CMidiReceiveThreadSuper::CMidiReceiveThreadSuper(CMidiReceive* receiver)
    : m_receiver(receiver)
{
}

// The subclass destructors stop the worker themselves, because run is virtual and uses their
// members, which are gone by the time this one runs. The second call then finds a finished thread
// and an empty queue.
CMidiReceiveThreadSuper::~CMidiReceiveThreadSuper()
{
    stopWorker();
}

void CMidiReceiveThreadSuper::stopWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Set under the lock so that a worker between testing its condition and falling asleep
        // cannot miss the notification below.
        m_stopRequested = true;
    }
    m_workCondition.notify_all();
    // A waitUntilIdle caller must not sleep on after the stop.
    m_idleCondition.notify_all();
    // Must wait without m_lock: the worker needs it to see the flag and to leave run. Only after
    // this is it certain that nobody is still using a queued message.
    wait();
    std::lock_guard<std::mutex> lock(m_lock);
    clearQueue();
}

void CMidiReceiveThreadSuper::addMessage(const unsigned char* bytes, int length)
{
    if (bytes == nullptr || length <= 0)
        return;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_stopRequested)
            return;
    }
    if (!accept(bytes, length))
        return;
    bool dropped = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Asked a second time because accept ran without the lock and a stop may have come in
        // between.
        if (m_stopRequested)
            return;
        // Runs before the size check, so bytes freed by removing an outdated message already count
        // as room for this one.
        beforeEnqueue(bytes, length);
        // Counts what accept let through, including messages the full queue then drops.
        ++m_accepted;
        if (m_queuedBytes + length > kMaxQueuedBytes) {
            // One line for the first message of each run of drops, so a
            // flood does not flood the diagnostics as well.
            dropped = !m_dropping;
            m_dropping = true;
            ++m_dropped;
        } else {
            m_dropping = false;
            auto* data = new CMidiReceiveData(bytes, length);
            m_queue.append(data);
            m_queuedBytes += length;
            afterEnqueue(data);
            // During a waitUntilIdle call each queued SysEx of the instrument restarts the quiet
            // window; other messages leave it running.
            if (m_idleWaitPending && isInstrumentSysEx(bytes, length))
                m_quietStartMs = m_receiver->memory()->timing().nowMs();
        }
        // Started under the lock: a destructor that set the stop flag has
        // already waited for the thread, and no later start may follow it.
        if (!isRunning())
            start(QThread::NormalPriority);
    }
    m_workCondition.notify_all();
    if (dropped)
        JSTD::JDebug::dumpError("receive queue full: message of %d bytes dropped", length);
}

std::int64_t CMidiReceiveThreadSuper::acceptedCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_accepted;
}

void CMidiReceiveThreadSuper::afterEnqueue(CMidiReceiveData*)
{
}

bool CMidiReceiveThreadSuper::isStopRequested() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_stopRequested;
}

bool CMidiReceiveThreadSuper::isQueueEmpty() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_queue.isEmpty();
}

std::int64_t CMidiReceiveThreadSuper::droppedCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_dropped;
}

void CMidiReceiveThreadSuper::beforeEnqueue(const unsigned char*, int)
{
}

void CMidiReceiveThreadSuper::clearQueue()
{
    qDeleteAll(m_queue);
    m_queue.clear();
    m_queuedBytes = 0;
}

// The caller holds m_lock, has checked that the queue is not empty, and must delete the message it
// gets.
CMidiReceiveData* CMidiReceiveThreadSuper::takeFirst()
{
    CMidiReceiveData* data = m_queue.takeFirst();
    m_queuedBytes -= data->length;
    return data;
}

// --- CPreMidiReceiveThread -------------------------------------------------

CPreMidiReceiveThread::~CPreMidiReceiveThread()
{
    stopWorker();
}

bool CPreMidiReceiveThread::accept(const unsigned char*, int)
{
    return true;
}

void CPreMidiReceiveThread::run()
{
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_stopRequested) {
        m_busy = true;
        if (!m_queue.isEmpty()) {
            CMidiReceiveData* data = takeFirst();
            // Handling without the lock lets addMessage go on queuing meanwhile; m_busy stays true
            // throughout.
            lock.unlock();
            m_receiver->preMidiReceive(data->length, data->bytes, false);
            delete data;
            lock.lock();
            continue;
        }
        m_busy = false;
        m_idleCondition.notify_all();
        m_workCondition.wait(lock, [&] { return m_stopRequested || !m_queue.isEmpty(); });
    }
    m_busy = false;
}

// --- CMidiReceiveThread ----------------------------------------------------

CMidiReceiveThread::~CMidiReceiveThread()
{
    stopWorker();
}

// Heartbeats are turned away before they reach the queue, so they neither use up its room nor
// restart the quiet window.
bool CMidiReceiveThread::accept(const unsigned char* bytes, int length)
{
    const std::optional<Address> address = changeAddress(length, bytes);
    return !(address &&
             (*address == ReceiveMessages::kHeartBeat || *address == ReceiveMessages::kHeartBeatAlternative));
}

void CMidiReceiveThread::beforeEnqueue(const unsigned char* bytes, int length)
{
    const std::optional<Address> address = changeAddress(length, bytes);
    if (!address)
        return;
    const bool voiceChange = (address->hi == 0x37 && address->lo == 0x03) || *address == Address(0x65, 0x00, 0x02);
    if (!voiceChange)
        return;
    // Only the latest waiting voice change per address is kept, and the new one joins at the end.
    // One removal is enough, since each enqueue leaves at most one per address.
    for (qsizetype i = 0; i < m_queue.size(); ++i) {
        CMidiReceiveData* queued = m_queue[i];
        if (changeAddress(queued->length, queued->bytes) == address) {
            m_queuedBytes -= queued->length;
            m_queue.removeAt(i);
            delete queued;
            return;
        }
    }
}

// m_openRun holds the newest queued mergeable message of each part. If parts 2, 3 and 2 arrive in
// a row, the first is marked superseded and skipped by run; with another kind of message in
// between, both for part 2 are delivered.
void CMidiReceiveThread::afterEnqueue(CMidiReceiveData* data)
{
    if (!data->mergeable) {
        // Any other message closes the run: nothing merges across it.
        m_openRun.fill(nullptr);
        return;
    }
    // A mergeable message always holds its part in byte 7 (00 to 0F).
    CMidiReceiveData*& older = m_openRun[data->bytes[7]];
    if (older != nullptr)
        older->superseded = true;
    older = data;
}

void CMidiReceiveThread::run()
{
    const CoreTiming& timing = m_receiver->memory()->timing();
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_stopRequested) {
        m_busy = true;
        while (!m_queue.isEmpty() && !m_stopRequested) {
            CMidiReceiveData* data = takeFirst();
            // The slot must be emptied before the message is deleted, or afterEnqueue would later
            // write to freed memory.
            if (data->mergeable && m_openRun[data->bytes[7]] == data)
                m_openRun[data->bytes[7]] = nullptr;
            if (data->superseded) {
                delete data;
                continue;
            }
            lock.unlock();
            const bool channel = data->length > 0 && data->bytes[0] != Dialect::kStart;
            m_receiver->midiReceive(data->length, data->bytes, channel);
            delete data;
            lock.lock();
        }
        if (m_stopRequested)
            break;
        m_busy = false;
        while (m_queue.isEmpty() && !m_stopRequested) {
            if (!m_idleWaitPending) {
                m_workCondition.wait(lock);
                continue;
            }
            // With a window of 100 ms begun at 1000, 60 ms remain at 1040. The time is checked
            // again after waking, because a wait can end early.
            const std::int64_t remaining = timing.quietWindowMs - (timing.nowMs() - m_quietStartMs);
            if (remaining > 0)
                m_workCondition.wait_for(lock, std::chrono::milliseconds(remaining));
            if (m_stopRequested || !m_queue.isEmpty())
                break;
            if (m_idleWaitPending && timing.nowMs() - m_quietStartMs >= timing.quietWindowMs) {
                m_idleWaitPending = false;
                m_idleCondition.notify_all();
            }
        }
    }
    m_busy = false;
    m_idleCondition.notify_all();
}

// Returns false only when the time limit passes first; a stop also ends the wait with true. The
// worker itself gets true at once, as it would otherwise wait for itself.
bool CMidiReceiveThread::waitUntilIdle()
{
    if (!isRunning() || QThread::currentThread() == this)
        return true;
    setPriority(QThread::HighPriority);
    bool idle = true;
    {
        const CoreTiming& timing = m_receiver->memory()->timing();
        std::unique_lock<std::mutex> lock(m_lock);
        // A message queued but not yet taken counts as work as well.
        if ((m_busy || !m_queue.isEmpty()) && !m_stopRequested) {
            m_quietStartMs = timing.nowMs();
            m_idleWaitPending = true;
            m_workCondition.notify_all();
            idle = m_idleCondition.wait_until(lock, CoreTiming::deadline(timing.receiveIdleLimitMs),
                                              [&] { return !m_idleWaitPending || m_stopRequested; });
            // Cleared after a timeout too, so that the worker goes back to sleeping without a time
            // limit.
            m_idleWaitPending = false;
        }
    }
    if (isRunning())
        setPriority(QThread::NormalPriority);
    return idle;
}
