/*
 * Checks the parser for typed numbers, then drives a text edit control with mouse calls. The calls
 * enter through the editor, and results are read from their return values, from the changes
 * recorded by the wrapper or from the control's text. The fixture's clock is passed in by hand,
 * and the distance between two presses decides whether the second counts as a double click.
 */
#include "addons/effects/framework/JEvent.h"
#include "addons/effects/framework/JTextEdit.h"
#include "addons/effects/framework/tests/PictureFakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using JFrameworkTest::RecordingEditorWrapper;

namespace {

TEST(EffectTextAnalyzer, ChecksAndParsesTypedNumbers)
{
    JTextAnalyzerReal analyzer;
    // A number needs at least one digit and may end in a single suffix letter: "k" has no digit,
    // "1k5" goes on after the suffix, and exponents are refused.
    for (const auto& [text, accepted] : std::vector<std::pair<std::string, bool>>{{"1.5k", true},
                                                                                  {"+.5", true},
                                                                                  {"12M", true},
                                                                                  {" - 3 ", true},
                                                                                  {"250m", true},
                                                                                  {"k", false},
                                                                                  {"", false},
                                                                                  {"1k5", false},
                                                                                  {"1e3", false},
                                                                                  {"   ", false}}) {
        // check needs a writable buffer because it edits the text, so each case works on a copy.
        std::string buffer = text;
        EXPECT_EQ(analyzer.check(buffer.data()), accepted) << '"' << text << '"';
    }
    // Blanks are removed in place, even the one between sign and digit, which leaves the compact
    // form that parse is given below.
    std::string blanks = " - 3 ";
    ASSERT_TRUE(analyzer.check(blanks.data()));
    EXPECT_STREQ(blanks.c_str(), "-3");
    for (const auto& [text, value] : {std::pair{"1.5k", 1500.0f}, {"250m", 0.25f}, {"2n", 0.000002f}, {"-3", -3.0f}}) {
        EXPECT_FLOAT_EQ(analyzer.parse(text), value) << text;
    }
}

// A pointer that goes where it is put.
class WarpingImp : public JEventImp {
public:
    void getPosition(JPoint& out) const override { out = pointer; }
    std::int32_t getButtons() const override { return 0; }
    std::int32_t getModifiers() const override { return 0; }
    std::int32_t getTime() const override { return 0; }
    std::int32_t getDoubleClickInterval() const override { return 200; }
    void auxiliaryA() override {}
    void auxiliaryB() override {}
    void showCursor() override {}
    void hideCursor() override {}
    // Both position getters read this point, so code that moves the cursor sees the new position
    // at once.
    void setCursorPosition(const JPoint& point) override { pointer = point; }
    void getCursorPosition(JPoint& out) const override { out = pointer; }
    JPoint pointer;
};

class FineSteps : public JGuiEditor {
public:
    using JGuiEditor::JGuiEditor;
    void buildGui() override
    {
        // Tag 0 ties the control to the only parameter, and the bounds contain the point 10, 6
        // where the tests press.
        edit = new JDrawTextEdit(this, {0, 0, 40, 12}, 0);
        addControlToRoot(edit);
    }
    JDrawTextEdit* edit = nullptr;
};

const JParameterDef kParameters[] = {
    {JParameterInfo::Continuous, 0.0f, 16.0f, 1.0f / 16.0f, "Steps", "", nullptr, nullptr, 0},
};
const float kValues[] = {0.0f};
const JProgramDef kPrograms[] = {{"Init", kValues}};

class EffectTextEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        JFrameworkTest::ensureApplication();
        // The storage is filled before the editor opens, so the control finds its parameter in
        // place.
        wrapper.storage->initialise(kParameters, kPrograms, 1, 1);
        editor.open({0, 0});
    }
    void TearDown() override { editor.close(); }

    QTemporaryDir dir;
    // Declared before the editor, which is given its address: members are destroyed in reverse
    // order, so the wrapper outlives it. The same holds for imp and event.
    RecordingEditorWrapper wrapper;
    FineSteps editor{&wrapper};
    WarpingImp imp;
    JEvent event{&imp};
    std::uint32_t now = 1000;
};

TEST_F(EffectTextEdit, AVerticalDragStepsByTheDragScale)
{
    ASSERT_NE(editor.edit->editImp(), nullptr);
    for (const auto& [modifiers, value] : {std::pair{0, 0.25f}, {JInput::Shift, 0.0625f}}) {
        // Each pass starts from 0 with an empty record, so the last change belongs to this drag
        // alone.
        editor.edit->valueChanged(0, 0.0f);
        wrapper.changes.clear();
        now += 1000;
        ASSERT_TRUE(editor.mouseDown(&event, {10, 6}, JInput::Left, modifiers, now));
        // From y 6 to -10 is 16 upwards. That gives 0.25, four times the parameter's 1/16, and
        // with Shift just 0.0625, one time.
        editor.mouseMoved(&event, {10, -10}, JInput::Left, modifiers, now);
        editor.mouseUp(&event, {10, -10}, 0, modifiers, now);
        ASSERT_FALSE(wrapper.changes.empty());
        EXPECT_FLOAT_EQ(wrapper.changes.back().second, value);
    }
}

TEST_F(EffectTextEdit, EditFlagsDecideWhatThePointerDoes)
{
    editor.edit->setEditFlags(0);
    EXPECT_FALSE(editor.edit->isMouseEnabled());
    EXPECT_FALSE(editor.mouseDown(&event, {10, 6}, JInput::Left, 0, now));
    editor.edit->setEditFlags(JTextEdit::TextEntry);
    EXPECT_FALSE(editor.mouseDown(&event, {10, 6}, JInput::Left, 0, now += 1000));
    // A double click with both flags starts neither a drag nor an entry.
    editor.edit->setEditFlags(JTextEdit::TextEntry | JTextEdit::VerticalDrag);
    EXPECT_TRUE(editor.mouseDown(&event, {10, 6}, JInput::Left, 0, now += 1000));
    editor.mouseUp(&event, {10, 6}, 0, 0, now);
    // Only 10 after the last press, well inside the interval of 200, so this is the double click.
    EXPECT_FALSE(editor.mouseDown(&event, {10, 6}, JInput::Left, 0, now += 10));
    EXPECT_TRUE(wrapper.changes.empty());
    const std::string longText(300, '7');
    editor.edit->setText(longText.c_str());
    char text[300] = {};
    editor.edit->getText(text, 299);
    EXPECT_EQ(std::string(text).size(), 255u);
    // The limit does not count the terminator: three characters and a zero are written over the
    // earlier sevens. A buffer therefore needs one place more than the limit, as with 299 for 300
    // above.
    editor.edit->getText(text, 3);
    EXPECT_STREQ(text, "777");
}

} // namespace
