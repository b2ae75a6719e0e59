/*
 * Drives CFader with made-up mouse, wheel and memory events and checks the value, the knob
 * position and what reaches the parameter memory. The geometry is chosen so that one pixel of
 * travel is one value in most tests, which lets expected values be worked out from the pixel
 * numbers. FaderMemory stands behind the bound faders and lets a test pick the slider mode or
 * switch conversions on, make them fail and count snapshots. Events are sent synchronously and the
 * ramp timer's slot is called directly, so a result can be read on the next line. The fixture puts
 * its memory in place before a fader is bound.
 */
#include "PropertyTable.h"
#include "WidgetMemory.h"

#include "widgets/CFader.h"

#include <QCursor>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

using namespace WidgetTesting;

namespace {

// The test memory with a slider-mode preference, fader conversions that a
// case can switch on or make fail, a float lookup and counted snapshots.
class FaderMemory : public InformingMemory {
public:
    // The mode is read through this call, so a test sets it before pressing the mouse.
    int MAPI_sliderMouseControl() override { return mode; }
    std::int32_t MAPI_faderConvertLinearToNonLinear(int& io, std::int16_t, std::int16_t, int position) override
    {
        // Failures are only used up while conversions are on, as the first condition cuts the
        // second off. With failures at 1, the next conversion fails and the one after it works.
        if (!converts || failures-- > 0)
            return E_FAIL;
        // On entry io holds the span and on return the result: position 50 over a span of 100
        // gives 2500 / 100 = 25. The span must not be 0.
        io = position * position / io; // square law over the span
        return 0;
    }
    std::int32_t MAPI_faderConvertNonLinearToLinear(int& io, std::int16_t, std::int16_t, int value) override
    {
        if (!converts || failures-- > 0)
            return E_FAIL;
        // Normally half the value, so 60 gives 30. With outOfRange set the result lies 50 past the
        // span, which the fader has to clamp.
        io = outOfRange ? io + 50 : value / 2;
        return 0;
    }
    // Ten steps to a unit, so 2.5 becomes 25.
    int MAPI_getIndFloatParam(int, float number, int) override { return static_cast<int>(number * 10.0f); }
    std::int32_t MAPI_addUndoSnapshot(TMemProxy*) override
    {
        ++snapshots;
        return 0;
    }
    int mode = IMemAPI::KnobOnly;
    bool converts = false;
    bool outOfRange = false;
    int failures = 0;
    int snapshots = 0;
};

// Builds the event the way Qt delivers a drag: a move names no button but has the left one held,
// and a release names the left button with none held any more.
void mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

// The delta goes into the angle, where 120 is one notch; no pixel delta is given.
void wheel(QWidget* widget, int delta)
{
    QWheelEvent event(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

// A fader whose knob is 10 pixels long, so that a widget 10 pixels longer
// than the range leaves one pixel a step.
class TestFader : public CFader {
public:
    // The travel is the widget's length less the knob's. A travel of 127 over the range 0 to 127
    // makes one pixel one value, and a travel of 0 leaves the knob no room.
    TestFader(QWidget* parent, Qt::Orientation orientation, int lo, int hi, int travel)
        : CFader(parent)
    {
        setOrientation(orientation);
        setKnobSlider(QRect(0, 0, 10, 10));
        if (orientation == Qt::Horizontal)
            resize(travel + 10, 10);
        else
            resize(10, travel + 10);
        setRange(lo, hi);
    }
    using CFader::getCenterValue;
    using CFader::positionFromValue;
    using CFader::valueFromPosition;
};

class Fader : public WidgetMemoryFixture {
protected:
    Fader()
    {
        // Replaces the memory the fixture had. The level parameter has to be added afterwards,
        // because this memory starts without it.
        memory = std::make_unique<FaderMemory>();
        addLevel();
    }
    void addLevel()
    {
        memory->addParameter({QStringLiteral("kPart/kLevel"),
                              kPartBlock,
                              kLevel,
                              16,
                              0,
                              kLevelMax,
                              kLevelDefault,
                              {},
                              {},
                              QStringLiteral("Part")});
    }
    // The cast holds because the constructor put a FaderMemory here.
    FaderMemory& mem() { return static_cast<FaderMemory&>(*memory); }
    // A horizontal fader over the level (0..100, one pixel a step) of part 2.
    TestFader* bound(QWidget& page)
    {
        // The page owns the fader. Its range of 0 to 1023 is only a starting value: binding
        // replaces it with the parameter's, and 100 pixels then fit 100 steps.
        auto* fader = new TestFader(&page, Qt::Horizontal, 0, 1023, 100);
        fader->setNamedAddress(QStringLiteral("FEkPart/kLevel"));
        // Binding goes by the address, so the address has to be set first.
        memory->bindWidgetTree(&page, 2, -1, -1);
        return fader;
    }
};

TEST(RangeControl, PositionsAndValuesKeepTheIntegerRounding)
{
    QWidget page;
    TestFader fader(&page, Qt::Horizontal, 0, 10, 100);
    struct Row {
        int value, span, position;
    };
    // With a range of 0 to 10, value 3 over a span of 100 is 3 * 100 / 10 = 30. A span of 0 gives
    // position 0 instead of dividing.
    for (const Row& row : {Row{3, 100, 30}, Row{10, 100, 100}, Row{0, 100, 0}, Row{5, 0, 0}}) {
        SCOPED_TRACE(row.value);
        // The qualified call reaches the base class's linear mapping rather than the fader's own.
        EXPECT_EQ(fader.CSlider::positionFromValue(row.value, row.span), row.position);
    }
    // 3.4 rounds down, 3.5 up.
    EXPECT_EQ(fader.CSlider::valueFromPosition(34, 100), 3);
    EXPECT_EQ(fader.CSlider::valueFromPosition(35, 100), 4);
    // Positions outside the span clamp to the ends of the range.
    EXPECT_EQ(fader.CSlider::valueFromPosition(-5, 100), 0);
    EXPECT_EQ(fader.CSlider::valueFromPosition(200, 100), 10);
}

TEST_F(Fader, AShiftDragMovesAtAQuarterOfThePlainResolution)
{
    QWidget page;
    TestFader fader(&page, Qt::Horizontal, 0, 127, 127);
    fader.setValue(60);
    ASSERT_EQ(fader.sliderStart(), 60);
    mouse(&fader, QEvent::MouseButtonPress, {65, 5});
    // This move goes nowhere; it only brings Shift in, so that the fine drag starts from x 65.
    mouse(&fader, QEvent::MouseMove, {65, 5}, Qt::ShiftModifier);
    mouse(&fader, QEvent::MouseMove, {69, 5}, Qt::ShiftModifier);
    // Four pixels at a quarter each make one value.
    EXPECT_EQ(fader.value(), 61);
    // Shift is let go before the button, and neither may move the knob.
    QTest::keyRelease(&fader, Qt::Key_Shift);
    mouse(&fader, QEvent::MouseButtonRelease, {69, 5});
    EXPECT_EQ(fader.value(), 61);

    // The knob now starts at 61, so x 66 grips it 5 pixels in, as before. Without Shift four
    // pixels are four values.
    mouse(&fader, QEvent::MouseButtonPress, {66, 5});
    mouse(&fader, QEvent::MouseMove, {70, 5});
    EXPECT_EQ(fader.value(), 65);
    mouse(&fader, QEvent::MouseButtonRelease, {70, 5});
    EXPECT_EQ(fader.value(), 65);
}

TEST_F(Fader, AFineDragPinnedAtTheMaximumMovesAgainOnlyBackWhereItWasReached)
{
    for (int mode : {int(IMemAPI::KnobOnly), int(IMemAPI::Approach)}) {
        SCOPED_TRACE(mode);
        mem().mode = mode;
        QWidget page;
        TestFader* fader = bound(page);
        fader->setValue(98); // knob 98..107; 0.25 a pixel, the maximum 8 pixels on
        // The maximum is 2 values away, 8 pixels at a quarter each, so it is reached at x 108.
        // What matters is that point, not the farthest one the mouse got to.
        mouse(fader, QEvent::MouseButtonPress, {100, 5});
        mouse(fader, QEvent::MouseMove, {100, 5}, Qt::ShiftModifier);
        mouse(fader, QEvent::MouseMove, {120, 5}, Qt::ShiftModifier);
        EXPECT_EQ(fader->value(), 100);
        mouse(fader, QEvent::MouseMove, {110, 5}, Qt::ShiftModifier);
        EXPECT_EQ(fader->value(), 100) << "still beyond the point";
        mouse(fader, QEvent::MouseMove, {108, 5}, Qt::ShiftModifier);
        EXPECT_EQ(fader->value(), 100) << "back at the point";
        mouse(fader, QEvent::MouseMove, {106, 5}, Qt::ShiftModifier);
        // At x 106 the exact value is 98 + 6 / 4 = 99.5, which shows as 99.
        EXPECT_EQ(fader->value(), 99);
        QTest::keyRelease(fader, Qt::Key_Shift);
        mouse(fader, QEvent::MouseButtonRelease, {106, 5});
    }
}

TEST_F(Fader, APressBesideTheKnobDoesWhatTheSliderModeSays)
{
    // Level 20: the knob covers x 20..29; the press is at x 80.
    struct Row {
        int mode;
        int atPress;
    };
    // Jump puts the knob's centre under the mouse: 80 less half of 10 is 75. Approach takes one
    // step towards it at once, and the other two leave the value alone.
    for (const Row& row :
         {Row{IMemAPI::Jump, 75}, Row{IMemAPI::KnobOnly, 20}, Row{IMemAPI::Approach, 21}, Row{IMemAPI::Relative, 20}}) {
        SCOPED_TRACE(row.mode);
        mem().mode = row.mode;
        QWidget page;
        TestFader* fader = bound(page);
        fader->setValue(20);
        QCursor::setPos(fader->mapToGlobal(QPoint(80, 5)));
        // Read back instead of assumed, so the check after the release compares with where the
        // pointer really was.
        const QPoint pressed = QCursor::pos();
        mouse(fader, QEvent::MouseButtonPress, {80, 5});
        EXPECT_EQ(fader->value(), row.atPress);
        // The value reaches the memory on the press, without waiting for the release.
        EXPECT_EQ(stored(2), row.atPress);
        // The timer is found by its object name. Modes without a ramp may never create it, so null
        // is accepted for them below.
        auto* ramp = fader->findChild<QTimer*>(QStringLiteral("rampTimer"));
        if (row.mode == IMemAPI::Approach) {
            ASSERT_NE(ramp, nullptr);
            EXPECT_TRUE(ramp->isActive());
            // The first wait is long, so a short press makes a single step; after the first tick
            // the ramp runs at 30 ms.
            EXPECT_EQ(ramp->interval(), 500);
            fader->slideTimer();
            EXPECT_EQ(fader->value(), 22);
            EXPECT_EQ(ramp->interval(), 30);
            fader->slideTimer();
            EXPECT_EQ(fader->value(), 23);
        } else {
            EXPECT_TRUE(ramp == nullptr || !ramp->isActive());
        }
        // A relative drag hides the pointer, and the release has to bring it back at the place of
        // the press.
        if (row.mode == IMemAPI::Relative) {
            EXPECT_EQ(fader->cursor().shape(), Qt::BlankCursor);
        }
        mouse(fader, QEvent::MouseButtonRelease, {80, 5});
        EXPECT_NE(fader->cursor().shape(), Qt::BlankCursor);
        EXPECT_EQ(QCursor::pos(), pressed);
        const int released = fader->value();
        fader->slideTimer();
        EXPECT_EQ(fader->value(), released) << "the ramp stops on release";
    }
}

TEST_F(Fader, AShiftPressInJumpModeLeavesTheKnobAndDragsFinely)
{
    mem().mode = IMemAPI::Jump;
    QWidget page;
    TestFader* fader = bound(page);
    fader->setValue(20);
    mouse(fader, QEvent::MouseButtonPress, {80, 5}, Qt::ShiftModifier);
    // Jump would have gone to 75; Shift keeps the knob where it is, and 8 pixels of fine drag then
    // add 2.
    EXPECT_EQ(fader->value(), 20);
    mouse(fader, QEvent::MouseMove, {88, 5}, Qt::ShiftModifier);
    EXPECT_EQ(fader->value(), 22);
    QTest::keyRelease(fader, Qt::Key_Shift);
    mouse(fader, QEvent::MouseButtonRelease, {88, 5});
    EXPECT_EQ(fader->value(), 22);
}

TEST_F(Fader, TheRampStopsWhereTheKnobCentreReachesThePoint)
{
    mem().mode = IMemAPI::Approach;
    QWidget page;
    TestFader* fader = bound(page);
    fader->setValue(20); // centre at 25
    mouse(fader, QEvent::MouseButtonPress, {31, 5});
    EXPECT_EQ(fader->value(), 21);
    auto* ramp = fader->findChild<QTimer*>(QStringLiteral("rampTimer"));
    ASSERT_NE(ramp, nullptr);
    // The limit of ten ends the loop even if the ramp does not stop, and the checks below then
    // fail.
    for (int i = 0; i < 10 && ramp->isActive(); ++i)
        fader->slideTimer();
    // With the centre on x 31 the knob starts at 26, five steps after the press.
    EXPECT_EQ(fader->value(), 26);
    EXPECT_FALSE(ramp->isActive());
}

TEST_F(Fader, TheMiddleStopAndTheFlip)
{
    QWidget page;
    TestFader horizontal(&page, Qt::Horizontal, 0, 127, 127);
    horizontal.setStopCenterAbsolutely(true);
    // Linearly position 63 is value 63, but the stop pulls it to the middle, 64. With -64 to 63 it
    // turns -1 into 0 in the same way.
    EXPECT_EQ(horizontal.valueFromPosition(63), 64);
    horizontal.setRange(-64, 63);
    EXPECT_EQ(horizontal.valueFromPosition(63), 0);

    // The stop has to be off for the round trip, because it takes a position away from the value
    // next to the middle.
    horizontal.setStopCenterAbsolutely(false);
    horizontal.setFlipValues(true);
    // The range has 128 values and the travel 128 positions, so flipping must map them one to one.
    for (int v = -64; v <= 63; ++v) {
        const int position = horizontal.positionFromValue(v);
        ASSERT_GE(position, 0);
        ASSERT_LE(position, 127);
        ASSERT_EQ(horizontal.valueFromPosition(position), v);
    }

    TestFader vertical(&page, Qt::Vertical, 0, 127, 127);
    vertical.setFlipValues(true);
    vertical.setPageStep(10);
    vertical.setValue(127);
    EXPECT_EQ(vertical.sliderStart(), 0) << "the maximum at the top";
    EXPECT_EQ(vertical.valueFromPosition(0), 127);
    vertical.setValue(50);
    // One notch is one page step: 50 + 10.
    wheel(&vertical, 120);
    EXPECT_EQ(vertical.value(), 60);
    // Two halves are not added up to a notch.
    wheel(&vertical, 60);
    wheel(&vertical, 60);
    EXPECT_EQ(vertical.value(), 60) << "half notches add nothing";
    TestFader second(&page, Qt::Vertical, 0, 127, 127);
    second.setPageStep(10);
    second.setValue(50);
    wheel(&second, -120);
    EXPECT_EQ(second.value(), 60) << "unflipped, backwards raises";
}

TEST_F(Fader, DegenerateRangesAndStripsDrawNothingAndDivideByNothing)
{
    QWidget page;
    // The range holds a single value and the knob fills the widget, so both the range's length and
    // the travel are 0.
    TestFader fader(&page, Qt::Horizontal, 5, 5, 0);
    QPixmap strip(10, 10);
    strip.fill(Qt::red);
    fader.setStripPixmap(strip);
    fader.setEntireSliderSize(QRect(0, 0, 10, 20)); // taller than the strip
    fader.setValue(5);
    // Most steps here are checked by their returning at all; only the last line compares a value.
    fader.flushErasePixmap(true);
    // Now the range has a length, but there is still no travel to spread it over.
    fader.setRange(0, 10);
    fader.flushErasePixmap(true);
    fader.setStripPixmap({});
    fader.setThumbImage(strip);
    // With a picture set and a count of 0, there is no sub-image size to be had by division.
    fader.setnSubImages(0);
    fader.flushErasePixmap(true);
    mouse(&fader, QEvent::MouseButtonPress, {3, 3});
    // A fine drag over zero travel has no pixels to divide a step into.
    mouse(&fader, QEvent::MouseMove, {4, 3}, Qt::ShiftModifier);
    mouse(&fader, QEvent::MouseButtonRelease, {4, 3});
    EXPECT_EQ(fader.available(), 0);
}

TEST_F(Fader, ConversionsMapTheKnobAndAFailureFallsBackForThatCallOnly)
{
    QWidget page;
    TestFader* fader = bound(page);
    mem().converts = true;
    EXPECT_EQ(fader->positionFromValue(60), 30);
    EXPECT_EQ(fader->valueFromPosition(50), 25);
    mem().failures = 1;
    // The fallback is the linear position, and it lasts for this call only: the next one converts
    // again.
    EXPECT_EQ(fader->positionFromValue(60), 60) << "linear";
    EXPECT_EQ(fader->positionFromValue(60), 30);
    mem().outOfRange = true;
    EXPECT_EQ(fader->positionFromValue(60), 100) << "clamped to the span";
}

TEST_F(Fader, AValueFromTheMemoryIsShownAndReEmittedButNotWrittenBack)
{
    QWidget page;
    TestFader* fader = bound(page);
    EXPECT_EQ(fader->maximum(), kLevelMax) << "the range comes from the parameter";
    EXPECT_EQ(fader->value(), kLevelDefault);
    // The spies start after binding, so signals from taking over the first value are not counted.
    QSignalSpy values(fader, &QAbstractSlider::valueChanged);
    QSignalSpy positions(fader, &CSlider::changePos);
    QSignalSpy texts(fader, &CFader::textualValueChange);
    memory->clearWrites();
    write(2, 30);
    EXPECT_EQ(fader->value(), 30);
    EXPECT_EQ(values.count(), 1);
    ASSERT_EQ(positions.count(), 1);
    EXPECT_EQ(positions.at(0).at(0).toInt(), 30);
    // The one entry is the write made by the test; a second would mean the fader had written the
    // value back.
    EXPECT_EQ(memory->writes(), (QList<TestIMemAPI::Write>{{kPartBlock, kLevel, 2, 30}}));
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last().at(0).toString(), QStringLiteral("30"));

    fader->setValue(45);
    EXPECT_EQ(stored(2), 45) << "a user change writes";

    // Reset to default: operation 1 shows the default without writing it.
    memory->clearWrites();
    // With operation 1 the default is shown and the record of writes stays empty.
    fader->process(nullptr, 1, 0);
    EXPECT_EQ(fader->value(), kLevelDefault);
    EXPECT_TRUE(memory->writes().isEmpty());
}

TEST_F(Fader, AcceptNumWritesTheMappedValueWithOneSnapshot)
{
    QWidget page;
    TestFader* fader = bound(page);
    fader->setUndoEnable(true);
    // The number goes through the memory's lookup first: 2.5 becomes 25.
    fader->acceptNum(2.5);
    EXPECT_EQ(fader->value(), 25);
    EXPECT_EQ(stored(2), 25);
    EXPECT_EQ(mem().snapshots, 1);
    fader->setUndoEnable(false);
    fader->acceptNum(3.0);
    EXPECT_EQ(stored(2), 30);
    // Without undo the value is still written, but no further snapshot is taken.
    EXPECT_EQ(mem().snapshots, 1);
}

TEST(FaderFace, PropertiesReadBackAsWritten)
{
    // No parent and no bound memory: the properties have to work on a bare fader too.
    CFader fader;
    expectBoundWidgetFace(fader);
    QPixmap image(4, 8);
    image.fill(Qt::blue);
    expectProperties(fader, {
                                {"minValue", "int", true, nullptr, -5},
                                {"maxValue", "int", true, nullptr, 200},
                                {"lineStep", "int", true, nullptr, 2},
                                {"pageStep", "int", true, nullptr, 12},
                                {"value", "int", true, "setValue(int)", 7},
                                {"tickInterval", "int", true, nullptr, 3},
                                {"tracking", "bool", true, nullptr, false},
                                {"horDir", "bool", true, nullptr, true},
                                {"orientation", "Qt::Orientation", true, nullptr, {}},
                                {"tickmarks", "CSlider::TickSetting", true, nullptr, {}},
                                {"slideRange", "QRect", true, nullptr, QRect(1, 2, 3, 4)},
                                {"entireSliderSize", "QRect", true, nullptr, QRect(0, 0, 9, 9)},
                                {"nSubImages", "int", true, "setnSubImages(int)", 3},
                                {"tableId", "int", true, "setTableId(int)", 7},
                                {"thumbImage", "QPixmap", true, "setThumbImage(QPixmap)", {}},
                                {"pixmap", "QPixmap", true, "setPixmap(QPixmap)", {}},
                                {"stripPixmap", "QPixmap", true, nullptr, {}},
                                {"flipValues", "bool", true, "setFlipValues(bool)", true},
                                {"numberToolTip", "bool", true, "setNumberToolTip(bool)", true},
                                {"stopCenterAbsolutely", "bool", true, nullptr, true},
                                {"focusColor", "QColor", true, "setFocusColor(QColor)", {}},
                                {"knobSlider", "QRect", true, nullptr, QRect(0, 0, 5, 6)},
                            });
    fader.setFocusColor(Qt::red);
    // The focus colour can be set, but it reads back invalid.
    EXPECT_FALSE(fader.focusColor().isValid());
    EXPECT_EQ(fader.tableId(), 7);
    // Looked up by signature, because connections made by string depend on the exact spelling.
    for (const char* signal : {"changePos(int)", "alternativeDisplayBegin()", "alternativeDisplayEnd()",
                               "textualValueChange(QString)", "sliderMoved(int)"})
        EXPECT_GE(fader.metaObject()->indexOfSignal(signal), 0) << signal;
    for (const char* slot : {"acceptNum(double)", "emit_textualValueChange()", "useDisabledImage(bool)", "addStep()",
                             "subtractLine()", "slideTimer()", "autoMovingMousemove(QPoint)"})
        EXPECT_GE(fader.metaObject()->indexOfSlot(slot), 0) << slot;
    // A CSliderChild starts without priority and with the range's upper end at 1023.
    CSliderChild child;
    EXPECT_FALSE(child.priority);
    EXPECT_EQ(child.maximum(), 1023);
}

} // namespace
