/*
 * Keeps text and picture items as pre-rendered pixmaps and paints them over a parent widget by
 * filtering that widget's paint events. Setters of the look render anew and ask the parent to
 * update; while the item is not visible they only mark it dirty, and the next paint pass renders
 * it. Rendering has two stages, a plain image and then its hue-turned pixmap, so a new hue can
 * repeat the second alone. The first item whose filter takes a paint event draws the parent's
 * other affected items too, with m_inPaint keeping their filters out of the way. Stacking order is
 * simply the parent's QObject child order.
 */
#include "widgets/CExpress.h"

#include "platform/utilities/Pictures.h"
#include "platform/utilities/WidgetHelpers.h"

#include <QCache>
#include <QCoreApplication>
#include <QHashFunctions>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <typeinfo>
#include <utility>
#include <vector>

CExpress::CExpress(QWidget* parent, const char* name)
    : QObject(parent)
{
    if (name != nullptr)
        setObjectName(QString::fromLatin1(name));
    // An empty rectangle until a geometry is set: (0, 0) to (-1, -1).
    m_geometry = QRect(QPoint(0, 0), QPoint(-1, -1));
    m_parent = parent;
    if (parent != nullptr)
        parent->installEventFilter(this);
}

CExpress::~CExpress()
{
    if (QWidget* parent = m_parent.data()) {
        parent->removeEventFilter(this);
        if (m_visible)
            parent->update(m_geometry);
    }
}

QSize CExpress::sizeHint() const
{
    return QSize(200, 50);
}

QSize CExpress::minimumSizeHint() const
{
    return QSize(0, 0);
}

bool CExpress::isVisible() const
{
    const QWidget* parent = m_parent.data();
    return parent != nullptr && parent->testAttribute(Qt::WA_WState_Visible) && m_visible;
}

QFont CExpress::font() const
{
    // Without an own font m_font holds the parent's font as the last paint pass saw it, which
    // serves as the answer once there is no parent to ask.
    if (m_ownFont)
        return m_font;
    if (const QWidget* parent = m_parent.data())
        return parent->font();
    return m_font;
}

void CExpress::updateOnParent(const QRect& rect) const
{
    // An empty rectangle is not valid, so an item that has no size yet asks for nothing.
    if (QWidget* parent = m_parent.data(); parent != nullptr && rect.isValid())
        parent->update(rect);
}

void CExpress::changed()
{
    updateDoubleBuffer();
    updateOnParent(m_geometry);
}

void CExpress::updateDoubleBuffer()
{
    QWidget* parent = m_parent.data();
    if (!isVisible() || parent == nullptr) {
        // The old image and pixmap stay in place but count as outdated; the paint pass renders
        // again when it finds the flag set.
        m_dirty = true;
        return;
    }
    // The plain rendering is kept for the next hue; at hue 0 it shares the
    // buffer's pixels.
    m_plainFont = parent->font();
    m_plain = m_geometry.size().isEmpty() ? QImage() : plainRendering(*parent);
    turnPlain();
}

namespace {

// Everything draw() reads, so that two items with the same key render the
// same picture.
struct RenderingKey {
    // The two flags tell an invalid colour from a valid one whose rgba is 0. The hash leaves them
    // out, which costs at most a collision, since equality still compares them.
    QSize size;
    QRgb background = 0;
    QRgb foreground = 0;
    bool withBackground = false;
    bool withForeground = false;
    qint64 picture = 0;
    int alignment = 0;
    // The resolution also tells a trimmed item from an untrimmed one with the same text.
    int dpi = 0; // of the trimming, 0 without
    QFont font;
    QString text;
    QString trimLabel;
    bool operator==(const RenderingKey&) const = default;
};

size_t qHash(const RenderingKey& key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.size.width(), key.size.height(), key.background, key.foreground, key.picture,
                      key.alignment, key.dpi, key.font, key.text, key.trimLabel);
}

} // namespace

