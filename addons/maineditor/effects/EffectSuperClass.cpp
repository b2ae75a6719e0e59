/*
 * Gives the effect pages their common frame: it wires the form's controls to a routing diagram,
 * watches the connect type of all 16 parts and keeps the select buttons reachable while the page
 * is veiled. Construction builds the form, lifts the two select buttons onto the page and connects
 * the dials, and attachMemAPI then creates the watchers and sets the first switch pictures. Later
 * changes come back through one slot per part, which all end in updateConnectType. Button presses
 * and focus changes all lead to the pure virtual effectSelect, where the subclass decides what to
 * show. The diagram takes its values from the dials and does not read the memory here.
 */
#include "addons/maineditor/effects/EffectSuperClass.h"

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/effects/ControlCaptions.h"
#include "addons/maineditor/effects/EffectConnection.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPopupDial.h"
#include "widgets/CVPopup.h"
#include "widgets/WidgetImages.h"

#include <QLabel>

#include <utility>

namespace {

// Slot signatures in the form Qt's SLOT macro produces, where the leading 1 marks a slot. The
// index is the part counted from 0 and the slot name counts from 1, so entry 9 names
// updateConnectType10, which updates part 9. The names are resolved at run time: renaming a slot
// without its string still compiles, but the part's picture then stops following the memory.
const char* const kConnectTypeSlots[16] = {
    "1updateConnectType1()",  "1updateConnectType2()",  "1updateConnectType3()",  "1updateConnectType4()",
    "1updateConnectType5()",  "1updateConnectType6()",  "1updateConnectType7()",  "1updateConnectType8()",
    "1updateConnectType9()",  "1updateConnectType10()", "1updateConnectType11()", "1updateConnectType12()",
    "1updateConnectType13()", "1updateConnectType14()", "1updateConnectType15()", "1updateConnectType16()",
};

// One level of the lift: the widget gets the new parent at the same
// position and shows again if it was visible.
void moveUnder(QWidget* widget, QWidget* parent)
{
    // A widget without a parent is left alone, and one already in place is not touched, so
    // repeated calls do nothing.
    if (widget == nullptr || parent == nullptr || widget->parentWidget() == nullptr || widget->parentWidget() == parent)
        return;
    // Read before setParent, which hides the widget. isVisibleTo asks about the widget's own state
    // relative to its parent, so the answer holds even while the whole page is hidden.
    const bool visible = widget->isVisibleTo(widget->parentWidget());
    const QPoint at = widget->pos();
    widget->setParent(parent);
    // The position counts from the parent's corner, so the widget stays put on screen only if the
    // old and new parents share the same origin.
    widget->move(at);
    if (visible)
        widget->show();
}

} // namespace

namespace {

using ControlCaptions::Place;

// The blocks' send, return and pan knobs and the insertion switches; each
// caption shows while its control does.
constexpr ControlCaptions::Row kCaptions[] = {
    {"dialChorusSend", "Send", Place::Above, {0, 0, 45, 0}},
    {"dialInsChorusSend", "Ins Send", Place::Above, {0, 0, 45, 0}},
    {"dialChorusReturn", "Return", Place::Above, {0, 0, 45, 0}},
    {"dialChorusPan", "Pan", Place::Above, {0, 0, 45, 0}},
    {"dialChorusSendToReverb", "Send to Rev", Place::Above, {0, 0, 90, 0}},
    {"dialReverbSend", "Send", Place::Above, {0, 0, 45, 0}},
    {"dialInsReverbSend", "Ins Send", Place::Above, {0, 0, 45, 0}},
    {"dialReverbReturn", "Return", Place::Above, {0, 0, 45, 0}},
    {"dialReverbPan", "Pan", Place::Above, {0, 0, 45, 0}},
    // The insertion switches: the part of each, and the current one.
    {"insertionEffectSwCurrent", "Current Part", Place::At, {32, 15, 60, 8}},
    {"insertionEffectSw1", "1", Place::Above, {0, 0, 28, 0}},
    {"insertionEffectSw2", "2", Place::Above, {0, 0, 28, 0}},
    {"insertionEffectSw3", "3", Place::Above, {0, 0, 28, 0}},
    {"insertionEffectSw4", "4", Place::Above, {0, 0, 28, 0}},
    {"insertionEffectSw5", "5", Place::Above, {0, 0, 28, 0}},
    {"insertionEffectSw6", "6", Place::Above, {0, 0, 28, 0}},
    {"insertionEffectSw7", "7", Place::Above, {0, 0, 28, 0}},
    {"insertionEffectSw8", "8", Place::Above, {0, 0, 28, 0}},
    {"insertionEffectSw9", "9", Place::Above, {0, 0, 28, 0}},
    {"insertionEffectSw10", "10", Place::Above, {0, 0, 28, 0}},
    {"insertionEffectSw11", "11", Place::Above, {0, 0, 28, 0}},
    {"insertionEffectSw12", "12", Place::Above, {0, 0, 28, 0}},
    {"insertionEffectSw13", "13", Place::Above, {0, 0, 28, 0}},
    {"insertionEffectSw14", "14", Place::Above, {0, 0, 28, 0}},
    {"insertionEffectSw15", "15", Place::Above, {0, 0, 28, 0}},
    {"insertionEffectSw16", "16", Place::Above, {0, 0, 28, 0}},
    {"insertionEffectSwAD", "A/D", Place::Above, {0, 0, 28, 0}},
};

} // namespace

