// The controls: knobs, levers, switches, buttons, arrows, thumbs, LEDs and
// the small symbols drawn on them. Each draws one sub-image (one state or
// one frame) into its cell.

#include "art/generator/PaintKit.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>

namespace Art::Kit {

namespace {

// Where the frame stands in its strip, from 0 for the first to 1 for the last: frame 2 of 5 gives
// 2 / 4 = 0.5. A strip of one frame gives 0 instead of dividing by zero.
qreal frameFraction(const Cell& c)
{
    return c.row.rows > 1 ? static_cast<qreal>(c.r) / (c.row.rows - 1) : 0.0;
}

// Knob strips: frame k points at -150 + 300 k / (frames - 1) degrees.
void knob(Cell& c)
{
    // The first caption picks the style: "center" starts the arc at 0 degrees instead of -150,
    // "indicator" leaves it unlit and "disabled" is passed on to dial; another caption gives the
    // plain lit knob.
    const QString style = c.caption(0);
    // With 61 frames each step is 5 degrees, so frame 30 points straight up at 0.
    const qreal angle = -150.0 + 300.0 * frameFraction(c);
    const bool disabled = style == QLatin1String("disabled");
    const bool lit = style != QLatin1String("indicator");
    const qreal from = style == QLatin1String("center") ? 0.0 : -150.0;
    const qreal d = std::min(c.w, c.h);
    dial(c.p, QPointF(c.w / 2.0, c.h / 2.0), d, angle, from, lit, disabled);
}

// The enlarged knob that pops up while a knob is dragged; the widget writes
// the value into the label box at (22, 76, 51, 12).
void knobPopup(Cell& c)
{
    QPainter& p = c.p;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Colour::edge(), 1.0));
    p.setBrush(QColor(0x1b, 0x1d, 0x21, 235));
    p.drawRoundedRect(QRectF(0.5, 0.5, c.w - 1.0, c.h - 1.0), 6, 6);
    // A fixed height: the ticks reach down to 39 + 34 = 73 at most, clear of the label box that
    // starts at 76.
    const QPointF centre(c.w / 2.0, 39.0);
    // Scale ticks around the dial.
    p.setPen(QPen(Colour::faint(), 1.0));
    for (int i = 0; i <= 10; ++i) {
        // Eleven ticks, 30 degrees apart, from -150 to 150, the range the pointer sweeps.
        const qreal a = (-150.0 + 30.0 * i) * M_PI / 180.0;
        // Angles run clockwise from straight up. y grows downwards on the picture, so the cosine
        // is negated: 0 degrees gives (0, -1) and 90 gives (1, 0).
        const QPointF dir(std::sin(a), -std::cos(a));
        p.drawLine(centre + dir * 31.0, centre + dir * 34.0);
    }
    p.restore();
    dial(p, centre, 58.0, -150.0 + 300.0 * frameFraction(c), -150.0, true, false);
    inset(p, QRectF(22, 76, 51, 12), Colour::lcd(), 2.0);
}

// Levers: the caption holds the angle of the first and the last frame in
// the effect editors' measure (180 = straight up).
void lever(Cell& c)
{
    QPainter& p = c.p;
    const QStringList range = c.caption(0).split(QLatin1Char(' '));
    const qreal first = range.value(0).toDouble();
    const qreal last = range.value(1).toDouble();
    const QPointF pivot(18.5, 20.5);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The current position's mark, lit; the faceplate prints the marks of
    // every position the editor's lever has (a strip may hold more frames
    // than one editor uses).
    const qreal a = (first + (last - first) * frameFraction(c) - 180.0) * M_PI / 180.0;
    // Taking off 180 turned the caption's measure into degrees from straight up. With "120 240"
    // and five frames, frame 0 leans 60 degrees left, frame 2 stands upright and frame 4 leans 60
    // right.
    const QPointF dir(std::sin(a), -std::cos(a));
    p.setPen(Qt::NoPen);
    p.setBrush(Colour::accent());
    p.drawEllipse(pivot + dir * 18.0, 1.6, 1.6);
    QRadialGradient base(pivot - QPointF(2, 2), 9);
    base.setColorAt(0, QColor(0x50, 0x55, 0x5d));
    base.setColorAt(1, QColor(0x1d, 0x1f, 0x23));
    p.setPen(QPen(Colour::edge(), 1.0));
    p.setBrush(base);
    p.drawEllipse(pivot, 7.0, 7.0);
    p.setPen(QPen(QColor(0xb8, 0xbd, 0xc4), 3.0, Qt::SolidLine, Qt::RoundCap));
    // The order layers the lever: shaft over base, then the round tip at 13.5 over the shaft's end
    // at 13.
    p.drawLine(pivot + dir * 3.0, pivot + dir * 13.0);
    p.setPen(QPen(Colour::edge(), 1.0));
    p.setBrush(Colour::accent());
    p.drawEllipse(pivot + dir * 13.5, 3.2, 3.2);
    p.restore();
}

// Slide switches: frame k shows the thumb at position k of the slot.
void slide(Cell& c)
{
    QPainter& p = c.p;
    inset(p, QRectF(0, 3, c.w, 7), Colour::deep(), 3.0);
    const int thumbWidth = c.w > 30 ? 10 : 12;
    // The thumb's travel is the cell less its own width, so it stays inside: a 40 px cell has a 10
    // px thumb, and frame 1 of 3 puts it at (40 - 10) * 0.5 = 15.
    const qreal x = (c.w - thumbWidth) * frameFraction(c);
    bevel(p, QRectF(x, 1, thumbWidth, 11), Colour::faceLight(), 2.0);
    p.save();
    p.setPen(QPen(Colour::accent(), 1.0));
    p.drawLine(QPointF(x + thumbWidth / 2.0, 3.5), QPointF(x + thumbWidth / 2.0, 9.5));
    p.restore();
}

// A pill switch: an LED bar and, when there is room, the state's caption.
void switchPill(Cell& c)
{
    QPainter& p = c.p;
    const State s = c.state();
    // On takes the plain face and leaves the lighting to the LED bar; the other states use faceOf.
    // Tracking is also drawn lit, but with bevel's last flag set.
    bevel(p, c.rect(), s == State::On ? Colour::face() : faceOf(s), 2.0, s == State::Tracking);
    const bool on = s == State::On || s == State::Tracking;
    const QString caption = c.captionFor(s);
    // A cell under 10 px high, or a state without a caption, gets a bar across its width instead
    // of the small LED and text.
    if (c.h >= 10 && !caption.isEmpty()) {
        const QRectF led(3, (c.h - 3) / 2.0, 4, 3);
        p.fillRect(led, on ? Colour::accent() : Colour::accentDeep());
        text(p, QRectF(8, 0, c.w - 9, c.h), Qt::AlignCenter, caption, on ? Colour::text() : Colour::dim(),
             pageFont(std::min(8, c.h - 2), true));
    } else {
        p.fillRect(QRectF(3, (c.h - 3) / 2.0, c.w - 6, 3), on ? Colour::accent() : Colour::accentDeep());
    }
}

