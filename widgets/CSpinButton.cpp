/*
 * Turns mouse presses, keys and wheel turns into steps of the slider value and lights an arrow to
 * show the direction. The input handlers lead to stepBy(), whose setValue() raises the slider's
 * int signal; valueChange() then writes the number to the bound parameter, while process() carries
 * news from the parameter to the text signal. Two timers share m_pressed and m_lit with the
 * handlers: one repeats the step while a half is held, the other ends the light. Releasing the
 * button only clears m_pressed; the next timer tick acts on it.
 */
#include "widgets/CSpinButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace {
constexpr int kClickMs = 100;
// With auto repeat on, a button held from 0 ms steps at about 0, 300, 400 and 500 ms.
constexpr int kFirstRepeatMs = 300;
constexpr int kRepeatMs = 100;
} // namespace

CSpinButton::CSpinButton(QWidget* parent)
    : TBoundWidget<QAbstractSlider>(parent)
{
    m_clickTimer.setObjectName(QStringLiteral("clickTimer"));
    m_repeatTimer.setObjectName(QStringLiteral("repeatTimer"));
    // Single shot, so one start gives one clickOperation(); the repeat timer keeps firing until
    // repeatOperation() stops it.
    m_clickTimer.setSingleShot(true);
    connect(&m_clickTimer, &QTimer::timeout, this, &CSpinButton::clickOperation);
    connect(&m_repeatTimer, &QTimer::timeout, this, &CSpinButton::repeatOperation);
    // The base class has to be named: this class declares its own valueChanged with a text
    // argument, which hides the slider's int signal.
    connect(this, &QAbstractSlider::valueChanged, this, &CSpinButton::valueChange);
}

CSpinButton::~CSpinButton()
{
    unregisterEverywhere();
}

void CSpinButton::setCombinedImage(const QPixmap& image)
{
    m_combinedImage = image;
    setDoubleBufferUpdate(true);
    update();
}

void CSpinButton::setCurrentImage(int column)
{
    m_currentImage = column;
    setDoubleBufferUpdate(true);
    update();
}

bool CSpinButton::isInverted() const
{
    if (m_actionAccordingToMemAPI) {
        IMemAPI* mem = memAPI();
        if (mem != nullptr) {
            const int preference = mem->MAPI_incDecAction();
            // Any other preference gives false at once; invertedControls() is asked only when the
            // flag is off or there is no API.
            return preference == 2 || preference == 3;
        }
    }
    return invertedControls();
}

// The exact middle counts as decreasing either way round: at height 20 and not inverted, y = 9
// increases and y = 10 decreases. The point is not checked against the widget's bounds, so one
// outside still yields a half.
CSpinButton::Half CSpinButton::halfAt(const QPoint& point) const
{
    const bool inverted = isInverted();
    bool increasing = false;
    if (m_orientation == Qt::Vertical)
        increasing = inverted ? point.y() > height() / 2 : point.y() < height() / 2;
    else if (m_orientation == Qt::Horizontal)
        increasing = inverted ? point.x() < width() / 2 : point.x() > width() / 2;
    else
        return NoHalf;
    return increasing ? IncreasingHalf : DecreasingHalf;
}

void CSpinButton::stepBy(int steps)
{
    // Widened so a step at the ends of the int range cannot overflow.
    long long v = static_cast<long long>(value()) + steps;
    // Looping joins the two ends: in 0..9 the span is 10, so 9 + 1 = 10 becomes 0 and 0 - 1
    // becomes 9.
    if (m_loop) {
        const long long span = static_cast<long long>(maximum()) - minimum() + 1;
        if (v < minimum())
            v += span;
        else if (v > maximum())
            v -= span;
    }
    // Without looping the clamp stops the value at its end. With looping it catches steps longer
    // than the range, because only one span is folded in above.
    setValue(static_cast<int>(std::clamp<long long>(v, minimum(), maximum())));
}

// Starting a running timer begins its wait again, so a quick series of steps stays lit until
// kClickMs after the last one.
void CSpinButton::lightAndRestartClick(int lit)
{
    m_lit = lit;
    setDoubleBufferUpdate(true);
    update();
    m_clickTimer.start(kClickMs);
}

void CSpinButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const Half half = halfAt(event->position().toPoint());
    if (half == NoHalf)
        return;
    if (half == IncreasingHalf) {
        // A fresh press may wrap at the end; the repeats that follow in repeatOperation() may not.
        if (m_loop || value() < maximum()) {
            stepBy(1);
            m_lit = StepUpLit;
        } else {
            m_lit = NothingLit;
        }
    } else {
        if (m_loop || value() > minimum()) {
            stepBy(-1);
            m_lit = StepDownLit;
        } else {
            m_lit = NothingLit;
        }
    }
    // Recorded even if the value is at its end and nothing was lit, so that with auto repeat a
    // drag to the other half can still step back.
    m_pressed = half;
    setDoubleBufferUpdate(true);
    update();
    if (m_autoRepeat)
        m_repeatTimer.start(kFirstRepeatMs);
    if (m_lit != NothingLit)
        m_clickTimer.start(kClickMs);
    emit clicked();
}

// Dragging across the middle while held reverses the direction of the coming repeats.
void CSpinButton::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressed != NoHalf) {
        const Half half = halfAt(event->position().toPoint());
        if (half != NoHalf)
            m_pressed = half;
    }
    QWidget::mouseMoveEvent(event);
}

void CSpinButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = NoHalf;
    else
        QWidget::mouseReleaseEvent(event);
}

