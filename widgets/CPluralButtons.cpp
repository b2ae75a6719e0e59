/*
 * Keeps a list of on/off states in step with a list of parameters and lets the mouse toggle or
 * paint them. Index i means the same button in m_rects, m_states and m_valueNotifiers, which is
 * what ties layout, state and address together. Mouse handlers change m_states and then call
 * setValue() to write them out; changes from outside arrive through the notifiers in
 * valueChange(), which reads them back. Without a binding, the states live only here and
 * onOffChanged() reports changes. setButtonInterval() must have run before there are any buttons
 * to hit or paint.
 */
#include "widgets/CPluralButtons.h"

#include "platform/memapi/TParamInfo.h"

#include <QDataStream>
#include <QMouseEvent>
#include <QPainter>

CPluralButtons::CPluralButtons(QWidget* parent)
    : TBoundWidget<QWidget>(parent)
{
    // Delivers moves with no button held, which mouseMoveEvent() needs to show information while
    // hovering.
    setMouseTracking(true);
}

CPluralButtons::~CPluralButtons()
{
    // Done while this object is still a CPluralButtons, so virtual calls made during it still
    // reach the overrides here.
    unregisterEverywhere();
}

void CPluralButtons::setNamedAddress(const QString& list)
{
    // Earlier notifiers go at once, so their addresses stop waking us.
    for (CSimpleNotifier* notifier : std::as_const(m_valueNotifiers)) {
        notifier->unregisterEverywhere();
        notifier->disconnect(this);
        // The object stays alive until control returns to the event loop, so a call still running
        // in it can finish.
        notifier->deleteLater();
    }
    m_valueNotifiers.clear();
    // Empty parts are dropped before numbering: "a;;b" gives two notifiers, and b belongs to
    // button 1.
    const QStringList parts = list.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        auto* notifier = new CSimpleNotifier(this);
        // Connected before the address is set, so a change signalled while setting it is not
        // missed.
        connect(notifier, &CSimpleNotifier::valueChanged, this, &CPluralButtons::valueChange);
        notifier->setNamedAddress(part);
        notifier->setAlwaysUpdate(true);
        m_valueNotifiers.append(notifier);
    }
    TMemProxy::setNamedAddress(parts.isEmpty() ? QString() : parts.first());
}

void CPluralButtons::setUndoNamedAddressList(const QString& list)
{
    m_undoList = list;
    // A QPointer turns null if its notifier was destroyed elsewhere, and deleting null does
    // nothing.
    for (const QPointer<CSimpleNotifier>& notifier : std::as_const(m_undoNotifiers))
        delete notifier.data();
    m_undoNotifiers.clear();
    if (list.isEmpty())
        return;
    for (const QString& part : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        auto* notifier = new CSimpleNotifier(this);
        notifier->setNamedAddress(part);
        m_undoNotifiers.append(notifier);
    }
}

void CPluralButtons::setButtonInterval(int interval)
{
    m_buttonInterval = interval;
    const int rowHeight = m_subImages > 0 ? m_buttonImage.height() / m_subImages : 0;
    for (int i = 0; i < m_buttonCount; ++i) {
        // For a column starting at y 3, with a 40-pixel image of 4 rows and interval 2, the
        // buttons start at y 3, 15 and 27.
        const QPoint at = m_vertical ? QPoint(m_startPoint.x(), m_startPoint.y() + i * (rowHeight + interval))
                                     : QPoint(m_startPoint.x() + i * interval, m_startPoint.y());
        m_rects.append(QRect(at, QSize(m_buttonImage.width(), rowHeight)));
        m_states.append(false);
    }
    if (!m_buttonImage.isNull() && m_subImages > 0) {
        m_offRow = 0;
        // An even count splits into an off half and an on half, so 4 rows use row 0 for off and 2
        // for on. An odd count takes the last row for on, so 3 rows also give 2; a single row
        // serves both states.
        m_onRow = m_subImages % 2 == 0 ? m_subImages / 2 : m_subImages - 1;
    }
}

int CPluralButtons::imageIndex(int i) const
{
    if (m_buttonImage.isNull() || m_subImages <= 0 || i < 0 || i >= m_states.size())
        return -1;
    return m_states[i] ? m_onRow : m_offRow;
}

// Changes the state without writing it to a parameter; when bound, the caller must follow with
// setValue(). Unbound, a real change emits onOffChanged() at once, and setting the same value
// emits nothing.
void CPluralButtons::setBoolArrayValue(int i, bool value)
{
    if (i < 0 || i >= m_states.size() || m_states[i] == value)
        return;
    m_states[i] = value;
    if (!bound())
        valueChange();
}

