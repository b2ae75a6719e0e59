/*
 * Turns the stored port preferences into open MIDI port pairs and host audio inputs, and keeps the
 * process-wide lists of ports in use and promised in step with what this document holds.
 * chooseInstrumentPorts writes a free instrument into the preferences and promises its ports;
 * applyMidiPorts then resolves what is stored, opens it and records what opened, so
 * rescanMidiPorts calls them in that order. releaseMidiPorts takes this document's entries out
 * again and wakes the first waiting document. The lists may hold the same port several times, so a
 * port counts as foreign only when its total exceeds this document's own share.
 * MAPI_loadDataStream restores preferences and document as one step and puts the old preferences
 * back when the document part fails.
 */
#include "core/constants/CorePatterns.h"
#include "core/constants/ProcessObjects.h"
#include "core/memory/InsideValues.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/N4VQObject.h"
#include "core/midi/MidiPortNameManager.h"
#include "platform/memapi/IPrefsQuery.h"
#include "transport/MIDIPortAccessor.h"

#include <QBuffer>
#include <QDataStream>
#include <QMutexLocker>
#include <QRegularExpression>

#include <algorithm>
#include <array>

// Turning the port preferences into open port pairs, the automatic choice of
// the instrument's ports, their release, and the host's audio inputs.
//
// The process-wide bookkeeping (N4VCore::portBookkeeping) keeps two
// documents of one process from sharing a port. Its mutex is always taken
// after the memory's own, and nothing waits under either.

using namespace N4VMemory::Inside;

namespace {

// Preference numbers. Stand-alone host (host kind 1) | other hosts.
constexpr int kDeviceNumberPref = 0;
constexpr int kHostListEntryPref = 12;
// Pairs like this one are indexed by host: element 0 serves the other hosts, element 1 the
// stand-alone host, so stand-alone reads 573.
constexpr int kNormalChoicePref[2] = {521, 573};
constexpr int kHostPortNamePref = 558;
constexpr int kHostPortName2Pref = 559;
constexpr int kHostPortName2OtherPref = 535;
// Direction is 0 for input and 1 for output, so the input's identity is at 569 and the output's at
// 570.
constexpr int kNormalUuidPref = 569;           // + direction
constexpr int kNormalNamePref = 571;           // + direction
constexpr int kNormalUuid2Pref = 582;          // + direction
constexpr int kNormalName2Pref = 584;          // + direction
constexpr int kEditorUuidPref[2] = {522, 574}; // + direction
constexpr int kEditorNamePref[2] = {524, 576}; // + direction
constexpr int kChosenEntryPref[2] = {526, 578};
constexpr int kAudioInputFirstPref = 542;
constexpr int kAudioInputsInUse = 4;
// Only 542 to 545 are read and written as inputs in use; hostAudioInputsConfigured searches the
// whole range up to this number.
constexpr int kAudioInputLastPref = 557;
// This value of the choice preference selects the second set of numbers (582 and 584, or 559 and
// 535); any other value selects the first set.
constexpr int kChoiceByNames = 2;

constexpr std::int16_t kSystemBlock = 1;
constexpr std::int16_t kDeviceNumberParam = 22;

const QString& notAssigned()
{
    static const QString text = QStringLiteral("Not Assigned");
    return text;
}

// Missing or malformed text gives a null QUuid, which the code below treats as no port.
QUuid uuidPreference(const IPrefsQuery& prefs, int number)
{
    return QUuid::fromString(prefs.value(number).toString());
}

// Without a bar lastIndexOf gives -1, so the whole text comes back; "a|b" gives "b" and "a|" gives
// an empty text.
QString afterLastBar(const QString& text)
{
    return text.mid(text.lastIndexOf(u'|') + 1);
}

// The four identifiers of 542 to 545 as the host list knows them: a stored
// identifier that the list does not hold becomes empty.
std::array<QByteArray, kAudioInputsInUse> configuredAudioInputs(const IPrefsQuery& prefs, const HostPortList& list)
{
    // Slot k always belongs to preference 542 + k, so an empty preference leaves a gap instead of
    // moving the later inputs up.
    std::array<QByteArray, kAudioInputsInUse> ids;
    for (int k = 0; k < kAudioInputsInUse; ++k) {
        const QString text = prefs.value(kAudioInputFirstPref + k).toString();
        if (text.isEmpty())
            continue;
        // The list's own identifier is kept, not the stored text, because the match may rest on
        // the tail after the last bar alone.
        if (const HostPortEntry* found = N4VIMemAPI::findHostAudioInput(list, text))
            ids[std::size_t(k)] = found->identifier;
    }
    return ids;
}

} // namespace

