/*
 * Checks the base graph editor through PairGraph, a subclass that only makes points from pairs of
 * notifiers and opens some protected members. Every widget test follows the same path: bindGraph()
 * names the parameters, binds the graph to the test memory, builds the points and renders; the
 * test then presses, moves and releases and compares the points with the stored values and the
 * recorded writes. Most of it concerns dragging: which point is picked, what happens beyond the
 * ends of a range, and which cursor frame shows where the point can still go. Notifiers come from
 * the named addresses, so points have to be built after the address is set.
 */
#include "GraphTesting.h"
#include "PropertyTable.h"

#include <QBuffer>
#include <QDataStream>

#include <utility>
#include <vector>

using namespace GraphTesting;

namespace {

// A graph of the base's own mapping (x = horizontal value, y = height -
// vertical value) whose points pair notifiers by index (-1: no notifier).
class PairGraph : public CGraphEdit {
public:
    // The left-right and up-down strips have three frames, the cross strip sixteen, one for every
    // combination of four directions. Tests that want no strip take it away again.
    PairGraph()
    {
        resize(200, 100);
        setUpDownCursorPixmap(cursorStrip(3));
        setUpDownCursorPixmapCount(3);
        setLrCursorPixmap(cursorStrip(3));
        setLrCursorPixmapCount(3);
        setCrossCursorPixmap(cursorStrip(16));
        setCrossCursorPixmapCount(16);
    }
    // Replaces all points. The indexes refer to the notifier list as it stands now, in the order
    // of the named addresses; an index beyond its end gives no notifier, as QList::value() returns
    // null there. connectMemAPI() comes last, when the points hold their notifiers.
    void build(const std::vector<std::pair<int, int>>& pairs, int xDirection = 1)
    {
        ClearPoints();
        const QList<CSimpleNotifier*> notifiers = getSimpleNotifireList();
        for (const auto& [x, y] : pairs) {
            GraphPoint point;
            point.xNotifier = x >= 0 ? notifiers.value(x) : nullptr;
            point.yNotifier = y >= 0 ? notifiers.value(y) : nullptr;
            point.xDirection = xDirection;
            AddPoint(point);
        }
        connectMemAPI();
    }
    using CGraphEdit::findPoint;
    using CGraphEdit::getCrossCursorPixmapIndex;
    using CGraphEdit::graphHeight;
    using CGraphEdit::graphWidth;
};

class GraphEdit : public GraphMemoryFixture {
protected:
    // Binds a graph to the test parameters named (in notifier order).
    void bindGraph(PairGraph& graph, const QStringList& names, const std::vector<std::pair<int, int>>& pairs,
                   int xDirection = 1)
    {
        // The order matters: build() looks up the notifiers that the address and the binding have
        // brought. The final render also clears the pending update flag, which some tests rely on.
        graph.setNamedAddress(elementAddress(names));
        bind(graph);
        graph.build(pairs, xDirection);
        drain();
        render(graph);
    }
    const QStringList xy{QStringLiteral("kTestX"), QStringLiteral("kTestY")};
};

TEST_F(GraphEdit, HasTheFaceAndPropertiesOfAGraphEditor)
{
    PairGraph graph;
    WidgetTesting::expectBoundWidgetFace(graph);
    QPixmap strip = cursorStrip(3);
    WidgetTesting::expectProperties(graph, {
                                               {"isAntialiasing", "bool", true, nullptr, true},
                                               {"isShowHideHandle", "bool", true, nullptr, true},
                                               {"handleColor", "QColor", true, nullptr, QColor(1, 2, 3)},
                                               {"lineColor", "QColor", true, nullptr, QColor(4, 5, 6, 150)},
                                               {"textColor", "QColor", true, nullptr, QColor(7, 8, 9)},
                                               {"backgroundPixmap", "QPixmap", true, nullptr, {}},
                                               {"lrCursorPixmap", "QPixmap", true, nullptr, {}},
                                               {"upDownCursorPixmap", "QPixmap", true, nullptr, {}},
                                               {"crossCursorPixmap", "QPixmap", true, nullptr, {}},
                                               {"lrCursorPixmapCount", "int", true, nullptr, 3},
                                               {"upDownCursorPixmapCount", "int", true, nullptr, 3},
                                               {"crossCursorPixmapCount", "int", true, nullptr, 16},
                                               {"showHideHandle", "bool", true, nullptr, false},
                                               {"graphRect", "QRect", true, nullptr, QRect(0, 0, 301, 77)},
                                           });
    EXPECT_EQ(ownSlots(graph),
              (QStringList{"process(const Q_UINT8*,int,Q_UINT32)", "setNamedAddress(QString)",
                           "reloadMemoryAPIValues()", "setUndoEnable(bool)", "setNumDefaultKind(int)",
                           "applyConnection(int)", "paintEvent(QPaintEvent*)", "mousePressEvent(QMouseEvent*)",
                           "mouseReleaseEvent(QMouseEvent*)", "mouseMoveEvent(QMouseEvent*)", "memapiChangeEvent(int)",
                           "createValueText(GraphPoint,QString&)", "drawHandle(QPainter&)", "leaveEvent(QEvent*)"}));
    // Without mouse tracking Qt sends move events only while a button is down, and hovering could
    // not highlight a point.
    EXPECT_TRUE(graph.testAttribute(Qt::WA_MouseTracking));
}

TEST_F(GraphEdit, ReadsEveryPointFromItsWatchersAndFollowsChanges)
{
    PairGraph graph;
    // The third point has no horizontal notifier and shares the vertical one of the first, so a
    // change of kTestY must show in both. kTestFixed has a range of 3 to 3.
    bindGraph(graph, {"kTestX", "kTestY", "kTestFixed", "kTestY2"}, {{0, 1}, {2, 3}, {-1, 1}});
    ASSERT_EQ(graph.NumPoints(), 3);
    const auto& p = graph.points();
    EXPECT_EQ(std::tuple(p[0].xMin, p[0].xMax, p[0].xValue, p[0].yMin, p[0].yMax, p[0].yValue),
              std::tuple(0, 100, 50, 0, 60, 30));
    EXPECT_EQ(std::tuple(p[1].xMin, p[1].xMax, p[1].xValue), std::tuple(3, 3, 3));
    EXPECT_EQ(std::tuple(p[2].xMin, p[2].xMax, p[2].xValue), std::tuple(0, 0, 0)) << "no notifier, no range";
    // A null graph rectangle: the widget's height.
    EXPECT_EQ(screenOf(p[0]), QPoint(50, 100 - 30));

    set("kTestY", 45);
    EXPECT_EQ(graph.points()[0].yValue, 45);
    EXPECT_EQ(graph.points()[2].yValue, 45) << "every point refreshes on any change";
    // The single recorded write is the one made by set() just above.
    EXPECT_TRUE(memory->writes().size() == 1) << "showing a value never writes it back";
}

TEST_F(GraphEdit, OfSeveralPointsWithinThreePixelsTheSecondIsPicked)
{
    PairGraph graph;
    set("kTestX2", 52);
    set("kTestY2", 32);
    bindGraph(graph, {"kTestX", "kTestY", "kTestX2", "kTestY2"}, {{0, 1}, {2, 3}});
    ASSERT_EQ(screenOf(graph.points()[0]), QPoint(50, 70));
    ASSERT_EQ(screenOf(graph.points()[1]), QPoint(52, 68));
    // Reach is a square: both distances may be at most 3. At 49, 71 the second point is 3 away on
    // each axis and still wins, though it is farther than the first; at 46, 70 the first is 4 away
    // and nothing is picked.
    const struct {
        QPoint at;
        int picked;
    } cases[] = {
        {{50, 70}, 1}, // on the first, the second within reach: the second
        {{48, 72}, 0}, // only the first within reach
        {{55, 66}, 1}, // only the second
        {{53, 73}, 0}, // 1 and 5 pixels off the second
        {{49, 71}, 1}, // 1 and 3 pixels off the two
        {{46, 70}, -1}, {{150, 10}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        EXPECT_EQ(graph.findPoint(c.at.x(), c.at.y()), c.picked);
        press(graph, c.at);
        EXPECT_EQ(graph.GetCurrentDragPoint(), c.picked);
        EXPECT_EQ(graph.IsDragging(), c.picked != -1);
        // Each case ends its drag, so the next press starts afresh.
        release(graph, c.at);
    }
}

TEST_F(GraphEdit, APointWithoutAHorizontalRangeMovesOnlyVertically)
{
    PairGraph graph;
    // The point has two notifiers, but its horizontal range is empty, so it takes the up-down
    // strip and does not need the cross one.
    graph.setCrossCursorPixmap(QPixmap());
    bindGraph(graph, {"kTestFixed", "kTestY"}, {{0, 1}});
    const QPoint at = screenOf(graph.points()[0]);
    ASSERT_EQ(at, QPoint(3, 70));
    EXPECT_EQ(graph.valueText(graph.points()[0]), QStringLiteral("30")) << "no horizontal part";

    press(graph, at);
    // The 40 pixels to the right are ignored, and 10 upwards raise the value from 30 to 40, as
    // screen rows count downwards.
    moveTo(graph, at + QPoint(40, -10));
    EXPECT_EQ(stored("kTestFixed"), 3);
    EXPECT_EQ(stored("kTestY"), 40);
    EXPECT_EQ(graph.cursorFrameIndex(), 0) << "the up-down strip, between the ends";
    moveTo(graph, at + QPoint(-20, 100));
    EXPECT_EQ(stored("kTestY"), 0);
    EXPECT_EQ(graph.cursorFrameIndex(), 2) << "the up-down strip's bottom frame (the cross one would be 8)";
    release(graph, at);
}

TEST_F(GraphEdit, ADragPastAnEndPinsTheValueUntilThePointerComesBack)
{
    PairGraph graph;
    bindGraph(graph, xy, {{0, 1}});
    const QPoint at = screenOf(graph.points()[0]); // x 50 of 0..100, y 30 of 0..60
    press(graph, at);
    // Offsets are measured from the press, while the end counts as passed at the pointer position
    // of the move that crossed it. The first jump goes to 130, so 30 is lost: at +60 the value is
    // 80 although 50 + 60 would be 110. Each axis keeps its own mark, so the vertical steps leave
    // the horizontal value alone.
    const struct {
        QPoint offset;
        int x;
        int y;
    } steps[] = {
        {{80, 0}, 100, 30},                      // 130 taken to 100; the end counts as passed at +80
        {{90, 0}, 100, 30},                      // pinned
        {{85, 0}, 100, 30},                      // still beyond +80
        {{70, 0}, 90, 30},                       // from the end, 10 back: no jump
        {{60, 0}, 80, 30},                       // follows the pointer again
        {{60, 50}, 80, 0},                       // 30 - 50: pinned at the bottom, passed at +50
        {{60, 70}, 80, 0},                       // pinned
        {{60, 45}, 80, 5},                       // 5 above where the end was passed
        {{-200, 45}, 0, 5},                      // the left end, passed at -200
        {{-210, 45}, 0, 5},                      // pinned
        {{-205, 45}, 0, 5}, {{-190, 45}, 10, 5}, // back past -200: 10 from the end
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.offset.x() << "," << s.offset.y());
        moveTo(graph, at + s.offset);
        EXPECT_EQ(graph.points()[0].xValue, s.x);
        EXPECT_EQ(graph.points()[0].yValue, s.y);
        EXPECT_EQ(stored("kTestX"), s.x);
        EXPECT_EQ(stored("kTestY"), s.y);
    }
    release(graph, at + QPoint(-190, 45));
    // A release drops whatever was held, so the next drag does not inherit an overshoot.
    EXPECT_EQ(graph.holdOffset(), QPoint(0, 0));
    EXPECT_FALSE(graph.IsDragging());
}

// The drag past an end counts the way back from where the end was passed:
// a 0..10 value at 5 (x 5) dragged a pixel at a time out to x 20 leaves the
// range at x 11 (value 11), so back at x 11 it is still 10 and at x 10 it
// is 9, however coarse the way back is.
TEST_F(GraphEdit, TheWayBackFromAnEndCountsFromWhereItWasPassed)
{
    for (const bool coarse : {false, true}) {
        SCOPED_TRACE(coarse ? "coarse return" : "pixel by pixel");
        set("kTestTen", 5);
        PairGraph graph;
        bindGraph(graph, {"kTestTen"}, {{0, -1}});
        const QPoint at = screenOf(graph.points()[0]);
        ASSERT_EQ(at.x(), 5);
        // Forgets the writes made while setting up, so that the lists below hold only those of the
        // drag.
        memory->clearWrites();
        press(graph, at);
        for (int x = 6; x <= 20; ++x)
            moveTo(graph, QPoint(x, at.y()));
        QList<int> out;
        for (const TestIMemAPI::Write& w : memory->writes())
            out << w.value;
        // The move to x 11 asks for 11 and is taken to 10, which is already stored; neither it nor
        // the moves after it write again.
        EXPECT_EQ(out, (QList<int>{6, 7, 8, 9, 10})) << "nothing beyond the end";
        memory->clearWrites();
        // Both ways end at x 11. A single long step back must give the same result as nine short
        // ones, as the mark stays at 11 and not at the farthest point.
        const QList<int> way = coarse ? QList<int>{11} : QList<int>{19, 18, 17, 16, 15, 14, 13, 12, 11};
        for (const int x : way)
            moveTo(graph, QPoint(x, at.y()));
        EXPECT_TRUE(memory->writes().isEmpty()) << "still 10 at x 11";
        EXPECT_EQ(stored("kTestTen"), 10);
        moveTo(graph, QPoint(10, at.y()));
        EXPECT_EQ(stored("kTestTen"), 9);
        QList<int> back;
        for (const TestIMemAPI::Write& w : memory->writes())
            back << w.value;
        EXPECT_EQ(back, (QList<int>{9})) << "never a jump";
        release(graph, QPoint(10, at.y()));
    }
}

TEST_F(GraphEdit, APointMirroredHorizontallyMirrorsItsPinningOnBothAxes)
{
    PairGraph graph;
    // Both points are mirrored. The second has no vertical notifier and so uses the left-right
    // strip, which the end of the test looks at.
    bindGraph(graph, {"kTestX", "kTestY", "kTestX2"}, {{0, 1}, {2, -1}}, -1);
    const QPoint at = screenOf(graph.points()[0]);
    press(graph, at);
    // 50 - 60 is -10, taken to 0, and the end counts as passed at +60. Going back to +50 is
    // therefore 10 from the end and gives 10.
    moveTo(graph, at + QPoint(60, 0));
    EXPECT_EQ(stored("kTestX"), 0) << "rightwards lowers the value";
    moveTo(graph, at + QPoint(70, 0));
    moveTo(graph, at + QPoint(65, 0));
    EXPECT_EQ(stored("kTestX"), 0) << "pinned beyond +60";
    moveTo(graph, at + QPoint(50, 0));
    EXPECT_EQ(stored("kTestX"), 10);

    // Vertically the step stays upwards, but the pinning sign test is
    // mirrored too: an upward overshoot is not held, so the way back starts
    // at once.
    moveTo(graph, at + QPoint(50, -40));
    EXPECT_EQ(stored("kTestY"), 60);
    moveTo(graph, at + QPoint(50, -35));
    EXPECT_EQ(stored("kTestY"), 55);
    release(graph, at);

    // The left-right frames swap: the maximum shows frame 2.
    set("kTestX2", 100);
    render(graph);
    const QPoint second = screenOf(graph.points()[1]);
    // At its maximum a mirrored point can only go right, since that lowers the value. After the
    // long move it is at 0 and can only go left, which is frame 1.
    press(graph, second);
    EXPECT_EQ(graph.cursorFrameIndex(), 2);
    moveTo(graph, second + QPoint(200, 0));
    EXPECT_EQ(stored("kTestX2"), 0);
    EXPECT_EQ(graph.cursorFrameIndex(), 1);
    release(graph, second);
}

TEST_F(GraphEdit, AValueTheMemoryClampsSnapsThePointDuringTheDrag)
{
    memory->ceilingParam = paramOf("kTestX");
    memory->ceiling = 70;
    PairGraph graph;
    bindGraph(graph, xy, {{0, 1}});
    const QPoint at = screenOf(graph.points()[0]);
    press(graph, at);
    // The drag asks for 50 + 40 = 90, but the memory keeps 70. The point takes over the stored
    // value at once, so 5 pixels back lead to 65 and not to 85.
    moveTo(graph, at + QPoint(40, 0));
    EXPECT_EQ(stored("kTestX"), 70);
    EXPECT_EQ(graph.points()[0].xValue, 70) << "during the drag";
    moveTo(graph, at + QPoint(35, 0));
    EXPECT_EQ(graph.points()[0].xValue, 65) << "on from the stored value";
    release(graph, at);
}

TEST_F(GraphEdit, APressOnAnEmptySpotStartsNoDragButRefreshes)
{
    PairGraph graph;
    bindGraph(graph, xy, {{0, 1}});
    memory->clearWrites();
    // The flag has to be clear before the press, or the check after it would prove nothing.
    ASSERT_FALSE(graph.doubleBufferUpdate());
    press(graph, {150, 10});
    EXPECT_FALSE(graph.IsDragging());
    EXPECT_EQ(graph.GetCurrentDragPoint(), -1);
    EXPECT_TRUE(graph.doubleBufferUpdate());
    moveTo(graph, {160, 20});
    release(graph, {160, 20});
    EXPECT_TRUE(memory->writes().isEmpty());
}

TEST_F(GraphEdit, ADisabledGraphOrANonEditableParameterIgnoresPresses)
{
    PairGraph graph;
    bindGraph(graph, xy, {{0, 1}});
    const QPoint at = screenOf(graph.points()[0]);

    graph.setEnabled(false);
    press(graph, at);
    EXPECT_FALSE(graph.IsDragging());
    EXPECT_FALSE(graph.doubleBufferUpdate()) << "nothing at all";
    graph.setEnabled(true);

    // Only the vertical parameter is read-only, yet the whole point refuses the drag: no point is
    // moved along one axis alone for this reason.
    memory->readOnlyParam = paramOf("kTestY");
    press(graph, at);
    EXPECT_FALSE(graph.IsDragging());
    memory->readOnlyParam = -1;

    // Hovering still highlights and shows the value.
    moveTo(graph, at);
    EXPECT_EQ(graph.getHighLightPoint(), 0);
    EXPECT_EQ(graph.storedCursor().shape(), Qt::PointingHandCursor);
    moveTo(graph, {150, 10});
    EXPECT_EQ(graph.getHighLightPoint(), -1);
    EXPECT_EQ(graph.storedCursor().shape(), Qt::ArrowCursor);
}

TEST_F(GraphEdit, TheCrossCursorFrameHasABitPerDirectionThePointCanStillGo)
{
    PairGraph graph;
    bindGraph(graph, xy, {{0, 1}});
    // (x, y) -> up, left, right, down as bits 8, 4, 2, 1.
    const struct {
        int x;
        int y;
        int frame;
    } cases[] = {
        {0, 0, 10},  {0, 30, 11},  {0, 60, 3},    {50, 0, 14},  {50, 30, 15},
        {50, 60, 7}, {100, 0, 12}, {100, 30, 13}, {100, 60, 5},
    };
    // The values change the position of the point, so every case renders and looks up its place
    // again before pressing.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        set("kTestX", c.x);
        set("kTestY", c.y);
        render(graph);
        const QPoint at = screenOf(graph.points()[0]);
        press(graph, at);
        EXPECT_EQ(graph.cursorFrameIndex(), c.frame);
        EXPECT_EQ(graph.getCrossCursorPixmapIndex(), c.frame);
        EXPECT_EQ(graph.storedCursor().pixmap().size(), QSize(8, 8)) << "one frame of the strip";
        release(graph, at);
    }
    // The arguments are up, left, right and down in that order: 8 + 0 + 2 + 1 = 11.
    EXPECT_EQ(CGraphEdit::toImageNo(1, 0, 1, 1), 11);
}

