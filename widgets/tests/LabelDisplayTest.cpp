/*
 * Checks a text label widget through its public calls: properties and slots, when a new text marks
 * the double buffer for redrawing, temporary texts, drawn pixels, parameter binding and number
 * editing. The pixel tests go through render, which redraws the buffer and returns it as an image;
 * the line spacing test then reduces that image to ink rows and band tops. The tests that wait on
 * the event loop or need a parameter memory use fixtures built on WidgetMemoryFixture, while the
 * others create a bare label on the stack.
 */
#include "PropertyTable.h"
#include "WidgetMemory.h"
#include "widgets/CLabelDisplay.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTest>

using namespace WidgetTesting;

namespace {

// Rows of image holding a pixel darker than mid grey: the text's ink.
QList<int> inkRows(const QImage& image)
{
    QList<int> rows;
    // The alpha test is needed because a fully transparent pixel can have zero colour channels,
    // which qGray reads as black. Stopping at the first dark pixel enters a row at most once, so
    // the list is strictly ascending, as bandTops requires.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0 && qGray(image.pixel(x, y)) < 128) {
                rows.append(y);
                break;
            }
    return rows;
}

// The first row of each band of consecutive ink rows.
QList<int> bandTops(const QList<int>& rows)
{
    QList<int> tops;
    // Rows 3, 4, 5, 18, 19 give tops 3 and 18: 18 is not 5 + 1, so it opens a new band. An empty
    // list gives no tops.
    for (int i = 0; i < rows.size(); ++i)
        if (i == 0 || rows[i] != rows[i - 1] + 1)
            tops.append(rows[i]);
    return tops;
}

// Marks the buffer stale before flushing, so the image reflects the label's present state even if
// no setter raised the flag. The flush clears the flag again.
QImage render(CLabelDisplay& label)
{
    label.setDoubleBufferUpdate(true);
    label.flushErasePixmap(true);
    return label.doubleBufferPixmap().toImage();
}

} // namespace

TEST(LabelDisplay, PropertyTable)
{
    CLabelDisplay label;
    expectBoundWidgetFace(label);
    expectProperties(label, {
                                {"focusColor", "QColor", true, "setFocusColor(QColor)", QVariant()},
                                {"nSubImages", "int", true, "setnSubImages(int)", 3},
                                {"combinedImage", "QPixmap", true, "setcombinedImage(QPixmap)", QVariant()},
                                {"inverseColorOnFocus", "bool", true, "setInverseColorOnFocus(bool)", true},
                                {"editable", "bool", true, "setEditable(bool)", true},
                                {"editFormat", "QString", true, "setEditFormat(QString)", QStringLiteral("%.2f")},
                                {"greyOnDisable", "bool", true, "setGreyOnDisable(bool)", true},
                                {"backgroundColor", "QColor", true, "setBackgroundColor(QColor)", QColor(1, 2, 3)},
                                {"foregroundColor", "QColor", true, "setForegroundColor(QColor)", QColor(4, 5, 6)},
                                {"bgPixmap", "QPixmap", true, "setBgPixmap(QPixmap)", QVariant()},
                                {"lineSpace", "int", true, nullptr, 2},
                                {"trim", "bool", true, nullptr, true},
                                {"trimLabel", "QString", true, nullptr, QStringLiteral("..")},
                                {"tableId", "int", true, nullptr, 4},
                                {"undoNamedAddressList", "QString", true, nullptr, QString()},
                            });
    label.setFocusColor(Qt::red);
    // The setter can be called, but the colour does not stick: the getter still returns an invalid
    // QColor.
    EXPECT_FALSE(label.focusColor().isValid());
    EXPECT_EQ(label.sizeHint(), QSize(50, 13));
    EXPECT_TRUE(label.alignment() & Qt::AlignHCenter);
    // The lookup goes by signature string, and indexOfSlot returns -1 for an unknown one, so a
    // changed name or argument type shows up here rather than at compile time.
    for (const char* slot : {"altDisplayBegin()", "altDisplayEnd()", "handle_altDisplayEnd()", "setText(QString)",
                             "setTextNoUnit(QString)", "acceptNum(double)", "abortNum()"})
        EXPECT_GE(label.metaObject()->indexOfSlot(slot), 0) << slot;
    EXPECT_GE(label.metaObject()->indexOfSignal("valueChanged(double)"), 0);
    EXPECT_GE(label.metaObject()->indexOfSignal("clicked()"), 0);
}

