/*
 * Builds the keyboard panel, binds it to the editor's parameter memory and keeps it in step with
 * the current part. The constructor creates widgets, filters and timers without any memory;
 * attachMemAPI then adds the watchers and calls setPart, which applies the part chosen so far.
 * Watcher reports and part changes meet in updateVoiceChange, which reads whether the voice is a
 * drum voice and hands the result to updateVoiceTypeWidgets. Painting is shared state: setPart and
 * a pending voice change switch it off, and updateVoiceChange or showEvent switches it on again.
 * Mouse notes are released before the part or the mode changes.
 */
#include "addons/maineditor/keyboard/Keyboard.h"

#include "addons/maineditor/CEventFilter.h"
#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/effects/ControlCaptions.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/utilities/Pictures.h"
#include "widgets/WidgetImages.h"

#include <QLabel>
#include <QTimer>

namespace {

// The host kind of the stand-alone program.
constexpr int kStandAloneHost = 1;
constexpr int kMidiThruPreference = 587;

// Editor-state and voice-type parameters (block, parameter).
constexpr int kVoiceCommonBlock = 48;
// Zero is a normal voice; updateVoiceChange takes every other value as a drum voice.
constexpr int kVoiceTypeParam = 2;

const char* const kDrumKeyInfo = "Drum Key Select -> Click \nDrum Key On/Off -> Shift+Click";

// The assignable switches' captions, in the gap before them.
constexpr ControlCaptions::Row kCaptions[] = {
    {"btnAFunc1", "AS1", ControlCaptions::Place::Left, {0, 0, 20, 0}},
    {"btnAFunc2", "AS2", ControlCaptions::Place::Left, {0, 0, 20, 0}},
};

} // namespace

// Needs no memory: the parameter watchers and the first refresh wait for attachMemAPI.
Keyboard::Keyboard(QWidget* parent, MainEditorIEditorExtensions* mainWindow)
    : CBgFrame(parent)
    , m_mainWindow(mainWindow)
{
    // Has to come first, since it creates the form's widgets that everything below uses.
    setupUi(this);
    ControlCaptions::make(this, kCaptions);

    m_overlay1 = new QLabel(this);
    m_overlay1->setObjectName(QStringLiteral("compareOverlay1"));
    m_overlay1->hide();
    m_overlay2 = new QLabel(this);
    m_overlay2->setObjectName(QStringLiteral("compareOverlay2"));
    m_overlay2->hide();

    // Set before the toggled signal is connected below, so no slot runs yet; attachMemAPI applies
    // the state once there is a memory.
    midiMonitorSw->setChecked(true);

    if (parent != nullptr) {
        // The context menus of the panel's areas and of the drum keys.
        // The drum-key filter goes on the keyboard only for drum voices,
        // always after the area filter, so that it answers first.
        m_areaFilter = new CMixerOtherEventFilter(m_mainWindow, this);
        // The area filter goes on the widget tree only when the parent is itself the main window.
        // The keyboard filter is merely created here; updateVoiceChange installs and removes it.
        if (qobject_cast<MainEditorIEditorExtensions*>(parent) != nullptr)
            MainEditorIEditorExtensions::installEventFilterTree(this, m_areaFilter);
        m_keyboardFilter = new CKeyboardEventFilter(m_mainWindow, this);
    }

    m_indicator = NS_Widgets::widgetImage(QStringLiteral(":/img/lower/hurv_led_key.png"));
    m_ctrlSetSources = QList<int>(kControllerSets, -1);
    m_ctrlSetDestinations = QList<bool>(kControllerSets, false);
    m_ctrlSetLedDrawn = QList<bool>(kControllerSets, false);

    connect(keyboardInstrument, &CKeyboard::keyOn, this, &Keyboard::keyboardOn);
    connect(keyboardInstrument, &CKeyboard::keyOff, this, &Keyboard::keyboardOff);
    connect(btnQuickSetup1, &QAbstractButton::clicked, this, &Keyboard::quickSetup1);
    connect(btnQuickSetup2, &QAbstractButton::clicked, this, &Keyboard::quickSetup2);
    connect(btnQuickSetup3, &QAbstractButton::clicked, this, &Keyboard::quickSetup3);
    connect(btnQuickSetup4, &QAbstractButton::clicked, this, &Keyboard::quickSetup4);
    connect(btnQuickSetup5, &QAbstractButton::clicked, this, &Keyboard::quickSetup5);
    connect(btnQuickSetup6, &QAbstractButton::clicked, this, &Keyboard::quickSetup6);
    connect(midiMonitorSw, &QAbstractButton::toggled, this, &Keyboard::changeMidiMoniterSwitch);

    // Created without a parent because the unique_ptr owns it; the destructor resets it
    // explicitly.
    m_hueTimer = std::make_unique<QTimer>();
    m_hueTimer->setSingleShot(true);
    frameHueL->hide();
    connect(hueOpenButton, &QAbstractButton::clicked, this, &Keyboard::hueOpen);
    connect(hueCloseButton, &QAbstractButton::clicked, this, &Keyboard::hueClose);
    connect(hueSlider, &QAbstractSlider::valueChanged, this, &Keyboard::updateHue);
    connect(m_hueTimer.get(), &QTimer::timeout, this, &Keyboard::changeHue);

    functionSel1ElementLevelBackground->hide();
    functionSel1ElementVolumeBackground->hide();
    functionSel2ElementLevelBackground->hide();
    functionSel2ElementVolumeBackground->hide();
    btnFuncSel2VolumePan->lower();
    btnFuncSel2VolumePan->hide();

    // Unlike the hue timer this one belongs to the panel through its parent, so the destructor
    // does not delete it.
    m_voiceChangeTimer = new QTimer(this);
    m_voiceChangeTimer->setSingleShot(true);
    connect(m_voiceChangeTimer, &QTimer::timeout, this, &Keyboard::voiceChangeWaitOver);
}

