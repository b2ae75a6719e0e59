/*
 * Looks up an older effect type in a fixed table and recomputes its sixteen parameters by the
 * method number found in the row. Parameters are unpacked from byte pairs, rearranged or mapped to
 * new scales, and packed back into the same bytes. Frequency and Q are mapped by printing every
 * candidate of the new scale as text, parsing it back and taking the nearest one; gain and level
 * use plain arithmetic. The tables are constant and nothing is kept between calls, so the one
 * order to respect is that applyMethod reads all older values before it writes the first.
 */
#include "station/EffectConversion.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>

namespace ContSrv::EffectConversion {

// Searched in this order; the first row of a type wins.
const TypeRow typeTable[] = {
    {0x01, 0x00, 0x01, 0x02, 0}, {0x01, 0x01, 0x01, 0x02, 0}, {0x01, 0x10, 0x01, 0x12, 0}, {0x01, 0x11, 0x01, 0x12, 0},
    {0x01, 0x12, 0x01, 0x12, 0}, {0x01, 0x20, 0x01, 0x30, 0}, {0x01, 0x21, 0x01, 0x30, 0}, {0x01, 0x30, 0x01, 0x20, 1},
    {0x01, 0x40, 0x01, 0x40, 0}, {0x01, 0x41, 0x01, 0x40, 0}, {0x01, 0x42, 0x01, 0x40, 0}, {0x01, 0x43, 0x01, 0x40, 0},
    {0x01, 0x02, 0x01, 0x01, 0}, {0x01, 0x13, 0x01, 0x11, 0}, {0x01, 0x31, 0x01, 0x20, 0}, {0x01, 0x08, 0x01, 0x00, 0},
    {0x01, 0x09, 0x01, 0x00, 0}, {0x01, 0x18, 0x01, 0x10, 0}, {0x01, 0x19, 0x01, 0x10, 0}, {0x01, 0x38, 0x01, 0x20, 1},

    {0x02, 0x00, 0x02, 0x50, 0}, {0x02, 0x10, 0x02, 0x40, 0}, {0x02, 0x18, 0x02, 0x48, 0}, {0x02, 0x20, 0x00, 0x00, 0},
    {0x02, 0x30, 0x02, 0x00, 0}, {0x02, 0x40, 0x02, 0x30, 0}, {0x02, 0x48, 0x02, 0x30, 1}, {0x02, 0x50, 0x02, 0x20, 0},
    {0x02, 0x58, 0x02, 0x28, 0}, {0x02, 0x60, 0x02, 0x10, 0},

    {0x03, 0x00, 0x0D, 0x50, 0}, {0x03, 0x01, 0x0D, 0x50, 0}, {0x03, 0x10, 0x00, 0x00, 0}, {0x03, 0x20, 0x00, 0x00, 0},

    {0x04, 0x00, 0x00, 0x00, 0}, {0x04, 0x01, 0x00, 0x00, 0}, {0x04, 0x02, 0x00, 0x00, 0},

    {0x05, 0x00, 0x03, 0x10, 2}, {0x05, 0x01, 0x03, 0x10, 2}, {0x05, 0x02, 0x03, 0x10, 2}, {0x05, 0x08, 0x03, 0x10, 2},
    {0x05, 0x09, 0x03, 0x00, 2}, {0x05, 0x10, 0x03, 0x20, 0}, {0x05, 0x11, 0x03, 0x20, 0}, {0x05, 0x12, 0x03, 0x20, 0},
    {0x05, 0x18, 0x03, 0x20, 0}, {0x05, 0x20, 0x03, 0x30, 0}, {0x05, 0x30, 0x03, 0x40, 0},

    {0x06, 0x00, 0x04, 0x10, 1}, {0x06, 0x01, 0x04, 0x10, 1}, {0x06, 0x08, 0x04, 0x10, 1}, {0x06, 0x10, 0x04, 0x10, 0},
    {0x06, 0x20, 0x04, 0x00, 0}, {0x06, 0x21, 0x04, 0x00, 0}, {0x06, 0x22, 0x04, 0x00, 0}, {0x06, 0x50, 0x04, 0x20, 0},
    {0x06, 0x60, 0x04, 0x30, 0},

    {0x07, 0x00, 0x05, 0x00, 1}, {0x07, 0x08, 0x05, 0x00, 1}, {0x07, 0x20, 0x05, 0x10, 0}, {0x07, 0x21, 0x05, 0x10, 0},
    {0x07, 0x30, 0x05, 0x00, 0}, {0x07, 0x31, 0x05, 0x00, 0}, {0x07, 0x50, 0x05, 0x20, 0}, {0x07, 0x60, 0x05, 0x30, 0},

    {0x08, 0x00, 0x06, 0x10, 0}, {0x08, 0x10, 0x06, 0x00, 1}, {0x08, 0x11, 0x06, 0x00, 0}, {0x08, 0x50, 0x06, 0x20, 1},
    {0x08, 0x51, 0x06, 0x20, 1}, {0x08, 0x52, 0x06, 0x20, 1}, {0x08, 0x53, 0x06, 0x20, 1}, {0x08, 0x60, 0x06, 0x20, 1},
    {0x08, 0x61, 0x06, 0x20, 1}, {0x08, 0x62, 0x06, 0x20, 1}, {0x08, 0x63, 0x06, 0x20, 1}, {0x08, 0x70, 0x06, 0x20, 1},
    {0x08, 0x71, 0x06, 0x20, 1}, {0x08, 0x72, 0x06, 0x20, 0},

    {0x09, 0x00, 0x07, 0x20, 6}, {0x09, 0x01, 0x07, 0x20, 0}, {0x09, 0x10, 0x07, 0x30, 0}, {0x09, 0x20, 0x07, 0x20, 6},
    {0x09, 0x30, 0x07, 0x20, 7}, {0x09, 0x31, 0x07, 0x10, 0}, {0x09, 0x40, 0x07, 0x30, 8}, {0x09, 0x41, 0x07, 0x30, 8},

    {0x0A, 0x00, 0x08, 0x10, 0}, {0x0A, 0x20, 0x00, 0x00, 0}, {0x0A, 0x40, 0x07, 0x30, 9}, {0x0A, 0x41, 0x07, 0x30, 9},
    {0x0A, 0x50, 0x08, 0x20, 1}, {0x0A, 0x51, 0x08, 0x20, 1},

    {0x0B, 0x00, 0x0D, 0x40, 1}, {0x0B, 0x01, 0x0D, 0x40, 3},

    {0x0C, 0x00, 0x0A, 0x00, 1}, {0x0C, 0x01, 0x0A, 0x00, 1}, {0x0C, 0x02, 0x0A, 0x00, 1}, {0x0C, 0x20, 0x0A, 0x00, 0},
    {0x0C, 0x21, 0x0A, 0x00, 0}, {0x0C, 0x10, 0x0A, 0x10, 1}, {0x0C, 0x11, 0x0A, 0x10, 1}, {0x0C, 0x12, 0x0A, 0x10, 1},
    {0x0C, 0x30, 0x0A, 0x10, 0}, {0x0C, 0x31, 0x0A, 0x10, 0}, {0x0C, 0x40, 0x0A, 0x10, 1}, {0x0C, 0x41, 0x0A, 0x10, 1},

    {0x0D, 0x00, 0x0B, 0x00, 0}, {0x0D, 0x10, 0x00, 0x00, 0}, {0x0D, 0x20, 0x0B, 0x10, 0}, {0x0D, 0x30, 0x00, 0x00, 0},
    {0x0D, 0x50, 0x0B, 0x20, 0},

    {0x0E, 0x00, 0x00, 0x00, 0}, {0x0E, 0x10, 0x0C, 0x30, 0}, {0x0E, 0x20, 0x0C, 0x60, 0}, {0x0E, 0x30, 0x00, 0x00, 0},
    {0x0E, 0x40, 0x0C, 0x40, 0}, {0x0E, 0x50, 0x0C, 0x50, 0},

    {0x0F, 0x00, 0x0D, 0x00, 4}, {0x0F, 0x01, 0x0D, 0x00, 5}, {0x0F, 0x10, 0x0D, 0x10, 0}, {0x0F, 0x20, 0x00, 0x00, 0},
    {0x0F, 0x30, 0x00, 0x00, 0}, {0x0F, 0x40, 0x0D, 0x20, 0}, {0x0F, 0x50, 0x00, 0x00, 0}, {0x0F, 0x60, 0x0D, 0x30, 0},
    {0x0F, 0x70, 0x0C, 0x00, 0}, {0x0F, 0x71, 0x0C, 0x10, 0}, {0x0F, 0x78, 0x0C, 0x20, 0},
};
// Ties the row count to the constant in the header, so adding or removing a row means changing
// typeRowSum as well.
static_assert(std::size(typeTable) == typeRowSum);

// The position of a text is the older parameter value itself: 0 is 20 Hz and 34 is 1.0k. Inserting
// or reordering entries would therefore shift the meaning of stored values.
const char* const olderFrequencyTexts[] = {
    "20",   "22",   "25",    "28",    "32",    "36",    "40",    "45",    "50",    "56",   "63",   "70",   "80",
    "90",   "100",  "110",   "125",   "140",   "160",   "180",   "200",   "225",   "250",  "280",  "315",  "355",
    "400",  "450",  "500",   "560",   "630",   "700",   "800",   "900",   "1.0k",  "1.1k", "1.2k", "1.4k", "1.6k",
    "1.8k", "2.0k", "2.2k",  "2.5k",  "2.8k",  "3.2k",  "3.6k",  "4.0k",  "4.5k",  "5.0k", "5.6k", "6.3k", "7.0k",
    "8.0k", "9.0k", "10.0k", "11.0k", "12.0k", "14.0k", "16.0k", "18.0k", "20.0k",
};
// frequency() checks its index against olderFrequencySum alone, so the constant must match the
// real length of the table.
static_assert(std::size(olderFrequencyTexts) == olderFrequencySum);

namespace {

// The R40 series of preferred numbers in one decade, in hundredths.
constexpr std::uint16_t r40[] = {100, 106, 112, 118, 125, 132, 140, 150, 160, 170, 180, 190, 200, 212,
                                 224, 236, 250, 265, 280, 300, 315, 335, 355, 375, 400, 425, 450, 475,
                                 500, 530, 560, 600, 630, 670, 710, 750, 800, 850, 900, 950};
// newFrequencyText splits a running number with / 40 and % 40, which works only while one decade
// has exactly 40 entries.
static_assert(std::size(r40) == 40);
// 16 Hz is the ninth number of the decade from 10 Hz.
constexpr std::size_t firstR40 = 40 + 8;

// The pattern must consume exactly one double. A result longer than 31 characters would be cut off
// by snprintf, not overrun the buffer.
std::string format(const char* pattern, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// The index of the value nearest to target among count values: the lower
// index on equal distance, the first exact match ends the search.
template <class ValueOf> std::uint16_t nearest(double target, std::size_t count, ValueOf valueOf)
{
    std::size_t best = 0;
    // Candidate 0 is evaluated before the loop, so the caller must offer at least one value. If it
    // already matches exactly, the loop does not run at all.
    double bestDistance = std::fabs(valueOf(0) - target);
    for (std::size_t i = 0; i < count && bestDistance != 0.0; ++i) {
        const double distance = std::fabs(valueOf(i) - target);
        // The strict comparison is what keeps the lower index on a tie; <= would move ties to the
        // higher one.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return static_cast<std::uint16_t>(best);
}

} // namespace

std::string newFrequencyText(std::size_t index)
{
    if (index >= newFrequencySum)
        return {};
    // The quotient by 40 is the decade and the remainder the place in it. Index 0 gives 48, decade
    // 1, entry 160, printed "16.0"; index 136 gives 184, decade 4, entry 400, printed "40.0k".
    const std::size_t number = firstR40 + index;
    const double hundredths = r40[number % 40];
    // Each decade has the number of decimals its entries need, so no table value is rounded: 106
    // becomes "10.6", "106", "1.06k" or "10.6k".
    switch (number / 40) {
    case 1:
        return format("%.1f", hundredths / 10.0);
    case 2:
        return format("%.0f", hundredths);
    case 3:
        return format("%.2fk", hundredths / 100.0);
    default:
        return format("%.1fk", hundredths / 10.0);
    }
}

std::string qText(std::size_t index)
{
    if (index >= qSum)
        return {};
    // Twelve steps double the value: index 0 is "0.50", 12 is "1.00" and 60 is "16.00". Values in
    // between are rounded to two decimals, and q() compares those rounded values.
    return format("%.2f", 0.5 * std::pow(2.0, static_cast<double>(index) / 12.0));
}

double textValue(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod leaves end at the first character it did not use, so "1.4k" stops at the k and gives
    // 1400. Text without a leading number gives 0.
    return end != nullptr && *end == 'k' ? value * 1000.0 : value;
}

const TypeRow* findType(std::uint8_t msb, std::uint8_t lsb)
{
    // A row whose new type is 0, 0 is still a match and is returned like the others; null means
    // only that the older type is not listed. The pointer refers to the static table and must not
    // be freed.
    for (const TypeRow& row : typeTable)
        if (row.oldMsb == msb && row.oldLsb == lsb)
            return &row;
    return nullptr;
}

std::uint16_t readParameter(const unsigned char* parameters, int number)
{
    if (number < 1 || number > static_cast<int>(ParameterSum))
        return 0;
    // Numbers start at 1 and each takes two bytes, so number 3 is at bytes 4 and 5. The caller's
    // area must hold all 32 bytes.
    const unsigned char* pair = parameters + 2 * (number - 1);
    return static_cast<std::uint16_t>(pair[0] * 128 + pair[1]);
}

void writeParameter(unsigned char* parameters, int number, std::uint16_t value)
{
    if (number < 1 || number > static_cast<int>(ParameterSum))
        return;
    unsigned char* pair = parameters + 2 * (number - 1);
    // A value of 300 is stored as 2 and 44, since 2 * 128 + 44 = 300. Values up to 32767 read back
    // unchanged; bit 15 is dropped.
    pair[0] = static_cast<unsigned char>((value >> 7) & 0xFF);
    pair[1] = static_cast<unsigned char>(value & 0x7F);
}

std::uint16_t frequency(std::uint16_t older)
{
    if (older >= olderFrequencySum)
        return 0;
    const double target = textValue(olderFrequencyTexts[older]);
    // Older index 1 is 22 Hz; its neighbours are 21.2 and 22.4, and 22.4 is nearer, so the result
    // is 6.
    return nearest(target, newFrequencySum, [](std::size_t i) { return textValue(newFrequencyText(i)); });
}

std::uint16_t gain(std::uint16_t older)
{
    // One older step is ten new ones: 64 gives 180, 76 gives 300 and 46 gives 0.
    const float value = static_cast<float>(static_cast<std::int16_t>(older) - 64) * 10.0f + 180.0f;
    // Inputs below 46 make the value negative. Going through a signed 32-bit integer keeps the
    // conversion defined, because casting a negative float straight to an unsigned type is not.
    return static_cast<std::uint16_t>(static_cast<std::int32_t>(value));
}

std::uint16_t q(std::uint16_t older)
{
    // An older 7 means 0.7, which lies nearest to "0.71" and gives index 6. Targets under 0.5 or
    // over 16 end at the first or last index.
    const double target = static_cast<std::int16_t>(older) / 10.0;
    return nearest(target, qSum, [](std::size_t i) { return textValue(qText(i)); });
}

std::uint16_t percent(std::uint16_t older)
{
    // Adding 0.5 before the truncating cast rounds to the nearest percent: 63 gives 50.1 and so
    // 50, and 127 gives 100.5 and so 100.
    const double value = static_cast<std::int16_t>(older) / 127.0 * 100.0 + 0.5;
    return static_cast<std::uint16_t>(static_cast<std::int32_t>(value));
}

void applyMethod(std::uint16_t method, unsigned char* parameters, const Defaults& defaults)
{
    // old[n] and set(n, v) use the parameter numbers 1 to 16; only the
    // parameters a method names are written back.
    std::array<std::uint16_t, ParameterSum + 1> old{};
    // This copy is what lets the cases assign in any order. Without it, method 2 would carry
    // parameter 2 on into 3, 4 and 5, as each write would overwrite the next source.
    for (int n = 1; n <= static_cast<int>(ParameterSum); ++n)
        old[n] = readParameter(parameters, n);
    auto set = [parameters](int n, std::uint16_t value) { writeParameter(parameters, n, value); };
    auto reset = [&](std::initializer_list<int> numbers) {
        // Parameter numbers start at 1 but the defaults array at 0, hence n - 1.
        for (int n : numbers)
            set(n, defaults[n - 1]);
    };

    // A parameter that a case neither sets nor resets keeps its older bytes under the new type, so
    // the number lists matter as much as the assignments.
    switch (method) {
    case 1:
        for (int n = 1; n <= static_cast<int>(ParameterSum); ++n)
            set(n, defaults[n - 1]);
        break;
    case 2:
        set(3, old[2]);
        set(4, old[3]);
        set(5, old[4]);
        // Moves parameters 2 to 4 up by one and fills the gap at 2; 1 and 6 to 16 stay.
        reset({2});
        break;
    case 3:
        set(3, old[2]);
        set(2, old[3]);
        set(6, old[4]);
        set(4, old[5]);
        // Older parameters 2 and 3 have changed places here, while 4 and 5 moved to 6 and 4.
        reset({5, 7, 8});
        break;
    case 4:
        set(1, frequency(old[6]));
        set(2, gain(old[1]));
        set(6, q(old[4]));
        set(7, frequency(old[2]));
        set(8, gain(old[3]));
        set(12, frequency(old[7]));
        set(13, gain(old[5]));
        // Together with the seven mapped values this covers 1 to 14; only 15 and 16 are carried
        // over.
        reset({3, 4, 5, 9, 10, 11, 14});
        break;
    case 5:
        set(1, frequency(old[1]));
        set(2, gain(old[2]));
        set(12, frequency(old[3]));
        set(13, gain(old[4]));
        reset({3, 4, 5, 6, 7, 8, 9, 10, 11, 14});
        break;
    case 6:
        set(15, 0);
        // Parameter 15 was set to a literal 0 above, not to the new type's default, as in method
        // 7.
        reset({12, 13, 14});
        break;
    case 7:
        set(4, old[3]);
        set(5, old[4]);
        set(15, 0);
        reset({2, 3, 7, 8, 9, 12, 13, 14});
        break;
    case 8:
        set(1, percent(old[6]));
        set(6, old[1]);
        set(7, old[2]);
        set(8, old[3]);
        set(9, old[4]);
        // Parameters 10 and 14 to 16 are carried over.
        reset({2, 3, 4, 5, 11, 12, 13});
        break;
    case 9:
        set(1, percent(old[4]));
        set(6, old[1]);
        set(7, old[1]);
        set(8, old[1]);
        set(9, old[2]);
        // Older parameter 1 is spread over 6, 7 and 8. Unlike method 8, parameter 13 is not reset
        // and keeps its older value.
        reset({2, 3, 4, 5, 11, 12});
        break;
    // Method 0 ends here: the parameters already fit as they are stored, and convert has changed
    // just the type bytes.
    default:
        break;
    }
}

} // namespace ContSrv::EffectConversion
