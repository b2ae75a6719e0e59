/*
 * Drives a domain's state changes through check, exit, entry and finish critical, sending each
 * phase's action to the machines that want it. runPhase fills m_inProgress with the ids still to
 * answer; answers, disconnections and time-outs empty it, and finishChangeStateStep then picks the
 * next step from m_phase. A manager is itself a machine and can serve a higher manager: m_changing
 * tells its own changes, which run on by themselves, from single phases run on request, which end
 * with an answer upwards. Answers may arrive inside a send, so members are set before sending.
 */
#include "modeltree/StateMachineManager.h"

#include "eventports/MemoryHolder.h"
#include "platform/win32/Process.h"

#include <algorithm>
#include <mutex>

namespace StmcSrv {

// Shared by all managers. timeOutVoid marks that no value has been chosen yet.
std::atomic<std::int32_t> StateMachineManager::timeOutTime{StateMachineManager::timeOutVoid};

namespace {

using EvtSrv::MemoryHolder;

// Replaces the value only while it is still timeOutVoid, so a limit set by the program beforehand
// wins over the environment. Without the variable the time-out is disabled.
void readTimeOutOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::int32_t expected = StateMachineManager::timeOutVoid;
        const std::int32_t value = Win32::hasEnvironmentVariable("STMCSRV_TIMEOUT_TIME")
                                       ? Win32::getEnvironmentInt("STMCSRV_TIMEOUT_TIME", 0)
                                       : StateMachineManager::timeOutDisable;
        StateMachineManager::timeOutTime.compare_exchange_strong(expected, value);
    });
}

} // namespace

StateMachineManager::StateMachineManager(EvtSrv::EventPortManager* manager)
    : StateMachineBase(manager, StateTyp_Void)
{
    readTimeOutOnce();
}

// ---------------------------------------------------------------------------
// Machines coming and going

std::uint32_t StateMachineManager::receiveConnection(const char* clientName, MemoryHolder* request, MemoryHolder* reply)
{
    // The base class runs first so that the new client can be found by its index below.
    const std::uint32_t result = EventPort::receiveConnection(clientName, request, reply);
    const std::string name = clientName != nullptr ? clientName : "";
    std::uint32_t index = getClientPortIndex(name.c_str());
    // m_machines is kept in the order of the client ports, so that a position in it can be used as
    // a client index. An unknown or too large index falls back to the end.
    if (index == EvtSrv::EvtPortIndex_Max || index > m_machines.size())
        index = static_cast<std::uint32_t>(m_machines.size());
    Machine machine;
    // Waiting is tracked by id because positions shift when machines come and go.
    machine.id = m_nextMachineId++;
    machine.name = name;
    m_machines.insert(m_machines.begin() + index, machine);
    // The insertion moves everything from index upwards. With the monitor at 2, a newcomer at 1 or
    // 2 moves it to 3.
    if (m_debugClientIndex >= static_cast<std::int32_t>(index))
        ++m_debugClientIndex;

    // The first monitor gets a snapshot of the connections, the current phase and the machines
    // being waited for. A further client with that name is announced like any other machine.
    if (name == DebugMachineName && m_debugClientIndex < 0) {
        m_debugClientIndex = static_cast<std::int32_t>(index);
        for (std::uint32_t i = 0; i < getServerPortsSum(); ++i)
            sendDebugAction(StateAct_Debug_CurrentInfo_RegisteredToManager, getServerPortName(i), 0, 0, false);
        for (std::uint32_t i = 0; i < getClientPortsSum(); ++i)
            sendDebugAction(StateAct_Debug_CurrentInfo_RegisteredMachine, getClientPortName(i), 0, 0, false);
        sendDebugAction(StateAct_Debug_CurrentInfo_CurrentAction, getPortName(), m_phase, m_state, false);
        for (const Machine& known : m_machines)
            if (std::find(m_inProgress.begin(), m_inProgress.end(), known.id) != m_inProgress.end())
                sendDebugAction(StateAct_Debug_CurrentInfo_WaitToFinishMachine, known.name.c_str(), known.id, 0, false);
    } else if (m_debugClientIndex >= 0) {
        sendDebugAction(StateAct_Debug_ChangeInfo_RegisterMachine, name.c_str(), machine.id, 0, false);
    }
    return result;
}

