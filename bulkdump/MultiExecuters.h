#pragma once

// The executers of the multi and performance blocks, and of the reverb and
// chorus blocks every voice, multi and performance dump shares. They read
// and write the multi model (the arpeggio model for the two arpeggio
// blocks): the transfer's temporary model, or the live one when the header
// turned the executers to the edit buffers. A block of the wrong length
// changes nothing.
//
//   40/46/36/30 01 00  BulkExecuterVoiceCommonRev   38 bytes (one reverb)
//   40/46/36/30 02 00  BulkExecuterVoiceCommonCho   40 bytes (one chorus)
//   36/30 03 00, 04 00 BulkExecuterMultiCommonInsAB 36 bytes (by block id)
//   36/30 10 00        BulkExecuterMultiCommonMeq   20 bytes
//   36/30 11 00        BulkExecuterMultiCommonMef   38 bytes
//   39/35 40 00        BulkExecuterMultiPartAd       8 bytes (A/D part 0)
//   36 00 00           BulkExecuterMultiCommon      80 bytes
//   30 00 00           BulkExecuterPerfCommon       81 bytes
//   37 p 00            BulkExecuterMultiPart        62 bytes
//   31 p 00            BulkExecuterPerfPart         63 bytes
//   36 30 00, 30 30 00 BulkExecuterMultiCommonArp   14 / 13 bytes
//   38 p 00, 34 p 00   BulkExecuterMultiPartArp     72 bytes
//
// One thread at a time, as every executer.

#include "bulkdump/BulkExecuter.h"
#include "bulkdump/cvlbda_export.h"

#include <cstdint>

namespace CMA {
class ArpeggioParameterModel;
class MultiParameterModel;
} // namespace CMA

namespace BDA {

// The model choice and the length check every block of this kind makes.
class CVLBDA_API BulkExecuterMultiBase : public BulkExecuter {
public:
    using BulkExecuter::BulkExecuter;

protected:
    CMA::MultiParameterModel* multiModel();
    CMA::ArpeggioParameterModel* arpeggioModel();
    // Whether the block writes the temporary multi model's reverb or chorus
    // and nothing else of it (see ExecuterState::partVoiceOnly).
    virtual bool writesOnlyReverbOrChorus() const { return false; }
    // Result_Success, or Result_WrongLength with the line "Wrong data
    // length. (what): ..." when length is not the block's.
    std::uint32_t checkLength(std::uint32_t length, const char* what, const char* function);
    // The target model once it exists ("Temporary Model is NULL !!!" and
    // Result_Error when not) and length is the block's; null otherwise,
    // with result telling why.
    CMA::MultiParameterModel* checkedMulti(std::uint32_t length, const char* what, const char* function,
                                           std::uint32_t& result);
    CMA::ArpeggioParameterModel* checkedArpeggio(std::uint32_t length, const char* what, const char* function,
                                                 std::uint32_t& result);
};

class CVLBDA_API BulkExecuterVoiceCommonRev : public BulkExecuterMultiBase {
public:
    using BulkExecuterMultiBase::BulkExecuterMultiBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;

protected:
    bool writesOnlyReverbOrChorus() const override { return true; }
};

class CVLBDA_API BulkExecuterVoiceCommonCho : public BulkExecuterMultiBase {
public:
    using BulkExecuterMultiBase::BulkExecuterMultiBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;

protected:
    bool writesOnlyReverbOrChorus() const override { return true; }
};

class CVLBDA_API BulkExecuterMultiCommonInsAB : public BulkExecuterMultiBase {
public:
    using BulkExecuterMultiBase::BulkExecuterMultiBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

class CVLBDA_API BulkExecuterMultiCommonMeq : public BulkExecuterMultiBase {
public:
    using BulkExecuterMultiBase::BulkExecuterMultiBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

class CVLBDA_API BulkExecuterMultiCommonMef : public BulkExecuterMultiBase {
public:
    using BulkExecuterMultiBase::BulkExecuterMultiBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

class CVLBDA_API BulkExecuterMultiPartAd : public BulkExecuterMultiBase {
public:
    using BulkExecuterMultiBase::BulkExecuterMultiBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
    virtual std::uint8_t getSubNumber();
};

// On receipt every insertion switch is turned off before the flag bytes
// turn on those whose bits are set; the model's limit holds.
class CVLBDA_API BulkExecuterMultiCommon : public BulkExecuterMultiBase {
public:
    using BulkExecuterMultiBase::BulkExecuterMultiBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

class CVLBDA_API BulkExecuterPerfCommon : public BulkExecuterMultiBase {
public:
    using BulkExecuterMultiBase::BulkExecuterMultiBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

// A received voice (bank select and program) is corrected against the bank
// table before it is stored.
class CVLBDA_API BulkExecuterMultiPart : public BulkExecuterMultiBase {
public:
    using BulkExecuterMultiBase::BulkExecuterMultiBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
    virtual std::uint8_t getSubNumber();

protected:
    // performance: the four-part layout (one byte more, later fields one
    // byte further on).
    std::uint32_t exchangePart(unsigned char* data, std::uint32_t length, BulkMode mode, bool performance);
};

class CVLBDA_API BulkExecuterPerfPart : public BulkExecuterMultiPart {
public:
    using BulkExecuterMultiPart::BulkExecuterMultiPart;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

// The 14-byte multi layout, or the 13-byte performance one for an object
// made with that length.
class CVLBDA_API BulkExecuterMultiCommonArp : public BulkExecuterMultiBase {
public:
    using BulkExecuterMultiBase::BulkExecuterMultiBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

class CVLBDA_API BulkExecuterMultiPartArp : public BulkExecuterMultiBase {
public:
    using BulkExecuterMultiBase::BulkExecuterMultiBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
    virtual std::uint8_t getSubNumber();
};

} // namespace BDA
