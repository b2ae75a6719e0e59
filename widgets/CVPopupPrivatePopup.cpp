/*
 * Shows a popup list in which the current item stays in one fixed row and the other items move
 * past it, with an optional column of categories on its left. Opening the list copies the owner's
 * settings and works out every area in the popup's own coordinates; from these, each redraw
 * derives the range of filled rows and which arrows show. Mouse positions become integer codes
 * (item rows count up from 0, category rows count down from CategoryRow0, arrows have codes of
 * their own), and painting, clicking and scrolling all work from the hovered, pressed and active
 * code. Steps, category jumps and clicks go to the owner rather than changing the current index
 * here, which is set on opening and in setCurrentIndex. Two timers drive the repeated scrolling
 * over an arrow and the brief highlight after a wheel step.
 */
#include "widgets/CVPopup.h"

#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/TParamInfo.h"
#include "platform/utilities/WidgetHelpers.h"

#include <QBuffer>
#include <QDataStream>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The non-negative remainder.
int wrapIndex(long long value, int count)
{
    // In C++ the remainder takes the sign of the dividend, so -1 % 5 is -1 and needs count added
    // to become 4. The count must be above zero.
    const long long r = value % count;
    return static_cast<int>(r < 0 ? r + count : r);
}

} // namespace

CVPopupPrivatePopup::CVPopupPrivatePopup(CVPopup* owner)
    : TDoubleBuffered<QWidget>(owner, Qt::Popup)
    , m_owner(owner)
{
    if (owner != nullptr)
        setFocusPolicy(owner->focusPolicy());
    // Without tracking, Qt sends move events only while a button is held, and neither the hover
    // highlight nor the scrolling over an arrow would start.
    setAttribute(Qt::WA_MouseTracking);
}

CVPopupPrivatePopup::~CVPopupPrivatePopup()
{
    unregisterEverywhere();
    if (m_highlightTimer != 0)
        killTimer(m_highlightTimer);
    if (m_autoScrollTimer != 0)
        killTimer(m_autoScrollTimer);
}

