// An edit from model to wire: a voice common parameter of part 0 written
// through the served voice model, in Voice, through the convert updater the
// engine attaches itself, until the bridge holds the message's bytes.

#include "eventports/EventPortManager.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "parammodel/messaging/assistant/SendMessageBridge.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr std::uint32_t DirectOnly = EvtSrv::ConBehave_UseNothing & ~EvtSrv::ConBehave_DisableSameAddressArea;

constexpr CMA::CoreModelSpec EditorSpec{
    {16, 2, 2}, {16, 2, 73}, {1, 2, 1}, {1, 1, 1}, {0, 2, 2, 0, 6}, {4}, {12}, true,
};

// Reads each message as the editor core's bridge does and keeps its bytes.
class RecordingBridge : public CMA::SendMessageBridge {
public:
    using CMA::SendMessageBridge::sendMIDICommonMessage;
    void sendMIDICommonMessage(EvtSrv::MemoryHolder& message, std::uint16_t) override
    {
        message.rewind();
        const std::uint8_t* payload = message.getPointer();
        const std::uint32_t length = payload[0] | payload[1] << 8 | payload[2] << 16 | std::uint32_t(payload[3]) << 24;
        size = length >= 2 && length - 2 <= bytes.size() ? length - 2 : 0;
        std::memcpy(bytes.data(), payload + 8, size);
        ++messages;
    }
    std::array<std::uint8_t, 64> bytes{};
    std::uint32_t size = 0;
    std::uint64_t messages = 0;
};

void BM_EditToWire(benchmark::State& state)
{
    EvtSrv::EventPortManager manager{DirectOnly};
    RecordingBridge bridge;
    CMA::Assistant assistant(&manager, EditorSpec, &bridge, nullptr, nullptr, nullptr, false);
    assistant.getGeneralStateTool()->setGeneralState(StmcSrv::StateTyp_GeneralVoice);
    auto& block = assistant.getVoiceModel(0)->common.param8;

    // Two values inside the parameter's range, alternating so that every
    // write is a change.
    std::uint8_t value = 1;
    block.writeValue(&value, 5, true);
    bridge.messages = 0;
    for (auto _ : state) {
        value ^= 3;
        block.writeValue(&value, 5, false);
        benchmark::DoNotOptimize(bridge.bytes.data());
    }
    // Exactly one message per edit: none lost, none sent twice.
    if (bridge.messages != static_cast<std::uint64_t>(state.iterations()))
        state.SkipWithError(("edits and messages differ: " + std::to_string(bridge.messages) + " messages for " +
                             std::to_string(state.iterations()) + " edits")
                                .c_str());
}
BENCHMARK(BM_EditToWire);

} // namespace
