/*
 * Edits a bank of parameters as vertical sliders, drawn freehand, along a straight line, by keys
 * or wheel, or by presets. m_sliderValues is the shared state: gestures and presets fill it and
 * setValue() writes it to the notifiers, while outside changes come back through valueChange().
 * Slider i uses entry i in the rectangles, values and notifiers. polish() must build the geometry
 * first, since hit tests, painting and the presets' loops work on the lists it fills. Horizontal
 * positions are also numbered as alternating gaps and sliders, which lets a fast drag detect the
 * sliders it skipped.
 */
#include "widgets/CPluralSliders.h"

#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/TParamInfo.h"
#include "platform/utilities/Utilities.h"

#include <QDataStream>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {
// Changes arriving within this time share one signal and one repaint.
constexpr int kUpdateDelayMs = 10;
} // namespace

CPluralSliders::CPluralSliders(QWidget* parent, const char* name)
    : TDoubleBuffered<QAbstractSlider>(parent)
{
    if (name != nullptr)
        setObjectName(QString::fromUtf8(name));
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_MouseTracking);
    setOrientation(Qt::Vertical);
    // Seeds from the clock in milliseconds, keeping the low 32 bits.
    m_random = static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch());
}

CPluralSliders::~CPluralSliders()
{
    unregisterEverywhere();
    // The notifiers are children and would otherwise be deleted by QObject's destructor, after
    // this class's own members are gone. Null entries are harmless to delete.
    for (const QPointer<CSimpleNotifier>& notifier : std::as_const(m_notifiers))
        delete notifier.data();
}

int CPluralSliders::nextRandom()
{
    // The C library's classic generator: 0 ... 32767.
    m_random = m_random * 1103515245u + 12345u;
    // The unsigned state wraps at 32 bits by definition. From state 1 the new state is 1103527590,
    // which gives 16838.
    return static_cast<int>((m_random / 65536u) % 32768u);
}

// Destroyed notifiers stay in the result as null, so positions still match the sliders; callers
// must test each entry.
QList<CSimpleNotifier*> CPluralSliders::notifiers() const
{
    QList<CSimpleNotifier*> out;
    for (const QPointer<CSimpleNotifier>& notifier : m_notifiers)
        out.append(notifier.data());
    return out;
}

// The wanted count can exceed what polish() laid out: after a layout for 8, sliderStepChange(6)
// asks for 16, but 8 are shown until polish() runs again.
int CPluralSliders::shownCount() const
{
    return std::clamp(m_sliderCount, 0, static_cast<int>(m_sliderRects.size()));
}

int CPluralSliders::getSliderCount(int type)
{
    switch (type) {
    case 0:
        return 2;
    case 1:
        return 3;
    case 2:
        return 4;
    case 3:
        return 6;
    case 4:
        return 8;
    case 5:
        return 12;
    default:
        return 16;
    }
}

// The inverse of getSliderCount(). A count outside the table maps to 6, so passing 5 through both
// functions gives 16.
int CPluralSliders::arrayNoAcquiredFromSliderCount(int count)
{
    switch (count) {
    case 2:
        return 0;
    case 3:
        return 1;
    case 4:
        return 2;
    case 6:
        return 3;
    case 8:
        return 4;
    case 12:
        return 5;
    default:
        return 6;
    }
}

