#include "core/constants/CorePatterns.h"
#include "core/constants/CoreTexts.h"
#include "core/constants/ProcessObjects.h"
#include "core/memory/InstrumentPortName.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/midi/MidiPortNameManager.h"
#include "platform/memapi/IPrefsQuery.h"
#include "transport/MIDIPortAccessor.h"

#include <QMutexLocker>
#include <QRegularExpression>

#include <algorithm>
#include <array>

// The instrument's port names, the proposal of port pairs from a host's
// list, and the checks the port assignment runs on the preferences.

namespace N4VMemory {

namespace {

// Numbers in names are compared, never summed: clamped as the port-name
// manager clamps them, so both read a name alike.
constexpr qint64 kLargestNumber = 1'000'000;

int numberOf(const QString& digits)
{
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return ok ? int(std::clamp<qint64>(value, 0, kLargestNumber)) : int(kLargestNumber);
}

const QRegularExpression& wholeInstrumentPort()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(N4VCore::instrumentPortPattern().pattern()));
    return pattern;
}

// The name the layer gives a further instrument of one client name
// ("Corvel TIRN6/TIRN8 2 Port1"): the port-name manager reads its number as
// the device.
const QRegularExpression& wholeNumberedPort()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(N4VCore::PortNamePatterns::Mac::port().pattern()));
    return pattern;
}

} // namespace

InstrumentPortName readInstrumentPortName(const QString& name)
{
    const QString text = CMidiPortNameManager::portText(name);
    QRegularExpressionMatch m = wholeInstrumentPort().match(text);
    if (m.hasMatch()) {
        const QString front = m.captured(3);
        const QString behind = m.captured(5);
        const int device = !front.isEmpty() ? numberOf(front) : !behind.isEmpty() ? numberOf(behind) : 1;
        return {true, device, m.captured(7)};
    }
    if (wholeNumberedPort().match(text).hasMatch()) {
        m = N4VCore::PortNamePatterns::Mac::portNumber().match(text);
        return {true, m.hasMatch() ? numberOf(m.captured(1)) : 1, text.right(1)};
    }
    return {};
}

} // namespace N4VMemory

using N4VMemory::readInstrumentPortName;

namespace {

// The rank of a port text among the given texts; 2 when it is none of them.
int rankAmong(const QString& port, const char* first, const char* second)
{
    if (port == QLatin1String(first))
        return 0;
    if (port == QLatin1String(second))
        return 1;
    return 2;
}

bool samePortEntry(const HostPortEntry& a, const HostPortEntry& b)
{
    return a.name == b.name && a.identifier == b.identifier;
}

QUuid uuidPreference(const IPrefsQuery& prefs, int number)
{
    return QUuid::fromString(prefs.value(number).toString());
}

} // namespace

bool N4VIMemAPI::isInstrumentPortName(const char* name)
{
    return name != nullptr && readInstrumentPortName(QString::fromLatin1(name)).matches;
}

int N4VIMemAPI::compareInstrumentPortNames(const QString& a, const QString& b)
{
    const N4VMemory::InstrumentPortName na = readInstrumentPortName(a);
    const N4VMemory::InstrumentPortName nb = readInstrumentPortName(b);
    if (!na.matches)
        return nb.matches ? 1 : 0;
    if (!nb.matches)
        return -1;
    if (na.device != nb.device)
        return na.device - nb.device;
    int i = rankAmong(na.port, "3", "4");
    int n = rankAmong(nb.port, "3", "4");
    if (i == 2 && n == 2) {
        i = rankAmong(na.port, "1", "2");
        n = rankAmong(nb.port, "1", "2");
    }
    return i - n;
}

