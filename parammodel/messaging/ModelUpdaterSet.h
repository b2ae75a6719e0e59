#pragma once

// CMA::ModelUpdaterSet: what the engine's per-model updater sets have in
// common, so the engine can own all nine of them alike: each set builds the
// convert updaters of one model's blocks, attaches them and detaches them
// again when it is destroyed.

#include "parammodel/cvlcma_export.h"

namespace CMA {

class CVLCMA_API ModelUpdaterSet {
public:
    ModelUpdaterSet() = default;
    ModelUpdaterSet(const ModelUpdaterSet&) = delete;
    ModelUpdaterSet& operator=(const ModelUpdaterSet&) = delete;
    virtual ~ModelUpdaterSet();
};

} // namespace CMA
