/*
 * Lets the user pick one value from a named list with three cooperating widgets: a closed
 * selector, the list window it opens, and a spin control that moves between the two. The selector
 * holds the settings, the labels, the text on show and the values saved for a cancel. On opening,
 * the list window receives the items, the current index and the spin through openList, then tracks
 * hover, scrolling and categories in its own fields. Key and wheel events go from either widget to
 * the spin, while choices and cancels come back to the selector. Links between the three are
 * guarded pointers that turn null when their target is destroyed, so test them before use.
 */
#pragma once

#include "widgets/BoundWidget.h"
#include "widgets/CSpinButton.h"
#include "widgets/widgets_export.h"

#include <QAbstractSlider>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <optional>

class CSimpleNotifier;
// Declared ahead because the spin class stores a pointer to the selector and is defined before it;
// the selector in turn names the list window before that class is defined.
class CVPopup;
class CVPopupPrivatePopup;

// The spin control a value list popup owns: it sits in the closed popup and
// moves into the list window while that is open, where Escape cancels the
// list and Return or Enter chooses the current value. GUI thread.
class WIDGETS_API CVPopupPrivateSpin : public CSpinButton {
    Q_OBJECT
public:
    explicit CVPopupPrivateSpin(CVPopup* owner);

    void stepBy(int steps) override;
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;

    // The popup and its list window hand their key and wheel events on.
    void takeKeyPress(QKeyEvent* event) { keyPressEvent(event); }
    // Like its neighbours, this calls the protected handler directly. The spin needs no focus for
    // it and its event filters do not run. The event object is the sender's own, so accepting or
    // ignoring it in the handler is visible to the sender afterwards.
    void takeKeyRelease(QKeyEvent* event) { keyReleaseEvent(event); }
    void takeWheel(QWheelEvent* event) { wheelEvent(event); }

