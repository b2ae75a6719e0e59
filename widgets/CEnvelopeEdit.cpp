/*
 * Turns a flat list of notifiers into the points of an envelope graph, lays the points out and
 * draws the curve through them. The envelope type fixes which notifier indexes form a point; the
 * init functions apply that numbering and getAddressList() applies it in reverse, so the two must
 * change together. UpdatePoints() adds up x from point to point, and DrawLines() relies on the
 * same sustain stretch. For amplitude graphs the extra notifier m_halfDamper selects one of two
 * variants and causes a rebuild. Set the type before the address, because the type decides how the
 * address list is split.
 */
#include "widgets/CEnvelopeEdit.h"

#include <QPolygon>

CEnvelopeEdit::CEnvelopeEdit(QWidget* parent, const char* name)
    : CGraphEdit(parent, name)
{
}

CEnvelopeEdit::~CEnvelopeEdit() = default;

void CEnvelopeEdit::setEnvelopeType(EnvType type)
{
    // Once the switch notifier exists, its value and not the argument picks the amplitude variant.
    // Asking for kAmplitudeEnvelope while the switch reads 1 gives kAmplitudeHalfDamperEnvelope.
    if (m_halfDamper != nullptr && (type == kAmplitudeEnvelope || type == kAmplitudeHalfDamperEnvelope)) {
        const EnvType following = m_halfDamper->getValue() != 0 ? kAmplitudeHalfDamperEnvelope : kAmplitudeEnvelope;
        if (following == m_type)
            return;
        m_type = following;
    } else {
        m_type = type;
    }
    // The build functions append, so the old points have to go first or they would appear twice.
    ClearPoints();
    buildPoints();
}

void CEnvelopeEdit::setAmplituedKind(int kind)
{
    // Only an amplitude graph follows the switch; a drum or pitch graph
    // that keeps the watcher of an earlier address stays what it is.
    if (!isAmplitude())
        return;
    // A change between two nonzero values keeps the variant, so the points are not rebuilt for it.
    if ((kind == 0 && m_type == kAmplitudeEnvelope) || (kind != 0 && m_type == kAmplitudeHalfDamperEnvelope))
        return;
    m_type = kind != 0 ? kAmplitudeHalfDamperEnvelope : kAmplitudeEnvelope;
    ClearPoints();
    amplitudeInitGraph();
}

