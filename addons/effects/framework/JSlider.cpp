/*
 * Turns mouse input along a track into a normalised value and places the thumb from that value. A
 * press stores the starting state in onMouseDown and, unless its mode settles the matter at once,
 * runs on into onMouseMoved, which asks the virtual mapDrag for a value and reports it if it
 * differs. Drags are worked out from the value at the start plus the pixels moved since, so the
 * stored start value, accumulator and last point have to change together. The switch replaces the
 * mapping hooks to land on the centre of a step, and the last two classes add drawing.
 */
#include "addons/effects/framework/JSlider.h"

#include "addons/effects/framework/JEvent.h"

#include <algorithm>
#include <cmath>

namespace {
// The negated test catches NaN along with zero and negatives, so NaN is passed on as NaN while
// -0.2 becomes 0 and 1.3 becomes 1.
float clampUnit(float v)
{
    if (!(v > 0.0f)) {
        return std::isnan(v) ? v : 0.0f;
    }
    return v >= 1.0f ? 1.0f : v;
}

// Casting a double that does not fit the integer is undefined behaviour, so NaN gives 0 and both
// ends saturate before the cast. Otherwise the fraction is dropped: 2.9 gives 2 and -2.9 gives -2.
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

// Right and bottom edges are outside, so two rectangles sharing an edge do not both claim a point,
// and an empty rectangle holds none.
bool contains(const JRect& r, std::int32_t x, std::int32_t y)
{
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}
} // namespace

JSlider::JSlider(JGuiEditor* editor, const JRect& bounds, std::int32_t tag)
    : JControl(editor, bounds, tag)
    , m_flags(bounds.width() < bounds.height() ? 10 : 5)
{
    // The thumb starts as a square on the shorter side: bounds of 20 by 100 give a thumb of 20 by
    // 20 until setThumbRect replaces it.
    const std::int32_t side = std::min(bounds.width(), bounds.height());
    m_thumb = {0, 0, side, side};
}

JSlider::~JSlider() = default;

void JSlider::setMode(std::int32_t mode)
{
    m_mode = mode;
}

std::int32_t JSlider::getMode() const
{
    return m_mode;
}

void JSlider::setFlags(std::int32_t flags)
{
    m_flags = flags;
}

std::int32_t JSlider::getFlags() const
{
    return m_flags;
}

// The size given here also sets getThumbLength and so the travel, which means it changes how
// pixels map to values as well as what is drawn.
void JSlider::setThumbRect(const JRect& rect)
{
    m_thumb = rect;
    setDirty(true);
}

