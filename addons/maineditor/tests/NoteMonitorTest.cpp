// Notes the virtual instrument plays, as the main editor window's note
// table records them, and the core's note callbacks against a window that
// closes while notes arrive.
#include "tests/support/online/OnlineRig.h"

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/N4VQObject.h"
#include "platform/memapi/IMemAPI.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using OnlineTesting::OnlineRig;

// The core calls the window's note callback before it emits noteOn, so a
// slot connected once the window shows a note can still be called for that
// note, with nothing but Qt's own uninstrumented atomics between the connect
// and the call: the counting slot captures nothing and counts one key.
std::atomic<int> g_notesReceived{0};

class NoteMonitor : public OnlineRig {
protected:
    void TearDown() override
    {
        window.reset();
        OnlineRig::TearDown();
    }
    bool start()
    {
        if (!bringUp() || !pumpUntil([&] { return online() >= 1; }))
            return false;
        window =
            std::make_unique<MainEditorIEditorExtensions>(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags());
        if (window->attach(memory) != 0)
            return false;
        window->setNoteMonitor(true);
        return true;
    }
    void set(const QString& name, int value, int index = 0)
    {
        IMemAPI::TCompleteAddress parsed;
        ASSERT_EQ(memory->MAPI_parse(parsed, &name), 0);
        const IMemAPI::TSingleAddress at = parsed.variants.first();
        const int channel = at.channel >= 0 ? at.channel : index;
        memory->MAPI_setIndParam(at.block, at.param, static_cast<std::int16_t>(channel), value,
                                 memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    }
    int keyEntry(int note) const
    {
        return window->noteTable()[static_cast<std::size_t>(MainEditorIEditorExtensions::kFirstKeyEntry + note -
                                                            MainEditorIEditorExtensions::kLowestNote)];
    }
    void play(int channel, int note, int velocity)
    {
        instrument.playNote(static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(note),
                            static_cast<std::uint8_t>(velocity));
    }

    std::unique_ptr<MainEditorIEditorExtensions> window;
    QObject noteCounter;
};

TEST_F(NoteMonitor, NotesLightTheTableWithinTheKeyboardsRange)
{
    ASSERT_TRUE(start()) << describe();
    // Part 0 listens on channel 3 and is the current part; part 5 on 4.
    set(QStringLiteral("FEkMultiPartParam8/kReceiveChannel"), 3, 0);
    set(QStringLiteral("FEkMultiPartParam8/kReceiveChannel"), 4, 5);
    window->selectMultiPart(0, true, false);

    for (int note : {20, 109})
        play(3, note, 100);
    play(3, 21, 100);
    ASSERT_TRUE(pumpUntil([&] { return keyEntry(21) == 3; })) << describe();
    EXPECT_EQ(window->noteTable()[0], 3);
    for (int index = MainEditorIEditorExtensions::kFirstKeyEntry; index < MainEditorIEditorExtensions::kNoteTableSize;
         ++index) {
        if (index != MainEditorIEditorExtensions::kFirstKeyEntry) {
            EXPECT_EQ(window->noteTable()[static_cast<std::size_t>(index)], -1) << "20 and 109 change nothing";
        }
    }
    play(3, 108, 100);
    ASSERT_TRUE(pumpUntil([&] { return keyEntry(108) == 3; })) << describe();

    // Part 5 is not shown on the keyboard: its lamp only.
    play(4, 60, 100);
    ASSERT_TRUE(pumpUntil([&] { return window->noteTable()[5] == 4; })) << describe();
    EXPECT_EQ(keyEntry(60), -1);

    // Velocity 0 is a note-off: nothing entered.
    play(3, 61, 0);
    play(3, 62, 100);
    ASSERT_TRUE(pumpUntil([&] { return keyEntry(62) == 3; }));
    EXPECT_EQ(keyEntry(61), -1);

    // Monitoring off: no more note-ons reach the window.
    window->setNoteMonitor(false);
    // The core tells of every note it received, on its receive thread (the
    // counting object lives until the receive thread is gone).
    g_notesReceived = 0;
    QObject::connect(
        qobject_cast<N4VQObject*>(memory->MAPI_qself()), &N4VQObject::noteOn, &noteCounter,
        [](int, int key, int) {
            if (key == 63)
                ++g_notesReceived;
        },
        Qt::DirectConnection);
    play(3, 63, 100);
    ASSERT_TRUE(pumpUntil([&] { return g_notesReceived.load() > 0; })) << "the core has the note";
    window->setNoteMonitor(true);
    play(3, 64, 100);
    ASSERT_TRUE(pumpUntil([&] { return keyEntry(64) == 3; }));
    EXPECT_EQ(keyEntry(63), -1);
}

TEST_F(NoteMonitor, VoiceModeWithBasicChannelSixteenTakesAnyChannel)
{
    ASSERT_TRUE(start()) << describe();
    set(QStringLiteral("00kSystemParam8/kBasicReceiveChannel"), 16);
    set(QStringLiteral("00kEditorState/kMode"), 0);
    ASSERT_TRUE(pumpUntil([&] {
        window->updateMode();
        return window->isVoiceMode();
    }));
    for (int channel : {0, 9, 15}) {
        play(channel, 40 + channel, 90);
        ASSERT_TRUE(pumpUntil([&] { return keyEntry(40 + channel) == channel; })) << channel;
        EXPECT_EQ(window->noteTable()[MainEditorIEditorExtensions::kVoiceNoteEntry], channel);
    }

    // A single basic channel: other channels pass by.
    set(QStringLiteral("00kSystemParam8/kBasicReceiveChannel"), 2);
    play(5, 70, 90);
    play(2, 71, 90);
    ASSERT_TRUE(pumpUntil([&] { return keyEntry(71) == 2; }));
    EXPECT_EQ(keyEntry(70), -1);
}

// A callback held inside the receiver: the clear waits for it.
TEST_F(NoteMonitor, TheCoresClearWaitsForARunningCallback)
{
    ASSERT_TRUE(start()) << describe();
    static std::atomic<int> stage{0};
    stage = 0;
    QObject receiver;
    auto held = [](QObject*, int, int, int) {
        stage = 1;
        while (stage.load() == 1)
            std::this_thread::yield();
        stage = 3;
    };
    ASSERT_EQ(memory->setNoteOnCallback(held, &receiver), 0);
    std::thread receive([&] { memory->dispatchNoteOn(0, 60, 100); });
    while (stage.load() != 1)
        std::this_thread::yield();
    std::atomic<bool> cleared{false};
    std::thread clear([&] {
        memory->clearNoteOnCallback();
        cleared = true;
    });
    QTest::qWait(50);
    EXPECT_FALSE(cleared.load()) << "the callback is still inside its receiver";
    stage = 2;
    clear.join();
    receive.join();
    EXPECT_TRUE(cleared.load());
    EXPECT_EQ(stage.load(), 3);
}

TEST_F(NoteMonitor, TheWindowClosesDuringANoteBurst)
{
    ASSERT_TRUE(start()) << describe();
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
