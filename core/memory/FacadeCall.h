#pragma once

// Calls a member of the memory's Qt facade by its name, on this thread (the
// facade's emitters marshal to the GUI thread themselves). Until the core's
// facade class is at hand everything that calls it goes by name, so any
// facade declaring the member invokable answers. False when there is no
// facade or it lacks the member.

#include <QMetaObject>
#include <QObject>

namespace N4VMemory {

template <class... Args> bool callFacade(QObject* facade, const char* member, Args... args)
{
    if (facade == nullptr)
        return false;
    return QMetaObject::invokeMethod(facade, member, Qt::DirectConnection, args...);
}

} // namespace N4VMemory
