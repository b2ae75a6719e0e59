/*
 * Reads and writes the chunk structure around sample data, while identifiers, chunk classes and
 * chunk order come from virtual functions that a format class overrides. On reading, parse fills
 * the map of chunks that the size queries consult, and readDataBeforeImage later puts the position
 * at the samples. On writing, setSampleLength makes the data chunk, writeDataBeforeImage emits
 * everything up to the samples, and finishAfterImage adds the trailing chunks and corrects the
 * form size. The map owns its chunks. The free functions at the end convert fine tune and volume
 * between parameter values and cents or dB.
 */
#include "content/RiffWaveFile.h"

#include <algorithm>

namespace ContSrv {

RiffWaveFile::Chunk::Chunk(RiffWaveFile* owner_, std::uint32_t id_, std::uint32_t size_)
    : owner(owner_)
    , id(id_)
    , size(size_)
{
}

RiffWaveFile::RiffWaveFile(const char* path, std::uint32_t mode, std::uint32_t projectId, FileStore store)
    : GenericWaveFile(path, mode, projectId, store)
{
}

RiffWaveFile::~RiffWaveFile()
{
    for (auto& entry : m_chunks)
        delete entry.second;
}

// With this default parse keeps no chunk and just steps over each body. Null is a normal answer
// and means the identifier is not known to the format.
RiffWaveFile::Chunk* RiffWaveFile::createChunk(RiffWaveFile*, std::uint32_t, std::uint32_t)
{
    return nullptr;
}

std::uint32_t RiffWaveFile::getChunkIdOfOrder(std::uint32_t) const
{
    return NoChunk;
}

RiffWaveFile::Chunk* RiffWaveFile::createChunkOf(std::span<const ChunkKind> kinds, RiffWaveFile* owner,
                                                 std::uint32_t id, std::uint32_t size)
{
    for (const ChunkKind& kind : kinds)
        if (kind.id == id)
            return kind.make(owner, size);
    return nullptr;
}

// NoChunk past the end of the list is what stops the writing loops, so no listed kind may use that
// value as its identifier.
std::uint32_t RiffWaveFile::chunkIdOf(std::span<const ChunkKind> kinds, std::uint32_t index)
{
    return index < kinds.size() ? kinds[index].id : NoChunk;
}

RiffWaveFile::Chunk* RiffWaveFile::findChunk(std::uint32_t id) const
{
    const auto found = m_chunks.find(id);
    return found == m_chunks.end() ? nullptr : found->second;
}

RiffWaveFile::Chunk* RiffWaveFile::findOrCreateChunk(std::uint32_t id)
{
    if (Chunk* chunk = findChunk(id))
        return chunk;
    // Size 0 is only a starting value, as there is no file body to measure. A null answer is not
    // stored, so the map never holds null pointers.
    Chunk* chunk = createChunk(this, id, 0);
    if (chunk != nullptr)
        m_chunks.emplace(id, chunk);
    return chunk;
}

std::uint32_t RiffWaveFile::readId(std::uint32_t& id)
{
    unsigned char bytes[4];
    if (fread(bytes, 1, 4) != 4)
        return getResult() == ContRes_Success ? ContRes_ReadError : getResult();
    id = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) | bytes[3];
    return ContRes_Success;
}

// Moves forward only if the target lies within the file; landing exactly on the end is allowed.
// The 64-bit sum cannot wrap for a 32-bit chunk size. A refused move sets no result, so callers
// choose their own error.
bool RiffWaveFile::skip(std::uint64_t count)
{
    const std::uint64_t position = static_cast<std::uint32_t>(ftell());
    if (position + count > currentSize())
        return false;
    return fseek(static_cast<std::int32_t>(position + count), 0) == 0;
}

