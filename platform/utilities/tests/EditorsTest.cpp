/*
 * Drives the in-place editors, the styled menu and the custom line edit through synthetic key
 * presses, focus changes and off-screen painting, then checks what comes out. An edit starts with
 * doEdit, and the tests expect it to end in one signal, either the proposed value or aborted,
 * after which the editor is hidden. QSignalSpy objects record those signals, and their counts add
 * up until cleared, so the order of edits within a test matters. The widgets need a running
 * QApplication before a test body starts.
 */
#include "platform/utilities/CCustomLineEdit.h"
#include "platform/utilities/CMenuStyle.h"
#include "platform/utilities/InPlaceEdit.h"

#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionMenuItem>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace NS_Utilities;

namespace {

class NumberEditor : public testing::Test {
protected:
    // Members are built in declaration order: owner must exist before the editor placed on it, and
    // the editor before the spies that connect to its signals.
    NumberEditor()
        : editor(new CNumEdit(&owner))
        , proposed(editor, &CNumEdit::numberProposed)
        , aborted(editor, &CInPlaceEdit::aborted)
    {
        owner.resize(60, 20);
        // isVisible() is true only if the parents are shown too, so without this the visibility
        // checks would fail even for an open editor.
        owner.show();
    }

    QWidget owner;
    CNumEdit* editor;
    QSignalSpy proposed;
    QSignalSpy aborted;
};

TEST_F(NumberEditor, ReturnProposesTheNumberOnceAndCloses)
{
    editor->doEdit(QStringLiteral("12.5"), QStringLiteral("%.1f"));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->geometry(), owner.rect()) << "laid over the widget that edits";
    // The start text is fully selected, so the first key typed replaces it.
    EXPECT_EQ(editor->lineEdit()->selectedText(), QStringLiteral("12.5"));
    QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(proposed.size(), 1);
    EXPECT_DOUBLE_EQ(proposed.at(0).at(0).toDouble(), 12.5);
    EXPECT_EQ(aborted.size(), 0);
    EXPECT_FALSE(editor->isVisible());
    // Called directly on the closed editor; the count must stay at 1 from the Return above.
    editor->acceptInput();
    EXPECT_EQ(proposed.size(), 1) << "a closed editor proposes nothing";
}