// A push button with its caption: up, then held down (lit).
void button(Cell& c)
{
    const State s = c.state();
    // Disabled counts as up: it keeps the normal face and dims just the caption.
    const bool down = s == State::On || s == State::Tracking;
    bevel(c.p, c.rect(), down ? Colour::accentDark() : Colour::face(), 2.5, down);
    const QRectF r = c.rect().translated(0, down ? 1 : 0);
    // The size is at most 9 and leaves 4 px of the height free, so a 12 px button starts from 8;
    // fitted then works with 5 px less than the width.
    text(c.p, r, Qt::AlignCenter, c.caption(0), s == State::Disabled ? Colour::faint() : Colour::text(),
         fitted(pageFont(std::min(9, c.h - 4), true), c.caption(0), c.w - 5));
}

// A toggle: its caption per state, the on state lit.
void toggle(Cell& c)
{
    const State s = c.state();
    bevel(c.p, c.rect(), s == State::On ? Colour::accent() : Colour::face(), 2.5, s == State::Tracking);
    text(c.p, c.rect(), Qt::AlignCenter, c.captionFor(s), s == State::On ? inkOf(s) : Colour::dim(),
         fitted(pageFont(std::min(9, c.h - 4), true), c.captionFor(s), c.w - 5));
}

void check(Cell& c)
{
    QPainter& p = c.p;
    // The box is the largest square that fits, centred: a 20 x 12 cell gets a 12 px box starting
    // at x = 4.
    const qreal side = std::min(c.w, c.h);
    const QRectF box((c.w - side) / 2.0, (c.h - side) / 2.0, side, side);
    inset(p, box, Colour::deep(), 1.5);
    const State s = c.state();
    if (s == State::On || s == State::Tracking) {
        // The mark keeps 3.5 px from the box's edge from 12 px up and 2 px below that, so a 12 px
        // box holds a 5 px mark.
        const qreal m = side >= 12 ? 3.5 : 2.0;
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(s == State::On ? Colour::accent() : Colour::accentDark());
        p.drawRoundedRect(box.adjusted(m, m, -m, -m), 1.0, 1.0);
        p.restore();
    }
}

void closeBox(Cell& c)
{
    QPainter& p = c.p;
    // Anything but Off is drawn down, Disabled included.
    const bool down = c.state() != State::Off;
    bevel(p, c.rect(), down ? Colour::accentDark() : Colour::face(), c.w / 2.0, down);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(down ? Colour::text() : Colour::dim(), 1.8, Qt::SolidLine, Qt::RoundCap));
    const qreal m = c.w * 0.33;
    p.drawLine(QPointF(m, m), QPointF(c.w - m, c.h - m));
    p.drawLine(QPointF(c.w - m, m), QPointF(m, c.h - m));
    p.restore();
}

// A tab: dark while not chosen, a lit top edge and bright text when chosen.
void tab(Cell& c)
{
    QPainter& p = c.p;
    const State s = c.state();
    const bool on = s == State::On;
    // The path is left open at the bottom: the fill closes it on its own, but no line is drawn
    // there, so the tab runs into what lies beneath. The half pixels put the 1 px pen on whole
    // pixels.
    QPainterPath path;
    path.moveTo(0.5, c.h);
    path.lineTo(0.5, 2.5);
    path.quadTo(0.5, 0.5, 2.5, 0.5);
    path.lineTo(c.w - 2.5, 0.5);
    path.quadTo(c.w - 0.5, 0.5, c.w - 0.5, 2.5);
    path.lineTo(c.w - 0.5, c.h);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Colour::edge(), 1.0));
    p.setBrush(on ? Colour::face() : Colour::raised());
    p.drawPath(path);
    if (on) {
        p.fillRect(QRectF(1, 1, c.w - 2, 2), Colour::accent());
    }
    p.restore();
    text(p, c.rect().adjusted(0, 1, 0, 0), Qt::AlignCenter, c.caption(0), on ? Colour::text() : Colour::dim(),
         fitted(pageFont(std::min(9, c.h - 3), true), c.caption(0), c.w - 3));
}

// Tree entries: the page name; chosen, a lit bar at the left.
void treeItem(Cell& c, bool edited)
{
    QPainter& p = c.p;
    const bool on = c.state() == State::On;
    // An entry not chosen paints no background, so what the cell already holds shows through.
    if (on) {
        p.fillRect(c.rect(), Colour::face());
        p.fillRect(QRectF(0, 0, 3, c.h), Colour::accent());
    }
    if (edited) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(Colour::accent());
        p.drawEllipse(QPointF(c.w - 8, c.h / 2.0), 2.2, 2.2);
        p.restore();
    }
    text(p, QRectF(10, 0, c.w - 22, c.h), Qt::AlignLeft | Qt::AlignVCenter, c.caption(0),
         on ? Colour::text() : (edited ? Colour::text() : Colour::dim()), pageFont(9));
}

void selectBar(Cell& c)
{
    QPainter& p = c.p;
    const bool on = c.state() == State::On;
    bevel(p, c.rect(), on ? Colour::accentDark() : Colour::raised(), 1.5);
    // The chosen line and the pointer line sit on opposite edges, so a bar can show both.
    if (on) {
        p.fillRect(QRectF(1, c.h - 2, c.w - 2, 1), Colour::accent());
    }
    // A second column is the bar under the pointer: a lit top edge.
    if (c.c > 0) {
        p.fillRect(QRectF(1, 1, c.w - 2, 1), Colour::accent());
    }
    text(p, c.rect().adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, c.caption(0),
         on ? Colour::text() : Colour::dim(), pageFont(9, true));
}

void partSelect(Cell& c)
{
    const bool on = c.state() == State::On;
    bevel(c.p, c.rect(), on ? Colour::accent() : Colour::face(), 2.0, c.state() == State::Tracking);
}

// Shared by mute and solo, which differ in the lit colour that addControlKinds passes in. Lit, the
// caption turns near black to stand out against it.
void muteSolo(Cell& c, const QColor& lit)
{
    const State s = c.state();
    const bool on = s == State::On;
    bevel(c.p, c.rect(), on ? lit : Colour::face(), 2.0, s == State::Tracking);
    text(c.p, c.rect(), Qt::AlignCenter, c.caption(0), on ? QColor(0x14, 0x10, 0x0c) : Colour::dim(),
         pageFont(std::min(9, c.h - 3), true));
}

