/*
 * Drives a keyboard widget over an in-memory parameter table and checks its geometry, playing,
 * drum-key switches and painting. The fixture registers one on/off parameter per drum key and one
 * selection parameter, then hands out a keyboard that is either left unbound or bound to that
 * table. Tests send mouse events or call the receive methods, some from a second thread, and read
 * the result from signals, flags or the memory. Reports travel through the event loop, so a test
 * drains it before it looks at anything that arrives late. Drum keys are named by note (24 to 96)
 * in some calls and by index (0 to 72) in others.
 */
#include "PropertyTable.h"
#include "WidgetMemory.h"

#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/TParamInfo.h"
#include "widgets/CKeyboard.h"

#include <QBuffer>
#include <QDataStream>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

using namespace WidgetTesting;

namespace {

// The switch with index i lives in block 60 + i, so 73 of them take blocks 60 to 132 and stay
// clear of the state block 202.
constexpr std::int16_t kSwitchBlock = 60;
constexpr std::int16_t kSwitchParam = 1;
constexpr std::int16_t kStateBlock = 202;
constexpr std::int16_t kSelectParam = 10;

// The main panel's keyboard: notes 21..108 over 677 pixels.
template <class Keyboard> Keyboard* panelKeyboard(QWidget* parent)
{
    // The parent owns the keyboard, so no test deletes it. The template lets CKeyboard and
    // CDrumKeyboard share one layout.
    auto* keyboard = new Keyboard(parent);
    keyboard->setGeometry(0, 0, 677, 59);
    keyboard->setNoteNumMin(21);
    keyboard->setNoteNumMax(108);
    keyboard->setOctaveWidth(91);
    keyboard->setWhiteKeySize(QSize(13, 55));
    keyboard->setBlackKeySize(QSize(10, 32));
    keyboard->setPushKeyColor(QColor(255, 0, 30));
    keyboard->setElementSelectKeyColor(QColor(153, 51, 51));
    keyboard->setElementSelectPlusOnColor(QColor(255, 102, 102));
    keyboard->setDisableKeyColor(QColor(51, 51, 51));
    keyboard->setDisableKeyColorAlpha(179);
    keyboard->setElementOnKeyColor(QColor(252, 215, 100));
    keyboard->setElementOnKeyColorAlpha(127);
    return keyboard;
}

// Supplies each test with a fresh table, a page and the helpers that translate between notes,
// blocks and screen positions.
class Keyboard : public ::testing::Test {
protected:
    Keyboard()
    {
        // The selection holds an index from 0 to 72, not a note.
        memory->addParameter(
            {QStringLiteral("kEditorState/kSelectElement"), kStateBlock, kSelectParam, 1, 0, 72, 0, {}, {}, QString()});
        // The first table's name carries no number and the later ones do: kVoiceElement,
        // kVoiceElement1, kVoiceElement2 and so on. Each gets its own block, with 16 channels.
        for (int i = 0; i < CKeyboard::kElements; ++i) {
            const QString table = i == 0 ? QStringLiteral("kVoiceElement") : QStringLiteral("kVoiceElement%1").arg(i);
            memory->addParameter({table + QStringLiteral("/kElementAssign"),
                                  static_cast<std::int16_t>(kSwitchBlock + i),
                                  kSwitchParam,
                                  16,
                                  0,
                                  1,
                                  0,
                                  {},
                                  {},
                                  QStringLiteral("Element")});
        }
        page.resize(700, 100);
    }
    // The destructor body runs before the members are destroyed, so pending events and deferred
    // deletions are handled while the page and the memory still exist.
    ~Keyboard() override { drain(); }

