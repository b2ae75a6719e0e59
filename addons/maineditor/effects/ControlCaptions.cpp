/*
 * Makes the captions, fields and panels that accompany a page's controls, and shows each one only
 * while a control it follows is shown. Every item is a CExpress with a Follower as its child,
 * which listens to the controls and also records the item's kind. The lookup functions search for
 * these followers, so no separate list has to be kept in step. Controls must exist and have their
 * geometry before the tables are applied: positions are computed once, and a control moved later
 * leaves its item behind.
 */
#include "addons/maineditor/effects/ControlCaptions.h"

#include "platform/utilities/FontSubstitutes.h"
#include "platform/utilities/WidgetHelpers.h"
#include "widgets/CExpress.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ControlCaptions {

namespace {

// What a drawn item is.
enum class Kind { Caption, Field, Panel };

// Follows one control's own visibility onto its caption (or a group of
// controls', shown while any of them is). A child of the caption; the
// controls' events reach it as an event filter.
class Follower final : public QObject {
public:
    Follower(CExpress* caption, QWidget* control, Kind kind = Kind::Caption)
        : Follower(caption, QList<QWidget*>{control}, kind)
    {
    }

    // Parented to the caption, so it is deleted with it, and Qt then drops its event filters.
    Follower(CExpress* caption, const QList<QWidget*>& controls, Kind kind)
        : QObject(caption)
        , m_caption(caption)
        , m_kind(kind)
    {
        for (QWidget* control : controls) {
            m_controls.append(control);
            control->installEventFilter(this);
            // A page that removes a control it does not use takes its
            // caption with it.
            connect(control, &QObject::destroyed, caption, [caption] {
                // The caption is the connection's context, so nothing runs if it goes first. In a
                // group, losing any one control removes the whole item, even if the others remain.
                caption->hide();
                caption->deleteLater();
            });
        }
    }

    QWidget* control() const { return m_controls.isEmpty() ? nullptr : m_controls.first().data(); }
    Kind kind() const { return m_kind; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // These two events report the control's own show or hide, and arrive even while its parent
        // is hidden. Plain Show and Hide also come when an ancestor changes, which says nothing
        // about the control itself.
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
            m_caption->setVisible(anyShown());
        // The follower only watches; returning true would keep the event from the control.
        return false;
    }

private:
    bool anyShown() const
    {
        for (const QPointer<QWidget>& control : m_controls) {
            // isHidden() reads the control's own state, so a control left shown inside a hidden
            // frame still counts as shown. A destroyed control reads as null and is passed over.
            if (!control.isNull() && !control->isHidden())
                return true;
        }
        return false;
    }

    CExpress* m_caption;
    QList<QPointer<QWidget>> m_controls;
    Kind m_kind;
};

// Finds the follower among the item's direct children; null means the item was not made here.
// Follower declares no Q_OBJECT, hence dynamic_cast and not qobject_cast.
const Follower* followerOf(const CExpress* caption)
{
    for (const QObject* child : caption->children()) {
        if (const auto* follower = dynamic_cast<const Follower*>(child))
            return follower;
    }
    return nullptr;
}

QList<CExpress*> itemsOf(const QWidget* page, Kind kind)
{
    QList<CExpress*> out;
    if (page == nullptr)
        return out;
    // Searches the whole tree below the page, so items made on nested frames are found too.
    for (CExpress* item : page->findChildren<CExpress*>()) {
        const Follower* follower = followerOf(item);
        if (follower != nullptr && follower->kind() == kind)
            out.append(item);
    }
    return out;
}

// The page pictures' palette for fields and panels.
constexpr QColor kEdge(0x0b, 0x0c, 0x0e);
constexpr QColor kDeep(0x15, 0x16, 0x19);
constexpr QColor kDim(0x8b, 0x91, 0x9a);
constexpr QColor kRule(0x46, 0x4b, 0x53);
constexpr QColor kFace(0x38, 0x3c, 0x43);
constexpr QColor kRaised(0x29, 0x2c, 0x31);
constexpr QColor kText(0xd8, 0xdb, 0xe0);

QPixmap drawField(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel inset centres the one-pixel pen on whole pixels and keeps it inside the
    // image: a 62 x 12 field is outlined from 0.5 to 61.5 across and from 0.5 to 11.5 down.
    const QRectF outer = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5);
    constexpr qreal radius = 1.5;
    p.setPen(QPen(kEdge, 1.0));
    p.setBrush(kDeep);
    p.drawRoundedRect(outer, radius, radius);
    p.setPen(QPen(QColor(255, 255, 255, 22), 1.0));
    p.drawLine(QPointF(outer.left() + radius, outer.bottom()), QPointF(outer.right() - radius, outer.bottom()));
    p.end();
    return QPixmap::fromImage(image);
}

