// The bound widgets' event filter: it sees their mouse, key and wheel events
// before they do, turns each edit into one undo step holding the values
// from before it, resets a widget to its defaults on Ctrl-click and tells
// the host when a published parameter is pressed, dragged and released.

#include "core/memory/N4VIMemAPI.h"

#include "core/memory/N4VQObject.h"
#include "platform/memapi/TMemProxy.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPointer>

// A true result stops Qt from delivering the event to the widget, a false one lets it go on as
// usual.
bool N4VQObject::eventFilter(QObject* watched, QEvent* event)
{
    return m_memory->filterWidgetEvent(watched, event);
}

// With no widget remembered, the next key press or wheel step takes a new snapshot even on the
// same widget, and so begins a new undo step.
void N4VIMemAPI::closeKeyUndoGroup()
{
    m_widgetUndo.lastKeyWidget.clear();
}

// Must run before the widget handles the event, since the snapshot has to hold the values from
// before the edit. The old buffer is still owned here and is deleted first.
void N4VIMemAPI::replacePendingSnapshot(QObject* widget, TMemProxy* proxy)
{
    delete m_widgetUndo.pending.data();
    m_widgetUndo.pending = takeUndoSnapshot(proxy);
    m_widgetUndo.pendingWidget = widget;
}

// An unchanged widget keeps its pending snapshot, so a later event is still compared with the
// values from the press. The first change hands the snapshot on, and the remaining moves of that
// drag stop at the first test: one drag gives one record.
void N4VIMemAPI::checkWidgetChange(QObject* widget, TMemProxy* proxy)
{
    N4VMemory::WidgetUndoState& state = m_widgetUndo;
    if (state.pending.isNull() || state.pendingWidget != widget)
        return;
    QBuffer* now = takeUndoSnapshot(proxy);
    const bool changed = now->data() != state.pending->data();
    delete now;
    if (!changed)
        return;
    // The state lets go of the buffer before it is passed on. Otherwise the next
    // replacePendingSnapshot would delete a record that is already on its way to the undo stack.
    QBuffer* record = state.pending.data();
    state.pending.clear();
    state.pendingWidget.clear();
    if (record->size() == 0)
        delete record; // a widget that records nothing has nothing to undo
    else
        pushUndoRecord(record, true, true);
}

void N4VIMemAPI::reportEditGesture(TMemProxy* proxy, int eventType)
{
    VstIVstConnect* host = nullptr;
    {
        // Only the pointer is copied under the mutex, so editGesture runs without it.
        QMutexLocker lock(&memoryMutex());
        host = m_hostConnection;
    }
    if (host == nullptr)
        return;
    int status = E_FAIL;
    const std::uint32_t number = hostParameterNumber(proxy->block, proxy->param, proxy->channel, &status);
    if (status == 0)
        host->editGesture(eventType, number);
}

// Handled events are delivered from here through deliver(), which lets the values be compared
// right after the widget has reacted.
bool N4VIMemAPI::filterWidgetEvent(QObject* watched, QEvent* event)
{
    if (watched == nullptr || event == nullptr || !watched->isWidgetType())
        return false;
    // The look-up goes by class name; a widget that is no TMemProxy gives null and its events pass
    // untouched.
    auto* proxy = static_cast<TMemProxy*>(watched->qt_metacast("TMemProxy"));
    if (proxy == nullptr || proxy->disabledUI())
        return false;

    // The widget may go away while it handles the event.
    const QPointer<QObject> alive(watched);
    auto deliver = [&] { return watched->event(event); };
    bool result = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        reportEditGesture(proxy, QEvent::MouseButtonPress);
        m_widgetUndo.justReplayed = false;
        if (proxy->isUndoEnable())
            replacePendingSnapshot(watched, proxy);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The reset replaces the widget's own handling of the press. Its change is found by the
        // check at the end and becomes an undo step like any other edit.
        if (mouse->button() == Qt::LeftButton && mouse->modifiers().testFlag(Qt::ControlModifier) &&
            proxy->numDefaultKind() > 0) {
            if (mouse->modifiers().testFlag(Qt::ShiftModifier))
                proxy->reset2AltDefaults(0);
            else
                proxy->reset2defaults(0);
            result = true;
        } else {
            result = deliver();
        }
        break;
    }
    // Qt sends the second press of a quick pair as a double click. After a Ctrl-click reset it is
    // swallowed, so the widget does not act on it.
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool reset = mouse->button() == Qt::LeftButton && mouse->modifiers().testFlag(Qt::ControlModifier) &&
                           proxy->numDefaultKind() >= 1;
        result = reset ? true : deliver();
        break;
    }
    case QEvent::MouseMove: {
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            return false;
        // With this flag set the snapshot from the press no longer counts. A fresh one is taken
        // before the move is delivered, so the next undo step starts from the present values.
        if (m_widgetUndo.justReplayed) {
            m_widgetUndo.justReplayed = false;
            if (proxy->isUndoEnable())
                replacePendingSnapshot(watched, proxy);
        }
        reportEditGesture(proxy, QEvent::MouseMove);
        result = deliver();
        break;
    }
    case QEvent::MouseButtonRelease:
        reportEditGesture(proxy, QEvent::MouseButtonRelease);
        result = deliver();
        break;
    case QEvent::KeyPress:
    case QEvent::Wheel: {
        if (!proxy->isUndoEnable())
            return false;
        // Ten wheel steps on one widget give one record: the first takes the snapshot and its
        // change uses it up, the other nine find the same widget and no pending snapshot.
        if (m_widgetUndo.lastKeyWidget != watched) {
            m_widgetUndo.lastKeyWidget = watched;
            replacePendingSnapshot(watched, proxy);
        }
        result = deliver();
        if (!alive.isNull())
            checkWidgetChange(watched, proxy);
        if (auto* facade = qobject_cast<N4VQObject*>(MAPI_qself()))
            facade->startUndoTimer();
        return result;
    }
    default:
        return false;
    }
    if (!alive.isNull())
        checkWidgetChange(watched, proxy);
    return result;
}
