#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <Qt>

// One folder of a library list: a category or bank, with the insertion
// indices of its items in display order.
struct LibraryFolder {
    QString name;
    bool open = false;
    bool current = false;
    // True only while every item added to the folder passed a true folder flag.
    bool flag = false;
    // Sequence number of the folder's current item, -1 when none is current.
    int currentChild = -1;
    // Items that pass the filter.
    int shownCount = 0;
    QList<int> children;
};

// One item of a library list: a voice, an arpeggio type or a waveform.
struct LibraryItem {
    QString name;
    QStringList texts;
    // Selection group: a multiple selection only gathers items of one group.
    int group = 0;
    bool shown = true;
    bool current = false;
    bool selected = false;
    bool checked = false;
    bool checkable = false;
    int folder = -1;
    // Number of items the folder held before this one.
    int sequence = 0;
};

// The rows of a library list over its folders and items. A folder with no
// shown item has no row; any other folder has one, followed, when it is
// open, by one row per shown item in the order of its children.
//
// The map reads the list's own folder and item tables and caches the rows
// between changes; whoever changes an open flag, a shown flag, a shown count
// or the children calls invalidate(). Every answer is the one a walk from
// the first folder would give. GUI thread, like the list.
class LibraryRowMap {
public:
    LibraryRowMap(const QList<LibraryFolder>& folders, const QList<LibraryItem>& items)
        : m_folders(folders)
        , m_items(items)
    {
    }

    void invalidate() { m_valid = false; }

    int rowCount() const;
    // The folder whose row is row, else -1.
    int folderAtRow(int row) const;
    // The item on row, else -1.
    int itemAtRow(int row) const;
    // The folder a row belongs to (its own row or one of its items'), else -1.
    int folderOfRow(int row) const;
    // The folder's row, -1 when it has no shown item (or is no folder).
    int rowOfFolder(int folder) const;
    // The item's row when it is shown and its folder is open, else -1.
    int rowOfItem(int item) const;

private:
    void ensure() const;

    const QList<LibraryFolder>& m_folders;
    const QList<LibraryItem>& m_items;
    mutable bool m_valid = false;
    // Per row: its folder, and its item or -1 on a folder row.
    mutable QList<int> m_rowFolder;
    mutable QList<int> m_rowItem;
    mutable QList<int> m_folderRow;
    mutable QList<int> m_itemRow;
};
