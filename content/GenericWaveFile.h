#pragma once

// Sample files (WAV, AIFF) as the content service sees them: the sample
// format, the key and velocity range, tuning and loop of one sample, and its
// sample data (the image), read and written in pieces with byte-order
// conversion. The bytes live in the content file table like any other
// content file, or in a user file on disk (FileStore::Disk). A file on disk
// that is written reaches its path once complete: when the whole image is
// written or finalize succeeds; an object destroyed before that leaves the
// path as it was. One thread uses an object at a time.

#include "content/Data.h"
#include "content/File.h"
#include "content/cvlcontsrv_export.h"

#include <cstdint>

namespace ContSrv {

class CVLCONTSRV_API GenericWaveFile : public DataFile {
public:
    enum LoopType : std::uint32_t {
        LoopType_Forward = 0,
        LoopType_OneShot = 1,
        LoopType_Alternate = 2,
    };

    // Published for callers; nothing here compares against it.
    static constexpr std::uint32_t SampleLength_Max = 0x30000000;

    GenericWaveFile(const char* path, std::uint32_t mode, std::uint32_t projectId, FileStore store = FileStore::Table);
    GenericWaveFile(const GenericWaveFile& other);
    GenericWaveFile& operator=(const GenericWaveFile& other);
    ~GenericWaveFile() override;

    virtual std::uint64_t getImageSize() const = 0;
    // Whether a player needs three extra frames behind the loop end.
    virtual bool isExtendedForPlay() const = 0;
    virtual std::uint64_t getImageSizeForPlay() const = 0;
    virtual bool isLoadableFormat() const { return true; }
    virtual std::uint32_t finalize() { return ContRes_Success; }

    virtual std::uint8_t getNoteLow() const { return 0; }
    virtual std::uint8_t getNoteHigh() const { return 127; }
    virtual std::uint8_t getVelocityLow() const { return 0; }
    virtual std::uint8_t getVelocityHigh() const { return 127; }
    virtual std::uint8_t getVolume() const { return 127; }
    virtual std::uint8_t getPan() const { return 64; }
    virtual std::uint8_t getCenterNote() const { return 60; }
    virtual std::uint8_t getCoarseTune() const { return 64; }
    virtual std::uint8_t getFineTune() const { return 64; }
    virtual std::uint16_t getSampleBlockCount() const { return 0; }
    virtual std::uint16_t getBitsPerSample() const { return 0; }
    virtual std::uint32_t getSampleRate() const { return 0; }
    virtual LoopType getLoopType() const { return LoopType_OneShot; }
    virtual std::uint32_t getLoopStartPoint() const { return 0; }
    virtual std::uint32_t getLoopEndPoint() const { return getSampleLength(); }
    virtual std::uint32_t getSampleLength() const { return 0; }

    virtual void setNoteLow(std::uint8_t) {}
    virtual void setNoteHigh(std::uint8_t) {}
    virtual void setVelocityLow(std::uint8_t) {}
    virtual void setVelocityHigh(std::uint8_t) {}
    virtual void setVolume(std::uint8_t) {}
    virtual void setPan(std::uint8_t) {}
    virtual void setCenterNote(std::uint8_t) {}
    virtual void setCoarseTune(std::uint8_t) {}
    virtual void setFineTune(std::uint8_t) {}
    virtual void setSampleBlockCount(std::uint16_t) {}
    virtual void setBitsPerSample(std::uint16_t) {}
    virtual void setSampleRate(std::uint32_t) {}
    virtual void setLoopType(LoopType) {}
    virtual void setLoopStartPoint(std::uint32_t) {}
    virtual void setLoopEndPoint(std::uint32_t) {}
    virtual void setSampleLength(std::uint32_t) {}

    virtual Endian::Type getEndian() const { return Endian::Big; }
    // Positions the file at the first byte of sample data.
    virtual std::uint32_t readDataBeforeImage() = 0;
    virtual std::uint32_t writeDataBeforeImage() { return ContRes_Success; }
    virtual std::uint32_t writeDataAfterImage() { return ContRes_Success; }

    std::uint32_t getProjectId() const { return m_projectId; }
    std::uint64_t getReadWriteRemainSize() const { return m_remainSize; }
    // Image bytes already read or written.
    std::uint64_t getCurrentPosition() const { return getImageSize() - m_remainSize; }
    void initImageReadWrite() { m_remainSize = getImageSize(); }
    std::uint64_t getImageBufferSize(std::uint32_t frames) const;
    std::uint32_t seekImage(std::uint32_t frame);

    // size: bytes offered on entry, bytes moved on return (0 on failure).
    std::uint32_t readImage(void* destination, std::uint64_t& size, Endian::Type wanted);
    // As readImage, continuing wherever the file stands (never positions it).
    std::uint32_t readImageForPlay(void* destination, std::uint64_t& size, Endian::Type wanted);
    // Converts the caller's buffer in place when its order is not the file's.
    std::uint32_t writeImage(void* source, std::uint64_t& size, Endian::Type order);

    // count elements of 1, 2 or 4 bytes in the file's byte order (any other
    // size: ContRes_DoNothing). writeValues converts the caller's elements in
    // place. Used by the chunks of the wave-file formats.
    std::uint32_t readValues(void* destination, std::uint64_t elementSize, std::uint64_t count);
    std::uint32_t writeValues(void* source, std::uint64_t elementSize, std::uint64_t count);
    std::uint32_t readValue(std::uint8_t& value) { return readValues(&value, 1, 1); }
    std::uint32_t readValue(std::uint16_t& value) { return readValues(&value, 2, 1); }
    std::uint32_t readValue(std::uint32_t& value) { return readValues(&value, 4, 1); }
    std::uint32_t writeValue(std::uint8_t value) { return writeValues(&value, 1, 1); }
    std::uint32_t writeValue(std::uint16_t value) { return writeValues(&value, 2, 1); }
    std::uint32_t writeValue(std::uint32_t value) { return writeValues(&value, 4, 1); }

protected:
    void setResult(std::uint32_t code) { setErrorToResult(code); }

private:
    std::uint32_t transferImage(void* buffer, std::uint64_t& size, bool write);

    std::uint32_t m_projectId = 0;
    std::uint64_t m_remainSize = 0;
};

} // namespace ContSrv
