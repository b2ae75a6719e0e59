#pragma once

// The caption rules of a page as it stands now: every shown control of a
// captioned kind has its caption shown, no caption shows without its
// control, and no shown caption lies under a shown control or outside its
// parent. Header only; a suite that uses it links the main editor's code.

#include "addons/maineditor/effects/ControlCaptions.h"
#include "widgets/CExpress.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QPair>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace TirnTesting {

// Knobs, list popups, switches, faders and range sliders carry captions;
// value fields, graphs and pictures of a value stand beside them.
inline bool isCaptionedKind(const QWidget* widget)
{
    for (const char* kind : {"CPopupDial", "CVPopup", "COnOffButton", "CFader", "CTwinSlider"}) {
        if (widget->inherits(kind))
            return true;
    }
    return false;
}

// A shown widget that draws on its own: no shown widget lies inside it.
inline bool isShownLeaf(const QWidget* widget)
{
    if (!widget->isVisible() || widget->isWindow())
        return false;
    for (const QObject* child : widget->children()) {
        const auto* inner = qobject_cast<const QWidget*>(child);
        if (inner != nullptr && inner->isVisible() && !inner->isWindow())
            return false;
    }
    return true;
}

// A widget's object name; an unnamed part of a control is named by its
// class and the control.
inline QString nameOf(const QWidget* widget)
{
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    const QString kind = QString::fromLatin1(widget->metaObject()->className());
    const QWidget* owner = widget->parentWidget();
    return owner != nullptr && !owner->objectName().isEmpty() ? kind + QStringLiteral(" of ") + owner->objectName()
                                                              : kind;
}

// The faults as readable lines; none when the page keeps the rules.
// captionedElsewhere names controls whose caption the form itself has.
inline QStringList captionFaults(const QWidget& page, const QSet<QString>& captionedElsewhere = {})
{
    QStringList faults;
    const QList<CExpress*> captions = ControlCaptions::captionsOf(&page);
    QSet<const QWidget*> withShownCaption;
    for (const CExpress* caption : captions) {
        const QWidget* control = ControlCaptions::controlOf(caption);
        if (control == nullptr) {
            faults << QStringLiteral("\"%1\" has lost its control").arg(caption->text());
            continue;
        }
        if (caption->isVisible() && !control->isVisible())
            faults << QStringLiteral("\"%1\" shows without %2").arg(caption->text(), nameOf(control));
        if (caption->isVisible())
            withShownCaption.insert(control);
    }
    const QList<QWidget*> widgets = page.findChildren<QWidget*>();
    for (const QWidget* widget : widgets) {
        if (widget->isVisible() && isCaptionedKind(widget) && !withShownCaption.contains(widget) &&
            !captionedElsewhere.contains(widget->objectName()))
            faults << QStringLiteral("%1 shows without a caption").arg(nameOf(widget));
    }
    for (const CExpress* caption : captions) {
        if (!caption->isVisible() || caption->parentWidget() == nullptr)
            continue;
        const QWidget* parent = caption->parentWidget();
        if (!parent->rect().contains(caption->geometry()))
            faults << QStringLiteral("\"%1\" leaves its parent %2").arg(caption->text(), nameOf(parent));
        const QRect onPage(parent->mapTo(&page, caption->geometry().topLeft()), caption->geometry().size());
        for (const QWidget* widget : widgets) {
            if (!isShownLeaf(widget))
                continue;
            const QRect area(widget->mapTo(&page, QPoint(0, 0)), widget->size());
            if (area.intersects(onPage))
                faults << QStringLiteral("\"%1\" lies under %2").arg(caption->text(), nameOf(widget));
        }
    }
    return faults;
}

// A text item's rectangle in the page's coordinates.
inline QRect rectOnPage(const QWidget& page, const CExpress* item)
{
    const QWidget* parent = item->parentWidget();
    return QRect(parent->mapTo(&page, item->geometry().topLeft()), item->geometry().size());
}

inline QRect rectOnPage(const QWidget& page, const QWidget* widget)
{
    return QRect(widget->mapTo(&page, QPoint(0, 0)), widget->size());
}

