#pragma once

// EvtSrv::DirectCarrierManager and EvtSrv::DirectCarrier: the transport
// between ports of one port manager. Every event is a call of the receiving
// port's receive in the sender's thread; an asynchronous event that meets a
// held port is queued with the port manager and replayed on resume.
//
// The manager keeps a registry of its carriers with a copy of each name and
// an id that is never given again, so a queued event for a carrier that is
// gone meanwhile is dropped at replay. Everything runs in the port manager's
// thread; nothing here has a lock.

#include "eventports/Carrier.h"
#include "eventports/CarrierManager.h"
#include "eventports/cvlsyssrv_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace EvtSrv {

class DirectCarrier;

class CVLSYSSRV_API DirectCarrierManager : public CarrierManager {
public:
    explicit DirectCarrierManager(EventPortManager* manager);
    ~DirectCarrierManager() override;
    DirectCarrierManager(const DirectCarrierManager&) = delete;
    DirectCarrierManager& operator=(const DirectCarrierManager&) = delete;

    _CarrierKind getCarrierKind() override { return CarrierKind_Direct; }
    Carrier* createCarrier(EventPort* port, const char* name) override;
    // False with ConBehave_DisableSameAddressArea; else whether a public
    // carrier has exactly that name.
    bool canConnectCarrier(const char* serverName, std::uint32_t conBehave) override;
    // Replays a queued event: DoNothing when its sender or receiver is gone,
    // else the receiver's answer (Suspend while it is still held).
    std::uint32_t execEvent(MemoryHolder& event) override;

    EventPortManager* getEventPortManager() const { return m_manager; }

private:
    friend class DirectCarrier;
    struct Entry {
        std::string name;
        DirectCarrier* carrier;
        std::uint64_t id;
        bool isPublic;
    };

    std::uint64_t registerCarrier(DirectCarrier* carrier, const char* name);
    void unregisterCarrier(DirectCarrier* carrier);
    Entry* findEntry(const DirectCarrier* carrier);
    Entry* findEntry(std::uint64_t id);
    DirectCarrier* findPublic(const char* name);

    EventPortManager* m_manager;
    std::vector<Entry> m_registry;
    std::uint64_t m_nextId = 1;
};

class CVLSYSSRV_API DirectCarrier : public Carrier {
public:
    DirectCarrier(DirectCarrierManager* manager, EventPort* port, const char* name);
    // Leaves the registry. Notifies no port (makeLocal and disconnect do that
    // before a carrier is destroyed), but unlinks itself from its server and
    // its clients so that none keeps a pointer to it.
    ~DirectCarrier() override;
    DirectCarrier(const DirectCarrier&) = delete;
    DirectCarrier& operator=(const DirectCarrier&) = delete;

    _CarrierKind getCarrierKind() override;
    std::uint32_t makePublic(MemoryHolder* holder) override;
    std::uint32_t makeLocal(MemoryHolder* holder) override;
    std::uint32_t disconnectRegisteredCarrier(std::uint32_t clientIndex, MemoryHolder* holder) override;
    std::uint32_t connect(const char* serverName, MemoryHolder* request, MemoryHolder* reply,
                          std::uint32_t conBehave) override;
    std::uint32_t disconnect(MemoryHolder* holder) override;
    std::uint32_t getRegisteredCarriersSum() override;
    const char* getRegisteredCarrierName(std::uint32_t clientIndex) override;
    const char* getConnectedCarrierName() override;
    std::uint32_t sendRegisteredCarrier(std::uint32_t clientIndex, std::uint32_t eventType, MemoryHolder* request,
                                        MemoryHolder* reply, std::uint32_t behave) override;
    std::uint32_t sendConnectedCarrier(std::uint32_t eventType, MemoryHolder* request, MemoryHolder* reply,
                                       std::uint32_t behave) override;

private:
    friend class DirectCarrierManager;

    // The registry name of carrier, or "" when it has no entry.
    const char* registryName(const DirectCarrier* carrier);
    std::uint32_t deliver(DirectCarrier* target, std::uint32_t eventType, MemoryHolder* request, MemoryHolder* reply,
                          std::uint32_t behave);
    // Tells client that this server went local and has its port destroy it.
    std::uint32_t dropClient(DirectCarrier* client, MemoryHolder* holder);

    DirectCarrierManager* m_directManager;
    std::vector<DirectCarrier*> m_clients;
    DirectCarrier* m_server = nullptr;
};

} // namespace EvtSrv
