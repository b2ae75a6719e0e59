#pragma once

#include "platform/qtoptserver/qtoptserver_export.h"

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

// A call carried to the GUI thread: a thread posts the event to the
// marshalling dispatcher (CAppServer::post), which owns it from then on and
// runs the call there with the event's target.
//
// The target is held weakly. Targets live on the GUI thread, so when one is
// destroyed before the event arrives the event is dropped and nothing is
// called.
class QTOPTSERVER_API TMarshallEvent : public QEvent {
public:
    using Callback = void (*)(QObject* target);

    TMarshallEvent(QObject* target, Callback callback);
    // The call's arguments travel in the function's captures.
    TMarshallEvent(QObject* target, std::function<void(QObject*)> call);
    template <typename F>
    requires std::invocable<F&, QObject*> &&
        (!std::is_convertible_v<F, Callback>)&&(!std::is_same_v<std::remove_cvref_t<F>, std::function<void(QObject*)>>)
            TMarshallEvent(QObject* target, F&& call)
        : TMarshallEvent(target, std::function<void(QObject*)>(std::forward<F>(call)))
    {
    }
    ~TMarshallEvent() override;

    // The one event type the dispatcher handles (registered once).
    static QEvent::Type marshallType();

    // Null once the target is gone.
    QObject* target() const;

    // GUI thread: runs the call with the target, or nothing when the target
    // has been destroyed.
    void deliver();

private:
    QPointer<QObject> m_target;
    std::function<void(QObject*)> m_call;
};
