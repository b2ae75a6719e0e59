/*
 * Tests CEnvelopeEdit against a parameter memory: values set there must move the drawn points, and
 * mouse drags on the points must write values back. The fixture configures a graph, gives it a
 * type and an address list, binds it and renders it, after which the tests read the points in
 * screen coordinates. Expected positions follow from the 77 pixel high graph rectangle, where
 * level 127 lies at y = 2 and level 0 at y = 73. After changing a parameter, a test renders again
 * before it reads point positions or pixels.
 */
#include "GraphTesting.h"
#include "PropertyTable.h"
#include "widgets/CEnvelopeEdit.h"

#include <QFrame>
#include <QTest>

using namespace GraphTesting;

namespace {

constexpr int kHeight = 77; // the pages' graph rectangle

// Whether a pixel within one pixel of `at` has the colour (lines are drawn
// without antialiasing, but their rounding is the painter's).
bool drawnNear(const QImage& image, QPoint at, const QColor& colour)
{
    // The valid() check lets callers ask about points at the image border, where some neighbours
    // lie outside. The colour must match exactly, alpha included, so a translucent fill does not
    // count as a line.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (image.valid(at + QPoint(dx, dy)) && image.pixelColor(at + QPoint(dx, dy)) == colour)
                return true;
    return false;
}

class EnvelopeEdit : public GraphMemoryFixture {
protected:
    // A graph as the element pages make one.
    static void shape(CEnvelopeEdit& graph)
    {
        graph.setGeometry(0, 0, 301, 80);
        graph.setGraphRect(QRect(0, 0, 301, kHeight));
        graph.setLineColor(QColor(255, 0, 0));
        graph.setCrossCursorPixmap(cursorStrip(16));
        graph.setCrossCursorPixmapCount(16);
    }
    // The type and the addresses are in place before binding, and the closing render means that
    // points() can be read straight after this call.
    void make(CEnvelopeEdit& graph, CEnvelopeEdit::EnvType type, const QStringList& names)
    {
        shape(graph);
        graph.setEnvelopeType(type);
        graph.setNamedAddress(elementAddress(names));
        bind(graph);
        render(graph);
    }
    // Maps a level to its row: 0 gives 73, 127 gives 73 - 71 = 2. Integer division truncates
    // towards zero, so 64 gives 73 - 35 = 38. Keep the multiplication before the division, or
    // nearly every level would collapse to the bottom row.
    static int levelY(int value) { return (kHeight - 4) + value * (6 - kHeight) / 127; }
};

TEST_F(EnvelopeEdit, HasItsTypeAlphaAndSlots)
{
    CEnvelopeEdit graph;
    EXPECT_EQ(graph.envelopeType(), CEnvelopeEdit::kFilterEnvelope);
    WidgetTesting::expectBoundWidgetFace(graph);
    WidgetTesting::expectProperties(graph, {
                                               {"envelopeType", "CEnvelopeEdit::EnvType", true, nullptr,
                                                QVariant::fromValue(CEnvelopeEdit::kPitchEnvelope)},
                                               {"alpha", "int", true, nullptr, 50},
                                           });
    EXPECT_EQ(ownSlots(graph), (QStringList{"setAmplituedKind(int)", "setNamedAddress(QString)",
                                            "UpdatePoints(PointList&)", "DrawLines(QPainter&,PointList&)"}));
}

TEST_F(EnvelopeEdit, PitchAndFilterPointsPairTimesWithLevels)
{
    set("kPegHoldTime", 127);
    set("kPegHoldLevel", 127);
    set("kPegAttackTime", 0);
    set("kPegAttackLevel", 0);
    set("kPegDecay1Time", 64);
    set("kPegDecay2Time", 127);
    CEnvelopeEdit graph;
    make(graph, CEnvelopeEdit::kPitchEnvelope, envelopeNames(QStringLiteral("kPeg")));
    ASSERT_EQ(graph.NumPoints(), 5);
    // In this envelope a time of 127 is 50 pixels wide and is added to the x of the previous
    // point. The hold point is at 2 + 50 = 52, the attack time of 0 stays there, decay 1 adds 64 *
    // 50 / 127 = 25 for 77, decay 2 ends at 127, and the fixed stretch of 45 puts the last point
    // at 172.
    const auto& p = graph.points();
    EXPECT_EQ(screenOf(p[0]), QPoint(2 + 50, 2)) << "the longest hold, the highest level";
    EXPECT_EQ(screenOf(p[1]), QPoint(52, kHeight - 4)) << "a time at its minimum sits on the previous point";
    EXPECT_EQ(p[2].screenX, 52 + 64 * 50 / 127);
    EXPECT_EQ(p[3].screenX, p[2].screenX + 50);
    EXPECT_EQ(p[4].screenX, p[3].screenX + 45) << "the sustain stretch, then release time 0";
    EXPECT_EQ(p[4].screenY, levelY(64));

    // The release level runs on to the right edge; the hold phase starts
    // level at the hold level.
    const QImage picture = render(graph);
    // x = 298 is far to the right of the last point at 172, and x = 20 below is to the left of the
    // first point at 52, so both pixels belong to the level run-outs and not to lines between
    // points.
    EXPECT_TRUE(drawnNear(picture, {298, levelY(64)}, QColor(255, 0, 0)));
    EXPECT_TRUE(drawnNear(picture, {20, 2}, QColor(255, 0, 0)));

    // Dragging the decay 1 point writes its time and level together.
    press(graph, screenOf(p[2]));
    // A drag counts one unit per pixel, not the drawing scale: 10 to the right turns time 64 into
    // 74, and 20 upwards turns level 64 into 84.
    moveTo(graph, screenOf(p[2]) + QPoint(10, -20));
    EXPECT_EQ(stored("kPegDecay1Time"), 74);
    EXPECT_EQ(stored("kPegDecay1Level"), 84);
    release(graph, screenOf(p[2]));
}

TEST_F(EnvelopeEdit, TheHalfDamperSwitchAddsTheSustainTimePointAndItsArea)
{
    set("kAegDecay2Level", 127);
    set("kAegSustainTime", 127);
    CEnvelopeEdit graph;
    graph.setAlpha(100);
    make(graph, CEnvelopeEdit::kAmplitudeEnvelope, amplitudeNames());
    ASSERT_NE(graph.halfDamperNotifier(), nullptr);
    EXPECT_EQ(graph.getSimpleNotifireList().size(), 9) << "the switch is split off";
    EXPECT_EQ(graph.NumPoints(), 5);
    EXPECT_EQ(graph.points()[0].screenX, 2) << "the initial level starts at the edge";
    // At y = 49 the sloping sides of this triangle are at about x = 129 and x = 150. The pixel at
    // 140 is clear of both, so it shows the fill and not an outline.
    const QPoint inside(140, 49); // inside sustain end (109, 2), release (140, 73), sustain time (171, 73)
    EXPECT_EQ(render(graph).pixelColor(inside).alpha(), 0);

    set("kHalfDamperSwitch", 1);
    // The parameter change alone switches the type; nobody calls setEnvelopeType() here.
    EXPECT_EQ(graph.envelopeType(), CEnvelopeEdit::kAmplitudeHalfDamperEnvelope);
    ASSERT_EQ(graph.NumPoints(), 6);
    // Rendered before the points are read, because the switch has just added a point and the
    // positions have to be laid out for six.
    QImage picture = render(graph);
    const auto& p = graph.points();
    EXPECT_EQ(screenOf(p[3]) + QPoint(45, 0), QPoint(109, 2));
    EXPECT_EQ(screenOf(p[4]), QPoint(140, kHeight - 4));
    // The sustain time of 127 reaches 62 pixels here, counted from 109 and not from the release
    // point at 140, which would give 202.
    EXPECT_EQ(screenOf(p[5]), QPoint(171, kHeight - 4)) << "measured from the end of the sustain stretch";
    EXPECT_EQ(picture.pixelColor(inside), QColor(255, 0, 0, 100));
    EXPECT_TRUE(drawnNear(picture, {140, kHeight - 4}, QColor(255, 0, 0)));

    graph.setEnvelopeType(CEnvelopeEdit::kAmplitudeEnvelope);
    EXPECT_EQ(graph.envelopeType(), CEnvelopeEdit::kAmplitudeHalfDamperEnvelope) << "follows the switch";

    set("kHalfDamperSwitch", 0);
    EXPECT_EQ(graph.envelopeType(), CEnvelopeEdit::kAmplitudeEnvelope);
    EXPECT_EQ(graph.NumPoints(), 5);
    EXPECT_EQ(render(graph).pixelColor(inside).alpha(), 0);
}

TEST_F(EnvelopeEdit, ADrumDecayHeldAtItsMaximumRunsTheDecay1LevelToTheEdge)
{
    set("kAegDecay1Level", 64);
    CEnvelopeEdit graph;
    make(graph, CEnvelopeEdit::kAmplitudeEnvelope, amplitudeNames());
    // The type changes on a graph that is already bound, and the points must be rebuilt from the
    // same addresses without binding again.
    graph.setEnvelopeType(CEnvelopeEdit::kDrumAmplitudeEnvelope);
    ASSERT_EQ(graph.NumPoints(), 3);
    const QColor red(255, 0, 0);
    for (const int decay2 : {100, 127}) {
        SCOPED_TRACE(decay2);
        set("kAegDecay2Time", decay2);
        const QImage picture = render(graph);
        const auto& p = graph.points();
        EXPECT_EQ(p[0].screenY, 2);
        EXPECT_EQ(p[1].screenY, levelY(64));
        EXPECT_EQ(p[2].screenY, kHeight - 4);
        // Halfway between the last two points only their connecting line can colour the pixel. The
        // two checks below expect opposite results, so in either round one line must be present
        // and the other absent.
        const QPoint middle = (screenOf(p[1]) + screenOf(p[2])) / 2;
        const bool held = decay2 == 127;
        EXPECT_EQ(drawnNear(picture, middle, red), !held) << "the line to the last point";
        EXPECT_EQ(drawnNear(picture, {298, levelY(64)}, red), held) << "the decay 1 level to the edge";
    }
}

TEST_F(EnvelopeEdit, ShortAddressListsBuildOnlyCompletePoints)
{
    const QStringList pitch = envelopeNames(QStringLiteral("kPeg"));
    const QStringList amplitude = amplitudeNames();
    // Nine pitch names hold four pairs of time and level with one name left over, which makes no
    // point. Three amplitude names give the initial level alone plus the attack pair. The drum
    // type is all or nothing: five names give no point, six give three.
    const struct {
        CEnvelopeEdit::EnvType type;
        QStringList names;
        int points;
    } cases[] = {
        {CEnvelopeEdit::kFilterEnvelope, pitch.mid(0, 9), 4},
        {CEnvelopeEdit::kFilterEnvelope, pitch.mid(0, 1), 0},
        {CEnvelopeEdit::kAmplitudeEnvelope, amplitude.mid(0, 3) << amplitude.last(), 2},
        {CEnvelopeEdit::kAmplitudeEnvelope, QStringList{amplitude.last()}, 0},
        {CEnvelopeEdit::kDrumAmplitudeEnvelope, amplitude.mid(0, 5), 0},
        {CEnvelopeEdit::kDrumAmplitudeEnvelope, amplitude.mid(0, 6), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names.join(QLatin1Char(',')).toStdString());
        CEnvelopeEdit graph;
        make(graph, c.type, c.names);
        EXPECT_EQ(graph.NumPoints(), c.points);
        set("kHalfDamperSwitch", 1);
        // Nothing is compared after the switch is turned on; rendering and hovering just have to
        // cope with the missing entries. The switch is turned off again because the cases share
        // one memory.
        render(graph);
        moveTo(graph, {2, kHeight - 4});
        set("kHalfDamperSwitch", 0);
    }
}

// An envelope point dragged past its ends and back to the press point ends
// where the drag reading puts it, not where it started: in steps of two
// pixels, the hold time (0) leaves its range at -2 and is back from the end
// at -2, so the press point gives 2; the hold level (64) leaves it upwards
// at -64 (128) and is back from 127 at -64, so the press point gives 63.
TEST_F(EnvelopeEdit, ADragPastTheEndsAndBackEndsAsTheReadingGivesIt)
{
    set("kPegAttackTime", 60);
    set("kPegAttackLevel", 100);
    // The attack point was given other values first because by default it lies on the hold point
    // and would win the press. The assertion on drag point 0 below guards this.
    CEnvelopeEdit graph;
    make(graph, CEnvelopeEdit::kPitchEnvelope, envelopeNames(QStringLiteral("kPeg")));
    ASSERT_EQ(stored("kPegHoldTime"), 0);
    ASSERT_EQ(stored("kPegHoldLevel"), 64);
    const QPoint at = screenOf(graph.points()[0]);
    press(graph, at);
    ASSERT_EQ(graph.GetCurrentDragPoint(), 0);
    // The sideways offset stops at 10 pixels while the upward one runs on to 80, so time and level
    // leave their ranges at different moments.
    for (int d = 2; d <= 80; d += 2)
        moveTo(graph, at + QPoint(-std::min(d, 10), -d));
    EXPECT_EQ(stored("kPegHoldTime"), 0);
    EXPECT_EQ(stored("kPegHoldLevel"), 127);
    // On the way back the sideways offset stays at -10 until d has fallen to 10, so the time only
    // starts to recover during the last five moves.
    for (int d = 78; d >= 0; d -= 2)
        moveTo(graph, at + QPoint(-std::min(d, 10), -d));
    release(graph, at);
    EXPECT_EQ(stored("kPegHoldTime"), 2);
    EXPECT_EQ(stored("kPegHoldLevel"), 63);
}

TEST_F(EnvelopeEdit, TheAddressListIsThatOfThePointUnderThePointer)
{
    CEnvelopeEdit graph;
    make(graph, CEnvelopeEdit::kAmplitudeEnvelope, amplitudeNames());
    EXPECT_TRUE(graph.getAddressList().isEmpty());
    const auto params = [&] {
        QList<int> list;
        for (const IMemAPI::TSingleAddress& a : graph.getAddressList())
            list << a.param;
        return list;
    };
    // The three cases cover the kinds of point: one with just a level, one with a time and a
    // level, and one with just a time.
    const struct {
        int point;
        QList<int> params;
    } cases[] = {
        {0, {paramOf("kAegInitLevel")}},
        {2, {paramOf("kAegDecay1Time"), paramOf("kAegDecay1Level")}},
        {4, {paramOf("kAegReleaseTime")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        render(graph);
        moveTo(graph, screenOf(graph.points()[c.point]));
        EXPECT_EQ(graph.getHighLightPoint(), c.point);
        EXPECT_EQ(params(), c.params);
        // Parks the pointer in the top right corner, away from the points, so that the next case
        // has to find its own point.
        moveTo(graph, {300, 0});
    }
}

TEST_F(EnvelopeEdit, InAStackOfThreeOnlyTheTopGraphTakesTheMouse)
{
    QFrame frame;
    frame.resize(301, 80);
    // The frame owns the graphs and deletes them. Later siblings lie above earlier ones, so
    // stack[2] is on top.
    CEnvelopeEdit* stack[3] = {new CEnvelopeEdit(&frame), new CEnvelopeEdit(&frame), new CEnvelopeEdit(&frame)};
    const CEnvelopeEdit::EnvType types[3] = {CEnvelopeEdit::kPitchEnvelope, CEnvelopeEdit::kAmplitudeEnvelope,
                                             CEnvelopeEdit::kFilterEnvelope};
    const QStringList names[3] = {envelopeNames(QStringLiteral("kPeg")), amplitudeNames(),
                                  envelopeNames(QStringLiteral("kFeg"))};
    for (int i = 0; i < 3; ++i) {
        // In the order of the form's properties.
        stack[i]->setIsShowHideHandle(i != 2);
        shape(*stack[i]);
        stack[i]->setShowHideHandle(false);
        stack[i]->setEnvelopeType(types[i]);
        stack[i]->setNamedAddress(elementAddress(names[i]));
    }
    // One bind on the frame covers the three graphs. The window must be exposed before mouse
    // events are sent to its handle, and pending events are drained before the graphs are
    // rendered.
    memory->bindWidgetTree(&frame, 0, -1, -1);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    drain();
    for (CEnvelopeEdit* graph : stack)
        render(*graph);
    EXPECT_EQ(stack[0]->lineColor().alpha(), 150);
    // The loop called setShowHideHandle(false) on this graph too. It still reports true because it
    // is the one that was given setIsShowHideHandle(false).
    EXPECT_TRUE(stack[2]->showHideHandle());

    // The pitch and filter attack points lie on each other (and on the
    // hold points, which the later attack point wins over).
    const QPoint at = screenOf(stack[2]->points()[1]);
    ASSERT_EQ(at, screenOf(stack[0]->points()[1]));
    // The events go to the window and not to a graph, so Qt itself chooses the receiving widget.
    // The graphs start at the frame's origin, so their coordinates serve as window coordinates.
    // Moving 20 down takes the filter level from 64 to 44; had the pitch graph received the drag,
    // its level would have changed as well.
    QTest::mousePress(frame.windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseMove(frame.windowHandle(), at + QPoint(0, 20));
    QTest::mouseRelease(frame.windowHandle(), Qt::LeftButton, {}, at + QPoint(0, 20));
    drain();
    EXPECT_EQ(stored("kFegAttackLevel"), 44);
    EXPECT_EQ(stored("kPegAttackLevel"), 64);
    EXPECT_EQ(stored("kAegAttackLevel"), 127);
}

} // namespace
