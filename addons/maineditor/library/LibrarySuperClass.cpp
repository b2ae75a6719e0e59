/*
 * Ties one form's buttons, keys, search field and scroll bar to whichever list is current, and
 * handles leaving the window. LibraryProgram swaps lists by disconnecting the old one, setting the
 * new one and connecting it, in that order. updateListView then has the subclass refill the list
 * and applies the filters again. A choice travels from the list's committed signal to
 * programChange, while decideClose and cancelClose both end in leave().
 */
#include "addons/maineditor/library/LibrarySuperClass.h"

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/IMemAPI.h"
#include "platform/utilities/WidgetHelpers.h"
#include "widgets/CExpress.h"
#include "widgets/CNameEditor.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QShowEvent>

LibrarySuperClass::LibrarySuperClass(QWidget* parent, MainEditorIEditorExtensions* mainWindow)
    : CBgFrame(parent)
    , m_mainWindow(mainWindow)
{
    setupUi(this);
    // The title is a window-less item drawn on the frame, so the form cannot
    // hold it.
    label = new CExpress(this, "label");
    label->setGeometry(34, 12, 141, 7);
    label->show();
    searchWord->setBaseColor(Qt::black);
    searchWord->setTextColor(Qt::white);
    searchWord->setHighlightColor(QColor(0, 51, 153));
    searchWord->setHighlightedTextColor(QColor(0, 255, 255));
    NS_Utilities::adjustFont(this);
    // Queued, so the slot runs from the event loop after the button has finished handling its
    // click, not in the middle of it.
    connect(closeButton, &COnOffButton::clicked, this, &LibrarySuperClass::cancelClose, Qt::QueuedConnection);
    connect(closeCancel, &COnOffButton::clicked, this, &LibrarySuperClass::cancelClose, Qt::QueuedConnection);
    connect(closeOK, &COnOffButton::clicked, this, &LibrarySuperClass::decideClose, Qt::QueuedConnection);
    // Qt treats the main Return key and the keypad's Enter as different keys, so each needs its
    // own action.
    for (const char* key : {"Return", "Enter"}) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(key));
        action->setShortcut(QKeySequence(QString::fromLatin1(key)));
        addAction(action);
        connect(action, &QAction::triggered, this, &LibrarySuperClass::decision);
    }
    m_overlay = new QWidget(this);
    m_overlay->setObjectName(QStringLiteral("overlay"));
    m_overlay->setGeometry(rect());
    m_overlay->hide();
}

LibrarySuperClass::~LibrarySuperClass() = default;

void LibrarySuperClass::attachMemAPI(IMemAPI* memory)
{
    // The pointer is borrowed: this class does not delete it, and null means no memory.
    m_memory = memory;
}

// Call it once per list, with disconnectList before the next: Qt keeps duplicate connections, and
// one commit would then call programChange twice.
void LibrarySuperClass::connectList()
{
    CLibraryList* list = m_currentList;
    if (list == nullptr)
        return;
    connect(list, &CLibraryList::scrollChanged, this, &LibrarySuperClass::scrollUpdate);
    connect(list, &CLibraryList::committed, this, &LibrarySuperClass::programChange);
    connect(list, &CLibraryList::requestClose, this, &LibrarySuperClass::decideClose);
    connect(scrollBar, &QScrollBar::valueChanged, list, &CLibraryList::setScrollOffset);
    connect(buttonFolderUp, &COnOffButton::clicked, list, &CLibraryList::folderUp);
    connect(buttonFolderDown, &COnOffButton::clicked, list, &CLibraryList::folderDown);
    connect(searchWord, &QLineEdit::textChanged, list, &CLibraryList::search);
    connect(buttonFavorite, &COnOffButton::toggled, list, &CLibraryList::narrowChecked);
    list->show();
    // Clicking one of these controls leaves the keyboard focus on the list. The next connectList
    // replaces the proxies, so disconnectList does not reset them.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{buttonCategory, buttonBank, scrollBar, buttonFolderUp, buttonFolderDown})
        widget->setFocusProxy(list);
}

