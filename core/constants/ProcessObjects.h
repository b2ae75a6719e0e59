#pragma once

// The editor core's process-wide mutable objects, shared by every parameter
// memory of the process. Each is made empty on first use and lives until
// the process ends.

#include "core/console_export.h"
#include "platform/memapi/TMemoryMutex.h"

#include <QList>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <vector>

class N4VIMemAPI;

namespace N4VEditorMidi {
class CParameterChange;
} // namespace N4VEditorMidi

namespace N4VCore {

// The bookkeeping of the MIDI ports the documents of the process use, so
// that two documents never take the same port. Every list is guarded by
// portBookkeepingMutex(), always taken after a memory's own mutex, never
// before.
struct PortBookkeeping {
    // Identities of the transport ports some document has opened.
    QList<QUuid> portsInUse;
    // The device names those ports had when they were opened. A port's
    // identity follows its position in the device list, so when another
    // device goes and the list shifts, an open port shows up under a new
    // identity; its name still tells that it is taken.
    QStringList deviceNamesInUse;
    // Identities an automatic choice has written into a document's
    // preferences and that are not opened yet.
    QList<QUuid> portsPromised;
    // The same two lists for the host-side MIDI port names (the normal port
    // inside a DAW).
    QStringList hostNamesInUse;
    QStringList hostNamesPromised;
    // Documents whose editor port pair is not complete, oldest first; the
    // next one gets a port rescan when a document releases its ports.
    QList<N4VIMemAPI*> waitingDocuments;
    // Documents whose ports are not assigned yet, each once.
    QList<N4VIMemAPI*> awaitingPorts;
};

// Recursive, and seen by a thread checker (see TMemoryMutex).
CONSOLE_API TMemoryMutex& portBookkeepingMutex();
CONSOLE_API PortBookkeeping& portBookkeeping();

// The receive path's sixteen parameter-change templates (one per part, in
// part order), against which it tests whether a received message may be
// merged. Empty until the receive path's builder fills it.
using ParameterChangeTemplates = std::vector<std::unique_ptr<N4VEditorMidi::CParameterChange>>;
CONSOLE_API ParameterChangeTemplates& mergeableTemplates();
inline constexpr std::size_t kMergeableTemplateCount = 16;

} // namespace N4VCore
