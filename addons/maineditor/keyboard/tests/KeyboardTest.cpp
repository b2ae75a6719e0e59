// The keyboard panel in a real main editor window: its form as tables over
// the object tree, the binding to the document and the part, the compare
// overlays, the pause while a voice changes, the drum-voice switch and the
// two bytes of saved state; online against the virtual instrument where
// the instrument has to see an edit.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/CEventFilter.h"
#include "addons/maineditor/effects/ControlCaptions.h"
#include "addons/maineditor/keyboard/Keyboard.h"
#include "platform/utilities/InPlaceEdit.h"
#include "platform/utilities/Pictures.h"
#include "tests/support/CaptionCheck.h"
#include "tests/support/FormTable.h"
#include "widgets/CExpress.h"
#include "widgets/CKeyboard.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPopupDial.h"
#include "widgets/CRadioButton.h"
#include "widgets/CTextSlider.h"
#include "widgets/CVPopup.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTimer>
#include <QTranslator>
#include <QWheelEvent>

namespace {

using PageTesting::PageHarness;
using TirnTesting::FormTableRow;

// Drives the panel through a shared fixture and checks it from three sides: the widget tree, the
// values held in the editor's memory and, in the last test, the traffic at the virtual instrument.
// A test that needs the window brings it up first, then writes a parameter or sends an input
// event, then settles or pumps the event loop, because notifications are posted and reach the
// panel later. Two tests build a panel with null arguments instead, to look at the panel without
// any window. Small helpers at the top forge wheel, key and voice events and count what a widget
// receives.
const QString kFormFile = QStringLiteral(TIRN_SOURCE_DIR "/addons/maineditor/keyboard/Keyboard.ui");

// Counts the events of one kind a watched object receives, and lets them
// pass.
class EventCounter final : public QObject {
public:
    // The type is fixed for the counter's life, but one counter can be installed on several
    // objects. The compare test does this with a knob and a button, and the recorded pointers tell
    // them apart.
    explicit EventCounter(QEvent::Type type)
        : m_type(type)
    {
    }
    // Returns false on both paths, so watching never changes how the widget behaves. Qt stops
    // calling filters once one of them returns true, so an event consumed earlier, for example by
    // the window, is not recorded here. The compare test rests on exactly that.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != m_type)
            return false;
        // Kept in order of arrival and with repeats, so comparing the whole list checks which
        // objects got the event and how many times.
        seen.append(watched);
        // The text items paint inside the panel's own paint; only the
        // system's paints of the whole panel count as its repaints.
        if (event->type() == QEvent::Paint && event->spontaneous() &&
            static_cast<QPaintEvent*>(event)->rect() == static_cast<QWidget*>(watched)->rect())
            ++wholePaints;
        return false;
    }
    // Pointers are only compared, never followed. The list keeps growing until a test clears it
    // between two phases.
    QList<QObject*> seen;
    // Stays zero unless the counter was made for paint events. A paint event goes only to widgets,
    // which is what makes the two casts in the filter valid.
    int wholePaints = 0;

private:
    QEvent::Type m_type;
};

// Renders the widget off screen and stops at the first pixel that is not fully transparent. The
// grab does not need the widget to be on screen, so it also works for a switch the panel keeps
// hidden. An empty image runs neither loop and gives false.
bool paintsSomething(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() != 0)
                return true;
    return false;
}

// Fixture for the tests below. The window, the memory, the connection and the instrument come from
// the harness; this class adds only the way to the panel and the input helpers.
class KeyboardPanel : public PageHarness {
protected:
    // Asks the current window on each call. A pointer fetched earlier dies with its window, so a
    // test that replaces the window has to fetch the panel again, as the saved-state test does.
    Keyboard* panel() const { return window->keyboard(); }
    // Sends one wheel event to the middle of the widget, with a positive count for turning up and
    // a negative one for turning down. The handler has run by the time this returns, but
    // notifications it posted may still be waiting in the event loop.
    void wheel(QWidget* widget, int notches)
    {
        const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
        // Qt measures wheel angles in eighths of a degree, so 120 is 15 degrees, one click of an
        // ordinary mouse wheel; minus one notch gives -120. The pixel delta stays empty, as it
        // does for such a mouse.
        QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget, &event);
    }
    // Delivers the key straight to the widget, so no focus is needed, while event filters still
    // see it on the way. Only the press is sent, with no release after it.
    static void pressKey(QWidget* widget)
    {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
    void setVoiceChange(int part, int value)
    {
        // A fatal assertion in a helper leaves only the helper. If the write fails the failure is
        // recorded, but the calling test runs on.
        ASSERT_TRUE(write(QStringLiteral("FEkEditorState/kVoiceChange"), value, part));
    }
    // Type 1 makes the part a drum voice and 0 a normal one, as the checks on isDrumVoice confirm.
    // The notification is posted rather than delivered at once, so callers settle or pump before
    // they look at the panel.
    void setVoiceType(int part, int type)
    {
        memory->MAPI_setIndParam(48, 2, static_cast<std::int16_t>(part), type, memory->MAPI_dirtyAllFlags(nullptr),
                                 IMemAPI::ePostNotify);
    }
};