// Works on m_currentList, so it must run before setCurrentList. A connection added in connectList
// needs its counterpart here, or the hidden list would go on reacting.
void LibrarySuperClass::disconnectList()
{
    CLibraryList* list = m_currentList;
    if (list == nullptr)
        return;
    disconnect(list, &CLibraryList::scrollChanged, this, &LibrarySuperClass::scrollUpdate);
    disconnect(list, &CLibraryList::committed, this, &LibrarySuperClass::programChange);
    disconnect(list, &CLibraryList::requestClose, this, &LibrarySuperClass::decideClose);
    disconnect(scrollBar, &QScrollBar::valueChanged, list, &CLibraryList::setScrollOffset);
    disconnect(buttonFolderUp, &COnOffButton::clicked, list, &CLibraryList::folderUp);
    disconnect(buttonFolderDown, &COnOffButton::clicked, list, &CLibraryList::folderDown);
    disconnect(searchWord, &QLineEdit::textChanged, list, &CLibraryList::search);
    disconnect(buttonFavorite, &COnOffButton::toggled, list, &CLibraryList::narrowChecked);
    list->hide();
}

void LibrarySuperClass::scrollUpdate()
{
    if (m_currentList == nullptr)
        return;
    // Without the blocker, setRange or setValue could emit valueChanged and call back into the
    // list's setScrollOffset. The range is set before the value because the bar clamps the value
    // to it: 40 rows with 25 per page give 0 to 15, and 10 rows give 0 to 0.
    const QSignalBlocker block(scrollBar);
    scrollBar->setRange(0, std::max(0, m_currentList->rowCount() - m_currentList->pageRowCount()));
    scrollBar->setPageStep(m_currentList->pageRowCount());
    scrollBar->setValue(m_currentList->scrollOffset());
}

void LibrarySuperClass::decision()
{
    if (m_currentList != nullptr)
        m_currentList->decision();
}

void LibrarySuperClass::allOpen()
{
    if (m_currentList != nullptr)
        m_currentList->allOpen();
}

void LibrarySuperClass::allClose()
{
    if (m_currentList != nullptr)
        m_currentList->allClose();
}

void LibrarySuperClass::leave()
{
    if (m_mainWindow == nullptr) {
        close();
        return;
    }
    // Raised above the other children, the overlay keeps mouse clicks from the controls while the
    // window slides out; showEvent hides it again.
    m_overlay->raise();
    m_overlay->show();
    m_mainWindow->screenSlide(false, MainEditorIEditorExtensions::LibraryArea);
}

// The list finishes its commit while still connected, so a signal it emits then can still reach
// programChange.
void LibrarySuperClass::decideClose()
{
    if (m_currentList != nullptr)
        m_currentList->finishCommit();
    leave();
}

void LibrarySuperClass::cancelClose()
{
    leave();
}

// Counts as OK rather than Cancel, and goes through the virtual slot so a subclass's own handling
// runs.
void LibrarySuperClass::externalClose()
{
    decideClose();
}

void LibrarySuperClass::cancel()
{
    cancelClose();
}

void LibrarySuperClass::showEvent(QShowEvent* event)
{
    CBgFrame::showEvent(event);
    m_overlay->hide();
    if (m_currentList != nullptr)
        m_currentList->setFocus(Qt::OtherFocusReason);
}

void LibrarySuperClass::closeEvent(QCloseEvent* event)
{
    // The qualified call uses QLineEdit's own setText. Its textChanged signal still reaches the
    // connected list, so the search is updated before the folders are closed.
    searchWord->QLineEdit::setText(QString());
    if (m_currentList != nullptr) {
        m_currentList->release();
        m_currentList->allClose();
    }
    CBgFrame::closeEvent(event);
}

// ---------------------------------------------------------------- LibraryProgram

