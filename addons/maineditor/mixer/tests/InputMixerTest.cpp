// The input-part mixer on a real window over a factory-made memory: the
// forms' object trees, the start looks, selection through the window and
// the select buttons, the medium and voice-mode looks, and the Mixing
// Compare veil that leaves the tab button and both select buttons free.
#include "tests/support/PageHarness.h"

#include "addons/maineditor/mixer/CMixerPartSelect.h"
#include "addons/maineditor/mixer/MixerADpNETPanel.h"
#include "addons/maineditor/mixer/MixerPartPanel.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using PageTesting::PageHarness;

class InputMixer : public PageHarness {
protected:
    // Presses and releases at the widget's centre in its own coordinates; a 20 by 15 widget is hit
    // at (10, 7).
    static void click(QWidget* widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(widget->width() / 2, widget->height() / 2));
    }
    static bool samePicture(const CExpress* item, const char* path)
    {
        // QPixmap has no comparison of its contents, so both sides are turned into images, which
        // compare by size and pixels.
        return item->backgroundPixmap().toImage() == QPixmap(QString::fromLatin1(path)).toImage();
    }
};

// One expected row of a form. The address is the text of the namedAddress property; "" stands for
// an item without one, since a missing property also reads as an empty string.
struct FormEntry {
    const char* name;
    const char* kind;
    const char* address;
    QRect geometry;
};

// Reads the widget or text item of that name: its class, its address as the
// form gives it, its place in its parent.
void expectForm(QWidget* form, std::initializer_list<FormEntry> entries)
{
    for (const FormEntry& entry : entries) {
        QObject* object = form->findChild<QObject*>(QString::fromLatin1(entry.name));
        // A fatal assertion leaves only this helper: the entries after a missing name go unread,
        // while the calling test carries on with its next statement.
        ASSERT_NE(object, nullptr) << entry.name;
        // inherits() also accepts a class derived from the named one.
        EXPECT_TRUE(object->inherits(entry.kind)) << entry.name;
        EXPECT_EQ(object->property("namedAddress").toString(), QString::fromLatin1(entry.address)) << entry.name;
        // A CExpress is not a widget and keeps its own geometry. The cast is unchecked, so a
        // non-widget entry in a table has to be a CExpress.
        const QRect geometry = object->isWidgetType() ? static_cast<QWidget*>(object)->geometry()
                                                      : static_cast<CExpress*>(object)->geometry();
        EXPECT_EQ(geometry, entry.geometry) << entry.name;
    }
}

