// Notes the core reports on its receive thread while the main editor
// window, and with it the keyboard panel holding a played key, closes.

#include "tests/support/online/OnlineRig.h"

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/keyboard/Keyboard.h"
#include "core/memory/N4VIMemAPI.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using OnlineTesting::OnlineRig;

class KeyboardThreads : public OnlineRig {
protected:
    void TearDown() override
    {
        window.reset();
        OnlineRig::TearDown();
    }
    std::unique_ptr<MainEditorIEditorExtensions> window;
};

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
    std::thread burst([&] {
        int note = 21;
        while (playing.load()) {
            memory->dispatchNoteOn(0, note, 100);
            memory->dispatchNoteOff(0, note, 0);
            note = note == 108 ? 21 : note + 1;
        }
    });
    QTest::qWait(20);
    window.reset();
    QCoreApplication::processEvents();
    playing = false;
    burst.join();
    QCoreApplication::processEvents();
}

} // namespace
