#pragma once

// EvtSrv::CgcpBroker and EvtSrv::CgcpBrokerServer: the two ends of the
// brokered transport's messages.
//
// Every port manager that enables the brokered carrier owns a broker port
// that connects to the station port "Port_Cgcps" over another carrier; the
// station gives every brokered carrier a 32-bit id and routes by those ids.
// A message is an ordinary event whose type is one of the EvtTyp_ constants
// below and whose payload holds 32-bit values and texts (length, then the
// characters) in the holder's slots, with the caller's payload ("rest")
// behind.
//
// Both sides check every payload before they act: a message whose ids,
// names or values are cut short changes nothing and is answered DoNothing.
// Brokers and stations are ports of their manager's thread.

#include "eventports/EventPort.h"
#include "eventports/cvlsyssrv_export.h"

#include <cstdint>

namespace EvtSrv {

class MemoryHolder;

// The message set, shared by both ends.
struct CgcpMessages {
    static constexpr const char* CgcpStationName = "Port_Cgcps";
    static constexpr std::uint32_t CarrierId_Void = 0;

    static constexpr std::uint32_t EvtTyp_ToStation_MakePublic = 0;
    static constexpr std::uint32_t EvtTyp_ToStation_MakeLocal = 1;
    static constexpr std::uint32_t EvtTyp_ToStation_DisconnectRegisteredCarrier = 2;
    static constexpr std::uint32_t EvtTyp_ToManager_DisconnectRegisteredCarrier = 3;
    static constexpr std::uint32_t EvtTyp_ToStation_Connect = 10;
    static constexpr std::uint32_t EvtTyp_ToStation_Disconnect = 11;
    static constexpr std::uint32_t EvtTyp_ToManager_RegisterCarrier = 20;
    static constexpr std::uint32_t EvtTyp_ToStation_RegisterCarrierReturn = 21;
    static constexpr std::uint32_t EvtTyp_ToManager_UnregisterCarrier = 22;
    static constexpr std::uint32_t EvtTyp_ToStation_Event = 30;
    static constexpr std::uint32_t EvtTyp_ToManager_EventAsync = 31;
    static constexpr std::uint32_t EvtTyp_ToManager_EventSync = 32;
    static constexpr std::uint32_t EvtTyp_ToStation_EventSyncReturn = 33;
};

class CVLSYSSRV_API CgcpBroker : public EventPort, public CgcpMessages {
public:
    explicit CgcpBroker(EventPortManager* manager);

    // Type 0 (synchronous). On Success, outId gets the assigned id and the
    // result is the station's; otherwise the send's result, outId untouched.
    std::uint32_t sendCgcpMakePublic(const char* portName, MemoryHolder* holder, std::uint32_t currentId,
                                     std::uint32_t& outId);
    std::uint32_t sendCgcpMakeLocal(std::uint32_t id);
    std::uint32_t sendCgcpDisconnectRegisteredCarrier(std::uint32_t serverId, std::uint32_t clientId,
                                                      MemoryHolder* holder);
    // Type 10, answered late by the station. On Success the ids are read
    // from the reply, the result behind them is the result, and reply keeps
    // only what the server port answered.
    std::uint32_t sendCgcpConnect(const char* clientName, const char* serverName, MemoryHolder* request,
                                  MemoryHolder* reply, std::uint32_t clientId, std::uint32_t& outClientId,
                                  std::uint32_t& outServerId);
    std::uint32_t sendCgcpDisconnect(std::uint32_t clientId, std::uint32_t serverId, MemoryHolder* holder);
    // Type 30; with a reply holder the station answers late with the target
    // port's result and reply.
    std::uint32_t sendCgcpEvent(std::uint32_t sourceId, std::uint32_t targetId, std::uint32_t eventType,
                                MemoryHolder* request, MemoryHolder* reply, std::uint32_t behave);

    // The station's messages (3, 20, 22, 31, 32); any other type: DoNothing.
    std::uint32_t receiveMain(const char* senderName, std::uint32_t eventType, MemoryHolder* request,
                              MemoryHolder* reply) override;
    const char* getServerPortName() override { return CgcpStationName; }
    using EventPort::getServerPortName;

