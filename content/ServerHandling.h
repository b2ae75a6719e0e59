#pragma once

// What the content server's request handlers share: reading a request's
// payload, writing a reply, and holding the port manager's lock. Internal
// to the library (the server's own .cpp files); nothing here is exported.
//
// Plain functions of the handler's thread.

#include "content/ContentRequest.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"

#include <cstdint>

namespace ContSrv::Handling {

// Decodes a request's payload; false for a missing or broken one.
template <class P> bool readRequest(EvtSrv::MemoryHolder* request, P& payload)
{
    return request != nullptr && Request::decode(*request, payload) == ContRes_Success;
}

// Replaces the reply (when the sender waits for one) by payload.
template <class P> void writeReply(EvtSrv::MemoryHolder* reply, const P& payload)
{
    if (reply == nullptr)
        return;
    reply->clear();
    Request::encode(*reply, payload);
}

// Replaces the reply (when the sender waits for one) by a result.
inline void writeResult(EvtSrv::MemoryHolder* reply, std::uint32_t result)
{
    writeReply(reply, Request::Result{result});
}

// The reply of the project requests (open, load and save).
inline void writeProjectReply(EvtSrv::MemoryHolder* reply, std::uint32_t result, std::uint32_t projectId)
{
    writeReply(reply, Request::ResultAndProjectId{result, projectId});
}

// readRequest, or the reply ContRes_InvalidParameter and false.
template <class P> bool readOrRefuse(EvtSrv::MemoryHolder* request, P& payload, EvtSrv::MemoryHolder* reply)
{
    if (readRequest(request, payload))
        return true;
    writeResult(reply, ContRes_InvalidParameter);
    return false;
}

// readRequest, or the project reply ContRes_InvalidParameter and false.
template <class P> bool readOrRefuseProject(EvtSrv::MemoryHolder* request, P& payload, EvtSrv::MemoryHolder* reply)
{
    if (readRequest(request, payload))
        return true;
    writeProjectReply(reply, ContRes_InvalidParameter, ProjectId_Void);
    return false;
}

// The port manager's lock for the guard's lifetime: none without a manager
// or when not taken. The lock is recursive, so a holder may take it again.
class ManagerLock {
public:
    explicit ManagerLock(EvtSrv::EventPortManager* manager, bool take = true)
        : m_manager(take ? manager : nullptr)
    {
        if (m_manager != nullptr)
            m_manager->lock();
    }
    ~ManagerLock()
    {
        if (m_manager != nullptr)
            m_manager->unlock();
    }
    ManagerLock(const ManagerLock&) = delete;
    ManagerLock& operator=(const ManagerLock&) = delete;

private:
    EvtSrv::EventPortManager* m_manager;
};

} // namespace ContSrv::Handling