void midiSocket(Cell& c)
{
    QPainter& p = c.p;
    const bool on = c.state() == State::On;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF centre(c.w / 2.0, c.h / 2.0);
    // One pixel is kept free for the 1.5 px outline, half of which falls outside the radius.
    const qreal r = std::min(c.w, c.h) / 2.0 - 1.0;
    p.setPen(QPen(on ? Colour::accent() : Colour::faint(), 1.5));
    p.setBrush(Colour::deep());
    p.drawEllipse(centre, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? Colour::accent() : Colour::dim());
    for (int i = 0; i < 5; ++i) {
        // Five pins over the upper half, from -90 to 90 degrees in steps of 45; pin 2 is at the
        // top.
        const qreal a = (-90.0 + 45.0 * i) * M_PI / 180.0;
        p.drawEllipse(centre + QPointF(std::sin(a), -std::cos(a)) * (r * 0.55), 1.0, 1.0);
    }
    p.restore();
}

void led(Cell& c)
{
    QPainter& p = c.p;
    const bool on = c.state() == State::On;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF centre(c.w / 2.0, c.h / 2.0);
    const qreal r = std::min(c.w, c.h) / 2.0 - 0.5;
    QRadialGradient g(centre - QPointF(r * 0.3, r * 0.3), r * 1.4);
    g.setColorAt(0, on ? QColor(0xff, 0xc0, 0xb0) : QColor(0x5a, 0x2a, 0x2a));
    g.setColorAt(0.5, on ? Colour::accent() : QColor(0x3a, 0x1a, 0x1a));
    g.setColorAt(1, on ? Colour::accentDark() : QColor(0x22, 0x10, 0x10));
    p.setPen(QPen(Colour::edge(), 0.8));
    p.setBrush(g);
    p.drawEllipse(centre, r, r);
    p.restore();
}

// A lit edit-flag lamp; the big ones carry their letter.
void editLed(Cell& c)
{
    QPainter& p = c.p;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Colour::edge(), 0.8));
    p.setBrush(Colour::accent());
    p.drawRoundedRect(QRectF(0.5, 0.5, c.w - 1.0, c.h - 1.0), 1.5, 1.5);
    p.restore();
    // Below 9 px the letter is left out and the lamp stays blank.
    if (c.w >= 9) {
        text(p, c.rect(), Qt::AlignCenter, c.caption(0), QColor(0x1a, 0x0c, 0x0c), pageFont(8, true));
    }
}

// Small symbol buttons (waves, EQ shapes, templates): the face shows the
// state, the symbol is drawn by fn in the face's inner rectangle.
void symbolButton(Cell& c, const std::function<void(QPainter&, const QRectF&, const QColor&)>& fn)
{
    const State s = c.state();
    const bool on = s == State::On;
    bevel(c.p, c.rect(), on ? Colour::accentDark() : Colour::face(), 2.0, s == State::Tracking);
    // save and restore let fn set any pen or brush without passing it on to what is drawn next.
    c.p.save();
    c.p.setRenderHint(QPainter::Antialiasing, true);
    // fn runs before this returns, so callers may capture their locals by reference.
    fn(c.p, c.rect().adjusted(4, 3, -4, -3), on ? Colour::text() : Colour::dim());
    c.p.restore();
}

// One cycle as 49 points, t from 0 to 1. y runs from -1 to 1 and is turned over for the picture,
// so 1 lands on the rectangle's top and -1 on its bottom. A name that no branch knows falls
// through to the user steps.
QPolygonF waveShape(const QString& wave, const QRectF& r)
{
    QPolygonF poly;
    const int n = 48;
    // A fixed start makes the random levels the same on each run, so the drawn picture is
    // repeatable. The arithmetic is unsigned, where overflow wraps and is well defined.
    unsigned seed = 7;
    qreal held = 0;
    for (int i = 0; i <= n; ++i) {
        const qreal t = static_cast<qreal>(i) / n; // one cycle
        qreal y = 0;
        if (wave == QLatin1String("tri")) {
            // 0 up to 1 at a quarter, down to -1 at three quarters and back to 0.
            y = t < 0.25 ? t * 4 : (t < 0.75 ? 2 - t * 4 : t * 4 - 4);
        } else if (wave == QLatin1String("tri+")) {
            y = t < 0.5 ? t * 2 : 2 - t * 2;
        } else if (wave == QLatin1String("sawup")) {
            y = t * 2 - 1;
        } else if (wave == QLatin1String("sawdown")) {
            y = 1 - t * 2;
        } else if (wave.startsWith(QLatin1String("squ"))) {
            // A half stands for plain "squ" and for any suffix not listed.
            qreal duty = 0.5;
            if (wave == QLatin1String("squ1/4")) {
                duty = 0.25;
            } else if (wave == QLatin1String("squ1/3")) {
                duty = 1.0 / 3.0;
            } else if (wave == QLatin1String("squ2/3")) {
                duty = 2.0 / 3.0;
            } else if (wave == QLatin1String("squ3/4")) {
                duty = 0.75;
            }
            // At 1/4, points 0 to 11 are high and point 12, t = 0.25, is the first low one; the
            // edge slopes across that one step.
            y = t < duty ? 1 : -1;
        } else if (wave == QLatin1String("trapezoid")) {
            // The slopes are 8 per cycle and the clamp cuts the tops: -1 at t = 0, 1 from 0.25 to
            // 0.75, and -1 again at 1.
            y = std::clamp(t < 0.5 ? t * 8 - 1 : 7 - t * 8, -1.0, 1.0);
        } else if (wave.startsWith(QLatin1String("s/h"))) {
            // A new level is drawn at point 0, so held is set before its first use; a name ending
            // in 1 then holds it for 8 points, another for 4.
            if (i % (wave.endsWith(QLatin1Char('1')) ? 8 : 4) == 0) {
                seed = seed * 1103515245u + 12345u;
                held = ((seed >> 16) % 200) / 100.0 - 1.0;
            }
            y = held;
        } else { // user: a few steps
            static constexpr std::array<qreal, 8> steps{0.2, 0.9, 0.5, -0.3, -0.9, -0.2, 0.6, 0.0};
            // t reaches 1 at the last point, which would index step 8; the limit keeps it on step
            // 7.
            y = steps[std::min<std::size_t>(static_cast<std::size_t>(t * 8), 7)];
        }
        poly << QPointF(r.left() + t * r.width(), r.center().y() - y * r.height() / 2.0);
    }
    return poly;
}

