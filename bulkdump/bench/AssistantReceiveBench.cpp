// Receiving whole transfers the way the editor core hands them over: each
// message classified by checkBulkDumpMessage and taken by receiveBulkDump,
// on the engine with its content server. The transfers are the editor's
// own answers for a voice holding random in-range values, built once
// outside the timing: a voice edit buffer reflected into part 0, and the
// same voice stored as a user voice.

#include "bulkdump/BulkMsgType.h"
#include "bulkdump/tests/RandomModels.h"
#include "bulkdump/tests/TransferFixture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>

namespace {

using BulkTest::Messages;

struct Sides {
    Sides()
    {
        sender.enter(StmcSrv::StateTyp_GeneralVoice);
        receiver.enter(StmcSrv::StateTyp_GeneralVoice);
        CMA::Assistant& a = sender.engine.assistant;
        std::mt19937 random(3);
        BulkTest::randomizeVoice(*a.getVoiceModel(0), *a.getMultiModel(), *a.getArpeggioModel(), 0, random,
                                 "Bench Voice");
        editBuffer = sender.ask(0x0E, 0x0F, 0x00);
        userVoice = BulkTest::retargeted(editBuffer, 0x0A, 0x02);
    }

    BulkTest::Side sender;
    BulkTest::Side receiver;
    Messages editBuffer;
    Messages userVoice;
};

// Every message classified as a dump and taken, the transfer closed.
bool receiveAll(BulkTest::Side& side, const Messages& transfer)
{
    bool taken = true;
    for (const TestSupport::Bytes& m : transfer)
        taken = side.core.receive(m) == BDA::BulkMsg_Dump && taken;
    return taken && side.core.assistant.getCurrentMessageId() == 0;
}

void receiveTransfer(benchmark::State& state, bool store)
{
    static const std::unique_ptr<Sides> sides = std::make_unique<Sides>();
    const Messages& transfer = store ? sides->userVoice : sides->editBuffer;
    if (transfer.size() < 3) {
        state.SkipWithError("the transfer could not be built");
        return;
    }
    for (auto _ : state) {
        if (!receiveAll(sides->receiver, transfer)) {
            state.SkipWithError("a message of the transfer was refused");
            return;
        }
    }
    state.counters["messages"] = static_cast<double>(transfer.size());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(transfer.size()));
}

void BM_ReceiveVoiceEditBuffer(benchmark::State& state)
{
    receiveTransfer(state, false);
}

void BM_ReceiveAndStoreUserVoice(benchmark::State& state)
{
    receiveTransfer(state, true);
}

} // namespace

BENCHMARK(BM_ReceiveVoiceEditBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiveAndStoreUserVoice)->Unit(benchmark::kMillisecond);
