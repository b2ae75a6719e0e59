/*
 * Keeps a set of draggable points in step with watched parameters and draws them through an
 * off-screen buffer. setNamedAddress creates one notifier per address, subclasses add points that
 * refer to those notifiers, and connectMemAPI registers them and reads their values. From then on
 * a report from a notifier passes through memapiChangeEvent and readValues into m_points, while a
 * drag goes the other way, through movePointOffset to the notifier's setValue. Both end in
 * scheduleRepaint, which only marks the buffer; the next paint event renders it. Points hold plain
 * pointers to the notifiers, so observers must be unregistered before the points are cleared, and
 * both must happen before the notifiers are gone.
 */
#include "widgets/CGraphEdit.h"

#include "platform/memapi/TParamInfo.h"
#include "platform/utilities/Pictures.h"
#include "platform/utilities/Utilities.h"
#include "platform/utilities/WidgetHelpers.h"

#include <QDataStream>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

// The handle squares: a ring of the handle colour, filled black unless the
// point is the active one.
constexpr int kHandleSize = 6;
// Centred in the 6 pixel square this leaves a ring one pixel wide: for a point at x = 50 the
// square covers columns 48 to 53 and the hole 49 to 52.
constexpr int kHandleHoleSize = 4;
const QColor kHandleHoleColor(0, 0, 0);
// The reach of the hit test, in pixels on each axis.
constexpr int kHitReach = 3;

// movePointOffset multiplies the pointer's offset by this sign: a positive product means that the
// pointer went towards the upper end of the range.
int axisStepSign(const CGraphEdit::GraphPoint& point, bool horizontal)
{
    // The sign by which the value follows the pointer's coordinate: to the
    // right horizontally, upwards (decreasing y) vertically; -1 mirrors.
    const int direction = point.xDirection < 0 ? -1 : 1;
    // Widget y grows downwards, so the vertical sign is the opposite one: an unmirrored point
    // gives 1 horizontally and -1 vertically.
    return horizontal ? direction : -direction;
}

} // namespace

CGraphEdit::CGraphEdit(QWidget* parent, const char* name)
    : QWidget(parent)
{
    if (name != nullptr)
        setObjectName(QString::fromLatin1(name));
    // Without tracking Qt sends move events only while a button is down, and the hover highlight
    // in mouseMoveEvent would never appear.
    setAttribute(Qt::WA_MouseTracking);
}

CGraphEdit::~CGraphEdit()
{
    // The notifiers are Qt children and are deleted by the base destructor after this body, so
    // unregisterObservers can still ask them for their keys.
    unregisterEverywhere();
    if (!m_points.isEmpty()) {
        unregisterObservers();
        m_points.clear();
    }
}

// --- Binding ---

