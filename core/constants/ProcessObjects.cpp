/*
 * Function-local statics make the first construction thread-safe and independent of other files'
 * initialisation order; callers get references, never copies.
 */
#include "core/constants/ProcessObjects.h"

#include "core/midi/ParameterChange.h"

namespace N4VCore {

TMemoryMutex& portBookkeepingMutex()
{
    static TMemoryMutex mutex;
    return mutex;
}

PortBookkeeping& portBookkeeping()
{
    static PortBookkeeping lists;
    return lists;
}

ParameterChangeTemplates& mergeableTemplates()
{
    static ParameterChangeTemplates templates;
    return templates;
}

} // namespace N4VCore
