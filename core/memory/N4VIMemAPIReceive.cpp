#include "core/memory/N4VIMemAPI.h"
#include "core/midi/MidiReceive.h"
#include "core/midi/ReceiveThreads.h"
#include "core/midi/SyncManager.h"

#include <QMetaObject>

#include <shared_mutex>

// The memory's side of the receive path.

void N4VIMemAPI::waitReceiveIdle()
{
    // Set once by the initialisation; the wait is bounded by the timing
    // record's receive-idle limit.
    if (auto* thread = qobject_cast<CMidiReceiveThread*>(m_owned.receiveThread))
        thread->waitUntilIdle();
}

std::int64_t N4VIMemAPI::receivedMessageCount() const
{
    std::shared_lock<std::shared_mutex> guard(m_receiveGuard);
    auto* thread = qobject_cast<CMidiReceiveThread*>(m_owned.receiveThread);
    return thread != nullptr ? thread->acceptedCount() : 0;
}

void N4VIMemAPI::setSendSuppressed(bool suppressed)
{
    m_sendSuppressed = suppressed;
}

void N4VIMemAPI::setSelfCompare(bool on)
{
    {
        QMutexLocker lock(&memoryMutex());
        m_selfCompare = on;
    }
    QObject* facade = MAPI_qself();
    if (facade != nullptr && facade->metaObject()->indexOfSignal("selfCompare(bool)") >= 0)
        QMetaObject::invokeMethod(facade, "selfCompare", Qt::DirectConnection, Q_ARG(bool, on));
}

CMidiReceive* N4VIMemAPI::midiReceive() const
{
    return qobject_cast<CMidiReceive*>(m_owned.midiReceive);
}

CAutoSyncManager* N4VIMemAPI::autoSyncManager()
{
    return qobject_cast<CAutoSyncManager*>(m_owned.autoSyncManager);
}

CDataSyncManager* N4VIMemAPI::dataSyncManager()
{
    return qobject_cast<CDataSyncManager*>(m_owned.dataSyncManager);
}

std::int32_t N4VIMemAPI::MAPI_startTotalRecall(int, int, int, ITotalRecallCallback* callback)
{
    // The teardown takes the recall under the mutex after it marked closing
    // down, and ends and waits for every start it did not find refused.
    CTotalRecall* recall = nullptr;
    {
        QMutexLocker lock(&memoryMutex());
        if (closingDown())
            return 0;
        recall = qobject_cast<CTotalRecall*>(m_owned.totalRecall);
        if (recall != nullptr && !recall->admit())
            recall = nullptr;
    }
    if (recall != nullptr)
        recall->startAdmitted(callback);
    return 0;
}

void N4VIMemAPI::MAPI_abortTotalRecall()
{
    CTotalRecall* recall = nullptr;
    {
        QMutexLocker lock(&memoryMutex());
        recall = qobject_cast<CTotalRecall*>(m_owned.totalRecall);
    }
    if (recall != nullptr)
        recall->abort();
}
