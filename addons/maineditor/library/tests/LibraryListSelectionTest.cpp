// The library list's selection by mouse and keys, its commits, rename and
// close requests, check boxes, and drags entering, moving over, leaving and
// dropping on it.

#include "addons/maineditor/library/tests/LibraryListFixture.h"

#include <QSignalSpy>

using namespace LibraryTesting;

namespace {

// F0 (group 0): items 0-3 on rows 1-4; F1 (group 1): items 4, 5 on rows
// 6, 7; F2 (group 0): items 6, 7 on rows 9, 10. Ten page rows, offset 0.
const std::vector<FillFolder> kGroups = {
    {"F0", {"i0", "i1", "i2", "i3"}, 0}, {"F1", {"i4", "i5"}, 1}, {"F2", {"i6", "i7"}, 0}};

// One input step of a selection case. For the mouse kinds rowOrKey is a screen row, and folder
// rows count: item 4 is on row 6. For Key it is a Qt key code.
struct Action {
    enum Kind { Click, Press, Release, DoubleClick, Key } kind;
    int rowOrKey;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The actions run in order on a fresh list, and the remaining fields give the state after the last
// one. dragHook installs the recorder's hooks, which moves the commit of a press on a selected
// item to the release.
struct SelectionCase {
    const char* name;
    bool multiple;
    bool dragHook;
    std::vector<Action> actions;
    QList<int> selected;
    // -1 when nothing is selected, which leaves the group open for the next selection.
    int group;
    int currentRow;
    QStringList reports; // commits, close and rename requests
};

constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Shift = Qt::ShiftModifier;

// The current row and the commits move even where the selection does not. In the first case row 6
// selects item 4 of group 1; the control-click on row 1 then makes item 0 current and commits it,
// but item 0 is of group 0, so the selection stays {4}. In the third case shift spans rows 3 to 9:
// rows 3 and 4 give items 2 and 3, rows 5 and 8 are folders, rows 6 and 7 are of group 1, and row
// 9 gives item 6, hence {2, 3, 6}.
const SelectionCase kSelection[] = {
    {"control-clicks never mix groups",
     true,
     false,
     {{Action::Click, 6, Ctrl}, {Action::Click, 1, Ctrl}},
     {4},
     1,
     1,
     {"committed 4", "committed 0"}},
    {"a second control-click empties the selection; any group may start the next",
     true,
     false,
     {{Action::Click, 6, Ctrl}, {Action::Click, 6, Ctrl}, {Action::Click, 1, Ctrl}},
     {0},
     0,
     1,
     {"committed 4", "committed 4", "committed 0"}},
    {"shift extends from the anchor, skipping folder rows and other groups",
     true,
     false,
     {{Action::Click, 3}, {Action::Click, 9, Shift}},
     {2, 3, 6},
     0,
     9,
     {"committed 2", "committed 6"}},
    {"shift extends upwards too",
     true,
     false,
     {{Action::Click, 9}, {Action::Click, 2, Shift}},
     {1, 2, 3, 6},
     0,
     2,
     {"committed 6", "committed 1"}},
    {"control and shift add the range to the selection",
     true,
     false,
     {{Action::Click, 1}, {Action::Click, 9, Ctrl}, {Action::Click, 3, Ctrl | Shift}},
     {0, 2, 3, 6},
     0,
     3,
     {"committed 0", "committed 6", "committed 2"}},
    {"a list without multiple selection selects one item whatever the keys",
     false,
     false,
     {{Action::Click, 1}, {Action::Click, 3, Shift}, {Action::Click, 4, Ctrl}},
     {3},
     0,
     4,
     {"committed 0", "committed 2", "committed 3"}},
    {"a folder press selects nothing and commits nothing",
     true,
     false,
     {{Action::Click, 2}, {Action::Click, 5}},
     {},
     -1,
     5,
     {"committed 1"}},
    {"a press on no row changes nothing",
     true,
     false,
     {{Action::Click, 2}, {Action::Click, 11}},
     {1},
     0,
     2,
     {"committed 1"}},
    {"a double click without a drag hook commits once, then asks to close",
     false,
     false,
     {{Action::DoubleClick, 2}},
     {1},
     0,
     2,
     {"committed 1", "close"}},
    {"with a drag hook a double click commits on the release, then asks to close",
     false,
     true,
     {{Action::DoubleClick, 2}},
     {1},
     0,
     2,
     {"committed 1", "close"}},
    {"with a drag hook a press on a selected item keeps the selection",
     true,
     true,
     {{Action::Click, 1}, {Action::Click, 2, Ctrl}, {Action::Press, 1}},
     {0, 1},
     0,
     1,
     {"committed 0", "committed 1"}},
    {"with a drag hook the release then selects only that item and commits it",
     true,
     true,
     {{Action::Click, 1}, {Action::Click, 2, Ctrl}, {Action::Press, 1}, {Action::Release, 1}},
     {0},
     0,
     1,
     {"committed 0", "committed 1", "committed 0"}},
    {"Up and Down from no current row reach row 0", true, false, {{Action::Key, Qt::Key_Up}}, {}, -1, 0, {}},
    {"Page Down stops at the last row",
     true,
     false,
     {{Action::Key, Qt::Key_PageDown}, {Action::Key, Qt::Key_PageDown}, {Action::Key, Qt::Key_PageDown}},
     {7},
     0,
     10,
     {"committed 6", "committed 7", "committed 7"}},
    {"shift and Down extend the selection",
     true,
     false,
     {{Action::Click, 1}, {Action::Key, Qt::Key_Down, Shift}, {Action::Key, Qt::Key_Down, Shift}},
     {0, 1, 2},
     0,
     3,
     {"committed 0", "committed 1", "committed 2"}},
    {"End and Home walk to the ends",
     true,
     false,
     {{Action::Key, Qt::Key_End}, {Action::Key, Qt::Key_Home}},
     {},
     -1,
     0,
     {"committed 7"}},
};

void perform(CLibraryList& list, const Action& action)
{
    // Keys are dealt with first because rowOrKey is no row for them, and because a key event
    // carries its own modifiers.
    if (action.kind == Action::Key) {
        key(list, action.rowOrKey, action.modifiers);
        return;
    }
    // Mouse events take their modifiers from the overridden state, so this object has to live
    // until the event has been sent. Its destructor sets the state back to none, which keeps one
    // action's keys out of the next.
    HeldModifiers held(action.modifiers);
    const QPoint at = rowPoint(action.rowOrKey);
    switch (action.kind) {
    case Action::Click:
        click(list, at);
        break;
    case Action::Press:
        sendMouse(list, QEvent::MouseButtonPress, at);
        break;
    case Action::Release:
        sendMouse(list, QEvent::MouseButtonRelease, at);
        break;
    case Action::DoubleClick:
        doubleClick(list, at);
        break;
    // Not reached, since keys returned above; it keeps the switch complete over the enumeration.
    case Action::Key:
        break;
    }
}

TEST(LibraryListSelection, MouseAndKeysSelectCommitAndAskToClose)
{
    for (const SelectionCase& c : kSelection) {
        SCOPED_TRACE(c.name);
        // A new list for each case, so no selection, anchor or current row carries over.
        auto list = makeList(c.multiple);
        fill(*list, kGroups);
        list->allOpen();
        // Connected after the fill and the opening of the folders, so signals from the set-up are
        // not recorded. Declared after the list, it is also destroyed before it.
        Recorder rec(list.get());
        if (c.dragHook)
            rec.installHooks();
        for (const Action& action : c.actions)
            perform(*list, action);
        EXPECT_EQ(list->selectedItems(), c.selected);
        EXPECT_EQ(list->selectedCount(), c.selected.size());
        EXPECT_EQ(list->selectionGroup(), c.group);
        EXPECT_EQ(list->currentRow(), c.currentRow);
        // Filters by prefix; select, scroll and move lines are left out because the table does not
        // describe them.
        EXPECT_EQ(rec.only({"committed", "close", "name"}), c.reports);
        // At most one entry is current, and it is on the current row.
        int current = 0;
        // The flags are added up over items and folders together. A flag left behind on the
        // previous entry would make the sum 2, which the currentRow check above would not notice.
        for (int k = 0; k < list->itemCount(); ++k)
            current += list->item(k).current ? 1 : 0;
        for (int f = 0; f < list->folderCount(); ++f)
            current += list->folder(f).current ? 1 : 0;
        EXPECT_EQ(current, c.currentRow < 0 ? 0 : 1);
    }
}

TEST(LibraryListSelection, HomeOnAnEmptyListDoesNothing)
{
    auto list = makeList(true);
    fill(*list, {});
    Recorder rec(list.get());
    for (int k :
         {Qt::Key_Home, Qt::Key_End, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Left, Qt::Key_Right, Qt::Key_Space})
        key(*list, k);
    // The whole record is compared, not a filtered one: a key on an empty list may not cause a
    // signal of any kind.
    EXPECT_EQ(rec.events, QStringList{});
    EXPECT_EQ(list->currentRow(), -1);
}

TEST(LibraryListSelection, LeftJumpsToTheFolderThenClosesItAndRightOpensIt)
{
    auto list = makeList(true);
    fill(*list, kGroups);
    list->allOpen();
    click(*list, rowPoint(7)); // i5 in F1
    // The first Left goes from item 5 to its folder on row 5. That clears the selection but leaves
    // the folder open; closing it takes a second Left.
    key(*list, Qt::Key_Left);
    EXPECT_EQ(list->currentRow(), 5);
    EXPECT_TRUE(list->folder(1).current);
    EXPECT_EQ(list->selectedCount(), 0);
    EXPECT_TRUE(list->folder(1).open);
    key(*list, Qt::Key_Left);
    EXPECT_FALSE(list->folder(1).open);
    EXPECT_EQ(list->currentRow(), 5);
    // Eleven rows less the two items of F1.
    EXPECT_EQ(list->rowCount(), 9);
    // Left on a closed folder changes nothing, so a third press must not open it again.
    key(*list, Qt::Key_Left);
    EXPECT_FALSE(list->folder(1).open);
    key(*list, Qt::Key_Right);
    EXPECT_TRUE(list->folder(1).open);
    EXPECT_EQ(list->rowCount(), 11);
}

TEST(LibraryListSelection, SpaceTogglesOnlyACheckableItem)
{
    auto list = makeList(true);
    list->clear();
    // The last argument makes "a" checkable and "b" not.
    list->addItem(QStringLiteral("F"), QStringLiteral("a"), {QString()}, 0, true, false, true);
    list->addItem(QStringLiteral("F"), QStringLiteral("b"), {QString()}, 0, true, false, false);
    list->finishItems();
    list->allOpen();
    Recorder rec(list.get());
    // Puts the current row on the folder, then showItem(1) puts it on "b". Space has nothing to
    // toggle in either place, so the record is still empty after both.
    list->selectFolderOf(0);
    key(*list, Qt::Key_Space);
    list->showItem(1);
    key(*list, Qt::Key_Space);
    EXPECT_EQ(rec.only({"toggled"}), QStringList{});
    list->showItem(0);
    // Two presses on the same item, so the reports show the box going on and then off again:
    // "toggled 0 1", "toggled 0 0".
    key(*list, Qt::Key_Space);
    key(*list, Qt::Key_Space);
    EXPECT_EQ(rec.only({"toggled"}), (QStringList{"toggled 0 1", "toggled 0 0"}));
}

TEST(LibraryListSelection, APressOnTheCheckBoxTogglesWithoutSelecting)
{
    auto list = makeList(true);
    fill(*list, kGroups);
    list->allOpen();
    Recorder rec(list.get());
    // x = 25 falls on the check box of item 1. The record must hold the toggle and nothing else,
    // so the press neither commits nor moves the current row.
    click(*list, rowPoint(2, 25));
    EXPECT_EQ(rec.events, QStringList{"toggled 1 1"});
    EXPECT_TRUE(list->item(1).checked);
    EXPECT_EQ(list->currentRow(), -1);
    click(*list, rowPoint(2, 25 + 11)); // just right of the box: an ordinary press
    EXPECT_EQ(list->currentRow(), 2);
    // Still checked: had the press at x = 36 hit the box, it would have cleared it.
    EXPECT_TRUE(list->item(1).checked);
}

TEST(LibraryListSelection, TheFolderIconOpensAndClosesOnRelease)
{
    auto list = makeList(true);
    fill(*list, kGroups);
    // The folders are closed here, so F1 is on row 1 and not on row 5 as in the tests that call
    // allOpen. Opening it adds rows below it, so the same point hits the icon again.
    click(*list, rowPoint(1, 6)); // F1's icon
    EXPECT_TRUE(list->folder(1).open);
    EXPECT_EQ(list->currentRow(), 1);
    click(*list, rowPoint(1, 6));
    EXPECT_FALSE(list->folder(1).open);
    click(*list, rowPoint(1, 60));
    EXPECT_FALSE(list->folder(1).open) << "the name is no icon";
    // A double click on the current folder's name toggles it.
    doubleClick(*list, rowPoint(1, 60));
    EXPECT_TRUE(list->folder(1).open);
}

// A slow second click: two clicks, each followed by the click timer.
void slowClick(TestList& list, const QPoint& at)
{
    // The count is read before the click, so a click timer that fires early is not missed.
    // TestList raises it after the base handler has run, so a rename request has already been
    // recorded when this returns.
    const int before = list.delayedClicks;
    click(list, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.delayedClicks > before; }, 5000));
}