// Calls the virtual createChunk, which during a base constructor would still resolve to the base
// version; hence the call from the format class's own constructor. A file too short for the
// 12-byte form header leaves a failure result and no header.
void RiffWaveFile::parse()
{
    if (fseek(0, 0) != 0)
        return;
    std::uint32_t formId = 0;
    std::uint32_t formSize = 0;
    std::uint32_t formType = 0;
    if (readId(formId) != ContRes_Success || readValue(formSize) != ContRes_Success ||
        readId(formType) != ContRes_Success) {
        if (getResult() == ContRes_Success)
            setResult(ContRes_BadFileFormat);
        return;
    }
    if (!m_header) {
        m_header = std::make_unique<Header>();
        m_header->formId = formId;
        m_header->formSize = formSize;
        m_header->formType = formType;
    }
    const std::uint64_t fileSize = currentSize();
    for (;;) {
        std::uint32_t id = 0;
        std::uint32_t size = 0;
        if (readId(id) != ContRes_Success || readValue(size) != ContRes_Success)
            break;
        const std::uint64_t start = static_cast<std::uint32_t>(ftell());
        // A chunk that claims more than the file holds marks a truncated or
        // corrupt file; nothing behind it can be trusted.
        if (start + size > fileSize) {
            m_damaged = true;
            break;
        }
        // The first chunk of an identifier wins; a later duplicate is skipped like an unknown one.
        Chunk* chunk = findChunk(id) != nullptr ? nullptr : createChunk(this, id, size);
        if (chunk != nullptr) {
            // Kept apart from size, because a chunk class may be made without being given the
            // file's size.
            chunk->declaredSize = size;
            const std::uint32_t result = chunk->read();
            const std::uint64_t consumed = static_cast<std::uint32_t>(ftell()) - start;
            if (result != ContRes_Success || consumed > size) {
                // The chunk is not in the map yet, so deleting it here cannot collide with the
                // destructor.
                deleteChunk(chunk);
                break;
            }
            m_chunks.emplace(id, chunk);
            // A chunk class may read fewer bytes than the body holds; the rest is stepped over so
            // that the next identifier is read from the right place.
            if (!skip(size - consumed))
                break;
        } else if (!skip(size)) {
            break;
        }
        // An odd-sized chunk is followed by a pad byte.
        if ((size & 1u) != 0 && static_cast<std::uint64_t>(static_cast<std::uint32_t>(ftell())) < fileSize)
            skip(1);
    }
    // Running out of bytes is the normal way out of the loop and may leave a read error behind. It
    // is cleared here, so chunks read so far stay usable; an oversized chunk is reported through
    // m_damaged instead.
    setResult(ContRes_Success);
}

std::uint64_t RiffWaveFile::getImageSize() const
{
    const Chunk* data = findChunk(getDataChunkId());
    // The size check keeps the subtraction below from wrapping when the chunk is smaller than its
    // own header fields.
    if (data == nullptr || data->size < getDataChunkHeaderSize())
        return 0;
    return data->size - getDataChunkHeaderSize();
}

bool RiffWaveFile::isExtendedForPlay() const
{
    if (getLoopType() != LoopType_Forward)
        return false;
    // With 1000 frames, a loop end of 998 gives 1001 and needs the extension, while 997 gives 1000
    // and does not. The 64-bit sum keeps a huge loop end from wrapping.
    return std::uint64_t{getLoopEndPoint()} + 3 > getSampleLength();
}

std::uint64_t RiffWaveFile::getImageSizeForPlay() const
{
    return getImageSize() + (isExtendedForPlay() ? 6u * getSampleBlockCount() : 0u);
}

// Bit depth and block count must be set before this call, since the size is computed from them
// once and an existing data chunk is left unchanged. For example, 1000 frames of 16 bits with
// block count 2 and 8 header bytes give 1000 * 2 * 2 + 8 = 4008.
void RiffWaveFile::setSampleLength(std::uint32_t frames)
{
    if (findChunk(getDataChunkId()) != nullptr)
        return;
    const std::uint64_t size =
        std::uint64_t{frames} * (getBitsPerSample() / 8u) * getSampleBlockCount() + getDataChunkHeaderSize();
    // The size field is 32 bits: a length that does not fit makes no data
    // chunk, and writing the image then does nothing.
    if (size > 0xFFFFFFF0u)
        return;
    if (Chunk* chunk = createChunk(this, getDataChunkId(), static_cast<std::uint32_t>(size)))
        m_chunks.emplace(chunk->id, chunk);
}

