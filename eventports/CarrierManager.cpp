#include "eventports/CarrierManager.h"

#include "eventports/MemoryHolder.h"
#include "eventports/ResultCodes.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace EvtSrv {

CarrierManager::DataBuffer::DataBuffer(const DataBuffer& other)
{
    append(other.m_data, other.m_size);
}

CarrierManager::DataBuffer& CarrierManager::DataBuffer::operator=(const DataBuffer& other)
{
    if (this != &other) {
        m_size = 0;
        append(other.m_data, other.m_size);
    }
    return *this;
}

CarrierManager::DataBuffer::~DataBuffer()
{
    std::free(m_data);
}

void CarrierManager::DataBuffer::append(const void* data, std::uint32_t length)
{
    if (length == 0)
        return;
    const std::uint64_t need = static_cast<std::uint64_t>(m_size) + length;
    if (need > 0xffffffffu)
        throw std::bad_alloc();
    if (need > m_capacity) {
        auto* grown = static_cast<unsigned char*>(std::realloc(m_data, static_cast<std::size_t>(need)));
        if (grown == nullptr)
            throw std::bad_alloc();
        m_data = grown;
        m_capacity = static_cast<std::uint32_t>(need);
    }
    std::memcpy(m_data + m_size, data, length);
    m_size = static_cast<std::uint32_t>(need);
}

void CarrierManager::DataBuffer::release()
{
    std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}

void CarrierManager::DataBuffer::setSize(std::uint32_t size)
{
    if (size < m_size)
        m_size = size;
}

CarrierManager::~CarrierManager() = default;

_CarrierKind CarrierManager::getCarrierKind()
{
    return CarrierKind_None;
}

bool CarrierManager::addAddress(const char*, char*, unsigned short)
{
    return false;
}

int CarrierManager::preSelect(Win32::Waitable**, int)
{
    return 0;
}

std::uint64_t CarrierManager::postSelect(Win32::Waitable*)
{
    return Fd_Void;
}

std::uint32_t CarrierManager::readData(std::uint64_t, void*, int)
{
    return EvtRes_DoNothing;
}

std::uint32_t CarrierManager::readEvent(std::uint64_t descriptor, MemoryHolder& holder)
{
    // Start from an empty payload in a block of this holder's own: the
    // header is written through a raw pointer.
    holder.setCurrentOffset(MemoryHolder::HeaderSize);
    holder.getCurrentOffset(0);
    std::uint32_t result = readData(descriptor, holder.getHeaderPointer(), MemoryHolder::HeaderSize);
    if (result != EvtRes_Success)
        return result;
    const std::uint32_t size = event_header_t::read(holder).size;
    if (size == 0)
        return EvtRes_Success;
    if (size > EventPayload_Max)
        return EvtRes_UnknownError;
    result = readData(descriptor, holder.getCurrentPointer(size), static_cast<int>(size));
    holder.rewind();
    return result;
}

bool CarrierManager::canReadMultipleEvent()
{
    return true;
}

std::uint32_t CarrierManager::execEvent(MemoryHolder&)
{
    return EvtRes_DoNothing;
}

std::uint32_t CarrierManager::execEventInSync(std::uint16_t, MemoryHolder&)
{
    return EvtRes_DoNothing;
}

void CarrierManager::flush(int)
{
}

void CarrierManager::setEventBehave(MemoryHolder& event, std::uint32_t behave)
{
    ByteOrder::storeLE(event.getHeaderPointer() + 4, behave, 4);
}

std::uint32_t CarrierManager::getEventBehave(const MemoryHolder& event)
{
    return static_cast<std::uint32_t>(ByteOrder::load(event.getHeaderPointer() + 4, 4, false));
}

} // namespace EvtSrv
