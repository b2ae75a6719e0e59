/*
 * Turns Qt input, timer ticks and paint requests into calls on the GUI editor, and carries
 * parameter values between the effect and the memory. Handlers for input first store the pointer,
 * button and modifier state in members, then build an EventScope over it and pass that on. Edits
 * arrive in writeParameter, which decides from the last written slot whether an undo snapshot is
 * due; memory values arrive through the numbered slots and parameterChanged. A derived class has
 * to set m_effect, m_storage and m_guiEditor before it attaches the memory and watchers, since
 * those calls hand nothing over later.
 */
#include "addons/effects/host/KilnEditor.h"

#include "addons/effects/framework/JCanvas.h"
#include "addons/effects/framework/JEffect.h"
#include "addons/effects/framework/JEvent.h"
#include "addons/effects/framework/JGuiEditor.h"
#include "addons/effects/framework/JN4VCanvasImp.h"
#include "addons/effects/framework/JN4VEventImp.h"
#include "addons/effects/framework/JN4VParameterStorage.h"
#include "addons/effects/framework/JPane.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/IMemAPI.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QWheelEvent>

#include <utility>

namespace {

struct KeyRow {
    int qtKey;
    std::int32_t code;
};

// The editor framework's key codes; every other key is 0.
constexpr KeyRow kKeyCodes[] = {
    {Qt::Key_Backspace, 1}, {Qt::Key_Clear, 2},     {Qt::Key_Delete, 3}, {Qt::Key_End, 4},     {Qt::Key_Enter, 5},
    {Qt::Key_Escape, 6},    {Qt::Key_Help, 7},      {Qt::Key_Home, 8},   {Qt::Key_Insert, 9},  {Qt::Key_PageDown, 10},
    {Qt::Key_PageUp, 11},   {Qt::Key_Return, 12},   {Qt::Key_Space, 13}, {Qt::Key_Tab, 14},    {Qt::Key_Left, 15},
    {Qt::Key_Up, 16},       {Qt::Key_Right, 17},    {Qt::Key_Down, 18},  {Qt::Key_0, 19},      {Qt::Key_1, 20},
    {Qt::Key_2, 21},        {Qt::Key_3, 22},        {Qt::Key_4, 23},     {Qt::Key_5, 24},      {Qt::Key_6, 25},
    {Qt::Key_7, 26},        {Qt::Key_8, 27},        {Qt::Key_9, 28},     {Qt::Key_Equal, 29},  {Qt::Key_Plus, 30},
    {Qt::Key_Minus, 31},    {Qt::Key_Asterisk, 32}, {Qt::Key_Slash, 33}, {Qt::Key_Period, 34}, {Qt::Key_Comma, 35},
    {Qt::Key_F1, 36},       {Qt::Key_F2, 37},       {Qt::Key_F3, 38},    {Qt::Key_F4, 39},     {Qt::Key_F5, 40},
    {Qt::Key_F6, 41},       {Qt::Key_F7, 42},       {Qt::Key_F8, 43},    {Qt::Key_F9, 44},     {Qt::Key_F10, 45},
    {Qt::Key_F11, 46},      {Qt::Key_F12, 47},      {Qt::Key_F13, 48},   {Qt::Key_F14, 49},    {Qt::Key_F15, 50},
    {Qt::Key_F16, 51},
};
// With codes running from 1 without gaps, 51 rows also fix the last code at 51. Adding a key means
// changing this number too.
static_assert(std::size(kKeyCodes) == 51);

// Checks at compile time that row i holds code i + 1, for example Qt::Key_Tab at index 13 with
// code 14. A row inserted in the middle or two swapped rows stop the build.
constexpr bool codesRunFromOne()
{
    for (std::size_t i = 0; i < std::size(kKeyCodes); ++i) {
        if (kKeyCodes[i].code != static_cast<std::int32_t>(i) + 1) {
            return false;
        }
    }
    return true;
}
static_assert(codesRunFromOne());

// Wrap-around compare of two clock readings: a is before b.
bool earlier(std::int32_t a, std::int32_t b)
{
    // The subtraction is done unsigned so that it wraps instead of overflowing: a = 2147483647 and
    // b = -2147483648 differ by 1, so a is before b. Equal readings give false, and the answer
    // holds only for readings less than 2^31 apart.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b) - static_cast<std::uint32_t>(a)) > 0;
}

// The character a key passes: its text's first unit when it is Latin-1.
std::int32_t characterOf(const QKeyEvent* event)
{
    const QString text = event->text();
    // Keys such as the arrows carry no text, and at(0) must not be called on an empty string.
    if (text.isEmpty()) {
        return 0;
    }
    const char16_t unit = text.at(0).unicode();
    // 0xE9 passes as 233, while 0x0101 becomes 0 rather than being cut down to its low byte.
    return unit < 256 ? static_cast<std::int32_t>(unit) : 0;
}

} // namespace

