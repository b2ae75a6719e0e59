#pragma once

#include "platform/qtoptserver/qtoptserver_export.h"

#include <QObject>

#include <atomic>

class TMarshallEvent;

// The application server: one dispatcher object on the GUI thread that runs
// marshalled calls there.
//
// The dispatcher exists while a Qt application exists. It is made when the
// application is constructed (or at once when this library is loaded after
// that) and deleted when the application shuts down; before and after, the
// pointer reads null.
class QTOPTSERVER_API CAppServer {
public:
    // An atomic pointer that reads as the dispatcher's QObject*, so that
    // QCoreApplication::postEvent(CAppServer::s_marshallDispatcher, e) works
    // as written. Our own code posts through post(), which also survives a
    // post racing with shutdown.
    class QTOPTSERVER_API DispatcherPointer {
    public:
        operator QObject*() const { return m_object.load(std::memory_order_acquire); }
        QObject* get() const { return m_object.load(std::memory_order_acquire); }

    private:
        friend class CAppServer;
        std::atomic<QObject*> m_object{nullptr};
    };

    static DispatcherPointer s_marshallDispatcher;

    // Any thread, also the GUI thread (the call then runs after the current
    // event). Takes ownership of event. Events posted from one thread run
    // in posting order. Without a dispatcher (no application yet, or after
    // shutdown) the event is freed, nothing is called and the answer is
    // false.
    static bool post(TMarshallEvent* event);

    // Called by the library's start-up routine on the application's
    // creation; makes the dispatcher once per application.
    static void createDispatcher();

private:
    static void destroyDispatcher();
};