LibraryProgram::LibraryProgram(QWidget* parent, MainEditorIEditorExtensions* mainWindow)
    : LibrarySuperClass(parent, mainWindow)
{
    connect(buttonCategory, &QAbstractButton::toggled, this, &LibraryProgram::updateListView);
    connect(buttonBank, &QAbstractButton::toggled, this, &LibraryProgram::updateListView);
    connect(buttonRefresh, &COnOffButton::clicked, this, &LibraryProgram::refreshList);
    buttonRefresh->hide();
}

LibraryProgram::~LibraryProgram() = default;

// Both lists get the same place, so they start hidden and connectList shows the one in use. The
// window is their parent and deletes them.
CLibraryList* LibraryProgram::makeList(const QString& title, bool multipleSelection, int sortColumn)
{
    auto* list =
        new CLibraryList(this, title, 135, Qt::AlignLeft | Qt::AlignVCenter, multipleSelection, sortColumn, true, true);
    list->setGeometry(12, 31, 476, 461);
    list->hide();
    return list;
}

CLibraryList* LibraryProgram::listOf(int mode) const
{
    switch (mode) {
    case 1:
        return m_categoryList;
    case 2:
        return m_bankList;
    default:
        return nullptr;
    }
}

void LibraryProgram::attachMemAPI(IMemAPI* memory)
{
    if (m_categoryList != nullptr)
        m_categoryList->clear();
    if (m_bankList != nullptr)
        m_bankList->clear();
    // The view mode starts at 0, so the first attach also gets here and connects the category
    // list. Filling it is left to updateListView.
    if (m_viewMode != 1) {
        disconnectList();
        m_viewMode = 1;
        setCurrentList(m_categoryList);
        connectList();
    }
    LibrarySuperClass::attachMemAPI(memory);
    // The old watcher goes even when no new memory follows, so it cannot report for a memory this
    // window has left.
    delete m_onlineWatcher.data();
    if (memory == nullptr)
        return;
    m_onlineWatcher =
        CSimpleNotifier::Create(*memory, this, QStringLiteral("00kEditorState/kOnline"), 0, "1updateOnlineState(int)");
    // The refresh button follows the state the memory holds now, whether or
    // not the watcher reports at its creation.
    updateOnlineState(m_onlineWatcher != nullptr ? m_onlineWatcher->getValue() : 0);
}

// Acts through the buttons, whose toggled signal runs updateListView. Asking for a view whose
// button is already checked emits nothing and rebuilds nothing.
void LibraryProgram::setViewMode(int mode)
{
    if (mode == 1)
        buttonCategory->setChecked(true);
    else if (mode == 2)
        buttonBank->setChecked(true);
}

void LibraryProgram::updateListView()
{
    // Painting is held back until the list is refilled and filtered, so the steps between are not
    // drawn.
    setUpdatesEnabled(false);
    // Bank wins if both buttons are checked. Mode 0 means neither is, and then no list is current
    // and none is built.
    const int mode = buttonBank->isChecked() ? 2 : buttonCategory->isChecked() ? 1 : 0;
    if (mode != m_viewMode) {
        disconnectList();
        m_viewMode = mode;
        setCurrentList(listOf(mode));
        connectList();
    }
    if (m_viewMode == 1)
        buildCategoryList();
    else if (m_viewMode == 2)
        buildBankList();
    // The list hears only later changes of the search field and the favourites switch, so their
    // present state is applied by hand after each build.
    if (CLibraryList* list = currentList()) {
        list->search(searchWord->text());
        list->narrowChecked(buttonFavorite->isChecked());
    }
    setUpdatesEnabled(true);
}

void LibraryProgram::doCategory()
{
    buttonCategory->click();
}

void LibraryProgram::doBank()
{
    buttonBank->click();
}

// Called by the watcher through its slot string and directly from attachMemAPI; any state other
// than 2 counts as offline.
void LibraryProgram::updateOnlineState(int state)
{
    m_online = state == 2;
    buttonRefresh->setVisible(state == 2);
}
