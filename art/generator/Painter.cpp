/*
 * Turns a manifest row into a picture: the row's kind selects a painter from a table, and that
 * painter is called once for each cell of the grid. The shared drawing helpers come first: fonts,
 * text, raised and sunken boxes, arrows, headings and dials, along with the colours that go with a
 * control's state. Helpers that change the painter's settings save and restore them, so they can
 * be called in sequence without affecting one another. The kind table is filled on first use and
 * serves both the kind check and the drawing.
 */
#include "art/generator/Painter.h"

#include "art/generator/PaintKit.h"
#include "platform/utilities/FontSubstitutes.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace Art {

namespace Kit {

// Maps a strip's rows to states from the top: 0 is off, 1 on, 2 tracking. Any other row, negative
// ones included, counts as disabled.
State stateOfRow(int row)
{
    switch (row) {
    case 0:
        return State::Off;
    case 1:
        return State::On;
    case 2:
        return State::Tracking;
    default:
        return State::Disabled;
    }
}

// An index outside the list gets the last caption, so one caption can serve every cell: with {"A",
// "B"}, index 5 gives "B". An empty list must return first, because last() needs an element.
QString Cell::caption(int i) const
{
    if (row.captions.isEmpty()) {
        return QString();
    }
    return row.captions.value(i, row.captions.last());
}

namespace {

QFont makeFont(const char* family, int pixels, bool bold)
{
    QFont font(QString::fromLatin1(family));
    // Sizes are in pixels, not points, so the text height doesn't depend on the screen's
    // resolution.
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

} // namespace

QFont pageFont(int pixels, bool bold)
{
    return makeFont(NS_Utilities::kFontPage, pixels, bold);
}

QFont headerFont(int pixels, bool bold)
{
    return makeFont(NS_Utilities::kFontHeader, pixels, bold);
}

QFont monoFont(int pixels)
{
    return makeFont(NS_Utilities::kFontMono, pixels, false);
}

void text(QPainter& p, const QRectF& r, int flags, const QString& s, const QColor& colour, const QFont& font)
{
    p.save();
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, flags, s);
    p.restore();
}

// Shrinks the font one pixel at a time until the text fits, but not below 6 pixels, so a long text
// can still be wider than asked. A font already at 6 or less comes back unchanged.
QFont fitted(QFont font, const QString& s, qreal width)
{
    while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(s) > width) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    return font;
}

void bevel(QPainter& p, const QRectF& r, const QColor& face, qreal radius, bool sunken)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, sunken ? face.darker(115) : face.lighter(118));
    g.setColorAt(1.0, sunken ? face.lighter(105) : face.darker(112));
    // Half a pixel inwards puts the 1-pixel outline on pixel centres; on whole coordinates
    // antialiasing would smear it over two rows.
    const QRectF outer = r.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Colour::edge(), 1.0));
    p.setBrush(g);
    p.drawRoundedRect(outer, radius, radius);
    // The highlight under the top edge is left out on sunken boxes and on those lower than 6
    // pixels. It starts and ends a radius in, clear of the rounded corners.
    if (r.height() >= 6 && !sunken) {
        p.setPen(QPen(QColor(255, 255, 255, 40), 1.0));
        p.drawLine(QPointF(outer.left() + radius, outer.top() + 1.0),
                   QPointF(outer.right() - radius, outer.top() + 1.0));
    }
    p.restore();
}

void inset(QPainter& p, const QRectF& r, const QColor& fill, qreal radius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF outer = r.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Colour::edge(), 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(outer, radius, radius);
    p.setPen(QPen(QColor(255, 255, 255, 22), 1.0));
    p.drawLine(QPointF(outer.left() + radius, outer.bottom() + 0.0), QPointF(outer.right() - radius, outer.bottom()));
    p.restore();
}

