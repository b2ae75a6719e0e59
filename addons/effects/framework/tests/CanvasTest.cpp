/*
 * Draws on canvases backed by a Qt pixmap and then checks the pixels that came out. The fixture
 * gives each of its tests a 100 by 80 on-screen canvas; a drawing test opens a state scope, draws
 * in pure red, lets the scope end and only then reads the picture. The bounding box of the red
 * pixels is compared with the expected place. The last two tests use missing bitmaps and canvases
 * without a back-end, where calls must simply have no effect.
 */
#include "addons/effects/framework/JBitmap.h"
#include "addons/effects/framework/JN4VBitmapImp.h"
#include "addons/effects/framework/JN4VCanvasImp.h"
#include "addons/effects/framework/tests/FrameworkFakes.h"

#include <QFontInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr JColour kRed{255, 0, 0};
// Pixels are compared for exact equality with opaque red, so a blended edge pixel would not be
// counted.
constexpr QRgb kRedPixel = 0xFFFF0000;

class EffectCanvas : public ::testing::Test {
protected:
    QImage picture() const { return imp.pixmap().toImage().convertToFormat(QImage::Format_ARGB32); }
    // The bounding box of the pixels of a colour.
    static QRect area(const QImage& image, QRgb colour)
    {
        QRect box;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == colour) {
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
        return box;
    }
    // Declared before the canvas because members are built in order and a QPixmap needs the Qt
    // application to exist.
    JFrameworkTest::ApplicationFirst application;
    JN4VOnscreenCanvasImp imp{JRect{0, 0, 100, 80}};
    JOnscreenCanvas canvas{&imp};
};

TEST_F(EffectCanvas, AFilledRectangleCoversExactlyItsPixels)
{
    {
        JCanvasStateSt state(&canvas);
        canvas.setColour(kRed);
        canvas.fillRect({10, 10, 20, 20});
    }
    // The fill leaves out its right and bottom edge, while QRect counts its second corner in: 10
    // to 20 covers pixels 10 to 19.
    EXPECT_EQ(area(picture(), kRedPixel), QRect(QPoint(10, 10), QPoint(19, 19)));
    EXPECT_FALSE(imp.isActive());
}

TEST_F(EffectCanvas, TheOriginMovesEveryCoordinateAndAScopeRestoresIt)
{
    canvas.setOrigin({5, 7});
    {
        JCanvasStateSt state(&canvas);
        canvas.setOrigin({30, 40});
        canvas.setColour(kRed);
        canvas.fillRect({0, 0, 2, 3});
        canvas.setClip({0, 0, 1, 1});
        canvas.fillRect({0, 0, 10, 10}); // clipped to one pixel
    }
    EXPECT_EQ(canvas.getOrigin(), (JPoint{5, 7}));
    // The first fill covers 2 by 3 pixels at 30, 40. If the clip failed, the second would stretch
    // the box to 10 by 10.
    EXPECT_EQ(area(picture(), kRedPixel), QRect(30, 40, 2, 3));
    EXPECT_EQ(canvas.toLocal({5, 7}), (JPoint{0, 0}));
    EXPECT_EQ(canvas.rectToDevice({0, 0, 1, 1}), (JRect{5, 7, 6, 8}));
}

TEST_F(EffectCanvas, LinesRunFromThePenPosition)
{
    {
        JCanvasStateSt state(&canvas);
        canvas.setColour(kRed);
        canvas.moveToXY(2, 3);
        canvas.lineToXY(12, 3);
    }
    // The flat cap leaves the end point itself out.
    EXPECT_EQ(area(picture(), kRedPixel), QRect(QPoint(2, 3), QPoint(11, 3)));
}

TEST_F(EffectCanvas, AnOffscreenCanvasDrawsAtItsRectanglesOwnCoordinates)
{
    JOffscreenCanvas offscreen(&canvas, {100, 50, 160, 80});
    auto* offImp = dynamic_cast<JN4VOffscreenCanvasImp*>(offscreen.getImp());
    ASSERT_NE(offImp, nullptr);
    EXPECT_TRUE(offscreen.isOffscreen());
    EXPECT_EQ(offImp->pixmap().size(), QSize(60, 30));
    {
        JCanvasStateSt state(&offscreen);
        offscreen.setColour(kRed);
        offscreen.fillRect({100, 50, 110, 60});
    }
    const QImage off = offImp->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(area(off, kRedPixel), QRect(0, 0, 10, 10));
    // Copied back at its own place on the on-screen canvas.
    {
        JCanvasStateSt state(&canvas);
        // The origin is added to the target point 100, 50, so the copy lands at 0, 0.
        canvas.setOrigin({-100, -50});
        canvas.drawCanvas(&offscreen, {100, 50, 160, 80}, {100, 50});
    }
    EXPECT_EQ(area(picture(), kRedPixel), QRect(0, 0, 10, 10));
}