// One framework event over the host's state at the time it is built.
class KilnEditor::EventScope {
public:
    // Button and modifier state is handed over here, so a handler must update those members before
    // it builds the scope.
    explicit EventScope(KilnEditor& host)
        : point{host.m_mouseX, host.m_mouseY}
        , imp(&host, &host.m_clock, &point, host.m_buttons, host.m_modifiers, host.m_clockOffset)
        , event(&imp)
    {
        // Kept for the gesture timing: timerEvent, wheelEvent and keyPressEvent read
        // m_lastEventTime and so must build their scope first.
        host.m_lastEventTime = event.getTime();
    }
    std::uint32_t time() const { return static_cast<std::uint32_t>(event.getTime()); }

    // The declaration order matters: members are initialised in this order, imp is given the
    // address of point, and event that of imp.
    JPoint point;
    JN4VEventImp imp;
    JEvent event;
};

KilnEditor::KilnEditor(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_wrapper(this)
{
    // The name is set before setupUi, which fills in the form's own name only when the widget has
    // none yet.
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    setupUi(this);
    m_clock.start();
}

// Runs before the members go, so the memory pointer and the watchers can still be used here. A
// derived class's override of releaseCanvas is no longer reached from this destructor.
KilnEditor::~KilnEditor()
{
    hideInformation();
    // A watcher outliving the storage must not reach it.
    for (QMetaObject::Connection& connection : m_notifierDeaths) {
        // Qt would drop these connections by itself only in the QObject destructor, after this
        // class's members are gone. The lambda's own test of m_storage would not help, as nothing
        // here sets it to null.
        QObject::disconnect(connection);
    }
    // An editor class that did not release its canvas still frees it.
    releaseCanvas();
}

void KilnEditor::setEditorSize(int width, int height)
{
    // Frees the canvas of an earlier call, so the size can be set again without a leak.
    releaseCanvas();
    m_canvas = new JN4VOnscreenCanvasImp(JRect{0, 0, width, height});
    resize(width, height);
    // Repeated calls keep the one running timer. startTimer returns 0 on failure, so a later call
    // then tries again.
    if (m_timerId == 0) {
        m_timerId = startTimer(kIdleInterval);
    }
    setFocusPolicy(Qt::ClickFocus);
}

// Clearing the pointer makes a second call harmless, as when a derived destructor calls this and
// the base destructor follows.
void KilnEditor::releaseCanvas()
{
    delete m_canvas;
    m_canvas = nullptr;
}

void KilnEditor::setMemAPI(IMemAPI* memory)
{
    m_memapi = memory;
    if (m_storage != nullptr) {
        m_storage->setMemory(memory);
    }
}

// The array holds QPointers, so a watcher that was deleted elsewhere reads as null here, just like
// a slot outside 0..15.
CSimpleNotifier* KilnEditor::notifier(int slot) const
{
    if (slot < 0 || slot >= kSlotCount) {
        return nullptr;
    }
    return m_notifiers[static_cast<std::size_t>(slot)].data();
}

void KilnEditor::setNotifier(int slot, CSimpleNotifier* notifier)
{
    if (slot < 0 || slot >= kSlotCount) {
        return;
    }
    const auto at = static_cast<std::size_t>(slot);
    // Without this, the later deletion of the old watcher would unbind the new one from the
    // storage. Disconnecting an empty connection does nothing.
    QObject::disconnect(m_notifierDeaths[at]);
    m_notifiers[at] = notifier;
    // With the slot forgotten, the next showParameterInformation over its control reports the new
    // watcher instead of returning early as unchanged.
    if (m_infoIndex == slot) {
        m_infoIndex = -1;
    }
    if (m_storage == nullptr) {
        return;
    }
    m_storage->setBinding(slot, notifier);
    if (notifier != nullptr) {
        // A watcher deleted by someone else leaves the storage unbound.
        m_notifierDeaths[at] = connect(notifier, &QObject::destroyed, this, [this, slot] {
            if (m_storage != nullptr) {
                m_storage->setBinding(slot, nullptr);
            }
        });
    }
    refreshRange(slot);
}

void KilnEditor::refreshRange(int slot)
{
    if (m_storage == nullptr || !m_storage->updateRangeFromMemory(slot)) {
        return;
    }
    // A local copy, because the command takes the parameter index by address; it is the
    // parameter's index and not the slot's.
    std::int32_t index = m_storage->getParameterForSlot(slot);
    m_wrapper.editorCommand(JEffectQuery::ParameterInfo, &index);
}

void KilnEditor::parameterChanged(int slot, int value)
{
    if (m_storage == nullptr || m_effect == nullptr || slot < 0 || slot >= kSlotCount) {
        return;
    }
    const std::int32_t index = m_storage->getParameterForSlot(slot);
    // A slot to which no parameter is bound ends here.
    if (index < 0 || index >= m_storage->getParameterCount()) {
        return;
    }
    // The range is brought up to date first, because the value is normalised against it next.
    refreshRange(slot);
    m_effect->setParameterAutomated(index, m_storage->toNormalised(index, static_cast<float>(value)));
    updateIfNeeded();
}

void KilnEditor::writeParameter(std::int32_t slot, std::int32_t value)
{
    // notifier checks the range, so slots such as -1 or 16 end at the null test.
    CSimpleNotifier* watcher = notifier(slot);
    if (watcher == nullptr || m_memapi == nullptr) {
        return;
    }
    // An unchanged value costs no undo step. This also stops a value that came from the memory,
    // should the effect pass it back.
    if (value == watcher->getValue()) {
        return;
    }
    // The snapshot is taken before setValue so that it holds the old value. Within one gesture,
    // writes to slots 0, 0, 2 and 0 take three snapshots, because only the last slot is
    // remembered.
    if (slot != m_lastWrittenIndex) {
        m_lastWrittenIndex = slot;
        m_memapi->MAPI_addUndoSnapshot(watcher);
    }
    watcher->setValue(value);
}

int KilnEditor::slotOfPane(const JPane* pane) const
{
    if (pane == nullptr || m_storage == nullptr) {
        return -1;
    }
    // The tag is the parameter index, which the storage maps to a slot; the two need not be equal.
    const std::int32_t tag = pane->getTag();
    if (tag < 0) {
        return -1;
    }
    const std::int32_t slot = m_storage->getSlotForParameter(tag);
    return slot >= 0 && slot < kSlotCount ? slot : -1;
}

void KilnEditor::hideInformation()
{
    if (m_infoIndex < 0 || m_infoIndex >= kSlotCount) {
        return;
    }
    // The watcher is fetched before the index is cleared. The index is cleared even when no call
    // can be made, so a deleted watcher leaves no stale slot behind.
    CSimpleNotifier* shown = notifier(m_infoIndex);
    m_infoIndex = -1;
    if (m_memapi != nullptr && shown != nullptr) {
        m_memapi->MAPI_hideInformation(shown);
    }
}

void KilnEditor::showParameterInformation(bool mouseInside)
{
    if (m_memapi == nullptr) {
        return;
    }
    if (!mouseInside) {
        hideInformation();
        return;
    }
    JPane* pane = nullptr;
    if (m_guiEditor != nullptr) {
        // A captured control wins, so during a drag its information stays up while the pointer
        // passes over others.
        pane = m_guiEditor->getCapturePane();
        if (pane == nullptr) {
            pane = m_guiEditor->getHoverPane();
        }
    }
    int slot = slotOfPane(pane);
    if (notifier(slot) == nullptr) {
        slot = -1; // a bound control without a watcher shows nothing
    }
    // The idle timer comes through here at every tick; this keeps it from announcing the same slot
    // again.
    if (slot == m_infoIndex) {
        return;
    }
    if (slot >= 0) {
        m_infoIndex = slot;
        m_memapi->MAPI_showInformation(notifier(slot));
    } else {
        hideInformation();
    }
}

void KilnEditor::languageChange()
{
    retranslateUi(this);
}

// The slot names count from 1 and the binding slots from 0, so parameter16Changed serves slot 15.
// Watchers may connect to these slots by name, so names and signatures have to stay.
void KilnEditor::parameter1Changed(int value)
{
    parameterChanged(0, value);
}
void KilnEditor::parameter2Changed(int value)
{
    parameterChanged(1, value);
}
void KilnEditor::parameter3Changed(int value)
{
    parameterChanged(2, value);
}
void KilnEditor::parameter4Changed(int value)
{
    parameterChanged(3, value);
}
void KilnEditor::parameter5Changed(int value)
{
    parameterChanged(4, value);
}
void KilnEditor::parameter6Changed(int value)
{
    parameterChanged(5, value);
}
void KilnEditor::parameter7Changed(int value)
{
    parameterChanged(6, value);
}
void KilnEditor::parameter8Changed(int value)
{
    parameterChanged(7, value);
}
void KilnEditor::parameter9Changed(int value)
{
    parameterChanged(8, value);
}
void KilnEditor::parameter10Changed(int value)
{
    parameterChanged(9, value);
}
void KilnEditor::parameter11Changed(int value)
{
    parameterChanged(10, value);
}
void KilnEditor::parameter12Changed(int value)
{
    parameterChanged(11, value);
}
void KilnEditor::parameter13Changed(int value)
{
    parameterChanged(12, value);
}
void KilnEditor::parameter14Changed(int value)
{
    parameterChanged(13, value);
}
void KilnEditor::parameter15Changed(int value)
{
    parameterChanged(14, value);
}
void KilnEditor::parameter16Changed(int value)
{
    parameterChanged(15, value);
}

// 0 cannot clash with a table row, since the codes start at 1.
std::int32_t KilnEditor::keyCode(int qtKey)
{
    for (const KeyRow& row : kKeyCodes) {
        if (row.qtKey == qtKey) {
            return row.code;
        }
    }
    return 0;
}

// The mask drops higher bits such as the keypad flag: Alt with keypad is 0x28000000, shifted 0x14,
// masked 4.
std::int32_t KilnEditor::modifierBits(Qt::KeyboardModifiers modifiers)
{
    // Shift, Control, Alt and Meta are Qt's bits 25 to 28.
    return static_cast<std::int32_t>((modifiers.toInt() >> 25) & 0xF);
}

// The bits are mapped one by one because Qt orders them differently: its right button is 2 and its
// middle button 4. Left with right is 3 in Qt and 5 here.
std::int32_t KilnEditor::buttonBits(Qt::MouseButtons buttons)
{
    std::int32_t bits = 0;
    if (buttons.testFlag(Qt::LeftButton)) {
        bits |= 1;
    }
    if (buttons.testFlag(Qt::MiddleButton)) {
        bits |= 2;
    }
    if (buttons.testFlag(Qt::RightButton)) {
        bits |= 4;
    }
    return bits;
}

std::int32_t KilnEditor::dialModeFor(int knobPreference)
{
    // 0 Circular, 1 Relative Circular, 2 Linear.
    return knobPreference == 1 || knobPreference == 2 ? knobPreference : 0;
}

std::int32_t KilnEditor::sliderModeFor(int sliderPreference)
{
    // 0 Jump, 1 Touch, 2 Ramp, 3 Relative.
    switch (sliderPreference) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 3;
    // Preference 3 lands here together with unknown values.
    default:
        return 0;
    }
}

