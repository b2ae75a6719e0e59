#pragma once

// ModelSrv::ParameterSpecInterface<T>: what a parameter array
// (ModelParameters<T>) knows of its parameters: names, ranges, display
// zero, defaults and value names, stepping and range correction, and for
// arrays whose meaning depends on a selected type (the effect blocks) the
// type, its presets and which parameters are published.
//
// index is a parameter index below getParameterSum(); position counts the
// values of a parameter from its minimum (position 0 is the minimum).
// limit and format ask for texts of a given length and style; the framework
// passes 255 and StringFormat_Void. Texts are returned by value.
//
// A description does not own the array it describes; the array's owner binds them
// with attachParameters once the array is built.

#include <cstdint>
#include <string>

namespace ModelSrv {

template <class T> class ModelParameters;

template <class T> class ParameterSpecInterface {
public:
    using Array = ModelParameters<T>;

    virtual ~ParameterSpecInterface() = default;

    virtual void attachParameters(Array* array) = 0;
    // A type-selecting parameter took value: true when the parameters from
    // getFirstTypedParameter() on must be reset to their defaults.
    virtual bool applyTypeChange(const T& value, std::uint16_t index, Array* array) = 0;
    virtual std::uint16_t getFirstTypedParameter() = 0;
    virtual bool isTypeParameter(std::uint16_t index) = 0;
    virtual void setTypeLink(bool link) = 0;
    virtual std::uint16_t getCurrentType() = 0;
    virtual std::uint16_t getTypeSum() = 0;
    virtual std::string getTypeName(std::uint16_t type, std::uint8_t format, Array* array) = 0;
    virtual std::uint16_t getCurrentPreset() = 0;
    virtual std::uint16_t getPresetSum() = 0;
    virtual std::string getPresetName(std::uint16_t preset, std::uint8_t format, Array* array) = 0;
    virtual std::uint16_t getParameterSum() = 0;
    // Never null: "" for an index that names no parameter.
    virtual const char* getParameterName(std::uint16_t index) = 0;
    virtual std::uint32_t getValueSum(std::uint16_t index) = 0;
    virtual T getDefault(std::uint16_t index) = 0;
    virtual T getMax(std::uint16_t index) = 0;
    virtual T getMin(std::uint16_t index) = 0;
    virtual T getCenter(std::uint16_t index) = 0;
    virtual bool hasValueNames(std::uint16_t index) = 0;
    virtual std::string getValueName(std::uint16_t index, std::uint32_t limit, std::uint8_t format,
                                     std::uint32_t position) = 0;
    virtual std::string getValueNameOf(std::uint16_t index, std::uint32_t limit, std::uint8_t format,
                                       const T& value) = 0;
    // Whether a stored change of the parameter is passed on to updaters
    // and clients.
    virtual bool isPublished(std::uint16_t index) = 0;
    // The position of the value named text; false (position untouched)
    // when no value has that name.
    virtual bool indexOfName(std::uint16_t index, std::uint32_t limit, std::uint8_t format, const char* text,
                             std::uint32_t& position) = 0;
    virtual std::uint32_t indexOfValue(std::uint16_t index, const T& value) = 0;
    virtual bool valueOfName(std::uint16_t index, std::uint32_t limit, std::uint8_t format, const char* text,
                             T& value) = 0;
    virtual T valueOfIndex(std::uint16_t index, std::uint32_t position) = 0;
    // One step in place; the value stays at the parameter's bound.
    virtual void stepUp(Array* array, std::uint16_t index, T& value) = 0;
    virtual void stepDown(Array* array, std::uint16_t index, T& value) = 0;
    // Corrects value in place; false refuses it.
    virtual bool correctValue(Array* array, std::uint16_t index, T& value) = 0;
};

} // namespace ModelSrv
