// The keyboard panel playing and its own controls, in a real main editor
// window: notes reaching the instrument's port 1 (or the host), the note
// monitor's keys, drum keys selected and initialised, quick setups with
// their names, knob functions, controller sets, audio, MIDI thru and the
// hue commit.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/keyboard/Keyboard.h"
#include "core/memory/N4VQObject.h"
#include "modelservice/ModelServiceIMemAPI.h"
#include "platform/memapi/IPrefsQuery.h"
#include "tests/support/ContextMenuProbe.h"
#include "widgets/CKeyboard.h"
#include "widgets/COnOffButton.h"
#include "widgets/CTextSlider.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QSettings>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <vector>

namespace {

using PageTesting::PageHarness;
using Bytes = std::vector<std::uint8_t>;

// The same keys that playVelocity() reads. They are repeated here because KeyboardPlay.cpp keeps
// its own in an unnamed namespace, so a change must be made in both places.
constexpr int kFixedVelocityOn = 530;
constexpr int kFixedVelocity = 531;

// Adds to the page harness a view of what the instrument heard. Notes go from the panel through
// the memory to the virtual instrument, whose journal played() reads bit by bit; the other helpers
// set up names, voice types and modes through the same memory the window follows.
class KeyboardPlay : public PageHarness {
protected:
    Keyboard* panel() const { return window->keyboard(); }
    // The channel messages port 1 received since the last call.
    std::vector<Bytes> played()
    {
        std::vector<Bytes> out;
        const std::vector<vi::Entry> journal = instrument.journal();
        for (std::size_t i = m_seen; i < journal.size(); ++i) {
            const vi::Entry& entry = journal[i];
            // Keeps only channel messages that came in on the normal port, so parameter traffic
            // caused by a test's own writes doesn't mix with the notes.
            if (entry.dir == vi::Direction::In && entry.port == vi::VirtualInstrument::kNormalPort &&
                entry.parsed.kind == vi::Kind::Channel)
                out.push_back(entry.bytes);
        }
        // Moves past the entries that were filtered out as well, so each journal entry is looked
        // at once. A second call with nothing new returns an empty list.
        m_seen = journal.size();
        return out;
    }
    // Waits for count messages on port 1.
    std::vector<Bytes> awaitPlayed(std::size_t count)
    {
        std::vector<Bytes> got;
        // Collects over several polls, since a note-on and its note-off may arrive apart. If the
        // wait gives up, the messages that did come are returned and the comparison in the test
        // shows what is missing. Messages arriving after the count is reached are not seen, which
        // is why some tests settle and then check that played() is empty.
        pumpUntil([&] {
            for (Bytes& bytes : played())
                got.push_back(std::move(bytes));
            return got.size() >= count;
        });
        return got;
    }
    // Drops what the preparation of a step has played so far, so that the next awaitPlayed()
    // starts clean.
    void skipPlayed() { played(); }
    void setName(int setup, const QString& name)
    {
        // The string calls are on a separate interface, reached by a cross-cast from IMemAPI. A
        // failed ASSERT in this helper leaves only the helper; the calling test carries on.
        auto* names = dynamic_cast<ModelServiceIMemAPI*>(static_cast<IMemAPI*>(memory));
        ASSERT_NE(names, nullptr);
        // The same block rule as in the panel: setup index 1 is block 6, parameter 1.
        ASSERT_EQ(names->MAPI_setStringParam(static_cast<std::int16_t>(5 + setup), 1, 0, name), 0);
    }
    void setVoiceType(int part, int type)
    {
        // Type 0 is a normal voice, anything else a drum voice. The tests follow this with
        // setPart(0), so that the panel takes up the new type.
        memory->MAPI_setIndParam(48, 2, static_cast<std::int16_t>(part), type, memory->MAPI_dirtyAllFlags(nullptr),
                                 IMemAPI::ePostNotify);
    }
    // The editor mode (voice or multi) through the editor state, which the
    // window follows.
    void setMode(bool voice)
    {
        // Voice mode is written as 0 and multi as 1. The wait that follows matters, because the
        // window changes mode only after the report reaches it.
        ASSERT_TRUE(write(QStringLiteral("00kEditorState/kMode"), voice ? 0 : 1));
        ASSERT_TRUE(pumpUntil([&] { return window->isVoiceMode() == voice; })) << voice;
    }
    QPoint keyCentre(int note) const
    {
        // Prefers the lower rectangle of a key and falls back on the upper one if there is no
        // lower part. The result is in global coordinates, as canDrumInitialize() maps its point
        // back to the strip itself.
        QRect upper, lower;
        panel()->keyboardInstrument->getKeyRectangles(note, upper, lower);
        return panel()->keyboardInstrument->mapToGlobal((lower.isValid() ? lower : upper).center());
    }

    // Lives until the receive thread is gone.
    QObject m_noteCounter;
    // Counted up on the core's receive thread and read on the test's thread, hence atomic.
    std::atomic<int> m_notesReceived{0};

private:
    // Index of the first journal entry played() has not looked at yet.
    std::size_t m_seen = 0;
};

// Checks the bytes sent for each channel and velocity rule, first at the instrument's port, then
// at a host's MIDI output, and last when the window goes away with a key down.
TEST_F(KeyboardPlay, KeysPlayOnTheChannelTheRuleGivesWithOneHeldNote)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    Keyboard* k = panel();
    const QString receive = QStringLiteral("FEkMultiPartParam8/kReceiveChannel");
    // In multi mode the channel comes from the selected part, so part 0 is selected and given
    // channel 12, which makes the status bytes 0x9C and 0x8C.
    k->voiceMode(false);
    ASSERT_TRUE(write(QStringLiteral("00kEditorState/kSelectPart"), 0));
    ASSERT_TRUE(write(receive, 12, 0));
    skipPlayed();

