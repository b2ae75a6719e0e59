#pragma once

// The value parts of the parameter models that can be switched off or
// turned into a pass-through:
//
//   ModelParams<T>    a parameter array (ModelSrv::ModelParameters<T>).
//   ModelLeafStr<N>   a text of at most N - 1 characters.
//
// updateEnabled (true at construction) false: every write is accepted and
// dropped: nothing is stored, no updater hears it. The models switch it
// with enableUpdate; the compare logic switches it while a stored sound is
// being compared.
//
// forwardOnly (set by the owner): a direct write stores nothing but hands
// each incoming value, with its index, to the first updater only (a text
// with index 0), so that an updater can send values that the model must
// not keep. The gates act on direct writes; a write that arrives as an
// event (a holder or a text stream) is only subject to updateEnabled.
//
// One thread at a time, like the tree.

#include "modeltree/ModelLeafString.h"
#include "modeltree/ModelParameters.h"
#include "parammodel/cvlcma_export.h"

#include <cstdint>
#include <cstring>
#include <istream>
#include <vector>

namespace CMA {

template <class T> class ModelParams : public ModelSrv::ModelParameters<T> {
public:
    using Spec = ModelSrv::ParameterSpecInterface<T>;
    using Updater = ModelSrv::ModelUpdater<T>;

    ModelParams(ModelSrv::ModelPart* parent, const char* name, Spec* spec, bool forwardOnly = false)
        : ModelSrv::ModelParameters<T>(parent, name, spec)
        , forwardOnly(forwardOnly)
    {
    }

    void setForwardOnly(bool on) { forwardOnly = on; }
    bool isForwardOnly() const { return forwardOnly; }
    void enableUpdate(bool on) { updateEnabled = on; }
    bool isUpdateEnabled() const { return updateEnabled; }

    std::uint32_t deserialize(const void* image, std::uint16_t index, ModelSrv::ModelRoot* root, bool force) override
    {
        const std::uint32_t size = this->getMemorySize(index);
        if (size == 0 || image == nullptr)
            return 0;
        if (!updateEnabled)
            return size;
        if (forwardOnly) {
            forward(static_cast<const T*>(image), index);
            return size;
        }
        return ModelSrv::ModelParameters<T>::deserialize(image, index, root, force);
    }

    std::uint32_t deserialize(EvtSrv::MemoryHolder& holder, std::uint16_t index, ModelSrv::ModelRoot* root,
                              bool force) override
    {
        if (updateEnabled)
            return ModelSrv::ModelParameters<T>::deserialize(holder, index, root, force);
        const std::uint32_t size = this->getMemorySize(index);
        if (size == 0)
            return ModelSrv::ModelRes_DoNothing;
        std::vector<T> discarded(size / sizeof(T));
        return this->decode(holder, discarded.data(), index);
    }

    std::uint32_t deserialize(std::istream& stream, std::uint16_t index, ModelSrv::ModelRoot* root, bool force) override
    {
        if (updateEnabled)
            return ModelSrv::ModelParameters<T>::deserialize(stream, index, root, force);
        const std::uint32_t size = this->getMemorySize(index);
        if (size == 0)
            return ModelSrv::ModelRes_DoNothing;
        std::vector<T> discarded(size / sizeof(T));
        return this->fromString(stream, discarded.data(), index);
    }

    // Hands the value of the current parameter to the first updater again,
    // or to every updater (in attach order) when all.
    void notifyUpdaters(bool all)
    {
        if (!this->updaters || this->updaters->empty())
            return;
        T value{};
        if (this->get(&value, this->currentIndex, false) != ModelSrv::ModelRes_Success)
            return;
        for (Updater* updater : ModelSrv::UpdaterSnapshot<Updater>(*this->updaters)) {
            updater->update(this, value, this->currentIndex);
            if (!all)
                break;
        }
    }

    // Whether a write of one parameter may go straight to the store (the
    // same check, comparison, report and type change as the way through
    // the root): the block takes writes and is stored on a serving root.
    // root is the block's.
    bool storesDirectly(ModelSrv::ModelRoot* root)
    {
        return updateEnabled && !forwardOnly && root != nullptr && root->isServer();
    }
    // As writeValue(&value, index, force) for a block that storesDirectly,
    // without its answer: for loops that write whole blocks.
    void storeDirectly(const T& value, std::uint16_t index, ModelSrv::ModelRoot* root, bool force)
    {
        this->storeElement(&value, index, root, force);
    }

    // Writes the default of each parameter in order, as writeValue(default,
    // i, force) does; publishedOnly skips those the description does not
    // publish.
    void writeDefaults(bool force, bool publishedOnly)
    {
        Spec* spec = this->getSpec();
        ModelSrv::ModelRoot* root = this->getRoot();
        const bool direct = storesDirectly(root);
        for (std::uint16_t i = 0; i < this->getElementSum(); ++i) {
            if (publishedOnly && (spec == nullptr || !spec->isPublished(i)))
                continue;
            this->setCurrentIndex(i);
            const T value = this->getCurrentDefault();
            if (direct)
                storeDirectly(value, i, root, force);
            else
                this->writeValue(&value, i, force);
        }
    }

    // Hands value, as a change of index, to the first updater only, without
    // storing it: an updater re-sends a value the model must not keep.
    void handToFirstUpdater(const T& value, std::uint16_t index)
    {
        if (!this->updaters || this->updaters->empty())
            return;
        this->updaters->front()->update(this, value, index);
    }

private:
    void forward(const T* values, std::uint16_t index)
    {
        if (!this->updaters || this->updaters->empty())
            return;
        Updater* first = this->updaters->front();
        if (index != ModelSrv::ModelPartIndex_All) {
            first->update(this, *values, index);
            return;
        }
        for (std::uint16_t i = 0; i < this->elementSum; ++i)
            first->update(this, values[i], i);
    }

    bool forwardOnly;
    bool updateEnabled = true;
};

template <std::uint32_t N> class ModelLeafStr : public ModelSrv::ModelLeafString<N> {
public:
    using Updater = ModelSrv::ModelUpdater<char*>;

    explicit ModelLeafStr(ModelSrv::ModelPart* parent = nullptr, const char* name = nullptr, bool forwardOnly = false)
        : ModelSrv::ModelLeafString<N>(parent, name)
        , forwardOnly(forwardOnly)
    {
    }
    using ModelSrv::ModelLeafString<N>::operator=;

    void setForwardOnly(bool on) { forwardOnly = on; }
    bool isForwardOnly() const { return forwardOnly; }
    void enableUpdate(bool on) { updateEnabled = on; }
    bool isUpdateEnabled() const { return updateEnabled; }

    std::uint32_t deserialize(const void* image, std::uint16_t index, ModelSrv::ModelRoot* root, bool force) override
    {
        if (image == nullptr)
            return 0;
        if (!updateEnabled)
            return N;
        if (forwardOnly) {
            if (this->updaters && !this->updaters->empty()) {
                char text[N] = {};
                std::memcpy(text, image, N - 1);
                this->updaters->front()->update(this, static_cast<const char*>(text), 0);
            }
            return N;
        }
        return ModelSrv::ModelLeafString<N>::deserialize(image, index, root, force);
    }

private:
    bool forwardOnly;
    bool updateEnabled = true;
};

// Resets every parameter of a block to its default (the block's own,
// where it has exceptions), in index order, with the given force.
template <class T> void initializeBlock(ModelParams<T>& block, bool force)
{
    block.writeDefaults(force, false);
}

extern template class CVLCMA_API ModelParams<std::uint8_t>;
extern template class CVLCMA_API ModelParams<std::uint16_t>;
extern template class CVLCMA_API ModelParams<std::uint32_t>;
extern template class CVLCMA_API ModelLeafStr<10>;
extern template class CVLCMA_API ModelLeafStr<13>;
extern template class CVLCMA_API ModelLeafStr<14>;
extern template class CVLCMA_API ModelLeafStr<16>;
extern template class CVLCMA_API ModelLeafStr<21>;

} // namespace CMA
