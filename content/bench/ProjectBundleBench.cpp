// Loading and saving a full bundle: product capacities, every user table
// full, 2,048 waveforms of 1 KiB each. Planning a LoadType_All, the worker's
// load of it and a SaveType_All save.

#include "content/BundleFile.h"
#include "content/ContentRequest.h"
#include "content/File.h"
#include "content/Server.h"
#include "content/tests/ContentTestSupport.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace ContSrv;

namespace {

// Times three operations on one shared server: planning a load, running it and saving. FullServer
// builds that server on the first call of full(), fills its tables and saves the bundle that the
// plan and load benchmarks then open. BenchServer makes the inherited planning and loading calls
// reachable from here. Loads and saves finish asynchronously, so the code watches the client
// port's progress events for the matching project id and a value of at least ProgressValue_End.
class BenchServer : public ContentTest::WaveMemoryServer {
public:
    using Server::executeLoadContent;
    using Server::nextProjectId;
    using Server::planLoadContent;
    using WaveMemoryServer::WaveMemoryServer;
};

// Owns what the benchmarks share. The constructor saves at its very end, because the tables must
// be full before the bundle is written.
struct FullServer {
    FullServer()
    {
        // The user's root on disk: the bundle lives in its storage directory.
        char pattern[] = "/tmp/content-bench-XXXXXX";
        user = ::mkdtemp(pattern);
        storage = user + "/contents/storage/";
        std::filesystem::create_directories(storage);
        const std::string root = ContentTest::uniqueRoot("bench");
        server = std::make_unique<BenchServer>(&manager, ContentTest::ProductCapacities, root + "/preset", user,
                                               4u * 1024 * 1024);
        client = std::make_unique<ContentTest::ClientPort>(&manager, "Port_Bench");
        const std::string bytes(64, 'c');
        // Adds one entry for each number from first to last, both included, and stores the same 64
        // bytes as its file. The path is built after addContentInformation, since info.fileName is
        // not set here.
        const auto fill = [&](std::uint32_t type, std::uint32_t first, std::uint32_t last) {
            for (std::uint32_t number = first; number <= last; ++number) {
                _ContentInfo info;
                info.number = number;
                info.name = "Content";
                std::uint32_t result = 0;
                server->addContentInformation(type, info, result);
                const std::string path =
                    server->getWorkDirectoryPath() + Interface::getSubDirectoryName(type) + info.fileName;
                File::setFile(path.c_str(), bytes.data(), bytes.size());
            }
        };
        fill(ContType_Template, 0, 127);
        fill(ContType_Master, 0, 127);
        fill(ContType_Performance, 0, 511);
        fill(ContType_Arpeggio, 0, 255);
        fill(ContType_Remote, 0, 29);
        // Three blocks of 128 voices, each starting 0x100 after the one before: i = 130 gives
        // 0x3F0900 + 0x100 + 2 = 0x3F0A02. First and last are equal, so each call adds one entry.
        for (std::uint32_t i = 0; i < 384; ++i)
            fill(ContType_Voice, 0x3F0900 + (i / 128) * 0x100 + i % 128, 0x3F0900 + (i / 128) * 0x100 + i % 128);
        fill(ContType_Voice, 0x3F2800, 0x3F281F);
        const std::vector<unsigned char> wave(1024, 0x5A);
        for (std::uint32_t number = 1; number <= 2048; ++number) {
            // The id returned for the wave goes into the keybank below, which ties the waveform
            // file to its sample.
            const std::uint32_t id = server->addWave(wave);
            _ContentInfo info;
            info.number = number;
            info.name = "256:Wave";
            std::uint32_t result = 0;
            server->addContentInformation(ContType_Waveform, info, result);
            WaveformFile file((server->getWorkDirectoryPath() + "waveform/" + info.fileName).c_str(), OpenMode_Write);
            WaveformData* data = file.openWaveformData();
            WaveformData::Keybank bank;
            bank.setU32(WaveformData::Keybank::Offset_WaveIdLeft, id);
            data->addKeybank(bank);
            file.closeWaveformData(data);
        }
        bundle = storage + "Full.Q6A";
        save();
    }
    ~FullServer()
    {
        // The server was given this folder as its user root, so client and server are gone before
        // the folder is removed.
        client.reset();
        server.reset();
        std::filesystem::remove_all(user);
    }

