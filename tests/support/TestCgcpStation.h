#pragma once

// A station for the brokered carrier, written from its message set: a
// CgcpBrokerServer public as "Port_Cgcps" that keeps the brokers, the
// carriers' names and ids, assigns the ids, routes disconnections and
// events to the target's broker and answers pending calls late. A broker
// that disconnects takes its carriers along.

#include "eventports/CgcpBroker.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace TestSupport {

class TestCgcpStation : public EvtSrv::CgcpBrokerServer {
public:
    // Makes the port public as the station.
    explicit TestCgcpStation(EvtSrv::EventPortManager* manager);

    std::uint32_t receiveCgcpMakePublic(const char* senderName, const char* portName, EvtSrv::MemoryHolder* holder,
                                        std::uint32_t currentId, std::uint32_t& outId) override;
    void receiveCgcpMakeLocal(std::uint32_t id) override;
    void receiveCgcpDisconnectRegisteredCarrier(std::uint32_t serverId, std::uint32_t clientId,
                                                EvtSrv::MemoryHolder* holder) override;
    void receiveCgcpConnection(const char* senderName, const char* clientName, const char* serverName,
                               EvtSrv::MemoryHolder* holder, std::uint32_t clientId) override;
    void receiveCgcpDisconnection(std::uint32_t clientId, std::uint32_t serverId,
                                  EvtSrv::MemoryHolder* holder) override;
    void receiveCgcpRegisterCarrierReturn(const char* senderName, std::uint32_t serverId, std::uint32_t clientId,
                                          std::uint32_t result, EvtSrv::MemoryHolder* holder) override;
    void receiveCgcpEvent(const char* senderName, std::uint32_t sourceId, std::uint32_t targetId,
                          std::uint32_t eventType, EvtSrv::MemoryHolder* holder, std::uint32_t behave,
                          bool synchronous) override;
    void receiveCgcpEventSyncReturn(std::uint32_t targetId, std::uint32_t sourceId, std::uint32_t result,
                                    EvtSrv::MemoryHolder* holder) override;
    void receiveDisconnection(const char* clientName, EvtSrv::MemoryHolder* holder) override;

    std::size_t getCarriersSum() const { return m_carriers.size(); }

private:
    struct CarrierEntry {
        std::string broker; // the broker port's name as a client of the station
        std::string port;
        bool isPublic = false;
    };
    // The broker of a carrier as a client index of this port, or EvtPortIndex_Max.
    std::uint32_t brokerIndex(std::uint32_t id);
    std::uint32_t newId();

    std::map<std::uint32_t, CarrierEntry> m_carriers;
    std::uint32_t m_nextId = 1;
    // Calls waiting for their late answer: connects by client id, events by
    // (target, source), each with the caller's broker name.
    std::map<std::uint32_t, std::string> m_pendingConnects;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::deque<std::string>> m_pendingEvents;
};

} // namespace TestSupport
