/*
 * Shows a filter's frequency response as a curve with handles for cutoff, resonance and distance.
 * An address list creates one notifier per entry, whose value signals store the numbers for the
 * curve and refresh the matching handle. Choosing a type builds the handles from a table, and
 * since setting addresses discards them, the type has to be set after the addresses. Each repaint
 * recalculates the gain of every column from the stored numbers by evaluating digital filter
 * sections, then converts the gains to pixels.
 */
#include "widgets/CFilterEdit.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace {

// Marks an unused axis. Values 0 to 4 name notifiers, with 4 standing for notifier 0 as well.
constexpr std::int32_t kNone = 5;
// A descriptor that gives no point.
constexpr CFilterEdit::PointDescriptor kSkip = {kNone, 0, 0, kNone, 0, 0};
constexpr CFilterEdit::PointDescriptor kCutoffResonance = {1, 0, 255, 0, 0, 127};
constexpr CFilterEdit::PointDescriptor kCutoffOnly = {1, 0, 255, kNone, 0, 0};
constexpr CFilterEdit::PointDescriptor kDistance = {2, 0, 255, kNone, 0, 0};
// The resonance named through index 4 (notifier 0).
constexpr CFilterEdit::PointDescriptor kCutoffResonance4 = {1, 0, 255, 4, 0, 127};

} // namespace

// Name, id, three values nothing reads, descriptor count, two reserved
// words, descriptors.
const CFilterEdit::FilterDescription CFilterEdit::s_MasterFilterList[19] = {
    {"Lpf24D", 0, {40, 32, 256}, 2, {0, 0}, {kSkip, kCutoffResonance}},
    {"Lpf24A", 1, {40, 32, 256}, 2, {0, 0}, {kSkip, kCutoffResonance}},
    {"Lpf18", 2, {30, 24, 256}, 2, {0, 0}, {kSkip, kCutoffResonance}},
    {"Lpf18S", 3, {30, 24, 256}, 2, {0, 0}, {kSkip, kCutoffResonance}},
    {"Lpf12", 4, {20, 16, 256}, 2, {0, 0}, {kSkip, kCutoffResonance}},
    {"Lpf6", 5, {20, 8, 1}, 2, {0, 0}, {kSkip, kCutoffOnly}},
    {"Hpf24D", 6, {40, 32, 256}, 2, {0, 0}, {kSkip, kCutoffResonance}},
    {"Hpf12A", 7, {20, 16, 256}, 2, {0, 0}, {kSkip, kCutoffResonance}},
    {"Bpf12D", 8, {30, 16, 256}, 2, {0, 0}, {kSkip, kCutoffResonance}},
    {"Bpf6", 10, {20, 8, 256}, 2, {0, 0}, {kSkip, kCutoffResonance}},
    {"Bpfw", 9, {30, 16, 256}, 2, {0, 0}, {kSkip, kCutoffResonance}},
    {"Bef12", 11, {30, 16, 0}, 3, {0, 0}, {kSkip, kSkip, kCutoffResonance}},
    {"Bef6", 12, {20, 8, 0}, 3, {0, 0}, {kSkip, kSkip, kCutoffResonance}},
    {"DualLPF", 13, {40, 24, 1}, 3, {0, 0}, {kSkip, kCutoffResonance, kDistance}},
    {"DualHPF", 14, {40, 24, 1}, 3, {0, 0}, {kSkip, kCutoffResonance, kDistance}},
    {"DualBPF", 15, {40, 24, 1}, 3, {0, 0}, {kSkip, kCutoffResonance, kDistance}},
    {"DualBEF", 16, {40, 24, 1}, 4, {0, 0}, {kSkip, kSkip, kCutoffResonance, kDistance}},
    {"Lpf12_Bpf6", 17, {30, 24, 1}, 3, {0, 0}, {kSkip, kCutoffResonance4, kDistance}},
    {"Thru", 18, {20, 8, 0}, 1, {0, 0}, {kSkip}},
};

