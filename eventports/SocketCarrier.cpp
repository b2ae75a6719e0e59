/*
 * Carries events between named carriers over TCP connections and UDP datagrams. The manager keeps
 * one record per path to a peer, counted by the entries that use it; preSelect and postSelect pick
 * a readable record, readEvent cuts one block out of it, and execEvent or execEventInSync pass the
 * block to a carrier found by id or, for a connect request, by name. Outgoing events pass through
 * sendEvent, which stamps a header and writes through the record's adapter, behind events held
 * back earlier. Received blocks get a note of their origin, and senders are matched by that note
 * as well as by their id.
 */
#include "eventports/SocketCarrier.h"

#include "eventports/EventHeader.h"
#include "eventports/EventPort.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "eventports/PortFinder.h"
#include "eventports/ResultCodes.h"
#include "eventports/SocketAdapter.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/win32/Process.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace EvtSrv {

// The first port the next manager without a port of its own tries; the constructor moves it past
// the ports its adapters hold.
std::atomic<std::uint16_t> SocketCarrierManager::nextPortNumber{10000};
// Counts the managers alive in this process: both constructors raise it and the destructor lowers
// it.
std::atomic<std::uint32_t> SocketCarrierManager::selfInstanceCounter{0};
// Source of registration ids, shared by the carriers of every manager in the process. It starts at
// 1, so 0 can stand for a connection that is not registered yet.
std::atomic<std::uint64_t> SocketCarrier::registeredCarrierIdMax{1};

namespace {

// Serials come from one counter for the process and are not handed out again when a record goes,
// unlike socket descriptors, which the system reuses. Starting at 1 keeps the default Arrival
// serial 0 from matching a record.
std::atomic<std::uint64_t> recordSerials{1};

// Input storage with a capacity above this many bytes is given back after a frame instead of being
// kept for the next one.
constexpr std::uint32_t LargeFrame = 64 * 1024;

int processId()
{
    return static_cast<int>(Win32::getCurrentProcessId());
}

// Turns a null name into an empty one, so the result can be compared, copied into a string or
// printed without a check.
const char* nameOf(Carrier* carrier)
{
    const char* name = carrier->getCarrierName();
    return name != nullptr ? name : "";
}

// Where an event came from: appended by the reader behind the payload
// (beyond the header's payload size), never sent.
struct Arrival {
    std::uint64_t serial = 0; // of the record it was read from
    std::uint16_t port = 0;   // the source port of a datagram
    std::uint32_t scope = 0;
    std::string address;
};

// The fields go in the order in which readArrival takes them back, the port widened to a 32-bit
// value. The header's size stays as the peer sent it, because that size is how readArrival finds
// where the payload ends and this note begins.
void appendArrival(MemoryHolder& event, const Arrival& arrival)
{
    event.seek(0, 2);
    writeULongLong(event, arrival.serial);
    writeULong(event, arrival.port);
    writeULong(event, arrival.scope);
    writeString(event, arrival.address);
    event.rewind();
}

// Looks behind the payload for the note and puts the holder's position back whether or not it
// finds one. It returns false when nothing complete stands there, and arrival may then be filled
// in part.
bool readArrival(MemoryHolder& event, Arrival& arrival)
{
    const event_header_t header = event_header_t::read(event);
    const std::uint32_t position = event.getPosition();
    // Added in 64 bits because the size is the peer's number: near 0xffffffff a 32-bit sum would
    // wrap to a small offset and pass the range check below.
    const std::uint64_t end = static_cast<std::uint64_t>(MemoryHolder::HeaderSize) + header.size;
    std::uint32_t port = 0;
    const bool read = end <= event.getSizeIncludeHeader() && event.seek(static_cast<std::int32_t>(end), 0) == 0 &&
                      readULongLong(event, arrival.serial) && readULong(event, port) &&
                      readULong(event, arrival.scope) && readString(event, arrival.address);
    arrival.port = static_cast<std::uint16_t>(port);
    event.seek(static_cast<std::int32_t>(position), 0);
    return read;
}

// The payload alone, from the holder's position, as the port must see it.
MemoryHolder payloadOf(const MemoryHolder& event)
{
    // The cut is made on a second holder: its end is set to the end of the payload, which drops
    // the arrival note, and what lies between the event's position and that end is appended to the
    // result. A caller first reads its own fields, so they are left out too. When the position is
    // already at the end, the result is empty.
    const event_header_t header = event_header_t::read(event);
    MemoryHolder view(event);
    view.seek(static_cast<std::int32_t>(event.getPosition()), 0);
    MemoryHolder rest;
    const std::uint32_t end = MemoryHolder::HeaderSize + header.size;
    if (end <= view.getSizeIncludeHeader() && view.getPosition() < end) {
        view.setCurrentOffset(end);
        view.seek(static_cast<std::int32_t>(event.getPosition()), 0);
        rest.concatenateRest(view);
    }
    rest.rewind();
    return rest;
}

// Receiver and sender are ids as the other side knows them, which is what lets the receiving
// manager find the carrier and the carrier find the registration. The sequence ties an answer to
// the send that waits for it.
void writeHeader(MemoryHolder& event, std::uint16_t kind, std::uint64_t receiver, std::uint64_t sender,
                 std::uint32_t type, std::uint32_t behave, std::uint32_t sequence = 0)
{
    event_header_t::stamp(event, kind, receiver, sender, type);
    CarrierManager::setEventBehaveAndSequence(event, behave, sequence);
}

// The two deferred kinds are excluded by name because they lie within the accepted range. They
// refer to state inside this manager, such as a token in m_deferred, and skip checks made when the
// original request came in.
bool isWireKind(std::uint16_t kind)
{
    return kind <= EventKind_Async && kind != EventKind_DeferredConnect && kind != EventKind_DeferredDisconnect;
}

// Reads a whole header, so the caller must first know that at least HeaderSize bytes stand at the
// pointer.
std::uint32_t payloadSize(const unsigned char* header)
{
    return event_header_t::read(header).size;
}

} // namespace

// ---------------------------------------------------------------------------
// SocketCarrierManager: life and settings

SocketCarrierManager::SocketCarrierManager(EventPortManager* manager, std::uint32_t flags)
    : m_manager(manager)
    , m_flags(flags)
{
    ++selfInstanceCounter;
    initSocket(nextPortNumber);
    // The start for the next manager follows from the ports the adapters really report. With IPv6
    // and IPv4 on 10000 and 10001, the highest is 10001 and the next manager begins at 10002. A
    // highest of 0 means that no adapter has a port, and the counter stays.
    std::uint16_t highest = 0;
    for (SocketAdapter* adapter : m_adapters)
        highest = std::max(highest, adapter->getPortNumber());
    if (highest != 0 && highest < Port_Unknown && highest >= nextPortNumber)
        nextPortNumber = static_cast<std::uint16_t>(highest + 1);
}

// With a port given by the caller, nextPortNumber is neither used nor moved.
SocketCarrierManager::SocketCarrierManager(EventPortManager* manager, std::uint32_t flags, std::uint16_t port)
    : m_manager(manager)
    , m_flags(flags)
{
    ++selfInstanceCounter;
    initSocket(port);
}

// Sockets are closed first, while the adapters that the records point to still exist.
SocketCarrierManager::~SocketCarrierManager()
{
    cleanupSocket();
    // The accepter was handed pointers to the TCP adapters, so it goes before they are deleted.
    m_accepter.reset();
    for (SocketAdapter* adapter : m_adapters)
        delete adapter;
    m_adapters.clear();
    // A carrier may outlive its manager. The null pointer tells its destructor to leave the
    // records and the id map alone, and makes connect, makePublic and makeLocal return
    // EvtRes_NetworkPortError.
    for (auto& [id, carrier] : m_carriers)
        carrier->m_socketManager = nullptr;
    --selfInstanceCounter;
}