// Rebuilds the lists from the current count and geometry, and sets the values back to 0. With
// start x 4, width 10 and interval 8, the sliders cover x 4 to 13 and 22 to 31, and their hit
// areas 0 to 17 and 18 to 35.
void CPluralSliders::polish()
{
    m_sliderRects.clear();
    m_hitRects.clear();
    m_sliderValues.clear();
    m_domains.clear();
    const int count = std::clamp(m_sliderCount, 0, kMaxSliders);
    const int w = m_sliderRect.width();
    const int h = m_sliderRect.height();
    const int margin = m_startSliderPoint.x();
    for (int i = 0; i < count; ++i) {
        const int x = m_startSliderPoint.x() + i * (w + m_sliderInterval);
        const QRect slider(x, m_startSliderPoint.y(), w, h);
        m_sliderRects.append(slider);
        m_hitRects.append(slider.adjusted(-margin, 0, margin, 0));
        m_sliderValues.append(0);
    }
    // Gaps and sliders tile the x axis: gap j is 2j, slider j is 2j + 1.
    int left = 0;
    // For the same numbers the domains are 0 to 3, 4 to 13, 14 to 21, 22 to 31, then the rest. A
    // gap without width is still added, or the odd and even numbering would shift.
    for (const QRect& slider : std::as_const(m_sliderRects)) {
        m_domains.append(QRect(QPoint(left, 0), QPoint(slider.left() - 1, 0)));
        m_domains.append(QRect(QPoint(slider.left(), 0), QPoint(slider.right(), 0)));
        left = slider.right() + 1;
    }
    // Half of INT_MAX leaves room for the right() + 1 in getDomainPosition() to stay within int.
    m_domains.append(QRect(QPoint(left, 0), QPoint(INT_MAX / 2, 0)));
    setDoubleBufferUpdate(true);
}

void CPluralSliders::setNamedAddress(const QString& str)
{
    for (const QPointer<CSimpleNotifier>& notifier : std::as_const(m_notifiers)) {
        if (notifier) {
            notifier->unregisterEverywhere();
            notifier->disconnect();
            notifier->deleteLater();
        }
    }
    m_notifiers.clear();
    // Empty parts are kept, so "a;;b" makes three notifiers and b stays with slider 2.
    const QStringList parts = str.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    for (const QString& part : parts) {
        auto* notifier = new CSimpleNotifier(this);
        // qOverload<> picks the valueChange() that takes no argument.
        connect(notifier, &CSimpleNotifier::valueChanged, this, qOverload<>(&CPluralSliders::valueChange));
        notifier->setNamedAddress(part);
        notifier->setAlwaysUpdate(true);
        m_notifiers.append(notifier);
    }
    TMemProxy::setNamedAddress(parts.value(0));
}

void CPluralSliders::connectMemAPI()
{
    IMemAPI* mem = memAPI();
    if (mem == nullptr || !memAPIReady())
        return;
    // Negative block, param or channel numbers mark an entry with no usable address, which is
    // skipped here and again when unregistering.
    for (CSimpleNotifier* notifier : notifiers())
        if (notifier != nullptr && notifier->block >= 0 && notifier->param >= 0 && notifier->channel >= 0)
            mem->MAPI_registerObserver(this, notifier->observerKey());
}

void CPluralSliders::disconnectMemAPI()
{
    IMemAPI* mem = memAPI();
    if (mem != nullptr && memAPIReady()) {
        for (CSimpleNotifier* notifier : notifiers())
            if (notifier != nullptr && notifier->block >= 0 && notifier->param >= 0 && notifier->channel >= 0)
                mem->MAPI_unregisterObserver(this, notifier->observerKey());
    }
    m_addressBound = false;
}

QList<IMemAPI::TSingleAddress> CPluralSliders::getAddressList() const
{
    if (memAPI() == nullptr || !m_addressBound || !memAPIReady())
        return {};
    // Answers for the slider under m_infoPoint, so callers set that point before
    // showInformation().
    const int slider = hitSlider(m_infoPoint);
    if (slider < 0 || slider >= m_notifiers.size() || !m_notifiers.at(slider))
        return {};
    return {m_notifiers.at(slider)->currentAddress()};
}

void CPluralSliders::process(const Q_UINT8* data, int operation, Q_UINT32 extra)
{
    (void)extra;
    IMemAPI* mem = memAPI();
    if (mem == nullptr || !memAPIReady() || !NS_Utilities::mainThreadRunning())
        return;
    if (operation != 3 || data == nullptr)
        return;
    // With operation 3 the data pointer carries a QDataStream that receives one entry per living
    // notifier.
    auto* stream = reinterpret_cast<QDataStream*>(const_cast<Q_UINT8*>(data));
    for (CSimpleNotifier* notifier : notifiers())
        if (notifier != nullptr)
            TParamInfoWriter(notifier, notifier->getValue(), stream, -1);
}

