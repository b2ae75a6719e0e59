#pragma once

#include "addons/maineditor/library/LibraryRowMap.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class COnOffButton;
class QMimeData;
class QMouseEvent;

// The custom-painted list of every library window: folders (categories or
// banks) that open and close, with items (voices, arpeggio types,
// waveforms) under them; a header with the column titles; a search word and
// a switch that shows only checked items; a current row, a selection kept
// within one selection group, a check box per item, the commit of the
// chosen item and hooks through which the owning window runs drags and
// drops. The owner addresses items by insertion index: 0 for the first item
// added since the last clear(), and so on. Every colour and picture is drawn
// through the list's colour hue.
//
// GUI thread only; nothing is locked.
class CLibraryList : public QWidget {
    Q_OBJECT
public:
    struct Column {
        QString title;
        int width = 0; // pixels
        Qt::Alignment alignment;
    };
    using Folder = LibraryFolder;
    using Item = LibraryItem;

    // Hooks: plain functions the owner assigns after construction; null
    // means the step is not offered. Item arguments are insertion indices;
    // for a folder row the list passes the folder's first child. dropAction
    // is a Qt::DropAction value, 0 for none.
    using DragStartHook = void (*)(CLibraryList* list);
    using DropHook = bool (*)(CLibraryList* list, int item, const QMimeData* data, int* dropAction);

    // Geometry of the rows, in pixels of the widget.
    static constexpr int HeaderHeight = 27;
    static constexpr int RowHeight = 13;
    static constexpr int Margin = 3;

    CLibraryList(QWidget* parent, const QString& title, int nameWidth, const Qt::Alignment& nameAlignment,
                 bool multipleSelection, int sortColumn, bool markCommitted, bool commitAtOnce);
    ~CLibraryList() override;

    // Filling.
    void addColumn(const QString& title, int width, const Qt::Alignment& alignment);
    void clear();
    void addItem(const QString& folder, const QString& name, const QStringList& texts, int group, bool folderFlag,
                 bool checked, bool checkable);
    void finishItems();
    void setItem(int index, const QString& name, const QStringList& texts, bool checked);

    QList<int> folderItemsOf(int index) const;
    QList<int> folderItemsFrom(int index) const;
    int itemAt(const QPoint& pos) const;
    QRect itemNameRect(int index) const;
    void flashItems(const QList<int>& indices);
    void flashFolderOf(int index);
    void flashSelection();
    // Stores a different hue (degrees) and repaints.
    Q_INVOKABLE void setColorConversionHue(int hue);
    int colorConversionHue() const { return m_hue; }

    int scrollOffset() const { return m_offset; }
    int rowCount() const { return m_rows.rowCount(); }
    int pageRowCount() const { return m_pageRows; }

    // Selection, for the owner.
    void showItem(int index);
    void selectItems(const QList<int>& indices);
    void selectFolderOf(int index);
    QList<int> selectedItems() const;
    int currentItem() const;
    int currentFolderFirstItem() const;
    void commitCurrent();
    void finishCommit();

    // What the owner and the tests read.
    int itemCount() const { return static_cast<int>(m_items.size()); }
    int folderCount() const { return static_cast<int>(m_folders.size()); }
    const Item& item(int index) const { return m_items.at(index); }
    const Folder& folder(int index) const { return m_folders.at(index); }
    int currentRow() const { return m_currentRow; }
    int anchorRow() const { return m_anchorRow; }
    int selectedCount() const { return m_selectedCount; }
    int selectionGroup() const { return m_selectionGroup; }
    int committedItem() const { return m_committed; }
    int dropRow() const { return m_dropRow; }
    QList<int> flashedRows() const { return m_flashed; }
    // A single click waits for the double-click interval to pass.
    bool clickPending() const { return m_clickPending; }
    // The row under a widget position, -1 in the margins, the header or
    // below the rows.
    int rowAt(const QPoint& pos) const;
    int itemAtRow(int row) const { return m_rows.itemAtRow(row); }
    int folderAtRow(int row) const { return m_rows.folderAtRow(row); }
    int rowOfItem(int index) const { return m_rows.rowOfItem(index); }
    int rowOfFolder(int folder) const { return m_rows.rowOfFolder(folder); }
    QString searchWord() const { return m_search; }
    bool isNarrowed() const { return m_narrow; }
    int nameWidth() const { return m_nameWidth; }
    QSize folderIconSize() const { return m_iconSize; }
    QSize checkBoxSize() const { return m_checkSize; }
    COnOffButton* allOpenButton() const { return m_allOpenButton; }
    COnOffButton* allCloseButton() const { return m_allCloseButton; }

