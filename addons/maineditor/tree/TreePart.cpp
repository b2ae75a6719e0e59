/*
 * Runs the navigation tree of one part, where the checked buttons decide which editor page the
 * window shows. A click passes through a Clicked slot to a Selected method, which settles the
 * buttons and pictures, and then to a show method, which draws the line, fetches or creates the
 * page, binds it to part and element and hands it to the window. Pages are kept by kind and
 * reused, and the remembered tab, group and page numbers let a repeated choice skip that work.
 * Memory watchers send voice, drum key and edit flag changes into the same path. Saving writes the
 * remembered numbers; restoring checks the matching buttons and selects again.
 */
#include "addons/maineditor/tree/TreePart.h"

#include "addons/maineditor/CEventFilter.h"
#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/effects/CEditor.h"
#include "addons/maineditor/effects/EffectSuperClass.h"
#include "addons/maineditor/tree/ConnectLine.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/IMemAPI.h"
#include "platform/utilities/Pictures.h"
#include "platform/utilities/WidgetHelpers.h"
#include "widgets/CExpress.h"
#include "widgets/CNameEditor.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPluralButtons.h"
#include "widgets/CRadioButton.h"
#include "widgets/CSpinButton.h"
#include "widgets/WidgetImages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimerEvent>
#include <QWheelEvent>

#include <cstring>

