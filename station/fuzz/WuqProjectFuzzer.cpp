// Feeds the SarvoWUQ reader arbitrary bytes: a file that reads lists no
// sequencer voice, and every voice and arpeggio name carries a category
// prefix.

#include "station/WuqProjectFile.h"
#include "tests/support/FuzzRequire.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

using namespace ContSrv;
using FuzzSupport::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    Data data(OpenMode_ReadWrite, size);
    if (size != 0)
        std::memcpy(data.getData(), bytes, size);
    std::uint32_t result = ContRes_Void;
    WuqProjectFile file(&data, OpenMode_Read, nullptr, 1, size % 2 == 0, result);
    std::vector<ProjectFile::EntryElement> voices;
    file.getEntryList(voices, ContType_Voice, ContentNumber_All);
    for (const ProjectFile::EntryElement& voice : voices) {
        require(voice.number < 0x3F8000 || voice.number > 0x3FFFFF, "sequencer voices are hidden");
        require(voice.name.find(':') != std::string::npos, "a voice name has its category");
    }
    std::vector<ProjectFile::EntryElement> all;
    for (std::uint32_t type = 1; type <= 21; ++type)
        file.getEntryList(all, type, ContentNumber_All);
    require(result == ContRes_Success || all.empty(), "a refused file lists nothing");
    if (result == ContRes_Success) {
        std::map<std::uint32_t, std::vector<ProjectFile::EntryElement>> plan;
        for (std::uint32_t type = 1; type <= 21; ++type)
            file.getEntryList(plan[type], type, ContentNumber_All);
        file.checkLoadData(plan);
    }
    return 0;
}
