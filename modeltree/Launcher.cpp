#include "modeltree/Launcher.h"

#include "eventports/EventPortManager.h"
#include "platform/cvljstd/JDebug.h"

#include <string>

namespace UtilSrv {

// ---- invokers

LauncherAppInvoker::LauncherAppInvoker(const char* name, std::int32_t argc, char** argv)
    : m_name(name != nullptr ? name : "")
{
    if (argc < 0 || argc > MaxArguments || (argc > 0 && argv == nullptr)) {
        JSTD::JDebug::dumpError("LauncherAppInvoker [%s]: %d arguments refused (at most %d).\n", m_name.c_str(),
                                static_cast<int>(argc), static_cast<int>(MaxArguments));
        m_valid = false;
        return;
    }
    m_argc = argc;
    for (std::int32_t i = 0; i < argc; ++i)
        m_argv[i] = argv[i];
}

LauncherAppInvoker::~LauncherAppInvoker() = default;

LauncherStaticAppInvoker::LauncherStaticAppInvoker(const char* name, std::int32_t argc, char** argv, InitFunction init,
                                                   FinFunction fin)
    : LauncherAppInvoker(name, argc, argv)
    , m_init(init)
    , m_fin(fin)
{
}

void LauncherStaticAppInvoker::init(ApplicationManager* manager)
{
    if (isValid() && m_init != nullptr)
        setContext(m_init(getArgumentCount(), arguments(), manager));
}

void LauncherStaticAppInvoker::fin()
{
    if (isValid() && m_fin != nullptr)
        m_fin(getContext());
}

LauncherDynamicAppInvoker::LauncherDynamicAppInvoker(const char* name, std::int32_t argc, char** argv)
    : LauncherAppInvoker(name, argc, argv)
{
    if (isValid())
        open((getName() + ".dll").c_str());
}

LauncherDynamicAppInvoker::~LauncherDynamicAppInvoker()
{
    setHandle(nullptr);
}

std::string LauncherDynamicAppInvoker::functionName(const char* suffix) const
{
    const std::string& name = getName();
    const std::size_t slash = name.rfind('/');
    return (slash == std::string::npos ? name : name.substr(slash + 1)) + suffix;
}

void LauncherDynamicAppInvoker::init(ApplicationManager* manager)
{
    if (!isValid() || getHandle() == nullptr)
        return;
    using Init = void* (*)(std::int32_t, char**, ApplicationManager*);
    const std::uint64_t address = function(functionName("_init").c_str());
    if (address != 0)
        setContext(reinterpret_cast<Init>(address)(getArgumentCount(), arguments(), manager));
}

void LauncherDynamicAppInvoker::fin()
{
    if (!isValid() || getHandle() == nullptr)
        return;
    using Fin = void (*)(void*);
    const std::uint64_t address = function(functionName("_fin").c_str());
    if (address != 0)
        reinterpret_cast<Fin>(address)(getContext());
}

// ---- managers

std::atomic<std::int32_t> LauncherApplicationManager::uniqueIdCounter{0};

LauncherApplicationManager::LauncherApplicationManager(std::uint32_t conBehave)
    : ApplicationManager(conBehave)
{
    const std::string part = std::to_string(uniqueIdCounter.fetch_add(1)) + "-";
    getEventPortManager()->addUniqueName(part.c_str());
}

LauncherApplicationManager::~LauncherApplicationManager()
{
    finish();
    while (!m_invokers.empty())
        m_invokers.pop_back();
}

void LauncherApplicationManager::setPortName(const char* name)
{
    if (getEventPortManager() != nullptr)
        getEventPortManager()->setUniqueName(name);
}

void LauncherApplicationManager::initPortFinder(PortFinderLoader* loader)
{
    if (loader == nullptr || getEventPortManager() == nullptr)
        return;
    EvtSrv::PortFinder* finder = loader->createPortFinder();
    if (finder == nullptr)
        return;
    m_portFinder = finder;
    getEventPortManager()->setPortFinder(finder);
}

void LauncherApplicationManager::finPortFinder(PortFinderLoader* loader)
{
    if (m_portFinder == nullptr)
        return;
    if (getEventPortManager() != nullptr)
        getEventPortManager()->clearPortFinder(m_portFinder);
    if (loader != nullptr)
        loader->destroyPortFinder(m_portFinder);
    m_portFinder = nullptr;
}

void LauncherApplicationManager::addAppInvoker(LauncherAppInvoker* invoker)
{
    if (invoker != nullptr)
        m_invokers.emplace_back(invoker);
}

void LauncherApplicationManager::invokeInit()
{
    for (const auto& invoker : m_invokers)
        invoker->init(this);
}

void LauncherApplicationManager::invokeFin()
{
    for (auto it = m_invokers.rbegin(); it != m_invokers.rend(); ++it)
        (*it)->fin();
}

void LauncherApplicationManager::notifyExitLoop()
{
}

// ---- starter

LauncherStarter::LauncherStarter(const std::vector<LauncherApplicationManager*>& managers, PortFinderLoader* loader)
    : m_managers(managers)
    , m_loader(loader)
{
    if (m_loader != nullptr)
        for (LauncherApplicationManager* manager : m_managers)
            manager->initPortFinder(m_loader);
}

LauncherStarter::~LauncherStarter()
{
    if (m_loader != nullptr)
        for (auto it = m_managers.rbegin(); it != m_managers.rend(); ++it)
            (*it)->finPortFinder(m_loader);
}

void LauncherStarter::loop() const
{
    for (LauncherApplicationManager* manager : m_managers) {
        EvtSrv::EventPortManager* ports = manager->getEventPortManager();
        if (ports == nullptr)
            continue;
        ports->lock();
        manager->invokeInit();
        ports->unlock();
        // Armed here, so that an exitLoop right after loop() is not undone
        // by a thread that starts late.
        manager->armLoop();
        if (manager->explicitThreadPriority)
            manager->m_loopThread =
                std::make_unique<Thread>(&LauncherStarter::launcher_loop, manager, manager->threadPolicy,
                                         manager->threadPriority, manager->priorityOffset);
        else
            manager->m_loopThread = std::make_unique<Thread>(&LauncherStarter::launcher_loop, manager);
        if (!manager->m_loopThread->isAlive())
            manager->exitLoop();
    }
}

void* LauncherStarter::launcher_loop(void* argument)
{
    auto* manager = static_cast<LauncherApplicationManager*>(argument);
    manager->runLoop(manager->loopPeriod, true);
    EvtSrv::EventPortManager* ports = manager->getEventPortManager();
    ports->lock();
    manager->invokeFin();
    ports->unlock();
    manager->notifyExitLoop();
    return nullptr;
}

void LauncherStarter::exitLoop() const
{
    for (auto it = m_managers.rbegin(); it != m_managers.rend(); ++it) {
        LauncherApplicationManager* manager = *it;
        manager->exitLoop();
        if (manager->m_loopThread) {
            // A loop that waits for events wakes at the end of its period.
            if (EvtSrv::EventPortManager* ports = manager->getEventPortManager())
                ports->cancelSelect();
            manager->m_loopThread->join(nullptr);
            manager->m_loopThread.reset();
        }
    }
}

} // namespace UtilSrv
