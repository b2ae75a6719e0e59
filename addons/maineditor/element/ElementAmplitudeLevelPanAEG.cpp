/*
 * Runs the amplitude page of one element: level, pan, envelope and key follow controls, their
 * graphs, and the envelope point lit while a control is in use. Changes of part, element, mode and
 * voice type, the pan switch and the halfDamper button all end in widgetShowHide, which sets
 * visibility, envelope type and the control-to-point map in one pass. Fader moves take another
 * path, straight to the graphs, except that the release graph receives a sum worked out here from
 * two stored positions.
 */
#include "addons/maineditor/element/ElementAmplitudeLevelPanAEG.h"

#include "addons/maineditor/effects/ControlCaptions.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "widgets/CPopupDial.h"

#include <initializer_list>
#include <utility>

namespace {

using ControlCaptions::Place;

// The controls' captions; each shows while its control does.
constexpr ControlCaptions::Row kCaptions[] = {
    {"ampElementLevel", "Level"},
    {"ampVelocitySense", "Velocity Sens"},
    {"ampVelocityCurve", "Vel Curve"},
    {"ampOffset", "Offset"},
    {"ampPan", "Pan"},
    {"ampAlternatePan", "Alternate Pan"},
    {"ampRandomPan", "Random Pan"},
    {"ampScallingPan", "Scaling Pan"},
    {"levelKeyFollowSens", "Key Follow", Place::At, {424, 140, 52, 8}},
    {"aegAttackTime", "Attack Time"},
    {"aegDecay1Time", "Decay 1 Time"},
    {"aegDecay2Time", "Decay 2 Time"},
    {"aegReleaseTime", "Release Time"},
    {"aegInitLevel", "Init Level"},
    {"aegAttackLevel", "Attack Level"},
    {"aegDecay1Level", "Decay 1 Level"},
    {"aegDecay2Level", "Decay 2 Level"},
    {"aegTimeVeloSense", "Time Vel Sens", Place::Above, {0, 0, 57, 0}},
    {"aegTimeVelocitySegment", "Segment", Place::Above, {0, 0, 94, 0}},
    {"halfDamper", "Half Damper", Place::Above, {0, 0, 46, 0}},
    {"aegSustainTime", "Sustain Time"},
    {"timeCenterKey", "Center Key", Place::At, {362, 371, 60, 8}},
    {"timeKeyFollowSens", "Key Follow", Place::At, {425, 371, 52, 8}},
    {"timeKeyFollowReleaseAdj", "Release Adj", Place::At, {425, 400, 52, 8}},
};

} // namespace

