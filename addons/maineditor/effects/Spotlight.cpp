/*
 * Picks one graph point to highlight from the controls that are hovered or have an open popup. A
 * page forwards its events and popup signals to a SpotlightGroup, which keeps both lists and
 * passes a changed index to the graph through a small adapter, then to the optional follow-up.
 */
#include "addons/maineditor/effects/Spotlight.h"

#include "widgets/CEqCurve.h"
#include "widgets/CGraphEdit.h"

#include <QEvent>
#include <QWidget>

namespace {

// Lets two graph classes share one interface, as long as each has a setSpotlight taking an index.
// The graph is not owned and must outlive the adapter; a null graph makes the call do nothing.
template <class Graph> class GraphSpotlight final : public SpotlightGraph {
public:
    explicit GraphSpotlight(Graph* graph)
        : m_graph(graph)
    {
    }
    void setSpotlight(int index) override
    {
        if (m_graph != nullptr)
            m_graph->setSpotlight(index);
    }

private:
    Graph* m_graph;
};

} // namespace

std::unique_ptr<SpotlightGraph> SpotlightGraph::of(CGraphEdit* graph)
{
    return std::make_unique<GraphSpotlight<CGraphEdit>>(graph);
}

std::unique_ptr<SpotlightGraph> SpotlightGraph::of(CEqCurve* curve)
{
    return std::make_unique<GraphSpotlight<CEqCurve>>(curve);
}

SpotlightGroup::SpotlightGroup(std::unique_ptr<SpotlightGraph> graph)
    : m_graph(std::move(graph))
{
}

void SpotlightGroup::map(QWidget* control, int index)
{
    if (control != nullptr)
        m_points.insert(control, index);
}

// A null filter still maps the control; the page must then forward its events in another way.
void SpotlightGroup::watch(QWidget* control, int index, QObject* filter)
{
    if (control == nullptr)
        return;
    map(control, index);
    if (filter != nullptr)
        control->installEventFilter(filter);
}

bool SpotlightGroup::holds(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    return widget != nullptr && m_points.contains(widget);
}

// True means that the control is mapped, whatever the event type. An event filter that returned
// this value unchanged would stop every event of the control from reaching it.
bool SpotlightGroup::filterEvent(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || event == nullptr || !m_points.contains(widget))
        return false;
    if (event->type() == QEvent::Enter) {
        if (!m_hover.contains(widget)) {
            m_hover.append(widget);
            updateSpotlight();
        }
    } else if (event->type() == QEvent::Leave) {
        if (m_hover.removeAll(widget) > 0)
            updateSpotlight();
    }
    return true;
}

void SpotlightGroup::popupOpened(QWidget* dial)
{
    if (dial == nullptr || !m_points.contains(dial) || m_popups.contains(dial))
        return;
    m_popups.append(dial);
    updateSpotlight();
}

void SpotlightGroup::popupClosed(QWidget* dial)
{
    if (dial == nullptr || !m_points.contains(dial))
        return;
    if (m_popups.removeAll(dial) > 0)
        updateSpotlight();
}

// With a popup of index 4 open and a control of index 1 hovered, the result is 4; closing the
// popup gives 1, and leaving the control gives -1.
void SpotlightGroup::updateSpotlight()
{
    int index = -1;
    if (!m_popups.isEmpty())
        index = m_points.value(m_popups.last(), -1);
    else if (!m_hover.isEmpty())
        index = m_points.value(m_hover.last(), -1);
    if (index == m_shown)
        return;
    // Stored first, so the follow-up already sees the new value in shownIndex.
    m_shown = index;
    if (m_graph)
        m_graph->setSpotlight(index);
    if (m_followUp)
        m_followUp(index);
}
