/*
 * Applies received dumps to their blocks and answers requests with the messages of the blocks they
 * name. Both receivers cut the address out of the message, let the shared BulkTable find the
 * blocks, and leave the data itself to those blocks. The table remembers the last header it looked
 * up, so messages must come here in the order they arrived. Results are words combined with OR, in
 * which a failure bit ends the work at once.
 */
#include "bulkdump/BulkReceivers.h"

#include "bulkdump/BulkResults.h"
#include "bulkdump/BulkTable.h"
#include "bulkdump/DebugLog.h"
#include "bulkdump/Utility.h"
#include "platform/sysex/Dialect.h"

namespace BDA {

namespace Dialect = N4VEditorMidi::Dialect;

namespace {

// Together these bits make 0x5C04, and one of them in a result is enough for a handshake. A block
// that reports plain success, 0, gets none.
constexpr std::uint32_t kFlagsThatAnswerWithHandshake =
    Result_FooterDone | Result_FileDumpPart | Result_SystemDone | Result_EditorDone | Result_FileDumpDone;

// The caller passes the high byte of its direction: 0x0F for the footer of a dump, 0x0E for the
// header of a request. Thus 0E 60 and 0F 60 belong to the same remote transfer, and its answer
// goes to DevicePort_Remote whatever port the message came from.
bool isRemoteTarget(const unsigned char* address, unsigned char hi)
{
    return address[0] == hi && (address[1] == 0x60 || address[1] == 0x6F);
}

} // namespace

BulkReceiverBase::BulkReceiverBase(BulkTable* table_, CMA::JobTools* jobTools_, BulkDumpBridge* bridge_)
    : table(table_)
    , jobTools(jobTools_)
    , bridge(bridge_)
{
}

BulkReceiverBase::~BulkReceiverBase() = default;

BulkDumpReceiver::BulkDumpReceiver(BulkTable* table_, CMA::JobTools* jobTools_, BulkDumpBridge* bridge_,
                                   MessageModelInterfaceWrapper* messages)
    : BulkReceiverBase(table_, jobTools_, bridge_)
    , handshake{Dialect::kStart, Dialect::kMakerId, Dialect::kKindAcknowledge, Dialect::kAcknowledgeCode, Dialect::kEnd}
    , messageDisplay(messages)
{
}

void BulkDumpReceiver::setBridge(BulkDumpBridge* newBridge)
{
    bridge = newBridge;
}

std::uint32_t BulkDumpReceiver::receiveBulkDump(const unsigned char* message, std::uint32_t length, DevicePortNum port)
{
    constexpr const char* function = "BDA::BulkDumpReceiver::receiveBulkDump";
    // The lower limit also protects the unsigned subtraction further down: a length below
    // kBulkFrameSize would wrap to a huge data length.
    if (message == nullptr || length < static_cast<std::uint32_t>(Dialect::kBulkFrameSize)) {
        BDA_DUMP_ERROR(function, "error : invalid length ! [ length = %d ]", static_cast<int>(length));
        return Result_WrongLength;
    }
    if (bridge == nullptr) {
        BDA_DUMP_ERROR(function, "error : bda bridge is NULL !");
        return Result_Error;
    }
    const unsigned char* at = message + Dialect::kBulkAddressPos;
    // The lookup is not a pure query: a header address becomes the table's current header, which
    // decides whether later data blocks and footers are found.
    BulkBlock* block = table != nullptr ? table->findBulkDump(Address(at[0], at[1], at[2])) : nullptr;
    if (block == nullptr) {
        BDA_DUMP_ERROR(function, "error : not found block [ %02x, %02x, %02x ]", at[0], at[1], at[2]);
        return Result_NotFound;
    }
    const std::uint32_t result = block->setBulkDumpMessage(
        message + Dialect::kBulkDataPos, length - static_cast<std::uint32_t>(Dialect::kBulkFrameSize));
    // Leaves before the flag test, so a block that failed is not acknowledged.
    if (isFailure(result)) {
        BDA_DUMP_ERROR(function, "error : setBulkDumpMessage() ! [ BDAErr = 0x%02x ] ", result);
        return result;
    }
    if ((result & kFlagsThatAnswerWithHandshake) != 0)
        sendDumpHandshake(isRemoteTarget(at, 0x0F) ? DevicePort_Remote : port);
    return result;
}

void BulkDumpReceiver::sendDumpHandshake(DevicePortNum port)
{
    // A dump from another port is still applied to its block, but gets no handshake.
    if ((port != DevicePort_Forward && port != DevicePort_Remote) || bridge == nullptr || jobTools == nullptr)
        return;
    std::uint8_t nibble = 0;
    if (Utility::getDeviceNumber(*jobTools, &nibble) == CMA::DeviceNumber_Off)
        return;
    handshake[Dialect::kDeviceBytePos] = Dialect::deviceByte(Dialect::kKindAcknowledge, nibble);
    bridge->sendBulkDump(handshake.data(), static_cast<std::uint32_t>(handshake.size()), port);
}

BulkRequestReceiver::BulkRequestReceiver(BulkTable* table_, CMA::JobTools* jobTools_, BulkDumpBridge* bridge_,
                                         ContSrv::Work* work_)
    : BulkReceiverBase(table_, jobTools_, bridge_)
    , work(work_)
{
}

void BulkRequestReceiver::setBridge(BulkDumpBridge* newBridge)
{
    bridge = newBridge;
}

std::uint32_t BulkRequestReceiver::receiveBulkRequest(const unsigned char* message, std::uint32_t length,
                                                      DevicePortNum port)
{
    constexpr const char* function = "BDA::BulkRequestReceiver::receiveBulkRequest";
    if (message == nullptr || length != static_cast<std::uint32_t>(Dialect::kBulkRequestSize))
        return Result_WrongLength;
    if (bridge == nullptr) {
        BDA_DUMP_ERROR(function, "error : bda bridge is NULL ! ");
        return Result_Error;
    }
    const unsigned char* at = message + Dialect::kBulkRequestAddressPos;
    BulkBlockHolder blocks;
    if (table == nullptr || table->getBulkBlockHolderForBulkReq(Address(at[0], at[1], at[2]), blocks) != 0) {
        BDA_DUMP_ERROR(function, "error : not found address ! [ %02x %02x %02x ]", at[0], at[1], at[2]);
        return Result_NotFound;
    }
    // The address was valid but has nothing to send, as for a part that plays a sample voice. This
    // is reported apart from Result_NotFound.
    if (blocks.empty())
        return Result_Skip;
    const DevicePortNum sendingPort = isRemoteTarget(at, 0x0E) ? DevicePort_Remote : port;
    std::uint32_t result = Result_Success;
    BulkMessageList messages;
    for (BulkBlock* block : blocks) {
        // The loop stops at the first failure, so a failure bit found here comes from this block.
        // Messages of the blocks before it have already gone out and are not taken back.
        result |= block->getBulkDumpMessage(messages);
        if (isFailure(result)) {
            BDA_DUMP_ERROR(function, "error : getBulkDumpMessage() ! [ BDAErr = 0x%02x ]", result);
            return result;
        }
        for (const BulkMessage& m : messages)
            bridge->sendBulkDump(m.data(), static_cast<std::uint32_t>(m.size()), sendingPort);
    }
    return result;
}

} // namespace BDA
