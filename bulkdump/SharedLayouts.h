#pragma once

// The three block layouts that several blocks share: which parameter of a
// leaf group sits at which data byte, and in which form. Each table is
// checked to cover its block's length exactly once together with its
// unused bytes. Internal to the library.

#include "bulkdump/ParamAccess.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace BDA::detail {

enum class FieldForm : std::uint8_t {
    Byte,        // 8-bit parameter, one byte
    WordByte,    // 16-bit parameter, its low byte
    Pair,        // 16-bit parameter, two bytes of 7 bits, high first
    FourNibbles, // 16-bit parameter, four bytes of one nibble each
};

struct LayoutField {
    std::uint8_t position;   // first data byte
    std::uint16_t parameter; // index in the leaf group
    FieldForm form;
};

constexpr LayoutField byteAt(std::uint8_t position, std::uint16_t parameter)
{
    return {position, parameter, FieldForm::Byte};
}

constexpr std::size_t widthOf(FieldForm form)
{
    return form == FieldForm::Pair ? 2 : form == FieldForm::FourNibbles ? 4 : 1;
}

// True when the fields and the unused bytes name every byte below length
// exactly once.
template <std::size_t F, std::size_t U>
constexpr bool coversExactly(const std::array<LayoutField, F>& fields, const std::array<std::uint8_t, U>& unused,
                             std::size_t length)
{
    std::array<int, 128> seen{};
    if (length > seen.size())
        return false;
    for (const LayoutField& field : fields)
        for (std::size_t b = 0; b < widthOf(field.form); ++b) {
            if (field.position + b >= length)
                return false;
            ++seen[field.position + b];
        }
    for (std::uint8_t b : unused) {
        if (b >= length)
            return false;
        ++seen[b];
    }
    for (std::size_t b = 0; b < length; ++b)
        if (seen[b] != 1)
            return false;
    return true;
}

// Effect block (36 bytes): bank MSB, LSB and preset as bytes, byte 3 unused,
// then effect parameters 1-16 (group indexes 5-20) as pairs. Type and
// category (2, 3) are not carried.
constexpr std::array<LayoutField, 19> kEffectLayout = [] {
    std::array<LayoutField, 19> fields{};
    fields[0] = {0, 0, FieldForm::WordByte};
    fields[1] = {1, 1, FieldForm::WordByte};
    fields[2] = {2, 4, FieldForm::WordByte};
    for (std::uint16_t k = 5; k <= 20; ++k)
        fields[k - 2] = {static_cast<std::uint8_t>(4 + 2 * (k - 5)), k, FieldForm::Pair};
    return fields;
}();
constexpr std::array<std::uint8_t, 1> kEffectUnused = {3};
static_assert(coversExactly(kEffectLayout, kEffectUnused, 36));

// A/D part (8 bytes): mode, volume, pan, reverb and chorus send, then the
// dry level at byte 6.
constexpr std::array<LayoutField, 6> kAdLayout = {{
    {0, 0, FieldForm::Byte},
    {1, 1, FieldForm::Byte},
    {2, 2, FieldForm::Byte},
    {3, 3, FieldForm::Byte},
    {4, 4, FieldForm::Byte},
    {6, 5, FieldForm::Byte},
}};
constexpr std::array<std::uint8_t, 2> kAdUnused = {5, 7};
static_assert(coversExactly(kAdLayout, kAdUnused, 8));

// Master EQ (20 bytes): five bands of gain, frequency, Q (and shape for the
// outer two); the low-mid shape (7) has a single value and is not carried.
constexpr std::array<LayoutField, 17> kEqLayout = {{
    {0, 0, FieldForm::Byte},
    {1, 1, FieldForm::Byte},
    {2, 2, FieldForm::Byte},
    {3, 3, FieldForm::Byte},
    {4, 4, FieldForm::Byte},
    {5, 5, FieldForm::Byte},
    {6, 6, FieldForm::Byte},
    {8, 8, FieldForm::Byte},
    {9, 9, FieldForm::Byte},
    {10, 10, FieldForm::Byte},
    {12, 11, FieldForm::Byte},
    {13, 12, FieldForm::Byte},
    {14, 13, FieldForm::Byte},
    {16, 14, FieldForm::Byte},
    {17, 15, FieldForm::Byte},
    {18, 16, FieldForm::Byte},
    {19, 17, FieldForm::Byte},
}};
constexpr std::array<std::uint8_t, 3> kEqUnused = {7, 11, 15};
static_assert(coversExactly(kEqLayout, kEqUnused, 20));

// Exchanges every field of layout in mode: Byte fields with bytes (an 8-bit
// group), the others with words (a 16-bit group); a field whose group is
// not given is skipped.
template <std::size_t N>
void exchangeFields(const std::array<LayoutField, N>& layout, ModelSrv::ModelParameters<std::uint8_t>* bytes,
                    ModelSrv::ModelParameters<std::uint16_t>* words, unsigned char* data, BulkMode mode)
{
    for (const LayoutField& field : layout) {
        unsigned char* at = data + field.position;
        if (field.form == FieldForm::Byte) {
            if (bytes != nullptr)
                readWriteParamAsByte(*bytes, field.parameter, at, mode);
        } else if (words != nullptr) {
            if (field.form == FieldForm::Pair)
                readWriteParamAsPair(*words, field.parameter, at, mode);
            else if (field.form == FieldForm::FourNibbles)
                readWriteParamAsFourNibbles(*words, field.parameter, at, mode);
            else
                readWriteParamAsWordByte(*words, field.parameter, at, mode);
        }
    }
}

} // namespace BDA::detail
