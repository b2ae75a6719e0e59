#include "eventports/MemoryHolder.h"

#include <benchmark/benchmark.h>

using namespace EvtSrv;

// A model event's typical payload: a handful of ids and one value.
static void BM_WriteEventPayload(benchmark::State& state)
{
    MemoryHolder holder;
    for (auto _ : state) {
        holder.clear();
        writeULong(holder, 10);
        writeUShort(holder, 3);
        writeUShort(holder, 17);
        writeULong(holder, 0x7F);
        writeString(holder, "kMasterVolume");
        benchmark::DoNotOptimize(holder.getPointer());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * holder.getSize());
}
BENCHMARK(BM_WriteEventPayload);

static void BM_ReadSlots(benchmark::State& state)
{
    MemoryHolder holder;
    for (int i = 0; i < 256; ++i)
        writeULong(holder, static_cast<std::uint32_t>(i));
    for (auto _ : state) {
        holder.rewind();
        std::uint32_t sum = 0, value = 0;
        while (readULong(holder, value))
            sum += value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * holder.getSize());
}
BENCHMARK(BM_ReadSlots);

static void BM_GrowLargeBlock(benchmark::State& state)
{
    for (auto _ : state) {
        MemoryHolder holder(64);
        for (int i = 0; i < 4096; ++i)
            writeULong(holder, static_cast<std::uint32_t>(i));
        benchmark::DoNotOptimize(holder.getPointer());
    }
}
BENCHMARK(BM_GrowLargeBlock);

static void BM_ShareAndDetach(benchmark::State& state)
{
    MemoryHolder sender;
    writeString(sender, "queued event payload");
    for (auto _ : state) {
        MemoryHolder queued(sender);
        writeULong(sender, 1); // detaches from the queued copy
        sender.setCurrentOffset(MemoryHolder::HeaderSize + 24);
        benchmark::DoNotOptimize(queued.getPointer());
    }
}
BENCHMARK(BM_ShareAndDetach);
