#include "core/memory/N4VIMemAPI.h"

// The memory's own operations whose behaviour has not joined the core yet:
// each answers its failure result (E_NOTIMPL, false, null, 0 or nothing),
// and the overridden inherited ones keep the base's behaviour. Each moves
// to the file of its aspect when its behaviour lands.

int N4VIMemAPI::effectCategoryOfType(std::int16_t, std::int16_t, std::int16_t, int)
{
    return 0;
}
