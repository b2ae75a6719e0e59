#pragma once

#include "addons/effects/framework/JControl.h"

#include <array>
#include <cstdint>
#include <vector>

class JBitmap;
class JGuiEditor;

// The reverb's decay envelope as the editor shows it: an envelope in dB,
// one level per millisecond, built from a stored impulse-response envelope
// of the reverb type, and a time mapping that stretches it to the set
// reverb time, room size and decay. Pure arithmetic; no Qt.
class JKILN_ReverbModel {
public:
    struct Record {
        std::int16_t type;
        std::int16_t reverbTime;   // index 0..69
        std::int16_t initialDelay; // index 0..127
        std::int16_t diffusion;
        std::int16_t roomSize;  // 0..31
        std::int16_t decay;     // 0..63
        std::int16_t hpf;       // 0..52
        std::int16_t lpf;       // 34..60
        std::int16_t highRatio; // 1..10
        std::int16_t lowRatio;  // 1..14
    };
    static constexpr Record kHallInitial{0, 26, 0, 10, 30, 51, 0, 43, 8, 12};
    static constexpr Record kRoomInitial{1, 2, 0, 9, 19, 26, 8, 50, 7, 10};
    static constexpr int kColumns = 60;
    static constexpr double kColumnPitch = 66.666664;
    static constexpr double kSampleRate = 44100.0;

    explicit JKILN_ReverbModel(const Record& initial);

    // Setters limit the value to its range; those that move the curve
    // recompute the time mapping.
    void setReverbTime(int index);
    void setInitialDelay(int index);
    void setDiffusion(int value) { m_record.diffusion = static_cast<std::int16_t>(value); }
    void setHpf(int index);
    void setLpf(int index);
    void setRoomSize(int value);
    void setHighRatio(int value);
    void setLowRatio(int value);
    void setDecay(int value);

    // The level of millisecond i of the stored envelope (dB, -100 for
    // silence).
    double level(int millisecond) const;
    // The reverb time in seconds for the index and room size, to the
    // nearest millisecond.
    double reverbTime() const;
    // The displayed value t ms after the initial delay (0..1 after the
    // knee; relative to the onset before it).
    double levelAt(double t) const;
    // The 60 columns' values.
    std::array<double, kColumns> columns() const;

    // Puts one level of the stored envelope (tests of the arithmetic at
    // levels the stored envelopes never reach).
    void overrideLevel(int millisecond, double dB);

    const Record& record() const { return m_record; }
    int envelopeLength() const { return static_cast<int>(m_levels.size()); }
    const std::vector<double>& envelope() const { return m_levels; }
    double knee() const { return m_knee; }
    double initialDelayMs() const { return m_initialDelayMs; }

private:
    void remap();

    Record m_record;
    int m_referenceRoomSize = 0;
    int m_referenceReverbTime = 0;
    int m_referenceDecay = 0;
    int m_onsetStart = 0;
    double m_onsetSlope = 0.0;
    const double (*m_segments)[2] = nullptr;
    int m_segmentCount = 0;
    std::vector<double> m_levels;
    double m_onsetTime = 0.0;
    double m_tailSlope = 0.0;
    double m_modelReverbTime = 0.0;
    double m_onsetRatio = 0.0;
    double m_initialDelayMs = 0.0;
    double m_knee = 0.0;
    double m_earlyScale = 0.0;
    double m_lateScale = 0.0;
    double m_lateOffset = 0.0;
};

// The LED field over both reverb editors: the model's 60 columns drawn as
// a line of LED cells, recomputed when Reverb Time, Room Size, Decay or
// Initial Delay changes.
class JKILN_ReverbGraph : public JBitmapPicture {
public:
    // The cell of column 0, row 0, and the LED colour row the line uses.
    static constexpr JRect kCell{40, 47, 43, 50};
    static constexpr std::int32_t kColourRow = 8;

    JKILN_ReverbGraph(JGuiEditor* editor, const JRect& bounds, std::int32_t tag, int type, JBitmap* leds,
                      JBitmap* background);
    ~JKILN_ReverbGraph() override;

    void setValueByTag(std::int32_t tag, float value) override;
    void drawNormal(JCanvas* canvas, std::uint32_t flags) override;

    const JKILN_ReverbModel& model() const { return m_model; }
    // The LED row of each column as last drawn.
    const std::array<std::int32_t, JKILN_ReverbModel::kColumns>& rows() const { return m_rows; }

private:
    JBitmap* m_leds;
    JBitmap* m_backgrounds[3];
    std::int32_t m_kind = 0;
    std::int16_t m_diffusion = 0;
    std::int16_t m_initialDelay = 0;
    JKILN_ReverbModel m_model;
    JKILN_ReverbModel::Record m_initial;
    std::array<std::int32_t, JKILN_ReverbModel::kColumns> m_rows{};
};
