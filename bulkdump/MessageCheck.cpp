/*
 * Sorts an incoming system-exclusive message into one BulkMsgType by a chain of tests in which the
 * first failure decides. classifyBulkMessage tests start byte, length, maker, model and device
 * number, then hands the two bulk kinds to checkDump or checkRequest. The order matters twice:
 * each test proves what the next one reads, and a message for another model is dropped before a
 * refusal is logged.
 */
#include "bulkdump/MessageCheck.h"

#include "bulkdump/DebugLog.h"
#include "bulkdump/Utility.h"
#include "platform/sysex/Dialect.h"

#include <algorithm>

namespace BDA {

namespace Dialect = N4VEditorMidi::Dialect;

namespace {

// Log lines carry the name of the assistant's method that answers with this result, not of the
// function here.
constexpr const char* kFunction = "BDA::BulkDumpAssistant::checkBulkDumpMessage";
// Reached before the model id and device byte are read, so those fixed positions lie inside the
// message.
constexpr std::uint32_t kMinimumLength = 10;

bool isThisModel(const unsigned char* bytes, unsigned char kind)
{
    // The last id byte sits further back in a bulk dump than in the other kinds, so kind must be
    // known first.
    const unsigned char lastId = bytes[kind == Dialect::kKindBulkDump ? Dialect::kBulkIdPos : Dialect::kIdPos];
    return bytes[3] == Dialect::kModelId[0] && bytes[4] == Dialect::kModelId[1] &&
           (lastId == Dialect::kModelId[2] || lastId == Dialect::kModelIdAlternativeLast);
}

// Everything between F0 and the final F7 is a data byte, and the final F7
// is there.
bool isWellFramed(const unsigned char* bytes, std::uint32_t length)
{
    // The first byte is left out because the caller has tested it. In a 10-byte message bytes 1-8
    // must be data, so an early F7 fails too.
    return bytes[length - 1] == Dialect::kEnd &&
           std::all_of(bytes + 1, bytes + length - 1, [](unsigned char b) { return b <= Dialect::kDataMask; });
}

BulkMsgType checkDump(CMA::JobTools& tools, const unsigned char* bytes, std::uint32_t length)
{
    if (!isWellFramed(bytes, length))
        return BulkMsg_FormatError;
    const std::uint32_t count = Dialect::bulkByteCount(bytes);
    // A count of 4 needs exactly 13 bytes. Framing was tested first, so the count is read from
    // proven data bytes.
    if (count < Dialect::kBulkCountOverhead || length != count + Dialect::kBulkUncountedSize)
        return BulkMsg_FormatError;
    if (!Utility::isBulkReceiveOn(tools)) {
        BDA_DUMP_ERROR(kFunction, "Receive Bulk Sw is OFF !!!\n");
        return BulkMsg_ReceiveOff;
    }
    // The checksum comes last: with the receive switch off, a damaged dump is reported as
    // BulkMsg_ReceiveOff. The received sum is the byte just before F7, bytes[18] in a dump of 20.
    const std::uint8_t correct = Utility::calcCheckSum(bytes, length);
    const unsigned char received = bytes[length - 2];
    if (received == correct)
        return BulkMsg_Dump;
    BDA_DUMP_ERROR(kFunction,
                   "Check Sum Error!: Address=[%02x,%02x,%02x], Received Check Sum=[ 0x%02x ], Correct Check "
                   "Sum=[ 0x%02x ]\n",
                   bytes[Dialect::kBulkAddressPos], bytes[Dialect::kBulkAddressPos + 1],
                   bytes[Dialect::kBulkAddressPos + 2], received, correct);
    return BulkMsg_CheckSumError;
}

BulkMsgType checkRequest(CMA::JobTools& tools, const unsigned char* bytes, std::uint32_t length)
{
    if (length != static_cast<std::uint32_t>(Dialect::kBulkRequestSize) || !isWellFramed(bytes, length))
        return BulkMsg_FormatError;
    if (!Utility::isBulkReceiveOn(tools)) {
        BDA_DUMP_ERROR(kFunction, "Receive Bulk Sw is OFF !!!\n");
        return BulkMsg_ReceiveOff;
    }
    return BulkMsg_Request;
}

} // namespace

BulkMsgType classifyBulkMessage(CMA::JobTools& tools, const unsigned char* bytes, std::uint32_t length)
{
    if (bytes == nullptr || length == 0 || bytes[0] != Dialect::kStart)
        return BulkMsg_NotSysEx;
    if (length < kMinimumLength || bytes[1] != Dialect::kMakerId)
        return BulkMsg_OtherModel;
    const unsigned char kind = Dialect::kindOf(bytes[Dialect::kDeviceBytePos]);
    if (!isThisModel(bytes, kind))
        return BulkMsg_OtherModel;

    const CMA::DeviceNumber setting = Utility::getDeviceNumber(tools, nullptr);
    // Tested ahead of the comparison below, where "off" would otherwise be reported as a wrong
    // device.
    if (setting == CMA::DeviceNumber_Off) {
        BDA_DUMP_ERROR(kFunction, "Device Number is set to [OFF]... so can't send SysExc.\n");
        return BulkMsg_DeviceOff;
    }
    const int nibble = bytes[Dialect::kDeviceBytePos] & Dialect::kDeviceMask;
    // The setting is compared with the nibble directly, so its enum values have to equal the
    // numbers sent in the message.
    if (setting != CMA::DeviceNumber_All && nibble != setting) {
        BDA_DUMP_ERROR(kFunction,
                       "Wrong Device Number... so can't send SysExc. Utility DevNum=[%d], Message Dev Num=[%d]\n",
                       static_cast<int>(setting), nibble);
        return BulkMsg_WrongDevice;
    }

    // The three parameter kinds return without the framing and exact-length tests of the bulk
    // kinds.
    switch (kind) {
    case Dialect::kKindBulkDump:
        return checkDump(tools, bytes, length);
    case Dialect::kKindParameterChange:
        return BulkMsg_ParamChange;
    case Dialect::kKindBulkDumpRequest:
        return checkRequest(tools, bytes, length);
    case Dialect::kKindParameterRequest:
        return BulkMsg_ParamRequest;
    case Dialect::kKindParameterChangeRequest:
        return BulkMsg_Status4;
    default:
        return BulkMsg_FormatError;
    }
}

} // namespace BDA