// For events that bring no position of their own. The result can lie outside the widget or be
// negative.
void KilnEditor::takeCursorPosition()
{
    const QPoint local = mapFromGlobal(QCursor::pos());
    m_mouseX = local.x();
    m_mouseY = local.y();
}

void KilnEditor::updateIfNeeded()
{
    if (m_guiEditor != nullptr && m_guiEditor->needsRedraw()) {
        update();
    }
}

void KilnEditor::startGesture(std::int32_t eventTime)
{
    // After a pause past the deadline the next write takes a new snapshot, even on the same slot.
    if (earlier(m_gestureUntil, eventTime)) {
        m_lastWrittenIndex = -1;
    }
    // With a flash time of 1000 ms, an event at 5000 sets the deadline to 5501: one at 5501 still
    // belongs to the gesture, one at 5502 does not.
    m_gestureUntil = eventTime + QApplication::cursorFlashTime() / 2 + 1;
}

void KilnEditor::endGesture()
{
    m_lastWrittenIndex = -1;
    m_gestureUntil = 0;
}

void KilnEditor::passModes()
{
    if (m_memapi == nullptr || m_guiEditor == nullptr) {
        return;
    }
    const std::int32_t dial = dialModeFor(m_memapi->MAPI_knobMouseControl());
    // The sent modes start at -1, which neither mapping returns, so the first press hands both on.
    // The mapped modes are compared, so two preferences with the same mode cause no second call.
    if (dial != m_knobModeSent) {
        m_knobModeSent = dial;
        m_guiEditor->setDialMode(dial);
    }
    const std::int32_t slider = sliderModeFor(m_memapi->MAPI_sliderMouseControl());
    if (slider != m_sliderModeSent) {
        m_sliderModeSent = slider;
        m_guiEditor->setSliderMode(slider);
    }
}