    // After a move into the list window the focus comes back to the spin
    // once the window has taken it (100 ms later).
    void startRefocus();
    // Lowers only the flag. A timer that is already running is not stopped here and m_refocusTimer
    // keeps its id, so the flag and the id can disagree for a while.
    void clearRefocus() { m_refocus = false; }
    bool refocusPending() const { return m_refocus; }
    // Zero stands for no timer, as QObject::startTimer returns zero only when it fails.
    int refocusTimerId() const { return m_refocusTimer; }

protected:
    void valueChange(int value) override;
    // Also reached through takeKeyPress, so it has to cope with keys typed while the selector or
    // the list window has the focus, not just the spin.
    void keyPressEvent(QKeyEvent* event) override;
    // Qt delivers every timer started on this object here, including any the base class starts.
    // Compare the event's id with m_refocusTimer before acting on it, and leave other ids to the
    // base class.
    void timerEvent(QTimerEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Becomes null by itself when the selector is destroyed, which matters because the spin does
    // not stay in the selector all the time.
    QPointer<CVPopup> m_owner;
    bool m_refocus = false;
    int m_refocusTimer = 0;
};

// The selector of a parameter whose values form a list (voices, waveforms,
// effect types, ports). Closed it shows the current value's name in its
// select area with a spin beside it; a click opens the list window with the
// current value's row over the select area. A chosen row is written
// through the memory; Escape in the open list puts back what the parameter
// and the undo-list parameters held at the opening. Unbound, it works on
// its labels alone. GUI thread, except process.
class WIDGETS_API CVPopup : public TBoundWidget<QAbstractSlider> {
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(Qt::Alignment itemAlignment READ itemAlignment WRITE setItemAlignment)
    Q_PROPERTY(Qt::Alignment categoryAlignment READ categoryAlignment WRITE setCategoryAlignment)
    Q_PROPERTY(Qt::Alignment trimAlignment READ trimAlignment WRITE setTrimAlignment)
    Q_PROPERTY(bool autoRepeat READ autoRepeat WRITE setAutoRepeat)
    Q_PROPERTY(bool loop READ loop WRITE setLoop)
    Q_PROPERTY(bool trim READ trim WRITE setTrim)
    Q_PROPERTY(double popupOpacity READ popupOpacity WRITE setPopupOpacity)
    Q_PROPERTY(QPixmap spinImage READ spinImage WRITE setSpinImage)
    Q_PROPERTY(QRect selectRect READ selectRect WRITE setSelectRect)
    Q_PROPERTY(QRect spinRect READ spinRect WRITE setSpinRect)
    Q_PROPERTY(QPoint textOffset READ textOffset WRITE setTextOffset)
    Q_PROPERTY(QPoint categoryTextOffset READ categoryTextOffset WRITE setCategoryTextOffset)
    Q_PROPERTY(QRect popupGeometry READ popupGeometry WRITE setPopupGeometry)
    Q_PROPERTY(int popupItems READ popupItems WRITE setPopupItems)
    Q_PROPERTY(int popupItemVSpacer READ popupItemVSpacer WRITE setPopupItemVSpacer)
    Q_PROPERTY(int categoryWidth READ categoryWidth WRITE setCategoryWidth)
    Q_PROPERTY(int categoryHSpacer READ categoryHSpacer WRITE setCategoryHSpacer)
    Q_PROPERTY(int categorizeWidth READ categorizeWidth WRITE setCategorizeWidth)
    Q_PROPERTY(QColor foregroundColor READ foregroundColor WRITE setForegroundColor)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QPixmap popupBackgroundPixmap READ popupBackgroundPixmap WRITE setPopupBackgroundPixmap)
    Q_PROPERTY(QColor popupForegroundColor READ popupForegroundColor WRITE setPopupForegroundColor)
    Q_PROPERTY(QColor popupBackgroundColor READ popupBackgroundColor WRITE setPopupBackgroundColor)
    Q_PROPERTY(QColor oddLineColor READ oddLineColor WRITE setOddLineColor)
    Q_PROPERTY(QColor evenLineColor READ evenLineColor WRITE setEvenLineColor)
    Q_PROPERTY(QColor selectForegroundColor READ selectForegroundColor WRITE setSelectForegroundColor)
    Q_PROPERTY(QColor selectBackgroundColor READ selectBackgroundColor WRITE setSelectBackgroundColor)
    Q_PROPERTY(QColor focusForegroundColor READ focusForegroundColor WRITE setFocusForegroundColor)
    Q_PROPERTY(QColor focusBackgroundColor READ focusBackgroundColor WRITE setFocusBackgroundColor)
    Q_PROPERTY(QColor partitionColor READ partitionColor WRITE setPartitionColor)
    Q_PROPERTY(QColor categorizeColor READ categorizeColor WRITE setCategorizeColor)
    Q_PROPERTY(QColor categorizeForegroundColor READ categorizeForegroundColor WRITE setCategorizeForegroundColor)
    Q_PROPERTY(QColor categorizeBackgroundColor READ categorizeBackgroundColor WRITE setCategorizeBackgroundColor)
    Q_PROPERTY(QString labels READ labels WRITE setLabels)
    Q_PROPERTY(QString categorySplit READ categorySplit WRITE setCategorySplit)
    Q_PROPERTY(QString trimLabel READ trimLabel WRITE setTrimLabel)
    Q_PROPERTY(QPixmap itemUpImage READ itemUpImage WRITE setItemUpImage)
    Q_PROPERTY(QPixmap itemDownImage READ itemDownImage WRITE setItemDownImage)
    Q_PROPERTY(QPixmap categoryUpImage READ categoryUpImage WRITE setCategoryUpImage)
    Q_PROPERTY(QPixmap categoryDownImage READ categoryDownImage WRITE setCategoryDownImage)
    Q_PROPERTY(int tableId READ tableId WRITE setTableId)
    Q_PROPERTY(QString undoNamedAddressList READ undoNamedAddressList WRITE setUndoNamedAddressList)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ isUndoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)