TEST_F(NumberEditor, EscapeAbortsAndProposesNothing)
{
    editor->doEdit(QStringLiteral("7"), QStringLiteral("%.0f"));
    QTest::keyClick(editor->lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(aborted.size(), 1);
    EXPECT_EQ(proposed.size(), 0);
    EXPECT_FALSE(editor->isVisible());
    editor->abortInput();
    EXPECT_EQ(aborted.size(), 1) << "once";
}

TEST_F(NumberEditor, RefusedTextsAbort)
{
    struct Case {
        const char* text;
        const char* format;
    };
    // A refused text ends as an abort, not as a proposed zero. Besides malformed numbers and
    // blanks, this covers words that a number parser may read as non-finite values, and 1e999,
    // which exceeds the range of a double.
    for (const Case& c : {Case{"abc", "%.1f"}, Case{"", "%.1f"}, Case{"  ", "%.0f"}, Case{"12,5", "%.0f"},
                          Case{"1,000", "%.0f"}, Case{"1.2.3", "%.1f"}, Case{"3.5x", "%.1f"}, Case{"inf", "%f"},
                          Case{"-inf", "%f"}, Case{"nan", "%f"}, Case{"1e999", "%f"}}) {
        // The spies are shared by all cases, so they are emptied to make the expected counts hold
        // for one case alone.
        proposed.clear();
        aborted.clear();
        editor->doEdit(QString::fromLatin1(c.text), QString::fromLatin1(c.format));
        QTest::keyClick(editor->lineEdit(), Qt::Key_Enter);
        EXPECT_EQ(proposed.size(), 0) << c.text << " " << c.format;
        EXPECT_EQ(aborted.size(), 1) << c.text << " " << c.format;
    }
}

// The widget that edits rounds to its own steps: the editor proposes the
// number as typed, whatever decimals the start text's format shows.
TEST_F(NumberEditor, TheWholeTextIsProposedAsTheNumberItReads)
{
    struct Case {
        const char* text;
        const char* format;
        double number;
    };
    // The format must not round the result: 3.5 under "%.0f" or "%d" stays 3.5. Surrounding
    // spaces, a leading plus, a missing leading zero and an exponent are accepted, so " -7 " reads
    // as -7 and "1e2" as 100.
    for (const Case& c :
         {Case{"3.5", "%.0f", 3.5}, Case{"3.5", "%d", 3.5}, Case{"1.25", "%.1f", 1.25}, Case{" -7 ", "%.0f", -7.0},
          Case{"+12", "%.0f", 12.0}, Case{".5", "%.1f", 0.5}, Case{"1e2", "%.0f", 100.0}}) {
        proposed.clear();
        aborted.clear();
        editor->doEdit(QString::fromLatin1(c.text), QString::fromLatin1(c.format));
        QTest::keyClick(editor->lineEdit(), Qt::Key_Enter);
        // Reading at(0) needs a recorded signal, so a missing one ends the test here, leaving
        // later cases unrun.
        ASSERT_EQ(proposed.size(), 1) << c.text << " " << c.format;
        EXPECT_DOUBLE_EQ(proposed.at(0).at(0).toDouble(), c.number) << c.text;
        EXPECT_EQ(aborted.size(), 0) << c.text;
    }
}

TEST_F(NumberEditor, NothingTypedIsDroppedOrSpliced)
{
    editor->doEdit(QString(), QStringLiteral("%.0f"));
    // Keys arrive one by one, so the field has to let through unfinished states such as "-" and
    // "-3." on the way to -3.5.
    QTest::keyClicks(editor->lineEdit(), QStringLiteral("-3.5"));
    EXPECT_EQ(editor->lineEdit()->text(), QStringLiteral("-3.5"));
    QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(proposed.size(), 1);
    EXPECT_DOUBLE_EQ(proposed.at(0).at(0).toDouble(), -3.5);

    // A comma stays where it was typed, and the text is then no number.
    editor->doEdit(QString(), QStringLiteral("%.0f"));
    QTest::keyClicks(editor->lineEdit(), QStringLiteral("12,5"));
    EXPECT_EQ(editor->lineEdit()->text(), QStringLiteral("12,5"));
    QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
    // The spies were not cleared: this 1 is still the -3.5 from the first edit, while the second
    // edit adds the abort.
    EXPECT_EQ(proposed.size(), 1);
    EXPECT_EQ(aborted.size(), 1);
}

TEST(FormatDecimals, ReadsThePrecisionOfTheConversion)
{
    EXPECT_EQ(formatDecimals(QStringLiteral("%.0f")), 0);
    // The width 5 is passed over and the digits after the dot count. With no precision, "%f" gives
    // printf's default of 6, a bare dot gives 0, and text without a conversion gives -1.
    EXPECT_EQ(formatDecimals(QStringLiteral("%5.2f dB")), 2);
    EXPECT_EQ(formatDecimals(QStringLiteral("%f")), 6);
    EXPECT_EQ(formatDecimals(QStringLiteral("%d")), 0);
    EXPECT_EQ(formatDecimals(QStringLiteral("%.f")), 0);
    EXPECT_EQ(formatDecimals(QStringLiteral("no number")), -1);
}

TEST(TextEditor, TheRuleRefusesCharactersWhileTypingAndHoldsForTheWholeText)
{
    QWidget owner;
    owner.resize(80, 20);
    owner.show();
    auto* editor = new CStrEdit(&owner);
    QSignalSpy proposed(editor, &CStrEdit::stringProposed);
    QSignalSpy aborted(editor, &CInPlaceEdit::aborted);
    // The star lets the empty text match, and the escaped hyphen is a literal character. H lies
    // outside A-G, so typing "C#H3" leaves "C#3".
    const QRegularExpression rule(QStringLiteral("[A-G# \\-0-8]*"));

    editor->doEdit(QString(), rule);
    QTest::keyClicks(editor->lineEdit(), QStringLiteral("C#H3"));
    EXPECT_EQ(editor->lineEdit()->text(), QStringLiteral("C#3"));
    QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(proposed.size(), 1);
    EXPECT_EQ(proposed.at(0).at(0).toString(), QStringLiteral("C#3"));

    // The start text is not filtered like typed keys: 9 is outside 0-8, yet it stays in the field
    // and makes the whole text fail on Return.
    editor->doEdit(QStringLiteral("C9"), rule);
    QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(proposed.size(), 1) << "the rule is anchored: a partial match is no match";
    EXPECT_EQ(aborted.size(), 1);
}

TEST(InPlaceColours, ColoursGoThroughTheHue)
{
    QWidget owner;
    auto* editor = new CNumEdit(&owner);
    editor->setForegroundColor(QColor(255, 0, 0));
    editor->setBackgroundColor(QColor(0, 255, 0));
    // The hue is set after both colours, so colours already given must be converted again. Red at
    // hue 0 turns by 120 to green, and green at 120 turns to 240, blue.
    editor->setColorConversionHue(120);
    EXPECT_EQ(editor->lineEdit()->palette().color(QPalette::Text), QColor(0, 255, 0));
    EXPECT_EQ(editor->lineEdit()->palette().color(QPalette::Base), QColor(0, 0, 255));
}

QColor paintedSelectedItem(const CMenuStyle& style)
{
    QImage image(60, 20, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is filled before painting.
    image.fill(Qt::white);
    QStyleOptionMenuItem option;
    option.rect = image.rect();
    option.state = QStyle::State_Enabled | QStyle::State_Selected;
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.palette.setColor(QPalette::Highlight, QColor(255, 0, 0));
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&image);
        style.drawControl(QStyle::CE_MenuItem, &option, &painter);
    }
    // The centre of the 60 by 20 item; no text is set on the option, so no glyph can cover this
    // pixel.
    return image.pixelColor(30, 10);
}

