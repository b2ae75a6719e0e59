#include "modeltree/EventServerCommand.h"

#include "eventports/EventPort.h"
#include "eventports/MemoryHolder.h"
#include "eventports/ResultCodes.h"

namespace UtilSrv {
namespace {

std::unique_ptr<EvtSrv::MemoryHolder> copyOf(const EvtSrv::MemoryHolder* request)
{
    return std::unique_ptr<EvtSrv::MemoryHolder>(request != nullptr ? request->duplicate() : nullptr);
}

} // namespace

EventServerCommand::EventServerCommand(EvtSrv::EventPort* port, std::uint32_t executeType,
                                       const EvtSrv::MemoryHolder* executeRequest, std::uint32_t unexecuteType,
                                       const EvtSrv::MemoryHolder* unexecuteRequest, EvtSrv::MemoryHolder* reply)
    : m_port(port)
    , m_executeType(executeType)
    , m_executeRequest(copyOf(executeRequest))
    , m_unexecuteType(unexecuteType)
    , m_unexecuteRequest(copyOf(unexecuteRequest))
    , m_reply(reply)
{
}

EventServerCommand::~EventServerCommand() = default;

bool EventServerCommand::execute()
{
    return send(m_executeType, m_executeRequest.get());
}

bool EventServerCommand::unexecute()
{
    return send(m_unexecuteType, m_unexecuteRequest.get());
}

bool EventServerCommand::send(std::uint32_t type, EvtSrv::MemoryHolder* request)
{
    if (m_port == nullptr)
        return false;
    if (request != nullptr)
        request->rewind();
    return m_port->sendServerPort(type, request, m_reply.get(), EvtSrv::EvtBehave_Void) == EvtSrv::EvtRes_Success;
}

} // namespace UtilSrv