// Takes a snapshot of the owner: a later change to its colours, images or sizes shows here only
// after the next opening. The index counts from 0 within items, whatever the owner's minimum is.
void CVPopupPrivatePopup::openList(const QStringList& items, int index, CVPopupPrivateSpin* spin, bool forwardToSpin,
                                   bool hoverCurrent)
{
    m_spin = spin;
    // Set directly, not through setCurrentIndex, because a new list has no earlier position to
    // count stripe steps from.
    m_current = index;
    m_hover = m_pressed = m_active = Nothing;
    m_forwardToSpin = forwardToSpin;
    m_direction = NoDirection;
    m_stripeParity = false;
    m_itemUpShown = m_itemDownShown = m_categoryUpShown = m_categoryDownShown = false;
    // A shorter list after a longer one must not keep the arrows it had.
    m_itemArea = m_itemUpArea = m_itemDownArea = QRect();
    m_categoryArea = m_categoryUpArea = m_categoryDownArea = QRect();
    m_spinRect = QRect();
    if (!m_owner) {
        m_items = items;
        refreshShownState();
        return;
    }
    const CVPopup& owner = *m_owner;
    m_textOffset = owner.textOffset();
    m_categoryTextOffset = owner.categoryTextOffset();
    m_backgroundPixmap = owner.popupBackgroundPixmap();
    for (int c = 0; c < CVPopup::ListColorCount; ++c)
        m_colors[c] = owner.listColor(static_cast<CVPopup::ListColor>(c));
    m_itemUpImage = owner.itemUpImage();
    m_itemDownImage = owner.itemDownImage();
    m_categoryUpImage = owner.categoryUpImage();
    m_categoryDownImage = owner.categoryDownImage();
    m_itemAlignment = owner.itemAlignment();
    m_categoryAlignment = owner.categoryAlignment();
    m_loop = owner.loop();
    m_categorizeWidth = owner.categorizeWidth();
    m_trimLabel = owner.trimLabel();
    m_trimAlignment = owner.trimAlignment();

    const QPoint p = owner.mapToGlobal(owner.selectRect().topLeft());
    // Rows take the size of the owner's select rectangle, so that the current row can lie exactly
    // over it.
    m_rowHeight = owner.selectRect().height();
    const int w = owner.selectRect().width();
    m_rowSpacer = owner.popupItemVSpacer();

    const bool trim = owner.trim();
    const QString& split = owner.categorySplit();
    m_categories.clear();
    // With no split text the items are plain names. Both category lists stay empty, and that is
    // how the other methods know there is no column.
    if (split.isEmpty()) {
        m_items = items;
        m_itemCategories.clear();
        if (trim)
            for (QString& item : m_items)
                item = NS_Utilities::trimText(this, font(), item, w - m_textOffset.x(), m_trimLabel, m_trimAlignment);
    } else {
        m_items.clear();
        m_itemCategories.clear();
        m_items.reserve(items.size());
        m_itemCategories.reserve(items.size());
        int number = -1;
        QString previous;
        for (qsizetype k = 0; k < items.size(); ++k) {
            // Only the first part is the category; the rest is joined again. With "/" as the split
            // text, "A/x/y" gives category "A" and name "x/y". An item without the split text gets
            // an empty category.
            QStringList parts = items.at(k).split(split, Qt::KeepEmptyParts, Qt::CaseSensitive);
            QString category;
            QString name;
            if (parts.size() < 2) {
                name = items.at(k);
            } else {
                category = parts.takeFirst();
                name = parts.join(split);
            }
            // A category is a run of neighbours, not a set: items in A, B, A make three entries
            // numbered 0, 1, 2. The test for k == 0 opens the first run even when its category is
            // empty and so equals the initial previous. The untrimmed text is compared, so two
            // categories that look alike after trimming stay apart.
            if (k == 0 || category != previous) {
                m_categories.append(trim ? NS_Utilities::trimText(this, font(), category,
                                                                  owner.categoryWidth() - m_categoryTextOffset.x(),
                                                                  m_trimLabel, m_trimAlignment)
                                         : category);
                previous = category;
                ++number;
            }
            m_items.append(
                trim ? NS_Utilities::trimText(this, font(), name, w - m_textOffset.x(), m_trimLabel, m_trimAlignment)
                     : name);
            m_itemCategories.append(number);
        }
    }

    // The current row is not counted in either part. Five popup items give 2 above and 2 below;
    // four give 1 above and 2 below. Zero gives none on either side, so at least the current row
    // remains.
    m_rowsAbove = std::max(0, (owner.popupItems() - 1) / 2);
    m_rowsBelow = std::max(0, owner.popupItems() - (owner.popupItems() - 1) / 2 - 1);
    m_visibleRows = m_rowsAbove + m_rowsBelow + 1;

    const int categoryCount = static_cast<int>(m_categories.size());
    if (m_visibleRows < categoryCount) {
        m_shownCategoryRows = m_visibleRows;
        m_categoryInset = 0;
        const int c = categoryOfItem(m_current);
        // Scrolls just far enough to put the current item's category in the last row: with 5 rows
        // and category 7 the offset is 3, showing 3 to 7.
        m_categoryOffset = c < m_visibleRows ? 0 : c - m_visibleRows + 1;
    } else {
        m_shownCategoryRows = categoryCount;
        m_categoryOffset = 0;
        // Centres a short column. Halving before multiplying keeps the inset a whole number of
        // rows, so that categories line up with item rows: 2 categories in 5 rows start one row
        // down.
        m_categoryInset = ((m_visibleRows - categoryCount) / 2) * (m_rowSpacer + m_rowHeight);
    }

    // The owner's popup rectangle in global coordinates. Subtracting its top left turns the global
    // positions below into the popup's own.
    const QRect g = owner.popupGeometry().translated(owner.mapToGlobal(QPoint(0, 0)));
    const int pitch = m_rowHeight + m_rowSpacer;
    m_itemArea.setLeft(p.x() - g.left());
    // Places row m_rowsAbove over the select rectangle. With a pitch of 22, 2 rows above, p.y()
    // 300 and g.top() 200, the top is 56; row 2 then starts at 100, which is 300 globally.
    m_itemArea.setTop(p.y() - pitch * m_rowsAbove - g.top());
    // QRect's right and bottom are inclusive, hence the - 1. Left and top must be set first, as
    // these lines read them.
    m_itemArea.setRight(m_itemArea.left() + w - 1);
    // Spacers lie between rows, with none after the last: 5 rows of 20 with a spacer of 2 are 108
    // high.
    m_itemArea.setBottom(m_itemArea.top() + m_rowSpacer * (m_visibleRows - 1) + m_rowHeight * m_visibleRows - 1);

    m_categoryArea.setLeft(m_itemArea.left() - owner.categoryWidth() - owner.categoryHSpacer());
    m_categoryArea.setRight(m_categoryArea.left() + owner.categoryWidth() - 1);
    m_categoryArea.setTop(m_itemArea.top());
    m_categoryArea.setBottom(m_itemArea.bottom());

    m_spinRect = QRect(owner.mapToGlobal(owner.spinRect().topLeft()) - g.topLeft(), owner.spinRect().size());

    const int n = itemCount();
    // A looping list needs arrows once it has more items than rows. Otherwise the worst case
    // counts, which is standing at an end: with 2 rows below and 4 items, the last is out of sight
    // from the first.
    if ((m_loop && m_visibleRows < n) || (!m_loop && (m_rowsAbove + 1 < n || m_rowsBelow + 1 < n))) {
        // An arrow image holds two states one above the other, so the area is half as high.
        // Without an image the area still takes the mouse, one row high, though drawArrow paints
        // nothing there.
        const int upHeight = m_itemUpImage.isNull() ? m_rowHeight : m_itemUpImage.height() / 2;
        const int downHeight = m_itemDownImage.isNull() ? m_rowHeight : m_itemDownImage.height() / 2;
        m_itemUpArea = QRect(m_itemArea.left(), m_itemArea.top() - upHeight, m_itemArea.width(), upHeight);
        m_itemDownArea = QRect(m_itemArea.left(), m_itemArea.bottom() + 1, m_itemArea.width(), downHeight);
    }
    if (m_shownCategoryRows < categoryCount) {
        const int upHeight = m_categoryUpImage.isNull() ? m_rowHeight : m_categoryUpImage.height() / 2;
        const int downHeight = m_categoryDownImage.isNull() ? m_rowHeight : m_categoryDownImage.height() / 2;
        m_categoryUpArea =
            QRect(m_categoryArea.left(), m_categoryArea.top() - upHeight, m_categoryArea.width(), upHeight);
        m_categoryDownArea =
            QRect(m_categoryArea.left(), m_categoryArea.bottom() + 1, m_categoryArea.width(), downHeight);
    }

    setGeometry(g);
    // The current item's row number is also its hover code.
    if (hoverCurrent)
        m_hover = m_rowsAbove;
    redraw();
}

