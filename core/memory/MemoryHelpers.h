#pragma once

// Small helpers the memory's operation files share.

#include "core/assistants/N4VAssistant.h"
#include "core/memory/MemoryMembers.h"

namespace N4VMemory {

// The model bridge as the editor core's own bridge; null for another one.
inline N4VAssistant* editorBridge(ModelServiceAssistant* assistant)
{
    return dynamic_cast<N4VAssistant*>(assistant);
}

inline bool isPart(int part)
{
    return part >= 0 && part < kParts;
}

} // namespace N4VMemory
