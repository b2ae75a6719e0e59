#pragma once

// The chunked container that WAV and AIFF share: a 12-byte form header
// (identifier, size, type) followed by chunks of a four-character
// identifier, a size and a body, at most one kept per identifier.
// Identifiers are always four bytes in text order (read as a big-endian
// number); sizes and fields are in the file's byte order.

#include "content/GenericWaveFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <type_traits>

namespace ContSrv {

constexpr std::uint32_t fourCc(const char (&text)[5])
{
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

class CVLCONTSRV_API RiffWaveFile : public GenericWaveFile {
public:
    static constexpr std::uint32_t NoChunk = 0xFFFFFFFF;

    class CVLCONTSRV_API Header {
    public:
        virtual ~Header() = default;
        std::uint32_t formId = 0;
        std::uint32_t formSize = 0;
        std::uint32_t formType = 0;
    };

    // A chunk reads and writes its fields through its owner's value
    // operations, so in the owner's byte order. A null owner marks a
    // built-in default that is never read or written.
    class CVLCONTSRV_API Chunk {
    public:
        Chunk(RiffWaveFile* owner, std::uint32_t id, std::uint32_t size);
        virtual ~Chunk() = default;
        virtual std::uint32_t read() { return ContRes_Success; }
        virtual std::uint32_t write() { return ContRes_Success; }

        RiffWaveFile* owner;
        std::uint32_t id;
        std::uint32_t size;
        // The body size the file declared when the chunk was read.
        std::uint32_t declaredSize = 0;
    };

    RiffWaveFile(const char* path, std::uint32_t mode, std::uint32_t projectId, FileStore store = FileStore::Table);
    ~RiffWaveFile() override;
    RiffWaveFile(const RiffWaveFile&) = delete;
    RiffWaveFile& operator=(const RiffWaveFile&) = delete;

    std::uint64_t getImageSize() const override;
    bool isExtendedForPlay() const override;
    std::uint64_t getImageSizeForPlay() const override;
    void setSampleLength(std::uint32_t frames) override;
    std::uint32_t readDataBeforeImage() override;
    std::uint32_t writeDataBeforeImage() override;
    std::uint32_t writeDataAfterImage() override;

    virtual Chunk* createChunk(RiffWaveFile* owner, std::uint32_t id, std::uint32_t size);
    virtual void deleteChunk(Chunk* chunk) { delete chunk; }
    virtual std::uint32_t getFormId() const { return 0; }
    virtual std::uint32_t getFormType() const { return 0; }
    virtual std::uint32_t getDataChunkId() const { return 0; }
    virtual std::uint32_t getDataChunkHeaderSize() const { return 0; }
    virtual std::uint32_t getChunkIdOfOrder(std::uint32_t index) const;

    // A chunk the format knows: its identifier and how to make one. A
    // format lists its chunks in the order they are written.
    struct ChunkKind {
        std::uint32_t id;
        Chunk* (*make)(RiffWaveFile* owner, std::uint32_t size);
    };
    template <class T> static Chunk* makeChunk(RiffWaveFile* owner, std::uint32_t size)
    {
        if constexpr (std::is_constructible_v<T, RiffWaveFile*, std::uint32_t>)
            return new T(owner, size);
        else
            return new T(owner);
    }
    // createChunk and getChunkIdOfOrder over such a list.
    static Chunk* createChunkOf(std::span<const ChunkKind> kinds, RiffWaveFile* owner, std::uint32_t id,
                                std::uint32_t size);
    static std::uint32_t chunkIdOf(std::span<const ChunkKind> kinds, std::uint32_t index);

    Chunk* findChunk(std::uint32_t id) const;
    Chunk* findOrCreateChunk(std::uint32_t id);
    const Header* header() const { return m_header.get(); }
    // True when a chunk claimed more bytes than the file holds: such a file
    // is not loadable, whatever its format says.
    bool isDamaged() const { return m_damaged; }

protected:
    // The chunk of id as its class, or fallback (the format's defaults)
    // when the file has none; editChunk creates it when missing.
    template <class T> const T& chunkOr(std::uint32_t id, const T& fallback) const
    {
        const auto* chunk = static_cast<const T*>(findChunk(id));
        return chunk != nullptr ? *chunk : fallback;
    }
    template <class T> T* editChunk(std::uint32_t id) { return static_cast<T*>(findOrCreateChunk(id)); }

    // Reads the header and chunks; format classes call it at the end of
    // their constructors for a file opened for reading.
    void parse();
    // The end of finalize, once the data chunk's fields tell what was
    // written: the chunks behind the image from sampleEnd on, then the form
    // size. The file is complete then.
    std::uint32_t finishAfterImage(std::int32_t sampleEnd);

private:
    std::uint32_t readId(std::uint32_t& id);
    std::uint32_t writeChunk(Chunk& chunk);
    bool skip(std::uint64_t count);

    std::unique_ptr<Header> m_header;
    std::map<std::uint32_t, Chunk*> m_chunks;
    bool m_damaged = false;
};

} // namespace ContSrv

namespace ContSrv {

// Moves each field in turn with op (a chunk's read or write of one value);
// the first failure ends the walk and is the answer.
template <typename Op, typename... Fields> std::uint32_t eachField(Op op, Fields&... fields)
{
    std::uint32_t result = ContRes_Success;
    ((result = result == ContRes_Success ? op(fields) : result), ...);
    return result;
}

// Fine tune in cents as WAV and AIFF store it: 64 steps from -50 to +50,
// entry i = floor(i * 100 / 63) - 50.
constexpr auto makeFineTuneTable()
{
    std::array<std::int8_t, 64> table{};
    for (int i = 0; i < 64; ++i)
        table[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(i * 100 / 63 - 50);
    return table;
}
inline constexpr auto FineTuneTable = makeFineTuneTable();
static_assert(FineTuneTable.size() == 64 && FineTuneTable[0] == -50 && FineTuneTable[63] == 50);

// Parameter (64 = no detune) to cents, and cents back to the parameter.
CVLCONTSRV_API std::int8_t fineTuneToCents(std::uint8_t parameter);
CVLCONTSRV_API std::uint8_t centsToFineTune(int cents);
// Volume parameter (127 = full) to a gain in dB and back.
CVLCONTSRV_API int volumeToGain(std::uint8_t volume);
CVLCONTSRV_API std::uint8_t gainToVolume(int gain);

} // namespace ContSrv
