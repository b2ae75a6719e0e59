#pragma once

#include "addons/effects/framework/JControl.h"
#include "addons/effects/framework/JDrawMixins.h"

#include <cstdint>
#include <vector>

// Turns pointer positions into whole degrees around a centre, growing
// clockwise from straight down (0) through left (90), up (180) and right
// (270). Relative angles count from a reference opposite the middle of the
// range, so a range that spans the bottom gap reads as one rising run.
class JVectorToDegree {
public:
    // Flag 4: when end < start the reference is the midpoint itself.
    // Flag 8: relative angles run counter-clockwise.
    enum Flag : std::int32_t { MidpointReference = 4, CounterClockwise = 8 };

    JVectorToDegree() = default;
    virtual ~JVectorToDegree();

    virtual void setFlags(std::int32_t flags);
    virtual std::int32_t getFlags() const;
    virtual void setCentre(const JPoint& centre);
    virtual JPoint getCentre() const;
    virtual void setRange(std::int32_t start, std::int32_t end);
    virtual std::int32_t getStart() const;
    virtual std::int32_t getEnd() const;
    virtual std::int32_t getReference() const;
    virtual std::int32_t angleOf(const JPoint& point) const;
    virtual std::int32_t toRelative(std::int32_t angle) const;
    virtual std::int32_t fromRelative(std::int32_t angle) const;
    virtual std::int32_t relativeStart() const;
    virtual std::int32_t relativeEnd() const;
    virtual std::int32_t relativeAngleOf(const JPoint& point) const;

    // Any integer into 0..359.
    static std::int32_t normalise(std::int64_t angle);
    // A signed angle difference into -180..179.
    static std::int32_t difference(std::int64_t delta);

private:
    std::int32_t m_start = 45;
    std::int32_t m_end = 315;
    std::int32_t m_flags = MidpointReference;
    JPoint m_centre;
};

// A knob: turns the pointer's movement into a normalised value, absolutely
// around its arc (mode 0), relatively (mode 1) or linearly with the pointer
// hidden (mode 2). Shift makes every mode four times finer. GUI thread.
class JDial : public JControl {
public:
    enum Mode : std::int32_t { Absolute = 0, Relative = 1, Linear = 2 };

    JDial(JGuiEditor* editor, const JRect& bounds, std::int32_t tag);
    ~JDial() override;

    bool onMouseDown(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                     std::uint32_t time) override;
    bool onMouseMoved(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                      std::uint32_t time) override;
    bool onMouseUp(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                   std::uint32_t time) override;
    // 0 outside, 1 on the dial, 2 on the grab handle (mode 0 with the handle
    // on), 3 refused.
    std::int32_t hitKind(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                         std::uint32_t time) override;

    virtual void setMode(std::int32_t mode);
    virtual std::int32_t getMode() const;
    virtual void setAngleFlags(std::int32_t flags);
    virtual std::int32_t getAngleFlags() const;
    virtual void setAngleRange(std::int32_t start, std::int32_t end);
    virtual std::int32_t getAngleStart() const;
    virtual std::int32_t getAngleEnd() const;
    // Relative to the control's top-left.
    virtual void setCentreXY(std::int32_t x, std::int32_t y);
    virtual void setCentre(const JPoint& centre);
    virtual JPoint getCentre() const;
    virtual void setGrabHandle(bool on);
    virtual bool isGrabHandle() const;
    // Kept within 0..90 degrees.
    virtual void setHandleTolerance(std::int32_t degrees);
    virtual std::int32_t getHandleTolerance() const;
    // Steps per pixel of a linear drag, by the plain range.
    virtual float getDragScale() const;
    virtual float mapDrag(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                          std::uint32_t time);
    virtual float angleToValue(JEvent* event, const JPoint& point);
    virtual float angularDrag(JEvent* event, const JPoint& point);
    virtual float linearDrag(JEvent* event, const JPoint& point);
    // Points the vector at this dial in the frame of the event handlers; a
    // grabbed mapping turns the reference by half a turn.
    virtual void configureMapping(std::int32_t mode, bool grabbed, JVectorToDegree& vector) const;

protected:
    // The pointer's relative angle outside the arc, so that the value only
    // moves once the pointer is back inside it.
    std::int32_t outsideArc(std::int32_t angle) const;
    float fineScale() const { return m_fine ? m_fineFactor : 1.0f; }
    // What an absolute press reports for the value under the pointer.
    virtual float pressedValue(float value) const { return value; }

