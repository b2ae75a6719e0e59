/*
 * Implements a field that shows one value of a range as text and opens a list window to choose
 * another, sharing one spin button between the two. When bound, valueChange writes to the
 * parameter memory and process brings the memory's value back into text and list; when not,
 * valueChange fills both from the labels. Opening records the values of the popup and its undo
 * parameters; cancelling writes them back, while a selection or a plain close discards them. A
 * list index is the value minus minimum() throughout.
 */
#include "widgets/CVPopup.h"

#include "widgets/AttachProxy.h"

#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/TParamInfo.h"
#include "platform/utilities/WidgetHelpers.h"

#include <QDataStream>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QWheelEvent>

namespace {
constexpr int kRefocusMs = 100;
} // namespace

// ---------------------------------------------------------------------------
// The spin

CVPopupPrivateSpin::CVPopupPrivateSpin(CVPopup* owner)
    : CSpinButton(owner)
    , m_owner(owner)
{
    setInvertedControls(false);
}

void CVPopupPrivateSpin::stepBy(int steps)
{
    // The cast fails while the spin sits in the field, so the direction is set just for an open
    // list. It comes before the step, which can move the list at once.
    if (auto* window = qobject_cast<CVPopupPrivatePopup*>(parentWidget()))
        window->setDirection(steps > 0 ? CVPopupPrivatePopup::Forward : CVPopupPrivatePopup::Backward);
    CSpinButton::stepBy(steps);
}

void CVPopupPrivateSpin::keyPressEvent(QKeyEvent* event)
{
    if (m_owner) {
        switch (event->key()) {
        case Qt::Key_Escape:
            m_owner->cancelFromKey();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_owner->popupSelected();
            break;
        default:
            break;
        }
    }
    CSpinButton::keyPressEvent(event);
}

void CVPopupPrivateSpin::valueChange(int value)
{
    CSpinButton::valueChange(value);
    // A bound owner gets the value by way of the memory; an unbound one takes it here. The owner
    // sets it on the spin again, where the equal value emits nothing, and the round ends.
    if (m_owner && !m_owner->isBoundAndReady())
        m_owner->setValue(value);
}

void CVPopupPrivateSpin::process(const Q_UINT8* data, int operation, Q_UINT32 extra)
{
    if (m_owner && operation == 3) {
        m_owner->process(data, operation, extra);
        return;
    }
    CSpinButton::process(data, operation, extra);
}

// Moving the spin into another parent costs it the focus. Until the timer fires, focusOutEvent is
// kept from the base class, and then the spin takes the focus back; an earlier timer is stopped so
// that one at most is pending.
void CVPopupPrivateSpin::startRefocus()
{
    m_refocus = true;
    if (m_refocusTimer != 0)
        killTimer(m_refocusTimer);
    m_refocusTimer = startTimer(kRefocusMs);
}

void CVPopupPrivateSpin::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_refocusTimer && m_refocusTimer != 0) {
        killTimer(m_refocusTimer);
        m_refocusTimer = 0;
        if (m_refocus) {
            setFocus(Qt::OtherFocusReason);
            m_refocus = false;
        }
        return;
    }
    QAbstractSlider::timerEvent(event);
}

void CVPopupPrivateSpin::focusOutEvent(QFocusEvent* event)
{
    if (m_refocus)
        return;
    CSpinButton::focusOutEvent(event);
}

void CVPopupPrivateSpin::enterEvent(QEnterEvent* event)
{
    if (auto* window = qobject_cast<CVPopupPrivatePopup*>(parentWidget()))
        window->clearHover();
    QWidget::enterEvent(event);
}

void CVPopupPrivateSpin::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
}

// ---------------------------------------------------------------------------
// The popup

CVPopup::CVPopup(QWidget* parent)
    : TBoundWidget<QAbstractSlider>(parent)
{
    m_spin = new CVPopupPrivateSpin(this);
    m_spin->setnImageCategories(2);
    // Shown by polish once it has its picture and its place.
    m_spin->hide();
    connect(this, &QAbstractSlider::valueChanged, this, &CVPopup::valueChange);
}

