#include "parammodel/messaging/messages/TGInterfaceBuffer.h"

#include <cstring>
#include <new>

namespace CMA {
namespace {

using Record = std::uint8_t[TGInterfaceBuffer::RecordSize];

} // namespace

TGInterfaceBuffer::TGInterfaceBuffer(std::uint32_t capacity)
    : EvtSrv::MemoryHolder(capacity)
{
}

TGInterfaceBuffer::TGInterfaceBuffer(const EvtSrv::MemoryHolder& holder)
    : EvtSrv::MemoryHolder(holder)
{
    findLastRecord();
}

TGInterfaceBuffer::TGInterfaceBuffer(const TGInterfaceBuffer& other)
    : EvtSrv::MemoryHolder(other)
    , m_lastRecord(other.m_lastRecord)
{
}

TGInterfaceBuffer& TGInterfaceBuffer::operator=(const TGInterfaceBuffer& other)
{
    EvtSrv::MemoryHolder::operator=(other);
    m_lastRecord = other.m_lastRecord;
    return *this;
}

TGInterfaceBuffer::~TGInterfaceBuffer() = default;

void TGInterfaceBuffer::append(const Record& record)
{
    // Records always go behind the used bytes, wherever a reader left the
    // position; the reservation takes a private block and grows it.
    // A bulk transfer appends a record per parameter: the reservation takes
    // the holder's inline path while the block has room.
    seek(0, 2);
    auto* slot = reinterpret_cast<std::uint8_t*>(getCurrentPointer(RecordSize));
    std::memcpy(slot, record, RecordSize);
    m_lastRecord = static_cast<std::uint32_t>(slot - convertToPointer(0));
}

void TGInterfaceBuffer::addParameInterface(std::uint8_t c0, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3,
                                           const std::uint8_t* data)
{
    const Record record = {c0, c1, c2, c3, data[0], data[1], data[2], data[3]};
    append(record);
}

void TGInterfaceBuffer::addParameInterface(std::uint8_t c0, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3,
                                           std::uint8_t value)
{
    const Record record = {c0, c1, c2, c3, 0, 0, 0, value};
    append(record);
}

void TGInterfaceBuffer::addParameInterface(std::uint8_t c0, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3,
                                           std::uint16_t value)
{
    const Record record = {
        c0, c1, c2, c3, 0, 0, static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xFF)};
    append(record);
}

void TGInterfaceBuffer::addParameInterface(std::uint8_t c0, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3,
                                           std::uint32_t value)
{
    const Record record = {c0,
                           c1,
                           c2,
                           c3,
                           static_cast<std::uint8_t>(value >> 24),
                           static_cast<std::uint8_t>((value >> 16) & 0xFF),
                           static_cast<std::uint8_t>((value >> 8) & 0xFF),
                           static_cast<std::uint8_t>(value & 0xFF)};
    append(record);
}

void TGInterfaceBuffer::addParameInterface(const std::uint8_t* code, const std::uint8_t* data)
{
    addParameInterface(code[0], code[1], code[2], code[3], data);
}

void TGInterfaceBuffer::addParameInterface(const std::uint8_t* code, std::uint8_t value)
{
    addParameInterface(code[0], code[1], code[2], code[3], value);
}

void TGInterfaceBuffer::addParameInterface(const std::uint8_t* code, std::uint16_t value)
{
    addParameInterface(code[0], code[1], code[2], code[3], value);
}

void TGInterfaceBuffer::addParameInterface(const std::uint8_t* code, std::uint32_t value)
{
    addParameInterface(code[0], code[1], code[2], code[3], value);
}

void TGInterfaceBuffer::addParameInterfaceType2(std::uint8_t c0, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3,
                                                std::uint16_t value)
{
    const Record record = {
        c0, c1, c2, c3, 0, 0, static_cast<std::uint8_t>((value >> 7) & 0xFF), static_cast<std::uint8_t>(value & 0x7F)};
    append(record);
}

void TGInterfaceBuffer::addParameInterfaceType3(std::uint8_t c0, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3,
                                                std::uint16_t value)
{
    const Record record = {c0,
                           c1,
                           c2,
                           c3,
                           static_cast<std::uint8_t>((value >> 12) & 0x0F),
                           static_cast<std::uint8_t>((value >> 8) & 0x0F),
                           static_cast<std::uint8_t>((value >> 4) & 0x0F),
                           static_cast<std::uint8_t>(value & 0x0F)};
    append(record);
}

void TGInterfaceBuffer::addEffectParameInterface(std::uint8_t c0, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3,
                                                 std::uint16_t value, bool preset)
{
    addParameInterfaceType2(c0, c1, c2, c3, preset ? static_cast<std::uint16_t>(value | 0x4000) : value);
}

bool TGInterfaceBuffer::rewrite(const std::uint8_t* record, std::uint32_t at, const std::uint8_t (&bytes)[4])
{
    const auto address = reinterpret_cast<std::uintptr_t>(record);
    const auto first = reinterpret_cast<std::uintptr_t>(getPointer());
    const auto end = reinterpret_cast<std::uintptr_t>(getEndPointer());
    if (record == nullptr || address < first || address >= end || end - address < RecordSize ||
        (address - first) % RecordSize != 0)
        return false;
    const auto offset = static_cast<std::uint32_t>(address - first) + HeaderSize;
    // A copy that shares the block keeps its bytes: write into a private one.
    makePrivate(getSizeIncludeHeader());
    std::memcpy(convertToPointer(offset + at), bytes, sizeof bytes);
    return true;
}

bool TGInterfaceBuffer::setParamCode(const std::uint8_t* record, std::uint8_t c0, std::uint8_t c1, std::uint8_t c2,
                                     std::uint8_t c3)
{
    const std::uint8_t bytes[4] = {c0, c1, c2, c3};
    return rewrite(record, 0, bytes);
}

bool TGInterfaceBuffer::setParamData(const std::uint8_t* record, std::uint8_t d0, std::uint8_t d1, std::uint8_t d2,
                                     std::uint8_t d3)
{
    const std::uint8_t bytes[4] = {d0, d1, d2, d3};
    return rewrite(record, 4, bytes);
}

std::uint8_t* TGInterfaceBuffer::getLastRecord() const
{
    return m_lastRecord == 0 ? nullptr : convertToPointer(m_lastRecord);
}

void TGInterfaceBuffer::findLastRecord()
{
    if (m_lastRecord != 0 && m_lastRecord + RecordSize <= getSizeIncludeHeader())
        return;
    const std::uint32_t count = getBulkSize();
    m_lastRecord = count == 0 ? 0 : HeaderSize + (count - 1) * RecordSize;
}

void TGInterfaceBuffer::setUsed(std::uint32_t n)
{
    if (n > 0xffffffffu - HeaderSize)
        throw std::bad_alloc();
    const std::uint32_t target = n + HeaderSize;
    const std::uint32_t used = getSizeIncludeHeader();
    if (target <= used) {
        setCurrentOffset(target);
    } else {
        seek(0, 2);
        currentOffset(target - used);
    }
    findLastRecord();
}

void TGInterfaceBuffer::resetUsed()
{
    setCurrentOffset(HeaderSize);
    m_lastRecord = 0;
}

} // namespace CMA
