/*
 * Turns mouse, wheel and key input into slider values and keeps a knob position in pixels beside
 * the value. A press reads the slider mode and starts a gesture, moves go through moveSlider() or
 * the slower Shift path, and resetState() settles the value at the end. Value and range changes
 * come back through sliderChange(), which brings the knob in line. m_dragState tells which gesture
 * runs, while m_pressPos, m_grabOffset and m_addValue carry it from event to event.
 */
#include "widgets/CSlider.h"

#include "widgets/BoundWidget.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// One wheel accumulator for every slider: it restarts whenever the wheel
// turns over another slider than the last one.
float g_wheelAccumulator = 0.0f;
// A QPointer turns null when its slider is destroyed, so a new slider at the same address is not
// taken for the old one.
QPointer<QObject> g_wheelSlider;

} // namespace

CSlider::CSlider(QWidget* parent, const char* name)
    : QAbstractSlider(parent)
{
    (void)name;
    QAbstractSlider::setOrientation(Qt::Vertical);
    init();
}

CSlider::CSlider(Qt::Orientation orientation, QWidget* parent, const char* name)
    : QAbstractSlider(parent)
{
    (void)name;
    QAbstractSlider::setOrientation(orientation);
    m_horDir = orientation == Qt::Horizontal;
    init();
}

CSlider::CSlider(int minValue, int maxValue, int pageStep, int value, Qt::Orientation orientation, QWidget* parent,
                 const char* name)
    : QAbstractSlider(parent)
{
    (void)name;
    QAbstractSlider::setOrientation(orientation);
    m_horDir = orientation == Qt::Horizontal;
    // The range must come before the value, since QAbstractSlider clamps to the range in force:
    // with its default 0 ... 99, a value of 120 would be cut to 99.
    setRange(minValue, maxValue);
    setPageStep(pageStep);
    setSingleStep(1);
    QAbstractSlider::setValue(value);
    m_knobValue = this->value();
    init();
}

CSlider::~CSlider()
{
    delete m_press;
}

void CSlider::init()
{
    m_press = new PressRecord;
    setFocusPolicy(Qt::ClickFocus);
    m_tickMarkOffset = style()->pixelMetric(QStyle::PM_SliderTickmarkOffset, nullptr, this);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (orientation() == Qt::Vertical)
        policy.transpose();
    QAbstractSlider::setSizePolicy(policy);
    // Setting a policy marks it as chosen by the caller; clearing the mark keeps this one a
    // default.
    setAttribute(Qt::WA_WState_OwnSizePolicy, false);
}

void CSlider::setOrientation(Qt::Orientation orientation)
{
    if (orientation == Qt::Horizontal)
        m_horDir = true;
    if (orientation != this->orientation() && !testAttribute(Qt::WA_WState_OwnSizePolicy)) {
        QSizePolicy policy = sizePolicy();
        policy.transpose();
        QAbstractSlider::setSizePolicy(policy);
        setAttribute(Qt::WA_WState_OwnSizePolicy, false);
    }
    QAbstractSlider::setOrientation(orientation);
    rangeChange();
}

void CSlider::setTracking(bool enable)
{
    QAbstractSlider::setTracking(enable);
}

void CSlider::setPalette(const QPalette& palette)
{
    QAbstractSlider::setPalette(palette);
}