TEST(LibraryListSelection, ASlowSecondClickOnASelectedNameAsksForRenaming)
{
    // The interval belongs to the whole application and is put back to 400 on the last line. An
    // ASSERT placed directly in this body could return before that and leave 50 ms to the tests
    // that follow.
    QApplication::setDoubleClickInterval(50);
    // The x values probe both edges of the name: 35 is inside, while 34 and 157 (135 + 22) are
    // outside.
    struct RenameCase {
        const char* name;
        int x;
        Qt::KeyboardModifiers modifiers;
        bool asks;
    } const cases[] = {
        {"on the name", 60, Qt::NoModifier, true},       {"at the name's first pixel", 35, Qt::NoModifier, true},
        {"left of the name", 34, Qt::NoModifier, false}, {"at the name's end", 135 + 22, Qt::NoModifier, false},
        {"with shift", 60, Qt::ShiftModifier, false},    {"with control", 60, Qt::ControlModifier, false},
    };
    for (const RenameCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = makeList(true);
        // Filled without check boxes, so that a press near the left edge of the name cannot land
        // on one.
        fill(*list, kGroups, false);
        list->allOpen();
        Recorder rec(list.get());
        slowClick(*list, rowPoint(2, c.x));
        EXPECT_EQ(rec.only({"name"}), QStringList{}) << "the first click finds the item unselected";
        {
            // Held through the wait as well as the click, because the request is decided when the
            // delayed click arrives, not at the press.
            HeldModifiers held(c.modifiers);
            slowClick(*list, rowPoint(2, c.x));
        }
        EXPECT_EQ(rec.only({"name"}), c.asks ? QStringList{"name 1"} : QStringList{});
    }
    // A double click on a selected item asks to close, not to rename.
    auto list = makeList(true);
    fill(*list, kGroups);
    list->allOpen();
    Recorder rec(list.get());
    // Selects the item first. The first half of the double click is then a click on a selected
    // name, which would ask for a rename if it were left to run out.
    slowClick(*list, rowPoint(2));
    doubleClick(*list, rowPoint(2));
    EXPECT_FALSE(list->clickPending()) << "the double click cancels the waiting click";
    EXPECT_EQ(rec.only({"name", "close"}), QStringList{"close"});
    QApplication::setDoubleClickInterval(400);
}