void StateMachineManager::receiveDisconnection(const char* clientName, MemoryHolder* holder)
{
    EventPort::receiveDisconnection(clientName, holder);
    const std::string name = clientName != nullptr ? clientName : "";
    auto it = std::find_if(m_machines.begin(), m_machines.end(),
                           [&](const Machine& machine) { return machine.name == name; });
    if (it == m_machines.end())
        return;
    // Position and id are taken now, because the erase invalidates the iterator.
    const auto index = static_cast<std::int32_t>(it - m_machines.begin());
    const std::uint32_t id = it->id;
    m_machines.erase(it);
    if (m_debugClientIndex == index) {
        m_debugClientIndex = -1;
    } else {
        // With the monitor at 3, a machine leaving from position 1 moves it to 2.
        if (m_debugClientIndex > index)
            --m_debugClientIndex;
        sendDebugAction(StateAct_Debug_ChangeInfo_DeregisterMachine, name.c_str(), id, 0, false);
    }
    // A machine that leaves while awaited counts as having answered; otherwise the phase would
    // hang until a time-out, or for good when that is disabled. If it was the last one, the next
    // step starts from here.
    const bool awaited = std::find(m_inProgress.begin(), m_inProgress.end(), id) != m_inProgress.end();
    if (m_phase != StateAct_Void && awaited) {
        removeAwaited(id);
        if (m_inProgress.empty()) {
            stopTimeOut();
            finishChangeStateStep();
        }
    }
}

// Expands the selection bits for one state: 5 gives critical and exit without check. The entry
// flag is left alone, as no bit controls it.
void StateMachineManager::setFlags(Machine& machine, std::uint32_t state)
{
    auto it = machine.selections.find(state);
    const std::uint8_t selection = it != machine.selections.end() ? it->second : StateActSel_Void;
    machine.critical = (selection & StateActSel_Critical) != 0;
    machine.check = (selection & StateActSel_Check) != 0;
    machine.exit = (selection & StateActSel_Exit) != 0;
}

std::uint32_t StateMachineManager::receiveMain(const char* senderName, std::uint32_t eventType, MemoryHolder* request,
                                               MemoryHolder* reply)
{
    if (eventType != StateAct_Init)
        return StateMachineBase::receiveMain(senderName, eventType, request, reply);
    // Filled before the request is examined, so a refused registration also carries the state and
    // phase.
    if (reply != nullptr) {
        reply->clear();
        EvtSrv::writeULong(*reply, m_state);
        EvtSrv::writeULong(*reply, m_phase);
    }
    const std::uint32_t index = getClientPortIndex(senderName);
    if (index == EvtSrv::EvtPortIndex_Max || index >= m_machines.size())
        return EvtSrv::EvtRes_OutOfIndex;
    // Read whole before anything changes.
    std::uint32_t count = 0;
    // Limits the count to one pair per eight bytes left: 40 bytes allow at most 5. A larger count
    // is refused before the loop starts.
    if (request == nullptr || !EvtSrv::readULong(*request, count) || count > request->getRestSize() / 8)
        return StateRes_UnknownError;
    std::map<std::uint32_t, std::uint8_t> selections;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t state = 0;
        unsigned char selection = 0;
        if (!EvtSrv::readULong(*request, state) || !EvtSrv::readByte(*request, selection))
            return StateRes_UnknownError;
        // If a state appears twice, the last selection wins.
        selections[state] = selection;
    }
    // The new map replaces the old one as a whole, so registering again drops states that are no
    // longer listed.
    Machine& machine = m_machines[index];
    machine.selections = std::move(selections);
    machine.registered = true;
    machine.entry = true;
    // During check and exit m_state is still the old state, so the flags are taken for the target.
    // From the entry phase on, m_state is the new state already.
    const bool changing = m_phase == StateAct_CheckAndCritical || m_phase == StateAct_Exit;
    setFlags(machine, changing ? m_targetState : m_state);
    return StateRes_Success;
}

// The base class may run phases of this manager in order to join. The placeholder 0 keeps
// m_inProgress from becoming empty meanwhile, so those phases do not end in an answer to a higher
// manager that sent no action.
std::uint32_t StateMachineManager::registerToManager(const char* managerName, const char* machineName)
{
    m_inProgress.push_back(0);
    const std::uint32_t result = StateMachineBase::registerToManager(managerName, machineName);
    removeAwaited(0);
    return result;
}

// ---------------------------------------------------------------------------
// Changes and their phases

std::uint32_t StateMachineManager::changeState(std::uint32_t state, bool force)
{
    // Turns a change away while any phase is active, including one run for a higher manager.
    if (m_phase != StateAct_Void)
        return StateRes_InTransition;
    // Must be set before the first phase, since that phase can finish, and the whole change with
    // it, inside the call below.
    m_changing = true;
    return checkAndCritical(state, force);
}

