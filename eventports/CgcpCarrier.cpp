/*
 * Carries events between ports by way of the station. The manager is both the factory for carriers
 * and the broker port they share: a carrier's calls go out through the manager's send methods, and
 * incoming station messages are matched to a carrier by id and handed to that carrier's port. Ids
 * come from the station, so a carrier enters the manager's map only after a successful makePublic
 * or connect. One carrier can serve clients and be connected to a server under the same id, with
 * the names of both kept in one table.
 */
#include "eventports/CgcpCarrier.h"

#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "eventports/ResultCodes.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace EvtSrv {

// ---------------------------------------------------------------------------
// CgcpCarrierManager

namespace {

// Brokers made so far in this process.
std::atomic<std::uint32_t> brokersCreated{0};

} // namespace

// The counter runs across the whole process: managers with unique names "A" and "B" get
// "Abroker-0" and "Bbroker-1". Being atomic, it gives different numbers even to managers built on
// different threads.
CgcpCarrierManager::CgcpCarrierManager(EventPortManager* manager)
    : CarrierManager()
    , CgcpBroker(manager)
    , m_portManager(manager)
{
    // The station tells brokers apart by their client names, and generated
    // names repeat across the port managers of one process: each broker
    // connects under a name of its own.
    m_brokerName =
        std::string(manager != nullptr ? manager->getUniqueName() : "") + "broker-" + std::to_string(brokersCreated++);
    connect(CgcpStationName, m_brokerName.c_str(), nullptr, nullptr, ConBehave_Void);
}

CgcpCarrierManager::~CgcpCarrierManager()
{
    disconnect(nullptr, nullptr);
    // A carrier in the map may outlive the manager. With the pointer cleared, its later calls
    // return an error or DoNothing, and its destructor skips leave().
    for (auto& [id, carrier] : m_carriers)
        carrier->m_cgcpManager = nullptr;
}

// The new carrier is not in the map yet, so no station message can reach it until enter() files it
// under an id.
Carrier* CgcpCarrierManager::createCarrier(EventPort* port, const char* name)
{
    return new CgcpCarrier(this, port, name);
}

bool CgcpCarrierManager::canConnectCarrier(const char* serverName, std::uint32_t conBehave)
{
    if ((conBehave & ConBehave_DisableCgcp) || serverName == nullptr)
        return false;
    // The broker itself reaches the station under this name, so the station port has to be left to
    // another carrier.
    return std::strcmp(serverName, CgcpStationName) != 0;
}

CgcpCarrier* CgcpCarrierManager::findCarrier(std::uint32_t id) const
{
    auto it = m_carriers.find(id);
    return it != m_carriers.end() ? it->second : nullptr;
}

// Must run before the caller overwrites m_carrierId, which is passed as oldId. Going from 7 to 9
// drops entry 7 and adds 9. Entry 7 is dropped only if it still points to this carrier, since the
// id may since have been filed for another one.
void CgcpCarrierManager::enter(CgcpCarrier* carrier, std::uint32_t oldId, std::uint32_t newId)
{
    if (oldId == newId)
        return;
    if (oldId != CarrierId_Void) {
        auto it = m_carriers.find(oldId);
        if (it != m_carriers.end() && it->second == carrier)
            m_carriers.erase(it);
    }
    m_carriers[newId] = carrier;
}

// Searches by pointer instead of id, so no entry is left pointing to a carrier that is being
// destroyed.
void CgcpCarrierManager::leave(CgcpCarrier* carrier)
{
    std::erase_if(m_carriers, [carrier](const auto& item) { return item.second == carrier; });
}

void CgcpCarrierManager::receiveCgcpDisconnectRegisteredCarrier(std::uint32_t clientId, std::uint32_t serverId,
                                                                MemoryHolder* holder)
{
    CgcpCarrier* carrier = findCarrier(clientId);
    // A zero m_connectedId means "not connected", so a serverId of 0 would match an unconnected
    // carrier and has to be refused separately.
    if (carrier == nullptr || carrier->m_carrierId != clientId || carrier->m_connectedId != serverId || serverId == 0)
        return;
    // A copy, because nameOf() points into m_names and the port's handler may destroy the carrier.
    const std::string server = carrier->nameOf(serverId);
    EventPort* port = carrier->getEventPort();
    port->notifyDisconnectionFromServer(server.c_str(), holder);
    // The port may have disconnected (and destroyed the carrier) on its own.
    if (findCarrier(clientId) == carrier && carrier->m_connectedId == serverId) {
        carrier->m_names.erase(serverId);
        // Cleared before the carrier is destroyed, so a disconnect() during teardown finds no
        // server and sends nothing to the station.
        carrier->m_connectedId = 0;
        port->destroyClientCarrier(carrier);
    }
}

