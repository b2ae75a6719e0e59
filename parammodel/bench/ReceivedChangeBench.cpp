// Received parameter changes through the handler tree in Multi, under the
// sender's group id as the receive dispatch pushes it, over every parameter
// address the multi areas answer (mixed), each with an in-range value. The
// bridge only counts what the changes send on, so the run measures the
// steady state, not a record that grows with it.

#include "eventports/EventPortManager.h"
#include "modeltree/StateTypes.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "parammodel/messaging/assistant/SendMessageBridge.h"
#include "parammodel/messaging/received/SysExHandlerTree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using Message = std::vector<std::uint8_t>;

constexpr std::uint32_t DirectOnly = EvtSrv::ConBehave_UseNothing & ~EvtSrv::ConBehave_DisableSameAddressArea;

constexpr CMA::CoreModelSpec EditorSpec{
    {16, 2, 2}, {16, 2, 73}, {1, 2, 1}, {1, 1, 1}, {0, 2, 2, 0, 6}, {4}, {12}, true,
};

// Counts what goes out and keeps nothing.
class CountingBridge : public CMA::SendMessageBridge {
public:
    using CMA::SendMessageBridge::sendMIDICommonMessage;
    void sendTgCommand(std::uint32_t command, const std::uint8_t* records) override
    {
        ++tgCommands;
        lastCommand = command;
        benchmark::DoNotOptimize(records);
    }
    void sendMIDIChannelMessage(EvtSrv::MemoryHolder&, std::uint16_t) override { ++messages; }
    void sendMIDICommonMessage(EvtSrv::MemoryHolder&, std::uint16_t) override { ++messages; }
    std::uint64_t tgCommands = 0;
    std::uint64_t messages = 0;
    std::uint32_t lastCommand = 0;
};

// One message per handler of the multi areas: its address, byteCount data
// bytes of value 0 and F7.
std::vector<Message> multiMessages(const CMA::SystemExclusiveHolder& holder)
{
    std::vector<Message> messages;
    for (unsigned high : {0x36u, 0x37u, 0x38u, 0x39u}) {
        for (unsigned mid = 0; mid < 0x80; ++mid) {
            for (unsigned low = 0; low < 0x80; ++low) {
                auto* handler = dynamic_cast<CMA::SysExLowBase*>(holder.handlerAt(
                    static_cast<std::uint8_t>(high), static_cast<std::uint8_t>(mid), static_cast<std::uint8_t>(low)));
                if (handler == nullptr)
                    continue;
                Message message{static_cast<std::uint8_t>(high), static_cast<std::uint8_t>(mid),
                                static_cast<std::uint8_t>(low)};
                message.insert(message.end(), handler->getByteCount(), 0);
                message.push_back(CMA::SysExEnd);
                messages.push_back(message);
            }
        }
    }
    std::shuffle(messages.begin(), messages.end(), std::mt19937{7});
    return messages;
}

void BM_ReceivedChangesInMulti(benchmark::State& state)
{
    setenv("EVTSRV_STOP_FIFO", "1", 1);
    setenv("EVTSRV_STOP_SOCKET", "1", 1);
    setenv("EVTSRV_STOP_THREAD", "1", 1);
    setenv("EVTSRV_STOP_CGCP", "1", 1);
    EvtSrv::EventPortManager manager{DirectOnly};
    CountingBridge bridge;
    CMA::Assistant assistant(&manager, EditorSpec, &bridge, nullptr, nullptr, nullptr, false);
    assistant.getGeneralStateTool()->setGeneralState(StmcSrv::StateTyp_GeneralMulti);
    CMA::SystemExclusiveHolder& holder = *assistant.getSystemExclusiveHolder();
    const std::vector<Message> messages = multiMessages(holder);
    if (messages.empty()) {
        state.SkipWithError("the multi areas answer no address");
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        const Message& message = messages[next];
        next = next + 1 == messages.size() ? 0 : next + 1;
        assistant.suspendOutputMidi(7);
        benchmark::DoNotOptimize(holder.receivedParameterChange(&assistant, message.data(), message.size()));
        assistant.resumeOutputMidi();
    }
    if (bridge.tgCommands == 0)
        state.SkipWithError("no received change reached the tone generator");
    state.SetItemsProcessed(state.iterations());
    state.counters["addresses"] = static_cast<double>(messages.size());
    state.counters["tgCommands"] =
        benchmark::Counter(static_cast<double>(bridge.tgCommands), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReceivedChangesInMulti);

} // namespace