std::uint32_t RiffWaveFile::writeChunk(Chunk& chunk)
{
    unsigned char id[4] = {static_cast<unsigned char>(chunk.id >> 24), static_cast<unsigned char>(chunk.id >> 16),
                           static_cast<unsigned char>(chunk.id >> 8), static_cast<unsigned char>(chunk.id)};
    if (fwrite(id, 1, 4) != 4)
        return getResult() == ContRes_Success ? ContRes_WriteError : getResult();
    const std::uint32_t sized = writeValue(chunk.size);
    if (sized != ContRes_Success)
        return sized;
    std::uint32_t result = ContRes_Success;
    const std::uint64_t start = static_cast<std::uint32_t>(ftell());
    result = chunk.write();
    if (result != ContRes_Success)
        return result;
    // Only writing too much is an error. A data chunk's size covers the samples too, which are
    // written separately afterwards, so fewer bytes here are expected.
    if (static_cast<std::uint32_t>(ftell()) - start > chunk.size)
        return ContRes_WriteError;
    return ContRes_Success;
}

std::uint32_t RiffWaveFile::writeDataBeforeImage()
{
    if (!m_header) {
        // The form size leaves out the identifier and size fields but counts the 4-byte type.
        // Chunks of 16 and 4001 bytes give 4 + (8 + 16) + (8 + 4001 + 1) = 4038. A header that
        // already exists is written as it stands.
        std::uint64_t formSize = 4;
        for (std::uint32_t index = 0, id = getChunkIdOfOrder(0); id != NoChunk; id = getChunkIdOfOrder(++index)) {
            if (const Chunk* chunk = findChunk(id))
                formSize += 8 + std::uint64_t{chunk->size} + (chunk->size & 1u);
        }
        if (formSize > 0xFFFFFFFFu)
            return ContRes_InvalidParameter;
        m_header = std::make_unique<Header>();
        m_header->formId = getFormId();
        m_header->formType = getFormType();
        m_header->formSize = static_cast<std::uint32_t>(formSize);
    }
    if (fseek(0, 0) != 0)
        return getResult();
    unsigned char formId[4] = {
        static_cast<unsigned char>(m_header->formId >> 24), static_cast<unsigned char>(m_header->formId >> 16),
        static_cast<unsigned char>(m_header->formId >> 8), static_cast<unsigned char>(m_header->formId)};
    unsigned char formType[4] = {
        static_cast<unsigned char>(m_header->formType >> 24), static_cast<unsigned char>(m_header->formType >> 16),
        static_cast<unsigned char>(m_header->formType >> 8), static_cast<unsigned char>(m_header->formType)};
    if (fwrite(formId, 1, 4) != 4 || writeValue(m_header->formSize) != ContRes_Success || fwrite(formType, 1, 4) != 4)
        return getResult() == ContRes_Success ? ContRes_WriteError : getResult();
    for (std::uint32_t index = 0, id = getChunkIdOfOrder(0); id != NoChunk; id = getChunkIdOfOrder(++index)) {
        Chunk* chunk = findChunk(id);
        // Chunks up to the data chunk are mandatory. The form header may already be written when
        // this answer is given.
        if (chunk == nullptr)
            return ContRes_DoNothing;
        const std::uint32_t result = writeChunk(*chunk);
        if (result != ContRes_Success)
            return result;
        // Stops right after the data chunk's own fields, so that the samples can follow.
        if (id == getDataChunkId())
            return ContRes_Success;
    }
    return ContRes_DoNothing;
}

