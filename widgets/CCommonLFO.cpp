/*
 * Turns LFO settings into a drawn wave inside a fade outline. The slots store a setting and ask
 * for a redraw; while painting, DrawLines calls wavePolyline, which chooses and rotates a
 * 256-entry table, lays it out in pixel columns and then cuts and scales it to the handles. That
 * last step reads the screen positions UpdatePoints has written, so UpdatePoints has to run first.
 * The points themselves come from InitGraph, and checkHandleValue rebuilds them with three or four
 * handles as the hold value reaches or leaves its maximum.
 */
#include "widgets/CCommonLFO.h"

#include "platform/utilities/Utilities.h"
#include "platform/utilities/WidgetHelpers.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using WaveTable = CCommonLFO::WaveTable;

// A sample-and-hold table: the given first entries, then a fixed seeded
// sequence of levels in -252 ... 255, the same in every process.
WaveTable sampleAndHold(const int (&given)[8], std::uint32_t seed)
{
    WaveTable table{};
    std::uint32_t x = seed;
    for (int i = 0; i < 256; ++i) {
        if (i < 8) {
            table[i] = given[i];
            continue;
        }
        // A linear congruential step kept to 31 bits; the unsigned type makes the overflow well
        // defined. The level is taken from the upper bits, since the low bits of such a generator
        // repeat after short periods. The given entries do not advance x, so entry 8 comes from
        // the first step after the seed.
        x = (1103515245u * x + 12345u) & 0x7FFFFFFFu;
        table[i] = -252 + static_cast<int>((x >> 16) % 508u);
    }
    return table;
}

std::array<WaveTable, 15> makeTables()
{
    std::array<WaveTable, 15> t{};
    for (int i = 0; i < 256; ++i) {
        // One triangle cycle from 0: 256 at entry 64, 0 at 128, -256 at 192 and -4 at 255, ready
        // to join the next cycle.
        t[0][i] = i <= 64 ? 4 * i : i <= 192 ? 512 - 4 * i : 4 * i - 1024;
        t[1][i] = i <= 128 ? 2 * i : 512 - 2 * i;
        // Skips the level 45, so that 256 entries starting at 0 end exactly on 256.
        t[2][i] = i <= 44 ? i : i + 1;
        t[3][i] = -t[2][i];
        const int pulse[] = {64, 85, 128, 170, 192};
        // Tables 4 to 8 are pulses that stay high for the first 64, 85, 128, 170 or 192 entries;
        // the 128 of table 6 makes a square.
        for (int p = 0; p < 5; ++p)
            t[4 + p][i] = i < pulse[p] ? 256 : -256;
        // A trapezoid: up to 256 at entry 32, level to 96, down to -256 at 160, level to 224, then
        // back up to -8 at 255.
        t[9][i] = i <= 32    ? 8 * i
                  : i <= 96  ? 256
                  : i <= 160 ? 256 - 8 * (i - 96)
                  : i <= 224 ? -256
                             : -256 + 8 * (i - 224);
        // Stays flat here; for type 12 selectCreateTable builds the table from the user steps
        // instead.
        t[12][i] = 0;
        // Falls from 0 to -256 at entry 128, jumps to 254 at entry 129 and falls on to 2.
        t[13][i] = i <= 128 ? -2 * i : 512 - 2 * i;
        t[14][i] = -t[0][i];
    }
    const int first10[8] = {25, 111, 183, 76, 182, 25, -22, -219};
    const int first11[8] = {-177, 250, -183, 76, -182, 225, -122, -219};
    t[10] = sampleAndHold(first10, 10);
    t[11] = sampleAndHold(first11, 11);
    return t;
}

const std::array<WaveTable, 15>& tables()
{
    // Built once, at the first call; the initialisation of a local static is thread-safe.
    static const std::array<WaveTable, 15> all = makeTables();
    return all;
}

} // namespace

const CCommonLFO::WaveTable* CCommonLFO::builtInTable(int type)
{
    if (type < 0 || type > 14)
        return nullptr;
    return &tables()[static_cast<std::size_t>(type)];
}

CCommonLFO::CCommonLFO(QWidget* parent, const char* name)
    : CGraphEdit(parent, name)
{
}

CCommonLFO::~CCommonLFO() = default;

void CCommonLFO::redraw()
{
    setDoubleBufferUpdate(true);
    update();
}

// --- Slots ---

