#include "eventports/EventPortManager.h"
#include "modeltree/Launcher.h"
#include "modeltree/Patcher.h"
#include "modeltree/StreamPort.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/RecordingPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

using namespace StrmSrv;
using namespace UtilSrv;

namespace {

// The server patcher with sink group 6 lives on one loop thread, a client
// patcher with source group 8 on another; a connect made by the client
// reaches the server's model, comes back to the client's, and the client's
// source port connects to the sink across the threads.
struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    int notesHeard = 0;
    std::uint32_t connectResult = 0;
    bool clientHasModel = false;
};
Shared* g_shared = nullptr;

class Sink : public StreamPortMIDI {
public:
    using StreamPortMIDI::StreamPortMIDI;

protected:
    void receiveNoteOn(std::uint8_t, std::uint8_t, std::uint16_t) override
    {
        std::lock_guard<std::mutex> lock(g_shared->mutex);
        ++g_shared->notesHeard;
        g_shared->changed.notify_all();
    }
};

class ServerSide : public Application {
public:
    explicit ServerSide(ApplicationManager* manager)
        : Application(manager)
    {
        std::vector<Patcher::_PortInfo> sources{{8, 2}};
        std::vector<Patcher::_PortInfo> sinks{{6, 2}};
        patcher = std::make_unique<Patcher>(manager->getEventPortManager(), 0, sources, sinks);
        patcher->addGroup(true, 6, {new Sink(manager->getEventPortManager()), new Sink(manager->getEventPortManager())},
                          true);
    }
    bool loopBack() override { return true; }
    std::unique_ptr<Patcher> patcher;
};

class ClientSide : public Application {
public:
    explicit ClientSide(ApplicationManager* manager)
        : Application(manager)
        , source(new StreamPortMIDI(manager->getEventPortManager()))
    {
    }
    bool loopBack() override
    {
        if (!patcher) {
            patcher = std::make_unique<Patcher>(getApplicationManager()->getEventPortManager(), 0);
            std::lock_guard<std::mutex> lock(g_shared->mutex);
            g_shared->clientHasModel = patcher->getModel() != nullptr;
            if (g_shared->clientHasModel) {
                patcher->addGroup(false, 8, {source}, true);
                g_shared->connectResult = patcher->connect(8, 0, 6, 1);
            }
            g_shared->changed.notify_all();
        } else if (!sent && source->getServerPortsSum() > 0) {
            sent = source->sendNoteOn(60, 100) == StrmRes_Success;
        }
        return true;
    }
    std::unique_ptr<Patcher> patcher;
    StreamPortMIDI* source;
    bool sent = false;
};

void* startServer(std::int32_t, char**, ApplicationManager* manager)
{
    return new ServerSide(manager);
}
void* startClient(std::int32_t, char**, ApplicationManager* manager)
{
    return new ClientSide(manager);
}
void stopServer(void* context)
{
    delete static_cast<ServerSide*>(context);
}
void stopClient(void* context)
{
    delete static_cast<ClientSide*>(context);
}

} // namespace

TEST(PatcherThreads, AClientOnAnotherThreadConnectsThroughTheServer)
{
    PortTest::QuickSettings env;
    env.set("EVTSRV_STOP_DIRECT", "1"); // the managers meet over the thread carrier
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("patcher-threads-" + std::to_string(::getpid()));
    env.set("XDG_CONFIG_HOME", config.c_str()); // no settings file
    JSTD::JDebug::Capture quiet;
    Shared shared;
    g_shared = &shared;
    {
        LauncherApplicationManager serving;
        LauncherApplicationManager calling;
        serving.addAppInvoker(new LauncherStaticAppInvoker("server", 0, nullptr, &startServer, &stopServer));
        calling.addAppInvoker(new LauncherStaticAppInvoker("client", 0, nullptr, &startClient, &stopClient));
        LauncherStarter starter({&serving, &calling}, nullptr);
        starter.loop();
        {
            std::unique_lock<std::mutex> lock(shared.mutex);
            EXPECT_TRUE(shared.changed.wait_for(lock, std::chrono::seconds(30), [&] { return shared.notesHeard > 0; }));
            EXPECT_TRUE(shared.clientHasModel);
            EXPECT_EQ(shared.connectResult, StrmRes_Success);
        }
        starter.exitLoop();
    }
    EXPECT_EQ(shared.notesHeard, 1);
    g_shared = nullptr;
}
