#pragma once

// UtilSrv::ApplicationManager and UtilSrv::Application: one event-port
// manager and one loop that alternates between receiving events and
// ticking the program's applications.
//
// Before it creates its port manager, the application manager copies the
// entries (name=value) of the section "SYSTEM SERVICE" of the private file
// ${XDG_CONFIG_HOME:-~/.config}/tirn6-tirn8/wib.ini into the process
// environment, so that the switches of the ports and carriers (EVTSRV_...)
// and of the profiling recorder (MEASURE_...) can be set per installation.
// The file is read only when it is a regular file of the user that group and
// others cannot write; the working directory is never read.
//
// The loop runs on one thread and holds the port manager's lock for its
// whole length; exitLoop may be called from any thread and ends the loop
// after its current pass.

#include "eventports/EventTypes.h"
#include "eventports/cvlsyssrv_export.h"
#include "modeltree/Timer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace EvtSrv {
class EventPortManager;
}

namespace UtilSrv {

class Application;

class CVLSYSSRV_API ApplicationManager {
public:
    static constexpr std::int32_t defaultLoopPeriod = 10; // ms

    explicit ApplicationManager(std::uint32_t conBehave = EvtSrv::ConBehave_Default);
    // finish().
    virtual ~ApplicationManager();
    ApplicationManager(const ApplicationManager&) = delete;
    ApplicationManager& operator=(const ApplicationManager&) = delete;

    // The settings file: ${XDG_CONFIG_HOME}/tirn6-tirn8/wib.ini when that
    // variable holds an absolute path, else $HOME/.config/...; "" without a
    // home.
    static std::string getSettingsFilePath();

    // Deletes the port manager.
    void finish();
    EvtSrv::EventPortManager* getEventPortManager() const { return m_portManager.get(); }

    // Applications are not owned; order of registration.
    void addApplication(Application* application);
    void removeApplication(Application* application);
    std::uint32_t getApplicationSum() const { return static_cast<std::uint32_t>(m_applications.size()); }

    // Runs until exitLoop or until every application has left the loop
    // (without applications: until exitLoop). period: ms a pass waits for
    // events at most and the time each tick counts. holdAware: no ticks
    // while the port manager is on hold.
    void loop(std::int32_t period, bool holdAware);
    void exitLoop() { m_loopFlag.store(0, std::memory_order_release); }
    bool isLooping() const { return m_loopFlag.load(std::memory_order_acquire) == 1; }

    // Extension libraries: the caller's texts, kept as pointers.
    void registerExtensionLibrary(const char* name, const char* library);
    const char* getExtensionLibrary(const char* name) const;
    std::uint32_t getExtensionLibrarySum() const { return static_cast<std::uint32_t>(m_extensions.size()); }

private:
    friend class LauncherStarter;
    // The loop without setting the flag, for a launcher that set it before
    // it started the loop thread (so that an early exitLoop is not lost).
    void runLoop(std::int32_t period, bool holdAware);
    void armLoop() { m_loopFlag.store(1, std::memory_order_release); }

    std::vector<Application*> m_applications;
    std::unique_ptr<EvtSrv::EventPortManager> m_portManager;
    std::atomic<std::int32_t> m_loopFlag{0};
    std::vector<std::pair<const char*, const char*>> m_extensions;
};

class CVLSYSSRV_API Application {
public:
    // Registers with manager.
    explicit Application(ApplicationManager* manager);
    // Unregisters; the timer manager deletes the timers still running.
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // True to stay in the loop for another pass. Base: false.
    virtual bool loopBack();
    // Leaves the loop.
    virtual void exitLoop();

    TimerManager* getTimerManager() { return &m_timerManager; }
    ApplicationManager* getApplicationManager() const { return m_manager; }
    bool isInLoop() const { return m_loopState == 1; }

protected:
    friend class ApplicationManager;
    virtual void initLoop();
    // While in the loop: loopBack(); otherwise leaves the loop and answers
    // false.
    virtual bool tick();
    // tick(), then the timers advance by period (ms).
    bool tick(std::int32_t period);

private:
    ApplicationManager* m_manager;
    TimerManager m_timerManager;
    std::int32_t m_loopState = 0;
};

} // namespace UtilSrv
