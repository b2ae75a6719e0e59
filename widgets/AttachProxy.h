#pragma once

#include "platform/memapi/TMemProxy.h"
#include "widgets/widgets_export.h"

namespace NS_Widgets {

// Binds target to source's memory and address, as an opened popup takes
// the address of the control that opened it: the memory pointer, the
// candidate addresses and the current address are copied, and the target
// is re-connected on source's effective channel (channel + first channel).
// The memory's event filter is installed on a widget target the first time
// it is connected. GUI thread.
WIDGETS_API void attachProxy(TMemProxy& source, TMemProxy& target);

} // namespace NS_Widgets
