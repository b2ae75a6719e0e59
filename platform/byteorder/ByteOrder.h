#pragma once

// Loads and stores of unsigned values in an explicit byte order, for every
// layout that is written to a file, a wire or shared memory. Nothing here
// depends on the host's byte order, and no struct is ever copied whole.
//
// Byte counts are 1 to 8 (1 to 4 for the 7-bit groups). The caller
// guarantees that the bytes are there; these helpers check nothing, so they
// stay cheap enough for the per-value paths of the memory holder.
//
// Header-only, below every library: the transport and the system services
// both use it without linking each other.

#include <cstdint>

namespace ByteOrder {

// The value of `bytes` bytes at p, most significant first.
constexpr std::uint64_t loadBE(const unsigned char* p, unsigned bytes)
{
    std::uint64_t value = 0;
    for (unsigned i = 0; i < bytes; ++i)
        value = value << 8 | p[i];
    return value;
}

// The value of `bytes` bytes at p, least significant first.
constexpr std::uint64_t loadLE(const unsigned char* p, unsigned bytes)
{
    std::uint64_t value = 0;
    for (unsigned i = 0; i < bytes; ++i)
        value |= std::uint64_t{p[i]} << (8 * i);
    return value;
}

// loadBE when bigEndian, else loadLE.
constexpr std::uint64_t load(const unsigned char* p, unsigned bytes, bool bigEndian)
{
    return bigEndian ? loadBE(p, bytes) : loadLE(p, bytes);
}

// The low `bytes` bytes of value at p, most significant first.
constexpr void storeBE(unsigned char* p, std::uint64_t value, unsigned bytes)
{
    for (unsigned i = 0; i < bytes; ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * (bytes - 1 - i)));
}

// The low `bytes` bytes of value at p, least significant first.
constexpr void storeLE(unsigned char* p, std::uint64_t value, unsigned bytes)
{
    for (unsigned i = 0; i < bytes; ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * i));
}

// storeBE when bigEndian, else storeLE.
constexpr void store(unsigned char* p, std::uint64_t value, unsigned bytes, bool bigEndian)
{
    if (bigEndian)
        storeBE(p, value, bytes);
    else
        storeLE(p, value, bytes);
}

// Fixed widths, for the common fields.
constexpr std::uint16_t loadBE16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(loadBE(p, 2));
}
constexpr std::uint32_t loadBE32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(loadBE(p, 4));
}
constexpr std::uint16_t loadLE16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(loadLE(p, 2));
}
constexpr std::uint32_t loadLE32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(loadLE(p, 4));
}
constexpr std::uint64_t loadLE64(const unsigned char* p)
{
    return loadLE(p, 8);
}
constexpr void storeBE16(unsigned char* p, std::uint16_t value)
{
    storeBE(p, value, 2);
}
constexpr void storeBE32(unsigned char* p, std::uint32_t value)
{
    storeBE(p, value, 4);
}
constexpr void storeLE16(unsigned char* p, std::uint16_t value)
{
    storeLE(p, value, 2);
}
constexpr void storeLE32(unsigned char* p, std::uint32_t value)
{
    storeLE(p, value, 4);
}
constexpr void storeLE64(unsigned char* p, std::uint64_t value)
{
    storeLE(p, value, 8);
}

// 7-bit groups, most significant first: the way MIDI system-exclusive data
// carries a value wider than one data byte (width 2: v >> 7, v; width 4:
// v >> 21, v >> 14, v >> 7, v; each & 7F). Bits above 7 * groups are
// dropped; every stored byte is at most 7F.
constexpr void store7BitGroups(unsigned char* p, std::uint32_t value, unsigned groups)
{
    for (unsigned i = 0; i < groups; ++i)
        p[i] = static_cast<unsigned char>(value >> (7 * (groups - 1 - i)) & 0x7F);
}

// The value of `groups` 7-bit groups at p, most significant first; bit 7 of
// each byte is ignored.
constexpr std::uint32_t load7BitGroups(const unsigned char* p, unsigned groups)
{
    std::uint32_t value = 0;
    for (unsigned i = 0; i < groups; ++i)
        value = value << 7 | (p[i] & 0x7Fu);
    return value;
}

} // namespace ByteOrder
