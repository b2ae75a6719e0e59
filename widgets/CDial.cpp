/*
 * Implements a knob painted from a grid picture, with image categories as columns and positions as
 * rows, and bound to one memory parameter. Mouse and keys end in setValue, whose valueChanged
 * signal leads to valueChange, and that writes the parameter. Notifications come back through
 * process, which takes over range and value while m_silent keeps valueChange from writing them
 * again. A small label, owned by the dial but parented to the dial's parent, can show the value as
 * text.
 */
#include "widgets/CDial.h"

#include "platform/memapi/IPrefsQuery.h"
#include "platform/memapi/TParamInfo.h"
#include "platform/utilities/Pictures.h"

#include <QCursor>
#include <QDataStream>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

CDialTip::CDialTip(QWidget* parent)
    : QLabel(parent)
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(255, 255, 60));
    colours.setColor(QPalette::WindowText, QColor(0, 0, 0));
    setPalette(colours);
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    hide();
}

void CDialTip::takeText(const QString& text)
{
    const QFontMetrics metrics(font());
    // One pixel of margin on each side of the text.
    resize(metrics.horizontalAdvance(text) + 2, metrics.height() + 2);
    setText(text);
}

CDial::CDial(QWidget* parent)
    : TBoundWidget<QAbstractSlider>(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QAbstractSlider::valueChanged, this, &CDial::valueChange);
}

CDial::~CDial()
{
    // Notifications have to stop before the notifiers and the tip go.
    unregisterEverywhere();
    for (const QPointer<CSimpleNotifier>& notifier : std::as_const(m_notifiers))
        delete notifier.data();
    // The tip is a child of the dial's parent, so Qt would not delete it along with the dial. If
    // the parent has already deleted it, the QPointer is null and this does nothing.
    delete m_tip.data();
}

void CDial::setCombinedImage(const QPixmap& image)
{
    m_combinedImage = image;
    updateDial();
}

void CDial::setnSubImages(int count)
{
    m_nSubImages = count;
    updateDial();
}

void CDial::setnImageCategories(int count)
{
    m_nImageCategories = count;
    updateDial();
}

void CDial::setDisabledImageIndex(int index)
{
    m_disabledImageIndex = index;
    updateDial();
}

void CDial::setInverted(bool inverted)
{
    m_inverted = inverted;
    updateDial();
}

void CDial::setCurrentImage(int id)
{
    // The test uses the present category count, so setnImageCategories has to come before
    // setCurrentImage.
    if (id < 0 || id >= m_nImageCategories)
        return;
    m_currentImage = id;
    updateDial();
}

void CDial::updateDial()
{
    setDoubleBufferUpdate(true);
    update();
}

double CDial::degreeModulate(double x)
{
    // Brings any angle into 0 up to but not including 360: 450 gives 90 and -90 gives 270.
    const double m = x >= 0 ? std::fmod(x, 360.0) : 360.0 - std::fmod(-x, 360.0);
    // A negative multiple of 360 lands on 360, which belongs to 0.
    return m >= 360.0 ? 0.0 : m;
}

double CDial::stepFactor(int range)
{
    // Slows a linear drag over small ranges: up to a range of 8, one pixel counts as an eighth, so
    // the value does not race through its few steps.
    if (range <= 8)
        return 0.125;
    if (range <= 16)
        return 0.25;
    if (range <= 32)
        return 0.5;
    return 1.0;
}

double CDial::degreeFromPosition(const QPoint& p) const
{
    // The swapped arguments of atan2 put 0 degrees straight up and count clockwise.
    const double a = std::atan2(p.x() - 0.5 * width(), 0.5 * height() - p.y()) * 360.0 / (2.0 * std::numbers::pi);
    const double g = 0.5 * (360.0 - span());
    // The result counts from the minimum position. Shifting by g, half the gap between the end
    // stops, puts the jump in the middle of that gap. With a minimum of -135 and a span of 270, g
    // is 45: straight up gives 135, the middle of the span, and straight down gives -45.
    return degreeModulate(a - m_minimumDegree + g) - g;
}

double CDial::degreeFromValue(int v) const
{
    const int range = maximum() - minimum();
    if (range == 0)
        return 0.0;
    return degreeModulate(double(v - minimum()) * span() / range);
}

int CDial::valueFromDegree(double x) const
{
    const int range = maximum() - minimum();
    const double s = span();
    // Guards both divisions below; a dial without a range stays at its minimum.
    if (range == 0 || s <= 0.0)
        return minimum();
    x = std::clamp(x, 0.0, s);
    // The factor range + 1 cancels out, leaving range * x / s rounded to the nearest value: a
    // range of 100 over 270 degrees gives 50 at 135 degrees.
    return minimum() + static_cast<int>(std::trunc((range + 1) * x / (s + s / range) + 0.5));
}

