/*
 * One loop takes turns between receiving port events and ticking the registered applications.
 * Building the manager loads the settings into the environment and then creates the port manager,
 * which finish deletes. Applications add and remove themselves through their constructor and
 * destructor. In each pass their ticks decide whether the loop goes on, while the loop flag lets
 * another thread end it.
 */
#include "modeltree/ApplicationManager.h"

#include "eventports/EventPortManager.h"
#include "platform/win32/IniFile.h"
#include "platform/win32/Process.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <pwd.h>
#include <unistd.h>

namespace UtilSrv {

namespace {

constexpr const char* SettingsSection = "SYSTEM SERVICE";

// The lock is held for the whole loop and released on every way out.
class LockHolder {
public:
    explicit LockHolder(EvtSrv::EventPortManager* manager)
        : m_manager(manager)
    {
        m_manager->lock();
    }
    ~LockHolder() { m_manager->unlock(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    EvtSrv::EventPortManager* m_manager;
};

} // namespace

std::string ApplicationManager::getSettingsFilePath()
{
    std::string base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            // Without a usable HOME the home directory comes from the password entry of the
            // effective user.
            const passwd* entry = ::getpwuid(::geteuid());
            home = entry != nullptr ? entry->pw_dir : nullptr;
        }
        if (home == nullptr || home[0] != '/')
            return {};
        base = std::string(home) + "/.config";
    }
    return base + "/tirn6-tirn8/wib.ini";
}

ApplicationManager::ApplicationManager(std::uint32_t conBehave)
{
    const std::string path = getSettingsFilePath();
    std::vector<std::string> entries;
    // An empty path or an unreadable section is no error: the environment stays as it is.
    if (!path.empty() && Win32::readIniSection(path, SettingsSection, entries))
        for (const std::string& entry : entries)
            Win32::putSetting(entry);
    m_portManager = std::make_unique<EvtSrv::EventPortManager>(conBehave);
}

ApplicationManager::~ApplicationManager()
{
    finish();
}

void ApplicationManager::finish()
{
    // Resetting twice does nothing more, so the destructor can follow an explicit finish.
    m_portManager.reset();
}

void ApplicationManager::addApplication(Application* application)
{
    m_applications.push_back(application);
}

void ApplicationManager::removeApplication(Application* application)
{
    const auto it = std::find(m_applications.begin(), m_applications.end(), application);
    if (it != m_applications.end())
        m_applications.erase(it);
}

void ApplicationManager::registerExtensionLibrary(const char* name, const char* library)
{
    m_extensions.emplace_back(name, library);
}

const char* ApplicationManager::getExtensionLibrary(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    // Names are compared by content, and the first registration of a name wins.
    for (const auto& [key, library] : m_extensions)
        if (key != nullptr && std::strcmp(key, name) == 0)
            return library;
    return nullptr;
}

void ApplicationManager::loop(std::int32_t period, bool holdAware)
{
    // The flag must be set before runLoop, whose first test would otherwise end it at once.
    armLoop();
    runLoop(period, holdAware);
}

void ApplicationManager::runLoop(std::int32_t period, bool holdAware)
{
    for (Application* application : m_applications)
        application->initLoop();
    if (!m_portManager)
        return;
    LockHolder lock(m_portManager.get());
    bool goOn = true;
    while (m_loopFlag.load(std::memory_order_acquire) == 1 && goOn) {
        m_portManager->receiveEvent(period);
        if (!m_applications.empty() && (!holdAware || !m_portManager->isHold())) {
            bool any = false;
            // Every application ticks, also after one answered true.
            const std::vector<Application*> applications(m_applications);
            // Iterating over a copy keeps the iterators valid when a tick registers or removes an
            // application. One added meanwhile is not ticked in this pass.
            for (Application* application : applications)
                any = application->tick(period) || any;
            // A pass on hold or without applications skips this, so goOn stays true.
            goOn = any;
        }
        m_portManager->finishActiveTerm(period);
    }
    // The flag is also cleared when the applications ended the loop, so isLooping then answers
    // false.
    m_loopFlag.store(0, std::memory_order_release);
}

Application::Application(ApplicationManager* manager)
    : m_manager(manager)
{
    if (m_manager != nullptr)
        m_manager->addApplication(this);
}

Application::~Application()
{
    if (m_manager != nullptr)
        m_manager->removeApplication(this);
}

bool Application::loopBack()
{
    return false;
}

void Application::exitLoop()
{
    m_loopState = 0;
}

void Application::initLoop()
{
    m_loopState = 1;
}

bool Application::tick()
{
    if (m_loopState == 1 && loopBack())
        return true;
    // Once loopBack has answered false, later passes no longer ask it.
    m_loopState = 0;
    return false;
}

bool Application::tick(std::int32_t period)
{
    const bool result = tick();
    // The timers advance even after this application has left the loop, as long as others keep it
    // running.
    m_timerManager.tick(period);
    return result;
}

} // namespace UtilSrv
