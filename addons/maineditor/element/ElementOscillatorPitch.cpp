/*
 * Runs the page for an element's wave, tuning, key follow, pitch envelope and, for drum keys,
 * outputs and effect sends. Watchers on memory addresses call back into slots: wave changes
 * rebuild the wave labels and the info text, while output and connection changes lead to
 * widgetShowHide, which decides from them what is visible. Some watched values are cached in
 * members, and those slots ignore repeats. attachMemAPI must have run before the watchers exist;
 * until then the readers fall back to defaults.
 */
#include "addons/maineditor/element/ElementOscillatorPitch.h"

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/effects/ControlCaptions.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "widgets/CExpress.h"
#include "widgets/CPopupDial.h"
#include "widgets/WidgetImages.h"

#include <QEvent>

namespace {

using ControlCaptions::Place;

// The controls' captions, beside the envelope's own; each shows while its
// control does.
constexpr ControlCaptions::Row kCaptions[] = {
    {"saModePopup", "SA Mode"},
    {"elmGroup", "Group", Place::Above, {0, 0, 54, 0}},
    {"keyOnDelay", "Key On Delay"},
    {"tempoSyncButton", "Sync", Place::Above, {0, 0, 32, 0}},
    {"tempoPopup", "Tempo", Place::Above, {0, 0, 94, 0}},
    {"assignMode", "Assign Mode", Place::Above, {0, 0, 70, 0}},
    {"receiveNoteOffButton", "Note Off", Place::Above, {0, 0, 48, 0}},
    {"alternateGroup", "Alt Group"},
    {"velocityLimit", "Velocity Limit", Place::Above, {0, 0, 123, 0}},
    {"noteLimit", "Note Limit", Place::Above, {0, 0, 123, 0}},
    {"velocityCrossFade", "Vel Cross Fade"},
    {"elementOutBtnGroup", "Element Out"},
    {"dialChorusSend", "Chorus Send"},
    {"dialReverbSend", "Reverb Send"},
    {"coarseTune", "Coarse Tune"},
    {"fineTune", "Fine Tune"},
    {"velocitySensitivity", "Velocity Sens"},
    {"fineScalingSensitivity", "Fine Scaling"},
    {"randomPitchDepth", "Random Pitch"},
    {"pitchCenterKey", "Center Key", Place::At, {407, 200, 56, 8}},
    {"pitchKeyFollowSens", "Key Follow", Place::At, {440, 61, 72, 8}},
    {"timeVelocitySensitivity", "Time Vel Sens"},
    {"segment", "Segment", Place::Above, {0, 0, 94, 0}},
    {"timeCenterKey", "Center Key", Place::At, {394, 265, 60, 8}},
    {"timeKeyFollowSens", "Time Key Follow", Place::At, {420, 141, 92, 8}},
};

} // namespace

ElementOscillatorPitch::ElementOscillatorPitch(MainEditorIEditorExtensions* mainWindow)
    : CElementEditor(mainWindow)
    , m_spotlight(nullptr)
{
    setKeep(false);
    setupUi(this);
    ControlCaptions::make(this, kCaptions);
    ElementPages::makeEnvelopeCaptions(this, "peg");
    // The graph is created by setupUi, so the group can be bound to it only here, ahead of
    // watchEnvelope.
    m_spotlight = SpotlightGroup(SpotlightGraph::of(pitchEG));

    // Shown by the tree while the wave library is open.
    m_openWaveLibrary = new CExpress(this, "openWaveLibrary");
    m_openWaveLibrary->setObjectName(QStringLiteral("openWaveLibrary"));
    m_openWaveLibrary->setGeometry(QRect(10, 43, 123, 11));
    m_openWaveLibrary->setBackgroundPixmap(
        NS_Widgets::widgetImage(QStringLiteral(":/img/editor/hurv_bak_wav_select_s.png")));
    m_openWaveLibrary->hide();

    connect(pitchCenterKey, &CFader::changePos, pitchFollowGraph, &CFollow::centerNotePos);
    connect(pitchKeyFollowSens, &CFader::changePos, pitchFollowGraph, &CFollow::sensitivityParam);
    connect(timeCenterKey, &CFader::changePos, timeFollowGraph, &CFollow::centerNotePos);
    connect(timeKeyFollowSens, &CFader::changePos, timeFollowGraph, &CFollow::sensitivityParam);
    // The button's state chooses between the key-on delay knob and the tempo popup, so a toggle
    // needs a new visibility pass.
    connect(tempoSyncButton, &QAbstractButton::toggled, this, &ElementOscillatorPitch::widgetShowHide);
    connect(labelWaveLibrary, &CLabelDisplay::clicked, this, &ElementOscillatorPitch::showWaveLibrary);

    ElementPages::watchEnvelope(m_spotlight, this, "peg", &ElementOscillatorPitch::targetPopupOpened,
                                &ElementOscillatorPitch::targetPopupClosed);

    // The first three pictures are for the switch off and the last three for it on, each in the
    // order A, B, Thru. elementSwChanged relies on this layout and reads up to index 5.
    const char* const arrows[] = {":/img/editor/hurv_efc_arw_gre_off.png", ":/img/editor/hurv_efc_arw_blu_off.png",
                                  ":/img/editor/hurv_efc_arw_ore_off.png", ":/img/editor/hurv_efc_arw_gre_on.png",
                                  ":/img/editor/hurv_efc_arw_blu_on.png",  ":/img/editor/hurv_efc_arw_ore_on.png"};
    for (size_t i = 0; i < m_arrows.size(); ++i)
        m_arrows[i] = NS_Widgets::widgetImage(QString::fromLatin1(arrows[i]));
}

