/*
 * Runs a small editor against a fake wrapper and checks what open, input, idle ticks, commands,
 * drawing and close do to it. The fixture writes real PNG files, fills the parameter storage and
 * then opens the editor, so each test starts with built controls. From there a test pushes a value
 * in at one end, a control or the storage, and reads it at the other, in wrapper.changes or in the
 * controls. The raw pointers kept by the test editor are good only until close, which deletes the
 * panes.
 */
#include "addons/effects/framework/JEvent.h"
#include "addons/effects/framework/JN4VCanvasImp.h"
#include "addons/effects/framework/tests/PictureFakes.h"

#include <gtest/gtest.h>

#include <memory>

using JFrameworkTest::Deletions;
using JFrameworkTest::RecordingEditorWrapper;
using JFrameworkTest::TestControl;
using JFrameworkTest::TestPane;

namespace {

const JParameterDef kParameters[] = {
    {JParameterInfo::Continuous, 0.0f, 1.0f, 0.1f, "A", "", nullptr, nullptr, 0},
    {JParameterInfo::Continuous, 0.0f, 1.0f, 0.1f, "B", "", nullptr, nullptr, 0},
    {JParameterInfo::Continuous, 0.0f, 1.0f, 0.1f, "C", "", nullptr, nullptr, 0},
    {JParameterInfo::Continuous, 0.0f, 1.0f, 0.1f, "D", "", nullptr, nullptr, 0},
};
// One value per parameter in table order, so controls with tag 3 start at 0.4 and the one with tag
// 1 at 0.2.
const float kValues[] = {0.1f, 0.2f, 0.3f, 0.4f};
const JProgramDef kPrograms[] = {{"Init", kValues}};

// kMissing gets no entry in wrapper.pictures, so asking for it exercises a failed lookup.
enum Image : std::int32_t { kBackground1 = 1, kBackground2 = 2, kStrip = 3, kMissing = 9 };

// A small effect editor: a background layer, two controls of parameter 3,
// one of parameter 1, a text-entry pane and a display of VU channel 0.
class TestEditor : public JOldGuiEditor {
public:
    TestEditor(JEditorWrapper* wrapper, Deletions* deletions)
        : JOldGuiEditor(wrapper)
        , m_deletions(deletions)
    {
    }
    // Runs as part of open, so the pictures and the storage must be set up before that call.
    void buildGui() override
    {
        createLayer1(kBackground1);
        createLayer2(kBackground2);
        showLayer1();
        JBitmap* strip = getBitmap(kStrip);
        // Two controls share tag 3 and one has tag 1, so a test can tell "every control of the
        // tag" from "every control".
        for (const auto& [tag, rect] :
             {std::pair{3, JRect{10, 10, 34, 34}}, {3, JRect{40, 10, 64, 34}}, {1, JRect{70, 10, 94, 34}}}) {
            auto* control = new TestControl(this, rect, tag, m_deletions);
            // 31 is the number of frames; 24 matches the side of each control, for example 34 -
            // 10.
            control->setStrip(strip, 31, 24, {0, 0});
            addControlToLayer1(control);
            controls.push_back(control);
        }
        entry = new TestPane(this, {10, 50, 60, 60}, "entry", m_deletions);
        entry->startsEdit = true;
        addPaneToLayer1(entry);
        display = new TestControl(this, {70, 50, 80, 60}, 0, m_deletions);
        // The display is kept out of the controls vector, so shownCounts does not see its updates.
        addDisplayToLayer1(display, 0);
        getBitmap(kMissing);
    }
    std::vector<TestControl*> controls;
    TestPane* entry = nullptr;
    TestControl* display = nullptr;

private:
    Deletions* m_deletions;
};

class EffectGuiEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before pixmaps are used, so this comes ahead of
        // everything that loads or draws pictures.
        JFrameworkTest::ensureApplication();
        const QImage strip = JFrameworkTest::stripImage(24, 24, 31);
        // The editor takes its size from this picture, hence the 120 by 70 that the tests expect.
        QImage background(120, 70, QImage::Format_ARGB32);
        background.fill(QColor(10, 20, 30));
        // A fatal failure here also keeps the test body from running, so no test works with half a
        // set of pictures.
        ASSERT_TRUE(background.save(dir.filePath("back1.png")));
        background.fill(QColor(30, 20, 10));
        ASSERT_TRUE(background.save(dir.filePath("back2.png")));
        ASSERT_TRUE(strip.save(dir.filePath("strip.png")));
        wrapper.pictures = {{kBackground1, dir.filePath("back1.png")},
                            {kBackground2, dir.filePath("back2.png")},
                            {kStrip, dir.filePath("strip.png")}};
        // One program of four values. It has to be in place before open, which copies the stored
        // values into the controls.
        wrapper.storage->initialise(kParameters, kPrograms, 1, 4);
        wrapper.vu = std::make_unique<JVuBuffer>(1, 0.0f);
        editor.open({0, 0});
    }
    // The position lies outside the 120 by 70 editor, so no pane is under the mouse, and the clock
    // moves on with every tick.
    void idle() { editor.idle(nullptr, {500, 500}, 0, 0, ++now); }
    // Opening already shows the controls some number of times, so tests compare two snapshots
    // instead of absolute counts.
    std::vector<int> shownCounts() const
    {
        std::vector<int> counts;
        for (TestControl* control : editor.controls) {
            counts.push_back(control->shown);
        }
        return counts;
    }

    // Declaration order matters: the editor holds pointers to the wrapper and the deletions, so it
    // is declared after them and destroyed before them.
    QTemporaryDir dir;
    Deletions deletions;
    RecordingEditorWrapper wrapper;
    TestEditor editor{&wrapper, &deletions};
    std::uint32_t now = 1000;
};

