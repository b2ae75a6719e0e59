#pragma once

#include "addons/effects/framework/JGeometry.h"

#include <cstdint>

// The back-end of an input event: what the host knows of one mouse, wheel,
// key or timer event. Positions are in host widget coordinates.
class JEventImp {
public:
    virtual ~JEventImp();
    virtual void getPosition(JPoint& out) const = 0;
    // Buttons: 1 left, 2 middle, 4 right.
    virtual std::int32_t getButtons() const = 0;
    // Modifiers: 1 Shift, 2 Control, 4 Alt, 8 Meta.
    virtual std::int32_t getModifiers() const = 0;
    // Milliseconds of the host's clock.
    virtual std::int32_t getTime() const = 0;
    // Milliseconds.
    virtual std::int32_t getDoubleClickInterval() const = 0;
    virtual void auxiliaryA() = 0;
    virtual void auxiliaryB() = 0;
    virtual void showCursor() = 0;
    virtual void hideCursor() = 0;
    virtual void setCursorPosition(const JPoint& hostPoint) = 0;
    virtual void getCursorPosition(JPoint& out) const = 0;
};

// The framework's input event, seen by panes and controls in their own
// local coordinates: the origin is the window position of the frame that
// currently handles it. Lives only during one host call.
class JEvent {
public:
    explicit JEvent(JEventImp* imp);
    virtual ~JEvent();
    JEvent(const JEvent&) = delete;
    JEvent& operator=(const JEvent&) = delete;

    virtual JEventImp* getImp() const;
    virtual void setOrigin(const JPoint& origin);
    virtual JPoint& getOrigin(JPoint& out) const;
    virtual JPoint& toLocal(JPoint& point) const;
    virtual JPoint& toWindow(JPoint& point) const;
    virtual JRect& rectToLocal(JRect& rect) const;
    virtual JRect& rectToWindow(JRect& rect) const;
    virtual JPoint& getPosition(JPoint& out) const;
    virtual std::int32_t getButtons() const;
    virtual std::int32_t getModifiers() const;
    virtual std::int32_t getTime() const;
    // 0 returns to the back-end's interval (ms).
    virtual void setDoubleClickInterval(std::int32_t milliseconds);
    virtual std::int32_t getDoubleClickInterval() const;
    virtual void auxiliaryA();
    virtual void auxiliaryB(bool which);
    virtual void showCursor();
    virtual void hideCursor();
    virtual void setCursorPosition(const JPoint& local);
    virtual JPoint& getCursorPosition(JPoint& out) const;

private:
    JEventImp* m_imp;
    JPoint m_origin;
    std::int32_t m_doubleClickInterval = 0;
};

// Saves an event's origin and restores it when the scope ends.
class JEventStateSt {
public:
    explicit JEventStateSt(JEvent* event);
    virtual ~JEventStateSt();
    JEventStateSt(const JEventStateSt&) = delete;
    JEventStateSt& operator=(const JEventStateSt&) = delete;

private:
    JEvent* m_event;
    JPoint m_origin;
};
