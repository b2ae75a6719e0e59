// The input-part mixer's strips on a real window over a factory-made
// memory: forms, the sends' rule, width looks, selection and voice mode.
#include "tests/support/PageHarness.h"

#include "tests/support/FormTable.h"

#include "addons/maineditor/mixer/MixerADpNETBar.h"

#include <gtest/gtest.h>

namespace {

using PageTesting::PageHarness;
using TirnTesting::formTable;
using TirnTesting::FormTableRow;

class InputStrip : public PageHarness {
protected:
    void TearDown() override
    {
        // The strips were built on the window and go before the base class takes it down. The
        // QPointers are null if a test stopped before makeStrips() or if a strip has already been
        // destroyed, and deleting null does nothing.
        delete compact;
        delete large;
        PageHarness::TearDown();
    }
    // Needs the window and memory from bringUpOffline(). Each strip is bound, attached and given
    // input part 0 in that order, and settle() lets the values arrive before a test reads them.
    void makeStrips()
    {
        compact = new MixerADpNETSBar(window.get(), window.get(), 2, 70);
        large = new MixerADpNETLBar(window.get(), window.get(), 2, 70);
        memory->bindWidgetTree(compact, 0, -1, -1);
        memory->bindWidgetTree(large, 0, -1, -1);
        compact->attachMemAPI(memory);
        large->attachMemAPI(memory);
        compact->setPart(0);
        large->setPart(0);
        compact->show();
        large->show();
        settle();
    }
    // Not the opposite of sendsHidden(): with one dial shown and the other hidden both return
    // false, so a pair that switches only by half fails whichever check is used.
    bool sendsShown() const { return !large->dialChorusSend->isHidden() && !large->dialReverbSend->isHidden(); }
    bool sendsHidden() const { return large->dialChorusSend->isHidden() && large->dialReverbSend->isHidden(); }

