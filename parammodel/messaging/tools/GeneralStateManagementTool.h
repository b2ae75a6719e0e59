#pragma once

// CMA::GeneralStateManagementTool: the modes the engine believes the
// instrument is in: the general mode (Voice, Performance, Multi, Demo, or
// the start state), master mode, remote, audio and running states, and a
// general mode to return to once master mode ends. The assistant stores
// each new state when it has brought the models into line with it; the
// updaters, monitors and jobs ask.
//
// The tool also borrows the state machines of the general, master and
// remote domains, when its owner has them, and asks them for a new state on
// the engine's behalf. Without a machine a request answers
// StmcSrv::StateRes_UnknownError and changes nothing: the state then moves
// only when the owner tells the assistant.
//
// Plain state, no lock: the engine is driven by one thread at a time.

#include "modeltree/StateTypes.h"
#include "parammodel/cvlcma_export.h"

#include <cstdint>

namespace StmcSrv {
class StateMachine;
} // namespace StmcSrv

namespace CMA {

class CVLCMA_API GeneralStateManagementTool {
public:
    explicit GeneralStateManagementTool(std::uint32_t generalState = StmcSrv::StateTyp_GeneralMain)
        : GeneralStateManagementTool(nullptr, nullptr, nullptr, generalState)
    {
    }
    // The machines are borrowed and may be null.
    GeneralStateManagementTool(StmcSrv::StateMachine* general, StmcSrv::StateMachine* master,
                               StmcSrv::StateMachine* remote,
                               std::uint32_t generalState = StmcSrv::StateTyp_GeneralMain)
        : m_generalMachine(general)
        , m_masterMachine(master)
        , m_remoteMachine(remote)
        , m_general(generalState)
    {
    }
    GeneralStateManagementTool(const GeneralStateManagementTool&) = delete;
    GeneralStateManagementTool& operator=(const GeneralStateManagementTool&) = delete;
    virtual ~GeneralStateManagementTool();

    // ---- requests to the machines (StateRes_... of the machine's answer)
    std::uint32_t changeStateVoice(bool force);
    std::uint32_t changeStateMulti(bool force);
    std::uint32_t changeStatePerformance(bool force);
    std::uint32_t changeStateDemo(bool force);
    std::uint32_t changeStateMasterOn(bool force);
    // Remembers pending as the general state to ask for once master mode
    // has ended; without a master machine nothing is remembered.
    std::uint32_t changeStateMasterOff(std::uint32_t pending, bool force);
    std::uint32_t changeStateRemoteOff(bool force);
    // Asks the general machine for the pending general state (with force)
    // when one of the four modes is pending; StateRes_DoNothing otherwise.
    // The pending state is forgotten either way.
    std::uint32_t requestPendingGeneralState();

    bool hasGeneralMachine() const { return m_generalMachine != nullptr; }
    bool hasMasterMachine() const { return m_masterMachine != nullptr; }
    bool hasRemoteMachine() const { return m_remoteMachine != nullptr; }

    // ---- the states
    std::uint32_t currentState() const { return m_general; }
    bool isStateVoice() const { return m_general == StmcSrv::StateTyp_GeneralVoice; }
    bool isStatePerformance() const { return m_general == StmcSrv::StateTyp_GeneralPerformance; }
    bool isStateMulti() const { return m_general == StmcSrv::StateTyp_GeneralMulti; }
    bool isStateDemo() const { return m_general == StmcSrv::StateTyp_GeneralDemo; }
    bool isStateMaster() const { return m_master == StmcSrv::StateTyp_MasterOn; }
    bool isStateRemote() const { return m_remote == StmcSrv::StateTyp_RemoteOn; }
    // One of Voice, Performance, Multi and Demo.
    static bool isGeneralMode(std::uint32_t state);

    std::uint32_t masterState() const { return m_master; }
    std::uint32_t remoteState() const { return m_remote; }
    std::uint32_t audioState() const { return m_audio; }
    std::uint32_t runningState() const { return m_running; }
    std::uint32_t pendingGeneralState() const { return m_pending; }

    void setGeneralState(std::uint32_t state) { m_general = state; }
    void setMasterState(std::uint32_t state) { m_master = state; }
    void setRemoteState(std::uint32_t state) { m_remote = state; }
    void setAudioState(std::uint32_t state) { m_audio = state; }
    void setRunningState(std::uint32_t state) { m_running = state; }
    void setPendingGeneralState(std::uint32_t state) { m_pending = state; }

private:
    static std::uint32_t request(StmcSrv::StateMachine* machine, std::uint32_t state, bool force);

    StmcSrv::StateMachine* m_generalMachine;
    StmcSrv::StateMachine* m_masterMachine;
    StmcSrv::StateMachine* m_remoteMachine;
    std::uint32_t m_general;
    std::uint32_t m_master = StmcSrv::StateTyp_GeneralMain;
    std::uint32_t m_remote = StmcSrv::StateTyp_GeneralMain;
    std::uint32_t m_audio = StmcSrv::StateTyp_GeneralMain;
    std::uint32_t m_running = StmcSrv::StateTyp_GeneralMain;
    std::uint32_t m_pending = StmcSrv::StateTyp_Void;
};

} // namespace CMA
