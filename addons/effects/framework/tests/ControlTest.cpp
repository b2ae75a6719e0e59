/*
 * Checks how controls map values, answer keys and the wheel, make display texts, keep links with
 * listeners and draw themselves. The first group uses controls without an editor, some with a
 * small parameter storage, and a recording listener shows what a control reports. A key press ends
 * in such a report, while the control's own value stays as it was. The drawing group shares a
 * fixture with one Qt canvas: a test saves or looks up a picture, draws it through a control and
 * finds from the pixels which part was shown.
 */
#include "addons/effects/framework/JConverters.h"
#include "addons/effects/framework/JN4VCanvasImp.h"
#include "addons/effects/framework/JN4VParameterStorage.h"
#include "addons/effects/framework/JN4VWrapper.h"
#include "addons/effects/framework/tests/PictureFakes.h"
#include "art/ArtImages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using JFrameworkTest::TestControl;

namespace {

// A listener that records what controls report.
class Reports : public JListener {
public:
    std::vector<std::pair<std::int32_t, float>> values;
    void valueChanged(std::int32_t tag, float value) override { values.emplace_back(tag, value); }
};

const JParameterDef kParameters[] = {
    {JParameterInfo::Continuous, 0.0f, 10.0f, 0.01f, "Level", "", kConvLinear5x2, nullptr, 0},
};
// Plain 5 on the range 0 to 10 is the value 0.5 from which each key case starts.
const float kValues[] = {5.0f};
const JProgramDef kPrograms[] = {{"Init", kValues}};

TEST(EffectControls, SteppedValuesMapOntoPositions)
{
    TestControl control(nullptr, {}, -2);
    control.setStep(0.25f);
    EXPECT_EQ(control.positionCount(), 4);
    // A step of 0.25 gives four positions, and 0.99 still falls in the last one, 3.
    control.setValue(0.99f);
    EXPECT_EQ(control.getPosition(), 3);
    control.setValue(0.0f);
    EXPECT_EQ(control.getPosition(), 0);
    control.setPosition(2);
    // A position is set to the middle of its share: (2 + 0.5) / 4 = 0.625.
    EXPECT_EQ(control.getValue(), 0.625f);
    control.setPosition(9);
    EXPECT_EQ(control.getValue(), 1.0f);
    // A step of 0 is not kept as it is: it becomes 0.01, so the position count stays finite at
    // 100.
    control.setStep(0.0f);
    EXPECT_FLOAT_EQ(control.getStep(), 0.01f);
    EXPECT_EQ(control.positionCount(), 100);
}

TEST(EffectControls, KeysAndTheWheelStepTheValueAndReportIt)
{
    JParameterStorageBase storage;
    storage.initialise(kParameters, kPrograms, 1, 1);
    struct Case {
        std::int32_t key;
        float expected; // -1: not handled
    };
    // From 0.5 the arrows move by 0.01 and the page keys by ten times that, while End and Home go
    // to the ends whatever the start. Codes 99 and 0 must be refused.
    const Case cases[] = {{JKey::End, 1.0f},   {JKey::Home, 0.0f}, {JKey::PageDown, 0.4f}, {JKey::PageUp, 0.6f},
                          {JKey::Left, 0.49f}, {JKey::Up, 0.51f},  {JKey::Right, 0.51f},   {JKey::Down, 0.49f},
                          {99, -1.0f},         {0, -1.0f}};
    for (const Case& c : cases) {
        Reports reports;
        TestControl control(nullptr, {}, 0);
        control.setParameterSource(&storage);
        control.addCounterpart(&reports);
        ASSERT_FLOAT_EQ(control.getValue(), 0.5f);
        const bool handled = control.onKeyDown(nullptr, 0, 0, c.key, 0);
        EXPECT_EQ(handled, c.expected >= 0.0f) << c.key;
        if (c.expected >= 0.0f) {
            ASSERT_EQ(reports.values.size(), 1u) << c.key;
            EXPECT_NEAR(reports.values[0].second, c.expected, 1e-5f) << c.key;
        }
        // The control never stores its own report.
        EXPECT_FLOAT_EQ(control.getValue(), 0.5f);
        EXPECT_EQ(control.onKeyAux(nullptr, 0, 0, c.key, 0), handled);
    }
}

TEST(EffectControls, TheWheelAtAnEndReportsNothing)
{
    Reports reports;
    TestControl control(nullptr, {}, -2);
    control.addCounterpart(&reports);
    control.setValue(1.0f);
    EXPECT_FALSE(control.onMouseWheel(nullptr, {}, 1, 0));
    control.setValue(0.0f);
    EXPECT_FALSE(control.onMouseWheel(nullptr, {}, -3, 0));
    EXPECT_TRUE(reports.values.empty());
    // Without a storage a step is one plain unit.
    control.setConverters(*kConvLinear5x2);
    control.setMaximum(10.0f);
    // The value is still 0 from the lower-end check, and one plain unit out of 10 is 0.1.
    EXPECT_TRUE(control.onMouseWheel(nullptr, {}, 1, 0));
    EXPECT_FLOAT_EQ(reports.values.back().second, 0.1f);
    // Reset reports the default value; a listener that does not listen hears nothing.
    control.setDefaultValue(0.3f);
    // The answer is false although a report is made, so it must not be read as a sign that nothing
    // happened.
    EXPECT_FALSE(control.resetToDefault());
    EXPECT_FLOAT_EQ(reports.values.back().second, 0.3f);
    reports.setListening(false);
    control.resetToDefault();
    EXPECT_EQ(reports.values.size(), 2u);
    EXPECT_TRUE(control.isFineModifier(JInput::Shift));
    EXPECT_TRUE(control.isResetModifier(JInput::Control));
    control.setResetModifierEnabled(false);
    EXPECT_FALSE(control.isResetModifier(JInput::Control));
}

TEST(EffectControls, TextsComeFromTheDisplayFunctionOrTheStorage)
{
    JParameterStorageBase storage;
    storage.initialise(kParameters, kPrograms, 1, 1);
    TestControl bound(nullptr, {}, 0);
    bound.setParameterSource(&storage);
    char text[16];
    bound.getDisplayTextForValue(0.25f, text, 15);
    EXPECT_STREQ(text, " 2.50");
    TestControl own(nullptr, {}, 5);
    own.setParameterSource(&storage);
    // Filling the buffer first makes an unwritten text visible; a caller cannot count on even a
    // terminator in that case.
    std::memset(text, '#', sizeof text);
    own.getDisplayTextForPlain(1.0f, text, 15);
    EXPECT_EQ(text[0], '#'); // no storage index, no function: nothing
    own.setDisplayFunction(JConverters::displayInteger3);
    own.getDisplayTextForPlain(7.0f, text, 2);
    EXPECT_STREQ(text, "00");
}

TEST(EffectControls, LinksBetweenControlsAndListenersRunBothWays)
{
    // On the heap so that it can be destroyed by hand at the end, after the control it was linked
    // to.
    auto reports = std::make_unique<Reports>();
    {
        TestControl control(nullptr, {}, 0);
        EXPECT_TRUE(control.addCounterpart(reports.get()));
        EXPECT_FALSE(control.addCounterpart(reports.get()));
        EXPECT_FALSE(control.addCounterpart(nullptr));
        EXPECT_TRUE(reports->hasCounterpart(&control));
    }
    // The control's end removed the link from the listener too.
    Reports other;
    TestControl control(nullptr, {}, 0);
    other.addCounterpart(&control);
    EXPECT_TRUE(control.hasCounterpart(&other));
    EXPECT_TRUE(control.removeCounterpart(&other));
    EXPECT_FALSE(other.hasCounterpart(&control));
    reports.reset();
}

class EffectControlDrawing : public ::testing::Test {
protected:
    // Draws onto the shared canvas without clearing it, so earlier drawings stay where the new one
    // does not cover them. No state scope is opened around draw here, unlike the direct drawFrame
    // and drawGlyphs calls below.
    QImage drawn(JControl& control)
    {
        control.draw(&canvas, 0);
        return imp.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    }
    JFrameworkTest::ApplicationFirst application;
    QTemporaryDir dir;
    JN4VOnscreenCanvasImp imp{JRect{0, 0, 100, 60}};
    JOnscreenCanvas canvas{&imp};
};

TEST_F(EffectControlDrawing, AStripOf31FramesShowsTheFrameOfItsValue)
{
    const QString path = dir.filePath("knob.png");
    ASSERT_TRUE(JFrameworkTest::stripImage(24, 24, 31).save(path));
    JBitmap strip(new JN4VBitmapImp(1, path));
    TestControl knob(nullptr, {10, 10, 34, 34}, -2);
    knob.setStrip(&strip, 31, 0, {0, 0}); // frame height from the rectangle
    struct Case {
        float value;
        int frame;
    };
    // The 31 frames run from 0 to 30, and the change from 15 to 16 lies between 0.51 and 0.52.
    for (const Case c : {Case{0.0f, 0}, {0.5f, 15}, {1.0f, 30}, {0.51f, 15}, {0.52f, 16}}) {
        knob.setValue(c.value);
        const QImage image = drawn(knob);
        // Pixel 33, 33 is the last one of the 24 by 24 rectangle at 10, 10. Its red part gives the
        // frame number, and its blue part is the same in each frame.
        EXPECT_EQ(qRed(image.pixel(33, 33)), c.frame) << c.value;
        EXPECT_EQ(qBlue(image.pixel(33, 33)), 0x5A) << c.value;
    }
    // Frame indices outside the strip are clamped.
    {
        JCanvasStateSt state(&canvas);
        knob.drawFrame(&canvas, 0, {10, 10, 34, 34}, 99);
    }
    EXPECT_EQ(qRed(imp.pixmap().toImage().pixel(33, 33)), 30);
}

TEST_F(EffectControlDrawing, TheEditorsOwnKnobStripShowsTheFrameOfItsValue)
{
    const Art::ArtImage* art = Art::findImage(":/img/comn_knb_1.png");
    ASSERT_NE(art, nullptr);
    ASSERT_EQ(art->rows, 31);
    // Looked up through a bitmap table by resource path, as the editors do.
    const JBitmapEntry table[] = {{7, ":/img/comn_knb_1.png"}, {0, nullptr}};
    JN4VParameterStorage storage;
    storage.setBitmapTable(table);
    JN4VWrapper wrapper(nullptr);
    wrapper.setStorage(&storage);
    JBitmap strip(wrapper.createBitmapImp(7));
    ASSERT_EQ(strip.getWidth(), art->width);
    ASSERT_EQ(strip.getHeight(), art->height);
    const std::int32_t w = art->cellWidth();
    const std::int32_t h = art->cellHeight();
    TestControl knob(nullptr, {10, 10, 10 + w, 10 + h}, -2);
    knob.setStrip(&strip, art->rows, h, {0, 0});
    // The frame shown is the one whose every opaque pixel the drawing shows.
    const QImage frames = QImage(QString::fromLatin1(art->path)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(frames.isNull());
    // Compares the picture with every frame and returns the matching index, -1 for none and -2
    // when more than one fits, so an unclear result cannot pass.
    const auto frameShown = [&](const QImage& image) {
        int found = -1;
        for (int k = 0; k < art->rows; ++k) {
            bool fits = true;
            int opaque = 0;
            for (int y = 0; y < h && fits; ++y)
                for (int x = 0; x < w && fits; ++x) {
                    const QRgb source = frames.pixel(x, k * h + y);
                    // Pixels that are not opaque can let through what lies beneath, such as the
                    // knob drawn before, so they are not compared.
                    if (qAlpha(source) != 255)
                        continue;
                    ++opaque;
                    fits = image.pixel(10 + x, 10 + y) == source;
                }
            // A frame without an opaque pixel would fit any picture, so it is not counted.
            if (fits && opaque > 0)
                found = found == -1 ? k : -2;
        }
        return found;
    };
    for (const auto& [value, frame] : {std::pair{0.0f, 0}, {0.5f, 15}, {1.0f, 30}}) {
        knob.setValue(value);
        EXPECT_EQ(frameShown(drawn(knob)), frame) << value;
    }
}

TEST_F(EffectControlDrawing, GlyphsArePlacedByWidthAndMissingCharactersUseTheFirstGlyph)
{
    const QString path = dir.filePath("glyphs.png");
    ASSERT_TRUE(JFrameworkTest::glyphImage(17).save(path));
    JBitmap glyphs(new JN4VBitmapImp(2, path));
    JDrawFont font;
    font.setGlyphFont(&glyphs, "0123456789 .HKMSZ", 7, 7, 0, {0, 0});
    {
        JCanvasStateSt state(&canvas);
        // Two glyphs of 7 take 14 of the 50 columns, hence the start at 50 - 14 = 36; the top row
        // is 20 - 7 = 13.
        font.drawGlyphs(&canvas, 0, {0, 0, 50, 20}, "12");
        font.drawGlyphs(&canvas, 0, {0, 30, 50, 50}, "Q");
    }
    const QImage image = imp.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    // Right and bottom aligned: "1" at x 36, "2" at x 43, rows 13..19.
    EXPECT_EQ(image.pixel(36, 13), qRgba(1, 200, 10, 255));
    EXPECT_EQ(image.pixel(42, 19), qRgba(1, 200, 10, 255));
    EXPECT_EQ(image.pixel(43, 13), qRgba(2, 200, 10, 255));
    EXPECT_EQ(image.pixel(49, 19), qRgba(2, 200, 10, 255));
    EXPECT_EQ(image.pixel(35, 13), 0u);
    // Q is not in the character string, so glyph 0 is drawn, with red 0, at 50 - 7 = 43 on both
    // axes.
    EXPECT_EQ(image.pixel(43, 43), qRgba(0, 200, 10, 255));
    // Left-top and centred placements.
    struct Case {
        std::int32_t alignment;
        int x;
        int y;
    };
    // Centred means (50 - 14) / 2 = 18 across and (20 - 7) / 2 = 6 down, with the half dropped.
    for (const Case c :
         {Case{JDrawFont::Left | JDrawFont::Top, 0, 0}, {JDrawFont::HCentre | JDrawFont::VCentre, 18, 6}}) {
        JOnscreenCanvas fresh(&imp);
        imp.pixmap();
        JDrawFont placed;
        placed.setGlyphFont(&glyphs, "0123456789", 7, 7, c.alignment, {0, 0});
        // Each case has a target of its own, so glyphs from an earlier placement cannot satisfy
        // the check.
        JN4VOnscreenCanvasImp target{JRect{0, 0, 50, 20}};
        JOnscreenCanvas onTarget(&target);
        {
            JCanvasStateSt state(&onTarget);
            placed.drawGlyphs(&onTarget, 0, {0, 0, 50, 20}, "12");
        }
        const QImage placedImage = target.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(placedImage.pixel(c.x, c.y), qRgba(1, 200, 10, 255)) << c.alignment;
        EXPECT_EQ(placedImage.pixel(c.x + 7, c.y), qRgba(2, 200, 10, 255)) << c.alignment;
    }
}

TEST_F(EffectControlDrawing, PicturesDrawTheirBackgroundsAndAreNotHit)
{
    const QString path = dir.filePath("back.png");
    QImage back(100, 60, QImage::Format_ARGB32);
    back.fill(QColor(0, 0, 255));
    ASSERT_TRUE(back.save(path));
    // Declared before the picture, which is given only a pointer to it, so that it is destroyed
    // after the picture.
    JBitmap bitmap(new JN4VBitmapImp(4, path));
    std::unique_ptr<JBitmapPicture> picture(newBitmapPicture(nullptr, {0, 0, 20, 20}, -2, &bitmap, {0, 0}));
    EXPECT_FALSE(picture->isMouseEnabled());
    EXPECT_EQ(picture->hitTest(nullptr, {5, 5}, 0, 0, 0), nullptr);
    EXPECT_EQ(drawn(*picture).pixel(19, 19), qRgba(0, 0, 255, 255));
    // Disabled: the disabled colour.
    picture->setDisabledColour({0, 255, 0});
    picture->setEnabled(false);
    EXPECT_EQ(drawn(*picture).pixel(19, 19), qRgba(0, 255, 0, 255));
    // Pixel 20, 20 is the first one outside the 20 by 20 rectangle, so the disabled colour must
    // stop before it.
    EXPECT_NE(drawn(*picture).pixel(20, 20), qRgba(0, 255, 0, 255));
}

} // namespace
