#include "core/midi/BulkSender.h"

#include "core/memory/N4VIMemAPI.h"
#include "core/midi/TimerThreads.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutexLocker>

namespace {

constexpr std::int16_t kEditorStateBlock = 202;
constexpr std::int16_t kOnlineParam = 3;
constexpr int kOnline = 2;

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
    wait();
}

bool CSynchronousBulkSender::online() const
{
    return m_memApi->MAPI_getIndParam(kEditorStateBlock, kOnlineParam, 0) == kOnline;
}

bool CSynchronousBulkSender::queueBulk(int kind, int number)
{
    const CoreTiming& timing = m_memApi->timing();
    const QDeadlineTimer limit = CoreTiming::deadline(timing.bulkSenderLimitMs);
    while (!m_memApi->beginBulk()) {
        if (limit.hasExpired())
            return false;
        if (onGuiThread())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(static_cast<unsigned long>(timing.bulkSenderPollMs));
    }
    {
        QMutexLocker lock(&m_lock);
        m_pending.append({kind, number});
    }
    // The bracket was taken only to wait for a quiet moment.
    m_memApi->endBulk();
    return true;
}

void CSynchronousBulkSender::sendAndWait()
{
    // The memory's mutex is never taken under m_lock.
    const bool isOnline = online();
    QMutexLocker lock(&m_lock);
    if (!isOnline) {
        m_pending.clear();
        return;
    }
    if (m_pending.isEmpty())
        return;
    m_batchDone = false;
    if (!isRunning())
        start();
    const CoreTiming& timing = m_memApi->timing();
    const QDeadlineTimer limit = CoreTiming::deadline(timing.bulkSenderLimitMs);
    const bool gui = onGuiThread();
    while (!m_batchDone && !limit.hasExpired()) {
        if (!gui) {
            m_finishedCondition.wait(&m_lock, limit);
            continue;
        }
        // A bulk end marshalled to this thread must still reach us.
        QDeadlineTimer slice = CoreTiming::deadline(timing.guiWaitSliceMs);
        if (limit.deadline() < slice.deadline())
            slice = limit;
        m_finishedCondition.wait(&m_lock, slice);
        lock.unlock();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        lock.relock();
    }
}

int CSynchronousBulkSender::pendingCount() const
{
    QMutexLocker lock(&m_lock);
    return static_cast<int>(m_pending.size());
}

void CSynchronousBulkSender::finishBatch()
{
    m_batchDone = true;
    m_finishedCondition.wakeAll();
}

void CSynchronousBulkSender::run()
{
    {
        QMutexLocker lock(&m_lock);
        if (m_pending.isEmpty()) {
            finishBatch();
            return;
        }
    }
    const CoreTiming& timing = m_memApi->timing();
    const QDeadlineTimer limit = CoreTiming::deadline(timing.bulkSenderLimitMs);
    while (!m_memApi->beginBulk()) {
        if (limit.hasExpired()) {
            QMutexLocker lock(&m_lock);
            m_pending.clear();
            finishBatch();
            return;
        }
        QThread::msleep(static_cast<unsigned long>(timing.bulkSenderPollMs));
    }
    if (!online()) {
        {
            QMutexLocker lock(&m_lock);
            m_pending.clear();
        }
        m_memApi->endBulk();
        QMutexLocker lock(&m_lock);
        finishBatch();
        return;
    }
    {
        QMutexLocker lock(&m_lock);
        m_running = true;
    }
    for (;;) {
        Job job{};
        {
            QMutexLocker lock(&m_lock);
            if (m_pending.isEmpty())
                break;
            job = m_pending.takeFirst();
        }
        m_memApi->queueBulkBlock(job.kind, job.number);
    }
    // The instrument's acknowledges drive the following blocks.
    m_memApi->transmitNextBulkBlock();
}

void CSynchronousBulkSender::bulkEnded(bool ok)
{
    {
        QMutexLocker lock(&m_lock);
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
    QMutexLocker lock(&m_lock);
    finishBatch();
}

// --- CIdentityRequest ------------------------------------------------------------

CIdentityRequest::CIdentityRequest(N4VIMemAPI* memory)
    : m_memApi(memory)
    , m_identityTimer(new CTimerThread(memory->timing().identityReplyWaitMs, this))
    , m_activeSenseTimer(new CTimerThread(memory->timing().identityHeartBeatWaitMs, this))
{
    Bulk::registerErrorMetaType();
    connect(m_identityTimer, &CTimerThread::timeOut, this, &CIdentityRequest::timeOutErr);
    connect(m_activeSenseTimer, &CTimerThread::timeOut, this, &CIdentityRequest::activeSenseTimeOut);
}

CIdentityRequest::~CIdentityRequest()
{
    // The timers are children: their destructors stop their threads.
    delete m_identityTimer;
    delete m_activeSenseTimer;
}

int CIdentityRequest::machineVersion() const
{
    QMutexLocker lock(&m_lock);
    return m_machineVersion;
}

void CIdentityRequest::startActiveSense()
{
    m_activeSenseRetried = false;
    if (!m_activeSenseTimer->isRunning())
        m_activeSenseTimer->start();
    m_activeSenseTimer->startTimer();
    QObject* facade = m_memApi->MAPI_qself();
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
        m_identityRetried = true;
    }
}

bool CIdentityRequest::takeReply(int length, const unsigned char* bytes)
{
    if (bytes == nullptr || length != 15 || bytes[1] != 0x7E)
        return false;
    // Taken once: a second reply finds nobody waiting.
    if (!m_identityWaiting.exchange(false))
        return false;
    const bool member = (bytes[8] == 0x4C || bytes[8] == 0x4D) && bytes[9] == 0x06;
    if (!member) {
        emit emitIncorrectHardware();
        return false;
    }
    {
        QMutexLocker lock(&m_lock);
        m_machineVersion = bytes[10];
    }
    m_identityTimer->stopTimer();
    // Outside the lock: a receiver may ask machineVersion().
    emit emitMachineVersion(bytes[10]);
    return true;
}
