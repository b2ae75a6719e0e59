#pragma once

#include "platform/memapi/IMemAPI.h"
#include "platform/memapi/memapi_export.h"

#include <atomic>
#include <cstdint>

// The observer unit: what a memory calls when a watched address changes.
//
// process may be called on any thread (a memory tells observers on the
// thread that changed the value) and must never block; widgets only post
// (MAPI_postObserverEvent) or read. A class that implements process must
// call unregisterEverywhere() first thing in its own destructor: by the
// time this base's destructor runs, the derived part is gone, and a
// notification arriving from another thread in between would reach it
// half-destroyed. Unregistering waits for a notification in progress.
class MEMAPI_API TMemProxyBasic {
public:
    TMemProxyBasic();
    // op: -1 value in extra; 0 changed (re-read); 1 reset to the default;
    // 2 paste from the record stream in data; 3 copy into it; 4 the
    // alternative default.
    virtual void process(const Q_UINT8* data, int op, Q_UINT32 extra) = 0;
    virtual ~TMemProxyBasic();
    TMemProxyBasic(const TMemProxyBasic&) = delete;
    TMemProxyBasic& operator=(const TMemProxyBasic&) = delete;

    // The memory this proxy is bound to; null until bound, and again once
    // that memory is destroyed.
    IMemAPI* memAPI() const { return m_memAPI.load(std::memory_order_acquire); }
    void setMemAPI(IMemAPI* mem) { m_memAPI.store(mem, std::memory_order_release); }

    // Removes every registration of this proxy in every memory and cancels
    // its posted calls. Safe to call more than once.
    void unregisterEverywhere();

private:
    std::atomic<IMemAPI*> m_memAPI{nullptr};
};

// Any thread: asks for one process(nullptr, 0, 0) on the GUI thread. Posts
// are coalesced: while one is pending, further ones add nothing. The call
// is made only if the proxy is still registered then (a proxy destroyed or
// unregistered meanwhile is never called). Answers 0 when posted or already
// pending, E_FAIL for a proxy that is not registered or when there is no
// application (nothing posted).
MEMAPI_API std::int32_t MAPI_postObserverEvent(IMemAPI* mem, TMemProxyBasic* proxy);
