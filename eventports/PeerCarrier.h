#pragma once

// EvtSrv::PeerCarrier: what the carriers to ports of other processes
// (MailSlotCarrier, SocketCarrier) have in common.
//
// Such a carrier keeps one record (a Peer, which names the peer port in its
// member name) per registered client, one per debug client, and one for the
// server it is connected to. Its transport sends one event to one record
// (sendTo) and lets go of what a record holds open (release); choosing the
// record, the event kind and the order of the steps is the same for both
// transports and is done here, so that both answer the port operations
// alike. The one difference is the result of a carrier whose manager is
// gone (transportError).
//
// deliverPeerEvent and handlePeerEventInSync are the matching steps of the
// two carrier managers' receive paths.
//
// Used by the thread of the port manager that owns the carrier, with its
// lock held, like the carrier itself.

#include "eventports/Carrier.h"
#include "eventports/CarrierManager.h"
#include "eventports/EventHeader.h"
#include "eventports/EventPort.h"
#include "eventports/EventTypes.h"
#include "eventports/MemoryHolder.h"
#include "eventports/ResultCodes.h"
#include "eventports/cvlsyssrv_export.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace EvtSrv {

template <class Peer> class CVLSYSSRV_API PeerCarrier : public Carrier {
public:
    // Tells the client that the server went local and lets it go.
    std::uint32_t disconnectRegisteredCarrier(std::uint32_t clientIndex, MemoryHolder* holder) override
    {
        if (clientIndex >= m_clients.size())
            return EvtRes_OutOfIndex;
        Peer client = m_clients[clientIndex];
        m_clients.erase(m_clients.begin() + clientIndex);
        if (!hasTransport())
            return m_transportError;
        const std::uint32_t result = sendTo(client, EventKind_ServerLocal, 0, holder, nullptr, EvtBehave_Void);
        release(client);
        return result;
    }
    std::uint32_t getRegisteredCarriersSum() override { return static_cast<std::uint32_t>(m_clients.size()); }
    std::uint32_t getDebugCarriersSum() override { return static_cast<std::uint32_t>(m_debugClients.size()); }
    const char* getRegisteredCarrierName(std::uint32_t clientIndex) override
    {
        return clientIndex < m_clients.size() ? m_clients[clientIndex].name.c_str() : "";
    }
    const char* getConnectedCarrierName() override { return isConnected() ? m_connection.name.c_str() : ""; }
    std::uint32_t sendRegisteredCarrier(std::uint32_t clientIndex, std::uint32_t eventType, MemoryHolder* request,
                                        MemoryHolder* reply, std::uint32_t behave) override
    {
        if (clientIndex >= m_clients.size())
            return EvtRes_OutOfIndex;
        if (!hasTransport())
            return m_transportError;
        // The handlers run during a synchronous send may change the list.
        const Peer client = m_clients[clientIndex];
        return sendTo(client, reply != nullptr ? EventKind_Sync : EventKind_Async, eventType, request, reply, behave);
    }
    std::uint32_t sendRegisteredCarrierReturn(std::uint32_t clientIndex, std::uint32_t result,
                                              MemoryHolder* holder) override
    {
        if (clientIndex >= m_clients.size())
            return EvtRes_OutOfIndex;
        if (!hasTransport())
            return m_transportError;
        const Peer client = m_clients[clientIndex];
        return sendTo(client, EventKind_Return, result, holder, nullptr, EvtBehave_Void);
    }
    // Unconnected, the transport's own answer for a record that leads
    // nowhere.
    std::uint32_t sendConnectedCarrier(std::uint32_t eventType, MemoryHolder* request, MemoryHolder* reply,
                                       std::uint32_t behave) override
    {
        if (!hasTransport())
            return m_transportError;
        const Peer server = m_connection;
        return sendTo(server, reply != nullptr ? EventKind_Sync : EventKind_Async, eventType, request, reply, behave);
    }
    // To every debug client; Success or the last failure.
    std::uint32_t sendDebugCarrier(std::uint32_t debugType, MemoryHolder* holder) override
    {
        if (!hasTransport())
            return m_transportError;
        std::uint32_t result = EvtRes_Success;
        const std::vector<Peer> debugClients = m_debugClients;
        for (const Peer& client : debugClients) {
            const std::uint32_t sent = sendTo(client, EventKind_Async, debugType, holder, nullptr, EvtBehave_Void);
            if (sent != EvtRes_Success)
                result = sent;
        }
        return result;
    }
    // Passes the term to the carrier manager, which sends what waited for it.
    void flush(int term) override
    {
        if (CarrierManager* manager = transport())
            manager->flush(term);
    }

protected:
    PeerCarrier(EventPort* port, const char* name, std::uint32_t transportError)
        : Carrier(port, name)
        , m_transportError(transportError)
    {
    }

    // The carrier manager, or null once it is gone (it may go first).
    virtual CarrierManager* transport() const = 0;
    bool hasTransport() const { return transport() != nullptr; }
    virtual bool isConnected() const = 0;
    // Sends one event to peer, through a live manager; answers: for a return
    // event, the sequence of the event it answers.
    virtual std::uint32_t sendTo(const Peer& peer, std::uint16_t kind, std::uint32_t typeOrResult,
                                 const MemoryHolder* request, MemoryHolder* reply, std::uint32_t behave,
                                 std::uint32_t answers = 0) = 0;
    // Lets go of what peer holds open, through a live manager.
    virtual void release(Peer& peer) = 0;
    // Whether two client records stand for the same registration.
    virtual bool isSameClient(const Peer& a, const Peer& b) const = 0;

    // Sends the connect request message to the server in m_connection, with
    // a live manager, and reads the two ids that head the server's answer;
    // *reply (when not null) keeps what the server port answered, as
    // cut(answer) leaves it. An answer without the ids fails with
    // transportError.
    std::uint32_t requestConnection(MemoryHolder& message, MemoryHolder* reply, std::uint64_t& first,
                                    std::uint64_t& second, MemoryHolder (*cut)(const MemoryHolder&))
    {
        MemoryHolder scratch;
        MemoryHolder* answer = reply != nullptr ? reply : &scratch;
        const std::uint32_t result = sendTo(m_connection, EventKind_Connect, 0, &message, answer, EvtBehave_Void);
        if (result != EvtRes_Success)
            return result;
        answer->rewind();
        if (!readULongLong(*answer, first) || !readULongLong(*answer, second))
            return m_transportError;
        MemoryHolder rest = cut(*answer);
        *answer = rest;
        return EvtRes_Success;
    }

    // Sends the server the disconnect request (this client's name, then
    // holder's payload), waiting for its answer in reply when not null.
    // DoNothing when unconnected or without a manager.
    std::uint32_t requestDisconnection(const MemoryHolder* holder, MemoryHolder* reply)
    {
        if (!isConnected() || !hasTransport())
            return EvtRes_DoNothing;
        MemoryHolder message;
        const char* name = getCarrierName();
        writeString(message, name != nullptr ? name : "");
        if (holder != nullptr && holder->getSize() > 0)
            message.concatenate(*holder);
        return sendTo(m_connection, EventKind_Disconnect, 0, &message, reply, EvtBehave_Void);
    }

    // Takes client in after its connect request: a debug client at once;
    // else, unless deferred, as the port decides (receiveConnection with
    // rest; its reply follows answer). Deferred, defer() keeps the client
    // and makes the event that brings it to admitDeferred later, and the
    // client hears Success now. answer goes back to the client as the return
    // of its request (answers: that request's sequence); a refused client
    // is let go. The port's answer (Success for a debug or deferred client).
    template <class Defer>
    std::uint32_t admit(const Peer& client, MemoryHolder& answer, MemoryHolder& rest, std::uint32_t answers,
                        bool deferred, Defer defer)
    {
        std::uint32_t result = EvtRes_Success;
        EventPort* port = getEventPort();
        if (client.name == DebugPortName) {
            m_debugClients.push_back(client);
            port->receiveDebugConnection();
        } else if (!deferred) {
            m_clients.push_back(client);
            MemoryHolder reply;
            const std::weak_ptr<const bool> alive = m_alive;
            result = port->receiveConnection(client.name.c_str(), &rest, &reply);
            // The handler may have made the port local, which destroys this
            // carrier, or dropped the client: either let go of the client's
            // record, and nothing is left to answer it through.
            if (alive.expired() || !isListed(client))
                return result;
            if (reply.getSize() > 0)
                answer.concatenate(reply);
        } else {
            defer();
        }
        sendTo(client, EventKind_Return, result, &answer, nullptr, EvtBehave_Void, answers);
        if (result == EvtRes_DenyConnect) {
            forget(client);
            Peer refused = client;
            release(refused);
        }
        return result;
    }

    // A deferred client whose request was answered Success while this
    // thread waited: the port decides now, and a client it refuses is
    // dropped like one whose server goes local.
    std::uint32_t admitDeferred(const Peer& client, MemoryHolder& rest)
    {
        m_clients.push_back(client);
        MemoryHolder reply;
        const std::weak_ptr<const bool> alive = m_alive;
        // A handler that made the port local destroyed this carrier and let
        // go of the client.
        if (getEventPort()->receiveConnection(client.name.c_str(), &rest, &reply) != EvtRes_DenyConnect ||
            alive.expired())
            return EvtRes_Success;
        if (forget(client)) {
            MemoryHolder empty;
            sendTo(client, EventKind_ServerLocal, 0, &empty, nullptr, EvtBehave_Void);
            Peer dropped = client;
            release(dropped);
        }
        return EvtRes_Success;
    }

    // makeLocal's part: every client and debug client hears that the server
    // went local and is let go.
    void dropEveryClient(MemoryHolder* holder)
    {
        std::vector<Peer> clients = std::move(m_clients);
        std::vector<Peer> debugClients = std::move(m_debugClients);
        m_clients.clear();
        m_debugClients.clear();
        for (std::vector<Peer>* list : {&clients, &debugClients}) {
            for (Peer& client : *list) {
                sendTo(client, EventKind_ServerLocal, 0, holder, nullptr, EvtBehave_Void);
                release(client);
            }
        }
    }

    // The destructor's part: lets go of every record, telling no peer.
    void releaseEveryPeer()
    {
        for (Peer& client : m_clients)
            release(client);
        for (Peer& client : m_debugClients)
            release(client);
        release(m_connection);
    }

    Peer m_connection;
    std::vector<Peer> m_clients;
    std::vector<Peer> m_debugClients;
    // Expires with the carrier: a step after a port handler checks it
    // before it uses the carrier again.
    const std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);

