/*
 * Turns right-clicks on watched widgets into menus built from static row tables. eventFilter
 * catches the context menu event, lets beforeMenu move the selection to what was clicked, and
 * calls showContextMenu, which goes through runMenu and fillMenu. fillMenu asks the subclass for
 * the receiver of the slots and for which rows are shown or greyed. Subclass constructors install
 * a table with setRows, and their rules translate an installed row back to its table row by label
 * before deciding. The menu position, the open flag and the style live in the base class, so the
 * position must be stored before any rule runs.
 */
#include "addons/maineditor/CEventFilter.h"

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/library/LibrarySuperClass.h"
#include "addons/maineditor/library/LibraryVoice.h"
#include "addons/maineditor/mixer/MixerADpNETBar.h"
#include "addons/maineditor/mixer/MixerPartBar.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/utilities/CMenuStyle.h"
#include "platform/utilities/FontSubstitutes.h"
#include "platform/utilities/Utilities.h"
#include "widgets/COnOffButton.h"
#include "widgets/CRadioButton.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFont>
#include <QFrame>
#include <QKeySequence>
#include <QMenu>

namespace MenuTables {

// Row numbers of the main table the rules speak of.
enum MainRow {
    // The values are indexes into kMain, and the gaps 4, 8 and 12 are its separator rows. Moving a
    // row there means renumbering here, or the rules act on the wrong entry.
    Undo = 0,
    Redo = 1,
    Copy = 2,
    Paste = 3,
    InitializeMixing = 5,
    InitializePartVoice = 6,
    InitializeVoice = 7,
    StoreGlobal = 9,
    StoreMixing = 10,
    StoreVoice = 11,
    Mixer = 13,
    Edit = 14
};

// An empty label makes a separator. Rows 6 and 7 share a slot and the Delete key and differ just
// in their label, which is enough for tableRowOf; shownBy admits at most one of them, depending on
// voice mode. SLOT() yields text that Qt looks up at run time, so a misspelt slot still compiles.
const MenuRow kMain[15] = {
    {QT_TRANSLATE_NOOP("CEventFilter", "&Undo"), SLOT(doUndo()), "Ctrl+Z"},
    {QT_TRANSLATE_NOOP("CEventFilter", "&Redo"), SLOT(doRedo()), "Ctrl+Y"},
    {QT_TRANSLATE_NOOP("CEventFilter", "&Copy"), SLOT(doCopy()), "Ctrl+C"},
    {QT_TRANSLATE_NOOP("CEventFilter", "&Paste"), SLOT(doPaste()), "Ctrl+V"},
    {"", "", ""},
    {QT_TRANSLATE_NOOP("CEventFilter", "&Initialize Current Mixing..."), SLOT(doMultiInitialize()), "Ctrl+Delete"},
    {QT_TRANSLATE_NOOP("CEventFilter", "I&nitialize Current Part Voice..."), SLOT(doVoiceInitialize()), "Delete"},
    {QT_TRANSLATE_NOOP("CEventFilter", "I&nitialize Current Voice..."), SLOT(doVoiceInitialize()), "Delete"},
    {"", "", ""},
    {QT_TRANSLATE_NOOP("CEventFilter", "Store Global"), SLOT(doGlobalStore()), ""},
    {QT_TRANSLATE_NOOP("CEventFilter", "Store Mixing"), SLOT(doMultiStore()), ""},
    {QT_TRANSLATE_NOOP("CEventFilter", "&Store Voice..."), SLOT(doVoiceStore()), ""},
    {"", "", ""},
    {QT_TRANSLATE_NOOP("CEventFilter", "&Mixer"), SLOT(mixerMode()), "Ctrl+Right"},
    {QT_TRANSLATE_NOOP("CEventFilter", "&Edit"), SLOT(editMode()), "Ctrl+Left"},
};

// A count below 14 passed to setRows installs the leading rows alone, so the order here also
// decides what a shorter library menu loses: the entries at the end go first.
const MenuRow kLibrary[14] = {
    {QT_TRANSLATE_NOOP("CEventFilter", "All &Open"), SLOT(allOpen()), ""},
    {QT_TRANSLATE_NOOP("CEventFilter", "All C&lose"), SLOT(allClose()), ""},
    {"", "", ""},
    {QT_TRANSLATE_NOOP("CEventFilter", "C&ategory"), SLOT(doCategory()), ""},
    {QT_TRANSLATE_NOOP("CEventFilter", "&Bank"), SLOT(doBank()), ""},
    {"", "", ""},
    {QT_TRANSLATE_NOOP("CEventFilter", "&Copy"), SLOT(doCopy()), ""},
    {QT_TRANSLATE_NOOP("CEventFilter", "&Paste"), SLOT(doPaste()), ""},
    {"", "", ""},
    {QT_TRANSLATE_NOOP("CEventFilter", "&Rename"), SLOT(doRename()), ""},
    {"", "", ""},
    {QT_TRANSLATE_NOOP("CEventFilter", "Clear All &Favorites"), SLOT(doClearAllFavorites()), ""},
    {"", "", ""},
    {QT_TRANSLATE_NOOP("CEventFilter", "&Save VST Preset"), SLOT(doSaveVSTPreset()), ""},
};

const MenuRow kKeyboard[2] = {
    {QT_TRANSLATE_NOOP("CEventFilter", "Initialize key"), SLOT(doDrumInitializekey()), ""},
    {QT_TRANSLATE_NOOP("CEventFilter", "Initialize key(with Wave)"), SLOT(doDrumInitializeKeyWithWav()), ""},
};

} // namespace MenuTables

