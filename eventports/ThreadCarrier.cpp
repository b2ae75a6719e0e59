#include "eventports/ThreadCarrier.h"

#include "eventports/EventHeader.h"
#include "eventports/EventPort.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "eventports/ResultCodes.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/win32/CriticalSection.h"
#include "platform/win32/Event.h"
#include "platform/win32/Process.h" // getLastError

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace EvtSrv {
namespace {

// The process-wide registry of thread carrier managers, in creation order.
// It is never destroyed, so managers that die during the process's exit
// still find it.
struct Registry {
    std::mutex mutex; // guards managers, nextSerial and every manager's public list
    std::vector<ThreadCarrierManager*> managers;
    std::uint64_t nextSerial = 1;
};

Registry& registry()
{
    static Registry* const instance = new Registry;
    return *instance;
}

// The header word that carries the behaviour bits (CarrierManager::
// setEventBehave) holds them in its low byte; the bits above carry the
// sequence that pairs a synchronous event with its return event.
constexpr std::uint32_t BehaveMask = 0xFF;
constexpr std::uint32_t SequenceShift = 8;
constexpr std::uint32_t SequenceMask = 0xFFFFFF;
// A return event with sequence 0 answers whatever this thread waits for
// (sendRegisteredCarrierReturn without a pending synchronous event).
constexpr std::uint32_t AnySequence = 0;

std::uint32_t behaveOf(const MemoryHolder& event)
{
    return CarrierManager::getEventBehave(event) & BehaveMask;
}

std::uint32_t sequenceOf(const MemoryHolder& event)
{
    return CarrierManager::getEventBehave(event) >> SequenceShift;
}

const void* carrierOf(std::uint64_t id)
{
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(id));
}

std::uint64_t idOf(const void* carrier)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(carrier));
}

std::uint64_t loadLE(const unsigned char* p, unsigned bytes)
{
    return ByteOrder::loadLE(p, bytes);
}

// A connect event carries the client's name and its manager after the
// request's payload: [name block][u64 manager][u64 serial][u32 start], where
// start is the block offset of the name block.
constexpr std::uint32_t TrailerFixed = 4 + 8 + 8 + 4;

struct ConnectTrailer {
    std::string clientName;
    std::uintptr_t manager = 0;
    std::uint64_t serial = 0;
};

void appendTrailer(MemoryHolder& event, const char* clientName, std::uintptr_t manager, std::uint64_t serial)
{
    event.seek(0, 2);
    const std::uint32_t start = event.getPosition();
    writeString(event, clientName != nullptr ? clientName : "");
    writeULongLong(event, manager);
    writeULongLong(event, serial);
    writeULong(event, start);
}

// Reads the trailer and cuts it off, so the port sees the request as sent.
bool takeTrailer(MemoryHolder& event, ConnectTrailer& trailer)
{
    const std::uint32_t used = event.getSizeIncludeHeader();
    if (used < MemoryHolder::HeaderSize + TrailerFixed)
        return false;
    const std::uint32_t start = static_cast<std::uint32_t>(loadLE(event.convertToPointer(used - 4), 4));
    if (start < MemoryHolder::HeaderSize || start > used - TrailerFixed)
        return false;
    const unsigned char* p = event.convertToPointer(start);
    const std::uint32_t length = static_cast<std::uint32_t>(loadLE(p, 4));
    const std::uint32_t slot = (length + 3u) & ~3u;
    if (length > used || slot != used - TrailerFixed - start)
        return false;
    trailer.clientName.assign(reinterpret_cast<const char*>(p + 4), length);
    trailer.manager = static_cast<std::uintptr_t>(loadLE(p + 4 + slot, 8));
    trailer.serial = loadLE(p + 4 + slot + 8, 8);
    event.setCurrentOffset(start);
    event.rewind();
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// ThreadCarrierManager

ThreadCarrierManager::ThreadCarrierManager(EventPortManager* manager)
    : m_manager(manager)
    , m_queueLock(std::make_unique<Win32::CriticalSection>())
    , m_wake(std::make_unique<Win32::Event>(Win32::Event::ResetMode::Manual))
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    m_serial = r.nextSerial++;
    r.managers.push_back(this);
}