namespace {

// The effect pages take their block through effectSelect (test pages
// through an effectSelect(int) slot); pages
// without it are left alone.
void passEffectSelection(QObject* page, int selection)
{
    // qobject_cast accepts null and returns null, so a null page has to be ruled out only in the
    // second branch. The slot is looked up by its exact signature first, because invokeMethod on a
    // missing slot fails with a Qt warning.
    if (auto* effect = qobject_cast<EffectSuperClass*>(page))
        effect->effectSelect(static_cast<EffectSelect>(selection));
    else if (page != nullptr && page->metaObject()->indexOfMethod("effectSelect(int)") >= 0)
        QMetaObject::invokeMethod(page, "effectSelect", Q_ARG(int, selection));
}

const QString kImageFolder = QStringLiteral(":/img/center/");
const QColor kLineColour(255, 0, 30, 255);

// The tree's page array starts at PartCommonGeneral, not at the first enum value.
// ElementOscillatorPitch, value 8, gets slot 8 - 3 = 5. A kind before PartCommonGeneral would wrap
// round to a huge index, so callers check the range first.
constexpr std::size_t slot(PageKind kind)
{
    return static_cast<std::size_t>(kind) - static_cast<std::size_t>(PageKind::PartCommonGeneral);
}

// Relies on the enum order. ElementAll lies outside the range on purpose of the comparison, so
// createPage registers it as a part page without a single element.
bool isElementKind(PageKind kind)
{
    return kind >= PageKind::ElementOscillatorPitch && kind <= PageKind::ElementLFOEQ;
}

// Paints over the item; the tree still answers for the events.
CExpress* makeLineOverlay(QWidget* tree)
{
    // The overlay is a child of the tree, which therefore owns it.
    auto* overlay = new CExpress(tree);
    overlay->setGeometry(tree->rect());
    return overlay;
}

// Stores the lowest byte first whatever the machine's own byte order, so a saved block reads the
// same elsewhere. The value 258 becomes the bytes 2, 1, 0, 0. Going through an unsigned type keeps
// the shifts well defined for negative values.
void writeInt(char* out, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

std::int32_t readInt(const char* in)
{
    // Reverses writeInt. Each char goes through unsigned char first; where char is signed, a byte
    // of 0xFF would otherwise be extended to 32 one bits and spoil the higher bytes.
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    return static_cast<std::int32_t>(bits);
}

} // namespace

// Searches depth first and looks at the children before the widget itself, so with nested name
// editors the innermost one on the first matching branch is returned.
CNameEditor* findNameEditor(QWidget* widget)
{
    if (widget == nullptr)
        return nullptr;
    for (QObject* child : widget->children()) {
        if (auto* childWidget = qobject_cast<QWidget*>(child))
            if (CNameEditor* found = findNameEditor(childWidget))
                return found;
    }
    return dynamic_cast<CNameEditor*>(widget);
}

TreePart::TreePart(QWidget* parent, MainEditorIEditorExtensions* window)
    : CBgFrame(parent, nullptr)
    , m_window(window)
{
    // Creates the child widgets, so it has to run before anything below touches them.
    setupUi(this);
    labelVoiceCommon->hide();
    labelPartCommonControlSet->hide();
    treeDrumKeyFilterSelect->hide();
    treeDrumKeyAmplitudeSelect->hide();
    QFont keyFont = labelDrumKey->font();
    keyFont.setPixelSize(7);
    labelDrumKey->setFont(keyFont);

    // The two overlays lie on the element switches and stay hidden until compare mode, when
    // updateSwitchOverlay fills them with a tint.
    m_normalOverlay = new QLabel(this);
    m_normalOverlay->setGeometry(elementSwitchNormal->geometry());
    m_normalOverlay->hide();
    m_normalOverlay->raise();
    m_drumOverlay = new QLabel(this);
    m_drumOverlay->setGeometry(elementSwitchDrum->geometry());
    m_drumOverlay->hide();
    m_drumOverlay->raise();
    m_lineOverlay = makeLineOverlay(this);
    m_itemMark = new QLabel(this);
    m_itemMark->hide();

    selectDrum->hide();
    // Deleting the child also takes it out of its parent's list, and the pointer is cleared so
    // that it does not dangle.
    delete selectSample;
    selectSample = nullptr;
    m_currentElementButton = selectElement1;
    // These names are the starting point for the switch methods, which look an item up here and
    // flip its name between off and on. selectPartCommonControlSet has no entry because its
    // picture is carried by the two control set labels. The table must be loaded before the first
    // selection at the end of the constructor, or the names would be empty.
    const struct {
        QObject* item;
        const char* name;
    } images[] = {
        {selectElement1, "hurv_nsw_inf_tab_off_1.png"},
        {selectElement2, "hurv_nsw_inf_tab_off_2.png"},
        {selectElement3, "hurv_nsw_inf_tab_off_3.png"},
        {selectElement4, "hurv_nsw_inf_tab_off_4.png"},
        {selectElement5, "hurv_nsw_inf_tab_off_5.png"},
        {selectElement6, "hurv_nsw_inf_tab_off_6.png"},
        {selectElement7, "hurv_nsw_inf_tab_off_7.png"},
        {selectElement8, "hurv_nsw_inf_tab_off_8.png"},
        {selectPartCommonGeneral, "hurv_txt_inf_general_off.png"},
        {selectPartCommonArpeggiator, "hurv_txt_inf_arp_off.png"},
        {selectPartCommonLFO, "hurv_txt_inf_lfo_off.png"},
        {selectPartCommonEffect, "hurv_txt_inf_effect_off.png"},
        {selectElementOscillatorPitch, "hurv_txt_inf_osc_pitch_off.png"},
        {selectElementFilter, "hurv_txt_inf_filter_off.png"},
        {selectElementAmplitude, "hurv_txt_inf_amp_off.png"},
        {selectElementLFOEQ, "hurv_txt_inf_lfo_eq_off.png"},
        {selectElementFilterTypeFEG, "hurv_txt_inf_type_feg_off.png"},
        {selectElementFilterScale, "hurv_txt_inf_scale_off.png"},
        {selectElementAmplitudeLevelPanAEG, "hurv_txt_inf_levpanaeg_off.png"},
        {selectElementAmplitudeScale, "hurv_txt_inf_scale_off.png"},
        {treeDrumKeyFilterSelect, "hurv_txt_inf_type_feg_off.png"},
        {treeDrumKeyAmplitudeSelect, "hurv_txt_inf_levpanaeg_off.png"},
        {labelPartCommonRcvControlSet, "hurv_txt_inf_rcv_ctrlset_off.png"},
        {labelPartCommonControlSet, "hurv_txt_inf_ctrlset_off.png"},
    };
    for (const auto& image : images)
        m_imageNames.insert(image.item, QString::fromLatin1(image.name));

    // Item buttons: pressed() and clicked(bool) reach both forms of a slot.
    connectItem(selectNormalPartCommon, SLOT(partCommonSelectClicked(bool)), SLOT(partCommonSelectClicked()), true);
    connectItem(selectDrumPartCommon, SLOT(partCommonSelectClicked(bool)), SLOT(partCommonSelectClicked()), true);
    // The one item connected without the window's slide.
    connectItem(selectNormalElement, SLOT(partElementSelectClicked(bool)), SLOT(partElementSelectClicked()), false);
    connectItem(selectDrumKey, SLOT(partElementSelectClicked(bool)), SLOT(partElementSelectClicked()), true);
    for (CRadioButton* element : {selectElement1, selectElement2, selectElement3, selectElement4, selectElement5,
                                  selectElement6, selectElement7, selectElement8})
        connectItem(element, SLOT(partElementSelectClicked(bool)), SLOT(partElementSelectClicked()), true);
    connectItem(selectNormalElementAll, SLOT(partElementAllClicked(bool)), SLOT(partElementAllClicked()), true);
    for (CRadioButton* pageButton : {selectPartCommonGeneral, selectPartCommonArpeggiator, selectPartCommonControlSet,
                                     selectPartCommonLFO, selectPartCommonEffect})
        connectItem(pageButton, SLOT(partCommonEditorClicked(bool)), SLOT(partCommonEditorClicked()), true);
    for (CRadioButton* group :
         {selectElementOscillatorPitch, selectElementFilter, selectElementAmplitude, selectElementLFOEQ})
        connectItem(group, SLOT(partElementEditorClicked(bool)), SLOT(partElementEditorClicked()), true);
    for (QAbstractButton* filter : std::initializer_list<QAbstractButton*>{
             selectElementFilterTypeFEG, selectElementFilterScale, selectDrumKeyFilterTypeFEG})
        connectItem(filter, SLOT(partElementFilterClicked(bool)), SLOT(partElementFilterClicked()), true);
    for (QAbstractButton* amplitude : std::initializer_list<QAbstractButton*>{
             selectElementAmplitudeLevelPanAEG, selectElementAmplitudeScale, selectDrumKeyAmplitudeLevelPanAEG})
        connectItem(amplitude, SLOT(partElementAmplitudeClicked(bool)), SLOT(partElementAmplitudeClicked()), true);
    connect(selectDrumKey, SIGNAL(clicked()), this, SLOT(clickDrumKey()));
    connect(selectDrumKey, SIGNAL(toggled(bool)), this, SLOT(toggleDrumKey(bool)));

    // The context menus: the pages' widgets get the page filter as they
    // are registered; an item button is clicked before its menu shows.
    m_pageFilter = new CEditEventFilter(m_window, this);
    // This filter watches the tree widget itself, whereas m_itemFilter watches the individual item
    // buttons.
    m_treeFilter = new CTreeOtherEventFilter(m_window, this);
    installEventFilter(m_treeFilter);
    m_itemFilter = new CTreeRadioEventFilter(m_window, this);
    const std::initializer_list<QAbstractButton*> drumPages{selectDrumKeyFilterTypeFEG,
                                                            selectDrumKeyAmplitudeLevelPanAEG};
    for (CRadioButton* button : itemButtons())
        button->installEventFilter(m_itemFilter);
    for (QAbstractButton* drumPage : drumPages)
        drumPage->installEventFilter(m_itemFilter);
    // The tree's own keys and wheel come first.
    for (CRadioButton* button : itemButtons())
        if (button != selectNormalElementAll)
            button->installEventFilter(this);
    // Qt calls the filter installed last first. Installing the tree after m_itemFilter is what
    // puts navigate and the wheel handling ahead of the menu filter, so the loops must keep this
    // order. selectNormalElementAll is left out of the key handling, and navigate has no step for
    // it.
    for (QAbstractButton* drumPage : drumPages)
        drumPage->installEventFilter(this);

    // Index 0 stands for PartCommonGeneral, the reverse of slot(). While the window is not
    // attached, createPage refuses all kinds but the effect page; the others are then made when
    // they are first shown.
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        createPage(static_cast<PageKind>(i + static_cast<std::size_t>(PageKind::PartCommonGeneral)));
    // Comes last because selecting needs the picture names, the overlays and the page filter set
    // up above.
    selected(true);
}

// Tears down in a chosen order. The pages are deleted here, while this object is still whole, so
// that their destroyed() signal can still reach assignRelease and its maps. Their holders are
// QPointers, so a page that was already deleted elsewhere reads as null and is not deleted twice.
TreePart::~TreePart()
{
    killTimerId();
    delete m_pageFilter;
    m_pageFilter = nullptr;
    for (QPointer<CEditor>& page : m_pages)
        delete page.data();
    delete m_treeFilter;
    m_treeFilter = nullptr;
    delete m_itemFilter;
    m_itemFilter = nullptr;
}

void TreePart::killTimerId()
{
    // Zero stands for no running timer. Clearing the id keeps a finished timer from being killed
    // again or matched in timerEvent.
    if (m_itemMarkTimer != 0)
        killTimer(m_itemMarkTimer);
    m_itemMarkTimer = 0;
}

// The constructor installs its filters from this list. The two drum page buttons are not in it and
// are added there separately as plain QAbstractButtons.
QList<CRadioButton*> TreePart::itemButtons() const
{
    return {selectNormalPartCommon,
            selectDrumPartCommon,
            selectNormalElement,
            selectDrumKey,
            selectElement1,
            selectElement2,
            selectElement3,
            selectElement4,
            selectElement5,
            selectElement6,
            selectElement7,
            selectElement8,
            selectNormalElementAll,
            selectPartCommonGeneral,
            selectPartCommonArpeggiator,
            selectPartCommonControlSet,
            selectPartCommonLFO,
            selectPartCommonEffect,
            selectElementOscillatorPitch,
            selectElementFilter,
            selectElementAmplitude,
            selectElementLFOEQ,
            selectElementFilterTypeFEG,
            selectElementFilterScale,
            selectElementAmplitudeLevelPanAEG,
            selectElementAmplitudeScale};
}

// Makes an item react at the press and once more at the release, when clicked(bool) brings the
// checked state. The slide is queued, so it runs after the press has been handled and the new page
// chosen, not in the middle of it.
void TreePart::connectItem(QAbstractButton* button, const char* slotWithBool, const char* slotWithout, bool slide)
{
    connect(button, SIGNAL(pressed()), this, slotWithout);
    connect(button, SIGNAL(clicked(bool)), this, slotWithBool);
    if (slide && m_window != nullptr)
        connect(button, SIGNAL(pressed()), m_window, SLOT(screenSlide()), Qt::QueuedConnection);
}

// Only looks up, unlike createPage. The result is null for a kind outside the tree, for a page not
// created yet and for one that has been deleted.
CEditor* TreePart::page(PageKind kind) const
{
    if (kind < PageKind::PartCommonGeneral || kind > PageKind::ElementAll)
        return nullptr;
    return m_pages[slot(kind)].data();
}

// --- attach, part, voice ------------------------------------------------

void TreePart::attachMemAPI(IMemAPI* memory)
{
    // Stored first because updateDrumKey and updateVoiceChange below read it.
    m_memory = memory;
    if (auto* core = dynamic_cast<N4VIMemAPI*>(memory))
        core->bindWidgetTree(spinDrumKey, -1, -1, -1);
    // Pages are told even when the memory is null, so a detach reaches them before the early
    // return.
    for (QPointer<CEditor>& page : m_pages)
        if (page != nullptr)
            page->attachMemAPI(memory);
    if (memory == nullptr)
        return;
    // The leading 1 in the slot text is what Qt's SLOT macro puts before a slot signature. The
    // former watcher goes along as the last argument on every attach.
    m_drumKeyWatcher = CSimpleNotifier::Create(*memory, this, QStringLiteral("00kEditorState/kSelectElement"), 0,
                                               "1updateDrumKey()", m_drumKeyWatcher);
    // Called directly so that the label shows the present key at once instead of waiting for the
    // first change.
    updateDrumKey();
    m_allFlagWatcher = CSimpleNotifier::Create(*memory, this, QStringLiteral("FEkEditFlag/kAll"), 0,
                                               "1updateEditFlag()", m_allFlagWatcher);
    m_globalFlagWatcher = CSimpleNotifier::Create(*memory, this, QStringLiteral("FEkEditFlag/kGlobal"), 0,
                                                  "1updateEditFlag()", m_globalFlagWatcher);
    m_multiFlagWatcher = CSimpleNotifier::Create(*memory, this, QStringLiteral("FEkEditFlag/kMulti"), 0,
                                                 "1updateEditFlag()", m_multiFlagWatcher);
    // This watcher and the voice change watcher depend on the part, so setPart has to bind both
    // again. The all, global and multi flags are watched at a fixed 0.
    m_voiceFlagWatcher = CSimpleNotifier::Create(*memory, this, QStringLiteral("FEkEditFlag/kVoice"), m_part,
                                                 "1updateEditFlag()", m_voiceFlagWatcher);
    updateEditFlag();
    m_voiceChangeWatcher = CSimpleNotifier::Create(*memory, this, QStringLiteral("FEkEditorState/kVoiceChange"), m_part,
                                                   "1updateVoiceChange()", m_voiceChangeWatcher);
    if (m_voiceChangeWatcher != nullptr)
        m_voiceChangeWatcher->setAlwaysUpdate(true);
    // Without force, the layout is rebuilt only if the memory reports another voice kind than the
    // one shown.
    updateVoiceChange(false);
}

void TreePart::refresh()
{
    for (QPointer<CEditor>& page : m_pages)
        if (page != nullptr)
            page->refresh();
}

// Locks at most one page, once. Later calls do nothing until releaseHeldPage, which keeps lock and
// unlock paired even when setPart and updateVoiceChange both ask for a hold. The page is
// remembered apart from m_currentPage, because a new selection may replace that one before the
// release.
void TreePart::holdCurrentPage()
{
    if (m_currentPage != nullptr && m_heldPage == nullptr) {
        m_heldPage = m_currentPage;
        m_heldPage->lockUpdate();
    }
}

void TreePart::releaseHeldPage()
{
    if (m_heldPage != nullptr)
        m_heldPage->unlockUpdate();
    m_heldPage = nullptr;
}

void TreePart::setPart(int part)
{
    // Kept even without memory, so that a later attach creates its watchers for the right part.
    m_part = part;
    auto* core = dynamic_cast<N4VIMemAPI*>(m_memory);
    if (m_memory == nullptr)
        return;
    // Binding the watchers below may run their slots. This flag makes updateVoiceChange return at
    // once in that time, so the layout is not rebuilt halfway through; the explicit call at the
    // end does it in one go.
    m_rebinding = true;
    // Painting stops and the page is locked while the bindings move. The code that ends both is at
    // the end of updateVoiceChange, not here.
    setUpdatesEnabled(false);
    holdCurrentPage();
    if (core != nullptr) {
        core->bindWidgetTreePart(elementSwitchNormal, part);
        // A drum voice uses the drum key as its element number, so this switch needs the key as
        // well as the part. Without a watcher the key counts as 0.
        core->bindWidgetTreePartElement(elementSwitchDrum, part,
                                        m_drumKeyWatcher != nullptr ? m_drumKeyWatcher->getValue() : 0);
        if (m_voiceFlagWatcher != nullptr)
            core->bindWidgetTreePart(m_voiceFlagWatcher, part);
        if (m_voiceChangeWatcher != nullptr)
            core->bindWidgetTreePart(m_voiceChangeWatcher, part);
    }
    rebindCurrentPage();
    m_rebinding = false;
    // Forced, because the new part can have the same voice kind as the old one and must still be
    // laid out and selected again. The rebinding flag has to be cleared before this call.
    updateVoiceChange(true);
}

// Shows either the normal or the drum set of items according to m_drumVoice, and leaves the choice
// of page to the caller.
void TreePart::applyLayout()
{
    setBackgroundPixmap(
        NS_Widgets::widgetImage(kImageFolder + (m_drumVoice ? QStringLiteral("hurv_bak_inf_drum_voice.png")
                                                            : QStringLiteral("hurv_bak_inf_par_com.png"))));
    selectNormal->setVisible(!m_drumVoice);
    elementSwitchNormal->setVisible(!m_drumVoice);
    selectDrum->setVisible(m_drumVoice);
    elementSwitchDrum->setVisible(m_drumVoice);
    selectPartCommonLFO->setVisible(!m_drumVoice);
    // For drums the hidden LFO item also leaves the auto-exclusive group. Qt refuses to uncheck
    // the checked button of such a group, so without this the setChecked(false) in
    // partCommonSelected would have no effect.
    selectPartCommonLFO->setAutoExclusive(!m_drumVoice);
    treeElement->show();
    treeElementFilterSelect->setVisible(!m_drumVoice);
    treeElementAmplitudeSelect->setVisible(!m_drumVoice);
    treeDrumKeyFilterSelect->setVisible(m_drumVoice);
    treeDrumKeyAmplitudeSelect->setVisible(m_drumVoice);
}

// Follows the part's voice kind. While the watched value is non-zero, the tree only stops painting
// and holds its page; the call that finds it back at zero reads the kind, selects again if needed
// and lets painting resume.
void TreePart::updateVoiceChange(bool force)
{
    if (m_voiceChangeWatcher == nullptr || m_rebinding)
        return;
    if (m_voiceChangeWatcher->getValue() != 0) {
        // The instrument is changing the part's voice: hold until it ends.
        setUpdatesEnabled(false);
        holdCurrentPage();
        return;
    }
    // Without memory the present kind stays. With it, a non-zero answer for the part counts as
    // drum.
    bool drum = m_drumVoice;
    if (m_memory != nullptr)
        drum = m_memory->MAPI_getIndParam(48, 2, static_cast<std::int16_t>(m_part)) != 0;
    if (force || drum != m_drumVoice) {
        setUpdatesEnabled(false);
        holdCurrentPage();
        // Forgets which tab is shown, so that the show methods do not take the coming selection
        // for a repeat and skip the line, page and binding.
        m_shownTab = TabNone;
        // Has to be worked out before m_drumVoice is overwritten in the next step.
        const bool changed = drum != m_drumVoice;
        m_drumVoice = drum;
        applyLayout();
        updateSwitchOverlay();
        if (m_active) {
            // The re-selection follows the part or its voice type: an open
            // library stays open on the part it chose the voice for.
            const bool keep = m_window != nullptr && m_window->keepLibraryOpen();
            if (m_window != nullptr)
                m_window->setKeepLibraryOpen(true);
            selected(true);
            // Puts back the setting found before, which may itself have been true.
            if (m_window != nullptr)
                m_window->setKeepLibraryOpen(keep);
            if (changed)
                if (auto* partPage = dynamic_cast<CPartEditor*>(m_currentPage.data()))
                    partPage->setVoiceMode(m_drumVoice);
        }
    }
    // Runs even when nothing was laid out again, because an earlier call may have stopped painting
    // and held the page during a voice change. The held page is unlocked last, after the tree has
    // been repainted.
    setUpdatesEnabled(true);
    repaint();
    releaseHeldPage();
}

void TreePart::updateDrumKey()
{
    auto* core = dynamic_cast<N4VIMemAPI*>(m_memory);
    if (m_memory == nullptr || m_drumKeyWatcher == nullptr)
        return;
    const int key = m_drumKeyWatcher->getValue();
    // The key takes the place of the element in the drum switch's binding.
    if (core != nullptr)
        core->bindWidgetTreePartElement(elementSwitchDrum, m_part, key);
    // Only element pages depend on the key. The rebinding compares the key with the one last bound
    // and does nothing if it is the same.
    if (dynamic_cast<CElementEditor*>(m_currentPage.data()) != nullptr)
        rebindCurrentPage();
    // A return of 0 counts as success, and only then are the spaces taken out: a text "C 3" would
    // be shown as "C3".
    QString text;
    if (m_memory->MAPI_getDisplayStringForValue(0, 0, &text, nullptr, key, 0, m_drumKeyWatcher->block,
                                                m_drumKeyWatcher->param) == 0)
        text.remove(QLatin1Char(' '));
    labelDrumKey->setText(text);
    labelDrumKey->repaint();
}

// Exactly one of the two control set labels is visible, and which one depends on the mode. The
// edit flags follow because the multi lamp is hidden while the window is in voice mode.
void TreePart::voiceMode(bool on)
{
    labelVoiceCommon->setVisible(on);
    labelPartCommonRcvControlSet->setVisible(!on);
    labelPartCommonControlSet->setVisible(on);
    updateEditFlag();
}

void TreePart::compareMode(bool on)
{
    // A repeated call with the same state must not rebuild the overlay or touch the pages.
    if (on == m_compare)
        return;
    // Set before updateSwitchOverlay, which reads it to choose between drawing and hiding. Pages
    // created later pick the state up from it when they are registered.
    m_compare = on;
    updateSwitchOverlay();
    for (QPointer<CEditor>& page : m_pages)
        if (page != nullptr)
            page->setTranslucent(on);
    if (m_window != nullptr)
        m_window->setEventFilterInArea(elementSwitchNormal, on, QRect());
}

// Lays a half-transparent tint over the buttons of the visible element switch and hides the
// overlay of the other one. It is called when compare mode changes and after each new layout,
// since a change of voice kind changes which switch is visible.
void TreePart::updateSwitchOverlay()
{
    if (!m_compare) {
        m_normalOverlay->hide();
        m_drumOverlay->hide();
        return;
    }
    // Compare kind 1 gives a blue tint and any other kind, or no window, a white one. Both have
    // alpha 128 of 255, so the switch shows through.
    const bool voiceCompare = m_window != nullptr && m_window->compareKind() == 1;
    const QColor colour = NS_Utilities::createConversionColor(
        voiceCompare ? QColor(125, 170, 255, 128) : QColor(255, 255, 255, 128), colorConversionHue());
    if (m_drumVoice) {
        QPixmap picture(m_drumOverlay->size());
        picture.fill(Qt::transparent);
        const QPixmap image = elementSwitchDrum->combinedImage();
        // The image holds its states stacked one above the other, so one state is the height
        // divided by the number of rows: 60 pixels in 2 rows give 30. The lower limit of 1
        // prevents a division by zero.
        const int rows = qMax(1, elementSwitchDrum->nSubImages());
        {
            // The inner block ends the painter before the pixmap is handed to the label.
            QPainter painter(&picture);
            painter.fillRect(
                QRect(elementSwitchDrum->widgetPicDrawPoint(), QSize(image.width(), image.height() / rows)), colour);
        }
        m_drumOverlay->setPixmap(picture);
        m_drumOverlay->raise();
        m_drumOverlay->show();
        m_normalOverlay->hide();
    } else {
        QPixmap picture(m_normalOverlay->size());
        picture.fill(Qt::transparent);
        const QPixmap image = elementSwitchNormal->buttonImage();
        const int rows = qMax(1, elementSwitchNormal->subImages());
        const QSize one(image.width(), image.height() / rows);
        {
            QPainter painter(&picture);
            QPoint at = elementSwitchNormal->startButtonPoint();
            // Tints one rectangle for each button and steps down by the button height plus the
            // interval. Starting at y = 4 with height 10 and interval 2, the rectangles begin at
            // 4, 16 and 28.
            for (int i = 0; i < elementSwitchNormal->buttonCount(); ++i) {
                painter.fillRect(QRect(at, one), colour);
                at.setY(at.y() + one.height() + elementSwitchNormal->buttonInterval());
            }
        }
        m_normalOverlay->setPixmap(picture);
        m_normalOverlay->raise();
        m_normalOverlay->show();
        m_drumOverlay->hide();
    }
}

void TreePart::updateEditFlag()
{
    CEditor* page = m_currentPage.data();
    // Registering a page calls this before the watchers exist, so a missing page or watcher leaves
    // the lamps as they are.
    if (page == nullptr || m_allFlagWatcher == nullptr || m_globalFlagWatcher == nullptr ||
        m_multiFlagWatcher == nullptr || m_voiceFlagWatcher == nullptr)
        return;
    const bool voiceMode = m_window != nullptr && m_window->isVoiceMode();
    page->editFlagLedAll()->setVisible(m_allFlagWatcher->getValue() != 0);
    page->editFlagLedGlobal()->setVisible(m_globalFlagWatcher->getValue() != 0);
    // The multi flag is suppressed in voice mode even when it is set; the other three lamps follow
    // their flags alone.
    page->editFlagLedMulti()->setVisible(!voiceMode && m_multiFlagWatcher->getValue() != 0);
    page->editFlagLedVoice()->setVisible(m_voiceFlagWatcher->getValue() != 0);
}

void TreePart::arpeggioLibraryOpen(bool on)
{
    // The mark is found by object name and known only as a QObject, hence the call to show or hide
    // by name. Nothing happens while the page or the mark does not exist.
    if (CEditor* arp = page(PageKind::PartCommonArpeggiator))
        if (QObject* mark = arp->findChild<QObject*>(QStringLiteral("openArpLibrary")))
            QMetaObject::invokeMethod(mark, on ? "show" : "hide");
}

void TreePart::waveLibraryOpen(bool on, int element)
{
    if (CEditor* oscillator = page(PageKind::ElementOscillatorPitch))
        if (QObject* mark = oscillator->findChild<QObject*>(QStringLiteral("openWaveLibrary")))
            QMetaObject::invokeMethod(mark, on ? "show" : "hide");
    CEditor* all = page(PageKind::ElementAll);
    if (all == nullptr)
        return;
    // The position in this list is taken as the element number, so the marks must come in element
    // order.
    const QList<QObject*> marks = all->findChildren<QObject*>(QStringLiteral("openWaveLibraryElement"));
    for (int i = 0; i < marks.size(); ++i) {
        // Opening shows the mark of the given element and leaves the others untouched, while
        // closing hides all of them. With on and element 2, only marks[2] changes. In a drum voice
        // none of these marks is shown.
        const bool show = on && !m_drumVoice && i == element && element >= 0 && element < 8;
        if (!on || show)
            QMetaObject::invokeMethod(marks[i], show ? "show" : "hide");
    }
}

void TreePart::waveLibraryOpen(bool on)
{
    // Element -1 matches no mark, so opening this way affects only the oscillator page's mark,
    // while closing still hides every mark.
    waveLibraryOpen(on, -1);
}

// --- tabs -------------------------------------------------------------

void TreePart::keepEffectSelection()
{
    CEditor* effect = page(PageKind::PartCommonEffect);
    // Page number 4 is the effect page. Its selection is read only while that page is the one
    // shown, so callers must come here before m_shownTab or m_partCommonPage moves on. An invalid
    // property leaves the kept value alone.
    if (m_shownTab != TabPartCommon || m_partCommonPage != 4 || effect == nullptr)
        return;
    const QVariant current = effect->property("effectSelection");
    if (current.isValid())
        m_keptEffectSelection = current.toInt();
}

void TreePart::selected(bool on)
{
    // Set first, because the show methods reached below return at once while the tree is inactive.
    m_active = on;
    if (!on) {
        keepEffectSelection();
        hide();
        return;
    }
    // The drum and normal layouts have their own head items, so the checked item is looked for in
    // the set now visible. The page for all elements has no drum counterpart here.
    if (m_drumVoice) {
        if (selectDrumPartCommon->isChecked())
            partCommonSelected(true);
        else if (selectDrumKey->isChecked())
            partElementSelected(true);
    } else if (selectNormalPartCommon->isChecked()) {
        partCommonSelected(true);
    } else if (selectNormalElement->isChecked()) {
        partElementSelected(true);
    } else if (selectNormalElementAll->isChecked()) {
        partElementAllSelected(true);
    }
    show();
    // Cleared after the selection, so that merely showing the tree leaves no copy target from an
    // earlier click.
    m_copyTarget = CopyNone;
    if (m_window != nullptr)
        m_window->updateMenuEnable();
}

// With true, makes the part common branch current and shows its checked page. With false, only
// switches its pictures off, which is how the element branches call it. Since the false form never
// calls back into the other branch, the mutual calls end after one step.
void TreePart::partCommonSelected(bool checked)
{
    // Remembers whether painting was on. The nested call for the other branch finds it off and
    // leaves it off, so the outer call alone turns it on again and the tree is painted once.
    const bool painting = updatesEnabled();
    if (painting)
        setUpdatesEnabled(false);
    if (checked) {
        partElementSelected(false);
        // Both layouts' head items are checked, so the choice survives a change between normal and
        // drum voice. setChecked does not emit pressed() or clicked(), so the click slots are not
        // entered again.
        selectNormalPartCommon->setChecked(true);
        selectDrumPartCommon->setChecked(true);
        // Drum voices have no LFO page here, so the general page takes its place. The LFO item is
        // unchecked by hand because applyLayout has taken it out of the exclusive group.
        if (m_drumVoice && selectPartCommonLFO->isChecked()) {
            selectPartCommonGeneral->setChecked(true);
            selectPartCommonLFO->setChecked(false);
        }
        keepEffectSelection();
        if (m_window != nullptr) {
            m_window->setCopyArea(MainEditorIEditorExtensions::TreeArea);
            m_window->updateMenuEnable();
        }
    }
    switchItemImage(selectPartCommonGeneral, checked, true);
    switchItemImage(selectPartCommonArpeggiator, checked, true);
    switchItemImage(selectPartCommonLFO, checked, true);
    switchItemImage(selectPartCommonEffect, checked, true);
    // The control set entry has no picture of its own; its labels show the lower half of their
    // image while it is checked.
    const bool lower = selectPartCommonControlSet->isChecked();
    switchLabelImage(labelPartCommonRcvControlSet, checked, lower);
    switchLabelImage(labelPartCommonControlSet, checked, lower);
    if (painting)
        setUpdatesEnabled(true);
    // Switching off ends with the pictures; the branch switched on brings its own page.
    if (!checked)
        return;
    // The position in this list is the page number used by showPartCommonPage, by
    // keepEffectSelection and in the saved state, so the order must not change on its own.
    const CRadioButton* pages[] = {selectPartCommonGeneral, selectPartCommonArpeggiator, selectPartCommonControlSet,
                                   selectPartCommonLFO, selectPartCommonEffect};
    for (int k = 0; k < 5; ++k)
        if (pages[k]->isChecked()) {
            showPartCommonPage(k);
            return;
        }
}

// The counterpart of partCommonSelected for the element branch: true also shows the page that the
// checked group and sub-page call for, false only switches pictures off.
void TreePart::partElementSelected(bool checked)
{
    const bool painting = updatesEnabled();
    if (painting)
        setUpdatesEnabled(false);
    if (checked) {
        partCommonSelected(false);
        selectNormalElement->setChecked(true);
        selectDrumKey->setChecked(true);
        // A drum voice has no eight elements and no scale pages. The first element is checked, and
        // a checked scale page gives way to the first page of its group.
        if (m_drumVoice) {
            selectElement1->setChecked(true);
            if (selectElementFilter->isChecked() && selectElementFilterScale->isChecked())
                selectElementFilterTypeFEG->setChecked(true);
            if (selectElementAmplitude->isChecked() && selectElementAmplitudeScale->isChecked())
                selectElementAmplitudeLevelPanAEG->setChecked(true);
        }
        keepEffectSelection();
        if (m_window != nullptr) {
            m_window->setCopyArea(MainEditorIEditorExtensions::TreeArea);
            m_window->updateMenuEnable();
        }
    }
    for (CRadioButton* item : {selectElement1, selectElement2, selectElement3, selectElement4, selectElement5,
                               selectElement6, selectElement7, selectElement8, selectElementOscillatorPitch,
                               selectElementFilter, selectElementAmplitude, selectElementLFOEQ})
        switchItemImage(item, checked, true);
    // Read after the corrections above. The sub-page pictures appear only under the checked group;
    // for the other group they are blanked.
    const bool filter = selectElementFilter->isChecked();
    const bool amplitude = selectElementAmplitude->isChecked();
    switchItemImage(selectElementFilterTypeFEG, checked, filter);
    switchItemImage(selectElementFilterScale, checked, filter);
    switchItemImage(selectElementAmplitudeLevelPanAEG, checked, amplitude);
    switchItemImage(selectElementAmplitudeScale, checked, amplitude);
    switchFrameImage(treeDrumKeyFilterSelect, checked, filter);
    switchFrameImage(treeDrumKeyAmplitudeSelect, checked, amplitude);
    if (painting)
        setUpdatesEnabled(true);
    if (!checked)
        return;
    // The group numbers are 0 for oscillator, 1 for filter, 2 for amplitude and 3 for LFO and EQ.
    // Groups 1 and 2 split into two pages, so they have their own show methods. For drums the
    // first of the two is always taken.
    if (selectElementOscillatorPitch->isChecked())
        showElementPage(0);
    else if (filter)
        showFilterPage(m_drumVoice || selectElementFilterTypeFEG->isChecked() ? 0 : 1);
    else if (amplitude)
        showAmplitudePage(m_drumVoice || selectElementAmplitudeLevelPanAEG->isChecked() ? 0 : 1);
    else if (selectElementLFOEQ->isChecked())
        showElementPage(3);
}

void TreePart::partElementFilterSelected(bool checked)
{
    // The group must be checked first, because partElementSelected picks the page from the checked
    // group. With false the check stays as it is and only the pictures go off.
    if (checked)
        selectElementFilter->setChecked(true);
    partElementSelected(checked);
}

void TreePart::partElementAmplitudeSelected(bool checked)
{
    if (checked)
        selectElementAmplitude->setChecked(true);
    partElementSelected(checked);
}

void TreePart::partElementAllSelected(bool checked)
{
    const bool painting = updatesEnabled();
    if (painting)
        setUpdatesEnabled(false);
    if (checked) {
        // This item belongs to neither branch, so both have their pictures switched off.
        partCommonSelected(false);
        partElementSelected(false);
        selectNormalElementAll->setChecked(true);
        keepEffectSelection();
        if (m_window != nullptr) {
            m_window->setCopyArea(MainEditorIEditorExtensions::TreeArea);
            m_window->updateMenuEnable(false);
        }
    }
    if (painting)
        setUpdatesEnabled(true);
    if (checked)
        showElementAllPage(TabAll);
}

void TreePart::partCommonSelectClicked(bool checked)
{
    // The release brings the button's checked state, and false means the item was not chosen.
    if (!checked)
        return;
    partCommonSelected(true);
    m_copyTarget = CopyPartCommon;
}

void TreePart::partCommonEditorClicked(bool checked)
{
    if (!checked)
        return;
    partCommonSelected(true);
    // The head item and the page entries below it share one selection path; what separates them is
    // the copy target recorded afterwards.
    m_copyTarget = CopyPartCommonPage;
}

void TreePart::partElementSelectClicked(bool checked)
{
    if (!checked)
        return;
    partElementSelected(true);
    m_copyTarget = CopyElement;
}

void TreePart::partElementEditorClicked(bool checked)
{
    if (!checked)
        return;
    partElementSelected(true);
    m_copyTarget = CopyElementPage;
}

void TreePart::partElementFilterClicked(bool checked)
{
    if (!checked)
        return;
    // A click on a sub-page also makes its group current. Otherwise partElementSelected would show
    // the page of the group checked before.
    selectElementFilter->setChecked(true);
    partElementSelected(true);
    m_copyTarget = CopyElementPage;
}

void TreePart::partElementAmplitudeClicked(bool checked)
{
    if (!checked)
        return;
    selectElementAmplitude->setChecked(true);
    partElementSelected(true);
    m_copyTarget = CopyElementPage;
}

void TreePart::partElementAllClicked(bool checked)
{
    if (!checked)
        return;
    partElementAllSelected(true);
    m_copyTarget = CopyAll;
}

void TreePart::assignRelease(QObject* pObject)
{
    if (pObject == nullptr)
        return;
    // Drops what is remembered under this address. A later page allocated at the same address
    // would otherwise pass for already bound and be skipped.
    m_partMap.remove(pObject);
    m_elementMap.remove(pObject);
}

void TreePart::clickDrumKey()
{
    // Hands the keyboard to the number field, so that keys pressed after the click go there.
    spinDrumKey->setFocus(Qt::OtherFocusReason);
}

void TreePart::toggleDrumKey(bool on)
{
    backgroundDrumKey->setBackgroundColor(on ? kLineColour : QColor(Qt::transparent));
}

// --- the page machinery -----------------------------------------------

CEditor* TreePart::createPage(PageKind kind)
{
    if (kind < PageKind::PartCommonGeneral || kind > PageKind::ElementAll)
        return nullptr;
    // A reference to the slot, so that the assignment below stores the new page in the array
    // itself. A page that exists is returned as it is, and one deleted elsewhere reads as null and
    // is made anew.
    QPointer<CEditor>& holder = m_pages[slot(kind)];
    if (holder != nullptr)
        return holder.data();
    if (m_window == nullptr)
        return nullptr;
    // The effect page alone may be made before the window is attached.
    if (kind != PageKind::PartCommonEffect && !m_window->isAttached())
        return nullptr;
    // A refusal leaves the slot empty, so the next request tries again.
    if (pageMaker(kind) == nullptr || !m_window->checkGuiResources())
        return nullptr;
    CEditor* made = makePage(kind, m_window);
    holder = made;
    if (made == nullptr)
        return nullptr;
    // Registration binds the page to the memory, the part and, for element kinds, the element.
    // ElementAll takes the part route.
    if (isElementKind(kind))
        registerElementPage(made);
    else
        registerPartPage(made);
    if (kind == PageKind::PartCommonEffect)
        passEffectSelection(made, m_keptEffectSelection);
    // Registration has just put the page filter on every widget of the page; the name editor is
    // taken out again, so this must stay after it.
    if (kind == PageKind::PartCommonGeneral)
        if (CNameEditor* name = findNameEditor(made))
            name->removeEventFilter(m_pageFilter);
    return made;
}

// This and the following named methods forward to createPage, so they too return the existing page
// when there is one.
CEditor* TreePart::createPartCommonGeneral()
{
    return createPage(PageKind::PartCommonGeneral);
}
CEditor* TreePart::createPartCommonArpeggiator()
{
    return createPage(PageKind::PartCommonArpeggiator);
}
CEditor* TreePart::createPartCommonControlSet()
{
    return createPage(PageKind::PartCommonControlSet);
}
CEditor* TreePart::createPartCommonLFO()
{
    return createPage(PageKind::PartCommonLFO);
}
CEditor* TreePart::createPartCommonEffect()
{
    return createPage(PageKind::PartCommonEffect);
}
CEditor* TreePart::createElementOscillatorPitch()
{
    return createPage(PageKind::ElementOscillatorPitch);
}
CEditor* TreePart::createElementFilterTypeFEG()
{
    return createPage(PageKind::ElementFilterTypeFEG);
}
CEditor* TreePart::createElementFilterScale()
{
    return createPage(PageKind::ElementFilterScale);
}
CEditor* TreePart::createElementAmplitudeLevelPanAEG()
{
    return createPage(PageKind::ElementAmplitudeLevelPanAEG);
}
CEditor* TreePart::createElementAmplitudeScale()
{
    return createPage(PageKind::ElementAmplitudeScale);
}
CEditor* TreePart::createElementLFOEQ()
{
    return createPage(PageKind::ElementLFOEQ);
}
CEditor* TreePart::createElementAll()
{
    return createPage(PageKind::ElementAll);
}

// Gives the number that element pages are bound to: the drum key for a drum voice, otherwise the
// element index 0 to 7. It differs from currentElement, which answers 0 for drums.
int TreePart::elementForBinding() const
{
    if (m_drumVoice)
        return m_drumKeyWatcher != nullptr ? m_drumKeyWatcher->getValue() : 0;
    return m_currentElement;
}

// Prepares a new part page once. Without memory it is not bound and not entered in the map, so the
// first rebinding with memory present will not mistake it for bound.
void TreePart::registerPartPage(QWidget* made)
{
    auto* page = qobject_cast<CEditor*>(made);
    if (page == nullptr)
        return;
    NS_Utilities::adjustFont(page);
    MainEditorIEditorExtensions::installEventFilterTree(page, m_pageFilter);
    if (m_memory != nullptr) {
        page->attachMemAPI(m_memory);
        connect(page, SIGNAL(destroyed(QObject*)), this, SLOT(assignRelease(QObject*)));
        // The memory is attached before the part is set, and the map then records the part so that
        // bindPartPage can skip a repeat.
        if (auto* partPage = qobject_cast<CPartEditor*>(page)) {
            partPage->setPart(m_part);
            m_partMap.insert(page, m_part);
        }
    }
    updateEditFlag();
    // Compare mode may have begun before this page existed, so the page takes over the state here.
    if (m_compare)
        page->setTranslucent(true);
}

void TreePart::registerElementPage(QWidget* made)
{
    auto* page = qobject_cast<CEditor*>(made);
    if (page == nullptr)
        return;
    NS_Utilities::adjustFont(page);
    MainEditorIEditorExtensions::installEventFilterTree(page, m_pageFilter);
    if (m_memory != nullptr) {
        // Read once, so that the page and the map get the same element. Both maps are filled
        // because bindElementPage compares part and element together.
        const int element = elementForBinding();
        page->attachMemAPI(m_memory);
        connect(page, SIGNAL(destroyed(QObject*)), this, SLOT(assignRelease(QObject*)));
        if (auto* elementPage = qobject_cast<CElementEditor*>(page)) {
            elementPage->setPartElement(m_part, element);
            m_partMap.insert(page, m_part);
            m_elementMap.insert(page, element);
        }
    }
    updateEditFlag();
    if (m_compare)
        page->setTranslucent(true);
}

void TreePart::bindPartPage(QObject* object, bool force)
{
    auto* page = qobject_cast<CPartEditor*>(object);
    if (m_memory == nullptr || page == nullptr)
        return;
    // The contains() test is needed because value() gives 0 for a missing key: a page never bound
    // would otherwise look bound to part 0.
    if (!force && m_partMap.contains(page) && m_partMap.value(page) == m_part)
        return;
    // Registration may already have made this connection. The unique form avoids a second one and
    // still covers a page that was registered without memory.
    connect(page, SIGNAL(destroyed(QObject*)), this, SLOT(assignRelease(QObject*)), Qt::UniqueConnection);
    page->setPart(m_part);
    // Counts only bindings really carried out, not the calls that returned early.
    ++m_pageBinds;
    m_partMap.insert(page, m_part);
}

void TreePart::bindElementPage(QObject* object, bool force)
{
    auto* page = qobject_cast<CElementEditor*>(object);
    if (m_memory == nullptr || page == nullptr)
        return;
    // The binding is skipped only when both numbers match. A page bound to part 2, element 3 is
    // bound again for part 2, element 4, and likewise for part 1, element 3.
    const int element = elementForBinding();
    if (!force && m_partMap.contains(page) && m_partMap.value(page) == m_part && m_elementMap.contains(page) &&
        m_elementMap.value(page) == element)
        return;
    connect(page, SIGNAL(destroyed(QObject*)), this, SLOT(assignRelease(QObject*)), Qt::UniqueConnection);
    page->setPartElement(m_part, element);
    ++m_pageBinds;
    m_partMap.insert(page, m_part);
    m_elementMap.insert(page, element);
}

void TreePart::rebindCurrentPage()
{
    CEditor* page = m_currentPage.data();
    if (page == nullptr)
        return;
    // Holds the page's updates until the method returns, so the page does not redraw in the middle
    // of a binding.
    CEditorUpdateLocker locker(page);
    // The element test comes first, so that a page that is an element editor is bound with its
    // element and not just with its part.
    if (qobject_cast<CElementEditor*>(page) != nullptr)
        bindElementPage(page, false);
    else if (qobject_cast<CPartEditor*>(page) != nullptr)
        bindPartPage(page, false);
}

void TreePart::handToWindow(bool again)
{
    if (m_window == nullptr)
        return;
    updateEditFlag();
    if (auto* partPage = qobject_cast<CPartEditor*>(m_currentPage.data())) {
        // The page chosen again (the release of the click that chose it)
        // while the window shows it for this voice kind: setting the kind
        // once more would only paint the whole page again.
        const bool asShown = again && m_window->currentPage() == partPage && partPage->isDrumVoice() == m_drumVoice;
        if (!asShown)
            partPage->setVoiceMode(m_drumVoice);
    }
    // The page may be null here, for an unknown number or a page that could not be made, and the
    // window is told of that too.
    m_window->edit(m_currentPage.data());
}

void TreePart::showPartCommonPage(int kind)
{
    // An inactive tree may have its buttons changed, but it must not replace the page the window
    // is showing.
    if (!m_active)
        return;
    bool again = true;
    // A null page counts as new each time, so a page that could not be created earlier is tried
    // again at the next choice.
    if (m_currentPage == nullptr || m_shownTab != TabPartCommon || m_partCommonPage != kind) {
        again = false;
        m_shownTab = TabPartCommon;
        m_partCommonPage = kind;
        static constexpr PageKind kinds[] = {PageKind::PartCommonGeneral, PageKind::PartCommonArpeggiator,
                                             PageKind::PartCommonControlSet, PageKind::PartCommonLFO,
                                             PageKind::PartCommonEffect};
        CRadioButton* entries[] = {selectPartCommonGeneral, selectPartCommonArpeggiator, selectPartCommonControlSet,
                                   selectPartCommonLFO, selectPartCommonEffect};
        // An unknown number passes null ends to the line and clears the page instead of indexing
        // past the lists.
        const bool known = kind >= 0 && kind < 5;
        drawConnectLine(known ? (m_drumVoice ? selectDrumPartCommon : selectNormalPartCommon) : nullptr,
                        known ? entries[kind] : nullptr);
        m_currentPage = known ? createPage(kinds[kind]) : nullptr;
        // The page may have been made for another part, since setPart rebinds only the page
        // current at that time.
        rebindCurrentPage();
    }
    handToWindow(again);
}

void TreePart::showElementPage(int group)
{
    if (!m_active)
        return;
    QWidget* entry = nullptr;
    // Updated before the page is created or bound, because elementForBinding reads it.
    m_currentElement = currentElement(&entry);
    bool again = true;
    // The item button is compared as well as the group. Going from the first to the fifth element
    // within group 0 keeps the same page object but moves the line and binds the page to element
    // 4.
    if (m_currentPage == nullptr || entry != m_currentElementButton || m_shownTab != TabElement ||
        m_elementGroup != group) {
        again = false;
        m_currentElementButton = entry;
        m_shownTab = TabElement;
        m_elementGroup = group;
        // Groups 1 and 2 do not pass this test; showFilterPage and showAmplitudePage serve them.
        const bool known = group == 0 || group == 3;
        drawConnectLine(known ? entry : nullptr,
                        group == 0 ? selectElementOscillatorPitch : (group == 3 ? selectElementLFOEQ : nullptr));
        m_currentPage =
            known ? createPage(group == 0 ? PageKind::ElementOscillatorPitch : PageKind::ElementLFOEQ) : nullptr;
        rebindCurrentPage();
    }
    handToWindow(again);
}

// Works as showElementPage does, for group 1, and also compares the sub-page number: 0 is the type
// page and 1 the scale page.
void TreePart::showFilterPage(int kind)
{
    if (!m_active)
        return;
    QWidget* entry = nullptr;
    m_currentElement = currentElement(&entry);
    bool again = true;
    if (m_currentPage == nullptr || entry != m_currentElementButton || m_shownTab != TabElement ||
        m_elementGroup != 1 || m_filterPage != kind) {
        again = false;
        m_currentElementButton = entry;
        m_shownTab = TabElement;
        m_elementGroup = 1;
        m_filterPage = kind;
        const bool known = kind == 0 || kind == 1;
        // The line ends at the filter group's item whichever sub-page is open.
        drawConnectLine(known ? entry : nullptr, known ? selectElementFilter : nullptr);
        m_currentPage =
            known ? createPage(kind == 0 ? PageKind::ElementFilterTypeFEG : PageKind::ElementFilterScale) : nullptr;
        rebindCurrentPage();
    }
    handToWindow(again);
}

void TreePart::showAmplitudePage(int kind)
{
    if (!m_active)
        return;
    QWidget* entry = nullptr;
    m_currentElement = currentElement(&entry);
    bool again = true;
    if (m_currentPage == nullptr || entry != m_currentElementButton || m_shownTab != TabElement ||
        m_elementGroup != 2 || m_amplitudePage != kind) {
        again = false;
        m_currentElementButton = entry;
        m_shownTab = TabElement;
        // Group 2 with its own sub-page number, so the filter and amplitude groups each remember
        // their last page.
        m_elementGroup = 2;
        m_amplitudePage = kind;
        const bool known = kind == 0 || kind == 1;
        drawConnectLine(known ? entry : nullptr, known ? selectElementAmplitude : nullptr);
        m_currentPage =
            known ? createPage(kind == 0 ? PageKind::ElementAmplitudeLevelPanAEG : PageKind::ElementAmplitudeScale)
                  : nullptr;
        rebindCurrentPage();
    }
    handToWindow(again);
}

void TreePart::showElementAllPage(int tab)
{
    if (!m_active)
        return;
    bool again = true;
    if (m_currentPage == nullptr || m_shownTab != tab) {
        again = false;
        m_shownTab = tab;
        // No single element is chosen here, so both ends are null.
        drawConnectLine(nullptr, nullptr);
        m_currentPage = tab == TabAll ? createPage(PageKind::ElementAll) : nullptr;
        rebindCurrentPage();
    }
    handToWindow(again);
}

// Returns the index of the checked element and, if asked, its button. For a drum voice it is 0
// with the drum key item. When no element is checked the index is also 0, but the button is null,
// which tells the two cases apart.
int TreePart::currentElement(QWidget** button) const
{
    if (m_drumVoice) {
        if (button != nullptr)
            *button = selectDrumKey;
        return 0;
    }
    const CRadioButton* elements[] = {selectElement1, selectElement2, selectElement3, selectElement4,
                                      selectElement5, selectElement6, selectElement7, selectElement8};
    for (int i = 0; i < 8; ++i)
        if (elements[i]->isChecked()) {
            if (button != nullptr)
                *button = const_cast<CRadioButton*>(elements[i]);
            return i;
        }
    if (button != nullptr)
        *button = nullptr;
    return 0;
}

// --- pictures, line, mark -----------------------------------------------

namespace {

// Turns "hurv_txt_inf_lfo_off.png" into "hurv_txt_inf_lfo_on.png" and back. A name already in the
// wanted form, or an empty one, comes out unchanged.
QString switched(QString name, bool on)
{
    return on ? name.replace(QStringLiteral("_off"), QStringLiteral("_on"))
              : name.replace(QStringLiteral("_on"), QStringLiteral("_off"));
}

} // namespace

void TreePart::switchItemImage(CRadioButton* button, bool on, bool shown)
{
    if (button == nullptr)
        return;
    const QString name = switched(m_imageNames.value(button), on);
    // Skips loading and setting the picture when neither name nor visibility has changed. The
    // first call always goes on, since m_shown has no entry for the button yet.
    if (m_shown.contains(button) && m_shown.value(button) == shown && name == m_imageNames.value(button))
        return;
    // A hidden item gets an empty picture, but its on or off name is still recorded below.
    button->setCombinedImage(shown ? NS_Widgets::widgetImage(kImageFolder + name) : QPixmap());
    m_imageNames.insert(button, name);
    m_shown.insert(button, shown);
}

void TreePart::switchFrameImage(CBgFrame* frame, bool on, bool shown)
{
    if (frame == nullptr)
        return;
    const QString name = switched(m_imageNames.value(frame), on);
    if (m_shown.contains(frame) && m_shown.value(frame) == shown && name == m_imageNames.value(frame))
        return;
    // Takes the second band of the image, one frame height down: for a frame 20 pixels high, rows
    // 20 to 39.
    frame->setBackgroundPixmap(
        shown ? NS_Widgets::widgetImage(kImageFolder + name).copy(0, frame->height(), frame->width(), frame->height())
              : QPixmap());
    m_imageNames.insert(frame, name);
    m_shown.insert(frame, shown);
}

void TreePart::switchLabelImage(CExpress* label, bool on, bool shown)
{
    if (label == nullptr)
        return;
    const QString name = switched(m_imageNames.value(label), on);
    if (m_shown.contains(label) && m_shown.value(label) == shown && name == m_imageNames.value(label))
        return;
    // Unlike the other two, a label is never blanked. The flag chooses the band instead: the upper
    // one from y = 0, or the lower one from y = height.
    label->setBackgroundPixmap(NS_Widgets::widgetImage(kImageFolder + name)
                                   .copy(0, shown ? label->height() : 0, label->width(), label->height()));
    m_imageNames.insert(label, name);
    m_shown.insert(label, shown);
}

void TreePart::drawConnectLine(QWidget* from, QWidget* to)
{
    // The old ends are kept before the members change, because the drawing needs both the line
    // that goes and the one that comes.
    const ConnectLine::Ends before{m_lineStart, m_lineEnd};
    const ConnectLine::Ends now = ConnectLine::between(this, from, to);
    m_lineStart = now.start;
    m_lineEnd = now.end;
    ConnectLine::draw(this, m_lineOverlay.data(), before, now);
}

void TreePart::showItemMark(QWidget* widget, const QRect& area)
{
    if (widget == nullptr || m_itemMark == nullptr)
        return;
    // An invalid area means the whole widget.
    const QSize markSize = area.isValid() ? area.size() : widget->size();
    // At least 2 by 2 pixels, so that the pixmap is never null and the rectangle below has no
    // negative size.
    QPixmap picture(markSize.expandedTo(QSize(2, 2)));
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setPen(QPen(NS_Utilities::createConversionColor(QColor(255, 255, 255, 255), colorConversionHue()), 1));
        // An outline drawn with a one-pixel pen covers one pixel more than its given size. For a
        // width of 20 the call passes 18 and covers pixels 0 to 18, inside the picture.
        painter.drawRect(0, 0, picture.width() - 2, picture.height() - 2);
    }
    // mapTo needs the tree to be an ancestor of the widget.
    const QPoint origin = widget->mapTo(this, area.isValid() ? area.topLeft() : QPoint(0, 0));
    m_itemMark->setGeometry(QRect(origin, picture.size()));
    m_itemMark->setPixmap(picture);
    m_itemMark->raise();
    m_itemMark->show();
    m_itemMark->repaint();
    // A mark shown while another is still up gets its full time. The old timer must be stopped
    // first, or its id would be lost and it would go on firing.
    killTimerId();
    m_itemMarkTimer = startTimer(kItemMarkMs);
}

