#pragma once

#include "platform/utilities/utilities_export.h"

#include <QMutex>

#include <cstdint>
#include <memory>

// A byte ring of fixed capacity for one producer and one consumer on
// different threads. Writes and reads move whole records: each is
// all-or-nothing and answers false, moving nothing, when there is not
// enough room or data.
//
// The buffer itself does no locking: callers hold mutex() around every
// access (a check of freeSpace() and the write that follows belong under
// one lock).
class UTILITIES_API CircularBuffer {
public:
    static constexpr std::uint32_t DefaultCapacity = 524288;

    explicit CircularBuffer(std::uint32_t capacity = DefaultCapacity);
    ~CircularBuffer();
    CircularBuffer(const CircularBuffer&) = delete;
    CircularBuffer& operator=(const CircularBuffer&) = delete;

    std::uint32_t capacity() const { return m_capacity; }
    std::uint32_t freeSpace() const { return m_capacity - m_used; }
    std::uint32_t available() const { return m_used; }

    bool write(const void* data, std::uint32_t n);
    bool read(void* data, std::uint32_t n);
    // Drops everything held.
    void clear();

    QMutex& mutex() { return m_mutex; }

private:
    std::unique_ptr<unsigned char[]> m_bytes;
    std::uint32_t m_capacity;
    std::uint32_t m_readPos = 0;
    std::uint32_t m_used = 0;
    QMutex m_mutex;
};
