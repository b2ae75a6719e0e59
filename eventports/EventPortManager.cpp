#include "eventports/EventPortManager.h"

#include "eventports/Carrier.h"
#include "eventports/CarrierManager.h"
#include "eventports/EventHeader.h"
#include "eventports/EventPort.h"
#include "eventports/PortFinder.h"
#include "eventports/ResultCodes.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/win32/Clock.h"
#include "platform/win32/CriticalSection.h"
#include "platform/win32/Event.h"
#include "platform/win32/Process.h"
#include "platform/win32/Waitable.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace EvtSrv {
namespace {

int processId()
{
    return static_cast<int>(Win32::getCurrentProcessId());
}

struct TransportSwitch {
    _CarrierKind kind;
    std::uint32_t disableBit;
    const char* stopVariable;
};

// Creation order of the carrier managers.
constexpr TransportSwitch transports[] = {
    {CarrierKind_Direct, ConBehave_DisableSameAddressArea, "EVTSRV_STOP_DIRECT"},
    {CarrierKind_Thread, ConBehave_DisableOtherThread, "EVTSRV_STOP_THREAD"},
    {CarrierKind_Mailslot, ConBehave_DisableOtherProcess, "EVTSRV_STOP_FIFO"},
    {CarrierKind_Socket, ConBehave_DisableOverNetwork, "EVTSRV_STOP_SOCKET"},
    {CarrierKind_Cgcp, ConBehave_DisableCgcp, "EVTSRV_STOP_CGCP"},
};

using HandleArray = std::vector<Win32::Waitable*>;

} // namespace

EventPortManager::EventPortManager(std::uint32_t conBehave)
    : m_requestHolder(MemoryHolder::DefaultSize)
    , m_replyHolder(MemoryHolder::DefaultSize)
    , m_receiveHolder(MemoryHolder::DefaultSize)
    , m_waitHolder(MemoryHolder::DefaultSize)
{
    m_connectRetryTimes = Win32::getEnvironmentInt("EVTSRV_CONNECT_RETRY_TIMES", 10);
    m_connectRetrySleepTime = Win32::getEnvironmentInt("EVTSRV_CONNECT_RETRY_SLEEP_TIME", 100);
    m_sendSyncRetryTimes = Win32::getEnvironmentInt("EVTSRV_SEND_SYNC_RETRY_TIMES", 10);
    m_syncTimeOutTime = Win32::getEnvironmentInt("EVTSRV_SYNC_TIME_OUT_TIME", 1000);
    m_dispatchEventCount = Win32::getEnvironmentInt("EVTSRV_DISPATCH_EVENT_COUNT", 5000);
    // Every operation makes at least one attempt, whatever the setting says
    // (a value that is not a number reads 0).
    m_connectRetryTimes = std::max(m_connectRetryTimes, 1);
    m_sendSyncRetryTimes = std::max(m_sendSyncRetryTimes, 1);
    m_connectRetrySleepTime = std::max(m_connectRetrySleepTime, 0);

    std::string host;
    if (Win32::getComputerName(host))
        m_uniqueName = host + "-";
    m_uniqueName += std::to_string(Win32::getCurrentProcessId()) + "-";

    m_exitEvent = std::make_unique<Win32::Event>(Win32::Event::ResetMode::Auto);
    m_lock = std::make_unique<Win32::CriticalSection>();

    for (const TransportSwitch& transport : transports) {
        if ((conBehave & transport.disableBit) || Win32::hasEnvironmentVariable(transport.stopVariable))
            continue;
        const CarrierManagerFactory factory = getCarrierManagerFactory(transport.kind);
        if (factory == nullptr)
            continue;
        if (CarrierManager* manager = factory(this, conBehave))
            addCarrierManager(manager);
    }
}

EventPortManager::~EventPortManager()
{
    for (std::size_t i = 0; i < m_waitReturnQueue.size(); ++i)
        JSTD::JDebug::dumpError("!!! EventPortManager:~EventPortManager) pid = %d left a wait return stack event.\n",
                                processId());
    m_waitReturnQueue.clear();
    for (std::size_t i = 0; i < m_suspendQueue.size(); ++i)
        JSTD::JDebug::dumpError("!!! EventPortManager:~EventPortManager) pid = %d left a suspend stack event.\n",
                                processId());
    m_suspendQueue.clear();

    // Finishing a port removes it from the list.
    while (!m_ports.empty()) {
        EventPort* port = m_ports.front().port;
        port->finish();
        if (!m_ports.empty() && m_ports.front().port == port)
            m_ports.erase(m_ports.begin());
    }
    m_waitReturnQueue.clear();
    m_suspendQueue.clear();
    for (_CarrierManagerInfo& info : m_carrierManagers)
        delete info.manager;
    m_carrierManagers.clear();
}

