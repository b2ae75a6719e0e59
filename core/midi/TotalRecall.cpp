#include "core/constants/CoreTexts.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/midi/ReceiveMessages.h"
#include "core/midi/SyncManager.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/memapi/ITotalRecallCallback.h"
#include "platform/qtoptserver/CAppServer.h"
#include "platform/qtoptserver/TMarshallEvent.h"

#include <QCoreApplication>

#include <chrono>

namespace {

constexpr char kInstrumentToEditor[] = "TIRN6/TIRN8 > PC";
constexpr char kEditorToInstrument[] = "PC > TIRN6/TIRN8";

// The sync preferences: the enabled flags and directions of the groups
// "Global", "Current" and "Voice", and the device number.
constexpr int kGroupEnabledPreference[] = {560, 562, 564};
constexpr int kGroupDirectionPreference[] = {561, 563, 565};

QString text(std::string_view view)
{
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

bool onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

// Releases the memory's lock, taken by MAPI_tryLock, on every way out.
class MemoryLockRelease {
public:
    explicit MemoryLockRelease(N4VIMemAPI* memory)
        : m_memory(memory)
    {
    }
    ~MemoryLockRelease() { m_memory->MAPI_lock(false); }
    MemoryLockRelease(const MemoryLockRelease&) = delete;
    MemoryLockRelease& operator=(const MemoryLockRelease&) = delete;

private:
    N4VIMemAPI* m_memory;
};

} // namespace

// --- CCallAbortThread -------------------------------------------------------------

CCallAbortThread::CCallAbortThread(CAutoSyncManager* manager, N4VIMemAPI* memApi)
    : m_manager(manager)
    , m_memApi(memApi)
{
}

CCallAbortThread::~CCallAbortThread()
{
    wait(QDeadlineTimer(m_memApi->timing().abortThreadLimitMs));
    m_end.waitUntilGone();
}

void CCallAbortThread::run()
{
    m_end.entered();
    // The manager lives on the GUI thread: its end runs there, in order
    // after what is already posted.
    const bool complete = completed.load();
    CAppServer::post(new TMarshallEvent(m_manager, [complete](QObject* target) {
        auto* manager = static_cast<CAutoSyncManager*>(target);
        manager->finish(complete);
        manager->checkFinished();
    }));
}

// --- CTotalRecall -------------------------------------------------------------------

CTotalRecall::CTotalRecall(N4VIMemAPI* memApi, CAutoSyncManager* manager)
    : m_memApi(memApi)
    , m_manager(manager)
    , m_abortThread(new CCallAbortThread(manager, memApi))
{
    registerSyncMetaTypes();
}

CTotalRecall::~CTotalRecall()
{
    delete m_abortThread;
}

void CTotalRecall::connectRun(bool connect)
{
    // The error connection is made at the start; the three others only for
    // a started run. Disconnecting what is not connected does nothing.
    const char* signals_[] = {SIGNAL(syncNext(CSyncManager::SyncFeature, N4VEditorMidi::SyncDirection)),
                              SIGNAL(syncProgress(int)), SIGNAL(syncAbort(int))};
    const char* slots_[] = {SLOT(setNext(CSyncManager::SyncFeature, N4VEditorMidi::SyncDirection)),
                            SLOT(setProgress(int)), SLOT(endSync(int))};
    for (int i = 0; i < 3; ++i) {
        if (connect)
            QObject::connect(m_manager, signals_[i], this, slots_[i], Qt::UniqueConnection);
        else
            QObject::disconnect(m_manager, signals_[i], this, slots_[i]);
    }
    if (!connect)
        QObject::disconnect(m_manager, SIGNAL(syncError(Bulk::Error)), this, SLOT(errorOccured(Bulk::Error)));
}

void CTotalRecall::start(ITotalRecallCallback* callback)
{
    if (admit())
        startAdmitted(callback);
}

bool CTotalRecall::admit()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_closing)
        return false;
    ++m_inside;
    return true;
}

void CTotalRecall::startAdmitted(ITotalRecallCallback* callback)
{
    run(callback);
    // Counted out last, so closeDown knows when no thread is left in here.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    --m_inside;
    m_condition.notify_all();
}

