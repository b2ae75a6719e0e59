#pragma once

// ModelSrv::ModelParameters<T>: an array of parameters described by a
// parameter description (ParameterSpecInterface<T>), which the array does not own.
//
// Every value written is corrected by the description (clamped into its
// parameter's range) before it is stored; an index outside the description is
// refused. A stored change is reported only when the description
// publishes the parameter; when it selects a type and the description asks for
// it, the typed parameters are then reset to their defaults and the
// updaters are told to initialise. Stepping goes through the description and stops
// at the bounds. The text form of a value is its value name where the
// parameter has names, else its number.
//
// currentIndex selects the parameter that the operations on the current
// parameter (getCurrentMax, getCurrentDefault, indexOfName, ...) work on.
// One thread at a time, like the tree.

#include "modeltree/ModelLeaves.h"
#include "modeltree/ParameterSpecInterface.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace ModelSrv {

template <class T> class ModelParameters : public ModelLeavesBase<T> {
public:
    using Spec = ParameterSpecInterface<T>;

    // description (null: an empty array) gives the element count and is bound to
    // the array at once, so it must be built before the array.
    ModelParameters(ModelPart* parent, const char* name, Spec* spec)
        : ModelLeavesBase<T>(parent, name, nullptr, 0)
    {
        attachSpec(spec);
    }

    // Binds another description; only before the root lays out its value memory.
    void attachSpec(Spec* newSpec)
    {
        spec = newSpec;
        this->elementSum = spec != nullptr ? spec->getParameterSum() : 0;
        if (spec != nullptr)
            spec->attachParameters(this);
    }
    Spec* getSpec() const { return spec; }

    std::uint32_t getElementNames(std::vector<std::string>& names) override
    {
        if (spec == nullptr)
            return ModelRes_Success;
        const std::uint16_t sum = spec->getParameterSum();
        for (std::uint16_t i = 0; i < sum; ++i)
            names.emplace_back(spec->getParameterName(i));
        return ModelRes_Success;
    }

    std::uint32_t sendUpdate(const void* value, std::uint16_t index, ModelRoot* root,
                             std::uint16_t subscriberId) override
    {
        if (index != ModelPartIndex_All && !describes(index))
            return ModelRes_DoNothing;
        if (index != ModelPartIndex_All && !spec->isPublished(index))
            return ModelRes_DoNothing;
        // A stored change that no updater and no subscriber hears (the
        // temporary models a transfer fills) has only its type change left.
        const std::uint32_t result = subscriberId == SubscriberId_Void && !this->isHeard()
                                         ? ModelRes_Success
                                         : ModelLeavesBase<T>::sendUpdate(value, index, root, subscriberId);
        // Only a change stored here (not a repeat for a client) selects a type.
        if (index != ModelPartIndex_All && subscriberId == SubscriberId_Void && spec->isTypeParameter(index) &&
            spec->applyTypeChange(*static_cast<const T*>(value), index, this)) {
            initializeRange(root, spec->getFirstTypedParameter(),
                            static_cast<std::uint16_t>(spec->getParameterSum() - 1));
            sendInitialize(root);
        }
        return result;
    }

    std::uint32_t increase(std::uint16_t index, bool force) override { return step(index, force, true); }
    std::uint32_t decrease(std::uint16_t index, bool force) override { return step(index, force, false); }

    std::uint32_t encodeElement(EvtSrv::MemoryHolder& holder, const T* value) override
    {
        ValueForm::encode(holder, *value);
        return ModelRes_Success;
    }
    std::uint32_t decodeElement(EvtSrv::MemoryHolder& holder, T* value) override
    {
        return ValueForm::decode(holder, *value) ? ModelRes_Success : ModelRes_OutOfRange;
    }

    // The value name (a nameless value as its number), then delmtr.
    std::uint32_t toStringElement(std::ostream& stream, const T* value, std::uint16_t index) override
    {
        if (describes(index) && spec->hasValueNames(index)) {
            const std::string text = spec->getValueNameOf(index, 255, StringFormat_Void, *value);
            if (!text.empty() && text.find(delmtr) == std::string::npos) {
                stream << text << delmtr;
                return ModelRes_Success;
            }
        }
        ValueForm::toString(stream, *value);
        return ModelRes_Success;
    }

    // One line: a value name of the parameter, else a number.
    std::uint32_t fromStringElement(std::istream& stream, T* value, std::uint16_t index) override
    {
        while (stream.peek() == delmtr)
            stream.get();
        std::string line;
        if (!std::getline(stream, line, delmtr) && line.empty())
            return ModelRes_OutOfRange;
        T named{};
        if (describes(index) && spec->valueOfName(index, 255, StringFormat_Void, line.c_str(), named)) {
            *value = named;
            return ModelRes_Success;
        }
        std::istringstream number(line);
        T parsed{};
        if (!ValueForm::fromString(number, parsed))
            return ModelRes_OutOfRange;
        number >> std::ws;
        if (!number.eof())
            return ModelRes_OutOfRange;
        *value = parsed;
        return ModelRes_Success;
    }

    bool correctElement(T* value, std::uint16_t index) override
    {
        return describes(index) && spec->correctValue(this, index, *value);
    }

    bool getMaximum(T& out) override
    {
        if (!describes(this->currentIndex))
            return false;
        out = spec->getMax(this->currentIndex);
        return true;
    }
    bool getMinimum(T& out) override
    {
        if (!describes(this->currentIndex))
            return false;
        out = spec->getMin(this->currentIndex);
        return true;
    }

    // Writes the default of every parameter from first to last (inclusive),
    // reporting only those that change.
    virtual void initializeRange(ModelRoot* root, std::uint16_t first, std::uint16_t last)
    {
        if (spec == nullptr)
            return;
        for (std::uint32_t i = first; i <= last && i < this->elementSum; ++i) {
            const T value = spec->getDefault(static_cast<std::uint16_t>(i));
            this->setToServer(&value, static_cast<std::uint16_t>(i), root, false);
        }
    }
    // Asks every updater (and subscribed client) to initialise.
    virtual std::uint32_t sendInitialize(ModelRoot* root)
    {
        return this->sendEvent(root, ModelRoot::EvtTyp_Model_Initialize);
    }

    virtual std::uint16_t getCurrentType() { return spec != nullptr ? spec->getCurrentType() : 0; }
    virtual std::uint16_t getTypeSum() { return spec != nullptr ? spec->getTypeSum() : 0; }
    virtual std::string getTypeName(std::uint16_t type, std::uint8_t format)
    {
        return spec != nullptr ? spec->getTypeName(type, format, this) : std::string();
    }
    virtual std::uint16_t getCurrentPreset() { return spec != nullptr ? spec->getCurrentPreset() : 0; }
    virtual std::uint16_t getPresetSum() { return spec != nullptr ? spec->getPresetSum() : 0; }
    virtual std::string getPresetName(std::uint16_t preset, std::uint8_t format)
    {
        return spec != nullptr ? spec->getPresetName(preset, format, this) : std::string();
    }
    virtual std::uint32_t getCurrentValueSum()
    {
        return describes(this->currentIndex) ? spec->getValueSum(this->currentIndex) : 0;
    }
    virtual T getCurrentDefault() { return describes(this->currentIndex) ? spec->getDefault(this->currentIndex) : T{}; }
    virtual bool indexOfName(const char* text, std::uint32_t& position)
    {
        return describes(this->currentIndex) &&
               spec->indexOfName(this->currentIndex, 255, StringFormat_Void, text, position);
    }
    virtual std::uint32_t indexOfValue(const T& value)
    {
        return describes(this->currentIndex) ? spec->indexOfValue(this->currentIndex, value) : 0;
    }
    virtual bool valueOfName(const char* text, T& value)
    {
        return describes(this->currentIndex) &&
               spec->valueOfName(this->currentIndex, 255, StringFormat_Void, text, value);
    }
    virtual T valueOfIndex(std::uint32_t position)
    {
        return describes(this->currentIndex) ? spec->valueOfIndex(this->currentIndex, position) : T{};
    }

protected:
    // Whether index names a parameter of both the array and its description.
    // A description's parameter count is fixed (the array took its size
    // from it when it was attached), so every write need not ask again.
    bool describes(std::uint16_t index) const { return spec != nullptr && index < this->elementSum; }

    std::uint32_t step(std::uint16_t index, bool force, bool up)
    {
        if (!describes(index))
            return ModelRes_OutOfRange;
        T value{};
        const std::uint32_t result = this->get(&value, index, false);
        if (result != ModelRes_Success)
            return result;
        if (up)
            spec->stepUp(this, index, value);
        else
            spec->stepDown(this, index, value);
        return this->set(&value, index, force);
    }

    Spec* spec = nullptr;
};

} // namespace ModelSrv
