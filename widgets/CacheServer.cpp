/*
 * Counts the uses of data shared by name. find and enter take no lock and leave useCount alone,
 * while cachedCount locks the non-recursive mutex itself, so calling it with mutex() held
 * deadlocks.
 */
#include "widgets/CacheServer.h"

#include <QMutexLocker>

TCacheServer::~TCacheServer()
{
    QMutexLocker lock(&m_mutex);
    for (TCachedData* data : std::as_const(m_cache)) {
        // With server null, a later release skips the map and mutex, both gone by then.
        data->server = nullptr;
        if (data->useCount <= 0)
            delete data;
    }
    m_cache.clear();
}

TCachedData* TCacheServer::find(const QString& name)
{
    return m_cache.value(name, nullptr);
}

void TCacheServer::enter(const QString& name, TCachedData* data)
{
    data->server = this;
    m_cache.insert(name, data);
}

int TCacheServer::cachedCount()
{
    QMutexLocker lock(&m_mutex);
    return static_cast<int>(m_cache.size());
}

void TCacheServer::release(TCachedData* data)
{
    if (data == nullptr)
        return;
    TCacheServer* server = data->server;
    if (server == nullptr) {
        if (--data->useCount <= 0)
            delete data;
        return;
    }
    QMutexLocker lock(&server->m_mutex);
    if (--data->useCount > 0)
        return;
    // Searched by pointer, since enter files data under its argument without setting data->name.
    for (auto it = server->m_cache.begin(); it != server->m_cache.end(); ++it) {
        if (it.value() == data) {
            server->m_cache.erase(it);
            break;
        }
    }
    delete data;
}