    // With no address and no memory, switch states stay inside the widget and selecting an element
    // has no effect.
    CKeyboard* unbound()
    {
        CKeyboard* keyboard = panelKeyboard<CKeyboard>(&page);
        page.show();
        return keyboard;
    }
    // Bound as the panel binds it, each drum-key switch moved to its own
    // element the way the core's part binding does.
    CKeyboard* bound()
    {
        // Both addresses are set before the tree is bound, since binding is what resolves them.
        CKeyboard* keyboard = panelKeyboard<CKeyboard>(&page);
        keyboard->setNamedAddress(QStringLiteral("FCkVoiceElement/kElementAssign"));
        keyboard->setElementNamedAddress(QStringLiteral("00kEditorState/kSelectElement"));
        memory->bindWidgetTree(&page, 0, -1, -1);
        const QList<CSimpleNotifier*> notifiers = keyboard->elementNotifiers();
        // Moves notifier i to element i, which puts its switch in block 60 + i. Without this step
        // switchOf would look in blocks that the keyboard doesn't write.
        for (int i = 0; i < notifiers.size(); ++i)
            memory->rebindProxy(notifiers.at(i), static_cast<std::int16_t>(i), -1, 0);
        // Connects after the loop, when each notifier already stands for its own element; the
        // drain below then lets the first reports arrive before the test starts.
        keyboard->connectMemAPI();
        page.show();
        drain();
        return keyboard;
    }
    // Takes a note, not an index: key 34 is read from block 60 + 34 - 24 = 70.
    int switchOf(int key) const
    {
        return memory->MAPI_getIndParam(static_cast<std::int16_t>(kSwitchBlock + key - 24), kSwitchParam, 0);
    }
    // Answers the index, so a selected note 35 reads as 11 here.
    int selected() const { return memory->MAPI_getIndParam(kStateBlock, kSelectParam, 0); }
    // Uses the upper rectangle because black keys have no lower one; its centre therefore hits the
    // wanted key for both kinds. The note must be in the keyboard's range, as the result of the
    // lookup is not checked.
    static QPoint upperCentre(const CKeyboard& keyboard, int note)
    {
        QRect upper;
        QRect lower;
        keyboard.getKeyRectangles(note, upper, lower);
        return upper.center();
    }
    // Follows Qt's rules for mouse events: a move has no button of its own but reports the left
    // one as held, and a release reports none held. sendEvent delivers at once, so the handler has
    // finished on return.
    static void mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, modifiers);
        QCoreApplication::sendEvent(widget, &event);
    }
    // Handling one event can post another, hence several rounds. Deferred deletions need the
    // explicit second call, because processEvents alone doesn't carry them out here.
    static void drain()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Declared before the page, so it is destroyed after it: the page's keyboards go first and
    // never outlive the memory they are bound to.
    std::unique_ptr<InformingMemory> memory = std::make_unique<InformingMemory>();
    QWidget page;
};

