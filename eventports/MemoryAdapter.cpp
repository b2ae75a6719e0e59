#include "eventports/MemoryAdapter.h"

#include "eventports/MemoryHolder.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/win32/SharedMemory.h"

#include <cstdlib>
#include <random>

namespace EvtSrv {
namespace {

// Larger requests are refused outright: no region of this size is sensible.
constexpr std::uint64_t MaxRegionSize = std::uint64_t{1} << 40;

std::uint64_t regionSizeFor(std::uint64_t size)
{
    if (size > MaxRegionSize)
        return size;
    return (size + MemoryAdapter::HeaderSize + MemoryAdapter::PageSize - 1) / MemoryAdapter::PageSize *
           MemoryAdapter::PageSize;
}

void storeKey(void* region, std::int32_t key)
{
    ByteOrder::storeLE(static_cast<unsigned char*>(region), static_cast<std::uint32_t>(key), 4);
}

std::int32_t loadKey(const void* region)
{
    return static_cast<std::int32_t>(ByteOrder::load(static_cast<const unsigned char*>(region), 4, false));
}

// Maps a named region for an adapter: creates it or opens it, and reports a
// failure with the region's name.
std::unique_ptr<Win32::SharedMemory> mapRegion(const std::string& prefix, const std::string& name, std::uint64_t& size,
                                               bool creator)
{
    const std::string regionName = name.empty() ? name : prefix + name;
    std::unique_ptr<Win32::SharedMemory> region;
    if (size <= MaxRegionSize)
        region = creator ? Win32::SharedMemory::create(regionName, size) : Win32::SharedMemory::open(regionName);
    if (!region || region->size() < MemoryAdapter::PageSize) {
        JSTD::JDebug::dumpError("SharedMemoryAdapter:: failed : map memory [ size = %d key = %s ].\n",
                                static_cast<int>(size), name.c_str());
        return nullptr;
    }
    size = region->size();
    return region;
}

void unmapRegion(std::unique_ptr<Win32::SharedMemory>& region)
{
    if (!region)
        return;
    void* view = region->data();
    if (!region->unmap())
        JSTD::JDebug::dumpError("MemoryAdapter:: failed : unmap memory [ pointer = %x ].\n",
                                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(view)));
    region.reset();
}

} // namespace

MemoryAdapter::~MemoryAdapter() = default;

void* MemoryAdapter::createMemory(std::uint64_t size, std::uint8_t creator)
{
    m_creator = creator;
    m_memorySize = regionSizeFor(size);
    return m_memory;
}

HeapMemoryAdapter::~HeapMemoryAdapter()
{
    std::free(m_memory);
}

MemoryAdapter* HeapMemoryAdapter::createExtension()
{
    return new HeapMemoryAdapter;
}

void* HeapMemoryAdapter::createMemory(std::uint64_t size, std::uint8_t)
{
    MemoryAdapter::createMemory(size, 1);
    std::free(m_memory);
    m_memory = nullptr;
    if (m_memorySize <= MaxRegionSize)
        m_memory = std::calloc(1, static_cast<std::size_t>(m_memorySize));
    return m_memory;
}

SharedMemoryAdapter::SharedMemoryAdapter()
    : m_key(newKey())
{
}

SharedMemoryAdapter::SharedMemoryAdapter(std::int32_t key)
    : m_key(key)
{
}

SharedMemoryAdapter::~SharedMemoryAdapter()
{
    unmapRegion(m_region);
}

std::int32_t SharedMemoryAdapter::newKey()
{
    // Unpredictable, so that no other process can guess a region's name.
    static thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::int32_t> pick(1, 0x7fffffff);
    return pick(generator);
}

std::string SharedMemoryAdapter::keyName(std::int32_t key)
{
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvw";
    auto value = static_cast<std::uint32_t>(key);
    std::string name;
    do {
        name.insert(name.begin(), digits[value % 33]);
        value /= 33;
    } while (value != 0);
    return name;
}

void* SharedMemoryAdapter::createMemory(std::uint64_t size, std::uint8_t creator)
{
    unmapRegion(m_region);
    MemoryAdapter::createMemory(size, creator);
    m_memory = nullptr;
    m_region = mapRegion("s-", keyName(m_key), m_memorySize, creator != 0);
    if (!m_region)
        return nullptr;
    m_memory = m_region->data();
    if (creator != 0)
        storeKey(m_memory, m_key);
    return m_memory;
}

MemoryAdapter* SharedMemoryAdapter::createExtension()
{
    if (isCreator()) {
        const std::int32_t key = newKey();
        if (m_memory != nullptr)
            storeKey(m_memory, key);
        return new SharedMemoryAdapter(key);
    }
    if (m_memory == nullptr)
        return nullptr;
    const std::int32_t key = loadKey(m_memory);
    // The last region of a chain still holds its own key.
    if (key == m_key)
        return nullptr;
    return new SharedMemoryAdapter(key);
}

MappedMemoryAdapter::MappedMemoryAdapter(const std::string& name)
    : m_name(name)
{
}

MappedMemoryAdapter::~MappedMemoryAdapter()
{
    unmapRegion(m_region);
}

void* MappedMemoryAdapter::createMemory(std::uint64_t size, std::uint8_t creator)
{
    unmapRegion(m_region);
    MemoryAdapter::createMemory(size, creator);
    m_memory = nullptr;
    m_region = mapRegion("m-", m_name, m_memorySize, creator != 0);
    if (!m_region)
        return nullptr;
    m_memory = m_region->data();
    return m_memory;
}

MemoryAdapter* MappedMemoryAdapter::createExtension()
{
    return new MappedMemoryAdapter(std::string());
}

} // namespace EvtSrv
