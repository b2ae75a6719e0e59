// The library list's selection, commit, mouse, keys and drag and drop.
#include "addons/maineditor/library/CLibraryList.h"

#include "platform/utilities/WidgetHelpers.h"

#include <QApplication>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Modifier bits as the utilities library reports them.
constexpr int ShiftBit = 0x02000000;
constexpr int ControlBit = 0x04000000;

// A drop action a hook may answer; anything else counts as none.
int checkedAction(int action)
{
    // An exact match is required, so a combination of actions or Qt::IgnoreAction comes out as 0,
    // which dragOver and dropEvent treat as a refusal.
    switch (action) {
    case Qt::CopyAction:
    case Qt::MoveAction:
    case Qt::LinkAction:
        return action;
    default:
        return 0;
    }
}

} // namespace

// ---------------------------------------------------------------- terms

void CLibraryList::noEntryCurrent()
{
    // Each make... method starts here, which keeps at most one folder or item marked current.
    // m_currentRow is not touched; the caller has to bring it into line with the marks.
    for (Folder& folder : m_folders) {
        folder.current = false;
        folder.currentChild = -1;
    }
    for (Item& item : m_items)
        item.current = false;
}

// Expects a valid insertion index. The item's folder also records which child is current, by the
// item's sequence number within currentChild.
void CLibraryList::makeCurrent(int k)
{
    noEntryCurrent();
    Item& item = m_items[k];
    item.current = true;
    m_folders[item.folder].currentChild = item.sequence;
}

// Because the marks are wiped first, no folder keeps a current child while a folder itself is
// current.
void CLibraryList::makeFolderCurrent(int f)
{
    noEntryCurrent();
    m_folders[f].current = true;
}

// The first item added fixes the selection group; later items of another group are passed over
// silently. Skipping an item that is already selected keeps m_selectedCount equal to the number of
// selected flags.
void CLibraryList::addToSelection(int k)
{
    Item& item = m_items[k];
    if (item.selected || (m_selectionGroup != -1 && m_selectionGroup != item.group))
        return;
    item.selected = true;
    ++m_selectedCount;
    m_selectionGroup = item.group;
}

// Resetting the group to -1 matters as much as clearing the flags: otherwise addToSelection would
// go on refusing items of other groups.
void CLibraryList::selectNothing()
{
    for (Item& item : m_items)
        item.selected = false;
    m_selectedCount = 0;
    m_selectionGroup = -1;
}

// Clears first, so the old selection group cannot keep the item out.
void CLibraryList::selectOnly(int k)
{
    selectNothing();
    m_items[k].selected = true;
    m_selectedCount = 1;
    m_selectionGroup = m_items[k].group;
}

// ---------------------------------------------------------------- steps

void CLibraryList::pressStep(int row, bool shift, bool control)
{
    // First half of a click or key step. It settles plain and Shift selection, while Control alone
    // is left to releaseStep, which must follow with the same row and modifiers.
    const int k = m_rows.itemAtRow(row);
    const int f = m_rows.folderAtRow(row);
    if (k < 0 && f < 0)
        return;
    // Shift extends from the anchor, which stays where it is so that a later Shift step can
    // measure from it again. Adding Control keeps what was selected before.
    if (m_multipleSelection && shift && (isFolderRow(m_currentRow) || m_selectedCount > 0) && m_anchorRow >= 0) {
        if (!control)
            selectNothing();
        const int step = row >= m_anchorRow ? 1 : -1;
        // Stops short of the target row, which is handled below. With the anchor at 2 and the
        // target at 5, rows 2, 3 and 4 are added here, folder rows among them being skipped.
        // Walking away from the anchor lets the item nearest to it decide the group when the
        // selection was empty.
        for (int r = m_anchorRow; r != row; r += step) {
            const int on = m_rows.itemAtRow(r);
            if (on >= 0)
                addToSelection(on);
        }
    }
    if (k >= 0) {
        // When Shift hits the anchor item itself, the loop above added nothing and the count is 0,
        // so control falls through to selectOnly and the item ends up selected again.
        if (m_multipleSelection && shift && (isFolderRow(m_anchorRow) || m_selectedCount > 0)) {
            addToSelection(k);
        } else if (m_multipleSelection && control && !shift) {
            return; // the release toggles
        } else if (!m_items[k].selected) {
            // An item that is already selected keeps the whole selection at this point, so that
            // several items can be dragged together; releaseStep narrows it to one if no drag
            // follows.
            selectOnly(k);
            m_anchorRow = row;
        }
        // Marks and row are both updated before moved() goes out, so a connected slot reads a
        // consistent current entry.
        makeCurrent(k);
        m_currentRow = row;
        emit moved();
        scrollCurrentOntoPage();
        update();
        emit selectChanged();
        return;
    }
    // For a folder, Control postpones the change of current row to releaseStep and leaves the
    // selection standing.
    if (control)
        return;
    makeFolderCurrent(f);
    m_currentRow = row;
    emit moved();
    // A plain step onto a folder empties the selection and restarts the range there. With Shift
    // the anchor moves only if nothing is selected, since otherwise it still marks the start of
    // the range.
    if (!shift) {
        selectNothing();
        m_anchorRow = row;
    } else if (m_selectedCount == 0) {
        m_anchorRow = row;
    }
    scrollCurrentOntoPage();
    update();
    emit selectChanged();
}