void KilnEditor::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    takeCursorPosition();
    EventScope scope(*this);
    // The test for 0 is needed because nearly every time would count as later than a deadline of
    // 0, which stands for none.
    if (m_gestureUntil != 0 && earlier(m_gestureUntil, m_lastEventTime)) {
        endGesture();
    }
    if (m_guiEditor != nullptr) {
        // A held control gets a move at each tick from the cursor's real position, even when no
        // mouse event arrives.
        if (m_guiEditor->getCapturePane() != nullptr) {
            m_guiEditor->mouseMoved(&scope.event, scope.point, m_buttons, m_modifiers, scope.time());
        }
        m_guiEditor->idle(&scope.event, scope.point, m_buttons, m_modifiers, scope.time());
    }
    showParameterInformation(m_mouseInside);
    updateIfNeeded();
}

void KilnEditor::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    m_mouseX = at.x();
    m_mouseY = at.y();
    m_buttons = buttonBits(event->buttons());
    m_modifiers = modifierBits(event->modifiers());
    // Leaves the deadline at 0, so the timer cannot split a drag into two undo steps however long
    // it lasts.
    endGesture();
    passModes();
    EventScope scope(*this);
    if (m_guiEditor != nullptr) {
        JPane* pane = m_guiEditor->paneAt(&scope.event, scope.point, m_buttons, m_modifiers, scope.time());
        const int slot = slotOfPane(pane);
        CSimpleNotifier* watcher = notifier(slot);
        const bool reset = watcher != nullptr && m_memapi != nullptr && event->button() == Qt::LeftButton &&
                           event->modifiers().testFlag(Qt::ControlModifier) && watcher->numDefaultKind() > 0;
        // The reset takes its own snapshot because it bypasses writeParameter. mouseDown is
        // skipped, so no control captures the mouse and later moves start no drag.
        if (reset) {
            m_memapi->MAPI_addUndoSnapshot(watcher);
            if (event->modifiers().testFlag(Qt::ShiftModifier)) {
                watcher->reset2AltDefaults(0);
            } else {
                watcher->reset2defaults(0);
            }
        } else {
            m_guiEditor->mouseDown(&scope.event, scope.point, m_buttons, m_modifiers, scope.time());
        }
    }
    updateIfNeeded();
    event->accept();
}