// The shown captions that do not stand in their control's place: each
// stands beside one side of its control (above or below it sharing columns
// with it, left or right of it sharing rows), with no other shown control
// between them; value fields may lie between, as a control's own values
// stand between it and a caption under them. With onlyAbove every caption
// stands above its control.
inline QStringList captionPlaceFaults(const QWidget& page, bool onlyAbove = false)
{
    QStringList faults;
    const QList<QWidget*> widgets = page.findChildren<QWidget*>();
    for (const CExpress* caption : ControlCaptions::captionsOf(&page)) {
        const QWidget* control = ControlCaptions::controlOf(caption);
        if (control == nullptr || !caption->isVisible() || !control->isVisible())
            continue;
        const QRect c = rectOnPage(page, caption);
        const QRect k = rectOnPage(page, control);
        const bool columns = c.left() <= k.right() && k.left() <= c.right();
        const bool rows = c.top() <= k.bottom() && k.top() <= c.bottom();
        QRect between;
        QString side;
        if (columns && c.bottom() < k.top()) {
            side = QStringLiteral("above");
            between = QRect(QPoint(std::max(c.left(), k.left()), c.bottom() + 1),
                            QPoint(std::min(c.right(), k.right()), k.top() - 1));
        } else if (columns && c.top() > k.bottom()) {
            side = QStringLiteral("below");
            between = QRect(QPoint(std::max(c.left(), k.left()), k.bottom() + 1),
                            QPoint(std::min(c.right(), k.right()), c.top() - 1));
        } else if (rows && c.right() < k.left()) {
            side = QStringLiteral("left");
            between = QRect(QPoint(c.right() + 1, std::max(c.top(), k.top())),
                            QPoint(k.left() - 1, std::min(c.bottom(), k.bottom())));
        } else if (rows && c.left() > k.right()) {
            side = QStringLiteral("right");
            between = QRect(QPoint(k.right() + 1, std::max(c.top(), k.top())),
                            QPoint(c.left() - 1, std::min(c.bottom(), k.bottom())));
        } else {
            faults << QStringLiteral("\"%1\" stands off %2's sides").arg(caption->text(), nameOf(control));
            continue;
        }
        if (onlyAbove && side != QLatin1String("above"))
            faults << QStringLiteral("\"%1\" stands %2 %3, not above it").arg(caption->text(), side, nameOf(control));
        if (between.isEmpty())
            continue;
        for (const QWidget* widget : widgets) {
            if (widget == control || control->isAncestorOf(widget) || !isShownLeaf(widget) ||
                widget->inherits("CTextSlider"))
                continue;
            if (rectOnPage(page, widget).intersects(between))
                faults << QStringLiteral("%1 stands between \"%2\" and %3")
                              .arg(nameOf(widget), caption->text(), nameOf(control));
        }
    }
    return faults;
}

// The texts a page background of the picture manifest paints (kind
// "page"): its section headings and its captions, in page coordinates and
// as wide as their text. Value fields behind controls are not texts.
struct PaintedText {
    QString text;
    QRect rect;
};

// The captions of a picture of the manifest of that kind, and its size;
// none when the manifest has no such picture.
inline QStringList pictureCaptions(const QString& manifestFile, const QString& picture, QSize* size = nullptr,
                                   const QString& kind = QStringLiteral("page"))
{
    QFile file(manifestFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() > 7 && fields[0] == picture && fields[6] == kind) {
            if (size != nullptr)
                *size = QSize(fields[2].toInt(), fields[3].toInt());
            return fields[7].split(QLatin1Char(';'));
        }
    }
    return {};
}

inline const QRegularExpression& placedCaption()
{
    static const QRegularExpression pattern(QStringLiteral("^(.*?)(\\*?)([@#])(\\d+),(\\d+)(?:,(\\d+),(\\d+))?$"));
    return pattern;
}

inline QList<PaintedText> pageTexts(const QString& manifestFile, const QString& picture, bool* found = nullptr)
{
    QList<PaintedText> out;
    const QStringList captions = pictureCaptions(manifestFile, picture);
    if (found != nullptr)
        *found = !captions.isEmpty();
    const QRegularExpression& pattern = placedCaption();
    QFont captionFont(QStringLiteral("DejaVu Sans Condensed"));
    captionFont.setPixelSize(8);
    captionFont.setBold(true);
    QFont headingFont = captionFont;
    headingFont.setPixelSize(9);
    const QFontMetrics captionMetrics(captionFont);
    const QFontMetrics headingMetrics(headingFont);
    for (qsizetype i = 1; i < captions.size(); ++i) {
        const QRegularExpressionMatch m = pattern.match(captions[i]);
        if (!m.hasMatch() || !m.captured(2).isEmpty() || m.captured(1).isEmpty())
            continue;
        const QString text = m.captured(1);
        const int x = m.captured(4).toInt();
        const int y = m.captured(5).toInt();
        const bool sized = !m.captured(6).isEmpty();
        if (m.captured(3) == QLatin1String("#")) {
            const int width = std::min(sized ? m.captured(6).toInt() : 96, captionMetrics.horizontalAdvance(text));
            const int height = sized ? m.captured(7).toInt() : 12;
            out.append({text, QRect(x, y, width, height)});
        } else if (!sized) {
            // A section's heading stands inside its panel's top edge.
            out.append({text, QRect(14, y + 1, headingMetrics.horizontalAdvance(text) + 2, 12)});
        } else {
            out.append({text, QRect(x, y, m.captured(6).toInt(), 11)});
        }
    }
    return out;
}