void CLibraryList::releaseStep(int row, bool shift, bool control, bool fromKey)
{
    const int k = m_rows.itemAtRow(row);
    const int f = m_rows.folderAtRow(row);
    if (f >= 0) {
        // Without Control, pressStep has already made the folder current.
        if (!control)
            return;
        makeFolderCurrent(f);
        m_currentRow = row;
        emit moved();
        if (m_selectedCount == 0)
            m_anchorRow = row;
        scrollCurrentOntoPage();
        update();
        emit selectChanged();
        return;
    }
    if (k < 0)
        return;
    // With Shift, or in a single-selection list, pressStep has already settled the selection and
    // only the commit remains.
    if (m_multipleSelection && !shift) {
        if (control) {
            Item& item = m_items[k];
            if (item.selected) {
                item.selected = false;
                // Deselecting the last item frees the group, so the next item may come from any
                // group.
                if (--m_selectedCount == 0)
                    m_selectionGroup = -1;
            } else {
                addToSelection(k);
            }
            // The item becomes anchor and current even if it was just deselected or refused for
            // its group.
            m_anchorRow = row;
            makeCurrent(k);
            m_currentRow = row;
            emit moved();
        } else {
            selectOnly(k);
            m_anchorRow = row;
        }
    }
    // Key steps delay the commit so that running through the list does not commit every row on the
    // way. The first step waits 550 ms; a further step during that wait restarts it at 110 ms with
    // the new item.
    if (fromKey && !m_commitAtOnce) {
        m_pendingCommit = k;
        // Has to be read before stopTimer, because a stopped timer's id is 0.
        const bool running = m_commitTimer != 0;
        stopTimer(m_commitTimer);
        m_commitTimer = startTimer(running ? 110 : 550);
    } else {
        // Dropping the waiting key commit prevents an older choice from being committed after this
        // one.
        stopTimer(m_commitTimer);
        m_committed = k;
        emit committed(k);
    }
    update();
    emit selectChanged();
}

// ---------------------------------------------------------------- owner

void CLibraryList::showItem(int index)
{
    // An item hidden by the filter has no row to go to, so the call changes nothing.
    if (!validItem(index) || !m_items[index].shown)
        return;
    Item& item = m_items[index];
    // Opening the folder can change the row numbering, so the item's row is looked up only
    // afterwards.
    setFolderOpen(item.folder, true);
    makeCurrent(index);
    m_currentRow = m_rows.rowOfItem(index);
    emit moved();
    // Fills in the committed item only if there is none, and does so without emitting committed().
    if (m_committed < 0)
        m_committed = index;
    selectOnly(index);
    m_anchorRow = m_currentRow;
    m_pageRows = pageRowsFor(height());
    clampOffset();
    scrollCurrentOntoPage();
    emit scrollChanged();
    update();
}

// The first valid index becomes current and committed and fixes the group; the others join only if
// they share it. With {-1, 4, 7, 4}, -1 is skipped, 4 leads, 7 is added if its group matches and
// the second 4 has no effect. A list without a valid index leaves the old selection alone.
void CLibraryList::selectItems(const QList<int>& indices)
{
    bool first = true;
    for (int index : indices) {
        if (!validItem(index))
            continue;
        if (first) {
            first = false;
            noEntryCurrent();
            selectNothing();
            m_committed = index;
            showItem(index);
            // showItem passes over an item the filter hides; the selection
            // still starts with it.
            if (!m_items[index].selected)
                addToSelection(index);
        } else {
            addToSelection(index);
        }
    }
    if (!first)
        update();
}

// Makes the folder current with no item selected or committed, and emits no signal.
void CLibraryList::selectFolderOf(int index)
{
    if (!validItem(index))
        return;
    noEntryCurrent();
    selectNothing();
    m_committed = -1;
    const int f = m_items[index].folder;
    m_folders[f].current = true;
    m_currentRow = m_rows.rowOfFolder(f);
    update();
}

