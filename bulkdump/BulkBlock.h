#pragma once

// The address classes of the block table:
//
//   HeaderAddress  the header of the transfer in progress: its address, its
//                  block id (0 when none) and the bank type of a part-voice
//                  header.
//   BulkBlock      one block the assistant can receive or send: its address,
//                  block id and number, and the executer (owned by the
//                  creator) that packs and unpacks it. Every use first tells
//                  the executer which block it is, since one executer serves
//                  every block of its kind.
//   DummyBulkBlock the block of a part voice that has nothing to send: it
//                  fails a received block and gives an empty answer, both
//                  silently.
//
// One thread at a time, like the table that holds them.

#include "bulkdump/Address.h"
#include "bulkdump/BulkExecuter.h"
#include "bulkdump/cvlbda_export.h"

#include <cstdint>

namespace BDA {

class CVLBDA_API HeaderAddress : public Address {
public:
    HeaderAddress(std::uint32_t blockId, std::uint8_t hi, std::uint8_t mid, std::uint8_t lo);

    virtual void setHeader(std::uint32_t blockId, std::uint8_t hi, std::uint8_t mid, std::uint8_t lo,
                           std::uint32_t bankType);
    virtual std::uint32_t getBankType() const;

    std::uint32_t getBlockId() const { return blockId; }
    // Address 00 00 00, block id 0, bank type 0.
    void clear();

private:
    std::uint32_t blockId;
    std::uint32_t bankType = 0;
};

class CVLBDA_API BulkBlock : public Address {
public:
    // executer may be null (every use then fails).
    BulkBlock(std::uint32_t blockId, std::uint8_t blockNumber, BulkExecuter* executer, std::uint8_t hi,
              std::uint8_t mid, std::uint8_t lo);

    // Unpacks the data bytes of a received block (those between AL and CS).
    virtual std::uint32_t setBulkDumpMessage(const unsigned char* data, std::uint32_t length);
    // Builds the messages of this block.
    virtual std::uint32_t getBulkDumpMessage(BulkMessageList& messages);
    virtual std::uint32_t getBlockId() const;
    virtual std::uint8_t getBlockNumber() const;
    // The executer's data length, 0 without executer.
    virtual std::uint32_t getDataLength() const;

    BulkExecuter* getExecuter() const { return executer; }

private:
    BulkExecuter* executer;
    std::uint32_t blockId;
    std::uint8_t blockNumber;
};

class CVLBDA_API DummyBulkBlock : public BulkBlock {
public:
    static constexpr std::uint32_t BlockId = 125;

    DummyBulkBlock();

    std::uint32_t setBulkDumpMessage(const unsigned char* data, std::uint32_t length) override;
    std::uint32_t getBulkDumpMessage(BulkMessageList& messages) override;
};

} // namespace BDA