std::uint32_t CgcpCarrierManager::receiveCgcpRegisterCarrier(const char* clientName, std::uint32_t clientId,
                                                             std::uint32_t serverId, MemoryHolder* holder,
                                                             MemoryHolder* answer)
{
    CgcpCarrier* carrier = findCarrier(serverId);
    if (carrier == nullptr)
        return EvtRes_DoNothing;
    // The client is registered before the port hears of it, so the connection handler can already
    // look up its name or send to it. Only DenyConnect takes this back; any other result keeps the
    // client.
    carrier->m_clients.push_back(clientId);
    carrier->m_names[clientId] = clientName != nullptr ? clientName : "";
    const std::string name = carrier->m_names[clientId];
    const std::uint32_t result = carrier->getEventPort()->receiveConnection(name.c_str(), holder, answer);
    if (result == EvtRes_DenyConnect && findCarrier(serverId) == carrier) {
        auto it = std::find(carrier->m_clients.rbegin(), carrier->m_clients.rend(), clientId);
        // Searching from the back finds the newest entry. A reverse iterator's base() lies one
        // element behind it: with clients {4, 9} and 9 denied, it.base() is end(), while
        // std::next(it).base() is the 9.
        if (it != carrier->m_clients.rend())
            carrier->m_clients.erase(std::next(it).base());
        carrier->m_names.erase(clientId);
    }
    return result;
}

void CgcpCarrierManager::receiveCgcpUnregisterCarrier(std::uint32_t clientId, std::uint32_t serverId,
                                                      MemoryHolder* holder)
{
    CgcpCarrier* carrier = findCarrier(serverId);
    if (carrier == nullptr)
        return;
    auto it = std::find(carrier->m_clients.begin(), carrier->m_clients.end(), clientId);
    if (it == carrier->m_clients.end())
        return;
    carrier->m_clients.erase(it);
    // Copied before the name is erased. The port is told last, when the client is already gone
    // from the list and those behind it have moved down one index.
    const std::string name = carrier->nameOf(clientId);
    carrier->m_names.erase(clientId);
    carrier->getEventPort()->receiveDisconnection(name.c_str(), holder);
}

void CgcpCarrierManager::receiveCgcpEventAsync(std::uint32_t sourceId, std::uint32_t targetId, std::uint32_t eventType,
                                               MemoryHolder* holder, std::uint32_t behave)
{
    CgcpCarrier* carrier = findCarrier(targetId);
    // Only a registered client or the connected server has a name here, so events from other
    // sources are dropped. The check also keeps operator[] from adding an empty name.
    if (carrier == nullptr || carrier->m_names.count(sourceId) == 0)
        return;
    const std::string name = carrier->m_names[sourceId];
    carrier->getEventPort()->receive(name.c_str(), eventType, holder, nullptr, behave);
}

std::uint32_t CgcpCarrierManager::receiveCgcpEventSync(std::uint32_t sourceId, std::uint32_t targetId,
                                                       std::uint32_t eventType, MemoryHolder* holder,
                                                       MemoryHolder* answer, std::uint32_t behave)
{
    CgcpCarrier* carrier = findCarrier(targetId);
    if (carrier == nullptr || carrier->m_names.count(sourceId) == 0)
        return EvtRes_DoNothing;
    const std::string name = carrier->m_names[sourceId];
    // The port's result and whatever it writes to answer go back to the waiting sender, unlike in
    // the asynchronous case, where the result is dropped.
    return carrier->getEventPort()->receive(name.c_str(), eventType, holder, answer, behave);
}

// ---------------------------------------------------------------------------
// CgcpCarrier

CgcpCarrier::CgcpCarrier(CgcpCarrierManager* manager, EventPort* port, const char* name)
    : Carrier(port, name)
    , m_cgcpManager(manager)
{
}

CgcpCarrier::~CgcpCarrier()
{
    if (m_cgcpManager != nullptr)
        m_cgcpManager->leave(this);
}

// The pointer stays valid only while the entry is in m_names and unchanged. An unknown id gives
// "", never null.
const char* CgcpCarrier::nameOf(std::uint32_t id) const
{
    auto it = m_names.find(id);
    return it != m_names.end() ? it->second.c_str() : "";
}

std::uint32_t CgcpCarrier::makePublic(MemoryHolder* holder)
{
    if (m_cgcpManager == nullptr)
        return EvtRes_CanNotConnect;
    std::uint32_t id = m_carrierId;
    const std::uint32_t result = m_cgcpManager->sendCgcpMakePublic(getCarrierName(), holder, m_carrierId, id);
    // A Success without an id leaves the carrier's id and map entry as they were, but is still
    // returned as Success.
    if (result == EvtRes_Success && id != CgcpMessages::CarrierId_Void) {
        m_cgcpManager->enter(this, m_carrierId, id);
        m_carrierId = id;
    }
    return result;
}

