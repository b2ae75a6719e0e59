/*
 * Checks the picture helpers on small images made in memory: turning hues, greying, and drawing
 * one cell out of a strip. Colours are turned both singly and as pictures, and the two results
 * must agree. Identity is tested through cacheKey, which shows whether a call gave back the same
 * picture or made a new one. The cell tests draw onto a transparent canvas, so a pixel with any
 * alpha shows where something was painted.
 */
#include "platform/utilities/Pictures.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cstring>

#include <gtest/gtest.h>

using namespace NS_Utilities;

namespace {

QPixmap filled(const QColor& color, int width = 4, int height = 4)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return QPixmap::fromImage(image);
}

// The pixmap may hold its pixels in another format, so they are brought to plain ARGB32 before one
// is read and compared.
QColor pixelOf(const QPixmap& pixmap, int x = 0, int y = 0)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32).pixelColor(x, y);
}

struct HueCase {
    const char* name;
    QColor input;
    int hue;
    QColor expected;
};

class HueTurn : public testing::TestWithParam<HueCase> {};

TEST_P(HueTurn, TurnsColoursAndPicturesAlike)
{
    // The same input goes through the single colour path and the pixmap path, so a difference
    // between the two shows up under the name of the case.
    const HueCase& c = GetParam();
    EXPECT_EQ(createConversionColor(c.input, c.hue), c.expected);
    EXPECT_EQ(pixelOf(createConversionPixmap(filled(c.input), c.hue)), c.expected);
}

// Hues wrap at 360: 480 - 360 and -240 + 360 both give 120, so all three red cases end in green.
// The dark orange has hue 30; a turn of 180 makes it 210, and with value 200 and full saturation
// kept that is (0, 100, 200). Grey has no hue to turn, and alpha passes through unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, HueTurn,
                         testing::Values(HueCase{"RedBy120IsGreen", QColor(255, 0, 0), 120, QColor(0, 255, 0)},
                                         HueCase{"RedBy480IsGreen", QColor(255, 0, 0), 480, QColor(0, 255, 0)},
                                         HueCase{"RedByMinus240IsGreen", QColor(255, 0, 0), -240, QColor(0, 255, 0)},
                                         HueCase{"GreenBy120IsBlue", QColor(0, 255, 0), 120, QColor(0, 0, 255)},
                                         HueCase{"RedBy60IsYellow", QColor(255, 0, 0), 60, QColor(255, 255, 0)},
                                         HueCase{"DarkOrangeKeepsValueAndSaturation", QColor(200, 100, 0), 180,
                                                 QColor(0, 100, 200)},
                                         HueCase{"GreyStays", QColor(90, 90, 90), 77, QColor(90, 90, 90)},
                                         HueCase{"TransparentStays", QColor(0, 0, 0, 0), 200, QColor(0, 0, 0, 0)},
                                         HueCase{"HalfAlphaKept", QColor(255, 0, 0, 128), 120, QColor(0, 255, 0, 128)}),
                         [](const testing::TestParamInfo<HueCase>& hueCase) { return hueCase.param.name; });

TEST(HueTurnPixmap, HueZeroGivesBackThePictureItselfAndATurnIsCached)
{
    const QPixmap source = filled(QColor(10, 200, 30));
    // Equal cache keys mean the same pixmap data, not just equal pixels. 720 is two full turns and
    // counts as no turn at all.
    EXPECT_EQ(createConversionPixmap(source, 0).cacheKey(), source.cacheKey());
    EXPECT_EQ(createConversionPixmap(source, 720).cacheKey(), source.cacheKey());
    const QPixmap first = createConversionPixmap(source, 90);
    EXPECT_NE(first.cacheKey(), source.cacheKey());
    EXPECT_EQ(createConversionPixmap(source, 90).cacheKey(), first.cacheKey()) << "the second call is the cached one";
    EXPECT_EQ(createConversionPixmap(source, 450).cacheKey(), first.cacheKey()) << "450 is 90";
    // A null pixmap and an invalid colour come back as such instead of turning into a real picture
    // or black.
    EXPECT_TRUE(createConversionPixmap(QPixmap(), 90).isNull());
    EXPECT_FALSE(createConversionColor(QColor(), 90).isValid());
}

