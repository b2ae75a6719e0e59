#pragma once

#include "transport/transport_export.h"

#include <QByteArray>
#include <QUuid>

// Wants incoming MIDI: called once per delivered message, on the transport's
// push thread. fromDevice is true for what the device input delivers;
// isShortMessage is true for a channel message and false for
// system-exclusive data. System-exclusive data ends with F7, but for a
// message that a new status byte broke off before its end: that one is
// handed on as far as it came, without F7, so that a reader can tell a
// message cut on the wire from one that is whole. The result is ignored.
class TRANSPORT_API TMIDIReaderRefConInterface {
public:
    virtual int read(int length, const void* data, bool fromDevice, bool isShortMessage) = 0;
    virtual ~TMIDIReaderRefConInterface();
};

// The per-port reader and writer that the transport's users implement (one
// for the editor port, one for the normal port). This library declares it
// and calls only read.
class TRANSPORT_API TMIDIProxyInOut : public TMIDIReaderRefConInterface {
public:
    ~TMIDIProxyInOut() override;
    // Sends bytes on the open output; true when the transport took them all.
    virtual bool write(int length, const void* data) = 0;
    // The identity of the open input (0) or output (1) port; null when none.
    virtual QUuid portIdentity(int direction) = 0;
    // Closes what is open, then opens the ports of the non-null identities;
    // true when each of them opened.
    virtual bool openPorts(const QUuid& input, const QUuid& output) = 0;
    virtual void setNormalPort(bool normal) = 0;
    virtual void closePorts() = 0;
};

// One message's bytes, handed to every reader by TMIDITransport::doEvent.
struct TRANSPORT_API TMIDIEvent {
    QByteArray bytes;
};
