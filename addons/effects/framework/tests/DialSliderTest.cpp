#include "addons/effects/framework/JDial.h"
#include "addons/effects/framework/JEvent.h"
#include "addons/effects/framework/JN4VCanvasImp.h"
#include "addons/effects/framework/JSlider.h"
#include "addons/effects/framework/tests/PictureFakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using JFrameworkTest::RecordingEditorWrapper;
using JFrameworkTest::TestControl;

namespace {

// Parameters: 0 a plain range of 1, 1 a plain range of 127, 2 four
// positions, 3 a slider stepping by 0.1, 4 two positions, 5 a knob slider.
const JParameterDef kParameters[] = {
    {JParameterInfo::Continuous, 0.0f, 1.0f, 0.0f, "Dial", "", nullptr, nullptr, 0},
    {JParameterInfo::Continuous, 0.0f, 127.0f, 1.0f / 127.0f, "Linear", "", nullptr, nullptr, 0},
    {JParameterInfo::Continuous, 0.0f, 1.0f, 0.25f, "Stage", "", nullptr, nullptr, 0},
    {JParameterInfo::Continuous, 0.0f, 10.0f, 0.1f, "Slider", "", nullptr, nullptr, 0},
    {JParameterInfo::Continuous, 0.0f, 1.0f, 0.5f, "Mode", "", nullptr, nullptr, 0},
    {JParameterInfo::Continuous, 0.0f, 1.0f, 0.0f, "Knob", "", nullptr, nullptr, 0},
};
const float kValues[] = {0.5f, 0.0f, 0.125f, 0.25f, 0.25f, 0.0f};
const JProgramDef kPrograms[] = {{"Init", kValues}};

enum Image : std::int32_t { kStrip = 1, kKnob = 2, kTrack = 3 };

// The pointer of the tests: hiding and placing it is recorded; where the
// system cannot warp, reading it back gives where the user really is.
class TestEventImp : public JEventImp {
public:
    void getPosition(JPoint& out) const override { out = pointer; }
    std::int32_t getButtons() const override { return 0; }
    std::int32_t getModifiers() const override { return 0; }
    std::int32_t getTime() const override { return 0; }
    std::int32_t getDoubleClickInterval() const override { return 0; }
    void auxiliaryA() override {}
    void auxiliaryB() override {}
    void showCursor() override { hidden = false; }
    void hideCursor() override
    {
        hidden = true;
        everHidden = true;
    }
    void setCursorPosition(const JPoint& point) override
    {
        if (warps) {
            pointer = point;
        }
    }
    void getCursorPosition(JPoint& out) const override { out = pointer; }

    JPoint pointer;
    bool warps = true;
    bool hidden = false;
    bool everHidden = false;
};

class TestEditor : public JGuiEditor {
public:
    using JGuiEditor::JGuiEditor;
    void buildGui() override
    {
        JBitmap* strip = getBitmap(kStrip);
        dial = newAnimDial(this, {0, 0, 200, 200}, 0, strip, 31, 24, {0, 0}, 4, 30, 330, 100, 100);
        linear = new JDial(this, {200, 0, 240, 40}, 1);
        const JRect corners[] = {{0, 0, 10, 10}, {90, 0, 100, 10}, {90, 90, 100, 100}, {0, 90, 10, 100}};
        rotary = newAnimRotarySwitch(this, {300, 0, 400, 100}, 2, strip, 4, 40, {0, 0}, 4, 30, 120, 50, 50, corners, 4);
        slider = new JSlider(this, {0, 300, 20, 400}, 3);
        slide = newAnimSlideSwitch(this, {100, 300, 140, 313}, {0, 0, 20, 13}, 4, strip, 2, 13, {0, 0}, 5);
        knob = newKnobSlider(this, {200, 300, 220, 400}, {0, 0, 20, 20}, 5, getBitmap(kTrack), {0, 0}, getBitmap(kKnob),
                             {0, 0}, 10);
        other = new TestControl(this, {300, 300, 310, 310}, 0);
        for (JControl* control : std::initializer_list<JControl*>{dial, linear, rotary, slider, slide, knob, other}) {
            addControlToRoot(control);
        }
    }
    JAnimDial* dial = nullptr;
    JDial* linear = nullptr;
    JAnimRotarySwitch* rotary = nullptr;
    JSlider* slider = nullptr;
    JAnimSlideSwitch* slide = nullptr;
    JKnobSlider* knob = nullptr;
    TestControl* other = nullptr;
};

class EffectDialsAndSliders : public ::testing::Test {
protected:
    void SetUp() override
    {
        JFrameworkTest::ensureApplication();
        ASSERT_TRUE(JFrameworkTest::stripImage(24, 24, 31).save(dir.filePath("strip.png")));
        QImage solid(20, 20, QImage::Format_ARGB32);
        solid.fill(QColor(200, 100, 0));
        ASSERT_TRUE(solid.save(dir.filePath("knob.png")));
        QImage track(20, 100, QImage::Format_ARGB32);
        track.fill(QColor(0, 0, 90));
        ASSERT_TRUE(track.save(dir.filePath("track.png")));
        wrapper.pictures = {{kStrip, dir.filePath("strip.png")},
                            {kKnob, dir.filePath("knob.png")},
                            {kTrack, dir.filePath("track.png")}};
        wrapper.storage->initialise(kParameters, kPrograms, 1, 6);
        editor.open({0, 0});
    }
    void TearDown() override { editor.close(); }

