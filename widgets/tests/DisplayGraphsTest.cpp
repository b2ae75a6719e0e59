/*
 * Checks CDepth, CVelocitySense and CFollow through the geometry they compute and the pixels they
 * paint. A test sizes a widget to kW by kH, feeds it values through its slots and compares the
 * returned points or lines with positions worked out for that size. Pictures come from
 * renderDisplay, while the double buffer update flag shows whether a slot asked for a repaint.
 * Since y grows downwards, kH is the bottom edge and 0 the top.
 */
#include "GraphTesting.h"
#include "PropertyTable.h"
#include "widgets/CDisplayGraphs.h"

using namespace GraphTesting;

namespace {

constexpr int kW = 120;
constexpr int kH = 60;

// Fills the buffer by direct calls, so no window has to be shown. The update flag is raised before
// the flush, and the result becomes a QImage because a QPixmap offers no access to single pixels.
template <class Graph> QImage renderDisplay(Graph& graph)
{
    graph.setDoubleBufferUpdate(true);
    graph.flushErasePixmap(true);
    return graph.doubleBufferPixmap().toImage();
}

TEST(DisplayGraphs, HaveTheirPropertiesAndSlots)
{
    CDepth depth;
    WidgetTesting::expectProperties(depth, {{"lineColor", "QColor", true, nullptr, QColor(1, 2, 3)}});
    EXPECT_EQ(ownSlots(depth), QStringList{"setDepthParam(int)"});
    CVelocitySense velocity;
    EXPECT_EQ(velocity.offsetLineColor(), QColor(255, 128, 0));
    WidgetTesting::expectProperties(velocity, {{"lineColor", "QColor", true, nullptr, QColor(1, 2, 3)},
                                               {"offsetLineColor", "QColor", true, nullptr, QColor(4, 5, 6)}});
    EXPECT_EQ(ownSlots(velocity), (QStringList{"depthValue(int)", "offsetValue(int)", "offsetDrawLinePos(int)"}));
    CFollow follow;
    EXPECT_TRUE(follow.isDrawCenterline());
    WidgetTesting::expectProperties(follow, {{"isDrawCenterline", "bool", true, nullptr, false},
                                             {"lineColor", "QColor", true, nullptr, QColor(1, 2, 3)},
                                             {"centerLineColor", "QColor", true, nullptr, QColor(4, 5, 6)},
                                             {"centerPosition", "int", true, nullptr, 33}});
    const QMetaObject* meta = follow.metaObject();
    // propertyOffset() is the index of the first property the class itself declares, so this fixes
    // the declaration order and not just the presence of the property.
    EXPECT_STREQ(meta->property(meta->propertyOffset()).name(), "isDrawCenterline");
    EXPECT_EQ(ownSlots(follow), (QStringList{"centerNotePos(int)", "sensitivityParam(int)"}));
}

TEST(DisplayGraphs, DepthLinesPivotAroundTheirBasePoint)
{
    CDepth graph;
    graph.resize(kW, kH);
    graph.setDepthParam(64);
    EXPECT_EQ(graph.graphPoints(), (QPolygonF{QPointF(kW, kH / 2), QPointF(0, kH / 2)})) << "no effect: flat";

    graph.setDepthParam(127);
    const QPolygonF rising = graph.graphPoints();
    ASSERT_EQ(rising.size(), 4);
    EXPECT_EQ(rising[0], QPointF(0, kH));
    EXPECT_EQ(rising[1].y(), kH);
    EXPECT_NEAR(rising[1].x(), kW * 0.25, 1.0) << "leaves the bottom at about a quarter";
    EXPECT_NEAR(rising[2].x(), kW * 0.75, 1.0) << "reaches the top at about three quarters";
    EXPECT_EQ(rising[2].y(), 0);
    EXPECT_EQ(rising[3], QPointF(kW, 0));

    graph.setDepthParam(0);
    const QPolygonF falling = graph.graphPoints();
    ASSERT_EQ(falling.size(), 4);
    EXPECT_EQ(falling[0], QPointF(0, 0)) << "the mirror image";
    EXPECT_EQ(falling[3], QPointF(kW, kH));

    // Both values lie just outside 0 to 127. The depth must stay at the 0 set above and the
    // lowered flag must stay down, so a rejected value does not cause a repaint either.
    for (const int ignored : {128, -1}) {
        graph.setDoubleBufferUpdate(false);
        graph.setDepthParam(ignored);
        EXPECT_EQ(graph.depthParam(), 0);
        EXPECT_FALSE(graph.doubleBufferUpdate());
    }

    graph.setDepthParam(127);
    graph.setGraphType(2);
    const QPolygonF unipolar = graph.graphPoints();
    graph.setGraphType(1);
    EXPECT_EQ(graph.graphPoints(), unipolar) << "type 2 draws like type 1";
    EXPECT_EQ(unipolar.first(), QPointF(0, kH / 2));
    // The points (0, 5) and (10, 5) are level, so their line has no x at height 3. The expected
    // answer is 0 instead of a division by zero.
    EXPECT_EQ(CDepth::calculationPointX(0, 5, 10, 5, 3), 0.0f);

    graph.setLineColor(QColor(0, 0, 255));
    graph.setGraphType(0);
    graph.setDepthParam(64);
    const QImage picture = renderDisplay(graph);
    EXPECT_GT(picture.pixelColor(kW / 3, kH / 2).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(kW / 3, kH / 4).alpha(), 0);
}

TEST(DisplayGraphs, VelocityResponseStaysBetweenBottomAndTop)
{
    CVelocitySense graph;
    graph.resize(kW, kH);
    // Half the depth gives half the slope: 64 climbs 60 pixels over 120, while 32 climbs 60 over
    // 240, so its line starts at x = -120 and passes the left edge at y = 30. At depth 127 the top
    // is reached at trunc(120 * 64 / 127) = 60 and a level piece fills the rest.
    const struct {
        int depth;
        int offset;
        QList<QLineF> lines;
    } cases[] = {
        {64, 64, {QLineF(0, kH, 0, kH), QLineF(0, kH, kW, 0)}}, // the diagonal
        {127,
         64,
         {QLineF(0, kH, 0, kH), QLineF(0, kH, std::trunc(kW * (64.0f / 127)), 0),
          QLineF(std::trunc(kW * (64.0f / 127)), 0, kW, 0)}},
        {30, 127, {QLineF(0, 0, kW, 0)}},
        {0, 32, {QLineF(0, kH, kW, kH)}},
        {0, 64, {QLineF(0, kH, kW, kH)}},         // 0 / 0: the bottom
        {0, 96, {QLineF(0, kH / 2, kW, kH / 2)}}, // offset only: level
        {16, 0, {QLineF(0, kH, kW, kH)}},         // never leaves the bottom
        {32, 96, {QLineF(-kW, kH, kW, 0)}},       // from outside on the left to the top right corner
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << "," << c.offset);
        graph.depthValue(c.depth);
        graph.offsetValue(c.offset);
        EXPECT_EQ(graph.responseLines(), c.lines);
    }
    graph.setDoubleBufferUpdate(false);
    // A new position shows only after something else raises the flag, here offsetValue(). Sent the
    // other way round, the position would still be waiting for the next update.
    graph.offsetDrawLinePos(20);
    EXPECT_FALSE(graph.doubleBufferUpdate()) << "the position alone does not repaint";
    graph.offsetValue(64);
    EXPECT_TRUE(graph.doubleBufferUpdate());
    const QImage picture = renderDisplay(graph);
    EXPECT_EQ(picture.pixelColor(kW / 2, 20), QColor(255, 128, 0));
}