// --- process-wide bookkeeping ----------------------------------------------------

namespace {

// A port is taken when some other document has it open or was promised it.
bool portTaken(const N4VCore::PortBookkeeping& book, const QUuid& id, const QList<QUuid>& own,
               const QList<QUuid>& ownPromised)
{
    if (id.isNull())
        return false;
    // Example: a port listed twice in the book and once in this document's own list leaves 1, so
    // another document has it; listed once in both leaves 0.
    const qsizetype inUse = book.portsInUse.count(id) - own.count(id);
    const qsizetype promised = book.portsPromised.count(id) - ownPromised.count(id);
    return inUse > 0 || promised > 0;
}

// A port of that device name is open in some other document.
bool deviceNameTaken(const N4VCore::PortBookkeeping& book, const QString& name, const QString (&own)[4])
{
    if (name.isEmpty())
        return false;
    // Input and output names share one list. A device held here in both directions counts twice in
    // the book and twice in own, so the difference is 0 unless another document holds it too.
    const qsizetype mine = std::count(std::begin(own), std::end(own), name);
    return book.deviceNamesInUse.count(name) - mine > 0;
}

bool hostNameTaken(const N4VCore::PortBookkeeping& book, const QString& name, const QString& own,
                   const QString& ownPromised)
{
    if (name.isEmpty())
        return false;
    // A document has at most one host name in use and one promised, so its own share of each list
    // is 0 or 1.
    const qsizetype inUse = book.hostNamesInUse.count(name) - (own == name ? 1 : 0);
    const qsizetype promised = book.hostNamesPromised.count(name) - (ownPromised == name ? 1 : 0);
    return inUse > 0 || promised > 0;
}

} // namespace

QUuid N4VIMemAPI::portIdentity(int which) const
{
    QMutexLocker lock(&memoryMutex());
    // Slots 0 and 1 are the normal pair's input and output, 2 and 3 the editor pair's (pair * 2 +
    // direction). Any other index gives a null identity.
    return which >= 0 && which < 4 ? m_portIds[which] : QUuid();
}

QString N4VIMemAPI::hostSidePortName() const
{
    QMutexLocker lock(&memoryMutex());
    return m_hostPortName;
}

// Replaces the records of one pair. The old entries leave the book before the new ones enter, so
// recording the same port again does not raise its count. Null identities just clear the slots.
void N4VIMemAPI::recordPortPair(int pair, const QUuid& input, const QUuid& output, const QString names[2])
{
    QMutexLocker lock(&N4VCore::portBookkeepingMutex());
    N4VCore::PortBookkeeping& book = N4VCore::portBookkeeping();
    const QUuid ids[2] = {input, output};
    for (int d = 0; d < 2; ++d) {
        QUuid& slot = m_portIds[pair * 2 + d];
        QString& device = m_portDevices[pair * 2 + d];
        if (!slot.isNull()) {
            book.portsInUse.removeOne(slot);
            m_ownPortsInUse.removeOne(slot);
        }
        if (!device.isEmpty())
            book.deviceNamesInUse.removeOne(device);
        slot = ids[d];
        // A name is booked only together with an open port; chooseInstrumentPorts relies on this
        // when it looks for an empty book.
        device = slot.isNull() ? QString() : names[d];
        if (!device.isEmpty())
            book.deviceNamesInUse.append(device);
        if (slot.isNull())
            continue;
        book.portsInUse.append(slot);
        m_ownPortsInUse.append(slot);
        // Opening a port redeems its promise. The book's entry goes only if this document had
        // promised the port, so a promise made by another document survives.
        if (m_ownPortsPromised.removeOne(slot))
            book.portsPromised.removeOne(slot);
    }
}

