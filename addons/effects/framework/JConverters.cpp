/*
 * Implements the conversions and display texts as stateless functions, so they can be called
 * through plain function pointers in any order. The toPlain and toNormalised functions come in
 * pairs that undo each other, except that integerLinearToPlain rounds and is paired with the plain
 * linear inverse. Display functions all end in a bounded snprintf.
 */
#include "addons/effects/framework/JConverters.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace JConverters {

namespace {

constexpr std::size_t kBuffer = 256;

// Truncated toward zero, then cut to signed 16 bits as a 16-bit store
// would; NaN and values beyond int32 saturate before the cut.
int int16Of(double v)
{
    double t = std::trunc(v);
    if (std::isnan(t)) {
        t = 0.0;
    }
    if (t > 2147483647.0) {
        t = 2147483647.0;
    }
    if (t < -2147483648.0) {
        t = -2147483648.0;
    }
    // The cut keeps the low 16 bits, so 40000 comes out as -25536.
    return static_cast<std::int16_t>(static_cast<std::int32_t>(t));
}

int print(char* text, const char* format, double value)
{
    if (text == nullptr) {
        return 0;
    }
    // snprintf returns the length of the full text, even if the buffer had to cut it.
    return std::snprintf(text, kBuffer, format, value);
}

int printInt(char* text, const char* format, int value)
{
    if (text == nullptr) {
        return 0;
    }
    return std::snprintf(text, kBuffer, format, value);
}

} // namespace

float linearToPlain(float n, float lo, float hi)
{
    return (hi - lo) * n + lo;
}

float linearToNormalised(float p, float lo, float hi)
{
    return (p - lo) / (hi - lo);
}

float integerLinearToPlain(float n, float lo, float hi)
{
    const float v = (hi - lo) * n + lo;
    double rounded;
    // At n = 0 the result is lo itself with its fraction dropped, so a lo of 2.7 gives 2 and not
    // 3. Elsewhere, over 0 to 10, n = 0.26 gives 2.6, then 3.1, then 3.
    if (n == 0.0f) {
        rounded = static_cast<double>(v);
    } else if (v >= 0.0f) {
        rounded = static_cast<double>(v) + 0.5;
    } else {
        rounded = static_cast<double>(v) - 0.5;
    }
    return static_cast<float>(int16Of(rounded));
}

float logToNormalised(float p, float lo, float hi)
{
    return std::log(p / lo) / std::log(hi / lo);
}

float logToPlain(float n, float lo, float hi)
{
    return std::exp(std::log(hi / lo) * n) * lo;
}

float decadeToNormalised(float p, float, float)
{
    // The range is fixed at 0.1 to 10 whatever the limits are: p = 0.1 gives 0, 1 gives 0.5 and 10
    // gives 1.
    return static_cast<float>(static_cast<double>(std::log(p)) * 0.5 / std::log(10.0) + 0.5);
}

float decadeToPlain(float n, float, float)
{
    return static_cast<float>(std::pow(10.0, (static_cast<double>(n) - 0.5) * 2.0));
}

float curve065ToNormalised(float p, float lo, float hi)
{
    // The exponent is 1 / 0.65, which undoes the power in curve065ToPlain.
    return static_cast<float>(std::pow(static_cast<double>(std::log(p / lo) / std::log(hi / lo)), 1.5384615384615383));
}

float curve065ToPlain(float n, float lo, float hi)
{
    return std::exp(static_cast<float>(std::pow(static_cast<double>(n), 0.65)) * std::log(hi / lo)) * lo;
}

float curve1164ToNormalised(float p, float lo, float hi)
{
    // The exponent is 1 / 1.164, which undoes the power in curve1164ToPlain.
    return static_cast<float>(std::pow(static_cast<double>(std::log(p / lo) / std::log(hi / lo)), 0.859106529209622));
}

float curve1164ToPlain(float n, float lo, float hi)
{
    return std::exp(static_cast<float>(std::pow(static_cast<double>(n), 1.164)) * std::log(hi / lo)) * lo;
}

int displayInteger(float p, char* text)
{
    return printInt(text, "%d", int16Of(p));
}

int displayInteger3(float p, char* text)
{
    return printInt(text, "%03d", int16Of(p));
}

int displayInteger2(float p, char* text)
{
    return printInt(text, "%2d", int16Of(p));
}

int displayFixed10x3(float p, char* text)
{
    return print(text, "%10.3f", p);
}

int displayFixed10x2(float p, char* text)
{
    return print(text, "%10.2f", p);
}

int displayFixed6x2(float p, char* text)
{
    return print(text, "%6.2f", p);
}

int displayFixed5x2(float p, char* text)
{
    return print(text, "%5.2f", p);
}

int displayFixed5x1(float p, char* text)
{
    return print(text, "%5.1f", p);
}

int displayTimesTen(float p, char* text)
{
    return print(text, "%5.2f", p * 10.0f);
}

int displayNinePlusOne(float p, char* text)
{
    return print(text, "%5.2f", static_cast<double>(p) * 9.0 + 1.0);
}

int displayFixedOrEmpty(float p, char* text)
{
    // The exact comparison works at the bottom of a range starting at -54, because linearToPlain
    // with n = 0 returns lo unrounded.
    if (p == -54.0f) {
        return text != nullptr ? std::snprintf(text, kBuffer, "[]") : 0;
    }
    return print(text, "%10.3f", p);
}

} // namespace JConverters