Keyboard::~Keyboard()
{
    // The sounding note must not hang on the instrument: the strip ends a
    // note held with the mouse while the panel can still send it, and
    // tells the panel nothing once the panel is gone.
    keyboardInstrument->releaseMouseNote();
    // Must follow releaseMouseNote, whose keyOff still has to reach keyboardOff. A key that is
    // still marked as held afterwards is ended by hand with velocity 0.
    disconnect(keyboardInstrument, nullptr, this, nullptr);
    if (m_keyHeld)
        keyboardOff(m_heldKey, 0);
    // Qt skips event filters that have been destroyed, so the filters need not be removed from
    // their widgets first.
    delete m_keyboardFilter;
    m_keyboardFilter = nullptr;
    delete m_areaFilter;
    m_areaFilter = nullptr;
    m_hueTimer.reset();
}

// Returns 0 until a memory is attached, which callers can't tell from a stored 0. Block, parameter
// and channel are narrowed to 16 bits, so they must fit.
int Keyboard::readParam(int block, int param, int channel) const
{
    if (m_memory == nullptr)
        return 0;
    return m_memory->MAPI_getIndParam(static_cast<std::int16_t>(block), static_cast<std::int16_t>(param),
                                      static_cast<std::int16_t>(channel), false, nullptr);
}

// Does nothing until a memory is attached. The write carries the memory's full set of dirty flags
// and asks for posted notification.
void Keyboard::writeParam(int block, int param, int channel, int value)
{
    if (m_memory == nullptr)
        return;
    m_memory->MAPI_setIndParam(static_cast<std::int16_t>(block), static_cast<std::int16_t>(param),
                               static_cast<std::int16_t>(channel), value, m_memory->MAPI_dirtyAllFlags(nullptr),
                               IMemAPI::ePostNotify);
}

