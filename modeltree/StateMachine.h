#pragma once

// StmcSrv::State, StateMachineBase and StateMachine: the components' side of
// coordinated mode changes.
//
// A StateMachineManager (StateMachineManager.h) owns one domain of states and
// is public under the domain's name. Every component that takes part in a
// change of that domain holds a StateMachine, registers with the manager and
// declares per state which phases it wants (StateActSel_ bits). A change runs
// in phases: check and critical section, exit, entry, finish critical
// section. The manager sends each phase's action; the machine answers at
// once, or later through resumeToManager when a state object answered
// InProgress. In the check phase a machine may refuse the change.
//
// Messages (the event type is the action; values in the holder's slots):
//   1 Init              machine -> manager: u32 count, count x {u32 state,
//                       u8 selection}; reply u32 state, u32 phase
//   2-5 phase actions   manager -> machine: u32 machine id, u32 state, u8 force
//   6, 7 answers        machine -> manager: u32 machine id, u32 0, u8 0
//   9, 10 requests      machine -> manager: u32 machine id, u32 state, u8 force
//   20-30 debug         manager -> "DebugMachine": u32 a, u32 b, u8 flag, name
// A payload cut short changes nothing: a registration is answered
// StateRes_UnknownError, an action EvtRes_DoNothing.
//
// Machines are ports of their manager's thread; nothing is locked.

#include "eventports/EventPort.h"
#include "eventports/ResultCodes.h"
#include "eventports/cvlsyssrv_export.h"
#include "modeltree/StateTypes.h"

#include <cstdint>
#include <map>
#include <memory>

namespace StmcSrv {

inline constexpr std::uint32_t StateAct_Void = 0;
inline constexpr std::uint32_t StateAct_Init = 1;
inline constexpr std::uint32_t StateAct_CheckAndCritical = 2;
inline constexpr std::uint32_t StateAct_Entry = 3;
inline constexpr std::uint32_t StateAct_Exit = 4;
inline constexpr std::uint32_t StateAct_FinishCritical = 5;
inline constexpr std::uint32_t StateAct_FinishProgress = 6;
inline constexpr std::uint32_t StateAct_DenyTransition = 7;
inline constexpr std::uint32_t StateAct_TimeOut = 8;
inline constexpr std::uint32_t StateAct_ChangeState = 9;
inline constexpr std::uint32_t StateAct_ChangeStateReserved = 10;
inline constexpr std::uint32_t StateAct_Debug_SendAction = 20;
inline constexpr std::uint32_t StateAct_Debug_ReceiveAction = 21;
inline constexpr std::uint32_t StateAct_Debug_Result_DenyChangeState = 22;
inline constexpr std::uint32_t StateAct_Debug_Result_InChangeState = 23;
inline constexpr std::uint32_t StateAct_Debug_Result_InChangeStateReserved = 24;
inline constexpr std::uint32_t StateAct_Debug_CurrentInfo_RegisteredMachine = 25;
inline constexpr std::uint32_t StateAct_Debug_CurrentInfo_RegisteredToManager = 26;
inline constexpr std::uint32_t StateAct_Debug_CurrentInfo_CurrentAction = 27;
inline constexpr std::uint32_t StateAct_Debug_CurrentInfo_WaitToFinishMachine = 28;
inline constexpr std::uint32_t StateAct_Debug_ChangeInfo_DeregisterMachine = 29;
inline constexpr std::uint32_t StateAct_Debug_ChangeInfo_RegisterMachine = 30;

// Which phases a machine takes part in, per state. Entry needs no bit.
inline constexpr std::uint8_t StateActSel_Void = 0;
inline constexpr std::uint8_t StateActSel_Critical = 1;
inline constexpr std::uint8_t StateActSel_Check = 2;
inline constexpr std::uint8_t StateActSel_Exit = 4;
inline constexpr std::uint8_t StateActSel_All = 7;

inline constexpr const char* StateMachine_GeneralManager = "State_General";
inline constexpr const char* StateMachine_MasterManager = "State_Master";
inline constexpr const char* StateMachine_RemoteManager = "State_Remote";
inline constexpr const char* StateMachine_AudioManager = "State_Audio";
inline constexpr const char* StateMachine_RunningManager = "State_Running";
// The client name under which a monitor receives the debug actions.
inline constexpr const char* DebugMachineName = "DebugMachine";

// Names without prefix; "" for values without one.
CVLSYSSRV_API const char* cvn_get_action_message(std::uint32_t action);
CVLSYSSRV_API const char* cvn_get_state_message(std::uint32_t state);
CVLSYSSRV_API const char* cvn_get_result_message(std::uint32_t result);

class StateMachineBase;

// A state object, written by the users of the service.
class CVLSYSSRV_API State {
public:
    virtual ~State();
    virtual std::uint32_t checkAndCritical(StateMachineBase* machine, std::uint32_t newState) = 0;
    virtual std::uint32_t exit(StateMachineBase* machine, std::uint32_t newState) = 0;
    virtual std::uint32_t entry(StateMachineBase* machine, std::uint32_t previousState) = 0;
    // The object to use for newState, or null for the registered one.
    virtual State* getStateObject(std::uint32_t newState, State* current) = 0;
};

class CVLSYSSRV_API StateMachineBase : public EvtSrv::EventPort {
public:
    StateMachineBase(EvtSrv::EventPortManager* manager, std::uint32_t state);
    // Deletes the registered state objects and resumes the other ports.
    ~StateMachineBase() override;