// Pins the names, types and defaults that designer files and string-based connections depend on;
// renaming a property, signal or slot breaks this test.
TEST_F(Keyboard, CarriesItsDesignerPropertiesSignalsAndSlots)
{
    CKeyboard keyboard;
    expectBoundWidgetFace(keyboard);
    expectProperties(keyboard, {
                                   {"elementNamedAddress", "QString", true, nullptr,
                                    QStringLiteral("00kEditorState/kSelectElement")},
                                   {"noteNumMin", "int", true, nullptr, 21},
                                   {"noteNumMax", "int", true, nullptr, 108},
                                   {"velocityMin", "int", true, nullptr, 1},
                                   {"velocityMax", "int", true, nullptr, 100},
                                   {"octaveWidth", "int", true, nullptr, 91},
                                   {"whiteKeySize", "QSize", true, nullptr, QSize(13, 55)},
                                   {"blackKeySize", "QSize", true, nullptr, QSize(10, 32)},
                                   {"pushKeyColor", "QColor", true, nullptr, QColor(255, 0, 30)},
                                   {"elementSelectKeyColor", "QColor", true, nullptr, QColor(153, 51, 51)},
                                   {"elementOnKeyColor", "QColor", true, nullptr, QColor(252, 215, 100)},
                                   {"elementOnKeyColorAlpha", "int", true, nullptr, 127},
                                   {"disableKeyColor", "QColor", true, nullptr, QColor(51, 51, 51)},
                                   {"disableKeyColorAlpha", "int", true, nullptr, 179},
                                   {"drumKeyMin", "int", true, nullptr, 24},
                                   {"drumKeyMax", "int", true, nullptr, 96},
                               });
    const QMetaObject* meta = keyboard.metaObject();
    // Checks the two ends of the class's own property list, so a property added before the first
    // or after the last is noticed as well.
    EXPECT_STREQ(meta->property(meta->propertyOffset()).name(), "namedAddress");
    EXPECT_STREQ(meta->property(meta->propertyCount() - 1).name(), "drumKeyMax");
    for (const char* signal :
         {"keyOn(int,int)", "keyOff(int,int)", "elementOnOffChanged()", "emitRecieveNoteOn()", "emitRecieveNoteOff()"})
        EXPECT_GE(meta->indexOfSignal(signal), 0) << signal;
    for (const char* slot : {"receiveNoteOn(int,int,int)", "receiveNoteOff(int,int,int)", "allNoteOff()",
                             "valueChange()", "elementSelectChange()", "allOnOff(bool)", "forceUpdateRecalc()",
                             "slotRecieveNoteOn()", "slotRecieveNoteOff()", "slotSelectElement()"})
        EXPECT_GE(meta->indexOfSlot(slot), 0) << slot;
    EXPECT_NE(keyboard.qt_metacast("CKeyboard"), nullptr);
    EXPECT_EQ(keyboard.focusPolicy(), Qt::ClickFocus);
    // One switch for each drum key: 96 - 24 + 1 = 73.
    EXPECT_EQ(keyboard.getElementOnOffArray().size(), 73);
    EXPECT_EQ(keyboard.drumKeyMin(), 24);
    EXPECT_EQ(keyboard.drumKeyMax(), 96);

    CDrumKeyboard drums;
    // qt_metacast also answers for base classes, so these lines prove the inheritance from
    // CKeyboard and TMemProxy and not just the class name.
    EXPECT_NE(drums.qt_metacast("CDrumKeyboard"), nullptr);
    EXPECT_NE(drums.qt_metacast("CKeyboard"), nullptr);
    EXPECT_NE(drums.qt_metacast("TMemProxy"), nullptr);
}

