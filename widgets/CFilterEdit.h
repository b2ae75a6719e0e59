#pragma once

#include "widgets/CGraphEdit.h"
#include "widgets/widgets_export.h"

#include <cstdint>
#include <memory>
#include <vector>

// The gains of the filter curve, one per pixel column: column j stands for
// the frequency step floor(j x (end - start) / count + start + 0.5), a step
// being 5/128 octave above 0.88355125 Hz.
struct WIDGETS_API T_GAINGRAPH_AREA_N4V {
    std::vector<int> gains; // 1/512 dB, count entries
    int count = 0;
    std::int16_t start = -2;
    std::int16_t end = 258;
};

// The amplitude response of an element's filter, computed in the widget
// for one of 19 filter types, with a cutoff handle (horizontal) that also
// carries the resonance (vertical), and for the dual types a second handle
// at the bottom for the distance of the second cutoff. Its named address
// lists resonance; cutoff; distance, in this order. GUI thread.
class WIDGETS_API CFilterEdit : public CGraphEdit {
    Q_OBJECT
    Q_PROPERTY(QString graphCalculateAddress READ graphCalculateAddress WRITE setGraphCalculateAddress)

public:
    enum EFilterType {
        kLpf24D = 0,
        kLpf24A,
        kLpf18,
        kLpf18S,
        kLpf12,
        kLpf6,
        kHpf24D,
        kHpf12A,
        kBpf12D,
        kBpfw,
        kBpf6,
        kBef12,
        kBef6,
        kDualLpf,
        kDualHpf,
        kDualBpf,
        kDualBef,
        kLpf12Bpf6,
        kThru,
    };
    enum CALCULATE_VALUE { kResonanceValue = 0, kCutoffValue = 1, kDistanceValue = 2 };

    // One handle: the notifier indexes of its two values (0 ... 3 that
    // notifier, 4 notifier 0 (horizontally also mirrored), 5 none) and
    // values that nothing reads.
    struct PointDescriptor {
        std::int32_t xIndex;
        std::int32_t xLow;
        std::int32_t xHigh;
        std::int32_t yIndex;
        std::int32_t yLow;
        std::int32_t yHigh;
    };
    struct FilterDescription {
        char name[12];
        std::int32_t typeId;
        std::int32_t unused[3];
        std::int32_t pointCount; // descriptors that follow, 1 ... 4
        std::int32_t reserved[2];
        PointDescriptor points[4];
    };
    // The 19 filter types; look them up by id ("Bpf6" stands before "Bpfw").
    static const FilterDescription s_MasterFilterList[19];
    static const FilterDescription* findFilter(int typeId);

    // The sample rate and the frequency of step 0.
    static constexpr double kSampleRate = 44100.0;
    static constexpr double kBaseFrequency = 0.88355125;
    static constexpr double kPi = 3.1415926535;
    static constexpr double kLpf18SOctaves = 3.3041666666666667;

    explicit CFilterEdit(QWidget* parent = nullptr, const char* name = nullptr);
    ~CFilterEdit() override;

    int filterType() const { return m_type; }
    QString graphCalculateAddress() const { return m_graphCalculateAddress; }
    void setGraphCalculateAddress(const QString& address) { m_graphCalculateAddress = address; }
    const T_GAINGRAPH_AREA_N4V* gainArea() const { return m_area.get(); }

    // Re-reads the range and value of the handle behind kind, then redraws.
    void getCalcValue(CALCULATE_VALUE kind);

    // The response of type with cutoff, resonance and distance (raw values)
    // into every column of area.
    static void Calc_EQGain_N4V(T_GAINGRAPH_AREA_N4V& area, int type, int cutoff, int resonance, int distance);
    // Gains in dB of sections (a0 + a1 z^-1 [+ a2 z^-2]) / (b0 + b1 z^-1
    // [+ b2 z^-2]) at the angle u x pi.
    static double GetAmplitude1(double a0, double a1, double b0, double b1, double u);
    static double GetAmplitude2(double a0, double a1, double a2, double b0, double b1, double b2, double u);
    // Two second-order sections in parallel (their outputs summed).
    static double GetAmplitude3(const double n1[3], const double d1[3], const double n2[3], const double d2[3],
                                double u);
    static double GetAmplitudeBpf(double x, double d, double u);
    static double GetAmplitudeDualLpf(double x1, double d, double x2, double u);
    static double GetAmplitudeDualHpf(double x1, double d, double x2, double u);
    static double GetAmplitudeDualBpf(double x1, double d, double x2, double u);
    static double GetAmplitudeLpfBpf(double x1, double d, double x2, double u);

    QList<IMemAPI::TSingleAddress> getAddressList() const override;
    void polish() override;
    void repaintScreenPrimitive(QPainter& painter) override;

public slots:
    void setType(int type);
    void setFreq(int cutoff);
    void setReso(int resonance);
    void setDistance(int distance);
    void setNamedAddress(const QString& namedAddress) override;

protected:
    void UpdatePoints(PointList& points) override;
    void DrawLines(QPainter& painter, PointList& points) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void draw(QPainter& painter);
    void makeArea();
    void redraw();
    CSimpleNotifier* notifierAt(int index) const;

    int m_type = 0;
    std::uint16_t m_cutoff = 0;
    std::uint8_t m_resonance = 0;
    std::uint8_t m_distance = 0;
    std::unique_ptr<T_GAINGRAPH_AREA_N4V> m_area;
    QString m_graphCalculateAddress;
};
