// Hands arbitrary bytes, as a message from the instrument, to the bulk
// classification and the checksum functions, and then through the editor
// core's stand-in into the bulk dump assistant of an engine, under a device
// setting, a receive switch and an engine state taken from the first two
// input bytes.
//
// Checked: nothing is read outside the message (AddressSanitizer watches an
// exact-size copy), the type is one classification gives, an accepted dump
// has the length its count declares, ends in F7 and carries only data bytes,
// the checksum test agrees with an independent sum, and every message the
// assistant sends is a whole message of data bytes.

#include "bulkdump/MessageCheck.h"
#include "bulkdump/Utility.h"
#include "modeltree/StateTypes.h"
#include "parammodel/SystemParameterModel.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/BulkDumpStandIn.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FuzzRequire.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using FuzzSupport::require;

namespace {

constexpr std::uint32_t kStates[] = {StmcSrv::StateTyp_Void, StmcSrv::StateTyp_GeneralVoice,
                                     StmcSrv::StateTyp_GeneralPerformance, StmcSrv::StateTyp_GeneralMulti};

struct Rig {
    CMA::Testing::Engine engine{ContentTest::SmallCapacities};
    BDA::Testing::EditorCoreStandIn core{&engine.manager, engine.assistant};
    CMA::JobTools& tools = *engine.assistant.getJobTools();
    // The lines of refusals are not what is checked here.
    JSTD::JDebug::Capture quiet;

    void apply(std::uint8_t selector, std::uint8_t state)
    {
        std::uint8_t device = static_cast<std::uint8_t>((selector & 0x1F) % 18);
        std::uint8_t receive = (selector >> 7) & 1;
        auto& params = engine.assistant.getSystemModel()->system.param8;
        params.writeValue(&device, BDA::Utility::Param_DeviceNumber, false);
        params.writeValue(&receive, BDA::Utility::Param_BulkReceiveSwitch, false);
        engine.enterState(kStates[state % 4]);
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
    static Rig rig;
    if (size < 2)
        return 0;
    rig.apply(data[0], data[1]);
    const std::uint32_t length = static_cast<std::uint32_t>(size - 2);
    std::unique_ptr<unsigned char[]> message(new unsigned char[length > 0 ? length : 1]);
    for (std::uint32_t i = 0; i < length; ++i)
        message[i] = data[i + 2];
    const unsigned char* bytes = length > 0 ? message.get() : nullptr;

    const BDA::BulkMsgType type = BDA::classifyBulkMessage(rig.tools, bytes, length);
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

    // The receive path, and a request for the same address.
    rig.core.bridge->sent.clear();
    if (bytes != nullptr) {
        rig.core.receive(std::vector<unsigned char>(bytes, bytes + length));
        if (length >= 11)
            rig.core.request(bytes[8] & 0x7F, bytes[9] & 0x7F, bytes[10] & 0x7F);
    }
    for (const auto& sent : rig.core.bridge->sent) {
        require(sent.bytes.size() >= 5 && sent.bytes.front() == 0xF0 && sent.bytes.back() == 0xF7,
                "a sent message is whole");
        for (std::size_t i = 1; i + 1 < sent.bytes.size(); ++i)
            require(sent.bytes[i] <= 0x7F, "a sent message carries only data bytes");
    }
    rig.quiet.take();
    return 0;
}