// What the environment switches off is written back into m_flags, so that canConnectCarrier and
// SocketCarrier::connect later see the same limits as the adapters created here.
void SocketCarrierManager::initSocket(std::uint16_t port)
{
    m_anyUser = Win32::hasEnvironmentVariable("EVTSRV_SOCKET_ALLOW_OTHER_USERS");
    const bool v6 = !(m_flags & ConBehave_DisableIPv6) && !Win32::hasEnvironmentVariable("EVTSRV_STOP_SOCKET_V6");
    const bool v4 = !(m_flags & ConBehave_DisableIPv4) && !Win32::hasEnvironmentVariable("EVTSRV_STOP_SOCKET_V4");
    if (!v6)
        m_flags |= ConBehave_DisableIPv6;
    if (!v4)
        m_flags |= ConBehave_DisableIPv4;
    // The variable overrides the constructor's port and is clamped to 16 bits before the cast:
    // 70000 becomes 65535 rather than wrapping to 4464.
    if (Win32::hasEnvironmentVariable("EVTSRV_SOCKET_PORT"))
        port = static_cast<std::uint16_t>(std::clamp(Win32::getEnvironmentInt("EVTSRV_SOCKET_PORT", port), 0, 0xffff));
    const bool tcp = !(m_flags & ConBehave_DisableTcp) && !Win32::hasEnvironmentVariable("EVTSRV_STOP_SOCKET_TCP");
    const bool udp = !(m_flags & ConBehave_DisableUdp) && !Win32::hasEnvironmentVariable("EVTSRV_STOP_SOCKET_UDP");
    if (!tcp)
        m_flags |= ConBehave_DisableTcp;
    if (!udp)
        m_flags |= ConBehave_DisableUdp;
    // With both families in use, IPv4 takes the port after the IPv6 one, for example 10000 and
    // 10001. Without IPv6 it takes the first port itself.
    const std::uint16_t second = v6 ? static_cast<std::uint16_t>(port + 1) : port;
    // The order of creation is also the order of preference: openSocket walks m_adapters from the
    // front, so TCP is tried before UDP and, within each, IPv6 before IPv4.
    if (tcp && (v6 || v4)) {
        m_accepter = std::make_unique<TcpConnectionAccepter>(this);
        if (v6) {
            auto* adapter = new TcpAdapter(this, ProtocolKind_IPv6, port);
            addSocketAdapter(adapter);
            m_accepter->addAdapter(adapter);
        }
        if (v4) {
            auto* adapter = new TcpAdapter(this, ProtocolKind_IPv4, second);
            addSocketAdapter(adapter);
            m_accepter->addAdapter(adapter);
        }
    }
    if (udp) {
        if (v6)
            addSocketAdapter(new UdpAdapter(this, ProtocolKind_IPv6, port));
        if (v4)
            addSocketAdapter(new UdpAdapter(this, ProtocolKind_IPv4, second));
    }
    // The adapters are complete in the list before the first one is initialised, and the accepter
    // starts last, when its adapters have been set up.
    for (SocketAdapter* adapter : m_adapters)
        adapter->initSocket();
    m_manager->cancelSelect();
    if (m_accepter)
        m_accepter->init();
}

// Adapters clean up first, then the remaining sockets are closed, and only then does the list go.
// m_current points into that list and must be cleared with it.
void SocketCarrierManager::cleanupSocket()
{
    if (m_accepter)
        m_accepter->cleanup();
    for (SocketAdapter* adapter : m_adapters)
        adapter->cleanupSocket();
    for (_sockaddr_info_t& record : m_records)
        closeSocket(&record);
    m_records.clear();
    m_current = nullptr;
}

Carrier* SocketCarrierManager::createCarrier(EventPort* port, const char* name)
{
    return new SocketCarrier(this, port, name);
}

// Returns a pointer into a list, so it stays valid while other records come and go, until this
// very record is removed. The new record has a serial but no reference yet; whoever starts to use
// it must count itself.
SocketCarrierManager::_sockaddr_info_t* SocketCarrierManager::addSockAddrInfo()
{
    m_records.emplace_back();
    m_records.back().serial = recordSerials++;
    return &m_records.back();
}

void SocketCarrierManager::addSocketAdapter(SocketAdapter* adapter)
{
    m_adapters.push_back(adapter);
}

void SocketCarrierManager::removeSocketAdapter(SocketAdapter* adapter)
{
    auto it = std::find(m_adapters.begin(), m_adapters.end(), adapter);
    if (it != m_adapters.end())
        m_adapters.erase(it);
}

// Unless the environment variable opened the manager to everyone, the peer's socket must belong to
// the effective user of this process. An owner that cannot be determined counts as a refusal.
bool SocketCarrierManager::acceptsConnection(int socket, const std::string& address, std::uint16_t port) const
{
    std::uint32_t owner = 0;
    if (m_anyUser || (WinSock::connectionPeerOwner(socket, owner) && owner == ::geteuid()))
        return true;
    JSTD::JDebug::dumpError("!!! SocketCarrierManager) pid = %d refused a connection of another user or machine ( "
                            "peer address = %s port = %d ).\n",
                            processId(), address.c_str(), port);
    return false;
}

// The same rule as for connections, applied to the sender of a datagram. readDatagramBlock asks
// once per datagram, before the first block is taken from it.
bool SocketCarrierManager::acceptsDatagram(const WinSock::Address& from) const
{
    std::uint32_t owner = 0;
    if (m_anyUser || (WinSock::datagramSenderOwner(from, owner) && owner == ::geteuid()))
        return true;
    JSTD::JDebug::dumpError("!!! SocketCarrierManager) pid = %d refused a datagram of another user or machine ( "
                            "peer address = %s port = %d ).\n",
                            processId(), from.text.c_str(), from.port);
    return false;
}

// ---------------------------------------------------------------------------
// Carrier ids, names and addresses

std::uint64_t SocketCarrierManager::getSocketCarrierId(SocketCarrier* carrier)
{
    // Until the counter has run through all 64-bit values, each id is new and needs no search.
    // After that the loop steps over 0, which carriers use for having no id, and over ids still in
    // the map.
    std::uint64_t id = m_nextCarrierId;
    if (m_wrapped)
        while (id == 0 || m_carriers.count(id) != 0)
            ++id;
    m_carriers[id] = carrier;
    m_nextCarrierId = id + 1;
    // The increment yields 0 only after the largest value was handed out; from then on ids must be
    // checked against the map.
    if (m_nextCarrierId == 0)
        m_wrapped = true;
    return id;
}

void SocketCarrierManager::releaseSocketCarrierId(std::uint64_t id)
{
    m_carriers.erase(id);
}

SocketCarrier* SocketCarrierManager::findCarrier(std::uint64_t id)
{
    auto it = m_carriers.find(id);
    return it != m_carriers.end() ? it->second : nullptr;
}

// Looks for the server side of a name: connected carriers are skipped, since a client carrier may
// bear the same name without accepting connections.
SocketCarrier* SocketCarrierManager::findPublic(const std::string& name)
{
    for (auto& [id, carrier] : m_carriers)
        if (!carrier->isConnected() && name == nameOf(carrier))
            return carrier;
    return nullptr;
}

// Unlike findPublic this counts client carriers too, and a null name is treated as empty. It sees
// only carriers that currently hold an id.
bool SocketCarrierManager::isExisting(const char* name)
{
    const std::string wanted = name != nullptr ? name : "";
    return std::any_of(m_carriers.begin(), m_carriers.end(),
                       [&](const auto& item) { return wanted == nameOf(item.second); });
}

// Must run before the new carrier gets its id. Once the carrier is in the map, isExisting finds
// the name and nothing is published.
void SocketCarrierManager::makeLink(const char* name)
{
    PortFinder* finder = m_manager->getPortFinder(CarrierKind_Socket);
    if (finder == nullptr || isExisting(name))
        return;
    for (SocketAdapter* adapter : m_adapters)
        if (adapter->getPortNumber() != 0)
            finder->makeLink(name, adapter->getPortNumber());
}