namespace {

using namespace MenuTables;

// Indexes into kLibrary; the gaps 2, 5, 8, 10 and 12 are separators.
enum LibraryRow {
    AllOpen = 0,
    AllClose = 1,
    Category = 3,
    Bank = 4,
    LibraryCopy = 6,
    LibraryPaste = 7,
    Rename = 9,
    ClearFavorites = 11,
    SaveVSTPreset = 13
};

// The hostKind() value for which the library filter installs kLibraryStandAloneRows rows instead
// of 14.
constexpr int kStandAloneHost = 1;
// The library window's views.
constexpr int kCategoryView = 1;
constexpr int kBankView = 2;

// Null and empty labels both count, and the null test has to come first because the second reads a
// character.
bool isSeparator(const MenuRow& row)
{
    return row.label == nullptr || row.label[0] == '\0';
}

} // namespace

// QWidget::setStyle takes no ownership, so the style must outlive the menu or be detached from it
// first, as ~CEventFilter does.
void applyMenuStyle(CMenuStyle* style, QMenu* menu)
{
    if (style == nullptr || menu == nullptr)
        return;
    menu->setStyle(style);
    QFont font;
    const QString japanese = NS_Utilities::japaneseMenuFamily();
    // The Japanese family is chosen when the language is Japanese and a substitute is registered
    // for that family; an empty substitution list leads to the other branch even in Japanese.
    if (NS_Utilities::isLanguageJp() && !QFont::substitutes(japanese).isEmpty()) {
        font.setFamily(japanese);
        font.setPixelSize(10);
    } else {
        // Without a Japanese face the menus keep the editor's own font.
        font.setFamily(QString::fromLatin1(NS_Utilities::kFontPage));
        font.setPixelSize(8);
    }
    font.setStyleStrategy(QFont::PreferQuality);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    font.setUnderline(false);
    font.setStrikeOut(false);
    menu->setFont(font);
}

// --- CEventFilter ------------------------------------------------------------------------------

CEventFilter::CEventFilter(QWidget* target, QObject* parent)
    : QObject(parent)
    , m_target(target)
    , m_style(std::make_unique<CMenuStyle>())
{
}

// Closing the menu ends the exec() still waiting in runMenu, which then finds its guarded pointer
// to this filter null and leaves the members alone. The style has to be detached here, while
// m_style still exists.
CEventFilter::~CEventFilter()
{
    // A menu still running must not keep drawing with the style going away.
    if (m_openMenu != nullptr) {
        m_openMenu->setStyle(nullptr);
        m_openMenu->close();
    }
}

// The old rows go first, so a null table or a count of zero or less leaves an empty menu rather
// than the previous one. The caller must keep count within the table, since nothing here can check
// it.
void CEventFilter::setRows(const MenuRow* table, int count)
{
    m_rows.clear();
    m_count = 0;
    if (table == nullptr || count <= 0)
        return;
    m_rows.assign(table, table + count);
    m_count = count;
}

void CEventFilter::setColorConversionHue(int hue)
{
    m_style->hue = hue;
}

int CEventFilter::colorConversionHue() const
{
    return m_style->hue;
}