TEST(MenuStyle, TheSameStylePaintsInTheNewHueAfterAChange)
{
    CMenuStyle style;
    EXPECT_EQ(style.hue, 0);
    const QColor plain = paintedSelectedItem(style);
    // Channels are compared instead of exact colours, which leaves the style free to shade or
    // blend the highlight.
    EXPECT_GT(plain.red(), plain.green());
    style.hue = 180;
    const QColor turned = paintedSelectedItem(style);
    EXPECT_NE(turned, plain);
    EXPECT_GT(turned.green(), turned.red()) << "red turned by 180 is cyan";
}

TEST(CustomLineEdit, CarriesItsNameAndItsMenuTakesTheHue)
{
    QWidget owner;
    NS_Utilities::CCustomLineEdit edit(&owner, "voiceName");
    EXPECT_EQ(edit.objectName(), QStringLiteral("voiceName"));
    edit.setContextMenuColorConversionHue(200);
    // The caller owns the returned menu. Declared after edit, it is destroyed first.
    std::unique_ptr<QMenu> menu(edit.createStyledContextMenu());
    auto* style = qobject_cast<CMenuStyle*>(menu->style());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->hue, 200);
    // The style pointer taken earlier is reused on purpose: the new hue must reach the existing
    // menu's style object, not just menus created later.
    edit.setContextMenuColorConversionHue(30);
    EXPECT_EQ(style->hue, 30) << "an open menu follows at its next paint";
}

} // namespace

namespace {

TEST(InPlaceFocus, LosingTheFocusAborts)
{
    QWidget window;
    auto* owner = new QWidget(&window);
    owner->setGeometry(0, 0, 60, 20);
    auto* other = new QLineEdit(&window);
    other->setGeometry(0, 30, 60, 20);
    window.show();
    window.activateWindow();
    // Keyboard focus exists only in an active window, so the focus checks below mean nothing until
    // activation has happened.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* editor = new CNumEdit(owner);
    QSignalSpy proposed(editor, &CNumEdit::numberProposed);
    QSignalSpy aborted(editor, &CInPlaceEdit::aborted);
    editor->doEdit(QStringLiteral("5"), QStringLiteral("%.0f"));
    ASSERT_TRUE(editor->lineEdit()->hasFocus());
    // The field holds "5", a valid number, yet leaving it by focus discards the edit instead of
    // proposing it.
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(aborted.size(), 1);
    EXPECT_EQ(proposed.size(), 0);
    EXPECT_FALSE(editor->isVisible());
}

} // namespace