void CPluralButtons::setOn(bool value, int i)
{
    if (i < 0 || i >= m_buttonCount || i >= m_states.size())
        return;
    setBoolArrayValue(i, value);
    if (bound())
        setValue();
    else
        redraw();
}

void CPluralButtons::setAllButtonOn(bool value)
{
    // Unbound, this emits once for each button that changes, so a slot can see the array half
    // updated.
    for (int i = 0; i < m_states.size(); ++i)
        setBoolArrayValue(i, value);
    if (bound())
        setValue();
    else
        redraw();
}

void CPluralButtons::setValue()
{
    IMemAPI* mem = memAPI();
    if (mem == nullptr || !m_addressBound)
        return;
    // While m_silent is non-zero, valueChange() does not call readStates(). Otherwise a
    // notification during the loop could overwrite states that have not been written yet.
    TMemSilentHelper silent(m_silent, 0);
    for (int i = 0; i < m_valueNotifiers.size(); ++i) {
        const CSimpleNotifier* n = m_valueNotifiers[i];
        // A notifier beyond the last button writes 0.
        const bool on = i < m_states.size() && m_states[i];
        mem->MAPI_setIndParam(n->block, n->param, n->channel, on ? 1 : 0, mem->MAPI_dirtyAllFlags(nullptr),
                              IMemAPI::ePostNotify);
    }
}

// Needs bound() to be true, since mem is used unchecked; both callers test it first. A non-zero
// parameter counts as on.
void CPluralButtons::readStates()
{
    IMemAPI* mem = memAPI();
    // The lists can differ in length, for example while setNamedAddress() is still building the
    // notifiers.
    const int count = static_cast<int>(qMin(m_states.size(), m_valueNotifiers.size()));
    for (int i = 0; i < count; ++i) {
        const CSimpleNotifier* n = m_valueNotifiers[i];
        m_states[i] = mem->MAPI_getIndParam(n->block, n->param, n->channel, false, nullptr) != 0;
    }
    redraw();
}

void CPluralButtons::valueChange()
{
    if (bound() && m_silent == 0)
        readStates();
    // Emitted even when silent or unbound; only the reading back depends on those.
    emit onOffChanged();
}

void CPluralButtons::polish()
{
    if (bound())
        readStates();
    else
        setDoubleBufferUpdate(true);
}

void CPluralButtons::connectMemAPI()
{
    IMemAPI* mem = memAPI();
    if (!memAPIReady() || mem == nullptr || !m_addressBound)
        return;
    for (const CSimpleNotifier* n : std::as_const(m_valueNotifiers))
        mem->MAPI_registerObserver(this, IMemAPI::observerKey(n->block, n->param, n->channel));
}

void CPluralButtons::disconnectMemAPI()
{
    IMemAPI* mem = memAPI();
    if (memAPIReady() && mem != nullptr && m_addressBound) {
        for (const CSimpleNotifier* n : std::as_const(m_valueNotifiers))
            mem->MAPI_unregisterObserver(this, IMemAPI::observerKey(n->block, n->param, n->channel));
    }
    // Cleared last, because the condition above needs it to decide whether there is anything to
    // unregister.
    m_addressBound = false;
}

void CPluralButtons::process(const Q_UINT8* data, int operation, Q_UINT32 extra)
{
    (void)extra;
    IMemAPI* mem = memAPI();
    if (operation != 3 || data == nullptr || !memAPIReady() || mem == nullptr || !m_addressBound ||
        !NS_Utilities::mainThreadRunning())
        return;
    // For operation 3 the data pointer is really a QDataStream, not a run of bytes.
    auto* stream = reinterpret_cast<QDataStream*>(const_cast<Q_UINT8*>(data));
    for (CSimpleNotifier* n : std::as_const(m_valueNotifiers))
        TParamInfoWriter(n, mem->MAPI_getIndParam(n->block, n->param, n->channel, false, nullptr), stream, -1);
    // Undo entries follow the value entries in the stream, and those destroyed, unbound or not
    // ready are left out.
    for (const QPointer<CSimpleNotifier>& n : std::as_const(m_undoNotifiers)) {
        if (n && n->isAddressBound() && n->memAPIReady())
            TParamInfoWriter(n.data(), n->getValue(), stream, -1);
    }
}

