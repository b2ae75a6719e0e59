#include "core/midi/TimerThreads.h"

#include "core/memory/N4VIMemAPI.h"
#include "core/midi/ParameterRequest.h"
#include "platform/memapi/IEditorHost.h"
#include "platform/memapi/IPrefsQuery.h"

#include <QVariant>
#include <QWidget>

using Clock = CoreTiming::Clock;

// --- CTimerThread ------------------------------------------------------------

// --- ThreadEndGate -------------------------------------------------------------

// One per thread that entered a gate: its destructor runs when that thread
// ends, after QThread has done its own end-of-thread work.
struct ThreadEndNotice {
    ThreadEndGate* gate = nullptr;
    ~ThreadEndNotice()
    {
        if (gate != nullptr)
            gate->gone();
    }
};

namespace {
thread_local ThreadEndNotice t_threadEndNotice;
} // namespace

void ThreadEndGate::entered()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_alive = true;
    t_threadEndNotice.gate = this;
}

void ThreadEndGate::gone()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_alive = false;
    // Under the lock: the waiter cannot free the condition before this
    // returns.
    m_condition.notify_all();
}

void ThreadEndGate::waitUntilGone()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_condition.wait(lock, [&] { return !m_alive; });
}

CTimerThread::CTimerThread(int intervalMs, QObject* parent)
    : QThread(parent)
    , m_interval(intervalMs)
{
}

CTimerThread::~CTimerThread()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopRequested = true;
    }
    m_workCondition.notify_all();
    wait();
    // The thread's very last act, seen by thread checkers (QThread::wait is
    // not), after which it touches nothing of this object.
    m_end.waitUntilGone();
    std::lock_guard<std::mutex> joined(m_lock);
}

void CTimerThread::startTimer()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_active = true;
    m_kicked = true;
}

void CTimerThread::stopTimer()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_active = false;
}

bool CTimerThread::armed() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_active;
}

void CTimerThread::run()
{
    // The stop flag is not cleared here: a destructor that ran before this
    // thread got going must still end it.
    m_end.entered();
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_stopRequested) {
        m_kicked = false;
        // A whole period: kicks do not end it, a spurious wake-up neither.
        const Clock::time_point period = CoreTiming::deadline(m_interval);
        m_workCondition.wait_until(lock, period, [&] { return m_stopRequested; });
        if (m_stopRequested || !m_active || m_kicked)
            continue;
        m_active = false;
        lock.unlock();
        emit timeOut();
        lock.lock();
    }
}

// --- ActiveSenseRequest ------------------------------------------------------

ActiveSenseRequest::ActiveSenseRequest(N4VIMemAPI* memory)
    : m_memApi(memory)
{
    start(QThread::LowPriority);
}

ActiveSenseRequest::~ActiveSenseRequest()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopRequested = true;
        m_woken = true;
    }
    m_condition.notify_all();
    wait();
    // The thread's very last act, seen by thread checkers (QThread::wait is
    // not).
    m_end.waitUntilGone();
    std::lock_guard<std::mutex> joined(m_lock);
}

void ActiveSenseRequest::restart()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_woken = true;
    }
    m_condition.notify_all();
}

void ActiveSenseRequest::run()
{
    m_end.entered();
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_stopRequested) {
        m_woken = false;
        const Clock::time_point period = CoreTiming::deadline(m_memApi->timing().activeSenseMs);
        m_condition.wait_until(lock, period, [&] { return m_woken; });
        if (m_woken)
            continue;
        // The memory's mutex is never taken while this lock is held: a
        // caller holding the memory's mutex may call restart().
        lock.unlock();
        sendRequest();
        lock.lock();
    }
}

void ActiveSenseRequest::sendRequest()
{
    // The memory's owner deletes this thread while it holds the memory's
    // mutex: waiting for the mutex then would never end, so a request that
    // has not got it gives up once a stop is asked.
    TMemoryMutex& mutex = m_memApi->memoryMutex();
    while (!mutex.tryLock(10)) {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_stopRequested)
            return;
    }
    QMutexLocker memory(&mutex);
    mutex.unlock(); // the locker holds it now (the mutex counts its depth)
    IPrefsQuery* prefs = m_memApi->MAPI_prefs();
    if (prefs == nullptr)
        return;
    N4VEditorMidi::CParameterRequest request;
    request.initialize();
    request.setDeviceNumber(prefs->value(0).toInt());
    request.setAddress(N4VEditorMidi::Address(0x70, 0x00, 0x06));
    m_memApi->MAPI_sendMIDI(request.msg(), static_cast<std::uint32_t>(request.size()));
}

