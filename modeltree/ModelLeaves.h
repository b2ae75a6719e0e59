#pragma once

// Array leaves: elementSum values of type T, one after another in the
// root's value memory (element i at i * sizeof(T)).
//
//   ModelLeavesBase<T>  the array and its element-by-element images; the
//                       element forms write and read nothing, for
//                       subclasses over structures to define.
//   ModelLeaves<T, N>   the holder and text forms of plain numbers
//                       (ModelValueForms.h) and stepping per element. N
//                       makes no difference: the count comes from the
//                       constructor.
//
// An index is an element number below elementSum, or ModelPartIndex_All for
// the whole array. An index at or beyond elementSum names no memory
// (getMemory null, getMemorySize 0), so nothing is ever read or written
// outside the array. Updaters hear each changed element with its index.

#include "modeltree/ModelUpdateManager.h"
#include "modeltree/ModelValueForms.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace ModelSrv {

template <class T> class ModelLeavesBase : public ModelUpdateManager<ModelPart, T> {
public:
    using Updater = ModelUpdater<T>;

    // elementNames: null, or elementSum names that outlive the leaf.
    ModelLeavesBase(ModelPart* parent, const char* name, const char* const* elementNames, std::uint16_t elementSum)
        : ModelUpdateManager<ModelPart, T>(parent, name)
        , elementNames(elementNames)
        , elementSum(elementSum)
    {
    }

    // The layout of an array leaf is fixed: the store of one element below
    // relies on these, so they are final.
    void* getMemory(std::uint16_t index) final
    {
        if (this->memory == nullptr)
            return nullptr;
        if (index == ModelPartIndex_All)
            return this->memory;
        if (index >= elementSum)
            return nullptr;
        return static_cast<unsigned char*>(this->memory) + static_cast<std::size_t>(index) * sizeof(T);
    }

    std::uint32_t getMemorySize(std::uint16_t index) final
    {
        if (index == ModelPartIndex_All)
            return static_cast<std::uint32_t>(elementSum * sizeof(T));
        return index < elementSum ? static_cast<std::uint32_t>(sizeof(T)) : 0;
    }

    bool isEqualMemory(const void* a, const void* b, std::uint16_t index) final
    {
        const std::uint32_t size = getMemorySize(index);
        return size == 0 || std::memcmp(a, b, size) == 0;
    }

    std::uint32_t copyMemory(void* destination, const void* source, std::uint16_t index) final
    {
        const std::uint32_t size = getMemorySize(index);
        if (size != 0)
            std::memmove(destination, source, size);
        return size;
    }

    std::uint16_t getElementSum() override { return elementSum; }

    std::uint32_t getElementNames(std::vector<std::string>& names) override
    {
        if (elementNames == nullptr)
            return ModelRes_DoNothing;
        for (std::uint16_t i = 0; i < elementSum; ++i)
            names.emplace_back(elementNames[i] != nullptr ? elementNames[i] : "");
        return ModelRes_Success;
    }

    // Subclasses check their values through correctElement.
    bool correctMemory(void* value, std::uint16_t index) final
    {
        if (index != ModelPartIndex_All)
            return index < elementSum && correctElement(static_cast<T*>(value), index);
        bool all = true;
        for (std::uint16_t i = 0; i < elementSum; ++i)
            all = correctElement(static_cast<T*>(value) + i, i) && all;
        return all;
    }

    std::uint32_t encode(EvtSrv::MemoryHolder& holder, const void* value, std::uint16_t index) override
    {
        const T* values = static_cast<const T*>(value);
        if (index != ModelPartIndex_All)
            return index < elementSum ? encodeElement(holder, values) : ModelRes_OutOfRange;
        for (std::uint16_t i = 0; i < elementSum; ++i) {
            const std::uint32_t result = encodeElement(holder, values + i);
            if (result != ModelRes_Success)
                return result;
        }
        return ModelRes_Success;
    }

    std::uint32_t decode(EvtSrv::MemoryHolder& holder, void* value, std::uint16_t index) override
    {
        T* values = static_cast<T*>(value);
        if (index != ModelPartIndex_All)
            return index < elementSum ? decodeElement(holder, values) : ModelRes_OutOfRange;
        for (std::uint16_t i = 0; i < elementSum; ++i) {
            const std::uint32_t result = decodeElement(holder, values + i);
            if (result != ModelRes_Success)
                return result;
        }
        return ModelRes_Success;
    }

    std::uint32_t toString(std::ostream& stream, const void* value, std::uint16_t index) override
    {
        const T* values = static_cast<const T*>(value);
        if (index != ModelPartIndex_All)
            return index < elementSum ? toStringElement(stream, values, index) : ModelRes_OutOfRange;
        for (std::uint16_t i = 0; i < elementSum; ++i) {
            const std::uint32_t result = toStringElement(stream, values + i, i);
            if (result != ModelRes_Success)
                return result;
        }
        return ModelRes_Success;
    }

    std::uint32_t fromString(std::istream& stream, void* value, std::uint16_t index) override
    {
        T* values = static_cast<T*>(value);
        if (index != ModelPartIndex_All)
            return index < elementSum ? fromStringElement(stream, values, index) : ModelRes_OutOfRange;
        for (std::uint16_t i = 0; i < elementSum; ++i) {
            const std::uint32_t result = fromStringElement(stream, values + i, i);
            if (result != ModelRes_Success)
                return result;
        }
        return ModelRes_Success;
    }

    std::uint32_t invert(void* image, std::uint16_t index) override
    {
        if (index != ModelPartIndex_All)
            return ModelPart::invert(image, index);
        std::uint32_t bytes = 0;
        for (std::uint16_t i = 0; i < elementSum; ++i)
            bytes += ModelPart::invert(static_cast<unsigned char*>(image) + bytes, i);
        return bytes;
    }

    std::uint32_t serialize(std::ostream& stream, std::uint16_t index) override
    {
        if (index != ModelPartIndex_All)
            return ModelPart::serialize(stream, index);
        for (std::uint16_t i = 0; i < elementSum; ++i)
            ModelPart::serialize(stream, i);
        return ModelRes_Success;
    }

    std::uint32_t serialize(EvtSrv::MemoryHolder& holder, std::uint16_t index) override
    {
        if (index != ModelPartIndex_All)
            return ModelPart::serialize(holder, index);
        for (std::uint16_t i = 0; i < elementSum; ++i)
            ModelPart::serialize(holder, i);
        return ModelRes_Success;
    }

    std::uint32_t serialize(void* image, std::uint16_t index) override
    {
        if (index != ModelPartIndex_All)
            return copyElement(image, index);
        std::uint32_t bytes = 0;
        for (std::uint16_t i = 0; i < elementSum; ++i)
            bytes += copyElement(static_cast<unsigned char*>(image) + bytes, i);
        return bytes;
    }

    // The whole array is read before anything is stored, so a short or
    // broken image changes nothing; then each element is stored and
    // reported only when it changed (or with force).
    std::uint32_t deserialize(std::istream& stream, std::uint16_t index, ModelRoot* root, bool force) override
    {
        if (index != ModelPartIndex_All)
            return ModelPart::deserialize(stream, index, root, force);
        std::vector<T> values(elementSum);
        const std::uint32_t result = fromString(stream, values.data(), ModelPartIndex_All);
        if (result != ModelRes_Success)
            return result;
        storeElements(values, root, force);
        return ModelRes_Success;
    }

    std::uint32_t deserialize(EvtSrv::MemoryHolder& holder, std::uint16_t index, ModelRoot* root, bool force) override
    {
        if (index != ModelPartIndex_All)
            return ModelPart::deserialize(holder, index, root, force);
        std::vector<T> values(elementSum);
        const std::uint32_t result = decode(holder, values.data(), ModelPartIndex_All);
        if (result != ModelRes_Success)
            return result;
        storeElements(values, root, force);
        return ModelRes_Success;
    }

    std::uint32_t deserialize(const void* image, std::uint16_t index, ModelRoot* root, bool force) override
    {
        if (index != ModelPartIndex_All)
            return storeElement(image, index, root, force);
        if (image == nullptr)
            return 0;
        std::uint32_t bytes = 0;
        for (std::uint16_t i = 0; i < elementSum; ++i)
            bytes += storeElement(static_cast<const unsigned char*>(image) + bytes, i, root, force);
        return bytes;
    }

    std::uint32_t update(const void* value, std::uint16_t index) override
    {
        if (!this->updaters || this->isInProcessUnsubscribe())
            return ModelRes_Success;
        const UpdaterSnapshot<Updater> list(*this->updaters);
        const T* values = static_cast<const T*>(value);
        if (index != ModelPartIndex_All) {
            for (Updater* updater : list)
                updater->update(this, *values, index);
            return ModelRes_Success;
        }
        for (std::uint16_t i = 0; i < elementSum; ++i)
            for (Updater* updater : list)
                updater->update(this, values[i], i);
        return ModelRes_Success;
    }

    std::uint32_t notifyUpdater(Updater* updater, const void* value, std::uint16_t index) override
    {
        if (updater == nullptr)
            return ModelRes_Success;
        const T* values = static_cast<const T*>(value);
        if (index != ModelPartIndex_All) {
            updater->update(this, *values, index);
            return ModelRes_Success;
        }
        for (std::uint16_t i = 0; i < elementSum; ++i)
            updater->update(this, values[i], i);
        return ModelRes_Success;
    }

    // Whether a stored change reaches anyone: an updater or a subscriber.
    bool isHeard() const
    {
        const auto* ids = this->getSubscriberIds();
        return (this->updaters && !this->updaters->empty()) || (ids != nullptr && !ids->empty());
    }

    virtual std::uint32_t set(const T* value, std::uint16_t index, bool force)
    {
        return this->setToServer(value, index, this->getRoot(), force);
    }
    virtual std::uint32_t get(T* out, std::uint16_t index, bool force)
    {
        return this->getFromServer(out, index, this->getRoot(), force);
    }
    virtual std::uint32_t increase(std::uint16_t, bool) { return ModelRes_Success; }
    virtual std::uint32_t decrease(std::uint16_t, bool) { return ModelRes_Success; }
    virtual std::uint32_t encodeElement(EvtSrv::MemoryHolder&, const T*) { return ModelRes_Success; }
    virtual std::uint32_t decodeElement(EvtSrv::MemoryHolder&, T*) { return ModelRes_Success; }
    virtual std::uint32_t toStringElement(std::ostream&, const T*, std::uint16_t) { return ModelRes_Success; }
    virtual std::uint32_t fromStringElement(std::istream&, T*, std::uint16_t) { return ModelRes_Success; }
    virtual bool correctElement(T*, std::uint16_t) { return true; }
    // Of the current element (setCurrentIndex, or operator[] of ModelLeaves).
    virtual bool getMaximum(T&) { return false; }
    virtual bool getMinimum(T&) { return false; }

    // The same operations under the names the parameter models use.
    std::uint32_t writeValue(const T* value, std::uint16_t index, bool force) { return set(value, index, force); }
    std::uint32_t readValue(T* out, std::uint16_t index, bool fromServer) { return get(out, index, fromServer); }
    std::uint32_t incrementValue(std::uint16_t index, bool force) { return increase(index, force); }
    std::uint32_t decrementValue(std::uint16_t index, bool force) { return decrease(index, force); }
    std::uint32_t elementToString(std::ostream& stream, const T* value, std::uint16_t index)
    {
        return toStringElement(stream, value, index);
    }
    std::uint32_t elementFromString(std::istream& stream, T* value, std::uint16_t index)
    {
        return fromStringElement(stream, value, index);
    }
    bool getCurrentMax(T& out) { return getMaximum(out); }
    bool getCurrentMin(T& out) { return getMinimum(out); }

    // The element that the operations on the current element work on.
    void setCurrentIndex(std::uint16_t index) { currentIndex = index; }
    std::uint16_t getCurrentIndex() const { return currentIndex; }

    const char* const* getElementNameList() const { return elementNames; }

protected:
    // Copies one element into image as ModelPart::serialize does, on the
    // fixed layout; answers sizeof(T), or 0 for no element or no memory.
    std::uint32_t copyElement(void* image, std::uint16_t index)
    {
        if (index >= elementSum || this->memory == nullptr)
            return 0;
        std::memmove(image, static_cast<const unsigned char*>(this->memory) + std::size_t{index} * sizeof(T),
                     sizeof(T));
        return sizeof(T);
    }

    void storeElements(const std::vector<T>& values, ModelRoot* root, bool force)
    {
        for (std::uint16_t i = 0; i < elementSum; ++i)
            storeElement(&values[i], i, root, force);
    }

    // Stores one element from image as ModelPart::deserialize does (checked
    // by correctElement, as correctMemory would, kept and reported only when
    // it changed or with force, a refusal noted), on the fixed layout of the
    // array: every block a dump or a recall writes comes through here leaf
    // by leaf. Answers the bytes taken: sizeof(T), or 0 for no element.
    std::uint32_t storeElement(const void* image, std::uint16_t index, ModelRoot* root, bool force)
    {
        if (index >= elementSum || image == nullptr)
            return 0;
        T value;
        std::memcpy(&value, image, sizeof(T));
        unsigned char* target = this->memory != nullptr
                                    ? static_cast<unsigned char*>(this->memory) + std::size_t{index} * sizeof(T)
                                    : nullptr;
        if (!correctElement(&value, index) || target == nullptr) {
            ModelPart::noteRejectedValue();
            return sizeof(T);
        }
        if (force || std::memcmp(target, &value, sizeof(T)) != 0) {
            std::memcpy(target, &value, sizeof(T));
            this->sendUpdate(&value, index, root, SubscriberId_Void);
        }
        return sizeof(T);
    }

    const char* const* elementNames;
    std::uint16_t elementSum;
    std::uint16_t currentIndex = 0;
};

