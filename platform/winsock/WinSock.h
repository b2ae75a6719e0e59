#pragma once

// WinSock: the socket calls of the socket carrier, over POSIX sockets.
//
// Sockets are descriptors (InvalidSocket when none), always non-blocking
// and closed on exec. Addresses are texts: dotted IPv4, or IPv6 with an
// optional "%<scope id>". Listeners and bound datagram sockets take the
// loopback address of their family unless the caller asks for the wildcard.
// A NetworkEvent is the Win32::Waitable of one socket; enumerate tells
// which network events it has (read, write, close, accept). Failures leave
// the errno value in getLastError(); errorText gives its text.

#include "platform/win32/Waitable.h"
#include "platform/winsock/winsock_export.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct sockaddr;
struct sockaddr_storage;

namespace WinSock {

inline constexpr int InvalidSocket = -1;

enum Family { Family_IPv4, Family_IPv6 };
enum Type { Type_Stream, Type_Datagram };

// The network events of enumerateNetworkEvents.
inline constexpr std::uint32_t NetworkEvent_Read = 0x01;
inline constexpr std::uint32_t NetworkEvent_Write = 0x02;
inline constexpr std::uint32_t NetworkEvent_Close = 0x04;
inline constexpr std::uint32_t NetworkEvent_Accept = 0x08;

// The largest datagram on IPv4 and IPv6.
inline constexpr std::uint32_t DatagramMax = 65507;

struct Address {
    std::string text;       // without the scope
    std::uint16_t port = 0; // host order
    std::uint32_t scope = 0;
};

WINSOCK_API int getLastError();
WINSOCK_API const char* errorText(int error);

WINSOCK_API int createSocket(Family family, Type type);
WINSOCK_API void closeSocket(int socket);

// Options; false on failure.
WINSOCK_API bool setNoDelay(int socket);
WINSOCK_API bool setLingerOff(int socket); // linger on, 0 s: closing discards unsent data
WINSOCK_API bool setReceiveTimeout(int socket, int milliseconds);
WINSOCK_API bool setV6Only(int socket, bool only);
WINSOCK_API bool setReceiveBuffer(int socket, int bytes);

// Binds to the loopback address of family (the wildcard with any) at port.
// 0, or the errno value (EADDRINUSE when taken).
WINSOCK_API int bindLocal(int socket, Family family, std::uint16_t port, bool any);
WINSOCK_API bool listenOn(int socket);
// Connects to address, waiting at most milliseconds.
WINSOCK_API bool connectTo(int socket, Family family, const Address& address, int milliseconds);
// A new non-blocking socket, or InvalidSocket (EAGAIN when none waits).
WINSOCK_API int acceptFrom(int socket, Address& peer);

// Bytes moved, 0 when the stream's peer closed, -1 on failure (EAGAIN:
// nothing to read, or no room to write).
WINSOCK_API long receiveBytes(int socket, void* buffer, std::size_t length);
WINSOCK_API long sendBytes(int socket, const void* data, std::size_t length);
WINSOCK_API long receiveDatagram(int socket, void* buffer, std::size_t length, Address& from);
WINSOCK_API long sendDatagram(int socket, Family family, const void* data, std::size_t length, const Address& to);
// Bytes waiting (the next datagram's size for a datagram socket), or -1.
WINSOCK_API long availableBytes(int socket);
WINSOCK_API std::uint16_t localPort(int socket);

// Address texts of a platform address (Part of the adapters' API).
WINSOCK_API std::string addressText(const sockaddr* address);
WINSOCK_API std::uint16_t addressPort(const sockaddr* address); // 0xffff for other families
WINSOCK_API std::uint32_t addressScope(const sockaddr* address);
// Cuts text at its last '%' and answers the number after it; false (text
// unchanged) without '%'.
WINSOCK_API bool splitScope(std::string& text, std::uint32_t& scope);
// Whether text is an address of family.
WINSOCK_API bool isAddressOf(const std::string& text, Family family);

// Who owns a peer on this machine, as the kernel's socket table says: the
// user id of the socket at the other end of the connected stream socket,
// or of the datagram socket bound to from (the source of a datagram).
// False when the table names none (a peer on another machine, one that has
// gone, or a table that cannot be read).
WINSOCK_API bool connectionPeerOwner(int socket, std::uint32_t& uid);
WINSOCK_API bool datagramSenderOwner(const Address& from, std::uint32_t& uid);

// The waitable of one socket: signalled while it is readable (or, for
// Direction::Writable, writable), closed or in error.
class WINSOCK_API NetworkEvent : public Win32::Waitable {
public:
    explicit NetworkEvent(int socket = InvalidSocket, Direction direction = Direction::Readable)
        : m_socket(socket)
        , m_direction(direction)
    {
    }
    int waitDescriptor() const override { return m_socket; }
    Direction waitDirection() const override { return m_direction; }
    void setSocket(int socket) { m_socket = socket; }

private:
    int m_socket;
    Direction m_direction;
};

// What happened on socket: read (data waits), close (the stream's peer
// closed or the socket failed, with nothing left to read), accept (a
// listener has a connection), write (room to write).
WINSOCK_API std::uint32_t enumerateNetworkEvents(int socket, bool listening);

} // namespace WinSock