ThreadCarrierManager::~ThreadCarrierManager()
{
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> guard(r.mutex);
        r.managers.erase(std::remove(r.managers.begin(), r.managers.end(), this), r.managers.end());
        m_public.clear();
    }
    // Carriers normally die with their ports first; a survivor must not
    // reach back into this manager.
    for (ThreadCarrier* carrier : m_carriers)
        carrier->m_threadManager = nullptr;
}

Carrier* ThreadCarrierManager::createCarrier(EventPort* port, const char* name)
{
    return new ThreadCarrier(this, port, name);
}

bool ThreadCarrierManager::canConnectCarrier(const char* serverName, std::uint32_t conBehave)
{
    if ((conBehave & ConBehave_DisableOtherThread) || serverName == nullptr)
        return false;
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    for (const ThreadCarrierManager* manager : r.managers)
        if (manager->findPublicLocked(serverName) != nullptr)
            return true;
    return false;
}

int ThreadCarrierManager::preSelect(Win32::Waitable** handles, int room)
{
    if (room >= 1)
        handles[0] = m_wake.get();
    return 1;
}

std::uint64_t ThreadCarrierManager::postSelect(Win32::Waitable* signalled)
{
    return signalled == m_wake.get() ? Fd_NotVoid : Fd_Void;
}

std::uint32_t ThreadCarrierManager::readEvent(std::uint64_t, MemoryHolder& holder)
{
    std::lock_guard<Win32::CriticalSection> guard(*m_queueLock);
    for (std::size_t i = 0; i < m_queue.size();) {
        MemoryHolder& queued = *m_queue[i];
        if (event_header_t::read(queued, false).kind == EventKind_Return) {
            const std::uint32_t sequence = sequenceOf(queued);
            const bool innermost = !m_awaited.empty() && (sequence == m_awaited.back() || sequence == AnySequence);
            if (!innermost) {
                // The answer of an outer wait stays until that wait resumes;
                // any other return event came too late for its sender.
                if (std::find(m_awaited.begin(), m_awaited.end(), sequence) != m_awaited.end()) {
                    ++i;
                } else {
                    m_queue.erase(m_queue.begin() + static_cast<std::ptrdiff_t>(i));
                }
                continue;
            }
        }
        holder = queued;
        m_queue.erase(m_queue.begin() + static_cast<std::ptrdiff_t>(i));
        return EvtRes_Success;
    }
    if (!m_wake->reset())
        JSTD::JDebug::dumpError("!!! ThreadCarrierManager::readEvent:: ResetEvent error = %d.\n",
                                Win32::getLastError());
    return EvtRes_DoNothing;
}

std::uint32_t ThreadCarrierManager::execEvent(MemoryHolder& event)
{
    const event_header_t header = event_header_t::read(event, false);
    return execute(header.kind, event);
}

