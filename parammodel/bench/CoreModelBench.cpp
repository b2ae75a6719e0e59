// Start-up of the engine's parameter memory: the served model set built with
// its initialisations (every model served by name, the system and editor
// state initialised, the insertion units assigned) and torn down again.

#include "eventports/EventPortManager.h"
#include "parammodel/CoreModelServer.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::uint32_t DirectOnly = EvtSrv::ConBehave_UseNothing & ~EvtSrv::ConBehave_DisableSameAddressArea;

constexpr CMA::CoreModelSpec EditorSpec{
    {16, 2, 2}, {16, 2, 73}, {1, 2, 1}, {1, 1, 1}, {0, 2, 2, 0, 6}, {4}, {12}, true,
};

void BM_ServedSetLifetime(benchmark::State& state)
{
    EvtSrv::EventPortManager manager{DirectOnly};
    for (auto _ : state) {
        CMA::CoreModelServer set{&manager, EditorSpec};
        benchmark::DoNotOptimize(set.getMultiModel());
    }
}
BENCHMARK(BM_ServedSetLifetime)->Unit(benchmark::kMillisecond);

} // namespace