// The id has to be searched for, as it is not the table position: Bpf6 with id 10 stands before
// Bpfw with id 9.
const CFilterEdit::FilterDescription* CFilterEdit::findFilter(int typeId)
{
    for (const FilterDescription& filter : s_MasterFilterList)
        if (filter.typeId == typeId)
            return &filter;
    return nullptr;
}

CFilterEdit::CFilterEdit(QWidget* parent, const char* name)
    : CGraphEdit(parent, name)
{
}

CFilterEdit::~CFilterEdit() = default;

void CFilterEdit::setNamedAddress(const QString& namedAddress)
{
    // A second address replaces the watchers of the first.
    for (CSimpleNotifier* notifier : std::as_const(m_notifiers)) {
        // deleteLater() leaves the old notifier alive until the event loop runs, so it is cut off
        // at once and cannot feed an old value into the new setup.
        notifier->unregisterEverywhere();
        notifier->disconnect(this);
        notifier->deleteLater();
    }
    m_notifiers.clear();
    // The points hold plain pointers to the notifiers just given up, so they must go too.
    ClearPoints();
    m_currentDragPoint = -1;
    m_highlightPoint = -1;
    m_dragging = false;
    // The place in the list decides the role: resonance, cutoff, distance. Empty parts are kept so
    // that a gap, as in a;;c, does not move c from distance to cutoff.
    m_namedAddressList = namedAddress.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    for (int i = 0; i < m_namedAddressList.size(); ++i) {
        auto* notifier = new CSimpleNotifier(this);
        if (i == 0)
            connect(notifier, &CSimpleNotifier::valueChanged, this, &CFilterEdit::setReso);
        else if (i == 1)
            connect(notifier, &CSimpleNotifier::valueChanged, this, &CFilterEdit::setFreq);
        else if (i == 2)
            connect(notifier, &CSimpleNotifier::valueChanged, this, &CFilterEdit::setDistance);
        notifier->setNamedAddress(m_namedAddressList.at(i));
        m_notifiers.append(notifier);
    }
    TMemProxy::setNamedAddress(m_namedAddressList.value(0));
}

CSimpleNotifier* CFilterEdit::notifierAt(int index) const
{
    if (index == 4)
        index = 0;
    return index >= 0 && index < m_notifiers.size() ? m_notifiers.at(index) : nullptr;
}

void CFilterEdit::setType(int type)
{
    m_type = type;
    ClearPoints();
    m_currentDragPoint = -1;
    m_highlightPoint = -1;
    m_dragging = false;
    if (const FilterDescription* filter = findFilter(type)) {
        const int count = std::clamp(filter->pointCount, 0, 4);
        for (int i = 0; i < count; ++i) {
            const PointDescriptor& d = filter->points[i];
            // Skipped entries leave no gap, so for DualBEF the third and fourth descriptors become
            // points 0 and 1. getCalcValue() and UpdatePoints() rely on this numbering.
            if (d.xIndex == kNone && d.yIndex == kNone)
                continue;
            GraphPoint point;
            point.xNotifier = d.xIndex == kNone ? nullptr : notifierAt(d.xIndex);
            point.yNotifier = d.yIndex == kNone ? nullptr : notifierAt(d.yIndex);
            point.xDirection = d.xIndex == 4 ? -1 : 1;
            AddPoint(point);
        }
    }
    connectMemAPI();
    redraw();
}

void CFilterEdit::redraw()
{
    setDoubleBufferUpdate(true);
    update();
}

void CFilterEdit::setFreq(int cutoff)
{
    m_cutoff = static_cast<std::uint16_t>(cutoff);
    getCalcValue(kCutoffValue);
}

void CFilterEdit::setReso(int resonance)
{
    m_resonance = static_cast<std::uint8_t>(resonance);
    getCalcValue(kResonanceValue);
}

