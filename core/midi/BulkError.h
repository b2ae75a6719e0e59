#pragma once

#include "core/console_export.h"

#include <QMetaType>

namespace Bulk {

// Why a bulk transfer, a synchronisation or a check of the instrument
// failed. The values travel in signals and windows test them: they never
// change. The one definition: every user takes it from here.
enum Error : int {
    // No answer in time (a bulk or identity time-out).
    TimeOut = 1,
    // A bulk checksum was wrong.
    ChecksumError = 2,
    // A block too short, or the synchronisation broken off.
    BrokenOff = 3,
    // The instrument's firmware version is not supported.
    UnsupportedVersion = 4,
    // The MIDI ports are not assigned.
    PortsNotAssigned = 5,
    // The hardware that answered is not this instrument.
    IncorrectHardware = 6,
    // Another transfer is running.
    Busy = 7,
};

// Registers Error under "Bulk::Error" for connections made by signature
// string; answers its type id. Thread-safe and idempotent.
CONSOLE_API int registerErrorMetaType();

} // namespace Bulk

Q_DECLARE_METATYPE(Bulk::Error)
