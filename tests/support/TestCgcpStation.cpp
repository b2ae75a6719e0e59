/*
 * Routes messages between brokers through one table that maps a carrier id to its broker's name.
 * The table is filled when a carrier is made public or connects, and the broker's port index is
 * looked up from the name at each send. Connects and synchronous events are answered in two steps:
 * the caller's name is stored, the request goes to the target's broker, and the matching return
 * handler finds the caller and sends the answer.
 */
#include "tests/support/TestCgcpStation.h"

#include "eventports/MemoryHolder.h"
#include "eventports/ResultCodes.h"

namespace TestSupport {

using namespace EvtSrv;

TestCgcpStation::TestCgcpStation(EventPortManager* manager)
    : CgcpBrokerServer(manager)
{
    makePublic(CgcpStationName, nullptr);
}

// Skips the void id and ids still in the table, which matters once the counter wraps round. With
// m_nextId at 3 and 3 in use, it returns 4 and leaves 5 for the next call.
std::uint32_t TestCgcpStation::newId()
{
    while (m_nextId == CarrierId_Void || m_carriers.count(m_nextId) != 0)
        ++m_nextId;
    return m_nextId++;
}

// An id missing from the table gives EvtPortIndex_Max, the one value the handlers test before they
// send.
std::uint32_t TestCgcpStation::brokerIndex(std::uint32_t id)
{
    auto it = m_carriers.find(id);
    return it != m_carriers.end() ? getClientPortIndex(it->second.broker.c_str()) : EvtPortIndex_Max;
}

std::uint32_t TestCgcpStation::receiveCgcpMakePublic(const char* senderName, const char* portName, MemoryHolder*,
                                                     std::uint32_t currentId, std::uint32_t& outId)
{
    // A carrier that already has a known id keeps it, so peers holding that id still reach it; an
    // id the table does not know is replaced by a new one.
    const std::uint32_t id = currentId != CarrierId_Void && m_carriers.count(currentId) ? currentId : newId();
    m_carriers[id] = CarrierEntry{senderName, portName, true};
    outId = id;
    return EvtRes_Success;
}

void TestCgcpStation::receiveCgcpMakeLocal(std::uint32_t id)
{
    // The entry stays, so events and disconnections still reach the carrier by id; only the search
    // by name in receiveCgcpConnection() skips it.
    auto it = m_carriers.find(id);
    if (it != m_carriers.end())
        it->second.isPublic = false;
}

void TestCgcpStation::receiveCgcpDisconnectRegisteredCarrier(std::uint32_t serverId, std::uint32_t clientId,
                                                             MemoryHolder* holder)
{
    // The client is the one to be told here, while receiveCgcpDisconnection() goes the other way
    // and looks up the server's broker.
    const std::uint32_t index = brokerIndex(clientId);
    if (index != EvtPortIndex_Max)
        sendCgcpDisconnectRegisteredCarrier(index, holder, clientId, serverId);
}

void TestCgcpStation::receiveCgcpConnection(const char* senderName, const char* clientName, const char* serverName,
                                            MemoryHolder* holder, std::uint32_t clientId)
{
    const std::uint32_t caller = getClientPortIndex(senderName);
    std::uint32_t serverId = CarrierId_Void;
    // The map is ordered by id, so the lowest public id wins when two carriers share a name: with
    // ids 2 and 5, the client gets 2.
    for (const auto& [id, entry] : m_carriers)
        if (entry.isPublic && entry.port == serverName && serverId == CarrierId_Void)
            serverId = id;
    const std::uint32_t target = serverId != CarrierId_Void ? brokerIndex(serverId) : EvtPortIndex_Max;
    // Nobody will send a return for this connect, so the caller is answered at once instead of
    // being stored as pending.
    if (target == EvtPortIndex_Max) {
        MemoryHolder empty;
        sendCgcpReturnEvent(caller, EvtRes_CanNotConnect, &empty);
        return;
    }
    if (clientId == CarrierId_Void || m_carriers.count(clientId) == 0)
        clientId = newId();
    m_carriers[clientId] = CarrierEntry{senderName, clientName, false};
    // Stored before the send, so the return finds its caller however soon it arrives.
    m_pendingConnects[clientId] = senderName;
    sendCgcpRegisterCarrier(target, clientName, holder, clientId, serverId);
}

void TestCgcpStation::receiveCgcpDisconnection(std::uint32_t clientId, std::uint32_t serverId, MemoryHolder* holder)
{
    const std::uint32_t index = brokerIndex(serverId);
    if (index != EvtPortIndex_Max)
        sendCgcpUnregisterCarrier(index, holder, clientId, serverId);
}

void TestCgcpStation::receiveCgcpRegisterCarrierReturn(const char*, std::uint32_t, std::uint32_t clientId,
                                                       std::uint32_t, MemoryHolder* holder)
{
    auto it = m_pendingConnects.find(clientId);
    if (it == m_pendingConnects.end())
        return;
    // The name belongs to the pending entry, so the index is looked up before the entry is erased.
    // With the entry gone, a repeated return for this client is ignored.
    const std::uint32_t caller = getClientPortIndex(it->second.c_str());
    m_pendingConnects.erase(it);
    if (caller != EvtPortIndex_Max)
        sendCgcpReturnEvent(caller, EvtRes_Success, holder);
}

void TestCgcpStation::receiveCgcpEvent(const char* senderName, std::uint32_t sourceId, std::uint32_t targetId,
                                       std::uint32_t eventType, MemoryHolder* holder, std::uint32_t behave,
                                       bool synchronous)
{
    const std::uint32_t target = brokerIndex(targetId);
    // An unreachable target ends the event here: a synchronous caller gets EvtRes_DoNothing so
    // that it does not wait for a return, an asynchronous event is dropped.
    if (target == EvtPortIndex_Max) {
        if (synchronous) {
            MemoryHolder empty;
            sendCgcpReturnEvent(getClientPortIndex(senderName), EvtRes_DoNothing, &empty);
        }
        return;
    }
    // Callers queue per pair of target and source. Two synchronous events from 3 to 7 wait under
    // {7, 3}, and the returns answer them first in, first out.
    if (synchronous)
        m_pendingEvents[{targetId, sourceId}].push_back(senderName);
    sendCgcpEvent(target, sourceId, targetId, eventType, holder, behave, synchronous);
}

void TestCgcpStation::receiveCgcpEventSyncReturn(std::uint32_t targetId, std::uint32_t sourceId, std::uint32_t result,
                                                 MemoryHolder* holder)
{
    auto it = m_pendingEvents.find({targetId, sourceId});
    if (it == m_pendingEvents.end() || it->second.empty())
        return;
    // A copy, because pop_front() destroys the string in the queue.
    const std::string caller = it->second.front();
    it->second.pop_front();
    if (it->second.empty())
        m_pendingEvents.erase(it);
    const std::uint32_t index = getClientPortIndex(caller.c_str());
    if (index != EvtPortIndex_Max)
        sendCgcpReturnEvent(index, result, holder);
}

void TestCgcpStation::receiveDisconnection(const char* clientName, MemoryHolder* holder)
{
    const std::string broker = clientName != nullptr ? clientName : "";
    // From here on brokerIndex() gives EvtPortIndex_Max for these ids, so later events to them
    // take the path for unreachable targets.
    std::erase_if(m_carriers, [&](const auto& item) { return item.second.broker == broker; });
    CgcpBrokerServer::receiveDisconnection(clientName, holder);
}

} // namespace TestSupport
