/*
 * Keeps a byte vector and one position shared by reads and writes. The position may lie past the
 * end, where a read delivers nothing and a write fills the gap, but neither it nor the size passes
 * kMaxStreamBytes. A refused call leaves both bytes and position as they were.
 */
#include "platform/vst3/MemoryStream.h"

#include <cstring>
#include <limits>

namespace vst3 {

namespace {

// Streams larger than this are refused rather than risking a huge allocation
// from a bad size or position.
constexpr int64 kMaxStreamBytes = int64{1} << 31;

} // namespace

MemoryStream::MemoryStream(const void* data, int64 size)
{
    // A null pointer or a size out of range leaves the stream empty, with no error reported.
    if (data != nullptr && size > 0 && size <= kMaxStreamBytes) {
        const char* begin = static_cast<const char*>(data);
        bytes_.assign(begin, begin + size);
    }
}

tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    if (numBytesRead)
        *numBytesRead = 0;
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
        return kInvalidArgument;
    const int64 size = static_cast<int64>(bytes_.size());
    // With 10 bytes and the position at 8, a read of 4 finds 2 available, copies 2 and stops at
    // 10.
    const int64 available = position_ < size ? size - position_ : 0;
    const int64 n = numBytes < available ? numBytes : available;
    if (n > 0)
        std::memcpy(buffer, bytes_.data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    if (numBytesRead)
        *numBytesRead = static_cast<int32>(n);
    return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytesWritten)
        *numBytesWritten = 0;
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
        return kInvalidArgument;
    // The sum cannot overflow, as the position is at most kMaxStreamBytes and numBytes is 32-bit.
    const int64 end = position_ + numBytes;
    if (end > kMaxStreamBytes)
        return kOutOfMemory;
    // With 4 bytes and the position at 6, writing 2 grows the stream to 8 and leaves bytes 4 and 5
    // zero.
    if (end > static_cast<int64>(bytes_.size()))
        bytes_.resize(static_cast<std::size_t>(end), 0);
    if (numBytes > 0)
        std::memcpy(bytes_.data() + position_, buffer, static_cast<std::size_t>(numBytes));
    position_ = end;
    if (numBytesWritten)
        *numBytesWritten = numBytes;
    return kResultOk;
}

tresult MemoryStream::seek(int64 pos, int32 mode, int64* result)
{
    int64 base = 0;
    switch (mode) {
    case kIBSeekSet:
        base = 0;
        break;
    case kIBSeekCur:
        base = position_;
        break;
    case kIBSeekEnd:
        base = static_cast<int64>(bytes_.size());
        break;
    default:
        return kInvalidArgument;
    }
    // The limit is tested by subtraction because base + pos could overflow for a huge pos. With 10
    // bytes, seeking -3 from the end gives 7.
    if ((pos > 0 && base > kMaxStreamBytes - pos) || base + pos < 0)
        return kInvalidArgument;
    position_ = base + pos;
    if (result)
        *result = position_;
    return kResultOk;
}

tresult MemoryStream::tell(int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;
    *pos = position_;
    return kResultOk;
}

tresult MemoryStream::getStreamSize(int64& size)
{
    size = static_cast<int64>(bytes_.size());
    return kResultOk;
}

tresult MemoryStream::setStreamSize(int64 size)
{
    if (size < 0 || size > kMaxStreamBytes)
        return kInvalidArgument;
    // The position is not moved, so after shrinking it may lie past the end.
    bytes_.resize(static_cast<std::size_t>(size), 0);
    return kResultOk;
}

} // namespace vst3
