/*
 * Ties the knobs and value fields of four break points to the points of the amplitude scale graph,
 * so that the mouse over a control or its open value popup lights the matching point.
 */
#include "addons/maineditor/element/ElementAmplitudeScale.h"

ElementAmplitudeScale::ElementAmplitudeScale(MainEditorIEditorExtensions* mainWindow)
    : CElementEditor(mainWindow)
    , m_spotlight(nullptr)
{
    setKeep(false);
    setupUi(this);
    // The graph exists only once setupUi has run, so the group is replaced here, before controls
    // are registered with it.
    m_spotlight = SpotlightGroup(SpotlightGraph::of(ampScaleGraph));
    ElementPages::watchScaleControls(
        m_spotlight, this,
        {ampScaleGraph,
         {ampBreakPoint1, ampBreakPoint2, ampBreakPoint3, ampBreakPoint4},
         {textAmpBreakPoint1, textAmpBreakPoint2, textAmpBreakPoint3, textAmpBreakPoint4},
         {ampBreakPointLevel1, ampBreakPointLevel2, ampBreakPointLevel3, ampBreakPointLevel4},
         {textAmpbreakPointLevel1, textAmpbreakPointLevel2, textAmpbreakPointLevel3, textAmpbreakPointLevel4}});
}

ElementAmplitudeScale::~ElementAmplitudeScale() = default;

bool ElementAmplitudeScale::eventFilter(QObject* watched, QEvent* event)
{
    m_spotlight.filterEvent(watched, event);
    // False lets Qt go on delivering the event to the watched control.
    return false;
}

void ElementAmplitudeScale::targetPopupOpened(CPopupDial* pDial)
{
    m_spotlight.popupOpened(pDial);
}

void ElementAmplitudeScale::targetPopupClosed(CPopupDial* pDial)
{
    m_spotlight.popupClosed(pDial);
}