void N4VIMemAPI::recordHostPortName(const QString& name)
{
    QMutexLocker lock(&N4VCore::portBookkeepingMutex());
    N4VCore::PortBookkeeping& book = N4VCore::portBookkeeping();
    if (!m_hostPortName.isEmpty())
        book.hostNamesInUse.removeOne(m_hostPortName);
    m_hostPortName = name;
    if (name.isEmpty())
        return;
    book.hostNamesInUse.append(name);
    // Only the promise of this very name is redeemed; a promise of another name stays until the
    // next choice or the release.
    if (m_hostPortNamePromised == name) {
        book.hostNamesPromised.removeOne(name);
        m_hostPortNamePromised.clear();
    }
}

void N4VIMemAPI::leaveWaitingQueue()
{
    QMutexLocker lock(&N4VCore::portBookkeepingMutex());
    N4VCore::portBookkeeping().waitingDocuments.removeAll(this);
}

const HostPortEntry* N4VIMemAPI::findHostAudioInput(const HostPortList& list, const QString& identifier)
{
    // Exact matches go first over the whole list, so an earlier entry that merely shares the tail
    // cannot win over the right one. The result points into the list and is valid only while the
    // list is unchanged.
    for (const HostPortEntry& entry : list)
        if (QString::fromLocal8Bit(entry.identifier) == identifier)
            return &entry;
    // Second try by the tail: a stored "x|In 1" finds the entry "y|In 1". An empty tail would
    // match unrelated entries that end in a bar, so it finds nothing.
    const QString tail = afterLastBar(identifier);
    if (tail.isEmpty())
        return nullptr;
    for (const HostPortEntry& entry : list)
        if (afterLastBar(QString::fromLocal8Bit(entry.identifier)) == tail)
            return &entry;
    return nullptr;
}

// --- opening what the preferences name ----------------------------------------------

QUuid N4VIMemAPI::resolvePort(const QUuid& stored, const QString& name, bool output)
{
    CMidiPortNameManager* manager = portNameManager();
    const QUuid found = manager != nullptr ? manager->resolvePortId(stored, name, output) : QUuid();
    // Without a better match the stored identity stays, so the callers, which write back only a
    // changed identity, leave the preference alone.
    return found.isNull() ? stored : found;
}

QString N4VIMemAPI::listedDeviceName(const QUuid& id, bool output)
{
    if (id.isNull())
        return {};
    // Every accessor of the process gives a port the same identity.
    for (int which = 0; which < 2; ++which) {
        // The first proxy that is an accessor decides, even when it does not know the port; the
        // second is asked only if the cast fails, as it does for a null proxy.
        auto* accessor = dynamic_cast<IMIDIPortAccessor*>(MAPI_getMIDIProxy(which));
        if (accessor == nullptr)
            continue;
        const QString key = accessor->portName(id);
        if (key == UniIMIDIPortAccessor::unknownPortName())
            return {};
        QString name = UniIMIDIPortAccessor::deviceNameOfKey(key);
        // The name comes back without its direction mark, so it can be compared as a plain device
        // name.
        name.remove(output ? QStringLiteral("<[Out]>") : QStringLiteral("<[Inp]>"), Qt::CaseSensitive);
        return name;
    }
    return {};
}

bool N4VIMemAPI::portTakenElsewhere(const QUuid& id, bool output)
{
    // Looked up before the bookkeeping lock, because MAPI_getMIDIProxy takes the memory's mutex,
    // which has to come first. Under applyMidiPorts this thread already holds both, so both
    // mutexes must be recursive.
    const QString name = listedDeviceName(id, output);
    QMutexLocker lock(&N4VCore::portBookkeepingMutex());
    const N4VCore::PortBookkeeping& book = N4VCore::portBookkeeping();
    return portTaken(book, id, m_ownPortsInUse, m_ownPortsPromised) || deviceNameTaken(book, name, m_portDevices);
}

bool N4VIMemAPI::openPortPair(TMIDIProxyInOut* proxy, int pair, const QUuid& input, const QUuid& output)
{
    const bool wanted = !input.isNull() || !output.isNull();
    const bool opened = proxy->openPorts(input, output);
    // What the proxy reports as open is recorded, not what was asked for, so a pair of which one
    // direction opened is booked with that direction only.
    const QUuid open[2] = {proxy->portIdentity(0), proxy->portIdentity(1)};
    const QString names[2] = {listedDeviceName(open[0], false), listedDeviceName(open[1], true)};
    recordPortPair(pair, open[0], open[1], names);
    // Asking for no port at all counts as success whatever openPorts answers: an unconfigured pair
    // is not an error.
    return opened || !wanted;
}