// Dumps the object tree twice: once from the form alone, where order, class, parent and rectangle
// are compared row by row, and once from the live panel, where only the count is compared. A
// widget added to the form needs a row here at the same position in the creation order, or the
// rows after it no longer match.
TEST_F(KeyboardPanel, TheFormTableGivesEachWidgetItsClassParentAndRectangleInMemberOrder)
{
    ASSERT_TRUE(bringUpOffline());
    // Rectangles are relative to the parent named in the row. dialCutoff at 0,14 inside
    // tone1Background at 313,4 therefore sits at 313,18 on the panel. Several pages share one
    // rectangle on purpose: the three tone pages and the first level and volume pages all lie at
    // 313,4, and the panel shows or hides them. labelTempoExternal covers the place of textTempo
    // in the same way.
    const struct {
        const char* name;
        const char* className;
        const char* parent;
        QRect geometry;
    } expected[] = {
        {"labelPart", "CExpress", "Keyboard", {4, 14, 33, 14}},
        {"frameHueS", "QFrame", "Keyboard", {4, 97, 27, 10}},
        {"hueBackgroundS", "QLabel", "frameHueS", {0, 0, 27, 10}},
        {"hueOpenButton", "COnOffButton", "frameHueS", {0, 0, 27, 10}},
        {"frameHueL", "QFrame", "Keyboard", {4, 33, 27, 74}},
        {"hueBackgroundL", "QLabel", "frameHueL", {0, 0, 27, 74}},
        {"hueSlider", "CFader", "frameHueL", {2, 2, 23, 62}},
        {"hueCloseButton", "COnOffButton", "frameHueL", {0, 64, 27, 10}},
        {"btnArpSw", "COnOffButton", "Keyboard", {879, 4, 28, 11}},
        {"arpSelectBackground", "QFrame", "Keyboard", {848, 33, 136, 9}},
        {"btnArp1", "CRadioButton", "arpSelectBackground", {0, 0, 21, 9}},
        {"btnArp2", "CRadioButton", "arpSelectBackground", {23, 0, 21, 9}},
        {"btnArp3", "CRadioButton", "arpSelectBackground", {46, 0, 21, 9}},
        {"btnArp4", "CRadioButton", "arpSelectBackground", {69, 0, 21, 9}},
        {"btnArp5", "CRadioButton", "arpSelectBackground", {92, 0, 21, 9}},
        {"btnArp6", "CRadioButton", "arpSelectBackground", {115, 0, 21, 9}},
        {"keyboardInstrument", "CKeyboard", "Keyboard", {312, 47, 677, 59}},
        {"functionSelect1Background", "QFrame", "Keyboard", {262, 4, 48, 51}},
        {"btnFuncSel1Tone1", "CRadioButton", "functionSelect1Background", {0, 0, 48, 12}},
        {"btnFuncSel1Tone2", "CRadioButton", "functionSelect1Background", {0, 13, 48, 12}},
        {"btnFuncSel1Tone3", "CRadioButton", "functionSelect1Background", {0, 26, 48, 12}},
        {"btnFuncSel1VolumePan", "CRadioButton", "functionSelect1Background", {0, 39, 48, 12}},
        {"tone1Background", "QFrame", "Keyboard", {313, 4, 238, 38}},
        {"labelCutoff", "CExpress", "tone1Background", {0, 0, 56, 13}},
        {"dialCutoff", "CPopupDial", "tone1Background", {0, 14, 23, 23}},
        {"textCutoff", "CTextSlider", "tone1Background", {21, 14, 34, 10}},
        {"labelResonance", "CExpress", "tone1Background", {60, 0, 56, 13}},
        {"dialResonance", "CPopupDial", "tone1Background", {60, 14, 23, 23}},
        {"textResonance", "CTextSlider", "tone1Background", {81, 14, 34, 10}},
        {"labelDepth", "CExpress", "tone1Background", {120, 0, 56, 13}},
        {"dialDepth", "CPopupDial", "tone1Background", {120, 14, 23, 23}},
        {"textDepth", "CTextSlider", "tone1Background", {141, 14, 34, 10}},
        {"labelPortamento", "CExpress", "tone1Background", {180, 0, 56, 13}},
        {"dialPortamento", "CPopupDial", "tone1Background", {180, 14, 23, 23}},
        {"textPortamento", "CTextSlider", "tone1Background", {201, 14, 34, 10}},
        {"btnPortamento", "COnOffButton", "tone1Background", {210, 27, 21, 9}},
        {"tone2Background", "QFrame", "Keyboard", {313, 4, 238, 38}},
        {"labelAttack", "CExpress", "tone2Background", {0, 0, 56, 13}},
        {"dialAttack", "CPopupDial", "tone2Background", {0, 14, 23, 23}},
        {"textAttack", "CTextSlider", "tone2Background", {21, 14, 34, 10}},
        {"labelDecay", "CExpress", "tone2Background", {60, 0, 56, 13}},
        {"dialDecay", "CPopupDial", "tone2Background", {60, 14, 23, 23}},
        {"textDecay", "CTextSlider", "tone2Background", {81, 14, 34, 10}},
        {"labelSustain", "CExpress", "tone2Background", {120, 0, 56, 13}},
        {"dialSustain", "CPopupDial", "tone2Background", {120, 14, 23, 23}},
        {"textSustain", "CTextSlider", "tone2Background", {141, 14, 34, 10}},
        {"labelRelease", "CExpress", "tone2Background", {180, 0, 56, 13}},
        {"dialRelease", "CPopupDial", "tone2Background", {180, 14, 23, 23}},
        {"textRelease", "CTextSlider", "tone2Background", {201, 14, 34, 10}},
        {"tone3Background", "QFrame", "Keyboard", {313, 4, 238, 38}},
        {"labelVolume", "CExpress", "tone3Background", {0, 0, 56, 13}},
        {"dialVolume", "CPopupDial", "tone3Background", {0, 14, 23, 23}},
        {"textVolume", "CTextSlider", "tone3Background", {21, 14, 34, 10}},
        {"labelPan", "CExpress", "tone3Background", {60, 0, 56, 13}},
        {"dialPan", "CPopupDial", "tone3Background", {60, 14, 23, 23}},
        {"textPan", "CTextSlider", "tone3Background", {81, 14, 34, 10}},
        {"labelAssign1", "CExpress", "tone3Background", {120, 0, 56, 13}},
        {"dialAssign1", "CPopupDial", "tone3Background", {120, 14, 23, 23}},
        {"textAssign1", "CTextSlider", "tone3Background", {141, 14, 34, 10}},
        {"labelAssign2", "CExpress", "tone3Background", {180, 0, 56, 13}},
        {"dialAssign2", "CPopupDial", "tone3Background", {180, 14, 23, 23}},
        {"textAssign2", "CTextSlider", "tone3Background", {201, 14, 34, 10}},
        {"functionSel1ElementLevelBackground", "QFrame", "Keyboard", {313, 4, 238, 38}},
        {"labelElement1Level", "CExpress", "functionSel1ElementLevelBackground", {0, 0, 56, 13}},
        {"dialElement1Level", "CPopupDial", "functionSel1ElementLevelBackground", {0, 14, 23, 23}},
        {"textElement1Level", "CTextSlider", "functionSel1ElementLevelBackground", {21, 14, 34, 10}},
        {"labelElement2Level", "CExpress", "functionSel1ElementLevelBackground", {60, 0, 56, 13}},
        {"dialElement2Level", "CPopupDial", "functionSel1ElementLevelBackground", {60, 14, 23, 23}},
        {"textElement2Level", "CTextSlider", "functionSel1ElementLevelBackground", {81, 14, 34, 10}},
        {"labelElement3Level", "CExpress", "functionSel1ElementLevelBackground", {120, 0, 56, 13}},
        {"dialElement3Level", "CPopupDial", "functionSel1ElementLevelBackground", {120, 14, 23, 23}},
        {"textElement3Level", "CTextSlider", "functionSel1ElementLevelBackground", {141, 14, 34, 10}},
        {"labelElement4Level", "CExpress", "functionSel1ElementLevelBackground", {180, 0, 56, 13}},
        {"dialElement4Level", "CPopupDial", "functionSel1ElementLevelBackground", {180, 14, 23, 23}},
        {"textElement4Level", "CTextSlider", "functionSel1ElementLevelBackground", {201, 14, 34, 10}},
        {"functionSel1ElementVolumeBackground", "QFrame", "Keyboard", {313, 4, 238, 38}},
        {"labelVolume1", "CExpress", "functionSel1ElementVolumeBackground", {0, 0, 56, 13}},
        {"dialVolume1", "CPopupDial", "functionSel1ElementVolumeBackground", {0, 14, 23, 23}},
        {"textVolume1", "CTextSlider", "functionSel1ElementVolumeBackground", {21, 14, 34, 10}},
        {"labelVolume2", "CExpress", "functionSel1ElementVolumeBackground", {60, 0, 56, 13}},
        {"dialVolume2", "CPopupDial", "functionSel1ElementVolumeBackground", {60, 14, 23, 23}},
        {"textVolume2", "CTextSlider", "functionSel1ElementVolumeBackground", {81, 14, 34, 10}},
        {"labelVolume3", "CExpress", "functionSel1ElementVolumeBackground", {120, 0, 56, 13}},
        {"dialVolume3", "CPopupDial", "functionSel1ElementVolumeBackground", {120, 14, 23, 23}},
        {"textVolume3", "CTextSlider", "functionSel1ElementVolumeBackground", {141, 14, 34, 10}},
        {"labelVolume4", "CExpress", "functionSel1ElementVolumeBackground", {180, 0, 56, 13}},
        {"dialVolume4", "CPopupDial", "functionSel1ElementVolumeBackground", {180, 14, 23, 23}},
        {"textVolume4", "CTextSlider", "functionSel1ElementVolumeBackground", {201, 14, 34, 10}},
        {"functionSelect2Background", "QFrame", "Keyboard", {554, 4, 48, 38}},
        {"btnFuncSel2Eq", "CRadioButton", "functionSelect2Background", {0, 0, 48, 12}},
        {"btnFuncSel2Effect", "CRadioButton", "functionSelect2Background", {0, 13, 48, 12}},
        {"btnFuncSel2Arp", "CRadioButton", "functionSelect2Background", {0, 26, 48, 12}},
        {"btnFuncSel2VolumePan", "CRadioButton", "functionSelect2Background", {0, 26, 48, 12}},
        {"eqBackground", "QFrame", "Keyboard", {605, 4, 238, 38}},
        {"labelEQLow", "CExpress", "eqBackground", {0, 0, 56, 13}},
        {"dialEQLow", "CPopupDial", "eqBackground", {0, 14, 23, 23}},
        {"textEQLow", "CTextSlider", "eqBackground", {21, 14, 34, 10}},
        {"labelEQMidF", "CExpress", "eqBackground", {60, 0, 56, 13}},
        {"dialEQMidF", "CPopupDial", "eqBackground", {60, 14, 23, 23}},
        {"textEQMidF", "CTextSlider", "eqBackground", {81, 14, 34, 10}},
        {"labelEQMid", "CExpress", "eqBackground", {120, 0, 56, 13}},
        {"dialEQMid", "CPopupDial", "eqBackground", {120, 14, 23, 23}},
        {"textEQMid", "CTextSlider", "eqBackground", {141, 14, 34, 10}},
        {"labelEQHigh", "CExpress", "eqBackground", {180, 0, 56, 13}},
        {"dialEQHigh", "CPopupDial", "eqBackground", {180, 14, 23, 23}},
        {"textEQHigh", "CTextSlider", "eqBackground", {201, 14, 34, 10}},
        {"effectBackground", "QFrame", "Keyboard", {605, 4, 238, 38}},
        {"labelChorusPreset", "CExpress", "effectBackground", {0, 0, 56, 13}},
        {"dialChorusPreset", "CPopupDial", "effectBackground", {0, 14, 23, 23}},
        {"textChorusPreset", "CTextSlider", "effectBackground", {21, 14, 34, 10}},
        {"labelChorusSend", "CExpress", "effectBackground", {60, 0, 56, 13}},
        {"dialChorusSend", "CPopupDial", "effectBackground", {60, 14, 23, 23}},
        {"textChorusSend", "CTextSlider", "effectBackground", {81, 14, 34, 10}},
        {"labelReverbPreset", "CExpress", "effectBackground", {120, 0, 56, 13}},
        {"dialReverbPreset", "CPopupDial", "effectBackground", {120, 14, 23, 23}},
        {"textReverbPreset", "CTextSlider", "effectBackground", {141, 14, 34, 10}},
        {"labelReverbSend", "CExpress", "effectBackground", {180, 0, 56, 13}},
        {"dialReverbSend", "CPopupDial", "effectBackground", {180, 14, 23, 23}},
        {"textReverbSend", "CTextSlider", "effectBackground", {201, 14, 34, 10}},
        {"arpBackground", "QFrame", "Keyboard", {605, 4, 238, 38}},
        {"labelGateTime", "CExpress", "arpBackground", {0, 0, 56, 13}},
        {"dialGateTime", "CPopupDial", "arpBackground", {0, 14, 23, 23}},
        {"textGateTime", "CTextSlider", "arpBackground", {21, 14, 34, 10}},
        {"labelOctaveRange", "CExpress", "arpBackground", {60, 0, 56, 13}},
        {"dialOctaveRange", "CPopupDial", "arpBackground", {60, 14, 23, 23}},
        {"textOctaveRange", "CTextSlider", "arpBackground", {81, 14, 34, 10}},
        {"labelUnitMultiply", "CExpress", "arpBackground", {120, 0, 56, 13}},
        {"dialUnitMultiply", "CPopupDial", "arpBackground", {120, 14, 23, 23}},
        {"textUnitMultiply", "CTextSlider", "arpBackground", {141, 14, 34, 10}},
        {"labelTempo", "CExpress", "arpBackground", {180, 0, 56, 13}},
        {"dialTempo", "CPopupDial", "arpBackground", {180, 14, 23, 23}},
        {"textTempo", "CTextSlider", "arpBackground", {201, 14, 34, 10}},
        {"labelTempoExternal", "CExpress", "arpBackground", {201, 14, 34, 10}},
        {"functionSel2ElementLevelBackground", "QFrame", "Keyboard", {605, 4, 238, 38}},
        {"labelElement5Level", "CExpress", "functionSel2ElementLevelBackground", {0, 0, 56, 13}},
        {"dialElement5Level", "CPopupDial", "functionSel2ElementLevelBackground", {0, 14, 23, 23}},
        {"textElement5Level", "CTextSlider", "functionSel2ElementLevelBackground", {21, 14, 34, 10}},
        {"labelElement6Level", "CExpress", "functionSel2ElementLevelBackground", {60, 0, 56, 13}},
        {"dialElement6Level", "CPopupDial", "functionSel2ElementLevelBackground", {60, 14, 23, 23}},
        {"textElement6Level", "CTextSlider", "functionSel2ElementLevelBackground", {81, 14, 34, 10}},
        {"labelElement7Level", "CExpress", "functionSel2ElementLevelBackground", {120, 0, 56, 13}},
        {"dialElement7Level", "CPopupDial", "functionSel2ElementLevelBackground", {120, 14, 23, 23}},
        {"textElement7Level", "CTextSlider", "functionSel2ElementLevelBackground", {141, 14, 34, 10}},
        {"labelElement8Level", "CExpress", "functionSel2ElementLevelBackground", {180, 0, 56, 13}},
        {"dialElement8Level", "CPopupDial", "functionSel2ElementLevelBackground", {180, 14, 23, 23}},
        {"textElement8Level", "CTextSlider", "functionSel2ElementLevelBackground", {201, 14, 34, 10}},
        {"functionSel2ElementVolumeBackground", "QFrame", "Keyboard", {605, 4, 238, 38}},
        {"labelVolume5", "CExpress", "functionSel2ElementVolumeBackground", {0, 0, 56, 13}},
        {"dialVolume5", "CPopupDial", "functionSel2ElementVolumeBackground", {0, 14, 23, 23}},
        {"textVolume5", "CTextSlider", "functionSel2ElementVolumeBackground", {21, 14, 34, 10}},
        {"labelVolume6", "CExpress", "functionSel2ElementVolumeBackground", {60, 0, 56, 13}},
        {"dialVolume6", "CPopupDial", "functionSel2ElementVolumeBackground", {60, 14, 23, 23}},
        {"textVolume6", "CTextSlider", "functionSel2ElementVolumeBackground", {81, 14, 34, 10}},
        {"labelVolume7", "CExpress", "functionSel2ElementVolumeBackground", {120, 0, 56, 13}},
        {"dialVolume7", "CPopupDial", "functionSel2ElementVolumeBackground", {120, 14, 23, 23}},
        {"textVolume7", "CTextSlider", "functionSel2ElementVolumeBackground", {141, 14, 34, 10}},
        {"labelVolume8", "CExpress", "functionSel2ElementVolumeBackground", {180, 0, 56, 13}},
        {"dialVolume8", "CPopupDial", "functionSel2ElementVolumeBackground", {180, 14, 23, 23}},
        {"textVolume8", "CTextSlider", "functionSel2ElementVolumeBackground", {201, 14, 34, 10}},
        {"ledCtrlSet1", "CExpress", "Keyboard", {65, 25, 6, 6}},
        {"ledCtrlSet3", "CExpress", "Keyboard", {127, 25, 6, 6}},
        {"ledCtrlSet4", "CExpress", "Keyboard", {158, 25, 6, 6}},
        {"ledCtrlSet5", "CExpress", "Keyboard", {189, 25, 6, 6}},
        {"ledCtrlSet6", "CExpress", "Keyboard", {220, 25, 6, 6}},
        {"ledCtrlSet2", "CExpress", "Keyboard", {96, 25, 6, 6}},
        {"labelCtrlSet1", "CExpress", "Keyboard", {54, 9, 26, 13}},
        {"labelCtrlSet2", "CExpress", "Keyboard", {85, 9, 26, 13}},
        {"labelCtrlSet3", "CExpress", "Keyboard", {116, 9, 26, 13}},
        {"labelCtrlSet4", "CExpress", "Keyboard", {147, 9, 26, 13}},
        {"labelCtrlSet6", "CExpress", "Keyboard", {209, 9, 26, 13}},
        {"labelCtrlSet5", "CExpress", "Keyboard", {178, 9, 26, 13}},
        {"btnQuickSetup1", "COnOffButton", "Keyboard", {43, 52, 48, 11}},
        {"btnQuickSetup2", "COnOffButton", "Keyboard", {94, 52, 48, 11}},
        {"btnQuickSetup3", "COnOffButton", "Keyboard", {145, 52, 48, 11}},
        {"btnQuickSetup4", "COnOffButton", "Keyboard", {43, 67, 48, 11}},
        {"btnQuickSetup5", "COnOffButton", "Keyboard", {94, 67, 48, 11}},
        {"btnQuickSetup6", "COnOffButton", "Keyboard", {145, 67, 48, 11}},
        {"usbIOMode", "CVPopup", "Keyboard", {102, 84, 94, 17}},
        {"labelDirectMonitor1", "CExpress", "Keyboard", {197, 56, 45, 11}},
        {"labelDirectMonitor2", "CExpress", "Keyboard", {197, 69, 45, 11}},
        {"btnDirectMonitor1", "COnOffButton", "Keyboard", {244, 56, 9, 9}},
        {"btnDirectMonitor2", "COnOffButton", "Keyboard", {244, 69, 9, 9}},
        {"btnLocal", "COnOffButton", "Keyboard", {244, 88, 9, 9}},
        {"btnAFunc1", "COnOffButton", "Keyboard", {281, 73, 28, 11}},
        {"btnAFunc2", "COnOffButton", "Keyboard", {281, 87, 28, 11}},
        {"midiMonitorSw", "COnOffButton", "Keyboard", {994, 19, 17, 16}},
        {"labelMidiThru", "CExpress", "Keyboard", {988, 48, 25, 13}},
        {"midiThruSw", "COnOffButton", "Keyboard", {996, 63, 9, 9}},
    };
    // The form alone, as it creates its widgets: member order.
    CBgFrame bare;
    // Set up on a plain frame so that nothing the panel's constructor does can disturb the order.
    // The live panel does differ: here btnFuncSel2Arp comes before btnFuncSel2VolumePan, while the
    // construction test below expects them the other way round.
    Ui::Keyboard form;
    form.setupUi(&bare);
    const QList<FormTableRow> created = TirnTesting::formTable(bare);
    // Has to stop the test on a mismatch, because the loop indexes the created rows by the length
    // of the expected table and would run past the end of a shorter list.
    ASSERT_EQ(created.size(), static_cast<qsizetype>(std::size(expected)));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const FormTableRow& row = created[static_cast<qsizetype>(i)];
        // Reported with the index rather than the name, because one row too many or too few shifts
        // all that follow. The first index that fails points at the place where the lists part.
        EXPECT_EQ(row.name, QLatin1String(expected[i].name)) << i;
        EXPECT_EQ(row.className, QLatin1String(expected[i].className)) << expected[i].name;
        EXPECT_EQ(row.parent, QLatin1String(expected[i].parent)) << expected[i].name;
        EXPECT_EQ(row.geometry, expected[i].geometry) << expected[i].name;
    }
    // The root is not one of the table's rows, so its name, size and font are checked here on
    // their own.
    EXPECT_EQ(bare.objectName(), QStringLiteral("Keyboard"));
    EXPECT_EQ(bare.size(), QSize(1014, 109));
    EXPECT_EQ(bare.font().family(), QStringLiteral("SARVO WUQ font 8"));
    EXPECT_EQ(bare.font().pointSize(), 6);

    // The panel in the window, at its place, keeps every widget of the form.
    Keyboard* k = panel();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->parentWidget(), window.get());
    EXPECT_EQ(k->geometry(), QRect(0, 546, 1014, 109));
    EXPECT_EQ(k->qt_metacast("Keyboard"), static_cast<void*>(k));
    // The panel derives from the form class as well as from a widget, and the two base subobjects
    // may have different addresses. The expected pointer is therefore cast to the form class
    // before it becomes void, so that both sides name the same subobject.
    EXPECT_EQ(k->qt_metacast("Ui::Keyboard"), static_cast<void*>(static_cast<Ui::Keyboard*>(k)));
    EXPECT_EQ(TirnTesting::formTable(*k).size(), created.size() + 2) << "the form and the two compare overlays";
    // The point lies on the keys, which cover x 312 to 988 and y 47 to 105 of the panel. It is
    // mapped to screen coordinates because the window's lookup is asked in those.
    EXPECT_EQ(window->areaAt(k->mapToGlobal(QPoint(500, 80))), MainEditorIEditorExtensions::KeyboardArea);

    // A panel that already carries a name keeps it.
    CBgFrame named;
    // The name has to be set before the setup runs. The unnamed frame above shows the other
    // branch: it takes the form's own name.
    named.setObjectName(QStringLiteral("lower"));
    Ui::Keyboard again;
    again.setupUi(&named);
    EXPECT_EQ(named.objectName(), QStringLiteral("lower"));
}

