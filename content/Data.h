#pragma once

// ContSrv::Data: the byte buffer in which content travels. A content file's
// whole image is read into one, edited in place and written back; the
// catalogue and project-bundle formats are assembled and parsed in one.
//
// Positions and sizes count payload bytes: offset 0 is the first byte after
// the memory holder's header. Typed reads and writes are big-endian whatever
// the holder's endian flag says. A buffer opened with OpenMode_Read refuses
// every write (the write answers 0, clear answers false); the other two
// modes behave alike. Reads never run past the used end: they answer how
// many values they really read.
//
// Copies share the storage by reference count and copy the mode; a copy that
// writes into shared storage first takes a private copy, so one copy never
// changes under another. A Data has no lock: one thread uses it at a time.
//
// ContSrv::WaveformData holds one waveform: a 4-byte common record followed
// by up to 256 key-bank records of 68 bytes, all in host order (little-
// endian), copied as raw bytes.
//
// ContSrv::Endian reverses byte orders in place for the wave files.

#include "content/ContentTypes.h"
#include "content/cvlcontsrv_export.h"
#include "eventports/MemoryHolder.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ContSrv {

class CVLCONTSRV_API Data : protected EvtSrv::MemoryHolder {
public:
    // Empty buffer, 992 payload bytes of capacity, OpenMode_Write.
    Data();
    // Capacity of size payload bytes (only the low 32 bits count). In
    // OpenMode_Write the buffer starts empty; in the other modes the used
    // size is size at once, zero-filled, for the caller to fill through
    // getData().
    Data(std::uint32_t mode, std::uint64_t size);
    Data(const Data& other);
    Data& operator=(const Data& other);
    ~Data() override;

    // whence 0: from offset 0, 1: from the position, 2: from the used end.
    // Answers 0 when the target lies in [0, size], else -1 with the position
    // unchanged.
    int seek(std::int32_t offset, int whence);
    std::int32_t tell() const;
    void rewind();
    bool isEnd() const;
    // Empties the buffer; false (and nothing changes) in OpenMode_Read.
    bool clear();

    // Raised by a reader that found the data malformed; cleared by rewind
    // and seek.
    using EvtSrv::MemoryHolder::hasReadError;
    using EvtSrv::MemoryHolder::raiseReadError;

    std::uint32_t getMode() const { return m_mode; }
    unsigned char* getData() const;
    std::uint64_t getSize() const;

    // The address at the position; the position advances by length. In the
    // writable modes the buffer grows as a write does (a shared block is
    // copied first, so the caller may write through the pointer). In
    // OpenMode_Read only bytes before the used end are handed out: null when
    // fewer than length remain. Length 0 answers the address without moving.
    unsigned char* getCurrentPointer(std::uint64_t length);
    // The NUL-terminated text at the position; the position moves past its
    // terminator. Null, and nothing moves, when no terminator lies before
    // the used end.
    char* getStringPointer();

    // Copies min(count, bytes left) bytes; answers the number copied.
    std::uint64_t read(unsigned char* destination, std::uint64_t count);
    // Big-endian 16-bit values: min(count, bytes left / 2) of them.
    std::uint64_t read(std::uint16_t* destination, std::uint64_t count);
    // Big-endian 32-bit values: min(count, bytes left / 4) of them.
    std::uint64_t read(std::uint32_t* destination, std::uint64_t count);
    // One big-endian 32-bit value into the low half of destination; 0 and
    // nothing changes when fewer than 4 bytes are left.
    std::uint64_t read(std::uint64_t* destination);

    // Writes answer the number of elements written: count, or 0 in
    // OpenMode_Read (and for a size the buffer cannot hold).
    std::uint64_t write(const unsigned char* source, std::uint64_t count);
    std::uint64_t write(const std::uint16_t* source, std::uint64_t count);
    std::uint64_t write(const std::uint32_t* source, std::uint64_t count);
    // The low 32 bits of value as 4 big-endian bytes; answers 1.
    std::uint64_t write(std::uint64_t value);
    // length bytes of text; WholeString stands for the text with its NUL.
    static constexpr std::uint64_t WholeString = ~std::uint64_t{0};
    std::uint64_t write(const char* text, std::uint64_t length);
    // A variable-length quantity: 7-bit groups, most significant first, bit
    // 7 set on every byte but the last (1 to 5 bytes).
    std::uint64_t writeVarData(std::uint32_t value);

protected:
    // Copy n bytes at offset out of, or into, the buffer without moving the
    // position. Both answer false when the bytes are not all inside the used
    // size; overwrite also refuses in OpenMode_Read and copies a shared block
    // before writing.
    bool peek(std::uint64_t offset, void* destination, std::uint32_t n) const;
    bool overwrite(std::uint64_t offset, const void* source, std::uint32_t n);
    // Cuts the used size to size when it is larger; the position moves to
    // the new end if it lay beyond it.
    void truncate(std::uint64_t size);

private:
    std::uint32_t m_mode = OpenMode_Write;
};

class CVLCONTSRV_API WaveformData : public Data {
public:
    static constexpr std::uint16_t MaxOfKeybankSum = 256;