// Builds a separate pair of panels instead of using the window's own, so that the looks are read
// before a memory or a selection has changed them. Both are locals and are gone before the fixture
// takes down the window they were made for.
TEST_F(InputMixer, FormsHoldTheirWidgetsAndStartInTheirOwnLooks)
{
    ASSERT_TRUE(bringUpOffline());
    MixerADpNETS compact(window.get(), window.get());
    MixerADpNETL large(window.get(), window.get());
    expectForm(&compact, {
                             {"backgroundOP", "CExpress", "", {0, 0, 805, 522}},
                             {"backgroundS", "CExpress", "", {0, 0, 290, 522}},
                             {"frameMultiCommon", "QFrame", "", {2, 18, 801, 27}},
                             {"sliderLevel", "CFader", "00kSystemParam8/kMasterVolume", {202, 10, 52, 9}},
                             {"textLevel", "CTextSlider", "00kSystemParam8/kMasterVolume", {252, 11, 25, 10}},
                             {"selectPart", "COnOffButton", "", {0, 507, 147, 15}},
                         });
    expectForm(&large,
               {
                   {"backgroundL", "CExpress", "", {0, 0, 805, 522}},
                   {"backgroundM", "CExpress", "", {0, 0, 493, 522}},
                   {"dialEQGain1", "CPopupDial", "00kMultiMasterEqParam8/kEqGain1", {70, 2, 23, 23}},
                   {"dialEQGain5", "CPopupDial", "00kMultiMasterEqParam8/kEqGain5", {174, 2, 23, 23}},
                   {"chorusType", "CVPopup", "00kMultiChorusParam16/kTypeIndex", {198, 7, 124, 17}},
                   {"reverbType", "CVPopup", "00kMultiReverbParam16/kTypeIndex", {322, 7, 124, 17}},
                   {"buttonMasterEffect", "COnOffButton", "00kMultiMasterEffectParam8/kOnOff", {449, 10, 28, 11}},
                   {"masterEffectType", "CVPopup", "00kMultiMasterEffectParam16/kTypeIndex", {477, 7, 124, 17}},
                   {"sliderLevel", "CFader", "00kSystemParam8/kMasterVolume", {606, 10, 52, 9}},
                   {"textLevel", "CTextSlider", "00kSystemParam8/kMasterVolume", {656, 11, 25, 10}},
               });
    EXPECT_TRUE(large.inherits("CBgFrame"));
    // The property is a single string of addresses joined by ';'. Seventeen pieces mean sixteen
    // separators; an empty property would still give one piece, so the exact count matters.
    EXPECT_EQ(large.chorusType->property("undoNamedAddressList").toString().split(QLatin1Char(';')).size(), 17);
    EXPECT_EQ(large.reverbType->property("undoNamedAddressList").toString().split(QLatin1Char(';')).first(),
              QStringLiteral("00kMultiReverbParam16/kParameter1"));

    for (auto* panel : std::initializer_list<QWidget*>{&compact, &large}) {
        EXPECT_EQ(panel->findChild<CMixerPartSelect*>() != nullptr, true);
        // isHidden() reads the label's own state, whereas isVisible() would also be false merely
        // because a parent is not shown.
        EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("compareOverlay"))->isHidden(), true);
    }
    // Each form holds two backgrounds and two Multi Common frames, one of each per width, and only
    // those of the current width may show. The compact form starts narrow with the S items, the
    // large one starts wide with the L items.
    EXPECT_FALSE(compact.backgroundS->isHidden());
    EXPECT_FALSE(compact.selectS->isHidden());
    EXPECT_TRUE(compact.backgroundOP->isHidden() && compact.selectOP->isHidden());
    EXPECT_FALSE(large.backgroundL->isHidden());
    EXPECT_FALSE(large.selectL->isHidden());
    EXPECT_TRUE(large.backgroundM->isHidden() && large.selectM->isHidden());
    EXPECT_EQ(compact.multiCommonButton()->label(), QStringLiteral("G"));
    EXPECT_EQ(compact.multiCommonButton()->pos(), QPoint(3, 24));
    EXPECT_EQ(compact.inputPartButton(0)->label(), QStringLiteral("AD"));
    EXPECT_EQ(compact.inputPartButton(0)->pos(), QPoint(3, 76));
    // Index 0 is the one input part, so a request for index 1 has to come back null.
    EXPECT_EQ(compact.inputPartButton(1), nullptr);
    EXPECT_EQ(large.strip()->pos(), QPoint(2, 70));
    EXPECT_FALSE(compact.isStretched());
    EXPECT_TRUE(large.isStretched());

    // Without a memory nothing is bound and the edit mark keeps its state.
    compact.attachMemAPI(nullptr);
    compact.updateEditFlag();
    EXPECT_FALSE(compact.multiCommonButton()->editFlag());
}

TEST_F(InputMixer, TheWindowsFirstSelectionMarksTheStripAndOtherPartsChangeNothing)
{
    ASSERT_TRUE(bringUpOffline());
    for (auto* panel : std::initializer_list<QWidget*>{window->mixerInputS(), window->mixerInputL()}) {
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isHidden());
        EXPECT_EQ(panel->pos(), QPoint(0, 21));
    }
    MixerADpNETS* compact = window->mixerInputS();
    MixerADpNETL* large = window->mixerInputL();
    // Attach gave both the window's input part.
    EXPECT_TRUE(compact->inputPartButton(0)->isChecked());
    // These frames mark the Multi Common row. With the input part selected the mark moves to the
    // strip, so neither width's frame may show; setMultiCommon() below turns this round.
    EXPECT_TRUE(compact->selectS->isHidden() && compact->selectOP->isHidden());
    EXPECT_TRUE(compact->strip()->isSelected());
    EXPECT_TRUE(large->selectL->isHidden() && large->selectM->isHidden());
    EXPECT_TRUE(large->strip()->isSelected());

    large->setMultiCommon();
    EXPECT_FALSE(large->selectL->isHidden());
    EXPECT_FALSE(large->strip()->isSelected());
    large->setPart(1);
    // Index 1 has no button here, so setPart(1) has to be ignored as a whole: it must neither
    // light the strip nor take the mark from Multi Common.
    EXPECT_TRUE(large->multiCommonButton()->isChecked());
    EXPECT_FALSE(large->selectL->isHidden());
    EXPECT_FALSE(large->strip()->isSelected());
}