    JVectorToDegree m_vector;
    std::int32_t m_mode = Absolute;
    bool m_grabbed = false;
    JPoint m_lastPoint;

private:
    std::int32_t m_angleFlags = JVectorToDegree::MidpointReference;
    std::int32_t m_start = 30;
    std::int32_t m_end = 330;
    JPoint m_centre;
    bool m_grabHandle = false;
    std::int32_t m_tolerance = 30;
    bool m_fine = false;
    float m_fineFactor = 0.25f;
    float m_startValue = 0.0f;
    std::int32_t m_lastAngle = 0;
    std::int32_t m_angleAccumulator = 0;
    std::int32_t m_linearAccumulator = 0;
    bool m_cursorShown = true;
    JPoint m_pressPoint;
};

// A film-strip knob: frame int (value x (frames - 1) + 0.5).
class JAnimDial : public JDial, public JDrawBack, public JDrawAnim {
public:
    JAnimDial(JGuiEditor* editor, const JRect& bounds, std::int32_t tag);
    ~JAnimDial() override;
    void drawNormal(JCanvas* canvas, std::uint32_t flags) override;
    void drawDisabled(JCanvas* canvas, std::uint32_t flags) override;
};

// A dial that snaps to step-sized positions; position rectangles set a
// position with a click.
class JRotarySwitch : public JDial {
public:
    struct Position {
        std::int32_t index = 0;
        // Relative to the control's top-left.
        JRect rect;
    };

    JRotarySwitch(JGuiEditor* editor, const JRect& bounds, std::int32_t tag);
    ~JRotarySwitch() override;

    bool onMouseDown(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                     std::uint32_t time) override;
    // 4 on a position rectangle; in mode 0 3 outside the widened arc.
    std::int32_t hitKind(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                         std::uint32_t time) override;
    float mapDrag(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                  std::uint32_t time) override;
    // Widens the arc by half a position on each side.
    void configureMapping(std::int32_t mode, bool grabbed, JVectorToDegree& vector) const override;

    // index -1: the next index.
    virtual void addPosition(const JRect& rect, std::int32_t index);
    virtual void addPositions(const JRect* rects, std::int32_t count);
    virtual void clearPositions();
    // The index of the first rectangle holding the point, else -1.
    virtual std::int32_t positionAt(const JPoint& point) const;

protected:
    // A press reports the position under the pointer, never a value between.
    float pressedValue(float value) const override;

private:
    std::int32_t sectorCount() const;
    std::int32_t positionOf(float value) const;
    std::vector<Position> m_positions;
};

class JAnimRotarySwitch : public JRotarySwitch, public JDrawBack, public JDrawAnim {
public:
    JAnimRotarySwitch(JGuiEditor* editor, const JRect& bounds, std::int32_t tag);
    ~JAnimRotarySwitch() override;
    void drawNormal(JCanvas* canvas, std::uint32_t flags) override;
    void drawDisabled(JCanvas* canvas, std::uint32_t flags) override;
};

JAnimDial* newAnimDial(JGuiEditor* editor, const JRect& bounds, std::int32_t tag, JBitmap* strip,
                       std::int32_t frameCount, std::int32_t frameHeight, const JPoint& stripOffset,
                       std::int32_t angleFlags, std::int32_t startAngle, std::int32_t endAngle, std::int32_t centreX,
                       std::int32_t centreY);

JAnimRotarySwitch* newAnimRotarySwitch(JGuiEditor* editor, const JRect& bounds, std::int32_t tag, JBitmap* strip,
                                       std::int32_t frameCount, std::int32_t frameHeight, const JPoint& stripOffset,
                                       std::int32_t angleFlags, std::int32_t startAngle, std::int32_t endAngle,
                                       std::int32_t centreX, std::int32_t centreY, const JRect* positions,
                                       std::int32_t positionCount);
