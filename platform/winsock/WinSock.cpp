#include "platform/winsock/WinSock.h"

#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace WinSock {
namespace {

thread_local int lastError = 0;

bool fail()
{
    lastError = errno;
    return false;
}

int familyOf(Family family)
{
    return family == Family_IPv6 ? AF_INET6 : AF_INET;
}

bool option(int socket, int level, int name, const void* value, socklen_t length)
{
    return ::setsockopt(socket, level, name, value, length) == 0 || fail();
}

bool makeAddress(Family family, const Address& address, sockaddr_storage& storage, socklen_t& length)
{
    std::memset(&storage, 0, sizeof storage);
    if (family == Family_IPv4) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(address.port);
        if (::inet_pton(AF_INET, address.text.c_str(), &v4->sin_addr) != 1) {
            lastError = EINVAL;
            return false;
        }
        length = sizeof(sockaddr_in);
        return true;
    }
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(address.port);
    v6->sin6_scope_id = address.scope;
    if (::inet_pton(AF_INET6, address.text.c_str(), &v6->sin6_addr) != 1) {
        lastError = EINVAL;
        return false;
    }
    length = sizeof(sockaddr_in6);
    return true;
}

Address fromStorage(const sockaddr_storage& storage)
{
    const auto* address = reinterpret_cast<const sockaddr*>(&storage);
    return Address{addressText(address), addressPort(address), addressScope(address)};
}

// One end of a socket as the kernel's table writes it: the address bytes in
// network order (4 of them for IPv4) and the port.
struct SocketEnd {
    int family = AF_UNSPEC;
    std::array<unsigned char, 16> address{};
    std::uint16_t port = 0;
};

bool endOf(const sockaddr_storage& storage, SocketEnd& end)
{
    end = SocketEnd{};
    if (storage.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&storage);
        end.family = AF_INET;
        std::memcpy(end.address.data(), &v4->sin_addr, 4);
        end.port = ntohs(v4->sin_port);
        return true;
    }
    if (storage.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&storage);
        end.family = AF_INET6;
        std::memcpy(end.address.data(), &v6->sin6_addr, 16);
        end.port = ntohs(v6->sin6_port);
        return true;
    }
    return false;
}

// The same IPv4 end as an IPv6 socket of both families sees it.
SocketEnd mapped(const SocketEnd& v4)
{
    SocketEnd v6 = v4;
    v6.family = AF_INET6;
    v6.address.fill(0);
    v6.address[10] = v6.address[11] = 0xff;
    std::memcpy(v6.address.data() + 12, v4.address.data(), 4);
    return v6;
}

bool sameAddress(const __be32* table, const SocketEnd& end, bool anyMatches)
{
    const std::size_t size = end.family == AF_INET ? 4 : 16;
    if (std::memcmp(table, end.address.data(), size) == 0)
        return true;
    static const unsigned char zero[16] = {};
    return anyMatches && std::memcmp(table, zero, size) == 0;
}

// Walks the kernel's table of the sockets of protocol in family and answers
// the owner of the first that match accepts.
bool findOwner(int family, int protocol, const std::function<bool(const inet_diag_msg&)>& match, std::uint32_t& uid)
{
    const int link = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (link < 0)
        return false;
    const timeval patience{1, 0};
    ::setsockopt(link, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    struct {
        nlmsghdr header;
        inet_diag_req_v2 body;
    } request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.body.sdiag_family = static_cast<__u8>(family);
    request.body.sdiag_protocol = static_cast<__u8>(protocol);
    request.body.idiag_states = ~0u;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    bool found = false;
    if (::sendto(link, &request, sizeof request, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) >= 0) {
        alignas(nlmsghdr) static thread_local char buffer[32768];
        for (bool done = false; !done;) {
            const ssize_t got = ::recv(link, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            const auto length = static_cast<std::size_t>(got);
            for (std::size_t offset = 0; offset + sizeof(nlmsghdr) <= length;) {
                const auto* message = reinterpret_cast<const nlmsghdr*>(buffer + offset);
                if (message->nlmsg_len < sizeof(nlmsghdr) || message->nlmsg_len > length - offset ||
                    message->nlmsg_type == NLMSG_DONE || message->nlmsg_type == NLMSG_ERROR) {
                    done = true;
                    break;
                }
                if (!found && message->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg))) {
                    const auto* entry = static_cast<const inet_diag_msg*>(NLMSG_DATA(message));
                    if (match(*entry)) {
                        uid = entry->idiag_uid;
                        found = true;
                    }
                }
                offset += NLMSG_ALIGN(message->nlmsg_len);
            }
        }
    }
    ::close(link);
    return found;
}

