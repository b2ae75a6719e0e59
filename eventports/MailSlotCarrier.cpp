#include "eventports/MailSlotCarrier.h"

#include "eventports/EventHeader.h"
#include "eventports/EventPort.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "eventports/ResultCodes.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/win32/MailSlot.h"
#include "platform/win32/Process.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace EvtSrv {
namespace {

// Mailslot managers created so far in this process; names their inboxes.
std::atomic<int> managersCreated{0};

int processId()
{
    return static_cast<int>(Win32::getCurrentProcessId());
}

const char* nameOf(Carrier* carrier)
{
    const char* name = carrier->getCarrierName();
    return name != nullptr ? name : "";
}

// The payload of event from its position on, as a holder of its own.
MemoryHolder restOf(const MemoryHolder& event)
{
    MemoryHolder rest;
    if (event.getRestSize() > 0)
        rest.concatenateRest(event);
    rest.rewind();
    return rest;
}

} // namespace

// ---------------------------------------------------------------------------
// MailSlotCarrierManager

MailSlotCarrierManager::MailSlotCarrierManager(EventPortManager* manager)
    : m_manager(manager)
    , m_inbox(std::make_unique<Win32::MailSlot>())
    , m_inboxEvent(std::make_unique<Win32::NamedEvent>())
{
    const int count = managersCreated++;
    if (!Win32::getUserFolder(m_folder)) {
        JSTD::JDebug::dumpError("MailSlotCarrierManager::initMailSlot %s) CreateMailslot failed. [error:%d]\n",
                                m_folder.c_str(), Win32::getLastError());
        m_folder.clear();
        return;
    }
    const std::string suffix = std::to_string(processId()) + "-" + std::to_string(count);
    m_inboxPath = m_folder + "/slot-" + suffix;
    m_eventPath = m_folder + "/wib-event-" + suffix;
    if (!m_inbox->create(m_inboxPath))
        JSTD::JDebug::dumpError("MailSlotCarrierManager::initMailSlot %s) CreateMailslot failed. [error:%d]\n",
                                m_inboxPath.c_str(), Win32::getLastError());
    if (!m_inboxEvent->create(m_eventPath))
        JSTD::JDebug::dumpError("MailSlotCarrierManager::initMailSlot %s) CreateEvent failed. [error:%d]\n",
                                m_eventPath.c_str(), Win32::getLastError());
}

MailSlotCarrierManager::~MailSlotCarrierManager()
{
    // Carriers normally die with their ports first; a survivor must not
    // reach back into this manager.
    for (auto& [id, carrier] : m_carriers)
        carrier->m_mailManager = nullptr;
    m_writers.clear();
    m_peers.clear();
}

Carrier* MailSlotCarrierManager::createCarrier(EventPort* port, const char* name)
{
    return new MailSlotCarrier(this, port, name);
}

std::string MailSlotCarrierManager::getLinkPath(const char* name) const
{
    return m_folder + "/mailslot-" + Win32::encodeFileName(name != nullptr ? name : "");
}

bool MailSlotCarrierManager::readLink(const std::string& name, std::string& inbox, std::string& event, bool quiet)
{
    if (m_folder.empty())
        return false;
    const std::string path = getLinkPath(name.c_str());
    const int file = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0) {
        if (!quiet)
            JSTD::JDebug::dumpError("MailSlotCarrierManager::openMailSlot %d) _open failed %s. [error:%d]\n",
                                    processId(), path.c_str(), errno);
        return false;
    }
    char text[LinkFile_Max + 1];
    std::size_t length = 0;
    for (;;) {
        const ssize_t got = ::read(file, text + length, sizeof text - length);
        if (got <= 0)
            break;
        length += static_cast<std::size_t>(got);
        if (length == sizeof text)
            break;
    }
    ::close(file);
    // Two texts, each ended by a zero byte, within the size a link file has.
    const char* begin = text;
    const char* end = text + length;
    const char* firstEnd = length <= LinkFile_Max ? std::find(begin, end, '\0') : end;
    const char* secondEnd = firstEnd != end ? std::find(firstEnd + 1, end, '\0') : end;
    if (secondEnd == end) {
        JSTD::JDebug::dumpError("MailSlotCarrierManager::createCarrier %s) _read failed %s. [error:%d]\n", name.c_str(),
                                path.c_str(), EINVAL);
        return false;
    }
    inbox.assign(begin, firstEnd);
    event.assign(firstEnd + 1, secondEnd);
    // A link may only lead into the private folder.
    return Win32::isPathInFolder(inbox, m_folder) && Win32::isPathInFolder(event, m_folder);
}