TEST_F(GraphEdit, WithoutACursorStripTheWidgetShowsTheArrow)
{
    PairGraph graph;
    // The strip itself is still set; a frame count of 0 is enough to have no cursor frame,
    // reported as index -1.
    graph.setCrossCursorPixmapCount(0);
    bindGraph(graph, xy, {{0, 1}});
    const QPoint at = screenOf(graph.points()[0]);
    press(graph, at);
    EXPECT_EQ(graph.cursorFrameIndex(), -1);
    EXPECT_EQ(graph.cursor().shape(), Qt::ArrowCursor);
    release(graph, at);
}

TEST_F(GraphEdit, HandleSwitchesLineAlphaAndValueTexts)
{
    PairGraph graph;
    // As long as hiding is not allowed, this setter leaves the handles shown even when given
    // false. A new graph, as the next test shows, starts with showHideHandle() false.
    graph.setShowHideHandle(false);
    EXPECT_TRUE(graph.showHideHandle()) << "no effect while the owner may not hide them";
    graph.setLineColor(QColor(10, 20, 30));
    EXPECT_EQ(graph.lineColor().alpha(), 255);

    graph.setIsShowHideHandle(true);
    // Now that hiding is allowed, the switch works, and a line colour set from here on gets an
    // alpha of 150 instead of 255.
    graph.setShowHideHandle(false);
    EXPECT_FALSE(graph.showHideHandle());
    graph.setLineColor(QColor(10, 20, 30));
    EXPECT_EQ(graph.lineColor(), QColor(10, 20, 30, 150));
    // Taking the permission away brings hidden handles back.
    graph.setIsShowHideHandle(false);
    EXPECT_TRUE(graph.showHideHandle());

    bindGraph(graph, xy, {{0, 1}});
    EXPECT_EQ(graph.valueText(graph.points()[0]), QStringLiteral("50,30"));
    // A coordinate text replaces the values altogether, for every point, until it is cleared.
    graph.SetCoordString(QStringLiteral("C-2"));
    EXPECT_EQ(graph.valueText(graph.points()[0]), QStringLiteral("C-2"));
    graph.SetCoordString(QString());

    graph.SetDragFactorX(4);
    // The argument is a setting and not the factor itself: 4 stands for 0.6.
    EXPECT_FLOAT_EQ(graph.DragFactorX(), 0.6f);
}

