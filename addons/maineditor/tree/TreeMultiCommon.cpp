/*
 * Builds and runs two navigation trees of the edit screen: one with two tabs of two entries each,
 * and one with a single effect page. A press on an entry checks its button, swaps the entry
 * pictures, draws the connecting line, creates the page if it does not exist yet and hands it to
 * the window through edit(). Both trees hold their pages in QPointers and give each new page the
 * edit filter, the memory and the compare veil. Memory watchers call updateEditFlag(), which sets
 * the lamps of the current page only. An effect page's selection is also kept in the tree, so it
 * outlives the page and can be saved and restored with the window's state.
 */
#include "addons/maineditor/tree/TreeMultiCommon.h"

#include "addons/maineditor/CEventFilter.h"
#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/effects/CEditor.h"
#include "addons/maineditor/effects/EffectSuperClass.h"
#include "addons/maineditor/tree/ConnectLine.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/utilities/WidgetHelpers.h"
#include "widgets/CExpress.h"
#include "widgets/CRadioButton.h"
#include "widgets/WidgetImages.h"

#include <QKeyEvent>
#include <QtEndian>

#include <cstdint>

namespace {

// A page that is an EffectSuperClass gets the value as its enum. Another page gets it as a plain
// int, and only if its meta-object lists an effectSelect(int) method. A null page fails both
// tests, so callers may pass an empty holder.
void passEffectSelection(QObject* page, int selection)
{
    if (auto* effect = qobject_cast<EffectSuperClass*>(page))
        effect->effectSelect(static_cast<EffectSelect>(selection));
    else if (page != nullptr && page->metaObject()->indexOfMethod("effectSelect(int)") >= 0)
        QMetaObject::invokeMethod(page, "effectSelect", Q_ARG(int, selection));
}

const QString kImageFolder = QStringLiteral(":/img/center/");

// The name comes in by value, so the caller's copy is untouched. With on true,
// "hurv_txt_inf_effect_off.png" becomes "hurv_txt_inf_effect_on.png". A name already in the wanted
// form, or an empty one, comes back unchanged, which the callers use to detect that there is
// nothing to do. Every occurrence of the marker is replaced, so a picture name must not contain it
// elsewhere.
QString switched(QString name, bool on)
{
    return on ? name.replace(QStringLiteral("_off"), QStringLiteral("_on"))
              : name.replace(QStringLiteral("_on"), QStringLiteral("_off"));
}

// Creation's checks: no page twice, none without a window, only the
// effect page before the window is attached, and room for another window.
bool mayCreate(MainEditorIEditorExtensions* window, PageKind kind, bool effect)
{
    if (window == nullptr || (!effect && !window->isAttached()))
        return false;
    // A kind without a maker function is refused here, before makePage() is called for it.
    return pageMaker(kind) != nullptr && window->checkGuiResources();
}

// Common set-up for a new page of either tree. A widget that is no CEditor, or null, is left
// alone. Without a memory the part is not passed either, and a negative part means that there is
// none to pass.
void prepare(QWidget* made, QObject* filter, IMemAPI* memory, bool compare, int part)
{
    auto* page = qobject_cast<CEditor*>(made);
    if (page == nullptr)
        return;
    NS_Utilities::adjustFont(page);
    MainEditorIEditorExtensions::installEventFilterTree(page, filter);
    if (memory != nullptr) {
        page->attachMemAPI(memory);
        if (auto* partPage = qobject_cast<CPartEditor*>(page); partPage != nullptr && part >= 0)
            partPage->setPart(part);
    }
    if (compare)
        page->setTranslucent(true);
}

} // namespace

