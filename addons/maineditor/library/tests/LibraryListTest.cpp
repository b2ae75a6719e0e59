// The library list's fill, filter, folders, geometry, scrolling, flashing
// and painting.

#include "addons/maineditor/ColorHue.h"
#include "addons/maineditor/library/tests/LibraryListFixture.h"
#include "platform/utilities/Pictures.h"
#include "widgets/COnOffButton.h"

#include <QImage>
#include <QPainter>

using namespace LibraryTesting;

namespace {

// Renders with DrawChildren alone, so the window background isn't drawn and whatever the list
// leaves unpainted stays transparent. The paint tests depend on this: with a background,
// anyPainted() would find alpha everywhere and a missing row could not be told from a painted one.
QImage rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// True when some pixel of the rectangle is painted.
bool anyPainted(const QImage& image, const QRect& area)
{
    // QRect's bottom() and right() are the last pixels inside it, hence the inclusive bounds; an
    // empty rectangle runs no iteration and gives false. The area has to lie within the image,
    // because QImage::pixel() has no defined result outside it.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
        }
    }
    return false;
}

QList<int> children(const CLibraryList& list, int folder)
{
    return list.folder(folder).children;
}

// One fill of a single folder. firstTexts and names run in parallel, one entry per item in the
// order of adding, and order holds the indices of those items as the folder should list them
// afterwards. In sortColumn 0 is the name, 1 the first column text and -1 no sorting.
struct SortCase {
    const char* name;
    int sortColumn;
    QStringList firstTexts;
    QStringList names;
    QList<int> order;
};

TEST(LibraryList, ItemsAreSortedByTheSortColumnKeepingTheOrderOfEqualKeys)
{
    // In the first case the keys are B, A, B: item 1 comes first, and items 0 and 2 keep their
    // order because their keys are equal, giving 1, 0, 2. In the last case "B" sorts before "a"
    // and "a" before "b", as their code units do, giving 1, 2, 0; a comparison that ignored case
    // would put "a" first.
    const SortCase cases[] = {
        {"by column 1", 1, {"B", "A", "B"}, {"x", "y", "z"}, {1, 0, 2}},
        {"no sorting", -1, {"B", "A", "B"}, {"x", "y", "z"}, {0, 1, 2}},
        {"by name", 0, {"A", "B", "C"}, {"b", "c", "a"}, {2, 0, 1}},
        {"a column above the columns counts as none", 3, {"B", "A", "B"}, {"x", "y", "z"}, {0, 1, 2}},
        {"case-sensitive code units", 1, {"b", "B", "a"}, {"x", "y", "z"}, {1, 2, 0}},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = makeList(false, c.sortColumn);
        list->clear();
        for (int i = 0; i < c.names.size(); ++i)
            list->addItem(QStringLiteral("F"), c.names[i], {c.firstTexts[i]}, 0, true, false, true);
        // The order is checked after finishItems(), which ends the fill begun by clear(). Sorting
        // rearranges the folder's list of indices and not the items, so item(i) below is still the
        // i-th one added.
        list->finishItems();
        EXPECT_EQ(children(*list, 0), c.order);
        // The sequence number counts the items the folder held before.
        for (int i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(list->item(i).sequence, i);
    }
}

// Folder names differ by case and by a trailing space, so the four items make three folders. Item
// 3 joins item 0 in "Piano" and passes false, which clears that folder's flag although item 0
// passed true. The three rows are the folders alone, as a fresh fill leaves them closed.
TEST(LibraryList, FoldersAreFoundByTheirExactNameAndKeepTheirFlagOnlyWhileEveryItemPassedTrue)
{
    auto list = makeList();
    list->clear();
    list->addItem(QStringLiteral("Piano"), QStringLiteral("a"), {QString()}, 0, true, false, true);
    list->addItem(QStringLiteral("piano"), QStringLiteral("b"), {QString()}, 0, true, false, true);
    list->addItem(QStringLiteral("Piano "), QStringLiteral("c"), {QString()}, 0, true, false, true);
    list->addItem(QStringLiteral("Piano"), QStringLiteral("d"), {QString()}, 0, false, false, true);
    list->finishItems();
    ASSERT_EQ(list->folderCount(), 3);
    EXPECT_EQ(children(*list, 0), (QList<int>{0, 3}));
    EXPECT_FALSE(list->folder(0).flag);
    EXPECT_TRUE(list->folder(1).flag);
    EXPECT_EQ(list->rowCount(), 3);
}

TEST(LibraryList, SearchFindsNamesAndColumnTextsWithoutRegardToCase)
{
    auto list = makeList();
    list->clear();
    list->addItem(QStringLiteral("Keys"), QStringLiteral("Grand Piano"), {QStringLiteral("x")}, 0, true, false, true);
    list->addItem(QStringLiteral("Keys"), QStringLiteral("Organ"), {QStringLiteral("PIANO")}, 0, true, false, true);
    list->addItem(QStringLiteral("Keys"), QStringLiteral("Strings"), {QStringLiteral("pad")}, 0, true, false, true);
    list->addItem(QStringLiteral("Bass"), QStringLiteral("Pick"), {QStringLiteral("x")}, 0, true, false, true);
    list->finishItems();
    list->allOpen();
    Recorder rec(list.get());

    // A word of blanks is trimmed to nothing and so filters nothing: two folders and four items
    // give six rows. The three signals are still expected, although the rows are the same as
    // before.
    list->search(QStringLiteral("   "));
    EXPECT_EQ(list->searchWord(), QString());
    EXPECT_EQ(list->rowCount(), 6);
    EXPECT_EQ(rec.events, (QStringList{"moved", "scroll", "select"}));

    list->search(QStringLiteral(" piano "));
    // The stored word is the trimmed one. Item 0 matches by its name and item 1 by its column text
    // in capitals, so the rows are the Keys folder and these two items.
    EXPECT_EQ(list->searchWord(), QStringLiteral("piano"));
    EXPECT_TRUE(list->item(0).shown);
    EXPECT_TRUE(list->item(1).shown);
    EXPECT_FALSE(list->item(2).shown);
    // The bass folder has no shown item and so no row; it stays open.
    EXPECT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->rowOfFolder(1), -1);
    EXPECT_TRUE(list->folder(1).open);
    list->search(QString());
    EXPECT_EQ(list->rowCount(), 6);
}