void CFilterEdit::setDistance(int distance)
{
    m_distance = static_cast<std::uint8_t>(distance);
    getCalcValue(kDistanceValue);
}

void CFilterEdit::getCalcValue(CALCULATE_VALUE kind)
{
    if (m_points.isEmpty())
        return;
    // Cutoff and resonance share point 0, distance owns point 1. A type without that second point
    // returns without a redraw, which loses nothing since its curve does not use the distance.
    const int index = kind == kDistanceValue ? 1 : 0;
    if (index >= m_points.size())
        return;
    GraphPoint& point = m_points[index];
    double value = 0;
    double min = 0;
    double max = 0;
    bool flag = false;
    if (kind == kResonanceValue) {
        if (point.yNotifier != nullptr && point.yNotifier->getInformation(value, min, max, flag)) {
            // The handle takes value and limits from the notifier; when the query fails the
            // earlier numbers stay, and the redraw below still brings the curve up to date.
            point.yMin = static_cast<int>(min);
            point.yMax = static_cast<int>(max);
            point.yValue = static_cast<int>(value);
        }
    } else if (point.xNotifier != nullptr && point.xNotifier->getInformation(value, min, max, flag)) {
        point.xMin = static_cast<int>(min);
        point.xMax = static_cast<int>(max);
        point.xValue = static_cast<int>(value);
    }
    redraw();
}

void CFilterEdit::makeArea()
{
    auto area = std::make_unique<T_GAINGRAPH_AREA_N4V>();
    area->count = std::max(0, width() + 1);
    area->gains.assign(static_cast<std::size_t>(area->count), 0);
    m_area = std::move(area);
}

void CFilterEdit::polish()
{
    makeArea();
    setDoubleBufferUpdate(true);
}

void CFilterEdit::resizeEvent(QResizeEvent* event)
{
    // The columns follow the width, so drawing never reads past them.
    if (m_area != nullptr)
        makeArea();
    CGraphEdit::resizeEvent(event);
}

QList<IMemAPI::TSingleAddress> CFilterEdit::getAddressList() const
{
    QList<IMemAPI::TSingleAddress> list;
    if (memAPI() == nullptr || !m_addressBound || !memAPIReady())
        return list;
    // A highlighted point takes precedence over a dragged one; -1 means none and gives an empty
    // list. Point 0 reports cutoff then resonance, point 1 of the two-frequency types reports
    // distance.
    const int f = m_highlightPoint != -1 ? m_highlightPoint : m_currentDragPoint;
    QList<int> indexes;
    if (m_type >= 0 && m_type <= 17 && f == 0)
        indexes = {1, 0};
    else if (m_type >= 13 && m_type <= 17 && f == 1)
        indexes = {2};
    for (const int i : std::as_const(indexes))
        if (i < m_notifiers.size())
            list.append(m_notifiers.at(i)->currentAddress());
    return list;
}

// --- Positions and drawing ---

void CFilterEdit::UpdatePoints(PointList& points)
{
    if (points.isEmpty() || m_type < 0 || m_type > 17)
        return;
    const int w = width();
    const int h = graphHeight();
    GraphPoint& cutoff = points[0];
    // Handles keep a margin of a few pixels. At width 261 the values 0 and 255 land on x = 2 and
    // 257; at height 100 resonance 0 sits in the middle, y = 50, and 127 at y = 2.
    cutoff.screenX = 2 + cutoff.xValue * (w - 6) / 255;
    cutoff.screenY = h / 2 + cutoff.yValue * (2 - h / 2) / 127;
    if (m_type >= 13 && points.size() > 1) {
        GraphPoint& distance = points[1];
        distance.screenX = 2 + distance.xValue * (w - 6) / 255;
        distance.screenY = h - 4;
    }
}

void CFilterEdit::DrawLines(QPainter& painter, PointList&)
{
    draw(painter);
}

