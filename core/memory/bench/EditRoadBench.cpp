// The memory as the windows use it: brought up by its own initialisation
// (the factory's content, the model bridge, the facade, the receive
// machinery), with both MIDI proxies attached.
//
// BM_EditRoad: one edit as a widget writes it (MAPI_setIndParam with every
// sender bit and post action 1) on a synchronised memory, up to the editor
// proxy's write of its one parameter change. Goal: 250 ns an edit.
// BM_MemoryWithBothProxiesUp: a memory made, both proxies attached, and
// released again. Goal: 150 ms.

#include "core/memory/N4VIMemAPI.h"
#include "tests/support/SettingsSandbox.h"
#include "transport/MIDIReader.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

constexpr std::uint32_t kAllSenders = 0xFFFFFFFFu;
constexpr std::int16_t kEditorStateBlock = 202;
constexpr std::int16_t kOnlineParam = 3;
constexpr int kSynchronised = 2;

class FullMemory final : public N4VIMemAPI {
public:
    static FullMemory* make()
    {
        auto* memory = new FullMemory;
        finishConstruction(memory);
        return memory;
    }
};

// Counts the parameter changes written to it and keeps nothing.
class CountingProxy final : public TMIDIProxyInOut {
public:
    int read(int, const void*, bool, bool) override { return 0; }
    bool write(int length, const void* data) override
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        // F0 43 1n 7F 1C ...: a parameter change of this model.
        if (length > 6 && bytes[0] == 0xF0 && (bytes[2] & 0xF0) == 0x10)
            ++changes;
        return true;
    }
    QUuid portIdentity(int) override { return {}; }
    bool openPorts(const QUuid&, const QUuid&) override { return true; }
    void setNormalPort(bool) override {}
    void closePorts() override {}

    std::int64_t changes = 0;
};

void ensureApplication()
{
    if (QApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "core_memory_edit_road_bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: deleted among the static objects at exit, it would
    // outlive parts of Qt it needs.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

// range(0): 0 the system master volume (1 1 0), 1 part 11's reverb send
// (37 15 10).
void BM_EditRoad(benchmark::State& state)
{
    ensureApplication();
    SettingsSandbox sandbox;
    CountingProxy normal;
    CountingProxy editor;
    FullMemory* memory = FullMemory::make();
    memory->MAPI_setMIDIProxy(&normal, nullptr, 0, nullptr);
    memory->MAPI_setMIDIProxy(&editor, nullptr, 1, nullptr);
    QCoreApplication::processEvents();
    memory->MAPI_setIndParam(kEditorStateBlock, kOnlineParam, 0, kSynchronised, kAllSenders, IMemAPI::ePostNotify);
    const bool part = state.range(0) != 0;
    const std::int16_t block = part ? 37 : 1;
    const std::int16_t param = part ? 15 : 1;
    const std::int16_t channel = part ? 10 : 0;
    int value = 0;
    const std::int64_t before = editor.changes;
    for (auto _ : state) {
        value = value == 100 ? 20 : value + 1;
        benchmark::DoNotOptimize(
            memory->MAPI_setIndParam(block, param, channel, value, kAllSenders, IMemAPI::ePostNotify));
    }
    const std::int64_t changes = editor.changes - before;
    memory->MAPI_setMIDIProxy(nullptr, nullptr, 0, nullptr);
    memory->MAPI_setMIDIProxy(nullptr, nullptr, 1, nullptr);
    memory->Release();
    QCoreApplication::processEvents();
    state.SetItemsProcessed(state.iterations());
    state.counters["changesPerEdit"] =
        static_cast<double>(changes) / static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
    if (changes != static_cast<std::int64_t>(state.iterations()))
        state.SkipWithError("not one parameter change per edit reached the editor proxy");
}
BENCHMARK(BM_EditRoad)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MemoryWithBothProxiesUp(benchmark::State& state)
{
    ensureApplication();
    SettingsSandbox sandbox;
    CountingProxy normal;
    CountingProxy editor;
    bool attached = true;
    for (auto _ : state) {
        FullMemory* memory = FullMemory::make();
        attached &= memory->MAPI_setMIDIProxy(&normal, nullptr, 0, nullptr) == 0;
        attached &= memory->MAPI_setMIDIProxy(&editor, nullptr, 1, nullptr) == 0;
        attached &= memory->MAPI_getMIDIProxy(0) == &normal && memory->MAPI_getMIDIProxy(1) == &editor;
        memory->MAPI_setMIDIProxy(nullptr, nullptr, 0, nullptr);
        memory->MAPI_setMIDIProxy(nullptr, nullptr, 1, nullptr);
        memory->Release();
        QCoreApplication::processEvents();
    }
    if (!attached)
        state.SkipWithError("a proxy was not attached");
}
BENCHMARK(BM_MemoryWithBothProxiesUp)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

} // namespace