TEST_F(InputMixer, TheSelectButtonsWriteTheInputSelectionAndTheTabButtonsSwitchTabs)
{
    ASSERT_TRUE(bringUpOffline());
    window->selectADpNETTab(false);
    settle();
    // Tab 2 is the input tab, on which the input mixer replaces the part mixer; the click on
    // selectPart at the end leads back to tab 1.
    EXPECT_EQ(window->activeTab(), 2);
    MixerADpNETL* large = window->mixerInputL();
    ASSERT_FALSE(large->isHidden());
    EXPECT_TRUE(window->mixerPartL()->isHidden());

    click(large->multiCommonButton());
    settle();
    // Selection kind 0 is Multi Common and kind 2 the input part. The Bar value in memory tells
    // the same two apart as 0 and 1.
    EXPECT_EQ(window->selectionKind(), 0);
    EXPECT_EQ(value(QStringLiteral("00kEditorState/kSelectAudioInputPartBar")), 0);
    // The click went to the large panel, yet the compact one must follow, so the choice has to
    // reach both panels and not just the one clicked.
    EXPECT_TRUE(window->mixerInputS()->multiCommonButton()->isChecked());

    // Puts a different number there first, so that the 0 expected after the click can only have
    // been written by the button and is not a leftover.
    write(QStringLiteral("00kEditorState/kSelectAudioInputPart"), 5);
    click(large->inputPartButton(0));
    settle();
    EXPECT_EQ(window->selectionKind(), 2);
    EXPECT_EQ(value(QStringLiteral("00kEditorState/kSelectAudioInputPartBar")), 1);
    EXPECT_EQ(value(QStringLiteral("00kEditorState/kSelectAudioInputPart")), 0);
    EXPECT_TRUE(large->strip()->isSelected());

    click(large->selectPart);
    settle();
    EXPECT_EQ(window->activeTab(), 1);
    EXPECT_TRUE(large->isHidden());
    EXPECT_FALSE(window->mixerPartL()->isHidden());
}

