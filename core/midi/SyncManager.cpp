#include "core/midi/SyncManager.h"

#include "core/memory/N4VIMemAPI.h"

CSyncManager::CSyncManager(N4VIMemAPI* memApi)
    : m_memApi(memApi)
{
    connect(this, &CSyncManager::forceSyncError, this, &CSyncManager::slotSyncError);
}

CSyncManager::~CSyncManager() = default;

bool CSyncManager::start()
{
    return false;
}

void CSyncManager::checkFinished()
{
    m_featureQueue.clear();
}

void CSyncManager::finish(bool)
{
}

void CSyncManager::progressed(int)
{
}

void CSyncManager::errorOccured(Bulk::Error error)
{
    emit syncError(error);
}

void CSyncManager::slotBulkEnd(bool ok)
{
    finish(ok);
}

void CSyncManager::slotSyncError()
{
    errorOccured(Bulk::BrokenOff);
}

CAutoSyncManager::CAutoSyncManager(N4VIMemAPI* memApi)
    : CSyncManager(memApi)
{
}

CAutoSyncManager::~CAutoSyncManager() = default;

bool CAutoSyncManager::start()
{
    return false;
}

void CAutoSyncManager::recieveMachineVer(int)
{
}

void CAutoSyncManager::receiveIncorrectHardware()
{
    errorOccured(Bulk::IncorrectHardware);
}

void CAutoSyncManager::onSyncEnded(int)
{
    m_state = 2;
}