ElementAmplitudeLevelPanAEG::ElementAmplitudeLevelPanAEG(MainEditorIEditorExtensions* mainWindow)
    : CElementEditor(mainWindow)
    , m_spotlight(nullptr)
{
    setKeep(false);
    setupUi(this);
    ControlCaptions::make(this, kCaptions);
    // voiceAmplitude exists only after setupUi, so the group starts out empty in the initializer
    // list and is filled here, before the loop below registers controls with it.
    m_spotlight = SpotlightGroup(SpotlightGraph::of(voiceAmplitude));

    // The time graph hears a new sensitivity before the release graph is
    // given its sum.
    connect(levelKeyFollowSens, &CFader::changePos, levelkeyFollowGraph, &CFollow::sensitivityParam);
    // Both time graphs share one center key, so this fader feeds each of them directly; only their
    // sensitivities differ.
    connect(timeCenterKey, &CFader::changePos, timeKeyFollowGraph, &CFollow::centerNotePos);
    connect(timeKeyFollowSens, &CFader::changePos, timeKeyFollowGraph, &CFollow::sensitivityParam);
    connect(timeCenterKey, &CFader::changePos, timeKeyFollowGraph2, &CFollow::centerNotePos);
    // Qt calls slots in the order they were connected, so this connection has to stay after the
    // one that feeds timeKeyFollowGraph.
    connect(timeKeyFollowSens, &CFader::changePos, this, &ElementAmplitudeLevelPanAEG::timeKeyFollowSensitivityChanged);
    connect(timeKeyFollowReleaseAdj, &CFader::changePos, this,
            &ElementAmplitudeLevelPanAEG::timeKeyFollowReleaseAdjChanged);
    // The slot drops the signal's bool and asks the button itself, whose checked state is already
    // the new one when toggled is emitted.
    connect(halfDamper, &QAbstractButton::toggled, this, &ElementAmplitudeLevelPanAEG::widgetShowHide);

    // The normal-voice points; a drum voice re-maps them at each pass.
    const std::initializer_list<std::pair<std::pair<CPopupDial*, CTextSlider*>, int>> controls{
        {{aegInitLevel, textAegInitLevel}, 0},     {{aegAttackTime, textAttackTime}, 1},
        {{aegAttackLevel, textAegAttackLevel}, 1}, {{aegDecay1Time, textDecay1Time}, 2},
        {{aegDecay1Level, textAegDecay1Level}, 2}, {{aegDecay2Time, textDecay2Time}, 3},
        {{aegDecay2Level, textAegDecay2Level}, 3}, {{aegReleaseTime, textReleaseTime}, 4},
        {{aegSustainTime, textAegSustainTime}, 5}};
    // A point can belong to several controls: attack time and attack level both light point 1.
    // Each dial also reports its popup opening and closing, while the text sliders are only
    // watched.
    for (const auto& [pair, point] : controls) {
        m_spotlight.watchDial(pair.first, point, this, &ElementAmplitudeLevelPanAEG::targetPopupOpened,
                              &ElementAmplitudeLevelPanAEG::targetPopupClosed);
        m_spotlight.watch(pair.second, point, this);
    }
}

ElementAmplitudeLevelPanAEG::~ElementAmplitudeLevelPanAEG() = default;

bool ElementAmplitudeLevelPanAEG::eventFilter(QObject* watched, QEvent* event)
{
    m_spotlight.filterEvent(watched, event);
    // False lets the event go on to the watched widget; the spotlight only observes it.
    return false;
}

void ElementAmplitudeLevelPanAEG::attachMemAPI(IMemAPI* memory)
{
    CPartEditor::attachMemAPI(memory);
    // A change of the part's pan switch reruns widgetShowHide. Until memory is attached the
    // watcher stays null, which that pass treats as switched off.
    if (memAPI() != nullptr)
        m_panSwitch = CSimpleNotifier::Create(*memAPI(), this, QStringLiteral("FEkMultiPartParam8/kVoicePanOnOff"),
                                              m_part, SLOT(widgetShowHide()), m_panSwitch, nullptr);
}

void ElementAmplitudeLevelPanAEG::setPartElement(int part, int element)
{
    // The base class takes the new part and element first, since the pass that follows asks it for
    // the voice type.
    CElementEditor::setPartElement(part, element);
    widgetShowHide();
}