    k->keyboardOn(60, 90);
    // The panel holds one note at a time, so this press first ends key 60. That release carries
    // the new key's velocity, 70 or 0x46, not the 90 the note began with.
    k->keyboardOn(64, 70);
    EXPECT_EQ(awaitPlayed(3), (std::vector<Bytes>{{0x9C, 0x3C, 0x5A}, {0x8C, 0x3C, 0x46}, {0x9C, 0x40, 0x46}}))
        << describe();
    // Velocity 0 is kept for a release; only a note-on is raised to 1.
    k->keyboardOff(64, 0);
    EXPECT_EQ(awaitPlayed(1), (std::vector<Bytes>{{0x8C, 0x40, 0x00}}));

    IPrefsQuery* prefs = memory->MAPI_prefs();
    ASSERT_NE(prefs, nullptr);
    // The cases run in order and build on each other. The part change case leaves part 2 selected
    // on channel 7, and the cases after it expect 0x97 and 0x87 without setting a channel.
    const struct {
        const char* name;
        std::function<void()> setup;
        std::function<void()> play;
        std::vector<Bytes> expected;
    } cases[] = {
        {"voice mode, basic channel 5",
         [&] {
             // Voice mode ignores the selected part and uses the basic channel: 0x90 with 5 gives
             // 0x95. Key 61 is 0x3D, velocity 100 is 0x64 and the release at 10 is 0x0A.
             k->voiceMode(true);
             write(QStringLiteral("00kSystemParam8/kBasicReceiveChannel"), 5);
         },
         [&] {
             k->keyboardOn(61, 100);
             k->keyboardOff(61, 10);
         },
         {{0x95, 0x3D, 0x64}, {0x85, 0x3D, 0x0A}}},
        {"multi mode, selected part 2 on channel 16",
         [&] {
             // Channel 16 lies beyond 0 to 15, so noteChannel() falls back to 0 and the status
             // byte is 0x90. Masking 16 would give the same byte here, so this case does not tell
             // the two apart.
             k->voiceMode(false);
             write(QStringLiteral("00kEditorState/kSelectPart"), 2);
             write(receive, 16, 2);
         },
         [&] {
             k->keyboardOn(62, 100);
             k->keyboardOff(62, 0);
         },
         {{0x90, 0x3E, 0x64}, {0x80, 0x3E, 0x00}}},
        {"a release after a part change keeps its note-on's channel",
         [&] {
             // The note starts on part 0's channel 3. Part 2, on channel 7, is selected before the
             // release, which must still go out as 0x83: on 0x87 the sounding note would never
             // end.
             write(QStringLiteral("00kEditorState/kSelectPart"), 0);
             write(receive, 3, 0);
             write(receive, 7, 2);
         },
         [&] {
             k->keyboardOn(63, 80);
             write(QStringLiteral("00kEditorState/kSelectPart"), 2);
             k->keyboardOff(63, 0);
         },
         {{0x93, 0x3F, 0x50}, {0x83, 0x3F, 0x00}}},
        {"a release with no held note goes where a note would go now",
         [] {},
         [&] { k->keyboardOff(65, 0); },
         {{0x87, 0x41, 0x00}}},
        {"fixed velocity 100",
         [&] {
             // A fixed velocity replaces the played one for releases too, so both messages carry
             // 100, or 0x64, and the 20 and the 5 are ignored.
             prefs->setValue(kFixedVelocityOn, 1);
             prefs->setValue(kFixedVelocity, 100);
         },
         [&] {
             k->keyboardOn(66, 20);
             k->keyboardOff(66, 5);
         },
         {{0x97, 0x42, 0x64}, {0x87, 0x42, 0x64}}},
        {"fixed velocity 0 still sounds",
         [&] { prefs->setValue(kFixedVelocity, 0); },
         [&] {
             // The fixed velocity is now 0. A note-on with 0 would act as a note-off, so it is
             // raised to 1, while the release may stay at 0.
             k->keyboardOn(67, 20);
             k->keyboardOff(67, 5);
         },
         {{0x97, 0x43, 0x01}, {0x87, 0x43, 0x00}}},
        {"fixed velocity 200 stays a data byte",
         [&] { prefs->setValue(kFixedVelocity, 200); },
         [&] {
             // 200 does not fit in a MIDI data byte and is held at 127, or 0x7F, for both
             // messages.
             k->keyboardOn(68, 20);
             k->keyboardOff(68, 5);
         },
         {{0x97, 0x44, 0x7F}, {0x87, 0x44, 0x7F}}},
    };
    for (const auto& c : cases) {
        // The order counts: the setup's writes must be settled and their traffic skipped before
        // playing, so that the list holds only this case's notes.
        c.setup();
        settle();
        skipPlayed();
        c.play();
        EXPECT_EQ(awaitPlayed(c.expected.size()), c.expected) << c.name;
    }
    // Back to played velocities, as the last part of the test expects 90, or 0x5A, again.
    prefs->setValue(kFixedVelocityOn, 0);

