// Image throughput of a sample file in the content file table: 16-bit
// stereo, 4 KiB pieces, byte-swapped both ways (AIFF is big-endian, the
// caller asks for little-endian).

#include "content/AifFile.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace ContSrv;

namespace {

constexpr std::uint32_t Frames = 1u << 20; // 4 MiB of samples
constexpr const char* Path = "/bench/image.aif";

void writeFile()
{
    AifFile file(Path, OpenMode_Write, 0);
    file.setSampleBlockCount(2);
    file.setBitsPerSample(16);
    file.setSampleRate(44100);
    file.setSampleLength(Frames);
    file.initImageReadWrite();
    std::vector<unsigned char> piece(4096, 0x5A);
    while (file.getReadWriteRemainSize() != 0) {
        std::uint64_t size = piece.size();
        if (file.writeImage(piece.data(), size, Endian::Little) != ContRes_Success || size == 0)
            break;
    }
}

void BM_WriteImage(benchmark::State& state)
{
    for (auto _ : state)
        writeFile();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * Frames * 4);
    File::remove(Path);
}
BENCHMARK(BM_WriteImage)->Unit(benchmark::kMillisecond);

void BM_ReadImage(benchmark::State& state)
{
    writeFile();
    std::vector<unsigned char> piece(4096);
    for (auto _ : state) {
        AifFile file(Path, OpenMode_Read, 0);
        file.initImageReadWrite();
        for (;;) {
            std::uint64_t size = piece.size();
            if (file.readImage(piece.data(), size, Endian::Little) != ContRes_Success || size == 0)
                break;
        }
        benchmark::DoNotOptimize(piece.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * Frames * 4);
    File::remove(Path);
}
BENCHMARK(BM_ReadImage)->Unit(benchmark::kMillisecond);

} // namespace