void TreePart::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_itemMarkTimer) {
        // Qt timers repeat, so this one is stopped at its first event.
        killTimerId();
        if (m_itemMark != nullptr)
            m_itemMark->hide();
        return;
    }
    CBgFrame::timerEvent(event);
}

// --- keys and wheel -----------------------------------------------------

CRadioButton* TreePart::firstChecked(std::initializer_list<CRadioButton*> buttons)
{
    for (CRadioButton* button : buttons)
        if (button != nullptr && button->isChecked())
            return button;
    return nullptr;
}

// Moves the keyboard focus between the levels of the tree: left to the parent item, right to the
// checked item below. It sets only focus and copy target and shows no page. True tells eventFilter
// to swallow the key; false leaves it to the button.
bool TreePart::navigate(QObject* watched, int key)
{
    const auto isOneOf = [&](std::initializer_list<QObject*> list) {
        for (QObject* item : list)
            if (item == watched)
                return true;
        return false;
    };
    const std::initializer_list<QObject*> partCommonPages = {selectPartCommonGeneral, selectPartCommonArpeggiator,
                                                             selectPartCommonControlSet, selectPartCommonLFO,
                                                             selectPartCommonEffect};
    const std::initializer_list<QObject*> elements = {selectElement1, selectElement2, selectElement3, selectElement4,
                                                      selectElement5, selectElement6, selectElement7, selectElement8};
    const std::initializer_list<QObject*> groups = {selectElementOscillatorPitch, selectElementFilter,
                                                    selectElementAmplitude, selectElementLFOEQ};
    QWidget* target = nullptr;
    if (key == Qt::Key_Left) {
        if (isOneOf(partCommonPages)) {
            m_copyTarget = CopyPartCommon;
            target = m_drumVoice ? selectDrumPartCommon : selectNormalPartCommon;
        } else if (isOneOf(elements)) {
            target = selectNormalElement;
        } else if (isOneOf(groups)) {
            m_copyTarget = CopyElement;
            // A drum voice has one drum key item in place of the eight elements.
            target = m_drumVoice ? static_cast<QWidget*>(selectDrumKey)
                                 : firstChecked({selectElement1, selectElement2, selectElement3, selectElement4,
                                                 selectElement5, selectElement6, selectElement7, selectElement8});
        } else if (isOneOf({selectElementFilterTypeFEG, selectElementFilterScale, selectDrumKeyFilterTypeFEG})) {
            target = selectElementFilter;
        } else if (isOneOf({selectElementAmplitudeLevelPanAEG, selectElementAmplitudeScale,
                            selectDrumKeyAmplitudeLevelPanAEG})) {
            target = selectElementAmplitude;
        } else {
            return false;
        }
    } else if (key == Qt::Key_Right) {
        if (isOneOf({selectNormalPartCommon, selectDrumPartCommon})) {
            m_copyTarget = CopyPartCommonPage;
            target = firstChecked({selectPartCommonGeneral, selectPartCommonArpeggiator, selectPartCommonControlSet,
                                   selectPartCommonLFO, selectPartCommonEffect});
        } else if (watched == selectNormalElement) {
            target = firstChecked({selectElement1, selectElement2, selectElement3, selectElement4, selectElement5,
                                   selectElement6, selectElement7, selectElement8});
        } else if (watched == selectDrumKey || isOneOf(elements)) {
            m_copyTarget = CopyElementPage;
            target = firstChecked(
                {selectElementOscillatorPitch, selectElementFilter, selectElementAmplitude, selectElementLFOEQ});
        } else if (watched == selectElementFilter && !m_drumVoice) {
            target = firstChecked({selectElementFilterTypeFEG, selectElementFilterScale});
        } else if (watched == selectElementAmplitude && !m_drumVoice) {
            target = firstChecked({selectElementAmplitudeLevelPanAEG, selectElementAmplitudeScale});
        } else {
            return false;
        }
    } else {
        return false;
    }
    // Nothing on the wanted level is checked, so there is nowhere to go and the key is passed on.
    if (target == nullptr)
        return false;
    target->setFocus(Qt::OtherFocusReason);
    return true;
}

