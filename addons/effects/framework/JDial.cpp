/*
 * Turns pointer drags into parameter values for a continuous dial and a stepped rotary switch, and
 * draws both from frame strips. A press classifies the point through hitKind, sets up m_vector and
 * the drag state, and either reports at once or goes on to onMouseMoved; each move maps through
 * mapDrag and reports only a changed value. JVectorToDegree supplies whole-degree angles measured
 * from a reference, so that an arc runs from its start to its end without crossing zero.
 * JRotarySwitch reuses this path, widens the arc, snaps values to the middle of a position and
 * adds clickable rectangles. Moves rely on the state a press leaves behind, so the press must come
 * first.
 */
#include "addons/effects/framework/JDial.h"

#include "addons/effects/framework/JEvent.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTurn = 6.283185307179586;

float clampUnit(float v)
{
    // The negated test also catches NaN, which is passed on and not turned into 0.
    if (!(v > 0.0f)) {
        return std::isnan(v) ? v : 0.0f;
    }
    return v >= 1.0f ? 1.0f : v;
}

std::int32_t truncated(double v)
{
    if (std::isnan(v)) {
        return 0;
    }
    if (v <= -2147483648.0) {
        return -2147483647 - 1;
    }
    if (v >= 2147483647.0) {
        return 2147483647;
    }
    return static_cast<std::int32_t>(v);
}

std::int32_t positionIndex(float value, float step, std::int32_t count)
{
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. Value 1.0 with step 0.25 and count 4 gives 4, cut to 3.
    return std::clamp(truncated(static_cast<double>(value) / static_cast<double>(step)), 0, std::max(count - 1, 0));
}

float positionValue(std::int32_t index, float step)
{
    // Yields the middle of the position's band, so with step 0.25 the four positions are 0.125,
    // 0.375, 0.625 and 0.875, and rounding cannot tip positionIndex into a neighbour.
    return clampUnit(step * (static_cast<float>(index) + 0.5f));
}
} // namespace

// ---- JVectorToDegree

JVectorToDegree::~JVectorToDegree() = default;

// Brings any angle into 0 to 359. Negative angles need their own branch because % keeps the sign:
// -1 gives 359 and -360 gives 0.
std::int32_t JVectorToDegree::normalise(std::int64_t angle)
{
    if (angle >= 360) {
        return static_cast<std::int32_t>(angle % 360);
    }
    if (angle < 0) {
        return static_cast<std::int32_t>(359 - ((-angle - 1) % 360));
    }
    return static_cast<std::int32_t>(angle);
}

// Brings a change of angle into -180 to 179, the short way round: going from 355 to 5 is -350,
// which becomes 10.
std::int32_t JVectorToDegree::difference(std::int64_t delta)
{
    if (delta < -180) {
        delta = 179 - ((-delta - 181) % 360);
    }
    if (delta >= 180) {
        delta = ((delta + 180) % 360) - 180;
    }
    return static_cast<std::int32_t>(delta);
}

void JVectorToDegree::setFlags(std::int32_t flags)
{
    m_flags = flags;
}

std::int32_t JVectorToDegree::getFlags() const
{
    return m_flags;
}

void JVectorToDegree::setCentre(const JPoint& centre)
{
    m_centre = centre;
}

JPoint JVectorToDegree::getCentre() const
{
    return m_centre;
}

void JVectorToDegree::setRange(std::int32_t start, std::int32_t end)
{
    // The ends are stored as given, negative or in reverse order, because getReference chooses its
    // case by comparing them raw.
    m_start = start;
    m_end = end;
}

std::int32_t JVectorToDegree::getStart() const
{
    return m_start;
}

std::int32_t JVectorToDegree::getEnd() const
{
    return m_end;
}

