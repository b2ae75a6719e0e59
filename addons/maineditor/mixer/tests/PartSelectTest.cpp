// The part-select button: its lamp fed from another thread, the lamp
// requests of a button that is gone, its compare look and the strip's click
// band.
#include "tests/support/PageHarness.h"

#include "addons/maineditor/mixer/CMixerPartSelect.h"
#include "widgets/COnOffButton.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using PageTesting::PageHarness;

const QString kImage = QStringLiteral(":/img/mixer/hurv_nsw_mixr_select_s.png");

class PartSelect : public PageHarness {
protected:
    // Runs the reports on a thread of their own, as the receive path does.
    static void fromWorker(CMixerPartSelect& button, std::initializer_list<bool> notes)
    {
        std::thread worker([&] {
            for (bool on : notes)
                button.setNoteOn(on);
        });
        worker.join();
    }
};

TEST_F(PartSelect, TakesTheImagesWidthAndHalfItsHeight)
{
    QWidget parent;
    CMixerPartSelect button(&parent, nullptr, QStringLiteral("5"), kImage, 3, 184);
    EXPECT_EQ(button.geometry(), QRect(3, 184, 20, 15));
    EXPECT_EQ(button.onTrigger(), CRadioButton::buttonPush);
    EXPECT_FALSE(button.isLampOn());
    EXPECT_FALSE(button.hasEditMark());
}

TEST_F(PartSelect, ThreeNotesFromAWorkerLightTheLampOnceAndItGoesOutAfterTheLast)
{
    QWidget parent;
    CMixerPartSelect button(&parent, nullptr, QStringLiteral("1"), kImage, 0, 0);
    QSignalSpy lit(&button, &CMixerPartSelect::updateNoteState);
    fromWorker(button, {true, true, true});
    EXPECT_TRUE(button.isLampOn());
    EXPECT_EQ(button.heldNotes(), 3);
    fromWorker(button, {false, false});
    EXPECT_EQ(button.heldNotes(), 1);
    settle();
    EXPECT_FALSE(button.isLedOffTimerActive());
    EXPECT_TRUE(button.isLampOn());
    fromWorker(button, {false});
    // The restart reaches the GUI thread, then the timer puts the lamp out.
    QTRY_VERIFY(button.isLedOffTimerActive() || !button.isLampOn());
    QTRY_VERIFY_WITH_TIMEOUT(!button.isLampOn(), 2000);
    EXPECT_EQ(button.heldNotes(), 0);
    EXPECT_EQ(lit.count(), 1);
}

TEST_F(PartSelect, ANoteOnSoonAfterTheLastNoteOffKeepsTheLampLit)
{
    QWidget parent;
    CMixerPartSelect button(&parent, nullptr, QStringLiteral("1"), kImage, 0, 0);
    fromWorker(button, {true, false, true});
    // The restart and then the stop arrive in order: no timer is left.
    settle();
    EXPECT_FALSE(button.isLedOffTimerActive());
    EXPECT_TRUE(button.isLampOn());
    EXPECT_EQ(button.heldNotes(), 1);

    // On the GUI thread the same happens at once.
    button.setNoteOn(false);
    EXPECT_TRUE(button.isLedOffTimerActive());
    button.setNoteOn(true);
    EXPECT_FALSE(button.isLedOffTimerActive());
    EXPECT_TRUE(button.isLampOn());
}

TEST_F(PartSelect, ANoteOffWithNothingHeldKeepsTheCountAtZero)
{
    QWidget parent;
    CMixerPartSelect button(&parent, nullptr, QStringLiteral("1"), kImage, 0, 0);
    button.setNoteOn(false);
    EXPECT_EQ(button.heldNotes(), 0);
    EXPECT_TRUE(button.isLedOffTimerActive());
    button.setNoteOn(true);
    button.clearNoteState();
    EXPECT_FALSE(button.isLampOn());
    EXPECT_EQ(button.heldNotes(), 0);
}

TEST_F(PartSelect, ALampRequestForADestroyedButtonTouchesNothing)
{
    QWidget parent;
    auto* button = new CMixerPartSelect(&parent, nullptr, QStringLiteral("1"), kImage, 0, 0);
    fromWorker(*button, {true, false});
    delete button;
    // The posted stop and restart arrive after the button is gone.
    settle();
    SUCCEED();
}

TEST_F(PartSelect, CompareModeDrawsTheButtonsOwnImageOnce)
{
    QWidget parent;
    CMixerPartSelect button(&parent, nullptr, QStringLiteral("1"), kImage, 0, 0);
    button.compareMode(true);
    EXPECT_TRUE(button.isCompareMode());
    EXPECT_EQ(button.nSubImages(), 2);
    EXPECT_FALSE(button.combinedImage().isNull());
    button.compareMode(true);
    EXPECT_EQ(button.nSubImages(), 2);
    button.compareMode(false);
    EXPECT_EQ(button.nSubImages(), 0);
    EXPECT_TRUE(button.combinedImage().isNull());
}

TEST_F(PartSelect, EditMarkKinds)
{
    QWidget parent;
    CMixerPartSelect button(&parent, nullptr, QStringLiteral("1"), kImage, 0, 0);
    for (const auto& [kind, marked] : {std::pair{0, true}, {1, true}, {2, false}, {-1, false}}) {
        button.setEditMarkKind(kind);
        EXPECT_EQ(button.hasEditMark(), marked) << kind;
    }
    // A flag without a mark draws nothing and does not fail.
    button.setEditFlag();
    EXPECT_TRUE(button.editFlag());
    EXPECT_FALSE(button.grab().isNull());
}

TEST_F(PartSelect, AClickInTheStripsBottomBandChecksAndFocusesTheButton)
{
    QWidget strip;
    strip.resize(801, 27);
    CMixerPartSelect button(&strip, &strip, QStringLiteral("3"), kImage, 3, 6);
    auto* band = strip.findChild<COnOffButton*>();
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->geometry(), QRect(0, 5, 801, 22));
    strip.show();
    strip.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&strip));
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mousePress(band, Qt::LeftButton, Qt::NoModifier, QPoint(400, 20));
    QTest::mouseRelease(band, Qt::LeftButton, Qt::NoModifier, QPoint(400, 20));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(button.isChecked());
    EXPECT_TRUE(button.hasFocus());
}

} // namespace