EffectSuperClass::EffectSuperClass(MainEditorIEditorExtensions* mainWindow)
    : CPartEditor(mainWindow)
{
    setKeep(true);
    setupUi(this);
    ControlCaptions::make(this, kCaptions);
    // Moving the focus into a block presses its select button.
    connect(chorus, qOverload<bool>(&CFocusFrame::hadFocus), selectChorus, &QAbstractButton::click);
    // Both chorus frames lead to the same button. click() also emits pressed, so a focus change
    // takes the same path to effectSelect as the mouse does.
    connect(chorus2, qOverload<bool>(&CFocusFrame::hadFocus), selectChorus, &QAbstractButton::click);
    connect(reverb, qOverload<bool>(&CFocusFrame::hadFocus), selectReverb, &QAbstractButton::click);

    // Needs the widgets from setupUi, and records the buttons for setTranslucent to move later.
    reparentWidget(selectChorus);
    reparentWidget(selectReverb);

    m_connection = new EffectConnection(this);
    m_connection->move(7, 240);

    connect(selectChorus, &QAbstractButton::pressed, this, &EffectSuperClass::effectSelectChorus);
    connect(selectReverb, &QAbstractButton::pressed, this, &EffectSuperClass::effectSelectReverb);

    // The diagram follows every value the dials get from the document.
    connect(dialChorusSend, &CDial::memoryAPIValueChange, m_connection, &EffectConnection::setSendChorus);
    connect(dialChorusPan, &CDial::memoryAPIValueChange, m_connection, &EffectConnection::setChorusPan);
    connect(dialChorusReturn, &CDial::memoryAPIValueChange, m_connection, &EffectConnection::setChorusReturn);
    connect(dialChorusSendToReverb, &CDial::memoryAPIValueChange, m_connection, &EffectConnection::setChorusToReverb);
    connect(dialReverbSend, &CDial::memoryAPIValueChange, m_connection, &EffectConnection::setSendReverb);
    connect(dialReverbPan, &CDial::memoryAPIValueChange, m_connection, &EffectConnection::setReverbPan);
    connect(dialReverbReturn, &CDial::memoryAPIValueChange, m_connection, &EffectConnection::setReverbReturn);

    // A click on a category opens the type list.
    connect(chorusCategory, SIGNAL(clicked()), chorusType, SLOT(openConfirm()));
    // These connections go by name and are checked only at run time, so a renamed signal or slot
    // would show up as a dead click, not as a compile error.
    connect(reverbCategory, SIGNAL(clicked()), reverbType, SLOT(openConfirm()));

    // Index 0 is the switch of part 1. updateConnectType uses the same index for the notifier, the
    // mark and the switch, so the order must match.
    m_partInsertionSwitches = {insertionEffectSw1,  insertionEffectSw2,  insertionEffectSw3,  insertionEffectSw4,
                               insertionEffectSw5,  insertionEffectSw6,  insertionEffectSw7,  insertionEffectSw8,
                               insertionEffectSw9,  insertionEffectSw10, insertionEffectSw11, insertionEffectSw12,
                               insertionEffectSw13, insertionEffectSw14, insertionEffectSw15, insertionEffectSw16};
}