    const char* getServerPortName() override { return getManagerName(); }
    using EvtSrv::EventPort::getServerPortName;
    std::uint32_t receiveMain(const char* senderName, std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                              EvtSrv::MemoryHolder* reply) override;
    void notifyDisconnectionFromServer(const char* serverName, EvtSrv::MemoryHolder* holder) override;

    // Connects to the manager and registers this machine's selections; when
    // the manager is idle, joins its state at once. The result of the
    // registration.
    virtual std::uint32_t registerToManager(const char* managerName, const char* machineName);
    virtual State* deregisterStateObject(std::uint32_t state);
    virtual std::uint32_t checkAndCritical(std::uint32_t state, bool force) = 0;
    virtual std::uint32_t exit(std::uint32_t state) = 0;
    virtual std::uint32_t entry(std::uint32_t state) = 0;
    virtual std::uint32_t finishCritical() = 0;
    // Base: DoNothing.
    virtual std::uint32_t changeState(std::uint32_t state, bool force);
    virtual std::uint32_t changeStateReserved(std::uint32_t state, bool force);
    // Base: the state unchanged.
    virtual std::uint32_t convertState(std::uint32_t state, bool toManager);
    // Base: "".
    virtual const char* getManagerName();
    virtual std::uint32_t receiveAction(const char* portName, std::uint32_t machineId, std::uint32_t action,
                                        std::uint32_t state, bool force);

    std::uint32_t getState() const { return m_state; }
    std::uint32_t deregisterToManager();
    // Takes ownership of object for state. False (the caller keeps the
    // object) when state has one already.
    bool registerStateObject(std::uint32_t state, State* object, std::uint8_t selection);
    std::uint32_t changeStateToManager(std::uint32_t state, bool force);
    std::uint32_t changeStateReservedToManager(std::uint32_t state, bool force);
    // The answer to the action in hand (Success or DenyTransition).
    std::uint32_t resumeToManager(std::uint32_t result);
    std::uint32_t sendActionToManager(std::uint32_t machineId, std::uint32_t action, std::uint32_t state, bool force);
    std::uint32_t sendActionToMachine(std::uint32_t clientIndex, std::uint32_t machineId, std::uint32_t action,
                                      std::uint32_t state, bool force);
    void sendDebugAction(std::uint32_t action, const char* name, std::uint32_t a, std::uint32_t b, bool flag);
    // Enters the critical section when the current state's selection asks
    // for it (holding the other ports); check tells whether it asks for the
    // check phase.
    void suspendOther(bool& check);
    using EvtSrv::EventPort::suspendOther;
    void resume();
    bool isSuspended() const { return m_suspended; }

protected:
    std::uint8_t selectionOf(std::uint32_t state) const;
    State* objectOf(std::uint32_t state) const;

    std::uint32_t m_state;
    std::uint32_t m_actionMachineId = MachineId_Max;
    std::int32_t m_debugClientIndex = -1;

private:
    struct StateEntry {
        std::unique_ptr<State> object;
        std::uint8_t selection;
    };
    std::map<std::uint32_t, StateEntry> m_objects;
    bool m_suspended = false;

protected:
    const std::map<std::uint32_t, StateEntry>& objects() const { return m_objects; }
};

class CVLSYSSRV_API StateMachine : public StateMachineBase {
public:
    // initial: the current state object (not owned unless also registered).
    StateMachine(EvtSrv::EventPortManager* manager, State* initial);

    State* deregisterStateObject(std::uint32_t state) override;
    std::uint32_t checkAndCritical(std::uint32_t state, bool force) override;
    std::uint32_t exit(std::uint32_t state) override;
    std::uint32_t entry(std::uint32_t state) override;
    std::uint32_t finishCritical() override;
    virtual State* getStateObject(std::uint32_t state, State* current);

    State* getCurrentStateObject() const { return m_current; }

private:
    State* m_current;
};

} // namespace StmcSrv