int CVPopupPrivatePopup::categoryOfItem(int item) const
{
    // Also the answer when there are no categories: every item is then in category 0, so comparing
    // two items finds no difference.
    if (item < 0 || item >= m_itemCategories.size())
        return 0;
    return m_itemCategories.at(item);
}

void CVPopupPrivatePopup::refreshShownState()
{
    const int n = itemCount();
    // A first row after the last makes the row tests and loops treat the list as empty, with no
    // special case of their own.
    if (n <= 0 || m_visibleRows <= 0) {
        m_firstRow = 0;
        m_lastRow = -1;
    } else {
        long long first = 0;
        long long last = m_visibleRows - 1;
        // Row r stands for item m_current + r - m_rowsAbove, and without looping the rows past
        // either end stay blank. With 4 items and 2 rows above and below, current 0 fills rows 2
        // to 4 and current 3 fills rows 0 to 2. A looping list fills every row, repeating items if
        // it is short.
        if (!m_loop) {
            if (m_current < m_rowsAbove)
                first = static_cast<long long>(m_rowsAbove) - m_current;
            if (static_cast<long long>(n) - m_current - 1 < m_rowsBelow)
                last = static_cast<long long>(n) - m_current + m_rowsAbove - 1;
        }
        // The sums are done in long long so that an extreme index cannot overflow. After clamping,
        // an index far outside the list gives an empty range rather than rows outside the popup.
        m_firstRow = static_cast<int>(std::clamp<long long>(first, 0, m_visibleRows));
        m_lastRow = static_cast<int>(std::clamp<long long>(last, -1, m_visibleRows - 1));
    }
    // An arrow area left at its default QRect is invalid, which marks that openList found no need
    // for arrows.
    m_itemUpShown = m_itemUpArea.isValid() && (m_loop || m_current > 0);
    m_itemDownShown = m_itemDownArea.isValid() && (m_loop || m_current < n - 1);
    const bool column = !m_categories.isEmpty() && m_categoryArea.width() > 0;
    m_categoryUpShown = column && m_categoryUpArea.isValid() && m_categoryOffset > 0;
    m_categoryDownShown =
        column && m_categoryDownArea.isValid() && m_categoryOffset + m_shownCategoryRows < m_categories.size();
}

void CVPopupPrivatePopup::redraw()
{
    // Must come before the repaint: painting and hitTest read the row range and arrow flags stored
    // here instead of working them out.
    refreshShownState();
    setDoubleBufferUpdate(true);
    update();
}

void CVPopupPrivatePopup::clearHover()
{
    if (m_hover == Nothing)
        return;
    m_hover = Nothing;
    redraw();
}

int CVPopupPrivatePopup::itemInRow(int row) const
{
    const int n = itemCount();
    if (n <= 0 || row < m_firstRow || row > m_lastRow)
        return -1;
    // Wraps for looping lists: with 5 items, current 0 and 2 rows above, row 0 gives -2 and so
    // item 3.
    return wrapIndex(static_cast<long long>(row) - m_rowsAbove + m_current, n);
}

QString CVPopupPrivatePopup::rowText(int row) const
{
    const int item = itemInRow(row);
    return item < 0 ? QString() : m_items.at(item);
}

bool CVPopupPrivatePopup::rowIsOdd(int row) const
{
    // Counted from the current row. The remainder is -1 for odd rows above it, hence the test
    // against 0 and not 1.
    const bool odd = (row - m_rowsAbove) % 2 != 0;
    return m_stripeParity != odd;
}

QRect CVPopupPrivatePopup::rowRect(int row) const
{
    return QRect(m_itemArea.left(), m_itemArea.top() + row * (m_rowHeight + m_rowSpacer), m_itemArea.width(),
                 m_rowHeight);
}

QRect CVPopupPrivatePopup::categoryRowRect(int row) const
{
    return QRect(m_categoryArea.left(), m_categoryArea.top() + m_categoryInset + row * (m_rowHeight + m_rowSpacer),
                 m_categoryArea.width(), m_rowHeight);
}