void CGraphEdit::setNamedAddress(const QString& namedAddress)
{
    // A second address replaces the first one's watchers.
    for (CSimpleNotifier* notifier : std::as_const(m_notifiers)) {
        // deleteLater leaves the notifiers alive until control returns to the event loop.
        // unregisterObservers below needs that, because it reaches their keys through the points.
        // The disconnect keeps them from calling memapiChangeEvent in the meantime.
        notifier->unregisterEverywhere();
        notifier->disconnect(this);
        notifier->deleteLater();
    }
    m_notifiers.clear();
    m_namedAddressList.clear();
    if (!m_points.isEmpty()) {
        unregisterObservers();
        m_points.clear();
    }
    // These indexes refer to the list just cleared. A drag in progress ends here, and the next
    // move is handled as a hover.
    m_currentDragPoint = -1;
    m_highlightPoint = -1;
    m_dragging = false;

    // Empty parts are kept so that an address keeps its position: "a;;c" gives three notifiers,
    // and index 2 still belongs to c.
    m_namedAddressList = namedAddress.split(QLatin1Char(';'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    for (const QString& entry : std::as_const(m_namedAddressList)) {
        auto* notifier = new CSimpleNotifier(this);
        connect(notifier, &CSimpleNotifier::valueChanged, this, &CGraphEdit::memapiChangeEvent);
        notifier->setNamedAddress(entry);
        m_notifiers.append(notifier);
    }
    TMemProxy::setNamedAddress(m_namedAddressList.value(0));
}

// Does nothing without a memory. Otherwise the points must already exist, since both the
// registration and the reading go through them.
void CGraphEdit::connectMemAPI()
{
    if (memAPI() == nullptr)
        return;
    {
        TMemSilentHelper silent(m_silent, 0);
        // Unregistering first lets this be called again for the same points without registering
        // them twice.
        unregisterObservers();
        registerObservers();
    }
    // Read after the silent block: memapiChangeEvent ignores reports while m_silent is not 0, so
    // the current values are fetched here explicitly.
    getValues();
}

void CGraphEdit::registerObservers()
{
    IMemAPI* mem = memAPI();
    if (mem == nullptr)
        return;
    // An axis is registered only with both an address and a notifier. unregisterObservers asks for
    // the notifier alone, so an address emptied in between does not keep a registration alive.
    for (const GraphPoint& point : std::as_const(m_points)) {
        if (!point.xAddress.isEmpty() && point.xNotifier != nullptr)
            mem->MAPI_registerObserver(this, point.xNotifier->observerKey());
        if (!point.yAddress.isEmpty() && point.yNotifier != nullptr)
            mem->MAPI_registerObserver(this, point.yNotifier->observerKey());
    }
}

void CGraphEdit::unregisterObservers()
{
    IMemAPI* mem = memAPI();
    if (mem == nullptr)
        return;
    for (const GraphPoint& point : std::as_const(m_points)) {
        if (point.xNotifier != nullptr)
            mem->MAPI_unregisterObserver(this, point.xNotifier->observerKey());
        if (point.yNotifier != nullptr)
            mem->MAPI_unregisterObserver(this, point.yNotifier->observerKey());
    }
}

// An axis whose notifier is missing, or whose getInformation returns false, keeps its former range
// and value.
bool CGraphEdit::readValues()
{
    bool changed = false;
    const auto take = [&changed](int& at, double read) {
        // The comparison is made on the truncated integers, so a move from 63.0 to 63.9 does not
        // count as a change.
        changed = changed || at != static_cast<int>(read);
        at = static_cast<int>(read);
    };
    for (GraphPoint& point : m_points) {
        double value = 0;
        double min = 0;
        double max = 0;
        bool flag = false;
        if (point.xNotifier != nullptr && point.xNotifier->getInformation(value, min, max, flag)) {
            take(point.xMin, min);
            take(point.xMax, max);
            take(point.xValue, value);
        }
        if (point.yNotifier != nullptr && point.yNotifier->getInformation(value, min, max, flag)) {
            take(point.yMin, min);
            take(point.yMax, max);
            take(point.yValue, value);
        }
    }
    return changed;
}

// Repaints even when nothing changed, unlike memapiChangeEvent; connectMemAPI and the reset in
// process rely on it to refresh the picture.
void CGraphEdit::getValues()
{
    readValues();
    checkHandleValue();
    scheduleRepaint();
}

void CGraphEdit::memapiChangeEvent(int)
{
    // The test comes before any access to the points, which are not locked.
    if (!NS_Utilities::mainThreadRunning())
        return;
    // The watchers report every delivery, also one that brings the values
    // the graph was bound with: only a change is drawn again.
    if (m_silent == 0 && readValues()) {
        checkHandleValue();
        scheduleRepaint();
    }
}

void CGraphEdit::applyConnection(int newChannel)
{
    // The widget's own address (the first entry) serves the information
    // display and the address list; the notifiers watch the parameters.
    channel = static_cast<std::int16_t>(newChannel);
    // Updated before the early return below, so the bound state is right even when the channel
    // stays the same.
    m_addressBound = block >= 0 && param >= 0 && channel >= 0;
    // Registering again is needed only for a different channel. m_connectionChannel starts at -1,
    // so a first call with -1 stops here.
    if (newChannel == m_connectionChannel)
        return;
    m_connectionChannel = newChannel;
    // Without points there is nothing to observe yet.
    if (!m_points.isEmpty())
        connectMemAPI();
}

// Operation 1 sets the bound parameters to their defaults, operation 3 writes their current values
// to a stream; other operations are ignored.
void CGraphEdit::process(const Q_UINT8* data, int operation, Q_UINT32)
{
    IMemAPI* mem = memAPI();
    if (mem == nullptr || !memAPIReady() || !NS_Utilities::mainThreadRunning())
        return;
    if (operation == 1) {
        TMemSilentHelper silent(m_silent, operation);
        // Fetched once before the loops, so that the writes of one reset carry the same flags.
        const std::uint32_t dirty = mem->MAPI_dirtyAllFlags(nullptr);
        // The horizontal parameters of all points go first, then the vertical ones. Two points A
        // and B give the order Ax, Bx, Ay, By, the same as in operation 3.
        for (const bool horizontal : {true, false}) {
            for (const GraphPoint& point : std::as_const(m_points)) {
                const CSimpleNotifier* n = horizontal ? point.xNotifier : point.yNotifier;
                if (n == nullptr)
                    continue;
                const int value = mem->MAPI_getIndParamDefault(n->block, n->param, n->channel, false, nullptr);
                mem->MAPI_setIndParam(n->block, n->param, n->channel, value, dirty, IMemAPI::ePostNotify);
            }
        }
        // Reports that arrive while m_silent is not 0 are dropped, so the points take over the
        // defaults here.
        getValues();
    } else if (operation == 3 && data != nullptr) {
        // For this operation the pointer does not lead to bytes: it is the address of a
        // QDataStream passed through the common signature.
        auto* stream = reinterpret_cast<QDataStream*>(const_cast<Q_UINT8*>(data));
        for (const bool horizontal : {true, false}) {
            for (const GraphPoint& point : std::as_const(m_points)) {
                CSimpleNotifier* n = horizontal ? point.xNotifier : point.yNotifier;
                if (n == nullptr)
                    continue;
                const int value = mem->MAPI_getIndParam(n->block, n->param, n->channel, false, nullptr);
                TParamInfoWriter(n, value, stream, -1);
            }
        }
    }
}

// One axis that is unbound or locked blocks the whole widget, because mousePressEvent asks this
// before it looks for a point.
bool CGraphEdit::isEditable()
{
    if (testAttribute(Qt::WA_Disabled))
        return false;
    IMemAPI* mem = memAPI();
    if (mem == nullptr)
        return true;
    for (const GraphPoint& point : std::as_const(m_points)) {
        for (CSimpleNotifier* n : {point.xNotifier, point.yNotifier}) {
            if (n == nullptr)
                continue;
            if (!n->isAddressBound())
                return false;
            bool known = true;
            bool editable = true;
            mem->MAPI_getIndParamEditState(n->block, n->param, n->channel, known, editable);
            if (!editable)
                return false;
        }
    }
    return true;
}

// --- Points and state ---

void CGraphEdit::ClearPoints()
{
    if (m_points.isEmpty())
        return;
    // Must come before the clear, because the keys to unregister are found through the points.
    unregisterObservers();
    m_points.clear();
}

// The index is not checked against the list. drawHandle only compares it with existing indexes, so
// -1 or one past the end marks no point.
void CGraphEdit::setSpotlight(int index)
{
    if (index == m_spotlightPoint)
        return;
    m_spotlightPoint = index;
    scheduleRepaint();
}

void CGraphEdit::setIsShowHideHandle(bool on)
{
    m_isShowHideHandle = on;
    if (!on)
        m_showHideHandle = true;
}

void CGraphEdit::setShowHideHandle(bool show)
{
    m_showHideHandle = m_isShowHideHandle ? show : true;
}

void CGraphEdit::setLineColor(const QColor& color)
{
    m_lineColor = color;
    // The translucency is applied only at this moment; set isShowHideHandle before the line colour
    // for it to take effect.
    if (m_isShowHideHandle)
        m_lineColor.setAlpha(150);
}

// --- Geometry ---

int CGraphEdit::graphWidth() const
{
    // QRect's right edge is inclusive: a rectangle 100 wide has right - left = 99, hence the + 1.
    // A default QRect gives -1 and selects the widget's width.
    return m_graphRect.right() - m_graphRect.left() >= 0 ? m_graphRect.right() - m_graphRect.left() + 1 : width();
}

int CGraphEdit::graphHeight() const
{
    return m_graphRect.bottom() - m_graphRect.top() >= 0 ? m_graphRect.bottom() - m_graphRect.top() + 1 : height();
}

int CGraphEdit::AdjustX(int x) const
{
    // The lower border is applied last and wins in a widget too narrow for both: with a width of 5
    // the right border is 1, and the result is 2.
    return qMax(borderLeft(), qMin(x, borderRight()));
}

int CGraphEdit::AdjustY(int y) const
{
    return qMax(borderTop(), qMin(y, borderBottom()));
}

// Maps v from the range a ... b to c ... d, multiplying before dividing to keep precision. With 64
// in 0 ... 127 onto 2 ... 196 it gives 2 + 64 x 194 / 127 = 2 + 97 = 99. An empty source range
// yields c instead of a division by zero.
int CGraphEdit::scalePos(int v, int a, int b, int c, int d)
{
    if (a == b)
        return c;
    return c + (v - a) * (d - c) / (b - a);
}

int CGraphEdit::scaleXPos(const GraphPoint& point, int a, int b)
{
    return scalePos(point.xValue, point.xMin, point.xMax, a, b);
}

int CGraphEdit::scaleYPos(const GraphPoint& point, int a, int b) const
{
    return scalePos(point.yValue, point.yMin, point.yMax, a, b);
}

// The inverse of scalePos: v lies in c ... d and the result in a ... b, so v = c gives a and v = d
// gives b.
int CGraphEdit::scaleVal(int v, int a, int b, int c, int d)
{
    if (c == d)
        return v;
    return ((b - a) * v - b * c + a * d) / (d - c);
}

// The inverse of scaleXPos, without clamping. Both truncate, so a round trip can lose a step:
// value 64 in 0 ... 127 lands on pixel 99 between 2 and 196, and pixel 99 gives 12319 / 194 = 63.
int CGraphEdit::scaleXVal(const QPoint& mouse, const GraphPoint& point, int a, int b)
{
    if (a == b)
        return mouse.x();
    return (mouse.x() * (point.xMax - point.xMin) + point.xMin * b - point.xMax * a) / (b - a);
}

int CGraphEdit::scaleYVal(const QPoint& mouse, const GraphPoint& point, int a, int b) const
{
    if (a == b)
        return mouse.y();
    return (mouse.y() * (point.yMax - point.yMin) + point.yMin * b - point.yMax * a) / (b - a);
}

// --- Hit test, drag modes and cursors ---

int CGraphEdit::findPoint(int x, int y)
{
    // Where points overlap, the second hit in list order is returned, so a point lying over an
    // earlier one can be picked. A single hit is returned after the loop.
    int remembered = -1;
    for (int i = 0; i < m_points.size(); ++i) {
        const GraphPoint& point = m_points.at(i);
        // screenX and screenY come from the last UpdatePoints, so the test matches the picture
        // last drawn.
        const auto dx = static_cast<std::int16_t>(point.screenX - x);
        const auto dy = static_cast<std::int16_t>(point.screenY - y);
        if (std::abs(dx) > kHitReach || std::abs(dy) > kHitReach)
            continue;
        if (remembered >= 0)
            return i;
        remembered = i;
    }
    return remembered;
}

int CGraphEdit::GetAllowedDragModes(const GraphPoint& point, int, int)
{
    // An axis with an empty range cannot be dragged. That includes an unbound axis left at its
    // initial 0 ... 0. If both are empty, the vertical mode is chosen.
    if (point.xMin == point.xMax)
        return kDragUpDown;
    if (point.yMin == point.yMax)
        return kDragLeftRight;
    return kDragCross;
}

void CGraphEdit::mouseCursorKind()
{
    if (!validPoint(m_currentDragPoint))
        return;
    const GraphPoint& point = m_points.at(m_currentDragPoint);
    switch (GetAllowedDragModes(point, m_lastMousePosition.x(), m_lastMousePosition.y())) {
    case kDragCross:
        setMouseStatus(m_crossCursorPixmap, m_crossCursorPixmapCount, kDragCross);
        break;
    case kDragLeftRight:
        setMouseStatus(m_lrCursorPixmap, m_lrCursorPixmapCount, kDragLeftRight);
        break;
    case kDragUpDown:
        setMouseStatus(m_upDownCursorPixmap, m_upDownCursorPixmapCount, kDragUpDown);
        break;
    default:
        break;
    }
}

void CGraphEdit::setMouseStatus(const QPixmap& strip, int frames, int dragMode)
{
    if (strip.isNull() || frames <= 0) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    // The frames are stacked from top to bottom: a strip 64 high with 4 frames has 16 pixel
    // frames, and index 2 starts at y = 32.
    const int frameHeight = strip.height() / frames;
    const int index = getCursorPixmapIndex(dragMode);
    m_cursorFrameIndex = index;
    if (frameHeight <= 0)
        return;
    const QPixmap frame = strip.copy(0, index * frameHeight, strip.width(), frameHeight);
    // Only stored here, with the hot spot in the middle of the frame; the mouse handlers pass it
    // to setCursor afterwards.
    if (!frame.isNull())
        m_cursor = QCursor(frame, frame.width() / 2, frame.height() / 2);
}

int CGraphEdit::getCursorPixmapIndex(int dragMode)
{
    switch (dragMode) {
    case kDragCross:
        return getCrossCursorPixmapIndex();
    case kDragLeftRight:
        return getLRCursorPixmapIndex();
    case kDragUpDown:
        return getUpDownCursorPixmapIndex();
    default:
        return 0;
    }
}

int CGraphEdit::getCrossCursorPixmapIndex()
{
    if (!validPoint(m_currentDragPoint))
        return 0;
    const GraphPoint& p = m_points.at(m_currentDragPoint);
    // Each term is 1 while the value can still move that way: y up counts 8, x down 4, x up 2, y
    // down 1. A point free on all sides gives 15, one at xMin with y in mid range 8 + 2 + 1 = 11.
    return toImageNo(p.yValue != p.yMax, p.xValue != p.xMin, p.xValue != p.xMax, p.yValue != p.yMin);
}

int CGraphEdit::getLRCursorPixmapIndex() const
{
    if (!validPoint(m_currentDragPoint))
        return 0;
    const GraphPoint& p = m_points.at(m_currentDragPoint);
    // Frame 1 belongs to the right end and frame 2 to the left end. A mirrored point has its
    // maximum on the left, so at xMax it takes frame 2.
    const bool mirrored = p.xDirection < 0;
    if (p.xValue == p.xMax)
        return mirrored ? 2 : 1;
    if (p.xValue == p.xMin)
        return mirrored ? 1 : 2;
    return 0;
}

int CGraphEdit::getUpDownCursorPixmapIndex() const
{
    if (!validPoint(m_currentDragPoint))
        return 0;
    const GraphPoint& p = m_points.at(m_currentDragPoint);
    // Frame 1 stands for the upper end, 2 for the lower end and 0 for anything between.
    if (p.yValue == p.yMax)
        return 1;
    if (p.yValue == p.yMin)
        return 2;
    return 0;
}

// --- Dragging ---

void CGraphEdit::calcPoint(GraphPoint& point, const QPoint& mouse)
{
    // The axes are independent: one can be pinned at its end while the other goes on following the
    // pointer.
    movePointOffset(point, mouse, true);
    movePointOffset(point, mouse, false);
}

// One pixel is one raw step. Take the range 0 ... 127, value 120, pressed at x = 50. At 60 the sum
// is 130, so the offset 10 is stored and the value held at 127. At 70 it stays pinned. Back at 55
// the step counts from 60, not 70, and gives 122.
void CGraphEdit::movePointOffset(GraphPoint& point, const QPoint& mouse, bool horizontal)
{
    int& v = horizontal ? point.xValue : point.yValue;
    const int lo = horizontal ? point.xMin : point.yMin;
    const int hi = horizontal ? point.xMax : point.yMax;
    const int m = goodPart(mouse, horizontal);
    const int p = goodPart(m_pressPosition, horizontal);
    int l = goodPart(m_lastMousePosition, horizontal);
    int h = goodPart(m_holdOffset, horizontal);
    const int s = axisStepSign(point, horizontal);

    // Still beyond the place where the value left its range: pinned at the
    // end on the side the pointer went.
    if ((h > 0 && m > p + h) || (h < 0 && m < p + h)) {
        v = (h > 0) == (s > 0) ? hi : lo;
        return;
    }
    // Back from the pinned stretch: the step counts from where the end was
    // passed, not from the last pointer position beyond it, so the value
    // goes on from the end without a jump however coarse the moves are.
    if ((h > 0 && l > p + h) || (h < 0 && l < p + h))
        l = p + h;
    // The pinning sign test and the step share one sign, except that the
    // vertical step of a mirrored point stays upwards.
    const int step = horizontal ? s * (m - l) : l - m;
    v += step;
    // A fixed axis (lo == hi) stores no offset; the clamp at the end returns it to its only value.
    if (lo != hi && (v < lo || v > hi)) {
        h = m - p;
        // The offset counts only when the pointer went the way that took
        // the value out.
        const bool above = v > hi;
        // Example: range 0 ... 7, value 5, pressed at 50 and dragged to 0, then back to 45. The
        // value overshoots the top although the pointer is still left of the press, so the offset
        // -5 has the wrong sign and is dropped.
        const bool matches = above ? (h * s > 0) : (h * s < 0);
        if (!matches)
            h = 0;
        setGoodPart(m_holdOffset, h, horizontal);
    }
    m_highlightPoint = -1;
    v = qMax(lo, qMin(v, hi));
}

// --- Mouse ---

void CGraphEdit::mousePressEvent(QMouseEvent* event)
{
    if (!isEditable())
        return;
    const QPoint mouse = event->position().toPoint();
    m_currentDragPoint = findPoint(mouse.x(), mouse.y());
    if (m_currentDragPoint != -1) {
        m_dragging = true;
        // Both positions start at the press, so the first move counts its step from there and not
        // from an earlier hover or drag.
        m_lastMousePosition = mouse;
        m_pressPosition = mouse;
        mouseCursorKind();
    }
    setCursor(m_cursor);
    scheduleRepaint();
}

void CGraphEdit::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint mouse = event->position().toPoint();
    if (m_dragging && validPoint(m_currentDragPoint)) {
        GraphPoint& point = m_points[m_currentDragPoint];
        calcPoint(point, mouse);
        m_lastMousePosition = mouse;
        if (memAPI() != nullptr) {
            if (point.xNotifier != nullptr) {
                // Writing can trigger a report from the notifier; memapiChangeEvent ignores it
                // while m_silent is not 0, so it does not reread the points in mid-drag.
                TMemSilentHelper silent(m_silent, 0);
                point.xNotifier->setValue(point.xValue);
                // Read back because the stored value may differ from the one asked for; the next
                // step then starts from the value that really holds.
                point.xValue = point.xNotifier->getValue();
            }
            if (point.yNotifier != nullptr) {
                TMemSilentHelper silent(m_silent, 0);
                point.yNotifier->setValue(point.yValue);
                point.yValue = point.yNotifier->getValue();
            }
        }
        m_highlightPoint = -1;
        showInformation();
        scheduleRepaint();
        mouseCursorKind();
        setCursor(m_cursor);
        checkHandleValue();
        return;
    }

    // Also reached when a drag has lost its point, for example after leaveEvent or a new address;
    // clearing the flag turns it into a plain hover.
    m_dragging = false;
    const int i = findPoint(mouse.x(), mouse.y());
    if (i == -1) {
        m_cursor.setShape(Qt::ArrowCursor);
        if (m_highlightPoint != -1) {
            m_highlightPoint = -1;
            scheduleRepaint();
        }
        hideInformation();
    } else {
        // Repaint and information display are triggered only when the hovered point changes, not
        // on each move over the same one.
        if (i != m_highlightPoint) {
            m_highlightPoint = i;
            scheduleRepaint();
            showInformation();
        }
        m_cursor.setShape(Qt::PointingHandCursor);
    }
    setCursor(m_cursor);
    checkHandleValue();
}

void CGraphEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging) {
        // With the flag cleared first, mouseMoveEvent takes its hover branch: the point under the
        // pointer is highlighted again, and the release position does not change a value.
        m_dragging = false;
        m_currentDragPoint = -1;
        mouseMoveEvent(event);
        // An offset left over would pin the next drag, which has another press position.
        m_holdOffset = QPoint(0, 0);
    }
    scheduleRepaint();
}

