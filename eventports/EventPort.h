#pragma once

// EvtSrv::EventPort: a named endpoint that exchanges events with other
// ports.
//
// A port becomes a server by makePublic under a name; another port connects
// to that name as a client. A server sends to its clients by client index, a
// client to its servers by server index, each asynchronously (null reply) or
// synchronously (a reply holder that the receiver fills before the call
// returns). Everything between two ports goes through carriers that the
// port's manager creates. Incoming events arrive through receive, which
// applies the hold state and calls receiveMain, the handler every service
// overrides.
//
// Indices run over the carriers in list order: client indices number the
// registered clients of every carrier one after another, server indices the
// carriers that have a connected server. A lookup without a match answers
// EvtPortIndex_Max or "".
//
// A port belongs to its manager's thread; its lists and counters have no
// lock of their own (other threads take the manager's lock). Names passed
// in are the callers' strings and must outlive the connection.
//
// A subclass that overrides getServerPortName() hides the indexed
// getServerPortName(index); add "using EventPort::getServerPortName;".

#include "eventports/EventTypes.h"
#include "eventports/ResultCodes.h"
#include "eventports/cvlsyssrv_export.h"

#include <cstdint>
#include <vector>

namespace EvtSrv {

class Carrier;
class EventPortManager;
class MemoryHolder;

class CVLSYSSRV_API EventPort {
public:
    // Registers the port with manager (under the empty name).
    explicit EventPort(EventPortManager* manager);
    // finish().
    virtual ~EventPort();
    // A copy would share the carriers and end them twice: ports are not
    // copied.
    EventPort(const EventPort&) = delete;
    EventPort& operator=(const EventPort&) = delete;

    // Connects to the public port serverName (null: getServerPortName()) as
    // clientName (null: a generated name). Null holders are replaced by the
    // manager's. Success; InvalidName for an empty name; AlreadyConnected;
    // CanNotConnect when no transport finds the server within the connect
    // retries; else the last answer of the server or transport (DenyConnect).
    virtual std::uint32_t connect(const char* serverName, const char* clientName, MemoryHolder* request,
                                  MemoryHolder* reply, std::uint32_t conBehave);
    // Ends the connection to serverName, or all connections when null. A
    // name without connection: Success.
    virtual std::uint32_t disconnect(const char* serverName, MemoryHolder* holder);
    virtual _ExecuteLimit getConnectionLimitInSync();
    virtual _ExecuteLimit getDisconnectionLimitInSync();
    // The default server name for makePublic and connect; base "".
    virtual const char* getServerPortName();
    // Called by a carrier with request rewound: applies the hold state and
    // passes the event to receiveMain. A held port answers Discard with
    // EvtBehave_DiscardSuspend, handles it with EvtBehave_BypassSuspend, and
    // else answers Retry (synchronous) or Suspend (the carrier queues it).
    virtual std::uint32_t receive(const char* senderName, std::uint32_t eventType, MemoryHolder* request,
                                  MemoryHolder* reply, std::uint32_t behave);
    // The service's handler; reply is null for an asynchronous event. Base:
    // Success.
    virtual std::uint32_t receiveMain(const char* senderName, std::uint32_t eventType, MemoryHolder* request,
                                      MemoryHolder* reply);
    // On the server, when clientName connects: Success admits it,
    // DenyConnect refuses it.
    virtual std::uint32_t receiveConnection(const char* clientName, MemoryHolder* request, MemoryHolder* reply);
    virtual void receiveDisconnection(const char* clientName, MemoryHolder* holder);
    // On a connecting port, with the kind of the carrier about to connect.
    virtual void notifyConnectCarrierKind(_CarrierKind kind);
    // On a client whose server went local or dropped it.
    virtual void notifyDisconnectionFromServer(const char* serverName, MemoryHolder* holder);
    // After each active term of the manager's receive loop; term is the
    // time that term took, in ms (timers of the port count with it). Base:
    // nothing.
    virtual void finishActiveTerm(int term);

    // Ends every connection and the server role and leaves the manager; a
    // second call does nothing.
    void finish();
    EventPortManager* getEventPortManager() const { return m_manager; }

    // Publishing: one server carrier per carrier manager. A null name means
    // getServerPortName(); an empty one gives InvalidName.
    std::uint32_t makePublic(const char* name, MemoryHolder* holder);
    std::uint32_t makeLocal(MemoryHolder* holder);
    // Drops clientName (null: every client) from the server carriers.
    std::uint32_t disconnectClient(const char* clientName, MemoryHolder* holder);
    void receiveDebugConnection();
    void receiveDebugDisconnection();

