// The library list's data, filter, folders, scrolling and painting; the
// selection, mouse, keys and drag and drop are in CLibraryListSelection.cpp.
#include "addons/maineditor/library/CLibraryList.h"

#include "platform/utilities/FontSubstitutes.h"
#include "platform/utilities/Pictures.h"
#include "platform/utilities/WidgetHelpers.h"
#include "widgets/COnOffButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The label that ends a text cut to fit its cell.
const QString TrimSuffix = QString(QChar(0xFB02));

// The size is in pixels, not points, so the text keeps fitting the fixed pixel rows whatever the
// screen's resolution.
QFont listFont(const char* family, int pixelSize)
{
    QFont font;
    font.setFamily(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::PreferQuality);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

} // namespace

CLibraryList::CLibraryList(QWidget* parent, const QString& title, int nameWidth, const Qt::Alignment& nameAlignment,
                           bool multipleSelection, int sortColumn, bool markCommitted, bool commitAtOnce)
    : QWidget(parent)
    , m_title(title)
    , m_nameWidth(nameWidth)
    , m_nameAlignment(nameAlignment)
    , m_multipleSelection(multipleSelection)
    , m_sortColumn(sortColumn)
    , m_markCommitted(markCommitted)
    , m_commitAtOnce(commitAtOnce)
    , m_headerFont(listFont(NS_Utilities::kFontHeader, 10))
    , m_folderFont(listFont(NS_Utilities::kFontKnob, 7))
    , m_itemFont(listFont(NS_Utilities::kFontList, 7))
    , m_lineImage(QStringLiteral(":/img/common/hurv_lin_lib.png"))
    , m_folderImage(QStringLiteral(":/img/common/hurv_frd.png"))
    , m_checkImage(QStringLiteral(":/img/common/hurv_nsw_lib_check.png"))
{
    setFocusPolicy(Qt::ClickFocus);
    const QPixmap openImage(QStringLiteral(":/img/common/hurv_nsw_all_open.png"));
    const QPixmap closeImage(QStringLiteral(":/img/common/hurv_nsw_all_close.png"));
    auto makeButton = [this](const QPixmap& image, const QPoint& at) {
        // The button image holds two pictures one above the other, hence half its height. The
        // focus proxy hands a click's focus to the list, so the keys keep working on it after a
        // press.
        auto* button = new COnOffButton(this);
        button->setnSubImages(2);
        button->setCombinedImage(image);
        button->setCheckable(false);
        button->setGeometry(at.x(), at.y(), image.width(), image.height() / 2);
        button->setFocusProxy(this);
        return button;
    };
    m_allOpenButton = makeButton(openImage, QPoint(6, 5));
    m_allCloseButton = makeButton(closeImage, QPoint(6, 17));
    connect(m_allOpenButton, &COnOffButton::clicked, this, &CLibraryList::allOpen);
    connect(m_allCloseButton, &COnOffButton::clicked, this, &CLibraryList::allClose);
    // The folder image stacks four pictures, and the check image is a grid of two by two;
    // paintEvent picks the part to draw from these sizes.
    m_iconSize = QSize(m_folderImage.width(), m_folderImage.height() / 4);
    m_checkSize = QSize(m_checkImage.width() / 2, m_checkImage.height() / 2);
    m_pageRows = pageRowsFor(height());
}

CLibraryList::~CLibraryList() = default;

int CLibraryList::pageRowsFor(int height) const
{
    // Counts whole rows only, so a row cut off by the lower edge is not part of the page. A widget
    // shorter than the header gives 0, not a negative page.
    return std::max(0, (height - HeaderHeight) / RowHeight);
}

// ---------------------------------------------------------------- filling

void CLibraryList::addColumn(const QString& title, int width, const Qt::Alignment& alignment)
{
    // Columns have to be added before the items: addItem compares the sort column with the number
    // of columns and falls back to the order of adding when it is too high.
    m_columns.append(Column{title, width, alignment});
}

