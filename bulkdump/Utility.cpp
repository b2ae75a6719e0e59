/*
 * Reads two system settings and computes or verifies a bulk dump's checksum. Both settings go
 * through readSystemParam, and a model that cannot be read counts as a refusal. The checksum
 * methods test the length against the declared byte count before they go near the checksum.
 */
#include "bulkdump/Utility.h"

#include "bulkdump/DebugLog.h"
#include "bulkdump/ParamAccess.h"
#include "parammodel/jobs/JobTools.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/sysex/Dialect.h"

namespace BDA {

namespace Dialect = N4VEditorMidi::Dialect;

namespace {

// Enough bytes to read the byte count at 5-6.
constexpr std::uint32_t kCountReadable = Dialect::kBulkCountPos + 2;

// Leaves value untouched on failure, so callers set their own default first.
bool readSystemParam(CMA::JobTools& tools, std::uint16_t index, std::uint8_t& value)
{
    CMA::SystemParameterModel* system = tools.getSystemModel();
    if (system == nullptr)
        return false;
    readParam(system->system.param8, index, value);
    return true;
}

} // namespace

CMA::DeviceNumber Utility::getDeviceNumber(CMA::JobTools& tools, std::uint8_t* deviceNibble)
{
    // Cleared first, so that "all", "off" and a failed read leave 0 behind.
    if (deviceNibble != nullptr)
        *deviceNibble = 0;
    std::uint8_t value = CMA::DeviceNumber_Off;
    if (!readSystemParam(tools, Param_DeviceNumber, value) || value > CMA::DeviceNumber_Off)
        return CMA::DeviceNumber_Off;
    if (value <= CMA::DeviceNumber_Last && deviceNibble != nullptr)
        *deviceNibble = value;
    return static_cast<CMA::DeviceNumber>(value);
}

bool Utility::isBulkReceiveOn(CMA::JobTools& tools)
{
    std::uint8_t value = 0;
    return readSystemParam(tools, Param_BulkReceiveSwitch, value) && value != 0;
}

std::uint8_t Utility::calcCheckSum(const unsigned char* message, std::uint32_t length)
{
    if (message == nullptr || length < kCountReadable) {
        BDA_DUMP_ERROR("BDA::Utility::calcCheckSum", "error : wrong length ! [length = %u]\n", length);
        return 0;
    }
    const std::uint32_t count = Dialect::bulkByteCount(message);
    // The smallest count, 4, needs a length of 13.
    if (length != count + Dialect::kBulkUncountedSize || count < Dialect::kBulkCountOverhead) {
        BDA_DUMP_ERROR("BDA::Utility::calcCheckSum", "error : wrong length ! [length = %u]\n", length);
        return 0;
    }
    return Dialect::bulkCheckSum(static_cast<int>(length), message);
}

bool Utility::isCorrectCheckSum(const unsigned char* message, std::uint32_t length)
{
    // The length test comes first, since the count itself lies in bytes 5-6.
    if (message == nullptr || length < kCountReadable ||
        length < Dialect::bulkByteCount(message) + Dialect::kBulkUncountedSize) {
        JSTD::JDebug::dumpError("Message is too short!!!\n");
        return false;
    }
    const std::uint32_t count = Dialect::bulkByteCount(message);
    const std::uint8_t expected = calcCheckSum(message, length);
    // calcCheckSum answers 0 for a bad length, and 0 can also be a real checksum, so the length is
    // tested again here.
    if (length != count + Dialect::kBulkUncountedSize || count < Dialect::kBulkCountOverhead)
        return false;
    // The checksum is the last byte but one: index 11 of a 13-byte message.
    return message[length - 2] == expected;
}

} // namespace BDA