private:
    bool isListed(const Peer& client) const
    {
        return std::any_of(m_clients.begin(), m_clients.end(),
                           [&](const Peer& listed) { return isSameClient(listed, client); });
    }

    // Takes the first client record of client's registration off the list;
    // whether there was one.
    bool forget(const Peer& client)
    {
        auto it = std::find_if(m_clients.begin(), m_clients.end(),
                               [&](const Peer& listed) { return isSameClient(listed, client); });
        if (it == m_clients.end())
            return false;
        m_clients.erase(it);
        return true;
    }

    std::uint32_t m_transportError;
};

// Hands an event of kind Sync or Async that the peer port senderName sent to
// port; a synchronous event's answer goes back through
// sendReturn(result, reply), unless the port answered DiscardReturn (it
// answers later, through sendRegisteredCarrierReturn). The handler may
// destroy the carrier: sendReturn must not need it.
template <class SendReturn>
std::uint32_t deliverPeerEvent(EventPort* port, const char* senderName, std::uint16_t kind, std::uint32_t type,
                               MemoryHolder& payload, std::uint32_t behave, SendReturn sendReturn)
{
    if (kind == EventKind_Async)
        return port->receive(senderName, type, &payload, nullptr, behave);
    MemoryHolder reply;
    const std::uint32_t answer = port->receive(senderName, type, &payload, &reply, behave);
    if (answer == EvtRes_DiscardReturn)
        return EvtRes_Success;
    reply.rewind();
    return sendReturn(answer, reply);
}

// An event of kind (not a connect or disconnect) that arrives while this
// thread waits for a reply; known: whether a carrier has its receiver id.
// A return is done with; with EvtBehave_DiscardSync the event is dropped
// (Discard, which a synchronous one is also answered); with
// EvtBehave_BypassSync it is handled at once (handle()); else a
// synchronous one is answered Retry and an asynchronous one waits (Delay).
// answer(result) answers the synchronous event's sender.
template <class Answer, class Handle>
std::uint32_t handlePeerEventInSync(bool known, std::uint16_t kind, std::uint32_t behave, Answer answer, Handle handle)
{
    if (!known) {
        if (behave & EvtBehave_DiscardSync)
            return EvtRes_Discard;
        return kind == EventKind_Sync ? EvtRes_DoNothing : EvtRes_Delay;
    }
    if (kind == EventKind_Return)
        return EvtRes_Success;
    if (behave & EvtBehave_DiscardSync)
        return kind == EventKind_Sync ? answer(EvtRes_Discard) : EvtRes_Discard;
    if (behave & EvtBehave_BypassSync)
        return handle();
    if (kind == EventKind_Sync)
        return answer(EvtRes_Retry);
    return EvtRes_Delay;
}

} // namespace EvtSrv
