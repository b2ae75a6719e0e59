/*
 * Answers questions about one input event from values copied at construction, and uses the host
 * widget only for the cursor. Time is the exception, read from the host's clock at each call. Host
 * and clock are borrowed pointers: each may be null, otherwise it must outlive this object.
 */
#include "addons/effects/framework/JN4VEventImp.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QWidget>

JN4VEventImp::JN4VEventImp(QWidget* host, const QElapsedTimer* clock, const JPoint* position, std::int32_t buttons,
                           std::int32_t modifiers, std::int64_t clockOffset)
    : m_host(host)
    , m_clock(clock)
    , m_position(position != nullptr ? *position : JPoint{})
    , m_buttons(buttons)
    , m_modifiers(modifiers)
    , m_clockOffset(clockOffset)
{
}

JN4VEventImp::~JN4VEventImp() = default;

void JN4VEventImp::getPosition(JPoint& out) const
{
    out = m_position;
}

std::int32_t JN4VEventImp::getButtons() const
{
    return m_buttons;
}

std::int32_t JN4VEventImp::getModifiers() const
{
    return m_modifiers;
}

std::int32_t JN4VEventImp::getTime() const
{
    // Without a started clock the offset alone is the time. The cast keeps the low 32 bits, so
    // 2147483648 ms is returned as -2147483648.
    if (m_clock == nullptr || !m_clock->isValid()) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(m_clockOffset));
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(m_clock->elapsed() + m_clockOffset));
}

std::int32_t JN4VEventImp::getDoubleClickInterval() const
{
    return 200;
}

void JN4VEventImp::auxiliaryA()
{
}

void JN4VEventImp::auxiliaryB()
{
}

void JN4VEventImp::showCursor()
{
    if (m_host != nullptr) {
        m_host->unsetCursor();
    }
}

void JN4VEventImp::hideCursor()
{
    if (m_host != nullptr) {
        m_host->setCursor(QCursor(Qt::BlankCursor));
    }
}

void JN4VEventImp::setCursorPosition(const JPoint& hostPoint)
{
    if (m_host != nullptr) {
        // Qt places the cursor in screen coordinates, so the host's point is mapped first.
        QCursor::setPos(m_host->mapToGlobal(QPoint(hostPoint.x, hostPoint.y)));
    }
}

void JN4VEventImp::getCursorPosition(JPoint& out) const
{
    if (m_host == nullptr) {
        out = {};
        return;
    }
    // Reads where the cursor is now, which may differ from the event's stored position.
    const QPoint local = m_host->mapFromGlobal(QCursor::pos());
    out = {local.x(), local.y()};
}
