/*
 * Drives the memory's widget services through bound knobs and checks undo recording, re-binding,
 * host gestures, locks, resets and saving. A gtest fixture gives each test a new memory, facade
 * and page, while one QApplication serves the whole run. Synthetic events go straight to a knob,
 * whose handlers write through the memory. The tests then read back values, undo results, signals
 * or counters kept by the test doubles. Undoing is itself the usual probe, so a test that counts
 * steps also uses them up.
 */
#include "core/memory/tests/WidgetKit.h"

#include "core/assistants/N4VAssistant.h"
#include "core/memory/InsideValues.h"
#include "core/memory/N4VQObject.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/memapi/TParamInfo.h"
#include "tests/support/PumpUntil.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace WidgetTest;

// The application lives from before the first test to after the last one:
// Qt's input devices that the test events create must go before Qt's own
// globals do at exit.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // An application that already exists is left alone, as Qt allows only one; m_app then
        // stays empty and TearDown has nothing to destroy.
        if (QApplication::instance() == nullptr)
            m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    // Destroys the application while main is still running. Leaving it to the environment's
    // destructor would tie it to gtest's own cleanup.
    void TearDown() override { m_app.reset(); }

private:
    // QApplication takes argc by reference and keeps using argv, so both must outlive it. As
    // members declared before m_app they do, where locals of SetUp would dangle.
    int m_argc = 1;
    char m_name[32] = "core_memory_widget_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};

// The memory (released last), its facade and a shown page for the knobs.
class WidgetFixture : public ::testing::Test {
protected:
    // The facade is handed to the memory before the page is shown, so any knob made later finds a
    // memory that already has its facade.
    WidgetFixture()
    {
        memory->setQObject(facade);
        page->resize(400, 400);
        page->show();
    }
    // A test may end with the preferences hidden. This body runs before the members are destroyed,
    // so the memory is torn down with its preferences visible again.
    ~WidgetFixture() override { memory->withoutPrefs = false; }

    // The declaration order matters: the facade's initialiser uses memory, and members are
    // destroyed in reverse, so the page deletes its knobs, which unregister themselves, before the
    // memory is released.
    std::unique_ptr<WidgetMemory, ReleaseMemory> memory{WidgetMemory::make()};
    N4VQObject* facade = new N4VQObject(memory.get()); // the memory owns it
    std::unique_ptr<QWidget> page = std::make_unique<QWidget>();
};

// Registration happens during static initialisation, before the tests run. Gtest takes ownership
// of the environment, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const application =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

// The DAW: records the edit gestures it is told.
class FakeHost final : public VstIVstConnect {
public:
    void sendMidiToHost(const std::uint8_t*, std::int32_t) override {}
    HostPortList* getAudioInputPorts() override { return nullptr; }
    void setAudioInputPorts(const char* const*) override {}
    HostPortList* getMidiOutputPorts() override { return nullptr; }
    void setMidiOutputPort(const char*) override {}
    void selectHostChannel(std::int32_t) override {}
    void saveVoicePreset(std::int32_t, std::int32_t) override {}
    // Keeps type and number in the order of arrival, so a test can compare a whole gesture
    // sequence at once.
    void editGesture(std::int32_t type, std::uint32_t id) override { gestures.emplace_back(type, id); }
    void parameterChanged(std::uint32_t) override {}
    void restartLatency() override {}
    bool isLegacyHost() override { return true; }
    std::int32_t getHostMode() override { return 0; }

    std::vector<std::pair<int, std::uint32_t>> gestures;
};