TEST_F(Keyboard, KeyGeometryFollowsThePanelLayout)
{
    CKeyboard* keyboard = unbound();
    // Note 21 is the sixth white key of its octave, so the five before it are hidden to the left
    // of the widget.
    EXPECT_EQ(keyboard->firstOctaveHideWhiteKeyCount(), 5);
    struct Case {
        int note;
        QRect upper;
        QRect lower;
    };
    // White keys are 13 pixels apart. Note 24 is the third one (after 21 and 23) and starts at 2 *
    // 13 = 26; note 108 is the 52nd and starts at 51 * 13 = 663. The upper part covers the 32 rows
    // of a black key, the lower part rows 32 to 54. A black key has an empty lower rectangle.
    const Case cases[] = {
        {21, QRect(QPoint(0, 0), QPoint(8, 31)), QRect(QPoint(0, 32), QPoint(12, 54))},
        {22, QRect(QPoint(8, 0), QPoint(17, 31)), QRect()},
        {24, QRect(QPoint(26, 0), QPoint(34, 31)), QRect(QPoint(26, 32), QPoint(38, 54))},
        {108, QRect(QPoint(663, 0), QPoint(675, 31)), QRect(QPoint(663, 32), QPoint(675, 54))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        QRect upper;
        QRect lower;
        ASSERT_TRUE(keyboard->getKeyRectangles(c.note, upper, lower));
        EXPECT_EQ(upper, c.upper);
        EXPECT_EQ(lower, c.lower);
    }
    QRect upper;
    QRect lower;
    EXPECT_FALSE(keyboard->getKeyRectangles(20, upper, lower));
    EXPECT_FALSE(keyboard->getKeyRectangles(200, upper, lower));

    // The same x gives two keys: row 40 is below the black keys and hits 21, row 10 is on black
    // key 22.
    EXPECT_EQ(keyboard->getKeyFromPos(QPoint(10, 40)), 21);
    EXPECT_EQ(keyboard->getKeyFromPos(QPoint(10, 10)), 22);
    // Row 100 is below the 59-pixel widget, yet this variant still finds the key from x.
    EXPECT_EQ(keyboard->getKeyFromPosCalcWidthArea(QPoint(10, 100)), 21);
    EXPECT_EQ(keyboard->getKeyFromPos(QPoint(-500, 10)), -1);

    for (int code = -1; code <= 12; ++code) {
        // Numbers the white keys of an octave 0 to 6, a black key taking the number of the white
        // key to its left. Codes above 4 are shifted by one because no black key lies between 4
        // and 5: code 4 gives 2, code 5 gives (5 + 1) / 2 = 3, code 11 gives 6.
        const int expected = code < 0 || code > 11 ? -1 : (code + (code > 4 ? 1 : 0)) / 2;
        EXPECT_EQ(CKeyboard::getWhiteKeyNumber(code), expected) << code;
    }
    EXPECT_EQ(keyboard->convertNoteToElement(110), -1);
    // The index alone doesn't prove that a switch exists: note 100 is on the keyboard and gives
    // 100 - 24 = 76, beyond the last index 72. checkElementRange is the test for that.
    EXPECT_EQ(keyboard->convertNoteToElement(100), 76);
    EXPECT_FALSE(keyboard->checkElementRange(100));
    EXPECT_EQ(keyboard->limitElement(100), 96);
    EXPECT_EQ(keyboard->limitElement(3), 24);
    EXPECT_EQ(keyboard->getKeyCodeFromNote(61), 1);
    EXPECT_EQ(keyboard->getKeyCodeFromNote(10), -1);
}

TEST_F(Keyboard, VelocityComesFromThePressHeight)
{
    CKeyboard* keyboard = unbound();
    struct Case {
        int y;
        int velocity;
    };
    // Velocity grows over the 32 rows of a black key and then stays at 127: row 15 gives 15 * 127
    // / 31 = 61, rows 31 and 50 both give 127.
    for (const Case& c : {Case{0, 0}, Case{15, 61}, Case{31, 127}, Case{50, 127}})
        EXPECT_EQ(keyboard->calculationVelocity(QPoint(100, c.y)), c.velocity) << c.y;

    QSignalSpy on(keyboard, &CKeyboard::keyOn);
    QSignalSpy off(keyboard, &CKeyboard::keyOff);
    // Row 0 calculates to velocity 0, which makes it the case where the raise to 1 shows.
    const QPoint top(upperCentre(*keyboard, 60).x(), 0);
    mouse(keyboard, QEvent::MouseButtonPress, top);
    ASSERT_EQ(on.size(), 1);
    EXPECT_EQ(on.first().at(0).toInt(), 60);
    // A press at the very top still sounds: never a velocity of 0.
    EXPECT_EQ(on.first().at(1).toInt(), 1);
    EXPECT_TRUE(keyboard->getNoteOnOffArray().at(60));
    mouse(keyboard, QEvent::MouseButtonRelease, top);
    ASSERT_EQ(off.size(), 1);
    EXPECT_EQ(off.first().at(1).toInt(), 0);
    EXPECT_FALSE(keyboard->getNoteOnOffArray().at(60));
}

TEST_F(Keyboard, TheMousePlaysAGlissandoKeyByKey)
{
    CKeyboard* keyboard = unbound();
    QSignalSpy on(keyboard, &CKeyboard::keyOn);
    QSignalSpy off(keyboard, &CKeyboard::keyOff);
    mouse(keyboard, QEvent::MouseButtonPress, upperCentre(*keyboard, 60));
    // One pixel to the right is still key 60, so this move must not start a note; three keys give
    // exactly three note-ons.
    mouse(keyboard, QEvent::MouseMove, upperCentre(*keyboard, 60) + QPoint(1, 0));
    mouse(keyboard, QEvent::MouseMove, upperCentre(*keyboard, 61));
    mouse(keyboard, QEvent::MouseMove, upperCentre(*keyboard, 62));
    EXPECT_EQ(keyboard->getMouseNoteState(), 62);
    mouse(keyboard, QEvent::MouseButtonRelease, upperCentre(*keyboard, 62));
    ASSERT_EQ(on.size(), 3);
    EXPECT_EQ(on.at(1).at(0).toInt(), 61);
    // Each key is released when the pointer leaves it, and the last one by the button, so
    // note-offs come in playing order.
    ASSERT_EQ(off.size(), 3);
    EXPECT_EQ(off.at(0).at(0).toInt(), 60);
    EXPECT_EQ(off.at(2).at(0).toInt(), 62);
    EXPECT_EQ(keyboard->getMouseNoteState(), -1);
}

TEST_F(Keyboard, AReceivedNoteWithinTheHalfSecondRaisesNoSecondSignal)
{
    CKeyboard* keyboard = unbound();
    std::atomic<int> raised{0};
    // A direct connection runs the lambda in the receiving thread, so the count is complete after
    // the join. A queued one would wait for the event loop. The counter is atomic because that
    // thread writes it.
    QObject::connect(
        keyboard, &CKeyboard::emitRecieveNoteOn, keyboard, [&] { ++raised; }, Qt::DirectConnection);
    std::thread receive([&] {
        keyboard->receiveNoteOn(0, 60, 100);
        keyboard->receiveNoteOn(0, 64, 100);
        keyboard->receiveNoteOn(0, 64, 100);
        // Notes 20 and 300 lie outside 21 to 108 and must be dropped without a flag.
        keyboard->receiveNoteOn(0, 20, 100);
        keyboard->receiveNoteOn(0, 300, 100);
    });
    receive.join();
    EXPECT_EQ(raised.load(), 1);
    const QList<bool> flags = keyboard->getNoteOnOffArray();
    // Both flags are set though one signal was raised, so whoever handles the signal has to look
    // at the flags and can't count notes by signals.
    EXPECT_TRUE(flags.at(60));
    EXPECT_TRUE(flags.at(64));
    EXPECT_FALSE(flags.at(20));
    EXPECT_TRUE(keyboard->noteOnPending());
    // The pending state ends when the main thread's event loop has handled the signal.
    drain();
    EXPECT_FALSE(keyboard->noteOnPending());

    keyboard->receiveNoteOff(0, 60, 0);
    EXPECT_FALSE(keyboard->getNoteOnOffArray().at(60));
    keyboard->allNoteOff();
    EXPECT_FALSE(keyboard->getNoteOnOffArray().at(64));
}

// Selection is delayed on purpose of the burst: the receiving thread leaves the note behind, the
// event loop starts the timer, and the timer writes the selection.
TEST_F(Keyboard, InDrumModeABurstSelectsTheLastNoteAfterAPause)
{
    CKeyboard* keyboard = bound();
    keyboard->setDrumMode(true);
    std::thread receive([&] {
        for (int note : {30, 31, 35})
            keyboard->receiveNoteOn(0, note, 100);
    });
    receive.join();
    // The pending element is a note, and each new one replaces the last, so 30 and 31 are gone by
    // now.
    EXPECT_EQ(keyboard->pendingElement(), 35);
    EXPECT_EQ(selected(), 0);
    drain();
    ASSERT_TRUE(keyboard->selectTimer().isActive());
    EXPECT_EQ(keyboard->selectTimer().interval(), 100);
    EXPECT_EQ(selected(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !keyboard->selectTimer().isActive(); }, 5000));
    // The memory holds the index 11 while the widget answers with note 35.
    EXPECT_EQ(selected(), 35 - 24);
    EXPECT_EQ(keyboard->getSelectElementValue(), 35);
}