// With no item checked neither folder has a row, yet the header is still painted. The lower
// rectangle starts two pixels below the header and spans the name column over nearly ten rows.
TEST(LibraryList, NarrowingWithNothingCheckedLeavesOnlyTheHeader)
{
    auto list = makeList();
    fill(*list, {{"A", {"a1", "a2"}}, {"B", {"b1"}}});
    list->allOpen();
    list->narrowChecked(true);
    EXPECT_EQ(list->rowCount(), 0);
    const QImage image = rendered(*list);
    EXPECT_TRUE(anyPainted(image, QRect(0, 0, list->width(), CLibraryList::HeaderHeight)));
    EXPECT_FALSE(anyPainted(image, QRect(0, CLibraryList::HeaderHeight + 2, 3 + 137, 13 * 10 - 4)))
        << "no row is painted";

    // Checking item 2 gives its folder B a row again, with b1 below it at row 1. A still has
    // nothing checked and stays without a row.
    list->setItem(2, QStringLiteral("b1"), {QStringLiteral("tb1")}, true);
    list->narrowChecked(true);
    EXPECT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->itemAtRow(1), 2);
}

TEST(LibraryList, ARefillReopensTheFoldersOfTheSameNamesAndRestoresTheClampedOffset)
{
    auto list = makeList();
    const std::vector<FillFolder> folders = {
        {"A", {"1", "2", "3", "4", "5", "6"}}, {"B", {"1", "2", "3", "4", "5", "6"}}, {"C", {"1", "2"}}};
    fill(*list, folders);
    // All open, the folders take 7, 7 and 3 rows. 17 rows on 10 page rows make 7 the last offset,
    // so the value set next is accepted unclamped.
    list->allOpen();
    list->setScrollOffset(7);
    ASSERT_EQ(list->scrollOffset(), 7);
    // Close C: two folders stay open.
    list->showItem(12);
    // Item 12 is the first item of C, and it takes two presses of Left to get from there to a
    // closed C.
    key(*list, Qt::Key_Left);
    key(*list, Qt::Key_Left);
    ASSERT_FALSE(list->folder(2).open);
    list->setScrollOffset(7);

    // With C closed there are 7 + 7 + 1 = 15 rows, and the last offset is 15 - 10 = 5. The refill
    // has to reopen A and B before it restores the offset: with closed folders there would be
    // three rows and nothing to scroll. The current row and the committed item don't survive the
    // refill.
    fill(*list, folders);
    EXPECT_TRUE(list->folder(0).open);
    EXPECT_TRUE(list->folder(1).open);
    EXPECT_FALSE(list->folder(2).open);
    EXPECT_EQ(list->rowCount(), 15);
    EXPECT_EQ(list->scrollOffset(), 5) << "15 rows on 10 page rows";
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_EQ(list->committedItem(), -1);

    // A fill with fewer rows clamps the offset to them.
    list->setScrollOffset(5);
    fill(*list, {{"A", {"1", "2", "3", "4", "5"}}, {"B", {"1", "2", "3", "4", "5"}}});
    // Both folders are open again with five items each, so there are 12 rows and the old offset 5
    // is cut to 12 - 10 = 2.
    EXPECT_EQ(list->scrollOffset(), 2);
}