// The mirror of makeLink: it must run while the carrier is still in the map, because a name that
// isExisting does not find is left alone.
void SocketCarrierManager::destroyLink(const char* name)
{
    PortFinder* finder = m_manager->getPortFinder(CarrierKind_Socket);
    if (finder == nullptr || !isExisting(name))
        return;
    for (SocketAdapter* adapter : m_adapters)
        if (adapter->getPortNumber() != 0)
            finder->destroyLink(name, adapter->getPortNumber());
}

// An address from the environment wins over the port finder. On false the address stays empty and
// port and scope hold their defaults.
bool SocketCarrierManager::getAddress(const char* name, std::string& address, std::uint16_t& port, std::uint32_t& scope)
{
    port = 10000;
    scope = 0;
    address.clear();
    const std::string suffix = name != nullptr ? name : "";
    std::string value;
    bool found = false;
    if (Win32::getEnvironmentVariable(("EVTSRV_SOCKET_ADDRESS_" + suffix).c_str(), value)) {
        address = value.substr(0, 65);
        found = true;
    }
    // A port from the environment applies on its own as well: without an address variable it
    // replaces 10000 as the value handed to the finder, which may overwrite it.
    const std::string portVariable = "EVTSRV_SOCKET_PORT_" + suffix;
    if (Win32::hasEnvironmentVariable(portVariable.c_str()))
        port = static_cast<std::uint16_t>(std::clamp(Win32::getEnvironmentInt(portVariable.c_str(), port), 0, 0xffff));
    if (!found) {
        PortFinder* finder = m_manager->getPortFinder(CarrierKind_Socket);
        char text[66] = {};
        std::uint16_t finderPort = port;
        if (finder != nullptr && finder->getAddress(name, text, finderPort)) {
            text[65] = '\0';
            address = text;
            port = finderPort;
            found = true;
        }
    }
    if (!found)
        return false;
    // The interface index is cut off inside a writable, terminated copy, after which the buffer
    // holds the bare address. An index text of 3 gives scope 3; without an index the scope stays 0
    // and the address is left as it was.
    std::vector<char> buffer(address.begin(), address.end());
    buffer.push_back('\0');
    if (const char* index = SocketAdapter::removeIfIndex(buffer.data())) {
        scope = static_cast<std::uint32_t>(std::strtoul(index, nullptr, 10));
        address = buffer.data();
    }
    return true;
}

// Stores the pair under the same name pattern that getAddress looks up. A null name gives an empty
// suffix and a null address an empty value.
bool SocketCarrierManager::addAddress(const char* name, char* address, unsigned short portNumber)
{
    const std::string suffix = name != nullptr ? name : "";
    Win32::setSetting("EVTSRV_SOCKET_ADDRESS_" + suffix, address != nullptr ? address : "");
    Win32::setSetting("EVTSRV_SOCKET_PORT_" + suffix, std::to_string(portNumber));
    return true;
}

// Answers from flags and name lookup alone, without opening a socket, so a later connect can still
// fail. At least one transport and one address family must remain after the caller's flags are
// joined with the manager's.
bool SocketCarrierManager::canConnectCarrier(const char* serverName, std::uint32_t conBehave)
{
    if ((conBehave & ConBehave_DisableOverNetwork) || serverName == nullptr)
        return false;
    const std::uint32_t flags = conBehave | m_flags;
    if ((flags & ConBehave_DisableTcp) && (flags & ConBehave_DisableUdp))
        return false;
    if ((flags & ConBehave_DisableIPv6) && (flags & ConBehave_DisableIPv4))
        return false;
    std::string address;
    std::uint16_t port = 0;
    std::uint32_t scope = 0;
    if (getAddress(serverName, address, port, scope))
        return true;
    PortFinder* finder = m_manager->getPortFinder(CarrierKind_Socket);
    return finder != nullptr && finder->isExisting(serverName);
}

// ---------------------------------------------------------------------------
// Records

SocketCarrierManager::_sockaddr_info_t* SocketCarrierManager::useSocket(std::uint32_t kinds, const std::string& address,
                                                                        std::uint16_t peerPort,
                                                                        std::uint16_t connectionPort, bool exclusive)
{
    // An adapter fits when it has no bit outside kinds: once the caller has cleared the IPv6 bit,
    // an IPv6 adapter leaves that bit over and is skipped. The returned record has one reference
    // more, which the caller must give back with releaseSocket.
    for (_sockaddr_info_t& record : m_records) {
        if (record.adapter == nullptr || (record.adapter->getProtocolKind() & ~kinds) != 0 ||
            record.address != address || (exclusive && record.shared))
            continue;
        // An open path whose peer has not yet told its port: it is taken as the one wanted and the
        // port is filled in below, so that the next search finds it as known.
        const bool learns =
            record.peerPort == Port_Unknown && record.connectionPort == connectionPort && record.socket != Socket_Void;
        // An open path to the same peer and port is reused when it is a TCP connection or a UDP
        // record that borrows its adapter's socket.
        const bool known =
            record.peerPort == peerPort && record.socket != Socket_Void && (record.shared || record.adapter->isTcp());
        if (!learns && !known)
            continue;
        if (learns)
            record.peerPort = peerPort;
        ++record.references;
        return &record;
    }
    return nullptr;
}

// The first matching adapter that can open a path wins, and a failure moves on to the next, such
// as from TCP to UDP. The reference added here belongs to the caller.
SocketCarrierManager::_sockaddr_info_t* SocketCarrierManager::openSocket(std::uint32_t kinds,
                                                                         const std::string& address, std::uint16_t port,
                                                                         std::uint32_t scope, bool exclusive)
{
    for (SocketAdapter* adapter : m_adapters) {
        if ((adapter->getProtocolKind() & ~kinds) != 0)
            continue;
        if (_sockaddr_info_t* record = adapter->openSocket(address, port, scope, exclusive)) {
            ++record->references;
            return record;
        }
    }
    return nullptr;
}

// A null record is accepted. The last reference closes the path and removes the record, after
// which pointers to it are dead, so entries must be dropped or reset together with this call.
void SocketCarrierManager::releaseSocket(_sockaddr_info_t* record)
{
    if (record == nullptr || --record->references > 0)
        return;
    closeSocket(record);
    // m_current would otherwise point at a removed list element when readEvent next looks at it.
    if (m_current == record)
        m_current = nullptr;
    m_records.remove_if([record](const _sockaddr_info_t& item) { return &item == record; });
}

// Closes the descriptor but keeps the record, as entries may still point to it; their sends then
// fail because the socket is void. A shared record only borrows the bound socket of its UDP
// adapter and must not close it for the others. A second call does nothing.
void SocketCarrierManager::closeSocket(_sockaddr_info_t* record)
{
    if (record->shared || record->socket == Socket_Void)
        return;
    WinSock::closeSocket(record->descriptor());
    record->socket = Socket_Void;
    record->event.setSocket(WinSock::InvalidSocket);
    // Nothing more can arrive on this path: a frame read in part is gone.
    record->input.release();
}

// While references remain the record is left alone, and the last releaseSocket removes it. After
// this call the pointer may be dead, so callers return without touching it again.
void SocketCarrierManager::forgetIfClosed(_sockaddr_info_t* record)
{
    // A closed connection that no carrier uses is gone for good (the bound
    // socket of a UDP adapter stays with its adapter).
    if (record == nullptr || record->shared || record->socket != Socket_Void || record->references > 0 ||
        record->adapter == nullptr || !record->adapter->isTcp())
        return;
    if (m_current == record)
        m_current = nullptr;
    m_records.remove_if([record](const _sockaddr_info_t& item) { return &item == record; });
}

// Shared records are passed over because they carry the same descriptor as the adapter's bound
// one, which is the record to read from. The void value is refused, or a closed record could match
// it.
SocketCarrierManager::_sockaddr_info_t* SocketCarrierManager::findRecord(std::uint64_t socket)
{
    for (_sockaddr_info_t& record : m_records)
        if (!record.shared && record.socket == socket && socket != Socket_Void)
            return &record;
    return nullptr;
}