QImage CExpress::plainRendering(QWidget& parent)
{
    // Items that look alike render alike: the captions of a page built anew
    // are the last page's, laid out once and then shared. Large items (an
    // overlay over a whole panel) are drawn for themselves.
    constexpr qsizetype kCachedBytes = 4 * 1024 * 1024;
    // At four bytes a pixel this allows 16384 pixels: a 200 by 50 item takes 40000 bytes and is
    // cached, a 300 by 60 one takes 72000 and is not.
    constexpr qsizetype kLargestCached = 64 * 1024;
    static QCache<RenderingKey, QImage> s_renderings(kCachedBytes);
    // Only the exact class may share, because a subclass can override draw() and read things the
    // key does not hold, such as the pen and background taken from the parent's palette below. The
    // product is widened before multiplying so that a huge geometry cannot overflow int.
    const bool shareable =
        typeid(*this) == typeid(CExpress) && qsizetype(m_geometry.width()) * m_geometry.height() * 4 <= kLargestCached;
    RenderingKey key;
    if (shareable) {
        // The values follow the member order of RenderingKey. Trim label and resolution are
        // blanked without trimming, so items differing only in an unused label share one picture.
        // A new or modified pixmap has another cacheKey and so misses the old entry.
        key = RenderingKey{m_geometry.size(),
                           m_background.isValid() ? m_background.rgba() : 0,
                           m_foreground.isValid() ? m_foreground.rgba() : 0,
                           m_background.isValid(),
                           m_foreground.isValid(),
                           m_backgroundPixmap.isNull() ? 0 : m_backgroundPixmap.cacheKey(),
                           int(m_alignment),
                           m_trim ? parent.logicalDpiY() : 0,
                           font(),
                           m_text,
                           m_trim ? m_trimLabel : QString()};
        // The cache keeps ownership of its entry; the returned copy shares the pixels until one
        // side writes to them.
        if (const QImage* shared = s_renderings.object(key))
            return *shared;
    }
    QImage image(m_geometry.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and whatever draw() leaves untouched must let the parent
    // show through.
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that painting has ended before the image is copied
        // into the cache or returned.
        QPainter painter(&image);
        // What a painter once took from its widget, set by hand.
        painter.setFont(m_plainFont);
        painter.setPen(parent.palette().color(parent.foregroundRole()));
        painter.setBackground(parent.palette().brush(parent.backgroundRole()));
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        draw(&painter);
    }
    if (shareable)
        s_renderings.insert(key, new QImage(image), image.sizeInBytes());
    return image;
}

void CExpress::turnPlain()
{
    // The buffer is drawn over its parent, with its alpha channel whether
    // or not a pixel uses it: no search for one.
    m_doubleBuffer = QPixmap::fromImage(NS_Utilities::turnedImageHue(m_plain, m_hue), Qt::NoOpaqueDetection);
    m_dirty = false;
}

void CExpress::draw(QPainter* painter)
{
    const QRect area = rect();
    if (m_background.isValid())
        painter->fillRect(area, m_background);
    if (!m_backgroundPixmap.isNull())
        painter->drawPixmap(0, 0, m_backgroundPixmap);
    if (m_text.isEmpty() || !m_foreground.isValid())
        return;
    const QFont itemFont = font();
    painter->setPen(m_foreground);
    painter->setFont(itemFont);
    QString shown = m_text;
    if (m_trim)
        shown = NS_Utilities::trimText(m_parent.data(), itemFont, m_text, width(), m_trimLabel, Qt::AlignRight);
    NS_Utilities::drawText(*painter, area, static_cast<int>(m_alignment), shown);
}

// Both places are updated: the old one to uncover what lay beneath, the new one to show the item.
// A mere move also renders again, though a small plain item then finds its picture in the cache.
void CExpress::setGeometry(const QRect& rect)
{
    const QRect old = m_geometry;
    m_geometry = rect;
    updateDoubleBuffer();
    updateOnParent(old);
    updateOnParent(m_geometry);
}

void CExpress::setGeometry(int x, int y, int w, int h)
{
    // QRect takes inclusive corners: x 5 and width 10 give a right edge of 14. A width of 0 gives
    // a right edge of x - 1, an empty rectangle.
    setGeometry(QRect(QPoint(x, y), QPoint(x + w - 1, y + h - 1)));
}

void CExpress::move(int x, int y)
{
    setGeometry(x, y, width(), height());
}

void CExpress::move(const QPoint& position)
{
    move(position.x(), position.y());
}

void CExpress::resize(int w, int h)
{
    setGeometry(x(), y(), w, h);
}

void CExpress::resize(const QSize& size)
{
    resize(size.width(), size.height());
}