TEST_F(Keyboard, AShiftDragPaintsEveryCrossedDrumKeyOnce)
{
    CKeyboard* keyboard = bound();
    keyboard->setDrumMode(true);
    // Key 33 is already on, so the drag should pass it without a write. The log is cleared
    // afterwards to keep this set-up write out of the comparison.
    memory->MAPI_setIndParam(kSwitchBlock + 33 - 24, kSwitchParam, 0, 1, 0xFFFFFFFFu, IMemAPI::ePostNotify);
    memory->clearWrites();
    const QPoint from = upperCentre(*keyboard, 30);
    const QPoint to = upperCentre(*keyboard, 40);
    mouse(keyboard, QEvent::MouseButtonPress, from, Qt::ShiftModifier);
    // A single move jumps from 30 to 40, so the keys between them must be filled in by the widget
    // and not by further events.
    mouse(keyboard, QEvent::MouseMove, to, Qt::ShiftModifier);
    mouse(keyboard, QEvent::MouseButtonRelease, to, Qt::ShiftModifier);
    // Key 30 was off: every key crossed is switched on, each written once.
    QList<int> written;
    for (const TestIMemAPI::Write& w : memory->writes()) {
        EXPECT_EQ(w.value, 1);
        // Turns the block back into a note: block 66 is key 66 - 60 + 24 = 30.
        written.append(w.block - kSwitchBlock + 24);
    }
    QList<int> expected;
    for (int key = 30; key <= 40; ++key)
        if (key != 33)
            expected.append(key);
    // Comparing the whole list also catches a key written twice or out of order.
    EXPECT_EQ(written, expected);
    for (int key = 30; key <= 40; ++key)
        EXPECT_EQ(switchOf(key), 1) << key;
    EXPECT_EQ(switchOf(41), 0);
    EXPECT_EQ(keyboard->getLastMousePoint(), QPoint(0, 0));

    // A plain press in drum mode selects the key and plays it.
    QSignalSpy on(keyboard, &CKeyboard::keyOn);
    mouse(keyboard, QEvent::MouseButtonPress, upperCentre(*keyboard, 50));
    mouse(keyboard, QEvent::MouseButtonRelease, upperCentre(*keyboard, 50));
    EXPECT_EQ(selected(), 50 - 24);
    EXPECT_EQ(on.size(), 1);
}