    QPointer<MixerADpNETSBar> compact;
    QPointer<MixerADpNETLBar> large;
};

TEST_F(InputStrip, FormsAsTables)
{
    ASSERT_TRUE(bringUpOffline());
    makeStrips();
    // The address prefix shared by the bound controls of both strips; the frames have an empty
    // address.
    const QString a = QStringLiteral("FEkMultiAudioInputPartParam8/");
    const QList<FormTableRow> small = {
        {"selectOP", "CExpress", "MixerADpNETSBar", "", {0, 0, 801, 27}},
        {"selectS", "CExpress", "MixerADpNETSBar", "", {0, 0, 286, 27}},
        {"dialPan", "CPopupDial", "MixerADpNETSBar", a + "kPan", {173, 2, 23, 23}},
        {"sliderLevel", "CFader", "MixerADpNETSBar", a + "kVolume", {201, 7, 54, 15}},
        {"textLevel", "CTextSlider", "MixerADpNETSBar", a + "kVolume", {252, 11, 25, 10}},
    };
    // Comparing whole lists also catches an extra, missing or reordered row, not just a wrong
    // value.
    EXPECT_EQ(formTable(*compact), small);
    const QList<FormTableRow> full = {
        {"selectL", "CExpress", "MixerADpNETLBar", "", {0, 0, 801, 27}},
        {"selectM", "CExpress", "MixerADpNETLBar", "", {0, 0, 489, 27}},
        {"buttonInsertion", "COnOffButton", "MixerADpNETLBar", a + "kInsertionSwitch", {425, 10, 28, 11}},
        {"dialChorusSend", "CPopupDial", "MixerADpNETLBar", a + "kChorusSend", {464, 2, 23, 23}},
        {"dialReverbSend", "CPopupDial", "MixerADpNETLBar", a + "kReverbSend", {490, 2, 23, 23}},
        {"dialPan", "CPopupDial", "MixerADpNETLBar", a + "kPan", {521, 2, 23, 23}},
        {"sliderLevel", "CFader", "MixerADpNETLBar", a + "kVolume", {549, 7, 54, 15}},
        {"textLevel", "CTextSlider", "MixerADpNETLBar", a + "kVolume", {600, 11, 25, 10}},
    };
    EXPECT_EQ(formTable(*large), full);
    const QString folder = QStringLiteral(TIRN_SOURCE_DIR "/addons/maineditor/mixer/");
    // Fresh strips without parent, binding or part are compared with the form files, so nothing
    // that makeStrips() or the memory has changed enters the result.
    MixerADpNETSBar freshCompact(nullptr, window.get(), 0, 0);
    MixerADpNETLBar freshLarge(nullptr, window.get(), 0, 0);
    // The faults are joined into one string, so a failure prints them all; an empty string means
    // there were none.
    EXPECT_EQ(TirnTesting::formPictureFaults(freshCompact, folder + "MixerADpNETSBar.ui").join(' ').toStdString(), "");
    EXPECT_EQ(TirnTesting::formPictureFaults(freshLarge, folder + "MixerADpNETLBar.ui").join(' ').toStdString(), "");
}

TEST_F(InputStrip, TheSendsFollowOnlineStateAudioConnectionAndInsertion)
{
    ASSERT_TRUE(bringUpOffline());
    makeStrips();
    struct Case {
        int online, connection, connectType, insertion;
        bool shown;
    };
    // In these rows online 0 or 1 shows the sends whatever else is set, as {1, 1, 3, 1} does. With
    // online 2, connections 0 and 1 hide them, and connection 2 shows them unless connectType 3
    // meets insertion 1: {2, 2, 3, 0} shows, {2, 2, 3, 1} hides.
    const Case cases[] = {
        {0, 0, 0, 0, true}, {1, 1, 3, 1, true}, {2, 0, 0, 0, false}, {2, 1, 0, 0, false},
        {2, 2, 0, 1, true}, {2, 2, 3, 0, true}, {2, 2, 3, 1, false},
    };
    for (const Case& c : cases) {
        // All four inputs are written in every round, so no row depends on what the one before it
        // left.
        write(QStringLiteral("00kEditorState/kOnline"), c.online);
        write(QStringLiteral("00kSystemParam8/kAudioConnectionMode"), c.connection);
        write(QStringLiteral("00kVoiceInsertionParam8/kConnectType"), c.connectType);
        write(QStringLiteral("00kMultiPartParam8/kInsertionSwitch"), c.insertion);
        settle();
        const std::string name = std::to_string(c.online) + "/" + std::to_string(c.connection) + "/" +
                                 std::to_string(c.connectType) + "/" + std::to_string(c.insertion);
        // sendsAllowed() is the rule's result apart from the width; the next check reads what the
        // dials make of it.
        EXPECT_EQ(large->sendsAllowed(), c.shown) << name;
        EXPECT_EQ(c.shown ? sendsShown() : sendsHidden(), true) << name;
        // The medium look hides them whatever the rule gives; the full look
        // brings back the stored result.
        large->stretch(false);
        EXPECT_TRUE(sendsHidden()) << name;
        large->stretch(true);
        EXPECT_EQ(c.shown ? sendsShown() : sendsHidden(), true) << name;
    }
}

TEST_F(InputStrip, WidthLooksSelectionAndVoiceMode)
{
    ASSERT_TRUE(bringUpOffline());
    makeStrips();
    large->stretch(false);
    // selectM is 489 wide, and these three start beyond it, at 521, 549 and 600. buttonInsertion
    // ends at 453 and therefore stays.
    for (QWidget* control : {static_cast<QWidget*>(large->dialPan), static_cast<QWidget*>(large->sliderLevel),
                             static_cast<QWidget*>(large->textLevel)})
        EXPECT_TRUE(control->isHidden());
    EXPECT_TRUE(sendsHidden());
    EXPECT_FALSE(large->buttonInsertion->isHidden());
    // Not selected: no frame; the next select shows the stored width's.
    EXPECT_TRUE(large->selectL->isHidden() && large->selectM->isHidden());
    large->select(true);
    EXPECT_FALSE(large->selectM->isHidden());
    EXPECT_TRUE(large->selectL->isHidden());
    large->stretch(true);
    // The strip is still selected, so the change of width has to swap the frames at once, without
    // another select().
    EXPECT_FALSE(large->selectL->isHidden());
    EXPECT_TRUE(large->selectM->isHidden());

    large->voiceMode(true);
    EXPECT_TRUE(large->buttonInsertion->isHidden());
    large->voiceMode(false);
    EXPECT_FALSE(large->buttonInsertion->isHidden());

    // The compact strip has no watchers: pan and level always show.
    compact->stretch(true);
    compact->stretch(false);
    EXPECT_FALSE(compact->dialPan->isHidden());
    EXPECT_FALSE(compact->sliderLevel->isHidden());
    EXPECT_FALSE(compact->textLevel->isHidden());
    compact->select(true);
    // The last stretch(false) left the narrow width stored, so selectS is the frame to light.
    EXPECT_FALSE(compact->selectS->isHidden());
    compact->select(false);
    EXPECT_TRUE(compact->selectS->isHidden() && compact->selectOP->isHidden());
}

TEST_F(InputStrip, TheLevelIsBoundToTheInputPart)
{
    ASSERT_TRUE(bringUpOffline());
    makeStrips();
    const QString volume = QStringLiteral("FEkMultiAudioInputPartParam8/kVolume");
    write(volume, 77);
    settle();
    // A single write has to reach both strips, read here from the slider of one and the text of
    // the other.
    EXPECT_EQ(compact->sliderLevel->value(), 77);
    EXPECT_EQ(large->textLevel->value(), 77);
}

} // namespace
