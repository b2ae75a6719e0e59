#pragma once

// Single-value leaves of a model tree.
//
//   ModelLeafBase<T>             one value of type T: set, get, limits; no
//                                holder or text form.
//   ModelLeaf<T>                 adds the holder and text forms
//                                (ModelValueForms.h) and stepping by one,
//                                wrapping at the width of T.
//   ModelLeafLimit<T, min, max>  keeps the value within min..max by its
//                                policy: ModelLimitPolicy_Limit clamps,
//                                ModelLimitPolicy_Cut refuses with
//                                ModelRes_OutOfRange; stepping stops at the
//                                bounds.
//
// The value lives in the root's value memory; the leaf holds none. Values
// are read and written through the root (ModelPart::setToServer and
// getFromServer), so on a client root they travel to the server. Updaters
// are told every change with the index ModelPartIndex_All.

#include "modeltree/ModelUpdateManager.h"
#include "modeltree/ModelValueForms.h"
#include "platform/cvljstd/JDebug.h"

#include <cstdint>
#include <vector>

namespace ModelSrv {

template <class T> class ModelLeafBase : public ModelUpdateManager<ModelPart, T> {
public:
    using Updater = ModelUpdater<T>;

    explicit ModelLeafBase(ModelPart* parent = nullptr, const char* name = nullptr)
        : ModelUpdateManager<ModelPart, T>(parent, name)
    {
    }

    // A single value is the part's whole slice, whatever the index; the
    // descriptions that follow a type leaf read it on every check.
    void* getMemory(std::uint16_t) final { return this->memory; }
    std::uint32_t getMemorySize(std::uint16_t) override { return sizeof(T); }

    std::uint32_t update(const void* value, std::uint16_t) override
    {
        if (!this->updaters || this->isInProcessUnsubscribe())
            return ModelRes_Success;
        const T current = *static_cast<const T*>(value);
        for (Updater* updater : UpdaterSnapshot<Updater>(*this->updaters))
            updater->update(this, current, ModelPartIndex_All);
        return ModelRes_Success;
    }

    std::uint32_t notifyUpdater(Updater* updater, const void* value, std::uint16_t) override
    {
        if (updater != nullptr)
            updater->update(this, *static_cast<const T*>(value), ModelPartIndex_All);
        return ModelRes_Success;
    }

    virtual std::uint32_t set(const T& value, bool force)
    {
        return this->setToServer(&value, ModelPartIndex_All, this->getRoot(), force);
    }
    virtual std::uint32_t get(T& out, bool force)
    {
        return this->getFromServer(&out, ModelPartIndex_All, this->getRoot(), force);
    }
    virtual std::uint32_t increase() { return increase(false); }
    virtual std::uint32_t increase(bool)
    {
        JSTD::JDebug::dumpError("not defined!!\n");
        return ModelRes_DoNothing;
    }
    virtual std::uint32_t decrease() { return decrease(false); }
    virtual std::uint32_t decrease(bool)
    {
        JSTD::JDebug::dumpError("not defined!!\n");
        return ModelRes_DoNothing;
    }
    virtual bool getMaximum(T&) { return false; }
    virtual bool getMinimum(T&) { return false; }

    // The same operations under the names the parameter models use.
    std::uint32_t writeValue(const T& value, bool force) { return set(value, force); }
    std::uint32_t readValue(T& out, bool fromServer) { return get(out, fromServer); }
    std::uint32_t incrementValue() { return increase(); }
    std::uint32_t incrementValue(bool force) { return increase(force); }
    std::uint32_t decrementValue() { return decrease(); }
    std::uint32_t decrementValue(bool force) { return decrease(force); }
    bool getLeafMax(T& out) { return getMaximum(out); }
    bool getLeafMin(T& out) { return getMinimum(out); }

    // leaf = v stores v and reports it only when it changed.
    std::uint32_t operator=(const T& value) { return set(value, false); }
    // The current value (0 when it cannot be read).
    operator T()
    {
        T value{};
        get(value, false);
        return value;
    }
};

template <class T> class ModelLeaf : public ModelLeafBase<T> {
public:
    explicit ModelLeaf(ModelPart* parent = nullptr, const char* name = nullptr)
        : ModelLeafBase<T>(parent, name)
    {
    }
    using ModelLeafBase<T>::operator=;
    using ModelLeafBase<T>::increase;
    using ModelLeafBase<T>::decrease;

    std::uint32_t encode(EvtSrv::MemoryHolder& holder, const void* value, std::uint16_t) override
    {
        ValueForm::encode(holder, *static_cast<const T*>(value));
        return ModelRes_Success;
    }
    std::uint32_t decode(EvtSrv::MemoryHolder& holder, void* value, std::uint16_t) override
    {
        return ValueForm::decode(holder, *static_cast<T*>(value)) ? ModelRes_Success : ModelRes_OutOfRange;
    }
    std::uint32_t toString(std::ostream& stream, const void* value, std::uint16_t) override
    {
        ValueForm::toString(stream, *static_cast<const T*>(value));
        return ModelRes_Success;
    }
    std::uint32_t fromString(std::istream& stream, void* value, std::uint16_t) override
    {
        return ValueForm::fromString(stream, *static_cast<T*>(value)) ? ModelRes_Success : ModelRes_OutOfRange;
    }

    std::uint32_t increase(bool force) override
    {
        T value{};
        const std::uint32_t result = this->get(value, false);
        if (result != ModelRes_Success)
            return result;
        return this->set(static_cast<T>(value + 1), force);
    }
    std::uint32_t decrease(bool force) override
    {
        T value{};
        const std::uint32_t result = this->get(value, false);
        if (result != ModelRes_Success)
            return result;
        return this->set(static_cast<T>(value - 1), force);
    }
};

template <class T, T minValue, T maxValue> class ModelLeafLimit : public ModelLeaf<T> {
    static_assert(minValue <= maxValue, "the range must not be empty");

public:
    ModelLeafLimit(ModelPart* parent, const char* name, std::uint8_t policy)
        : ModelLeaf<T>(parent, name)
        , policy(policy)
    {
    }
    using ModelLeafBase<T>::operator=;
    using ModelLeafBase<T>::increase;
    using ModelLeafBase<T>::decrease;

    std::uint32_t set(const T& value, bool force) override
    {
        T stored = value;
        if (policy == ModelLimitPolicy_Limit) {
            if (stored < minValue)
                stored = minValue;
            if (stored > maxValue)
                stored = maxValue;
        } else if (policy == ModelLimitPolicy_Cut) {
            if (stored < minValue || stored > maxValue)
                return ModelRes_OutOfRange;
        }
        return ModelLeaf<T>::set(stored, force);
    }

    // At the bound nothing is stored and nobody is told: ModelRes_DoNothing.
    std::uint32_t increase(bool force) override
    {
        T value{};
        const std::uint32_t result = this->get(value, false);
        if (result != ModelRes_Success)
            return result;
        if (value >= maxValue)
            return ModelRes_DoNothing;
        return set(static_cast<T>(value + 1), force);
    }
    std::uint32_t decrease(bool force) override
    {
        T value{};
        const std::uint32_t result = this->get(value, false);
        if (result != ModelRes_Success)
            return result;
        if (value <= minValue)
            return ModelRes_DoNothing;
        return set(static_cast<T>(value - 1), force);
    }

    bool getMaximum(T& out) override
    {
        out = maxValue;
        return true;
    }
    bool getMinimum(T& out) override
    {
        out = minValue;
        return true;
    }

    std::uint8_t getPolicy() const { return policy; }
    std::uint8_t getLimitPolicy() const { return policy; }

protected:
    std::uint8_t policy;
};

} // namespace ModelSrv