void CExpress::setVisible(bool visible)
{
    // The same visibility again changes nothing: a caption that follows
    // its control is told at every show and hide of the control.
    if (visible == m_visible)
        return;
    m_visible = visible;
    // When hiding, this only marks the item dirty and lets the parent repaint the place without
    // it.
    changed();
}

void CExpress::setFont(const QFont& font)
{
    m_font = font;
    // From here on the item no longer follows the parent's font, and no method clears the flag.
    m_ownFont = true;
    changed();
}

void CExpress::setBackgroundColor(const QColor& color)
{
    m_background = color;
    changed();
}

void CExpress::setForegroundColor(const QColor& color)
{
    m_foreground = color;
    changed();
}

void CExpress::setBackgroundPixmap(const QPixmap& pixmap)
{
    m_backgroundPixmap = pixmap;
    changed();
}

void CExpress::setBackgroundPixmap(const QPixmap& pixmap, const QRect& changed)
{
    m_backgroundPixmap = pixmap;
    // The parameter hides the method changed(), so its two steps are done here. The whole buffer
    // is rendered, but only the clipped part is updated: for an item at (100, 20), a change at
    // (10, 10) lies at (110, 30) on the parent.
    updateDoubleBuffer();
    updateOnParent(changed.translated(m_geometry.topLeft()) & m_geometry);
}

void CExpress::setText(const QString& text)
{
    m_text = text;
    changed();
}

void CExpress::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    changed();
}

void CExpress::setTrim(bool trim)
{
    m_trim = trim;
    changed();
}

void CExpress::setTrimLabel(const QString& label)
{
    m_trimLabel = label;
    changed();
}

void CExpress::setColorConversionHue(int hue)
{
    if (hue == m_hue)
        return;
    m_hue = hue;
    // An item drawn as it stands is not drawn again for a new hue: its
    // plain rendering is turned anew.
    const QWidget* parent = m_parent.data();
    // The plain rendering is reused only if it is current in content, size and parent font.
    // isVisible() has to come before the font comparison, as it is what rules out a null parent.
    if (!m_dirty && !m_plain.isNull() && m_plain.size() == m_geometry.size() && isVisible() &&
        m_plainFont == parent->font()) {
        turnPlain();
        updateOnParent(m_geometry);
        return;
    }
    changed();
}

void CExpress::update()
{
    updateOnParent(m_geometry);
}

void CExpress::repaint()
{
    if (QWidget* parent = m_parent.data(); parent != nullptr && m_geometry.isValid())
        parent->repaint(m_geometry);
}

void CExpress::repaint(const QRect& area)
{
    const QRect onParent = area.translated(m_geometry.topLeft()) & m_geometry;
    if (QWidget* parent = m_parent.data(); parent != nullptr && onParent.isValid())
        parent->repaint(onParent);
}

void CExpress::show()
{
    // Unlike setVisible, this renders nothing itself: an intact buffer is drawn as it is, and a
    // dirty one is rendered in the paint pass.
    m_visible = true;
    updateOnParent(m_geometry);
}

void CExpress::hide()
{
    m_visible = false;
    updateOnParent(m_geometry);
}

void CExpress::attach(QWidget* parent)
{
    // The qualified call is needed because setParent of this class would run detach and attach
    // again. The buffer is kept; the next paint pass renders it anew if the new parent's font
    // differs and the item has no own font.
    QObject::setParent(parent);
    m_parent = parent;
    if (parent != nullptr) {
        parent->installEventFilter(this);
        updateOnParent(m_geometry);
    }
}

void CExpress::detach()
{
    if (QWidget* old = m_parent.data()) {
        old->removeEventFilter(this);
        // This must precede the clearing of m_parent, through which the update reaches the old
        // parent.
        updateOnParent(m_geometry);
    }
    QObject::setParent(nullptr);
    m_parent = nullptr;
}

void CExpress::setParent(QWidget* parent)
{
    detach();
    attach(parent);
}

void CExpress::restack(bool onTop)
{
    QWidget* parent = m_parent.data();
    if (parent == nullptr)
        return;
    if (onTop) {
        stackLast();
        return;
    }
    // QObject can only append a child, so lowering moves the item last and then the others after
    // it in their old order: lowering C in A, B, C gives B, C, A and then C, A, B. The others are
    // collected first because each move alters the list being walked.
    std::vector<CExpress*> others;
    for (QObject* child : parent->children())
        if (auto* item = qobject_cast<CExpress*>(child); item != nullptr && item != this)
            others.push_back(item);
    stackLast();
    for (CExpress* item : others)
        item->stackLast();
}

