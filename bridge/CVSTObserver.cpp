/*
 * Carries one parameter's edits to the host through callbacks and puts begin and end calls around
 * them. A gesture is opened either by a mouse press, and then closed by the release, or by
 * reportEdit, and then closed by idle once the changes have paused long enough. Both ways share
 * m_begun, which lets a begin through only when none is open and an end only when one is. The
 * timing uses a process-wide clock whose offset and stop apply to all observers at once.
 */
#include "bridge/CVSTObserver.h"

#include "core/memory/N4VIMemAPI.h"

#include <QElapsedTimer>

#include <atomic>

namespace {

std::atomic<std::int64_t> s_clockOffsetMs{0};

// The static local starts the timer once, at the first call, even when several threads arrive
// together.
const QElapsedTimer& clockOrigin()
{
    static const QElapsedTimer origin = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return origin;
}

} // namespace

namespace {
// The real time the clock stopped at; -1 while it runs.
std::atomic<std::int64_t> s_stoppedAtMs{-1};
} // namespace

// The offset counts whether or not the clock is stopped: stopped at 5000 with an offset of 0,
// advance(2000) makes it read 7000.
std::int64_t VstObserverClock::nowMs()
{
    const std::int64_t stopped = s_stoppedAtMs.load(std::memory_order_relaxed);
    const std::int64_t real = stopped >= 0 ? stopped : clockOrigin().elapsed();
    return real + s_clockOffsetMs.load(std::memory_order_relaxed);
}

// Starting the clock again drops the stop time, so the real time that passed meanwhile shows at
// once: stopped at 5000 and started at 8000, it goes on from 8000 plus the offset.
void VstObserverClock::setStopped(bool stopped)
{
    s_stoppedAtMs.store(stopped ? clockOrigin().elapsed() : -1, std::memory_order_relaxed);
}

void VstObserverClock::advance(std::int64_t ms)
{
    s_clockOffsetMs.fetch_add(ms, std::memory_order_relaxed);
}

CVSTObserver::CVSTObserver(void* context, ParamID id, std::int32_t block, std::int32_t param, std::int32_t channel,
                           VstPerformEditCallback perform, std::int32_t kind, VstBeginEditCallback begin,
                           VstEndEditCallback end)
    : m_context(context)
    , m_id(id)
    , m_block(block)
    , m_param(param)
    , m_channel(channel)
    , m_kind(kind)
    , m_perform(perform)
    , m_begin(begin)
    , m_end(end)
{
    clockOrigin();
}

CVSTObserver::~CVSTObserver() = default;

// The observer must have been made with new, and nothing may use it after this call.
void CVSTObserver::destroy()
{
    delete this;
}

bool CVSTObserver::isLive(N4VIMemAPI* memory) const
{
    if (memory == nullptr)
        return false;
    switch (m_kind) {
    case kAlways:
        return true;
    case kInVoiceMode:
        return memory->isVoiceMode();
    case kOutsideVoiceMode:
        return !memory->isVoiceMode();
    default:
        return false;
    }
}

std::int32_t CVSTObserver::lastValue()
{
    std::lock_guard lock(m_valueLock);
    return m_lastValue;
}

void CVSTObserver::setLastValue(std::int32_t value)
{
    std::lock_guard lock(m_valueLock);
    m_lastValue = value;
}

void CVSTObserver::performEdit(std::int32_t value)
{
    if (m_perform != nullptr && m_context != nullptr)
        m_perform(m_context, m_id, value);
}

void CVSTObserver::sendBeginEdit()
{
    std::lock_guard lock(m_editLock);
    if (m_begin == nullptr || m_context == nullptr || m_begun)
        return;
    m_begin(m_context, m_id);
    m_begun = true;
}

void CVSTObserver::sendEndEdit()
{
    std::lock_guard lock(m_editLock);
    if (m_end == nullptr || m_context == nullptr || !m_begun)
        return;
    m_end(m_context, m_id);
    m_begun = false;
}

// Only the first change of a run sends a begin; later ones restart the timer. Changes at 0, 500
// and 1500 ms give one begin, three edits and an end at the first idle from 3500 ms on.
void CVSTObserver::reportEdit(std::int32_t value)
{
    {
        std::lock_guard gesture(m_gestureLock);
        if (!m_gesture) {
            std::lock_guard timer(m_timerLock);
            if (!m_timed) {
                sendBeginEdit();
                m_timed = true;
            }
            m_timerStartMs = VstObserverClock::nowMs();
        }
    }
    performEdit(value);
}

void CVSTObserver::idle()
{
    // Held until the end is sent, so a change reported from another thread either restarts the
    // timer before the test or opens a new gesture afterwards.
    std::lock_guard lock(m_timerLock);
    if (!m_timed || m_timerStartMs < 0 || VstObserverClock::nowMs() - m_timerStartMs < kTimedGestureMs)
        return;
    sendEndEdit();
    m_timed = false;
}

void CVSTObserver::mouseGesture(std::int32_t eventType)
{
    constexpr std::int32_t kPress = 2;
    constexpr std::int32_t kRelease = 3;
    if (eventType == kPress) {
        {
            // The press takes over a gesture the bridge opened: its begin
            // stands, and only the release ends it.
            std::lock_guard timer(m_timerLock);
            m_timed = false;
            sendBeginEdit();
        }
        // Taken after the timer lock is released: reportEdit takes gesture before timer, and
        // holding them here the other way round could deadlock the two threads.
        std::lock_guard gesture(m_gestureLock);
        m_gesture = true;
    } else if (eventType == kRelease) {
        sendEndEdit();
        std::lock_guard gesture(m_gestureLock);
        m_gesture = false;
    }
}

bool CVSTObserver::isBegun()
{
    std::lock_guard lock(m_editLock);
    return m_begun;
}

bool CVSTObserver::isTimed()
{
    std::lock_guard lock(m_timerLock);
    return m_timed;
}

bool CVSTObserver::isGestureOpen()
{
    std::lock_guard lock(m_gestureLock);
    return m_gesture;
}
