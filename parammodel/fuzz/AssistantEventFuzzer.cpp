// Sends arbitrary events to the engine's port: any event code with any
// request cells, in every mode.
//
// Input: byte 0 picks the general state, byte 1 the event code (0xFF: the
// next four bytes, least significant first, are the code), byte 2 whether
// a reply buffer is given; the rest is the request's payload, read by the
// job as its cells (the first cell is the sub-operation). Checked: the
// port answers EvtRes_Success or EvtRes_DoNothing, a given reply starts
// with a job result, and the output group and the status bits are left as
// they were.

#include "eventports/MemoryHolder.h"
#include "eventports/ResultCodes.h"
#include "parammodel/fuzz/AssistantFuzzParts.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "tests/support/FuzzRequire.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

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
    std::size_t at = 3;
    std::uint32_t code = bytes[1];
    if (code == 0xFF) {
        if (size < 7)
            return 0;
        code = static_cast<std::uint32_t>(bytes[3]) | static_cast<std::uint32_t>(bytes[4]) << 8 |
               static_cast<std::uint32_t>(bytes[5]) << 16 | static_cast<std::uint32_t>(bytes[6]) << 24;
        at = 7;
    }
    const bool withReply = (bytes[2] & 1) != 0;
    const std::size_t payload = std::min<std::size_t>(size - at, CMA::JOB::ArgumentMemory::Capacity);

    CMA::JOB::ArgumentMemory request(0);
    if (payload != 0)
        std::memcpy(request.getCurrentPointer(static_cast<std::uint32_t>(payload)), bytes + at, payload);
    request.rewind();
    CMA::JOB::ArgumentMemory reply(0);

    const std::uint16_t group = assistant.currentGroupId();
    const std::size_t depth = assistant.getGroupIdTool()->stackDepth();
    const std::uint32_t status = assistant.getActionStateTool()->status();
    const std::uint32_t result = assistant.receiveMain("fuzz", code, &request, withReply ? &reply : nullptr);
    require(result == EvtSrv::EvtRes_Success || result == EvtSrv::EvtRes_DoNothing, "a delivery result");
    if (withReply) {
        reply.rewind();
        std::uint32_t cell = 0;
        require(EvtSrv::readULong(reply, cell), "the reply holds the result cell");
    }
    require(assistant.currentGroupId() == group && assistant.getGroupIdTool()->stackDepth() == depth,
            "the output group is restored");
    require(assistant.getActionStateTool()->status() == status, "the status bits are restored");
    engine->clear();
    return 0;
}
