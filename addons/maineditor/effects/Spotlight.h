#pragma once

// The spotlight of a graph point that follows the control under the mouse
// or the dial whose value popup is open, shared by the pages that draw a
// graph of what their controls edit (EQ curves, LFO and envelope graphs).
// GUI thread only.

#include "widgets/CPopupDial.h"

#include <QHash>
#include <QList>

#include <functional>
#include <memory>

class CEqCurve;
class CGraphEdit;
class QEvent;
class QObject;
class QWidget;

// The graph a spotlight group highlights a point of.
class SpotlightGraph {
public:
    virtual ~SpotlightGraph() = default;
    virtual void setSpotlight(int index) = 0;

    static std::unique_ptr<SpotlightGraph> of(CGraphEdit* graph);
    static std::unique_ptr<SpotlightGraph> of(CEqCurve* curve);
};

// One graph and the controls that edit its points. The popup list
// outranks the hover list, the control added last wins, and the graph
// is told only when the index changes.
class SpotlightGroup {
public:
    explicit SpotlightGroup(std::unique_ptr<SpotlightGraph> graph);

    // The control edits point index; a later call rewrites the index,
    // which counts from the next evaluation.
    void map(QWidget* control, int index);
    bool holds(QObject* object) const;
    // Enter and leave of a mapped control; true when the group holds it.
    bool filterEvent(QObject* watched, QEvent* event);
    void popupOpened(QWidget* dial);
    void popupClosed(QWidget* dial);
    void updateSpotlight();

    // Maps a control and makes filter (the page) its event filter, so the
    // page sees its enter and leave.
    void watch(QWidget* control, int index, QObject* filter);
    // Maps a dial as watch does and hands its popup signals to the page.
    template <class Page>
    void watchDial(CPopupDial* dial, int index, Page* page, void (Page::*opened)(CPopupDial*),
                   void (Page::*closed)(CPopupDial*))
    {
        watch(dial, index, page);
        QObject::connect(dial, &CPopupDial::popupOpened, page, opened);
        QObject::connect(dial, &CPopupDial::popupClosed, page, closed);
    }

    // Runs after the graph was told a new index.
    void setFollowUp(std::function<void(int)> followUp) { m_followUp = std::move(followUp); }
    int shownIndex() const { return m_shown; }
    const QList<QWidget*>& hoverList() const { return m_hover; }
    const QList<QWidget*>& popupList() const { return m_popups; }

private:
    std::unique_ptr<SpotlightGraph> m_graph;
    QHash<QWidget*, int> m_points;
    QList<QWidget*> m_hover;
    QList<QWidget*> m_popups;
    int m_shown = -1;
    std::function<void(int)> m_followUp;
};