// A unit is a caption, a dial and a value text that share one stem. The stem EQMidF, for instance,
// finds labelEQMidF, dialEQMidF and textEQMidF by object name. Dial and text must carry the same
// address, since both show and edit one parameter.
TEST_F(KeyboardPanel, EachKnobUnitHasItsCaptionAddressPictureAndValueText)
{
    ASSERT_TRUE(bringUpOffline());
    Keyboard* k = panel();
    // The flag chooses between the knob picture with a centre position and the one that fills from
    // the left. Element addresses count from zero while captions count from one, so E1 Level is
    // FE00 and E8 Level is FE07. The eight numbered volume units all carry the same address, with
    // no element or part number in it to tell them apart.
    const struct {
        const char* stem;
        const char* caption;
        const char* address;
        bool centre;
        const char* format;
        const char* pattern;
    } units[] = {
        {"Cutoff", "Cutoff", "FEkMultiPartParam8/kFilterCutoffFrequency", true, "%.0f", ""},
        {"Resonance", "Resonance", "FEkMultiPartParam8/kFilterResonanceWidth", true, "%.0f", ""},
        {"Depth", "FEG Depth", "FEkMultiPartParam8/kFegDepth", true, "%.0f", ""},
        {"Portamento", "Portamento", "FEkMultiPartParam8/kPortamentoTime", false, "%.0f", ""},
        {"Attack", "Attack", "FEkMultiPartParam8/kAegAttackTime", true, "%.0f", ""},
        {"Decay", "Decay", "FEkMultiPartParam8/kAegDecayTime", true, "%.0f", ""},
        {"Sustain", "Sustain", "FEkMultiPartParam8/kAegSustainLevel", true, "%.0f", ""},
        {"Release", "Release", "FEkMultiPartParam8/kAegReleaseTime", true, "%.0f", ""},
        {"Volume", "Volume", "FEkMultiPartParam8/kVolume", false, "%.0f", ""},
        {"Pan", "Pan", "FEkMultiPartParam8/kPan", true, "%.0f", ""},
        {"Assign1", "Assign 1", "FEkMultiPartParam8/kAssignableKnob1Value", true, "%.0f", ""},
        {"Assign2", "Assign 2", "FEkMultiPartParam8/kAssignableKnob2Value", true, "%.0f", ""},
        {"Element1Level", "E1 Level", "FE00kVoiceElementParam8/kElementLevel", false, "%.0f", ""},
        {"Element2Level", "E2 Level", "FE01kVoiceElementParam8/kElementLevel", false, "%.0f", ""},
        {"Element3Level", "E3 Level", "FE02kVoiceElementParam8/kElementLevel", false, "%.0f", ""},
        {"Element4Level", "E4 Level", "FE03kVoiceElementParam8/kElementLevel", false, "%.0f", ""},
        {"Volume1", "Volume", "00kMultiPartParam8/kVolume", false, "%.0f", ""},
        {"Volume2", "Volume", "00kMultiPartParam8/kVolume", false, "%.0f", ""},
        {"Volume3", "Volume", "00kMultiPartParam8/kVolume", false, "%.0f", ""},
        {"Volume4", "Volume", "00kMultiPartParam8/kVolume", false, "%.0f", ""},
        {"EQLow", "EQ Low(dB)", "FEkMultiPartEqParam8/kEqLowGain", true, "%.2f", "dB$"},
        {"EQMidF", "EQ Mid F(Hz)", "FEkMultiPartEqParam8/kEqMidFrequency", false, "%g", "Hz$"},
        {"EQMid", "EQ Mid(dB)", "FEkMultiPartEqParam8/kEqMidGain", true, "%.2f", "dB$"},
        {"EQHigh", "EQ High(dB)", "FEkMultiPartEqParam8/kEqHighGain", true, "%.2f", "dB$"},
        {"ChorusPreset", "Cho Preset", "00kMultiChorusParam16/kTemplateNumber", false, "%.0f", ""},
        {"ChorusSend", "Cho Send", "FEkMultiPartParam8/kChorusSend", false, "%.0f", ""},
        {"ReverbPreset", "Rev Preset", "00kMultiReverbParam16/kTemplateNumber", false, "%.0f", ""},
        {"ReverbSend", "Rev Send", "FEkMultiPartParam8/kReverbSend", false, "%.0f", "dB$"},
        {"GateTime", "Gate Time", "FEkArpeggioPartParam8/kGateTimeRate", false, "%.0f", ""},
        {"OctaveRange", "Oct Range", "FEkArpeggioPartParam8/kOctaveRange", true, "%.0f", ""},
        {"UnitMultiply", "Unit M-ply", "FEkArpeggioPartParam8/kUnitMultiply", false, "%.0f", ""},
        {"Tempo", "Tempo", "00kArpeggioCommonParam16/kTempo", false, "%.0f", ""},
        {"Element5Level", "E5 Level", "FE04kVoiceElementParam8/kElementLevel", false, "%.0f", ""},
        {"Element6Level", "E6 Level", "FE05kVoiceElementParam8/kElementLevel", false, "%.0f", ""},
        {"Element7Level", "E7 Level", "FE06kVoiceElementParam8/kElementLevel", false, "%.0f", ""},
        {"Element8Level", "E8 Level", "FE07kVoiceElementParam8/kElementLevel", false, "%.0f", ""},
        {"Volume5", "Volume", "00kMultiPartParam8/kVolume", false, "%.0f", ""},
        {"Volume6", "Volume", "00kMultiPartParam8/kVolume", false, "%.0f", ""},
        {"Volume7", "Volume", "00kMultiPartParam8/kVolume", false, "%.0f", ""},
        {"Volume8", "Volume", "00kMultiPartParam8/kVolume", false, "%.0f", ""},
    };
    // Ten pages of four knobs each give 40 units. The fixed count makes adding or dropping a row a
    // deliberate step.
    ASSERT_EQ(std::size(units), 40u);
    const QImage centre = QPixmap(QStringLiteral(":/img/common/hurv_knb_s_center.png")).toImage();
    const QImage left = QPixmap(QStringLiteral(":/img/common/hurv_knb_s_left.png")).toImage();
    // Two pictures that both failed to load would be equal, and the picture check in the loop
    // would then pass for any knob. Requiring them to differ first gives that check its meaning.
    ASSERT_NE(centre, left);
    for (const auto& unit : units) {
        const QString stem = QLatin1String(unit.stem);
        auto* caption = k->findChild<CExpress*>(QStringLiteral("label") + stem);
        auto* dial = k->findChild<CPopupDial*>(QStringLiteral("dial") + stem);
        auto* text = k->findChild<CTextSlider*>(QStringLiteral("text") + stem);
        // Stops the test at the first incomplete unit, because the checks that follow go through
        // all three pointers.
        ASSERT_TRUE(caption != nullptr && dial != nullptr && text != nullptr) << unit.stem;
        EXPECT_EQ(caption->text(), QLatin1String(unit.caption)) << unit.stem;
        EXPECT_EQ(caption->alignment(), Qt::AlignLeft | Qt::AlignVCenter) << unit.stem;
        EXPECT_EQ(dial->namedAddress(), QLatin1String(unit.address)) << unit.stem;
        EXPECT_EQ(text->namedAddress(), QLatin1String(unit.address)) << unit.stem;
        // Compared as images rather than as pixmaps, since QImage compares pixel contents and
        // QPixmap has no such comparison.
        EXPECT_EQ(dial->combinedImage().toImage(), unit.centre ? centre : left) << unit.stem;
        EXPECT_EQ(dial->tableId(), 5) << unit.stem;
        EXPECT_EQ(dial->font().family(), QStringLiteral("SARVO WUQ font 7 Bold")) << unit.stem;
        EXPECT_EQ(text->formatLabel(), QLatin1String(unit.format)) << unit.stem;
        EXPECT_EQ(text->replaceBefore(), QLatin1String(unit.pattern)) << unit.stem;
        EXPECT_EQ(text->alignment(), Qt::AlignHCenter | Qt::AlignVCenter) << unit.stem;
        // True for ChorusPreset and ReverbPreset only. Their texts cannot be typed into and are
        // trimmed, unlike those of the other 38 units.
        const bool preset = stem.endsWith(QLatin1String("Preset"));
        EXPECT_EQ(text->editable(), !preset) << unit.stem;
        EXPECT_EQ(text->trim(), preset) << unit.stem;
        // Compares the whole stem, so only the plain Volume and Pan units go without the table id.
        // Volume1 to Volume8 do not equal Volume and are expected to use it.
        EXPECT_EQ(text->useTableId(), stem != QLatin1String("Volume") && stem != QLatin1String("Pan")) << unit.stem;
        // The offset is added to the stored value for display. A stored 54 shows as 54 - 64 = -10,
        // which is the pair the number editor test further down enters and reads back.
        EXPECT_EQ(text->rangeOffset(), stem == QLatin1String("Pan") ? -64 : 0) << unit.stem;
        EXPECT_EQ(text->convertK(), stem == QLatin1String("EQMidF")) << unit.stem;
    }
    QStringList chorus, reverb;
    // Builds the sixteen addresses of an effect's parameters, numbered from 1. They are compared
    // as one string joined with semicolons, so the order counts and there must be no separator at
    // the end. Dial and text need the same list, because either can change the preset.
    for (int i = 1; i <= 16; ++i) {
        chorus << QStringLiteral("00kMultiChorusParam16/kParameter%1").arg(i);
        reverb << QStringLiteral("00kMultiReverbParam16/kParameter%1").arg(i);
    }
    EXPECT_EQ(k->dialChorusPreset->undoNamedAddressList(), chorus.join(QLatin1Char(';')));
    EXPECT_EQ(k->textChorusPreset->undoNamedAddressList(), chorus.join(QLatin1Char(';')));
    EXPECT_EQ(k->dialReverbPreset->undoNamedAddressList(), reverb.join(QLatin1Char(';')));
    EXPECT_EQ(k->textReverbPreset->undoNamedAddressList(), reverb.join(QLatin1Char(';')));
    EXPECT_EQ(k->textChorusPreset->trimLabel(), QString(QChar(0xFB02)));
    EXPECT_EQ(k->usbIOMode->trimLabel(), QString(QChar(0xFB02)));
}

