#pragma once

// EvtSrv::EventPortManager: owns the ports of one thread and the carrier
// managers that connect them.
//
// The manager creates one carrier manager per transport that its mask and
// the environment allow, keeps the registry of its ports, creates and
// destroys their carriers, holds the retry and time-out settings, queues
// events that cannot be delivered yet (a held port, or a thread that waits
// for a reply) and runs the receive loop over the carriers' handles.
//
// Settings are read once, at construction, from the environment:
//   EVTSRV_CONNECT_RETRY_TIMES       attempts of connect/disconnect (10)
//   EVTSRV_CONNECT_RETRY_SLEEP_TIME  ms between those attempts (100)
//   EVTSRV_SEND_SYNC_RETRY_TIMES     attempts of a send answered Retry (10)
//   EVTSRV_SYNC_TIME_OUT_TIME        ms waitReturnEvent waits; < 0: no limit (1000)
//   EVTSRV_DISPATCH_EVENT_COUNT      events one receiveEvent handles at most (5000)
// A value that is not a number reads as 0; retry counts below 1 act as 1 and
// a negative sleep as 0. The transports are switched off by the mask bits or
// by the existence of EVTSRV_STOP_DIRECT, _THREAD, _FIFO, _SOCKET, _CGCP
// (whatever their value, "0" included).
//
// Threads: one thread owns the manager and its ports. It holds lock() while
// it works and releases it only inside the wait of receiveEvent. Any other
// thread takes lock() before it touches a port of this manager and may wake
// a waiting loop with cancelSelect. Queues and lists have no lock of their
// own.

#include "eventports/EventTypes.h"
#include "eventports/MemoryHolder.h"
#include "eventports/cvlsyssrv_export.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Win32 {
class CriticalSection;
class Event;
class Waitable;
} // namespace Win32

namespace EvtSrv {

class Carrier;
class CarrierManager;
class EventPort;
class PortFinder;

class EventPortManager;

// Creates the carrier manager of one transport for a port manager; null when
// it cannot. Each transport installs its factory in the table of
// CarrierManagerFactory.cpp; tests may replace one.
using CarrierManagerFactory = CarrierManager* (*)(EventPortManager* manager, std::uint32_t conBehave);
// Installs factory for kind (null: the kind is never created) and answers
// the one it replaces. Takes effect for managers constructed afterwards.
CVLSYSSRV_API CarrierManagerFactory setCarrierManagerFactory(_CarrierKind kind, CarrierManagerFactory factory);
CVLSYSSRV_API CarrierManagerFactory getCarrierManagerFactory(_CarrierKind kind);

class CVLSYSSRV_API EventPortManager {
public:
    struct _CarrierManagerInfo {
        CarrierManager* manager;
    };
    // Position in the list of carrier managers (see createServerCarrier).
    using CarrierManagerIterator = std::size_t;

    explicit EventPortManager(std::uint32_t conBehave);
    // Reports and drops events still queued, finishes every registered port,
    // then deletes the carrier managers.
    ~EventPortManager();
    // A manager owns its lock, its queues and its carrier managers: it is
    // not copied.
    EventPortManager(const EventPortManager&) = delete;
    EventPortManager& operator=(const EventPortManager&) = delete;

    // Names: the unique name prefixes generated client names ("host-pid-").
    void setUniqueName(const char* name);
    void addUniqueName(const char* name);
    const char* getUniqueName() const { return m_uniqueName.c_str(); }

    void lock();
    // Takes the lock only when no other thread holds it.
    bool tryLock();
    void unlock();

    // Scratch holders: the request used when a port operation gets a null
    // request, the reply EventPort::connect uses when it gets a null reply.
    MemoryHolder* getRequestHolder() { return &m_requestHolder; }
    MemoryHolder* getReplyHolder() { return &m_replyHolder; }

    // Ports. Names are the callers' strings, kept as pointers.
    void addPort(EventPort* port, const char* name);
    void removePort(EventPort* port);
    // Lists port under name in place (its carriers are forgotten, as by
    // removePort and addPort), so a suspend that holds it still releases it
    // at resume; adds it when it is not listed.
    void renamePort(EventPort* port, const char* name);
    void registerPortInfo(EventPort* port, Carrier* carrier, const char* name);
    void unregisterPortInfo(EventPort* port);
    // The first port that is public under name or connected to it, or null.
    EventPort* getServerOrClientPort(const char* name);
    std::size_t getPortsSum() const { return m_ports.size(); }

    // Carrier managers (owned from addCarrierManager on; removeCarrierManager
    // hands the manager back to the caller and drops its queued events).
    void addCarrierManager(CarrierManager* manager);
    void removeCarrierManager(CarrierManager* manager);
    std::uint32_t getCarrierManagerSum() const { return static_cast<std::uint32_t>(m_carrierManagers.size()); }
    CarrierManagerIterator beginCarrierManagerIterator() const { return 0; }
    // At the end of the list: null. Else the iterator's manager creates a
    // server carrier for port under name, it is registered, the iterator
    // steps on and the carrier is returned.
    Carrier* createServerCarrier(CarrierManagerIterator& iterator, EventPort* port, const char* name);
    // The first carrier manager that can reach serverName creates the client
    // carrier, or null. A null clientName gets a generated one (unique name
    // plus a counter); it is freed again when no carrier takes it, and with
    // the client carrier that used it (destroyClientCarrier).
    Carrier* createClientCarrier(EventPort* port, const char* serverName, const char* clientName,
                                 std::uint32_t conBehave);
    void destroyServerCarrier(EventPort* port, Carrier* carrier);
    void destroyClientCarrier(EventPort* port, Carrier* carrier);
    // Frees name when it is a generated client name that no carrier uses any
    // more.
    void releaseGeneratedName(const char* name);
    std::size_t getGeneratedNamesSum() const { return m_generatedNames.size(); }
    bool addServerAddress(const char* name, char* address, unsigned short portNumber);

