// The keyboard panel's own controls: quick setups with their names, the
// knob functions, the controller-set displays, the MIDI monitor and thru
// switches, the colour hue, the tempo display and the audio connection.
#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/keyboard/Keyboard.h"
#include "core/memory/N4VIMemAPI.h"
#include "modelservice/ModelServiceIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/memapi/PrefsQuery.h"
#include "platform/utilities/WidgetHelpers.h"
#include "widgets/WidgetImages.h"

#include <QPainter>
#include <QSettings>
#include <QTimer>

#include <array>

namespace {

// The one hostKind() value under which changeMidiThruSwitch() does anything; every other kind
// leaves the preference and the info text alone.
constexpr int kStandAloneHost = 1;
// Both preference numbers are keys into IPrefsQuery. Setting one changes only the value in memory;
// storePreferences() has to follow for it to reach the settings.
constexpr int kHuePreference = 568;
constexpr int kMidiThruPreference = 587;

// Both knob functions live in this block at index 0. Values 0 to 2 pick one of an area's three
// panels, 3 the element panels that need both areas at 3.
constexpr int kMultiCommonBlock = 25;
constexpr int kKnobFunction1Param = 3;
constexpr int kKnobFunction2Param = 4;
// The knob-function value that shows the element panels.
constexpr int kElementFunction = 3;

constexpr int kEditorStateBlock = 202;
constexpr int kSelectQuickSetupParam = 12;
constexpr int kColorHueParam = 14;
// The handle moves with each drag step; changeHue() copies it into kColorHueParam once the wait
// has run out.
constexpr int kColorHueHandleParam = 15;

// Quick setup i's name: block kQuickSetupFirstBlock + i.
constexpr int kQuickSetupFirstBlock = 5;
// The block tells the setups apart, not the parameter: setup index 2 has its name in block 5 + 2 =
// 7, still parameter 1.
constexpr int kQuickSetupNameParam = 1;

// Indexed by the source number, so the order matters: 0 gives "PB", 9 gives "FC2", 11 gives "AF2".
constexpr std::array<const char*, 12> kSourceNames{"PB", "MW",  "AT",  "FC",  "FS",  "RB",
                                                   "BC", "AS1", "AS2", "FC2", "AF1", "AF2"};

QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

} // namespace

// --- quick setups ------------------------------------------------------------------------

void Keyboard::quickSetup(int setup)
{
    // Setups are sent counting from 0, so the third button sends 2. No button is lit here; that is
    // left to updateSelectQuickSetup(), whose numbers count from 1.
    if (m_core != nullptr)
        m_core->sendQuickSetup(setup);
}

void Keyboard::quickSetup1()
{
    quickSetup(0);
}

void Keyboard::quickSetup2()
{
    quickSetup(1);
}

void Keyboard::quickSetup3()
{
    quickSetup(2);
}

void Keyboard::quickSetup4()
{
    quickSetup(3);
}

void Keyboard::quickSetup5()
{
    quickSetup(4);
}

void Keyboard::quickSetup6()
{
    quickSetup(5);
}

// Lights at most one button. The selection counts from 1, so 0 matches none and turns all six off,
// which is how onlineChanged() clears them.
void Keyboard::updateSelectQuickSetup(int selected)
{
    if (m_memory == nullptr)
        return;
    const std::array<COnOffButton*, kQuickSetups> buttons{btnQuickSetup1, btnQuickSetup2, btnQuickSetup3,
                                                          btnQuickSetup4, btnQuickSetup5, btnQuickSetup6};
    for (int n = 1; n <= kQuickSetups; ++n)
        buttons[static_cast<std::size_t>(n - 1)]->setCurrentImage(selected == n ? 1 : 0);
}

// Only the value 2 counts as online; 0 and 1 are both treated as offline and clear the lit button
// and the names.
void Keyboard::onlineChanged(int value)
{
    if (m_memory == nullptr)
        return;
    if (value == 2)
        updateSelectQuickSetup(readParam(kEditorStateBlock, kSelectQuickSetupParam, 0));
    else
        updateSelectQuickSetup(0);
    // Has to be set before the three updates below, as each of them reads m_online to choose what
    // it shows.
    m_online = value == 2;
    updateQuickSetupSetting();
    updateTempo();
    updateAudio();
}