void CVPopupPrivatePopup::setCurrentIndex(int index)
{
    if (index == m_current)
        return;
    const int n = itemCount();
    if (n > 0) {
        long long steps = 0;
        // Counts the steps in the direction of travel, going round the end if needed. From 4 to 0
        // in a list of 5 is 1 step forward but 4 steps backward, and with an odd number of items
        // this decides whether the stripes swap. Any direction other than Backward counts as
        // forward.
        if (m_direction == Backward) {
            long long s = m_current;
            if (s < index)
                s += ((static_cast<long long>(index) - s + n - 1) / n) * n;
            steps = s - index;
        } else {
            long long s = index;
            // Lifts the target by whole turns until it is not behind the start: from 4 to 0 with 5
            // items, s becomes 5 and steps 1.
            if (s < m_current)
                s += ((static_cast<long long>(m_current) - s + n - 1) / n) * n;
            steps = s - m_current;
        }
        // Stripes travel with their items.
        if (steps % 2 != 0)
            m_stripeParity = !m_stripeParity;
    }
    m_current = index;
    followCurrentCategory();
    redraw();
}

void CVPopupPrivatePopup::followCurrentCategory()
{
    if (m_categories.isEmpty())
        return;
    // Moves the column by the least that brings the current category into view, so it stays put
    // while the category is already visible.
    const int c = categoryOfItem(m_current);
    if (c < m_categoryOffset)
        m_categoryOffset = c;
    else if (c >= m_categoryOffset + m_shownCategoryRows)
        m_categoryOffset = std::max(0, c - m_shownCategoryRows + 1);
}

// Does more than look up: it stores the code in m_hover and redraws on a change. The press and
// release handlers rely on this and read m_hover right after the call.
int CVPopupPrivatePopup::hitTest(const QPoint& point)
{
    int code = Nothing;
    const int pitch = m_rowHeight + m_rowSpacer;
    // Tested first, so that the spin button's rectangle wins where it overlaps an item or arrow
    // area.
    if (m_spinRect.contains(point)) {
        code = Nothing;
    } else if (m_itemArea.contains(point)) {
        const int y = point.y() - m_itemArea.top();
        // The spacer below a row belongs to no row: with a height of 20 and a spacer of 2, y = 21
        // hits nothing and y = 22 is row 1. The pitch test prevents a division by zero.
        if (pitch > 0 && y % pitch < m_rowHeight) {
            const int row = y / pitch;
            if (row >= m_firstRow && row <= m_lastRow)
                code = row;
        }
    } else if (m_categoryArea.contains(point)) {
        const int y = point.y() - m_categoryInset - m_categoryArea.top();
        // The test y >= 0 matters above an inset column: integer division rounds towards zero, so
        // -5 / 22 would count as row 0. Category row 2 gets the code CategoryRow0 - 2.
        if (pitch > 0 && y >= 0 && y % pitch < m_rowHeight && y / pitch < m_shownCategoryRows)
            code = CategoryRow0 - y / pitch;
    } else if (m_itemUpArea.contains(point)) {
        code = m_itemUpShown ? ItemUp : Nothing;
    } else if (m_itemDownArea.contains(point)) {
        code = m_itemDownShown ? ItemDown : Nothing;
    } else if (m_categoryUpArea.contains(point)) {
        code = m_categoryUpShown ? CategoryUp : Nothing;
    } else if (m_categoryDownArea.contains(point)) {
        code = m_categoryDownShown ? CategoryDown : Nothing;
    }
    if (code != m_hover) {
        m_hover = code;
        redraw();
    }
    return code;
}

void CVPopupPrivatePopup::stepNext()
{
    const int n = itemCount();
    if (!m_owner || n <= 0)
        return;
    // Goes round at the end whether or not the list loops, so callers that must stop there check
    // first. An index outside the list also lands on 0.
    const int index = m_current + 1 >= n || m_current + 1 < 0 ? 0 : m_current + 1;
    // Must be set before the owner's value changes, so that a setCurrentIndex following from it
    // counts the steps this way round.
    m_direction = Forward;
    m_owner->setValue(index + m_owner->minimum());
    // Reads the value back, so listeners hear what the owner now holds, which need not be what was
    // asked for.
    emit m_owner->selected(m_owner->value());
}

void CVPopupPrivatePopup::stepPrevious()
{
    const int n = itemCount();
    if (!m_owner || n <= 0)
        return;
    const int index = m_current - 1 < 0 || m_current - 1 >= n ? n - 1 : m_current - 1;
    m_direction = Backward;
    m_owner->setValue(index + m_owner->minimum());
    emit m_owner->selected(m_owner->value());
}

void CVPopupPrivatePopup::jumpToCategory(int category)
{
    if (!m_owner)
        return;
    // Finds the category's first item, because the numbers are stored in item order. An unknown
    // number gives -1 and changes nothing.
    const qsizetype item = m_itemCategories.indexOf(category);
    if (item < 0)
        return;
    m_owner->setValue(static_cast<int>(item) + m_owner->minimum());
    emit m_owner->selected(m_owner->value());
}

