/*
 * Checks the widget helpers: shortening text to a width with a label in the gap, the modifier
 * override, the change of editor fonts from points to pixels, and setting a title by window id.
 * Text widths are measured on the same device and font that are given to the trimming, so expected
 * and real widths agree. The override is global state and is cleared again by the test that sets
 * it.
 */
#include "platform/utilities/WidgetHelpers.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

using namespace NS_Utilities;

namespace {

// One UTF-16 unit long, which is why the tests can take it off with chopped(1), mid(1) or at + 1.
const QString kLabel = QString(QChar(0xFB02));

// The metrics are built from the font and the device, so those two members must stay declared
// before them.
class Trim : public testing::Test {
protected:
    Trim()
        : device(200, 20, QImage::Format_ARGB32)
        , font(QStringLiteral("DejaVu Sans"), 9)
        , metrics(font, &device)
    {
    }
    int widthOf(const QString& text) const { return metrics.horizontalAdvance(text); }

    QImage device;
    QFont font;
    QFontMetrics metrics;
    const QString longText = QStringLiteral("Grand Piano with Strings and Pad");
};

TEST_F(Trim, ATextThatFitsComesBackUnchanged)
{
    // A width exactly equal to that of the text still counts as fitting.
    for (Qt::Alignment alignment : {Qt::AlignRight, Qt::AlignLeft, Qt::AlignHCenter})
        EXPECT_EQ(trimText(&device, font, longText, widthOf(longText), kLabel, alignment), longText);
    EXPECT_EQ(trimText(&device, font, QString(), 0, kLabel, Qt::AlignRight), QString());
}

TEST_F(Trim, EachAlignmentPutsTheLabelInItsPlaceAndFits)
{
    const int width = widthOf(longText) / 2;
    const QString right = trimText(&device, font, longText, width, kLabel, Qt::AlignRight);
    EXPECT_TRUE(right.endsWith(kLabel)) << right.toStdString();
    EXPECT_TRUE(longText.startsWith(right.chopped(1)));
    EXPECT_LE(widthOf(right), width);
    // W is wide: if even one more letter of the text had fitted, the room left over could have
    // been large enough for it.
    EXPECT_GT(widthOf(right + QStringLiteral("W")), width) << "the longest beginning that fits";

    const QString left = trimText(&device, font, longText, width, kLabel, Qt::AlignLeft);
    EXPECT_TRUE(left.startsWith(kLabel));
    EXPECT_TRUE(longText.endsWith(left.mid(1)));
    EXPECT_LE(widthOf(left), width);

    const QString centre = trimText(&device, font, longText, width, kLabel, Qt::AlignHCenter);
    const qsizetype at = centre.indexOf(kLabel);
    // Above 0 means that some of the beginning is kept before the label; the checks below match
    // both remaining pieces to the two ends of the text.
    ASSERT_GT(at, 0);
    EXPECT_TRUE(longText.startsWith(centre.left(at)));
    EXPECT_TRUE(longText.endsWith(centre.mid(at + 1)));
    EXPECT_LE(widthOf(centre), width);
}

TEST_F(Trim, TooNarrowGivesTheLabelAndBadInputGivesTheText)
{
    // The label is returned even when it is wider than the room given. A negative width or a
    // missing device is bad input and leaves the text whole.
    EXPECT_EQ(trimText(&device, font, longText, 1, QStringLiteral("..."), Qt::AlignRight), QStringLiteral("..."));
    EXPECT_EQ(trimText(&device, font, longText, 0, kLabel, Qt::AlignRight), kLabel);
    EXPECT_EQ(trimText(&device, font, longText, -5, kLabel, Qt::AlignRight), longText);
    EXPECT_EQ(trimText(nullptr, font, longText, 10, kLabel, Qt::AlignRight), longText);
}

TEST(Modifiers, TheOverrideAnswersUntilCleared)
{
    overrideModifierState(Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(modifierState(), Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_TRUE(modifierState().toInt() & (1 << 25)) << "Shift is bit 25";
    // An empty optional ends the override and lets the real key state answer again; left set, it
    // would leak into later tests.
    overrideModifierState(std::nullopt);
    EXPECT_EQ(modifierState(), Qt::NoModifier) << "offscreen holds no keys";
}

TEST(AdjustFont, EditorFamiliesInPointsBecomePixelsOnce)
{
    QWidget form;
    // The form owns both labels and deletes them with itself.
    auto* label = new QLabel(&form);
    QFont editorFont(QStringLiteral("SARVO WUQ font 8"));
    editorFont.setPointSize(6);
    label->setFont(editorFont);
    auto* plain = new QLabel(&form);
    QFont other(QStringLiteral("DejaVu Sans"));
    other.setPointSize(6);
    plain->setFont(other);

    adjustFont(&form);
    // 6 pt at 96 DPI is 6 * 96 / 72 = 8 pixels.
    EXPECT_EQ(label->font().pixelSize(), 8);
    EXPECT_EQ(label->font().family(), QStringLiteral("SARVO WUQ font 8"));
    EXPECT_EQ(plain->font().pointSize(), 6) << "other families are left alone";
    // A font sized in pixels reports a point size of -1, so a second pass must find nothing to
    // convert and leave it equal.
    const QFont once = label->font();
    adjustFont(&form);
    EXPECT_EQ(label->font(), once);
    adjustFont(nullptr);
}

TEST(WindowTitle, AnOwnWindowTakesTheTitleAnUnknownIdIsRefused)
{
    QWidget window;
    auto* child = new QWidget(&window);
    window.show();
    EXPECT_TRUE(setWindowTitle(window.winId(), QStringLiteral("Voice 1")));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Voice 1"));
    // winId() gives the child a native window of its own, so this id differs from that of the
    // window whose title must change.
    EXPECT_TRUE(setWindowTitle(child->winId(), QStringLiteral("Voice 2")));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Voice 2")) << "a child's id names its window";
    EXPECT_FALSE(setWindowTitle(WId(0x7fff1234), QStringLiteral("x")));
    EXPECT_FALSE(setWindowTitle(WId(0), QStringLiteral("x")));
}

} // namespace
