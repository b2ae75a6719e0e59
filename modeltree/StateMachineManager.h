#pragma once

// StmcSrv::StateMachineManager: owns one domain of states and runs its
// changes. It is public under the domain's name; machines register with it
// (StateMachine.h). A change runs its phases over the machines that asked
// for them and waits for their answers; a refusal in the check phase skips
// exit and entry and releases the critical sections. Requests during a
// change are answered InTransition; a reserved one runs after the change
// (the latest reservation wins).
//
// STMCSRV_TIMEOUT_TIME (ms, read once per process): how long a phase waits
// for its answers, counted in the active terms of the port manager's receive
// loop; absent, a phase waits for ever.
//
// Runs on its port manager's thread.

#include "modeltree/StateMachine.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace StmcSrv {

class CVLSYSSRV_API StateMachineManager : public StateMachineBase {
public:
    static constexpr std::int32_t timeOutVoid = -1;
    static constexpr std::int32_t timeOutStop = -2;
    static constexpr std::int32_t timeOutDisable = -3;
    // Milliseconds a phase waits; shared by all managers of the process.
    static std::atomic<std::int32_t> timeOutTime;

    explicit StateMachineManager(EvtSrv::EventPortManager* manager);

    std::uint32_t receiveMain(const char* senderName, std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                              EvtSrv::MemoryHolder* reply) override;
    std::uint32_t receiveConnection(const char* clientName, EvtSrv::MemoryHolder* request,
                                    EvtSrv::MemoryHolder* reply) override;
    void receiveDisconnection(const char* clientName, EvtSrv::MemoryHolder* holder) override;
    // Counts a running time-out on; when it runs out, the awaited answers
    // are given up and the next phase starts.
    void finishActiveTerm(int milliseconds) override;
    std::uint32_t registerToManager(const char* managerName, const char* machineName) override;
    std::uint32_t checkAndCritical(std::uint32_t state, bool force) override;
    std::uint32_t exit(std::uint32_t state) override;
    std::uint32_t entry(std::uint32_t state) override;
    std::uint32_t finishCritical() override;
    std::uint32_t changeState(std::uint32_t state, bool force) override;
    std::uint32_t changeStateReserved(std::uint32_t state, bool force) override;
    std::uint32_t receiveAction(const char* portName, std::uint32_t machineId, std::uint32_t action,
                                std::uint32_t state, bool force) override;
    virtual std::uint32_t finishChangeStateStep();

    std::uint32_t getPhase() const { return m_phase; }
    bool isChanging() const { return m_changing; }
    std::uint32_t getReservedState() const { return m_reservedState; }
    std::size_t getMachinesSum() const { return m_machines.size(); }

private:
    struct Machine {
        std::uint32_t id = 0;
        std::string name;
        // Only clients that registered (event 1) take part in changes: a
        // monitor or a port that never registered would never answer.
        bool registered = false;
        bool critical = false, check = false, entry = false, exit = false, criticalOfCheck = false;
        std::map<std::uint32_t, std::uint8_t> selections;
    };

    // Sends action to the machines that want it; InProgress while answers
    // are awaited, else the next step.
    template <class Wants>
    std::uint32_t runPhase(std::uint32_t phase, std::uint32_t action, std::uint32_t state, bool force, Wants wants);
    std::uint32_t finishChange();
    void removeAwaited(std::uint32_t id);
    void startTimeOut();
    void stopTimeOut() { m_timeOutCounter = timeOutStop; }
    void setFlags(Machine& machine, std::uint32_t state);

    bool m_changing = false;
    bool m_denied = false;
    std::uint32_t m_targetState = 0;
    std::uint32_t m_phase = StateAct_Void;
    std::uint32_t m_reservedState = 0;
    bool m_reservedForce = false;
    std::uint32_t m_nextMachineId = 1;
    std::vector<std::uint32_t> m_inProgress;
    std::vector<Machine> m_machines; // by client-port index
    std::int32_t m_timeOutCounter = timeOutStop;
};

} // namespace StmcSrv