void CVPopupPrivatePopup::scrollCategoriesDown()
{
    if (m_categoryOffset + m_shownCategoryRows < m_categories.size())
        ++m_categoryOffset;
}

void CVPopupPrivatePopup::stopAutoScroll()
{
    if (m_autoScrollTimer != 0)
        killTimer(m_autoScrollTimer);
    // Zero stands for no timer. A stale id could later match another timer, as Qt reuses ids.
    m_autoScrollTimer = 0;
}

// One tick of the scrolling that hovering over an arrow starts. It acts on what is hovered now,
// and ends the run when that can go no further or is no longer an arrow.
void CVPopupPrivatePopup::autoScrollStep()
{
    if (!m_owner)
        return;
    CVPopup& owner = *m_owner;
    const int before = owner.value();
    QBuffer* record = nullptr;
    // The state for undo has to be written before the step changes the value. Only the first step
    // of a run records, so a long scroll does not leave one record per item.
    if (m_firstStep && owner.isBoundAndReady()) {
        record = new QBuffer;
        record->open(QIODevice::WriteOnly);
        QDataStream stream(record);
        owner.process(reinterpret_cast<const Q_UINT8*>(&stream), 3, 0);
        record->close();
    }
    const int n = itemCount();
    const int categoryCount = static_cast<int>(m_categories.size());
    bool stop = false;
    switch (m_hover) {
    case CategoryDown:
        if (m_categoryOffset + m_shownCategoryRows < categoryCount) {
            ++m_categoryOffset;
            redraw();
        } else {
            stop = true;
        }
        break;
    case CategoryUp:
        if (m_categoryOffset > 0) {
            --m_categoryOffset;
            redraw();
        } else {
            stop = true;
        }
        break;
    case ItemDown:
        // A looping list may go round its end only on the first step of a run. Starting at the
        // last of 5 items, the first tick goes to item 0 and later ones run on to item 4, where
        // the run stops instead of circling.
        if ((m_loop && m_firstStep) || m_current < n - 1)
            stepNext();
        else
            stop = true;
        break;
    case ItemUp:
        if ((m_loop && m_firstStep) || m_current > 0)
            stepPrevious();
        else
            stop = true;
        break;
    default:
        stop = true;
        break;
    }
    if (stop) {
        // Nothing more to scroll this way: the run ends.
        m_active = Nothing;
        stopAutoScroll();
        redraw();
    }
    // Cleared after the switch, which still needs to know whether this was the first step.
    m_firstStep = false;
    if (record != nullptr) {
        // Scrolling categories, or a step that had no effect, leaves the value as it was, and then
        // there is nothing to undo.
        if (owner.value() == before) {
            delete record;
        } else {
            IMemAPI* mem = owner.memAPI();
            // Taken over when recorded; a refused buffer is still ours.
            if (mem == nullptr || mem->MAPI_addUndoBuffer(record) != 0)
                delete record;
        }
    }
}

void CVPopupPrivatePopup::process(const Q_UINT8* data, int operation, Q_UINT32 extra)
{
    (void)extra;
    IMemAPI* mem = memAPI();
    if (mem == nullptr || !memAPIReady())
        return;
    // Off the main thread the call only posts an event and returns; this call then writes nothing,
    // whatever the operation.
    if (!NS_Utilities::mainThreadRunning()) {
        MAPI_postObserverEvent(mem, this);
        return;
    }
    if (operation != 3 || data == nullptr)
        return;
    // For operation 3 the pointer is not a byte buffer but a QDataStream passed through this
    // parameter, as autoScrollStep does. A caller passing real bytes would cause undefined
    // behaviour.
    auto* stream = reinterpret_cast<QDataStream*>(const_cast<Q_UINT8*>(data));
    // This parameter goes first, then the bound and ready notifiers in the owner's order. Whatever
    // reads the stream back depends on that order.
    TParamInfoWriter(this, mem->MAPI_getIndParam(block, param, channel, false, nullptr), stream, -1);
    if (!m_owner)
        return;
    for (CSimpleNotifier* notifier : m_owner->undoNotifiers())
        if (notifier->isAddressBound() && notifier->memAPIReady())
            TParamInfoWriter(notifier, notifier->getValue(), stream, -1);
}

// ---------------------------------------------------------------------------
// Drawing

void CVPopupPrivatePopup::drawArrow(QPainter& painter, const QRect& area, const QPixmap& image, int code) const
{
    if (image.isNull())
        return;
    const int half = image.height() / 2;
    if (half <= 0)
        return;
    // The lower half is the active state: an image 40 high is drawn from y = 20 while its arrow is
    // active, and from 0 otherwise.
    const int top = code == m_active ? half : 0;
    const int x = area.left() + (area.width() - image.width()) / 2;
    painter.drawPixmap(QPoint(x, area.top()), image, QRect(0, top, image.width(), half));
}

