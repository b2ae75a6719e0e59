/*
 * Checks a slider with two knobs that edit a low and a high parameter, both 0 to 100. The fixture
 * builds the twin with a fixed geometry in which a knob's left edge lies at 6 plus its value, so
 * the tests can name exact pixels. A test calls bind() with two values, sends mouse, wheel or key
 * events to the twin, and reads the parameters through stored(). Much of it turns on the priority
 * knob, the one that takes keys and wins where the two overlap. The fill is checked by rendering
 * the twin and collecting its painted columns.
 */
#include "PropertyTable.h"
#include "WidgetMemory.h"

#include "platform/memapi/TParamInfo.h"
#include "widgets/CTwinSlider.h"

#include <QBuffer>
#include <QDataStream>
#include <QMouseEvent>
#include <QWheelEvent>

using namespace WidgetTesting;

namespace {

constexpr std::int16_t kLow = 30;
constexpr std::int16_t kHigh = 31;

// Lets a test choose how a press on the track acts by setting mode before the press.
class TwinMemory : public InformingMemory {
public:
    int MAPI_sliderMouseControl() override { return mode; }
    int mode = IMemAPI::KnobOnly;
};

// Plays a left-button drag: a move made here has the button held, and after the release none is.
// Use hover() for a move without a button, which the twin treats differently.
void mouse(QWidget* widget, QEvent::Type type, QPoint at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void hover(QWidget* widget, QPoint at)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// A delta of 120 is one notch of an ordinary wheel.
void wheel(QWidget* widget, QPoint at)
{
    QWheelEvent event(QPointF(at), widget->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

// The page's twin: 123 x 17, knobs moving over 111 pixels. A knob 11 wide
// leaves 100 pixels of travel, one a value over 0..100.
class TwinSlider : public ::testing::Test {
protected:
    TwinSlider()
    {
        // The defaults, 10 here and 90 for the high value, are what a reset has to bring back.
        memory->addParameter(
            {QStringLiteral("kPart/kLow"), kPartBlock, kLow, 16, 0, 100, 10, {}, {}, QStringLiteral("Part")});
        memory->addParameter(
            {QStringLiteral("kPart/kHigh"), kPartBlock, kHigh, 16, 0, 100, 90, {}, {}, QStringLiteral("Part")});
        twin = new CTwinSlider(&page);
        twin->setGeometry(10, 10, 123, 17);
        twin->setFocusPolicy(Qt::ClickFocus);
        twin->setSliderImage(knob());
        twin->setMoveDomain(QRect(6, 3, 111, 11));
        twin->setEntireSliderSize(QRect(3, 3, 117, 11));
        twin->setFillColor(QColor(255, 0, 31));
        // The fill is 8 rows high and starts at the top of the move domain, row 3, so it covers
        // rows 3 to 10.
        twin->setFillRect(QRect(0, 0, 111, 8));
        twin->setFillColorAlpha(108);
    }
    // Writes both values before connecting the twin. The twin itself gets the low address, and its
    // knobs one address apiece. It may be called again to start another round from known values.
    void bind(int low, int high)
    {
        write(kLow, low);
        write(kHigh, high);
        twin->setNamedAddress(QStringLiteral("FEkPart/kLow"));
        twin->setLowAddress(QStringLiteral("FEkPart/kLow"));
        twin->setHighAddress(QStringLiteral("FEkPart/kHigh"));
        memory->bindWidgetTree(&page, 0, -1, -1);
        page.show();
    }
    // A see-through knob, so the fill shows where it runs.
    static QPixmap knob()
    {
        QPixmap picture(11, 11);
        picture.fill(Qt::transparent);
        return picture;
    }
    int stored(std::int16_t param) const { return memory->MAPI_getIndParam(kPartBlock, param, 0); }
    // Also stands for a change made elsewhere: the write notifies, so a bound knob moves and takes
    // the priority.
    void write(std::int16_t param, int value)
    {
        memory->MAPI_setIndParam(kPartBlock, param, 0, value, 0xFFFFFFFFu, IMemAPI::ePostNotify);
    }
    QImage render()
    {
        // Redraws into the twin's own buffer and returns that, so no window contents or background
        // get into the image and unpainted pixels keep alpha 0.
        twin->setDoubleBufferUpdate(true);
        twin->flushErasePixmap(true);
        return twin->doubleBufferPixmap().toImage();
    }
    // The columns of the fill's first row that are painted.
    static QList<int> filled(const QImage& image, int y)
    {
        // Works for any row y. The columns come out in ascending order, so the list can be
        // compared with run() directly.
        QList<int> out;
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                out.append(x);
        return out;
    }
    // Both ends are included: run(31, 70) has 40 columns.
    static QList<int> run(int from, int to)
    {
        QList<int> out;
        for (int x = from; x <= to; ++x)
            out.append(x);
        return out;
    }

    // Members are destroyed in reverse order, so the memory, declared first, outlives the page and
    // the twin on it.
    std::unique_ptr<TwinMemory> memory = std::make_unique<TwinMemory>();
    QWidget page;
    CTwinSlider* twin = nullptr;
};

TEST_F(TwinSlider, CarriesItsDesignerProperties)
{
    CTwinSlider plain;
    expectBoundWidgetFace(plain);
    expectProperties(plain, {
                                {"sliderImage", "QPixmap", true, nullptr, {}},
                                {"sliderBackImage", "QPixmap", true, nullptr, {}},
                                {"moveDomain", "QRect", true, nullptr, QRect(6, 3, 111, 11)},
                                {"fillRect", "QRect", true, nullptr, QRect(0, 0, 111, 8)},
                                {"entireSliderSize", "QRect", true, nullptr, QRect(3, 3, 117, 11)},
                                {"fillColor", "QColor", true, nullptr, QColor(255, 0, 31)},
                                {"lowAddress", "QString", true, nullptr, QStringLiteral("FEkPart/kLow")},
                                {"highAddress", "QString", true, nullptr, QStringLiteral("FEkPart/kHigh")},
                                {"fillColorAlpha", "int", true, nullptr, 108},
                            });
    EXPECT_EQ(plain.fillColor(), QColor(255, 0, 31));
    // Properties set on the twin have to reach its two inner sliders: the move domain becomes
    // their geometry, and the addresses are split between them.
    EXPECT_EQ(plain.lowSlider()->geometry(), QRect(6, 3, 111, 11));
    EXPECT_EQ(plain.highSlider()->entireSliderSize(), QRect(3, 3, 117, 11));
    EXPECT_EQ(plain.lowSlider()->namedAddress(), QStringLiteral("FEkPart/kLow"));
    EXPECT_EQ(plain.highSlider()->namedAddress(), QStringLiteral("FEkPart/kHigh"));
    for (const char* slot : {"valueChangeLow()", "valueChangeHigh()", "valueChange()"})
        EXPECT_GE(plain.metaObject()->indexOfSlot(slot), 0) << slot;
    EXPECT_TRUE(plain.lowSlider()->priority);
    EXPECT_FALSE(plain.highSlider()->priority);
    // With mouse tracking on, Qt also delivers moves made without a button, and such a move is
    // what ends the wheel's choice of knob.
    EXPECT_TRUE(plain.hasMouseTracking());
    EXPECT_TRUE(plain.lowSlider()->isHidden());

    // One picture serves both knobs, and it also settles the orientation.
    plain.setSliderImage(knob());
    EXPECT_EQ(plain.lowSlider()->orientation(), Qt::Horizontal);
    EXPECT_FALSE(plain.highSlider()->thumbImage().isNull());
}

TEST_F(TwinSlider, TheFillRunsBetweenTheKnobCentresOrRoundTheEnds)
{
    bind(20, 60);
    // A knob's centre is 5 pixels right of its left edge. The low knob at 26 has its centre at 31
    // and the high one at 66 has it at 71, which gives a fill from 31 to 70.
    ASSERT_EQ(twin->getSliderPos(twin->lowSlider()), 26);
    ASSERT_EQ(twin->getSliderPos(twin->highSlider()), 66);
    QImage image = render();
    // From the low knob's centre to one pixel before the high knob's.
    EXPECT_EQ(filled(image, 3), run(31, 70));
    EXPECT_EQ(filled(image, 10), run(31, 70));
    EXPECT_TRUE(filled(image, 11).isEmpty());
    EXPECT_EQ(qAlpha(image.pixel(40, 5)), 108);

    // Low above high: both outer stretches, values left as they are.
    write(kLow, 60);
    write(kHigh, 20);
    image = render();
    EXPECT_EQ(filled(image, 3), run(11, 30) + run(71, 113));
    EXPECT_EQ(stored(kLow), 60);
    EXPECT_EQ(stored(kHigh), 20);

    // Coinciding centres: no fill.
    write(kLow, 20);
    image = render();
    EXPECT_TRUE(filled(image, 3).isEmpty());
}

TEST_F(TwinSlider, APressOnOverlappingKnobsTakesTheLastOneTouched)
{
    bind(50, 52);
    // Knobs at x 56..66 and 58..68: x 60 is on both.
    twin->setPrioritySlider(CTwinSlider::kHighSlider);
    mouse(twin, QEvent::MouseButtonPress, {60, 8});
    EXPECT_TRUE(twin->highSlider()->priority);
    EXPECT_FALSE(twin->lowSlider()->priority);
    mouse(twin, QEvent::MouseButtonRelease, {60, 8});

    // A press on the low knob alone moves the priority to it.
    mouse(twin, QEvent::MouseButtonPress, {57, 8});
    mouse(twin, QEvent::MouseButtonRelease, {57, 8});
    EXPECT_TRUE(twin->lowSlider()->priority);
    mouse(twin, QEvent::MouseButtonPress, {60, 8});
    EXPECT_TRUE(twin->lowSlider()->priority);
    EXPECT_EQ(twin->prioritySlider(), twin->lowSlider());
    // The drag goes on to the chosen knob only.
    mouse(twin, QEvent::MouseMove, {70, 8});
    EXPECT_EQ(stored(kLow), 60);
    EXPECT_EQ(stored(kHigh), 52);
    mouse(twin, QEvent::MouseButtonRelease, {70, 8});
    EXPECT_FALSE(twin->dragging());

    // The knob whose value changed last has the priority.
    write(kHigh, 55);
    EXPECT_TRUE(twin->highSlider()->priority);
}

TEST_F(TwinSlider, APressOnTheEmptyTrackTakesTheNearerKnobInItsMode)
{
    struct Row {
        int mode;
        const char* name;
    };
    for (const Row& row : {Row{IMemAPI::Jump, "jump"}, Row{IMemAPI::KnobOnly, "knob only"},
                           Row{IMemAPI::Approach, "approach"}, Row{IMemAPI::Relative, "relative"}}) {
        SCOPED_TRACE(row.name);
        memory->mode = row.mode;
        // Binding again puts the values back to 20 and 80, whatever the mode of the round before
        // did to them.
        bind(20, 80);
        // Low knob at 26, high at 86: x 45 is nearer the low one.
        mouse(twin, QEvent::MouseButtonPress, {45, 8});
        EXPECT_TRUE(twin->lowSlider()->priority);
        switch (row.mode) {
        case IMemAPI::Jump:
            EXPECT_GT(stored(kLow), 20);
            break;
        case IMemAPI::KnobOnly:
            EXPECT_EQ(stored(kLow), 20);
            break;
        case IMemAPI::Approach:
            // A single press moves the knob one step towards the pointer, from 20 to 21.
            EXPECT_EQ(stored(kLow), 21);
            break;
        case IMemAPI::Relative:
            // The pointer is hidden during a relative drag and has to come back on release, which
            // is checked below for all modes.
            EXPECT_EQ(twin->cursor().shape(), Qt::BlankCursor);
            break;
        }
        EXPECT_EQ(stored(kHigh), 80);
        mouse(twin, QEvent::MouseButtonRelease, {45, 8});
        EXPECT_NE(twin->cursor().shape(), Qt::BlankCursor);
    }
}

TEST_F(TwinSlider, PressesOutsideTheTrackOrWithoutItsSizeOrPictureDoNothing)
{
    // In this mode an accepted press on the empty track would move the low knob, so a value still
    // at 20 shows that the press was ignored.
    memory->mode = IMemAPI::Jump;
    bind(20, 80);
    // The track covers rows 3 to 13. Row 15 is still inside the widget, which is 17 high, but
    // below the track.
    mouse(twin, QEvent::MouseButtonPress, {45, 15});
    EXPECT_FALSE(twin->dragging());
    mouse(twin, QEvent::MouseButtonRelease, {45, 15});

    // An empty track size turns off both the mouse and the fill. It is restored before the next
    // part, so that the missing picture is tested by itself.
    twin->setEntireSliderSize(QRect());
    mouse(twin, QEvent::MouseButtonPress, {45, 8});
    EXPECT_FALSE(twin->dragging());
    EXPECT_EQ(stored(kLow), 20);
    EXPECT_TRUE(filled(render(), 3).isEmpty());

    twin->setEntireSliderSize(QRect(3, 3, 117, 11));
    twin->setSliderImage(QPixmap());
    mouse(twin, QEvent::MouseButtonPress, {45, 8});
    mouse(twin, QEvent::MouseMove, {50, 8});
    mouse(twin, QEvent::MouseButtonRelease, {50, 8});
    EXPECT_EQ(stored(kLow), 20);
    EXPECT_TRUE(filled(render(), 3).isEmpty());
}

TEST_F(TwinSlider, TheWheelChoosesItsKnobOnceUntilTheMouseMoves)
{
    bind(20, 80);
    // The priority starts on the high knob, so choosing the low one must come from the pointer,
    // which at x 30 is on the low knob.
    twin->setPrioritySlider(CTwinSlider::kHighSlider);
    wheel(twin, {30, 8});
    EXPECT_TRUE(twin->lowSlider()->priority);
    const int low = stored(kLow);
    EXPECT_NE(low, 20);
    // Nearer the high knob now, but the choice holds.
    wheel(twin, {90, 8});
    EXPECT_NE(stored(kLow), low);
    EXPECT_EQ(stored(kHigh), 80);
    // A move without a button drops the choice, and the next wheel event picks again by position.
    // At x 90 the pointer is on the high knob.
    hover(twin, {90, 8});
    EXPECT_FALSE(twin->wheelTargetChosen());
    wheel(twin, {90, 8});
    EXPECT_TRUE(twin->highSlider()->priority);
    EXPECT_NE(stored(kHigh), 80);
}

TEST_F(TwinSlider, ResetCopyAndAddressesCoverBothValues)
{
    bind(33, 44);
    const QList<IMemAPI::TSingleAddress> addresses = twin->getAddressList();
    ASSERT_EQ(addresses.size(), 2);
    // Low comes first, here and in the copied data below.
    EXPECT_EQ(addresses.at(0).param, kLow);
    EXPECT_EQ(addresses.at(1).param, kHigh);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    twin->copyParameters(out, 0);
    buffer.close();
    // The buffer was open for writing. Opening it again for reading starts at the beginning of
    // what was written.
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    // Both readers draw on the same stream, so they have to be declared in the order in which the
    // values were copied.
    TParamInfoReader low(&in);
    TParamInfoReader high(&in);
    ASSERT_TRUE(low.isValid());
    ASSERT_TRUE(high.isValid());
    EXPECT_EQ(low.value(), 33);
    EXPECT_EQ(high.value(), 44);

    // Forgets the writes made by bind(), so that the count below covers the reset alone: one write
    // for each value.
    memory->clearWrites();
    twin->process(nullptr, 1, 0);
    EXPECT_EQ(stored(kLow), 10);
    EXPECT_EQ(stored(kHigh), 90);
    EXPECT_EQ(memory->writes().size(), 2);
}

TEST_F(TwinSlider, KeysGoToThePriorityKnob)
{
    bind(20, 80);
    twin->setPrioritySlider(CTwinSlider::kHighSlider);
    // End goes to the maximum, so the high value becomes 100 while the low one stays at 20.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(twin, &end);
    EXPECT_EQ(stored(kHigh), 100);
    EXPECT_EQ(stored(kLow), 20);
}

} // namespace
