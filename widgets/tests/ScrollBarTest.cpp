/*
 * Checks a vertical scroll bar drawn from images by its own style. The fixture builds a bar with
 * round numbers, and rectOf() asks the style where the parts lie, which the tests compare with the
 * handle length and travel worked out by hand. Other tests grab the painted bar and sample single
 * pixels, or hold a real mouse press and let the event loop run. The layout depends on the image
 * heights as well as on range, page step and size, so changing one image in the fixture moves most
 * expected numbers.
 */
#include "PropertyTable.h"
#include "tests/support/PumpUntil.h"
#include "widgets/CScrollBar.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QStyleOptionSlider>
#include <QTest>

using namespace WidgetTesting;

namespace {

// With a second colour the lower half, from row h / 2 down, is repainted, which gives an arrow
// image its two states. An invalid colour, the default, leaves the picture in one colour.
QPixmap image(int w, int h, const QColor& upper, const QColor& lower = QColor())
{
    QImage picture(w, h, QImage::Format_ARGB32);
    picture.fill(upper);
    if (lower.isValid())
        for (int y = h / 2; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture.setPixelColor(x, y, lower);
    return QPixmap::fromImage(picture);
}

// The bar with its repeat action in view.
class TestBar : public CScrollBar {
public:
    using CScrollBar::CScrollBar;
    using QAbstractSlider::repeatAction;
};

// Arrows of two 10-pixel states, caps of 4 and a centre of 6 pixels: a
// 420-pixel bar has a 400-pixel groove.
class ScrollBar : public testing::Test {
protected:
    ScrollBar()
    {
        // An arrow takes half its image's height, 10 pixels, so the groove runs from row 10 to row
        // 409. Red is the normal state and blue the other one, so a pixel tells which half was
        // drawn.
        bar.setScrollUpImage(image(16, 20, QColor(255, 0, 0), QColor(0, 0, 255)));
        bar.setScrollDownImage(image(16, 20, QColor(255, 0, 0), QColor(0, 0, 255)));
        bar.setHandleUpperImage(image(16, 4, QColor(255, 255, 0)));
        bar.setHandleLowerImage(image(16, 4, QColor(255, 255, 0)));
        bar.setHandleCenterImage(image(16, 6, QColor(0, 255, 255)));
        bar.setHandleGapImage(image(16, 1, QColor(0, 128, 0)));
        bar.setRange(0, 100);
        bar.setPageStep(10);
        bar.resize(16, 420);
    }
    // The option is filled by hand with what the layout needs from the bar. The slider position
    // has to be passed along with the value, or the handle would be laid out as if at the start.
    QRect rectOf(QStyle::SubControl control)
    {
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.orientation = bar.orientation();
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        option.pageStep = bar.pageStep();
        option.sliderPosition = bar.sliderPosition();
        option.sliderValue = bar.value();
        return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, control, &bar);
    }

    TestBar bar;
};

TEST_F(ScrollBar, PropertiesAndConstruction)
{
    // The samples are invalid, so no image is written and the fixture's images stay in place.
    expectProperties(bar, {
                              {"scrollUpImage", "QPixmap", true, nullptr, QVariant()},
                              {"scrollDownImage", "QPixmap", true, nullptr, QVariant()},
                              {"handleUpperImage", "QPixmap", true, nullptr, QVariant()},
                              {"handleLowerImage", "QPixmap", true, nullptr, QVariant()},
                              {"handleCenterImage", "QPixmap", true, nullptr, QVariant()},
                              {"handleGapImage", "QPixmap", true, nullptr, QVariant()},
                          });
    EXPECT_EQ(bar.orientation(), Qt::Vertical);
    EXPECT_EQ(bar.style(), bar.scrollBarStyle());
    // QScrollBar sets this attribute itself. With it cleared, Qt paints what lies behind the bar
    // first, so transparent parts of the images show it.
    EXPECT_FALSE(bar.testAttribute(Qt::WA_OpaquePaintEvent));
    // The hint makes Qt stop a repeated page step once the handle reaches the pointer, which the
    // held page click relies on.
    EXPECT_EQ(bar.style()->styleHint(QStyle::SH_Slider_StopMouseOverSlider, nullptr, &bar), 1);
}

TEST_F(ScrollBar, TheHandleIsThirtySixPixelsFromUnderTheArrowToTheGroovesBottom)
{
    // Polishing comes first, since the bar is not shown here and would otherwise not yet have been
    // polished.
    bar.ensurePolished();
    EXPECT_EQ(rectOf(QStyle::SC_ScrollBarGroove), QRect(QPoint(0, 10), QPoint(15, 409)));
    EXPECT_EQ(rectOf(QStyle::SC_ScrollBarSubLine), QRect(QPoint(0, 0), QPoint(15, 9)));
    EXPECT_EQ(rectOf(QStyle::SC_ScrollBarAddLine), QRect(QPoint(0, 410), QPoint(15, 419)));
    QRect handle = rectOf(QStyle::SC_ScrollBarSlider);
    EXPECT_EQ(handle.height(), 36) << "400 * 10 / 110";
    EXPECT_EQ(handle.top(), 10) << "right under the up arrow";
    EXPECT_EQ(rectOf(QStyle::SC_ScrollBarSubPage).height(), 0);
    bar.setValue(100);
    handle = rectOf(QStyle::SC_ScrollBarSlider);
    EXPECT_EQ(handle.bottom(), 409) << "at the groove's bottom";
    // At the maximum the handle has travelled 400 - 36 = 364 pixels, so it starts at row 374 and
    // the page area above it ends at 373.
    EXPECT_EQ(rectOf(QStyle::SC_ScrollBarSubPage), QRect(QPoint(0, 10), QPoint(15, 373)));
}

TEST_F(ScrollBar, TheHandleIsDrawnFromItsPiecesInTheHue)
{
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // A handle of 36 pixels from row 10 has its upper cap in rows 10 to 13, the centre in 25 to 30
    // and the lower cap in 42 to 45. Gap rows fill the 11 pixels on either side of the centre.
    QImage shot = bar.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shot.pixelColor(8, 5), QColor(255, 0, 0)) << "the up arrow's normal half";
    EXPECT_EQ(shot.pixelColor(8, 11), QColor(255, 255, 0)) << "upper cap";
    EXPECT_EQ(shot.pixelColor(8, 20), QColor(0, 128, 0)) << "gap above the centre";
    EXPECT_EQ(shot.pixelColor(8, 28), QColor(0, 255, 255)) << "centre (at 10 + 4 + (28 - 6) / 2)";
    EXPECT_EQ(shot.pixelColor(8, 44), QColor(255, 255, 0)) << "lower cap";

