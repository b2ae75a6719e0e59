/*
 * Maps a parameter's value to a knob position and back, and paints the result from a knob image or
 * a film strip. Both directions first try the memory's own conversion and drop to linear scaling
 * when it is unavailable or returns non-zero. One knob size, from knobBase(), drives travel
 * length, knob rectangle, size hint and ramp position alike. A value change on a ready memory
 * writes the parameter and announces its display text; incoming data refreshes the range before
 * the base handles it.
 */
#include "widgets/CFader.h"

#include "platform/utilities/Pictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

CFader::CFader(QWidget* parent, const char* name)
    : TBoundWidget<CSlider>(parent)
{
    (void)name;
    setRange(0, 1023);
    setPageStep(10);
    setSingleStep(1);
    CSlider::setValue(0);
    m_knobValue = 0;
    setFocusPolicy(Qt::ClickFocus);
    // Without mouse tracking Qt sends move events only while a button is held, and mouseMoveEvent
    // could not show or hide the information on plain hovering.
    setAttribute(Qt::WA_MouseTracking, true);
}

bool CFader::converting() const
{
    return memAPI() != nullptr && m_addressBound && memAPIReady();
}

QRect CFader::knobBase() const
{
    // The knob image holds its frames stacked vertically, so a 20 x 120 image with 4 frames gives
    // a 20 x 30 knob. The count test also keeps the division away from zero.
    if (!m_thumbImage.isNull() && m_nSubImages > 0)
        return QRect(0, 0, m_thumbImage.width(), m_thumbImage.height() / m_nSubImages);
    if (!m_knobSlider.isNull())
        return QRect(QPoint(0, 0), m_knobSlider.size());
    return {};
}

QRect CFader::sliderRect() const
{
    QRect knob = knobBase();
    if (knob.isNull())
        return knob;
    const QRect area = sliderArea();
    if (orientation() == Qt::Horizontal)
        knob.moveTo(m_knobPos, area.top());
    else
        knob.moveTo(area.left(), m_knobPos);
    return knob;
}

int CFader::getSlideLength() const
{
    const QRect knob = sliderRect();
    return orientation() == Qt::Horizontal ? knob.width() : knob.height();
}

int CFader::getSlideThickness() const
{
    const QRect knob = sliderRect();
    return orientation() == Qt::Horizontal ? knob.height() : knob.width();
}

int CFader::available() const
{
    int length = 0;
    if (slideRangeSet())
        length = orientation() == Qt::Horizontal ? m_slideRange.width() : m_slideRange.height();
    else
        length = orientation() == Qt::Horizontal ? width() : height();
    // Travel is the length left over by the knob: 200 pixels with a 20 pixel knob leave 180. A
    // knob longer than the slider gives 0, not a negative span.
    return std::max(0, length - getSlideLength());
}

int CFader::getRealPosition() const
{
    const QRect knob = knobBase();
    return m_knobPos + (orientation() == Qt::Horizontal ? knob.width() : knob.height()) / 2;
}

// Flipped, the range is mirrored onto itself: lo + hi - v. The plain
// "hi - v" could not reach the lower end of a range such as -64..63 and
// left ranges such as 46..82.
int CFader::applyFlipedTransformation(int value, int lo, int hi)
{
    if (!m_flipValues)
        return value;
    return lo + hi - value;
}

int CFader::getCenterValue() const
{
    const int sum = minimum() + maximum();
    // An odd positive sum rounds up and a negative one truncates towards zero: 0..127 gives 64,
    // -64..63 gives 0.
    return (sum % 2 != 0 && sum > 0) ? (sum + 1) / 2 : sum / 2;
}

int CFader::positionFromValue(int value)
{
    const int span = available();
    if (converting()) {
        int io = span;
        // io carries the span in and the position out. The flip mirrors the finished position,
        // since on a non-linear curve a mirrored value would land elsewhere; the inner clamp keeps
        // the mirrored result inside 0..span.
        if (memAPI()->MAPI_faderConvertNonLinearToLinear(io, block, param, value) == 0)
            return std::clamp(applyFlipedTransformation(std::clamp(io, 0, span), 0, span), 0, span);
    }
    const int pos = CSlider::positionFromValue(applyFlipedTransformation(value, minimum(), maximum()), span);
    return orientation() == Qt::Horizontal && layoutDirection() == Qt::RightToLeft ? span - pos : pos;
}

