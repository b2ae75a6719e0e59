#pragma once

// EvtSrv::SocketCarrierManager and EvtSrv::SocketCarrier: the transport to
// ports in other processes or on other machines, over TCP or UDP, on IPv4
// or IPv6, through the adapters of SocketAdapter.h.
//
// A port is found by name: "EVTSRV_SOCKET_ADDRESS_<name>" and
// "EVTSRV_SOCKET_PORT_<name>" (default port 10000; "%<scope>" after an IPv6
// address gives the scope id), else the port finder. Every event is the
// holder's block (32-byte header, then the payload); on TCP the blocks
// follow each other in the stream, on UDP a datagram carries one block or a
// run of held-back ones. One socket record serves every carrier between two
// managers. The behaviour bits travel in header bytes 4 to 7.
//
// What a peer sends is checked before it is used: a TCP frame over
// TcpFrame_Max closes its connection, a UDP block must lie within its
// datagram, a half frame waits in its record (the read answers DoNothing),
// and a server carrier takes events only from clients it registered and
// only on the path they registered on.
//
// Peers are processes of the same user: a TCP connection (accepted or
// opened) and a datagram are taken only when the kernel's socket table
// names this user as the owner of the socket at the other end; others are
// refused with one line. Peers on other machines have no such owner:
// EVTSRV_SOCKET_ALLOW_OTHER_USERS lets every peer in (for those, with
// EVTSRV_SOCKET_BIND_ANY).
//
// Every live connection is waited on (there is no fixed number of them); a
// connection that closes is forgotten with its buffers once no carrier uses
// it.
//
// Settings: EVTSRV_SOCKET_PORT (first port), EVTSRV_STOP_SOCKET_TCP, _UDP,
// _V4, _V6 (switch a transport or family off, whatever the value),
// EVTSRV_SOCKET_BIND_ANY (listen on every address instead of loopback) and
// EVTSRV_SOCKET_ALLOW_OTHER_USERS (take peers of any user or machine).
//
// Threads: everything runs on the port manager's thread with its lock held,
// except the accept thread, which appends records under that lock.

#include "eventports/AwaitedReturns.h"
#include "eventports/CarrierManager.h"
#include "eventports/PeerCarrier.h"
#include "eventports/cvlsyssrv_export.h"
#include "platform/winsock/WinSock.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace EvtSrv {

class SocketAdapter;
class SocketCarrier;
class TcpConnectionAccepter;

class CVLSYSSRV_API SocketCarrierManager : public CarrierManager {
public:
    static constexpr std::uint32_t ProtocolKind_Void = 0;
    static constexpr std::uint32_t ProtocolKind_Tcp = 1;
    static constexpr std::uint32_t ProtocolKind_Udp = 2;
    static constexpr std::uint32_t ProtocolKind_IPv6 = 4;
    static constexpr std::uint32_t ProtocolKind_IPv4 = 8;
    static constexpr std::uint64_t Socket_Void = 0;
    // Largest TCP frame (header and payload) a peer may send.
    static constexpr std::uint32_t TcpFrame_Max = 16 * 1024 * 1024;
    static constexpr std::uint16_t Port_Unknown = 0xffff;

    // The first port the next manager tries; raised above every port a
    // manager bound.
    static std::atomic<std::uint16_t> nextPortNumber;
    // Live managers.
    static std::atomic<std::uint32_t> selfInstanceCounter;

    class CVLSYSSRV_API EventBuffer : public CarrierManager::DataBuffer {};

    // One usable path to a peer. Records never move (the accept thread
    // appends while the loop waits on the others).
    struct _sockaddr_info_t {
        SocketAdapter* adapter = nullptr;
        bool shared = false;                // a UDP peer on its adapter's bound socket
        std::uint64_t socket = Socket_Void; // descriptor + 1
        WinSock::NetworkEvent event;
        std::string address; // at most 65 characters
        std::uint16_t peerPort = Port_Unknown;
        std::uint16_t connectionPort = Port_Unknown;
        std::uint32_t scope = 0;
        std::int32_t references = 0;
        EventBuffer eventBuffer;  // held-back asynchronous events
        DataBuffer input;         // a TCP frame read in part
        std::uint64_t serial = 0; // unique in the process
        int descriptor() const { return static_cast<int>(socket) - 1; }
    };
    struct read_ext_info_t {
        std::string address;
        std::uint32_t scope = 0;
    };
    struct carrier_info_t {
        _sockaddr_info_t* record = nullptr;
        std::uint64_t remoteId = 0;       // the peer carrier's id (header receiver)
        std::uint64_t registrationId = 0; // header sender; the server finds the client by it
        std::string name;
    };