// The order matters. The picture names must be in the table before voiceMode() and
// globalSettingsSelected() switch pictures, and the filters must exist before the pages, because
// registerPage() installs m_editFilter on each new page.
TreeMultiCommon::TreeMultiCommon(QWidget* parent, MainEditorIEditorExtensions* window)
    : CBgFrame(parent, nullptr)
    , m_window(window)
{
    setupUi(this);
    m_lineOverlay = new CExpress(this);
    m_lineOverlay->setGeometry(rect());
    const struct {
        QObject* item;
        const char* name;
    } images[] = {
        {selectGlobalSettingsMasterFXEQ, "hurv_txt_inf_mst_fx_eq_off.png"},
        {selectGlobalSettingsControllerAssign, "hurv_txt_inf_cont_assi_off.png"},
        {frameMultiModeControllerAssign, "hurv_txt_inf_cont_assi_off.png"},
        {selectMultiCommonEffect, "hurv_txt_inf_effect_off.png"},
        {selectMultiCommonMasterFXEQ, "hurv_txt_inf_mst_fx_eq_off.png"},
    };
    // One table serves the buttons and the frame, keyed by object. It holds the name of the
    // picture now shown, not a fixed default.
    for (const auto& image : images)
        m_imageNames.insert(image.item, QString::fromLatin1(image.name));

    const std::initializer_list<QAbstractButton*> globalEntries = {selectGlobalSettings, selectGlobalSettingsMasterFXEQ,
                                                                   selectGlobalSettingsControllerAssign,
                                                                   selectMultiModeControllerAssign};
    for (QAbstractButton* button : globalEntries) {
        // pressed() carries no argument, so the slot runs with its default of true and the page
        // changes on the press, not on the release. clicked(bool) then reports the real state and
        // covers clicks made without the mouse.
        connect(button, SIGNAL(pressed()), this, SLOT(globalSettingsClicked()));
        connect(button, SIGNAL(clicked(bool)), this, SLOT(globalSettingsClicked(bool)));
    }
    const std::initializer_list<QAbstractButton*> multiEntries = {selectMultiCommon, selectMultiCommonEffect,
                                                                  selectMultiCommonMasterFXEQ};
    for (QAbstractButton* button : multiEntries) {
        connect(button, SIGNAL(pressed()), this, SLOT(multiCommonClicked()));
        connect(button, SIGNAL(clicked(bool)), this, SLOT(multiCommonClicked(bool)));
    }
    if (m_window != nullptr) {
        // Queued: the screen slides once the tree has handled the press.
        for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
                 selectGlobalSettings, selectMultiCommon, selectVoiceMode, selectGlobalSettingsMasterFXEQ,
                 selectGlobalSettingsControllerAssign, selectMultiModeControllerAssign, selectMultiCommonEffect,
                 selectMultiCommonMasterFXEQ})
            connect(button, SIGNAL(pressed()), m_window, SLOT(screenSlide()), Qt::QueuedConnection);
    }

    m_editFilter = new CEditEventFilter(m_window, this);
    m_treeFilter = new CTreeOtherEventFilter(m_window, this);
    installEventFilter(m_treeFilter);
    m_radioFilter = new CTreeRadioEventFilter(m_window, this);
    const std::initializer_list<QWidget*> radios = {
        selectGlobalSettings,           selectMultiCommon,
        selectGlobalSettingsMasterFXEQ, selectGlobalSettingsControllerAssign,
        selectMultiCommonEffect,        selectMultiCommonMasterFXEQ};
    // Qt asks the filter installed last first, so this tree's eventFilter() sees the arrow keys
    // before m_radioFilter does. Swapping the two calls would reverse that.
    for (QWidget* radio : radios) {
        radio->installEventFilter(m_radioFilter);
        radio->installEventFilter(this);
    }
    selectVoiceMode->installEventFilter(this);

    // Before the window is attached only the effect page can be made, and the other two calls
    // return null. Those pages are then made when their entry is first shown, since
    // showEntryPage() calls the same creators.
    createMultiCommonEffect();
    createMasterFXEQ();
    createControllerAssign();
    // The tree is not active yet, so these two calls only set visibility, checks and pictures.
    // showEntryPage() returns at once and the window is not asked to edit anything.
    voiceMode(false);
    globalSettingsSelected(true);
}

// The pages go before the filters installed on them. A page that was destroyed elsewhere has
// already cleared its QPointer, and deleting null does nothing.
TreeMultiCommon::~TreeMultiCommon()
{
    delete m_effect.data();
    delete m_masterFXEQ.data();
    delete m_controllerAssign.data();
    delete m_editFilter;
    delete m_treeFilter;
    delete m_radioFilter;
}

QObject* TreeMultiCommon::editFilter() const
{
    return m_editFilter;
}