TEST_F(KeyboardPanel, TheFormGivesOutItsFortySixNamedAddressesAndEveryPictureAtItsSize)
{
    ASSERT_TRUE(bringUpOffline());
    Keyboard* k = panel();
    // A set, because addresses repeat across widgets. The dial and the text of a unit share one,
    // and the sixteen controls of the eight numbered volume units fold into a single entry.
    QSet<QString> addresses;
    for (const FormTableRow& row : TirnTesting::formTable(*k))
        if (!row.namedAddress.isEmpty())
            addresses.insert(row.namedAddress);
    // Order does not matter here. A control bound to a new address fails the comparison until that
    // address is added and the count below is raised.
    const QSet<QString> expected{
        "00kArpeggioCommonParam16/kTempo",
        "00kArpeggioCommonParam8/kIndex",
        "00kArpeggioCommonParam8/kSwitch",
        "00kEditorState/kColorHueHandle",
        "00kMultiChorusParam16/kTemplateNumber",
        "00kMultiCommonParam8/kKnobFunctionSelect1",
        "00kMultiCommonParam8/kKnobFunctionSelect2",
        "00kMultiPartParam8/kVolume",
        "00kMultiReverbParam16/kTemplateNumber",
        "00kSystemParam8/kAudioConnectionMode",
        "00kSystemParam8/kDirectMonitorSwitchADInPart",
        "00kSystemParam8/kDirectMonitorSwitchPart",
        "00kSystemParam8/kLocalSwitch",
        "FCkVoiceElementParam8/kElementAssign",
        "FE00kVoiceElementParam8/kElementLevel",
        "FE01kVoiceElementParam8/kElementLevel",
        "FE02kVoiceElementParam8/kElementLevel",
        "FE03kVoiceElementParam8/kElementLevel",
        "FE04kVoiceElementParam8/kElementLevel",
        "FE05kVoiceElementParam8/kElementLevel",
        "FE06kVoiceElementParam8/kElementLevel",
        "FE07kVoiceElementParam8/kElementLevel",
        "FEkArpeggioPartParam8/kGateTimeRate",
        "FEkArpeggioPartParam8/kOctaveRange",
        "FEkArpeggioPartParam8/kUnitMultiply",
        "FEkAssignableSwitchParam8/kSw1",
        "FEkAssignableSwitchParam8/kSw2",
        "FEkMultiPartEqParam8/kEqHighGain",
        "FEkMultiPartEqParam8/kEqLowGain",
        "FEkMultiPartEqParam8/kEqMidFrequency",
        "FEkMultiPartEqParam8/kEqMidGain",
        "FEkMultiPartParam8/kAegAttackTime",
        "FEkMultiPartParam8/kAegDecayTime",
        "FEkMultiPartParam8/kAegReleaseTime",
        "FEkMultiPartParam8/kAegSustainLevel",
        "FEkMultiPartParam8/kAssignableKnob1Value",
        "FEkMultiPartParam8/kAssignableKnob2Value",
        "FEkMultiPartParam8/kChorusSend",
        "FEkMultiPartParam8/kFegDepth",
        "FEkMultiPartParam8/kFilterCutoffFrequency",
        "FEkMultiPartParam8/kFilterResonanceWidth",
        "FEkMultiPartParam8/kPan",
        "FEkMultiPartParam8/kPortamentoSwitch",
        "FEkMultiPartParam8/kPortamentoTime",
        "FEkMultiPartParam8/kReverbSend",
        "FEkMultiPartParam8/kVolume",
    };
    // Catches an address listed twice in the table above: the set would swallow the repeat and
    // hold fewer than 46.
    EXPECT_EQ(expected.size(), 46);
    EXPECT_EQ(addresses, expected);
    // This address lives in a property of its own and not in the keyboard's named address, so the
    // set above does not contain it and it is checked apart.
    EXPECT_EQ(k->keyboardInstrument->elementNamedAddress(), QStringLiteral("00kEditorState/kSelectElement"));
    // The range 21 to 108 is 108 - 21 + 1 = 88 notes, the compass of a full piano.
    EXPECT_EQ(k->keyboardInstrument->noteNumMin(), 21);
    EXPECT_EQ(k->keyboardInstrument->noteNumMax(), 108);
    // An octave has seven white keys of 13 pixels, so 91. The sizes have to agree with each other
    // and with the widget: the 88 notes have 52 white keys, 52 times 13 is 676, and the form makes
    // the keyboard 677 wide.
    EXPECT_EQ(k->keyboardInstrument->octaveWidth(), 91);
    EXPECT_EQ(k->keyboardInstrument->whiteKeySize(), QSize(13, 55));
    EXPECT_EQ(k->keyboardInstrument->blackKeySize(), QSize(10, 32));
    EXPECT_EQ(k->keyboardInstrument->elementSelectPlusOnColor(), QColor(255, 102, 102));

    // A one-column switch keeps only the two states it cut from its picture.
    QStringList faults;
    // A reported fault is dropped only when all three conditions hold: its first part names an
    // on/off button, it concerns the combined image, and that button still draws something. For a
    // text such as midiThruSw.combinedImage, the part before the dot, midiThruSw, is the object
    // name looked up. Faults of other widgets or other properties stay in the list.
    for (const QString& fault : TirnTesting::formPictureFaults(*k, kFormFile)) {
        auto* button = k->findChild<COnOffButton*>(fault.section(QLatin1Char('.'), 0, 0));
        if (button == nullptr || !fault.endsWith(QLatin1String(".combinedImage")) || !paintsSomething(button))
            faults << fault;
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char(' ')).toStdString();
    // The sizes follow from the cells the widgets cut out of them. A 96 by 22 switch picture holds
    // two columns and two rows of a 48 by 11 button. The knob strip of 23 by 2783 holds 121 frames
    // of 23 pixels, and the pop-up strip of 95 by 11495 the same 121 frames at 95. Changing a
    // picture's size without its widget would cut the frames in the wrong place.
    const struct {
        const char* path;
        QSize size;
    } pictures[] = {
        {":/img/lower/hurv_bak_key.png", {1014, 109}},
        {":/img/lower/hurv_bak_color_off.png", {27, 10}},
        {":/img/lower/hurv_bak_color_on.png", {27, 74}},
        {":/img/lower/hurv_fdr_color.png", {23, 3}},
        {":/img/common/hurv_nsw_1_l.png", {28, 22}},
        {":/img/common/hurv_nsw_1_s.png", {21, 18}},
        {":/img/lower/hurv_nsw_assign_sel_1.png", {48, 22}},
        {":/img/lower/hurv_nsw_assign_sel_7.png", {48, 22}},
        {":/img/common/hurv_knb_s_center.png", {23, 2783}},
        {":/img/common/hurv_knb_s_left.png", {23, 2783}},
        {":/img/common/hurv_knb_pop_up.png", {95, 11495}},
        {":/img/lower/hurv_led_key.png", {6, 12}},
        {":/img/lower/hurv_nsw_quickset_1.png", {96, 22}},
        {":/img/lower/hurv_nsw_quickset_6.png", {96, 22}},
        {":/img/lower/hurv_nsw_quickset_plain.png", {96, 22}},
        {":/img/common/hurv_nsw_incdec.png", {34, 51}},
        {":/img/common/hurv_pdm_m5.png", {99, 77}},
        {":/img/common/hurv_nsw_2_s.png", {9, 18}},
        {":/img/lower/hurv_nsw_midi.png", {17, 32}},
        {":img/lower/hurv_nsw_midi_thru.png", {9, 18}},
    };
    // A resource that cannot be loaded gives a null pixmap of size 0 by 0, so this also checks
    // that the path is present in the resources.
    for (const auto& picture : pictures)
        EXPECT_EQ(QPixmap(QString::fromLatin1(picture.path)).size(), picture.size) << picture.path;
    // Checks directly that the switch draws from the cut-out states. It is hidden in this host,
    // which does not matter to the grab.
    EXPECT_TRUE(paintsSomething(k->midiThruSw));
}

