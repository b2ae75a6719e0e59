/*
 * Provides a growable byte buffer on top of MemoryHolder, a waveform record layered on that
 * buffer, and a byte-order helper. MemoryHolder counts positions from the start of its block,
 * header included, while Data counts from the first payload byte, so HeaderSize is added or taken
 * off wherever the two meet. The 16-bit and 32-bit numbers streamed through read and write are
 * big-endian, but the waveform's own fields are little-endian. A waveform is a common record
 * followed by key banks, and the count stored in the common record decides which key banks exist,
 * so the order of changing records and count matters in every edit.
 */
#include "content/Data.h"

#include "platform/byteorder/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

namespace ContSrv {
namespace {

using EvtSrv::MemoryHolder;

// A buffer's storage is addressed with 32 bits, header included.
constexpr std::uint64_t MaxPayload = 0x7FFFFFFFu - MemoryHolder::HeaderSize;

std::uint32_t initialCapacity(std::uint64_t size)
{
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(size & 0xFFFFFFFFu, MaxPayload));
}

} // namespace

Data::Data()
    : MemoryHolder(Endian_Host, DefaultSize)
{
}

// The meaning of size depends on the mode. In write mode it is a capacity to reserve and the
// buffer starts empty; in the other modes that many bytes count as used from the start.
Data::Data(std::uint32_t mode, std::uint64_t size)
    : MemoryHolder(Endian_Host, initialCapacity(size))
    , m_mode(mode)
{
    if (mode != OpenMode_Write) {
        // The reservation zero-fills, so unfilled bytes never read as garbage.
        currentOffset(initialCapacity(size));
        // Reserving moved the position past the new bytes; reading or filling has to start at the
        // first one.
        MemoryHolder::rewind();
    }
}

Data::Data(const Data& other)
    : MemoryHolder(other)
    , m_mode(other.m_mode)
{
}

Data& Data::operator=(const Data& other)
{
    MemoryHolder::operator=(other);
    m_mode = other.m_mode;
    return *this;
}

Data::~Data() = default;

// Returns 0 on success and -1 for an unknown whence or a target outside the used bytes, in which
// case the position stays put. With 10 bytes used, offset -4 from the end gives target 6.
int Data::seek(std::int32_t offset, int whence)
{
    std::int64_t base;
    switch (whence) {
    case 0:
        base = 0;
        break;
    case 1:
        base = tell();
        break;
    case 2:
        base = static_cast<std::int64_t>(getSize());
        break;
    default:
        return -1;
    }
    // Added in 64 bits so that a large offset cannot overflow. A target equal to the size is
    // allowed, since that is where appending continues.
    const std::int64_t target = base + offset;
    if (target < 0 || target > static_cast<std::int64_t>(getSize()))
        return -1;
    return MemoryHolder::seek(static_cast<std::int32_t>(target + HeaderSize), 0);
}

std::int32_t Data::tell() const
{
    return static_cast<std::int32_t>(getPosition() - HeaderSize);
}

void Data::rewind()
{
    MemoryHolder::rewind();
}

bool Data::isEnd() const
{
    return MemoryHolder::isEnd();
}

bool Data::clear()
{
    if (m_mode == OpenMode_Read)
        return false;
    MemoryHolder::clear();
    return true;
}

unsigned char* Data::getData() const
{
    return getPointer();
}

std::uint64_t Data::getSize() const
{
    return MemoryHolder::getSize();
}

// Hands out length bytes at the position and moves past them. Read mode stays within the bytes
// that are left; the other modes may grow the buffer, which can move it, so pointers obtained
// earlier must not be kept. A length of 0 gives the current address without moving.
unsigned char* Data::getCurrentPointer(std::uint64_t length)
{
    if (length == 0)
        return convertToPointer(getPosition());
    if (m_mode == OpenMode_Read) {
        if (length > getRestSize())
            return nullptr;
        return const_cast<unsigned char*>(readPointer(static_cast<std::uint32_t>(length)));
    }
    // Compares against the room left instead of adding, so a huge length cannot wrap around.
    if (length > MaxPayload - tell())
        return nullptr;
    try {
        return currentPointer(static_cast<std::uint32_t>(length));
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes a null pointer, which the write methods report as 0
        // written.
        return nullptr;
    }
}

// Returns the string in place, without a copy. If no terminator is found in the remaining bytes,
// the result is null and the position does not move.
char* Data::getStringPointer()
{
    const std::uint32_t rest = getRestSize();
    unsigned char* start = convertToPointer(getPosition());
    const void* nul = std::memchr(start, 0, rest);
    if (nul == nullptr)
        return nullptr;
    const auto length = static_cast<std::uint32_t>(static_cast<const unsigned char*>(nul) - start);
    // Called for its effect on the position: for "Hi" it consumes three bytes, the terminator
    // included.
    readPointer(length + 1);
    return reinterpret_cast<char*>(start);
}

