#include "platform/qtoptserver/TMarshallEvent.h"

TMarshallEvent::TMarshallEvent(QObject* target, Callback callback)
    : QEvent(marshallType())
    , m_target(target)
{
    if (callback != nullptr)
        m_call = callback;
}

TMarshallEvent::TMarshallEvent(QObject* target, std::function<void(QObject*)> call)
    : QEvent(marshallType())
    , m_target(target)
    , m_call(std::move(call))
{
}

TMarshallEvent::~TMarshallEvent() = default;

QEvent::Type TMarshallEvent::marshallType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void TMarshallEvent::deliver()
{
    QObject* target = m_target.data();
    if (target == nullptr || !m_call)
        return;
    m_call(target);
}
