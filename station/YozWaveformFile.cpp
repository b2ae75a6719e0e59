#include "station/YozWaveformFile.h"

#include "content/Data.h"
#include "content/Server.h"
#include "platform/byteorder/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace ContSrv {
namespace {

constexpr std::uint64_t roundUp16(std::uint64_t length)
{
    return (length + 15) & ~std::uint64_t{15};
}

} // namespace

YozWaveformFile::YozWaveformFile(const char* fileName, std::uint32_t mode, FileStore store, std::uint32_t& result)
    : DataFile(fileName, mode, store)
{
    if (!isOpened() || isNewFile()) {
        result = ContRes_FileNotFound;
        return;
    }
    unsigned char magic[4];
    if (fseek(48, 0) != 0 || fread(magic, 1, 4) != 4) {
        result = ContRes_BadFileFormat;
        return;
    }
    if (std::memcmp(magic, "JSFC", 4) != 0) {
        result = ContRes_BadFileFormat;
        return;
    }
    result = readIndex();
}

YozWaveformFile::~YozWaveformFile() = default;

std::uint32_t YozWaveformFile::readIndex()
{
    if (seekTo(IndexOffset) != ContRes_Success)
        return ContRes_BadFileFormat;
    for (std::uint32_t i = 0; i < IndexLimit; ++i) {
        unsigned char record[16];
        // The end marker may close the file without the rest of its record.
        if (fread(record, 1, 4) != 4)
            return ContRes_BadFileFormat;
        const std::uint32_t offset = ByteOrder::loadBE32(record);
        if (offset == 0xFFFFFFFFu)
            return ContRes_Success;
        if (fread(record + 4, 1, 12) != 12)
            return ContRes_BadFileFormat;
        const std::uint32_t count = ByteOrder::loadBE32(record + 4);
        // Every key bank takes at least its head: a count the block cannot
        // hold is refused before any of it is measured.
        if (offset > size() || count > (size() - offset) / KeybankHeadSize)
            return ContRes_BadFileFormat;
        m_index.push_back({offset, count});
    }
    return ContRes_Success;
}

std::uint32_t YozWaveformFile::seekTo(std::uint64_t offset)
{
    if (offset > size() || offset > 0x7FFFFFFFu)
        return ContRes_BadFileFormat;
    return fseek(static_cast<std::int32_t>(offset), 0) == 0 ? ContRes_Success : ContRes_BadFileFormat;
}

std::uint32_t YozWaveformFile::readU64(std::uint64_t& value)
{
    unsigned char bytes[8];
    if (fread(bytes, 1, 8) != 8)
        return ContRes_ReadError;
    value = ByteOrder::loadBE(bytes, 8);
    return ContRes_Success;
}

std::uint32_t YozWaveformFile::sampleFormat(const unsigned char* header)
{
    return ((header[31] >> 6) & 1u) + 2u * (header[30] & 1u);
}

std::uint32_t YozWaveformFile::digitValue(const unsigned char* bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = value * 16 + bytes[i];
    return value;
}

std::uint32_t YozWaveformFile::readWaveInfo(std::uint32_t index, ProjectFile::EntryElement& waveImage)
{
    if (index >= m_index.size())
        return ContRes_BadFileFormat;
    const IndexRecord& block = m_index[index];
    // More key banks than a waveform holds could not be loaded anyway.
    if (block.keybanks > WaveformData::MaxOfKeybankSum)
        return ContRes_BadFileFormat;
    if (seekTo(block.offset) != ContRes_Success)
        return ContRes_BadFileFormat;
    std::vector<ProjectFile::_WaveInfo> infos;
    std::uint64_t position = block.offset;
    for (std::uint32_t k = 0; k < block.keybanks; ++k) {
        std::uint64_t length = 0;
        if (position + 8 > size() || readU64(length) != ContRes_Success)
            return ContRes_BadFileFormat;
        // The bank with its padding must lie inside the file.
        if (length > size() || position + KeybankHeadSize + roundUp16(length) > size())
            return ContRes_BadFileFormat;
        position += KeybankHeadSize + roundUp16(length);
        if (seekTo(position) != ContRes_Success)
            return ContRes_BadFileFormat;
        infos.push_back({length + 6, WaveId_Void, WaveAddress_Void});
    }
    if (position - block.offset > 0xFFFFFFFFu)
        return ContRes_BadFileFormat;
    waveImage.dataOffset = block.offset;
    waveImage.dataSize = static_cast<std::uint32_t>(position - block.offset);
    waveImage.waveInfos = std::move(infos);
    return ContRes_Success;
}