void CFilterEdit::repaintScreenPrimitive(QPainter& painter)
{
    CGraphEdit::repaintScreenPrimitive(painter);
    // "Thru" and unknown types have no handle, yet still show their flat
    // response.
    if (m_points.isEmpty() && width() > 0 && graphHeight() > 0) {
        painter.setPen(lineColor());
        draw(painter);
    }
}

void CFilterEdit::draw(QPainter& painter)
{
    if (m_area == nullptr)
        return;
    // A hidden widget gets its resize event only when shown.
    if (m_area->count != width() + 1)
        makeArea();
    Calc_EQGain_N4V(*m_area, m_type, m_cutoff, m_resonance, m_distance);
    const int h = graphHeight();
    const int columns = std::min(width() + 1, m_area->count);
    QPolygon curve;
    // Gains are in 1/512 dB and the full height spans 120 dB with 0 dB in the middle. At height
    // 121, 6 dB is stored as 3072 and moves the point 6 pixels up, from y = 60 to 54.
    for (int i = 0; i < columns; ++i)
        curve << QPoint(i, h / 2 - m_area->gains[static_cast<std::size_t>(i)] * (h - 1) / 120 / 512);
    painter.save();
    painter.setClipRect(QRect(0, 0, graphRect().width(), graphRect().height()), Qt::IntersectClip);
    painter.drawPolyline(curve);
    painter.restore();
    // The clip stays for the handles drawn afterwards.
    painter.setClipRect(QRect(0, 0, graphRect().width(), graphRect().height()), Qt::IntersectClip);
}

// --- Response ---

double CFilterEdit::GetAmplitude1(double a0, double a1, double b0, double b1, double u)
{
    // Works on the squared magnitude of (a0 + a1 z^-1) / (b0 + b1 z^-1) on the unit circle, where
    // u = 1 is half the sample rate; hence 10 and not 20 before the logarithm.
    const double c1 = std::cos(u * kPi);
    const double s1 = std::sin(u * kPi);
    const double num = (c1 * a1 + a0) * (c1 * a1 + a0) + (s1 * a1) * (s1 * a1);
    const double den = (c1 * b1 + b0) * (c1 * b1 + b0) + (s1 * b1) * (s1 * b1);
    // A pole exactly on the circle reports a fixed 20 dB, and a vanished numerator -270 dB below,
    // which avoids a division by zero and the logarithm of zero.
    if (den <= 0.0)
        return 20.0;
    const double ratio = num / den;
    return ratio <= 0.0 ? -270.0 : 10.0 * std::log10(ratio);
}

double CFilterEdit::GetAmplitude2(double a0, double a1, double a2, double b0, double b1, double b2, double u)
{
    const double c1 = std::cos(u * kPi);
    const double s1 = std::sin(u * kPi);
    const double c2 = std::cos(2.0 * u * kPi);
    const double s2 = std::sin(2.0 * u * kPi);
    const double nr = c1 * a1 + a0 + c2 * a2;
    const double ni = s1 * a1 + s2 * a2;
    const double dr = c1 * b1 + b0 + c2 * b2;
    const double di = s1 * b1 + s2 * b2;
    const double den = dr * dr + di * di;
    if (den <= 0.0)
        return 20.0;
    const double ratio = (nr * nr + ni * ni) / den;
    return ratio <= 0.0 ? -270.0 : 10.0 * std::log10(ratio);
}

double CFilterEdit::GetAmplitude3(const double n1[3], const double d1[3], const double n2[3], const double d2[3],
                                  double u)
{
    const std::complex<double> z1(std::cos(u * kPi), -std::sin(u * kPi));
    const std::complex<double> z2 = z1 * z1;
    const auto poly = [&](const double c[3]) { return c[0] + c[1] * z1 + c[2] * z2; };
    // The two outputs are added as complex numbers before taking the magnitude, so sections out of
    // phase cancel; adding decibels would describe them in series instead.
    const std::complex<double> h = poly(n1) / poly(d1) + poly(n2) / poly(d2);
    const double power = std::norm(h);
    return power <= 0.0 ? -100.0 : 10.0 * std::log10(power);
}