public:
    explicit CVPopup(QWidget* parent = nullptr);
    ~CVPopup() override;

    // Opens the list window (see openConfirm); openFromSpin sends a drag
    // that started on the spin on to it, containsSelectRect lights the
    // current row at once.
    virtual void popupOpen(bool openFromSpin, bool containsSelectRect);
    // Closes the list window and moves the spin back.
    virtual void popupClose();

    void polish() override;
    void repaintScreenPrimitive(QPainter& painter) override;
    void connectMemAPI() override;
    void disconnectMemAPI() override { disconnectSingle(); }

    const QString& labels() const { return m_labels; }
    void setLabels(const QString& labels);
    const QStringList& labelList() const { return m_labelList; }
    const QString& undoNamedAddressList() const { return m_undoNamedAddressList; }
    void setUndoNamedAddressList(const QString& list);
    // Builds a new list on each call, since the field holds guarded pointers and the caller gets
    // plain ones. The plain pointers do not turn null when a notifier is destroyed, so do not
    // store them.
    QList<CSimpleNotifier*> undoNotifiers() const;

    // Splits text at categorySplit: the first part is the category, the
    // rest (joined again) the name. Without a separator in the text the
    // whole text is the name; without categorySplit the category is left.
    void splitCategory(const QString& text, QString& category, QString& name) const;
    void setText(const QString& text);
    const QString& text() const { return m_text; }

    void popupSelected(int index);
    // Takes no row from the caller, so the choice has to come from the selector's own state.
    void popupSelected();
    void setUpward();
    void setDownward();
    // Reports the selector's own flag; it does not ask the list window whether it is visible.
    bool isPopupOpened() const { return m_open; }
    void updateErasePixmap() { setDoubleBufferUpdate(true); }

    // Null while no spin exists or after it was destroyed; listWindow() follows the same rule.
    CVPopupPrivateSpin* spin() const { return m_spin.data(); }
    CVPopupPrivatePopup* listWindow() const { return m_window.data(); }
    // The values the opening saved for Escape, by proxy.
    const QHash<TMemProxy*, int>& savedValues() const { return m_saved; }
    // The unbound index: value minus minimum.
    int unboundIndex() const { return m_unboundIndex; }
    // Bound, with the memory ready.
    bool isBoundAndReady() const;

    Qt::Alignment alignment() const { return m_alignment; }
    // The inline setters here only store their value. They ask for no repaint and pass nothing to
    // a list window that is already open, which has fields of its own for such settings.
    void setAlignment(Qt::Alignment a) { m_alignment = a; }
    Qt::Alignment itemAlignment() const { return m_itemAlignment; }
    void setItemAlignment(Qt::Alignment a) { m_itemAlignment = a; }
    Qt::Alignment categoryAlignment() const { return m_categoryAlignment; }
    void setCategoryAlignment(Qt::Alignment a) { m_categoryAlignment = a; }
    Qt::Alignment trimAlignment() const { return m_trimAlignment; }
    void setTrimAlignment(Qt::Alignment a) { m_trimAlignment = a; }
    bool autoRepeat() const { return m_autoRepeat; }
    void setAutoRepeat(bool on) { m_autoRepeat = on; }
    bool loop() const { return m_loop; }
    void setLoop(bool on) { m_loop = on; }
    bool trim() const { return m_trim; }
    void setTrim(bool on) { m_trim = on; }
    double popupOpacity() const { return m_popupOpacity; }
    // Stored without clamping. On Qt's window opacity scale, 0.0 is fully transparent and the
    // default 1.0 fully opaque.
    void setPopupOpacity(double opacity) { m_popupOpacity = opacity; }
    const QPixmap& spinImage() const { return m_spinImage; }
    void setSpinImage(const QPixmap& image) { m_spinImage = image; }
    const QRect& selectRect() const { return m_selectRect; }
    void setSelectRect(const QRect& rect) { m_selectRect = rect; }
    const QRect& spinRect() const { return m_spinRect; }
    void setSpinRect(const QRect& rect) { m_spinRect = rect; }
    QPoint textOffset() const { return m_textOffset; }
    void setTextOffset(const QPoint& offset) { m_textOffset = offset; }
    QPoint categoryTextOffset() const { return m_categoryTextOffset; }
    void setCategoryTextOffset(const QPoint& offset) { m_categoryTextOffset = offset; }
    const QRect& popupGeometry() const { return m_popupGeometry; }
    void setPopupGeometry(const QRect& rect) { m_popupGeometry = rect; }
    int popupItems() const { return m_popupItems; }
    // Stored as given with no lower or upper bound, as are the pixel sizes below, so the code that
    // lays out the list gets zero and negative numbers unchanged.
    void setPopupItems(int items) { m_popupItems = items; }
    int popupItemVSpacer() const { return m_popupItemVSpacer; }
    void setPopupItemVSpacer(int pixels) { m_popupItemVSpacer = pixels; }
    int categoryWidth() const { return m_categoryWidth; }
    void setCategoryWidth(int pixels) { m_categoryWidth = pixels; }
    int categoryHSpacer() const { return m_categoryHSpacer; }
    void setCategoryHSpacer(int pixels) { m_categoryHSpacer = pixels; }
    int categorizeWidth() const { return m_categorizeWidth; }
    void setCategorizeWidth(int pixels) { m_categorizeWidth = pixels; }
    const QColor& foregroundColor() const { return m_foregroundColor; }
    void setForegroundColor(const QColor& c) { m_foregroundColor = c; }
    const QColor& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& c) { m_backgroundColor = c; }
    const QPixmap& popupBackgroundPixmap() const { return m_popupBackgroundPixmap; }
    void setPopupBackgroundPixmap(const QPixmap& p) { m_popupBackgroundPixmap = p; }

    // The list colours, in their order.
    enum ListColor {
        // These values index m_listColors here and m_colors in the list window, so they have to
        // start at 0 and run without gaps. Inserting a colour in the middle renumbers the later
        // ones for both arrays.
        PopupForeground,
        PopupBackground,
        OddLine,
        EvenLine,
        SelectForeground,
        SelectBackground,
        FocusForeground,
        FocusBackground,
        Partition,
        Categorize,
        CategorizeForeground,
        CategorizeBackground,
        // Has to stay last: it is the length of both colour arrays, now 12, and no colour itself.
        ListColorCount
    };
    // There is no bounds check. The argument must be below ListColorCount; passing ListColorCount
    // itself would read entry 12 of an array that ends at 11.
    const QColor& listColor(ListColor which) const { return m_listColors[which]; }
    const QColor& popupForegroundColor() const { return m_listColors[PopupForeground]; }
    void setPopupForegroundColor(const QColor& c) { m_listColors[PopupForeground] = c; }
    const QColor& popupBackgroundColor() const { return m_listColors[PopupBackground]; }
    void setPopupBackgroundColor(const QColor& c) { m_listColors[PopupBackground] = c; }
    const QColor& oddLineColor() const { return m_listColors[OddLine]; }
    void setOddLineColor(const QColor& c) { m_listColors[OddLine] = c; }
    const QColor& evenLineColor() const { return m_listColors[EvenLine]; }
    void setEvenLineColor(const QColor& c) { m_listColors[EvenLine] = c; }
    const QColor& selectForegroundColor() const { return m_listColors[SelectForeground]; }
    void setSelectForegroundColor(const QColor& c) { m_listColors[SelectForeground] = c; }
    const QColor& selectBackgroundColor() const { return m_listColors[SelectBackground]; }
    void setSelectBackgroundColor(const QColor& c) { m_listColors[SelectBackground] = c; }
    const QColor& focusForegroundColor() const { return m_listColors[FocusForeground]; }
    void setFocusForegroundColor(const QColor& c) { m_listColors[FocusForeground] = c; }
    const QColor& focusBackgroundColor() const { return m_listColors[FocusBackground]; }
    void setFocusBackgroundColor(const QColor& c) { m_listColors[FocusBackground] = c; }
    const QColor& partitionColor() const { return m_listColors[Partition]; }
    void setPartitionColor(const QColor& c) { m_listColors[Partition] = c; }
    const QColor& categorizeColor() const { return m_listColors[Categorize]; }
    void setCategorizeColor(const QColor& c) { m_listColors[Categorize] = c; }
    const QColor& categorizeForegroundColor() const { return m_listColors[CategorizeForeground]; }
    void setCategorizeForegroundColor(const QColor& c) { m_listColors[CategorizeForeground] = c; }
    const QColor& categorizeBackgroundColor() const { return m_listColors[CategorizeBackground]; }
    void setCategorizeBackgroundColor(const QColor& c) { m_listColors[CategorizeBackground] = c; }

    const QString& categorySplit() const { return m_categorySplit; }
    void setCategorySplit(const QString& s) { m_categorySplit = s; }
    const QString& trimLabel() const { return m_trimLabel; }
    void setTrimLabel(const QString& s) { m_trimLabel = s; }
    const QPixmap& itemUpImage() const { return m_itemUpImage; }
    void setItemUpImage(const QPixmap& p) { m_itemUpImage = p; }
    const QPixmap& itemDownImage() const { return m_itemDownImage; }
    void setItemDownImage(const QPixmap& p) { m_itemDownImage = p; }
    const QPixmap& categoryUpImage() const { return m_categoryUpImage; }
    void setCategoryUpImage(const QPixmap& p) { m_categoryUpImage = p; }
    const QPixmap& categoryDownImage() const { return m_categoryDownImage; }
    void setCategoryDownImage(const QPixmap& p) { m_categoryDownImage = p; }
    int tableId() const { return m_tableId; }
    void setTableId(int id) { m_tableId = id; }

    // Constant, so labels, font and images have no influence on a layout. Together with the
    // minimum hint of 0 by 0, a layout may shrink the selector below the size of its text; set a
    // minimum size where that matters.
    QSize sizeHint() const override { return QSize(100, 100); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

public slots:
    // May run outside the GUI thread, unlike the rest of the class. Qt widgets may be touched only
    // from the GUI thread, so work on the display has to be handed over to it, for example by a
    // queued call.
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;
    // This forwarder and the two after it make the proxy's setters visible as slots. The
    // meta-object compiler lists only slots declared in a class it processes, and a class template
    // such as TBoundWidget cannot carry Q_OBJECT.
    void setNamedAddress(const QString& address) override { TMemProxy::setNamedAddress(address); }
    void setUndoEnable(bool enable) override { TMemProxy::setUndoEnable(enable); }
    void setNumDefaultKind(int kind) override { TMemProxy::setNumDefaultKind(kind); }
    void valueChange(int value);
    void selectCancel();

signals:
    // Hides the inherited QAbstractSlider::valueChanged(int) in C++ name lookup:
    // &CVPopup::valueChanged means this text signal. To connect to the number, write
    // &QAbstractSlider::valueChanged.
    void valueChanged(const QString& text);
    void categoryChanged(const QString& text);
    void selected(int value);

protected slots:
    // The three forms accept signals that carry two flags, one flag or none. A connection by
    // member pointer has to pick one with qOverload, since the bare name is ambiguous.
    void openConfirm(bool openFromSpin, bool containsSelectRect);
    void openConfirm(bool openFromSpin);
    void openConfirm();

protected:
    // Does nothing, so a call from the base leaves the display as it is. What the selector shows
    // is a text, held in m_text, and not the bare number.
    void showValue(int value) override { (void)value; }
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Gives the spin access to the private cancelFromKey. The list window is no friend and has to
    // manage with the public interface.
    friend class CVPopupPrivateSpin;
    // Escape from the spin: closes the list and, when it was open, puts
    // back the values of the opening.
    void cancelFromKey();
    // The name shown for value, from the labels or the memory.
    QString displayText(int value) const;
    // Undoes the spin's move into the list window. Qt deletes child widgets with their parent, so
    // a spin that is still a child of the window when that is deleted goes with it.
    void placeSpinHome();

    QPointer<CVPopupPrivateSpin> m_spin;
    QPointer<CVPopupPrivatePopup> m_window;
    QString m_text;
    // What the shown text was made from: the same text, trimmed the same
    // way, is neither trimmed nor drawn anew.
    struct Source {
        QString text;
        QFont font;
        // A widget is never narrower than 0, so a default Source cannot equal one filled from a
        // real widget.
        int width = -1;
        bool trim = false;
        QString trimLabel;
        Qt::Alignment alignment;
        // Compares all fields, so anything new that affects trimming has to become a field here,
        // or a change in it would leave the old text standing. For example, the same text at width
        // 80 and then at width 60 compares unequal and is trimmed again.
        bool operator==(const Source&) const = default;
    };
    // Empty until a text was shown, and an empty optional equals no Source, so the first text is
    // not mistaken for a repeat. Resetting it forces the next text to be made anew even if it is
    // the same.
    std::optional<Source> m_source;
    QPixmap m_spinImage;
    QPixmap m_itemUpImage;
    QPixmap m_itemDownImage;
    QPixmap m_categoryUpImage;
    QPixmap m_categoryDownImage;
    QRect m_selectRect;
    QRect m_spinRect;
    QPoint m_textOffset;
    QPoint m_categoryTextOffset;
    QRect m_popupGeometry;
    // Belongs, with m_backgroundColor, to the closed selector; the list window's colours are in
    // m_listColors.
    QColor m_foregroundColor;
    QColor m_backgroundColor;
    QPixmap m_popupBackgroundPixmap;
    // A QColor built without arguments is invalid, so an entry that was never set can be told by
    // isValid().
    QColor m_listColors[ListColorCount];
    // With ":" as separator, "Piano:Grand:Soft" gives the category "Piano" and the name
    // "Grand:Soft", because only the first part is taken off.
    QString m_categorySplit;
    QString m_trimLabel = QStringLiteral("...");
    QString m_labels;
    // The labels as separate entries, beside the property string in m_labels. Both describe the
    // same labels, so they have to change together.
    QStringList m_labelList;
    QString m_undoNamedAddressList;
    // Notifiers can be destroyed while they are listed. Their entries then turn null but stay in
    // the list, so skip nulls when walking it.
    QList<QPointer<CSimpleNotifier>> m_undoNotifiers;
    // The keys are plain pointers and do not notice when a proxy is destroyed. Drop an entry
    // before its proxy goes, or a later restore would use a dead pointer.
    QHash<TMemProxy*, int> m_saved;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment m_itemAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment m_categoryAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment m_trimAlignment = Qt::AlignRight;
    bool m_autoRepeat = true;
    bool m_loop = false;
    bool m_trim = false;
    bool m_open = false;
    // Marks a close in progress, apart from m_open. Hiding a Qt window delivers its hide event
    // before the call returns, often with a change of focus, so events can reach the selector in
    // the middle of popupClose.
    bool m_closing = false;
    // Counts from 0 whatever the slider's range is: with a minimum of 5 and a value of 8 it is 3,
    // and at the minimum it is 0.
    int m_unboundIndex = 0;
    int m_popupItemVSpacer = 1;
    int m_popupItems = 13;
    int m_categoryWidth = 0;
    int m_categoryHSpacer = 0;
    int m_categorizeWidth = 0;
    int m_tableId = 0;
    double m_popupOpacity = 1.0;
};

