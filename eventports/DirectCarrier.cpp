/*
 * Passes an event from one port to another by calling the target port's receive on the caller's
 * own stack. The shared state is the manager's registry: a carrier enters it on construction, can
 * be found by name once published, and leaves it on destruction. A connection is two raw pointers,
 * the client's m_server and an element of the server's m_clients, and breaking it means clearing
 * both. A call into a port can destroy carriers, so deliver and dropClient take names and ids
 * beforehand. An event answered Suspend is stamped with both ids and queued; execEvent resolves
 * those ids later and repeats the delivery.
 */
#include "eventports/DirectCarrier.h"

#include "eventports/EventHeader.h"
#include "eventports/EventPort.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "eventports/ResultCodes.h"

#include <algorithm>
#include <cstring>

namespace EvtSrv {

// ---------------------------------------------------------------------------
// DirectCarrierManager

DirectCarrierManager::DirectCarrierManager(EventPortManager* manager)
    : m_manager(manager)
{
}

DirectCarrierManager::~DirectCarrierManager()
{
    // Carriers normally die with their ports first; a survivor must not reach
    // back into this registry.
    for (Entry& entry : m_registry)
        entry.carrier->m_directManager = nullptr;
}

Carrier* DirectCarrierManager::createCarrier(EventPort* port, const char* name)
{
    return new DirectCarrier(this, port, name);
}

bool DirectCarrierManager::canConnectCarrier(const char* serverName, std::uint32_t conBehave)
{
    if (conBehave & ConBehave_DisableSameAddressArea)
        return false;
    return findPublic(serverName) != nullptr;
}

std::uint32_t DirectCarrierManager::execEvent(MemoryHolder& event)
{
    // Byte 0 is ignored because write always stores the header little-endian while keeping the
    // event's endian flag as it was. Honouring a swapped flag would misread the ids and type.
    const event_header_t header = event_header_t::read(event, false);
    const Entry* sender = findEntry(header.sender);
    const Entry* receiver = findEntry(header.receiver);
    if (sender == nullptr || receiver == nullptr)
        return EvtRes_DoNothing;
    // deliver may run handlers that create or destroy carriers (and so move
    // the registry): take what is needed first.
    const std::string senderName = sender->name;
    EventPort* port = receiver->carrier->getEventPort();
    const std::uint32_t behave = getEventBehave(event);
    event.rewind();
    // The null reply keeps the replay asynchronous: a port that is still held answers Suspend
    // again, not Retry. The flags stored by deliver apply as they did on the first try.
    return port->receive(senderName.c_str(), header.type, &event, nullptr, behave);
}

std::uint64_t DirectCarrierManager::registerCarrier(DirectCarrier* carrier, const char* name)
{
    // Ids start at 1, so a header whose id is zero matches no entry.
    const std::uint64_t id = m_nextId++;
    m_registry.push_back(Entry{name != nullptr ? name : "", carrier, id, false});
    return id;
}

void DirectCarrierManager::unregisterCarrier(DirectCarrier* carrier)
{
    auto it = std::find_if(m_registry.begin(), m_registry.end(),
                           [carrier](const Entry& entry) { return entry.carrier == carrier; });
    // An unknown carrier is ignored. Erasing shifts the later entries, so an Entry pointer taken
    // earlier may no longer be used.
    if (it != m_registry.end())
        m_registry.erase(it);
}

DirectCarrierManager::Entry* DirectCarrierManager::findEntry(const DirectCarrier* carrier)
{
    for (Entry& entry : m_registry)
        if (entry.carrier == carrier)
            return &entry;
    return nullptr;
}

// The result points into the vector and holds only until a carrier is registered or unregistered.
// Code that calls a port has to look the entry up again afterwards.
DirectCarrierManager::Entry* DirectCarrierManager::findEntry(std::uint64_t id)
{
    for (Entry& entry : m_registry)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

// The match is exact and case-sensitive. If two public carriers share a name, the one registered
// first is returned, since registration does not check for duplicates.
DirectCarrier* DirectCarrierManager::findPublic(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (Entry& entry : m_registry)
        if (entry.isPublic && entry.name == name)
            return entry.carrier;
    return nullptr;
}

// ---------------------------------------------------------------------------
// DirectCarrier

DirectCarrier::DirectCarrier(DirectCarrierManager* manager, EventPort* port, const char* name)
    : Carrier(port, name)
    , m_directManager(manager)
{
    m_directManager->registerCarrier(this, name);
}

DirectCarrier::~DirectCarrier()
{
    if (m_server != nullptr) {
        auto& clients = m_server->m_clients;
        clients.erase(std::remove(clients.begin(), clients.end(), this), clients.end());
    }
    // A listed client may not point back here yet, because connect lists it before its m_server is
    // set. Clearing the pointer makes a client's later disconnect or send return LpcPortError
    // instead of reaching freed memory.
    for (DirectCarrier* client : m_clients)
        if (client != nullptr && client->m_server == this)
            client->m_server = nullptr;
    if (m_directManager != nullptr)
        m_directManager->unregisterCarrier(this);
}

_CarrierKind DirectCarrier::getCarrierKind()
{
    return CarrierKind_Direct;
}

// The returned text lives inside the registry entry and goes stale when the registry changes.
// Callers that go on to call a port therefore copy it into a std::string.
const char* DirectCarrier::registryName(const DirectCarrier* carrier)
{
    if (m_directManager == nullptr || carrier == nullptr)
        return "";
    const DirectCarrierManager::Entry* entry = m_directManager->findEntry(carrier);
    return entry != nullptr ? entry->name.c_str() : "";
}

std::uint32_t DirectCarrier::makePublic(MemoryHolder*)
{
    DirectCarrierManager::Entry* entry = m_directManager ? m_directManager->findEntry(this) : nullptr;
    if (entry == nullptr)
        return EvtRes_LpcPortError;
    entry->isPublic = true;
    return EvtRes_Success;
}

std::uint32_t DirectCarrier::makeLocal(MemoryHolder* holder)
{
    // Each client's port destroys the client carrier, which takes it out of
    // m_clients; take them from the back one at a time.
    while (!m_clients.empty()) {
        DirectCarrier* client = m_clients.back();
        // Popped before dropClient runs, because dropClient can return early without destroying
        // anything, and the loop would then never reach an empty list.
        m_clients.pop_back();
        if (client != nullptr)
            dropClient(client, holder);
    }
    // Looked up only after the loop, since destroying the clients has moved entries in the
    // registry.
    DirectCarrierManager::Entry* entry = m_directManager ? m_directManager->findEntry(this) : nullptr;
    if (entry == nullptr)
        return EvtRes_LpcPortError;
    entry->isPublic = false;
    return EvtRes_Success;
}

// The caller must already have taken client out of m_clients. The client's port is told first, and
// only then is its carrier destroyed.
std::uint32_t DirectCarrier::dropClient(DirectCarrier* client, MemoryHolder* holder)
{
    const DirectCarrierManager::Entry* entry = m_directManager ? m_directManager->findEntry(client) : nullptr;
    // Also turns away a client whose connect is still waiting for the server's answer, as its
    // m_server is not set yet.
    if (client->m_server != this || entry == nullptr)
        return EvtRes_LpcPortError;
    const std::uint64_t clientId = entry->id;
    const std::string serverName = registryName(this);
    if (holder != nullptr)
        holder->rewind();
    EventPort* port = client->getEventPort();
    port->notifyDisconnectionFromServer(serverName.c_str(), holder);
    // The port may have disconnected (and destroyed the carrier) on its own
    // meanwhile: only a carrier that still exists and is still linked here
    // is destroyed.
    entry = m_directManager->findEntry(clientId);
    if (entry != nullptr && entry->carrier->m_server == this) {
        DirectCarrier* linked = entry->carrier;
        // With the link cleared, the client's destructor does not search this server's list again.
        linked->m_server = nullptr;
        port->destroyClientCarrier(linked);
    }
    return EvtRes_Success;
}

std::uint32_t DirectCarrier::disconnectRegisteredCarrier(std::uint32_t clientIndex, MemoryHolder* holder)
{
    if (clientIndex >= m_clients.size())
        return EvtRes_OutOfIndex;
    DirectCarrier* client = m_clients[clientIndex];
    // Later clients move down by one: with three clients, dropping index 1 turns index 2 into
    // index 1. Whoever removes several has to walk from the highest index.
    m_clients.erase(m_clients.begin() + clientIndex);
    if (client == nullptr)
        return EvtRes_LpcPortError;
    return dropClient(client, holder);
}

std::uint32_t DirectCarrier::connect(const char* serverName, MemoryHolder* request, MemoryHolder* reply, std::uint32_t)
{
    DirectCarrier* server = m_directManager ? m_directManager->findPublic(serverName) : nullptr;
    if (server == nullptr)
        return EvtRes_LpcPortError;
    // Listed before the server is asked, so that its receiveConnection can already find the client
    // by name, as EventPort's own version does through kindOfClient.
    server->m_clients.push_back(this);
    if (request != nullptr)
        request->rewind();
    const std::string clientName = registryName(this);
    const std::uint32_t answer = server->getEventPort()->receiveConnection(clientName.c_str(), request, reply);
    if (reply != nullptr)
        reply->rewind();
    if (answer == EvtRes_Success) {
        m_server = server;
    } else {
        // Refused (or an answer a server should not give): the client must
        // not stay listed, since its port destroys this carrier now.
        auto& clients = server->m_clients;
        // The search runs from the back because this carrier was added last. For a list of two
        // with the match at the end, it.base() is end(), and std::next(it).base() is the forward
        // iterator to that last element. Removing it also lets the port call connect again on the
        // same carrier without a double listing.
        auto it = std::find(clients.rbegin(), clients.rend(), this);
        if (it != clients.rend())
            clients.erase(std::next(it).base());
    }
    return answer;
}

std::uint32_t DirectCarrier::disconnect(MemoryHolder* holder)
{
    if (m_server == nullptr)
        return EvtRes_LpcPortError;
    DirectCarrier* server = m_server;
    // Cleared before the server's handler runs, so a nested disconnect on this carrier finds no
    // link and returns.
    m_server = nullptr;
    auto& clients = server->m_clients;
    auto it = std::find(clients.begin(), clients.end(), this);
    // A server that is dropping this client has already unlisted it. It then gets no
    // receiveDisconnection for a disconnection it started itself.
    if (it != clients.end()) {
        clients.erase(it);
        if (holder != nullptr)
            holder->rewind();
        const std::string clientName = registryName(this);
        server->getEventPort()->receiveDisconnection(clientName.c_str(), holder);
    }
    return EvtRes_Success;
}

std::uint32_t DirectCarrier::getRegisteredCarriersSum()
{
    return static_cast<std::uint32_t>(m_clients.size());
}

const char* DirectCarrier::getRegisteredCarrierName(std::uint32_t clientIndex)
{
    if (clientIndex >= m_clients.size())
        return "";
    return registryName(m_clients[clientIndex]);
}

const char* DirectCarrier::getConnectedCarrierName()
{
    return m_server != nullptr ? registryName(m_server) : "";
}

std::uint32_t DirectCarrier::sendRegisteredCarrier(std::uint32_t clientIndex, std::uint32_t eventType,
                                                   MemoryHolder* request, MemoryHolder* reply, std::uint32_t behave)
{
    if (clientIndex >= m_clients.size())
        return EvtRes_OutOfIndex;
    DirectCarrier* client = m_clients[clientIndex];
    if (client == nullptr)
        return EvtRes_LpcPortError;
    return deliver(client, eventType, request, reply, behave);
}

std::uint32_t DirectCarrier::sendConnectedCarrier(std::uint32_t eventType, MemoryHolder* request, MemoryHolder* reply,
                                                  std::uint32_t behave)
{
    if (m_server == nullptr)
        return EvtRes_LpcPortError;
    return deliver(m_server, eventType, request, reply, behave);
}

std::uint32_t DirectCarrier::deliver(DirectCarrier* target, std::uint32_t eventType, MemoryHolder* request,
                                     MemoryHolder* reply, std::uint32_t behave)
{
    // Kept in a local because this carrier may no longer exist when the event is queued further
    // down.
    DirectCarrierManager* manager = m_directManager;
    if (manager == nullptr || request == nullptr)
        return EvtRes_LpcPortError;
    const DirectCarrierManager::Entry* from = manager->findEntry(this);
    const DirectCarrierManager::Entry* to = manager->findEntry(target);
    if (from == nullptr || to == nullptr)
        return EvtRes_LpcPortError;
    // The receiver may destroy this carrier (or the target) inside its
    // handler: nothing of either is touched after receive returns.
    const std::string senderName = from->name;
    const std::uint64_t senderId = from->id;
    const std::uint64_t receiverId = to->id;
    request->rewind();
    const std::uint32_t answer = target->getEventPort()->receive(senderName.c_str(), eventType, request, reply, behave);
    if (reply != nullptr)
        reply->rewind();
    // EventPort::receive answers Suspend for a held port when there is no reply holder. Other
    // answers, such as Retry and Discard, go back to the sender unchanged.
    if (answer != EvtRes_Suspend)
        return answer;

    // An asynchronous event met a held port: it waits in the port manager's
    // suspend queue as a copy that shares the request's block. The header
    // is written into a block of the request's own, so that an earlier
    // queued copy of the same block keeps its own addressing.
    if (request->getShareCount() > 1)
        request->getCurrentOffset(0);
    // The old header is read first so that the endian flag survives; the fields that matter for
    // replay are then overwritten.
    event_header_t header = event_header_t::read(*request, false);
    header.kind = EventKind_Async;
    header.sender = senderId;
    header.receiver = receiverId;
    header.size = request->getSize();
    header.type = eventType;
    header.write(request->getHeaderPointer());
    // execEvent reads these flags back, so the replay follows the same hold rules as the first
    // delivery.
    CarrierManager::setEventBehave(*request, behave);
    manager->getEventPortManager()->stackSuspendEvent(*request, manager);
    // Success here means accepted for later: the receiver has not handled the event yet.
    return EvtRes_Success;
}

} // namespace EvtSrv