// Starts a refill, which goes clear, addItem for each entry, then finishItems. The scroll offset
// and the names of the open folders are put aside here for finishItems to restore. A second clear
// before the refill replaces them with those of an empty list, so the place is lost. The search
// word and the narrowing stay in force.
void CLibraryList::clear()
{
    m_savedOffset = m_offset;
    m_rememberedOpen.clear();
    for (const Folder& folder : std::as_const(m_folders)) {
        if (folder.open)
            m_rememberedOpen.insert(folder.name);
    }
    m_folders.clear();
    m_items.clear();
    m_folderIndex.clear();
    m_rows.invalidate();
    m_offset = 0;
    // Rows and item indices are positions in the lists just emptied, so each one held goes back to
    // -1, meaning none. The commit timer stops for the same reason: its pending index no longer
    // names an item.
    m_currentRow = -1;
    m_anchorRow = -1;
    m_selectedCount = 0;
    m_selectionGroup = -1;
    m_committed = -1;
    m_pendingCommit = -1;
    stopTimer(m_commitTimer);
    m_pressedRow = -1;
    m_dragFolder = -1;
    m_dragItems.clear();
    update();
}

// Appends the item and files its index under its folder, creating the folder at first use, so
// folders stand in the order in which their names first appear. Item indices follow the order of
// adding and never change with sorting; only the folder's list of children is sorted.
void CLibraryList::addItem(const QString& folderName, const QString& name, const QStringList& texts, int group,
                           bool folderFlag, bool checked, bool checkable)
{
    const int index = static_cast<int>(m_items.size());
    Item item;
    item.name = name;
    item.texts = texts;
    item.group = group;
    item.checked = checked;
    item.checkable = checkable;

    int f = m_folderIndex.value(folderName, -1);
    if (f < 0) {
        Folder folder;
        folder.name = folderName;
        folder.flag = folderFlag;
        f = static_cast<int>(m_folders.size());
        m_folders.append(folder);
        m_folderIndex.insert(folderName, f);
    } else if (!folderFlag) {
        // The flag stays set only while every item added to the folder passes true; a single false
        // clears it.
        m_folders[f].flag = false;
    }
    // Taken only after the append above, which may move the folders in memory and would leave an
    // earlier reference dangling. The new item counts as shown until runFilter counts again.
    Folder& folder = m_folders[f];
    ++folder.shownCount;

    // With two columns the valid sort columns are 0 to 2: 0 sorts by name and 2 by texts[1]. A
    // value of -1 or 3 leaves the order of adding.
    const bool sorted = m_sortColumn >= 0 && m_sortColumn <= m_columns.size();
    if (!sorted) {
        folder.children.append(index);
    } else {
        // An item's key is its name (column 0) or its text of that column;
        // equal keys keep the order of adding.
        auto keyOf = [this](const Item& it) -> QString {
            if (m_sortColumn == 0)
                return it.name;
            return it.texts.value(m_sortColumn - 1);
        };
        // The new item is not in m_items yet, so its key is read from the local copy; the indices
        // already among the children all point to stored items.
        const QString key = keyOf(item);
        auto at = std::upper_bound(folder.children.begin(), folder.children.end(), key,
                                   [&](const QString& k, int child) { return k < keyOf(m_items[child]); });
        folder.children.insert(at, index);
    }
    item.folder = f;
    // This is the order of adding within the folder, not the sorted place: the third item added
    // gets 2 even if it sorts first.
    item.sequence = static_cast<int>(folder.children.size()) - 1;
    m_items.append(item);
    m_rows.invalidate();
}

// Completes a refill. It drops the current entry and the selection, applies the filter still in
// force, then brings back the open folders and the scroll offset saved by clear.
void CLibraryList::finishItems()
{
    m_currentRow = -1;
    m_anchorRow = -1;
    for (Folder& folder : m_folders) {
        folder.current = false;
        folder.currentChild = -1;
    }
    for (Item& item : m_items) {
        item.current = false;
        item.selected = false;
    }
    m_selectedCount = 0;
    m_selectionGroup = -1;
    m_committed = -1;
    runFilter();
    for (Folder& folder : m_folders) {
        if (!folder.open && m_rememberedOpen.contains(folder.name))
            folder.open = true;
    }
    m_rows.invalidate();
    // Restored only after the folders are open again: against the shorter list of closed folders,
    // clampOffset would cut the saved offset down.
    m_offset = m_savedOffset;
    clampOffset();
    update();
}

