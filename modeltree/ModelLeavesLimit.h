#pragma once

// ModelSrv::ModelLeavesLimit<T, N, table>: an array of N plain numbers, each
// kept within the row of a constant limit table (limit_t: minimum, maximum,
// initial value) by the array's policy: ModelLimitPolicy_Limit clamps,
// ModelLimitPolicy_Cut refuses the whole write with ModelRes_OutOfRange and
// stores nothing; any other policy stores the value as given. Stepping stops
// at the row's bounds. The holder and text forms are those of ModelLeaves.

#include "modeltree/ModelLeaves.h"

#include <cstdint>
#include <vector>

namespace ModelSrv {

template <class T> struct limit_t {
    T min;
    T max;
    // The value the owner writes when it initialises the array.
    T init;
};

template <class T, std::uint16_t N, const limit_t<T> (*table)[N]> class ModelLeavesLimit : public ModelLeaves<T, N> {
public:
    ModelLeavesLimit(ModelPart* parent, const char* name, std::uint8_t policy)
        : ModelLeaves<T, N>(parent, name, nullptr, N)
        , policy(policy)
    {
    }
    using ModelLeaves<T, N>::operator=;

    static const limit_t<T>& row(std::uint16_t index) { return (*table)[index]; }

    std::uint32_t set(const T* value, std::uint16_t index, bool force) override
    {
        if (value == nullptr)
            return ModelRes_DoNothing;
        if (index == ModelPartIndex_All) {
            std::vector<T> values(value, value + N);
            for (std::uint16_t i = 0; i < N; ++i)
                if (!applyPolicy(values[i], i))
                    return ModelRes_OutOfRange;
            return ModelLeaves<T, N>::set(values.data(), index, force);
        }
        if (index >= N)
            return ModelRes_OutOfRange;
        T stored = *value;
        if (!applyPolicy(stored, index))
            return ModelRes_OutOfRange;
        return ModelLeaves<T, N>::set(&stored, index, force);
    }

    // At the bound nothing is stored and nobody is told: ModelRes_DoNothing.
    std::uint32_t increase(std::uint16_t index, bool force) override
    {
        if (index >= N)
            return ModelRes_OutOfRange;
        T value{};
        const std::uint32_t result = this->get(&value, index, false);
        if (result != ModelRes_Success)
            return result;
        if (value >= row(index).max)
            return ModelRes_DoNothing;
        value = static_cast<T>(value + 1);
        return set(&value, index, force);
    }
    std::uint32_t decrease(std::uint16_t index, bool force) override
    {
        if (index >= N)
            return ModelRes_OutOfRange;
        T value{};
        const std::uint32_t result = this->get(&value, index, false);
        if (result != ModelRes_Success)
            return result;
        if (value <= row(index).min)
            return ModelRes_DoNothing;
        value = static_cast<T>(value - 1);
        return set(&value, index, force);
    }

    bool getMaximum(T& out) override
    {
        if (this->currentIndex >= N)
            return false;
        out = row(this->currentIndex).max;
        return true;
    }
    bool getMinimum(T& out) override
    {
        if (this->currentIndex >= N)
            return false;
        out = row(this->currentIndex).min;
        return true;
    }

    std::uint8_t getLimitPolicy() const { return policy; }

protected:
    // False when the policy refuses value for element index.
    bool applyPolicy(T& value, std::uint16_t index) const
    {
        const limit_t<T>& limit = row(index);
        if (policy == ModelLimitPolicy_Limit) {
            if (value < limit.min)
                value = limit.min;
            if (value > limit.max)
                value = limit.max;
        } else if (policy == ModelLimitPolicy_Cut) {
            if (value < limit.min || value > limit.max)
                return false;
        }
        return true;
    }

    std::uint8_t policy;
};

} // namespace ModelSrv
