/*
 * Gives panes one view of an input event, whose raw data comes from a back-end object that the
 * event uses but does not delete. Positions are read in host coordinates and shifted by the
 * current origin, so the origin must be set before a pane asks for one. Without a back-end,
 * queries return fixed defaults.
 */
#include "addons/effects/framework/JEvent.h"

JEventImp::~JEventImp() = default;

JEvent::JEvent(JEventImp* imp)
    : m_imp(imp)
{
}

JEvent::~JEvent() = default;

JEventImp* JEvent::getImp() const
{
    return m_imp;
}

void JEvent::setOrigin(const JPoint& origin)
{
    m_origin = origin;
}

JPoint& JEvent::getOrigin(JPoint& out) const
{
    out = m_origin;
    return out;
}

// With the origin at (10, 20), the window point (15, 50) becomes (5, 30). The caller's point is
// changed in place, and toWindow undoes it.
JPoint& JEvent::toLocal(JPoint& point) const
{
    point.x -= m_origin.x;
    point.y -= m_origin.y;
    return point;
}

JPoint& JEvent::toWindow(JPoint& point) const
{
    point.x += m_origin.x;
    point.y += m_origin.y;
    return point;
}

JRect& JEvent::rectToLocal(JRect& rect) const
{
    rect.left -= m_origin.x;
    rect.right -= m_origin.x;
    rect.top -= m_origin.y;
    rect.bottom -= m_origin.y;
    return rect;
}

JRect& JEvent::rectToWindow(JRect& rect) const
{
    rect.left += m_origin.x;
    rect.right += m_origin.x;
    rect.top += m_origin.y;
    rect.bottom += m_origin.y;
    return rect;
}

// Cleared first, so that without a back-end the result is window point (0, 0) in local
// coordinates.
JPoint& JEvent::getPosition(JPoint& out) const
{
    out = {};
    if (m_imp != nullptr) {
        m_imp->getPosition(out);
    }
    return toLocal(out);
}

std::int32_t JEvent::getButtons() const
{
    return m_imp != nullptr ? m_imp->getButtons() : 0;
}

std::int32_t JEvent::getModifiers() const
{
    return m_imp != nullptr ? m_imp->getModifiers() : 0;
}

std::int32_t JEvent::getTime() const
{
    return m_imp != nullptr ? m_imp->getTime() : 0;
}

void JEvent::setDoubleClickInterval(std::int32_t milliseconds)
{
    m_doubleClickInterval = milliseconds;
}

// An interval set here wins over the back-end's; 200 ms applies when there is neither.
std::int32_t JEvent::getDoubleClickInterval() const
{
    if (m_doubleClickInterval != 0) {
        return m_doubleClickInterval;
    }
    return m_imp != nullptr ? m_imp->getDoubleClickInterval() : 200;
}

void JEvent::auxiliaryA()
{
    if (m_imp != nullptr) {
        m_imp->auxiliaryA();
    }
}

void JEvent::auxiliaryB(bool which)
{
    if (m_imp == nullptr) {
        return;
    }
    if (which) {
        m_imp->auxiliaryB();
    } else {
        m_imp->auxiliaryA();
    }
}

void JEvent::showCursor()
{
    if (m_imp != nullptr) {
        m_imp->showCursor();
    }
}

void JEvent::hideCursor()
{
    if (m_imp != nullptr) {
        m_imp->hideCursor();
    }
}

// Works on a copy because toWindow changes its argument.
void JEvent::setCursorPosition(const JPoint& local)
{
    JPoint point = local;
    toWindow(point);
    if (m_imp != nullptr) {
        m_imp->setCursorPosition(point);
    }
}

JPoint& JEvent::getCursorPosition(JPoint& out) const
{
    out = {};
    if (m_imp != nullptr) {
        m_imp->getCursorPosition(out);
    }
    return toLocal(out);
}

JEventStateSt::JEventStateSt(JEvent* event)
    : m_event(event)
{
    if (m_event != nullptr) {
        m_event->getOrigin(m_origin);
    }
}

// The event must outlive this object, since its origin is written back here.
JEventStateSt::~JEventStateSt()
{
    if (m_event != nullptr) {
        m_event->setOrigin(m_origin);
    }
    m_event = nullptr;
}