// Replaces the contents in place. The item keeps its index, folder and sorted position, and a new
// name or check mark counts for the filter at the next runFilter.
void CLibraryList::setItem(int index, const QString& name, const QStringList& texts, bool checked)
{
    if (!validItem(index))
        return;
    Item& item = m_items[index];
    item.name = name;
    item.texts = texts;
    item.checked = checked;
}

// Gives the folder's items in their sorted order, those hidden by the filter included. An invalid
// index gives an empty list.
QList<int> CLibraryList::folderItemsOf(int index) const
{
    if (!validItem(index))
        return {};
    return m_folders[m_items[index].folder].children;
}

// As folderItemsOf, but from the given item to the folder's end: for children 4, 7, 2 and index 7
// the result is 7, 2.
QList<int> CLibraryList::folderItemsFrom(int index) const
{
    if (!validItem(index))
        return {};
    const QList<int>& children = m_folders[m_items[index].folder].children;
    const qsizetype at = children.indexOf(index);
    return at < 0 ? QList<int>() : children.mid(at);
}

// Gives -1 in the header, in the side margins, below the last entry and on a partly visible row
// under the page. Row numbers count from the top of the list, not of the screen: the third row on
// screen at offset 10 is row 12.
int CLibraryList::rowAt(const QPoint& pos) const
{
    if (pos.x() < Margin || pos.x() >= width() - Margin || pos.y() < HeaderHeight)
        return -1;
    const int screenRow = (pos.y() - HeaderHeight) / RowHeight;
    const int row = m_offset + screenRow;
    if (row >= rowCount() || screenRow >= m_pageRows)
        return -1;
    return row;
}

int CLibraryList::itemAt(const QPoint& pos) const
{
    return m_rows.itemAtRow(rowAt(pos));
}

// Matches the name cell drawn by paintEvent. It is empty when the item has no row or its row is
// scrolled off the page. QRect built from two corners includes both, so 29 to 39 is 11 pixels
// high.
QRect CLibraryList::itemNameRect(int index) const
{
    const int row = m_rows.rowOfItem(index);
    if (row < 0)
        return {};
    const int i = row - m_offset;
    if (i < 0 || i >= m_pageRows)
        return {};
    return QRect(QPoint(38, 29 + RowHeight * i), QPoint(m_nameWidth + 24, 39 + RowHeight * i));
}

// ---------------------------------------------------------------- flashing

void CLibraryList::flashItems(const QList<int>& indices)
{
    // Rows are kept, not items, because paintRowFrame looks up rows. Items without a row are
    // skipped and repeated indices give one entry.
    m_flashed.clear();
    for (int index : indices) {
        const int row = m_rows.rowOfItem(index);
        if (row >= 0 && !m_flashed.contains(row))
            m_flashed.append(row);
    }
    startFlash();
}

void CLibraryList::flashFolderOf(int index)
{
    m_flashed.clear();
    if (validItem(index)) {
        const int row = m_rows.rowOfFolder(m_items[index].folder);
        if (row >= 0)
            m_flashed.append(row);
    }
    startFlash();
}

// With no item selected, the current folder's row flashes; otherwise each selected item that has a
// row does.
void CLibraryList::flashSelection()
{
    m_flashed.clear();
    if (m_selectedCount == 0) {
        const int f = m_rows.folderAtRow(m_currentRow);
        if (f >= 0 && m_folders[f].current)
            m_flashed.append(m_currentRow);
    } else {
        for (int row = 0; row < rowCount(); ++row) {
            const int k = m_rows.itemAtRow(row);
            if (k >= 0 && m_items[k].selected)
                m_flashed.append(row);
        }
    }
    startFlash();
}

void CLibraryList::startFlash()
{
    if (m_flashed.isEmpty()) {
        // An outline of an earlier flash may still be on screen.
        update();
        return;
    }
    // Paints at once instead of queueing, so the outlines are on screen before the 500 ms begin.
    // Stopping the timer of an earlier flash keeps it from ending this one too soon.
    repaint();
    stopTimer(m_flashTimer);
    m_flashTimer = startTimer(500);
}

