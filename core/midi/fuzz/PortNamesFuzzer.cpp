// Feeds port lists made from arbitrary bytes through the port-name
// manager's refresh and every query.
//
// Input: byte 0 the host mode (mod 3); then records of a kind byte (low two
// bits: input, output or host port; bit 2: add the direction mark), a
// length byte and that many UTF-16 code units (little-endian; a short tail
// is cut). Names may be empty, long, or only a mark.
//
// Checked: index 0 of every list is "Not Assigned"; every sorted list holds
// the raw list's entries; every instrument index points into its raw list
// or is -1; queries at any index answer without reading outside a list.

#include "core/midi/MidiPortNameManager.h"
#include "core/midi/tests/StubMidiProxy.h"
#include "tests/support/FuzzRequire.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using FuzzSupport::require;

namespace {

class FuzzManager : public CMidiPortNameManager {
public:
    FuzzManager()
        : CMidiPortNameManager(nullptr)
    {
    }
    StubPortProxy proxy;
    int mode = 1;
    QList<HostPort> host;

protected:
    TMIDIProxyInOut* midiProxy() override { return &proxy; }
    int hostMode() override { return mode; }
    bool hostMidiPorts(QList<HostPort>& ports) override
    {
        ports = host;
        return mode == 0;
    }
};

bool sameEntries(QStringList a, QStringList b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    FuzzManager manager;
    manager.mode = data[0] % 3;
    int counts[2] = {0, 0};
    std::size_t at = 1;
    while (at + 2 <= size) {
        const int kind = data[at] & 3;
        const bool mark = (data[at] & 4) != 0;
        std::size_t units = data[at + 1];
        at += 2;
        units = std::min(units, (size - at) / 2);
        QString name;
        for (std::size_t i = 0; i < units; ++i)
            name.append(QChar(static_cast<char16_t>(data[at + 2 * i] | (data[at + 2 * i + 1] << 8))));
        at += 2 * units;
        if (kind == 2 || kind == 3) {
            manager.host.append({name.toUtf8(), name.toLatin1()});
            continue;
        }
        const bool output = kind == 1;
        if (mark)
            name.insert(0, output ? QStringLiteral("<[Out]>") : QStringLiteral("<[Inp]>"));
        // The transport's key: "<n>;<name>", an identity per port.
        const QString key = QString::number(++counts[output]) + u';' + name;
        manager.proxy.maps[output].insert(QUuid::createUuidV5(QUuid(), key + (output ? u'o' : u'i')), key);
    }

    manager.refresh();
    const QString none = QStringLiteral("Not Assigned");
    for (bool output : {false, true}) {
        const QStringList raw = manager.portNames(output);
        require(!raw.isEmpty() && raw.front() == none, "raw list starts with Not Assigned");
        require(sameEntries(raw, manager.primaryPortNames(output)), "primary list holds the raw entries");
        require(sameEntries(raw, manager.secondaryPortNames(output)), "secondary list holds the raw entries");
        require(manager.primaryPortNames(output).front() == none, "index 0 stays");
        require(manager.portDisplayNames(output).size() == raw.size(), "display names one per port");
        for (int i = -1; i <= raw.size(); ++i) {
            const QUuid id = manager.portId(i, output);
            require(id.isNull() || manager.indexOfPort(id, output) >= 0, "identity found again");
            manager.primaryPortId(i, output);
            manager.secondaryPortId(i, output);
        }
    }
    const QStringList host = manager.hostPortNames();
    require(!host.isEmpty() && host.front() == none, "host list starts with Not Assigned");
    require(sameEntries(host, manager.primaryHostPortNames()), "primary host list holds the raw entries");
    const QStringList instruments = manager.instrumentNames();
    require(!instruments.isEmpty() && instruments.front() == none, "instruments start with Not Assigned");
    const int inputs = static_cast<int>(manager.portNames(false).size());
    const int outputs = static_cast<int>(manager.portNames(true).size());
    for (int i = -1; i <= instruments.size(); ++i) {
        const int in1 = manager.instrumentPort1In(i);
        const int in4 = manager.instrumentPort4In(i);
        const int out1 = manager.instrumentPort1Out(i);
        const int out4 = manager.instrumentPort4Out(i);
        require(in1 >= -1 && in1 < inputs && in4 >= -1 && in4 < inputs, "input indices in the raw inputs");
        require(out4 >= -1 && out4 < outputs, "port 4 out in the raw outputs");
        require(out1 >= -1 && out1 < std::max(outputs, static_cast<int>(host.size())), "port 1 out in its list");
        manager.hostPortId(i);
        manager.primaryHostPortId(i);
        manager.secondaryHostPortId(i);
    }
    for (const QString& name : manager.portNames(false))
        manager.resolvePortId(QUuid(), name, false);
    for (const QString& name : host)
        manager.resolveHostPortId(QString(), name);
    return 0;
}
