#pragma once

#include "addons/effects/framework/JEvent.h"

class QElapsedTimer;
class QWidget;

// The Qt back-end of an input event: the host widget, the host's clock and
// what the host computed of the Qt event. Built on the host's stack for one
// call. GUI thread.
class JN4VEventImp : public JEventImp {
public:
    // clockOffset (ms) is added to the clock's reading: a host's tests move
    // its time on without waiting.
    JN4VEventImp(QWidget* host, const QElapsedTimer* clock, const JPoint* position, std::int32_t buttons,
                 std::int32_t modifiers, std::int64_t clockOffset = 0);
    ~JN4VEventImp() override;

    void getPosition(JPoint& out) const override;
    std::int32_t getButtons() const override;
    std::int32_t getModifiers() const override;
    // The clock's elapsed milliseconds, wrapping like an unsigned 32-bit count.
    std::int32_t getTime() const override;
    // 200 ms.
    std::int32_t getDoubleClickInterval() const override;
    void auxiliaryA() override;
    void auxiliaryB() override;
    void showCursor() override;
    void hideCursor() override;
    void setCursorPosition(const JPoint& hostPoint) override;
    void getCursorPosition(JPoint& out) const override;

private:
    QWidget* m_host;
    const QElapsedTimer* m_clock;
    JPoint m_position;
    std::int32_t m_buttons;
    std::int32_t m_modifiers;
    std::int64_t m_clockOffset;
};
