/*
 * Checks a knob that can open a larger popup knob over itself when pressed. The fixture puts a
 * bound dial on a page, and the tests send mouse events straight to the dial or its popup. Opening
 * and closing are animated, so a check right after an event sees the state during the animation,
 * and settled() has to come first where the final state matters. Dial and popup share one
 * parameter: what the popup writes there shows on the dial.
 */
#include "PropertyTable.h"
#include "WidgetMemory.h"

#include "platform/memapi/IPrefsQuery.h"
#include "widgets/CPopupDial.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace WidgetTesting;

namespace {

constexpr std::int16_t kKnob = 16;
constexpr int kKnobModePreference = 517;
constexpr int kKnobGuidePreference = 520;

class PopupDial : public WidgetMemoryFixture {
protected:
    PopupDial()
    {
        memory->addParameter(
            {QStringLiteral("kPart/kKnob"), kPartBlock, kKnob, 16, 0, 127, 0, {}, {}, QStringLiteral("Part")});
    }
    void build(bool guide)
    {
        memory->MAPI_prefs()->setValue(kKnobModePreference, CDial::Circular);
        memory->MAPI_prefs()->setValue(kKnobGuidePreference, guide ? 1 : 0);
        page.resize(200, 200);
        dial = new CPopupDial(&page);
        dial->setNamedAddress(QStringLiteral("FEkPart/kKnob"));
        // The dial's centre is at (100, 100) on the page. Its strip holds two frames of 40 by 40
        // and the popup image two of 60 by 60, so the popup belongs at 100 - 30 = 70 in both
        // directions.
        dial->setGeometry(80, 80, 40, 40);
        QPixmap strip(40, 80);
        strip.fill(Qt::darkBlue);
        dial->setCombinedImage(strip);
        dial->setnSubImages(2);
        QPixmap big(60, 120);
        big.fill(Qt::darkGreen);
        dial->setPopupImage(big);
        memory->bindWidgetTree(&page, 0, -1, -1);
        page.show();
        QApplication::setActiveWindow(&page);
        // The start value 10 is far from the 64 that a press at the top gives, so an unwanted jump
        // shows. Clearing comes last, to drop the writes made during set-up.
        dial->setValue(10);
        memory->clearWrites();
    }
    // Qt reports the button that changed apart from the buttons held: a move changes none but
    // holds one, a release names its button and holds none. The position may lie outside the
    // widget, which is how a test ends a drag elsewhere.
    void send(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button = Qt::LeftButton)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, local, w->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(w, &event);
    }
    bool settled()
    {
        return processUntil([&] { return !dial->animating(); });
    }

    // The page owns the dial. As members of the derived fixture, they are destroyed before the
    // members of the base fixture.
    QWidget page;
    CPopupDial* dial = nullptr;
};

TEST_F(PopupDial, CarriesItsDesignerProperties)
{
    CPopupDial plain;
    expectBoundWidgetFace(plain);
    // The popupImage row has an invalid sample, so its type and flags are checked but nothing is
    // written.
    expectProperties(plain, {
                                {"popup", "bool", true, nullptr, false},
                                {"circlePopup", "bool", true, nullptr, false},
                                {"popupImage", "QPixmap", true, nullptr, {}},
                                {"popupLabelRect", "QRect", true, nullptr, QRect(22, 76, 51, 12)},
                                {"popupLabelColor", "QColor", true, nullptr, QColor(Qt::white)},
                                {"trimLabel", "QString", true, nullptr, QStringLiteral("..")},
                                {"replaceBefore", "QString", true, nullptr, QStringLiteral("^\\+")},
                                {"replaceAfter", "QString", true, nullptr, QString()},
                            });
    // The default needs a fresh dial, because the table has just written ".." to the other one.
    EXPECT_EQ(CPopupDial().trimLabel(), QStringLiteral("..."));
}

TEST_F(PopupDial, NeverOpensWithTheGuideOffOrOnARightPress)
{
    build(false);
    // (20, 4) is straight above the dial's centre (20, 20), half way round the turn, hence 64 in
    // the range 0 to 127.
    send(dial, QEvent::MouseButtonPress, QPoint(20, 4));
    EXPECT_FALSE(dial->isPopupOpen());
    EXPECT_EQ(dial->value(), 64) << "a plain dial's press";
    send(dial, QEvent::MouseButtonRelease, QPoint(20, 4));
    memory->MAPI_prefs()->setValue(kKnobGuidePreference, 1);
    send(dial, QEvent::MouseButtonPress, QPoint(20, 4), Qt::RightButton);
    send(dial, QEvent::MouseButtonRelease, QPoint(20, 4), Qt::RightButton);
    EXPECT_FALSE(dial->isPopupOpen());
}

