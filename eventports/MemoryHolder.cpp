#include "eventports/MemoryHolder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace EvtSrv {
namespace {

constexpr std::uint32_t roundUp4(std::uint32_t n)
{
    return (n + 3u) & ~3u;
}

unsigned char* allocateBlock(std::uint32_t capacity)
{
    auto* block = static_cast<unsigned char*>(std::malloc(capacity));
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

} // namespace

MemoryHolder::MemoryHolder(std::uint32_t size)
    : MemoryHolder(Endian_Host, size)
{
}

MemoryHolder::MemoryHolder(unsigned char endian, std::uint32_t size)
    : m_capacity(size + HeaderSize)
    , m_growthStep(size + HeaderSize)
{
    allocProperties();
    m_block[0] = endian;
}

MemoryHolder::MemoryHolder(const MemoryHolder& other)
{
    copyProperties(other);
}

void MemoryHolder::operator=(const MemoryHolder& other)
{
    if (this == &other || m_block == other.m_block) {
        m_position = HeaderSize;
        m_used = other.m_used;
        m_readError = false;
        return;
    }
    deleteProperties();
    copyProperties(other);
}

MemoryHolder::~MemoryHolder()
{
    deleteProperties();
}

void MemoryHolder::allocProperties()
{
    m_block = allocateBlock(m_capacity);
    // The header is zeroed so that unwritten header fields read as 0.
    std::memset(m_block, 0, HeaderSize);
    m_shareCount = new std::atomic<std::uint32_t>(1);
    m_position = HeaderSize;
    m_used = HeaderSize;
    m_readError = false;
}

void MemoryHolder::copyProperties(const MemoryHolder& other)
{
    m_block = other.m_block;
    m_shareCount = other.m_shareCount;
    m_shareCount->fetch_add(1, std::memory_order_relaxed);
    m_used = other.m_used;
    m_capacity = other.m_capacity;
    m_growthStep = other.m_growthStep;
    m_position = HeaderSize;
    m_readError = false;
}

void MemoryHolder::deleteProperties()
{
    if (m_shareCount == nullptr)
        return;
    if (m_shareCount->fetch_sub(1, std::memory_order_acq_rel) == 1) {
        std::free(m_block);
        delete m_shareCount;
    }
    m_block = nullptr;
    m_shareCount = nullptr;
}

std::uint32_t MemoryHolder::getShareCount() const
{
    return m_shareCount->load(std::memory_order_relaxed);
}

MemoryHolder* MemoryHolder::duplicate() const
{
    auto* copy = new MemoryHolder(getEndian(), getSize());
    std::memcpy(copy->m_block, m_block, m_used);
    copy->m_used = m_used;
    return copy;
}

void MemoryHolder::clear()
{
    if (getShareCount() > 1) {
        const unsigned char endian = getEndian();
        deleteProperties();
        m_capacity = m_growthStep;
        allocProperties();
        m_block[0] = endian;
    }
    m_position = HeaderSize;
    m_used = HeaderSize;
    m_readError = false;
}

void MemoryHolder::rewind()
{
    m_position = HeaderSize;
    m_readError = false;
}

int MemoryHolder::seek(std::int32_t offset, int origin)
{
    std::int64_t target;
    switch (origin) {
    case 0:
        target = offset;
        break;
    case 1:
        target = static_cast<std::int64_t>(m_position) + offset;
        break;
    case 2:
        target = static_cast<std::int64_t>(m_used) + offset;
        break;
    default:
        return -1;
    }
    if (target < HeaderSize || target > m_used)
        return -1;
    m_position = static_cast<std::uint32_t>(target);
    m_readError = false;
    return 0;
}

int MemoryHolder::seekSync(const MemoryHolder& other)
{
    return seek(static_cast<std::int32_t>(other.m_position), 0);
}

std::uint32_t MemoryHolder::setCurrentOffset(std::uint32_t offset)
{
    if (offset <= 0x7fffffffu && seek(static_cast<std::int32_t>(offset), 0) == 0)
        m_used = m_position;
    return m_position;
}

void MemoryHolder::prepareWrite(std::uint32_t need)
{
    std::uint32_t capacity = m_capacity;
    if (need > capacity) {
        const std::uint64_t steps = (static_cast<std::uint64_t>(need) - capacity + m_growthStep - 1) / m_growthStep;
        const std::uint64_t grown = capacity + steps * m_growthStep;
        if (grown > 0xffffffffu)
            throw std::bad_alloc();
        // At least as many whole steps as the block already has, so a block
        // written a little at a time doubles and is copied a logarithmic
        // number of times rather than once per step. Near the 4 GiB limit
        // the block takes only the steps it needs.
        const std::uint64_t doubled =
            capacity + std::max<std::uint64_t>(1, capacity / m_growthStep) * static_cast<std::uint64_t>(m_growthStep);
        capacity = static_cast<std::uint32_t>(doubled > grown && doubled <= 0xffffffffu ? doubled : grown);
    }

    if (getShareCount() > 1) {
        // Others still read this block: take a private copy before touching it.
        unsigned char* block = allocateBlock(capacity);
        std::memcpy(block, m_block, m_used);
        auto* count = new std::atomic<std::uint32_t>(1);
        deleteProperties();
        m_block = block;
        m_shareCount = count;
        m_capacity = capacity;
    } else if (capacity != m_capacity) {
        auto* block = static_cast<unsigned char*>(std::realloc(m_block, capacity));
        if (block == nullptr)
            throw std::bad_alloc();
        m_block = block;
        m_capacity = capacity;
    }
}

std::uint32_t MemoryHolder::reserveWrite(std::uint32_t slot)
{
    const std::uint64_t end = static_cast<std::uint64_t>(m_position) + slot;
    if (end > 0xffffffffu)
        throw std::bad_alloc();
    prepareWrite(static_cast<std::uint32_t>(end));
    // Fresh bytes are zeroed so that slot padding is deterministic.
    if (end > m_used)
        std::memset(m_block + m_used, 0, static_cast<std::size_t>(end - m_used));
    const std::uint32_t offset = m_position;
    m_position = static_cast<std::uint32_t>(end);
    if (m_position > m_used)
        m_used = m_position;
    return offset;
}

const unsigned char* MemoryHolder::reserveRead(std::uint32_t slot)
{
    if (slot > m_used - m_position) {
        m_readError = true;
        return nullptr;
    }
    const unsigned char* p = m_block + m_position;
    m_position += slot;
    return p;
}

std::uint32_t MemoryHolder::getCurrentOffset(std::uint32_t n)
{
    // Rounded up, a size this close to 4 GiB would wrap to an empty slot.
    if (n > 0xfffffffcu)
        throw std::bad_alloc();
    return reserveWrite(roundUp4(n));
}

std::uint32_t* MemoryHolder::getCurrentPointerSlow(std::uint32_t n)
{
    // The reservation may move the block: take its address afterwards.
    const std::uint32_t offset = getCurrentOffset(n);
    return reinterpret_cast<std::uint32_t*>(m_block + offset);
}

std::uint32_t MemoryHolder::currentOffset(std::uint32_t n)
{
    return reserveWrite(n);
}

unsigned char* MemoryHolder::currentPointer(std::uint32_t n)
{
    const std::uint32_t offset = reserveWrite(n);
    return m_block + offset;
}

const unsigned char* MemoryHolder::readPointer(std::uint32_t n)
{
    return reserveRead(n);
}

void MemoryHolder::concatenate(const MemoryHolder& other)
{
    appendBytes(other, HeaderSize, other.getSize());
}

void MemoryHolder::concatenateRest(const MemoryHolder& other)
{
    appendBytes(other, other.m_position, other.getRestSize());
}

void MemoryHolder::appendBytes(const MemoryHolder& other, std::uint32_t from, std::uint32_t size)
{
    if (other.m_block != m_block) {
        std::memcpy(getCurrentPointer(size), other.m_block + from, size);
        return;
    }
    // other shares (or is) this block, which the reservation may move.
    std::string bytes(reinterpret_cast<const char*>(other.m_block + from), size);
    std::memcpy(getCurrentPointer(size), bytes.data(), size);
}

} // namespace EvtSrv
