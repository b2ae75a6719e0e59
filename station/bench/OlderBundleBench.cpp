// Reading an older bundle whose kind holds many entries without data (the
// older instruments write a record for every empty slot): the reader drops
// them in one pass, so the time grows with the entries, not with their
// square.

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "station/YozProjectFile.h"
#include "station/tests/OlderFileWriter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using namespace OlderFiles;

Bytes bundleOfEmptySongs(std::size_t count)
{
    std::vector<Item> items;
    items.reserve(count + 1);
    for (std::size_t i = 0; i < count; ++i)
        items.push_back({"Empty", static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(0x100 + i), {}, {}});
    items.push_back({"Song", static_cast<std::uint32_t>(count), 0x10, Bytes(8, 1), {}});
    std::vector<Chunk> chunks;
    addKind(chunks, "SNG", items);
    return bundle("A0745", chunks);
}

void BM_OpenBundleWithEmptyEntries(benchmark::State& state)
{
    const Bytes bytes = bundleOfEmptySongs(static_cast<std::size_t>(state.range(0)));
    ContSrv::Data data(ContSrv::OpenMode_Read, bytes.size());
    std::memcpy(data.getData(), bytes.data(), bytes.size());
    for (auto _ : state) {
        std::uint32_t result = ContSrv::ContRes_Void;
        ContSrv::YozProjectFile file(&data, ContSrv::OpenMode_Read, nullptr, 1, result);
        std::vector<ContSrv::ProjectFile::EntryElement> songs;
        if (result != ContSrv::ContRes_Success ||
            file.getEntryList(songs, ContSrv::ContType_Song, ContSrv::ContentNumber_All) != ContSrv::ContRes_Success ||
            songs.size() != 1) {
            state.SkipWithError("the bundle was not read, or its one song not listed");
            break;
        }
        benchmark::DoNotOptimize(songs.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OpenBundleWithEmptyEntries)
    ->Arg(7500)
    ->Arg(15000)
    ->Arg(30000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

} // namespace
