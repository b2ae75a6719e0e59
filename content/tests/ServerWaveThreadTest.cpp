// Wave imports run on the worker while another client cancels some of them
// and polls the server: every job ends once, with its end or its cancel.

#include "content/ContentRequest.h"
#include "content/File.h"
#include "content/tests/ContentTestSupport.h"
#include "content/tests/WaveServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace ContSrv;
using ContentTest::ClientPort;

TEST(ServerWaveThreads, ImportsRunWhileAClientPollsAndCancels)
{
    ContentTest::PortSettings settings;
    EvtSrv::EventPortManager manager{EvtSrv::ConBehave_Default};
    std::string pattern = "/tmp/content-wavethread-XXXXXX";
    const std::string root = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(root + "/user/contents/storage");
    auto server = std::make_unique<ContentTest::WaveServer>(&manager, ContentTest::Wide, root + "/preset",
                                                            root + "/user", 4 * 1024 * 1024);
    auto loader = std::make_unique<ClientPort>(&manager, "Port_Loader");
    auto poller = std::make_unique<ClientPort>(&manager, "Port_Poller");

    const std::string path = server->getStorageDirectoryPath() + "in.wav";
    {
        const auto bytes = ContentTest::sampleFile(false, 2, 4000);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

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
            for (std::size_t i = 1; i < snapshot.size(); i += 2)
                poller->request(EvtTyp_CancelLoad, {snapshot[i]});
            poller->request(EvtTyp_RequestContentsList, {});
            std::this_thread::yield();
        }
    });

    constexpr int Jobs = 8;
    for (int i = 0; i < Jobs; ++i) {
        EvtSrv::MemoryHolder payload;
        Request::encode(payload, Request::LoadGenericFormat{path, LoadType_Wave, 1, 0, 0});
        EvtSrv::MemoryHolder reply;
        manager.lock();
        loader->sendServerPort(EvtTyp_LoadGenericFormat, &payload, &reply, EvtSrv::EvtBehave_Void);
        manager.unlock();
        Request::ResultAndProjectId answer;
        ASSERT_EQ(Request::decode(reply, answer), ContRes_Success);
        ASSERT_EQ(answer.result, ContRes_Success);
        std::lock_guard guard(idsLock);
        ids.push_back(answer.projectId);
    }

    const bool ended = ContentTest::waitFor([&] {
        std::size_t ends = 0;
        for (const auto& event : loader->eventsOf(EvtTyp_LoadProgress))
            if (event.words[1] >= ProgressValue_End)
                ++ends;
        return ends == Jobs;
    });
    stop = true;
    polling.join();
    EXPECT_TRUE(ended);
    // Each job ended exactly once.
    for (std::uint32_t id : ids) {
        int ends = 0;
        for (const auto& event : loader->eventsOf(EvtTyp_LoadProgress))
            if (event.words[0] == id && event.words[1] >= ProgressValue_End)
                ++ends;
        EXPECT_EQ(ends, 1) << id;
    }

    // The server first: its destructor joins the worker, which may still be
    // inside a client's receive.
    server.reset();
    poller.reset();
    loader.reset();
    std::filesystem::remove_all(root);
}