TEST(LibraryList, PageRowsFollowTheHeight)
{
    // The rows begin at y 27 and are 13 pixels high, and a row counts when it fits completely:
    // height 169 leaves 142 pixels and so 10 rows, 170 leaves 143 and so 11.
    const std::pair<int, int> heights[] = {{27, 0}, {39, 0}, {40, 1}, {157, 10}, {169, 10}, {170, 11}};
    for (const auto& [height, rows] : heights) {
        auto list = makeList();
        list->resize(300, height);
        EXPECT_EQ(list->pageRowCount(), rows) << "height " << height;
    }
}

TEST(LibraryList, PointsInTheMarginsTheHeaderOrBelowTheRowsHitNothing)
{
    auto list = makeList();
    fill(*list, {{"A", {"a1", "a2"}}});
    list->allOpen();
    // The cases come in pairs on both sides of an edge. Across, x 3 to 396 hits. Down, y 27 to 39
    // is the folder's row, which is no item, 40 to 52 is item 0 and 53 to 65 is item 1; from 66 on
    // there is no row.
    struct HitCase {
        QPoint at;
        int item;
    } const cases[] = {
        {{2, 46}, -1}, {{3, 46}, 0},  {{396, 46}, 0}, {{397, 46}, -1}, {{60, 26}, -1},  {{60, 27}, -1}, {{60, 40}, 0},
        {{60, 52}, 0}, {{60, 53}, 1}, {{60, 66}, -1}, {{-5, 40}, -1},  {{60, 500}, -1}, {{60, -3}, -1},
    };
    for (const HitCase& c : cases)
        EXPECT_EQ(list->itemAt(c.at), c.item) << c.at.x() << "," << c.at.y();
}

TEST(LibraryList, TheNameRectangleOfAnItemIsOnItsScreenRow)
{
    auto list = makeList();
    fill(*list, {{"A", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}}});
    list->allOpen();
    list->setScrollOffset(2);
    // Item k is on row k + 1, screen row k - 1.
    for (int k = 0; k < 12; ++k) {
        // With offset 2, items 1 to 10 are on the ten screen rows. Item 0 is scrolled out above
        // and item 11 lies below the page, and both give a null rectangle.
        const int i = k - 1;
        const QRect rect = list->itemNameRect(k);
        if (i < 0 || i >= 10) {
            EXPECT_TRUE(rect.isNull()) << k;
            continue;
        }
        // The two points are inclusive corners. For item 1, i is 0 and the rectangle runs from y
        // 29 to 39, so it starts two pixels below the top of its row at 27 and ends on the row's
        // last pixel.
        EXPECT_EQ(rect, QRect(QPoint(38, 29 + 13 * i), QPoint(135 + 24, 39 + 13 * i))) << k;
    }
    EXPECT_TRUE(list->itemNameRect(-1).isNull());
    EXPECT_TRUE(list->itemNameRect(12).isNull());
}