void CGraphEdit::leaveEvent(QEvent* event)
{
    if (m_currentDragPoint != -1 || m_highlightPoint != -1) {
        m_currentDragPoint = -1;
        m_highlightPoint = -1;
        scheduleRepaint();
    }
    QWidget::leaveEvent(event);
    hideInformation();
}

// --- Value texts ---

QString CGraphEdit::displayText(CSimpleNotifier* notifier, int tableId, int value)
{
    QString text;
    // The call takes a pixmap besides the text; only the text is used here.
    QPixmap scratch;
    if (IMemAPI* mem = memAPI())
        mem->MAPI_getDisplayStringForValue(notifier->channel, tableId, &text, &scratch, value, 0, notifier->block,
                                           notifier->param);
    return text;
}

void CGraphEdit::createValueText(CGraphEdit::GraphPoint point, QString& text)
{
    // A fixed text takes precedence and needs no memory.
    if (!m_coordString.isEmpty()) {
        text = m_coordString;
        return;
    }
    if (memAPI() == nullptr)
        return;
    // Only an axis with a real range contributes its horizontal text: values 12 and 40 appear as
    // "12,40", while a point with a fixed x shows just the vertical text.
    if (point.xMin != point.xMax && point.xNotifier != nullptr) {
        text = displayText(point.xNotifier, point.xTableId, point.xValue);
        if (point.yMin != point.yMax && point.yNotifier != nullptr)
            text += QLatin1Char(',') + displayText(point.yNotifier, point.yTableId, point.yValue);
    } else if (point.yNotifier != nullptr) {
        text += displayText(point.yNotifier, point.yTableId, point.yValue);
    }
}

