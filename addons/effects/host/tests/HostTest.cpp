// The effect editor host on a factory-made memory: the form, the watchers
// both ways, one undo step per gesture, the Control-click reset, the mode
// preferences, the information line and the keys.

#include "addons/effects/host/tests/HostFixture.h"
#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CompIMPInitialise.h"
#include "modelservice/ModelServiceQObject.h"
#include "platform/memapi/IPrefsQuery.h"
#include "tests/support/SettingsSandbox.h"

#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimerEvent>
#include <QWheelEvent>

#include <cmath>
#include <memory>

using namespace HostTesting;

namespace {

// Gives each test its own memory, editor and sixteen watchers. Events go through sendEvent, which
// delivers them before it returns, so a test can check the result on the next line without showing
// the widget or running an event loop.
class EffectHost : public ::testing::Test {
protected:
    // Widgets need the application object first. The call returns at once when one exists, so it
    // does not matter which suite runs first.
    static void SetUpTestSuite() { ensureApplication("effect_host_tests"); }
    void SetUp() override
    {
        component = std::make_unique<CompIMPInitialise>();
        // 0 means success here, as with the memory's own calls below.
        ASSERT_EQ(component->createMemAPI(), 0);
        memory = dynamic_cast<N4VIMemAPI*>(component->memAPI());
        ASSERT_NE(memory, nullptr);
        editor = std::make_unique<TestKilnEditor>();
        watchers = attachWatchers(*editor, *memory);
        // The helpers below dereference the watchers without a test, so a missing one has to end
        // the test here.
        for (CSimpleNotifier* watcher : watchers) {
            ASSERT_NE(watcher, nullptr);
        }
        // Both mode preferences start from 0, so a test sees the same dial and slider behaviour
        // wherever it runs in the order.
        setPreference(517, 0);
        setPreference(518, 0);
        // Comes last, so that undoSteps counts only what the test itself did.
        memory->MAPI_clearUndoRedo();
    }
    void TearDown() override
    {
        // The editor goes first: its destructor may still call the memory, which belongs to the
        // component.
        editor.reset();
        component.reset();
    }

    void setPreference(int number, int value) { memory->MAPI_prefs()->setValue(number, value); }

