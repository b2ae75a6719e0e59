#pragma once

// ContSrv::YozWaveformFile: the companion file in which a SarvoYOZ bundle
// keeps its waveforms' sample data. It is read in place (never loaded
// whole): the header and the index at construction, each waveform's key
// banks measured while the bundle is read, and its sample bytes streamed to
// the server's wave memory when the waveform is loaded.
//
// Layout (integers big-endian): "JSFC" at 48; at 512 up to 1024 index
// records of 16 bytes (block offset, key-bank count, 8 bytes unread), an
// offset of 0xFFFFFFFF ends the index; each block holds its key banks one
// after the other: a 64-bit sample length L, 12 bytes, a 64-byte key-bank
// header, L bytes of 16-bit samples (high byte first), padding to a
// multiple of 16.
//
// Every offset, count and length is checked against the file's size before
// anything is read or reserved; a bad one answers ContRes_BadFileFormat.
// One thread at a time, like the bundle that owns it.

#include "content/File.h"
#include "content/ProjectFile.h"
#include "station/cvlappcs_export.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ContSrv {

class Server;

class CVLAPPCS_API YozWaveformFile : public DataFile {
public:
    struct IndexRecord {
        std::uint32_t offset = 0;
        std::uint32_t keybanks = 0;
    };

    static constexpr std::uint32_t IndexOffset = 512;
    static constexpr std::uint32_t IndexLimit = 1024;
    static constexpr std::uint32_t KeybankHeadSize = 84; // length, 12 bytes, 64-byte header
    static constexpr std::uint32_t PieceSize = 4096;

    // result: ContRes_FileNotFound for a missing file, else the header
    // check's and the index's result.
    YozWaveformFile(const char* fileName, std::uint32_t mode, FileStore store, std::uint32_t& result);
    ~YozWaveformFile() override;

    const std::vector<IndexRecord>& getIndex() const { return m_index; }

    // Measures waveform index into waveImage: data offset and size in this
    // file, one wave info per key bank. A waveform of more key banks than
    // one can hold (WaveformData::MaxOfKeybankSum) is ContRes_BadFileFormat.
    std::uint32_t readWaveInfo(std::uint32_t index, ProjectFile::EntryElement& waveImage);
    // Writes the key-bank count and the headers of the banks written into
    // out and sends their samples (bytes swapped) to the server's wave
    // memory; banks of sample format 1 are passed over.
    std::uint32_t extractKeybanks(const ProjectFile::EntryElement& waveImage, Server* server, Data& out);
    // The walk extractKeybanks makes, without writing or sending anything.
    std::uint32_t checkKeybanks(const ProjectFile::EntryElement& waveImage);

    // The sample format code of a key-bank header (0 to 3).
    static std::uint32_t sampleFormat(const unsigned char* header);
    // A value stored as 8 bytes of one 4-bit digit each, most significant
    // first.
    static std::uint32_t digitValue(const unsigned char* bytes);

private:
    struct Keybank {
        std::uint64_t length = 0;
        unsigned char header[64] = {};
    };
    std::uint32_t readIndex();
    std::uint64_t size() const { return currentSize(); }
    std::uint32_t seekTo(std::uint64_t offset);
    std::uint32_t readU64(std::uint64_t& value);
    // Walks the image's banks from its data offset; each is checked against
    // its wave info and handed to bank, positioned at its samples, which
    // must leave the position at their end.
    std::uint32_t walkKeybanks(const ProjectFile::EntryElement& waveImage,
                               const std::function<std::uint32_t(std::size_t, const Keybank&)>& bank);

    std::vector<IndexRecord> m_index;
};

} // namespace ContSrv