// The owner of the socket whose local end is local (and, when remote is
// given, whose remote end is remote), looked for in the table of its family
// and, for IPv4, among the IPv6 sockets that take both families.
bool ownerOf(int protocol, const SocketEnd& local, const SocketEnd* remote, std::uint32_t& uid)
{
    const auto lookIn = [&](const SocketEnd& l, const SocketEnd* r) {
        return findOwner(
            l.family, protocol,
            [&](const inet_diag_msg& entry) {
                return ntohs(entry.id.idiag_sport) == l.port && sameAddress(entry.id.idiag_src, l, r == nullptr) &&
                       (r == nullptr ||
                        (ntohs(entry.id.idiag_dport) == r->port && sameAddress(entry.id.idiag_dst, *r, false)));
            },
            uid);
    };
    if (lookIn(local, remote))
        return true;
    if (local.family != AF_INET)
        return false;
    const SocketEnd localMapped = mapped(local);
    if (remote == nullptr)
        return lookIn(localMapped, nullptr);
    const SocketEnd remoteMapped = mapped(*remote);
    return lookIn(localMapped, &remoteMapped);
}

} // namespace

bool connectionPeerOwner(int socket, std::uint32_t& uid)
{
    sockaddr_storage ours{}, theirs{};
    socklen_t oursLength = sizeof ours, theirsLength = sizeof theirs;
    SocketEnd local, remote;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&ours), &oursLength) != 0 ||
        ::getpeername(socket, reinterpret_cast<sockaddr*>(&theirs), &theirsLength) != 0 || !endOf(ours, local) ||
        !endOf(theirs, remote))
        return fail();
    // The peer's socket: its local end is our remote one, and the other way.
    return ownerOf(IPPROTO_TCP, remote, &local, uid);
}

bool datagramSenderOwner(const Address& from, std::uint32_t& uid)
{
    sockaddr_storage storage{};
    socklen_t length = 0;
    SocketEnd sender;
    const Family family = isAddressOf(from.text, Family_IPv4) ? Family_IPv4 : Family_IPv6;
    if (!makeAddress(family, from, storage, length) || !endOf(storage, sender))
        return false;
    return ownerOf(IPPROTO_UDP, sender, nullptr, uid);
}

int getLastError()
{
    return lastError;
}

const char* errorText(int error)
{
    return std::strerror(error);
}

int createSocket(Family family, Type type)
{
    const int kind = (type == Type_Stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_NONBLOCK | SOCK_CLOEXEC;
    const int socket = ::socket(familyOf(family), kind, 0);
    if (socket < 0)
        fail();
    return socket;
}

void closeSocket(int socket)
{
    if (socket >= 0)
        ::close(socket);
}

bool setNoDelay(int socket)
{
    const int on = 1;
    return option(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool setLingerOff(int socket)
{
    const linger value{1, 0};
    return option(socket, SOL_SOCKET, SO_LINGER, &value, sizeof value);
}

bool setReceiveTimeout(int socket, int milliseconds)
{
    const timeval value{milliseconds / 1000, (milliseconds % 1000) * 1000};
    return option(socket, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value);
}

bool setV6Only(int socket, bool only)
{
    const int value = only ? 1 : 0;
    return option(socket, IPPROTO_IPV6, IPV6_V6ONLY, &value, sizeof value);
}

bool setReceiveBuffer(int socket, int bytes)
{
    return option(socket, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

int bindLocal(int socket, Family family, std::uint16_t port, bool any)
{
    sockaddr_storage storage;
    socklen_t length = 0;
    Address address{any ? (family == Family_IPv6 ? "::" : "0.0.0.0") : (family == Family_IPv6 ? "::1" : "127.0.0.1"),
                    port, 0};
    if (!makeAddress(family, address, storage, length))
        return EINVAL;
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&storage), length) == 0)
        return 0;
    fail();
    return errno;
}

bool listenOn(int socket)
{
    return ::listen(socket, SOMAXCONN) == 0 || fail();
}

bool connectTo(int socket, Family family, const Address& address, int milliseconds)
{
    sockaddr_storage storage;
    socklen_t length = 0;
    if (!makeAddress(family, address, storage, length))
        return false;
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&storage), length) == 0)
        return true;
    if (errno != EINPROGRESS)
        return fail();
    pollfd entry{socket, POLLOUT, 0};
    if (::poll(&entry, 1, milliseconds) != 1) {
        lastError = ETIMEDOUT;
        return false;
    }
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        return fail();
    if (error != 0) {
        lastError = error;
        return false;
    }
    return true;
}

