// Backgrounds and panels: pages, dialogs, mixers, the keyboard panel, the
// effect editors' faceplates, the routing display and the text pictures.
// Their captions are painted in the editor's own (substituted) fonts.

#include "art/generator/PaintKit.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRegularExpression>

#include <array>
#include <cmath>
#include <vector>

namespace Art::Kit {

namespace {

// The routing display's bus row: where every wiring hands its output on to
// the chorus, the reverb and OUT.
constexpr qreal kBusRow = 47.5;

// A caption placed by the manifest: "TEXT@x,y" names a control whose
// top-left is (x, y) (the label goes above it; a "*" after the text asks
// for a value box below it), "TEXT#x,y" is text at (x, y), plain "TEXT" is
// laid out by the painter.
struct Placed {
    QString text;
    QPointF at;
    char mode = 0; // 0 unplaced, '@' control label, '#' text
    bool valueBox = false;
    QSizeF size; // optional "@x,y,w,h"
};

Placed placed(const QString& caption)
{
    static const QRegularExpression pattern(QStringLiteral("^(.*?)(\\*?)([@#])(\\d+),(\\d+)(?:,(\\d+),(\\d+))?$"));
    Placed result;
    const QRegularExpressionMatch m = pattern.match(caption);
    if (!m.hasMatch()) {
        result.text = caption;
        return result;
    }
    result.text = m.captured(1);
    result.valueBox = !m.captured(2).isEmpty();
    result.mode = m.captured(3).at(0).toLatin1();
    result.at = QPointF(m.captured(4).toInt(), m.captured(5).toInt());
    if (!m.captured(6).isEmpty()) {
        result.size = QSizeF(m.captured(6).toInt(), m.captured(7).toInt());
    }
    return result;
}

void panelFill(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

void frame(QPainter& p, const QRectF& r)
{
    p.save();
    p.setPen(QPen(Colour::edge(), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(QPen(QColor(255, 255, 255, 18), 1.0));
    p.drawLine(QPointF(1, 1.5), QPointF(r.width() - 1, 1.5));
    p.restore();
}

// A faint dotted texture so large areas do not look flat.
void texture(QPainter& p, const QRectF& r)
{
    const QColor dot(255, 255, 255, 7);
    for (int y = static_cast<int>(r.top()) + 2; y < r.bottom(); y += 4) {
        for (int x = static_cast<int>(r.left()) + ((y / 4) % 2 == 0 ? 2 : 4); x < r.right(); x += 4) {
            p.fillRect(QRect(x, y, 1, 1), dot);
        }
    }
}

// The common background: panel gradient, outline, an optional title strip
// and the headings of captions 1.., placed or stacked below the title.
void background(Cell& c, int titlePixels, bool titleStrip)
{
    QPainter& p = c.p;
    panelFill(p, c.rect(), Colour::panel(), Colour::deep());
    if (c.w * c.h >= 200 * 200) {
        texture(p, c.rect());
    }
    qreal top = 4;
    const QString title = c.caption(0);
    if (titleStrip && !title.isEmpty()) {
        const qreal stripHeight = titlePixels + 8;
        panelFill(p, QRectF(0, 0, c.w, stripHeight), Colour::face(), Colour::raised());
        p.fillRect(QRectF(0, stripHeight - 1, c.w, 1), Colour::edge());
        p.fillRect(QRectF(8, 4, 3, stripHeight - 8), Colour::accent());
        text(p, QRectF(16, 0, c.w - 24, stripHeight), Qt::AlignLeft | Qt::AlignVCenter, title, Colour::text(),
             headerFont(titlePixels, true));
        top = stripHeight + 6;
    } else if (!title.isEmpty()) {
        text(p, QRectF(6, 0, c.w - 12, std::min<qreal>(c.h, titlePixels + 6)), Qt::AlignLeft | Qt::AlignVCenter, title,
             Colour::dim(), pageFont(titlePixels, true));
        top = titlePixels + 8;
    }
    for (int i = 1; i < c.row.captions.size(); ++i) {
        const Placed h = placed(c.row.captions[i]);
        if (h.mode == 0) {
            heading(p, QPointF(8, top), c.w - 16, h.text);
            top += 18;
        } else if (h.mode == '#') {
            // A control's caption beside it.
            const QSizeF size = h.size.isValid() ? h.size : QSizeF(120, 10);
            text(p, QRectF(h.at, size), Qt::AlignLeft | Qt::AlignVCenter, h.text, Colour::dim(), pageFont(8, true));
        } else {
            heading(p, h.at, std::min<qreal>(c.w - h.at.x() - 8, 240), h.text);
        }
    }
    frame(p, c.rect());
}

// A page: title strip, then one raised section per heading, from the
// heading down to the next one (or the bottom), so that the controls of a
// group sit on a panel of their own.
void page(Cell& c)
{
    QPainter& p = c.p;
    panelFill(p, c.rect(), Colour::panel(), Colour::deep());
    texture(p, c.rect());
    const qreal strip = 20;
    panelFill(p, QRectF(0, 0, c.w, strip), Colour::face(), Colour::raised());
    p.fillRect(QRectF(0, strip - 1, c.w, 1), Colour::edge());
    p.fillRect(QRectF(8, 4, 3, strip - 8), Colour::accent());
    text(p, QRectF(16, 0, c.w - 90, strip), Qt::AlignLeft | Qt::AlignVCenter, c.caption(0), Colour::text(),
         headerFont(12, true));
    std::vector<Placed> sections;
    std::vector<Placed> groups; // "TITLE@x,y,w,h": a grey heading bar over a framed panel
    std::vector<Placed> texts;  // "TEXT#x,y": row captions painted into the page
    std::vector<Placed> fields; // "*#x,y,w,h" (text optional): a dark field behind a control
    // "grid:x,y,w,h|x1,x2,...|y1,y2,...": a response grid's lines behind a
    // curve's graph area, at the columns and rows its scale stands for.
    QStringList grids;
    // "end:y": the last section's panel ends at y; below it the page itself
    // draws the panel of a section whose controls can all hide.
    qreal end = c.h - 6;
    bool ended = false;
    // "rule:x": the heading rule of the section named just before ends at
    // x, leaving the heading's line to the captions of controls beside it.
    std::vector<qreal> ruleEnds;
    for (int i = 1; i < c.row.captions.size(); ++i) {
        if (c.row.captions[i].startsWith(QLatin1String("grid:"))) {
            grids << c.row.captions[i].mid(5);
            continue;
        }
        if (c.row.captions[i].startsWith(QLatin1String("end:"))) {
            end = c.row.captions[i].mid(4).toInt();
            ended = true;
            continue;
        }
        if (c.row.captions[i].startsWith(QLatin1String("rule:"))) {
            if (!ruleEnds.empty())
                ruleEnds.back() = c.row.captions[i].mid(5).toInt();
            continue;
        }
        const Placed caption = placed(c.row.captions[i]);
        if (caption.mode == '#') {
            (caption.valueBox && caption.size.isValid() ? fields : texts).push_back(caption);
        } else if (caption.mode == '@' && caption.size.isValid()) {
            groups.push_back(caption);
        } else {
            sections.push_back(caption);
            ruleEnds.push_back(0);
        }
    }
    const auto drawGrids = [&] {
        for (const QString& grid : grids) {
            const QStringList parts = grid.split(QLatin1Char('|'));
            const QStringList area = parts.value(0).split(QLatin1Char(','));
            if (area.size() != 4)
                continue;
            const QRectF r(area[0].toInt(), area[1].toInt(), area[2].toInt(), area[3].toInt());
            p.save();
            p.setPen(QPen(Colour::rule(), 1.0));
            p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
            for (const QString& x : parts.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
                p.drawLine(QPointF(x.toInt() + 0.5, r.top()), QPointF(x.toInt() + 0.5, r.bottom()));
            for (const QString& y : parts.value(2).split(QLatin1Char(','), Qt::SkipEmptyParts))
                p.drawLine(QPointF(r.left(), y.toInt() + 0.5), QPointF(r.right(), y.toInt() + 0.5));
            p.restore();
        }
    };
    if (sections.empty() && !groups.empty()) {
        for (const Placed& group : groups) {
            const QRectF bar(group.at, QSizeF(group.size.width(), 11));
            const QRectF box(group.at.x(), group.at.y() + 11, group.size.width(), group.size.height() - 11);
            p.save();
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(Colour::edge(), 1.0));
            p.setBrush(QColor(255, 255, 255, 8));
            p.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
            p.restore();
            panelFill(p, bar, Colour::face(), Colour::raised());
            text(p, bar.adjusted(5, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, group.text, Colour::text(),
                 pageFont(8, true));
        }
        drawGrids();
        for (const Placed& field : fields) {
            inset(p, QRectF(field.at, field.size), Colour::deep(), 1.5);
            if (!field.text.isEmpty())
                text(p, QRectF(field.at, field.size), Qt::AlignCenter, field.text, Colour::dim(), pageFont(8, true));
        }
        for (const Placed& caption : texts) {
            const QSizeF size = caption.size.isValid() ? caption.size : QSizeF(96, 10);
            text(p, QRectF(caption.at, size), Qt::AlignLeft | Qt::AlignVCenter, caption.text, Colour::dim(),
                 pageFont(8, true));
        }
        frame(p, c.rect());
        return;
    }
    // A page that ends its panels before any section draws none: the page
    // draws them itself.
    if (sections.empty() && !ended) {
        Placed whole;
        whole.at = QPointF(8, 28);
        sections.push_back(whole);
        ruleEnds.push_back(0);
    }
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const qreal top = sections[i].at.y() - 4;
        const qreal bottom = i + 1 < sections.size() ? sections[i + 1].at.y() - 8 : end;
        const QRectF box(6, top, c.w - 12, bottom - top);
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Colour::edge(), 1.0));
        p.setBrush(QColor(255, 255, 255, 8));
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        p.setPen(QPen(QColor(255, 255, 255, 16), 1.0));
        p.drawLine(QPointF(box.left() + 4, box.top() + 1.5), QPointF(box.right() - 4, box.top() + 1.5));
        p.restore();
        if (!sections[i].text.isEmpty()) {
            const QPointF at(box.left() + 8, box.top() + 5);
            const qreal width = ruleEnds[i] > 0 ? ruleEnds[i] - at.x() : box.width() - 16;
            heading(p, at, width, sections[i].text);
        }
    }
    for (const Placed& caption : texts) {
        const QSizeF size = caption.size.isValid() ? caption.size : QSizeF(96, 12);
        // A caption given a width keeps to it, so that neighbours never run
        // into each other.
        const QFont font =
            caption.size.isValid() ? fitted(pageFont(8, true), caption.text, size.width()) : pageFont(8, true);
        text(p, QRectF(caption.at, size), Qt::AlignLeft | Qt::AlignVCenter, caption.text, Colour::dim(), font);
    }
    frame(p, c.rect());
}

void dialog(Cell& c)
{
    background(c, 16, true);
    // The dialogs carry their close button at (77, 60) and their action
    // buttons at the bottom; frame those areas.
    inset(c.p, QRectF(70, 53, c.w - 140, c.h - 106), QColor(0, 0, 0, 40), 4.0);
}

void panel(Cell& c)
{
    const bool big = c.h >= 60 && c.w >= 60;
    background(c, big ? 10 : 8, big && c.w >= 100);
}

// The navigation tree and the info panel: a header and a guide line.
void tree(Cell& c, bool info)
{
    QPainter& p = c.p;
    background(c, 10, true);
    p.fillRect(QRectF(14, 28, 1, c.h - (info ? 120 : 36)), Colour::rule());
    if (info) {
        inset(p, QRectF(6, c.h - 90, c.w - 12, 84), Colour::lcd(), 3.0);
    }
    // "TEXT#x,y,w,h": a tab caption painted where a button without a
    // picture of its own sits.
    for (int i = 1; i < c.row.captions.size(); ++i) {
        const Placed caption = placed(c.row.captions[i]);
        if (caption.mode != '#') {
            continue;
        }
        const QRectF box(caption.at, caption.size.isValid() ? caption.size : QSizeF(28, 13));
        panelFill(p, box, Colour::face(), Colour::raised());
        text(p, box, Qt::AlignCenter, caption.text, Colour::text(), pageFont(8, true));
    }
}

// The mixer: a header row, the Multi Common strip and sixteen part strips
// of 27 pixels, and the A/D strip at the bottom.
void mixer(Cell& c)
{
    QPainter& p = c.p;
    panelFill(p, c.rect(), Colour::panel(), Colour::deep());
    const QFont titleFont = headerFont(10, true);
    text(p, QRectF(8, 0, c.w - 16, 18), Qt::AlignLeft | Qt::AlignVCenter, c.caption(0), Colour::dim(), titleFont);
    const qreal titleEnd = 8 + QFontMetricsF(titleFont).horizontalAdvance(c.caption(0)) + 10;
    const QFont small = pageFont(8, true);
    static const std::array<std::pair<int, const char*>, 6> columns{
        {{70, "VOICE"}, {201, "LEVEL"}, {338, "EQ"}, {464, "SEND"}, {631, "CH"}, {688, "OUT"}}};
    for (const auto& [x, name] : columns) {
        if (x + 30 < c.w && x > titleEnd) {
            text(p, QRectF(x, 0, 60, 18), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(name), Colour::faint(),
                 small);
        }
    }
    for (int k = 0; k < 17; ++k) {
        const QRectF strip(2, 18 + 27 * k, c.w - 4, 27);
        panelFill(p, strip.adjusted(0, 1, 0, -1),
                  k == 0 ? Colour::face() : (k % 2 ? Colour::raised() : Colour::panel()), Colour::panel().darker(110));
        p.fillRect(QRectF(2, strip.bottom() - 1, c.w - 4, 1), Colour::edge());
        for (const auto& [x, name] : columns) {
            if (x + 30 < c.w) {
                p.fillRect(QRectF(x - 5, strip.top() + 4, 1, strip.height() - 8), QColor(0, 0, 0, 90));
            }
        }
    }
    // The tab bar at the foot: "PART" over the part tab (x 0 to 147, the
    // input mixers' `selectPart`), "A/D PART" over the input-part tab (x 147
    // to the edge, `selectADpNET`); the tab shown is lit.
    const bool inputShown = c.caption(0).contains(QStringLiteral("A/D"));
    constexpr qreal split = 147;
    const struct {
        QRectF r;
        const char* name;
        bool current;
    } tabs[] = {
        {QRectF(2, 507, split - 2, 15), "PART", !inputShown},
        {QRectF(split, 507, c.w - 2 - split, 15), "A/D PART", inputShown},
    };
    for (const auto& tab : tabs) {
        if (tab.r.width() <= 0) {
            continue;
        }
        panelFill(p, tab.r, tab.current ? Colour::face() : Colour::panel(),
                  tab.current ? Colour::raised() : Colour::deep());
        if (tab.current) {
            p.fillRect(QRectF(tab.r.left(), tab.r.top(), tab.r.width(), 2), Colour::accent());
        }
        text(p, tab.r, Qt::AlignCenter, QString::fromLatin1(tab.name), tab.current ? Colour::text() : Colour::faint(),
             small);
    }
    p.fillRect(QRectF(split, 507, 1, 15), Colour::edge());
    frame(p, c.rect());
}

void library(Cell& c)
{
    QPainter& p = c.p;
    background(c, 12, false);
    // A title strip without text: the close button stands at its left and
    // each library window shows its own title picture beside it.
    panelFill(p, QRectF(0, 0, c.w, 31), Colour::face(), Colour::raised());
    p.fillRect(QRectF(0, 30, c.w, 1), Colour::edge());
    // The well the list stands in (12, 31, 476 x 461); the list paints its
    // own header and rows over it.
    inset(p, QRectF(8, 31, 484, 465), Colour::deep(), 3.0);
}

// The keyboard panel: a faceplate with section rules; the keys and the
// controls are widgets of their own.
void keyboard(Cell& c)
{
    QPainter& p = c.p;
    panelFill(p, c.rect(), Colour::face(), Colour::panel());
    texture(p, c.rect());
    p.fillRect(QRectF(0, 0, c.w, 2), Colour::accentDark());
    // The dividers between the panel's groups, each in the gap its
    // neighbours leave (clear of the part number's box, the monitor
    // captions, the knob areas): the one between the quick setups (with the
    // audio connection under them) and the monitor switches starts below
    // the controller sets, whose row runs over both.
    struct Divider {
        int x;
        int top;
    };
    for (const Divider d : {Divider{38, 8}, Divider{196, 36}, Divider{258, 8}, Divider{312, 8}, Divider{552, 8},
                            Divider{603, 8}, Divider{846, 8}, Divider{990, 8}}) {
        p.fillRect(QRectF(d.x, d.top, 1, c.h - 8 - d.top), Colour::edge());
        p.fillRect(QRectF(d.x + 1, d.top, 1, c.h - 8 - d.top), QColor(255, 255, 255, 16));
    }
    for (const QString& caption : c.row.captions) {
        const Placed label = placed(caption);
        if (label.mode == '#') {
            text(p, QRectF(label.at.x(), label.at.y(), 120, 10), Qt::AlignLeft | Qt::AlignVCenter, label.text,
                 Colour::dim(), pageFont(8, true));
        }
    }
    // The keys of the on-screen keyboard, which draws only what lights on
    // them: notes 21 to 108, white keys 13 x 55, black keys 10 x 32 centred
    // on the gap after their white key.
    if (c.w >= 989 && c.h >= 102) {
        constexpr int kLeft = 312;
        constexpr int kTop = 47;
        int white = 0;
        for (int note = 21; note <= 108; ++note) {
            const int code = note % 12;
            const bool black = code == 1 || code == 3 || code == 6 || code == 8 || code == 10;
            if (black)
                continue;
            const QRectF key(kLeft + 13 * white, kTop, 12, 55);
            QLinearGradient shade(key.topLeft(), key.bottomLeft());
            shade.setColorAt(0, QColor(214, 214, 210));
            shade.setColorAt(1, QColor(244, 244, 240));
            p.fillRect(key, shade);
            p.fillRect(QRectF(key.right(), kTop, 1, 55), QColor(60, 60, 60));
            ++white;
        }
        white = 0;
        for (int note = 21; note <= 108; ++note) {
            const int code = note % 12;
            const bool black = code == 1 || code == 3 || code == 6 || code == 8 || code == 10;
            if (!black) {
                ++white;
                continue;
            }
            const QRectF key(kLeft + 13 * white - 5, kTop, 10, 32);
            p.fillRect(key, QColor(24, 24, 26));
            p.fillRect(key.adjusted(2, 0, -2, -3), QColor(52, 52, 56));
        }
    }
    frame(p, c.rect());
}

// The effect editors' faceplate. Its face is a function of the absolute
// height so that covers drawn at an offset match it seamlessly.
void effectFace(QPainter& p, const QRectF& r, qreal yOffset)
{
    QLinearGradient g(QPointF(0, -yOffset), QPointF(0, 166 - yOffset));
    g.setColorAt(0, QColor(0x2e, 0x31, 0x37));
    g.setColorAt(1, QColor(0x1a, 0x1c, 0x20));
    p.fillRect(r, g);
}

void controlLabel(QPainter& p, const Placed& label, bool dimmed)
{
    text(p, QRectF(label.at.x() - 18, label.at.y() - 11, 60, 10), Qt::AlignHCenter | Qt::AlignBottom, label.text,
         dimmed ? Colour::faint() : Colour::dim(), pageFont(8, true));
}

// The printed scale around a knob of the effect editors (24 x 24 at at).
void knobScale(QPainter& p, const QPointF& at)
{
    const QPointF centre = at + QPointF(12, 12);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Colour::faint(), 1.0, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i <= 10; ++i) {
        const qreal a = (-150.0 + 30.0 * i) * M_PI / 180.0;
        const QPointF dir(std::sin(a), -std::cos(a));
        p.drawLine(centre + dir * 13.5, centre + dir * (i % 5 == 0 ? 16.0 : 15.0));
    }
    p.restore();
}

// The printed position marks of a lever (43 x 40 at at, its pivot at
// (18.5, 20.5)): "first,last,count", the angles of its first and last
// position in the effect editors' measure (180 = straight up).
void leverMarks(QPainter& p, const QPointF& at, const QString& positions)
{
    const QStringList values = positions.split(QLatin1Char(','));
    const qreal first = values.value(0).toDouble();
    const qreal last = values.value(1).toDouble();
    const int count = values.value(2).toInt();
    const QPointF pivot = at + QPointF(18.5, 20.5);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(Colour::faint());
    for (int k = 0; k < count; ++k) {
        const qreal a = (first + (last - first) * k / std::max(1, count - 1) - 180.0) * M_PI / 180.0;
        p.drawEllipse(pivot + QPointF(std::sin(a), -std::cos(a)) * 18.0, 1.6, 1.6);
    }
    p.restore();
}

void effect(Cell& c)
{
    QPainter& p = c.p;
    effectFace(p, c.rect(), 0);
    const bool reverb = c.caption(0) == QLatin1String("REVERB");
    // The title plate.
    if (!reverb) {
        text(p, QRectF(10, 4, 200, 14), Qt::AlignLeft | Qt::AlignVCenter, c.caption(0), Colour::text(),
             headerFont(10, true));
        p.fillRect(QRectF(10, 19, 40, 2), Colour::accent());
    }
    for (int i = 1; i < c.row.captions.size(); ++i) {
        const Placed label = placed(c.row.captions[i]);
        if (reverb && label.size.isValid()) { // the response graph
            inset(p, QRectF(label.at, label.size), Colour::lcd(), 3.0);
        } else if (reverb) { // a slider row: name at the left, track
            text(p, QRectF(label.at.x() - 66, label.at.y(), 62, 14), Qt::AlignRight | Qt::AlignVCenter, label.text,
                 Colour::dim(), pageFont(8, true));
            inset(p, QRectF(label.at.x(), label.at.y() + 5, 64, 4), Colour::deep(), 2.0);
        } else if (label.mode == '#') {
            text(p, QRectF(label.at.x(), label.at.y(), 40, 12), Qt::AlignLeft | Qt::AlignVCenter, label.text,
                 Colour::dim(), pageFont(8, true));
        } else if (label.mode == '@' && label.text == QLatin1String("()")) {
            knobScale(p, label.at);
        } else if (label.mode == '@' && label.text.startsWith(QLatin1String("lever:"))) {
            leverMarks(p, label.at, label.text.mid(6));
        } else if (label.mode == '@') {
            if (label.valueBox) {
                knobScale(p, label.at);
            }
            controlLabel(p, label, false);
            if (label.valueBox) {
                // Under the knob, centred on it; as wide as its value text
                // when the caption gives a size.
                const qreal w = label.size.isValid() ? label.size.width() : 30;
                inset(p, QRectF(label.at.x() + 12 - w / 2, label.at.y() + 28, w, 10), Colour::lcd(), 1.5);
            }
        }
    }
    if (reverb) {
        inset(p, QRectF(48, 68, 100, 12), Colour::lcd(), 1.5); // name plate
        inset(p, QRectF(193, 71, 93, 19), Colour::lcd(), 2.0); // value display
    }
    p.fillRect(QRectF(0, c.h - 1, c.w, 1), Colour::edge());
}

// The disabled look of an effect area: the faceplate at that place with
// the label greyed and, for a knob area, the knob greyed.
void cover(Cell& c)
{
    QPainter& p = c.p;
    effectFace(p, c.rect(), 80);
    p.fillRect(c.rect(), QColor(0, 0, 0, 60));
    Placed label;
    label.text = c.caption(0);
    label.at = QPointF(5 + (c.w - 34) / 2.0, 9 + 11);
    // The faceplate's label of this area sits 2 pixels above the cover.
    text(p, QRectF(0, -2, c.w, 10), Qt::AlignHCenter | Qt::AlignBottom, label.text, Colour::faint(), pageFont(8, true));
    if (c.caption(0) == QLatin1String("COLOR")) {
        dial(p, QPointF(5 + 12, 9 + 12), 24, -150, -150, false, true);
        inset(p, QRectF(2, 37, 30, 10), QColor(0x16, 0x18, 0x1b), 1.5);
    }
}

void plate(Cell& c)
{
    inset(c.p, c.rect(), Colour::lcd(), 1.5);
    QFont font = pageFont(9, true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
    text(c.p, c.rect(), Qt::AlignCenter, c.caption(0), Colour::lcdInk(), font);
}

// The routing display's LCD backgrounds (502 x 94): the fixed parts.
void lcd(Cell& c)
{
    QPainter& p = c.p;
    const QString kind = c.caption(0);
    p.fillRect(c.rect(), Colour::lcd());
    for (int x = 0; x < c.w; x += 6) {
        p.fillRect(QRectF(x, 0, 1, c.h), QColor(255, 255, 255, 6));
    }
    const QFont font = pageFont(8, true);
    const QColor ink = Colour::lcdInk();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(ink, 1.0));
    p.setBrush(Qt::NoBrush);
    const QRectF chorus(300, 12, 70, 24);
    const QRectF reverb(300, 58, 70, 24);
    const QRectF out(420, 30, 60, 34);
    for (const QRectF& r : {chorus, reverb, out}) {
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    }
    p.drawLine(QPointF(chorus.right(), chorus.center().y()), QPointF(out.left(), out.top() + 8));
    p.drawLine(QPointF(reverb.right(), reverb.center().y()), QPointF(out.left(), out.bottom() - 8));
    p.drawLine(QPointF(chorus.center().x() + 0.5, chorus.bottom()), QPointF(reverb.center().x() + 0.5, reverb.top()));
    const bool input = kind.contains(QLatin1String("adpnet")) || kind == QLatin1String("efc_bak_lcd_mul_com");
    // The part's signal leaves its wiring (or an input part's arrow) on
    // the bus row, runs on to OUT and sends into the chorus and the reverb.
    // The bus starts where the wiring drawn over it ends: the voice
    // insertion wiring (94 pixels from x 108), the multi's two insertions
    // (215 from x 28) or, for an input part, its arrow or insertion wiring
    // (from x 64), whose own line runs on the bus row.
    const qreal bus = kBusRow;
    const qreal start = input ? 64 : kind == QLatin1String("bak_lcd_mul_com") ? 243 : 202;
    // The sends branch off on pixel centres, so the lines stay one pixel.
    const qreal split = chorus.left() - 14.5;
    const qreal toChorus = chorus.center().y() + 0.5;
    const qreal toReverb = reverb.center().y() + 0.5;
    p.drawLine(QPointF(start, bus), QPointF(out.left(), bus));
    p.drawLine(QPointF(split, toChorus), QPointF(split, toReverb));
    p.drawLine(QPointF(split, toChorus), QPointF(chorus.left(), toChorus));
    p.drawLine(QPointF(split, toReverb), QPointF(reverb.left(), toReverb));
    p.restore();
    text(p, chorus, Qt::AlignCenter, QStringLiteral("CHORUS"), ink, font);
    text(p, reverb, Qt::AlignCenter, QStringLiteral("REVERB"), ink, font);
    text(p, out, Qt::AlignCenter, QStringLiteral("OUT"), ink, font);
    if (kind.endsWith(QLatin1String("normal"))) {
        // Beside each element's switch box and arrow, which the display
        // draws 11 pixels apart from y 4.
        for (int k = 0; k < 8; ++k) {
            text(p, QRectF(44, 4 + 11 * k, 16, 9), Qt::AlignRight | Qt::AlignVCenter, QString::number(k + 1), ink,
                 pageFont(8));
        }
    } else if (kind.endsWith(QLatin1String("drum"))) {
        text(p, QRectF(8, 30, 50, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KEY"), ink, font);
    } else {
        const QString heading = kind.contains(QLatin1String("adpnet")) ? QStringLiteral("A/D IN")
                                : input                                ? QStringLiteral("NET IN")
                                                                       : QStringLiteral("PARTS");
        text(p, QRectF(8, 8, 60, 12), Qt::AlignLeft | Qt::AlignVCenter, heading, ink, font);
    }
    p.fillRect(QRectF(0, 0, c.w, 1), Colour::edge());
    p.fillRect(QRectF(0, c.h - 1, c.w, 1), Colour::edge());
}

// The routing wires of the insertion blocks (transparent around). Each
// takes its inputs at its left edge and hands one output at its right edge
// on the display's bus row, from where the background carries it to
// CHORUS, REVERB and OUT.
void wire(Cell& c)
{
    QPainter& p = c.p;
    const QString id = c.caption(0);
    const bool off = id.endsWith(QLatin1String("off"));
    const QColor ink = off ? Colour::lcdDim() : Colour::lcdInk();
    const qreal w = c.w;
    const QFont font = pageFont(8, true);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(ink, 1.0));
    const auto line = [&](qreal x0, qreal y0, qreal x1, qreal y1) { p.drawLine(QPointF(x0, y0), QPointF(x1, y1)); };
    const auto block = [&](const QRectF& r, const QString& name) {
        p.setBrush(Colour::lcd());
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        text(p, r, Qt::AlignCenter, name, ink, font);
        p.setPen(QPen(ink, 1.0));
    };
    // A block of `width` centred on row y, from x.
    const auto on = [](qreal x, qreal y, qreal width) { return QRectF(x, std::floor(y) - 8, width, 17); };
    if (id == QLatin1String("5")) {
        // The multi: the audio-input insertion and the voice insertion, each
        // from its own row, joined onto the bus row at the right.
        const qreal inputs[] = {16.5, 64.5};
        const qreal join = w - 8.5;
        const qreal bus = kBusRow - 7; // the picture lies at y 7
        for (int i = 0; i < 2; ++i) {
            const QRectF b(60, std::floor(inputs[i]) - 10, 72, 21);
            line(0, inputs[i], b.left(), inputs[i]);
            line(b.right(), inputs[i], join, inputs[i]);
            block(b, i == 0 ? QStringLiteral("A/D") : QStringLiteral("VOICE"));
        }
        line(join, inputs[0], join, inputs[1]);
        line(join, bus, w, bus);
    } else if (id == QLatin1String("6") || id == QLatin1String("7") || id == QLatin1String("8")) {
        // An input part's single input on the bus row, through its blocks
        // (A into B, B into A) or straight by.
        const qreal bus = kBusRow - 7; // the picture lies at y 7
        line(0, bus, w, bus);
        if (id != QLatin1String("8")) {
            const bool aFirst = id == QLatin1String("6");
            block(on(w * 0.1, bus, w * 0.32), aFirst ? QStringLiteral("A") : QStringLiteral("B"));
            block(on(w * 0.58, bus, w * 0.32), aFirst ? QStringLiteral("B") : QStringLiteral("A"));
        }
    } else {
        // A part's voice: the three input arrows (Thru, insertion A and B)
        // end at this picture's left edge; Thru always passes by, A and B
        // take their blocks, and every path meets at the join column and
        // leaves on the bus row (A's row).
        const qreal thru = 10.5;
        const qreal a = 34.5; // the bus row: the picture lies at y 13
        const qreal b = 58.5;
        const qreal join = w - 8.5;
        line(0, thru, join, thru);
        qreal lowest = thru;            // the join column runs from Thru to here
        if (id == QLatin1String("4")) { // insertion off: everything passes
            line(0, a, join, a);
            line(0, b, join, b);
            lowest = b;
        } else if (id == QLatin1String("3")) { // A and B side by side
            const QRectF blockA = on(28, a, 34);
            const QRectF blockB = on(28, b, 34);
            line(0, a, join, a);
            line(0, b, join, b);
            block(blockA, QStringLiteral("A"));
            block(blockB, QStringLiteral("B"));
            lowest = b;
        } else if (id == QLatin1String("1") || id == QLatin1String("2")) {
            // In series: the first block's output joins the second's input.
            const bool aFirst = id == QLatin1String("1");
            const qreal firstRow = aFirst ? a : b;
            const qreal secondRow = aFirst ? b : a;
            const QRectF first = on(8, firstRow, 28);
            const QRectF second = on(52, secondRow, 28);
            const qreal link = 44.5;
            line(0, firstRow, first.left(), firstRow);
            line(first.right(), firstRow, link, firstRow);
            line(link, firstRow, link, secondRow);
            line(0, secondRow, second.left(), secondRow);
            line(second.right(), secondRow, join, secondRow);
            block(first, aFirst ? QStringLiteral("A") : QStringLiteral("B"));
            block(second, aFirst ? QStringLiteral("B") : QStringLiteral("A"));
            lowest = secondRow;
        } else { // the vocoder takes both insertion inputs
            const QRectF vocoder = on(14, a, 62);
            line(0, b, 6.5, b);
            line(6.5, b, 6.5, a);
            line(0, a, vocoder.left(), a);
            line(vocoder.right(), a, join, a);
            block(vocoder, QStringLiteral("VOCODER"));
            lowest = a;
        }
        line(join, thru, join, lowest);
        line(join, a, w, a);
    }
    p.restore();
}

// The sync bar's bands: a frame in the mode's colour around a transparent
// inside; band 1 carries the working word, band 2 "Complete".
void syncBar(Cell& c)
{
    QPainter& p = c.p;
    const QColor colour = c.row.path.contains(QLatin1String("sync_rato")) ? QColor(204, 51, 51) : QColor(218, 116, 6);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(colour, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1, 1, c.w - 2, c.h - 2), 4, 4);
    p.restore();
    const QFont font = headerFont(12, true);
    if (c.r == 1) {
        text(p, c.rect(), Qt::AlignCenter, c.caption(0), colour.lighter(140), font);
    } else if (c.r == 2) {
        text(p, c.rect(), Qt::AlignCenter, QStringLiteral("Complete"), colour.lighter(140), font);
    }
}

void warningSign(QPainter& p, const QPointF& c, qreal size)
{
    triangle(p, c, size, 0, Colour::accent());
    text(p, QRectF(c.x() - size / 2, c.y() - size / 2 + 1, size, size), Qt::AlignCenter, QStringLiteral("!"),
         QColor(0x1a, 0x0c, 0x0c), pageFont(static_cast<int>(size * 0.6), true));
}

void alert(Cell& c)
{
    QPainter& p = c.p;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Colour::accent(), 2.0));
    p.setBrush(QColor(0x3a, 0x16, 0x18));
    p.drawRoundedRect(QRectF(1, 1, c.w - 2, c.h - 2), 4, 4);
    p.restore();
    warningSign(p, QPointF(22, c.h / 2.0), 18);
    text(p, QRectF(40, 0, c.w - 50, c.h), Qt::AlignLeft | Qt::AlignVCenter, c.caption(0), Colour::text(),
         headerFont(12, true));
}