// Finds the angle that counts as relative zero, normally the one opposite the middle of the arc,
// so that the 359 to 0 seam falls in the gap. For 45 to 315 the middle is 180 and the reference 0.
// For 300 to 60 with MidpointReference it is 180, which makes the relative ends 120 and 240.
std::int32_t JVectorToDegree::getReference() const
{
    const std::int64_t middle = (static_cast<std::int64_t>(m_start) + m_end) / 2;
    std::int64_t reference = middle + 180;
    if ((m_flags & MidpointReference) != 0 && m_end < m_start) {
        reference = middle;
    }
    // A counter-clockwise arc from a smaller to a larger angle passes through zero, so its gap
    // lies around the middle itself: 60 to 300 gets reference 180 and again relative ends 120 and
    // 240.
    if ((m_flags & CounterClockwise) != 0 && m_start < m_end) {
        reference -= 180;
    }
    return normalise(reference);
}

// Angles start at 0 straight below the centre and grow clockwise on screen: left is 90, top 180,
// right 270. The y difference is reversed because screen y grows downwards, and fractions of a
// degree are dropped.
std::int32_t JVectorToDegree::angleOf(const JPoint& point) const
{
    const double radians =
        std::atan2(static_cast<double>(m_centre.y) - point.y, static_cast<double>(point.x) - m_centre.x);
    const auto degrees = static_cast<std::int64_t>(radians * 360.0 / kTurn);
    return normalise(270 - degrees);
}

std::int32_t JVectorToDegree::toRelative(std::int32_t angle) const
{
    if ((m_flags & CounterClockwise) != 0) {
        // Subtracting the angle makes relative angles grow in the counter-clockwise direction. The
        // same formula undoes itself, which is why fromRelative repeats it.
        return normalise(static_cast<std::int64_t>(getReference()) + 360 - angle);
    }
    return normalise(static_cast<std::int64_t>(angle) - getReference());
}

std::int32_t JVectorToDegree::fromRelative(std::int32_t angle) const
{
    if ((m_flags & CounterClockwise) != 0) {
        return normalise(static_cast<std::int64_t>(getReference()) + 360 - angle);
    }
    return normalise(static_cast<std::int64_t>(getReference()) + angle);
}

std::int32_t JVectorToDegree::relativeStart() const
{
    return toRelative(m_start);
}

std::int32_t JVectorToDegree::relativeEnd() const
{
    return toRelative(m_end);
}

std::int32_t JVectorToDegree::relativeAngleOf(const JPoint& point) const
{
    return toRelative(angleOf(point));
}

// ---- JDial

JDial::JDial(JGuiEditor* editor, const JRect& bounds, std::int32_t tag)
    : JControl(editor, bounds, tag)
    , m_centre{bounds.width() / 2, bounds.height() / 2}
{
}

JDial::~JDial() = default;

void JDial::setMode(std::int32_t mode)
{
    m_mode = mode;
}

std::int32_t JDial::getMode() const
{
    return m_mode;
}

void JDial::setAngleFlags(std::int32_t flags)
{
    // Reaches m_vector only at the next configureMapping, on a press or a fine-modifier change, so
    // a running drag keeps its old mapping until then. The same goes for the angle range and the
    // centre.
    m_angleFlags = flags;
}

std::int32_t JDial::getAngleFlags() const
{
    return m_angleFlags;
}

void JDial::setAngleRange(std::int32_t start, std::int32_t end)
{
    m_start = start;
    m_end = end;
}

std::int32_t JDial::getAngleStart() const
{
    return m_start;
}

std::int32_t JDial::getAngleEnd() const
{
    return m_end;
}

void JDial::setCentreXY(std::int32_t x, std::int32_t y)
{
    // Relative to the dial's own top left corner; configureMapping adds the pane position.
    m_centre = {x, y};
}

void JDial::setCentre(const JPoint& centre)
{
    m_centre = centre;
}

JPoint JDial::getCentre() const
{
    return m_centre;
}

void JDial::setGrabHandle(bool on)
{
    m_grabHandle = on;
}

bool JDial::isGrabHandle() const
{
    return m_grabHandle;
}

