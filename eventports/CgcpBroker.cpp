#include "eventports/CgcpBroker.h"

#include "eventports/MemoryHolder.h"
#include "eventports/ResultCodes.h"

namespace EvtSrv {
namespace {

// The caller's payload behind a message: the whole payload, or its rest
// from the holder's position.
void appendWhole(MemoryHolder& message, const MemoryHolder* holder)
{
    if (holder != nullptr && holder->getSize() > 0)
        message.concatenate(*holder);
}

void appendRest(MemoryHolder& message, const MemoryHolder* holder)
{
    if (holder != nullptr && holder->getRestSize() > 0)
        message.concatenateRest(*holder);
}

// What is left of request behind the values read so far, as a holder of its
// own whose position is at its payload.
MemoryHolder restOf(const MemoryHolder& request)
{
    MemoryHolder rest;
    appendRest(rest, &request);
    rest.rewind();
    return rest;
}

bool readIds(MemoryHolder& holder, std::uint32_t& first, std::uint32_t& second)
{
    return readULong(holder, first) && readULong(holder, second);
}

} // namespace

// ---------------------------------------------------------------------------
// CgcpBroker

CgcpBroker::CgcpBroker(EventPortManager* manager)
    : EventPort(manager)
{
}

std::uint32_t CgcpBroker::sendCgcpMakePublic(const char* portName, MemoryHolder* holder, std::uint32_t currentId,
                                             std::uint32_t& outId)
{
    MemoryHolder message, reply;
    writeString(message, portName != nullptr ? portName : "");
    writeULong(message, currentId);
    appendWhole(message, holder);
    const std::uint32_t sent = sendServerPort(EvtTyp_ToStation_MakePublic, &message, &reply, EvtBehave_Void);
    if (sent != EvtRes_Success)
        return sent;
    reply.rewind();
    std::uint32_t id = 0, result = 0;
    if (!readIds(reply, id, result))
        return EvtRes_UnknownError;
    outId = id;
    return result;
}

std::uint32_t CgcpBroker::sendCgcpMakeLocal(std::uint32_t id)
{
    MemoryHolder message;
    writeULong(message, id);
    return sendServerPort(EvtTyp_ToStation_MakeLocal, &message, nullptr, EvtBehave_Void);
}

std::uint32_t CgcpBroker::sendCgcpDisconnectRegisteredCarrier(std::uint32_t serverId, std::uint32_t clientId,
                                                              MemoryHolder* holder)
{
    MemoryHolder message;
    writeULong(message, serverId);
    writeULong(message, clientId);
    appendWhole(message, holder);
    return sendServerPort(EvtTyp_ToStation_DisconnectRegisteredCarrier, &message, nullptr, EvtBehave_Void);
}

std::uint32_t CgcpBroker::sendCgcpConnect(const char* clientName, const char* serverName, MemoryHolder* request,
                                          MemoryHolder* reply, std::uint32_t clientId, std::uint32_t& outClientId,
                                          std::uint32_t& outServerId)
{
    MemoryHolder message, scratch;
    writeString(message, clientName != nullptr ? clientName : "");
    writeString(message, serverName != nullptr ? serverName : "");
    writeULong(message, clientId);
    appendRest(message, request);
    MemoryHolder* answer = reply != nullptr ? reply : &scratch;
    const std::uint32_t sent = sendServerPort(EvtTyp_ToStation_Connect, &message, answer, EvtBehave_Void);
    if (sent != EvtRes_Success)
        return sent;
    answer->rewind();
    std::uint32_t serverId = 0, newClientId = 0, result = 0;
    if (!readIds(*answer, serverId, newClientId) || !readULong(*answer, result))
        return EvtRes_UnknownError;
    outServerId = serverId;
    outClientId = newClientId;
    MemoryHolder rest = restOf(*answer);
    *answer = rest;
    return result;
}

std::uint32_t CgcpBroker::sendCgcpDisconnect(std::uint32_t clientId, std::uint32_t serverId, MemoryHolder* holder)
{
    MemoryHolder message;
    writeULong(message, clientId);
    writeULong(message, serverId);
    appendWhole(message, holder);
    return sendServerPort(EvtTyp_ToStation_Disconnect, &message, nullptr, EvtBehave_Void);
}

std::uint32_t CgcpBroker::sendCgcpEvent(std::uint32_t sourceId, std::uint32_t targetId, std::uint32_t eventType,
                                        MemoryHolder* request, MemoryHolder* reply, std::uint32_t behave)
{
    MemoryHolder message;
    writeULong(message, sourceId);
    writeULong(message, targetId);
    writeULong(message, eventType);
    writeULong(message, behave);
    appendRest(message, request);
    return sendServerPort(EvtTyp_ToStation_Event, &message, reply, behave);
}

std::uint32_t CgcpBroker::receiveMain(const char*, std::uint32_t eventType, MemoryHolder* request, MemoryHolder*)
{
    if (request == nullptr)
        return EvtRes_DoNothing;
    std::uint32_t first = 0, second = 0, type = 0, behave = 0;
    switch (eventType) {
    case EvtTyp_ToManager_DisconnectRegisteredCarrier: {
        if (!readIds(*request, first, second))
            return EvtRes_DoNothing;
        MemoryHolder rest = restOf(*request);
        receiveCgcpDisconnectRegisteredCarrier(first, second, &rest);
        return EvtRes_Success;
    }
    case EvtTyp_ToManager_RegisterCarrier: {
        std::string clientName;
        if (!readString(*request, clientName) || !readIds(*request, first, second))
            return EvtRes_DoNothing;
        MemoryHolder rest = restOf(*request), answer;
        const std::uint32_t result = receiveCgcpRegisterCarrier(clientName.c_str(), first, second, &rest, &answer);
        MemoryHolder message;
        writeULong(message, second);
        writeULong(message, first);
        writeULong(message, result);
        appendWhole(message, &answer);
        sendServerPort(EvtTyp_ToStation_RegisterCarrierReturn, &message, nullptr, EvtBehave_Void);
        return EvtRes_Success;
    }
    case EvtTyp_ToManager_UnregisterCarrier: {
        if (!readIds(*request, first, second))
            return EvtRes_DoNothing;
        MemoryHolder rest = restOf(*request);
        receiveCgcpUnregisterCarrier(first, second, &rest);
        return EvtRes_Success;
    }
    case EvtTyp_ToManager_EventAsync:
    case EvtTyp_ToManager_EventSync: {
        if (!readIds(*request, first, second) || !readIds(*request, type, behave))
            return EvtRes_DoNothing;
        MemoryHolder rest = restOf(*request);
        if (eventType == EvtTyp_ToManager_EventAsync) {
            receiveCgcpEventAsync(first, second, type, &rest, behave);
            return EvtRes_Success;
        }
        MemoryHolder answer;
        const std::uint32_t result = receiveCgcpEventSync(first, second, type, &rest, &answer, behave);
        MemoryHolder message;
        writeULong(message, second);
        writeULong(message, first);
        writeULong(message, result);
        appendWhole(message, &answer);
        sendServerPort(EvtTyp_ToStation_EventSyncReturn, &message, nullptr, EvtBehave_Void);
        return EvtRes_Success;
    }
    default:
        return EvtRes_DoNothing;
    }
}

void CgcpBroker::receiveCgcpDisconnectRegisteredCarrier(std::uint32_t, std::uint32_t, MemoryHolder*)
{
}

std::uint32_t CgcpBroker::receiveCgcpRegisterCarrier(const char*, std::uint32_t, std::uint32_t, MemoryHolder*,
                                                     MemoryHolder*)
{
    return EvtRes_DoNothing;
}

void CgcpBroker::receiveCgcpUnregisterCarrier(std::uint32_t, std::uint32_t, MemoryHolder*)
{
}

void CgcpBroker::receiveCgcpEventAsync(std::uint32_t, std::uint32_t, std::uint32_t, MemoryHolder*, std::uint32_t)
{
}

std::uint32_t CgcpBroker::receiveCgcpEventSync(std::uint32_t, std::uint32_t, std::uint32_t, MemoryHolder*,
                                               MemoryHolder*, std::uint32_t)
{
    return EvtRes_DoNothing;
}

// ---------------------------------------------------------------------------
// CgcpBrokerServer

CgcpBrokerServer::CgcpBrokerServer(EventPortManager* manager)
    : EventPort(manager)
{
}

std::uint32_t CgcpBrokerServer::receiveMain(const char* senderName, std::uint32_t eventType, MemoryHolder* request,
                                            MemoryHolder* reply)
{
    if (request == nullptr)
        return EvtRes_DoNothing;
    std::uint32_t first = 0, second = 0, third = 0, behave = 0;
    switch (eventType) {
    case EvtTyp_ToStation_MakePublic: {
        std::string portName;
        if (!readString(*request, portName) || !readULong(*request, first))
            return EvtRes_DoNothing;
        MemoryHolder rest = restOf(*request);
        std::uint32_t outId = first;
        const std::uint32_t result = receiveCgcpMakePublic(senderName, portName.c_str(), &rest, first, outId);
        if (reply != nullptr) {
            reply->clear();
            writeULong(*reply, outId);
            writeULong(*reply, result);
        }
        return EvtRes_Success;
    }
    case EvtTyp_ToStation_MakeLocal:
        if (!readULong(*request, first))
            return EvtRes_DoNothing;
        receiveCgcpMakeLocal(first);
        return EvtRes_Success;
    case EvtTyp_ToStation_DisconnectRegisteredCarrier:
    case EvtTyp_ToStation_Disconnect: {
        if (!readIds(*request, first, second))
            return EvtRes_DoNothing;
        MemoryHolder rest = restOf(*request);
        if (eventType == EvtTyp_ToStation_Disconnect)
            receiveCgcpDisconnection(first, second, &rest);
        else
            receiveCgcpDisconnectRegisteredCarrier(first, second, &rest);
        return EvtRes_Success;
    }
    case EvtTyp_ToStation_Connect: {
        std::string clientName, serverName;
        if (!readString(*request, clientName) || !readString(*request, serverName) || !readULong(*request, first))
            return EvtRes_DoNothing;
        MemoryHolder rest = restOf(*request);
        receiveCgcpConnection(senderName, clientName.c_str(), serverName.c_str(), &rest, first);
        return EvtRes_DiscardReturn;
    }
    case EvtTyp_ToStation_RegisterCarrierReturn: {
        const std::uint32_t start = request->getPosition();
        if (!readIds(*request, first, second) || !readULong(*request, third))
            return EvtRes_DoNothing;
        request->seek(static_cast<std::int32_t>(start), 0);
        receiveCgcpRegisterCarrierReturn(senderName, first, second, third, request);
        return EvtRes_Success;
    }
    case EvtTyp_ToStation_Event: {
        if (!readIds(*request, first, second) || !readIds(*request, third, behave))
            return EvtRes_DoNothing;
        MemoryHolder rest = restOf(*request);
        receiveCgcpEvent(senderName, first, second, third, &rest, behave, reply != nullptr);
        return reply != nullptr ? EvtRes_DiscardReturn : EvtRes_Success;
    }
    case EvtTyp_ToStation_EventSyncReturn:
        if (!readIds(*request, first, second) || !readULong(*request, third))
            return EvtRes_DoNothing;
        receiveCgcpEventSyncReturn(first, second, third, request);
        return EvtRes_Success;
    default:
        return EvtRes_DoNothing;
    }
}

std::uint32_t CgcpBrokerServer::receiveCgcpMakePublic(const char*, const char*, MemoryHolder*, std::uint32_t,
                                                      std::uint32_t&)
{
    return EvtRes_DoNothing;
}

void CgcpBrokerServer::receiveCgcpMakeLocal(std::uint32_t)
{
}

void CgcpBrokerServer::receiveCgcpDisconnectRegisteredCarrier(std::uint32_t, std::uint32_t, MemoryHolder*)
{
}

void CgcpBrokerServer::receiveCgcpConnection(const char*, const char*, const char*, MemoryHolder*, std::uint32_t)
{
}

void CgcpBrokerServer::receiveCgcpDisconnection(std::uint32_t, std::uint32_t, MemoryHolder*)
{
}

void CgcpBrokerServer::receiveCgcpRegisterCarrierReturn(const char*, std::uint32_t, std::uint32_t, std::uint32_t,
                                                        MemoryHolder*)
{
}

void CgcpBrokerServer::receiveCgcpEvent(const char*, std::uint32_t, std::uint32_t, std::uint32_t, MemoryHolder*,
                                        std::uint32_t, bool)
{
}

void CgcpBrokerServer::receiveCgcpEventSyncReturn(std::uint32_t, std::uint32_t, std::uint32_t, MemoryHolder*)
{
}

std::uint32_t CgcpBrokerServer::sendCgcpDisconnectRegisteredCarrier(std::uint32_t clientIndex, MemoryHolder* holder,
                                                                    std::uint32_t clientId, std::uint32_t serverId)
{
    MemoryHolder message;
    writeULong(message, clientId);
    writeULong(message, serverId);
    appendWhole(message, holder);
    return sendClientPort(clientIndex, EvtTyp_ToManager_DisconnectRegisteredCarrier, &message, nullptr, EvtBehave_Void);
}

std::uint32_t CgcpBrokerServer::sendCgcpRegisterCarrier(std::uint32_t clientIndex, const char* clientName,
                                                        MemoryHolder* holder, std::uint32_t clientId,
                                                        std::uint32_t serverId)
{
    MemoryHolder message;
    writeString(message, clientName != nullptr ? clientName : "");
    writeULong(message, clientId);
    writeULong(message, serverId);
    appendRest(message, holder);
    return sendClientPort(clientIndex, EvtTyp_ToManager_RegisterCarrier, &message, nullptr, EvtBehave_Void);
}

std::uint32_t CgcpBrokerServer::sendCgcpUnregisterCarrier(std::uint32_t clientIndex, MemoryHolder* holder,
                                                          std::uint32_t clientId, std::uint32_t serverId)
{
    MemoryHolder message;
    writeULong(message, clientId);
    writeULong(message, serverId);
    appendWhole(message, holder);
    return sendClientPort(clientIndex, EvtTyp_ToManager_UnregisterCarrier, &message, nullptr, EvtBehave_Void);
}

std::uint32_t CgcpBrokerServer::sendCgcpEvent(std::uint32_t clientIndex, std::uint32_t sourceId, std::uint32_t targetId,
                                              std::uint32_t eventType, MemoryHolder* holder, std::uint32_t behave,
                                              bool synchronous)
{
    MemoryHolder message;
    writeULong(message, sourceId);
    writeULong(message, targetId);
    writeULong(message, eventType);
    writeULong(message, behave);
    appendRest(message, holder);
    return sendClientPort(clientIndex, synchronous ? EvtTyp_ToManager_EventSync : EvtTyp_ToManager_EventAsync, &message,
                          nullptr, behave);
}

std::uint32_t CgcpBrokerServer::sendCgcpReturnEvent(std::uint32_t clientIndex, std::uint32_t result,
                                                    MemoryHolder* holder)
{
    MemoryHolder answer;
    appendRest(answer, holder);
    answer.rewind();
    return sendClientPortReturn(clientIndex, result, &answer);
}

} // namespace EvtSrv