std::uint64_t Data::read(unsigned char* destination, std::uint64_t count)
{
    const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, getRestSize()));
    if (n == 0)
        return 0;
    std::memcpy(destination, readPointer(n), n);
    return n;
}

std::uint64_t Data::read(std::uint16_t* destination, std::uint64_t count)
{
    // Takes whole values only: with 7 bytes left at most 3 are read, and the last byte stays
    // unread.
    const std::uint64_t n = std::min<std::uint64_t>(count, getRestSize() / 2);
    for (std::uint64_t i = 0; i < n; ++i)
        destination[i] = ByteOrder::loadBE16(readPointer(2));
    return n;
}

std::uint64_t Data::read(std::uint32_t* destination, std::uint64_t count)
{
    const std::uint64_t n = std::min<std::uint64_t>(count, getRestSize() / 4);
    for (std::uint64_t i = 0; i < n; ++i)
        destination[i] = ByteOrder::loadBE32(readPointer(4));
    return n;
}

// Despite the 64-bit target, this consumes four bytes and widens them, matching
// write(std::uint64_t), which stores the low 32 bits. The result counts values, not bytes.
std::uint64_t Data::read(std::uint64_t* destination)
{
    if (getRestSize() < 4)
        return 0;
    *destination = ByteOrder::loadBE32(readPointer(4));
    return 1;
}

std::uint64_t Data::write(const unsigned char* source, std::uint64_t count)
{
    if (m_mode == OpenMode_Read || count == 0)
        return 0;
    // The source may lie inside this buffer, which the reservation can move.
    const unsigned char* block = getHeaderPointer();
    // The library function objects give a total order even for pointers into unrelated blocks,
    // where the built-in comparison does not promise one.
    const bool inside = std::greater_equal<const unsigned char*>()(source, block) &&
                        std::less<const unsigned char*>()(source, block + getCapacity());
    std::string staged;
    if (inside) {
        // The copy has to be made before getCurrentPointer, because afterwards source may point
        // into a block that has been released.
        staged.assign(reinterpret_cast<const char*>(source), static_cast<std::size_t>(count));
        source = reinterpret_cast<const unsigned char*>(staged.data());
    }
    unsigned char* p = getCurrentPointer(count);
    if (p == nullptr)
        return 0;
    std::memcpy(p, source, static_cast<std::size_t>(count));
    return count;
}

std::uint64_t Data::write(const std::uint16_t* source, std::uint64_t count)
{
    // The limit on count also keeps count * 2 from wrapping in 64 bits. The result counts values,
    // so success returns count, not the number of bytes.
    if (m_mode == OpenMode_Read || count == 0 || count > MaxPayload / 2)
        return 0;
    unsigned char* p = getCurrentPointer(count * 2);
    if (p == nullptr)
        return 0;
    for (std::uint64_t i = 0; i < count; ++i)
        ByteOrder::storeBE16(p + 2 * i, source[i]);
    return count;
}

std::uint64_t Data::write(const std::uint32_t* source, std::uint64_t count)
{
    if (m_mode == OpenMode_Read || count == 0 || count > MaxPayload / 4)
        return 0;
    unsigned char* p = getCurrentPointer(count * 4);
    if (p == nullptr)
        return 0;
    for (std::uint64_t i = 0; i < count; ++i)
        ByteOrder::storeBE32(p + 4 * i, source[i]);
    return count;
}

std::uint64_t Data::write(std::uint64_t value)
{
    const auto low = static_cast<std::uint32_t>(value);
    return write(&low, 1);
}

std::uint64_t Data::write(const char* text, std::uint64_t length)
{
    if (text == nullptr || length == 0)
        return 0;
    // The terminator is written as well, so that getStringPointer can find the end later.
    if (length == WholeString)
        length = std::strlen(text) + 1;
    return write(reinterpret_cast<const unsigned char*>(text), length);
}

// Writes seven bits per byte, most significant group first, with the top bit set on every byte but
// the last. For 200 the low group is 0x48 and the rest is 1, giving 81 48 and a result of 2. Zero
// still takes one byte, and 32 bits need at most five. The array is filled from the back because
// the low group comes out first.
std::uint64_t Data::writeVarData(std::uint32_t value)
{
    unsigned char bytes[5];
    int first = 4;
    bytes[first] = static_cast<unsigned char>(value & 0x7F);
    value >>= 7;
    while (value != 0) {
        bytes[--first] = static_cast<unsigned char>(0x80 | (value & 0x7F));
        value >>= 7;
    }
    return write(bytes + first, static_cast<std::uint64_t>(5 - first));
}

