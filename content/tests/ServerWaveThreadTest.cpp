// Wave imports and exports run on the worker, reading and writing files on
// disk, while another client cancels some of them and polls the server:
// every job ends once, with its end or its cancel, and no export leaves a
// partial or temporary file behind.

#include "content/ContentRequest.h"
#include "content/File.h"
#include "content/tests/ContentTestSupport.h"
#include "content/tests/WaveServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace ContSrv;
using ContentTest::ClientPort;

TEST(ServerWaveThreads, ImportsAndExportsRunWhileAClientPollsAndCancels)
{
    ContentTest::PortSettings settings;
    EvtSrv::EventPortManager manager{EvtSrv::ConBehave_Default};
    std::string pattern = "/tmp/content-wavethread-XXXXXX";
    const std::string root = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(root + "/user/contents/storage");
    auto server = std::make_unique<ContentTest::WaveServer>(&manager, ContentTest::Wide, root + "/preset",
                                                            root + "/user", 4 * 1024 * 1024);
    auto client = std::make_unique<ClientPort>(&manager, "Port_Loader");
    auto poller = std::make_unique<ClientPort>(&manager, "Port_Poller");

    const std::string storage = server->getStorageDirectoryPath();
    const std::string in = storage + "in.wav";
    const std::string out = storage + "out.wav";
    {
        const auto bytes = ContentTest::sampleFile(false, 2, 4000);
        std::ofstream(in, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(out, std::ios::binary) << "old";
    }
    ContentTest::Bytes samples(8000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<unsigned char>(i * 7);
    ContentTest::addWaveform(*server, 1, samples);

    std::mutex idsLock;
    std::vector<std::uint32_t> ids;
    std::atomic<bool> stop{false};
    std::thread polling([&] {
        while (!stop) {
            std::vector<std::uint32_t> snapshot;
            {
                std::lock_guard guard(idsLock);
                snapshot = ids;
            }
            for (std::size_t i = 1; i < snapshot.size(); i += 2) {
                poller->request(EvtTyp_CancelLoad, {snapshot[i]});
                poller->request(EvtTyp_CancelSave, {snapshot[i]});
            }
            poller->request(EvtTyp_RequestContentsList, {});
            std::this_thread::yield();
        }
    });

    constexpr int Jobs = 8; // of each kind
    for (int i = 0; i < 2 * Jobs; ++i) {
        EvtSrv::MemoryHolder payload;
        const bool importing = i % 4 < 2; // two of each in turn: each kind gets cancels
        std::uint32_t type = EvtTyp_LoadGenericFormat;
        if (importing) {
            Request::encode(payload, Request::LoadGenericFormat{in, LoadType_Wave, 2, 0, 0});
        } else {
            type = EvtTyp_SaveGenericFormat;
            Request::encode(payload, Request::SaveGenericFormat{out, SaveType_Wave, 1, 0});
        }
        EvtSrv::MemoryHolder reply;
        manager.lock();
        client->sendServerPort(type, &payload, &reply, EvtSrv::EvtBehave_Void);
        manager.unlock();
        Request::ResultAndProjectId answer;
        ASSERT_EQ(Request::decode(reply, answer), ContRes_Success);
        ASSERT_EQ(answer.result, ContRes_Success);
        std::lock_guard guard(idsLock);
        ids.push_back(answer.projectId);
    }

    const auto endsOf = [&](std::uint32_t id) {
        int ends = 0;
        for (const std::uint32_t type : {EvtTyp_LoadProgress, EvtTyp_SaveProgress})
            for (const auto& event : client->eventsOf(type))
                if (event.words[0] == id && event.words[1] >= ProgressValue_End)
                    ++ends;
        return ends;
    };
    const bool ended = ContentTest::waitFor([&] {
        for (std::uint32_t id : ids)
            if (endsOf(id) == 0)
                return false;
        return true;
    });
    stop = true;
    polling.join();
    EXPECT_TRUE(ended);
    for (std::uint32_t id : ids)
        EXPECT_EQ(endsOf(id), 1) << id;

    // The server first: its destructor joins the worker (whose clearing up
    // follows a job's last event), and it may still be inside a client's
    // receive.
    server.reset();
    poller.reset();
    client.reset();
    // The exports leave the old file or a whole new one, and nothing else.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(storage))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"in.wav", "out.wav"}));
    const auto size = std::filesystem::file_size(out);
    EXPECT_TRUE(size == 3 || size == 44 + samples.size() + 16) << size; // and "inst" for the centre note
    std::filesystem::remove_all(root);
}
