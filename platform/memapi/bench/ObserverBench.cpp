#include "platform/memapi/StdIMemAPI.h"
#include "platform/memapi/TMemProxyBasic.h"

#include <benchmark/benchmark.h>

namespace {

class CountingProxy final : public TMemProxyBasic {
public:
    ~CountingProxy() override { unregisterEverywhere(); }
    void process(const Q_UINT8*, int, Q_UINT32) override { ++calls; }
    long calls = 0;
};

} // namespace

// One changed address with one registered observer: the road every
// parameter write takes to its widget.
static void BM_NotifyOneKeyOneObserver(benchmark::State& state)
{
    StdIMemAPI memory;
    CountingProxy proxy;
    const std::uint32_t key = IMemAPI::observerKey(37, 12, 3);
    memory.MAPI_registerObserver(&proxy, key);
    for (auto _ : state)
        memory.notifyObservers(key);
    benchmark::DoNotOptimize(proxy.calls);
}
BENCHMARK(BM_NotifyOneKeyOneObserver);

// A key nobody watches: the cost every unwatched write pays.
static void BM_NotifyUnwatchedKey(benchmark::State& state)
{
    StdIMemAPI memory;
    CountingProxy proxy;
    memory.MAPI_registerObserver(&proxy, IMemAPI::observerKey(37, 12, 3));
    const std::uint32_t key = IMemAPI::observerKey(37, 13, 3);
    for (auto _ : state)
        memory.notifyObservers(key);
}
BENCHMARK(BM_NotifyUnwatchedKey);