// Runs of every length from one pixel up, in colours met before, lines
// repeated and lines that come back after another, and the same colours
// turned by another hue next: each pixel turns as the colour alone does.
TEST(HueTurnImage, RunsAndColoursMetBeforeTurnAsEachColourAlone)
{
    // Turns by 120 and 240 map the pure primaries exactly onto each other, so the expected values
    // carry no rounding. Grey and clear must stay put at every hue.
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255);
    const QRgb grey = qRgb(90, 90, 90), clear = qRgba(0, 0, 0, 0);
    const QRgb cycle[] = {red, green, grey, clear, blue};
    QImage lines(61, 3, QImage::Format_ARGB32_Premultiplied);
    // The run counter n goes on across lines. Runs of 1 to 10 pixels fill 55 of the 61 columns and
    // the eleventh is cut to 6, so the lines start at n = 0, 11 and 22, that is with red, green
    // and grey.
    int n = 0;
    for (int y = 0; y < lines.height(); ++y) {
        int x = 0;
        for (int run = 1; x < lines.width(); ++run, ++n)
            for (int k = 0; k < run && x < lines.width(); ++k)
                lines.setPixel(x++, y, cycle[n % 5]);
    }
    QImage source(61, 7, QImage::Format_ARGB32_Premultiplied);
    const int order[] = {0, 0, 1, 1, 1, 0, 2};
    // Both images have the same width and format, so their lines are equally long and can be
    // copied whole.
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(source.scanLine(y), lines.constScanLine(order[y]), lines.bytesPerLine());
    struct Turn {
        int hue;
        QRgb red, green, blue;
    };
    // 120 comes again after 240, so results remembered for one hue and wrongly used for the next
    // would show in either direction.
    for (const Turn& turn : {Turn{120, green, blue, red}, Turn{240, blue, red, green}, Turn{120, green, blue, red}}) {
        SCOPED_TRACE(turn.hue);
        QImage inPlace = source.copy();
        turnImageHue(inPlace, turn.hue);
        // copy() is deep, so a write into the source during the turn would make it differ from
        // this one.
        const QImage kept = source.copy();
        const QImage turned = turnedImageHue(source, turn.hue);
        EXPECT_EQ(source, kept) << "the picture a new image is turned from stays as it is";
        const QImage* const both[] = {&inPlace, &turned};
        for (const QImage* image : both)
            for (int y = 0; y < image->height(); ++y)
                for (int x = 0; x < image->width(); ++x) {
                    const QRgb in = source.pixel(x, y);
                    // Grey and clear pixels fall through to the last branch and are expected as
                    // they came in.
                    const QRgb expected = in == red ? turn.red : in == green ? turn.green : in == blue ? turn.blue : in;
                    ASSERT_EQ(image->pixel(x, y), expected)
                        << (image == &inPlace ? "in place " : "new image ") << x << "," << y;
                }
    }
    EXPECT_EQ(turnedImageHue(source, 360).cacheKey(), source.cacheKey()) << "hue 0 gives the picture itself";
    EXPECT_TRUE(turnedImageHue(QImage(), 90).isNull());
    // A picture of another format is turned as one of 32 bits a pixel.
    QImage indexed(2, 1, QImage::Format_RGB888);
    indexed.setPixel(0, 0, red);
    indexed.setPixel(1, 0, grey);
    const QImage turned = turnedImageHue(indexed, 120);
    EXPECT_EQ(turned.pixel(0, 0), green);
    EXPECT_EQ(turned.pixel(1, 0), grey);
    EXPECT_EQ(indexed.pixel(0, 0), red);
}