// The first row takes y 27 to 39 and therefore needs a height of 40. At 39 just one pixel line is
// missing, and the row has to vanish completely instead of being painted cut off.
TEST(LibraryList, AWidgetLowerThanFortyPixelsPaintsNoRow)
{
    auto list = makeList();
    fill(*list, {{"A", {"a1", "a2"}}});
    list->allOpen();
    list->showItem(0);
    list->resize(400, 39);
    EXPECT_EQ(list->pageRowCount(), 0);
    // The name column only: the column separators run down the whole height.
    EXPECT_FALSE(anyPainted(rendered(*list), QRect(3, 28, 150, 10)));
    list->resize(400, 40);
    EXPECT_TRUE(anyPainted(rendered(*list), QRect(3, 28, 150, 11)));
}

TEST(LibraryList, TheWheelScrollsOneRowPerEventAndOnlyVertically)
{
    auto list = makeList();
    fill(*list, {{"A", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}}});
    list->allOpen(); // 12 rows on 10 page rows
    Recorder rec(list.get());
    // The steps build on each other, each starting from the offset the last one left. The size of
    // the angle doesn't count, just its sign: -1200 moves one row down and 1 moves one row up. At
    // either end, and for a purely horizontal or zero angle, no scroll signal is sent.
    struct WheelCase {
        QPoint angle;
        int offset;
        bool emits;
    } const steps[] = {
        {{0, -1200}, 1, true}, {{0, -120}, 2, true}, {{0, -120}, 2, false}, // the last page
        {{120, 0}, 2, false},  {{0, 0}, 2, false},   {{0, 960}, 1, true},   {{0, 1}, 0, true}, {{0, 120}, 0, false},
    };
    for (const WheelCase& s : steps) {
        rec.events.clear();
        wheel(*list, s.angle);
        EXPECT_EQ(list->scrollOffset(), s.offset) << s.angle.x() << "," << s.angle.y();
        EXPECT_EQ(rec.events, s.emits ? QStringList{"scroll"} : QStringList{}) << s.angle.x() << "," << s.angle.y();
    }
}

TEST(LibraryList, AllCloseHidesTheCurrentItemAndAllOpenFindsItAgain)
{
    auto list = makeList();
    fill(*list, {{"A", {"a1", "a2"}}, {"B", {"b1", "b2"}}});
    list->showItem(3);
    // showItem() opened B but not A, so the rows are A, B, b1, b2 and item 3 is on row 3. With
    // both folders open below, A's two items come before it and it moves to row 5.
    ASSERT_EQ(list->currentRow(), 3);
    Recorder rec(list.get());
    list->allClose();
    EXPECT_EQ(list->currentRow(), -1);
    // Closing the folders takes the row away but leaves the item's own current and selected marks.
    // These are what allOpen() finds it by.
    EXPECT_TRUE(list->item(3).current);
    EXPECT_TRUE(list->item(3).selected);
    EXPECT_EQ(list->rowCount(), 2);
    EXPECT_EQ(rec.events, (QStringList{"moved", "scroll", "select"}));
    list->allOpen();
    EXPECT_EQ(list->currentRow(), 5);
    EXPECT_EQ(list->currentItem(), 3);
}

TEST(LibraryList, ASearchKeepsTheRowOfACurrentClosedFolder)
{
    auto list = makeList();
    fill(*list, {{"A", {"piano", "organ"}}, {"B", {"bass"}}, {"C", {"grand piano"}}});
    // Item 3 is in C, and all folders are closed, so the current row is C's folder row 2. The
    // search has to follow the folder and not the row number, which changes to 1 and back.
    list->selectFolderOf(3);
    ASSERT_EQ(list->currentRow(), 2);
    list->search(QStringLiteral("piano"));
    EXPECT_EQ(list->currentRow(), 1) << "B has no row; C moves up";
    list->search(QString());
    EXPECT_EQ(list->currentRow(), 2);
}

// Unlike a current folder, a current item has no row of its own while its folder is closed. b1
// matches the word, but the search neither opens B nor moves the current row to B's folder row.
TEST(LibraryList, AnItemOfAClosedFolderSetsNoCurrentRowInTheFilter)
{
    auto list = makeList();
    fill(*list, {{"A", {"a1", "a2"}}, {"B", {"b1"}}});
    list->showItem(2);
    list->allClose();
    list->search(QStringLiteral("b"));
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_EQ(list->currentItem(), -1);
}

