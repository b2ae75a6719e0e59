/*
 * Shows two parameters as two knobs on one track and routes input to one of two hidden child
 * faders that hold the values. A press picks the child, and its priority flag carries the choice
 * to the moves, the release and the keys; the wheel chooses afresh after the mouse has moved. A
 * child whose value changes comes back through valueChangeLow or valueChangeHigh, which give it
 * priority and redraw the twin. The track size and the knob picture must be set before presses and
 * painting have an effect. The twin registers itself as observer under both children's keys.
 */
#include "widgets/CTwinSlider.h"

#include "platform/memapi/TParamInfo.h"
#include "platform/utilities/Pictures.h"
#include "platform/utilities/Utilities.h"

#include <QCursor>
#include <QDataStream>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cstdlib>

CTwinSlider::CTwinSlider(QWidget* parent, const char* name)
    : TDoubleBuffered<QWidget>(parent)
{
    if (name != nullptr)
        setObjectName(QString::fromUtf8(name));
    m_low = new CSliderChild(this);
    m_high = new CSliderChild(this);
    for (CSliderChild* child : {m_low.data(), m_high.data()}) {
        child->setUpdatesEnabled(false);
        // The twin draws both knobs; a child never takes the mouse itself.
        child->hide();
    }
    m_low->priority = true;
    m_high->priority = false;
    setAttribute(Qt::WA_MouseTracking);
    connect(m_low.data(), &QAbstractSlider::valueChanged, this, &CTwinSlider::valueChangeLow);
    connect(m_high.data(), &QAbstractSlider::valueChanged, this, &CTwinSlider::valueChangeHigh);
}

CTwinSlider::~CTwinSlider()
{
    unregisterEverywhere();
    delete m_low.data();
    delete m_high.data();
}

void CTwinSlider::setSliderImage(const QPixmap& image)
{
    m_sliderImage = image;
    for (CSliderChild* child : {m_low.data(), m_high.data()}) {
        child->setThumbImage(image);
        child->setOrientation(Qt::Horizontal);
    }
}

// The children's own geometry is the move domain, so their x counts from its left edge.
// getSliderPos adds that offset and forward takes it off: with left at 10, a sliderStart of 25 is
// drawn at 35, and a press at 40 reaches the child as 30.
void CTwinSlider::setMoveDomain(const QRect& rect)
{
    m_moveDomain = rect;
    m_low->setGeometry(rect);
    m_high->setGeometry(rect);
}

void CTwinSlider::setEntireSliderSize(const QRect& rect)
{
    m_entireSliderSize = rect;
    m_low->setEntireSliderSize(rect);
    m_high->setEntireSliderSize(rect);
}

void CTwinSlider::setLowAddress(const QString& address)
{
    m_lowAddress = address;
    m_low->setNamedAddress(address);
}

void CTwinSlider::setHighAddress(const QString& address)
{
    m_highAddress = address;
    m_high->setNamedAddress(address);
}

CSliderChild* CTwinSlider::prioritySlider() const
{
    return m_high->priority ? m_high.data() : m_low.data();
}

// Sets both flags in one go, so one of the two children has priority and the other does not. This
// is the twin's own routing and leaves Qt's keyboard focus alone.
void CTwinSlider::giveFocusTo(CSliderChild* child)
{
    m_low->priority = child == m_low.data();
    m_high->priority = child == m_high.data();
}

void CTwinSlider::setPrioritySlider(int kind)
{
    giveFocusTo(kind == kLowSlider ? m_low.data() : m_high.data());
}

int CTwinSlider::getSliderPos(CSliderChild* child) const
{
    if (child == nullptr)
        return 0;
    return m_moveDomain.left() + child->sliderStart();
}

void CTwinSlider::setBlankCursor(CSliderChild* child)
{
    if (child != nullptr && child->getSliderMode() == IMemAPI::Relative)
        setCursor(Qt::BlankCursor);
}

void CTwinSlider::unsetBlankCursor(CSliderChild* child)
{
    if (child != nullptr && child->getSliderMode() == IMemAPI::Relative)
        unsetCursor();
}

void CTwinSlider::valueChangeLow()
{
    giveFocusTo(m_low.data());
    valueChange();
}

void CTwinSlider::valueChangeHigh()
{
    giveFocusTo(m_high.data());
    valueChange();
}

void CTwinSlider::valueChange()
{
    setDoubleBufferUpdate(true);
    update();
}

