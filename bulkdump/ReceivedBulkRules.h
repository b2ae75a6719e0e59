#pragma once

// The job toolbox's three rules for received bulk data (may this block be
// taken now, load the header's target, store or reflect at the footer),
// reached through here. A toolbox built without them answers
// kRulesMissing, with a log line, so that every block and every footer is
// refused rather than half taken. Internal to the library.

#include "bulkdump/DebugLog.h"
#include "parammodel/jobs/JobResults.h"

#include <cstdint>

namespace CMA {
class TemporaryCoreModel;
}

namespace BDA::detail {

inline constexpr std::uint32_t kRulesMissing = CMA::JOB::Result_ArgumentError;

template <class Tools>
std::uint32_t checkModeForReceived(Tools& tools, CMA::TemporaryCoreModel* model, std::uint8_t hi, std::uint8_t mid,
                                   std::uint8_t lo)
{
    if constexpr (requires { tools.checkModeForReceivedSysExBulk(model, hi, mid, lo); }) {
        return tools.checkModeForReceivedSysExBulk(model, hi, mid, lo);
    } else {
        BDA_DUMP_ERROR("BDA::BulkDumpAssistant::checkAddress", "error : no mode check for received bulk data !\n");
        return kRulesMissing;
    }
}

template <class Tools>
std::uint32_t loadForReceived(Tools& tools, CMA::TemporaryCoreModel* model, std::uint8_t mid, std::uint8_t lo)
{
    if constexpr (requires { tools.loadForReceivedSysExBulk(model, mid, lo); }) {
        return tools.loadForReceivedSysExBulk(model, mid, lo);
    } else {
        return kRulesMissing;
    }
}

template <class Tools>
std::uint32_t storeForReceived(Tools& tools, CMA::TemporaryCoreModel* model, std::uint8_t mid, std::uint8_t lo)
{
    if constexpr (requires { tools.storeForReceivedSysExBulk(model, mid, lo); }) {
        return tools.storeForReceivedSysExBulk(model, mid, lo);
    } else {
        return kRulesMissing;
    }
}

} // namespace BDA::detail