// Finds a path again after code that may have removed it. As serials are not reused, a new
// connection with the old descriptor number is not taken for the old path.
SocketCarrierManager::_sockaddr_info_t* SocketCarrierManager::findRecordBySerial(std::uint64_t serial)
{
    for (_sockaddr_info_t& record : m_records)
        if (record.serial == serial)
            return &record;
    return nullptr;
}

// ---------------------------------------------------------------------------
// The receive loop

int SocketCarrierManager::preSelect(Win32::Waitable** handles, int room)
{
    // Handles are written only up to room, but the count goes on. With three open sockets and room
    // for two, two are stored and 3 is returned, so the caller can see that space was short.
    int count = 0;
    for (_sockaddr_info_t& record : m_records) {
        if (record.shared || record.socket == Socket_Void)
            continue;
        if (count < room)
            handles[count] = &record.event;
        ++count;
    }
    return count;
}

// Returns the descriptor that readEvent should read, or Fd_Void when the signal was not ours or
// left nothing to read.
std::uint64_t SocketCarrierManager::postSelect(Win32::Waitable* signalled)
{
    for (_sockaddr_info_t& record : m_records) {
        if (record.shared || record.socket == Socket_Void || &record.event != signalled)
            continue;
        const std::uint32_t events = WinSock::enumerateNetworkEvents(record.descriptor(), false);
        // Reading comes before closing: when both are signalled, the bytes still waiting are read
        // first, and readFrame closes the record once it meets the end of the stream.
        if (events & WinSock::NetworkEvent_Read) {
            m_current = &record;
            return record.socket;
        }
        if (events & WinSock::NetworkEvent_Close) {
            JSTD::JDebug::dumpError("!!! SocketCarrierManager::postSelect) pid = %d FD_CLOSE!\n", processId());
            closeSocket(&record);
            // This may erase the very element the loop stands on, which is why the function
            // returns right after instead of going on to the next record.
            forgetIfClosed(&record);
        }
        return Fd_Void;
    }
    return Fd_Void;
}

// Delivers one complete event, or a result other than EvtRes_Success that says why there is none.
// Events that fail the test in the loop are dropped silently and the next one is read.
std::uint32_t SocketCarrierManager::readEvent(std::uint64_t descriptor, MemoryHolder& holder)
{
    // The record postSelect chose is used without a search as long as its descriptor still
    // matches; otherwise the descriptor is looked up.
    _sockaddr_info_t* record =
        m_current != nullptr && m_current->socket == descriptor ? m_current : findRecord(descriptor);
    if (record == nullptr || record->adapter == nullptr)
        return EvtRes_DoNothing;
    for (;;) {
        const std::uint32_t result =
            record->adapter->isTcp() ? readFrame(record, holder) : readDatagramBlock(record, holder);
        if (result != EvtRes_Success) {
            forgetIfClosed(record);
            return result;
        }
        // Kinds made inside a manager never come from a peer, and a return
        // event that no wait of this thread expects came after its sender
        // gave up: it must not answer a later call.
        if (isWireKind(event_header_t::read(holder).kind) && !m_awaited.isStale(holder))
            return EvtRes_Success;
    }
}

// Collects one frame over as many calls as it takes. At first only the header is wanted, then the
// header plus the payload size it names, so input never holds bytes of the following frame. For a
// payload of 100000 bytes, the body is asked for in pieces of at most 65536 and 34464, and a short
// read just goes round again.
std::uint32_t SocketCarrierManager::readFrame(_sockaddr_info_t* record, MemoryHolder& holder)
{
    DataBuffer& input = record->input;
    for (;;) {
        std::uint64_t need = MemoryHolder::HeaderSize;
        if (input.getSize() >= MemoryHolder::HeaderSize) {
            need += payloadSize(input.getData());
            // Checked as soon as the header is complete, before a byte of the payload is stored.
            // There is no way to find the next frame's start after this, so the connection is
            // closed.
            if (need > TcpFrame_Max) {
                JSTD::JDebug::dumpError("!!! TcpAdapter::readData) pid = %d read socket error = %s fd = %d\n",
                                        processId(), WinSock::errorText(EMSGSIZE), record->descriptor());
                closeSocket(record);
                return EvtRes_NetworkPortError;
            }
        }
        if (input.getSize() >= need)
            break;
        unsigned char chunk[65536];
        const std::size_t want = std::min<std::uint64_t>(need - input.getSize(), sizeof chunk);
        const long got = WinSock::receiveBytes(record->descriptor(), chunk, want);
        if (got > 0) {
            input.append(chunk, static_cast<std::uint32_t>(got));
            continue;
        }
        if (got == 0) {
            // End of stream closes the record even in the middle of a frame; closeSocket then
            // discards the partial input.
            JSTD::JDebug::dumpError(
                "!!! TcpAdapter::readData) pid = %d read socket terminated = EOF fd = %d reference counter = %d\n",
                processId(), record->descriptor(), record->references);
            closeSocket(record);
            return EvtRes_Terminated;
        }
        const int error = WinSock::getLastError();
        // Not an error: the bytes so far stay in record->input, and the next call continues from
        // there.
        if (error == EAGAIN || error == EWOULDBLOCK)
            return EvtRes_DoNothing; // the rest of the frame comes later
        JSTD::JDebug::dumpError("!!! TcpAdapter::readData) pid = %d read socket error = %s fd = %d\n", processId(),
                                WinSock::errorText(error), record->descriptor());
        closeSocket(record);
        return EvtRes_NetworkPortError;
    }
    const std::uint32_t size = input.getSize();
    // The holder gets its room and its size before the copy, which brings header and payload over
    // in one piece.
    holder.clear();
    holder.getCurrentPointer(size - MemoryHolder::HeaderSize);
    holder.setCurrentOffset(size);
    std::memcpy(holder.getHeaderPointer(), input.getData(), size);
    // A large frame's storage goes back at once rather than wait for the
    // next one.
    if (input.getCapacity() > LargeFrame)
        input.release();
    else
        input.clear();
    appendArrival(holder, Arrival{record->serial, record->peerPort, record->scope, record->address});
    return EvtRes_Success;
}

// A datagram can hold several blocks, since flush packs them together. It stays in the adapter's
// buffer, and each call takes one block and moves position on, so a new datagram is received only
// after the last block has been taken.
std::uint32_t SocketCarrierManager::readDatagramBlock(_sockaddr_info_t* record, MemoryHolder& holder)
{
    auto* adapter = static_cast<UdpAdapter*>(record->adapter);
    UdpAdapter::ReceiveBuffer& buffer = adapter->getReceiveBuffer();
    if (buffer.isEmpty()) {
        const std::uint32_t received = adapter->receiveFrom();
        // Having nothing to read is passed on as it is, while another failed receive becomes
        // EvtRes_ContinuousReceive: one bad datagram does not end the use of a socket that serves
        // many peers.
        if (received != EvtRes_Success)
            return received == EvtRes_DoNothing ? EvtRes_DoNothing : EvtRes_ContinuousReceive;
        if (!acceptsDatagram(WinSock::Address{buffer.address, buffer.port, buffer.scope})) {
            buffer.clear();
            return EvtRes_ContinuousReceive;
        }
    }
    const std::size_t rest = buffer.data.size() - buffer.position;
    const unsigned char* block = buffer.data.data() + buffer.position;
    // The header must fit before payloadSize may read it, and that first test also keeps the
    // subtraction from going below zero.
    if (rest < MemoryHolder::HeaderSize || payloadSize(block) > rest - MemoryHolder::HeaderSize) {
        // A block must lie within its datagram: the datagram is dropped.
        buffer.clear();
        return EvtRes_ContinuousReceive;
    }
    const std::uint32_t size = MemoryHolder::HeaderSize + payloadSize(block);
    holder.clear();
    holder.getCurrentPointer(size - MemoryHolder::HeaderSize);
    holder.setCurrentOffset(size);
    std::memcpy(holder.getHeaderPointer(), block, size);
    buffer.position += size;
    // Copied before the buffer is cleared, because the sender's address lives there too.
    const Arrival arrival{record->serial, buffer.port, buffer.scope, buffer.address};
    if (buffer.isEmpty())
        buffer.clear();
    appendArrival(holder, arrival);
    return EvtRes_Success;
}

