#include "widgets/PointerWarp.h"

#include <QCursor>

void CPointerWarp::begin(QWidget* widget, const QPoint& pressGlobal)
{
    if (widget == nullptr)
        return;
    m_widget = widget;
    m_press = pressGlobal;
    m_reference = pressGlobal;
    m_active = true;
    widget->setCursor(Qt::BlankCursor);
    warpToCentre();
}

QPoint CPointerWarp::move(const QPoint& global)
{
    if (!m_active || m_widget.isNull())
        return QPoint(0, 0);
    const QPoint delta = global - m_reference;
    // Where warping is a no-op, the pointer's own position is the next
    // reference.
    m_reference = global;
    warpToCentre();
    return delta;
}

void CPointerWarp::end()
{
    if (!m_active)
        return;
    m_active = false;
    if (QWidget* widget = m_widget.data())
        widget->unsetCursor();
    QCursor::setPos(m_press);
    m_widget = nullptr;
}

void CPointerWarp::warpToCentre()
{
    QWidget* widget = m_widget.data();
    if (widget == nullptr)
        return;
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    QCursor::setPos(centre);
    // What the system really did: the centre, or nothing at all.
    const QPoint now = QCursor::pos();
    if (now == centre)
        m_reference = centre;
}
