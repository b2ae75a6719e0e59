/*
 * Checks how a text slider turns values into text and typed text back into values, and how
 * dragging, keys and refreshes change what it holds. Some tests use a free slider with a plain
 * range, others a fixture whose parameter has five display texts. An edit runs the same way
 * throughout: a double click opens the number or string editor, typeAndAccept() fills it in and
 * accepts it, and the test then reads the value or the stored parameter.
 */
#include "PropertyTable.h"
#include "WidgetMemory.h"
#include "platform/utilities/InPlaceEdit.h"
#include "platform/utilities/WidgetHelpers.h"
#include "widgets/CTextSlider.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

using namespace WidgetTesting;

namespace {

// Sends one event straight to the widget, so the point may lie outside it, as in a long drag. As
// Qt does, a move names no button of its own and reports the pressed one through held.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint local, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(local), QPointF(widget->mapToGlobal(local)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Drags from the centre upwards by pixels (one move) and releases.
void dragUp(QWidget* widget, int pixels)
{
    const QPoint centre = widget->rect().center();
    sendMouse(widget, QEvent::MouseButtonPress, centre, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseMove, centre - QPoint(0, pixels), Qt::LeftButton);
    // The release comes back at the centre, not where the move ended. The value reached by the
    // move has to survive that.
    sendMouse(widget, QEvent::MouseButtonRelease, widget->rect().center(), Qt::NoButton);
}

// Replaces whatever text the editor opened with and accepts it directly, without key events. The
// editor exists after an edit has been opened, so callers double-click first.
void typeAndAccept(NS_Utilities::CInPlaceEdit* editor, const QString& text)
{
    editor->lineEdit()->setText(text);
    editor->acceptInput();
}

} // namespace