TEST_F(PopupDial, ACircularClickOpensWithoutAJumpAndTheNextMoveTurns)
{
    build(true);
    QSignalSpy opened(dial, &CPopupDial::popupOpened);
    send(dial, QEvent::MouseButtonPress, QPoint(20, 4));
    EXPECT_TRUE(dial->isPopupOpen());
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(dial->value(), 10) << "the click does not jump";
    // Same position as the press: a move event is enough to turn the dial, without any distance
    // covered.
    send(dial, QEvent::MouseMove, QPoint(20, 4));
    EXPECT_EQ(dial->value(), 64) << "the first move with the button held";
    ASSERT_NE(dial->popupWidget(), nullptr);
    EXPECT_EQ(dial->popupWidget()->geometry(), QRect(70, 70, 60, 60)) << "centred on the knob";

    // Released inside the popup's circle: it stays open and takes the focus.
    send(dial, QEvent::MouseButtonRelease, QPoint(20, 20));
    EXPECT_TRUE(dial->isPopupOpen());
    EXPECT_TRUE(dial->popupWidget()->hasFocus());
}

TEST_F(PopupDial, TheOpenedPopupIsBoundAndAReleaseOutsideClosesIt)
{
    build(true);
    send(dial, QEvent::MouseButtonPress, QPoint(20, 20));
    send(dial, QEvent::MouseButtonRelease, QPoint(20, 20));
    ASSERT_TRUE(settled());
    CPopupDialChildPopup* child = dial->popupWidget();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->isAddressBound());
    EXPECT_EQ(child->zoom(), 1.0);
    // (30, 2) is the top centre of the 60 pixel popup, so it stands for 64 as (20, 4) does on the
    // dial.
    send(child, QEvent::MouseButtonPress, QPoint(30, 2));
    send(child, QEvent::MouseButtonRelease, QPoint(30, 2));
    EXPECT_EQ(memory->MAPI_getIndParam(kPartBlock, kKnob, 0), 64) << "the popup writes the dial's parameter";
    EXPECT_EQ(dial->value(), 64);

    QSignalSpy closed(dial, &CPopupDial::popupClosed);
    send(dial, QEvent::MouseButtonPress, QPoint(20, 20));
    // On the page this is (20, 20), outside the popup, which spans 70 to 129.
    send(dial, QEvent::MouseButtonRelease, QPoint(-60, -60));
    EXPECT_FALSE(dial->isPopupOpen());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(dial->popup()) << "closing";
    send(dial, QEvent::MouseButtonPress, QPoint(20, 20));
    EXPECT_FALSE(dial->isPopupOpen()) << "a press while closing does not reopen";
    send(dial, QEvent::MouseButtonRelease, QPoint(20, 20));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(dial->popup());
    // The popup is hidden at the end of the animation, and the pointer taken earlier must still be
    // valid here.
    EXPECT_FALSE(child->isVisible());
}

TEST_F(PopupDial, TheLabelTextIsRewrittenAndTrimmed)
{
    CPopupDial plain;
    plain.setPopupLabelText(QStringLiteral("+12"));
    EXPECT_TRUE(plain.shownLabelText().isEmpty()) << "no label rectangle, no text";
    plain.setPopupLabelRect(QRect(QPoint(22, 76), QPoint(72, 87)));
    plain.setReplaceBefore(QStringLiteral("^\\+"));
    // The text is set anew after a change of rectangle or pattern, so nothing here relies on an
    // earlier text being reworked.
    plain.setPopupLabelText(QStringLiteral("+12"));
    EXPECT_EQ(plain.shownLabelText(), QStringLiteral("12"));
    // The group is never closed, so this is no valid regular expression.
    plain.setReplaceBefore(QStringLiteral("(+"));
    plain.setPopupLabelText(QStringLiteral("+12"));
    EXPECT_EQ(plain.shownLabelText(), QStringLiteral("+12")) << "an invalid pattern replaces nothing";
}

} // namespace