JRect JSlider::getThumbRect() const
{
    const std::int32_t travel = getTravel();
    const float v = isReversed() ? 1.0f - getValue() : getValue();
    // Adding 0.5 before truncation rounds to the nearest pixel: a travel of 80 at value 0.25,
    // reversed, gives 80 * 0.75 + 0.5 = 60.5, hence 60. The max keeps the clamp's bounds in order
    // when the thumb is longer than the track.
    const std::int32_t l = std::clamp(truncated(static_cast<double>(travel) * v + 0.5), 0, std::max(travel, 0));
    const JPoint topLeft = getTopLeft();
    JRect r = m_thumb;
    const std::int32_t dx = topLeft.x + (isHorizontal() ? l : 0);
    const std::int32_t dy = topLeft.y + (isHorizontal() ? 0 : l);
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

std::int32_t JSlider::getTrackLength() const
{
    const JRect r = getRect();
    return isHorizontal() ? r.width() : r.height();
}

std::int32_t JSlider::getThumbLength() const
{
    return isHorizontal() ? m_thumb.width() : m_thumb.height();
}

// May be zero or negative when the thumb fills or exceeds the track; code that divides by it has
// to test for zero first.
std::int32_t JSlider::getTravel() const
{
    return getTrackLength() - getThumbLength();
}

float JSlider::pointToValue(JEvent*, const JPoint& point)
{
    const std::int32_t travel = getTravel();
    if (travel == 0) {
        return getValue();
    }
    const JPoint topLeft = getTopLeft();
    const std::int32_t origin = isHorizontal() ? topLeft.x : topLeft.y;
    // Half the thumb is taken off so that its centre meets the point: with travel 80, thumb 20 and
    // origin 10, a point at 60 gives (60 - 10 - 10) / 80 = 0.5.
    float x = static_cast<float>(alongTrack(point) - getThumbLength() / 2 - origin) / static_cast<float>(travel);
    if (isReversed()) {
        x = 1.0f - x;
    }
    return clampUnit(x);
}

std::int32_t JSlider::hitKind(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                              std::uint32_t time)
{
    if (JPane::hitKind(event, point, buttons, modifiers, time) == 0) {
        return 0;
    }
    // The thumb is tested where it stands at the present value, so the same point can change from
    // 2 to 1 as the value moves.
    return contains(getThumbRect(), point.x, point.y) ? 1 : 2;
}

bool JSlider::onMouseDown(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                          std::uint32_t time)
{
    // Taken before this method reports anything, because a report may move the thumb out from
    // under the pointer. The call is virtual, so a subclass can answer with kinds of its own.
    const std::int32_t kind = hitKind(event, point, buttons, modifiers, time);
    m_fine = isFineModifier(modifiers);
    m_startValue = getValue();
    m_jumpValue = m_startValue;
    m_lastPoint = point;
    m_pressPoint = point;
    m_accumulator = 0;
    m_fineOffset = 0;
    m_direction = None;
    m_nextRepeat = 0;
    m_cursorShown = true;
    // Other buttons skip the mode handling and reach onMouseMoved, which passes them to onMouseUp,
    // so they end up returning false.
    if ((buttons & JInput::Left) != 0) {
        const float g = pointToValue(event, point);
        switch (m_mode) {
        case Jump:
            m_jumpValue = g;
            // With the fine modifier held the press leaves the value alone. The jump target stays
            // in m_jumpValue, and onMouseMoved starts from it once the modifier is released.
            if (m_fine) {
                return true;
            }
            m_startValue = g;
            report(g);
            return true;
        case ThumbOnly:
            if (kind != 1) {
                return false;
            }
            break;
        case Page:
            if (kind == 1) {
                // None makes mapDrag fall through to relativeDrag, so in Page mode the thumb
                // itself can still be dragged.
                m_direction = None;
            } else if (kind == 3) {
                m_direction = Stopped;
            } else {
                // The direction is fixed for the whole press. A target equal to the start value
                // counts as Down, and pageStep then finds nothing to do and stops.
                m_direction = g > m_startValue ? Up : Down;
            }
            break;
        case Relative:
            if (event != nullptr) {
                event->hideCursor();
            }
            // Tells onMouseMoved to put the pointer back after each move, and onMouseUp that there
            // is a hidden cursor to restore.
            m_cursorShown = false;
            break;
        default:
            break;
        }
    }
    // The point equals m_lastPoint here, so a relative drag leaves the value as it is, while
    // paging takes its first step at once.
    return onMouseMoved(event, point, buttons, modifiers, time);
}

bool JSlider::onMouseMoved(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                           std::uint32_t time)
{
    if ((buttons & JInput::Left) == 0) {
        return onMouseUp(event, point, buttons, modifiers, time);
    }
    const bool fine = isFineModifier(modifiers);
    if (fine != m_fine) {
        m_fine = fine;
        if (m_mode == Relative) {
            // The pixels so far were counted at the old scale. Without a new start, 40 pixels of
            // 80 would shrink from 0.5 to 0.125 the moment the scale became a quarter.
            m_startValue = getValue();
            m_accumulator = 0;
        } else if (m_fine) {
            // The accumulator keeps the whole distance since the press, and the offset marks where
            // the fine part began. With 40 pixels gone on a travel of 80, 8 more add (48 - 40) /
            // 80 * 0.25 = 0.025 to the present value.
            m_startValue = getValue();
            m_fineOffset = m_accumulator;
        } else {
            // The coarse drag resumes as if Shift had never been held.
            m_startValue = m_jumpValue;
            // With no offset the full distance counts again: those 48 pixels put the next move 48
            // / 80 = 0.6 from the jump value.
            m_fineOffset = 0;
        }
    }
    const float x = mapDrag(event, point, buttons, modifiers, time);
    if (!(x == getValue())) {
        report(x);
    }
    if (m_cursorShown || event == nullptr) {
        m_lastPoint = point;
    } else {
        // Returning the pointer to the press point keeps the screen edge from ending the drag. The
        // next difference is measured from the position read back, not from the point just
        // handled, or the return itself would count as movement.
        event->setCursorPosition(m_pressPoint);
        event->getCursorPosition(m_lastPoint);
    }
    return true;
}

// Also reached from onMouseMoved when the left button is up, possibly many times; m_cursorShown
// makes the repeats harmless.
bool JSlider::onMouseUp(JEvent* event, const JPoint&, std::int32_t, std::int32_t, std::uint32_t)
{
    if (!m_cursorShown) {
        if (event != nullptr) {
            event->setCursorPosition(m_pressPoint);
            event->showCursor();
        }
        m_cursorShown = true;
    }
    return false;
}

// m_direction leaves None in Page mode presses alone, so jump and thumb-only drags end in
// relativeDrag.
float JSlider::mapDrag(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                       std::uint32_t time)
{
    if (m_mode == Relative) {
        return relativeDragResetting(event, point);
    }
    if (m_direction != None) {
        return pageStep(event, point, buttons, modifiers, time);
    }
    return relativeDrag(event, point);
}

float JSlider::relativeDrag(JEvent*, const JPoint& point)
{
    const std::int32_t a = alongTrack(m_lastPoint);
    const std::int32_t b = alongTrack(point);
    const std::int32_t travel = getTravel();
    if (a == b || travel == 0) {
        return getValue();
    }
    m_accumulator += b - a;
    // Computed from the start value and the total distance instead of being added to the present
    // value, so rounding does not build up from move to move.
    float x = static_cast<float>(m_accumulator - m_fineOffset) / static_cast<float>(travel) * fineScale();
    if (isReversed()) {
        x = -x;
    }
    return clampUnit(x + m_startValue);
}

float JSlider::relativeDragResetting(JEvent* event, const JPoint& point)
{
    const float x = relativeDrag(event, point);
    // On an unreversed track, distance pushed past an end is dropped. Otherwise going 30 pixels
    // beyond it would need 30 pixels back before the value moved again.
    if ((x <= 0.0f && m_accumulator < 0) || (x >= 1.0f && m_accumulator > 0)) {
        m_startValue = x;
        m_accumulator = 0;
    }
    return x;
}

float JSlider::pageStep(JEvent* event, const JPoint& point, std::int32_t, std::int32_t, std::uint32_t time)
{
    // m_nextRepeat is 0 until the first step. The signed difference survives the wrap: a step at
    // 4294967290 sets 494, and 494 minus that time is still 500 to wait.
    const float v = getValue();
    // A step is due once the repeat time is reached (wrapping like the
    // host's clock), so the host's 30 ms moves give a step each.
    if (m_direction == Stopped || (m_nextRepeat != 0 && static_cast<std::int32_t>(m_nextRepeat - time) > 0)) {
        return v;
    }
    const float f = pointToValue(event, point);
    float result = v;
    if (m_direction == Up && f > v) {
        result = stepValue(v, 1);
    } else if (m_direction == Down && f < v) {
        result = stepValue(v, -1);
    } else {
        // The thumb has reached the pointer.
        m_direction = Stopped;
    }
    // Counted from this move and not from the time the step was due, so a late move is not
    // followed by a burst of steps.
    m_nextRepeat = m_nextRepeat == 0 ? time + 500 : time + static_cast<std::uint32_t>(30.0f / fineScale());
    return result;
}

// ---- JSlideSwitch

JSlideSwitch::JSlideSwitch(JGuiEditor* editor, const JRect& bounds, std::int32_t tag)
    : JSlider(editor, bounds, tag)
{
    m_mode = Jump;
}

JSlideSwitch::~JSlideSwitch() = default;

// The argument is ignored, because other modes would bring in the base press handling that hides
// the cursor or refuses presses off the thumb.
void JSlideSwitch::setMode(std::int32_t)
{
    m_mode = Jump;
}

std::int32_t JSlideSwitch::positionOf(float value) const
{
    const std::int32_t count = positionCount();
    // With a step of 0.25 and four positions, 0.6 gives 2.4 and so 2, while 1.0 gives 4 and is
    // clamped to 3. The inner max keeps the bounds valid when there are no positions.
    return std::clamp(truncated(static_cast<double>(value) / static_cast<double>(getStep())), 0,
                      std::max(count - 1, 0));
}

void JSlideSwitch::addPosition(const JRect& rect, std::int32_t index)
{
    // An index of -1 means the number of rectangles stored so far; an explicit index may repeat,
    // so several rectangles can select one position.
    m_positions.push_back({index == -1 ? static_cast<std::int32_t>(m_positions.size()) : index, rect});
}

void JSlideSwitch::addPositions(const JRect* rects, std::int32_t count)
{
    if (rects == nullptr || count <= 0) {
        return;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        // Numbering starts at 0 on each call, whatever is already stored, unlike addPosition with
        // -1.
        m_positions.push_back({i, rects[i]});
    }
}

void JSlideSwitch::clearPositions()
{
    m_positions.clear();
}

// Rectangles are relative to the control, so its top-left is taken off the point first. Where they
// overlap, the one added first wins.
std::int32_t JSlideSwitch::positionAt(const JPoint& point) const
{
    const JPoint topLeft = getTopLeft();
    for (const Position& position : m_positions) {
        if (contains(position.rect, point.x - topLeft.x, point.y - topLeft.y)) {
            return position.index;
        }
    }
    return -1;
}

std::int32_t JSlideSwitch::hitKind(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                                   std::uint32_t time)
{
    if (positionAt(point) >= 0) {
        return 3;
    }
    return JSlider::hitKind(event, point, buttons, modifiers, time);
}

bool JSlideSwitch::onMouseDown(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                               std::uint32_t time)
{
    const std::int32_t index = positionAt(point);
    if (index >= 0) {
        // Aiming at the middle of the step keeps rounding from tipping positionOf into a
        // neighbour: index 2 at step 0.25 gives 0.625, which divides back to 2.5 and so 2.
        report(clampUnit(getStep() * (static_cast<float>(index) + 0.5f)));
    }
    return JSlider::onMouseDown(event, point, buttons, modifiers, time);
}

float JSlideSwitch::pointToValue(JEvent* event, const JPoint& point)
{
    const float d = JSlider::pointToValue(event, point);
    return clampUnit(getStep() * (static_cast<float>(positionOf(d)) + 0.5f));
}

float JSlideSwitch::mapDrag(JEvent* event, const JPoint& point, std::int32_t, std::int32_t, std::uint32_t)
{
    const float v = getValue();
    const std::int32_t target = positionOf(pointToValue(event, point));
    // Positions are compared, not values, so a value off centre such as 0.55 at step 0.25 stays as
    // it is until the pointer reaches another position.
    if (positionOf(v) == target) {
        return v;
    }
    return clampUnit(getStep() * (static_cast<float>(target) + 0.5f));
}

JAnimSlideSwitch::JAnimSlideSwitch(JGuiEditor* editor, const JRect& bounds, std::int32_t tag)
    : JSlideSwitch(editor, bounds, tag)
{
}

JAnimSlideSwitch::~JAnimSlideSwitch() = default;

void JAnimSlideSwitch::drawNormal(JCanvas* canvas, std::uint32_t flags)
{
    drawBack(canvas, flags, getDrawRect());
    drawFrame(canvas, flags, getDrawRect(), getPosition());
}

void JAnimSlideSwitch::drawDisabled(JCanvas* canvas, std::uint32_t flags)
{
    drawBackDisabled(canvas, flags, getDrawRect());
    drawDisabledFrame(canvas, flags, getDrawRect(), getPosition());
}

JKnobSlider::JKnobSlider(JGuiEditor* editor, const JRect& bounds, std::int32_t tag)
    : JSlider(editor, bounds, tag)
{
}

JKnobSlider::~JKnobSlider() = default;

// The background goes first because the knob is painted over it. The knob's place is worked out
// from the value at each draw.
void JKnobSlider::drawNormal(JCanvas* canvas, std::uint32_t flags)
{
    drawBack(canvas, flags, getDrawRect());
    drawKnob(canvas, flags, getThumbRect());
}

void JKnobSlider::drawDisabled(JCanvas* canvas, std::uint32_t flags)
{
    drawBackDisabled(canvas, flags, getDrawRect());
    drawDisabledKnob(canvas, flags, getThumbRect());
}

JAnimSlideSwitch* newAnimSlideSwitch(JGuiEditor* editor, const JRect& bounds, const JRect& thumb, std::int32_t tag,
                                     JBitmap* strip, std::int32_t frameCount, std::int32_t frameHeight,
                                     const JPoint& stripOffset, std::int32_t flags)
{
    auto* slide = new JAnimSlideSwitch(editor, bounds, tag);
    // Replaces the orientation that the constructor chose from the bounds. The object comes from
    // new and is returned as a raw pointer, so whoever receives it has to see to its lifetime.
    slide->setFlags(flags);
    slide->setThumbRect(thumb);
    slide->setStrip(strip, frameCount, frameHeight, stripOffset);
    return slide;
}

JKnobSlider* newKnobSlider(JGuiEditor* editor, const JRect& bounds, const JRect& thumb, std::int32_t tag,
                           JBitmap* background, const JPoint& backgroundOffset, JBitmap* knob, const JPoint& knobOffset,
                           std::int32_t flags)
{
    auto* slider = new JKnobSlider(editor, bounds, tag);
    slider->setFlags(flags);
    // Replaces the square default thumb, so the knob's travel follows the rectangle passed in.
    slider->setThumbRect(thumb);
    slider->setBitmap(background, backgroundOffset);
    slider->setKnob(knob, knobOffset);
    return slider;
}
