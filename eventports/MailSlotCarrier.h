#pragma once

// EvtSrv::MailSlotCarrierManager and EvtSrv::MailSlotCarrier: the transport
// between ports of different processes of one user on one machine.
//
// Each manager owns an inbox (Win32::MailSlot) and a named manual-reset
// event that wakes its receive loop. A public port is announced by a link
// file "mailslot-<name>" in the user's private folder that names the inbox
// and the event; a client reads it, opens the server's inbox and sends a
// connect request with its own port name, under which it has published a
// link of its own so that the server can open the client's inbox in turn.
// One event is one message: the 32-byte header, then the payload. The
// behaviour bits travel in header bytes 4 to 7.
//
// Everything a message says is checked before it is used: messages from
// another uid, shorter than a header, with a payload size that is not the
// message's, or of a kind that never crosses processes are dropped; names
// and sizes in payloads are read with bounds; a server carrier accepts
// events only from the clients it registered.
//
// A manager and its carriers are used by the thread of their port manager,
// with its lock held; they have no lock of their own.

#include "eventports/AwaitedReturns.h"
#include "eventports/CarrierManager.h"
#include "eventports/PeerCarrier.h"
#include "eventports/cvlsyssrv_export.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Win32 {
class MailSlot;
class MailSlotWriter;
class NamedEvent;
} // namespace Win32

namespace EvtSrv {

class MailSlotCarrier;

class CVLSYSSRV_API MailSlotCarrierManager : public CarrierManager {
public:
    static constexpr std::uint64_t Handle_Void = ~std::uint64_t{0};
    // Longest link file read.
    static constexpr std::uint32_t LinkFile_Max = 522;

    // A peer manager's event, shared by every connection to that manager.
    struct PeerRecord {
        std::unique_ptr<Win32::NamedEvent> event;
        std::string name;
        std::uint32_t references = 1;
        std::uint32_t pendingBytes = 0; // written without waking the peer
    };
    // One end of a connection: the peer's inbox as this manager opened it.
    struct Entry {
        std::uint64_t handle = Handle_Void; // this side's id of the opened inbox
        PeerRecord* peer = nullptr;
        std::uint64_t receiverId = Handle_Void; // the link id on the other side
        std::uint64_t senderId = Handle_Void;   // how the other side finds its entry
        std::string name;                       // the peer port's name
    };

    // Makes the inbox and its event; without them the manager can still
    // send, but nothing reaches it.
    explicit MailSlotCarrierManager(EventPortManager* manager);
    ~MailSlotCarrierManager() override;
    MailSlotCarrierManager(const MailSlotCarrierManager&) = delete;
    MailSlotCarrierManager& operator=(const MailSlotCarrierManager&) = delete;

    _CarrierKind getCarrierKind() override { return CarrierKind_Mailslot; }
    Carrier* createCarrier(EventPort* port, const char* name) override;
    // False with ConBehave_DisableOtherProcess, without a readable link file
    // or when nobody listens on the inbox it names.
    bool canConnectCarrier(const char* serverName, std::uint32_t conBehave) override;
    int preSelect(Win32::Waitable** handles, int room) override;
    std::uint64_t postSelect(Win32::Waitable* signalled) override;
    // One checked message of the inbox, or DoNothing when none waits.
    std::uint32_t readEvent(std::uint64_t descriptor, MemoryHolder& holder) override;
    std::uint32_t execEvent(MemoryHolder& event) override;
    std::uint32_t execEventInSync(std::uint16_t kind, MemoryHolder& event) override;
    void flush(int term) override;

    // Whether a message of size bytes from senderUid with that header may be
    // handled; a refused one is dropped.
    static bool isAcceptable(std::uint32_t size, long senderUid, const unsigned char* header);

    const std::string& getInboxPath() const { return m_inboxPath; }
    bool isInboxSignalled() const;
    // The link file that announces name.
    std::string getLinkPath(const char* name) const;
    std::size_t getOpenMailSlotsSum() const { return m_writers.size(); }
    std::size_t getPeersSum() const { return m_peers.size(); }

private:
    friend class MailSlotCarrier;

    struct Writer {
        std::unique_ptr<Win32::MailSlotWriter> writer;
        PeerRecord* peer;
    };