    // Inside another host the notes go to the host's MIDI output.
    connection.hostMode = 0;
    memory->setHostConnection(&connection);
    // The log may already hold entries from bringing the instrument up, so only those added from
    // here on are counted.
    const std::size_t before = connection.log().size();
    k->keyboardOn(70, 90);
    k->keyboardOff(70, 0);
    std::size_t toHost = 0;
    const std::vector<std::string> log = connection.log();
    for (std::size_t i = before; i < log.size(); ++i)
        toHost += log[i] == "sendMidiToHost" ? 1 : 0;
    // One entry for the note-on and one for the note-off.
    EXPECT_EQ(toHost, 2u);
    memory->setHostConnection(nullptr);
    settle();
    // Port 1 must have heard nothing of the two notes that went to the host.
    EXPECT_TRUE(played().empty());

    // A panel closed with a key held ends its note.
    k->keyboardOn(72, 90);
    EXPECT_EQ(awaitPlayed(1), (std::vector<Bytes>{{0x97, 0x48, 0x5A}}));
    // Destroys the window and its panel while the memory and the instrument live on, so the
    // note-off can still be sent and seen. It goes to channel 7 with velocity 0.
    window.reset();
    EXPECT_EQ(awaitPlayed(1), (std::vector<Bytes>{{0x87, 0x48, 0x00}}));
}

// Points on the panel's strip (notes 21 to 108, octave width 91, white keys
// 13 x 55, black keys 10 x 32): the lowest octave starts five white keys
// left of the strip, so middle C's octave starts at x (5 - 1) * 91 - 5 * 13
// = 299. Velocity is 127 / 31 * y, full from y 31 down.
constexpr QPoint kMiddleCLow{305, 40};
// At y 0 the velocity works out as 0, which shows how a press at the very top is handled.
constexpr QPoint kMiddleCTop{302, 0};
// Inside the black key, which is 32 high. The velocity is 127 / 31 * 15 = 61.4, cut to 61, or
// 0x3D.
constexpr QPoint kCSharpMiddle{311, 15};
// Middle D spans x 312 to 324, and y 40 is below the black keys, so only the white key can be hit.
constexpr QPoint kDLow{318, 40};
// The same x as the point for the black key below; only the height differs. At y 40 the black keys
// have ended and the white key 21 is hit, at y 10 it is key 22.
constexpr QPoint kLowestA{10, 40};
constexpr QPoint kLowestASharp{10, 10};

// Unlike the test above, which calls the panel directly, this one sends mouse events to the strip,
// so the strip's mapping from a point to key and velocity is covered as well.
TEST_F(KeyboardPlay, RealClicksOnTheStripPutTheirNotesOnTheWire)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    Keyboard* k = panel();
    CKeyboard* strip = k->keyboardInstrument;
    k->voiceMode(false);
    ASSERT_TRUE(write(QStringLiteral("00kEditorState/kSelectPart"), 0));
    // Channel 12 for part 0, hence 0x9C and 0x8C in every expected list.
    ASSERT_TRUE(write(QStringLiteral("FEkMultiPartParam8/kReceiveChannel"), 12, 0));
    const struct {
        const char* what;
        std::vector<QPoint> path;
        std::vector<Bytes> expected;
    } cases[] = {
        {"middle C low on its key, at full velocity", {kMiddleCLow}, {{0x9C, 0x3C, 0x7F}, {0x8C, 0x3C, 0x7F}}},
        {"C sharp halfway down", {kCSharpMiddle}, {{0x9C, 0x3D, 0x3D}, {0x8C, 0x3D, 0x3D}}},
        {"the top edge still sounds, released at 0", {kMiddleCTop}, {{0x9C, 0x3C, 0x01}, {0x8C, 0x3C, 0x00}}},
        {"the lowest key", {kLowestA}, {{0x9C, 0x15, 0x7F}, {0x8C, 0x15, 0x7F}}},
        {"the black key above it, a third down", {kLowestASharp}, {{0x9C, 0x16, 0x28}, {0x8C, 0x16, 0x28}}},
        {"a glissando from C to D",
         {kMiddleCLow, kDLow},
         {{0x9C, 0x3C, 0x7F}, {0x8C, 0x3C, 0x7F}, {0x9C, 0x3E, 0x7F}, {0x8C, 0x3E, 0x7F}}},
    };
    for (const auto& c : cases) {
        settle();
        skipPlayed();
        // The path is pressed at its first point, moved through the rest and released at the last.
        // A path of one point is a plain click.
        QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, c.path.front());
        for (std::size_t i = 1; i < c.path.size(); ++i)
            QTest::mouseMove(strip, c.path[i]);
        QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, c.path.back());
        // In the glissando C must end before D starts, since the panel holds one note. At the top
        // edge the velocity of 0 is raised to 1 for the note-on but stays 0 for the release.
        EXPECT_EQ(awaitPlayed(c.expected.size()), c.expected) << c.what;
        // The panel must also have forgotten the key; a key still marked as held would cause an
        // extra note-off at the next press.
        EXPECT_FALSE(k->isKeyHeld()) << c.what;
    }
}

