/*
 * Shows and stores the synchronisation items and the MIDI ports, on either a simple USB page or a
 * detail page with separate lists. Button signals lead through one slot per item to shared helpers
 * that work on a table of member pointers, while every port list change ends in dataPortChanged(),
 * which decides whether the port choice is usable and emits updatePortEnable() when that changes.
 * The constructor only sets defaults; loadPreferences() must run before the lists hold port names.
 * savePreferences() writes the choice and has the memory apply the ports. Port names and ids come
 * from the port name manager, and stored ports that are gone appear with a leading "! ".
 */
#include "addons/sync/SetupUpper.h"

#include "addons/sync/SubImage.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/midi/IMidiPortNameManager.h"
#include "core/midi/MidiPortNameManager.h"
#include "platform/memapi/IClientServices.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/utilities/WidgetHelpers.h"
#include "widgets/CVPopup.h"

#include <QRegularExpression>

namespace {

constexpr int kUsbPage = 0;
constexpr int kDetailPage = 1;

// The editor-state table's kOnline (block 202, parameter 3).
constexpr std::int16_t kEditorStateBlock = 202;
constexpr std::int16_t kOnlineParam = 3;

const QColor kMissingColor(255, 255, 51);
const QColor kListColor(255, 102, 102);

const QString kToPc = QStringLiteral("TIRN6/TIRN8 > PC");
const QString kToInstrument = QStringLiteral("PC > TIRN6/TIRN8");

// The label the list shows now ("" when its value lies outside its labels).
QString currentLabel(const CVPopup* list)
{
    // The labels are one string with ";" between entries, and the value counts from the list's
    // minimum. With labels "A;B;C", minimum 0 and value 2 this gives "C"; value 3 gives the empty
    // string.
    const QStringList labels = list->labels().split(QLatin1Char(';'));
    const int index = list->value() - list->minimum();
    return index >= 0 && index < labels.size() ? labels.at(index) : QString();
}

// A USB connection that is stored but gone.
bool isMissing(const QString& label)
{
    // The mark is an exclamation mark and a blank at the very start, as the load methods add it:
    // "! Port" matches, "Port!" does not. The expression is static, so it is compiled once.
    static const QRegularExpression missing(QRegularExpression::anchoredPattern(QStringLiteral("^! .*")));
    return missing.match(label).hasMatch();
}

QString idText(const QUuid& id)
{
    // QUuid's own text form, which loadDetailPortLists() reads back with QUuid::fromString().
    return id.toString();
}

} // namespace

// One synchronisation item's widgets.
struct SetupUpper::Item {
    // Pointers to members rather than to widgets, so that one static table serves every panel; a
    // widget is reached with this->*entry.pc.
    COnOffButton* SetupUpper::*onOff;
    CRadioButton* SetupUpper::*pc;
    COnOffButton* SetupUpper::*toggle;
    CRadioButton* SetupUpper::*instrument;
    CExpress* SetupUpper::*arrowLabel;
    CLabelDisplay* SetupUpper::*text;
};

// The order master, current, voice is a contract: m_arrows is indexed by it, and loadPreferences()
// lists its preference numbers in the same order. The index is not checked, so callers must pass 0
// to 2.
const SetupUpper::Item& SetupUpper::item(int index) const
{
    static const Item kItems[3] = {
        {&SetupUpper::btnMaster, &SetupUpper::btnMasterPC, &SetupUpper::btnMasterToggle, &SetupUpper::btnMasterWUQ,
         &SetupUpper::labelMasterDirection, &SetupUpper::textMasterDirection},
        {&SetupUpper::btnCurrent, &SetupUpper::btnCurrentPC, &SetupUpper::btnCurrentToggle, &SetupUpper::btnCurrentWUQ,
         &SetupUpper::labelCurrentDirection, &SetupUpper::textCurrentDirection},
        {&SetupUpper::btnVoice, &SetupUpper::btnVoicePC, &SetupUpper::btnVoiceToggle, &SetupUpper::btnVoiceWUQ,
         &SetupUpper::labelVoiceDirection, &SetupUpper::textVoiceDirection},
    };
    return kItems[index];
}