void CExpress::stackLast()
{
    // The parent's children keep their order but for this item, which goes
    // last; its filter on the parent and its place stay as they are.
    QWidget* parent = m_parent.data();
    // Leaving the parent and joining it again is what appends the item to the child list.
    QObject::setParent(nullptr);
    QObject::setParent(parent);
    updateOnParent(m_geometry);
}

void CExpress::lowerTogether(const QList<CExpress*>& items)
{
    // Each parent's items in their new order: those given, the last first,
    // then the parent's others as they stood.
    std::vector<std::pair<QWidget*, std::vector<CExpress*>>> parents;
    // With children A, B, C, D and items B, C the new order is C, B, A, D. Walking backwards makes
    // the last mention of a duplicate count, as it would when lowering one by one; null items and
    // those without a parent are skipped.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        CExpress* item = *it;
        QWidget* parent = item != nullptr ? item->m_parent.data() : nullptr;
        if (parent == nullptr)
            continue;
        auto found =
            std::find_if(parents.begin(), parents.end(), [parent](const auto& p) { return p.first == parent; });
        if (found == parents.end()) {
            parents.emplace_back(parent, std::vector<CExpress*>{});
            // Growing the vector may move its elements, so the iterator is taken anew.
            found = parents.end() - 1;
        }
        if (std::find(found->second.begin(), found->second.end(), item) == found->second.end())
            found->second.push_back(item);
    }
    for (auto& [parent, order] : parents) {
        // Only the given items need searching, since the parent lists each child once.
        const std::size_t given = order.size();
        for (QObject* child : parent->children())
            if (auto* item = qobject_cast<CExpress*>(child);
                item != nullptr && std::find(order.begin(), order.begin() + given, item) == order.begin() + given)
                order.push_back(item);
        for (CExpress* item : order)
            item->stackLast();
    }
}

void CExpress::raise()
{
    restack(true);
}

void CExpress::lower()
{
    restack(false);
}

bool CExpress::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* parent = m_parent.data();
    if (m_inPaint || parent == nullptr || watched != parent || event->type() != QEvent::Paint || !isVisible())
        return QObject::eventFilter(watched, event);
    auto* paint = static_cast<QPaintEvent*>(event);
    if (!paint->region().intersects(m_geometry))
        return QObject::eventFilter(watched, event);

    // Guarded pointers, because the parent's own painting may delete items before their turn
    // comes.
    std::vector<QPointer<CExpress>> items;
    for (QObject* child : parent->children())
        if (auto* item = qobject_cast<CExpress*>(child);
            item != nullptr && item->isVisible() && paint->region().intersects(item->m_geometry)) {
            item->m_inPaint = true;
            items.emplace_back(item);
        }

    // The parent paints itself first, every item's filter letting the
    // event through.
    event->setAccepted(true);
    // The parent gets a second event for the same region. The original one is swallowed by the
    // true returned at the end, so the parent does not paint over the items afterwards.
    QPaintEvent own(paint->region());
    QCoreApplication::sendEvent(parent, &own);

    if (!m_parent.isNull()) {
        QPainter painter(parent);
        const QFont parentFont = parent->font();
        for (const QPointer<CExpress>& item : items) {
            if (item.isNull())
                continue;
            if (!item->m_ownFont && item->m_font != parentFont) {
                // Set directly, since setFont would mark the font as the item's own and request
                // another update in the middle of painting.
                item->m_font = parentFont;
                item->m_dirty = true;
            }
            if (item->m_dirty)
                item->updateDoubleBuffer();
            if (!item->m_doubleBuffer.isNull())
                painter.drawPixmap(item->x(), item->y(), item->m_doubleBuffer);
            item->m_inPaint = false;
        }
    }
    // This also covers the case where the parent vanished and the loop above did not run. An item
    // left with the flag set would let later paint events pass without starting a pass of its own.
    for (const QPointer<CExpress>& item : items)
        if (!item.isNull())
            item->m_inPaint = false;
    return true;
}