void JDial::setHandleTolerance(std::int32_t degrees)
{
    m_tolerance = std::clamp(degrees, 0, 90);
}

std::int32_t JDial::getHandleTolerance() const
{
    return m_tolerance;
}

void JDial::configureMapping(std::int32_t, bool grabbed, JVectorToDegree& vector) const
{
    if (grabbed) {
        // Turns the mapping by half a circle. For 45 to 315 without flags the relative ends stay
        // 45 and 315, but the reference moves from 0 to 180, so a point below the centre now reads
        // as mid range instead of one above it.
        vector.setRange(m_start - 180, m_end - 180);
    } else {
        vector.setRange(m_start, m_end);
    }
    vector.setFlags(m_angleFlags);
    const JPoint topLeft = getTopLeft();
    // Shifts the centre into the coordinates mouse points arrive in.
    vector.setCentre({m_centre.x + topLeft.x, m_centre.y + topLeft.y});
}

// Answers 0 for a miss, 1 for the dial and 2 for its handle; JRotarySwitch adds 3 for a point off
// its arc and 4 for a position rectangle.
std::int32_t JDial::hitKind(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                            std::uint32_t time)
{
    if (JPane::hitKind(event, point, buttons, modifiers, time) == 0) {
        return 0;
    }
    if (m_mode == Absolute && m_grabHandle) {
        // A local mapping leaves m_vector, which belongs to the drag, undisturbed by a hit test.
        JVectorToDegree vector;
        configureMapping(m_mode, true, vector);
        const std::int32_t c = vector.relativeAngleOf(point);
        const std::int32_t e = vector.relativeStart();
        const std::int32_t g = vector.relativeEnd();
        // The relative angle at which the current value sits: 0.5 between 45 and 315 gives 180, so
        // a tolerance of 10 accepts 170 to 190.
        const std::int32_t h = truncated(static_cast<double>(getValue()) * (g - e) + e);
        if (h - m_tolerance <= c && c <= h + m_tolerance) {
            return 2;
        }
    }
    return 1;
}

// Gives the signed number of degrees past the nearer end, or 0 inside the arc: with a start of 45,
// angle 30 gives -15.
std::int32_t JDial::outsideArc(std::int32_t angle) const
{
    if (angle < m_vector.relativeStart()) {
        return angle - m_vector.relativeStart();
    }
    if (angle > m_vector.relativeEnd()) {
        return angle - m_vector.relativeEnd();
    }
    return 0;
}

bool JDial::onMouseDown(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                        std::uint32_t time)
{
    const std::int32_t kind = hitKind(event, point, buttons, modifiers, time);
    // Refused before any drag state changes.
    if (kind == 3) {
        return false;
    }
    m_fine = isFineModifier(modifiers);
    m_startValue = getValue();
    m_lastPoint = point;
    m_grabbed = kind == 2;
    // Must come before the angle is taken, because relativeAngleOf reads m_vector.
    configureMapping(m_mode, m_grabbed, m_vector);
    m_lastAngle = m_vector.relativeAngleOf(point);
    m_cursorShown = true;
    m_angleAccumulator = 0;
    m_linearAccumulator = 0;
    m_pressPoint = point;
    if ((buttons & JInput::Left) != 0) {
        if (m_mode == Absolute) {
            // A fine press does not jump to the pointer; the drag starts from the current value
            // kept in m_startValue.
            if (m_fine) {
                return true;
            }
            m_startValue = angleToValue(event, point);
            // Starts the drag with the overshoot, so a press 15 degrees before the arc must travel
            // those 15 degrees back before the value leaves 0.
            m_angleAccumulator = outsideArc(m_lastAngle);
            // For kind 4 JRotarySwitch::onMouseDown has already reported the rectangle's position,
            // and a value from the angle would override it.
            if (kind != 4) {
                report(pressedValue(m_startValue));
            }
            return true;
        }
        if (m_mode == Linear) {
            if (event != nullptr) {
                event->hideCursor();
            }
            // Tells onMouseMoved to send the pointer back after each move, and onMouseUp to
            // restore the cursor.
            m_cursorShown = false;
        }
    }
    return onMouseMoved(event, point, buttons, modifiers, time);
}