// ---------------------------------------------------------------------------
// Sending

std::uint32_t SocketCarrierManager::flush(_sockaddr_info_t* record)
{
    // With nothing held back this succeeds even on a closed path, so sendEvent must test the
    // socket itself. On failure the unsent blocks stay in the buffer.
    EventBuffer& buffer = record->eventBuffer;
    if (buffer.getSize() == 0)
        return EvtRes_Success;
    if (record->socket == Socket_Void || record->adapter == nullptr)
        return EvtRes_NetworkPortError;
    m_manager->preSendEvent(false);
    std::uint32_t result = EvtRes_Success;
    if (record->adapter->isTcp()) {
        // TCP takes the whole buffer as one run of bytes, because the reader finds the borders
        // from the headers again.
        result = record->adapter->writeData(record, buffer.getData(), buffer.getSize());
        if (result == EvtRes_Success)
            buffer.clear();
    } else {
        // Whole blocks, as many as fit one datagram.
        const std::uint32_t limit = static_cast<UdpAdapter*>(record->adapter)->getMsgSizeMax();
        // From start to end lies the group of blocks chosen but not yet sent. With a limit of 1000
        // and blocks of 400, 500 and 300 bytes, end reaches 900, the third block would make 1200,
        // so 900 bytes go out and start becomes 900; the last 300 follow after the loop.
        std::uint32_t start = 0, end = 0;
        while (end < buffer.getSize() && result == EvtRes_Success) {
            const std::uint32_t block = MemoryHolder::HeaderSize + payloadSize(buffer.getData() + end);
            // Does not advance end: after the write the same block is looked at again, now as the
            // first of a new group. A block larger than the limit would pass here alone, but
            // sendEvent refuses such blocks before they are appended.
            if (end > start && end - start + block > limit) {
                result = record->adapter->writeData(record, buffer.getData() + start, end - start);
                if (result == EvtRes_Success)
                    start = end;
                continue;
            }
            end += block;
        }
        if (result == EvtRes_Success && end > start) {
            result = record->adapter->writeData(record, buffer.getData() + start, end - start);
            if (result == EvtRes_Success)
                start = end;
        }
        // What was not sent stays for the next flush.
        EventBuffer kept;
        kept.append(buffer.getData() + start, buffer.getSize() - start);
        buffer = kept;
    }
    m_manager->postSendEvent(false);
    return result;
}

// Goes through every record even when one fails, so a dead path does not hold up the others.
void SocketCarrierManager::flush(int)
{
    for (_sockaddr_info_t& record : m_records)
        if (flush(&record) != EvtRes_Success)
            JSTD::JDebug::dumpError("!!! SocketCarrierManager::flush) pid = %d fail to flush!\n", processId());
}

// A non-null reply makes the call synchronous: it returns only with the outcome of the wait. An
// answer is sent with a null reply and with the sequence of the event it answers in answers. For a
// delayed event, success means that it was queued, not that it was written.
std::uint32_t SocketCarrierManager::sendEvent(const char* senderName, const carrier_info_t& entry, std::uint16_t kind,
                                              std::uint32_t typeOrResult, const MemoryHolder* request,
                                              MemoryHolder* reply, std::uint32_t behave, std::uint32_t answers)
{
    _sockaddr_info_t* record = entry.record;
    if (record == nullptr || record->adapter == nullptr || record->socket == Socket_Void)
        return EvtRes_NetworkPortError;
    MemoryHolder empty;
    // The header is stamped on a duplicate, so the caller's holder keeps its own and the same
    // request can be sent to several peers. A null request becomes an event without payload.
    std::unique_ptr<MemoryHolder> block((request != nullptr ? *request : empty).duplicate());
    const bool synchronous = reply != nullptr;
    const std::uint32_t sequence = m_awaited.sequenceFor(synchronous, answers);
    writeHeader(*block, kind, entry.remoteId, entry.registrationId, typeOrResult, behave, sequence);
    const std::uint32_t size = block->getSizeIncludeHeader();
    const std::uint32_t limit =
        record->adapter->isTcp() ? TcpFrame_Max : static_cast<UdpAdapter*>(record->adapter)->getMsgSizeMax();
    // Tested before the event may be queued, so flush can rely on each held-back block fitting
    // into one datagram.
    if (size > limit)
        return EvtRes_NetworkPortError;
    if (kind == EventKind_Async && (behave & EvtBehave_CanDelay)) {
        record->eventBuffer.append(block->getHeaderPointer(), size);
        return EvtRes_Success;
    }
    // Held-back events go first, so that they keep their order; when they
    // cannot go, neither can this one.
    const std::uint32_t flushed = flush(record);
    if (flushed != EvtRes_Success) {
        JSTD::JDebug::dumpError("!!! SocketCarrierManager::sendEvent) pid = %d fail to flush! [%s->%s]\n", processId(),
                                senderName != nullptr ? senderName : "", entry.name.c_str());
        return flushed;
    }
    // From here to postSendEvent there must be no early return, or the manager would miss the
    // second half of the pair.
    m_manager->preSendEvent(synchronous);
    std::uint32_t result = record->adapter->writeData(record, block->getHeaderPointer(), size);
    if (result != EvtRes_Success) {
        JSTD::JDebug::dumpError("!!! SocketCarrierManager::sendEvent) pid = %d fail to send! [%s->%s]\n", processId(),
                                senderName != nullptr ? senderName : "", entry.name.c_str());
    } else if (synchronous) {
        result = m_awaited.wait(*m_manager, sequence, *reply);
    }
    m_manager->postSendEvent(synchronous);
    return result;
}

// ---------------------------------------------------------------------------
// Receiving

// Whether an event that arrived as arrival came by record's path.
static bool comesBy(const SocketCarrierManager::_sockaddr_info_t* record, const Arrival& arrival)
{
    if (record == nullptr || record->adapter == nullptr)
        return false;
    // A shared UDP record never receives anything itself: datagrams come in through the adapter's
    // bound record and carry that one's serial. The peer is therefore told apart by address and
    // port on top of the serial. Other records have a socket of their own, so the serial alone
    // decides.
    if (record->shared) {
        const auto* bound = static_cast<UdpAdapter*>(record->adapter)->getBoundRecord();
        return bound != nullptr && bound->serial == arrival.serial && record->address == arrival.address &&
               record->peerPort == arrival.port;
    }
    return record->serial == arrival.serial;
}