// Emits no signal; scroll position, open folders and check marks stay as they are.
void CLibraryList::release()
{
    m_currentRow = -1;
    m_anchorRow = -1;
    noEntryCurrent();
    selectNothing();
    m_committed = -1;
    update();
}

// Returns indices in folder order, not in the order of selection. Selected items in closed folders
// or hidden by the filter are left out, so the result can be shorter than selectedCount().
QList<int> CLibraryList::selectedItems() const
{
    QList<int> result;
    for (const Folder& folder : m_folders) {
        if (!folder.open)
            continue;
        for (int child : folder.children) {
            const Item& item = m_items[child];
            if (item.shown && item.selected)
                result.append(child);
        }
    }
    return result;
}

int CLibraryList::currentItem() const
{
    return m_rows.itemAtRow(m_currentRow);
}

// Gives -1 when the current row is an item or the folder is empty. The first child is returned
// whether or not the filter shows it.
int CLibraryList::currentFolderFirstItem() const
{
    const int f = m_rows.folderAtRow(m_currentRow);
    if (f < 0 || m_folders[f].children.isEmpty())
        return -1;
    return m_folders[f].children.first();
}

void CLibraryList::commitCurrent()
{
    // With no item current, the committed item is cleared and no signal is sent.
    m_committed = currentItem();
    if (m_committed < 0)
        return;
    stopTimer(m_commitTimer);
    emit committed(m_committed);
    update();
}

// Brings a delayed key commit forward; without one waiting it does nothing. It commits the item
// remembered at the key step, not whatever is current now.
void CLibraryList::finishCommit()
{
    if (m_commitTimer == 0)
        return;
    stopTimer(m_commitTimer);
    m_committed = m_pendingCommit;
    emit committed(m_committed);
    update();
}

// ---------------------------------------------------------------- mouse

void CLibraryList::mousePressEvent(QMouseEvent* event)
{
    // Done for every button, so pressing another button also drops a drag that was being prepared.
    m_dragFolder = -1;
    m_dragItems.clear();
    if (event->button() != Qt::LeftButton)
        return;
    m_pressedWasSelected = false;
    m_checkBoxPress = false;
    const int modifiers = static_cast<int>(NS_Utilities::modifierState());
    // Kept for the release, so both steps of a click see the same modifiers even if the key is let
    // go in between.
    m_shift = (modifiers & ShiftBit) != 0;
    m_control = (modifiers & ControlBit) != 0;
    const QPoint pos = event->position().toPoint();
    m_pressedRow = rowAt(pos);
    if (m_pressedRow < 0)
        return;
    const int k = m_rows.itemAtRow(m_pressedRow);
    if (k >= 0) {
        Item& item = m_items[k];
        // Must be noted before pressStep selects the item; delayedClickEvent uses it to recognise
        // a click on an item that was already selected.
        m_pressedWasSelected = item.selected;
        // A check box press only toggles: it returns before the current row, selection or drag
        // state change, and m_checkBoxPress makes the release skip its steps too.
        if (item.checkable && pos.x() >= 25 && pos.x() < 25 + m_checkSize.width()) {
            item.checked = !item.checked;
            update();
            m_checkBoxPress = true;
            emit toggled(k, item.checked);
            return;
        }
    }
    m_dragArmed = true;
    pressStep(m_pressedRow, m_shift, m_control);
    // Without a drag hook there is nothing to wait for, so the click is completed on the press.
    // mouseReleaseEvent tests the same hook, so releaseStep runs once per click either way.
    if (dragStartHook == nullptr) {
        releaseStep(m_pressedRow, m_shift, m_control, false);
        return;
    }
    const int on = m_rows.itemAtRow(m_pressedRow);
    // Evaluated after pressStep, so the drag carries the selection as it now stands. A Control
    // press on an unselected item prepares no drag.
    if (on >= 0 && m_items[on].selected) {
        m_dragItems = selectedItems();
        m_pressPosition = pos;
    } else if (on < 0 && m_selectedCount == 0) {
        m_dragFolder = m_rows.folderAtRow(m_pressedRow);
        m_pressPosition = pos;
    }
}

void CLibraryList::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint distance = event->position().toPoint() - m_pressPosition;
    if (distance.manhattanLength() < QApplication::startDragDistance())
        return;
    if (dragStartHook == nullptr || (m_dragFolder < 0 && m_dragItems.isEmpty()) || !m_dragArmed)
        return;
    // Disarmed before the hook runs, so one press starts at most one drag.
    m_dragArmed = false;
    dragStartHook(this);
}