TEST(Grey, EveryPixelIsGreyAndKeepsItsAlpha)
{
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(255, 0, 0));
    image.setPixelColor(1, 0, QColor(0, 255, 0, 100));
    image.setPixelColor(2, 0, QColor(10, 20, 250, 255));
    // The result is converted back to ARGB32 so that its channels and alpha can be compared with
    // the input directly.
    const QImage grey =
        applyGreyTransformation(QPixmap::fromImage(image)).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < 3; ++x) {
        const QColor c = grey.pixelColor(x, 0);
        EXPECT_EQ(c.red(), c.green()) << x;
        EXPECT_EQ(c.green(), c.blue()) << x;
        EXPECT_EQ(c.alpha(), image.pixelColor(x, 0).alpha()) << x;
    }
    // 0.299 * 255 is 76.2, stored as 76.
    EXPECT_EQ(grey.pixelColor(0, 0).red(), 76) << "0.299 of full red";
    EXPECT_TRUE(applyGreyTransformation(QPixmap()).isNull());
}

class Cells : public testing::Test {
protected:
    // 3 columns x 4 rows of 5 x 6 pixel cells, each a colour of its own.
    static QColor cellColour(int column, int row) { return QColor(40 + column * 60, 30 + row * 50, 200); }

    Cells()
    {
        QImage image(15, 24, QImage::Format_ARGB32);
        QPainter painter(&image);
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 4; ++row)
                painter.fillRect(column * 5, row * 6, 5, 6, cellColour(column, row));
        // Painting has to end before the image is handed on as a pixmap.
        painter.end();
        strip = QPixmap::fromImage(image);
        canvas = QImage(20, 20, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
    }

    QPixmap strip;
    QImage canvas;
};

TEST_F(Cells, OneCellIsDrawnAtTheOriginOrTheTarget)
{
    {
        // The painter lives in its own block so that it is finished before the canvas is read.
        QPainter painter(&canvas);
        // The strip is 15 x 24 and the grid 3 x 4, so a cell is 5 x 6 and cell (1, 2) begins at
        // (5, 12). Without a target it lands at the origin.
        drawPartialPixmap(&painter, QPoint(1, 2), strip, QSize(3, 4));
    }
    EXPECT_EQ(canvas.pixelColor(0, 0), cellColour(1, 2));
    EXPECT_EQ(canvas.pixelColor(4, 5), cellColour(1, 2));
    EXPECT_EQ(canvas.pixelColor(5, 0).alpha(), 0) << "exactly one cell";
    EXPECT_EQ(canvas.pixelColor(0, 6).alpha(), 0);

    canvas.fill(Qt::transparent);
    const QPoint target(10, 7);
    {
        QPainter painter(&canvas);
        drawPartialPixmap(&painter, QPoint(1, 2), strip, QSize(3, 4), &target);
    }
    EXPECT_EQ(canvas.pixelColor(0, 0).alpha(), 0);
    // From (10, 7) a 5 x 6 cell reaches to (14, 12) inclusive, so these two are its opposite
    // corners.
    EXPECT_EQ(canvas.pixelColor(10, 7), cellColour(1, 2));
    EXPECT_EQ(canvas.pixelColor(14, 12), cellColour(1, 2));
}

TEST_F(Cells, BadCellsGridsAndPicturesDrawNothing)
{
    struct Bad {
        QPoint cell;
        QSize grid;
        bool nullPicture;
    };
    // Cells count from 0, so column 3 and row 4 lie just past a 3 x 4 grid. 30 columns over 15
    // pixels would leave cells of width 0.
    const Bad cases[] = {{{3, 0}, {3, 4}, false}, {{0, 4}, {3, 4}, false},  {{-1, 0}, {3, 4}, false},
                         {{0, 0}, {0, 4}, false}, {{0, 0}, {-3, 4}, false}, {{0, 0}, {30, 4}, false},
                         {{0, 0}, {3, 4}, true}};
    for (const Bad& bad : cases) {
        {
            QPainter painter(&canvas);
            drawPartialPixmap(&painter, bad.cell, bad.nullPicture ? QPixmap() : strip, bad.grid);
        }
        // The canvas is not cleared between cases; it has to stay fully transparent through all of
        // them.
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                ASSERT_EQ(canvas.pixelColor(x, y).alpha(), 0) << bad.cell.x() << "," << bad.cell.y();
    }
    // Without a painter the call has to return before it uses one; getting past this line is the
    // whole check.
    drawPartialPixmap(nullptr, QPoint(0, 0), strip, QSize(3, 4));
}

} // namespace
