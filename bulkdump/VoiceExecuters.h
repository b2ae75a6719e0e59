#pragma once

// The executers of a voice dump and the screen capture answer.
//
// The voice blocks read and write the voice model of the transfer's part
// (getPartNumber): the transfer's temporary model, or the live one when the
// header turned the executers to the edit buffers. The voice common block
// also carries the part EQ of that same part in the multi model, the
// arpeggio blocks the arpeggio model's common block and the part's entry.
// A missing model, a wrong length or an element beyond the model fails the
// block before anything is written. The models apply their own limits.
//
//   40 00 00 / 46 00 00  BulkExecuterVoiceCommon         80 / 72 bytes
//   40 03 00, 40 04 00 / 46 03 00, 46 04 00
//                        BulkExecuterVoiceCommonInsAB    36 bytes
//   40 05 00 / 46 05 00  BulkExecuterVoiceCommonInsL     68 bytes
//   40 06 00 / 46 08 00  BulkExecuterVoiceCommonCtrl     60 / 24 bytes
//   40 30 00             BulkExecuterVoiceCommonArp      86 bytes
//   46 30 00             BulkExecuterDrumVoiceCommonArp  86 bytes
//   41 e 00              BulkExecuterNormalVoiceElmOsc   88 bytes (element e)
//   42 e 00              BulkExecuterNormalVoiceElmFilter 74 bytes (element e)
//   47 k 00              BulkExecuterDrumVoiceKey        46 bytes (key k)
//   51 00 00             BulkExecuterScreenCap           answers only
//
// One thread at a time, as every executer.

#include "bulkdump/BulkExecuter.h"
#include "bulkdump/cvlbda_export.h"
#include "parammodel/VoiceParameterModel.h"

#include <cstdint>
#include <vector>

namespace CMA {
class ArpeggioParameterModel;
class MultiParameterModel;
} // namespace CMA

namespace BDA {

class CVLBDA_API BulkExecuterVoiceBase : public BulkExecuter {
public:
    using BulkExecuter::BulkExecuter;

protected:
    CMA::VoiceParameterModel* voiceModel();
    CMA::MultiParameterModel* multiModel();
    CMA::ArpeggioParameterModel* arpeggioModel();
    // Forgets that only the header's part has touched the temporary multi
    // and arpeggio models when the transfer's part is another.
    void keepPartVoiceOnly();
    // Result_Success when length is the block's, else failure (Result_Error
    // or Result_WrongLength) with the log line "Wrong data length. (what)".
    std::uint32_t checkLength(std::uint32_t length, const char* function, const char* what, std::uint32_t failure);
    // The checks of the element and drum key blocks: the voice model, the
    // length and the element (or key) index; on success element is the
    // block's element.
    std::uint32_t takeElement(std::uint32_t length, const char* function, const char* what, std::uint8_t index,
                              CMA::VoiceParameterModel::ElementNode*& element);
};

class CVLBDA_API BulkExecuterVoiceCommon : public BulkExecuterVoiceBase {
public:
    using BulkExecuterVoiceBase::BulkExecuterVoiceBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

class CVLBDA_API BulkExecuterVoiceCommonInsAB : public BulkExecuterVoiceBase {
public:
    using BulkExecuterVoiceBase::BulkExecuterVoiceBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

class CVLBDA_API BulkExecuterVoiceCommonInsL : public BulkExecuterVoiceBase {
public:
    using BulkExecuterVoiceBase::BulkExecuterVoiceBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

class CVLBDA_API BulkExecuterVoiceCommonCtrl : public BulkExecuterVoiceBase {
public:
    using BulkExecuterVoiceBase::BulkExecuterVoiceBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

class CVLBDA_API BulkExecuterVoiceCommonArp : public BulkExecuterVoiceBase {
public:
    using BulkExecuterVoiceBase::BulkExecuterVoiceBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;

protected:
    std::uint32_t exchange(unsigned char* data, std::uint32_t length, BulkMode mode, bool drum, const char* function);
};

class CVLBDA_API BulkExecuterDrumVoiceCommonArp : public BulkExecuterVoiceCommonArp {
public:
    using BulkExecuterVoiceCommonArp::BulkExecuterVoiceCommonArp;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

class CVLBDA_API BulkExecuterNormalVoiceElmOsc : public BulkExecuterVoiceBase {
public:
    using BulkExecuterVoiceBase::BulkExecuterVoiceBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
    virtual std::uint8_t getSubNumber();
};

class CVLBDA_API BulkExecuterNormalVoiceElmFilter : public BulkExecuterVoiceBase {
public:
    using BulkExecuterVoiceBase::BulkExecuterVoiceBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
    virtual std::uint8_t getSubNumber();
};

class CVLBDA_API BulkExecuterDrumVoiceKey : public BulkExecuterVoiceBase {
public:
    using BulkExecuterVoiceBase::BulkExecuterVoiceBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
    virtual std::uint8_t getSubNumber();
};

// Where the screen capture answer takes its image from.
class CVLBDA_API ScreenImageSource {
public:
    virtual ~ScreenImageSource();
    // Fills image with the screen's bytes (each at most 7F); a failure
    // result stops the answer.
    virtual std::uint32_t getScreenImage(std::vector<unsigned char>& image);
};

// Answers a request with a start message (chunk count, 160, 64) and the
// image in numbered chunks of 1024 bytes at AL + 1. A received block is
// refused (the base's execBulkBlock). An image larger than the block, or
// holding a byte above 7F, is not sent.
class CVLBDA_API BulkExecuterScreenCap : public BulkExecuter {
public:
    using BulkExecuter::BulkExecuter;
    static constexpr std::uint32_t ChunkLength = 1024;

    std::uint32_t getBulkDumpMessage(BulkMessageList& messages) override;
    // Null: the default source, an empty image. Not owned.
    void setScreenImageSource(ScreenImageSource* source);

private:
    ScreenImageSource defaultSource;
    ScreenImageSource* source = &defaultSource;
};

} // namespace BDA