class WidgetServices : public WidgetFixture {
protected:
    // Makes a knob on channel 0 of the given parameter, with undo on. The offsets of -1 keep the
    // block and parameter just set. The parent owns the knob, by default the page.
    Knob* knob(std::int16_t param, QWidget* parent = nullptr)
    {
        auto* k = new Knob(parent != nullptr ? parent : page.get());
        k->setCurrentAddress({{kKnobBlock, 0, param}, 0, 0});
        k->setUndoEnable(true);
        EXPECT_EQ(memory->rebindProxy(k, -1, -1, 0), 0);
        return k;
    }
    static void press(QWidget* w, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The knobs are 40 by 40, so this is their centre. The y of 20 becomes the start of a
        // drag: a later dragTo 15 raises the value by 5.
        QTest::mousePress(w, Qt::LeftButton, mods, QPoint(20, 20));
    }
    static void release(QWidget* w) { QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20)); }
    // The event is built by hand so that a test can choose the held buttons, including none for a
    // hover. sendEvent delivers it before returning, so the value can be checked at once.
    static void dragTo(QWidget* w, int y, Qt::MouseButtons held = Qt::LeftButton)
    {
        const QPointF at(20, y);
        QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    static void doubleClick(QWidget* w, Qt::KeyboardModifiers mods)
    {
        const QPointF at(20, 20);
        QMouseEvent click(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, mods);
        QApplication::sendEvent(w, &click);
    }
    static void wheelStep(QWidget* w)
    {
        const QPointF at(20, 20);
        // An angle delta of 120 is one wheel notch; the knob divides by 120 and so adds 1.
        QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &wheel);
    }
    // Counts the steps by undoing them until the memory refuses. Afterwards the undo side is empty
    // and the oldest record's values are in force, which callers use to check the starting values.
    int undoSteps()
    {
        int steps = 0;
        while (memory->MAPI_undoRedo(true) == 0)
            ++steps;
        return steps;
    }
    static bool pumpUntil(const std::function<bool()>& done, int limitMs = 5000)
    {
        return TirnTesting::pumpUntil(done, std::chrono::milliseconds(limitMs));
    }
};

// --- the event filter --------------------------------------------------------------------

TEST_F(WidgetServices, ADragIsOneUndoStepHoldingTheValuesBeforeThePress)
{
    Knob* k = knob(0);
    press(k);
    // The y equals that of the press, so the knob writes nothing, and the release must not leave a
    // record of an unchanged value.
    dragTo(k, 20); // no change
    release(k);
    EXPECT_EQ(memory->MAPI_canUndoRedo(true), E_FAIL) << "a drag that changes nothing leaves no record";

    press(k);
    dragTo(k, 15);
    dragTo(k, 10);
    release(k);
    // The two moves add 20 - 15 = 5 and 15 - 10 = 5, so 64 becomes 74. One undo must take back
    // both, since the record holds the value from before the press.
    EXPECT_EQ(k->value(), kDefault + 10);
    EXPECT_EQ(k->presses, 2);
    ASSERT_EQ(memory->MAPI_undoRedo(true), 0);
    EXPECT_EQ(k->value(), kDefault);
    EXPECT_EQ(memory->MAPI_undoRedo(true), E_FAIL) << "exactly one record";
}

TEST_F(WidgetServices, WheelStepsWithinTheUndoIntervalAreOneStep)
{
    memory->timing().undoIntervalMs = 1;
    facade->initialize();
    Knob* k = knob(0);
    // The steps are sent without running the event loop, and a Qt timer fires only from there, so
    // even an interval of 1 ms cannot split these three.
    for (int i = 0; i < 3; ++i)
        wheelStep(k);
    EXPECT_EQ(k->value(), kDefault + 3);
    // The last edited widget is forgotten when the interval ends. Waiting for that, and not for a
    // fixed time, ensures that the next wheel step opens a new record.
    ASSERT_TRUE(pumpUntil([&] { return memory->lastKeyWidget() == nullptr; })) << "the undo timer never fired";
    wheelStep(k);
    EXPECT_EQ(k->value(), kDefault + 4);

    // The first undo goes from 68 to 67, taking back the late step alone; the second goes from 67
    // to 64, taking back the three joined ones.
    ASSERT_EQ(memory->MAPI_undoRedo(true), 0);
    EXPECT_EQ(k->value(), kDefault + 3);
    ASSERT_EQ(memory->MAPI_undoRedo(true), 0);
    EXPECT_EQ(k->value(), kDefault);
    EXPECT_EQ(memory->MAPI_undoRedo(true), E_FAIL);
}

TEST_F(WidgetServices, KeyEditsOnAnotherWidgetStartAnotherStep)
{
    Knob* a = knob(0);
    Knob* b = knob(1);
    QTest::keyClick(a, Qt::Key_Up);
    QTest::keyClick(a, Qt::Key_Up);
    QTest::keyClick(b, Qt::Key_Up);
    QTest::keyClick(a, Qt::Key_Up);
    // The four key presses form three runs: two on a, one on b, one on a. Returning to a does not
    // join its earlier run, because b was edited in between.
    EXPECT_EQ(undoSteps(), 3);
    EXPECT_EQ(a->value(), kDefault);
    EXPECT_EQ(b->value(), kDefault);
}

