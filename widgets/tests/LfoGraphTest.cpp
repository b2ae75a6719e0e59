/*
 * Checks an LFO graph widget: its built-in wave tables, the slots that choose wave, speed and
 * phase, the dragging of its time handles, and the polyline it draws. Most tests call make, which
 * lays out the graph, binds it to the parameter memory and renders it, then change state through
 * slots and read the result from wavePolyline, points or the stored parameters. Table entries run
 * from -256 to 256 and are drawn up to 20 pixels either side of the centre line, so tests move
 * between table values and screen rows.
 */
#include "GraphTesting.h"
#include "PropertyTable.h"
#include "widgets/CCommonLFO.h"

#include <QTest>

using namespace GraphTesting;

namespace {

constexpr int kHeight = 77;
// Integer division gives row 38, so a full-scale wave spans rows 18 to 58.
constexpr int kCentre = kHeight / 2;

class LfoGraph : public GraphMemoryFixture {
protected:
    // Leaves the graph bound and rendered, so callers can read points and polylines at once.
    // Values a test wants at binding time must be stored before this call.
    void make(CCommonLFO& graph, CCommonLFO::HANDLEMODE handles)
    {
        graph.setGeometry(0, 0, 301, 80);
        graph.setGraphRect(QRect(0, 0, 301, kHeight));
        graph.setIsShowHideHandle(false);
        graph.setLrCursorPixmap(cursorStrip(3));
        graph.setLrCursorPixmapCount(3);
        graph.setHandleCount(handles);
        const QStringList all{"kLfoDelayTime", "kLfoFadeInTime", "kLfoHoldTime", "kLfoFadeOutTime"};
        // The handle mode doubles as a count: with two handles just the delay and fade-in names
        // are bound, with four the whole list.
        graph.setNamedAddress(elementAddress(all.mid(0, handles)));
        bind(graph);
        render(graph);
    }
};

TEST(LfoWaves, TablesFollowTheirFormulasAtTheCorners)
{
    const struct {
        int type;
        int i;
        int entry;
    } cases[] = {
        {0, 0, 0},      {0, 64, 256},   {0, 192, -256}, {0, 255, -4},    {1, 128, 256},  {1, 255, 2},
        {2, 44, 44},    {2, 45, 46},    {2, 255, 256},  {3, 255, -256},  {4, 63, 256},   {4, 64, -256},
        {5, 84, 256},   {5, 85, -256},  {8, 191, 256},  {8, 192, -256},  {9, 32, 256},   {9, 96, 256},
        {9, 160, -256}, {9, 224, -256}, {9, 255, -8},   {13, 128, -256}, {13, 129, 254}, {14, 64, -256},
        {10, 0, 25},    {10, 7, -219},  {11, 0, -177},  {11, 7, -219},   {12, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "," << c.i);
        // A null table must end the test here, because the next line dereferences it.
        ASSERT_NE(CCommonLFO::builtInTable(c.type), nullptr);
        EXPECT_EQ((*CCommonLFO::builtInTable(c.type))[c.i], c.entry);
    }
    const int given10[] = {25, 111, 183, 76, 182, 25, -22, -219};
    const int given11[] = {-177, 250, -183, 76, -182, 225, -122, -219};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ((*CCommonLFO::builtInTable(10))[i], given10[i]);
        EXPECT_EQ((*CCommonLFO::builtInTable(11))[i], given11[i]);
    }
    for (const int type : {10, 11})
        for (const int entry : *CCommonLFO::builtInTable(type))
            EXPECT_TRUE(entry >= -252 && entry <= 255) << entry;
    // Types outside 0 to 14 yield a null pointer, so callers have to test the result before
    // indexing.
    EXPECT_EQ(CCommonLFO::builtInTable(15), nullptr);
    EXPECT_EQ(CCommonLFO::builtInTable(-1), nullptr);
}

TEST_F(LfoGraph, HasItsPropertiesAndSlots)
{
    CCommonLFO graph;
    EXPECT_EQ(graph.handleCount(), CCommonLFO::k4Handle);
    EXPECT_EQ(graph.lfoLineColor(), QColor(204, 102, 0));
    WidgetTesting::expectProperties(
        graph, {
                   {"handleCount", "CCommonLFO::HANDLEMODE", true, nullptr, QVariant::fromValue(CCommonLFO::k2Handle)},
                   {"lfoLineColor", "QColor", true, nullptr, QColor(1, 2, 3)},
               });
    // The list is compared whole, so an extra slot or a different order fails as well as an absent
    // one.
    EXPECT_EQ(ownSlots(graph),
              (QStringList{"changeWave(int)", "changeInterval(int)", "changePhase(int)", "changePlaymode(int)",
                           "userValues(QList<int>&)", "userSlope(int)", "userStep(int)", "graphUpdate()",
                           "changeSpeed(bool)", "changeTempoSpeed(int)"}));
}