// Copies bytes without touching the position. Testing offset first keeps the subtraction from
// wrapping.
bool Data::peek(std::uint64_t offset, void* destination, std::uint32_t n) const
{
    if (offset > getSize() || n > getSize() - offset)
        return false;
    std::memcpy(destination, getData() + offset, n);
    return true;
}

// Replaces bytes that are already in use and puts the position back afterwards. A range reaching
// past the used size is refused, so this method does not grow the buffer.
bool Data::overwrite(std::uint64_t offset, const void* source, std::uint32_t n)
{
    if (m_mode == OpenMode_Read || offset > getSize() || n > getSize() - offset)
        return false;
    const std::uint32_t saved = getPosition();
    MemoryHolder::seek(static_cast<std::int32_t>(offset + HeaderSize), 0);
    // A write reservation inside the used size: copies a shared block first.
    unsigned char* p = currentPointer(n);
    std::memcpy(p, source, n);
    MemoryHolder::seek(static_cast<std::int32_t>(saved), 0);
    return true;
}

// Shortens the buffer and ignores a size that is not smaller than the current one. The old
// position is restored only if it still lies before the new end.
void Data::truncate(std::uint64_t size)
{
    if (size >= getSize())
        return;
    const std::uint32_t saved = getPosition();
    setCurrentOffset(static_cast<std::uint32_t>(size + HeaderSize));
    if (saved < getSizeIncludeHeader())
        MemoryHolder::seek(static_cast<std::int32_t>(saved), 0);
}

// ---------------------------------------------------------------------------
// WaveformData

namespace {

// The width bytes of a key-bank field at offset; out of range like at().
template <typename Array> auto field(Array& bytes, std::size_t offset, std::size_t width) -> decltype(bytes.data())
{
    // Compares the width with what is left after offset, so a large offset cannot wrap the sum and
    // pass.
    if (offset > bytes.size() || width > bytes.size() - offset)
        throw std::out_of_range("key-bank field outside the record");
    return bytes.data() + offset;
}

} // namespace

// The key-bank accessors use little-endian on any host and throw std::out_of_range when the field
// does not fit in the record.
std::uint16_t WaveformData::Keybank::getU16(std::size_t offset) const
{
    return ByteOrder::loadLE16(field(bytes, offset, 2));
}

void WaveformData::Keybank::setU16(std::size_t offset, std::uint16_t value)
{
    ByteOrder::storeLE16(field(bytes, offset, 2), value);
}

std::uint32_t WaveformData::Keybank::getU32(std::size_t offset) const
{
    return ByteOrder::loadLE32(field(bytes, offset, 4));
}

void WaveformData::Keybank::setU32(std::size_t offset, std::uint32_t value)
{
    ByteOrder::storeLE32(field(bytes, offset, 4), value);
}

WaveformData::WaveformData()
{
    // The common record is written at once, because reading the count, seeking and appending all
    // rely on it.
    writeInitializedCommon();
}

WaveformData::WaveformData(std::uint32_t mode, std::uint64_t size)
    : Data(mode, size)
{
    if (isConstructionOfEmptyData(mode, size))
        writeInitializedCommon();
}

WaveformData::~WaveformData() = default;

// In the remaining cases the buffer stands for existing contents, so the constructor must not
// write a common record over its start.
bool WaveformData::isConstructionOfEmptyData(std::uint32_t mode, std::uint64_t size)
{
    return mode == OpenMode_Write || (mode == OpenMode_ReadWrite && size == 0);
}

std::uint16_t WaveformData::getKeybankSum() const
{
    // A buffer shorter than the common record holds no count.
    unsigned char bytes[2];
    return getSize() >= CommonSize && peek(0, bytes, 2) ? ByteOrder::loadLE16(bytes) : 0;
}

std::uint16_t WaveformData::getFreeKeybankSum() const
{
    const std::uint16_t count = getKeybankSum();
    // A stored count above the maximum gives 0 free places; the subtraction would otherwise wrap
    // to a large number.
    return count > MaxOfKeybankSum ? 0 : static_cast<std::uint16_t>(MaxOfKeybankSum - count);
}

std::uint16_t WaveformData::getPitchOffsetTableNumber() const
{
    unsigned char bytes[2];
    return peek(2, bytes, 2) ? ByteOrder::loadLE16(bytes) : 0;
}