QObject* TreeMultiCommon::radioFilter() const
{
    return m_radioFilter;
}

QObject* TreeMultiCommon::treeFilter() const
{
    return m_treeFilter;
}

// Also handles a change of memory: pages that exist get the new one, and pages made later get it
// from m_memory in registerPage(). A null memory is passed to the pages and then the method stops.
void TreeMultiCommon::attachMemAPI(IMemAPI* memory)
{
    m_memory = memory;
    for (CEditor* page : {m_effect.data(), m_masterFXEQ.data(), m_controllerAssign.data()})
        if (page != nullptr)
            page->attachMemAPI(memory);
    if (memory == nullptr)
        return;
    // The slot is given as text, and the leading "1" is what Qt's SLOT() macro puts before a
    // signature. Without it Qt does not accept the string as a slot. The earlier watcher goes in
    // as the last argument.
    m_allFlagWatcher = CSimpleNotifier::Create(*memory, this, QStringLiteral("FEkEditFlag/kAll"), 0,
                                               "1updateEditFlag()", m_allFlagWatcher);
    m_globalFlagWatcher = CSimpleNotifier::Create(*memory, this, QStringLiteral("FEkEditFlag/kGlobal"), 0,
                                                  "1updateEditFlag()", m_globalFlagWatcher);
    m_multiFlagWatcher = CSimpleNotifier::Create(*memory, this, QStringLiteral("FEkEditFlag/kMulti"), 0,
                                                 "1updateEditFlag()", m_multiFlagWatcher);
    // updateEditFlag() does nothing until all three watchers exist, so this is the first call that
    // can set the lamps.
    updateEditFlag();
}

void TreeMultiCommon::refresh()
{
    for (CEditor* page : {m_effect.data(), m_masterFXEQ.data(), m_controllerAssign.data()})
        if (page != nullptr)
            page->refresh();
}

// Only looks up: a page that has not been made yet gives null, as does a kind that belongs to
// another tree.
CEditor* TreeMultiCommon::page(PageKind kind) const
{
    switch (kind) {
    case PageKind::MultiCommonEffect:
        return m_effect.data();
    case PageKind::MultiCommonMasterFXEQ:
        return m_masterFXEQ.data();
    case PageKind::MultiCommonControllerAssign:
        return m_controllerAssign.data();
    default:
        return nullptr;
    }
}

// Returns the held page or makes it. The holder is a QPointer, so a page destroyed elsewhere reads
// as null and is made again on the next call. Null is returned when creation is refused or fails,
// and callers must expect that.
CEditor* TreeMultiCommon::create(PageKind kind, QPointer<CEditor>& holder)
{
    if (holder != nullptr)
        return holder.data();
    const bool effect = kind == PageKind::MultiCommonEffect;
    if (!mayCreate(m_window, kind, effect))
        return nullptr;
    holder = makePage(kind, m_window);
    if (holder == nullptr)
        return nullptr;
    registerPage(holder.data());
    // A new effect page starts with the tree's kept selection, so a choice restored or kept before
    // the page existed is not lost.
    if (effect)
        passEffectSelection(holder.data(), m_keptEffectSelection);
    return holder.data();
}

CEditor* TreeMultiCommon::createMultiCommonEffect()
{
    return create(PageKind::MultiCommonEffect, m_effect);
}

// Both tabs list this page: it is entry 0 of Global Settings and entry 1 of Multi Common, and they
// share one instance.
CEditor* TreeMultiCommon::createMasterFXEQ()
{
    return create(PageKind::MultiCommonMasterFXEQ, m_masterFXEQ);
}

CEditor* TreeMultiCommon::createControllerAssign()
{
    return create(PageKind::MultiCommonControllerAssign, m_controllerAssign);
}

void TreeMultiCommon::registerPage(QWidget* made)
{
    prepare(made, m_editFilter, m_memory, false, -1);
    updateEditFlag();
    // A page made while compare is on must get the veil here, because compareMode() reached only
    // the pages that existed at the time.
    if (m_compare)
        if (auto* page = qobject_cast<CEditor*>(made))
            page->setTranslucent(true);
}

