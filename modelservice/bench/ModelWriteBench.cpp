/*
 * Times MAPI_setIndParam end to end: the write goes through the address map into a model tree with
 * one parameter row, and the change is told to one registered observer. The tree is started and
 * its address bound before the timed loop.
 */
#include "modelservice/ModelServiceAssistant.h"
#include "modelservice/ModelServiceIMemAPI.h"
#include "platform/memapi/TMemProxyBasic.h"

#include "parammodel/CustomModelRoot.h"
#include "parammodel/ModelParams.h"
#include "parammodel/ParamSpec.h"

#include <benchmark/benchmark.h>

#include <iterator>

namespace {

inline constexpr CMA::ParamSpec<std::uint8_t> rows[] = {{"Level", 128, 127, 0, 0, 100, nullptr}};
static_assert(std::size(rows) == 1);

struct Tree : CMA::CustomModelRoot {
    Tree()
        : CMA::CustomModelRoot(nullptr)
    {
    }
    CMA::ParamSpecInterface<std::uint8_t, rows, 1> spec;
    CMA::ModelParams<std::uint8_t> block{this, "block", &spec};
};

class Assistant final : public ModelServiceAssistant {
public:
    using ModelServiceAssistant::ModelServiceAssistant;
    void registerParameterNames() override {}
};

class Counter final : public TMemProxyBasic {
public:
    ~Counter() override { unregisterEverywhere(); }
    void process(const Q_UINT8*, int, Q_UINT32) override { ++calls; }
    long calls = 0;
};

} // namespace

// A widget's edit: one model parameter changes and its one observer hears it.
static void BM_SetIndParamWithOneObserver(benchmark::State& state)
{
    Tree tree;
    tree.start(true);
    ModelServiceIMemAPI memory;
    memory.setAssistant(new Assistant(&memory));
    // The node travels as void*, so the conversion to ModelPart* has to happen here, while the
    // compiler still knows the type and can adjust the pointer to that base.
    addAssistantMap(&memory, "kTestParam8", "kLevel", 37, 1, 0, static_cast<ModelSrv::ModelPart*>(&tree.block), 0);
    Counter observer;
    memory.MAPI_registerObserver(&observer, IMemAPI::observerKey(37, 1, 0));
    int value = 0;
    for (auto _ : state) {
        // Runs 1 to 127, then 0, so two consecutive writes never carry the same value.
        value = (value + 1) & 0x7F;
        memory.MAPI_setIndParam(37, 1, 0, value, 0xFFFFFFFFu, IMemAPI::ePostNotify);
    }
    benchmark::DoNotOptimize(observer.calls);
    // Runs while the tree still exists, as the memory holds a pointer into it.
    memory.terminate();
}
BENCHMARK(BM_SetIndParamWithOneObserver);
