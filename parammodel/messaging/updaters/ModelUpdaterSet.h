#pragma once

// CMA::ModelUpdaterSet: what the engine's per-model updater sets have in
// common, so the engine can own all nine of them alike: each set builds the
// convert updaters of one model's blocks, attaches them and detaches them
// again when it is destroyed.
//
// CMA::UpdaterAttachments: the bookkeeping most sets share. It owns the
// updaters a set creates (one object may be attached to many blocks) and
// remembers every attachment; detachAll removes them in attach order, and
// the updaters are deleted only after that, when the holder goes.

#include "modeltree/ModelPart.h"
#include "parammodel/cvlcma_export.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace CMA {

class CVLCMA_API ModelUpdaterSet {
public:
    ModelUpdaterSet() = default;
    ModelUpdaterSet(const ModelUpdaterSet&) = delete;
    ModelUpdaterSet& operator=(const ModelUpdaterSet&) = delete;
    virtual ~ModelUpdaterSet();
};

class UpdaterAttachments {
public:
    UpdaterAttachments() = default;
    UpdaterAttachments(const UpdaterAttachments&) = delete;
    UpdaterAttachments& operator=(const UpdaterAttachments&) = delete;
    ~UpdaterAttachments() { detachAll(); }

    template <class U> U* own(std::unique_ptr<U> updater)
    {
        U* raw = updater.get();
        owned.push_back(std::shared_ptr<U>(std::move(updater)));
        return raw;
    }
    // Attaches updater to block for all indices; the block keeps no
    // ownership.
    template <class U, class Block> U* attach(U* updater, Block& block)
    {
        block.addUpdater(updater, false, ModelSrv::ModelPartIndex_All);
        detachers.emplace_back([&block, updater] { block.removeUpdater(updater, false); });
        return updater;
    }
    void detachAll()
    {
        for (auto& detach : detachers)
            detach();
        detachers.clear();
    }

private:
    std::vector<std::shared_ptr<void>> owned;
    std::vector<std::function<void()>> detachers;
};

} // namespace CMA