QRect CSlider::sliderRect() const
{
    QStyleOptionSlider option;
    option.initFrom(this);
    option.orientation = orientation();
    option.minimum = minimum();
    option.maximum = maximum();
    // The handle is placed by the knob's value, which runs ahead of value() during a drag without
    // tracking.
    option.sliderPosition = m_knobValue;
    option.sliderValue = value();
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void CSlider::setTickmarks(TickSetting setting)
{
    m_tickmarks = setting;
    m_tickMarkOffset = style()->pixelMetric(QStyle::PM_SliderTickmarkOffset, nullptr, this);
    update();
}

void CSlider::setTickInterval(int interval)
{
    m_tickInterval = std::max(0, interval);
    update();
}

void CSlider::setValue(int value)
{
    QAbstractSlider::setValue(value);
}

int CSlider::getSlideLength() const
{
    return style()->pixelMetric(QStyle::PM_SliderLength, nullptr, this);
}

int CSlider::getSlideThickness() const
{
    return style()->pixelMetric(QStyle::PM_SliderThickness, nullptr, this);
}

int CSlider::available() const
{
    return style()->pixelMetric(QStyle::PM_SliderSpaceAvailable, nullptr, this);
}

int CSlider::positionFromValue(int value, int span) const
{
    return QStyle::sliderPositionFromValue(minimum(), maximum(), value, span);
}

int CSlider::valueFromPosition(int pos, int span) const
{
    return QStyle::sliderValueFromPosition(minimum(), maximum(), pos, span);
}

// Position 0 is the minimum, except in a horizontal right-to-left layout, which mirrors it. With
// range 0 ... 100 and 50 pixels available, value 20 lies at 10, or at 40 when mirrored.
int CSlider::positionFromValue(int value)
{
    const int span = available();
    const int pos = positionFromValue(value, span);
    return orientation() == Qt::Horizontal && layoutDirection() == Qt::RightToLeft ? span - pos : pos;
}

int CSlider::valueFromPosition(int pos)
{
    const int result = valueFromPosition(pos, available());
    // Mirrors in the value range instead of in pixels: position 40 of 50 in 0 ... 100 first gives
    // 80, then 100 + 0 - 80 = 20.
    return orientation() == Qt::Horizontal && layoutDirection() == Qt::RightToLeft ? maximum() + minimum() - result
                                                                                   : result;
}

void CSlider::setSlideRange(const QRect& range)
{
    m_slideRange = range;
    rangeChange();
}

void CSlider::setSizePolicy(QSizePolicy policy)
{
    QAbstractSlider::setSizePolicy(policy);
}

void CSlider::setSizePolicy(QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical, bool heightForWidth)
{
    QSizePolicy policy(horizontal, vertical);
    policy.setHeightForWidth(heightForWidth);
    QAbstractSlider::setSizePolicy(policy);
}

QSize CSlider::sizeHint() const
{
    // Each tick side adds 5 pixels across the axis: a thickness of 16 with Both asks the style for
    // 84 x 26, or 26 x 84 when vertical.
    ensurePolished();
    const int length = 84;
    int thickness = getSlideThickness();
    if (m_tickmarks & Above)
        thickness += 5;
    if (m_tickmarks & Below)
        thickness += 5;
    QStyleOptionSlider option;
    option.initFrom(this);
    option.orientation = orientation();
    const QSize base = orientation() == Qt::Horizontal ? QSize(length, thickness) : QSize(thickness, length);
    return style()->sizeFromContents(QStyle::CT_Slider, &option, base, this).expandedTo(QSize(0, 0));
}

QSize CSlider::minimumSizeHint() const
{
    QSize size = sizeHint();
    if (orientation() == Qt::Horizontal)
        size.setWidth(getSlideLength());
    else
        size.setHeight(getSlideLength());
    return size;
}

void CSlider::sliderChange(SliderChange change)
{
    QAbstractSlider::sliderChange(change);
    if (change == SliderValueChange)
        valueChange();
    else if (change == SliderRangeChange)
        rangeChange();
}

// The knob's pixel is recomputed only if the value differs from the knob's own. moveSlider() sets
// m_knobValue before it calls setValue(), so a dragged knob stays under the pointer instead of
// snapping to the pixel of the rounded value. changePos is emitted either way.
void CSlider::valueChange()
{
    if (m_knobValue != value()) {
        m_knobValue = value();
        m_knobPos = positionFromValue(value());
    }
    emit changePos(positionFromValue(value()));
}

void CSlider::rangeChange()
{
    m_knobPos = positionFromValue(value());
    update();
}

// setValue() does nothing for an equal value, so a press announces the current one directly.
void CSlider::rerunValueChange()
{
    valueChange();
    emit valueChanged(value());
}

void CSlider::resizeEvent(QResizeEvent* event)
{
    QAbstractSlider::resizeEvent(event);
    m_tickMarkOffset = style()->pixelMetric(QStyle::PM_SliderTickmarkOffset, nullptr, this);
    rangeChange();
}

// Only the coordinate along the axis is shifted: with a horizontal range starting at x 10, the
// point (25, 4) becomes (15, 4).
QPoint CSlider::toSlideRange(const QPoint& p) const
{
    if (!slideRangeSet())
        return p;
    return orientation() == Qt::Horizontal ? QPoint(p.x() - m_slideRange.left(), p.y())
                                           : QPoint(p.x(), p.y() - m_slideRange.top());
}

QRect CSlider::sliderArea() const
{
    QRect area = m_entireSliderSize;
    // If either side is missing the origin falls back too, while a given side is kept: (5, 5)
    // sized 0 x 20 in a widget 100 wide becomes (0, 0) sized 100 x 20.
    if (area.width() == 0 || area.height() == 0)
        area.moveTopLeft(QPoint(0, 0));
    if (area.width() == 0)
        area.setWidth(width());
    if (area.height() == 0)
        area.setHeight(height());
    return area;
}

QPoint CSlider::screenCentre() const
{
    const QPoint centre = rect().center();
    // A hidden widget uses the stored global position if there is one; (-1, -1) stands for none.
    if (isHidden() && m_widgetGlobalPos != QPoint(-1, -1))
        return m_widgetGlobalPos + centre;
    return mapToGlobal(centre);
}

void CSlider::moveSlider(int pos)
{
    // The inner max keeps the upper bound from falling below 0, as std::clamp needs ordered
    // bounds.
    pos = std::clamp(pos, 0, std::max(0, available()));
    const int newValue = valueFromPosition(pos);
    // A snapping style puts the knob on the pixel of the rounded value: with range 0 ... 3 over 90
    // pixels, position 40 gives value 1 and the knob goes to 30.
    if (style()->styleHint(QStyle::SH_Slider_SnapToValue, nullptr, this))
        pos = positionFromValue(newValue);
    m_knobPos = pos;
    if (newValue != m_knobValue) {
        m_knobValue = newValue;
        emit sliderMoved(m_knobValue);
    }
    // Without tracking, value() stays behind here and resetState() commits the knob's position at
    // the end of the drag.
    if (hasTracking() && m_knobValue != value())
        setValue(m_knobValue);
    update();
}

void CSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The mode is read anew at each press and then holds for the whole gesture.
    m_sliderMode = getSlidermodeMemAPI();
    const QPoint position = event->position().toPoint();
    if (event->modifiers() == Qt::ShiftModifier)
        m_shiftPressPoint = position;
    const QPoint p = toSlideRange(position);
    // Outside the slide range a press does nothing, except that approach mode starts its ramp
    // towards the point.
    if (slideRangeSet() && !m_slideRange.contains(position)) {
        if (m_sliderMode == IMemAPI::Approach && m_dragState != Dragging)
            knobComenear(p);
        return;
    }
    m_pressPos = axis(p);
    m_shiftReleased = false;
    resetState();
    // Kept so that a drag straying too far from the widget can go back to it.
    m_press->pressValue = m_knobValue;
    if (relativeBlank()) {
        // The return position and the offset must be read before the pointer is moved to the
        // centre. With the pointer at 100 and the centre at 140 the offset is 40, which
        // mouseMoveEvent() takes off again.
        m_cursorReturnPos = QCursor::pos();
        setCursor(Qt::BlankCursor);
        const QPoint centre = screenCentre();
        m_warpOffset = centre - QCursor::pos();
        QCursor::setPos(centre);
    }
    emit alternativeDisplayBegin();
    rerunValueChange();
    // With Shift held in jump mode the fine drag begins at the press, so a following knobJump()
    // takes hold without moving the knob.
    if (m_sliderMode == IMemAPI::Jump && event->modifiers() == Qt::ShiftModifier && !m_pressShift) {
        m_pressShift = true;
        m_addValue = value();
    }
    const QRect knob = sliderRect();
    if (knob.contains(p)) {
        m_dragState = Dragging;
        // The distance from the knob's start to the pointer is held during the drag: grabbed at 57
        // with the knob at 50 it is 7, so a pointer at 70 puts the knob at 63.
        m_grabOffset = axis(p) - m_knobPos;
        emit sliderPressed();
    } else {
        const bool before = axis(p) < (orientation() == Qt::Horizontal ? knob.left() : knob.top());
        const bool after = axis(p) > (orientation() == Qt::Horizontal ? knob.right() : knob.bottom());
        if (before || after) {
            // Asks the meta-object by class name. A slider that is also a TMemProxy leaves the
            // click beside the knob to its mode hook; others step a page and repeat.
            if (qt_metacast("TMemProxy") != nullptr) {
                branchProcessingModeSlider(p);
            } else {
                bool up = after;
                if (layoutDirection() == Qt::RightToLeft)
                    up = !up;
                if (up) {
                    addPage();
                    m_dragState = SteppingUp;
                } else {
                    subtractPage();
                    m_dragState = SteppingDown;
                }
                if (m_repeatTimer == nullptr) {
                    m_repeatTimer = new QTimer(this);
                    m_repeatTimer->setObjectName(QStringLiteral("repeatTimer"));
                }
                // Drops the connection left by an earlier press, whose steps would otherwise run
                // as well.
                m_repeatTimer->disconnect();
                connect(m_repeatTimer, &QTimer::timeout, this, &CSlider::repeatTimeout);
                m_repeatTimer->setSingleShot(true);
                m_repeatTimer->start(300);
            }
        }
    }
    update();
}

