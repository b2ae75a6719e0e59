// Feeds arbitrary bytes to the preset-file reader. Checked: no crash or
// sanitizer report, and every chunk it gives lies inside the input.

#include "platform/vst3/PresetFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const auto read = vst3::readPresetFile(reinterpret_cast<const char*>(bytes), size);
    if (read) {
        for (const vst3::PresetChunk& chunk : read->chunks)
            if (chunk.data.size() + 48 > size)
                std::abort();
    }
    return 0;
}