    SocketCarrierManager(EventPortManager* manager, std::uint32_t flags);
    SocketCarrierManager(EventPortManager* manager, std::uint32_t flags, std::uint16_t port);
    ~SocketCarrierManager() override;
    SocketCarrierManager(const SocketCarrierManager&) = delete;
    SocketCarrierManager& operator=(const SocketCarrierManager&) = delete;

    _CarrierKind getCarrierKind() override { return CarrierKind_Socket; }
    Carrier* createCarrier(EventPort* port, const char* name) override;
    bool canConnectCarrier(const char* serverName, std::uint32_t conBehave) override;
    bool addAddress(const char* name, char* address, unsigned short portNumber) override;
    int preSelect(Win32::Waitable** handles, int room) override;
    std::uint64_t postSelect(Win32::Waitable* signalled) override;
    std::uint32_t readEvent(std::uint64_t descriptor, MemoryHolder& holder) override;
    std::uint32_t execEvent(MemoryHolder& event) override;
    std::uint32_t execEventInSync(std::uint16_t kind, MemoryHolder& event) override;
    void flush(int term) override;

    _sockaddr_info_t* addSockAddrInfo();
    void addSocketAdapter(SocketAdapter* adapter);
    void removeSocketAdapter(SocketAdapter* adapter);
    void initSocket(std::uint16_t port);
    void cleanupSocket();
    std::uint64_t getSocketCarrierId(SocketCarrier* carrier);
    void releaseSocketCarrierId(std::uint64_t id);
    bool isExisting(const char* name);
    void makeLink(const char* name);
    void destroyLink(const char* name);
    // address: the text (the scope cut off); false when the name is unknown.
    bool getAddress(const char* name, std::string& address, std::uint16_t& port, std::uint32_t& scope);
    // answers: for a return event, the sequence of the event it answers.
    std::uint32_t sendEvent(const char* senderName, const carrier_info_t& entry, std::uint16_t kind,
                            std::uint32_t typeOrResult, const MemoryHolder* request, MemoryHolder* reply,
                            std::uint32_t behave, std::uint32_t answers = 0);
    _sockaddr_info_t* useSocket(std::uint32_t kinds, const std::string& address, std::uint16_t peerPort,
                                std::uint16_t connectionPort, bool exclusive);
    _sockaddr_info_t* openSocket(std::uint32_t kinds, const std::string& address, std::uint16_t port,
                                 std::uint32_t scope, bool exclusive);
    void releaseSocket(_sockaddr_info_t* record);
    void closeSocket(_sockaddr_info_t* record);
    EventPortManager* getEventPortManager() const { return m_manager; }

    std::uint32_t getFlags() const { return m_flags; }
    const std::vector<SocketAdapter*>& getAdapters() const { return m_adapters; }
    std::size_t getRecordsSum() const { return m_records.size(); }
    // The record a socket value belongs to, or null (tests).
    _sockaddr_info_t* findRecord(std::uint64_t socket);
    // The record with that serial, or null once it is released.
    _sockaddr_info_t* findRecordBySerial(std::uint64_t serial);
    // Whether the peer of a connected stream socket, or the sender of a
    // datagram, may take part (see above); a refusal prints one line. Safe
    // on the accept thread.
    bool acceptsConnection(int socket, const std::string& address, std::uint16_t port) const;
    bool acceptsDatagram(const WinSock::Address& from) const;

private:
    friend class SocketCarrier;
    friend class TcpConnectionAccepter;
    friend class SocketAdapter;