TEST_F(Keyboard, ABoundCopyInDrumModeWritesSeventyThreeRecords)
{
    CKeyboard* keyboard = bound();
    // Index 5, which is key 29, is switched on so that one record differs from its neighbours and
    // shows the order.
    memory->MAPI_setIndParam(kSwitchBlock + 5, kSwitchParam, 0, 1, 0xFFFFFFFFu, IMemAPI::ePostNotify);
    // Copies into a buffer, reopens it for reading and collects values until a record is no longer
    // valid, which at the latest happens at the end of the data.
    auto records = [&] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        keyboard->copyParameters(out, 0);
        buffer.close();
        buffer.open(QIODevice::ReadOnly);
        QDataStream in(&buffer);
        QList<int> values;
        for (;;) {
            TParamInfoReader record(&in);
            if (!record.isValid())
                break;
            values.append(record.value());
        }
        return values;
    };
    // Outside drum mode the copy writes no records at all.
    EXPECT_TRUE(records().isEmpty());
    keyboard->setDrumMode(true);
    const QList<int> values = records();
    ASSERT_EQ(values.size(), 73);
    EXPECT_EQ(values.at(5), 1);
    EXPECT_EQ(values.at(6), 0);

    // Bound state reads and writes go through each key's own parameter.
    QSignalSpy changed(keyboard, &CKeyboard::elementOnOffChanged);
    // The setter takes the index 10, the getter below the note 34; both mean the same switch.
    keyboard->setElementOnOff(10, true);
    EXPECT_EQ(switchOf(34), 1);
    EXPECT_EQ(keyboard->getElementOnOffStateValue(34), 1);
    // When bound, the change is reported through the event loop, so the test waits for the signal.
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.size() >= 1; }, 5000));
    EXPECT_EQ(keyboard->getElementOnOffStateValue(200), -1);
}

