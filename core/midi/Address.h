#pragma once

// N4VEditorMidi::Address (platform/sysex/Address.h) as the editor core
// uses it. The three-byte address travels as a signal argument between the
// receive path and the editor bridge, including over queued connections
// made by signature string, so it is registered with Qt's type system under
// the name "N4VEditorMidi::Address". The library registers it when it is loaded;
// registerAddressMetaType() may be called again at no cost.

#include "core/console_export.h"
#include "platform/sysex/Address.h"

#include <QMetaType>

namespace N4VEditorMidi {

// Registers Address under "N4VEditorMidi::Address"; answers its type id.
// Thread-safe and idempotent.
CONSOLE_API int registerAddressMetaType();

} // namespace N4VEditorMidi

Q_DECLARE_METATYPE(N4VEditorMidi::Address)