SetupUpper::SetupUpper(QWidget* parent, N4VIMemAPI* memory)
    : QFrame(parent)
    , m_memory(memory)
    , m_parent(parent)
{
    // A panel without a memory is allowed: m_ports and m_hostMode then keep their initial values,
    // and loading and saving find no preferences.
    if (m_memory != nullptr) {
        m_ports = m_memory->portNameManager();
        m_hostMode = m_memory->hostKind();
    }
    m_standalone = m_hostMode == kStandaloneHost;

    setupUi(this);
    NS_Utilities::adjustFont(this);

    if (m_memory != nullptr && m_ports != nullptr) {
        if (IClientServices* services = m_memory->MAPI_cs()) {
            // The manager's port list is refreshed before any list is filled from it, and the
            // memory then applies its ports against the refreshed list.
            services->preparePortRefresh();
            m_ports->refresh();
            m_memory->MAPI_applyMidiPorts();
        }
    }

    m_arrowRight = QPixmap(QStringLiteral(":/img/hurv_nsw_set_icon_r.png"));
    m_arrowLeft = QPixmap(QStringLiteral(":/img/hurv_nsw_set_icon_l.png"));
    // Every entry must point at a pixmap before the signals below are connected, because
    // setItemOnOff() dereferences it without a test.
    for (const QPixmap*& arrow : m_arrows)
        arrow = &m_arrowRight;

    connect(btnUsbDetail, &QAbstractButton::toggled, this, &SetupUpper::updatePortType);
    connect(btnMaster, &QAbstractButton::toggled, this, &SetupUpper::setMasterOnOff);
    connect(btnCurrent, &QAbstractButton::toggled, this, &SetupUpper::setCurrentOnOff);
    connect(btnVoice, &QAbstractButton::toggled, this, &SetupUpper::setVoiceOnOff);
    // Only the PC button of each pair is connected. Choosing the instrument button acts through
    // the PC button losing its check, which arrives here as toggled(false).
    connect(btnMasterPC, &QAbstractButton::toggled, this, &SetupUpper::setMasterDirection);
    connect(btnCurrentPC, &QAbstractButton::toggled, this, &SetupUpper::setCurrentDirection);
    connect(btnVoicePC, &QAbstractButton::toggled, this, &SetupUpper::setVoiceDirection);
    connect(btnMasterToggle, &QAbstractButton::pressed, this, &SetupUpper::toggleMasterDirection);
    connect(btnCurrentToggle, &QAbstractButton::pressed, this, &SetupUpper::toggleCurrentDirection);
    connect(btnVoiceToggle, &QAbstractButton::pressed, this, &SetupUpper::toggleVoiceDirection);

    // The port 1 input is offered to the standalone editor alone. In a host its list stays hidden
    // and is neither loaded nor saved.
    if (m_standalone)
        connect(lstInpPort1, &QAbstractSlider::valueChanged, this, &SetupUpper::dataPortChanged);
    else
        lstInpPort1->hide();
    if (m_hostMode == kVstHost)
        lstUSBPort->move(lstUSBPort->x(), 76);
    for (CVPopup* list : {lstUSBPort, lstInpPort4, lstOutPort1, lstOutPort4})
        connect(list, &QAbstractSlider::valueChanged, this, &SetupUpper::dataPortChanged);
    if (m_hostMode == kVstHost) {
        setupUpperBackground->setBackgroundPixmap(QPixmap(QStringLiteral(":/img/hurv_vst_bak_set_and_sync.png")));
        usbBackground->setBackgroundPixmap(QPixmap(QStringLiteral(":/img/hurv_vst_bak_usb.png")));
        usbDetailBackground->setBackgroundPixmap(QPixmap(QStringLiteral(":/img/hurv_vst_bak_usb_detail.png")));
    }

    btnUsbDetail->setChecked(false);
    // These clicks come after the connections, so the direction slots run and set texts and arrows
    // to match the buttons.
    btnMasterPC->click();
    btnCurrentPC->click();
    btnVoicePC->click();
    lblMessage1->hide();
    lblMessage2->hide();
    stackPortTypeBackground->setCurrentIndex(btnUsbDetail->isChecked() ? kDetailPage : kUsbPage);
    // Brings the messages and the enabled state in line with the still unloaded lists.
    runQuietly(&SetupUpper::dataPortChanged);
}

SetupUpper::~SetupUpper() = default;