bool MailSlotCarrierManager::canConnectCarrier(const char* serverName, std::uint32_t conBehave)
{
    if ((conBehave & ConBehave_DisableOtherProcess) || serverName == nullptr)
        return false;
    std::string inbox, event;
    if (!readLink(serverName, inbox, event, true))
        return false;
    return Win32::isMailSlotListening(inbox);
}

int MailSlotCarrierManager::preSelect(Win32::Waitable** handles, int room)
{
    if (!m_inboxEvent->isValid() || !m_inbox->isValid())
        return 0;
    if (room >= 1)
        handles[0] = m_inboxEvent.get();
    return 1;
}

bool MailSlotCarrierManager::isInboxSignalled() const
{
    return m_inboxEvent->isSignalled();
}

std::uint64_t MailSlotCarrierManager::postSelect(Win32::Waitable* signalled)
{
    return signalled == m_inboxEvent.get() ? Fd_NotVoid : Fd_Void;
}

bool MailSlotCarrierManager::isAcceptable(std::uint32_t size, long senderUid, const unsigned char* header)
{
    if (size < MemoryHolder::HeaderSize || senderUid < 0 || static_cast<unsigned long>(senderUid) != ::getuid())
        return false;
    const event_header_t decoded = event_header_t::read(header);
    // Kinds 2 and 3 are made inside a manager and never cross processes.
    return decoded.size == size - MemoryHolder::HeaderSize && decoded.kind <= EventKind_Async &&
           decoded.kind != EventKind_DeferredConnect && decoded.kind != EventKind_DeferredDisconnect;
}

std::uint32_t MailSlotCarrierManager::readEvent(std::uint64_t, MemoryHolder& holder)
{
    if (!m_inbox->isValid())
        return EvtRes_DoNothing;
    for (;;) {
        std::uint32_t size = 0;
        switch (m_inbox->getNextMessageSize(size)) {
        case Win32::MailSlot::Next::Error:
            JSTD::JDebug::dumpError("MailSlotCarrierManager::readEvent %d) GetMailslotInfo failed. [error:%d]",
                                    processId(), Win32::getLastError());
            return EvtRes_IpcPortError;
        case Win32::MailSlot::Next::Empty:
            if (!m_inboxEvent->reset())
                JSTD::JDebug::dumpError("MailSlotCarrierManager::readEvent %d) ResetEvent failed. [error:%d]\n",
                                        processId(), Win32::getLastError());
            if (m_inbox->getNextMessageSize(size) == Win32::MailSlot::Next::Message && !m_inboxEvent->set())
                JSTD::JDebug::dumpError("MailSlotCarrierManager::readEvent %d) SetEvent failed. [error:%d]\n",
                                        processId(), Win32::getLastError());
            return EvtRes_DoNothing;
        case Win32::MailSlot::Next::Message:
            break;
        }
        if (size < MemoryHolder::HeaderSize) {
            m_inbox->drop();
            continue;
        }
        holder.clear();
        holder.getCurrentPointer(size - MemoryHolder::HeaderSize);
        holder.setCurrentOffset(size);
        long senderUid = -1;
        const long got = m_inbox->read(holder.getHeaderPointer(), size, senderUid);
        if (got != static_cast<long>(size) || !isAcceptable(size, senderUid, holder.getHeaderPointer()))
            continue;
        if (m_awaited.isStale(holder))
            continue;
        holder.rewind();
        return EvtRes_Success;
    }
}

