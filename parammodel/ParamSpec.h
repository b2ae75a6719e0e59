#pragma once

// CMA::ParamSpec<T>: one row of a constant parameter table, and the descriptions
// that read such tables.
//
//   ParamTableSpec<T>               a description over a table given at run time:
//                                   the base of every table-based description,
//                                   also of those that switch tables.
//   ParamSpecInterface<T, table, N>  a description over a constant table of
//                                   N rows.
//
// Both hold no state of their own: any number of parameter arrays can share
// one. Every lookup is bounded by the table: an index at or beyond the row
// count is no parameter (empty name, no values, not published, a write
// refused) and a value position at or beyond the row's value count has an
// empty name.

#include "modeltree/ModelParameters.h"
#include "modeltree/ParameterSpecInterface.h"
#include "parammodel/ParamSpecBase.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace CMA {

template <class T> struct ParamSpec {
    // As shown, and as getParameterName answers it.
    const char* name;
    // Number of values: max - min + 1 for a contiguous range.
    std::uint32_t valueSum;
    T max;
    T min;
    // The value a signed display shows as zero; the minimum where the
    // display is not signed.
    T center;
    // Given by initialisation.
    T defaultValue;
    // Indexed by the value itself (entry min names the smallest value), or
    // null. A table covers every value from min to max.
    const char* const* valueNames;
};

template <class T> class ParamTableSpec : public ParamSpecBase<T> {
public:
    using Array = ModelSrv::ModelParameters<T>;
    using Row = ParamSpec<T>;

    ParamTableSpec(const Row* rows, std::uint16_t rowSum)
        : rows(rows)
        , rowSum(rowSum)
    {
    }

    void attachParameters(Array*) override {}

    std::uint16_t getParameterSum() override { return rowSum; }
    const char* getParameterName(std::uint16_t index) override
    {
        const Row* r = row(index);
        return r != nullptr && r->name != nullptr ? r->name : "";
    }
    std::uint32_t getValueSum(std::uint16_t index) override
    {
        const Row* r = row(index);
        return r != nullptr ? r->valueSum : 0;
    }
    T getDefault(std::uint16_t index) override { return field(index, &Row::defaultValue); }
    T getMax(std::uint16_t index) override { return field(index, &Row::max); }
    T getMin(std::uint16_t index) override { return field(index, &Row::min); }
    T getCenter(std::uint16_t index) override { return field(index, &Row::center); }
    bool hasValueNames(std::uint16_t index) override
    {
        const Row* r = row(index);
        return r != nullptr && r->valueNames != nullptr;
    }
    std::string getValueName(std::uint16_t index, std::uint32_t, std::uint8_t, std::uint32_t position) override
    {
        const char* text = nameAt(index, position);
        return text != nullptr ? std::string(text) : std::string();
    }
    std::string getValueNameOf(std::uint16_t index, std::uint32_t limit, std::uint8_t format, const T& value) override
    {
        const Row* r = row(index);
        if (r == nullptr || value < r->min)
            return {};
        return this->getValueName(index, limit, format, this->indexOfValue(index, value));
    }
    bool isPublished(std::uint16_t index) override { return row(index) != nullptr; }
    std::uint32_t indexOfValue(std::uint16_t index, const T& value) override
    {
        const Row* r = row(index);
        return r != nullptr ? static_cast<std::uint32_t>(value - r->min) : 0;
    }
    T valueOfIndex(std::uint16_t index, std::uint32_t position) override
    {
        const Row* r = row(index);
        return r != nullptr ? static_cast<T>(r->min + position) : T{};
    }
    // Stepping and correction go through getMax and getMin, so a description whose
    // ranges depend on other values overrides only those.
    void stepUp(Array*, std::uint16_t index, T& value) override
    {
        if (row(index) != nullptr && value < this->getMax(index))
            value = static_cast<T>(value + 1);
    }
    void stepDown(Array*, std::uint16_t index, T& value) override
    {
        if (row(index) != nullptr && value > this->getMin(index))
            value = static_cast<T>(value - 1);
    }
    bool correctValue(Array*, std::uint16_t index, T& value) override
    {
        if (row(index) == nullptr)
            return false;
        this->limitToBounds(index, value);
        return true;
    }

    const Row* getRows() const { return rows; }

protected:
    const Row* row(std::uint16_t index) const { return index < rowSum ? rows + index : nullptr; }
    T field(std::uint16_t index, T Row::*member) const
    {
        const Row* r = row(index);
        return r != nullptr ? r->*member : T{};
    }
    // The name of the value at position, or null when there is none.
    const char* nameAt(std::uint16_t index, std::uint32_t position) const
    {
        const Row* r = row(index);
        if (r == nullptr || r->valueNames == nullptr || position >= r->valueSum)
            return nullptr;
        return r->valueNames[static_cast<std::uint32_t>(r->min) + position];
    }

    const Row* rows;
    std::uint16_t rowSum;
};

template <class T, const ParamSpec<T>* spec, std::uint16_t N> class ParamSpecInterface : public ParamTableSpec<T> {
public:
    ParamSpecInterface()
        : ParamTableSpec<T>(spec, N)
    {
    }
};

} // namespace CMA