IPrefsQuery* SetupUpper::prefs() const
{
    // Null without a memory, so a non-null result also proves that m_memory is set;
    // savePreferences() relies on this.
    return m_memory != nullptr ? m_memory->MAPI_prefs() : nullptr;
}

void SetupUpper::runQuietly(void (SetupUpper::*operation)())
{
    // The earlier state is put back instead of plain true, so a call made while updates are
    // already off does not switch them on too soon. The several changes of the operation then show
    // as one repaint.
    const bool enabled = updatesEnabled();
    setUpdatesEnabled(false);
    (this->*operation)();
    setUpdatesEnabled(enabled);
}

// --- the synchronisation items ---------------------------------------------------------------

void SetupUpper::setItemOnOff(const Item& entry, bool isOn)
{
    // The item's number is its distance from the table's first entry: the voice entry gives 2. So
    // entry must be a reference obtained from item(); the address of a copy would yield a
    // meaningless index.
    const int index = static_cast<int>(&entry - &item(0));
    (this->*entry.arrowLabel)->setBackgroundPixmap(subImage(*m_arrows[index], isOn ? 1 : 0, 2));
    (this->*entry.pc)->update();
    (this->*entry.toggle)->update();
    (this->*entry.instrument)->update();
}

void SetupUpper::setItemDirection(const Item& entry, bool isPC)
{
    const int index = static_cast<int>(&entry - &item(0));
    // The arrow has to be chosen before setItemOnOff() runs, since that draws from m_arrows.
    // Passing the present on/off state redraws the new arrow without changing whether the item is
    // on.
    m_arrows[index] = isPC ? &m_arrowLeft : &m_arrowRight;
    (this->*entry.text)->setText(isPC ? kToPc : kToInstrument);
    setItemOnOff(entry, (this->*entry.onOff)->isChecked());
}

void SetupUpper::toggleItemDirection(const Item& entry)
{
    // Clicks the other button instead of changing the texts here, so the toggle button takes the
    // same path through toggled() as a direct choice.
    if ((this->*entry.pc)->isChecked())
        (this->*entry.instrument)->click();
    else
        (this->*entry.pc)->click();
}

// The toggled signal carries just the state, not the item, so each item has its own small slots
// that add its table index.
void SetupUpper::setMasterOnOff(bool isOn)
{
    setItemOnOff(item(0), isOn);
}

void SetupUpper::setCurrentOnOff(bool isOn)
{
    setItemOnOff(item(1), isOn);
}

void SetupUpper::setVoiceOnOff(bool isOn)
{
    setItemOnOff(item(2), isOn);
}

void SetupUpper::setMasterDirection(bool isPC)
{
    setItemDirection(item(0), isPC);
}

void SetupUpper::setCurrentDirection(bool isPC)
{
    setItemDirection(item(1), isPC);
}

void SetupUpper::setVoiceDirection(bool isPC)
{
    setItemDirection(item(2), isPC);
}

void SetupUpper::toggleMasterDirection()
{
    toggleItemDirection(item(0));
}

void SetupUpper::toggleCurrentDirection()
{
    toggleItemDirection(item(1));
}

void SetupUpper::toggleVoiceDirection()
{
    toggleItemDirection(item(2));
}

// --- the ports -------------------------------------------------------------------------------

void SetupUpper::updatePortType()
{
    // The page decides which lists count, so the port state is worked out again after every
    // switch, even though no list value has changed.
    stackPortTypeBackground->setCurrentIndex(btnUsbDetail->isChecked() ? kDetailPage : kUsbPage);
    runQuietly(&SetupUpper::dataPortChanged);
}

void SetupUpper::portChanged(CVPopup* pVPopup)
{
    if (pVPopup == nullptr)
        return;
    // Colours the list by the entry it shows now: yellow for one with an exclamation mark,
    // otherwise the normal list colour.
    pVPopup->setForegroundColor(currentLabel(pVPopup).contains(QLatin1Char('!')) ? kMissingColor : kListColor);
    pVPopup->updateErasePixmap();
    pVPopup->update();
}

