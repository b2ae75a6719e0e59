/*
 * Runs the page that edits an element's filter and filter envelope, showing the controls that the
 * current voice type and filter type use. controlsFor turns a type number into a set of flags and
 * widgetShowHide applies them; changes of selection, voice type and filter type all end there.
 * Faders drive the key follow graphs through direct signal connections. Two spotlight groups take
 * the mouse events and popup notices, one for the filter graph and one for the envelope graph.
 */
#include "addons/maineditor/element/ElementFilterTypeFEG.h"

#include "addons/maineditor/effects/ControlCaptions.h"
#include "widgets/CPopupDial.h"

#include <initializer_list>

namespace {

// What a filter type uses, beyond the controls every type keeps.
struct FilterControls {
    // These defaults are what types 0 to 3 and 6 to 12 get, since controlsFor returns them
    // unchanged.
    bool cutoff = true;
    bool cutoffVelocity = true;
    bool distance = false;
    bool resonance = true;
    bool resonanceVelocity = true;
    bool hpfCutoff = false;
    bool cutoffKeyFollow = true;
    bool hpfKeyFollow = false;
};

// Starts from the defaults and changes what differs for the type. Gain has no flag because it
// depends on the voice type alone.
FilterControls controlsFor(int type)
{
    FilterControls c;
    if (type < 0 || type > 18) {
        // Not a type the instrument has: hide nothing.
        c.distance = c.hpfCutoff = c.hpfKeyFollow = true;
        return c;
    }
    if (type == 4 || type == 5) {
        // The types with an extra high-pass stage.
        c.hpfCutoff = c.hpfKeyFollow = true;
        // Type 4 keeps the resonance knob and type 5 hides it; the resonance velocity control
        // stays for both.
        c.resonance = type == 4;
    } else if (type >= 13 && type <= 17) {
        c.distance = true;
    } else if (type == 18) {
        // Type 18 hides everything the flags cover, the key follows included.
        c = FilterControls{false, false, false, false, false, false, false, false};
    }
    return c;
}

using ControlCaptions::Place;

// The controls' captions, beside the envelope's own; each shows while its
// control does.
constexpr ControlCaptions::Row kCaptions[] = {
    {"filterType", "Type", Place::At, {110, 131, 40, 8}},
    {"filterCutoff", "Cutoff"},
    {"filterCutoffVeloSense", "Cutoff Vel Sens", Place::Below},
    {"filterDistance", "Distance", Place::Below},
    {"filterResonanceVeloSensitivity", "Reso Vel Sens", Place::Below},
    {"filterGain", "Gain"},
    {"hpfCutoffFrequency", "HPF Cutoff", Place::Below},
    {"cutoffKeyFollowSens", "Key Follow", Place::At, {425, 140, 52, 8}},
    {"hpfkeyFollow", "HPF Key Follow", Place::At, {425, 182, 52, 8}},
    {"timeVelocitySensitivity", "Time Vel Sens", Place::Above, {0, 0, 57, 0}},
    {"fegSegment", "Segment", Place::Above, {0, 0, 94, 0}},
    {"timeCenterKey", "Center Key", Place::At, {362, 136, 60, 8}},
    {"timeKeyFollowSens", "Key Follow", Place::At, {425, 136, 52, 8}},
};

} // namespace

ElementFilterTypeFEG::ElementFilterTypeFEG(MainEditorIEditorExtensions* mainWindow)
    : CElementEditor(mainWindow)
    , m_filterSpotlight(nullptr)
    , m_fegSpotlight(nullptr)
{
    setKeep(false);
    setupUi(this);
    ControlCaptions::make(this, kCaptions);
    ElementPages::makeEnvelopeCaptions(this, "feg");
    // The envelope's panel goes with its frame, which a drum voice hides.
    ElementPages::makeFrameSection(this, "FEGFrame", "FEG", {6, 235, 503, 297});
    // Both graphs come from setupUi, so the groups made with nullptr are replaced here, before any
    // control is registered.
    m_filterSpotlight = SpotlightGroup(SpotlightGraph::of(filterGraph));
    m_fegSpotlight = SpotlightGroup(SpotlightGraph::of(filterEG));

    // The slot takes no argument: widgetShowHide reads the new type back from the slider.
    connect(filterType, &QAbstractSlider::valueChanged, this, &ElementFilterTypeFEG::updateVoiceType);
    connect(cutoffKeyFollowSens, &CFader::changePos, cutoffkeyFollowGraph, &CFollow::sensitivityParam);
    connect(hpfkeyFollow, &CFader::changePos, hpfkeyFollowGraph, &CFollow::sensitivityParam);
    connect(timeCenterKey, &CFader::changePos, timeFollowGraph, &CFollow::centerNotePos);
    connect(timeKeyFollowSens, &CFader::changePos, timeFollowGraph, &CFollow::sensitivityParam);

    const auto opened = &ElementFilterTypeFEG::targetTypePopupOpened;
    const auto closed = &ElementFilterTypeFEG::targetTypePopupClosed;
    // Cutoff and resonance are two coordinates of one graph point, so both light point 0; distance
    // has point 1.
    m_filterSpotlight.watchDial(filterCutoff, 0, this, opened, closed);
    m_filterSpotlight.watch(textCutoffFrequency, 0, this);
    m_filterSpotlight.watchDial(filterResonance, 0, this, opened, closed);
    m_filterSpotlight.watch(textFilterResonance, 0, this);
    m_filterSpotlight.watchDial(filterDistance, 1, this, opened, closed);
    m_filterSpotlight.watch(textFilterDistance, 1, this);

    // The envelope's controls are looked up by object name under this page, which works only after
    // setupUi.
    ElementPages::watchEnvelope(m_fegSpotlight, this, "feg", &ElementFilterTypeFEG::targetFEGPopupOpened,
                                &ElementFilterTypeFEG::targetFEGPopupClosed);
}