void CCommonLFO::changeWave(int wave)
{
    // The two-handle graph numbers its waves 0 to 2 and maps them to tables 13, 14 and 6; another
    // number keeps the wave it has.
    if (m_handleCount == k2Handle) {
        if (wave == 0)
            m_waveType = 13;
        else if (wave == 1)
            m_waveType = 14;
        else if (wave == 2)
            m_waveType = 6;
    } else {
        // Stored unchecked: a type without a table is drawn as a flat line, because
        // selectCreateTable then keeps its zeroed source.
        m_waveType = wave;
    }
    redraw();
}

void CCommonLFO::changeInterval(int interval)
{
    // Under tempo sync the interval comes from the tempo speed, so a value arriving here must not
    // overwrite it.
    if (m_tempoSyncState)
        return;
    if (static_cast<float>(interval) != m_interval)
        m_interval = static_cast<float>(interval);
    redraw();
}

void CCommonLFO::changePhase(int phase)
{
    // The offset is the table entry the cycle starts with: phase 3 starts at entry 127. A phase
    // outside 1 to 5 starts at entry 0.
    const int offsets[] = {63, 84, 127, 169, 191};
    m_phaseOffset = phase >= 1 && phase <= 5 ? offsets[phase - 1] : 0;
    redraw();
}

void CCommonLFO::changePlaymode(int mode)
{
    m_playMode = mode;
    redraw();
}

void CCommonLFO::userValues(QList<int>& values)
{
    // Entries past the sixteenth are ignored, and a shorter list leaves the remaining steps at
    // their former values.
    const int n = std::min<int>(16, static_cast<int>(values.size()));
    for (int i = 0; i < n; ++i) {
        const int r = values.at(i);
        // Two formulas, so that both ends and the middle are met exactly: 0 gives -256, 63 gives 0
        // and 127 gives 256. Just below the middle, 62 gives -8.
        m_userValues[i] = r >= 63 ? 4 * r - 252 : 4 * r - 256;
    }
    // The first change of a burst starts a 10 ms timer; changes arriving before it fires store
    // their values and share its redraw. With this as the context object, the timer does not call
    // a destroyed widget.
    if (!m_graphUpdatePending) {
        m_graphUpdatePending = true;
        QTimer::singleShot(10, this, &CCommonLFO::graphUpdate);
    }
}

void CCommonLFO::userSlope(int slope)
{
    m_userSlope = slope;
    redraw();
}

void CCommonLFO::userStep(int step)
{
    const int counts[] = {2, 3, 4, 6, 8, 12};
    // Step 3 gives 6 steps per cycle; a number outside 0 to 5 gives 16.
    m_userStepCount = step >= 0 && step <= 5 ? counts[step] : 16;
    redraw();
}

void CCommonLFO::graphUpdate()
{
    // Has to be cleared, or no later userValues call would start the timer again.
    m_graphUpdatePending = false;
    ++m_graphUpdateCount;
    redraw();
}

// Works from the speed changeTempoSpeed last accepted. With sync off the present interval stays
// and the graph is just redrawn.
void CCommonLFO::changeSpeed(bool sync)
{
    // Before any valid tempo speed there is nothing to compute from.
    if (sync && m_tempoSpeed >= 5)
        m_interval = static_cast<float>(std::max(1, 32 / (m_tempoSpeed - 4)));
    redraw();
}

void CCommonLFO::changeTempoSpeed(int speed)
{
    if (speed < 5 || speed > 24)
        return;
    m_tempoSpeed = speed;
    // Integer division: speed 5 gives 32, 7 gives 10 and 24 gives 1, so a higher speed packs more
    // cycles into the width.
    m_interval = static_cast<float>(std::max(1, 32 / (speed - 4)));
    redraw();
}

void CCommonLFO::process(const Q_UINT8* data, int operation, Q_UINT32 extra)
{
    if (operation == 1 && m_handleCount == k3Handle && memAPI() != nullptr && memAPIReady() &&
        NS_Utilities::mainThreadRunning()) {
        // Every handle's default is written before the hold rule looks again.
        m_rebuilding = true;
        // With three handles m_points lacks the fourth notifier, so its point is put back before
        // the base class handles the operation.
        InitGraph(k4Handle);
        CGraphEdit::process(data, operation, extra);
        m_rebuilding = false;
        // The flag must be down by now, as checkHandleValue returns at once while it is set. An
        // endless hold then drops the fourth handle again.
        checkHandleValue();
        return;
    }
    CGraphEdit::process(data, operation, extra);
}

// --- Points ---

