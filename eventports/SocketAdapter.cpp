#include "eventports/SocketAdapter.h"

#include "eventports/EventPortManager.h"
#include "eventports/ResultCodes.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Event.h"
#include "platform/win32/Process.h"

#include <cerrno>
#include <cstring>

namespace EvtSrv {
namespace {

int processId()
{
    return static_cast<int>(Win32::getCurrentProcessId());
}

const char* lastErrorText()
{
    return WinSock::errorText(WinSock::getLastError());
}

constexpr std::size_t AddressText_Max = 65;

} // namespace

// ---------------------------------------------------------------------------
// SocketAdapter

SocketAdapter::SocketAdapter(SocketCarrierManager* manager, std::uint32_t protocolKind, std::uint16_t port)
    : m_manager(manager)
    , m_protocolKind(protocolKind)
    , m_portNumber(port)
{
}

SocketAdapter::~SocketAdapter() = default;

void SocketAdapter::initSocket()
{
}

void SocketAdapter::cleanupSocket()
{
}

WinSock::Family SocketAdapter::getAddrFamily() const
{
    return (m_protocolKind & SocketCarrierManager::ProtocolKind_IPv6) ? WinSock::Family_IPv6 : WinSock::Family_IPv4;
}

const char* SocketAdapter::removeIfIndex(char* text)
{
    if (text == nullptr)
        return nullptr;
    char* percent = std::strrchr(text, '%');
    if (percent == nullptr)
        return nullptr;
    *percent = '\0';
    return percent + 1;
}

std::string SocketAdapter::getIpFromSS(const sockaddr* address)
{
    return WinSock::addressText(address);
}

std::uint16_t SocketAdapter::getPortNumFromSS(const sockaddr* address)
{
    return WinSock::addressPort(address);
}

std::uint32_t SocketAdapter::getIfIndexFromSS(const sockaddr* address)
{
    return WinSock::addressScope(address);
}

bool SocketAdapter::bindsAnyAddress()
{
    return Win32::hasEnvironmentVariable("EVTSRV_SOCKET_BIND_ANY");
}

void SocketAdapter::setSocketOption(int socket)
{
    if (!WinSock::setReceiveTimeout(socket, 1))
        JSTD::JDebug::dumpError("!!! SocketAdapter::setSocketOption) can't set timeout.\n");
}

int SocketAdapter::bindMovingUp(int socket)
{
    for (;;) {
        const int error = WinSock::bindLocal(socket, getAddrFamily(), m_portNumber, bindsAnyAddress());
        if (error != EADDRINUSE || m_portNumber == SocketCarrierManager::Port_Unknown)
            return error;
        ++m_portNumber;
    }
}

// ---------------------------------------------------------------------------
// TcpAdapter

TcpAdapter::TcpAdapter(SocketCarrierManager* manager, std::uint32_t protocolKind, std::uint16_t port)
    : SocketAdapter(manager, protocolKind | SocketCarrierManager::ProtocolKind_Tcp, port)
{
}

void TcpAdapter::setTcpOptions(int socket, bool v6Only)
{
    if (!WinSock::setNoDelay(socket))
        JSTD::JDebug::dumpError("!!! TcpAdapter::setSocketOption) can't disable the nagle (TCP no delay) algorithm!\n");
    if (!WinSock::setLingerOff(socket))
        JSTD::JDebug::dumpError("!!! TcpAdapter::setSocketOption) can't set linger.\n");
    setSocketOption(socket);
    if (v6Only && getAddrFamily() == WinSock::Family_IPv6 && !WinSock::setV6Only(socket, true))
        JSTD::JDebug::dumpError("!!! SocketAdapter::setSocketOption) can't set IPv6 only.\n");
}

SocketAdapter::Record* TcpAdapter::openSocket(const std::string& address, std::uint16_t port, std::uint32_t scope, bool)
{
    if (!WinSock::isAddressOf(address, getAddrFamily()))
        return nullptr;
    const int socket = WinSock::createSocket(getAddrFamily(), WinSock::Type_Stream);
    if (socket == WinSock::InvalidSocket) {
        JSTD::JDebug::dumpError("!!! TcpAdapter::openSocket) pid = %d socket error = %s.\n", processId(),
                                lastErrorText());
        return nullptr;
    }
    setTcpOptions(socket, true);
    if (!WinSock::connectTo(socket, getAddrFamily(), WinSock::Address{address, port, scope}, 5000)) {
        JSTD::JDebug::dumpError(
            "!!! TcpAdapter::openSocket) pid = %d connect error = %s ( peer address = %s port = %d scope = %d ).\n",
            processId(), lastErrorText(), address.c_str(), port, static_cast<int>(scope));
        WinSock::closeSocket(socket);
        return nullptr;
    }
    // A port of this user's may have been taken by someone else's process.
    if (!m_manager->acceptsConnection(socket, address, port)) {
        WinSock::closeSocket(socket);
        return nullptr;
    }
    Record* record = m_manager->addSockAddrInfo();
    record->adapter = this;
    record->socket = static_cast<std::uint64_t>(socket) + 1;
    record->event.setSocket(socket);
    record->address = address.substr(0, AddressText_Max);
    record->peerPort = port;
    record->scope = scope;
    record->connectionPort = WinSock::localPort(socket);
    return record;
}

std::uint32_t TcpAdapter::writeData(Record* record, const void* data, std::uint32_t length)
{
    if (record->socket == SocketCarrierManager::Socket_Void) {
        JSTD::JDebug::dumpError("!!! TcpAdapter::writeData %d) fd is void.\n", processId());
        return EvtRes_NetworkPortError;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint32_t done = 0;
    while (done < length) {
        const long sent = WinSock::sendBytes(record->descriptor(), bytes + done, length - done);
        if (sent > 0) {
            done += static_cast<std::uint32_t>(sent);
            continue;
        }
        const int error = WinSock::getLastError();
        if (sent < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
            WinSock::NetworkEvent writable(record->descriptor(), Win32::Waitable::Direction::Writable);
            if (m_manager->getEventPortManager()->waitWriteAvailable(&writable) != EvtRes_Success)
                return EvtRes_NetworkPortError;
            continue;
        }
        if (error == EPIPE || error == ECONNRESET)
            JSTD::JDebug::dumpError("!!! TcpAdapter::writeData) write buffer broken!\n");
        else
            JSTD::JDebug::dumpError("!!! TcpAdapter::writeData) write error = %d!\n", error);
        return EvtRes_NetworkPortError;
    }
    return EvtRes_Success;
}

// ---------------------------------------------------------------------------
// UdpAdapter

UdpAdapter::UdpAdapter(SocketCarrierManager* manager, std::uint32_t protocolKind, std::uint16_t port)
    : SocketAdapter(manager, protocolKind | SocketCarrierManager::ProtocolKind_Udp, port)
{
}

void UdpAdapter::initSocket()
{
    const int socket = WinSock::createSocket(getAddrFamily(), WinSock::Type_Datagram);
    if (socket == WinSock::InvalidSocket) {
        JSTD::JDebug::dumpError("!!! UdpAdapter::initSocket) pid = %d socket error = %s.\n", processId(),
                                lastErrorText());
        return;
    }
    setSocketOption(socket);
    if (getAddrFamily() == WinSock::Family_IPv6 && !WinSock::setV6Only(socket, true))
        JSTD::JDebug::dumpError("!!! SocketAdapter::setSocketOption) can't set IPv6 only.\n");
    if (bindMovingUp(socket) != 0) {
        JSTD::JDebug::dumpError("!!! UdpAdapter::initSocket) pid = %d bind error = %s ( address = * port = %d ).\n",
                                processId(), lastErrorText(), m_portNumber);
        WinSock::closeSocket(socket);
        return;
    }
    m_msgSizeMax = WinSock::DatagramMax;
    if (!WinSock::setReceiveBuffer(socket, static_cast<int>(m_msgSizeMax) * 4))
        JSTD::JDebug::dumpError("!!! UdpAdapter::initSocket) setsockopt( SO_RCVBUF ) error = %d.\n",
                                static_cast<int>(m_msgSizeMax));
    Record* record = m_manager->addSockAddrInfo();
    record->adapter = this;
    record->socket = static_cast<std::uint64_t>(socket) + 1;
    record->event.setSocket(socket);
    record->peerPort = m_portNumber;
    m_bound = record;
}

void UdpAdapter::cleanupSocket()
{
    m_receiveBuffer.clear();
    m_bound = nullptr;
}

SocketAdapter::Record* UdpAdapter::openSocket(const std::string& address, std::uint16_t port, std::uint32_t scope, bool)
{
    if (m_bound == nullptr || m_bound->socket == SocketCarrierManager::Socket_Void) {
        JSTD::JDebug::dumpError("!!! UdpAdapter::openSocket) pid = %d invalid fd = %d.\n", processId(), -1);
        return nullptr;
    }
    if (!WinSock::isAddressOf(address, getAddrFamily()))
        return nullptr;
    Record* record = m_manager->addSockAddrInfo();
    record->adapter = this;
    record->shared = true;
    record->socket = m_bound->socket;
    record->event.setSocket(m_bound->descriptor());
    record->address = address.substr(0, AddressText_Max);
    record->peerPort = port;
    record->scope = scope;
    return record;
}

std::uint32_t UdpAdapter::writeData(Record* record, const void* data, std::uint32_t length)
{
    if (m_bound == nullptr || record->socket != m_bound->socket) {
        JSTD::JDebug::dumpError("!!! UdpAdapter::writeData) pid = %d invalid fd = %d.\n", processId(),
                                record->descriptor());
        return EvtRes_DoNothing;
    }
    return sendTo(data, length, record->address, record->peerPort, record->scope);
}

std::uint32_t UdpAdapter::sendTo(const void* data, std::uint32_t length, const std::string& address, std::uint16_t port,
                                 std::uint32_t scope)
{
    if (m_bound == nullptr)
        return EvtRes_DoNothing;
    if (length > m_msgSizeMax) {
        JSTD::JDebug::dumpError("!!! UdpAdapter::wrietData) pid = %d write error = %d.\n", processId(), EMSGSIZE);
        return EvtRes_NetworkPortError;
    }
    for (;;) {
        const long sent = WinSock::sendDatagram(m_bound->descriptor(), getAddrFamily(), data, length,
                                                WinSock::Address{address, port, scope});
        if (sent == static_cast<long>(length))
            return EvtRes_Success;
        const int error = WinSock::getLastError();
        if (sent < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
            WinSock::NetworkEvent writable(m_bound->descriptor(), Win32::Waitable::Direction::Writable);
            const std::uint32_t waited = m_manager->getEventPortManager()->waitWriteAvailable(&writable);
            if (waited != EvtRes_Success) {
                JSTD::JDebug::dumpError(
                    "!!! UdpAdapter::writeData) pid = %d waitWriteAvailable(WSAEWOULDBLOCK) error=%s(res:%d).\n",
                    processId(), lastErrorText(), static_cast<int>(waited));
                return EvtRes_NetworkPortError;
            }
            continue;
        }
        if (error == EINVAL)
            JSTD::JDebug::dumpError("!!! UdpAdapter::wrietData) pid = %d WSAStringToAddress error = %d.\n", processId(),
                                    error);
        else
            JSTD::JDebug::dumpError("!!! UdpAdapter::wrietData) pid = %d write error = %d.\n", processId(), error);
        return EvtRes_NetworkPortError;
    }
}

std::uint32_t UdpAdapter::receiveFrom()
{
    m_receiveBuffer.clear();
    if (m_bound == nullptr || m_bound->socket == SocketCarrierManager::Socket_Void)
        return EvtRes_DoNothing;
    m_receiveBuffer.data.resize(WinSock::DatagramMax);
    WinSock::Address from;
    const long got =
        WinSock::receiveDatagram(m_bound->descriptor(), m_receiveBuffer.data.data(), m_receiveBuffer.data.size(), from);
    if (got < 0) {
        m_receiveBuffer.clear();
        const int error = WinSock::getLastError();
        if (error == EAGAIN || error == EWOULDBLOCK)
            return EvtRes_DoNothing;
        JSTD::JDebug::dumpError("!!! UdpAdapter::receiveFrom) pid = %d read socket error = %s\n", processId(),
                                lastErrorText());
        return EvtRes_NetworkPortError;
    }
    m_receiveBuffer.data.resize(std::min<std::size_t>(static_cast<std::size_t>(got), WinSock::DatagramMax));
    m_receiveBuffer.address = from.text.substr(0, AddressText_Max);
    m_receiveBuffer.port = from.port;
    m_receiveBuffer.scope = from.scope;
    return EvtRes_Success;
}

// ---------------------------------------------------------------------------
// TcpConnectionAccepter

TcpConnectionAccepter::TcpConnectionAccepter(SocketCarrierManager* manager)
    : m_manager(manager)
{
}

TcpConnectionAccepter::~TcpConnectionAccepter()
{
    cleanup();
}

void TcpConnectionAccepter::init()
{
    if (m_adapters.empty())
        return;
    for (TcpAdapter* adapter : m_adapters) {
        const int socket = WinSock::createSocket(adapter->getAddrFamily(), WinSock::Type_Stream);
        if (socket == WinSock::InvalidSocket) {
            JSTD::JDebug::dumpError("!!! TcpConnectionAccepter::acceptConnection) pid = %d socket error.\n",
                                    processId());
            cleanup();
            return;
        }
        adapter->setTcpOptions(socket, true);
        if (adapter->bindMovingUp(socket) != 0 || !WinSock::listenOn(socket)) {
            JSTD::JDebug::dumpError(
                "!!! TcpConnectionAccepter::acceptConnection) pid = %d bind error = %s ( address = %s port = %d ).\n",
                processId(), lastErrorText(), SocketAdapter::bindsAnyAddress() ? "*" : "loopback",
                adapter->getPortNumber());
            WinSock::closeSocket(socket);
            continue;
        }
        m_listeners.push_back(Listener{adapter, socket, std::make_unique<WinSock::NetworkEvent>(socket)});
    }
    m_stop = std::make_unique<Win32::Event>(Win32::Event::ResetMode::Auto);
    m_thread = std::thread([this] { acceptConnection(); });
}

void TcpConnectionAccepter::cleanup()
{
    if (m_thread.joinable()) {
        m_stop->set();
        m_thread.join();
    }
    for (Listener& listener : m_listeners)
        WinSock::closeSocket(listener.socket);
    m_listeners.clear();
}

void TcpConnectionAccepter::acceptConnection()
{
    std::vector<Win32::Waitable*> handles{m_stop.get()};
    for (Listener& listener : m_listeners)
        handles.push_back(listener.event.get());
    for (;;) {
        const std::uint32_t waited =
            Win32::waitForMultipleObjects(static_cast<std::uint32_t>(handles.size()), handles.data(), Win32::Infinite);
        if (waited == Win32::WaitObject0 || waited == Win32::WaitFailed)
            return;
        Listener& listener = m_listeners[waited - Win32::WaitObject0 - 1];
        WinSock::Address peer;
        const int socket = WinSock::acceptFrom(listener.socket, peer);
        if (socket == WinSock::InvalidSocket) {
            const int error = WinSock::getLastError();
            if (error != EAGAIN && error != EWOULDBLOCK)
                JSTD::JDebug::dumpError("!!! TcpConnectionAccepter::acceptConnection) pid = %d accept error = %s.\n",
                                        processId(), lastErrorText());
            continue;
        }
        if (!m_manager->acceptsConnection(socket, peer.text, peer.port)) {
            WinSock::closeSocket(socket);
            continue;
        }
        listener.adapter->setTcpOptions(socket, false);
        // The loop thread keeps the lock while it works: wait for it, but
        // give up when asked to stop meanwhile.
        EventPortManager* portManager = m_manager->getEventPortManager();
        bool locked = false;
        while (!(locked = portManager->tryLock())) {
            if (m_stop->wait(1) == Win32::WaitObject0)
                break;
        }
        if (!locked) {
            WinSock::closeSocket(socket);
            return;
        }
        SocketCarrierManager::_sockaddr_info_t* record = m_manager->addSockAddrInfo();
        record->adapter = listener.adapter;
        record->socket = static_cast<std::uint64_t>(socket) + 1;
        record->event.setSocket(socket);
        record->address = peer.text.substr(0, AddressText_Max);
        record->connectionPort = peer.port;
        record->scope = peer.scope;
        portManager->unlock();
        portManager->cancelSelect();
    }
}

} // namespace EvtSrv