std::uint32_t ThreadCarrierManager::execute(std::uint16_t kind, MemoryHolder& event)
{
    const event_header_t header = event_header_t::read(event, false);
    if (!isLive(carrierOf(header.receiver)))
        return EvtRes_DoNothing;
    // In the live set, so one of this manager's own carriers.
    auto* receiver = static_cast<ThreadCarrier*>(const_cast<void*>(carrierOf(header.receiver)));
    const void* sender = carrierOf(header.sender);
    switch (kind) {
    case EventKind_Connect:
        return executeConnect(receiver, event, false);
    case EventKind_DeferredConnect:
        return executeConnect(receiver, event, true);
    case EventKind_Disconnect:
    case EventKind_DeferredDisconnect:
        return executeDisconnect(receiver, sender, event);
    case EventKind_ServerLocal: {
        if (receiver->m_server.carrier == nullptr || receiver->m_server.carrier != sender)
            return EvtRes_DoNothing;
        const std::string serverName = receiver->m_server.name;
        EventPort* port = receiver->getEventPort();
        event.rewind();
        port->notifyDisconnectionFromServer(serverName.c_str(), &event);
        // The port may have disconnected (and destroyed the carrier) on its
        // own meanwhile: only a carrier that still exists and is still
        // linked to that server is destroyed.
        if (m_carriers.count(receiver) != 0 && receiver->m_server.carrier == sender) {
            receiver->m_server = ThreadCarrier::Server{};
            receiver->leaveLive();
            port->destroyClientCarrier(receiver);
        }
        return EvtRes_Success;
    }
    case EventKind_Sync:
    case EventKind_Async:
        return executeEvent(receiver, sender, kind, event);
    default:
        return EvtRes_DoNothing;
    }
}

