#pragma once

#include "core/console_export.h"

#include <QString>

namespace N4VMemory {

// How the editor reads one of the instrument's port names: whether it is
// one, its device number (1 when the name carries none) and its port text
// ("1" to "4" for the instrument's own ports).
struct InstrumentPortName {
    bool matches = false;
    int device = 0;
    QString port;
};

// Reads a port name after the port-name manager's normalisation (the
// ALSA client part dropped): the instrument's port pattern, or the numbered
// name of a further instrument of one client name, which the manager reads
// as that device.
CONSOLE_API InstrumentPortName readInstrumentPortName(const QString& name);

} // namespace N4VMemory
