/*
 * Runs the page for an element's LFO and two-band EQ. The EQ type decides which band knobs show
 * and which limits the curve gets, while a drum voice hides the LFO part. Two spotlight groups
 * follow the mouse and the value popups, one per graph. A lit EQ point and a band hovered on the
 * curve both lead to showStateHandle, which moves one shared marker widget beside the band's knobs
 * or hides it.
 */
#include "addons/maineditor/element/ElementLFOEQ.h"

#include "addons/maineditor/effects/ControlCaptions.h"
#include "widgets/CExpress.h"
#include "widgets/CPopupDial.h"

#include <QPixmap>

#include <array>
#include <initializer_list>

namespace {

// The two bands' markers: 10 pixels right of and above the band's
// frequency knob, red for the low band and purple for the high band.
const std::array<ElementLFOEQ::StateHandle, 2> kStateHandles{{
    {QPoint(304, 363), QSize(5, 5), QColor(255, 0, 0), 0},
    {QPoint(446, 363), QSize(5, 5), QColor(204, 0, 255), 1},
}};

// The markers' pictures, made once on first use (a pixmap needs the
// application).
const QPixmap& statePicture(int handle)
{
    static const std::array<QPixmap, 2> pictures = [] {
        std::array<QPixmap, 2> made;
        for (size_t i = 0; i < made.size(); ++i) {
            // A new pixmap has undefined contents, so it must be filled before use.
            made[i] = QPixmap(kStateHandles[i].size);
            made[i].fill(kStateHandles[i].color);
        }
        return made;
    }();
    // The index is unchecked: callers must pass 0 or 1, as showStateHandle makes sure.
    return pictures[static_cast<size_t>(handle)];
}

} // namespace

// Any number but 1 gives the low band's record, so the lookup stays in range; a caller that needs
// to tell "no band" apart must test the number first.
const ElementLFOEQ::StateHandle& ElementLFOEQ::stateHandle(int handle)
{
    return kStateHandles[handle == 1 ? 1 : 0];
}

namespace {

using ControlCaptions::Place;

// The controls' captions; each shows while its control does.
constexpr ControlCaptions::Row kCaptions[] = {
    {"lfoWave", "Wave", Place::Above, {0, 0, 94, 0}},
    {"lfoSync", "Key On Sync"},
    {"lfoSpeed", "Speed", Place::Below},
    {"lfoDelay", "Delay", Place::Below},
    {"lfoFadein", "Fade In", Place::Below},
    {"lfoPMod", "Pitch Mod"},
    {"lfoFMod", "Filter Mod"},
    {"lfoAMod", "Amp Mod"},
    {"eqType", "Type", Place::Above, {0, 0, 94, 0}},
    {"lowFreq", "Low Freq", Place::Left},
    {"lowGain", "Low Gain", Place::Left},
    {"resonance", "Resonance", Place::Left},
    {"highFreq", "High Freq", Place::Left},
    {"highGain", "High Gain", Place::Left},
};

} // namespace

ElementLFOEQ::ElementLFOEQ(MainEditorIEditorExtensions* mainWindow)
    : CElementEditor(mainWindow)
    , m_lfoSpotlight(nullptr)
    , m_eqSpotlight(nullptr)
{
    setKeep(false);
    setupUi(this);
    ControlCaptions::make(this, kCaptions);
    // The LFO's panel goes with its frame, which a drum voice hides.
    ElementPages::makeFrameSection(this, "LFOFrame", "LFO", {6, 22, 503, 202});
    m_lfoSpotlight = SpotlightGroup(SpotlightGraph::of(lfoGraph));
    m_eqSpotlight = SpotlightGroup(SpotlightGraph::of(c2BandEqCurve));
    // showStateHandle uses m_marker without a null test, so no EQ point may be lit before the
    // marker is made just below.
    m_eqSpotlight.setFollowUp([this](int index) { showStateHandle(index); });

    m_marker = new CExpress(this, "stateHandle");
    // The 5 by 5 size matches both markers' pictures, so later only the position and the picture
    // change.
    m_marker->setGeometry(QRect(0, 0, 5, 5));
    m_marker->hide();

    // Qt calls slots in the order they were connected, so the curve takes the new type before
    // widgetShowHide sets the limits that go with it.
    connect(eqType, &QAbstractSlider::valueChanged, c2BandEqCurve, &C2BandEqCurve::setTypeParameter);
    for (CRadioButton* button : {lfoButton1, lfoButton2, lfoButton3})
        connect(button, &CRadioButton::valueChanged, lfoGraph, &CCommonLFO::changeWave);
    connect(lfoSpeed, &CDial::memoryAPIValueChange, lfoGraph, &CCommonLFO::changeInterval);
    connect(eqType, &QAbstractSlider::valueChanged, this, &ElementLFOEQ::widgetShowHide);
    connect(c2BandEqCurve, &CEqCurve::mouseOnHandle, this, &ElementLFOEQ::showStateHandle);

    const auto lfoOpened = &ElementLFOEQ::targetLFOPopupOpened;
    const auto lfoClosed = &ElementLFOEQ::targetLFOPopupClosed;
    // Delay lights point 0 of the LFO graph and fade-in point 1, from the knob as well as from its
    // value field.
    m_lfoSpotlight.watchDial(lfoDelay, 0, this, lfoOpened, lfoClosed);
    m_lfoSpotlight.watch(textLfoDelay, 0, this);
    m_lfoSpotlight.watchDial(lfoFadein, 1, this, lfoOpened, lfoClosed);
    m_lfoSpotlight.watch(textFadein, 1, this);

    const auto eqOpened = &ElementLFOEQ::targetEQPopupOpened;
    const auto eqClosed = &ElementLFOEQ::targetEQPopupClosed;
    // Resonance belongs to the low band's point, together with its frequency and gain. The point
    // numbers double as marker numbers, 0 for low and 1 for high.
    for (CPopupDial* dial : {lowFreq, lowGain, resonance})
        m_eqSpotlight.watchDial(dial, 0, this, eqOpened, eqClosed);
    for (CTextSlider* field : {textLowFreq, textLowGain, textResonance})
        m_eqSpotlight.watch(field, 0, this);
    for (CPopupDial* dial : {highFreq, highGain})
        m_eqSpotlight.watchDial(dial, 1, this, eqOpened, eqClosed);
    for (CTextSlider* field : {textHighFreq, textHighGain})
        m_eqSpotlight.watch(field, 1, this);
}