std::uint32_t ThreadCarrierManager::executeConnect(ThreadCarrier* server, MemoryHolder& event, bool deferred)
{
    const event_header_t header = event_header_t::read(event, false);
    const std::uint32_t sequence = sequenceOf(event);
    ConnectTrailer trailer;
    if (!isPublic(server) || !takeTrailer(event, trailer))
        return EvtRes_DoNothing;
    const Address client{reinterpret_cast<ThreadCarrierManager*>(trailer.manager), trailer.serial};
    const void* clientCarrier = carrierOf(header.sender);
    server->m_clients.push_back(ThreadCarrier::Client{clientCarrier, trailer.clientName, client});
    const std::string serverName = server->getCarrierName() != nullptr ? server->getCarrierName() : "";

    MemoryHolder reply(MemoryHolder::DefaultSize);
    event.rewind();
    const std::uint32_t answer = server->getEventPort()->receiveConnection(trailer.clientName.c_str(), &event, &reply);
    reply.rewind();
    // The handler may have changed the clients meanwhile: undo exactly this
    // registration, the last one of that client.
    auto undo = [&] {
        for (std::size_t i = server->m_clients.size(); i-- > 0;) {
            if (server->m_clients[i].carrier == clientCarrier) {
                server->m_clients.erase(server->m_clients.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    };
    if (!deferred) {
        if (answer == EvtRes_DenyConnect)
            undo();
        return sendEvent(Outgoing{server, serverName.c_str(), clientCarrier, trailer.clientName.c_str(), client,
                                  EventKind_Return, answer, &reply, nullptr, 0, sequence});
    }
    // The client was told Success while this thread waited; a port that
    // refuses it now drops it the way a server going local does, so that
    // the client does not stay connected to a server that does not list it.
    if (answer == EvtRes_DenyConnect) {
        undo();
        MemoryHolder notice;
        return sendEvent(Outgoing{server, serverName.c_str(), clientCarrier, trailer.clientName.c_str(), client,
                                  EventKind_ServerLocal, 0, &notice, nullptr, 0, 0});
    }
    return EvtRes_Success;
}

std::uint32_t ThreadCarrierManager::executeDisconnect(ThreadCarrier* server, const void* sender, MemoryHolder& event)
{
    const int index = server->findClient(sender);
    if (index < 0)
        return EvtRes_DoNothing;
    const std::string clientName = server->m_clients[static_cast<std::size_t>(index)].name;
    server->m_clients.erase(server->m_clients.begin() + index);
    event.rewind();
    server->getEventPort()->receiveDisconnection(clientName.c_str(), &event);
    return EvtRes_Success;
}

std::uint32_t ThreadCarrierManager::executeEvent(ThreadCarrier* receiver, const void* sender, std::uint16_t kind,
                                                 MemoryHolder& event)
{
    std::string senderName;
    Address senderAddress;
    int clientIndex = -1;
    if (receiver->m_server.carrier != nullptr && receiver->m_server.carrier == sender) {
        senderName = receiver->m_server.name;
        senderAddress = receiver->m_server.manager;
    } else if ((clientIndex = receiver->findClient(sender)) >= 0) {
        senderName = receiver->m_clients[static_cast<std::size_t>(clientIndex)].name;
        senderAddress = receiver->m_clients[static_cast<std::size_t>(clientIndex)].manager;
    } else {
        return EvtRes_DoNothing;
    }
    const event_header_t header = event_header_t::read(event, false);
    const std::uint32_t behave = behaveOf(event);
    EventPort* port = receiver->getEventPort();
    const std::string receiverName = receiver->getCarrierName() != nullptr ? receiver->getCarrierName() : "";
    event.rewind();
    if (kind == EventKind_Async)
        return port->receive(senderName.c_str(), header.type, &event, nullptr, behave);

    const std::uint32_t sequence = sequenceOf(event);
    // A port that answers DiscardReturn answers later (or already inside
    // its handler) with sendClientPortReturn: that return must carry this
    // event's sequence to find the sender's wait.
    auto pending = [&]() -> ThreadCarrier::Client* {
        if (clientIndex < 0 || m_carriers.count(receiver) == 0)
            return nullptr;
        const int index = receiver->findClient(sender);
        return index >= 0 ? &receiver->m_clients[static_cast<std::size_t>(index)] : nullptr;
    };
    if (ThreadCarrier::Client* client = pending())
        client->pendingSequence = sequence;
    MemoryHolder reply(MemoryHolder::DefaultSize);
    const std::uint32_t answer = port->receive(senderName.c_str(), header.type, &event, &reply, behave);
    if (answer == EvtRes_DiscardReturn)
        return EvtRes_Success;
    if (ThreadCarrier::Client* client = pending())
        client->pendingSequence = AnySequence;
    reply.rewind();
    // The handler may have destroyed the receiver: answer from the values
    // taken before.
    return sendEvent(Outgoing{receiver, receiverName.c_str(), sender, senderName.c_str(), senderAddress,
                              EventKind_Return, answer, &reply, nullptr, 0, sequence});
}

std::uint32_t ThreadCarrierManager::answerAtOnce(ThreadCarrier* receiver, const void* sender, MemoryHolder& event,
                                                 std::uint32_t result)
{
    Address senderAddress;
    std::string senderName;
    if (receiver->m_server.carrier != nullptr && receiver->m_server.carrier == sender) {
        senderAddress = receiver->m_server.manager;
        senderName = receiver->m_server.name;
    } else if (const int index = receiver->findClient(sender); index >= 0) {
        senderAddress = receiver->m_clients[static_cast<std::size_t>(index)].manager;
        senderName = receiver->m_clients[static_cast<std::size_t>(index)].name;
    } else if (event_header_t::read(event, false).kind == EventKind_Connect) {
        // Read from a copy: the event may still be handled after the wait.
        MemoryHolder copy(event);
        ConnectTrailer trailer;
        if (!takeTrailer(copy, trailer))
            return EvtRes_DoNothing;
        senderAddress = Address{reinterpret_cast<ThreadCarrierManager*>(trailer.manager), trailer.serial};
        senderName = trailer.clientName;
    } else {
        return EvtRes_DoNothing;
    }
    MemoryHolder empty;
    return sendEvent(Outgoing{receiver, receiver->getCarrierName(), sender, senderName.c_str(), senderAddress,
                              EventKind_Return, result, &empty, nullptr, 0, sequenceOf(event)});
}

std::uint32_t ThreadCarrierManager::execEventInSync(std::uint16_t kind, MemoryHolder& event)
{
    const event_header_t header = event_header_t::read(event, false);
    if (!isLive(carrierOf(header.receiver)))
        return EvtRes_DoNothing;
    auto* receiver = static_cast<ThreadCarrier*>(const_cast<void*>(carrierOf(header.receiver)));
    const void* sender = carrierOf(header.sender);
    EventPort* port = receiver->getEventPort();

    if (kind == EventKind_Connect) {
        if (!isPublic(receiver)) {
            ConnectTrailer trailer;
            MemoryHolder copy(event);
            takeTrailer(copy, trailer);
            JSTD::JDebug::dumpError(
                "ThreadCarrierManager::execEventInSync:: can't find a sever carrier [ %s -> %s ].\n",
                trailer.clientName.c_str(), receiver->getCarrierName());
            return EvtRes_DoNothing;
        }
        switch (port->getConnectionLimitInSync()) {
        case ExecuteLimit_Now:
            return executeConnect(receiver, event, false);
        case ExecuteLimit_Delay: {
            const std::uint32_t answered = answerAtOnce(receiver, sender, event, EvtRes_Success);
            if (answered != EvtRes_Success)
                return answered;
            ByteOrder::storeLE(event.getHeaderPointer() + 2, EventKind_DeferredConnect, 2);
            return EvtRes_Delay;
        }
        default: {
            MemoryHolder copy(event);
            ConnectTrailer trailer;
            takeTrailer(copy, trailer);
            const std::uint32_t answered = answerAtOnce(receiver, sender, event, EvtRes_Retry);
            JSTD::JDebug::dumpError("ThreadCarrierManager::execEventInSync:: can't connect [ %s -> %s ].\n",
                                    trailer.clientName.c_str(), receiver->getCarrierName());
            return answered;
        }
        }
    }
    if (kind == EventKind_Disconnect) {
        switch (port->getDisconnectionLimitInSync()) {
        case ExecuteLimit_Now:
            return executeDisconnect(receiver, sender, event);
        case ExecuteLimit_Delay:
            ByteOrder::storeLE(event.getHeaderPointer() + 2, EventKind_DeferredDisconnect, 2);
            return EvtRes_Delay;
        default:
            return EvtRes_Discard;
        }
    }
    const std::uint32_t behave = behaveOf(event);
    if (behave & EvtBehave_DiscardSync)
        return kind == EventKind_Sync ? answerAtOnce(receiver, sender, event, EvtRes_Discard) : EvtRes_Discard;
    if (behave & EvtBehave_BypassSync)
        return execute(kind, event);
    if (kind == EventKind_Sync)
        return answerAtOnce(receiver, sender, event, EvtRes_Retry);
    return EvtRes_Delay;
}

void ThreadCarrierManager::flush(int)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    for (auto& [target, pending] : m_pendingWakes) {
        if (pending.second == 0)
            continue;
        pending.second = 0;
        if (std::find(r.managers.begin(), r.managers.end(), target) != r.managers.end() &&
            target->m_serial == pending.first)
            target->exitSelect();
    }
}

void ThreadCarrierManager::exitSelect()
{
    if (!m_wake->set())
        JSTD::JDebug::dumpError("!!! ThreadCarrierManager::exitSelect:: SetEvent error = %d.\n", Win32::getLastError());
}

std::size_t ThreadCarrierManager::getQueuedEventSum()
{
    std::lock_guard<Win32::CriticalSection> guard(*m_queueLock);
    return m_queue.size();
}

bool ThreadCarrierManager::isWakeSignalled() const
{
    return m_wake->isSignalled();
}

std::uint32_t ThreadCarrierManager::getPendingWakeCount(const ThreadCarrierManager* target) const
{
    auto it = m_pendingWakes.find(const_cast<ThreadCarrierManager*>(target));
    return it != m_pendingWakes.end() ? it->second.second : 0;
}

bool ThreadCarrierManager::enqueue(std::unique_ptr<MemoryHolder> event, std::size_t& length)
{
    std::lock_guard<Win32::CriticalSection> guard(*m_queueLock);
    length = m_queue.size();
    if (length >= QueueLimit)
        return false;
    m_queue.push_back(std::move(event));
    length = m_queue.size();
    return true;
}

std::uint32_t ThreadCarrierManager::sendEvent(const Outgoing& out)
{
    const bool synchronous = out.reply != nullptr;
    m_manager->preSendEvent(synchronous);

    MemoryHolder empty;
    const MemoryHolder& request = out.request != nullptr ? *out.request : empty;
    std::unique_ptr<MemoryHolder> copy(request.duplicate());
    if (out.kind == EventKind_Connect)
        appendTrailer(*copy, out.fromName, reinterpret_cast<std::uintptr_t>(this), m_serial);
    std::uint32_t sequence = out.answers;
    if (synchronous) {
        sequence = m_nextSequence;
        m_nextSequence = (m_nextSequence + 1) & SequenceMask;
        if (m_nextSequence == AnySequence)
            m_nextSequence = 1;
    }
    event_header_t header;
    header.endian = request.getEndian(); // the payload stays in the order it was written
    header.kind = out.kind;
    header.receiver = idOf(out.to);
    header.sender = idOf(out.from);
    header.size = copy->getSize();
    header.type = out.typeOrResult;
    header.write(copy->getHeaderPointer());
    setEventBehave(*copy, (out.behave & BehaveMask) | (sequence << SequenceShift));
    copy->rewind();

    std::uint32_t result = EvtRes_Success;
    bool delivered = false;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> guard(r.mutex);
        ThreadCarrierManager* target = out.target.manager;
        const bool registered = std::find(r.managers.begin(), r.managers.end(), target) != r.managers.end() &&
                                target->m_serial == out.target.serial;
        std::size_t length = 0;
        if (!registered) {
            result = EvtRes_ThreadPortError;
        } else if (!target->enqueue(std::move(copy), length)) {
            JSTD::JDebug::dumpError("ThreadCarrierManager::sendEvent:: write buffer full / count = %d [ %s -> %s ].\n",
                                    static_cast<int>(length + 1), out.fromName != nullptr ? out.fromName : "",
                                    out.toName != nullptr ? out.toName : "");
            result = EvtRes_ThreadPortError;
        } else if (out.kind == EventKind_Async && (out.behave & EvtBehave_CanDelay)) {
            auto& pending = m_pendingWakes[target];
            if (pending.first != out.target.serial)
                pending = {out.target.serial, 0};
            ++pending.second;
            delivered = true;
        } else {
            auto it = m_pendingWakes.find(target);
            if (it != m_pendingWakes.end())
                it->second.second = 0;
            target->exitSelect();
            delivered = true;
        }
    }
    if (delivered && synchronous) {
        m_awaited.push_back(sequence);
        result = m_manager->waitReturnEvent(*out.reply);
        m_awaited.pop_back();
        // Answers of outer waits that arrived meanwhile stayed queued; wake
        // the outer wait for them.
        if (!m_awaited.empty() && getQueuedEventSum() != 0)
            exitSelect();
    }
    m_manager->postSendEvent(synchronous);
    return result;
}

bool ThreadCarrierManager::isLive(const void* carrier) const
{
    return m_live.count(carrier) != 0;
}

bool ThreadCarrierManager::isPublic(const ThreadCarrier* carrier) const
{
    std::lock_guard<std::mutex> guard(registry().mutex);
    for (const PublicEntry& entry : m_public)
        if (entry.carrier == carrier)
            return true;
    return false;
}

ThreadCarrier* ThreadCarrierManager::findPublicLocked(const char* name) const
{
    for (const PublicEntry& entry : m_public)
        if (entry.name == name)
            return entry.carrier;
    return nullptr;
}

void ThreadCarrierManager::leavePublicLocked(const ThreadCarrier* carrier)
{
    m_public.erase(std::remove_if(m_public.begin(), m_public.end(),
                                  [carrier](const PublicEntry& entry) { return entry.carrier == carrier; }),
                   m_public.end());
}

// ---------------------------------------------------------------------------
// ThreadCarrier

ThreadCarrier::ThreadCarrier(ThreadCarrierManager* manager, EventPort* port, const char* name)
    : Carrier(port, name)
    , m_threadManager(manager)
{
    m_threadManager->m_carriers.insert(this);
}

ThreadCarrier::~ThreadCarrier()
{
    if (m_threadManager == nullptr)
        return;
    {
        std::lock_guard<std::mutex> guard(registry().mutex);
        m_threadManager->leavePublicLocked(this);
    }
    leaveLive();
    m_threadManager->m_carriers.erase(this);
}

void ThreadCarrier::leaveLive()
{
    if (m_threadManager != nullptr)
        m_threadManager->m_live.erase(this);
}

int ThreadCarrier::findClient(const void* carrier) const
{
    for (std::size_t i = 0; i < m_clients.size(); ++i)
        if (m_clients[i].carrier == carrier)
            return static_cast<int>(i);
    return -1;
}

std::uint32_t ThreadCarrier::send(const void* to, const ThreadCarrierManager::Address& target, std::uint16_t kind,
                                  std::uint32_t typeOrResult, MemoryHolder* request, MemoryHolder* reply,
                                  std::uint32_t behave, const char* toName, std::uint32_t answers)
{
    if (m_threadManager == nullptr)
        return EvtRes_ThreadPortError;
    return m_threadManager->sendEvent(ThreadCarrierManager::Outgoing{this, getCarrierName(), to, toName, target, kind,
                                                                     typeOrResult, request, reply, behave, answers});
}

std::uint32_t ThreadCarrier::makePublic(MemoryHolder*)
{
    if (m_threadManager == nullptr)
        return EvtRes_ThreadPortError;
    std::uint32_t result = EvtRes_Success;
    {
        std::lock_guard<std::mutex> guard(registry().mutex);
        if (ThreadCarrier* older = m_threadManager->findPublicLocked(getCarrierName())) {
            m_threadManager->leavePublicLocked(older);
            older->leaveLive();
            JSTD::JDebug::dumpError("ThreadCarrierManager::already public [ %s ].\n", getCarrierName());
            result = EvtRes_AlreadyPublic;
        }
        m_threadManager->m_public.push_back(ThreadCarrierManager::PublicEntry{this, getCarrierName()});
    }
    m_threadManager->m_live.insert(this);
    return result;
}

std::uint32_t ThreadCarrier::makeLocal(MemoryHolder* holder)
{
    if (m_threadManager == nullptr)
        return EvtRes_ThreadPortError;
    const std::vector<Client> clients = std::move(m_clients);
    m_clients.clear();
    for (const Client& client : clients)
        send(client.carrier, client.manager, EventKind_ServerLocal, 0, holder, nullptr, 0, client.name.c_str());
    bool wasPublic = false;
    {
        std::lock_guard<std::mutex> guard(registry().mutex);
        auto& list = m_threadManager->m_public;
        wasPublic = std::any_of(list.begin(), list.end(), [this](const ThreadCarrierManager::PublicEntry& entry) {
            return entry.carrier == this;
        });
        m_threadManager->leavePublicLocked(this);
    }
    leaveLive();
    if (!wasPublic) {
        JSTD::JDebug::dumpError("ThreadCarrierManager::already local [ %s ].\n", getCarrierName());
        return EvtRes_AlreadyLocal;
    }
    return EvtRes_Success;
}

std::uint32_t ThreadCarrier::disconnectRegisteredCarrier(std::uint32_t clientIndex, MemoryHolder* holder)
{
    if (clientIndex >= m_clients.size())
        return EvtRes_OutOfIndex;
    const Client client = m_clients[clientIndex];
    m_clients.erase(m_clients.begin() + clientIndex);
    return send(client.carrier, client.manager, EventKind_ServerLocal, 0, holder, nullptr, 0, client.name.c_str());
}

std::uint32_t ThreadCarrier::connect(const char* serverName, MemoryHolder* request, MemoryHolder* reply, std::uint32_t)
{
    if (m_threadManager == nullptr || serverName == nullptr)
        return EvtRes_ThreadPortError;
    Server server;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> guard(r.mutex);
        for (ThreadCarrierManager* manager : r.managers) {
            if (ThreadCarrier* found = manager->findPublicLocked(serverName)) {
                server.carrier = found;
                server.name = serverName;
                server.manager = manager->address();
                break;
            }
        }
    }
    if (server.carrier == nullptr)
        return EvtRes_ThreadPortError;
    m_server = server;
    m_threadManager->m_live.insert(this);
    MemoryHolder scratch;
    std::uint32_t result = send(server.carrier, server.manager, EventKind_Connect, 0, request,
                                reply != nullptr ? reply : &scratch, 0, server.name.c_str());
    if (result == EvtRes_TimeOut) {
        // The server may still register this client when it gets to the
        // request: the disconnection that follows it undoes that.
        MemoryHolder empty;
        send(server.carrier, server.manager, EventKind_Disconnect, 0, &empty, nullptr, 0, server.name.c_str());
    }
    if (result != EvtRes_Success && m_threadManager != nullptr) {
        m_server = Server{};
        leaveLive();
    }
    return result;
}

