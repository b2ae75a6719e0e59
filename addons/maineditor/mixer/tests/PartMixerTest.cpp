// The part mixer panels on a real window over a factory-made memory: the
// strips' and buttons' places, selection by click, the mute column, solo
// texts, the two compare displays, width looks and the audio connection.
#include "tests/support/PageHarness.h"

#include "addons/maineditor/mixer/CMixerPartSelect.h"
#include "addons/maineditor/mixer/MixerPartBar.h"
#include "addons/maineditor/mixer/MixerPartPanel.h"
#include "widgets/CPluralButtons.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using PageTesting::PageHarness;

class PartMixer : public PageHarness {
protected:
    void TearDown() override
    {
        // The panels go before the window they were made for. A QPointer is null when makePanels()
        // never ran or the panel is already gone, which makes the delete harmless.
        delete compact;
        delete stretched;
        PageHarness::TearDown();
    }
    void makePanels()
    {
        compact = new MixerPartS(window.get(), window.get());
        stretched = new MixerPartL(window.get(), window.get());
        // The two panels have different classes, so the casts to their common base give the list a
        // single element type.
        for (MixerPartPanel* panel : {static_cast<MixerPartPanel*>(compact), static_cast<MixerPartPanel*>(stretched)}) {
            panel->move(0, 21);
            panel->attachMemAPI(memory);
        }
        compact->resize(290, 522);
        // Both panels stand at the same place, so only the stretched one is shown to take the
        // presses. The compact one stays attached and can still be checked.
        compact->hide();
        stretched->show();
        settle();
    }
    // The point is in the widget's own coordinates.
    static void press(QWidget* widget, QPoint at)
    {
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
    }

    QPointer<MixerPartS> compact;
    QPointer<MixerPartL> stretched;
};

TEST_F(PartMixer, StripsAndButtonsStandInRows)
{
    ASSERT_TRUE(bringUpOffline());
    makePanels();
    EXPECT_EQ(stretched->size(), QSize(805, 522));
    for (MixerPartPanel* panel : {static_cast<MixerPartPanel*>(compact), static_cast<MixerPartPanel*>(stretched)})
        for (int part = 0; part < MixerPartPanel::kParts; ++part) {
            // Rows are 27 apart from y 70 and each select button starts 6 below its strip's top:
            // index 15 puts the strip at 475 and the button at 481.
            EXPECT_EQ(panel->strip(part)->pos(), QPoint(2, 70 + 27 * part)) << part;
            EXPECT_EQ(panel->partButton(part)->geometry(), QRect(3, 76 + 27 * part, 20, 15)) << part;
            // Indexes count from zero and labels from one, so partButton(4) reads 5.
            EXPECT_EQ(panel->partButton(part)->label(), QString::number(part + 1));
            // The twins stand in for the select buttons during Mixing Compare and stay hidden
            // otherwise.
            EXPECT_TRUE(panel->partTwin(part)->isHidden());
            EXPECT_TRUE(panel->strip(part)->voiceLibraryMark()->isHidden());
        }
    EXPECT_EQ(stretched->multiCommonButton()->label(), QStringLiteral("G"));
    EXPECT_EQ(stretched->multiCommonButton()->pos(), QPoint(3, 24));
    EXPECT_FALSE(stretched->backgroundL->isHidden());
    EXPECT_TRUE(stretched->backgroundM->isHidden());
    EXPECT_TRUE(compact->backgroundOP->isHidden());
    EXPECT_FALSE(compact->backgroundS->isHidden());
}

TEST_F(PartMixer, AClickOnAPartButtonSelectsThePartAndItsStrip)
{
    ASSERT_TRUE(bringUpOffline());
    makePanels();
    press(stretched->partButton(4), QPoint(5, 5));
    settle();
    EXPECT_EQ(window->currentPart(), 4);
    // The choice has to stand in the memory as well as in the window.
    EXPECT_EQ(value(QStringLiteral("00kEditorState/kSelectPart")), 4);
    // Goes through all the strips, so a second one left selected would be noticed too.
    for (int part = 0; part < MixerPartPanel::kParts; ++part)
        EXPECT_EQ(stretched->strip(part)->isSelected(), part == 4) << part;
    EXPECT_TRUE(stretched->selectL->isHidden() && stretched->selectM->isHidden());

    stretched->setMultiCommon();
    EXPECT_TRUE(stretched->multiCommonButton()->isChecked());
    EXPECT_FALSE(stretched->selectL->isHidden());
    EXPECT_FALSE(stretched->strip(4)->isSelected());

    // Parts outside the mixer change nothing.
    stretched->setPart(16);
    stretched->setPart(-1);
    // Valid indexes run from 0 to 15; 16 and -1 lie just past either end and must not take the
    // selection from Multi Common.
    EXPECT_TRUE(stretched->multiCommonButton()->isChecked());
}

