#pragma once

// Right-clicks a widget as the platform does (a QContextMenuEvent sent to
// it) and reads the menu that runs from it: its rows as they stand, then
// the open menu goes to the test, then Escape closes it if still open.
// Menus run with QMenu::exec, so the reading happens from inside the
// menu's own event loop.

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPoint>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace TirnTesting {

struct ContextMenuSeen {
    bool shown = false;
    // Whether the right-click event was taken.
    bool accepted = false;
    // "-" a separator; a greyed row ends in " (off)".
    QStringList rows;
};

inline QStringList menuRows(const QMenu& menu)
{
    QStringList rows;
    for (QAction* action : menu.actions())
        rows << (action->isSeparator() ? QStringLiteral("-")
                                       : action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
    return rows;
}

inline ContextMenuSeen rightClickMenu(QWidget* widget, QPoint local, const std::function<void(QMenu*)>& inMenu = {})
{
    ContextMenuSeen seen;
    QTimer reader;
    reader.setSingleShot(true);
    bool delivering = true;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            // What runs before the menu (a click that builds a page) may
            // spin the event loop first: look again while the right-click
            // is still being handled.
            if (delivering)
                reader.start(0);
            return;
        }
        seen.shown = true;
        seen.rows = menuRows(*menu);
        if (inMenu)
            inMenu(menu);
        if (QApplication::activePopupWidget() == menu)
            QTest::keyClick(menu, Qt::Key_Escape);
    });
    reader.start(0);
    QContextMenuEvent event(QContextMenuEvent::Mouse, local, widget->mapToGlobal(local));
    QCoreApplication::sendEvent(widget, &event);
    delivering = false;
    reader.stop();
    seen.accepted = event.isAccepted();
    return seen;
}

} // namespace TirnTesting