// The list window of a value list popup: a borderless pop-up showing
// popupItems rows with the current value's row over the popup's select
// area, optional arrow areas above and below for hover scrolling, an
// optional category column and the popup's spin. It changes values only
// through its owner. GUI thread.
class WIDGETS_API CVPopupPrivatePopup : public TDoubleBuffered<QWidget>, public TMemProxy {
    Q_OBJECT
public:
    // Hover codes besides the rows 0, 1, ...; a category row k is
    // CategoryRow0 - k.
    enum Code { Nothing = -1, ItemUp = -2, ItemDown = -3, CategoryUp = -4, CategoryDown = -5, CategoryRow0 = -6 };
    // NoDirection is 0, so a stored direction can be tested as a plain condition.
    enum Direction { NoDirection = 0, Forward = 1, Backward = 2 };
    // The first wait is longer than the later ones: with 300 ms and then 100 ms per step, steps
    // fall about 300, 400 and 500 ms after the start.
    static constexpr int kFirstAutoScrollMs = 300;
    static constexpr int kAutoScrollMs = 100;
    static constexpr int kHighlightMs = 100;

    explicit CVPopupPrivatePopup(CVPopup* owner);
    ~CVPopupPrivatePopup() override;

    // The two flags match those of popupOpen: forwardToSpin sends on a drag that began on the
    // spin, and hoverCurrent lights the current row before the mouse has moved.
    void openList(const QStringList& items, int index, CVPopupPrivateSpin* spin, bool forwardToSpin, bool hoverCurrent);
    void setCurrentIndex(int index);
    int hitTest(const QPoint& point);

