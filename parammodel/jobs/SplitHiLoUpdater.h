#pragma once

// CMA::SplitHiLoUpdater: keeps the two parts of a split in opposite halves
// of the keyboard. Attached to the target part's multi part parameters, it
// mirrors every notified change of the target's "Split Hi/Lo" (index 55:
// 0 both, 1 lower, 2 upper) into the source part's: 1 gives 2, 2 gives 1,
// anything else 0. The source write goes out under output group 39, so the
// updaters hold it back from the instrument; the group comes back after.
//
// Attached with the current-value hand-over (addUpdater with readNow), the
// source part at once takes the opposite half of the target's. Once
// attached the leaves own the updater: whoever attached it detaches it
// (removeUpdater) before it replaces it and before the source leaves or the
// toolbox go away.

#include "modeltree/ModelUpdater.h"
#include "parammodel/ModelParams.h"
#include "parammodel/cvlcma_export.h"

#include <cstdint>

namespace CMA {

class JobTools;

class CVLCMA_API SplitHiLoUpdater : public ModelSrv::ModelUpdater<std::uint8_t> {
public:
    static constexpr std::uint16_t Param_SplitHiLo = 55;

    SplitHiLoUpdater(ModelParams<std::uint8_t>* sourceLeaves, JobTools* tools);
    ~SplitHiLoUpdater() override;

    using ModelSrv::ModelUpdater<std::uint8_t>::update;
    void update(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override;

    // The half opposite to value's.
    static std::uint8_t mirror(std::uint8_t value);

private:
    ModelParams<std::uint8_t>* sourceLeaves;
    JobTools* tools;
};

} // namespace CMA
