#pragma once

// MIDI proxies for tests of the port handling: they carry no traffic.

#include "transport/MIDIPortAccessor.h"
#include "transport/MIDIReader.h"

// Every operation answers nothing: no port opens, nothing is sent.
class StubMidiProxy : public TMIDIProxyInOut {
public:
    int read(int, const void*, bool, bool) override { return 0; }
    bool write(int, const void*) override { return false; }
    QUuid portIdentity(int) override { return {}; }
    bool openPorts(const QUuid&, const QUuid&) override { return false; }
    void setNormalPort(bool) override {}
    void closePorts() override {}
};

// The normal-port proxy with its port accessor: the ports of both
// directions are the maps (identity -> "<n>;<name>").
class StubPortProxy : public StubMidiProxy, public IMIDIPortAccessor {
public:
    using StubMidiProxy::portIdentity;
    void Release() override {}
    QUuid portIdentity(const QString&, bool) const override { return {}; }
    QString portName(const QUuid&) const override { return {}; }
    int numberOfPlugs(bool direction) const override { return static_cast<int>(maps[direction].size()); }
    const TSystemMIDIMap& plugs(bool direction) const override { return maps[direction]; }

    TSystemMIDIMap maps[2];
};