// Builds the picture for one button, index counting from 0. An empty name gives the ready-made
// numbered picture; any other name is drawn four times, once for each half and column, so that the
// button can cut its states out of one image.
QPixmap Keyboard::quickSetupPicture(int index, const QString& name)
{
    if (name.isEmpty()) {
        m_quickSetupDrawn[static_cast<std::size_t>(index)].clear();
        // The picture files count from 1: index 2 loads the one ending in 3.
        return NS_Widgets::widgetImage(QStringLiteral(":/img/lower/hurv_nsw_quickset_%1.png").arg(index + 1));
    }
    QPixmap picture(QStringLiteral(":/img/lower/hurv_nsw_quickset_plain.png"));
    const int w = picture.width();
    const int h = picture.height();
    // The limit is exactly the width of a column's text area. With a picture 100 wide, the left
    // column runs from x 7 to 49 inclusive, 43 pixels, which is 100 / 2 - 7. A name that is too
    // long ends in the 0xFB02 character.
    const QString text = NS_Utilities::trimText(this, font(), name, w / 2 - 7, QString(QChar(0xFB02)), Qt::AlignRight);
    // Keeps the text after trimming, so it can be shorter than the name the instrument holds.
    m_quickSetupDrawn[static_cast<std::size_t>(index)] = text;
    QPainter painter(&picture);
    painter.setFont(font());
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    // Corners are inclusive: off above, on below; two columns.
    painter.setPen(QColor(51, 51, 51));
    NS_Utilities::drawText(painter, QRect(QPoint(7, 1), QPoint(w / 2 - 1, h / 2 - 1)), Qt::AlignCenter, text);
    NS_Utilities::drawText(painter, QRect(QPoint(w / 2 + 7, 1), QPoint(w - 1, h / 2 - 1)), Qt::AlignCenter, text);
    painter.setPen(QColor(255, 255, 255));
    NS_Utilities::drawText(painter, QRect(QPoint(7, h / 2 + 1), QPoint(w / 2 - 1, h - 1)), Qt::AlignCenter, text);
    NS_Utilities::drawText(painter, QRect(QPoint(w / 2 + 7, h / 2 + 1), QPoint(w - 1, h - 1)), Qt::AlignCenter, text);
    return picture;
}

// Rebuilds pictures and info texts from the stored names. A setup falls back to its number when
// the panel is offline, when the name can't be read, or when it holds nothing but blanks.
void Keyboard::updateQuickSetupSetting()
{
    if (m_memory == nullptr)
        return;
    const std::array<COnOffButton*, kQuickSetups> buttons{btnQuickSetup1, btnQuickSetup2, btnQuickSetup3,
                                                          btnQuickSetup4, btnQuickSetup5, btnQuickSetup6};
    // The cast gives null when the memory has no string interface; all six buttons then show their
    // numbers.
    const auto* names = dynamic_cast<const ModelServiceIMemAPI*>(m_memory);
    std::array<QString, kQuickSetups> infos;
    for (int i = 0; i < kQuickSetups; ++i) {
        QString name;
        if (m_online && names != nullptr &&
            names->MAPI_getStringParam(static_cast<std::int16_t>(kQuickSetupFirstBlock + i), kQuickSetupNameParam, 0,
                                       name) == 0)
            name = name.trimmed();
        else
            name.clear();
        // A name report that changes nothing leaves the picture alone.
        QString& shown = m_quickSetupShown[static_cast<std::size_t>(i)];
        // A null string means nothing has been drawn yet, an empty one that the numbered picture
        // is showing. The first pass therefore draws a button even if its setup has no name.
        if (shown.isNull() || shown != name) {
            // Stores an empty but non-null string for a missing name; a null one would make each
            // later call draw the button again.
            shown = name.isNull() ? QStringLiteral("") : name;
            buttons[static_cast<std::size_t>(i)]->setCombinedImage(quickSetupPicture(i, name));
        }
        // The info text uses the whole name, not the one cut to fit the picture. Index 2 without a
        // name reads "Quick Setup", then "3" on the next line.
        infos[static_cast<std::size_t>(i)] =
            QStringLiteral("Quick Setup\n  ") + (name.isEmpty() ? QString::number(i + 1) : name);
    }
    if (m_mainWindow != nullptr) {
        for (int i = 0; i < kQuickSetups; ++i)
            m_mainWindow->setInfoText(buttons[static_cast<std::size_t>(i)], infos[static_cast<std::size_t>(i)]);
    }
}

// --- knob functions ----------------------------------------------------------------------

