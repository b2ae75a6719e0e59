/*
 * Runs a part's LFO page: it feeds the wave graph and the user step sliders from the form's
 * controls and shows the controls that apply. Most value changes travel straight from control to
 * graph or sliders through connections made in the constructor. Tempo sync, the step count and the
 * three destinations also lead to widgetShowHide, which sets visibility and hands the graph its
 * current speed. Changes of voice type or insertion effect type refresh the destination selectors.
 * The envelope times light their handles on the graph through a spotlight group.
 */
#include "addons/maineditor/partcommon/PartCommonLFO.h"

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/effects/ControlCaptions.h"
#include "platform/memapi/CSimpleNotifier.h"

#include <QEvent>

namespace {

using ControlCaptions::Place;

// The speed knobs and the tempo selector swap with tempo sync, so their
// captions go with them rather than stay in the background.
constexpr ControlCaptions::Row kCaptions[] = {
    {"lfoSpeed", "Speed", Place::At, {120, 30, 60, 9}},
    {"randomSpeed", "Random Spd", Place::At, {150, 115, 56, 9}},
    {"tempoSpeed", "Tempo Speed", Place::At, {55, 119, 80, 8}},
    // A drum voice hides the whole LFO, so none of its captions stays in
    // the background either.
    {"lfoSync", "Sync", Place::At, {17, 121, 34, 9}},
    {"keyReset", "Key On Reset", Place::At, {17, 152, 80, 10}},
    {"playMode", "Play Mode", Place::At, {120, 152, 80, 10}},
    {"lfoDelay", "Delay", Place::At, {215, 116, 40, 9}},
    {"lfoFadein", "Fade In", Place::At, {290, 116, 40, 9}},
    {"lfoHold", "Hold", Place::At, {365, 116, 40, 9}},
    {"lfoFadeout", "Fade Out", Place::At, {440, 116, 40, 9}},
    // Phase heads its value as the offsets' heading heads theirs: the key
    // reset list above leaves no line over the knob.
    {"textPhase", "Phase", Place::At, {40, 181, 36, 9}},
    {"textPhaseOffset1", "Phase Offset (Element 1-8)", Place::At, {80, 180, 200, 10}},
    // The boxes' columns, headed over their first row: the depths, and the
    // destinations, whose group heading goes with the element switches when
    // no destination takes them.
    {"textBox1Depth", "Depth", Place::At, {40, 206, 36, 9}},
    {"lfoBox1Destination", "Destination", Place::At, {84, 206, 94, 9}},
    {"lfoTotalStep", "Step", Place::At, {17, 320, 40, 9}},
    {"lfoSlope", "Slope", Place::At, {95, 320, 40, 9}},
};

// The fields of every value: tempo sync, the destinations, the user steps
// and a drum voice hide their controls.
constexpr ControlCaptions::Field kFields[] = {
    {"textLFOSpeed"},
    {"textRandomSpeed"},
    {"tempoSpeed"},
    {"keyReset"},
    {"playMode"},
    {"lfoWave"},
    {"textDelay"},
    {"textFadein"},
    {"textHold"},
    {"textFadeout"},
    {"textPhase"},
    {"textPhaseOffset1"},
    {"textPhaseOffset2"},
    {"textPhaseOffset3"},
    {"textPhaseOffset4"},
    {"textPhaseOffset5"},
    {"textPhaseOffset6"},
    {"textPhaseOffset7"},
    {"textPhaseOffset8"},
    {"textBox1Depth"},
    {"lfoBox1Destination"},
    {"textBox2Depth"},
    {"lfoBox2Destination"},
    {"textBox3Depth"},
    {"lfoBox3Destination"},
    {"textLfoBox1DepthRatio1"},
    {"textLfoBox1DepthRatio2"},
    {"textLfoBox1DepthRatio3"},
    {"textLfoBox1DepthRatio4"},
    {"textLfoBox1DepthRatio5"},
    {"textLfoBox1DepthRatio6"},
    {"textLfoBox1DepthRatio7"},
    {"textLfoBox1DepthRatio8"},
    {"textLfoBox2DepthRatio1"},
    {"textLfoBox2DepthRatio2"},
    {"textLfoBox2DepthRatio3"},
    {"textLfoBox2DepthRatio4"},
    {"textLfoBox2DepthRatio5"},
    {"textLfoBox2DepthRatio6"},
    {"textLfoBox2DepthRatio7"},
    {"textLfoBox2DepthRatio8"},
    {"textLfoBox3DepthRatio1"},
    {"textLfoBox3DepthRatio2"},
    {"textLfoBox3DepthRatio3"},
    {"textLfoBox3DepthRatio4"},
    {"textLfoBox3DepthRatio5"},
    {"textLfoBox3DepthRatio6"},
    {"textLfoBox3DepthRatio7"},
    {"textLfoBox3DepthRatio8"},
    {"lfoTotalStep"},
    {"lfoSlope"},
    {"textUserLFO1"},
    {"textUserLFO2"},
    {"textUserLFO3"},
    {"textUserLFO4"},
    {"textUserLFO5"},
    {"textUserLFO6"},
    {"textUserLFO7"},
    {"textUserLFO8"},
    {"textUserLFO9"},
    {"textUserLFO10"},
    {"textUserLFO11"},
    {"textUserLFO12"},
    {"textUserLFO13"},
    {"textUserLFO14"},
    {"textUserLFO15"},
    {"textUserLFO16"},
};

// The groups, drawn while their controls show (a drum voice has no LFO).
constexpr ControlCaptions::Panel kPanels[] = {
    {"partCommonLFODrum", "Wave", {9, 22, 190, 96}},
    // The element switches and depth ratios show only for a destination
    // that takes them.
    {"frameLFO1ElementSwMod frameLFO2ElementSwMod frameLFO3ElementSwMod",
     "Destination / Element Sw / Depth Ratio",
     {291, 200, 218, 104}},
    {"partCommonLFODrum", "User LFO", {9, 312, 500, 220}},
};

} // namespace