void wave(Cell& c)
{
    const QString name = c.caption(0);
    symbolButton(c, [&](QPainter& p, const QRectF& r, const QColor& ink) {
        p.setPen(QPen(ink, 1.2));
        p.drawPolyline(waveShape(name, r));
    });
}

void eqShape(Cell& c)
{
    const QString shape = c.caption(0);
    symbolButton(c, [&](QPainter& p, const QRectF& r, const QColor& ink) {
        QPainterPath path;
        const qreal base = r.bottom() - 1;
        const qreal top = r.top() + 1;
        if (shape == QLatin1String("peak")) {
            path.moveTo(r.left(), base);
            // Control points level with the ends make the curve leave and arrive flat, so the two
            // halves join in a smooth top.
            path.cubicTo(r.center().x() - 3, base, r.center().x() - 2, top, r.center().x(), top);
            path.cubicTo(r.center().x() + 2, top, r.center().x() + 3, base, r.right(), base);
        } else if (shape == QLatin1String("lowshelf")) {
            path.moveTo(r.left(), top);
            path.lineTo(r.center().x() - 3, top);
            path.cubicTo(r.center().x(), top, r.center().x(), base, r.center().x() + 3, base);
            path.lineTo(r.right(), base);
        } else {
            // Any other caption gets the high shelf, the low one mirrored.
            path.moveTo(r.left(), base);
            path.lineTo(r.center().x() - 3, base);
            path.cubicTo(r.center().x(), base, r.center().x(), top, r.center().x() + 3, top);
            path.lineTo(r.right(), top);
        }
        p.setPen(QPen(ink, 1.2));
        p.drawPath(path);
    });
}

// The step templates: sixteen little bars in the template's pattern.
void stepTemplate(Cell& c)
{
    const QString name = c.caption(0);
    symbolButton(c, [&](QPainter& p, const QRectF& r, const QColor& ink) {
        const int steps = 8;
        const qreal w = r.width() / steps;
        unsigned seed = 3;
        for (int i = 0; i < steps; ++i) {
            // The middle is also what an unknown name gets: value and middle line coincide and the
            // bar shrinks to the 1 px minimum below, a flat row.
            qreal v = 0.5; // -1..1 mapped to 0..1
            if (name == QLatin1String("min")) {
                v = 0.0;
            } else if (name == QLatin1String("max")) {
                v = 1.0;
            } else if (name == QLatin1String("sawup")) {
                // Rises from 1/8 at the first bar to 1 at the last; sawdown runs the same values
                // backwards.
                v = (i + 1.0) / steps;
            } else if (name == QLatin1String("sawdown")) {
                v = 1.0 - static_cast<qreal>(i) / steps;
            } else if (name == QLatin1String("odd")) {
                // Steps are counted from one, so the odd ones have an even index.
                v = i % 2 == 0 ? 1.0 : 0.0;
            } else if (name == QLatin1String("even")) {
                v = i % 2 == 1 ? 1.0 : 0.0;
            } else if (name == QLatin1String("random")) {
                seed = seed * 1103515245u + 12345u;
                v = ((seed >> 16) % 100) / 100.0;
            }
            const qreal mid = r.center().y();
            const qreal y = r.bottom() - v * r.height();
            // A bar runs from the middle line to its value: 1 fills the upper half, 0 the lower.
            // The offset and the reduced width leave a 1 px gap between neighbours.
            p.fillRect(QRectF(r.left() + i * w + 0.5, std::min(mid, y), w - 1.0, std::max(1.0, std::abs(y - mid))),
                       ink);
        }
    });
}

void quickSet(Cell& c)
{
    // Columns: off, on; rows: up, held down.
    const bool on = c.c == 1;
    // Read straight from the grid, not through state(), since the two flags are independent and
    // give four pictures.
    const bool down = c.r == 1;
    bevel(c.p, c.rect(), on ? Colour::accentDark() : Colour::face(), 2.0, down);
    text(c.p, c.rect().translated(0, down ? 1 : 0), Qt::AlignCenter, c.caption(0), on ? Colour::text() : Colour::dim(),
         fitted(pageFont(8, true), c.caption(0), c.w - 5));
}

// Spin arrows: column 0 a pair stacked up and down, column 1 side by side;
// row 0 nothing lit, row 1 the up or right arrow lit, row 2 the other.
void spin(Cell& c)
{
    QPainter& p = c.p;
    const bool vertical = c.c == 0;
    // first is the arrow lit in row 1 (up, or right), second the one lit in row 2; side by side,
    // first is therefore the right half.
    const QRectF first = vertical ? QRectF(0, 0, c.w, c.h / 2.0) : QRectF(c.w / 2.0, 0, c.w / 2.0, c.h);
    const QRectF second = vertical ? QRectF(0, c.h / 2.0, c.w, c.h / 2.0) : QRectF(0, 0, c.w / 2.0, c.h);
    bevel(p, first, c.r == 1 ? Colour::accentDark() : Colour::face(), 1.5, c.r == 1);
    bevel(p, second, c.r == 2 ? Colour::accentDark() : Colour::face(), 1.5, c.r == 2);
    const qreal size = std::min(first.width(), first.height()) * 0.55;
    // triangle takes its direction as 0 up, 1 right, 2 down, 3 left; the other painters here use
    // the same numbers.
    triangle(p, first.center(), size, vertical ? 0 : 1, c.r == 1 ? Colour::accent() : Colour::text());
    triangle(p, second.center(), size, vertical ? 2 : 3, c.r == 2 ? Colour::accent() : Colour::text());
}

// A horizontal pair of arrows (left, right); row 1 right lit, row 2 left.
void spinHorizontal(Cell& c)
{
    QPainter& p = c.p;
    const QRectF left(0, 0, c.w / 2.0, c.h);
    const QRectF right(c.w / 2.0, 0, c.w / 2.0, c.h);
    bevel(p, right, c.r == 1 ? Colour::accentDark() : Colour::face(), 1.5, c.r == 1);
    bevel(p, left, c.r == 2 ? Colour::accentDark() : Colour::face(), 1.5, c.r == 2);
    triangle(p, right.center(), c.h * 0.55, 1, c.r == 1 ? Colour::accent() : Colour::text());
    triangle(p, left.center(), c.h * 0.55, 3, c.r == 2 ? Colour::accent() : Colour::text());
}