TEST_F(WidgetServices, CtrlClickResetsUndoablyWithoutDeliveringTheClick)
{
    Knob* k = knob(0);
    k->write(100);
    // The reset happens on the press itself. The record must be taken before it, or the undo below
    // would find 64 and not 100.
    press(k, Qt::ControlModifier);
    release(k);
    EXPECT_EQ(k->value(), kDefault);
    EXPECT_EQ(k->presses, 0) << "the click was delivered";
    ASSERT_EQ(memory->MAPI_undoRedo(true), 0);
    EXPECT_EQ(k->value(), 100);
    EXPECT_EQ(k->altResets, 0);

    // With Shift too, the alternative defaults (here: the default).
    press(k, Qt::ControlModifier | Qt::ShiftModifier);
    // Shows which road was taken: plain Ctrl left this counter at 0, and the value alone could not
    // tell the two resets apart, since both end at 64 here.
    EXPECT_EQ(k->altResets, 1);
    EXPECT_EQ(k->value(), kDefault);
    EXPECT_EQ(k->presses, 0);
    ASSERT_EQ(memory->MAPI_undoRedo(true), 0);
    EXPECT_EQ(k->value(), 100);

    // Without default kinds the click is an ordinary one.
    k->setNumDefaultKind(0);
    press(k, Qt::ControlModifier);
    // With no default to reset to, the value stays and the press reaches the knob's own handler.
    EXPECT_EQ(k->value(), 100);
    EXPECT_EQ(k->presses, 1);
}

TEST_F(WidgetServices, CtrlDoubleClickIsSwallowedOnlyWithDefaultKinds)
{
    struct Case {
        int kinds;
        Qt::KeyboardModifiers mods;
        int delivered;
    };
    // Both conditions are needed to swallow the click: Ctrl held and at least one default kind.
    // The last two rows each take one of them away.
    const Case cases[] = {
        {1, Qt::ControlModifier, 0},
        {2, Qt::ControlModifier, 0},
        {0, Qt::ControlModifier, 1},
        {1, Qt::NoModifier, 1},
    };
    for (const Case& c : cases) {
        Knob* k = knob(0);
        k->setNumDefaultKind(c.kinds);
        doubleClick(k, c.mods);
        EXPECT_EQ(k->doubleClicks, c.delivered) << "kinds " << c.kinds;
        // Each case gets its own knob on the same address, so the click counter starts at 0 and no
        // earlier knob stays bound.
        delete k;
    }
}

TEST_F(WidgetServices, AnUndoDuringADragMakesTheContinuedDragANewStep)
{
    Knob* k = knob(0);
    press(k);
    dragTo(k, 15); // +5
    // The button is still down here. The undo puts the value back to 64, but the knob keeps 15 as
    // its last y.
    ASSERT_EQ(memory->MAPI_undoRedo(true), 0);
    EXPECT_EQ(k->value(), kDefault);
    dragTo(k, 12); // +3 from the replayed value
    release(k);
    // The second move adds 15 - 12 = 3 to the replayed 64. The result of 67 shows that the undone
    // 5 did not come back with it.
    EXPECT_EQ(k->value(), kDefault + 3);
    EXPECT_EQ(memory->MAPI_canUndoRedo(false), E_FAIL) << "the new step forgets the redo";
    ASSERT_EQ(memory->MAPI_undoRedo(true), 0);
    EXPECT_EQ(k->value(), kDefault);
}

TEST_F(WidgetServices, WidgetsWithoutUndoOrWithDisabledUiLeaveNoRecord)
{
    Knob* quiet = knob(0);
    quiet->setUndoEnable(false);
    press(quiet);
    dragTo(quiet, 10);
    release(quiet);
    wheelStep(quiet);
    // The drag from 20 to 10 adds 10 and the wheel step 1. Undo being off must stop only the
    // recording, not the delivery.
    EXPECT_EQ(quiet->value(), kDefault + 11) << "the events still reach the widget";

    Knob* off = knob(1);
    off->setDisabledUI(true);
    press(off);
    dragTo(off, 10);
    EXPECT_EQ(off->value(), kDefault + 10);
    // One check at the end covers both knobs, as they share the memory's undo stack.
    EXPECT_EQ(memory->MAPI_canUndoRedo(true), E_FAIL);
}

