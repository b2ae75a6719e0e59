#pragma once

// CMA::ParamSpecBase<T>: what the engine's parameter descriptions share. A
// description without parameter types or presets answers their operations
// with nothing (one that has them overrides them); a value name is found by
// walking the index's names in position order; a value is corrected into
// the index's current bounds.

#include "modeltree/ModelParameters.h"
#include "modeltree/ParameterSpecInterface.h"

#include <cstdint>
#include <string>

namespace CMA {

template <class T> class ParamSpecBase : public ModelSrv::ParameterSpecInterface<T> {
public:
    using Array = ModelSrv::ModelParameters<T>;

    // ---- no parameter types or presets
    bool applyTypeChange(const T&, std::uint16_t, Array*) override { return false; }
    std::uint16_t getFirstTypedParameter() override { return 0; }
    bool isTypeParameter(std::uint16_t) override { return false; }
    void setTypeLink(bool) override {}
    std::uint16_t getCurrentType() override { return 0; }
    std::uint16_t getTypeSum() override { return 0; }
    std::string getTypeName(std::uint16_t, std::uint8_t, Array*) override { return {}; }
    std::uint16_t getCurrentPreset() override { return 0; }
    std::uint16_t getPresetSum() override { return 0; }
    std::string getPresetName(std::uint16_t, std::uint8_t, Array*) override { return {}; }

    // ---- names, through the description's own name operations
    bool indexOfName(std::uint16_t index, std::uint32_t limit, std::uint8_t format, const char* text,
                     std::uint32_t& position) override
    {
        if (text == nullptr || !this->hasValueNames(index))
            return false;
        const std::uint32_t sum = this->getValueSum(index);
        for (std::uint32_t p = 0; p < sum; ++p) {
            if (this->getValueName(index, limit, format, p) == text) {
                position = p;
                return true;
            }
        }
        return false;
    }
    bool valueOfName(std::uint16_t index, std::uint32_t limit, std::uint8_t format, const char* text, T& value) override
    {
        std::uint32_t position = 0;
        if (!this->indexOfName(index, limit, format, text, position))
            return false;
        value = this->valueOfIndex(index, position);
        return true;
    }

protected:
    // value held to getMax above and getMin below (the maximum wins where
    // the bounds cross).
    void limitToBounds(std::uint16_t index, T& value)
    {
        const T max = this->getMax(index);
        const T min = this->getMin(index);
        if (value > max)
            value = max;
        else if (value < min)
            value = min;
    }
};

} // namespace CMA
