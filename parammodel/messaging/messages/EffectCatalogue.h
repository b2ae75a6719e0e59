#pragma once

// The effect catalogue: for each of the five effect kinds (reverb, chorus,
// insertion, insertion L, master effect) its types with their bank-select
// numbers, the categories that group them, and for every type its
// parameter rows and presets. The effect parameter descriptions read it.
//
// The tables are generated at build time from the reviewed files in
// catalogue/ (what the instrument defines, and the value names, ranges and
// preset values designed where it leaves them open). The counts below are
// the instrument's; a generated table of another length does not compile.

#include "parammodel/cvlcma_export.h"

#include <cstdint>

namespace CMA {

// The bank-select numbers of one effect type.
struct BankSelect {
    std::uint8_t msb;
    std::uint8_t lsb;
};

struct EffectCategory {
    const char* longName;
    const char* shortName;
    // Categories are listed in ascending order of their first type.
    std::uint16_t firstType;
};

// One effect parameter of a type. A value count of 0 marks a parameter the
// type does not have (named "---", its one value name "----").
struct EffectParameterRow {
    const char* name;
    std::uint32_t valueSum;
    std::uint16_t max;
    std::uint16_t min;
    std::uint16_t center;
    // Indexed by the value itself, or null.
    const char* const* valueNames;
    // 1: the value is a time in tenths of a millisecond ("%d.%dms").
    std::uint8_t format;
};

struct EffectPreset {
    const char* name;
    // One value per effect parameter of the type.
    const std::uint16_t* values;
};

// One effect type.
struct EffectParameterSpecTable {
    const char* name;
    const EffectParameterRow* rows;
    const EffectPreset* presets;
    std::uint16_t presetSum;
};

inline constexpr std::uint16_t reverbTypeSum = 10;
inline constexpr std::uint16_t chorusTypeSum = 23;
inline constexpr std::uint16_t insertionTypeSum = 55;
inline constexpr std::uint16_t insertionLTypeSum = 2;
inline constexpr std::uint16_t masterTypeSum = 9;

inline constexpr std::uint16_t reverbCategorySum = 2;
inline constexpr std::uint16_t chorusCategorySum = 7;
inline constexpr std::uint16_t insertionCategorySum = 13;
inline constexpr std::uint16_t insertionLCategorySum = 2;
inline constexpr std::uint16_t masterCategorySum = 5;

// Effect parameters per type.
inline constexpr std::uint16_t effectParameterSum = 16;
inline constexpr std::uint16_t insertionLParameterSum = 32;

extern CVLCMA_API const BankSelect reverbTypeTable[reverbTypeSum];
extern CVLCMA_API const EffectCategory reverbCategoryTable[reverbCategorySum];
extern CVLCMA_API const EffectParameterSpecTable reverbParameterSpecTable[reverbTypeSum];

extern CVLCMA_API const BankSelect chorusTypeTable[chorusTypeSum];
extern CVLCMA_API const EffectCategory chorusCategoryTable[chorusCategorySum];
extern CVLCMA_API const EffectParameterSpecTable chorusParameterSpecTable[chorusTypeSum];

extern CVLCMA_API const BankSelect insertionTypeTable[insertionTypeSum];
extern CVLCMA_API const EffectCategory insertionCategoryTable[insertionCategorySum];
extern CVLCMA_API const EffectParameterSpecTable insertionParameterSpecTable[insertionTypeSum];

extern CVLCMA_API const BankSelect insertionLTypeTable[insertionLTypeSum];
extern CVLCMA_API const EffectCategory insertionLCategoryTable[insertionLCategorySum];
extern CVLCMA_API const EffectParameterSpecTable insertionLParameterSpecTable[insertionLTypeSum];

extern CVLCMA_API const BankSelect masterTypeTable[masterTypeSum];
extern CVLCMA_API const EffectCategory masterCategoryTable[masterCategorySum];
extern CVLCMA_API const EffectParameterSpecTable masterParameterSpecTable[masterTypeSum];

// One value-name table: names indexed by the value itself, from min to max
// (the entries below min are empty).
struct EffectValueNameTable {
    std::uint16_t min;
    std::uint16_t max;
    const char* const* names;
};
inline constexpr std::uint16_t effectValueNameTableSum = 110;
// In the order of the reviewed source file (its ids 1 to 110).
extern CVLCMA_API const EffectValueNameTable effectValueNameTables[effectValueNameTableSum];

// A 32-bit FNV-1a hash of the generated tables' text, to notice any change
// of the generated catalogue.
extern CVLCMA_API const std::uint32_t effectCatalogueHash;

} // namespace CMA