// updateWave registers the info text under the label's pointer. It is removed while the label
// still exists, so the window keeps no entry for a destroyed widget. The page may also have no
// main window.
ElementOscillatorPitch::~ElementOscillatorPitch()
{
    if (mainWindow() != nullptr)
        mainWindow()->removeInfoText(labelWaveLibrary);
}

// Wraps Create for the attached memory and passes along the watcher the member held before.
// Without a memory it returns nullptr, which the caller stores, so code that reads a watcher must
// test it first.
CSimpleNotifier* ElementOscillatorPitch::watch(const char* address, int index, const char* slot,
                                               CSimpleNotifier* previous)
{
    if (memAPI() == nullptr)
        return nullptr;
    return CSimpleNotifier::Create(*memAPI(), this, QString::fromLatin1(address), index, slot, previous, nullptr);
}

void ElementOscillatorPitch::attachMemAPI(IMemAPI* memory)
{
    // The memory is stored by the base; the two wave watchers come first
    // so the first updateWave of the mode pass can read them.
    if (memory != nullptr) {
        // On a first attach memAPI() is not set yet, so these two use the argument directly
        // instead of going through watch().
        IMemAPI& mem = *memory;
        m_waveSelect = CSimpleNotifier::Create(mem, this, QStringLiteral("FCkVoiceElementParam8/kWaveSelect"), m_part,
                                               SLOT(updateWave()), m_waveSelect, nullptr);
        m_waveNumber = CSimpleNotifier::Create(mem, this, QStringLiteral("FCkVoiceElementParam16/kWaveNumber"), m_part,
                                               SLOT(updateWave()), m_waveNumber, nullptr);
    }
    CPartEditor::attachMemAPI(memory);
    m_outputSelect =
        watch("FEkMultiPartParam8/kOutputSelect", m_part, SLOT(partOutputSelectChanged(int)), m_outputSelect);
    m_elementOut =
        watch("FCkVoiceElementParam8/kInsertionEffectSwitch", m_part, SLOT(elementOutChanged(int)), m_elementOut);
    m_elementAssign =
        watch("FCkVoiceElementParam8/kElementAssign", m_part, SLOT(elementSwChanged(int)), m_elementAssign);
    // These three watchers call widgetShowHide directly because it reads their values itself; the
    // three above pass the value to slots that cache it.
    m_insertionSwitch = watch("FEkMultiPartParam8/kInsertionSwitch", m_part, SLOT(widgetShowHide()), m_insertionSwitch);
    m_online = watch("00kEditorState/kOnline", 0, SLOT(widgetShowHide()), m_online);
    m_audioConnection = watch("00kSystemParam8/kAudioConnectionMode", 0, SLOT(widgetShowHide()), m_audioConnection);
    // Brings the cached values up to date with the watchers just made, before the visibility pass
    // depends on them.
    takeWatchedValues();
    widgetShowHide();
}