// With exclusive set, ports that another document has or was promised are left out; without it
// they are opened all the same. A failure in one part does not stop the others, it only turns the
// result into E_FAIL.
std::int32_t N4VIMemAPI::applyMidiPorts(bool exclusive)
{
    IPrefsQuery* prefs = MAPI_prefs();
    if (prefs == nullptr)
        return E_FAIL;
    QMutexLocker lock(&memoryMutex());
    const bool standAlone = hostKind() == 1;
    const int host = standAlone ? 1 : 0;
    bool complete = true;

    if (standAlone) {
        if (TMIDIProxyInOut* normal = MAPI_getMIDIProxy(0)) {
            // The test of the other documents' ports and the record of what
            // opened are one step, so two documents never both take a port.
            QMutexLocker global(&N4VCore::portBookkeepingMutex());
            const bool byNames = prefs->value(kNormalChoicePref[1]).toInt() == kChoiceByNames;
            QUuid ids[2];
            for (int d = 0; d < 2; ++d) {
                const QUuid current = prefs->portIdentity(d);
                const QString name = prefs->value((byNames ? kNormalName2Pref : kNormalNamePref) + d).toString();
                const QUuid found = resolvePort(current, name, d == 1);
                // A port found again under a new identity is written back to the set it was read
                // from, so that the preference names the current port.
                if (found != current)
                    prefs->setValue((byNames ? kNormalUuid2Pref : kNormalUuidPref) + d, found.toString());
                ids[d] = exclusive && portTakenElsewhere(found, d == 1) ? QUuid() : found;
                // A direction counts as missing only if something was configured for it. With a
                // stored name and no port found the result is incomplete; with neither identity
                // nor name it is not.
                complete &= !(ids[d].isNull() && (!current.isNull() || !name.isEmpty()));
            }
            complete &= openPortPair(normal, 0, ids[0], ids[1]);
        }
    } else {
        // For other hosts only one host port is stored: its name at 559 and entry at 535 when
        // chosen by names, else 558 and 12.
        const bool byNames = prefs->value(kNormalChoicePref[0]).toInt() == kChoiceByNames;
        const int namePref = byNames ? kHostPortName2Pref : kHostPortNamePref;
        const int idPref = byNames ? kHostPortName2OtherPref : kHostListEntryPref;
        QString stored = prefs->value(namePref).toString();
        // The host port of the stored entry, else the first of the stored
        // name, by its name as the host lists it now.
        QString resolved;
        if (CMidiPortNameManager* manager = portNameManager()) {
            const int index =
                manager->indexOfHostPort(manager->resolveHostPortId(prefs->value(idPref).toString(), stored));
            const QStringList names = manager->hostPortNames();
            // Index 0 is treated like a miss: resolved stays empty and the stored name is used.
            if (index > 0 && index < names.size())
                resolved = names[index];
        }
        // An empty result must not overwrite the stored name, or a port that is absent for now
        // would be forgotten.
        if (!resolved.isEmpty() && resolved != stored) {
            stored = resolved;
            prefs->setValue(namePref, stored);
        }
        // A port another document has stays stored, but is not taken.
        QMutexLocker global(&N4VCore::portBookkeepingMutex());
        const bool taken =
            exclusive && hostNameTaken(N4VCore::portBookkeeping(), stored, m_hostPortName, m_hostPortNamePromised);
        complete &= !taken;
        const QString used = taken ? QString() : stored;
        // The converted bytes live only until this call returns. A taken port is passed on as an
        // empty name.
        setHostMidiPort(used.toLocal8Bit().constData());
        recordHostPortName(used);
    }

    // The editor pair is opened for every host kind; host only picks its preferences, from 522 or
    // from 574 on.
    if (TMIDIProxyInOut* editor = MAPI_getMIDIProxy(1)) {
        QMutexLocker global(&N4VCore::portBookkeepingMutex());
        QUuid ids[2];
        for (int d = 0; d < 2; ++d) {
            const QUuid current = uuidPreference(*prefs, kEditorUuidPref[host] + d);
            const QString name = prefs->value(kEditorNamePref[host] + d).toString();
            const QUuid found = resolvePort(current, name, d == 1);
            if (found != current)
                prefs->setValue(kEditorUuidPref[host] + d, found.toString());
            ids[d] = exclusive && portTakenElsewhere(found, d == 1) ? QUuid() : found;
            complete &= !(ids[d].isNull() && (!current.isNull() || !name.isEmpty()));
        }
        complete &= openPortPair(editor, 1, ids[0], ids[1]);
    }
    // Asked only after both pairs have been recorded, since the answer decides whether
    // releaseMidiPorts of another document may wake this one.
    if (portsAssigned())
        leaveWaitingQueue();
    else
        registerAwaitingPorts();

    MAPI_setIndParam(kSystemBlock, kDeviceNumberParam, 0, prefs->value(kDeviceNumberPref).toInt(),
                     MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    // What could be opened is open; a configured pair that did not open is
    // reported.
    return complete ? 0 : E_FAIL;
}

// --- the automatic choice --------------------------------------------------------------

bool N4VIMemAPI::chooseInstrumentPorts()
{
    QMutexLocker lock(&memoryMutex());
    CMidiPortNameManager* manager = portNameManager();
    // The refresh comes before everything that reads the manager, so that the names and the
    // indices used below belong to the same port list.
    if (manager != nullptr)
        manager->refresh();
    IPrefsQuery* prefs = MAPI_prefs();
    if (prefs == nullptr)
        return false;
    const bool standAlone = hostKind() == 1;
    const int host = standAlone ? 1 : 0;

    // Held until the promises are entered: test and promise are one step, so two documents cannot
    // choose the same instrument.
    QMutexLocker global(&N4VCore::portBookkeepingMutex());
    N4VCore::PortBookkeeping& book = N4VCore::portBookkeeping();
    // Device names need no test here, as recordPortPair books them only along with a port. This
    // document's own ports count too, so once it holds one the stored choice no longer ends the
    // search.
    const bool nothingTaken = book.portsInUse.isEmpty() && book.portsPromised.isEmpty() &&
                              book.hostNamesInUse.isEmpty() && book.hostNamesPromised.isEmpty();
    if (nothingTaken && portSettingsPresent()) {
        // The stored choice stands, unless a fresh, unedited document finds
        // its configured ports gone.
        auto* facade = qobject_cast<N4VQObject*>(qObject());
        const bool fresh =
            facade != nullptr && facade->isNewDocument() && MAPI_getIndParam(kEditFlagBlock, kEditFlagAll, 0) == 0;
        if (!fresh || configuredPortsAvailable())
            return false;
    }
    if (manager == nullptr)
        return false;

    const QStringList candidates = manager->instrumentNames();
    const QStringList inputs = manager->portNames(false);
    const QStringList outputs = manager->portNames(true);
    const QStringList hostPorts = manager->hostPortNames();
    const auto within = [](const QStringList& list, int index) { return index >= 0 && index < list.size(); };
    // Anchored, so the whole name has to match; a name that merely contains the pattern remains a
    // candidate.
    static const QRegularExpression unchosen(
        QRegularExpression::anchoredPattern(N4VCore::unchosenPortPattern().pattern()));

    for (int i = 0; i < candidates.size(); ++i) {
        const QString& candidate = candidates[i];
        if (candidate == notAssigned() || unchosen.match(candidate).hasMatch())
            continue;
        const int normalIn = manager->instrumentPort1In(i);
        const int editorIn = manager->instrumentPort4In(i);
        // An index into outputs for the stand-alone host but into hostPorts for the others, hence
        // the two different range checks below.
        const int normalOut = manager->instrumentPort1Out(i);
        const int editorOut = manager->instrumentPort4Out(i);
        if (!within(inputs, editorIn) || !within(outputs, editorOut))
            continue;
        if (standAlone ? !within(inputs, normalIn) || !within(outputs, normalOut) : !within(hostPorts, normalOut))
            continue;
        const QUuid editorIds[2] = {manager->portId(editorIn, false), manager->portId(editorOut, true)};
        // These stay null for other hosts; portTaken answers false for a null identity and the
        // promise loop skips it.
        QUuid normalIds[2];
        QString hostId;
        QString hostName;
        if (standAlone) {
            normalIds[0] = manager->portId(normalIn, false);
            normalIds[1] = manager->portId(normalOut, true);
        } else {
            hostId = manager->hostPortId(normalOut);
            hostName = hostPorts[normalOut];
        }
        bool taken = false;
        for (const QUuid& id : {editorIds[0], editorIds[1], normalIds[0], normalIds[1]})
            taken |= portTaken(book, id, m_ownPortsInUse, m_ownPortsPromised);
        // The names are compared as well as the identities, so a device open elsewhere is refused
        // even if its identity differs.
        taken |= deviceNameTaken(book, inputs[editorIn], m_portDevices) ||
                 deviceNameTaken(book, outputs[editorOut], m_portDevices);
        if (standAlone)
            taken |= deviceNameTaken(book, inputs[normalIn], m_portDevices) ||
                     deviceNameTaken(book, outputs[normalOut], m_portDevices);
        if (!standAlone)
            taken |= hostNameTaken(book, hostName, m_hostPortName, m_hostPortNamePromised);
        if (taken)
            continue;

        // Anything but kChoiceByNames makes applyMidiPorts read the first set of preferences,
        // which is the one written here.
        prefs->setValue(kNormalChoicePref[host], 0);
        if (standAlone) {
            for (int d = 0; d < 2; ++d) {
                prefs->setValue(kNormalUuidPref + d, normalIds[d].toString());
                prefs->setValue(kNormalNamePref + d, (d == 0 ? inputs[normalIn] : outputs[normalOut]));
            }
        } else {
            prefs->setValue(kHostListEntryPref, hostId);
            prefs->setValue(kHostPortNamePref, hostName);
        }
        prefs->setValue(kEditorUuidPref[host], editorIds[0].toString());
        prefs->setValue(kEditorNamePref[host], inputs[editorIn]);
        prefs->setValue(kEditorUuidPref[host] + 1, editorIds[1].toString());
        prefs->setValue(kEditorNamePref[host] + 1, outputs[editorOut]);
        prefs->setValue(kChosenEntryPref[host], candidate);

        // Promised until this document opens them.
        for (const QUuid& id : m_ownPortsPromised)
            book.portsPromised.removeOne(id);
        // Earlier promises are withdrawn before the new ones are made, so repeated choices do not
        // pile up in the book.
        m_ownPortsPromised.clear();
        if (!m_hostPortNamePromised.isEmpty())
            book.hostNamesPromised.removeOne(m_hostPortNamePromised);
        m_hostPortNamePromised.clear();
        for (const QUuid& id : {editorIds[0], editorIds[1], normalIds[0], normalIds[1]}) {
            if (id.isNull())
                continue;
            book.portsPromised.append(id);
            m_ownPortsPromised.append(id);
        }
        if (!standAlone && !hostName.isEmpty()) {
            book.hostNamesPromised.append(hostName);
            m_hostPortNamePromised = hostName;
        }
        return true;
    }
    // False means either that the stored choice stands or that no free instrument was found; the
    // preferences are untouched in both cases.
    return false;
}

// --- release and re-scan ------------------------------------------------------------------

void N4VIMemAPI::releaseMidiPorts()
{
    QMutexLocker lock(&memoryMutex());
    N4VIMemAPI* next = nullptr;
    {
        QMutexLocker global(&N4VCore::portBookkeepingMutex());
        N4VCore::PortBookkeeping& book = N4VCore::portBookkeeping();
        // One entry is removed per own port, not all equal ones, because another document may have
        // the same port open. Only records are cleared here; no proxy is closed.
        for (const QUuid& id : m_ownPortsInUse)
            book.portsInUse.removeOne(id);
        m_ownPortsInUse.clear();
        for (QString& device : m_portDevices) {
            if (!device.isEmpty())
                book.deviceNamesInUse.removeOne(device);
            device.clear();
        }
        // Promises of a document that goes are void.
        for (const QUuid& id : m_ownPortsPromised)
            book.portsPromised.removeOne(id);
        m_ownPortsPromised.clear();
        if (!m_hostPortName.isEmpty())
            book.hostNamesInUse.removeOne(m_hostPortName);
        if (!m_hostPortNamePromised.isEmpty())
            book.hostNamesPromised.removeOne(m_hostPortNamePromised);
        m_hostPortName.clear();
        m_hostPortNamePromised.clear();
        for (QUuid& id : m_portIds)
            id = QUuid();
        // This document leaves the queue first, so it cannot wake itself.
        book.waitingDocuments.removeAll(this);
        // The longest waiting document goes first and is taken off the queue; applyMidiPorts
        // registers it again if it still ends up without ports.
        if (!book.waitingDocuments.isEmpty())
            next = book.waitingDocuments.takeFirst();
        // Asked under the bookkeeping's mutex: the waiting document cannot
        // finish its teardown (which takes it) meanwhile. Its rescan runs
        // after its re-scan delay on the GUI thread, with its facade as
        // context, so a document closed by then gets no call.
        if (next != nullptr)
            next->requestPortRescan();
    }
}

// The automatic run may choose new ports and then opens only free ones; the other run just
// refreshes the lists and opens what is stored, shared or not.
void N4VIMemAPI::rescanMidiPorts(bool automatic)
{
    bool chose = false;
    if (automatic) {
        chose = chooseInstrumentPorts();
    } else {
        QMutexLocker lock(&memoryMutex());
        if (CMidiPortNameManager* manager = portNameManager())
            manager->refresh();
    }
    // The edit flags are cleared only after the choice, because chooseInstrumentPorts reads
    // kEditFlagAll to tell an unedited document.
    const std::uint32_t dirty = MAPI_dirtyAllFlags(nullptr);
    MAPI_setIndParam(kEditFlagBlock, kEditFlagAll, 0, 0, dirty, IMemAPI::ePostNotify);
    MAPI_setIndParam(kEditFlagBlock, kEditFlagMulti, 0, 0, dirty, IMemAPI::ePostNotify);
    // The result is dropped on purpose: the audio inputs below are set even when a port did not
    // open.
    static_cast<void>(applyMidiPorts(automatic));

    IPrefsQuery* prefs = MAPI_prefs();
    if (prefs == nullptr)
        return;
    const HostPortList* list = hostAudioInputList();
    if (list == nullptr)
        return;
    std::array<QByteArray, kAudioInputsInUse> ids = configuredAudioInputs(*prefs, *list);
    bool configured = false;
    // Stored texts count even if the host does not list them now, so an absent input is not
    // replaced by a proposal unless new ports were chosen.
    for (int k = 0; k < kAudioInputsInUse; ++k)
        configured |= !prefs->value(kAudioInputFirstPref + k).toString().isEmpty();
    if (!list->isEmpty() && (!configured || chose)) {
        // The proposal takes its first entry as "no port": that is the
        // sorted list's "Not Assigned", put in front.
        HostPortList sorted;
        sortedHostAudioInputs(&sorted, list);
        // The sorted list ends with "Not Assigned" and so is never empty here: A, B, Not Assigned
        // becomes Not Assigned, A, B.
        sorted.prepend(sorted.takeLast());
        HostPortEntry pairs[4];
        // A negative answer leaves ids and preferences as they were configured.
        if (proposePortPairs(sorted, pairs) >= 0) {
            for (int k = 0; k < kAudioInputsInUse; ++k) {
                const bool none = pairs[k].identifier == sorted.front().identifier;
                ids[std::size_t(k)] = none ? QByteArray() : pairs[k].identifier;
                prefs->setValue(kAudioInputFirstPref + k, QString::fromLocal8Bit(ids[std::size_t(k)]));
            }
        }
    }
    // The pointers refer into ids, which must stay unchanged until the call is over. An empty slot
    // gives an empty text, not a null pointer.
    const char* texts[kAudioInputsInUse];
    for (int k = 0; k < kAudioInputsInUse; ++k)
        texts[k] = ids[std::size_t(k)].constData();
    setHostAudioInputs(texts);
}

// --- host audio inputs ---------------------------------------------------------------------

HostPortList* N4VIMemAPI::sortedHostAudioInputs(HostPortList* out, const HostPortList* inputs)
{
    if (out == nullptr)
        return nullptr;
    *out = inputs != nullptr ? *inputs : HostPortList();
    QList<QString> names;
    names.reserve(out->size());
    for (const HostPortEntry& entry : *out)
        names.append(QString::fromLocal8Bit(entry.name));
    // Neighbours are swapped until a pass changes nothing. Only a result above 0 swaps, so equal
    // names keep the host's order; names has to move along with out, since it holds the decoded
    // names by position.
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (qsizetype i = 0; i + 1 < out->size(); ++i) {
            if (compareInstrumentPortNames(names[i], names[i + 1]) > 0) {
                out->swapItemsAt(i, i + 1);
                names.swapItemsAt(i, i + 1);
                swapped = true;
            }
        }
    }
    // Added after the sort so that it is always last, where rescanMidiPorts takes it from.
    const QByteArray none = notAssigned().toLatin1();
    out->append({none, none});
    return out;
}

