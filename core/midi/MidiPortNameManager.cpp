/*
 * Turns the MIDI ports of the transport and the host connection into raw and sorted lists and
 * answers lookups by index, identity or name from them. refresh() asks the core for the port
 * accessor, the host ports and the host mode; rebuild() then fills the raw lists, sorts copies of
 * them for the primary and secondary lists and lets the strategies detect instruments. The other
 * calls leave the lists alone, so their answers are as old as the last successful refresh. An
 * index has a meaning only in the list it was taken from, and instrument entries refer to the raw
 * lists.
 */
#include "core/midi/MidiPortNameManager.h"

#include "core/memory/N4VIMemAPI.h"
#include "platform/com/Com.h"
#include "platform/utilities/JGuid.h"
#include "transport/MIDIPortAccessor.h"

#include <QStringConverter>

#include <cassert>

namespace {

const QString kNotAssigned = QStringLiteral("Not Assigned");

QStringList namesOf(const PortEntryList& list, bool display, IMidiPortNameManager& manager)
{
    QStringList names;
    names.reserve(list.size());
    for (const PortEntry& e : list)
        names.append(display ? manager.displayName(e.name) : e.name);
    return names;
}

bool inside(int index, qsizetype size)
{
    return index >= 0 && index < size;
}

// The "Not Assigned" entry carries a null identity too, so a caller cannot tell it from an index
// outside the list by the answer.
QUuid idAt(const PortEntryList& list, int index)
{
    return inside(index, list.size()) ? list[index].id : QUuid();
}

QString hostIdAt(const PortEntryList& list, int index)
{
    return inside(index, list.size()) ? list[index].hostId : QString();
}

// A null identity is not refused: it finds the first entry without one, which in a refreshed raw
// list is "Not Assigned" at 0.
int indexOfId(const PortEntryList& list, const QUuid& id)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].id == id)
            return static_cast<int>(i);
    return -1;
}

int indexOfHostId(const PortEntryList& list, const QString& hostId)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].hostId == hostId)
            return static_cast<int>(i);
    return -1;
}

// The transport's ports of one direction, each name without its direction
// mark. A name that is empty without the mark is skipped; the ports after
// it are still read.
void readDescriptor(const TMIDIPortList& descriptor, const QString& mark, PortEntryList& list)
{
    if (descriptor.entries == nullptr)
        return;
    for (std::int32_t i = 0; i < descriptor.count; ++i) {
        const TMIDIPortListEntry& entry = descriptor.entries[i];
        QString name = entry.name != nullptr ? QString::fromUtf16(entry.name) : QString();
        // Removes every occurrence of the mark, wherever it stands in the name.
        name.remove(mark);
        // A null name ends here as well. Skipping moves the later ports up: if entry 1 of three is
        // nameless, entries 0 and 2 end at raw positions 1 and 2 once "Not Assigned" stands in
        // front. A list index is therefore not a descriptor index.
        if (name.isEmpty())
            continue;
        list.append({name, fromGUID(entry.identity), QString()});
    }
}

// The names go first, because their pointers are stored in the array that is freed after them.
// Resetting the descriptor makes a second call harmless, which matters as both rebuild() and the
// destructor free.
void freeDescriptor(TMIDIPortList& descriptor)
{
    if (descriptor.entries != nullptr) {
        for (std::int32_t i = 0; i < descriptor.count; ++i)
            CoTaskMemFree(descriptor.entries[i].name);
        CoTaskMemFree(descriptor.entries);
    }
    descriptor = {0, nullptr};
}

} // namespace

IMidiPortNameManager::~IMidiPortNameManager() = default;

// Debug builds: calls must never overlap (the manager holds no lock).
class CMidiPortNameManager::CallGuard {
public:
#ifndef NDEBUG
    explicit CallGuard(CMidiPortNameManager& m)
        : manager(m)
    {
        // The exchange sets the flag and reads its old value in one step, so two threads entering
        // together cannot both find it clear. A nested guard on the same thread trips the
        // assertion too.
        const bool overlapping = manager.inCall.exchange(true);
        assert(!overlapping && "port-name manager calls overlap");
        (void)overlapping;
    }
    ~CallGuard()
    {
        // Done in the destructor so that early returns, such as those in resolvePortId(), clear
        // the flag as well.
        manager.inCall.store(false);
    }

private:
    CMidiPortNameManager& manager;
#else
    explicit CallGuard(CMidiPortNameManager&)
    {
    }
#endif
};