std::uint32_t YozWaveformFile::walkKeybanks(const ProjectFile::EntryElement& waveImage,
                                            const std::function<std::uint32_t(std::size_t, const Keybank&)>& bank)
{
    if (seekTo(waveImage.dataOffset) != ContRes_Success)
        return ContRes_BadFileFormat;
    std::uint64_t position = waveImage.dataOffset;
    for (std::size_t i = 0; i < waveImage.waveInfos.size(); ++i) {
        Keybank keybank;
        unsigned char skipped[12];
        if (readU64(keybank.length) != ContRes_Success)
            return ContRes_BadFileFormat;
        if (keybank.length + 6 != waveImage.waveInfos[i].size || keybank.length > size() ||
            position + KeybankHeadSize + roundUp16(keybank.length) > size())
            return ContRes_BadFileFormat;
        if (fread(skipped, 1, 12) != 12 || fread(keybank.header, 1, 64) != 64)
            return ContRes_BadFileFormat;
        if (const std::uint32_t result = bank(i, keybank); result != ContRes_Success)
            return result;
        position += KeybankHeadSize + roundUp16(keybank.length);
        if (seekTo(position) != ContRes_Success)
            return ContRes_BadFileFormat;
    }
    return ContRes_Success;
}

std::uint32_t YozWaveformFile::checkKeybanks(const ProjectFile::EntryElement& waveImage)
{
    return walkKeybanks(waveImage, [](std::size_t, const Keybank&) { return ContRes_Success; });
}

std::uint32_t YozWaveformFile::extractKeybanks(const ProjectFile::EntryElement& waveImage, Server* server, Data& out)
{
    if (server == nullptr)
        return ContRes_InvalidParameter;
    // The count says how many headers follow: the banks passed over are
    // not counted.
    std::uint16_t written = 0;
    std::uint32_t result = walkKeybanks(waveImage, [&](std::size_t, const Keybank& keybank) {
        if (sampleFormat(keybank.header) != 1)
            ++written;
        return ContRes_Success;
    });
    if (result != ContRes_Success)
        return result;
    if (out.write(&written, 1) != 1)
        return ContRes_WriteError;

    std::vector<unsigned char> piece(PieceSize);
    result = walkKeybanks(waveImage, [&](std::size_t i, const Keybank& keybank) {
        const std::uint32_t format = sampleFormat(keybank.header);
        if (format == 1)
            return ContRes_Success;
        if (out.write(keybank.header, 64) != 64)
            return ContRes_WriteError;
        const std::uint32_t waveId = waveImage.waveInfos[i].waveId;
        for (std::uint64_t offset = 0; offset < keybank.length;) {
            const std::uint64_t n = std::min<std::uint64_t>(PieceSize, keybank.length - offset);
            if (fread(piece.data(), 1, n) != n)
                return ContRes_ReadError;
            for (std::uint64_t b = 0; b + 1 < n; b += 2)
                std::swap(piece[b], piece[b + 1]);
            const std::uint32_t sent = server->sendWaveImageToMemory(piece.data(), n, waveId, offset);
            if (sent != ContRes_Success)
                return sent;
            offset += n;
        }
        // The loop tail: six bytes copied inside the waveform's memory.
        const std::uint64_t a = digitValue(keybank.header + 40);
        const std::uint64_t b = digitValue(keybank.header + 48);
        const std::uint64_t c = digitValue(keybank.header + 14);
        if (c + 3 > b) {
            const std::uint64_t scale = format == 0 ? 2 : 1;
            unsigned char tail[6] = {};
            server->receiveWaveImageFromMemory(tail, 6, waveId, a * scale);
            server->sendWaveImageToMemory(tail, 6, waveId, (a + c) * scale);
        }
        return ContRes_Success;
    });
    if (result != ContRes_Success)
        return result;
    out.rewind();
    return ContRes_Success;
}

} // namespace ContSrv