TEST_F(PartMixer, TheMuteColumnWritesMutesAndItsEdgesSelectParts)
{
    ASSERT_TRUE(bringUpOffline());
    makePanels();
    const QRect buttonRect = stretched->partButton(6)->geometry();
    // Just above part 7's mute button.
    QWidget* above = stretched->childAt(stretched->buttonsMute->x() + 2, buttonRect.y());
    ASSERT_NE(above, nullptr);
    // The point was at y 238, which is 76 + 27 * 6: level with the top of the select button, but
    // still above the mute button. A filler widget lies there and turns the press into a selection
    // of its part.
    EXPECT_EQ(above->objectName(), QStringLiteral("muteFiller"));
    press(above, QPoint(2, 0));
    settle();
    EXPECT_EQ(window->currentPart(), 6);

    // The leading 06 is the part's index, which is 6 for part 7.
    const QString mute = QStringLiteral("06kPartMuteParam8/kMuteSwitch");
    // The press toggles the mute, so the value is read first and compared instead of assuming a
    // start state.
    const int before = value(mute);
    // The middle of part 7's mute button in the column.
    press(stretched->buttonsMute, QPoint(7, 8 + 6 * 27 + 7));
    // The press was at y 177 in the column: 8 above the first button, 162 for six rows of 27, and
    // 7 to reach the button's middle.
    settle();
    EXPECT_NE(value(mute), before);
    EXPECT_TRUE(window->canUndo());
}

TEST_F(PartMixer, SoloChecksOnlyItsStripAndWritesTheTexts)
{
    ASSERT_TRUE(bringUpOffline());
    makePanels();
    // The part is written before the switch, so that solo comes on for index 3 and not for a part
    // chosen earlier.
    write(QStringLiteral("00kPartSoloParam8/kCurrentSelectPart"), 3);
    write(QStringLiteral("00kPartSoloParam8/kSoloSwitch"), 1);
    settle();
    for (int part = 0; part < MixerPartPanel::kParts; ++part) {
        COnOffButton* solo = stretched->strip(part)->soloSwitch();
        EXPECT_EQ(solo->isChecked(), part == 3) << part;
        // The text counts parts from one: index 3 gives "Part4", "Solo Switch" and "  on" on three
        // lines, and the other parts end in "off".
        EXPECT_EQ(window->infoText(solo),
                  QStringLiteral("Part%1\nSolo Switch\n  %2").arg(part + 1).arg(part == 3 ? "on" : "off"));
    }
    write(QStringLiteral("00kPartSoloParam8/kSoloSwitch"), 0);
    settle();
    // The solo part in memory is still 3, so the switch alone has to turn its text back to off.
    for (int part = 0; part < MixerPartPanel::kParts; ++part)
        EXPECT_TRUE(window->infoText(stretched->strip(part)->soloSwitch()).endsWith(QStringLiteral("off")));
}

