#pragma once

// The event header: the layout the carriers give the first 32 bytes of a
// holder's block when an event is queued, handed to another thread or sent
// to another process.
//
//   offset size field
//        0    1 endian flag (1: multi-byte fields are big-endian)
//        1    1 reserved
//        2    2 event kind (EventKind_*)
//        4    4 reserved
//        8    8 id of the receiving carrier
//       16    8 id of the sending carrier
//       24    4 payload size (used - 32)
//       28    4 event type; the result code in a return event
//
// The struct is a decoded copy: it is read from and written to a block field
// by field, never copied as memory.

#include "eventports/MemoryHolder.h"

#include <cstdint>

namespace EvtSrv {

inline constexpr std::uint16_t EventKind_Connect = 0;
inline constexpr std::uint16_t EventKind_Disconnect = 1;
inline constexpr std::uint16_t EventKind_DeferredConnect = 2;
inline constexpr std::uint16_t EventKind_DeferredDisconnect = 3;
inline constexpr std::uint16_t EventKind_ServerLocal = 4;
inline constexpr std::uint16_t EventKind_Sync = 5;
inline constexpr std::uint16_t EventKind_Return = 6;
inline constexpr std::uint16_t EventKind_Async = 7;

struct event_header_t {
    unsigned char endian = MemoryHolder::Endian_Host;
    std::uint16_t kind = 0;
    std::uint64_t receiver = 0;
    std::uint64_t sender = 0;
    std::uint32_t size = 0;
    std::uint32_t type = 0;

    // Decodes the header of block; with honourEndian false the fields are
    // read in host order whatever byte 0 says (the in-process carriers).
    static event_header_t read(const unsigned char* block, bool honourEndian = true)
    {
        event_header_t h;
        h.endian = block[0];
        const bool big = honourEndian && block[0] == MemoryHolder::Endian_Swapped;
        h.kind = static_cast<std::uint16_t>(ByteOrder::load(block + 2, 2, big));
        h.receiver = ByteOrder::load(block + 8, 8, big);
        h.sender = ByteOrder::load(block + 16, 8, big);
        h.size = static_cast<std::uint32_t>(ByteOrder::load(block + 24, 4, big));
        h.type = static_cast<std::uint32_t>(ByteOrder::load(block + 28, 4, big));
        return h;
    }

    static event_header_t read(const MemoryHolder& holder, bool honourEndian = true)
    {
        return read(holder.getHeaderPointer(), honourEndian);
    }

    // Writes the header of event's own block: event's endian flag and
    // payload size with the given fields.
    static void stamp(MemoryHolder& event, std::uint16_t kind, std::uint64_t receiver, std::uint64_t sender,
                      std::uint32_t type)
    {
        event_header_t header;
        header.endian = event.getEndian();
        header.kind = kind;
        header.receiver = receiver;
        header.sender = sender;
        header.size = event.getSize();
        header.type = type;
        header.write(event.getHeaderPointer());
    }

    // Encodes into block in host (little-endian) order; the reserved bytes
    // are zeroed.
    void write(unsigned char* block) const
    {
        block[0] = endian;
        block[1] = 0;
        ByteOrder::storeLE(block + 2, kind, 2);
        ByteOrder::storeLE(block + 4, 0, 4);
        ByteOrder::storeLE(block + 8, receiver, 8);
        ByteOrder::storeLE(block + 16, sender, 8);
        ByteOrder::storeLE(block + 24, size, 4);
        ByteOrder::storeLE(block + 28, type, 4);
    }
};

} // namespace EvtSrv