// A mouse press can lose its release in many ways. Each one must send exactly one note-off, on the
// channel the note started on, and the mouse movements that come later must play nothing.
TEST_F(KeyboardPlay, ANoteHeldWithTheMouseEndsOnceWhenTheStripLosesIt)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    Keyboard* k = panel();
    CKeyboard* strip = k->keyboardInstrument;
    const QString receive = QStringLiteral("FEkMultiPartParam8/kReceiveChannel");
    setMode(false);
    window->selectMultiPart(0, true, false);
    window->activateWindow();
    // The cases with a dialog and a leave event depend on a window that really is active, so the
    // test stops here if it can't become so.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The window's own: they go with the window.
    auto* dialog = new QDialog(window.get());
    auto* menu = new QMenu(window.get());
    menu->addAction(QStringLiteral("Initialize"));
    // Each entry takes the strip away from the mouse and then puts things back, because all
    // entries run on the same window.
    const struct {
        const char* what;
        std::function<void()> take;
        std::function<void()> giveBack;
    } roads[] = {
        {"the panel hidden", [&] { k->hide(); }, [&] { k->show(); }},
        {"a dialog takes the window's focus",
         [&] {
             dialog->show();
             dialog->activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
         },
         [&] {
             dialog->hide();
             window->activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
         }},
        {"the part turns into a drum voice",
         [&] {
             // setPart(0) makes the panel take up the new type while the key is down; the way back
             // below restores a normal voice for the next entry.
             setVoiceType(0, 1);
             k->setPart(0);
         },
         [&] {
             setVoiceType(0, 0);
             k->setPart(0);
         }},
        {"a compare starts", [&] { k->compareMode(true); }, [&] { k->compareMode(false); }},
        // The instrument's mode switch, as the editor state carries it to
        // the window.
        {"the editor mode changes", [&] { setMode(true); }, [&] { setMode(false); }},
        // A click on another part's strip makes it the current part.
        {"another part becomes current", [&] { window->selectMultiPart(1, false, false); },
         [&] { window->selectMultiPart(0, false, false); }},
        {"a menu takes the mouse",
         [&] {
             // The popup opens over another key than the pressed one, while the mouse button is
             // still down.
             menu->popup(strip->mapToGlobal(kDLow));
             EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
         },
         [&] { menu->close(); }},
        {"the strip disabled", [&] { strip->setEnabled(false); }, [&] { strip->setEnabled(true); }},
        // The pointer leaves the window before the release (another
        // window took it): the window system tells the window, and Qt
        // passes the leave to the widget that had the mouse.
        {"the pointer leaves the window",
         [&] {
             // The leave event is sent to the window's handle, not to the strip, so that Qt's own
             // dispatch has to find the widget under the mouse.
             QEvent leave(QEvent::Leave);
             QCoreApplication::sendEvent(window->windowHandle(), &leave);
         },
         [] {}},
    };
    for (const auto& road : roads) {
        // Every round ends with the part on channel 3, so the channel is set to 12 again before
        // the next press.
        ASSERT_TRUE(write(receive, 12, 0));
        settle();
        skipPlayed();
        // The pointer comes from the window's corner over the key through
        // the window, as Qt learns which widget has the mouse, then
        // presses it.
        QTest::mouseMove(window->windowHandle(), QPoint(2, 2));
        // The move goes through the window's handle, so the point has to be given in the window's
        // coordinates rather than the strip's.
        QTest::mouseMove(window->windowHandle(), strip->mapTo(window.get(), kMiddleCLow));
        // A precondition of the leave case: Qt passes the leave on only to the widget it believes
        // is under the mouse.
        EXPECT_TRUE(strip->underMouse()) << road.what;
        QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, kMiddleCLow);
        EXPECT_EQ(awaitPlayed(1), (std::vector<Bytes>{{0x9C, 0x3C, 0x7F}})) << road.what;
        // The note ends on its own channel, whatever the part's is now.
        ASSERT_TRUE(write(receive, 3, 0));
        // The part is already on channel 3 at this point, so a release that looked the channel up
        // again would show as 0x83.
        road.take();
        settle();
        // The release carries the velocity of the press, 0x7F, on channel 12.
        EXPECT_EQ(awaitPlayed(1), (std::vector<Bytes>{{0x8C, 0x3C, 0x7F}})) << road.what;
        // -1 means the strip no longer has a key pressed by the mouse.
        EXPECT_EQ(strip->getMouseNoteState(), -1) << road.what;
        // The press is over: a move and the release play nothing.
        QTest::mouseMove(strip, kDLow);
        // The real release comes late, over another key. It must neither end the first note a
        // second time nor start or end D.
        QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, kDLow);
        settle();
        EXPECT_TRUE(played().empty()) << road.what;
        road.giveBack();
        settle();
    }

    // The window closed with the mouse on a key.
    ASSERT_TRUE(write(receive, 12, 0));
    settle();
    skipPlayed();
    // Both data bytes are 0x3D by coincidence: the key is 61, and the velocity at y 15 is 61 too.
    QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, kCSharpMiddle);
    EXPECT_EQ(awaitPlayed(1), (std::vector<Bytes>{{0x9C, 0x3D, 0x3D}}));
    window.reset();
    EXPECT_EQ(awaitPlayed(1), (std::vector<Bytes>{{0x8C, 0x3D, 0x3D}}));
    settle();
    // The strip and the panel could each end the note while they are destroyed, so the test makes
    // sure that only one of them does.
    EXPECT_TRUE(played().empty()) << "one note-off only";
}