// Each member is null after its delete, and deleting null does nothing, so a second call is
// harmless.
void EffectSuperClass::removePartOnlyWidgets()
{
    delete std::exchange(drumEffectBackground, nullptr);
    delete std::exchange(dialInsChorusSend, nullptr);
    delete std::exchange(textInsChorusSend, nullptr);
    delete std::exchange(dialInsReverbSend, nullptr);
    delete std::exchange(textInsReverbSend, nullptr);
}

void EffectSuperClass::attachMemAPI(IMemAPI* memory)
{
    CPartEditor::attachMemAPI(memory);
    if (memory != nullptr) {
        for (int part = 0; part < 16; ++part) {
            // Two upper-case hex digits: part 0 gives 00, part 10 gives 0A, part 15 gives 0F. Only
            // the digits are upper-cased, since the name is appended afterwards and keeps its
            // case.
            const QString index = QString::number(part, 16).rightJustified(2, QLatin1Char('0')).toUpper();
            const QString address = index + QStringLiteral("kVoiceInsertionParam8/kConnectType");
            // A second attach replaces the watchers: the earlier ones are
            // unregistered, so each change reaches the page once.
            m_connectTypeNotifiers[part] = CSimpleNotifier::Create(
                *memory, this, address, part, kConnectTypeSlots[part], m_connectTypeNotifiers[part]);
        }
    }
    // Brings the pictures in line with the values present now, without waiting for a change. Parts
    // that have no notifier are skipped.
    for (int part = 0; part < 16; ++part)
        updateConnectType(part);
    if (N4VIMemAPI* core = coreMemory())
        core->bindWidgetTree(upperRightBackground, -1, -1, -1);
    // The popups name their blocks once bound; the labels need the block.
    setPopupValueLabels(chorusType, memory, 0);
    setPopupValueLabels(reverbType, memory, 0);
}

// Selects the current block again after the part has changed, so the subclass can react even
// though the selection number is the same. effectSelect is pure virtual, so this must not run from
// this class's constructor. The locker covers the whole sequence until the function returns.
void EffectSuperClass::setPart(int part)
{
    CEditorUpdateLocker locker(this);
    CPartEditor::setPart(part);
    effectSelect(m_currentSelect);
    m_connection->setPart(part);
}

void EffectSuperClass::setTranslucent(bool on)
{
    CEditor::setTranslucent(on);
    for (const QPointer<QWidget>& lifted : m_liftedWidgets) {
        // The list holds guarded pointers, so a lifted widget deleted in the meantime reads as
        // null here.
        if (lifted == nullptr)
            continue;
        // Switching off brings the buttons back under the page. Both branches need one pointer
        // type, hence the cast.
        moveUnder(lifted, on ? static_cast<QWidget*>(overlay()) : this);
        if (on)
            lifted->raise();
    }
    if (mainWindow() == nullptr)
        return;
    // Runs for on and off alike, after the widgets have reached their new parent.
    for (const QPointer<QWidget>& lifted : m_liftedWidgets)
        if (lifted != nullptr)
            mainWindow()->setEventFilterInArea(lifted, false, QRect());
}

void EffectSuperClass::restartUpdate()
{
    setUpdatesEnabled(true);
    stackEffectParam->show();
}

// The five slots from here on take no argument, so a button's signal can connect to them directly;
// each passes on one fixed block.
void EffectSuperClass::effectSelectA()
{
    effectSelect(EffectSelectA);
}

void EffectSuperClass::effectSelectB()
{
    effectSelect(EffectSelectB);
}

void EffectSuperClass::effectSelectChorus()
{
    effectSelect(EffectSelectChorus);
}

void EffectSuperClass::effectSelectReverb()
{
    effectSelect(EffectSelectReverb);
}

void EffectSuperClass::effectSelectVocoder()
{
    effectSelect(EffectSelectVocoder);
}