std::uint32_t RiffWaveFile::writeDataAfterImage()
{
    // Sample data of odd length is followed by a pad byte.
    if ((static_cast<std::uint32_t>(ftell()) & 1u) != 0) {
        const unsigned char pad = 0;
        if (fwrite(&pad, 1, 1) != 1)
            return getResult() == ContRes_Success ? ContRes_WriteError : getResult();
    }
    bool afterData = false;
    // Walks the same order as writeDataBeforeImage and passes over everything up to and including
    // the data chunk, which that method has written.
    for (std::uint32_t index = 0, id = getChunkIdOfOrder(0); id != NoChunk; id = getChunkIdOfOrder(++index)) {
        if (!afterData) {
            afterData = id == getDataChunkId();
            continue;
        }
        // The chunks behind the sample data are optional: one whose values
        // were never set is left out (the form size never counted it).
        Chunk* chunk = findChunk(id);
        if (chunk == nullptr)
            continue;
        const std::uint32_t result = writeChunk(*chunk);
        if (result != ContRes_Success)
            return result;
    }
    return ContRes_Success;
}

std::uint32_t RiffWaveFile::finishAfterImage(std::int32_t sampleEnd)
{
    if (fseek(sampleEnd, 0) != 0)
        return getResult();
    std::uint32_t result = writeDataAfterImage();
    if (result != ContRes_Success)
        return result;
    // The end is known only after the trailing chunks are written, so the size field at offset 4
    // is rewritten last. A file ending at 4046 stores 4038. The commit follows only if that
    // succeeded.
    const std::int32_t fileEnd = ftell();
    if (fseek(4, 0) != 0)
        return getResult();
    result = writeValue(static_cast<std::uint32_t>(fileEnd - 8));
    return result == ContRes_Success ? commitToDisk() : result;
}

std::uint32_t RiffWaveFile::readDataBeforeImage()
{
    // Starts behind the 12-byte form header and walks the file again, independent of where parse
    // stopped.
    if (fseek(12, 0) != 0)
        return getResult();
    for (;;) {
        std::uint32_t id = 0;
        std::uint32_t size = 0;
        std::uint32_t result = readId(id);
        if (result == ContRes_Success)
            result = readValue(size);
        if (result != ContRes_Success)
            return result;
        if (id == getDataChunkId())
            break;
        // The second attempt handles an odd-sized last chunk whose pad byte is absent: size + 1
        // would pass the end of the file, size alone does not.
        if (!skip(std::uint64_t{size} + (size & 1u)) && !skip(size))
            return getResult() == ContRes_Success ? ContRes_SeekError : getResult();
    }
    // Reading the chunk again moves the position past its header fields to the first sample.
    if (Chunk* data = findChunk(getDataChunkId()))
        return data->read();
    return ContRes_Success;
}

} // namespace ContSrv

namespace ContSrv {

std::int8_t fineTuneToCents(std::uint8_t parameter)
{
    // Parameters 32 to 95 map to table entries 0 to 63, and others are clamped to the ends. 64
    // gives entry 32, which is 3200 / 63 - 50 = 0 cents.
    const int index = std::clamp(int{parameter} - 32, 0, 63);
    return FineTuneTable[static_cast<std::size_t>(index)];
}

std::uint8_t centsToFineTune(int cents)
{
    if (cents < FineTuneTable[0])
        return 32;
    if (cents >= FineTuneTable[63])
        return 95;
    // Finds the step at or below cents: 1 lies between entry 32 (0) and entry 33 (2), so it
    // becomes 64. Stopping at 62 keeps i + 1 inside the table.
    int i = 0;
    while (i < 62 && !(FineTuneTable[static_cast<std::size_t>(i)] <= cents &&
                       cents < FineTuneTable[static_cast<std::size_t>(i + 1)]))
        ++i;
    return static_cast<std::uint8_t>(32 + i);
}

int volumeToGain(std::uint8_t volume)
{
    // The cast truncates toward zero: 100 gives -20.25, hence -20, and 126 gives -0.75, hence 0,
    // the same as 127.
    return static_cast<int>(0.75 * (int{volume} - 127));
}

std::uint8_t gainToVolume(int gain)
{
    // Clamped before the cast, as converting an out-of-range double to an 8-bit integer is
    // undefined. A gain of -20 gives 100.33 and so 100; positive gains end at 127.
    const double volume = std::clamp(127.0 + gain / 0.75, 0.0, 127.0);
    return static_cast<std::uint8_t>(volume);
}

} // namespace ContSrv
