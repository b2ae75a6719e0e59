/*
 * Answers every question about an effect block by combining the constant catalogue tables with the
 * type and preset stored in the attached array. Reads go through read(), which getCurrentType()
 * and getCurrentPreset() bound to the tables; row() then picks the catalogue row from which names,
 * ranges and value texts come. Changes go the other way: applyTypeChange() derives the dependent
 * header values and stores them through write(). Attach an array first, because without one every
 * stored value reads as 0, so the answers describe type 0 and writes do nothing. The aliases at
 * the end bind the template to the five effect kinds.
 */
#pragma once

// CMA::EffectParameterSpecTableInterface: the parameter description of an effect
// block, one 16-bit array whose first five values select the effect and
// whose others are the parameters of the selected type:
//
//   0  bank-select MSB of the type     3  category
//   1  bank-select LSB of the type     4  preset
//   2  type                            5… the type's effect parameters
//
// Every answer looks at the bound array's current type and preset, read
// afresh each time (a stored type, category or preset out of range reads
// as 0). A write to the header keeps it consistent (applyTypeChange): a new
// LSB selects the type of the bank pair, a new type sets its category and,
// with the type link on, its bank pair and preset 0, a new category selects
// its first type, and a new preset (type link on) resets the effect
// parameters to that preset's values. Parameters the type does not use are
// not published and keep their values.
//
// Lookups never read past the catalogue: an index beyond the array, a type,
// category or preset beyond its table, or a value position beyond a row's
// values gives 0 or an empty text.

#include "modeltree/ModelParameters.h"
#include "modeltree/ParameterSpecInterface.h"
#include "parammodel/ParamSpecBase.h"
#include "parammodel/messaging/messages/EffectCatalogue.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace CMA {

// The tables come in as pointers, so their lengths are not checked here: table and bankSelectTable
// must hold typeSum entries, categoryTable categorySum entries, and every type's rows and preset
// values parameterSum entries. The sums are the bounds for all lookups below.
template <class T, const EffectParameterSpecTable* table, std::uint16_t typeSum, std::uint16_t parameterSum,
          const BankSelect* bankSelectTable, const EffectCategory* categoryTable, std::uint16_t categorySum,
          std::uint16_t defaultType>
class EffectParameterSpecTableInterface : public ParamSpecBase<T> {
    // getDefault() subscripts bankSelectTable with defaultType without a run-time check.
    static_assert(defaultType < typeSum, "the default type is one of the types");

public:
    using Array = ModelSrv::ModelParameters<T>;

    static constexpr std::uint16_t Index_Msb = 0;
    static constexpr std::uint16_t Index_Lsb = 1;
    static constexpr std::uint16_t Index_Type = 2;
    static constexpr std::uint16_t Index_Category = 3;
    static constexpr std::uint16_t Index_Preset = 4;
    static constexpr std::uint16_t HeaderSum = 5;
    // The flag byte that asks for long category names.
    static constexpr std::uint32_t LongNames = 0xFF;

    // ---- the parameter description

    void attachParameters(Array* newArray) override { array = newArray; }

    // Handles one header value at a time. The new value is taken from the argument, the other
    // header values from the array. Writing a dependent value can lead back into this method for
    // that index, so the cases are built to settle: each compares with what is stored, or is told
    // through bankSelectChange that an LSB change is in progress.
    bool applyTypeChange(const T& value, std::uint16_t index, Array*) override
    {
        switch (index) {
        // The MSB comes from the array, so it must be stored before the LSB; an MSB change on its
        // own selects nothing. A pair that no type has selects type 0.
        case Index_Lsb: {
            bankSelectChange = 1;
            write(Index_Type, getTypeOfBankSelect(read(Index_Msb), value), true);
            if (typeLink != 0)
                write(Index_Preset, 0, true);
            // Cleared only after both writes, so that a type change they set off leaves the preset
            // to this case.
            bankSelectChange = 0;
            return false;
        }
        case Index_Type: {
            // The category follows the type even with the type link off; the bank pair and preset
            // do not.
            write(Index_Category, getCategoryOfType(value), true);
            if (typeLink == 0)
                return false;
            const std::uint16_t msb = getTypeMsb(value);
            const std::uint16_t lsb = getTypeLsb(value);
            // When the pair is already stored there is no LSB write to reset the preset, so it is
            // reset here, unless the LSB case is running and does it itself.
            if (msb == read(Index_Msb) && lsb == read(Index_Lsb)) {
                if (bankSelectChange == 0)
                    write(Index_Preset, 0, true);
            } else {
                // MSB before LSB: the LSB case looks up the type from the stored MSB, and with the
                // old MSB it could select another type. That case also resets the preset.
                write(Index_Msb, msb, false);
                write(Index_Lsb, lsb, true);
            }
            return false;
        }
        // A category that already contains the current type changes nothing. Without this test,
        // the category write made by a type change would throw the selection back to the first
        // type of the category.
        case Index_Category:
            if (typeLink != 0 && value < categorySum && value != getCategoryOfType(getCurrentType()))
                write(Index_Type, categoryTable[value].firstType, false);
            return false;
        // The one case that can return true. No effect parameter is written here; the result only
        // tells the caller whether the link is on.
        case Index_Preset:
            return typeLink != 0;
        default:
            return false;
        }
    }