bool CTwinSlider::usable() const
{
    // A QRect is null when width and height are both 0, so a track with one zero side still passes
    // here; informationArea and repaintScreenPrimitive test the sides separately.
    return !m_entireSliderSize.isNull() && !m_sliderImage.isNull();
}

QRect CTwinSlider::informationArea() const
{
    if (m_entireSliderSize.width() == 0 || m_entireSliderSize.height() == 0)
        return rect();
    return m_entireSliderSize;
}

QRect CTwinSlider::knobRect(CSliderChild* child) const
{
    return QRect(QPoint(getSliderPos(child), m_entireSliderSize.top()), m_sliderImage.size());
}

// Compares left edges, not centres. With the knobs at 20 and 60, x = 30 gives distances 10 and 30
// and picks low, while x = 40 gives 20 and 20, and the null leaves the tie to the caller.
CSliderChild* CTwinSlider::nearerTo(int x) const
{
    const int low = std::abs(getSliderPos(m_low.data()) - x);
    const int high = std::abs(getSliderPos(m_high.data()) - x);
    if (low < high)
        return m_low.data();
    if (high < low)
        return m_high.data();
    return nullptr;
}

// Calls the child's handlers directly, since a hidden widget gets no mouse events from Qt. The
// event lives on the stack, so a handler must not keep the pointer.
void CTwinSlider::forward(CSliderChild* child, QMouseEvent* event)
{
    const QPointF local(event->position().x() - m_moveDomain.left(), event->position().y());
    QMouseEvent translated(event->type(), local, local, event->globalPosition(), event->button(), event->buttons(),
                           event->modifiers());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        child->mousePressEvent(&translated);
        break;
    case QEvent::MouseMove:
        child->mouseMoveEvent(&translated);
        break;
    case QEvent::MouseButtonRelease:
        child->mouseReleaseEvent(&translated);
        break;
    default:
        break;
    }
}

void CTwinSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !usable())
        return;
    const QPoint at = event->position().toPoint();
    if (!m_entireSliderSize.contains(at))
        return;
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    m_low->setWidgetGlobalPos(topLeft);
    m_high->setWidgetGlobalPos(topLeft);
    m_dragging = true;
    m_wheelTarget = false;
    const bool inLow = knobRect(m_low.data()).contains(at);
    const bool inHigh = knobRect(m_high.data()).contains(at);
    CSliderChild* chosen = nullptr;
    if (inLow && !inHigh) {
        chosen = m_low.data();
    } else if (inHigh && !inLow) {
        chosen = m_high.data();
    } else if (inLow && inHigh) {
        chosen = prioritySlider();
    } else {
        chosen = nearerTo(at.x());
        if (chosen == nullptr)
            chosen = prioritySlider();
    }
    giveFocusTo(chosen);
    forward(chosen, event);
    setBlankCursor(chosen);
}

void CTwinSlider::mouseMoveEvent(QMouseEvent* event)
{
    m_wheelTarget = false;
    if (m_dragging && usable())
        forward(prioritySlider(), event);
    const QRect area = informationArea();
    const bool childDragging =
        m_low->tracking_state() == CSlider::Dragging || m_high->tracking_state() == CSlider::Dragging;
    // Where the area is the whole widget, a drag that leaves it keeps the information up; with a
    // smaller area, leaving hides it unless a child reports that it is dragging.
    if (area.contains(event->position().toPoint()) || childDragging)
        showInformation();
    else if (!(area == rect() && m_dragging))
        hideInformation();
}

void CTwinSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool wasDragging = m_dragging;
    // Cleared before the usable check, so a picture or track size taken away during the drag
    // cannot leave the twin dragging.
    m_dragging = false;
    if (!wasDragging || !usable())
        return;
    CSliderChild* child = prioritySlider();
    unsetBlankCursor(child);
    forward(child, event);
}

void CTwinSlider::wheelEvent(QWheelEvent* event)
{
    // The choice holds until the mouse moves or is pressed. Otherwise scrolling could change knobs
    // midway: with knobs at 20 and 60 and the pointer at 35, low is chosen, but once it has gone
    // down to 5 its distance of 30 exceeds the 25 of high.
    if (!m_wheelTarget) {
        if (CSliderChild* nearer = nearerTo(static_cast<int>(event->position().x())))
            giveFocusTo(nearer);
        m_wheelTarget = true;
    }
    prioritySlider()->wheelEvent(event);
}

void CTwinSlider::keyPressEvent(QKeyEvent* event)
{
    prioritySlider()->keyPressEvent(event);
}

