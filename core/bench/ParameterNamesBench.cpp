#include "core/memory/N4VIMemAPI.h"
#include "core/names/ParameterRegistration.h"
#include "eventports/EventPortManager.h"
#include "modelservice/ModelServiceAssistant.h"
#include "parammodel/CoreModel.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "tests/support/BareMemory.h"
#include "tests/support/CapturingSendBridge.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::uint32_t DirectCarrierOnly = EvtSrv::ConBehave_UseNothing & ~EvtSrv::ConBehave_DisableSameAddressArea;
constexpr CMA::CoreModelSpec EditorModels{
    {16, 2, 2}, {16, 2, 73}, {1, 2, 1}, {1, 1, 1}, {0, 2, 2, 0, 6}, {4}, {12}, true,
};

class BenchBridge final : public ModelServiceAssistant {
public:
    using ModelServiceAssistant::ModelServiceAssistant;
    void registerParameterNames() override {}
};

[[noreturn]] void noFigure(const char* why)
{
    std::fprintf(stderr, "ParameterNamesBench: %s\n", why);
    std::exit(1);
}

} // namespace

// The whole registration of one memory over the served model set: about
// 165,000 named parameters, most of them element parameters.
static void BM_RegisterParameterMaps(benchmark::State& state)
{
    EvtSrv::EventPortManager manager{DirectCarrierOnly};
    CMA::Testing::CapturingSendBridge sendBridge;
    CMA::Assistant engine{&manager, EditorModels, &sendBridge, nullptr, nullptr, nullptr, false};
    for (auto _ : state) {
        state.PauseTiming();
        N4VIMemAPI* memory = TirnTesting::BareMemory::make();
        auto* bridge = new BenchBridge(memory);
        memory->setAssistant(bridge);
        state.ResumeTiming();
        registerParameterMaps(bridge, &engine);
        state.PauseTiming();
        if (memory->hostParameterNumbers().size() != 225 || memory->MAPI_getNumChannels(126, nullptr) != 16)
            noFigure("the registration did not complete");
        memory->Release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RegisterParameterMaps)->Unit(benchmark::kMillisecond);