    std::uint16_t getFirstTypedParameter() override { return HeaderSum; }
    // Covers indices 1 to 4. The MSB is left out, as it takes effect only with the LSB that
    // follows it.
    bool isTypeParameter(std::uint16_t index) override { return index >= Index_Lsb && index <= Index_Preset; }
    void setTypeLink(bool link) override { typeLink = link ? 1 : 0; }
    bool isTypeLink() const { return typeLink != 0; }

    std::uint16_t getCurrentType() override
    {
        const std::uint16_t type = read(Index_Type);
        currentType = type < typeSum ? type : 0;
        return currentType;
    }
    std::uint16_t getTypeSum() override { return typeSum; }
    std::string getTypeName(std::uint16_t type, std::uint8_t, Array*) override
    {
        return type < typeSum ? std::string(table[type].name) : std::string();
    }
    std::uint16_t getCurrentPreset() override
    {
        // The bound depends on the type: a stored preset 5 reads as 0 once the current type has
        // only three presets.
        const std::uint16_t preset = read(Index_Preset);
        currentPreset = preset < table[getCurrentType()].presetSum ? preset : 0;
        return currentPreset;
    }
    std::uint16_t getPresetSum() override { return table[getCurrentType()].presetSum; }
    std::string getPresetName(std::uint16_t preset, std::uint8_t, Array*) override
    {
        const EffectParameterSpecTable& type = table[getCurrentType()];
        return preset < type.presetSum ? std::string(type.presets[preset].name) : std::string();
    }

