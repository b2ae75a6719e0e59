#pragma once

// A library list of the windows' shape (name width 135, committed items
// marked, key moves committing at once) with a recording owner: every
// signal and every hook call becomes a line of text, and the hooks answer
// what the test sets.

#include "addons/maineditor/library/CLibraryList.h"
#include "platform/utilities/WidgetHelpers.h"

#include <QApplication>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStringList>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace LibraryTesting {

// Counts the delayed clicks, so a test can await the click timer. Its drag
// handlers are open to the tests: Qt hands drag moves and drops only to the
// target its own drag manager entered, so sent ones would never arrive.
class TestList : public CLibraryList {
public:
    using CLibraryList::CLibraryList;
    using CLibraryList::dragEnterEvent;
    using CLibraryList::dragLeaveEvent;
    using CLibraryList::dragMoveEvent;
    using CLibraryList::dropEvent;
    int delayedClicks = 0;

protected:
    void delayedClickEvent(QMouseEvent* event) override
    {
        CLibraryList::delayedClickEvent(event);
        ++delayedClicks;
    }
};

// The owner: records signals and hook calls, answers the hooks.
class Recorder {
public:
    explicit Recorder(CLibraryList* list)
        : m_list(list)
    {
        active = this;
        QObject::connect(list, &CLibraryList::moved, [this] { record(QStringLiteral("moved")); });
        QObject::connect(list, &CLibraryList::scrollChanged, [this] { record(QStringLiteral("scroll")); });
        QObject::connect(list, &CLibraryList::selectChanged, [this] { record(QStringLiteral("select")); });
        QObject::connect(list, &CLibraryList::committed,
                         [this](int k) { record(QStringLiteral("committed %1").arg(k)); });
        QObject::connect(list, &CLibraryList::nameSelected,
                         [this](int k) { record(QStringLiteral("name %1").arg(k)); });
        QObject::connect(list, &CLibraryList::requestClose, [this] { record(QStringLiteral("close")); });
        QObject::connect(list, &CLibraryList::toggled,
                         [this](int k, bool on) { record(QStringLiteral("toggled %1 %2").arg(k).arg(on)); });
    }
    ~Recorder()
    {
        if (active == this)
            active = nullptr;
    }

    void record(const QString& line) { events << line; }
    // The recorded lines that start with one of the prefixes.
    QStringList only(const QStringList& prefixes) const
    {
        QStringList out;
        for (const QString& e : events) {
            for (const QString& p : prefixes) {
                if (e.startsWith(p)) {
                    out << e;
                    break;
                }
            }
        }
        return out;
    }

    void installHooks()
    {
        m_list->dragStartHook = [](CLibraryList*) { active->record(QStringLiteral("dragStart")); };
        m_list->folderDropCheck = [](CLibraryList*, int k, const QMimeData*, int* action) {
            return active->answer(QStringLiteral("folderCheck"), k, action);
        };
        m_list->itemDropCheck = [](CLibraryList*, int k, const QMimeData*, int* action) {
            return active->answer(QStringLiteral("itemCheck"), k, action);
        };
        m_list->folderDropHook = [](CLibraryList*, int k, const QMimeData*, int* action) {
            return active->answer(QStringLiteral("folderDrop"), k, action);
        };
        m_list->itemDropHook = [](CLibraryList*, int k, const QMimeData*, int* action) {
            return active->answer(QStringLiteral("itemDrop"), k, action);
        };
    }

    QStringList events;
    bool hookAnswer = true;
    int hookAction = Qt::CopyAction;

private:
    bool answer(const QString& what, int k, int* action)
    {
        record(QStringLiteral("%1 %2").arg(what).arg(k));
        *action = hookAction;
        return hookAnswer;
    }

    static inline Recorder* active = nullptr;
    CLibraryList* m_list;
};

// A folder of a fill: its name and its items' names (texts: one column
// holding "t" + the name unless given).
struct FillFolder {
    QString name;
    QStringList items;
    int group = 0;
};

inline void fill(CLibraryList& list, const std::vector<FillFolder>& folders, bool checkable = true)
{
    list.clear();
    for (const FillFolder& folder : folders) {
        for (const QString& item : folder.items)
            list.addItem(folder.name, item, {QStringLiteral("t") + item}, folder.group, true, false, checkable);
    }
    list.finishItems();
}

// A point on screen row i of the list, at x.
inline QPoint rowPoint(int screenRow, int x = 60)
{
    return QPoint(x, CLibraryList::HeaderHeight + CLibraryList::RowHeight * screenRow + 6);
}

inline void sendMouse(QWidget& widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(pos), QPointF(widget.mapToGlobal(pos)), button, buttons,
                      NS_Utilities::modifierState());
    QApplication::sendEvent(&widget, &event);
}

inline void click(QWidget& widget, const QPoint& pos)
{
    sendMouse(widget, QEvent::MouseButtonPress, pos);
    sendMouse(widget, QEvent::MouseButtonRelease, pos);
}

// A double click as a widget receives it: press, release, double click,
// release (the second press arrives only as the double click).
inline void doubleClick(QWidget& widget, const QPoint& pos)
{
    click(widget, pos);
    sendMouse(widget, QEvent::MouseButtonDblClick, pos);
    sendMouse(widget, QEvent::MouseButtonRelease, pos);
}

inline void key(QWidget& widget, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, code, modifiers);
    QApplication::sendEvent(&widget, &event);
}

inline void wheel(QWidget& widget, QPoint angle)
{
    const QPointF at(100, 60);
    QWheelEvent event(at, at, QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

// Holds modifier keys for the list's own reading of the modifier state.
class HeldModifiers {
public:
    explicit HeldModifiers(Qt::KeyboardModifiers modifiers) { NS_Utilities::overrideModifierState(modifiers); }
    ~HeldModifiers() { NS_Utilities::overrideModifierState(Qt::NoModifier); }
};

// A list as the library windows make it, 400 wide and ten rows high.
inline std::unique_ptr<TestList> makeList(bool multipleSelection = false, int sortColumn = -1)
{
    auto list = std::make_unique<TestList>(nullptr, QStringLiteral("Name"), 135, Qt::AlignLeft | Qt::AlignVCenter,
                                           multipleSelection, sortColumn, true, true);
    list->addColumn(QStringLiteral("Info"), 60, Qt::AlignLeft | Qt::AlignVCenter);
    list->resize(400, CLibraryList::HeaderHeight + CLibraryList::RowHeight * 10);
    list->show();
    return list;
}

} // namespace LibraryTesting