// An id of 0 means not running throughout the class. Clearing it through the reference keeps
// timerEvent from matching a dead timer and makes a second stop harmless.
void CLibraryList::stopTimer(int& id)
{
    if (id != 0) {
        killTimer(id);
        id = 0;
    }
}

void CLibraryList::setColorConversionHue(int hue)
{
    if (hue == m_hue)
        return;
    m_hue = hue;
    update();
}

// ---------------------------------------------------------------- filter

void CLibraryList::runFilter()
{
    for (Folder& folder : m_folders) {
        folder.shownCount = 0;
        for (int child : std::as_const(folder.children)) {
            Item& item = m_items[child];
            bool shown = !(m_narrow && !item.checked);
            if (shown && !m_search.isEmpty()) {
                bool found = item.name.contains(m_search, Qt::CaseInsensitive);
                for (qsizetype t = 0; !found && t < item.texts.size(); ++t)
                    found = item.texts[t].contains(m_search, Qt::CaseInsensitive);
                shown = found;
            }
            item.shown = shown;
            if (shown)
                ++folder.shownCount;
        }
    }
    m_rows.invalidate();
    // An item gives the current row only while its folder is open; a
    // current folder keeps its row whether open or closed.
    m_currentRow = rowOfCurrentEntry();
    emit moved();
    clampOffset();
    emit scrollChanged();
    update();
    emit selectChanged();
}

void CLibraryList::search(QString word)
{
    // A word of blanks only becomes empty, which turns the search off.
    m_search = word.trimmed();
    runFilter();
}

void CLibraryList::narrowChecked(bool on)
{
    m_narrow = on;
    runFilter();
}

// Finds the current entry's row from the flags on folders and items, which stay right when rows
// shift, unlike m_currentRow. Only a folder whose currentChild is set has its children scanned.
// The result is -1 if nothing is current.
int CLibraryList::rowOfCurrentEntry() const
{
    for (int f = 0; f < m_folders.size(); ++f) {
        const Folder& folder = m_folders[f];
        if (folder.current)
            return m_rows.rowOfFolder(f);
        if (folder.currentChild >= 0) {
            for (int child : folder.children) {
                if (m_items[child].current)
                    return m_rows.rowOfItem(child);
            }
        }
    }
    return -1;
}

// ---------------------------------------------------------------- folders

void CLibraryList::setFolderOpen(int f, bool open)
{
    if (f < 0 || f >= m_folders.size() || m_folders[f].open == open)
        return;
    m_folders[f].open = open;
    m_rows.invalidate();
}

void CLibraryList::toggleFolder(int f)
{
    if (f < 0 || f >= m_folders.size())
        return;
    setFolderOpen(f, !m_folders[f].open);
    // Callers toggle the folder on the current row, whose row stays; a
    // toggle elsewhere (a control-press on an icon) must not leave the
    // current row pointing at another entry.
    m_currentRow = rowOfCurrentEntry();
}

// Sets the flags directly and rebuilds the rows once. The current row is found again before the
// signals go out, so their receivers read a row that fits the new layout.
void CLibraryList::allOpen()
{
    for (int f = 0; f < m_folders.size(); ++f)
        m_folders[f].open = true;
    m_rows.invalidate();
    m_currentRow = rowOfCurrentEntry();
    emit moved();
    clampOffset();
    emit scrollChanged();
    update();
    emit selectChanged();
}

void CLibraryList::allClose()
{
    for (int f = 0; f < m_folders.size(); ++f)
        m_folders[f].open = false;
    m_rows.invalidate();
    m_currentRow = rowOfCurrentEntry();
    emit moved();
    clampOffset();
    emit scrollChanged();
    update();
    emit selectChanged();
}

// On a folder row it opens or closes the folder; otherwise, on an item or with no current row, it
// asks for the list to be closed.
void CLibraryList::decision()
{
    const int f = m_rows.folderAtRow(m_currentRow);
    if (f < 0) {
        emit requestClose();
        return;
    }
    toggleFolder(f);
    // Closing a folder shortens the list, so the offset is brought into range before the current
    // row is scrolled into view. The signal is sent even if the offset stays, as the number of
    // rows has changed.
    clampOffset();
    scrollCurrentOntoPage();
    emit scrollChanged();
    update();
}