// A null memory or a second call is ignored, so the watchers and connections below are made once.
// The watchers have to exist before setPart, which rebinds them.
void Keyboard::attachMemAPI(IMemAPI* memory)
{
    if (memory == nullptr || m_memory != nullptr)
        return;
    m_memory = memory;
    // Null when the memory is another implementation. The binding steps are then skipped, and
    // setPart leaves the watchers on the channel they were created with.
    m_core = dynamic_cast<N4VIMemAPI*>(memory);

    // The panel is the receiver of every slot. The result can be null, so stored watchers are
    // tested before they are used.
    auto watch = [&](const char* address, int channel, const char* slot) {
        return CSimpleNotifier::Create(*m_memory, this, QString::fromLatin1(address), channel, slot);
    };
    m_knobFunction1 = watch("00kMultiCommonParam8/kKnobFunctionSelect1", m_part, SLOT(selectFunction1(int)));
    m_knobFunction2 = watch("00kMultiCommonParam8/kKnobFunctionSelect2", m_part, SLOT(selectFunction2(int)));

    // The slots receive only the value, not the set it came from, hence one slot per set. The
    // order matters: entry 0 serves kControllerSet1Source, entry 5 kControllerSet6Source.
    static const char* const kSourceSlots[kControllerSets] = {
        SLOT(ctrlSet1SourceChanged(int)), SLOT(ctrlSet2SourceChanged(int)), SLOT(ctrlSet3SourceChanged(int)),
        SLOT(ctrlSet4SourceChanged(int)), SLOT(ctrlSet5SourceChanged(int)), SLOT(ctrlSet6SourceChanged(int))};
    static const char* const kDestinationSlots[kControllerSets] = {
        SLOT(ctrlSet1DestinationChanged(int)), SLOT(ctrlSet2DestinationChanged(int)),
        SLOT(ctrlSet3DestinationChanged(int)), SLOT(ctrlSet4DestinationChanged(int)),
        SLOT(ctrlSet5DestinationChanged(int)), SLOT(ctrlSet6DestinationChanged(int))};
    // Filled with nulls up front because the loops below assign by index, from the last set to the
    // first.
    m_ctrlSetSourceWatchers = QList<CSimpleNotifier*>(kControllerSets, nullptr);
    m_ctrlSetDestinationWatchers = QList<CSimpleNotifier*>(kControllerSets, nullptr);
    // Indexes are zero-based and the addresses one-based: set 5 gives kControllerSet6Source, set 0
    // gives kControllerSet1Source.
    for (int set = kControllerSets - 1; set >= 0; --set) {
        const QString address = QStringLiteral("FEkVoiceCommonParam8/kControllerSet%1Source").arg(set + 1);
        m_ctrlSetSourceWatchers[set] = CSimpleNotifier::Create(*m_memory, this, address, m_part, kSourceSlots[set]);
    }
    for (int set = kControllerSets - 1; set >= 0; --set) {
        const QString address = QStringLiteral("FEkVoiceCommonParam8/kControllerSet%1Destination").arg(set + 1);
        m_ctrlSetDestinationWatchers[set] =
            CSimpleNotifier::Create(*m_memory, this, address, m_part, kDestinationSlots[set]);
    }
    watch("00kEditorState/kSelectQuickSetup", 0, SLOT(updateSelectQuickSetup(int)));
    watch("00kEditorState/kOnline", 0, SLOT(onlineChanged(int)));
    m_audioConnectionMode = watch("00kSystemParam8/kAudioConnectionMode", 0, SLOT(updateAudioConnectionMode()));
    m_outputSelect = watch("FEkMultiPartParam8/kOutputSelect", m_part, SLOT(updateAudio()));

    updateAudio();

    m_voiceChange = watch("FEkEditorState/kVoiceChange", m_part, SLOT(updateVoiceChange()));
    if (m_voiceChange != nullptr)
        m_voiceChange->setAlwaysUpdate(true);
    // Not forced: m_drumVoice starts as false, so a normal voice changes nothing here. The forced
    // pass comes with setPart below.
    updateVoiceChange(false);

    if (m_core != nullptr) {
        m_core->bindWidgetTree(keyboardInstrument, -1, -1, -1);
        m_core->bindWidgetTree(midiMonitorSw, -1, -1, -1);
    }

    // Looks redundant but is not: before the memory was attached, setPart only stored the number,
    // so the bindings and the label are brought up to date here.
    setPart(m_part);
    // Called directly because the constructor checked the switch before its signal was connected.
    changeMidiMoniterSwitch(midiMonitorSw->isChecked());

    if (m_core != nullptr && m_core->hostKind() == kStandAloneHost) {
        m_core->bindWidgetTree(midiThruSw, -1, -1, -1);
        connect(midiThruSw, &QAbstractButton::toggled, this, &Keyboard::changeMidiThruSwitch);
        const IPrefsQuery* prefs = m_memory->MAPI_prefs();
        const bool thru = prefs != nullptr && prefs->value(kMidiThruPreference).toInt() != 0;
        // The signal was connected just above. Blocking it and calling the slot directly applies
        // the preference exactly once, even when the switch already has that state and would not
        // signal.
        const QSignalBlocker block(midiThruSw);
        midiThruSw->setChecked(thru);
        changeMidiThruSwitch(thru);
    } else {
        labelMidiThru->hide();
        midiThruSw->hide();
    }

    // All six watchers share one address and one slot; the block bound to each, 0 to 5, is what
    // ties it to its own setup.
    for (int i = 0; i < kQuickSetups; ++i) {
        CSimpleNotifier* watcher = watch("FDkSystemQuickSetup/kName", -1, SLOT(updateQuickSetupSetting()));
        m_quickSetupNames[static_cast<std::size_t>(i)] = watcher;
        if (watcher == nullptr)
            continue;
        watcher->setAlwaysUpdate(true);
        if (m_core != nullptr)
            m_core->bindWidgetTreeBlock(watcher, i);
    }

    m_tempoInternalExternal = watch("00kEditorState/kTempoInternalExternal", 0, SLOT(updateTempo()));
    m_midiSync = watch("00kSystemSeqParam8/kMidiSync", 0, SLOT(updateTempo()));
    updateTempo();
}

