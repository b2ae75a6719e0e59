/*
 * Puts stdio-like reading, writing and seeking on top of a borrowed Data buffer and keeps a result
 * code in m_result. The typed readers go through fread and turn big-endian bytes into host
 * integers, while readInto copies a stretch of the buffer into a new Data or WaveformData that the
 * caller then owns. A short transfer shows twice, in the returned count and in the result code.
 */
#include "content/MemFile.h"
#include "platform/byteorder/ByteOrder.h"

#include <cstring>

namespace ContSrv {

MemFile::MemFile(Data* const buffer, std::uint32_t mode)
    : m_buffer(buffer)
    , m_mode(mode)
{
}

std::uint64_t MemFile::tmpwrite(const void* source, std::uint64_t size, std::uint64_t count)
{
    // Dividing the largest 64-bit value by size finds a product that would wrap: with size 2^32 a
    // count of 2^32 is refused, where size * count would have come out as 0 and looked like a
    // finished write.
    if (m_buffer == nullptr || (size != 0 && count > ~std::uint64_t{0} / size)) {
        m_result = ContRes_WriteError;
        return 0;
    }
    const std::uint64_t total = size * count;
    const std::uint64_t written = total == 0 ? 0 : m_buffer->write(static_cast<const unsigned char*>(source), total);
    m_result = written == total ? ContRes_Success : ContRes_WriteError;
    return written;
}

std::uint64_t MemFile::tmpwrite(std::uint64_t value)
{
    const std::uint64_t written = m_buffer != nullptr ? m_buffer->write(value) : 0;
    m_result = written == 1 ? ContRes_Success : ContRes_WriteError;
    return written;
}

std::uint64_t MemFile::fread(void* destination, std::uint64_t size, std::uint64_t count)
{
    if (m_mode != OpenMode_Read || m_buffer == nullptr || (size != 0 && count > ~std::uint64_t{0} / size)) {
        m_result = ContRes_ReadError;
        return 0;
    }
    const std::uint64_t wanted = size * count;
    // A request for zero bytes succeeds without touching the buffer or destination.
    const std::uint64_t n = wanted == 0 ? 0 : m_buffer->read(static_cast<unsigned char*>(destination), wanted);
    m_result = n == wanted ? ContRes_Success : ContRes_ReadError;
    return n;
}

int MemFile::fseek(std::int32_t offset, int whence)
{
    const int answer = m_buffer != nullptr ? m_buffer->seek(offset, whence) : -1;
    m_result = answer == 0 ? ContRes_Success : ContRes_SeekError;
    return answer;
}

std::int32_t MemFile::ftell()
{
    return m_buffer != nullptr ? m_buffer->tell() : -1;
}

std::uint32_t MemFile::closeData(Data* data)
{
    if (data == nullptr) {
        m_result = ContRes_InvalidParameter;
        return m_result;
    }
    std::uint32_t result = ContRes_Success;
    // tmpwrite leaves its error in m_result, from where it is copied for the caller; data is
    // deleted whether or not the write succeeded.
    if (m_mode != OpenMode_Read && data->getSize() != 0 &&
        tmpwrite(data->getData(), 1, data->getSize()) != data->getSize())
        result = m_result;
    delete data;
    return result;
}

void MemFile::releaseData(Data* data)
{
    if (data == nullptr) {
        m_result = ContRes_InvalidParameter;
        return;
    }
    delete data;
    // The stored result becomes a success here, so a caller that still needs an earlier error has
    // to keep it in a variable of its own.
    m_result = ContRes_Success;
}

template <typename Buffer> Buffer* MemFile::readInto(std::uint64_t size, std::int32_t offset, int whence)
{
    if (m_buffer == nullptr) {
        m_result = ContRes_ReadError;
        return nullptr;
    }
    // An offset of 0 from the current position moves nothing, so the seek is left out and m_result
    // stays as it was.
    if (!(offset == 0 && whence == 1) && fseek(offset, whence) != 0)
        return nullptr;
    if (m_mode == OpenMode_Write)
        return new Buffer(m_mode, size);
    // Never allocate for bytes the container does not hold.
    if (size > m_buffer->getSize() - static_cast<std::uint64_t>(m_buffer->tell())) {
        m_result = ContRes_ReadError;
        return nullptr;
    }
    auto* data = new Buffer(m_mode, size);
    if (size != 0 && m_buffer->read(data->getData(), size) != size) {
        delete data;
        m_result = ContRes_ReadError;
        return nullptr;
    }
    m_result = ContRes_Success;
    return data;
}

Data* MemFile::readData(std::uint64_t size, std::int32_t offset, int whence)
{
    return readInto<Data>(size, offset, whence);
}

WaveformData* MemFile::readWaveformData(std::uint64_t size, std::int32_t offset, int whence)
{
    return readInto<WaveformData>(size, offset, whence);
}

std::uint64_t MemFile::readUnsigned32(std::uint32_t* destination, std::uint64_t count)
{
    // Set first so that a count of 0 ends as a success. On a short read the answer i is the number
    // of elements already stored in destination.
    m_result = ContRes_Success;
    for (std::uint64_t i = 0; i < count; ++i) {
        unsigned char bytes[4];
        if (fread(bytes, 1, 4) != 4) {
            m_result = ContRes_ReadError;
            return i;
        }
        destination[i] = ByteOrder::loadBE32(bytes);
    }
    return count;
}

std::uint64_t MemFile::readUnsigned64(std::uint64_t* destination, std::uint64_t count)
{
    m_result = ContRes_Success;
    for (std::uint64_t i = 0; i < count; ++i) {
        unsigned char bytes[8];
        if (fread(bytes, 1, 8) != 8) {
            m_result = ContRes_ReadError;
            return i;
        }
        destination[i] = ByteOrder::loadBE(bytes, 8);
    }
    return count;
}

std::uint64_t MemFile::writeUnsigned32(const std::uint32_t* source, std::uint64_t count)
{
    if (m_mode != OpenMode_Write || m_buffer == nullptr) {
        m_result = ContRes_WriteError;
        return 0;
    }
    const std::uint64_t written = m_buffer->write(source, count);
    m_result = written == count ? ContRes_Success : ContRes_WriteError;
    return written;
}

} // namespace ContSrv