MailSlotCarrier* MailSlotCarrierManager::findCarrier(std::uint64_t linkId)
{
    auto it = m_carriers.find(linkId);
    return it != m_carriers.end() ? it->second : nullptr;
}

MailSlotCarrier* MailSlotCarrierManager::findPublic(const std::string& name)
{
    for (auto& [id, carrier] : m_carriers)
        if (carrier->m_public && name == nameOf(carrier))
            return carrier;
    return nullptr;
}

MailSlotCarrier* MailSlotCarrierManager::connectTarget(MemoryHolder& event, std::string& client, const char* caller)
{
    std::string server;
    if (!readString(event, client) || !readString(event, server))
        return nullptr;
    MailSlotCarrier* carrier = findPublic(server);
    if (carrier == nullptr)
        JSTD::JDebug::dumpError("MailSlotCarrierManager::%s:: can't find a sever carrier [ %s -> %s ].\n", caller,
                                client.c_str(), server.c_str());
    return carrier;
}

std::uint32_t MailSlotCarrierManager::execEvent(MemoryHolder& event)
{
    const event_header_t header = event_header_t::read(event);
    event.rewind();
    if (header.kind == EventKind_Connect) {
        std::string client;
        MailSlotCarrier* carrier = connectTarget(event, client, "execEvent");
        return carrier != nullptr ? takeConnection(carrier, client, event, false) : EvtRes_DoNothing;
    }
    MailSlotCarrier* carrier = findCarrier(header.receiver);
    if (carrier == nullptr)
        return EvtRes_DoNothing;
    switch (header.kind) {
    case EventKind_Disconnect:
    case EventKind_DeferredDisconnect:
        return endRegistration(carrier, event, header.sender);
    case EventKind_Return:
        return EvtRes_Success; // no send waits for it any more
    default:
        return handleEvent(carrier, header.kind, event);
    }
}

std::uint32_t MailSlotCarrierManager::takeConnection(MailSlotCarrier* server, const std::string& clientName,
                                                     MemoryHolder& event, bool deferred)
{
    const event_header_t header = event_header_t::read(event);
    const std::uint32_t sequence = getEventSequence(event);
    Entry entry;
    if (!openClient(clientName, header, entry))
        return EvtRes_DoNothing;
    MemoryHolder rest = restOf(event);
    MemoryHolder answer;
    writeULongLong(answer, server->m_linkId);
    writeULongLong(answer, entry.handle);
    return server->admit(entry, answer, rest, sequence, deferred, [&] {
        // Kept under a token of this manager: what comes back as kind 2
        // names nothing but that token.
        const std::uint64_t token = m_nextToken++;
        m_deferred[token] = entry;
        MemoryHolder later;
        writeULongLong(later, token);
        writeString(later, clientName);
        if (rest.getSize() > 0)
            later.concatenate(rest);
        event_header_t::stamp(later, EventKind_DeferredConnect, server->m_linkId, header.sender, 0);
        later.rewind();
        event = later;
    });
}

std::uint32_t MailSlotCarrierManager::endRegistration(MailSlotCarrier* carrier, MemoryHolder& event, std::uint64_t id)
{
    std::string name;
    if (!readString(event, name))
        return EvtRes_DoNothing;
    const bool debug = name == DebugPortName;
    std::vector<Entry>& list = debug ? carrier->m_debugClients : carrier->m_clients;
    auto it = std::find_if(list.begin(), list.end(), [id](const Entry& entry) { return entry.handle == id; });
    if (it == list.end())
        return EvtRes_DoNothing;
    Entry entry = *it;
    list.erase(it);
    EventPort* port = carrier->getEventPort();
    if (debug) {
        port->receiveDebugDisconnection();
    } else {
        MemoryHolder rest = restOf(event);
        port->receiveDisconnection(entry.name.c_str(), &rest);
    }
    closeMailSlot(entry);
    return EvtRes_Success;
}

