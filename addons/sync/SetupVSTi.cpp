/*
 * Lets four lists share one table of host inputs: a list's value is its row in m_inputs, and row 0
 * is "Not Assigned". loadAssignment must run first, as it fills the table, the port order and the
 * change order that the other methods rely on. A changed list moves to the end of the change
 * order, and updateMarks then redraws the lists from it. accept applies the same ownership rule,
 * clears the lists that lost their input and hands the result to the plug-in, then to the
 * preferences.
 */
#include "addons/sync/SetupVSTi.h"

#include "addons/sync/DialogFrame.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/utilities/WidgetHelpers.h"

#include <QHash>
#include <QRegularExpression>
#include <QSettings>
#include <QTimerEvent>

#include <array>

namespace {

// For a list that stands at 0 or owns its input.
const QColor kListColor(255, 102, 102);
// For a list whose input belongs to a list changed later.
const QColor kTakenColor(255, 255, 51);

} // namespace

SetupVSTi::SetupVSTi(QWidget* parent)
    : QFrame(parent)
{
    setupUi(this);
    NS_Utilities::adjustFont(this);
    SyncDialogs::addKey(this, QKeySequence(Qt::Key_Escape), this, SLOT(close()));
    SyncDialogs::addKey(this, QKeySequence(Qt::Key_Return), this, SLOT(accept()));
    SyncDialogs::addKey(this, QKeySequence(Qt::Key_Enter), this, SLOT(accept()));
    m_timer = startTimer(EnterGlow::kStepMs);
    const std::array<void (SetupVSTi::*)(int), kPorts> handlers = {
        &SetupVSTi::slotAudioPortList1, &SetupVSTi::slotAudioPortList2, &SetupVSTi::slotAudioPortList3,
        &SetupVSTi::slotAudioPortList4};
    const std::array<CVPopup*, kPorts> lists = {lstAudioInputPort1, lstAudioInputPort2, lstAudioInputPort3,
                                                lstAudioInputPort4};
    for (std::size_t i = 0; i < lists.size(); ++i) {
        // Both signals lead to the same handler. A second call for one choice does no harm: the
        // list is already last in the change order.
        connect(lists[i], &QAbstractSlider::valueChanged, this, handlers[i]);
        connect(lists[i], &CVPopup::selected, this, handlers[i]);
    }
    connect(btnAuto, &QAbstractButton::clicked, this, &SetupVSTi::autoSetPort);
    connect(btnClear, &QAbstractButton::clicked, this, &SetupVSTi::clearPort);
    connect(btnClose, &QAbstractButton::clicked, this, &QWidget::close);
    connect(btnCancel, &QAbstractButton::clicked, this, &QWidget::close);
    connect(btnOK, &QAbstractButton::clicked, this, &SetupVSTi::accept);
}

SetupVSTi::~SetupVSTi() = default;

QString SetupVSTi::inputLabel(const HostPortEntry& input)
{
    // Changes the shown text only; inputs are matched and stored by identifier. The static pattern
    // is built once.
    static const QRegularExpression maker(QStringLiteral("Corvel TIRN6\\/TIRN8"));
    return QString::fromLocal8Bit(input.name).replace(maker, QStringLiteral("TIRN6/TIRN8"));
}

int SetupVSTi::findInput(const QString& identifier) const
{
    const HostPortEntry* found = N4VIMemAPI::findHostAudioInput(m_inputs, identifier);
    if (found == nullptr)
        return 0;
    // The entry found is taken as an element of m_inputs, so its distance from the start is the
    // list value.
    const auto index = static_cast<int>(found - m_inputs.constData());
    return index >= 0 && index < m_inputs.size() ? index : 0;
}

