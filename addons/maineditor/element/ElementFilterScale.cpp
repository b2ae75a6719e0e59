/*
 * Ties the knobs and value fields of four break points to the points of the filter scale graph,
 * forwarding mouse events and popup notices to one spotlight group that lights the matching point.
 */
#include "addons/maineditor/element/ElementFilterScale.h"

ElementFilterScale::ElementFilterScale(MainEditorIEditorExtensions* mainWindow)
    : CElementEditor(mainWindow)
    , m_spotlight(nullptr)
{
    setKeep(false);
    setupUi(this);
    // The scale graph is made by setupUi, so the real group can be built only now and must precede
    // the registration below.
    m_spotlight = SpotlightGroup(SpotlightGraph::of(scaleGraph));
    ElementPages::watchScaleControls(
        m_spotlight, this,
        {scaleGraph,
         {breakPoint1, breakPoint2, breakPoint3, breakPoint4},
         {textBreakPoint1, textBreakPoint2, textBreakPoint3, textBreakPoint4},
         {breakPointLevel1, breakPointLevel2, breakPointLevel3, breakPointLevel4},
         {textbreakPointLevel1, textbreakPointLevel2, textbreakPointLevel3, textbreakPointLevel4}});
}

ElementFilterScale::~ElementFilterScale() = default;

bool ElementFilterScale::eventFilter(QObject* watched, QEvent* event)
{
    m_spotlight.filterEvent(watched, event);
    // Returning false keeps the event going to its control.
    return false;
}

void ElementFilterScale::targetPopupOpened(CPopupDial* pDial)
{
    m_spotlight.popupOpened(pDial);
}

void ElementFilterScale::targetPopupClosed(CPopupDial* pDial)
{
    m_spotlight.popupClosed(pDial);
}