void TreeMultiCommon::switchItemImage(CRadioButton* button, bool on)
{
    if (button == nullptr)
        return;
    const QString name = switched(m_imageNames.value(button), on);
    // An equal name means that the picture is already right or that the button has no entry in the
    // table. Either way no image is loaded.
    if (name == m_imageNames.value(button))
        return;
    button->setCombinedImage(NS_Widgets::widgetImage(kImageFolder + name));
    m_imageNames.insert(button, name);
}

void TreeMultiCommon::switchFrameImage(CBgFrame* frame, bool on)
{
    if (frame == nullptr)
        return;
    const QString name = switched(m_imageNames.value(frame), on);
    if (name == m_imageNames.value(frame))
        return;
    // The copy starts one frame height down. For a frame 20 pixels high it takes rows 20 to 39 of
    // the picture.
    frame->setBackgroundPixmap(
        NS_Widgets::widgetImage(kImageFolder + name).copy(0, frame->height(), frame->width(), frame->height()));
    m_imageNames.insert(frame, name);
}

void TreeMultiCommon::compareMode(bool on)
{
    m_compare = on;
    for (CEditor* page : {m_effect.data(), m_masterFXEQ.data(), m_controllerAssign.data()})
        if (page != nullptr)
            page->setTranslucent(on);
}

void TreeMultiCommon::updateEditFlag()
{
    CEditor* page = m_currentPage.data();
    if (page == nullptr || m_allFlagWatcher == nullptr || m_globalFlagWatcher == nullptr ||
        m_multiFlagWatcher == nullptr)
        return;
    page->editFlagLedAll()->setVisible(m_allFlagWatcher->getValue() != 0);
    page->editFlagLedGlobal()->setVisible(m_globalFlagWatcher->getValue() != 0);
    // In voice mode this lamp stays hidden whatever the flag's value is.
    const bool voice = m_window != nullptr && m_window->isVoiceMode();
    page->editFlagLedMulti()->setVisible(!voice && m_multiFlagWatcher->getValue() != 0);
}

// Asks the page through its Qt property, so the page's class need not be known here. Without a
// page, or when the page has no such property, the kept value answers.
int TreeMultiCommon::effectSelection() const
{
    if (m_effect != nullptr) {
        const QVariant current = m_effect->property("effectSelection");
        if (current.isValid())
            return current.toInt();
    }
    return m_keptEffectSelection;
}

// Must run before showEntryPage() changes m_tab and m_multiCommonEntry, since those two tell
// whether the Effect page is the one being left.
void TreeMultiCommon::keepEffectSelection()
{
    if (m_tab == TabMultiCommon && m_multiCommonEntry == 0 && m_effect != nullptr)
        m_keptEffectSelection = effectSelection();
}

void TreeMultiCommon::globalSettingsSelected(bool checked)
{
    // Painting is switched back on only by the call that switched it off. The nested
    // multiCommonSelected(false) finds it off and leaves it so, which prevents a half-switched
    // tree from being painted.
    const bool painting = updatesEnabled();
    if (painting)
        setUpdatesEnabled(false);
    if (checked) {
        multiCommonSelected(false);
        selectGlobalSettings->setChecked(true);
        const bool voice = m_window != nullptr && m_window->isVoiceMode();
        // Outside voice mode the Master FX/EQ entry of this tab is hidden, so its check moves to
        // Controller Assign. voiceMode(false) has taken the button out of auto-exclusion, so
        // checking the other one does not clear it and it must be unchecked by hand.
        if (!voice && selectGlobalSettingsMasterFXEQ->isChecked()) {
            selectGlobalSettingsControllerAssign->setChecked(true);
            selectGlobalSettingsMasterFXEQ->setChecked(false);
        }
        keepEffectSelection();
    }
    switchItemImage(selectGlobalSettingsMasterFXEQ, checked);
    switchItemImage(selectGlobalSettingsControllerAssign, checked);
    switchFrameImage(frameMultiModeControllerAssign, checked);
    if (painting)
        setUpdatesEnabled(true);
    // A call with false only turns the pictures off. The tab, the entry and the current page keep
    // their values.
    if (!checked)
        return;
    if (selectGlobalSettingsMasterFXEQ->isChecked())
        showGlobalSettingsPage(0);
    else if (selectGlobalSettingsControllerAssign->isChecked())
        showGlobalSettingsPage(1);
}

