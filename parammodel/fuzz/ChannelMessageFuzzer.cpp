// Hands arbitrary channel messages and control changes to the engine's
// receive operations, in every general state, on an engine whose port
// manager keeps only the direct carrier.
//
// Input: a sequence of 5-byte steps: the general state and the operation,
// the channel (any byte: channels 16 and up must read no part), two data
// bytes and the source type. Checked: every answer is one of the two
// results, the output group id is back where it was, no status bit is left
// set, and a control change's model writes stay within the models
// (AddressSanitizer).

#include "modeltree/StateTypes.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FuzzRequire.h"

#include <cstdint>
#include <cstdlib>

using FuzzSupport::require;

namespace {

CMA::Testing::Engine* engine = nullptr;

constexpr std::uint32_t States[] = {
    StmcSrv::StateTyp_GeneralMain,  StmcSrv::StateTyp_GeneralVoice, StmcSrv::StateTyp_GeneralPerformance,
    StmcSrv::StateTyp_GeneralMulti, StmcSrv::StateTyp_GeneralDemo,  StmcSrv::StateTyp_GeneralSong,
};
constexpr std::size_t stateSum = sizeof(States) / sizeof(States[0]);

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("EVTSRV_STOP_FIFO", "1", 1);
    setenv("EVTSRV_STOP_SOCKET", "1", 1);
    setenv("EVTSRV_STOP_THREAD", "1", 1);
    setenv("EVTSRV_STOP_CGCP", "1", 1);
    engine = new CMA::Testing::Engine;
    engine->assistant.getMultiModel()->initialize(false);
    engine->assistant.getSystemModel()->initialize(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    CMA::Assistant& a = engine->assistant;
    const std::uint16_t group = a.currentGroupId();
    for (std::size_t at = 0; at + 5 <= size; at += 5) {
        const std::uint8_t select = bytes[at];
        const std::uint8_t channel = bytes[at + 1];
        const std::uint8_t d1 = bytes[at + 2];
        const std::uint8_t d2 = bytes[at + 3];
        const std::uint16_t source = bytes[at + 4];
        engine->enterState(States[(select >> 3) % stateSum]);
        std::uint32_t result = ModelSrv::ModelRes_Success;
        switch (select & 7) {
        case 0:
            result = a.receiveControlChange(d1 & 0x7F, d2 & 0x7F, source, channel);
            break;
        case 1:
            result = a.receiveProgramChange(channel, d1 & 0x7F, source);
            break;
        case 2:
            result = a.receiveNoteOn(channel, d1 & 0x7F, d2 & 0x7F, source);
            break;
        case 3:
            result = a.receiveNoteOff(channel, d1 & 0x7F, d2 & 0x7F, source);
            break;
        case 4:
            result = a.receivePitchBend(channel, d1 & 0x7F, d2 & 0x7F, source);
            break;
        case 5:
            result = a.receiveAfterTouch(channel, d1 & 0x7F);
            break;
        case 6:
            result = a.receiveRealTimeMessage(d1, source);
            break;
        default:
            // Any controller byte, also beyond 127.
            result = a.receiveControlChange(d1, d2, source, channel);
            break;
        }
        require(result == ModelSrv::ModelRes_Success || result == ModelSrv::ModelRes_DoNothing, "result");
        require(a.currentGroupId() == group, "output group restored");
        require(a.getActionStateTool()->status() == 0, "no status bit left");
    }
    engine->clear();
    return 0;
}