void CLibraryList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (!m_checkBoxPress && m_pressedRow >= 0) {
            const QPoint pos = event->position().toPoint();
            const int f = m_rows.folderAtRow(m_pressedRow);
            // The folder icon toggles only if the button is released on the row where it was
            // pressed.
            if (rowAt(pos) == m_pressedRow && f >= 0 && pos.x() >= 5 && pos.x() < 5 + m_iconSize.width()) {
                toggleFolder(f);
                clampOffset();
                emit scrollChanged();
                update();
            }
            if (dragStartHook != nullptr)
                releaseStep(m_pressedRow, m_shift, m_control, false);
        }
        m_dragArmed = false;
        m_checkBoxPress = false;
        m_pressedRow = -1;
    }
    // The second release of a double click finds the timer still running and does not start
    // another wait. The event is cloned because Qt's own object does not outlive this handler.
    if (m_clickTimer == 0) {
        m_clickPending = true;
        m_clickTimer = startTimer(QApplication::doubleClickInterval());
        m_keptClick.reset(event->clone());
    }
}

void CLibraryList::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_clickPending = false;
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const int row = rowAt(pos);
    // The first click must have made this row current; otherwise the two clicks do not belong
    // together.
    if (row < 0 || row != m_currentRow)
        return;
    const int f = m_rows.folderAtRow(row);
    if (f >= 0) {
        // The icon is left out because the first release has already toggled the folder there;
        // toggling again would undo it.
        if (pos.x() < 5 || pos.x() >= 5 + m_iconSize.width()) {
            toggleFolder(f);
            clampOffset();
            emit scrollChanged();
            update();
        }
        return;
    }
    const int k = m_rows.itemAtRow(row);
    if (k < 0)
        return;
    // The first press already switched the check box, and a quick second click there must not
    // close the window.
    if (m_items[k].checkable && pos.x() >= 25 && pos.x() < 25 + m_checkSize.width())
        return;
    m_dragFolder = -1;
    m_dragItems.clear();
    emit requestClose();
}

void CLibraryList::delayedClickEvent(QMouseEvent* event)
{
    if (event == nullptr || event->button() != Qt::LeftButton)
        return;
    const int modifiers = static_cast<int>(NS_Utilities::modifierState());
    // Only a plain click on an item that was selected before the press counts as a click on its
    // name.
    if ((modifiers & (ShiftBit | ControlBit)) != 0 || !m_pressedWasSelected)
        return;
    const QPoint pos = event->position().toPoint();
    const int row = rowAt(pos);
    const int k = m_rows.itemAtRow(row);
    if (row < 0 || row != m_currentRow || k < 0)
        return;
    // With a name width of 120, x from 35 to 141 counts as the name.
    if (pos.x() >= 35 && pos.x() < m_nameWidth + 22)
        emit nameSelected(k);
}

// ---------------------------------------------------------------- keys

void CLibraryList::keyTarget(int row, bool shift, bool control)
{
    // Overshooting lands on the last row: with 12 rows, a target of 18 becomes 11. An empty list
    // gives -1 and the step is dropped.
    if (row > rowCount() - 1)
        row = rowCount() - 1;
    if (row < 0)
        return;
    if (!isFolderRow(row) && !isItemRow(row))
        return;
    // A key does press and release in one go, so Control with an arrow key toggles the item it
    // reaches.
    pressStep(row, shift, control);
    releaseStep(row, shift, control, true);
}

