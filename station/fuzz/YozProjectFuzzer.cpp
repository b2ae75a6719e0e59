// Feeds the older bundle reader arbitrary bytes. A bundle that reads lists
// only contents whose bytes (or table records) lie inside it: building each
// listed content's input never fails for a bundle that was accepted.

#include "station/YozProjectFile.h"
#include "tests/support/FuzzRequire.h"

#include <cstdint>
#include <cstring>
#include <vector>

using namespace ContSrv;
using FuzzSupport::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    Data data(OpenMode_ReadWrite, size);
    if (size != 0)
        std::memcpy(data.getData(), bytes, size);
    std::uint32_t result = ContRes_Void;
    YozProjectFile file(&data, OpenMode_Read, nullptr, 1, result);
    for (std::uint32_t type = 1; type <= 28; ++type) {
        std::vector<ProjectFile::EntryElement> entries;
        file.getEntryList(entries, type, ContentNumber_All);
        require(result == ContRes_Success || entries.empty(), "a refused bundle lists nothing");
        if (type == ContType_Voice || type == ContType_Waveform || type == ContType_WaveImage)
            continue; // the voice list holds the table kinds' own records too
        for (const ProjectFile::EntryElement& entry : entries) {
            if (type == ContType_Extra27 || type == ContType_Extra28)
                continue;
            // Without a server every input is built and then refused.
            const std::uint32_t checked = file.checkLoadData({{type, {entry}}});
            require(checked == ContRes_Success || checked == ContRes_InvalidParameter,
                    "a listed content's bytes are inside the bundle");
        }
    }
    return 0;
}
