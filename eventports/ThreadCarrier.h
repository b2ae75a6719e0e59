#pragma once

// EvtSrv::ThreadCarrierManager and EvtSrv::ThreadCarrier: the transport
// between ports of different port managers in one process, that is between
// ports that different threads serve.
//
// A sender copies each event into the incoming queue of the receiving
// manager and sets that manager's wake event, on which its receive loop
// waits; a synchronous sender then waits for the return event in its own
// port manager's waitReturnEvent. A process-wide registry of the thread
// carrier managers lets a client find a public port of any thread by name.
//
// Carrier ids in event headers are the carrier objects themselves. A
// receiver only compares them with its own live set (public server carriers
// and connected client carriers); it never reads a carrier of another
// thread. What a receiver needs to know about a connecting client (its name
// and its manager) travels with the connect event.
//
// Threads and locks:
//  - the registry, every manager's public list and every cross-thread send,
//    wake and flush are guarded by the process-wide registry lock, so a
//    manager that has left the registry is never touched;
//  - the incoming queue is guarded by the manager's queue lock (taken after
//    the registry lock, never before it);
//  - the live set, the pending wakes, the awaited replies and the carriers'
//    own state belong to the thread that owns the port manager.

#include "eventports/Carrier.h"
#include "eventports/CarrierManager.h"
#include "eventports/cvlsyssrv_export.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Win32 {
class CriticalSection;
class Event;
} // namespace Win32

namespace EvtSrv {

class ThreadCarrier;

class CVLSYSSRV_API ThreadCarrierManager : public CarrierManager {
public:
    // Most events that may wait in one manager's queue; a send beyond it is
    // refused with EvtRes_ThreadPortError.
    static constexpr std::size_t QueueLimit = 10000;

    // Joins the process-wide registry.
    explicit ThreadCarrierManager(EventPortManager* manager);
    // Leaves the registry first, so that no sender reaches it any more, then
    // drops the events still queued.
    ~ThreadCarrierManager() override;
    ThreadCarrierManager(const ThreadCarrierManager&) = delete;
    ThreadCarrierManager& operator=(const ThreadCarrierManager&) = delete;

    _CarrierKind getCarrierKind() override { return CarrierKind_Thread; }
    Carrier* createCarrier(EventPort* port, const char* name) override;
    // False with ConBehave_DisableOtherThread; else whether any manager of
    // the process (this one included) has a public carrier of that name.
    bool canConnectCarrier(const char* serverName, std::uint32_t conBehave) override;
    // One handle: the wake event.
    int preSelect(Win32::Waitable** handles, int room) override;
    std::uint64_t postSelect(Win32::Waitable* signalled) override;
    // The first queued event, or DoNothing (and the wake event reset) when
    // the queue is empty. Return events that no wait of this thread expects
    // any more (a reply that came after its time-out) are dropped here.
    std::uint32_t readEvent(std::uint64_t descriptor, MemoryHolder& holder) override;
    std::uint32_t execEvent(MemoryHolder& event) override;
    std::uint32_t execEventInSync(std::uint16_t kind, MemoryHolder& event) override;
    // Wakes every manager that has delayed events of this one.
    void flush(int term) override;

    // Sets the wake event; any thread.
    void exitSelect();

    EventPortManager* getEventPortManager() const { return m_manager; }
    // Events waiting in the queue (any thread).
    std::size_t getQueuedEventSum();
    // Whether the wake event is set (any thread).
    bool isWakeSignalled() const;
    // Delayed events of this manager that wait for a flush in target.
    std::uint32_t getPendingWakeCount(const ThreadCarrierManager* target) const;

private:
    friend class ThreadCarrier;

    // Where a carrier's peer lives: the manager and the serial it registered
    // with (a new manager at the address of a destroyed one has another).
    struct Address {
        ThreadCarrierManager* manager = nullptr;
        std::uint64_t serial = 0;
    };
    struct PublicEntry {
        ThreadCarrier* carrier;
        std::string name;
    };
    // One event to send. The sending carrier is only an id here: a handler
    // may have destroyed it before its answer goes out.
    struct Outgoing {
        const void* from;
        const char* fromName; // the client's name in a connect event
        const void* to;
        const char* toName; // the receiver's name as the sender knows it
        Address target;
        std::uint16_t kind;
        std::uint32_t typeOrResult;
        MemoryHolder* request;
        MemoryHolder* reply; // null: asynchronous
        std::uint32_t behave;
        // A return event: the sequence of the synchronous event it answers.
        std::uint32_t answers;
    };