void CLibraryList::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    // Also covers the state without a current row (-1): Up and Down both go to row 0, Page Down to
    // row 9.
    auto clampLow = [](int row) { return row < 0 ? 0 : row; };
    switch (event->key()) {
    case Qt::Key_Space: {
        const int k = currentItem();
        if (k >= 0 && m_items[k].checkable) {
            m_items[k].checked = !m_items[k].checked;
            update();
            emit toggled(k, m_items[k].checked);
        }
        break;
    }
    case Qt::Key_Home:
        keyTarget(0, shift, control);
        break;
    case Qt::Key_End:
        keyTarget(rowCount() - 1, shift, control);
        break;
    case Qt::Key_Up:
        keyTarget(clampLow(m_currentRow - 1), shift, control);
        break;
    case Qt::Key_Down:
        keyTarget(clampLow(m_currentRow + 1), shift, control);
        break;
    case Qt::Key_PageUp:
        keyTarget(clampLow(m_currentRow - 10), shift, control);
        break;
    case Qt::Key_PageDown:
        keyTarget(clampLow(m_currentRow + 10), shift, control);
        break;
    // Left on an item moves to its folder; a second Left then closes that folder.
    case Qt::Key_Left: {
        const int f = m_rows.folderAtRow(m_currentRow);
        if (f >= 0) {
            if (m_folders[f].open) {
                toggleFolder(f);
                // Closing removes rows, so the offset is brought back into range before the
                // current row is scrolled into view.
                clampOffset();
                scrollCurrentOntoPage();
                emit scrollChanged();
                update();
            }
        } else if (isItemRow(m_currentRow)) {
            keyTarget(m_rows.rowOfFolder(m_rows.folderOfRow(m_currentRow)), shift, control);
        }
        break;
    }
    case Qt::Key_Right: {
        const int f = m_rows.folderAtRow(m_currentRow);
        if (f >= 0 && !m_folders[f].open) {
            toggleFolder(f);
            clampOffset();
            scrollCurrentOntoPage();
            emit scrollChanged();
            update();
        }
        break;
    }
    default:
        // The base class ignores the key, which lets the parent widget have it.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// ---------------------------------------------------------------- drag and drop

void CLibraryList::clearDropRow()
{
    if (m_dropRow < 0)
        return;
    m_dropRow = -1;
    update();
}

void CLibraryList::dragOver(QDragMoveEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (pos.x() >= Margin && pos.x() < width() - Margin) {
        const bool above = pos.y() < HeaderHeight;
        // With 10 rows to a page, the zone below starts at y = 27 + 13 * 10 = 157.
        const bool below = pos.y() >= HeaderHeight + RowHeight * m_pageRows;
        if (above || below) {
            // Updated even while the timer runs, so moving from one edge to the other reverses the
            // scrolling.
            m_autoScrollUp = above;
            if (m_autoScrollTimer == 0)
                m_autoScrollTimer = startTimer(100);
        } else {
            stopAutoScroll();
        }
    } else {
        stopAutoScroll();
    }

    const int row = rowAt(pos);
    int action = 0;
    const int f = m_rows.folderAtRow(row);
    const int k = m_rows.itemAtRow(row);
    const QMimeData* data = event->mimeData();
    // An empty folder is no drop target, since the hooks identify a folder by its first child.
    if (f >= 0 && !m_folders[f].children.isEmpty() && folderDropCheck != nullptr) {
        // Starts as the action Qt proposes; the hook may replace it. Agreement with an unsupported
        // action counts as a refusal.
        int answer = event->dropAction();
        action = folderDropCheck(this, m_folders[f].children.first(), data, &answer) ? checkedAction(answer) : 0;
    } else if (k >= 0 && itemDropCheck != nullptr) {
        int answer = event->dropAction();
        action = itemDropCheck(this, k, data, &answer) ? checkedAction(answer) : 0;
    }
    if (action != 0) {
        if (m_dropRow != row) {
            m_dropRow = row;
            update();
        }
    } else {
        clearDropRow();
    }
    event->setDropAction(static_cast<Qt::DropAction>(action));
    if (row >= 0) {
        const int i = row - m_offset;
        // The answer holds for the whole row, so Qt need not ask again inside it. Row 5 at offset
        // 3 gives i = 2 and y from 53 to 65, both included, which is 13 pixels.
        event->accept(QRect(QPoint(Margin, HeaderHeight + RowHeight * i), QPoint(width() - 4, 39 + RowHeight * i)));
    } else {
        // Accepted even with action 0, so that move events keep coming and auto-scroll still works
        // outside the rows.
        event->accept();
    }
}

void CLibraryList::dragEnterEvent(QDragEnterEvent* event)
{
    dragOver(event);
}

void CLibraryList::dragMoveEvent(QDragMoveEvent* event)
{
    dragOver(event);
}

void CLibraryList::dragLeaveEvent(QDragLeaveEvent* event)
{
    (void)event;
    clearDropRow();
    stopAutoScroll();
}

void CLibraryList::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the mark and the auto-scroll timer are cleared
    // here, whatever the hooks answer.
    clearDropRow();
    stopAutoScroll();
    const int row = rowAt(event->position().toPoint());
    const int f = m_rows.folderAtRow(row);
    const int k = m_rows.itemAtRow(row);
    int answer = event->dropAction();
    bool taken = false;
    if (f >= 0 && !m_folders[f].children.isEmpty() && folderDropHook != nullptr)
        taken = folderDropHook(this, m_folders[f].children.first(), event->mimeData(), &answer);
    else if (k >= 0 && itemDropHook != nullptr)
        taken = itemDropHook(this, k, event->mimeData(), &answer);
    // A hook that takes the drop without a real action leaves it unaccepted.
    if (taken && checkedAction(answer) != 0) {
        event->setDropAction(static_cast<Qt::DropAction>(answer));
        event->accept();
    } else {
        event->ignore();
    }
}
