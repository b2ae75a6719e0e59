// Reads arbitrary bytes as a project bundle, then loads every kind it
// offers into a server without a platform.
//
// Checked: a refused bundle shows no entries; an accepted one only lists
// entries whose data records lie inside the bundle; one that passes the
// load check loads its plain kinds without failure; loading never hands the
// wave memory more bytes than the bundle holds, and every data file it
// writes is no larger than the bundle.

#include "content/File.h"
#include "content/ProjectFile.h"
#include "content/Server.h"

#include "platform/cvljstd/JDebug.h"
#include "tests/support/FuzzRequire.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace ContSrv;

using FuzzSupport::require;

namespace {

const std::string Root = "/fuzz-bundle";

class FuzzServer : public Server {
public:
    explicit FuzzServer(std::uint64_t bundleSize)
        : Server(Root + "/presets", Root + "/user")
        , bundleSize(bundleSize)
    {
    }

    std::uint32_t setEntryInformation(std::uint32_t type, ProjectFile::EntryElement& entry) override
    {
        createDataFilename(type, entry.number, entry.fileName);
        return ContRes_Success;
    }
    std::uint32_t exchangeWaveformNumber(Data&, const std::map<std::uint32_t, std::uint32_t>&) override
    {
        return ContRes_Success;
    }
    // Walks the received key banks the way the station's hook does.
    std::uint32_t setWaveInfoToKeybank(WaveformData& waveform,
                                       const std::vector<ProjectFile::_WaveInfo>& infos) override
    {
        const std::uint16_t sum = waveform.getKeybankSum();
        for (std::uint16_t i = 0; i < sum && i < infos.size(); ++i) {
            WaveformData::Keybank keybank;
            if (waveform.getKeybank(keybank, i) != ContRes_Success)
                return ContRes_BadFileFormat;
            keybank.setU32(WaveformData::Keybank::Offset_WaveIdLeft, infos[i].waveId);
            if (waveform.setKeybank(keybank, i) != ContRes_Success)
                return ContRes_BadFileFormat;
        }
        return ContRes_Success;
    }
    std::uint32_t sendWaveImageToMemory(void* data, std::uint64_t size, std::uint32_t waveId,
                                        std::uint64_t offset) override
    {
        std::uint64_t& received = receivedSizes[waveId];
        require(data != nullptr && offset == received, "wave image blocks arrive in order");
        received += size;
        total += size;
        require(total <= bundleSize, "no more wave image bytes than the bundle holds");
        return ContRes_Success;
    }

    std::uint64_t bundleSize;
    std::uint64_t total = 0;
    std::map<std::uint32_t, std::uint64_t> receivedSizes;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size > 1u << 20)
        return 0;
    JSTD::JDebug::Capture quiet; // refusals are printed; keep the run readable
    Data buffer(OpenMode_Read, size);
    if (size != 0)
        std::memcpy(buffer.getData(), bytes, size);

    FuzzServer server(size);
    std::uint32_t result = 0;
    ProjectFile bundle(&buffer, OpenMode_Read, &server, 1, result);

    std::map<std::uint32_t, std::vector<ProjectFile::EntryElement>> kinds;
    for (std::uint32_t type = ContType_Template; type <= ContType_Extra42; ++type) {
        std::vector<ProjectFile::EntryElement> entries;
        require(bundle.getEntryList(entries, type, ContentNumber_All) == ContRes_Success, "listing answers");
        if (result != ContRes_Success) {
            require(entries.empty(), "a refused bundle lists no entries");
            continue;
        }
        for (const ProjectFile::EntryElement& entry : entries) {
            require(std::uint64_t{entry.dataOffset} + 8 + entry.dataSize <= size,
                    "an entry's data record lies inside the bundle");
            std::uint64_t images = 0;
            for (const ProjectFile::_WaveInfo& info : entry.waveInfos)
                images += info.size + 4;
            require(images <= entry.dataSize, "wave images fit their record");
        }
        if (!entries.empty())
            kinds[type] = std::move(entries);
    }
    if (result != ContRes_Success)
        return 0;

    // A bundle that passes the check before a load reads whole: the kinds
    // whose hooks here accept anything load without failure.
    const bool checked = bundle.checkLoadData(kinds) == ContRes_Success;
    for (auto& [type, entries] : kinds) {
        std::uint32_t loaded = ContRes_Success;
        switch (type) {
        case ContType_Voice:
            loaded = bundle.loadVoiceData(entries, {});
            break;
        case ContType_Performance:
            loaded = bundle.loadPerformanceData(entries);
            break;
        case ContType_WaveImage:
            break;
        case ContType_Waveform: {
            auto images = kinds.find(ContType_WaveImage);
            if (images != kinds.end())
                bundle.loadWaveData(entries, images->second);
            break;
        }
        default:
            loaded = bundle.loadContentData(type, entries);
            break;
        }
        require(!checked || loaded == ContRes_Success, "a checked bundle loads");
        std::string dir;
        server.getWorkDirectory(dir, type);
        for (const ProjectFile::EntryElement& entry : entries)
            require(File::filesize((dir + entry.fileName).c_str()) <= size, "a loaded file comes from the bundle");
    }
    File::remove((Root + "/*").c_str());
    return 0;
}
