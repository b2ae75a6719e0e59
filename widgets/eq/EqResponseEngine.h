#pragma once

// The EQ response engine behind the curve editors: a band set, a buffer of
// one sample per pixel column, and a calculation that fills the buffer from
// the constant response tables (EqResponseTables.h) instead of evaluating
// filters. A sample is a level in 1/512 dB (512 = 1 dB, positive = boost);
// the frequency axis is counted in frequency units (position 240 of a table
// is the band's own frequency).
//
// GUI thread only: an instance is used by one editor, one calculation at a
// time. Two instances share nothing but the constant tables.

#include "widgets/widgets_export.h"

#include <cstdint>
#include <memory>
#include <vector>

// One band. Field order and creation values are part of the editors'
// contract with the engine.
struct WIDGETS_API SEqBand {
    // Group number 0 ... 15; bands of one group combine as parallel
    // branches. 16 or more: the band belongs to no group.
    std::uint8_t group = 0;
    // Band type: 0 none, 1 peak, 2 high-pass, 3 low-pass, 4 high shelf,
    // 5 low shelf, 6 notch, 7 scaled peak. 8 or more is invalid.
    std::uint8_t type = 1;
    std::int32_t gain = 0;    // 1/100 dB, signed
    std::uint16_t freq = 0;   // centre or corner, frequency units 0 ... 255
    std::uint8_t qIndex = 40; // Q (or resonance) index into the type's tables
    std::uint8_t variant = 1; // table variant of the cuts and shelves
    // In a group of several: 1 adds the branch's whole linear factor, 0 only
    // its departure from 1.
    std::uint8_t fullAmplitude = 1;
    std::uint8_t enabled = 1; // 0: the band contributes nothing
    std::uint8_t bypass = 0;  // 1: the band contributes nothing
};

constexpr int eqMaxBands = 16;
constexpr int eqMaxGroups = 16;
// The widest graph the editors draw, in samples (pixel columns).
constexpr int eqMaxSamples = 571;
// A sample whose parallel sum was not positive (drawn off the bottom).
constexpr std::int32_t eqSilentSample = -65536;

struct WIDGETS_API SEqBands {
    std::uint8_t bandCount = 0; // at most 16 are read
    // 1: a group of several takes the sign-reversed sum when its linear sum
    // is not positive.
    std::uint8_t absoluteSum = 0;
    SEqBand bands[eqMaxBands];
};

class WIDGETS_API SEqCurve {
public:
    // One level per sample, 1/512 dB. The calculation writes samples 0 ...
    // min(count, samples.size()) - 1 and never more.
    std::vector<std::int32_t> samples;
    std::int32_t count = 0;      // samples on the axis (graph width in pixels)
    std::uint16_t freqMin = 0;   // frequency unit of the first sample
    std::uint16_t freqMax = 254; // frequency unit of the last sample

    // Fills the samples from the band set: bands in series add in dB, the
    // bands of one group combine as parallel branches. False when a band of
    // type 8 or more was met; the groups before it stay added.
    bool calculate(const SEqBands& bands);

    // The band-type operation of the band's type: adds the band's response
    // into the samples. False for a null table slot (and for a type of 8 or
    // more); a band outside its type's tables contributes nothing.
    bool addBand(const SEqBand& band);

private:
    bool addBandTo(std::int32_t* out, const SEqBand& band) const;
    bool addGroup(const SEqBands& bands, const std::uint8_t* members, int memberCount);

    // Working storage of the parallel groups: one member's response and
    // the linear sum per sample. Grown with the sample buffer, never shared.
    std::vector<std::int32_t> scratch_ = std::vector<std::int32_t>(eqMaxSamples + 1);
    std::vector<double> accumulator_ = std::vector<double>(620);
};

// The editor's handle on one engine instance: owns one sample buffer and
// one band set.
struct WIDGETS_API SEqData {
    std::unique_ptr<SEqCurve> curve;
    std::unique_ptr<SEqBands> bands;

    // Creates the buffers, replacing any: `count` zeroed samples (none for a
    // negative count) on the axis 0 ... 254, and a band set of `bandCount`
    // bands (cut to 0 ... 16) whose band i is a peak of group i with the
    // creation values.
    void create(std::int32_t count, int bandCount);
    // Frees both buffers.
    void destroy();
};