// Points up for 0, right for 1, down for 2 and left for anything else. The base is s long and the
// height 0.6 of that, centred on c: s = 10 gives a base of 10 and a height of 6.
void triangle(QPainter& p, const QPointF& c, qreal s, int direction, const QColor& colour)
{
    const qreal h = s / 2.0;
    QPolygonF poly;
    switch (direction) {
    case 0:
        poly << QPointF(c.x() - h, c.y() + h * 0.6) << QPointF(c.x() + h, c.y() + h * 0.6)
             << QPointF(c.x(), c.y() - h * 0.6);
        break;
    case 1:
        poly << QPointF(c.x() - h * 0.6, c.y() - h) << QPointF(c.x() - h * 0.6, c.y() + h)
             << QPointF(c.x() + h * 0.6, c.y());
        break;
    case 2:
        poly << QPointF(c.x() - h, c.y() - h * 0.6) << QPointF(c.x() + h, c.y() - h * 0.6)
             << QPointF(c.x(), c.y() + h * 0.6);
        break;
    default:
        poly << QPointF(c.x() + h * 0.6, c.y() - h) << QPointF(c.x() + h * 0.6, c.y() + h)
             << QPointF(c.x() - h * 0.6, c.y());
        break;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(poly);
    p.restore();
}

void heading(QPainter& p, const QPointF& at, qreal width, const QString& s)
{
    const QFont font = pageFont(9, true);
    const QFontMetricsF metrics(font);
    const qreal textWidth = metrics.horizontalAdvance(s);
    text(p, QRectF(at.x(), at.y(), textWidth + 2, 12), Qt::AlignLeft | Qt::AlignVCenter, s, Colour::dim(), font);
    p.save();
    p.setPen(QPen(Colour::rule(), 1.0));
    // Rounded down to a whole pixel and then moved to its centre, so the rule stays one row thick:
    // at.y() = 20 gives 26.5.
    const qreal y = std::floor(at.y() + 6) + 0.5;
    // The rule starts 6 pixels after the text, so without this test a narrow heading would get a
    // stub or a line running backwards.
    if (width > textWidth + 10) {
        p.drawLine(QPointF(at.x() + textWidth + 6, y), QPointF(at.x() + width, y));
    }
    p.restore();
}

QColor faceOf(State s)
{
    switch (s) {
    case State::Off:
        return Colour::face();
    case State::On:
        return Colour::accent();
    case State::Tracking:
        return Colour::accentDark();
    case State::Disabled:
        return Colour::raised();
    }
    return Colour::face();
}

// The text colour to lay over faceOf() for the same state; the lit accent face takes a near-black
// ink.
QColor inkOf(State s)
{
    switch (s) {
    case State::Off:
        return Colour::dim();
    case State::On:
        return QColor(0x1a, 0x0c, 0x0c);
    case State::Tracking:
        return Colour::text();
    case State::Disabled:
        return Colour::faint();
    }
    return Colour::dim();
}

namespace {

// Qt measures arcs in 1/16 degree counter-clockwise from three o'clock.
int qtAngle(qreal clockwiseFromTop)
{
    // For example 0 (top) gives 1440, 90 (right) gives 0 and -150 (lower left) gives 3840.
    return static_cast<int>(std::lround((90.0 - clockwiseFromTop) * 16.0));
}

} // namespace

// Angles are degrees clockwise from the top, and the track runs from -150 to 150. The lit arc goes
// from `from` to `angle`, so a `from` of 0 makes a dial that fills to either side of the middle.
void dial(QPainter& p, const QPointF& c, qreal d, qreal angle, qreal from, bool lit, bool disabled)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const qreal radius = d / 2.0;
    const qreal trackWidth = std::max(1.6, d / 9.0);
    const qreal arcRadius = radius - trackWidth / 2.0 - 0.3;
    const QRectF arcRect(c.x() - arcRadius, c.y() - arcRadius, 2 * arcRadius, 2 * arcRadius);

    // The track, then the lit part of it.
    QPen track(QColor(0x0c, 0x0d, 0x0f), trackWidth, Qt::SolidLine, Qt::FlatCap);
    p.setPen(track);
    // A negative span runs clockwise in Qt, here over 300 degrees, which leaves the gap at the
    // bottom.
    p.drawArc(arcRect, qtAngle(-150.0), -300 * 16);
    if (lit && !disabled && std::abs(angle - from) > 0.01) {
        QPen value(Colour::accent(), trackWidth, Qt::SolidLine, Qt::FlatCap);
        p.setPen(value);
        p.drawArc(arcRect, qtAngle(from), -static_cast<int>(std::lround((angle - from) * 16.0)));
    }

    // The body with its light from above.
    const qreal bodyRadius = radius - trackWidth - std::max(0.8, d / 22.0);
    QRadialGradient g(QPointF(c.x() - bodyRadius * 0.35, c.y() - bodyRadius * 0.45), bodyRadius * 1.6);
    g.setColorAt(0.0, disabled ? QColor(0x3a, 0x3c, 0x40) : QColor(0x5c, 0x62, 0x6b));
    g.setColorAt(1.0, disabled ? QColor(0x1c, 0x1d, 0x20) : QColor(0x1f, 0x22, 0x27));
    p.setPen(QPen(Colour::edge(), 1.0));
    p.setBrush(g);
    p.drawEllipse(c, bodyRadius, bodyRadius);

    // The pointer.
    const qreal rad = angle * M_PI / 180.0;
    // Screen y grows downwards, hence the minus: angle 0 gives (0, -1), straight up, and 90 gives
    // (1, 0).
    const QPointF dir(std::sin(rad), -std::cos(rad));
    const QColor pointer = disabled ? Colour::faint() : Colour::text();
    p.setPen(QPen(pointer, std::max(1.2, d / 15.0), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + dir * (bodyRadius * 0.25), c + dir * (bodyRadius * 0.9));
    p.restore();
}

} // namespace Kit

namespace {

using Kit::CellPainter;

const QHash<QString, CellPainter>& painters()
{
    static const QHash<QString, CellPainter> table = [] {
        QHash<QString, CellPainter> all;
        // Inserting a kind that is already there replaces its painter, so kind names must be
        // unique across both add functions.
        auto add = [&all](const char* kind, CellPainter painter) { all.insert(QString::fromLatin1(kind), painter); };
        Kit::addControlKinds(add);
        Kit::addPanelKinds(add);
        return all;
    }();
    return table;
}

} // namespace

bool knownKind(const QString& kind)
{
    return painters().contains(kind);
}

QImage drawPicture(const ManifestRow& row, QString& error)
{
    const auto it = painters().constFind(row.kind);
    if (it == painters().constEnd()) {
        error = QStringLiteral("line %1: %2: unknown kind \"%3\"").arg(row.line).arg(row.path, row.kind);
        return QImage();
    }
    QImage image(row.width, row.height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is returned; an image shouldn't be
        // handed on while a painter is still active on it.
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        for (int r = 0; r < row.rows; ++r) {
            for (int c = 0; c < row.columns; ++c) {
                p.save();
                p.translate(c * row.cellWidth(), r * row.cellHeight());
                // Set after the translation, so the clip is in the cell's own coordinates and
                // keeps a drawing from spilling into its neighbours. The save and restore around
                // each cell stop offsets and clips from adding up.
                p.setClipRect(0, 0, row.cellWidth(), row.cellHeight());
                Kit::Cell cell{p, row, r, c, row.cellWidth(), row.cellHeight()};
                (*it)(cell);
                p.restore();
            }
        }
    }
    return image;
}

} // namespace Art