TEST_F(LfoGraph, SpeedAndWaveSlotsFollowTheirRules)
{
    CCommonLFO graph;
    make(graph, CCommonLFO::k4Handle);
    // Accepted tempo speeds run from 5 to 24; the values just outside leave the interval at its
    // initial 1. Within the range, 5 gives 32, 8 gives 8 and 24 gives 1.
    graph.changeTempoSpeed(4);
    graph.changeTempoSpeed(25);
    EXPECT_EQ(graph.interval(), 1.0f) << "out of range: nothing";
    graph.changeSpeed(true);
    EXPECT_EQ(graph.interval(), 1.0f) << "no tempo speed yet: unchanged";
    graph.changeTempoSpeed(5);
    EXPECT_EQ(graph.interval(), 32.0f);
    graph.changeTempoSpeed(24);
    EXPECT_EQ(graph.interval(), 1.0f);
    graph.changeTempoSpeed(8);
    graph.setTempoSyncState(true);
    graph.changeInterval(3);
    EXPECT_EQ(graph.interval(), 8.0f) << "free speed ignored under tempo sync";
    graph.setTempoSyncState(false);
    // Moves the interval away from 8 first, so that the 8 found after changeSpeed must come from
    // the remembered tempo speed and not from a leftover value.
    graph.changeInterval(3);
    graph.changeSpeed(true);
    EXPECT_EQ(graph.interval(), 8.0f) << "computed again from the tempo speed";

    graph.changePhase(3);
    EXPECT_EQ(graph.phaseOffset(), 127);
    // An unknown phase number falls back to offset 0, unlike an unknown tempo speed, which is
    // ignored.
    graph.changePhase(9);
    EXPECT_EQ(graph.phaseOffset(), 0);
    graph.userStep(9);
    EXPECT_EQ(graph.userStepCount(), 16);

    CCommonLFO element;
    make(element, CCommonLFO::k2Handle);
    // With two handles the wave number is translated: 1 selects type 14 and 2 selects type 6. A
    // number with no translation, such as 3, changes nothing.
    element.changeWave(1);
    EXPECT_EQ(element.waveType(), 14);
    element.changeWave(3);
    EXPECT_EQ(element.waveType(), 14) << "keeps the previous wave";
    element.changeWave(2);
    EXPECT_EQ(element.waveType(), 6);
}

TEST_F(LfoGraph, AnEndlessHoldDropsTheFadeOutAndRunsToTheEdge)
{
    set("kLfoHoldTime", 100);
    set("kLfoFadeOutTime", 60);
    CCommonLFO graph;
    make(graph, CCommonLFO::k4Handle);
    ASSERT_EQ(graph.NumPoints(), 4);
    graph.changeWave(0);
    render(graph);
    QPolygon wave = graph.wavePolyline();
    // Being less than x + 1 allows the last point to sit on the fourth handle's own column but not
    // beyond it.
    EXPECT_LT(wave.last().x(), graph.points()[3].screenX + 1) << "the fade-out ends the wave";

    const QPoint at = screenOf(graph.points()[2]);
    press(graph, at);
    // Starting from 100, the drag takes the hold time to 127, the value that means an endless
    // hold. That removes the fade-out handle while the mouse button is still down, so the point
    // list shrinks during the drag.
    moveTo(graph, at + QPoint(40, 0));
    EXPECT_EQ(stored("kLfoHoldTime"), 127);
    EXPECT_EQ(graph.NumPoints(), 3) << "no fade-out handle";
    EXPECT_EQ(graph.handleCount(), CCommonLFO::k3Handle);
    render(graph);
    EXPECT_EQ(graph.valueText(graph.points()[2]), QStringLiteral("HOLD"));
    release(graph, at + QPoint(40, 0));
    EXPECT_TRUE(graph.valueText(graph.points()[2]).isEmpty()) << "no text while not dragged";

    wave = graph.wavePolyline();
    ASSERT_FALSE(wave.isEmpty());
    EXPECT_GE(wave.last().x(), 299) << "to the right edge";
    // Screen y grows downwards, so the highest crest is the smallest y. Columns up to the second
    // handle are left out because the fade-in still scales the wave there.
    int highest = kCentre;
    int lowest = kCentre;
    for (const QPoint& p : wave)
        if (p.x() > graph.points()[1].screenX) {
            highest = std::min(highest, p.y());
            lowest = std::max(lowest, p.y());
        }
    EXPECT_EQ(highest, kCentre - 20) << "full amplitude";
    EXPECT_EQ(lowest, kCentre + 20);

    set("kLfoHoldTime", 50);
    EXPECT_EQ(graph.NumPoints(), 4) << "the fade-out comes back";

    set("kLfoHoldTime", 127);
    ASSERT_EQ(graph.NumPoints(), 3);
    // The reset also reaches the fade-out, whose stored value was 60, although its handle is
    // hidden at this moment.
    graph.process(nullptr, 1, 0);
    EXPECT_EQ(stored("kLfoHoldTime"), 127) << "the default";
    EXPECT_EQ(stored("kLfoFadeOutTime"), 0) << "a reset covers the fade-out again";
}