void KilnEditor::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    m_mouseX = at.x();
    m_mouseY = at.y();
    m_buttons = buttonBits(event->buttons());
    m_modifiers = modifierBits(event->modifiers());
    EventScope scope(*this);
    if (m_guiEditor != nullptr) {
        m_guiEditor->mouseMoved(&scope.event, scope.point, m_buttons, m_modifiers, scope.time());
    }
    updateIfNeeded();
    event->accept();
}

void KilnEditor::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    m_mouseX = at.x();
    m_mouseY = at.y();
    // Any release counts as all buttons up, even if another one is still held.
    m_buttons = 0;
    m_modifiers = modifierBits(event->modifiers());
    EventScope scope(*this);
    if (m_guiEditor != nullptr) {
        m_guiEditor->mouseUp(&scope.event, scope.point, m_buttons, m_modifiers, scope.time());
    }
    // Comes after mouseUp, so a value written there still belongs to the drag's undo step.
    endGesture();
    updateIfNeeded();
    event->accept();
}

void KilnEditor::wheelEvent(QWheelEvent* event)
{
    const QPoint at = event->position().toPoint();
    m_mouseX = at.x();
    m_mouseY = at.y();
    m_modifiers = modifierBits(event->modifiers());
    // Integer division truncates towards zero: 240 gives 2 steps, 119 and -60 give 0.
    const std::int32_t steps = event->angleDelta().y() / 120;
    EventScope scope(*this);
    startGesture(m_lastEventTime);
    if (m_guiEditor != nullptr) {
        m_guiEditor->mouseWheel(&scope.event, scope.point, steps, m_modifiers);
    }
    updateIfNeeded();
    // Click focus does not include the wheel, so focus is taken here by hand.
    setFocus(Qt::OtherFocusReason);
    event->accept();
}

