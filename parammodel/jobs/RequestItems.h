#pragma once

// Reading a job's request items: each value a client appends takes a whole
// cell, read in order from the position after the selector.

#include "eventports/MemoryHolder.h"

namespace CMA {

// Reads one 8-bit item into each argument, in order; false when the request
// ends first (the items not reached are 0).
template <class... Bytes> bool readByteItems(EvtSrv::MemoryHolder& request, Bytes&... items)
{
    bool complete = true;
    ((complete = EvtSrv::readByte(request, items) && complete), ...);
    return complete;
}

} // namespace CMA
