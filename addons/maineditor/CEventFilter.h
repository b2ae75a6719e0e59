#pragma once

// The context menus of the editor. A filter is installed on widgets; a
// right-click on one of them may first make the clicked thing current (a
// radio button, a part strip, Multi Common) and then shows a menu built
// from a static table of rows, each row calling a slot of the main window
// or of a library window. Which rows show and which are greyed depends on
// the filter's class and the window's state at the click. GUI thread.

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <memory>
#include <vector>

class CMenuStyle;
class IMemAPI;
class MainEditorIEditorExtensions;
class QMenu;
class QWidget;

// One row of a menu table; an empty label is a separator. The strings
// live as long as the program.
struct MenuRow {
    const char* label;
    const char* slot; // in the SLOT macro's form
    const char* shortcut;
};

// The three tables, row for row.
namespace MenuTables {
extern const MenuRow kMain[15];
extern const MenuRow kLibrary[14];
extern const MenuRow kKeyboard[2];
// The library rows installed in the stand-alone host.
inline constexpr int kLibraryStandAloneRows = 12;
} // namespace MenuTables

// Styles a menu with the filter's style and the editor's menu font;
// nothing when either is null.
void applyMenuStyle(CMenuStyle* style, QMenu* menu);

class CEventFilter : public QObject {
    Q_OBJECT
public:
    CEventFilter(QWidget* target, QObject* parent);
    ~CEventFilter() override;

    // Whether a shown row is greyed, whether a row is put in at all; the
    // receiver is the target as the table's receiver type, or null.
    virtual bool isRowDisabled(QObject* receiver, int row) = 0;
    virtual void showContextMenu(const QPoint& global) = 0;
    virtual bool isRowShown(QObject* receiver, int row) = 0;

    void setRows(const MenuRow* table, int count);
    // Reached by name from add-ons that do not link this module.
    Q_INVOKABLE void setColorConversionHue(int hue);
    int colorConversionHue() const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void fillMenu(QMenu* menu, QWidget* target);
    // Whether installed row is row tableRow of the filter's static table.
    bool rowIs(int installed, int tableRow) const;

    QWidget* target() const { return m_target.data(); }
    int rowCount() const { return m_count; }
    const MenuRow& row(int installed) const { return m_rows.at(static_cast<size_t>(installed)); }
    bool isMenuOpen() const { return m_menuOpen; }
    QPoint menuPosition() const { return m_menuPosition; }
    CMenuStyle* menuStyle() const { return m_style.get(); }

protected:
    // The target as the receiver of this filter's table, or null.
    virtual QObject* receiverOf(QWidget* target) const = 0;
    // The static table the rows were taken from.
    virtual const MenuRow* table() const = 0;
    virtual int tableSize() const = 0;
    // The step before the menu, run only for a watched object while the
    // target is the main window and no menu of this filter is open.
    virtual void beforeMenu(QObject* watched) { (void)watched; }
    // The main window when it is the target.
    MainEditorIEditorExtensions* window() const;
    // The table row an installed row stands for, or -1.
    int tableRowOf(int installed) const;
    // Builds and runs a menu at global; clearClick clears the window's
    // context-menu click flag on every way out.
    void runMenu(const QPoint& global, bool needTarget, bool clearClick);

private:
    QPointer<QWidget> m_target;
    std::vector<MenuRow> m_rows;
    int m_count = 0;
    bool m_menuOpen = false;
    QPoint m_menuPosition;
    std::unique_ptr<CMenuStyle> m_style;
    // The menu while it runs, so a filter going away can close it first.
    QPointer<QMenu> m_openMenu;
};

// The main table and the main enabling rule; every row shown.
class CMainEditorEventFilter : public CEventFilter {
    Q_OBJECT
public:
    CMainEditorEventFilter(QWidget* target, QObject* parent);
    bool isRowDisabled(QObject* receiver, int row) override;
    void showContextMenu(const QPoint& global) override;
    bool isRowShown(QObject* receiver, int row) override;

protected:
    QObject* receiverOf(QWidget* target) const override;
    const MenuRow* table() const override { return MenuTables::kMain; }
    int tableSize() const override { return 15; }
    // The visibility rules, by table row.
    enum class Rule { Edit, Copyable, MixerOther, TreeRadio, Bar };
    bool shownBy(Rule rule, QObject* receiver, int row) const;
};

class CEditEventFilter : public CMainEditorEventFilter {
    Q_OBJECT
public:
    CEditEventFilter(QWidget* target, QObject* parent);
    bool isRowShown(QObject* receiver, int row) override { return shownBy(Rule::Edit, receiver, row); }
};

class CTreeOtherEventFilter : public CMainEditorEventFilter {
    Q_OBJECT
public:
    CTreeOtherEventFilter(QWidget* target, QObject* parent);
    bool isRowShown(QObject* receiver, int row) override { return shownBy(Rule::Edit, receiver, row); }
};

class CEditCopyableEventFilter : public CMainEditorEventFilter {
    Q_OBJECT
public:
    CEditCopyableEventFilter(QWidget* target, QObject* parent);
    bool isRowShown(QObject* receiver, int row) override { return shownBy(Rule::Copyable, receiver, row); }

protected:
    void beforeMenu(QObject* watched) override;
};

