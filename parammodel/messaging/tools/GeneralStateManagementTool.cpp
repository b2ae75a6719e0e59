/*
 * Passes mode changes on to the borrowed state machines through one null-tolerant helper. A
 * request leaves the stored general, master and remote states as they are; those move only through
 * the setters. Leaving master mode takes two steps: changeStateMasterOff stores the general state
 * to return to, and requestPendingGeneralState later consumes it.
 */
#include "parammodel/messaging/tools/GeneralStateManagementTool.h"

#include "eventports/ResultCodes.h"
#include "modeltree/StateMachine.h"

namespace CMA {

GeneralStateManagementTool::~GeneralStateManagementTool() = default;

std::uint32_t GeneralStateManagementTool::request(StmcSrv::StateMachine* machine, std::uint32_t state, bool force)
{
    if (machine == nullptr)
        return StmcSrv::StateRes_UnknownError;
    return machine->changeStateReservedToManager(state, force);
}

std::uint32_t GeneralStateManagementTool::changeStateVoice(bool force)
{
    return request(m_generalMachine, StmcSrv::StateTyp_GeneralVoice, force);
}

std::uint32_t GeneralStateManagementTool::changeStateMulti(bool force)
{
    return request(m_generalMachine, StmcSrv::StateTyp_GeneralMulti, force);
}

std::uint32_t GeneralStateManagementTool::changeStatePerformance(bool force)
{
    return request(m_generalMachine, StmcSrv::StateTyp_GeneralPerformance, force);
}

std::uint32_t GeneralStateManagementTool::changeStateDemo(bool force)
{
    return request(m_generalMachine, StmcSrv::StateTyp_GeneralDemo, force);
}

std::uint32_t GeneralStateManagementTool::changeStateMasterOn(bool force)
{
    return request(m_masterMachine, StmcSrv::StateTyp_MasterOn, force);
}

std::uint32_t GeneralStateManagementTool::changeStateMasterOff(std::uint32_t pending, bool force)
{
    // Tested here as well as in request, because otherwise m_pending would be overwritten although
    // no master change can follow.
    if (m_masterMachine == nullptr)
        return StmcSrv::StateRes_UnknownError;
    // Stored before the request, so it is already in place for anything that runs during the state
    // change. It stays stored even if the machine refuses.
    m_pending = pending;
    return request(m_masterMachine, StmcSrv::StateTyp_MasterOff, force);
}

std::uint32_t GeneralStateManagementTool::changeStateRemoteOff(bool force)
{
    return request(m_remoteMachine, StmcSrv::StateTyp_RemoteOff, force);
}

bool GeneralStateManagementTool::isGeneralMode(std::uint32_t state)
{
    return state == StmcSrv::StateTyp_GeneralVoice || state == StmcSrv::StateTyp_GeneralPerformance ||
           state == StmcSrv::StateTyp_GeneralMulti || state == StmcSrv::StateTyp_GeneralDemo;
}

std::uint32_t GeneralStateManagementTool::requestPendingGeneralState()
{
    const std::uint32_t pending = m_pending;
    // Cleared before the request, so a second or nested call finds Void and returns
    // StateRes_DoNothing instead of asking again.
    m_pending = StmcSrv::StateTyp_Void;
    if (!isGeneralMode(pending))
        return StmcSrv::StateRes_DoNothing;
    return request(m_generalMachine, pending, true);
}

} // namespace CMA
