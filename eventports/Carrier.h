#pragma once

// EvtSrv::Carrier: one end of the link between two ports.
//
// A port that goes public gets one server carrier from each carrier manager;
// a port that connects gets one client carrier from the first carrier
// manager that can reach the server. A server carrier keeps its registered
// clients (index order = order of connection); a client carrier keeps its
// connected server. Each transport derives its own carrier.
//
// Carriers are used in the thread of the port manager that owns their port.
// Result codes are those of eventports/ResultCodes.h; holders belong to the
// caller for the duration of a call (a null reply means asynchronous).

#include "eventports/EventTypes.h"
#include "eventports/cvlsyssrv_export.h"

#include <cstdint>

namespace EvtSrv {

class EventPort;
class MemoryHolder;

class CVLSYSSRV_API Carrier {
public:
    // name: the public name for a server carrier, the client's name for a
    // client carrier. The caller's string is kept, not copied.
    Carrier(EventPort* port, const char* name);
    Carrier(const Carrier& other) = default;
    Carrier& operator=(const Carrier& other) = default;
    virtual ~Carrier();

    virtual _CarrierKind getCarrierKind();
    // Base: DoNothing.
    virtual std::uint32_t makePublic(MemoryHolder* holder);
    // Tells every registered client that the server went local. Base: DoNothing.
    virtual std::uint32_t makeLocal(MemoryHolder* holder);
    // Drops the client at clientIndex (within this carrier), telling its port.
    // Base: DoNothing.
    virtual std::uint32_t disconnectRegisteredCarrier(std::uint32_t clientIndex, MemoryHolder* holder);
    // Links this client carrier to the public server serverName. The
    // server's answer (Success, DenyConnect) or a transport error.
    virtual std::uint32_t connect(const char* serverName, MemoryHolder* request, MemoryHolder* reply,
                                  std::uint32_t conBehave) = 0;
    virtual std::uint32_t disconnect(MemoryHolder* holder) = 0;
    // Base: 0.
    virtual std::uint32_t getRegisteredCarriersSum();
    virtual std::uint32_t getDebugCarriersSum();
    // Base: "" (never null).
    virtual const char* getRegisteredCarrierName(std::uint32_t clientIndex);
    // The connected server's name; "" for a server carrier or an unconnected
    // client. Base: "".
    virtual const char* getConnectedCarrierName();
    // Base: DoNothing.
    virtual std::uint32_t sendRegisteredCarrier(std::uint32_t clientIndex, std::uint32_t eventType,
                                                MemoryHolder* request, MemoryHolder* reply, std::uint32_t behave);
    virtual std::uint32_t sendRegisteredCarrierReturn(std::uint32_t clientIndex, std::uint32_t result,
                                                      MemoryHolder* holder);
    virtual std::uint32_t sendConnectedCarrier(std::uint32_t eventType, MemoryHolder* request, MemoryHolder* reply,
                                               std::uint32_t behave);
    virtual std::uint32_t sendDebugCarrier(std::uint32_t debugType, MemoryHolder* holder);
    // After an active term of the receive loop; term is its length in ms.
    // Base: nothing; queued transports pass it to their manager.
    virtual void flush(int term);

    const char* getCarrierName() const { return m_name; }
    EventPort* getEventPort() { return m_port; }

private:
    EventPort* m_port;
    const char* m_name;
};

} // namespace EvtSrv
