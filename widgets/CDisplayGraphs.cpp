/*
 * Computes and draws three line graphs: a depth line, a velocity response and a key-follow line.
 * The slots that repaint store a raw control value, call setDoubleBufferUpdate(true) and then
 * update(). Painting derives the geometry afresh from the stored values and the current widget
 * size, so no computed points are kept that a resize could make stale.
 */
#include "widgets/CDisplayGraphs.h"

#include <QPainter>

#include <cmath>

namespace {

void rename(QWidget* widget, const char* name)
{
    if (name != nullptr)
        widget->setObjectName(QString::fromLatin1(name));
}

} // namespace

// --- CDepth ---

CDepth::CDepth(QWidget* parent, const char* name)
    : TDoubleBuffered<QWidget>(parent)
{
    rename(this, name);
}

void CDepth::setDepthParam(int depth)
{
    if (depth < 0 || depth > 127)
        return;
    m_depthParam = depth;
    setDoubleBufferUpdate(true);
    update();
}

void CDepth::setGraphType(int type)
{
    m_graphType = type;
    setDoubleBufferUpdate(true);
    update();
}

float CDepth::calculationPointX(float x1, float y1, float x2, float y2, float y)
{
    // A flat line never crosses another height. graphPoints() relies on the 0 returned here to
    // treat depth 64 as a line that ends at the side edge.
    if (y2 == y1)
        return 0.0f;
    return (x2 - x1) * (y - y1) / (y2 - y1) + x1;
}

QPolygonF CDepth::graphPoints() const
{
    const double w = width();
    const double h = height();
    const QPointF base(m_graphType == kBipolar ? w * 0.5 : 0.0, h * 0.5);
    // The end may lie far outside the widget: with h = 127 and depth 127, y runs from 63.5 to
    // -62.5. The crossing with the top or bottom edge, computed next, is where the line is then
    // cut.
    const QPointF end(w, base.y() - (m_depthParam - 64) * (h / 127.0) * 2.0);
    const double ye = m_depthParam < 64 ? h : 0.0;
    const double xe =
        calculationPointX(static_cast<float>(base.x()), static_cast<float>(base.y()), static_cast<float>(end.x()),
                          static_cast<float>(end.y()), static_cast<float>(ye));
    const bool leavesAtTheEnd = xe <= 0.0 || xe >= w;
    QPolygonF points;
    if (m_graphType == kBipolar) {
        // The left half is the right half mirrored through the base point. With w = 100, h = 127
        // and depth 127, xe is about 75.2, so the points are (0, 127), (24.8, 127), (75.2, 0) and
        // (100, 0).
        if (leavesAtTheEnd)
            points << QPointF(w, end.y()) << QPointF(0.0, 2.0 * base.y() - end.y());
        else
            points << QPointF(0.0, h - ye) << QPointF(2.0 * base.x() - xe, h - ye) << QPointF(xe, ye) << QPointF(w, ye);
    } else {
        points << QPointF(0.0, h * 0.5);
        if (leavesAtTheEnd)
            points << QPointF(w, end.y());
        else
            points << QPointF(xe, ye) << QPointF(w, ye);
    }
    return points;
}

void CDepth::repaintScreenPrimitive(QPainter& painter)
{
    painter.setPen(m_lineColor);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawPolyline(graphPoints());
}

// --- CVelocitySense ---

CVelocitySense::CVelocitySense(QWidget* parent, const char* name)
    : TDoubleBuffered<QWidget>(parent)
{
    rename(this, name);
}

void CVelocitySense::depthValue(int depth)
{
    m_depth = depth;
    setDoubleBufferUpdate(true);
    update();
}

void CVelocitySense::offsetValue(int offset)
{
    m_offset = offset;
    setDoubleBufferUpdate(true);
    update();
}

void CVelocitySense::offsetDrawLinePos(int y)
{
    m_offsetLinePos = y;
}