// ---------------------------------------------------------------------------
// Names and lock

void EventPortManager::setUniqueName(const char* name)
{
    m_uniqueName = name != nullptr ? name : "";
}

void EventPortManager::addUniqueName(const char* name)
{
    if (name != nullptr)
        m_uniqueName += name;
}

void EventPortManager::lock()
{
    m_lock->enter();
}

bool EventPortManager::tryLock()
{
    return m_lock->tryEnter();
}

void EventPortManager::unlock()
{
    m_lock->leave();
}

// ---------------------------------------------------------------------------
// Ports

EventPortManager::PortInfo* EventPortManager::findPortInfo(EventPort* port)
{
    for (PortInfo& info : m_ports)
        if (info.port == port)
            return &info;
    return nullptr;
}

void EventPortManager::addPort(EventPort* port, const char* name)
{
    m_ports.push_back(PortInfo{port, {}, name});
}

void EventPortManager::renamePort(EventPort* port, const char* name)
{
    PortInfo* info = findPortInfo(port);
    if (info == nullptr) {
        addPort(port, name);
        return;
    }
    info->carriers.clear();
    info->name = name;
}

void EventPortManager::removePort(EventPort* port)
{
    auto it = std::find_if(m_ports.begin(), m_ports.end(), [port](const PortInfo& info) { return info.port == port; });
    if (it != m_ports.end())
        m_ports.erase(it);
    // A port that leaves is no longer released by a pending resume.
    for (std::vector<EventPort*>& level : m_suspendLevels)
        level.erase(std::remove(level.begin(), level.end(), port), level.end());
}

void EventPortManager::registerPortInfo(EventPort* port, Carrier* carrier, const char* name)
{
    if (PortInfo* info = findPortInfo(port)) {
        info->carriers.push_back(carrier);
        info->name = name;
    }
}

void EventPortManager::unregisterPortInfo(EventPort* port)
{
    removePort(port);
}

EventPort* EventPortManager::getServerOrClientPort(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const PortInfo& info : m_ports)
        if (info.name != nullptr && std::strcmp(info.name, name) == 0)
            return info.port;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Carrier managers and carriers

void EventPortManager::addCarrierManager(CarrierManager* manager)
{
    m_carrierManagers.push_back(_CarrierManagerInfo{manager});
}

void EventPortManager::removeCarrierManager(CarrierManager* manager)
{
    auto it = std::find_if(m_carrierManagers.begin(), m_carrierManagers.end(),
                           [manager](const _CarrierManagerInfo& info) { return info.manager == manager; });
    if (it == m_carrierManagers.end())
        return;
    m_carrierManagers.erase(it);
    m_listChanged = true;
    // Queued events would otherwise reach a manager that the caller is free
    // to delete now.
    auto ofManager = [manager](const QueuedEvent& queued) { return queued.manager == manager; };
    m_waitReturnQueue.erase(std::remove_if(m_waitReturnQueue.begin(), m_waitReturnQueue.end(), ofManager),
                            m_waitReturnQueue.end());
    m_suspendQueue.erase(std::remove_if(m_suspendQueue.begin(), m_suspendQueue.end(), ofManager), m_suspendQueue.end());
}

Carrier* EventPortManager::createServerCarrier(CarrierManagerIterator& iterator, EventPort* port, const char* name)
{
    while (iterator < m_carrierManagers.size()) {
        CarrierManager* manager = m_carrierManagers[iterator++].manager;
        if (Carrier* carrier = manager->createCarrier(port, name)) {
            registerPortInfo(port, carrier, name);
            return carrier;
        }
    }
    return nullptr;
}