QList<IMemAPI::TSingleAddress> CPluralButtons::getAddressList() const
{
    if (memAPI() == nullptr || !m_addressBound || !memAPIReady())
        return {};
    // A drag may have left the buttons sideways, so the last painted button answers instead of the
    // one under m_infoPoint.
    if (m_dragging) {
        if (m_lastTouched >= 0 && m_lastTouched < m_valueNotifiers.size())
            return {m_valueNotifiers[m_lastTouched]->currentAddress()};
        return {};
    }
    const int i = buttonAt(m_infoPoint);
    if (i >= 0 && i < m_valueNotifiers.size())
        return {m_valueNotifiers[i]->currentAddress()};
    return {};
}

void CPluralButtons::repaintScreenPrimitive(QPainter& painter)
{
    if (m_buttonImage.isNull() || m_subImages <= 0)
        return;
    const int rowHeight = m_buttonImage.height() / m_subImages;
    if (rowHeight < 1)
        return;
    for (int i = 0; i < m_rects.size(); ++i) {
        const int row = imageIndex(i);
        if (row >= 0)
            painter.drawPixmap(m_rects[i].topLeft(), m_buttonImage,
                               QRect(0, row * rowHeight, m_buttonImage.width(), rowHeight));
    }
}

void CPluralButtons::redraw()
{
    setDoubleBufferUpdate(true);
    update();
}

int CPluralButtons::buttonAt(const QPoint& pos) const
{
    for (int i = 0; i < m_rects.size(); ++i) {
        if (m_rects[i].contains(pos))
            return i;
    }
    return -1;
}

// Gives button i the drag's value and fills the buttons passed over since the previous move.
void CPluralButtons::setOnOffFlag(int i)
{
    if (i < 0 || i >= m_states.size())
        return;
    m_states[i] = m_dragValue;
    m_lastTouched = i;
    // A fast drag leaves no gaps.
    if (m_lastDragIndex >= 0 && qAbs(i - m_lastDragIndex) > 1) {
        // From button 2 to 5 the loop sets 2, 3 and 4, as 5 is already set above. Going back from
        // 5 to 2 it sets the same three, and 5 was painted earlier.
        const int high = qMin(qMax(i, m_lastDragIndex), static_cast<int>(m_states.size()));
        for (int k = qMin(i, m_lastDragIndex); k < high; ++k)
            m_states[k] = m_dragValue;
    }
    m_lastDragIndex = i;
}

void CPluralButtons::infoState(const QPoint& pos)
{
    if (buttonAt(pos) >= 0) {
        m_infoPoint = pos;
        showInformation();
    } else {
        hideInformation();
    }
}

void CPluralButtons::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const int i = buttonAt(pos);
    if (i >= 0) {
        // (-1, -1) means no drag is under way; only a press on a button replaces it, so a press
        // beside the buttons paints nothing when moved.
        if (m_pressPoint == QPoint(-1, -1)) {
            m_lastDragIndex = i;
            m_pressPoint = pos;
        }
        m_states[i] = !m_states[i];
        // The toggled state becomes the paint value: starting on an off button turns on those the
        // drag crosses.
        m_dragValue = m_states[i];
        m_lastTouched = i;
    }
    setValue();
    redraw();
}

void CPluralButtons::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_pressPoint == QPoint(-1, -1)) {
        m_dragging = false;
        infoState(pos);
        return;
    }
    m_dragging = true;
    // Only the position along the row or column counts, so the pointer may wander off sideways and
    // still paint.
    const int coordinate = m_vertical ? pos.y() : pos.x();
    const int last = static_cast<int>(m_rects.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const QRect& r = m_rects[i];
        const int nearEdge = m_vertical ? r.top() : r.left();
        const int farEdge = m_vertical ? r.bottom() : r.right();
        bool reached = false;
        // The first button also takes positions before it, and the last one those after it, so a
        // fast drag past an end still reaches the end button.
        if (i == 0)
            reached = coordinate <= farEdge + 1;
        if (i == last)
            reached = reached || coordinate >= nearEdge;
        if (i != 0 && i != last)
            reached = coordinate >= nearEdge && coordinate <= farEdge + 1;
        if (reached)
            setOnOffFlag(i);
    }
    showInformation();
    setValue();
    redraw();
}

void CPluralButtons::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressPoint = QPoint(-1, -1);
    m_lastDragIndex = -1;
    // Cleared before showInformation(), so that getAddressList() goes back to using m_infoPoint.
    m_dragging = false;
    const QPoint pos = event->position().toPoint();
    if (buttonAt(pos) >= 0) {
        m_infoPoint = pos;
        showInformation();
    } else {
        hideInformation();
    }
}

void CPluralButtons::leaveEvent(QEvent* event)
{
    hideInformation();
    TBoundWidget<QWidget>::leaveEvent(event);
}
