/*
 * Gives a component its side of a coordinated state change and turns action, state and result
 * codes into names. A machine first collects its state objects, then registers with its manager.
 * From then on each arriving event is unpacked by receiveMain and dispatched by receiveAction to
 * the virtual phase methods, whose result goes back through resumeToManager unless it is still
 * pending. m_actionMachineId holds the id of the action in hand, and m_suspended records whether
 * this machine is holding the other ports, so that each hold is released once. StateMachine
 * implements the phases by forwarding them to the current State object.
 */
#include "modeltree/StateMachine.h"

#include "eventports/MemoryHolder.h"

#include <string_view>
#include <utility>

namespace StmcSrv {
namespace {

using EvtSrv::MemoryHolder;

// The keys run from 0 to 10 and from 20 to 30, so a lookup of 11 to 19 gives the empty string.
constexpr std::pair<std::uint32_t, const char*> actionNames[] = {
    {0, "Void"},
    {1, "Init"},
    {2, "CheckAndCritical"},
    {3, "Entry"},
    {4, "Exit"},
    {5, "FinishCritical"},
    {6, "FinishProgress"},
    {7, "DenyTransition"},
    {8, "TimeOut"},
    {9, "ChangeState"},
    {10, "ChangeStateReserved"},
    {20, "SendAction"},
    {21, "ReceiveAction"},
    {22, "DenyChangeState"},
    {23, "InChangeState"},
    {24, "InChangeStateReserved"},
    {25, "RegisteredMachine"},
    {26, "RegisteredToManager"},
    {27, "CurrentAction"},
    {28, "WaitToFinishMachine"},
    {29, "DeregisterMachine"},
    {30, "RegisterMachine"},
};
// Two runs of 11 entries make 22. The build stops when an entry is added or dropped without
// adjusting this number.
static_assert(std::size(actionNames) == 22);

constexpr std::pair<std::uint32_t, const char*> stateNames[] = {
    {StateTyp_Void, "Void"},
    {StateTyp_Empty, "Empty"},
    {StateTyp_Return, "Return"},
    {StateTyp_GeneralInit, "GeneralInit"},
    {StateTyp_GeneralMain, "GeneralMain"},
    {StateTyp_GeneralVoice, "GeneralVoice"},
    {StateTyp_GeneralPerformance, "GeneralPerformance"},
    {StateTyp_GeneralSong, "GeneralSong"},
    {StateTyp_GeneralPattern, "GeneralPattern"},
    {StateTyp_GeneralMulti, "GeneralMulti"},
    {StateTyp_GeneralDemo, "GeneralDemo"},
    {StateTyp_GeneralMax, "GeneralMax"},
    {StateTyp_MasterOff, "MasterOff"},
    {StateTyp_MasterOn, "MasterOn"},
    {StateTyp_MasterMax, "MasterMax"},
    {StateTyp_RemoteOff, "RemoteOff"},
    {StateTyp_RemoteOn, "RemoteOn"},
    {StateTyp_RemoteMax, "RemoteMax"},
    {StateTyp_AudioStop, "AudioStop"},
    {StateTyp_AudioPlay, "AudioPlay"},
    {StateTyp_AudioRecord, "AudioRecord"},
    {StateTyp_AudioMax, "AudioMax"},
    {StateTyp_RunningStop, "RunningStop"},
    {StateTyp_RunningPlay, "RunningPlay"},
    {StateTyp_RunningRecord, "RunningRecord"},
    {StateTyp_RunningMax, "RunningMax"},
};
static_assert(std::size(stateNames) == 26);

// Linear search in which the first match wins. The result is a string literal or "", so callers
// may keep the pointer and need no null check.
template <std::size_t N> const char* lookUp(const std::pair<std::uint32_t, const char*> (&table)[N], std::uint32_t key)
{
    for (const auto& [value, name] : table)
        if (value == key)
            return name;
    return "";
}

// Packs the payload shared by phase actions, answers and change requests. The order of id, state
// and force must match the reads in receiveMain, because the fields carry no tags.
MemoryHolder actionRequest(std::uint32_t machineId, std::uint32_t state, bool force)
{
    MemoryHolder request;
    EvtSrv::writeULong(request, machineId);
    EvtSrv::writeULong(request, state);
    EvtSrv::writeByte(request, force ? 1 : 0);
    return request;
}

} // namespace

const char* cvn_get_action_message(std::uint32_t action)
{
    return lookUp(actionNames, action);
}

const char* cvn_get_state_message(std::uint32_t state)
{
    return lookUp(stateNames, state);
}

// Asks the event port layer first, so its name wins if both layers know a number. The codes tested
// below are reached when that layer gives null or an empty name.
const char* cvn_get_result_message(std::uint32_t result)
{
    const char* name = EvtSrv::cvn_get_result_message(result);
    if (name != nullptr && name[0] != '\0')
        return name;
    if (result == StateRes_DenyTransition)
        return "DenyTransition";
    if (result == StateRes_InTransition)
        return "InTransition";
    if (result == StateRes_ResumedAlready)
        return "ResumedAlready";
    return "";
}

State::~State() = default;

// ---------------------------------------------------------------------------
// StateMachineBase

StateMachineBase::StateMachineBase(EvtSrv::EventPortManager* manager, std::uint32_t state)
    : EventPort(manager)
    , m_state(state)
{
    disableSuspend();
}

// The body runs before the members are destroyed, so the other ports are released before the state
// objects are deleted.
StateMachineBase::~StateMachineBase()
{
    resume();
}

// A state that was not registered counts as having no selection bits, which means no check,
// critical or exit phase for it.
std::uint8_t StateMachineBase::selectionOf(std::uint32_t state) const
{
    auto it = m_objects.find(state);
    return it != m_objects.end() ? it->second.selection : StateActSel_Void;
}

State* StateMachineBase::objectOf(std::uint32_t state) const
{
    auto it = m_objects.find(state);
    return it != m_objects.end() ? it->second.object.get() : nullptr;
}

// Sends the selections and then, if the manager's reply allows it, runs the joining phases
// locally, without waiting for actions from the manager.
std::uint32_t StateMachineBase::registerToManager(const char* managerName, const char* machineName)
{
    std::uint32_t result = connect(managerName, machineName, nullptr, nullptr, EvtSrv::ConBehave_Void);
    if (result != EvtSrv::EvtRes_Success)
        return result;
    MemoryHolder request, reply;
    // The count goes first, because the receiver uses it to know how many pairs to read.
    EvtSrv::writeULong(request, static_cast<std::uint32_t>(m_objects.size()));
    for (const auto& [state, entry] : m_objects) {
        EvtSrv::writeULong(request, state);
        EvtSrv::writeByte(request, entry.selection);
    }
    result = sendServerPort(StateAct_Init, &request, &reply, EvtSrv::EvtBehave_Void);
    // The reply was filled by writing, so it must be set back to its start before it is read.
    reply.rewind();
    std::uint32_t managerState = 0, phase = 0;
    // A reply that is too short still returns the result of the registration; the machine just
    // does not join a state here.
    if (result != EvtSrv::EvtRes_Success || !EvtSrv::readULong(reply, managerState) || !EvtSrv::readULong(reply, phase))
        return result;
    // In these phases the manager's state is already the one to join. During check or exit the
    // manager still reports the old state, and joining is left to the Entry action that follows,
    // since registering marks the machine for entry.
    if (phase == StateAct_Void || phase == StateAct_Entry || phase == StateAct_FinishCritical) {
        const std::uint32_t joined = convertState(managerState, false);
        const std::uint8_t selection = selectionOf(managerState);
        // Success is the starting value so that a state with neither the check nor the critical
        // bit is entered directly.
        std::uint32_t checked = StateRes_Success;
        if (selection & (StateActSel_Critical | StateActSel_Check))
            checked = checkAndCritical(joined, false);
        if (checked != StateRes_DenyTransition)
            entry(joined);
        // Runs after a refusal too, so a section opened by the check above does not stay open.
        if (selection & StateActSel_Critical)
            finishCritical();
    }
    return result;
}

// Resumes first, since after disconnecting no FinishCritical action would arrive to release the
// other ports.
std::uint32_t StateMachineBase::deregisterToManager()
{
    resume();
    return disconnect(nullptr, nullptr);
}

bool StateMachineBase::registerStateObject(std::uint32_t state, State* object, std::uint8_t selection)
{
    // Tested before the object is wrapped in a unique_ptr. Wrapping it first would delete the
    // caller's object when the state is already taken.
    if (m_objects.count(state) != 0)
        return false;
    m_objects.emplace(state, StateEntry{std::unique_ptr<State>(object), selection});
    return true;
}

State* StateMachineBase::deregisterStateObject(std::uint32_t state)
{
    auto it = m_objects.find(state);
    if (it == m_objects.end())
        return nullptr;
    // Ownership must leave the entry before the erase, which would otherwise delete the object
    // being returned.
    State* object = it->second.object.release();
    m_objects.erase(it);
    return object;
}

std::uint32_t StateMachineBase::changeState(std::uint32_t, bool)
{
    return StateRes_DoNothing;
}

std::uint32_t StateMachineBase::changeStateReserved(std::uint32_t, bool)
{
    return StateRes_DoNothing;
}

std::uint32_t StateMachineBase::convertState(std::uint32_t state, bool)
{
    return state;
}

const char* StateMachineBase::getManagerName()
{
    return "";
}

std::uint32_t StateMachineBase::changeStateToManager(std::uint32_t state, bool force)
{
    return sendActionToManager(m_actionMachineId, StateAct_ChangeState, state, force);
}

std::uint32_t StateMachineBase::changeStateReservedToManager(std::uint32_t state, bool force)
{
    return sendActionToManager(m_actionMachineId, StateAct_ChangeStateReserved, state, force);
}

// Any result other than DenyTransition is reported as FinishProgress, so even DoNothing lets the
// manager go on.
std::uint32_t StateMachineBase::resumeToManager(std::uint32_t result)
{
    // The id is taken and reset before sending. The manager may start its next phase inside the
    // send and deliver a new action here, whose id a later reset would wipe out.
    const std::uint32_t machineId = m_actionMachineId;
    m_actionMachineId = MachineId_Max;
    return sendActionToManager(
        machineId, result == StateRes_DenyTransition ? StateAct_DenyTransition : StateAct_FinishProgress, 0, false);
}

std::uint32_t StateMachineBase::sendActionToManager(std::uint32_t machineId, std::uint32_t action, std::uint32_t state,
                                                    bool force)
{
    MemoryHolder request = actionRequest(machineId, state, force);
    return sendServerPort(action, &request, nullptr, EvtSrv::EvtBehave_Void);
}

std::uint32_t StateMachineBase::sendActionToMachine(std::uint32_t clientIndex, std::uint32_t machineId,
                                                    std::uint32_t action, std::uint32_t state, bool force)
{
    MemoryHolder request = actionRequest(machineId, state, force);
    // Copied before the send, because handling the action can change the set of clients, and the
    // name is still needed for the debug action.
    const std::string name = getClientPortName(clientIndex);
    const std::uint32_t result = sendClientPort(clientIndex, action, &request, nullptr, EvtSrv::EvtBehave_Void);
    sendDebugAction(StateAct_Debug_SendAction, name.c_str(), action, state, force);
    return result;
}

void StateMachineBase::sendDebugAction(std::uint32_t action, const char* name, std::uint32_t a, std::uint32_t b,
                                       bool flag)
{
    // A negative index means that no monitor is connected.
    if (m_debugClientIndex < 0)
        return;
    MemoryHolder request;
    EvtSrv::writeULong(request, a);
    EvtSrv::writeULong(request, b);
    EvtSrv::writeByte(request, flag ? 1 : 0);
    EvtSrv::writeString(request, name != nullptr ? name : "");
    sendClientPort(static_cast<std::uint32_t>(m_debugClientIndex), action, &request, nullptr, EvtSrv::EvtBehave_Void);
}

// Goes by the selection of the current state, not of the state being changed to.
void StateMachineBase::suspendOther(bool& check)
{
    check = false;
    const std::uint8_t selection = selectionOf(m_state);
    if (selection & StateActSel_Check)
        check = true;
    // The flag keeps a second call from suspending again, so one resume is enough to undo the
    // hold.
    if ((selection & StateActSel_Critical) && !m_suspended) {
        m_suspended = true;
        EventPort::suspendOther();
    }
}

// Does nothing without a hold, so finishCritical, deregistration, disconnection and the destructor
// may all call it in any order.
void StateMachineBase::resume()
{
    if (!m_suspended)
        return;
    m_suspended = false;
    EventPort::resume();
}

// The three fields are read before anything is dispatched, so a short payload leaves the machine
// untouched. Any nonzero force byte counts as true.
std::uint32_t StateMachineBase::receiveMain(const char* senderName, std::uint32_t eventType, MemoryHolder* request,
                                            MemoryHolder*)
{
    std::uint32_t machineId = 0, state = 0;
    unsigned char force = 0;
    if (request == nullptr || !EvtSrv::readULong(*request, machineId) || !EvtSrv::readULong(*request, state) ||
        !EvtSrv::readByte(*request, force))
        return EvtSrv::EvtRes_DoNothing;
    return receiveAction(senderName, machineId, eventType, state, force != 0);
}

// Handles two kinds of action. Phase actions are answered by a separate message through
// resumeToManager, while change requests hand their result straight back as the return value.
std::uint32_t StateMachineBase::receiveAction(const char*, std::uint32_t machineId, std::uint32_t action,
                                              std::uint32_t state, bool force)
{
    // Stored before the dispatch, because a state object may call resumeToManager from within its
    // handler, and that call needs the id.
    m_actionMachineId = machineId;
    std::uint32_t result = StateRes_DoNothing;
    switch (action) {
    case StateAct_CheckAndCritical:
        result = checkAndCritical(convertState(state, false), force);
        break;
    case StateAct_Entry:
        result = entry(convertState(state, false));
        break;
    case StateAct_Exit:
        result = exit(convertState(state, false));
        break;
    case StateAct_FinishCritical:
        result = finishCritical();
        break;
    // Requests travel towards a manager, so the state is converted with true here and with false
    // for the phase actions.
    case StateAct_ChangeState:
    case StateAct_ChangeStateReserved: {
        const bool reserved = action == StateAct_ChangeStateReserved;
        result = reserved ? changeStateReserved(convertState(state, true), force)
                          : changeState(convertState(state, true), force);
        const std::string name = getPortName();
        if (result == StateRes_DenyTransition)
            sendDebugAction(StateAct_Debug_Result_DenyChangeState, name.c_str(), action, state, force);
        else if (result == StateRes_InTransition)
            sendDebugAction(reserved ? StateAct_Debug_Result_InChangeStateReserved
                                     : StateAct_Debug_Result_InChangeState,
                            name.c_str(), action, state, force);
        return result;
    }
    default:
        return StateRes_DoNothing;
    }
    // InProgress means the answer comes later, and ResumedAlready means it has been sent.
    // Answering here in either case would give the manager an answer too many.
    if (result != StateRes_InProgress && result != StateRes_ResumedAlready)
        resumeToManager(result);
    return result;
}

void StateMachineBase::notifyDisconnectionFromServer(const char* serverName, MemoryHolder* holder)
{
    // The action in hand no longer has anyone to answer, and the FinishCritical that would have
    // ended a critical section cannot come from this server any more.
    m_actionMachineId = MachineId_Max;
    resume();
    EventPort::notifyDisconnectionFromServer(serverName, holder);
}

// ---------------------------------------------------------------------------
// StateMachine

StateMachine::StateMachine(EvtSrv::EventPortManager* manager, State* initial)
    : StateMachineBase(manager, StateTyp_Void)
    , m_current(initial)
{
}

State* StateMachine::deregisterStateObject(std::uint32_t state)
{
    State* object = StateMachineBase::deregisterStateObject(state);
    // The caller owns the object from here on and may delete it, so the current pointer must not
    // keep referring to it.
    if (object != nullptr && object == m_current)
        m_current = nullptr;
    return object;
}

// The critical section is entered before the object is asked, and also with force, which skips the
// question but not the suspension.
std::uint32_t StateMachine::checkAndCritical(std::uint32_t state, bool force)
{
    bool check = false;
    suspendOther(check);
    if (!check || force || m_current == nullptr)
        return StateRes_Success;
    return m_current->checkAndCritical(this, state);
}

std::uint32_t StateMachine::exit(std::uint32_t state)
{
    return m_current != nullptr ? m_current->exit(this, state) : StateRes_Success;
}

// The order matters: the outgoing object helps to choose its successor, so the lookup precedes the
// assignment. Both members are updated before the object's entry runs, so getState already gives
// the new state there, while the old one is passed as an argument.
std::uint32_t StateMachine::entry(std::uint32_t state)
{
    State* object = getStateObject(state, m_current);
    const std::uint32_t previous = m_state;
    m_current = object;
    m_state = state;
    return object != nullptr ? object->entry(this, previous) : StateRes_Success;
}

// Also follows a refused change, and then releases what checkAndCritical suspended.
std::uint32_t StateMachine::finishCritical()
{
    resume();
    return StateRes_Success;
}

// The current object may name its successor; if it returns null, the object registered for the
// state is used. The result can be null, and the phases then succeed without an object.
State* StateMachine::getStateObject(std::uint32_t state, State* current)
{
    if (current != nullptr)
        if (State* object = current->getStateObject(state, current))
            return object;
    return objectOf(state);
}

} // namespace StmcSrv
