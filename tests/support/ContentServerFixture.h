#pragma once

// The content server as the suites build it: the event-port settings they
// run under (the direct carrier only, quick failing connects), the editor's
// and a small capacity set, unique roots in the process-wide file table and
// a server port with its manager.

#include "content/ContentsServiceModel.h"
#include "content/Interface.h"
#include "eventports/EventPortManager.h"
#include "tests/support/ScopedEnvironment.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace ContentTest {

// Only the direct carrier (the one these suites use), quick failing
// connects; the previous environment comes back afterwards.
class PortSettings : public TestSupport::ScopedEnvironment {
public:
    PortSettings()
    {
        set("EVTSRV_STOP_DIRECT", nullptr);
        for (const char* name : {"EVTSRV_STOP_THREAD", "EVTSRV_STOP_FIFO", "EVTSRV_STOP_SOCKET", "EVTSRV_STOP_CGCP"})
            set(name, "1");
        set("EVTSRV_CONNECT_RETRY_TIMES", "1");
        set("EVTSRV_CONNECT_RETRY_SLEEP_TIME", "0");
        set("EVTSRV_SEND_SYNC_RETRY_TIMES", nullptr);
    }
};

// The capacities the editor builds its server with.
inline const ContSrv::Interface::Capacities ProductCapacities = {128, 128, 512, 384, 32, 256, 0, 2049, 256, 0, 0, 30};
// Small tables with every kind present: 4 normal, 2 drum, 4 mixing and 8
// sample voices (ids 0-3, 4-5, 6-9, 10-17), 5 waveform slots.
inline const ContSrv::Interface::Capacities SmallCapacities = {3, 2, 4, 4, 2, 4, 8, 5, 4, 3, 6, 2};

// A path prefix no other test uses (the file table is process-wide).
inline std::string uniqueRoot(const std::string& name)
{
    static std::atomic<int> counter{0};
    return "/content-test/" + name + "-" + std::to_string(counter++);
}

// A server port with its manager; the work directory is set and every
// removable record is emptied, as the server does at start.
struct ServerFixture {
    explicit ServerFixture(const ContSrv::Interface::Capacities& capacities, bool startLocal = true,
                           const std::string& root = uniqueRoot("server"))
        : presetRoot(root + "/preset")
        , workDirectory(root + "/work/contents/current/")
        , server(&manager, capacities, presetRoot.c_str(), startLocal)
    {
        server.setWorkDirectory(workDirectory.c_str());
        server.setPresetDirectory((presetRoot + "/contents/").c_str());
        server.setStorageDirectory((root + "/work/contents/storage/").c_str());
        for (std::uint32_t type = ContSrv::ContType_Template; type <= ContSrv::ContType_Remote; ++type)
            server.removeContent(type, ModelSrv::ModelPartId_Void, false);
        // Fixed numbers, as the server gives them: performances their
        // index, normal and drum voices their instrument addresses.
        ContSrv::ContentsServiceModel& model = *server.getModelRoot();
        for (std::uint16_t i = 0; i < model.userPerformances.getElementCount(); ++i)
            model.userPerformances[i].contentNumber = i;
        const std::uint16_t normal = capacities[ContSrv::Interface::Sum_NormalVoice];
        for (std::uint16_t i = 0; i < normal; ++i)
            model.userVoices[i].contentNumber = 0x3F0900u + (i & 0x7Fu) + 2u * (i & 0xFF80u);
        for (std::uint16_t i = normal; i <= server.getDrumVoiceIdMax() && i < model.userVoices.getElementCount(); ++i)
            model.userVoices[i].contentNumber = 0x3F2800u + ((i - normal) & 0x7Fu);
    }

    ContSrv::ContentsServiceModel& model() { return *server.getModelRoot(); }

    PortSettings settings;
    EvtSrv::EventPortManager manager{EvtSrv::ConBehave_Default};
    std::string presetRoot;
    std::string workDirectory;
    ContSrv::Interface server;
};

} // namespace ContentTest