std::uint32_t CgcpCarrier::makeLocal(MemoryHolder* holder)
{
    if (m_cgcpManager == nullptr)
        return EvtRes_CanNotConnect;
    // The list is emptied before the first message goes out; clear() is there because a moved-from
    // vector has no guaranteed content. The carrier's id and map entry stay, as a connection to a
    // server may still use them.
    const std::vector<std::uint32_t> clients = std::move(m_clients);
    m_clients.clear();
    for (std::uint32_t client : clients) {
        m_cgcpManager->sendCgcpDisconnectRegisteredCarrier(m_carrierId, client, holder);
        m_names.erase(client);
    }
    return m_cgcpManager->sendCgcpMakeLocal(m_carrierId);
}

std::uint32_t CgcpCarrier::disconnectRegisteredCarrier(std::uint32_t clientIndex, MemoryHolder* holder)
{
    if (clientIndex >= m_clients.size())
        return EvtRes_OutOfIndex;
    if (m_cgcpManager == nullptr)
        return EvtRes_CanNotConnect;
    const std::uint32_t client = m_clients[clientIndex];
    const std::uint32_t result = m_cgcpManager->sendCgcpDisconnectRegisteredCarrier(m_carrierId, client, holder);
    // The client is removed whatever the station answered. Later indexes shift: after removing
    // index 1 from {4, 9, 12}, the 12 is at index 1.
    m_clients.erase(m_clients.begin() + clientIndex);
    m_names.erase(client);
    return result;
}

std::uint32_t CgcpCarrier::connect(const char* serverName, MemoryHolder* request, MemoryHolder* reply, std::uint32_t)
{
    if (m_cgcpManager == nullptr)
        return EvtRes_CanNotConnect;
    if (request != nullptr)
        request->rewind();
    std::uint32_t id = m_carrierId, connected = 0;
    const std::uint32_t result =
        m_cgcpManager->sendCgcpConnect(getCarrierName(), serverName, request, reply, m_carrierId, id, connected);
    // Success counts only when both ids are set; with either at 0 the caller gets CanNotConnect.
    if (result != EvtRes_Success || connected == 0 || id == CgcpMessages::CarrierId_Void) {
        m_connectedId = 0;
        return result == EvtRes_Success ? EvtRes_CanNotConnect : result;
    }
    m_cgcpManager->enter(this, m_carrierId, id);
    m_carrierId = id;
    m_connectedId = connected;
    m_names[connected] = serverName != nullptr ? serverName : "";
    return EvtRes_Success;
}

std::uint32_t CgcpCarrier::disconnect(MemoryHolder* holder)
{
    if (m_connectedId == 0 || m_cgcpManager == nullptr)
        return EvtRes_DoNothing;
    const std::uint32_t result = m_cgcpManager->sendCgcpDisconnect(m_carrierId, m_connectedId, holder);
    // On any other result the connection is kept, so the caller can try again.
    if (result == EvtRes_Success) {
        m_names.erase(m_connectedId);
        m_connectedId = 0;
    }
    return result;
}

const char* CgcpCarrier::getRegisteredCarrierName(std::uint32_t clientIndex)
{
    return clientIndex < m_clients.size() ? nameOf(m_clients[clientIndex]) : "";
}

const char* CgcpCarrier::getConnectedCarrierName()
{
    return m_connectedId != 0 ? nameOf(m_connectedId) : "";
}

std::uint32_t CgcpCarrier::sendRegisteredCarrier(std::uint32_t clientIndex, std::uint32_t eventType,
                                                 MemoryHolder* request, MemoryHolder* reply, std::uint32_t behave)
{
    if (clientIndex >= m_clients.size() || m_cgcpManager == nullptr)
        return EvtRes_DoNothing;
    if (request != nullptr)
        request->rewind();
    // The own id goes along as the source. The receiving carrier looks it up among its names and
    // drops the event if it is unknown.
    return m_cgcpManager->sendCgcpEvent(m_carrierId, m_clients[clientIndex], eventType, request, reply, behave);
}

std::uint32_t CgcpCarrier::sendConnectedCarrier(std::uint32_t eventType, MemoryHolder* request, MemoryHolder* reply,
                                                std::uint32_t behave)
{
    if (m_connectedId == 0 || m_cgcpManager == nullptr)
        return EvtRes_DoNothing;
    if (request != nullptr)
        request->rewind();
    return m_cgcpManager->sendCgcpEvent(m_carrierId, m_connectedId, eventType, request, reply, behave);
}

void CgcpCarrier::flush(int term)
{
    // Flushes the broker port, not the port that owns this carrier, because the messages leave
    // over the broker's connection, which the manager's carriers share.
    if (m_cgcpManager != nullptr)
        m_cgcpManager->EventPort::flush(term);
}

} // namespace EvtSrv