void SetupVSTi::loadAssignment()
{
    m_portOrder = {lstAudioInputPort1, lstAudioInputPort2, lstAudioInputPort3, lstAudioInputPort4};
    // Starts in port order, so when the stored choice names one input twice, the higher port owns
    // it until a list is changed.
    m_changeOrder = m_portOrder;
    N4VIMemAPI* memory = memAPI();
    m_inputs.clear();
    if (memory != nullptr)
        memory->sortedHostAudioInputs(&m_inputs, memory->hostAudioInputList());
    // "Not Assigned" stands first, as value 0 of every list, wherever the
    // core's sorted list puts it.
    const QByteArray none = QByteArrayLiteral("Not Assigned");
    // An entry goes only when both texts match; without this step the one prepended below could
    // appear twice.
    m_inputs.removeIf([&](const HostPortEntry& entry) { return entry.name == none && entry.identifier == none; });
    m_inputs.prepend({none, none});
    QStringList labels;
    for (const HostPortEntry& input : std::as_const(m_inputs))
        labels << inputLabel(input);
    for (CVPopup* list : std::as_const(m_portOrder)) {
        const QSignalBlocker quiet(list);
        list->setLabels(labels.join(QLatin1Char(';')));
    }
    IPrefsQuery* prefs = memory != nullptr ? memory->MAPI_prefs() : nullptr;
    if (prefs != nullptr) {
        for (int port = 0; port < kPorts; ++port) {
            // Unblocked, setting the value would call changed() and reorder the lists while later
            // ones still hold old values.
            const QSignalBlocker quiet(m_portOrder[port]);
            m_portOrder[port]->setValue(findInput(prefs->value(kFirstInputPreference + port).toString()));
        }
    }
    updateMarks();
    std::array<HostPortEntry, kPorts> pairs;
    // A result other than 0 means there is no proposal, so the button would have nothing to apply.
    if (memory == nullptr || memory->proposePortPairs(m_inputs, pairs.data()) != 0)
        btnAuto->hide();
}

// With both orders empty, changed() ignores late signals from the lists, and accept() closes
// without storing.
void SetupVSTi::clearLists()
{
    m_inputs.clear();
    m_portOrder.clear();
    m_changeOrder.clear();
}

void SetupVSTi::changed(CVPopup* list)
{
    if (!m_changeOrder.contains(list))
        return;
    // Removing first keeps each list in the order once. From {1, 2, 3, 4}, a change of list 2
    // gives {1, 3, 4, 2}.
    m_changeOrder.removeAll(list);
    m_changeOrder.append(list);
    updateMarks();
}

// The argument is ignored here and in the other three slots, because updateMarks() reads the
// values from the lists.
void SetupVSTi::slotAudioPortList1(int)
{
    changed(lstAudioInputPort1);
}

void SetupVSTi::slotAudioPortList2(int)
{
    changed(lstAudioInputPort2);
}

void SetupVSTi::slotAudioPortList3(int)
{
    changed(lstAudioInputPort3);
}

void SetupVSTi::slotAudioPortList4(int)
{
    changed(lstAudioInputPort4);
}

// Walks back from the latest change, so the first list met with a value keeps it. Value 0 gets no
// owner and may be shared. The rule must match the one in updateMarks(), or accept() would clear a
// list that was not shown as taken.
QList<CVPopup*> SetupVSTi::owners() const
{
    QHash<int, CVPopup*> ownerOf;
    for (auto it = m_changeOrder.crbegin(); it != m_changeOrder.crend(); ++it) {
        const int value = (*it)->value();
        if (value > 0 && !ownerOf.contains(value))
            ownerOf.insert(value, *it);
    }
    QList<CVPopup*> result;
    for (CVPopup* list : m_portOrder)
        result << ownerOf.value(list->value(), nullptr);
    return result;
}

void SetupVSTi::updateMarks()
{
    QHash<int, CVPopup*> ownerOf;
    for (auto it = m_changeOrder.crbegin(); it != m_changeOrder.crend(); ++it) {
        const int value = (*it)->value();
        // With lists 1 and 2 both at 3 and list 2 changed last, list 2 is met first and owns row
        // 3; list 1 then turns yellow.
        if (value > 0 && !ownerOf.contains(value))
            ownerOf.insert(value, *it);
    }
    for (CVPopup* list : std::as_const(m_portOrder)) {
        CVPopup* owner = ownerOf.value(list->value(), nullptr);
        list->setForegroundColor(owner == nullptr || owner == list ? kListColor : kTakenColor);
        QStringList labels;
        for (int i = 0; i < m_inputs.size(); ++i) {
            // Row i is marked in every list but its owner, also in lists that stand elsewhere, so
            // the user sees that an input is taken before choosing it.
            CVPopup* taker = ownerOf.value(i, nullptr);
            const QString label = inputLabel(m_inputs.at(i));
            labels << (taker != nullptr && taker != list ? QStringLiteral("! ") + label : label);
        }
        // Redrawing must not count as a change, or it would lead back through changed() into this
        // method.
        const QSignalBlocker quiet(list);
        // Read before the labels are replaced, so that the choice can be put back afterwards.
        const int value = list->value();
        list->setLabels(labels.join(QLatin1Char(';')));
        list->setValue(value);
        list->updateErasePixmap();
        list->update();
    }
}