// The order matters: the form first, then the captions, connections and spotlight that use its
// controls.
PartCommonLFO::PartCommonLFO(MainEditorIEditorExtensions* mainWindow)
    : CPartEditor(mainWindow)
    , m_spotlight(nullptr) // its graph comes with the form
{
    setKeep(false);
    setupUi(this);
    ControlCaptions::make(this, kCaptions);
    ControlCaptions::makeFields(this, kFields);
    ControlCaptions::makePanels(this, kPanels);

    // Slope, step count, slider values and phase each go to the graph directly, so it redraws
    // without the page taking part.
    connect(lfoSlope, SIGNAL(valueChanged(int)), lfoGraph, SLOT(userSlope(int)));
    connect(lfoTotalStep, SIGNAL(valueChanged(int)), lfoGraph, SLOT(userStep(int)));
    // Qt compares these signatures as text at run time, the QList<int>& included, so both ends
    // must keep the same argument type.
    connect(userLfo, SIGNAL(sliderValueChanged(QList<int>&)), lfoGraph, SLOT(userValues(QList<int>&)));
    connect(lfoPhase, SIGNAL(memoryAPIValueChange(int)), lfoGraph, SLOT(changePhase(int)));
    // One half of a two-way link: the selector sets the sliders' slope here, and slopeChanged
    // below brings a slope set by the sliders back to the selector.
    connect(lfoSlope, SIGNAL(valueChanged(int)), userLfo, SLOT(sliderSlopeChange(int)));
    // The template slots take no argument; Qt allows a slot to ignore the bool that clicked sends.
    connect(templateAll63, SIGNAL(clicked(bool)), userLfo, SLOT(sliderAll63()));
    connect(templateAll0, SIGNAL(clicked(bool)), userLfo, SLOT(sliderDefault()));
    connect(templateAllMinus64, SIGNAL(clicked(bool)), userLfo, SLOT(sliderAllMinus64()));
    connect(templateSawup, SIGNAL(clicked(bool)), userLfo, SLOT(sliderSawup()));
    connect(templateSawdown, SIGNAL(clicked(bool)), userLfo, SLOT(sliderSawdown()));
    connect(templateEvenstep, SIGNAL(clicked(bool)), userLfo, SLOT(sliderEvenstep()));
    connect(templateOddstep, SIGNAL(clicked(bool)), userLfo, SLOT(sliderOddstep()));
    connect(templateRandom, SIGNAL(clicked(bool)), userLfo, SLOT(sliderRandom()));
    // The step count has three receivers. Qt calls them in the order they were connected: the
    // graph, then the sliders, then this page's visibility.
    connect(lfoTotalStep, SIGNAL(valueChanged(int)), userLfo, SLOT(sliderStepChange(int)));
    connect(lfoSpeed, SIGNAL(memoryAPIValueChange(int)), lfoGraph, SLOT(changeInterval(int)));
    // All the wave buttons share one graph slot. A new wave button has to join this list, or
    // choosing it would leave the graph on the previous wave.
    for (CRadioButton* wave : {triRadio, triPlusRadio, sawupRadio, sawdownRadio, squ14Radio, squ132Radio, squRadio,
                               squ23Radio, squ34Radio, trpzdRadio, sh1Radio, sh2Radio, userRadio})
        connect(wave, SIGNAL(valueChanged(int)), lfoGraph, SLOT(changeWave(int)));
    connect(playMode, SIGNAL(valueChanged(int)), lfoGraph, SLOT(changePlaymode(int)));
    connect(tempoSpeed, SIGNAL(valueChanged(int)), lfoGraph, SLOT(changeTempoSpeed(int)));
    // Closes the circle with sliderSlopeChange above. It comes to rest where one side emits
    // nothing further, so keep both ends from announcing a slope that has not changed.
    connect(userLfo, SIGNAL(slopeChanged(int)), lfoSlope, SLOT(valueChange(int)));
    connect(lfoSync, SIGNAL(toggled(bool)), this, SLOT(widgetShowHide()));
    connect(lfoTotalStep, SIGNAL(valueChanged(int)), this, SLOT(widgetShowHide()));
    // A destination decides whether its element switches and depth ratios show, so each of the
    // three runs the visibility pass again.
    for (CVPopup* destination : {lfoBox1Destination, lfoBox2Destination, lfoBox3Destination})
        connect(destination, SIGNAL(valueChanged(int)), this, SLOT(widgetShowHide()));

    // The position in this array is the handle's number on the graph: 0 delay, 1 fade in, 2 hold,
    // 3 fade out. Reordering the entries would light the wrong handle.
    const struct {
        CPopupDial* dial;
        CTextSlider* field;
    } times[] = {{lfoDelay, textDelay}, {lfoFadein, textFadein}, {lfoHold, textHold}, {lfoFadeout, textFadeout}};
    // Replaces the empty group made before the form existed, so the watches below have to be added
    // after this assignment.
    m_spotlight = SpotlightGroup(SpotlightGraph::of(lfoGraph));
    for (int handle = 0; handle < 4; ++handle) {
        m_spotlight.watchDial(times[handle].dial, handle, this, &PartCommonLFO::targetPopupOpened,
                              &PartCommonLFO::targetPopupClosed);
        // The text field gets the same handle as its dial, so pointing at either lights the same
        // spot.
        m_spotlight.watch(times[handle].field, handle, this);
    }
    // Kept in step order, because widgetShowHide shows fields by comparing their index with the
    // step count.
    m_userStepFields = {textUserLFO1,  textUserLFO2,  textUserLFO3,  textUserLFO4,  textUserLFO5,  textUserLFO6,
                        textUserLFO7,  textUserLFO8,  textUserLFO9,  textUserLFO10, textUserLFO11, textUserLFO12,
                        textUserLFO13, textUserLFO14, textUserLFO15, textUserLFO16};
    // Here mainWindow is the constructor's parameter, which hides the accessor of the same name
    // used in the destructor.
    if (mainWindow != nullptr)
        for (const auto& [button, text] : presetInfoTexts())
            mainWindow->setInfoText(button, text);
}