// Fires once, 300 ms after the press, and only swaps the timer over to a step every 100 ms. A
// button held for 650 ms thus steps at about 0, 400, 500 and 600 ms.
void CSlider::repeatTimeout()
{
    if (m_repeatTimer == nullptr)
        return;
    m_repeatTimer->disconnect();
    if (m_dragState == SteppingDown)
        connect(m_repeatTimer, &QTimer::timeout, this, &CSlider::subtractStep);
    else
        connect(m_repeatTimer, &QTimer::timeout, this, &CSlider::addStep);
    m_repeatTimer->setSingleShot(false);
    m_repeatTimer->start(100);
}

void CSlider::knobJump(const QPoint& p)
{
    if (m_pressShift) {
        m_addValue = value();
    } else {
        const QRect knob = sliderRect();
        const int length = orientation() == Qt::Horizontal ? knob.width() : knob.height();
        // Centres the knob on the point: a 20 pixel knob clicked at 70 goes to 60. The grab offset
        // is taken afterwards, so it also fits a clamped knob: a click at 5 puts it at 0 with
        // offset 5.
        moveSlider(axis(p) - length / 2);
    }
    m_dragState = Dragging;
    m_grabOffset = axis(p) - m_knobPos;
}

// Makes the first step at once and arms the timer for 500 ms. slideTimer() is empty here, so a
// derived class has to carry the ramp on. moveRamp() returns at once unless m_rampActive is set
// first.
void CSlider::knobComenear(const QPoint& p)
{
    m_rampTarget = p;
    m_rampActive = true;
    moveRamp();
    startRampTimer(500);
}