CVPopup::~CVPopup()
{
    unregisterEverywhere();
    for (const QPointer<CSimpleNotifier>& notifier : std::as_const(m_undoNotifiers))
        delete notifier.data();
    m_undoNotifiers.clear();
    if (m_window)
        m_window->stopAutoScroll();
    // While the list is open the spin is the window's child and dies with it; m_spin then reads
    // null, and the last delete does nothing.
    delete m_window.data();
    delete m_spin.data();
}

bool CVPopup::isBoundAndReady() const
{
    return memAPI() != nullptr && m_addressBound && memAPIReady();
}

QList<CSimpleNotifier*> CVPopup::undoNotifiers() const
{
    QList<CSimpleNotifier*> alive;
    for (const QPointer<CSimpleNotifier>& notifier : m_undoNotifiers)
        if (notifier)
            alive.append(notifier.data());
    return alive;
}

void CVPopup::connectMemAPI()
{
    if (!isBoundAndReady())
        return;
    memAPI()->MAPI_registerObserver(this, observerKey());
    if (m_spin)
        NS_Widgets::attachProxy(*this, *m_spin);
}

void CVPopup::process(const Q_UINT8* data, int operation, Q_UINT32 extra)
{
    IMemAPI* mem = memAPI();
    if (mem == nullptr || !memAPIReady())
        return;
    if (!NS_Utilities::mainThreadRunning()) {
        MAPI_postObserverEvent(mem, this);
        return;
    }
    {
        // The range goes first, or setValue below would clamp to the old one. setRange can itself
        // clamp the value and emit valueChanged; a non-zero m_silent is what keeps valueChange
        // from writing that number back to the memory.
        TMemSilentHelper silent(m_silent, operation);
        setRange(mem->MAPI_getIndParamMin(block, param, channel, nullptr),
                 mem->MAPI_getIndParamMax(block, param, channel, nullptr));
    }
    int value = mem->MAPI_getIndParam(block, param, channel, false, nullptr);
    auto* stream = reinterpret_cast<QDataStream*>(const_cast<Q_UINT8*>(data));
    if (operation == 3) {
        // A copy: this parameter's record, then one per undo-list parameter.
        if (stream == nullptr)
            return;
        TParamInfoWriter(this, value, stream, -1);
        for (CSimpleNotifier* notifier : undoNotifiers())
            if (notifier->isAddressBound() && notifier->memAPIReady())
                TParamInfoWriter(notifier, notifier->getValue(), stream, -1);
        return;
    }
    if (operation != -1)
        value = NS_Widgets::operationValue(mem, *this, value, stream, operation, extra);
    if (m_window)
        m_window->setCurrentIndex(value - minimum());
    {
        TMemSilentHelper silent(m_silent, operation);
        if (value != this->value())
            setValue(value);
    }
    QString category;
    QString name;
    splitCategory(displayText(value), category, name);
    setText(name);
    if (!m_categorySplit.isEmpty())
        emit categoryChanged(category);
    emit valueChanged(name);
}

// The labels serve when there is exactly one for each value; otherwise the memory supplies the
// text. For a range of 1 to 4 with four labels, value 3 has index 2 and shows the third. The sums
// are long long because the span of a full int range does not fit an int.
QString CVPopup::displayText(int value) const
{
    const long long span = static_cast<long long>(maximum()) - minimum() + 1;
    const long long index = static_cast<long long>(value) - minimum();
    if (span == m_labelList.size() && index >= 0 && index < m_labelList.size())
        return m_labelList.at(static_cast<qsizetype>(index));
    QString text;
    if (IMemAPI* mem = memAPI())
        mem->MAPI_getDisplayStringForValue(static_cast<std::int16_t>(channel + firstChannel), m_tableId, &text, nullptr,
                                           value, 0, block, param);
    return text;
}