bool TreePart::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && watched == selectDrumKey) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // The spin button gets an event of its own with the same values, so that its handling does
        // not change the accepted state of the original. The original then continues to the drum
        // key item.
        QWheelEvent copy(wheel->position(), wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                         wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted());
        QCoreApplication::sendEvent(spinDrumKey, &copy);
        return false;
    }
    // Keys other than left and right come back as false, so the button handles them itself.
    if (event->type() == QEvent::KeyPress)
        return navigate(watched, static_cast<QKeyEvent*>(event)->key());
    return CBgFrame::eventFilter(watched, event);
}

// --- saved state --------------------------------------------------------

bool TreePart::saveState(char* block, int size)
{
    if (block == nullptr || size < kStateBytes)
        return false;
    keepEffectSelection();
    int effect = m_keptEffectSelection;
    // An existing effect page is asked even when it is not the one shown, and its valid answer
    // goes before the kept value.
    if (CEditor* page = this->page(PageKind::PartCommonEffect)) {
        const QVariant current = page->property("effectSelection");
        if (current.isValid())
            effect = current.toInt();
    }
    // The order is the block's format: seven 4-byte numbers, 28 bytes, with the element group at
    // offset 8 and the effect selection at 24. restoreState reads them by the same positions, so
    // both must change together.
    const std::int32_t values[] = {m_shownTab,      m_partCommonPage, m_elementGroup, m_filterPage,
                                   m_amplitudePage, m_currentElement, effect};
    for (int i = 0; i < 7; ++i)
        writeInt(block + 4 * i, values[i]);
    return true;
}