// Handles a connect request in both modes; inSync only decides whether the port's limit is asked.
// Once a record is found it holds a reference, which passes to the registration or is given back
// on the way out.
std::uint32_t SocketCarrierManager::takeConnection(MemoryHolder& event, bool inSync)
{
    const event_header_t header = event_header_t::read(event);
    Arrival arrival;
    if (!readArrival(event, arrival))
        return EvtRes_DoNothing;
    event.rewind();
    std::string client, server;
    std::uint32_t protocolKind = 0;
    std::uint16_t adapterPort = 0, connectionPort = 0;
    if (!readString(event, client) || !readString(event, server) || !readULong(event, protocolKind) ||
        !readUShort(event, adapterPort) || !readUShort(event, connectionPort))
        return EvtRes_DoNothing;
    // The arrival note stands right behind the payload, so reading too far would succeed and take
    // its bytes for fields of the request. The position must still lie within the size from the
    // header.
    if (event.getPosition() > MemoryHolder::HeaderSize + header.size)
        return EvtRes_DoNothing;
    MemoryHolder rest = payloadOf(event);

    // The path is the one the request came by: its TCP connection, or for
    // UDP the sender's own address and port (it cannot name another).
    _sockaddr_info_t* arrivedOn = nullptr;
    for (_sockaddr_info_t& record : m_records)
        if (record.serial == arrival.serial)
            arrivedOn = &record;
    if (arrivedOn == nullptr || arrivedOn->adapter == nullptr)
        return EvtRes_DoNothing;
    _sockaddr_info_t* record = nullptr;
    if (arrivedOn->adapter->isTcp()) {
        record = arrivedOn;
        // The new registration shares the connection with others that already use it, and counts
        // for itself.
        ++record->references;
        // Remembering the port on which the client itself listens lets useSocket find this
        // connection when a carrier here later connects to that client's address and port.
        if (record->peerPort == Port_Unknown)
            record->peerPort = adapterPort;
    } else {
        // A request that names a port other than the one its datagram came from is ignored.
        if (adapterPort != arrival.port)
            return EvtRes_DoNothing;
        const std::uint32_t kinds = arrivedOn->adapter->getProtocolKind();
        record = useSocket(kinds, arrival.address, adapterPort, Port_Unknown, false);
        // Only a record on the adapter's bound socket will do here. One that has a socket of its
        // own is handed back, with its reference, and a path is opened instead.
        if (record == nullptr || !record->shared) {
            if (record != nullptr)
                releaseSocket(record);
            record = openSocket(kinds, arrival.address, adapterPort, arrival.scope, false);
        }
    }
    if (record == nullptr)
        return EvtRes_DoNothing;
    SocketCarrier* carrier = findPublic(server);
    if (carrier == nullptr) {
        releaseSocket(record);
        JSTD::JDebug::dumpError(inSync ? "!!! SocketCarrierManager::execEventInSync:: can't find a server carrier [ "
                                         "%s -> %s ].\n"
                                       : "!!! SocketCarrierManager::execEvent:: can't find a server carrier [ %s -> "
                                         "%s ].\n",
                                client.c_str(), server.c_str());
        return EvtRes_DoNothing;
    }
    // Outside a synchronous wait the connection is admitted at once; inside one the port decides
    // whether it wants that now, later or not at all.
    _ExecuteLimit limit = ExecuteLimit_Now;
    if (inSync)
        limit = carrier->getEventPort()->getConnectionLimitInSync();
    // In a connect request the receiver field holds the client's own carrier id, as set by
    // connectBySockInfo. It becomes the remoteId to which the server sends.
    if (limit == ExecuteLimit_Now)
        return carrier->registerCarrier(record, client, rest, header.receiver, nullptr, getEventSequence(event));
    // registerCarrier is given the event so that it can rewrite it into a deferred connect; the
    // caller must keep it for later.
    if (limit == ExecuteLimit_Delay) {
        carrier->registerCarrier(record, client, rest, header.receiver, &event, getEventSequence(event));
        return EvtRes_Delay;
    }
    // The client is told to try again. The temporary entry has ids of 0, as no registration
    // exists, and the reference is returned once the answer is out.
    MemoryHolder empty;
    const std::uint32_t sent = sendEvent(server.c_str(), carrier_info_t{record, 0, 0, client}, EventKind_Return,
                                         EvtRes_Retry, &empty, nullptr, EvtBehave_Void, getEventSequence(event));
    releaseSocket(record);
    return sent;
}

// Answers the client first, then removes it. EvtRes_DoNothing means that no entry matched and no
// answer went out, which execEvent uses to send one of its own.
std::uint32_t SocketCarrierManager::unregisterCarrier(SocketCarrier* carrier, const std::string& name,
                                                      MemoryHolder& event, std::uint64_t registrationId, bool deferred)
{
    const bool debug = name == DebugPortName;
    std::vector<carrier_info_t>& list = debug ? carrier->m_debugClients : carrier->m_clients;
    Arrival arrival;
    readArrival(event, arrival);
    // Knowing a registration id is not enough: the request must also have come by the path on
    // which that client is registered.
    auto it = std::find_if(list.begin(), list.end(), [&](const carrier_info_t& entry) {
        return entry.registrationId == registrationId && comesBy(entry.record, arrival);
    });
    if (it == list.end())
        return EvtRes_DoNothing;
    MemoryHolder empty;
    // Sent before the entry is removed, because the answer needs the entry's ids and its record
    // while it is still held.
    const std::uint32_t sent = sendEvent(nameOf(carrier), *it, EventKind_Return, EvtRes_Success, &empty, nullptr,
                                         EvtBehave_Void, getEventSequence(event));
    if (deferred && !debug) {
        // Changes the kind in place, in the event's own byte order, so that receive later treats
        // it as a deferred disconnect. The entry stays registered until then, and events the
        // client sent earlier still find their source.
        ByteOrder::store(event.getHeaderPointer() + 2, EventKind_DeferredDisconnect, 2, event.isSwapped());
        event.rewind();
        return sent;
    }
    // The copy outlives the erase. The port is told when the list no longer shows the client, and
    // the record goes last, which may close the path.
    const carrier_info_t entry = *it;
    list.erase(it);
    if (debug) {
        carrier->getEventPort()->receiveDebugDisconnection();
    } else {
        MemoryHolder rest = payloadOf(event);
        carrier->getEventPort()->receiveDisconnection(entry.name.c_str(), &rest);
    }
    releaseSocket(entry.record);
    return sent;
}

void SocketCarrierManager::answerUnknownDisconnect(MemoryHolder& event)
{
    // The client waits for this answer: without it, it would wait for its
    // whole sync time-out on every attempt.
    Arrival arrival;
    if (!readArrival(event, arrival))
        return;
    _sockaddr_info_t* arrivedOn = nullptr;
    for (_sockaddr_info_t& record : m_records)
        if (record.serial == arrival.serial)
            arrivedOn = &record;
    if (arrivedOn == nullptr || arrivedOn->adapter == nullptr)
        return;
    MemoryHolder empty;
    // Over TCP the answer can use the connection the request came on, without taking a reference
    // for the short time of the send.
    if (arrivedOn->adapter->isTcp()) {
        sendEvent("", carrier_info_t{arrivedOn, 0, 0, ""}, EventKind_Return, EvtRes_DoNothing, &empty, nullptr,
                  EvtBehave_Void, getEventSequence(event));
        return;
    }
    // Over UDP a path back to the sender is needed. The reference held around the send lets
    // releaseSocket remove the record afterwards if no carrier uses it.
    _sockaddr_info_t* path = arrivedOn->adapter->openSocket(arrival.address, arrival.port, arrival.scope, false);
    if (path == nullptr)
        return;
    ++path->references;
    sendEvent("", carrier_info_t{path, 0, 0, ""}, EventKind_Return, EvtRes_DoNothing, &empty, nullptr, EvtBehave_Void,
              getEventSequence(event));
    releaseSocket(path);
}

// Runs an event outside a synchronous wait, deferred kinds included. A connect request must be
// handled before the lookup, because its receiver field is an id from the client's manager and
// could match an unrelated carrier here.
std::uint32_t SocketCarrierManager::execEvent(MemoryHolder& event)
{
    const event_header_t header = event_header_t::read(event);
    event.rewind();
    if (header.kind == EventKind_Connect)
        return takeConnection(event, false);
    SocketCarrier* carrier = findCarrier(header.receiver);
    if (carrier == nullptr) {
        if (header.kind == EventKind_Disconnect)
            answerUnknownDisconnect(event);
        return EvtRes_DoNothing;
    }
    if (header.kind == EventKind_Disconnect) {
        std::string name;
        if (!readString(event, name))
            return EvtRes_DoNothing;
        const std::uint32_t result = unregisterCarrier(carrier, name, event, header.sender, false);
        if (result == EvtRes_DoNothing)
            answerUnknownDisconnect(event);
        return result;
    }
    if (header.kind == EventKind_Return)
        return EvtRes_Success; // no send waits for it any more
    return carrier->receive(event);
}

