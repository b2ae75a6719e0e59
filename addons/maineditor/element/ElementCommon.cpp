#include "addons/maineditor/element/ElementCommon.h"

#include "core/memory/N4VIMemAPI.h"
#include "widgets/CEqCurve.h"
#include "widgets/CGraphEdit.h"

#include <QEvent>
#include <QStringList>
#include <QWidget>

namespace {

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

bool SpotlightGroup::holds(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    return widget != nullptr && m_points.contains(widget);
}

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

void SpotlightGroup::updateSpotlight()
{
    int index = -1;
    if (!m_popups.isEmpty())
        index = m_points.value(m_popups.last(), -1);
    else if (!m_hover.isEmpty())
        index = m_points.value(m_hover.last(), -1);
    if (index == m_shown)
        return;
    m_shown = index;
    if (m_graph)
        m_graph->setSpotlight(index);
    if (m_followUp)
        m_followUp(index);
}

namespace ElementPages {

QString drumKeyName(int key)
{
    static const char* const kNotes[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    if (key < 0)
        key = 0;
    return QString::fromLatin1(kNotes[key % 12]) + QString::number(key / 12);
}

QString elementHeading(bool voiceMode, bool drumVoice, int part, int element)
{
    const QString what =
        drumVoice ? QStringLiteral("Drum Key ") + drumKeyName(element) : QStringLiteral("Element%1").arg(element + 1);
    if (voiceMode)
        return what + QLatin1Char('\n');
    return QStringLiteral("Part%1 - ").arg(part + 1) + what + QLatin1Char('\n');
}

WaveTexts splitWaveName(const QString& fullName, const std::function<QString(unsigned)>& categoryName)
{
    WaveTexts texts;
    QStringList parts = fullName.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (!parts.isEmpty())
        texts.name = parts.takeLast();
    if (parts.isEmpty()) {
        texts.category = QStringLiteral("--");
    } else {
        bool ok = false;
        unsigned code = parts.first().toUInt(&ok, 10);
        if (!ok)
            code = 0;
        if (categoryName)
            texts.category = categoryName(code >> 4);
    }
    return texts;
}

WaveTexts waveTexts(N4VIMemAPI* memory, int bank, int number)
{
    QString full;
    QString bankName;
    if (memory != nullptr) {
        if (memory->waveformBankName(static_cast<std::uint32_t>(bank), &bankName) != 0)
            bankName.clear();
        if (memory->waveformName(static_cast<std::uint32_t>(bank), number, &full) != 0)
            full.clear();
    }
    WaveTexts texts = splitWaveName(full, [memory](unsigned index) {
        QString name;
        if (memory == nullptr || memory->waveformCategoryName(index, &name) != 0)
            return QString();
        return name;
    });
    texts.bank = bankName;
    texts.number = QString::number(number);
    return texts;
}

QString waveInfoText(const QString& heading, const WaveTexts& texts)
{
    return heading + QStringLiteral("  ") + texts.category + QLatin1Char('\n') + QStringLiteral("  ") + texts.bank +
           QStringLiteral(" : ") + texts.number + QLatin1Char('\n') + QStringLiteral("  ") + texts.name +
           QLatin1Char('\n');
}

} // namespace ElementPages