// List scroll arrows: the upper half normally, the lower half while active.
void listArrow(Cell& c, int direction)
{
    const bool active = c.r == 1;
    c.p.fillRect(c.rect(), active ? Colour::accentDeep() : Colour::raised());
    // The dividing line goes along the bottom for an up arrow and along the top for a down arrow.
    c.p.fillRect(QRectF(0, direction == 0 ? c.h - 1 : 0, c.w, 1), Colour::edge());
    triangle(c.p, c.rect().center(), std::min(8.0, c.h * 1.1), direction, active ? Colour::accent() : Colour::dim());
}

// Long arrows (transfer direction), off then on.
void longArrow(Cell& c, bool right)
{
    QPainter& p = c.p;
    const QColor ink = c.r == 1 ? Colour::accent() : Colour::faint();
    const qreal y = c.h / 2.0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(ink, 1.5));
    // The line stops 5 px short on the side of the head, so it does not run through the tip. In a
    // 30 px cell the right arrow's line ends at 25 and its head is centred on 26.5.
    p.drawLine(QPointF(right ? 1 : 5, y), QPointF(right ? c.w - 5 : c.w - 1, y));
    p.restore();
    triangle(p, QPointF(right ? c.w - 3.5 : 3.5, y), std::min(c.h - 1.0, 6.0), right ? 1 : 3, ink);
}

void direction(Cell& c)
{
    QPainter& p = c.p;
    const bool on = c.r == 1;
    inset(p, c.rect(), Colour::deep(), 2.0);
    // The caption is written "from > to", blanks included; without that separator the right text
    // is empty.
    const QStringList ends = c.caption(0).split(QLatin1String(" > "));
    const QFont font = pageFont(8, true);
    text(p, QRectF(2, 0, 24, c.h), Qt::AlignCenter, ends.value(0), on ? Colour::text() : Colour::dim(), font);
    text(p, QRectF(c.w - 28, 0, 26, c.h), Qt::AlignCenter, ends.value(1), on ? Colour::text() : Colour::dim(), font);
    const QColor ink = on ? Colour::accent() : Colour::faint();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(ink, 1.5));
    // Fits between the two texts: from 27 to w - 32, the head just beyond. The cell must be wider
    // than 59 px for the line to have any length.
    p.drawLine(QPointF(27, c.h / 2.0), QPointF(c.w - 32, c.h / 2.0));
    p.restore();
    triangle(p, QPointF(c.w - 31, c.h / 2.0), 7, 1, ink);
}

void squareArrow(Cell& c, int direction)
{
    const bool down = c.r == 1;
    bevel(c.p, c.rect(), down ? Colour::accentDark() : Colour::face(), 1.5, down);
    triangle(c.p, c.rect().center(), std::min(c.w, c.h) * 0.5, direction, down ? Colour::accent() : Colour::text());
}

// Pieces 0 to 2 add their own detail to a body that they share, side edges included, so they join
// without a seam when stacked; the filler, 3, is that body and nothing more.
void handlePiece(Cell& c, int piece /*0 top 1 bottom 2 grip 3 filler*/)
{
    QPainter& p = c.p;
    const QColor face = Colour::faceLight();
    p.fillRect(QRectF(1, 0, c.w - 2, c.h), face);
    p.fillRect(QRectF(0, 0, 1, c.h), Colour::edge());
    p.fillRect(QRectF(c.w - 1, 0, 1, c.h), Colour::edge());
    if (piece == 0) {
        p.fillRect(QRectF(0, 0, c.w, 1), Colour::edge());
        p.fillRect(QRectF(1, 1, c.w - 2, 1), face.lighter(130));
    } else if (piece == 1) {
        p.fillRect(QRectF(0, c.h - 1, c.w, 1), Colour::edge());
    } else if (piece == 2) {
        // Grip lines at 1.5, 4 and 6.5, so the piece needs about 8 px of height.
        for (int i = 0; i < 3; ++i) {
            p.fillRect(QRectF(3, 1.5 + i * 2.5, c.w - 6, 1), Colour::face().darker(130));
        }
    }
}

void plusMinus(Cell& c, bool plus)
{
    const bool down = c.r == 1;
    bevel(c.p, c.rect(), down ? Colour::accentDark() : Colour::face(), 1.5, down);
    const QColor ink = down ? Colour::accent() : Colour::text();
    const qreal m = c.w / 2.0;
    c.p.fillRect(QRectF(3, m - 0.5, c.w - 6, 1.5), ink);
    if (plus) {
        c.p.fillRect(QRectF(m - 0.75, 3, 1.5, c.h - 6), ink);
    }
}

// Library folders: closed, open, closed highlighted, open highlighted.
void folder(Cell& c)
{
    QPainter& p = c.p;
    const bool open = c.r % 2 == 1;
    const bool highlighted = c.r >= 2;
    const QColor body = highlighted ? Colour::accent() : QColor(0xc9, 0xa2, 0x5c);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Colour::edge(), 0.8));
    // The darker back goes down first; the front, closed or tilted open, then covers its lower
    // part.
    p.setBrush(body.darker(125));
    p.drawRect(QRectF(0.5, 2.5, c.w - 1.0, c.h - 3.0));
    p.fillRect(QRectF(1, 1, 4, 2), body.darker(125));
    p.setBrush(body);
    if (open) {
        QPolygonF lid;
        lid << QPointF(2.5, 5) << QPointF(c.w - 0.5, 5) << QPointF(c.w - 2.0, c.h - 0.5) << QPointF(0.5, c.h - 0.5);
        p.drawPolygon(lid);
    } else {
        p.drawRect(QRectF(0.5, 4, c.w - 1.0, c.h - 4.5));
    }
    p.restore();
}

// Library check marks: columns not current / current, rows unchecked / checked.
void libCheck(Cell& c)
{
    QPainter& p = c.p;
    inset(p, c.rect(), c.c == 1 ? Colour::accentDeep() : Colour::deep(), 1.0);
    if (c.r == 1) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Colour::accent(), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF() << QPointF(2, c.h / 2.0) << QPointF(c.w / 2.0 - 0.5, c.h - 2.5)
                                   << QPointF(c.w - 2, 2));
        p.restore();
    }
}

void infoEye(Cell& c)
{
    const bool on = c.r == 1;
    QPainter& p = c.p;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(on ? Colour::accent() : Colour::dim(), 1.0));
    p.setBrush(on ? Colour::accentDeep() : Colour::raised());
    // A circle as wide as the cell, set 1.5 px down, so the cell must be a little higher than
    // wide.
    p.drawEllipse(QRectF(0.5, 1.5, c.w - 1.0, c.w - 1.0));
    p.restore();
    text(p, QRectF(0, 1, c.w, c.w), Qt::AlignCenter, QStringLiteral("i"), on ? Colour::accent() : Colour::dim(),
         pageFont(9, true));
}

