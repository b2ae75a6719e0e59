/*
 * Moves the master and remote blocks of a bulk dump between their bytes and the parameter models,
 * in the direction the mode gives. An execBulkBlock first fetches its model, then has checkLength
 * compare the length, and only after that touches data, because the byte positions in the tables
 * are fixed and assume a block of full size. Names go through readWriteName, single bytes through
 * the LayoutField tables, and packed nibbles and bits through calls of their own. Zones and
 * controllers also test their index before the exchange.
 */
#include "bulkdump/MasterRemoteExecuters.h"

#include "bulkdump/BulkResults.h"
#include "bulkdump/DebugLog.h"
#include "bulkdump/SharedLayouts.h"
#include "parammodel/MasterParameterModel.h"
#include "parammodel/RemoteParameterModel.h"
#include "parammodel/TemporaryCoreModel.h"
#include "parammodel/jobs/JobTools.h"

namespace BDA {

namespace {

using detail::byteAt;
using detail::FieldForm;
using detail::LayoutField;

// Master common (32 bytes): name of 20, reserved 20-24, then parameters
// 0-4, the two knob functions as a nibble pair (30), parameter 7.
constexpr std::uint32_t kMasterNameLength = 20;
constexpr std::array<LayoutField, 6> kMasterCommon = {{
    byteAt(25, 0),
    byteAt(26, 1),
    byteAt(27, 2),
    byteAt(28, 3),
    byteAt(29, 4),
    byteAt(31, 7),
}};
// Byte 30 has no entry in the table above because it holds two values; parameters 5 and 6 share it
// and are exchanged by a separate call.
constexpr std::uint8_t kKnobFunctions = 30;

// Master zone (16 bytes): byte 0 carries the channel and two switches,
// bytes 11-13 bit flags; the rest are bytes.
constexpr std::array<LayoutField, 11> kMasterZone = {{
    byteAt(1, 3),
    byteAt(2, 4),
    byteAt(3, 5),
    byteAt(4, 6),
    byteAt(6, 7),
    byteAt(7, 8),
    byteAt(8, 9),
    byteAt(9, 10),
    byteAt(10, 11),
    byteAt(14, 31),
    byteAt(15, 32),
}};
// Bytes the table leaves out: 0 and 11-13 are packed and go through the bit table and the channel
// code, while 5 is not exchanged. Together with the 11 positions above they make up the 16 bytes,
// so a byte that becomes a field must leave this list.
constexpr std::array<std::uint8_t, 5> kMasterZoneOther = {0, 5, 11, 12, 13};
static_assert(detail::coversExactly(kMasterZone, kMasterZoneOther, 16));

// A switch parameter kept as a single bit: position is the byte within the block, mask picks the
// bit. {13, 24, 0x01} ties parameter 24 to bit 0 of byte 13.
struct BitField {
    std::uint8_t position;
    std::uint16_t parameter;
    unsigned char mask;
};
// Byte 11 carries parameter 16 in bit 2, parameters 14 and 15 in bits 3
// and 4, as the instrument lays them out.
constexpr std::array<BitField, 21> kMasterZoneBits = {{
    {0, 1, 0x10},   {0, 2, 0x20},   {11, 12, 0x01}, {11, 13, 0x02}, {11, 16, 0x04}, {11, 14, 0x08}, {11, 15, 0x10},
    {12, 17, 0x01}, {12, 18, 0x02}, {12, 19, 0x04}, {12, 20, 0x08}, {12, 21, 0x10}, {12, 22, 0x20}, {12, 23, 0x40},
    {13, 24, 0x01}, {13, 25, 0x02}, {13, 26, 0x04}, {13, 27, 0x08}, {13, 28, 0x10}, {13, 29, 0x20}, {13, 30, 0x40},
}};
// Has no table entry, as it fills the low nibble of byte 0 beside the switches of parameters 1 and
// 2.
constexpr std::uint16_t kTransmitChannel = 0;

// Remote common (27 bytes): template name of 13, instrument name of 12,
// two parameters. Remote controller (26 bytes): id of 9, name of 15, two
// parameters.
constexpr std::array<LayoutField, 2> kRemoteCommon = {{byteAt(25, 0), byteAt(26, 1)}};
constexpr std::array<LayoutField, 2> kRemoteController = {{byteAt(24, 0), byteAt(25, 1)}};

} // namespace

// Looked up again for each block, so the choice between edit buffer and temporary model is the one
// in force at that moment. A missing source gives null, which the caller turns into Result_Error.
CMA::MasterParameterModel* BulkExecuterMasterRemoteBase::masterModel()
{
    if (isUseEditBuffer())
        return jobTools != nullptr ? jobTools->getMasterModel() : nullptr;
    return temporaryModel != nullptr ? temporaryModel->getMasterModel() : nullptr;
}

CMA::RemoteParameterModel* BulkExecuterMasterRemoteBase::remoteModel()
{
    if (isUseEditBuffer())
        return jobTools != nullptr ? jobTools->getRemoteModel() : nullptr;
    return temporaryModel != nullptr ? temporaryModel->getRemoteModel() : nullptr;
}

// The log line carries the file and line of this helper, so function is what identifies the
// executer. The format must take two unsigned values; 30 bytes where 32 are due prints 20 and 1e.
std::uint32_t BulkExecuterMasterRemoteBase::checkLength(std::uint32_t length, const char* function, const char* format)
{
    if (length == getDataLength())
        return Result_Success;
    detail::dumpErrorAt(__FILE__, __LINE__, function, format, getDataLength(), length);
    return Result_WrongLength;
}

std::uint32_t BulkExecuterMasterCommon::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    constexpr const char* function = "BDA::BulkExecuterMasterCommon::execBulkBlock";
    CMA::MasterParameterModel* master = masterModel();
    if (master == nullptr) {
        BDA_DUMP_ERROR(function, "Temporary Model is NULL !!!\n");
        return Result_Error;
    }
    const std::uint32_t checked =
        checkLength(length, function, "error : invalid length. (Master Common): correct = [%02x], data = [%02x]\n");
    if (checked != Result_Success)
        return checked;
    readWriteName(master->common.name, master, kMasterNameLength, data, mode);
    // The two pointers are the 8-bit and the 16-bit group. This layout has single bytes only, so
    // the second one is null.
    detail::exchangeFields(kMasterCommon, &master->common.param8, nullptr, data, mode);
    readWriteParamsAsNibbles(master->common.param8, 5, 6, data + kKnobFunctions, mode);
    return Result_Success;
}