// Every caption goes through the translation, no address, pattern or format.
class MarkingTranslator final : public QTranslator {
public:
    // Marks texts that ask for the context Keyboard, which is the one the form's captions use. For
    // any other context it returns a null string, so Qt goes on to the next translator and finally
    // to the source text.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        return qstrcmp(context, "Keyboard") == 0 ? QStringLiteral("T:") + QString::fromUtf8(source) : QString();
    }
    // A translator without a loaded file reports itself empty. This one makes its texts in code,
    // so it has to say that it holds some for Qt to treat it as filled.
    bool isEmpty() const override { return false; }
};

TEST_F(KeyboardPanel, OnlyCaptionsAreTranslated)
{
    MarkingTranslator translator;
    // Installed only around the construction, because that is when the form sets its texts. The
    // captions keep what they were given, so removing the translator before the checks changes
    // nothing they read and leaves the application as it was for the next test.
    QCoreApplication::installTranslator(&translator);
    Keyboard k(nullptr, nullptr);
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(k.labelCutoff->text(), QStringLiteral("T:Cutoff"));
    EXPECT_EQ(k.labelMidiThru->text(), QStringLiteral("T:Thru"));
    EXPECT_EQ(k.labelTempoExternal->text(), QStringLiteral("T:Ext."));
    // An address is a key and not a text to read. Had it gone through the translation it would
    // begin with the mark, and the control would be bound to nothing the memory knows.
    EXPECT_EQ(k.dialCutoff->namedAddress(), QStringLiteral("FEkMultiPartParam8/kFilterCutoffFrequency"));
    EXPECT_EQ(k.textEQLow->replaceBefore(), QStringLiteral("dB$"));
    EXPECT_EQ(k.textEQLow->formatLabel(), QStringLiteral("%.2f"));
    // The first 33 characters are exactly the first address of the list, 21 for the group, one for
    // the slash and 11 for kParameter1. A mark at the front would shift them and fail the
    // comparison.
    EXPECT_EQ(k.textChorusPreset->undoNamedAddressList().left(33), QStringLiteral("00kMultiChorusParam16/kParameter1"));
}