void SetupVSTi::autoSetPort()
{
    N4VIMemAPI* memory = memAPI();
    std::array<HostPortEntry, kPorts> pairs;
    if (memory == nullptr || memory->proposePortPairs(m_inputs, pairs.data()) != 0)
        return;
    for (int port = 0; port < kPorts && port < m_portOrder.size(); ++port) {
        for (int i = 0; i < m_inputs.size(); ++i) {
            if (m_inputs.at(i).identifier == pairs[static_cast<std::size_t>(port)].identifier) {
                // Signals stay on here, so a list that moves passes through changed() and the
                // marks follow. A port whose proposed identifier is not among the inputs keeps its
                // value.
                m_portOrder[port]->setValue(i);
                break;
            }
        }
    }
}

void SetupVSTi::clearPort()
{
    // Value 0 has no owner, so all lists can hold it together.
    for (CVPopup* list : std::as_const(m_portOrder))
        list->setValue(0);
}

void SetupVSTi::accept()
{
    N4VIMemAPI* memory = memAPI();
    // The number of values a list can take; each needs an input behind it. A range of 0 to 4 gives
    // 5, so at least 5 inputs must be loaded.
    const int values = lstAudioInputPort1->maximum() - lstAudioInputPort1->minimum() + 1;
    if (memory != nullptr && m_portOrder.size() == kPorts && m_inputs.size() >= values) {
        // Taken once, before a list is cleared, so the decisions cannot shift. With ports 1 and 2
        // both at 3 and port 2 changed last, port 1 drops to 0 and port 2 keeps 3.
        const QList<CVPopup*> owner = owners();
        for (int port = 0; port < kPorts; ++port) {
            if (owner[port] != nullptr && owner[port] != m_portOrder[port]) {
                const QSignalBlocker quiet(m_portOrder[port]);
                m_portOrder[port]->setValue(0);
            }
        }
        // Owns the bytes that texts points to, so it must stay unchanged until
        // setHostAudioInputs() returns.
        std::array<QByteArray, kPorts> ids;
        std::array<const char*, kPorts> texts{};
        for (int port = 0; port < kPorts; ++port) {
            const int index = m_portOrder[port]->value();
            ids[static_cast<std::size_t>(port)] = index >= 0 && index < m_inputs.size()
                                                      ? m_inputs.at(index).identifier
                                                      : QByteArrayLiteral("Not Assigned");
            texts[static_cast<std::size_t>(port)] = ids[static_cast<std::size_t>(port)].constData();
        }
        memory->setHostAudioInputs(texts.data());
        if (IPrefsQuery* prefs = memory->MAPI_prefs()) {
            for (int port = 0; port < kPorts; ++port)
                prefs->setValue(kFirstInputPreference + port,
                                QString::fromLocal8Bit(ids[static_cast<std::size_t>(port)]));
            // The losing lists were cleared with their signals blocked, so the marks are refreshed
            // by hand.
            updateMarks();
            QSettings settings(QSettings::UserScope, QStringLiteral("CORVEL"), QStringLiteral("Tirn6Tirn8Editor"));
            prefs->save(settings);
        }
    }
    // Reached also when nothing could be stored.
    close();
}

void SetupVSTi::timerEvent(QTimerEvent* event)
{
    // Only the glow timer advances the picture; other timers go to the base class.
    if (event->timerId() != m_timer) {
        QFrame::timerEvent(event);
        return;
    }
    frameEnter->setBackgroundPixmap(m_glow.step());
}
