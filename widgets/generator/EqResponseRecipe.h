#pragma once

// The filter recipe behind the EQ response tables: the frequency unit, the
// level unit, the filter formulas, the Q law of each family and the clamps.
// Every table the engine reads follows from this file alone; change it here
// and the build writes new tables (the table tests then show which of the
// known rows moved).

#include <algorithm>
#include <cmath>

namespace EqRecipe {

// One frequency unit is 1/80 decade (10^(1/80), a little less than 1/24
// octave); a distance of d units is the frequency ratio 10^(d / 80).
constexpr double unitsPerDecade = 80.0;
// One level step is 1/512 dB.
constexpr double stepsPerDecibel = 512.0;
// Table position of the band's own frequency; symmetric tables reach from
// their first position up to it, one-sided tables 240 units either side.
constexpr int centrePosition = 240;
constexpr int oneSidedLength = 2 * centrePosition + 1;

// Lowest level a table holds: -64 dB. The first-order high-pass stops one
// step short of -60 dB (its response 240 units below the corner is
// -60.000004 dB, and the family keeps that position at -30719).
constexpr int levelFloor = -32768;
constexpr int levelCeiling = 32767;
constexpr int firstOrderHighPassFloor = -30719;

inline double ratioAt(int distance)
{
    return std::pow(10.0, distance / unitsPerDecade);
}

// 512 x the level in dB of a squared magnitude, halves away from zero.
inline int levelSteps(double squaredMagnitude, int floor = levelFloor)
{
    const double decibels = 10.0 * std::log10(squaredMagnitude);
    const double steps = std::round(stepsPerDecibel * decibels);
    if (!(steps >= floor)) // also catches -inf (a zero of the response)
        return floor;
    return static_cast<int>(std::min(steps, static_cast<double>(levelCeiling)));
}

// Peak (constant-denominator peaking section): exactly `gainDb` at the
// centre, falling to 0 dB on both sides; Q sets the width.
inline double peak(double w, double gainDb, double q)
{
    const double k = std::pow(10.0, gainDb / 20.0);
    const double a = (1.0 - w * w) * (1.0 - w * w);
    return (a + (w * k / q) * (w * k / q)) / (a + (w / q) * (w / q));
}

// Q of the peaks by Q index 0 ... 61: an octave per 6 indexes from 0.1 to
// 12.8 (index 42), then geometric up to 31 at index 61.
inline double peakQ(int index)
{
    if (index <= 42)
        return 0.1 * std::exp2(index / 6.0);
    return 12.8 * std::pow(31.0 / 12.8, (index - 42) / 19.0);
}

// First-order high-pass, corner at w = 1.
inline double firstOrderHighPass(double w)
{
    return w * w / (1.0 + w * w);
}

// Second-order (resonant) high-pass, corner at w = 1.
inline double secondOrderHighPass(double w, double q)
{
    const double a = (1.0 - w * w) * (1.0 - w * w);
    return w * w * w * w / (a + (w / q) * (w / q));
}

// Resonance of the second-order cuts by Q index 0 ... 88: 0.1 to 1.25 at
// index 44, then 1.25 to 16 at index 88, geometric in both halves.
inline double cutQ(int index)
{
    if (index <= 44)
        return 0.1 * std::pow(12.5, index / 44.0);
    return 1.25 * std::pow(12.8, (index - 44) / 44.0);
}

// Low shelf, plateau `gainDb` below the corner (w < 1), flat above. The
// first-order form serves variant 0; variant 1 cascades two first-order
// sections of half the gain each, which falls faster on the flat side.
inline double firstOrderShelf(double w, double gainDb)
{
    const double k2 = std::pow(10.0, gainDb / 10.0);
    return (k2 + w * w) / (1.0 + w * w);
}

inline double cascadedShelf(double w, double gainDb)
{
    const double k = std::pow(10.0, gainDb / 20.0);
    const double section = (k + w * w) / (1.0 + w * w);
    return section * section;
}

// Notch: a zero at the centre; Q sets the width.
inline double notch(double w, double q)
{
    const double a = (1.0 - w * w) * (1.0 - w * w);
    return a / (a + (w / q) * (w / q));
}

// Notch Q by Q index 0 ... 112: 0.175, an octave per 12 indexes.
inline double notchQ(int index)
{
    return 0.175 * std::exp2(index / 12.0);
}

// The scaled peak is drawn for 1 dB and scaled by the band's gain; its Q
// by Q index 0 ... 88: an octave per 12 indexes, 0.1 at index 53.
constexpr double scaledPeakGainDb = 1.0;
inline double scaledPeakQ(int index)
{
    return 0.1 * std::exp2((index - 53) / 12.0);
}

// Family sizes: peaks by 62 Q indexes and 32 gains of 1 ... 32 dB; shelves
// in 0.5 dB steps, 36 for variant 0 (to 18 dB) and 70 for variant 1 (to
// 35 dB); cuts, notches and scaled peaks by Q index (odd indexes share the
// even table before them).
constexpr int peakQCount = 62;
constexpr int peakGainCount = 32;
constexpr int cutQCount = 89;
constexpr int shelfCount = 36;
constexpr int cascadedShelfCount = 70;
constexpr int notchQCount = 113;
constexpr int scaledPeakQCount = 89;

} // namespace EqRecipe
