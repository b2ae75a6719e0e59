// Hands arbitrary bytes, as a message from the instrument, to the bulk
// classification and the checksum functions, under a device setting and a
// receive switch taken from the first input byte.
//
// Checked: nothing is read outside the message (AddressSanitizer watches an
// exact-size copy), the type is one classification gives, an accepted dump
// has the length its count declares, ends in F7 and carries only data bytes,
// and the checksum test agrees with an independent sum.

#include "bulkdump/MessageCheck.h"
#include "bulkdump/Utility.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/TemporaryCoreModel.h"
#include "parammodel/jobs/JobTools.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/FuzzRequire.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using FuzzSupport::require;

namespace {

constexpr CMA::CoreModelSpec kSpec{
    {16, 2, 2}, {16, 2, 73}, {1, 2, 1}, {1, 1, 1}, {0, 2, 2, 0, 6}, {4}, {12}, false,
};

struct Settings {
    CMA::TemporaryCoreModel models{nullptr, kSpec};
    CMA::JobTools tools{&models, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    // The lines of refusals are not what is checked here.
    JSTD::JDebug::Capture quiet;

    void apply(std::uint8_t selector)
    {
        std::uint8_t device = static_cast<std::uint8_t>((selector & 0x1F) % 18);
        std::uint8_t receive = (selector >> 7) & 1;
        auto& params = models.getSystemModel()->system.param8;
        params.writeValue(&device, BDA::Utility::Param_DeviceNumber, false);
        params.writeValue(&receive, BDA::Utility::Param_BulkReceiveSwitch, false);
        quiet.take();
    }
};

bool checkSumHolds(const unsigned char* bytes, std::uint32_t length)
{
    if (length < 7)
        return false;
    const std::uint32_t count = (static_cast<std::uint32_t>(bytes[5] & 0x7F) << 7) | (bytes[6] & 0x7F);
    if (count < 4 || length != count + 9)
        return false;
    unsigned sum = 0;
    for (std::uint32_t i = 7; i < length - 2; ++i)
        sum += bytes[i];
    return bytes[length - 2] == ((128 - sum % 128) % 128);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Settings settings;
    if (size == 0)
        return 0;
    settings.apply(data[0]);
    const std::uint32_t length = static_cast<std::uint32_t>(size - 1);
    std::unique_ptr<unsigned char[]> message(new unsigned char[length > 0 ? length : 1]);
    for (std::uint32_t i = 0; i < length; ++i)
        message[i] = data[i + 1];
    const unsigned char* bytes = length > 0 ? message.get() : nullptr;

    const BDA::BulkMsgType type = BDA::classifyBulkMessage(settings.tools, bytes, length);
    require(type <= BDA::BulkMsg_FormatError, "classification gives 0 to 11");
    if (type == BDA::BulkMsg_Dump) {
        require(checkSumHolds(bytes, length), "an accepted dump has its length and checksum");
        require(bytes[length - 1] == 0xF7, "an accepted dump ends in F7");
        for (std::uint32_t i = 1; i + 1 < length; ++i)
            require(bytes[i] <= 0x7F, "an accepted dump carries only data bytes");
    }
    if (bytes != nullptr)
        require(BDA::Utility::isCorrectCheckSum(bytes, length) == checkSumHolds(bytes, length),
                "the checksum test agrees with an independent sum");
    BDA::Utility::calcCheckSum(bytes, length);
    settings.quiet.take();
    return 0;
}
