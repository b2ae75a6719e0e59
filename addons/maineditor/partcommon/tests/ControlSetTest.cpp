// The Control Set page: its form as a table, what it shows for voice mode,
// drum voices, the control-change switch and each destination, the depth
// graphs and labels by source, the watchers, and edits reaching the
// instrument.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/partcommon/PartCommonControlSet.h"
#include "tests/support/CaptionCheck.h"
#include "tests/support/FormTable.h"
#include "widgets/CDisplayGraphs.h"
#include "widgets/CFader.h"
#include "widgets/CLabelDisplay.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPluralButtons.h"
#include "widgets/CPopupDial.h"
#include "widgets/CTextSlider.h"
#include "widgets/CVPopup.h"

#include <QTest>

namespace {

using PageTesting::PageHarness;
using TirnTesting::FormTableRow;

// Counts the show/hide passes.
class CountingControlSet : public PartCommonControlSet {
public:
    using PartCommonControlSet::PartCommonControlSet;
    // Counts every call to the override below, whoever makes it, so a test can tell by how many
    // passes a single write cost instead of inferring it from what is visible.
    int passes = 0;

protected:
    // The base pass still runs, so the page shows and hides as the plain one does and the count is
    // the only difference.
    void widgetShowHide() override
    {
        ++passes;
        PartCommonControlSet::widgetShowHide();
    }
};

using ControlSet = PageHarness;

TEST_F(ControlSet, TheFormIsTheTableOfEightySixMembers)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = new PartCommonControlSet(window.get());
    // The page is only constructed here and never goes through show(), so the table describes the
    // form as its set-up leaves it, before a part is bound.
    page = p;
    const QList<FormTableRow> rows = TirnTesting::formTable(*p);
    EXPECT_EQ(rows.size(), 86);
    // Looks a widget up by object name and returns its whole row, so one comparison covers name,
    // class, parent, address and geometry together.
    const auto row = [&](const char* name) { return TirnTesting::formTableRow(*p, QString::fromLatin1(name)); };
    // Geometry is relative to the parent named in the row. Set 3 has its top at 31 * 2 = 62 inside
    // controlSetFrame, and the dial sits four pixels lower, at 66.
    EXPECT_EQ(row("controllerSetDepth3"),
              (FormTableRow{QStringLiteral("controllerSetDepth3"), QStringLiteral("CPopupDial"),
                            QStringLiteral("controlSetFrame"),
                            QStringLiteral("FEkVoiceCommonParam8/kControllerSet3Depth"), QRect(194, 66, 23, 23)}));
    // Set 5 is the middle block of the second row of graphs: (5 - 1) % 3 = 1 and (5 - 1) / 3 = 1.
    EXPECT_EQ(row("depthGraph5").geometry, QRect(181, 304, 113, 76));
    EXPECT_EQ(row("depthLabelRight2"),
              (FormTableRow{QStringLiteral("depthLabelRight2"), QStringLiteral("CLabelDisplay"),
                            QStringLiteral("depthLabelFrame2"), QString(), QRect(100, 0, 24, 8)}));
    // The raw bits are compared because they are a mix: 0x80 is Qt's vertical centre, while 0x03
    // holds both the left and the right bit. MixedAlignmentBitsDrawCentredAndRight shows that this
    // draws as right-aligned.
    EXPECT_EQ(int(p->depthLabelRight2->alignment()), 0x83);
    EXPECT_EQ(row("asw2Btn"),
              (FormTableRow{QStringLiteral("asw2Btn"), QStringLiteral("COnOffButton"),
                            QStringLiteral("partCommonRCVControlSet"),
                            QStringLiteral("FEkMultiPartParam8/kReceiveAssignableSwitch2"), QRect(439, 86, 21, 9)}));
    EXPECT_EQ(row("controlSetFrame").geometry, QRect(25, 130, 490, 410));

