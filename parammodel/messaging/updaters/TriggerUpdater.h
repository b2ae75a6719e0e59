#pragma once

// CMA::TriggerUpdater<T>: an updater that runs one rule (load a voice,
// switch the mode, correct a related parameter) when a watched parameter
// changes. The rule runs only while the updater is enabled; the core model
// set's switches turn it on and off.
//
// The owner (the core model set) deletes it; the destructor first detaches
// it from every block it was attached to through attachTo, so no block is
// left with a dangling updater.
//
// Runs on the thread that changed the value, like every updater.

#include "modeltree/ModelPart.h"
#include "modeltree/ModelUpdater.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace CMA {

template <class T> class TriggerUpdater : public ModelSrv::ModelUpdater<T> {
public:
    TriggerUpdater() = default;
    ~TriggerUpdater() override
    {
        for (auto it = detachers.rbegin(); it != detachers.rend(); ++it)
            (*it)();
    }

    void update(ModelSrv::ModelPart* part, const T& value, std::uint16_t index) override
    {
        if (enabled == 1)
            trigger(part, &value, index);
    }
    using ModelSrv::ModelUpdater<T>::update;

    void setEnabled(bool on) { enabled = on ? 1 : 0; }
    bool isEnabled() const { return enabled == 1; }

    // Attaches this updater to block for all its parameters and remembers
    // to detach it (without deletion) on destruction.
    template <class Block> void attachTo(Block& block)
    {
        block.addUpdater(this, false, ModelSrv::ModelPartIndex_All);
        detachers.emplace_back([&block, this] { block.removeUpdater(this, false); });
    }

protected:
    // The rule: part is the changed block, value its new value at index.
    virtual void trigger(ModelSrv::ModelPart* part, const T* value, std::uint16_t index) = 0;

private:
    std::uint8_t enabled = 1;
    std::vector<std::function<void()>> detachers;
};

} // namespace CMA