ElementFilterTypeFEG::~ElementFilterTypeFEG() = default;

bool ElementFilterTypeFEG::eventFilter(QObject* watched, QEvent* event)
{
    // A control belongs to one group; the filter group is asked first.
    if (!m_filterSpotlight.filterEvent(watched, event))
        m_fegSpotlight.filterEvent(watched, event);
    // False leaves the event to the control, whichever group reacted to it.
    return false;
}

void ElementFilterTypeFEG::setPartElement(int part, int element)
{
    CElementEditor::setPartElement(part, element);
    // Run explicitly because a slider emits no valueChanged when the new element has the same
    // filter type, while the voice type may differ.
    widgetShowHide();
}

void ElementFilterTypeFEG::widgetShowHide()
{
    // Lives to the end of the function, so it spans all the visibility changes below.
    CEditorUpdateLocker locker(this);

    const bool drum = isDrumVoice();
    int type = filterType->value();
    FilterControls shown;
    QString caption = QStringLiteral("Resonance");
    if (drum) {
        // A drum key ignores the type slider and draws as type 0. Cutoff, its velocity and
        // resonance keep their default of shown, and the high-pass cutoff is added.
        type = 0;
        shown.distance = shown.resonanceVelocity = shown.cutoffKeyFollow = shown.hpfKeyFollow = false;
        shown.hpfCutoff = true;
    } else {
        shown = controlsFor(type);
        // Type 9 uses the same knob under another caption. The caption starts as "Resonance" in
        // each pass, so leaving type 9 restores it.
        if (type == 9)
            caption = QStringLiteral("Width");
    }
    resonanseWidth->setText(caption);
    m_graphType = type;
    filterGraph->setType(type);

    const auto setShown = [](std::initializer_list<QWidget*> widgets, bool visible) {
        for (QWidget* w : widgets)
            w->setVisible(visible);
    };
    filterType->setVisible(!drum);
    setShown({filterCutoff, textCutoffFrequency}, shown.cutoff);
    setShown({filterCutoffVeloSense, textFilterCutoffVelocitySensitivity}, shown.cutoffVelocity);
    setShown({filterDistance, textFilterDistance}, shown.distance);
    setShown({filterResonance, textFilterResonance}, shown.resonance);
    setShown({filterResonanceVeloSensitivity, textFilterResonanceVeloSensitivity}, shown.resonanceVelocity);
    setShown({filterGain, textFilterGain}, !drum);
    setShown({hpfCutoffFrequency, textHpfCutoff}, shown.hpfCutoff);
    setShown({cutoffkeyFollowGraph, textCutoffKeyFollowSensitivity, cutoffKeyFollowSens}, shown.cutoffKeyFollow);
    setShown({hpfkeyFollowGraph, hpfkeyFollow, textHpfCutoffKeyFollowSensitivity}, shown.hpfKeyFollow);
    // Hiding the frame hides the widgets inside it too, so the envelope's knobs need no entries of
    // their own above.
    FEGFrame->setVisible(!drum);

    // Puts the envelope graph on top of its sibling widgets, so that they do not cover it.
    filterEG->raise();
}

void ElementFilterTypeFEG::updateVoiceType()
{
    CElementEditor::updateVoiceType();
    widgetShowHide();
}

// The filter knobs and the envelope knobs report to separate slots because a popup notice must
// reach the group in which its dial was registered.
void ElementFilterTypeFEG::targetTypePopupOpened(CPopupDial* pDial)
{
    m_filterSpotlight.popupOpened(pDial);
}

void ElementFilterTypeFEG::targetTypePopupClosed(CPopupDial* pDial)
{
    m_filterSpotlight.popupClosed(pDial);
}

void ElementFilterTypeFEG::targetFEGPopupOpened(CPopupDial* pDial)
{
    m_fegSpotlight.popupOpened(pDial);
}

void ElementFilterTypeFEG::targetFEGPopupClosed(CPopupDial* pDial)
{
    m_fegSpotlight.popupClosed(pDial);
}
