/*
 * Checks when a background frame draws its buffer and how its hue is applied, when a focus frame
 * emits hadFocus, and that CDummy has a class name of its own. The BgFrame tests change picture,
 * size, hue or visibility and then read the buffer or a grab of the widget. The FocusFrame tests
 * need an active window, as Qt gives a widget the focus only there.
 */
#include "PropertyTable.h"
#include "widgets/CBgFrame.h"

#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace WidgetTesting;

namespace {

QPixmap filled(const QColor& color, int w = 20, int h = 20)
{
    QPixmap pixmap(w, h);
    pixmap.fill(color);
    return pixmap;
}

TEST(BgFrame, PropertiesAndSizes)
{
    CBgFrame frame(nullptr, "page");
    EXPECT_EQ(frame.objectName(), QStringLiteral("page"));
    expectProperties(frame, {{"backgroundPixmap", "QPixmap", true, "setBackgroundPixmap(QPixmap)", QVariant()}});
    EXPECT_EQ(frame.sizeHint(), QSize(100, 100));
    EXPECT_EQ(frame.minimumSizeHint(), QSize(0, 0));
}

TEST(BgFrame, ABackgroundShowsAtTheNextPaintInTheFramesHue)
{
    CBgFrame frame;
    frame.resize(20, 20);
    frame.setColorConversionHue(120);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.setBackgroundPixmap(filled(QColor(255, 0, 0)));
    EXPECT_TRUE(frame.doubleBufferUpdate()) << "rendered at the next paint";
    // grab() paints the frame, which renders the pending picture and clears the update flag. Red,
    // hue 0, turned by 120 is pure green.
    const QImage shot = frame.grab().toImage();
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(0, 255, 0));
    EXPECT_FALSE(frame.doubleBufferUpdate());
}

// A new hue turns the picture as last drawn; a picture changed or resized
// since is drawn again.
TEST(BgFrame, ANewHueShowsWhatChangedBeforeIt)
{
    CBgFrame frame;
    frame.resize(20, 20);
    // The picture is larger than the frame, so it still covers the whole area after the resize to
    // 30 by 30.
    frame.setBackgroundPixmap(filled(QColor(255, 0, 0), 40, 40));
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.setColorConversionHue(120);
    EXPECT_EQ(frame.doubleBufferPixmap().toImage().pixelColor(3, 3), QColor(0, 255, 0));
    frame.setBackgroundPixmap(filled(QColor(0, 0, 255), 40, 40));
    // The blue picture is still pending here, so the hue change must draw it first. Blue is hue
    // 240, and 240 + 240 = 480 is 120 round the circle, which is green.
    frame.setColorConversionHue(240);
    EXPECT_EQ(frame.doubleBufferPixmap().toImage().pixelColor(3, 3), QColor(0, 255, 0)) << "blue turned by 240";
    frame.resize(30, 30);
    frame.setColorConversionHue(120);
    EXPECT_EQ(frame.doubleBufferPixmap().size(), QSize(30, 30));
    // Pixel 25, 25 lies outside the former 20 by 20 buffer, so it can only come from a new drawing
    // at the new size.
    EXPECT_EQ(frame.doubleBufferPixmap().toImage().pixelColor(25, 25), QColor(255, 0, 0)) << "blue turned by 120";
    // Hidden, a new hue waits for the show; a picture set meanwhile is drawn.
    frame.hide();
    frame.setColorConversionHue(240);
    frame.setBackgroundPixmap(filled(QColor(0, 255, 0), 40, 40));
    frame.show();
    EXPECT_EQ(frame.doubleBufferPixmap().toImage().pixelColor(3, 3), QColor(255, 0, 0)) << "green turned by 240";
}

TEST(BgFrame, AHiddenFrameRendersWhenShown)
{
    CBgFrame frame;
    frame.resize(20, 20);
    frame.setBackgroundPixmap(filled(QColor(0, 0, 255)));
    EXPECT_TRUE(frame.doubleBufferPixmap().isNull());
    frame.show();
    // The buffer is read straight after show(), without waiting for the window to be exposed.
    EXPECT_EQ(frame.doubleBufferPixmap().toImage().pixelColor(3, 3), QColor(0, 0, 255));
}

TEST(FocusFrame, FocusEnteringAnyNestedWidgetTellsOnceAndLeavingTellsNothing)
{
    QWidget window;
    auto* frame = new CFocusFrame(&window, "effectFrame");
    frame->setGeometry(0, 0, 100, 50);
    auto* inner = new QWidget(frame);
    auto* nested = new QLineEdit(inner);
    auto* outside = new QLineEdit(&window);
    outside->move(0, 60);
    // The signal exists with and without its argument, so the overload has to be chosen. The spy
    // on the bool form also catches the call without an argument further down.
    QSignalSpy told(frame, qOverload<bool>(&CFocusFrame::hadFocus));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    outside->setFocus();
    told.clear(); // the window's first focus may have fallen inside
    // The line edit is two levels below the frame, so the frame has to recognise any descendant
    // and not only its direct children.
    nested->setFocus();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.at(0).at(0).toBool());
    outside->setFocus();
    EXPECT_EQ(told.size(), 1) << "leaving tells nothing";

    // The argument-less form is hadFocus(true).
    EXPECT_GE(frame->metaObject()->indexOfSignal("hadFocus()"), 0);
    EXPECT_GE(frame->metaObject()->indexOfSlot("focusChange(QWidget*,QWidget*)"), 0);
    emit frame->hadFocus();
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told.at(1).at(0).toBool());
}

TEST(FocusFrame, DeletedWhileAChildHoldsTheFocusItHearsNothingMore)
{
    QWidget window;
    // Qt deletes the children in the QWidget destructor, when the CFocusFrame part is already
    // gone. A focus change at that moment must no longer reach its slot.
    auto* frame = new CFocusFrame(&window, "effectFrame");
    auto* nested = new QLineEdit(frame);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    nested->setFocus();
    ASSERT_TRUE(nested->hasFocus());
    // The child's focus goes while the frame is being torn down.
    delete frame;
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

TEST(Dummy, IsAnObjectOfItsOwnClass)
{
    CDummy dummy;
    // The name would be that of the base class if CDummy had no meta-object of its own.
    EXPECT_STREQ(dummy.metaObject()->className(), "CDummy");
}

} // namespace