    std::uint32_t flush(_sockaddr_info_t* record);
    // Drops a closed record that nothing uses any more.
    void forgetIfClosed(_sockaddr_info_t* record);
    std::uint32_t readFrame(_sockaddr_info_t* record, MemoryHolder& holder);
    std::uint32_t readDatagramBlock(_sockaddr_info_t* record, MemoryHolder& holder);
    SocketCarrier* findCarrier(std::uint64_t id);
    SocketCarrier* findPublic(const std::string& name);
    std::uint32_t takeConnection(MemoryHolder& event, bool inSync);
    void answerUnknownDisconnect(MemoryHolder& event);
    std::uint32_t unregisterCarrier(SocketCarrier* carrier, const std::string& name, MemoryHolder& event,
                                    std::uint64_t registrationId, bool deferred);

    EventPortManager* m_manager;
    std::uint32_t m_flags;
    bool m_anyUser = false; // EVTSRV_SOCKET_ALLOW_OTHER_USERS
    std::vector<SocketAdapter*> m_adapters;
    std::unique_ptr<TcpConnectionAccepter> m_accepter;
    std::map<std::uint64_t, SocketCarrier*> m_carriers;
    std::list<_sockaddr_info_t> m_records;
    std::uint64_t m_nextCarrierId = 1;
    bool m_wrapped = false;
    _sockaddr_info_t* m_current = nullptr;
    std::map<std::uint64_t, carrier_info_t> m_deferred; // kind 2, by token
    std::uint64_t m_nextToken = 1;
    AwaitedReturns m_awaited;
};

class CVLSYSSRV_API SocketCarrier : public PeerCarrier<SocketCarrierManager::carrier_info_t> {
public:
    using carrier_info_t = SocketCarrierManager::carrier_info_t;

    // The next registration id (process-wide).
    static std::atomic<std::uint64_t> registeredCarrierIdMax;

    SocketCarrier(SocketCarrierManager* manager, EventPort* port, const char* name);
    // Sends nothing; leaves its manager's id table and releases its records.
    ~SocketCarrier() override;
    SocketCarrier(const SocketCarrier&) = delete;
    SocketCarrier& operator=(const SocketCarrier&) = delete;

    // Without its manager, NetworkPortError.
    _CarrierKind getCarrierKind() override { return CarrierKind_Socket; }
    std::uint32_t makePublic(MemoryHolder* holder) override;
    std::uint32_t makeLocal(MemoryHolder* holder) override;
    std::uint32_t connect(const char* serverName, MemoryHolder* request, MemoryHolder* reply,
                          std::uint32_t conBehave) override;
    std::uint32_t disconnect(MemoryHolder* holder) override;

    std::uint32_t connectBySockInfo(const char* name, MemoryHolder* request, MemoryHolder* reply);
    void clearCarrier(carrier_info_t& entry);
    // The registered client with that id, or null.
    carrier_info_t* getCarrierInfo(std::uint64_t registrationId);
    std::uint64_t getCarrierId() const { return m_carrierId; }
    SocketCarrierManager* getSocketCarrierManager() const { return m_socketManager; }
    const carrier_info_t& getConnection() const { return m_connection; }
    const std::vector<carrier_info_t>& getRegisteredClients() const { return m_clients; }

protected:
    // Takes a client in on record; with deferred, the registration waits in
    // *deferred (rewritten as kind 2) until the wait for a reply is over.
    std::uint32_t registerCarrier(SocketCarrierManager::_sockaddr_info_t* record, const std::string& clientName,
                                  MemoryHolder& rest, std::uint64_t remoteId, MemoryHolder* deferred,
                                  std::uint32_t answers);
    std::uint32_t receive(MemoryHolder& event);
    // The registered client (or, for a client carrier, the server) an event
    // comes from, by its sender id and the path it came by; else null.
    const carrier_info_t* sourceOf(MemoryHolder& event);

private:
    friend class SocketCarrierManager;

    CarrierManager* transport() const override { return m_socketManager; }
    bool isConnected() const override { return m_connection.record != nullptr; }
    std::uint32_t sendTo(const carrier_info_t& peer, std::uint16_t kind, std::uint32_t typeOrResult,
                         const MemoryHolder* request, MemoryHolder* reply, std::uint32_t behave,
                         std::uint32_t answers = 0) override;
    void release(carrier_info_t& peer) override;
    bool isSameClient(const carrier_info_t& a, const carrier_info_t& b) const override
    {
        return a.registrationId == b.registrationId;
    }

    SocketCarrierManager* m_socketManager;
    std::uint64_t m_carrierId = 0;
};

} // namespace EvtSrv