    void stepNext();
    void stepPrevious();
    void jumpToCategory(int category);
    void scrollCategoriesDown();
    void autoScrollStep();
    void stopAutoScroll();

    void repaintScreenPrimitive(QPainter& painter) override;
    // Empty, so the window connects to no parameter although it is a TMemProxy. Its current row is
    // set from outside, through openList and setCurrentIndex.
    void connectMemAPI() override {}
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;

    // What the window shows, for its owner and for tests.
    const QStringList& items() const { return m_items; }
    const QStringList& categories() const { return m_categories; }
    // Runs parallel to items(), each entry being an index into categories(). Three items of the
    // categories Piano, Piano and Bass give 0, 0, 1.
    const QList<int>& itemCategories() const { return m_itemCategories; }
    int currentIndex() const { return m_current; }
    int visibleRows() const { return m_visibleRows; }
    int rowsAbove() const { return m_rowsAbove; }
    int rowsBelow() const { return m_rowsBelow; }
    int firstDrawnRow() const { return m_firstRow; }
    // The last row itself is drawn too, so the number of drawn rows is last minus first plus 1.
    int lastDrawnRow() const { return m_lastRow; }
    int shownCategoryRows() const { return m_shownCategoryRows; }
    int categoryOffset() const { return m_categoryOffset; }
    int categoryInset() const { return m_categoryInset; }
    int rowHeight() const { return m_rowHeight; }
    int rowSpacer() const { return m_rowSpacer; }
    // The item shown in row, or -1 when the row is not drawn.
    int itemInRow(int row) const;
    // The text of row, empty when the row is not drawn.
    QString rowText(int row) const;
    // The row's stripe: true for odd (oddLineColor).
    bool rowIsOdd(int row) const;
    QRect rowRect(int row) const;
    QRect categoryRowRect(int row) const;
    const QRect& itemArea() const { return m_itemArea; }
    const QRect& itemUpArea() const { return m_itemUpArea; }
    const QRect& itemDownArea() const { return m_itemDownArea; }
    const QRect& categoryArea() const { return m_categoryArea; }
    const QRect& categoryUpArea() const { return m_categoryUpArea; }
    const QRect& categoryDownArea() const { return m_categoryDownArea; }
    const QRect& spinRect() const { return m_spinRect; }
    bool itemUpShown() const { return m_itemUpShown; }
    bool itemDownShown() const { return m_itemDownShown; }
    bool categoryUpShown() const { return m_categoryUpShown; }
    bool categoryDownShown() const { return m_categoryDownShown; }
    bool stripeParity() const { return m_stripeParity; }
    // Zero and above is an item row, -1 to -5 are the named codes, and -6 and below are category
    // rows. Category row 2 is -6 - 2 = -8, and the same subtraction turns it back: -6 - (-8) = 2.
    // A new named code cannot go below -5 unless CategoryRow0 moves down too.
    int hoverCode() const { return m_hover; }
    void clearHover();
    int pressedCode() const { return m_pressed; }
    int activeCode() const { return m_active; }
    int direction() const { return m_direction; }
    // Stores the direction and neither starts nor stops the scroll timer. The parameter is a plain
    // int, so the caller has to pass one of the Direction values.
    void setDirection(int direction) { m_direction = direction; }
    int autoScrollTimerId() const { return m_autoScrollTimer; }
    int autoScrollInterval() const { return m_autoScrollInterval; }
    int highlightTimerId() const { return m_highlightTimer; }
    CVPopup* owner() const { return m_owner.data(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // The auto-scroll and the highlight timer both arrive here and are told apart only by their
    // ids.
    void timerEvent(QTimerEvent* event) override;

private:
    void redraw();
    // The drawn rows and the shown arrows, from the current state.
    void refreshShownState();
    void followCurrentCategory();
    // The list's size is a 64-bit number on 64-bit platforms, while rows and indexes here are int;
    // the cast keeps comparisons and sums in one signed type.
    int itemCount() const { return static_cast<int>(m_items.size()); }
    int categoryOfItem(int item) const;
    // A mouse event carries its position relative to the widget that received it. Passed on
    // unmapped, it would be off by the spin's place in the window.
    void forwardToSpin(QMouseEvent* event);
    void drawArrow(QPainter& painter, const QRect& area, const QPixmap& image, int code) const;
    void writeTexts(QPainter& painter, const QRect& row, const QPoint& offset, const QString& text,
                    Qt::Alignment alignment) const;

    QPointer<CVPopup> m_owner;
    // On loan from the selector for the time of an opening, so the pointer may be null.
    QPointer<CVPopupPrivateSpin> m_spin;
    QStringList m_items;
    QStringList m_categories;
    QList<int> m_itemCategories;
    QRect m_itemArea;
    QRect m_itemUpArea;
    QRect m_itemDownArea;
    QRect m_categoryArea;
    QRect m_categoryUpArea;
    QRect m_categoryDownArea;
    QRect m_spinRect;
    QPoint m_textOffset;
    QPoint m_categoryTextOffset;
    QPixmap m_backgroundPixmap;
    // Indexed by CVPopup::ListColor, like the selector's own array. Using ListColorCount needs the
    // full definition of CVPopup, so this class has to come after it.
    QColor m_colors[CVPopup::ListColorCount];
    QPixmap m_itemUpImage;
    QPixmap m_itemDownImage;
    QPixmap m_categoryUpImage;
    QPixmap m_categoryDownImage;
    Qt::Alignment m_itemAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment m_categoryAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_loop = false;
    int m_categorizeWidth = 0;
    QString m_trimLabel;
    Qt::Alignment m_trimAlignment = Qt::AlignRight;
    bool m_firstStep = false;
    bool m_forwardToSpin = false;
    bool m_stripeParity = false;
    bool m_itemUpShown = false;
    bool m_itemDownShown = false;
    bool m_categoryUpShown = false;
    bool m_categoryDownShown = false;
    int m_visibleRows = 0;
    int m_shownCategoryRows = 0;
    int m_rowsAbove = 0;
    int m_rowsBelow = 0;
    int m_firstRow = 0;
    // With m_firstRow at 0 this gives an empty range: a loop from 0 up to and including -1 does
    // not run, so nothing counts as drawn before the first refresh.
    int m_lastRow = -1;
    int m_categoryOffset = 0;
    int m_categoryInset = 0;
    int m_rowSpacer = 0;
    int m_rowHeight = 0;
    // An index into m_items, starting at 0 even while the list is empty; check itemCount() before
    // using it to read an item.
    int m_current = 0;
    int m_hover = Nothing;
    int m_pressed = Nothing;
    int m_active = Nothing;
    int m_highlightTimer = 0;
    int m_autoScrollTimer = 0;
    // A Qt timer repeats at the interval it was started with, so going from the first wait to the
    // shorter one takes a new timer, and m_autoScrollTimer has to take over the new id.
    int m_autoScrollInterval = 0;
    int m_direction = NoDirection;
    // Kept so that the connection can be cut later. Destroying or overwriting the handle does not
    // disconnect anything, so call disconnect on it before storing another; a default handle
    // stands for no connection.
    QMetaObject::Connection m_editEnd;
};