    // Member order: the rows of set N, then the depth blocks.
    QStringList names;
    for (const FormTableRow& r : rows)
        names << r.name;
    // A distance of five means that the five members of one set's row (source, destination, depth
    // dial, depth field, element switches) are all listed before the next set's row goes on.
    EXPECT_EQ(names.indexOf(QStringLiteral("controllerSetDepth1")) + 5,
              names.indexOf(QStringLiteral("controllerSetDepth2")));
    // The order inside a block differs between sets: set 1 lists its slider last, set 2 right
    // after the graph. Each order is therefore spelled out and not derived from n.
    EXPECT_EQ(names.mid(names.indexOf(QStringLiteral("depthGraph1")), 6),
              (QStringList{QStringLiteral("depthGraph1"), QStringLiteral("depthLabelFrame1"),
                           QStringLiteral("depthLabelLeft1"), QStringLiteral("depthLabelCenter1"),
                           QStringLiteral("depthLabelRight1"), QStringLiteral("controllerSetDepthSlider1")}));
    EXPECT_EQ(names.mid(names.indexOf(QStringLiteral("depthGraph2")), 3),
              (QStringList{QStringLiteral("depthGraph2"), QStringLiteral("controllerSetDepthSlider2"),
                           QStringLiteral("depthLabelFrame2")}));

    // Set N's row and block by formula.
    for (int n = 1; n <= 6; ++n) {
        // Rows are 31 pixels apart and blocks stand three to a row, 163 pixels across and 103
        // down. For n = 5 this gives top = 124, c = 1 and r = 1, so the slider is expected at
        // (296, 295) and the label frame at (172, 384).
        const int top = 31 * (n - 1);
        const int c = (n - 1) % 3;
        const int r = (n - 1) / 3;
        const QString s = QString::number(n);
        EXPECT_EQ(row(qPrintable(QStringLiteral("controlSource") + s)).geometry, QRect(0, top, 94, 17));
        EXPECT_EQ(row(qPrintable(QStringLiteral("controllerSetDestination") + s)).geometry, QRect(96, top, 94, 17));
        EXPECT_EQ(row(qPrintable(QStringLiteral("textControllerSetDepth") + s)).geometry, QRect(215, top + 4, 34, 10));
        EXPECT_EQ(row(qPrintable(QStringLiteral("elementSW") + s)).geometry, QRect(268, top + 1, 208, 15));
        EXPECT_EQ(row(qPrintable(QStringLiteral("controllerSetDepthSlider") + s)).geometry,
                  QRect(133 + 163 * c, 192 + 103 * r, 17, 95));
        EXPECT_EQ(row(qPrintable(QStringLiteral("depthLabelFrame") + s)).geometry,
                  QRect(9 + 163 * c, 281 + 103 * r, 124, 8));
    }
    // The button positions are relative to the switch itself: eight buttons 26 pixels apart from x
    // = 3, so the last is at 3 + 7 * 26 = 185.
    QList<int> xs;
    for (const QRect& button : p->elementSW2->buttonRects())
        xs << button.x();
    EXPECT_EQ(xs, (QList<int>{3, 29, 55, 81, 107, 133, 159, 185}));
    // TIRN_SOURCE_DIR is joined to the path at compile time, so the form is looked for in the
    // source tree the test was built from. An empty list means no fault.
    EXPECT_TRUE(TirnTesting::formPictureFaults(
                    *p, QStringLiteral(TIRN_SOURCE_DIR "/addons/maineditor/partcommon/PartCommonControlSet.ui"))
                    .isEmpty());
    EXPECT_FALSE(p->keep());
    EXPECT_EQ(p->textControllerSetDepth4->formatLabel(), QStringLiteral("%.0f"));
}

