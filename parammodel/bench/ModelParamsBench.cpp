// An edit's first step: a changed value written into one parameter of a
// served 8-bit block with one updater attached (clamp, store, report).

#include "modeltree/ModelUpdater.h"
#include "parammodel/CustomModelRoot.h"
#include "parammodel/ModelParams.h"
#include "parammodel/ParamSpec.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>

namespace {

constexpr CMA::ParamSpec<std::uint8_t> rows[] = {
    {"Volume", 128, 127, 0, 0, 100, nullptr},
    {"Pan", 128, 127, 1, 64, 64, nullptr},
    {"Reverb Send", 128, 127, 0, 0, 40, nullptr},
    {"Chorus Send", 128, 127, 0, 0, 0, nullptr},
};
// Ties the table to the literal 4 given to ParamSpecInterface below; a new row means changing
// both.
static_assert(std::size(rows) == 4);

class CountingUpdater : public ModelSrv::ModelUpdater<std::uint8_t> {
public:
    // Summing gives the update a visible effect, which the read after the loop keeps alive.
    void update(ModelSrv::ModelPart*, const std::uint8_t& value, std::uint16_t) override { sum += value; }
    std::uint64_t sum = 0;
};

class Model : public CMA::CustomModelRoot {
public:
    Model()
        : CMA::CustomModelRoot(nullptr)
    {
    }
    // Members are constructed in declaration order, so spec and part must stay ahead of param8,
    // which receives their addresses.
    CMA::ParamSpecInterface<std::uint8_t, rows, 4> spec;
    ModelSrv::ModelNode part{this, "part"};
    CMA::ModelParams<std::uint8_t> param8{&part, "param8", &spec};
};

} // namespace

static void BM_WriteChangedParameter(benchmark::State& state)
{
    Model model;
    model.start(true);
    auto* updater = new CountingUpdater;
    model.param8.addUpdater(updater, false, ModelSrv::ModelPartIndex_All);
    std::uint8_t value = 0;
    for (auto _ : state) {
        // The value runs 0 to 1, 1 to 2 and so on up to 127, where 127 % 127 + 1 gives 1 again.
        // Two successive writes therefore always differ, and 0 is never written.
        value = static_cast<std::uint8_t>(value % 127 + 1); // 1..127, always a change
        // Index 1 addresses the Pan row.
        benchmark::DoNotOptimize(model.param8.writeValue(&value, 1, false));
    }
    benchmark::DoNotOptimize(updater->sum);
}
BENCHMARK(BM_WriteChangedParameter);
