// The rows of a library list over its folders and items, as a table of
// folder layouts and the answers of every mapping.

#include "addons/maineditor/library/LibraryRowMap.h"

#include <gtest/gtest.h>

namespace {

// A folder of the table: open flag and its children's shown flags.
struct FolderSpec {
    // The two flags are independent: a closed folder can have shown items, and then has its own
    // row but none for them.
    bool open;
    std::vector<bool> shown;
};

struct MapCase {
    const char* name;
    // Item numbers run on through all folders, as build() appends them to one list. In the fourth
    // case below folder 0 holds items 0 and 1, so the one item of folder 1 is item 2 and its row
    // reads {1, 2}.
    std::vector<FolderSpec> folders;
    // Per row: folder, item (-1 on a folder row).
    std::vector<std::pair<int, int>> rows;
};

void build(const std::vector<FolderSpec>& specs, QList<LibraryFolder>& folders, QList<LibraryItem>& items)
{
    for (int f = 0; f < static_cast<int>(specs.size()); ++f) {
        LibraryFolder folder;
        folder.name = QString::number(f);
        folder.open = specs[f].open;
        for (bool shown : specs[f].shown) {
            LibraryItem item;
            item.shown = shown;
            item.folder = f;
            item.sequence = static_cast<int>(folder.children.size());
            // children holds indices into the common items list, so the index has to be taken
            // before the item is appended. The sequence above it is the position within the folder
            // instead.
            folder.children.append(static_cast<int>(items.size()));
            folder.shownCount += shown ? 1 : 0;
            items.append(item);
        }
        folders.append(folder);
    }
}

const MapCase kCases[] = {
    {"empty", {}, {}},
    {"closed folders take one row each", {{false, {true, true}}, {false, {true}}}, {{0, -1}, {1, -1}}},
    {"an open folder is followed by its shown items",
     {{true, {true, false, true}}, {false, {true}}},
     {{0, -1}, {0, 0}, {0, 2}, {1, -1}}},
    {"a folder whose items are all hidden has no row", {{true, {false, false}}, {true, {true}}}, {{1, -1}, {1, 2}}},
    {"a folder without items has no row", {{true, {}}, {false, {true}}}, {{1, -1}}},
};

TEST(LibraryRowMap, RowsFollowFoldersOpenFlagsAndShownItems)
{
    for (const MapCase& c : kCases) {
        SCOPED_TRACE(c.name);
        QList<LibraryFolder> folders;
        QList<LibraryItem> items;
        build(c.folders, folders, items);
        const LibraryRowMap map(folders, items);
        // An ASSERT, as the loop below asks the map about every expected row; with another count
        // those answers would mean little.
        ASSERT_EQ(map.rowCount(), static_cast<int>(c.rows.size()));
        // Whatever gets no row in the table keeps -1, which is also what the map has to answer for
        // hidden items, items of closed folders and folders without shown items.
        std::vector<int> folderRow(folders.size(), -1);
        std::vector<int> itemRow(items.size(), -1);
        for (int r = 0; r < static_cast<int>(c.rows.size()); ++r) {
            const auto [f, k] = c.rows[r];
            EXPECT_EQ(map.folderOfRow(r), f) << "row " << r;
            EXPECT_EQ(map.itemAtRow(r), k) << "row " << r;
            // folderOfRow() names the folder on item rows too, while folderAtRow() gives -1 there.
            EXPECT_EQ(map.folderAtRow(r), k < 0 ? f : -1) << "row " << r;
            if (k < 0)
                folderRow[f] = r;
            else
                itemRow[k] = r;
        }
        for (int f = 0; f < folders.size(); ++f)
            EXPECT_EQ(map.rowOfFolder(f), folderRow[f]) << "folder " << f;
        for (int k = 0; k < items.size(); ++k)
            EXPECT_EQ(map.rowOfItem(k), itemRow[k]) << "item " << k;
        // rowCount() is the first row past the end, and for the empty case that is row 0.
        for (int outside : {-1, map.rowCount(), 1000}) {
            EXPECT_EQ(map.itemAtRow(outside), -1);
            EXPECT_EQ(map.folderAtRow(outside), -1);
            EXPECT_EQ(map.folderOfRow(outside), -1);
        }
        EXPECT_EQ(map.rowOfFolder(-1), -1);
        EXPECT_EQ(map.rowOfFolder(static_cast<int>(folders.size())), -1);
        EXPECT_EQ(map.rowOfItem(static_cast<int>(items.size())), -1);
    }
}

TEST(LibraryRowMap, AnsweredRowsChangeOnlyAfterInvalidation)
{
    QList<LibraryFolder> folders;
    QList<LibraryItem> items;
    build({{false, {true, true}}}, folders, items);
    LibraryRowMap map(folders, items);
    // Asking here makes the map answer for the closed folder before the flag changes. The map
    // works on the caller's lists, so after invalidate() it sees the open folder: its own row and
    // two items, with item 1 on row 2.
    EXPECT_EQ(map.rowCount(), 1);
    folders[0].open = true;
    map.invalidate();
    EXPECT_EQ(map.rowCount(), 3);
    EXPECT_EQ(map.rowOfItem(1), 2);
}

} // namespace