TEST_F(ControlSet, WhatIsShownFollowsModeVoiceControlChangeAndDestination)
{
    ASSERT_TRUE(bringUpOffline());
    const QString mode = QStringLiteral("00kEditorState/kMode");
    const QString controlChange = QStringLiteral("FEkMultiPartParam8/kReceiveControlChange");
    const QString destination = QStringLiteral("FEkVoiceCommonParam8/kControllerSet2Destination");
    // The rules behind the expected columns: basic is off only in voice mode; controller also
    // needs control change on; sustain needs a voice that is not a drum voice as well. The
    // elements column depends on the drum flag and the destination alone: 73 to 100 show the
    // switches, and the neighbours 72 and 101 do not.
    const struct {
        bool voiceMode;
        bool drum;
        int controlChangeOn;
        int destination;
        bool basic;
        bool controller;
        bool sustain;
        bool elements;
    } cases[] = {
        {true, false, 1, 80, false, false, false, true}, {false, false, 0, 80, true, false, false, true},
        {false, false, 1, 80, true, true, true, true},   {false, true, 1, 80, true, true, false, false},
        {false, false, 1, 72, true, true, true, false},  {false, false, 1, 73, true, true, true, true},
        {false, false, 1, 100, true, true, true, true},  {false, false, 1, 101, true, true, true, false},
        {true, true, 0, 90, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.voiceMode << c.drum << c.controlChangeOn << " " << c.destination);
        // Mode 0 is voice mode, and 1 stands here for the other modes.
        ASSERT_TRUE(write(mode, c.voiceMode ? 0 : 1));
        // The memory switches modes when the mode's report arrives: edits
        // made before would belong to the mode left.
        ASSERT_TRUE(pumpUntil([&] { return memory->isVoiceMode() == c.voiceMode; }));
        // The voice first: a new drum voice starts from its initial values.
        ASSERT_TRUE(putVoiceType(2, c.drum));
        ASSERT_TRUE(write(controlChange, c.controlChangeOn, 2));
        ASSERT_TRUE(write(destination, c.destination, 2));
        // The page is made after all the writes, so each case tests what a first binding shows,
        // not how an open page reacts. The part, 2, must match the one written above.
        auto* p = show(new PartCommonControlSet(window.get()), 2, 0, c.drum);
        settle();
        EXPECT_EQ(p->isVoiceMode(), c.voiceMode);
        // isVisibleTo(p) tells whether a widget would show if the page did, so the result does not
        // depend on the page being on screen. The object name goes into the message because all
        // the buttons share one check.
        for (COnOffButton* b : {p->programChangebtn, p->pitchBandBtn, p->chAfterTouchBtn, p->ctrlChangeBtn})
            EXPECT_EQ(b->isVisibleTo(p), c.basic) << b->objectName().toStdString();
        for (COnOffButton* b : {p->bankSelectBtn, p->voluceBtn, p->panBtn, p->mWBtn, p->fc1Btn, p->fc2Btn, p->fsBtn,
                                p->rBBtn, p->akn1Btn, p->akn2Btn, p->asw1Btn, p->asw2Btn, p->bcBtn})
            EXPECT_EQ(b->isVisibleTo(p), c.controller) << b->objectName().toStdString();
        EXPECT_EQ(p->sustainBtn->isVisibleTo(p), c.sustain);
        EXPECT_EQ(p->elementSW2->isVisibleTo(p), c.elements);
        EXPECT_EQ(p->backgroundPixmap().isNull(), false);
    }
}