MailSlotCarrierManager::Entry* MailSlotCarrierManager::sourceOf(MailSlotCarrier* carrier, std::uint64_t sender)
{
    if (Entry* client = carrier->findClient(sender))
        return client;
    // Only a client carrier falls back to its connection, and only for its
    // server's id.
    if (carrier->isConnected() && carrier->m_connection.handle == sender)
        return &carrier->m_connection;
    return nullptr;
}

std::uint32_t MailSlotCarrierManager::handleEvent(MailSlotCarrier* carrier, std::uint16_t kind, MemoryHolder& event)
{
    const event_header_t header = event_header_t::read(event);
    event.rewind();
    EventPort* port = carrier->getEventPort();
    switch (kind) {
    case EventKind_DeferredConnect: {
        std::uint64_t token = 0;
        std::string client;
        if (!readULongLong(event, token) || !readString(event, client))
            return EvtRes_DoNothing;
        auto it = m_deferred.find(token);
        if (it == m_deferred.end())
            return EvtRes_DoNothing;
        const Entry entry = it->second;
        m_deferred.erase(it);
        MemoryHolder rest = restOf(event);
        return carrier->admitDeferred(entry, rest);
    }
    case EventKind_ServerLocal: {
        if (!carrier->isConnected() || carrier->m_connection.handle != header.sender)
            return EvtRes_DoNothing;
        const std::string server = carrier->m_connection.name;
        const std::uint64_t linkId = carrier->m_linkId;
        port->notifyDisconnectionFromServer(server.c_str(), &event);
        // The port may have disconnected (and destroyed the carrier) on its
        // own meanwhile.
        if (findCarrier(linkId) == carrier && carrier->isConnected()) {
            carrier->closeConnection();
            port->destroyClientCarrier(carrier);
        }
        return EvtRes_Success;
    }
    case EventKind_Sync:
    case EventKind_Async: {
        const Entry* source = sourceOf(carrier, header.sender);
        if (source == nullptr)
            return EvtRes_DoNothing;
        // The handler may change the lists: keep what the answer needs.
        const Entry from = *source;
        const std::uint32_t sequence = getEventSequence(event);
        return deliverPeerEvent(port, from.name.c_str(), kind, header.type, event, getEventBehaveOnly(event),
                                [&](std::uint32_t answer, MemoryHolder& reply) {
                                    return sendEvent(from, EventKind_Return, answer, &reply, nullptr, EvtBehave_Void,
                                                     sequence);
                                });
    }
    default:
        return EvtRes_DoNothing;
    }
}

std::uint32_t MailSlotCarrierManager::answerAtOnce(const Entry& to, std::uint32_t result, std::uint32_t answers)
{
    MemoryHolder empty;
    return sendEvent(to, EventKind_Return, result, &empty, nullptr, EvtBehave_Void, answers);
}