void CTwinSlider::keyReleaseEvent(QKeyEvent* event)
{
    prioritySlider()->keyReleaseEvent(event);
}

void CTwinSlider::focusOutEvent(QFocusEvent* event)
{
    CSliderChild* child = prioritySlider();
    unsetBlankCursor(child);
    child->focusOutEvent(event);
}

void CTwinSlider::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (informationArea().contains(mapFromGlobal(QCursor::pos())))
        showInformation();
}

void CTwinSlider::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hideInformation();
}

void CTwinSlider::repaintScreenPrimitive(QPainter& painter)
{
    if (!usable())
        return;
    const bool empty = m_entireSliderSize.width() == 0 || m_entireSliderSize.height() == 0;
    const int a = empty ? 0 : m_entireSliderSize.left();
    const int b = empty ? 0 : m_entireSliderSize.top();
    if (!m_sliderBackImage.isNull())
        painter.drawPixmap(a, b, m_sliderBackImage);
    const int h = m_sliderImage.width() / 2;
    const int low = getSliderPos(m_low.data());
    const int high = getSliderPos(m_high.data());
    QColor fill = m_fillColor;
    fill.setAlpha(qBound(0, m_fillColorAlpha, 255));
    const int top = b;
    const int height = m_fillRect.height();
    auto span = [&](int from, int to) {
        if (to >= from && height > 0)
            painter.fillRect(QRect(from, top, to - from + 1, height), fill);
    };
    // Fills run between knob centres. With knobs 10 wide at 20 and 60, h is 5 and the fill covers
    // 25 to 64. At equal positions neither branch runs and nothing is filled.
    if (low + h < high + h) {
        span(low + h, high + h - 1);
    } else if (low + h > high + h) {
        span(low + h, a + m_moveDomain.width() - 1);
        span(m_moveDomain.left() + h, high + h - 1);
    }
    const QPoint lowAt(low, b);
    const QPoint highAt(high, b);
    NS_Utilities::drawPartialPixmap(&painter, QPoint(0, 0), m_sliderImage, QSize(1, 1), &lowAt);
    NS_Utilities::drawPartialPixmap(&painter, QPoint(0, 0), m_sliderImage, QSize(1, 1), &highAt);
}

void CTwinSlider::connectMemAPI()
{
    IMemAPI* mem = memAPI();
    if (mem == nullptr || !memAPIReady())
        return;
    // A negative block, param or channel means there is no full address to observe.
    // disconnectMemAPI applies the same test, so registrations and removals match.
    for (CSliderChild* child : {m_low.data(), m_high.data()})
        if (child->block >= 0 && child->param >= 0 && child->channel >= 0)
            mem->MAPI_registerObserver(this, child->observerKey());
    m_low->hide();
    m_high->hide();
}

void CTwinSlider::disconnectMemAPI()
{
    IMemAPI* mem = memAPI();
    if (mem != nullptr && memAPIReady()) {
        for (CSliderChild* child : {m_low.data(), m_high.data()})
            if (child->block >= 0 && child->param >= 0 && child->channel >= 0)
                mem->MAPI_unregisterObserver(this, child->observerKey());
    }
    m_addressBound = false;
}

QList<IMemAPI::TSingleAddress> CTwinSlider::getAddressList() const
{
    if (memAPI() == nullptr || !m_addressBound || !memAPIReady())
        return {};
    return {m_low->currentAddress(), m_high->currentAddress()};
}

// Operation 1 puts both values at the memory's defaults; operation 3 appends both current values
// to a stream, low before high. Other operations change nothing here, and neither does a call
// while mainThreadRunning is false.
void CTwinSlider::process(const Q_UINT8* data, int operation, Q_UINT32 extra)
{
    (void)extra;
    IMemAPI* mem = memAPI();
    if (mem == nullptr || !memAPIReady() || !NS_Utilities::mainThreadRunning())
        return;
    if (operation == 1) {
        for (CSliderChild* child : {m_low.data(), m_high.data()})
            child->setValue(mem->MAPI_getIndParamDefault(child->block, child->param, child->channel, false, nullptr));
    } else if (operation == 3 && data != nullptr) {
        // For this operation data points to a QDataStream object, not to plain bytes, so the
        // caller must pass such a stream.
        auto* stream = reinterpret_cast<QDataStream*>(const_cast<Q_UINT8*>(data));
        for (CSliderChild* child : {m_low.data(), m_high.data()})
            TParamInfoWriter(child, mem->MAPI_getIndParam(child->block, child->param, child->channel, false, nullptr),
                             stream, -1);
    }
}
