#pragma once

// Conversion of an older instrument's effect block into one of this
// instrument's effect types, in place. An older block is 34 bytes: type MSB,
// type LSB, then 16 parameters of two bytes (high, low; value = high * 128 +
// low). The type table names, for each older type it knows, the new type
// and one of ten methods that rearrange or recompute the parameters; the
// methods fill what the older type did not have with the new type's
// defaults (preset 0 of the new type, from the destination node's effect
// description).
//
// Everything here works on the caller's bytes and defaults only: no state
// outlives a call.

#include "station/cvlappcs_export.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ContSrv::EffectConversion {

inline constexpr std::size_t BlockSize = 34;
inline constexpr std::size_t ParameterSum = 16;

using Defaults = std::array<std::uint16_t, ParameterSum>;

struct TypeRow {
    std::uint16_t oldMsb;
    std::uint16_t oldLsb;
    std::uint16_t newMsb;
    std::uint16_t newLsb;
    std::uint16_t method;
};

inline constexpr std::size_t typeRowSum = 129;
extern CVLAPPCS_API const TypeRow typeTable[typeRowSum];

// The first row of the older type (msb, lsb), or null.
CVLAPPCS_API const TypeRow* findType(std::uint8_t msb, std::uint8_t lsb);

// Parameter number 1 to 16 of a parameter area; another number reads 0 and
// writes nothing. The high byte keeps 8 bits, the low byte 7.
CVLAPPCS_API std::uint16_t readParameter(const unsigned char* parameters, int number);
CVLAPPCS_API void writeParameter(unsigned char* parameters, int number, std::uint16_t value);

// Rewrites the 16 parameters by method 0 to 9 (another method changes
// nothing). Every older value a method uses is read before it writes.
CVLAPPCS_API void applyMethod(std::uint16_t method, unsigned char* parameters, const Defaults& defaults);

// The value mappings of the methods.
// F: an older frequency index (0 to 60) to the index of the nearest new
// frequency (0 to 136); 61 and above give 0.
CVLAPPCS_API std::uint16_t frequency(std::uint16_t older);
// G: an older gain (64 = 0 dB) to the new gain scale (180 = 0 dB).
CVLAPPCS_API std::uint16_t gain(std::uint16_t older);
// Q: an older Q in tenths to the index of the nearest new Q (0 to 60).
CVLAPPCS_API std::uint16_t q(std::uint16_t older);
// R: an older level (0 to 127) to percent.
CVLAPPCS_API std::uint16_t percent(std::uint16_t older);

// The value texts the mappings compare: the older instrument's 61
// frequencies, this instrument's 137 (the R40 preferred numbers from 16 Hz
// to 40 kHz) and 61 Q values (0.5 * 2^(k/12)).
inline constexpr std::size_t olderFrequencySum = 61;
inline constexpr std::size_t newFrequencySum = 137;
inline constexpr std::size_t qSum = 61;
extern CVLAPPCS_API const char* const olderFrequencyTexts[olderFrequencySum];
CVLAPPCS_API std::string newFrequencyText(std::size_t index);
CVLAPPCS_API std::string qText(std::size_t index);
// A text's leading decimal number, times 1000 when a 'k' follows it.
CVLAPPCS_API double textValue(const std::string& text);

// The whole conversion on a block's three parts: no row for the type (or a
// null pointer) leaves everything as it is and answers false. Otherwise the
// type bytes take the new type, defaultsOf(newMsb, newLsb) gives that
// type's defaults and the method runs.
template <class DefaultsOf>
bool convert(unsigned char* typeMsb, unsigned char* typeLsb, unsigned char* parameters, DefaultsOf&& defaultsOf)
{
    if (typeMsb == nullptr || typeLsb == nullptr || parameters == nullptr)
        return false;
    const TypeRow* row = findType(*typeMsb, *typeLsb);
    if (row == nullptr)
        return false;
    *typeMsb = static_cast<unsigned char>(row->newMsb);
    *typeLsb = static_cast<unsigned char>(row->newLsb);
    const Defaults defaults = defaultsOf(*typeMsb, *typeLsb);
    applyMethod(row->method, parameters, defaults);
    return true;
}

} // namespace ContSrv::EffectConversion