TEST_F(PartMixer, MixingCompareLeavesOnlyTheTwinsAndVoiceCompareNothing)
{
    ASSERT_TRUE(bringUpOffline());
    makePanels();
    // Selected before compare begins, so that there is a checked button whose state twin 2 has to
    // take over.
    stretched->setPart(2);
    stretched->multiCompareMode(true);
    EXPECT_EQ(stretched->compareOverlay()->geometry(), QRect(0, 0, 805, 507));
    EXPECT_FALSE(stretched->compareOverlay()->isHidden());
    EXPECT_TRUE(stretched->partTwin(2)->isChecked());
    EXPECT_FALSE(stretched->partTwin(6)->isHidden());
    press(stretched->partTwin(6), QPoint(5, 5));
    settle();
    EXPECT_EQ(window->currentPart(), 6);
    // The press went to the twin, but the real button must follow, so that the right one is
    // checked once compare ends.
    EXPECT_TRUE(stretched->partButton(6)->isChecked());
    // Keys on the master fader are swallowed; the select buttons keep theirs.
    const int level = stretched->sliderLevel->value();
    // The key is sent straight to the fader, past the overlay, so this tests the blocking of keys
    // and not the covering.
    QTest::keyClick(stretched->sliderLevel, Qt::Key_Up);
    EXPECT_EQ(stretched->sliderLevel->value(), level);
    stretched->multiCompareMode(false);
    EXPECT_TRUE(stretched->partTwin(6)->isHidden());
    EXPECT_FALSE(stretched->partButton(6)->isCompareMode());

    stretched->voiceCompareMode(true);
    // Voice Compare covers the full 522, including the bottom 15 that Mixing Compare leaves open,
    // so the tab button's row is veiled too.
    EXPECT_EQ(stretched->compareOverlay()->geometry(), QRect(0, 0, 805, 522));
    QTest::keyClick(stretched->sliderLevel, Qt::Key_Up);
    EXPECT_EQ(stretched->sliderLevel->value(), level);
    stretched->voiceCompareMode(false);
    EXPECT_TRUE(stretched->compareOverlay()->isHidden());
}

TEST_F(PartMixer, StretchSwitchesLooksOnceAndTheMediumFormHidesThreeControls)
{
    ASSERT_TRUE(bringUpOffline());
    makePanels();
    // The panel starts out stretched, so this call asks for the width it already has and must
    // leave the controls showing.
    stretched->stretch(true);
    EXPECT_FALSE(stretched->masterEffectType->isHidden());
    stretched->stretch(false);
    for (QWidget* control :
         {static_cast<QWidget*>(stretched->masterEffectType), static_cast<QWidget*>(stretched->sliderLevel),
          static_cast<QWidget*>(stretched->textLevel)})
        EXPECT_TRUE(control->isHidden());
    EXPECT_FALSE(stretched->reverbType->isHidden());
    EXPECT_FALSE(stretched->dialEQGain1->isHidden());
    EXPECT_TRUE(stretched->backgroundL->isHidden());
    EXPECT_FALSE(stretched->backgroundM->isHidden());
    // The panel passes its width on to its strips; the first strip is sampled here and the last
    // one on the compact panel.
    EXPECT_FALSE(stretched->strip(0)->isStretched());
    compact->stretch(true);
    EXPECT_FALSE(compact->backgroundOP->isHidden());
    EXPECT_TRUE(compact->strip(15)->isStretched());
}

TEST_F(PartMixer, OfflineTheOutputSelectIsOffered)
{
    ASSERT_TRUE(bringUpOffline());
    makePanels();
    // The cast is unchecked and relies on the stretched panel holding MixerPartLBar strips, the
    // type through which the output select is reached.
    for (int part = 0; part < MixerPartPanel::kParts; ++part)
        EXPECT_TRUE(static_cast<MixerPartLBar*>(stretched->strip(part))->outputSelectApplies()) << part;
    EXPECT_FALSE(stretched->chorusType->labels().isEmpty());
}

TEST_F(PartMixer, OnlineWithAudioConnectionZeroHidesTheOutputSelect)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    makePanels();
    write(QStringLiteral("00kSystemParam8/kAudioConnectionMode"), 0);
    settle();
    // The rule under test applies at online value 2, so the test stops here if another state was
    // reached.
    ASSERT_EQ(value(QStringLiteral("00kEditorState/kOnline")), 2);
    for (int part = 0; part < MixerPartPanel::kParts; ++part) {
        auto* strip = static_cast<MixerPartLBar*>(stretched->strip(part));
        // The rule's answer and the popup on screen are checked separately, since either could be
        // wrong alone.
        EXPECT_FALSE(strip->outputSelectApplies()) << part;
        EXPECT_TRUE(strip->popupOutputSelect->isHidden()) << part;
    }
    // Only the connection changes while the online state stays, so it alone must bring the output
    // select back.
    write(QStringLiteral("00kSystemParam8/kAudioConnectionMode"), 1);
    settle();
    EXPECT_TRUE(static_cast<MixerPartLBar*>(stretched->strip(0))->outputSelectApplies());
}

} // namespace
