/*
 * Times the lookup of a host parameter's current value by its number, for one number or for the
 * whole published list. The benchmark takes a memory from the factory, gives it a bridge and
 * registers the parameter maps with an engine before the timed loop reads through the memory. A
 * failed status in the loop, or an empty list, is reported as an error.
 */
#include "core/memory/HostParameterNumber.h"
#include "core/memory/N4VFactory.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/names/ParameterRegistration.h"
#include "modelservice/ModelServiceAssistant.h"
#include "tests/support/EngineFixture.h"

#include <benchmark/benchmark.h>

namespace {

class BenchBridge final : public ModelServiceAssistant {
public:
    using ModelServiceAssistant::ModelServiceAssistant;
    void registerParameterNames() override {}
};

} // namespace

// The bridge reads every published parameter often: the current value of
// one (a part's volume) by its number, and of all of them in turn.
static void BM_HostParameterValue(benchmark::State& state)
{
    CMA::Testing::Engine engine;
    IUnknown* unknown = MemAPI_Factory();
    ModelServiceFactory* factory = nullptr;
    unknown->QueryInterface(IID_ModelServiceFactory, reinterpret_cast<void**>(&factory));
    auto* memory = dynamic_cast<N4VIMemAPI*>(factory->createModelServiceIMemAPI());
    factory->Release();
    unknown->Release();
    auto* bridge = new BenchBridge(memory);
    memory->setAssistant(bridge);
    registerParameterMaps(bridge, &engine.assistant);

    const std::uint32_t volume = N4VMemory::hostParameterNumberOf(37, 12, 3);
    const bool all = state.range(0) != 0;
    // One iteration makes numbers.size() reads: a single one for Arg(0), the whole list for
    // Arg(1).
    const QList<std::uint32_t> numbers = all ? memory->hostParameterNumbers() : QList<std::uint32_t>{volume};
    bool published = !numbers.isEmpty();
    for (auto _ : state) {
        for (std::uint32_t number : numbers) {
            int status = E_FAIL;
            benchmark::DoNotOptimize(memory->getHostParameterValue(number, &status));
            published &= status == 0;
        }
    }
    // Items are single reads, so the rates of the two arguments can be compared.
    state.SetItemsProcessed(state.iterations() * numbers.size());
    memory->Release();
    if (!published)
        state.SkipWithError("a published number was not found");
}
BENCHMARK(BM_HostParameterValue)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true);