template <class T, std::uint32_t N> class ModelLeaves : public ModelLeavesBase<T> {
public:
    ModelLeaves(ModelPart* parent, const char* name, const char* const* elementNames, std::uint16_t elementSum)
        : ModelLeavesBase<T>(parent, name, elementNames, elementSum)
    {
    }

    std::uint32_t increase(std::uint16_t index, bool force) override
    {
        T value{};
        const std::uint32_t result = this->get(&value, index, false);
        if (result != ModelRes_Success)
            return result;
        value = static_cast<T>(value + 1);
        return this->set(&value, index, force);
    }
    std::uint32_t decrease(std::uint16_t index, bool force) override
    {
        T value{};
        const std::uint32_t result = this->get(&value, index, false);
        if (result != ModelRes_Success)
            return result;
        value = static_cast<T>(value - 1);
        return this->set(&value, index, force);
    }

    std::uint32_t encodeElement(EvtSrv::MemoryHolder& holder, const T* value) override
    {
        ValueForm::encode(holder, *value);
        return ModelRes_Success;
    }
    std::uint32_t decodeElement(EvtSrv::MemoryHolder& holder, T* value) override
    {
        return ValueForm::decode(holder, *value) ? ModelRes_Success : ModelRes_OutOfRange;
    }
    std::uint32_t toStringElement(std::ostream& stream, const T* value, std::uint16_t) override
    {
        ValueForm::toString(stream, *value);
        return ModelRes_Success;
    }
    std::uint32_t fromStringElement(std::istream& stream, T* value, std::uint16_t) override
    {
        return ValueForm::fromString(stream, *value) ? ModelRes_Success : ModelRes_OutOfRange;
    }

    // Selects the element that operator= and overwrite store into.
    ModelLeaves& operator[](std::uint16_t index)
    {
        this->currentIndex = index;
        return *this;
    }
    // Stores into the selected element; reported only when it changed.
    std::uint32_t operator=(const T& value) { return this->set(&value, this->currentIndex, false); }
    // Stores into the selected element and always reports it.
    std::uint32_t overwrite(const T& value) { return this->set(&value, this->currentIndex, true); }
};

} // namespace ModelSrv