void CCommonLFO::InitGraph(int n)
{
    ClearPoints();
    m_handleCount = static_cast<HANDLEMODE>(std::clamp(n, 2, 4));
    // Fewer notifiers than handles give fewer points, so m_points can be shorter than
    // m_handleCount; the drawing code tests both.
    const int count = std::min<int>(m_handleCount, static_cast<int>(m_notifiers.size()));
    for (int i = 0; i < count; ++i) {
        GraphPoint point;
        point.xNotifier = m_notifiers.at(i);
        AddPoint(point);
    }
    connectMemAPI();
}

void CCommonLFO::polish()
{
    CGraphEdit::polish();
    InitGraph(m_handleCount);
    checkHandleValue();
}

void CCommonLFO::checkHandleValue()
{
    if (m_rebuilding || m_points.size() < 3 || (m_handleCount != k3Handle && m_handleCount != k4Handle))
        return;
    const GraphPoint& hold = m_points.at(2);
    // Copied into a bool because InitGraph clears the points, after which hold must not be read.
    const bool endless = hold.xValue == hold.xMax;
    // While the flag is set, a nested call of this method returns at once, so one rebuild cannot
    // start another.
    m_rebuilding = true;
    if (m_handleCount == k4Handle && endless)
        InitGraph(k3Handle);
    else if (m_points.size() == 3 && !endless && m_notifiers.size() >= 4)
        InitGraph(k4Handle);
    m_rebuilding = false;
}

QList<IMemAPI::TSingleAddress> CCommonLFO::getAddressList() const
{
    QList<IMemAPI::TSingleAddress> list;
    if (memAPI() == nullptr || !m_addressBound || !memAPIReady())
        return list;
    // The highlighted handle goes before the dragged one. With neither, the index fails the range
    // test and the list stays empty.
    const int i = m_highlightPoint != -1 ? m_highlightPoint : m_currentDragPoint;
    if (i >= 0 && i < m_notifiers.size())
        list.append(m_notifiers.at(i)->currentAddress());
    return list;
}

void CCommonLFO::UpdatePoints(PointList& points)
{
    if (points.isEmpty())
        return;
    // Each handle gets a quarter of the usable width: a width of 206 gives 50 pixels.
    const int q = (width() - 6) / 4;
    const int c = graphHeight() / 2;
    const int half = static_cast<int>(getGraphYLengthHalf());
    int x = 2;
    // The outline starts on the centre line, runs along the top between points 1 and 2 and returns
    // to the centre at point 3.
    const int levels[] = {c, c - half, c - half, c};
    for (int i = 0; i < points.size() && i < 4; ++i) {
        if (i == 2 && m_handleCount < k3Handle)
            break;
        if (i == 3 && m_handleCount < k4Handle)
            break;
        // Positions add up, since a handle holds a duration and not a place: moving one shifts the
        // handles after it by the same amount.
        x += scaleXPos(points[i], 0, q);
        points[i].screenX = x;
        points[i].screenY = levels[i];
    }
}

// --- Drawing ---

bool CCommonLFO::getWaveMaxMin(int& max, int& min) const
{
    switch (m_waveType) {
    case 0:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 14:
        max = 256;
        min = -256;
        return true;
    case 1:
    case 2:
        max = 256;
        min = 0;
        return true;
    case 3:
        max = 0;
        min = -256;
        return true;
    case 13:
        // Not 256: table 13 jumps from -256 to 254, and isPointPlot compares with the exact
        // extremes.
        max = 254;
        min = -256;
        return true;
    // Random, user and unknown waves have no fixed extremes; false makes isPointPlot keep each
    // differing point of a column.
    default:
        max = 0;
        min = 0;
        return false;
    }
}

void CCommonLFO::slopeOff(WaveTable& table, int from, int to, int value)
{
    for (int i = from; i < to; ++i)
        table[static_cast<std::size_t>(i)] = value;
}

void CCommonLFO::pointConnect(WaveTable& table, int from, int to, int value, int next, int block)
{
    // Multiplies before dividing to keep integer precision. From 0 to 256 over a block of 16 the
    // entries are 0, 16, up to 240; next itself is the first entry of the following step.
    for (int i = from; i < to; ++i)
        table[static_cast<std::size_t>(i)] = value + (i - from) * (next - value) / block;
}

