#pragma once

// EvtSrv::MemoryHolder: the byte buffer every event travels in.
//
// A block holds a 32-byte header followed by the payload. Positions and the
// used size count from the start of the block, header included, so 32 is the
// first payload byte and 32 <= position <= used <= capacity always holds.
// Copies share the block by reference count; a holder that is about to write
// into, or grow, a block that others still share first takes a private copy,
// so a queued copy of an event never changes under its owner.
//
// Byte 0 of the header is the endian flag. Writers always store little-endian
// (the host order of the machines this format comes from); readers read
// big-endian when the flag is 1 and little-endian otherwise. The flag lives
// in the block, so holders that share a block share it.
//
// Values written by the stream functions below occupy slots rounded up to 4
// bytes; readers advance by the same slots. A read that would go past the
// used end is refused: the stream function answers false, stores a zero
// value, leaves the position where it was and the holder reports
// hasReadError() until it is rewound, sought or cleared.
//
// A holder and the holders sharing its block belong to one thread at a time;
// only the share count itself is atomic.
//
// Where it allocates, and so can fail: the constructors, duplicate(), clear()
// of a shared block, and every write that grows the block or unshares it
// (getCurrentOffset/getCurrentPointer, the write stream functions,
// concatenate). Out of memory, or a block that would pass 4 GiB, throws
// std::bad_alloc; a write that throws leaves the holder as it was. Reads,
// seeks and rewinds never allocate.

#include "eventports/cvlsyssrv_export.h"
#include "platform/byteorder/ByteOrder.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace EvtSrv {

class CVLSYSSRV_API MemoryHolder {
public:
    static constexpr std::uint32_t HeaderSize = 32;
    static constexpr std::uint32_t DefaultSize = 992;

    static constexpr unsigned char Endian_Swapped = 1; // multi-byte values stored big-endian
    static constexpr unsigned char Endian_Host = 2;    // the default

    // A fresh block of size payload bytes; capacity and growth step are
    // size + 32.
    explicit MemoryHolder(std::uint32_t size = DefaultSize);
    MemoryHolder(unsigned char endian, std::uint32_t size);

    // Shares other's block; the position starts at the payload.
    MemoryHolder(const MemoryHolder& other);
    // Shares other's block (self-assignment keeps the holder as it is).
    void operator=(const MemoryHolder& other);
    virtual ~MemoryHolder();

    // A new holder, owned by the caller, with a private copy of every used
    // byte (header included) and its position at the payload.
    MemoryHolder* duplicate() const;

    // Empties the payload. A shared block is left to its other holders and
    // this holder takes a fresh one; the endian flag is kept.
    void clear();

    void rewind();
    bool isEnd() const { return m_position == m_used; }
    std::uint32_t getSize() const { return m_used - HeaderSize; }
    std::uint32_t getSizeIncludeHeader() const { return m_used; }
    std::uint32_t getRestSize() const { return m_used - m_position; }
    std::uint32_t getCapacity() const { return m_capacity; }
    std::uint32_t getGrowthStep() const { return m_growthStep; }
    std::uint32_t getPosition() const { return m_position; }
    // Number of holders that share this holder's block.
    std::uint32_t getShareCount() const;

    unsigned char* getPointer() const { return m_block + HeaderSize; }
    unsigned char* getHeaderPointer() const { return m_block; }
    unsigned char* getEndPointer() const { return m_block + m_used; }
    // block + offset, unchecked.
    unsigned char* convertToPointer(std::uint32_t offset) const { return m_block + offset; }

    unsigned char getEndian() const { return m_block[0]; }
    void setEndian(unsigned char endian) const { m_block[0] = endian; }
    bool isSwapped() const { return m_block[0] == Endian_Swapped; }

    // origin 0: from the block start, 1: from the position, 2: from the used
    // end. The target must lie in [32, used]. Answers 0, or -1 with the
    // position unchanged.
    int seek(std::int32_t offset, int origin);
    int seekSync(const MemoryHolder& other);
    // Cuts the payload at offset when seek(offset, 0) succeeds; answers the
    // position in any case.
    std::uint32_t setCurrentOffset(std::uint32_t offset);

    // Reserves a write slot of n bytes rounded up to 4 at the position and
    // answers its offset; grows by whole growth steps as needed, at least
    // as many as the block already has (so it doubles). A slot that
    // cannot exist (n above 0xFFFFFFFC, or a block past 4 GiB) throws
    // std::bad_alloc and leaves the holder as it was.
    std::uint32_t getCurrentOffset(std::uint32_t n);
    std::uint32_t* getCurrentPointer(std::uint32_t n)
    {
        // Inline fast path for the common case: a private block with room.
        const std::uint32_t slot = (n + 3u) & ~3u;
        if (n <= 0xfffffffcu && slot <= m_capacity - m_position && m_shareCount->load(std::memory_order_relaxed) == 1) {
            unsigned char* p = m_block + m_position;
            m_position += slot;
            if (m_position > m_used) {
                std::memset(m_block + m_used, 0, m_position - m_used);
                m_used = m_position;
            }
            return reinterpret_cast<std::uint32_t*>(p);
        }
        return getCurrentPointerSlow(n);
    }

    // Reserves a read slot of n bytes rounded up to 4 at the position. When
    // the slot does not lie inside the used bytes nothing moves, the read
    // error is raised and null is returned.
    const unsigned char* getReadPointer(std::uint32_t n)
    {
        // Kept inline: every stream read goes through here.
        const std::uint32_t slot = (n + 3u) & ~3u;
        if (n > 0xfffffffcu || slot > m_used - m_position) {
            m_readError = true;
            return nullptr;
        }
        const unsigned char* p = m_block + m_position;
        m_position += slot;
        return p;
    }