bool TreePart::restoreState(const char* block, int size)
{
    if (block == nullptr || size < kStateBytes)
        return false;
    // The whole block is read before any button is touched.
    std::int32_t v[7];
    for (int i = 0; i < 7; ++i)
        v[i] = readInt(block + 4 * i);
    // Checks a button silently; the selection is applied once, further down. The former blocking
    // state is put back rather than simply cleared. Null is accepted, so an unknown tab number
    // changes nothing.
    const auto check = [](CRadioButton* button) {
        if (button == nullptr)
            return;
        const bool blocked = button->blockSignals(true);
        button->setChecked(true);
        button->blockSignals(blocked);
    };
    if (v[0] != m_shownTab) {
        // Tab 2, all elements, has no item in the drum layout and is ignored there.
        if (m_drumVoice)
            check(v[0] == 0 ? selectDrumPartCommon : (v[0] == 1 ? selectDrumKey : nullptr));
        else
            check(v[0] == 0   ? selectNormalPartCommon
                  : v[0] == 1 ? selectNormalElement
                  : v[0] == 2 ? selectNormalElementAll
                              : nullptr);
    }
    CRadioButton* pages[] = {selectPartCommonGeneral, selectPartCommonArpeggiator, selectPartCommonControlSet,
                             selectPartCommonLFO, selectPartCommonEffect};
    // The block may hold any number, so each index is checked against its list before use; one out
    // of range leaves the present choice.
    if (v[1] != m_partCommonPage && v[1] >= 0 && v[1] < 5)
        check(pages[v[1]]);
    CRadioButton* groups[] = {selectElementOscillatorPitch, selectElementFilter, selectElementAmplitude,
                              selectElementLFOEQ};
    if (v[2] != m_elementGroup && v[2] >= 0 && v[2] < 4)
        check(groups[v[2]]);
    CRadioButton* elements[] = {selectElement1, selectElement2, selectElement3, selectElement4,
                                selectElement5, selectElement6, selectElement7, selectElement8};
    if (v[5] != m_currentElement && v[5] >= 0 && v[5] < 8)
        check(elements[v[5]]);
    if (v[3] != m_filterPage && (v[3] == 0 || v[3] == 1))
        check(v[3] == 0 ? selectElementFilterTypeFEG : selectElementFilterScale);
    if (v[4] != m_amplitudePage && (v[4] == 0 || v[4] == 1))
        check(v[4] == 0 ? selectElementAmplitudeLevelPanAEG : selectElementAmplitudeScale);
    // Brings the checked buttons into effect through the usual path, which also updates the
    // remembered numbers. An inactive tree keeps the buttons and applies them when it is next
    // selected.
    if (m_active)
        selected(true);
    // Comes after the selection, because that may call keepEffectSelection, which would overwrite
    // the restored value with the page's old one.
    if (v[6] != m_keptEffectSelection) {
        // A selection outside the effect blocks falls back to the first.
        m_keptEffectSelection = v[6] >= 0 && v[6] <= 5 ? v[6] : 0;
        // An effect page that exists is told at once; one created later gets the kept value in
        // createPage.
        if (CEditor* effect = page(PageKind::PartCommonEffect))
            passEffectSelection(effect, m_keptEffectSelection);
    }
    return true;
}