    bool ended(std::uint32_t type, std::uint32_t projectId)
    {
        for (const auto& event : client->eventsOf(type))
            if (event.words[0] == projectId && event.words[1] >= ProgressValue_End)
                return true;
        return false;
    }
    // False when the save did not start or did not end in time.
    bool save()
    {
        EvtSrv::MemoryHolder request;
        Request::encode(request, Request::SaveContent{bundle, SaveType_All});
        EvtSrv::MemoryHolder reply;
        manager.lock();
        client->sendServerPort(EvtTyp_SaveContent, &request, &reply, EvtSrv::EvtBehave_Void);
        manager.unlock();
        Request::ResultAndProjectId answer;
        if (Request::decode(reply, answer) != ContRes_Success || answer.result != ContRes_Success)
            return false;
        // The reply tells that the save was accepted and under which id; its end arrives later as
        // an event.
        return ContentTest::waitFor([&] { return ended(EvtTyp_SaveProgress, answer.projectId); });
    }

    ContentTest::PortSettings settings;
    // Declared before server and client, which are given its address: members are destroyed in
    // reverse order, so it outlives them.
    EvtSrv::EventPortManager manager{EvtSrv::ConBehave_Default};
    std::string user;
    std::string storage;
    std::string bundle;
    std::unique_ptr<BenchServer> server;
    std::unique_ptr<ContentTest::ClientPort> client;
};

FullServer& full()
{
    // Built once, on first use; each benchmark calls full() ahead of its timed loop, so the
    // filling is not measured.
    static FullServer instance;
    return instance;
}

void BM_PlanLoadAll(benchmark::State& state)
{
    FullServer& f = full();
    std::uint32_t result = 0;
    // Opened outside the loop, so that planning alone is timed.
    BundleFile project(f.bundle, OpenMode_Read, f.server.get(), 1, f.server->getContentStore(), result);
    for (auto _ : state) {
        auto plan = f.server->planLoadContent(0, &project, LoadType_All, LoadSystemType_User, ContentNumber_All,
                                              ContentNumber_All, false, result);
        benchmark::DoNotOptimize(plan);
    }
    state.counters["result_ok"] = result == ContRes_Success ? 1 : 0;
}
BENCHMARK(BM_PlanLoadAll)->Unit(benchmark::kMillisecond);

// The load and the save run on the server's worker while this thread waits
// for their end by spinning: the time column is the wall time of one load or
// save, the CPU column only that wait; hence the names.
void BM_LoadAll_WallTime(benchmark::State& state)
{
    FullServer& f = full();
    std::uint32_t result = 0;
    const std::uint32_t id = f.server->nextProjectId();
    BundleFile project(f.bundle, OpenMode_Read, f.server.get(), id, f.server->getContentStore(), result);
    // Counts ends rather than looking for one, because all iterations share one id: in the second
    // round the first load's end is still among the events, and the wait is for a count of 2.
    const auto ends = [&] {
        int count = 0;
        for (const auto& event : f.client->eventsOf(EvtTyp_LoadProgress))
            count += event.words[0] == id && event.words[1] >= ProgressValue_End ? 1 : 0;
        return count;
    };
    int done = 0;
    for (auto _ : state) {
        f.manager.lock();
        f.server->executeLoadContent(f.server->clientIdOf("Port_Bench"), &project, id, LoadType_All,
                                     LoadSystemType_User, ContentNumber_All, ContentNumber_All, false);
        f.manager.unlock();
        ++done;
        if (!ContentTest::waitFor([&] { return ends() == done; })) {
            state.SkipWithError("the load did not end");
            break;
        }
    }
}
BENCHMARK(BM_LoadAll_WallTime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SaveAll_WallTime(benchmark::State& state)
{
    FullServer& f = full();
    for (auto _ : state) {
        // Each save takes the id from its own reply, so an earlier save's end is not mistaken for
        // this one's.
        if (!f.save()) {
            state.SkipWithError("the save failed or did not end");
            break;
        }
    }
}
BENCHMARK(BM_SaveAll_WallTime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