// ---------------------------------------------------------------- scrolling

void CLibraryList::clampOffset()
{
    // The lower bound must be checked last. With 12 rows on a page of 20, last is -8; an offset of
    // 3 becomes -8 and then 0.
    const int last = rowCount() - m_pageRows;
    if (m_offset > last)
        m_offset = last;
    if (m_offset < 0)
        m_offset = 0;
}

// Moves the offset by the least that shows the current row. With a page of 10 at offset 5, row 17
// gives 17 - 10 + 1 = 8, so rows 8 to 17 are visible.
void CLibraryList::scrollCurrentOntoPage()
{
    if (m_currentRow < 0 || m_pageRows <= 0)
        return;
    const int before = m_offset;
    if (m_currentRow < m_offset)
        m_offset = m_currentRow;
    else if (m_currentRow >= m_offset + m_pageRows)
        m_offset = m_currentRow - m_pageRows + 1;
    if (m_offset != before)
        emit scrollChanged();
}

// Sends no scrollChanged, so a slot of that signal may set a position here without starting a
// loop.
void CLibraryList::setScrollOffset(int position)
{
    m_offset = position;
    clampOffset();
    update();
}

void CLibraryList::wheelEvent(QWheelEvent* event)
{
    // The click focus policy does not take focus from the wheel, so it is set by hand. Accepting
    // the event, even at either end of the list, keeps a parent from scrolling instead.
    setFocus(Qt::OtherFocusReason);
    event->accept();
    // One row per event whatever its size; a purely horizontal wheel, or a
    // touchpad's begin and end phases, carry no vertical delta and scroll
    // nothing.
    const int delta = event->angleDelta().y();
    bool movedOffset = false;
    if (delta > 0 && m_offset > 0) {
        --m_offset;
        movedOffset = true;
    } else if (delta < 0 && m_offset < rowCount() - m_pageRows) {
        ++m_offset;
        movedOffset = true;
    }
    if (!movedOffset)
        return;
    clampOffset();
    emit scrollChanged();
    update();
}

void CLibraryList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Uses the event's size for the new page. The signal follows because the page length, and with
    // it the scroll range, may have changed.
    m_pageRows = pageRowsFor(event->size().height());
    emit scrollChanged();
}

// If a folder's own row is at the top, it goes to the folder before; if an item is at the top, it
// goes to that item's folder. Folders with no shown items are passed over.
void CLibraryList::folderUp()
{
    if (m_offset == 0)
        return;
    int start = m_rows.folderAtRow(m_offset);
    if (start >= 0)
        --start;
    else
        start = m_rows.folderOfRow(m_offset);
    for (int f = start; f >= 0; --f) {
        if (m_folders[f].shownCount > 0) {
            putFolderAtTop(f);
            return;
        }
    }
}

// Goes to the next folder that has shown items, and does nothing once the last page is reached.
void CLibraryList::folderDown()
{
    if (m_offset >= rowCount() - m_pageRows)
        return;
    const int top = m_rows.folderOfRow(m_offset);
    if (top < 0)
        return;
    for (int f = top + 1; f < m_folders.size(); ++f) {
        if (m_folders[f].shownCount > 0) {
            putFolderAtTop(f);
            return;
        }
    }
}

void CLibraryList::putFolderAtTop(int f)
{
    const int row = m_rows.rowOfFolder(f);
    if (row < 0)
        return;
    m_offset = row;
    // Near the end the folder may land below the top: with 25 rows on a page of 10, row 18 is
    // clamped to offset 15 and appears as the fourth row.
    clampOffset();
    emit scrollChanged();
    update();
}

// ---------------------------------------------------------------- timers