// Acts only when a part starts or stops being a vocoder, which is connect type 3. A change from 1
// to 2 ends at the mark comparison, 2 to 3 loads the vocoder picture, and 3 to 0 restores the
// normal one. Marks start out false, so a part that is not a vocoder at first keeps the picture
// its form gave it.
void EffectSuperClass::updateConnectType(int part)
{
    if (part < 0 || part >= 16)
        return;
    CSimpleNotifier* notifier = m_connectTypeNotifiers[part];
    if (notifier == nullptr)
        return;
    const bool vocoder = notifier->getValue() == 3;
    if (vocoder == m_vocoderMarks[part])
        return;
    m_vocoderMarks[part] = vocoder;
    // Only the picture set changes; the switch keeps its state.
    m_partInsertionSwitches[part]->setCombinedImage(
        NS_Widgets::widgetImage(vocoder ? QStringLiteral(":/img/common/hurv_nsw_1_l_vco.png")
                                        : QStringLiteral(":/img/common/hurv_nsw_1_l.png")));
}

// This slot and the 15 after it turn the slot's number into the part index, one lower. They are
// reached through the names in kConnectTypeSlots, so a search for direct callers finds none.
void EffectSuperClass::updateConnectType1()
{
    updateConnectType(0);
}

void EffectSuperClass::updateConnectType2()
{
    updateConnectType(1);
}

void EffectSuperClass::updateConnectType3()
{
    updateConnectType(2);
}

void EffectSuperClass::updateConnectType4()
{
    updateConnectType(3);
}

void EffectSuperClass::updateConnectType5()
{
    updateConnectType(4);
}

void EffectSuperClass::updateConnectType6()
{
    updateConnectType(5);
}

void EffectSuperClass::updateConnectType7()
{
    updateConnectType(6);
}

void EffectSuperClass::updateConnectType8()
{
    updateConnectType(7);
}

void EffectSuperClass::updateConnectType9()
{
    updateConnectType(8);
}

void EffectSuperClass::updateConnectType10()
{
    updateConnectType(9);
}

void EffectSuperClass::updateConnectType11()
{
    updateConnectType(10);
}

void EffectSuperClass::updateConnectType12()
{
    updateConnectType(11);
}

void EffectSuperClass::updateConnectType13()
{
    updateConnectType(12);
}

void EffectSuperClass::updateConnectType14()
{
    updateConnectType(13);
}

void EffectSuperClass::updateConnectType15()
{
    updateConnectType(14);
}

void EffectSuperClass::updateConnectType16()
{
    updateConnectType(15);
}

// Adds up the positions of all parents between the widget and the page. A button at (5, 10) in a
// frame at (20, 240), itself in a container at (0, 30), ends at (25, 280) on the page.
void EffectSuperClass::reparentWidget(QWidget* widget)
{
    if (widget == nullptr)
        return;
    if (widget->parentWidget() != this && widget->parentWidget() != nullptr) {
        const bool visible = widget->isVisibleTo(widget->parentWidget());
        QPoint at = widget->pos();
        QWidget* ancestor = widget->parentWidget();
        // Stops at the page without adding the page's own position, because the result must be
        // relative to it. Reaching null means the widget lies outside the page, and it then keeps
        // its parent.
        while (ancestor != nullptr && ancestor != this) {
            at += ancestor->pos();
            ancestor = ancestor->parentWidget();
        }
        if (ancestor == this) {
            widget->setParent(this);
            widget->move(at);
            if (visible)
                widget->show();
        }
    }
    // Duplicates are not filtered: a widget passed twice is listed twice, and the second move in
    // setTranslucent then finds it already in place.
    m_liftedWidgets.append(widget);
}

// Changes pictures only, not the checked state. Null entries are skipped, so a null `lit` turns
// every button in the list dark, and a `lit` missing from the list is not touched.
void EffectSuperClass::lightSelectButton(std::initializer_list<COnOffButton*> buttons, COnOffButton* lit)
{
    for (COnOffButton* button : buttons)
        if (button != nullptr)
            button->setCurrentImage(button == lit ? 1 : 0);
}
