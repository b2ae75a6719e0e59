/*
 * Turns pairs of notifiers into the points of a curve and converts between their values and
 * pixels. UpdatePoints() places the points for DrawLines() and findPoint(), while calcPoint()
 * takes a drag back to values. Both directions use the one horizontal axis from axisMin() to
 * axisMax(), so the points must exist before anything is scaled.
 */
#include "widgets/CScaleGraph.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Reach to each side, so a point is hit within a square of 5 by 5 pixels.
constexpr int kHitReach = 2;

} // namespace

CScaleGraph::CScaleGraph(QWidget* parent, const char* name)
    : CGraphEdit(parent, name)
{
}

CScaleGraph::~CScaleGraph() = default;

void CScaleGraph::polish()
{
    CGraphEdit::polish();
    // Cleared before the rebuild, so that polishing again does not double the points.
    ClearPoints();
    initGraph();
}

void CScaleGraph::initGraph()
{
    GraphPoint point;
    for (int i = 0; i < m_notifiers.size(); ++i) {
        // An even index starts a point and the odd one after it completes it: eight notifiers give
        // four points, seven give three.
        if (i % 2 == 0) {
            point.xNotifier = m_notifiers.at(i);
        } else {
            point.yNotifier = m_notifiers.at(i);
            AddPoint(point);
            point = GraphPoint();
        }
    }
    connectMemAPI();
}

void CScaleGraph::process(const Q_UINT8* pMsg, int operation, Q_UINT32 extra)
{
    // The points hold the break points as horizontal and the offsets as
    // vertical values, so the base's order (every horizontal, then every
    // vertical) is the break points first.
    CGraphEdit::process(pMsg, operation, extra);
}

// Maps the axis onto a to b, rounding towards zero. On an axis of 0 to 127 with b at 200, value 64
// gives 12800 / 127 = 100.
int CScaleGraph::scaleXPos(const GraphPoint& point, int a, int b)
{
    const int min = axisMin();
    const int max = axisMax();
    if (max == min)
        return a;
    return a + (point.xValue - min) * (b - a) / (max - min);
}

// The inverse of scaleXPos(). UpdatePoints() draws value 64 from that example at x 102, and the
// pointer there gives 12954 / 200 = 64 again. The result can lie outside the axis; calcPoint()
// limits it.
int CScaleGraph::scaleXVal(const QPoint& mouse, const GraphPoint&, int a, int b)
{
    if (a == b)
        return mouse.x();
    const int min = axisMin();
    const int max = axisMax();
    return (mouse.x() * (max - min) + min * b - max * a) / (b - a);
}

void CScaleGraph::UpdatePoints(CGraphEdit::PointList& points)
{
    const int w = width();
    const int h = graphHeight();
    for (GraphPoint& point : points) {
        point.screenX = 2 + scaleXPos(point, 0, w - 6);
        // The minimum lies at h - 4 and the maximum at 2; 6 - h is negative because y grows
        // downwards. With h 104 and a range of -50 to 50, value 0 lands at 100 - 49 = 51. A range
        // without extent would divide by zero and stays at the bottom.
        point.screenY = point.yMin == point.yMax
                            ? h - 4
                            : (h - 4) + (point.yValue - point.yMin) * (6 - h) / (point.yMax - point.yMin);
    }
}

void CScaleGraph::DrawLines(QPainter& painter, CGraphEdit::PointList& points)
{
    if (points.isEmpty())
        return;
    const GraphPoint& first = points.first();
    painter.drawLine(QPoint(-1, first.screenY), QPoint(first.screenX, first.screenY));
    for (int i = 0; i + 1 < points.size(); ++i)
        painter.drawLine(QPoint(points.at(i).screenX, points.at(i).screenY),
                         QPoint(points.at(i + 1).screenX, points.at(i + 1).screenY));
    const GraphPoint& last = points.last();
    painter.drawLine(QPoint(last.screenX, last.screenY), QPoint(width(), last.screenY));
}

void CScaleGraph::calcPoint(GraphPoint& point, const QPoint& mouse)
{
    const int x = scaleXVal(mouse, point, 0, width() - 6);
    // The pointer runs over the common axis, but each point keeps to its own range.
    point.xValue = qMax(point.xMin, qMin(x, point.xMax));
    movePointOffset(point, mouse, false);
}

int CScaleGraph::findPoint(int x, int y)
{
    int hit = -1;
    for (int i = 0; i < m_points.size(); ++i) {
        const GraphPoint& point = m_points.at(i);
        const auto dx = static_cast<std::int16_t>(point.screenX - x);
        const auto dy = static_cast<std::int16_t>(point.screenY - y);
        if (std::abs(dx) <= kHitReach && std::abs(dy) <= kHitReach)
            hit = i;
    }
    return hit;
}

int CScaleGraph::getCrossCursorPixmapIndex()
{
    const int c = m_currentDragPoint;
    if (!validPoint(c))
        return 0;
    const GraphPoint& p = m_points.at(c);
    const bool isFirst = c == 0;
    const bool isLast = c == m_points.size() - 1;
    // A point at 60 cannot go right if its neighbour is at 61. isLast is tested first so that the
    // index stays inside the list.
    const bool canGoRight = p.xValue != p.xMax && (isLast || m_points.at(c + 1).xValue != p.xValue + 1);
    const bool canGoLeft = p.xValue != p.xMin && (isFirst || p.xValue != m_points.at(c - 1).xValue + 1);
    return toImageNo(p.yValue != p.yMax, canGoLeft, canGoRight, p.yValue != p.yMin);
}

QList<IMemAPI::TSingleAddress> CScaleGraph::getAddressList() const
{
    QList<IMemAPI::TSingleAddress> list;
    if (memAPI() == nullptr || !m_addressBound || !memAPIReady())
        return list;
    const int c = m_highlightPoint != -1 ? m_highlightPoint : m_currentDragPoint;
    if (c < 0)
        return list;
    // The same pairing as in initGraph(): point 2 owns notifiers 4 and 5.
    for (const int i : {2 * c, 2 * c + 1}) {
        if (i < m_notifiers.size())
            list.append(m_notifiers.at(i)->currentAddress());
    }
    return list;
}