QString CGraphEdit::createValueTextOf(const GraphPoint& point)
{
    QString text;
    createValueText(point, text);
    return text;
}

// --- Drawing ---

void CGraphEdit::UpdatePoints(PointList& points)
{
    const int h = graphHeight();
    for (GraphPoint& point : points) {
        point.screenX = point.xValue;
        // Flips the axis so that larger values lie higher: with a height of 64, value 10 is drawn
        // at y = 54.
        point.screenY = h - point.yValue;
    }
}

void CGraphEdit::DrawLines(QPainter&, PointList&)
{
}

// Left empty because event copies the buffer to the screen itself and then passes the event on to
// QWidget::event, which calls this.
void CGraphEdit::paintEvent(QPaintEvent*)
{
}

void CGraphEdit::drawHandle(QPainter& painter)
{
    // What is drawn last lies on top, so the dragged or spotlit point is taken out of the sequence
    // and appended at the end. If two points qualify, the one with the lower index gets the place.
    int last = -1;
    QList<int> order;
    for (int i = 0; i < m_points.size(); ++i) {
        const bool dragged = m_dragging && i == m_currentDragPoint;
        if (last == -1 && (dragged || i == m_spotlightPoint)) {
            last = i;
            continue;
        }
        order.append(i);
    }
    if (last != -1)
        order.append(last);

    const int halfWidth = width() / 2;
    const int halfHeight = graphHeight() / 2;
    for (const int i : std::as_const(order)) {
        const GraphPoint& point = m_points.at(i);
        const bool active = i == m_highlightPoint || i == m_currentDragPoint || i == m_spotlightPoint;
        if (m_showHideHandle) {
            painter.fillRect(point.screenX - 2, point.screenY - 2, kHandleSize, kHandleSize, m_handleColor);
            if (!active)
                painter.fillRect(point.screenX - 1, point.screenY - 1, kHandleHoleSize, kHandleHoleSize,
                                 kHandleHoleColor);
        }
        // A spotlight alone fills the square but brings no value text; that needs a hover or a
        // drag.
        if (i != m_highlightPoint && i != m_currentDragPoint)
            continue;
        const QString text = createValueTextOf(point);
        QRect box = painter.fontMetrics().boundingRect(text);
        // The text goes to the side facing the centre, 5 pixels from the point, to stay inside the
        // widget: at x = 150 in a width of 200 the box ends at 145.
        box.setWidth(box.width() + 1);
        box.setHeight(box.height() + 1);
        if (point.screenX > halfWidth)
            box.moveRight(point.screenX - 5);
        else
            box.moveLeft(point.screenX + 5);
        if (point.screenY > halfHeight)
            box.moveBottom(point.screenY - 5);
        else
            box.moveTop(point.screenY + 5);
        NS_Utilities::drawText(painter, box, 0, text);
    }
}