TEST(DisplayGraphs, FollowLinePivotsAroundTheCentreNote)
{
    // The parent is declared first so that it is destroyed last; otherwise its destructor would
    // delete children that live on the stack. The sibling is created after the graph, so the graph
    // can only be the last child if it was raised.
    QWidget parent;
    CFollow graph(&parent);
    QWidget sibling(&parent);
    graph.resize(kW, kH);
    graph.setLineColor(QColor(0, 0, 255));
    graph.centerNotePos(40);
    graph.sensitivityParam(kH / 2);
    EXPECT_EQ(parent.children().last(), &graph) << "raised above its siblings";
    EXPECT_EQ(graph.followLine(), QLineF(0, kH / 2, kW, kH / 2)) << "half the height: flat";
    graph.sensitivityParam(10);
    const QLineF tilted = graph.followLine();
    EXPECT_GT(tilted.y1(), tilted.y2()) << "tilted up to the right";
    // The line through (-20, 50) and (100, 10) has its middle at x = 40, where y is 30. The pivot
    // therefore stays at half the height however far the line tilts.
    EXPECT_EQ(static_cast<int>(CFollow::calculationPoint(40 - kW / 2, kH - 10, 40 + kW / 2, 10, 40)), kH / 2);

    QImage picture = renderDisplay(graph);
    EXPECT_EQ(picture.pixelColor(40, kH - 2), QColor(255, 128, 0)) << "the centre line";
    graph.setIsDrawCenterline(false);
    picture = renderDisplay(graph);
    EXPECT_EQ(picture.pixelColor(40, kH - 2).alpha(), 0) << "only the follow line";
    // The line sits on the border between rows 29 and 30 at the centre note, so either row may
    // carry it.
    EXPECT_GT(std::max(picture.pixelColor(40, kH / 2 - 1).alpha(), picture.pixelColor(40, kH / 2).alpha()), 0);
}

} // namespace