// The slide-screen button: column 0 slides left, column 1 right.
void slideScreen(Cell& c)
{
    const bool down = c.r == 1;
    bevel(c.p, c.rect(), down ? Colour::accentDark() : Colour::face(), 3.0, down);
    const QColor ink = down ? Colour::accent() : Colour::text();
    // Two arrow heads 5 px apart, pointing the same way, make one double arrow.
    triangle(c.p, QPointF(c.w / 2.0 - 2.5, c.h / 2.0), 8, c.c == 0 ? 3 : 1, ink);
    triangle(c.p, QPointF(c.w / 2.0 + 2.5, c.h / 2.0), 8, c.c == 0 ? 3 : 1, ink);
}

QColor routeColour(const QString& name)
{
    // Three letters decide, so a suffix such as "off" does not matter here; a name with neither
    // prefix gets the thru colour.
    if (name.startsWith(QLatin1String("gre"))) {
        return Colour::insA();
    }
    if (name.startsWith(QLatin1String("blu"))) {
        return Colour::insB();
    }
    return Colour::thru();
}

// Output arrows: the lower half is what the display draws and what an
// output button shows when chosen; the upper half, a faint arrow, marks the
// output buttons not chosen, so that every output can be seen and clicked.
void outArrow(Cell& c)
{
    QColor ink = routeColour(c.caption(0));
    if (c.caption(0).endsWith(QLatin1String("off"))) {
        ink = ink.darker(250);
    }
    if (c.r != 1) {
        // About 27 % opaque (70 / 255). It adds to the darkening above, so an "off" output in the
        // upper half is both dark and faint.
        ink.setAlpha(70);
    }
    QPainter& p = c.p;
    p.fillRect(QRectF(0, c.h / 2.0 - 0.75, c.w - 4, 1.5), ink);
    triangle(p, QPointF(c.w - 2.5, c.h / 2.0), 6, 1, ink);
}

void inArrows(Cell& c)
{
    QPainter& p = c.p;
    const std::array<QColor, 3> inks{Colour::thru(), Colour::insA(), Colour::insB()};
    // A tall cell holds the three inputs, at heights 12, 36 and 60 in route colours; a lower one
    // holds a single arrow in display ink at half height.
    const int count = c.h >= 40 ? 3 : 1;
    for (int i = 0; i < count; ++i) {
        const qreal y = count == 1 ? c.h / 2.0 : 12.0 + i * 24.0;
        const QColor ink = count == 1 ? Colour::lcdInk() : inks[static_cast<std::size_t>(i)];
        p.fillRect(QRectF(0, y - 0.75, c.w - 5, 1.5), ink);
        triangle(p, QPointF(c.w - 3, y), 7, 1, ink);
    }
}

// EQ handles: per band a normal and a highlighted dot.
void eqHandle(Cell& c)
{
    static const std::array<QColor, 5> bands{QColor(0xff, 0x66, 0x66), QColor(0xff, 0x99, 0x33),
                                             QColor(0xe6, 0xd2, 0x4a), QColor(0x66, 0xcc, 0x66),
                                             QColor(0x5a, 0x9c, 0xff)};
    // Two frames per band: 0 and 1 give the first colour, 4 and 5 the third. The remainder keeps
    // the index in the table, so frame 10 starts over with the first.
    const QColor colour = bands[static_cast<std::size_t>((c.r / 2) % 5)];
    QPainter& p = c.p;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(c.r % 2 == 1 ? QPen(Qt::white, 1.0) : QPen(Colour::edge(), 0.8));
    p.setBrush(colour);
    p.drawEllipse(QRectF(0.5, 0.5, c.w - 1.0, c.h - 1.0));
    p.restore();
}

// Mouse cursors over the graphs: a shape drawn white on a dark outline;
// frames brighten to the accent as the pointer grabs.
void cursor(Cell& c, const QString& shape)
{
    QPainter& p = c.p;
    const qreal t = frameFraction(c);
    // The boost shrinks along the strip: with three frames, frame 1 is the accent lightened to 120
    // % and frame 2 the accent itself. Frame 0 is white.
    const QColor ink = c.r == 0 ? QColor(Qt::white) : Colour::accent().lighter(static_cast<int>(100 + 40 * (1 - t)));
    const QPointF m(c.w / 2.0, c.h / 2.0);
    // Draws the same lines twice, 3 px black and then 1.2 px ink, which leaves a dark rim of 0.9
    // px on either side.
    auto stroke = [&](const std::function<void()>& draw) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::black, 3.0, Qt::SolidLine, Qt::RoundCap));
        draw();
        p.setPen(QPen(ink, 1.2, Qt::SolidLine, Qt::RoundCap));
        draw();
        p.restore();
    };
    const qreal reach = std::min(c.w, c.h) / 2.0 - 2.0;
    // Named by exclusion, so "cursorcross" passes both tests and gets four arms.
    const bool horizontal = shape != QLatin1String("cursorud") && shape != QLatin1String("cursory");
    const bool vertical = shape != QLatin1String("cursorlr") && shape != QLatin1String("cursorx");
    stroke([&] {
        if (horizontal) {
            p.drawLine(m - QPointF(reach, 0), m + QPointF(reach, 0));
        }
        if (vertical) {
            p.drawLine(m - QPointF(0, reach), m + QPointF(0, reach));
        }
    });
    if (horizontal) {
        triangle(p, m - QPointF(reach - 1, 0), 5, 3, ink);
        triangle(p, m + QPointF(reach - 1, 0), 5, 1, ink);
    }
    if (vertical) {
        triangle(p, m - QPointF(0, reach - 1), 5, 0, ink);
        triangle(p, m + QPointF(0, reach - 1), 5, 2, ink);
    }
}

// Velocity curves, one per frame, from strongly concave to convex.
void curve(Cell& c)
{
    QPainter& p = c.p;
    inset(p, c.rect(), Colour::lcd(), 2.0);
    const QRectF r = c.rect().adjusted(4, 4, -4, -4);
    static constexpr std::array<qreal, 5> exponents{0.35, 0.6, 1.0, 1.7, 2.8};
    QPolygonF poly;
    for (int i = 0; i <= 24; ++i) {
        const qreal x = i / 24.0;
        // Exponents under 1 lift the curve above the diagonal, those over 1 drop it below: at x =
        // 0.5, frame 0 gives 0.78 and frame 4 gives 0.14. Frame 2 is the diagonal.
        const qreal y = std::pow(x, exponents[static_cast<std::size_t>(c.r % 5)]);
        poly << QPointF(r.left() + x * r.width(), r.bottom() - y * r.height());
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Colour::lcdDim(), 1.0));
    p.drawLine(r.bottomLeft(), r.topRight());
    p.setPen(QPen(Colour::lcdInk(), 1.4));
    p.drawPolyline(poly);
    p.restore();
}

