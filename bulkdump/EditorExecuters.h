#pragma once

// The editor-only blocks whose data live in the content store rather than
// in the parameter models: the user waveform, user arpeggio and multi name
// lists (answered to requests only) and the favourite flags of a voice bank
// (both directions). These blocks stand alone: no header or footer, and the
// shared ExecuterState is not read.
//
//   70 20 n  sixteen 28-byte waveform names, user waveforms 16n+1 .. 16n+16
//   70 10 n  sixteen 28-byte arpeggio names, user arpeggios 16n .. 16n+15
//   70 30 00 128 20-byte multi names
//   71 b 00  one favourite flag per voice of the bank
//
// Names are copied byte by byte, masked to 7 bits (a byte above 7F would end
// the message inside the block), with no terminator; the rest of a field
// stays 0. Their lengths are checked in bytes.

#include "bulkdump/BulkExecuter.h"
#include "bulkdump/cvlbda_export.h"

#include <cstdint>

namespace ContSrv {
class Work;
}

namespace BDA {

class CVLBDA_API BulkExecuterEditorBase : public BulkExecuter {
public:
    using BulkExecuter::BulkExecuter;
};

class CVLBDA_API BulkExecuterEditorWaveName : public BulkExecuterEditorBase {
public:
    using BulkExecuterEditorBase::BulkExecuterEditorBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

class CVLBDA_API BulkExecuterEditorArpName : public BulkExecuterEditorBase {
public:
    using BulkExecuterEditorBase::BulkExecuterEditorBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

class CVLBDA_API BulkExecuterEditorMultiName : public BulkExecuterEditorBase {
public:
    using BulkExecuterEditorBase::BulkExecuterEditorBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

// The favourite flags of one voice bank: content numbers first .. end - 1
// of kind 4, byte i for voice first + low address byte + i. A received
// block asks the content store to write its configuration only with its
// last flag. A failing block carries both the failure bit and
// Result_EditorDone.
class CVLBDA_API BulkExecuterFavorite : public BulkExecuter {
public:
    BulkExecuterFavorite(JobHolder* jobHolder, CMA::JobTools* jobTools, CMA::TemporaryCoreModel* temporaryModel,
                         ExecuterState* state, std::uint32_t dataLength, ContSrv::Work* work,
                         std::uint32_t firstContent, std::uint32_t endContent);

    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
    std::uint32_t execBulkBlockForBulkDump(const unsigned char* data, std::uint32_t length);
    std::uint32_t execBulkBlockForBulkReq(unsigned char* data, std::uint32_t length);

private:
    bool blockInBank(std::uint32_t first, std::uint32_t length) const;

    ContSrv::Work* work;
    std::uint32_t contentType;
    std::uint32_t firstContent;
    std::uint32_t endContent;
};

} // namespace BDA