TEST_F(GraphEdit, HandlesAreRingsAndTheActivePointIsSolid)
{
    PairGraph graph;
    graph.setHandleColor(QColor(0, 255, 0));
    EXPECT_FALSE(graph.showHideHandle()) << "none until the form says whether they may be hidden";
    graph.setIsShowHideHandle(false);
    bindGraph(graph, xy, {{0, 1}});
    const QPoint at = screenOf(graph.points()[0]);
    QImage picture = render(graph);
    // Two pixels out from the centre lies the ring in the handle colour; the centre stays black
    // until the point is highlighted.
    EXPECT_EQ(picture.pixelColor(at + QPoint(-2, -2)), QColor(0, 255, 0));
    EXPECT_EQ(picture.pixelColor(at), QColor(0, 0, 0));
    moveTo(graph, at);
    // The first picture is a snapshot, so the highlight shows only in a new rendering.
    picture = render(graph);
    EXPECT_EQ(picture.pixelColor(at), QColor(0, 255, 0)) << "highlighted";
}

TEST_F(GraphEdit, ResetWritesEveryDefaultAndCopyRecordsEveryParameter)
{
    PairGraph graph;
    set("kTestX", 90);
    set("kTestY", 5);
    set("kTestY2", 50);
    // All three stored values differ from their defaults of 50, 30 and 10, so a reset has to
    // change each of them. The second point contributes only its vertical parameter.
    bindGraph(graph, {"kTestX", "kTestY", "kTestY2"}, {{0, 1}, {-1, 2}});
    memory->clearWrites();

    const QList<std::pair<int, int>> records = copiedRecords(graph);
    EXPECT_EQ(records,
              (QList<std::pair<int, int>>{{paramOf("kTestX"), 90}, {paramOf("kTestY"), 5}, {paramOf("kTestY2"), 50}}));
    EXPECT_TRUE(memory->writes().isEmpty()) << "a copy changes nothing";

    graph.process(nullptr, 2, 0);
    EXPECT_TRUE(memory->writes().isEmpty()) << "paste is not a graph's";

    // Here 1 asks for a reset and 2, above, for a paste. The writes follow the order of the named
    // addresses.
    graph.process(nullptr, 1, 0);
    EXPECT_EQ(memory->writes(), (QList<TestIMemAPI::Write>{{kElementBlock, paramOf("kTestX"), 0, 50},
                                                           {kElementBlock, paramOf("kTestY"), 0, 30},
                                                           {kElementBlock, paramOf("kTestY2"), 0, 10}}));
    // There is no drain() before this check: the points must hold the new values when process()
    // returns.
    EXPECT_EQ(graph.points()[0].xValue, 50) << "read again at once";
}