// Without a memory only the number is kept, for attachMemAPI to apply. Otherwise the full pass
// runs even for an unchanged part.
void Keyboard::setPart(int part)
{
    // A note held with the mouse is the old part's: it ends with it, on
    // the channel it started on.
    if (part != m_part)
        keyboardInstrument->releaseMouseNote();
    m_part = part;
    if (m_memory == nullptr)
        return;
    // While this is set, updateVoiceChange returns at once, so a report raised during the
    // rebinding can't act on a half-switched panel.
    m_partChange = true;
    // Painting stays off past the end of this method if the new part has a voice change pending;
    // otherwise the last call switches it on again.
    setUpdatesEnabled(false);
    // A wait for the previous part's voice change ends with it.
    m_voiceChangeTimer->stop();
    m_voiceChangeWaitOver = false;
    if (m_core != nullptr) {
        m_core->bindWidgetTreePart(this, part);
        for (CSimpleNotifier* watcher : std::as_const(m_ctrlSetSourceWatchers)) {
            if (watcher != nullptr)
                m_core->bindWidgetTreePart(watcher, part);
        }
        for (CSimpleNotifier* watcher : std::as_const(m_ctrlSetDestinationWatchers)) {
            if (watcher != nullptr)
                m_core->bindWidgetTreePart(watcher, part);
        }
        // The part binding takes the quick-setup name watchers, children of
        // the panel, back to setup 1: each follows its own setup again.
        for (int i = 0; i < kQuickSetups; ++i) {
            if (CSimpleNotifier* watcher = m_quickSetupNames[static_cast<std::size_t>(i)])
                m_core->bindWidgetTreeBlock(watcher, i);
        }
    }
    keyboardInstrument->setPart(part);
    // Parts count from 0 inside and from 1 on screen: part 0 shows as 1.
    labelPart->setText(QString::number(part + 1));
    // Must be cleared before the last call below, which would otherwise return early and leave
    // painting switched off.
    m_partChange = false;
    updateAudio();
    // The widgets of the voice type first, so the one repaint below shows
    // them.
    updateVoiceTypeWidgets();
    // Forced, so the info text and the drum-key filter are set for the new part even when both
    // parts have the same kind of voice.
    updateVoiceChange(true);
}