// Takes hold without moving the knob: with the pointer at 80 and the knob at 30 the offset is 50,
// so moving to 85 brings the knob to 35.
void CSlider::knobRelative(const QPoint& p)
{
    m_dragState = Dragging;
    m_grabOffset = axis(p) - m_knobPos;
}

void CSlider::startRampTimer(int ms)
{
    if (m_rampTimer == nullptr) {
        m_rampTimer = new QTimer(this);
        m_rampTimer->setObjectName(QStringLiteral("rampTimer"));
        m_rampTimer->setSingleShot(true);
        connect(m_rampTimer, &QTimer::timeout, this, [this] { slideTimer(); });
    }
    m_rampTimer->start(ms);
}

// Goes one step from the real position towards the target and ends the ramp when they are equal.
// On a vertical slider values rise upwards, so a target further down lowers the value.
void CSlider::moveRamp()
{
    if (!m_rampActive)
        return;
    const int c = getRealPosition();
    const int t = axis(m_rampTarget);
    int step = orientation() == Qt::Horizontal ? 1 : -1;
    if (t > c) {
        m_rampForward = true;
    } else if (t < c) {
        m_rampForward = false;
        step = -step;
    } else {
        m_rampActive = false;
    }
    if (m_readyHighPrecision) {
        m_readyHighPrecision = false;
        m_pressShift = true;
        m_addValue = value();
    }
    if (m_pressShift && m_rampActive && available() != 0) {
        // A quarter of the value change per pixel. Over 0 ... 100 with 100 pixels that is 0.25 a
        // step, so the value changes about every fourth step; m_addValue keeps the fraction that
        // the integer value would lose.
        const double s = double(maximum() - minimum()) / available() * 0.25;
        const bool rising = (orientation() == Qt::Horizontal) == m_rampForward;
        m_addValue += rising ? s : -s;
        m_addValue = std::clamp(m_addValue, double(minimum()), double(maximum()));
        setValue(int(m_addValue));
    } else if (!m_pressShift && m_rampActive) {
        setValue(value() + step);
    }
}

