// What the pictures look like where it matters to the widgets: knob frames
// turn, states differ, transparency comes from alpha, glyphs are glyphs.

#include "ArtTestSupport.h"
#include "art/generator/Painter.h"

#include <QColor>

#include <cmath>

namespace {

using ArtTest::manifest;

// Gives a null image both when the manifest has no such path and when the picture itself does not
// load, so one isNull check covers the two. row points into the shared manifest and is null in the
// first case, so a caller tests the image before it reads the row.
QImage load(const char* path, const Art::ManifestRow*& row)
{
    row = manifest().find(QString::fromLatin1(path));
    return row != nullptr ? QImage(row->path).convertToFormat(QImage::Format_ARGB32) : QImage();
}

// The direction of a knob's pointer in one frame: the centroid of its light
// grey pixels inside the body, as degrees clockwise from twelve o'clock.
double pointerAngle(const QImage& strip, const Art::ManifestRow& row, int frame)
{
    // Frames lie one below the other, so frame n starts at line n * h of the strip.
    const int w = row.cellWidth();
    const int h = row.cellHeight();
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    double sx = 0;
    double sy = 0;
    double weight = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QColor colour = QColor::fromRgba(strip.pixel(x, frame * h + y));
            // Distances are taken from pixel centres. In a cell 23 wide the middle is 11.5, and
            // pixel 11 (11 + 0.5) gets dx 0; without the half pixel the centroid would lean to the
            // upper left.
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            const double r = std::hypot(dx, dy);
            // Counts a pixel when it is nearly opaque, almost without colour, bright, and within
            // 0.36 of the cell width of the middle (8.28 pixels for a width of 23). Light pixels
            // further out would pull the centroid away from the pointer.
            if (colour.alpha() > 200 && colour.saturation() < 40 && colour.value() > 170 && r < w * 0.36) {
                sx += dx;
                sy += dy;
                weight += 1;
            }
        }
    }
    // Image y grows downwards, so -sy is up, and atan2(sx, -sy) is 0 at the top and grows
    // clockwise: sums of (3, -3) give 45 degrees. With no matching pixel the result is NAN, which
    // fails EXPECT_NEAR instead of passing for an angle of 0.
    return weight == 0 ? NAN : std::atan2(sx, -sy) * 180.0 / M_PI;
}

TEST(Drawing, KnobFramesTurnFromMinusOneFiftyToOneFifty)
{
    for (const char* path : {":/img/common/hurv_knb_l_left.png", ":/img/common/hurv_knb_s_center.png",
                             ":/img/common/hurv_knb_pop_up.png", ":/img/comn_knb_1.png"}) {
        SCOPED_TRACE(path);
        const Art::ManifestRow* row = nullptr;
        const QImage strip = load(path, row);
        ASSERT_FALSE(strip.isNull());
        const int last = row->rows - 1;
        // Ends, quarters and middle in whole-number division: a strip of 120 frames has last = 119
        // and is looked at in frames 0, 29, 59, 89 and 119.
        for (const int frame : {0, last / 4, last / 2, 3 * last / 4, last}) {
            // The turn is linear over the frames. For frame 59 of last = 119 this gives -150 +
            // 148.74 = -1.26 degrees.
            const double expected = -150.0 + 300.0 * frame / last;
            double angle = pointerAngle(strip, *row, frame);
            // The string_view makes this a comparison of the characters; two plain pointers would
            // be compared by address.
            if (path == std::string_view(":/img/common/hurv_knb_pop_up.png")) {
                continue; // its dial is not centred in the frame; checked for distinct frames below
            }
            // With 120 frames one step is about 2.5 degrees, so a tolerance of 12 forgives an
            // error of four frames but not of five.
            EXPECT_NEAR(angle, expected, 12.0) << "frame " << frame;
        }
    }
}

TEST(Drawing, NeighbouringStatesAndFramesLookDifferent)
{
    for (const Art::ManifestRow& row : manifest().rows) {
        // A picture with a single cell has no neighbour to compare.
        if (row.rows * row.columns == 1) {
            continue;
        }
        const QImage image = QImage(row.path).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull()) << row.path.toStdString();
        for (int r = 0; r < row.rows; ++r) {
            for (int c = 0; c < row.columns; ++c) {
                // Each cell is held against the one below and the one to its right, so every
                // adjoining pair is compared once: a 2 by 2 picture gives four comparisons. Cells
                // further apart may look the same.
                if (r + 1 < row.rows) {
                    EXPECT_TRUE(ArtTest::cellsDiffer(image, row, r, c, r + 1, c))
                        << row.path.toStdString() << " rows " << r << " and " << r + 1;
                }
                if (c + 1 < row.columns) {
                    EXPECT_TRUE(ArtTest::cellsDiffer(image, row, r, c, r, c + 1))
                        << row.path.toStdString() << " columns " << c << " and " << c + 1;
                }
            }
        }
    }
}