// Notes from the instrument should light keys on the strip only while the monitor is on. Proving
// that nothing lights needs care with timing, since a note that has not arrived yet looks the same
// as one that was ignored.
TEST_F(KeyboardPlay, TheMonitorLightsTheInstrumentsNotesWhileItIsOn)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    Keyboard* k = panel();
    // Part 0 receives on channel 4, the channel all the notes below are played on.
    ASSERT_TRUE(write(QStringLiteral("FEkMultiPartParam8/kReceiveChannel"), 4, 0));
    window->selectMultiPart(0, true, false);
    settle();
    const auto lit = [&](int note) { return k->keyboardInstrument->getNoteOnOffArray().value(note); };

    instrument.playNote(4, 60, 100);
    ASSERT_TRUE(pumpUntil([&] { return lit(60); })) << describe();
    // Velocity 0 ends the note, so the key must go dark again.
    instrument.playNote(4, 60, 0);
    ASSERT_TRUE(pumpUntil([&] { return !lit(60); })) << describe();

    // Toggling the widget itself also covers its connection to changeMidiMoniterSwitch(), which
    // sets the info text checked next.
    k->midiMonitorSw->setChecked(false);
    EXPECT_EQ(window->infoText(k->midiMonitorSw), QStringLiteral("Midi Monitor\n  off"));
    // The core tells of every note it received, on its receive thread.
    QObject::connect(
        qobject_cast<N4VQObject*>(memory->MAPI_qself()), &N4VQObject::noteOn, &m_noteCounter,
        [this](int, int, int) { ++m_notesReceived; }, Qt::DirectConnection);
    instrument.playNote(4, 62, 100);
    instrument.playNote(4, 60, 100);
    // Waits until the core has received both notes. Without this the check could pass merely
    // because they were still on their way.
    ASSERT_TRUE(pumpUntil([&] { return m_notesReceived.load() >= 2; })) << "the core has both notes";
    // Gives the window time to handle whatever the two notes have queued for it, while the monitor
    // is still off.
    settle();
    // Nothing lit; a note played after the monitor came back lights.
    k->midiMonitorSw->setChecked(true);
    instrument.playNote(4, 64, 100);
    // Note 64 was played last, so once it is lit the two earlier notes have had their chance, and
    // the checks below are not made too early.
    ASSERT_TRUE(pumpUntil([&] { return lit(64); })) << describe();
    EXPECT_FALSE(lit(62));
    EXPECT_FALSE(lit(60));
}

// Follows a drum key from the question whether it can be initialised, through the selection that
// question makes, to the menu entry and its effect on one key only.
TEST_F(KeyboardPlay, ADrumKeyIsSelectedFromItsMenuAndInitialisedAlone)
{
    ASSERT_TRUE(bringUpOffline());
    Keyboard* k = panel();
    settle();
    // The position is over a real key; it is refused only because the voice is not a drum voice.
    EXPECT_FALSE(k->canDrumInitialize(keyCentre(38))) << "a normal voice has no drum keys";

    setVoiceType(0, 1);
    k->setPart(0);
    settle();
    ASSERT_TRUE(k->isDrumVoice());
    // More than a question: on success the panel also selects the key under the point. Note 38 is
    // drum key 14, and the next two checks look for that in the editor state and on the strip.
    EXPECT_TRUE(k->canDrumInitialize(keyCentre(38)));
    EXPECT_EQ(value(QStringLiteral("00kEditorState/kSelectElement")), 14);
    EXPECT_EQ(k->keyboardInstrument->convertNoteToElement(k->keyboardInstrument->getSelectElementValue()), 14);
    // A refused key returns before the selection is made.
    EXPECT_FALSE(k->canDrumInitialize(keyCentre(100))) << "beyond the drum keys";
    // The same question through the window, which leaves key 14 selected for what follows.
    EXPECT_TRUE(window->canDrumInitialize(keyCentre(38)));

    // Key 14's edit goes back to the initial voice's level; key 15 and the
    // untouched key 13 keep theirs.
    const QString level = QStringLiteral("FCkVoiceElementParam8/kElementLevel");
    // Key 13 is never written, so its value is remembered here for the comparison at the end.
    const int untouched13 = value(level, 0, 13);
    // The arguments after the path are the value, the part and the element: level 11 for key 14
    // and, below, 12 for its neighbour.
    ASSERT_TRUE(write(level, 11, 0, 14));
    ASSERT_TRUE(write(level, 12, 0, 15));
    // Chosen from the keyboard's own menu over the key.
    CKeyboard* keyboard = k->keyboardInstrument;
    const TirnTesting::ContextMenuSeen menu =
        TirnTesting::rightClickMenu(keyboard, keyboard->mapFromGlobal(keyCentre(38)), [](QMenu* open) {
            for (QAction* action : open->actions())
                if (action->text() == QStringLiteral("Initialize key")) {
                    // The entry is found by its text and chosen with the Return key, so the menu
                    // closes the way it does for a user.
                    open->setActiveAction(action);
                    QTest::keyClick(open, Qt::Key_Return);
                    return;
                }
        });
    // The rows are compared in full, so a drum voice must offer these two entries, in this order,
    // and no others.
    EXPECT_EQ(menu.rows, (QStringList{QStringLiteral("Initialize key"), QStringLiteral("Initialize key(with Wave)")}));
    settle();
    // The test does not state the initial level; it is enough that the edited 11 is gone.
    EXPECT_NE(value(level, 0, 14), 11);
    // initializeDrumKey() sets a single place in its mask, index 14, so the edits on either side
    // must survive.
    EXPECT_EQ(value(level, 0, 15), 12);
    EXPECT_EQ(value(level, 0, 13), untouched13);
    EXPECT_LT(memory->MAPI_canUndoRedo(true), 0) << "the undo history is empty";
}