void CEnvelopeEdit::setNamedAddress(const QString& namedAddress)
{
    if (!isAmplitude()) {
        CGraphEdit::setNamedAddress(namedAddress);
        return;
    }
    if (m_halfDamper != nullptr) {
        // deleteLater() leaves the old notifier alive until the event loop runs, so it is
        // unregistered and disconnected first; otherwise it could still switch the graph to the
        // variant of the old address.
        m_halfDamper->unregisterEverywhere();
        m_halfDamper->disconnect(this);
        m_halfDamper->deleteLater();
        m_halfDamper = nullptr;
    }
    // The last entry is the address of the switch and the rest belong to the graph: "A;B;C" gives
    // C to the switch and "A;B" to the base class. Keeping empty parts preserves positions, which
    // matters because points are built by index.
    QStringList entries = namedAddress.split(QLatin1Char(';'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    const QString halfDamper = entries.takeLast();
    m_halfDamper = new CSimpleNotifier(this);
    m_halfDamper->setAlwaysUpdate(true);
    // Connected before the address is set, so a value signalled while the address is being set is
    // not missed.
    connect(m_halfDamper, &CSimpleNotifier::valueChanged, this, &CEnvelopeEdit::setAmplituedKind);
    m_halfDamper->setNamedAddress(halfDamper);
    CGraphEdit::setNamedAddress(entries.join(QLatin1Char(';')));
}

void CEnvelopeEdit::polish()
{
    CGraphEdit::polish();
    ClearPoints();
    buildPoints();
}

void CEnvelopeEdit::buildPoints()
{
    switch (m_type) {
    case kPitchEnvelope:
    case kFilterEnvelope:
        pitchFilterInitGraph();
        break;
    case kAmplitudeEnvelope:
    case kAmplitudeHalfDamperEnvelope:
        amplitudeInitGraph();
        break;
    case kDrumAmplitudeEnvelope:
        drumAmplitudeInitGraph();
        break;
    }
}

void CEnvelopeEdit::pitchFilterInitGraph()
{
    GraphPoint point;
    // Notifiers come in x, y pairs: four of them give the points (0, 1) and (2, 3). An x without a
    // following y adds no point.
    for (int i = 0; i < m_notifiers.size(); ++i) {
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

void CEnvelopeEdit::amplitudeInitGraph()
{
    const int n = static_cast<int>(m_notifiers.size());
    GraphPoint point;
    // The first point has only a y, the following ones are x, y pairs, and the last notifier is
    // held back. With nine notifiers the points are y 0, then (1, 2), (3, 4), (5, 6), and x 7
    // alone, which is added by the check for i == n - 2.
    for (int i = 0; i <= n - 2; ++i) {
        if (i % 2 == 0) {
            point.yNotifier = m_notifiers.at(i);
            AddPoint(point);
            point = GraphPoint();
        } else {
            point.xNotifier = m_notifiers.at(i);
            if (i == n - 2) {
                AddPoint(point);
                point = GraphPoint();
            }
        }
    }
    // The notifier held back by the loop becomes a further point in this variant only; with nine
    // notifiers it is index 8 and point 5.
    if (m_type == kAmplitudeHalfDamperEnvelope && n > 0) {
        GraphPoint sustain;
        sustain.xNotifier = m_notifiers.last();
        AddPoint(sustain);
    }
    connectMemAPI();
}

void CEnvelopeEdit::drumAmplitudeInitGraph()
{
    // Index 5 is the highest one read, so fewer than six notifiers give no points at all. Indexes
    // 0 and 2 take no part in the graph.
    if (m_notifiers.size() > 5) {
        GraphPoint attack;
        attack.xNotifier = m_notifiers.at(1);
        AddPoint(attack);
        GraphPoint decay1;
        decay1.xNotifier = m_notifiers.at(3);
        decay1.yNotifier = m_notifiers.at(4);
        AddPoint(decay1);
        GraphPoint decay2;
        decay2.xNotifier = m_notifiers.at(5);
        AddPoint(decay2);
    }
    connectMemAPI();
}

void CEnvelopeEdit::UpdatePoints(CGraphEdit::PointList& points)
{
    const int h = graphHeight();
    const int w =
        (m_type == kPitchEnvelope || m_type == kFilterEnvelope) ? kSegmentWidthPitchFilter : kSegmentWidthAmplitude;
    int x = 2;
    for (int i = 0; i < points.size(); ++i) {
        GraphPoint& point = points[i];
        point.screenX = x + scaleXPos(point, 0, w);
        // The minimum maps to h - 4 and the maximum to 2: with h = 100 the maximum gives 96 - 94 =
        // 2. An empty range would divide by zero, so it goes to the bottom level.
        point.screenY = point.yMin == point.yMax
                            ? h - 4
                            : (h - 4) + (point.yValue - point.yMin) * (6 - h) / (point.yMax - point.yMin);
        x = point.screenX;
        if (m_type == kDrumAmplitudeEnvelope) {
            if (i == 0)
                point.screenY = 2;
            else if (i == 2)
                point.screenY = h - 4;
        }
        // Makes room for the flat sustain line that DrawLines() adds after point 3; both must use
        // the same stretch.
        if (i == 3)
            x += kSustainStretch;
        if (isAmplitude() && i == 0)
            point.screenX = 2;
        // Point 4 ends at the bottom, and x goes back to the end of the sustain line so that point
        // 5 is measured from there and not from point 4.
        if (m_type == kAmplitudeHalfDamperEnvelope && i == 4) {
            point.screenY = h - 4;
            x = points.at(3).screenX + kSustainStretch;
        }
    }
}

void CEnvelopeEdit::DrawLines(QPainter& painter, CGraphEdit::PointList& points)
{
    if (points.isEmpty())
        return;
    const int h = graphHeight();
    QPoint start(2, h - 4);
    int first = 0;
    if (isAmplitude()) {
        start = QPoint(points.at(0).screenX, points.at(0).screenY);
        first = 1;
    } else if (m_type == kPitchEnvelope || m_type == kFilterEnvelope) {
        start.setY(points.at(0).screenY);
    }

    // Fills the triangle between the end of the sustain line and points 4 and 5. It is painted
    // before the lines so that they stay on top, and save() and restore() keep their pen.
    if (m_type == kAmplitudeHalfDamperEnvelope && points.size() > 5) {
        QPolygon area;
        area << QPoint(points.at(3).screenX + kSustainStretch, points.at(3).screenY)
             << QPoint(points.at(4).screenX, points.at(4).screenY)
             << QPoint(points.at(5).screenX, points.at(5).screenY);
        QColor fill = lineColor();
        fill.setAlpha(m_alpha);
        if (!isEditable())
            fill = QColor(128, 128, 128);
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPolygon(area, Qt::OddEvenFill);
        painter.restore();
    }

    const GraphPoint& lastPoint = points.last();
    const bool decay2AtMax = lastPoint.xValue == lastPoint.xMax;
    for (int i = first; i < points.size(); ++i) {
        // With the last x at its maximum the final drum segment is left out; the level of the
        // point before it is drawn on to the right edge after the loop.
        if (m_type == kDrumAmplitudeEnvelope && i == 2 && decay2AtMax)
            break;
        const QPoint to(points.at(i).screenX, points.at(i).screenY);
        painter.drawLine(start, to);
        start = to;
        if (i == 3) {
            const QPoint sustainEnd(start.x() + kSustainStretch, start.y());
            painter.drawLine(start, sustainEnd);
            start = sustainEnd;
        }
        // Both release lines start at the end of the sustain line, so the start is moved back
        // before point 5 is drawn.
        if (m_type == kAmplitudeHalfDamperEnvelope && i == 4 && points.size() > 3)
            start = QPoint(points.at(3).screenX + kSustainStretch, points.at(3).screenY);
    }

    if (m_type == kPitchEnvelope || m_type == kFilterEnvelope) {
        painter.drawLine(QPoint(lastPoint.screenX, lastPoint.screenY), QPoint(width(), lastPoint.screenY));
    } else if (m_type == kDrumAmplitudeEnvelope && decay2AtMax && points.size() > 1) {
        const GraphPoint& held = points.at(points.size() - 2);
        painter.drawLine(QPoint(held.screenX, held.screenY), QPoint(width(), held.screenY));
    }
}

QList<IMemAPI::TSingleAddress> CEnvelopeEdit::getAddressList() const
{
    QList<IMemAPI::TSingleAddress> list;
    if (memAPI() == nullptr || !m_addressBound || !memAPIReady())
        return list;
    // The highlighted point takes precedence over the dragged one.
    const int f = m_highlightPoint != -1 ? m_highlightPoint : m_currentDragPoint;
    if (f < 0)
        return list;
    QList<int> indexes;
    switch (m_type) {
    case kPitchEnvelope:
    case kFilterEnvelope:
        indexes = {2 * f, 2 * f + 1};
        break;
    case kAmplitudeEnvelope:
    case kAmplitudeHalfDamperEnvelope:
        // Undoes the numbering of amplitudeInitGraph(): point 2 gives {3, 4}, point 4 gives {7}
        // and point 5 gives {8}.
        if (f == 0)
            indexes = {0};
        else if (f <= 3)
            indexes = {2 * f - 1, 2 * f};
        else
            indexes = {f + 3};
        break;
    case kDrumAmplitudeEnvelope:
        if (f == 0)
            indexes = {1};
        else if (f == 1)
            indexes = {3, 4};
        else
            indexes = {5};
        break;
    }
    for (const int i : std::as_const(indexes)) {
        // The indexes follow from the point number alone, so those beyond the bound notifiers are
        // dropped here.
        if (i >= 0 && i < m_notifiers.size())
            list.append(m_notifiers.at(i)->currentAddress());
    }
    return list;
}

QString CEnvelopeEdit::createValueText(int index)
{
    if (!validPoint(index))
        return QString();
    return createValueTextOf(m_points.at(index)).toUpper();
}