void Keyboard::selectFunction1(int function)
{
    if (m_memory == nullptr)
        return;
    const std::array<QWidget*, 3> panels{tone1Background, tone2Background, tone3Background};
    // A value outside 0 to 3 skips both branches: the tone panels stay as they are and only the
    // element panels are worked out again.
    if (function >= 0 && function < 3) {
        for (int k = 0; k < 3; ++k)
            panels[static_cast<std::size_t>(k)]->setVisible(k == function);
        // The areas leave the element function together. If function 1 goes to 1 while function 2
        // is still 3, function 2 is written to 0. A resulting selectFunction2(0) finds function 1
        // no longer at 3 and so writes nothing back.
        if (readParam(kMultiCommonBlock, kKnobFunction2Param, 0) == kElementFunction)
            writeParam(kMultiCommonBlock, kKnobFunction2Param, 0, 0);
    } else if (function == kElementFunction) {
        for (QWidget* panel : panels)
            panel->hide();
        // Entering 3 takes the other area along, because updateElementKnobPanels() shows nothing
        // until both parameters hold 3.
        if (m_knobFunction2 != nullptr)
            m_knobFunction2->setValue(kElementFunction);
    }
    updateElementKnobPanels();
}

// The mirror of selectFunction1() for the second area. The two rules must stay symmetrical, or one
// area could be left on the element function by itself.
void Keyboard::selectFunction2(int function)
{
    if (m_memory == nullptr)
        return;
    const std::array<QWidget*, 3> panels{eqBackground, effectBackground, arpBackground};
    if (function >= 0 && function < 3) {
        for (int k = 0; k < 3; ++k)
            panels[static_cast<std::size_t>(k)]->setVisible(k == function);
        // With both functions at 3, choosing 1 here shows the effect panel and writes 0 to
        // function 1, which brings back the first tone panel.
        if (readParam(kMultiCommonBlock, kKnobFunction1Param, 0) == kElementFunction)
            writeParam(kMultiCommonBlock, kKnobFunction1Param, 0, 0);
    } else if (function == kElementFunction) {
        for (QWidget* panel : panels)
            panel->hide();
        if (m_knobFunction1 != nullptr)
            m_knobFunction1->setValue(kElementFunction);
    }
    updateElementKnobPanels();
}

// Depends on the mode, the voice type and both knob functions, so it has to run again after a
// change to any of them. In multi mode the result is always no element panel, even with both
// functions at 3.
void Keyboard::updateElementKnobPanels()
{
    if (m_memory == nullptr)
        return;
    const bool elements = m_voiceMode && readParam(kMultiCommonBlock, kKnobFunction1Param, 0) == kElementFunction &&
                          readParam(kMultiCommonBlock, kKnobFunction2Param, 0) == kElementFunction;
    // A drum voice gets the volume panels and a normal voice the level panels, in both areas at
    // once; the two kinds can't show together.
    const bool volumes = elements && m_drumVoice;
    const bool levels = elements && !m_drumVoice;
    functionSel1ElementVolumeBackground->setVisible(volumes);
    functionSel2ElementVolumeBackground->setVisible(volumes);
    functionSel1ElementLevelBackground->setVisible(levels);
    functionSel2ElementLevelBackground->setVisible(levels);
}

// --- controller sets ---------------------------------------------------------------------

void Keyboard::ctrlSetSourceChanged(int set, int source)
{
    if (m_memory == nullptr || set < 0 || set >= kControllerSets)
        return;
    // Source 0 is a real source, so the stored start value must not be 0, or the first report of
    // "PB" would be dropped here.
    if (m_ctrlSetSources[set] == source)
        return;
    m_ctrlSetSources[set] = source;
    const std::array<CExpress*, kControllerSets> captions{labelCtrlSet1, labelCtrlSet2, labelCtrlSet3,
                                                          labelCtrlSet4, labelCtrlSet5, labelCtrlSet6};
    // A number past the table is shown as digits: 11 gives "AF2", 12 gives "12".
    const QString text = source >= 0 && source < static_cast<int>(kSourceNames.size())
                             ? QString::fromLatin1(kSourceNames[static_cast<std::size_t>(source)])
                             : QString::number(source);
    captions[static_cast<std::size_t>(set)]->setText(text);
}