TEST_F(GraphEdit, ASecondAddressReplacesTheWatchersOfTheFirst)
{
    PairGraph graph;
    bindGraph(graph, xy, {{0, 1}});
    // A QPointer turns null when its object is deleted, which a plain pointer could not show.
    const QPointer<CSimpleNotifier> old = graph.getSimpleNotifireList().value(0);
    graph.setNamedAddress(elementAddress({"kTestX2", "kTestY2", "kTestX"}));
    drain();
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(graph.getSimpleNotifireList().size(), 3);
    EXPECT_EQ(graph.getNamedAddressList().size(), 3);
    // The points refer to the notifiers of the old address, so they go with them. They have to be
    // built again before the graph can be used.
    EXPECT_EQ(graph.NumPoints(), 0);
    // Of several addresses the property gives back the first.
    EXPECT_EQ(graph.namedAddress(), QStringLiteral("FCkVoiceElementParam8/kTestX2"));
}

TEST_F(GraphEdit, AnEmptyGraphAreaOrWidgetDrawsNothing)
{
    // One side of zero is enough for no picture. Each size gets a graph of its own, which is
    // resized only after a normal binding and rendering.
    for (const QSize size : {QSize(0, 0), QSize(200, 0), QSize(0, 100)}) {
        PairGraph graph;
        bindGraph(graph, xy, {{0, 1}});
        graph.resize(size);
        EXPECT_TRUE(render(graph).isNull());
    }
    PairGraph graph;
    graph.setGraphRect(QRect(0, 0, 100, 50));
    bindGraph(graph, xy, {{0, 1}});
    EXPECT_EQ(graph.graphHeight(), 50);
    EXPECT_EQ(graph.graphWidth(), 100);
    // A set rectangle replaces the widget's size of 200 by 100 in the mapping: the row is 50 - 30
    // = 20, where the widget's height would give 70.
    EXPECT_EQ(screenOf(graph.points()[0]), QPoint(50, 20));
}

} // namespace
