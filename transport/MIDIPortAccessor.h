#pragma once

// Names of the computer's MIDI ports, and an identity per port that
// survives restarts, so that port choices are stored by identity.
//
// A port key is "<n>;<device name>": n is the port's 1-based position in
// the device list of its direction. The device number of a key is the text
// before the first ';', its device name part the text between the first and
// the second ';'. A direction argument reads false as input, true as output.
//
// The identities are kept in the user's settings under the organization and
// application texts (the system-wide settings are read as a fallback):
// "/preferences/SystemPorts/{Input,Output}/{portNames,portIds}", two string
// lists whose positions pair a key with its identity text. The lists only
// grow: a known identity keeps its first stored key.
//
// Every accessor of a process (for the same organization and application)
// gives a port the same identity: a key that is not stored yet gets its new
// identity from one registry of the process, so an identity taken from one
// accessor's port list finds that port in another's, also on a first run.
//
// An accessor has no lock: create, query, rescan and release it on one
// thread, and release it only after the transports that use it.

#include "transport/transport_export.h"

#include <QMap>
#include <QString>
#include <QUuid>

#include <cstdint>

// Port identity → port key, iterated in ascending identity order.
class TRANSPORT_API TSystemMIDIMap : public QMap<QUuid, QString> {
public:
    TSystemMIDIMap();
    TSystemMIDIMap(const TSystemMIDIMap& other);
    TSystemMIDIMap& operator=(const TSystemMIDIMap& other);
    ~TSystemMIDIMap();
};

class TRANSPORT_API IMIDIPortAccessor {
public:
    // Stores the identities (see above) and deletes the accessor.
    virtual void Release() = 0;
    // The identity of the first port of that direction, in map order, whose
    // device name part equals deviceName (case-sensitive); null when none.
    virtual QUuid portIdentity(const QString& deviceName, bool direction) const = 0;
    // The whole key of the identity (inputs first, then outputs), or
    // "<unknown port name>".
    virtual QString portName(const QUuid& identity) const = 0;
    virtual int numberOfPlugs(bool direction) const = 0;
    virtual const TSystemMIDIMap& plugs(bool direction) const = 0;
    virtual ~IMIDIPortAccessor();
};

// The accessor over a list of device names; subclasses give the devices.
class TRANSPORT_API UniIMIDIPortAccessor : public IMIDIPortAccessor {
public:
    UniIMIDIPortAccessor(const QString& organization, const QString& application);
    UniIMIDIPortAccessor(const UniIMIDIPortAccessor& other);
    ~UniIMIDIPortAccessor() override;

    // Fills both maps: a port whose key is stored gets its stored identity,
    // any other the process's identity for its key. Writes nothing. Running
    // it again is a rescan.
    void init();
    // Rebuilds both maps in place (the references plugs() gave stay valid)
    // from the devices there are now. Identities stay what they were; the
    // ones handed out for ports that have gone are still stored by Release().
    virtual void rescan();

    void Release() override;
    QUuid portIdentity(const QString& deviceName, bool direction) const override;
    QString portName(const QUuid& identity) const override;
    int numberOfPlugs(bool direction) const override;
    const TSystemMIDIMap& plugs(bool direction) const override;

    // The name of the 0-based device index (empty when it cannot be had).
    virtual QString devicePortName(int index, bool direction) const = 0;
    virtual int numberOfDevicePorts(bool direction) const = 0;

    static QString unknownPortName();
    // The parts of a port key.
    static int deviceNumberOfKey(const QString& key);
    static QString deviceNameOfKey(const QString& key);

protected:
    TSystemMIDIMap m_inputs;
    TSystemMIDIMap m_outputs;
    QString m_organization;
    QString m_application;
    // Every identity this accessor has handed out, for Release().
    TSystemMIDIMap m_knownInputs;
    TSystemMIDIMap m_knownOutputs;
};

// The accessor over the multimedia-MIDI devices.
class TRANSPORT_API WinIMIDIPortAccessor : public UniIMIDIPortAccessor {
public:
    WinIMIDIPortAccessor(const QString& organization, const QString& application);
    ~WinIMIDIPortAccessor() override;
    QString devicePortName(int index, bool direction) const override;
    int numberOfDevicePorts(bool direction) const override;
    // True when the layer has announced devices that came or went since the
    // last init() or rescan(): the owner then calls rescan() on its thread.
    bool devicesChanged() const;
    void rescan() override;

private:
    std::uint32_t m_changesSeen;
};

// A new accessor over the system's devices, already initialised; the caller
// ends it with Release(). Null when it cannot be allocated.
TRANSPORT_API IMIDIPortAccessor* MIDIPortAccessor(const QString& organization, const QString& application);
