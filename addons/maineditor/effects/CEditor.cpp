/*
 * Binds a page's widget tree to the document, watches the editor mode and lays the compare veil. A
 * plain page binds as soon as memory is attached, while part and element pages only store the
 * memory and bind once their indexes are set. The veil keeps no flag of its own: the overlay
 * label's visibility is the state, and re-binding reads it to decide whether to cover the page
 * again. Painting is suspended by a nesting count that showing the page resets.
 */
#include "addons/maineditor/effects/CEditor.h"

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/utilities/Pictures.h"
#include "widgets/CExpress.h"
#include "widgets/WidgetImages.h"

#include <QLabel>
#include <QPixmap>
#include <QShowEvent>

namespace {

struct LedPlace {
    int x;
    const char* image;
};

// kAll, kGlobal, kMulti, kVoice: 9 x 9 at y 2.
constexpr LedPlace kLeds[] = {
    {498, ":/img/editor/hurv_led_editflag_f_l.png"},
    {487, ":/img/editor/hurv_led_editflag_g_l.png"},
    {476, ":/img/editor/hurv_led_editflag_m_l.png"},
    {465, ":/img/editor/hurv_led_editflag_v_l.png"},
};
// Indexed directly by EditFlagLed, so rows and enumerators must keep the same order: LedMulti is 2
// and takes the lamp at x 476.
static_assert(std::size(kLeds) == 4);

} // namespace

CEditor::CEditor(MainEditorIEditorExtensions* mainWindow)
    : CBgFrame(nullptr, nullptr)
    , m_mainWindow(mainWindow)
    , m_overlay(new QLabel(this))
{
    m_overlay->hide();
}

N4VIMemAPI* CEditor::coreMemory() const
{
    // A null memory also casts to null, so callers need this one test for both "none" and "not the
    // core's".
    return dynamic_cast<N4VIMemAPI*>(m_memory);
}

void CEditor::attachMemAPI(IMemAPI* memory)
{
    // Must come before coreMemory(), which casts the stored pointer and not the argument.
    m_memory = memory;
    if (N4VIMemAPI* core = coreMemory())
        core->bindWidgetTree(this, -1, -1, -1);
    attachWithoutBinding(memory);
}

void CEditor::attachWithoutBinding(IMemAPI* memory)
{
    m_memory = memory;
    if (m_memory != nullptr) {
        // A second attach replaces the watcher, so the mode slot runs once
        // per change however often the page was attached.
        CSimpleNotifier* previous = m_modeNotifier;
        // The slot is named by text, in the form Qt's SLOT macro produces (1 marks a slot), so
        // renaming updateMode() means changing this string too; the compiler will not notice.
        m_modeNotifier = CSimpleNotifier::Create(*m_memory, this, QStringLiteral("00kEditorState/kMode"), 0,
                                                 "1updateMode()", previous, nullptr);
    }
    updateMode();
}

void CEditor::refresh()
{
}

void CEditor::setTranslucent(bool on)
{
    m_overlay->hide();
    if (on) {
        // Sized to the page as it is now; a later resize does not stretch the veil until it is
        // laid again.
        m_overlay->setGeometry(0, 0, width(), height());
        m_overlay->raise();
        const int kind = m_mainWindow != nullptr ? m_mainWindow->compareKind() : 0;
        // Kind 1 alone picks the Voice colour; any other kind, or having no main window, gives the
        // Mixing colour.
        const QColor base = kind == 1 ? voiceCompareColor() : mixingCompareColor();
        // At least 1 x 1, since a pixmap with a zero side is null and could not be filled.
        QPixmap veil(size().expandedTo(QSize(1, 1)));
        veil.fill(NS_Utilities::createConversionColor(base, colorConversionHue()));
        m_overlay->setPixmap(veil);
        m_overlay->show();
    }
    if (m_mainWindow != nullptr)
        m_mainWindow->setEventFilterInArea(this, on, QRect());
}

bool CEditor::canCopy()
{
    return false;
}

bool CEditor::canPaste()
{
    return false;
}

void CEditor::copy()
{
}

void CEditor::paste()
{
}

void CEditor::suspendUpdate()
{
    setUpdatesEnabled(false);
}

void CEditor::restartUpdate()
{
    setUpdatesEnabled(true);
}

