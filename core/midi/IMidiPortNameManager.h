#pragma once

// The port-name manager as the editor core and the sync add-on's setup
// dialog use it: lists of the MIDI ports the transport and the host offer,
// ordered with the instrument's ports first, and the instruments found
// among them. The operations keep this order; add-ons call them through the
// table.
//
// `output` selects the output list (true) or the input list (false). Every
// name list is a new list in list order; the display variants pass each
// name through displayName. After a refresh index 0 of every list is
// "Not Assigned". An index outside its list answers -1, a null identity or
// an empty text.

#include "core/console_export.h"

#include <QString>
#include <QStringList>
#include <QUuid>

class CONSOLE_API IMidiPortNameManager {
public:
    virtual ~IMidiPortNameManager();

    // Rebuilds every list from the ports there are now.
    virtual void refresh() = 0;
    virtual QStringList instrumentNames() = 0;
    // Raw lists (in the order the ports were read).
    virtual QStringList portDisplayNames(bool output) = 0;
    virtual QStringList portNames(bool output) = 0;
    // Sorted with the detecting strategies.
    virtual QStringList primaryPortDisplayNames(bool output) = 0;
    virtual QStringList primaryPortNames(bool output) = 0;
    // Sorted with the sort-only strategies.
    virtual QStringList secondaryPortDisplayNames(bool output) = 0;
    virtual QStringList secondaryPortNames(bool output) = 0;
    virtual QStringList hostPortDisplayNames() = 0;
    virtual QStringList hostPortNames() = 0;
    virtual QStringList primaryHostPortDisplayNames() = 0;
    virtual QStringList primaryHostPortNames() = 0;
    virtual QStringList secondaryHostPortDisplayNames() = 0;
    virtual QStringList secondaryHostPortNames() = 0;
    // The raw-list indices of an instrument entry's ports; port 1 in is -1
    // unless the editor runs in the stand-alone host.
    virtual int instrumentPort1In(int index) = 0;
    virtual int instrumentPort4In(int index) = 0;
    virtual int instrumentPort1Out(int index) = 0;
    virtual int instrumentPort4Out(int index) = 0;
    virtual QString displayName(const QString& name) = 0;
    // A stored port found again: the stored identity when a port still has
    // it, else the identity of the first port of the stored name, else null.
    virtual QUuid resolvePortId(const QUuid& id, const QString& name, bool output) = 0;
    // The same over the host ports; empty when nothing is found.
    virtual QString resolveHostPortId(const QString& hostId, const QString& name) = 0;
    virtual QUuid portId(int index, bool output) = 0;
    virtual QUuid primaryPortId(int index, bool output) = 0;
    virtual QUuid secondaryPortId(int index, bool output) = 0;
    virtual QString hostPortId(int index) = 0;
    virtual QString primaryHostPortId(int index) = 0;
    virtual QString secondaryHostPortId(int index) = 0;
    // The first position of the identity, or -1.
    virtual int indexOfPort(const QUuid& id, bool output) = 0;
    virtual int indexOfPrimaryPort(const QUuid& id, bool output) = 0;
    virtual int indexOfSecondaryPort(const QUuid& id, bool output) = 0;
    virtual int indexOfHostPort(const QString& hostId) = 0;
    virtual int indexOfPrimaryHostPort(const QString& hostId) = 0;
    virtual int indexOfSecondaryHostPort(const QString& hostId) = 0;
};