// Keeps a single reservation, made when a phase is active. Requests for 5 and then 7 leave 7; a
// request for 0 during a change cancels the reservation, and when idle it does nothing.
std::uint32_t StateMachineManager::changeStateReserved(std::uint32_t state, bool force)
{
    std::uint32_t result = StateRes_Success;
    if (m_phase != StateAct_Void)
        result = StateRes_InTransition;
    else if (state != 0)
        result = changeState(state, force);
    if (result == StateRes_InTransition) {
        m_reservedState = state;
        m_reservedForce = force;
    }
    return result;
}

// Removes one occurrence, which matters for the placeholder 0: it can be in the list twice when a
// phase runs inside registerToManager. An id that is not listed is ignored.
void StateMachineManager::removeAwaited(std::uint32_t id)
{
    auto it = std::find(m_inProgress.begin(), m_inProgress.end(), id);
    if (it != m_inProgress.end())
        m_inProgress.erase(it);
}

// Zero starts the count; a negative counter means that no time-out is running.
void StateMachineManager::startTimeOut()
{
    if (timeOutTime != timeOutDisable)
        m_timeOutCounter = 0;
}

template <class Wants>
std::uint32_t StateMachineManager::runPhase(std::uint32_t phase, std::uint32_t action, std::uint32_t state, bool force,
                                            Wants wants)
{
    // Set before the sends, because receiveAction ignores answers while the phase is Void.
    m_phase = phase;
    // The placeholder keeps the list from becoming empty before all sends are done. With machines
    // 4 and 7 answering at once it goes 0; 0,4; 0; 0,7; 0; empty. Without it, the answer of 4
    // would start the next phase before 7 was told of this one.
    m_inProgress.push_back(0);
    // Answers may come inside the sends (and change the machines): walk by
    // index and look each one up again.
    std::vector<std::uint32_t> ids;
    for (const Machine& machine : m_machines)
        if (machine.registered && wants(machine))
            ids.push_back(machine.id);
    for (std::uint32_t id : ids) {
        auto it = std::find_if(m_machines.begin(), m_machines.end(),
                               [id](const Machine& machine) { return machine.id == id; });
        if (it == m_machines.end())
            continue;
        const auto index = static_cast<std::uint32_t>(it - m_machines.begin());
        // Added before the send, since the answer may arrive inside it and has to find the id.
        m_inProgress.push_back(id);
        // A machine that answers InProgress (the direct carrier hands its
        // handler's answer back here) resumes later: keep waiting for it.
        // Any other failure means no answer will come.
        const std::uint32_t sent = sendActionToMachine(index, id, action, state, force);
        if (sent != EvtSrv::EvtRes_Success && sent != StateRes_InProgress)
            removeAwaited(id);
    }
    removeAwaited(0);
    // When no machine wants the phase, or all have answered already, the next step runs nested in
    // this call. A whole change can thus be over when changeState returns.
    if (m_inProgress.empty())
        return finishChangeStateStep();
    startTimeOut();
    return StateRes_InProgress;
}

std::uint32_t StateMachineManager::checkAndCritical(std::uint32_t state, bool force)
{
    m_targetState = state;
    m_phase = StateAct_CheckAndCritical;
    // Remembers who enters the critical section now. exit recomputes critical for the target
    // state, so a machine that is critical in the old state alone would otherwise miss its
    // FinishCritical.
    for (Machine& machine : m_machines)
        machine.criticalOfCheck = machine.critical;
    return runPhase(StateAct_CheckAndCritical, StateAct_CheckAndCritical, state, force,
                    [](const Machine& machine) { return machine.critical || machine.check; });
}

std::uint32_t StateMachineManager::exit(std::uint32_t state)
{
    // The leaving machines are collected first, because the loop goes on to overwrite the exit
    // flags with those of the target state, which serve the next change.
    std::vector<std::uint32_t> exiting;
    for (Machine& machine : m_machines) {
        if (machine.exit)
            exiting.push_back(machine.id);
        machine.critical = machine.check = machine.exit = false;
        machine.entry = true;
        setFlags(machine, m_targetState);
    }
    return runPhase(StateAct_Exit, StateAct_Exit, state, false, [&](const Machine& machine) {
        return std::find(exiting.begin(), exiting.end(), machine.id) != exiting.end();
    });
}