// Finds the coordinates at which a fine drag reaches the two limits. With 0 ... 100 over 100
// pixels, a drag begun at x 50 with value 80 meets the maximum at 20 / 0.25 + 50 = 130 and the
// minimum at -270. available() must not be 0; mouseMoveEvent() checks that first.
void CSlider::calcPredictionPoint(int& atMax, int& atMin) const
{
    const double s = double(maximum() - minimum()) / available() * 0.25;
    if (orientation() == Qt::Horizontal) {
        atMax = int((maximum() - m_fineStartValue) / s + m_fineStartPoint.x());
        atMin = int(m_fineStartPoint.x() - (m_fineStartValue - minimum()) / s);
    } else {
        atMax = int(m_fineStartPoint.y() - (maximum() - m_fineStartValue) / s);
        atMin = int((m_fineStartValue - minimum()) / s + m_fineStartPoint.y());
    }
}

// Between the limits every move counts. At a limit the pointer must first come back to the point
// where it was met: with the maximum at 130, a pointer at 150 is refused and one at 128 is taken.
bool CSlider::isHighPrecisionAction(const QPoint& p, int atMax, int atMin) const
{
    const int a = axis(p);
    if (orientation() == Qt::Horizontal) {
        if ((m_addValue >= maximum() && a <= atMax) || (m_addValue <= minimum() && a >= atMin))
            return true;
    } else {
        if ((m_addValue >= maximum() && a >= atMax) || (m_addValue <= minimum() && a <= atMin))
            return true;
    }
    return m_addValue > minimum() && m_addValue < maximum();
}