// Asks isHidden rather than isVisible, since isHidden reflects what was set on the widget itself
// and not whether a parent or the window is on screen.
TEST_F(KeyboardPanel, AtConstructionItHidesWhatItsStateCallsForAndOwnsItsFilters)
{
    ASSERT_TRUE(bringUpOffline());
    Keyboard* k = panel();
    EXPECT_TRUE(k->frameHueL->isHidden());
    EXPECT_FALSE(k->frameHueS->isHidden());
    // The casts give the list one element type, as the members are of different widget classes and
    // the loop needs a common one.
    for (QWidget* hidden : {static_cast<QWidget*>(k->functionSel1ElementLevelBackground),
                            static_cast<QWidget*>(k->functionSel1ElementVolumeBackground),
                            static_cast<QWidget*>(k->functionSel2ElementLevelBackground),
                            static_cast<QWidget*>(k->functionSel2ElementVolumeBackground),
                            static_cast<QWidget*>(k->btnFuncSel2VolumePan)})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    // The order of children is also the stacking order, and later ones lie on top. The two buttons
    // share the rectangle 0,26,48,12, so the arpeggio button has to come later to be the one on
    // top. The form creates them the other way round, which means the panel changes the order
    // itself.
    const QObjectList siblings = k->functionSelect2Background->children();
    EXPECT_LT(siblings.indexOf(k->btnFuncSel2VolumePan), siblings.indexOf(k->btnFuncSel2Arp));
    EXPECT_TRUE(k->midiMonitorSw->isChecked());
    // Both context-menu filters act for the window and belong to the panel.
    ASSERT_NE(k->areaFilter(), nullptr);
    ASSERT_NE(k->keyboardFilter(), nullptr);
    EXPECT_EQ(k->areaFilter()->target(), window.get());
    EXPECT_EQ(k->keyboardFilter()->target(), window.get());
    // Target and parent are two different objects. The filters hand their work to the window, but
    // as children of the panel they are deleted with it.
    EXPECT_EQ(k->areaFilter()->parent(), k);
    EXPECT_EQ(k->keyboardFilter()->parent(), k);
    // With the normal voice present after bring-up, the filter exists but is not yet active on the
    // keys. The voice change test shows it installed for a drum voice and taken off again for a
    // normal one.
    EXPECT_FALSE(k->isKeyboardFilterInstalled());
    EXPECT_TRUE(k->hueTimer()->isSingleShot());
    // Without a parent the timer is outside the object tree, so deleting the panel's children does
    // not reach it. Its lifetime has to be handled where the panel holds it.
    EXPECT_EQ(k->hueTimer()->parent(), nullptr);
    // Not the stand-alone host: no MIDI thru.
    EXPECT_TRUE(k->labelMidiThru->isHidden());
    EXPECT_TRUE(k->midiThruSw->isHidden());
    EXPECT_EQ(window->infoText(k->midiMonitorSw), QStringLiteral("Midi Monitor\n  on"));
}

TEST_F(KeyboardPanel, TheStandAloneHostShowsMidiThru)
{
    // Set before bring-up, because the test reads the widgets straight afterwards and nothing in
    // between would make the panel look at the host mode again. The default mode is covered by the
    // construction test above, which expects both widgets hidden.
    connection.hostMode = 1;
    ASSERT_TRUE(bringUpOffline());
    Keyboard* k = panel();
    EXPECT_FALSE(k->labelMidiThru->isHidden());
    EXPECT_FALSE(k->midiThruSw->isHidden());
    EXPECT_EQ(window->infoText(k->midiThruSw), QStringLiteral("Midi Thru\n  off"));
}

// Calls the slots on a panel that has neither window nor document behind it, so each has to return
// early instead of following a null pointer. The arguments are chosen so that a slot that did act
// would leave a trace: part 3 would put 4 in the label, and a note of 60 with velocity 90 would
// leave a key held.
TEST_F(KeyboardPanel, SlotsCalledBeforeAttachChangeNothing)
{
    Keyboard k(nullptr, nullptr);
    k.setPart(3);
    k.compareMode(true);
    k.keyboardOn(60, 90);
    k.onlineChanged(2);
    k.selectFunction1(1);
    k.selectFunction2(3);
    k.ctrlSetSourceChanged(0, 4);
    k.ctrlSetDestinationChanged(2, 5);
    k.updateSelectQuickSetup(3);
    k.changeMidiMoniterSwitch(false);
    k.initializeDrumKey(true);
    // Checked after the drum initialisation was requested, and must still answer no, as there is
    // no document with a drum voice.
    EXPECT_FALSE(k.canDrumInitialize(QPoint(400, 600)));
    EXPECT_TRUE(k.labelPart->text().isEmpty());
    EXPECT_TRUE(k.compareOverlay(0)->isHidden());
    EXPECT_FALSE(k.keyboardInstrument->isCompareMode());
    EXPECT_FALSE(k.isKeyHeld());
    EXPECT_FALSE(k.isOnline());
    // The two tone pages share one rectangle, so a function selection that took effect would leave
    // at most one of them shown. Both being unhidden proves the call did nothing.
    EXPECT_FALSE(k.tone1Background->isHidden());
    EXPECT_FALSE(k.tone2Background->isHidden());
    EXPECT_FALSE(k.eqBackground->isHidden());
    EXPECT_TRUE(k.labelCtrlSet1->text().isEmpty());
    EXPECT_EQ(k.btnQuickSetup3->currentImage(), 0);
    // Selecting a part on an attached panel can switch painting off while a voice is changing.
    // Here that must not happen, since no notification would ever switch it on again.
    EXPECT_TRUE(k.updatesEnabled());
}

TEST_F(KeyboardPanel, CompareOverlaysCoverTheKnobAreasAndSwallowKeysThere)
{
    ASSERT_TRUE(bringUpOffline());
    Keyboard* k = panel();
    // One watched widget lies under an overlay and the other outside. dialCutoff is at 313,18,
    // within the first overlay, while btnQuickSetup1 at 43,52 lies left of both, as the second
    // overlay starts at x 260.
    EventCounter keys(QEvent::KeyPress);
    k->dialCutoff->installEventFilter(&keys);
    k->btnQuickSetup1->installEventFilter(&keys);

    // The compare kind is set before the mode is switched on, because the veil's colour depends on
    // it: kind 1 gives blue and kind 0 white. The second half of the test keeps the same order.
    window->setCompareKind(1);
    k->compareMode(true);
    QLabel* first = k->compareOverlay(0);
    QLabel* second = k->compareOverlay(1);
    // The areas meet without a gap: the second overlay runs from x 260 to 311 and the first starts
    // at 312. Between them they cover the knob pages and the column of function buttons.
    EXPECT_EQ(first->geometry(), QRect(312, 2, 754, 45));
    EXPECT_EQ(second->geometry(), QRect(260, 2, 52, 107));
    // The expected colour goes through a pixmap as well. Storing a translucent colour in one can
    // round its channels, so comparing against the plain colour might fail although the overlay is
    // right.
    QPixmap blue(1, 1);
    blue.fill(NS_Utilities::createConversionColor(QColor(125, 170, 255, 128), 0));
    for (QLabel* overlay : {first, second}) {
        EXPECT_FALSE(overlay->isHidden());
        EXPECT_EQ(overlay->pixmap().size(), overlay->size());
        EXPECT_EQ(overlay->pixmap().toImage().pixelColor(0, 0), blue.toImage().pixelColor(0, 0));
        // A later child is painted above an earlier one. An overlay created or lowered below the
        // keyboard would have the right size and colour and still not cover it.
        EXPECT_EQ(k->children().indexOf(overlay) > k->children().indexOf(k->keyboardInstrument), true);
    }
    EXPECT_TRUE(k->keyboardInstrument->isCompareMode());
    pressKey(k->dialCutoff);
    pressKey(k->btnQuickSetup1);
    EXPECT_EQ(keys.seen, QList<QObject*>{k->btnQuickSetup1}) << "the window swallows the key on the knob";

    k->compareMode(false);
    EXPECT_TRUE(first->isHidden());
    EXPECT_TRUE(second->isHidden());
    EXPECT_FALSE(k->keyboardInstrument->isCompareMode());
    // The counter keeps what it saw earlier, so it is emptied before the same key is sent again.
    // The knob must now receive it.
    keys.seen.clear();
    pressKey(k->dialCutoff);
    EXPECT_EQ(keys.seen, QList<QObject*>{k->dialCutoff});

    // The Mixing compare veils in white.
    window->setCompareKind(0);
    k->compareMode(true);
    QPixmap white(1, 1);
    white.fill(NS_Utilities::createConversionColor(QColor(255, 255, 255, 128), 0));
    EXPECT_EQ(first->pixmap().toImage().pixelColor(0, 0), white.toImage().pixelColor(0, 0));
    k->compareMode(false);
}

// A drum voice hides the envelope and portamento knobs together with their
// captions; the assignable switches carry captions of their own.
TEST_F(KeyboardPanel, CaptionsShowAndHideWithTheirControls)
{
    ASSERT_TRUE(bringUpOffline());
    Keyboard* k = panel();
    settle();
    // A sample of units that a drum voice hides, each caption with its dial. The complete set of
    // hidden controls is listed in the voice change test.
    const struct {
        CExpress* caption;
        QWidget* control;
    } pairs[] = {
        {k->labelDepth, k->dialDepth},
        {k->labelPortamento, k->dialPortamento},
        {k->labelSustain, k->dialSustain},
        {k->labelRelease, k->dialRelease},
    };
    // Starts with the drum voice because the panel comes up with a normal one, so the first step
    // is already a change. Going back to 0 checks that the captions return, and the last step that
    // they can be hidden a second time. The panel is left with the drum voice, so the checks after
    // the loop run while some controls are hidden.
    for (const int type : {1, 0, 1}) {
        setVoiceType(0, type);
        settle();
        ASSERT_EQ(k->isDrumVoice(), type == 1);
        for (const auto& pair : pairs) {
            EXPECT_EQ(pair.caption->isHidden(), type == 1) << pair.caption->text().toStdString();
            EXPECT_EQ(pair.caption->isHidden(), pair.control->isHidden()) << pair.caption->text().toStdString();
        }
    }
    QSet<QWidget*> captioned;
    // Walks the registered captions and takes each one back to its control. isVisible is used here
    // because it also counts hidden parents: a caption has to vanish when its control vanishes for
    // either reason.
    for (const CExpress* caption : ControlCaptions::captionsOf(k)) {
        QWidget* control = ControlCaptions::controlOf(caption);
        ASSERT_NE(control, nullptr);
        captioned.insert(control);
        EXPECT_EQ(caption->isVisible(), control->isVisible()) << caption->text().toStdString();
        EXPECT_FALSE(caption->geometry().intersects(control->geometry())) << caption->text().toStdString();
        EXPECT_TRUE(k->rect().contains(caption->geometry())) << caption->text().toStdString();
    }
    // Makes sure the walk above really reached the assignable switches. With no captions
    // registered, the loop would pass without checking anything.
    EXPECT_TRUE(captioned.contains(k->btnAFunc1));
    EXPECT_TRUE(captioned.contains(k->btnAFunc2));
}

