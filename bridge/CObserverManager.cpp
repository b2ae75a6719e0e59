/*
 * Keeps one table from parameter id to observer record and another from address to id. A look-up
 * by address goes through both, so it gives the observer registered under the id now and not the
 * one present at the last refresh. Registering and unregistering touch only the id table and the
 * cache; refresh alone fills the address table. Records point at observers without owning them, so
 * an observer has to be unregistered before it is deleted.
 */
#include "bridge/CObserverManager.h"

#include "bridge/CVSTObserver.h"
#include "core/memory/N4VIMemAPI.h"

#include <mutex>

CObserverManager::CObserverManager() = default;

CObserverManager::~CObserverManager() = default;

void CObserverManager::registerObserver(CVSTObserver* observer)
{
    if (observer == nullptr)
        return;
    std::unique_lock lock(m_lock);
    const ParamID id = observer->getId();
    // Registering the same observer twice changes nothing. Another observer under a known id takes
    // its place, and the cache must let go of the old record first, or observerOf would go on
    // returning the replaced observer.
    if (const Record* previous = m_ids.value(id, nullptr)) {
        if (previous->observer == observer)
            return;
        recordRemoved(previous);
    }
    // The vector holds pointers, so a record keeps its address when the vector grows, and the
    // table and the cache can point at it.
    m_records.push_back(std::make_unique<Record>(Record{id, observer}));
    m_ids.insert(id, m_records.back().get());
}

void CObserverManager::unregisterObserver(CVSTObserver* observer)
{
    if (observer == nullptr)
        return;
    std::unique_lock lock(m_lock);
    const auto found = m_ids.constFind(observer->getId());
    // The observer is compared as well as the id. If A and then B registered as id 7, a late
    // unregister of A must leave B in place.
    if (found == m_ids.cend() || (*found)->observer != observer)
        return;
    recordRemoved(*found);
    m_ids.erase(found);
}

QList<CVSTObserver*> CObserverManager::observers() const
{
    std::shared_lock lock(m_lock);
    QList<CVSTObserver*> list;
    list.reserve(m_ids.size());
    for (const Record* record : m_ids)
        list.append(record->observer);
    return list;
}

const CObserverManager::Record* CObserverManager::recordOf(ParamID id) const
{
    return m_ids.value(id, nullptr);
}

// ---------------------------------------------------------------------------

CVSTObserverManager::CVSTObserverManager(N4VIMemAPI* memory)
    : m_memory(memory)
{
}

void CVSTObserverManager::registerObserver(CVSTObserver* observer)
{
    CObserverManager::registerObserver(observer);
}

void CVSTObserverManager::unregisterObserver(CVSTObserver* observer)
{
    CObserverManager::unregisterObserver(observer);
}

void CVSTObserverManager::recordRemoved(const Record* record)
{
    // Clears the cache only if it holds this very record. The exchange writes into its first
    // argument when it fails, hence the local copy.
    const Record* expected = record;
    m_cache.compare_exchange_strong(expected, nullptr);
}

bool CVSTObserverManager::memoryClosing() const
{
    // An answer of 0 means closing. Without a memory the look-ups still work.
    return m_memory != nullptr && m_memory->MAPI_closingDown(false) == 0;
}

CVSTObserver* CVSTObserverManager::observerOf(ParamID id) const
{
    if (memoryClosing())
        return nullptr;
    // The path without the lock: acquire pairs with the release store below, so the record's
    // fields are complete when the pointer is seen. Another id in the cache leads to the locked
    // look-up.
    if (const Record* cached = m_cache.load(std::memory_order_acquire); cached != nullptr && cached->id == id)
        return cached->observer;
    std::shared_lock lock(m_lock);
    const Record* record = recordOf(id);
    if (record == nullptr)
        return nullptr;
    // Set while the read lock keeps the record registered, so a removal
    // that follows also clears the cache.
    m_cache.store(record, std::memory_order_release);
    return record->observer;
}

CVSTObserver* CVSTObserverManager::observerAt(std::int32_t block, std::int32_t param, std::int32_t channel) const
{
    if (memoryClosing())
        return nullptr;
    std::shared_lock lock(m_lock);
    const auto byBlock = m_addresses.constFind(block);
    if (byBlock == m_addresses.cend())
        return nullptr;
    const auto byParam = byBlock->constFind(param);
    if (byParam == byBlock->cend())
        return nullptr;
    const auto byChannel = byParam->constFind(channel);
    if (byChannel == byParam->cend())
        return nullptr;
    // The id may have been unregistered since the map was built, in which case there is no record
    // and the answer is null.
    const Record* record = recordOf(*byChannel);
    return record != nullptr ? record->observer : nullptr;
}

void CVSTObserverManager::refresh()
{
    const QList<CVSTObserver*> snapshot = observers();
    {
        // The old map goes first, so a look-up by address finds nothing while the values are being
        // handed out.
        std::unique_lock lock(m_lock);
        m_addresses.clear();
    }
    // The host hears each value without any lock of the manager held: its
    // controller may ask the connection for values meanwhile.
    QHash<std::int32_t, QHash<std::int32_t, QHash<std::int32_t, ParamID>>> addresses;
    for (CVSTObserver* observer : snapshot) {
        const ParamID id = observer->getId();
        const std::int32_t value = m_memory != nullptr ? m_memory->getHostParameterValue(id, nullptr) : 0;
        observer->setLastValue(value);
        observer->performEdit(value);
        // When two observers share an address, the one later in the snapshot keeps it.
        addresses[observer->getBlock()][observer->getParam()][observer->getChannel()] = id;
    }
    std::unique_lock lock(m_lock);
    m_addresses = std::move(addresses);
}

void CVSTObserverManager::forgetAddresses()
{
    std::unique_lock lock(m_lock);
    m_addresses.clear();
    // Registrations stay: observerOf still answers and fills the cache again, while observerAt
    // gives null until the next refresh.
    m_cache.store(nullptr, std::memory_order_release);
}

bool CVSTObserverManager::hasAddressMap() const
{
    std::shared_lock lock(m_lock);
    return !m_addresses.isEmpty();
}