void CSlider::mouseMoveEvent(QMouseEvent* event)
{
    // A move without the left button ends the gesture just as a release would.
    if (!(event->buttons() & Qt::LeftButton)) {
        if (relativeBlank() && m_dragState == Dragging) {
            if (QCursor::pos() != m_cursorReturnPos)
                QCursor::setPos(m_cursorReturnPos);
            unsetCursor();
        }
        m_rampTarget = QPoint(-1, -1);
        m_shiftPressPoint = QPoint(-1, -1);
        m_rampActive = false;
        resetState();
        emit alternativeDisplayEnd();
        update();
        return;
    }
    QPoint q = event->position().toPoint();
    if (relativeBlank() && m_dragState == Dragging) {
        // Undoes the warps so that the pointer seems to travel freely. With centre 140 and offset
        // 40, an event at 145 reads as 105 and the offset drops to 35. The event caused by moving
        // the pointer back to 140 then reads as 105 again, and the next 5 pixels give 110.
        q -= m_warpOffset;
        const QPoint centre = screenCentre();
        const QPoint pointer = QCursor::pos();
        m_warpOffset += centre - pointer;
        if (pointer != centre)
            QCursor::setPos(centre);
    }
    const QPoint p = toSlideRange(q);
    m_lastPointerPos = p;
    m_shiftReleased = false;
    if (event->modifiers() == Qt::ShiftModifier && m_dragState == Dragging) {
        // Entering fine mode, or arming it again with the Shift key, restarts the sum from the
        // current value so that nothing jumps.
        if (!m_pressShift || m_readyHighPrecision) {
            m_pressShift = true;
            m_readyHighPrecision = false;
            m_addValue = m_fineStartValue = value();
            m_pressPos = axis(p);
            m_fineStartPoint = m_shiftPressPoint != QPoint(-1, -1) ? m_shiftPressPoint : p;
        }
        if (available() == 0)
            return;
        const double s = double(maximum() - minimum()) / available() * 0.25;
        int atMax = 0;
        int atMin = 0;
        calcPredictionPoint(atMax, atMin);
        if (!isHighPrecisionAction(p, atMax, atMin) && !relativeBlank())
            return;
        const int d = axis(p) - m_pressPos;
        m_addValue += orientation() == Qt::Horizontal ? d * s : -d * s;
        m_addValue = std::clamp(m_addValue, double(minimum()), double(maximum()));
        // At a limit the reference becomes the predicted point, not the pointer, so overshoot is
        // not counted. With the maximum at 130 and the pointer at 135, coming back to 126 takes
        // off 4 x 0.25 = 1.
        if (m_sliderMode == IMemAPI::Jump || relativeBlank())
            m_pressPos = axis(p);
        else if (m_addValue >= maximum())
            m_pressPos = atMax;
        else if (m_addValue <= minimum())
            m_pressPos = atMin;
        else
            m_pressPos = axis(p);
        setValue(int(m_addValue));
        return;
    }
    if (m_rampActive)
        autoMovingMousemove(p);
    if (m_dragState != Dragging)
        return;
    if (qt_metacast("TMemProxy") == nullptr) {
        // Too far outside the widget the knob returns to its value at the press, but the drag
        // stays alive. With a distance of 30, a horizontal slider allows 30 pixels past each end,
        // 20 above and 70 below; a negative distance turns this off.
        const int m = style()->pixelMetric(QStyle::PM_MaximumDragDistance, nullptr, this);
        if (m >= 0) {
            const QRect r = rect();
            const QRect widened = orientation() == Qt::Horizontal
                                      ? QRect(r.left() - m, r.top() - 2 * m / 3, r.width() + 2 * m, r.height() + 3 * m)
                                      : QRect(r.left() - 2 * m / 3, r.top() - m, r.width() + 3 * m, r.height() + 2 * m);
            if (!widened.contains(q)) {
                moveSlider(positionFromValue(m_press->pressValue));
                return;
            }
        }
    }
    if (axis(p) != m_pressPos)
        moveSlider(axis(p) - m_grabOffset);
    // The hidden pointer can run past the ends, so the excess goes into the offset and turning
    // back moves the knob at once. With 100 available, pointer 130 and offset 20, the offset
    // becomes 30 and a pointer at 129 gives 99.
    if (relativeBlank()) {
        const int diff = axis(p) - m_grabOffset;
        if (diff < 0)
            m_grabOffset = axis(p);
        else if (diff > available())
            m_grabOffset = axis(p) - available();
    }
}

void CSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Must come before resetState(), which ends the Dragging state tested here.
    if (relativeBlank() && m_dragState == Dragging) {
        QCursor::setPos(m_cursorReturnPos);
        unsetCursor();
    }
    m_rampTarget = QPoint(-1, -1);
    m_shiftPressPoint = QPoint(-1, -1);
    m_rampActive = false;
    resetState();
    emit alternativeDisplayEnd();
    update();
}