// Reloads the values and reports them, either at once or, with singleShot, through a short timer
// that gathers bursts.
void CPluralSliders::valueChange(bool singleShot)
{
    if (memAPI() == nullptr)
        return;
    // While setValue() writes, the array is the source; reloading then would replace values still
    // waiting to be written.
    if (m_silent == 0) {
        const qsizetype n = std::min(m_sliderValues.size(), m_notifiers.size());
        for (qsizetype i = 0; i < n; ++i)
            if (m_notifiers.at(i))
                m_sliderValues[i] = m_notifiers.at(i)->getValue();
    }
    if (!singleShot) {
        emit sliderValueChanged(m_sliderValues);
        redraw();
        return;
    }
    // One timer at a time is enough: later calls still refresh m_sliderValues, and sliderUpdate()
    // sends whatever it holds by then.
    if (!m_updatePending) {
        m_updatePending = true;
        QTimer::singleShot(kUpdateDelayMs, this, &CPluralSliders::sliderUpdate);
    }
}

void CPluralSliders::sliderUpdate()
{
    // Cleared before the signal, so a change made by a connected slot can start the next timer.
    m_updatePending = false;
    emit sliderValueChanged(m_sliderValues);
    redraw();
}

void CPluralSliders::redraw()
{
    setDoubleBufferUpdate(true);
    update();
}

