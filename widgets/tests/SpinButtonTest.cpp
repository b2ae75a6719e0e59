/*
 * Drives a spin button bound to a stored parameter of range 0 to 20 and checks the stored value,
 * the signals and the picture that result. The fixture registers the parameter; bind() then writes
 * the direction preference and the start value, puts a button on the page and binds it. From there
 * a test sends mouse, key or wheel events, or calls the timer slots by hand, and reads the outcome
 * back through storedStep(). The property test and the unbound test create a plain button instead
 * and do without bind().
 */
#include "PropertyTable.h"
#include "WidgetMemory.h"

#include "platform/memapi/IPrefsQuery.h"
#include "widgets/CSpinButton.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace WidgetTesting;

namespace {

constexpr std::int16_t kStep = 16;
constexpr int kStepMax = 20;
constexpr int kStepDirectionPreference = 540;

// Exposes the timer slots so a hold can be played tick by tick.
class TickedSpin : public CSpinButton {
public:
    using CSpinButton::CSpinButton;
    // Calling the slot directly makes the number of ticks exact, so no test has to wait for real
    // time to pass.
    void repeatTick() { repeatOperation(); }
    void clickTick() { clickOperation(); }
    const QTimer& repeatTimer() const { return m_repeatTimer; }
    const QTimer& clickTimer() const { return m_clickTimer; }
};

class SpinButton : public WidgetMemoryFixture {
protected:
    SpinButton()
    {
        memory->addParameter(
            {QStringLiteral("kPart/kStep"), kPartBlock, kStep, 16, 0, kStepMax, 0, {}, {}, QStringLiteral("Part")});
    }
    // Returns a shown button whose parameter holds start. The page owns it, so a test that binds
    // in a loop has to delete the button before the next round.
    TickedSpin* bind(int preference, int start = 0)
    {
        // Preference and start value are in place before the button exists, so signal spies
        // attached after bind() do not record these writes.
        memory->MAPI_prefs()->setValue(kStepDirectionPreference, preference);
        memory->MAPI_setIndParam(kPartBlock, kStep, 0, start, 0xFFFFFFFFu, IMemAPI::ePostNotify);
        auto* spin = new TickedSpin(&page);
        spin->setNamedAddress(QStringLiteral("FEkPart/kStep"));
        spin->setGeometry(10, 10, 16, 16);
        memory->bindWidgetTree(&page, 0, -1, -1);
        page.show();
        return spin;
    }
    static void press(QWidget* widget, QPoint at) { QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at); }
    static void release(QWidget* widget, QPoint at) { QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at); }
    static void key(QWidget* widget, int key, bool autoRepeat = false)
    {
        // Built by hand because QTest::keyPress() takes no auto-repeat flag, and wrapping depends
        // on that flag.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(widget, &event);
    }
    int storedStep() const { return memory->MAPI_getIndParam(kPartBlock, kStep, 0); }

    // A member of the derived fixture is destroyed before the members of its base, so the page and
    // the buttons it owns go first.
    QWidget page;
};

TEST_F(SpinButton, CarriesItsDesignerProperties)
{
    CSpinButton spin;
    expectBoundWidgetFace(spin);
    expectProperties(spin, {
                               {"combinedImage", "QPixmap", true, nullptr, {}},
                               {"tableId", "int", true, nullptr, 3},
                               {"autoRepeat", "bool", true, nullptr, false},
                               {"loop", "bool", true, nullptr, true},
                               {"orientation", "Qt::Orientation", true, nullptr, QVariant::fromValue(Qt::Horizontal)},
                               {"nImageCategories", "int", true, nullptr, 4},
                               {"actionAccordingToMemAPI", "bool", true, nullptr, false},
                           });
    EXPECT_EQ(spin.sizeHint(), QSize(16, 16));
    EXPECT_EQ(spin.minimumSizeHint(), QSize(0, 0));
    const QMetaObject* meta = spin.metaObject();
    // Both lookups return -1 for an unknown signature, so a renamed member or a changed argument
    // type fails here even where the code still compiles.
    for (const char* signal : {"clicked()", "valueChanged(QString)", "editEnd()"})
        EXPECT_GE(meta->indexOfSignal(signal), 0) << signal;
    for (const char* slot : {"setCurrentImage(int)", "valueChange(int)", "clickOperation()", "repeatOperation()"})
        EXPECT_GE(meta->indexOfSlot(slot), 0) << slot;
}

