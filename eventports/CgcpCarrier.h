#pragma once

// EvtSrv::CgcpCarrierManager and EvtSrv::CgcpCarrier: the brokered
// transport. The manager is at once a carrier manager and its port
// manager's broker port (CgcpBroker.h): it connects to the station
// "Port_Cgcps" over another carrier when it is built, and its carriers turn
// the carrier operations into broker messages, addressing peers by the
// 32-bit ids the station assigns. The manager takes no part in the receive
// loop: the station's messages reach the broker port through the carrier
// that carries the broker's own connection.
//
// Everything runs on the port manager's thread.

#include "eventports/Carrier.h"
#include "eventports/CarrierManager.h"
#include "eventports/CgcpBroker.h"
#include "eventports/cvlsyssrv_export.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace EvtSrv {

class CgcpCarrier;

class CVLSYSSRV_API CgcpCarrierManager : public CarrierManager, public CgcpBroker {
public:
    // Connects the broker port to the station, under a client name unique in
    // the process; a failure is not reported (the carriers' sends then fail
    // with the broker's result).
    explicit CgcpCarrierManager(EventPortManager* manager);
    // The broker port leaves the station.
    ~CgcpCarrierManager() override;
    CgcpCarrierManager(const CgcpCarrierManager&) = delete;
    CgcpCarrierManager& operator=(const CgcpCarrierManager&) = delete;

    _CarrierKind getCarrierKind() override { return CarrierKind_Cgcp; }
    Carrier* createCarrier(EventPort* port, const char* name) override;
    // False with ConBehave_DisableCgcp and for the station's own name.
    bool canConnectCarrier(const char* serverName, std::uint32_t conBehave) override;
    using CarrierManager::flush;

    void receiveCgcpDisconnectRegisteredCarrier(std::uint32_t clientId, std::uint32_t serverId,
                                                MemoryHolder* holder) override;
    std::uint32_t receiveCgcpRegisterCarrier(const char* clientName, std::uint32_t clientId, std::uint32_t serverId,
                                             MemoryHolder* holder, MemoryHolder* answer) override;
    void receiveCgcpUnregisterCarrier(std::uint32_t clientId, std::uint32_t serverId, MemoryHolder* holder) override;
    void receiveCgcpEventAsync(std::uint32_t sourceId, std::uint32_t targetId, std::uint32_t eventType,
                               MemoryHolder* holder, std::uint32_t behave) override;
    std::uint32_t receiveCgcpEventSync(std::uint32_t sourceId, std::uint32_t targetId, std::uint32_t eventType,
                                       MemoryHolder* holder, MemoryHolder* answer, std::uint32_t behave) override;

    // The carrier holding id, or null.
    CgcpCarrier* findCarrier(std::uint32_t id) const;

private:
    friend class CgcpCarrier;
    void enter(CgcpCarrier* carrier, std::uint32_t oldId, std::uint32_t newId);
    void leave(CgcpCarrier* carrier);

    EventPortManager* m_portManager;
    std::string m_brokerName; // the broker port's name as the station's client
    std::map<std::uint32_t, CgcpCarrier*> m_carriers;
};

class CVLSYSSRV_API CgcpCarrier : public Carrier {
public:
    CgcpCarrier(CgcpCarrierManager* manager, EventPort* port, const char* name);
    // Leaves its manager's id table, so that no later station message
    // reaches it.
    ~CgcpCarrier() override;
    CgcpCarrier(const CgcpCarrier&) = delete;
    CgcpCarrier& operator=(const CgcpCarrier&) = delete;

    _CarrierKind getCarrierKind() override { return CarrierKind_Cgcp; }
    std::uint32_t makePublic(MemoryHolder* holder) override;
    std::uint32_t makeLocal(MemoryHolder* holder) override;
    std::uint32_t disconnectRegisteredCarrier(std::uint32_t clientIndex, MemoryHolder* holder) override;
    std::uint32_t connect(const char* serverName, MemoryHolder* request, MemoryHolder* reply,
                          std::uint32_t conBehave) override;
    std::uint32_t disconnect(MemoryHolder* holder) override;
    std::uint32_t getRegisteredCarriersSum() override { return static_cast<std::uint32_t>(m_clients.size()); }
    const char* getRegisteredCarrierName(std::uint32_t clientIndex) override;
    const char* getConnectedCarrierName() override;
    std::uint32_t sendRegisteredCarrier(std::uint32_t clientIndex, std::uint32_t eventType, MemoryHolder* request,
                                        MemoryHolder* reply, std::uint32_t behave) override;
    std::uint32_t sendConnectedCarrier(std::uint32_t eventType, MemoryHolder* request, MemoryHolder* reply,
                                       std::uint32_t behave) override;
    void flush(int term) override;

    CgcpCarrierManager* getCgcpCarrierManager() const { return m_cgcpManager; }
    std::uint32_t getCarrierId() const { return m_carrierId; }
    std::uint32_t getConnectedId() const { return m_connectedId; }

private:
    friend class CgcpCarrierManager;
    const char* nameOf(std::uint32_t id) const;

    CgcpCarrierManager* m_cgcpManager;
    std::uint32_t m_carrierId = CgcpMessages::CarrierId_Void;
    std::uint32_t m_connectedId = 0;
    std::vector<std::uint32_t> m_clients;
    std::map<std::uint32_t, std::string> m_names;
};

} // namespace EvtSrv
