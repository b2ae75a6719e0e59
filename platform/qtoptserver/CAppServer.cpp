#include "platform/qtoptserver/CAppServer.h"

#include "platform/qtoptserver/TMarshallEvent.h"
#include "platform/threadcheck/HandOver.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace {

// Qt hands a posted event to the GUI thread under its own lock, which thread
// checkers cannot see (Qt is not instrumented). Every post() releases this
// counter after the event is built and every delivery acquires it first, so
// the hand-over of the event's contents is visible to them too.
std::atomic<std::uint64_t> s_handOver{0};

// Lives on the GUI thread; handles only marshalled events.
class MarshallDispatcher final : public QObject {
public:
    bool event(QEvent* e) override
    {
        s_handOver.load(std::memory_order_acquire);
        if (e->type() != TMarshallEvent::marshallType())
            return QObject::event(e);
        static_cast<TMarshallEvent*>(e)->deliver();
        return true;
    }
};

// Qt's own hand-over into the GUI thread's event queue. Kept out of line so
// that thread checkers name CAppServer::post as the caller of every access
// Qt makes inside its queue for a marshalled post (Qt is not instrumented,
// so its own frames carry no names); tests/support/tsan.supp ignores exactly
// those.
[[gnu::noinline]] void queueForGuiThread(QObject* dispatcher, TMarshallEvent* event)
{
    QCoreApplication::postEvent(dispatcher, event, Qt::NormalEventPriority);
    // Not a tail call: the frame must still be there while Qt queues.
    asm volatile("" ::: "memory");
}

// Guards the dispatcher's creation and deletion against posts: a post holds
// it from reading the pointer until the event is queued, so the dispatcher
// cannot be deleted in between.
std::mutex& dispatcherMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

CAppServer::DispatcherPointer CAppServer::s_marshallDispatcher;

bool CAppServer::post(TMarshallEvent* event)
{
    if (event == nullptr)
        return false;
    {
        std::lock_guard<std::mutex> lock(dispatcherMutex());
        if (QObject* dispatcher = s_marshallDispatcher.get()) {
            s_handOver.fetch_add(1, std::memory_order_release);
            // Application event filters see the event before the dispatcher
            // does: they take it over by its address.
            ThreadCheck::handOver(event);
            queueForGuiThread(dispatcher, event);
            return true;
        }
    }
    delete event;
    return false;
}

void CAppServer::createDispatcher()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(dispatcherMutex());
        if (s_marshallDispatcher.get() != nullptr)
            return;
        auto* dispatcher = new MarshallDispatcher;
        if (dispatcher->thread() != app->thread())
            dispatcher->moveToThread(app->thread());
        s_marshallDispatcher.m_object.store(dispatcher, std::memory_order_release);
    }
    // Post routines run once, when this application is destroyed.
    qAddPostRoutine(&CAppServer::destroyDispatcher);
}

void CAppServer::destroyDispatcher()
{
    QObject* dispatcher = nullptr;
    {
        std::lock_guard<std::mutex> lock(dispatcherMutex());
        dispatcher = s_marshallDispatcher.m_object.exchange(nullptr, std::memory_order_acq_rel);
    }
    // Events still queued for it are discarded with it.
    delete dispatcher;
}

namespace {
void startUp()
{
    CAppServer::createDispatcher();
}
} // namespace

// Runs when an application is constructed, or at once when this library is
// loaded into a process whose application already exists.
Q_COREAPP_STARTUP_FUNCTION(startUp)
