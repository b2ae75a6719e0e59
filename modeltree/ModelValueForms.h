#pragma once

// The holder and text forms of the plain value types of model leaves:
// unsigned 8-, 16- and 32-bit numbers.
//
// Holder form: one 4-byte slot per value (a byte, a u16 or a u32), written
// little-endian and read in the holder's byte order. Text form: the value in
// decimal followed by delmtr; an 8-bit value is read as an unsigned 16-bit
// number of which the low byte is kept. Reads answer false, and leave the
// value alone, when the holder or the text runs short.

#include "eventports/MemoryHolder.h"
#include "modeltree/ModelPart.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <type_traits>

namespace ModelSrv::ValueForm {

template <class T>
inline constexpr bool isPlain = std::is_integral_v<T>&& std::is_unsigned_v<T> &&
                                (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4) && !std::is_same_v<T, bool>;

template <class T> void encode(EvtSrv::MemoryHolder& holder, const T& value)
{
    static_assert(isPlain<T>, "leaf values are unsigned 8-, 16- or 32-bit numbers");
    if constexpr (sizeof(T) == 1)
        EvtSrv::writeByte(holder, static_cast<unsigned char>(value));
    else if constexpr (sizeof(T) == 2)
        EvtSrv::writeUShort(holder, static_cast<std::uint16_t>(value));
    else
        EvtSrv::writeULong(holder, static_cast<std::uint32_t>(value));
}

template <class T> bool decode(EvtSrv::MemoryHolder& holder, T& value)
{
    static_assert(isPlain<T>, "leaf values are unsigned 8-, 16- or 32-bit numbers");
    if constexpr (sizeof(T) == 1) {
        unsigned char v = 0;
        if (!EvtSrv::readByte(holder, v))
            return false;
        value = static_cast<T>(v);
    } else if constexpr (sizeof(T) == 2) {
        std::uint16_t v = 0;
        if (!EvtSrv::readUShort(holder, v))
            return false;
        value = static_cast<T>(v);
    } else {
        std::uint32_t v = 0;
        if (!EvtSrv::readULong(holder, v))
            return false;
        value = static_cast<T>(v);
    }
    return true;
}

template <class T> void toString(std::ostream& stream, const T& value)
{
    static_assert(isPlain<T>, "leaf values are unsigned 8-, 16- or 32-bit numbers");
    stream << static_cast<std::uint32_t>(value) << delmtr;
}

template <class T> bool fromString(std::istream& stream, T& value)
{
    static_assert(isPlain<T>, "leaf values are unsigned 8-, 16- or 32-bit numbers");
    // Read through a wider type so that a minus sign or an overlong number
    // fails instead of wrapping.
    using Wide = std::conditional_t<sizeof(T) == 4, unsigned long long, std::uint32_t>;
    stream >> std::ws;
    if (stream.peek() == '-')
        return false;
    Wide v = 0;
    if (!(stream >> v))
        return false;
    if constexpr (sizeof(T) == 1) {
        if (v > 0xFFFF)
            return false;
        value = static_cast<T>(v & 0xFF);
    } else {
        if (v > static_cast<Wide>(static_cast<T>(~T(0))))
            return false;
        value = static_cast<T>(v);
    }
    return true;
}

} // namespace ModelSrv::ValueForm