    // 5 + 16 = 21 values for most kinds, 5 + 32 = 37 for insertion L.
    std::uint16_t getParameterSum() override { return HeaderSum + parameterSum; }
    const char* getParameterName(std::uint16_t index) override
    {
        static const char* const header[HeaderSum] = {"MSB", "LSB", "Type", "Category", "Preset"};
        if (index < HeaderSum)
            return header[index];
        const EffectParameterRow* r = row(index);
        return r != nullptr ? r->name : "";
    }
    std::uint32_t getValueSum(std::uint16_t index) override
    {
        switch (index) {
        case Index_Msb:
        case Index_Lsb:
            return 255;
        case Index_Type:
            return typeSum;
        case Index_Category:
            return categorySum;
        case Index_Preset:
            return table[getCurrentType()].presetSum;
        default: {
            const EffectParameterRow* r = row(index);
            return r != nullptr ? r->valueSum : 0;
        }
        }
    }
    // Header defaults are fixed by defaultType, but an effect parameter's default is its value in
    // the currently stored type and preset. Settle the header before asking for those defaults, or
    // they belong to the previous selection.
    T getDefault(std::uint16_t index) override
    {
        switch (index) {
        case Index_Msb:
            return bankSelectTable[defaultType].msb;
        case Index_Lsb:
            return bankSelectTable[defaultType].lsb;
        case Index_Type:
            return defaultType;
        case Index_Category:
            return getCategoryOfType(defaultType);
        case Index_Preset:
            return 0;
        default:
            // row() also bounds the index, which keeps the subscript into the preset's values
            // within parameterSum.
            if (row(index) == nullptr)
                return 0;
            return table[getCurrentType()].presets[getCurrentPreset()].values[index - HeaderSum];
        }
    }
    T getMax(std::uint16_t index) override
    {
        switch (index) {
        case Index_Msb:
        case Index_Lsb:
            return 255;
        // Selectors count from 0, so the maximum is the count minus one: 23 chorus types give 22.
        case Index_Type:
            return typeSum - 1;
        case Index_Category:
            return categorySum - 1;
        case Index_Preset:
            return static_cast<T>(table[getCurrentType()].presetSum - 1);
        default: {
            const EffectParameterRow* r = row(index);
            return r != nullptr ? r->max : 0;
        }
        }
    }
    T getMin(std::uint16_t index) override
    {
        const EffectParameterRow* r = index >= HeaderSum ? row(index) : nullptr;
        return r != nullptr ? r->min : 0;
    }
    T getCenter(std::uint16_t index) override
    {
        const EffectParameterRow* r = index >= HeaderSum ? row(index) : nullptr;
        return r != nullptr ? r->center : 0;
    }
    bool hasValueNames(std::uint16_t index) override
    {
        if (index < HeaderSum)
            return index >= Index_Type;
        const EffectParameterRow* r = row(index);
        // Format 1 rows have their text computed from the value, so they count as named even
        // without a name table.
        return r != nullptr && (r->format == 1 || r->valueNames != nullptr);
    }
    // Takes a position counted from the minimum, not the value itself.
    std::string getValueName(std::uint16_t index, std::uint32_t flag, std::uint8_t, std::uint32_t position) override
    {
        switch (index) {
        case Index_Msb:
        case Index_Lsb:
            return {};
        case Index_Type:
            // Clamped before narrowing to 16 bits: position 65536 would otherwise become 0 and
            // return the first type's name. The clamped value equals the count, which
            // getTypeName() answers with an empty text; the category and preset cases work the
            // same way.
            return getTypeName(static_cast<std::uint16_t>(position < typeSum ? position : typeSum), 0, array);
        case Index_Category:
            return getCategoryName(static_cast<std::uint16_t>(position < categorySum ? position : categorySum), flag);
        case Index_Preset:
            return getPresetName(static_cast<std::uint16_t>(position < 0xFFFF ? position : 0xFFFF), 0, array);
        default: {
            const EffectParameterRow* r = row(index);
            if (r == nullptr || position >= r->valueSum)
                return {};
            // Name tables are indexed by value, so the minimum is added back: with min 5, position
            // 2 reads valueNames[7].
            const std::uint32_t value = r->min + position;
            if (r->format == 1) {
                char text[24];
                // Value 123 gives "12.3ms".
                std::snprintf(text, sizeof text, "%u.%ums", value / 10, value % 10);
                return text;
            }
            return r->valueNames != nullptr ? std::string(r->valueNames[value]) : std::string();
        }
        }
    }
    std::string getValueNameOf(std::uint16_t index, std::uint32_t flag, std::uint8_t format, const T& value) override
    {
        // Below the minimum the subtraction in indexOfValue() would wrap to a huge position.
        // Values that are too large are caught by the position checks in getValueName().
        if (value < getMin(index))
            return {};
        return getValueName(index, flag, format, indexOfValue(index, value));
    }
    bool isPublished(std::uint16_t index) override
    {
        // The two special part indices are decided before the range tests, which would otherwise
        // treat them as ordinary parameter indices.
        if (index == ModelSrv::ModelPartIndex_All)
            return true;
        if (index == ModelSrv::ModelPartIndex_Void)
            return false;
        if (index < HeaderSum)
            return true;
        const EffectParameterRow* r = row(index);
        return r != nullptr && r->valueSum != 0;
    }
    // Inverse of valueOfIndex(): with min 5, value 7 is position 2. The value must not be below
    // the minimum.
    std::uint32_t indexOfValue(std::uint16_t index, const T& value) override
    {
        return static_cast<std::uint32_t>(value - getMin(index));
    }
    T valueOfIndex(std::uint16_t index, std::uint32_t position) override
    {
        return static_cast<T>(getMin(index) + position);
    }
    // Stops at the maximum without wrapping round. A value already outside the range is not pulled
    // back into it; correctValue() is meant for that.
    void stepUp(Array*, std::uint16_t index, T& value) override
    {
        if (value < getMax(index))
            value = static_cast<T>(value + 1);
    }
    void stepDown(Array*, std::uint16_t index, T& value) override
    {
        if (value > getMin(index))
            value = static_cast<T>(value - 1);
    }
    // True means that the index belongs to the array, not that the value was changed. For other
    // indices the value is left alone.
    bool correctValue(Array*, std::uint16_t index, T& value) override
    {
        if (index >= HeaderSum + parameterSum)
            return false;
        this->limitToBounds(index, value);
        return true;
    }

    // ---- the effect description's own operations