TEST_F(Keyboard, AllOnOffOnAnUnboundDrumKeyboardSignalsEachChange)
{
    auto* drums = panelKeyboard<CDrumKeyboard>(&page);
    page.show();
    drums->setElementOnOff(0, true);
    drums->setElementOnOff(72, true);
    drums->setElementOnOff(40, true);
    // The spy starts after three switches were set, so it counts just the remaining 73 - 3 = 70
    // changes. The second allOnOff finds nothing to change and adds none.
    QSignalSpy changed(drums, &CKeyboard::elementOnOffChanged);
    drums->allOnOff(true);
    EXPECT_EQ(changed.size(), 70);
    EXPECT_EQ(drums->getElementOnOffArray(), QList<bool>(73, true));
    drums->allOnOff(true);
    EXPECT_EQ(changed.size(), 70);
    EXPECT_EQ(drums->getSelectElementValue(), -1);
}

TEST_F(Keyboard, TheDrumKeyboardPaintsByClickAndDragWithoutShift)
{
    auto* drums = panelKeyboard<CDrumKeyboard>(&page);
    page.show();
    QSignalSpy on(drums, &CKeyboard::keyOn);
    mouse(drums, QEvent::MouseButtonPress, upperCentre(*drums, 30));
    // The press itself switches the key, without waiting for the release or for a Shift key.
    EXPECT_EQ(drums->getElementOnOffStateValue(30), 1);
    mouse(drums, QEvent::MouseMove, upperCentre(*drums, 36));
    mouse(drums, QEvent::MouseButtonRelease, upperCentre(*drums, 36));
    for (int key = 30; key <= 36; ++key)
        EXPECT_EQ(drums->getElementOnOffStateValue(key), 1) << key;
    EXPECT_EQ(drums->getElementOnOffStateValue(37), 0);
    // Only a lower bound, because the keys the drag passes over may or may not sound.
    EXPECT_GE(on.size(), 2);
    EXPECT_EQ(drums->getMouseNoteState(), -1);
    // A second press on a chosen key paints the other way.
    mouse(drums, QEvent::MouseButtonPress, upperCentre(*drums, 33));
    mouse(drums, QEvent::MouseButtonRelease, upperCentre(*drums, 33));
    EXPECT_EQ(drums->getElementOnOffStateValue(33), 0);
    drums->flushErasePixmap(true);
}

TEST_F(Keyboard, OutOfRangeNotesKeysAndRangesNeverIndexOutside)
{
    CKeyboard* keyboard = unbound();
    keyboard->receiveNoteOn(0, -5, 1);
    keyboard->receiveNoteOn(0, 128, 1);
    keyboard->receiveNoteOff(0, 999, 1);
    // These two take notes: 200 and -3 would give indexes 176 and -27.
    keyboard->setElementOnOffStateValue(200, 1);
    keyboard->setElementOnOffStateValue(-3, 1);
    // Note 97 is the first one above the drum range.
    EXPECT_EQ(keyboard->getElementOnOffStateValue(97), -1);
    keyboard->setMouseElement(500);
    // Without a bound selection parameter the value has nowhere to go, and the answer stays -1.
    keyboard->setSelectElementValue(30);
    EXPECT_EQ(keyboard->getSelectElementValue(), -1);
    // A drum range wider than the 73 keys.
    keyboard->setDrumKeyMax(127);
    // The range now spans 128 keys while the list keeps its 73 switches. Note 100 is inside the
    // range, but its index 100 has no switch, so it reads -1.
    keyboard->setDrumKeyMin(0);
    keyboard->allOnOff(true);
    EXPECT_EQ(keyboard->getElementOnOffArray().size(), 73);
    EXPECT_EQ(keyboard->getElementOnOffStateValue(100), -1);
    keyboard->setDrumMode(true);
    // Paints with this range in drum mode; the call has no result to compare and just has to get
    // through.
    keyboard->flushErasePixmap(true);

    CKeyboard inverted;
    // The lowest note is above the highest, so no key exists: lookups answer -1, and receiving,
    // clearing and painting must cope with an empty range.
    inverted.setNoteNumMin(90);
    inverted.setNoteNumMax(30);
    inverted.setWhiteKeySize(QSize(13, 55));
    inverted.setBlackKeySize(QSize(10, 32));
    inverted.resize(100, 59);
    inverted.show();
    EXPECT_EQ(inverted.firstOctaveHideWhiteKeyCount(), -1);
    EXPECT_EQ(inverted.getKeyFromPos(QPoint(10, 10)), -1);
    inverted.receiveNoteOn(0, 60, 1);
    inverted.allNoteOff();
    inverted.flushErasePixmap(true);
    EXPECT_TRUE(inverted.getNoteOnOffArray().size() <= 128);
}