void alertText(Cell& c)
{
    warningSign(c.p, QPointF(8, c.h / 2.0), 12);
    text(c.p, QRectF(18, 0, c.w - 18, c.h), Qt::AlignLeft | Qt::AlignVCenter, c.caption(0), Colour::accent(),
         pageFont(10, true));
}

void overlay(Cell& c)
{
    QPainter& p = c.p;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Colour::accentDark(), 1.5));
    p.setBrush(QColor(0x10, 0x11, 0x13, 225));
    p.drawRoundedRect(QRectF(1, 1, c.w - 2, c.h - 2), 8, 8);
    p.restore();
    text(p, c.rect(), Qt::AlignCenter, c.caption(0), Colour::text(), headerFont(16, true));
}

// A title in capitals as tall as the picture (a library window's title is
// only seven pixels high): the font is sized by its capital height and the
// text stands on the bottom row.
void title(Cell& c)
{
    int pixels = c.h;
    QFont font = headerFont(pixels, true);
    while (QFontMetricsF(font).capHeight() < c.h - 0.5 && pixels < 4 * c.h)
        font.setPixelSize(++pixels);
    font = fitted(font, c.caption(0), c.w);
    c.p.save();
    c.p.setFont(font);
    c.p.setPen(Colour::text());
    c.p.drawText(QPointF(0, c.h), c.caption(0));
    c.p.restore();
}