    bool press(JPoint point, std::int32_t modifiers = 0)
    {
        imp.pointer = point;
        return editor.mouseDown(&event, point, JInput::Left, modifiers, now);
    }
    void move(JPoint point, std::int32_t modifiers = 0)
    {
        imp.pointer = point;
        editor.mouseMoved(&event, point, JInput::Left, modifiers, now);
    }
    void release() { editor.mouseUp(&event, imp.pointer, 0, 0, now); }
    std::vector<float> reported(std::int32_t tag) const
    {
        std::vector<float> values;
        for (const auto& [index, value] : wrapper.changes) {
            if (index == tag) {
                values.push_back(value);
            }
        }
        return values;
    }
    // A point of the big dial (centre (100, 100)) at exactly this angle.
    static JPoint onDial(std::int32_t angle, JPoint centre = {100, 100}, double radius = 80.0)
    {
        JVectorToDegree vector;
        vector.setCentre(centre);
        const double r = angle * 6.283185307179586 / 360.0;
        const JPoint ideal{centre.x - static_cast<int>(std::lround(radius * std::sin(r))),
                           centre.y + static_cast<int>(std::lround(radius * std::cos(r)))};
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -4; dx <= 4; ++dx) {
                const JPoint p{ideal.x + dx, ideal.y + dy};
                if (vector.angleOf(p) == JVectorToDegree::normalise(angle)) {
                    return p;
                }
            }
        }
        ADD_FAILURE() << "no point at " << angle;
        return ideal;
    }

    QTemporaryDir dir;
    RecordingEditorWrapper wrapper;
    TestEditor editor{&wrapper};
    TestEventImp imp;
    JEvent event{&imp};
    std::uint32_t now = 1000;
};

TEST(EffectAngles, PointsAroundTheCentreAndTheDialsReference)
{
    JVectorToDegree vector;
    vector.setCentre({20, 20});
    const struct {
        JPoint point;
        std::int32_t angle;
    } cases[] = {{{20, 35}, 0}, {{5, 20}, 90}, {{20, 5}, 180}, {{35, 20}, 270}, {{5, 35}, 45}};
    for (const auto& c : cases) {
        EXPECT_EQ(vector.angleOf(c.point), c.angle) << c.point.x << "," << c.point.y;
    }
    vector.setRange(30, 330);
    EXPECT_EQ(vector.getReference(), 0);
    EXPECT_EQ(vector.relativeAngleOf({20, 5}), 180);
    vector.setFlags(4 | 8);
    EXPECT_EQ(vector.getReference(), 180);
    EXPECT_EQ(vector.toRelative(90), 90);
    EXPECT_EQ(vector.fromRelative(vector.toRelative(123)), 123);
    for (const auto& [in, out] : {std::pair{-1, 359}, {360, 0}, {-361, 359}, {725, 5}}) {
        EXPECT_EQ(JVectorToDegree::normalise(in), out) << in;
    }
    for (const auto& [in, out] : {std::pair{-340, 20}, {340, -20}, {180, -180}, {-181, 179}}) {
        EXPECT_EQ(JVectorToDegree::difference(in), out) << in;
    }
}

