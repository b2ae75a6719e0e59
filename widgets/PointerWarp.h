#pragma once

#include "widgets/widgets_export.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

// The drags that hide the pointer (the dials' linear mode, the text and
// pixmap sliders, the sliders' relative mode): the pointer is blanked, put
// back to the widget's centre after each move and, at the end, returned to
// where the press happened. Each move counts from the position read back
// after the last warp, so it works where warping does nothing (Wayland):
// there the previous position is the reference. GUI thread.
class WIDGETS_API CPointerWarp {
public:
    CPointerWarp() = default;

    // Starts a drag on widget at the press (global coordinates).
    void begin(QWidget* widget, const QPoint& pressGlobal);
    // The movement since the last reference, in pixels, for the pointer
    // now at global; then warps to the centre again. (0, 0) when not
    // dragging.
    QPoint move(const QPoint& global);
    // Ends the drag: the cursor comes back and the pointer returns to the
    // press position.
    void end();

    bool active() const { return m_active; }
    QPoint reference() const { return m_reference; }

private:
    void warpToCentre();

    QPointer<QWidget> m_widget;
    QPoint m_press;
    QPoint m_reference;
    bool m_active = false;
};