void CCommonLFO::createUserTable(WaveTable& table) const
{
    table.fill(0);
    const int steps = m_userStepCount;
    // The count is 0 until userStep has run; the table then stays flat and the division below is
    // not reached.
    if (steps <= 0)
        return;
    const int block = 256 / steps;
    for (int k = 0; k < steps; ++k) {
        // The last step leads to the first, because the cycle repeats.
        const int next = k + 1 < steps ? k + 1 : 0;
        const int from = k * block;
        int to = from + block;
        // The last step takes the remainder. With 12 steps a block is 21 entries and the last one
        // would end at 252, so it is extended to 256.
        if (256 - to < block)
            to = 256;
        const int value = m_userValues.value(k);
        const int nextValue = m_userValues.value(next);
        bool ramp = false;
        // Slope 1 ramps where the next step is higher, 2 where it is lower, 3 in both cases;
        // otherwise the step stays level.
        switch (m_userSlope) {
        case 1:
            ramp = value < nextValue;
            break;
        case 2:
            ramp = value > nextValue;
            break;
        case 3:
            ramp = true;
            break;
        default:
            break;
        }
        if (ramp)
            pointConnect(table, from, to, value, nextValue, block);
        else
            slopeOff(table, from, to, value);
    }
}

void CCommonLFO::selectCreateTable(WaveTable& table, WaveTable& hold) const
{
    WaveTable source{};
    if (m_waveType == 12)
        createUserTable(source);
    else if (const WaveTable* builtIn = builtInTable(m_waveType))
        source = *builtIn;
    for (int i = 0; i < 256; ++i)
        table[static_cast<std::size_t>(i)] = source[static_cast<std::size_t>((i + m_phaseOffset) % 256)];
    // Read from the rotated table, so the held level takes the phase into account.
    hold.fill(table[static_cast<std::size_t>(isFirstLast())]);
}

bool CCommonLFO::isPointPlot(const QPolygon& polyline, int x, int y, int value) const
{
    // A column's first entry is kept in any case, so the polyline has no missing columns;
    // calculationGraphDraw counts on that for its fades.
    if (polyline.isEmpty() || polyline.last().x() != x)
        return true;
    if (polyline.last().y() == y)
        return false;
    int max = 0;
    int min = 0;
    // Further entries in a column are dropped unless they reach an extreme. This keeps the peaks
    // at full height when many entries share one column.
    return !getWaveMaxMin(max, min) || value == max || value == min;
}

void CCommonLFO::pointCalculation(QPolygon& polyline, int x, int value) const
{
    // Screen y grows downwards, hence the minus. With the centre at 50, a value of 256 gives 30, 0
    // gives 50 and -256 gives 70.
    const int y = static_cast<int>(getHeightCenter() + 0.5 - value / 256.0 * getGraphYLengthHalf());
    if (isPointPlot(polyline, x, y, value))
        polyline << QPoint(x, y);
}

bool CCommonLFO::isForUserLfoChecker(int i) const
{
    if (m_interval >= 20.0f)
        return false;
    if (m_waveType != 12 || m_userSlope != 0)
        return true;
    // The cycle is sixteen columns wide here, whatever the user's step count: entries 15, 31 and
    // so on to 255 each end one.
    return i >= 255 || i % 16 == 15;
}

bool CCommonLFO::isXCountInc(const WaveTable* values, int i) const
{
    if (values == nullptr)
        return false;
    if (!isSQUWave())
        return true;
    // The last entry has no successor within the table, so it does not hold the column back.
    if (i < 0 || i >= 255)
        return true;
    const int a = (*values)[static_cast<std::size_t>(i)];
    const int b = (*values)[static_cast<std::size_t>(i + 1)];
    return !((a == 256 && b == -256) || (a == -256 && b == 256));
}

