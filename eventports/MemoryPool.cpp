#include "eventports/MemoryPool.h"

#include "eventports/MemoryHolder.h"
#include "platform/cvljstd/JDebug.h"

#include <algorithm>
#include <cstring>

namespace EvtSrv {
namespace {

constexpr std::uint64_t MaxExtendSize = 0x10000;

// Sizes this large cannot be rounded and are never satisfiable.
constexpr std::uint64_t MaxBlockSize = std::uint64_t{1} << 48;

std::uint64_t round4(std::uint64_t n)
{
    return (n + 3u) & ~std::uint64_t{3};
}

} // namespace

// ---- adapters and their descriptions

MemoryAdapter* MemoryPool::HeapMemory()
{
    return new HeapMemoryAdapter;
}

MemoryAdapter* MemoryPool::SharedMemory()
{
    return new SharedMemoryAdapter;
}

MemoryAdapter* MemoryPool::SharedMemory(std::int32_t key)
{
    return new SharedMemoryAdapter(key);
}

MemoryAdapter* MemoryPool::MappedMemory(const std::string& name)
{
    return new MappedMemoryAdapter(name);
}

void MemoryPool::SerializeMemory(MemoryPool* pool, MemoryHolder& holder)
{
    MemoryAdapter* adapter = pool != nullptr ? pool->getMemoryAdapter() : nullptr;
    const std::uint32_t kind = adapter != nullptr ? adapter->getMemoryKind() : MemoryKind_Base;
    writeULong(holder, kind);
    if (kind == MemoryKind_Shared)
        writeULong(holder, static_cast<std::uint32_t>(static_cast<SharedMemoryAdapter*>(adapter)->getKey()));
    else if (kind == MemoryKind_Mapped)
        writeString(holder, static_cast<MappedMemoryAdapter*>(adapter)->getName());
}

MemoryAdapter* MemoryPool::DeserializeMemory(MemoryHolder& holder)
{
    std::uint32_t kind = 0;
    if (!readULong(holder, kind))
        return nullptr;
    if (kind == MemoryKind_Shared) {
        std::uint32_t key = 0;
        if (!readULong(holder, key))
            return nullptr;
        return new SharedMemoryAdapter(static_cast<std::int32_t>(key));
    }
    if (kind == MemoryKind_Mapped) {
        std::string name;
        if (!readString(holder, name))
            return nullptr;
        return new MappedMemoryAdapter(name);
    }
    return new HeapMemoryAdapter;
}

// ---- the pool

MemoryPool::MemoryPool(MemoryAdapter* adapter, std::uint64_t size, bool create, bool enableExtend,
                       std::uint64_t firstId)
    : m_adapter(adapter)
    , m_idBegin(firstId)
    , m_idEnd(firstId)
    , m_enableExtend(enableExtend)
{
    void* base = m_adapter ? m_adapter->createMemory(size, create ? 1 : 0) : nullptr;
    const std::uint64_t regionSize = m_adapter ? m_adapter->getMemorySize() : 0;
    if (base == nullptr || regionSize < MemoryAdapter::HeaderSize || firstId > MemoryId_Invalid - regionSize) {
        JSTD::JDebug::dumpError("MemoryPool:: failed : create memory [ size = %d ].\n", static_cast<int>(regionSize));
        return;
    }
    m_first = static_cast<unsigned char*>(base) + MemoryAdapter::HeaderSize;
    m_end = static_cast<unsigned char*>(base) + regionSize;
    m_idEnd = firstId + regionSize - MemoryAdapter::HeaderSize;
}

MemoryPool::~MemoryPool()
{
    deleteExtendMemory();
}

std::uint64_t MemoryPool::getId(void* const p) const
{
    if (isEnablePointer(p))
        return getObjectId(p);
    return m_extension ? m_extension->getId(p) : MemoryId_Invalid;
}

void* MemoryPool::getPointer(std::uint64_t id) const
{
    if (isEnableId(id))
        return getObjectPointer(id);
    return m_extension ? m_extension->getPointer(id) : nullptr;
}

bool MemoryPool::isEnablePointer(void* const p) const
{
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    return m_first != nullptr && at >= reinterpret_cast<std::uintptr_t>(m_first) &&
           at < reinterpret_cast<std::uintptr_t>(m_end);
}

std::uint64_t MemoryPool::getObjectId(void* const p) const
{
    return m_idBegin + (reinterpret_cast<std::uintptr_t>(p) - reinterpret_cast<std::uintptr_t>(m_first));
}

bool MemoryPool::isEnableId(std::uint64_t id) const
{
    return id >= m_idBegin && id < m_idEnd;
}

void* MemoryPool::getObjectPointer(std::uint64_t id) const
{
    return m_first + (id - m_idBegin);
}

void MemoryPool::deleteExtendMemory()
{
    // Iteratively, so that a long chain cannot exhaust the stack.
    std::unique_ptr<MemoryPool> next = std::move(m_extension);
    while (next)
        next = std::move(next->m_extension);
}

std::uint64_t MemoryPool::getExtendMemorySize() const
{
    return std::min<std::uint64_t>(2 * getMemorySize(), MaxExtendSize);
}

bool MemoryPool::extendFor(std::uint64_t need)
{
    if (m_extension)
        return true;
    if (!m_enableExtend || !m_adapter)
        return false;
    MemoryAdapter* adapter = m_adapter->createExtension();
    if (adapter == nullptr)
        return false;
    const std::uint64_t size = std::max(getExtendMemorySize(), need);
    std::unique_ptr<MemoryPool> extension(makeExtension(adapter, size, m_adapter->isCreator(), m_idEnd));
    // An extension without a region would only ask for another one.
    if (extension->getMemorySize() == 0)
        return false;
    m_extension = std::move(extension);
    return true;
}

// ---- dynamic pool

DynamicMemoryPool::DynamicMemoryPool(MemoryAdapter* adapter, std::uint64_t size, bool create, bool enableExtend,
                                     std::uint64_t firstId)
    : MemoryPool(adapter, size, create, enableExtend, firstId)
{
    DynamicMemoryPool::reset();
}

MemoryPool* DynamicMemoryPool::makeExtension(MemoryAdapter* adapter, std::uint64_t size, bool create,
                                             std::uint64_t firstId) const
{
    return new DynamicMemoryPool(adapter, size, create, true, firstId);
}

void DynamicMemoryPool::unindex(std::uint64_t id, std::uint64_t free)
{
    if (free == 0)
        return;
    auto [from, to] = m_freeIndex.equal_range(free);
    for (auto it = from; it != to; ++it) {
        if (it->second == id) {
            m_freeIndex.erase(it);
            return;
        }
    }
}

void DynamicMemoryPool::index(std::uint64_t id, std::uint64_t free)
{
    if (free != 0)
        m_freeIndex.emplace(free, id);
}

void DynamicMemoryPool::reset()
{
    deleteExtendMemory();
    m_blocks.clear();
    m_freeIndex.clear();
    m_blocks[getIdBegin()] = Block{0, getMemorySize()};
    index(getIdBegin(), getMemorySize());
}

void* DynamicMemoryPool::allocate(std::uint64_t size)
{
    return allocateHere(size, true);
}

void* DynamicMemoryPool::allocateHere(std::uint64_t size, bool mayGrow)
{
    if (size == 0 || size > MaxBlockSize)
        return nullptr;
    auto* ext = static_cast<DynamicMemoryPool*>(extension());
    if (ext != nullptr)
        return ext->allocateHere(size, mayGrow);

    const std::uint64_t a = round4(size);
    auto gap = m_freeIndex.lower_bound(a);
    if (gap == m_freeIndex.end()) {
        if (!mayGrow || !extendFor(a))
            return nullptr;
        return static_cast<DynamicMemoryPool*>(extension())->allocateHere(size, false);
    }
    const std::uint64_t id = gap->second;
    m_freeIndex.erase(gap);
    Block& before = m_blocks[id];
    const std::uint64_t newId = id + before.length;
    const Block block{a, before.free - a};
    before.free = 0;
    m_blocks[newId] = block; // replaces an empty first block at the same id
    index(newId, block.free);
    return getObjectPointer(newId);
}

void* DynamicMemoryPool::allocateAt(std::uint64_t size, std::uint64_t id)
{
    return allocateAtHere(size, id, true);
}

void* DynamicMemoryPool::allocateAtHere(std::uint64_t size, std::uint64_t id, bool mayGrow)
{
    if (size == 0 || size > MaxBlockSize)
        return nullptr;
    const std::uint64_t a = round4(size);
    if (!isEnableId(id)) {
        if (id < getIdEnd())
            return nullptr;
        if (extension() == nullptr) {
            // A creator only grows when the next extension will hold the id;
            // an opener maps whatever region the creator chained next.
            if (isCreatorPool() &&
                (id - getIdEnd() >= getExtendMemorySize() || a > getExtendMemorySize() - (id - getIdEnd())))
                return nullptr;
            if (!mayGrow || !extendFor(a))
                return nullptr;
            mayGrow = false;
        }
        return static_cast<DynamicMemoryPool*>(extension())->allocateAtHere(size, id, mayGrow);
    }
    if (a > getIdEnd() - id)
        return nullptr;
    if (!isCreatorPool())
        return getObjectPointer(id); // the creator laid this block out

    auto next = m_blocks.upper_bound(id);
    if (next == m_blocks.begin())
        return nullptr;
    auto owner = std::prev(next);
    const std::uint64_t ownerId = owner->first;
    Block& before = owner->second;
    const std::uint64_t gapStart = ownerId + before.length;
    const std::uint64_t gapEnd = gapStart + before.free;
    if (id < gapStart || id + a > gapEnd)
        return nullptr;

    unindex(ownerId, before.free);
    if (ownerId == id) {
        // Only an empty first block can start at the id: the new block
        // takes its place.
        before = Block{a, gapEnd - (id + a)};
        index(id, before.free);
        return getObjectPointer(id);
    }
    before.free = id - gapStart;
    index(ownerId, before.free);
    const Block block{a, gapEnd - (id + a)};
    m_blocks[id] = block;
    index(id, block.free);
    return getObjectPointer(id);
}

void DynamicMemoryPool::deallocate(void* p)
{
    if (!isCreatorPool())
        return;
    if (!isEnablePointer(p)) {
        if (extension() != nullptr)
            extension()->deallocate(p);
        return;
    }
    const std::uint64_t id = getObjectId(p);
    auto it = m_blocks.find(id);
    if (it == m_blocks.end())
        return;
    Block& block = it->second;
    unindex(id, block.free);
    if (it == m_blocks.begin()) {
        block.free += block.length;
        block.length = 0;
        index(id, block.free);
        return;
    }
    auto previous = std::prev(it);
    unindex(previous->first, previous->second.free);
    previous->second.free += block.length + block.free;
    index(previous->first, previous->second.free);
    m_blocks.erase(it);
}

void* DynamicMemoryPool::reallocate(void* p, std::uint64_t size)
{
    if (size == 0) {
        deallocate(p);
        return nullptr;
    }
    if (p == nullptr)
        return allocate(size);
    if (!isEnablePointer(p))
        return extension() != nullptr ? extension()->reallocate(p, size) : nullptr;
    if (size > MaxBlockSize)
        return nullptr;
    const std::uint64_t id = getObjectId(p);
    auto it = m_blocks.find(id);
    if (it == m_blocks.end())
        return allocate(size);

    const std::uint64_t a = round4(size);
    Block& block = it->second;
    if (block.length + block.free >= a) {
        unindex(id, block.free);
        block.free = block.length + block.free - a;
        block.length = a;
        index(id, block.free);
        return p;
    }
    const std::uint64_t oldLength = block.length;
    void* moved = allocate(size);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, p, static_cast<std::size_t>(oldLength));
    deallocate(p);
    return moved;
}

