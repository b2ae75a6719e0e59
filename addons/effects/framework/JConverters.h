/*
 * Declares the converters and ties them into one compile-time table of display, toPlain and
 * toNormalised functions. A parameter table names a kConv pointer, which leads to a row's
 * JParameterConverters; JControl can take a copy of such a set and call its functions with its own
 * minimum and maximum. Static assertions keep the enum and the table in step, because the pointers
 * pick rows by position.
 */
#pragma once

#include "addons/effects/framework/JParameterStorage.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

// The standard converters every effect add-on carries: conversions between
// normalised (n) and plain (p) values over a parameter's minimum (lo) and
// maximum (hi), display texts of plain values, and the eighteen converter
// triples the per-effect parameter tables point to. Arithmetic is float
// unless a double is named.
namespace JConverters {

// Extrapolates outside 0 to 1, as nothing is clamped: over -20 to 20, n = 0.25 gives -10 and n =
// 1.5 gives 40.
float linearToPlain(float n, float lo, float hi);
// Needs hi to differ from lo, since their difference is the divisor.
float linearToNormalised(float p, float lo, float hi);
// Rounded half away from zero (0 exactly truncated), cut to 16 bits.
float integerLinearToPlain(float n, float lo, float hi);
// Needs a nonzero lo, with p and hi of the same sign as lo, and hi different from lo.
float logToNormalised(float p, float lo, float hi);
// Equal steps of n multiply the result by equal factors: over 20 to 20000, n = 0.5 gives about
// 632.
float logToPlain(float n, float lo, float hi);
// Ignores lo and hi; p must be above zero for the logarithm.
float decadeToNormalised(float p, float lo, float hi);
float decadeToPlain(float n, float lo, float hi);
// Needs p at or above lo when hi is above lo; below it the logarithm ratio is negative and the
// fractional power yields NaN.
float curve065ToNormalised(float p, float lo, float hi);
// Meets logToPlain at both ends but runs higher between them: over 1 to 100, n = 0.5 gives about
// 19 where logToPlain gives 10.
float curve065ToPlain(float n, float lo, float hi);
float curve1164ToNormalised(float p, float lo, float hi);
// Bends the other way from curve065ToPlain: over 1 to 100, n = 0.5 gives about 7.8.
float curve1164ToPlain(float n, float lo, float hi);

// Each writes into a 256-character buffer and answers the text's length.
// The integer forms truncate p toward zero and cut it to signed 16 bits.
int displayInteger(float p, char* text);
// Pads with zeros, so 7 becomes "007".
int displayInteger3(float p, char* text);
// Pads with a space, so 7 becomes " 7".
int displayInteger2(float p, char* text);
// Right-aligned in ten characters, so short numbers start with spaces.
int displayFixed10x3(float p, char* text);
int displayFixed10x2(float p, char* text);
int displayFixed6x2(float p, char* text);
int displayFixed5x2(float p, char* text);
int displayFixed5x1(float p, char* text);
int displayTimesTen(float p, char* text);
// Shows p * 9 + 1, so 0 to 1 reads as 1.00 to 10.00.
int displayNinePlusOne(float p, char* text);
// "[]" for exactly -54.0, else "%10.3f".
int displayFixedOrEmpty(float p, char* text);

// Each enumerator is the index of its row in kTriples. A new one goes before kTripleCount, with
// its row at the same place in the table.
enum Triple : std::int32_t {
    kLinear10x3,
    kLinear10x2,
    kLinear6x2,
    kLinear5x2,
    kLinear5x1,
    kInteger,
    kInteger3,
    kInteger2,
    kLog10x3,
    kLog5x2,
    kLog6x2,
    kLog10x2,
    kTimesTen,
    kNinePlusOne,
    kDecade,
    kLinearOrEmpty,
    kCurve065,
    kCurve1164,
    kTripleCount
};

// The kConv pointers index by position and do not look at key; it lets triplesInKeyOrder prove
// that the position is right.
struct TripleRow {
    Triple key;
    JParameterConverters converters;
};

// The triples in the order each add-on lays them out.
inline constexpr TripleRow kTriples[] = {
    {kLinear10x3, {displayFixed10x3, linearToPlain, linearToNormalised}},
    {kLinear10x2, {displayFixed10x2, linearToPlain, linearToNormalised}},
    {kLinear6x2, {displayFixed6x2, linearToPlain, linearToNormalised}},
    {kLinear5x2, {displayFixed5x2, linearToPlain, linearToNormalised}},
    {kLinear5x1, {displayFixed5x1, linearToPlain, linearToNormalised}},
    {kInteger, {displayInteger, integerLinearToPlain, linearToNormalised}},
    {kInteger3, {displayInteger3, integerLinearToPlain, linearToNormalised}},
    {kInteger2, {displayInteger2, integerLinearToPlain, linearToNormalised}},
    {kLog10x3, {displayFixed10x3, logToPlain, logToNormalised}},
    {kLog5x2, {displayFixed5x2, logToPlain, logToNormalised}},
    {kLog6x2, {displayFixed6x2, logToPlain, logToNormalised}},
    {kLog10x2, {displayFixed10x2, logToPlain, logToNormalised}},
    {kTimesTen, {displayTimesTen, linearToPlain, linearToNormalised}},
    {kNinePlusOne, {displayNinePlusOne, linearToPlain, linearToNormalised}},
    {kDecade, {displayFixed5x2, decadeToPlain, decadeToNormalised}},
    {kLinearOrEmpty, {displayFixedOrEmpty, linearToPlain, linearToNormalised}},
    {kCurve065, {displayFixed5x2, curve065ToPlain, curve065ToNormalised}},
    {kCurve1164, {displayFixed5x2, curve1164ToPlain, curve1164ToNormalised}},
};
// Catches an enumerator without a row or a row without an enumerator. Adding a triple means
// changing the literal count as well.
static_assert(std::size(kTriples) == 18 && std::size(kTriples) == kTripleCount);

// Two swapped rows would still pass the size check, yet kConvLog10x3 could then hand out linear
// functions; this comparison stops the build instead.
constexpr bool triplesInKeyOrder()
{
    for (std::size_t i = 0; i < std::size(kTriples); ++i) {
        if (kTriples[i].key != static_cast<Triple>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(triplesInKeyOrder());

} // namespace JConverters

// The names the per-effect parameter tables use.
inline constexpr const JParameterConverters* kConvLinear10x3 =
    &JConverters::kTriples[JConverters::kLinear10x3].converters;
inline constexpr const JParameterConverters* kConvLinear10x2 =
    &JConverters::kTriples[JConverters::kLinear10x2].converters;
inline constexpr const JParameterConverters* kConvLinear6x2 =
    &JConverters::kTriples[JConverters::kLinear6x2].converters;
inline constexpr const JParameterConverters* kConvLinear5x2 =
    &JConverters::kTriples[JConverters::kLinear5x2].converters;
inline constexpr const JParameterConverters* kConvLinear5x1 =
    &JConverters::kTriples[JConverters::kLinear5x1].converters;
// The integer sets round on the way to plain but not on the way back, so a round trip snaps: over
// 0 to 10, 0.26 becomes 3 and returns as 0.3.
inline constexpr const JParameterConverters* kConvInteger = &JConverters::kTriples[JConverters::kInteger].converters;
inline constexpr const JParameterConverters* kConvInteger3 = &JConverters::kTriples[JConverters::kInteger3].converters;
inline constexpr const JParameterConverters* kConvInteger2 = &JConverters::kTriples[JConverters::kInteger2].converters;
// The log sets suit only parameters whose minimum is not zero, because the conversions divide by
// it.
inline constexpr const JParameterConverters* kConvLog10x3 = &JConverters::kTriples[JConverters::kLog10x3].converters;
inline constexpr const JParameterConverters* kConvLog5x2 = &JConverters::kTriples[JConverters::kLog5x2].converters;
inline constexpr const JParameterConverters* kConvLog6x2 = &JConverters::kTriples[JConverters::kLog6x2].converters;
inline constexpr const JParameterConverters* kConvLog10x2 = &JConverters::kTriples[JConverters::kLog10x2].converters;
inline constexpr const JParameterConverters* kConvTimesTen = &JConverters::kTriples[JConverters::kTimesTen].converters;
inline constexpr const JParameterConverters* kConvNinePlusOne =
    &JConverters::kTriples[JConverters::kNinePlusOne].converters;
// Spans 0.1 to 10 whatever minimum and maximum the parameter declares.
inline constexpr const JParameterConverters* kConvDecade = &JConverters::kTriples[JConverters::kDecade].converters;
inline constexpr const JParameterConverters* kConvLinearOrEmpty =
    &JConverters::kTriples[JConverters::kLinearOrEmpty].converters;
inline constexpr const JParameterConverters* kConvCurve065 = &JConverters::kTriples[JConverters::kCurve065].converters;
inline constexpr const JParameterConverters* kConvCurve1164 =
    &JConverters::kTriples[JConverters::kCurve1164].converters;