bool N4VIMemAPI::hostAudioInputsConfigured()
{
    // Any connected host that is not a legacy one counts as configured, without a look at the
    // preferences.
    if (m_hostConnection != nullptr && !m_hostConnection->isLegacyHost())
        return true;
    const HostPortList* list = hostAudioInputList();
    IPrefsQuery* prefs = MAPI_prefs();
    if (list == nullptr || prefs == nullptr)
        return false;
    for (int number = kAudioInputFirstPref; number <= kAudioInputLastPref; ++number) {
        const QString configured = prefs->value(number).toString();
        if (configured.isEmpty())
            continue;
        // Only the full identifier counts here; the tail match of findHostAudioInput is not used.
        for (const HostPortEntry& entry : *list)
            if (QString::fromLocal8Bit(entry.identifier) == configured)
                return true;
    }
    return false;
}

// --- restoring a saved state ------------------------------------------------------------------

std::int32_t N4VIMemAPI::MAPI_loadDataStream(QDataStream* in)
{
    IPrefsQuery* prefs = MAPI_prefs();
    if (in == nullptr || prefs == nullptr)
        return E_FAIL;
    auto* facade = qobject_cast<N4VQObject*>(qObject());
    setPreventSyncDialog(true);
    // The preferences as they were, so that a damaged document part
    // changes nothing.
    QByteArray before;
    {
        QDataStream keep(&before, QIODevice::WriteOnly);
        // Written in the version of the incoming stream, and putBack reads with the same one;
        // differing versions could misread the kept values.
        keep.setVersion(in->version());
        if (prefs->save(keep) != 0)
            return E_FAIL;
    }
    const std::int32_t read = prefs->load(*in);
    if (read != 0)
        return read; // load keeps every value when the stream is damaged
    // What the preferences bring into the edit (ports, audio inputs, the
    // colour hue), for the loaded preferences or those put back.
    const auto applyPreferences = [this, prefs] {
        // Not exclusive: a restored state gets its stored ports even if another document has them
        // open.
        static_cast<void>(MAPI_applyMidiPorts());
        if (const HostPortList* list = hostAudioInputList()) {
            const std::array<QByteArray, kAudioInputsInUse> ids = configuredAudioInputs(*prefs, *list);
            const char* texts[kAudioInputsInUse];
            for (int k = 0; k < kAudioInputsInUse; ++k)
                texts[k] = ids[std::size_t(k)].constData();
            setHostAudioInputs(texts);
            static_cast<void>(applyColorHuePreference());
        }
    };
    // Restores the stored values only. Once applyPreferences has run, it must run again afterwards
    // to bring ports and inputs back in line.
    const auto putBack = [&] {
        QDataStream back(before);
        back.setVersion(in->version());
        static_cast<void>(prefs->load(back));
    };
    // The document part is checked by the facade before the preferences
    // take effect: a state that cannot load changes nothing at all.
    QIODevice* device = in->device();
    if (facade == nullptr || device == nullptr) {
        putBack();
        return E_FAIL;
    }
    // The rest of the stream is the document. Holding it in a buffer lets it be read twice, once
    // for the check and once for the load, even if the device itself cannot seek.
    QByteArray document = device->readAll();
    QBuffer buffer(&document);
    buffer.open(QIODevice::ReadOnly);
    // The check moves the read position, so the buffer is rewound for the real load.
    if (facade->DSL_checkLoad(buffer, 0) != 0 || !buffer.seek(0)) {
        putBack();
        return E_FAIL;
    }
    applyPreferences();
    // The document loads whether or not the host gave an audio-input list.
    QDataStream documentStream(&buffer);
    documentStream.setVersion(in->version());
    m_restoringState = true;
    const std::int32_t result = facade->DSL_loadViaStream(documentStream, 0);
    m_restoringState = false;
    // The check passed but the load failed, and the new preferences are already in effect: the old
    // values go back and are applied again.
    if (result != 0) {
        putBack();
        applyPreferences();
        return result;
    }
    facade->DSL_eraseCurrentDocument(0);
    return 0;
}