std::uint32_t WaveformData::setPitchOffsetTableNumber(std::uint16_t number)
{
    if (getSize() < CommonSize)
        return ContRes_SeekError;
    unsigned char bytes[2];
    ByteOrder::storeLE16(bytes, number);
    return overwrite(2, bytes, 2) ? ContRes_Success : ContRes_WriteError;
}

std::uint32_t WaveformData::seekCommon()
{
    return seek(0, 0) == 0 ? ContRes_Success : ContRes_SeekError;
}

// Distinguishes an index beyond the count (DoNothing) from a counted record whose start lies
// beyond the data (SeekError). The record's full length is not checked here; existKeybank does
// that.
std::uint32_t WaveformData::seekKeybank(std::uint32_t index)
{
    if (index >= getKeybankSum())
        return ContRes_DoNothing;
    const std::uint64_t offset = keybankOffset(index);
    if (offset > getSize() || seek(static_cast<std::int32_t>(offset), 0) != 0)
        return ContRes_SeekError;
    return ContRes_Success;
}

std::uint32_t WaveformData::seekKeybankEnd()
{
    const std::uint64_t offset = keybankOffset(getKeybankSum());
    if (offset > getSize() || seek(static_cast<std::int32_t>(offset), 0) != 0)
        return ContRes_SeekError;
    return ContRes_Success;
}

// An index equal to the count is the place just after the last key bank, where the next one would
// be appended.
std::uint32_t WaveformData::seekKeybankWritePoint(std::uint32_t index)
{
    return index == getKeybankSum() ? seekKeybankEnd() : seekKeybank(index);
}

// Writes at the current position and moves past the record, so the caller has to seek first;
// writeInitializedCommon does so.
std::uint32_t WaveformData::writeCommon(const Common& common)
{
    unsigned char bytes[CommonSize];
    ByteOrder::storeLE16(bytes, common.keybankSum);
    ByteOrder::storeLE16(bytes + 2, common.pitchOffsetTableNumber);
    return write(bytes, CommonSize) == CommonSize ? ContRes_Success : ContRes_WriteError;
}

std::uint32_t WaveformData::writeKeybank(const Keybank& keybank)
{
    return write(keybank.bytes.data(), Keybank::Size) == Keybank::Size ? ContRes_Success : ContRes_WriteError;
}

std::uint32_t WaveformData::writeInitializedCommon()
{
    const std::uint32_t result = seekCommon();
    return result == ContRes_Success ? writeCommon(Common{}) : result;
}

// The count alone is not enough: if it says 3 but the data ends after two records, index 2 does
// not exist.
bool WaveformData::existKeybank(std::uint32_t index) const
{
    return index < getKeybankSum() && keybankOffset(index) + Keybank::Size <= getSize();
}

std::uint32_t WaveformData::getKeybank(Keybank& keybank, std::uint16_t index) const
{
    if (index >= getKeybankSum())
        return ContRes_DoNothing;
    return peek(keybankOffset(index), keybank.bytes.data(), Keybank::Size) ? ContRes_Success : ContRes_SeekError;
}

std::uint32_t WaveformData::setKeybank(const Keybank& keybank, std::uint16_t index)
{
    if (index >= getKeybankSum())
        return ContRes_DoNothing;
    // Checked before writing so that a record cut short gives SeekError, which leaves WriteError
    // for a refused overwrite, as in read mode.
    if (!existKeybank(index))
        return ContRes_SeekError;
    return overwrite(keybankOffset(index), keybank.bytes.data(), Keybank::Size) ? ContRes_Success : ContRes_WriteError;
}

std::uint32_t WaveformData::setKeybankSum(std::uint16_t count)
{
    if (getSize() < CommonSize)
        return ContRes_SeekError;
    unsigned char bytes[2];
    ByteOrder::storeLE16(bytes, count);
    return overwrite(0, bytes, 2) ? ContRes_Success : ContRes_WriteError;
}

std::uint32_t WaveformData::incrementKeybankSum()
{
    const std::uint16_t count = getKeybankSum();
    if (count >= MaxOfKeybankSum)
        return ContRes_KeybankFull;
    return setKeybankSum(static_cast<std::uint16_t>(count + 1));
}

std::uint32_t WaveformData::decrementKeybankSum()
{
    const std::uint16_t count = getKeybankSum();
    if (count == 0)
        return ContRes_DoNothing;
    return setKeybankSum(static_cast<std::uint16_t>(count - 1));
}

// Drops what follows the last counted key bank, so the count must be lowered before this is
// called.
void WaveformData::adjustMemorySize()
{
    truncate(keybankOffset(getKeybankSum()));
}