Carrier* EventPortManager::createClientCarrier(EventPort* port, const char* serverName, const char* clientName,
                                               std::uint32_t conBehave)
{
    const char* name = clientName;
    bool generated = false;
    if (name == nullptr) {
        m_generatedNames.push_back(std::make_unique<std::string>(m_uniqueName + std::to_string(m_clientNameCounter++)));
        name = m_generatedNames.back()->c_str();
        generated = true;
    }
    for (const _CarrierManagerInfo& info : m_carrierManagers) {
        if (!info.manager->canConnectCarrier(serverName, conBehave))
            continue;
        Carrier* carrier = info.manager->createCarrier(port, name);
        if (carrier != nullptr) {
            registerPortInfo(port, carrier, serverName);
            return carrier;
        }
        break;
    }
    if (generated)
        releaseGeneratedName(name);
    return nullptr;
}

void EventPortManager::destroyCarrier(EventPort* port, Carrier* carrier)
{
    if (PortInfo* info = findPortInfo(port)) {
        auto it = std::find(info->carriers.begin(), info->carriers.end(), carrier);
        if (it != info->carriers.end())
            info->carriers.erase(it);
    }
    delete carrier;
}

void EventPortManager::destroyServerCarrier(EventPort* port, Carrier* carrier)
{
    destroyCarrier(port, carrier);
}

void EventPortManager::destroyClientCarrier(EventPort* port, Carrier* carrier)
{
    // A generated client name lives as long as the carrier that uses it.
    const char* name = carrier != nullptr ? carrier->getCarrierName() : nullptr;
    destroyCarrier(port, carrier);
    if (name != nullptr)
        releaseGeneratedName(name);
}

void EventPortManager::releaseGeneratedName(const char* name)
{
    auto it = std::find_if(m_generatedNames.begin(), m_generatedNames.end(),
                           [name](const std::unique_ptr<std::string>& kept) { return kept->c_str() == name; });
    if (it != m_generatedNames.end())
        m_generatedNames.erase(it);
}

bool EventPortManager::addServerAddress(const char* name, char* address, unsigned short portNumber)
{
    for (const _CarrierManagerInfo& info : m_carrierManagers)
        if (info.manager->addAddress(name, address, portNumber))
            return true;
    return false;
}

PortFinder* EventPortManager::getPortFinder(_CarrierKind kind)
{
    if (m_portFinder != nullptr && m_portFinder->getCarrierKind() == kind)
        return m_portFinder;
    return nullptr;
}

void EventPortManager::clearPortFinder(PortFinder* finder)
{
    if (m_portFinder == finder)
        m_portFinder = nullptr;
}

// ---------------------------------------------------------------------------
// Suspend

void EventPortManager::suspend(EventPort* except)
{
    std::vector<EventPort*> held;
    for (std::size_t i = 0; i < m_ports.size(); ++i) {
        EventPort* port = m_ports[i].port;
        if (port == except || !port->isEnableSuspend())
            continue;
        port->holdReceive();
        held.push_back(port);
    }
    m_suspendLevels.push_back(std::move(held));
}

void EventPortManager::resume()
{
    if (!m_suspendLevels.empty()) {
        std::vector<EventPort*> held = std::move(m_suspendLevels.back());
        m_suspendLevels.pop_back();
        for (EventPort* port : held)
            if (findPortInfo(port) != nullptr)
                port->releaseReceive();
    }
    for (const PortInfo& info : m_ports)
        if (info.port->isHold())
            return;
    executeSuspendEvent();
}

void EventPortManager::finishActiveTerm(int term)
{
    for (std::size_t i = 0; i < m_carrierManagers.size(); ++i)
        m_carrierManagers[i].manager->flush(term);
    for (std::size_t i = 0; i < m_ports.size(); ++i)
        m_ports[i].port->finishActiveTerm(term);
}

// ---------------------------------------------------------------------------
// Queues

void EventPortManager::stackWaitReturnEvent(const MemoryHolder& event, CarrierManager* manager)
{
    m_waitReturnQueue.push_back(QueuedEvent{event, manager});
}

void EventPortManager::stackSuspendEvent(const MemoryHolder& event, CarrierManager* manager)
{
    m_suspendQueue.push_back(QueuedEvent{event, manager});
}

std::uint32_t EventPortManager::executeWaitReturnEvent()
{
    // Each event leaves the queue before it runs: its handler may queue more.
    while (!m_waitReturnQueue.empty()) {
        QueuedEvent queued = m_waitReturnQueue.front();
        m_waitReturnQueue.pop_front();
        if (queued.manager->execEvent(queued.event) == EvtRes_Suspend)
            m_suspendQueue.push_back(queued);
    }
    return EvtRes_Success;
}