int CDial::currentIndex() const
{
    const int rows = m_nSubImages;
    const bool hasDisabled = m_disabledImageIndex >= 0;
    // A disabled frame is the first or the last row; anything else is a
    // broken form.
    if (hasDisabled && m_disabledImageIndex != 0 && m_disabledImageIndex != rows - 1)
        return -1;
    // The disabled frame shows no value, so it does not count as a position.
    const int n = rows - (hasDisabled ? 1 : 0);
    const int range = maximum() - minimum();
    if (n < 1 || range == 0)
        return -1;
    const float step = float(range) / float(n);
    int i = static_cast<int>(std::trunc(float(value() - minimum()) / step));
    // Needed at the maximum: with values 0 to 127 and 64 frames the step is 127 / 64, and 127
    // comes out as 64, one past the last frame.
    i = std::clamp(i, 0, n - 1);
    // A disabled frame in row 0 moves the value frames down by one.
    const int first = m_disabledImageIndex == 0 ? 1 : 0;
    return m_inverted ? first + n - 1 - i : first + i;
}

void CDial::repaintScreenPrimitive(QPainter& painter)
{
    if (m_combinedImage.isNull() || m_nSubImages < 1 || m_nImageCategories < 1)
        return;
    const QSize grid(m_nImageCategories, m_nSubImages);
    // The category count may have shrunk since setCurrentImage checked the index.
    if (m_currentImage >= m_nImageCategories)
        return;
    if (!isEnabled() && m_disabledImageIndex >= 0) {
        if (m_disabledImageIndex < m_nSubImages)
            NS_Utilities::drawPartialPixmap(&painter, QPoint(m_currentImage, m_disabledImageIndex), m_combinedImage,
                                            grid);
        return;
    }
    const int row = currentIndex();
    if (row < 0 || row >= m_nSubImages)
        return;
    if (isEnabled()) {
        NS_Utilities::drawPartialPixmap(&painter, QPoint(m_currentImage, row), m_combinedImage, grid);
        return;
    }
    // With no disabled frame in the picture, the current frame is copied to a pixmap of its own
    // and greyed.
    const QSize cell(m_combinedImage.width() / m_nImageCategories, m_combinedImage.height() / m_nSubImages);
    if (cell.isEmpty())
        return;
    QPixmap one(cell);
    one.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the pixmap is read.
        QPainter cellPainter(&one);
        NS_Utilities::drawPartialPixmap(&cellPainter, QPoint(m_currentImage, row), m_combinedImage, grid);
    }
    painter.drawPixmap(0, 0, NS_Utilities::applyGreyTransformation(one));
}

QString CDial::displayText(int value) const
{
    QString text;
    if (IMemAPI* mem = memAPI())
        mem->MAPI_getDisplayStringForValue(static_cast<std::int16_t>(channel + firstChannel), m_tableId, &text, nullptr,
                                           value, 0, block, param);
    return text;
}

void CDial::setNumberToolTip(bool on)
{
    if (!on) {
        // Deleting the tip also clears the QPointer, so a later call with true creates a new one.
        delete m_tip.data();
        return;
    }
    if (m_tip)
        return;
    m_tip = new CDialTip(parentWidget());
    m_tip->move(geometry().left(), geometry().bottom());
    // Without a ready API the tip stays at zero size until process gives it text.
    m_tip->resize(0, 0);
    IMemAPI* mem = memAPI();
    if (mem != nullptr && memAPIReady())
        m_tip->takeText(displayText(mem->MAPI_getIndParam(block, param, channel, false, nullptr)));
}

void CDial::setUndoNamedAddressList(const QString& list)
{
    m_undoList = list;
    for (const QPointer<CSimpleNotifier>& notifier : std::as_const(m_notifiers))
        delete notifier.data();
    m_notifiers.clear();
    // Splitting an empty string would give one empty part, and so a notifier without an address.
    if (list.isEmpty())
        return;
    for (const QString& part : list.split(QLatin1Char(';'))) {
        auto* notifier = new CSimpleNotifier(this);
        notifier->setNamedAddress(part);
        m_notifiers.append(notifier);
    }
}

