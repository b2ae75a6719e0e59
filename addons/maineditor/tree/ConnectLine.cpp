/*
 * Works out the line's two ends from the button positions, paints it straight or with a bend on a
 * fresh transparent picture, and repaints only the area of the old and the new line. No ends are
 * kept here: the caller passes the previous pair to draw, or the old line's area is not repainted.
 */
#include "addons/maineditor/tree/ConnectLine.h"

#include "widgets/CExpress.h"

#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

namespace ConnectLine {

namespace {

const QColor kLineColour(255, 0, 30, 255);

} // namespace

Ends between(QWidget* tree, QWidget* from, QWidget* to)
{
    if (tree == nullptr || from == nullptr || to == nullptr)
        return {};
    return {from->mapTo(tree, QPoint(from->width(), from->height() / 2)),
            to->mapTo(tree, QPoint(-1, to->height() / 2 - 1))};
}

QRect bounds(const Ends& line)
{
    if (line.none())
        return {};
    // The middle of the bend lies between the two ends.
    return QRect(QPoint(std::min(line.start.x(), line.end.x()), std::min(line.start.y(), line.end.y())),
                 QPoint(std::max(line.start.x(), line.end.x()), std::max(line.start.y(), line.end.y())));
}

void draw(QWidget* tree, CExpress* overlay, const Ends& before, const Ends& now)
{
    if (tree == nullptr || overlay == nullptr)
        return;
    QPixmap picture(tree->size());
    picture.fill(Qt::transparent);
    if (!now.none()) {
        QPainter painter(&picture);
        painter.setPen(QPen(kLineColour, 1));
        if (now.start.y() == now.end.y()) {
            painter.drawLine(now.start, now.end);
        } else {
            // From (100, 40) to (140, 90) the line runs right to x 120, down to y 90 and right
            // again to 140.
            const int middle = (now.start.x() + now.end.x()) / 2;
            painter.drawLine(now.start, QPoint(middle, now.start.y()));
            painter.drawLine(QPoint(middle, now.start.y()), QPoint(middle, now.end.y()));
            painter.drawLine(QPoint(middle, now.end.y()), now.end);
        }
    }
    // Partial repainting holds only while the overlay already covers the tree; after a resize the
    // whole tree is repainted.
    const bool sameGeometry = overlay->geometry() == tree->rect();
    if (!sameGeometry)
        overlay->setGeometry(tree->rect());
    // One pixel around each line for the pen.
    const QRect changed = sameGeometry ? (bounds(before) | bounds(now)).adjusted(-1, -1, 1, 1) : tree->rect();
    overlay->setBackgroundPixmap(picture, changed);
    overlay->repaint(changed);
}

} // namespace ConnectLine