// Counterpart of globalSettingsSelected(). With true it first turns the other tab's pictures off,
// then shows the page of the checked entry. With false it only turns its own pictures off.
void TreeMultiCommon::multiCommonSelected(bool checked)
{
    const bool painting = updatesEnabled();
    if (painting)
        setUpdatesEnabled(false);
    if (checked) {
        switchItemImage(selectGlobalSettingsMasterFXEQ, false);
        switchItemImage(selectGlobalSettingsControllerAssign, false);
        switchFrameImage(frameMultiModeControllerAssign, false);
        selectMultiCommon->setChecked(true);
        keepEffectSelection();
    }
    switchItemImage(selectMultiCommonEffect, checked);
    switchItemImage(selectMultiCommonMasterFXEQ, checked);
    if (painting)
        setUpdatesEnabled(true);
    if (!checked)
        return;
    if (selectMultiCommonEffect->isChecked())
        showMultiCommonPage(0);
    else if (selectMultiCommonMasterFXEQ->isChecked())
        showMultiCommonPage(1);
}

void TreeMultiCommon::globalSettingsClicked(bool checked)
{
    // A click that leaves the button unchecked is ignored, so it cannot select the tab.
    if (checked)
        globalSettingsSelected(true);
}

void TreeMultiCommon::multiCommonClicked(bool checked)
{
    if (checked)
        multiCommonSelected(true);
}

void TreeMultiCommon::showGlobalSettingsPage(int entry)
{
    // In multi mode the Controller Assign line ends where the shown entry
    // covers the hidden one.
    showEntryPage(TabGlobalSettings, m_globalSettingsEntry, entry, selectGlobalSettings,
                  {EntryPage{selectGlobalSettingsMasterFXEQ, &TreeMultiCommon::createMasterFXEQ},
                   EntryPage{selectGlobalSettingsControllerAssign, &TreeMultiCommon::createControllerAssign}});
}

void TreeMultiCommon::showMultiCommonPage(int entry)
{
    showEntryPage(TabMultiCommon, m_multiCommonEntry, entry, selectMultiCommon,
                  {EntryPage{selectMultiCommonEffect, &TreeMultiCommon::createMultiCommonEffect},
                   EntryPage{selectMultiCommonMasterFXEQ, &TreeMultiCommon::createMasterFXEQ}});
}

// shownEntry is a reference to the tab's own member, so each tab remembers its entry while the
// other one is shown. While the tree is inactive nothing changes, not even m_tab; selected(true)
// makes up for it later from the checked buttons.
void TreeMultiCommon::showEntryPage(int tab, int& shownEntry, int entry, QWidget* tabButton,
                                    const std::array<EntryPage, 2>& pages)
{
    if (!m_active)
        return;
    // Line and page are redone only on a change or when no page is held. With m_tab 0 and
    // m_globalSettingsEntry 1, a second request for tab 0, entry 1 skips this block but still
    // reaches edit() below. A null page makes the test true, so a failed creation is tried again
    // on the next request.
    if (m_currentPage == nullptr || m_tab != tab || shownEntry != entry) {
        m_tab = tab;
        shownEntry = entry;
        if (entry == 0 || entry == 1) {
            const EntryPage& page = pages[static_cast<std::size_t>(entry)];
            drawConnectLine(tabButton, page.button);
            m_currentPage = (this->*page.create)();
        } else {
            // An entry other than 0 or 1 clears the line and the page, and the window is then
            // given null.
            drawConnectLine(nullptr, nullptr);
            m_currentPage = nullptr;
        }
    }
    if (m_window == nullptr)
        return;
    // The lamps are set again here because registerPage() ran while m_currentPage still named the
    // earlier page.
    updateEditFlag();
    m_window->edit(m_currentPage.data());
}

void TreeMultiCommon::drawConnectLine(QWidget* from, QWidget* to)
{
    const ConnectLine::Ends before{m_lineStart, m_lineEnd};
    const ConnectLine::Ends now = ConnectLine::between(this, from, to);
    // The new ends are stored before drawing, while the old ones travel along in "before" so that
    // draw() knows both lines.
    m_lineStart = now.start;
    m_lineEnd = now.end;
    ConnectLine::draw(this, m_lineOverlay.data(), before, now);
}