// The painted texts of the page's background that lie under a shown
// control, as readable lines. A graph named in `behind` draws its curve over
// a scale meant to show through it.
inline QStringList paintedTextFaults(const QWidget& page, const QString& manifestFile, const QString& picture,
                                     const QSet<QString>& behind = {})
{
    QStringList faults;
    bool found = false;
    const QList<PaintedText> texts = pageTexts(manifestFile, picture, &found);
    if (!found)
        return {QStringLiteral("no page picture %1 in the manifest").arg(picture)};
    for (const PaintedText& painted : texts) {
        for (const QWidget* widget : page.findChildren<QWidget*>()) {
            if (!isShownLeaf(widget) || behind.contains(widget->objectName()))
                continue;
            const QRect area(widget->mapTo(&page, QPoint(0, 0)), widget->size());
            if (area.intersects(painted.rect))
                faults << QStringLiteral("\"%1\" lies under %2").arg(painted.text, nameOf(widget));
        }
    }
    return faults;
}

// The dark fields a page picture paints behind controls ("*#x,y,w,h").
inline QList<QRect> pageFields(const QString& manifestFile, const QString& picture)
{
    QList<QRect> out;
    for (const QString& caption : pictureCaptions(manifestFile, picture)) {
        const QRegularExpressionMatch m = placedCaption().match(caption);
        if (m.hasMatch() && !m.captured(2).isEmpty() && m.captured(3) == QLatin1String("#") && !m.captured(6).isEmpty())
            out.append(
                QRect(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt()));
    }
    return out;
}

// The panels a page picture paints: its sections ("TITLE@x,y"), each from
// just above its heading to just above the next one, the last to "end:y" or
// the foot; without sections, its framed groups ("TITLE@x,y,w,h").
struct PaintedPanel {
    QString heading;
    QRect rect;
};

inline QList<PaintedPanel> pagePanels(const QString& manifestFile, const QString& picture)
{
    QSize size;
    const QStringList captions = pictureCaptions(manifestFile, picture, &size);
    QList<PaintedPanel> sections;
    QList<PaintedPanel> groups;
    int end = size.height() - 6;
    for (qsizetype i = 1; i < captions.size(); ++i) {
        if (captions[i].startsWith(QLatin1String("end:"))) {
            end = captions[i].mid(4).toInt();
            continue;
        }
        const QRegularExpressionMatch m = placedCaption().match(captions[i]);
        if (!m.hasMatch() || m.captured(3) != QLatin1String("@"))
            continue;
        const int x = m.captured(4).toInt();
        const int y = m.captured(5).toInt();
        if (m.captured(6).isEmpty())
            sections.append({m.captured(1), QRect(6, y - 4, 0, 0)});
        else
            groups.append({m.captured(1), QRect(x, y, m.captured(6).toInt(), m.captured(7).toInt())});
    }
    if (sections.isEmpty())
        return groups;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const int top = sections[i].rect.top();
        const int bottom = i + 1 < sections.size() ? sections[i + 1].rect.top() + 4 - 8 : end;
        sections[i].rect = QRect(6, top, size.width() - 12, bottom - top);
    }
    return sections;
}

// The section headings of a page picture of the manifest and the rules
// they draw after their text (one pixel high, from 6 pixels after the text
// to "rule:x" or 8 pixels inside the panel's right side), in page
// coordinates.
inline QList<PaintedText> pageHeadings(const QString& manifestFile, const QString& picture)
{
    QSize size;
    const QStringList captions = pictureCaptions(manifestFile, picture, &size);
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(9);
    font.setBold(true);
    const QFontMetrics metrics(font);
    QList<PaintedText> out;
    for (qsizetype i = 1; i < captions.size(); ++i) {
        if (captions[i].startsWith(QLatin1String("rule:"))) {
            if (!out.isEmpty()) {
                QRect& rule = out.last().rect;
                rule.setRight(captions[i].mid(5).toInt() - 1);
            }
            continue;
        }
        const QRegularExpressionMatch m = placedCaption().match(captions[i]);
        if (!m.hasMatch() || m.captured(3) != QLatin1String("@") || !m.captured(6).isEmpty() || m.captured(1).isEmpty())
            continue;
        const int y = m.captured(5).toInt();
        const int width = metrics.horizontalAdvance(m.captured(1));
        out.append({m.captured(1), QRect(14, y + 1, width + 2, 12)});
        out.append({m.captured(1) + QStringLiteral(" rule"),
                    QRect(QPoint(14 + width + 6, y + 7), QPoint(size.width() - 15, y + 7))});
    }
    return out;
}