    DragStartHook dragStartHook = nullptr;
    DropHook folderDropCheck = nullptr;
    DropHook itemDropCheck = nullptr;
    DropHook folderDropHook = nullptr;
    DropHook itemDropHook = nullptr;

public slots:
    void setScrollOffset(int position);
    void allOpen();
    void allClose();
    void folderUp();
    void folderDown();
    void decision();
    void search(QString word);
    void narrowChecked(bool on);
    void release();

signals:
    void moved();
    void scrollChanged();
    void selectChanged();
    void committed(int index);
    void nameSelected(int index);
    void requestClose();
    void toggled(int index, bool checked);

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // A single click, once the double-click interval has passed.
    virtual void delayedClickEvent(QMouseEvent* event);

private:
    bool validItem(int index) const { return index >= 0 && index < m_items.size(); }
    bool isFolderRow(int row) const { return m_rows.folderAtRow(row) >= 0; }
    bool isItemRow(int row) const { return m_rows.itemAtRow(row) >= 0; }
    int pageRowsFor(int height) const;
    void runFilter();
    void toggleFolder(int folder);
    void setFolderOpen(int folder, bool open);
    int rowOfCurrentEntry() const;
    void clampOffset();
    void scrollCurrentOntoPage();
    void putFolderAtTop(int folder);
    void startFlash();
    void stopTimer(int& id);

    // Selection terms.
    void noEntryCurrent();
    void makeCurrent(int item);
    void makeFolderCurrent(int folder);
    void addToSelection(int item);
    void selectOnly(int item);
    void selectNothing();
    void pressStep(int row, bool shift, bool control);
    void releaseStep(int row, bool shift, bool control, bool fromKey);
    void keyTarget(int row, bool shift, bool control);
    void dragOver(QDragMoveEvent* event);
    void stopAutoScroll() { stopTimer(m_autoScrollTimer); }
    void clearDropRow();

    // Painting.
    QColor colour(int red, int green, int blue, int alpha) const;
    QString fitted(QPainter& painter, const QString& text, int width) const;
    void paintRowFrame(QPainter& painter, int row, int screenRow, bool fill, bool outline, const QColor& fillColour,
                       const QColor& outlineColour);

    // Constructor arguments.
    QString m_title;
    int m_nameWidth;
    Qt::Alignment m_nameAlignment;
    bool m_multipleSelection;
    int m_sortColumn;
    bool m_markCommitted;
    bool m_commitAtOnce;

    QList<Column> m_columns;
    QList<Folder> m_folders;
    QList<Item> m_items;
    QHash<QString, int> m_folderIndex;
    LibraryRowMap m_rows{m_folders, m_items};
    int m_offset = 0;
    int m_pageRows = 0;
    int m_currentRow = -1;
    int m_anchorRow = -1;
    int m_selectedCount = 0;
    int m_selectionGroup = -1;
    int m_committed = -1;
    int m_pendingCommit = -1;
    QString m_search;
    bool m_narrow = false;
    QSet<QString> m_rememberedOpen;
    int m_savedOffset = 0;
    QList<int> m_flashed;
    int m_dropRow = -1;
    int m_hue = 0;

    // Press and drag state.
    int m_pressedRow = -1;
    QPoint m_pressPosition;
    bool m_pressedWasSelected = false;
    bool m_shift = false;
    bool m_control = false;
    bool m_dragArmed = false;
    bool m_checkBoxPress = false;
    int m_dragFolder = -1;
    QList<int> m_dragItems;
    bool m_autoScrollUp = false;
    bool m_clickPending = false;
    std::unique_ptr<QMouseEvent> m_keptClick;

    // Qt object timers, 0 when not running.
    int m_flashTimer = 0;
    int m_commitTimer = 0;
    int m_clickTimer = 0;
    int m_autoScrollTimer = 0;

    QFont m_headerFont;
    QFont m_folderFont;
    QFont m_itemFont;
    QPixmap m_lineImage;
    QPixmap m_folderImage;
    QPixmap m_checkImage;
    QSize m_iconSize;
    QSize m_checkSize;
    COnOffButton* m_allOpenButton = nullptr;
    COnOffButton* m_allCloseButton = nullptr;
};