void ElementOscillatorPitch::takeWatchedValues()
{
    // Slots change nothing for a repeated value, so feeding them the
    // current values is safe at any time.
    if (m_outputSelect != nullptr)
        partOutputSelectChanged(m_outputSelect->getValue());
    if (m_elementOut != nullptr)
        elementOutChanged(m_elementOut->getValue());
    if (m_elementAssign != nullptr)
        elementSwChanged(m_elementAssign->getValue());
}

void ElementOscillatorPitch::refresh()
{
    updateWave();
}

// The base takes the new selection first, since the voice type, heading and watched values below
// are read for it. The slots run a visibility pass only when a value changed, so one is made here
// in any case. The wave texts come last, because their heading names the element.
void ElementOscillatorPitch::setPartElement(int part, int element)
{
    CElementEditor::setPartElement(part, element);
    takeWatchedValues();
    widgetShowHide();
    updateWave();
}

QList<QString> ElementOscillatorPitch::pasteExcludeList()
{
    return {QStringLiteral("FCkVoiceElementParam8/kOutputSelect")};
}

bool ElementOscillatorPitch::eventFilter(QObject* watched, QEvent* event)
{
    m_spotlight.filterEvent(watched, event);
    return false;
}

// Part and element count from 0 and elementHeading adds 1: part 2 with element 0 reads "Part3 -
// Element1" outside voice mode.
QString ElementOscillatorPitch::heading() const
{
    return ElementPages::elementHeading(isVoiceMode(), isDrumVoice(), part(), element());
}

// Derives the whole visible state from the voice type, the cached output values, the watchers and
// the sync button. It keeps no result of its own, so it can be called after any change and in any
// number.
void ElementOscillatorPitch::widgetShowHide()
{
    CEditorUpdateLocker locker(this);
    // The base pass comes first, so that the choices made below are the ones that remain.
    CElementEditor::widgetShowHide();

    const bool drum = isDrumVoice();
    const bool normal = !drum;
    const bool thru = m_elementOutValue == 0;
    // Voice mode counts as insertion on, and so does a missing watcher; otherwise a switch value
    // of 0 turns it off.
    const bool insertionOn = isVoiceMode() || m_insertionSwitch == nullptr || m_insertionSwitch->getValue() != 0;
    bool sendsAllowed = true;
    // Sends are barred only when all the conditions hold together: not voice mode, online value 2,
    // audio connection 1 and a part output other than 1. If either watcher is missing, they stay
    // allowed.
    if (!isVoiceMode() && m_online != nullptr && m_audioConnection != nullptr && m_online->getValue() == 2 &&
        m_audioConnection->getValue() == 1 && m_partOutputSelect != 1)
        sendsAllowed = false;
    const bool tempoSync = tempoSyncButton->isChecked();

    setBackgroundPixmap(NS_Widgets::widgetImage(drum ? QStringLiteral(":/img/editor/hurv_bak_pitch_osc_drum.png")
                                                     : QStringLiteral(":/img/editor/hurv_bak_pitch_osc.png")));

    // Controls of a normal voice. PEGFrame takes the envelope widgets inside it along, so they are
    // not listed singly.
    for (QWidget* w : std::initializer_list<QWidget*>{saModePopup,
                                                      elmGroup,
                                                      tempoSyncButton,
                                                      velocityLimit,
                                                      textLowVelocityLimit,
                                                      textHighVelocityLimit,
                                                      noteLimit,
                                                      textLowNoteLimit,
                                                      textHighNoteLimit,
                                                      velocityCrossFade,
                                                      textVeloCrossFade,
                                                      fineScalingSensitivity,
                                                      textFineScalingTune,
                                                      randomPitchDepth,
                                                      textRandomTune,
                                                      pitchFollowGraph,
                                                      pitchCenterKey,
                                                      textCenterKey,
                                                      pitchKeyFollowSens,
                                                      textKeyFollow,
                                                      PEGFrame})
        w->setVisible(normal);
    for (QWidget* w : std::initializer_list<QWidget*>{assignMode, receiveNoteOffButton, alternateGroup,
                                                      textAlternateGroup, elementOutBtnGroup})
        w->setVisible(drum);

    // A drum key with element out 0 shows its sends. With element out 1 they go while insertion is
    // on and return once the part's insertion switch is 0, provided sendsAllowed holds.
    const bool sends = drum && (thru || !insertionOn) && sendsAllowed;
    for (QWidget* w : std::initializer_list<QWidget*>{dialChorusSend, textChorusSend, dialReverbSend, textReverbSend})
        w->setVisible(sends);

    // Key-on delay and tempo are never shown together: sync picks one of them, and a drum voice
    // hides both.
    keyOnDelay->setVisible(normal && !tempoSync);
    textKeyonDelay->setVisible(normal && !tempoSync);
    tempoPopup->setVisible(normal && tempoSync);
    pixmapTempo->setVisible(normal && tempoSync);

    // Lifts the pitch envelope graph above its siblings, so that they do not cover it.
    pitchEG->raise();
}