std::uint8_t BulkExecuterMasterZone::getSubNumber()
{
    return getBlockNumber();
}

std::uint32_t BulkExecuterMasterZone::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    constexpr const char* function = "BDA::BulkExecuterMasterZone::execBulkBlock";
    CMA::MasterParameterModel* master = masterModel();
    if (master == nullptr) {
        BDA_DUMP_ERROR(function, "error :model is NULL !\n");
        return Result_Error;
    }
    const std::uint32_t checked =
        checkLength(length, function, "error : invalid length. (Master Zone): correct = [%02x], data = [%02x]\n");
    if (checked != Result_Success)
        return checked;
    const std::uint8_t zone = getSubNumber();
    // An index past the model's zones fails without a log line, before the element is reached.
    if (zone >= master->zone.getElementCount())
        return Result_Error;
    auto& params = master->zone[zone].param8;
    // Byte 0 packs the channel in bits 0-3 and two switches in bits 4 and 5. A received 0x35 gives
    // channel 5 and sets parameters 1 and 2.
    if (mode == BulkMode_Receive) {
        writeParam<std::uint8_t>(params, kTransmitChannel, static_cast<std::uint8_t>(data[0] & 0x0F));
    }
    for (const BitField& bit : kMasterZoneBits)
        readWriteParamAsBit(params, bit.parameter, bit.mask, data + bit.position, mode);
    // The channel is joined by OR so that the switch bits from the loop above survive: channel 5
    // with both switches on gives 0x35. OR cannot clear bits, so the low nibble has to be zero on
    // entry.
    if (mode == BulkMode_Request) {
        std::uint8_t channel = 0;
        readParam(params, kTransmitChannel, channel);
        data[0] = static_cast<unsigned char>(data[0] | (channel & 0x0F));
    }
    detail::exchangeFields(kMasterZone, &params, nullptr, data, mode);
    return Result_Success;
}

std::uint32_t BulkExecuterRemoteCommon::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    constexpr const char* function = "BDA::BulkExecuterRemoteCommon::execBulkBlock";
    CMA::RemoteParameterModel* remote = remoteModel();
    if (remote == nullptr) {
        BDA_DUMP_ERROR(function, "Temporary Model is NULL !!!\n");
        return Result_Error;
    }
    const std::uint32_t checked =
        checkLength(length, function, "error : wrong data length. (Remote Common): Correct = [%02x], Data = [%02x]\n");
    if (checked != Result_Success)
        return checked;
    readWriteName(remote->common.templateName, remote, 13, data, mode);
    // The second name starts directly behind the 13 bytes of the first and ends at byte 24, which
    // leaves 25 and 26 for the two parameters.
    readWriteName(remote->common.vstiName, remote, 12, data + 13, mode);
    detail::exchangeFields(kRemoteCommon, &remote->common.param8, nullptr, data, mode);
    return Result_Success;
}

std::uint8_t BulkExecuterRemoteController::getSubNumber()
{
    return getBlockNumber();
}

std::uint32_t BulkExecuterRemoteController::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    constexpr const char* function = "BDA::BulkExecuterRemoteController::execBulkBlock";
    CMA::RemoteParameterModel* remote = remoteModel();
    if (remote == nullptr) {
        BDA_DUMP_ERROR(function, "Temporary Model is NULL !!!\n");
        return Result_Error;
    }
    const std::uint32_t checked = checkLength(
        length, function, "error : wrong data length. (Remote Controller): Correct = [%02x], Data = [%02x]\n");
    if (checked != Result_Success)
        return checked;
    const std::uint8_t controller = getSubNumber();
    // Tested before the element is taken, so a controller number the model does not have changes
    // nothing.
    if (controller >= remote->controllers.getElementCount())
        return Result_Error;
    auto& node = remote->controllers[controller];
    readWriteName(node.parameterId, remote, 9, data, mode);
    readWriteName(node.parameterName, remote, 15, data + 9, mode);
    detail::exchangeFields(kRemoteController, &node.param8, nullptr, data, mode);
    return Result_Success;
}

} // namespace BDA