    // The same hue is set twice on purpose: were the turn added to the last result, red would end
    // up blue at 240 instead of green at 120.
    bar.setColorConversionHue(120);
    bar.setColorConversionHue(120);
    shot = bar.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shot.pixelColor(8, 5), QColor(0, 255, 0)) << "red turned by 120";

    // A new image shows only after the next change of hue.
    bar.setScrollUpImage(image(16, 20, QColor(0, 0, 255)));
    shot = bar.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The new image is blue, which a turn by 120 would make red, so green can only be the earlier
    // image.
    EXPECT_EQ(shot.pixelColor(8, 5), QColor(0, 255, 0));
    bar.setColorConversionHue(0);
    shot = bar.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shot.pixelColor(8, 5), QColor(0, 0, 255));
}

TEST_F(ScrollBar, EmptyRangesAndShortGroovesLayOutSafely)
{
    bar.ensurePolished();
    bar.setRange(0, 0);
    EXPECT_TRUE(rectOf(QStyle::SC_ScrollBarSlider).isNull());
    EXPECT_TRUE(rectOf(QStyle::SC_ScrollBarSubLine).isNull()) << "an empty range shows nothing";
    bar.setRange(0, 100);
    // Two arrows of 10 need 20 pixels and the bar has 15. The handle still gets its least height,
    // 4 + 6 + 4 = 14.
    bar.resize(16, 15); // the arrows leave no groove
    EXPECT_TRUE(rectOf(QStyle::SC_ScrollBarGroove).isNull());
    EXPECT_EQ(rectOf(QStyle::SC_ScrollBarSlider).height(), 14) << "the caps' and centre's height";
    // Range plus page step, and the groove's height times the page step, both exceed an int here.
    // Worked out exactly the handle would take about half the groove; the test asks only for the
    // least height and a paint that completes.
    bar.setRange(0, std::numeric_limits<int>::max());
    bar.setPageStep(std::numeric_limits<int>::max());
    bar.resize(16, 420);
    EXPECT_GE(rectOf(QStyle::SC_ScrollBarSlider).height(), 14);
    (void)bar.grab();

    CScrollBar bare;
    bare.setRange(0, 100);
    bare.setPageStep(10);
    bare.resize(16, 110);
    bare.ensurePolished();
    QStyleOptionSlider option;
    option.initFrom(&bare);
    option.orientation = Qt::Vertical;
    option.maximum = 100;
    option.pageStep = 10;
    EXPECT_EQ(bare.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, &bare),
              bare.rect())
        << "without arrow images the handle uses the whole height";
    // Only the option turns horizontal while the widget stays vertical, so the orientation that
    // counts is the option's, and a horizontal one gets no layout.
    option.orientation = Qt::Horizontal;
    EXPECT_TRUE(
        bare.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bare).isNull());
}

TEST_F(ScrollBar, AHeldPageClickStopsUnderThePointer)
{
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // Row 300 is below the handle, which covers rows 10 to 45, so the press pages downwards. A
    // page step of 10 moves the handle about 36 pixels, roughly its own height.
    const QPoint pointer(8, 300);
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, pointer);
    TirnTesting::pumpUntil([&] { return bar.repeatAction() == QAbstractSlider::SliderNoAction; },
                           std::chrono::seconds(30));
    EXPECT_EQ(bar.repeatAction(), QAbstractSlider::SliderNoAction);
    // Had the repeat run on to the maximum, the handle would cover rows 374 to 409 and miss the
    // pointer.
    EXPECT_TRUE(rectOf(QStyle::SC_ScrollBarSlider).contains(pointer));
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, pointer);
}

} // namespace