// Runs or answers an event that arrives while a send is waiting. EvtRes_Delay tells the caller
// that the event must be kept and executed later.
std::uint32_t SocketCarrierManager::execEventInSync(std::uint16_t kind, MemoryHolder& event)
{
    const event_header_t header = event_header_t::read(event);
    event.rewind();
    if (kind == EventKind_Connect)
        return takeConnection(event, true);
    SocketCarrier* carrier = findCarrier(header.receiver);
    if (kind == EventKind_Disconnect) {
        if (carrier == nullptr)
            return EvtRes_DoNothing;
        std::string name;
        if (!readString(event, name))
            return EvtRes_DoNothing;
        switch (carrier->getEventPort()->getDisconnectionLimitInSync()) {
        case ExecuteLimit_Now:
            return unregisterCarrier(carrier, name, event, header.sender, false);
        case ExecuteLimit_Delay:
            // The result is not needed. When no entry matched, the event keeps its kind, and
            // execEvent treats it as a normal disconnect.
            unregisterCarrier(carrier, name, event, header.sender, true);
            return EvtRes_Delay;
        // The client gets EvtRes_Retry and stays registered. It must first be recognised by id and
        // path, as in unregisterCarrier.
        default: {
            Arrival arrival;
            readArrival(event, arrival);
            const carrier_info_t* entry = carrier->getCarrierInfo(header.sender);
            if (entry == nullptr || !comesBy(entry->record, arrival))
                return EvtRes_DoNothing;
            MemoryHolder empty;
            return sendEvent(nameOf(carrier), *entry, EventKind_Return, EvtRes_Retry, &empty, nullptr, EvtBehave_Void,
                             getEventSequence(event));
        }
        }
    }
    // Both callbacks use carrier without a check, so the first argument states whether there is
    // one. The first callback answers the sender with a bare result, the second executes the
    // event.
    return handlePeerEventInSync(
        carrier != nullptr, kind, getEventBehaveOnly(event),
        [&](std::uint32_t result) -> std::uint32_t {
            const carrier_info_t* source = carrier->sourceOf(event);
            if (source == nullptr)
                return EvtRes_DoNothing;
            MemoryHolder empty;
            return sendEvent(nameOf(carrier), *source, EventKind_Return, result, &empty, nullptr, EvtBehave_Void,
                             getEventSequence(event));
        },
        [&] { return carrier->receive(event); });
}

// ---------------------------------------------------------------------------
// SocketCarrier

SocketCarrier::SocketCarrier(SocketCarrierManager* manager, EventPort* port, const char* name)
    : PeerCarrier(port, name, EvtRes_NetworkPortError)
    , m_socketManager(manager)
{
}

// Without a manager there are no records to give back and no map to leave.
SocketCarrier::~SocketCarrier()
{
    if (m_socketManager == nullptr)
        return;
    releaseEveryPeer();
    // Removes by pointer rather than by m_carrierId, so no entry for this carrier is left that
    // findCarrier could return.
    std::erase_if(m_socketManager->m_carriers, [this](const auto& item) { return item.second == this; });
}

// Finds the registration an event belongs to, by sender id and path together. The pointer leads
// into m_clients or to m_connection and must not be used after code that may change them; receive
// copies the entry for that reason.
const SocketCarrier::carrier_info_t* SocketCarrier::sourceOf(MemoryHolder& event)
{
    const event_header_t header = event_header_t::read(event);
    Arrival arrival;
    if (!readArrival(event, arrival))
        return nullptr;
    for (const carrier_info_t& entry : m_clients)
        if (entry.registrationId == header.sender && comesBy(entry.record, arrival))
            return &entry;
    // Only a client carrier falls back to its connection.
    if (isConnected() && header.sender == m_connection.registrationId && comesBy(m_connection.record, arrival))
        return &m_connection;
    return nullptr;
}

// Compares the id alone and looks only at clients, so a caller that acts for a peer must check the
// path itself.
SocketCarrier::carrier_info_t* SocketCarrier::getCarrierInfo(std::uint64_t registrationId)
{
    for (carrier_info_t& entry : m_clients)
        if (entry.registrationId == registrationId)
            return &entry;
    return nullptr;
}

// The reset makes a second call harmless: it finds a null record and releases nothing.
void SocketCarrier::clearCarrier(carrier_info_t& entry)
{
    if (m_socketManager != nullptr && entry.record != nullptr)
        m_socketManager->releaseSocket(entry.record);
    entry = carrier_info_t{};
}

// Takes over the caller's reference to record by storing it in the entry. The answer carries this
// carrier's id and the new registration id, which the client keeps as remoteId and registrationId
// and puts into the header of later events.
std::uint32_t SocketCarrier::registerCarrier(SocketCarrierManager::_sockaddr_info_t* record,
                                             const std::string& clientName, MemoryHolder& rest, std::uint64_t remoteId,
                                             MemoryHolder* deferred, std::uint32_t answers)
{
    const carrier_info_t entry{record, remoteId, registeredCarrierIdMax++, clientName};
    MemoryHolder answer;
    writeULongLong(answer, m_carrierId);
    writeULongLong(answer, entry.registrationId);
    return admit(entry, answer, rest, answers, deferred != nullptr, [&] {
        // The entry, with its record, stays in m_deferred and the rewritten event carries only a
        // token for it. The name and the rest of the request travel along, as the original event
        // is overwritten at the end.
        const std::uint64_t token = m_socketManager->m_nextToken++;
        m_socketManager->m_deferred[token] = entry;
        MemoryHolder later;
        writeULongLong(later, token);
        writeString(later, clientName);
        if (rest.getSize() > 0)
            later.concatenate(rest);
        // Addressed to this carrier, so that execEvent finds it by id like the receiver of any
        // other event.
        writeHeader(later, EventKind_DeferredConnect, m_carrierId, 0, 0, 0);
        later.rewind();
        *deferred = later;
    });
}

// Handles events already addressed to this carrier. Port callbacks in here may destroy it, so what
// is needed after one is copied to locals first.
std::uint32_t SocketCarrier::receive(MemoryHolder& event)
{
    const event_header_t header = event_header_t::read(event);
    event.rewind();
    EventPort* port = getEventPort();
    SocketCarrierManager* manager = m_socketManager;
    switch (header.kind) {
    case EventKind_DeferredConnect: {
        std::uint64_t token = 0;
        std::string name;
        if (!readULongLong(event, token) || !readString(event, name))
            return EvtRes_DoNothing;
        // A token works once: it is erased before the admission, and a second event with it finds
        // nothing.
        auto it = manager->m_deferred.find(token);
        if (it == manager->m_deferred.end())
            return EvtRes_DoNothing;
        const carrier_info_t entry = it->second;
        manager->m_deferred.erase(it);
        MemoryHolder rest = payloadOf(event);
        return admitDeferred(entry, rest);
    }
    case EventKind_DeferredDisconnect: {
        // The path was already checked when unregisterCarrier deferred the request, so the id is
        // enough. A client that has gone in the meantime was answered then, and nothing is left to
        // do.
        auto it = std::find_if(m_clients.begin(), m_clients.end(),
                               [&](const carrier_info_t& entry) { return entry.registrationId == header.sender; });
        if (it == m_clients.end())
            return EvtRes_Success;
        const carrier_info_t entry = *it;
        m_clients.erase(it);
        std::string name;
        // Read only to move the position past the name, so that payloadOf returns just the data
        // meant for the port.
        readString(event, name);
        MemoryHolder rest = payloadOf(event);
        port->receiveDisconnection(entry.name.c_str(), &rest);
        manager->releaseSocket(entry.record);
        return EvtRes_Success;
    }
    case EventKind_ServerLocal: {
        Arrival arrival;
        // Accepted only from the server this carrier is registered with and by the same
        // connection; anything else must not be able to end it.
        if (!isConnected() || !readArrival(event, arrival) || header.sender != m_connection.registrationId ||
            !comesBy(m_connection.record, arrival))
            return EvtRes_DoNothing;
        // The callback can take m_connection away, so name and id are copied, and the id later
        // serves to ask the manager whether this carrier still exists.
        const std::string server = m_connection.name;
        const std::uint64_t id = m_carrierId;
        MemoryHolder rest = payloadOf(event);
        port->notifyDisconnectionFromServer(server.c_str(), &rest);
        // The port may have disconnected (and destroyed this carrier) on its
        // own meanwhile.
        if (manager->findCarrier(id) == this && isConnected()) {
            // The id goes first, so that no further event is routed here, then the connection, and
            // the object itself last. No member may be touched after destroyClientCarrier.
            manager->releaseSocketCarrierId(id);
            clearCarrier(m_connection);
            port->destroyClientCarrier(this);
        }
        return EvtRes_Success;
    }
    case EventKind_Sync:
    case EventKind_Async: {
        const carrier_info_t* source = sourceOf(event);
        if (source == nullptr)
            return EvtRes_DoNothing;
        // The handler may destroy this carrier or drop the sender, and with
        // it the sender's record: the answer takes the name and the path
        // by value, and goes only while the path is still open.
        carrier_info_t from = *source;
        // The serial is kept instead of trusting the pointer in from, which may be dead once the
        // handler returns.
        const std::uint64_t path = from.record->serial;
        const std::uint32_t sequence = CarrierManager::getEventSequence(event);
        const std::string self = nameOf(this);
        MemoryHolder payload = payloadOf(event);
        return deliverPeerEvent(port, from.name.c_str(), header.kind, header.type, payload,
                                CarrierManager::getEventBehaveOnly(event),
                                [&](std::uint32_t answer, MemoryHolder& reply) -> std::uint32_t {
                                    // Null when the path was removed during the handler; there is
                                    // then nobody to answer. Otherwise the fresh pointer replaces
                                    // the old one.
                                    from.record = manager->findRecordBySerial(path);
                                    if (from.record == nullptr)
                                        return EvtRes_NetworkPortError;
                                    return manager->sendEvent(self.c_str(), from, EventKind_Return, answer, &reply,
                                                              nullptr, EvtBehave_Void, sequence);
                                });
    }
    default:
        return EvtRes_DoNothing;
    }
}