    void setPortFinder(PortFinder* finder) { m_portFinder = finder; }
    PortFinder* getPortFinder(_CarrierKind kind);
    void clearPortFinder(PortFinder* finder);

    // Suspend: holds every other port with suspend enabled. resume releases
    // exactly the ports that the matching suspend held (ports held for other
    // reasons stay held), then replays the suspend queue when no registered
    // port is held any more.
    void suspend(EventPort* except);
    void resume();
    bool isHold() const { return !m_suspendLevels.empty(); }
    // Ends an active term of term ms: flushes every carrier manager, then
    // calls finishActiveTerm(term) on every registered port.
    void finishActiveTerm(int term);

    // Queues: a queued event is a copy of the holder (sharing its block) and
    // the carrier manager that executes it.
    void stackWaitReturnEvent(const MemoryHolder& event, CarrierManager* manager);
    void stackSuspendEvent(const MemoryHolder& event, CarrierManager* manager);
    std::uint32_t executeWaitReturnEvent();
    std::uint32_t executeSuspendEvent();
    std::size_t getWaitReturnEventSum() const { return m_waitReturnQueue.size(); }
    std::size_t getSuspendEventSum() const { return m_suspendQueue.size(); }

    // The receive loop: handles events for at most milliseconds; call it with
    // the lock held (it is released only while waiting).
    void receiveEvent(int milliseconds);
    // Waits, with the lock kept, for the return event of a synchronous send
    // and lets reply share its block. The result the return event carries,
    // TimeOut, or the failure of the wait.
    std::uint32_t waitReturnEvent(MemoryHolder& reply);
    // Waits without limit until handle is signalled (a carrier's write may
    // proceed), queueing events that arrive meanwhile. Success, or
    // UnknownError when the wait failed.
    std::uint32_t waitWriteAvailable(Win32::Waitable* handle);

    void startSelect(Win32::Waitable** handles, int& count);
    void finishSelect(Win32::Waitable** handles, int& count);
    // Wakes a waiting pass (it starts a new pass).
    void exitSelect();
    void cancelSelect();

    void setReceiveIntermittent(bool intermittent) { m_receiveIntermittent = intermittent; }
    bool isReceiveIntermittent() const { return m_receiveIntermittent; }

    void preSendEvent(bool synchronous);
    void postSendEvent(bool synchronous);

    int getConnectRetryTimes() const { return m_connectRetryTimes; }
    int getConnectRetrySleepTime() const { return m_connectRetrySleepTime; }
    int getSendSyncRetryTimes() const { return m_sendSyncRetryTimes; }
    int getSyncTimeOutTime() const { return m_syncTimeOutTime; }
    int getDispatchEventCount() const { return m_dispatchEventCount; }

private:
    struct QueuedEvent {
        MemoryHolder event;
        CarrierManager* manager;
    };
    struct PortInfo {
        EventPort* port;
        std::vector<Carrier*> carriers;
        const char* name;
    };

    PortInfo* findPortInfo(EventPort* port);
    void destroyCarrier(EventPort* port, Carrier* carrier);
    // Fills handles with every carrier manager's handles (however many) and
    // the exit event.
    void collectHandles(std::vector<Win32::Waitable*>& handles);
    // The first carrier manager that claims signalled, with its descriptor.
    CarrierManager* findSignalledManager(Win32::Waitable* signalled, std::uint64_t& descriptor);

    MemoryHolder m_requestHolder;
    MemoryHolder m_replyHolder;
    MemoryHolder m_receiveHolder;
    MemoryHolder m_waitHolder;
    std::deque<QueuedEvent> m_waitReturnQueue;
    std::deque<QueuedEvent> m_suspendQueue;
    std::atomic<bool> m_inSelect{false};
    std::unique_ptr<Win32::Event> m_exitEvent;
    std::unique_ptr<Win32::CriticalSection> m_lock;
    int m_connectRetryTimes = 10;
    int m_connectRetrySleepTime = 100;
    int m_sendSyncRetryTimes = 10;
    int m_syncTimeOutTime = 1000;
    int m_dispatchEventCount = 5000;
    std::string m_uniqueName;
    std::uint32_t m_clientNameCounter = 0;
    std::vector<_CarrierManagerInfo> m_carrierManagers;
    bool m_listChanged = false;
    std::vector<std::unique_ptr<std::string>> m_generatedNames;
    std::vector<PortInfo> m_ports;
    // One entry per active suspend: the ports it held.
    std::vector<std::vector<EventPort*>> m_suspendLevels;
    bool m_receiveIntermittent = false;
    PortFinder* m_portFinder = nullptr;
};

} // namespace EvtSrv