void headingPicture(Cell& c)
{
    heading(c.p, QPointF(4, (c.h - 12) / 2.0), c.w - 8, c.caption(0));
}

void nameField(Cell& c)
{
    inset(c.p, c.rect(), Colour::deep(), 1.5);
    for (int i = 0; i < 3; ++i) {
        c.p.fillRect(QRectF(c.w - 12 + i * 3, c.h / 2.0 - 0.5, 1.5, 1.5), Colour::faint());
    }
}

// The selected-strip frame of the mixers: a lit outline over a faint tint.
void selectionFrame(Cell& c)
{
    QPainter& p = c.p;
    const QColor tint = c.caption(0).startsWith(QLatin1String("adpnet")) ? Colour::thru() : Colour::accent();
    QColor fill = tint;
    fill.setAlpha(30);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(tint, 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, c.w - 1.0, c.h - 1.0), 2, 2);
    p.restore();
}

// A raised strip: one caption at its left, or each "TEXT#x,y" caption
// at its own place (beside the controls that lie on the strip).
void strip(Cell& c)
{
    bevel(c.p, c.rect(), Colour::raised(), 2.0);
    const QFont font = pageFont(std::min(8, c.h - 4), true);
    for (const QString& caption : c.row.captions) {
        const Placed label = placed(caption);
        if (label.mode == '#')
            text(c.p, QRectF(label.at.x(), label.at.y(), c.w - label.at.x() - 2, c.h - label.at.y()),
                 Qt::AlignLeft | Qt::AlignVCenter, label.text, Colour::dim(), font);
    }
    const Placed first = placed(c.caption(0));
    if (first.mode == 0 && !first.text.isEmpty())
        text(c.p, c.rect().adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, first.text, Colour::dim(), font);
}