namespace {

using Section = std::array<double, 6>; // a0 a1 a2 over b0 b1 b2

Section denominatorWith(double a0, double a1, double a2, double x, double d)
{
    // The four second-order shapes below share this denominator. Its coefficients sum to x * x,
    // which gives lowPass() 0 dB at u = 0; d is the damping, and a smaller one gives a sharper
    // peak.
    return {a0, a1, a2, 1.0, x * x + x * d - 2.0, 1.0 - x * d};
}
Section lowPass(double x, double d)
{
    return denominatorWith(x * x, 0.0, 0.0, x, d);
}
Section highPass(double x, double d)
{
    return denominatorWith(1.0, -2.0, 1.0, x, d);
}
Section bandPass(double x, double d)
{
    return denominatorWith(x, -x, 0.0, x, d);
}
Section bandEliminate(double x, double d)
{
    // The numerator's zeros lie on the unit circle where x = 2 sin(pi * u / 2), which is the
    // cutoff itself, so the damping changes the notch's width but not its place.
    return denominatorWith(1.0, x * x - 2.0, 1.0, x, d);
}
double gainOf(const Section& s, double u)
{
    return CFilterEdit::GetAmplitude2(s[0], s[1], s[2], s[3], s[4], s[5], u);
}
double lowPass1(double x, double u)
{
    return CFilterEdit::GetAmplitude1(x, 0.0, 1.0, -(1.0 - x), u);
}
double parallel(const Section& a, const Section& b, double u)
{
    return CFilterEdit::GetAmplitude3(&a[0], &a[3], &b[0], &b[3], u);
}

} // namespace

double CFilterEdit::GetAmplitudeBpf(double x, double d, double u)
{
    return gainOf(bandPass(x, d), u);
}

double CFilterEdit::GetAmplitudeDualLpf(double x1, double d, double x2, double u)
{
    return parallel(lowPass(x1, d), lowPass(x2, d), u);
}

double CFilterEdit::GetAmplitudeDualHpf(double x1, double d, double x2, double u)
{
    return parallel(highPass(x1, d), highPass(x2, d), u);
}

double CFilterEdit::GetAmplitudeDualBpf(double x1, double d, double x2, double u)
{
    return parallel(bandPass(x1, d), bandPass(x2, d), u);
}

double CFilterEdit::GetAmplitudeLpfBpf(double x1, double d, double x2, double u)
{
    return parallel(lowPass(x1, d), bandPass(x2, d), u);
}