void CVPopupPrivatePopup::writeTexts(QPainter& painter, const QRect& row, const QPoint& offset, const QString& text,
                                     Qt::Alignment alignment) const
{
    QRect textRect = row;
    // Only the left and top edges move, so the text rectangle shrinks and still ends at the row's
    // edge.
    if (!offset.isNull()) {
        textRect.setLeft(textRect.left() + offset.x());
        textRect.setTop(textRect.top() + offset.y());
    }
    painter.setClipRect(textRect, Qt::ReplaceClip);
    NS_Utilities::drawText(painter, textRect, static_cast<int>(alignment) | Qt::TextSingleLine, text);
    // Opens the clip to the whole widget again; otherwise the next row's background would be cut
    // to this row's text rectangle.
    painter.setClipRect(rect(), Qt::ReplaceClip);
}

void CVPopupPrivatePopup::repaintScreenPrimitive(QPainter& painter)
{
    const QColor* colors = m_colors;
    // An invalid colour means that the step is skipped: fill leaves what lies beneath, and pen
    // keeps the colour set last.
    auto fill = [&painter](const QRect& r, const QColor& c) {
        if (c.isValid())
            painter.fillRect(r, c);
    };
    auto pen = [&painter](const QColor& c) {
        if (c.isValid())
            painter.setPen(c);
    };

    if (!m_backgroundPixmap.isNull())
        painter.drawTiledPixmap(rect(), m_backgroundPixmap, QPoint(0, 0));
    else
        fill(rect(), colors[CVPopup::PopupBackground]);

    const int n = itemCount();
    const bool hasCategories = !m_categories.isEmpty();
    // With no valid current item both values become -1, which equals no item's category, so
    // nothing is marked as current.
    const int current = n > 0 && m_current >= 0 && m_current < n ? m_current : -1;
    const int currentCategory = current >= 0 ? categoryOfItem(current) : -1;
    // While an item row is held down under the pointer, the current row drops its selection
    // colours, so that just the pressed row looks selected.
    const bool itemRowPressed = m_hover == m_pressed && m_pressed >= 0 && m_pressed < m_visibleRows;

    if (hasCategories && m_categoryArea.width() > 0) {
        if (m_categoryUpShown)
            drawArrow(painter, m_categoryUpArea, m_categoryUpImage, CategoryUp);
        if (m_categoryDownShown)
            drawArrow(painter, m_categoryDownArea, m_categoryDownImage, CategoryDown);
        const bool categoryRowPressed =
            m_hover == m_pressed && m_pressed <= CategoryRow0 && m_pressed > CategoryRow0 - m_visibleRows;
        for (int k = 0; k < m_shownCategoryRows; ++k) {
            const int j = m_categoryOffset + k;
            if (j < 0 || j >= m_categories.size())
                break;
            const QRect row = categoryRowRect(k);
            if (m_hover == CategoryRow0 - k) {
                if (m_hover == m_pressed && colors[CVPopup::SelectBackground].isValid())
                    fill(row, colors[CVPopup::SelectBackground]);
                else
                    fill(row, colors[CVPopup::FocusBackground]);
                pen(colors[CVPopup::FocusForeground]);
            } else if (j != currentCategory || categoryRowPressed) {
                // Striped by category number rather than by row, so the stripes move along when
                // the column scrolls.
                fill(row, colors[j % 2 != 0 ? CVPopup::OddLine : CVPopup::EvenLine]);
                pen(colors[CVPopup::PopupForeground]);
            } else {
                fill(row, colors[CVPopup::SelectBackground]);
                pen(colors[CVPopup::SelectForeground]);
            }
            writeTexts(painter, row, m_categoryTextOffset, m_categories.at(j), m_categoryAlignment);
        }
    }

    if (m_itemUpShown)
        drawArrow(painter, m_itemUpArea, m_itemUpImage, ItemUp);
    if (m_itemDownShown)
        drawArrow(painter, m_itemDownArea, m_itemDownImage, ItemDown);

    for (int i = m_firstRow; i <= m_lastRow; ++i) {
        const int item = itemInRow(i);
        if (item < 0)
            continue;
        const QRect row = rowRect(i);
        if (hasCategories && i > 0 && colors[CVPopup::Partition].isValid()) {
            // The first filled row is compared with itself, so no line is drawn above it.
            // Elsewhere a line marks each change of category, including the point where a looping
            // list starts again.
            const int above = i == m_firstRow ? item : itemInRow(i - 1);
            if (categoryOfItem(item) != categoryOfItem(above)) {
                // Falls within the gap above the row: for a row at 100 with a spacer of 4, the gap
                // is 96 to 99 and the line is at 97.
                const int y = row.top() - m_rowSpacer / 2 - 1;
                painter.setPen(colors[CVPopup::Partition]);
                painter.drawLine(row.left(), y, row.right(), y);
            }
        }
        const QColor& stripe = colors[rowIsOdd(i) ? CVPopup::OddLine : CVPopup::EvenLine];
        if (m_hover == i) {
            if (m_hover == m_pressed && colors[CVPopup::SelectBackground].isValid())
                fill(row, colors[CVPopup::SelectBackground]);
            else
                fill(row, colors[CVPopup::FocusBackground]);
            pen(colors[CVPopup::FocusForeground]);
        } else if (i != m_rowsAbove || itemRowPressed) {
            fill(row, stripe);
            pen(colors[CVPopup::PopupForeground]);
        } else {
            fill(row, colors[CVPopup::SelectBackground]);
            pen(colors[CVPopup::SelectForeground]);
        }
        // Painted over the fills above, so a valid CategorizeBackground also covers the hover and
        // selection colours of rows in the current category. The strip at the left edge goes on
        // top of that.
        if (hasCategories && categoryOfItem(item) == currentCategory) {
            fill(row, colors[CVPopup::CategorizeBackground]);
            fill(QRect(row.left(), row.top(), m_categorizeWidth, row.height()), colors[CVPopup::Categorize]);
            if (colors[CVPopup::CategorizeForeground].isValid())
                painter.setPen(colors[CVPopup::CategorizeForeground]);
            else
                pen(colors[CVPopup::SelectForeground]);
        }
        writeTexts(painter, row, m_textOffset, m_items.at(item), m_itemAlignment);
    }
}