TEST(LibraryListSelection, TheOwnersSelectionCallsKeepOneGroupAndCommitOnRequest)
{
    auto list = makeList(true);
    fill(*list, kGroups);
    Recorder rec(list.get());
    // The first valid index sets the group: -3 and 99 are out of range, 6 sets group 0, 4 is of
    // group 1 and is passed over, 7 joins, and the second 7 adds nothing. That leaves {6, 7}, with
    // 6 as the current and committed item.
    list->selectItems({-3, 6, 4, 7, 99, 7});
    EXPECT_EQ(list->selectedItems(), (QList<int>{6, 7}));
    EXPECT_EQ(list->selectedCount(), 2);
    EXPECT_EQ(list->selectionGroup(), 0);
    EXPECT_EQ(list->committedItem(), 6);
    EXPECT_EQ(list->currentItem(), 6);
    // The test never opened a folder, so selectItems opened F2 itself to show the current item.
    EXPECT_TRUE(list->folder(2).open);
    EXPECT_EQ(rec.only({"committed"}), QStringList{}) << "the owner's selection reports no commit";

    list->commitCurrent();
    EXPECT_EQ(rec.only({"committed"}), QStringList{"committed 6"});
    // Delivers a commit that is still waiting. commitCurrent has reported directly, so the number
    // of reports stays at one.
    list->finishCommit();
    EXPECT_EQ(rec.only({"committed"}).size(), 1) << "no commit waits";

    // Makes folder F1 the current entry. There is then no current item, the selection is empty,
    // and the folder is known by its first child, item 4.
    list->selectFolderOf(4);
    EXPECT_EQ(list->currentFolderFirstItem(), 4);
    EXPECT_EQ(list->currentItem(), -1);
    EXPECT_EQ(list->selectedCount(), 0);
    list->release();
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_EQ(list->committedItem(), -1);
    EXPECT_EQ(list->currentFolderFirstItem(), -1);
}

