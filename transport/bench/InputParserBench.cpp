// Throughput of the input parser on what a device delivers: channel
// messages between the fragments of system-exclusive dumps.

#include "tests/support/ParserTransport.h"
#include "transport/TMIDITransport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

class CountingReader : public TMIDIReaderRefConInterface {
public:
    int read(int length, const void*, bool, bool) override
    {
        bytes += static_cast<std::uint64_t>(length);
        return 0;
    }
    std::uint64_t bytes = 0;
};

// One round: a dump of fragmentCount fragments of fragmentSize bytes, each followed
// by shortsPerFragment channel messages (note on, control change and program
// change in turn), as a driver hands them over.
std::vector<std::vector<unsigned char>> mixedStream(int fragmentSize, int fragmentCount, int shortsPerFragment)
{
    std::vector<std::vector<unsigned char>> chunks;
    for (int p = 0; p < fragmentCount; ++p) {
        std::vector<unsigned char> fragment(static_cast<std::size_t>(fragmentSize), 0x55);
        if (p == 0)
            fragment.front() = 0xF0;
        if (p == fragmentCount - 1)
            fragment.back() = 0xF7;
        chunks.push_back(fragment);
        for (int s = 0; s < shortsPerFragment; ++s) {
            const auto value = static_cast<unsigned char>(s & 0x7F);
            switch (s % 3) {
            case 0:
                chunks.push_back({0x90, static_cast<unsigned char>(0x30 + value % 0x40), 0x64});
                break;
            case 1:
                chunks.push_back({0xB0, 0x07, value});
                break;
            default:
                chunks.push_back({0xC0, value});
                break;
            }
        }
    }
    return chunks;
}

void runStream(benchmark::State& state, const std::vector<std::vector<unsigned char>>& chunks)
{
    ParserTransport transport;
    CountingReader reader;
    transport.registerMIDIobserver(&reader);
    std::int64_t bytes = 0;
    for (const auto& chunk : chunks)
        bytes += static_cast<std::int64_t>(chunk.size());
    for (auto _ : state) {
        for (const auto& chunk : chunks)
            transport.feed(chunk);
        benchmark::DoNotOptimize(reader.bytes);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

// Fragments of 256 bytes (a typical USB driver's buffer), the argument's
// count of channel messages between them.
void BM_InputParser_Mixed(benchmark::State& state)
{
    runStream(state, mixedStream(256, 32, static_cast<int>(state.range(0))));
    state.counters["channelMessagesPerFragment"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_InputParser_Mixed)->Arg(2)->Arg(8);

// Full input buffers of a bulk dump.
void BM_InputParser_SysexBuffers(benchmark::State& state)
{
    runStream(state, mixedStream(4096, 16, 0));
}
BENCHMARK(BM_InputParser_SysexBuffers);

// Channel messages only, one per chunk: the worst case per byte.
void BM_InputParser_ChannelOnly(benchmark::State& state)
{
    std::vector<std::vector<unsigned char>> chunks;
    for (int i = 0; i < 1024; ++i)
        chunks.push_back({0x90, static_cast<unsigned char>(i & 0x7F), 0x64});
    runStream(state, chunks);
}
BENCHMARK(BM_InputParser_ChannelOnly);

} // namespace