// Walks the same list as the constructor, so each registered text is taken back. The buttons are
// still alive, since Qt deletes the form's widgets after this body has run.
PartCommonLFO::~PartCommonLFO()
{
    if (mainWindow() != nullptr)
        for (const auto& entry : presetInfoTexts())
            mainWindow()->removeInfoText(entry.first);
}

// The single source for adding and removing the template buttons' texts; a button added here is
// covered at both ends. It reads the form's pointers, so it must not be called before setupUi.
QList<QPair<QWidget*, QString>> PartCommonLFO::presetInfoTexts() const
{
    const QString head = QStringLiteral("User LFO Template\n  ");
    return {
        {templateAll0, head + QStringLiteral("all 0")},       {templateAllMinus64, head + QStringLiteral("all -64")},
        {templateAll63, head + QStringLiteral("all 63")},     {templateSawup, head + QStringLiteral("saw Up")},
        {templateSawdown, head + QStringLiteral("saw down")}, {templateEvenstep, head + QStringLiteral("even step")},
        {templateOddstep, head + QStringLiteral("odd step")}, {templateRandom, head + QStringLiteral("random")},
    };
}

// Watches three insertion type addresses for this part, all leading to updateInsertionParam. The
// notifiers are not stored because their values are never read here; the notice alone matters. The
// leading 1 in the slot's text is what Qt's SLOT macro puts there, and without it the connection
// would fail.
void PartCommonLFO::attachMemAPI(IMemAPI* memory)
{
    CPartEditor::attachMemAPI(memory);
    if (memory == nullptr)
        return;
    // The watchers are the page's children and die with it.
    for (const char* address : {"FEkVoiceInsertionParam16/kTypeIndex", "FE00kVoiceInsertionBlockParam16/kTypeIndex",
                                "FE01kVoiceInsertionBlockParam16/kTypeIndex"})
        CSimpleNotifier::Create(*memory, this, QString::fromLatin1(address), part(), "1updateInsertionParam()");
}