// --- CTimer --------------------------------------------------------------------

CTimer::CTimer()
    : CTimer(nullptr, QThread::InheritPriority)
{
}

CTimer::CTimer(QObject* parent, QThread::Priority priority)
    : QThread(parent)
{
    QThread::start();
    if (priority != QThread::InheritPriority)
        setPriority(priority);
}

CTimer::~CTimer()
{
    {
        std::lock_guard<std::recursive_mutex> settings(m_settingsLock);
        m_stopRequested = true;
    }
    {
        std::lock_guard<std::mutex> lock(m_waitLock);
        m_woken = true;
    }
    m_condition.notify_all();
    wait();
    // The thread's very last act and last unlocks, seen by thread checkers
    // (QThread::wait is not).
    m_end.waitUntilGone();
    std::lock_guard<std::recursive_mutex> joined(m_settingsLock);
    std::lock_guard<std::mutex> joinedWait(m_waitLock);
}

void CTimer::setInterval(int ms)
{
    std::lock_guard<std::recursive_mutex> settings(m_settingsLock);
    m_interval = ms;
}

void CTimer::setSingleShot(bool singleShot)
{
    std::lock_guard<std::recursive_mutex> settings(m_settingsLock);
    m_singleShot = singleShot;
}

void CTimer::setTimeoutCallback(Callback callback, QObject* argument)
{
    std::lock_guard<std::recursive_mutex> settings(m_settingsLock);
    m_callback = callback;
    m_callbackArgument = argument;
}

int CTimer::interval() const
{
    std::lock_guard<std::recursive_mutex> settings(m_settingsLock);
    return m_interval;
}

bool CTimer::isActive() const
{
    std::lock_guard<std::recursive_mutex> settings(m_settingsLock);
    return m_active;
}

bool CTimer::isSingleShot() const
{
    std::lock_guard<std::recursive_mutex> settings(m_settingsLock);
    return m_singleShot;
}

template <class Change> void CTimer::command(Change change)
{
    if (QThread::currentThread() == this) {
        // From the callback or a slot the timer runs: processed right after.
        std::lock_guard<std::recursive_mutex> settings(m_settingsLock);
        if (change())
            m_commandPending = true;
        return;
    }
    bool wake = false;
    {
        std::lock_guard<std::recursive_mutex> settings(m_settingsLock);
        wake = change();
    }
    if (!wake)
        return;
    {
        std::lock_guard<std::mutex> lock(m_waitLock);
        m_woken = true;
    }
    m_condition.notify_all();
}

void CTimer::start(int msec)
{
    command([&] {
        m_interval = msec;
        m_active = true;
        m_state = StartRequested;
        return true;
    });
}

void CTimer::start()
{
    command([&] {
        m_active = true;
        m_state = StartRequested;
        return true;
    });
}

void CTimer::stop()
{
    command([&] {
        m_active = false;
        m_state = StopRequested;
        return true;
    });
}

void CTimer::expire()
{
    command([&] { return m_state == Running && isRunning(); });
}

bool CTimer::process()
{
    m_commandPending = false;
    switch (m_state) {
    case StartRequested:
        m_state = Running;
        return false;
    case StopRequested:
        m_state = Idle;
        return false;
    case Running:
        if (!m_active)
            return false;
        if (m_singleShot) {
            m_active = false;
            m_state = Idle;
        }
        if (m_callback != nullptr)
            m_callback(m_callbackArgument);
        emit timeout();
        return true;
    default:
        return false;
    }
}

void CTimer::run()
{
    m_end.entered();
    std::unique_lock<std::recursive_mutex> settings(m_settingsLock);
    while (!m_stopRequested) {
        if (m_state == Running || m_state == Idle) {
            const Clock::time_point until = CoreTiming::deadline(m_state == Running ? m_interval : -1);
            settings.unlock();
            {
                std::unique_lock<std::mutex> lock(m_waitLock);
                if (until == Clock::time_point::max())
                    m_condition.wait(lock, [&] { return m_woken; });
                else
                    m_condition.wait_until(lock, until, [&] { return m_woken; });
                m_woken = false;
            }
            settings.lock();
        }
        if (m_stopRequested)
            break;
        // After a firing, what the callback or its slots asked for.
        while (process() && m_commandPending) {
        }
    }
}

// --- parentWidgetOfClientSite -------------------------------------------------

QWidget* parentWidgetOfClientSite(IEditorHost* host)
{
    if (host == nullptr)
        return nullptr;
    QWidget* window = nullptr;
    if (host->hostWidget(&window) != 0 || window == nullptr)
        return nullptr;
    return window->parentWidget();
}