// The link comes before the id because makeLink publishes nothing once the name is found in the
// map.
std::uint32_t SocketCarrier::makePublic(MemoryHolder*)
{
    if (m_socketManager == nullptr)
        return EvtRes_NetworkPortError;
    m_socketManager->makeLink(nameOf(this));
    m_carrierId = m_socketManager->getSocketCarrierId(this);
    return EvtRes_Success;
}

// The order is the reverse need: destroyLink still has to find the name in the map. With the id
// released, new events no longer reach this carrier while its clients are dropped.
std::uint32_t SocketCarrier::makeLocal(MemoryHolder* holder)
{
    if (m_socketManager == nullptr)
        return EvtRes_NetworkPortError;
    m_socketManager->destroyLink(nameOf(this));
    m_socketManager->releaseSocketCarrierId(m_carrierId);
    dropEveryClient(holder);
    return EvtRes_Success;
}

// Prefers a path that is already open, so several carriers can share one TCP connection to the
// same server address and port, each with its own reference.
std::uint32_t SocketCarrier::connect(const char* serverName, MemoryHolder* request, MemoryHolder* reply,
                                     std::uint32_t conBehave)
{
    if (m_socketManager == nullptr || serverName == nullptr)
        return EvtRes_NetworkPortError;
    using M = SocketCarrierManager;
    // Starts from all transports and families and clears what either the caller or the manager's
    // settings forbid.
    const std::uint32_t flags = conBehave | m_socketManager->getFlags();
    std::uint32_t kinds = M::ProtocolKind_Tcp | M::ProtocolKind_Udp | M::ProtocolKind_IPv6 | M::ProtocolKind_IPv4;
    if (flags & ConBehave_DisableUdp)
        kinds &= ~M::ProtocolKind_Udp;
    if (flags & ConBehave_DisableTcp)
        kinds &= ~M::ProtocolKind_Tcp;
    if (flags & ConBehave_DisableIPv6)
        kinds &= ~M::ProtocolKind_IPv6;
    if (flags & ConBehave_DisableIPv4)
        kinds &= ~M::ProtocolKind_IPv4;
    std::string address;
    std::uint16_t port = 0;
    std::uint32_t scope = 0;
    if (!m_socketManager->getAddress(serverName, address, port, scope)) {
        JSTD::JDebug::dumpError("!!! SocketCarrier::connect) pid = %d can't get address ( name = %s ).\n", processId(),
                                serverName);
        return EvtRes_CanNotConnect;
    }
    // Gives back the reference of the former connection before m_connection is filled again.
    if (isConnected())
        clearCarrier(m_connection);
    M::_sockaddr_info_t* record = m_socketManager->useSocket(kinds, address, port, M::Port_Unknown, false);
    if (record == nullptr)
        record = m_socketManager->openSocket(kinds, address, port, scope, false);
    if (record == nullptr)
        return EvtRes_NetworkPortError;
    // connectBySockInfo takes the path from m_connection, so it must be stored first. If the
    // request fails, clearCarrier returns the reference.
    m_connection.record = record;
    const std::uint32_t result = connectBySockInfo(serverName, request, reply);
    if (result != EvtRes_Success)
        clearCarrier(m_connection);
    return result;
}

// Expects m_connection.record to be set. The fields are written in the order in which
// takeConnection reads them, with the caller's request data behind.
std::uint32_t SocketCarrier::connectBySockInfo(const char* name, MemoryHolder* request, MemoryHolder* reply)
{
    SocketCarrierManager::_sockaddr_info_t* record = m_connection.record;
    // Needed before the request goes out, because the server learns this id from it and uses it to
    // address events to this carrier.
    m_carrierId = m_socketManager->getSocketCarrierId(this);
    MemoryHolder message;
    writeString(message, nameOf(this));
    writeString(message, name);
    writeULong(message, record->adapter->getProtocolKind());
    writeUShort(message, record->adapter->getPortNumber());
    writeUShort(message, record->connectionPort);
    if (request != nullptr && request->getSize() > 0)
        message.concatenate(*request);
    m_connection.name = name;
    // Until the server answers, its carrier id is unknown, so the receiver field carries this
    // carrier's own id. On success both ids are replaced by those from the answer.
    m_connection.remoteId = m_carrierId;
    m_connection.registrationId = 0;
    std::uint64_t serverId = 0, registrationId = 0;
    const std::uint32_t result = requestConnection(message, reply, serverId, registrationId, payloadOf);
    if (result == EvtRes_Success) {
        m_connection.remoteId = serverId;
        m_connection.registrationId = registrationId;
    } else {
        // A failed attempt leaves no trace in the id map, and 0 marks the carrier as having no id.
        m_socketManager->releaseSocketCarrierId(m_carrierId);
        m_carrierId = 0;
    }
    return result;
}

std::uint32_t SocketCarrier::disconnect(MemoryHolder* holder)
{
    // Synchronous: the server drops the registration before this returns.
    MemoryHolder answer;
    const std::uint32_t result = requestDisconnection(holder, &answer);
    // Only a confirmed disconnect gives up the id and the path. After another result both remain
    // as they were, since the server may still hold the registration.
    if (result == EvtRes_Success) {
        m_socketManager->releaseSocketCarrierId(m_carrierId);
        m_carrierId = 0;
        clearCarrier(m_connection);
    }
    return result;
}

std::uint32_t SocketCarrier::sendTo(const carrier_info_t& peer, std::uint16_t kind, std::uint32_t typeOrResult,
                                    const MemoryHolder* request, MemoryHolder* reply, std::uint32_t behave,
                                    std::uint32_t answers)
{
    return m_socketManager->sendEvent(nameOf(this), peer, kind, typeOrResult, request, reply, behave, answers);
}

// Gives back the reference but leaves the pointer in peer, unlike clearCarrier, so the caller must
// discard the entry afterwards.
void SocketCarrier::release(carrier_info_t& peer)
{
    m_socketManager->releaseSocket(peer.record);
}

} // namespace EvtSrv
