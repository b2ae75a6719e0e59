#pragma once

// The observers of every memory of the process: (memory, key) -> proxies and
// proxy -> registrations. Internal to the library.

#include "platform/memapi/IMemAPI.h"

#include <mutex>

#include <cstdint>
#include <unordered_map>
#include <vector>

class StdIMemAPI;
class TMemProxyBasic;

namespace MemApiInternal {

class ObserverRegistry {
public:
    static ObserverRegistry& instance();

    // Adds the registration (once per memory, key and proxy). The caller
    // reports to the proxy after this returns (outside the registry lock).
    void add(const StdIMemAPI* mem, std::uint32_t key, TMemProxyBasic* proxy);
    // Answers false when there was no such registration.
    bool remove(const StdIMemAPI* mem, std::uint32_t key, TMemProxyBasic* proxy);
    void removeProxy(TMemProxyBasic* proxy);
    // The memory is going: drop its registrations and clear the memory
    // pointer of the proxies bound to it.
    void removeMemory(const StdIMemAPI* mem);

    // Calls process(nullptr, 0, 0) on every proxy of (mem, key) while the
    // registry lock is held, so an unregistering thread waits for it.
    void notify(const StdIMemAPI* mem, std::uint32_t key);

    bool hasObservers(const StdIMemAPI* mem, std::uint32_t key);

    // Coalesced posts: see MAPI_postObserverEvent.
    std::int32_t post(TMemProxyBasic* proxy);

private:
    struct MemKey {
        const StdIMemAPI* mem;
        std::uint32_t key;
        bool operator==(const MemKey&) const = default;
    };
    struct MemKeyHash {
        std::size_t operator()(const MemKey& k) const noexcept
        {
            return std::hash<const void*>()(k.mem) ^ (static_cast<std::size_t>(k.key) * 0x9E3779B97F4A7C15ull);
        }
    };
    struct ProxyEntry {
        std::vector<MemKey> registrations;
        // Unique per entry: a posted call made for an earlier entry (a proxy
        // unregistered, or another object at the same address) is dropped.
        std::uint64_t generation = 0;
        bool postPending = false;
    };

    void deliverPosted(TMemProxyBasic* proxy, std::uint64_t generation);
    void dropFromKey(const MemKey& mk, TMemProxyBasic* proxy);

    // Guards everything below; taken after a memory's mutex, never before.
    std::recursive_mutex m_mutex;
    std::unordered_map<MemKey, std::vector<TMemProxyBasic*>, MemKeyHash> m_byKey;
    std::unordered_map<TMemProxyBasic*, ProxyEntry> m_byProxy;
    std::uint64_t m_nextGeneration = 1;
    // Raised by every removal, so a notification loop notices that a proxy
    // it is about to call may have gone (removed by an earlier callback).
    std::uint64_t m_removals = 0;
};

} // namespace MemApiInternal
