#pragma once

// UtilSrv::EventServerCommand: a command whose execute and undo each send
// one event to the servers of an event port.
//
// The command keeps its own copies of the two requests (the caller's holders
// are only read) and owns the reply holder it is given. It runs in the
// thread of the port's manager, like any other send of that port.

#include "eventports/cvlsyssrv_export.h"
#include "modeltree/Command.h"

#include <cstdint>
#include <memory>

namespace EvtSrv {
class EventPort;
class MemoryHolder;
} // namespace EvtSrv

namespace UtilSrv {

class CVLSYSSRV_API EventServerCommand : public Command {
public:
    // A null request sends the port manager's request holder; a null reply
    // makes both events asynchronous. reply is owned from here on.
    EventServerCommand(EvtSrv::EventPort* port, std::uint32_t executeType, const EvtSrv::MemoryHolder* executeRequest,
                       std::uint32_t unexecuteType, const EvtSrv::MemoryHolder* unexecuteRequest,
                       EvtSrv::MemoryHolder* reply);
    ~EventServerCommand() override;

    // True when the port's send to its servers answers EvtRes_Success.
    bool execute() override;
    bool unexecute() override;

    EvtSrv::MemoryHolder* getReplyHolder() const { return m_reply.get(); }

private:
    bool send(std::uint32_t type, EvtSrv::MemoryHolder* request);

    EvtSrv::EventPort* m_port;
    std::uint32_t m_executeType;
    std::unique_ptr<EvtSrv::MemoryHolder> m_executeRequest;
    std::uint32_t m_unexecuteType;
    std::unique_ptr<EvtSrv::MemoryHolder> m_unexecuteRequest;
    std::unique_ptr<EvtSrv::MemoryHolder> m_reply;
};

} // namespace UtilSrv