void ElementOscillatorPitch::updateMode()
{
    CElementEditor::updateMode();
    widgetShowHide();
    // The wave itself may be unchanged, but the heading in its info text names the part only
    // outside voice mode, so the text has to be rebuilt.
    updateWave();
}

void ElementOscillatorPitch::updateVoiceType()
{
    CElementEditor::updateVoiceType();
    widgetShowHide();
    // Rebuilds the info text because its heading switches between "Element1" and "Drum Key C0"
    // with the voice type.
    updateWave();
}

void ElementOscillatorPitch::updateWave()
{
    // Before the memory is attached there are no watchers, and bank and number fall back to 0.
    // waveTexts also accepts a null memory, so this can run at any time.
    const int bank = m_waveSelect != nullptr ? m_waveSelect->getValue() : 0;
    const int number = m_waveNumber != nullptr ? m_waveNumber->getValue() : 0;
    const ElementPages::WaveTexts texts = ElementPages::waveTexts(coreMemory(), bank, number);
    labelWaveBank->setText(texts.bank);
    labelCategory->setText(texts.category);
    labelWaveNumber->setText(texts.number);
    labelWaveName->setText(texts.name);
    // The label's pointer is the key for the text, and the destructor uses the same key to remove
    // it.
    if (mainWindow() != nullptr)
        mainWindow()->setInfoText(labelWaveLibrary, ElementPages::waveInfoText(heading(), texts));
    labelWaveLibrary->update();
}

void ElementOscillatorPitch::showWaveLibrary()
{
    // Passes the element's index, which counts from 0, unlike the number in the heading.
    if (mainWindow() != nullptr)
        mainWindow()->waveLibrary(element());
}

void ElementOscillatorPitch::partOutputSelectChanged(int output)
{
    if (output == m_partOutputSelect)
        return;
    // Stored before the pass below, which reads the member and not the argument.
    m_partOutputSelect = output;
    widgetShowHide();
}

void ElementOscillatorPitch::elementOutChanged(int value)
{
    // A repeat ends here, so takeWatchedValues can feed the current value again without another
    // visibility pass.
    if (value == m_elementOutValue)
        return;
    m_elementOutValue = value;
    widgetShowHide();
}

void ElementOscillatorPitch::elementSwChanged(int value)
{
    // Compared as on or off, so a change from 1 to 2 counts as a repeat and leaves the pictures
    // alone.
    const bool on = value != 0;
    if (on == m_elementSwitchOn)
        return;
    m_elementSwitchOn = on;
    // Switched on, the buttons A, B and Thru take pictures 3, 4 and 5; switched off, 0, 1 and 2.
    // Nothing is shown or hidden, so no visibility pass follows.
    const size_t offset = on ? 3 : 0;
    btnElementOutA->setCombinedImage(m_arrows[offset]);
    btnElementOutB->setCombinedImage(m_arrows[offset + 1]);
    btnElementOutThru->setCombinedImage(m_arrows[offset + 2]);
}

// Given to watchEnvelope as the callback for the envelope's knobs, so their popups keep the
// matching point of the pitch graph lit.
void ElementOscillatorPitch::targetPopupOpened(CPopupDial* pDial)
{
    m_spotlight.popupOpened(pDial);
}

void ElementOscillatorPitch::targetPopupClosed(CPopupDial* pDial)
{
    m_spotlight.popupClosed(pDial);
}
