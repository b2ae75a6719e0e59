/*
 * Checks CPluralSliders, one widget that draws and handles a row of sliders, each paired by index
 * with an address. The fixture registers sixteen step parameters and lays out the row; bind() ties
 * them together and loads the values. Input comes as mouse, wheel and key events, as preset calls,
 * or as memory writes followed by drain(), and results are read both from the widget and from the
 * memory. SnapshotMemory counts undo snapshots, and KeyPage, the parent, counts the keys the row
 * passes on. The expected numbers follow from the geometry set in the constructor.
 */
#include "PropertyTable.h"
#include "WidgetMemory.h"

#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/TParamInfo.h"
#include "widgets/CPluralSliders.h"

#include <QBuffer>
#include <QDataStream>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>

using namespace WidgetTesting;

namespace {

// Slider i is stored at parameter 40 + i, so the row takes 40 to 55 and a test that adds a
// parameter has to stay clear of these.
constexpr std::int16_t kFirstStep = 40;
// Step 2 has a narrower range than the others.
constexpr int kNarrowMin = 5;
constexpr int kNarrowMax = 100;

class SnapshotMemory : public InformingMemory {
public:
    std::int32_t MAPI_addUndoSnapshot(TMemProxy*) override
    {
        ++snapshots;
        return 0;
    }
    int snapshots = 0;
};

// Qt hands a key press that a child leaves unaccepted to its parent, so this count shows which
// keys the row did not use.
class KeyPage : public QWidget {
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

QString addresses(int count)
{
    QStringList parts;
    // Address names count from 1 while sliders count from 0: slider 0 is kStep1, and slider 1, the
    // narrow one, is kStep2.
    for (int i = 1; i <= count; ++i)
        parts.append(QStringLiteral("FEkPart/kStep%1").arg(i));
    return parts.join(QLatin1Char(';'));
}

// The part LFO page's row: 16 sliders 11 x 133 from x 9, 18 apart, a travel
// of 127 pixels, a knob 7 high, flipped, range 0..127.
class PluralSliders : public ::testing::Test {
protected:
    PluralSliders()
    {
        for (int i = 0; i < 16; ++i) {
            const bool narrow = i == 1;
            memory->addParameter({QStringLiteral("kPart/kStep%1").arg(i + 1),
                                  kPartBlock,
                                  static_cast<std::int16_t>(kFirstStep + i),
                                  16,
                                  narrow ? kNarrowMin : 0,
                                  narrow ? kNarrowMax : 127,
                                  64,
                                  {},
                                  {},
                                  QStringLiteral("Part")});
        }
        page.resize(500, 200);
        row = new CPluralSliders(&page);
        // The last slider covers x 444 to 454, so a width of 465 holds the whole row.
        row->setGeometry(0, 0, 465, 133);
        row->setSliderRect(QRect(0, 0, 11, 133));
        row->setUndoEnable(true);
        row->setSliderCount(16);
        row->setStartSliderPoint(QPoint(9, 0));
        row->setSliderRange(QRect(0, 0, 11, 127));
        row->setKnobSlider(QRect(0, 0, 11, 7));
        row->setFlipValues(true);
        row->setMinValue(0);
        row->setMaxValue(127);
        // The interval is the gap between two sliders, not the step: 11 + 18 puts their left edges
        // 29 apart, at 9, 38, 67 and so on.
        row->setSliderInterval(18);
    }
    void bind(int count = 16)
    {
        // A count below 16 leaves the remaining sliders without an address, which the test for
        // mismatched counts makes use of.
        row->setNamedAddress(addresses(count));
        memory->bindWidgetTree(&page, 0, -1, -1);
        page.show();
        // As a page does once its part is bound.
        row->valueChange(false);
        drain();
    }
    int stored(int slider) const
    {
        return memory->MAPI_getIndParam(kPartBlock, static_cast<std::int16_t>(kFirstStep + slider), 0);
    }
    QList<int> allStored() const
    {
        QList<int> out;
        for (int i = 0; i < 16; ++i)
            out.append(stored(i));
        return out;
    }
    // Acts as another writer to the memory. The row hears of it by notification, so a test calls
    // drain() before it looks at the widget.
    void write(int slider, int value)
    {
        memory->MAPI_setIndParam(kPartBlock, static_cast<std::int16_t>(kFirstStep + slider), 0, value, 0xFFFFFFFFu,
                                 IMemAPI::ePostNotify);
    }
    // Left edge plus half the width of 11: centre(2) = 9 + 58 + 5 = 72.
    static int centre(int slider) { return 9 + slider * 29 + 5; }
    void mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        // The row sits at (0, 0) in the page, so the same point serves as local and as window
        // position.
        QMouseEvent event(type, QPointF(at), QPointF(at), QPointF(row->mapToGlobal(at)), button, buttons, modifiers);
        QCoreApplication::sendEvent(row, &event);
    }
    static void drain()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    QImage render()
    {
        // Buffering is switched on before the flush so that the picture ends up in the pixmap
        // returned here. Pixels nothing was drawn on stay transparent, which the drawing test
        // relies on.
        row->setDoubleBufferUpdate(true);
        row->flushErasePixmap(true);
        return row->doubleBufferPixmap().toImage();
    }