void CLibraryList::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    // Tested first because stopped timers hold the id 0, which an event with id 0 would otherwise
    // match.
    if (id == 0) {
        QWidget::timerEvent(event);
    } else if (id == m_flashTimer) {
        // Qt timers repeat until killed, so the flash and click timers are stopped at their first
        // tick.
        stopTimer(m_flashTimer);
        m_flashed.clear();
        update();
    } else if (id == m_commitTimer) {
        finishCommit();
    } else if (id == m_clickTimer) {
        stopTimer(m_clickTimer);
        // Moved into a local, so the event is freed at the end of this branch whether or not the
        // click is still pending. The flag is cleared before the call, so the click is delivered
        // once.
        std::unique_ptr<QMouseEvent> kept = std::move(m_keptClick);
        if (m_clickPending && kept) {
            m_clickPending = false;
            delayedClickEvent(kept.get());
        }
        m_clickPending = false;
    } else if (id == m_autoScrollTimer) {
        // This timer is left running and moves one row per tick. At the top, a step up gives -1,
        // which clampOffset turns back into 0.
        m_offset += m_autoScrollUp ? -1 : 1;
        clampOffset();
        emit scrollChanged();
        update();
    } else {
        QWidget::timerEvent(event);
    }
}

// ---------------------------------------------------------------- painting

QColor CLibraryList::colour(int red, int green, int blue, int alpha) const
{
    return NS_Utilities::createConversionColor(QColor(red, green, blue, alpha), m_hue);
}

QString CLibraryList::fitted(QPainter& painter, const QString& text, int width) const
{
    // Measures with the painter's current font, so the font has to be set before a text is fitted.
    return NS_Utilities::trimText(const_cast<CLibraryList*>(this), painter.font(), text, width, TrimSuffix,
                                  Qt::AlignRight);
}