TEST_F(SpinButton, WhichHalfStepsFollowsTheStepDirectionPreference)
{
    // The button covers rows 0 to 15, so y 7 is the last row of the upper half and y 8 the first
    // of the lower. With preference 0, row 7 takes 10 to 11 and row 8 takes it to 9; with
    // preference 2, row 8 still gives 9 but row 9 gives 11.
    struct Case {
        int preference;
        int y;
        int expected;
    };
    // 16 pixels high, starting from 10: above the middle increases unless
    // the preference turns the halves round.
    const Case cases[] = {{0, 7, 11}, {0, 8, 9}, {1, 7, 11}, {2, 9, 11}, {2, 8, 9}, {3, 9, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "preference " << c.preference << " y " << c.y);
        TickedSpin* spin = bind(c.preference, 10);
        QSignalSpy clicked(spin, &CSpinButton::clicked);
        press(spin, QPoint(8, c.y));
        release(spin, QPoint(8, c.y));
        EXPECT_EQ(storedStep(), c.expected);
        EXPECT_EQ(clicked.size(), 1);
        delete spin;
    }
}

TEST_F(SpinButton, WithoutFollowingThePreferenceInvertedControlsDecide)
{
    // Preference 2 would make the upper half decrease. Once the button stops following it, row 7
    // steps up from 10 to 11, and inverting the controls makes the same row step back down to 10.
    TickedSpin* spin = bind(2, 10);
    spin->setActionAccordingToMemAPI(false);
    press(spin, QPoint(8, 7));
    EXPECT_EQ(storedStep(), 11);
    spin->setInvertedControls(true);
    press(spin, QPoint(8, 7));
    EXPECT_EQ(storedStep(), 10);
}

TEST_F(SpinButton, HoldingJustUnderASecondStepsEightTimes)
{
    TickedSpin* spin = bind(0, 0);
    // The press itself takes the first step and starts the repeat timer with the long 300 ms
    // delay; the later ticks come at 100 ms. One step from the press and seven from the ticks make
    // 8.
    press(spin, QPoint(8, 2));
    EXPECT_EQ(storedStep(), 1);
    EXPECT_EQ(spin->litAction(), CSpinButton::StepUpLit);
    EXPECT_TRUE(spin->repeatTimer().isActive());
    EXPECT_EQ(spin->repeatTimer().interval(), 300);
    EXPECT_EQ(spin->clickTimer().interval(), 100);
    // Repeats at 300, 400, ..., 900 ms.
    for (int tick = 0; tick < 7; ++tick)
        spin->repeatTick();
    EXPECT_EQ(spin->repeatTimer().interval(), 100);
    EXPECT_EQ(storedStep(), 8);
    release(spin, QPoint(8, 2));
    // A tick that arrives after the release takes no step and stops the timer. The lit state is
    // cleared separately, by the click timer's slot.
    spin->repeatTick();
    EXPECT_EQ(storedStep(), 8);
    EXPECT_FALSE(spin->repeatTimer().isActive());
    spin->clickTick();
    EXPECT_EQ(spin->litAction(), CSpinButton::NothingLit);
}

TEST_F(SpinButton, AtAnEndAPressLightsNothingAndARepeatNeverWraps)
{
    TickedSpin* spin = bind(0, kStepMax);
    spin->setLoop(true);
    // Starting one below the end lets the press reach 20 by an ordinary step. The tick after it
    // would have to wrap to 0, and with loop on it still stays at 20 and puts the light out.
    spin->setValue(kStepMax - 1);
    press(spin, QPoint(8, 2));
    EXPECT_EQ(storedStep(), kStepMax);
    spin->repeatTick();
    EXPECT_EQ(storedStep(), kStepMax);
    EXPECT_EQ(spin->litAction(), CSpinButton::NothingLit);
    release(spin, QPoint(8, 2));

    spin->setLoop(false);
    QSignalSpy clicked(spin, &CSpinButton::clicked);
    // A press that cannot change the value still counts as a click.
    press(spin, QPoint(8, 2));
    EXPECT_EQ(storedStep(), kStepMax);
    EXPECT_EQ(spin->litAction(), CSpinButton::NothingLit);
    EXPECT_EQ(clicked.size(), 1);
}

TEST_F(SpinButton, KeysWrapOnlyOnAFreshPress)
{
    TickedSpin* spin = bind(0, kStepMax);
    spin->setLoop(true);
    // With loop on, an auto-repeated Up holds at 20 while a fresh Up goes round to 0. The same
    // holds downwards: the repeated Down stays at 0, and a fresh Left, which also decreases, wraps
    // to 20.
    key(spin, Qt::Key_Up, true);
    EXPECT_EQ(storedStep(), kStepMax);
    key(spin, Qt::Key_Up);
    EXPECT_EQ(storedStep(), 0);
    key(spin, Qt::Key_Down, true);
    EXPECT_EQ(storedStep(), 0);
    key(spin, Qt::Key_Left);
    EXPECT_EQ(storedStep(), kStepMax);

    spin->setLoop(false);
    key(spin, Qt::Key_Up);
    EXPECT_EQ(storedStep(), kStepMax);
}