bool JDial::onMouseMoved(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                         std::uint32_t time)
{
    // A move without the left button counts as a release, so a hidden cursor comes back even if no
    // release was delivered.
    if ((buttons & JInput::Left) == 0) {
        return onMouseUp(event, point, buttons, modifiers, time);
    }
    const bool fine = isFineModifier(modifiers);
    // The scale applies to the whole accumulated distance, so changing it in mid-drag without a
    // new start would make the value jump.
    if (fine != m_fine) {
        m_fine = fine;
        configureMapping(m_mode, m_grabbed, m_vector);
        if (m_mode == Linear) {
            m_startValue = getValue();
            m_linearAccumulator = 0;
        } else if (m_mode == Relative || m_fine) {
            m_startValue = getValue();
            m_angleAccumulator = 0;
        } else {
            m_startValue = angleToValue(event, point);
            m_angleAccumulator = outsideArc(m_vector.relativeAngleOf(point));
        }
    }
    const float x = mapDrag(event, point, buttons, modifiers, time);
    // Written as a negated equality so that NaN counts as a change.
    if (!(x == getValue())) {
        report(x);
    }
    if (m_cursorShown || event == nullptr) {
        m_lastPoint = point;
    } else {
        // Endless drag: the pointer goes back to the press point, and what
        // the system made of that is the next move's start.
        event->setCursorPosition(m_pressPoint);
        event->getCursorPosition(m_lastPoint);
    }
    return true;
}

bool JDial::onMouseUp(JEvent* event, const JPoint&, std::int32_t, std::int32_t, std::uint32_t)
{
    // The flag makes a second call do nothing, which matters because onMouseMoved can end a drag
    // before the real release arrives.
    if (!m_cursorShown) {
        if (event != nullptr) {
            // The pointer returns to the press point before it is shown, so it does not appear
            // elsewhere first.
            event->setCursorPosition(m_pressPoint);
            event->showCursor();
        }
        m_cursorShown = true;
    }
    return false;
}

float JDial::mapDrag(JEvent* event, const JPoint& point, std::int32_t, std::int32_t, std::uint32_t)
{
    return m_mode == Linear ? linearDrag(event, point) : angularDrag(event, point);
}

float JDial::angleToValue(JEvent*, const JPoint& point)
{
    const std::int32_t start = m_vector.relativeStart();
    const std::int32_t span = m_vector.relativeEnd() - start;
    // An arc of no length has no scale, so the value stays as it is and the division is avoided.
    if (span == 0) {
        return getValue();
    }
    return clampUnit(static_cast<float>(m_vector.relativeAngleOf(point) - start) / static_cast<float>(span));
}

float JDial::angularDrag(JEvent*, const JPoint& point)
{
    const std::int32_t a = m_vector.relativeAngleOf(point);
    if (a == m_lastAngle) {
        return getValue();
    }
    // Adding short-way differences carries a drag smoothly over the seam. The sum is not cut at
    // the ends, so after an overshoot the pointer has to come back the same way before the value
    // moves.
    m_angleAccumulator += JVectorToDegree::difference(static_cast<std::int64_t>(a) - m_lastAngle);
    m_lastAngle = a;
    const std::int32_t span = m_vector.relativeEnd() - m_vector.relativeStart();
    if (span == 0) {
        return getValue();
    }
    // With a fineScale of 1, 27 degrees on a span of 270 move a start value of 0.4 to 0.5.
    return clampUnit(static_cast<float>(m_angleAccumulator) / static_cast<float>(span) * fineScale() + m_startValue);
}