    std::uint16_t getCategorySum() { return categorySum; }
    // Reads the stored category; it is not derived from the current type.
    std::uint16_t getCurrentCategory()
    {
        const std::uint16_t category = read(Index_Category);
        currentCategory = category < categorySum ? category : 0;
        return currentCategory;
    }
    std::string getCategoryName(std::uint16_t category, std::uint32_t flag)
    {
        if (category >= categorySum)
            return {};
        // Only the low byte of flag counts, so 0x1FF also asks for the long name.
        return (flag & 0xFF) == LongNames ? categoryTable[category].longName : categoryTable[category].shortName;
    }
    // The value of parameter index in preset of the type that msb and lsb
    // select (the header's defaults for the header).
    T getPresetValue(std::uint16_t index, std::uint8_t msb, std::uint8_t lsb, std::uint16_t preset)
    {
        // Works from the given bank pair, so the array's current type plays no part in an effect
        // parameter's value. An unknown pair falls back to type 0, and a preset beyond that type's
        // table gives 0.
        if (index < HeaderSum)
            return getDefault(index);
        if (index >= HeaderSum + parameterSum)
            return 0;
        const EffectParameterSpecTable& type = table[getTypeOfBankSelect(msb, lsb)];
        return preset < type.presetSum ? type.presets[preset].values[index - HeaderSum] : 0;
    }
    bool isValidParameter(std::uint16_t index) { return isPublished(index); }
    std::uint16_t getCategoryOfType(std::uint16_t type) const
    {
        std::uint16_t category = 0;
        // The last match wins, which relies on the ascending order of firstType: with first types
        // 0, 4 and 9, type 6 ends in category 1. A type past the table lands in the last category.
        for (std::uint16_t c = 0; c < categorySum; ++c)
            if (categoryTable[c].firstType <= type)
                category = c;
        return category;
    }
    // The type whose bank pair is (msb, lsb), compared on both bytes; 0 when
    // none has it.
    std::uint16_t getTypeOfBankSelect(std::uint16_t msb, std::uint16_t lsb) const
    {
        // Searches downwards, so the highest type wins if two share a pair. Type 0 needs no
        // comparison because it is also the fallback, and stopping at 1 keeps the unsigned counter
        // from wrapping.
        for (std::uint16_t type = typeSum - 1; type >= 1; --type)
            if (bankSelectTable[type].msb == msb && bankSelectTable[type].lsb == lsb)
                return type;
        return 0;
    }
    std::uint16_t getTypeMsb(std::uint16_t type) const { return type < typeSum ? bankSelectTable[type].msb : 0; }
    std::uint16_t getTypeLsb(std::uint16_t type) const { return type < typeSum ? bankSelectTable[type].lsb : 0; }

private:
    // The row of the current type for an effect parameter index, or null.
    const EffectParameterRow* row(std::uint16_t index)
    {
        if (index < HeaderSum || index >= HeaderSum + parameterSum)
            return nullptr;
        // Index 5 is row 0. The pointer belongs to the type stored at this moment, so fetch it
        // again after any header change.
        return &table[getCurrentType()].rows[index - HeaderSum];
    }
    // The stored value at index (0 without an array or memory).
    std::uint16_t read(std::uint16_t index) const
    {
        if (array == nullptr)
            return 0;
        const void* memory = array->getMemory(index);
        // The memory is read as T, so the attached array's elements must be of that type. It is
        // dereferenced only for an index within the element count.
        return memory != nullptr && index < array->getElementSum() ? *static_cast<const T*>(memory) : 0;
    }
    void write(std::uint16_t index, std::uint16_t value, bool force)
    {
        if (array != nullptr) {
            const T v = static_cast<T>(value);
            array->writeValue(&v, index, force);
        }
    }

    // Not owned: it must stay alive while attached.
    Array* array = nullptr;
    // This and the next two members hold the last bounded result; each getter overwrites its own
    // before returning it, so the array remains the source of truth.
    std::uint16_t currentType = 0;
    std::uint16_t currentCategory = 0;
    std::uint16_t currentPreset = 0;
    std::uint8_t typeLink = 1;
    // Nonzero while the LSB case of applyTypeChange() is writing the type and preset.
    std::uint8_t bankSelectChange = 0;
};

using ReverbParameterSpec =
    EffectParameterSpecTableInterface<std::uint16_t, reverbParameterSpecTable, reverbTypeSum, effectParameterSum,
                                      reverbTypeTable, reverbCategoryTable, reverbCategorySum, 1>;
using ChorusParameterSpec =
    EffectParameterSpecTableInterface<std::uint16_t, chorusParameterSpecTable, chorusTypeSum, effectParameterSum,
                                      chorusTypeTable, chorusCategoryTable, chorusCategorySum, 11>;
using InsertionParameterSpec =
    EffectParameterSpecTableInterface<std::uint16_t, insertionParameterSpecTable, insertionTypeSum, effectParameterSum,
                                      insertionTypeTable, insertionCategoryTable, insertionCategorySum, 0>;
using InsertionLParameterSpec =
    EffectParameterSpecTableInterface<std::uint16_t, insertionLParameterSpecTable, insertionLTypeSum,
                                      insertionLParameterSum, insertionLTypeTable, insertionLCategoryTable,
                                      insertionLCategorySum, 0>;
using MasterEffectParameterSpec =
    EffectParameterSpecTableInterface<std::uint16_t, masterParameterSpecTable, masterTypeSum, effectParameterSum,
                                      masterTypeTable, masterCategoryTable, masterCategorySum, 3>;

} // namespace CMA
