#include "parammodel/messaging/messages/SysExMessageBuffer.h"

#include "platform/byteorder/ByteOrder.h"
#include "platform/sysex/Dialect.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace CMA {
namespace {

namespace Dialect = N4VEditorMidi::Dialect;

// What a buffer holds before its first header: the start of a parameter
// change for device number 15 with zero address bytes.
constexpr std::uint8_t kDefaultMessage[] = {Dialect::kStart,
                                            Dialect::kMakerId,
                                            Dialect::deviceByte(Dialect::kKindParameterChange, 15),
                                            Dialect::kModelId[0],
                                            Dialect::kModelId[1],
                                            Dialect::kModelId[2],
                                            0x00,
                                            0x00};
static_assert(kDefaultMessage[2] == 0x1F);

constexpr std::uint32_t roundUp4(std::uint32_t n)
{
    return (n + 3u) & ~3u;
}

} // namespace

SysExMessageBuffer::SysExMessageBuffer(const std::uint8_t* templ, std::uint8_t length)
    : EvtSrv::MemoryHolder(MessageOffset + roundUp4(std::max<std::uint32_t>(length, sizeof kDefaultMessage)))
{
    if (templ == nullptr || length == 0) {
        templ = kDefaultMessage;
        length = sizeof kDefaultMessage;
    }
    m_commandLength = length;
    startMessage(templ, length, length);
}

SysExMessageBuffer::SysExMessageBuffer(const SysExMessageBuffer& other)
    : EvtSrv::MemoryHolder(other)
    , m_commandLength(other.m_commandLength)
    , m_lengthWord(other.m_lengthWord)
    , m_kindWord(other.m_kindWord)
    , m_sysExTop(other.m_sysExTop)
    , m_dataTop(other.m_dataTop)
    , m_cursor(other.m_cursor)
{
}

SysExMessageBuffer& SysExMessageBuffer::operator=(const SysExMessageBuffer& other)
{
    EvtSrv::MemoryHolder::operator=(other);
    m_commandLength = other.m_commandLength;
    m_lengthWord = other.m_lengthWord;
    m_kindWord = other.m_kindWord;
    m_sysExTop = other.m_sysExTop;
    m_dataTop = other.m_dataTop;
    m_cursor = other.m_cursor;
    return *this;
}

SysExMessageBuffer::~SysExMessageBuffer() = default;

void SysExMessageBuffer::startMessage(const std::uint8_t* header, std::uint32_t headerLength, std::uint32_t reserve)
{
    // A block that a queued copy still shares is left to it: clear() hands
    // this buffer a fresh one.
    clear();
    // Each reservation may move the block: keep offsets, not pointers.
    const auto offsetOf = [this](const std::uint32_t* slot) {
        return static_cast<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(slot) - getHeaderPointer());
    };
    m_lengthWord = offsetOf(getCurrentPointer(4));
    m_kindWord = offsetOf(getCurrentPointer(2));
    m_sysExTop = offsetOf(getCurrentPointer(reserve));
    std::uint8_t* top = convertToPointer(m_sysExTop);
    for (std::uint32_t i = 0; i < headerLength; ++i)
        top[i] = header[i];
    m_dataTop = m_sysExTop + headerLength;
    m_cursor = m_dataTop;
}

void SysExMessageBuffer::setHeader(std::uint8_t deviceByte, std::uint8_t ah, std::uint8_t am, std::uint8_t al)
{
    const std::uint8_t header[ParameterHeaderLength] = {Dialect::kStart,
                                                        Dialect::kMakerId,
                                                        deviceByte,
                                                        Dialect::kModelId[0],
                                                        Dialect::kModelId[1],
                                                        Dialect::kModelId[2],
                                                        ah,
                                                        am,
                                                        al};
    startMessage(header, sizeof header, sizeof header);
}

void SysExMessageBuffer::setHeader(std::uint8_t deviceByte, std::uint8_t count, std::uint8_t ah, std::uint8_t am,
                                   std::uint8_t al)
{
    const std::uint8_t header[BulkHeaderLength] = {Dialect::kStart,
                                                   Dialect::kMakerId,
                                                   deviceByte,
                                                   Dialect::kModelId[0],
                                                   Dialect::kModelId[1],
                                                   Dialect::kModelId[2],
                                                   count,
                                                   0x00,
                                                   ah,
                                                   am,
                                                   al};
    // Room for the data, the checksum and F7 as well.
    startMessage(header, sizeof header, std::uint32_t{count} + 13u);
}

std::uint8_t* SysExMessageBuffer::extend(std::uint32_t count)
{
    const std::uint64_t end = std::uint64_t{m_cursor} + count;
    if (end > 0xffffffffu)
        throw std::bad_alloc();
    // Private and large enough before the first byte is written: a longer
    // message grows the block instead of running past it.
    makePrivate(static_cast<std::uint32_t>(end));
    const std::uint32_t used = getSizeIncludeHeader();
    if (m_cursor > used)
        std::memset(convertToPointer(used), 0, m_cursor - used);
    std::uint8_t* at = convertToPointer(m_cursor);
    m_cursor = static_cast<std::uint32_t>(end);
    // The used size covers the whole message, so copies and duplicates carry
    // every byte of it.
    if (m_cursor > used)
        setUsed(m_cursor - HeaderSize);
    return at;
}

void SysExMessageBuffer::setData(std::uint32_t value, std::uint8_t width)
{
    if (width < 1 || width > 4)
        return;
    ByteOrder::store7BitGroups(extend(width), value, width);
}

void SysExMessageBuffer::setData(std::uint16_t value)
{
    setData(std::uint32_t{value}, 2);
}

void SysExMessageBuffer::setData(std::uint8_t byte)
{
    *extend(1) = byte;
}

void SysExMessageBuffer::setReserved(std::uint8_t byte)
{
    *extend(1) = byte;
}

void SysExMessageBuffer::writeWords(std::uint32_t lengthWord, std::uint16_t kind)
{
    makePrivate(std::max(getSizeIncludeHeader(), m_kindWord + 2u));
    ByteOrder::storeLE32(convertToPointer(m_lengthWord), lengthWord);
    ByteOrder::storeLE16(convertToPointer(m_kindWord), kind);
}

void SysExMessageBuffer::addMIDIData(std::uint16_t kind)
{
    writeWords(m_commandLength + 2u, kind);
}

void SysExMessageBuffer::addMIDIDataBulk(std::uint8_t count, std::uint16_t kind)
{
    writeWords(std::uint32_t{count} + 15u, kind);
}

} // namespace CMA