TEST(LibraryListSelection, KeyMovesOfAListThatDoesNotCommitAtOnceCommitAfterTheDelay)
{
    // Built by hand because makeList passes true as the last argument, which commits key moves at
    // once. The height of 157 is 27 + 13 * 10, a header and ten rows.
    auto list = std::make_unique<TestList>(nullptr, QStringLiteral("Name"), 135, Qt::AlignLeft, false, -1, true, false);
    list->resize(400, 157);
    list->show();
    fill(*list, kGroups);
    list->allOpen();
    Recorder rec(list.get());
    // The spy is there for its wait, which runs the event loop until the signal comes; the
    // recorder keeps the indices.
    QSignalSpy commits(list.get(), &CLibraryList::committed);
    // From no current row, three Downs reach row 0 (the folder), row 1 (item 0) and row 2 (item
    // 1). No events run in between, so just the final position is committed: "committed 1", with
    // no report for item 0.
    key(*list, Qt::Key_Down);
    key(*list, Qt::Key_Down);
    key(*list, Qt::Key_Down);
    EXPECT_EQ(commits.size(), 0);
    ASSERT_TRUE(commits.wait(5000));
    EXPECT_EQ(rec.only({"committed"}), QStringList{"committed 1"});
    // A waiting commit is delivered at once on request.
    key(*list, Qt::Key_Down);
    // Needs no event loop: the move to row 3 is reported as item 2 before this call returns.
    list->finishCommit();
    EXPECT_EQ(rec.only({"committed"}), (QStringList{"committed 1", "committed 2"}));
}