TEST_F(EffectGuiEditor, OpenShowsTheStoredValuesAndSizesToTheBackground)
{
    ASSERT_TRUE(editor.isOpen());
    std::int32_t width = 0;
    std::int32_t height = 0;
    editor.getSize(width, height);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 70);
    EXPECT_FLOAT_EQ(editor.controls[0]->getValue(), 0.4f);
    EXPECT_FLOAT_EQ(editor.controls[2]->getValue(), 0.2f);
    EXPECT_FLOAT_EQ(editor.controls[0]->getStep(), 0.1f);
    // Two backgrounds and the strip make three. The request for kMissing adds nothing, and asking
    // for the strip again returns the same pointer without creating a fourth.
    EXPECT_EQ(wrapper.bitmapsCreated, 3);
    EXPECT_EQ(editor.getBitmap(kStrip), editor.getBitmap(kStrip));
    EXPECT_EQ(wrapper.bitmapsCreated, 3);
}

TEST_F(EffectGuiEditor, TurningAControlWritesTheClampedValueAndShowsItInEveryControlOfItsTag)
{
    const std::vector<int> before = shownCounts();
    // 1.7 is above the range, so 1.0 is what gets written and what both tag 3 controls show.
    editor.controls[0]->valueChanged(3, 1.7f);
    ASSERT_EQ(wrapper.changes.size(), 1u);
    EXPECT_EQ(wrapper.changes[0], (std::pair<std::int32_t, float>{3, 1.0f}));
    EXPECT_EQ(editor.controls[0]->getValue(), 1.0f);
    EXPECT_EQ(editor.controls[1]->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(editor.controls[2]->getValue(), 0.2f);
    // One more showing each for the two tag 3 controls, the reporting one included, and none for
    // tag 1.
    EXPECT_EQ(shownCounts(), (std::vector<int>{before[0] + 1, before[1] + 1, before[2]}));
    // The wheel over a control reports through the same road.
    editor.controls[2]->mouseWheel(nullptr, {80, 20}, -1, 0);
    // One notch down from 0.2 with a step of 0.1 gives 0.1.
    EXPECT_FLOAT_EQ(wrapper.changes.back().second, 0.1f);
    // An index outside the storage is shown, not written.
    editor.controlChanged(9, 0.5f);
    // Still two entries: the turn and the wheel.
    EXPECT_EQ(wrapper.changes.size(), 2u);
}

TEST_F(EffectGuiEditor, StorageChangesShowWithinOneIdleTickAndOnlyThen)
{
    // The first tick uses up whatever opening left pending; only then can the second prove that an
    // unchanged storage triggers no showing.
    idle();
    const std::vector<int> settled = shownCounts();
    idle();
    EXPECT_EQ(shownCounts(), settled);
    // Written past the editor, so the next idle tick is what brings it to the controls.
    wrapper.storage->setValue(3, 0.9f);
    idle();
    EXPECT_FLOAT_EQ(editor.controls[0]->getValue(), 0.9f);
    EXPECT_FLOAT_EQ(editor.controls[1]->getValue(), 0.9f);
    EXPECT_EQ(shownCounts(), (std::vector<int>{settled[0] + 1, settled[1] + 1, settled[2]}));
    // The display follows the VU buffer's channel 0.
    wrapper.vu->reset(0, 0.75f);
    idle();
    EXPECT_EQ(editor.display->getValue(), 0.75f);
}

TEST_F(EffectGuiEditor, APressOutsideEveryPaneEndsARunningEdit)
{
    // The entry pane starts a text edit from its press.
    EXPECT_TRUE(editor.mouseDown(nullptr, {20, 55}, JInput::Left, 0, ++now));
    EXPECT_EQ(editor.getEditPane(), editor.entry);
    // The clock jumps a whole second between presses, well beyond a usual double-click interval.
    editor.mouseDown(nullptr, {500, 500}, JInput::Left, 0, now += 1000);
    EXPECT_EQ(editor.getEditPane(), nullptr);
    // The edit ended exactly once, and the flag passed along was false.
    EXPECT_EQ(editor.entry->endedEdits, (std::vector<bool>{false}));
    EXPECT_EQ(editor.getCapturePane(), nullptr);
    // A press on a control captures it until the release.
    EXPECT_TRUE(editor.mouseDown(nullptr, {20, 20}, JInput::Left, 0, now += 1000));
    EXPECT_EQ(editor.getCapturePane(), editor.controls[0]);
    EXPECT_EQ(editor.getFocusPane(), editor.controls[0]);
    // The release answers false, yet it still gives up the capture. The focus stays, which is why
    // the key below reaches the same control.
    EXPECT_FALSE(editor.mouseUp(nullptr, {20, 20}, 0, 0, ++now));
    EXPECT_EQ(editor.getCapturePane(), nullptr);
    // Keys go to the focus pane: End reports the top of the range.
    editor.keyDown(nullptr, 0, 0, JKey::End, ++now);
    EXPECT_EQ(wrapper.changes.back(), (std::pair<std::int32_t, float>{3, 1.0f}));
}

TEST_F(EffectGuiEditor, InputDuringADispatchIsRefused)
{
    // A pane that presses again while its press is handled.
    class ReentrantPane : public JPane {
    public:
        using JPane::JPane;
        bool onMouseDown(JEvent*, const JPoint&, std::int32_t, std::int32_t, std::uint32_t) override
        {
            // The outer press is still being handled here, so both nested calls have to come back
            // false.
            inner = getEditor()->mouseDown(nullptr, {5, 5}, 0, 0, 0);
            innerMove = getEditor()->mouseMoved(nullptr, {5, 5}, 0, 0, 0);
            return true;
        }
        // Both flags start as true, so the test also fails if the handler is not run at all.
        bool inner = true;
        bool innerMove = true;
    };
    // The rectangle touches neither the controls nor the entry pane, so the press at (5, 65) can
    // only land on this pane.
    auto* pane = new ReentrantPane(&editor, {0, 60, 10, 70});
    editor.addPaneToRoot(pane);
    EXPECT_TRUE(editor.mouseDown(nullptr, {5, 65}, JInput::Left, 0, ++now));
    EXPECT_FALSE(pane->inner);
    EXPECT_FALSE(pane->innerMove);
}

TEST_F(EffectGuiEditor, CloseDeletesEveryPaneAndBitmapOnce)
{
    const std::int32_t panes = editor.panes().count();
    editor.close();
    EXPECT_FALSE(editor.isOpen());
    // Four controls are the three in the vector plus the display.
    EXPECT_EQ(deletions.byName, (std::map<std::string, int>{{"control", 4}, {"entry", 1}}));
    EXPECT_EQ(editor.panes().count(), 0);
    EXPECT_EQ(editor.bitmaps().count(), 0);
    // The qualified name is needed because the controls vector of TestEditor hides the base class
    // method.
    EXPECT_EQ(editor.JGuiEditor::controls().count(), 0);
    EXPECT_EQ(editor.layerView(1), nullptr);
    // buildGui makes only five panes itself; the others counted before close were created by the
    // editor.
    EXPECT_GT(panes, 8);
    // Closing twice must not delete anything a second time.
    editor.close();
    EXPECT_EQ(deletions.byName["control"], 4);
}

TEST_F(EffectGuiEditor, ParameterInfoCommandsRefreshEveryControlOfTheTag)
{
    JParameterStorageBase& storage = *wrapper.storage;
    // These go straight into the storage; the controls keep their old figures until the command
    // names index 3. All five numbers are exact in binary, so plain equality works below.
    storage.setStep(3, 0.25f);
    storage.setMinimum(3, -5.0f);
    storage.setMaximum(3, 5.0f);
    storage.setDefaultValue(3, 0.75f);
    storage.setValue(3, 0.625f);
    std::int32_t index = 3;
    EXPECT_TRUE(editor.command(JEffectQuery::ParameterInfo, &index));
    for (TestControl* control : {editor.controls[0], editor.controls[1]}) {
        EXPECT_EQ(control->getStep(), 0.25f);
        EXPECT_EQ(control->getMinimum(), -5.0f);
        EXPECT_EQ(control->getMaximum(), 5.0f);
        EXPECT_EQ(control->getDefaultValue(), 0.75f);
        EXPECT_EQ(control->getValue(), 0.625f);
    }
    EXPECT_FLOAT_EQ(editor.controls[2]->getStep(), 0.1f);
    // Commands that need data refuse a null pointer; unknown ones are refused.
    for (std::int32_t number : {5, 6, 9, 10, 12}) {
        EXPECT_FALSE(editor.command(number, nullptr)) << number;
    }
    // 11 and 10003 are refused even with valid data, unlike the numbers above, which are tried
    // without it.
    EXPECT_FALSE(editor.command(11, &index));
    EXPECT_FALSE(editor.command(10003, &index));
    double rate = 48000.0;
    EXPECT_TRUE(editor.command(JEffectQuery::SampleRate, &rate));
    JGuiEditor* self = nullptr;
    EXPECT_TRUE(editor.queryInterface(JEffectQuery::GuiEditor, &self));
    EXPECT_EQ(self, &editor);
}

TEST_F(EffectGuiEditor, TheTwoLayersSwitch)
{
    ASSERT_NE(editor.layerView(1), nullptr);
    ASSERT_NE(editor.layerView(2), nullptr);
    EXPECT_TRUE(editor.layerView(1)->isVisible());
    EXPECT_FALSE(editor.layerView(2)->isVisible());
    editor.showLayer2();
    // Nobody hid the control itself; it counts as invisible because its layer is.
    EXPECT_FALSE(editor.controls[0]->isVisible());
    EXPECT_FALSE(editor.layerView(1)->isVisible());
    EXPECT_TRUE(editor.layerView(2)->isVisible());
    // The control at this point belongs to the hidden layer, and layer 2 has no pane there to be
    // found.
    EXPECT_EQ(editor.paneAt(nullptr, {20, 20}, 0, 0, 0), nullptr);
    editor.showLayer1();
    EXPECT_EQ(editor.paneAt(nullptr, {20, 20}, 0, 0, 0), editor.controls[0]);
    editor.setLayer1Image(kBackground2);
    EXPECT_EQ(editor.layerPicture(1)->getRect(), (JRect{0, 0, 120, 70}));
    // Layer 2 is hidden at this moment and must be resized all the same.
    editor.setSize(200, 100);
    EXPECT_EQ(editor.layerView(2)->getRect(), (JRect{0, 0, 200, 100}));
}

TEST_F(EffectGuiEditor, DrawingPaintsTheBackgroundAndTheStripFramesAtTheirValues)
{
    JN4VOnscreenCanvasImp imp{JRect{0, 0, 120, 70}};
    JOnscreenCanvas canvas(&imp);
    ASSERT_TRUE(editor.needsRedraw());
    // With an empty update rectangle the dirty state alone decides what is painted, and painting
    // clears it.
    editor.drawUpdate(&canvas, 0, {});
    EXPECT_FALSE(editor.needsRedraw());
    QImage shown = imp.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown.pixel(5, 5), qRgba(10, 20, 30, 255));
    // Value 0.4 of a 31-frame strip is frame 12; its marker sits at the
    // control's bottom-right pixel.
    EXPECT_EQ(qRed(shown.pixel(33, 33)), 12);
    EXPECT_EQ(qBlue(shown.pixel(33, 33)), 0x5A);
    editor.controls[2]->valueChanged(1, 1.0f);
    ASSERT_TRUE(editor.needsRedraw());
    editor.drawUpdate(&canvas, 0, {});
    shown = imp.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    // Value 1.0 picks the last frame, 1.0 * 30 = 30. Right and bottom edges are exclusive, so the
    // corner pixel of {70, 10, 94, 34} is (93, 33).
    EXPECT_EQ(qRed(shown.pixel(93, 33)), 30);
    editor.drawAll(&canvas, 0);
}

} // namespace