    // The 4-byte record at payload offset 0.
    struct Common {
        std::uint16_t keybankSum = 0;
        std::uint16_t pitchOffsetTableNumber = 0;
    };

    // One 68-byte key bank, kept whole. Multi-byte fields are in host order
    // (little-endian); the offsets below name the fields other parts of the
    // system read and write.
    struct Keybank {
        static constexpr std::size_t Size = 68;
        enum Offset : std::size_t {
            Offset_NoteLow = 0,
            Offset_NoteHigh = 1,
            Offset_VelocityLow = 2,
            Offset_VelocityHigh = 3,
            Offset_Volume = 4,
            Offset_Pan = 5,
            Offset_Flags = 6,
            Offset_CenterNote = 8,
            Offset_CoarseTune = 9,
            Offset_FineTune = 10,
            Offset_Channels = 11,
            Offset_LoopType = 15,
            Offset_SampleRate = 32,
            Offset_LoopStart = 40,
            Offset_LoopEnd = 44,
            Offset_SampleLength = 48,
            Offset_WaveAddressLeft = 52,
            Offset_WaveAddressRight = 56,
            Offset_WaveIdLeft = 60,
            Offset_WaveIdRight = 64,
        };

        std::array<unsigned char, Size> bytes{};

        std::uint8_t getU8(std::size_t offset) const { return bytes.at(offset); }
        void setU8(std::size_t offset, std::uint8_t value) { bytes.at(offset) = value; }
        std::uint16_t getU16(std::size_t offset) const;
        void setU16(std::size_t offset, std::uint16_t value);
        std::uint32_t getU32(std::size_t offset) const;
        void setU32(std::size_t offset, std::uint32_t value);

        bool operator==(const Keybank&) const = default;
    };

    // OpenMode_Write, capacity 992, holding the zero common record.
    WaveformData();
    // A Data of that mode and size. When the buffer is to start empty
    // (OpenMode_Write, or OpenMode_ReadWrite with size 0) it gets the zero
    // common record; otherwise the caller fills the size bytes.
    WaveformData(std::uint32_t mode, std::uint64_t size);
    WaveformData(const WaveformData& other) = default;
    WaveformData& operator=(const WaveformData& other) = default;
    ~WaveformData() override;

    // The key-bank count; 0 when the common record is missing.
    std::uint16_t getKeybankSum() const;
    // 256 - count, or 0 when the count exceeds 256.
    std::uint16_t getFreeKeybankSum() const;
    std::uint16_t getPitchOffsetTableNumber() const;

    // Results are ContRes codes: ContRes_DoNothing for an index out of range
    // or a full waveform, ContRes_SeekError when the bytes a count promises
    // are not there, ContRes_WriteError when the buffer refuses the write.
    std::uint32_t setPitchOffsetTableNumber(std::uint16_t number);
    std::uint32_t addKeybank(const Keybank& keybank);
    std::uint32_t insertKeybank(const Keybank& keybank, std::uint16_t index);
    std::uint32_t removeKeybank(std::uint16_t index);
    std::uint32_t getKeybank(Keybank& keybank, std::uint16_t index) const;
    std::uint32_t setKeybank(const Keybank& keybank, std::uint16_t index);

protected:
    static constexpr std::uint32_t CommonSize = 4;

    static std::uint64_t keybankOffset(std::uint32_t index)
    {
        return CommonSize + std::uint64_t{Keybank::Size} * index;
    }

    std::uint32_t seekCommon();
    std::uint32_t seekKeybank(std::uint32_t index);
    std::uint32_t seekKeybankEnd();
    std::uint32_t seekKeybankWritePoint(std::uint32_t index);
    std::uint32_t writeCommon(const Common& common);
    std::uint32_t writeKeybank(const Keybank& keybank);
    std::uint32_t writeInitializedCommon();
    std::uint32_t getKeybanks(std::vector<Keybank>& list, std::uint32_t index, std::uint32_t count) const;
    std::uint32_t setKeybanks(std::uint32_t start, const std::vector<Keybank>& list);
    std::uint32_t copyKeybanks(std::uint32_t destination, std::uint32_t source, std::uint32_t count);
    std::uint32_t setKeybankSum(std::uint16_t count);
    std::uint32_t incrementKeybankSum();
    std::uint32_t decrementKeybankSum();
    // Cuts the used size to the common record and count key banks.
    void adjustMemorySize();
    bool existKeybank(std::uint32_t index) const;
    static bool isConstructionOfEmptyData(std::uint32_t mode, std::uint64_t size);
};

class CVLCONTSRV_API Endian {
public:
    // Byte order of sample data: WAV files are little-endian, AIFF files and
    // the generic wave file report big-endian.
    enum Type : std::uint32_t {
        Big = 0,
        Little = 1,
    };

    // Reverses the bytes of count elements of elementSize bytes in place:
    // size 1 changes nothing, 2 and 4 swap; ContRes_Success. Any other size
    // changes nothing and answers ContRes_DoNothing.
    static std::uint32_t reverse(void* data, std::uint64_t elementSize, std::uint64_t count);
};

} // namespace ContSrv