// The texts the panel's picture paints ("TEXT#x,y", one 10-pixel line as
// wide as the text) lie clear of every control and every text item the
// panel shows, for a normal and a drum voice.
TEST_F(KeyboardPanel, ThePicturesTextsLieClearOfWhatThePanelShows)
{
    ASSERT_TRUE(bringUpOffline());
    Keyboard* k = panel();
    const QString manifest = QStringLiteral(TIRN_SOURCE_DIR "/art/manifest.tsv");
    const QStringList captions = TirnTesting::pictureCaptions(manifest, QStringLiteral(":/img/lower/hurv_bak_key.png"),
                                                              nullptr, QStringLiteral("keyboard"));
    ASSERT_FALSE(captions.isEmpty());
    // The width of a text on the picture is worked out from the font, so family, size and weight
    // have to match what the picture was drawn with. The divider test below sets up the same font.
    QFont font(QString::fromLatin1(NS_Utilities::kFontPage));
    font.setPixelSize(8);
    font.setBold(true);
    const QFontMetrics metrics(font);
    QList<QPair<QString, QRect>> texts;
    for (const QString& caption : captions) {
        // Captures 1, 3, 4 and 5 are the text, the separator, x and y. An entry TEXT#100,20
        // becomes a rectangle at 100,20 as wide as TEXT and 10 high. Entries with another
        // separator are left out.
        const QRegularExpressionMatch m = TirnTesting::placedCaption().match(caption);
        if (m.hasMatch() && m.captured(3) == QLatin1String("#"))
            texts.append({m.captured(1), QRect(m.captured(4).toInt(), m.captured(5).toInt(),
                                               metrics.horizontalAdvance(m.captured(1)), 10)});
    }
    // Guards against an empty pass: if the manifest or its notation changed and too few entries
    // matched, the loops below would find no overlap simply because there was nothing to compare.
    ASSERT_GE(texts.size(), 5);
    for (const int type : {0, 1}) {
        setVoiceType(0, type);
        settle();
        ASSERT_EQ(k->isDrumVoice(), type == 1);
        QList<QPair<QString, QRect>> shown = TirnTesting::shownLeaves(*k);
        // Adds the text items to the leaves already collected, using the object name for the
        // message or the text when there is no name. Geometry is relative to the parent, so the
        // corner is mapped to the panel: labelCutoff at 0,0 inside a page at 313,4 becomes 313,4.
        for (const CExpress* item : k->findChildren<CExpress*>()) {
            if (item->isVisible() && item->parentWidget() != nullptr)
                shown.append({item->objectName().isEmpty() ? item->text() : item->objectName(),
                              QRect(item->parentWidget()->mapTo(k, item->geometry().topLeft()), item->size())});
        }
        for (const auto& text : texts) {
            for (const auto& other : shown)
                EXPECT_FALSE(text.second.intersects(other.second))
                    << "\"" << text.first.toStdString() << "\" lies under " << other.first.toStdString()
                    << (type == 1 ? " (drum)" : "");
        }
    }
}