// Null when the target is gone or is another kind of widget. The beforeMenu overrides that use the
// result without a check rely on eventFilter having tested it.
MainEditorIEditorExtensions* CEventFilter::window() const
{
    return qobject_cast<MainEditorIEditorExtensions*>(m_target.data());
}

// Compares labels, not positions. The table row is held below both m_count and tableSize(), so
// with a shortened table the rows past the installed count match nothing.
bool CEventFilter::rowIs(int installed, int tableRow) const
{
    if (m_count == 0 || installed < 0 || installed >= m_count || tableRow < 0 || tableRow >= m_count ||
        tableRow >= tableSize())
        return false;
    return qstrcmp(m_rows[static_cast<size_t>(installed)].label, table()[tableRow].label) == 0;
}

// Gives the rules a table row to switch on, or -1 for a separator, an index out of range or an
// unknown label, which lands in their default case. The first equal label wins, so labels within a
// table must stay distinct.
int CEventFilter::tableRowOf(int installed) const
{
    if (installed < 0 || installed >= m_count || isSeparator(m_rows[static_cast<size_t>(installed)]))
        return -1;
    for (int k = 0; k < tableSize(); ++k)
        if (rowIs(installed, k))
            return k;
    return -1;
}

// Context menu events are consumed, so the widget's own handling does not run as well; other
// events pass through.
bool CEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ContextMenu)
        return false;
    // exec() runs a nested event loop, so another request can arrive while the menu is up. It is
    // swallowed without touching the selection.
    if (!m_menuOpen) {
        const QPoint global = static_cast<QContextMenuEvent*>(event)->globalPos();
        // Has to come before the menu is built, because the row rules read the selection that
        // beforeMenu may change.
        if (watched != nullptr && window() != nullptr)
            beforeMenu(watched);
        showContextMenu(global);
    }
    return true;
}

void CEventFilter::fillMenu(QMenu* menu, QWidget* target)
{
    if (menu == nullptr)
        return;
    // With no receiver the rows are still listed with their keys, but triggering them calls
    // nothing.
    QObject* receiver = receiverOf(target);
    bool pendingSeparator = false;
    for (int i = 0; i < m_count; ++i) {
        const MenuRow& row = m_rows[static_cast<size_t>(i)];
        if (isSeparator(row)) {
            // A separator is held back until a visible row follows it. With rows 6 to 13 of the
            // library table hidden, the separator at 2 is drawn before row 3, while those at 5, 8,
            // 10 and 12 collapse into one pending mark that is dropped at the end.
            pendingSeparator = true;
            continue;
        }
        // The index passed is the installed row; overrides that tell rows apart convert it with
        // tableRowOf. A hidden row leaves a pending separator waiting.
        if (!isRowShown(receiver, i))
            continue;
        const QString text = QCoreApplication::translate("CEventFilter", row.label);
        // An empty shortcut text gives an empty key sequence, which means no shortcut.
        const QKeySequence key(QString::fromLatin1(row.shortcut));
        QAction* action = receiver != nullptr ? menu->addAction(text, key, receiver, row.slot) : menu->addAction(text);
        if (receiver == nullptr)
            action->setShortcut(key);
        if (pendingSeparator)
            menu->insertSeparator(action);
        if (isRowDisabled(receiver, i))
            action->setEnabled(false);
        pendingSeparator = false;
    }
}

// Opens the menu and blocks until it closes. needTarget refuses to open without a target widget,
// and clearClick makes the call reset the window's context click flag at the end.
void CEventFilter::runMenu(const QPoint& global, bool needTarget, bool clearClick)
{
    // The flag a click before the menu set is cleared on every way out,
    // also when the window or this filter goes away meanwhile.
    QPointer<MainEditorIEditorExtensions> mainWindow = clearClick ? window() : nullptr;
    const auto clearFlag = [&] {
        if (mainWindow != nullptr)
            mainWindow->setContextMenuClick(false);
    };
    // Another popup on screen, or a required target that is gone, means no menu. beforeMenu has
    // already run by then, so the flag must be cleared here too.
    if (QApplication::activePopupWidget() != nullptr || (needTarget && m_target == nullptr)) {
        clearFlag();
        return;
    }
    // An action chosen in the menu, or any event handled during exec(), may destroy this filter or
    // the menu; both are therefore watched through guarded pointers.
    QPointer<CEventFilter> self(this);
    // The menu is a child of the target and is destroyed along with it. The guarded pointer then
    // turns null and the delete at the end does nothing.
    QPointer<QMenu> menu = new QMenu(m_target.data());
    m_openMenu = menu;
    m_menuOpen = true;
    applyMenuStyle(m_style.get(), menu);
    // Must precede fillMenu: rules such as canCopyAt and canDrumInitialize are asked about this
    // position.
    m_menuPosition = global;
    fillMenu(menu, m_target.data());
    menu->exec(global);
    // Members may be touched after exec() only if the filter survived it.
    if (self != nullptr) {
        m_menuOpen = false;
        m_openMenu = nullptr;
    }
    clearFlag();
    delete menu.data();
}

