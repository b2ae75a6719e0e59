/*
 * Two process-wide optionals hold the injected answers, and each query falls back on its own:
 * counts overridden without quotas are still measured against the default 5000.
 */
#include "platform/utilities/GuiResources.h"

namespace NS_Utilities {

namespace {
std::optional<GuiObjectCounts> s_counts;
std::optional<GuiObjectCounts> s_quotas;
constexpr unsigned kDefaultQuota = 5000;
} // namespace

GuiObjectCounts guiObjectCounts()
{
    return s_counts.value_or(GuiObjectCounts{});
}

GuiObjectCounts guiQuotas()
{
    return s_quotas.value_or(GuiObjectCounts{kDefaultQuota, kDefaultQuota});
}

void overrideGuiResources(std::optional<GuiObjectCounts> counts, std::optional<GuiObjectCounts> quotas)
{
    s_counts = counts;
    s_quotas = quotas;
}

} // namespace NS_Utilities