std::uint32_t MailSlotCarrierManager::execEventInSync(std::uint16_t kind, MemoryHolder& event)
{
    const event_header_t header = event_header_t::read(event);
    event.rewind();
    if (kind == EventKind_Connect) {
        std::string client;
        MailSlotCarrier* carrier = connectTarget(event, client, "execEventInSync");
        if (carrier == nullptr)
            return EvtRes_DoNothing;
        switch (carrier->getEventPort()->getConnectionLimitInSync()) {
        case ExecuteLimit_Now:
            return takeConnection(carrier, client, event, false);
        case ExecuteLimit_Delay:
            takeConnection(carrier, client, event, true);
            return EvtRes_Delay;
        default: {
            Entry entry;
            if (!openClient(client, header, entry))
                return EvtRes_DoNothing;
            const std::uint32_t sent = answerAtOnce(entry, EvtRes_Retry, getEventSequence(event));
            closeMailSlot(entry);
            return sent;
        }
        }
    }
    MailSlotCarrier* carrier = findCarrier(header.receiver);
    if (kind == EventKind_Disconnect) {
        if (carrier == nullptr)
            return EvtRes_DoNothing;
        switch (carrier->getEventPort()->getDisconnectionLimitInSync()) {
        case ExecuteLimit_Now:
            return endRegistration(carrier, event, header.sender);
        case ExecuteLimit_Delay:
            ByteOrder::store(event.getHeaderPointer() + 2, EventKind_DeferredDisconnect, 2, event.isSwapped());
            return EvtRes_Delay;
        default:
            return EvtRes_Discard;
        }
    }
    return handlePeerEventInSync(
        carrier != nullptr, kind, getEventBehaveOnly(event),
        [&](std::uint32_t result) {
            const Entry* source = sourceOf(carrier, header.sender);
            return source != nullptr ? answerAtOnce(*source, result, getEventSequence(event)) : EvtRes_DoNothing;
        },
        [&] { return handleEvent(carrier, kind, event); });
}

void MailSlotCarrierManager::flush(int)
{
    for (PeerRecord& peer : m_peers) {
        if (peer.pendingBytes == 0)
            continue;
        peer.pendingBytes = 0;
        if (!peer.event->set())
            JSTD::JDebug::dumpError("MailSlotCarrierManager::flush %d) SetEvent failed %s. [error:%d]\n", processId(),
                                    peer.name.c_str(), Win32::getLastError());
    }
}

bool MailSlotCarrierManager::openMailSlot(const std::string& name, Entry& entry)
{
    std::string inbox, eventName;
    if (!readLink(name, inbox, eventName, false))
        return false;
    auto writer = std::make_unique<Win32::MailSlotWriter>();
    if (!writer->open(inbox)) {
        JSTD::JDebug::dumpError("MailSlotCarrierManager::openMailSlot %d) CreateFile failed %s. [error:%d]\n",
                                processId(), inbox.c_str(), Win32::getLastError());
        return false;
    }
    PeerRecord* peer = nullptr;
    for (PeerRecord& record : m_peers) {
        if (record.name == eventName) {
            peer = &record;
            ++peer->references;
            break;
        }
    }
    if (peer == nullptr) {
        auto event = std::make_unique<Win32::NamedEvent>();
        if (!event->open(eventName)) {
            JSTD::JDebug::dumpError("MailSlotCarrierManager::openMailSlot %d) OpenEvent failed %s. [error:%d]\n",
                                    processId(), eventName.c_str(), Win32::getLastError());
            return false;
        }
        m_peers.push_back(PeerRecord{std::move(event), eventName});
        peer = &m_peers.back();
    }
    const std::uint64_t handle = m_nextHandle++;
    m_writers[handle] = Writer{std::move(writer), peer};
    entry.handle = handle;
    entry.peer = peer;
    return true;
}

bool MailSlotCarrierManager::openClient(const std::string& name, const event_header_t& header, Entry& entry)
{
    if (!openMailSlot(name, entry))
        return false;
    entry.receiverId = header.receiver;
    entry.senderId = header.sender;
    entry.name = name;
    return true;
}

void MailSlotCarrierManager::closeMailSlot(Entry& entry)
{
    auto it = m_writers.find(entry.handle);
    if (it != m_writers.end()) {
        PeerRecord* peer = it->second.peer;
        m_writers.erase(it);
        if (peer != nullptr && --peer->references == 0)
            m_peers.remove_if([peer](const PeerRecord& record) { return &record == peer; });
    }
    entry.handle = Handle_Void;
    entry.peer = nullptr;
}

