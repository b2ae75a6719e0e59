#pragma once

// Whole content files in bulk dumps: voice files, template files and the
// system file, one file (its name and its bytes) per message at AH 0C, and
// an end block at 11 00 00 or 11 01 00 (the latter first removes the mixing
// voices of every template).
//
// Payload of a file message (the data bytes between AL and the checksum):
//
//     NH NL name(N) DH DL body(D)
//
// N and D are the lengths of the 7-bit encoded name and file bytes, each
// split into two 7-bit bytes. N = 0: no name (the system file is always
// sent without one); D = 0: an empty content, which the receiver deletes.
//
// 7-bit encoding: groups of up to 7 bytes, each led by a byte holding their
// top bits (bit 6 for the first byte down to bit 0 for the seventh), then
// the bytes masked to 7 bits. FF 00 encodes to 40 7F 00.
//
// Received files wait in FileDumpBuffers until the end block. Then every
// buffered payload is checked (both lengths, its size, decodable groups)
// before anything is removed or written: one malformed file discards the
// whole set and the end block fails, so a transfer is taken whole or not at
// all. A file refused for the mixing-voice capacity still leaves the other
// files of the set written.
//
// One executer serves every file-dump row; rows hand it their address,
// block id and block number before each use. Not thread-safe: the bulk dump
// assistant calls it from one thread at a time.

#include "bulkdump/BulkExecuter.h"
#include "bulkdump/cvlbda_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ContSrv {
class Work;
}

namespace BDA {

// One received file: its content kind and number and its payload.
class CVLBDA_API FileDumpBuffer {
public:
    FileDumpBuffer(std::uint32_t contentType, std::uint32_t contentNumber);
    virtual ~FileDumpBuffer();

    virtual std::uint32_t getContentType();
    virtual std::uint32_t getContentNumber();
    virtual std::vector<unsigned char>& getData();
    // Replaces the payload with a copy of the bytes.
    virtual bool setData(const unsigned char* bytes, std::uint32_t length);
    virtual bool isEmpty();
    // Appends a copy of the bytes; false (with its log line) when the copy
    // cannot be allocated.
    bool initData(const unsigned char* bytes, std::uint32_t length);

private:
    std::uint32_t contentType;
    std::uint32_t contentNumber;
    std::vector<unsigned char> data;
};

class CVLBDA_API BulkExecuterFileDump : public BulkExecuter {
public:
    // The block ids of the file-dump rows.
    static constexpr std::uint32_t BlockId_Am00To08 = 37; // voice banks 3F 00-3F 08
    static constexpr std::uint32_t BlockId_Am09 = 38;     // voice bank 00 00
    static constexpr std::uint32_t BlockId_Am0ATo0C = 39; // voice banks 3F 09-3F 0B
    static constexpr std::uint32_t BlockId_Am20 = 40;     // voice bank 3F 20
    static constexpr std::uint32_t BlockId_Am28 = 41;     // voice bank 3F 28
    static constexpr std::uint32_t BlockId_Am21 = 42;     // voice bank 7F 00
    static constexpr std::uint32_t BlockId_Am31 = 43;     // voices 3F 3C 00-0F
    static constexpr std::uint32_t BlockId_Am10To1F = 44; // mixing voices of template AL, part AM & 0F
    static constexpr std::uint32_t BlockId_Am50 = 45;     // template AL
    static constexpr std::uint32_t BlockId_Am7F = 46;     // the system file
    static constexpr std::uint32_t BlockId_End = 47;      // 11 00 00, 11 01 00
    static constexpr unsigned char EndBlockHi = 0x11;
    // A payload's byte count (payload + 4) must fit 14 bits.
    static constexpr std::uint32_t MaxPayloadLength = 16379;
    // A received data part this long or longer is refused outright.
    static constexpr std::uint32_t ReceiveLimit = 16384;

    BulkExecuterFileDump(JobHolder* jobHolder, CMA::JobTools* jobTools, CMA::TemporaryCoreModel* temporaryModel,
                         ExecuterState* state, std::uint32_t dataLength, ContSrv::Work* work);
    ~BulkExecuterFileDump() override;

    std::uint32_t getBulkDumpMessageImplement(BulkMessage& message) override;
    std::uint32_t setBulkDumpMessage(const unsigned char* data, std::uint32_t length) override;

    virtual std::uint32_t writeFileDumps();
    virtual std::uint32_t writeFileDump(FileDumpBuffer* buffer, std::uint64_t& mixingVoices,
                                        std::uint64_t mixingVoiceMax, std::vector<std::uint32_t>& removals);
    // The current row's file as a payload; false on failure.
    virtual bool readFileDump(std::vector<unsigned char>& payload);

    // The content kind of the current row; 0 for a row that carries none.
    std::uint32_t getContentsType();
    // 0 with the number of the current row's content, -1 when there is none.
    int getContentsNumber(std::uint32_t& number);

    static bool encode(const std::vector<unsigned char>& bytes, std::vector<unsigned char>& encoded);
    static bool decode(const std::vector<unsigned char>& encoded, std::vector<unsigned char>& bytes);
    static void encodeGroup(const unsigned char* bytes, std::uint32_t count, std::vector<unsigned char>& encoded);
    // count: 2 to 8 encoded bytes.
    static void decodeGroup(const unsigned char* group, std::uint32_t count, std::vector<unsigned char>& bytes);
    static void splitLength(std::uint32_t length, unsigned char& hi, unsigned char& lo);
    static std::uint32_t joinLength(unsigned char hi, unsigned char lo);
    static bool isMixingVoice(std::uint32_t contentType, std::uint32_t contentNumber);
    // Whether a payload is whole: both lengths, its size and decodable
    // groups (an empty content needs no body).
    static bool isWellFormed(const std::vector<unsigned char>& payload);
    void clearBuffers();

    // The buffered files in arrival order.
    const std::vector<FileDumpBuffer*>& getBuffers() const { return buffers; }

private:
    std::uint32_t closeKind(std::uint32_t kind, std::vector<std::uint32_t>& removals);
    std::uint32_t removeAllMixingVoices();

    ContSrv::Work* work;
    std::vector<FileDumpBuffer*> buffers;
};

} // namespace BDA
