/*
 * Keeps two maps in step, from memory and key to proxies and from proxy back to its registrations,
 * and calls the proxies when a value changes. notify calls them directly under the registry lock,
 * while post queues one call that deliverPosted makes later without the lock. Each successful
 * removal raises a counter and each new proxy entry gets its own generation number; these let a
 * running loop or a queued call notice that its proxy has gone.
 */
#include "platform/memapi/ObserverRegistry.h"

#include "platform/memapi/StdIMemAPI.h"
#include "platform/memapi/TMemProxyBasic.h"
#include "platform/qtoptserver/CAppServer.h"
#include "platform/qtoptserver/TMarshallEvent.h"

#include <QCoreApplication>
#include <QVarLengthArray>

#include <algorithm>
#include <mutex>

namespace MemApiInternal {

ObserverRegistry& ObserverRegistry::instance()
{
    // Never destroyed: proxies with static lifetime may unregister at exit.
    static ObserverRegistry* registry = new ObserverRegistry;
    return *registry;
}

void ObserverRegistry::add(const StdIMemAPI* mem, std::uint32_t key, TMemProxyBasic* proxy)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const MemKey mk{mem, key};
    std::vector<TMemProxyBasic*>& proxies = m_byKey[mk];
    // A repeated registration changes nothing; without this test the proxy would be called twice
    // for one change.
    if (std::find(proxies.begin(), proxies.end(), proxy) != proxies.end())
        return;
    proxies.push_back(proxy);
    // Only a new entry gets a generation. Further keys of the same proxy keep it, so a call
    // already queued stays valid.
    auto [it, inserted] = m_byProxy.try_emplace(proxy);
    if (inserted)
        it->second.generation = m_nextGeneration++;
    it->second.registrations.push_back(mk);
}

void ObserverRegistry::dropFromKey(const MemKey& mk, TMemProxyBasic* proxy)
{
    auto it = m_byKey.find(mk);
    if (it == m_byKey.end())
        return;
    std::erase(it->second, proxy);
    // Empty lists are erased, so a key present in m_byKey means at least one observer;
    // hasObservers relies on that.
    if (it->second.empty())
        m_byKey.erase(it);
}

bool ObserverRegistry::remove(const StdIMemAPI* mem, std::uint32_t key, TMemProxyBasic* proxy)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto entry = m_byProxy.find(proxy);
    if (entry == m_byProxy.end())
        return false;
    const MemKey mk{mem, key};
    if (std::erase(entry->second.registrations, mk) == 0)
        return false;
    dropFromKey(mk, proxy);
    if (entry->second.registrations.empty())
        m_byProxy.erase(entry);
    ++m_removals;
    return true;
}

void ObserverRegistry::removeProxy(TMemProxyBasic* proxy)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto entry = m_byProxy.find(proxy);
    if (entry == m_byProxy.end())
        return;
    for (const MemKey& mk : entry->second.registrations)
        dropFromKey(mk, proxy);
    m_byProxy.erase(entry);
    ++m_removals;
}

void ObserverRegistry::removeMemory(const StdIMemAPI* mem)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const IMemAPI* face = mem;
    for (auto entry = m_byProxy.begin(); entry != m_byProxy.end();) {
        std::vector<MemKey>& regs = entry->second.registrations;
        // A proxy may be registered with several memories: only the registrations of this one go,
        // and the proxy loses its memory pointer only if it still points here.
        const auto removed = std::erase_if(regs, [mem](const MemKey& mk) { return mk.mem == mem; });
        if (removed != 0 && entry->first->memAPI() == face)
            entry->first->setMemAPI(nullptr);
        entry = regs.empty() ? m_byProxy.erase(entry) : std::next(entry);
    }
    std::erase_if(m_byKey, [mem](const auto& item) { return item.first.mem == mem; });
    ++m_removals;
}

void ObserverRegistry::notify(const StdIMemAPI* mem, std::uint32_t key)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_byKey.find(MemKey{mem, key});
    if (it == m_byKey.end())
        return;
    // A callback may unregister (itself or another proxy) on this thread:
    // work on a copy, and re-check the rest once anything was removed.
    const QVarLengthArray<TMemProxyBasic*, 8> proxies(it->second.begin(), it->second.end());
    // Suppose proxies A, B and C are copied and A's callback unregisters B: the counter now
    // differs, B is no longer found and is skipped, and C is still called. A proxy added by a
    // callback is not in the copy and waits for the next change.
    const std::uint64_t removals = m_removals;
    for (TMemProxyBasic* proxy : proxies) {
        if (m_removals != removals) {
            auto now = m_byKey.find(MemKey{mem, key});
            if (now == m_byKey.end())
                return;
            if (std::find(now->second.begin(), now->second.end(), proxy) == now->second.end())
                continue;
        }
        proxy->process(nullptr, 0, 0);
    }
}

bool ObserverRegistry::hasObservers(const StdIMemAPI* mem, std::uint32_t key)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_byKey.find(MemKey{mem, key}) != m_byKey.end();
}

std::int32_t ObserverRegistry::post(TMemProxyBasic* proxy)
{
    std::uint64_t generation = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        auto entry = m_byProxy.find(proxy);
        if (entry == m_byProxy.end())
            return E_FAIL;
        // A call is already queued and will see the value current when it runs, so ten posts
        // before delivery make one call.
        if (entry->second.postPending)
            return 0;
        entry->second.postPending = true;
        generation = entry->second.generation;
    }
    QObject* app = QCoreApplication::instance();
    const bool posted = app != nullptr && CAppServer::post(new TMarshallEvent(app, [this, proxy, generation](QObject*) {
                            deliverPosted(proxy, generation);
                        }));
    if (posted)
        return 0;
    // Posting failed: without this reset every later post for the entry would count as already
    // queued. The generation test leaves a newer entry for the same address alone.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto entry = m_byProxy.find(proxy);
    if (entry != m_byProxy.end() && entry->second.generation == generation)
        entry->second.postPending = false;
    return E_FAIL;
}

void ObserverRegistry::deliverPosted(TMemProxyBasic* proxy, std::uint64_t generation)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        auto entry = m_byProxy.find(proxy);
        if (entry == m_byProxy.end() || entry->second.generation != generation)
            return;
        // Cleared before process runs, so a post made from then on queues a fresh call instead of
        // being swallowed.
        entry->second.postPending = false;
    }
    // GUI thread, outside the registry lock: the proxy reads the memory,
    // whose mutex comes first in the lock order. Proxies that post live on
    // this thread, so none is destroyed between the check and the call.
    proxy->process(nullptr, 0, 0);
}

} // namespace MemApiInternal