void CGraphEdit::repaintScreenPrimitive(QPainter& painter)
{
    if (width() <= 0 || height() <= 0 || graphWidth() <= 0 || graphHeight() <= 0)
        return;
    if (!m_backgroundPixmap.isNull())
        painter.drawPixmap(0, 0, m_backgroundPixmap);
    else
        painter.fillRect(rect(), QColor(0, 0, 0, 0));
    // Must run before DrawLines and drawHandle, which use the screen positions; findPoint also
    // relies on them until the next drawing.
    UpdatePoints(m_points);
    if (m_isAntialiasing)
        painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(m_lineColor);
    if (!m_points.isEmpty())
        DrawLines(painter, m_points);
    painter.setPen(m_textColor);
    drawHandle(painter);
}

// --- Double buffer ---

void CGraphEdit::polish()
{
    // Reached from the Polish event. Subclasses that override this build their points here, so the
    // mark makes the next flush draw them.
    setDoubleBufferUpdate(true);
}

const QPixmap& CGraphEdit::doubleBufferPixmap() const
{
    return m_doubleBuffer;
}

bool CGraphEdit::doubleBufferUpdate() const
{
    return m_doubleBufferUpdate;
}

void CGraphEdit::setDoubleBufferUpdate(bool update)
{
    m_doubleBufferUpdate = update;
}