std::uint32_t EventPortManager::executeSuspendEvent()
{
    while (!m_suspendQueue.empty()) {
        QueuedEvent queued = m_suspendQueue.front();
        m_suspendQueue.pop_front();
        if (queued.manager->execEvent(queued.event) == EvtRes_Suspend)
            JSTD::JDebug::dumpError("!!! EventPortManager:executeSuspendEvent) pid = %d can't execute while suspend.\n",
                                    processId());
    }
    return EvtRes_Success;
}

// ---------------------------------------------------------------------------
// Waits

void EventPortManager::collectHandles(HandleArray& handles)
{
    handles.clear();
    for (const _CarrierManagerInfo& info : m_carrierManagers) {
        // A manager answers how many it has; when that is more than the room
        // given, the room grows and it is asked again.
        const std::size_t at = handles.size();
        int room = 16;
        for (;;) {
            handles.resize(at + static_cast<std::size_t>(room));
            const int added = std::max(info.manager->preSelect(handles.data() + at, room), 0);
            if (added <= room) {
                handles.resize(at + static_cast<std::size_t>(added));
                break;
            }
            room = added;
        }
    }
    handles.push_back(nullptr);
    int count = static_cast<int>(handles.size()) - 1;
    startSelect(handles.data(), count);
}

CarrierManager* EventPortManager::findSignalledManager(Win32::Waitable* signalled, std::uint64_t& descriptor)
{
    for (const _CarrierManagerInfo& info : m_carrierManagers) {
        descriptor = info.manager->postSelect(signalled);
        if (descriptor != CarrierManager::Fd_Void)
            return info.manager;
    }
    return nullptr;
}

void EventPortManager::startSelect(Win32::Waitable** handles, int& count)
{
    handles[count++] = m_exitEvent.get();
    m_inSelect = true;
}

void EventPortManager::finishSelect(Win32::Waitable**, int&)
{
    m_inSelect = false;
}

void EventPortManager::exitSelect()
{
    if (!m_exitEvent->set())
        JSTD::JDebug::dumpError("EventPortManager::exitSelect) pid = %d SetEvent error = %d.\n", processId(),
                                Win32::getLastError());
}

void EventPortManager::cancelSelect()
{
    if (m_inSelect)
        exitSelect();
}

void EventPortManager::preSendEvent(bool)
{
}

void EventPortManager::postSendEvent(bool)
{
}

void EventPortManager::receiveEvent(int milliseconds)
{
    const std::uint64_t start = Win32::getTickCount();
    int handled = 0;
    for (;;) {
        executeWaitReturnEvent();
        const std::int64_t elapsed = static_cast<std::int64_t>(Win32::getTickCount() - start);
        const std::int64_t remaining = std::max<std::int64_t>(milliseconds - elapsed, 0);

        HandleArray handles;
        collectHandles(handles);
        int count = static_cast<int>(handles.size());
        m_lock->leave();
        const std::uint32_t waited = Win32::waitForObjects(static_cast<std::uint32_t>(count), handles.data(),
                                                           static_cast<std::uint32_t>(remaining));
        const int error = Win32::getLastError();
        m_lock->enter();
        finishSelect(handles.data(), count);

        if (waited == Win32::WaitTimeout)
            return;
        if (waited == Win32::WaitFailed) {
            JSTD::JDebug::dumpError(
                "!!! EventPortManager:receiveEvent) pid = %d WSAWaitForMultipleEvents error = %d.\n", processId(),
                error);
            return;
        }

        m_listChanged = false;
        std::uint64_t descriptor = CarrierManager::Fd_Void;
        CarrierManager* manager = findSignalledManager(handles[waited - Win32::WaitObject0], descriptor);
        if (manager == nullptr)
            continue; // the exit event: a new pass
        do {
            executeWaitReturnEvent();
            m_receiveHolder.clear();
            if (manager->readEvent(descriptor, m_receiveHolder) != EvtRes_Success)
                break;
            if (manager->execEvent(m_receiveHolder) == EvtRes_Suspend)
                stackSuspendEvent(m_receiveHolder, manager);
            const int before = handled++;
            if (before > m_dispatchEventCount) {
                JSTD::JDebug::dumpError("EventPortManager::receiveEvent) pid = %d read events over %d.\n", processId(),
                                        m_dispatchEventCount);
                return;
            }
            if (m_receiveIntermittent)
                return;
            if (m_listChanged) {
                m_listChanged = false;
                break;
            }
        } while (manager->canReadMultipleEvent());
    }
}