void TreeMultiCommon::selected(bool checked)
{
    if (checked) {
        // Must be set before the selection below, as showEntryPage() returns at once in an
        // inactive tree. Voice mode leads to Global Settings whichever tab button is checked.
        m_active = true;
        if ((m_window != nullptr && m_window->isVoiceMode()) || selectGlobalSettings->isChecked())
            globalSettingsSelected(true);
        else if (selectMultiCommon->isChecked())
            multiCommonSelected(true);
        show();
        return;
    }
    m_active = false;
    // Unlike keepEffectSelection(), this does not ask which tab is shown: it is enough that Effect
    // is the last entry shown under Multi Common.
    if (m_multiCommonEntry == 0 && m_effect != nullptr)
        m_keptEffectSelection = effectSelection();
    hide();
}

void TreeMultiCommon::voiceMode(bool on)
{
    setUpdatesEnabled(false);
    // No tab matches this value, so the next showEntryPage() redraws the line and fetches the page
    // even if the entry number is the same as before.
    m_tab = TabNone;
    setBackgroundPixmap(NS_Widgets::widgetImage(on ? QStringLiteral(":/img/center/hurv_bak_inf_voi_global.png")
                                                   : QStringLiteral(":/img/center/hurv_bak_inf_mul_global.png")));
    selectGlobalSettingsMultiCommon->setVisible(!on);
    selectVoiceMode->setVisible(on);
    treeGlobalSettingsSelect->setVisible(on);
    frameMultiModeControllerAssign->setVisible(!on);
    treeMultiCommonSelect->setVisible(!on);
    selectGlobalSettingsMasterFXEQ->setVisible(on);
    selectGlobalSettingsMasterFXEQ->setAutoExclusive(on);
    if (on)
        multiCommonSelected(true);
    // Must come before repaint() below, because Qt does not repaint a widget whose updates are
    // disabled.
    setUpdatesEnabled(true);
    if (m_active) {
        repaint();
        // selected(true) ends in the window's edit(), so the flag is raised just around that call
        // and lowered right after it.
        if (m_window != nullptr)
            m_window->setKeepLibraryOpen(true);
        selected(true);
        if (m_window != nullptr)
            m_window->setKeepLibraryOpen(false);
    }
    updateEditFlag();
}