float JDial::linearDrag(JEvent*, const JPoint& point)
{
    if (point == m_lastPoint) {
        return getValue();
    }
    // Up and right both count as positive: moving from (10, 10) to (13, 8) adds 2 + 3 = 5.
    m_linearAccumulator += (m_lastPoint.y - point.y) + (point.x - m_lastPoint.x);
    // Scales the whole distance and not each move, so small moves are not lost to truncation: at
    // 0.125 and a fineScale of 1, seven pixels give no step and the eighth gives one.
    const std::int32_t steps =
        truncated(static_cast<double>(m_linearAccumulator) * getDragScale() * static_cast<double>(fineScale()));
    // Steps from the value at the start of the drag, so rounding inside stepValue does not pile up
    // from move to move.
    const float x = stepValue(m_startValue, steps);
    if (x <= 0.0f) {
        // Dropping the overshoot lets the value leave the end as soon as the pointer turns back.
        // The sign test matters: at 0 with three pixels upwards and scale 0.125 there is no whole
        // step yet, and clearing the sum would keep the value at 0 through any slow drag.
        if (m_linearAccumulator < 0) {
            m_startValue = 0.0f;
            m_linearAccumulator = 0;
        }
        return 0.0f;
    }
    if (x >= 1.0f) {
        if (m_linearAccumulator > 0) {
            m_startValue = 1.0f;
            m_linearAccumulator = 0;
        }
        return 1.0f;
    }
    return x;
}

// Small plain ranges get a slower drag: up to 8 units a step takes eight pixels, up to 16 four, up
// to 32 two, and beyond that one.
float JDial::getDragScale() const
{
    const float range = getMaximum() - getMinimum();
    if (range <= 8.0f) {
        return 0.125f;
    }
    if (range <= 16.0f) {
        return 0.25f;
    }
    if (range <= 32.0f) {
        return 0.5f;
    }
    return 1.0f;
}

JAnimDial::JAnimDial(JGuiEditor* editor, const JRect& bounds, std::int32_t tag)
    : JDial(editor, bounds, tag)
{
}

JAnimDial::~JAnimDial() = default;

void JAnimDial::drawNormal(JCanvas* canvas, std::uint32_t flags)
{
    drawBack(canvas, flags, getDrawRect());
    JDrawAnim::State strip;
    getStripState(strip);
    // Rounds to the nearest frame between 0 and the last: value 0.5 on a strip of 64 gives 31.5 +
    // 0.5 = 32.
    drawFrame(canvas, flags, getDrawRect(), truncated(static_cast<double>(getValue()) * (strip.frameCount - 1) + 0.5));
}

void JAnimDial::drawDisabled(JCanvas* canvas, std::uint32_t flags)
{
    drawBackDisabled(canvas, flags, getDrawRect());
    // The disabled strip has its own state, so its frame count may differ from the normal one.
    JDrawAnim::State strip;
    getDisabledStripState(strip);
    drawDisabledFrame(canvas, flags, getDrawRect(),
                      truncated(static_cast<double>(getValue()) * (strip.frameCount - 1) + 0.5));
}

// ---- JRotarySwitch

JRotarySwitch::JRotarySwitch(JGuiEditor* editor, const JRect& bounds, std::int32_t tag)
    : JDial(editor, bounds, tag)
{
}

JRotarySwitch::~JRotarySwitch() = default;

// Counts the intervals between neighbouring positions, one fewer than the positions themselves:
// step 0.25 gives four positions and 3.
std::int32_t JRotarySwitch::sectorCount() const
{
    const float inverse = 1.0f / getStep();
    const std::int32_t whole = inverse < 1.0f ? 0 : truncated(inverse);
    return std::min(whole, positionCount() - 1);
}

std::int32_t JRotarySwitch::positionOf(float value) const
{
    return positionIndex(value, getStep(), positionCount());
}

