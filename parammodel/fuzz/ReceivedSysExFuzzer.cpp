// Hands arbitrary addresses, data and lengths to both entry points of the
// received-message handler tree, on an engine whose port manager keeps only
// the direct carrier.
//
// Input: byte 0 picks the general state and the entry point, byte 1 the
// sender's group id, the rest is the message from its high address byte on
// (the length is the fuzzer's). Checked: the handlers read nothing beyond
// the message (AddressSanitizer sees the copy's exact end), every answer is
// one of the tree's results, and the output group id is back where it was.

#include "modeltree/StateTypes.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/messaging/received/SysExHandlerTree.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FuzzRequire.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

using FuzzSupport::require;

namespace {

CMA::Testing::Engine* engine = nullptr;

constexpr std::uint32_t States[] = {
    StmcSrv::StateTyp_GeneralMain,  StmcSrv::StateTyp_GeneralVoice, StmcSrv::StateTyp_GeneralPerformance,
    StmcSrv::StateTyp_GeneralMulti, StmcSrv::StateTyp_GeneralDemo,  StmcSrv::StateTyp_GeneralSong,
};

bool known(std::uint32_t result)
{
    return result == CMA::JOB::Result_Success || result == CMA::JOB::Result_DoNothing ||
           result == CMA::JOB::Result_CurrentStateError || result == CMA::JOB::Result_VoiceTypeError ||
           result == CMA::JOB::Result_ArgumentError;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("EVTSRV_STOP_FIFO", "1", 1);
    setenv("EVTSRV_STOP_SOCKET", "1", 1);
    setenv("EVTSRV_STOP_THREAD", "1", 1);
    setenv("EVTSRV_STOP_CGCP", "1", 1);
    engine = new CMA::Testing::Engine;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size < 2)
        return 0;
    CMA::Assistant& assistant = engine->assistant;
    engine->enterState(States[(bytes[0] >> 1) % std::size(States)]);
    // An exact copy, so that a read past the message is caught.
    const std::size_t length = size - 2;
    std::unique_ptr<std::uint8_t[]> message(new std::uint8_t[length == 0 ? 1 : length]);
    std::copy(bytes + 2, bytes + size, message.get());
    const std::uint8_t* address = length == 0 ? nullptr : message.get();

    const std::uint16_t before = assistant.currentGroupId();
    assistant.suspendOutputMidi(bytes[1] & 0x3F);
    CMA::SystemExclusiveHolder& holder = *assistant.getSystemExclusiveHolder();
    const std::uint32_t result = (bytes[0] & 1) != 0 ? holder.receivedRequest(&assistant, address, length)
                                                     : holder.receivedParameterChange(&assistant, address, length);
    assistant.resumeOutputMidi();
    require(known(result), "a result of the tree");
    require(assistant.currentGroupId() == before, "the group id is restored");
    engine->bridge.commonMessages.clear();
    engine->bridge.channelMessages.clear();
    engine->bridge.tgCommands.clear();
    return 0;
}