void Keyboard::ctrlSetDestinationChanged(int set, int destination)
{
    if (m_memory == nullptr || set < 0 || set >= kControllerSets)
        return;
    // Only zero against nonzero matters to the indicator, so a lit set ignores a change from
    // destination 5 to 7.
    if (destination > 0 && m_ctrlSetDestinations[set])
        return;
    const std::array<CExpress*, kControllerSets> leds{ledCtrlSet1, ledCtrlSet2, ledCtrlSet3,
                                                      ledCtrlSet4, ledCtrlSet5, ledCtrlSet6};
    const bool lit = destination != 0;
    // A report that leaves the indicator as it is draws nothing.
    if (m_ctrlSetLedDrawn[set] && lit == m_ctrlSetDestinations[set])
        return;
    // Records that this indicator has been drawn at all, so the first report is drawn even if it
    // equals the stored state.
    m_ctrlSetLedDrawn[set] = true;
    m_ctrlSetDestinations[set] = lit;
    // The picture holds the unlit indicator above the lit one. With a height of 12, unlit is
    // copied from y 0 and lit from y 6, each 6 high.
    const int half = m_indicator.height() / 2;
    leds[static_cast<std::size_t>(set)]->setBackgroundPixmap(
        m_indicator.copy(0, lit ? half : 0, m_indicator.width(), half));
}

// A report carries only the value, so each of these slots adds its set number. Names count from 1,
// the index from 0.
void Keyboard::ctrlSet1SourceChanged(int source)
{
    ctrlSetSourceChanged(0, source);
}

void Keyboard::ctrlSet2SourceChanged(int source)
{
    ctrlSetSourceChanged(1, source);
}

void Keyboard::ctrlSet3SourceChanged(int source)
{
    ctrlSetSourceChanged(2, source);
}

void Keyboard::ctrlSet4SourceChanged(int source)
{
    ctrlSetSourceChanged(3, source);
}

void Keyboard::ctrlSet5SourceChanged(int source)
{
    ctrlSetSourceChanged(4, source);
}

void Keyboard::ctrlSet6SourceChanged(int source)
{
    ctrlSetSourceChanged(5, source);
}

void Keyboard::ctrlSet1DestinationChanged(int destination)
{
    ctrlSetDestinationChanged(0, destination);
}

void Keyboard::ctrlSet2DestinationChanged(int destination)
{
    ctrlSetDestinationChanged(1, destination);
}

void Keyboard::ctrlSet3DestinationChanged(int destination)
{
    ctrlSetDestinationChanged(2, destination);
}

void Keyboard::ctrlSet4DestinationChanged(int destination)
{
    ctrlSetDestinationChanged(3, destination);
}

void Keyboard::ctrlSet5DestinationChanged(int destination)
{
    ctrlSetDestinationChanged(4, destination);
}

void Keyboard::ctrlSet6DestinationChanged(int destination)
{
    ctrlSetDestinationChanged(5, destination);
}

// --- MIDI monitor and thru ---------------------------------------------------------------

void Keyboard::changeMidiMoniterSwitch(bool on)
{
    if (m_memory == nullptr || m_mainWindow == nullptr)
        return;
    m_mainWindow->setInfoText(midiMonitorSw, QStringLiteral("Midi Monitor\n  ") + onOff(on));
    m_mainWindow->setNoteMonitor(on);
}

void Keyboard::changeMidiThruSwitch(bool on)
{
    // Under another host kind the switch has no effect at all: no info text, no preference,
    // nothing stored.
    if (m_core == nullptr || m_core->hostKind() != kStandAloneHost)
        return;
    if (m_mainWindow != nullptr)
        m_mainWindow->setInfoText(midiThruSw, QStringLiteral("Midi Thru\n  ") + onOff(on));
    if (IPrefsQuery* prefs = m_memory->MAPI_prefs()) {
        prefs->setValue(kMidiThruPreference, on ? 1 : 0);
        storePreferences();
    }
}

// Saves the whole preference set, not just the value last changed. Without a memory or its
// preferences it does nothing.
void Keyboard::storePreferences()
{
    IPrefsQuery* prefs = m_memory != nullptr ? m_memory->MAPI_prefs() : nullptr;
    if (prefs == nullptr)
        return;
    QSettings settings(QSettings::UserScope, QString::fromLatin1(TPrefsQuery::kOrganisation),
                       QString::fromLatin1(TPrefsQuery::kApplication));
    prefs->save(settings);
}

// --- colour hue --------------------------------------------------------------------------