// ---- static pool

StaticMemoryPool::StaticMemoryPool(MemoryAdapter* adapter, std::uint64_t size, bool create, bool enableExtend,
                                   std::uint64_t firstId)
    : MemoryPool(adapter, size, create, enableExtend, firstId)
    , m_cursor(firstId)
{
}

MemoryPool* StaticMemoryPool::makeExtension(MemoryAdapter* adapter, std::uint64_t size, bool create,
                                            std::uint64_t firstId) const
{
    return new StaticMemoryPool(adapter, size, create, true, firstId);
}

void StaticMemoryPool::reset()
{
    deleteExtendMemory();
    m_cursor = getIdBegin();
}

void* StaticMemoryPool::allocate(std::uint64_t size)
{
    return allocateHere(size, true);
}

void* StaticMemoryPool::allocateHere(std::uint64_t size, bool mayGrow)
{
    if (size == 0 || size > MaxBlockSize)
        return nullptr;
    auto* ext = static_cast<StaticMemoryPool*>(extension());
    if (ext != nullptr)
        return ext->allocateHere(size, mayGrow);
    const std::uint64_t a = round4(size);
    if (m_cursor - getIdBegin() + a <= getMemorySize()) {
        void* p = getObjectPointer(m_cursor);
        m_cursor += a;
        return p;
    }
    if (!mayGrow || !extendFor(a))
        return nullptr;
    return static_cast<StaticMemoryPool*>(extension())->allocateHere(size, false);
}

void* StaticMemoryPool::allocateAt(std::uint64_t size, std::uint64_t id)
{
    if (size == 0 || size > MaxBlockSize)
        return nullptr;
    if (!isEnableId(id))
        return extension() != nullptr ? extension()->allocateAt(size, id) : nullptr;
    if (id < m_cursor)
        return nullptr;
    const std::uint64_t at = round4(id);
    const std::uint64_t a = round4(size);
    // The block must start at the id: it is placed here or nowhere.
    if (at > getIdEnd() || a > getIdEnd() - at)
        return nullptr;
    m_cursor = at + a;
    return getObjectPointer(at);
}

void* StaticMemoryPool::reallocate(void* p, std::uint64_t size)
{
    if (size == 0)
        return nullptr;
    if (p == nullptr)
        return allocate(size);
    if (!isEnablePointer(p))
        return extension() != nullptr ? extension()->reallocate(p, size) : nullptr;
    const std::uint64_t id = getObjectId(p);
    void* moved = allocate(size);
    if (moved != nullptr && id < m_cursor)
        std::memmove(moved, p, static_cast<std::size_t>(std::min(size, getIdEnd() - id)));
    return moved;
}

} // namespace EvtSrv
