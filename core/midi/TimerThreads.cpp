#include "core/midi/TimerThreads.h"

#include "core/memory/N4VIMemAPI.h"
#include "core/midi/ParameterRequest.h"
#include "platform/memapi/IEditorHost.h"
#include "platform/memapi/IPrefsQuery.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QVariant>
#include <QWidget>

// --- CTimerThread ------------------------------------------------------------

CTimerThread::CTimerThread(int intervalMs, QObject* parent)
    : QThread(parent)
    , m_interval(intervalMs)
{
}

CTimerThread::~CTimerThread()
{
    {
        QMutexLocker lock(&m_lock);
        m_stopRequested = true;
        m_workCondition.wakeAll();
    }
    wait();
}

void CTimerThread::startTimer()
{
    QMutexLocker lock(&m_lock);
    m_active = true;
    m_kicked = true;
}

void CTimerThread::stopTimer()
{
    QMutexLocker lock(&m_lock);
    m_active = false;
}

void CTimerThread::run()
{
    // The stop flag is not cleared here: a destructor that ran before this
    // thread got going must still end it.
    QMutexLocker lock(&m_lock);
    while (!m_stopRequested) {
        m_kicked = false;
        // A whole period: kicks do not end it, a spurious wake-up neither.
        const QDeadlineTimer period = CoreTiming::deadline(m_interval);
        while (!m_stopRequested && !period.hasExpired())
            m_workCondition.wait(&m_lock, period);
        if (m_stopRequested || !m_active || m_kicked)
            continue;
        m_active = false;
        lock.unlock();
        emit timeOut();
        lock.relock();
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
        QMutexLocker lock(&m_lock);
        m_stopRequested = true;
        m_woken = true;
        m_condition.wakeAll();
    }
    wait();
}

void ActiveSenseRequest::restart()
{
    QMutexLocker lock(&m_lock);
    m_woken = true;
    m_condition.wakeAll();
}

void ActiveSenseRequest::run()
{
    QMutexLocker lock(&m_lock);
    while (!m_stopRequested) {
        m_woken = false;
        const QDeadlineTimer period = CoreTiming::deadline(m_memApi->timing().activeSenseMs);
        while (!m_woken && !period.hasExpired())
            m_condition.wait(&m_lock, period);
        if (m_woken)
            continue;
        // The memory's mutex is never taken while this lock is held: a
        // caller holding the memory's mutex may call restart().
        lock.unlock();
        sendRequest();
        lock.relock();
    }
}

void ActiveSenseRequest::sendRequest()
{
    QMutexLocker memory(&m_memApi->memoryMutex());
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
        QMutexLocker settings(&m_settingsLock);
        m_stopRequested = true;
    }
    {
        QMutexLocker lock(&m_waitLock);
        m_woken = true;
        m_condition.wakeAll();
    }
    wait();
}

void CTimer::setInterval(int ms)
{
    QMutexLocker settings(&m_settingsLock);
    m_interval = ms;
}

void CTimer::setSingleShot(bool singleShot)
{
    QMutexLocker settings(&m_settingsLock);
    m_singleShot = singleShot;
}

void CTimer::setTimeoutCallback(Callback callback, QObject* argument)
{
    QMutexLocker settings(&m_settingsLock);
    m_callback = callback;
    m_callbackArgument = argument;
}

int CTimer::interval() const
{
    QMutexLocker settings(&m_settingsLock);
    return m_interval;
}

bool CTimer::isActive() const
{
    QMutexLocker settings(&m_settingsLock);
    return m_active;
}

bool CTimer::isSingleShot() const
{
    QMutexLocker settings(&m_settingsLock);
    return m_singleShot;
}

template <class Change> void CTimer::command(Change change)
{
    if (QThread::currentThread() == this) {
        // From the callback or a slot the timer runs: processed right after.
        QMutexLocker settings(&m_settingsLock);
        if (change())
            m_commandPending = true;
        return;
    }
    bool wake = false;
    {
        QMutexLocker settings(&m_settingsLock);
        wake = change();
    }
    if (!wake)
        return;
    QMutexLocker lock(&m_waitLock);
    m_woken = true;
    m_condition.wakeAll();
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
    QMutexLocker settings(&m_settingsLock);
    while (!m_stopRequested) {
        if (m_state == Running || m_state == Idle) {
            const QDeadlineTimer until = CoreTiming::deadline(m_state == Running ? m_interval : -1);
            settings.unlock();
            {
                QMutexLocker lock(&m_waitLock);
                while (!m_woken && !until.hasExpired())
                    m_condition.wait(&m_waitLock, until);
                m_woken = false;
            }
            settings.relock();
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