std::uint32_t ThreadCarrier::disconnect(MemoryHolder* holder)
{
    if (m_server.carrier == nullptr)
        return EvtRes_DoNothing;
    const std::uint32_t result =
        send(m_server.carrier, m_server.manager, EventKind_Disconnect, 0, holder, nullptr, 0, m_server.name.c_str());
    if (result == EvtRes_Success) {
        m_server = Server{};
        leaveLive();
    }
    return result;
}

const char* ThreadCarrier::getRegisteredCarrierName(std::uint32_t clientIndex)
{
    return clientIndex < m_clients.size() ? m_clients[clientIndex].name.c_str() : "";
}

const char* ThreadCarrier::getConnectedCarrierName()
{
    return m_server.carrier != nullptr ? m_server.name.c_str() : "";
}

std::uint32_t ThreadCarrier::sendRegisteredCarrier(std::uint32_t clientIndex, std::uint32_t eventType,
                                                   MemoryHolder* request, MemoryHolder* reply, std::uint32_t behave)
{
    if (clientIndex >= m_clients.size())
        return EvtRes_OutOfIndex;
    const Client client = m_clients[clientIndex];
    return send(client.carrier, client.manager, reply != nullptr ? EventKind_Sync : EventKind_Async, eventType, request,
                reply, behave, client.name.c_str());
}

std::uint32_t ThreadCarrier::sendRegisteredCarrierReturn(std::uint32_t clientIndex, std::uint32_t result,
                                                         MemoryHolder* holder)
{
    if (clientIndex >= m_clients.size())
        return EvtRes_OutOfIndex;
    Client& client = m_clients[clientIndex];
    const std::uint32_t answers = client.pendingSequence;
    client.pendingSequence = AnySequence;
    const Client target = client;
    return send(target.carrier, target.manager, EventKind_Return, result, holder, nullptr, 0, target.name.c_str(),
                answers);
}

std::uint32_t ThreadCarrier::sendConnectedCarrier(std::uint32_t eventType, MemoryHolder* request, MemoryHolder* reply,
                                                  std::uint32_t behave)
{
    if (m_server.carrier == nullptr)
        return EvtRes_ThreadPortError;
    const Server server = m_server;
    return send(server.carrier, server.manager, reply != nullptr ? EventKind_Sync : EventKind_Async, eventType, request,
                reply, behave, server.name.c_str());
}

void ThreadCarrier::flush(int term)
{
    if (m_threadManager != nullptr)
        m_threadManager->flush(term);
}

} // namespace EvtSrv