// Covers both directions: a click sent to the instrument, then a selection and names coming back
// from it and drawn on the buttons.
TEST_F(KeyboardPlay, QuickSetupsSendFollowTheSelectionAndShowTheirNames)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    Keyboard* k = panel();
    // Names and the lit button are shown only while the panel is online, so the test waits for
    // that first.
    ASSERT_TRUE(pumpUntil([&] { return k->isOnline(); }));
    const vi::Address quickSetup{0x70, 0x02, 0x00};
    const std::size_t before = received(vi::Kind::ChangeRequest, quickSetup);
    QTest::mouseClick(k->btnQuickSetup3, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ChangeRequest, quickSetup) > before; })) << describe();
    settle();
    // Checked again after settling, as the wait above would also accept a click that was sent
    // twice.
    EXPECT_EQ(received(vi::Kind::ChangeRequest, quickSetup), before + 1);
    const std::vector<vi::Entry> journal = instrument.journal();
    // Searches from the end, so it finds the newest request for this address even if there were
    // earlier ones. The third button must have sent 2.
    for (auto it = journal.rbegin(); it != journal.rend(); ++it)
        if (it->dir == vi::Direction::In && it->parsed.kind == vi::Kind::ChangeRequest &&
            it->parsed.address == quickSetup) {
            EXPECT_EQ(it->parsed.data, std::vector<std::uint8_t>{2});
            break;
        }

    const std::array<COnOffButton*, 6> buttons{k->btnQuickSetup1, k->btnQuickSetup2, k->btnQuickSetup3,
                                               k->btnQuickSetup4, k->btnQuickSetup5, k->btnQuickSetup6};
    // Setups go over the wire from 0: the fourth is 3.
    instrument.selectQuickSetup(3);
    ASSERT_TRUE(pumpUntil([&] { return buttons[3]->currentImage() == 1; })) << describe();
    // Exactly one button may be lit: index 3, which the panel receives as selection 4.
    for (COnOffButton* button : buttons)
        EXPECT_EQ(button->currentImage(), button == buttons[3] ? 1 : 0) << button->objectName().toStdString();

    const QImage numbered3 = QPixmap(QStringLiteral(":/img/lower/hurv_nsw_quickset_3.png")).toImage();
    // The blanks around "Lead" must be gone in both texts. Without a name nothing is drawn, and
    // the info text shows the number 3 for index 2.
    const struct {
        int setup;
        QString name;
        QString drawn;
        QString info;
    } names[] = {
        {1, QStringLiteral("  Lead  "), QStringLiteral("Lead"), QStringLiteral("Quick Setup\n  Lead")},
        {2, QString(), QString(), QStringLiteral("Quick Setup\n  3")},
    };
    for (const auto& n : names) {
        setName(n.setup, n.name);
        // The info texts are set after all the pictures, so once the text is right the picture can
        // be checked as well.
        ASSERT_TRUE(pumpUntil([&] { return window->infoText(buttons[n.setup]) == n.info; })) << n.info.toStdString();
        EXPECT_EQ(k->quickSetupText(n.setup), n.drawn);
    }
    // With its name removed, the button must show exactly the numbered picture.
    EXPECT_EQ(buttons[2]->combinedImage().toImage(), numbered3);
    EXPECT_NE(buttons[1]->combinedImage().toImage(),
              QPixmap(QStringLiteral(":/img/lower/hurv_nsw_quickset_plain.png")).toImage())
        << "the name is drawn on the plain picture";

    // Names hold eight characters; eight wide ones overflow half the picture.
    setName(0, QStringLiteral("WWWWWWWW"));
    ASSERT_TRUE(pumpUntil([&] { return !k->quickSetupText(0).isEmpty(); }));
    // The character marks a name that was cut to fit its column.
    EXPECT_TRUE(k->quickSetupText(0).endsWith(QChar(0xFB02))) << k->quickSetupText(0).toStdString();

    // The part binding leaves each name watcher on its own setup.
    k->setPart(3);
    settle();
    setName(4, QStringLiteral("Pad"));
    // Index 4 must be the button that changes, although the panel has been bound to part 3 in
    // between.
    ASSERT_TRUE(pumpUntil([&] { return window->infoText(buttons[4]) == QStringLiteral("Quick Setup\n  Pad"); }));

    // Offline every button shows its number in its first column.
    k->onlineChanged(1);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(buttons[static_cast<std::size_t>(i)]->currentImage(), 0);
        EXPECT_EQ(window->infoText(buttons[static_cast<std::size_t>(i)]),
                  QStringLiteral("Quick Setup\n  %1").arg(i + 1));
    }
}