void SetupUpper::dataPortChanged()
{
    // Stays false unless the visible page has a usable choice. The first message stands for a
    // marked, absent port and the second for nothing chosen; at most one of them shows.
    bool enable = false;
    if (btnUsbDetail->isChecked()) {
        if (m_standalone)
            portChanged(lstInpPort1);
        // All lists are coloured, but only the two port 4 lists decide about enabling; a marked
        // port 1 entry does not block it.
        for (CVPopup* list : {lstInpPort4, lstOutPort1, lstOutPort4})
            portChanged(list);
        if (currentLabel(lstInpPort4).contains(QLatin1Char('!')) ||
            currentLabel(lstOutPort4).contains(QLatin1Char('!'))) {
            lblMessage1->show();
            lblMessage2->hide();
        } else {
            // Entry 0 counts as no port, and both directions are needed. Input 2 with output 0
            // gives false and shows the second message; input 2 with output 1 gives true and hides
            // both.
            enable = lstInpPort4->value() > 0 && lstOutPort4->value() > 0;
            lblMessage1->hide();
            lblMessage2->setVisible(!enable);
        }
    } else {
        portChanged(lstUSBPort);
        if (isMissing(currentLabel(lstUSBPort))) {
            lblMessage1->show();
            lblMessage2->hide();
        } else {
            enable = lstUSBPort->value() > 0;
            lblMessage1->hide();
            lblMessage2->setVisible(!enable);
        }
    }
    // Listeners hear of real changes only, so moving from one usable port to another emits
    // nothing.
    if (enable != m_portEnable) {
        m_portEnable = enable;
        emit updatePortEnable();
    }
}

void SetupUpper::loadPreferences()
{
    if (IPrefsQuery* preferences = prefs()) {
        const int type = preferences->value(pick(kPortType, kPortTypeStandalone)).toInt();
        // With any other stored type the panel is left as it stands; this return also skips the
        // port lists.
        if (type != 0 && type != 1)
            return;
        // A change here fires updatePortType(), which already switches the page, while the lists
        // still hold their old entries.
        btnUsbDetail->setChecked(type == 1);
        lstDeviceNumber->setValue(preferences->value(kDeviceNumber).toInt());
        const int onPrefs[3] = {kMasterOn, kCurrentOn, kVoiceOn};
        const int pcPrefs[3] = {kMasterPC, kCurrentPC, kVoicePC};
        for (int i = 0; i < 3; ++i) {
            const Item& entry = item(i);
            (this->*entry.onOff)->setChecked(preferences->value(onPrefs[i]).toInt() != 0);
            // Clicking either button sends the direction through the slots, so arrow and text
            // follow the loaded value.
            if (preferences->value(pcPrefs[i]).toInt() != 0)
                (this->*entry.pc)->click();
            else
                (this->*entry.instrument)->click();
        }
        btnAutoStart->setChecked(preferences->value(kAutoStart).toInt() != 0);
    }
    loadPortLists();
    // Called directly because valueChanged is not emitted when a list gets new labels but keeps
    // its value, for example 0 before and after.
    dataPortChanged();
}

void SetupUpper::loadPortLists()
{
    if (prefs() == nullptr || m_ports == nullptr)
        return;
    loadUsbPortList();
    loadDetailPortLists();
}

void SetupUpper::loadUsbPortList()
{
    IPrefsQuery* preferences = prefs();
    QStringList names = m_ports->instrumentNames();
    const QString stored = preferences->value(pick(kUsbName, kUsbNameStandalone)).toString();
    const QString marked = QStringLiteral("! ") + stored;
    // The stored instrument is looked up by its plain name first, then in marked form in case the
    // manager already lists it so. Failing both, it is added at the end: with three names, "!
    // name" becomes entry 3. An empty stored name adds nothing and falls back to entry 0.
    qsizetype index = names.indexOf(stored);
    if (index < 0)
        index = names.indexOf(marked);
    if (index < 0 && !stored.isEmpty()) {
        names.append(marked);
        index = names.size() - 1;
    }
    lstUSBPort->setLabels(names.join(QLatin1Char(';')));
    lstUSBPort->setValue(static_cast<int>(std::max<qsizetype>(index, 0)));
}

