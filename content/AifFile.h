#pragma once

// AIFF sample files: big-endian, "COMM", "SSND", then "INST" and "MARK"
// behind the sample data. AIFC files with uncompressed big-endian samples
// ("NONE", "twos") read like AIFF; other compressions are not loadable.

#include "content/RiffWaveFile.h"

#include <string>

namespace ContSrv {

class CVLCONTSRV_API AifCommonChunk : public RiffWaveFile::Chunk {
public:
    explicit AifCommonChunk(RiffWaveFile* owner);
    std::uint32_t read() override;
    std::uint32_t write() override;
    std::uint16_t channels = 0;
    std::uint32_t sampleFrames = 0;
    std::uint16_t sampleSize = 0;
    std::uint8_t rate[10] = {};
    // AIFC only: the compression type; 0 when the chunk has none.
    std::uint32_t compression = 0;
};

class CVLCONTSRV_API AifInstrumentChunk : public RiffWaveFile::Chunk {
public:
    explicit AifInstrumentChunk(RiffWaveFile* owner);
    std::uint32_t read() override;
    std::uint32_t write() override;
    std::uint8_t baseNote = 64;
    std::int8_t detune = 0;
    std::uint8_t lowNote = 0;
    std::uint8_t highNote = 127;
    std::uint8_t lowVelocity = 1;
    std::uint8_t highVelocity = 127;
    std::int16_t gain = 127;
    std::uint16_t sustain[3] = {0, 1, 2}; // play mode, begin marker, end marker
    std::uint16_t release[3] = {0, 0, 0};
};

class CVLCONTSRV_API AifMarkerChunk : public RiffWaveFile::Chunk {
public:
    explicit AifMarkerChunk(RiffWaveFile* owner);
    std::uint32_t read() override;
    std::uint32_t write() override;
    struct Marker {
        std::uint16_t id;
        std::uint32_t position;
        std::string name;
    };
    std::uint16_t count = 2;
    Marker markers[2] = {{1, 0, "beg loop"}, {2, 0, "end loop"}};
    // 2 + for each marker 6 bytes and its name as a padded Pascal string.
    void updateSize();
};

class CVLCONTSRV_API AifSoundChunk : public RiffWaveFile::Chunk {
public:
    AifSoundChunk(RiffWaveFile* owner, std::uint32_t size);
    std::uint32_t read() override;
    std::uint32_t write() override;
    std::uint32_t offset = 0;
    std::uint32_t blockSize = 0;
};

// The sample rate as an 80-bit extended float: the whole number of Hz
// (fractions dropped; 0 for a value below 1 Hz or beyond 32 bits), and the
// bytes for a rate (rates below 65,536 Hz as 40 0E and the 16-bit rate,
// keeping bytes 4-9; higher rates normalised).
CVLCONTSRV_API std::uint32_t decodeExtendedRate(const std::uint8_t (&bytes)[10]);
CVLCONTSRV_API void encodeExtendedRate(std::uint32_t rate, std::uint8_t (&bytes)[10]);

class CVLCONTSRV_API AifFile : public RiffWaveFile {
public:
    AifFile(const char* path, std::uint32_t mode, std::uint32_t projectId, FileStore store = FileStore::Table);
    ~AifFile() override;

    std::uint64_t getImageSize() const override;
    bool isLoadableFormat() const override;
    std::uint32_t finalize() override;
    std::uint8_t getNoteLow() const override { return instrument().lowNote; }
    std::uint8_t getNoteHigh() const override { return instrument().highNote; }
    std::uint8_t getVelocityLow() const override { return instrument().lowVelocity; }
    std::uint8_t getVelocityHigh() const override { return instrument().highVelocity; }
    std::uint8_t getVolume() const override { return gainToVolume(instrument().gain); }
    std::uint8_t getCenterNote() const override { return instrument().baseNote; }
    std::uint8_t getFineTune() const override { return centsToFineTune(instrument().detune); }
    std::uint16_t getSampleBlockCount() const override { return common().channels; }
    std::uint16_t getBitsPerSample() const override { return common().sampleSize; }
    std::uint32_t getSampleRate() const override { return decodeExtendedRate(common().rate); }
    LoopType getLoopType() const override;
    std::uint32_t getLoopStartPoint() const override;
    std::uint32_t getLoopEndPoint() const override;
    std::uint32_t getSampleLength() const override;

    void setNoteLow(std::uint8_t value) override;
    void setNoteHigh(std::uint8_t value) override;
    void setVelocityLow(std::uint8_t value) override;
    void setVelocityHigh(std::uint8_t value) override;
    void setVolume(std::uint8_t value) override;
    void setCenterNote(std::uint8_t value) override;
    void setFineTune(std::uint8_t value) override;
    void setSampleBlockCount(std::uint16_t value) override;
    void setBitsPerSample(std::uint16_t value) override;
    void setSampleRate(std::uint32_t value) override;
    void setLoopType(LoopType type) override;
    void setLoopStartPoint(std::uint32_t frame) override;
    void setLoopEndPoint(std::uint32_t frame) override;
    void setSampleLength(std::uint32_t frames) override;

    Endian::Type getEndian() const override { return Endian::Big; }
    Chunk* createChunk(RiffWaveFile* owner, std::uint32_t id, std::uint32_t size) override;
    std::uint32_t getFormId() const override { return fourCc("FORM"); }
    std::uint32_t getFormType() const override { return fourCc("AIFF"); }
    std::uint32_t getDataChunkId() const override { return fourCc("SSND"); }
    std::uint32_t getDataChunkHeaderSize() const override { return 8; }
    std::uint32_t getChunkIdOfOrder(std::uint32_t index) const override;

private:
    const AifCommonChunk& common() const { return chunkOr(fourCc("COMM"), m_defaultCommon); }
    const AifInstrumentChunk& instrument() const { return chunkOr(fourCc("INST"), m_defaultInstrument); }
    const AifMarkerChunk* markers() const;
    AifCommonChunk* editCommon() { return editChunk<AifCommonChunk>(fourCc("COMM")); }
    AifInstrumentChunk* editInstrument() { return editChunk<AifInstrumentChunk>(fourCc("INST")); }
    AifMarkerChunk* editMarkers() { return editChunk<AifMarkerChunk>(fourCc("MARK")); }

    AifCommonChunk m_defaultCommon{nullptr};
    AifInstrumentChunk m_defaultInstrument{nullptr};
};

} // namespace ContSrv