    virtual void receiveCgcpDisconnectRegisteredCarrier(std::uint32_t clientId, std::uint32_t serverId,
                                                        MemoryHolder* holder);
    virtual std::uint32_t receiveCgcpRegisterCarrier(const char* clientName, std::uint32_t clientId,
                                                     std::uint32_t serverId, MemoryHolder* holder,
                                                     MemoryHolder* answer);
    virtual void receiveCgcpUnregisterCarrier(std::uint32_t clientId, std::uint32_t serverId, MemoryHolder* holder);
    virtual void receiveCgcpEventAsync(std::uint32_t sourceId, std::uint32_t targetId, std::uint32_t eventType,
                                       MemoryHolder* holder, std::uint32_t behave);
    virtual std::uint32_t receiveCgcpEventSync(std::uint32_t sourceId, std::uint32_t targetId, std::uint32_t eventType,
                                               MemoryHolder* holder, MemoryHolder* answer, std::uint32_t behave);
};

class CVLSYSSRV_API CgcpBrokerServer : public EventPort, public CgcpMessages {
public:
    // The station makes its port public as CgcpStationName.
    explicit CgcpBrokerServer(EventPortManager* manager);

    std::uint32_t receiveMain(const char* senderName, std::uint32_t eventType, MemoryHolder* request,
                              MemoryHolder* reply) override;
    const char* getServerPortName() override { return CgcpStationName; }
    using EventPort::getServerPortName;

    // outId: starts as currentId. Default: DoNothing.
    virtual std::uint32_t receiveCgcpMakePublic(const char* senderName, const char* portName, MemoryHolder* holder,
                                                std::uint32_t currentId, std::uint32_t& outId);
    virtual void receiveCgcpMakeLocal(std::uint32_t id);
    virtual void receiveCgcpDisconnectRegisteredCarrier(std::uint32_t serverId, std::uint32_t clientId,
                                                        MemoryHolder* holder);
    // Answered later with sendCgcpReturnEvent.
    virtual void receiveCgcpConnection(const char* senderName, const char* clientName, const char* serverName,
                                       MemoryHolder* holder, std::uint32_t clientId);
    virtual void receiveCgcpDisconnection(std::uint32_t clientId, std::uint32_t serverId, MemoryHolder* holder);
    // holder is positioned before the three values, to be passed on whole.
    virtual void receiveCgcpRegisterCarrierReturn(const char* senderName, std::uint32_t serverId,
                                                  std::uint32_t clientId, std::uint32_t result, MemoryHolder* holder);
    // A synchronous one is answered later with sendCgcpReturnEvent.
    virtual void receiveCgcpEvent(const char* senderName, std::uint32_t sourceId, std::uint32_t targetId,
                                  std::uint32_t eventType, MemoryHolder* holder, std::uint32_t behave,
                                  bool synchronous);
    // holder is positioned at the reply.
    virtual void receiveCgcpEventSyncReturn(std::uint32_t targetId, std::uint32_t sourceId, std::uint32_t result,
                                            MemoryHolder* holder);

    // To the broker at a client index of the station port.
    std::uint32_t sendCgcpDisconnectRegisteredCarrier(std::uint32_t clientIndex, MemoryHolder* holder,
                                                      std::uint32_t clientId, std::uint32_t serverId);
    std::uint32_t sendCgcpRegisterCarrier(std::uint32_t clientIndex, const char* clientName, MemoryHolder* holder,
                                          std::uint32_t clientId, std::uint32_t serverId);
    std::uint32_t sendCgcpUnregisterCarrier(std::uint32_t clientIndex, MemoryHolder* holder, std::uint32_t clientId,
                                            std::uint32_t serverId);
    std::uint32_t sendCgcpEvent(std::uint32_t clientIndex, std::uint32_t sourceId, std::uint32_t targetId,
                                std::uint32_t eventType, MemoryHolder* holder, std::uint32_t behave, bool synchronous);
    // The late answer of a pending type 10 or synchronous type 30: the
    // holder's bytes from its position.
    std::uint32_t sendCgcpReturnEvent(std::uint32_t clientIndex, std::uint32_t result, MemoryHolder* holder);
};

} // namespace EvtSrv
