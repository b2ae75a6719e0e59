#pragma once

// CMA::ListParamSpec: a table description in which some parameters take only the
// values of a list (a channel list of sixteen channels and "off", a single
// allowed value) instead of their whole range. For those parameters the
// value count is the list's length, positions and value names go through
// the list, stepping moves to the next or previous entry (staying at the
// ends), and a value not in the list is refused. Every other parameter is
// the table's.

#include "parammodel/ParamSpec.h"

#include <cstdint>
#include <string>

namespace CMA {

struct ValueList {
    std::uint16_t index;
    const std::uint8_t* values;
    std::uint8_t count;
    // By position, or null.
    const char* const* names;
    // By position, the short forms, or null (then the names serve).
    const char* const* shortNames;
};

template <const ParamSpec<std::uint8_t>* spec, std::uint16_t N, const ValueList* lists, std::size_t listSum>
class ListParamSpec : public ParamSpecInterface<std::uint8_t, spec, N> {
    using Base = ParamSpecInterface<std::uint8_t, spec, N>;

public:
    using Array = typename Base::Array;

    std::uint32_t getValueSum(std::uint16_t index) override
    {
        const ValueList* list = listOf(index);
        return list != nullptr ? list->count : Base::getValueSum(index);
    }
    bool hasValueNames(std::uint16_t index) override
    {
        const ValueList* list = listOf(index);
        return list != nullptr ? list->names != nullptr : Base::hasValueNames(index);
    }
    std::string getValueName(std::uint16_t index, std::uint32_t limit, std::uint8_t format,
                             std::uint32_t position) override
    {
        const ValueList* list = listOf(index);
        if (list == nullptr)
            return Base::getValueName(index, limit, format, position);
        return list->names != nullptr && position < list->count ? std::string(list->names[position]) : std::string();
    }
    std::string getValueNameOf(std::uint16_t index, std::uint32_t limit, std::uint8_t format,
                               const std::uint8_t& value) override
    {
        if (listOf(index) == nullptr)
            return Base::getValueNameOf(index, limit, format, value);
        return getValueName(index, limit, format, indexOfValue(index, value));
    }
    // A value not in the list has the position of the list's length (no
    // name, no value).
    std::uint32_t indexOfValue(std::uint16_t index, const std::uint8_t& value) override
    {
        const ValueList* list = listOf(index);
        if (list == nullptr)
            return Base::indexOfValue(index, value);
        std::uint32_t p = 0;
        while (p < list->count && list->values[p] != value)
            ++p;
        return p;
    }
    std::uint8_t valueOfIndex(std::uint16_t index, std::uint32_t position) override
    {
        const ValueList* list = listOf(index);
        if (list == nullptr)
            return Base::valueOfIndex(index, position);
        return list->values[position < list->count ? position : list->count - 1u];
    }
    void stepUp(Array* array, std::uint16_t index, std::uint8_t& value) override
    {
        const ValueList* list = listOf(index);
        if (list == nullptr)
            return Base::stepUp(array, index, value);
        const std::uint32_t p = indexOfValue(index, value);
        value = list->values[p + 1 < list->count ? p + 1 : list->count - 1u];
    }
    void stepDown(Array* array, std::uint16_t index, std::uint8_t& value) override
    {
        const ValueList* list = listOf(index);
        if (list == nullptr)
            return Base::stepDown(array, index, value);
        const std::uint32_t p = indexOfValue(index, value);
        value = list->values[p < list->count && p > 0 ? p - 1 : 0];
    }
    bool correctValue(Array* array, std::uint16_t index, std::uint8_t& value) override
    {
        const ValueList* list = listOf(index);
        if (list != nullptr && indexOfValue(index, value) >= list->count)
            return false;
        return Base::correctValue(array, index, value);
    }

protected:
    static const ValueList* listOf(std::uint16_t index)
    {
        for (std::size_t i = 0; i < listSum; ++i)
            if (lists[i].index == index)
                return &lists[i];
        return nullptr;
    }
};

} // namespace CMA
