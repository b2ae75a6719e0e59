#pragma once

// EvtSrv::MemoryPool and its two kinds: blocks of one memory region,
// addressed by pointer or by a 64-bit id.
//
// A pool covers the region after the adapter's 4-byte header. Its ids run
// from the first id to the end id (first id + region size - 4); the id of a
// pointer p is first id + (p - first address). When a request does not fit
// and growth is allowed, the pool chains an extension: a pool of the same
// kind over a further region whose ids start at this pool's end id, of
// twice this pool's size (at most 65536 bytes) or, for a larger request,
// just large enough for it. A pool grows by at most one extension per
// request; a request that still does not fit is refused with null.
//
// Block sizes are rounded up to a multiple of 4. A pool whose adapter only
// opened a region that another process laid out translates ids and places
// blocks where it is told, but never changes the layout.
//
// Pools have no locks: one thread at a time. Not copyable.

#include "eventports/MemoryAdapter.h"
#include "eventports/cvlsyssrv_export.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace EvtSrv {

class MemoryHolder;

inline constexpr std::uint64_t MemoryId_Invalid = 0xFFFFFFFFFFFFFFFFull;

class CVLSYSSRV_API MemoryPool {
public:
    // New adapters, owned by the caller until handed to a pool.
    static MemoryAdapter* HeapMemory();
    static MemoryAdapter* SharedMemory();
    static MemoryAdapter* SharedMemory(std::int32_t key);
    static MemoryAdapter* MappedMemory(const std::string& name);

    // Writes how to reach pool's region: the adapter kind as u32, then the
    // key (u32) for shared memory or the name (string) for mapped memory.
    static void SerializeMemory(MemoryPool* pool, MemoryHolder& holder);
    // Reads such a description back into a new adapter: shared or mapped
    // for kinds 2 and 3, a heap adapter for any other kind. Null when the
    // description is cut short.
    static MemoryAdapter* DeserializeMemory(MemoryHolder& holder);

    // Takes ownership of adapter (may be null: an empty pool) and asks it
    // for a region of size bytes.
    MemoryPool(MemoryAdapter* adapter, std::uint64_t size, bool create, bool enableExtend, std::uint64_t firstId);
    virtual ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // A block of at least size bytes that starts at id; null when that is
    // not possible.
    virtual void* allocateAt(std::uint64_t size, std::uint64_t id) = 0;
    // A block of at least size bytes anywhere; null for 0 or when full.
    virtual void* allocate(std::uint64_t size) = 0;
    // Drops the extensions and frees the whole memory.
    virtual void reset() = 0;
    virtual void deallocate(void* block) = 0;
    // A block of the new size that holds the old contents; null when it
    // cannot be had (the old block then stays).
    virtual void* reallocate(void* block, std::uint64_t size) = 0;

    // The id of p in this pool or its extensions, else MemoryId_Invalid.
    std::uint64_t getId(void* const p) const;
    // The address of id in this pool or its extensions, else null.
    void* getPointer(std::uint64_t id) const;
    MemoryAdapter* getMemoryAdapter() const { return m_adapter.get(); }

protected:
    bool isEnablePointer(void* const p) const;
    std::uint64_t getObjectId(void* const p) const;
    bool isEnableId(std::uint64_t id) const;
    void* getObjectPointer(std::uint64_t id) const;
    std::uint64_t getMemorySize() const { return m_idEnd - m_idBegin; }
    std::uint64_t getIdBegin() const { return m_idBegin; }
    std::uint64_t getIdEnd() const { return m_idEnd; }
    bool isEnableExtend() const { return m_enableExtend; }
    void deleteExtendMemory();
    std::uint64_t getExtendMemorySize() const;

    bool isCreatorPool() const { return m_adapter && m_adapter->isCreator(); }
    MemoryPool* extension() const { return m_extension.get(); }
    // Chains an extension with room for at least need bytes when growth is
    // allowed and there is none yet; false when none could be had.
    bool extendFor(std::uint64_t need);
    virtual MemoryPool* makeExtension(MemoryAdapter* adapter, std::uint64_t size, bool create,
                                      std::uint64_t firstId) const = 0;

private:
    std::unique_ptr<MemoryAdapter> m_adapter;
    unsigned char* m_first = nullptr;
    unsigned char* m_end = nullptr;
    std::uint64_t m_idBegin = 0;
    std::uint64_t m_idEnd = 0;
    bool m_enableExtend = false;
    std::unique_ptr<MemoryPool> m_extension;
};

// Frees and reuses blocks. Blocks and the free gaps that follow them tile
// the memory; a new block takes the smallest gap that holds it.
class CVLSYSSRV_API DynamicMemoryPool : public MemoryPool {
public:
    DynamicMemoryPool(MemoryAdapter* adapter, std::uint64_t size, bool create, bool enableExtend,
                      std::uint64_t firstId);

    void* allocateAt(std::uint64_t size, std::uint64_t id) override;
    void* allocate(std::uint64_t size) override;
    void reset() override;
    void deallocate(void* block) override;
    void* reallocate(void* block, std::uint64_t size) override;

protected:
    MemoryPool* makeExtension(MemoryAdapter* adapter, std::uint64_t size, bool create,
                              std::uint64_t firstId) const override;

private:
    struct Block {
        std::uint64_t length;
        std::uint64_t free; // bytes after the block up to the next one
    };

    void* allocateHere(std::uint64_t size, bool mayGrow);
    void* allocateAtHere(std::uint64_t size, std::uint64_t id, bool mayGrow);
    void unindex(std::uint64_t id, std::uint64_t free);
    void index(std::uint64_t id, std::uint64_t free);

    std::map<std::uint64_t, Block> m_blocks;
    std::multimap<std::uint64_t, std::uint64_t> m_freeIndex; // free bytes -> block id
};

// Hands out blocks one after another and never takes them back.
class CVLSYSSRV_API StaticMemoryPool : public MemoryPool {
public:
    StaticMemoryPool(MemoryAdapter* adapter, std::uint64_t size, bool create, bool enableExtend, std::uint64_t firstId);

    void* allocateAt(std::uint64_t size, std::uint64_t id) override;
    void* allocate(std::uint64_t size) override;
    void reset() override;
    void deallocate(void*) override {}
    void* reallocate(void* block, std::uint64_t size) override;

protected:
    MemoryPool* makeExtension(MemoryAdapter* adapter, std::uint64_t size, bool create,
                              std::uint64_t firstId) const override;

private:
    void* allocateHere(std::uint64_t size, bool mayGrow);

    std::uint64_t m_cursor;
};

} // namespace EvtSrv
