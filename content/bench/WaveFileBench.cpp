// Image throughput of a sample file: 16-bit stereo, 4 KiB pieces,
// byte-swapped both ways (AIFF is big-endian, the caller asks for
// little-endian), on an entry of the content file table and on a disk file
// in the page cache.

#include "content/AifFile.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace ContSrv;

namespace {

constexpr std::uint32_t Frames = 1u << 20; // 4 MiB of samples
constexpr const char* TablePath = "/bench/image.aif";

// The disk file lies in a private folder of the temporary directory.
class DiskPlace {
public:
    DiskPlace()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/wave-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
            m_folder = pattern;
    }
    ~DiskPlace()
    {
        if (m_folder.empty())
            return;
        ::unlink(path().c_str());
        ::rmdir(m_folder.c_str());
    }
    std::string path() const { return m_folder + "/image.aif"; }
    bool ready() const { return !m_folder.empty(); }

private:
    std::string m_folder;
};

// Writes the image in pieces; with holdLast the last piece is left out, so
// the file never becomes complete (on disk: never flushed and renamed).
bool writeFile(const std::string& path, FileStore store, bool holdLast = false)
{
    AifFile file(path.c_str(), OpenMode_Write, 0, store);
    file.setSampleBlockCount(2);
    file.setBitsPerSample(16);
    file.setSampleRate(44100);
    file.setSampleLength(Frames);
    file.initImageReadWrite();
    std::vector<unsigned char> piece(4096, 0x5A);
    while (file.getReadWriteRemainSize() > (holdLast ? piece.size() : 0)) {
        std::uint64_t size = piece.size();
        if (file.writeImage(piece.data(), size, Endian::Little) != ContRes_Success || size == 0)
            return false;
    }
    return true;
}

bool readFile(const std::string& path, FileStore store, std::vector<unsigned char>& piece)
{
    AifFile file(path.c_str(), OpenMode_Read, 0, store);
    file.initImageReadWrite();
    std::uint64_t total = 0;
    for (;;) {
        std::uint64_t size = piece.size();
        if (file.readImage(piece.data(), size, Endian::Little) != ContRes_Success)
            return false;
        if (size == 0)
            break;
        total += size;
    }
    benchmark::DoNotOptimize(piece.data());
    return total == std::uint64_t{Frames} * 4;
}

void writeImage(benchmark::State& state, const std::string& path, FileStore store, bool holdLast = false)
{
    for (auto _ : state)
        if (!writeFile(path, store, holdLast)) {
            state.SkipWithError("the image was not written");
            break;
        }
    const std::int64_t bytes = std::int64_t{Frames} * 4 - (holdLast ? 4096 : 0);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
}

void readImage(benchmark::State& state, const std::string& path, FileStore store)
{
    // Written once before: a disk file is then in the page cache.
    if (!writeFile(path, store)) {
        state.SkipWithError("the image was not written");
        return;
    }
    std::vector<unsigned char> piece(4096);
    for (auto _ : state)
        if (!readFile(path, store, piece)) {
            state.SkipWithError("the image was not read whole");
            break;
        }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * Frames * 4);
}

void BM_WriteImage(benchmark::State& state)
{
    writeImage(state, TablePath, FileStore::Table);
    File::remove(TablePath);
}
BENCHMARK(BM_WriteImage)->Unit(benchmark::kMillisecond);

void BM_ReadImage(benchmark::State& state)
{
    readImage(state, TablePath, FileStore::Table);
    File::remove(TablePath);
}
BENCHMARK(BM_ReadImage)->Unit(benchmark::kMillisecond);

// The pieces into the page cache: every piece but the last, so that the
// file is not flushed to the device and renamed (its temporary file goes).
void BM_WriteImageOnDisk(benchmark::State& state)
{
    DiskPlace place;
    if (!place.ready()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    writeImage(state, place.path(), FileStore::Disk, true);
}
BENCHMARK(BM_WriteImageOnDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole file, ending with the flush to the device and the rename that
// make it durable: this depends on the device.
void BM_WriteImageOnDiskDurably(benchmark::State& state)
{
    DiskPlace place;
    if (!place.ready()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    writeImage(state, place.path(), FileStore::Disk);
}
BENCHMARK(BM_WriteImageOnDiskDurably)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadImageOnDisk(benchmark::State& state)
{
    DiskPlace place;
    if (!place.ready()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    readImage(state, place.path(), FileStore::Disk);
}
BENCHMARK(BM_ReadImageOnDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