// --- the main table ----------------------------------------------------------------------------

CMainEditorEventFilter::CMainEditorEventFilter(QWidget* target, QObject* parent)
    : CEventFilter(target, parent)
{
    setRows(MenuTables::kMain, 15);
}

QObject* CMainEditorEventFilter::receiverOf(QWidget* target) const
{
    return qobject_cast<MainEditorIEditorExtensions*>(target);
}

// Greys rows by asking the window afresh at each opening. Copy and Paste depend on the place
// clicked, the others on the window's state alone. Hiding rows is a separate matter, settled by
// shownBy where it is used.
bool CMainEditorEventFilter::isRowDisabled(QObject* receiver, int row)
{
    auto* w = qobject_cast<MainEditorIEditorExtensions*>(receiver);
    if (w == nullptr)
        return false;
    switch (tableRowOf(row)) {
    case Undo:
        return !w->canUndo();
    case Redo:
        return !w->canRedo();
    case Copy:
        return !w->canCopyAt(menuPosition());
    case Paste:
        return !w->canPasteAt(menuPosition());
    case InitializeMixing:
        return !w->canMultiInitialize();
    case InitializePartVoice:
    case InitializeVoice:
        return !w->canVoiceInitialize();
    case StoreGlobal:
        return !w->canGlobalStore();
    case StoreMixing:
        return !w->canMultiStore();
    case StoreVoice:
        return !w->canVoiceStore();
    case Mixer:
        return !w->canMixerMode();
    case Edit:
        return !w->canEditMode();
    default:
        return false;
    }
}

// Needs the target, and clears the click flag for all filters that use this version, whether or
// not their beforeMenu set it.
void CMainEditorEventFilter::showContextMenu(const QPoint& global)
{
    runMenu(global, true, true);
}

bool CMainEditorEventFilter::isRowShown(QObject* receiver, int row)
{
    (void)receiver;
    (void)row;
    return true;
}

// Decides visibility from the filter's rule, the kind of selection and voice mode. With Rule::Bar,
// a part selected and voice mode off, all rows but InitializeVoice appear; with voice mode on,
// InitializeVoice replaces both InitializeMixing and InitializePartVoice. Without a main window
// nothing is shown.
bool CMainEditorEventFilter::shownBy(Rule rule, QObject* receiver, int row) const
{
    auto* w = qobject_cast<MainEditorIEditorExtensions*>(receiver);
    if (w == nullptr)
        return false;
    const bool part = w->selectionKind() == 1;
    const bool voice = w->isVoiceMode();
    switch (tableRowOf(row)) {
    case Undo:
    case Redo:
    case StoreGlobal:
    case StoreMixing:
    case Mixer:
    case Edit:
        return true;
    case Copy:
    case Paste:
        // Copyable filters list these two whatever is selected and leave the greying to
        // isRowDisabled.
        return rule == Rule::Copyable || ((rule == Rule::TreeRadio || rule == Rule::Bar) && part);
    case InitializeMixing:
        return (rule == Rule::MixerOther || rule == Rule::Bar) && !voice;
    case InitializePartVoice:
        return rule != Rule::MixerOther && part && !voice;
    case InitializeVoice:
        return rule != Rule::MixerOther && part && voice;
    case StoreVoice:
        return rule != Rule::MixerOther && part;
    default:
        return false;
    }
}

CEditEventFilter::CEditEventFilter(QWidget* target, QObject* parent)
    : CMainEditorEventFilter(target, parent)
{
}

CTreeOtherEventFilter::CTreeOtherEventFilter(QWidget* target, QObject* parent)
    : CMainEditorEventFilter(target, parent)
{
}

CEditCopyableEventFilter::CEditCopyableEventFilter(QWidget* target, QObject* parent)
    : CMainEditorEventFilter(target, parent)
{
}

