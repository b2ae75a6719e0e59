/*
 * Drives a dial with made-up mouse and key events and checks its value, the memory and the painted
 * frame. `bind` stores the knob mode as a preference, makes a dial on the fixture's page, binds it
 * and sets a start value; `send` then delivers one mouse event at a point of the dial, while
 * `linear` and `clock` supply points for the two kinds of drag. A press must come before the moves
 * it governs. CappingMemory replaces the fixture's memory where a refused value has to come back
 * to the dial.
 */
#include "PropertyTable.h"
#include "WidgetMemory.h"

#include "platform/memapi/IPrefsQuery.h"
#include "widgets/CDial.h"

#include <QCursor>
#include <QSignalSpy>
#include <QTest>

using namespace WidgetTesting;

namespace {

constexpr std::int16_t kKnob = 16;
constexpr std::int16_t kSmall = 17;
constexpr int kKnobModePreference = 517;

class Dial : public WidgetMemoryFixture {
protected:
    Dial()
    {
        memory->addParameter(
            {QStringLiteral("kPart/kKnob"), kPartBlock, kKnob, 16, 0, 127, 0, {}, {}, QStringLiteral("Part")});
        memory->addParameter(
            {QStringLiteral("kPart/kSmall"), kPartBlock, kSmall, 16, 0, 8, 0, {}, {}, QStringLiteral("Part")});
    }
    CDial* bind(const char* address, int mode, int start = 0)
    {
        // The mode is stored before the dial is used. Binding delivers the stored value, so the
        // start value is set after it, and the write this may cause is cleared last to leave an
        // empty list for the test.
        memory->MAPI_prefs()->setValue(kKnobModePreference, mode);
        dial = new CDial(&page);
        dial->setNamedAddress(QString::fromLatin1(address));
        dial->setGeometry(10, 10, 40, 40);
        memory->bindWidgetTree(&page, 0, -1, -1);
        page.show();
        dial->setValue(start);
        memory->clearWrites();
        return dial;
    }
    void send(QEvent::Type type, QPoint local, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, local, dial->mapToGlobal(local),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(dial, &event);
    }
    // Linear: presses, then moves by (dx, dy) from where the drag counts.
    void linear(QPoint moved, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint press(12, 12);
        send(QEvent::MouseButtonPress, press, modifiers);
        const QPoint centre = dial->mapToGlobal(dial->rect().center());
        // The press may move the cursor to the middle of the dial, and the drag then counts from
        // there; where the cursor cannot be moved it counts from the press point. Asking
        // QCursor::pos() lets the same offset work in both cases.
        const QPoint from = QCursor::pos() == centre ? centre : dial->mapToGlobal(press);
        send(QEvent::MouseMove, dial->mapFromGlobal(from + moved), modifiers);
    }
    QPoint clock(int hour) const
    {
        // Points 16 pixels from (20, 20) in the 40x40 dial. y grows downwards, so six o'clock has
        // the large y; any hour not listed gives twelve.
        switch (hour) {
        case 3:
            return QPoint(36, 20);
        case 6:
            return QPoint(20, 36);
        case 9:
            return QPoint(4, 20);
        default:
            return QPoint(20, 4);
        }
    }

