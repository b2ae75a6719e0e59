/*
 * Drives one pointer warp through a drag, from press over two moves to the end, and checks that a
 * move yields only the step since the last reference and that the end restores the cursor.
 */
#include "widgets/PointerWarp.h"

#include <QCursor>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(PointerWarp, EachMoveCountsFromThePositionReadBackAndTheEndReturnsToThePress)
{
    QWidget widget;
    widget.setGeometry(100, 100, 40, 40);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    const QPoint press = widget.mapToGlobal(QPoint(5, 5));
    QCursor::setPos(press);
    // Some platforms ignore setPos(), so the position is read back. Where warping works the
    // reference returns to the widget's centre after a move, otherwise it is the last pointer
    // position.
    const bool warps = QCursor::pos() == press;

    CPointerWarp warp;
    warp.begin(&widget, press);
    EXPECT_EQ(widget.cursor().shape(), Qt::BlankCursor);
    const QPoint centre = widget.mapToGlobal(widget.rect().center());
    const QPoint start = warps ? centre : press;
    EXPECT_EQ(warp.reference(), start);

    EXPECT_EQ(warp.move(start + QPoint(0, -7)), QPoint(0, -7));
    const QPoint next = warps ? centre : start + QPoint(0, -7);
    EXPECT_EQ(warp.reference(), next);
    EXPECT_EQ(warp.move(next + QPoint(3, 2)), QPoint(3, 2));

    warp.end();
    EXPECT_FALSE(warp.active());
    EXPECT_NE(widget.cursor().shape(), Qt::BlankCursor);
    if (warps)
        EXPECT_EQ(QCursor::pos(), press);
    EXPECT_EQ(warp.move(press), QPoint(0, 0)) << "no drag, no movement";
}

} // namespace
