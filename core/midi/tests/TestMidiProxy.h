#pragma once

// A MIDI proxy that lives in a library of its own, as the generic editor's
// does: the normal-port proxy with its port accessor.

#include "transport/MIDIPortAccessor.h"
#include "transport/MIDIReader.h"

#define TEST_PROXY_API __attribute__((visibility("default")))

class TEST_PROXY_API TestMidiProxy : public TMIDIProxyInOut, public IMIDIPortAccessor {
public:
    TestMidiProxy();
    ~TestMidiProxy() override;

    int read(int length, const void* data, bool fromDevice, bool isShortMessage) override;
    bool write(int length, const void* data) override;
    QUuid portIdentity(int direction) override;
    bool openPorts(const QUuid& input, const QUuid& output) override;
    void setNormalPort(bool normal) override;
    void closePorts() override;

    void Release() override;
    QUuid portIdentity(const QString& deviceName, bool direction) const override;
    QString portName(const QUuid& identity) const override;
    int numberOfPlugs(bool direction) const override;
    const TSystemMIDIMap& plugs(bool direction) const override;

    QUuid in;
    QUuid out;
    int closed = 0;

private:
    TSystemMIDIMap empty;
};

// Made inside the library, handed out as the memory sees a proxy.
TEST_PROXY_API TMIDIProxyInOut* makeTestMidiProxy();
