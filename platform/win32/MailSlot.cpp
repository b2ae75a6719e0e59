#include "platform/win32/MailSlot.h"

#include "platform/win32/Process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Win32 {
namespace {

bool fail(int error)
{
    setLastError(error);
    return false;
}

bool makeAddress(const std::string& path, sockaddr_un& address, socklen_t& length)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return fail(ENAMETOOLONG);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return true;
}

int datagramSocket()
{
    const int descriptor = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        setLastError(errno);
    return descriptor;
}

// Binds a fresh socket at path, replacing a socket file left there.
int bindAt(const std::string& path)
{
    sockaddr_un address;
    socklen_t length = 0;
    if (!makeAddress(path, address, length))
        return -1;
    struct stat status;
    if (::lstat(path.c_str(), &status) == 0) {
        if (!S_ISSOCK(status.st_mode) || status.st_uid != ::getuid()) {
            setLastError(EEXIST);
            return -1;
        }
        ::unlink(path.c_str());
    }
    const int descriptor = datagramSocket();
    if (descriptor < 0)
        return -1;
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        setLastError(errno);
        ::close(descriptor);
        return -1;
    }
    ::chmod(path.c_str(), 0600);
    return descriptor;
}

int connectTo(const std::string& path)
{
    sockaddr_un address;
    socklen_t length = 0;
    if (!makeAddress(path, address, length))
        return -1;
    const int descriptor = datagramSocket();
    if (descriptor < 0)
        return -1;
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        setLastError(errno);
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

} // namespace

bool getUserFolder(std::string& folder)
{
    const char* temporary = std::getenv("TMPDIR");
    std::string base = temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    folder = base + "/tirn-" + std::to_string(::getuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return fail(errno);
    struct stat status;
    if (::lstat(folder.c_str(), &status) != 0)
        return fail(errno);
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::getuid() || (status.st_mode & 07777) != 0700)
        return fail(EPERM);
    return true;
}

std::string encodeFileName(std::string_view name)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '_' || byte == '-';
        if (plain) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 15];
        }
    }
    return encoded;
}

bool isPathInFolder(const std::string& path, const std::string& folder)
{
    if (folder.empty() || path.size() <= folder.size() + 1 || path.compare(0, folder.size(), folder) != 0 ||
        path[folder.size()] != '/')
        return false;
    const std::string name = path.substr(folder.size() + 1);
    return name.find('/') == std::string::npos && name != "." && name != "..";
}

std::size_t getMaximumSocketPath()
{
    return sizeof(sockaddr_un::sun_path) - 1;
}

bool isMailSlotListening(const std::string& path)
{
    const int descriptor = connectTo(path);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

// ---------------------------------------------------------------------------
// MailSlot

MailSlot::~MailSlot()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        ::unlink(m_path.c_str());
    }
}

bool MailSlot::create(const std::string& path)
{
    m_descriptor = bindAt(path);
    if (m_descriptor < 0)
        return false;
    m_path = path;
    const int on = 1;
    if (::setsockopt(m_descriptor, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) {
        const int error = errno;
        ::close(m_descriptor);
        ::unlink(m_path.c_str());
        m_descriptor = -1;
        return fail(error);
    }
    return true;
}

MailSlot::Next MailSlot::getNextMessageSize(std::uint32_t& size)
{
    size = 0;
    char probe = 0;
    const ssize_t length = ::recv(m_descriptor, &probe, 1, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
    if (length < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return Next::Empty;
        setLastError(errno);
        return Next::Error;
    }
    size = static_cast<std::uint32_t>(length);
    return Next::Message;
}

long MailSlot::read(void* buffer, std::size_t capacity, long& senderUid)
{
    senderUid = -1;
    iovec part{buffer, capacity};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t length = ::recvmsg(m_descriptor, &message, MSG_TRUNC | MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (length < 0) {
        setLastError(errno);
        return -1;
    }
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_CREDENTIALS &&
            header->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
            ucred credentials;
            std::memcpy(&credentials, CMSG_DATA(header), sizeof credentials);
            senderUid = static_cast<long>(credentials.uid);
        }
    }
    return static_cast<long>(length);
}

void MailSlot::drop()
{
    char byte = 0;
    (void)::recv(m_descriptor, &byte, 1, MSG_DONTWAIT);
}

// ---------------------------------------------------------------------------
// MailSlotWriter

MailSlotWriter::~MailSlotWriter()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool MailSlotWriter::open(const std::string& path)
{
    m_descriptor = connectTo(path);
    m_writable.setDescriptor(m_descriptor);
    return m_descriptor >= 0;
}

MailSlotWriter::Write MailSlotWriter::write(const void* data, std::size_t length)
{
    if (m_descriptor < 0) {
        setLastError(EBADF);
        return Write::Failed;
    }
    const ssize_t sent = ::send(m_descriptor, data, length, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent == static_cast<ssize_t>(length))
        return Write::Done;
    if (sent >= 0) {
        setLastError(EIO);
        return Write::Failed;
    }
    setLastError(errno);
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return Write::WouldBlock;
    if (errno == EMSGSIZE || errno == ENOBUFS)
        return Write::TooLarge;
    return Write::Failed;
}

// ---------------------------------------------------------------------------
// NamedEvent

NamedEvent::~NamedEvent()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        if (m_owner)
            ::unlink(m_path.c_str());
    }
}

bool NamedEvent::create(const std::string& path)
{
    m_descriptor = bindAt(path);
    if (m_descriptor < 0)
        return false;
    m_owner = true;
    m_path = path;
    return true;
}

bool NamedEvent::open(const std::string& path)
{
    m_descriptor = connectTo(path);
    m_owner = false;
    m_path = path;
    return m_descriptor >= 0;
}

bool NamedEvent::set()
{
    if (m_descriptor < 0)
        return fail(EBADF);
    const char byte = 1;
    ssize_t sent = -1;
    if (m_owner) {
        sockaddr_un address;
        socklen_t length = 0;
        if (!makeAddress(m_path, address, length))
            return false;
        sent = ::sendto(m_descriptor, &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL,
                        reinterpret_cast<const sockaddr*>(&address), length);
    } else {
        sent = ::send(m_descriptor, &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    // A full queue holds bytes already: the event is signalled anyway.
    if (sent == 1 || errno == EAGAIN || errno == EWOULDBLOCK)
        return true;
    return fail(errno);
}

bool NamedEvent::reset()
{
    if (m_descriptor < 0 || !m_owner)
        return fail(EBADF);
    char buffer[64];
    while (::recv(m_descriptor, buffer, sizeof buffer, MSG_DONTWAIT) >= 0) {
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return true;
    return fail(errno);
}

bool NamedEvent::isSignalled() const
{
    if (m_descriptor < 0 || !m_owner)
        return false;
    pollfd entry{m_descriptor, POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN) != 0;
}

} // namespace Win32