void PartCommonLFO::setPart(int part)
{
    CPartEditor::setPart(part);
    userLfo->valueChange(false);
    // The step count is passed on by hand: if the new part has the same count as the old one, the
    // selector may have no change to announce, and graph and sliders would not hear of it.
    lfoGraph->userStep(lfoTotalStep->value());
    userLfo->sliderStepChange(lfoTotalStep->value());
    // Last, so that it reads the controls after the base has moved to the new part.
    widgetShowHide();
}

// Takes everything from the controls' present values, so it can be repeated freely. It is a slot
// for sync, step count and destinations, and is also called directly after a change of part or
// voice type.
void PartCommonLFO::widgetShowHide()
{
    CEditorUpdateLocker locker(this);
    CPartEditor::widgetShowHide();
    // Hiding a container hides its children whatever their own setting, and Qt keeps that setting
    // for when it shows again. The lines below can therefore set their controls without asking
    // about drums.
    partCommonLFODrum->setVisible(!isDrumVoice());
    // The selector's value is not itself the number of steps; getSliderCount translates it. A
    // count of 8 shows the fields at index 0 to 7 and hides the other eight.
    const int steps = CPluralSliders::getSliderCount(lfoTotalStep->value());
    // A count above the 16 fields leaves them all as they were.
    if (steps <= m_userStepFields.size())
        for (int i = 0; i < m_userStepFields.size(); ++i)
            m_userStepFields.at(i)->setVisible(i < steps);
    // Destination values from 32 up take element switches and depth ratios: 31 hides the frame, 32
    // shows it. The same limit applies to all three boxes.
    frameLFO1ElementSwMod->setVisible(lfoBox1Destination->value() >= 32);
    frameLFO2ElementSwMod->setVisible(lfoBox2Destination->value() >= 32);
    frameLFO3ElementSwMod->setVisible(lfoBox3Destination->value() >= 32);
    const bool sync = lfoSync->isChecked();
    // The tempo selector and the two speed knobs with their texts replace one another, so exactly
    // one set is enabled at a time.
    tempoSpeed->setVisible(sync);
    for (QWidget* speed : std::initializer_list<QWidget*>{lfoSpeed, textLFOSpeed, randomSpeed, textRandomSpeed})
        speed->setVisible(!sync);
    // The graph ignores the interval while it knows sync is on.
    lfoGraph->setTempoSyncState(sync);
    // Toggling sync changes neither speed control, so neither would signal the graph. The value of
    // the one now in force is therefore pushed here, after the sync state, because an interval
    // sent while the graph still believed sync was on would be ignored.
    if (sync)
        lfoGraph->changeTempoSpeed(tempoSpeed->value());
    else
        lfoGraph->changeInterval(lfoSpeed->value());
    lfoGraph->changeSpeed(sync);
}

// Shared by the voice type and insertion type handlers, so both treat the three selectors alike.
void PartCommonLFO::refreshDestinations()
{
    for (CVPopup* destination : {lfoBox1Destination, lfoBox2Destination, lfoBox3Destination})
        destination->process(nullptr, 0, 0);
}

void PartCommonLFO::updateVoiceType()
{
    CPartEditor::updateVoiceType();
    // Before the visibility pass, since that pass reads the destinations' values to decide on the
    // element frames.
    refreshDestinations();
    widgetShowHide();
}

// Makes no visibility pass itself. If a selector's value changes, its valueChanged signal brings
// one about through the constructor's connection.
void PartCommonLFO::updateInsertionParam()
{
    refreshDestinations();
}

// An event the spotlight takes skips the base's filter but is still delivered to the control,
// because false means not consumed.
bool PartCommonLFO::eventFilter(QObject* watched, QEvent* event)
{
    if (m_spotlight.filterEvent(watched, event))
        return false;
    return CPartEditor::eventFilter(watched, event);
}

// Given to watchDial for the four time dials, with targetPopupClosed as its counterpart. Both only
// relay the dial to the group, which holds the spotlight's state.
void PartCommonLFO::targetPopupOpened(CPopupDial* pDial)
{
    m_spotlight.popupOpened(pDial);
}

void PartCommonLFO::targetPopupClosed(CPopupDial* pDial)
{
    m_spotlight.popupClosed(pDial);
}