// Writes the two knob functions through the memory and checks every panel of both areas, so a
// panel that stays visible by mistake fails as surely as one that is missing.
TEST_F(KeyboardPlay, KnobFunctionsShowTheirPanelsAndMoveTogetherIntoTheElementPanels)
{
    ASSERT_TRUE(bringUpOffline());
    Keyboard* k = panel();
    const QString function1 = QStringLiteral("00kMultiCommonParam8/kKnobFunctionSelect1");
    const QString function2 = QStringLiteral("00kMultiCommonParam8/kKnobFunctionSelect2");
    // isHidden() looks at the widget's own state, so the result does not depend on whether its
    // parents are on the screen.
    const auto shown = [&](QWidget* w) { return !w->isHidden(); };
    // set1 and set2 are the values to write, -1 meaning that one is left alone; function1 and
    // function2 are the values expected afterwards. With set1 at 3 and set2 at -1, both must end
    // at 3.
    const struct {
        const char* name;
        bool voiceMode;
        int drum;
        int set1;
        int set2;
        int function1;
        int function2;
        QList<QWidget*> visible;
    } cases[] = {
        {"tone 2, eq", false, 0, 1, 0, 1, 0, {k->tone2Background, k->eqBackground}},
        {"tone 3, arp", false, 0, 2, 2, 2, 2, {k->tone3Background, k->arpBackground}},
        {"element levels of a normal voice",
         true,
         0,
         3,
         -1,
         3,
         3,
         {k->functionSel1ElementLevelBackground, k->functionSel2ElementLevelBackground}},
        {"volumes of a drum voice",
         true,
         1,
         3,
         -1,
         3,
         3,
         {k->functionSel1ElementVolumeBackground, k->functionSel2ElementVolumeBackground}},
        {"multi mode shows no element panel", false, 0, 3, -1, 3, 3, {}},
        {"area 2 leaving 3 takes area 1 along", true, 0, -1, 1, 0, 1, {k->effectBackground}},
    };
    const QList<QWidget*> all{k->tone1Background,
                              k->tone2Background,
                              k->tone3Background,
                              k->functionSel1ElementLevelBackground,
                              k->functionSel1ElementVolumeBackground,
                              k->eqBackground,
                              k->effectBackground,
                              k->arpBackground,
                              k->functionSel2ElementLevelBackground,
                              k->functionSel2ElementVolumeBackground};
    // The order matters for the last case: it needs both functions still at 3 from the case
    // before, so that writing 1 to function 2 alone pulls function 1 to 0.
    for (const auto& c : cases) {
        setVoiceType(0, c.drum);
        k->voiceMode(c.voiceMode);
        k->setPart(0);
        if (c.set1 >= 0)
            ASSERT_TRUE(write(function1, c.set1));
        if (c.set2 >= 0)
            ASSERT_TRUE(write(function2, c.set2));
        // The second parameter is changed by the panel in answer to the first, so both are waited
        // for before the panels are looked at.
        ASSERT_TRUE(pumpUntil([&] { return value(function1) == c.function1 && value(function2) == c.function2; }))
            << c.name;
        settle();
        for (QWidget* panel : all) {
            // The first tone panel is expected whenever function 1 ends at 0, which happens only
            // in the last case; there it shows next to the effect panel.
            const bool expected = c.visible.contains(panel) || (panel == k->tone1Background && c.function1 == 0);
            EXPECT_EQ(shown(panel), expected) << c.name << ": " << panel->objectName().toStdString();
        }
    }
}

TEST_F(KeyboardPlay, ControllerSetsShowTheirSourcesAndLightTheirIndicators)
{
    ASSERT_TRUE(bringUpOffline());
    // Source 0 before the panel binds: the first report writes "PB".
    ASSERT_TRUE(write(QStringLiteral("FEkVoiceCommonParam8/kControllerSet1Source"), 0, 0));
    // A fresh window is needed, so that source 0 is the first value its panel ever gets. The old
    // one is destroyed before the new one attaches to the same memory.
    window.reset();
    window =
        std::make_unique<MainEditorIEditorExtensions>(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags());
    ASSERT_EQ(window->attach(memory), 0);
    Keyboard* k = panel();
    // Fails if the panel takes its stored start value for source 0 and skips the first report.
    ASSERT_TRUE(pumpUntil([&] { return k->labelCtrlSet1->text() == QStringLiteral("PB"); }));

    const struct {
        int source;
        const char* caption;
    } sources[] = {{4, "FS"}, {11, "AF2"}, {9, "FC2"}};
    for (const auto& s : sources) {
        ASSERT_TRUE(write(QStringLiteral("FEkVoiceCommonParam8/kControllerSet1Source"), s.source, 0));
        ASSERT_TRUE(pumpUntil([&] { return k->labelCtrlSet1->text() == QLatin1String(s.caption); })) << s.caption;
    }
    // Called directly with the first number past the table, which must appear as digits.
    k->ctrlSetSourceChanged(0, 12);
    EXPECT_EQ(k->labelCtrlSet1->text(), QStringLiteral("12"));
    // Sets run from 0 to 5. These two calls must return before they use the number as an index;
    // there is no label to check.
    k->ctrlSetSourceChanged(6, 1);
    k->ctrlSetSourceChanged(-1, 1);

    const QPixmap indicator(QStringLiteral(":/img/lower/hurv_led_key.png"));
    // The picture's two halves, 6 by 6 each: unlit from y 0, lit from y 6.
    const QImage unlit = indicator.copy(0, 0, 6, 6).toImage();
    const QImage lit = indicator.copy(0, 6, 6, 6).toImage();
    const QString destination = QStringLiteral("FEkVoiceCommonParam8/kControllerSet3Destination");
    // The first 0 must draw the unlit half even though nothing was lit before. Going from 5 to 7
    // leaves the lit picture, and the final 0 must put it out.
    const struct {
        int destination;
        const QImage* shown;
    } steps[] = {{0, &unlit}, {5, &lit}, {7, &lit}, {0, &unlit}};
    for (const auto& step : steps) {
        ASSERT_TRUE(write(destination, step.destination, 0));
        ASSERT_TRUE(pumpUntil([&] { return k->ledCtrlSet3->backgroundPixmap().toImage() == *step.shown; }))
            << step.destination;
    }
}