TEST_F(SpinButton, PagesStopAtTheEndsWithoutLoop)
{
    // From 17 a page of 10 would reach 27 and is cut to 20. Paging down then gives 10, 0 and 0
    // again.
    TickedSpin* spin = bind(0, kStepMax - 3);
    spin->setPageStep(10);
    key(spin, Qt::Key_PageUp);
    EXPECT_EQ(storedStep(), kStepMax);
    EXPECT_EQ(spin->litAction(), CSpinButton::PageUpLit);
    key(spin, Qt::Key_PageUp);
    EXPECT_EQ(storedStep(), kStepMax);
    key(spin, Qt::Key_PageDown);
    EXPECT_EQ(storedStep(), kStepMax - 10);
    key(spin, Qt::Key_PageDown);
    key(spin, Qt::Key_PageDown);
    EXPECT_EQ(storedStep(), 0);
    // Inverted, Page Up pages down.
    memory->MAPI_prefs()->setValue(kStepDirectionPreference, 3);
    // The button was bound under preference 0, so this also shows that a change of preference
    // takes effect without binding again: 15 goes to 5.
    spin->setValue(15);
    key(spin, Qt::Key_PageUp);
    EXPECT_EQ(storedStep(), 5);
}

TEST_F(SpinButton, OneWheelEventStepsOnceWhateverItsDelta)
{
    TickedSpin* spin = bind(0, 5);
    // A delta of 240 is two notches of an ordinary wheel, yet the value moves by one, from 5 to 6.
    QWheelEvent wheel(QPointF(8, 8), spin->mapToGlobal(QPointF(8, 8)), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(spin, &wheel);
    EXPECT_EQ(storedStep(), 6);
    memory->MAPI_prefs()->setValue(kStepDirectionPreference, 2);
    QCoreApplication::sendEvent(spin, &wheel);
    EXPECT_EQ(storedStep(), 5);
}

TEST_F(SpinButton, EditEndComesOnReleasingEscapeReturnOrEnter)
{
    TickedSpin* spin = bind(0, 5);
    QSignalSpy ended(spin, &CSpinButton::editEnd);
    // Key_A is the control case: four releases give three signals.
    for (int k : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_A})
        QTest::keyRelease(spin, static_cast<Qt::Key>(k));
    EXPECT_EQ(ended.size(), 3);
}

TEST_F(SpinButton, ARefreshPublishesTheTextEvenWhenTheValueIsUnchanged)
{
    TickedSpin* spin = bind(0, 5);
    QSignalSpy texts(spin, &CSpinButton::valueChanged);
    QSignalSpy values(spin, qOverload<int>(&QAbstractSlider::valueChanged));
    // The value stays 5, but listeners of both valueChanged signals are told once, so a label fed
    // by the text is filled in again.
    spin->process(nullptr, 0, 0);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_FALSE(texts.at(0).at(0).toString().isEmpty());
    EXPECT_EQ(values.size(), 1);
    EXPECT_EQ(spin->value(), 5);
}

TEST_F(SpinButton, UnboundItStillStepsAndWritesNothing)
{
    CSpinButton spin;
    spin.setRange(0, 3);
    spin.resize(16, 16);
    QSignalSpy texts(&spin, &CSpinButton::valueChanged);
    press(&spin, QPoint(8, 2));
    EXPECT_EQ(spin.value(), 1);
    EXPECT_EQ(texts.size(), 0);
    // Zero is neither Qt::Horizontal nor Qt::Vertical. Without a direction the press has no halves
    // to choose from, and the value stays 1.
    spin.setOrientation(Qt::Orientation(0));
    press(&spin, QPoint(8, 2));
    EXPECT_EQ(spin.value(), 1);
}

TEST_F(SpinButton, DrawsTheLitRowOfTheCurrentColumn)
{
    TickedSpin* spin = bind(0, 5);
    // Two columns by three rows of 16 pixels, each cell its own grey.
    QImage sheet(32, 48, QImage::Format_RGB32);
    for (int column = 0; column < 2; ++column)
        for (int row = 0; row < 3; ++row)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    sheet.setPixel(column * 16 + x, row * 16 + y, qRgb(column * 100 + row * 20, 0, 0));
    spin->setCombinedImage(QPixmap::fromImage(sheet));
    spin->setnImageCategories(2);
    spin->setCurrentImage(1);
    auto cell = [&] {
        QImage shown(16, 16, QImage::Format_RGB32);
        // White has red 255, which no cell uses, so a picture that was not drawn cannot pass for
        // one that was.
        shown.fill(Qt::white);
        QPainter painter(&shown);
        spin->repaintScreenPrimitive(painter);
        return qRed(shown.pixel(8, 8));
    };
    EXPECT_EQ(cell(), 100);
    key(spin, Qt::Key_Up);
    EXPECT_EQ(cell(), 120);
    key(spin, Qt::Key_Down);
    EXPECT_EQ(cell(), 140);
    // The Down key's light is still on. Turning the direction round moves the drawn row from 2 to
    // 1 without another key press.
    memory->MAPI_prefs()->setValue(kStepDirectionPreference, 2);
    EXPECT_EQ(cell(), 120);
}

} // namespace