int CFader::valueFromPosition(int pos)
{
    const int span = available();
    // The middle pixel yields the exact centre value, which scaling could miss when there are more
    // values than pixels; with a span of 180 that is position 90.
    if (m_stopCenterAbsolutely && pos == span / 2)
        return getCenterValue();
    if (converting()) {
        int io = span;
        if (memAPI()->MAPI_faderConvertLinearToNonLinear(io, block, param, applyFlipedTransformation(pos, 0, span)) ==
            0)
            return std::clamp(io, minimum(), maximum());
    }
    return applyFlipedTransformation(CSlider::valueFromPosition(pos), minimum(), maximum());
}

void CFader::branchProcessingModeSlider(const QPoint& pos)
{
    switch (m_sliderMode) {
    case IMemAPI::Jump:
        knobJump(pos);
        break;
    case IMemAPI::Approach:
        knobComenear(pos);
        break;
    case IMemAPI::Relative:
        knobRelative(pos);
        break;
    default:
        break;
    }
}

int CFader::getSlidermodeMemAPI()
{
    if (memAPI() != nullptr && memAPIReady())
        return memAPI()->MAPI_sliderMouseControl();
    return IMemAPI::KnobOnly;
}

void CFader::slideTimer()
{
    if (m_rampActive)
        moveRamp();
    const int c = getRealPosition();
    const int t = axis(m_rampTarget);
    // Re-arms only while the target is still ahead of the knob's centre in the ramp's direction,
    // so a step that lands on or passes it stops the timer.
    if (m_rampActive && ((m_rampForward && t > c) || (!m_rampForward && t < c)))
        startRampTimer(30);
    else if (m_rampTimer != nullptr)
        m_rampTimer->stop();
}

void CFader::autoMovingMousemove(const QPoint& p)
{
    if (axis(p) == axis(m_rampTarget))
        return;
    const int a = axis(m_rampTarget);
    const int b = axis(p);
    const int c = getRealPosition();
    // The target follows the pointer while it stays ahead of the knob. Ramping forward with the
    // knob at 50 and the target at 100, a move to 120 or 80 retargets, while 40 cancels and the
    // next slideTimer() stops the timer.
    if ((m_rampForward && (a < b || (b < a && c < b))) || (!m_rampForward && (b < a || (a < b && b < c))))
        m_rampTarget = p;
    else
        m_rampActive = false;
}

void CFader::valueChange()
{
    CSlider::valueChange();
    if (memAPI() != nullptr && memAPIReady()) {
        writeValue(value(), 0);
        // With signals blocked the text is tried again 50 ms later; emit_textualValueChange()
        // drops it if they are still blocked then.
        if (signalsBlocked())
            QTimer::singleShot(50, this, &CFader::emit_textualValueChange);
        else
            emit_textualValueChange();
    }
    setDoubleBufferUpdate(true);
    update();
}

void CFader::emit_textualValueChange()
{
    if (signalsBlocked())
        return;
    QString text;
    if (converting())
        memAPI()->MAPI_getDisplayStringForValue(static_cast<std::int16_t>(channel + firstChannel), m_tableId, &text,
                                                nullptr, value(), 0, 0, 0);
    else
        text = QString::number(value());
    emit textualValueChange(text);
}

void CFader::acceptNum(double number)
{
    if (!converting())
        return;
    const int v = memAPI()->MAPI_getIndFloatParam(m_tableId, static_cast<float>(number), 0);
    // The snapshot has to precede setValue(), which can lead through valueChange() to a write of
    // the new value.
    if (isUndoEnable())
        memAPI()->MAPI_addUndoSnapshot(this);
    setValue(v);
}

void CFader::setnSubImages(int count)
{
    // Zero is allowed and switches the knob image off: knobBase() then falls back to m_knobSlider
    // and painting skips the knob.
    m_nSubImages = std::clamp(count, 0, 31);
}

void CFader::useDisabledImage(bool use)
{
    m_useDisabledImage = use;
    setDoubleBufferUpdate(true);
    update();
}