QFont pictureFont(int pixels)
{
    QFont font(QString::fromLatin1(NS_Utilities::kFontPage));
    // A pixel size keeps the text fitting the fixed bars and rows below, whatever the screen's
    // point scaling.
    font.setPixelSize(pixels);
    font.setBold(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QPixmap drawPanel(const QSize& size, const QString& heading, PanelLook look)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF whole = QRectF(QPointF(0, 0), QSizeF(size));
    // This look draws no heading, even if one is given.
    if (look == PanelLook::Cell) {
        // As the pictures' recessed cells: a dark outline and a faint lower
        // edge around a darkened inside.
        const QRectF outer = whole.adjusted(0.5, 0.5, -0.5, -0.5);
        constexpr qreal radius = 3.0;
        p.setPen(QPen(kEdge, 1.0));
        p.setBrush(QColor(0, 0, 0, 45));
        p.drawRoundedRect(outer, radius, radius);
        p.setPen(QPen(QColor(255, 255, 255, 22), 1.0));
        p.drawLine(QPointF(outer.left() + radius, outer.bottom()), QPointF(outer.right() - radius, outer.bottom()));
        p.end();
        return QPixmap::fromImage(image);
    }
    if (look == PanelLook::Group) {
        // A heading bar 11 pixels high over the outlined box.
        const QRectF bar(0, 0, whole.width(), 11);
        // The box takes what the bar leaves: a 100 x 50 panel has a 100 x 11 bar and a 100 x 39
        // box below it.
        const QRectF box(0, 11, whole.width(), whole.height() - 11);
        p.setPen(QPen(kEdge, 1.0));
        p.setBrush(QColor(255, 255, 255, 8));
        p.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
        fill.setColorAt(0, kFace);
        fill.setColorAt(1, kRaised);
        p.fillRect(bar, fill);
        p.setFont(pictureFont(8));
        p.setPen(kText);
        NS_Utilities::drawText(p, bar.adjusted(5, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, heading);
        p.end();
        return QPixmap::fromImage(image);
    }
    // The remaining look is Section.
    p.setPen(QPen(kEdge, 1.0));
    p.setBrush(QColor(255, 255, 255, 8));
    p.drawRoundedRect(whole.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.setPen(QPen(QColor(255, 255, 255, 16), 1.0));
    p.drawLine(QPointF(whole.left() + 4, whole.top() + 1.5), QPointF(whole.right() - 4, whole.top() + 1.5));
    if (!heading.isEmpty()) {
        // The heading and the rule after it.
        const QFont font = pictureFont(9);
        const QPointF at(whole.left() + 8, whole.top() + 5);
        const qreal width = whole.width() - 16;
        // Measured with the font that draws it, because the rule starts where the text ends.
        const qreal textWidth = QFontMetricsF(font).horizontalAdvance(heading);
        p.setFont(font);
        p.setPen(kDim);
        NS_Utilities::drawText(p, QRectF(at.x(), at.y(), textWidth + 2, 12), Qt::AlignLeft | Qt::AlignVCenter, heading);
        // Gives 11.5, the middle of a pixel row, so the rule stays one crisp line level with the
        // heading.
        const qreal y = std::floor(at.y() + 6) + 0.5;
        p.setPen(QPen(kRule, 1.0));
        // The rule begins 6 pixels after the text and is left out unless more than 4 pixels of it
        // would remain. In a panel 100 wide, width is 84: a heading of 40 gets a rule from x 54 to
        // 92, and one of 74 or more gets none.
        if (width > textWidth + 10)
            p.drawLine(QPointF(at.x() + textWidth + 6, y), QPointF(at.x() + width, y));
    }
    p.end();
    return QPixmap::fromImage(image);
}

// Every field of a size looks the same, and every panel of a size, look and
// heading: each is drawn once and then taken from the picture cache.
template <class Draw> QPixmap cachedPicture(const QString& key, Draw draw)
{
    // The cache may drop pictures at any time, in which case the next request draws again. The key
    // must name everything that affects the drawing, or two different pictures would share one
    // entry.
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture = draw();
    QPixmapCache::insert(key, picture);
    return picture;
}

QPixmap fieldPicture(const QSize& size)
{
    return cachedPicture(QStringLiteral("tirn-field:%1x%2").arg(size.width()).arg(size.height()),
                         [&] { return drawField(size); });
}

QPixmap panelPicture(const QSize& size, const QString& heading, PanelLook look)
{
    // The heading is free text, so it is appended after the numbers are filled in; a percent sign
    // followed by a digit in it is then not taken for a placeholder. A 120 x 40 Group panel headed
    // Mix gets the key tirn-panel:120x40:1:Mix.
    return cachedPicture(QStringLiteral("tirn-panel:%1x%2:%3:").arg(size.width()).arg(size.height()).arg(int(look)) +
                             heading,
                         [&] { return drawPanel(size, heading, look); });
}

QRect placed(const Row& row, const QRect& control)
{
    // Taken as it stands: no default size replaces a zero here, and x and y are a position, not a
    // shift.
    if (row.place == Place::At)
        return row.rect;
    const int width = row.rect.width() > 0 ? row.rect.width() : kWidth;
    const int height = row.rect.height() > 0 ? row.rect.height() : kHeight;
    QRect caption;
    // For a control at (100, 50) of 40 x 20 and the default 60 x 8 caption: Above gives (100, 41)
    // and Below (100, 71), each leaving one free pixel row, since bottom() is 69, the last row
    // inside the control. Left gives (38, 56), two pixels clear of the control and vertically
    // centred.
    switch (row.place) {
    case Place::Above:
        caption = QRect(control.x(), control.y() - height - 1, width, height);
        break;
    case Place::Below:
        caption = QRect(control.x(), control.bottom() + 2, width, height);
        break;
    case Place::Left:
    default:
        caption = QRect(control.x() - 2 - width, control.y() + (control.height() - height) / 2, width, height);
        break;
    }
    return caption.translated(row.rect.x(), row.rect.y());
}

// The control of this name under the page (not the page itself), or null.
QWidget* controlNamed(QWidget* page, const char* name)
{
    const QString wanted = QString::fromLatin1(name);
    return page->objectName() == wanted ? nullptr : page->findChild<QWidget*>(wanted);
}

// A picture item on the parent that shows while any of the controls does;
// the caller puts the items it made under the parents' other items.
CExpress* makeDrawnItem(QWidget* parent, const QList<QWidget*>& controls, const QRect& rect, const QPixmap& picture,
                        Kind kind)
{
    auto* item = new CExpress(parent);
    item->setGeometry(rect);
    item->setBackgroundPixmap(picture);
    // Set by hand once, because the follower reacts only to later changes.
    item->setVisible(std::any_of(controls.begin(), controls.end(), [](QWidget* c) { return !c->isHidden(); }));
    // Not leaked: the item owns it as a Qt child.
    new Follower(item, controls, kind);
    return item;
}

} // namespace

void make(QWidget* page, std::span<const Row> rows, QWidget* within)
{
    if (page == nullptr)
        return;
    for (const Row& row : rows) {
        QWidget* control = controlNamed(within != nullptr ? within : page, row.control);
        // A missing name is skipped without a message, so a misspelt row shows up only as an
        // absent caption.
        if (control == nullptr || control->parentWidget() == nullptr)
            continue;
        // A caption that would leave its control's frame (a column heading
        // over the first row of a frame) is drawn by the page instead.
        QWidget* parent = control->parentWidget();
        QRect rect = placed(row, control->geometry());
        // Moves the caption to the page when it does not fit in the control's frame. With a frame
        // at (10, 100) and a control at (5, 0) in it, the caption above lands at (5, -9), outside
        // the frame, and becomes (15, 91) on the page. mapTo needs an ancestor, which the last
        // test ensures when `within` lies outside the page.
        if (!parent->rect().contains(rect) && parent != page && page->isAncestorOf(parent)) {
            rect.moveTopLeft(parent->mapTo(page, rect.topLeft()));
            parent = page;
        }
        auto* caption = new CExpress(parent);
        // Unnamed: the form's own table of members stays as it is.
        caption->setGeometry(rect);
        caption->setForegroundColor(QColor(179, 179, 179));
        caption->setAlignment((row.place == Place::Left ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        caption->setTrim(true);
        caption->setTrimLabel(QString(QChar(0xFB02)));
        caption->setText(QString::fromUtf8(row.text));
        // Copies the control's own state and not its effective visibility, so a page not yet shown
        // still gets its captions right.
        caption->setVisible(!control->isHidden());
        new Follower(caption, control);
    }
}

QWidget* controlOf(const CExpress* caption)
{
    // For a panel that follows several controls this is the first one found.
    const Follower* follower = caption != nullptr ? followerOf(caption) : nullptr;
    return follower != nullptr ? follower->control() : nullptr;
}

QList<CExpress*> captionsOf(const QWidget* page)
{
    return itemsOf(page, Kind::Caption);
}

void makeFields(QWidget* page, std::span<const Field> fields)
{
    if (page == nullptr)
        return;
    QList<CExpress*> made;
    for (const Field& row : fields) {
        QWidget* control = controlNamed(page, row.control);
        if (control == nullptr || control->parentWidget() == nullptr)
            continue;
        // A control at (20, 30) of 50 x 10 with margin 1 gets a field at (19, 29) of 52 x 12. The
        // picture is made for this enlarged size.
        const QRect rect = control->geometry().adjusted(-row.margin, -row.margin, row.margin, row.margin);
        made.append(makeDrawnItem(control->parentWidget(), {control}, rect, fieldPicture(rect.size()), Kind::Field));
    }
    // Done once all the fields exist, so that the whole batch goes behind the controls' other
    // drawn items.
    CExpress::lowerTogether(made);
}

QList<CExpress*> fieldsOf(const QWidget* page)
{
    return itemsOf(page, Kind::Field);
}

void makePanels(QWidget* page, std::span<const Panel> panels)
{
    if (page == nullptr)
        return;
    QList<CExpress*> made;
    for (const Panel& row : panels) {
        QList<QWidget*> controls;
        // Names the page lacks are dropped and the panel follows the rest; the row is skipped only
        // when none is found. Extra spaces between names do no harm.
        for (const QString& name : QString::fromLatin1(row.control).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (QWidget* control = controlNamed(page, name.toLatin1().constData()))
                controls.append(control);
        }
        if (controls.isEmpty())
            continue;
        // On the controls' parent, so that the panel also goes when their
        // frame hides.
        QWidget* parent = controls.first()->parentWidget() != nullptr ? controls.first()->parentWidget() : page;
        // Table rectangles are in page coordinates and must be turned into the parent's: with a
        // frame at (30, 40), a panel at (35, 50) is placed at (5, 10). The size stays the same.
        const QRect rect(parent == page ? row.rect.topLeft() : parent->mapFrom(page, row.rect.topLeft()),
                         row.rect.size());
        // A null heading turns into an empty string, which a Section panel draws as a bare
        // outline.
        made.append(makeDrawnItem(parent, controls, rect,
                                  panelPicture(row.rect.size(), QString::fromUtf8(row.heading), row.look),
                                  Kind::Panel));
    }
    CExpress::lowerTogether(made);
}

QList<CExpress*> panelsOf(const QWidget* page)
{
    return itemsOf(page, Kind::Panel);
}

} // namespace ControlCaptions