void CTotalRecall::run(ITotalRecallCallback* callback)
{
    std::uint64_t thisRun = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // Closed down between the admission and here: the run fails at once.
        if (m_closing) {
            if (callback != nullptr)
                callback->done(0, E_FAIL);
            return;
        }
        m_callback = callback;
        m_aborted = false;
        m_ended = false;
        m_started = false;
        m_statusText = text(N4VCore::kSyncStatusCanceled);
        m_progress = 0;
        thisRun = ++m_run;
    }
    // Waits for the memory's lock, polling; an abort meanwhile ends the wait.
    for (;;) {
        {
            std::unique_lock<std::recursive_mutex> lock(m_lock);
            if (m_aborted)
                return;
        }
        if (m_memApi->MAPI_tryLock() >= 0)
            break;
        std::unique_lock<std::recursive_mutex> lock(m_lock);
        m_condition.wait_for(lock, std::chrono::milliseconds(m_memApi->timing().totalRecallLockPollMs),
                             [this] { return m_aborted; });
    }
    bool started = false;
    {
        MemoryLockRelease release(m_memApi);
        {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            if (m_aborted)
                return;
            m_stepText.clear();
        }
        IPrefsQuery* prefs = m_memApi->MAPI_prefs();
        if (prefs == nullptr)
            return;
        for (int group = 0; group < 3; ++group) {
            m_manager->groups[group].direction = prefs->value(kGroupDirectionPreference[group]).toInt();
            m_manager->groups[group].enabled = prefs->value(kGroupEnabledPreference[group]).toInt() != 0;
        }
        m_manager->deviceNumber = prefs->value(0).toInt();
        QObject::connect(m_manager, SIGNAL(syncError(Bulk::Error)), this, SLOT(errorOccured(Bulk::Error)),
                         Qt::UniqueConnection);
        const bool bulkRunning = ReceiveMessages::facadeBulkTransmitting(m_memApi->MAPI_qself());
        started = !bulkRunning && m_manager->start();
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_started = started;
        if (started && !m_ended)
            connectRun(true);
        else if (!started)
            m_statusText = text(N4VCore::kSyncStatusFailedToStart);
    }
    if (!started) {
        // An error of the start ends the run (it comes first, posted from
        // here); a start refused because a transfer runs ends it as busy.
        // The event may arrive after this run has ended and the host has
        // started the next one: it ends only the run that posted it.
        CAppServer::post(new TMarshallEvent(
            this, [thisRun](QObject* target) { static_cast<CTotalRecall*>(target)->endIfNotStarted(thisRun); }));
    }
    if (onGuiThread())
        return; // the connections stay until the run ends
    std::unique_lock<std::recursive_mutex> lock(m_lock);
    m_condition.wait(lock, [this] { return m_ended; });
}

void CTotalRecall::endIfNotStarted(std::uint64_t run)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (run == m_run && !m_ended && !m_started)
        errorOccured(Bulk::Busy);
}

void CTotalRecall::abort()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_callback != nullptr) {
        report(m_statusText, m_progress);
        m_callback->done(0, E_FAIL);
    }
    end(false);
}

void CTotalRecall::closeDown()
{
    std::unique_lock<std::recursive_mutex> lock(m_lock);
    m_closing = true;
    if (m_callback != nullptr) {
        report(m_statusText, m_progress);
        m_callback->done(0, E_FAIL);
    }
    end(false);
    m_condition.wait(lock, [this] { return m_inside == 0; });
}

void CTotalRecall::setNext(CSyncManager::SyncFeature feature, N4VEditorMidi::SyncDirection direction)
{
    const int mode = m_memApi->MAPI_getIndParam(202, 1, 0);
    QString step = text(N4VCore::syncScopeText(feature, mode));
    if (!step.isEmpty())
        step +=
            QLatin1String(direction == N4VEditorMidi::InstrumentToEditor ? kInstrumentToEditor : kEditorToInstrument);
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_stepText = step;
}

void CTotalRecall::setProgress(int percent)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_callback == nullptr)
        return;
    const int shown = std::min(percent, 100);
    if (shown == m_progress)
        return;
    m_progress = shown;
    if (percent < 100)
        report(text(N4VCore::kSyncStatusSynchronizing) + m_stepText, shown);
}

void CTotalRecall::endSync(int percent)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (m_callback == nullptr)
            return;
        if (percent < 100) {
            // Ended below 100 % without an error (a failed transfer): the
            // framework is told it failed, and its call returns.
            report(m_statusText, m_progress);
            m_callback->done(0, E_FAIL);
            end(false);
            return;
        }
        m_statusText = text(N4VCore::kSyncStatusComplete);
        report(m_statusText, percent);
    }
    // The memory's lock is taken without ours held: start holds the
    // memory's lock while it takes ours.
    m_memApi->MAPI_setIndParam(202, 3, 0, 2, 0, IMemAPI::ePostNotify);
    m_memApi->requestMode();
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_callback != nullptr)
        end(true);
}

void CTotalRecall::errorOccured(Bulk::Error error)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_callback != nullptr) {
        m_statusText = text(N4VCore::syncErrorText(error));
        report(m_statusText, 0);
        m_callback->done(0, E_FAIL);
    }
    end(false);
}

void CTotalRecall::report(const QString& message, int percent)
{
    if (m_callback != nullptr)
        m_callback->report(0, percent, 100, reinterpret_cast<const char16_t*>(message.utf16()));
}

void CTotalRecall::end(bool completed)
{
    m_aborted = true;
    const bool wasRunning = !m_ended;
    m_ended = true;
    m_condition.notify_all();
    m_callback = nullptr;
    if (wasRunning)
        connectRun(false);
    if (m_started && m_manager->isRunning()) {
        m_abortThread->completed = completed;
        if (m_abortThread->wait(QDeadlineTimer(m_memApi->timing().abortThreadMs)))
            m_abortThread->start();
    }
    m_started = false;
}

QString CTotalRecall::errorText(Bulk::Error error)
{
    return text(N4VCore::syncErrorText(error));
}