void CFader::setPixmap(const QPixmap& pixmap)
{
    m_pixmap = pixmap;
    setDoubleBufferUpdate(true);
    update();
}

void CFader::polish()
{
    setDoubleBufferUpdate(true);
    emit_textualValueChange();
}

QSize CFader::sizeHint() const
{
    const QRect knob = knobBase();
    return orientation() == Qt::Horizontal ? QSize(knob.width() * 4, knob.height())
                                           : QSize(knob.width(), knob.height() * 4);
}

void CFader::repaintScreenPrimitive(QPainter& painter)
{
    const QRect area = sliderArea();
    if (!m_stripPixmap.isNull()) {
        if (area.isEmpty() || maximum() == minimum())
            return;
        const bool horizontal = orientation() == Qt::Horizontal;
        const int frames = horizontal ? m_stripPixmap.height() / area.height() : m_stripPixmap.width() / area.width();
        if (frames < 1)
            return;
        // The minimum picks the first frame and the maximum the last. With 64 frames over 0..127,
        // value 64 gives 64 / 127 * 63, cut to frame 31.
        const int frame = int(double(value() - minimum()) / (maximum() - minimum()) * (frames - 1));
        const QPoint source = horizontal ? QPoint(0, frame * area.height()) : QPoint(frame * area.width(), 0);
        painter.drawPixmap(area.topLeft(), m_stripPixmap, QRect(source, area.size()));
        return;
    }
    if (m_thumbImage.isNull() || m_nSubImages < 1)
        return;
    if (!m_pixmap.isNull())
        painter.drawPixmap(0, 0, m_pixmap);
    const bool horizontal = orientation() == Qt::Horizontal;
    int along = m_knobPos;
    // A slide range shorter than the area is centred in it: 160 in 200 pixels shifts the knob by
    // 20.
    if (slideRangeSet())
        along += horizontal ? (area.width() - m_slideRange.width()) / 2 + area.left()
                            : (area.height() - m_slideRange.height()) / 2 + area.top();
    const int across = horizontal ? area.top() : area.left();
    const QPoint at = horizontal ? QPoint(along, across) : QPoint(across, along);
    const int frame = (!isEnabled() || m_useDisabledImage) ? m_nSubImages - 1 : 0;
    NS_Utilities::drawPartialPixmap(&painter, QPoint(0, frame), m_thumbImage, QSize(1, m_nSubImages), &at);
}

QRect CFader::informationArea() const
{
    if (m_entireSliderSize.width() == 0 || m_entireSliderSize.height() == 0)
        return rect();
    return m_entireSliderSize;
}

void CFader::mouseMoveEvent(QMouseEvent* event)
{
    CSlider::mouseMoveEvent(event);
    if (informationArea().contains(event->position().toPoint()))
        showInformation();
    else if (m_dragState != Dragging)
        hideInformation();
}

void CFader::enterEvent(QEnterEvent* event)
{
    if (informationArea().contains(mapFromGlobal(QCursor::pos())))
        showInformation();
    CSlider::enterEvent(event);
}

void CFader::leaveEvent(QEvent* event)
{
    hideInformation();
    CSlider::leaveEvent(event);
}

void CFader::connectMemAPI()
{
    IMemAPI* mem = memAPI();
    if (mem == nullptr || !memAPIReady() || !m_addressBound)
        return;
    TMemSilentHelper silent(m_silent, 0);
    mem->MAPI_registerObserver(this, observerKey());
}

void CFader::process(const Q_UINT8* data, int operation, Q_UINT32 extra)
{
    if (!m_addressBound || memAPI() == nullptr)
        return;
    if (NS_Utilities::mainThreadRunning() && memAPIReady()) {
        IMemAPI* mem = memAPI();
        TMemSilentHelper silent(m_silent, 0);
        // The range is set before the base handles the data, so a new value does not meet outdated
        // limits.
        setRange(mem->MAPI_getIndParamMin(block, param, channel, nullptr),
                 mem->MAPI_getIndParamMax(block, param, channel, nullptr));
    }
    TBoundWidget<CSlider>::process(data, operation, extra);
}