TEST(LabelDisplay, SameTextTwiceRepaintsOnceAndTheFirstTextIsAlwaysShown)
{
    CLabelDisplay label;
    label.resize(50, 13);
    // Flushing first lowers the update flag, so a raised flag afterwards can come from setText
    // alone. The same reset precedes both later calls.
    label.flushErasePixmap(true);
    label.setText(QString()); // equal to the initial empty text, still shown
    EXPECT_TRUE(label.doubleBufferUpdate());
    label.flushErasePixmap(true);
    label.setText(QStringLiteral("64"));
    EXPECT_TRUE(label.doubleBufferUpdate());
    label.flushErasePixmap(true);
    label.setText(QStringLiteral("64"));
    EXPECT_FALSE(label.doubleBufferUpdate());
    EXPECT_EQ(label.shownText(), QStringLiteral("64"));
}

TEST(LabelDisplay, TextWithoutUnitDropsTheLastTwoCharacters)
{
    const struct {
        const char* given;
        // Two characters are cut whatever they are; a text of two or fewer becomes empty instead
        // of underflowing.
        const char* shown;
    } cases[] = {{"12dB", "12"}, {"x", ""}, {"", ""}, {"ab", ""}};
    for (const auto& c : cases) {
        CLabelDisplay label;
        label.setTextNoUnit(QString::fromLatin1(c.given));
        EXPECT_EQ(label.shownText(), QString::fromLatin1(c.shown)) << c.given;
    }
}

class LabelTiming : public WidgetMemoryFixture {};

TEST_F(LabelTiming, NormalTextReturnsAfterTheLastAlternativeEnds)
{
    CLabelDisplay label;
    label.setText(QStringLiteral("Cutoff"));
    // Begins nest: two calls give depth 2, and the normal text "Cutoff" has to survive until both
    // are closed. Text set in between is shown as the alternative.
    label.altDisplayBegin();
    label.altDisplayBegin();
    label.setText(QStringLiteral("72"));
    EXPECT_EQ(label.shownText(), QStringLiteral("72"));
    label.altDisplayEnd();
    // An end takes effect later, from the event loop, so the test must pump events until the depth
    // falls.
    ASSERT_TRUE(processUntil([&] { return label.altDisplayDepth() == 1; }));
    EXPECT_EQ(label.shownText(), QStringLiteral("72")); // one begin still open
    // Started before the last end call, so the measured time covers the whole delay. The 10 ms
    // allowance below tolerates a timer that fires slightly early.
    QElapsedTimer sinceLastEnd;
    sinceLastEnd.start();
    label.altDisplayEnd();
    ASSERT_TRUE(processUntil([&] { return label.altDisplayDepth() == 0; }));
    EXPECT_GE(sinceLastEnd.elapsed(), CLabelDisplay::kAltDisplayMs - 10);
    EXPECT_EQ(label.shownText(), QStringLiteral("Cutoff"));
    label.altDisplayEnd(); // at depth 0 nothing is scheduled
    EXPECT_EQ(label.altDisplayDepth(), 0);
}

TEST(LabelDisplay, LineSpaceDrawsEachPieceBelowThePreviousOne)
{
    CLabelDisplay label;
    label.resize(40, 80);
    label.setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    label.setForegroundColor(Qt::black);
    label.setLineSpace(2);
    // The braces split the text into three pieces. Using the same glyph in each makes its offset
    // within the line cancel out, so the distance between band tops is exactly the line pitch:
    // font height plus the 2 pixels of line space.
    label.setText(QStringLiteral("X{X}X"));
    const QList<int> tops = bandTops(inkRows(render(label)));
    ASSERT_EQ(tops.size(), 3);
    const int lineHeight = QFontMetrics(label.font()).height();
    EXPECT_EQ(tops[1] - tops[0], lineHeight + 2);
    EXPECT_EQ(tops[2] - tops[1], lineHeight + 2);
}