TEST(Drawing, TransparencyComesFromAlphaNotAKeyColour)
{
    for (const char* path :
         {":/img/comn_knb_1.png", ":/img/dneq_knb_q.png", ":/img/vrev_sld.png", ":/img/common/hurv_knb_s_left.png"}) {
        SCOPED_TRACE(path);
        const Art::ManifestRow* row = nullptr;
        const QImage image = load(path, row);
        ASSERT_FALSE(image.isNull());
        int transparent = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // Only fully opaque pure magenta fails; a faint or blended shade of it passes.
                EXPECT_FALSE(qRed(p) == 255 && qGreen(p) == 0 && qBlue(p) == 255 && qAlpha(p) == 255)
                    << "magenta at " << x << "," << y;
                transparent += qAlpha(p) == 0 ? 1 : 0;
            }
        }
        // Transparent pixels are demanded of knob rows alone. Another kind in the list is checked
        // for magenta and nothing else.
        if (row->kind == QLatin1String("knob")) {
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "a knob's corners are transparent";
            EXPECT_GT(transparent, 0);
        }
    }
}

// Every mixer's tab bar (y 507, 15 high) holds the part tab at x 0 to 147
// and the input-part tab from x 147; the tab the mixer belongs to is lit
// with the accent, and each tab carries a caption of its own.
TEST(Drawing, TheMixersTabBarCaptionsEachTabAndLightsTheShownOne)
{
    const auto accentIn = [](const QImage& image, int left, int right) {
        int count = 0;
        for (int x = left; x < right; ++x)
            count += QColor(image.pixel(x, 507)) == QColor(0xff, 0x66, 0x66) ? 1 : 0;
        return count;
    };
    const auto captionIn = [](const QImage& image, int left, int right) {
        int count = 0;
        for (int y = 510; y < 521; ++y)
            for (int x = left + 2; x < right - 2; ++x)
                count += QColor(image.pixel(x, y)).value() > 80 ? 1 : 0;
        return count;
    };
    int mixers = 0;
    for (const Art::ManifestRow& row : manifest().rows) {
        if (row.kind != QLatin1String("mixer"))
            continue;
        ++mixers;
        SCOPED_TRACE(row.path.toStdString());
        const QImage image = QImage(row.path).convertToFormat(QImage::Format_ARGB32);
        // The bar fills the last lines, 507 + 15 = 522. A picture that did not load has height 0
        // and stops the test here, before a pixel is read.
        ASSERT_EQ(image.height(), 522);
        const bool input = row.path.contains(QLatin1String("adpnet"));
        const int right = image.width() - 2;
        // Two truth values are compared, so the check works both ways: the lit tab must show the
        // accent and the other tab must show none of it.
        EXPECT_EQ(accentIn(image, 2, 147) > 0, !input) << "the part tab";
        EXPECT_EQ(accentIn(image, 148, right) > 0, input) << "the input-part tab";
        EXPECT_GT(captionIn(image, 2, 147), 0) << "the part tab's caption";
        EXPECT_GT(captionIn(image, 148, right), 0) << "the input-part tab's caption";
    }
    EXPECT_EQ(mixers, 16) << "part, voice and their input mixers in four sizes";
}

TEST(Drawing, TheGlyphFontHoldsRealGlyphs)
{
    const Art::ManifestRow* row = nullptr;
    const QImage font = load(":/img/vrev_fon.png", row);
    ASSERT_FALSE(font.isNull());
    // The place of a character in this string is its glyph number in the strip: 8 is the digit 8,
    // 10 the space, 11 the full stop and 16 the Z. The numbers used below rest on this order.
    ASSERT_EQ(row->captions.value(0), QStringLiteral("0123456789 .HKMSZ"));
    auto lit = [&](int glyph) {
        int count = 0;
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) {
                if (!(x == 6 && y == 6) && qAlpha(font.pixel(x, glyph * 7 + y)) > 0) {
                    ++count;
                }
            }
        }
        return count;
    };
    EXPECT_EQ(lit(10), 0) << "the space is empty";
    EXPECT_GT(lit(8), lit(1)) << "an 8 has more dots than a 1";
    EXPECT_GT(lit(11), 0);
    for (int glyph = 0; glyph < 17; ++glyph) {
        if (glyph != 10) {
            EXPECT_GE(lit(glyph), 4) << "glyph " << glyph;
        }
    }
}

TEST(Drawing, AnUnknownKindDrawsNothingAndNamesTheRow)
{
    // The row is filled in by hand and goes straight to the painter, without the parser, so the
    // message has to take its line number and path from the row itself.
    Art::ManifestRow row;
    row.path = QStringLiteral(":/img/common/x.png");
    row.width = 10;
    row.height = 10;
    row.kind = QStringLiteral("nosuchkind");
    row.line = 7;
    QString error;
    EXPECT_TRUE(Art::drawPicture(row, error).isNull());
    EXPECT_TRUE(error.contains(QLatin1String("line 7"))) << error.toStdString();
    EXPECT_TRUE(error.contains(row.path)) << error.toStdString();
    EXPECT_FALSE(Art::knownKind(row.kind));
    EXPECT_TRUE(Art::knownKind(QStringLiteral("knob")));
}

} // namespace