    std::uint32_t getCarriersSum() const { return static_cast<std::uint32_t>(m_carriers.size()); }
    Carrier* getCarrier(std::uint32_t index);
    const char* getPortName();
    std::uint32_t getClientPortsSum();
    std::uint32_t getServerPortsSum();
    const char* getClientPortName(std::uint32_t index);
    const char* getServerPortName(std::uint32_t index);
    std::uint32_t getClientPortIndex(const char* name);
    std::uint32_t getServerPortIndex(const char* name);
    void addCarrier(Carrier* carrier);
    void removeCarrier(Carrier* carrier);
    void destroyClientCarrier(Carrier* carrier);

    // Sends. A null request means the manager's request holder; a null reply
    // makes the event asynchronous. A send answered Retry is repeated at once
    // up to the manager's send-sync retry count. Bad index: OutOfIndex.
    std::uint32_t sendServerPort(std::uint32_t index, std::uint32_t eventType, MemoryHolder* request,
                                 MemoryHolder* reply, std::uint32_t behave);
    // To every server; the last server's result, DoNothing without servers.
    std::uint32_t sendServerPort(std::uint32_t eventType, MemoryHolder* request, MemoryHolder* reply,
                                 std::uint32_t behave);
    std::uint32_t sendClientPort(std::uint32_t index, std::uint32_t eventType, MemoryHolder* request,
                                 MemoryHolder* reply, std::uint32_t behave);
    // To every client; Success or the last result that was not Success.
    std::uint32_t sendClientPort(std::uint32_t eventType, MemoryHolder* request, MemoryHolder* reply,
                                 std::uint32_t behave);
    // A return event for a queued synchronous event (queued transports
    // only; the direct carrier answers DoNothing). Not retried.
    std::uint32_t sendClientPortReturn(std::uint32_t index, std::uint32_t result, MemoryHolder* holder);
    // Passes an active term's length (ms) to every carrier of the port.
    void flush(int term);

    // Holding is counted: n holds need n releases.
    std::uint32_t holdReceive();
    std::uint32_t releaseReceive();
    bool isHold() const { return m_holdCount > 0; }
    void enableSuspend() { m_suspendEnabled = 1; }
    void disableSuspend() { m_suspendEnabled = 0; }
    bool isEnableSuspend() const { return m_suspendEnabled == 1; }
    // Holds every other port of the manager that has suspend enabled;
    // resume releases them again (EventPortManager::suspend/resume).
    void suspendOther();
    void resume() const;

protected:
    void sendDebugPort(std::uint32_t type, MemoryHolder* holder);
    void sendDebugInfo(std::uint32_t type, std::uint32_t index, std::uint32_t value, const char* text,
                       std::uint32_t behave, std::uint32_t result, MemoryHolder* reply);
    bool isDebugging() const { return m_debugCount > 0; }

private:
    // The carrier holding client index, and the index within it.
    Carrier* findClient(std::uint32_t index, std::uint32_t& local);
    Carrier* findServer(std::uint32_t index);
    std::uint32_t sendToServer(Carrier* carrier, std::uint32_t eventType, MemoryHolder* request, MemoryHolder* reply,
                               std::uint32_t behave);
    std::uint32_t sendToClient(Carrier* carrier, std::uint32_t local, std::uint32_t eventType, MemoryHolder* request,
                               MemoryHolder* reply, std::uint32_t behave);
    // The broadcasts of sendServerPort and sendClientPort, without tracing.
    std::uint32_t sendToEveryServer(std::uint32_t eventType, MemoryHolder* request, MemoryHolder* reply,
                                    std::uint32_t behave);
    std::uint32_t sendToEveryClient(std::uint32_t eventType, MemoryHolder* request, MemoryHolder* reply,
                                    std::uint32_t behave);
    // Runs send() between telling the debug clients about the send (type,
    // with holder) and about its result (resultType); the debug clients hear
    // nothing while none is connected.
    template <class Send>
    std::uint32_t traceSend(std::uint32_t type, std::uint32_t resultType, std::uint32_t index, std::uint32_t value,
                            std::uint32_t behave, MemoryHolder* holder, MemoryHolder* reply, Send send);
    void sendDebugConnection(std::uint32_t type, const char* name, _CarrierKind kind);
    void sendDebugState(std::uint32_t type);
    _CarrierKind kindOfClient(const char* clientName);

    EventPortManager* m_manager;
    std::vector<Carrier*> m_carriers;
    unsigned char m_suspendEnabled = 1;
    std::uint32_t m_holdCount = 0;
    int m_debugCount = 0;
};

} // namespace EvtSrv