void CFilterEdit::Calc_EQGain_N4V(T_GAINGRAPH_AREA_N4V& area, int type, int cutoff, int resonance, int distance)
{
    std::fill(area.gains.begin(), area.gains.end(), 0);
    const int count = std::min<int>(area.count, static_cast<int>(area.gains.size()));
    if (count <= 0)
        return;
    // Damping falls by 0.375 dB per resonance step: 0 gives about 2.0, 16 gives 1.0 and 127 about
    // 0.008. h equals the value for resonance 0 and serves the sections that do not follow the
    // resonance.
    const double g = std::pow(10.0, (16.0 - resonance) * 0.375 / 20.0);
    const double h = std::pow(10.0, 0.3);
    // 128 cutoff steps cover five octaves, so cutoff 128 is 32 times kBaseFrequency.
    const double fc = kBaseFrequency * std::pow(2.0, 5.0 * cutoff / 128.0);
    double o = 2.0 * std::sin(kPi * fc / kSampleRate);
    double f2 = 0.0;
    if (type == kBpfw) {
        // Here resonance sets the width: from w = 1 at 0 to w = 4 at 127, with the high pass at fc
        // / w and the low pass at fc * w.
        const double w = std::pow(2.0, 2400.0 * resonance / 127.0 / 1200.0);
        o = 2.0 * std::sin(kPi * fc / w / kSampleRate);
        f2 = fc * w;
    } else if (type == kLpf18S) {
        f2 = fc * std::pow(2.0, kLpf18SOctaves);
    } else {
        // Distance 128 means no offset, and 255 counts as 128 steps, a full eight octaves. Each
        // step is 75/1200 octave, turned into cutoff units at 128 / 5 per octave: distance 144 is
        // 16 steps, one octave, 25.6 rounded to 26.
        const int steps = distance < 255 ? distance - 128 : 128;
        const double t = std::floor(steps * 75.0 / 1200.0 * 128.0 / 5.0 + 0.5);
        f2 = kBaseFrequency * std::pow(2.0, 5.0 * (cutoff + t) / 128.0);
    }
    // Past half the sample rate the sine would fall again and a higher f2 would act like a lower
    // one.
    f2 = std::min(f2, 22050.0);
    const double v = 2.0 * std::sin(kPi * f2 / kSampleRate);

    for (int j = 0; j < count; ++j) {
        // Columns are spread evenly from area.start towards area.end in whole cutoff steps, the
        // same octave scale as fc, so a column whose k equals the cutoff lies at fc.
        const double k = std::floor(static_cast<double>(j) * (area.end - area.start) / count + area.start + 0.5);
        const double u = 2.0 * kBaseFrequency * std::pow(2.0, 5.0 * k / 128.0) / kSampleRate;
        double gain = 0.0;
        // Adding decibels puts sections in series, and doubling stands for two equal sections. The
        // dual types, apart from DualBEF, and Lpf12_Bpf6 sum two sections in parallel.
        switch (type) {
        case kLpf24D:
            gain = 2.0 * gainOf(lowPass(o, g), u);
            break;
        case kLpf24A:
            gain = gainOf(lowPass(o, g), u) + gainOf(lowPass(o, h), u);
            break;
        case kLpf18:
            gain = gainOf(lowPass(o, g), u) + lowPass1(o, u);
            break;
        case kLpf18S:
            // The resonant section sits at the shifted frequency behind v, the single pole at the
            // cutoff.
            gain = gainOf(lowPass(v, g), u) + lowPass1(o, u);
            break;
        case kLpf12:
            gain = gainOf(lowPass(o, g), u);
            break;
        case kLpf6:
            gain = lowPass1(o, u);
            break;
        case kHpf24D:
            gain = 2.0 * gainOf(highPass(o, g), u);
            break;
        case kHpf12A:
            gain = gainOf(highPass(o, g), u);
            break;
        case kBpf12D:
            gain = 2.0 * GetAmplitudeBpf(o, g, u);
            break;
        case kBpfw:
            gain = gainOf(highPass(o, h), u) + gainOf(lowPass(v, h), u);
            break;
        case kBpf6:
            gain = GetAmplitudeBpf(o, g, u);
            break;
        case kBef12:
            gain = 2.0 * gainOf(bandEliminate(o, g), u);
            break;
        case kBef6:
            gain = gainOf(bandEliminate(o, g), u);
            break;
        case kDualLpf:
            gain = GetAmplitudeDualLpf(o, g, v, u);
            break;
        case kDualHpf:
            gain = GetAmplitudeDualHpf(o, g, v, u);
            break;
        case kDualBpf:
            gain = GetAmplitudeDualBpf(o, g, v, u);
            break;
        case kDualBef:
            // In series both notches survive; in parallel each section would fill the notch of the
            // other.
            gain = gainOf(bandEliminate(o, g), u) + gainOf(bandEliminate(v, g), u);
            break;
        case kLpf12Bpf6:
            gain = GetAmplitudeLpfBpf(o, g, v, u);
            break;
        default:
            gain = 0.0;
            break;
        }
        area.gains[static_cast<std::size_t>(j)] = static_cast<int>(gain * 512.0);
    }
}
