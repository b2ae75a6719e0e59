/*
 * Checks a graph of four level scaling points, each made of a break point (a note, drawn across)
 * and an offset (drawn upwards). make() lays out, binds and renders a graph, after which the tests
 * change parameters or send pointer gestures and compare stored values, screen positions and
 * pixels. Positions are worked out again in render(), so a test renders after changing a parameter
 * and before it reads points(). The expected numbers follow from the graph's size and integer
 * division, and shift if either changes.
 */
#include "GraphTesting.h"
#include "PropertyTable.h"
#include "widgets/CScaleGraph.h"

#include <QBuffer>
#include <QDataStream>

using namespace GraphTesting;

namespace {

constexpr int kHeight = 77;
constexpr int kWidth = 301;

class ScaleGraph : public GraphMemoryFixture {
protected:
    // Antialiasing is off so that line pixels have exactly the line colour. The address is set
    // before binding, and the closing render gives the points their first positions.
    void make(CScaleGraph& graph, const QStringList& names = scaleNames())
    {
        graph.setGeometry(0, 0, kWidth, 80);
        graph.setGraphRect(QRect(0, 0, kWidth, kHeight));
        graph.setIsAntialiasing(false);
        graph.setLineColor(QColor(0, 0, 255));
        graph.setCrossCursorPixmap(cursorStrip(16));
        graph.setCrossCursorPixmapCount(16);
        graph.setNamedAddress(elementAddress(names));
        bind(graph);
        render(graph);
    }
    // Notes 0 to 127 spread over 295 pixels after a margin of 2: note 36 lands on 2 + 83 = 85,
    // note 127 on 297.
    static int noteX(int note) { return 2 + note * (kWidth - 6) / 127; }
    static const char* breakPoint(int i)
    {
        static const char* names[] = {"kLevelScalingBreakPoint1", "kLevelScalingBreakPoint2",
                                      "kLevelScalingBreakPoint3", "kLevelScalingBreakPoint4"};
        return names[i];
    }
    static const char* offset(int i)
    {
        static const char* names[] = {"kLevelScalingOffset1", "kLevelScalingOffset2", "kLevelScalingOffset3",
                                      "kLevelScalingOffset4"};
        return names[i];
    }
};

TEST_F(ScaleGraph, HasTheGraphFaceAndItsSlots)
{
    CScaleGraph graph;
    WidgetTesting::expectBoundWidgetFace(graph);
    // The comparison covers the order too, so adding, removing or moving a slot in the class has
    // to be matched here.
    EXPECT_EQ(ownSlots(graph), (QStringList{"process(const Q_UINT8*,int,Q_UINT32)", "UpdatePoints(PointList&)",
                                            "DrawLines(QPainter&,PointList&)"}));
    const QMetaObject* meta = graph.metaObject();
    EXPECT_EQ(meta->method(meta->indexOfSlot("process(const Q_UINT8*,int,Q_UINT32)")).parameterNames(),
              (QList<QByteArray>{"pMsg", "operation", "extra"}));
}

TEST_F(ScaleGraph, BreakPointsShareOneAxisAndTheLinesRunOnToBothEdges)
{
    CScaleGraph graph;
    make(graph);
    ASSERT_EQ(graph.NumPoints(), 4);
    const int notes[] = {36, 48, 60, 72};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(graph.points()[i].screenX, noteX(notes[i]));
        // Offset 64 gives 73 - 35 = 38, since the division drops the fraction. The ends are 73 for
        // offset 0 and 2 for offset 127.
        EXPECT_EQ(graph.points()[i].screenY, (kHeight - 4) + 64 * (6 - kHeight) / 127);
    }
    set(offset(0), 0);
    set(offset(3), 127);
    const QImage picture = render(graph);
    EXPECT_EQ(graph.points()[0].screenY, kHeight - 4);
    EXPECT_EQ(graph.points()[3].screenY, 2);
    EXPECT_EQ(picture.pixelColor(0, kHeight - 4), QColor(0, 0, 255)) << "level to the left edge";
    EXPECT_EQ(picture.pixelColor(kWidth - 1, 2), QColor(0, 0, 255)) << "level to the right edge";
}

TEST_F(ScaleGraph, ADraggedBreakPointJumpsUnderThePointerWithinItsRange)
{
    CScaleGraph graph;
    make(graph);
    const QPoint at = screenOf(graph.points()[1]);
    press(graph, at);
    // The note comes from the pointer's absolute x, here 200 * 127 / 295 = 86, and is held to 0
    // and 127 beyond the edges. The offset rises by one for a pixel upwards, 64 + 10 = 74,
    // although on screen a step is less than a pixel.
    const struct {
        QPoint to;
        int note;
        int offset;
    } steps[] = {
        {{200, at.y()}, 200 * 127 / (kWidth - 6), 64},
        {{200, at.y() - 10}, 200 * 127 / (kWidth - 6), 74}, // the offset moves relatively
        {{400, at.y() - 10}, 127, 74},
        {{-30, at.y() - 10}, 0, 74},
        {{90, at.y() - 10}, 90 * 127 / (kWidth - 6), 74},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.to.x());
        moveTo(graph, s.to);
        EXPECT_EQ(stored(breakPoint(1)), s.note);
        EXPECT_EQ(stored(offset(1)), s.offset);
        render(graph);
        // Pointer positions beyond the note range are left out, as the point stops at the edge.
        // The 3 pixels allow for the margin and the rounding: note 86 is drawn at 201 for a
        // pointer at 200.
        if (s.to.x() >= 2 && s.to.x() < kWidth - 4) {
            EXPECT_NEAR(graph.points()[1].screenX, s.to.x(), 3) << "under the pointer";
        }
    }
    release(graph, {90, at.y() - 10});
    // The drag went past notes 60 and 72, yet the neighbours keep their values and do not stop it.
    EXPECT_EQ(stored(breakPoint(0)), 36);
    EXPECT_EQ(stored(breakPoint(2)), 60);
}

