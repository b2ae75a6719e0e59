#pragma once

#include <QAction>
#include <QFrame>
#include <QKeySequence>
#include <QPixmap>
#include <QSize>

// Every dialog of the sync add-on is a child frame of the editor window's
// size (no window of its own), drawn on one background picture.
namespace SyncDialogs {

inline constexpr int kWidth = 1014;
inline constexpr int kHeight = 655;

// Names the frame and gives it the editor window's size, for the dialogs
// whose form does not do so yet.
inline void prepareFrame(QFrame* frame, const char* name)
{
    frame->setObjectName(QString::fromLatin1(name));
    frame->resize(kWidth, kHeight);
    frame->setContextMenuPolicy(Qt::NoContextMenu);
}

// A key of the dialog: an action with that shortcut, connected to slot.
inline QAction* addKey(QWidget* dialog, const QKeySequence& key, const QObject* receiver, const char* slot)
{
    auto* action = new QAction(dialog);
    action->setShortcut(key);
    dialog->addAction(action);
    QObject::connect(action, SIGNAL(triggered()), receiver, slot);
    return action;
}

// Escape leads to slot from now on: the dialog's earlier Escape actions go.
inline void setEscape(QWidget* dialog, const char* slot)
{
    const QKeySequence escape(Qt::Key_Escape);
    const QList<QAction*> actions = dialog->actions();
    for (QAction* action : actions) {
        if (action->shortcut() == escape) {
            dialog->removeAction(action);
            delete action;
        }
    }
    addKey(dialog, escape, dialog, slot);
}

// The veil that covers a dialog's choices while a transfer runs: grey
// (66, 66, 66) at half opacity.
inline QPixmap veil(const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(QColor(66, 66, 66, 128));
    return pixmap;
}

} // namespace SyncDialogs