// ---------------------------------------------------------------- drag and drop

QMimeData* payload()
{
    // The caller owns the result and must keep it alive while events point to it. The recorder's
    // hooks ignore the data, so its type and content do not matter.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("application/x-test"), QByteArray("x"));
    return data;
}

// Sends a drag move over the list; answers the event's drop action and
// whether it was accepted.
std::pair<int, bool> dragMove(TestList& list, const QPoint& at, const QMimeData* data, bool enter = false)
{
    if (enter) {
        QDragEnterEvent event(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        // Cleared first, so that an accepted event was accepted by the list. In the same way Qt
        // starts a drop event with a default action, so a returned 0 was set by the list's
        // handler.
        event.setAccepted(false);
        list.dragEnterEvent(&event);
        return {static_cast<int>(event.dropAction()), event.isAccepted()};
    }
    QDragMoveEvent event(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    event.setAccepted(false);
    list.dragMoveEvent(&event);
    return {static_cast<int>(event.dropAction()), event.isAccepted()};
}

std::pair<int, bool> drop(TestList& list, const QPoint& at, const QMimeData* data)
{
    QDropEvent event(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    event.setAccepted(false);
    list.dropEvent(&event);
    return {static_cast<int>(event.dropAction()), event.isAccepted()};
}

TEST(LibraryListSelection, DropChecksAndHooksDecideWhatADragMayDo)
{
    auto list = makeList(true);
    fill(*list, kGroups);
    list->allOpen();
    list->setAcceptDrops(true);
    Recorder rec(list.get());
    rec.installHooks();
    std::unique_ptr<QMimeData> data(payload());

    // answer and action are what the hooks will reply; the other fields are what the list must
    // make of them. A folder row is asked about through its first child, so row 5 gives item 4.
    // The value 0x55 includes the bit of CopyAction, so testing that bit alone would let it
    // through.
    struct DragCase {
        const char* name;
        int row;
        bool answer;
        int action;
        int expectedAction;
        int dropRow;
        QStringList calls;
    } const cases[] = {
        {"an item row asks the item check", 2, true, Qt::CopyAction, Qt::CopyAction, 2, {"itemCheck 1"}},
        {"a folder row asks with its first child", 5, true, Qt::MoveAction, Qt::MoveAction, 5, {"folderCheck 4"}},
        {"a false answer refuses", 2, false, Qt::CopyAction, 0, -1, {"itemCheck 1"}},
        {"a true answer without an action refuses", 9, true, 0, 0, -1, {"itemCheck 6"}},
        {"an answer that is no drop action refuses", 9, true, 0x55, 0, -1, {"itemCheck 6"}},
        {"below the rows nothing is asked", 11, true, Qt::CopyAction, 0, -1, {}},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The list and the recorder serve every case, so old lines are removed first. The drop row
        // is not reset: a refusal has to clear the one that an earlier case set.
        rec.events.clear();
        rec.hookAnswer = c.answer;
        rec.hookAction = c.action;
        const auto [action, accepted] = dragMove(*list, rowPoint(c.row), data.get());
        EXPECT_EQ(action, c.expectedAction);
        EXPECT_TRUE(accepted) << "the move is answered, also with no action";
        EXPECT_EQ(list->dropRow(), c.dropRow);
        EXPECT_EQ(rec.only({"itemCheck", "folderCheck"}), c.calls);
    }

    // The drop row goes on leave.
    rec.hookAnswer = true;
    rec.hookAction = Qt::CopyAction;
    // The last argument sends an enter event instead of a move; the row under it is marked in the
    // same way.
    dragMove(*list, rowPoint(3), data.get(), true);
    EXPECT_EQ(list->dropRow(), 3);
    QDragLeaveEvent leave;
    list->dragLeaveEvent(&leave);
    EXPECT_EQ(list->dropRow(), -1);

    // A drop whose hook answers false stays unaccepted; the drop row goes.
    dragMove(*list, rowPoint(3), data.get());
    // The answer changes between the move and the drop. The drop asks its own hook, so the earlier
    // consent to the move does not carry over.
    rec.hookAnswer = false;
    EXPECT_FALSE(drop(*list, rowPoint(3), data.get()).second);
    EXPECT_EQ(list->dropRow(), -1);
    rec.hookAnswer = true;
    rec.hookAction = Qt::MoveAction;
    rec.events.clear();
    // Dropped without a move before it: the row comes from the position of the drop and the action
    // from the hook.
    const auto [action, accepted] = drop(*list, rowPoint(5), data.get());
    EXPECT_TRUE(accepted);
    EXPECT_EQ(action, Qt::MoveAction);
    EXPECT_EQ(rec.only({"folderDrop", "itemDrop"}), QStringList{"folderDrop 4"});
    // The hook would still answer true, so the refusal comes from the position: the last row is
    // 10.
    EXPECT_FALSE(drop(*list, rowPoint(11), data.get()).second) << "no row under the drop";
}

TEST(LibraryListSelection, AListWithoutHooksNeitherAsksNorTakesDrops)
{
    auto list = makeList(true);
    fill(*list, kGroups);
    list->allOpen();
    std::unique_ptr<QMimeData> data(payload());
    // With no check to ask, the drag move ends with no action.
    EXPECT_EQ(dragMove(*list, rowPoint(2), data.get()).first, 0);
    EXPECT_FALSE(drop(*list, rowPoint(2), data.get()).second);
}

TEST(LibraryListSelection, ADragHeldOverTheHeaderScrollsUpEveryTickUntilTheTop)
{
    auto list = makeList(true);
    // One folder and 14 items make 15 rows on a page of ten, so an offset of 3 is possible and
    // there is room to scroll both ways.
    fill(*list, {{"A", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"}}});
    list->allOpen();
    list->setScrollOffset(3);
    ASSERT_EQ(list->scrollOffset(), 3);
    std::unique_ptr<QMimeData> data(payload());
    QSignalSpy scrolls(list.get(), &CLibraryList::scrollChanged);
    // y = 10 lies in the header. This is the only event sent for the three scrolls below, so they
    // come from the list's own ticks.
    dragMove(*list, QPoint(60, 10), data.get(), true);
    for (int expected : {2, 1, 0}) {
        ASSERT_TRUE(scrolls.wait(5000));
        EXPECT_EQ(list->scrollOffset(), expected);
    }
    // Below the page it scrolls down; within the rows it stops.
    dragMove(*list, QPoint(60, 27 + 13 * 10 + 1), data.get());
    // The point is at y = 158, just past the list's height of 157.
    ASSERT_TRUE(scrolls.wait(5000));
    EXPECT_EQ(list->scrollOffset(), 1);
    dragMove(*list, rowPoint(4), data.get());
    // Read after the drag has returned to the rows, so the comparison shows that the drop itself
    // does not scroll.
    const int offset = list->scrollOffset();
    drop(*list, rowPoint(4), data.get());
    EXPECT_EQ(list->scrollOffset(), offset);
}

TEST(LibraryListSelection, AMoveBeyondTheDragDistanceStartsOneDragOfTheSelection)
{
    auto list = makeList(true);
    fill(*list, kGroups);
    list->allOpen();
    Recorder rec(list.get());
    rec.installHooks();
    sendMouse(*list, QEvent::MouseButtonPress, rowPoint(2));
    // Exactly the start distance away, so reaching the distance is already enough.
    const QPoint far = rowPoint(2) + QPoint(QApplication::startDragDistance(), 0);
    // A move reports no button of its own, just the left one held. One pixel is too little to
    // start a drag.
    QMouseEvent near(QEvent::MouseMove, QPointF(rowPoint(2) + QPoint(1, 0)), QPointF(), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(list.get(), &near);
    EXPECT_EQ(rec.only({"dragStart"}), QStringList{});
    // The second identical move must not start another drag, since one press gives one drag.
    for (int i = 0; i < 2; ++i) {
        QMouseEvent move(QEvent::MouseMove, QPointF(far), QPointF(), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list.get(), &move);
    }
    EXPECT_EQ(rec.only({"dragStart"}), QStringList{"dragStart"});
    sendMouse(*list, QEvent::MouseButtonRelease, far);
    // A folder press while nothing is selected may drag the folder.
    sendMouse(*list, QEvent::MouseButtonPress, rowPoint(5));
    QMouseEvent move(QEvent::MouseMove, QPointF(rowPoint(5) + QPoint(0, 20)), QPointF(), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(list.get(), &move);
    // Two in total: the earlier drag of the item and this one of the folder, which needed a press
    // of its own.
    EXPECT_EQ(rec.only({"dragStart"}).size(), 2);
    EXPECT_EQ(list->currentFolderFirstItem(), 4);
}

} // namespace
