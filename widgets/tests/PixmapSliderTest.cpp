/*
 * Checks CPixmapSlider by sending it mouse events and memory notifications, then comparing its
 * value, its picture and the stored parameter. The fixture registers a narrow and a wide
 * parameter, and bind() puts a slider on one of them. A drag test calls pressOn() first and then
 * drag(), which share `reference`, the screen point the next movement is measured from. That point
 * depends on whether the platform lets the slider move the cursor, so both helpers look at the
 * real cursor position after each event.
 */
#include "PropertyTable.h"
#include "ReferenceSlider.h"
#include "WidgetMemory.h"

#include "widgets/AttachProxy.h"
#include "widgets/CPixmapSlider.h"

#include <QCursor>
#include <QSignalSpy>
#include <QTest>

using namespace WidgetTesting;

namespace {

constexpr std::int16_t kSync = 14;
constexpr std::int16_t kWide = 15;

class PixmapSlider : public WidgetMemoryFixture {
protected:
    PixmapSlider()
    {
        // Registered without a prefix, while the tests bind with "FE" in front. Such an address
        // follows the channel handed to bindWidgetTree: 0 in bind(), 5 in the proxy test.
        memory->addParameter(
            {QStringLiteral("kPart/kSync"), kPartBlock, kSync, 16, 0, 16, 0, {}, {}, QStringLiteral("Part")});
        memory->addParameter(
            {QStringLiteral("kPart/kWide"), kPartBlock, kWide, 16, 0, 16383, 0, {}, {}, QStringLiteral("Part")});
    }
    // The slider is a child of the page, so bindWidgetTree on the page reaches it; it needs its
    // address before that call.
    CPixmapSlider* bind(const char* address)
    {
        auto* slider = new CPixmapSlider(&page);
        slider->setNamedAddress(QString::fromLatin1(address));
        slider->setGeometry(10, 10, 16, 16);
        memory->bindWidgetTree(&page, 0, -1, -1);
        page.show();
        return slider;
    }
    // Drags by dy pixels (up is negative) from where the drag now counts.
    void drag(CPixmapSlider* slider, int dy, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint global = reference + QPoint(0, dy);
        // A move carries no button of its own; the held left button in the next argument is what
        // marks it as a drag.
        QMouseEvent move(QEvent::MouseMove, slider->mapFromGlobal(QPointF(global)), QPointF(global), Qt::NoButton,
                         Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(slider, &move);
        // The next move counts from the centre where warping works.
        const QPoint centre = slider->mapToGlobal(slider->rect().center());
        // Without warping the next offset starts from this move's end, so drags of -8, -3 and -1
        // add up to 12 pixels.
        reference = QCursor::pos() == centre ? centre : global;
    }
    void pressOn(CPixmapSlider* slider)
    {
        // One pixel off the centre, which is (7, 7) for a 16 x 16 slider. Taking one for the other
        // would shift the first move by a pixel, worth 0.25 on kSync but 10 on kWide.
        const QPoint local(8, 8);
        QMouseEvent press(QEvent::MouseButtonPress, local, slider->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(slider, &press);
        // Where warping works the drag counts from the centre, else from
        // the press; moves then keep the reference in step either way.
        reference = QCursor::pos() == slider->mapToGlobal(slider->rect().center()) ? QCursor::pos()
                                                                                   : slider->mapToGlobal(local);
    }
    int storedAt(std::int16_t param) const { return memory->MAPI_getIndParam(kPartBlock, param, 0); }

    QWidget page;
    QPoint reference;
};

TEST_F(PixmapSlider, CarriesItsDesignerProperties)
{
    CPixmapSlider slider;
    expectBoundWidgetFace(slider);
    expectProperties(slider, {
                                 {"combinedImage", "QPixmap", true, nullptr, {}},
                                 {"nSubImages", "int", true, nullptr, 17},
                                 {"tableId", "int", true, nullptr, 4},
                             });
    EXPECT_EQ(slider.sizeHint(), QSize(16, 16));
    EXPECT_EQ(slider.focusPolicy(), Qt::ClickFocus);
}

TEST_F(PixmapSlider, ADragUpRaisesByTheRangeFactorAndKeepsTheFraction)
{
    CPixmapSlider* slider = bind("FEkPart/kSync");
    pressOn(slider);
    // The range of 16 gives 0.25 per pixel: 8 pixels make 2.0, 3 more make 2.75, and the last one
    // makes 3.0. Had the fraction been dropped at 2.75, the value would still be 2 after that
    // pixel.
    drag(slider, -8);
    EXPECT_EQ(slider->value(), 2) << "0.25 per pixel";
    drag(slider, -3);
    EXPECT_EQ(slider->value(), 2) << "0.75 truncates";
    drag(slider, -1);
    EXPECT_EQ(slider->value(), 3) << "the fraction was kept";
    EXPECT_EQ(storedAt(kSync), 3);
    // 400 pixels would add 100, but the offset is held at 16. The 4 pixels back down then take off
    // 1.0 at once; an offset left at 103 would still show 16.
    drag(slider, -400);
    EXPECT_EQ(slider->value(), 16);
    drag(slider, 4);
    EXPECT_EQ(slider->value(), 15) << "the offset stopped at the maximum";
    EXPECT_EQ(slider->cursor().shape(), Qt::BlankCursor);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(8, 8), QPointF(slider->mapToGlobal(QPoint(8, 8))),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &release);
    EXPECT_NE(slider->cursor().shape(), Qt::BlankCursor);
}

TEST_F(PixmapSlider, AWideRangeMovesTenPerPixelAndOneWithShift)
{
    // The first three factors equal the range divided by 64, as in 16 / 64 = 0.25. For 999 the
    // factor is 1.0, far below that quotient.
    EXPECT_EQ(CPixmapSlider::dragFactor(8, false), 0.125);
    EXPECT_EQ(CPixmapSlider::dragFactor(16, false), 0.25);
    EXPECT_EQ(CPixmapSlider::dragFactor(32, false), 0.5);
    EXPECT_EQ(CPixmapSlider::dragFactor(999, false), 1.0);
    CPixmapSlider* slider = bind("FEkPart/kWide");
    pressOn(slider);
    drag(slider, -1);
    EXPECT_EQ(slider->value(), 10);
    drag(slider, -1, Qt::ShiftModifier);
    EXPECT_EQ(slider->value(), 11);
}

TEST_F(PixmapSlider, AnUnchangedNotificationStillEmitsBothSignalsAndThePictureFollows)
{
    // Seventeen frames of 4 x 2 pixels stacked downwards, each in one flat red of ten times its
    // index, so a single pixel tells which frame is drawn.
    QImage strip(4, 17 * 2, QImage::Format_ARGB32);
    for (int v = 0; v < 17; ++v)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                strip.setPixelColor(x, v * 2 + y, QColor(v * 10, 0, 0));
    CPixmapSlider* slider = bind("FEkPart/kSync");
    slider->setnSubImages(17);
    slider->setCombinedImage(QPixmap::fromImage(strip));
    QSignalSpy number(slider, qOverload<int>(&QAbstractSlider::valueChanged));
    QSignalSpy text(slider, qOverload<const QString&>(&CPixmapSlider::valueChanged));
    // The value is still 0, so the signals come from the notification itself and not from a
    // change.
    slider->process(nullptr, 0, 0);
    EXPECT_EQ(number.count(), 1);
    ASSERT_EQ(text.count(), 1);
    EXPECT_EQ(text.at(0).at(0).toString(), QStringLiteral("0"));
    // Cleared so that the one write counted below is the test's own; an echo from the slider would
    // make it two.
    memory->clearWrites();
    memory->MAPI_setIndParam(kPartBlock, kSync, 0, 7, 0xFFFFFFFFu, IMemAPI::ePostNotify);
    EXPECT_EQ(slider->grab().toImage().pixelColor(1, 1), QColor(70, 0, 0));
    EXPECT_EQ(memory->writes().size(), 1) << "shown, not written back";
}

TEST_F(PixmapSlider, AnAttachedProxyWritesTheSourcesParameter)
{
    CPixmapSlider* source = bind("FEkPart/kSync");
    // Binding the same tree again moves the source to channel 5, so the proxy has to take over the
    // present channel and not the first one.
    memory->bindWidgetTree(&page, 5, -1, -1);
    // Not a child of the page, so bindWidgetTree does not reach it and its binding comes from
    // attachProxy.
    CReferenceSlider target;
    NS_Widgets::attachProxy(*source, target);
    EXPECT_TRUE(target.isAddressBound());
    EXPECT_EQ(target.memAPI(), memory.get());
    target.setValue(9);
    EXPECT_EQ(memory->MAPI_getIndParam(kPartBlock, kSync, 5), 9);
    EXPECT_EQ(source->value(), 9) << "the source shows the target's write";
    NS_Widgets::attachProxy(*source, target);
    target.setValue(10);
    EXPECT_EQ(memory->MAPI_getIndParam(kPartBlock, kSync, 5), 10) << "attached twice, still one binding";
}

} // namespace
