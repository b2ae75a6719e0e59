/*
 * Sends queued library items as one bulk transfer while the caller waits, and checks that the
 * right instrument answers. A batch passes from queueBulk() through sendAndWait() to run(), which
 * opens the memory's bulk bracket and hands over the jobs; bulkEnded() closes the bracket and
 * wakes the waiter. m_lock guards the job list and batch flags and is released before calls into
 * the memory. The identity check goes from heart beat to request to reply, with one retry for each
 * of its two waits.
 */
#include "core/midi/BulkSender.h"

#include "core/memory/N4VIMemAPI.h"
#include "core/midi/TimerThreads.h"
#include "platform/qtoptserver/CAppServer.h"
#include "platform/qtoptserver/TMarshallEvent.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>

namespace {

// The parameter that online() reads and that bulkEnded() sets to 0 after a failed transfer.
constexpr std::int16_t kEditorStateBlock = 202;
constexpr std::int16_t kOnlineParam = 3;
constexpr int kOnline = 2;

using Clock = CoreTiming::Clock;

// Without an application object the answer is false, so callers then wait without processing
// events.
bool onGuiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

} // namespace

// --- CSynchronousBulkSender ----------------------------------------------------

CSynchronousBulkSender::CSynchronousBulkSender(N4VIMemAPI* memory)
    : m_memApi(memory)
{
}

CSynchronousBulkSender::~CSynchronousBulkSender()
{
    // Waits without a limit for run() to return, since a QThread must not be destroyed while its
    // thread runs.
    wait();
    // The thread's last unlock, seen by thread checkers (QThread::wait is not).
    std::lock_guard<std::mutex> joined(m_lock);
}

bool CSynchronousBulkSender::online() const
{
    return m_memApi->MAPI_getIndParam(kEditorStateBlock, kOnlineParam, 0) == kOnline;
}

bool CSynchronousBulkSender::queueBulk(int kind, int number)
{
    const CoreTiming& timing = m_memApi->timing();
    const Clock::time_point limit = CoreTiming::deadline(timing.bulkSenderLimitMs);
    // A refused bracket is polled until the limit; on the GUI thread events are processed between
    // polls, so work posted to that thread is not held up meanwhile.
    while (!m_memApi->beginBulk()) {
        if (Clock::now() >= limit)
            return false;
        if (onGuiThread())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(static_cast<unsigned long>(timing.bulkSenderPollMs));
    }
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_pending.append({kind, number});
    }
    // The bracket was taken only to wait for a quiet moment.
    m_memApi->endBulk();
    return true;
}

// Returns nothing about the outcome: a finished batch, a failed one and an expired limit look
// alike to the caller.
void CSynchronousBulkSender::sendAndWait()
{
    // The memory's mutex is never taken under m_lock.
    const bool isOnline = online();
    std::unique_lock<std::mutex> lock(m_lock);
    if (!isOnline) {
        m_pending.clear();
        return;
    }
    if (m_pending.isEmpty())
        return;
    // Cleared before the thread starts and under the lock, so the end of this batch cannot be
    // overwritten by a late reset.
    m_batchDone = false;
    if (!isRunning())
        start();
    const CoreTiming& timing = m_memApi->timing();
    const Clock::time_point limit = CoreTiming::deadline(timing.bulkSenderLimitMs);
    if (!onGuiThread()) {
        m_finishedCondition.wait_until(lock, limit, [&] { return m_batchDone; });
        return;
    }
    while (!m_batchDone && Clock::now() < limit) {
        // A bulk end marshalled to this thread must still reach us.
        const Clock::time_point slice = std::min(limit, CoreTiming::deadline(timing.guiWaitSliceMs));
        m_finishedCondition.wait_until(lock, slice, [&] { return m_batchDone; });
        // An event processed here may call bulkEnded(), which takes m_lock; the mutex is not
        // recursive, so holding it would deadlock.
        lock.unlock();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        lock.lock();
    }
}

int CSynchronousBulkSender::pendingCount() const
{
    std::unique_lock<std::mutex> lock(m_lock);
    return static_cast<int>(m_pending.size());
}

// The caller holds m_lock, so a waiter cannot miss the change between testing m_batchDone and
// going to sleep.
void CSynchronousBulkSender::finishBatch()
{
    m_batchDone = true;
    m_finishedCondition.notify_all();
}

// Handles one batch. Once jobs are handed over, the bracket stays open when this returns, and
// bulkEnded() closes it; the early exits finish the batch themselves so that the waiter does not
// sit out its limit.
void CSynchronousBulkSender::run()
{
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (m_pending.isEmpty()) {
            finishBatch();
            return;
        }
    }
    const CoreTiming& timing = m_memApi->timing();
    const Clock::time_point limit = CoreTiming::deadline(timing.bulkSenderLimitMs);
    while (!m_memApi->beginBulk()) {
        if (Clock::now() >= limit) {
            std::unique_lock<std::mutex> lock(m_lock);
            m_pending.clear();
            finishBatch();
            return;
        }
        QThread::msleep(static_cast<unsigned long>(timing.bulkSenderPollMs));
    }
    // Asked again because the connection may have been lost while waiting for the bracket.
    if (!online()) {
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_pending.clear();
        }
        m_memApi->endBulk();
        std::unique_lock<std::mutex> lock(m_lock);
        finishBatch();
        return;
    }
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // Set before any block is queued, because bulkEnded() ignores an end that arrives while
        // this is false.
        m_running = true;
    }
    for (;;) {
        Job job{};
        {
            std::unique_lock<std::mutex> lock(m_lock);
            if (m_pending.isEmpty())
                break;
            // Jobs leave in the order they were queued, and the lock is free again during the call
            // into the memory.
            job = m_pending.takeFirst();
        }
        m_memApi->queueBulkBlock(job.kind, job.number);
    }
    // The instrument's acknowledges drive the following blocks.
    m_memApi->transmitNextBulkBlock();
    // Ends under the lock, for the destructor's join.
    std::lock_guard<std::mutex> done(m_lock);
}

