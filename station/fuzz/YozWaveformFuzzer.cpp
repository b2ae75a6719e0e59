// Feeds the companion waveform reader arbitrary bytes: every waveform it
// measures lies inside the file, and walking its key banks again agrees.

#include "content/File.h"
#include "station/YozWaveformFile.h"
#include "tests/support/FuzzRequire.h"

#include <cstdint>

using namespace ContSrv;
using FuzzSupport::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    // The path is the same for each run, so it is cleared first: an earlier run may have returned
    // at the store step below without reaching the removal at the end.
    const char* path = "/fuzz/companion.H2A";
    File::remove(path);
    if (!File::setFile(path, reinterpret_cast<const char*>(bytes), size))
        return 0;
    std::uint32_t result = ContRes_Void;
    YozWaveformFile file(path, OpenMode_Read, FileStore::Table, result);
    if (result == ContRes_Success) {
        // The inclusive bound also tries the index one past the end, which must be refused.
        for (std::uint32_t index = 0; index <= file.getIndex().size(); ++index) {
            ProjectFile::EntryElement image;
            if (file.readWaveInfo(index, image) != ContRes_Success)
                continue;
            require(index < file.getIndex().size(), "only indexed waveforms are measured");
            // Widening the offset first keeps the sum from wrapping to a small value that would
            // pass.
            require(std::uint64_t{image.dataOffset} + image.dataSize <= size, "a waveform lies inside the file");
            require(file.checkKeybanks(image) == ContRes_Success, "a measured waveform walks again");
        }
    }
    File::remove(path);
    return 0;
}