std::uint64_t MailSlotCarrierManager::makeLink(MailSlotCarrier* carrier, const char* name)
{
    const std::string wanted = name != nullptr ? name : "";
    const bool named = std::any_of(m_carriers.begin(), m_carriers.end(),
                                   [&](const auto& item) { return wanted == nameOf(item.second); });
    if (!named && !m_folder.empty() && m_inbox->isValid()) {
        const std::string path = getLinkPath(name);
        ::unlink(path.c_str());
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file < 0) {
            JSTD::JDebug::dumpError("MailSlotCarrierManager::makeLink %s) open failed. [error:%d]\n", path.c_str(),
                                    errno);
        } else {
            const std::string text = m_inboxPath + '\0' + m_eventPath + '\0';
            if (::write(file, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
                JSTD::JDebug::dumpError("MailSlotCarrierManager::makeLink %s) write failed. [error:%d]\n", path.c_str(),
                                        errno);
            ::close(file);
        }
    }
    const std::uint64_t id = m_nextLinkId++;
    m_carriers[id] = carrier;
    return id;
}

void MailSlotCarrierManager::destroyLink(const char* name, std::uint64_t linkId)
{
    m_carriers.erase(linkId);
    const std::string wanted = name != nullptr ? name : "";
    const bool named = std::any_of(m_carriers.begin(), m_carriers.end(),
                                   [&](const auto& item) { return wanted == nameOf(item.second); });
    if (named)
        return;
    // Only a link that still leads here is removed: another process may
    // have published the name since.
    std::string inbox, event;
    if (readLink(wanted, inbox, event, true) && inbox == m_inboxPath)
        ::unlink(getLinkPath(name).c_str());
}

std::uint32_t MailSlotCarrierManager::sendEvent(const Entry& entry, std::uint16_t kind, std::uint32_t typeOrResult,
                                                const MemoryHolder* request, MemoryHolder* reply, std::uint32_t behave,
                                                std::uint32_t answers)
{
    auto it = m_writers.find(entry.handle);
    if (entry.handle == Handle_Void || entry.peer == nullptr || it == m_writers.end())
        return EvtRes_DoNothing;
    Win32::MailSlotWriter* writer = it->second.writer.get();
    PeerRecord* peer = entry.peer;
    const bool synchronous = reply != nullptr;
    m_manager->preSendEvent(synchronous);

    MemoryHolder empty;
    std::unique_ptr<MemoryHolder> message((request != nullptr ? *request : empty).duplicate());
    event_header_t::stamp(*message, kind, entry.receiverId, entry.senderId, typeOrResult);
    const std::uint32_t sequence = m_awaited.sequenceFor(synchronous, answers);
    setEventBehaveAndSequence(*message, behave, sequence);

    std::uint32_t result = EvtRes_Success;
    for (;;) {
        const auto written = writer->write(message->getHeaderPointer(), message->getSizeIncludeHeader());
        if (written == Win32::MailSlotWriter::Write::Done)
            break;
        if (written == Win32::MailSlotWriter::Write::WouldBlock &&
            m_manager->waitWriteAvailable(writer->getWritable()) == EvtRes_Success)
            continue;
        JSTD::JDebug::dumpError("MailSlotCarrierManager::sendEvent %d) WriteFailed %s. [error:%d]\n", processId(),
                                entry.name.c_str(), Win32::getLastError());
        result = EvtRes_IpcPortError;
        break;
    }
    if (result == EvtRes_Success) {
        if (kind == EventKind_Async && (behave & EvtBehave_CanDelay)) {
            peer->pendingBytes += message->getSizeIncludeHeader();
        } else {
            peer->pendingBytes = 0;
            if (!peer->event->set()) {
                JSTD::JDebug::dumpError("MailSlotCarrierManager::sendEvent %d) SetEvent failed %s. [error:%d]\n",
                                        processId(), entry.name.c_str(), Win32::getLastError());
                result = EvtRes_IpcPortError;
            }
        }
    }
    if (result == EvtRes_Success && synchronous)
        result = m_awaited.wait(*m_manager, sequence, *reply);
    m_manager->postSendEvent(synchronous);
    return result;
}

// ---------------------------------------------------------------------------
// MailSlotCarrier

MailSlotCarrier::MailSlotCarrier(MailSlotCarrierManager* manager, EventPort* port, const char* name)
    : PeerCarrier(port, name, EvtRes_IpcPortError)
    , m_mailManager(manager)
{
}

MailSlotCarrier::~MailSlotCarrier()
{
    if (m_mailManager == nullptr)
        return;
    releaseEveryPeer();
    if (m_linkId != MailSlotCarrierManager::Handle_Void)
        m_mailManager->destroyLink(nameOf(this), m_linkId);
    std::erase_if(m_mailManager->m_carriers, [this](const auto& item) { return item.second == this; });
}

MailSlotCarrier::Entry* MailSlotCarrier::findClient(std::uint64_t handle)
{
    for (Entry& entry : m_clients)
        if (entry.handle == handle)
            return &entry;
    return nullptr;
}

void MailSlotCarrier::closeConnection()
{
    if (m_mailManager == nullptr)
        return;
    m_mailManager->closeMailSlot(m_connection);
    m_connection = Entry{};
    if (m_linkId != MailSlotCarrierManager::Handle_Void)
        m_mailManager->destroyLink(nameOf(this), m_linkId);
    m_linkId = MailSlotCarrierManager::Handle_Void;
}

std::uint32_t MailSlotCarrier::makePublic(MemoryHolder*)
{
    if (m_mailManager == nullptr)
        return EvtRes_IpcPortError;
    m_linkId = m_mailManager->makeLink(this, nameOf(this));
    m_public = true;
    return EvtRes_Success;
}

std::uint32_t MailSlotCarrier::makeLocal(MemoryHolder* holder)
{
    if (m_mailManager == nullptr)
        return EvtRes_IpcPortError;
    if (m_public && m_linkId != MailSlotCarrierManager::Handle_Void)
        m_mailManager->destroyLink(nameOf(this), m_linkId);
    m_linkId = MailSlotCarrierManager::Handle_Void;
    m_public = false;
    dropEveryClient(holder);
    return EvtRes_Success;
}

std::uint32_t MailSlotCarrier::connect(const char* serverName, MemoryHolder* request, MemoryHolder* reply,
                                       std::uint32_t)
{
    if (m_mailManager == nullptr || serverName == nullptr)
        return EvtRes_IpcPortError;
    if (isConnected())
        closeConnection();
    if (!m_mailManager->openMailSlot(serverName, m_connection))
        return EvtRes_IpcPortError;
    m_connection.name = serverName;
    m_linkId = m_mailManager->makeLink(this, nameOf(this));

    MemoryHolder message;
    writeString(message, nameOf(this));
    writeString(message, serverName);
    if (request != nullptr && request->getSize() > 0)
        message.concatenate(*request);
    m_connection.receiverId = m_linkId;
    m_connection.senderId = m_connection.handle;
    // The server answers with its link id and its handle of this client's
    // inbox.
    std::uint64_t serverLink = 0, serverHandle = 0;
    const std::uint32_t result = requestConnection(message, reply, serverLink, serverHandle, restOf);
    if (result == EvtRes_Success) {
        m_connection.receiverId = serverLink;
        m_connection.senderId = serverHandle;
    } else {
        closeConnection();
    }
    return result;
}

std::uint32_t MailSlotCarrier::disconnect(MemoryHolder* holder)
{
    const std::uint32_t result = requestDisconnection(holder, nullptr);
    if (result == EvtRes_Success)
        closeConnection();
    return result;
}

std::uint32_t MailSlotCarrier::sendTo(const Entry& peer, std::uint16_t kind, std::uint32_t typeOrResult,
                                      const MemoryHolder* request, MemoryHolder* reply, std::uint32_t behave,
                                      std::uint32_t answers)
{
    return m_mailManager->sendEvent(peer, kind, typeOrResult, request, reply, behave, answers);
}

void MailSlotCarrier::release(Entry& peer)
{
    m_mailManager->closeMailSlot(peer);
}

} // namespace EvtSrv
