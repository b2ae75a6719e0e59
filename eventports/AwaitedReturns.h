#pragma once

// EvtSrv::AwaitedReturns: the synchronous sends that the thread of a wire
// transport's manager (mailslot, socket) waits for, and the sequence
// numbers that pair each of them with its return event.
//
// A synchronous send takes a fresh sequence (CarrierManager::
// nextEventSequence), which travels in its header and comes back in the
// return event; a return whose sequence no wait of this thread expects came
// after its sender gave up and must not answer a later call. Used by the
// manager's thread only; no lock.

#include "eventports/cvlsyssrv_export.h"

#include <cstdint>
#include <vector>

namespace EvtSrv {

class EventPortManager;
class MemoryHolder;

class CVLSYSSRV_API AwaitedReturns {
public:
    // The sequence a send writes into its header: a fresh one for a
    // synchronous send, else answers (for a return event the sequence of the
    // event it answers, 0 for any other).
    std::uint32_t sequenceFor(bool synchronous, std::uint32_t answers);
    // Waits in manager's loop for the return of the send with sequence (the
    // innermost wait while it lasts); manager's waitReturnEvent result.
    std::uint32_t wait(EventPortManager& manager, std::uint32_t sequence, MemoryHolder& reply);
    // Whether event is a return event that no wait expects.
    bool isStale(const MemoryHolder& event) const;

private:
    std::vector<std::uint32_t> m_awaited; // innermost last
    std::uint32_t m_lastSequence = 0;
};

} // namespace EvtSrv