void CDial::valueChange(int v)
{
    IMemAPI* mem = memAPI();
    // Nothing is written while process sets the value, nor when the parameter already holds it;
    // the second test also ends the round trip started by the setValue below.
    if (mem == nullptr || !m_addressBound || !memAPIReady() || m_silent != 0 ||
        v == mem->MAPI_getIndParam(block, param, channel, false, nullptr)) {
        updateDial();
        return;
    }
    mem->MAPI_setIndParam(block, param, channel, v, mem->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    // Reads back, as the parameter may not have taken v. Setting the stored value re-enters this
    // method, where it equals the parameter and just causes a redraw.
    const int stored = mem->MAPI_getIndParam(block, param, channel, false, nullptr);
    if (stored != v)
        setValue(stored);
    else
        updateDial();
}

void CDial::process(const Q_UINT8* data, int operation, Q_UINT32 extra)
{
    IMemAPI* mem = memAPI();
    if (mem == nullptr || !memAPIReady())
        return;
    // Widgets may be touched on the GUI thread alone, so a call from another thread is handed over
    // as a posted event.
    if (!NS_Utilities::mainThreadRunning()) {
        MAPI_postObserverEvent(mem, this);
        return;
    }
    bool rangeChanged = false;
    {
        // setRange can clamp the value and so emit valueChanged; unless silenced, that would write
        // the clamped value to the parameter.
        TMemSilentHelper silent(m_silent, 0);
        const int low = mem->MAPI_getIndParamMin(block, param, channel, nullptr);
        const int high = mem->MAPI_getIndParamMax(block, param, channel, nullptr);
        rangeChanged = low != minimum() || high != maximum();
        setRange(low, high);
    }
    int v = mem->MAPI_getIndParam(block, param, channel, false, nullptr);
    auto* stream = reinterpret_cast<QDataStream*>(const_cast<Q_UINT8*>(data));
    v = NS_Widgets::operationValue(mem, *this, v, stream, operation, extra);
    // The picture stands for the value in its range: a re-binding that
    // reports them as they were does not draw it anew.
    const bool unchanged = v == value() && !rangeChanged;
    // The dial's own record goes into the stream first, then those of the bound undo notifiers in
    // list order.
    if (operation == 3 && stream != nullptr) {
        TParamInfoWriter(this, v, stream, -1);
        for (const QPointer<CSimpleNotifier>& n : std::as_const(m_notifiers)) {
            if (n && n->isAddressBound() && n->memAPIReady())
                TParamInfoWriter(n.data(), n->getValue(), stream, -1);
        }
    }
    {
        TMemSilentHelper silent(m_silent, operation);
        setValue(v);
    }
    // setValue emits nothing for an equal value, so a change of range alone has to ask for its
    // redraw here.
    if (!unchanged)
        updateDial();
    emit memoryAPIValueChange(value());
    const QString text = displayText(value());
    emit textualValueChange(text);
    if (m_tip)
        m_tip->takeText(text);
}

void CDial::fineCheck(Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers & Qt::ShiftModifier;
    // Acts on a change only, because highPrecisionUpdate restarts the fine angle. Reading the
    // modifiers in mouse events also catches a Shift pressed while the dial had no keyboard focus.
    if (shift != m_fine)
        highPrecisionUpdate(shift);
}

void CDial::highPrecisionUpdate(bool on)
{
    m_fine = on;
    // Fine mode begun during a drag goes on from the angle of the present value, so the knob does
    // not jump.
    if (on && m_dragging && (m_knobMode == Circular || m_knobMode == RelativeCircular))
        m_fineAngle = degreeFromValue(value());
    // Lasts until the end of the next mouse event, where mouseMove uses it to renew the relative
    // offset.
    m_fineChanged = true;
}

void CDial::restorePointer()
{
    if (!m_cursorHidden)
        return;
    m_warp.end();
    m_cursorHidden = false;
}

void CDial::mousePress(const QPoint& p)
{
    // Read at the press, so a drag keeps one mode throughout.
    if (IMemAPI* mem = memAPI())
        m_knobMode = mem->MAPI_knobMouseControl();
    const double x = degreeFromPosition(p);
    if (m_fine) {
        if (m_knobMode == Circular || m_knobMode == RelativeCircular)
            m_fineAngle = degreeFromValue(value());
        else if (m_knobMode == Linear)
            m_linearStart = value();
    } else if (m_knobMode == Circular) {
        setValue(valueFromDegree(x));
    } else if (m_knobMode == RelativeCircular) {
        // Keeps the distance between pointer and knob, so that the press itself changes nothing:
        // pointer at 100 and value at 60 degrees give 40, and moving to 110 sets 70.
        m_relativeOffset = x - degreeFromValue(value());
    } else if (m_knobMode == Linear) {
        m_linearStart = value();
    }
    m_lastAngle = x;
    m_lastPos = p;
    m_accumulator = 0.0;
    if (m_knobMode == Linear) {
        // Hidden pointer, put back to the centre after each move.
        m_cursorHidden = true;
        m_warp.begin(this, mapToGlobal(p));
    }
}

void CDial::mouseMove(const QPoint& p)
{
    if (m_knobMode < Circular || m_knobMode > Linear)
        return;
    const double a = degreeFromPosition(p);
    // The shortest signed turn, from -180 up to 180. From 310 to -40 it is 10, so e goes on to 320
    // instead of falling back, and valueFromDegree holds the maximum.
    const double turn = degreeModulate(a - m_lastAngle + 180.0) - 180.0;
    double e = m_lastAngle + turn;
    if (m_fine)
        m_fineAngle = std::clamp(m_fineAngle + turn * m_magnification, 0.0, span());
    const double s = stepFactor(maximum() - minimum());
    double d = 0.0;
    if (m_fine) {
        if (m_knobMode == Linear)
            d = linearDelta(p) * m_magnification;
        else
            setValue(valueFromDegree(m_fineAngle));
    } else if (m_knobMode == Circular) {
        setValue(valueFromDegree(e));
    } else if (m_knobMode == RelativeCircular) {
        if (m_fineChanged) {
            // After a change of precision the knob no longer matches the old offset; taking a new
            // one here avoids a jump.
            e = a;
            m_relativeOffset = e - degreeFromValue(value());
        }
        setValue(valueFromDegree(e - m_relativeOffset));
    } else {
        d = linearDelta(p);
    }
    if (m_knobMode == Linear && m_linearSpeed != 0) {
        // Sums fractions of a step, so slow movement is not lost to truncation.
        m_accumulator += d * s;
        // Holds the sum at the end of the range, so that turning back takes effect at once. With a
        // start of 120, a maximum of 127, speed 1 and factor 1 it stops at 7, and one pixel back
        // gives 126.
        if (m_linearSpeed * m_accumulator + m_linearStart < minimum())
            m_accumulator = double(minimum() - m_linearStart) / m_linearSpeed;
        if (m_linearSpeed * m_accumulator + m_linearStart > maximum())
            m_accumulator = double(maximum() - m_linearStart) / m_linearSpeed;
        setValue(m_linearStart + static_cast<int>(std::trunc(m_linearSpeed * m_accumulator)));
    }
    m_lastAngle = e;
    m_lastPos = p;
}

double CDial::linearDelta(const QPoint& p)
{
    // Rightwards and upwards count positive.
    const QPoint moved = m_warp.move(mapToGlobal(p));
    return moved.x() - moved.y();
}

void CDial::mouseRelease()
{
    restorePointer();
}

void CDial::mousePressEvent(QMouseEvent* event)
{
    fineCheck(event->modifiers());
    if (event->button() == Qt::LeftButton) {
        // Runs before m_dragging is set, so fine mode takes its starting angle in mousePress and
        // not in highPrecisionUpdate.
        mousePress(event->position().toPoint());
        m_dragging = true;
    }
    m_fineChanged = false;
}

void CDial::mouseMoveEvent(QMouseEvent* event)
{
    fineCheck(event->modifiers());
    // Both tests are needed: leaveEvent can end the drag while the button is still down, and moves
    // are then ignored until the next press.
    if ((event->buttons() & Qt::LeftButton) && m_dragging)
        mouseMove(event->position().toPoint());
    m_fineChanged = false;
}

void CDial::mouseReleaseEvent(QMouseEvent* event)
{
    fineCheck(event->modifiers());
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        mouseRelease();
    }
    m_fineChanged = false;
}

