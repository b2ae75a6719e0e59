/*
 * Reacts to one parameter of a part by writing its mirrored value into another part, with update
 * as the filter and mirror as the mapping.
 */
#include "parammodel/jobs/SplitHiLoUpdater.h"

#include "parammodel/jobs/JobTools.h"

namespace CMA {

namespace {

// The editor's own group whose parameter changes stay in the editor.
constexpr std::uint16_t groupSuspended = 39;

constexpr std::uint8_t splitBoth = 0;
constexpr std::uint8_t splitLower = 1;
constexpr std::uint8_t splitUpper = 2;

} // namespace

SplitHiLoUpdater::SplitHiLoUpdater(ModelParams<std::uint8_t>* sourceLeaves, JobTools* tools)
    : sourceLeaves(sourceLeaves)
    , tools(tools)
{
}

SplitHiLoUpdater::~SplitHiLoUpdater() = default;

std::uint8_t SplitHiLoUpdater::mirror(std::uint8_t value)
{
    if (value == splitLower)
        return splitUpper;
    if (value == splitUpper)
        return splitLower;
    return splitBoth;
}

void SplitHiLoUpdater::update(ModelSrv::ModelPart*, const std::uint8_t& value, std::uint16_t index)
{
    if (index != Param_SplitHiLo || sourceLeaves == nullptr || tools == nullptr)
        return;
    const std::uint8_t opposite = mirror(value);
    // The group object has to live across the write below. Its destructor ends the suspension when
    // the function returns, so later writes use the earlier group again.
    JobTools::ScopedOutputGroup group(*tools, groupSuspended);
    sourceLeaves->writeValue(&opposite, Param_SplitHiLo, false);
}

} // namespace CMA
