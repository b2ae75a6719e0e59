/*
 * Drives CNameEditor through a fake memory and checks the text it shows, the signals it emits and
 * what it writes back. StringMemory serves names from a map and logs string writes and undo
 * snapshots, so a stored edit can be told from a dropped one. The fixture binds an editor to one
 * address; store() fills the map there and calls process() to act as a change coming from the
 * memory. An editing test sends a focus-in, replaces the text, then ends the edit by key, by
 * finishEditing() or by another store().
 */
#include "PropertyTable.h"
#include "modelservice/ModelServiceIMemAPI.h"
#include "widgets/CNameEditor.h"

#include "tests/support/TestIMemAPI.h"

#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>
#include <QValidator>

#include <map>
#include <tuple>

using namespace WidgetTesting;

namespace {

// A model-service memory that keeps string parameters and records the
// string writes and the undo snapshots.
class StringMemory : public ModelServiceIMemAPI {
public:
    using Key = std::tuple<std::int16_t, std::int16_t, std::int16_t>;
    std::int32_t MAPI_getStringParam(std::int16_t block, std::int16_t param, std::int16_t channel,
                                     QString& out) const override
    {
        // A key that was never stored reads as an empty string and still returns 0, so the editor
        // cannot tell a missing name from an empty one.
        auto it = strings.find({block, param, channel});
        out = it != strings.end() ? it->second : QString();
        return 0;
    }
    std::int32_t MAPI_setStringParam(std::int16_t block, std::int16_t param, std::int16_t channel,
                                     const QString& text) override
    {
        strings[{block, param, channel}] = text;
        // Logs each call, even one that repeats the stored text, which is what lets a test prove
        // that an accept wrote nothing.
        writes.append(text);
        return 0;
    }
    std::int32_t MAPI_addUndoSnapshot(TMemProxy*) override
    {
        ++snapshots;
        return 0;
    }
    std::map<Key, QString> strings;
    QStringList writes;
    int snapshots = 0;
};

constexpr std::int16_t kVoiceBlock = 3;
constexpr std::int16_t kNameParam = 1;

// The address set here must match the key that store() uses, {kVoiceBlock, kNameParam, 0}, or the
// editor would read an empty name. Memory and address are both in place before the editor is
// marked as bound.
void bindTo(CNameEditor& editor, IMemAPI* memory)
{
    IMemAPI::TSingleAddress address{};
    address.block = kVoiceBlock;
    address.param = kNameParam;
    address.channel = 0;
    editor.setMemAPI(memory);
    editor.setCurrentAddress(address);
    editor.setAddressBound(true);
}

void focusIn(QWidget& widget)
{
    // Sending the event directly starts an edit without the page being shown or active, which real
    // focus would depend on.
    QFocusEvent event(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(&widget, &event);
}

class NameEditorTest : public ::testing::Test {
protected:
    NameEditorTest()
    {
        editor = new CNameEditor(&page);
        bindTo(*editor, &memory);
    }
    void store(const QString& name)
    {
        // Goes into the map directly instead of through MAPI_setStringParam, so `writes` holds
        // nothing but what the editor itself wrote.
        memory.strings[{kVoiceBlock, kNameParam, 0}] = name;
        editor->process(nullptr, 0, 0);
    }
    // Declared before the page so that it is destroyed after it: the page deletes the editor, and
    // the memory the editor points to is still alive then.
    StringMemory memory;
    QWidget page;
    CNameEditor* editor;
};

} // namespace

TEST(NameEditor, PropertyTable)
{
    CNameEditor editor;
    expectProperties(editor, {
                                 {"trancateMode", "CNameEditor::TrancateMode", true, nullptr,
                                  QVariant::fromValue(CNameEditor::TrancateBothSpaces)},
                                 {"baseColor", "QColor", true, nullptr, QColor(1, 2, 3)},
                                 {"textColor", "QColor", true, nullptr, QColor(4, 5, 6)},
                                 {"highlightColor", "QColor", true, nullptr, QColor(7, 8, 9)},
                                 {"highlightedTextColor", "QColor", true, nullptr, QColor(10, 11, 12)},
                             });
    for (const char* slot : {"forceAbort()", "finishEditing()", "setText(QString&)",
                             "process(const Q_UINT8*,int,Q_UINT32)", "setNamedAddress(QString)"})
        EXPECT_GE(editor.metaObject()->indexOfSlot(slot), 0) << slot;
    EXPECT_NE(editor.qt_metacast("TMemProxy"), nullptr);
    // Holds because expectProperties leaves its sample value set: baseColor was given as (1, 2, 3)
    // and has to arrive in the palette.
    EXPECT_EQ(editor.palette().color(QPalette::Base), QColor(1, 2, 3));
    EXPECT_EQ(editor.focusPolicy(), Qt::ClickFocus);
}

TEST(NameEditor, ValidatorTakesAsciiNameCharactersOnly)
{
    CNameEditor editor;
    const struct {
        QString text;
        bool accepted;
    } cases[] = {
        {QStringLiteral("Grand Piano"), true},
        {QStringLiteral("a\\b"), true},
        {QStringLiteral("say \"hi\""), true},
        {QStringLiteral("a\tb\nc"), true},
        {QStringLiteral("[x](y){z}-_~"), true},
        {QStringLiteral("a:b"), false},
        {QString::fromUtf8("Caf\u00e9"), false},
        {QString(QChar(0x00A0)), false},
        {QString(QChar(0x3000)), false},
        // Only ASCII white space: the line and paragraph separators and the
        // next-line character are vertical space beyond ASCII.
        {QString(QChar(0x2028)), false},
        {QString(QChar(0x2029)), false},
        {QString(QChar(0x0085)), false},
        {QStringLiteral("a b"), true},
        {QStringLiteral("a\tb"), true},
        {QStringLiteral("a\vb"), true},
    };
    for (const auto& c : cases) {
        // validate() takes its text by non-const reference, so each case works on a copy and
        // c.text stays intact for the failure message.
        QString text = c.text;
        int position = 0;
        const QValidator::State state = editor.validator()->validate(text, position);
        EXPECT_EQ(state == QValidator::Acceptable, c.accepted) << c.text.toStdString();
        if (!c.accepted) {
            // The state must be Invalid and not Intermediate, since QLineEdit lets a keystroke
            // through when the result is merely Intermediate.
            EXPECT_EQ(state, QValidator::Invalid) << c.text.toStdString();
        }
    }
    editor.show();
    // Keys arrive one at a time: "ab:" is Invalid, so the colon is dropped, and the following c
    // lands on "ab" to give "abc".
    QTest::keyClicks(&editor, QStringLiteral("ab:c"));
    EXPECT_EQ(editor.text(), QStringLiteral("abc"));
}

TEST(NameEditor, TrancateModesShapeOnlyTheDisplay)
{
    CNameEditor editor;
    const QString padded = QStringLiteral("  Pad  ");
    const QString blank = QStringLiteral("   ");
    // The last two rows pin the edge case of a name made of spaces: trimming on the right leaves
    // it whole, while trimming on both sides empties it.
    const struct {
        CNameEditor::TrancateMode mode;
        QString text;
        QString shown;
    } cases[] = {
        {CNameEditor::TrancateNone, padded, padded},
        {CNameEditor::TrancateLeftSpaces, padded, QStringLiteral("Pad  ")},
        {CNameEditor::TrancateRightSpaces, padded, QStringLiteral("  Pad")},
        {CNameEditor::TrancateBothSpaces, padded, QStringLiteral("Pad")},
        {CNameEditor::TrancateRightSpaces, blank, blank},
        {CNameEditor::TrancateBothSpaces, blank, QString()},
    };
    for (const auto& c : cases) {
        editor.setTrancateMode(c.mode);
        EXPECT_EQ(editor.displayForm(c.text), c.shown) << int(c.mode);
    }
}

TEST_F(NameEditorTest, EscapeAndReturnActOnlyWhileEditing)
{
    store(QStringLiteral("Strings"));
    QSignalSpy aborted(editor, &CNameEditor::abortEdit);
    QSignalSpy accepted(editor, &CNameEditor::acceptEdit);
    // No focus-in has been sent yet, so there is no edit to end and both keys must pass without a
    // signal.
    QTest::keyClick(editor, Qt::Key_Escape);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(aborted.count(), 0);
    EXPECT_EQ(accepted.count(), 0);

    focusIn(*editor);
    // The qualified call stands in for typing. CNameEditor's own setText takes a QString& and
    // hides the base version, so a literal could not be passed to it.
    editor->QLineEdit::setText(QStringLiteral("Typed"));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(aborted.count(), 1);
    EXPECT_EQ(editor->text(), QStringLiteral("Strings"));
    EXPECT_FALSE(editor->isEditing());

    focusIn(*editor);
    editor->QLineEdit::setText(QStringLiteral("Brass"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 1);
    // One entry also shows that the escaped "Typed" above was not written.
    EXPECT_EQ(memory.writes, QStringList{QStringLiteral("Brass")});
    EXPECT_EQ(memory.snapshots, 1);
}

TEST_F(NameEditorTest, NameChangedByTheMemoryReplacesTheTyping)
{
    store(QStringLiteral("Old"));
    QSignalSpy aborted(editor, &CNameEditor::abortEdit);
    focusIn(*editor);
    editor->QLineEdit::setText(QStringLiteral("Half typ"));
    // The name arrives in the middle of an edit. It wins over the half-typed text, ends the edit
    // with a single abortEdit, and nothing of the typing reaches the memory.
    store(QStringLiteral("New"));
    EXPECT_EQ(editor->text(), QStringLiteral("New"));
    EXPECT_FALSE(editor->isEditing());
    EXPECT_EQ(aborted.count(), 1);
    EXPECT_TRUE(memory.writes.isEmpty());
}

TEST_F(NameEditorTest, AcceptingTheShownNameWritesNothing)
{
    editor->setTrancateMode(CNameEditor::TrancateBothSpaces);
    // Both names are shown as "Piano", but the second carries five trailing spaces in the memory.
    // Accepting the unchanged text must not write the trimmed form over it, or the padding would
    // be lost just by clicking into the field.
    for (const QString& stored : {QStringLiteral("Piano"), QStringLiteral("Piano     ")}) {
        store(stored);
        EXPECT_EQ(editor->text(), QStringLiteral("Piano"));
        focusIn(*editor);
        editor->finishEditing();
        EXPECT_TRUE(memory.writes.isEmpty()) << stored.toStdString();
        EXPECT_EQ(memory.snapshots, 0);
        // The extra parentheses are needed: braces do not protect commas from the preprocessor,
        // which would split the key into further macro arguments.
        EXPECT_EQ((memory.strings[{kVoiceBlock, kNameParam, 0}]), stored);
    }
    // The memory still holds the padded name from the last pass. "Piano 2" differs from what is
    // shown, so this time there is one write and one snapshot.
    focusIn(*editor);
    editor->QLineEdit::setText(QStringLiteral("Piano 2"));
    editor->finishEditing();
    EXPECT_EQ(memory.writes, QStringList{QStringLiteral("Piano 2")});
    EXPECT_EQ(memory.snapshots, 1);
}

TEST(NameEditor, OverAPlainMemoryItIsALineEdit)
{
    TestIMemAPI memory;
    QWidget page;
    auto* editor = new CNameEditor(&page);
    bindTo(*editor, &memory);
    QSignalSpy accepted(editor, &CNameEditor::acceptEdit);
    // Has to be a named variable, because setText(QString&) cannot bind to a temporary.
    QString name = QStringLiteral("Lead");
    editor->setText(name);
    EXPECT_EQ(editor->text(), QStringLiteral("Lead"));
    focusIn(*editor);
    editor->finishEditing();
    // The accept signal does not depend on a string memory being there.
    EXPECT_EQ(accepted.count(), 1);
    editor->process(nullptr, 0, 0); // nothing to read
    EXPECT_EQ(editor->text(), QStringLiteral("Lead"));
}
