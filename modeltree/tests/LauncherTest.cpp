/*
 * Runs the application loop, the settings file, the loading of libraries, the port finders and the
 * threaded starter against real files, libraries and ports. Most tests begin with a sandbox that
 * points the settings home at a temporary folder, and only then build managers, which read their
 * settings from there. Invokers added to a manager create applications on init and get the
 * returned context back on fin. The last test puts two managers on separate threads, which report
 * to the test through one shared, locked record.
 */
#include "modeltree/Launcher.h"
#include "eventports/CarrierManager.h"
#include "eventports/EventPort.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "eventports/PortFinder.h"
#include "modeltree/ApplicationManager.h"
#include "modeltree/DLLoader.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/win32/Process.h"
#include "tests/support/RecordingPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace UtilSrv;
namespace fs = std::filesystem;

namespace {

// A private folder of the test: the settings home and library copies with
// the modes each case needs (the build folder's modes depend on the umask).
struct Sandbox {
    Sandbox()
    {
        // Process id and test name together keep tests that run at the same time out of each
        // other's folders.
        root = fs::temp_directory_path() / ("launcher-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "config" / "tirn6-tirn8");
        ::chmod(root.c_str(), 0700);
        // Has to happen before a test builds a manager, because building one reads the settings
        // file.
        env.set("XDG_CONFIG_HOME", (root / "config").c_str());
    }
    ~Sandbox()
    {
        // Values taken from a settings file are kept apart from the C environment and would stay
        // for the next test in this process, so they are removed by name.
        for (const char* name : {"EVTSRV_STOP_SOCKET", "TIRN_LAUNCHER_MARK", "TIRN_LAUNCHER_FROM_CWD"})
            Win32::removeSetting(name);
        fs::remove_all(root);
    }
    void writeSettings(const std::string& text, mode_t mode)
    {
        const fs::path file = root / "config" / "tirn6-tirn8" / "wib.ini";
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the mode changes and before a manager reads it.
        std::ofstream(file) << text;
        ::chmod(file.c_str(), mode);
    }
    // A copy of the library built at built, as <folder>/<name>.so; answers
    // <folder>/<name>, the application name a dynamic invoker takes.
    std::string copyLibrary(const char* built, const std::string& name, mode_t mode)
    {
        const fs::path file = root / (name + ".so");
        fs::copy_file(built, file, fs::copy_options::overwrite_existing);
        ::chmod(file.c_str(), mode);
        // Has no ".so" at the end; callers that need the file itself add it.
        return (root / name).string();
    }
    PortTest::QuickSettings env;
    fs::path root;
};

class Counted : public Application {
public:
    Counted(ApplicationManager* manager, int passes)
        : Application(manager)
        , passes(passes)
    {
    }
    // Answers true while passes remain. With passes = 2 the first call gives 1 < 2 and stays in
    // the loop, the second gives 2 < 2 and leaves, so ticks ends equal to passes.
    bool loopBack() override { return ++ticks < passes; }
    int passes;
    int ticks = 0;
};

class CountingTimer : public Timer {
public:
    using Timer::Timer;
    void expire(std::int32_t) override { ++expired; }
    int expired = 0;
};

EvtSrv::CarrierManager* countSocketFactory(EvtSrv::EventPortManager*, std::uint32_t);
std::atomic<int> g_socketFactoryCalls{0};
// Supplies no carrier; only the fact that it was asked matters.
EvtSrv::CarrierManager* countSocketFactory(EvtSrv::EventPortManager*, std::uint32_t)
{
    ++g_socketFactoryCalls;
    return nullptr;
}

} // namespace

TEST(ApplicationManagerSettings, ThePrivateSettingsFileReachesTheEnvironmentAndTheWorkingFolderIsIgnored)
{
    Sandbox box;
    // The three names start out unset, so whatever is found later can only have come from a file.
    box.env.set("EVTSRV_STOP_SOCKET", nullptr);
    box.env.set("TIRN_LAUNCHER_FROM_CWD", nullptr);
    box.env.set("TIRN_LAUNCHER_MARK", nullptr);
    box.writeSettings("[SYSTEM SERVICE]\nEVTSRV_STOP_SOCKET=1\nTIRN_LAUNCHER_MARK=ini\n", 0600);
    // A decoy in the folder that becomes the working folder below; its value must not show up.
    std::ofstream(box.root / "wib.ini") << "[SYSTEM SERVICE]\nTIRN_LAUNCHER_FROM_CWD=1\n";
    const fs::path before = fs::current_path();
    fs::current_path(box.root);
    // The factory is set for the whole process, so the previous one is kept and put back after the
    // manager is gone.
    const auto previous = EvtSrv::setCarrierManagerFactory(EvtSrv::CarrierKind_Socket, &countSocketFactory);
    g_socketFactoryCalls = 0;
    {
        ApplicationManager manager;
        EXPECT_NE(manager.getEventPortManager(), nullptr);
    }
    EvtSrv::setCarrierManagerFactory(EvtSrv::CarrierKind_Socket, previous);
    fs::current_path(before);
    // The file's EVTSRV_STOP_SOCKET=1 took effect before the carriers were made; had it been read
    // later, the socket factory would have been called.
    EXPECT_EQ(g_socketFactoryCalls, 0);
    std::string value;
    EXPECT_TRUE(Win32::getEnvironmentVariable("EVTSRV_STOP_SOCKET", value));
    EXPECT_EQ(value, "1");
    EXPECT_TRUE(Win32::getEnvironmentVariable("TIRN_LAUNCHER_MARK", value));
    EXPECT_EQ(value, "ini");
    EXPECT_FALSE(Win32::hasEnvironmentVariable("TIRN_LAUNCHER_FROM_CWD"));
    // The settings are the services' own: the C library's environment, which
    // other threads of the process may be reading, is never changed.
    EXPECT_EQ(std::getenv("EVTSRV_STOP_SOCKET"), nullptr);
    EXPECT_EQ(std::getenv("TIRN_LAUNCHER_MARK"), nullptr);

    // A settings file others may write is not trusted.
    Win32::removeSetting("TIRN_LAUNCHER_MARK");
    // Mode 0664 lets the group write. The mark was removed just before, so the value from the
    // first file cannot be mistaken for one read from this file.
    box.writeSettings("[SYSTEM SERVICE]\nTIRN_LAUNCHER_MARK=shared\n", 0664);
    ApplicationManager refused;
    EXPECT_FALSE(Win32::hasEnvironmentVariable("TIRN_LAUNCHER_MARK"));
}

TEST(ApplicationManagerSettings, TheFileLivesUnderTheConfigurationHome)
{
    TestSupport::ScopedEnvironment env{{"XDG_CONFIG_HOME", "/x/conf"}, {"HOME", "/home/u"}};
    EXPECT_EQ(ApplicationManager::getSettingsFilePath(), "/x/conf/tirn6-tirn8/wib.ini");
    // A relative configuration home is passed over as if it were unset, and the path falls back to
    // .config under HOME.
    env.set("XDG_CONFIG_HOME", "relative");
    EXPECT_EQ(ApplicationManager::getSettingsFilePath(), "/home/u/.config/tirn6-tirn8/wib.ini");
    env.set("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(ApplicationManager::getSettingsFilePath(), "/home/u/.config/tirn6-tirn8/wib.ini");
}

TEST(ApplicationManagerLoop, EndsWhenTheApplicationsLeaveAndTicksTheTimers)
{
    Sandbox box;
    ApplicationManager manager;
    {
        // The only application leaves after one pass, which ends the loop. Its destruction at the
        // end of the block also takes it off the manager's list.
        Counted once(&manager, 1);
        manager.loop(1, false);
        EXPECT_EQ(once.ticks, 1);
        EXPECT_FALSE(once.isInLoop());
    }
    EXPECT_EQ(manager.getApplicationSum(), 0u);

    Counted five(&manager, 5);
    Counted two(&manager, 2);
    // Five passes of 10 make 50, which holds two whole intervals of 20, hence two expiries. The
    // timer is declared after the application whose timer manager it uses, so it is destroyed
    // first.
    CountingTimer timer(five.getTimerManager(), 20);
    timer.start();
    manager.loop(10, false);
    EXPECT_EQ(five.ticks, 5);
    EXPECT_EQ(two.ticks, 2); // it left the loop; the others went on
    EXPECT_EQ(timer.expired, 2);
    EXPECT_FALSE(manager.isLooping());

    EXPECT_EQ(manager.getExtensionLibrary("none"), nullptr);
    manager.registerExtensionLibrary("editor", "/opt/editor.so");
    EXPECT_STREQ(manager.getExtensionLibrary("editor"), "/opt/editor.so");
    EXPECT_EQ(manager.getExtensionLibrarySum(), 1u);
}

TEST(ApplicationManagerLoop, WithoutApplicationsRunsUntilExitLoop)
{
    Sandbox box;
    ApplicationManager manager;
    // With true the loop goes on although there are no applications; the test above passes false,
    // and there the loop ends once they have left.
    std::thread loop([&] { manager.loop(5, true); });
    // The exit is asked for only once the loop is seen running, so the request cannot arrive ahead
    // of its start.
    while (!manager.isLooping())
        std::this_thread::yield();
    manager.exitLoop();
    loop.join();
    EXPECT_FALSE(manager.isLooping());
}

TEST(LauncherManagers, EachGetsItsOwnUniqueNamePart)
{
    Sandbox box;
    // The counter is shared by the whole process and earlier tests may have moved it, so the
    // expected numbers start from its present value. If it stands at 4, the names end in "4-" and
    // "5-".
    const std::int32_t first = LauncherApplicationManager::uniqueIdCounter.load();
    LauncherApplicationManager a;
    LauncherApplicationManager b;
    const std::string nameA = a.getEventPortManager()->getUniqueName();
    const std::string nameB = b.getEventPortManager()->getUniqueName();
    const std::string partA = std::to_string(first) + "-";
    const std::string partB = std::to_string(first + 1) + "-";
    // Compares only the tail, since the part before the number differs from run to run. The name
    // must be at least as long as the part, or the subtraction wraps and substr throws.
    EXPECT_EQ(nameA.substr(nameA.size() - partA.size()), partA);
    EXPECT_EQ(nameB.substr(nameB.size() - partB.size()), partB);
    // Replaces the whole name; no number is added to it.
    a.setPortName("custom-");
    EXPECT_STREQ(a.getEventPortManager()->getUniqueName(), "custom-");
}

namespace {
int g_staticInits = 0;
int g_staticFins = 0;
int g_staticContext = 0;
void* staticInit(std::int32_t argc, char**, ApplicationManager*)
{
    // Adding argc rather than 1 lets a single total show both which invokers ran and the argument
    // count each one passed.
    g_staticInits += argc;
    return &g_staticContext;
}
void staticFin(void* context)
{
    // A wrong context adds 100, so it cannot pass for a correct call: two good calls give exactly
    // 2.
    g_staticFins += context == &g_staticContext ? 1 : 100;
}
} // namespace

TEST(LauncherInvokers, StaticInvokersRunInOrderAndTooManyArgumentsAreRefused)
{
    Sandbox box;
    JSTD::JDebug::Capture quiet;
    char arg[] = "x";
    // Seventeen pointers to the same string, one more than an invoker accepts; the others use only
    // the first 2 or 16 of them.
    std::vector<char*> argv(17, arg);
    g_staticInits = g_staticFins = 0;
    {
        LauncherApplicationManager manager;
        manager.addAppInvoker(new LauncherStaticAppInvoker("two", 2, argv.data(), &staticInit, &staticFin));
        auto* tooMany = new LauncherStaticAppInvoker("many", 17, argv.data(), &staticInit, &staticFin);
        EXPECT_FALSE(tooMany->isValid());
        // An invalid invoker can still be added and is counted, but init and fin pass it over.
        manager.addAppInvoker(tooMany);
        // Sits at the limit of 16 arguments and has a name of 200 characters, neither of which may
        // keep it from running.
        manager.addAppInvoker(
            new LauncherStaticAppInvoker(std::string(200, 'n').c_str(), 16, argv.data(), &staticInit, &staticFin));
        EXPECT_EQ(manager.getAppInvokerSum(), 3u);
        manager.invokeInit();
        manager.invokeFin();
    }
    // 2 + 16 = 18; if the refused invoker had run as well, the total would be 35.
    EXPECT_EQ(g_staticInits, 18);
    EXPECT_EQ(g_staticFins, 2);
}

TEST(LauncherInvokers, ApplicationLibrariesLoadByFullPathOnly)
{
    Sandbox box;
    JSTD::JDebug::Capture capture;
    char arg[] = "x";
    char* argv[] = {arg, arg, arg};
    const std::string app = box.copyLibrary(TIRN_LAUNCHER_TESTAPP, "tirn_launcher_testapp", 0755);
    {
        LauncherApplicationManager manager;
        // The name goes in without ".so" although the copied file has it.
        auto* invoker = new LauncherDynamicAppInvoker(app.c_str(), 3, argv);
        ASSERT_NE(invoker->getHandle(), nullptr) << capture.text();
        manager.addAppInvoker(invoker);
        using Count = int (*)();
        // Looked up in the library the invoker loaded, so the counts read here are those its own
        // init and fin change.
        const auto calls = reinterpret_cast<Count>(invoker->function("tirn_launcher_testapp_calls"));
        const auto lastArgc = reinterpret_cast<Count>(invoker->function("tirn_launcher_testapp_last_argc"));
        ASSERT_NE(calls, nullptr);
        ASSERT_NE(lastArgc, nullptr);
        // The launcher never unloads the library: an earlier load in this
        // process (a repeated run) left its counts behind.
        const int before = calls();
        manager.invokeInit();
        manager.invokeFin();
        EXPECT_EQ(calls() - before, 101); // one init, one fin with its context
        EXPECT_EQ(lastArgc(), 3);
    }

    // A versioned library loads by its full name, with nothing appended.
    const fs::path versioned = box.root / "libtirn_testapp.so.1.2.13";
    // The loader is used directly here, with the complete file name ending in a version number
    // instead of ".so".
    fs::copy_file(TIRN_LAUNCHER_TESTAPP, versioned);
    ::chmod(versioned.c_str(), 0755);
    EXPECT_NE(DLLoader(versioned.c_str()).getHandle(), nullptr) << capture.take();

    // Refused: others may write the file; relative paths; missing files.
    const std::string shared = box.copyLibrary(TIRN_LAUNCHER_TESTAPP, "shared_app", 0775);
    for (const std::string& name : {shared, std::string("../tirn_launcher_testapp"), box.root.string() + "/none"}) {
        SCOPED_TRACE(name);
        // Empties the captured text, so that the search below sees only this case's messages.
        capture.take();
        LauncherDynamicAppInvoker invoker(name.c_str(), 0, nullptr);
        EXPECT_EQ(invoker.getHandle(), nullptr);
        // Without a library both calls must do nothing: they may not crash, and they may not print
        // a second message.
        invoker.init(nullptr);
        invoker.fin();
        // One open failure, and nothing more from init and fin.
        const std::string text = capture.take();
        const std::size_t at = text.find("DLLoader failed to open library [");
        EXPECT_NE(at, std::string::npos) << text;
        // Starts one past the first match, so any further message from the loader is found.
        EXPECT_EQ(text.find("DLLoader", at + 1), std::string::npos) << text;
    }
}

TEST(LauncherInvokers, NamesResolveToTheServicesFolder)
{
    // Learned from a plain name rather than written out, so the expectations hold wherever the
    // services are installed.
    const std::string folder = fs::path(DLLoader::resolvePath("a")).parent_path().string();
    EXPECT_FALSE(folder.empty());
    // A plain name is placed in that folder, and ".dll" is replaced by ".so" or, without an
    // ending, ".so" is added. In a full path ".dll" is replaced too, but a missing ending is left
    // missing.
    EXPECT_EQ(DLLoader::resolvePath("app.dll"), folder + "/app.so");
    EXPECT_EQ(DLLoader::resolvePath("app"), folder + "/app.so");
    EXPECT_EQ(DLLoader::resolvePath("/opt/app.dll"), "/opt/app.so");
    EXPECT_EQ(DLLoader::resolvePath("/opt/app.so"), "/opt/app.so");
    // A full path is taken as it stands.
    EXPECT_EQ(DLLoader::resolvePath("/usr/lib/libz.so.1.2.13"), "/usr/lib/libz.so.1.2.13");
    EXPECT_EQ(DLLoader::resolvePath("/opt/app"), "/opt/app");
    // A relative path with a folder, a parent reference and an empty name all resolve to an empty
    // string, so none of them can lead out of the services' folder.
    EXPECT_EQ(DLLoader::resolvePath("sub/app"), "");
    EXPECT_EQ(DLLoader::resolvePath(".."), "");
    EXPECT_EQ(DLLoader::resolvePath(""), "");
}

TEST(LauncherPortFinder, CreatedHandedOverAndDestroyed)
{
    Sandbox box;
    JSTD::JDebug::Capture quiet;
    const std::string path = box.copyLibrary(TIRN_LAUNCHER_PORTFINDER, "finder", 0755) + ".so";
    // Declared before the managers and the starter, so it is destroyed after them, and the
    // finders' code stays loaded for as long as a finder can exist.
    PortFinderLoader loader(path.c_str());
    ASSERT_NE(loader.getHandle(), nullptr);
    using Live = int (*)();
    const auto live = reinterpret_cast<Live>(loader.function("tirn_launcher_portfinder_live"));
    ASSERT_NE(live, nullptr);

    LauncherApplicationManager a;
    LauncherApplicationManager b;
    {
        // The starter creates one finder for each manager, which makes two live ones, and destroys
        // both at the end of this block.
        LauncherStarter starter({&a, &b}, &loader);
        EXPECT_EQ(live(), 2);
        EvtSrv::PortFinder* finder = a.getEventPortManager()->getPortFinder(EvtSrv::CarrierKind_Socket);
        ASSERT_NE(finder, nullptr);
        EXPECT_EQ(finder, a.getPortFinder());
        EXPECT_TRUE(finder->isExisting("Known"));
        EXPECT_FALSE(finder->isExisting("Other"));
        // The finder is handed over for the socket carrier only.
        EXPECT_EQ(a.getEventPortManager()->getPortFinder(EvtSrv::CarrierKind_Thread), nullptr);
    }
    EXPECT_EQ(live(), 0);
    // Both the manager's own pointer and the entry in its port manager are cleared, so neither
    // still points at a destroyed finder.
    EXPECT_EQ(a.getPortFinder(), nullptr);
    EXPECT_EQ(b.getEventPortManager()->getPortFinder(EvtSrv::CarrierKind_Socket), nullptr);

    // A library without the functions gives no finder.
    const std::string other = box.copyLibrary(TIRN_LAUNCHER_TESTAPP, "nofinder", 0755);
    PortFinderLoader empty(other.c_str());
    EXPECT_EQ(empty.createPortFinder(), nullptr);
}

namespace {

// Tries a real bind, because some build machines offer no loopback network. The zeroed address
// leaves the port at 0, so the system picks a free one and the probe cannot collide with a port in
// use.
bool canBindLoopback()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The descriptor is checked first, so bind never gets a failed one.
    const bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

} // namespace

TEST(LauncherPortFinder, TheSocketCarrierAsksTheFinderWhereAPortLives)
{
    Sandbox box;
    if (!canBindLoopback())
        GTEST_SKIP() << "no loopback network here";
    // Only the socket carrier, over IPv4 TCP (the default behaviour), with
    // short waits.
    for (const auto& [name, value] : {std::pair<const char*, const char*>{"EVTSRV_STOP_SOCKET", nullptr},
                                      {"EVTSRV_STOP_THREAD", "1"},
                                      {"EVTSRV_STOP_DIRECT", "1"},
                                      {"EVTSRV_STOP_SOCKET_TCP", nullptr},
                                      {"EVTSRV_STOP_SOCKET_V6", "1"},
                                      {"EVTSRV_STOP_SOCKET_UDP", "1"},
                                      {"EVTSRV_STOP_SOCKET_V4", nullptr},
                                      {"EVTSRV_SOCKET_PORT", nullptr},
                                      {"EVTSRV_SOCKET_BIND_ANY", nullptr},
                                      {"EVTSRV_SOCKET_ADDRESS_Known", nullptr},
                                      {"EVTSRV_CONNECT_RETRY_TIMES", "1"},
                                      {"EVTSRV_SYNC_TIME_OUT_TIME", "200"}})
        box.env.set(name, value);
    JSTD::JDebug::Capture quiet;
    const std::string path = box.copyLibrary(TIRN_LAUNCHER_PORTFINDER, "finder", 0755) + ".so";
    PortFinderLoader loader(path.c_str());
    using Count = int (*)();
    const auto asked = reinterpret_cast<Count>(loader.function("tirn_launcher_portfinder_asked"));
    ASSERT_NE(asked, nullptr);
    LauncherApplicationManager manager;
    LauncherStarter starter({&manager}, &loader);
    // The count belongs to the library and the starter may already have caused questions, so only
    // the growth during connect is checked.
    const int before = asked();
    EvtSrv::EventPort port(manager.getEventPortManager());
    // Whatever answers at the address it gives, the carrier asked the finder.
    port.connect("Known", "Asker", nullptr, nullptr, 0);
    EXPECT_GT(asked(), before);
}

namespace {

// Two managers on two threads: the first serves "Echo", the second
// connects to it on its first pass and sends one event.
struct Meeting {
    // Guards the fields below, which the two loop threads write and the test reads.
    std::mutex mutex;
    std::condition_variable arrived;
    bool received = false;
    // The send result is stored after the send returns, which may be after
    // the other loop has already received the event.
    bool sent = false;
    std::uint32_t sendResult = 0;
    bool finished[2] = {false, false};
};
// Reached through a global because the invokers' start functions have no parameter for it. It is
// set before the loops start and cleared only after everything that uses it is gone.
Meeting* g_meeting = nullptr;

class EchoPort : public EvtSrv::EventPort {
public:
    using EvtSrv::EventPort::EventPort;
    std::uint32_t receiveMain(const char*, std::uint32_t type, EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*) override
    {
        // Only the event the caller sends marks the meeting; any other type is answered with
        // success and leaves no trace.
        if (type == 7) {
            std::lock_guard<std::mutex> lock(g_meeting->mutex);
            g_meeting->received = true;
            g_meeting->arrived.notify_all();
        }
        return EvtSrv::EvtRes_Success;
    }
};

class Caller : public Application {
public:
    explicit Caller(ApplicationManager* manager)
        : Application(manager)
        , port(manager->getEventPortManager())
    {
    }
    bool loopBack() override
    {
        // Connects and sends on the first pass only; later passes just keep the application in the
        // loop.
        if (!sent) {
            sent = true;
            // Runs without the mutex held. The server's thread takes the same mutex while it
            // handles the event, so holding it across the send could leave both sides waiting for
            // each other.
            std::uint32_t result = port.connect("Echo", "Caller", nullptr, nullptr, 0);
            if (result == EvtSrv::EvtRes_Success)
                result = port.sendServerPort(7, nullptr, nullptr, 0);
            std::lock_guard<std::mutex> lock(g_meeting->mutex);
            // Holds the connect result if connecting failed, so the test sees that error instead
            // of waiting for nothing.
            g_meeting->sendResult = result;
            g_meeting->sent = true;
            g_meeting->arrived.notify_all();
        }
        return true;
    }
    EvtSrv::EventPort port;
    bool sent = false;
};

class Server : public Application {
public:
    explicit Server(ApplicationManager* manager)
        : Application(manager)
        , echo(manager->getEventPortManager())
    {
        echo.makePublic("Echo", nullptr);
    }
    // Stays until the loop is told to exit, so "Echo" remains reachable however late the caller
    // arrives.
    bool loopBack() override { return true; }
    EchoPort echo;
};

void* startServer(std::int32_t, char**, ApplicationManager* manager)
{
    // The pointer comes back to stopServer as its context and must be cast to the same type there,
    // since a void pointer keeps no trace of it.
    return new Server(manager);
}
void* startCaller(std::int32_t, char**, ApplicationManager* manager)
{
    return new Caller(manager);
}
void stopServer(void* context)
{
    delete static_cast<Server*>(context);
}
void stopCaller(void* context)
{
    delete static_cast<Caller*>(context);
}

class Reporting : public LauncherApplicationManager {
public:
    explicit Reporting(int index)
        : index(index)
    {
    }
    // Called when this manager's loop ends; the index tells the test which of the two it was.
    void notifyExitLoop() override
    {
        std::lock_guard<std::mutex> lock(g_meeting->mutex);
        g_meeting->finished[index] = true;
    }
    int index;
};

} // namespace

TEST(LauncherStarterThreads, TwoLoopsOnTwoThreadsTalkThenJoin)
{
    Sandbox box;
    box.env.set("EVTSRV_STOP_DIRECT", "1"); // the two managers meet over the thread carrier
    // Declared outside the block so that it outlives the managers and their threads, which write
    // to it.
    Meeting meeting;
    g_meeting = &meeting;
    {
        Reporting serving(0);
        Reporting calling(1);
        serving.addAppInvoker(new LauncherStaticAppInvoker("server", 0, nullptr, &startServer, &stopServer));
        calling.addAppInvoker(new LauncherStaticAppInvoker("caller", 0, nullptr, &startCaller, &stopCaller));
        // Only one manager asks for a priority, so the starter is run both with and without an
        // explicit one.
        serving.explicitThreadPriority = true;
        serving.threadPriority = Thread::Priority_Normal;
        LauncherStarter starter({&serving, &calling}, nullptr);
        // Returns while the loops run on, which is why the test has to wait for the meeting below.
        starter.loop();
        {
            std::unique_lock<std::mutex> lock(meeting.mutex);
            // The condition is also checked before waiting, so a notice that came earlier is not
            // missed. A timeout only records a failure, and the test still goes on to stop the
            // loops.
            EXPECT_TRUE(meeting.arrived.wait_for(lock, std::chrono::seconds(30), [&] { return meeting.sent; }));
            EXPECT_EQ(meeting.sendResult, EvtSrv::EvtRes_Success);
            EXPECT_TRUE(meeting.arrived.wait_for(lock, std::chrono::seconds(30), [&] { return meeting.received; }));
        }
        // Waits for both loops to finish, so the two flags can be checked straight away without
        // another wait.
        starter.exitLoop();
        std::lock_guard<std::mutex> lock(meeting.mutex);
        EXPECT_TRUE(meeting.finished[0]);
        EXPECT_TRUE(meeting.finished[1]);
    }
    g_meeting = nullptr;
}
