#pragma once

// The station suites' server: a station server on its own port manager
// (only the direct carrier), under a fresh folder, with its progress
// messages, wave-memory writes and reader choices recorded and its cancel
// flag settable.

#include "eventports/EventPortManager.h"
#include "platform/cvljstd/JDebug.h"
#include "station/StationServer.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace StationTest {

class StationPortSettings : public TestSupport::ScopedEnvironment {
public:
    StationPortSettings()
    {
        set("EVTSRV_STOP_DIRECT", nullptr);
        for (const char* name : {"EVTSRV_STOP_THREAD", "EVTSRV_STOP_FIFO", "EVTSRV_STOP_SOCKET", "EVTSRV_STOP_CGCP"})
            set(name, "1");
        set("EVTSRV_CONNECT_RETRY_TIMES", "1");
        set("EVTSRV_CONNECT_RETRY_SLEEP_TIME", "0");
    }
};

class TestStation : public ContSrv::StationServer {
public:
    struct Progress {
        std::uint32_t value;
        std::uint32_t result;
        std::uint32_t number;
    };
    struct MemoryWrite {
        std::uint64_t size;
        std::uint32_t waveId;
        std::uint64_t offset;
    };

    // The editor core's capacities; model as given.
    TestStation(EvtSrv::EventPortManager* manager, const std::string& root, std::uint8_t model = 1)
        : StationServer(manager, 128, 128, 512, 384, 32, 256, 0, 2049, 256, 0, 0, 30, (root + "/preset").c_str(),
                        (root + "/user").c_str(), true, model)
    {
    }

    using Server::getWaveformFileName;
    using Server::getWaveSize;
    using Server::initializePNetDriver;
    using StationServer::createProjectFile;
    using StationServer::encodeFileListElement;
    using StationServer::executeStorageDeviceFormat;
    using StationServer::getDimmSize;
    using StationServer::getHostList;
    using StationServer::getSharedDirectoryList;
    using StationServer::getStorageDeviceCapacity;
    using StationServer::getUnusedDimmSize;
    using StationServer::getWaveAddress;
    using StationServer::getWaveId;
    using StationServer::loadWaveImage;
    using StationServer::mountSharedDirectory;
    using StationServer::remountSharedDirectory;
    using StationServer::saveWaveImage;
    using StationServer::unmountSharedDirectory;

    bool getCancelFlag(std::uint32_t) const override { return cancel.load(); }
    void sendLoadProgress(std::uint32_t, std::uint32_t, std::uint32_t progress, std::uint32_t result,
                          std::uint32_t number, bool) override
    {
        const std::lock_guard<std::mutex> guard(lock);
        loads.push_back({progress, result, number});
        if (cancelAfterProgress != 0 && loads.size() >= cancelAfterProgress)
            cancel = true;
    }
    void sendSaveProgress(std::uint32_t, std::uint32_t, std::uint32_t progress, std::uint32_t result, bool) override
    {
        const std::lock_guard<std::mutex> guard(lock);
        saves.push_back({progress, result, ContSrv::ContentNumber_Void});
    }
    std::uint32_t sendWaveImageToMemory(void* data, std::uint64_t size, std::uint32_t waveId,
                                        std::uint64_t offset) override
    {
        {
            const std::lock_guard<std::mutex> guard(lock);
            writes.push_back({size, waveId, offset});
        }
        return StationServer::sendWaveImageToMemory(data, size, waveId, offset);
    }

    std::vector<Progress> loadProgress()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return loads;
    }
    std::vector<Progress> saveProgress()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return saves;
    }
    std::vector<MemoryWrite> memoryWrites()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return writes;
    }

    std::atomic<bool> cancel{false};
    // Sets the cancel flag once this many load progress messages went out.
    std::size_t cancelAfterProgress = 0;
    std::vector<OlderSeries> olderReaders;

protected:
    ContSrv::ProjectFile* createOlderProjectFile(OlderSeries series, const std::string& path, std::uint32_t mode,
                                                 std::uint32_t projectId, std::uint32_t& result) override
    {
        olderReaders.push_back(series);
        return StationServer::createOlderProjectFile(series, path, mode, projectId, result);
    }

private:
    std::mutex lock;
    std::vector<Progress> loads;
    std::vector<Progress> saves;
    std::vector<MemoryWrite> writes;
};

// A station server under a fresh folder of /tmp, removed afterwards.
class StationFixture : public ::testing::Test {
protected:
    StationFixture()
    {
        std::string pattern = "/tmp/station-test-XXXXXX";
        root = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(root + "/user/contents/storage");
    }
    ~StationFixture() override
    {
        station.reset();
        std::filesystem::remove_all(root);
    }
    TestStation& server(std::uint8_t model = 1)
    {
        if (!station)
            station = std::make_unique<TestStation>(&manager, root, model);
        return *station;
    }

    StationPortSettings settings;
    // Every diagnostic line of the test (the server notes its missing
    // preset catalogues).
    JSTD::JDebug::Capture diagnostics;
    EvtSrv::EventPortManager manager{EvtSrv::ConBehave_Default};
    std::string root;
    std::unique_ptr<TestStation> station;
};

} // namespace StationTest
