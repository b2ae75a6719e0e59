#include "addons/effects/framework/JRingBuffers.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Every allocation of the program is counted, so a block cycle of the rings
// can show that it allocates nothing.
namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

// One audio block of 64 events on a MIDI channel: notes, a controller sweep
// and bends, then the states read at every event time.
static void BM_MidiBlockCycle(benchmark::State& state)
{
    auto* event = new JOldMidiEvent;
    const long before = g_allocations.load();
    for (auto _ : state) {
        for (int i = 0; i < 64; i += 4) {
            event->put(0x90, static_cast<std::uint8_t>(48 + i / 4), 100, i);
            event->put(0xB0, 7, static_cast<std::uint8_t>(i), i + 1);
            event->put(0xE0, 0, static_cast<std::uint8_t>(i), i + 2);
            event->put(0x80, static_cast<std::uint8_t>(48 + i / 4), 0, i + 3);
        }
        event->beginBlock();
        int sum = 0;
        for (int t = 0; t < 64; ++t) {
            sum += event->getHeldCount(t) + event->getController(7, t) + event->getPitchBend(t);
        }
        benchmark::DoNotOptimize(sum);
        event->endBlock();
    }
    const long allocated = g_allocations.load() - before;
    state.counters["allocations"] = static_cast<double>(allocated);
    if (allocated != 0) {
        state.SkipWithError("a block cycle allocated");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 64);
    delete event;
}
BENCHMARK(BM_MidiBlockCycle);

// VU values queued across blocks of 64 samples on two channels.
static void BM_VuBlockCycle(benchmark::State& state)
{
    auto* buffer = new JVuBuffer(2, 0.0f);
    const long before = g_allocations.load();
    float level = 0.0f;
    for (auto _ : state) {
        buffer->setBase(32);
        for (int i = 0; i < 8; ++i) {
            level = level > 1.0f ? 0.0f : level + 0.01f;
            buffer->push(i & 1, level, i * 8);
        }
        buffer->advance(64);
        benchmark::DoNotOptimize(buffer->getCurrent(0) + buffer->getCurrent(1));
    }
    const long allocated = g_allocations.load() - before;
    state.counters["allocations"] = static_cast<double>(allocated);
    if (allocated != 0) {
        state.SkipWithError("a block cycle allocated");
    }
    delete buffer;
}
BENCHMARK(BM_VuBlockCycle);