// ---------------------------------------------------------------------------
// Events

void CVPopupPrivatePopup::forwardToSpin(QMouseEvent* event)
{
    // Global coordinates link the two widgets, which need not share a parent. Callers check m_spin
    // first. The copy can live on the stack because sendEvent returns only after delivery.
    const QPointF global = event->globalPosition();
    const QPointF local = m_spin->mapFromGlobal(global);
    QMouseEvent copy(event->type(), local, local, global, event->button(), event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(m_spin.data(), &copy);
}

void CVPopupPrivatePopup::mousePressEvent(QMouseEvent* event)
{
    // Updates m_hover before it is stored as pressed, since a press can arrive with no move before
    // it.
    hitTest(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        m_forwardToSpin = false;
        m_pressed = m_hover;
    }
    QWidget::mousePressEvent(event);
}

void CVPopupPrivatePopup::mouseMoveEvent(QMouseEvent* event)
{
    // Lets a drag begun on the spin button go on while the popup gets the mouse events. The first
    // move without the left button ends this for good until the next opening.
    if (m_forwardToSpin && (event->buttons() & Qt::LeftButton) && m_spin) {
        forwardToSpin(event);
        return;
    }
    m_forwardToSpin = false;
    // hitTest overwrites m_hover, so the old code is kept to notice a crossing. Moves within one
    // arrow change nothing and leave its timer running.
    const int before = m_hover;
    const int code = hitTest(event->position().toPoint());
    if (code != before) {
        const int n = itemCount();
        int active = Nothing;
        if (code == CategoryDown && m_categoryDownShown && m_categoryOffset + m_shownCategoryRows < m_categories.size())
            active = CategoryDown;
        else if (code == CategoryUp && m_categoryUpShown && m_categoryOffset > 0)
            active = CategoryUp;
        else if (code == ItemDown && m_itemDownShown && (m_loop || m_current < n - 1))
            active = ItemDown;
        else if (code == ItemUp && m_itemUpShown && (m_loop || m_current > 0))
            active = ItemUp;
        if (active != m_active) {
            m_active = active;
            redraw();
            // The old timer must go before a new id is stored, or it would keep firing with
            // nothing left to kill it.
            stopAutoScroll();
            if (active != Nothing) {
                m_firstStep = true;
                m_autoScrollInterval = kFirstAutoScrollMs;
                m_autoScrollTimer = startTimer(kFirstAutoScrollMs);
            }
        }
    }
    QWidget::mouseMoveEvent(event);
}

void CVPopupPrivatePopup::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_forwardToSpin && m_spin) {
        // On a release, buttons() no longer contains the released button, so button() has to be
        // tested as well.
        if ((event->buttons() & Qt::LeftButton) || event->button() == Qt::LeftButton) {
            forwardToSpin(event);
            if (event->button() == Qt::LeftButton)
                m_forwardToSpin = false;
        }
        return;
    }
    m_forwardToSpin = false;
    if (m_owner) {
        hitTest(event->position().toPoint());
        // A click counts only if it ends on the code where it began; dragging to another row
        // selects nothing.
        if (event->button() == Qt::LeftButton && m_hover == m_pressed) {
            const int n = itemCount();
            if (m_hover >= 0 && n > 0) {
                // Turns the row into an item, going round an end if needed: row 1 with 2 rows
                // above, current 0 and 5 items gives -1 and then 4.
                int index = m_hover + m_current - m_rowsAbove;
                if (index < 0)
                    index += n;
                else if (index >= n)
                    index -= n;
                if (index >= 0 && index < n) {
                    // The QPointer becomes null if the owner is destroyed while popupClose runs,
                    // hence the second test before the selection is passed on.
                    QPointer<CVPopup> owner = m_owner;
                    owner->popupClose();
                    if (owner)
                        owner->popupSelected(index);
                }
            } else if (m_hover <= CategoryRow0) {
                // Undoes the coding in hitTest: code CategoryRow0 - 2 with an offset of 3 is
                // category 5.
                jumpToCategory(m_categoryOffset - m_hover + CategoryRow0);
            }
            m_pressed = Nothing;
            redraw();
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void CVPopupPrivatePopup::wheelEvent(QWheelEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (m_spinRect.contains(at))
        return;
    // Falls back to the horizontal delta for wheels or modifiers that report no vertical movement.
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    // A negative delta, the wheel turned towards the user, moves down the list. If there is a
    // memory API, any preference other than 1 or 3 reverses this.
    bool forward = delta < 0;
    if (IMemAPI* mem = memAPI()) {
        const int preference = mem->MAPI_incDecAction();
        if (preference != 1 && preference != 3)
            forward = !forward;
    }
    const int n = itemCount();
    const int categoryCount = static_cast<int>(m_categories.size());
    const int current = m_current;
    const int offset = m_categoryOffset;
    if (delta != 0) {
        if (m_itemArea.contains(at) || m_itemUpArea.contains(at) || m_itemDownArea.contains(at)) {
            if (forward) {
                if (m_loop || m_current < n - 1) {
                    stepNext();
                    m_active = ItemDown;
                } else {
                    m_active = Nothing;
                }
            } else if (m_loop || m_current > 0) {
                stepPrevious();
                m_active = ItemUp;
            } else {
                m_active = Nothing;
            }
        } else if (categoryCount > 0 &&
                   (m_categoryArea.contains(at) || m_categoryUpArea.contains(at) || m_categoryDownArea.contains(at))) {
            if (forward) {
                if (m_categoryOffset + m_shownCategoryRows < categoryCount) {
                    scrollCategoriesDown();
                    m_active = CategoryDown;
                } else {
                    m_active = Nothing;
                }
            } else if (m_categoryOffset > 0) {
                --m_categoryOffset;
                m_active = CategoryUp;
            } else {
                m_active = Nothing;
            }
        }
    }
    // Compares with the values saved before the step, as a step can leave the position unchanged.
    // Restarting the timer makes the arrow's highlight last from the latest wheel step.
    if (m_current != current || m_categoryOffset != offset) {
        redraw();
        if (m_highlightTimer != 0)
            killTimer(m_highlightTimer);
        m_highlightTimer = startTimer(kHighlightMs);
    }
    QWidget::wheelEvent(event);
}

void CVPopupPrivatePopup::keyPressEvent(QKeyEvent* event)
{
    if (m_spin)
        m_spin->takeKeyPress(event);
}

void CVPopupPrivatePopup::keyReleaseEvent(QKeyEvent* event)
{
    if (m_spin)
        m_spin->takeKeyRelease(event);
}

void CVPopupPrivatePopup::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_spin) {
        // Drops the earlier connection first, so that gaining focus repeatedly does not pile up
        // connections to hide.
        disconnect(m_editEnd);
        m_editEnd = connect(m_spin.data(), &CSpinButton::editEnd, this, &QWidget::hide);
    }
}