void CCommonLFO::createBasicVirtualGraph(QPolygon& polyline, const WaveTable& table, const WaveTable& hold) const
{
    // An interval of 0 gives an empty polyline, and so no wave.
    if (m_interval == 0.0f)
        return;
    const int right = width();
    const bool userSteps = m_waveType == 12 && m_userSlope == 0 && m_interval < 20.0f;
    const WaveTable* t = &table;
    // o is the column offset, n the entries taken since the last column and c the finished cycles
    // of a random wave.
    int o = 0;
    int n = 0;
    int c = 0;
    for (;;) {
        const int cycleStart = o;
        for (int i = 0; i < 256; ++i) {
            const int x = 2 + o;
            // The usual way out: cycles repeat until a column passes the right edge.
            if (x > right)
                return;
            ++n;
            // A random wave shows one table entry per cycle, so its level stays put until c moves
            // on.
            pointCalculation(polyline, x, (*t)[static_cast<std::size_t>(isRandomWave() ? c % 256 : i)]);
            if (userSteps) {
                if (isForUserLfoChecker(i)) {
                    // Plots the next step's level in the same column, which gives a vertical edge.
                    // In play mode 1 the wrap from entry 255 to 0 gets none, since the hold level
                    // follows instead of a new cycle.
                    if (m_playMode == 0 || (m_playMode == 1 && i < 255))
                        pointCalculation(polyline, x, (*t)[static_cast<std::size_t>(refNextArrayNo(i))]);
                    ++o;
                    n = 0;
                }
            } else if (isEqualSpeedInterval(n) && isXCountInc(t, i)) {
                // A column takes half an interval of entries: interval 4 puts two entries in a
                // column and 128 columns in a cycle, interval 32 makes 16 columns. A pulse delays
                // the move over its jump.
                ++o;
                n = 0;
            }
        }
        // An interval so long that a whole cycle fits one column would
        // never reach the edge.
        if (o == cycleStart)
            return;
        if (isRandomWave())
            ++c;
        // A count left over from one cycle would shift the columns of the next.
        n = 0;
        // Play mode 1 runs the wave once and then holds one level up to the right edge.
        if (m_playMode == 1)
            t = &hold;
    }
}

int CCommonLFO::fadeinoutScaling(float factor, int y) const
{
    const float c = static_cast<float>(getHeightCenter());
    const float half = static_cast<float>(getGraphYLengthHalf());
    // Scales the distance from the centre line: with the centre at 50, y = 30 and factor 0.5 give
    // 40. Factor 0 gives the centre, 1 leaves y as it is.
    return static_cast<int>((static_cast<float>(y) - c) / half * factor * half + c);
}

void CCommonLFO::calculationGraphDraw(const QPolygon& polyline, const PointList& points, QPolygon& result) const
{
    if (points.size() < 2)
        return;
    const QPoint p0(points[0].screenX, points[0].screenY);
    const QPoint p1(points[1].screenX, points[1].screenY);
    const bool four = m_handleCount == k4Handle && points.size() >= 4;
    // With two handles nothing limits the wave on the right, so the end is the widget's edge and
    // the fade-out has no length.
    QPoint p2(width(), 0);
    if (m_handleCount == k3Handle && points.size() >= 3)
        p2 = QPoint(points[2].screenX, points[2].screenY);
    else if (four)
        p2 = QPoint(points[2].screenX, points[2].screenY);
    const QPoint p3 = four ? QPoint(points[3].screenX, points[3].screenY) : p2;
    const int fadeIn = p1.x() - p0.x();
    const int fadeOut = p3.x() - p2.x();
    // k and r count columns, not points, as several points can share a column; they move when the
    // next point lies in a new one. With p0 at 10 and p1 at 30, column 20 gets the factor 10 / 20
    // = 0.5.
    int k = 0;
    int r = fadeOut;
    for (int i = 0; i < polyline.size(); ++i) {
        const int x = polyline[i].x();
        int y = polyline[i].y();
        const bool newColumnNext = i + 1 < polyline.size() && polyline[i + 1].x() != x;
        if (x < p0.x())
            continue;
        if (four && x > p3.x())
            break;
        if (x < p1.x()) {
            if (fadeIn != 0)
                y = fadeinoutScaling(static_cast<float>(k) / static_cast<float>(fadeIn), y);
            if (newColumnNext)
                ++k;
        } else if (x >= p2.x() && four && fadeOut != 0) {
            // r starts at the full length, so the fade-out begins at factor 1 and falls towards 0
            // at p3.
            y = fadeinoutScaling(static_cast<float>(r) / static_cast<float>(fadeOut), y);
            if (newColumnNext)
                --r;
        }
        result << QPoint(x, y);
    }
}

QPolygon CCommonLFO::wavePolyline() const
{
    WaveTable table{};
    WaveTable hold{};
    selectCreateTable(table, hold);
    QPolygon wave;
    createBasicVirtualGraph(wave, table, hold);
    QPolygon result;
    calculationGraphDraw(wave, m_points, result);
    return result;
}