void CEditor::widgetShowHide()
{
}

void CEditor::updateMode()
{
    // Without a watcher the last mode stands, which is false on a new page.
    if (m_modeNotifier != nullptr)
        m_voiceMode = m_modeNotifier->getValue() == 0;
}

void CEditor::lockUpdate()
{
    // Two nested locks and their unlocks take the count through 1, 2, 1, 0, with one suspend and
    // one restart.
    if (m_updateLockCount > 0) {
        ++m_updateLockCount;
        return;
    }
    m_updateLockCount = 1;
    suspendUpdate();
}

void CEditor::unlockUpdate()
{
    if (m_updateLockCount > 1) {
        --m_updateLockCount;
        return;
    }
    m_updateLockCount = 0;
    restartUpdate();
    repaint();
}

void CEditor::showEvent(QShowEvent* event)
{
    // Drops locks still held when the page appears, so it cannot come up frozen. Their later
    // unlocks find the count at 0 and merely restart and repaint.
    m_updateLockCount = 0;
    restartUpdate();
    CBgFrame::showEvent(event);
}

CExpress* CEditor::editFlagLed(EditFlagLed which)
{
    // A reference into the array, so the assignment below stores the new lamp and later requests
    // return the same one.
    CExpress*& led = m_editFlagLeds[which];
    if (led == nullptr) {
        led = new CExpress(this);
        led->setGeometry(kLeds[which].x, 2, 9, 9);
        led->setBackgroundPixmap(NS_Widgets::widgetImage(QString::fromLatin1(kLeds[which].image)));
        led->hide();
    }
    return led;
}

CExpress* CEditor::editFlagLedAll()
{
    return editFlagLed(LedAll);
}

CExpress* CEditor::editFlagLedGlobal()
{
    return editFlagLed(LedGlobal);
}

CExpress* CEditor::editFlagLedMulti()
{
    return editFlagLed(LedMulti);
}

CExpress* CEditor::editFlagLedVoice()
{
    return editFlagLed(LedVoice);
}

CPartEditor::CPartEditor(MainEditorIEditorExtensions* mainWindow)
    : CEditor(mainWindow)
{
}

void CPartEditor::attachMemAPI(IMemAPI* memory)
{
    // Not CEditor's: a part page is bound by the setPart that follows.
    attachWithoutBinding(memory);
}

void CPartEditor::setPart(int part)
{
    m_part = part;
    if (N4VIMemAPI* core = coreMemory())
        core->bindWidgetTreePart(this, part);
    recoverTranslucent();
}

void CPartEditor::assignPart(int part)
{
    m_part = part;
    recoverTranslucent();
}

QList<QString> CPartEditor::copyExcludeList()
{
    return {};
}

QList<QString> CPartEditor::pasteExcludeList()
{
    return {};
}

void CPartEditor::updateVoiceType()
{
}

void CPartEditor::setVoiceMode(bool drumVoice)
{
    // Stored before the hook runs, so an override can already read isDrumVoice().
    m_drumVoice = drumVoice;
    updateVoiceType();
}

void CPartEditor::recoverTranslucent()
{
    // Asks relative to the page, so a veil counts as up even while the page itself is off screen,
    // where isVisible() would say no.
    if (overlay()->isVisibleTo(this))
        setTranslucent(true);
}

CElementEditor::CElementEditor(MainEditorIEditorExtensions* mainWindow)
    : CPartEditor(mainWindow)
{
}

void CElementEditor::setPart(int part)
{
    // Goes through the virtual setPartElement, so a page that overrides it also sees plain part
    // changes.
    setPartElement(part, m_element);
}

void CElementEditor::setPartElement(int part, int element)
{
    m_part = part;
    m_element = element;
    if (N4VIMemAPI* core = coreMemory())
        core->bindWidgetTreePartElement(this, part, element);
    recoverTranslucent();
}

CEditorUpdateLocker::CEditorUpdateLocker(CEditor* page)
    : m_page(page)
{
    // The page is held by a bare pointer and must outlive the locker; a null page makes both ends
    // do nothing.
    if (m_page != nullptr)
        m_page->lockUpdate();
}

CEditorUpdateLocker::~CEditorUpdateLocker()
{
    if (m_page != nullptr)
        m_page->unlockUpdate();
}
