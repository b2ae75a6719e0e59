#pragma once

// The launcher: application managers whose loops run on threads of their
// own, with applications started through invokers (linked in, or loaded
// from an application library) and an optional port finder loaded from a
// library.
//
// An application library named <app> is <app>.so (see DLLoader for where it
// is looked for) and exports, with C linkage:
//   void* <app>_init(int argc, char** argv, UtilSrv::ApplicationManager*);
//   void  <app>_fin(void* context);
// A port-finder library exports:
//   EvtSrv::PortFinder* launcher_createPortFinder();
//   void launcher_destroyPortFinder(EvtSrv::PortFinder*);
//
// Lifecycle: construct the managers and add invokers; construct the
// LauncherStarter (port finders); loop() (init of every application under
// its port manager's lock, one loop thread per manager); exitLoop() (loops
// end, fin and notifyExitLoop run on each loop thread, threads joined);
// destroy the starter (port finders released), then the managers.

#include "modeltree/ApplicationManager.h"
#include "modeltree/DLLoader.h"
#include "modeltree/Thread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace EvtSrv {
class PortFinder;
}

namespace UtilSrv {

class LauncherApplicationManager;

class CVLSYSSRV_API LauncherAppInvoker {
public:
    static constexpr std::int32_t MaxArguments = 16;

    // Keeps name (copied) and the first argc pointers of argv. More than
    // MaxArguments, or a negative count, makes an invoker that refuses to
    // run (isValid false).
    LauncherAppInvoker(const char* name, std::int32_t argc, char** argv);
    virtual ~LauncherAppInvoker();
    LauncherAppInvoker(const LauncherAppInvoker&) = delete;
    LauncherAppInvoker& operator=(const LauncherAppInvoker&) = delete;

    virtual void init(ApplicationManager* manager) = 0;
    virtual void fin() = 0;

    const std::string& getName() const { return m_name; }
    std::int32_t getArgumentCount() const { return m_argc; }
    void* getContext() const { return m_context; }
    bool isValid() const { return m_valid; }

protected:
    char** arguments() { return m_argv; }
    void setContext(void* context) { m_context = context; }

private:
    std::string m_name;
    std::int32_t m_argc = 0;
    char* m_argv[MaxArguments + 1] = {};
    void* m_context = nullptr;
    bool m_valid = true;
};

class CVLSYSSRV_API LauncherStaticAppInvoker : public LauncherAppInvoker {
public:
    using InitFunction = void* (*)(std::int32_t argc, char** argv, ApplicationManager* manager);
    using FinFunction = void (*)(void* context);

    LauncherStaticAppInvoker(const char* name, std::int32_t argc, char** argv, InitFunction init, FinFunction fin);
    void init(ApplicationManager* manager) override;
    void fin() override;

private:
    InitFunction m_init;
    FinFunction m_fin;
};

class CVLSYSSRV_API LauncherDynamicAppInvoker : public LauncherAppInvoker, public DLLoader {
public:
    // Opens the library name + ".dll" (see DLLoader); the functions are the
    // file name of name followed by "_init" and "_fin".
    LauncherDynamicAppInvoker(const char* name, std::int32_t argc, char** argv);
    // Forgets the library without unloading it: the application's code may
    // still be running threads or hold callbacks.
    ~LauncherDynamicAppInvoker() override;
    void init(ApplicationManager* manager) override;
    void fin() override;

private:
    std::string functionName(const char* suffix) const;
};

class CVLSYSSRV_API LauncherApplicationManager : public ApplicationManager {
public:
    // The next unique-name part, process-wide.
    static std::atomic<std::int32_t> uniqueIdCounter;

    // The base, then gives the port manager the unique-name part "<n>-".
    explicit LauncherApplicationManager(std::uint32_t conBehave = EvtSrv::ConBehave_Default);
    // finish(), then deletes the invokers, the last added first.
    ~LauncherApplicationManager() override;

    void setPortName(const char* name);
    // Creates a port finder with loader and hands it to the port manager.
    void initPortFinder(PortFinderLoader* loader);
    // Takes the port finder back from the port manager and destroys it.
    void finPortFinder(PortFinderLoader* loader);
    EvtSrv::PortFinder* getPortFinder() const { return m_portFinder; }

    // Owned from here on.
    void addAppInvoker(LauncherAppInvoker* invoker);
    std::uint32_t getAppInvokerSum() const { return static_cast<std::uint32_t>(m_invokers.size()); }
    void invokeInit();
    void invokeFin();
    // On the loop thread after the loop and invokeFin. Base: nothing.
    virtual void notifyExitLoop();

    // Set before LauncherStarter::loop.
    bool explicitThreadPriority = false;
    Thread::_PolicyType threadPolicy = Thread::Policy_Default;
    Thread::_PriorityType threadPriority = Thread::Priority_Normal;
    std::int32_t priorityOffset = 0;
    std::int32_t loopPeriod = defaultLoopPeriod; // ms

private:
    friend class LauncherStarter;
    std::vector<std::unique_ptr<LauncherAppInvoker>> m_invokers;
    EvtSrv::PortFinder* m_portFinder = nullptr;
    std::unique_ptr<Thread> m_loopThread;
};

class CVLSYSSRV_API LauncherStarter {
public:
    // With a loader, every manager gets a port finder.
    LauncherStarter(const std::vector<LauncherApplicationManager*>& managers, PortFinderLoader* loader);
    // With a loader, every manager releases its port finder, the last first.
    ~LauncherStarter();
    LauncherStarter(const LauncherStarter&) = delete;
    LauncherStarter& operator=(const LauncherStarter&) = delete;

    // Per manager: invokeInit under its port manager's lock, then its loop
    // thread. Returns without waiting.
    void loop() const;
    // Per manager, the last first: ends its loop and joins its thread.
    void exitLoop() const;
    // The body of a loop thread (argument: the manager): the loop, then
    // invokeFin under the lock, then notifyExitLoop.
    static void* launcher_loop(void* manager);

private:
    std::vector<LauncherApplicationManager*> m_managers;
    PortFinderLoader* m_loader;
};

} // namespace UtilSrv
