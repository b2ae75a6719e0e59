#pragma once

// What the element pages share: the spotlight of a graph point that
// follows the control under the mouse or the dial whose value popup is
// open, drum-key names, the element heading and the wave texts. GUI
// thread only.

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class CEqCurve;
class CGraphEdit;
class CPopupDial;
class N4VIMemAPI;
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

namespace ElementPages {

// "C0" for key 0, "D1" for key 14, "C6" for key 72.
QString drumKeyName(int key);
// One line ending in a line feed: "Element1", "Drum Key C0",
// "Part3 - Element1", "Part3 - Drum Key D1".
QString elementHeading(bool voiceMode, bool drumVoice, int part, int element);

struct WaveTexts {
    QString bank;
    QString category;
    QString number;
    QString name;
};

// The texts of a wave from the memory's names: a full name
// "<category code>:<name>" splits at its last colon; a name without a
// colon has the category "--". Failed queries leave a text empty.
WaveTexts waveTexts(N4VIMemAPI* memory, int bank, int number);
// The category code of the first part, shifted to its category index.
WaveTexts splitWaveName(const QString& fullName, const std::function<QString(unsigned)>& categoryName);
// The information text: the heading, then category, bank : number, name.
QString waveInfoText(const QString& heading, const WaveTexts& texts);

} // namespace ElementPages
