#pragma once

// The wait cursor for the life of the object, shown only on the GUI thread
// of a widget application.

#include "platform/utilities/Utilities.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>

namespace N4VMemory {

class WaitCursor {
public:
    WaitCursor()
        : m_shown(NS_Utilities::mainThreadRunning() &&
                  qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_shown;
};

} // namespace N4VMemory