TEST_F(ScaleGraph, AdjacentNoteNumbersBlockEachOtherInTheCursorAndTheLaterPointIsPicked)
{
    CScaleGraph graph;
    make(graph);
    set(breakPoint(2), 61);
    set(breakPoint(1), 60);
    render(graph);
    const int x2 = graph.points()[1].screenX;
    const int x3 = graph.points()[2].screenX;
    const int y = graph.points()[1].screenY;
    // Note 60 is drawn at 141 and note 61 at 143, so the pick ranges of the two points overlap.
    ASSERT_EQ(x3 - x2, 2);
    const struct {
        int x;
        int picked;
        // The frame number adds up the free directions: 8 up, 4 left, 2 right and 1 down. A point
        // free on every side would give 15.
        int frame;
    } cases[] = {
        {x2 - 2, 1, 8 + 4 + 1}, // break point 2: cannot go right
        {x2, 2, 8 + 2 + 1},     // both within 2 pixels: the later, which cannot go left
        {x3 + 1, 2, 8 + 2 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        press(graph, {c.x, y});
        EXPECT_EQ(graph.GetCurrentDragPoint(), c.picked);
        EXPECT_EQ(graph.cursorFrameIndex(), c.frame);
        release(graph, {c.x, y});
    }
    // The first point's left and the last point's right are their ranges.
    set(breakPoint(0), 0);
    set(offset(0), 127);
    render(graph);
    press(graph, screenOf(graph.points()[0]));
    // Note 0 bars left and offset 127 bars up, which leaves right and down.
    EXPECT_EQ(graph.cursorFrameIndex(), 2 + 1);
    release(graph, screenOf(graph.points()[0]));
}

TEST_F(ScaleGraph, ResetWritesEachParameterOnceAndCopyRecordsBreakPointsFirst)
{
    CScaleGraph graph;
    make(graph);
    // These values differ from the defaults checked below, so the reset has a real change to make
    // for each parameter.
    for (int i = 0; i < 4; ++i) {
        set(breakPoint(i), 10 + 20 * i);
        set(offset(i), 100 - i);
    }
    memory->clearWrites();

    const QList<std::pair<int, int>> records = copiedRecords(graph);
    QList<std::pair<int, int>> expected;
    for (int i = 0; i < 4; ++i)
        expected.append({paramOf(breakPoint(i)), 10 + 20 * i});
    for (int i = 0; i < 4; ++i)
        expected.append({paramOf(offset(i)), 100 - i});
    EXPECT_EQ(records, expected);

    // Operation 1 is the reset. As the write list was cleared before the copy and must now hold
    // just the eight defaults, this also shows that copying writes no parameter.
    graph.process(nullptr, 1, 0);
    QList<TestIMemAPI::Write> defaults;
    const int notes[] = {36, 48, 60, 72};
    for (int i = 0; i < 4; ++i)
        defaults.append({kElementBlock, paramOf(breakPoint(i)), 0, notes[i]});
    for (int i = 0; i < 4; ++i)
        defaults.append({kElementBlock, paramOf(offset(i)), 0, 64});
    EXPECT_EQ(memory->writes(), defaults);
    drain();
    EXPECT_EQ(memory->writes().size(), defaults.size()) << "nothing written back";
}

TEST_F(ScaleGraph, TheAddressListIsThatOfTheHighlightedBreakPoint)
{
    CScaleGraph graph;
    make(graph);
    // A move without a press is enough to highlight the point.
    moveTo(graph, screenOf(graph.points()[2]));
    QList<int> params;
    for (const IMemAPI::TSingleAddress& a : graph.getAddressList())
        params << a.param;
    EXPECT_EQ(params, (QList<int>{paramOf(breakPoint(2)), paramOf(offset(2))}));
}

TEST_F(ScaleGraph, AShortListBuildsOnlyCompletePairs)
{
    // An odd entry at the end has no partner and makes no point: 7 names give 3 points, 1 gives
    // none. The gestures have no expectation of their own; they must simply run, even on a graph
    // without points.
    for (const int entries : {0, 1, 6, 7}) {
        SCOPED_TRACE(entries);
        CScaleGraph graph;
        make(graph, scaleNames().mid(0, entries));
        EXPECT_EQ(graph.NumPoints(), entries / 2);
        press(graph, {100, 38});
        moveTo(graph, {120, 30});
        release(graph, {120, 30});
    }
}

} // namespace