// Writes the whole array, including sliders laid out but not shown at the moment.
void CPluralSliders::setValue()
{
    IMemAPI* mem = memAPI();
    if (mem == nullptr)
        return;
    TMemSilentHelper silent(m_silent, 0);
    const qsizetype n = std::min(m_sliderValues.size(), m_notifiers.size());
    for (qsizetype i = 0; i < n; ++i) {
        CSimpleNotifier* notifier = m_notifiers.at(i);
        if (notifier == nullptr || notifier->block < 0 || notifier->param < 0 || notifier->channel < 0)
            continue;
        mem->MAPI_setIndParam(notifier->block, notifier->param, notifier->channel, m_sliderValues.at(i),
                              mem->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    }
}

// Each parameter has its own range; the widget's minimum() stands in when there is no API or
// notifier. The index must not be negative.
int CPluralSliders::rangeMin(int index) const
{
    IMemAPI* mem = memAPI();
    CSimpleNotifier* notifier = index < m_notifiers.size() ? m_notifiers.at(index).data() : nullptr;
    if (mem == nullptr || notifier == nullptr)
        return minimum();
    return mem->MAPI_getIndParamMin(notifier->block, notifier->param, notifier->channel, nullptr);
}

int CPluralSliders::rangeMax(int index) const
{
    IMemAPI* mem = memAPI();
    CSimpleNotifier* notifier = index < m_notifiers.size() ? m_notifiers.at(index).data() : nullptr;
    if (mem == nullptr || notifier == nullptr)
        return maximum();
    return mem->MAPI_getIndParamMax(notifier->block, notifier->param, notifier->channel, nullptr);
}

// Every preset calls this before touching the values, so the undo snapshot is requested first.
// False means there is no API and the preset must change nothing.
bool CPluralSliders::beginPreset()
{
    IMemAPI* mem = memAPI();
    if (mem == nullptr)
        return false;
    if (isUndoEnable() && !disabledUI())
        mem->MAPI_addUndoSnapshot(this);
    return true;
}

void CPluralSliders::sliderRandom()
{
    if (!beginPreset())
        return;
    for (qsizetype i = 0; i < m_sliderValues.size(); ++i) {
        const long long lo = rangeMin(static_cast<int>(i));
        const long long hi = rangeMax(static_cast<int>(i));
        // The + 1 makes the upper end reachable: for 0 to 127, a draw of 16384 gives 64 and 32767
        // gives 127. The long long operands keep wide ranges from overflowing.
        m_sliderValues[i] = static_cast<int>(lo + nextRandom() * (hi - lo + 1) / 32768);
    }
    // Scales the draw to 0 to 3, one for each slope.
    const int slope = nextRandom() * 4 / 32768;
    m_sliderSlope = static_cast<SLIDERSLOPE>(slope);
    emit slopeChanged(slope);
    redraw();
    setValue();
}

// Uses each parameter's own maximum, which is 63 only if its range ends there.
void CPluralSliders::sliderAll63()
{
    if (!beginPreset())
        return;
    for (qsizetype i = 0; i < m_sliderValues.size(); ++i)
        m_sliderValues[i] = rangeMax(static_cast<int>(i));
    setValue();
}

// Uses each parameter's own minimum, which need not be -64.
void CPluralSliders::sliderAllMinus64()
{
    if (!beginPreset())
        return;
    for (qsizetype i = 0; i < m_sliderValues.size(); ++i)
        m_sliderValues[i] = rangeMin(static_cast<int>(i));
    setValue();
}

void CPluralSliders::sliderDefault()
{
    if (!beginPreset())
        return;
    for (int& value : m_sliderValues)
        value = 64;
    setValue();
}

void CPluralSliders::sliderSawup()
{
    if (!beginPreset())
        return;
    const int n = getSliderCount(arrayNoAcquiredFromSliderCount(m_sliderCount));
    // Eight sliders get 0, 18, 36, 54, 73, 91, 109 and 127; adding 0.5 before floor rounds to
    // nearest. n is at least 2, so the division holds, and sliders past n get 127.
    for (qsizetype i = 0; i < m_sliderValues.size(); ++i)
        m_sliderValues[i] = i < n ? static_cast<int>(std::floor(127.0 * static_cast<double>(i) / (n - 1) + 0.5)) : 127;
    setValue();
}

void CPluralSliders::sliderSawdown()
{
    if (!beginPreset())
        return;
    const int n = getSliderCount(arrayNoAcquiredFromSliderCount(m_sliderCount));
    for (qsizetype i = 0; i < m_sliderValues.size(); ++i)
        m_sliderValues[i] =
            i < n ? static_cast<int>(std::floor(127.0 * static_cast<double>(n - 1 - i) / (n - 1) + 0.5)) : 0;
    setValue();
}

void CPluralSliders::sliderEvenOdd(bool even)
{
    if (!beginPreset())
        return;
    for (qsizetype i = 0; i < m_sliderValues.size(); ++i) {
        // Slots count from 0, so the first slider is even and sliderEvenstep() raises it.
        const bool evenSlot = i % 2 == 0;
        m_sliderValues[i] = evenSlot == even ? rangeMax(static_cast<int>(i)) : rangeMin(static_cast<int>(i));
    }
    setValue();
}

void CPluralSliders::sliderEvenstep()
{
    sliderEvenOdd(true);
}

void CPluralSliders::sliderOddstep()
{
    sliderEvenOdd(false);
}

void CPluralSliders::sliderStepChange(int type)
{
    // Changes only the count, not the layout; shownCount() limits what is drawn and hit.
    m_sliderCount = getSliderCount(type);
    emit stepChanged(type);
    redraw();
}

void CPluralSliders::sliderSlopeChange(int type)
{
    // A type outside 0 to 2 becomes kUpandDown, but the signal carries the number as it was
    // passed.
    m_sliderSlope = type >= 0 && type <= 2 ? static_cast<SLIDERSLOPE>(type) : kUpandDown;
    emit slopeChanged(type);
    redraw();
}

// ---------------------------------------------------------------------------
// Geometry

int CPluralSliders::valueFromPosition(int position) const
{
    // QStyle maps position 0 to the minimum and limits positions beyond either end. For 0 to 127
    // over 127 pixels, position 27 gives 27, or 100 when flipped, so that up means more.
    const int value = QStyle::sliderValueFromPosition(minimum(), maximum(), position, available());
    return m_flipValues ? applyFlipedTransformation(value, minimum(), maximum()) : value;
}

int CPluralSliders::applyFlipedTransformation(int value, int lo, int hi) const
{
    // A mirror inside the range, whatever its signs.
    return m_flipValues ? lo + hi - value : value;
}

int CPluralSliders::flipedPosition(int value, int lo, int hi)
{
    if (hi > 0)
        return lo >= 0 ? hi - value : -value;
    return -value - std::abs(hi - lo);
}

int CPluralSliders::drawLinePositionFromValue(int value) const
{
    const int kh = halfKnob();
    if (value < minimum())
        return maximum() + kh;
    if (value > maximum())
        return minimum() + kh;
    // One pixel per value, at the middle of the knob: for a maximum of 127 and a half knob of 5,
    // value 100 lies at y 32.
    return maximum() + kh - value;
}

int CPluralSliders::incDecMouseKeyParam(int value, int delta) const
{
    // Added in long long so that a large step cannot overflow before the clamp.
    const long long v = static_cast<long long>(value) + delta;
    return static_cast<int>(std::clamp<long long>(v, minimum(), maximum()));
}

// Looks at x only, and the first match wins. As right() + 1 is included, a slider's first column
// goes to the gap before it when the two touch: with a gap of 0 to 3, x 4 still gives 0.
int CPluralSliders::getDomainPosition(const QList<QRect>& rects, const QPoint& point)
{
    for (qsizetype i = 0; i < rects.size(); ++i)
        if (rects.at(i).left() <= point.x() && point.x() <= rects.at(i).right() + 1)
            return static_cast<int>(i);
    return -1;
}

int CPluralSliders::getNumber(const QPoint& point) const
{
    if (m_domains.isEmpty())
        return -1;
    const int found = getDomainPosition(m_domains, point);
    if (found >= 0)
        return found;
    // Points beyond the tiled axis count as the nearest outer gap, so a drag leaving the widget
    // still has a number.
    if (point.x() < m_domains.first().left())
        return 0;
    if (point.x() > m_domains.last().right())
        return static_cast<int>(m_domains.size()) - 1;
    return -1;
}

// Tells whether two points lie enough domains apart. The thresholds are, in order, for two gaps,
// two sliders, and one of each, because the same distance spans a different number of sliders in
// each case.
bool CPluralSliders::isSliderReact(const QPoint& p1, const QPoint& p2, const int* thresholds) const
{
    if (thresholds == nullptr)
        return false;
    const int a = getNumber(p1);
    const int b = getNumber(p2);
    const int d = std::abs(a - b);
    if (a % 2 == 0 && b % 2 == 0)
        return d >= thresholds[0];
    if (a % 2 != 0 && b % 2 != 0)
        return d >= thresholds[1];
    return d >= thresholds[2];
}

// Uses the hit areas widened by the margin and ignores y, so a drag above or below the widget
// still moves the slider.
int CPluralSliders::hitSlider(const QPoint& point) const
{
    const int n = shownCount();
    for (int i = 0; i < n && i < m_hitRects.size(); ++i)
        if (m_hitRects.at(i).left() <= point.x() && point.x() <= m_hitRects.at(i).right() + 1)
            return i;
    return -1;
}

void CPluralSliders::infoState(const QPoint& point)
{
    if (hitSlider(point) >= 0) {
        m_infoPoint = point;
        showInformation();
    } else {
        hideInformation();
    }
}

void CPluralSliders::moveSlider(const QPoint& point)
{
    const int i = hitSlider(point);
    if (i >= 0 && i < m_sliderValues.size()) {
        // Taking off half the knob puts its middle under the pointer: y 32 with a half knob of 5
        // becomes position 27.
        m_sliderValues[i] = valueFromPosition(point.y() - halfKnob());
        infoState(point);
    }
    setValue();
}

// Sets the sliders between two points to the heights where the line crosses their middles, then
// writes the values once.
void CPluralSliders::arrangesOnLine(const QPoint& p1, const QPoint& p2)
{
    // A vertical line has no slope, and the division below would be by zero.
    if (p1.x() == p2.x())
        return;
    const int a = getNumber(p1);
    const int b = getNumber(p2);
    const int n = shownCount();
    for (int k = std::max(0, std::min(a, b)); k <= std::max(a, b); ++k) {
        if (!isPositionSlider(k))
            continue;
        // Slider domains are odd, so domain 5 is slider 2.
        const int s = (k - 1) / 2;
        if (s >= n || s >= m_sliderValues.size())
            continue;
        const QRect& slider = m_sliderRects.at(s);
        const int c = (slider.left() + slider.right() + 1) / 2;
        // From (10, 100) to (50, 20), a slider centred at x 27 gets 100 + 17 * -80 / 40 = 66. An
        // end slider whose middle lies outside the two points is extrapolated, and
        // valueFromPosition() limits the result.
        const long long y =
            p1.y() + static_cast<long long>(c - p1.x()) * (p2.y() - p1.y()) / static_cast<long long>(p2.x() - p1.x());
        m_sliderValues[s] = valueFromPosition(static_cast<int>(y) - halfKnob());
    }
    setValue();
}

// ---------------------------------------------------------------------------
// Events

void CPluralSliders::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    m_pressed = true;
    m_currentPoint = m_lineStart = p;
    // Shift must be the only modifier. In line mode a press changes no value; the line is applied
    // on release.
    m_lineMode = event->modifiers() == Qt::ShiftModifier;
    if (m_lineMode) {
        redraw();
        return;
    }
    m_lastPoint = p;
    moveSlider(p);
}