// The panel picture's dividers run clear of every text it paints, of every
// text item without a ground of its own (whose text the divider would show
// through: the monitor captions, hidden offline, are where their texts go
// online) and of every shown control. A divider is a run of the picture's
// edge colour at least 30 pixels high inside its frame.
TEST_F(KeyboardPanel, ThePicturesDividersRunClearOfItsTextsAndControls)
{
    ASSERT_TRUE(bringUpOffline());
    Keyboard* k = panel();
    settle();
    // In this format a pixel reads back with full alpha, just as qRgb builds it, so the two can be
    // compared as whole numbers whatever format the file was stored in.
    const QImage picture = QImage(QStringLiteral(":/img/lower/hurv_bak_key.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(1014, 109));
    const QRgb edge = qRgb(0x0b, 0x0c, 0x0e);
    QList<QRect> dividers;
    // Scans column by column and leaves out the outermost pixels, which belong to the frame. A run
    // opens at the first pixel of the edge colour and closes at the first one that is not. A run
    // from y 40 to 79 closes at 80 with a height of 40 and is kept; one of 29 is dropped. A
    // divider two pixels wide yields two entries, one for each column.
    for (int x = 1; x < picture.width() - 1; ++x) {
        int top = -1;
        for (int y = 1; y < picture.height(); ++y) {
            // The last row never counts as edge colour. That closes a run reaching down to the
            // frame within the loop, so no extra step is needed after it.
            const bool on = y < picture.height() - 1 && picture.pixel(x, y) == edge;
            if (on && top < 0)
                top = y;
            if (!on && top >= 0) {
                if (y - top >= 30)
                    dividers.append(QRect(x, top, 1, y - top));
                top = -1;
            }
        }
    }
    // If the picture's edge colour changed, no run would be found and the comparison below would
    // pass without checking anything.
    ASSERT_GE(dividers.size(), 6);

    // Collects three kinds of rectangle in panel coordinates: the shown controls, the texts
    // painted in the picture, and the text items through which a divider would be visible.
    QList<QPair<QString, QRect>> clear = TirnTesting::shownLeaves(*k);
    const QStringList captions = TirnTesting::pictureCaptions(QStringLiteral(TIRN_SOURCE_DIR "/art/manifest.tsv"),
                                                              QStringLiteral(":/img/lower/hurv_bak_key.png"), nullptr,
                                                              QStringLiteral("keyboard"));
    QFont font(QString::fromLatin1(NS_Utilities::kFontPage));
    font.setPixelSize(8);
    font.setBold(true);
    const QFontMetrics metrics(font);
    for (const QString& caption : captions) {
        const QRegularExpressionMatch m = TirnTesting::placedCaption().match(caption);
        if (m.hasMatch() && m.captured(3) == QLatin1String("#"))
            clear.append({m.captured(1), QRect(m.captured(4).toInt(), m.captured(5).toInt(),
                                               metrics.horizontalAdvance(m.captured(1)), 10)});
    }
    for (const CExpress* item : k->findChildren<CExpress*>()) {
        // An item covers a divider behind it when its background colour is fully opaque or it has
        // a background picture. A valid but translucent colour does not count as cover.
        const bool grounded = (item->backgroundColor().isValid() && item->backgroundColor().alpha() == 255) ||
                              !item->backgroundPixmap().isNull();
        // Unlike the test above, this does not ask whether the item is visible, so items hidden at
        // the moment are checked at the place they will take when shown.
        if (!grounded && item->parentWidget() != nullptr)
            clear.append(
                {item->objectName().isEmpty() ? item->text() : item->objectName(), TirnTesting::rectOnPage(*k, item)});
    }
    for (const QRect& divider : dividers)
        for (const auto& thing : clear)
            EXPECT_FALSE(divider.intersects(thing.second))
                << "the divider at x " << divider.x() << " from y " << divider.y() << " runs through "
                << thing.first.toStdString();
}

TEST_F(KeyboardPanel, AVoiceChangeHoldsThePaintingUntilItEndsOrTheWaitPasses)
{
    ASSERT_TRUE(bringUpOffline());
    Keyboard* k = panel();
    // Shortens the wait so that the timeout part of the test runs quickly. Set before any voice
    // change starts, so that each change in this test runs with it.
    memory->timing().voiceChangeWaitMs = 300;
    settle();
    ASSERT_TRUE(k->updatesEnabled());

    setVoiceChange(0, 1);
    ASSERT_TRUE(pumpUntil([&] { return !k->updatesEnabled(); }));
    // A drum voice arrives while the change runs; the panel follows it at the end.
    setVoiceType(0, 1);
    // Lets the posted voice type arrive before the checks. Without it the panel might look
    // unchanged merely because it had not heard yet, rather than because it holds the update back.
    settle();
    EXPECT_FALSE(k->updatesEnabled());
    EXPECT_FALSE(k->isDrumVoice());
    setVoiceChange(0, 0);
    // The end of the change does two things: it releases the painting and brings the panel up to
    // date with the voice that arrived meanwhile. The checks below read the result without any
    // further settling.
    ASSERT_TRUE(pumpUntil([&] { return k->updatesEnabled(); }));
    EXPECT_TRUE(k->isDrumVoice());
    EXPECT_TRUE(k->keyboardInstrument->isDrumMode());
    EXPECT_EQ(window->infoText(k->keyboardInstrument),
              QStringLiteral("Drum Key Select -> Click \nDrum Key On/Off -> Shift+Click"));
    EXPECT_TRUE(k->isKeyboardFilterInstalled());
    for (QWidget* hidden : {static_cast<QWidget*>(k->dialDepth), static_cast<QWidget*>(k->textDepth),
                            static_cast<QWidget*>(k->dialPortamento), static_cast<QWidget*>(k->textPortamento),
                            static_cast<QWidget*>(k->btnPortamento), static_cast<QWidget*>(k->dialSustain),
                            static_cast<QWidget*>(k->textSustain), static_cast<QWidget*>(k->dialRelease),
                            static_cast<QWidget*>(k->textRelease)})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();

    // The instrument never confirms: painting resumes after the wait.
    setVoiceChange(0, 1);
    // The second round starts from the drum voice, and the change flag then stays at 1. Only the
    // panel's own wait can bring the painting back.
    ASSERT_TRUE(pumpUntil([&] { return !k->updatesEnabled(); }));
    setVoiceType(0, 0);
    // The limit of 5000 ms is far above the 300 ms wait, so a slow machine does not fail the test,
    // while a panel that never resumes still does.
    ASSERT_TRUE(pumpUntil([&] { return k->updatesEnabled(); }, std::chrono::milliseconds(5000)));
    // Shows that the painting came back through the wait and not through an end of the change,
    // since the flag still reads 1. The voice that arrived during the pause is applied on this
    // path too.
    EXPECT_EQ(value(QStringLiteral("FEkEditorState/kVoiceChange")), 1);
    EXPECT_FALSE(k->isDrumVoice());
    EXPECT_FALSE(k->keyboardInstrument->isDrumMode());
    EXPECT_TRUE(window->infoText(k->keyboardInstrument).isEmpty());
    EXPECT_FALSE(k->isKeyboardFilterInstalled());
    EXPECT_FALSE(k->dialDepth->isHidden());
    EXPECT_FALSE(k->btnPortamento->isHidden());
    // Clears the flag on part 0 so that the last round deals with part 5 alone.
    setVoiceChange(0, 0);
    settle();

    // A part whose voice is changing keeps the panel still after setPart.
    setVoiceChange(5, 1);
    k->setPart(5);
    // Checked without pumping the event loop: the panel must read the new part's flag inside
    // setPart itself, since the flag may have been raised long before the part was selected.
    EXPECT_FALSE(k->updatesEnabled());
    setVoiceChange(5, 0);
    ASSERT_TRUE(pumpUntil([&] { return k->updatesEnabled(); }));
}

TEST_F(KeyboardPanel, TheSavedStateIsTheHueControlAndTheMonitorSwitch)
{
    ASSERT_TRUE(bringUpOffline());
    Keyboard* k = panel();
    // Opening swaps two frames: the large one with the slider is shown and the small one with the
    // open button is hidden. Both are checked, as they overlap on the panel.
    QTest::mouseClick(k->hueOpenButton, Qt::LeftButton);
    EXPECT_TRUE(k->isHuePanelOpen());
    EXPECT_FALSE(k->frameHueL->isHidden());
    EXPECT_TRUE(k->frameHueS->isHidden());
    k->midiMonitorSw->setChecked(false);
    // Filled with 9, a value the panel does not write, so that a byte left untouched by saveState
    // shows up in the checks.
    unsigned char bytes[Keyboard::kStateSize] = {9, 9};
    k->saveState(bytes);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 0);
    QVariant state;
    ASSERT_EQ(window->saveState(&state), 0);
    // Within the window's state the panel's two bytes sit at offsets 88 and 89. The length is
    // given explicitly because the second byte is zero and would otherwise end the literal.
    EXPECT_EQ(state.toByteArray().mid(88, 2), QByteArray("\x01\x00", 2));

    // Restored on a new panel in a new window.
    window.reset();
    window =
        std::make_unique<MainEditorIEditorExtensions>(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags());
    // The window is built by hand this time, so it has to be attached to the memory here before
    // the state is restored.
    ASSERT_EQ(window->attach(memory), 0);
    settle();
    Keyboard* fresh = panel();
    // Records the starting point: a new panel has its monitor switch on. The off state seen after
    // the restore therefore comes from the saved bytes.
    EXPECT_EQ(window->infoText(fresh->midiMonitorSw), QStringLiteral("Midi Monitor\n  on"));
    ASSERT_EQ(window->restoreState(&state), 0);
    EXPECT_TRUE(fresh->isHuePanelOpen());
    EXPECT_FALSE(fresh->frameHueL->isHidden());
    EXPECT_TRUE(fresh->frameHueS->isHidden());
    EXPECT_FALSE(fresh->midiMonitorSw->isChecked());
    EXPECT_EQ(window->infoText(fresh->midiMonitorSw), QStringLiteral("Midi Monitor\n  off"));

    // Any non-zero byte is on; zero closes the control again.
    const unsigned char on[] = {7, 200};
    // Calls the panel directly and leaves the window out. The values 7 and 200 are neither 0 nor
    // 1, so a comparison with 1 in the panel would be caught.
    fresh->restoreState(on);
    EXPECT_TRUE(fresh->midiMonitorSw->isChecked());
    const unsigned char off[] = {0, 1};
    fresh->restoreState(off);
    EXPECT_FALSE(fresh->isHuePanelOpen());
    EXPECT_TRUE(fresh->frameHueL->isHidden());
}

TEST_F(KeyboardPanel, ArpeggioButtonsPanAndTheEightVolumeKnobsWriteTheirParameters)
{
    ASSERT_TRUE(bringUpOffline());
    Keyboard* k = panel();
    settle();
    QTest::mouseClick(k->btnArp4, Qt::LeftButton);
    // The parameter counts from zero, so the fourth button writes 3. The loop after it checks that
    // the buttons exclude each other.
    EXPECT_EQ(value(QStringLiteral("00kArpeggioCommonParam8/kIndex")), 3);
    for (CRadioButton* button : {k->btnArp1, k->btnArp2, k->btnArp3, k->btnArp4, k->btnArp5, k->btnArp6})
        EXPECT_EQ(button->isChecked(), button == k->btnArp4) << button->objectName().toStdString();

    // The number editor exists only after the double click, so its pointer is checked before use.
    // The text is entered as shown and stored without the offset: -10 becomes 64 - 10 = 54.
    QTest::mouseDClick(k->textPan, Qt::LeftButton);
    ASSERT_NE(k->textPan->numberEditor(), nullptr);
    k->textPan->numberEditor()->lineEdit()->setText(QStringLiteral("-10"));
    k->textPan->numberEditor()->acceptInput();
    EXPECT_EQ(value(QStringLiteral("FEkMultiPartParam8/kPan")), 54);

    const QString volume = QStringLiteral("00kMultiPartParam8/kVolume");
    for (CPopupDial* dial : {k->dialVolume1, k->dialVolume2, k->dialVolume3, k->dialVolume4, k->dialVolume5,
                             k->dialVolume6, k->dialVolume7, k->dialVolume8}) {
        // All eight dials turn the same parameter, so it is put back to 50 for each one; otherwise
        // a dial that wrote nothing could pass on its predecessor's change. Settling lets the dial
        // take over the 50 before the wheel turns it.
        ASSERT_TRUE(write(volume, 50));
        settle();
        wheel(dial, 1);
        // Checks only that the value moved and that the dial agrees with the memory, and leaves
        // the size of a step open.
        EXPECT_NE(value(volume), 50) << dial->objectName().toStdString();
        EXPECT_EQ(value(volume), dial->value()) << dial->objectName().toStdString();
    }
}

TEST_F(KeyboardPanel, SetPartBindsThePanelToThePartAndTheInstrumentSeesIts)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    Keyboard* k = panel();
    settle();
    // Installed after the panel has settled, so paints left over from bring-up are not counted.
    // Only the repaint that follows the part change remains.
    EventCounter paints(QEvent::Paint);
    k->installEventFilter(&paints);
    k->setPart(3);
    settle();
    // Parts count from zero inside and from one on the label, so part 3 reads 4.
    EXPECT_EQ(k->labelPart->text(), QStringLiteral("4"));
    EXPECT_EQ(paints.wholePaints, 1) << "the panel repaints once";
    k->removeEventFilter(&paints);

    const QString cutoff = QStringLiteral("FEkMultiPartParam8/kFilterCutoffFrequency");
    ASSERT_TRUE(ensureOnline()) << describe();
    const int before = value(cutoff, 3);
    // Part 0 is the part shown before. Its value is remembered to prove that the knob now edits
    // part 3 only and no longer touches the old one.
    const int other = value(cutoff, 0);
    EXPECT_EQ(k->dialCutoff->value(), before);
    // Taken before the wheel turns, so that the later wait looks for a message that came after it
    // and not for one from bring-up.
    const std::size_t changes = received(vi::Kind::ParameterChange);
    // Turns away from the nearer end of the range. At the top value a turn up would change nothing
    // and the wait below would run out; from 127 it goes down, from 0 it goes up.
    wheel(k->dialCutoff, before < 100 ? 1 : -1);
    ASSERT_TRUE(pumpUntil([&] { return value(cutoff, 3) != before; }));
    EXPECT_EQ(value(cutoff, 0), other);
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) > changes; })) << describe();
    // Goes through the whole journal and lets later entries overwrite earlier ones, so the newest
    // message wins. The direction is seen from the instrument: In is what the editor sent. The
    // wait above guarantees there is at least one.
    vi::Address address{};
    for (const vi::Entry& entry : instrument.journal())
        if (entry.dir == vi::Direction::In && entry.parsed.kind == vi::Kind::ParameterChange)
            address = entry.parsed.address;
    EXPECT_EQ(address.mid, 3) << "part 3's address";

    // Runs the other way with the address just caught: the instrument reports its own edit of the
    // same parameter, and both the dial and the text have to follow it to 70.
    ASSERT_TRUE(instrument.panelEdit(address, std::vector<std::uint8_t>{70}));
    ASSERT_TRUE(pumpUntil([&] { return k->dialCutoff->value() == 70 && k->textCutoff->value() == 70; })) << describe();
}

} // namespace