bool TreeMultiCommon::focusChecked(std::initializer_list<QWidget*> entries)
{
    for (QWidget* entry : entries) {
        auto* button = qobject_cast<QAbstractButton*>(entry);
        if (button != nullptr && button->isChecked()) {
            button->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return false;
}

// Right goes from a tab button to its checked entry and Left goes back to the tab button.
// Returning true consumes the key. If no entry is checked, or on Left in voice mode, the event
// takes the normal path.
bool TreeMultiCommon::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return CBgFrame::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Right) {
        if (watched == selectGlobalSettings || watched == selectVoiceMode) {
            if (focusChecked({selectGlobalSettingsMasterFXEQ, selectGlobalSettingsControllerAssign}))
                return true;
        } else if (watched == selectMultiCommon) {
            if (focusChecked({selectMultiCommonEffect, selectMultiCommonMasterFXEQ}))
                return true;
        }
    } else if (key == Qt::Key_Left && m_window != nullptr && !m_window->isVoiceMode()) {
        if (watched == selectGlobalSettingsMasterFXEQ || watched == selectGlobalSettingsControllerAssign) {
            selectGlobalSettings->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (watched == selectMultiCommonEffect || watched == selectMultiCommonMasterFXEQ) {
            selectMultiCommon->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return CBgFrame::eventFilter(watched, event);
}

// Bytes 0 to 3 hold the tab, 4 to 7 the Global Settings entry, 8 to 11 the Multi Common entry and
// 12 to 15 the effect selection. Tab 1 with entries 1 and 0 and selection 2 gives 1, 1, 0, 2. The
// selection is read from the live page, so it need not have been kept first.
bool TreeMultiCommon::saveState(char* block, int size)
{
    if (block == nullptr || size < kStateBytes)
        return false;
    const std::int32_t values[] = {m_tab, m_globalSettingsEntry, m_multiCommonEntry, effectSelection()};
    for (int i = 0; i < 4; ++i)
        qToLittleEndian(values[i], block + 4 * i);
    return true;
}

// Restores by checking buttons, not by writing the tab and entry members. setChecked() emits
// neither pressed() nor clicked(), so no page is shown until selected(true) runs, here if the tree
// is active, otherwise when it is next chosen.
bool TreeMultiCommon::restoreState(const char* block, int size)
{
    if (block == nullptr || size < kStateBytes)
        return false;
    std::int32_t v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = qFromLittleEndian<std::int32_t>(block + 4 * i);
    const bool voice = m_window != nullptr && m_window->isVoiceMode();
    // A stored tab is ignored in voice mode and when it is neither 0 nor 1, so a saved TabNone (2)
    // leaves the buttons as they are.
    if (v[0] != m_tab && !voice && (v[0] == 0 || v[0] == 1))
        (v[0] == 0 ? selectGlobalSettings : selectMultiCommon)->setChecked(true);
    if (v[1] != m_globalSettingsEntry) {
        // Entry 0 is Master FX/EQ, which this tab offers in voice mode only. A 0 restored in multi
        // mode therefore checks Controller Assign.
        if (v[1] == 0)
            (voice ? selectGlobalSettingsMasterFXEQ : selectGlobalSettingsControllerAssign)->setChecked(true);
        else if (v[1] == 1)
            selectGlobalSettingsControllerAssign->setChecked(true);
    }
    if (v[2] != m_multiCommonEntry && (v[2] == 0 || v[2] == 1))
        (v[2] == 0 ? selectMultiCommonEffect : selectMultiCommonMasterFXEQ)->setChecked(true);
    if (m_active)
        selected(true);
    // Comes after selected(true), which may store the page's present selection in
    // m_keptEffectSelection through keepEffectSelection() and would overwrite the restored value.
    if (v[3] != m_keptEffectSelection) {
        m_keptEffectSelection = v[3];
        passEffectSelection(m_effect.data(), v[3]);
    }
    return true;
}

TreeADpNET::TreeADpNET(QWidget* parent, MainEditorIEditorExtensions* window)
    : CBgFrame(parent, nullptr)
    , m_window(window)
{
    setupUi(this);
    if (m_window != nullptr) {
        connect(selectADpNET, SIGNAL(pressed()), m_window, SLOT(screenSlide()), Qt::QueuedConnection);
        connect(selectADpNETEffect, SIGNAL(pressed()), m_window, SLOT(screenSlide()), Qt::QueuedConnection);
    }
    m_editFilter = new CEditEventFilter(m_window, this);
    m_treeFilter = new CTreeOtherEventFilter(m_window, this);
    installEventFilter(m_treeFilter);
    m_radioFilter = new CTreeRadioEventFilter(m_window, this);
    selectADpNET->installEventFilter(m_radioFilter);
    selectADpNETEffect->installEventFilter(m_radioFilter);
    // The filters above must exist by now, because creation installs m_editFilter on the page.
    // This kind may be made before the window is attached.
    m_currentPage = createADpNetEffect();
}

TreeADpNET::~TreeADpNET()
{
    delete m_effect.data();
    delete m_editFilter;
    delete m_radioFilter;
    delete m_treeFilter;
}

QObject* TreeADpNET::editFilter() const
{
    return m_editFilter;
}

QObject* TreeADpNET::radioFilter() const
{
    return m_radioFilter;
}

QObject* TreeADpNET::treeFilter() const
{
    return m_treeFilter;
}

void TreeADpNET::attachMemAPI(IMemAPI* memory)
{
    m_memory = memory;
    if (m_effect != nullptr)
        m_effect->attachMemAPI(memory);
    if (memory == nullptr)
        return;
    m_allFlagWatcher = CSimpleNotifier::Create(*memory, this, QStringLiteral("FEkEditFlag/kAll"), 0,
                                               "1updateEditFlag()", m_allFlagWatcher);
    m_globalFlagWatcher = CSimpleNotifier::Create(*memory, this, QStringLiteral("FEkEditFlag/kGlobal"), 0,
                                                  "1updateEditFlag()", m_globalFlagWatcher);
    m_multiFlagWatcher = CSimpleNotifier::Create(*memory, this, QStringLiteral("FEkEditFlag/kMulti"), 0,
                                                 "1updateEditFlag()", m_multiFlagWatcher);
    updateEditFlag();
}

void TreeADpNET::refresh()
{
    if (m_effect != nullptr)
        m_effect->refresh();
}

// Same steps as TreeMultiCommon::create() for this tree's single page: reuse, check, make,
// register, then hand over the kept selection.
CEditor* TreeADpNET::createADpNetEffect()
{
    if (m_effect != nullptr)
        return m_effect.data();
    if (!mayCreate(m_window, PageKind::ADpNetEffect, true))
        return nullptr;
    m_effect = makePage(PageKind::ADpNetEffect, m_window);
    if (m_effect == nullptr)
        return nullptr;
    registerPage(m_effect.data());
    passEffectSelection(m_effect.data(), m_keptEffectSelection);
    return m_effect.data();
}

void TreeADpNET::registerPage(QWidget* made)
{
    prepare(made, m_editFilter, m_memory, false, m_inputPart);
    updateEditFlag();
    if (m_compare)
        if (auto* page = qobject_cast<CEditor*>(made))
            page->setTranslucent(true);
}

// The tree starts with part -1, so the first real part, 0 included, counts as a change. The number
// is stored even without a page, and registerPage() passes it on when one is made with a memory
// present.
void TreeADpNET::setPart(int part)
{
    if (part == m_inputPart)
        return;
    m_inputPart = part;
    if (auto* page = qobject_cast<CPartEditor*>(m_effect.data()))
        page->setPart(part);
}

void TreeADpNET::compareMode(bool on)
{
    if (on == m_compare)
        return;
    m_compare = on;
    if (m_effect != nullptr)
        m_effect->setTranslucent(on);
}

void TreeADpNET::voiceMode(bool on)
{
    (void)on; // only the kMulti lamp follows the mode
    updateEditFlag();
}

void TreeADpNET::selected()
{
    selected(true);
}

void TreeADpNET::selected(bool checked)
{
    if (!checked) {
        // Leaving the tree stores the page's selection, so the choice is still there if the page
        // goes away while the tree is hidden.
        if (m_effect != nullptr)
            m_keptEffectSelection = effectSelection();
        hide();
        return;
    }
    show();
    repaint();
    // The tree is shown in any case, but a page goes to the window only once the window is
    // attached.
    if (m_window == nullptr || !m_window->isAttached())
        return;
    m_currentPage = createADpNetEffect();
    m_window->edit(m_currentPage.data());
}

void TreeADpNET::updateEditFlag()
{
    CEditor* page = m_currentPage.data();
    if (page == nullptr || m_allFlagWatcher == nullptr || m_globalFlagWatcher == nullptr ||
        m_multiFlagWatcher == nullptr)
        return;
    page->editFlagLedAll()->setVisible(m_allFlagWatcher->getValue() != 0);
    page->editFlagLedGlobal()->setVisible(m_globalFlagWatcher->getValue() != 0);
    const bool voiceMode = m_window != nullptr && m_window->isVoiceMode();
    page->editFlagLedMulti()->setVisible(!voiceMode && m_multiFlagWatcher->getValue() != 0);
}

int TreeADpNET::effectSelection() const
{
    if (m_effect != nullptr) {
        const QVariant current = m_effect->property("effectSelection");
        if (current.isValid())
            return current.toInt();
    }
    return m_keptEffectSelection;
}

bool TreeADpNET::saveState(char* block, int size)
{
    if (block == nullptr || size < kStateBytes)
        return false;
    qToLittleEndian(static_cast<std::int32_t>(effectSelection()), block);
    return true;
}

// A value equal to the kept one counts as success and the page is not touched. Otherwise it is
// kept first, so that without a page it still reaches the next one through createADpNetEffect().
bool TreeADpNET::restoreState(const char* block, int size)
{
    if (block == nullptr || size < kStateBytes)
        return false;
    const int selection = qFromLittleEndian<std::int32_t>(block);
    if (selection == m_keptEffectSelection)
        return true;
    m_keptEffectSelection = selection;
    passEffectSelection(m_effect.data(), selection);
    return true;
}
