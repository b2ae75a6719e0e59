/*
 * Checks the filter graph twice over: the gain curve as plain arithmetic, and the widget bound to
 * test memory. expectedGain() works the curve out independently from section() and dB(), and the
 * FilterResponse tests hold it against what CFilterEdit::Calc_EQGain_N4V() writes into an area,
 * using columnOf() to find the column of a frequency step. The gains in an area are integers in
 * units of 1/512 dB. The FilterEdit tests build each widget through the fixture's make(), then
 * move the mouse over it and compare stored values, handle positions and pixels.
 */
#include "GraphTesting.h"
#include "PropertyTable.h"
#include "widgets/CFilterEdit.h"

#include <cmath>
#include <complex>

using namespace GraphTesting;

namespace {

// Three pixels less than the widget height of 80 that make() sets, so a test can tell the graph
// rectangle from the widget. The flat line then lies at 77 / 2 = 38 and the lowest handle at 77 -
// 4 = 73.
constexpr int kHeight = 77;

// The filter sections evaluated on their own: a biquad (b over a) at the
// frequency f, as a complex number.
using Complex = std::complex<double>;

struct Biquad {
    double b0, b1, b2, a0, a1, a2;
    Complex at(double f) const
    {
        // z1 is a delay of one sample at 44100 Hz. At f = 0 it is 1, so the response there is
        // simply the sum of the b over the sum of the a.
        const Complex z1 = std::polar(1.0, -2.0 * 3.1415926535 * f / 44100.0);
        return (b0 + b1 * z1 + b2 * z1 * z1) / (a0 + a1 * z1 + a2 * z1 * z1);
    }
};

// x is the frequency coefficient 2 sin(pi f / 44100) and d the damping; a smaller d gives a higher
// peak. All four kinds share one denominator and differ only in the numerator.
Biquad section(char kind, double x, double d)
{
    // 1 + a1 + a2 comes to x * x, which is why the 'L' and default kinds have a gain of exactly 1
    // at 0 Hz, whatever the damping.
    const double a1 = x * x + x * d - 2.0;
    const double a2 = 1.0 - x * d;
    switch (kind) {
    case 'L':
        return {x * x, 0, 0, 1, a1, a2};
    case 'H':
        return {1, -2, 1, 1, a1, a2};
    case 'B':
        return {x, -x, 0, 1, a1, a2};
    default:
        // The zeros lie on the unit circle exactly at the frequency x was made from, so the gain
        // there is a true null and its dB value is only rounding noise.
        return {1, x * x - 2.0, 1, 1, a1, a2};
    }
}

double dB(Complex h)
{
    // std::norm is the squared magnitude, hence the factor 10 and not 20: a magnitude of 0.5 gives
    // 0.25 and about -6.02 dB.
    return 10.0 * std::log10(std::norm(h));
}

// The gain in dB of filter type at frequency f, for raw cutoff, resonance
// and distance.
double expectedGain(int type, int cutoff, int resonance, int distance, double f)
{
    const double base = 0.88355125;
    // At its own frequency an 'L' section has a gain of exactly 1 / g, so each resonance step adds
    // 0.375 dB there: resonance 16 gives g = 1 and 0 dB, resonance 100 gives 84 * 0.375 = 31.5 dB.
    const double g = std::pow(10.0, (16.0 - resonance) * 0.375 / 20.0);
    const double h = std::pow(10.0, 0.3);
    // 128 / 5 = 25.6 cutoff steps make an octave; cutoff 130 is about 29.8 Hz.
    const double fc = base * std::pow(2.0, 5.0 * cutoff / 128.0);
    const auto coefficient = [](double frequency) { return 2.0 * std::sin(3.1415926535 * frequency / 44100.0); };
    double o = coefficient(fc);
    double f2 = 0;
    if (type == 9) {
        // The resonance sets a width here, not a peak: the two edges lie at fc / w and fc * w. At
        // 127, w is 4 and the edges are four octaves apart.
        const double w = std::pow(2.0, 2.0 * resonance / 127.0);
        o = coefficient(fc / w);
        f2 = fc * w;
    } else if (type == 3) {
        f2 = fc * std::pow(2.0, 3.3041666666666667);
    } else {
        // Taking 255 as 256 makes the range even: 128 * 1.6 = 204.8 rounds to 205 steps up, as
        // distance 0 gives 205 steps down. Distance 128 puts the second frequency on the first.
        const int d = distance == 255 ? 256 : distance;
        f2 = base * std::pow(2.0, 5.0 * (cutoff + std::floor((d - 128) * 1.6 + 0.5)) / 128.0);
    }
    // Half the sample rate is the limit, where the coefficient reaches its largest value, 2;
    // beyond it the sine would fall again.
    const double v = coefficient(std::min(f2, 22050.0));
    const Complex lp1 = o / (1.0 - (1.0 - o) * std::polar(1.0, -2.0 * 3.1415926535 * f / 44100.0));
    const auto at = [&](char kind, double x, double d) { return section(kind, x, d).at(f); };
    switch (type) {
    case 0:
        return 2 * dB(at('L', o, g));
    case 1:
        return dB(at('L', o, g)) + dB(at('L', o, h));
    case 2:
        return dB(at('L', o, g)) + dB(lp1);
    case 3:
        return dB(at('L', v, g)) + dB(lp1);
    case 4:
        return dB(at('L', o, g));
    case 5:
        return dB(lp1);
    case 6:
        return 2 * dB(at('H', o, g));
    case 7:
        return dB(at('H', o, g));
    case 8:
        return 2 * dB(at('B', o, g));
    case 9:
        return dB(at('H', o, h)) + dB(at('L', v, h));
    case 10:
        return dB(at('B', o, g));
    case 11:
        return 2 * dB(at('E', o, g));
    case 12:
        return dB(at('E', o, g));
    case 13:
        // Here the sections run side by side, so their complex responses are added before the dB
        // conversion and their phases count. Sections in a row, as in type 16, add their dB values
        // instead.
        return dB(at('L', o, g) + at('L', v, g));
    case 14:
        return dB(at('H', o, g) + at('H', v, g));
    case 15:
        return dB(at('B', o, g) + at('B', v, g));
    case 16:
        return dB(at('E', o, g)) + dB(at('E', v, g));
    case 17:
        return dB(at('L', o, g) + at('B', v, g));
    default:
        return 0;
    }
}

// The column of area that stands for frequency step k, or -1.
int columnOf(const T_GAINGRAPH_AREA_N4V& area, int k)
{
    // Several columns may round to the same step in a wide area; the first one is taken. In a
    // narrow area a step can have none, so callers index with the result only when it is not -1.
    for (int j = 0; j < area.count; ++j)
        if (std::floor(static_cast<double>(j) * (area.end - area.start) / area.count + area.start + 0.5) == k)
            return j;
    return -1;
}

TEST(FilterResponse, EveryTypeMatchesItsSectionsAtTheCutoffAndAnOctaveEitherSide)
{
    T_GAINGRAPH_AREA_N4V area;
    area.count = 302;
    area.gains.assign(302, 0);
    for (int type = 0; type <= 18; ++type) {
        for (const int resonance : {16, 110}) {
            for (const int distance : {128, 180, 255}) {
                const int cutoff = 130;
                CFilterEdit::Calc_EQGain_N4V(area, type, cutoff, resonance, distance);
                // 26 is the nearest whole number of steps to an octave of 25.6. The frequency
                // below is computed from the step itself, so the comparison does not suffer from
                // the difference.
                for (const int step : {cutoff - 26, cutoff, cutoff + 26}) {
                    SCOPED_TRACE(testing::Message() << "type " << type << " resonance " << resonance << " distance "
                                                    << distance << " step " << step);
                    const int j = columnOf(area, step);
                    ASSERT_GE(j, 0);
                    const double f = 0.88355125 * std::pow(2.0, 5.0 * step / 128.0);
                    const double expected = expectedGain(type, cutoff, resonance, distance, f);
                    const double gain = area.gains[static_cast<std::size_t>(j)] / 512.0;
                    // At a notch's null both are rounding noise far below anything drawn.
                    if (expected < -150.0)
                        EXPECT_LT(gain, -150.0);
                    else
                        EXPECT_NEAR(gain, expected, 1.0 / 512 + 1e-9);
                }
            }
        }
    }
}

TEST(FilterResponse, ResonanceRaisesThePeakAndSecondFrequenciesFollowTheirRules)
{
    T_GAINGRAPH_AREA_N4V area;
    area.count = 302;
    area.gains.assign(302, 0);
    // The column depends only on count, start and end, so one lookup serves both calculations that
    // follow.
    const int j = columnOf(area, 130);
    CFilterEdit::Calc_EQGain_N4V(area, CFilterEdit::kLpf12, 130, 16, 128);
    const int flat = area.gains[static_cast<std::size_t>(j)];
    CFilterEdit::Calc_EQGain_N4V(area, CFilterEdit::kLpf12, 130, 100, 128);
    EXPECT_GT(area.gains[static_cast<std::size_t>(j)], flat);

    // "Lpf6" does not depend on the resonance; "Lpf18S" not on the distance.
    std::vector<int> first;
    // Each entry holds a type and two pairs of resonance and distance. The whole gain list must
    // agree between the two pairs, not just one column.
    for (const auto& [type, a, b] : {std::tuple{CFilterEdit::kLpf6, std::pair{0, 128}, std::pair{127, 128}},
                                     std::tuple{CFilterEdit::kLpf18S, std::pair{60, 0}, std::pair{60, 255}}}) {
        CFilterEdit::Calc_EQGain_N4V(area, type, 130, a.first, a.second);
        first = area.gains;
        CFilterEdit::Calc_EQGain_N4V(area, type, 130, b.first, b.second);
        EXPECT_EQ(area.gains, first) << type;
    }
    // A second frequency beyond 22050 Hz is held there.
    CFilterEdit::Calc_EQGain_N4V(area, CFilterEdit::kLpf18S, 300, 60, 0);
    // Cutoff 300 is about 2978 Hz, and 3.304 octaves above that would be about 29400 Hz, so the
    // limit applies. Step 200, about 199 Hz, is where the curve is compared.
    const int k = 200;
    const double f = 0.88355125 * std::pow(2.0, 5.0 * k / 128.0);
    EXPECT_NEAR(area.gains[static_cast<std::size_t>(columnOf(area, k))] / 512.0, expectedGain(3, 300, 60, 0, f),
                1.0 / 512);
    // The constants, in double precision.
    EXPECT_EQ(CFilterEdit::kLpf18SOctaves, 3.3041666666666667);
    EXPECT_EQ(CFilterEdit::kBaseFrequency, 0.88355125);
    EXPECT_EQ(CFilterEdit::kSampleRate, 44100.0);
}

class FilterEdit : public GraphMemoryFixture {
protected:
    // The address is set before bind(), and the type after it. The points are meaningful to a test
    // only after drain() and render().
    void make(CFilterEdit& graph, int type)
    {
        graph.setGeometry(0, 0, 301, 80);
        graph.setGraphRect(QRect(0, 0, 301, kHeight));
        graph.setLineColor(QColor(0, 200, 0));
        graph.setIsShowHideHandle(false);
        graph.setNamedAddress(elementAddress({"kFilterResonance", "kFilterCutoffFrequency", "kDistance"}));
        bind(graph);
        graph.setType(type);
        drain();
        render(graph);
    }
};

TEST_F(FilterEdit, HasItsTableSlotsAndProperty)
{
    CFilterEdit graph;
    WidgetTesting::expectBoundWidgetFace(graph);
    WidgetTesting::expectProperties(graph,
                                    {{"graphCalculateAddress", "QString", true, nullptr, QStringLiteral("00kX/kY")}});
    EXPECT_EQ(ownSlots(graph), (QStringList{"setType(int)", "setFreq(int)", "setReso(int)", "setDistance(int)",
                                            "setNamedAddress(QString)"}));
    QStringList names;
    for (const CFilterEdit::FilterDescription& filter : CFilterEdit::s_MasterFilterList)
        names << QLatin1String(filter.name);
    EXPECT_EQ(names,
              (QStringList{"Lpf24D", "Lpf24A", "Lpf18", "Lpf18S", "Lpf12", "Lpf6", "Hpf24D", "Hpf12A", "Bpf12D", "Bpf6",
                           "Bpfw", "Bef12", "Bef6", "DualLPF", "DualHPF", "DualBPF", "DualBEF", "Lpf12_Bpf6", "Thru"}));
    for (int id = 0; id < 19; ++id)
        EXPECT_EQ(CFilterEdit::findFilter(id)->typeId, id);
    EXPECT_STREQ(CFilterEdit::findFilter(9)->name, "Bpfw");
    EXPECT_EQ(CFilterEdit::findFilter(19), nullptr);
    // The table counts one point for "Thru", yet a graph of that type has none, as the next test
    // shows; pointCount alone does not tell the number of handles.
    EXPECT_EQ(CFilterEdit::findFilter(18)->pointCount, 1);
}

TEST_F(FilterEdit, HandlesComeFromTheTypesDescription)
{
    set("kFilterCutoffFrequency", 255);
    set("kFilterResonance", 127);
    set("kDistance", 200);
    const struct {
        int type;
        int points;
    } cases[] = {{0, 1}, {5, 1}, {11, 1}, {13, 2}, {16, 2}, {17, 2}, {18, 0}, {19, 0}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CFilterEdit graph;
        make(graph, c.type);
        ASSERT_EQ(graph.NumPoints(), c.points);
        if (c.points == 0)
            continue;
        const auto& p = graph.points();
        // Values 0 to 255 spread over the width less 6, starting at pixel 2: 255 lands on 297, and
        // a distance of 200 on 2 + 231 = 233.
        EXPECT_EQ(p[0].screenX, 2 + 255 * (301 - 6) / 255);
        EXPECT_EQ(p[0].screenY, c.type == 5 ? kHeight / 2 : 2) << "resonance up to the top; none for Lpf6";
        if (c.points == 2) {
            EXPECT_EQ(screenOf(p[1]), QPoint(2 + 200 * 295 / 255, kHeight - 4)) << "the distance at the bottom";
            EXPECT_EQ(p[1].xDirection, 1);
        }
    }
}

TEST_F(FilterEdit, Lpf6MovesHorizontallyOnly)
{
    CFilterEdit graph;
    graph.setLrCursorPixmap(cursorStrip(3));
    graph.setLrCursorPixmapCount(3);
    make(graph, CFilterEdit::kLpf6);
    const QPoint at = screenOf(graph.points()[0]);
    EXPECT_EQ(at.y(), kHeight / 2);
    press(graph, at);
    moveTo(graph, at + QPoint(10, -30));
    release(graph, at + QPoint(10, -30));
    // A drag moves the value by one per pixel, whatever the scale of the drawing: 128 + 10 = 138.
    // The 30 pixels upwards leave the resonance at 16.
    EXPECT_EQ(stored("kFilterCutoffFrequency"), 138);
    EXPECT_EQ(stored("kFilterResonance"), 16);
}

TEST_F(FilterEdit, DraggingTheCutoffHandleWritesCutoffAndResonance)
{
    CFilterEdit graph;
    make(graph, CFilterEdit::kLpf24D);
    const QPoint at = screenOf(graph.points()[0]);
    // Hovering is enough for the address list to describe the handle. It gives the horizontal
    // parameter first, although make() names the resonance before the cutoff.
    moveTo(graph, at);
    QList<int> params;
    for (const IMemAPI::TSingleAddress& a : graph.getAddressList())
        params << a.param;
    EXPECT_EQ(params, (QList<int>{paramOf("kFilterCutoffFrequency"), paramOf("kFilterResonance")}));
    press(graph, at);
    moveTo(graph, at + QPoint(-8, -4));
    release(graph, at + QPoint(-8, -4));
    EXPECT_EQ(stored("kFilterCutoffFrequency"), 120);
    EXPECT_EQ(stored("kFilterResonance"), 20);
    drain();
    render(graph);
    EXPECT_EQ(graph.points()[0].xValue, 120);
}

TEST_F(FilterEdit, ThruAndUnknownTypesDrawAFlatLine)
{
    for (const int type : {18, 19, 40}) {
        SCOPED_TRACE(type);
        CFilterEdit graph;
        make(graph, type);
        const QImage picture = render(graph);
        EXPECT_EQ(picture.pixelColor(150, kHeight / 2), QColor(0, 200, 0));
        EXPECT_EQ(picture.pixelColor(150, kHeight / 2 - 5).alpha(), 0);
    }
    CFilterEdit noRect;
    make(noRect, 18);
    // With no rectangle the middle would be that of the widget, row 40, so that is the row looked
    // at.
    noRect.setGraphRect(QRect());
    EXPECT_EQ(render(noRect).pixelColor(150, 80 / 2).alpha(), 0) << "an empty clip draws no curve";
}

TEST_F(FilterEdit, AWiderWidgetGetsColumnsForItsWholeWidth)
{
    CFilterEdit graph;
    make(graph, CFilterEdit::kLpf24D);
    ASSERT_EQ(graph.gainArea()->count, 302);
    graph.resize(602, 80);
    graph.setGraphRect(QRect(0, 0, 602, kHeight));
    const QImage picture = render(graph);
    // The area has one column more than the widget has pixels: 302 for 301, 603 for 602. The new
    // count appears once the resized graph has been rendered.
    EXPECT_EQ(graph.gainArea()->count, 603);
    EXPECT_EQ(picture.width(), 602);
}

} // namespace