TEST_F(LfoGraph, PlayModeOneHoldsTheEndValue)
{
    const struct {
        int wave;
        int phase;
        int heldEntry;
    } cases[] = {{2, 0, 255}, {0, 0, 0}, {9, 0, 0}, {2, 3, 255}, {13, 0, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wave);
        CCommonLFO graph;
        make(graph, CCommonLFO::k2Handle);
        // Must come before changeWave: with two handles the wave number would be translated and 9
        // or 13 would not be selected directly.
        graph.setHandleCount(CCommonLFO::k4Handle); // any wave
        graph.changeWave(c.wave);
        graph.changePhase(c.phase);
        graph.changeInterval(8); // a cycle of 64 pixels
        graph.changePlaymode(1);
        render(graph);
        CCommonLFO::WaveTable table{};
        CCommonLFO::WaveTable hold{};
        graph.selectCreateTable(table, hold);
        const int held = table[static_cast<std::size_t>(c.heldEntry)];
        EXPECT_EQ(hold[100], held);
        // The cast drops the fraction after the half has been added: a held 256 gives 38.5 - 20 =
        // 18.5, so row 18, and a held 0 gives row 38.
        const int y = static_cast<int>(kCentre + 0.5 - held / 256.0 * 20);
        const QPolygon wave = graph.wavePolyline();
        // Columns beyond 72 lie past the single 64-pixel cycle, so every point there must be on
        // the held row.
        for (const QPoint& p : wave)
            if (p.x() > 2 + 70)
                EXPECT_EQ(p.y(), y) << p.x();
    }
}

TEST_F(LfoGraph, NoWaveIsAFlatCentreLineAndPulsesKeepTheirEdges)
{
    CCommonLFO graph;
    make(graph, CCommonLFO::k2Handle);
    // No wave has been chosen yet, and the graph still returns a line rather than an empty
    // polygon.
    QPolygon wave = graph.wavePolyline();
    ASSERT_FALSE(wave.isEmpty());
    for (const QPoint& p : wave)
        EXPECT_EQ(p.y(), kCentre);

    graph.changeWave(2); // the pulse of N = 128 on two handles
    graph.changeInterval(20);
    wave = graph.wavePolyline();
    bool edge = false;
    // A full swing from row 18 to row 58 is 40 pixels; asking for 39 leaves one for rounding. A
    // slanted edge fails because the two points would differ in x.
    for (int i = 1; i < wave.size(); ++i)
        edge = edge || (wave[i].x() == wave[i - 1].x() && std::abs(wave[i].y() - wave[i - 1].y()) >= 39);
    EXPECT_TRUE(edge) << "a vertical edge at one x";

    graph.changeInterval(1000); // longer than any cycle: still ends
    EXPECT_FALSE(graph.wavePolyline().isEmpty());
    graph.changeWave(99);
    graph.setHandleCount(CCommonLFO::k4Handle);
    // Selected again because the wave number is interpreted according to the handle count, which
    // has just changed.
    graph.changeWave(99);
    graph.changeInterval(2);
    for (const QPoint& p : graph.wavePolyline())
        EXPECT_EQ(p.y(), kCentre) << "an unknown wave has no table";
}

