#include "addons/effects/framework/JConverters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace JConverters;

std::string show(JDisplayFunction display, float plain)
{
    char buffer[256] = {};
    display(plain, buffer);
    return buffer;
}

struct TripleCase {
    const JParameterConverters* triple;
    const char* name;
    float lo;
    float hi;
    // The plain values at n = 0, 0.5 and 1.
    float plain[3];
    // The display texts of those plain values.
    const char* text[3];
};

// Every triple over a range it is used with, at 0, 0.5 and 1.
const TripleCase kCases[] = {
    {kConvLinear10x3, "Linear10x3", 0.0f, 10.0f, {0.0f, 5.0f, 10.0f}, {"     0.000", "     5.000", "    10.000"}},
    {kConvLinear10x2, "Linear10x2", 0.0f, 10.0f, {0.0f, 5.0f, 10.0f}, {"      0.00", "      5.00", "     10.00"}},
    {kConvLinear6x2, "Linear6x2", -1.0f, 1.0f, {-1.0f, 0.0f, 1.0f}, {" -1.00", "  0.00", "  1.00"}},
    {kConvLinear5x2, "Linear5x2", 0.0f, 2.0f, {0.0f, 1.0f, 2.0f}, {" 0.00", " 1.00", " 2.00"}},
    {kConvLinear5x1, "Linear5x1", 0.0f, 100.0f, {0.0f, 50.0f, 100.0f}, {"  0.0", " 50.0", "100.0"}},
    {kConvInteger, "Integer", -64.0f, 63.0f, {-64.0f, -1.0f, 63.0f}, {"-64", "-1", "63"}},
    {kConvInteger3, "Integer3", 0.0f, 127.0f, {0.0f, 64.0f, 127.0f}, {"000", "064", "127"}},
    {kConvInteger2, "Integer2", 0.0f, 10.0f, {0.0f, 5.0f, 10.0f}, {" 0", " 5", "10"}},
    {kConvLog10x3, "Log10x3", 1.0f, 100.0f, {1.0f, 10.0f, 100.0f}, {"     1.000", "    10.000", "   100.000"}},
    {kConvLog5x2, "Log5x2", 1.0f, 100.0f, {1.0f, 10.0f, 100.0f}, {" 1.00", "10.00", "100.00"}},
    {kConvLog6x2, "Log6x2", 1.0f, 100.0f, {1.0f, 10.0f, 100.0f}, {"  1.00", " 10.00", "100.00"}},
    {kConvLog10x2, "Log10x2", 1.0f, 100.0f, {1.0f, 10.0f, 100.0f}, {"      1.00", "     10.00", "    100.00"}},
    {kConvTimesTen, "TimesTen", 0.0f, 1.0f, {0.0f, 0.5f, 1.0f}, {" 0.00", " 5.00", "10.00"}},
    {kConvNinePlusOne, "NinePlusOne", 0.0f, 1.0f, {0.0f, 0.5f, 1.0f}, {" 1.00", " 5.50", "10.00"}},
    {kConvDecade, "Decade", 0.0f, 0.0f, {0.1f, 1.0f, 10.0f}, {" 0.10", " 1.00", "10.00"}},
    {kConvLinearOrEmpty, "LinearOrEmpty", -54.0f, 0.0f, {-54.0f, -27.0f, 0.0f}, {"[]", "   -27.000", "     0.000"}},
    {kConvCurve065, "Curve065", 1.0f, 100.0f, {1.0f, 18.8174f, 100.0f}, {" 1.00", "18.82", "100.00"}},
    {kConvCurve1164, "Curve1164", 1.0f, 100.0f, {1.0f, 7.8081f, 100.0f}, {" 1.00", " 7.81", "100.00"}},
};
static_assert(std::size(kCases) == kTripleCount);

TEST(EffectConverters, EveryTripleConvertsAndShowsAtBothEndsAndTheMiddle)
{
    const float normalised[3] = {0.0f, 0.5f, 1.0f};
    for (std::size_t t = 0; t < std::size(kCases); ++t) {
        const TripleCase& c = kCases[t];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.triple, &kTriples[t].converters);
        for (int i = 0; i < 3; ++i) {
            const float plain = c.triple->toPlain(normalised[i], c.lo, c.hi);
            EXPECT_NEAR(plain, c.plain[i], std::abs(c.plain[i]) * 1e-4f + 1e-5f) << i;
            EXPECT_EQ(show(c.triple->display, c.plain[i]), c.text[i]) << i;
            EXPECT_NEAR(c.triple->toNormalised(plain, c.lo, c.hi), normalised[i], 0.01f) << i;
        }
    }
}

TEST(EffectConverters, IntegersRoundHalvesAwayFromZeroExceptAtZero)
{
    struct Case {
        float n;
        float lo;
        float hi;
        float plain;
    };
    const Case cases[] = {
        {0.5f, -64.0f, 63.0f, -1.0f},      // -0.5 -> -1
        {0.0f, -64.0f, 63.0f, -64.0f},     // exactly the minimum
        {0.0f, -0.5f, 10.0f, 0.0f},        // zero truncates, no rounding
        {0.25f, 0.0f, 10.0f, 3.0f},        // 2.5 -> 3
        {1.0f, 0.0f, 40000.0f, -25536.0f}, // cut to 16 bits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(integerLinearToPlain(c.n, c.lo, c.hi), c.plain) << c.n << " over " << c.lo << ".." << c.hi;
    }
}

TEST(EffectConverters, DisplayTextsFollowTheirFormats)
{
    EXPECT_EQ(show(displayFixedOrEmpty, -54.0f), "[]");
    EXPECT_EQ(show(displayFixedOrEmpty, -53.0f), "   -53.000");
    EXPECT_EQ(show(displayInteger, 70000.7f), "4464");
    EXPECT_EQ(show(displayInteger, -3.9f), "-3");
    EXPECT_EQ(show(displayInteger, std::nanf("")), "0");
    EXPECT_EQ(show(displayInteger3, 7.0f), "007");
    EXPECT_EQ(show(displayTimesTen, 0.25f), " 2.50");
    EXPECT_EQ(show(displayFixed5x2, 1e30f).size(), 34u);
}

} // namespace
