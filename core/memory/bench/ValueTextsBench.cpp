/*
 * Times the making of one display text whose wording depends on another parameter's value. The
 * setup joins memory, bridge and engine and writes that value first, as the text call in the loop
 * reads it back. The result of each call is checked in the loop and the text itself once after it.
 */
#include "core/memory/N4VIMemAPI.h"
#include "core/names/ParameterRegistration.h"
#include "eventports/EventPortManager.h"
#include "modelservice/ModelServiceAssistant.h"
#include "parammodel/CoreModel.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "tests/support/BareMemory.h"
#include "tests/support/CapturingSendBridge.h"

#include <benchmark/benchmark.h>

namespace {

// Takes the one DisableSameAddressArea bit out of UseNothing and leaves its other bits as they
// are.
constexpr std::uint32_t DirectCarrierOnly = EvtSrv::ConBehave_UseNothing & ~EvtSrv::ConBehave_DisableSameAddressArea;
constexpr CMA::CoreModelSpec EditorModels{
    {16, 2, 2}, {16, 2, 73}, {1, 2, 1}, {1, 1, 1}, {0, 2, 2, 0, 6}, {4}, {12}, true,
};

class BenchBridge final : public ModelServiceAssistant {
public:
    using ModelServiceAssistant::ModelServiceAssistant;
    void registerParameterNames() override {}
};

} // namespace

// The text of a controller-set destination of insertion B: the insertion's
// type is read through its model leaf, then the destination table.
static void BM_ControllerDestinationText(benchmark::State& state)
{
    EvtSrv::EventPortManager manager{DirectCarrierOnly};
    CMA::Testing::CapturingSendBridge sendBridge;
    CMA::Assistant engine{&manager, EditorModels, &sendBridge, nullptr, nullptr, nullptr, false};
    N4VIMemAPI* memory = TirnTesting::BareMemory::make();
    auto* bridge = new BenchBridge(memory);
    memory->setAssistant(bridge);
    registerParameterMaps(bridge, &engine);
    // Must come before the loop: the text expected at the end belongs to this value.
    memory->MAPI_setIndParam(53, 3, 2, 1, 0, IMemAPI::ePostNotify);

    QString text;
    bool named = true;
    for (auto _ : state) {
        named &= memory->MAPI_getDisplayStringForValue(2, 0, &text, nullptr, 20, 0, 49, 38) == 0;
        benchmark::DoNotOptimize(text);
    }
    // The same value is asked for each time, so the last text stands for them all.
    named &= text == QLatin1String("InsB HPF Cutoff");
    memory->Release();
    if (!named)
        state.SkipWithError("the destination text was not produced");
}
BENCHMARK(BM_ControllerDestinationText)->Repetitions(5)->ReportAggregatesOnly(true);