TEST_F(KeyboardPlay, TheAudioControlsFollowTheConnectionModeOnline)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    Keyboard* k = panel();
    ASSERT_TRUE(pumpUntil([&] { return k->isOnline(); }));
    const QString mode = QStringLiteral("00kSystemParam8/kAudioConnectionMode");
    const QString output = QStringLiteral("FEkMultiPartParam8/kOutputSelect");
    // Output 1 makes the difference in mode 1: the sends stay with it and go with output 0. Mode 2
    // has a single monitor button, and its output 0 does not hide the sends.
    const struct {
        int mode;
        int output;
        const char* first;
        bool second;
        bool sends;
    } cases[] = {
        {0, 0, "AD", true, true},
        {1, 1, "AD/Part", true, true},
        {1, 0, "AD/Part", true, false},
        {2, 0, "AD/Part", false, true},
    };
    // The sends are hidden only in multi mode, so voice mode would make the third case fail.
    k->voiceMode(false);
    for (const auto& c : cases) {
        ASSERT_TRUE(write(mode, c.mode));
        ASSERT_TRUE(write(output, c.output, 0));
        // Mode and output arrive as separate reports, so the wait covers one sign of each before
        // the other widgets are checked.
        ASSERT_TRUE(pumpUntil([&] {
            return k->labelDirectMonitor1->text() == QLatin1String(c.first) &&
                   k->btnDirectMonitor2->isHidden() == !c.second && k->dialChorusSend->isHidden() == !c.sends;
        })) << c.mode
            << " " << c.output;
        EXPECT_FALSE(k->usbIOMode->isHidden());
        EXPECT_FALSE(k->btnLocal->isHidden());
        EXPECT_FALSE(k->btnDirectMonitor1->isHidden());
        EXPECT_EQ(k->labelDirectMonitor2->isHidden(), !c.second);
        EXPECT_EQ(k->textReverbSend->isHidden(), !c.sends);
        // In mode 2 the second label is only hidden and keeps its old text, so the text is
        // compared just where the label shows.
        if (c.second)
            EXPECT_EQ(k->labelDirectMonitor2->text(), QStringLiteral("Part"));
    }
    // Everything checked below was set up by mode 2, so the first monitor label and button were
    // visible until this call.
    k->onlineChanged(0);
    for (QObject* gone : {static_cast<QObject*>(k->usbIOMode), static_cast<QObject*>(k->btnLocal),
                          static_cast<QObject*>(k->btnDirectMonitor1), static_cast<QObject*>(k->btnDirectMonitor2)})
        EXPECT_TRUE(static_cast<QWidget*>(gone)->isHidden()) << gone->objectName().toStdString();
    EXPECT_TRUE(k->labelDirectMonitor1->isHidden());
    EXPECT_FALSE(k->dialChorusSend->isHidden()) << "offline the sends stay";
}

// Looks both in the preferences in memory and in the settings on disk, under a host that is not
// the stand-alone one and then under the stand-alone one.
TEST_F(KeyboardPlay, MidiThruIsStoredOnlyInTheStandAloneHost)
{
    // Opens the settings anew on each call, so it reads what was really stored and not what the
    // panel holds in memory.
    const auto stored = [] {
        QSettings settings(QSettings::UserScope, QStringLiteral("CORVEL"), QStringLiteral("Tirn6Tirn8Editor"));
        return settings.value(QStringLiteral("Preferences/587"));
    };
    ASSERT_TRUE(bringUpOffline());
    panel()->midiThruSw->setChecked(true);
    // The switch was turned on, yet there must be no entry at all, not even a 0.
    EXPECT_FALSE(stored().isValid());

    window.reset();
    // The host kind is changed while no window exists, so the new window finds the stand-alone
    // host from the start.
    connection.hostMode = 1;
    window =
        std::make_unique<MainEditorIEditorExtensions>(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags());
    ASSERT_EQ(window->attach(memory), 0);
    Keyboard* k = panel();
    k->midiThruSw->setChecked(true);
    EXPECT_EQ(stored().toInt(), 1);
    EXPECT_EQ(memory->MAPI_prefs()->value(587).toInt(), 1);
    EXPECT_EQ(window->infoText(k->midiThruSw), QStringLiteral("Midi Thru\n  on"));
    // Turning the switch off must also be saved, which replaces the stored 1.
    k->midiThruSw->setChecked(false);
    EXPECT_EQ(stored().toInt(), 0);
}

// Moves the handle twenty times and expects one commit, after the last move, that reaches the
// editor state, the preferences and the settings.
TEST_F(KeyboardPlay, TheHueIsCommittedOnceHalfASecondAfterTheLastMove)
{
    ASSERT_TRUE(bringUpOffline());
    Keyboard* k = panel();
    const QString handle = QStringLiteral("00kEditorState/kColorHueHandle");
    const QString hue = QStringLiteral("00kEditorState/kColorHue");
    const int start = value(hue);
    // Started before each move, so at least as long ago as the wait began.
    QElapsedTimer lastMove;
    for (int step = 1; step <= 20; ++step) {
        lastMove.start();
        // Keeps the handle between 0 and 359: from a start of 200, step 16 wraps round to 0.
        ASSERT_TRUE(write(handle, (start + 10 * step) % 360));
        settle();
        EXPECT_TRUE(k->hueTimer()->isActive());
        EXPECT_GT(k->hueTimer()->remainingTime(), 400) << "each move restarts the wait";
        // The handle has moved, but the committed hue must keep its old value until the wait is
        // over.
        EXPECT_EQ(value(hue), start) << "nothing is committed while the hue moves";
    }
    // Twenty steps of 10 make 200, wrapped in the same way: a start of 200 ends at 40.
    const int target = (start + 200) % 360;
    ASSERT_TRUE(pumpUntil([&] { return value(hue) == target; }));
    // A timer of the default kind may end up to 5 % early.
    EXPECT_GE(lastMove.elapsed(), Keyboard::kHueCommitMs * 95 / 100);
    EXPECT_EQ(memory->MAPI_prefs()->value(568).toInt(), target);
    QSettings settings(QSettings::UserScope, QStringLiteral("CORVEL"), QStringLiteral("Tirn6Tirn8Editor"));
    // The commit saves the preference at once, so it must be on disk without the window being
    // closed.
    EXPECT_EQ(settings.value(QStringLiteral("Preferences/568")).toInt(), target);
}

} // namespace