// Reads no ports yet: until the first successful refresh() all lists are empty, even without "Not
// Assigned", and index 0 counts as outside. The strategy tables are kept by address and must
// outlive the manager.
CMidiPortNameManager::CMidiPortNameManager(N4VIMemAPI* owner)
    : core(owner)
    , primaryStrategies(&CPortNameStrategy::primaryStrategies())
    , secondaryStrategies(&CPortNameStrategy::secondaryStrategies())
{
}

CMidiPortNameManager::~CMidiPortNameManager()
{
    freeDescriptors();
}

QString CMidiPortNameManager::portText(const QString& name)
{
    // The leading :: selects the free function; without it the member would call itself without
    // end.
    return ::portText(name);
}

void CMidiPortNameManager::freeDescriptors()
{
    freeDescriptor(inputDescriptor);
    freeDescriptor(outputDescriptor);
}

void CMidiPortNameManager::refresh()
{
    TMIDIProxyInOut* proxy = midiProxy();
    auto* accessor = dynamic_cast<IMIDIPortAccessor*>(proxy);
    // Without a proxy, or with one that offers no port accessor, the previous lists stay as they
    // were instead of being emptied.
    if (accessor == nullptr)
        return;
    QList<HostPort> hostPorts;
    // The core is asked before the guard is taken, so the overlap flag is not yet set while these
    // overridable functions run.
    const bool connected = hostMidiPorts(hostPorts);
    const int mode = hostMode();
    CallGuard guard(*this);
    // A null pointer stands for no host connection. The result is the same as for a connection
    // without ports: host lists that hold only "Not Assigned".
    rebuild(*accessor, mode, connected ? &hostPorts : nullptr);
}

void CMidiPortNameManager::rebuild(IMIDIPortAccessor& accessor, int mode, const QList<HostPort>* hostPorts)
{
    rawInputs.clear();
    rawOutputs.clear();
    rawHostPorts.clear();
    instruments.clear();
    // Has to come before the two MIDIPorts calls, which fill the same descriptors; the old blocks
    // would otherwise be lost without being freed.
    freeDescriptors();

    TMIDITransport::MIDIPorts(&accessor, false, &inputDescriptor);
    TMIDITransport::MIDIPorts(&accessor, true, &outputDescriptor);
    readDescriptor(inputDescriptor, QStringLiteral("<[Inp]>"), rawInputs);
    readDescriptor(outputDescriptor, QStringLiteral("<[Out]>"), rawOutputs);
    if (hostPorts != nullptr) {
        // Names in the local 8-bit encoding (UTF-8 here), identifiers Latin-1.
        for (const HostPort& port : *hostPorts)
            rawHostPorts.append({QString::fromUtf8(port.first), QUuid(), QString::fromLatin1(port.second)});
    }
    // Put in front before the lists are copied and the instruments detected, so that the sorted
    // lists contain it and detected indices already count it: the first real port is raw index 1.
    const PortEntry none{kNotAssigned, QUuid(), QString()};
    rawInputs.prepend(none);
    rawOutputs.prepend(none);
    rawHostPorts.prepend(none);

    // Sorting works on copies because the raw order must survive: instrument entries hold raw
    // positions.
    primaryInputs = rawInputs;
    primaryOutputs = rawOutputs;
    primaryHostPorts = rawHostPorts;
    sortByStrategies(primaryInputs, *primaryStrategies, &CPortNameStrategy::compareInputs);
    sortByStrategies(primaryOutputs, *primaryStrategies, &CPortNameStrategy::compareOutputs);
    // Host ports have no direction, so the output comparison orders them in both the primary and
    // the secondary list.
    sortByStrategies(primaryHostPorts, *primaryStrategies, &CPortNameStrategy::compareOutputs);
    secondaryInputs = rawInputs;
    secondaryOutputs = rawOutputs;
    secondaryHostPorts = rawHostPorts;
    sortByStrategies(secondaryInputs, *secondaryStrategies, &CPortNameStrategy::compareInputs);
    sortByStrategies(secondaryOutputs, *secondaryStrategies, &CPortNameStrategy::compareOutputs);
    sortByStrategies(secondaryHostPorts, *secondaryStrategies, &CPortNameStrategy::compareOutputs);

    // Detection gets the raw lists, so the positions it reports fit portId() and indexOfPort(),
    // not their primary or secondary counterparts.
    for (const CPortNameStrategy* strategy : *primaryStrategies)
        if (strategy->applies(mode, rawInputs, rawOutputs, rawHostPorts))
            instruments.append(strategy->detect(mode, rawInputs, rawOutputs, rawHostPorts));
    // The four zeros are raw index 0, so choosing this instrument leads to the "Not Assigned" port
    // in each direction.
    instruments.prepend({kNotAssigned, 0, 0, 0, 0});
    sortByStrategies(instruments, *primaryStrategies, &CPortNameStrategy::compareInstruments);
}

