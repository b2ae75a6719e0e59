#pragma once

// EvtSrv::SocketAdapter, TcpAdapter, UdpAdapter and TcpConnectionAccepter:
// the sockets of the socket carrier, one adapter per transport and address
// family. Adapters own the platform sockets and move raw bytes; the socket
// carrier manager above them frames events and routes them.
//
// Listening and bound sockets take the loopback address of their family,
// or every address while EVTSRV_SOCKET_BIND_ANY exists. Ports move up from
// the adapter's start port while they are taken.
//
// Threads: adapters run on the port manager's thread; the accepter's own
// thread only appends accepted connections, under the port manager's lock.

#include "eventports/SocketCarrier.h"
#include "eventports/cvlsyssrv_export.h"
#include "platform/winsock/WinSock.h"

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct sockaddr;

namespace Win32 {
class Event;
}

namespace EvtSrv {

class CVLSYSSRV_API SocketAdapter {
public:
    using Record = SocketCarrierManager::_sockaddr_info_t;

    SocketAdapter(SocketCarrierManager* manager, std::uint32_t protocolKind, std::uint16_t port);
    virtual ~SocketAdapter();
    SocketAdapter(const SocketAdapter&) = delete;
    SocketAdapter& operator=(const SocketAdapter&) = delete;

    virtual void initSocket();
    virtual void cleanupSocket();
    // A record for a path to address:port, or null.
    virtual Record* openSocket(const std::string& address, std::uint16_t port, std::uint32_t scope, bool exclusive) = 0;
    // Writes length bytes to the record's peer, waiting (through the port
    // manager) while the socket has no room. A result code.
    virtual std::uint32_t writeData(Record* record, const void* data, std::uint32_t length) = 0;

    WinSock::Family getAddrFamily() const;
    std::uint16_t getPortNumber() const { return m_portNumber; }
    void setPortNumber(std::uint16_t port) { m_portNumber = port; }
    std::uint32_t getProtocolKind() const { return m_protocolKind; }
    SocketCarrierManager* getSocketCarrierManager() const { return m_manager; }
    bool isTcp() const { return (m_protocolKind & SocketCarrierManager::ProtocolKind_Tcp) != 0; }

    // Cuts text at its last '%' and answers what followed it; null (text
    // unchanged) when there is none or text is null.
    static const char* removeIfIndex(char* text);
    // The address as text; a string of its own (never a shared buffer).
    static std::string getIpFromSS(const sockaddr* address);
    static std::uint16_t getPortNumFromSS(const sockaddr* address);
    static std::uint32_t getIfIndexFromSS(const sockaddr* address);
    // Whether listeners take every address (EVTSRV_SOCKET_BIND_ANY).
    static bool bindsAnyAddress();

    // Binds socket at the adapter's port, moving up while it is taken; the
    // errno of the final failure, or 0.
    int bindMovingUp(int socket);

protected:
    void setSocketOption(int socket);

    SocketCarrierManager* m_manager;
    std::uint32_t m_protocolKind;
    std::uint16_t m_portNumber;
};

class CVLSYSSRV_API TcpAdapter : public SocketAdapter {
public:
    TcpAdapter(SocketCarrierManager* manager, std::uint32_t protocolKind, std::uint16_t port);

    Record* openSocket(const std::string& address, std::uint16_t port, std::uint32_t scope, bool exclusive) override;
    std::uint32_t writeData(Record* record, const void* data, std::uint32_t length) override;
    // No delay, linger off, the receive time-out; IPv6-only when asked.
    void setTcpOptions(int socket, bool v6Only);
};

class CVLSYSSRV_API UdpAdapter : public SocketAdapter {
public:
    // One received datagram and how far it was read.
    class CVLSYSSRV_API ReceiveBuffer {
    public:
        virtual ~ReceiveBuffer() = default;
        std::string address;
        std::uint16_t port = 0;
        std::uint32_t scope = 0;
        std::vector<unsigned char> data;
        std::uint32_t position = 0;
        bool isEmpty() const { return position >= data.size(); }
        void clear()
        {
            data.clear();
            position = 0;
        }
    };

    UdpAdapter(SocketCarrierManager* manager, std::uint32_t protocolKind, std::uint16_t port);

    void initSocket() override;
    void cleanupSocket() override;
    Record* openSocket(const std::string& address, std::uint16_t port, std::uint32_t scope, bool exclusive) override;
    std::uint32_t writeData(Record* record, const void* data, std::uint32_t length) override;
    std::uint32_t sendTo(const void* data, std::uint32_t length, const std::string& address, std::uint16_t port,
                         std::uint32_t scope);
    // Takes the next datagram into the receive buffer: Success, DoNothing
    // (none waiting) or NetworkPortError.
    std::uint32_t receiveFrom();

    ReceiveBuffer& getReceiveBuffer() { return m_receiveBuffer; }
    Record* getBoundRecord() const { return m_bound; }
    std::uint32_t getMsgSizeMax() const { return m_msgSizeMax; }
    void setMsgSizeMax(std::uint32_t size) { m_msgSizeMax = size; }

private:
    ReceiveBuffer m_receiveBuffer;
    Record* m_bound = nullptr;
    std::uint32_t m_msgSizeMax = 1472;
};

class CVLSYSSRV_API TcpConnectionAccepter {
public:
    explicit TcpConnectionAccepter(SocketCarrierManager* manager);
    // Stops the thread.
    ~TcpConnectionAccepter();
    TcpConnectionAccepter(const TcpConnectionAccepter&) = delete;
    TcpConnectionAccepter& operator=(const TcpConnectionAccepter&) = delete;

    void addAdapter(TcpAdapter* adapter) { m_adapters.push_back(adapter); }
    // Listens for every adapter and starts the accept thread.
    void init();
    // Stops and joins the thread; closes the listeners.
    void cleanup();

private:
    struct Listener {
        TcpAdapter* adapter;
        int socket;
        std::unique_ptr<WinSock::NetworkEvent> event;
    };
    void acceptConnection();

    SocketCarrierManager* m_manager;
    std::vector<TcpAdapter*> m_adapters;
    std::vector<Listener> m_listeners;
    std::unique_ptr<Win32::Event> m_stop;
    std::thread m_thread;
};

} // namespace EvtSrv