// Clicks the radio button under the pointer so that the menu's rules apply to it and not to the
// earlier selection. Other widgets leave the selection as it is.
void CEditCopyableEventFilter::beforeMenu(QObject* watched)
{
    if (auto* button = dynamic_cast<CRadioButton*>(watched))
        button->click();
}

CMixerOtherEventFilter::CMixerOtherEventFilter(QWidget* target, QObject* parent)
    : CMainEditorEventFilter(target, parent)
{
}

CTreeRadioEventFilter::CTreeRadioEventFilter(QWidget* target, QObject* parent)
    : CMainEditorEventFilter(target, parent)
{
}

void CTreeRadioEventFilter::beforeMenu(QObject* watched)
{
    QAbstractButton* button = dynamic_cast<CRadioButton*>(watched);
    if (button == nullptr)
        button = dynamic_cast<COnOffButton*>(watched);
    if (button == nullptr)
        return;
    // Keeps the selection the click makes from switching screens; the
    // menu clears it on its way out.
    window()->setContextMenuClick(true);
    // click() runs its connected slots at once, which is why the flag has to be set beforehand.
    button->click();
}

CBarEventFilter::CBarEventFilter(QWidget* target, QObject* parent)
    : CMainEditorEventFilter(target, parent)
{
}

CPartBarEventFilter::CPartBarEventFilter(QWidget* target, QObject* parent)
    : CMainEditorEventFilter(target, parent)
    , CBarEventFilter(target, parent)
{
}

// Climbs from the clicked widget to the nearest enclosing part strip and selects its part, so a
// right-click on a knob or label inside the strip counts for the strip. On another tab, or outside
// a strip, the selection stays and the menu opens for it.
void CPartBarEventFilter::beforeMenu(QObject* watched)
{
    MainEditorIEditorExtensions* w = window();
    if (w->activeTab() != 1)
        return;
    for (QObject* at = watched; at != nullptr; at = at->parent())
        if (auto* strip = dynamic_cast<MixerPartBar*>(at)) {
            w->selectMultiPart(strip->part(), false, false);
            return;
        }
}

CADpNetBarEventFilter::CADpNetBarEventFilter(QWidget* target, QObject* parent)
    : CMainEditorEventFilter(target, parent)
    , CBarEventFilter(target, parent)
{
}

void CADpNetBarEventFilter::beforeMenu(QObject* watched)
{
    MainEditorIEditorExtensions* w = window();
    if (w->activeTab() != 2)
        return;
    // Both strip types are tested at each level, so the nearest enclosing strip wins whichever
    // type it is.
    for (QObject* at = watched; at != nullptr; at = at->parent()) {
        if (auto* strip = dynamic_cast<MixerADpNETLBar*>(at)) {
            w->selectADpNET(strip->part(), false);
            return;
        }
        if (auto* strip = dynamic_cast<MixerADpNETSBar*>(at)) {
            w->selectADpNET(strip->part(), false);
            return;
        }
    }
}

CMultiBarEventFilter::CMultiBarEventFilter(QWidget* target, QObject* parent)
    : CMainEditorEventFilter(target, parent)
    , CBarEventFilter(target, parent)
{
}

// The strip is recognised by identity with m_stripFrame, not by its class. While that pointer is
// null nothing matches, because the loop ends before a null widget is compared.
void CMultiBarEventFilter::beforeMenu(QObject* watched)
{
    for (QObject* at = watched; at != nullptr; at = at->parent())
        if (qobject_cast<QFrame*>(at) != nullptr && at == m_stripFrame) {
            window()->selectMultiCommon(false);
            return;
        }
}

CVoiceBarEventFilter::CVoiceBarEventFilter(QWidget* target, QObject* parent)
    : CMainEditorEventFilter(target, parent)
    , CBarEventFilter(target, parent)
{
}

// Same climb as in CMultiBarEventFilter, but a match selects the voice part.
void CVoiceBarEventFilter::beforeMenu(QObject* watched)
{
    for (QObject* at = watched; at != nullptr; at = at->parent())
        if (qobject_cast<QFrame*>(at) != nullptr && at == m_stripFrame) {
            window()->selectVoicePart(false);
            return;
        }
}

CMixerRadioEventFilter::CMixerRadioEventFilter(QWidget* target, QObject* parent)
    : CMainEditorEventFilter(target, parent)
    , CTreeRadioEventFilter(target, parent)
    , CBarEventFilter(target, parent)
{
}

// --- the library table -------------------------------------------------------------------------