void SetupUpper::loadPortList(CVPopup* list, const QStringList& shown, const QString& marked, bool isNull,
                              int resolvedIndex, const QString& storedName)
{
    QStringList names = shown;
    qsizetype index = 0;
    // A null id means no port was stored and selects entry 0. Otherwise a resolved index is taken
    // as it is, and -1 means the port is gone: its marked name is selected, and appended if need
    // be, so that the user sees what is missing.
    if (!isNull) {
        if (resolvedIndex != -1) {
            index = resolvedIndex;
        } else {
            index = names.indexOf(marked);
            if (index < 0 && !storedName.isEmpty()) {
                names.append(marked);
                index = names.size() - 1;
            }
            index = std::max<qsizetype>(index, 0);
        }
    }
    // The labels go in before the value, which is an index into them.
    list->setLabels(names.join(QLatin1Char(';')));
    list->setValue(static_cast<int>(index));
}

void SetupUpper::loadDetailPortLists()
{
    IPrefsQuery* preferences = prefs();
    // A driver-port list: stored id and name, direction.
    const auto loadDriver = [&](CVPopup* list, int idNumber, int nameNumber, bool output) {
        const QUuid id = QUuid::fromString(preferences->value(idNumber).toString());
        const QString name = preferences->value(nameNumber).toString();
        int resolved = -1;
        if (!id.isNull()) {
            // Takes two steps: the stored id and name are resolved to a present port, then that
            // port is sought among the primary ones. If either fails, resolved stays or becomes -1
            // and the entry is shown as missing.
            const QUuid found = m_ports->resolvePortId(id, name, output);
            if (!found.isNull())
                resolved = m_ports->indexOfPrimaryPort(found, output);
        }
        loadPortList(list, m_ports->primaryPortDisplayNames(output), QStringLiteral("! ") + m_ports->displayName(name),
                     id.isNull(), resolved, name);
    };
    if (m_standalone)
        loadDriver(lstInpPort1, kPort1InId, kPort1InName, false);
    loadDriver(lstInpPort4, pick(kPort4InId, kPort4InIdStandalone), pick(kPort4InName, kPort4InNameStandalone), false);
    if (m_standalone) {
        loadDriver(lstOutPort1, kPort1OutId, kPort1OutName, true);
    } else {
        // In a host, output 1 is a host port. Its id is a plain string, not a QUuid, so it has its
        // own lookup and counts as unset when empty.
        const QString id = preferences->value(kHostPort1OutId).toString();
        const QString name = preferences->value(kHostPort1OutName).toString();
        int resolved = -1;
        if (!id.isEmpty()) {
            const QString found = m_ports->resolveHostPortId(id, name);
            if (!found.isEmpty())
                resolved = m_ports->indexOfPrimaryHostPort(found);
        }
        loadPortList(lstOutPort1, m_ports->primaryHostPortDisplayNames(),
                     QStringLiteral("! ") + m_ports->displayName(name), id.isEmpty(), resolved, name);
    }
    loadDriver(lstOutPort4, pick(kPort4OutId, kPort4OutIdStandalone), pick(kPort4OutName, kPort4OutNameStandalone),
               true);
}

bool SetupUpper::savePreferences()
{
    if (IPrefsQuery* preferences = prefs()) {
        const int inNumber = pick(kPort4InId, kPort4InIdStandalone);
        const int outNumber = pick(kPort4OutId, kPort4OutIdStandalone);
        // Read before anything is stored, so that the comparison below can tell whether the port 4
        // ids really changed.
        const QString inBefore = preferences->value(inNumber).toString();
        const QString outBefore = preferences->value(outNumber).toString();

        preferences->setValue(pick(kPortType, kPortTypeStandalone), btnUsbDetail->isChecked() ? 1 : 0);
        preferences->setValue(kDeviceNumber, lstDeviceNumber->value());
        preferences->setValue(kCurrentOn, btnCurrent->isChecked());
        preferences->setValue(kCurrentPC, btnCurrentPC->isChecked());
        preferences->setValue(kVoiceOn, btnVoice->isChecked());
        preferences->setValue(kVoicePC, btnVoicePC->isChecked());
        preferences->setValue(kAutoStart, btnAutoStart->isChecked());
        preferences->setValue(kMasterOn, btnMaster->isChecked());
        preferences->setValue(kMasterPC, btnMasterPC->isChecked());
        // Without a port manager the items and the port type are still stored, but the port
        // preferences stay untouched.
        if (m_ports != nullptr) {
            if (btnUsbDetail->isChecked())
                saveDetailPorts();
            else
                saveUsbPorts();
        }

        if (preferences->value(inNumber).toString() != inBefore ||
            preferences->value(outNumber).toString() != outBefore) {
            // The editor port changed: the editor is offline until the
            // instrument answers on the new one.
            m_memory->MAPI_setIndParam(kEditorStateBlock, kOnlineParam, 0, 0, m_memory->MAPI_dirtyAllFlags(nullptr),
                                       IMemAPI::ePostNotify);
        }
    }
    // The ports are applied even when nothing was stored for lack of preferences. The result is
    // false without a memory or when applying returns a negative number.
    return m_memory != nullptr && m_memory->MAPI_applyMidiPorts() >= 0;
}

