#pragma once

// EvtSrv::CarrierManager: the factory and event pump of one transport.
//
// Every port manager owns one carrier manager per enabled transport. It
// creates the transport's carriers, tells whether a server can be reached,
// and takes part in the port manager's receive loop: preSelect gives the
// objects to wait on, postSelect turns a signalled one into a descriptor,
// readEvent reads one event from it and execEvent delivers it.
//
// Waitable handles are Win32::Waitable objects owned by the carrier manager;
// they must stay alive while the port manager waits on them. All calls come
// from the port manager's thread, with the port manager's lock held.

#include "eventports/EventHeader.h"
#include "eventports/EventTypes.h"
#include "eventports/cvlsyssrv_export.h"

#include <cstdint>

namespace Win32 {
class Waitable;
}

namespace EvtSrv {

class Carrier;
class EventPort;
class EventPortManager;
class MemoryHolder;

class CVLSYSSRV_API CarrierManager {
public:
    static constexpr std::uint32_t EvtTyp_Void = 0;
    static constexpr std::uint64_t Fd_Void = 0;
    static constexpr std::uint64_t Fd_NotVoid = 1;
    static constexpr std::uint64_t RegId_Void = 0;
    // Largest payload the base readEvent accepts from a descriptor; a header
    // that claims more is refused instead of being trusted.
    static constexpr std::uint32_t EventPayload_Max = 0x10000000;

    using event_header_t = EvtSrv::event_header_t;

    // A raw byte buffer that owns its storage (the socket carrier builds its
    // event buffer on it). Copies are deep.
    class CVLSYSSRV_API DataBuffer {
    public:
        DataBuffer() = default;
        DataBuffer(const DataBuffer& other);
        DataBuffer& operator=(const DataBuffer& other);
        virtual ~DataBuffer();

        // Appends length bytes of data at the end.
        void append(const void* data, std::uint32_t length);
        void clear() { m_size = 0; }
        // Empties the buffer and gives its storage back.
        void release();
        unsigned char* getData() const { return m_data; }
        std::uint32_t getCapacity() const { return m_capacity; }
        std::uint32_t getSize() const { return m_size; }
        // Cuts the buffer to size bytes (never grows it).
        void setSize(std::uint32_t size);

    private:
        unsigned char* m_data = nullptr;
        std::uint32_t m_size = 0;
        std::uint32_t m_capacity = 0;
    };

    CarrierManager() = default;
    // Carrier managers have no data of their own: copying copies nothing.
    CarrierManager(const CarrierManager&) {}
    CarrierManager& operator=(const CarrierManager&) { return *this; }
    virtual ~CarrierManager();

    virtual _CarrierKind getCarrierKind();
    // A new carrier of this transport for port under name (the caller's
    // string, kept). The port manager owns and deletes it.
    virtual Carrier* createCarrier(EventPort* port, const char* name) = 0;
    // Whether a client carrier of this transport can reach serverName.
    virtual bool canConnectCarrier(const char* serverName, std::uint32_t conBehave) = 0;
    // Base: false (only the socket transport takes addresses).
    virtual bool addAddress(const char* name, char* address, unsigned short portNumber);
    // Stores at most room of the objects this manager waits on into handles
    // and answers how many it has; an answer above room makes the port
    // manager's wait fail. Base: 0.
    virtual int preSelect(Win32::Waitable** handles, int room);
    // The descriptor to read from when signalled is one of this manager's
    // objects, else Fd_Void. Base: Fd_Void.
    virtual std::uint64_t postSelect(Win32::Waitable* signalled);
    // Reads length bytes into buffer. Base: DoNothing.
    virtual std::uint32_t readData(std::uint64_t descriptor, void* buffer, int length);
    // Reads one event (header and payload) into holder: see CarrierManager.cpp.
    virtual std::uint32_t readEvent(std::uint64_t descriptor, MemoryHolder& holder);
    // Whether more events may be read after one signal. Base: true.
    virtual bool canReadMultipleEvent();
    // Delivers a read or queued event. Suspend asks the port manager to keep
    // it until resume. Base: DoNothing.
    virtual std::uint32_t execEvent(MemoryHolder& event);
    // Delivers an event that arrived while this thread waits for a reply;
    // Delay or Suspend keep it until after the wait. Base: DoNothing.
    virtual std::uint32_t execEventInSync(std::uint16_t kind, MemoryHolder& event);
    // After an active term of the receive loop; term is its length in ms.
    // Base: nothing.
    virtual void flush(int term);

    // Behaviour bits of a queued in-process event travel in the header's
    // reserved word at offset 4 (event_header_t::write zeroes it, so write
    // the header first). Wire transports never read them from there.
    static void setEventBehave(MemoryHolder& event, std::uint32_t behave);
    static std::uint32_t getEventBehave(const MemoryHolder& event);
    // Queued transports pair a synchronous event with its return event by a
    // sequence number in the same word, above the behaviour byte (24 bits,
    // 0 meaning "any"): a return that comes after its sender gave up (a
    // time-out) answers no later call.
    static constexpr std::uint32_t EventBehave_Mask = 0xFF;
    static void setEventBehaveAndSequence(MemoryHolder& event, std::uint32_t behave, std::uint32_t sequence)
    {
        setEventBehave(event, (behave & EventBehave_Mask) | (sequence << 8));
    }
    static std::uint32_t getEventSequence(const MemoryHolder& event) { return getEventBehave(event) >> 8; }
    static std::uint32_t getEventBehaveOnly(const MemoryHolder& event)
    {
        return getEventBehave(event) & EventBehave_Mask;
    }
    // The next sequence after previous (never 0).
    static std::uint32_t nextEventSequence(std::uint32_t previous)
    {
        const std::uint32_t next = (previous + 1) & 0xFFFFFF;
        return next == 0 ? 1 : next;
    }
};

} // namespace EvtSrv
