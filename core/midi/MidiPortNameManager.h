#pragma once

// CMidiPortNameManager: the editor core's port-name manager. It collects
// the ports that the transport (through the normal-port proxy's port
// accessor) and the host connection offer, orders them with the port-name
// strategies and recognises the instruments among them. It stores nothing
// persistently; the editor core creates one per memory and deletes it when
// it closes.
//
// No lock: the callers serialise their use (the editor core under its port
// mutex, the setup dialog on the GUI thread); debug builds assert that two
// calls never overlap.

#include "core/console_export.h"
#include "core/midi/IMidiPortNameManager.h"
#include "core/midi/PortEntry.h"
#include "core/midi/PortNameStrategy.h"
#include "transport/MIDIReader.h"
#include "transport/TMIDITransport.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <atomic>
#include <utility>

class IMIDIPortAccessor;
class N4VIMemAPI;

class CONSOLE_API CMidiPortNameManager : public IMidiPortNameManager {
public:
    // core: the owning memory, not owned.
    explicit CMidiPortNameManager(N4VIMemAPI* core);
    ~CMidiPortNameManager() override;
    CMidiPortNameManager(const CMidiPortNameManager&) = delete;
    CMidiPortNameManager& operator=(const CMidiPortNameManager&) = delete;

    void refresh() override;
    QStringList instrumentNames() override;
    QStringList portDisplayNames(bool output) override;
    QStringList portNames(bool output) override;
    QStringList primaryPortDisplayNames(bool output) override;
    QStringList primaryPortNames(bool output) override;
    QStringList secondaryPortDisplayNames(bool output) override;
    QStringList secondaryPortNames(bool output) override;
    QStringList hostPortDisplayNames() override;
    QStringList hostPortNames() override;
    QStringList primaryHostPortDisplayNames() override;
    QStringList primaryHostPortNames() override;
    QStringList secondaryHostPortDisplayNames() override;
    QStringList secondaryHostPortNames() override;
    int instrumentPort1In(int index) override;
    int instrumentPort4In(int index) override;
    int instrumentPort1Out(int index) override;
    int instrumentPort4Out(int index) override;
    QString displayName(const QString& name) override;
    QUuid resolvePortId(const QUuid& id, const QString& name, bool output) override;
    QString resolveHostPortId(const QString& hostId, const QString& name) override;
    QUuid portId(int index, bool output) override;
    QUuid primaryPortId(int index, bool output) override;
    QUuid secondaryPortId(int index, bool output) override;
    QString hostPortId(int index) override;
    QString primaryHostPortId(int index) override;
    QString secondaryHostPortId(int index) override;
    int indexOfPort(const QUuid& id, bool output) override;
    int indexOfPrimaryPort(const QUuid& id, bool output) override;
    int indexOfSecondaryPort(const QUuid& id, bool output) override;
    int indexOfHostPort(const QString& hostId) override;
    int indexOfPrimaryHostPort(const QString& hostId) override;
    int indexOfSecondaryHostPort(const QString& hostId) override;

    // The text of a port name that the name patterns see: the ALSA client
    // part ("client: ") dropped. The one normalisation of every user of the
    // patterns.
    static QString portText(const QString& name);

    // One host port as the host connection hands it over: name (local 8-bit
    // text) and identifier (Latin-1).
    using HostPort = std::pair<QByteArray, QByteArray>;

protected:
    // What the manager asks of the editor core: its normal-port proxy
    // (index 0), its host mode (1 the stand-alone host, 0 a DAW host,
    // 2 no host connection) and the host connection's MIDI ports (false
    // without a connection; read at once, never kept).
    virtual TMIDIProxyInOut* midiProxy();
    virtual int hostMode();
    virtual bool hostMidiPorts(QList<HostPort>& ports);

private:
    class CallGuard;

    void rebuild(IMIDIPortAccessor& accessor, int mode, const QList<HostPort>* hostPorts);
    void freeDescriptors();
    const PortEntryList& rawList(bool output) const { return output ? rawOutputs : rawInputs; }
    const PortEntryList& primaryList(bool output) const { return output ? primaryOutputs : primaryInputs; }
    const PortEntryList& secondaryList(bool output) const { return output ? secondaryOutputs : secondaryInputs; }
    int instrumentIndex(int index, std::int32_t InstrumentPortSet::*port);

    N4VIMemAPI* core;
    TMIDIPortList inputDescriptor{0, nullptr};
    TMIDIPortList outputDescriptor{0, nullptr};
    const std::array<const CPortNameStrategy*, 4>* primaryStrategies;
    const std::array<const CPortNameStrategy*, 2>* secondaryStrategies;
    PortEntryList rawInputs;
    PortEntryList rawOutputs;
    PortEntryList rawHostPorts;
    PortEntryList primaryInputs;
    PortEntryList primaryOutputs;
    PortEntryList primaryHostPorts;
    PortEntryList secondaryInputs;
    PortEntryList secondaryOutputs;
    PortEntryList secondaryHostPorts;
    InstrumentPortSetList instruments;
#ifndef NDEBUG
    std::atomic<bool> inCall{false};
#endif
};