    // Comes before the page so that the row, deleted with the page, goes while its memory still
    // exists.
    std::unique_ptr<SnapshotMemory> memory = std::make_unique<SnapshotMemory>();
    KeyPage page;
    CPluralSliders* row = nullptr;
};

TEST_F(PluralSliders, CarriesItsDesignerPropertiesSignalsAndSlots)
{
    CPluralSliders plain;
    expectBoundWidgetFace(plain);
    expectProperties(plain, {
                                {"minValue", "int", true, nullptr, -64},
                                {"maxValue", "int", true, nullptr, 63},
                                {"lineStep", "int", true, nullptr, 2},
                                {"pageStep", "int", true, nullptr, 8},
                                {"sliderCount", "int", true, nullptr, 10},
                                {"sliderInterval", "int", true, nullptr, 18},
                                {"sliderImage", "QPixmap", true, nullptr, {}},
                                {"sliderBackImage", "QPixmap", true, nullptr, {}},
                                {"lineColor", "QColor", true, nullptr, QColor(255, 102, 102)},
                                {"firstAuxLineColor", "QColor", true, nullptr, QColor(153, 102, 102)},
                                {"startSliderPoint", "QPoint", true, nullptr, QPoint(9, 0)},
                                {"sliderRect", "QRect", true, nullptr, QRect(0, 0, 11, 133)},
                                {"sliderRange", "QRect", true, nullptr, QRect(0, 0, 11, 127)},
                                {"knobSlider", "QRect", true, nullptr, QRect(0, 0, 11, 7)},
                                {"flipValues", "bool", true, nullptr, true},
                                {"isDrawAuxiliaryLine", "bool", true, nullptr, false},
                                {"sliderSlope", "CPluralSliders::SLIDERSLOPE", true, nullptr,
                                 QVariant::fromValue(CPluralSliders::kUpandDown)},
                            });
    // A second, untouched widget, since expectProperties has overwritten the defaults of the
    // first.
    CPluralSliders fresh;
    EXPECT_EQ(fresh.lineColor(), QColor(255, 153, 0));
    EXPECT_EQ(fresh.firstAuxLineColor(), QColor(153, 51, 0));
    EXPECT_EQ(fresh.sliderSlope(), CPluralSliders::kOff);
    EXPECT_TRUE(fresh.isDrawAuxiliaryLine());
    EXPECT_EQ(fresh.focusPolicy(), Qt::ClickFocus);
    EXPECT_TRUE(fresh.hasMouseTracking());
    const QMetaObject* meta = fresh.metaObject();
    for (const char* signal : {"sliderValueChanged(QList<int>&)", "slopeChanged(int)", "stepChanged(int)"})
        EXPECT_GE(meta->indexOfSignal(signal), 0) << signal;
    for (const char* slot :
         {"valueChange(bool)", "valueChange()", "sliderRandom()", "sliderStepChange(int)", "sliderSlopeChange(int)",
          "sliderAll63()", "sliderDefault()", "sliderAllMinus64()", "sliderSawup()", "sliderSawdown()",
          "sliderEvenstep()", "sliderOddstep()", "sliderUpdate()"})
        EXPECT_GE(meta->indexOfSlot(slot), 0) << slot;
    struct Step {
        int type;
        int count;
    };
    // Types 0 to 6 select the counts 2 to 16, and a type outside them, here -1, falls back to 16.
    for (const Step& s :
         {Step{0, 2}, Step{1, 3}, Step{2, 4}, Step{3, 6}, Step{4, 8}, Step{5, 12}, Step{6, 16}, Step{-1, 16}})
        EXPECT_EQ(CPluralSliders::getSliderCount(s.type), s.count) << s.type;
}

TEST_F(PluralSliders, TheLayoutPlacesSlidersAndTheirHitAreas)
{
    bind();
    ASSERT_EQ(row->sliderRects().size(), 16);
    // Built from two corner points, both inclusive: 9 to 19 is 11 pixels wide and 0 to 132 is 133
    // high.
    EXPECT_EQ(row->sliderRects().at(0), QRect(QPoint(9, 0), QPoint(19, 132)));
    EXPECT_EQ(row->sliderRects().at(1), QRect(QPoint(38, 0), QPoint(48, 132)));
    EXPECT_EQ(row->hitRects().at(0).left(), 0);
    // Half of the 18 pixel gap, x 20 to 28, belongs to the slider on its left.
    EXPECT_EQ(row->hitRects().at(0).right(), 28);
    // Gaps and sliders alternate: 33 domains for 16 sliders.
    EXPECT_EQ(row->domains().size(), 33);
    // Odd domains are sliders and even ones gaps, with a gap at each end: 16 + 17 = 33.
    EXPECT_EQ(row->domains().at(1).left(), 9);
    EXPECT_EQ(row->domains().at(2).left(), 20);
    EXPECT_EQ(row->sliderValues(), QList<int>(16, 64));
}

TEST_F(PluralSliders, APressSetsTheSliderUnderItFlipped)
{
    bind();
    mouse(QEvent::MouseButtonPress, {centre(0), 3});
    // The knob is centred on the pointer and is 7 high, so 3 pixels come off y before it is
    // flipped: value = 127 - (y - 3), or 130 - y. Thus y 3 gives 127 and y 130 gives 0.
    mouse(QEvent::MouseButtonRelease, {centre(0), 3});
    EXPECT_EQ(stored(0), 127);
    mouse(QEvent::MouseButtonPress, {centre(0), 130});
    mouse(QEvent::MouseButtonRelease, {centre(0), 130});
    EXPECT_EQ(stored(0), 0);
    // The hit area reaches into the gaps on both sides.
    mouse(QEvent::MouseButtonPress, {28, 3});
    mouse(QEvent::MouseButtonRelease, {28, 3});
    EXPECT_EQ(stored(0), 127);
    // x 28 is the last column of slider 0's hit area, so its neighbour keeps the default value.
    EXPECT_EQ(stored(1), 64);
}

TEST_F(PluralSliders, AFlippedRangeBelowZeroStaysInRange)
{
    row->setMinValue(-64);
    row->setMaxValue(63);
    // Parameter 70 lies outside the sixteen steps, so the new range does not clash with a
    // registered one.
    memory->addParameter(
        {QStringLiteral("kPart/kBand"), kPartBlock, 70, 16, -64, 63, 0, {}, {}, QStringLiteral("Part")});
    row->setSliderCount(1);
    row->setNamedAddress(QStringLiteral("FEkPart/kBand"));
    memory->bindWidgetTree(&page, 0, -1, -1);
    page.show();
    mouse(QEvent::MouseButtonPress, {centre(0), 3});
    // With a top of 63 the value is 66 - y: y 3 gives 63 and y 130 gives -64.
    EXPECT_EQ(row->sliderValues().at(0), 63);
    mouse(QEvent::MouseButtonPress, {centre(0), 130});
    EXPECT_EQ(row->sliderValues().at(0), -64);
    EXPECT_EQ(memory->MAPI_getIndParam(kPartBlock, 70, 0), -64);
}

TEST_F(PluralSliders, AFastDragSetsTheSkippedSlidersOnTheLine)
{
    bind();
    // One move covers four slider steps. The centres lie at x 72, 101, 130, 159 and 188, where the
    // line has y 20, 45, 70, 95 and 120; 130 - y then gives 110, 85, 60, 35 and 10. The 64 at each
    // end are sliders 1 and 7, which must stay untouched.
    mouse(QEvent::MouseButtonPress, {centre(2), 20});
    mouse(QEvent::MouseMove, {centre(6), 120});
    mouse(QEvent::MouseButtonRelease, {centre(6), 120});
    // y at each centre on the line from (72, 20) to (188, 120), knob centred.
    EXPECT_EQ(allStored().mid(1, 7), QList<int>({64, 110, 85, 60, 35, 10, 64}));
}

TEST_F(PluralSliders, AShiftLineAppliesOnReleaseAcrossTwoSliders)
{
    bind();
    mouse(QEvent::MouseButtonPress, {centre(3), 30}, Qt::ShiftModifier);
    // The first small move matters to the result: a line from (102, 30) to (130, 60) has y of
    // about 28.9 at slider 3's centre, x 101, which agrees with the 101 expected after release. A
    // line starting at the press point would give 100.
    mouse(QEvent::MouseMove, {centre(3) + 1, 30}, Qt::ShiftModifier);
    mouse(QEvent::MouseMove, {centre(4), 60}, Qt::ShiftModifier);
    EXPECT_TRUE(row->lineMode());
    // While the button is down the line is a preview, and both parameters keep their old value.
    EXPECT_EQ(stored(3), 64);
    EXPECT_EQ(stored(4), 64);
    mouse(QEvent::MouseButtonRelease, {centre(4), 60}, Qt::ShiftModifier);
    EXPECT_EQ(stored(3), 101);
    EXPECT_EQ(stored(4), 70);

    // Starting and ending over the same slider: nothing.
    memory->clearWrites();
    mouse(QEvent::MouseButtonPress, {centre(7), 30}, Qt::ShiftModifier);
    mouse(QEvent::MouseMove, {centre(7) + 1, 30}, Qt::ShiftModifier);
    // Three pixels to the side is still inside slider 7, so however far the pointer went down, the
    // release has no second slider to draw the line to.
    mouse(QEvent::MouseMove, {centre(7) + 3, 90}, Qt::ShiftModifier);
    mouse(QEvent::MouseButtonRelease, {centre(7) + 3, 90}, Qt::ShiftModifier);
    EXPECT_TRUE(memory->writes().isEmpty());
}

TEST_F(PluralSliders, PresetsFillEverySliderWithOneUndoSnapshot)
{
    bind();
    using Preset = void (*)(CPluralSliders&);
    // The expected list has sixteen values even when fewer steps are in use, because a preset also
    // fills the sliders beyond the count.
    struct Case {
        const char* name;
        Preset preset;
        int steps;
        QList<int> values;
    };
    const int lo = kNarrowMin;
    const int hi = kNarrowMax;
    // A saw spreads the range over the steps and rounds to the nearest value: with 6 steps that is
    // i * 127 / 5, so 25.4 becomes 25 and 50.8 becomes 51. Sliders past the last step repeat the
    // end value, 127 going up and 0 going down. Slider 1 is held to its own range, so a maximum
    // gives it 100 and a minimum 5.
    const Case cases[] = {
        {"saw up", [](CPluralSliders& r) { r.sliderSawup(); }, 6,
         QList<int>({0, 25, 51, 76, 102, 127}) + QList<int>(10, 127)},
        {"saw up",
         [](CPluralSliders& r) { r.sliderSawup(); },
         16,
         {0, 8, 17, 25, 34, 42, 51, 59, 68, 76, 85, 93, 102, 110, 119, 127}},
        {"saw down", [](CPluralSliders& r) { r.sliderSawdown(); }, 4, QList<int>({127, 85, 42, 0}) + QList<int>(12, 0)},
        {"default", [](CPluralSliders& r) { r.sliderDefault(); }, 16, QList<int>(16, 64)},
        {"all maximum", [](CPluralSliders& r) { r.sliderAll63(); }, 16, QList<int>({127, hi}) + QList<int>(14, 127)},
        {"all minimum", [](CPluralSliders& r) { r.sliderAllMinus64(); }, 16, QList<int>({0, lo}) + QList<int>(14, 0)},
        {"even step",
         [](CPluralSliders& r) { r.sliderEvenstep(); },
         16,
         {127, lo, 127, 0, 127, 0, 127, 0, 127, 0, 127, 0, 127, 0, 127, 0}},
        {"odd step",
         [](CPluralSliders& r) { r.sliderOddstep(); },
         16,
         {0, hi, 0, 127, 0, 127, 0, 127, 0, 127, 0, 127, 0, 127, 0, 127}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.steps);
        row->setSliderCount(c.steps);
        // Taken anew for each case: sixteen values are written, but they must form a single undo
        // step.
        const int snapshots = memory->snapshots;
        c.preset(*row);
        EXPECT_EQ(row->sliderValues(), c.values);
        EXPECT_EQ(allStored(), c.values);
        EXPECT_EQ(memory->snapshots, snapshots + 1);
    }
    // No snapshot without undo, or while the widget is marked disabled.
    const int snapshots = memory->snapshots;
    row->setDisabledUI(true);
    row->sliderDefault();
    // Enabled again before undo is switched off, so that each of the two calls tests one condition
    // by itself.
    row->setDisabledUI(false);
    row->setUndoEnable(false);
    row->sliderDefault();
    EXPECT_EQ(memory->snapshots, snapshots);
}

TEST_F(PluralSliders, RandomStaysInRangeAndReportsItsSlope)
{
    bind();
    QSignalSpy slopes(row, &CPluralSliders::slopeChanged);
    for (std::uint32_t seed : {1u, 7u, 12345u}) {
        // Fixed seeds make a failure repeatable.
        row->seedRandom(seed);
        row->sliderRandom();
        for (int i = 0; i < 16; ++i) {
            // Slider 1 has to respect its narrower range even though the row as a whole spans 0 to
            // 127.
            const int lo = i == 1 ? kNarrowMin : 0;
            const int hi = i == 1 ? kNarrowMax : 127;
            EXPECT_GE(stored(i), lo) << i;
            EXPECT_LE(stored(i), hi) << i;
        }
        ASSERT_FALSE(slopes.isEmpty());
        EXPECT_EQ(slopes.last().at(0).toInt(), row->sliderSlope());
    }
    // One slope report for each of the three random fills.
    EXPECT_EQ(slopes.size(), 3);
}

TEST_F(PluralSliders, NotifiersBringValuesInPairedByIndex)
{
    bind();
    QList<int> reported;
    // The signal passes its list by non-const reference, so the handler keeps a copy that can be
    // examined after the emission.
    QObject::connect(row, &CPluralSliders::sliderValueChanged, row, [&](QList<int>& values) { reported = values; });
    write(5, 99);
    drain();
    EXPECT_EQ(row->sliderValues().at(5), 99);
    // value() yields 0 when the list is too short, so a missing report fails the check instead of
    // running past the end.
    EXPECT_EQ(reported.value(5), 99);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    row->copyParameters(out, 0);
    buffer.close();
    // Reopening puts the position back to the start, so the records can be read in the order they
    // were written.
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    QList<int> copied;
    for (int i = 0; i < 16; ++i) {
        TParamInfoReader record(&in);
        ASSERT_TRUE(record.isValid()) << i;
        copied.append(record.value());
    }
    // The records are in slider order: the sixth holds the value just written, and the first still
    // has the default.
    EXPECT_EQ(copied.at(5), 99);
    EXPECT_EQ(copied.at(0), 64);
}

TEST_F(PluralSliders, StepCountTwoDrawsTwoSlidersAndAWrappedLine)
{
    QPixmap knob(11, 7);
    knob.fill(Qt::white);
    row->setSliderImage(knob);
    bind();
    write(0, 100);
    write(1, 40);
    drain();
    QSignalSpy steps(row, &CPluralSliders::stepChanged);
    // Type 0 stands for two sliders, as in the table of getSliderCount(). The other fourteen stay
    // bound but are no longer drawn.
    row->sliderStepChange(0);
    EXPECT_EQ(row->sliderCount(), 2);
    EXPECT_EQ(steps.size(), 1);
    const QImage image = render();
    // Looks for a pixel that is not fully transparent in the columns x0 to x1, at whatever height.
    auto painted = [&](int x0, int x1) {
        for (int x = x0; x <= x1; ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qAlpha(image.pixel(x, y)) != 0)
                    return true;
        return false;
    };
    // The wrapped line leaves slider 1 to the right and re-enters at x 0.
    EXPECT_TRUE(painted(0, 3));
    // Slider 1 ends at x 48, so paint at 50 to 56 can come neither from its knob nor from the line
    // between the two sliders.
    EXPECT_TRUE(painted(50, 56));
    // Knobs of both sliders, none beyond.
    EXPECT_TRUE(painted(9, 19));
    EXPECT_TRUE(painted(38, 48));
    // Where the third slider would be, at 9 + 2 * 29 = 67.
    EXPECT_FALSE(painted(67, 77));
    // The wrapped line is drawn in its own colour at the value of slider 1.
    const int y = 127 + 3 - 40;
    const QColor left = image.pixelColor(2, y);
    EXPECT_GT(left.alpha(), 0);
    // The knob is white, with red and green equal, so more red than green means that a line was
    // hit.
    EXPECT_GT(left.red(), left.green());
}

TEST_F(PluralSliders, KeysActOnTheLastTouchedSliderOrGoToTheParent)
{
    bind();
    row->setLineStep(1);
    row->setPageStep(10);
    // No slider has been touched yet, so the key has no target: it goes to the page, and no value
    // changes.
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QCoreApplication::sendEvent(row, &home);
    EXPECT_EQ(page.keys, 1);
    EXPECT_EQ(allStored(), QList<int>(16, 64));

    mouse(QEvent::MouseButtonPress, {centre(9), 60});
    mouse(QEvent::MouseButtonRelease, {centre(9), 60});
    // y 60 gives 130 - 60 = 70, the starting point for the key table below.
    ASSERT_EQ(stored(9), 70);
    struct Case {
        int key;
        int expected;
    };
    // Each key works on the result of the one before, so the order matters. Right at 127 and Left
    // at 0 test the limits: the value stays where it is.
    for (const Case& c :
         {Case{Qt::Key_Up, 71}, Case{Qt::Key_Down, 70}, Case{Qt::Key_PageUp, 80}, Case{Qt::Key_PageDown, 70},
          Case{Qt::Key_End, 127}, Case{Qt::Key_Right, 127}, Case{Qt::Key_Home, 0}, Case{Qt::Key_Left, 0}}) {
        QKeyEvent event(QEvent::KeyPress, c.key, Qt::NoModifier);
        QCoreApplication::sendEvent(row, &event);
        EXPECT_EQ(stored(9), c.expected) << c.key;
    }
    // Still the one key from the start: the row also keeps those that could not move the slider
    // any further.
    EXPECT_EQ(page.keys, 1);
}

TEST_F(PluralSliders, MismatchedCountsAndStrayPointsStayInRange)
{
    // Three addresses for sixteen sliders, and a count raised after layout.
    bind(3);
    row->setSliderCount(24);
    // The count asks for 24, but sixteen sliders were laid out, and code that walks the row has to
    // stay within those.
    EXPECT_EQ(row->shownCount(), 16);
    // Slider 10 has no address, and the drag then leaves the row far to the right at x 2000. Much
    // of this test lies in getting through these steps without an index running past a list.
    mouse(QEvent::MouseButtonPress, {centre(10), 10});
    mouse(QEvent::MouseMove, {centre(15), 100});
    mouse(QEvent::MouseMove, {2000, 100});
    mouse(QEvent::MouseButtonRelease, {2000, 100});
    row->sliderSawup();
    EXPECT_EQ(stored(0), 0);
    row->sliderRandom();
    // Only the three paired sliders reach the memory.
    EXPECT_EQ(stored(3), 64);
    render();
    // An angle delta of 120 is one notch of a common wheel, here over a slider that has no
    // address.
    QWheelEvent event(QPointF(centre(12), 50), row->mapToGlobal(QPointF(centre(12), 50)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(row, &event);
    EXPECT_TRUE(row->getAddressList().size() <= 1);

    // Too many at layout: sixteen at most.
    CPluralSliders wide;
    wide.setSliderRect(QRect(0, 0, 4, 20));
    wide.setSliderCount(40);
    wide.resize(400, 40);
    wide.show();
    // Forty were asked for, and the layout stops at sixteen.
    EXPECT_EQ(wide.sliderRects().size(), 16);
}

} // namespace