// ---- names

QStringList CMidiPortNameManager::instrumentNames()
{
    // A position in this list is the index that the instrumentPort functions expect.
    CallGuard guard(*this);
    QStringList names;
    for (const InstrumentPortSet& set : instruments)
        names.append(set.name);
    return names;
}

QStringList CMidiPortNameManager::portDisplayNames(bool output)
{
    CallGuard guard(*this);
    return namesOf(rawList(output), true, *this);
}

QStringList CMidiPortNameManager::portNames(bool output)
{
    CallGuard guard(*this);
    return namesOf(rawList(output), false, *this);
}

QStringList CMidiPortNameManager::primaryPortDisplayNames(bool output)
{
    CallGuard guard(*this);
    return namesOf(primaryList(output), true, *this);
}

QStringList CMidiPortNameManager::primaryPortNames(bool output)
{
    CallGuard guard(*this);
    return namesOf(primaryList(output), false, *this);
}

QStringList CMidiPortNameManager::secondaryPortDisplayNames(bool output)
{
    CallGuard guard(*this);
    return namesOf(secondaryList(output), true, *this);
}

QStringList CMidiPortNameManager::secondaryPortNames(bool output)
{
    CallGuard guard(*this);
    return namesOf(secondaryList(output), false, *this);
}

QStringList CMidiPortNameManager::hostPortDisplayNames()
{
    CallGuard guard(*this);
    return namesOf(rawHostPorts, true, *this);
}

QStringList CMidiPortNameManager::hostPortNames()
{
    CallGuard guard(*this);
    return namesOf(rawHostPorts, false, *this);
}

QStringList CMidiPortNameManager::primaryHostPortDisplayNames()
{
    CallGuard guard(*this);
    return namesOf(primaryHostPorts, true, *this);
}

QStringList CMidiPortNameManager::primaryHostPortNames()
{
    CallGuard guard(*this);
    return namesOf(primaryHostPorts, false, *this);
}

QStringList CMidiPortNameManager::secondaryHostPortDisplayNames()
{
    CallGuard guard(*this);
    return namesOf(secondaryHostPorts, true, *this);
}

QStringList CMidiPortNameManager::secondaryHostPortNames()
{
    CallGuard guard(*this);
    return namesOf(secondaryHostPorts, false, *this);
}

QString CMidiPortNameManager::displayName(const QString& name)
{
    // Takes no CallGuard on purpose: namesOf() calls it while the listing function already holds
    // one, and a second guard would trip the assertion in debug builds.
    return portDisplayName(name);
}

// ---- instruments

int CMidiPortNameManager::instrumentIndex(int index, std::int32_t InstrumentPortSet::*port)
{
    // The member pointer picks the field, so the four port queries share one bounds check. With
    // two entries, index 2 answers -1.
    CallGuard guard(*this);
    return inside(index, instruments.size()) ? instruments[index].*port : -1;
}

int CMidiPortNameManager::instrumentPort1In(int index)
{
    // Port 1 in belongs to the editor only in the stand-alone host.
    if (hostMode() != 1)
        return -1;
    return instrumentIndex(index, &InstrumentPortSet::port1In);
}

int CMidiPortNameManager::instrumentPort4In(int index)
{
    return instrumentIndex(index, &InstrumentPortSet::port4In);
}

int CMidiPortNameManager::instrumentPort1Out(int index)
{
    return instrumentIndex(index, &InstrumentPortSet::port1Out);
}

int CMidiPortNameManager::instrumentPort4Out(int index)
{
    return instrumentIndex(index, &InstrumentPortSet::port4Out);
}

// ---- identities