CLibraryEventFilter::CLibraryEventFilter(IMemAPI* memory, QWidget* target, QObject* parent)
    : CEventFilter(target, parent)
    , m_memory(memory)
{
    // A null memory or another implementation of the interface fails the cast and gets all 14
    // rows. The host kind is read once, here, so the table length is fixed for the filter's
    // lifetime.
    auto* core = dynamic_cast<N4VIMemAPI*>(memory);
    setRows(MenuTables::kLibrary,
            core != nullptr && core->hostKind() == kStandAloneHost ? MenuTables::kLibraryStandAloneRows : 14);
}

QObject* CLibraryEventFilter::receiverOf(QWidget* target) const
{
    return qobject_cast<LibrarySuperClass*>(target);
}

bool CLibraryEventFilter::isRowDisabled(QObject* receiver, int row)
{
    (void)receiver;
    (void)row;
    return false;
}

// Opens even without a target and leaves the main window's click flag alone, since these filters
// belong to library widgets.
void CLibraryEventFilter::showContextMenu(const QPoint& global)
{
    runMenu(global, false, false);
}

bool CLibraryEventFilter::isRowShown(QObject* receiver, int row)
{
    (void)receiver;
    (void)row;
    return true;
}

// Greys the entry for the view already showing: in view mode 1 Category is disabled and Bank stays
// available, in mode 2 the reverse. Receivers that are not a LibraryProgram are not restricted.
bool CLibraryEventFilter::viewRuleDisables(QObject* receiver, int row) const
{
    auto* library = qobject_cast<LibraryProgram*>(receiver);
    if (library == nullptr)
        return false;
    const int at = tableRowOf(row);
    return (at == Category && library->viewMode() == kCategoryView) || (at == Bank && library->viewMode() == kBankView);
}

CWaveARPLibraryEventFilter::CWaveARPLibraryEventFilter(IMemAPI* memory, QWidget* target, QObject* parent)
    : CLibraryEventFilter(memory, target, parent)
{
}

// Leaves All Open, All Close, Category and Bank. The separators after Bank vanish with the hidden
// rows, as fillMenu draws one only ahead of a visible row.
bool CWaveARPLibraryEventFilter::isRowShown(QObject* receiver, int row)
{
    (void)receiver;
    switch (tableRowOf(row)) {
    case LibraryCopy:
    case LibraryPaste:
    case Rename:
    case ClearFavorites:
    case SaveVSTPreset:
        return false;
    default:
        return true;
    }
}

CVoiceLibraryEventFilter::CVoiceLibraryEventFilter(IMemAPI* memory, QWidget* target, QObject* parent)
    : CLibraryEventFilter(memory, target, parent)
{
}

// The view rule comes first, then the library is asked about single commands. Rename depends on
// the item under the menu position; rows not named here stay enabled.
bool CVoiceLibraryEventFilter::isRowDisabled(QObject* receiver, int row)
{
    auto* library = qobject_cast<LibraryVoice*>(receiver);
    if (library == nullptr)
        return false;
    if (viewRuleDisables(receiver, row))
        return true;
    switch (tableRowOf(row)) {
    case LibraryCopy:
        return !library->canCopy();
    case LibraryPaste:
        return !library->canPaste();
    case Rename:
        return !library->canRenameAt(menuPosition());
    case SaveVSTPreset:
        return !library->canSaveVSTPreset();
    default:
        return false;
    }
}

// --- the keyboard table ------------------------------------------------------------------------

CKeyboardEventFilter::CKeyboardEventFilter(QWidget* target, QObject* parent)
    : CEventFilter(target, parent)
{
    setRows(MenuTables::kKeyboard, 2);
}

QObject* CKeyboardEventFilter::receiverOf(QWidget* target) const
{
    return qobject_cast<MainEditorIEditorExtensions*>(target);
}

// Both rows share one state, taken from the position clicked. Unlike in the main table, a missing
// window disables them.
bool CKeyboardEventFilter::isRowDisabled(QObject* receiver, int row)
{
    (void)row;
    auto* w = qobject_cast<MainEditorIEditorExtensions*>(receiver);
    return w == nullptr || !w->canDrumInitialize(menuPosition());
}

// Needs the target, but does not clear the click flag.
void CKeyboardEventFilter::showContextMenu(const QPoint& global)
{
    runMenu(global, true, false);
}

bool CKeyboardEventFilter::isRowShown(QObject* receiver, int row)
{
    (void)receiver;
    (void)row;
    return true;
}