void CPluralSliders::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (!m_pressed) {
        if (hitSlider(p) >= 0) {
            m_infoPoint = p;
            showInformation();
        } else {
            hideInformation();
        }
        return;
    }
    if (event->modifiers() == Qt::ShiftModifier)
        m_lineMode = true;
    m_currentPoint = p;
    if (m_lineMode) {
        // An end of (-1, -1) means no line has been drawn yet, so this first move fixes the start.
        // That also covers Shift pressed in the middle of a freehand drag.
        if (m_lineEnd == QPoint(-1, -1))
            m_lineStart = p;
        m_lineEnd = p;
        infoState(p);
    } else {
        // These distances mean at least one slider was jumped: slider 0 to slider 2 is domain 1 to
        // 5, a distance of 4. The jumped ones are then filled along the line; shorter moves set
        // just the slider under the pointer.
        static constexpr int skipped[] = {2, 4, 3};
        if (isSliderReact(m_lastPoint, p, skipped))
            arrangesOnLine(m_lastPoint, p);
        else
            moveSlider(p);
    }
    // Updated only after the test above, which needs the previous point.
    m_lastPoint = p;
    if (m_lineMode)
        redraw();
}

void CPluralSliders::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    const QPoint p = event->position().toPoint();
    if (m_lineMode) {
        // A line must take in at least two sliders: neighbours are 2 apart, and two gaps with two
        // sliders between them are 4 apart.
        static constexpr int covers[] = {4, 2, 3};
        if (isSliderReact(m_lineStart, p, covers))
            arrangesOnLine(m_lineStart, p);
    }
    // Resetting the end point lets the next line fix a new start.
    m_lineStart = m_lineEnd = QPoint(-1, -1);
    m_pressed = false;
    redraw();
}