int CGraphEdit::colorConversionHue() const
{
    return m_hue;
}

void CGraphEdit::setColorConversionHue(int hue)
{
    if (hue == m_hue)
        return;
    m_hue = hue;
    setDoubleBufferUpdate(true);
    // Does nothing while the widget is hidden; the mark then stays set and the Show event renders
    // the buffer.
    flushErasePixmap(false);
    update();
}

// force skips only the hidden test. Without a mark the buffer is kept as it is, which makes
// repeated paint events cheap.
void CGraphEdit::flushErasePixmap(bool force)
{
    if (!force && testAttribute(Qt::WA_WState_Hidden))
        return;
    if (!doubleBufferUpdate())
        return;
    // Drawn on an image and turned there, as every bound widget does.
    QImage buffer;
    // A widget without an area skips the painter, which cannot begin on a null image, and ends up
    // with a null pixmap.
    if (!size().isEmpty()) {
        buffer = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        buffer.fill(Qt::transparent);
        QPainter painter(&buffer);
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        painter.setBackground(palette().brush(backgroundRole()));
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        repaintScreenPrimitive(painter);
        // The painter must let go of the image before its pixels are changed directly.
        painter.end();
        NS_Utilities::turnImageHue(buffer, colorConversionHue());
    }
    m_doubleBuffer = QPixmap::fromImage(std::move(buffer));
    setDoubleBufferUpdate(false);
}

bool CGraphEdit::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Polish:
        setDoubleBufferUpdate(true);
        polish();
        // The event ends here and is not passed to QWidget::event.
        return true;
    case QEvent::Show:
        flushErasePixmap(true);
        return QWidget::event(event);
    case QEvent::Paint: {
        // Renders only if something was marked since the last flush; otherwise the block below
        // just copies the existing buffer.
        flushErasePixmap(true);
        {
            // The inner block destroys this painter before QWidget::event runs, as only one
            // painter may be active on a widget at a time.
            QPainter painter(this);
            painter.drawPixmap(0, 0, m_doubleBuffer);
        }
        return QWidget::event(event);
    }
    default:
        return QWidget::event(event);
    }
}