    bool openMailSlot(const std::string& name, Entry& entry);
    // Opens the inbox of the client name that sent a connect event with
    // header, as the entry that answers it.
    bool openClient(const std::string& name, const event_header_t& header, Entry& entry);
    void closeMailSlot(Entry& entry);
    bool readLink(const std::string& name, std::string& inbox, std::string& event, bool quiet);
    std::uint64_t makeLink(MailSlotCarrier* carrier, const char* name);
    void destroyLink(const char* name, std::uint64_t linkId);
    // answers: for a return event, the sequence of the event it answers.
    std::uint32_t sendEvent(const Entry& entry, std::uint16_t kind, std::uint32_t typeOrResult,
                            const MemoryHolder* request, MemoryHolder* reply, std::uint32_t behave,
                            std::uint32_t answers = 0);
    MailSlotCarrier* findCarrier(std::uint64_t linkId);
    MailSlotCarrier* findPublic(const std::string& name);
    std::uint32_t takeConnection(MailSlotCarrier* server, const std::string& clientName, MemoryHolder& event,
                                 bool deferred);
    // A connect event's target: reads the client's and the server's names
    // and finds the public carrier of the server (caller: for the log).
    MailSlotCarrier* connectTarget(MemoryHolder& event, std::string& client, const char* caller);
    // A disconnect event: reads the client's name and drops its registration
    // with id.
    std::uint32_t endRegistration(MailSlotCarrier* carrier, MemoryHolder& event, std::uint64_t id);
    // Where an event to carrier with that sender id comes from: a client it
    // registered, or (for a client carrier) its server; else null.
    Entry* sourceOf(MailSlotCarrier* carrier, std::uint64_t sender);
    std::uint32_t answerAtOnce(const Entry& to, std::uint32_t result, std::uint32_t answers);
    std::uint32_t handleEvent(MailSlotCarrier* carrier, std::uint16_t kind, MemoryHolder& event);

    EventPortManager* m_manager;
    std::map<std::uint64_t, MailSlotCarrier*> m_carriers; // by link id
    std::uint64_t m_nextLinkId = 0;
    std::string m_folder; // empty when the private folder was refused
    std::string m_inboxPath;
    std::string m_eventPath;
    std::unique_ptr<Win32::MailSlot> m_inbox;
    std::unique_ptr<Win32::NamedEvent> m_inboxEvent;
    std::list<PeerRecord> m_peers;
    std::map<std::uint64_t, Writer> m_writers; // by handle
    std::uint64_t m_nextHandle = 1;
    // Connections taken in while this thread waited, by token (kind 2).
    std::map<std::uint64_t, Entry> m_deferred;
    std::uint64_t m_nextToken = 1;
    AwaitedReturns m_awaited;
};

class CVLSYSSRV_API MailSlotCarrier : public PeerCarrier<MailSlotCarrierManager::Entry> {
public:
    MailSlotCarrier(MailSlotCarrierManager* manager, EventPort* port, const char* name);
    // Sends nothing; leaves its manager's table and closes what it opened.
    ~MailSlotCarrier() override;
    MailSlotCarrier(const MailSlotCarrier&) = delete;
    MailSlotCarrier& operator=(const MailSlotCarrier&) = delete;

    // Without its manager, IpcPortError.
    _CarrierKind getCarrierKind() override { return CarrierKind_Mailslot; }
    std::uint32_t makePublic(MemoryHolder* holder) override;
    std::uint32_t makeLocal(MemoryHolder* holder) override;
    std::uint32_t connect(const char* serverName, MemoryHolder* request, MemoryHolder* reply,
                          std::uint32_t conBehave) override;
    std::uint32_t disconnect(MemoryHolder* holder) override;

    MailSlotCarrierManager* getMailSlotCarrierManager() const { return m_mailManager; }
    // The id under which this carrier stands in its manager's table.
    std::uint64_t getLinkId() const { return m_linkId; }
    // This side's id of a registered client's inbox (what that client puts
    // in the sender field), Handle_Void beyond the clients.
    std::uint64_t getRegisteredCarrierHandle(std::uint32_t clientIndex) const
    {
        return clientIndex < m_clients.size() ? m_clients[clientIndex].handle : MailSlotCarrierManager::Handle_Void;
    }

private:
    friend class MailSlotCarrierManager;
    using Entry = MailSlotCarrierManager::Entry;

    CarrierManager* transport() const override { return m_mailManager; }
    bool isConnected() const override { return m_connection.handle != MailSlotCarrierManager::Handle_Void; }
    std::uint32_t sendTo(const Entry& peer, std::uint16_t kind, std::uint32_t typeOrResult, const MemoryHolder* request,
                         MemoryHolder* reply, std::uint32_t behave, std::uint32_t answers = 0) override;
    void release(Entry& peer) override;
    bool isSameClient(const Entry& a, const Entry& b) const override { return a.handle == b.handle; }
    void closeConnection();
    // The registered client with that handle, or null.
    Entry* findClient(std::uint64_t handle);

    MailSlotCarrierManager* m_mailManager;
    std::uint64_t m_linkId = MailSlotCarrierManager::Handle_Void;
    bool m_public = false;
};

} // namespace EvtSrv