void ElementAmplitudeLevelPanAEG::widgetShowHide()
{
    CEditorUpdateLocker locker(this);
    // The base pass goes first so that the visibility set below has the last word.
    CElementEditor::widgetShowHide();

    const bool drum = isDrumVoice();
    const bool normal = !drum;
    // In voice mode the pan controls show whatever the switch says; in other modes they need a
    // watcher with a nonzero value.
    const bool pan = isVoiceMode() || (m_panSwitch != nullptr && m_panSwitch->getValue() != 0);

    // The same control lights the point it edits in either envelope; the
    // lit point itself changes at the next enter, leave, open or close.
    m_spotlight.map(aegAttackTime, drum ? 0 : 1);
    m_spotlight.map(textAttackTime, drum ? 0 : 1);
    // The drum envelope has no separate initial point, so each shared control moves down by one:
    // attack from 1 to 0, decay 1 from 2 to 1, decay 2 from 3 to 2. Decay 2 level, attack level
    // and the other controls hidden for drums keep their normal points. The casts give the braced
    // list a single element type, which the loop needs.
    for (QWidget* w : {static_cast<QWidget*>(aegDecay1Time), static_cast<QWidget*>(textDecay1Time),
                       static_cast<QWidget*>(aegDecay1Level), static_cast<QWidget*>(textAegDecay1Level)})
        m_spotlight.map(w, drum ? 1 : 2);
    m_spotlight.map(aegDecay2Time, drum ? 2 : 3);
    m_spotlight.map(textDecay2Time, drum ? 2 : 3);

    const auto setShown = [](std::initializer_list<QWidget*> widgets, bool visible) {
        for (QWidget* w : widgets)
            w->setVisible(visible);
    };
    setShown({ampVelocityCurve, pixmapAmpCurve, textAmpVelocityCurve, ampOffset, textAmpOffset}, normal);
    setShown({levelkeyFollowGraph, levelKeyFollowSens, textLevelKeyFollowSensitivity}, normal);
    setShown({ampPan, textAmpPan, ampAlternatePan, textAmpAlternatePan, ampRandomPan, textAmpRandomPan}, pan);
    // Scaling pan has two conditions: a drum voice hides it even while the other pan controls
    // show.
    setShown({ampScallingPan, textAmpScallingPan}, pan && normal);
    setShown({filterEG, pitchEG}, normal);
    setShown({aegReleaseTime, textReleaseTime, aegInitLevel, textAegInitLevel, aegAttackLevel, textAegAttackLevel,
              aegDecay2Level, textAegDecay2Level, halfDamper},
             normal);
    // Hiding halfDamper for a drum voice does not uncheck it, so normal is tested here as well;
    // otherwise a checked button would leave the sustain time on a drum page.
    setShown({aegSustainTime, textAegSustainTime}, normal && halfDamper->isChecked());
    setShown({aegTimeVeloSense, textAegTimeVeloSense, aegTimeVelocitySegment}, normal);
    setShown({timeKeyFollowGraph, timeKeyFollowGraph2, timeCenterKey, timeKeyFollowSens, timeKeyFollowReleaseAdj,
              textTimeKeyFollowCenterNote, textTimeKeyFollowSensitivity, textTimeKeyFollowReleaseAdjustment},
             normal);

    // Chosen by the same drum flag as the point map above, so the lit point numbers and the drawn
    // envelope agree. Change one only together with the other.
    voiceAmplitude->setEnvelopeType(drum ? CEnvelopeEdit::kDrumAmplitudeEnvelope : CEnvelopeEdit::kAmplitudeEnvelope);
}

void ElementAmplitudeLevelPanAEG::updateMode()
{
    CElementEditor::updateMode();
    widgetShowHide();
}

void ElementAmplitudeLevelPanAEG::updateVoiceType()
{
    // Switching between a normal and a drum voice affects the point map and envelope type as well
    // as visibility, hence the full pass after the base class has updated.
    CElementEditor::updateVoiceType();
    widgetShowHide();
}

void ElementAmplitudeLevelPanAEG::targetPopupOpened(CPopupDial* pDial)
{
    m_spotlight.popupOpened(pDial);
}

void ElementAmplitudeLevelPanAEG::targetPopupClosed(CPopupDial* pDial)
{
    m_spotlight.popupClosed(pDial);
}

void ElementAmplitudeLevelPanAEG::timeKeyFollowSensitivityChanged(int position)
{
    // Each fader signal carries only its own position, so both are stored and either one can
    // trigger the sum.
    m_timeSensitivityPosition = position;
    updateReleaseGraph();
}

void ElementAmplitudeLevelPanAEG::timeKeyFollowReleaseAdjChanged(int position)
{
    m_releaseAdjustmentPosition = position;
    updateReleaseGraph();
}

// An adjustment at kReleaseAdjustmentMiddle adds nothing, and the release graph then gets the
// plain time sensitivity. With the sensitivity at 70 and the adjustment 5 above the middle the
// graph gets 75; 5 below gives 65.
void ElementAmplitudeLevelPanAEG::updateReleaseGraph()
{
    // Not clamped: the graph draws the sum as it comes.
    m_releaseSensitivity = m_timeSensitivityPosition + m_releaseAdjustmentPosition - kReleaseAdjustmentMiddle;
    timeKeyFollowGraph2->sensitivityParam(m_releaseSensitivity);
}