TEST_F(WidgetServices, APublishedKnobTellsTheHostItsGesture)
{
    FakeHost host;
    memory->setHostConnection(&host);
    Knob* published = knob(kPublishedParam);
    Knob* other = knob(1);

    press(published);
    dragTo(published, 15);
    dragTo(published, 10);
    dragTo(published, 10, Qt::NoButton); // hovering is no gesture
    release(published);
    using G = std::pair<int, std::uint32_t>;
    // The press gives type 2, each of the two drags type 5 and the release type 3, all with the
    // published number. The hover between the last drag and the release adds nothing.
    EXPECT_EQ(host.gestures, (std::vector<G>{{2, kHostNumber}, {5, kHostNumber}, {5, kHostNumber}, {3, kHostNumber}}));

    host.gestures.clear();
    press(other);
    dragTo(other, 10);
    release(other);
    wheelStep(published);
    QTest::keyClick(published, Qt::Key_Up);
    // Parameter 1 has no host number, so its whole drag stays silent. A wheel step or a key on the
    // published knob changes its value, but is not reported as a gesture either.
    EXPECT_TRUE(host.gestures.empty());
    // The host is a local of this test and the memory outlives it, so the connection must be taken
    // away before the test returns.
    memory->setHostConnection(nullptr);
}

// --- the stacks -------------------------------------------------------------------------------

