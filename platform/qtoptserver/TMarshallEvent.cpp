#include "platform/qtoptserver/TMarshallEvent.h"

#include <mutex>

namespace {

// Every weak pointer to one object shares a reference block that Qt makes
// with the first of them and hands to the others under its own lock, which
// thread checkers cannot see (Qt is not instrumented). Events made on
// different threads for one target then share that block without an
// ordering the checkers know of. This lock orders every making, reading and
// dropping of an event's pointer for them; it is held only for that.
std::mutex& targetMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

TMarshallEvent::TMarshallEvent(QObject* target, Callback callback)
    : QEvent(marshallType())
{
    if (callback != nullptr)
        m_call = callback;
    std::lock_guard<std::mutex> lock(targetMutex());
    m_target = target;
}

TMarshallEvent::TMarshallEvent(QObject* target, std::function<void(QObject*)> call)
    : QEvent(marshallType())
    , m_call(std::move(call))
{
    std::lock_guard<std::mutex> lock(targetMutex());
    m_target = target;
}

TMarshallEvent::~TMarshallEvent()
{
    std::lock_guard<std::mutex> lock(targetMutex());
    m_target.clear();
}

QObject* TMarshallEvent::target() const
{
    std::lock_guard<std::mutex> lock(targetMutex());
    return m_target.data();
}

QEvent::Type TMarshallEvent::marshallType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void TMarshallEvent::deliver()
{
    QObject* to = target();
    if (to == nullptr || !m_call)
        return;
    m_call(to);
}