TEST_F(InputMixer, TheMediumLookHidesThreeControlsAndVoiceModeSwapsTheBackgrounds)
{
    ASSERT_TRUE(bringUpOffline());
    window->selectADpNETTab(false);
    MixerADpNETL* large = window->mixerInputL();
    MixerADpNETS* compact = window->mixerInputS();
    ASSERT_FALSE(large->isHidden());
    // Multi Common is chosen so that one of the large panel's frames is lit, which lets the checks
    // below see it pass from selectL to selectM with the width. The compact panel gets no such
    // call and keeps its strip selected.
    large->setMultiCommon();
    large->stretch(false);
    // backgroundM is 493 wide. In their row masterEffectType runs from 477 to 601 and the level
    // controls start at 606 and 656, past that edge, while buttonMasterEffect ends at 477 and can
    // stay.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{large->masterEffectType, large->sliderLevel, large->textLevel})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    for (QWidget* kept : std::initializer_list<QWidget*>{large->dialEQGain1, large->dialEQGain2, large->dialEQGain3,
                                                         large->dialEQGain4, large->dialEQGain5, large->chorusType,
                                                         large->reverbType, large->buttonMasterEffect})
        EXPECT_FALSE(kept->isHidden()) << kept->objectName().toStdString();
    EXPECT_TRUE(large->backgroundL->isHidden());
    EXPECT_FALSE(large->backgroundM->isHidden());
    EXPECT_FALSE(large->selectM->isHidden());
    EXPECT_TRUE(large->selectL->isHidden());
    EXPECT_FALSE(large->strip()->isStretched());
    compact->stretch(true);
    EXPECT_FALSE(compact->backgroundOP->isHidden());
    EXPECT_TRUE(compact->backgroundS->isHidden());
    // The strip is selected: the Multi Common marks stay hidden.
    EXPECT_TRUE(compact->selectOP->isHidden() && compact->selectS->isHidden());

    // One background item with its picture for multi mode and for voice mode; the item stays the
    // same object and only its picture is exchanged.
    struct Case {
        CExpress* item;
        const char* multi;
        const char* voice;
    };
    const Case cases[] = {
        {compact->backgroundOP, ":/img/mixer/hurv_bak_adpnet_mix_op.png", ":/img/mixer/hurv_bak_voi_adpnet_mix_op.png"},
        {compact->backgroundS, ":/img/mixer/hurv_bak_adpnet_mix_s.png", ":/img/mixer/hurv_bak_voi_adpnet_mix_s.png"},
        {large->backgroundL, ":/img/mixer/hurv_bak_adpnet_mix_l.png", ":/img/mixer/hurv_bak_voi_adpnet_mix_l.png"},
        {large->backgroundM, ":/img/mixer/hurv_bak_adpnet_mix_m.png", ":/img/mixer/hurv_bak_voi_adpnet_mix_m.png"},
    };
    // Fixes the multi pictures as the starting point. The same loop runs again after voice mode,
    // which shows that the swap is undone.
    for (const Case& c : cases)
        EXPECT_TRUE(samePicture(c.item, c.multi)) << c.multi;
    write(QStringLiteral("00kEditorState/kMode"), 0);
    // Mode 0 is voice mode and 1 multi mode. The window follows the write only as events are
    // handled, so the test waits for it and stops if it never does; otherwise the pictures would
    // be judged in the old mode.
    ASSERT_TRUE(pumpUntil([&] { return window->isVoiceMode(); }));
    // All four items are checked, including backgroundL and backgroundS, which are hidden at the
    // present widths, so a later stretch() already finds the picture of the right mode.
    for (const Case& c : cases)
        EXPECT_TRUE(samePicture(c.item, c.voice)) << c.voice;
    EXPECT_TRUE(large->isVoiceMode());
    // The input strip has no insertion switch in voice mode.
    EXPECT_TRUE(large->strip()->buttonInsertion->isHidden());
    write(QStringLiteral("00kEditorState/kMode"), 1);
    ASSERT_TRUE(pumpUntil([&] { return !window->isVoiceMode(); }));
    for (const Case& c : cases)
        EXPECT_TRUE(samePicture(c.item, c.multi)) << c.multi;
}

TEST_F(InputMixer, MixingCompareLeavesTheTabButtonAndBothSelectButtonsFree)
{
    ASSERT_TRUE(bringUpOffline());
    window->selectADpNETTab(false);
    MixerADpNETL* large = window->mixerInputL();
    large->multiCompareMode(true);
    const QLabel* overlay = large->compareOverlay();
    EXPECT_FALSE(overlay->isHidden());
    // The panel's background is 522 high. Leaving out the bottom 15 gives 507, which keeps the row
    // with the tab button open.
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 805, 507));
    EXPECT_FALSE(overlay->geometry().intersects(large->selectPart->geometry()));
    for (CMixerPartSelect* button : {large->multiCommonButton(), large->inputPartButton(0)}) {
        EXPECT_TRUE(button->isCompareMode());
        // childAt() returns the topmost child at a point, so getting the button back proves that
        // it lies above the veil. The clicks further down cannot prove that, because QTest hands
        // them straight to the widget it is given.
        EXPECT_EQ(large->childAt(button->geometry().center()), button);
    }
    // The slider's geometry is relative to frameMultiCommon, so the frame's position is added to
    // reach panel coordinates. Any answer but the slider means that it is covered.
    EXPECT_NE(large->childAt(large->sliderLevel->geometry().center() + large->frameMultiCommon->pos()),
              large->sliderLevel);

    click(large->multiCommonButton());
    settle();
    EXPECT_EQ(window->selectionKind(), 0);
    click(large->inputPartButton(0));
    settle();
    EXPECT_EQ(window->selectionKind(), 2);
    // Keys on the covered controls are swallowed.
    const int level = large->sliderLevel->value();
    // The key is also sent straight to the slider, past a veil that merely lies over it, so an
    // unchanged level shows that keys are held back separately from the mouse.
    QTest::keyClick(large->sliderLevel, Qt::Key_Up);
    EXPECT_EQ(large->sliderLevel->value(), level);

    large->multiCompareMode(false);
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_FALSE(large->multiCommonButton()->isCompareMode());
    EXPECT_FALSE(large->inputPartButton(0)->isCompareMode());
}

} // namespace