// Over the page's states every shown control has its caption (the sets'
// rows below the first share its column headings), no caption shows alone
// and none lies under a shown control.
TEST_F(ControlSet, CaptionsFollowTheirControlsInEveryState)
{
    ASSERT_TRUE(bringUpOffline());
    const QString mode = QStringLiteral("00kEditorState/kMode");
    const QString controlChange = QStringLiteral("FEkMultiPartParam8/kReceiveControlChange");
    const QString destination = QStringLiteral("FEkVoiceCommonParam8/kControllerSet1Destination");
    // Holds 5 sets times 3 widgets, 15 names, that may go without a caption of their own. Set 1 is
    // left out on purpose: its row carries the headings, so its controls must have captions.
    QSet<QString> headed;
    for (int n = 2; n <= 6; ++n)
        for (const char* row : {"controlSource%1", "controllerSetDestination%1", "controllerSetDepth%1"})
            headed.insert(QString::fromLatin1(row).arg(n));
    // This table varies set 1's destination, not set 2's as in the test above, because set 1 is
    // the row whose captions are checked. Destination 72 and the drum rows hide its element
    // switches, which must take their caption along.
    const struct {
        bool voiceMode;
        bool drum;
        int controlChangeOn;
        int destination;
    } cases[] = {
        {true, false, 1, 80}, {false, false, 0, 80}, {false, false, 1, 80},
        {false, true, 1, 80}, {false, false, 1, 72}, {true, true, 0, 90},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(write(mode, c.voiceMode ? 0 : 1));
        // The voice first: a new drum voice starts from its initial values.
        ASSERT_TRUE(putVoiceType(2, c.drum));
        ASSERT_TRUE(write(controlChange, c.controlChangeOn, 2));
        ASSERT_TRUE(write(destination, c.destination, 2));
        auto* p = show(new PartCommonControlSet(window.get()), 2, 0, c.drum);
        settle();
        // Each fault is one line of text, so the joined list in the message names every widget
        // that failed in this state.
        const QStringList faults = TirnTesting::captionFaults(*p, headed);
        EXPECT_TRUE(faults.isEmpty()) << c.voiceMode << c.drum << c.controlChangeOn << " " << c.destination << "\n"
                                      << faults.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(ControlSet, TheSourceChoosesTheGraphAndItsScale)
{
    ASSERT_TRUE(bringUpOffline());
    // Every source value: PB, RB, AS1 and AS2 (0, 5, 7, 8) swing around
    // zero; the other sources up to 11 run from zero; above 11, and any
    // negative value, the third graph.
    const char* const bipolar[3] = {"-64", "0", "+63"};
    const char* const unipolar[3] = {"0", "64", "127"};
    // The alignment column is for the left label only. 0x81 is left plus vertical centre; 0x85
    // adds the horizontal centre bit to the left bit, which draws centred.
    const struct {
        int source;
        int type;
        int leftAlignment;
        const char* const* texts;
    } cases[] = {
        {0, 0, 0x81, bipolar},   {1, 1, 0x85, unipolar},  {2, 1, 0x85, unipolar},  {3, 1, 0x85, unipolar},
        {4, 1, 0x85, unipolar},  {5, 0, 0x81, bipolar},   {6, 1, 0x85, unipolar},  {7, 0, 0x81, bipolar},
        {8, 0, 0x81, bipolar},   {9, 1, 0x85, unipolar},  {10, 1, 0x85, unipolar}, {11, 1, 0x85, unipolar},
        {12, 2, 0x85, unipolar}, {-1, 2, 0x85, unipolar},
    };
    // changedControlSource is given all it touches, so bare widgets without a page are enough. The
    // same four are reused for every case, so a call that failed to set one would leave the text
    // or graph type of the case before it.
    CDepth graph;
    CLabelDisplay left(nullptr, nullptr);
    CLabelDisplay center(nullptr, nullptr);
    CLabelDisplay right(nullptr, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        PartCommonControlSet::changedControlSource(&graph, &left, &center, &right, c.source);
        EXPECT_EQ(graph.getGraphType(), c.type);
        EXPECT_EQ(int(left.alignment()), c.leftAlignment);
        EXPECT_EQ(left.text(), QString::fromLatin1(c.texts[0]));
        EXPECT_EQ(center.text(), QString::fromLatin1(c.texts[1]));
        EXPECT_EQ(right.text(), QString::fromLatin1(c.texts[2]));
    }

    // A first binding with every source 0 labels every set at once.
    for (int n = 1; n <= 6; ++n)
        ASSERT_TRUE(write(QStringLiteral("FEkVoiceCommonParam8/kControllerSet%1Source").arg(n), 0, 1));
    // The page is bound after the writes, so its labels must come from the binding itself. A page
    // that labelled a set only when its source changed would fail here.
    auto* p = show(new PartCommonControlSet(window.get()), 1);
    // The text -64 proves that the source was applied: a source that runs from zero would put 0 in
    // the left label.
    for (CLabelDisplay* label : {p->depthLabelLeft1, p->depthLabelLeft4, p->depthLabelLeft6})
        EXPECT_EQ(label->text(), QStringLiteral("-64"));
    EXPECT_EQ(p->depthLabelRight3->text(), QStringLiteral("+63"));
}

TEST_F(ControlSet, MixedAlignmentBitsDrawCentredAndRight)
{
    ASSERT_TRUE(bringUpOffline());
    // Draws the text in a label 60 pixels wide and returns the first and last columns that hold
    // ink, so two alignments count as equal when the text lands in the same place.
    const auto inkColumns = [](Qt::Alignment alignment) {
        QLabel label;
        // Fixed colours make the brightness test below independent of the platform's palette.
        label.setStyleSheet(QStringLiteral("color: white; background: black;"));
        label.resize(60, 12);
        label.setAlignment(alignment);
        label.setText(QStringLiteral("+63"));
        const QImage image = label.grab().toImage();
        // Both ends start outside the image, so the first bright pixel sets them. A label that
        // drew nothing would return {width, -1} for every alignment, which the last check of this
        // test catches.
        int first = image.width();
        int last = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) > 128) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return std::pair{first, last};
    };
    const auto centred = inkColumns(Qt::AlignHCenter | Qt::AlignVCenter);
    const auto right = inkColumns(Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(inkColumns(Qt::Alignment(0x85)), centred);
    EXPECT_EQ(inkColumns(Qt::Alignment(0x83)), right);
    // Without this check the two comparisons above would also pass if the alignment made no
    // difference at all.
    EXPECT_NE(centred, right);
}

TEST_F(ControlSet, AssignmentsRefreshTheSourcesAndInsertionTypesTheDestinations)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new CountingControlSet(window.get()), 0);
    settle();
    // The binding makes passes of its own, so the count is taken after things have settled, and
    // later checks are relative to it.
    const int passes = p->passes;
    // The value written always differs from the stored one (65 if it is 64, otherwise 64), since
    // writing the same value again might not count as a change.
    ASSERT_TRUE(write(QStringLiteral("00kSystemParam8/kFsAssign"),
                      value(QStringLiteral("00kSystemParam8/kFsAssign")) == 64 ? 65 : 64));
    settle();
    settle();
    // No pass is the expected result, so there is no event to wait for; the two settles above give
    // a late pass the time to show up.
    EXPECT_EQ(p->passes, passes);
    ASSERT_TRUE(write(QStringLiteral("FE01kVoiceInsertionBlockParam16/kTypeIndex"),
                      value(QStringLiteral("FE01kVoiceInsertionBlockParam16/kTypeIndex")) == 1 ? 2 : 1));
    // The lambda compares the page's counter with the local copy of the same name. The wait ends
    // at the first pass, and the check after the next settle makes sure that no second one
    // follows.
    ASSERT_TRUE(PageHarness::pumpUntil([&] { return p->passes > passes; }));
    settle();
    EXPECT_EQ(p->passes, passes + 1);

    // The order counts in this comparison. The list holds the eighteen receive switches of the
    // page, which a paste leaves out, while a copy leaves out nothing.
    EXPECT_EQ(p->pasteExcludeList(), (QList<QString>{
                                         QStringLiteral("FEkMultiPartParam8/kReceiveProgramChange"),
                                         QStringLiteral("FEkMultiPartParam8/kReceivePb"),
                                         QStringLiteral("FEkMultiPartParam8/kReceiveAt"),
                                         QStringLiteral("FEkMultiPartParam8/kReceiveControlChange"),
                                         QStringLiteral("FEkMultiPartParam8/kReceiveBankSelect"),
                                         QStringLiteral("FEkMultiPartParam8/kReceiveVolumeExpression"),
                                         QStringLiteral("FEkMultiPartParam8/kReceivePan"),
                                         QStringLiteral("FEkMultiPartParam8/kReceiveMw"),
                                         QStringLiteral("FEkMultiPartParam8/kReceiveFc1"),
                                         QStringLiteral("FEkMultiPartParam8/kReceiveFc2"),
                                         QStringLiteral("FEkMultiPartParam8/kReceiveFs"),
                                         QStringLiteral("FEkMultiPartParam8/kReceiveRb"),
                                         QStringLiteral("FEkMultiPartParam8/kReceiveAssignableKnob1"),
                                         QStringLiteral("FEkMultiPartParam8/kReceiveAssignableKnob2"),
                                         QStringLiteral("FEkMultiPartParam8/kReceiveAssignableSwitch1"),
                                         QStringLiteral("FEkMultiPartParam8/kReceiveAssignableSwitch2"),
                                         QStringLiteral("FEkMultiPartParam8/kReceiveBc"),
                                         QStringLiteral("FEkMultiPartParam8/kReceiveSustainSostenute"),
                                     }));
    EXPECT_TRUE(p->copyExcludeList().isEmpty());
}