TEST(LibraryList, FolderUpAndDownPassOverFoldersWithoutShownItems)
{
    auto list = makeList();
    fill(*list, {{"A", {"x1", "x2", "x3"}},
                 {"B", {"y1"}},
                 {"C", {"x4", "x5", "x6"}},
                 {"D", {"x7", "x8", "x9"}},
                 {"E", {"x10", "x11", "x12"}}});
    list->allOpen();
    list->search(QStringLiteral("x")); // B has no row: A 0-3, C 4-7, D 8-11, E 12-15
    ASSERT_EQ(list->rowCount(), 16);
    Recorder rec(list.get());
    // With 16 rows on 10 page rows the last offset is 6. From the top row 0 the next folder row is
    // C's at 4, as B has none.
    list->folderDown();
    EXPECT_EQ(list->scrollOffset(), 4);
    list->folderDown();
    EXPECT_EQ(list->scrollOffset(), 6) << "D's row 8, clamped to the last page";
    EXPECT_EQ(rec.events, (QStringList{"scroll", "scroll"}));
    rec.events.clear();
    list->folderDown();
    EXPECT_EQ(rec.events, QStringList{}) << "already on the last page";
    list->folderUp(); // top row 6 is an item of C: C's row
    EXPECT_EQ(list->scrollOffset(), 4);
    // The top row is now C's own folder row, so this step goes on to the folder before it, A at
    // row 0.
    list->folderUp();
    EXPECT_EQ(list->scrollOffset(), 0);
    rec.events.clear();
    list->folderUp();
    EXPECT_EQ(rec.events, QStringList{});
}

TEST(LibraryList, DecisionOpensACurrentFolderAndAsksToCloseOnAnItem)
{
    auto list = makeList();
    fill(*list, {{"A", {"a1", "a2"}}, {"B", {"b1"}}});
    list->selectFolderOf(0);
    // The recorder also takes the signals for moves and selection; only() narrows its list to the
    // close requests, the ones that matter here.
    Recorder rec(list.get());
    list->decision();
    EXPECT_TRUE(list->folder(0).open);
    EXPECT_EQ(rec.only({"close"}), QStringList{});
    list->showItem(1);
    list->decision();
    EXPECT_EQ(rec.only({"close"}), QStringList{"close"});
}

TEST(LibraryList, FlashesOutlineOnlyRowsThatAreThere)
{
    auto list = makeList();
    fill(*list, {{"A", {"a1", "a2"}}, {"B", {"b1"}}});
    list->showItem(0); // A open, B closed
    // The rows are A, a1, a2, B. Item 0 is on row 1, item 2 has no row, and 99 and -1 name no
    // item; the last three are passed over without dropping the first.
    list->flashItems({0, 2, 99, -1});
    EXPECT_EQ(list->flashedRows(), QList<int>{1}) << "b1's folder is closed";
    list->flashFolderOf(2);
    EXPECT_EQ(list->flashedRows(), QList<int>{3});
    // A new flash replaces the one before it, so an index without an item leaves no row outlined.
    list->flashFolderOf(42);
    EXPECT_TRUE(list->flashedRows().isEmpty());
    list->flashSelection();
    EXPECT_EQ(list->flashedRows(), QList<int>{1});
    list->selectFolderOf(2);
    list->flashSelection();
    EXPECT_EQ(list->flashedRows(), QList<int>{3});
}

TEST(LibraryList, InvalidIndicesChangeNothing)
{
    auto list = makeList();
    fill(*list, {{"A", {"a1"}}});
    // The list has one item, so 1 is the first index past the end. The calls run one after another
    // on the same list, and the name checked at the end shows that no setItem() call got through.
    for (int bad : {-1, 1, 1000}) {
        list->setItem(bad, QStringLiteral("x"), {}, true);
        EXPECT_TRUE(list->folderItemsOf(bad).isEmpty());
        EXPECT_TRUE(list->folderItemsFrom(bad).isEmpty());
        list->showItem(bad);
        list->selectFolderOf(bad);
        list->selectItems({bad});
        EXPECT_EQ(list->currentRow(), -1);
        EXPECT_EQ(list->selectedCount(), 0);
    }
    EXPECT_EQ(list->item(0).name, QStringLiteral("a1"));
}