std::uint32_t EventPortManager::waitReturnEvent(MemoryHolder& reply)
{
    std::uint32_t result = EvtRes_UnknownError;
    const bool limited = m_syncTimeOutTime >= 0;
    const std::uint64_t deadline =
        Win32::getTickCount() + (limited ? static_cast<std::uint64_t>(m_syncTimeOutTime) : 0);
    for (;;) {
        std::uint32_t timeout = Win32::Infinite;
        if (limited) {
            const std::uint64_t now = Win32::getTickCount();
            timeout = static_cast<std::uint32_t>(deadline > now ? deadline - now : 0);
        }
        HandleArray handles;
        collectHandles(handles);
        int count = static_cast<int>(handles.size());
        // The lock stays taken: a thread that waits for a reply is not
        // entered by others.
        const std::uint32_t waited = Win32::waitForObjects(static_cast<std::uint32_t>(count), handles.data(), timeout);
        const int error = Win32::getLastError();
        finishSelect(handles.data(), count);

        if (waited == Win32::WaitTimeout)
            return EvtRes_TimeOut;
        if (waited == Win32::WaitFailed) {
            JSTD::JDebug::dumpError(
                "!!! EventPortManager:waitReturnEvent) pid = %d WSAWaitForMultipleEvents error = %d.\n", processId(),
                error);
            return result;
        }

        std::uint64_t descriptor = CarrierManager::Fd_Void;
        CarrierManager* manager = findSignalledManager(handles[waited - Win32::WaitObject0], descriptor);
        if (manager == nullptr)
            continue;
        do {
            m_waitHolder.clear();
            const std::uint32_t read = manager->readEvent(descriptor, m_waitHolder);
            if (read != EvtRes_Success) {
                result = read;
                break;
            }
            const event_header_t header = event_header_t::read(m_waitHolder);
            if (header.kind == EventKind_Return) {
                reply = m_waitHolder;
                return header.type;
            }
            const std::uint32_t answer = manager->execEventInSync(header.kind, m_waitHolder);
            if (answer == EvtRes_Delay || answer == EvtRes_Suspend)
                stackWaitReturnEvent(m_waitHolder, manager);
        } while (manager->canReadMultipleEvent());
    }
}

std::uint32_t EventPortManager::waitWriteAvailable(Win32::Waitable* handle)
{
    for (;;) {
        HandleArray handles;
        collectHandles(handles);
        handles.insert(handles.begin(), handle);
        int count = static_cast<int>(handles.size());
        std::uint32_t waited = Win32::WaitFailed;
        int error = EINVAL;
        if (handle != nullptr) {
            waited = Win32::waitForObjects(static_cast<std::uint32_t>(count), handles.data(), Win32::Infinite);
            error = Win32::getLastError();
        }
        finishSelect(handles.data(), count);

        if (waited == Win32::WaitFailed) {
            JSTD::JDebug::dumpError(
                "!!! EventPortManager:waitWriteAvailable) pid = %d WSAWaitForMultipleEvents error = %d.\n", processId(),
                error);
            return EvtRes_UnknownError;
        }
        const std::uint32_t index = waited - Win32::WaitObject0;
        if (index == 0) {
            JSTD::JDebug::dumpError("!!! EventPortManager::waitWriteAvailable) pid = %d write ok!\n", processId());
            // Events read meanwhile are queued, not lost: the write may go on.
            return EvtRes_Success;
        }
        std::uint64_t descriptor = CarrierManager::Fd_Void;
        CarrierManager* manager = findSignalledManager(handles[index], descriptor);
        if (manager == nullptr)
            continue;
        do {
            MemoryHolder event;
            if (manager->readEvent(descriptor, event) != EvtRes_Success)
                break;
            stackWaitReturnEvent(event, manager);
        } while (manager->canReadMultipleEvent());
    }
}

} // namespace EvtSrv
