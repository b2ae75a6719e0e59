#pragma once

// EvtSrv::MemoryAdapter and its kinds: where a memory pool's region comes
// from.
//
// A region is requested size + 4 bytes rounded up to a multiple of 4096.
// Its first 4 bytes belong to the adapter (the header); the pool uses the
// rest. An adapter either creates its region (the creator) or opens one that
// an adapter of another process created under the same name; an opener's
// region has the size that the creator gave it, whatever was requested.
//
//   kind 1 heap:   private memory of this process; always the creator.
//   kind 2 shared: a named shared region of this user, named by an integer
//                  key. The creator writes its key, little-endian, into the
//                  header; when it grows the pool it writes the key of the
//                  next region there instead, so an opener can follow the
//                  chain. Keys of new regions are random.
//   kind 3 mapped: a named shared region named by a string; nothing is
//                  written into the header. An empty name makes a private
//                  region that nobody else can open.
//
// Adapters are owned by one pool each and are not copyable.

#include "eventports/cvlsyssrv_export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Win32 {
class SharedMemory;
}

namespace EvtSrv {

inline constexpr std::uint32_t MemoryKind_Base = 0;
inline constexpr std::uint32_t MemoryKind_Heap = 1;
inline constexpr std::uint32_t MemoryKind_Shared = 2;
inline constexpr std::uint32_t MemoryKind_Mapped = 3;

class CVLSYSSRV_API MemoryAdapter {
public:
    static constexpr std::uint32_t HeaderSize = 4;
    static constexpr std::uint64_t PageSize = 4096;

    MemoryAdapter() = default;
    virtual ~MemoryAdapter();
    MemoryAdapter(const MemoryAdapter&) = delete;
    MemoryAdapter& operator=(const MemoryAdapter&) = delete;

    virtual std::uint32_t getMemoryKind() const { return MemoryKind_Base; }
    // A new adapter, owned by the caller, for the next region of a chain;
    // null when there is no next region to open.
    virtual MemoryAdapter* createExtension() = 0;
    // Obtains a region for size bytes of pool memory and answers its base,
    // or null when it cannot be had (the size then says what was asked).
    // The base adapter obtains nothing.
    virtual void* createMemory(std::uint64_t size, std::uint8_t creator);

    bool isCreator() const { return m_creator != 0; }
    // The region's size in bytes, header included.
    std::uint64_t getMemorySize() const { return m_memorySize; }
    void* getMemory() const { return m_memory; }

protected:
    std::uint8_t m_creator = 0;
    std::uint64_t m_memorySize = 0;
    void* m_memory = nullptr;
};

class CVLSYSSRV_API HeapMemoryAdapter : public MemoryAdapter {
public:
    HeapMemoryAdapter() = default;
    ~HeapMemoryAdapter() override;

    std::uint32_t getMemoryKind() const override { return MemoryKind_Heap; }
    MemoryAdapter* createExtension() override;
    // Always creates; the region is zero-filled.
    void* createMemory(std::uint64_t size, std::uint8_t creator) override;
};

class CVLSYSSRV_API SharedMemoryAdapter : public MemoryAdapter {
public:
    // A new random key (positive).
    SharedMemoryAdapter();
    explicit SharedMemoryAdapter(std::int32_t key);
    ~SharedMemoryAdapter() override;

    std::uint32_t getMemoryKind() const override { return MemoryKind_Shared; }
    MemoryAdapter* createExtension() override;
    void* createMemory(std::uint64_t size, std::uint8_t creator) override;

    std::int32_t getKey() const { return m_key; }
    // The key as the region's name: base 33, digits 0-9 then a-w.
    static std::string keyName(std::int32_t key);
    static std::int32_t newKey();

private:
    std::int32_t m_key;
    std::unique_ptr<Win32::SharedMemory> m_region;
};

class CVLSYSSRV_API MappedMemoryAdapter : public MemoryAdapter {
public:
    explicit MappedMemoryAdapter(const std::string& name);
    ~MappedMemoryAdapter() override;

    std::uint32_t getMemoryKind() const override { return MemoryKind_Mapped; }
    MemoryAdapter* createExtension() override;
    void* createMemory(std::uint64_t size, std::uint8_t creator) override;

    const std::string& getName() const { return m_name; }

private:
    std::string m_name;
    std::unique_ptr<Win32::SharedMemory> m_region;
};

} // namespace EvtSrv
