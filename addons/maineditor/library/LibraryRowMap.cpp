/*
 * Translates between the folder tree and flat row numbers with four tables, two indexed by row and
 * two by folder or item. Each query calls ensure() first, so the first one after invalidate()
 * rebuilds them and later ones are plain lookups.
 */
#include "addons/maineditor/library/LibraryRowMap.h"

void LibraryRowMap::ensure() const
{
    if (m_valid)
        return;
    m_rowFolder.clear();
    m_rowItem.clear();
    // Presetting -1 means whatever the loop skips reads as having no row.
    m_folderRow.fill(-1, m_folders.size());
    m_itemRow.fill(-1, m_items.size());
    // Example: folder 0 is open with items 0 and 2 shown, folder 1 is closed with shown items. Row
    // 0 is folder 0, rows 1 and 2 are its items, row 3 is folder 1.
    for (int f = 0; f < m_folders.size(); ++f) {
        const LibraryFolder& folder = m_folders[f];
        if (folder.shownCount <= 0)
            continue;
        m_folderRow[f] = static_cast<int>(m_rowFolder.size());
        m_rowFolder.append(f);
        m_rowItem.append(-1);
        if (!folder.open)
            continue;
        for (int child : folder.children) {
            if (child < 0 || child >= m_items.size() || !m_items[child].shown)
                continue;
            m_itemRow[child] = static_cast<int>(m_rowFolder.size());
            m_rowFolder.append(f);
            m_rowItem.append(child);
        }
    }
    m_valid = true;
}

int LibraryRowMap::rowCount() const
{
    ensure();
    return static_cast<int>(m_rowFolder.size());
}

int LibraryRowMap::folderAtRow(int row) const
{
    ensure();
    if (row < 0 || row >= m_rowFolder.size() || m_rowItem[row] >= 0)
        return -1;
    return m_rowFolder[row];
}

int LibraryRowMap::itemAtRow(int row) const
{
    ensure();
    if (row < 0 || row >= m_rowItem.size())
        return -1;
    return m_rowItem[row];
}

int LibraryRowMap::folderOfRow(int row) const
{
    ensure();
    if (row < 0 || row >= m_rowFolder.size())
        return -1;
    return m_rowFolder[row];
}

int LibraryRowMap::rowOfFolder(int folder) const
{
    ensure();
    if (folder < 0 || folder >= m_folderRow.size())
        return -1;
    return m_folderRow[folder];
}

int LibraryRowMap::rowOfItem(int item) const
{
    ensure();
    if (item < 0 || item >= m_itemRow.size())
        return -1;
    return m_itemRow[item];
}