TEST_F(EffectCanvas, CentredTextSitsInTheMiddleOfItsRectangle)
{
    const JRect box{10, 10, 90, 70};
    {
        JCanvasStateSt state(&canvas);
        canvas.setColour(kRed);
        canvas.drawText("MMMM", box, JTextAlign::HCentre | JTextAlign::VCentre);
    }
    const QRect ink = area(picture(), kRedPixel);
    ASSERT_FALSE(ink.isEmpty());
    // box.right lies one past the last pixel and ink.right on it, hence the - 1. Ink in columns 40
    // to 61 would leave 30 and 28, just within the tolerance.
    EXPECT_LE(std::abs((ink.left() - box.left) - (box.right - 1 - ink.right())), 2);
    EXPECT_LE(std::abs((ink.top() - box.top) - (box.bottom - 1 - ink.bottom())), 4);
}

TEST_F(EffectCanvas, AScopeBeginsWithTheEditorsMonospacedFont)
{
    JCanvasStateSt state(&canvas);
    const QFont font = imp.font();
    EXPECT_EQ(font.family(), QStringLiteral("SARVO WUQ font 7 Mono"));
    EXPECT_EQ(font.pixelSize(), 9);
    EXPECT_EQ(font.styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
    // QFont holds the requested name; QFontInfo tells which family Qt really uses for it.
    EXPECT_TRUE(QFontInfo(font).family().startsWith(QStringLiteral("DejaVu Sans Mono")));
}

TEST(EffectTextAlignment, FlagsMapOntoQtAlignments)
{
    struct Case {
        std::int32_t flags;
        int alignment;
    };
    // The two sets of bits differ in order: 0x02 centres here but is right alignment in Qt, whose
    // 0x04 centres. 0x3F joins all six flags, giving 0x01 + 0x02 + 0x04 + 0x20 + 0x40 + 0x80 =
    // 0xE7.
    const Case cases[] = {{0, 0},       {0x01, 0x01}, {0x04, 0x02}, {0x05, 0x03}, {0x02, 0x04},
                          {0x08, 0x20}, {0x20, 0x40}, {0x10, 0x80}, {0x12, 0x84}, {0x3F, 0xE7}};
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(JN4VCanvasImp::alignmentFor(c.flags)), c.alignment) << c.flags;
    }
}

TEST_F(EffectCanvas, BitmapsCopyTheirRegionAndKeyedOnesDrawTheSame)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("two.png");
    QImage image(4, 8, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    for (int y = 4; y < 8; ++y) {
        for (int x = 0; x < 4; ++x) {
            image.setPixel(x, y, kRedPixel);
        }
    }
    ASSERT_TRUE(image.save(path));
    JBitmap bitmap(new JN4VBitmapImp(3, path));
    EXPECT_EQ(bitmap.getId(), 3);
    EXPECT_EQ(bitmap.getWidth(), 4);
    EXPECT_EQ(bitmap.getHeight(), 8);
    {
        JCanvasStateSt state(&canvas);
        canvas.drawBitmap(&bitmap, {20, 20, 24, 24}, {0, 4}); // the lower, red half
        // No pixel of the image has this key colour, so nothing may be left out of the second
        // copy.
        bitmap.setTransparentColour({255, 0, 255});
        canvas.drawBitmap(&bitmap, {40, 20, 44, 24}, {0, 4});
    }
    const QImage shown = picture();
    EXPECT_EQ(area(shown, kRedPixel), QRect(QPoint(20, 20), QPoint(43, 23)));
    // The box above spans both copies, columns 20 to 23 and 40 to 43; an untouched pixel between
    // them shows that they are separate.
    EXPECT_EQ(shown.pixel(30, 22), 0u);
    EXPECT_TRUE(bitmap.hasTransparentColour());
}

TEST_F(EffectCanvas, AMissingBitmapDrawsNothingAndMeasuresNothing)
{
    JBitmap noImp(nullptr);
    JBitmap notLoaded(new JN4VBitmapImp(4, QStringLiteral("/no/such/file.png")));
    for (JBitmap* bitmap : {&noImp, &notLoaded}) {
        EXPECT_EQ(bitmap->getWidth(), 0);
        EXPECT_EQ(bitmap->getHeight(), 0);
        JCanvasStateSt state(&canvas);
        canvas.drawBitmap(bitmap, {0, 0, 10, 10}, {0, 0});
    }
    canvas.drawBitmap(nullptr, {0, 0, 10, 10}, {0, 0});
    EXPECT_TRUE(area(picture(), kRedPixel).isEmpty());
    // The search for red would miss any other colour, so one pixel is also checked to be fully
    // transparent.
    EXPECT_EQ(picture().pixel(5, 5), 0u);
}

TEST(EffectCanvasWithoutBackEnd, EveryOperationIsSafe)
{
    // With no back-end there is no picture to compare, so the drawing calls pass by returning.
    JOnscreenCanvas canvas(nullptr);
    JOffscreenCanvas offscreen(nullptr, {0, 0, 10, 10});
    JCanvasStateSt state(&canvas);
    canvas.fillRect({0, 0, 5, 5});
    canvas.drawText("x", {0, 0, 5, 5}, 0);
    canvas.drawCanvas(&offscreen, {0, 0, 5, 5}, {0, 0});
    JPoint points[2] = {{1, 1}, {2, 2}};
    canvas.fillPolygon(points, 2);
    EXPECT_EQ(canvas.queryA(), 0);
    EXPECT_EQ(offscreen.getImp(), nullptr);
}

} // namespace
