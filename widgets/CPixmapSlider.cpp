/*
 * Turns drags and wheel turns into QAbstractSlider value changes and paints the matching picture
 * of a strip. Both inputs go through setValue(), whose valueChanged(int) signal runs
 * valueChange(); that writes the bound parameter and asks for a repaint. beginDrag() must run
 * before a move is applied, because moves count from m_startValue.
 */
#include "widgets/CPixmapSlider.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

CPixmapSlider::CPixmapSlider(QWidget* parent)
    : TBoundWidget<QAbstractSlider>(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QAbstractSlider::valueChanged, this, &CPixmapSlider::valueChange);
}

CPixmapSlider::~CPixmapSlider()
{
    unregisterEverywhere();
}

void CPixmapSlider::setCombinedImage(const QPixmap& image)
{
    m_combinedImage = image;
    setDoubleBufferUpdate(true);
    update();
}

void CPixmapSlider::setnSubImages(int count)
{
    m_nSubImages = count;
    setDoubleBufferUpdate(true);
    update();
}

// Only ranges from 1000 up look at Shift. A range of 8 gives 0.125, so eight pixels make one step.
double CPixmapSlider::dragFactor(int range, bool shift)
{
    if (range >= 1000)
        return shift ? 1.0 : 10.0;
    if (range <= 8)
        return 0.125;
    if (range <= 16)
        return 0.25;
    if (range <= 32)
        return 0.5;
    return 1.0;
}

void CPixmapSlider::process(const Q_UINT8* data, int operation, Q_UINT32 extra)
{
    if (const std::optional<QString> text = processRangedSlider(data, operation, extra, m_tableId))
        emit valueChanged(*text);
}

void CPixmapSlider::valueChange(int value)
{
    IMemAPI* mem = memAPI();
    // Writing only a differing value, and only while m_silent is 0, keeps a value that came from
    // the parameter from being written back.
    if (mem != nullptr && m_addressBound && memAPIReady() && m_silent == 0 &&
        value != mem->MAPI_getIndParam(block, param, channel, false, nullptr))
        mem->MAPI_setIndParam(block, param, channel, value, mem->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    setDoubleBufferUpdate(true);
    update();
}

void CPixmapSlider::repaintScreenPrimitive(QPainter& painter)
{
    if (m_nSubImages <= 0 || m_combinedImage.isNull())
        return;
    const int h = m_combinedImage.height() / m_nSubImages;
    if (h < 1)
        return;
    // With minimum -64 and pictures 5 pixels high, value 0 starts at row 320.
    painter.drawPixmap(QPoint(0, 0), m_combinedImage, QRect(0, (value() - minimum()) * h, m_combinedImage.width(), h));
}

void CPixmapSlider::beginDrag(const QPoint& global)
{
    m_startValue = value();
    m_dragOffset = 0.0;
    m_warp.begin(this, global);
    m_pressed = true;
}

void CPixmapSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        beginDrag(event->globalPosition().toPoint());
}

void CPixmapSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // A move can arrive with the button down but no drag begun; it only sets the starting point.
    if (!m_pressed) {
        beginDrag(event->globalPosition().toPoint());
        return;
    }
    const QPoint moved = m_warp.move(event->globalPosition().toPoint());
    const double factor = dragFactor(maximum() - minimum(), event->modifiers() & Qt::ShiftModifier);
    // Upwards raises the value; the offset stops at the range's ends.
    m_dragOffset += -moved.y() * factor;
    // Clamping the offset itself makes a reversed drag respond at once after overshooting an end.
    m_dragOffset = std::clamp(m_dragOffset, double(minimum() - m_startValue), double(maximum() - m_startValue));
    // From start 3, 20 pixels up at 0.125 give 2.5, so the value is 5; the fraction stays in
    // m_dragOffset.
    setValue(m_startValue + static_cast<int>(std::trunc(m_dragOffset)));
}

void CPixmapSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    if (m_warp.active())
        m_warp.end();
}

void CPixmapSlider::focusOutEvent(QFocusEvent* event)
{
    (void)event;
    unsetCursor();
}

void CPixmapSlider::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    const bool up = invertedControls() ? delta < 0 : delta > 0;
    setValue(value() + (up ? 1 : -1));
    event->accept();
}