void SetupUpper::saveUsbPorts()
{
    IPrefsQuery* preferences = prefs();
    const QString label = currentLabel(lstUSBPort);
    // A marked instrument is absent, so its ports cannot be looked up; the stored name and ids
    // stay and can match again once it is back.
    if (isMissing(label))
        return;
    preferences->setValue(pick(kUsbName, kUsbNameStandalone), label);
    const int k = lstUSBPort->value();
    // The indexes from the instrumentPort calls count in these full lists, not in the primary
    // lists of the detail page; the two must not be mixed.
    const QStringList inputs = m_ports->portNames(false);
    const QStringList outputs = m_ports->portNames(true);
    const auto store = [&](int index, const QStringList& names, bool output, int idNumber, int nameNumber) {
        // An instrument may yield no valid index for a port. That port's earlier id and name are
        // then kept, always as a pair.
        if (index < 0 || index >= names.size())
            return;
        preferences->setValue(idNumber, idText(m_ports->portId(index, output)));
        preferences->setValue(nameNumber, names.at(index));
    };
    if (m_standalone)
        store(m_ports->instrumentPort1In(k), inputs, false, kPort1InId, kPort1InName);
    store(m_ports->instrumentPort4In(k), inputs, false, pick(kPort4InId, kPort4InIdStandalone),
          pick(kPort4InName, kPort4InNameStandalone));
    const int port1Out = m_ports->instrumentPort1Out(k);
    if (m_standalone) {
        store(port1Out, outputs, true, kPort1OutId, kPort1OutName);
    } else {
        const QStringList hostNames = m_ports->hostPortNames();
        // The same range rule as in store, written out because host ports have string ids and
        // their own name list.
        if (port1Out >= 0 && port1Out < hostNames.size()) {
            preferences->setValue(kHostPort1OutId, m_ports->hostPortId(port1Out));
            preferences->setValue(kHostPort1OutName, hostNames.at(port1Out));
        }
    }
    store(m_ports->instrumentPort4Out(k), outputs, true, pick(kPort4OutId, kPort4OutIdStandalone),
          pick(kPort4OutName, kPort4OutNameStandalone));
}

void SetupUpper::saveDetailPorts()
{
    IPrefsQuery* preferences = prefs();
    const auto store = [&](CVPopup* list, bool output, int idNumber, int nameNumber) {
        // These are the plain names, while the list shows the display names. The index fits both
        // only as long as the manager returns the two in the same order. With three names, a
        // marked entry has index 3 and fails the test below.
        const QStringList names = m_ports->primaryPortNames(output);
        const int index = list->value();
        // A marked entry lies behind the list: its earlier preferences stay.
        if (index < 0 || index >= names.size())
            return;
        preferences->setValue(idNumber, idText(m_ports->primaryPortId(index, output)));
        preferences->setValue(nameNumber, names.at(index));
    };
    if (m_standalone)
        store(lstInpPort1, false, kPort1InId, kPort1InName);
    store(lstInpPort4, false, pick(kPort4InId, kPort4InIdStandalone), pick(kPort4InName, kPort4InNameStandalone));
    if (m_standalone) {
        store(lstOutPort1, true, kPort1OutId, kPort1OutName);
    } else {
        const QStringList hostNames = m_ports->primaryHostPortNames();
        const int index = lstOutPort1->value();
        // A marked host port also lies past the last name and is skipped, so its stored id and
        // name survive an OK.
        if (index >= 0 && index < hostNames.size()) {
            preferences->setValue(kHostPort1OutId, m_ports->primaryHostPortId(index));
            preferences->setValue(kHostPort1OutName, hostNames.at(index));
        }
    }
    store(lstOutPort4, true, pick(kPort4OutId, kPort4OutIdStandalone), pick(kPort4OutName, kPort4OutNameStandalone));
}