// Value texts drawn as pictures, one per frame.
void notes(Cell& c)
{
    inset(c.p, c.rect(), Colour::lcd(), 1.5);
    // The frame number is the caption's index, so the row needs one caption per frame.
    text(c.p, c.rect(), Qt::AlignCenter, c.caption(c.r), Colour::lcdInk(), pageFont(9, true));
}

// Six tabs; frame k has tab k lit.
void tabs(Cell& c)
{
    // The captions set the number of tabs; at least one is assumed, or a row without captions
    // would divide by zero.
    const int count = std::max(1, static_cast<int>(c.row.captions.size()));
    const qreal w = static_cast<qreal>(c.w) / count;
    for (int i = 0; i < count; ++i) {
        const QRectF r(i * w, 0, w, c.h);
        const bool on = i == c.r;
        bevel(c.p, r, on ? Colour::accentDark() : Colour::raised(), 2.0, !on);
        text(c.p, r, Qt::AlignCenter, c.caption(i), on ? Colour::text() : Colour::dim(), pageFont(9, true));
    }
}

// The level fader as a film strip: frame k has the bar filled to k.
void levelStrip(Cell& c)
{
    QPainter& p = c.p;
    const qreal t = frameFraction(c);
    inset(p, QRectF(0, 2, c.w, c.h - 4), Colour::deep(), 2.0);
    const qreal thumb = c.h;
    // The thumb is square and its travel ends at the cell's edge. In a 100 x 12 cell at t = 0.5 it
    // starts at 44, and the fill runs to its middle at 50.
    const qreal x = (c.w - thumb) * t;
    // The gradient spans the cell, not the fill, so a column keeps its colour from frame to frame
    // and a fuller bar ends brighter.
    QLinearGradient g(0, 0, c.w, 0);
    g.setColorAt(0, Colour::accentDark());
    g.setColorAt(1, Colour::accent());
    p.fillRect(QRectF(1, 3, x + thumb / 2.0 - 1, c.h - 6), g);
    bevel(p, QRectF(x, 0, thumb, c.h), Colour::faceLight(), 2.0);
    p.fillRect(QRectF(x + thumb / 2.0 - 0.5, 2, 1, c.h - 4), Colour::text());
}

void thumb(Cell& c, bool vertical)
{
    bevel(c.p, c.rect(), Colour::faceLight(), 1.5);
    if (vertical) {
        c.p.fillRect(QRectF(1, c.h / 2.0 - 0.5, c.w - 2, 1), Colour::accent());
    } else {
        c.p.fillRect(QRectF(c.w / 2.0 - 0.5, 1, 1, c.h - 2), Colour::accent());
    }
}

void sliderBack(Cell& c)
{
    inset(c.p, QRectF(c.w / 2.0 - 2, 0, 4, c.h), Colour::deep(), 2.0);
    // Ticks at 4, 20, 36 and so on down both edges, counted from the top.
    for (int y = 4; y < c.h; y += 16) {
        c.p.fillRect(QRectF(0, y, 2, 1), Colour::faint());
        c.p.fillRect(QRectF(c.w - 2, y, 2, 1), Colour::faint());
    }
}

void lcdBox(Cell& c)
{
    QPainter& p = c.p;
    p.fillRect(c.rect(), Colour::lcd());
    p.setPen(Colour::lcdInk());
    p.drawRect(QRectF(0.5, 0.5, c.w - 1.0, c.h - 1.0));
    if (c.r == 1) {
        p.fillRect(QRectF(2, 2, c.w - 4, c.h - 4), Colour::lcdInk());
    }
}

void online(Cell& c)
{
    QPainter& p = c.p;
    // Never online, gone offline, online, synchronising.
    static const std::array<QColor, 4> lamps{QColor(0x6a, 0x6f, 0x77), QColor(0x8f, 0x43, 0x43),
                                             QColor(0x66, 0xcc, 0x66), QColor(0xff, 0x99, 0x33)};
    inset(p, c.rect(), Colour::deep(), 2.0);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(lamps[static_cast<std::size_t>(c.r % 4)]);
    p.drawEllipse(QPointF(6.5, c.h / 2.0), 2.5, 2.5);
    p.restore();
    text(p, QRectF(11, 0, c.w - 12, c.h), Qt::AlignLeft | Qt::AlignVCenter, c.caption(c.r), Colour::text(),
         pageFont(8, true));
}

// The reverb's value display font: 5 x 7 dot glyphs of "0123456789 .HKMSZ"
// in 7 x 7 cells, one glyph per frame.
void glyphs(Cell& c)
{
    static constexpr std::array<std::array<const char*, 7>, 17> kGlyphs{{
        {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}, // 0
        {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}, // 1
        {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}, // 2
        {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}, // 3
        {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}, // 4
        {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}, // 5
        {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}, // 6
        {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}, // 7
        {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}, // 8
        {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}, // 9
        {".....", ".....", ".....", ".....", ".....", ".....", "....."}, // space
        {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}, // .
        {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}, // H
        {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}, // K
        {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}, // M
        {".####", "#....", "#....", ".###.", "....#", "....#", "####."}, // S
        {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}, // Z
    }};
    // A frame's place in the table chooses the glyph, so the order must stay that of the string
    // above: 0 to 9 for the digits, 10 the blank, 11 the point, 12 the H.
    const auto& glyph = kGlyphs[static_cast<std::size_t>(c.r % 17)];
    for (int y = 0; y < 7 && y < c.h; ++y) {
        for (int x = 0; x < 5; ++x) {
            if (glyph[static_cast<std::size_t>(y)][x] == '#') {
                // Dots go in columns 1 to 5, which leaves a blank column on either side of the 7
                // px cell.
                c.p.fillRect(QRect(1 + x, y, 1, 1), Colour::lcdInk());
            }
        }
    }
}

// The reverb's parameter labels, one per frame, on the display's colour.
void labels(Cell& c)
{
    c.p.fillRect(c.rect(), Colour::lcd());
    // The last frame is the dim one; a label added at the end takes over that role.
    const bool idle = c.r == c.row.rows - 1;
    text(c.p, c.rect().adjusted(2, 0, -2, 1), Qt::AlignLeft | Qt::AlignVCenter, c.caption(c.r),
         idle ? Colour::lcdDim() : Colour::lcdInk(), pageFont(8, true));
}