void Keyboard::hueOpen()
{
    // Swaps the small frame for the large one and remembers which is open; the hue itself is not
    // touched.
    m_huePanelOpen = true;
    frameHueL->show();
    frameHueS->hide();
}

void Keyboard::hueClose()
{
    m_huePanelOpen = false;
    frameHueS->show();
    frameHueL->hide();
}

void Keyboard::updateHue()
{
    if (m_memory == nullptr)
        return;
    // Starting a running timer restarts it, so a drag that reports many positions leads to one
    // commit, kHueCommitMs after the last of them.
    m_hueTimer->start(kHueCommitMs);
}

void Keyboard::changeHue()
{
    if (m_memory == nullptr)
        return;
    // Reads the handle when the wait is over, so the positions passed on the way are never
    // committed.
    const int hue = readParam(kEditorStateBlock, kColorHueHandleParam, 0);
    writeParam(kEditorStateBlock, kColorHueParam, 0, hue);
    IPrefsQuery* prefs = m_memory->MAPI_prefs();
    // The settings are written only if the hue differs from the stored one; a drag that ends where
    // it began costs no save.
    if (prefs != nullptr && prefs->value(kHuePreference).toInt() != hue) {
        prefs->setValue(kHuePreference, hue);
        storePreferences();
    }
}

// --- tempo and audio ---------------------------------------------------------------------

void Keyboard::updateTempo()
{
    if (m_tempoInternalExternal == nullptr || m_midiSync == nullptr)
        return;
    const int sync = m_midiSync->getValue();
    // Sync 1 is enough by itself, while sync 2 also needs the other parameter at 1. Offline the
    // result is false for any setting.
    m_externalTempo = m_online && (sync == 1 || (sync == 2 && m_tempoInternalExternal->getValue() == 1));
    updateVoiceTypeWidgets();
}

void Keyboard::updateAudioConnectionMode()
{
    if (m_core != nullptr)
        m_core->requestAudioConnectionMode();
    updateAudio();
}

void Keyboard::updateAudio()
{
    if (m_memory == nullptr)
        return;
    // Without the parameter the mode is -1, which can't match the mode 1 test below.
    const int mode = m_audioConnectionMode != nullptr ? m_audioConnectionMode->getValue() : -1;
    // All conditions must hold to hide the sends: online in multi mode, mode 1 with output 0 hides
    // them, while output 1 keeps them.
    const bool hideSends = m_audioConnectionMode != nullptr && m_outputSelect != nullptr && !m_voiceMode && m_online &&
                           mode == 1 && m_outputSelect->getValue() != 1;
    dialChorusSend->setVisible(!hideSends);
    textChorusSend->setVisible(!hideSends);
    dialReverbSend->setVisible(!hideSends);
    textReverbSend->setVisible(!hideSends);
    usbIOMode->setVisible(m_online);

    // The sends were already made visible above, so offline hides only the monitor and local
    // controls.
    if (!m_online) {
        labelDirectMonitor1->hide();
        labelDirectMonitor2->hide();
        btnDirectMonitor1->hide();
        btnDirectMonitor2->hide();
        btnLocal->hide();
        return;
    }
    if (m_audioConnectionMode == nullptr)
        return;
    switch (mode) {
    case 0:
        labelDirectMonitor1->setText(QStringLiteral("AD"));
        labelDirectMonitor2->setText(QStringLiteral("Part"));
        labelDirectMonitor1->show();
        btnDirectMonitor1->show();
        labelDirectMonitor2->show();
        btnDirectMonitor2->show();
        break;
    case 1:
        labelDirectMonitor1->setText(QStringLiteral("AD/Part"));
        labelDirectMonitor2->setText(QStringLiteral("Part"));
        labelDirectMonitor1->show();
        btnDirectMonitor1->show();
        labelDirectMonitor2->show();
        btnDirectMonitor2->show();
        break;
    case 2:
        labelDirectMonitor1->setText(QStringLiteral("AD/Part"));
        labelDirectMonitor1->show();
        btnDirectMonitor1->show();
        // An earlier mode 0 or 1 may have left the second pair visible, so it is hidden
        // explicitly.
        labelDirectMonitor2->hide();
        btnDirectMonitor2->hide();
        break;
    default:
        // An unknown mode leaves the monitor controls and btnLocal as they were.
        return;
    }
    // Reached only for modes 0 to 2; it undoes the hide done while offline.
    btnLocal->show();
}