// The ground of the generic effect parameters. Their sixteen cells and
// value fields are drawn by the page with each parameter's knob, so a type
// with fewer parameters leaves no empty cell.
void knobGrid(Cell& c)
{
    panelFill(c.p, c.rect(), Colour::panel(), Colour::deep());
    frame(c.p, c.rect());
}

// The title bar of an effect's parameter page.
void titleBar(Cell& c)
{
    QPainter& p = c.p;
    panelFill(p, c.rect(), Colour::faceLight(), Colour::face());
    p.fillRect(QRectF(0, c.h - 1, c.w, 1), Colour::edge());
    p.fillRect(QRectF(4, 3, 3, c.h - 6), Colour::accent());
    text(p, QRectF(12, 0, c.w - 16, c.h), Qt::AlignLeft | Qt::AlignVCenter, c.caption(0), Colour::text(),
         pageFont(std::min(10, c.h - 2), true));
}

} // namespace

void addPanelKinds(std::function<void(const char*, CellPainter)> add)
{
    add("page", page);
    add("dialog", dialog);
    add("panel", panel);
    add("side", [](Cell& c) { tree(c, true); });
    add("tree", [](Cell& c) { tree(c, false); });
    add("mixer", mixer);
    add("library", library);
    add("keyboard", keyboard);
    add("effect", effect);
    add("cover", cover);
    add("plate", plate);
    add("lcd", lcd);
    add("wire", wire);
    add("syncbar", syncBar);
    add("alert", alert);
    add("alerttext", alertText);
    add("overlay", overlay);
    add("title", title);
    add("heading", headingPicture);
    add("namefield", nameField);
    add("selbar", selectionFrame);
    add("strip", strip);
    add("knobgrid", knobGrid);
    add("titlebar", titleBar);
}

} // namespace Art::Kit