TEST(LibraryList, FolderItemsAreGivenInDisplayOrder)
{
    auto list = makeList(false, 1);
    list->clear();
    for (const char* text : {"c", "a", "b", "d"})
        list->addItem(QStringLiteral("F"), QString::fromLatin1(text), {QString::fromLatin1(text)}, 0, true, false,
                      true);
    list->finishItems();
    EXPECT_EQ(list->folderItemsOf(0), (QList<int>{1, 2, 0, 3}));
    // The argument is an item index and not a position: item 2 is second in the sorted order 1, 2,
    // 0, 3, and the answer runs from there to the folder's end.
    EXPECT_EQ(list->folderItemsFrom(2), (QList<int>{2, 0, 3}));
}

TEST(LibraryList, AChangedHueRepaintsTheFolderIconInThatHue)
{
    auto list = makeList();
    fill(*list, {{"A", {"a1"}}});
    const QPixmap folderImage(QStringLiteral(":/img/common/hurv_frd.png"));
    ASSERT_FALSE(folderImage.isNull());
    const QSize icon = list->folderIconSize();
    ASSERT_EQ(icon, QSize(16, 11));
    const QImage source = folderImage.toImage().convertToFormat(QImage::Format_ARGB32);
    QPoint sample(-1, -1);
    for (int y = 0; y < icon.height() && sample.x() < 0; ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QColor c = source.pixelColor(x, y);
            // A grey pixel would look the same in any hue, and a translucent one would mix with
            // what is painted beneath it. An opaque, saturated pixel can be compared exactly
            // before and after.
            if (c.alpha() == 255 && c.hsvSaturation() > 60) {
                sample = QPoint(x, y);
                break;
            }
        }
    }
    ASSERT_GE(sample.x(), 0) << "the closed folder has a coloured pixel";
    // The folder is on the first row, whose content starts at y 29, and the icon is centred in 11
    // pixels. At a height of 11 the centring adds 0.
    const QPoint onScreen = QPoint(5, 29 + (11 - icon.height()) / 2) + sample;
    const QColor before = rendered(*list).pixelColor(onScreen);
    EXPECT_EQ(before, source.pixelColor(sample));

    list->setColorConversionHue(120);
    EXPECT_EQ(list->colorConversionHue(), 120);
    const QColor turned = NS_Utilities::createConversionPixmap(folderImage, 120)
                              .toImage()
                              .convertToFormat(QImage::Format_ARGB32)
                              .pixelColor(sample);
    const QColor after = rendered(*list).pixelColor(onScreen);
    EXPECT_EQ(after, turned);
    EXPECT_NE(after, before);
}

TEST(LibraryList, TheWindowsHuePassAndTheSyncAddOnReachTheListsHue)
{
    QWidget window;
    auto* list = new CLibraryList(&window, QStringLiteral("Name"), 135, Qt::AlignLeft, false, -1, true, true);
    applyColorConversionHue(&window, 725);
    // The hue is taken round the circle of 360 degrees: 725 - 2 * 360 = 5.
    EXPECT_EQ(list->colorConversionHue(), 5);
    // By class name, as an add-on without the class's header reaches it.
    EXPECT_TRUE(QMetaObject::invokeMethod(list, "setColorConversionHue", Q_ARG(int, 300)));
    EXPECT_EQ(list->colorConversionHue(), 300);
}

TEST(LibraryList, TheAllOpenAndAllCloseButtonsSitInTheHeader)
{
    auto list = makeList();
    EXPECT_EQ(list->allOpenButton()->geometry(), QRect(6, 5, 13, 11));
    EXPECT_EQ(list->allCloseButton()->geometry(), QRect(6, 17, 13, 11));
    // The focus proxy hands the button's focus to the list, so the keyboard stays with the list
    // after a click.
    EXPECT_EQ(list->allOpenButton()->focusProxy(), list.get());
    EXPECT_FALSE(list->allOpenButton()->isCheckable());
    EXPECT_EQ(list->checkBoxSize(), QSize(11, 11));
    fill(*list, {{"A", {"a1"}}, {"B", {"b1"}}});
    emit list->allOpenButton()->clicked();
    EXPECT_EQ(list->rowCount(), 4);
    emit list->allCloseButton()->clicked();
    EXPECT_EQ(list->rowCount(), 2);
}

} // namespace
