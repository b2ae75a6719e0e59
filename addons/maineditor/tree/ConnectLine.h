#pragma once

// The red line a navigation tree draws from the chosen tab or element
// button to the chosen page button, on a text item that covers the tree.
// GUI thread.

#include <QPoint>
#include <QRect>

class CExpress;
class QWidget;

namespace ConnectLine {

struct Ends {
    QPoint start; // in the tree's coordinates; (0, 0) with end: no line
    QPoint end;
    bool none() const { return start.isNull() || end.isNull(); }
    bool operator==(const Ends&) const = default;
};

// From the middle of from's right edge to just left of the middle of to's
// left edge; no line unless both are given.
Ends between(QWidget* tree, QWidget* from, QWidget* to);

// The pixels the line covers (empty for no line).
QRect bounds(const Ends& line);

// Draws now on the overlay, a picture of the tree's size, and repaints the
// part of the tree where the line was or is: the rest of the tree is as it
// was.
void draw(QWidget* tree, CExpress* overlay, const Ends& before, const Ends& now);

} // namespace ConnectLine