void JRotarySwitch::addPosition(const JRect& rect, std::int32_t index)
{
    // An index of -1 takes the number of rectangles added so far, so successive calls number them
    // 0, 1, 2.
    m_positions.push_back({index == -1 ? static_cast<std::int32_t>(m_positions.size()) : index, rect});
}

void JRotarySwitch::addPositions(const JRect* rects, std::int32_t count)
{
    if (rects == nullptr || count <= 0) {
        return;
    }
    // Appends with indices from 0 again; call clearPositions first to replace an earlier set.
    for (std::int32_t i = 0; i < count; ++i) {
        m_positions.push_back({i, rects[i]});
    }
}

void JRotarySwitch::clearPositions()
{
    m_positions.clear();
}

std::int32_t JRotarySwitch::positionAt(const JPoint& point) const
{
    const JPoint topLeft = getTopLeft();
    const std::int32_t x = point.x - topLeft.x;
    const std::int32_t y = point.y - topLeft.y;
    for (const Position& position : m_positions) {
        const JRect& r = position.rect;
        // Rectangles are relative to the switch's top left corner. Right and bottom edges are
        // excluded, so touching rectangles do not both match; where they overlap, the first one
        // added wins.
        if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) {
            return position.index;
        }
    }
    return -1;
}

void JRotarySwitch::configureMapping(std::int32_t mode, bool grabbed, JVectorToDegree& vector) const
{
    JDial::configureMapping(mode, grabbed, vector);
    const std::int32_t b = vector.relativeStart();
    const std::int32_t c = vector.relativeEnd();
    // Widens the arc by a share at each end so that the outer positions get room on both sides.
    // For 45 to 315 with step 0.25 this is 270 / 8 = 33, giving 12 to 348, or 84 degrees for each
    // position.
    const std::int32_t d = (c - b) / ((sectorCount() + 1) * 2);
    // The limits 1 and 359 keep the widened ends from wrapping past relative zero.
    const std::int32_t from = b - d < 2 ? 1 : b - d;
    const std::int32_t to = std::min(c + d, 359);
    // Both ends are converted back with the old reference, since the arguments are evaluated
    // before setRange replaces the range.
    vector.setRange(vector.fromRelative(from), vector.fromRelative(to));
}

std::int32_t JRotarySwitch::hitKind(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                                    std::uint32_t time)
{
    // Rectangles are tested first, so one counts even where JPane::hitKind would answer 0.
    if (positionAt(point) >= 0) {
        return 4;
    }
    if (JPane::hitKind(event, point, buttons, modifiers, time) == 0) {
        return 0;
    }
    const std::int32_t k = sectorCount();
    if (m_mode != Absolute || k < 1) {
        // With fewer than two positions there are no sectors to test.
        return 1;
    }
    if (isGrabHandle()) {
        JVectorToDegree vector;
        configureMapping(m_mode, true, vector);
        const std::int32_t c = vector.relativeAngleOf(point);
        const std::int32_t e = vector.relativeStart();
        const std::int32_t g = vector.relativeEnd();
        const std::int32_t half = (g - e) / (2 * k);
        if (g != e && e - half <= c && c <= g + half) {
            // Turns the pointer's angle into a position index; only the position the switch
            // already stands on counts as its handle.
            const double fraction = static_cast<double>(c - e) / static_cast<double>(g - e) / getStep();
            const std::int32_t index = std::clamp(fraction < 1.0 ? 0 : truncated(fraction), 0, positionCount() - 1);
            if (index == getPosition()) {
                return 2;
            }
        }
    }
    JVectorToDegree vector;
    configureMapping(m_mode, false, vector);
    const std::int32_t c = vector.relativeAngleOf(point);
    const std::int32_t e = vector.relativeStart();
    const std::int32_t g = vector.relativeEnd();
    const std::int32_t half = (g - e) / (2 * k);
    // Half a sector beyond each end is still accepted. An arc of 135 to 225 with step 0.25 is
    // widened to 124 to 236, half is 112 / 6 = 18, and points outside 106 to 254 are refused.
    if (c < e - half || c > g + half) {
        return 3;
    }
    return 1;
}