std::int32_t N4VIMemAPI::proposePortPairs(HostPortList ports, HostPortEntry* pairs)
{
    if (pairs == nullptr || ports.size() < 2 || MAPI_prefs() == nullptr)
        return E_FAIL;
    const N4VMemory::InstrumentPortName second = readInstrumentPortName(QString::fromLocal8Bit(ports[1].name));
    const int device = second.matches ? second.device : 1;
    const HostPortEntry none = ports.front();
    for (int j = 0; j < 4; ++j)
        pairs[j] = none;
    std::int32_t result = 1;
    for (qsizetype i = 1; i < ports.size(); ++i) {
        const N4VMemory::InstrumentPortName name = readInstrumentPortName(QString::fromLocal8Bit(ports[i].name));
        // The instrument's ports come first in a sorted list: a foreign name
        // ends them.
        if (!name.matches)
            break;
        if (name.device != device)
            continue;
        bool placed = false;
        for (int j = 0; j < 2 && !placed; ++j) {
            if (samePortEntry(pairs[j], none) && name.port == QLatin1String(j == 0 ? "3" : "4")) {
                pairs[j] = ports[i];
                result = 0;
                placed = true;
            }
        }
        if (placed)
            continue;
        for (int j = 0; j < 2; ++j) {
            if (samePortEntry(pairs[j], none) && name.port == QLatin1String(j == 0 ? "1" : "2")) {
                pairs[j] = ports[i];
                result = 0;
            }
        }
    }
    return result;
}

bool N4VIMemAPI::portsAssigned()
{
    QMutexLocker lock(&memoryMutex());
    TMIDIProxyInOut* editor = MAPI_getMIDIProxy(1);
    return editor != nullptr && !editor->portIdentity(0).isNull() && !editor->portIdentity(1).isNull();
}

QUuid N4VIMemAPI::portIdentityByName(const QString& name, int direction)
{
    CMidiPortNameManager* manager = portNameManager();
    if (manager == nullptr)
        return {};
    const bool output = direction == 1;
    const QString wanted = CMidiPortNameManager::portText(name);
    const QStringList names = manager->portNames(output);
    for (qsizetype i = 0; i < names.size(); ++i)
        if (CMidiPortNameManager::portText(names[i]) == wanted)
            return manager->portId(static_cast<int>(i), output);
    return {};
}

bool N4VIMemAPI::configuredPortsAvailable()
{
    IPrefsQuery* prefs = MAPI_prefs();
    TMIDIProxyInOut* normal = MAPI_getMIDIProxy(0);
    auto* accessor = dynamic_cast<IMIDIPortAccessor*>(normal);
    if (prefs == nullptr || accessor == nullptr)
        return false;
    const bool standAlone = hostKind() == 1;
    const QUuid input = uuidPreference(*prefs, standAlone ? 574 : 522);
    const QUuid output = uuidPreference(*prefs, standAlone ? 575 : 523);
    const QString unknown =
        QString::fromLatin1(N4VCore::kUnknownPortName.data(), static_cast<qsizetype>(N4VCore::kUnknownPortName.size()));
    if (accessor->portName(input) == unknown &&
        portIdentityByName(prefs->value(standAlone ? 576 : 524).toString(), 0).isNull())
        return false;
    if (accessor->portName(output) != unknown)
        return true;
    return !portIdentityByName(prefs->value(standAlone ? 577 : 525).toString(), 1).isNull();
}

bool N4VIMemAPI::portSettingsPresent()
{
    IPrefsQuery* prefs = MAPI_prefs();
    if (prefs == nullptr)
        return false;
    const bool standAlone = hostKind() == 1;
    const int kind = prefs->value(standAlone ? 573 : 521).toInt();
    if (kind == 2) {
        if (standAlone)
            return !(uuidPreference(*prefs, 582).isNull() && uuidPreference(*prefs, 583).isNull() &&
                     prefs->value(579).toLongLong() == 0);
        return !(prefs->value(559).toString().isEmpty() && prefs->value(527).toLongLong() == 0);
    }
    if (standAlone)
        return !prefs->portIdentity(0).isNull() || !prefs->portIdentity(1).isNull() ||
               !uuidPreference(*prefs, 574).isNull() || !uuidPreference(*prefs, 575).isNull();
    if (!prefs->value(558).toString().isEmpty())
        return true;
    return !uuidPreference(*prefs, 522).isNull() || !uuidPreference(*prefs, 523).isNull();
}

void N4VIMemAPI::registerAwaitingPorts()
{
    QMutexLocker lock(&N4VCore::portBookkeepingMutex());
    QList<N4VIMemAPI*>& waiting = N4VCore::portBookkeeping().waitingDocuments;
    if (!waiting.contains(this))
        waiting.append(this);
}