TEST_F(LfoGraph, TheColumnPredicatesFollowTheirDefinitions)
{
    CCommonLFO graph;
    make(graph, CCommonLFO::k4Handle);
    // The user wave with slope 0 ends a step on every sixteenth column
    // while the interval is below 20; any other wave is always true then.
    const struct {
        int wave;
        int slope;
        int interval;
        int i;
        bool expected;
    } users[] = {
        {12, 0, 20, 15, false}, {12, 0, 20, 255, false}, {0, 0, 20, 3, false}, {12, 0, 19, 15, true},
        {12, 0, 19, 16, false}, {12, 0, 19, 255, true},  {12, 0, 1, 31, true}, {12, 0, 1, 0, false},
        {12, 2, 1, 16, true},   {0, 0, 1, 16, true},     {6, 0, 19, 0, true},
    };
    // One graph serves all rows, so each row sets wave, slope and interval before asking. With
    // slope 0, columns 15, 31 and 255 end a step, being 15 modulo 16, while 0 and 16 do not.
    for (const auto& c : users) {
        SCOPED_TRACE(testing::Message() << c.wave << "/" << c.slope << "/" << c.interval << "/" << c.i);
        graph.changeWave(c.wave);
        graph.userSlope(c.slope);
        graph.changeInterval(c.interval);
        EXPECT_EQ(graph.isForUserLfoChecker(c.i), c.expected);
    }

    // A pulse wave's jump between 256 and -256 is drawn at one x.
    CCommonLFO::WaveTable table{};
    // Entries 10, 20 and 254 start full jumps; 30 to 31 is a drop of 1 and must not count as one.
    // Entry 0 is set to 256 against -256 at 255, yet column 255 is expected to advance: the check
    // does not wrap round to the start.
    table[10] = 256;
    table[11] = -256;
    table[20] = -256;
    table[21] = 256;
    table[30] = 256;
    table[31] = 255;
    table[254] = 256;
    table[255] = -256;
    table[0] = 256;
    const struct {
        int wave;
        int i;
        bool expected;
    } columns[] = {
        {4, 10, false}, {5, 20, false}, {8, 10, false}, {6, 20, false}, {7, 254, false}, {4, 30, true},
        {8, 12, true},  {4, 255, true}, {3, 10, true},  {9, 20, true},  {0, 10, true},   {12, 20, true},
    };
    for (const auto& c : columns) {
        SCOPED_TRACE(testing::Message() << c.wave << "/" << c.i);
        graph.changeWave(c.wave);
        EXPECT_EQ(graph.isXCountInc(&table, c.i), c.expected);
    }
    // The comma expression selects the wave first and then tests the predicate, so both a pulse
    // and a wave that otherwise advances are tried.
    for (const int wave : {0, 6})
        EXPECT_FALSE((graph.changeWave(wave), graph.isXCountInc(nullptr, 10))) << "no table";
}

TEST_F(LfoGraph, ABurstOfUserValuesRedrawsOnce)
{
    CCommonLFO graph;
    make(graph, CCommonLFO::k4Handle);
    // Values 0 to 127 are mapped onto the table scale: 127 becomes 256, 63 becomes 0 and 0 becomes
    // -256.
    QList<int> values(16, 63);
    values[0] = 127;
    values[1] = 0;
    for (int i = 0; i < 5; ++i)
        graph.userValues(values);
    // The five calls share one pending update, which runs from the event loop; the count of 1
    // below is therefore read after waiting for it.
    EXPECT_TRUE(graph.graphUpdatePending());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !graph.graphUpdatePending(); }));
    EXPECT_EQ(graph.graphUpdateCount(), 1);
    EXPECT_EQ(graph.userValueList().mid(0, 3), (QList<int>{256, -256, 0}));

    QList<int> tooLong(40, 127);
    // The slot takes a non-const reference, hence a named list. Entries past the sixteenth are
    // dropped.
    graph.userValues(tooLong);
    EXPECT_EQ(graph.userValueList().size(), 16);
    graph.userStep(0); // two steps
    graph.userSlope(3);
    graph.changeWave(12);
    CCommonLFO::WaveTable table{};
    graph.createUserTable(table);
    EXPECT_EQ(table[0], 256);
    // Two steps share 256 columns, so the second begins at 128. It reads 256 because the list
    // above filled every user value with 127.
    EXPECT_EQ(table[128], 256) << "second step";
}

} // namespace
