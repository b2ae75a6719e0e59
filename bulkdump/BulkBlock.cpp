/*
 * Ties block addresses to the executers that do the packing. A block first passes its address, id
 * and number to its executer, then hands over the data or message list, and gives back the
 * executer's result unchanged. Nothing here deletes an executer, so it must outlive the blocks
 * that point to it.
 */
#include "bulkdump/BulkBlock.h"

#include "bulkdump/BulkResults.h"
#include "bulkdump/DebugLog.h"

namespace BDA {

HeaderAddress::HeaderAddress(std::uint32_t id, std::uint8_t hi, std::uint8_t mid, std::uint8_t lo)
    : Address(hi, mid, lo)
    , blockId(id)
{
}

void HeaderAddress::setHeader(std::uint32_t id, std::uint8_t hi, std::uint8_t mid, std::uint8_t lo, std::uint32_t bank)
{
    setAddress(hi, mid, lo);
    blockId = id;
    bankType = bank;
}

std::uint32_t HeaderAddress::getBankType() const
{
    return bankType;
}

void HeaderAddress::clear()
{
    setAddress(0, 0, 0);
    blockId = 0;
    bankType = 0;
}

BulkBlock::BulkBlock(std::uint32_t id, std::uint8_t number, BulkExecuter* executer_, std::uint8_t hi, std::uint8_t mid,
                     std::uint8_t lo)
    : Address(hi, mid, lo)
    , executer(executer_)
    , blockId(id)
    , blockNumber(number)
{
}

std::uint32_t BulkBlock::setBulkDumpMessage(const unsigned char* data, std::uint32_t length)
{
    if (executer == nullptr) {
        BDA_DUMP_ERROR("BDA::BulkBlock::setBulkDumpMessage", "BulkExecuter is NULL !!!\n");
        return Result_Error;
    }
    // own receives just the address part of this block. copyTo returns the pointer it was given,
    // which is not null here, so the result can be dereferenced.
    Address own(0, 0, 0);
    executer->setBlockInfo(*copyTo(&own), blockId, blockNumber);
    return executer->setBulkDumpMessage(data, length);
}

std::uint32_t BulkBlock::getBulkDumpMessage(BulkMessageList& messages)
{
    if (executer == nullptr) {
        BDA_DUMP_ERROR("BDA::BulkBlock::getBulkDumpMessage", "BulkExecuter is NULL !!!\n");
        return Result_Error;
    }
    Address own(0, 0, 0);
    executer->setBlockInfo(*copyTo(&own), blockId, blockNumber);
    return executer->getBulkDumpMessage(messages);
}

std::uint32_t BulkBlock::getBlockId() const
{
    return blockId;
}

std::uint8_t BulkBlock::getBlockNumber() const
{
    return blockNumber;
}

std::uint32_t BulkBlock::getDataLength() const
{
    return executer != nullptr ? executer->getDataLength() : 0;
}

// The null executer is not reached when receiving or sending, as both operations are overridden
// below; getDataLength gives 0 because of it.
DummyBulkBlock::DummyBulkBlock()
    : BulkBlock(BlockId, 0, nullptr, 0, 0, 0)
{
}

std::uint32_t DummyBulkBlock::setBulkDumpMessage(const unsigned char*, std::uint32_t)
{
    return Result_Error;
}

std::uint32_t DummyBulkBlock::getBulkDumpMessage(BulkMessageList& messages)
{
    // Emptied first so that messages left in the caller's list are not taken for this block's
    // answer.
    messages.clear();
    return Result_Skip;
}

} // namespace BDA