ElementLFOEQ::~ElementLFOEQ()
{
    // Deleting a child widget takes it off its parent's list, so the page's own destruction does
    // not delete it a second time.
    delete m_marker;
}

bool ElementLFOEQ::eventFilter(QObject* watched, QEvent* event)
{
    // The EQ group sees the event only when the LFO group did not take it.
    if (!m_lfoSpotlight.filterEvent(watched, event))
        m_eqSpotlight.filterEvent(watched, event);
    return false;
}

void ElementLFOEQ::setPartElement(int part, int element)
{
    CElementEditor::setPartElement(part, element);
    // Needed even when the EQ type is unchanged, as the slider then emits nothing and the LFO
    // frame would keep its old state.
    widgetShowHide();
}

void ElementLFOEQ::widgetShowHide()
{
    CEditorUpdateLocker locker(this);
    const int type = eqType->value();
    LFOFrame->setVisible(!isDrumVoice());

    // An EQ type other than 0 or 1 leaves all three flags false: every band control is hidden and
    // the curve keeps its previous limits.
    bool low = false;
    bool res = false;
    bool high = false;
    // Type 0 shows the low and high bands without resonance; type 1 shows the low band with
    // resonance and hides the high one.
    if (type == 0) {
        c2BandEqCurve->setCustomMinMax(true, 46, 182);
        low = high = true;
    } else if (type == 1) {
        c2BandEqCurve->setCustomMinMax(true, 83, 251);
        low = res = true;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{lowFreq, textLowFreq, lowGain, textLowGain})
        w->setVisible(low);
    for (QWidget* w : std::initializer_list<QWidget*>{resonance, textResonance})
        w->setVisible(res);
    for (QWidget* w : std::initializer_list<QWidget*>{highFreq, textHighFreq, highGain, textHighGain})
        w->setVisible(high);
}

void ElementLFOEQ::updateVoiceType()
{
    CElementEditor::updateVoiceType();
    widgetShowHide();
}

// Any number other than the two bands, such as -1, means no band and hides the marker.
void ElementLFOEQ::showStateHandle(int handle)
{
    if (handle != 0 && handle != 1) {
        m_marker->hide();
        return;
    }
    const StateHandle& record = stateHandle(handle);
    // Read anew at each showing, so the marker takes the page's present hue.
    m_marker->setColorConversionHue(colorConversionHue());
    m_marker->setBackgroundPixmap(statePicture(handle));
    m_marker->move(record.position);
    // isVisible is also false while the page itself is hidden; show() then marks the marker to
    // appear along with the page.
    if (!m_marker->isVisible())
        m_marker->show();
}

void ElementLFOEQ::targetLFOPopupOpened(CPopupDial* pDial)
{
    m_lfoSpotlight.popupOpened(pDial);
}

void ElementLFOEQ::targetLFOPopupClosed(CPopupDial* pDial)
{
    m_lfoSpotlight.popupClosed(pDial);
}

void ElementLFOEQ::targetEQPopupOpened(CPopupDial* pDial)
{
    m_eqSpotlight.popupOpened(pDial);
}

void ElementLFOEQ::targetEQPopupClosed(CPopupDial* pDial)
{
    m_eqSpotlight.popupClosed(pDial);
}
