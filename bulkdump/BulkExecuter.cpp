/*
 * Turns one block's models into a framed bulk dump message and hands received data bytes to the
 * block's layout. Both directions meet in execBulkBlock, which a derived executer overrides: a
 * request packs into a zeroed buffer that frameBlock then checks and wraps, a receipt unpacks from
 * a private copy. setBlockInfo has to come first, because the framed address is the one it stored.
 * Part number and edit buffer choice lie in the shared state, so setting them through one executer
 * changes them for all that share it.
 */
#include "bulkdump/BulkExecuter.h"

#include "bulkdump/BulkResults.h"
#include "bulkdump/DebugLog.h"
#include "bulkdump/SharedLayouts.h"
#include "bulkdump/Utility.h"
#include "platform/sysex/Dialect.h"

#include <algorithm>

namespace BDA {

namespace Dialect = N4VEditorMidi::Dialect;

BulkExecuter::BulkExecuter(JobHolder* jobHolder_, CMA::JobTools* jobTools_, CMA::TemporaryCoreModel* temporaryModel_,
                           ExecuterState* state_, std::uint32_t dataLength_)
    : jobHolder(jobHolder_)
    , jobTools(jobTools_)
    , dataLength(dataLength_)
    , state(state_)
    , temporaryModel(temporaryModel_)
{
}

BulkExecuter::~BulkExecuter() = default;

void BulkExecuter::setBlockInfo(Address blockAddress, std::uint32_t id, std::uint8_t number)
{
    address.assign(blockAddress);
    blockId = id;
    blockNumber = number;
}

std::uint32_t BulkExecuter::getBulkDumpMessage(BulkMessageList& messages)
{
    // After a failure the list still holds its one entry, so callers must go by the result and not
    // by the number of messages.
    messages.clear();
    messages.emplace_back();
    return getBulkDumpMessageImplement(messages.back());
}

std::uint32_t BulkExecuter::getBulkDumpMessageImplement(BulkMessage& message)
{
    message.clear();
    message.reserve(dataLength + Dialect::kBulkFrameSize);
    // Zero-filled because a layout writes just the bytes it names; the others go out as 0.
    std::vector<unsigned char> work(dataLength, 0);
    const std::uint32_t result = execBulkBlock(work.data(), dataLength, BulkMode_Request);
    if (isFailure(result)) {
        BDA_DUMP_ERROR("BDA::BulkExecuter::getBulkDumpMessageImplement", "Bulk create Error !!!");
        return result;
    }
    // Flags of a successful exchange are not passed on.
    return frameBlock(message, work.data(), dataLength, "BDA::BulkExecuter::getBulkDumpMessageImplement");
}

std::uint32_t BulkExecuter::frameBlock(BulkMessage& message, const unsigned char* data, std::uint32_t length,
                                       const char* function)
{
    // Length and data bytes are checked before anything is appended, so these two failures leave
    // the message as it came in. A byte with its top bit set would be read as a MIDI status byte
    // and break the message apart.
    if (length > Dialect::kBulkMaxDataLength) {
        BDA_DUMP_ERROR(function, "error : too much data for one block ! [length = %u]\n", length);
        return Result_Error;
    }
    const unsigned char* bad =
        std::find_if(data, data + length, [](unsigned char b) { return b > Dialect::kDataMask; });
    if (bad != data + length) {
        BDA_DUMP_ERROR(function, "error : data byte above 7F ! [ %02x %02x %02x ] [offset = %u, value = 0x%02x]\n",
                       address.getHi(), address.getMid(), address.getLo(), static_cast<unsigned>(bad - data), *bad);
        return Result_Error;
    }
    const std::uint32_t result = putMessageHead(message);
    if (isFailure(result))
        return result;
    const std::uint32_t count = length + Dialect::kBulkCountOverhead;
    message.push_back(Dialect::bulkCountHigh(count));
    message.push_back(Dialect::bulkCountLow(count));
    message.push_back(Dialect::kModelId[2]);
    message.push_back(address.getHi());
    message.push_back(address.getMid());
    message.push_back(address.getLo());
    message.insert(message.end(), data, data + length);
    // The two bytes added to the size are the checksum and F7, which are still to come, so the
    // call gets the length of the finished message. A header without data has 11 bytes here and
    // passes 13.
    message.push_back(Utility::calcCheckSum(message.data(), static_cast<std::uint32_t>(message.size() + 2)));
    message.push_back(Dialect::kEnd);
    return Result_Success;
}

std::uint32_t BulkExecuter::setBulkDumpMessage(const unsigned char* data, std::uint32_t length)
{
    // Null with length 0 is accepted and gives an empty copy, as headers and footers carry no
    // data.
    if (data == nullptr && length != 0)
        return Result_Error;
    // The exchange takes a writable buffer; a received block is only read.
    std::vector<unsigned char> copy(data, data + length);
    // The result goes back whole, flags included, so a footer's Result_FooterDone reaches the
    // caller.
    return execBulkBlock(copy.data(), length, BulkMode_Receive);
}

std::uint8_t BulkExecuter::getBlockNumber()
{
    return blockNumber;
}

std::uint32_t BulkExecuter::getBlockId()
{
    return blockId;
}

std::uint32_t BulkExecuter::getDataLength()
{
    return dataLength;
}

// Without a shared state the getters answer false and part 0, and the setters do nothing.
bool BulkExecuter::isUseEditBuffer()
{
    return state != nullptr && state->useEditBuffer != 0;
}

void BulkExecuter::setUseEditBuffer(bool use)
{
    if (state != nullptr)
        state->useEditBuffer = use ? 1 : 0;
}

std::uint8_t BulkExecuter::getPartNumber()
{
    return state != nullptr ? state->partNumber : 0;
}

void BulkExecuter::setPartNumber(std::uint8_t part)
{
    if (state != nullptr)
        state->partNumber = part;
}

void BulkExecuter::forgetPartVoiceOnly()
{
    if (state != nullptr)
        state->partVoiceOnly = ExecuterState::kNoPart;
}

std::uint32_t BulkExecuter::execBulkBlock(unsigned char*, std::uint32_t, BulkMode)
{
    return Result_Error;
}

// Effect fields are 16 bits wide, so the 8-bit group is null here; the A/D and EQ blocks below
// pass it the other way round.
void BulkExecuter::execEffectBlock(ModelSrv::ModelParameters<std::uint16_t>& group, unsigned char* data, BulkMode mode)
{
    detail::exchangeFields(detail::kEffectLayout, nullptr, &group, data, mode);
}

void BulkExecuter::execAdBlock(ModelSrv::ModelParameters<std::uint8_t>& group, unsigned char* data, BulkMode mode)
{
    detail::exchangeFields(detail::kAdLayout, &group, nullptr, data, mode);
}

void BulkExecuter::execEqBlock(ModelSrv::ModelParameters<std::uint8_t>& group, unsigned char* data, BulkMode mode)
{
    detail::exchangeFields(detail::kEqLayout, &group, nullptr, data, mode);
}

std::uint32_t BulkExecuter::putMessageHead(BulkMessage& message)
{
    message.push_back(Dialect::kStart);
    message.push_back(Dialect::kMakerId);
    std::uint8_t nibble = 0;
    // The device number is asked for after two bytes are already in the message, which is why a
    // failure here leaves F0 43 behind.
    if (jobTools == nullptr || Utility::getDeviceNumber(*jobTools, &nibble) == CMA::DeviceNumber_Off)
        return Result_Error;
    message.push_back(Dialect::deviceByte(Dialect::kKindBulkDump, nibble));
    message.push_back(Dialect::kModelId[0]);
    message.push_back(Dialect::kModelId[1]);
    return Result_Success;
}

} // namespace BDA