void CPluralSliders::setOne(int index, int value)
{
    // An unchanged value is not written, so a key press at the end of the range causes no traffic.
    if (index < 0 || index >= m_sliderValues.size() || m_sliderValues.at(index) == value)
        return;
    m_sliderValues[index] = value;
    setValue();
    redraw();
}

void CPluralSliders::keyPressEvent(QKeyEvent* event)
{
    // Keys act on the slider last pressed, dragged or wheeled over. The bare rectangles are used
    // here, without the hit margin, and cut to the shown sliders.
    const int i = getDomainPosition(m_sliderRects.mid(0, shownCount()), m_currentPoint);
    if (i < 0 || m_currentPoint == QPoint(-1, -1)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int v = m_sliderValues.value(i);
    switch (event->key()) {
    case Qt::Key_Home:
        setOne(i, minimum());
        break;
    case Qt::Key_End:
        setOne(i, maximum());
        break;
    case Qt::Key_Up:
    case Qt::Key_Right:
        setOne(i, incDecMouseKeyParam(v, singleStep()));
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
        setOne(i, incDecMouseKeyParam(v, -singleStep()));
        break;
    case Qt::Key_PageUp:
        setOne(i, incDecMouseKeyParam(v, pageStep()));
        break;
    case Qt::Key_PageDown:
        setOne(i, incDecMouseKeyParam(v, -pageStep()));
        break;
    default:
        event->ignore();
        break;
    }
}

void CPluralSliders::keyReleaseEvent(QKeyEvent* event)
{
    // Letting go of Shift before the mouse button drops the line without applying it; the drag
    // then goes on freehand.
    if (event->key() == Qt::Key_Shift && m_lineMode) {
        m_lineStart = m_lineEnd = QPoint(-1, -1);
        m_lineMode = false;
        redraw();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void CPluralSliders::wheelEvent(QWheelEvent* event)
{
    const QPoint p = event->position().toPoint();
    const int i = getDomainPosition(m_sliderRects.mid(0, shownCount()), p);
    if (i >= 0) {
        // A usual wheel notch is 120, so an angle of 240 adds 2.
        setOne(i, incDecMouseKeyParam(m_sliderValues.value(i), event->angleDelta().y() / 120));
        // Makes this slider the target of the following key presses.
        m_currentPoint = p;
    }
    QWidget::wheelEvent(event);
}

void CPluralSliders::leaveEvent(QEvent* event)
{
    hideInformation();
    QWidget::leaveEvent(event);
}

// ---------------------------------------------------------------------------
// Drawing

void CPluralSliders::repaintScreenPrimitive(QPainter& painter)
{
    if (m_sliderRect.width() <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int n = shownCount();
    const int margin = m_startSliderPoint.x();
    if (!m_sliderBackImage.isNull())
        painter.drawPixmap(QPoint(0, 0), m_sliderBackImage,
                           QRect(0, 0, n * (m_sliderRect.width() + 2 * margin), m_sliderBackImage.height()));
    for (int i = 0; i < n && i < m_sliderValues.size(); ++i) {
        if (m_drawAuxiliaryLine) {
            // The last shown slider is paired with slider 0, to draw the wrap-around.
            const int j = i + 1 < n ? i + 1 : 0;
            const QPoint a(m_sliderRects.at(i).right() + 2, drawLinePositionFromValue(m_sliderValues.at(i)));
            const QPoint b(m_sliderRects.at(j).left() - 1, drawLinePositionFromValue(m_sliderValues.value(j)));
            bool ramp = false;
            switch (m_sliderSlope) {
            case kOff:
                ramp = false;
                break;
            case kUp:
                // y grows downwards, so a.y() >= b.y() means the next value is higher or equal;
                // kUp slopes just those joins and draws falls as steps.
                ramp = a.y() >= b.y();
                break;
            case kDown:
                ramp = a.y() <= b.y();
                break;
            case kUpandDown:
                ramp = true;
                break;
            }
            if (i + 1 < n) {
                painter.setPen(m_lineColor);
                if (ramp) {
                    painter.drawLine(a, b);
                } else {
                    // A step holds the current height up to the next slider and then jumps.
                    painter.drawLine(a, QPoint(b.x(), a.y()));
                    painter.drawLine(QPoint(b.x(), a.y()), b);
                }
            } else {
                // The last slider wraps round to the first.
                painter.setPen(m_firstAuxLineColor);
                if (ramp) {
                    // The wrapping ramp is cut at mid height: for y 20 and 60 it leaves on the
                    // right at 40 and enters at x 0 at 40.
                    const int m = (a.y() + b.y()) / 2;
                    painter.drawLine(a, QPoint(a.x() + margin, m));
                    painter.drawLine(QPoint(0, m), b);
                } else {
                    painter.drawLine(a, QPoint(a.x() + margin, a.y()));
                    painter.drawLine(QPoint(0, a.y()), QPoint(b.x(), a.y()));
                    painter.drawLine(QPoint(b.x(), a.y()), b);
                }
            }
        }
        if (!m_sliderImage.isNull())
            painter.drawPixmap(m_sliderRects.at(i).left(), flipedPosition(m_sliderValues.at(i), minimum(), maximum()),
                               m_sliderImage);
    }
    // Previews the line during a Shift drag; the sliders keep their values until release.
    if (m_pressed && m_lineMode && m_lineStart != QPoint(-1, -1) && m_lineEnd != QPoint(-1, -1)) {
        painter.setPen(QColor(150, 150, 150));
        painter.drawLine(m_lineStart, m_lineEnd);
    }
}
