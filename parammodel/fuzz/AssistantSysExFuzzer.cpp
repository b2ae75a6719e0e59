// Hands arbitrary system-exclusive messages of any length to the engine's
// received dispatch, in every mode, with every device-number setting and
// source.
//
// Input: byte 0 picks the general state, byte 1 the device-number setting,
// byte 2 the source type; the rest is the message, passed with its exact
// length. Checked: the dispatch reads nothing beyond the message
// (AddressSanitizer sees the copy's exact end), answers ModelRes_Success,
// and leaves the output group and its stack as they were.

#include "parammodel/SystemParameterModel.h"
#include "parammodel/fuzz/AssistantFuzzParts.h"
#include "tests/support/FuzzRequire.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

using FuzzSupport::require;

namespace {

CMA::Testing::Engine* engine = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    engine = AssistantFuzz::makeEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size < 3)
        return 0;
    CMA::Assistant& assistant = engine->assistant;
    engine->enterState(AssistantFuzz::stateOf(bytes[0]));
    const std::uint8_t setting = bytes[1] % 18;
    assistant.getSystemModel()->system.param8.writeValue(&setting, CMA::SystemParameterModel::Param_DeviceNumber,
                                                         false);
    const std::uint16_t source = bytes[2] & 0x1F;

    const std::size_t length = size - 3;
    std::unique_ptr<std::uint8_t[]> message(new std::uint8_t[length == 0 ? 1 : length]);
    std::copy(bytes + 3, bytes + size, message.get());

    const std::uint16_t group = assistant.currentGroupId();
    const std::size_t depth = assistant.getGroupIdTool()->stackDepth();
    const std::uint32_t result = assistant.receiveSystemExclusive(static_cast<std::uint32_t>(length),
                                                                  length == 0 ? nullptr : message.get(), source, 255);
    require(result == ModelSrv::ModelRes_Success, "the dispatch answers success");
    require(assistant.currentGroupId() == group, "the output group is restored");
    require(assistant.getGroupIdTool()->stackDepth() == depth, "the group stack is as it was");
    engine->clear();
    return 0;
}