void CVPopup::valueChange(int value)
{
    if (isBoundAndReady()) {
        IMemAPI* mem = memAPI();
        // A value that the memory already holds is not written again, which ends the round from
        // process to setValue to here.
        if (m_silent == 0 && value != mem->MAPI_getIndParam(block, param, channel, false, nullptr))
            mem->MAPI_setIndParam(block, param, channel, value, mem->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    } else {
        m_unboundIndex = value - minimum();
        if (m_unboundIndex >= 0 && m_unboundIndex < m_labelList.size()) {
            QString category;
            QString name;
            splitCategory(m_labelList.at(m_unboundIndex), category, name);
            setText(name);
            if (m_window)
                m_window->setCurrentIndex(m_unboundIndex);
        }
    }
    if (m_spin && !(m_spin->memAPI() != nullptr && m_spin->isAddressBound() && m_spin->memAPIReady()))
        m_spin->setValue(value);
}

void CVPopup::setLabels(const QString& labels)
{
    m_labels = labels;
    // Empty parts count: "Off;On;" gives three labels and a range of 0 to 2.
    m_labelList = labels.split(QLatin1Char(';'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (isBoundAndReady()) {
        process(nullptr, 0, 0);
        return;
    }
    const int maximum = m_labelList.isEmpty() ? 0 : static_cast<int>(m_labelList.size()) - 1;
    setRange(0, maximum);
    if (m_spin)
        m_spin->setRange(0, maximum);
    // The spin's value wins where it differs, and valueChange then sets the text. If they agree,
    // setValue is not needed and would emit nothing, so the text is taken from the new labels
    // here.
    if (m_spin && m_spin->value() != value()) {
        setValue(m_spin->value());
    } else if (m_unboundIndex >= 0 && m_unboundIndex < m_labelList.size()) {
        QString category;
        QString name;
        splitCategory(m_labelList.at(m_unboundIndex), category, name);
        setText(name);
    }
}

void CVPopup::setUndoNamedAddressList(const QString& list)
{
    m_undoNamedAddressList = list;
    for (const QPointer<CSimpleNotifier>& notifier : std::as_const(m_undoNotifiers))
        delete notifier.data();
    m_undoNotifiers.clear();
    if (list.isEmpty())
        return;
    for (const QString& part : list.split(QLatin1Char(';'))) {
        auto* notifier = new CSimpleNotifier(this);
        notifier->setNamedAddress(part);
        m_undoNotifiers.append(notifier);
    }
}

void CVPopup::splitCategory(const QString& text, QString& category, QString& name) const
{
    if (m_categorySplit.isEmpty()) {
        name = text;
        return;
    }
    // Only the first separator divides: with "/" as separator, "Bass/Synth/Warm" gives the
    // category "Bass" and the name "Synth/Warm".
    QStringList parts = text.split(m_categorySplit, Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() >= 2) {
        category = parts.takeFirst();
        name = parts.join(m_categorySplit);
    } else {
        // Without a separator the whole text is the name; the category is
        // left as it was.
        name = text;
    }
}

void CVPopup::setText(const QString& text)
{
    // A re-binding reports every value again, most of them as they were.
    Source source{text,   font(),      m_selectRect.isValid() ? m_selectRect.width() - m_textOffset.x() : -1,
                  m_trim, m_trimLabel, m_trimAlignment};
    // Source has to hold all that trimming depends on, or a change in one of them would leave the
    // old text standing. For a select rect 80 wide and an x offset of 6 the width kept is 74; -1
    // stands for no valid rect.
    if (m_source == source)
        return;
    m_source = std::move(source);
    if (m_trim && m_selectRect.isValid())
        m_text = NS_Utilities::trimText(this, font(), text, m_selectRect.width() - m_textOffset.x(), m_trimLabel,
                                        m_trimAlignment);
    else
        m_text = text;
    setDoubleBufferUpdate(true);
    update();
}

void CVPopup::repaintScreenPrimitive(QPainter& painter)
{
    if (!m_selectRect.isValid())
        return;
    if (m_backgroundColor.isValid())
        painter.fillRect(m_selectRect, m_backgroundColor);
    if (m_text.isEmpty())
        return;
    if (m_foregroundColor.isValid())
        painter.setPen(m_foregroundColor);
    QRect textRect = m_selectRect;
    if (!m_textOffset.isNull()) {
        // Left and top move while right and bottom stay, so the text area is narrowed by the
        // offset, to the same width that setText trims to.
        textRect.setLeft(textRect.left() + m_textOffset.x());
        textRect.setTop(textRect.top() + m_textOffset.y());
    }
    painter.setClipRect(textRect, Qt::ReplaceClip);
    NS_Utilities::drawText(painter, textRect, static_cast<int>(m_alignment) | Qt::TextSingleLine, m_text);
    painter.setClipRect(rect(), Qt::ReplaceClip);
}

void CVPopup::popupOpen(bool openFromSpin, bool containsSelectRect)
{
    if (!m_window)
        m_window = new CVPopupPrivatePopup(this);
    IMemAPI* mem = memAPI();
    QStringList items;
    const long long span = static_cast<long long>(maximum()) - minimum() + 1;
    // For a bound popup the rule is that of displayText: labels count when they match the span.
    // The loop variable is long long, so it can pass a maximum of INT_MAX and end.
    if (isBoundAndReady() && span != m_labelList.size()) {
        items.reserve(static_cast<qsizetype>(span));
        for (long long v = minimum(); v <= maximum(); ++v) {
            QString text;
            mem->MAPI_getDisplayStringForValue(static_cast<std::int16_t>(channel + firstChannel), m_tableId, &text,
                                               nullptr, static_cast<int>(v), 0, block, param);
            items.append(text);
        }
    } else {
        items = m_labelList;
    }
    m_open = true;

    // The first font someone set explicitly, from here up.
    QFont listFont = font();
    for (QWidget* w = parentWidget(); listFont.resolveMask() == 0 && w != nullptr; w = w->parentWidget())
        listFont = w->font();
    m_window->setFont(listFont);

    m_window->openList(items, value() - minimum(), m_spin, openFromSpin, containsSelectRect);
    m_window->setWindowOpacity(m_popupOpacity);
    m_window->setColorConversionHue(colorConversionHue());

    if (m_spin) {
        const bool inverted = mem != nullptr && (mem->MAPI_incDecAction() == 1 || mem->MAPI_incDecAction() == 3);
        // Asked before setParent, which takes the focus from the spin. setParent also hides a
        // widget, hence the show at the end.
        if (m_spin->hasFocus())
            m_spin->startRefocus();
        else
            m_spin->clearRefocus();
        m_spin->setParent(m_window);
        m_spin->setGeometry(m_window->spinRect());
        m_spin->setCurrentImage(1);
        m_spin->setActionAccordingToMemAPI(false);
        m_spin->setInvertedControls(inverted);
        m_spin->show();
    }
    m_window->show();

    if (isBoundAndReady()) {
        m_window->setUndoEnable(isUndoEnable());
        m_window->setNumDefaultKind(numDefaultKind());
        NS_Widgets::attachProxy(*this, *m_window);
    }
    m_window->setFocus(Qt::OtherFocusReason);

    // Taken once the list is open and keyed by proxy, for selectCancel. Without a ready memory it
    // stays empty, and a cancel writes nothing.
    m_saved.clear();
    if (memAPIReady() && mem != nullptr) {
        m_saved.insert(this, value());
        for (CSimpleNotifier* notifier : undoNotifiers())
            m_saved.insert(notifier, notifier->getValue());
    }
}

// Reverses what popupOpen did to the spin: parent, place, picture and step settings. It has to run
// while the window still exists, since a window that is deleted takes its children with it.
void CVPopup::placeSpinHome()
{
    if (!m_spin)
        return;
    m_spin->hide();
    m_spin->setParent(this);
    m_spin->setGeometry(m_spinRect);
    m_spin->setCurrentImage(0);
    m_spin->setActionAccordingToMemAPI(true);
    m_spin->setInvertedControls(false);
    // A spin without its picture or place stays hidden, as before opening.
    if (!m_spinImage.isNull() && m_spinRect.isValid())
        m_spin->show();
}

void CVPopup::popupClose()
{
    // Hiding the window can lead back here; the flag makes such a nested call return at once.
    if (m_closing)
        return;
    m_closing = true;
    if (m_window) {
        m_open = false;
        placeSpinHome();
        m_window->stopAutoScroll();
        if (m_window->isVisible())
            m_window->hide();
        // Once the list is closed, Escape has nothing left to put back.
        m_saved.clear();
    }
    m_closing = false;
    update();
}

void CVPopup::cancelFromKey()
{
    const bool wasOpen = m_open;
    // popupClose empties m_saved, so a copy is kept and put back for selectCancel. If the value
    // was 40 at opening and was stepped to 43, Escape closes the list and writes 40. With the list
    // already closed there is nothing to restore.
    const QHash<TMemProxy*, int> saved = m_saved;
    popupClose();
    if (!wasOpen)
        return;
    m_saved = saved;
    selectCancel();
}

void CVPopup::selectCancel()
{
    if (m_window)
        m_window->stopAutoScroll();
    IMemAPI* mem = memAPI();
    if (!m_saved.isEmpty() && memAPIReady() && mem != nullptr) {
        // The undo notifiers are children of this popup: an entry whose
        // proxy is gone since the opening is skipped.
        QList<TMemProxy*> alive{this};
        for (CSimpleNotifier* notifier : undoNotifiers())
            alive.append(notifier);
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            TMemProxy* proxy = it.key();
            // The alive test has to stand first: a key may point to a deleted notifier, and it
            // must not be dereferenced before that is ruled out.
            if (!alive.contains(proxy) || proxy->block < 0 || proxy->param < 0 || proxy->channel < 0)
                continue;
            mem->MAPI_setIndParam(proxy->block, proxy->param, proxy->channel, it.value(),
                                  mem->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
        }
    }
    m_saved.clear();
}

// Turns a list row into a value: with a minimum of 1, row 2 is value 3. Choosing the current row
// changes no value but still emits selected.
void CVPopup::popupSelected(int index)
{
    setValue(index + minimum());
    popupSelected();
}

void CVPopup::popupSelected()
{
    // A chosen value is final: a later Escape must not take it back.
    m_saved.clear();
    emit selected(value());
}

void CVPopup::setUpward()
{
    if (m_window)
        m_window->setDirection(CVPopupPrivatePopup::Forward);
}

void CVPopup::setDownward()
{
    if (m_window)
        m_window->setDirection(CVPopupPrivatePopup::Backward);
}

void CVPopup::polish()
{
    if (m_spin && !m_spinImage.isNull() && m_spinRect.isValid()) {
        m_spin->setGeometry(m_spinRect);
        m_spin->setCombinedImage(m_spinImage);
        m_spin->setUndoEnable(isUndoEnable());
        m_spin->setNumDefaultKind(numDefaultKind());
        m_spin->setTableId(m_tableId);
        m_spin->setLoop(m_loop);
        m_spin->show();
    }
    setDoubleBufferUpdate(true);
}

void CVPopup::openConfirm(bool openFromSpin, bool containsSelectRect)
{
    // An open list is left as it is: a second popupOpen would record the values afresh, and a
    // cancel would then return to a value from the middle of the choice.
    if (!m_window || !m_window->isVisible())
        popupOpen(openFromSpin, containsSelectRect);
}

void CVPopup::openConfirm(bool openFromSpin)
{
    openConfirm(openFromSpin, false);
}

void CVPopup::openConfirm()
{
    openConfirm(true, false);
}

void CVPopup::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && (!m_window || !m_window->isVisible())) {
        const QPoint at = event->position().toPoint();
        // The last argument is true for a press on the text that misses the spin, so where the two
        // areas overlap the spin counts.
        popupOpen(false, m_selectRect.contains(at) && !m_spinRect.contains(at));
    }
    QWidget::mousePressEvent(event);
}

void CVPopup::keyPressEvent(QKeyEvent* event)
{
    // Keys that reach the field are handed to the spin, so stepping by key is handled in one
    // place.
    if (m_spin)
        m_spin->takeKeyPress(event);
}

void CVPopup::keyReleaseEvent(QKeyEvent* event)
{
    if (m_spin)
        m_spin->takeKeyRelease(event);
}

void CVPopup::wheelEvent(QWheelEvent* event)
{
    if (m_spin)
        m_spin->takeWheel(event);
}
