#pragma once

// The metatypes that string connections carry, registered under the names
// the signatures use. Internal to the library.

namespace MemApiInternal {

// Once per process; called by every memory's constructor.
void registerMetaTypes();

} // namespace MemApiInternal
