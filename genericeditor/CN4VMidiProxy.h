#pragma once

// One MIDI port pair of a document as its memory sees it: the normal port
// or the instrument's editor port. Each proxy has a transport and a port
// accessor of its own; what the transport reads goes to the memory's feed,
// what the memory writes goes to the transport's output.
//
// Threads: read runs on the transport's push thread; write on any thread,
// one at a time (the memory's send lock); the rest on the thread that owns
// the component.

#include "genericeditor/genericeditor_export.h"
#include "transport/MIDIPortAccessor.h"
#include "transport/MIDIReader.h"

#include <QUuid>

#include <atomic>

class IMemAPI;
class TMIDITransport;

class GENERICEDITOR_API CN4VMidiProxy final : public TMIDIProxyInOut, public IMIDIPortAccessor {
public:
    // Settings of the port identities: organisation and application.
    CN4VMidiProxy(const QString& organization, const QString& application);
    // Closes the ports and releases the transport, then the accessor.
    ~CN4VMidiProxy() override;
    CN4VMidiProxy(const CN4VMidiProxy&) = delete;
    CN4VMidiProxy& operator=(const CN4VMidiProxy&) = delete;

    // Where received messages go; null stops the feed.
    void setMemory(IMemAPI* memory) { m_memory.store(memory); }
    bool isNormalPort() const { return m_normal.load(); }

    // TMIDIProxyInOut.
    // The normal port hands channel messages on as the host's notes; the
    // editor port hands system-exclusive data on as the instrument's.
    int read(int length, const void* data, bool fromDevice, bool isShortMessage) override;
    bool write(int length, const void* data) override;
    QUuid portIdentity(int direction) override;
    bool openPorts(const QUuid& input, const QUuid& output) override;
    void setNormalPort(bool normal) override;
    void closePorts() override;

    // IMIDIPortAccessor: the proxy's own accessor. Release does nothing:
    // the component owns the proxy. The port lists follow the devices:
    // numberOfPlugs, portIdentity, portName and openPorts first rescan the
    // accessor when devices came or went since its last scan (plugs does
    // not, so a count and the map read after it agree).
    void Release() override;
    QUuid portIdentity(const QString& deviceName, bool direction) const override;
    QString portName(const QUuid& identity) const override;
    int numberOfPlugs(bool direction) const override;
    const TSystemMIDIMap& plugs(bool direction) const override;

private:
    // The device number of the port with that identity; 0 when none.
    int portNumber(const QUuid& identity, bool output) const;
    // Rescans the accessor when the layer has announced device changes.
    void followDeviceChanges() const;

    IMIDIPortAccessor* m_accessor = nullptr;
    TMIDITransport* m_transport = nullptr;
    std::atomic<IMemAPI*> m_memory{nullptr};
    std::atomic<bool> m_normal{false};
    QUuid m_input;
    QUuid m_output;
    TSystemMIDIMap m_none;
};