    // Reads the memory itself rather than the watcher's value, so a write that stopped at the
    // watcher would show.
    int valueOf(int slot) const
    {
        const CSimpleNotifier* w = watchers[static_cast<std::size_t>(slot)];
        return memory->MAPI_getIndParam(w->block, w->param, w->channel);
    }
    // Writes past the editor and adds no undo step. The watcher's report is queued, so the caller
    // has to process events before the editor hears of it.
    void setInMemory(int slot, int value)
    {
        const CSimpleNotifier* w = watchers[static_cast<std::size_t>(slot)];
        ASSERT_EQ(memory->MAPI_setIndParam(w->block, w->param, w->channel, value, memory->MAPI_dirtyAllFlags(nullptr),
                                           IMemAPI::ePostNotify),
                  0);
    }
    int minimumOf(int slot) const
    {
        const CSimpleNotifier* w = watchers[static_cast<std::size_t>(slot)];
        return memory->MAPI_getIndParamMin(w->block, w->param, w->channel, nullptr);
    }
    int maximumOf(int slot) const
    {
        const CSimpleNotifier* w = watchers[static_cast<std::size_t>(slot)];
        return memory->MAPI_getIndParamMax(w->block, w->param, w->channel, nullptr);
    }
    // Undoes everything and answers how many steps there were.
    int undoSteps()
    {
        int steps = 0;
        // 0 means that an undo is possible. The limit of 64 ends the loop if the history never
        // runs out. Afterwards the memory is back at its state before the first counted step,
        // which some tests rely on.
        while (memory->MAPI_canUndoRedo(true) == 0 && steps < 64) {
            memory->MAPI_undoRedo(true);
            ++steps;
        }
        return steps;
    }

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(at), QPointF(editor->mapToGlobal(at)), button, buttons, modifiers);
        QApplication::sendEvent(editor.get(), &event);
    }
    void press(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    // A move has no causing button, so the held left button appears only in the second mask. A
    // release is the reverse: Qt no longer lists the released button among those held.
    void drag(QPoint to) { mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton); }
    void release(QPoint at) { mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    // A delta of 120 is one wheel step.
    void wheel(QPoint at, int delta)
    {
        QWheelEvent event(QPointF(at), QPointF(editor->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor.get(), &event);
    }
    void tick()
    {
        // The event must carry the editor's own timer id, since timerEvent passes other ids to
        // QWidget.
        QTimerEvent event(editor->idleTimerId());
        QApplication::sendEvent(editor.get(), &event);
    }
    // The pointer over a widget point, and one idle tick to notice it.
    void hover(QPoint at)
    {
        // The real cursor has to move, because the idle tick asks QCursor for the position and
        // ignores earlier mouse events.
        QCursor::setPos(editor->mapToGlobal(at));
        tick();
    }
    int dialInstrumentValue() const
    {
        return static_cast<int>(editor->storage()->toPlain(kDialParameter, editor->gui->dial->getValue()));
    }

    // Declared first and so destroyed last: the sandbox is in place before the component is made
    // and outlives it.
    SettingsSandbox settings;
    std::unique_ptr<CompIMPInitialise> component;
    N4VIMemAPI* memory = nullptr;
    std::unique_ptr<TestKilnEditor> editor;
    std::vector<CSimpleNotifier*> watchers;

    // Points of the small editor.
    static constexpr QPoint kDialLeft{12, 35};
    // With the points left and right of it, this lies 23 pixels from the dial's centre at (35,
    // 35), so dragging through them turns the dial. The background point lies outside all four
    // controls but within the 312 by 166 widget.
    static constexpr QPoint kDialTop{35, 12};
    static constexpr QPoint kDialRight{58, 35};
    static constexpr QPoint kSlider{110, 60};
    static constexpr QPoint kFreeDial{175, 35};
    static constexpr QPoint kBackground{280, 150};
};

TEST(EffectHostForm, TheFormIsAnEmptyWidgetAndTheEditorSizesIt)
{
    ensureApplication("effect_host_tests");
    KilnEditor bare(nullptr, "bare");
    EXPECT_EQ(bare.objectName(), QStringLiteral("bare"));
    EXPECT_EQ(bare.size(), QSize(346, 184));
    EXPECT_EQ(bare.windowTitle(), QStringLiteral("kiln_editor"));
    EXPECT_TRUE(bare.children().isEmpty());
    EXPECT_EQ(bare.idleTimerId(), 0);
    // Emptied first, so that the title can only come back through languageChange.
    bare.setWindowTitle(QString());
    bare.languageChange();
    EXPECT_EQ(bare.windowTitle(), QStringLiteral("kiln_editor"));
    KilnEditor unnamed;
    // Without a name the form's own one is used, while "bare" above was kept.
    EXPECT_EQ(unnamed.objectName(), QStringLiteral("KilnEditor"));

    // Input and painting before anything is attached change nothing.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::ControlModifier);
    // A Control press would take the reset path if something were bound; here it must pass the
    // null tests for editor, storage and memory.
    QApplication::sendEvent(&bare, &press);
    bare.writeParameter(0, 5);
    bare.parameterChanged(0, 5);
    bare.showParameterInformation(true);
    bare.setNotifier(3, nullptr);
    EXPECT_EQ(bare.notifier(3), nullptr);
    // grab runs paintEvent without a canvas, which has to return early.
    EXPECT_EQ(bare.grab().size(), QSize(346, 184));

    TestKilnEditor sized;
    EXPECT_EQ(sized.size(), QSize(312, 166));
    EXPECT_NE(sized.idleTimerId(), 0);
    EXPECT_EQ(sized.focusPolicy(), Qt::ClickFocus);
}

TEST_F(EffectHost, ADialDragWritesEveryValueThroughTheWatcherInOneUndoStep)
{
    // The value is read after each event, which shows that a drag writes as it goes and not just
    // on release.
    std::vector<int> written;
    press(kDialLeft);
    written.push_back(valueOf(0));
    drag(kDialTop);
    written.push_back(valueOf(0));
    drag(kDialRight);
    written.push_back(valueOf(0));
    // The memory, the dial and the watcher must agree at the end of the drag.
    EXPECT_EQ(written.back(), dialInstrumentValue());
    EXPECT_EQ(watchers[0]->getValue(), written.back());
    EXPECT_NE(written[0], written[1]);
    EXPECT_NE(written[1], written[2]);
    release(kDialRight);
    // The press resets the last written slot, the first write takes the snapshot, and the later
    // writes to slot 0 add none.
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(EffectHost, ASecondControlAReleaseAFocusLossOrAWheelPauseStartsANewStep)
{
    // A release ends the step: two drags are two steps.
    press(kDialLeft);
    // Both drags are on slot 0, so only the release between them can account for the second step.
    drag(kDialTop);
    release(kDialTop);
    press(kDialRight);
    drag(kDialLeft);
    release(kDialLeft);
    EXPECT_EQ(undoSteps(), 2);

    // Wheel steps within the gesture time are one step; a second control
    // starts another.
    memory->MAPI_clearUndoRedo();
    // undoSteps has just undone both drags, and clearing the history drops the redo entries that
    // this left.
    hover(kSlider);
    wheel(kSlider, 120);
    wheel(kSlider, 120);
    hover(kDialTop);
    wheel(kDialTop, 120);
    // The writes go to slots 2, 2 and 0, so the slot changes twice and two snapshots are taken.
    EXPECT_EQ(undoSteps(), 2);

    // A pause longer than half the cursor flash time starts a new step, as
    // does a focus loss.
    memory->MAPI_clearUndoRedo();
    hover(kSlider);
    wheel(kSlider, 120);
    // The deadline is half the flash time plus 1 after the last wheel event, so plus 2 is just
    // past it. With 1000 ms that is 502 against 501.
    editor->advanceClock(QApplication::cursorFlashTime() / 2 + 2);
    wheel(kSlider, 120);
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(editor.get(), &out);
    wheel(kSlider, 120);
    // One step for the first wheel event, one after the pause and one after the focus loss,
    // although all three write slot 2.
    EXPECT_EQ(undoSteps(), 3);
}

TEST_F(EffectHost, SmallWheelDeltasGiveNoStep)
{
    hover(kSlider);
    const int before = valueOf(kSliderSlot);
    // 119 / 120 and -60 / 120 are both 0 in integer division, so the slider gets no movement in
    // either direction.
    wheel(kSlider, 119);
    wheel(kSlider, -60);
    EXPECT_EQ(valueOf(kSliderSlot), before);
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(EffectHost, WritesThatChangeNothingOrHaveNowhereToGoAreDropped)
{
    const int now = valueOf(0);
    // The same value is dropped before a snapshot is taken.
    editor->writeParameter(0, now);
    editor->writeParameter(16, now + 1);
    editor->writeParameter(-1, now + 1);
    // Slots outside 0..15 must not reach the watcher array.
    editor->setNotifier(16, watchers[0]);
    editor->setNotifier(-1, watchers[0]);
    EXPECT_EQ(valueOf(0), now);
    EXPECT_EQ(undoSteps(), 0);

    // A slot whose watcher was taken away writes nothing.
    editor->setNotifier(0, nullptr);
    // Picks a neighbour that differs from the current value and stays in range, so the missing
    // watcher is the only reason for the write to be dropped.
    editor->writeParameter(0, now == minimumOf(0) ? now + 1 : now - 1);
    EXPECT_EQ(valueOf(0), now);
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(EffectHost, AValueWrittenIntoTheBlockMovesTheDialWithinOneTick)
{
    const int lo = minimumOf(0);
    const int hi = maximumOf(0);
    // Takes the end of the range that differs from the current value, so the dial really has to
    // move.
    const int target = valueOf(0) == hi ? lo : hi;
    setInMemory(0, target);
    QCoreApplication::processEvents(); // the watcher's queued report
    tick();
    // Rounded, because the trip through the normalised float may miss the whole number slightly.
    EXPECT_EQ(std::lround(editor->storage()->toPlain(kDialParameter, editor->gui->dial->getValue())), target);
    EXPECT_FLOAT_EQ(editor->gui->dial->getValue(), editor->storage()->toNormalised(kDialParameter, float(target)));
    // The text edit of the same parameter follows.
    EXPECT_FLOAT_EQ(editor->gui->text->getValue(), editor->gui->dial->getValue());
    // Nothing went back to the memory as an edit.
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(EffectHost, ControlClickResetsABoundControlAndStartsNoDrag)
{
    const CSimpleNotifier* w = watchers[0];
    const int standard = memory->MAPI_getIndParamDefault(w->block, w->param, w->channel, false, nullptr);
    // Chosen to differ from the default, or the reset could not be seen.
    const int target = standard == maximumOf(0) ? minimumOf(0) : maximumOf(0);
    setInMemory(0, target);
    press(kDialTop, Qt::ControlModifier);
    EXPECT_EQ(valueOf(0), standard);
    EXPECT_EQ(editor->gui->getCapturePane(), nullptr);
    // The button still counts as held in this move, so a started drag would change the value here.
    drag(kDialRight);
    EXPECT_EQ(valueOf(0), standard);
    release(kDialRight);
    EXPECT_EQ(undoSteps(), 1);
    // Counting the steps has undone the reset, which brings back the value from before the click;
    // the snapshot was therefore taken before the reset.
    EXPECT_EQ(valueOf(0), target);

    std::int32_t error = 0;
    // The error value tells whether an alternative default exists for this parameter.
    const int alternative = memory->MAPI_getIndParamDefault(w->block, w->param, w->channel, true, &error);
    press(kDialTop, Qt::ControlModifier | Qt::ShiftModifier);
    // Without an alternative the standard default is taken.
    EXPECT_EQ(valueOf(0), error == 0 ? alternative : standard);
    release(kDialTop);

    // On the unbound dial it is a plain press.
    press(kFreeDial, Qt::ControlModifier);
    // The free dial has no slot and so no watcher, and the press goes on to mouseDown, which
    // captures the dial.
    EXPECT_EQ(editor->gui->getCapturePane(), editor->gui->freeDial);
    release(kFreeDial);
}

TEST_F(EffectHost, KnobAndSliderPreferencesBecomeModesHandedOnOnlyWhenChanged)
{
    struct Row {
        int knob;
        int slider;
        std::int32_t dialMode;
        std::int32_t sliderMode;
    };
    // The fourth row keeps dial mode 2 and the fifth keeps slider mode 0, so each list ends up
    // with four entries: 0, 1, 2, 0 for the dial and 1, 2, 3, 0 for the slider. 7 and -1 stand for
    // unknown preferences.
    const Row rows[] = {{0, 0, 0, 1}, {1, 1, 1, 2}, {2, 2, 2, 3}, {2, 3, 2, 0}, {7, -1, 0, 0}};
    std::vector<std::int32_t> dialModes;
    std::vector<std::int32_t> sliderModes;
    for (const Row& row : rows) {
        setPreference(517, row.knob);
        setPreference(518, row.slider);
        // Modes are handed on at a press, whatever lies under the pointer; the background keeps
        // any control from moving.
        press(kBackground);
        release(kBackground);
        // Builds the expected calls by the same rule as the host: the first mode counts, then only
        // changes.
        if (dialModes.empty() || dialModes.back() != row.dialMode)
            dialModes.push_back(row.dialMode);
        if (sliderModes.empty() || sliderModes.back() != row.sliderMode)
            sliderModes.push_back(row.sliderMode);
        EXPECT_EQ(editor->gui->dial->getMode(), row.dialMode) << row.knob;
        EXPECT_EQ(editor->gui->slider->getMode(), row.sliderMode) << row.slider;
    }
    EXPECT_EQ(editor->gui->dialModes, dialModes);
    EXPECT_EQ(editor->gui->sliderModes, sliderModes);
}

TEST_F(EffectHost, HoveringABoundControlShowsItsInformationUntilThePointerLeaves)
{
    auto* facade = qobject_cast<ModelServiceQObject*>(memory->MAPI_qself());
    ASSERT_NE(facade, nullptr);
    // Records show and hide calls in one list, so their order is checked as well.
    std::vector<std::pair<char, TMemProxy*>> seen;
    QObject::connect(facade, &ModelServiceQObject::showInformation, [&](TMemProxy* p) { seen.emplace_back('s', p); });
    QObject::connect(facade, &ModelServiceQObject::hideInformation, [&](TMemProxy* p) { seen.emplace_back('h', p); });
    const QPointF local(kDialTop);
    QEnterEvent enter(local, local, QPointF(editor->mapToGlobal(kDialTop)));
    // Without the enter event the host takes the pointer to be outside, and the ticks would show
    // nothing.
    QApplication::sendEvent(editor.get(), &enter);

    hover(kDialTop);
    hover(kDialLeft); // the same slot: nothing new
    // Leaving slot 0 for the background gives the hide. The free dial after it has no slot either,
    // so nothing is sent for it.
    hover(kBackground);
    hover(kFreeDial);
    hover(kSlider);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(editor.get(), &leave);
    const std::vector<std::pair<char, TMemProxy*>> expected = {
        {'s', watchers[0]}, {'h', watchers[0]}, {'s', watchers[kSliderSlot]}, {'h', watchers[kSliderSlot]}};
    EXPECT_EQ(seen, expected);
    // With no slot left shown, the editor's destructor sends no further hide once the list is
    // gone.
    EXPECT_EQ(editor->shownInformation(), -1);
}

TEST_F(EffectHost, KeysPassTheirCharacterAndTheirCodeFromTheTable)
{
    struct Row {
        int key;
        std::int32_t code;
    };
    // Takes the edges of the groups in the table and some keys outside it. Letters have no code
    // and reach the editor as characters only.
    const Row rows[] = {{Qt::Key_Backspace, 1}, {Qt::Key_Enter, 5}, {Qt::Key_Return, 12}, {Qt::Key_Tab, 14},
                        {Qt::Key_Down, 18},     {Qt::Key_0, 19},    {Qt::Key_9, 28},      {Qt::Key_Equal, 29},
                        {Qt::Key_Comma, 35},    {Qt::Key_F1, 36},   {Qt::Key_F16, 51},    {Qt::Key_A, 0},
                        {Qt::Key_F17, 0},       {Qt::Key_Shift, 0}, {Qt::Key_Backtab, 0}};
    for (const Row& row : rows) {
        EXPECT_EQ(KilnEditor::keyCode(row.key), row.code) << row.key;
    }

    QKeyEvent latin(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QString(QChar(0xE9)));
    QApplication::sendEvent(editor.get(), &latin);
    // The test editor handles every key, so the event must come back accepted.
    EXPECT_TRUE(latin.isAccepted());
    // 0x0101 has the low byte 1, so a character cut to eight bits would show up as 1 instead of 0.
    QKeyEvent wide(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(QChar(0x0101)));
    QApplication::sendEvent(editor.get(), &wide);
    // No text is given, so the character is 0 and only the code 16 tells which key it was.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(editor.get(), &up);
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {{0xE9, 0}, {0, 0}, {0, 16}};
    EXPECT_EQ(editor->gui->keys, expected);
}

TEST(EffectHostMasks, ModifiersAndButtonsBecomeTheEditorsBits)
{
    EXPECT_EQ(KilnEditor::modifierBits(Qt::ShiftModifier), 1);
    // Control is 2 and Meta is 8, which makes 10.
    EXPECT_EQ(KilnEditor::modifierBits(Qt::ControlModifier | Qt::MetaModifier), 10);
    // The keypad flag lies above the four bits that are kept and has to vanish.
    EXPECT_EQ(KilnEditor::modifierBits(Qt::AltModifier | Qt::KeypadModifier), 4);
    EXPECT_EQ(KilnEditor::buttonBits(Qt::LeftButton), 1);
    EXPECT_EQ(KilnEditor::buttonBits(Qt::MiddleButton), 2);
    // Qt's own value for these two buttons is 3, so a plain cast would fail here.
    EXPECT_EQ(KilnEditor::buttonBits(Qt::RightButton | Qt::LeftButton), 5);
}

TEST_F(EffectHost, ANewWatcherWithAnotherRangeRefreshesItsParametersControls)
{
    TestKilnEditor fresh;
    fresh.setMemAPI(memory);
    fresh.setNotifier(0, watchers[0]);
    // The J parameter's 0..127 with the default step differs from the
    // memory's range: its controls are told once.
    EXPECT_EQ(fresh.gui->refreshed, std::vector<std::int32_t>{kDialParameter});
    // The same watcher brings the same range, so no second refresh may follow.
    fresh.setNotifier(0, watchers[0]);
    // No pair in the binding table names slot 1, so there are no controls to tell.
    fresh.setNotifier(1, watchers[1]); // slot 1 has no parameter
    EXPECT_EQ(fresh.gui->refreshed, std::vector<std::int32_t>{kDialParameter});
    EXPECT_FLOAT_EQ(fresh.storage()->getMinimum(kDialParameter), float(minimumOf(0)));
    EXPECT_FLOAT_EQ(fresh.storage()->getMaximum(kDialParameter), float(maximumOf(0)));
}

TEST_F(EffectHost, TheWidgetPaintsTheEditorsPicture)
{
    const QImage picture = editor->grab().toImage();
    // Checks only the size; the picture's content is compared in the repaint test below.
    EXPECT_EQ(picture.size(), QSize(312, 166));
}

// Two dials that count how often they draw themselves.
class CountingDial : public JDial {
public:
    using JDial::JDial;
    // Counts and then draws as usual, so the pictures can still be compared.
    void drawNormal(JCanvas* canvas, std::uint32_t flags) override
    {
        ++draws;
        JDial::drawNormal(canvas, flags);
    }
    int draws = 0;
};

class CountingGui : public JGuiEditor {
public:
    using JGuiEditor::JGuiEditor;
    void buildGui() override
    {
        first = new CountingDial(this, {10, 10, 60, 60}, kDialParameter);
        // Tied to another parameter than the first dial, so a change to one leaves the other
        // untouched.
        second = new CountingDial(this, {150, 10, 200, 60}, kSliderParameter);
        addControlToRoot(first);
        addControlToRoot(second);
    }
    CountingDial* first = nullptr;
    CountingDial* second = nullptr;
};

// Set up in the same order as TestKilnEditor: the wrapper gets the objects before the storage is
// attached, and the editor is opened before the canvas is made.
class CountingKilnEditor : public KilnEditor {
public:
    CountingKilnEditor()
        : KilnEditor(nullptr, "CountingKilnEditor")
    {
        auto* effect = new JOldEffect(&wrapper());
        auto* storage = new JN4VParameterStorage;
        gui = new CountingGui(&wrapper());
        storage->setBindingTable(kBindings);
        wrapper().setEffect(effect);
        wrapper().setStorage(storage);
        wrapper().setEditor(gui);
        effect->attachStorage(storage, kParameters, kPrograms, 1, 3);
        effect->createVuBuffer(0);
        effect->createMidiEvent();
        gui->open({0, 0});
        m_effect = effect;
        m_storage = storage;
        m_guiEditor = gui;
        setEditorSize(312, 166);
    }
    // The base destructor releases the canvas once more, which does nothing as the pointer is null
    // by then.
    ~CountingKilnEditor() override { releaseCanvas(); }
    CountingGui* gui = nullptr;
};

TEST_F(EffectHost, ARepaintDrawsOnlyTheChangedPaneAndGivesTheWholePicture)
{
    CountingKilnEditor counting;
    (void)counting.grab();
    // The first paint draws both dials; the counters are then cleared so that only the next paint
    // counts.
    ASSERT_GT(counting.gui->first->draws, 0);
    ASSERT_GT(counting.gui->second->draws, 0);

    counting.gui->first->draws = 0;
    counting.gui->second->draws = 0;
    // Changes the first dial alone, which marks it for redrawing without painting yet.
    counting.gui->setValueByTag(kDialParameter, 0.9f);
    ASSERT_TRUE(counting.gui->needsRedraw());
    const QImage partial = counting.grab().toImage();
    EXPECT_EQ(counting.gui->first->draws, 1);
    EXPECT_EQ(counting.gui->second->draws, 0) << "the unchanged dial is not drawn again";

    // Everything drawn afresh gives the same picture.
    counting.gui->invalidate(true);
    // After invalidate the second dial is drawn again too, so this picture owes nothing to what
    // the canvas held before.
    const QImage full = counting.grab().toImage();
    EXPECT_GT(counting.gui->second->draws, 0);
    // Equal pixels show that the partial paint kept the second dial from the canvas and left no
    // traces of the first dial's old position.
    EXPECT_EQ(partial, full);
}

} // namespace
