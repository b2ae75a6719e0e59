// Every edit of a bound widget is one undo step: a knob dragged, a wheel
// turned and a value typed on a real page online each offer Undo, and Undo
// puts the value back in the window and on the instrument. The editor's own
// state leaves no step.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/partcommon/PartCommonGeneral.h"
#include "platform/utilities/InPlaceEdit.h"
#include "widgets/CPopupDial.h"
#include "widgets/CTextSlider.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <vector>

namespace {

using PageTesting::PageHarness;

using Undo = PageHarness;

// The parameter all three edits go through; both the dial and the text field are expected to show
// its value.
const QString kDetune = QStringLiteral("FEkMultiPartParam8/kDetune");
// Part 1's detune on the instrument: two bytes, one nibble each.
constexpr vi::Address kPart1Detune{0x37, 0x00, 0x10};
// Every case starts here, so an edit counts only if it leaves the detune at something other than
// 64.
constexpr int kStart = 64;

// High nibble first, as the instrument stores the detune: 64 is 0x40 and becomes {0x04, 0x00}.
// Bits above the low eight are dropped.
std::vector<std::uint8_t> nibbles(int v)
{
    return {static_cast<std::uint8_t>((v >> 4) & 0x0F), static_cast<std::uint8_t>(v & 0x0F)};
}

// Sends the event straight to the widget and returns once it has been handled. The point is in the
// widget's own coordinates; the global one is worked out from it.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint local)
{
    // Qt keeps two facts apart: the button that caused the event and the buttons down after it. A
    // move has no causing button but the left one held; a release has the left one as its cause
    // and none held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

TEST_F(Undo, ADragAWheelAndATypedValueEachUndoOnTheWindowAndTheInstrument)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    auto* p = show(new PartCommonGeneral(window.get()), 0);
    ASSERT_TRUE(ensureOnline()) << describe();
    ASSERT_TRUE(p->detune->isUndoEnable()) << "the form keeps the default";

    struct Case {
        const char* what;
        std::function<void()> edit;
    };
    // The edits capture by reference, so they may run only while this test's locals live, as the
    // loop below does.
    const Case cases[] = {
        {"knob drag",
         [&] {
             CPopupDial* knob = p->detune;
             const QPoint centre = knob->rect().center();
             sendMouse(knob, QEvent::MouseButtonPress, centre);
             // Six moves of 4 right and 6 up end at (24, -36) from the centre, the very point of
             // the release, so letting go adds no travel of its own.
             for (int step = 1; step <= 6; ++step)
                 sendMouse(knob, QEvent::MouseMove, centre + QPoint(step * 4, -step * 6));
             sendMouse(knob, QEvent::MouseButtonRelease, centre + QPoint(24, -36));
         }},
        {"wheel turn",
         [&] {
             CPopupDial* knob = p->detune;
             const QPointF at = knob->rect().center();
             // An angle delta of 120 is one notch of an ordinary wheel. The pixel delta stays
             // null, as it does for a mouse without fine scrolling.
             QWheelEvent wheel(at, knob->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                               Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(knob, &wheel);
         }},
        {"typed value",
         [&] {
             CTextSlider* text = p->textDetune;
             QTest::mouseDClick(text, Qt::LeftButton);
             // A failed ASSERT leaves this lambda only, not the test. The detune then stays at 64
             // and the check after the edit stops the test.
             ASSERT_NE(text->numberEditor(), nullptr);
             text->numberEditor()->lineEdit()->setText(QStringLiteral("3.0"));
             text->numberEditor()->acceptInput();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(write(kDetune, kStart));
        // The drag and the wheel work from what the dial holds, so the dial must have caught up
        // with the written value first.
        ASSERT_TRUE(pumpUntil([&] { return p->detune->value() == kStart; }));
        // Cleared after the write of the starting value, so a step found later can come from the
        // edit alone.
        memory->MAPI_clearUndoRedo();
        ASSERT_FALSE(window->canUndo());

        c.edit();
        ASSERT_NE(value(kDetune), kStart) << "the edit changed the detune";
        EXPECT_TRUE(window->canUndo());
        std::vector<std::uint8_t> stored;
        // The instrument follows with a delay, hence the polling. It has to be seen holding the
        // edited value before the undo: otherwise it might still hold the old 64, and the last
        // check of the loop would pass with nothing sent. The comparison is with the memory's
        // value, since the cases don't fix how far each edit moves it.
        ASSERT_TRUE(pumpUntil([&] {
            instrument.withMemory([&](vi::Memory& m) { stored = m.read(kPart1Detune, 2); });
            return stored == nibbles(value(kDetune));
        })) << describe();

        window->doUndo();
        EXPECT_EQ(value(kDetune), kStart);
        // Both widgets on the detune have to come back, whichever of them made the edit.
        EXPECT_TRUE(pumpUntil([&] { return p->detune->value() == kStart && p->textDetune->value() == kStart; }));
        EXPECT_TRUE(pumpUntil([&] {
            instrument.withMemory([&](vi::Memory& m) { stored = m.read(kPart1Detune, 2); });
            return stored == nibbles(kStart);
        })) << describe();
    }
}

// The colour hue, the panels and the preferences are the editor's, not the
// instrument's: changing them leaves Undo as it was.
TEST_F(Undo, TheEditorsOwnStateLeavesNoStep)
{
    ASSERT_TRUE(bringUpOffline());
    memory->MAPI_clearUndoRedo();
    IMemAPI::TSingleAddress hue{};
    ASSERT_TRUE(resolve(QStringLiteral("00kEditorState/kColorHue"), 0, 0, hue));

    QWidget holder;
    auto* slider = new CTextSlider(&holder);
    slider->setNamedAddress(QStringLiteral("00kEditorState/kColorHue"));
    // Binds everything below the holder by its named address; the slider takes no part in the
    // editor's pages here.
    memory->bindWidgetTree(&holder, 0, -1, -1);
    ASSERT_TRUE(slider->isAddressBound());
    holder.show();
    const int before = slider->value();
    // At the maximum, Up would have nowhere to go and the test would prove nothing, so the key is
    // chosen to leave room for a change.
    QTest::keyClick(slider, before < slider->maximum() ? Qt::Key_Up : Qt::Key_Down);
    ASSERT_NE(memory->MAPI_getIndParam(hue.block, hue.param, hue.channel), before) << "the key changed the hue";
    EXPECT_FALSE(window->canUndo());
    // Even a snapshot asked for outright on this slider is not answered with a failure, and still
    // adds no step.
    EXPECT_NE(memory->MAPI_addUndoSnapshot(slider), E_FAIL);
    EXPECT_FALSE(window->canUndo());
}

} // namespace