// The reverb graph's cells: one colour per frame, from dim to bright.
void ledCells(Cell& c)
{
    const qreal t = frameFraction(c);
    const QColor low = Colour::lcdDim();
    const QColor high = Colour::lcdInk();
    // Mixes channel by channel: from 40 to 200 at t = 0.5 gives 120. The ends are exactly low and
    // high.
    const QColor mix(static_cast<int>(low.red() + (high.red() - low.red()) * t),
                     static_cast<int>(low.green() + (high.green() - low.green()) * t),
                     static_cast<int>(low.blue() + (high.blue() - low.blue()) * t));
    c.p.fillRect(c.rect(), mix);
}

void glow(Cell& c)
{
    QRadialGradient g(c.rect().center(), c.w / 2.0);
    // One colour throughout; the opacity alone falls, from 150 to 50 at 0.6 of the radius and 0 at
    // the rim.
    g.setColorAt(0, QColor(0xff, 0x66, 0x66, 150));
    g.setColorAt(0.6, QColor(0xff, 0x66, 0x66, 50));
    g.setColorAt(1, QColor(0xff, 0x66, 0x66, 0));
    c.p.save();
    c.p.scale(1.0, static_cast<qreal>(c.h) / c.w);
    c.p.fillRect(QRectF(0, 0, c.w, c.w), g);
    c.p.restore();
}

void line(Cell& c)
{
    c.p.fillRect(QRectF(0, 0, 1, c.h), Colour::edge());
    c.p.fillRect(QRectF(1, 0, c.w - 1, c.h), Colour::rule());
}

void hue(Cell& c, bool open)
{
    QPainter& p = c.p;
    bevel(p, c.rect(), Colour::raised(), 2.0);
    // Open, the track stops 12 px above the bottom, room for the triangle, and its colours run
    // downwards; closed, they run left to right.
    const QRectF track = open ? QRectF(4, 4, c.w - 8, c.h - 16) : QRectF(3, 3, c.w - 6, c.h - 6);
    QLinearGradient g(track.topLeft(), open ? track.bottomLeft() : track.topRight());
    for (int i = 0; i <= 6; ++i) {
        // Seven stops 60 degrees apart. 360 is outside what fromHsv accepts, so the last wraps to
        // 0 and the strip ends in the red it began with.
        g.setColorAt(i / 6.0, QColor::fromHsv((i * 60) % 360, 170, 230));
    }
    p.fillRect(track, g);
    if (open) {
        triangle(p, QPointF(c.w / 2.0, c.h - 6), 6, 2, Colour::dim());
    }
}

// A list popup's background (tiled by the popup): a dark well inside a
// frame; the popup paints its own line stripes over it.
void popupBack(Cell& c)
{
    QPainter& p = c.p;
    p.fillRect(c.rect(), Colour::deep());
    p.setPen(QPen(Colour::accentDark(), 1.0));
    p.drawRect(QRectF(0.5, 0.5, c.w - 1.0, c.h - 1.0));
    p.setPen(QPen(Colour::edge(), 1.0));
    p.drawRect(QRectF(1.5, 1.5, c.w - 3.0, c.h - 3.0));
}

} // namespace

// Registers the painters under the names a manifest row gives as its kind, so a name changed here
// must change there. Kinds are lower-case letters and digits, as the parser demands. Painters that
// need more than the cell are wrapped in a lambda that fixes the extra argument, which is how one
// function serves several kinds.
void addControlKinds(std::function<void(const char*, CellPainter)> add)
{
    add("knob", knob);
    add("knobpopup", knobPopup);
    add("lever", lever);
    add("slide", slide);
    add("switch", switchPill);
    add("button", button);
    add("toggle", toggle);
    add("check", check);
    add("close", closeBox);
    add("tab", tab);
    add("treeitem", [](Cell& c) { treeItem(c, false); });
    add("treeitemon", [](Cell& c) { treeItem(c, true); });
    add("selectbar", selectBar);
    add("partselect", partSelect);
    add("mute", [](Cell& c) { muteSolo(c, Colour::thru()); });
    add("solo", [](Cell& c) { muteSolo(c, Colour::insA()); });
    add("midi", midiSocket);
    add("led", led);
    add("editled", editLed);
    add("wave", wave);
    add("eqshape", eqShape);
    add("template", stepTemplate);
    add("quickset", quickSet);
    add("spin", spin);
    add("spinv", spinHorizontal);
    add("arrowup", [](Cell& c) { listArrow(c, 0); });
    add("arrowdown", [](Cell& c) { listArrow(c, 2); });
    add("arrowleft", [](Cell& c) { longArrow(c, false); });
    add("arrowright", [](Cell& c) { longArrow(c, true); });
    add("direction", direction);
    add("scrollup", [](Cell& c) { squareArrow(c, 0); });
    add("scrolldown", [](Cell& c) { squareArrow(c, 2); });
    add("folderup", [](Cell& c) { squareArrow(c, 0); });
    add("folderdown", [](Cell& c) { squareArrow(c, 2); });
    add("handleup", [](Cell& c) { handlePiece(c, 0); });
    add("handledown", [](Cell& c) { handlePiece(c, 1); });
    add("handlemid", [](Cell& c) { handlePiece(c, 2); });
    add("handlegap", [](Cell& c) { handlePiece(c, 3); });
    add("plus", [](Cell& c) { plusMinus(c, true); });
    add("minus", [](Cell& c) { plusMinus(c, false); });
    add("folder", folder);
    add("libcheck", libCheck);
    add("eye", infoEye);
    add("slide2", slideScreen);
    add("outarrow", outArrow);
    add("inarrows", inArrows);
    add("eqhandle", eqHandle);
    for (const char* shape : {"cursorcross", "cursorx", "cursory", "cursorlr", "cursorud"}) {
        // name is built as the lambda's own QString, so the painter needs nothing from the loop
        // once it is registered.
        add(shape, [name = QString::fromLatin1(shape)](Cell& c) { cursor(c, name); });
    }
    add("curve", curve);
    add("notes", notes);
    add("tabs", tabs);
    add("levelstrip", levelStrip);
    // thumb and thumbh give the same picture, with an upright grip line.
    add("thumb", [](Cell& c) { thumb(c, false); });
    add("thumbh", [](Cell& c) { thumb(c, false); });
    add("thumbv", [](Cell& c) { thumb(c, true); });
    add("sliderback", sliderBack);
    add("lcdbox", lcdBox);
    add("online", online);
    add("glyphs", glyphs);
    add("labels", labels);
    add("ledcells", ledCells);
    add("glow", glow);
    add("line", line);
    add("hueclosed", [](Cell& c) { hue(c, false); });
    add("hueopen", [](Cell& c) { hue(c, true); });
    add("popup", popupBack);
}

} // namespace Art::Kit
