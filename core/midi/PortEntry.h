#pragma once

// The records of the port-name manager: one MIDI port, and one instrument
// that a port-name strategy found among the ports.

#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>

// One port, copied by value between lists.
struct PortEntry {
    // A transport port: the transport's name without its direction mark (as
    // stored choices compare it); a host port: the host's name.
    QString name;
    // The transport's persistent identity; null for host ports and for
    // "Not Assigned".
    QUuid id;
    // The host's identifier of a host port; empty otherwise.
    QString hostId;

    friend bool operator==(const PortEntry&, const PortEntry&) = default;
};

using PortEntryList = QList<PortEntry>;

// One instrument. The indices are positions in the raw (unsorted) lists;
// -1 where the port was not found.
struct InstrumentPortSet {
    // Begins with "! " when a port the host mode needs is missing.
    QString name;
    // Port 1 in the raw inputs; always -1 outside the stand-alone host.
    std::int32_t port1In = -1;
    // Port 4 in the raw inputs.
    std::int32_t port4In = -1;
    // Port 1 in the raw outputs (stand-alone host) or the raw host ports.
    std::int32_t port1Out = -1;
    // Port 4 in the raw outputs.
    std::int32_t port4Out = -1;

    friend bool operator==(const InstrumentPortSet&, const InstrumentPortSet&) = default;
};

using InstrumentPortSetList = QList<InstrumentPortSet>;