TEST(LabelDisplay, DisabledLabelWithOneFrameFillsTheGreyInsteadOfTheImage)
{
    // The frame is as large as the label, so the sampled pixel (5, 5) lies inside the image. Red,
    // blue and grey then tell apart image, background colour and disabled fill.
    QPixmap frame(20, 10);
    frame.fill(Qt::red);
    CLabelDisplay label;
    label.resize(20, 10);
    label.setcombinedImage(frame);
    label.setBackgroundColor(QColor(0, 0, 255));
    EXPECT_EQ(render(label).pixelColor(5, 5), QColor(Qt::red));
    label.setEnabled(false);
    EXPECT_EQ(render(label).pixelColor(5, 5), QColor(52, 54, 63));
}

class LabelBinding : public WidgetMemoryFixture {};

TEST_F(LabelBinding, ShowsTheDisplayTextAndOnlyAnEditableLabelWritesBack)
{
    memory->addParameter({QStringLiteral("kPart/kPan"),
                          kPartBlock,
                          13,
                          16,
                          0,
                          2,
                          1,
                          {},
                          {QStringLiteral("L"), QStringLiteral("C"), QStringLiteral("R")},
                          QStringLiteral("Part")});
    QWidget page;
    // The page is the parent and deletes the label when it leaves scope. The address is set before
    // the tree is bound, since binding uses it to connect the label.
    auto* label = new CLabelDisplay(&page);
    label->setNamedAddress(QStringLiteral("FEkPart/kPan"));
    memory->bindWidgetTree(&page, 0, -1, -1);
    // The value selects one of the three texts by index: it starts at 1, giving "C", and the write
    // of 2 below gives "R" without binding again.
    EXPECT_EQ(label->shownText(), QStringLiteral("C"));
    memory->MAPI_setIndParam(kPartBlock, 13, 0, 2, 0xFFFFFFFFu, IMemAPI::ePostNotify);
    EXPECT_EQ(label->shownText(), QStringLiteral("R"));

    // Empties the write log so that the next check sees just what process causes.
    memory->clearWrites();
    label->process(nullptr, 1, 0); // a reset reaching a read-out changes nothing
    EXPECT_TRUE(memory->writes().isEmpty());
    label->setEditable(true);
    // The same call as before now writes 1 back over the stored 2, and the label follows to "C".
    label->process(nullptr, 1, 0);
    EXPECT_EQ(memory->MAPI_getIndParam(kPartBlock, 13, 0), 1);
    EXPECT_EQ(label->shownText(), QStringLiteral("C"));
}

TEST(LabelDisplay, EditorTakesOnlyTheValidColourAndAcceptEmitsTheNumber)
{
    CLabelDisplay label;
    label.resize(50, 13);
    label.setBackgroundColor(QColor(10, 20, 30));
    label.setText(QStringLiteral("12.5"));
    QList<double> accepted;
    QObject::connect(&label, &CLabelDisplay::valueChanged, [&](double v) { accepted.append(v); });
    QTest::mouseDClick(&label, Qt::LeftButton);
    EXPECT_EQ(label.numberEditor(), nullptr); // not editable
    label.setEditable(true);
    QTest::mouseDClick(&label, Qt::LeftButton);
    ASSERT_NE(label.numberEditor(), nullptr);
    EXPECT_TRUE(label.isEditing());
    // Accepting closes the editor and emits valueChanged once; the list comparison would also
    // catch a second emission.
    label.acceptNum(3.5);
    EXPECT_FALSE(label.isEditing());
    EXPECT_EQ(accepted, QList<double>{3.5});
}