void CSlider::resetState()
{
    if (m_repeatTimer != nullptr) {
        m_repeatTimer->stop();
        m_repeatTimer->disconnect();
    }
    switch (m_dragState) {
    case Dragging:
        // A fine drag commits its own sum, also when Shift was let go just before the button.
        // Deriving the value from the knob's pixel would lose the fine steps.
        if (m_pressShift || m_shiftReleased) {
            setValue(int(m_addValue));
            m_shiftReleased = false;
        } else if (m_knobPos != m_pressPos - m_grabOffset) {
            setValue(valueFromPosition(m_knobPos));
        }
        emit sliderReleased();
        break;
    case Idle:
    case SteppingUp:
    case SteppingDown:
        break;
    default:
        qWarning("CSlider: (%s) in wrong state", objectName().isEmpty() ? "unnamed" : qPrintable(objectName()));
        break;
    }
    m_dragState = Idle;
}

void CSlider::keyPressEvent(QKeyEvent* event)
{
    // Handlers that run during the key see the Dragging state; the earlier state is put back
    // afterwards, even in the middle of a mouse drag.
    const State saved = m_dragState;
    m_dragState = Dragging;
    switch (event->key()) {
    case Qt::Key_Home:
        setValue(minimum());
        break;
    case Qt::Key_End:
        setValue(maximum());
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
        subtractLine();
        break;
    case Qt::Key_Up:
    case Qt::Key_Right:
        addLine();
        break;
    case Qt::Key_PageUp:
        addPage();
        break;
    case Qt::Key_PageDown:
        subtractPage();
        break;
    case Qt::Key_Shift:
        // Shift only arms fine mode; the next drag move or ramp step switches it on.
        if (!m_pressShift)
            m_readyHighPrecision = true;
        break;
    default:
        event->ignore();
        break;
    }
    m_dragState = saved;
}

void CSlider::keyReleaseEvent(QKeyEvent* event)
{
    m_readyHighPrecision = false;
    if (event->key() == Qt::Key_Shift && m_pressShift) {
        m_pressShift = false;
        m_shiftReleased = true;
        // The fine drag has left the knob behind the pointer, so the offset is taken anew and the
        // normal drag goes on from the knob's place: pointer 90 and knob 40 give 50.
        if (m_sliderMode == IMemAPI::Relative)
            m_grabOffset = axis(m_lastPointerPos) - m_knobPos;
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void CSlider::focusOutEvent(QFocusEvent* event)
{
    m_pressShift = false;
    m_shiftReleased = false;
    // Tested before the state is set to Idle, or the pointer would stay hidden.
    if (relativeBlank() && m_dragState == Dragging)
        unsetCursor();
    m_dragState = Idle;
    QAbstractSlider::focusOutEvent(event);
}

void CSlider::wheelEvent(QWheelEvent* event)
{
    // Ignoring the event lets it travel on to the parent widget.
    if (!sliderArea().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    if (g_wheelSlider != this) {
        g_wheelAccumulator = 0.0f;
        g_wheelSlider = this;
    }
    const int step = std::max(singleStep(), pageStep());
    const int notches = event->angleDelta().y() / 120;
    g_wheelAccumulator += float(step) * float(m_horDir ? notches : -notches);
    if (std::fabs(g_wheelAccumulator) >= 1.0f) {
        const int whole = int(g_wheelAccumulator);
        g_wheelAccumulator -= float(whole);
        const int lo = minimum();
        const int hi = maximum();
        // The step is added on the flipped scale, so applyFlipedTransformation() has to be its own
        // inverse. If it mirrors 0 ... 127, value 64 becomes 63; a step of -5 gives 58, which
        // turns back into 69.
        setValue(applyFlipedTransformation(applyFlipedTransformation(value(), lo, hi) + whole, lo, hi));
        event->accept();
        if (QWidget* window = NS_Widgets::editorExtensionsOf(this))
            window->setFocus(Qt::OtherFocusReason);
    }
}
