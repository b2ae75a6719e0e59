#pragma once

// A holder whose payload is exactly the given bytes (no slot padding), read
// from the start, byte-swapped when asked: how a fuzz input becomes an event
// payload or an image.

#include "eventports/MemoryHolder.h"

#include <cstdint>
#include <cstring>

namespace FuzzSupport {

inline EvtSrv::MemoryHolder holderOf(const std::uint8_t* bytes, std::size_t size, bool swapped)
{
    using EvtSrv::MemoryHolder;
    MemoryHolder holder;
    if (size != 0)
        std::memcpy(holder.getCurrentPointer(static_cast<std::uint32_t>(size)), bytes, size);
    holder.setCurrentOffset(static_cast<std::uint32_t>(MemoryHolder::HeaderSize + size));
    holder.rewind();
    if (swapped)
        holder.setEndian(MemoryHolder::Endian_Swapped);
    return holder;
}

} // namespace FuzzSupport