    Address address() { return Address{this, m_serial}; }
    // Copies the event into the target's queue and wakes it (unless the
    // event may wait for a flush); with a reply holder, waits for the
    // return. ThreadPortError when the target manager is gone or its queue
    // is full.
    std::uint32_t sendEvent(const Outgoing& outgoing);
    // Appends event to the queue; false when the queue is full. Call with
    // the registry lock held.
    bool enqueue(std::unique_ptr<MemoryHolder> event, std::size_t& length);
    std::uint32_t execute(std::uint16_t kind, MemoryHolder& event);
    std::uint32_t executeConnect(ThreadCarrier* server, MemoryHolder& event, bool deferred);
    std::uint32_t executeDisconnect(ThreadCarrier* server, const void* sender, MemoryHolder& event);
    std::uint32_t executeEvent(ThreadCarrier* receiver, const void* sender, std::uint16_t kind, MemoryHolder& event);
    // Answers a synchronous or connect event at once with result.
    std::uint32_t answerAtOnce(ThreadCarrier* receiver, const void* sender, MemoryHolder& event, std::uint32_t result);
    bool isLive(const void* carrier) const;
    bool isPublic(const ThreadCarrier* carrier) const;
    // Both under the registry lock.
    ThreadCarrier* findPublicLocked(const char* name) const;
    void leavePublicLocked(const ThreadCarrier* carrier);

    EventPortManager* m_manager;
    std::uint64_t m_serial = 0;
    std::vector<PublicEntry> m_public;   // registry lock
    std::set<const void*> m_live;        // owner thread
    std::set<ThreadCarrier*> m_carriers; // owner thread: every carrier alive
    std::unique_ptr<Win32::CriticalSection> m_queueLock;
    std::deque<std::unique_ptr<MemoryHolder>> m_queue; // m_queueLock
    std::unique_ptr<Win32::Event> m_wake;
    // Delayed events per target manager (owner thread).
    std::map<ThreadCarrierManager*, std::pair<std::uint64_t, std::uint32_t>> m_pendingWakes;
    // Sequences of the synchronous sends this thread waits for, innermost
    // last (owner thread).
    std::vector<std::uint32_t> m_awaited;
    std::uint32_t m_nextSequence = 1;
};

class CVLSYSSRV_API ThreadCarrier : public Carrier {
public:
    ThreadCarrier(ThreadCarrierManager* manager, EventPort* port, const char* name);
    // Leaves the live set and the public list. Tells no peer: the port
    // operations (makeLocal, disconnect) do that before a carrier goes.
    ~ThreadCarrier() override;
    ThreadCarrier(const ThreadCarrier&) = delete;
    ThreadCarrier& operator=(const ThreadCarrier&) = delete;

    _CarrierKind getCarrierKind() override { return CarrierKind_Thread; }
    // AlreadyPublic when a carrier of this manager is public under the same
    // name (it stops being public); this one is public in any case.
    std::uint32_t makePublic(MemoryHolder* holder) override;
    std::uint32_t makeLocal(MemoryHolder* holder) override;
    std::uint32_t disconnectRegisteredCarrier(std::uint32_t clientIndex, MemoryHolder* holder) override;
    std::uint32_t connect(const char* serverName, MemoryHolder* request, MemoryHolder* reply,
                          std::uint32_t conBehave) override;
    std::uint32_t disconnect(MemoryHolder* holder) override;
    std::uint32_t getRegisteredCarriersSum() override { return static_cast<std::uint32_t>(m_clients.size()); }
    const char* getRegisteredCarrierName(std::uint32_t clientIndex) override;
    const char* getConnectedCarrierName() override;
    std::uint32_t sendRegisteredCarrier(std::uint32_t clientIndex, std::uint32_t eventType, MemoryHolder* request,
                                        MemoryHolder* reply, std::uint32_t behave) override;
    std::uint32_t sendRegisteredCarrierReturn(std::uint32_t clientIndex, std::uint32_t result,
                                              MemoryHolder* holder) override;
    std::uint32_t sendConnectedCarrier(std::uint32_t eventType, MemoryHolder* request, MemoryHolder* reply,
                                       std::uint32_t behave) override;
    void flush(int term) override;

    ThreadCarrierManager* getThreadCarrierManager() const { return m_threadManager; }

private:
    friend class ThreadCarrierManager;

    struct Client {
        const void* carrier;
        std::string name;
        ThreadCarrierManager::Address manager;
        // The synchronous event of this client that the port answered
        // DiscardReturn, to be answered by sendRegisteredCarrierReturn.
        std::uint32_t pendingSequence = 0;
    };
    struct Server {
        const void* carrier = nullptr;
        std::string name;
        ThreadCarrierManager::Address manager;
    };

    std::uint32_t send(const void* to, const ThreadCarrierManager::Address& target, std::uint16_t kind,
                       std::uint32_t typeOrResult, MemoryHolder* request, MemoryHolder* reply, std::uint32_t behave,
                       const char* toName, std::uint32_t answers = 0);
    int findClient(const void* carrier) const;
    void leaveLive();

    ThreadCarrierManager* m_threadManager;
    Server m_server; // carrier null when not connected
    std::vector<Client> m_clients;
};

} // namespace EvtSrv