TEST_F(EffectDialsAndSliders, DialModesTurnThePointersPathIntoValues)
{
    const struct {
        const char* name;
        std::int32_t mode;
        std::int32_t modifiers;
        std::int32_t pressAngle;
        std::vector<std::int32_t> path;
        std::vector<float> expected;
    } cases[] = {
        {"absolute press at the top", 0, 0, 180, {}, {0.5f}},
        {"absolute press in the gap holds 0 until 30 degrees", 0, 0, 10, {20, 30, 60}, {0.0f, 0.1f}},
        {"absolute with Shift is relative", 0, JInput::Shift, 90, {120}, {0.525f}},
        {"relative press changes nothing", 1, 0, 90, {}, {}},
        {"relative 30 degrees clockwise", 1, 0, 90, {120}, {0.6f}},
        {"relative fine", 1, JInput::Shift, 90, {120}, {0.525f}},
        {"relative across the bottom", 1, 0, 350, {10}, {0.5f + 20.0f / 300.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editor.dial->valueChanged(0, 0.5f);
        wrapper.changes.clear();
        editor.setDialMode(c.mode);
        ASSERT_TRUE(press(onDial(c.pressAngle), c.modifiers));
        for (std::int32_t angle : c.path) {
            move(onDial(angle), c.modifiers);
        }
        release();
        const std::vector<float> got = reported(0);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i], c.expected[i], 1e-5f) << i;
        }
    }
}

TEST_F(EffectDialsAndSliders, ALinearDragStepsByPixelsWithTheCursorHiddenAndReversesAtTheEnds)
{
    editor.setDialMode(JDial::Linear);
    for (bool warps : {true, false}) {
        SCOPED_TRACE(warps ? "warping" : "no warping");
        imp.warps = warps;
        for (const auto& [modifiers, steps] : {std::pair{0, 10}, {JInput::Shift, 2}}) {
            editor.linear->valueChanged(1, 0.0f);
            wrapper.changes.clear();
            ASSERT_TRUE(press({220, 20}, modifiers));
            EXPECT_TRUE(imp.hidden);
            move({220, 10}, modifiers);
            release();
            EXPECT_FALSE(imp.hidden);
            if (warps) {
                EXPECT_EQ(imp.pointer, (JPoint{220, 20}));
            }
            ASSERT_EQ(reported(1).size(), 1u);
            EXPECT_NEAR(reported(1).back(), steps / 127.0f, 1e-6f);
        }
        // Down at 0 keeps 0; the first pixel back moves again.
        editor.linear->valueChanged(1, 0.0f);
        wrapper.changes.clear();
        ASSERT_TRUE(press({220, 20}));
        move({220, 25});
        move({imp.pointer.x, imp.pointer.y - 1});
        release();
        ASSERT_EQ(reported(1).size(), 1u);
        EXPECT_NEAR(reported(1).back(), 1 / 127.0f, 1e-6f);
    }
}

TEST_F(EffectDialsAndSliders, TheDragScaleFollowsThePlainRange)
{
    // Steps per pixel: up to 8 an eighth, up to 16 a quarter, up to 32 a
    // half, above that one.
    const struct {
        float range;
        float scale;
    } cases[] = {{8.0f, 0.125f}, {9.0f, 0.25f}, {12.0f, 0.25f}, {16.0f, 0.25f},
                 {17.0f, 0.5f},  {32.0f, 0.5f}, {33.0f, 1.0f},  {127.0f, 1.0f}};
    for (const auto& c : cases) {
        editor.linear->setMinimum(0.0f);
        editor.linear->setMaximum(c.range);
        EXPECT_FLOAT_EQ(editor.linear->getDragScale(), c.scale) << c.range;
    }

    // A linear drag of 16 pixels over a range of 12 takes four of the
    // parameter's steps (1/127 each).
    editor.linear->setMaximum(12.0f);
    editor.setDialMode(JDial::Linear);
    editor.linear->valueChanged(1, 0.0f);
    wrapper.changes.clear();
    ASSERT_TRUE(press({220, 20}));
    move({220, 4});
    release();
    ASSERT_FALSE(reported(1).empty());
    EXPECT_NEAR(reported(1).back(), 4.0f / 127.0f, 1e-6f);
}

