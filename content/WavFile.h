/*
 * Maps the format, instrument and sampler settings of a little-endian WAVE sample file onto the
 * general sample interface. The chunk classes hold fields as the file stores them, and WavFile
 * answers the interface from them. Getters go through const accessors that name a chunk id and a
 * default member for chunkOr, so they need no stored chunk. Setters belong with the edit
 * accessors, which go through editChunk instead. Gain and fine tune are stored signed and
 * converted on the way out.
 */
#pragma once

// RIFF WAVE sample files: little-endian, "fmt ", "data", then "inst" and
// "smpl" behind the sample data when their values were set.

#include "content/RiffWaveFile.h"

namespace ContSrv {

class CVLCONTSRV_API WavFormatChunk : public RiffWaveFile::Chunk {
public:
    explicit WavFormatChunk(RiffWaveFile* owner);
    std::uint32_t read() override;
    std::uint32_t write() override;
    // Format tag 1 is plain PCM in the WAVE format.
    std::uint16_t formatTag = 1;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t byteRate = 0;
    // Bytes in one frame across the channels: 2 channels of 16 bits give 4, and at 44100 frames a
    // second byteRate is then 176400.
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
};

class CVLCONTSRV_API WavInstrumentChunk : public RiffWaveFile::Chunk {
public:
    explicit WavInstrumentChunk(RiffWaveFile* owner);
    std::uint32_t read() override;
    std::uint32_t write() override;
    // The field defaults describe a sample without restrictions: root note 60, no tuning or gain,
    // and the full 0 to 127 range for notes and velocities.
    std::uint8_t unshiftedNote = 60;
    std::int8_t fineTune = 0;
    std::int8_t gain = 0;
    std::uint8_t lowNote = 0;
    std::uint8_t highNote = 127;
    std::uint8_t lowVelocity = 0;
    std::uint8_t highVelocity = 127;
    // The seven byte-sized fields above make an odd length; this byte brings the chunk data to
    // eight, since RIFF chunks are aligned to even offsets.
    std::uint8_t pad = 0;
};

class CVLCONTSRV_API WavSamplerChunk : public RiffWaveFile::Chunk {
public:
    explicit WavSamplerChunk(RiffWaveFile* owner);
    std::uint32_t read() override;
    std::uint32_t write() override;
    std::uint32_t fixed[9] = {}; // manufacturer .. sampler data size
    // Room for a single loop of six values, 24 bytes behind the 36 bytes of fixed.
    std::uint32_t loop[6] = {};  // cue id, type, start, end, fraction, play count
    // Returns a reference into fixed, so assigning through it changes the count stored in the
    // chunk.
    std::uint32_t& loopCount() { return fixed[7]; }
    std::uint32_t loopCount() const { return fixed[7]; }
};

class CVLCONTSRV_API WavDataChunk : public RiffWaveFile::Chunk {
public:
    WavDataChunk(RiffWaveFile* owner, std::uint32_t size);
};

class CVLCONTSRV_API WavFile : public RiffWaveFile {
public:
    WavFile(const char* path, std::uint32_t mode, std::uint32_t projectId, FileStore store = FileStore::Table);
    ~WavFile() override;

    bool isLoadableFormat() const override;
    std::uint32_t finalize() override;
    // With the default instrument chunk the note range reads as 0 to 127.
    std::uint8_t getNoteLow() const override { return instrument().lowNote; }
    std::uint8_t getNoteHigh() const override { return instrument().highNote; }
    std::uint8_t getVelocityLow() const override { return instrument().lowVelocity; }
    std::uint8_t getVelocityHigh() const override { return instrument().highVelocity; }
    std::uint8_t getVolume() const override { return gainToVolume(instrument().gain); }
    std::uint8_t getCenterNote() const override { return instrument().unshiftedNote; }
    std::uint8_t getFineTune() const override { return centsToFineTune(instrument().fineTune); }
    std::uint16_t getSampleBlockCount() const override { return format().channels; }
    std::uint16_t getBitsPerSample() const override { return format().bitsPerSample; }
    std::uint32_t getSampleRate() const override { return format().sampleRate; }
    LoopType getLoopType() const override;
    // Index 2 is the start field of the loop record; the default sampler chunk gives 0.
    std::uint32_t getLoopStartPoint() const override { return sampler().loop[2]; }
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

    Endian::Type getEndian() const override { return Endian::Little; }
    Chunk* createChunk(RiffWaveFile* owner, std::uint32_t id, std::uint32_t size) override;
    std::uint32_t getFormId() const override { return fourCc("RIFF"); }
    std::uint32_t getFormType() const override { return fourCc("WAVE"); }
    std::uint32_t getDataChunkId() const override { return fourCc("data"); }
    std::uint32_t getChunkIdOfOrder(std::uint32_t index) const override;

private:
    // The blank in "fmt " is part of the four-character id. The returned reference may be to the
    // default member, so it is const.
    const WavFormatChunk& format() const { return chunkOr(fourCc("fmt "), m_defaultFormat); }
    const WavInstrumentChunk& instrument() const { return chunkOr(fourCc("inst"), m_defaultInstrument); }
    const WavSamplerChunk& sampler() const { return chunkOr(fourCc("smpl"), m_defaultSampler); }
    WavFormatChunk* editFormat() { return editChunk<WavFormatChunk>(fourCc("fmt ")); }
    WavInstrumentChunk* editInstrument() { return editChunk<WavInstrumentChunk>(fourCc("inst")); }
    WavSamplerChunk* editSampler() { return editChunk<WavSamplerChunk>(fourCc("smpl")); }

    // The defaults belong to no file, hence the null owner; they stand in for values and are not
    // chunks to be written.
    WavFormatChunk m_defaultFormat{nullptr};
    WavInstrumentChunk m_defaultInstrument{nullptr};
    WavSamplerChunk m_defaultSampler{nullptr};
};

} // namespace ContSrv