// Runs on each tick of the repeat timer and stops at the range ends even when m_loop is set, so
// holding the button never wraps.
void CSpinButton::repeatOperation()
{
    // Works because the two Half values equal StepUpLit and StepDownLit (1 and 2); the enums must
    // keep these numbers in step.
    m_lit = m_pressed;
    if (m_pressed == IncreasingHalf || m_pressed == PageUpLit) {
        if (value() < maximum())
            stepBy(1);
        else
            m_lit = NothingLit;
    } else if (m_pressed == DecreasingHalf || m_pressed == PageDownLit) {
        if (value() > minimum())
            stepBy(-1);
        else
            m_lit = NothingLit;
    }
    // This is where a release or a loss of focus takes effect: the first tick that finds nothing
    // held stops the timer.
    if (m_pressed == NoHalf)
        m_repeatTimer.stop();
    else
        m_repeatTimer.setInterval(kRepeatMs);
    m_clickTimer.start(kClickMs);
}

void CSpinButton::clickOperation()
{
    // Without auto repeat one press is one step, so the hold ends together with the light. With
    // it, the light stays while a half is held.
    if (!m_autoRepeat)
        m_pressed = NoHalf;
    if (m_pressed == NoHalf)
        m_lit = NothingLit;
    setDoubleBufferUpdate(true);
    update();
}

void CSpinButton::keyPressEvent(QKeyEvent* event)
{
    const bool inverted = isInverted();
    enum { None, Up, Down, PgUp, PgDown } action = None;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        action = inverted ? Down : Up;
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
        action = inverted ? Up : Down;
        break;
    case Qt::Key_PageUp:
        action = inverted ? PgDown : PgUp;
        break;
    case Qt::Key_PageDown:
        action = inverted ? PgUp : PgDown;
        break;
    default:
        QAbstractSlider::keyPressEvent(event);
        return;
    }
    // Wrapping needs a fresh press: a held key stops at the end.
    const bool wrap = m_loop && !event->isAutoRepeat();
    switch (action) {
    case Up:
        if (value() >= maximum() && !wrap)
            return;
        stepBy(1);
        lightAndRestartClick(StepUpLit);
        break;
    case Down:
        if (value() <= minimum() && !wrap)
            return;
        stepBy(-1);
        lightAndRestartClick(StepDownLit);
        break;
    case PgUp:
        if (value() >= maximum()) {
            if (!wrap)
                return;
            pageUp();
        } else {
            // Cutting the page to the distance left makes it land on the end first: in 0..99 with
            // a page of 10, 95 goes to 99, and only the next fresh press wraps, to 9.
            stepBy(std::min(pageStep(), maximum() - value()));
        }
        lightAndRestartClick(PageUpLit);
        break;
    case PgDown:
        if (value() <= minimum()) {
            if (!wrap)
                return;
            pageDown();
        } else {
            stepBy(-std::min(pageStep(), value() - minimum()));
        }
        lightAndRestartClick(PageDownLit);
        break;
    case None:
        break;
    }
}

void CSpinButton::keyReleaseEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
        emit editEnd();
    QWidget::keyReleaseEvent(event);
}

void CSpinButton::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // No release may reach this widget once focus is gone, so the hold is dropped here to end the
    // repeats.
    m_pressed = NoHalf;
}

void CSpinButton::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // The horizontal angle is used only when there is no vertical one. Just its sign counts: each
    // event makes one step, however large the angle.
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    if (delta == 0)
        return;
    const bool up = isInverted() ? delta < 0 : delta > 0;
    if (up) {
        if (value() >= maximum() && !m_loop)
            return;
        stepBy(1);
        lightAndRestartClick(StepUpLit);
    } else {
        if (value() <= minimum() && !m_loop)
            return;
        stepBy(-1);
        lightAndRestartClick(StepDownLit);
    }
}

// Writes a changed slider value to the parameter, unless m_silent is nonzero. A value the
// parameter already holds is not posted again.
void CSpinButton::valueChange(int value)
{
    IMemAPI* mem = memAPI();
    if (mem == nullptr || !m_addressBound || !memAPIReady() || m_silent != 0)
        return;
    if (value == mem->MAPI_getIndParam(block, param, channel, false, nullptr))
        return;
    mem->MAPI_setIndParam(block, param, channel, value, mem->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
}

void CSpinButton::process(const Q_UINT8* data, int operation, Q_UINT32 extra)
{
    if (const std::optional<QString> text = processRangedSlider(data, operation, extra, m_tableId))
        emit valueChanged(*text);
}

void CSpinButton::repaintScreenPrimitive(QPainter& painter)
{
    if (m_combinedImage.isNull())
        return;
    // The image is a grid with one column per category and three rows: unlit, first arrow lit,
    // second arrow lit. A 64x48 image with 4 categories has 16x16 cells, so column 2 in row 1 is
    // taken from (32, 16).
    const int cellWidth =
        m_nImageCategories > 0 ? m_combinedImage.width() / m_nImageCategories : m_combinedImage.width();
    const int cellHeight = m_combinedImage.height() / 3;
    if (cellWidth < 1 || cellHeight < 1)
        return;
    const bool inverted = isInverted();
    int row = 0;
    // When inverted, the increasing half is on the other side, so the lit rows swap to keep the
    // light on the arrow that was pressed.
    if (m_lit == StepUpLit || m_lit == PageUpLit)
        row = inverted ? 2 : 1;
    else if (m_lit == StepDownLit || m_lit == PageDownLit)
        row = inverted ? 1 : 2;
    painter.drawPixmap(QPoint(0, 0), m_combinedImage,
                       QRect(m_currentImage * cellWidth, row * cellHeight, cellWidth, cellHeight));
}