TEST_F(EffectDialsAndSliders, ARotarySwitchSnapsClicksPositionsAndRefusesPressesOutsideItsArc)
{
    // Angles 30..120 around (350, 50).
    const JPoint centre{350, 50};
    editor.setDialMode(JDial::Relative);
    ASSERT_TRUE(press(onDial(40, centre, 40)));
    for (std::int32_t angle = 40; angle <= 130; angle += 5) {
        move(onDial(angle, centre, 40));
    }
    for (std::int32_t angle = 130; angle >= 20; angle -= 5) {
        move(onDial(angle, centre, 40));
    }
    release();
    const std::set<float> allowed{0.125f, 0.375f, 0.625f, 0.875f};
    const std::vector<float> turned = reported(2);
    EXPECT_GE(std::set<float>(turned.begin(), turned.end()).size(), 3u);
    for (float v : turned) {
        EXPECT_TRUE(allowed.count(v) == 1) << v;
    }

    editor.setDialMode(JDial::Absolute);
    wrapper.changes.clear();
    EXPECT_TRUE(press({395, 95}));
    release();
    EXPECT_EQ(reported(2), (std::vector<float>{0.625f}));

    wrapper.changes.clear();
    EXPECT_FALSE(press(onDial(180, centre, 40)));
    EXPECT_TRUE(reported(2).empty());
    EXPECT_TRUE(press(onDial(75, centre, 40)));
    release();
    EXPECT_EQ(reported(2), (std::vector<float>{0.625f}));

    // The handle lies half a turn from the knob's pointer of the current
    // position; on another position the same point is outside the arc.
    editor.rotary->setGrabHandle(true);
    const JPoint handle = onDial(255, centre, 40);
    editor.rotary->valueChanged(2, 0.625f);
    EXPECT_EQ(editor.rotary->hitKind(&event, handle, JInput::Left, 0, now), 2);
    editor.rotary->valueChanged(2, 0.125f);
    EXPECT_EQ(editor.rotary->hitKind(&event, handle, JInput::Left, 0, now), 3);
}

TEST_F(EffectDialsAndSliders, ASwitchWithOnePositionAndEmptyRangesNeverDivideByZero)
{
    JRotarySwitch single(&editor, {0, 0, 40, 40}, 99);
    single.setStep(1.0f);
    EXPECT_EQ(single.hitKind(&event, {20, 38}, JInput::Left, 0, now), 1);
    single.setGrabHandle(true);
    EXPECT_EQ(single.hitKind(&event, {20, 2}, JInput::Left, 0, now), 1);

    JDial empty(&editor, {0, 0, 40, 40}, 99);
    empty.setAngleRange(90, 90);
    empty.setValue(0.3f);
    EXPECT_TRUE(empty.onMouseDown(&event, {20, 2}, JInput::Left, 0, now));
    EXPECT_FLOAT_EQ(empty.angleToValue(&event, {2, 20}), 0.3f);
    EXPECT_FLOAT_EQ(empty.angularDrag(&event, {38, 20}), 0.3f);

    JSlider full(&editor, {0, 0, 20, 20}, 99);
    full.setValue(0.4f);
    EXPECT_EQ(full.getTravel(), 0);
    EXPECT_FLOAT_EQ(full.pointToValue(&event, {10, 3}), 0.4f);
    full.setMode(JSlider::Jump);
    EXPECT_TRUE(full.onMouseDown(&event, {10, 3}, JInput::Left, JInput::Shift, now));
    EXPECT_FLOAT_EQ(full.relativeDrag(&event, {10, 15}), 0.4f);
}

TEST_F(EffectDialsAndSliders, SliderGeometryAndItsModes)
{
    JSlider* slider = editor.slider;
    EXPECT_EQ(slider->getFlags(), 10);
    EXPECT_EQ(editor.slide->getFlags(), 5);
    EXPECT_EQ(slider->getTravel(), 80);
    slider->valueChanged(3, 1.0f);
    EXPECT_EQ(slider->getThumbRect(), (JRect{0, 300, 20, 320}));
    slider->valueChanged(3, 0.0f);
    EXPECT_EQ(slider->getThumbRect(), (JRect{0, 380, 20, 400}));

    editor.setSliderMode(JSlider::Jump);
    for (const auto& [y, value] : {std::pair{310, 1.0f}, {350, 0.5f}, {390, 0.0f}}) {
        slider->valueChanged(3, 0.3f);
        wrapper.changes.clear();
        ASSERT_TRUE(press({10, y}));
        release();
        EXPECT_EQ(reported(3), (std::vector<float>{value})) << y;
    }

    editor.setSliderMode(JSlider::Relative);
    for (const auto& [modifiers, change] : {std::pair{0, 0.5f}, {JInput::Shift, 0.125f}}) {
        slider->valueChanged(3, 0.25f);
        wrapper.changes.clear();
        ASSERT_TRUE(press({10, 350}, modifiers));
        EXPECT_TRUE(imp.hidden);
        move({10, 310}, modifiers);
        release();
        EXPECT_FALSE(imp.hidden);
        EXPECT_EQ(imp.pointer, (JPoint{10, 350}));
        ASSERT_EQ(reported(3).size(), 1u);
        EXPECT_NEAR(reported(3).back(), 0.25f + change, 1e-6f);
    }

    editor.setSliderMode(JSlider::ThumbOnly);
    slider->valueChanged(3, 0.5f);
    wrapper.changes.clear();
    EXPECT_FALSE(press({10, 390}));
    EXPECT_TRUE(press({10, 345}));
    move({10, 305});
    release();
    ASSERT_EQ(reported(3).size(), 1u);
    EXPECT_NEAR(reported(3).back(), 1.0f, 1e-6f);
}