// The shown captions that lie on a section heading of the page's picture or
// on its rule, and the shown controls that cross a side of the section
// panel they stand in, as readable lines.
inline QStringList headingFaults(const QWidget& page, const QString& manifestFile, const QString& picture)
{
    QStringList faults;
    const QList<PaintedText> headings = pageHeadings(manifestFile, picture);
    for (const CExpress* caption : ControlCaptions::captionsOf(&page)) {
        if (!caption->isVisible())
            continue;
        for (const PaintedText& heading : headings)
            if (rectOnPage(page, caption).intersects(heading.rect))
                faults << QStringLiteral("\"%1\" lies on %2").arg(caption->text(), heading.text);
    }
    QList<PaintedPanel> sections;
    for (const PaintedPanel& panel : pagePanels(manifestFile, picture))
        if (panel.rect.left() == 6)
            sections.append(panel);
    for (const QWidget* widget : page.findChildren<QWidget*>()) {
        if (!isShownLeaf(widget))
            continue;
        const QRect area = rectOnPage(page, widget);
        for (const PaintedPanel& panel : sections) {
            if (panel.rect.contains(area.center()) &&
                (area.left() <= panel.rect.left() || area.right() >= panel.rect.right()))
                faults << QStringLiteral("%1 crosses a side of the panel \"%2\"").arg(nameOf(widget), panel.heading);
        }
    }
    return faults;
}

// The shown widgets that draw on their own, in page coordinates.
inline QList<QPair<QString, QRect>> shownLeaves(const QWidget& page)
{
    QList<QPair<QString, QRect>> out;
    for (const QWidget* widget : page.findChildren<QWidget*>()) {
        if (isShownLeaf(widget))
            out.append({nameOf(widget), QRect(widget->mapTo(&page, QPoint(0, 0)), widget->size())});
    }
    return out;
}

// The fields and panels of the page, painted by its picture or drawn by the
// page, that show with no shown control in them, as readable lines; a
// drawn one also when it shows without the control it follows.
inline QStringList emptyPlaceFaults(const QWidget& page, const QString& manifestFile, const QString& picture)
{
    QStringList faults;
    const QList<QPair<QString, QRect>> leaves = shownLeaves(page);
    const auto holdsControl = [&](const QRect& place, bool whole) {
        for (const auto& leaf : leaves) {
            if (whole ? place.contains(leaf.second) : place.contains(leaf.second.center()))
                return true;
        }
        return false;
    };
    const auto rectText = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    for (const QRect& field : pageFields(manifestFile, picture)) {
        if (!holdsControl(field, true))
            faults << QStringLiteral("the painted field at %1 holds no shown control").arg(rectText(field));
    }
    for (const PaintedPanel& panel : pagePanels(manifestFile, picture)) {
        if (!holdsControl(panel.rect, false))
            faults << QStringLiteral("the painted panel \"%1\" holds no shown control").arg(panel.heading);
    }
    const auto drawn = [&](const QList<CExpress*>& items, bool whole, const char* what) {
        for (const CExpress* item : items) {
            const QWidget* control = ControlCaptions::controlOf(item);
            if (control == nullptr || !item->isVisible())
                continue;
            const QRect onPage(item->parentWidget()->mapTo(&page, item->geometry().topLeft()), item->geometry().size());
            // A field follows its one control; a panel may follow a group.
            if (whole && !control->isVisible())
                faults << QStringLiteral("the %1 of %2 shows without it").arg(QLatin1String(what), nameOf(control));
            else if (!holdsControl(onPage, whole))
                faults << QStringLiteral("the %1 of %2 at %3,%4 holds no shown control")
                              .arg(QLatin1String(what), nameOf(control))
                              .arg(onPage.x())
                              .arg(onPage.y());
        }
    };
    drawn(ControlCaptions::fieldsOf(&page), true, "field");
    drawn(ControlCaptions::panelsOf(&page), false, "panel");
    return faults;
}

} // namespace TirnTesting
