#pragma once

#include <QBuffer>
#include <QPointer>

namespace N4VMemory {

// What the widgets' event filter keeps between events. The pending snapshot
// is the memory's until it becomes an undo record; the widgets are only
// watched, so a widget that goes away leaves null pointers behind.
struct WidgetUndoState {
    WidgetUndoState() = default;
    ~WidgetUndoState() { delete pending.data(); }
    WidgetUndoState(const WidgetUndoState&) = delete;
    WidgetUndoState& operator=(const WidgetUndoState&) = delete;

    // The values of pendingWidget from before its current edit.
    QPointer<QBuffer> pending;
    QPointer<QObject> pendingWidget;
    // The widget of the open group of key and wheel edits; null when none.
    QPointer<QObject> lastKeyWidget;
    // Set by every undo and redo: a drag that goes on afterwards starts
    // its undo step from the replayed values.
    bool justReplayed = false;
};

} // namespace N4VMemory
