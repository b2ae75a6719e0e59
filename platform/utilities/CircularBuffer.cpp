/*
 * Keeps the read position and the fill count and derives the write position from them, so full and
 * empty stay distinct without a spare byte.
 */
#include "platform/utilities/CircularBuffer.h"

#include <algorithm>
#include <cstring>

// A zero capacity still allocates one byte, giving memcpy a valid pointer, while records of one
// byte or more are refused.
CircularBuffer::CircularBuffer(std::uint32_t capacity)
    : m_bytes(new unsigned char[capacity == 0 ? 1 : capacity]())
    , m_capacity(capacity)
{
}

CircularBuffer::~CircularBuffer() = default;

bool CircularBuffer::write(const void* data, std::uint32_t n)
{
    if (n > freeSpace())
        return false;
    const auto* src = static_cast<const unsigned char*>(data);
    std::uint32_t writePos = m_readPos + m_used;
    if (writePos >= m_capacity)
        writePos -= m_capacity;
    // With capacity 8, read position 6 and 1 byte used, a 3-byte record puts 1 byte at position 7
    // and 2 at the start.
    const std::uint32_t first = std::min(n, m_capacity - writePos);
    std::memcpy(m_bytes.get() + writePos, src, first);
    std::memcpy(m_bytes.get(), src + first, n - first);
    m_used += n;
    return true;
}

bool CircularBuffer::read(void* data, std::uint32_t n)
{
    if (n > m_used)
        return false;
    auto* dst = static_cast<unsigned char*>(data);
    const std::uint32_t first = std::min(n, m_capacity - m_readPos);
    std::memcpy(dst, m_bytes.get() + m_readPos, first);
    std::memcpy(dst + first, m_bytes.get(), n - first);
    m_readPos += n;
    if (m_readPos >= m_capacity)
        m_readPos -= m_capacity;
    m_used -= n;
    return true;
}

void CircularBuffer::clear()
{
    m_readPos = 0;
    m_used = 0;
}