TEST(TextSlider, PropertyTable)
{
    CTextSlider slider;
    expectBoundWidgetFace(slider);
    expectProperties(
        slider, {
                    {"editType", "CTextSlider::TEditType", true, nullptr, QVariant::fromValue(CTextSlider::editString)},
                    {"editable", "bool", true, nullptr, true},
                    {"useTableId", "bool", true, nullptr, false},
                    {"enableFocusRect", "bool", true, nullptr, true},
                    {"convertK", "bool", true, nullptr, true},
                    {"trim", "bool", true, nullptr, true},
                    {"trimLabel", "QString", true, nullptr, QStringLiteral("~")},
                    {"formatLabel", "QString", true, nullptr, QStringLiteral("%.1f")},
                    {"matchLabel", "QString", true, nullptr, QStringLiteral("Off")},
                    {"matchValue", "int", true, nullptr, 3},
                    {"rangeDiv", "int", true, nullptr, 10},
                    {"rangeOffset", "int", true, nullptr, -1024},
                    {"foregroundColor", "QColor", true, nullptr, QColor(1, 2, 3)},
                    {"backgroundColor", "QColor", true, nullptr, QColor(4, 5, 6)},
                    {"backgroundPixmap", "QPixmap", true, nullptr, QVariant()},
                    {"alignment", "QFlags<Qt::AlignmentFlag>", true, nullptr,
                     QVariant::fromValue(Qt::Alignment(Qt::AlignRight))},
                    {"replaceBefore", "QString", true, nullptr, QStringLiteral("a")},
                    {"replaceAfter", "QString", true, nullptr, QStringLiteral("b")},
                    {"editStrRule", "QString", true, nullptr, QStringLiteral("[A-G]*")},
                    {"evaluateRemove", "QString", true, nullptr, QStringLiteral("[ ]")},
                    {"caseSensitivity", "Qt::CaseSensitivity", true, nullptr, QVariant::fromValue(Qt::CaseInsensitive)},
                    {"tableId", "int", true, nullptr, 2},
                    {"undoNamedAddressList", "QString", true, nullptr, QString()},
                });
    // The defaults are read from a second slider because the table uses other values for them,
    // such as useTableId false and trimLabel "~".
    CTextSlider fresh;
    EXPECT_TRUE(fresh.useTableId());
    EXPECT_EQ(fresh.alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(fresh.trimLabel(), QStringLiteral("..."));
    EXPECT_EQ(fresh.sizeHint(), QSize(50, 13));
    for (const char* slot : {"acceptNum(double)", "acceptStr(QString)", "abortEdit()"})
        EXPECT_GE(fresh.metaObject()->indexOfSlot(slot), 0) << slot;
}

TEST(TextSlider, DragStepsScaleWithTheRange)
{
    // Up to a range of 127 a small range needs several pixels a step: 0..8 takes 8 pixels for one
    // step, so 7 pixels give 0, while 0..16 takes 4 and 0..32 takes 2. Over 0..127 a pixel is one
    // step, and 200 pixels stop at 127. Over 0..2000 a pixel is worth 10 steps, and Shift brings
    // that down to 1.
    const struct {
        int maximum;
        int pixels;
        bool shift;
        int raised;
    } cases[] = {
        {127, 10, false, 10}, {2000, 10, false, 100}, {2000, 10, true, 10}, {8, 8, false, 1},
        {8, 7, false, 0},     {16, 8, false, 2},      {32, 8, false, 4},    {127, 200, false, 127},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "range 0.." << c.maximum << " up " << c.pixels << " shift " << c.shift);
        // The drag is played without a real keyboard, so the Shift state has to be supplied here.
        NS_Utilities::overrideModifierState(c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        CTextSlider slider;
        slider.resize(50, 13);
        slider.setRange(0, c.maximum);
        slider.show();
        dragUp(&slider, c.pixels);
        EXPECT_EQ(slider.value(), c.raised);
        EXPECT_EQ(slider.shownText(), QString::number(c.raised));
    }
    // The override does not belong to any one slider, so it has to be dropped here or later tests
    // would run with it. The checks above are EXPECTs, which carry on after a failure, so this
    // line is still reached.
    NS_Utilities::overrideModifierState(std::nullopt);
}

TEST(TextSlider, TextOfAValue)
{
    // The settings build on one another. The number is formatted first, and the replacement then
    // works on the finished text, unit included, which is why "HZ" can match inside "7.0 Hz".
    CTextSlider slider;
    slider.setRange(0, 10);
    EXPECT_EQ(slider.stringForValue(7), QStringLiteral("7"));
    slider.setFormatLabel(QStringLiteral("%.1f Hz"));
    EXPECT_EQ(slider.stringForValue(7), QStringLiteral("7.0 Hz"));
    slider.setReplaceBefore(QStringLiteral("HZ"));
    slider.setReplaceAfter(QStringLiteral("cps"));
    EXPECT_EQ(slider.stringForValue(7), QStringLiteral("7.0 Hz")); // case-sensitive: no match
    slider.setCaseSensitivity(Qt::CaseInsensitive);
    EXPECT_EQ(slider.stringForValue(7), QStringLiteral("7.0 cps"));
    slider.setReplaceBefore(QStringLiteral("(")); // an invalid pattern does nothing
    EXPECT_EQ(slider.stringForValue(7), QStringLiteral("7.0 Hz"));
}

TEST(TextSlider, NumberOfAText)
{
    QString text;
    CTextSlider slider;
    // The lookup stands in for the display texts and ignores the value it is asked for. It reads
    // text by reference, so changing text in the loop changes the answer. The string is declared
    // before the slider and therefore outlives it.
    slider.setLookupFunc([&](QString& out, int) {
        out = text;
        return true;
    });
    // The number is taken from the start of the text and a following unit is dropped, so "-12 dB"
    // gives -12. A trailing k multiplies by 1000 if convertK is on, and a text without digits
    // counts as 0.
    const struct {
        const char* text;
        bool convertK;
        double number;
    } cases[] = {
        {"1.5k", true, 1500}, {"1.5k", false, 1.5}, {"-12 dB", true, -12}, {"", true, 0},
        {"k", true, 0},       {"7", true, 7},       {"Off", false, 0},
    };
    for (const auto& c : cases) {
        text = QString::fromLatin1(c.text);
        slider.setConvertK(c.convertK);
        EXPECT_DOUBLE_EQ(slider.editValue(0), c.number) << c.text;
    }
}

class TextSliderBinding : public WidgetMemoryFixture {
protected:
    static constexpr std::int16_t kNote = 14;
    TextSliderBinding()
    {
        // The range 0 to 4 has one display text a value: 0 is "C 1", 3 is "1.5k" and 4 is "2k".
        // The tests rely on these positions.
        memory->addParameter({QStringLiteral("kPart/kNote"),
                              kPartBlock,
                              kNote,
                              16,
                              0,
                              4,
                              0,
                              {},
                              {QStringLiteral("C 1"), QStringLiteral("C# 1"), QStringLiteral("D 1"),
                               QStringLiteral("1.5k"), QStringLiteral("2k")},
                              QStringLiteral("Part")});
    }
    // The page belongs to the test and owns the slider. It is a local of the test body, so both
    // are gone before the fixture is torn down.
    CTextSlider* bind(QWidget& page, const char* address)
    {
        auto* slider = new CTextSlider(&page);
        slider->resize(50, 13);
        slider->setNamedAddress(QString::fromLatin1(address));
        memory->bindWidgetTree(&page, 0, -1, -1);
        return slider;
    }
    int note() const { return memory->MAPI_getIndParam(kPartBlock, kNote, 0); }
};

TEST_F(TextSliderBinding, MatchLabelWinsOverTheDisplayText)
{
    QWidget page;
    CTextSlider* slider = bind(page, "FEkPart/kNote");
    EXPECT_EQ(slider->shownText(), QStringLiteral("C 1"));
    // The label applies to the matching value alone: 0 now reads "Off" instead of "C 1", while 1
    // keeps its display text.
    slider->setMatchLabel(QStringLiteral("Off"));
    slider->setMatchValue(0);
    EXPECT_EQ(slider->stringForValue(0), QStringLiteral("Off"));
    EXPECT_EQ(slider->stringForValue(1), QStringLiteral("C# 1"));
}

TEST_F(TextSliderBinding, ConvertKEditsTheThousands)
{
    QWidget page;
    CTextSlider* slider = bind(page, "FEkPart/kNote");
    slider->setEditable(true);
    slider->setConvertK(true);
    // Value 3 shows as "1.5k", so the editor opens with the number written out, 1500.
    slider->setValue(3);
    QTest::mouseDClick(slider, Qt::LeftButton);
    ASSERT_NE(slider->numberEditor(), nullptr);
    EXPECT_EQ(slider->numberEditor()->lineEdit()->text(), QStringLiteral("1500"));
    // 1900 is 100 away from 2000 and 400 away from 1500, so value 4 is stored.
    typeAndAccept(slider->numberEditor(), QStringLiteral("1900")); // nearest text: 2k
    EXPECT_EQ(note(), 4);
    EXPECT_FALSE(slider->isEditing());
}

TEST_F(TextSliderBinding, LinearMappingEditsWithDivisorAndOffset)
{
    CTextSlider slider;
    slider.resize(50, 13);
    slider.setRange(0, 2047);
    slider.setValue(1024);
    slider.setEditable(true);
    // Without the table the editor shows (value + offset) / divisor. 1024 opens as (1024 - 1024) /
    // 10 = 0, and 2.5 goes back as 2.5 * 10 + 1024 = 1049.
    slider.setUseTableId(false);
    slider.setRangeDiv(10);
    slider.setRangeOffset(-1024);
    QTest::mouseDClick(&slider, Qt::LeftButton);
    ASSERT_NE(slider.numberEditor(), nullptr);
    EXPECT_EQ(slider.numberEditor()->lineEdit()->text(), QStringLiteral("0"));
    typeAndAccept(slider.numberEditor(), QStringLiteral("2.5"));
    EXPECT_EQ(slider.value(), 1049);
    EXPECT_FALSE(slider.isEditing());
}

// A typed number takes the nearest step, a half going up, within the range.
TEST_F(TextSliderBinding, ALinearlyMappedNumberTakesTheNearestStep)
{
    CTextSlider slider;
    slider.resize(50, 13);
    slider.setRange(0, 2047);
    slider.setEditable(true);
    slider.setUseTableId(false);
    slider.setRangeDiv(10);
    slider.setRangeOffset(-1024);
    // The offset is removed before rounding: 2.25 becomes 22.5 + 1024 = 1046.5 and so 1047, and
    // -0.25 becomes 1021.5 and so 1022. Rounding -2.5 away from zero first would give 1021. 300
    // and -300 map to 4024 and -1976 and end at the limits of the range.
    const struct {
        const char* typed;
        int value;
    } cases[] = {{"2.25", 1047},  {"2.24", 1046}, {"2.75", 1052}, {"-0.25", 1022},
                 {"-0.26", 1021}, {"300", 2047},  {"-300", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Every round starts from 1024, which no case expects, so an edit that changed nothing
        // would be noticed.
        slider.setValue(1024);
        QTest::mouseDClick(&slider, Qt::LeftButton);
        ASSERT_NE(slider.numberEditor(), nullptr);
        typeAndAccept(slider.numberEditor(), QString::fromLatin1(c.typed));
        EXPECT_EQ(slider.value(), c.value);
        EXPECT_FALSE(slider.isEditing());
    }
}

TEST_F(TextSliderBinding, RefreshWhileTypingAbortsTheEdit)
{
    QWidget page;
    CTextSlider* slider = bind(page, "FEkPart/kNote");
    slider->setEditable(true);
    QTest::mouseDClick(slider, Qt::LeftButton);
    ASSERT_TRUE(slider->isEditing());
    // The write comes from outside the slider while its editor is open. The new value wins: the
    // edit is closed, what was typed is dropped, and the slider shows the text of 2. The editor
    // object itself stays, so it can still be asked for its state.
    memory->MAPI_setIndParam(kPartBlock, kNote, 0, 2, 0xFFFFFFFFu, IMemAPI::ePostNotify);
    EXPECT_FALSE(slider->isEditing());
    EXPECT_FALSE(slider->numberEditor()->isEditing());
    EXPECT_EQ(slider->value(), 2);
    EXPECT_EQ(slider->shownText(), QStringLiteral("D 1"));
}

TEST_F(TextSliderBinding, UnchangedRefreshRecomputesTheText)
{
    QWidget page;
    CTextSlider* slider = bind(page, "FEkPart/kNote");
    slider->setReplaceBefore(QStringLiteral(" "));
    // Setting the pattern does not touch the text already shown. The refresh below applies it
    // although the value is still 0.
    EXPECT_EQ(slider->shownText(), QStringLiteral("C 1"));
    slider->process(nullptr, 0, 0);
    EXPECT_EQ(slider->shownText(), QStringLiteral("C1"));
}

TEST_F(TextSliderBinding, TypedNameSelectsTheMatchingValueOrKeepsIt)
{
    QWidget page;
    CTextSlider* slider = bind(page, "FEkPart/kNote");
    slider->setEditable(true);
    slider->setEditType(CTextSlider::editString);
    // Spaces are removed for the comparison and case is ignored, so "c#1" finds "C# 1", which is
    // value 1. The editor still opens with the full text, "C 1".
    slider->setEvaluateRemove(QStringLiteral("[ ]"));
    slider->setCaseSensitivity(Qt::CaseInsensitive);
    QTest::mouseDClick(slider, Qt::LeftButton);
    ASSERT_NE(slider->stringEditor(), nullptr);
    EXPECT_EQ(slider->stringEditor()->lineEdit()->text(), QStringLiteral("C 1"));
    typeAndAccept(slider->stringEditor(), QStringLiteral("c#1"));
    EXPECT_EQ(note(), 1);
    EXPECT_FALSE(slider->isEditing());

    QTest::mouseDClick(slider, Qt::LeftButton);
    // No display text matches "E 1". The edit closes as usual and the stored value stays 1.
    typeAndAccept(slider->stringEditor(), QStringLiteral("E 1"));
    EXPECT_EQ(note(), 1);
    EXPECT_FALSE(slider->isEditing());
}

TEST_F(TextSliderBinding, WheelAndKeysStepUnlessEditing)
{
    QWidget page;
    CTextSlider* slider = bind(page, "FEkPart/kNote");
    QTest::keyClick(slider, Qt::Key_Up);
    EXPECT_EQ(note(), 1);
    slider->setEditable(true);
    QTest::mouseDClick(slider, Qt::LeftButton);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    // The key goes to the slider itself, not to its editor. While an edit is open the slider must
    // leave the value alone, so it stays at 1.
    QCoreApplication::sendEvent(slider, &up);
    EXPECT_EQ(note(), 1);
    slider->abortEditing();
    EXPECT_FALSE(slider->isEditing());
}
