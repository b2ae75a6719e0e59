/*
 * Bridges QIODevice calls to an IStream: what the device reads and writes passes through the
 * stream, and a failing result becomes -1. The stream is borrowed without taking a reference, so
 * the caller must keep it alive for as long as the device exists.
 */
#pragma once

// A QIODevice over a component's IStream, so QDataStream can read and write
// it. Internal to the library.

#include "platform/com/IStream.h"

#include <QIODevice>

#include <algorithm>
#include <limits>

namespace MemApiInternal {

class IStreamDevice final : public QIODevice {
public:
    explicit IStreamDevice(IStream* stream)
        : m_stream(stream)
    {
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // The stream counts in 32 bits, so a longer request is cut to 2147483647 bytes and the
        // return value reports the part done.
        const auto size =
            static_cast<std::uint32_t>(std::min<qint64>(maxSize, std::numeric_limits<std::int32_t>::max()));
        std::uint32_t read = 0;
        if (FAILED(m_stream->Read(data, size, &read)))
            return -1;
        return read;
    }
    qint64 writeData(const char* data, qint64 size) override
    {
        const auto n = static_cast<std::uint32_t>(std::min<qint64>(size, std::numeric_limits<std::int32_t>::max()));
        std::uint32_t written = 0;
        if (FAILED(m_stream->Write(data, n, &written)))
            return -1;
        return written;
    }

private:
    IStream* m_stream;
};

} // namespace MemApiInternal