QList<QLineF> CVelocitySense::responseLines() const
{
    const int w = width();
    const int h = height();
    const QLineF top(0, 0, w, 0);
    const QLineF bottom(0, h, w, h);
    const int o = m_offset - 64;
    const int d = m_depth;
    // Offset 127 pins the response to the top whatever the depth is, so it is handled before the
    // divisions by d.
    if (o == 63)
        return {top};
    if (d == 0 && o < 0)
        return {bottom};
    // Where the response u = o + d v leaves the bottom (a) and reaches the
    // top (b), v running 0 ... 1 across the width.
    const float a = static_cast<float>(-o) / static_cast<float>(d);
    const float b = static_cast<float>(64 - o) / static_cast<float>(d);
    // Depth 0 with offset 64 gives 0 / 0, a NaN, and is drawn along the bottom. Depth 0 with a
    // higher offset gives infinities instead, which lead through the branches below to a flat line
    // at height o.
    if (std::isnan(a) || a >= 1.0f)
        return {bottom};
    QList<QLineF> lines;
    QPointF start;
    // From -1 up to 0 the start lies left of the widget and the painter clips it. With w = 100, h
    // = 64, offset 96 and depth 64, a is -0.5 and b is 0.5: the line from (-50, 64) to (50, 0)
    // passes x = 0 at y = 32.
    if (a < -1.0f) {
        start = QPointF(0, std::trunc(h - h * static_cast<float>(o) / 64.0f));
    } else {
        start = QPointF(std::trunc(w * a), h);
        if (a >= 0.0f)
            lines << QLineF(QPointF(0, h), start);
    }
    if (b > 1.0f) {
        lines << QLineF(start, QPointF(w, std::trunc(h - h * static_cast<float>(o + d) / 64.0f)));
    } else {
        const QPointF reached(std::trunc(w * b), 0);
        lines << QLineF(start, reached);
        if (b < 1.0f)
            lines << QLineF(reached, QPointF(w, 0));
    }
    return lines;
}

void CVelocitySense::repaintScreenPrimitive(QPainter& painter)
{
    painter.setPen(m_offsetLineColor);
    // Drawn before antialiasing is switched on and before the response, which is painted over it.
    painter.drawLine(0, m_offsetLinePos, width(), m_offsetLinePos);
    painter.setPen(m_lineColor);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const QLineF& line : responseLines())
        painter.drawLine(line);
}

// --- CFollow ---

CFollow::CFollow(QWidget* parent, const char* name)
    : TDoubleBuffered<QWidget>(parent)
{
    rename(this, name);
}

void CFollow::centerNotePos(int x)
{
    m_centerPosition = x;
    setDoubleBufferUpdate(true);
    update();
}

void CFollow::sensitivityParam(int y)
{
    raise();
    m_sensitivity = y;
    setDoubleBufferUpdate(true);
    update();
}

float CFollow::calculationPoint(float x1, float y1, float x2, float y2, float x)
{
    if (x2 == x1)
        return 0.0f;
    return (x - x1) * (y2 - y1) / (x2 - x1) + y1;
}

QLineF CFollow::followLine() const
{
    const int w = width();
    const int h = height();
    const int half = w / 2;
    // The two points lie symmetrically around the centre at half height. With w = h = 100, centre
    // 30 and sensitivity 80 they are (-20, 20) and (80, 80), so the line meets the edges at y = 32
    // and y = 92.
    const auto x1 = static_cast<float>(m_centerPosition - half);
    const auto y1 = static_cast<float>(h - m_sensitivity);
    const auto x2 = static_cast<float>(m_centerPosition + half);
    const auto y2 = static_cast<float>(m_sensitivity);
    const int left = static_cast<int>(calculationPoint(x1, y1, x2, y2, 0.0f));
    const int right = static_cast<int>(calculationPoint(x1, y1, x2, y2, static_cast<float>(w)));
    return QLineF(0, left, w, right);
}

void CFollow::repaintScreenPrimitive(QPainter& painter)
{
    if (m_isDrawCenterline) {
        painter.setPen(m_centerLineColor);
        // Stops at half the height, where the follow line pivots.
        painter.drawLine(m_centerPosition, height(), m_centerPosition, height() / 2);
    }
    painter.setPen(m_lineColor);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawLine(followLine());
}