class CMixerOtherEventFilter : public CMainEditorEventFilter {
    Q_OBJECT
public:
    CMixerOtherEventFilter(QWidget* target, QObject* parent);
    bool isRowShown(QObject* receiver, int row) override { return shownBy(Rule::MixerOther, receiver, row); }
};

// The radio and bar filters share one CMainEditorEventFilter (one row
// table, target, style and menu-open flag) in the mixer's radio filter,
// which is both. moc cannot cast through a virtual base, so these classes
// and their subclasses carry no Qt object macro of their own: they have no
// signals or slots, and are told apart with dynamic_cast.
class CTreeRadioEventFilter : public virtual CMainEditorEventFilter {
public:
    CTreeRadioEventFilter(QWidget* target, QObject* parent);
    bool isRowShown(QObject* receiver, int row) override { return shownBy(Rule::TreeRadio, receiver, row); }

protected:
    void beforeMenu(QObject* watched) override;
};

class CBarEventFilter : public virtual CMainEditorEventFilter {
public:
    CBarEventFilter(QWidget* target, QObject* parent);
    bool isRowShown(QObject* receiver, int row) override { return shownBy(Rule::Bar, receiver, row); }
    // The Multi Common or voice strip a CMultiBarEventFilter or
    // CVoiceBarEventFilter watches.
    void setStripFrame(QWidget* frame) { m_stripFrame = frame; }
    QWidget* stripFrame() const { return m_stripFrame; }

protected:
    QWidget* m_stripFrame = nullptr;
};

// Selects the part of the part strip the click is in (part tab only).
class CPartBarEventFilter : public CBarEventFilter {
public:
    CPartBarEventFilter(QWidget* target, QObject* parent);

protected:
    void beforeMenu(QObject* watched) override;
};

// Selects the input part of the input strip the click is in (input tab
// only).
class CADpNetBarEventFilter : public CBarEventFilter {
public:
    CADpNetBarEventFilter(QWidget* target, QObject* parent);

protected:
    void beforeMenu(QObject* watched) override;
};

// Selects Multi Common for a click in its strip frame.
class CMultiBarEventFilter : public CBarEventFilter {
public:
    CMultiBarEventFilter(QWidget* target, QObject* parent);

protected:
    void beforeMenu(QObject* watched) override;
};

// Selects the voice part for a click in its strip frame.
class CVoiceBarEventFilter : public CBarEventFilter {
public:
    CVoiceBarEventFilter(QWidget* target, QObject* parent);

protected:
    void beforeMenu(QObject* watched) override;
};

// A mixer's select button: clicked as a tree's radio button, shown with
// the bar's rows.
class CMixerRadioEventFilter : public CTreeRadioEventFilter, public CBarEventFilter {
public:
    CMixerRadioEventFilter(QWidget* target, QObject* parent);
    bool isRowShown(QObject* receiver, int row) override { return CBarEventFilter::isRowShown(receiver, row); }

protected:
    void beforeMenu(QObject* watched) override { CTreeRadioEventFilter::beforeMenu(watched); }
};

// The library table: the library window is the receiver.
class CLibraryEventFilter : public CEventFilter {
    Q_OBJECT
public:
    CLibraryEventFilter(IMemAPI* memory, QWidget* target, QObject* parent);
    bool isRowDisabled(QObject* receiver, int row) override;
    void showContextMenu(const QPoint& global) override;
    bool isRowShown(QObject* receiver, int row) override;

protected:
    QObject* receiverOf(QWidget* target) const override;
    const MenuRow* table() const override { return MenuTables::kLibrary; }
    int tableSize() const override { return 14; }
    // The category or bank row greyed while its view is shown.
    bool viewRuleDisables(QObject* receiver, int row) const;

    IMemAPI* m_memory;
};

class CWaveARPLibraryEventFilter : public CLibraryEventFilter {
    Q_OBJECT
public:
    CWaveARPLibraryEventFilter(IMemAPI* memory, QWidget* target, QObject* parent);
    bool isRowDisabled(QObject* receiver, int row) override { return viewRuleDisables(receiver, row); }
    bool isRowShown(QObject* receiver, int row) override;
};

class CVoiceLibraryEventFilter : public CLibraryEventFilter {
    Q_OBJECT
public:
    CVoiceLibraryEventFilter(IMemAPI* memory, QWidget* target, QObject* parent);
    bool isRowDisabled(QObject* receiver, int row) override;
};

// The drum-key rows of the on-screen keyboard.
class CKeyboardEventFilter : public CEventFilter {
    Q_OBJECT
public:
    CKeyboardEventFilter(QWidget* target, QObject* parent);
    bool isRowDisabled(QObject* receiver, int row) override;
    void showContextMenu(const QPoint& global) override;
    bool isRowShown(QObject* receiver, int row) override;

protected:
    QObject* receiverOf(QWidget* target) const override;
    const MenuRow* table() const override { return MenuTables::kKeyboard; }
    int tableSize() const override { return 2; }
};
