#pragma once

// CMA::GeneralStateManagementTool: the modes the engine believes the
// instrument is in: the general mode (Voice, Performance, Multi, Demo, or
// the start state), master mode, remote, audio and running states, and a
// general mode to return to once master mode ends. The assistant stores
// each new state when it has brought the models into line with it; the
// updaters, monitors and jobs ask.
//
// Plain state, no lock: the engine is driven by one thread at a time.

#include "modeltree/StateTypes.h"
#include "parammodel/cvlcma_export.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace CMA {

class CVLCMA_API GeneralStateManagementTool {
public:
    explicit GeneralStateManagementTool(std::uint32_t generalState = StmcSrv::StateTyp_GeneralMain)
        : m_general(generalState)
    {
    }
    GeneralStateManagementTool(const GeneralStateManagementTool&) = delete;
    GeneralStateManagementTool& operator=(const GeneralStateManagementTool&) = delete;
    virtual ~GeneralStateManagementTool();

    std::uint32_t currentState() const { return m_general; }
    bool isStateVoice() const { return m_general == StmcSrv::StateTyp_GeneralVoice; }
    bool isStatePerformance() const { return m_general == StmcSrv::StateTyp_GeneralPerformance; }
    bool isStateMulti() const { return m_general == StmcSrv::StateTyp_GeneralMulti; }
    bool isStateDemo() const { return m_general == StmcSrv::StateTyp_GeneralDemo; }
    bool isStateMaster() const { return m_master == StmcSrv::StateTyp_MasterOn; }
    bool isStateRemote() const { return m_remote == StmcSrv::StateTyp_RemoteOn; }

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

    // Mode requests go to the state machines of the general and the master
    // mode, which run the transition and store the new state when it is done.
    // Without them (the editor core builds the engine so) a request changes
    // nothing.
    using StateRequest = std::function<void(std::uint32_t state)>;
    void setStateRequests(StateRequest general, StateRequest master)
    {
        m_generalRequest = std::move(general);
        m_masterRequest = std::move(master);
    }
    void changeStateVoice() { requestGeneral(StmcSrv::StateTyp_GeneralVoice); }
    void changeStatePerformance() { requestGeneral(StmcSrv::StateTyp_GeneralPerformance); }
    void changeStateMulti() { requestGeneral(StmcSrv::StateTyp_GeneralMulti); }
    void changeStateDemo() { requestGeneral(StmcSrv::StateTyp_GeneralDemo); }
    void changeStateMasterOn() { requestMaster(StmcSrv::StateTyp_MasterOn); }
    // Leaves master mode towards general state `next`.
    void changeStateMasterOff(std::uint32_t next)
    {
        m_pending = next;
        requestMaster(StmcSrv::StateTyp_MasterOff);
    }

private:
    void requestGeneral(std::uint32_t state)
    {
        if (m_generalRequest)
            m_generalRequest(state);
    }
    void requestMaster(std::uint32_t state)
    {
        if (m_masterRequest)
            m_masterRequest(state);
    }

    StateRequest m_generalRequest;
    StateRequest m_masterRequest;
    std::uint32_t m_general;
    std::uint32_t m_master = StmcSrv::StateTyp_GeneralMain;
    std::uint32_t m_remote = StmcSrv::StateTyp_GeneralMain;
    std::uint32_t m_audio = StmcSrv::StateTyp_GeneralMain;
    std::uint32_t m_running = StmcSrv::StateTyp_GeneralMain;
    std::uint32_t m_pending = StmcSrv::StateTyp_Void;
};

} // namespace CMA
