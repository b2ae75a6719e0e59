/*
 * Moves sample data between a caller's buffer and the file in pieces, turning byte order where the
 * two differ; the derived format supplies sizes, byte order and the chunks around the image. The
 * pieces share one count of image bytes still to go, set by initImageReadWrite or seekImage and
 * lowered by transferImage. While it equals the full image size, readImage and writeImage handle
 * the leading chunks first; when a write brings it to zero, the trailing chunks follow.
 */
#include "content/GenericWaveFile.h"

#include <algorithm>

namespace ContSrv {

GenericWaveFile::GenericWaveFile(const char* path, std::uint32_t mode, std::uint32_t projectId, FileStore store)
    : DataFile(path, mode, store)
    , m_projectId(projectId)
{
}

GenericWaveFile::GenericWaveFile(const GenericWaveFile& other) = default;
GenericWaveFile& GenericWaveFile::operator=(const GenericWaveFile& other) = default;
GenericWaveFile::~GenericWaveFile() = default;

// 100 frames of 2 blocks at 16 bits give 100 * 2 * 2 = 400 bytes.
std::uint64_t GenericWaveFile::getImageBufferSize(std::uint32_t frames) const
{
    // 64-bit so that a large frame count cannot wrap to a small buffer.
    return std::uint64_t{frames} * getSampleBlockCount() * (getBitsPerSample() / 8u);
}

std::uint32_t GenericWaveFile::seekImage(std::uint32_t frame)
{
    const std::uint32_t result = readDataBeforeImage();
    if (result != ContRes_Success)
        return result;
    frame = std::min(frame, getSampleLength());
    const std::uint64_t offset = std::min(getImageBufferSize(frame), getImageSize());
    // The seek is relative to the first image byte, where readDataBeforeImage left the file. fseek
    // takes a signed 32-bit offset, hence the bound.
    if (offset > 0x7FFFFFFFu || fseek(static_cast<std::int32_t>(offset), 1) != 0)
        return getResult();
    // Later reads continue from here: with a 4000-byte image and offset 1000, 3000 bytes remain.
    m_remainSize = getImageSize() - offset;
    return ContRes_Success;
}

// Moves whole samples only: 5 bytes offered at 16 bits become 2 samples, and size returns as 4. A
// failed transfer leaves the remaining count unchanged.
std::uint32_t GenericWaveFile::transferImage(void* buffer, std::uint64_t& size, bool write)
{
    if (m_remainSize == 0) {
        size = 0;
        return ContRes_Success;
    }
    const std::uint64_t sampleBytes = getBitsPerSample() / 8u;
    if (sampleBytes == 0) {
        size = 0;
        return ContRes_DoNothing;
    }
    size = std::min(size, m_remainSize);
    const std::uint64_t samples = size / sampleBytes;
    const std::uint64_t moved = write ? fwrite(buffer, sampleBytes, samples) : fread(buffer, sampleBytes, samples);
    if (moved < samples) {
        size = 0;
        return getResult() == ContRes_Success ? ContRes_ReadError : getResult();
    }
    size = samples * sampleBytes;
    m_remainSize = size > m_remainSize ? 0 : m_remainSize - size;
    return ContRes_Success;
}

std::uint32_t GenericWaveFile::readImage(void* destination, std::uint64_t& size, Endian::Type wanted)
{
    // Nothing consumed yet, so the file must first be placed at the image; later pieces rely on
    // the position the previous one left.
    if (m_remainSize == getImageSize()) {
        const std::uint32_t result = readDataBeforeImage();
        if (result != ContRes_Success) {
            size = 0;
            return result;
        }
    }
    return readImageForPlay(destination, size, wanted);
}

std::uint32_t GenericWaveFile::readImageForPlay(void* destination, std::uint64_t& size, Endian::Type wanted)
{
    const std::uint32_t result = transferImage(destination, size, false);
    const std::uint64_t sampleBytes = getBitsPerSample() / 8u;
    if (result == ContRes_Success && size != 0 && wanted != getEndian())
        Endian::reverse(destination, sampleBytes, size / sampleBytes);
    return result;
}

std::uint32_t GenericWaveFile::writeImage(void* source, std::uint64_t& size, Endian::Type order)
{
    if (m_remainSize == getImageSize()) {
        const std::uint32_t result = writeDataBeforeImage();
        if (result != ContRes_Success) {
            size = 0;
            return result;
        }
    }
    const std::uint64_t sampleBytes = getBitsPerSample() / 8u;
    // Reverses just the samples transferImage will take: with 10 bytes offered, 6 remaining and
    // 16-bit samples, 3 are turned. The buffer stays converted afterwards, even when the write
    // fails.
    if (order != getEndian() && sampleBytes != 0)
        Endian::reverse(source, sampleBytes, std::min(size, m_remainSize) / sampleBytes);
    const std::uint32_t result = transferImage(source, size, true);
    // The size test keeps a call made after the last piece from writing the trailing chunks again.
    if (result != ContRes_Success || size == 0 || m_remainSize != 0)
        return result;
    // The last piece: the file is complete once the chunks behind the image
    // are written.
    const std::uint32_t after = writeDataAfterImage();
    // If the trailing chunks fail, the commit is skipped and the file on disk keeps its old
    // content.
    return after == ContRes_Success ? commitToDisk() : after;
}

std::uint32_t GenericWaveFile::readValues(void* destination, std::uint64_t elementSize, std::uint64_t count)
{
    if (elementSize != 1 && elementSize != 2 && elementSize != 4)
        return ContRes_DoNothing;
    const std::uint64_t got = fread(destination, elementSize, count);
    // The host is little-endian: big-endian values are turned round.
    if (getEndian() == Endian::Big)
        Endian::reverse(destination, elementSize, got);
    // On a short read, the elements that did arrive are already in host order.
    if (got < count)
        return getResult() == ContRes_Success ? ContRes_ReadError : getResult();
    return ContRes_Success;
}

// The writeValue overloads pass their own by-value copy, so only direct callers see their elements
// reversed.
std::uint32_t GenericWaveFile::writeValues(void* source, std::uint64_t elementSize, std::uint64_t count)
{
    if (elementSize != 1 && elementSize != 2 && elementSize != 4)
        return ContRes_DoNothing;
    if (getEndian() == Endian::Big)
        Endian::reverse(source, elementSize, count);
    if (fwrite(source, elementSize, count) < count)
        return getResult() == ContRes_Success ? ContRes_WriteError : getResult();
    return ContRes_Success;
}

} // namespace ContSrv