bool JRotarySwitch::onMouseDown(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                                std::uint32_t time)
{
    const std::int32_t index = positionAt(point);
    if (index >= 0) {
        // Reports the middle of the position here; the base handler then sees kind 4 and adds no
        // report of its own in Absolute mode.
        report(positionValue(index, getStep()));
    }
    return JDial::onMouseDown(event, point, buttons, modifiers, time);
}

float JRotarySwitch::pressedValue(float value) const
{
    return positionValue(positionOf(value), getStep());
}

float JRotarySwitch::mapDrag(JEvent* event, const JPoint& point, std::int32_t, std::int32_t, std::uint32_t)
{
    const float v = getValue();
    const float h = m_mode == Linear ? linearDrag(event, point) : angularDrag(event, point);
    const std::int32_t target = positionOf(h);
    // Returning the held value unchanged keeps onMouseMoved silent within a position. With step
    // 0.25 and 0.375 held, a drag to 0.45 stays in position 1, while 0.55 falls in position 2 and
    // yields 0.625.
    if (positionOf(v) == target) {
        return v;
    }
    return positionValue(target, getStep());
}

JAnimRotarySwitch::JAnimRotarySwitch(JGuiEditor* editor, const JRect& bounds, std::int32_t tag)
    : JRotarySwitch(editor, bounds, tag)
{
}

JAnimRotarySwitch::~JAnimRotarySwitch() = default;

void JAnimRotarySwitch::drawNormal(JCanvas* canvas, std::uint32_t flags)
{
    drawBack(canvas, flags, getDrawRect());
    // The position index is the frame index, so the strip must hold its frames in position order.
    drawFrame(canvas, flags, getDrawRect(), getPosition());
}

void JAnimRotarySwitch::drawDisabled(JCanvas* canvas, std::uint32_t flags)
{
    drawBackDisabled(canvas, flags, getDrawRect());
    drawDisabledFrame(canvas, flags, getDrawRect(), getPosition());
}

JAnimDial* newAnimDial(JGuiEditor* editor, const JRect& bounds, std::int32_t tag, JBitmap* strip,
                       std::int32_t frameCount, std::int32_t frameHeight, const JPoint& stripOffset,
                       std::int32_t angleFlags, std::int32_t startAngle, std::int32_t endAngle, std::int32_t centreX,
                       std::int32_t centreY)
{
    auto* dial = new JAnimDial(editor, bounds, tag);
    dial->setAngleFlags(angleFlags);
    dial->setAngleRange(startAngle, endAngle);
    // Replaces the default centre in the middle of the bounds; the coordinates are relative to the
    // dial.
    dial->setCentreXY(centreX, centreY);
    dial->setStrip(strip, frameCount, frameHeight, stripOffset);
    return dial;
}

JAnimRotarySwitch* newAnimRotarySwitch(JGuiEditor* editor, const JRect& bounds, std::int32_t tag, JBitmap* strip,
                                       std::int32_t frameCount, std::int32_t frameHeight, const JPoint& stripOffset,
                                       std::int32_t angleFlags, std::int32_t startAngle, std::int32_t endAngle,
                                       std::int32_t centreX, std::int32_t centreY, const JRect* positions,
                                       std::int32_t positionCount)
{
    auto* rotary = new JAnimRotarySwitch(editor, bounds, tag);
    rotary->setAngleFlags(angleFlags);
    rotary->setAngleRange(startAngle, endAngle);
    rotary->setCentreXY(centreX, centreY);
    rotary->setStrip(strip, frameCount, frameHeight, stripOffset);
    // The count passed here is only the number of rectangles; how many positions the switch has
    // follows from getStep. A null pointer or a count of 0 adds none and leaves hit testing to the
    // angle.
    rotary->addPositions(positions, positionCount);
    return rotary;
}