void CCommonLFO::DrawLines(QPainter& painter, PointList& points)
{
    if (points.size() < 2)
        return;
    const int c = getHeightCenter();
    const int half = static_cast<int>(getGraphYLengthHalf());
    const int w = width();
    const bool four = m_handleCount == k4Handle && points.size() >= 4;
    const auto at = [&](int i) { return QPoint(points[i].screenX, points[i].screenY); };
    // The delay: a level line on the centre up to the first handle.
    painter.drawLine(QPoint(2, c), at(0));
    painter.drawLine(at(0), at(1));
    if (four) {
        painter.drawLine(at(1), at(2));
        painter.drawLine(at(2), at(3));
        painter.drawLine(at(0), QPoint(at(1).x(), c + half));
        painter.drawLine(QPoint(at(1).x(), c + half), QPoint(at(2).x(), c + half));
        painter.drawLine(QPoint(at(2).x(), c + half), at(3));
    } else {
        // Without a fade-out the upper and lower outlines run level to the right edge.
        painter.drawLine(at(1), QPoint(w, at(1).y()));
        painter.drawLine(at(0), QPoint(at(1).x(), c + half));
        painter.drawLine(QPoint(at(1).x(), c + half), QPoint(w, c + half));
    }
    painter.save();
    painter.setPen(QPen(m_lfoLineColor, 2));
    // Stroked in pieces of a few segments that share their end points: an
    // antialiased stroke costs with the area its outline spans, so one
    // polyline across the whole graph takes five times as long, for the
    // same line (only the joins where two pieces meet differ, by a shade).
    constexpr int kPiece = 16;
    const QPolygon wave = wavePolyline();
    // A step of 16 with 17 points per piece makes neighbours share a point: 40 points are drawn as
    // 0 to 16, 16 to 32 and 32 to 39.
    for (int first = 0; first + 1 < wave.size(); first += kPiece)
        painter.drawPolyline(wave.constData() + first, std::min(kPiece + 1, static_cast<int>(wave.size()) - first));
    painter.restore();
}

void CCommonLFO::createValueText(GraphPoint point, QString& text)
{
    const QString coordinates = GetCoordString();
    // Coordinates take precedence over the value text. If neither applies, text is left as it came
    // in.
    if (!coordinates.isEmpty()) {
        text = coordinates;
        return;
    }
    if (memAPI() == nullptr || !validPoint(m_currentDragPoint) || point.xNotifier == nullptr)
        return;
    // The same test as in checkHandleValue: a hold at its maximum is endless and has no time to
    // show.
    if (m_currentDragPoint == 2 && point.xValue == point.xMax) {
        text = QStringLiteral("HOLD");
        return;
    }
    text = displayText(point.xNotifier, point.xTableId, point.xValue);
}

void CCommonLFO::drawHandle(QPainter& painter)
{
    int last = -1;
    QList<int> order;
    for (int i = 0; i < m_points.size(); ++i) {
        // The dragged or spotlit handle is set aside and painted last, so that it lies on top
        // where handles overlap.
        if (last == -1 && ((m_dragging && i == m_currentDragPoint) || i == m_spotlightPoint)) {
            last = i;
            continue;
        }
        order.append(i);
    }
    if (last != -1)
        order.append(last);
    const int h = graphHeight();
    for (const int i : std::as_const(order)) {
        const GraphPoint& point = m_points.at(i);
        const bool active = i == m_highlightPoint || i == m_currentDragPoint || i == m_spotlightPoint;
        if (showHideHandle()) {
            // A filled 6 by 6 square; the black 4 by 4 centre leaves an inactive handle as a
            // one-pixel frame.
            painter.fillRect(point.screenX - 2, point.screenY - 2, 6, 6, handleColor());
            if (!active)
                painter.fillRect(point.screenX - 1, point.screenY - 1, 4, 4, QColor(0, 0, 0));
        }
        if (i != m_highlightPoint && i != m_currentDragPoint)
            continue;
        const QString text = createValueTextOf(point);
        if (text.isEmpty())
            continue;
        QRect box = painter.fontMetrics().boundingRect(text);
        box.setWidth(box.width() + 1);
        box.setHeight(box.height() + 1);
        // The label extends towards the middle of the widget, so a handle near the side does not
        // push it over the edge.
        if (point.screenX > width() / 2)
            box.moveRight(point.screenX);
        else
            box.moveLeft(point.screenX);
        // Handles on the upper outline get their label at the top; those on the centre line, at h
        // / 2, get it at the bottom.
        if (point.screenY <= h / 2 - 1)
            box.moveTop(5);
        else
            box.moveBottom(h - 5);
        NS_Utilities::drawText(painter, box, 0, text);
    }
}
