/*
 * Ties one row of controls to a fixed element. Attaching memory creates two wave watchers and
 * rewrites the row's addresses; setPart then binds the whole widget tree to a part and this
 * element. A change in either watcher, or a new part, leads to updateWave, which refreshes the
 * wave name and the info text together.
 */
#include "addons/maineditor/element/ElementAllParam.h"

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/element/ElementCommon.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/TMemProxy.h"

ElementAllParam::ElementAllParam(QWidget* parent, MainEditorIEditorExtensions* mainWindow, int element)
    : QFrame(parent)
    , m_mainWindow(mainWindow)
    , m_element(element)
{
    setupUi(this);
    openWaveLibraryElement->hide();
    connect(labelWaveLibrary, &CLabelDisplay::clicked, this, &ElementAllParam::showWaveLibrary);
}

ElementAllParam::~ElementAllParam()
{
    // The main window holds the info text under this label, so it is withdrawn here, while the
    // label still exists; QWidget deletes its children only after this body.
    if (m_mainWindow != nullptr)
        m_mainWindow->removeInfoText(labelWaveLibrary);
}

void ElementAllParam::attachMemAPI(IMemAPI* memory)
{
    m_memory = memory;
    if (memory != nullptr) {
        m_waveSelect = CSimpleNotifier::Create(*memory, this, QStringLiteral("FCkVoiceElementParam8/kWaveSelect"), -1,
                                               SLOT(updateWave()), m_waveSelect, nullptr);
        m_waveNumber = CSimpleNotifier::Create(*memory, this, QStringLiteral("FCkVoiceElementParam16/kWaveNumber"), -1,
                                               SLOT(updateWave()), m_waveNumber, nullptr);
    }
    retargetAddresses(this);
}

void ElementAllParam::retargetAddresses(QObject* object)
{
    if (object == nullptr)
        return;
    // qt_metacast gives null for an object that is not a TMemProxy and an already adjusted pointer
    // for one that is, so the static_cast from void is valid. Other objects are still walked
    // through for their children.
    if (auto* proxy = static_cast<TMemProxy*>(object->qt_metacast("TMemProxy"))) {
        const QString address = proxy->namedAddress();
        // For element 2, an address "FCkVoiceElementParam8/kWaveSelect" becomes
        // "FE02kVoiceElementParam8/kWaveSelect". The result no longer begins with "FC", so
        // attaching again leaves it as it is.
        if (address.size() > 2 && address.startsWith(QLatin1String("FC")))
            proxy->setNamedAddress(QStringLiteral("FE%1").arg(m_element, 2, 10, QLatin1Char('0')) + address.mid(2));
    }
    for (QObject* child : object->children())
        retargetAddresses(child);
}

void ElementAllParam::setPart(int part)
{
    m_part = part;
    if (auto* core = dynamic_cast<N4VIMemAPI*>(m_memory))
        core->bindWidgetTreePartElement(this, part, m_element);
    // Needed even when the new part has the same wave, because the info text carries the part
    // number.
    updateWave();
}

QString ElementAllParam::heading() const
{
    // Both numbers are stored from 0 and shown from 1: part 0 with element 2 reads "Part1 -
    // Element3".
    return QStringLiteral("Part%1 - Element%2\n").arg(m_part + 1).arg(m_element + 1);
}

void ElementAllParam::updateWave()
{
    // Before memory is attached there are no watchers, and bank and number both count as 0.
    const int bank = m_waveSelect != nullptr ? m_waveSelect->getValue() : 0;
    const int number = m_waveNumber != nullptr ? m_waveNumber->getValue() : 0;
    const ElementPages::WaveTexts texts = ElementPages::waveTexts(dynamic_cast<N4VIMemAPI*>(m_memory), bank, number);
    labelWaveName->setText(texts.name);
    if (m_mainWindow != nullptr)
        m_mainWindow->setInfoText(labelWaveLibrary, ElementPages::waveInfoText(heading(), texts));
    labelWaveLibrary->update();
}

void ElementAllParam::showWaveLibrary()
{
    if (m_mainWindow != nullptr)
        m_mainWindow->waveLibrary(m_element);
}

void ElementAllParam::setWaveLibraryOpen(bool open)
{
    if (open) {
        openWaveLibraryElement->show();
        openWaveLibraryElement->repaint();
    } else {
        openWaveLibraryElement->hide();
    }
}