TEST_F(ControlSet, SwitchesAndTheDepthReachTheMemoryAndTheInstrument)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    // Destination 80 lies within 73 to 100, the range that shows the element switches, so the
    // click below has a visible target.
    ASSERT_TRUE(write(QStringLiteral("FEkVoiceCommonParam8/kControllerSet2Destination"), 80, 0));
    ASSERT_TRUE(write(QStringLiteral("FEkMultiPartParam8/kReceiveControlChange"), 1, 0));
    auto* p = show(new PartCommonControlSet(window.get()), 0);
    settle();
    ASSERT_TRUE(p->elementSW2->isVisibleTo(p));
    ASSERT_TRUE(ensureOnline()) << describe();

    // The third element switch of set 2 is element 3's.
    const QString box = QStringLiteral("FE02kVoiceElementParam8/kControlBox2Sw");
    // Elements are numbered from zero in the address, so FE02 belongs to element 3, as index 2
    // does in buttonRects().
    const int before = value(box);
    // The count is taken before the press, so messages sent while the page came up are not
    // mistaken for this edit.
    const std::size_t changes = received(vi::Kind::ParameterChange);
    QTest::mousePress(p->elementSW2, Qt::LeftButton, {}, p->elementSW2->buttonRects().at(2).center());
    // The wait stands between press and release, which shows that the press alone changes the
    // value.
    ASSERT_TRUE(PageHarness::pumpUntil([&] { return value(box) != before; }));
    QTest::mouseRelease(p->elementSW2, Qt::LeftButton, {}, p->elementSW2->buttonRects().at(2).center());
    ASSERT_TRUE(PageHarness::pumpUntil([&] { return received(vi::Kind::ParameterChange) > changes; })) << describe();

    // A receive switch acts at the press, both ways, and takes no focus.
    const QString pan = QStringLiteral("FEkMultiPartParam8/kReceivePan");
    // Two rounds test both directions and leave the switch as it was found.
    for (int i = 0; i < 2; ++i) {
        const int was = value(pan);
        QTest::mousePress(p->panBtn, Qt::LeftButton, {}, QPoint(10, 4));
        // The value is read with no wait, so the press must have written the memory before
        // mousePress returns.
        EXPECT_NE(value(pan), was);
        QTest::mouseRelease(p->panBtn, Qt::LeftButton, {}, QPoint(10, 4));
        settle();
        EXPECT_FALSE(p->panBtn->hasFocus());
    }

    // Turning set 1's depth knob moves its field and fader; only set 1's
    // graph takes the depth.
    const int graph2 = p->depthGraph2->depthParam();
    // Picks a depth that differs from the current one, so that setValue really changes something:
    // 100, or 90 if it is already 100.
    const int depth = p->controllerSetDepth1->value() == 100 ? 90 : 100;
    p->controllerSetDepth1->setValue(depth);
    ASSERT_TRUE(PageHarness::pumpUntil([&] {
        return p->textControllerSetDepth1->value() == depth && p->controllerSetDepthSlider1->value() == depth;
    }));
    // The graph is read only after the field and the fader have followed. Set 2's graph is
    // compared with its earlier depth to show that the change stays within its own set.
    EXPECT_EQ(p->depthGraph1->depthParam(), depth);
    EXPECT_EQ(p->depthGraph2->depthParam(), graph2);
}

} // namespace