    QWidget page;
    CDial* dial = nullptr;
};

TEST_F(Dial, CarriesItsDesignerPropertiesAndKeepsAnglesInAHalfTurn)
{
    CDial plain;
    expectBoundWidgetFace(plain);
    expectProperties(plain, {
                                {"combinedImage", "QPixmap", true, nullptr, {}},
                                {"nSubImages", "int", true, nullptr, 121},
                                {"nImageCategories", "int", true, nullptr, 2},
                                {"disabledImageIndex", "int", true, nullptr, 0},
                                {"inverted", "bool", true, nullptr, true},
                                {"numberToolTip", "bool", true, nullptr, true},
                                {"minimumDegree", "double", true, nullptr, -120.0},
                                {"maximumDegree", "double", true, nullptr, 120.0},
                                {"linearSpeed", "int", true, nullptr, 2},
                                {"highPrecision", "bool", true, nullptr, false},
                                {"magnification", "double", true, nullptr, 0.5},
                                {"tableId", "int", true, nullptr, 3},
                                {"undoNamedAddressList", "QString", true, nullptr, QStringLiteral("a;b")},
                            });
    EXPECT_GE(plain.metaObject()->indexOfSignal("memoryAPIValueChange(int)"), 0);
    EXPECT_GE(plain.metaObject()->indexOfSignal("textualValueChange(QString)"), 0);
    // Angles are brought into -180 up to but not including 180 by whole turns: 510 - 360 is 150,
    // -900 + 720 is -180, and 180 itself becomes -180. degreeModulate below counts from 0 upwards
    // instead, so -30 becomes 330.
    for (auto [given, stored] : {std::pair{-540.0, -180.0}, std::pair{-180.0, -180.0}, std::pair{180.0, -180.0},
                                 std::pair{-150.0, -150.0}, std::pair{510.0, 150.0}, std::pair{-900.0, -180.0}}) {
        plain.setMinimumDegree(given);
        EXPECT_EQ(plain.minimumDegree(), stored) << given;
    }
    EXPECT_EQ(CDial::degreeModulate(-720.0), 0.0);
    EXPECT_EQ(CDial::degreeModulate(-30.0), 330.0);
}

TEST_F(Dial, CircularPressSetsTheAngleAndADragPastTheMaximumHoldsIt)
{
    bind("FEkPart/kKnob", CDial::Circular);
    send(QEvent::MouseButtonPress, clock(12));
    EXPECT_EQ(dial->value(), 64) << "150 of 300 degrees, a half going up";
    EXPECT_EQ(memory->writes().last().value, 64);
    QList<int> seen;
    // Twelve is 150 of 300 degrees and three is 240 of 300, or 127 * 0.8 = 101.6, shown as 102.
    // Six lies past the end. Nine and twelve would be 25 and 64 taken alone, but the drag has gone
    // over the maximum and stays at 127 until it returns to three by the same way.
    for (int hour : {3, 6, 9, 12, 9, 6, 3}) {
        send(QEvent::MouseMove, clock(hour));
        seen << dial->value();
    }
    EXPECT_EQ(seen, (QList<int>{102, 127, 127, 127, 127, 127, 102}));
    send(QEvent::MouseButtonRelease, clock(3));
}

TEST_F(Dial, RelativeCircularPressChangesNothingAndAnUnknownModeNeverTurns)
{
    bind("FEkPart/kKnob", CDial::RelativeCircular, 20);
    send(QEvent::MouseButtonPress, clock(3));
    EXPECT_EQ(dial->value(), 20);
    send(QEvent::MouseMove, clock(6));
    // From three to six is 90 degrees, and 90 / 300 * 127 = 38.1. The press before it set no
    // value, so the 38 add to the 20.
    EXPECT_EQ(dial->value(), 20 + 38) << "a quarter turn of 300 degrees moves 38 of 127";
    send(QEvent::MouseButtonRelease, clock(6));

    memory->MAPI_prefs()->setValue(kKnobModePreference, 3);
    send(QEvent::MouseButtonPress, clock(12));
    send(QEvent::MouseMove, clock(3));
    send(QEvent::MouseButtonRelease, clock(3));
    EXPECT_EQ(dial->value(), 58);
    QTest::keyClick(dial, Qt::Key_Up);
    EXPECT_EQ(dial->value(), 59) << "keys still step";
}

TEST_F(Dial, LinearDragsByTheRangeFactorWithTheFineModeUnderShift)
{
    struct Case {
        const char* address;
        QPoint moved;
        Qt::KeyboardModifiers modifiers;
        int change;
    };
    // Right and up both count as more: (10, -4) is 10 + 4 = 14. With Shift the same path gives 3,
    // and on the range of 0 to 8 eight pixels give 1.
    for (const Case& c : {Case{"FEkPart/kKnob", QPoint(10, -4), Qt::NoModifier, 14},
                          Case{"FEkPart/kKnob", QPoint(10, -4), Qt::ShiftModifier, 3},
                          Case{"FEkPart/kSmall", QPoint(8, 0), Qt::NoModifier, 1}}) {
        SCOPED_TRACE(c.address);
        delete dial;
        bind(c.address, CDial::Linear, 2);
        linear(c.moved, c.modifiers);
        EXPECT_EQ(dial->value(), 2 + c.change);
        EXPECT_EQ(dial->cursor().shape(), Qt::BlankCursor);
        send(QEvent::MouseButtonRelease, QPoint(12, 12), c.modifiers);
        EXPECT_NE(dial->cursor().shape(), Qt::BlankCursor);
    }
}

TEST_F(Dial, ALinearDragPushedPastTheMaximumLeavesItWithTheFirstStepBack)
{
    bind("FEkPart/kKnob", CDial::Linear, 120);
    // 120 + 57 would be 177, 50 over the top. The surplus is dropped, so one pixel back gives 126
    // at once instead of first using up those 50.
    linear(QPoint(0, -57));
    EXPECT_EQ(dial->value(), 127);
    const QPoint centre = dial->mapToGlobal(dial->rect().center());
    const QPoint from = QCursor::pos() == centre ? centre : dial->mapToGlobal(QPoint(12, 12)) + QPoint(0, -57);
    send(QEvent::MouseMove, dial->mapFromGlobal(from + QPoint(0, 1)));
    EXPECT_EQ(dial->value(), 126);
    send(QEvent::MouseButtonRelease, QPoint(12, 12));
}

TEST_F(Dial, TheFrameFollowsTheValue)
{
    QImage strip(4, 121 * 2, QImage::Format_ARGB32);
    // Row r is painted with red 2 * r, at most 240, so half the red of a grabbed pixel is the
    // number of the frame shown.
    for (int row = 0; row < 121; ++row)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                strip.setPixelColor(x, row * 2 + y, QColor(row * 2, 0, 0));
    bind("FEkPart/kKnob", CDial::Circular);
    dial->setCombinedImage(QPixmap::fromImage(strip));
    dial->setnSubImages(121);
    auto shown = [&](int value) {
        dial->setValue(value);
        return dial->grab().toImage().pixelColor(1, 1).red() / 2;
    };
    EXPECT_EQ(shown(0), 0);
    EXPECT_EQ(shown(64), 60) << "trunc(64 / (127 / 121))";
    EXPECT_EQ(shown(127), 120);
    dial->setInverted(true);
    EXPECT_EQ(shown(0), 120);
    EXPECT_EQ(shown(127), 0);
    dial->setInverted(false);
    dial->setDisabledImageIndex(0);
    // Frame 0 is now set aside for the disabled state, so the values are spread over 1 to 120.
    EXPECT_EQ(shown(0), 1);
    EXPECT_EQ(shown(127), 120);
    dial->setEnabled(false);
    EXPECT_EQ(shown(64), 0) << "the disabled frame";
    dial->setEnabled(true);

    // A broken form draws nothing and divides by nothing.
    dial->setDisabledImageIndex(5);
    EXPECT_EQ(dial->currentIndex(), -1);
    dial->setDisabledImageIndex(0);
    dial->setnSubImages(1);
    EXPECT_EQ(dial->currentIndex(), -1);
    dial->grab();
    CDial flat;
    flat.setRange(5, 5);
    flat.setnSubImages(121);
    flat.setCombinedImage(QPixmap::fromImage(strip));
    EXPECT_EQ(flat.currentIndex(), -1);
    EXPECT_EQ(flat.valueFromDegree(100.0), 5);
    flat.grab();
}

TEST_F(Dial, RefreshesClampWithoutWritingAndSignalTheValue)
{
    write(0, 90);
    dial = new CDial(&page);
    // This is wider than the parameter, and 120 lies above kLevelMax. Binding narrows the range
    // and so forces the value down, a change that must not be taken for the user's and written.
    dial->setRange(0, 127);
    dial->setValue(120);
    dial->setNamedAddress(QStringLiteral("FEkPart/kLevel"));
    QSignalSpy values(dial, &CDial::memoryAPIValueChange);
    QSignalSpy texts(dial, &CDial::textualValueChange);
    memory->clearWrites();
    memory->bindWidgetTree(&page, 0, -1, -1);
    EXPECT_EQ(dial->maximum(), kLevelMax);
    EXPECT_EQ(dial->value(), 90);
    EXPECT_TRUE(memory->writes().isEmpty());
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(values.last().at(0).toInt(), 90);
    EXPECT_EQ(texts.last().at(0).toString(), QStringLiteral("90"));

    dial->setNumberToolTip(true);
    ASSERT_NE(dial->tip(), nullptr);
    EXPECT_EQ(dial->tip()->text(), QStringLiteral("90"));
    write(0, 30);
    EXPECT_EQ(dial->tip()->text(), QStringLiteral("30"));
    dial->setNumberToolTip(false);
    EXPECT_EQ(dial->tip(), nullptr);
}

// A memory that refuses knob values above 50 by storing 50.
class CappingMemory : public InformingMemory {
public:
    std::int32_t MAPI_setIndParam(std::int16_t block, std::int16_t param, std::int16_t channel, int value,
                                  std::uint32_t dirtyFlags, EPostAction postAction) override
    {
        // The cut comes before the base call, so whatever the base does with a knob value, it sees
        // at most 50.
        if (param == kKnob)
            value = qMin(value, 50);
        return InformingMemory::MAPI_setIndParam(block, param, channel, value, dirtyFlags, postAction);
    }
};

TEST_F(Dial, AValueTheMemoryClampsReplacesTheDialsValueAtOnce)
{
    // The new memory has nothing of what the fixture's constructor added, so the knob is added
    // again, and this happens before a dial is bound to the old one.
    memory = std::make_unique<CappingMemory>();
    memory->addParameter(
        {QStringLiteral("kPart/kKnob"), kPartBlock, kKnob, 16, 0, 127, 0, {}, {}, QStringLiteral("Part")});
    bind("FEkPart/kKnob", CDial::Circular, 20);
    dial->setValue(90);
    EXPECT_EQ(dial->value(), 50);
    EXPECT_EQ(memory->MAPI_getIndParam(kPartBlock, kKnob, 0), 50);

    // Already on the clamp, the memory stores 50 again and tells nobody:
    // only the dial's own re-read brings it back.
    memory->clearWrites();
    dial->setValue(90);
    EXPECT_EQ(dial->value(), 50);
    EXPECT_EQ(memory->MAPI_getIndParam(kPartBlock, kKnob, 0), 50);
    EXPECT_TRUE(memory->writes().isEmpty());
}

TEST_F(Dial, UndoAddressesTravelWithACopy)
{
    CDial plain;
    plain.setUndoNamedAddressList(QStringLiteral("a;;b"));
    EXPECT_EQ(plain.undoNotifierCount(), 3) << "empty parts kept";
    // Splitting an empty text would give one empty part, yet an empty list has to give no notifier
    // at all.
    plain.setUndoNamedAddressList(QString());
    EXPECT_EQ(plain.undoNotifierCount(), 0);
    EXPECT_TRUE(plain.findChildren<CSimpleNotifier*>().isEmpty());
}

} // namespace
