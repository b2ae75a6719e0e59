#include "core/assistants/N4VAssistant.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/TMemProxyBasic.h"
#include "tests/support/BareMemory.h"
#include "tests/support/ContentServerFixture.h"
#include "tests/support/RealModels.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

class CountingObserver final : public TMemProxyBasic {
public:
    void process(const Q_UINT8*, int, Q_UINT32) override { ++count; }
    std::int64_t count = 0;
};

} // namespace

// One model write of a multi part's parameter through the memory: the
// model, the update hook with its follow-ups and edit flags (already
// raised, so they stay) and one observer told.
static void BM_ModelWriteThroughTheHooks(benchmark::State& state)
{
    ContentTest::PortSettings ports;
    N4VIMemAPI* memory = TirnTesting::BareMemory::make();
    if (memory == nullptr) {
        state.SkipWithError("no memory");
        return;
    }
    TirnTesting::installRealModels(memory, "leafhook-bench");

    // Part 2's reverb send (kMultiPartParam8), its flags raised by a first
    // write.
    constexpr std::int16_t block = 37, param = 15, part = 2;
    CountingObserver observer;
    const std::uint32_t key = IMemAPI::observerKey(block, param, part);
    memory->MAPI_registerObserver(&observer, key);
    bool written = memory->MAPI_setIndParam(block, param, part, 1, 0, IMemAPI::ePostNotify) == 0;
    observer.count = 0;

    int value = 0;
    for (auto _ : state) {
        written &= memory->MAPI_setIndParam(block, param, part, value, 0, IMemAPI::ePostNotify) == 0;
        value ^= 1;
    }
    const bool told = observer.count == static_cast<std::int64_t>(state.iterations());
    const bool flagged = memory->MAPI_getIndParam(201, 1, 0) == 1 && memory->MAPI_getIndParam(201, 3, 0) == 1;
    memory->MAPI_unregisterObserver(&observer, key);
    memory->Release();
    if (!written)
        state.SkipWithError("a write was refused");
    else if (!told)
        state.SkipWithError("the observer was not told once per write");
    else if (!flagged)
        state.SkipWithError("the edit flags were not raised");
}
BENCHMARK(BM_ModelWriteThroughTheHooks)->Repetitions(5)->ReportAggregatesOnly(true);