void CDial::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        // QAbstractSlider keeps the result within the range, so the steps need no check of their
        // own.
        setValue(value() - singleStep());
        break;
    case Qt::Key_Up:
    case Qt::Key_Right:
        setValue(value() + singleStep());
        break;
    case Qt::Key_PageUp:
        setValue(value() + pageStep());
        break;
    case Qt::Key_PageDown:
        setValue(value() - pageStep());
        break;
    case Qt::Key_Shift:
        highPrecisionUpdate(true);
        break;
    default:
        QAbstractSlider::keyPressEvent(event);
        break;
    }
}

void CDial::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift)
        highPrecisionUpdate(false);
    else
        QWidget::keyReleaseEvent(event);
}

void CDial::enterEvent(QEnterEvent* event)
{
    if (m_tip) {
        m_tip->show();
        // The tip is a sibling of the dial and could otherwise lie beneath other widgets.
        m_tip->raise();
    }
    showInformation();
    QAbstractSlider::enterEvent(event);
}

void CDial::leaveEvent(QEvent* event)
{
    if (m_tip)
        m_tip->hide();
    if (m_dragging) {
        m_dragging = false;
        // Ends the drag as a release would, so a pointer hidden by linear mode does not stay
        // hidden.
        restorePointer();
    }
    hideInformation();
    QAbstractSlider::leaveEvent(event);
}
