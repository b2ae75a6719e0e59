#pragma once

// ModelSrv::ModelUpdateManager<Base, T>: a part (Base is ModelPart for
// leaves, ModelNode for node vectors) that keeps a list of updaters and
// subscribes itself to its server while it has any.
//
// Attaching the first updater subscribes the part (with the current value
// for a check when readNow is given, so a client that read a stale copy is
// corrected once); removing the last one unsubscribes it. connect and
// disconnect repeat the subscription when the client root (re)connects or
// stops. The part owns its updaters. One thread at a time, like the tree.

#include "modeltree/ModelRoot.h"
#include "modeltree/ModelUpdater.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ModelSrv {

// The updaters of a part as they stood when a change began: an updater may
// attach or detach updaters while it is told, and that takes effect from
// the next change on. A change is reported for every leaf a block writes,
// so a list of the usual length (a few updaters; the multi part blocks
// carry a couple of dozen rules and listeners) is copied in place instead
// of on the heap.
template <class Updater> class UpdaterSnapshot {
public:
    explicit UpdaterSnapshot(const std::vector<Updater*>& list)
        : count(list.size())
    {
        if (count <= sizeof local / sizeof local[0])
            std::copy(list.begin(), list.end(), local);
        else
            heap.assign(list.begin(), list.end());
    }
    UpdaterSnapshot(const UpdaterSnapshot&) = delete;
    UpdaterSnapshot& operator=(const UpdaterSnapshot&) = delete;

    Updater* const* begin() const { return heap.empty() ? local : heap.data(); }
    Updater* const* end() const { return begin() + count; }

private:
    std::size_t count;
    Updater* local[32];
    std::vector<Updater*> heap;
};

template <class Base, class T> class ModelUpdateManager : public Base {
public:
    using Updater = ModelUpdater<T>;

    explicit ModelUpdateManager(ModelPart* parent = nullptr, const char* name = nullptr)
        : Base(parent, name)
    {
    }
    // The updaters are owned: a copy would delete them twice.
    ModelUpdateManager(const ModelUpdateManager&) = delete;
    ModelUpdateManager& operator=(const ModelUpdateManager&) = delete;

    ~ModelUpdateManager() override
    {
        if (updaters)
            for (Updater* updater : *updaters)
                delete updater;
    }

    void connect(ModelRoot* root) override
    {
        if (getUpdaterSum() == 0)
            return;
        ModelPart::subscribeToServer(root, subscribeBehave(root), nullptr, ModelPartIndex_All);
    }

    void disconnect(ModelRoot* root) override
    {
        if (getUpdaterSum() == 0)
            return;
        this->setInProcessUnsubscribe(root);
        ModelPart::unsubscribeToServer(root);
    }

    std::uint32_t getUpdaterSum() override { return updaters ? static_cast<std::uint32_t>(updaters->size()) : 0; }

    std::uint32_t handleEvent(std::uint32_t eventType) override
    {
        if (eventType != ModelRoot::EvtTyp_Model_Initialize)
            return ModelRes_DoNothing;
        if (!updaters || this->isInProcessUnsubscribe())
            return ModelRes_Success;
        for (Updater* updater : UpdaterSnapshot<Updater>(*updaters))
            updater->initialize(this);
        return ModelRes_Success;
    }

    std::uint32_t update(const void*, std::uint16_t) override { return ModelRes_DoNothing; }

    // Gives one updater the value (in the layout of the part's memory for
    // index) as if it had just changed.
    virtual std::uint32_t notifyUpdater(Updater* updater, const void* value, std::uint16_t index)
    {
        (void)updater;
        (void)value;
        (void)index;
        return ModelRes_DoNothing;
    }

    // Takes ownership of updater. With readNow the updater is first told the
    // current value of index. The result is that of the subscription when
    // one went out, else that of the read (or Success).
    std::uint32_t addUpdater(Updater* updater, bool readNow, std::uint16_t index)
    {
        if (updater == nullptr)
            return ModelRes_DoNothing;
        if (!updaters)
            updaters = std::make_unique<std::vector<Updater*>>();
        updaters->push_back(updater);
        if (updaters->size() == 1)
            this->setInProcessSubscribe();

        ModelRoot* root = this->getRoot();
        const std::uint8_t behave = subscribeBehave(root);
        std::uint32_t result = ModelRes_Success;
        if (readNow) {
            std::vector<unsigned char> buffer(std::max<std::uint32_t>(this->getMemorySize(index), 1));
            result = ModelPart::getFromServer(buffer.data(), index, root, false);
            if (result == ModelRes_Success)
                notifyUpdater(updater, buffer.data(), index);
            if (this->isInProcessSubscribe()) {
                result = ModelPart::subscribeToServer(root, behave | SubscribeBehave_CheckUpdate, buffer.data(), index);
                this->clearInProcessSubscribe();
                this->setSentCheckUpdate();
            } else if (!this->isSentCheckUpdate()) {
                ModelPart::requestUpdateToServer(root, index, false, buffer.data());
                this->setSentCheckUpdate();
            }
            return result;
        }
        if (this->isInProcessSubscribe()) {
            result = ModelPart::subscribeToServer(root, behave, nullptr, index);
            this->clearInProcessSubscribe();
        }
        return result;
    }

    // Detaches updater (its first occurrence), or every updater for null;
    // deletes them when deleteIt, else hands them back to the caller. The
    // last one gone unsubscribes the part.
    std::uint32_t removeUpdater(Updater* updater, bool deleteIt)
    {
        if (!updaters)
            return ModelRes_Success;
        if (updater != nullptr) {
            auto it = std::find(updaters->begin(), updaters->end(), updater);
            if (it != updaters->end()) {
                updaters->erase(it);
                if (deleteIt)
                    delete updater;
            }
        } else {
            std::vector<Updater*> all;
            all.swap(*updaters);
            if (deleteIt)
                for (Updater* u : all)
                    delete u;
        }
        if (!updaters->empty())
            return ModelRes_Success;

        std::uint32_t result = ModelRes_Success;
        if (this->isInProcessSubscribe()) {
            // The subscription never went out: nothing to take back.
            this->clearInProcessSubscribe();
        } else {
            ModelRoot* root = this->getRoot();
            this->setInProcessUnsubscribe(root);
            result = ModelPart::unsubscribeToServer(root);
        }
        this->clearSentCheckUpdate();
        return result;
    }

protected:
    // While an earlier unsubscription may still be on its way, a new
    // subscription asks the server to confirm it.
    std::uint8_t subscribeBehave(ModelRoot* root)
    {
        if (!this->isInProcessUnsubscribe())
            return SubscribeBehave_Void;
        if (root != nullptr && root->isCompletedUnsubscribe()) {
            this->clearInProcessUnsubscribe();
            return SubscribeBehave_Void;
        }
        return SubscribeBehave_NotifyComplete;
    }

    // The updaters in the order they were added, or null before the first.
    std::unique_ptr<std::vector<Updater*>> updaters;
};

} // namespace ModelSrv
