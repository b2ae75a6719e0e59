#pragma once

#include "widgets/widgets_export.h"

#include <QMap>
#include <QMutex>
#include <QString>

class TCacheServer;

// A piece of data that buttons of the same name may share through a
// TCacheServer: a use count and the name it was entered under.
class WIDGETS_API TCachedData {
public:
    virtual ~TCachedData() = default;

    int useCount = 0;
    QString name;
    // The server holding it; null when it is held by nobody (never entered,
    // or its server is gone and the last user deletes it).
    TCacheServer* server = nullptr;
};

// A mix-in for a container widget: image sets of the buttons below it are
// shared by name. The server owns what it holds: a set is deleted when its
// last user releases it. A server destroyed while sets are still in use
// (its children die after it) hands each such set to its users, and the
// last of them deletes it. GUI thread; the mutex guards the map.
class WIDGETS_API TCacheServer {
public:
    TCacheServer() = default;
    ~TCacheServer();
    TCacheServer(const TCacheServer&) = delete;
    TCacheServer& operator=(const TCacheServer&) = delete;

    // The set entered under name, or null.
    TCachedData* find(const QString& name);
    // Enters data under name (taking ownership); the name must be free.
    void enter(const QString& name, TCachedData* data);
    int cachedCount();

    // Takes one use of data, and deletes it when that was the last.
    static void release(TCachedData* data);

    QMutex& mutex() { return m_mutex; }

private:
    QMutex m_mutex;
    QMap<QString, TCachedData*> m_cache;
};
