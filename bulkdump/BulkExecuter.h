#pragma once

// BDA::BulkExecuter: the base of every block executer. An executer knows
// one block layout and works in one of two directions (BulkMode): Receive
// unpacks the data bytes of a received block into the models, Request packs
// the models into data bytes, which the base frames into a whole bulk dump
//
//     F0 43 0n 7F 1C BH BL 00 AH AM AL data... CS F7
//
// to answer a bulk request. One executer serves every block of its kind:
// the block tells it which one it is (setBlockInfo) before every use.
//
// The base's execBulkBlock fails every block: a block without its layout
// has nothing to exchange. The creator (BulkExecuterCreator) builds and
// owns every executer; they share one ExecuterState, which the header of a
// transfer sets.
//
// Result words: BulkResults.h. No locking: the bulk dump assistant calls
// executers one at a time.

#include "bulkdump/Address.h"
#include "bulkdump/ParamAccess.h"
#include "bulkdump/cvlbda_export.h"

#include <cstdint>
#include <vector>

namespace CMA {
class JobReceiver;
class JobTools;
class TemporaryCoreModel;
} // namespace CMA

namespace BDA {

// One message, F0 ... F7, and the messages of one answer in sending order.
using BulkMessage = std::vector<unsigned char>;
using BulkMessageList = std::vector<BulkMessage>;
// The assistant's list of job receivers.
using JobHolder = std::vector<CMA::JobReceiver*>;

// Shared by all executers of a creator; the first two 0 at first.
struct ExecuterState {
    static constexpr std::uint8_t kNoPart = 0xFF;

    // The multi part (0-15) the current transfer addresses.
    std::uint8_t partNumber = 0;
    // 1: the data executers read and write the live models (the edit
    // buffers); 0: the temporary models of the transfer.
    std::uint8_t useEditBuffer = 0;
    // The part of the part-voice header that last initialised the
    // temporary multi and arpeggio models, while nothing but that part's
    // voice blocks has written them since: they then differ from their
    // initial values at most in the reverb, the chorus, the part's EQ and
    // arpeggio entry, and the arpeggio common and flag blocks. kNoPart once
    // anything else may have written them.
    std::uint8_t partVoiceOnly = kNoPart;
};

class CVLBDA_API BulkExecuter {
public:
    // dataLength: data bytes of one block of this executer (bytes).
    BulkExecuter(JobHolder* jobHolder, CMA::JobTools* jobTools, CMA::TemporaryCoreModel* temporaryModel,
                 ExecuterState* state, std::uint32_t dataLength);
    virtual ~BulkExecuter();

    BulkExecuter(const BulkExecuter&) = delete;
    BulkExecuter& operator=(const BulkExecuter&) = delete;

    virtual void setBlockInfo(Address address, std::uint32_t blockId, std::uint8_t blockNumber);
    // Empties messages, makes it one empty message and builds it.
    virtual std::uint32_t getBulkDumpMessage(BulkMessageList& messages);
    // Builds the whole message of the current block; on failure the message
    // is left empty (or holds F0 43 when the device number is "off").
    virtual std::uint32_t getBulkDumpMessageImplement(BulkMessage& message);
    // Unpacks the data bytes of a received block (those between AL and CS).
    virtual std::uint32_t setBulkDumpMessage(const unsigned char* data, std::uint32_t length);
    virtual std::uint8_t getBlockNumber();
    virtual std::uint32_t getBlockId();
    virtual std::uint32_t getDataLength();
    virtual bool isUseEditBuffer();
    virtual void setUseEditBuffer(bool use);
    virtual std::uint8_t getPartNumber();
    virtual void setPartNumber(std::uint8_t part);
    // Something other than a part's voice blocks is about to write the
    // temporary multi or arpeggio model (see ExecuterState::partVoiceOnly).
    void forgetPartVoiceOnly();
    // Exchanges the block's data (read in Receive, written in Request, length
    // bytes) with the models.
    virtual std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode);
    // The layouts several blocks share, over one leaf group: the 36-byte
    // effect block (an effect node's 16-bit group), the 8-byte A/D part and
    // the 20-byte master EQ (8-bit groups). Unnamed bytes stay 0 on request
    // and are ignored on receipt.
    virtual void execEffectBlock(ModelSrv::ModelParameters<std::uint16_t>& group, unsigned char* data, BulkMode mode);
    virtual void execAdBlock(ModelSrv::ModelParameters<std::uint8_t>& group, unsigned char* data, BulkMode mode);
    virtual void execEqBlock(ModelSrv::ModelParameters<std::uint8_t>& group, unsigned char* data, BulkMode mode);
    // Appends F0 43 0n 7F 1C; with the device number "off" only F0 43, and
    // fails.
    virtual std::uint32_t putMessageHead(BulkMessage& message);

    const Address& getAddress() const { return address; }

    static constexpr std::uint32_t EffectBlockLength = 36;
    static constexpr std::uint32_t AdBlockLength = 8;
    static constexpr std::uint32_t EqBlockLength = 20;

protected:
    // Appends the head, the byte count, 00, the address, length data bytes,
    // the checksum and F7 to message; function names the caller in log
    // lines. Fails (message left empty) for a data byte above 7F or more
    // data than a block carries.
    std::uint32_t frameBlock(BulkMessage& message, const unsigned char* data, std::uint32_t length,
                             const char* function);

    JobHolder* jobHolder;
    CMA::JobTools* jobTools;
    std::uint32_t blockId = 0;
    std::uint8_t blockNumber = 0;
    Address address{0, 0, 0};
    std::uint32_t dataLength;
    ExecuterState* state;
    CMA::TemporaryCoreModel* temporaryModel;
};

} // namespace BDA