void KilnEditor::keyPressEvent(QKeyEvent* event)
{
    takeCursorPosition();
    m_modifiers = modifierBits(event->modifiers());
    EventScope scope(*this);
    startGesture(m_lastEventTime);
    bool handled = false;
    if (m_guiEditor != nullptr) {
        handled =
            m_guiEditor->keyDown(&scope.event, characterOf(event), m_modifiers, keyCode(event->key()), scope.time());
    }
    updateIfNeeded();
    // A key that the editor leaves unhandled is ignored, so Qt offers it to the parent widget.
    event->setAccepted(handled);
}

void KilnEditor::keyReleaseEvent(QKeyEvent* event)
{
    takeCursorPosition();
    m_modifiers = modifierBits(event->modifiers());
    // No startGesture here: letting a key go does not extend the time in which writes share an
    // undo step.
    EventScope scope(*this);
    bool handled = false;
    if (m_guiEditor != nullptr) {
        handled =
            m_guiEditor->keyUp(&scope.event, characterOf(event), m_modifiers, keyCode(event->key()), scope.time());
    }
    updateIfNeeded();
    event->setAccepted(handled);
}

// The empty override skips the repaint that QWidget does by default on gaining focus.
void KilnEditor::focusInEvent(QFocusEvent*)
{
}

void KilnEditor::focusOutEvent(QFocusEvent*)
{
    takeCursorPosition();
    if (m_guiEditor != nullptr && m_guiEditor->getCapturePane() != nullptr) {
        // Cleared before the scope is built, so the simulated release of a captured control
        // reports no button down.
        m_buttons = 0;
        EventScope scope(*this);
        m_guiEditor->mouseUp(&scope.event, scope.point, m_buttons, m_modifiers, scope.time());
    }
    endGesture();
}

void KilnEditor::enterEvent(QEnterEvent*)
{
    m_mouseInside = true;
    showParameterInformation(m_mouseInside);
}

void KilnEditor::leaveEvent(QEvent*)
{
    m_mouseInside = false;
    showParameterInformation(m_mouseInside);
}

void KilnEditor::paintEvent(QPaintEvent*)
{
    takeCursorPosition();
    EventScope scope(*this);
    // Before setEditorSize there is nothing to show.
    if (m_canvas == nullptr) {
        return;
    }
    if (m_guiEditor != nullptr) {
        JOnscreenCanvas canvas(m_canvas);
        m_guiEditor->idle(&scope.event, scope.point, m_buttons, m_modifiers, scope.time());
        m_guiEditor->drawUpdate(&canvas, scope.time(), JRect{0, 0, 0, 0});
    }
    QPainter painter(this);
    const QRect whole(0, 0, width(), height());
    // The whole pixmap is copied although drawUpdate may have redrawn only some panes; the others
    // are still in the canvas from earlier paints.
    painter.drawPixmap(whole, m_canvas->pixmap(), whole);
}
