#include "eventports/AwaitedReturns.h"

#include "eventports/CarrierManager.h"
#include "eventports/EventHeader.h"
#include "eventports/EventPortManager.h"

#include <algorithm>

namespace EvtSrv {

std::uint32_t AwaitedReturns::sequenceFor(bool synchronous, std::uint32_t answers)
{
    if (!synchronous)
        return answers;
    m_lastSequence = CarrierManager::nextEventSequence(m_lastSequence);
    return m_lastSequence;
}

std::uint32_t AwaitedReturns::wait(EventPortManager& manager, std::uint32_t sequence, MemoryHolder& reply)
{
    m_awaited.push_back(sequence);
    const std::uint32_t result = manager.waitReturnEvent(reply);
    m_awaited.pop_back();
    return result;
}

bool AwaitedReturns::isStale(const MemoryHolder& event) const
{
    const std::uint32_t sequence = CarrierManager::getEventSequence(event);
    return event_header_t::read(event).kind == EventKind_Return && sequence != 0 &&
           std::find(m_awaited.begin(), m_awaited.end(), sequence) == m_awaited.end();
}

} // namespace EvtSrv