// The mode is stored even without a memory; the widgets are refreshed only with one.
void Keyboard::voiceMode(bool on)
{
    // The other mode plays another channel: a held note ends first.
    if (on != m_voiceMode)
        keyboardInstrument->releaseMouseNote();
    m_voiceMode = on;
    if (m_memory == nullptr)
        return;
    updateVoiceTypeWidgets();
}

void Keyboard::compareMode(bool on)
{
    if (m_memory == nullptr)
        return;
    // Hidden in both cases, so switching compare off needs no branch of its own.
    m_overlay1->hide();
    m_overlay2->hide();
    if (on) {
        // Kind 1 gets a blue veil, any other kind or a missing window a white one. Alpha 128 of
        // 255 lets about half of the panel show through.
        const bool voiceCompare = m_mainWindow != nullptr && m_mainWindow->compareKind() == 1;
        const QColor colour = NS_Utilities::createConversionColor(
            voiceCompare ? QColor(125, 170, 255, 128) : QColor(255, 255, 255, 128), colorConversionHue());
        // The areas touch without overlapping: the second starts at x 260 and is 52 wide, ending
        // where the first begins at 312. An overlap would be veiled twice.
        for (auto [overlay, area] : {std::pair{m_overlay1, kCompareArea1}, std::pair{m_overlay2, kCompareArea2}}) {
            overlay->setGeometry(area);
            overlay->raise();
            QPixmap veil(area.size());
            veil.fill(colour);
            overlay->setPixmap(veil);
            overlay->show();
        }
    }
    keyboardInstrument->setCompareMode(on);
    if (m_mainWindow != nullptr) {
        m_mainWindow->setEventFilterInArea(this, on, kCompareArea1);
        m_mainWindow->setEventFilterInArea(this, on, kCompareArea2);
    }
}

void Keyboard::updateVoiceChange()
{
    updateVoiceChange(false);
}

