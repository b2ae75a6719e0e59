#pragma once

// The process's counts of window-system objects and the quotas they must
// stay below. Linux keeps no such counts, so the counts are 0 and the
// quotas the usual 5000; tests inject their own numbers.

#include "platform/utilities/utilities_export.h"

#include <optional>

namespace NS_Utilities {

struct GuiObjectCounts {
    unsigned gdi = 0;
    unsigned user = 0;
};

UTILITIES_API GuiObjectCounts guiObjectCounts();
UTILITIES_API GuiObjectCounts guiQuotas();
// Replaces the answers of both (nullopt: the machine's again). GUI thread.
UTILITIES_API void overrideGuiResources(std::optional<GuiObjectCounts> counts, std::optional<GuiObjectCounts> quotas);

} // namespace NS_Utilities
