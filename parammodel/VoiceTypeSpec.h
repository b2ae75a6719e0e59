#pragma once

// CMA::VoiceTypeSpec<T>: the description of a voice block, over a pair of tables
// (entry 0 for normal voices, entry 1 for drum voices) chosen by the voice's
// "type" leaf at every call: a type of 0 or 1 picks its entry, anything
// else (or no leaf) entry 0. A row with no values is a parameter the type
// does not have: it is not published, and a value written to it is stored
// as given. Parameters that take only the values of a list walk and check
// their list (see ListParamSpec).

#include "modeltree/ModelLeaf.h"
#include "modeltree/ParameterSpecInterface.h"
#include "parammodel/ListParamSpec.h"
#include "parammodel/ParamSpec.h"
#include "parammodel/ParamSpecBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace CMA {

template <class T> struct ParamSpecTable {
    const ParamSpec<T>* rows;
    std::uint16_t rowSum;
    // The list parameters of this voice type, or null.
    const ValueList* lists;
    std::uint16_t listSum;
};

using VoiceTypeLeaf = ModelSrv::ModelLeafLimit<std::uint8_t, 0, 1>;

template <class T> class VoiceTypeSpec : public ParamSpecBase<T> {
public:
    using Array = ModelSrv::ModelParameters<T>;
    using Row = ParamSpec<T>;

    // pair: two tables of the same row count. typeLeaf may be null.
    VoiceTypeSpec(const ParamSpecTable<T>* pair, VoiceTypeLeaf* typeLeaf)
        : pair(pair)
        , typeLeaf(typeLeaf)
    {
        // Every stored value is checked against its row: what the check
        // needs of each row is gathered once here, close together.
        for (std::size_t type = 0; type < 2; ++type) {
            const ParamSpecTable<T>& t = pair[type];
            checks[type].resize(t.rowSum);
            for (std::uint16_t i = 0; i < t.rowSum; ++i)
                checks[type][i] = {nullptr, t.rows[i].max, t.rows[i].min, t.rows[i].valueSum != 0};
            for (std::uint16_t i = t.listSum; i-- > 0;)
                if (t.lists[i].index < t.rowSum)
                    checks[type][t.lists[i].index].list = &t.lists[i];
        }
    }

    std::uint8_t getVoiceType() const
    {
        const void* memory = typeLeaf != nullptr ? typeLeaf->getMemory(ModelSrv::ModelPartIndex_All) : nullptr;
        const std::uint8_t type = memory != nullptr ? *static_cast<const std::uint8_t*>(memory) : 0;
        return type < 2 ? type : 0;
    }

    void attachParameters(Array* newArray) override { array = newArray; }

    std::uint16_t getParameterSum() override { return pair[0].rowSum; }
    const char* getParameterName(std::uint16_t index) override
    {
        const Row* r = row(index);
        return r != nullptr && r->name != nullptr ? r->name : "";
    }
    std::uint32_t getValueSum(std::uint16_t index) override
    {
        if (const ValueList* list = listOf(index))
            return list->count;
        const Row* r = row(index);
        return r != nullptr ? r->valueSum : 0;
    }
    T getDefault(std::uint16_t index) override { return field(index, &Row::defaultValue); }
    T getMax(std::uint16_t index) override { return field(index, &Row::max); }
    // Final, as correctValue reads the minimum from the row itself.
    T getMin(std::uint16_t index) final { return field(index, &Row::min); }
    T getCenter(std::uint16_t index) override { return field(index, &Row::center); }
    bool hasValueNames(std::uint16_t index) override
    {
        if (const ValueList* list = listOf(index))
            return list->names != nullptr;
        const Row* r = row(index);
        return r != nullptr && r->valueNames != nullptr;
    }
    // limit 255 asks for the full names, any other the short forms (where a
    // list has them).
    std::string getValueName(std::uint16_t index, std::uint32_t limit, std::uint8_t, std::uint32_t position) override
    {
        if (const ValueList* list = listOf(index)) {
            const char* const* names = limit != 255 && list->shortNames != nullptr ? list->shortNames : list->names;
            return names != nullptr && position < list->count ? std::string(names[position]) : std::string();
        }
        const Row* r = row(index);
        if (r == nullptr || r->valueNames == nullptr || position >= this->getValueSum(index))
            return {};
        return r->valueNames[static_cast<std::uint32_t>(r->min) + position];
    }
    std::string getValueNameOf(std::uint16_t index, std::uint32_t limit, std::uint8_t format, const T& value) override
    {
        if (listOf(index) == nullptr && value < getMin(index))
            return {};
        return getValueName(index, limit, format, indexOfValue(index, value));
    }
    bool isPublished(std::uint16_t index) override
    {
        if (index == ModelSrv::ModelPartIndex_All)
            return true;
        const std::vector<Check>& c = checks[getVoiceType()];
        return index < c.size() && c[index].published;
    }
    // A value not in a list has the position of the list's length. Final,
    // as correctValue walks the list itself.
    std::uint32_t indexOfValue(std::uint16_t index, const T& value) final
    {
        if (const ValueList* list = listOf(index))
            return positionIn(*list, value);
        return static_cast<std::uint32_t>(value - getMin(index));
    }
    T valueOfIndex(std::uint16_t index, std::uint32_t position) override
    {
        if (const ValueList* list = listOf(index))
            return list->values[position < list->count ? position : list->count - 1u];
        return static_cast<T>(getMin(index) + position);
    }
    void stepUp(Array*, std::uint16_t index, T& value) override
    {
        if (const ValueList* list = listOf(index)) {
            const std::uint32_t p = indexOfValue(index, value);
            value = list->values[p + 1 < list->count ? p + 1 : list->count - 1u];
        } else if (row(index) != nullptr && value < getMax(index)) {
            value = static_cast<T>(value + 1);
        }
    }
    void stepDown(Array*, std::uint16_t index, T& value) override
    {
        if (const ValueList* list = listOf(index)) {
            const std::uint32_t p = indexOfValue(index, value);
            value = list->values[p < list->count && p > 0 ? p - 1 : 0];
        } else if (row(index) != nullptr && value > getMin(index)) {
            value = static_cast<T>(value - 1);
        }
    }
    // Every value a block stores is checked here: the voice type and the
    // row's check are looked up once, and only a description that narrows
    // the maximum takes a virtual call for it.
    bool correctValue(Array*, std::uint16_t index, T& value) override
    {
        const std::vector<Check>& c = checks[getVoiceType()];
        if (index >= c.size())
            return false;
        const Check& check = c[index];
        if (check.list != nullptr)
            return positionIn(*check.list, value) < check.list->count;
        if (!check.published)
            return true;
        // As limitToBounds: the maximum wins where the bounds cross.
        const T max = narrowsMax ? this->getMax(index) : check.max;
        if (value > max)
            value = max;
        else if (value < check.min)
            value = check.min;
        return true;
    }

protected:
    const ParamSpecTable<T>& table() const { return pair[getVoiceType()]; }
    const Row* row(std::uint16_t index) const
    {
        const ParamSpecTable<T>& t = table();
        return index < t.rowSum ? t.rows + index : nullptr;
    }
    const ValueList* listOf(std::uint16_t index) const
    {
        const std::vector<Check>& c = checks[getVoiceType()];
        return index < c.size() ? c[index].list : nullptr;
    }
    static std::uint32_t positionIn(const ValueList& list, const T& value)
    {
        std::uint32_t p = 0;
        while (p < list.count && list.values[p] != value)
            ++p;
        return p;
    }
    T field(std::uint16_t index, T Row::*member) const
    {
        const Row* r = row(index);
        return r != nullptr ? r->*member : T{};
    }
    // The stored value of another parameter of the bound array (0 when
    // there is none).
    T stored(std::uint16_t index) const
    {
        const void* memory = array != nullptr && index < array->getElementSum() ? array->getMemory(index) : nullptr;
        return memory != nullptr ? *static_cast<const T*>(memory) : T{};
    }

    // Set by a description whose getMax narrows a row's maximum.
    bool narrowsMax = false;

    const ParamSpecTable<T>* pair;
    VoiceTypeLeaf* typeLeaf;
    Array* array = nullptr;

private:
    struct Check {
        const ValueList* list; // the values the row takes, or null
        T max;
        T min;
        bool published;
    };
    // Of each type's table, by row.
    std::vector<Check> checks[2];
};

} // namespace CMA
