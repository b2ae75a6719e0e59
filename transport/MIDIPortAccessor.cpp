/*
 * Gives each MIDI port of the system a QUuid that stays the same from run to run. A scan asks the
 * device layer for its ports, builds a key from number and name for each, and takes the key's
 * identity from the settings or, failing that, from a process-wide registry. Scans write nothing
 * to the settings; Release() stores new identities and ends the object. The current ports sit in
 * one map per direction, which the lookups read, while a second pair collects what earlier scans
 * found. Throughout, a direction of true means output and false means input.
 */
#include "transport/MIDIPortAccessor.h"

#include "platform/com/Com.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/utilities/JGuid.h"
#include "platform/winmm/MidiApi.h"

#include <QSettings>
#include <QStringList>

#include <QHash>

#include <mutex>
#include <new>

namespace {

// Names and ids are parallel lists: the id at position n belongs to the name at position n, so
// both must grow together.
const QString kInputNames = QStringLiteral("/preferences/SystemPorts/Input/portNames");
const QString kInputIds = QStringLiteral("/preferences/SystemPorts/Input/portIds");
const QString kOutputNames = QStringLiteral("/preferences/SystemPorts/Output/portNames");
const QString kOutputIds = QStringLiteral("/preferences/SystemPorts/Output/portIds");

QUuid newIdentity()
{
    GUID guid{};
    if (CoCreateGuid(&guid) != S_OK)
        return QUuid::createUuid();
    return fromGUID(guid);
}

// The identities the process gave to keys that were not stored, per
// settings location and direction.
class IdentityRegistry {
public:
    static IdentityRegistry& instance()
    {
        static IdentityRegistry registry;
        return registry;
    }

    // The same scope and key give the same identity for the life of the process, so a rescan
    // before Release(), or a second accessor on the same settings, agrees with the first. A null
    // entry is one that operator[] has just created.
    QUuid identity(const QString& scope, const QString& key)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        QUuid& identity = m_identities[scope][key];
        if (identity.isNull())
            identity = newIdentity();
        return identity;
    }

private:
    std::mutex m_lock;
    QHash<QString, QHash<QString, QUuid>> m_identities;
};

// Rebuilds map from the ports present now but only adds to known, so a port unplugged before
// Release() still gets its identity stored.
void fillMap(TSystemMIDIMap& map, TSystemMIDIMap& known, const UniIMIDIPortAccessor& accessor, bool direction,
             const QString& scope, const QStringList& names, const QStringList& ids)
{
    map.clear();
    const int count = accessor.numberOfDevicePorts(direction);
    for (int i = 0; i < count; ++i) {
        // The first port, named Keys, becomes "1;Keys". The number keeps two devices of one name
        // apart, but a device that moves to another number is looked up under a new key. The name
        // goes in last, so a percent sign in it is not taken for a place marker.
        const QString key =
            QStringLiteral("%1%2%3").arg(i + 1).arg(QLatin1Char(';')).arg(accessor.devicePortName(i, direction));
        const qsizetype position = names.indexOf(key);
        // An id list shorter than the name list counts as not stored.
        const QUuid identity = position >= 0 && position < ids.size()
                                   ? QUuid::fromString(ids[position])
                                   : IdentityRegistry::instance().identity(scope, key);
        map.insert(identity, key);
        known.insert(identity, key);
    }
}

// Reads the lists again and appends only ids they lack, so entries already stored keep their
// positions, including those of absent ports.
void storeMap(QSettings& settings, const TSystemMIDIMap& map, const QString& namesKey, const QString& idsKey)
{
    QStringList names = settings.value(namesKey).toStringList();
    QStringList ids = settings.value(idsKey).toStringList();
    QStringList newNames;
    QStringList newIds;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString id = it.key().toString();
        if (!ids.contains(id)) {
            newNames.append(it.value());
            newIds.append(id);
        }
    }
    settings.setValue(namesKey, names + newNames);
    settings.setValue(idsKey, ids + newIds);
}

} // namespace

TSystemMIDIMap::TSystemMIDIMap() = default;
TSystemMIDIMap::TSystemMIDIMap(const TSystemMIDIMap& other) = default;
TSystemMIDIMap& TSystemMIDIMap::operator=(const TSystemMIDIMap& other) = default;
TSystemMIDIMap::~TSystemMIDIMap() = default;

IMIDIPortAccessor::~IMIDIPortAccessor() = default;

UniIMIDIPortAccessor::UniIMIDIPortAccessor(const QString& organization, const QString& application)
    : m_organization(organization)
    , m_application(application)
{
}

UniIMIDIPortAccessor::UniIMIDIPortAccessor(const UniIMIDIPortAccessor& other) = default;
UniIMIDIPortAccessor::~UniIMIDIPortAccessor() = default;

QString UniIMIDIPortAccessor::unknownPortName()
{
    return QStringLiteral("<unknown port name>");
}

// "2;Keys" gives 2, one more than the device index; a key that does not start with a number gives
// 0.
int UniIMIDIPortAccessor::deviceNumberOfKey(const QString& key)
{
    return key.section(QLatin1Char(';'), 0, 0).toInt();
}