// The list row is compared with the drop and flash rows, while the screen row gives the position.
// The drop outline and then the flash are drawn over the row's own outline, so a flash stays
// visible on any row.
void CLibraryList::paintRowFrame(QPainter& painter, int row, int screenRow, bool fill, bool outline,
                                 const QColor& fillColour, const QColor& outlineColour)
{
    const int top = 29 + RowHeight * screenRow;
    if (fill)
        painter.fillRect(QRect(QPoint(Margin, top), QPoint(width() - 4, top + 10)), fillColour);
    // One pixel smaller than the fill on the right and below, because drawRect with a pen 1 wide
    // draws those edges one pixel outside the rectangle. Outline and fill thus cover the same
    // area.
    const QRect frame(QPoint(Margin, top), QPoint(width() - 5, top + 9));
    auto outlineWith = [&](const QColor& c) {
        painter.save();
        painter.setPen(QPen(c, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame);
        painter.restore();
    };
    if (outline)
        outlineWith(outlineColour);
    if (row == m_dropRow)
        outlineWith(colour(255, 102, 102, 128));
    if (m_flashed.contains(row))
        outlineWith(colour(255, 102, 102, 255));
}

void CLibraryList::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(m_headerFont);
    painter.setPen(colour(204, 204, 204, 255));

    auto drawFitted = [&](const QRect& cell, Qt::Alignment alignment, const QString& text) {
        NS_Utilities::drawText(painter, cell, static_cast<int>(alignment), fitted(painter, text, cell.width()));
    };

    // Header.
    drawFitted(QRect(QPoint(25, 3), QPoint(m_nameWidth + 24, 26)), Qt::AlignCenter, m_title);
    const QPixmap line = NS_Utilities::createConversionPixmap(m_lineImage, m_hue);
    const int lineWidth = line.width();
    // The name cell ends at m_nameWidth + 24, which leaves a gap of 7 pixels before each column.
    // The line is centred in that gap: one 1 pixel wide lands at x - 4, the middle of x - 7 to x -
    // 1.
    int x = m_nameWidth + 32;
    for (const Column& column : std::as_const(m_columns)) {
        drawFitted(QRect(QPoint(x, 3), QPoint(x + column.width - 1, 26)), Qt::AlignCenter, column.title);
        if (!line.isNull())
            painter.drawTiledPixmap(QRect(x - (lineWidth + 7) / 2, 3, lineWidth, height() - 6), line);
        x += column.width + 7;
    }
    if (x < width() - Margin && !line.isNull())
        painter.drawTiledPixmap(QRect(x - (lineWidth + 7) / 2, 3, lineWidth, height() - 6), line);

    const QPixmap folderImage = NS_Utilities::createConversionPixmap(m_folderImage, m_hue);
    const QPixmap checkImage = NS_Utilities::createConversionPixmap(m_checkImage, m_hue);
    const QColor normalText = colour(137, 137, 137, 255);
    const QColor highlightText = colour(255, 255, 255, 255);
    const QColor currentColour = colour(255, 102, 102, 128);
    const QColor selectedFill = colour(255, 102, 102, 77);

    const int rows = rowCount();
    // Draws only the rows on the page, each either a folder or an item.
    for (int i = 0; i < m_pageRows && m_offset + i < rows; ++i) {
        const int row = m_offset + i;
        const int top = 29 + RowHeight * i;
        const int k = m_rows.itemAtRow(row);
        if (k < 0) {
            const int f = m_rows.folderAtRow(row);
            if (f < 0)
                continue;
            const Folder& folder = m_folders[f];
            painter.setFont(m_folderFont);
            if (folder.current) {
                // A current folder is filled while no item is selected, and only outlined
                // otherwise, so that the fill marks the selected items.
                const bool itemsSelected = m_selectedCount > 0;
                paintRowFrame(painter, row, i, !itemsSelected, itemsSelected, currentColour, currentColour);
                painter.setPen(highlightText);
            } else {
                paintRowFrame(painter, row, i, false, false, QColor(), QColor());
                painter.setPen(normalText);
            }
            if (!folderImage.isNull() && m_iconSize.height() > 0) {
                // Pictures 0 and 1 are closed and open, 2 and 3 the same highlighted. A folder
                // holding the current item counts as highlighted, so an open one gives 1 + 2 = 3,
                // and a closed one still shows where the current item is.
                const int sub = (folder.open ? 1 : 0) + (folder.current || folder.currentChild >= 0 ? 2 : 0);
                painter.drawPixmap(QPoint(5, top + (11 - m_iconSize.height()) / 2), folderImage,
                                   QRect(0, sub * m_iconSize.height(), m_iconSize.width(), m_iconSize.height()));
            }
            drawFitted(QRect(QPoint(25, top), QPoint(m_nameWidth + 24, top + 10)), m_nameAlignment, folder.name);
            continue;
        }
        const Item& item = m_items[k];
        painter.setFont(m_itemFont);
        // Being current and being selected are separate states: both give the strong fill, current
        // alone an outline, selected alone a paler fill. The committed item stands out by its text
        // colour only, and only when it is neither.
        if (item.current && item.selected) {
            paintRowFrame(painter, row, i, true, false, currentColour, QColor());
            painter.setPen(highlightText);
        } else if (item.current) {
            paintRowFrame(painter, row, i, false, true, QColor(), currentColour);
            painter.setPen(highlightText);
        } else if (item.selected) {
            paintRowFrame(painter, row, i, true, false, selectedFill, QColor());
            painter.setPen(highlightText);
        } else {
            paintRowFrame(painter, row, i, false, false, QColor(), QColor());
            painter.setPen(m_markCommitted && k == m_committed ? highlightText : normalText);
        }
        if (item.checkable && !checkImage.isNull() && m_checkSize.height() > 0) {
            // The column of the check image follows the current state and the row follows the
            // check mark.
            const QRect source(item.current ? m_checkSize.width() : 0, item.checked ? m_checkSize.height() : 0,
                               m_checkSize.width(), m_checkSize.height());
            painter.drawPixmap(QPoint(25, top + (11 - m_checkSize.height()) / 2), checkImage, source);
        }
        drawFitted(QRect(QPoint(38, top), QPoint(m_nameWidth + 24, top + 10)), m_nameAlignment, item.name);
        int cx = m_nameWidth + 32;
        for (qsizetype c = 0; c < m_columns.size(); ++c) {
            const Column& column = m_columns[c];
            // Steps by the same widths as the header, so texts stay under their titles. An item
            // with fewer texts than columns gets empty cells, as value() returns an empty string
            // past the end.
            drawFitted(QRect(cx, top, column.width, 11), column.alignment, item.texts.value(c));
            cx += column.width + 7;
        }
    }
}