std::uint32_t StateMachineManager::entry(std::uint32_t state)
{
    // Set before the sends, so a machine registering during this phase is told the new state. It
    // joins by itself, as the list of receivers may already be fixed.
    m_state = state;
    return runPhase(StateAct_Entry, StateAct_Entry, state, false, [](const Machine& machine) { return machine.entry; });
}

std::uint32_t StateMachineManager::finishCritical()
{
    return runPhase(StateAct_FinishCritical, StateAct_FinishCritical, StateTyp_Void, false,
                    [](const Machine& machine) { return machine.criticalOfCheck; });
}

std::uint32_t StateMachineManager::finishChange()
{
    m_changing = false;
    // The phase has to be Void before a reserved change is started; otherwise changeStateReserved
    // would see a transition and just reserve the state again.
    m_phase = StateAct_Void;
    if (m_reservedState == 0)
        return StateRes_Success;
    const std::uint32_t state = m_reservedState;
    const bool force = m_reservedForce;
    // Cleared before the start, so the reservation is used once and a new one made during that
    // change is not lost.
    m_reservedState = 0;
    m_reservedForce = false;
    return changeStateReserved(state, force);
}

// Called when m_inProgress has run empty. For an own change it starts the next phase, and the
// result may be that of later phases run within it.
std::uint32_t StateMachineManager::finishChangeStateStep()
{
    if (m_changing) {
        if (m_denied) {
            // Posing as a finished entry phase leads straight to finishCritical. After a refusal
            // in the check phase, exit and entry are skipped, m_state stays as it was, and the
            // suspended machines are still released.
            m_phase = StateAct_Entry;
            m_denied = false;
        }
        switch (m_phase) {
        case StateAct_CheckAndCritical:
            return exit(m_targetState);
        case StateAct_Exit:
            return entry(m_targetState);
        case StateAct_Entry:
            return finishCritical();
        default:
            return finishChange();
        }
    }
    // A phase run for a higher manager.
    const std::uint32_t result = m_denied ? StateRes_DenyTransition : StateRes_Success;
    // Reset before the answer goes out, since that may bring in the next phase action.
    m_denied = false;
    resumeToManager(result);
    // The last phase for the higher manager makes this one idle again and lets a reserved change
    // begin.
    if (m_phase == StateAct_FinishCritical)
        finishChange();
    return StateRes_ResumedAlready;
}

// Sorts answers from requests. Requests, and phase actions from a higher manager, go to the base
// class, while answers and time-outs shorten the list of awaited machines.
std::uint32_t StateMachineManager::receiveAction(const char* portName, std::uint32_t machineId, std::uint32_t action,
                                                 std::uint32_t state, bool force)
{
    sendDebugAction(StateAct_Debug_ReceiveAction, portName, action, state, force);
    if (action != StateAct_FinishProgress && action != StateAct_DenyTransition && action != StateAct_TimeOut)
        return StateMachineBase::receiveAction(portName, machineId, action, state, force);
    // Answers count only while a phase waits for them.
    if (m_phase == StateAct_Void || m_inProgress.empty())
        return EvtSrv::EvtRes_DoNothing;
    if (action == StateAct_TimeOut) {
        // Drops all outstanding answers, so the phase goes on as if they had come. A refusal
        // already received still counts.
        m_inProgress.clear();
    } else {
        const std::string name = portName != nullptr ? portName : "";
        // The sender is identified by its port name; the machine id in the message is not used.
        auto it = std::find_if(m_machines.begin(), m_machines.end(),
                               [&](const Machine& machine) { return machine.name == name; });
        if (it == m_machines.end())
            return EvtSrv::EvtRes_DoNothing;
        // The refusal is noted, but the phase still waits for the others: if one of two machines
        // refuses, the other must answer before the change is wound up.
        if (action == StateAct_DenyTransition)
            m_denied = true;
        removeAwaited(it->id);
    }
    if (!m_inProgress.empty())
        return StateRes_Success;
    // Stopped before the next step, because the next phase may start a count of its own.
    stopTimeOut();
    return finishChangeStateStep();
}

void StateMachineManager::finishActiveTerm(int milliseconds)
{
    if (m_timeOutCounter < 0)
        return;
    m_timeOutCounter += milliseconds;
    // The limit must be exceeded, not just reached. With a limit of 1000 and steps of 500, the
    // third step triggers.
    if (m_timeOutCounter <= timeOutTime)
        return;
    stopTimeOut();
    receiveAction(getPortName(), m_actionMachineId, StateAct_TimeOut, StateTyp_Void, true);
}

} // namespace StmcSrv