QString UniIMIDIPortAccessor::deviceNameOfKey(const QString& key)
{
    return key.section(QLatin1Char(';'), 1, 1);
}

// The user's settings: a user can write them, so identities stay stored.
// QSettings reads the system-wide settings of the same names as a fallback.
void UniIMIDIPortAccessor::init()
{
    QSettings settings(QSettings::UserScope, m_organization, m_application);
    // The registry's scope is where the identities are stored.
    const QString scope = settings.fileName();
    // The suffix separates the directions: an input and an output that share the key "1;Keys" get
    // different identities from the registry.
    fillMap(m_inputs, m_knownInputs, *this, false, scope + QStringLiteral("/in"),
            settings.value(kInputNames).toStringList(), settings.value(kInputIds).toStringList());
    fillMap(m_outputs, m_knownOutputs, *this, true, scope + QStringLiteral("/out"),
            settings.value(kOutputNames).toStringList(), settings.value(kOutputIds).toStringList());
}

void UniIMIDIPortAccessor::rescan()
{
    init();
}

// Deletes the object, so it must come from new and no pointer to it may be used afterwards.
void UniIMIDIPortAccessor::Release()
{
    {
        QSettings settings(QSettings::UserScope, m_organization, m_application);
        storeMap(settings, m_knownInputs, kInputNames, kInputIds);
        storeMap(settings, m_knownOutputs, kOutputNames, kOutputIds);
        // Writes now, so that the status checked next covers the write as well.
        settings.sync();
        if (settings.status() != QSettings::NoError)
            JSTD::JDebug::dumpError("MIDI port identities could not be stored in %s\n",
                                    qPrintable(settings.fileName()));
    }
    delete this;
}

// Only the asked direction: an output usually carries the same device name
// as its input, and must not answer with the input's identity.
QUuid UniIMIDIPortAccessor::portIdentity(const QString& deviceName, bool direction) const
{
    const TSystemMIDIMap& map = direction ? m_outputs : m_inputs;
    // Compares names without their numbers; of several ports with one name, the first in map order
    // answers. No match gives a null QUuid.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (deviceNameOfKey(it.value()).compare(deviceName, Qt::CaseSensitive) == 0)
            return it.key();
    return QUuid();
}

// Returns the whole key, such as "2;Keys", number included.
QString UniIMIDIPortAccessor::portName(const QUuid& identity) const
{
    auto it = m_inputs.constFind(identity);
    if (it != m_inputs.cend())
        return it.value();
    it = m_outputs.constFind(identity);
    if (it != m_outputs.cend())
        return it.value();
    return unknownPortName();
}

int UniIMIDIPortAccessor::numberOfPlugs(bool direction) const
{
    return static_cast<int>((direction ? m_outputs : m_inputs).size());
}

// Refers to the live map, which the next rescan clears and refills, so iterators into it must not
// be kept across one.
const TSystemMIDIMap& UniIMIDIPortAccessor::plugs(bool direction) const
{
    return direction ? m_outputs : m_inputs;
}

WinIMIDIPortAccessor::WinIMIDIPortAccessor(const QString& organization, const QString& application)
    : UniIMIDIPortAccessor(organization, application)
    , m_changesSeen(midiDeviceChangeCount())
{
}

WinIMIDIPortAccessor::~WinIMIDIPortAccessor() = default;

// Stays true until rescan() takes the new count; asking does not reset it.
bool WinIMIDIPortAccessor::devicesChanged() const
{
    return midiDeviceChangeCount() != m_changesSeen;
}

void WinIMIDIPortAccessor::rescan()
{
    // Taken first: a change during the scan is seen by the next question.
    m_changesSeen = midiDeviceChangeCount();
    UniIMIDIPortAccessor::rescan();
}

QString WinIMIDIPortAccessor::devicePortName(int index, bool direction) const
{
    // The cast below would turn a negative index into a huge device number.
    if (index < 0)
        return QString();
    if (direction) {
        MIDIOUTCAPSW caps{};
        if (midiOutGetDevCapsW(static_cast<std::uintptr_t>(index), &caps, sizeof caps) != MMSYSERR_NOERROR)
            return QString();
        return QString::fromUtf16(caps.szPname);
    }
    MIDIINCAPSW caps{};
    if (midiInGetDevCapsW(static_cast<std::uintptr_t>(index), &caps, sizeof caps) != MMSYSERR_NOERROR)
        return QString();
    return QString::fromUtf16(caps.szPname);
}

int WinIMIDIPortAccessor::numberOfDevicePorts(bool direction) const
{
    return static_cast<int>(direction ? midiOutGetNumDevs() : midiInGetNumDevs());
}

IMIDIPortAccessor* MIDIPortAccessor(const QString& organization, const QString& application)
{
    auto* accessor = new (std::nothrow) WinIMIDIPortAccessor(organization, application);
    // The scan calls the derived class's device functions, so it runs on the finished object
    // rather than in the base constructor.
    if (accessor != nullptr)
        accessor->rescan();
    return accessor;
}