    // Appends other's payload (or its rest from its position) in one slot.
    void concatenate(const MemoryHolder& other);
    void operator+=(const MemoryHolder& other) { concatenate(other); }
    void concatenateRest(const MemoryHolder& other);

    bool hasReadError() const { return m_readError; }
    void raiseReadError() { m_readError = true; }

    static bool readByte(MemoryHolder& holder, unsigned char& value);

protected:
    // Like getCurrentOffset and getReadPointer, for packed layouts: exactly n
    // bytes, no rounding.
    std::uint32_t currentOffset(std::uint32_t n);
    unsigned char* currentPointer(std::uint32_t n);
    const unsigned char* readPointer(std::uint32_t n);
    // used = n + 32; the caller keeps it within the capacity.
    void setUsed(std::uint32_t n) { m_used = n + HeaderSize; }
    // Makes the block private to this holder with room for at least capacity
    // bytes (header included), for subclasses that write into the block
    // directly. The block may move: take pointers into it afterwards.
    void makePrivate(std::uint32_t capacity)
    {
        // Inline fast path: already private with room.
        if (capacity <= m_capacity && m_shareCount->load(std::memory_order_relaxed) == 1)
            return;
        prepareWrite(capacity);
    }

private:
    void allocProperties();
    void copyProperties(const MemoryHolder& other);
    void deleteProperties();
    // Makes the block private to this holder with room for at least need
    // bytes, growing by whole growth steps, at least doubling.
    void prepareWrite(std::uint32_t need);
    std::uint32_t reserveWrite(std::uint32_t slot);
    std::uint32_t* getCurrentPointerSlow(std::uint32_t n);
    const unsigned char* reserveRead(std::uint32_t slot);
    void appendBytes(const MemoryHolder& other, std::uint32_t from, std::uint32_t size);

    unsigned char* m_block = nullptr;
    std::uint32_t m_position = HeaderSize;
    std::uint32_t m_used = HeaderSize;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_growthStep = 0;
    std::atomic<std::uint32_t>* m_shareCount = nullptr;
    bool m_readError = false;
};

// Inline stream functions. Every value takes a slot of a multiple of 4 bytes.

inline void writeULong(MemoryHolder& holder, std::uint32_t value)
{
    ByteOrder::storeLE(reinterpret_cast<unsigned char*>(holder.getCurrentPointer(4)), value, 4);
}

inline void writeUShort(MemoryHolder& holder, std::uint16_t value)
{
    ByteOrder::storeLE(reinterpret_cast<unsigned char*>(holder.getCurrentPointer(2)), value, 2);
}

inline void writeByte(MemoryHolder& holder, unsigned char value)
{
    *reinterpret_cast<unsigned char*>(holder.getCurrentPointer(1)) = value;
}

inline void writeULongLong(MemoryHolder& holder, std::uint64_t value)
{
    ByteOrder::storeLE(reinterpret_cast<unsigned char*>(holder.getCurrentPointer(8)), value, 8);
}

inline void writeUShortAsULong(MemoryHolder& holder, std::uint16_t value)
{
    writeULong(holder, value);
}

inline void writeShortAsLong(MemoryHolder& holder, std::int16_t value)
{
    writeULong(holder, static_cast<std::uint32_t>(static_cast<std::int32_t>(value)));
}

// Length as a 32-bit value, then the bytes; the block's slot is rounded up.
inline void writeBlock(MemoryHolder& holder, const void* data, std::uint32_t length)
{
    writeULong(holder, length);
    auto* dst = reinterpret_cast<unsigned char*>(holder.getCurrentPointer(length));
    for (std::uint32_t i = 0; i < length; ++i)
        dst[i] = static_cast<const unsigned char*>(data)[i];
}

// The characters without a terminator.
inline void writeString(MemoryHolder& holder, std::string_view text)
{
    writeBlock(holder, text.data(), static_cast<std::uint32_t>(text.size()));
}

inline bool readULong(MemoryHolder& holder, std::uint32_t& value)
{
    const unsigned char* p = holder.getReadPointer(4);
    value = p ? static_cast<std::uint32_t>(ByteOrder::load(p, 4, holder.isSwapped())) : 0;
    return p != nullptr;
}

inline bool readUShort(MemoryHolder& holder, std::uint16_t& value)
{
    const unsigned char* p = holder.getReadPointer(2);
    value = p ? static_cast<std::uint16_t>(ByteOrder::load(p, 2, holder.isSwapped())) : 0;
    return p != nullptr;
}

inline bool readByte(MemoryHolder& holder, unsigned char& value)
{
    const unsigned char* p = holder.getReadPointer(1);
    value = p ? *p : 0;
    return p != nullptr;
}

inline bool MemoryHolder::readByte(MemoryHolder& holder, unsigned char& value)
{
    return EvtSrv::readByte(holder, value);
}

inline bool readULongLong(MemoryHolder& holder, std::uint64_t& value)
{
    const unsigned char* p = holder.getReadPointer(8);
    value = p ? ByteOrder::load(p, 8, holder.isSwapped()) : 0;
    return p != nullptr;
}

// Reads a length-prefixed block into text. A length that runs past the used
// end is refused as a whole: the position stays before the length.
inline bool readString(MemoryHolder& holder, std::string& text)
{
    text.clear();
    const std::uint32_t start = holder.getPosition();
    std::uint32_t length = 0;
    if (!readULong(holder, length))
        return false;
    const unsigned char* p = holder.getReadPointer(length);
    if (p == nullptr) {
        holder.seek(static_cast<std::int32_t>(start), 0);
        holder.raiseReadError();
        return false;
    }
    text.assign(reinterpret_cast<const char*>(p), length);
    return true;
}

} // namespace EvtSrv