// Appends after the last counted key bank and leaves the position behind the new record. A full
// waveform gives DoNothing.
std::uint32_t WaveformData::addKeybank(const Keybank& keybank)
{
    if (getMode() == OpenMode_Read)
        return ContRes_WriteError;
    if (getKeybankSum() >= MaxOfKeybankSum)
        return ContRes_DoNothing;
    std::uint32_t result = seekKeybankEnd();
    if (result == ContRes_Success)
        result = writeKeybank(keybank);
    // The count goes up last: if writing the record fails, the old count still describes the key
    // banks correctly.
    if (result == ContRes_Success)
        result = incrementKeybankSum();
    return result;
}

// Appends to list without clearing it. On an error the key banks read so far stay in it.
std::uint32_t WaveformData::getKeybanks(std::vector<Keybank>& list, std::uint32_t index, std::uint32_t count) const
{
    for (std::uint32_t i = 0; i < count; ++i) {
        Keybank keybank;
        const std::uint32_t result = getKeybank(keybank, static_cast<std::uint16_t>(index + i));
        if (result != ContRes_Success)
            return result;
        list.push_back(keybank);
    }
    return ContRes_Success;
}

// Overwrites from start on and appends once the end is reached. With 3 key banks, start 2 and a
// list of three, index 2 is replaced, 3 and 4 are added, and the count becomes 5. A start beyond
// the count would leave a gap and is refused. An error midway leaves the earlier changes in place.
std::uint32_t WaveformData::setKeybanks(std::uint32_t start, const std::vector<Keybank>& list)
{
    if (start > getKeybankSum())
        return ContRes_DoNothing;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto index = static_cast<std::uint32_t>(start + i);
        const std::uint32_t result =
            index == getKeybankSum() ? addKeybank(list[i]) : setKeybank(list[i], static_cast<std::uint16_t>(index));
        if (result != ContRes_Success)
            return result;
    }
    return ContRes_Success;
}

std::uint32_t WaveformData::copyKeybanks(std::uint32_t destination, std::uint32_t source, std::uint32_t count)
{
    if (count == 0)
        return ContRes_Success;
    std::vector<Keybank> list;
    // The whole source range is read before anything is written, so overlapping ranges copy
    // correctly in either direction.
    const std::uint32_t result = getKeybanks(list, source, count);
    return result == ContRes_Success ? setKeybanks(destination, list) : result;
}

std::uint32_t WaveformData::insertKeybank(const Keybank& keybank, std::uint16_t index)
{
    if (getMode() == OpenMode_Read)
        return ContRes_WriteError;
    const std::uint16_t count = getKeybankSum();
    if (count >= MaxOfKeybankSum || index > count)
        return ContRes_DoNothing;
    const std::uint32_t moved = count - index;
    // Shifts the tail up by one. Inserting X at 1 into A B C copies B to 2 and appends C at 3,
    // which already raises the count to 4; setting index 1 then gives A X B C.
    std::uint32_t result = copyKeybanks(index + 1u, index, moved);
    if (result != ContRes_Success)
        return result;
    if (moved == 0) {
        // Insertion at the end is an append.
        return addKeybank(keybank);
    }
    return setKeybank(keybank, index);
}

// Closes the gap, lowers the count, then trims. Removing index 1 from A B C copies C to 1, sets
// the count to 2 and cuts the leftover C. For the last key bank the copy has nothing to move and
// succeeds.
std::uint32_t WaveformData::removeKeybank(std::uint16_t index)
{
    if (getMode() == OpenMode_Read)
        return ContRes_WriteError;
    const std::uint16_t count = getKeybankSum();
    if (index >= count)
        return ContRes_DoNothing;
    std::uint32_t result = copyKeybanks(index, index + 1u, count - index - 1u);
    if (result == ContRes_Success)
        result = decrementKeybankSum();
    if (result == ContRes_Success)
        adjustMemorySize();
    return result;
}

// ---------------------------------------------------------------------------
// Endian

std::uint32_t Endian::reverse(void* data, std::uint64_t elementSize, std::uint64_t count)
{
    // A size of 1 is accepted and leaves the data as it is, while an unsupported size changes
    // nothing and returns DoNothing.
    if (elementSize != 1 && elementSize != 2 && elementSize != 4)
        return ContRes_DoNothing;
    auto* p = static_cast<unsigned char*>(data);
    if (elementSize > 1) {
        // Reverses within one element, not across the array: 1 2 3 4 with size 2 becomes 2 1 4 3.
        for (std::uint64_t i = 0; i < count; ++i, p += elementSize)
            std::reverse(p, p + elementSize);
    }
    return ContRes_Success;
}

} // namespace ContSrv