int acceptFrom(int socket, Address& peer)
{
    sockaddr_storage storage;
    socklen_t length = sizeof storage;
    const int accepted =
        ::accept4(socket, reinterpret_cast<sockaddr*>(&storage), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (accepted < 0) {
        fail();
        return InvalidSocket;
    }
    peer = fromStorage(storage);
    return accepted;
}

long receiveBytes(int socket, void* buffer, std::size_t length)
{
    const ssize_t got = ::recv(socket, buffer, length, MSG_DONTWAIT);
    if (got < 0)
        fail();
    return static_cast<long>(got);
}

long sendBytes(int socket, const void* data, std::size_t length)
{
    const ssize_t sent = ::send(socket, data, length, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent < 0)
        fail();
    return static_cast<long>(sent);
}

long receiveDatagram(int socket, void* buffer, std::size_t length, Address& from)
{
    sockaddr_storage storage;
    socklen_t size = sizeof storage;
    const ssize_t got =
        ::recvfrom(socket, buffer, length, MSG_DONTWAIT | MSG_TRUNC, reinterpret_cast<sockaddr*>(&storage), &size);
    if (got < 0) {
        fail();
        return -1;
    }
    from = fromStorage(storage);
    return static_cast<long>(got);
}

long sendDatagram(int socket, Family family, const void* data, std::size_t length, const Address& to)
{
    sockaddr_storage storage;
    socklen_t size = 0;
    if (!makeAddress(family, to, storage, size))
        return -1;
    const ssize_t sent =
        ::sendto(socket, data, length, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&storage), size);
    if (sent < 0)
        fail();
    return static_cast<long>(sent);
}

long availableBytes(int socket)
{
    int type = 0;
    socklen_t size = sizeof type;
    if (::getsockopt(socket, SOL_SOCKET, SO_TYPE, &type, &size) != 0) {
        fail();
        return -1;
    }
    if (type == SOCK_DGRAM) {
        char probe = 0;
        const ssize_t next = ::recv(socket, &probe, 1, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
        if (next >= 0)
            return static_cast<long>(next);
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        fail();
        return -1;
    }
    int waiting = 0;
    if (::ioctl(socket, FIONREAD, &waiting) != 0) {
        fail();
        return -1;
    }
    return waiting;
}

std::uint16_t localPort(int socket)
{
    sockaddr_storage storage;
    socklen_t length = sizeof storage;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
        fail();
        return 0xffff;
    }
    return addressPort(reinterpret_cast<const sockaddr*>(&storage));
}

std::string addressText(const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET) {
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
        return text;
    }
    if (address->sa_family == AF_INET6) {
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
        return text;
    }
    return "";
}

std::uint16_t addressPort(const sockaddr* address)
{
    if (address->sa_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(address)->sin_port);
    if (address->sa_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(address)->sin6_port);
    return 0xffff;
}

std::uint32_t addressScope(const sockaddr* address)
{
    if (address->sa_family == AF_INET6)
        return reinterpret_cast<const sockaddr_in6*>(address)->sin6_scope_id;
    return 0;
}

bool splitScope(std::string& text, std::uint32_t& scope)
{
    const auto percent = text.rfind('%');
    if (percent == std::string::npos)
        return false;
    scope = static_cast<std::uint32_t>(std::strtoul(text.c_str() + percent + 1, nullptr, 10));
    text.erase(percent);
    return true;
}

bool isAddressOf(const std::string& text, Family family)
{
    unsigned char buffer[sizeof(in6_addr)];
    return ::inet_pton(familyOf(family), text.c_str(), buffer) == 1;
}

std::uint32_t enumerateNetworkEvents(int socket, bool listening)
{
    pollfd entry{socket, POLLIN | POLLOUT, 0};
    if (::poll(&entry, 1, 0) < 0)
        return NetworkEvent_Close;
    std::uint32_t events = 0;
    if (entry.revents & POLLOUT)
        events |= NetworkEvent_Write;
    if (listening) {
        if (entry.revents & POLLIN)
            events |= NetworkEvent_Accept;
        return events;
    }
    int type = 0;
    socklen_t size = sizeof type;
    ::getsockopt(socket, SOL_SOCKET, SO_TYPE, &type, &size);
    if (type == SOCK_DGRAM) {
        // A datagram socket has no peer to close: anything waiting is read.
        if (entry.revents & (POLLIN | POLLERR))
            events |= NetworkEvent_Read;
        return events;
    }
    if (entry.revents & (POLLIN | POLLHUP | POLLERR)) {
        // Bytes sent before the peer closed are read before the close.
        char probe = 0;
        const ssize_t next = ::recv(socket, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
        if (next > 0)
            events |= NetworkEvent_Read;
        else if (next == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            events |= NetworkEvent_Close;
    }
    return events;
}

} // namespace WinSock
