// Received parameter changes through the handler tree in Multi, under the
// sender's group id as the receive dispatch pushes it, over every parameter
// address the multi areas answer (mixed), each with an in-range value.

#include "modeltree/StateTypes.h"
#include "parammodel/messaging/received/SysExHandlerTree.h"
#include "tests/support/EngineFixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

using Message = std::vector<std::uint8_t>;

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
    CMA::Testing::Engine engine;
    engine.enterState(StmcSrv::StateTyp_GeneralMulti);
    CMA::Assistant& assistant = engine.assistant;
    CMA::SystemExclusiveHolder& holder = *assistant.getSystemExclusiveHolder();
    const std::vector<Message> messages = multiMessages(holder);
    std::size_t next = 0;
    for (auto _ : state) {
        const Message& message = messages[next];
        next = next + 1 == messages.size() ? 0 : next + 1;
        assistant.suspendOutputMidi(7);
        benchmark::DoNotOptimize(holder.receivedParameterChange(&assistant, message.data(), message.size()));
        assistant.resumeOutputMidi();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["addresses"] = static_cast<double>(messages.size());
}
BENCHMARK(BM_ReceivedChangesInMulti);

} // namespace