TEST_F(EffectDialsAndSliders, APageDragStepsAtThePressAfter500MsThenEveryTickUntilThePointer)
{
    editor.setSliderMode(JSlider::Page);
    const struct {
        std::int32_t modifiers;
        std::vector<std::uint32_t> times;
    } cases[] = {{0, {1000, 1510, 1540, 1570, 1600}}, {JInput::Shift, {1000, 1510, 1630, 1750, 1870}}};
    for (const auto& c : cases) {
        editor.slider->valueChanged(3, 0.9f);
        now = 1000;
        std::vector<std::uint32_t> times;
        std::vector<float> values;
        auto record = [&] {
            if (wrapper.changes.size() > values.size()) {
                times.push_back(now);
                values.push_back(wrapper.changes.back().second);
            }
        };
        wrapper.changes.clear();
        // The pointer below the thumb, at 0.45.
        ASSERT_TRUE(press({10, 354}, c.modifiers));
        record();
        for (now = 1030; now <= 3000; now += 30) {
            move({10, 354}, c.modifiers);
            record();
        }
        release();
        EXPECT_EQ(times, c.times);
        ASSERT_EQ(values.size(), 5u);
        EXPECT_NEAR(values.back(), 0.4f, 1e-5f);
    }
}

TEST_F(EffectDialsAndSliders, ASlideSwitchReportsOnlyItsPositions)
{
    std::set<float> seen;
    for (std::int32_t x : {105, 125, 139}) {
        ASSERT_TRUE(press({x, 305}));
        for (std::int32_t to = 100; to < 140; to += 3) {
            move({to, 305});
        }
        release();
    }
    for (const auto& [tag, value] : wrapper.changes) {
        EXPECT_EQ(tag, 4);
        seen.insert(value);
    }
    EXPECT_EQ(seen, (std::set<float>{0.25f, 0.75f}));
}

TEST_F(EffectDialsAndSliders, ModesReachOnlyDialsAndSliders)
{
    editor.setDialMode(2);
    editor.setSliderMode(3);
    EXPECT_EQ(editor.dial->getMode(), 2);
    EXPECT_EQ(editor.linear->getMode(), 2);
    EXPECT_EQ(editor.rotary->getMode(), 2);
    EXPECT_EQ(editor.slider->getMode(), 3);
    EXPECT_EQ(editor.knob->getMode(), 3);
    EXPECT_EQ(editor.slide->getMode(), 1);
    editor.setDialMode(0);
    EXPECT_EQ(editor.slider->getMode(), 3);
    EXPECT_EQ(editor.dial->getMode(), 0);
}

TEST_F(EffectDialsAndSliders, AFilmStripDialAndAKnobSliderDrawAtTheirValues)
{
    editor.dial->valueChanged(0, 0.5f);
    editor.knob->valueChanged(5, 0.75f);
    JN4VOnscreenCanvasImp imp{JRect{0, 0, 400, 400}};
    JOnscreenCanvas canvas(&imp);
    editor.drawAll(&canvas, 0);
    const QImage shown = imp.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    // Frame k's marker is its bottom-right pixel, red = k.
    EXPECT_EQ(qRed(shown.pixel(23, 23)), 15);
    EXPECT_EQ(qBlue(shown.pixel(23, 23)), 0x5A);
    const JRect thumb = editor.knob->getThumbRect();
    EXPECT_EQ(thumb, (JRect{200, 320, 220, 340}));
    EXPECT_EQ(shown.pixel(thumb.left + 5, thumb.top + 5), qRgba(200, 100, 0, 255));
    EXPECT_EQ(shown.pixel(thumb.left + 5, thumb.bottom + 5), qRgba(0, 0, 90, 255));
}

} // namespace
