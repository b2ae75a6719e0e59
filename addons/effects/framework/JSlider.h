#pragma once

#include "addons/effects/framework/JControl.h"
#include "addons/effects/framework/JDrawMixins.h"

#include <cstdint>
#include <vector>

// A thumb on a horizontal or vertical track, dragged relatively with the
// pointer hidden (mode 0), jumping to the pointer (1), by the thumb only (2)
// or paging towards the pointer while the press is held (3). Shift makes
// every drag four times finer. GUI thread.
class JSlider : public JControl {
public:
    enum Mode : std::int32_t { Relative = 0, Jump = 1, ThumbOnly = 2, Page = 3 };
    // Bits 2 and 4 are carried but mean nothing here.
    enum Flag : std::int32_t { Horizontal = 1, Reversed = 8 };

    // Narrower than high: vertical, the value growing upwards (flags 10);
    // otherwise horizontal, growing to the right (flags 5).
    JSlider(JGuiEditor* editor, const JRect& bounds, std::int32_t tag);
    ~JSlider() override;

    bool onMouseDown(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                     std::uint32_t time) override;
    bool onMouseMoved(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                      std::uint32_t time) override;
    bool onMouseUp(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                   std::uint32_t time) override;
    // 0 outside, 1 on the thumb, 2 on the track.
    std::int32_t hitKind(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                         std::uint32_t time) override;

    virtual void setMode(std::int32_t mode);
    virtual std::int32_t getMode() const;
    virtual void setFlags(std::int32_t flags);
    virtual std::int32_t getFlags() const;
    // Relative to the control's top-left, at the start of the track.
    virtual void setThumbRect(const JRect& rect);
    // Where the thumb stands at the present value, in the parent's frame.
    virtual JRect getThumbRect() const;
    virtual std::int32_t getTrackLength() const;
    virtual std::int32_t getThumbLength() const;
    virtual std::int32_t getTravel() const;
    virtual float mapDrag(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                          std::uint32_t time);
    // The value that puts the thumb's centre under the point.
    virtual float pointToValue(JEvent* event, const JPoint& point);
    virtual float relativeDrag(JEvent* event, const JPoint& point);
    virtual float relativeDragResetting(JEvent* event, const JPoint& point);
    // One step towards the pointer at the press, the next 500 ms later, then
    // every 30 ms (120 ms with Shift); driven by the host's moves.
    virtual float pageStep(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                           std::uint32_t time);

protected:
    bool isHorizontal() const { return (m_flags & Horizontal) != 0; }
    bool isReversed() const { return (m_flags & Reversed) != 0; }
    std::int32_t alongTrack(const JPoint& point) const { return isHorizontal() ? point.x : point.y; }

    std::int32_t m_mode = Relative;

private:
    enum Direction : std::int32_t { None = 0, Up = 1, Down = 2, Stopped = 3 };
    float fineScale() const { return m_fine ? m_fineFactor : 1.0f; }

    std::int32_t m_flags;
    JRect m_thumb;
    bool m_fine = false;
    float m_fineFactor = 0.25f;
    float m_startValue = 0.0f;
    float m_jumpValue = 0.0f;
    JPoint m_lastPoint;
    JPoint m_pressPoint;
    std::int32_t m_accumulator = 0;
    std::int32_t m_fineOffset = 0;
    std::int32_t m_direction = None;
    std::uint32_t m_nextRepeat = 0;
    bool m_cursorShown = true;
};

// A slider that snaps to step-sized positions; always in jump mode.
class JSlideSwitch : public JSlider {
public:
    struct Position {
        std::int32_t index = 0;
        // Relative to the control's top-left.
        JRect rect;
    };

    JSlideSwitch(JGuiEditor* editor, const JRect& bounds, std::int32_t tag);
    ~JSlideSwitch() override;

    void setMode(std::int32_t mode) override;
    bool onMouseDown(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                     std::uint32_t time) override;
    // 3 on a position rectangle, else the slider's answer.
    std::int32_t hitKind(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                         std::uint32_t time) override;
    float mapDrag(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                  std::uint32_t time) override;
    // The centre of the position under the point, so a press never reports a
    // value between positions.
    float pointToValue(JEvent* event, const JPoint& point) override;

    virtual void addPosition(const JRect& rect, std::int32_t index);
    virtual void addPositions(const JRect* rects, std::int32_t count);
    virtual void clearPositions();
    virtual std::int32_t positionAt(const JPoint& point) const;

private:
    std::int32_t positionOf(float value) const;
    std::vector<Position> m_positions;
};

class JAnimSlideSwitch : public JSlideSwitch, public JDrawBack, public JDrawAnim {
public:
    JAnimSlideSwitch(JGuiEditor* editor, const JRect& bounds, std::int32_t tag);
    ~JAnimSlideSwitch() override;
    void drawNormal(JCanvas* canvas, std::uint32_t flags) override;
    void drawDisabled(JCanvas* canvas, std::uint32_t flags) override;
};

// A background with a knob picture at the thumb.
class JKnobSlider : public JSlider, public JDrawKnob, public JDrawBack {
public:
    JKnobSlider(JGuiEditor* editor, const JRect& bounds, std::int32_t tag);
    ~JKnobSlider() override;
    void drawNormal(JCanvas* canvas, std::uint32_t flags) override;
    void drawDisabled(JCanvas* canvas, std::uint32_t flags) override;
};

JAnimSlideSwitch* newAnimSlideSwitch(JGuiEditor* editor, const JRect& bounds, const JRect& thumb, std::int32_t tag,
                                     JBitmap* strip, std::int32_t frameCount, std::int32_t frameHeight,
                                     const JPoint& stripOffset, std::int32_t flags);

JKnobSlider* newKnobSlider(JGuiEditor* editor, const JRect& bounds, const JRect& thumb, std::int32_t tag,
                           JBitmap* background, const JPoint& backgroundOffset, JBitmap* knob, const JPoint& knobOffset,
                           std::int32_t flags);