TEST_F(WidgetServices, PushingTheSameRecordTwiceKeepsOneCopy)
{
    EXPECT_TRUE(memory->pushUndoRecord(record({{kKnobBlock, 0, 0, 10}}), true, true));
    EXPECT_FALSE(memory->pushUndoRecord(record({{kKnobBlock, 0, 0, 10}}), true, true));
    // The refused copy added no step, and the one undo replays the record's 10 into parameter 0.
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(memory->value(0), 10);

    // The same through the widget's snapshot: the stack owns the duplicate.
    Knob* k = knob(1);
    EXPECT_EQ(memory->MAPI_addUndoSnapshot(k), 0);
    // A snapshot equal to the top record still reports success, unlike pushUndoRecord, which
    // returns false; only the step count shows that nothing was added.
    EXPECT_EQ(memory->MAPI_addUndoSnapshot(k), 0);
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(WidgetServices, AnEmptyRecordStaysWithTheCaller)
{
    // A buffer on the stack is used on purpose, as only a call that leaves ownership with the
    // caller can be given one.
    QBuffer empty;
    EXPECT_FALSE(memory->pushUndoRecord(&empty, true, true));
    EXPECT_EQ(memory->MAPI_addUndoBuffer(&empty), E_FAIL);
    EXPECT_EQ(memory->MAPI_addUndoBuffer(nullptr), E_FAIL);
    EXPECT_EQ(memory->MAPI_addUndoSnapshot(nullptr), E_FAIL);
    EXPECT_EQ(memory->MAPI_canUndoRedo(true), E_FAIL);
    // empty goes out of scope here: a stack that took it would free it twice.
}

TEST_F(WidgetServices, TheStackKeepsTheLast1024Records)
{
    // The loop pushes 1025 records with the values 0 to 1024, one more than the stack holds, so
    // the oldest, with value 0, must drop out.
    for (int i = 0; i <= 1024; ++i)
        memory->pushUndoRecord(record({{kKnobBlock, 0, 0, i}}), true, true);
    // The undos replay 1024 down to 1, which is 1024 steps; the refusal after them proves that the
    // record with 0 is gone.
    for (int expected = 1024; expected >= 1; --expected) {
        ASSERT_EQ(memory->MAPI_undoRedo(true), 0);
        ASSERT_EQ(memory->value(0), expected);
    }
    EXPECT_EQ(memory->MAPI_undoRedo(true), E_FAIL);
}

TEST_F(WidgetServices, UndoRedoRestoreAndANewEditForgetsTheRedo)
{
    Knob* k = knob(0);
    k->write(70);
    ASSERT_EQ(memory->MAPI_addUndoSnapshot(k), 0); // holds 70
    k->write(80);
    ASSERT_EQ(memory->MAPI_undoRedo(true), 0);
    EXPECT_EQ(k->value(), 70);
    EXPECT_EQ(memory->MAPI_canUndoRedo(false), 0);
    // The redo can restore 80 only because the undo saved the current value before it replayed 70.
    ASSERT_EQ(memory->MAPI_undoRedo(false), 0);
    EXPECT_EQ(k->value(), 80);
    EXPECT_EQ(memory->MAPI_canUndoRedo(false), E_FAIL);

    // The redo in turn rebuilt the undo record, so the pair can be repeated. This also fills the
    // redo side again for the next check.
    ASSERT_EQ(memory->MAPI_undoRedo(true), 0);
    EXPECT_EQ(memory->MAPI_canUndoRedo(false), 0);
    // The value is not changed here; taking the snapshot is enough to empty the redo side.
    ASSERT_EQ(memory->MAPI_addUndoSnapshot(k), 0); // a new edit
    EXPECT_EQ(memory->MAPI_canUndoRedo(false), E_FAIL);
    EXPECT_EQ(memory->MAPI_undoRedo(false), E_FAIL);
}

TEST_F(WidgetServices, UndoTellsTheNamedAddressesAndNothingWhenEmpty)
{
    QSignalSpy status(facade, &N4VQObject::updateUndoRedoStatus);
    QSignalSpy performed(facade, &N4VQObject::performedUndoRedo);
    EXPECT_EQ(memory->MAPI_undoRedo(true), E_FAIL);
    EXPECT_EQ(memory->MAPI_undoRedo(false), E_FAIL);
    // A refused undo or redo must emit neither signal; the sum is 0 only if both counts are.
    EXPECT_EQ(status.count() + performed.count(), 0);

    Receiver receiver;
    // SLOT compares signatures as text, so the argument types must be spelled as in the slot's
    // declaration. The returned 0 tells that the connection was made.
    ASSERT_EQ(memory->connectPerformedUndoRedo(&receiver, SLOT(performed(bool, QList<IMemAPI::TSingleBaseAddress>))),
              0);
    ASSERT_EQ(memory->connectUpdateUndoRedoStatus(&receiver, SLOT(status())), 0);
    // Parameter 0 has a name, parameter 1 has none.
    memory->pushUndoRecord(record({{kKnobBlock, 0, 0, 5}, {kKnobBlock, 0, 1, 6}}), true, true);
    EXPECT_EQ(receiver.statuses, 1);
    ASSERT_EQ(memory->MAPI_undoRedo(true), 0);
    EXPECT_EQ(memory->value(0), 5);
    EXPECT_EQ(memory->value(1), 6);
    ASSERT_EQ(receiver.undone.size(), 1u);
    EXPECT_TRUE(receiver.undone[0].first);
    // Both values were replayed, but the signal lists only addresses with a parameter name, and
    // the kit names just parameter 0.
    ASSERT_EQ(receiver.undone[0].second.size(), 1);
    EXPECT_EQ(receiver.undone[0].second[0].param, 0);
    EXPECT_EQ(receiver.statuses, 2) << "undo empty, redo not";

    EXPECT_EQ(memory->MAPI_clearUndoRedo(), 0);
    EXPECT_EQ(memory->MAPI_canUndoRedo(false), E_FAIL);
    EXPECT_EQ(receiver.statuses, 3);
}

// --- re-binding -------------------------------------------------------------------------------

TEST_F(WidgetServices, RebindProxyPicksTheVariantAndMovesTheAddress)
{
    using A = IMemAPI::TSingleAddress;
    struct Case {
        const char* what;
        QList<A> variants;
        std::int16_t blockOffset, paramOffset, channel;
        std::int32_t result;
        std::int16_t block, channelAfter, param;
    };
    // A variant gives its address, then its first channel and channel count. With first 4 and
    // count 12, channel 7 binds as 7 - 4 = 3. A channel of 0 or more in the variant wins over the
    // requested one, so 2 stays 2. In the relative case the offsets 2 and 1 turn block 200 and
    // parameter 1 into 202 and 2.
    const Case cases[] = {
        {"channel below -1 fails", {{{kKnobBlock, -2, 0}, 0, 16}}, -1, -1, -2, E_FAIL, kKnobBlock, 9, 4},
        {"part code over 0-15", {{{kKnobBlock, -2, 0}, 0, 16}}, -1, -1, 7, 0, kKnobBlock, 7, 0},
        {"part code from channel 4", {{{kKnobBlock, -2, 0}, 4, 12}}, -1, -1, 7, 0, kKnobBlock, 3, 0},
        {"a fixed channel binds its own", {{{kKnobBlock, 2, 0}, 0, 1}}, -1, -1, 7, 0, kKnobBlock, 2, 0},
        {"relative block and parameter", {{{kKnobBlock, -5, 1}, 0, 16}}, 2, 1, 3, 0, kKnobBlock + 2, 3, 2},
        {"no variant and no channel", {}, -1, -1, -1, E_FAIL, kKnobBlock, -1, 4},
    };
    for (const Case& c : cases) {
        Knob k;
        // Channel 9 and parameter 4 occur in none of the variants, so an address left unchanged by
        // a failing call can be told from a newly bound one.
        k.setCurrentAddress({{kKnobBlock, 9, 4}, 0, 0});
        k.setAddressVariants(c.variants);
        EXPECT_EQ(memory->rebindProxy(&k, c.blockOffset, c.paramOffset, c.channel), c.result) << c.what;
        EXPECT_EQ(k.block, c.block) << c.what;
        EXPECT_EQ(k.channel, c.channelAfter) << c.what;
        EXPECT_EQ(k.param, c.param) << c.what;
    }
}

TEST_F(WidgetServices, NegativeOffsetsKeepTheMovedBlockAndParameter)
{
    Knob k;
    k.setAddressVariants({{{kKnobBlock, -5, 1}, 0, 16}});
    ASSERT_EQ(memory->rebindProxy(&k, 2, 1, 0), 0);
    EXPECT_EQ(k.block, kKnobBlock + 2);
    EXPECT_EQ(k.param, 2);
    // An offset of -1 means keep what is bound now. Starting again from the variant would give
    // block 200 and parameter 1 in place of 202 and 2.
    ASSERT_EQ(memory->rebindProxy(&k, -1, -1, 5), 0);
    EXPECT_EQ(k.block, kKnobBlock + 2);
    EXPECT_EQ(k.param, 2);
    EXPECT_EQ(k.channel, 5);
}

TEST_F(WidgetServices, ARebindLeavesTheOldAddress)
{
    Knob* k = knob(0);
    k->setAddressVariants({{{kKnobBlock, -2, 0}, 0, 16}});
    ::addInsideValMap(memory.get(), "kTestKnobs", "kValue0", kKnobBlock, 0, 5, 0, 2047, kDefault);
    ASSERT_EQ(memory->rebindProxy(k, -1, -1, 5), 0);
    // The count is taken after the re-binding, so that any notice caused by the binding itself
    // does not disturb the comparison.
    const int before = k->notices;
    // The write differs from the default of 64, so it is a real change on the old channel 0, and a
    // registration left behind there would show up as a notice.
    memory->MAPI_setIndParam(kKnobBlock, 0, 0, 1, 0, IMemAPI::ePostNotify);
    EXPECT_EQ(k->notices, before) << "still told of the part it left";
    memory->MAPI_setIndParam(kKnobBlock, 0, 5, 1, 0, IMemAPI::ePostNotify);
    EXPECT_EQ(k->notices, before + 1);
}

TEST_F(WidgetServices, BindWidgetTreeRebindsChildrenFirstWithTheFacadeQuiet)
{
    // root (a knob bound by hand) > box > part knob, and a fixed-channel knob.
    auto* root = new Knob(page.get());
    root->setObjectName("root");
    root->setCurrentAddress({{kKnobBlock, 0, 3}, 0, 0});
    auto* box = new QWidget(root);
    auto* part = new Knob(box);
    part->setObjectName("part");
    part->setAddressVariants({{{kKnobBlock, -2, 0}, 0, 16}});
    auto* fixed = new Knob(root);
    fixed->setObjectName("fixed");
    fixed->setAddressVariants({{{kKnobBlock, 2, 1}, 0, 1}});

    std::vector<Knob::Binding> log;
    // The three knobs write to one log, so its order is the order of binding across the whole
    // tree.
    for (Knob* k : {root, part, fixed})
        k->bindings = &log;
    ASSERT_EQ(memory->bindWidgetTree(root, 5, -1, -1), 0);
    ASSERT_EQ(log.size(), 3u);
    // The plain box is walked through but logs nothing. Its knob comes first, then its sibling,
    // and the root last, after everything below it.
    EXPECT_EQ(log[0].name, "part");
    EXPECT_EQ(log[1].name, "fixed");
    EXPECT_EQ(log[2].name, "root");
    for (const Knob::Binding& b : log) {
        EXPECT_GT(b.counter, 0) << b.name;
        EXPECT_TRUE(b.facadeQuiet) << b.name;
    }
    // The quiet state lasts only for the walk: the facade's signals are open again, and below the
    // knob's counter is back to 0.
    EXPECT_FALSE(facade->signalsBlocked());
    EXPECT_EQ(part->channel, 5);
    EXPECT_EQ(fixed->channel, 2);
    EXPECT_EQ(root->channel, 0) << "its own address became its variant (one channel)";
    EXPECT_TRUE(root->isAddressBound());
    EXPECT_EQ(part->silentCount(), 0);

    // -1 keeps every proxy's own channel.
    ASSERT_EQ(memory->bindWidgetTreePart(root, -1), 0);
    EXPECT_EQ(part->channel, 5);
    EXPECT_EQ(fixed->channel, 2);

    // While closing down nothing changes.
    log.clear();
    memory->MAPI_closingDown(true);
    // The call reports success although it does nothing, so the empty log and the unchanged
    // channel are what prove that no knob was touched.
    EXPECT_EQ(memory->bindWidgetTreePart(root, 9), 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(part->channel, 5);
}

// --- coordination services ------------------------------------------------------------------

TEST_F(WidgetServices, MenuBarLockCountsAndNoteForwardingSilencesOnce)
{
    QSignalSpy disabled(facade, &N4VQObject::disableMenuBar);
    QSignalSpy enabled(facade, &N4VQObject::enableMenuBar);
    memory->lockMenuBar(true);
    memory->lockMenuBar(true);
    memory->lockMenuBar(false);
    EXPECT_TRUE(memory->isMenuBarLocked());
    // Two locks and one unlock leave a count of 1. Only the change from 0 to 1 emits the disabling
    // signal, and only the return to 0 the enabling one.
    EXPECT_EQ(disabled.count(), 1);
    EXPECT_EQ(enabled.count(), 0);
    memory->lockMenuBar(false);
    EXPECT_FALSE(memory->isMenuBarLocked());
    EXPECT_EQ(enabled.count(), 1);
    memory->lockMenuBar(false); // an unlock too many changes nothing
    memory->lockMenuBar(true);
    // Had the surplus unlock taken the count to -1, this lock would only have reached 0 and sent
    // no second signal.
    EXPECT_EQ(disabled.count(), 2);
    // The reset drops any count to zero and must also announce it, or the menu bar would stay
    // disabled.
    memory->resetMenuBarLock();
    EXPECT_FALSE(memory->isMenuBarLocked());
    EXPECT_EQ(enabled.count(), 2);

    QSignalSpy allOff(facade, &N4VQObject::noteAllOff);
    memory->suspendNoteForwarding(true);
    memory->suspendNoteForwarding(true);
    EXPECT_EQ(allOff.count(), 1);
    memory->suspendNoteForwarding(false);
    memory->suspendNoteForwarding(true);
    // Unlike the menu bar lock, this is a plain switch: one false ends two trues, and the next
    // true silences the notes again.
    EXPECT_EQ(allOff.count(), 2);
}

TEST_F(WidgetServices, ResetsWriteTheDefaults)
{
    // 99 is the default of none of these parameters, as each one's default is its own number from
    // 12 to 22.
    for (std::int16_t p = 12; p <= 22; ++p)
        memory->MAPI_setIndParam(1, p, 0, 99, 0, IMemAPI::ePostNotify);
    EXPECT_EQ(memory->resetControllerAssignments(), 0);
    for (std::int16_t p = 13; p <= 21; ++p)
        EXPECT_EQ(memory->MAPI_getIndParam(1, p, 0), p) << p;
    // Parameters 12 and 22 lie just outside the range that is reset, and keep 99 to pin both of
    // its ends.
    EXPECT_EQ(memory->MAPI_getIndParam(1, 12, 0), 99);
    EXPECT_EQ(memory->MAPI_getIndParam(1, 22, 0), 99);
    EXPECT_NE(memory->resetParameter(77, 1, 0), 0) << "an unknown address";
}

TEST_F(WidgetServices, WidgetPreferencesAndTheElementCorrection)
{
    IPrefsQuery* prefs = memory->MAPI_prefs();
    // Each number is the key that one of the getters below reads. The two mouse controls get
    // different values, so swapping their keys would be noticed.
    prefs->setValue(520, 1);
    prefs->setValue(517, 2);
    prefs->setValue(518, 3);
    prefs->setValue(540, 1);
    EXPECT_TRUE(memory->MAPI_knobGuide());
    EXPECT_EQ(memory->MAPI_knobMouseControl(), 2);
    EXPECT_EQ(memory->MAPI_sliderMouseControl(), 3);
    EXPECT_EQ(memory->MAPI_incDecAction(), 1);
    // MAPI_prefs now returns null, and the getters must fall back to false and 0 without using it.
    memory->withoutPrefs = true;
    EXPECT_FALSE(memory->MAPI_knobGuide());
    EXPECT_EQ(memory->MAPI_knobMouseControl() + memory->MAPI_sliderMouseControl() + memory->MAPI_incDecAction(), 0);

    EXPECT_EQ(memory->assistant(), nullptr);
    EXPECT_EQ(memory->setElementCorrectType(0, 0, 1), E_FAIL) << "no model bridge";
}

TEST_F(WidgetServices, TheElementCorrectionReachesThePartsVoiceModel)
{
    auto* bridge = new N4VAssistant(memory.get(), "/widget-test/preset", "/widget-test/user");
    memory->setAssistant(bridge); // the memory owns it
    ASSERT_EQ(memory->assistant(), bridge);
    // Reads the flag straight from the part's voice model, so the checks do not depend on the
    // service under test.
    auto correcting = [&](int part, int element) {
        return bridge->model()
            ->getCoreModel()
            ->getVoiceModel(static_cast<std::uint16_t>(part))
            ->elements[static_cast<std::uint16_t>(element)]
            .param8.isCorrectType();
    };
    ASSERT_TRUE(correcting(2, 3));
    EXPECT_EQ(memory->setElementCorrectType(2, 3, 0), 0);
    EXPECT_FALSE(correcting(2, 3));
    // The same element of the neighbouring part must stay as it was, which shows that the part
    // number is used and not only the element.
    EXPECT_TRUE(correcting(1, 3));
    EXPECT_EQ(memory->setElementCorrectType(2, 3, 1), 0);
    EXPECT_TRUE(correcting(2, 3));
    // Each pair has one number outside its range, below or above. They must be refused before the
    // model is indexed, where a negative number turned unsigned would become a large index.
    for (auto [part, element] : {std::pair{-1, 0}, {16, 0}, {0, -1}, {0, 73}})
        EXPECT_EQ(memory->setElementCorrectType(part, element, 0), E_FAIL) << part << " " << element;
}

// --- saving into a stream ----------------------------------------------------------------

TEST_F(WidgetServices, SaveDataStreamWritesPreferencesThenTheDocument)
{
    using namespace N4VMemory::Inside;
    memory->MAPI_prefs()->setValue(517, 2);
    memory->MAPI_setIndParam(kEditFlagBlock, kEditFlagAll, 0, 1, 0, IMemAPI::ePostNotify);
    memory->MAPI_setIndParam(kEditFlagBlock, kEditFlagVoice, 3, 1, 0, IMemAPI::ePostNotify);
    memory->document = "DOCUMENT";

    QByteArray bytes;
    {
        QBuffer device(&bytes);
        device.open(QIODevice::WriteOnly);
        QDataStream out(&device);
        out.setVersion(QDataStream::Qt_6_4);
        // The inner scope ends the stream and its buffer after the save, before the same byte
        // array is opened again for reading.
        ASSERT_EQ(memory->MAPI_saveDataStream(out), 0);
    }
    // A successful save clears the edit flags, the global one and the one for part 3, and takes
    // the comparison baselines once.
    EXPECT_EQ(memory->MAPI_getIndParam(kEditFlagBlock, kEditFlagAll, 0), 0);
    EXPECT_EQ(memory->MAPI_getIndParam(kEditFlagBlock, kEditFlagVoice, 3), 0);
    EXPECT_EQ(memory->baselines, 1);

    // The preference is changed after saving, so the 2 found below can only come from the stream.
    memory->MAPI_prefs()->setValue(517, 0);
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QDataStream in(&device);
    in.setVersion(QDataStream::Qt_6_4);
    ASSERT_EQ(memory->MAPI_prefs()->load(in), 0);
    EXPECT_EQ(memory->MAPI_knobMouseControl(), 2);
    // Loading stops exactly where the preferences end, and the rest is the bare document. A
    // QByteArray written with the stream operator would have a length in front of it.
    EXPECT_EQ(device.readAll(), QByteArray("DOCUMENT"));
}

TEST_F(WidgetServices, SaveDataStreamFailures)
{
    using namespace N4VMemory::Inside;
    memory->MAPI_setIndParam(kEditFlagBlock, kEditFlagAll, 0, 1, 0, IMemAPI::ePostNotify);
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    QDataStream out(&device);

    memory->withoutPrefs = true;
    // Missing preferences must end the save before the first byte is written and before the
    // document is asked for.
    EXPECT_EQ(memory->MAPI_saveDataStream(out), E_FAIL);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(memory->documentReads, 0);

    memory->withoutPrefs = false;
    memory->documentOk = false;
    // This time the failure comes later, from the document. The edit flag has to survive it, or
    // unsaved changes would pass for saved ones.
    EXPECT_EQ(memory->MAPI_saveDataStream(out), E_FAIL);
    EXPECT_EQ(memory->MAPI_getIndParam(kEditFlagBlock, kEditFlagAll, 0), 1) << "a failed save is no save";
    EXPECT_EQ(memory->baselines, 0);
}

} // namespace
