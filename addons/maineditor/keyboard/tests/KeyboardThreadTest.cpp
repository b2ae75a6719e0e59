// Notes the core reports on its receive thread while the main editor
// window, and with it the keyboard panel holding a played key, closes, or
// while the panel hides under a key held with the mouse.

#include "tests/support/online/OnlineRig.h"

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/keyboard/Keyboard.h"
#include "core/memory/N4VIMemAPI.h"
#include "widgets/CKeyboard.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using OnlineTesting::OnlineRig;

// The application goes when the tests end, before the program's static
// objects: the input device of the mouse events cannot outlive its platform.
class ApplicationEnd final : public ::testing::Environment {
public:
    // Runs after the last test of the program. Deleting a null instance does nothing, so it holds
    // even if the application is already gone.
    void TearDown() override { delete QApplication::instance(); }
};

class KeyboardThreads : public OnlineRig {
protected:
    static void SetUpTestSuite()
    {
        if (QApplication::instance() == nullptr) {
            // QApplication keeps references to argc and argv for its whole life, so these are
            // static; locals would dangle once this function returned.
            static int argc = 1;
            static char name[] = "keyboard_thread_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
            ::testing::AddGlobalTestEnvironment(new ApplicationEnd);
        }
        OnlineRig::SetUpTestSuite();
    }
    // The window is attached to the rig's memory, so it has to go before the rig is torn down.
    // Both tests reset it themselves; this reset covers an assertion that returns early, and on an
    // empty pointer it does nothing.
    void TearDown() override
    {
        window.reset();
        OnlineRig::TearDown();
    }
    std::unique_ptr<MainEditorIEditorExtensions> window;
};

// The check is that the process survives: nothing is asserted after the burst starts. A fatal
// assertion there would return with the thread still joinable, and its destructor would then end
// the program.
TEST_F(KeyboardThreads, NotesArrivingWhileThePanelClosesTouchNothingGone)
{
    ASSERT_TRUE(bringUp() && pumpUntil([&] { return online() >= 1; })) << describe();
    window =
        std::make_unique<MainEditorIEditorExtensions>(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags());
    ASSERT_EQ(window->attach(memory), 0);
    window->selectMultiPart(0, true, false);
    ASSERT_TRUE(window->keyboard()->midiMonitorSw->isChecked());
    window->keyboard()->keyboardOn(60, 90);
    ASSERT_TRUE(window->keyboard()->isKeyHeld());
    std::atomic<bool> playing{true};
    // Plays the part of the receive thread, sending an on and an off for each note from 21 to 108
    // and then starting again at 21.
    std::thread burst([&] {
        int note = 21;
        while (playing.load()) {
            memory->dispatchNoteOn(0, note, 100);
            memory->dispatchNoteOff(0, note, 0);
            note = note == 108 ? 21 : note + 1;
        }
    });
    // Runs the event loop for 20 ms, so the panel handles notes before it is destroyed in the
    // middle of the burst.
    QTest::qWait(20);
    window.reset();
    QCoreApplication::processEvents();
    // Must come before the join, since the thread leaves its loop only on this flag.
    playing = false;
    burst.join();
    QCoreApplication::processEvents();
}

TEST_F(KeyboardThreads, AMouseNoteEndsOnceWhileTheMonitorLightsNotesFromTheReceiveThread)
{
    ASSERT_TRUE(bringUp() && pumpUntil([&] { return online() >= 1; })) << describe();
    window =
        std::make_unique<MainEditorIEditorExtensions>(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags());
    ASSERT_EQ(window->attach(memory), 0);
    window->selectMultiPart(0, true, false);
    window->show();
    QCoreApplication::processEvents();
    Keyboard* panel = window->keyboard();
    CKeyboard* strip = panel->keyboardInstrument;
    ASSERT_TRUE(panel->midiMonitorSw->isChecked());
    QSignalSpy offs(strip, &CKeyboard::keyOff);
    // Middle C's lower key half: its octave starts at (5 - 1) * 91 - 5 * 13.
    const QPoint middleC(305, 40);
    // The octave starts at 4 * 91 - 65 = 299, so x = 305 presses 6 pixels into it.
    QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, middleC);
    ASSERT_TRUE(panel->isKeyHeld());
    std::atomic<bool> playing{true};
    std::thread burst([&] {
        int note = 21;
        while (playing.load()) {
            memory->dispatchNoteOn(0, note, 100);
            memory->dispatchNoteOff(0, note, 0);
            note = note == 108 ? 21 : note + 1;
        }
    });
    QTest::qWait(20);
    // Hiding has to end the held note itself, as the mouse button is still down: one keyOff now,
    // and none from the later release.
    panel->hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel->isKeyHeld());
    EXPECT_EQ(offs.count(), 1);
    QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, middleC);
    EXPECT_EQ(offs.count(), 1) << "the release sends nothing more";
    window.reset();
    QCoreApplication::processEvents();
    playing = false;
    burst.join();
    QCoreApplication::processEvents();
}

} // namespace