void CVPopupPrivatePopup::focusOutEvent(QFocusEvent* event)
{
    // Once focus is gone, the end of editing in the spin button no longer hides the popup.
    disconnect(m_editEnd);
    QWidget::focusOutEvent(event);
}

void CVPopupPrivatePopup::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The popup can be hidden without the owner asking, for example by the end of editing, and
    // this tells the owner. If popupClose itself hides the popup, this is a nested call.
    if (m_owner)
        m_owner->popupClose();
}

void CVPopupPrivatePopup::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (m_owner)
        m_owner->showInformation();
}

void CVPopupPrivatePopup::leaveEvent(QEvent* event)
{
    // The scroll timer is left alone: its next tick finds nothing hovered, and autoScrollStep then
    // ends the run.
    if (m_hover != Nothing) {
        m_hover = Nothing;
        m_active = Nothing;
        redraw();
    }
    QWidget::leaveEvent(event);
    if (m_owner)
        m_owner->hideInformation();
}

void CVPopupPrivatePopup::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    if (id != 0 && id == m_highlightTimer) {
        // Qt timers repeat, so it is killed here to fire only once. The highlight stays if the
        // active arrow is also the one being pressed.
        killTimer(m_highlightTimer);
        m_highlightTimer = 0;
        if (m_active != m_pressed)
            m_active = Nothing;
        redraw();
        return;
    }
    if (id != 0 && id == m_autoScrollTimer) {
        // The first tick of a run swaps the initial delay for the repeat interval. This has to
        // come before the step, which may end the run; a timer started afterwards would go on
        // running.
        if (m_autoScrollInterval != kAutoScrollMs) {
            killTimer(m_autoScrollTimer);
            m_autoScrollInterval = kAutoScrollMs;
            m_autoScrollTimer = startTimer(kAutoScrollMs);
        }
        autoScrollStep();
        return;
    }
    QWidget::timerEvent(event);
}