void CSynchronousBulkSender::bulkEnded(bool ok)
{
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // The flag is tested and cleared under one lock, so of two ends for the same batch only
        // the first goes on.
        if (!m_running)
            return;
        m_running = false;
    }
    if (!ok)
        m_memApi->MAPI_setIndParam(kEditorStateBlock, kOnlineParam, 0, 0, m_memApi->MAPI_dirtyAllFlags(nullptr),
                                   IMemAPI::ePostNotify);
    m_memApi->waitReceiveIdle();
    m_memApi->cancelBulk();
    m_memApi->endBulk();
    // The waiter is woken last, when the transfer is cancelled and the bracket released, so its
    // caller can begin another bulk at once.
    std::unique_lock<std::mutex> lock(m_lock);
    finishBatch();
}

// --- CIdentityRequest ------------------------------------------------------------

CIdentityRequest::CIdentityRequest(N4VIMemAPI* memory)
    : m_memApi(memory)
    , m_identityTimer(new CTimerThread(memory->timing().identityReplyWaitMs, this))
    , m_activeSenseTimer(new CTimerThread(memory->timing().identityHeartBeatWaitMs, this))
{
    Bulk::registerErrorMetaType();
    // The time-outs are handled on the GUI thread; they travel there as
    // marshalled events, whose hand-over thread checkers can follow (Qt's
    // own queue they cannot see).
    const auto marshalled = [this](void (CIdentityRequest::*slot)()) {
        // Runs directly on the emitting thread and only posts; the slot itself runs when the event
        // is delivered.
        return [this, slot] {
            CAppServer::post(new TMarshallEvent(
                this, [slot](QObject* target) { (static_cast<CIdentityRequest*>(target)->*slot)(); }));
        };
    };
    connect(m_identityTimer, &CTimerThread::timeOut, this, marshalled(&CIdentityRequest::timeOutErr),
            Qt::DirectConnection);
    connect(m_activeSenseTimer, &CTimerThread::timeOut, this, marshalled(&CIdentityRequest::activeSenseTimeOut),
            Qt::DirectConnection);
}

// Deleted here and not left to the QObject destructor, which runs only after this class's mutex
// and flags are gone.
CIdentityRequest::~CIdentityRequest()
{
    // The timers are children: their destructors stop their threads.
    delete m_identityTimer;
    delete m_activeSenseTimer;
}

int CIdentityRequest::machineVersion() const
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_machineVersion;
}

void CIdentityRequest::startActiveSense()
{
    m_activeSenseRetried = false;
    if (!m_activeSenseTimer->isRunning())
        m_activeSenseTimer->start();
    m_activeSenseTimer->startTimer();
    QObject* facade = m_memApi->MAPI_qself();
    // With any other facade the flag is not set here; a time-out that finds neither flag set does
    // nothing.
    if (facade != nullptr && facade->inherits("N4VQObject"))
        m_activeSenseWaiting = true;
}

void CIdentityRequest::activeSenseTimeOut()
{
    if (m_activeSenseRetried) {
        m_activeSenseWaiting = false;
        emit emitTimeOutErr(Bulk::TimeOut);
    } else if (m_activeSenseWaiting) {
        startActiveSense();
        // Must follow startActiveSense(), which clears the flag; in the other order the retry
        // would repeat without end. The first time-out restarts the wait, the second reports
        // TimeOut.
        m_activeSenseRetried = true;
    }
}

void CIdentityRequest::onHeartBeat()
{
    m_activeSenseWaiting = false;
    m_activeSenseTimer->stopTimer();
    requestIdentity();
}

void CIdentityRequest::requestIdentity()
{
    m_identityRetried = false;
    if (!m_identityTimer->isRunning())
        m_identityTimer->start();
    // Set before the request goes out, so that a quick reply already finds it.
    m_identityWaiting = true;
    m_identityTimer->startTimer();
    m_memApi->MAPI_sendMIDI(kRequest, sizeof kRequest);
}

void CIdentityRequest::timeOutErr()
{
    if (m_identityRetried) {
        m_identityWaiting = false;
        emit emitTimeOutErr(Bulk::TimeOut);
    } else if (m_identityWaiting) {
        requestIdentity();
        // Set after requestIdentity() for the same reason as in activeSenseTimeOut(): the request
        // is sent at most twice before TimeOut is reported.
        m_identityRetried = true;
    }
}

bool CIdentityRequest::takeReply(int length, const unsigned char* bytes)
{
    // The exact length of 15 also covers the reads up to byte 10 below.
    if (bytes == nullptr || length != 15 || bytes[1] != 0x7E)
        return false;
    // Taken once: a second reply finds nobody waiting.
    if (!m_identityWaiting.exchange(false))
        return false;
    // For example 4C 06 02 at bytes 8 to 10 is accepted as version 2. Other hardware also uses up
    // the wait, but its message is not consumed.
    const bool member = (bytes[8] == 0x4C || bytes[8] == 0x4D) && bytes[9] == 0x06;
    if (!member) {
        emit emitIncorrectHardware();
        return false;
    }
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_machineVersion = bytes[10];
    }
    m_identityTimer->stopTimer();
    // Outside the lock: a receiver may ask machineVersion().
    emit emitMachineVersion(bytes[10]);
    return true;
}