QUuid CMidiPortNameManager::resolvePortId(const QUuid& id, const QString& name, bool output)
{
    CallGuard guard(*this);
    const PortEntryList& list = rawList(output);
    // A null identity has to be excluded here, since it would match "Not Assigned" and be returned
    // as if the port had been found.
    if (!id.isNull() && indexOfId(list, id) >= 0)
        return id;
    // Compares the stored name with the full port name, not the display name, and passes over
    // entries without an identity. If two ports are called "Keys" and the stored identity is gone,
    // the first in raw order wins.
    for (const PortEntry& e : list)
        if (e.name == name && !e.id.isNull())
            return e.id;
    return QUuid();
}

QString CMidiPortNameManager::resolveHostPortId(const QString& hostId, const QString& name)
{
    CallGuard guard(*this);
    // Follows resolvePortId(), with an empty identifier in the part of the null identity.
    if (!hostId.isEmpty() && indexOfHostId(rawHostPorts, hostId) >= 0)
        return hostId;
    for (const PortEntry& e : rawHostPorts)
        if (e.name == name && !e.hostId.isEmpty())
            return e.hostId;
    return QString();
}

QUuid CMidiPortNameManager::portId(int index, bool output)
{
    CallGuard guard(*this);
    return idAt(rawList(output), index);
}

// The index counts in primary order; the same number passed to portId() can name a different port.
QUuid CMidiPortNameManager::primaryPortId(int index, bool output)
{
    CallGuard guard(*this);
    return idAt(primaryList(output), index);
}

QUuid CMidiPortNameManager::secondaryPortId(int index, bool output)
{
    CallGuard guard(*this);
    return idAt(secondaryList(output), index);
}

QString CMidiPortNameManager::hostPortId(int index)
{
    CallGuard guard(*this);
    return hostIdAt(rawHostPorts, index);
}

QString CMidiPortNameManager::primaryHostPortId(int index)
{
    CallGuard guard(*this);
    return hostIdAt(primaryHostPorts, index);
}

QString CMidiPortNameManager::secondaryHostPortId(int index)
{
    CallGuard guard(*this);
    return hostIdAt(secondaryHostPorts, index);
}

int CMidiPortNameManager::indexOfPort(const QUuid& id, bool output)
{
    CallGuard guard(*this);
    return indexOfId(rawList(output), id);
}

// Together with portId() this converts a raw index into a primary one: take the identity at the
// raw index, then look it up here.
int CMidiPortNameManager::indexOfPrimaryPort(const QUuid& id, bool output)
{
    CallGuard guard(*this);
    return indexOfId(primaryList(output), id);
}

int CMidiPortNameManager::indexOfSecondaryPort(const QUuid& id, bool output)
{
    CallGuard guard(*this);
    return indexOfId(secondaryList(output), id);
}

// An empty identifier finds "Not Assigned" at 0 after a refresh, not -1.
int CMidiPortNameManager::indexOfHostPort(const QString& hostId)
{
    CallGuard guard(*this);
    return indexOfHostId(rawHostPorts, hostId);
}

int CMidiPortNameManager::indexOfPrimaryHostPort(const QString& hostId)
{
    CallGuard guard(*this);
    return indexOfHostId(primaryHostPorts, hostId);
}

int CMidiPortNameManager::indexOfSecondaryHostPort(const QString& hostId)
{
    CallGuard guard(*this);
    return indexOfHostId(secondaryHostPorts, hostId);
}

// ---- the editor core

TMIDIProxyInOut* CMidiPortNameManager::midiProxy()
{
    // A null answer makes refresh() leave the lists untouched.
    return core != nullptr ? core->MAPI_getMIDIProxy(0) : nullptr;
}

int CMidiPortNameManager::hostMode()
{
    // Without a core the mode is 2, which is not the stand-alone host, so instrumentPort1In()
    // answers -1.
    return core != nullptr ? core->hostKind() : 2;
}

bool CMidiPortNameManager::hostMidiPorts(QList<HostPort>& ports)
{
    // The list belongs to the host connection: read at once, never kept.
    const HostPortList* list = core != nullptr ? core->hostMidiPortList() : nullptr;
    // Without a connection the caller's list is left as it was. A connection that offers no ports
    // still answers true, with an empty list.
    if (list == nullptr)
        return false;
    ports.clear();
    for (const HostPortEntry& entry : *list)
        ports.append({entry.name, entry.identifier});
    return true;
}
