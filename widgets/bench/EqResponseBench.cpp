// The response fill of the EQ curve editors over a full-width graph of 571
// samples: the master EQ (five bands in series: two shelves and three
// peaks), a group of three parallel bands, and the whole redraw of the
// master EQ (the sum and each band's own curve).

#include "widgets/eq/EqResponseEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

SEqBand band(std::uint8_t group, std::uint8_t type, std::int32_t gain, std::uint8_t qIndex, std::uint16_t freq)
{
    SEqBand b;
    b.group = group;
    b.type = type;
    b.gain = gain;
    b.qIndex = qIndex;
    b.freq = freq;
    return b;
}

void setMaster(SEqBands& bands)
{
    bands.bandCount = 5;
    bands.bands[0] = band(0, 5, 900, 0, 30);
    bands.bands[1] = band(1, 1, -600, 20, 80);
    bands.bands[2] = band(2, 1, 1200, 0, 127);
    bands.bands[3] = band(3, 1, -300, 42, 170);
    bands.bands[4] = band(4, 4, 700, 0, 220);
}

// A figure is only worth taking when the curve was drawn.
bool drawn(benchmark::State& state, const SEqCurve& curve, bool result)
{
    if (!result || std::all_of(curve.samples.begin(), curve.samples.end(), [](std::int32_t s) { return s == 0; })) {
        state.SkipWithError("the calculation drew no curve");
        return false;
    }
    return true;
}

void BM_MasterEqSeries(benchmark::State& state)
{
    SEqData data;
    data.create(eqMaxSamples, 5);
    setMaster(*data.bands);
    bool result = true;
    for (auto _ : state) {
        result = data.curve->calculate(*data.bands) && result;
        benchmark::DoNotOptimize(data.curve->samples.data());
    }
    drawn(state, *data.curve, result);
}
BENCHMARK(BM_MasterEqSeries)->Unit(benchmark::kMicrosecond);

void BM_ThreeParallelBands(benchmark::State& state)
{
    SEqData data;
    data.create(eqMaxSamples, 3);
    data.bands->bands[0] = band(0, 5, 900, 0, 30);
    data.bands->bands[1] = band(0, 1, -600, 20, 127);
    data.bands->bands[2] = band(0, 4, 700, 0, 220);
    bool result = true;
    for (auto _ : state) {
        result = data.curve->calculate(*data.bands) && result;
        benchmark::DoNotOptimize(data.curve->samples.data());
    }
    drawn(state, *data.curve, result);
}
BENCHMARK(BM_ThreeParallelBands)->Unit(benchmark::kMicrosecond);

void BM_MasterEqRedraw(benchmark::State& state)
{
    SEqData sum;
    sum.create(eqMaxSamples, 5);
    setMaster(*sum.bands);
    SEqData one;
    one.create(eqMaxSamples, 1);
    bool result = true;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            one.bands->bands[0] = sum.bands->bands[i];
            one.bands->bands[0].group = 0;
            result = one.curve->calculate(*one.bands) && result;
            benchmark::DoNotOptimize(one.curve->samples.data());
        }
        result = sum.curve->calculate(*sum.bands) && result;
        benchmark::DoNotOptimize(sum.curve->samples.data());
    }
    drawn(state, *sum.curve, result);
}
BENCHMARK(BM_MasterEqRedraw)->Unit(benchmark::kMicrosecond);

} // namespace
