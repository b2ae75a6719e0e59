// Receiving whole transfers the way the editor core hands them over: each
// message classified by checkBulkDumpMessage and taken by receiveBulkDump,
// on the engine with its content server. The transfers are the editor's
// own answers for models holding random in-range values, built once
// outside the timing: a full sync into multi state, a voice edit buffer
// reflected into part 0, and the same voice stored as a user voice.

#include "bulkdump/BulkMsgType.h"
#include "bulkdump/Utility.h"
#include "bulkdump/tests/RandomModels.h"
#include "bulkdump/tests/TransferFixture.h"
#include "modeltree/StateTypes.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"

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

// A full sync as the instrument answers the editor: the system blocks, the
// multi edit buffer and the sixteen part voices (parts 3 and 9 drum
// voices), into an engine in multi state with every updater attached, each
// footer reflecting its part; the receiving bridge is like the editor
// core's, which tone-generator commands do not leave.
constexpr std::uint8_t kDrumParts[] = {3, 9};
constexpr std::uint8_t kSystemBlocks[][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x05, 0x00}, {0x00, 0x06, 0x00}, {0x00, 0x20, 0x00}, {0x00, 0x21, 0x00}};

bool isDrumPart(std::uint16_t part)
{
    return part == kDrumParts[0] || part == kDrumParts[1];
}

// The parts play voices of a normal bank (3F 05), the drum parts of the
// drum bank (3F 20).
void playBanks(CMA::Assistant& a)
{
    for (std::uint16_t part = 0; part < 16; ++part) {
        const std::uint8_t bank[2] = {0x3F, static_cast<std::uint8_t>(isDrumPart(part) ? 0x20 : 0x05)};
        auto& voice = a.getMultiModel()->parts[part].voice;
        voice.writeValue(&bank[0], 0, false);
        voice.writeValue(&bank[1], 1, false);
        a.getVoiceModel(part)->initialize(isDrumPart(part) ? 1 : 0, false);
    }
}

struct FullSync {
    FullSync()
    {
        sender.enter(StmcSrv::StateTyp_GeneralMulti);
        receiver.enter(StmcSrv::StateTyp_GeneralMulti);
        CMA::Assistant& a = sender.engine.assistant;
        std::mt19937 random(7);
        BulkTest::randomizeMulti(*a.getMultiModel(), *a.getArpeggioModel(), 16, random);
        playBanks(a);
        playBanks(receiver.engine.assistant);
        for (std::uint16_t part = 0; part < 16; ++part)
            BulkTest::randomizeVoice(*a.getVoiceModel(part), *a.getMultiModel(), *a.getArpeggioModel(), part, random,
                                     "Sync Voice");
        BulkTest::randomize(a.getSystemModel()->system.param8, random);
        // The receiving engine's device number and switch stay as they are.
        sender.setSystem(BDA::Utility::Param_DeviceNumber, 0);
        sender.setSystem(BDA::Utility::Param_BulkReceiveSwitch, 1);
        const auto add = [&](const Messages& answer) {
            if (answer.empty())
                complete = false;
            messages.insert(messages.end(), answer.begin(), answer.end());
        };
        for (const auto& address : kSystemBlocks)
            add(sender.ask(address[0], address[1], address[2]));
        add(sender.ask(0x0E, 0x5F, 0x00));
        for (std::uint8_t part = 0; part < 16; ++part)
            add(sender.ask(0x0E, 0x30, part));
    }

    BulkTest::Side sender;
    // Its bridge drops tone-generator commands, as the editor core's does.
    BulkTest::Side receiver{ContentTest::SmallCapacities, CMA::Testing::Engine::TgCommands::Dropped};
    Messages messages;
    bool complete = true;
};

void BM_ReceiveFullSyncIntoMulti(benchmark::State& state)
{
    static const std::unique_ptr<FullSync> sync = std::make_unique<FullSync>();
    if (!sync->complete || sync->messages.size() < 16 * 3) {
        state.SkipWithError("the sync could not be built");
        return;
    }
    for (auto _ : state) {
        if (!receiveAll(sync->receiver, sync->messages)) {
            state.SkipWithError("a message of the sync was refused");
            return;
        }
        // The test bridge keeps what the engine sends; the product's hands
        // it on.
        state.PauseTiming();
        sync->receiver.engine.clear();
        state.ResumeTiming();
    }
    state.counters["messages"] = static_cast<double>(sync->messages.size());
}

} // namespace

BENCHMARK(BM_ReceiveFullSyncIntoMulti)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiveVoiceEditBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiveAndStoreUserVoice)->Unit(benchmark::kMillisecond);