// A sounding white key's overlay stays on the key: its narrower last line
// lies on the key's last row (white keys are 55 pixels high, rows 0 to 54).
TEST_F(Keyboard, ASoundingKeyPaintsNothingBelowTheKey)
{
    CKeyboard* keyboard = unbound();
    const QColor push(255, 0, 30);
    // The lower rectangles' x ranges of the main panel's layout.
    const struct {
        int note;
        int left;
        int right;
    } keys[] = {{21, 0, 12}, {24, 26, 38}, {108, 663, 675}};
    for (const auto& key : keys)
        keyboard->receiveNoteOn(0, key.note, 100);
    drain();
    // Asks for a redraw of the double buffer and carries it out now, so the picture shows the
    // notes received above.
    keyboard->setDoubleBufferUpdate(true);
    keyboard->flushErasePixmap(true);
    const QImage image = keyboard->doubleBufferPixmap().toImage();
    // Guards the loop below, which would check nothing if the picture ended at row 55.
    ASSERT_GE(image.height(), 59);
    for (int y = 55; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(image.pixelColor(x, y), push) << x << "," << y;
    for (const auto& key : keys) {
        SCOPED_TRACE(key.note);
        // Row 54 is drawn from 2 pixels inside each edge and row 53 from 1 pixel inside: for key
        // 21 (0 to 12) that makes columns 2 and 10, then 1 and 11.
        EXPECT_EQ(image.pixelColor(key.left + 2, 54), push);
        EXPECT_EQ(image.pixelColor(key.right - 2, 54), push);
        EXPECT_NE(image.pixelColor(key.left + 1, 54), push) << "the last line is 2 pixels in from each side";
        EXPECT_EQ(image.pixelColor(key.left + 1, 53), push);
        EXPECT_EQ(image.pixelColor(key.right - 1, 53), push);
    }
}

// Gives a thread checker, or a crash, the chance to show unguarded access to state shared by
// receiving and painting.
TEST_F(Keyboard, ReceivedNotesFromAnotherThreadRaceNothingWithPainting)
{
    CKeyboard* keyboard = unbound();
    std::atomic<bool> stop{false};
    std::thread receive([&] {
        int note = 21;
        // Stop is looked at between complete on/off pairs, so the thread never ends with a note
        // left on.
        while (!stop.load()) {
            keyboard->receiveNoteOn(0, note, 100);
            keyboard->receiveNoteOff(0, note, 0);
            note = note == 108 ? 21 : note + 1;
        }
    });
    // No fatal assertion may stand between here and the join: returning with the thread still
    // joinable would end the whole program.
    for (int i = 0; i < 200; ++i) {
        keyboard->forceUpdateRecalc();
        keyboard->flushErasePixmap(true);
        (void)keyboard->getNoteOnOffArray();
        QCoreApplication::processEvents();
    }
    // Must come before the join, which would otherwise wait forever.
    stop.store(true);
    receive.join();
    drain();
    keyboard->allNoteOff();
    // Flags are indexed by note number, so a highest note of 108 needs 109 of them.
    EXPECT_EQ(keyboard->getNoteOnOffArray(), QList<bool>(109, false));
}

} // namespace
