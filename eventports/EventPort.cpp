/*
 * Keeps a port's list of carriers and turns operations on port names and indexes into calls on
 * them. A carrier with a non-empty connected name is a link to a server; one without is treated as
 * a published carrier that may hold registered clients. Client and server indexes are positions
 * counted along this list, so they shift when it changes. Incoming events pass the hold rules in
 * receive before they reach receiveMain; outgoing ones go through a lookup, debug tracing and a
 * retry loop. Carriers are created and destroyed through the manager, so finish must run while it
 * still exists.
 */
#include "eventports/EventPort.h"

#include "eventports/Carrier.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/win32/Clock.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace EvtSrv {
namespace {

// A null name equals nothing, not even another null, so a carrier without a name is not matched by
// accident.
bool sameName(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

void sleepMilliseconds(int milliseconds)
{
    // Clamped before the cast: -1 would otherwise become 4294967295 milliseconds.
    Win32::sleep(static_cast<std::uint32_t>(std::max(milliseconds, 0)));
}

} // namespace

// The port joins the manager under an empty name. With a null manager it stays detached, and
// operations such as connect and makePublic return early.
EventPort::EventPort(EventPortManager* manager)
    : m_manager(manager)
{
    if (m_manager != nullptr)
        m_manager->addPort(this, "");
}

EventPort::~EventPort()
{
    // Inside this destructor virtual calls reach only EventPort's own versions. A derived class
    // that wants its overrides to take part in the shutdown has to call finish earlier; the call
    // here then does nothing.
    finish();
}

void EventPort::finish()
{
    if (m_manager == nullptr)
        return;
    // The order matters: disconnect and makeLocal both need the manager to destroy carriers, so
    // the port leaves it last. The null pointer then marks the port as finished.
    disconnect(nullptr, nullptr);
    makeLocal(nullptr);
    m_manager->removePort(this);
    m_manager = nullptr;
}

// ---------------------------------------------------------------------------
// Virtual operations

std::uint32_t EventPort::connect(const char* serverName, const char* clientName, MemoryHolder* request,
                                 MemoryHolder* reply, std::uint32_t conBehave)
{
    // The default getServerPortName returns an empty string, so a null name ends in InvalidName
    // unless a derived class supplies one.
    if (serverName == nullptr)
        serverName = getServerPortName();
    if (serverName == nullptr || serverName[0] == '\0')
        return EvtRes_InvalidName;
    if (m_manager == nullptr)
        return EvtRes_CanNotConnect;
    // A port holds at most one connection to a given server name through this method. The check
    // runs before a carrier is created, so there is nothing to clean up on this return.
    for (Carrier* carrier : m_carriers) {
        if (sameName(carrier->getConnectedCarrierName(), serverName)) {
            JSTD::JDebug::dumpError("EventPort::connect:: already connected to [%s].\n", serverName);
            return EvtRes_AlreadyConnected;
        }
    }

    const int attempts = m_manager->getConnectRetryTimes();
    const int sleepTime = m_manager->getConnectRetrySleepTime();
    // One counter serves both loops, so tries spent finding a carrier are taken from those left
    // for connecting. With attempts at 3 and a carrier found on the second try, i is 2, and
    // connect is called once and repeated at most once. Creation and, if it succeeds, connection
    // are each tried at least once, even when attempts is 0.
    int i = 1;
    Carrier* carrier = m_manager->createClientCarrier(this, serverName, clientName, conBehave);
    while (carrier == nullptr) {
        sleepMilliseconds(sleepTime);
        if (i >= attempts) {
            JSTD::JDebug::dumpError("EventPort::connect:: can't get a server from [%s] to [%s].\n",
                                    clientName != nullptr ? clientName : "", serverName);
            return EvtRes_CanNotConnect;
        }
        ++i;
        carrier = m_manager->createClientCarrier(this, serverName, clientName, conBehave);
    }

    // Sent once, before the server is contacted, so an override knows the transport by the time
    // the connection request goes out.
    notifyConnectCarrierKind(carrier->getCarrierKind());
    if (request == nullptr)
        request = m_manager->getRequestHolder();
    if (reply == nullptr)
        reply = m_manager->getReplyHolder();

    std::uint32_t result = carrier->connect(serverName, request, reply, conBehave);
    // The same carrier is used for each retry, and a refusal is retried like any other failure.
    // The server may therefore see several connection requests from one call.
    while (result != EvtRes_Success && i < attempts) {
        sleepMilliseconds(sleepTime);
        ++i;
        result = carrier->connect(serverName, request, reply, conBehave);
    }
    if (result != EvtRes_Success) {
        JSTD::JDebug::dumpError("EventPort::connect:: can't connect to [%s] - %s(%d).\n", serverName,
                                cvn_get_result_message(result), resultAsInt(result));
        // The carrier is not in m_carriers yet, so it goes straight to the manager and not through
        // this class's own destroyClientCarrier.
        m_manager->destroyClientCarrier(this, carrier); // frees a generated name too
        return result;
    }

    // Listed only once the server has accepted. While the server's receiveConnection runs, this
    // port does not yet count the connection among its servers.
    m_carriers.push_back(carrier);
    if (isDebugging())
        sendDebugConnection(EvtTyp_Debug_ConnectedPort, serverName, carrier->getCarrierKind());
    return EvtRes_Success;
}

// A null serverName ends every connection to a server. If no connection matches, the result is
// Success; otherwise it is Success or the last failure.
std::uint32_t EventPort::disconnect(const char* serverName, MemoryHolder* holder)
{
    if (m_manager == nullptr)
        return EvtRes_Success;
    if (holder == nullptr)
        holder = m_manager->getRequestHolder();
    const int attempts = m_manager->getConnectRetryTimes();
    std::uint32_t result = EvtRes_Success;
    // Each pass ends at most one connection and then leaves the inner loop, because destroying the
    // carrier invalidates the iterator. The list shrinks with each repeated pass, which is what
    // ends the outer loop.
    for (bool again = true; again;) {
        again = false;
        for (Carrier* carrier : m_carriers) {
            const char* connected = carrier->getConnectedCarrierName();
            if (connected == nullptr || connected[0] == '\0')
                continue;
            if (serverName != nullptr && std::strcmp(connected, serverName) != 0)
                continue;
            // Reported before the disconnect, while the carrier still knows the server's name.
            if (isDebugging())
                sendDebugConnection(EvtTyp_Debug_DisconnectedPort, connected, carrier->getCarrierKind());
            std::uint32_t r = carrier->disconnect(holder);
            for (int i = 1; r != EvtRes_Success && i < attempts; ++i) {
                sleepMilliseconds(m_manager->getConnectRetrySleepTime());
                r = carrier->disconnect(holder);
            }
            if (r != EvtRes_Success)
                result = r;
            // The carrier goes even if disconnect kept failing. The failure is only kept as the
            // return value.
            destroyClientCarrier(carrier);
            // With a name only that connection ends; without, scan again
            // from the head since the list changed.
            again = serverName == nullptr;
            break;
        }
    }
    return result;
}

_ExecuteLimit EventPort::getConnectionLimitInSync()
{
    return ExecuteLimit_Refuse;
}

_ExecuteLimit EventPort::getDisconnectionLimitInSync()
{
    return ExecuteLimit_Delay;
}

const char* EventPort::getServerPortName()
{
    return "";
}

// The single entry point for events from carriers. Whether reply is given decides what a held port
// answers: a synchronous sender gets Retry and tries again itself, while an asynchronous one gets
// Suspend, which DirectCarrier turns into a queued copy.
std::uint32_t EventPort::receive(const char* senderName, std::uint32_t eventType, MemoryHolder* request,
                                 MemoryHolder* reply, std::uint32_t behave)
{
    if (isDebugging())
        sendDebugPort(EvtTyp_Debug_Receive, request);
    std::uint32_t result;
    // Tested first, so an event that carries both the discard and the bypass flag is discarded by
    // a held port. When the port is not held, neither flag has an effect.
    if (isHold() && (behave & EvtBehave_DiscardSuspend))
        result = EvtRes_Discard;
    else if (isHold() && !(behave & EvtBehave_BypassSuspend))
        result = reply != nullptr ? EvtRes_Retry : EvtRes_Suspend;
    else
        result = receiveMain(senderName, eventType, request, reply);
    // The sender is known only by name here, so the text is passed in and the index is
    // EvtPortIndex_Max.
    if (isDebugging())
        sendDebugInfo(EvtTyp_Debug_ReceiveResult, EvtPortIndex_Max, eventType, senderName != nullptr ? senderName : "",
                      behave, result, reply);
    return result;
}

std::uint32_t EventPort::receiveMain(const char*, std::uint32_t, MemoryHolder*, MemoryHolder*)
{
    return EvtRes_Success;
}

std::uint32_t EventPort::receiveConnection(const char* clientName, MemoryHolder*, MemoryHolder*)
{
    if (isDebugging())
        sendDebugConnection(EvtTyp_Debug_RegisteredPort, clientName, kindOfClient(clientName));
    return EvtRes_Success;
}

void EventPort::receiveDisconnection(const char* clientName, MemoryHolder*)
{
    if (isDebugging())
        sendDebugConnection(EvtTyp_Debug_UnregisteredPort, clientName, kindOfClient(clientName));
}

void EventPort::notifyConnectCarrierKind(_CarrierKind)
{
}

void EventPort::notifyDisconnectionFromServer(const char* serverName, MemoryHolder*)
{
    if (isDebugging())
        sendDebugConnection(EvtTyp_Debug_DisconnectedClientPort, serverName, CarrierKind_None);
}

void EventPort::finishActiveTerm(int)
{
}

// ---------------------------------------------------------------------------
// Publishing

std::uint32_t EventPort::makePublic(const char* name, MemoryHolder* holder)
{
    // As in connect, a null name falls back to the port's own name, which is empty by default and
    // gives InvalidName.
    if (name == nullptr)
        name = getServerPortName();
    if (name == nullptr || name[0] == '\0')
        return EvtRes_InvalidName;
    if (m_manager == nullptr)
        return EvtRes_DoNothing;
    std::uint32_t result = EvtRes_Success;
    EventPortManager::CarrierManagerIterator it = m_manager->beginCarrierManagerIterator();
    // The port gets one carrier for each one the manager hands out, until it returns null, so a
    // port can be reachable over several transports at once.
    while (Carrier* carrier = m_manager->createServerCarrier(it, this, name)) {
        // Listed before publishing and kept if that fails; makeLocal removes it later. A failure
        // result thus does not mean that the port is unreachable, as other carriers may have been
        // published.
        m_carriers.push_back(carrier);
        const std::uint32_t r = carrier->makePublic(holder);
        if (r != EvtRes_Success)
            result = r;
    }
    return result;
}

std::uint32_t EventPort::makeLocal(MemoryHolder* holder)
{
    if (m_manager == nullptr)
        return EvtRes_Success;
    if (holder == nullptr)
        holder = m_manager->getRequestHolder();
    std::uint32_t result = EvtRes_Success;
    // The scan starts again after each carrier because the list has changed. Making a carrier
    // local can also remove others from it, for example when the port is its own client.
    for (bool again = true; again;) {
        again = false;
        for (Carrier* carrier : m_carriers) {
            const char* connected = carrier->getConnectedCarrierName();
            // Links to servers stay; they are ended by disconnect.
            if (connected != nullptr && connected[0] != '\0')
                continue;
            const std::uint32_t r = carrier->makeLocal(holder);
            if (r != EvtRes_Success)
                result = r;
            // Runs whatever makeLocal answered, so a failing carrier cannot keep the loop going
            // for ever.
            m_manager->destroyServerCarrier(this, carrier);
            removeCarrier(carrier);
            again = true;
            break;
        }
    }
    return result;
}

std::uint32_t EventPort::disconnectClient(const char* clientName, MemoryHolder* holder)
{
    if (m_manager == nullptr)
        return EvtRes_Success;
    if (holder == nullptr)
        holder = m_manager->getRequestHolder();
    std::uint32_t result = EvtRes_Success;
    // Disconnecting a client may change this port's list (a port connected
    // to itself): positions are re-checked on every step.
    for (std::size_t c = 0; c < m_carriers.size(); ++c) {
        Carrier* carrier = m_carriers[c];
        // Walks down because a removal moves the later clients forward. With three clients the
        // order is 2, 1, 0; walking up would skip the one that moved into the freed place. The
        // test comes before the decrement, so the unsigned index does not wrap inside the body.
        for (std::uint32_t i = carrier->getRegisteredCarriersSum(); i-- > 0;) {
            // Only the address is compared: if a handler removed this carrier, it must not be
            // called again.
            if (c >= m_carriers.size() || m_carriers[c] != carrier)
                break;
            // A handler may have removed further clients, which leaves i past the end.
            if (i >= carrier->getRegisteredCarriersSum())
                continue;
            if (clientName != nullptr && !sameName(carrier->getRegisteredCarrierName(i), clientName))
                continue;
            const std::uint32_t r = carrier->disconnectRegisteredCarrier(i, holder);
            if (r != EvtRes_Success)
                result = r;
            // Leaves only the inner loop. With a name, at most one client per carrier is
            // disconnected, and the remaining carriers are still searched.
            if (clientName != nullptr)
                break;
        }
    }
    return result;
}

// Counts the debug carriers afresh and then describes the present state as events: registered
// clients, connected servers, and whether the port is held. A debugger that joins late can thus
// build its picture; those already attached receive the same events again.
void EventPort::receiveDebugConnection()
{
    int sum = 0;
    for (Carrier* carrier : m_carriers)
        sum += static_cast<int>(carrier->getDebugCarriersSum());
    m_debugCount = sum;
    if (!isDebugging())
        return;
    for (Carrier* carrier : m_carriers)
        for (std::uint32_t i = 0; i < carrier->getRegisteredCarriersSum(); ++i)
            sendDebugConnection(EvtTyp_Debug_RegisteredPort, carrier->getRegisteredCarrierName(i),
                                carrier->getCarrierKind());
    for (Carrier* carrier : m_carriers) {
        const char* server = carrier->getConnectedCarrierName();
        if (server != nullptr && server[0] != '\0')
            sendDebugConnection(EvtTyp_Debug_ConnectedPort, server, carrier->getCarrierKind());
    }
    sendDebugState(isHold() ? EvtTyp_Debug_Hold : EvtTyp_Debug_Activate);
}

void EventPort::receiveDebugDisconnection()
{
    int sum = 0;
    for (Carrier* carrier : m_carriers)
        sum += static_cast<int>(carrier->getDebugCarriersSum());
    // The carrier still counts the debugger that is leaving, so it is subtracted here: with two
    // counted, one remains.
    m_debugCount = sum - 1;
}

// ---------------------------------------------------------------------------
// Lookup

Carrier* EventPort::getCarrier(std::uint32_t index)
{
    return index < m_carriers.size() ? m_carriers[index] : nullptr;
}

const char* EventPort::getPortName()
{
    // The port is named after the first carrier in its list, so it has no name until it is
    // published or connected, and the name can change when that carrier goes.
    if (m_carriers.empty() || m_carriers.front()->getCarrierName() == nullptr)
        return "";
    return m_carriers.front()->getCarrierName();
}

std::uint32_t EventPort::getClientPortsSum()
{
    std::uint32_t sum = 0;
    for (Carrier* carrier : m_carriers)
        sum += carrier->getRegisteredCarriersSum();
    return sum;
}

std::uint32_t EventPort::getServerPortsSum()
{
    std::uint32_t sum = 0;
    for (Carrier* carrier : m_carriers) {
        const char* server = carrier->getConnectedCarrierName();
        if (server != nullptr && server[0] != '\0')
            ++sum;
    }
    return sum;
}

// Turns an index over all clients into a carrier and a position within it. With carriers holding
// 2, 0 and 3 clients, index 3 becomes 1 after the first, stays 1 after the second, and gives local
// 1 on the third. If null is returned, local is left as it was.
Carrier* EventPort::findClient(std::uint32_t index, std::uint32_t& local)
{
    for (Carrier* carrier : m_carriers) {
        const std::uint32_t sum = carrier->getRegisteredCarriersSum();
        if (index < sum) {
            local = index;
            return carrier;
        }
        index -= sum;
    }
    return nullptr;
}

// Counts only carriers that have a server, so published carriers in between do not use up an
// index.
Carrier* EventPort::findServer(std::uint32_t index)
{
    for (Carrier* carrier : m_carriers) {
        const char* server = carrier->getConnectedCarrierName();
        if (server == nullptr || server[0] == '\0')
            continue;
        if (index == 0)
            return carrier;
        --index;
    }
    return nullptr;
}

const char* EventPort::getClientPortName(std::uint32_t index)
{
    std::uint32_t local = 0;
    Carrier* carrier = findClient(index, local);
    // The name is the carrier's own pointer, not a copy. A bad index gives an empty string, never
    // null.
    const char* name = carrier != nullptr ? carrier->getRegisteredCarrierName(local) : nullptr;
    return name != nullptr ? name : "";
}

const char* EventPort::getServerPortName(std::uint32_t index)
{
    Carrier* carrier = findServer(index);
    const char* name = carrier != nullptr ? carrier->getConnectedCarrierName() : nullptr;
    return name != nullptr ? name : "";
}

std::uint32_t EventPort::getClientPortIndex(const char* name)
{
    std::uint32_t result = EvtPortIndex_Max;
    std::uint32_t base = 0;
    for (Carrier* carrier : m_carriers) {
        const std::uint32_t sum = carrier->getRegisteredCarriersSum();
        for (std::uint32_t i = 0; i < sum; ++i) {
            if (sameName(carrier->getRegisteredCarrierName(i), name)) {
                // The break leaves only this carrier, so later carriers can replace the result. If
                // the first holds clients A and B and the second holds another A, the answer for A
                // is 2.
                result = base + i;
                break;
            }
        }
        base += sum;
    }
    return result;
}

std::uint32_t EventPort::getServerPortIndex(const char* name)
{
    std::uint32_t index = 0;
    for (Carrier* carrier : m_carriers) {
        const char* server = carrier->getConnectedCarrierName();
        if (server == nullptr || server[0] == '\0')
            continue;
        // Here the first match wins, unlike in getClientPortIndex. The index fits findServer, as
        // both skip the same carriers.
        if (sameName(server, name))
            return index;
        ++index;
    }
    return EvtPortIndex_Max;
}

void EventPort::addCarrier(Carrier* carrier)
{
    m_carriers.push_back(carrier);
}

// Only unlists the carrier and does not free it. A carrier that is not in the list is ignored.
void EventPort::removeCarrier(Carrier* carrier)
{
    auto it = std::find(m_carriers.begin(), m_carriers.end(), carrier);
    if (it != m_carriers.end())
        m_carriers.erase(it);
}

void EventPort::destroyClientCarrier(Carrier* carrier)
{
    // Unlisted first, so nothing that runs during the destruction finds the carrier through this
    // port. Carriers also come here from outside: a DirectCarrier server uses this call to end its
    // client's carrier.
    removeCarrier(carrier);
    if (m_manager != nullptr)
        m_manager->destroyClientCarrier(this, carrier);
    else
        delete carrier;
}

// ---------------------------------------------------------------------------
// Sending

std::uint32_t EventPort::sendToServer(Carrier* carrier, std::uint32_t eventType, MemoryHolder* request,
                                      MemoryHolder* reply, std::uint32_t behave)
{
    // Only a synchronous event can be answered Retry; the loop ends at once
    // for anything else, so the carrier is not touched after a handler ran.
    const int attempts = m_manager->getSendSyncRetryTimes();
    std::uint32_t result = carrier->sendConnectedCarrier(eventType, request, reply, behave);
    // The first send counts as a try, so 3 attempts mean at most 3 sends, and 0 still means one.
    // There is no pause between tries, unlike in connect.
    for (int i = 1; result == EvtRes_Retry && i < attempts; ++i)
        result = carrier->sendConnectedCarrier(eventType, request, reply, behave);
    if (result == EvtRes_Retry)
        JSTD::JDebug::dumpError("EventPort::sendServerPort:: can't send a synchronous event to [%s].\n",
                                carrier->getConnectedCarrierName());
    return result;
}

std::uint32_t EventPort::sendToClient(Carrier* carrier, std::uint32_t local, std::uint32_t eventType,
                                      MemoryHolder* request, MemoryHolder* reply, std::uint32_t behave)
{
    const int attempts = m_manager->getSendSyncRetryTimes();
    std::uint32_t result = carrier->sendRegisteredCarrier(local, eventType, request, reply, behave);
    // local must still mean the same client on each try. That holds for a Retry from
    // EventPort::receive, which returns it without running receiveMain.
    for (int i = 1; result == EvtRes_Retry && i < attempts; ++i)
        result = carrier->sendRegisteredCarrier(local, eventType, request, reply, behave);
    if (result == EvtRes_Retry)
        JSTD::JDebug::dumpError("EventPort::sendClientPort:: can't send a synchronous event to [%s].\n",
                                carrier->getRegisteredCarrierName(local));
    return result;
}

// Wraps a send in two debug reports, the request before and the result after. Debugging is tested
// again after the send because a handler may have changed it.
template <class Send>
std::uint32_t EventPort::traceSend(std::uint32_t type, std::uint32_t resultType, std::uint32_t index,
                                   std::uint32_t value, std::uint32_t behave, MemoryHolder* holder, MemoryHolder* reply,
                                   Send send)
{
    if (isDebugging())
        sendDebugPort(type, holder);
    const std::uint32_t result = send();
    if (isDebugging())
        sendDebugInfo(resultType, index, value, nullptr, behave, result, reply);
    return result;
}

std::uint32_t EventPort::sendServerPort(std::uint32_t index, std::uint32_t eventType, MemoryHolder* request,
                                        MemoryHolder* reply, std::uint32_t behave)
{
    if (m_manager == nullptr)
        return EvtRes_OutOfIndex;
    // A null request stands for the manager's request holder. A null reply stays null and so marks
    // the event as asynchronous for the receiving port.
    if (request == nullptr)
        request = m_manager->getRequestHolder();
    Carrier* carrier = findServer(index);
    if (carrier == nullptr)
        return EvtRes_OutOfIndex;
    return traceSend(EvtTyp_Debug_SendConnectedPort, EvtTyp_Debug_SendConnectedPortResult, index, eventType, behave,
                     request, reply, [&] { return sendToServer(carrier, eventType, request, reply, behave); });
}

std::uint32_t EventPort::sendServerPort(std::uint32_t eventType, MemoryHolder* request, MemoryHolder* reply,
                                        std::uint32_t behave)
{
    if (m_manager == nullptr)
        return EvtRes_DoNothing;
    if (request == nullptr)
        request = m_manager->getRequestHolder();
    // EvtPortIndex_Max stands for all servers. The broadcast is traced as one send, however many
    // servers it reaches.
    return traceSend(EvtTyp_Debug_SendConnectedPort, EvtTyp_Debug_SendConnectedPortResult, EvtPortIndex_Max, eventType,
                     behave, request, reply, [&] { return sendToEveryServer(eventType, request, reply, behave); });
}

std::uint32_t EventPort::sendToEveryServer(std::uint32_t eventType, MemoryHolder* request, MemoryHolder* reply,
                                           std::uint32_t behave)
{
    // DoNothing remains only if the port has no server. Otherwise the last server's answer is
    // returned, even if an earlier one failed: Discard followed by Success gives Success.
    std::uint32_t result = EvtRes_DoNothing;
    // A handler may change this list: positions are re-checked each step.
    for (std::size_t c = 0; c < m_carriers.size(); ++c) {
        Carrier* carrier = m_carriers[c];
        const char* server = carrier->getConnectedCarrierName();
        if (server == nullptr || server[0] == '\0')
            continue;
        result = sendToServer(carrier, eventType, request, reply, behave);
    }
    return result;
}

std::uint32_t EventPort::sendClientPort(std::uint32_t index, std::uint32_t eventType, MemoryHolder* request,
                                        MemoryHolder* reply, std::uint32_t behave)
{
    if (m_manager == nullptr)
        return EvtRes_OutOfIndex;
    if (request == nullptr)
        request = m_manager->getRequestHolder();
    std::uint32_t local = 0;
    Carrier* carrier = findClient(index, local);
    if (carrier == nullptr)
        return EvtRes_OutOfIndex;
    return traceSend(EvtTyp_Debug_SendRegisteredPort, EvtTyp_Debug_SendRegisteredPortResult, index, eventType, behave,
                     request, reply, [&] { return sendToClient(carrier, local, eventType, request, reply, behave); });
}

std::uint32_t EventPort::sendClientPort(std::uint32_t eventType, MemoryHolder* request, MemoryHolder* reply,
                                        std::uint32_t behave)
{
    if (m_manager == nullptr)
        return EvtRes_DoNothing;
    if (request == nullptr)
        request = m_manager->getRequestHolder();
    return traceSend(EvtTyp_Debug_SendRegisteredPort, EvtTyp_Debug_SendRegisteredPortResult, EvtPortIndex_Max,
                     eventType, behave, request, reply,
                     [&] { return sendToEveryClient(eventType, request, reply, behave); });
}

std::uint32_t EventPort::sendToEveryClient(std::uint32_t eventType, MemoryHolder* request, MemoryHolder* reply,
                                           std::uint32_t behave)
{
    // Unlike the broadcast to servers, this keeps the last failure: Discard followed by Success
    // gives Discard. With no clients the result is Success.
    std::uint32_t result = EvtRes_Success;
    for (std::size_t c = 0; c < m_carriers.size(); ++c) {
        Carrier* carrier = m_carriers[c];
        // The client count is read again on each step, since a handler may add or remove clients.
        for (std::uint32_t i = 0; i < carrier->getRegisteredCarriersSum(); ++i) {
            const std::uint32_t r = sendToClient(carrier, i, eventType, request, reply, behave);
            if (r != EvtRes_Success)
                result = r;
            // The handler may have taken this carrier out of the list, so its address is checked
            // before the loop condition calls it again.
            if (c >= m_carriers.size() || m_carriers[c] != carrier)
                break;
        }
    }
    return result;
}

// Sends the result code of an earlier event back to the client at this index. It goes out once,
// without the retry loop, and without a reply holder. In the debug report the code takes the place
// of the event type.
std::uint32_t EventPort::sendClientPortReturn(std::uint32_t index, std::uint32_t result, MemoryHolder* holder)
{
    if (m_manager == nullptr)
        return EvtRes_OutOfIndex;
    if (holder == nullptr)
        holder = m_manager->getRequestHolder();
    std::uint32_t local = 0;
    Carrier* carrier = findClient(index, local);
    if (carrier == nullptr)
        return EvtRes_OutOfIndex;
    return traceSend(EvtTyp_Debug_SendRegisteredPortReturn, EvtTyp_Debug_SendRegisteredPortReturnResult, index, result,
                     EvtBehave_Void, holder, nullptr,
                     [&] { return carrier->sendRegisteredCarrierReturn(local, result, holder); });
}

void EventPort::flush(int term)
{
    // Goes by position and reads the size again each time, so a change of the list during a flush
    // does not leave an invalid iterator.
    for (std::size_t c = 0; c < m_carriers.size(); ++c)
        m_carriers[c]->flush(term);
}

// ---------------------------------------------------------------------------
// Holding

std::uint32_t EventPort::holdReceive()
{
    // Holds nest: after two calls, two releases are needed before events are received again.
    ++m_holdCount;
    if (isDebugging())
        sendDebugState(EvtTyp_Debug_Hold);
    return EvtRes_Success;
}

std::uint32_t EventPort::releaseReceive()
{
    // A release without a hold is ignored, so the count cannot go below zero and cancel a later
    // hold.
    if (m_holdCount > 0)
        --m_holdCount;
    if (isDebugging())
        sendDebugState(EvtTyp_Debug_Activate);
    return EvtRes_Success;
}

void EventPort::suspendOther()
{
    if (m_manager != nullptr)
        m_manager->suspend(this);
}

// Separate from releaseReceive: lowering the hold count does not replay queued events by itself;
// the manager has to be asked.
void EventPort::resume() const
{
    if (m_manager != nullptr)
        m_manager->resume();
}

// ---------------------------------------------------------------------------
// Debug events

void EventPort::sendDebugPort(std::uint32_t type, MemoryHolder* holder)
{
    if (!isDebugging())
        return;
    for (std::size_t c = 0; c < m_carriers.size(); ++c)
        if (m_carriers[c]->getDebugCarriersSum() > 0)
            m_carriers[c]->sendDebugCarrier(type, holder);
}

void EventPort::sendDebugInfo(std::uint32_t type, std::uint32_t index, std::uint32_t value, const char* text,
                              std::uint32_t behave, std::uint32_t result, MemoryHolder* reply)
{
    if (!isDebugging())
        return;
    // The callers that send by index pass no text, so the peer's name is looked up here, after the
    // send. For a broadcast the index is EvtPortIndex_Max, no carrier matches, and the text is
    // empty.
    if (text == nullptr) {
        if (type == EvtTyp_Debug_SendRegisteredPortResult || type == EvtTyp_Debug_SendRegisteredPortReturnResult)
            text = getClientPortName(index);
        else if (type == EvtTyp_Debug_SendConnectedPortResult)
            text = getServerPortName(index);
        else
            text = "";
    }
    MemoryHolder info;
    // The receiver has to read the fields in this order: text, value, behave, result. The reply is
    // not part of this block but follows as an event of its own.
    writeString(info, text);
    writeULong(info, value);
    writeULong(info, behave);
    writeULong(info, result);
    sendDebugPort(type, &info);
    if (reply != nullptr)
        sendDebugPort(EvtTyp_Debug_PortReturn, reply);
}

void EventPort::sendDebugConnection(std::uint32_t type, const char* name, _CarrierKind kind)
{
    if (!isDebugging())
        return;
    const std::string text = name != nullptr ? name : "";
    MemoryHolder info;
    // The extra byte is the terminating zero, so a name of 3 characters takes 4 bytes and a null
    // name takes 1.
    writeBlock(info, text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
    writeULong(info, static_cast<std::uint32_t>(kind));
    sendDebugPort(type, &info);
}

void EventPort::sendDebugState(std::uint32_t type)
{
    // The event type says it all, so the holder is left empty.
    MemoryHolder empty;
    sendDebugPort(type, &empty);
}

// Searches by name and returns the kind of the first carrier that lists such a client. A client
// that is no longer listed anywhere gives CarrierKind_None.
_CarrierKind EventPort::kindOfClient(const char* clientName)
{
    for (Carrier* carrier : m_carriers)
        for (std::uint32_t i = 0; i < carrier->getRegisteredCarriersSum(); ++i)
            if (sameName(carrier->getRegisteredCarrierName(i), clientName))
                return carrier->getCarrierKind();
    return CarrierKind_None;
}

} // namespace EvtSrv