// Handles a report in two stages. A non-zero value means the change is pending: painting stops,
// the timer starts and nothing is read. When the value is 0, or the wait has run out, the voice
// type is read, the widgets follow and painting resumes. With force the type is applied even if it
// is unchanged.
void Keyboard::updateVoiceChange(bool force)
{
    if (m_voiceChange == nullptr || m_partChange)
        return;
    if (m_voiceChange->getValue() != 0) {
        // Further reports during a wait leave the running timer alone, so they can't push its end
        // back. Without an editor core the wait is 5000 ms.
        if (!m_voiceChangeWaitOver) {
            setUpdatesEnabled(false);
            // The instrument may never confirm the change: paint again once
            // the core itself stops waiting for it.
            if (!m_voiceChangeTimer->isActive())
                m_voiceChangeTimer->start(m_core != nullptr ? m_core->timing().voiceChangeWaitMs : 5000);
            return;
        }
    } else {
        // Clearing the flag as well gives the next voice change a full wait of its own.
        m_voiceChangeTimer->stop();
        m_voiceChangeWaitOver = false;
    }
    bool changed = false;
    if (m_memory != nullptr) {
        const bool drum = readParam(kVoiceCommonBlock, kVoiceTypeParam, m_part) != 0;
        if (force || drum != m_drumVoice) {
            changed = true;
            m_drumVoice = drum;
            if (m_mainWindow != nullptr) {
                if (m_drumVoice) {
                    m_mainWindow->setInfoText(keyboardInstrument, QString::fromLatin1(kDrumKeyInfo));
                    // A forced pass can find a drum voice following another drum voice; the flag
                    // keeps the filter from being installed again.
                    if (m_keyboardFilter != nullptr && !m_keyboardFilterInstalled) {
                        keyboardInstrument->installEventFilter(m_keyboardFilter);
                        m_keyboardFilterInstalled = true;
                    }
                } else {
                    m_mainWindow->removeInfoText(keyboardInstrument);
                    if (m_keyboardFilter != nullptr)
                        keyboardInstrument->removeEventFilter(m_keyboardFilter);
                    m_keyboardFilterInstalled = false;
                }
            }
            updateVoiceTypeWidgets();
        }
    }
    // A report that changes nothing on a painting panel paints nothing.
    const bool paused = !updatesEnabled();
    // The paused state has to be read before this line, which would hide that painting was off.
    // Whatever changed meanwhile then appears in one repaint.
    setUpdatesEnabled(true);
    if (paused || changed)
        repaint();
}

// The flag lets updateVoiceChange through although the value is still non-zero. It stays set until
// the value returns to 0 or setPart clears it, so later pending reports don't stop painting again.
void Keyboard::voiceChangeWaitOver()
{
    m_voiceChangeWaitOver = true;
    updateVoiceChange(false);
}

// Works from m_drumVoice and m_externalTempo alone and reads no parameters, so both must be
// current before the call. The tempo dial and the external label are shown in turn, never
// together.
void Keyboard::updateVoiceTypeWidgets()
{
    const bool normal = !m_drumVoice;
    for (QWidget* widget :
         {static_cast<QWidget*>(dialDepth), static_cast<QWidget*>(textDepth), static_cast<QWidget*>(dialPortamento),
          static_cast<QWidget*>(textPortamento), static_cast<QWidget*>(btnPortamento),
          static_cast<QWidget*>(dialSustain), static_cast<QWidget*>(textSustain), static_cast<QWidget*>(dialRelease),
          static_cast<QWidget*>(textRelease)})
        widget->setVisible(normal);
    // Their captions go with them.
    for (CExpress* caption : {labelDepth, labelPortamento, labelSustain, labelRelease})
        caption->setVisible(normal);
    keyboardInstrument->setDrumMode(m_drumVoice);
    dialTempo->setVisible(!m_externalTempo);
    textTempo->setVisible(!m_externalTempo);
    labelTempoExternal->setVisible(m_externalTempo);
    updateElementKnobPanels();
}

// A panel shown in the middle of a voice change paints straight away instead of staying blank. The
// wait itself goes on, and its end repaints only if the kind of voice changed.
void Keyboard::showEvent(QShowEvent* event)
{
    setUpdatesEnabled(true);
    CBgFrame::showEvent(event);
}

// The buffer must hold kStateSize bytes; a null pointer is ignored. restoreState reads the same
// order.
void Keyboard::saveState(unsigned char* out) const
{
    if (out == nullptr)
        return;
    out[0] = m_huePanelOpen ? 1 : 0;
    out[1] = midiMonitorSw->isChecked() ? 1 : 0;
}

void Keyboard::restoreState(const unsigned char* in)
{
    if (in == nullptr)
        return;
    // Emits toggled only if the state differs, so restoring the current state does not run the
    // slot.
    midiMonitorSw->setChecked(in[1] != 0);
    const bool open = in[0] != 0;
    // The hue slots run only on a real difference, which keeps an already open panel from being
    // opened twice.
    if (open != m_huePanelOpen) {
        if (open)
            hueOpen();
        else
            hueClose();
    }
}
